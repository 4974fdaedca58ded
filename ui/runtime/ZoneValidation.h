#pragma once

// Key zones and velocity zones of an oscillator: bottom, top and the two slope widths, each
// slope stored as an index into a list of widths. Every edit of one field is corrected here
// so that the zone stays consistent: bottom plus bottom slope never above top minus top slope.
// Shared by the validating value display and the range slider.

#include "plugin/DSPParameter.h"

#include <array>
#include <vector>

namespace zorv::vortan
{

/** 0 key zone, 1 velocity zone, 2 neither. */
enum ZoneKind
{
    kKeyZone = 0,
    kVelocityZone = 1,
    kNoZone = 2,
};

/** The zone fields, in the order their parameters are passed. */
enum ZoneField
{
    kZoneBottom = 0,
    kZoneTop = 1,
    kZoneSlopeBottom = 2,
    kZoneSlopeTop = 3,
};

using ZoneSlopeSteps = std::array<int, 16>;

/** Slope widths in keys. */
const ZoneSlopeSteps& keyZoneSlopeSteps();
/** Slope widths in velocity steps. */
const ZoneSlopeSteps& velocityZoneSlopeSteps();
/** The key list for zone kind 0, the velocity list for any other kind. */
const ZoneSlopeSteps& zoneSlopeSteps(int zoneKind);

/** The first parameter whose id matches "*_key_zone_*" gives 0, the first matching
    "*_velocity_zone_*" gives 1 (case-sensitive); none gives 2. */
int zoneKindOf(const std::vector<DSPParameter*>& parameters);

/** Field number of a "value_type" text ("BOTTOM", "TOP", "SLOPE_BOTTOM", "SLOPE_TOP", any
    case); -1 for anything else. */
int zoneFieldOf(const juce::String& valueType);

/** The normalised value to store when field takes the normalised candidate: the candidate
    itself when the zone stays consistent (or fewer than two parameters are given), else the
    nearest value of that field that keeps it consistent. Missing slope parameters read as 0. */
float validateZoneValue(int field, const std::vector<DSPParameter*>& parameters, float candidate, int zoneKind);

/** The slope width of a slope parameter over 127; 0 for no parameter or a kind that is not a
    zone. */
float zoneSlopeFraction(const DSPParameter* slope, int zoneKind);

} // namespace zorv::vortan
