#pragma once

// A SoundFont 2 reader for the content generator: the 16-bit sample data, the sample
// headers and the presets, each preset resolved to the zones it plays (its own and its
// instruments' generators joined as a SoundFont player would join them). Modulators and
// 24-bit data are not read: the generator needs only where each sample sounds and how.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zorv::vortan::content
{

struct Sf2Sample
{
    std::string name;
    uint32_t start = 0, end = 0, loopStart = 0, loopEnd = 0; // word indexes into the sample data
    uint32_t rate = 44100;
    int originalKey = 60;
    int correction = 0; // cents
    uint16_t type = 1;  // 1 mono, 2 right, 4 left, 8 linked
};

/** One zone of a preset: an instrument zone inside its preset zone's ranges, with every
    generator the generator uses already summed (preset + instrument, global zones included). */
struct Sf2Zone
{
    int keyLo = 0, keyHi = 127, velLo = 0, velHi = 127;
    int sample = -1;
    int rootKey = 60;         // the overriding root key, else the sample's own
    double tuneCents = 0;     // coarse and fine tune and the sample's correction
    double attenuationDb = 0; // initial attenuation
    int pan = 0;              // -500..500
    int loopMode = 0;         // 0 no loop, 1 loop, 3 loop until release
    int32_t startOffset = 0, endOffset = 0, loopStartOffset = 0, loopEndOffset = 0;
    double decaySeconds = 0; // the volume envelope's decay time
    double sustainDb = 0;    // its sustain attenuation
    double releaseSeconds = 0;
};

struct Sf2Preset
{
    std::string name;
    int bank = 0, program = 0;
    std::vector<Sf2Zone> zones;
};

struct SoundFont
{
    std::vector<int16_t> data;
    std::vector<Sf2Sample> samples;
    std::vector<Sf2Preset> presets;

    /** The preset of a bank and program, or nullptr. */
    const Sf2Preset* preset(int bank, int program) const noexcept;
};

/** Parses a whole SoundFont file's bytes. Throws std::runtime_error with a sentence naming
    `fileName` and what is wrong (truncated chunks, missing chunks, indexes out of range). */
SoundFont parseSoundFont(const uint8_t* bytes, size_t size, const std::string& fileName);

/** Reads and parses a SoundFont file; throws std::runtime_error naming the file. */
SoundFont readSoundFont(const std::filesystem::path& path);

} // namespace zorv::vortan::content
