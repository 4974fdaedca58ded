// Record layouts, address decoding and lookups of the sample tables, on small tables
// made here so that each rule shows on its own.

#include "engine/core/SampleTables.h"
#include "engine/core/WaveScramble.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace zorv::vortan
{
namespace
{

// Bits 21 and 22 of the flags word hold the region number in these rows, and bit 24 selects the
// upper window. Region 2 starts 0x80000 words after region 1, so stored 0xC00010 becomes 0xA80010.
// The upper window adds 0xAA0000 to the result: 0x100 becomes 0xAA0100, and 0x800010 becomes
// 0x12A0010.
TEST(SampleAddressDecoding, FollowsTheRegionAndWindowRules)
{
    struct Case
    {
        uint32_t stored, flagsWord, decoded;
    };
    const Case cases[] = {
        {0x000123, 0x000000, 0x000123},   // plain
        {0x7FFFFF, 0x000000, 0x7FFFFF},   // highest plain address
        {0x3700123, 0x000000, 0x700123},  // bits above the 23 address bits are dropped
        {0x800010, 0x000000, 0x800010},   // region 0
        {0x9FFFFF, 0x000000, 0x9FFFFF},   // region 0, its last word
        {0xA00010, 0x200000, 0xA00010},   // region 1
        {0xC00010, 0x400000, 0xA80010},   // region 2
        {0xE12345, 0x600000, 0x612345},   // region 3 reads as a plain address
        {0x000100, 0x1000000, 0xAA0100},  // upper window
        {0x800010, 0x1000000, 0x12A0010}, // region 0 of the upper window
    };
    // std::hex stays in force for the rest of the message, so a failing row prints both of its
    // inputs as they are written in the table.
    for (const auto& c : cases)
        EXPECT_EQ(decodeSampleAddress(c.stored, c.flagsWord), c.decoded)
            << std::hex << c.stored << " / " << c.flagsWord;
}

TEST(SampleAddressDecoding, AllAddressesOfAHeaderUseItsStartAsFlagsWord)
{
    SampleHeader h;
    // Only the start word carries bit 24, yet the end must decode to 0xAA0020. Decoded by its own
    // bits it would be 0x20, in a different window from the start.
    h.setStoredAddress(SampleAddress::Start, (1u << 24) | 0x10);
    h.setStoredAddress(SampleAddress::End, 0x20);
    h.setStoredAddress(SampleAddress::ReverseEnd, 0x8);
    const auto a = decodeAddresses(h);
    EXPECT_EQ(a.start, 0xAA0010u);
    EXPECT_EQ(a.end, 0xAA0020u);
    EXPECT_EQ(a.reverseEnd, 0xAA0008u);
}

TEST(SampleRecords, FieldsSitAtTheirLittleEndianOffsets)
{
    SampleHeader h;
    // The first two bytes join to 0xFF45, which is 65349 - 65536 = -187 as a signed 16-bit value.
    // The single byte 0xF6 is 246 - 256 = -10.
    h.bytes = {0x45, 0xFF, 0xF6, 0xB4, 0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(h.ratePitch(), -187);
    EXPECT_EQ(h.loopTune(), -10);
    EXPECT_TRUE(h.noAlternateStart());
    EXPECT_TRUE(h.threePoint());
    EXPECT_TRUE(h.storedReversed());
    EXPECT_TRUE(h.loopOff());
    EXPECT_EQ(h.flagsWord(), 0x12345678u);

    SampleZone z;
    // A two-byte index comes first, then one byte for each field in the order checked below. Tune
    // and level are signed bytes: 0xFB is 251 - 256 = -5 and 0xF0 is 240 - 256 = -16. Pan masks
    // its byte: 0xC0 & 0x7F = 64.
    z.bytes = {0xFF, 0xFF, 0x80, 0x7F, 0x3C, 0xFB, 0xF0, 0xC0, 0x03, 0x0A};
    EXPECT_EQ(z.sampleIndex(), -1);
    EXPECT_TRUE(z.internalSource());
    EXPECT_EQ(z.topKey(), 127);
    EXPECT_EQ(z.rootKey(), 60);
    EXPECT_EQ(z.fineTune(), -5);
    EXPECT_EQ(z.levelOffset(), -16);
    EXPECT_EQ(z.pan(), 64); // only the low 7 bits count
    EXPECT_EQ(z.exclusiveGroup(), 3);
    EXPECT_EQ(z.decayOffset(), 10);

    MultisampleEntry m;
    m.setFirstZone(0x1234);
    // A count above 127 shows that the field is unsigned; read as a signed byte, 200 would come
    // back as -56.
    m.setZoneCount(200);
    m.setName("Pad");
    EXPECT_EQ(m.bytes[0], 0x34);
    EXPECT_EQ(m.bytes[1], 0x12);
    EXPECT_EQ(m.zoneCount(), 200);
    // The name comes back at the full width of its field, padded with spaces, so callers must not
    // expect the short form they stored.
    EXPECT_EQ(m.name(), "Pad             ");
}

// The values follow 1536 * log2(rate / 48000), with the fraction dropped towards zero. An octave
// is therefore 1536 steps, and 44100 gives -187.8, stored as -187.
TEST(SampleRecords, RatePitchOfTheUsualRates)
{
    EXPECT_EQ(ratePitchForRate(48000), 0);
    EXPECT_EQ(ratePitchForRate(44100), -187);
    EXPECT_EQ(ratePitchForRate(31250), -951);
    EXPECT_EQ(ratePitchForRate(96000), 1536);
    // A rate of zero has no logarithm, so it must yield the neutral value.
    EXPECT_EQ(ratePitchForRate(0), 0);
}

TEST(WaveScramble, IsItsOwnInverseAndDependsOnPosition)
{
    // An odd length leaves one byte over after whole groups of four, so the tail has to survive
    // the round trip as well.
    std::vector<uint8_t> bytes(1001);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    auto scrambled = bytes;
    scrambleWaveData(scrambled.data(), scrambled.size());
    EXPECT_NE(scrambled, bytes);
    // Cutting the block does not change the scheme: it runs over the joined bytes.
    std::vector<uint8_t> zeros(16, 0);
    scrambleWaveData(zeros.data(), zeros.size());
    // Both groups of four held the same zeros, so a difference between them can come only from
    // their position.
    EXPECT_NE(std::vector<uint8_t>(zeros.begin(), zeros.begin() + 4),
              std::vector<uint8_t>(zeros.begin() + 4, zeros.begin() + 8));
    // Because the result depends on position, the second pass must begin at the same byte as the
    // first to restore the data.
    scrambleWaveData(scrambled.data(), scrambled.size());
    EXPECT_EQ(scrambled, bytes);
    scrambleWaveData(nullptr, 10); // ignored
}

/** Tables of this test only: bank 2 holds two multisamples over its full zone table. */
class LookupFixture : public ::testing::Test
{
protected:
    // The order matters: each vector gets its final size before its address goes into the tables.
    // The setters then overwrite records in place, since resizing a vector later could leave a
    // table pointing at freed memory.
    void SetUp() override
    {
        for (int bank = 0; bank < kSampleBankCount; ++bank)
        {
            if (!hasSampleTables(bank)) continue;
            const auto info = sampleBankInfo(bank);
            auto& s = storage[static_cast<size_t>(bank)];
            s.ms.assign(static_cast<size_t>(info.multisamples) * MultisampleEntry::kSize, 0);
            s.zones.assign(static_cast<size_t>(info.zones) * SampleZone::kSize, 0);
            s.headers.assign(static_cast<size_t>(info.headers) * SampleHeader::kSize, 0);
            s.drums.assign(static_cast<size_t>(info.drumSamples) * DrumSampleEntry::kSize, 0);
            // data() of an empty vector need not be null, so a bank without drum samples is given
            // an explicit nullptr.
            tables[static_cast<size_t>(bank)] = {s.ms.data(), s.zones.data(), s.headers.data(),
                                                 s.drums.empty() ? nullptr : s.drums.data()};
        }
        // Bank 2, multisample 0: zones 0..3; zone 1 empty.
        setMultisample(2, 0, 0, 4);
        setZone(2, 0, 5, false, 40);
        setZone(2, 1, -1, false, 80);
        setZone(2, 2, 7, true, 80);
        setZone(2, 3, 8, false, 127);
        // Multisample 31 names zones 428..437, past the end of the 432-entry table.
        setMultisample(2, 31, 428, 10);
        // The top keys are 100, 105, 110 and 115. The loop stops at 431 because setZone does not
        // check its index and would write past the vector.
        for (int z = 428; z < 432; ++z) setZone(2, z, 1, false, 100 + (z - 428) * 5);
        // Bank 4 drum sample 3 borrows internal header 9; drum sample 4 uses its own header 2.
        setDrum(4, 3, 9, true);
        setDrum(4, 4, 2, false);
        setSampleBankTablesForTest(&tables);
    }
    // The test framework builds a new fixture for each test, so the tables must be withdrawn
    // before the vectors they point into are destroyed.
    void TearDown() override { setSampleBankTablesForTest(nullptr); }

    void setMultisample(int bank, int index, int first, int count)
    {
        MultisampleEntry e;
        e.setFirstZone(first);
        e.setZoneCount(count);
        e.setName("Test");
        std::copy(e.bytes.begin(), e.bytes.end(), storage[static_cast<size_t>(bank)].ms.begin() + index * 20);
    }
    // Replaces the whole ten-byte record, not just the three fields given. A sample of -1 marks
    // the zone as empty.
    void setZone(int bank, int index, int sample, bool internal, int top)
    {
        SampleZone z;
        z.setSampleIndex(sample);
        z.setSource(internal ? SampleZone::kInternalSource : 0);
        z.setTopKey(top);
        std::copy(z.bytes.begin(), z.bytes.end(),
                  storage[static_cast<size_t>(bank)].zones.begin() + index * 10);
    }
    void setDrum(int bank, int index, int sample, bool internal)
    {
        DrumSampleEntry d;
        d.setSampleIndex(sample);
        d.setSource(internal ? DrumSampleEntry::kInternalSource : 0);
        std::copy(d.bytes.begin(), d.bytes.end(),
                  storage[static_cast<size_t>(bank)].drums.begin() + index * 20);
    }

    struct Storage
    {
        std::vector<uint8_t> ms, zones, headers, drums;
    };
    std::array<Storage, kSampleBankCount> storage;
    std::array<SampleBankTables, kSampleBankCount> tables{};
};

TEST_F(LookupFixture, ZoneWalkTakesTheFirstNonEmptyZoneReachingTheNote)
{
    EXPECT_EQ(findZoneIndex(2, 0, 0), 0);
    EXPECT_EQ(findZoneIndex(2, 0, 40), 0);
    // Zone 0 ends at key 40. Zone 1 reaches 80 but has sample -1, so the walk goes on to zone 2.
    EXPECT_EQ(findZoneIndex(2, 0, 41), 2); // zone 1 is empty
    EXPECT_EQ(findZoneIndex(2, 0, 127), 3);
}

TEST_F(LookupFixture, ZoneWalkStaysInsideTheZoneTable)
{
    EXPECT_EQ(findZoneIndex(2, 31, 100), 428);
    EXPECT_EQ(findZoneIndex(2, 31, 115), 431);
    // Note 116 is above the last real top key, 115. Entries 432 to 437 are named by the
    // multisample but must not be read.
    EXPECT_EQ(findZoneIndex(2, 31, 116), -1); // the entries past the table do not exist
}

TEST_F(LookupFixture, OutOfRangeArgumentsFindNothing)
{
    EXPECT_EQ(findZoneIndex(1, 0, 60), -1);
    EXPECT_EQ(findZoneIndex(11, 0, 60), -1);
    EXPECT_EQ(findZoneIndex(2, 32, 60), -1);
    EXPECT_EQ(findZoneIndex(2, -1, 60), -1);
    EXPECT_FALSE(sampleHeader(2, 432).has_value());
    EXPECT_FALSE(drumSampleEntry(2, 0).has_value()); // bank 2 has no drum samples
    EXPECT_FALSE(drumSampleSource(1, 0).has_value());
    EXPECT_FALSE(drumSampleSource(4, 1324).has_value());
    EXPECT_EQ(storedMultisampleName(2, 32), "");
    // A valid index gives the padded name, which sets it apart from the empty string for an index
    // out of range.
    EXPECT_EQ(storedMultisampleName(2, 0), "Test            ");
}

TEST_F(LookupFixture, SourceBitSelectsTheInternalTableAndSet)
{
    const auto own = zoneSource(2, *sampleZone(2, 0));
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->headerBank, 2);
    EXPECT_EQ(own->headerIndex, 5);
    EXPECT_EQ(own->setWordOffset, 0x2A80000u / 2);
    // The zone belongs to bank 2, but its source bit moves both the header lookup and the wave
    // offset to bank 0. Changing only one would pair a header with the wrong wave data.
    const auto internal = zoneSource(2, *sampleZone(2, 2));
    ASSERT_TRUE(internal.has_value());
    EXPECT_EQ(internal->headerBank, 0);
    EXPECT_EQ(internal->setWordOffset, 0u);
    EXPECT_FALSE(zoneSource(2, *sampleZone(2, 1)).has_value()); // empty zone

    const auto borrowed = drumSampleSource(4, 3);
    ASSERT_TRUE(borrowed.has_value());
    EXPECT_EQ(borrowed->headerBank, 0);
    EXPECT_EQ(borrowed->headerIndex, 9);
    const auto ownDrum = drumSampleSource(4, 4);
    ASSERT_TRUE(ownDrum.has_value());
    EXPECT_EQ(ownDrum->headerBank, 4);
    EXPECT_EQ(ownDrum->setWordOffset, 0x5500000u / 2);
}

TEST(SampleSourceBounds, EveryReadOfThePlayerMustLieInTheWaveMemory)
{
    SampleSource s{};
    s.header.setStoredAddress(SampleAddress::Start, 10);
    s.header.setStoredAddress(SampleAddress::AlternateStart, 10);
    s.header.setStoredAddress(SampleAddress::LoopStart, 10);
    s.header.setStoredAddress(SampleAddress::End, 100);
    s.header.setStoredAddress(SampleAddress::ReverseStart, 99);
    s.header.setStoredAddress(SampleAddress::ReverseEnd, 10);
    // With the end at 100, words 100 to 102 are read as well, so 103 words are just enough.
    EXPECT_TRUE(sourceFitsWaveMemory(s, 103));
    EXPECT_FALSE(sourceFitsWaveMemory(s, 102)); // the words after the end are read too
    s.setWordOffset = 1000;
    EXPECT_FALSE(sourceFitsWaveMemory(s, 103)); // an expansion set beyond the loaded data
    // The offset goes back to 0 so that the next failure can come only from the reverse end.
    s.setWordOffset = 0;
    s.header.setStoredAddress(SampleAddress::ReverseEnd, 1);
    EXPECT_FALSE(sourceFitsWaveMemory(s, 103)); // a reverse read below word 0
}

TEST(SampleBankNames, RomRamAndTheBoardTitles)
{
    EXPECT_EQ(sampleBankName(0), "ROM");
    EXPECT_EQ(sampleBankName(1), "RAM");
    for (int bank = 2; bank <= 10; ++bank)
    {
        // Banks 7 and 8 share one title, so the numbering is bank - 1 elsewhere: bank 2 gives 01
        // and bank 10 gives 09.
        const std::string id =
            bank == 7 || bank == 8 ? "OPB-PCM06/07 " : "OPB-PCM0" + std::to_string(bank - 1) + " ";
        EXPECT_EQ(sampleBankName(bank).substr(0, id.size()), id) << bank;
        // The identifier ends in a space, and a longer name proves that a title follows it.
        EXPECT_GT(sampleBankName(bank).size(), id.size());
    }
    EXPECT_EQ(sampleBankName(7), sampleBankName(8));
    EXPECT_EQ(sampleBankName(11), "");
    EXPECT_EQ(sampleBankName(-1), "");
}

} // namespace
} // namespace zorv::vortan
