// The made content kept between builds: what comes back is what was kept, an entry is whole or
// absent, the key follows every input, and the folder keeps only the newest entries.

#include "tools/content/ContentCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace zorv::vortan::content;
namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file fails a comparison with
// expected bytes instead of throwing.
std::string read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const fs::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Gives each test an empty folder. The process number in its name keeps test processes running
// side by side apart, and SetUp clears whatever an earlier process of the same number left there.
class ContentCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("VORTAN_TEST_TMP");
        root = fs::path(tmp != nullptr ? tmp : fs::temp_directory_path().string()) /
               ("content-cache-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "out");
        for (const char* name : {"SampleTableData.cpp", "VortanPcm1.bin", "VortanPcm2.bin"})
            files.push_back(root / "out" / name);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    std::vector<fs::path> files;
};

TEST_F(ContentCache, GivesBackWhatWasKeptAndLeavesTheFilesWithoutAnEntry)
{
    // The index makes each file's bytes differ, so files restored under each other's names would
    // be noticed.
    for (size_t i = 0; i < files.size(); ++i) write(files[i], "made " + std::to_string(i) + std::string(3000, 'x'));
    ASSERT_TRUE(keepContent(root / "cache", "k1", files));
    // Overwritten so that the restore below has to write the files itself to pass.
    for (const auto& f : files) write(f, "stale");

    EXPECT_FALSE(restoreContent(root / "cache", "k2", files));
    for (const auto& f : files) EXPECT_EQ(read(f), "stale");

    ASSERT_TRUE(restoreContent(root / "cache", "k1", files));
    for (size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(read(files[i]), "made " + std::to_string(i) + std::string(3000, 'x'));
    // An entry missing one of its files is no entry.
    fs::remove(root / "cache" / "k1" / "VortanPcm2.bin");
    for (const auto& f : files) write(f, "stale");
    EXPECT_FALSE(restoreContent(root / "cache", "k1", files));
    for (const auto& f : files) EXPECT_EQ(read(f), "stale");
    // Whatever else lies beside the outputs, such as a leftover under a temporary extension, fails
    // here.
    for (const auto& e : fs::directory_iterator(root / "out"))
        EXPECT_EQ(e.path().extension(), e.path().filename() == "SampleTableData.cpp" ? ".cpp" : ".bin");
}

TEST_F(ContentCache, TheKeyFollowsTheManifestAndTheSoundFontItNames)
{
    const fs::path font = root / "font.sf2";
    write(font, "RIFF one");
    const std::string manifest = "# a comment\nsoundfont " + font.string() + "  # the font\nms x | Piano\n";
    const std::string key = contentCacheKey(manifest);
    EXPECT_EQ(contentCacheKey(manifest), key);
    EXPECT_NE(contentCacheKey(manifest + "ms y | Organ\n"), key);
    // Path and byte count stay the same, so a key made from the manifest text and the font's size
    // alone would not change.
    write(font, "RIFF two");
    EXPECT_NE(contentCacheKey(manifest), key);
}

TEST_F(ContentCache, KeepsTheNewestEightEntries)
{
    for (const auto& f : files) write(f, "bytes");
    for (int i = 0; i < 11; ++i)
    {
        ASSERT_TRUE(keepContent(root / "cache", "k" + std::to_string(i), files));
        // Dates the entries in order, k0 60 minutes back and k10 50, so their age does not hang on
        // the clock's resolution. An entry being kept is newer than all those already dated.
        fs::last_write_time(root / "cache" / ("k" + std::to_string(i)),
                            fs::file_time_type::clock::now() - std::chrono::minutes(60 - i));
    }
    // Keeping a key again leaves the entry there as it was.
    EXPECT_TRUE(keepContent(root / "cache", "k10", files));
    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(root / "cache")) kept.push_back(e.path().filename().string());
    // Directory order is unspecified. Sorted as text, "k10" comes before "k3"; of eleven entries
    // the three oldest, k0 to k2, are gone.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"k10", "k3", "k4", "k5", "k6", "k7", "k8", "k9"}));
}

} // namespace
