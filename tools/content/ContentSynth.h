#pragma once

// Synthesis of one sample of the internal set from its recipe: the family method named
// in the manifest, its parameters, the root key it is made for and the top key of the
// zone that plays it (so that no component passes 19 kHz at that key).

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorv::vortan::content
{

/** key=value parameters of a manifest line, in written order. */
struct Params
{
    std::vector<std::pair<std::string, std::string>> items;

    bool has(std::string_view key) const noexcept;
    double num(std::string_view key, double fallback) const;
    std::string str(std::string_view key, std::string_view fallback) const;
    void set(std::string_view key, std::string_view value);
    /** Sorted "key=value;" text, the identity of the parameters. */
    std::string canonical() const;
};

/** Highest frequency (Hz) that a zone may sound at its top key. */
inline constexpr double kBandLimitHz = 19000.0;

/** The share of a zone's band (below kBandLimitHz at its top key) that its edge fades over:
    a tenth on most of the keyboard, widening to a quarter over the top octave and a half of
    the 88 keys, and on to two fifths over the keys above them. Up there a zone holds a few
    partials and its neighbours a key or two apart, so a partial leaves over several keys
    rather than at the next zone; over the 88 the zones are a key wide and hold a partial or
    two, and an edge of a quarter (five semitones) still let the last but one leave within a
    key or two. */
inline double bandEdgeWidth(int topKey) noexcept
{
    constexpr int kFrom = 100, kTo = 108, kAboveFrom = 112, kAboveTo = 120;
    constexpr double kNarrow = 0.1, kWide = 0.25, kWidest = 0.4;
    if (topKey <= kFrom) return kNarrow;
    const double width =
        kNarrow + (kWide - kNarrow) * std::min(1.0, static_cast<double>(topKey - kFrom) / (kTo - kFrom));
    if (topKey <= kAboveFrom) return width;
    return width + (kWidest - kWide) *
                       std::min(1.0, static_cast<double>(topKey - kAboveFrom) / (kAboveTo - kAboveFrom));
}

struct SampleRecipe
{
    std::string method;
    Params params;
    int rootKey = 60;
    int topKey = 127;
    double rate = 48000;

    /** The identity of the wave data this recipe makes (equal texts give equal data). */
    std::string identity() const;
    /** What the sample is made from, whatever keys it is band-limited for, how long a copy
        of it is and how its brightness is matched: recipes that share it are copies of one
        sample. */
    std::string source() const;
};

/** A finished sample: 16-bit words (two silent words before it and three after the
    last played word) and its addresses relative to words[0]. */
struct SampleData
{
    std::vector<int16_t> words;
    uint32_t start = 0, alternateStart = 0, loopStart = 0, end = 0, reverseStart = 0, reverseEnd = 0;
    bool loops = false;
    bool threePoint = false;
    bool noAlternateStart = false;
    int fineTune = 0; // cents the zone adds so that its root key sounds in tune
    double rate = 48000;
    // The filter the brightness match applied (the `match` parameter): a synthesised loop's
    // spectral tilt, a sampled zone's shelf gain (dB). Its band-limited copies take the same
    // (the `filter` parameter), so they sound as it does less their band.
    double matchFilter = 0;
    // The peak the sound had (full scale 1, before the words were scaled to kTargetPeakDb):
    // a band-limited copy far under its lead's has next to nothing of the sound left.
    double madePeak = 0;
};

/** Key on which a single-cycle wave sounds at its own rate (the zone root for `wave`). */
int naturalRootKey(const SampleRecipe& recipe);

/** True for methods whose samples never loop (drums and one-shot effects). */
bool isOneShot(const SampleRecipe& recipe);

/** What making a sample throws when nothing of its sound is left (a copy band-limited
    under every component of it). */
struct SilentSample : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

SampleData synthesise(const SampleRecipe& recipe);

/** Peak level the generator normalises every sample to (dBFS). */
inline constexpr double kTargetPeakDb = -1.0;

} // namespace zorv::vortan::content
