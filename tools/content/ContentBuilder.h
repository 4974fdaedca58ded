#pragma once

// The content generator: reads the manifest, plans the multisamples of bank 0 and the
// variations of the expansion banks, synthesises the distinct samples, lays out the
// wave memory and fills the sample tables. Tables and wave data come out of one run
// over one manifest, so they always match.

#include "engine/core/SampleTables.h"
#include "tools/content/ContentSynth.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zorv::vortan::content
{

/** The tables of one bank as bytes (record after record). */
struct BankBytes
{
    std::vector<uint8_t> multisamples, zones, headers, drumSamples;
};

/** Where the words of one internal header's sample lie in the wave memory. */
struct SampleExtent
{
    uint32_t first = 0;
    uint32_t count = 0;
};

struct Content
{
    std::array<BankBytes, kSampleBankCount> banks;
    std::vector<int16_t> waveMemory;                // the joined, unscrambled wave memory
    std::vector<SampleExtent> internalHeaderExtent; // one per internal header
    size_t distinctSamples = 0;
    size_t waveMemoryLimit = 0;      // words the engine addresses
    size_t sampledDrumWords = 0;     // the distinct drum samples from the SoundFont
    size_t synthesisedDrumWords = 0; // and the synthesised ones
};

/** Builds everything from the manifest text. Throws std::runtime_error with a message
    naming the manifest line on a fault of the manifest. threads 0 = hardware threads. */
Content buildContent(const std::string& manifestText, unsigned threads = 0);

/** The SoundFont files the manifest's lines read: the factory one, which sf2 lines read until
    a `soundfont` line names another, and each one named. Throws as buildContent does on a
    malformed `soundfont` line. */
std::vector<std::string> manifestSoundFonts(const std::string& manifestText);

/** The wave memory as the three scrambled files, in order 1, 2, 3. */
std::array<std::vector<uint8_t>, 3> waveDataFiles(const std::vector<int16_t>& waveMemory);

/** C++ source of the compiled tables (kSampleBankTables). */
std::string tableSource(const Content& content);

/** C++ source of the facts the content tests check against (sample extents). */
std::string testDataSource(const Content& content);

} // namespace zorv::vortan::content
