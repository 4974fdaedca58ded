#pragma once

#include <cstdint>
#include <vector>

namespace Sampling
{

/** One sample record of a user multisample, as the ZMP and ZSF import fills it. */
struct UserSample
{
    char name[16]{};
    int16_t sampleNumber = 0;
    uint8_t source = 0; // 255 skipped, 0 internal, else from the sample file
    int8_t rootKey = 60;
    int8_t topKey = 127; // serves notes up to and including this key
    int8_t fineTune = 0; // cents
    int8_t levelOffset = 0;
    uint8_t pan = 64; // 64 = centre
    uint8_t zoneExtra = 0;
    uint8_t reserved[4]{}; // always 0; the last is read as decay offset (signed)
    uint8_t loopOn = 0;    // 1 = loop
    uint8_t forward = 1;   // 0 = plays reversed
    uint8_t flags = 0;
    int8_t loopTune = 0; // cents
    uint8_t bitsPerSample = 16;
    uint32_t sampleRate = 48000;
    int32_t sampleCount = 0; // 0 = no data
    int32_t start = 0;
    int32_t alternateStart = 0;
    int32_t loopStart = 0;
    int32_t end = 0;
    std::vector<int16_t> pcm; // 8-bit source data is stored shifted left by 8

    int8_t decayOffset() const { return static_cast<int8_t>(reserved[3]); }
};

/** The engine root's catalogue of imported sampling data. The import fills it. */
class SamplingDataManager
{
public:
    SamplingDataManager() = default;
    virtual ~SamplingDataManager() = default;
};

} // namespace Sampling
