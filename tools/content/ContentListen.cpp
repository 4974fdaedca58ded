// vortan_content_listen: plays every multisample of bank 0 at three keys (C2, C4, C6)
// straight from the compiled sample tables and the wave data files, with linear
// interpolation, and writes the result to one 48 kHz mono WAV file.
//   vortan_content_listen <out.wav> [resource-folder] [first multisample] [count]

#include "engine/core/SampleTables.h"
#include "engine/core/WaveScramble.h"
#include "tools/content/ContentInstall.h"
#include "tools/content/ContentPlayback.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace zorv::vortan;

constexpr int kRate = 48000;
constexpr int kKeys[3] = {36, 60, 84};
// The release lies inside the note: about 33600 frames, the last 3840 of them fading, then 5760 of
// silence. Three keys thus take 2.46 s for each multisample.
constexpr double kNoteSeconds = 0.7, kReleaseSeconds = 0.08, kGapSeconds = 0.12;

// Low byte first whatever the machine's own order, as WAV requires; put32 builds on it, low half
// first.
void put16(std::ofstream& out, uint32_t v)
{
    out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::ofstream& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

bool writeWav(const std::string& path, const std::vector<float>& samples)
{
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first eight bytes: 4 for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36.
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    // Format 1 is plain PCM; the next field is the channel count.
    put16(out, 1);
    put16(out, 1);
    put32(out, kRate);
    // Bytes a second: 48000 frames of one 16-bit sample make 96000.
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    for (float s : samples)
    {
        // A zone's level can reach about twice full scale, so the clamp comes before the
        // narrowing: 1.5 becomes 32767, where the cast alone would wrap to a wrong sign.
        const long v = std::lround(std::fmax(-1.0, std::fmin(1.0, s)) * 32767.0);
        put16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
    }
    return static_cast<bool>(out);
}

void playNote(const std::vector<int16_t>& wave, int multisample, int key, std::vector<float>& out)
{
    const size_t noteLength = static_cast<size_t>(kNoteSeconds * kRate);
    const size_t release = static_cast<size_t>(kReleaseSeconds * kRate);
    // The result has noteLength frames even when nothing plays, so a silent key still takes its
    // full time in the file.
    auto note = zorv::vortan::content::playMultisample(wave, 0, multisample, key, noteLength);
    // Falls in a straight line from 1 at the first release frame to 1/3840 at the last, so the
    // note meets the gap without a click.
    for (size_t t = noteLength - release; t < noteLength; ++t)
        note[t] *= static_cast<float>(noteLength - t) / static_cast<float>(release);
    out.insert(out.end(), note.begin(), note.end());
    out.insert(out.end(), static_cast<size_t>(kGapSeconds * kRate), 0.0f);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: vortan_content_listen <out.wav> [resource-folder] [first] [count]\n";
        return 2;
    }
    const std::filesystem::path folder = argc > 2 ? argv[2] : VORTAN_CONTENT_BUILD_RESOURCES;
    const int first = argc > 3 ? std::stoi(argv[3]) : 0;
    const int count = argc > 4 ? std::stoi(argv[4]) : sampleBankInfo(0).multisamples;
    auto bytes = zorv::vortan::content::readJoinedWaveData(folder);
    // Empty also stands for a file that could not be read whole, not just a missing one.
    if (bytes.empty())
    {
        std::cerr << "No wave data files in " << folder.string() << "\n";
        return 1;
    }
    const std::vector<int16_t> wave = unscrambledWaveWords(std::move(bytes));
    std::vector<float> out;
    // A count reaching past the bank's end is cut there, so the default count works with any first
    // number.
    for (int ms = first; ms < first + count && ms < sampleBankInfo(0).multisamples; ++ms)
    {
        std::cout << ms << ": " << storedMultisampleName(0, ms) << "\n";
        for (int key : kKeys) playNote(wave, ms, key, out);
    }
    // The notes are gathered in memory first because the WAV header, written ahead of them, needs
    // their total size.
    if (!writeWav(argv[1], out))
    {
        std::cerr << "Cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
