// Renders a short phrase through the engine root at a host rate and writes it as a
// 16-bit stereo WAV file: vortan_render [output.wav] [host rate]. The wave data comes from
// where the instrument installs it ($VORTAN_RESOURCE_DIR, else /opt/Zorv/Vortan/Resource).
#include "engine/core/VortanLibrary.h"
#include "plugin/WaveDataPaths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
// Writes the low bytes of v, least significant first, whatever the host's byte order: 44100 in
// four bytes goes out as 44 AC 00 00. Higher bits are dropped, which lets a negative sample
// widened to 32 bits leave as its 16-bit two's complement pattern.
void writeLe(std::ofstream& f, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

/** The three wave data files joined, as the instrument reads them (stored form); false,
    naming the file, when one is missing or cannot be read whole. */
bool loadWaveData(zorv::vortan::WaveMemory& wave)
{
    // Two passes: all sizes are needed first, so that the memory is requested once, at the full
    // total, before any file is read into it.
    constexpr size_t kFiles = zorv::vortan::kWaveDataFileNames.size();
    std::array<uintmax_t, kFiles> sizes{};
    uintmax_t total = 0;
    for (size_t i = 0; i < kFiles; ++i)
    {
        std::error_code error;
        sizes[i] = std::filesystem::file_size(zorv::vortan::waveDataFile(i), error);
        // An empty file counts as missing.
        if (error || sizes[i] == 0)
        {
            std::fprintf(stderr, "vortan_render: cannot read the wave data file \"%s\"\n",
                         zorv::vortan::waveDataFile(i).c_str());
            return false;
        }
        total += sizes[i];
    }
    uint8_t* at = wave.store(static_cast<size_t>(total));
    for (size_t i = 0; i < kFiles; ++i)
    {
        const std::filesystem::path file = zorv::vortan::waveDataFile(i);
        std::ifstream in(file, std::ios::binary);
        // A file that has shrunk since it was measured makes the read come up short, which sets
        // the stream's fail state and ends the load.
        if (!in || !in.read(reinterpret_cast<char*>(at), static_cast<std::streamsize>(sizes[i])))
        {
            std::fprintf(stderr, "vortan_render: cannot read the wave data file \"%s\"\n", file.c_str());
            return false;
        }
        at += sizes[i];
    }
    return true;
}

// Both channels must have the same length, since the frame count comes from left alone.
bool writeWav(const char* path, const std::vector<float>& left, const std::vector<float>& right, int rate)
{
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    const uint32_t frames = static_cast<uint32_t>(left.size());
    // Two channels of two bytes each make four bytes a frame.
    const uint32_t dataBytes = frames * 4;
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, so the 44-byte header contributes 36.
    writeLe(f, 36 + dataBytes, 4);
    f.write("WAVEfmt ", 8);
    writeLe(f, 16, 4);
    writeLe(f, 1, 2);
    writeLe(f, 2, 2);
    writeLe(f, static_cast<uint32_t>(rate), 4);
    writeLe(f, static_cast<uint32_t>(rate) * 4, 4);
    writeLe(f, 4, 2);
    writeLe(f, 16, 2);
    f.write("data", 4);
    writeLe(f, dataBytes, 4);
    // Samples are interleaved left then right. Clamping comes before scaling because a value
    // beyond full scale would not fit 16 bits; 1.0 becomes 32767 and -1.0 becomes -32767.
    for (uint32_t i = 0; i < frames; ++i)
        for (float s : {left[i], right[i]})
            writeLe(f,
                    static_cast<uint32_t>(
                        static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))),
                    2);
    return static_cast<bool>(f);
}
} // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "vortan_demo.wav";
    const int rate = argc > 2 ? std::atoi(argv[2]) : 44100;
    // atoi gives 0 for text that is not a number, so that is turned away here too.
    if (rate <= 0)
    {
        std::fprintf(stderr, "vortan_render: the host rate must be a positive number of Hz\n");
        return 2;
    }

    // Declared before the engine, so it is destroyed after it.
    zorv::vortan::WaveMemory waveData;
    if (!loadWaveData(waveData)) return 1;
    zorv::vortan::VortanLibrary engine;
    engine.setWaveData(waveData);
    engine.setMode(1);
    engine.setHostSampleRate(static_cast<float>(rate));
    engine.setHostTempo(120.0f);
    engine.resetVoices();

    const int block = 512;
    // Three seconds rounded down to whole blocks, so no block runs past the buffers: at 44100 Hz,
    // 258 blocks or 132096 frames.
    const int blocks = (rate * 3) / block;
    std::vector<float> left(static_cast<size_t>(blocks) * block), right(left.size());
    const int notes[] = {60, 64, 67, 72};
    for (int b = 0; b < blocks; ++b)
    {
        engine.setHostTempo(120.0f);
        const int beat = b * block * 2 / rate; // two notes a second
        // Position within the beat in half frames, as a beat lasts rate / 2 frames.
        const int offsetInBeat = (b * block * 2) % rate;
        // True for the first block starting at or after a beat. At 44100 Hz the second beat falls
        // on frame 22050; block 44 starts at 22528, giving 956, below 1024. The beat limit keeps
        // the index inside notes, as the phrase runs on after the fourth note.
        if (offsetInBeat < block * 2 && beat < 4)
        {
            const int offset = std::min(block - 1, (rate - offsetInBeat) % (rate / 2) / 2);
            engine.handleMidiInput(0x90, static_cast<uint8_t>(notes[beat]), 100, offset);
        }
        float* out[2] = {left.data() + static_cast<size_t>(b) * block,
                         right.data() + static_cast<size_t>(b) * block};
        engine.process(nullptr, out, block);
    }

    // Taken from the unclamped floats, so the reported peak can exceed 0 dBFS although the file
    // cannot.
    float peak = 0.0f;
    for (size_t i = 0; i < left.size(); ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    if (!writeWav(path, left, right, rate))
    {
        std::fprintf(stderr, "vortan_render: could not write \"%s\"\n", path);
        return 1;
    }
    const double peakDb = peak > 0.0f ? 20.0 * std::log10(peak) : -INFINITY;
    // Silence is a failure for the exit code, but the file has already been written and stays for
    // inspection.
    if (peak == 0.0f)
    {
        std::fprintf(stderr, "vortan_render: the phrase rendered silence into %s\n", path);
        return 1;
    }
    std::printf("Rendered %zu frames at %d Hz to %s (peak %.1f dBFS)\n", left.size(), rate, path, peakDb);
    return 0;
}
