/*
 * Copies the generated files one by one into the wave data folder, and reads the wave data back as
 * one block of bytes. Both functions walk the same list of names, whose order fixes the order of
 * the joined bytes. Failures of the file system come back as results rather than exceptions.
 */
#include "tools/content/ContentInstall.h"

#include "plugin/WaveDataPaths.h"

#include <fstream>
#include <system_error>

namespace zorv::vortan::content
{

// Stops at the first failure; files copied before it stay in the target.
bool installWaveData(const std::filesystem::path& fromFolder, std::string& error)
{
    const auto target = waveDataFolder();
    std::error_code ec;
    std::filesystem::create_directories(target, ec);
    if (ec)
    {
        error = "Cannot create the folder " + target.string() + ": " + ec.message() + ".";
        return false;
    }
    std::vector<std::string_view> names(kWaveDataFileNames.begin(), kWaveDataFileNames.end());
    names.push_back(kManualFileName);
    names.push_back(kSoundFontNoticeFileName);
    for (const auto name : names)
    {
        const auto from = fromFolder / name;
        // Without overwriting, a second install would fail on the files already there.
        std::filesystem::copy_file(from, target / name, std::filesystem::copy_options::overwrite_existing,
                                   ec);
        if (ec)
        {
            error = "Cannot copy " + from.string() + " to " + target.string() + ": " + ec.message() + ".";
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> readJoinedWaveData(const std::filesystem::path& folder)
{
    std::vector<uint8_t> joined;
    for (const auto name : kWaveDataFileNames)
    {
        const auto path = folder / name;
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        std::ifstream in(path, std::ios::binary);
        // Checked before the resize, because a failed size query returns a huge number.
        if (ec || !in) return {};
        const size_t at = joined.size();
        joined.resize(at + size);
        in.read(reinterpret_cast<char*>(joined.data() + at), static_cast<std::streamsize>(size));
        if (static_cast<uint64_t>(in.gcount()) != size) return {};
    }
    return joined;
}

} // namespace zorv::vortan::content
