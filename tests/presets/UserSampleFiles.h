#pragma once

// Our own small writers of ZMP, ZSF and ZSC files for the user-sample tests, and a fixture
// that gives each test a fresh temporary HOME (the user-sample folder lies under it).

#include "presets/UserSampleImporter.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace zorv::vortan::user_sample_test
{

using Bytes = std::vector<uint8_t>;

/** Bytes in order, with the offset of every field written, so tests can cut at each one. */
class Writer
{
public:
    Writer& tag(const char* text) { return chars(text, 4); }
    Writer& u8(int value);
    Writer& u16(int value);
    Writer& u24(uint32_t value);
    Writer& u32(uint32_t value);
    /** A fixed field of `width` characters, padded with `pad`. */
    Writer& chars(const std::string& text, size_t width, char pad = ' ');
    Writer& raw(const Bytes& bytes);
    /** Marks the end of a chunk. */
    Writer& endChunk();

    const Bytes& bytes() const { return bytes_; }
    const std::vector<size_t>& fieldEnds() const { return fieldEnds_; }
    const std::vector<size_t>& chunkEnds() const { return chunkEnds_; }

private:
    Bytes bytes_;
    std::vector<size_t> fieldEnds_;
    std::vector<size_t> chunkEnds_;
};

/** One zone of a ZMP: root key, top key and the four further zone bytes, and the 12-character
    file-name field (NUL-padded). */
struct Zone
{
    int rootKey = 60;
    int topKey = 127;
    std::string file;
    uint8_t extra[4] = {1, 2, 64, 3};
};

/** MSP1 header: name, count, flag byte. */
void writeZmpHeader(Writer& w, const std::string& name, int count, int flag = 1);
/** RLP1 with the zones' entries; `extraSize` bytes of payload past them. */
void writeZones(Writer& w, const std::vector<Zone>& zones, uint32_t extraSize = 0);
/** A chunk of tag, size and that many zero bytes (RLP2, RLP3). */
void writeSized(Writer& w, const char* tag, uint32_t size);
void writeNoteChunk(Writer& w); // MNO1

/** The canonical ZMP: MSP1, RLP1, RLP2, RLP3, MNO1. */
Bytes canonicalZmp(const std::string& name, const std::vector<Zone>& zones);

/** ZSF parts. */
struct SampleHeader
{
    std::string name = "Sine";
    int source = 7;
    uint32_t start = 0;
    uint32_t alternateStart = 0;
    uint32_t loopStart = 0;
    uint32_t end = 0;
};
void writeSampleHeader(Writer& w, const SampleHeader& h); // SMP1
/** SMD1 with the given frames (8 or 16 bits written as such; other depths write none). */
void writeSampleData(Writer& w, uint32_t rate, int attributes, int byte13, int bits, const std::vector<int>& frames,
                     uint32_t storedCount);
void writeSampleNumber(Writer& w, int number); // SNO1

/** A ZSF of one looped 16-bit waveform with SMP1, SMD1, SDD1, SMF1 and SNO1. */
Bytes loopedZsf(const std::string& name, const std::vector<int>& frames, uint32_t rate, int number = 5);
/** `cycles` cycles of a sine of `period` frames at 16000 peak. */
std::vector<int> sine(int period, int cycles);

void writeFile(const juce::File& file, const Bytes& bytes);
void writeText(const juce::File& file, const std::string& text);

/** Every file under a folder, as paths relative to it, sorted. */
std::vector<std::string> filesUnder(const juce::File& folder);

/** Each test runs with HOME in a fresh temporary folder, removed afterwards. */
class TemporaryHome : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    /** A folder for source files outside the documents. */
    juce::File sources() const { return root_.getChildFile("sources"); }
    juce::File userSamples() const;
    juce::File root() const { return root_; }

private:
    juce::File root_;
    std::string previousHome_;
    bool hadHome_ = false;
};

} // namespace zorv::vortan::user_sample_test
