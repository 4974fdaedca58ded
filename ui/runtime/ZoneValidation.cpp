/*
 * Tests one edited zone field against the others and returns the normalised value to store. Each
 * call reads the plain values afresh, puts the candidate in place of the edited field, turns slope
 * indices into widths through a table and checks that the two slopes do not overlap. When they do,
 * only the edited field is moved; the others are taken as fixed. Nothing is written to the
 * parameters, so storing the result is up to the caller.
 */
#include "ui/runtime/ZoneValidation.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan
{

namespace
{
// Highest index into the 16 slope widths; slope values are clamped to it before they are used to
// index a table.
constexpr int kLastStep = 15;

int plainOf(const std::vector<DSPParameter*>& parameters, size_t field)
{
    if (field >= parameters.size() || parameters[field] == nullptr) return 0;
    // Rounded: the plain values are whole steps, and a normalised store may leave one a hair
    // below its step.
    const float plain = parameters[field]->getPlainValue();
    // Bounded before rounding so the result fits an int. A value that is not finite reads as 0,
    // like a missing parameter.
    return std::isfinite(plain) ? static_cast<int>(std::lround(std::clamp(plain, -1.0e6f, 1.0e6f))) : 0;
}

int candidateOf(float candidate, int top)
{
    // Adding a half rounds to the nearest step: 0.5 with top 127 gives 64.0, so 64.
    const float scaled = std::isfinite(candidate) ? candidate * static_cast<float>(top) + 0.5f : 0.0f;
    return std::clamp(static_cast<int>(std::clamp(scaled, -1.0e6f, 1.0e6f)), 0, top);
}

/** The largest slope index whose width fits; 0 when even the narrowest does not. */
int widestFitting(const ZoneSlopeSteps& steps, int room)
{
    // Searching down from the widest relies on the tables rising. With the key widths, a room of
    // 11 skips 12 and stops at 10, index 7.
    for (int i = kLastStep; i >= 0; --i)
        if (steps[static_cast<size_t>(i)] <= room) return i;
    return 0;
}
} // namespace

const ZoneSlopeSteps& keyZoneSlopeSteps()
{
    // Entries must stay in ascending order for widestFitting, and slope parameters store positions
    // in this list, so moving an entry changes what a stored index means.
    static const ZoneSlopeSteps steps = {0, 1, 2, 3, 4, 6, 8, 10, 12, 18, 24, 30, 36, 48, 60, 72};
    return steps;
}

const ZoneSlopeSteps& velocityZoneSlopeSteps()
{
    static const ZoneSlopeSteps steps = {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120};
    return steps;
}

const ZoneSlopeSteps& zoneSlopeSteps(int zoneKind)
{
    return zoneKind == kKeyZone ? keyZoneSlopeSteps() : velocityZoneSlopeSteps();
}

int zoneKindOf(const std::vector<DSPParameter*>& parameters)
{
    for (const DSPParameter* p : parameters)
    {
        if (p == nullptr) continue;
        const juce::String& id = p->getParameterIDRef();
        // Tested first, so an id that matches both patterns counts as a key zone.
        if (id.matchesWildcard("*_key_zone_*", false)) return kKeyZone;
        if (id.matchesWildcard("*_velocity_zone_*", false)) return kVelocityZone;
    }
    return kNoZone;
}

int zoneFieldOf(const juce::String& valueType)
{
    // The order must match ZoneField, because the position found is returned as the field number.
    static const char* const names[] = {"BOTTOM", "TOP", "SLOPE_BOTTOM", "SLOPE_TOP"};
    for (int i = 0; i < 4; ++i)
        if (valueType.equalsIgnoreCase(names[i])) return i;
    return -1;
}

float validateZoneValue(int field, const std::vector<DSPParameter*>& parameters, float candidate, int zoneKind)
{
    if (parameters.size() < 2) return candidate;
    const ZoneSlopeSteps& steps = zoneSlopeSteps(zoneKind);
    int bottom = plainOf(parameters, kZoneBottom), top = plainOf(parameters, kZoneTop);
    int slopeBottom = std::clamp(plainOf(parameters, kZoneSlopeBottom), 0, kLastStep);
    int slopeTop = std::clamp(plainOf(parameters, kZoneSlopeTop), 0, kLastStep);
    switch (field)
    {
    case kZoneBottom: bottom = candidateOf(candidate, 127); break;
    case kZoneTop: top = candidateOf(candidate, 127); break;
    case kZoneSlopeBottom: slopeBottom = candidateOf(candidate, kLastStep); break;
    case kZoneSlopeTop: slopeTop = candidateOf(candidate, kLastStep); break;
    default: return candidate;
    }
    const int widthBottom = steps[static_cast<size_t>(slopeBottom)], widthTop = steps[static_cast<size_t>(slopeTop)];
    // A fitting candidate is returned exactly as given, not rounded to its step.
    if (bottom + widthBottom <= top - widthTop) return candidate;

    int corrected = 0;
    switch (field)
    {
    case kZoneBottom: corrected = top - widthTop - widthBottom; break;
    // With bottom 60 and both widths 6, a top of 65 fails because 66 is above 59, and becomes 60 +
    // 6 + 6 = 72.
    case kZoneTop: corrected = bottom + widthBottom + widthTop; break;
    case kZoneSlopeBottom: corrected = widestFitting(steps, top - widthTop - bottom); break;
    default: corrected = widestFitting(steps, top - widthBottom - bottom); break;
    }
    const DSPParameter* target = static_cast<size_t>(field) < parameters.size() ? parameters[static_cast<size_t>(field)]
                                                                                : nullptr;
    if (target == nullptr) return candidate;
    // The corrected value can leave the field's range: top 5 with two widths of 6 gives a bottom
    // of -7, so the result is held within 0 to 1.
    return std::clamp(target->convertTo0to1(static_cast<float>(corrected)), 0.0f, 1.0f);
}

float zoneSlopeFraction(const DSPParameter* slope, int zoneKind)
{
    // The kind is checked here because zoneSlopeSteps would hand out the velocity widths for a
    // kind that is no zone.
    if (slope == nullptr || (zoneKind != kKeyZone && zoneKind != kVelocityZone)) return 0.0f;
    const float position = static_cast<float>(slope->getStepCount() - 1) * slope->getValue();
    const int index = std::isfinite(position) ? std::clamp(static_cast<int>(position), 0, kLastStep) : 0;
    // A key slope of 16 steps at 1.0 has index 15, so its width of 72 gives 72 / 127, about 0.57.
    return static_cast<float>(zoneSlopeSteps(zoneKind)[static_cast<size_t>(index)]) / 127.0f;
}

} // namespace zorv::vortan
