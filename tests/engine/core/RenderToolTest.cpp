// The demonstration render tool plays its phrase from the installed wave data, on both channels.

#include "support/Signal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

#if defined(VORTAN_RENDER_TOOL) && defined(VORTAN_RENDER_RESOURCES)
/** Channel c of a 16-bit stereo WAV file written by the tool (44-byte header). */
std::vector<float> wavChannel(const std::filesystem::path& file, int c)
{
    // A file that cannot be opened yields no bytes and so an empty channel.
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<float> out;
    // Samples are interleaved, two bytes each, low byte first: channel 0 starts at byte 44,
    // channel 1 at 46, and a frame takes 4 bytes. The unsigned casts stop a low byte of 0x80 or
    // more from sign-extending into the high one. Bytes 00 40 give 16384 / 32768 = 0.5.
    for (size_t at = 44 + 2 * static_cast<size_t>(c); at + 1 < bytes.size(); at += 4)
        out.push_back(static_cast<float>(static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) |
                                                              (static_cast<uint8_t>(bytes[at + 1]) << 8))) /
                      32768.0f);
    return out;
}

// Returns 0 for an empty channel instead of dividing by zero.
double rms(const std::vector<float>& x)
{
    double sum = 0;
    for (float v : x) sum += static_cast<double>(v) * v;
    return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

TEST(RenderTool, PlaysItsPhraseOnBothChannels)
{
    const char* base = std::getenv("VORTAN_TEST_TMP");
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::path(base != nullptr ? base : "/tmp") /
                                         ("render-tool-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path wav = folder / "phrase.wav";
    const std::string command = "VORTAN_RESOURCE_DIR='" + std::string(VORTAN_RENDER_RESOURCES) + "' '" +
                                VORTAN_RENDER_TOOL + "' '" + wav.string() + "' 44100 > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (int c = 0; c < 2; ++c)
        EXPECT_GT(vortan_test::toDb(rms(wavChannel(wav, c))), -40.0) << "channel " << c;

    // The temporary folder stands in as the resource folder; it holds no wave data, only the file
    // from the first run. Error output is hidden too, because this run is meant to fail.
    const std::string missing = "VORTAN_RESOURCE_DIR='" + folder.string() + "' '" + VORTAN_RENDER_TOOL +
                                "' '" + wav.string() + "' 44100 > /dev/null 2>&1";
    EXPECT_NE(std::system(missing.c_str()), 0) << "without wave data it fails rather than write silence";
    std::filesystem::remove_all(folder);
}
#endif

} // namespace
