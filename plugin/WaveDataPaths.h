#pragma once

// Where the wave data files and the manual beside them are installed and what they are
// called. Plain C++ so that the processor's wave loader, the editor, the content install step
// and the tests share one answer.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace zorv::vortan
{

/** The three wave data files, joined in this order to form the wave memory. */
inline constexpr std::array<std::string_view, 3> kWaveDataFileNames = {"VortanPcm1.bin", "VortanPcm2.bin",
                                                                       "VortanPcm3.bin"};

/** The machine-wide resource folder of the instrument. */
inline constexpr std::string_view kDefaultWaveDataFolder = "/opt/Zorv/Vortan/Resource";

/** The folder holding the wave data files: $VORTAN_RESOURCE_DIR when it is set and not
    empty, else /opt/Zorv/Vortan/Resource. */
inline std::filesystem::path waveDataFolder()
{
    if (const char* dir = std::getenv("VORTAN_RESOURCE_DIR"); dir != nullptr && *dir != '\0')
        return std::filesystem::path(dir);
    return std::filesystem::path(kDefaultWaveDataFolder);
}

/** The licence notice of the SoundFont the acoustic wave data is made from, installed
    beside the wave data files. */
inline constexpr std::string_view kSoundFontNoticeFileName = "FluidR3_GM-LICENSE.txt";

/** The user's manual, installed beside the wave data files. */
inline constexpr std::string_view kManualFileName = "VortanManual.html";

inline std::filesystem::path manualFile()
{
    return waveDataFolder() / kManualFileName;
}

/** Full path of wave data file 0..2 (VortanPcm1.bin .. VortanPcm3.bin). */
inline std::filesystem::path waveDataFile(size_t index)
{
    return waveDataFolder() / kWaveDataFileNames.at(index);
}

/** The three wave data files in `folder`, joined into one block of bytes; empty when one
    cannot be read, and then `unreadable`, when given, names it. */
inline std::vector<uint8_t> readWaveDataFiles(const std::filesystem::path& folder,
                                              std::filesystem::path* unreadable = nullptr)
{
    std::vector<uint8_t> all;
    for (std::string_view name : kWaveDataFileNames)
    {
        // Read whole: the files are tens of megabytes, too many to take a byte at a time.
        std::ifstream in(folder / name, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        const size_t at = all.size();
        if (size >= 0)
        {
            all.resize(at + static_cast<size_t>(size));
            in.seekg(0);
            in.read(reinterpret_cast<char*>(all.data() + at), size);
        }
        if (size < 0 || !in)
        {
            if (unreadable != nullptr) *unreadable = folder / name;
            return {};
        }
    }
    return all;
}

} // namespace zorv::vortan
