#pragma once

// Installing the generated wave data files into the folder the processor reads them
// from (plugin/WaveDataPaths.h), and reading them back joined, as the processor does.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zorv::vortan::content
{

/** Copies VortanPcm1.bin..VortanPcm3.bin, the manual and the SoundFont's licence notice
    from `fromFolder` into
    waveDataFolder(), creating it. Returns false with a sentence in `error` when a file cannot
    be copied. */
bool installWaveData(const std::filesystem::path& fromFolder, std::string& error);

/** The three files of `folder` joined in order 1, 2, 3; empty when one is missing or
    cannot be read whole. */
std::vector<uint8_t> readJoinedWaveData(const std::filesystem::path& folder);

} // namespace zorv::vortan::content
