#pragma once

// A plain sample player for listening and for the content tests: finds the zone of a
// key, decodes its header and plays the sample with linear interpolation and its loop,
// at its zone's level, as a voice without filter or envelopes would.

#include "engine/core/SampleTables.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace zorv::vortan::content
{

/** A zone's level offset scales its amplitude as a voice applies it: by 1 + offset x 330 /
    32768, so the offsets -99..99 reach from near silence to twice the level. */
inline constexpr double kZoneLevelStep = 330.0 / 32768.0;
inline constexpr int kMostZoneLevelOffset = 99;
inline double zoneLevelScale(int offset)
{
    return 1.0 + offset * kZoneLevelStep;
}

/** True when two zones of a bank sound alike: the same sample words at the same rate, from
    the same root, tune, level and pan. A zone split in two to fill the table makes no
    boundary a player hears. */
inline bool zonesPlayAlike(int bank, const SampleZone& a, const SampleZone& b)
{
    const auto sa = zoneSource(bank, a), sb = zoneSource(bank, b);
    if (!sa || !sb) return false;
    const auto x = decodeAddresses(sa->header), y = decodeAddresses(sb->header);
    return sa->setWordOffset == sb->setWordOffset && x.start == y.start && x.loopStart == y.loopStart &&
           x.end == y.end && sa->header.ratePitch() == sb->header.ratePitch() &&
           sa->header.flags() == sb->header.flags() && a.rootKey() == b.rootKey() &&
           a.fineTune() == b.fineTune() && a.levelOffset() == b.levelOffset() && a.pan() == b.pan();
}

/** Renders `frames` samples (48 kHz, full scale 1.0) of multisample `index` of `bank`
    at `key`; silence where the sample has ended or nothing plays. */
inline std::vector<float> playMultisample(const std::vector<int16_t>& wave, int bank, int index, int key,
                                          size_t frames)
{
    std::vector<float> out(frames, 0.0f);
    const auto zone = sampleZone(bank, findZoneIndex(bank, index, key));
    const auto source = zone ? zoneSource(bank, *zone) : std::nullopt;
    if (!source || !sourceFitsWaveMemory(*source, wave.size())) return out;
    const auto a = decodeAddresses(source->header);
    const bool reversed = source->header.storedReversed();
    const bool loops = !source->header.loopOff();
    const double semis = key - zone->rootKey() + zone->fineTune() / 100.0;
    const double step = std::pow(2.0, semis / 12.0 + source->header.ratePitch() / 1536.0);
    const double gain = zoneLevelScale(zone->levelOffset()) / 32768.0;
    const int16_t* data = wave.data() + source->setWordOffset;
    double pos = reversed ? a.reverseStart : a.start;
    const double end = reversed ? a.reverseEnd : a.end;
    const double loopStart = reversed ? a.reverseStart : a.loopStart;
    for (size_t t = 0; t < frames; ++t)
    {
        const auto i = static_cast<size_t>(pos);
        const double f = pos - static_cast<double>(i);
        const double s0 = data[i], s1 = data[i + 1];
        out[t] = static_cast<float>((s0 + (s1 - s0) * f) * gain);
        pos += reversed ? -step : step;
        const bool past = reversed ? pos <= end : pos >= end;
        if (past)
        {
            if (!loops) break;
            pos += loopStart - end;
        }
    }
    return out;
}

} // namespace zorv::vortan::content
