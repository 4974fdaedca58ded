/*
 * Checks how effect parameter values are packed into a 16-byte block and read back from it. A type
 * and a column select a catalogue descriptor, whose byte offset and bit mask locate the field;
 * pack limits the value and replaces the field's value bits, and unpack reverses this and limits
 * the result again. The first tests walk the catalogue against a table of expected bytes, and the
 * later ones take single fields with bytes worked out by hand. Many checks pack into a block that
 * already holds bits, to show which bits survive.
 */
#include "CatalogueTestSupport.h"

#include "effects/framework/EffectParamBlock.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace zorv::vortan::effect::test
{
namespace
{

// One row of expected bytes. The text is compared as it stands with what hexOf returns, so a row
// needs lower-case digit pairs separated by one space, 16 pairs in all.
struct DefaultsRecord
{
    int type;
    const char* bytes;
};

// Every parameter of a type packed at its default into 16 zero bytes.
constexpr DefaultsRecord kDefaultsRecords[] = {
    {0, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {1, "00 64 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {2, "00 32 32 64 00 00 23 00 00 64 00 00 00 00 00 00"},
    {3, "00 19 27 14 32 05 00 00 04 2d 00 64 00 00 00 00"},
    {4, "19 27 14 32 05 00 00 00 64 00 00 00 00 00 00 00"},
    {5, "01 01 00 32 0a 32 00 64 00 00 00 00 00 00 00 00"},
    {6, "78 c1 05 0b c9 8e 50 c5 06 60 b2 40 00 32 00 00"},
    {7, "00 14 03 64 03 c0 01 43 13 0a 00 9b 05 00 64 00"},
    {8, "00 64 00 00 00 00 00 00 00 64 00 00 00 00 00 00"},
    {9, "11 85 04 09 64 00 19 00 46 64 00 00 00 c8 27 04"},
    {10, "0a 0a 00 64 00 00 5a ce 00 65 00 12 00 27 06 20"},
    {11, "32 00 14 00 52 64 00 00 64 00 00 00 03 20 00 00"},
    {12, "00 28 00 00 64 0e 1e 0f 32 ce 14 00 00 00 00 00"},
    {13, "64 2e 10 19 00 00 00 32 00 00 00 00 00 c8 27 04"},
    {14, "03 00 00 00 75 64 00 00 0a 00 c8 78 00 00 00 00"},
    {15, "64 a0 00 00 50 0a 32 50 09 14 1e 64 00 00 00 00"},
    {16, "32 00 73 6e 28 00 00 32 00 00 00 00 24 c8 27 04"},
    {17, "00 a1 90 08 00 05 0a 00 32 00 64 00 00 c8 27 04"},
    {18, "14 00 00 a3 6d 19 01 5e 55 02 bc af f5 45 32 14"},
    {19, "32 00 00 32 00 00 32 32 00 00 00 00 00 00 00 00"},
    {20, "00 ce 19 00 00 32 ce 00 00 ce 00 00 12 00 27 04"},
    {21, "00 0a 00 64 00 32 32 00 32 00 00 24 00 27 06 20"},
    {22, "05 50 0a 46 00 03 5a 14 e2 00 ce 00 00 00 00 00"},
    {23, "ce 23 00 00 5a 1e 00 00 28 32 00 00 12 00 27 04"},
    {24, "5a 0a 00 64 00 1e b5 00 ce 00 00 49 00 27 06 20"},
    {25, "5f 32 5c 30 00 03 5a 14 e2 00 ce 00 00 00 00 00"},
    {26, "32 be 0a 1e 85 c4 a8 e2 00 00 00 00 00 0a 00 00"},
    {27, "00 01 ce 32 46 00 00 32 00 00 04 64 51 28 27 04"},
    {28, "11 f4 0f a0 00 29 80 05 36 0f ce 32 14 05 2d 32"},
    {29, "00 32 a6 5a 0a 00 5a 6a 00 0c b2 64 11 42 aa 4f"},
    {30, "00 00 a0 00 c8 0a 00 00 64 00 00 00 00 00 27 0f"},
    {31, "00 02 65 64 00 1c 0a 32 00 00 00 00 00 00 00 00"},
    {32, "ce aa 00 28 00 00 64 00 00 02 00 00 12 00 27 04"},
    {33, "64 00 00 ce 00 be ab 3c 1e 64 00 00 00 00 00 00"},
    {34, "00 32 00 64 00 00 64 00 00 01 00 00 12 00 27 04"},
    {35, "01 02 19 00 01 92 80 0f 06 40 19 19 00 b4 27 04"},
    {36, "c8 51 86 ee 00 e7 46 78 00 19 50 64 00 00 27 04"},
    {37, "14 00 00 00 00 00 00 00 32 00 00 00 00 00 00 00"},
    {38, "00 34 00 00 00 00 00 00 00 00 00 00 32 00 00 00"},
    {39, "fb 01 32 00 00 fb 00 00 00 64 00 00 00 00 27 04"},
    {40, "04 32 64 34 64 32 32 32 64 00 00 09 00 00 00 00"},
    {41, "00 6e 00 64 00 00 1e 00 00 00 00 00 00 00 00 00"},
    {42, "00 02 65 64 00 de 0a 00 00 00 00 00 00 00 00 00"},
    {43, "0a 3e 82 58 00 19 0c b2 00 c8 00 32 00 03 20 00"},
    {44, "0f 0f 00 00 00 00 00 00 00 00 19 32 02 ee 0b b8"},
    {45, "14 00 64 00 00 00 00 00 01 e6 4d ac 00 00 13 88"},
    {46, "1e 1e 46 46 9c 10 00 89 32 20 60 85 dd a0 ad 05"},
    {47, "32 14 50 28 32 00 64 32 00 00 01 29 11 94 0f a0"},
    {48, "25 f4 13 88 00 01 1e 28 32 00 00 19 00 64 32 00"},
    {49, "0a 00 00 b0 00 27 25 14 00 c8 00 14 00 03 20 00"},
    {50, "1e 0f 00 00 27 02 03 00 00 32 00 00 00 00 00 00"},
    {51, "2b 0c 1e 00 00 00 00 00 0c 92 cc 80 00 64 00 00"},
    {52, "1e 1e 3c 14 00 00 64 00 00 14 00 00 00 00 00 00"},
    {53, "1e 0f 3c 14 00 00 64 00 00 14 00 00 00 00 00 00"},
    {54, "19 1e 3c 14 00 00 64 00 00 14 00 00 00 00 00 00"},
    {55, "19 1e 3c 14 00 00 64 00 00 14 00 00 00 00 00 00"},
    {56, "08 32 0a 00 32 50 64 00 00 1e 00 00 00 00 00 00"},
    {57, "08 1e 0a 00 32 50 64 00 00 1e 00 00 00 00 00 00"},
    {58, "00 c3 00 d3 00 ec 00 e5 00 00 64 14 64 00 32 00"},
    {59, "00 c3 00 d3 00 ec 00 e5 02 45 64 23 19 c8 c6 00"},
    {60, "00 c3 00 d3 00 ec 00 e5 06 76 40 64 ce c8 19 00"},
    {61, "00 c3 00 d3 00 ec 00 e5 01 43 ed 64 32 c8 23 00"},
    {62, "00 c3 00 d3 00 ec 00 e5 14 8d 36 b2 00 06 46 40"},
    {63, "00 ca 59 32 02 a3 00 00 64 00 00 00 46 c8 a3 00"},
    {64, "00 23 19 32 00 00 00 64 64 00 00 00 00 00 00 00"},
    {65, "c8 60 85 32 0c de ce a5 00 00 00 32 00 32 23 00"},
    {66, "00 c3 00 d3 00 ec 00 e5 00 00 64 32 64 32 23 00"},
    {67, "03 28 d9 32 00 67 67 64 64 00 00 00 00 00 19 00"},
    {68, "01 e8 d9 32 5a 14 19 64 64 00 00 00 00 00 23 00"},
    {69, "00 08 d9 32 1e 00 32 64 64 00 00 00 69 78 14 00"},
    {70, "00 c3 00 d3 00 ec 00 e5 06 46 45 0c c8 19 00 27"},
    {71, "01 8c 8a 27 00 67 67 64 00 64 00 00 19 19 19 00"},
    {72, "01 8c 8a 27 5a 14 19 64 00 00 00 00 0f 19 19 00"},
    {73, "01 8c 8a 27 00 00 00 1e 00 32 64 19 69 78 14 00"},
    {74, "32 14 32 32 23 00 00 00 64 00 00 00 00 00 c8 00"},
    {75, "01 8c 8a 27 32 14 19 00 c8 00 00 64 00 00 00 00"},
    {76, "06 7c ec 80 32 14 c8 19 00 c8 00 00 00 00 00 00"},
    {77, "01 92 87 da 32 14 c8 23 00 c8 00 00 00 00 00 00"},
    {78, "1e 00 32 64 00 00 64 00 00 00 32 14 69 78 14 00"},
    {79, "c8 60 85 32 0c de ce a5 00 00 00 00 00 00 00 00"},
    {80, "78 c1 0a 64 06 7c e0 33 94 33 c8 19 00 0a 19 00"},
    {81, "78 c1 0a 64 01 92 96 b3 94 33 c8 0f 00 0a 23 00"},
    {82, "78 c1 0a 64 14 8d 36 b3 94 33 00 19 00 01 90 0a"},
    {83, "00 ca 51 85 00 00 00 00 00 00 00 00 00 c6 c8 00"},
    {84, "06 4c 8c 3a 00 f1 00 00 00 00 00 00 00 00 00 00"},
    {85, "03 2c 8c 3a 64 78 47 c8 00 00 00 00 00 00 00 00"},
    {86, "aa 06 45 08 00 00 00 00 00 00 00 00 00 00 ce 00"},
    {87, "01 ec f9 d9 64 00 00 64 00 32 00 19 69 78 14 00"},
    {88, "01 92 87 da 06 7c ec 80 00 00 00 c8 c8 23 19 00"},
    {89, "00 67 8f 0a 00 0f 0a 64 00 19 32 00 00 00 28 00"},
    {90, "32 1e 18 5a 14 28 18 f6 00 00 00 00 00 00 00 00"},
    {91, "19 27 14 32 05 00 00 00 64 00 00 00 00 00 00 00"},
    {92, "78 c1 04 0a c9 8e 50 c5 06 60 b2 40 01 28 00 00"},
    {93, "00 0f 32 64 06 40 00 00 00 00 00 00 64 00 00 00"},
    {94, "00 19 00 ea 4b 27 81 4f 30 02 8f 64 c2 87 b7 14"},
    {95, "00 00 07 00 00 00 00 00 00 00 00 3c 32 00 00 80"},
    {96, "0f 1e 01 32 64 b4 64 32 32 32 5c 8a 01 20 00 00"},
    {97, "00 78 00 64 00 00 1e 00 00 00 00 00 00 00 00 00"},
    {98, "0a 7d 06 40 00 57 8c b2 00 c8 00 32 00 03 20 00"},
    {99, "0f 0f 00 00 00 00 00 00 00 00 19 32 07 d0 1f 40"},
    {100, "0a 00 00 b8 00 27 25 14 00 c8 00 14 00 03 20 00"},
    {101, "1e 0f 00 00 27 02 01 00 00 32 00 00 00 00 00 00"},
    {102, "09 0a 00 08 64 32 00 00 00 00 00 00 00 00 00 00"},
};

// Checks both directions against the same row: pack must produce the listed bytes, and unpack must
// recover the defaults from them.
TEST(EffectParamBlock, DefaultsPackAsListedAndReadBack)
{
    // The table must hold as many rows as there are effect types, so adding a type without adding
    // its row stops the test here, before the loop.
    ASSERT_EQ(std::size(kDefaultsRecords), static_cast<size_t>(kEffectTypeCount));
    for (const DefaultsRecord& record : kDefaultsRecords)
    {
        SCOPED_TRACE("type " + std::to_string(record.type));
        const uint64_t count = EffectCatalogue::getParamCount(record.type);
        // A fresh zero block for each type is needed because pack replaces just the bits of its
        // own field; bits left by the previous type would otherwise show up in the comparison.
        Block block{};
        for (uint64_t column = 0; column < count; ++column)
        {
            // Each column below the count must have a descriptor. The assertion ends the test on a
            // gap, since the default value is read through this pointer on the next step.
            const EffectParamDescriptor* d = EffectCatalogue::findByColumn(record.type, column);
            ASSERT_NE(d, nullptr);
            EffectParamBlock::pack(record.type, column, block.data(), d->defaultValue);
        }
        EXPECT_EQ(hexOf(block), record.bytes);

        // Unpacking starts from the listed text and not from the block packed above, so a mistake
        // that pack and unpack share cannot cancel out.
        const Block listed = blockFromHex(record.bytes);
        for (uint64_t column = 0; column < count; ++column)
            EXPECT_EQ(EffectParamBlock::unpack(record.type, column, listed.data()),
                      EffectCatalogue::findByColumn(record.type, column)->defaultValue)
                << "column " << column;
    }
}

// Overlapping fields would let the last write win, and the forward and reverse orders would then
// leave different bytes wherever the two values disagree on a shared bit.
TEST(EffectParamBlock, PackingInReverseOrderGivesTheSameRecord)
{
    // No two fields share a bit, so the order of the writes does not matter.
    for (const DefaultsRecord& record : kDefaultsRecords)
    {
        Block block{};
        // The condition tests the unsigned column before lowering it, so a count of 3 visits 2, 1,
        // 0 and a count of 0 visits nothing. A condition of "column >= 0" would hold forever,
        // because an unsigned value wraps instead of going negative.
        for (uint64_t column = EffectCatalogue::getParamCount(record.type); column-- > 0;)
            EffectParamBlock::pack(record.type, column, block.data(),
                                   EffectCatalogue::findByColumn(record.type, column)->defaultValue);
        EXPECT_EQ(hexOf(block), record.bytes) << "type " << record.type;
    }
}

// Shows that unpack limits what it reads. A zero field gives 0 where the range allows it and the
// minimum where it does not: a BPM field of 0 reads as 39.
TEST(EffectParamBlock, ZeroRecordReadsZeroOrTheMinimum)
{
    // The parameters of types 000 to 029 whose range excludes 0.
    const std::map<std::pair<int, std::string>, int> aboveZero = {
        {{2, "Sensitivity"}, 1},
        {{2, "Attack"}, 1},
        {{3, "Attack"}, 1},
        {{3, "Release"}, 1},
        {{3, "Side PEQ Cutoff [Hz]"}, 1},
        {{4, "Attack"}, 1},
        {{4, "Release"}, 1},
        {{5, "Attack"}, 1},
        {{5, "Release"}, 1},
        {{6, "Drive"}, 1},
        {{6, "Mid1 Cutoff [Hz]"}, 1},
        {{9, "LFO Frequency [Hz]"}, 1},
        {{9, "BPM"}, 39},
        {{10, "LFO Frequency [Hz]"}, 1},
        {{10, "LFO Step Freq [Hz]"}, 1},
        {{10, "BPM"}, 39},
        {{12, "Fixed Frequency [Hz]"}, 20},
        {{12, "Envelope Pre LPF"}, 1},
        {{13, "LFO Frequency [Hz]"}, 1},
        {{13, "BPM"}, 39},
        {{14, "Resolution"}, 4},
        {{14, "LFO Frequency [Hz]"}, 1},
        {{14, "Sampling Frequency [Hz]"}, 10},
        {{16, "LFO Frequency [Hz]"}, 1},
        {{16, "BPM"}, 39},
        {{17, "High/Low Split Point"}, 1},
        {{17, "LFO Frequency [Hz]"}, 1},
        {{17, "BPM"}, 39},
        {{18, "LFO Frequency [Hz]"}, 1},
        {{19, "Speed"}, 1},
        {{20, "LFO Frequency [Hz]"}, 1},
        {{20, "BPM"}, 39},
        {{21, "LFO Frequency [Hz]"}, 1},
        {{21, "LFO Step Freq [Hz]"}, 1},
        {{21, "BPM"}, 39},
        {{22, "EG Attack (slow->fast)"}, 1},
        {{22, "EG Decay (slow->fast)"}, 1},
        {{23, "LFO Frequency [Hz]"}, 1},
        {{23, "BPM"}, 39},
        {{24, "LFO Frequency [Hz]"}, 1},
        {{24, "LFO Step Freq [Hz]"}, 1},
        {{24, "BPM"}, 39},
        {{25, "EG Attack (slow->fast)"}, 1},
        {{25, "EG Decay (slow->fast)"}, 1},
        {{26, "LFO1 Frequency [Hz]"}, 1},
        {{26, "LFO2 Frequency [Hz]"}, 1},
        {{27, "LFO Frequency [Hz]"}, 1},
        {{27, "Fade-In Rate"}, 1},
        {{27, "BPM"}, 39},
        {{28, "LFO Frequency [Hz]"}, 1},
        {{28, "Fade-In Rate"}, 1},
        {{29, "LFO Frequency [Hz]"}, 1},
    };
    const Block zero{};
    // The loop stops at type 029 because the map above lists exceptions up to there; a later type
    // with a minimum above 0 would wrongly be expected to read 0.
    for (int type = 0; type < 30; ++type)
    {
        const EffectTypeEntry* entry = EffectCatalogue::getEntry(type);
        for (int i = 0; i < entry->count; ++i)
        {
            // The descriptors are visited by table position, and the column is taken from the
            // descriptor itself, so the test does not assume that the two agree.
            const EffectParamDescriptor& d = entry->params[i];
            // The key needs the type as well as the name, since a name such as "Drive" or "BPM"
            // occurs in several types. A name misspelt in the map is not found, so 0 is expected
            // and the check fails against the real minimum.
            const auto listed = aboveZero.find({type, d.name});
            const int expected = listed != aboveZero.end() ? listed->second : 0;
            EXPECT_EQ(EffectParamBlock::unpack(type, d.column, zero.data()), expected)
                << "type " << type << " \"" << d.name << "\"";
        }
    }
    // And beyond type 029, for instance:
    EXPECT_EQ(EffectParamBlock::unpack(101, columnOf(101, "BPM"), zero.data()), 39);
    EXPECT_EQ(EffectParamBlock::unpack(92, columnOf(92, "Drive"), zero.data()), 1);
}

// A negative value v in a field of n value bits is stored as v + 2^n, and unpack subtracts 2^n
// again. The cases vary the field's width and position and what shares its bytes.
TEST(EffectParamBlock, SignedFieldsStoreTheirOffsetForm)
{
    Block block{};
    // Type 101 "L Delay: Adjust [%]": byte 10, mask 0xFF80, -250..250, nine bits.
    // "High Damp [%]" owns bits 0 to 6 of byte 11.
    block[11] = 0x5A;
    // Columns are looked up by name, so these checks depend on where a field lies in the block and
    // not on its column number.
    const uint64_t adjust = columnOf(101, "L Delay: Adjust [%]");
    EffectParamBlock::pack(101, adjust, block.data(), -30); // stored as 482
    // 482 shifted left by 7 is 61696, or 0xF100. The lowest of the nine bits falls on bit 7 of
    // byte 11 and is 0 here, so the 0x5A placed there beforehand must come through unchanged.
    EXPECT_EQ(block[10], 0xF1);
    EXPECT_EQ(block[11], 0x5A);
    EXPECT_EQ(EffectParamBlock::unpack(101, adjust, block.data()), -30);

    // Type 050: -250 is stored as 262.
    block = {};
    const uint64_t adjust50 = columnOf(50, "L Delay: Adjust [%]");
    EffectParamBlock::pack(50, adjust50, block.data(), -250);
    // The field again starts at bit 7: 262 * 128 = 33536, or 0x8300.
    EXPECT_EQ(block[10], 0x83);
    EXPECT_EQ(block[11], 0x00);
    EXPECT_EQ(EffectParamBlock::unpack(50, adjust50, block.data()), -250);
    // Packed over the previous value on purpose. 250 * 128 = 32000, or 0x7D00; if the old bits
    // were not cleared first, byte 10 would become 0x83 | 0x7D = 0xFF.
    EffectParamBlock::pack(50, adjust50, block.data(), 250);
    EXPECT_EQ(block[10], 0x7D);
    EXPECT_EQ(block[11], 0x00);

    // Type 036 "Fixed Frequency : Amt": byte 2, mask 0x1FE0, -114..114.
    block = {};
    const uint64_t amount = columnOf(36, "Fixed Frequency : Amt");
    EffectParamBlock::pack(36, amount, block.data(), -114);
    // The mask covers eight bits starting at bit 5. -114 is stored as 256 - 114 = 142, and 142 *
    // 32 = 4544, or 0x11C0, spread over bytes 2 and 3.
    EXPECT_EQ(block[2], 0x11);
    EXPECT_EQ(block[3], 0xC0);
    EXPECT_EQ(EffectParamBlock::unpack(36, amount, block.data()), -114);
    EffectParamBlock::pack(36, amount, block.data(), 114);
    // 114 * 32 = 3648, or 0x0E40. Bit 4 of byte 2, the top bit of the field, was set by the
    // negative value and has to be cleared.
    EXPECT_EQ(block[2], 0x0E);
    EXPECT_EQ(block[3], 0x40);

    // Type 035 "LFO Phase [degree]": -2 as 6 in bits 2 to 0 of byte 1, beside
    // "Phaser Depth: Src" in bits 7 to 3.
    block = {};
    EffectParamBlock::pack(35, columnOf(35, "Phaser Depth: Src"), block.data(), 31);
    EffectParamBlock::pack(35, columnOf(35, "LFO Phase [degree]"), block.data(), -2);
    // 31 shifted left by 3 is 0xF8, and the 6 fills the three bits below it. A sign that spread
    // beyond its own three bits would alter the neighbour, which is read back below.
    EXPECT_EQ(block[1], 0xFE);
    EXPECT_EQ(EffectParamBlock::unpack(35, columnOf(35, "LFO Phase [degree]"), block.data()), -2);
    EXPECT_EQ(EffectParamBlock::unpack(35, columnOf(35, "Phaser Depth: Src"), block.data()), 31);

    // Type 065 "Low Cutoff: Gain [dB]": byte 0, mask 0x1F8.
    block = {};
    const uint64_t gain = columnOf(65, "Low Cutoff: Gain [dB]");
    EffectParamBlock::pack(65, gain, block.data(), -18);
    // Six value bits starting at bit 3: -18 is stored as 64 - 18 = 46, and 46 * 8 = 368, or 0x170.
    // The top bit lands in bit 0 of byte 0.
    EXPECT_EQ(block[0], 0x01);
    EXPECT_EQ(block[1], 0x70);
    EffectParamBlock::pack(65, gain, block.data(), 18);
    // 18 * 8 = 144, or 0x90, which fits in byte 1, so the bit left in byte 0 by the negative value
    // must go.
    EXPECT_EQ(block[0], 0x00);
    EXPECT_EQ(block[1], 0x90);

    // Type 029 "Voice1: Fine [cent]": low nibble of byte 0, beside "Voice2: Fine [cent]".
    const uint64_t fine = columnOf(29, "Voice1: Fine [cent]");
    block = {};
    block[0] = 0x3B;
    // The low nibble is 11, and 11 - 16 = -5.
    EXPECT_EQ(EffectParamBlock::unpack(29, fine, block.data()), -5);
    block[0] = 0x37;
    EXPECT_EQ(EffectParamBlock::unpack(29, fine, block.data()), -5); // 7 - 16 = -9, clamped
    EffectParamBlock::pack(29, fine, block.data(), -1);
    // -1 is stored as 15, which replaces the 7 in the low nibble, while the 3 in the high nibble
    // stays.
    EXPECT_EQ(block[0], 0x3F);

    // Type 070 "Threshold [dB]": -25 as 39 in the low six bits; bit 6, also owned, is
    // never written.
    block = {};
    const EffectParamDescriptor* threshold =
        EffectCatalogue::findByColumn(70, columnOf(70, "Threshold [dB]"));
    ASSERT_NE(threshold, nullptr);
    // The mask owns seven bits although the value uses six. The checks below rely on that spare
    // bit, so the test stops if the mask changes.
    ASSERT_EQ(threshold->bitMask, 0x7Fu);
    // Bit 6 is set beforehand so that a write to it would show. With 64 - 25 = 39 in the six bits
    // below, the byte ends as 0x67.
    block[threshold->byteOffset] = 0x40;
    EffectParamBlock::pack(70, threshold->column, block.data(), -25);
    EXPECT_EQ(block[threshold->byteOffset], 0x40 | 39);
}

// A mask may own more bits than the parameter's range needs. Pack must leave those upper bits as
// it finds them, and unpack must not count them as part of the value.
TEST(EffectParamBlock, MasksWiderThanTheValueKeepTheirSpareBits)
{
    // Type 087 "EQ Trim": byte 4, mask 0xFF, 0..100, seven value bits.
    const uint64_t trim = columnOf(87, "EQ Trim");
    Block block{};
    block[4] = 0xE4;
    // 0xE4 is 0x80 + 100: the top bit is spare, so the seven value bits alone give 100.
    EXPECT_EQ(EffectParamBlock::unpack(87, trim, block.data()), 100);
    EffectParamBlock::pack(87, trim, block.data(), 50);
    // 50 is 0x32, and the spare 0x80 already in the byte is kept.
    EXPECT_EQ(block[4], 0xB2);
    block[4] = 0xFF; // 127 reads as -1 and clamps to 0
    EXPECT_EQ(EffectParamBlock::unpack(87, trim, block.data()), 0);

    // Type 064 "EQ Trim": byte 8.
    block = {};
    block[8] = 0x80;
    EffectParamBlock::pack(64, columnOf(64, "EQ Trim"), block.data(), 100);
    EXPECT_EQ(block[8], 0xE4);
    EXPECT_EQ(EffectParamBlock::unpack(64, columnOf(64, "EQ Trim"), block.data()), 100);

    // Type 002 "Output Level": byte 6; 120 reads as 120 - 128, clamped to 0.
    const uint64_t level = columnOf(2, "Output Level");
    block = {};
    block[6] = 0xE4;
    EXPECT_EQ(EffectParamBlock::unpack(2, level, block.data()), 100);
    block[6] = 120;
    EXPECT_EQ(EffectParamBlock::unpack(2, level, block.data()), 0);
    block[6] = 0x80;
    EffectParamBlock::pack(2, level, block.data(), 100);
    EXPECT_EQ(block[6], 0xE4);
    // The opposite starting point: the spare bit is 0 and the seven value bits are all 1. Merging
    // 100 without clearing them first would leave 0x7F in place of 0x64.
    block[6] = 0x7F;
    EffectParamBlock::pack(2, level, block.data(), 100);
    EXPECT_EQ(block[6], 0x64);

    // Type 047 "L Delay Time [msec]": byte 12, mask 0xFFFF, thirteen value bits.
    block = {};
    block[12] = 0xE0;
    const uint64_t delay = columnOf(47, "L Delay Time [msec]");
    EffectParamBlock::pack(47, delay, block.data(), 6800);
    // 6800 is 0x1A90. The three spare bits at the top of byte 12 hold 0xE0, and 0xE0 | 0x1A =
    // 0xFA.
    EXPECT_EQ(block[12], 0xFA);
    EXPECT_EQ(block[13], 0x90);
    EXPECT_EQ(EffectParamBlock::unpack(47, delay, block.data()), 6800);
}

// A mask wider than one byte spans consecutive bytes with the highest byte first, beginning at the
// field's offset. Fields that meet inside one byte must keep each other's bits whichever is
// written last.
TEST(EffectParamBlock, MultiByteWindowsAndNeighbours)
{
    // Type 102: "Loop Time [msec]" (byte 8, mask 0x0FFF) and the two switches above it.
    Block block{};
    const uint64_t loop = columnOf(102, "Loop Time [msec]");
    EffectParamBlock::pack(102, loop, block.data(), 2700);
    // 2700 is 0xA8C: its top four bits take the low nibble of byte 8, and the rest fills byte 9.
    EXPECT_EQ(block[8], 0x0A);
    EXPECT_EQ(block[9], 0x8C);
    EffectParamBlock::pack(102, columnOf(102, "Manual REC Control"), block.data(), 1);
    // The switch is bit 4 of byte 8, directly above the loop time, so 0x0A becomes 0x1A and the
    // loop time still reads 2700.
    EXPECT_EQ(block[8], 0x1A);
    EXPECT_EQ(EffectParamBlock::unpack(102, loop, block.data()), 2700);
    EXPECT_EQ(EffectParamBlock::unpack(102, columnOf(102, "Manual REC Control"), block.data()), 1);
    EXPECT_EQ(EffectParamBlock::unpack(102, columnOf(102, "Manual RST Control"), block.data()), 0);

    // Three-byte windows: type 044 "R Delay Time [msec]" (byte 12, mask 0xFFFC0) shares
    // byte 14 with "L Delay Time [msec]" (byte 14, mask 0x3FFF).
    block = {};
    EffectParamBlock::pack(44, columnOf(44, "L Delay Time [msec]"), block.data(), 6800);
    // Each byte takes three characters in the text, so position 36 is the start of byte 12.
    EXPECT_EQ(hexOf(block).substr(36), "00 00 1a 90");
    EffectParamBlock::pack(44, columnOf(44, "R Delay Time [msec]"), block.data(), 6800);
    // The mask starts at bit 6 of the three-byte window: 6800 * 64 = 435200, or 0x06A400. Its last
    // byte adds nothing to the upper two bits of byte 14, so the 1a of the other delay stays.
    EXPECT_EQ(hexOf(block).substr(36), "06 a4 1a 90");
    EXPECT_EQ(EffectParamBlock::unpack(44, columnOf(44, "R Delay Time [msec]"), block.data()), 6800);
    EXPECT_EQ(EffectParamBlock::unpack(44, columnOf(44, "L Delay Time [msec]"), block.data()), 6800);

    block = {};
    EffectParamBlock::pack(48, columnOf(48, "R Delay Time [msec]"), block.data(), 4000);
    // 4000 is shifted by 5 here: 4000 * 32 = 128000, or 0x01F400, which reaches across three
    // bytes.
    EXPECT_EQ(hexOf(block).substr(0, 8), "01 f4 00");

    // Type 040 keeps its four switches in bits 3 to 0 of byte 0.
    block = {};
    for (const char* name : {"Speed Switch: Sw", "Mode Switch: Sw", "Speed Switch", "Mode Switch"})
        EffectParamBlock::pack(40, columnOf(40, name), block.data(), 1);
    // Each call sets one bit and keeps those set before it, so the byte ends as 0x0F when the four
    // switches own four different bits.
    EXPECT_EQ(block[0], 0x0F);

    // Bits 1 and 0 of byte 0 and bits 7 and 6 of byte 1: "Band1: Q" of types 058 to 062.
    for (int type = 58; type <= 62; ++type)
    {
        block = {};
        EffectParamBlock::pack(type, columnOf(type, "Band1: Q"), block.data(), 15);
        // 15 shifted left by 6 is 960, or 0x03C0, so the four value bits are split evenly between
        // the two bytes.
        EXPECT_EQ(block[0], 0x03) << type;
        EXPECT_EQ(block[1], 0xC0) << type;
    }
}

// These types share one layout for their tempo fields in the last three bytes. With each field at
// its maximum, a field that is too narrow or overlaps another would change the result.
TEST(EffectParamBlock, TempoFieldsAtTheirMaxima)
{
    for (int type : {30, 32, 34, 35, 36, 39})
    {
        Block block{};
        EffectParamBlock::pack(type, columnOf(type, "BPM/MIDI Sync"), block.data(), 1);
        EffectParamBlock::pack(type, columnOf(type, "BPM"), block.data(), 240);
        EffectParamBlock::pack(type, columnOf(type, "Base Note: Times"), block.data(), 15);
        EffectParamBlock::pack(type, columnOf(type, "Base Note"), block.data(), 7);
        // Position 39 is the start of byte 13. That byte holds the sync switch, byte 14 holds 240
        // as 0xF0, and the four bits of 15 with the three bits of 7 fill the low seven bits of
        // byte 15.
        EXPECT_EQ(hexOf(block).substr(39), "01 f0 7f") << type;
    }
}

TEST(EffectParamBlock, ValuesAreClampedAndMissingColumnsIgnored)
{
    Block block{};
    const uint64_t bpm = columnOf(101, "BPM");
    // Pack limits to 39..240 before it stores. Storing the low bits of 1000 instead would put an
    // unrelated number in the field.
    EffectParamBlock::pack(101, bpm, block.data(), 1000);
    EXPECT_EQ(EffectParamBlock::unpack(101, bpm, block.data()), 240);
    EffectParamBlock::pack(101, bpm, block.data(), -1000);
    EXPECT_EQ(EffectParamBlock::unpack(101, bpm, block.data()), 39);

    // A column at or above the count has no field: nothing is read or written.
    Block full;
    // Starting from all ones and packing 0 makes a stray write visible as cleared bits. It also
    // shows that the 0 read for a missing column does not come from the block.
    full.fill(0xFF);
    EffectParamBlock::pack(1, 4, full.data(), 0);
    EffectParamBlock::pack(103, 0, full.data(), 0);
    for (uint8_t b : full) EXPECT_EQ(b, 0xFF);
    EXPECT_EQ(EffectParamBlock::unpack(1, 4, full.data()), 0);
    EXPECT_EQ(EffectParamBlock::unpack(103, 0, full.data()), 0);
    // With a null block unpack still returns a value, here 1 and not the 0 of a missing column.
    EXPECT_EQ(EffectParamBlock::unpack(2, 1, nullptr), 1);
    EffectParamBlock::pack(2, 1, nullptr, 5); // ignored
}

} // namespace
} // namespace zorv::vortan::effect::test
