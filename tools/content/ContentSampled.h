#pragma once

// Samples of the acoustic families taken from a SoundFont (the `sf2` manifest method):
// the zones a preset plays at one velocity, and each zone's sample resampled to one of
// the generator's rates, band-limited for its top key, trimmed to a length and looped
// so that the loop joins seamlessly.

#include "tools/content/ContentSynth.h"
#include "tools/content/Sf2Reader.h"

#include <string>
#include <vector>

namespace zorv::vortan::content
{

/** The SoundFont the factory content is built from, and the package that installs it. */
inline constexpr const char* kFactorySoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
inline constexpr const char* kFactorySoundFontPackage = "fluid-soundfont-gm";

/** The zones of a preset sounding at `velocity`, one per key range (the first of a stereo
    pair), without layers spanning several of them, in rising key order. */
std::vector<Sf2Zone> zonesAtVelocity(const Sf2Preset& preset, int velocity);

/** The sample of one `sf2` recipe: params smp (sample index), cents (the zone's tuning),
    s0 s1 l0 l1 (address offsets), loop (0 one-shot), fall (dB per second of the zone's
    volume decay, laid into the sample before its loop), length (longest sample, seconds),
    match (octaves the spectral centroid is moved by a shelving filter, to match neighbours)
    and tuned (1: the fine tune follows the fundamental measured in the sample's tail). */
SampleData sampleFromSoundFont(const SampleRecipe& recipe, const SoundFont& soundFont);

/** The first `frames` samples of a made sample played at 48 kHz `semis` above its root
    (interpolated as a voice reads it: linearly, or over three words where the sample is
    marked so; through its loop), full scale 1. */
std::vector<float> playSampleData(const SampleData& sample, double semis, size_t frames);

/** Level and brightness of a sound at 48 kHz as the zone checks measure them, over the
    first 0.3 s a key sounds: RMS (dB) from 20 ms on, past the stroke, and power-weighted
    spectral centroid (Hz). */
inline constexpr size_t kMeasureFrames = 14400;
inline constexpr size_t kLevelFrom = 960;
std::pair<double, double> levelAndCentroid(const std::vector<float>& x);

/** The highest frequency (Hz) at which a made sample holds a component stronger than
    -72 dBFS (what lies under it is the floor of 16-bit words) over all its words, or
    stronger than -54 dBFS over its onset. */
double reachOf(const SampleData& sample);

/** How a sound measured as levelAndCentroid does changes when everything above `hz` is
    taken out of it: the level (dB) and the centroid (octaves) it moves by. */
std::pair<double, double> stepBelow(const std::vector<float>& x, double hz);

} // namespace zorv::vortan::content
