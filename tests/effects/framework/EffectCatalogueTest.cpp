/*
 * Checks the effect catalogue in two ways: by walking the raw table of each type and testing rules
 * on its rows, and by calling the lookup functions with known arguments. A row ties together a
 * column, a DSP index, a value range and a run of bits in a 16-byte block. ownedPositions turns a
 * row's byte offset and mask into block-wide bit numbers; the invariant test uses them to find
 * overlaps, and the last test turns them back into byte and bit for the reverse lookup.
 */
#include "CatalogueTestSupport.h"

#include "effects/framework/EffectParamBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace zorv::vortan::effect::test
{
namespace
{

// Descriptor counts of the 103 types, in type order.
constexpr int kExpectedCounts[kEffectTypeCount] = {
    1,  4,  12, 16, 13, 10, 24, 20, 12, 20, 22, 17, 13, 19, 18, 17, 21, 22, 22, 10, 18, 21, 13, 20, 21, 13,
    20, 20, 19, 21, 20, 10, 17, 12, 17, 23, 22, 11, 15, 17, 17, 9,  10, 17, 16, 17, 20, 15, 16, 23, 22, 17,
    10, 10, 10, 10, 12, 12, 18, 24, 23, 23, 22, 17, 11, 20, 20, 17, 17, 16, 22, 19, 16, 15, 12, 14, 15, 15,
    14, 18, 24, 24, 22, 12, 10, 12, 8,  18, 19, 17, 9,  13, 24, 16, 25, 18, 24, 9,  17, 16, 23, 22, 11};

// Accepts 1, 4, 5 and, from 16 to 29, the first two of each group of four: 16, 17, 20, 21, 24, 25,
// 28 and 29.
bool isFrameworkIndex(int dsp)
{
    return dsp == 1 || dsp == 4 || dsp == 5 || (dsp >= 16 && dsp <= 29 && (dsp % 4 == 0 || dsp % 4 == 1));
}

/** The bits a descriptor owns, as positions of the block read as one 128-bit
    big-endian number (byte 15 holds positions 0 to 7). */
std::vector<int> ownedPositions(const EffectParamDescriptor& d)
{
    std::vector<int> positions;
    const int n = bits::windowLength(d.bitMask);
    // The mask's bit 0 lies in the last byte of the window. Offset 8 with mask 0x3e0 spans two
    // bytes, so lastByte is 9 and mask bits 5 to 9 become positions 53 to 57: the top three bits
    // of byte 9 and the low two of byte 8.
    const int lastByte = d.byteOffset + n - 1;
    for (int bit = 0; bit < 24; ++bit)
        if ((d.bitMask >> bit) & 1u) positions.push_back((15 - lastByte) * 8 + bit);
    return positions;
}

TEST(EffectCatalogue, EveryTableKeepsTheInvariants)
{
    for (int type = 0; type < kEffectTypeCount; ++type)
    {
        SCOPED_TRACE("type " + std::to_string(type));
        const EffectTypeEntry* entry = EffectCatalogue::getEntry(type);
        // The assertions end the whole test at the first missing or miscounted table, because the
        // loops below read through entry and the column check needs at least one row.
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->count, kExpectedCounts[type]);
        ASSERT_GE(entry->count, 1);
        ASSERT_LE(entry->count, 25);

        // The position in the catalogue is the type number.
        const std::string name = entry->name;
        // Three digits with leading zeros, then a colon and a space: type 7 gives "007: ". The
        // final 0 ends the string for rfind, which must find it at position 0.
        char prefix[6] = {
            char('0' + type / 100), char('0' + type / 10 % 10), char('0' + type % 10), ':', ' ', 0};
        EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
        EXPECT_GT(name.size(), 5u);

        std::set<int> columns, dspIndices;
        std::vector<int> ownIndices;
        std::set<int> usedPositions;
        int unmapped = 0;
        for (int i = 0; i < entry->count; ++i)
        {
            const EffectParamDescriptor& d = entry->params[i];
            SCOPED_TRACE(std::string("parameter \"") + d.name + "\"");
            EXPECT_TRUE(columns.insert(d.column).second) << "column twice";
            // kNoDspIndex goes into the set as well, so two rows without a DSP index would count
            // as a duplicate.
            EXPECT_TRUE(dspIndices.insert(d.dspIndex).second) << "DSP index twice";
            if (d.dspIndex == kNoDspIndex)
                ++unmapped;
            else
            {
                // Own indices start at 32 and have no gaps, so even a table made up of own indices
                // ends at count + 31.
                EXPECT_LT(d.dspIndex, entry->count + 32);
                if (d.dspIndex >= 32)
                    ownIndices.push_back(d.dspIndex);
                else
                    EXPECT_TRUE(isFrameworkIndex(d.dspIndex)) << int(d.dspIndex);
            }

            EXPECT_LT(d.minimum, d.maximum);
            EXPECT_LE(d.minimum, d.defaultValue);
            EXPECT_LE(d.defaultValue, d.maximum);
            EXPECT_GE(d.displayKind, 0);
            EXPECT_LE(d.displayKind, 141);

            // One contiguous run of mask bits starting in bits 0 to 7, holding the
            // value field, in a window of the same length, inside the block.
            ASSERT_NE(d.bitMask, 0u);
            const int s = bits::lowestSetBit(d.bitMask);
            const uint32_t run = d.bitMask >> s;
            // A run of ones plus one carries into a clear bit, so the AND is zero: mask 0x3e0
            // gives run 0x1f, and 0x1f & 0x20 is 0. With a hole, 0x5 & 0x6 leaves 4.
            EXPECT_EQ(run & (run + 1), 0u) << "mask has a hole";
            EXPECT_LE(s, 7);
            const uint32_t field = ((1u << fieldWidth(d)) - 1u) << s;
            EXPECT_EQ(field & d.bitMask, field) << "value field outside the mask";
            // The mask may be wider than the value field, but both must need the same number of
            // bytes, or offset and window would disagree about where the value's low bit lies.
            EXPECT_EQ(bits::windowLength(field), bits::windowLength(d.bitMask));
            EXPECT_LE(d.byteOffset + bits::windowLength(d.bitMask), 16);
            EXPECT_LE(fieldWidth(d), 14);
            if (d.bitMask > 0xFFFF)
            {
                EXPECT_STREQ(d.name, "R Delay Time [msec]");
            }

            // The set spans all rows of the type, so a bit claimed by two parameters fails on its
            // second insertion.
            for (int position : ownedPositions(d))
                EXPECT_TRUE(usedPositions.insert(position).second) << "bit " << position << " owned twice";
        }
        EXPECT_EQ(columns.size(), static_cast<size_t>(entry->count));
        // Together with the uniqueness and size checks, this makes the columns run from 0 to count
        // - 1, which lets a column serve as a list position.
        EXPECT_EQ(*columns.rbegin(), entry->count - 1);
        EXPECT_LE(unmapped, 1);
        // Index 0 must stay unused because dspIndexOfColumn returns 0 for a column it cannot find.
        EXPECT_EQ(dspIndices.count(0), 0u);
        // Rows need not be stored in index order, so the indices are sorted before they are
        // compared with 32, 33 and so on.
        std::sort(ownIndices.begin(), ownIndices.end());
        for (size_t i = 0; i < ownIndices.size(); ++i)
            EXPECT_EQ(ownIndices[i], int(32 + i)) << "gap in own indices";
    }
}

TEST(EffectCatalogue, ThreeByteFieldsAreTheRightDelayTimesOnly)
{
    std::set<int> types;
    for (int type = 0; type < kEffectTypeCount; ++type)
    {
        const EffectTypeEntry* entry = EffectCatalogue::getEntry(type);
        for (int i = 0; i < entry->count; ++i)
            if (entry->params[i].bitMask > 0xFFFF) types.insert(type);
    }
    EXPECT_EQ(types, (std::set<int>{28, 44, 46, 48, 99}));
}

TEST(EffectCatalogue, TypeNamesAndCounts)
{
    EXPECT_EQ(EffectCatalogue::getTypeName(0), "000: No Effect");
    EXPECT_EQ(EffectCatalogue::getTypeName(2), "002: Stereo Compressor");
    EXPECT_EQ(EffectCatalogue::getTypeName(66), "066: Comp - Param4EQ");
    EXPECT_EQ(EffectCatalogue::getTypeName(90), "090: PianoBody/Damper Simulation");
    EXPECT_EQ(EffectCatalogue::getTypeName(102), "102: Hold Delay");
    EXPECT_EQ(EffectCatalogue::getTypeName(103), "103 : N/A");
    EXPECT_EQ(EffectCatalogue::getTypeName(1000), "1000 : N/A");

    EXPECT_EQ(EffectCatalogue::getParamCount(0), 1u);
    EXPECT_EQ(EffectCatalogue::getParamCount(94), 25u);
    EXPECT_EQ(EffectCatalogue::getParamCount(103), 0u);
    EXPECT_EQ(EffectCatalogue::getEntry(103), nullptr);
}

TEST(EffectCatalogue, RowThatDrivesNothing)
{
    // Both flags start at the opposite of the expected result, which shows that the call writes
    // them.
    bool found = false, hasDsp = true;
    EXPECT_EQ(EffectCatalogue::dspIndexOfColumn(0, 0, found, hasDsp), kNoDspIndex);
    EXPECT_TRUE(found);
    EXPECT_FALSE(hasDsp);
    // The row without a DSP index keeps its place in the list as 255, so list positions still
    // match columns.
    const DspIndexList list = EffectCatalogue::dspIndicesByColumn(0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], 255u);
    EXPECT_EQ(EffectCatalogue::findColumnByBit(0, 0, 7), 0);
    EXPECT_EQ(EffectCatalogue::findColumnByBit(0, 0, 6), -1);

    // An argument of 255 finds the row; the full 64-bit index is compared.
    const EffectParamDescriptor* reserved = EffectCatalogue::findByDspIndex(100, 255);
    ASSERT_NE(reserved, nullptr);
    EXPECT_STREQ(reserved->name, "(Reserved)");
    // 511 and 288 have the low bytes 255 and 32, which do belong to rows; narrowing the argument
    // to a byte would wrongly find them.
    EXPECT_EQ(EffectCatalogue::findByDspIndex(100, 255 + 256), nullptr);
    EXPECT_EQ(EffectCatalogue::findByDspIndex(30, 32 + 256), nullptr);
    EXPECT_NE(EffectCatalogue::findByDspIndex(30, 32), nullptr);
}

TEST(EffectCatalogue, MissingDescriptorsGiveEmptyResults)
{
    bool found = true, hasDsp = true;
    // Type 1 has four parameters, in columns 0 to 3, so column 4 is the first one missing.
    EXPECT_EQ(EffectCatalogue::dspIndexOfColumn(1, 4, found, hasDsp), 0);
    EXPECT_FALSE(found);
    EXPECT_FALSE(hasDsp);
    found = hasDsp = true;
    EXPECT_EQ(EffectCatalogue::dspIndexOfColumn(103, 0, found, hasDsp), 0);
    EXPECT_FALSE(found);
    EXPECT_FALSE(hasDsp);

    for (int value : {-5, 0, 7, 100}) EXPECT_EQ(EffectCatalogue::getValueText(2, 0, value), "N/A");
    EXPECT_EQ(EffectCatalogue::getValueText(103, 1, 0), "N/A");
    // Index 60 is missing in two ways: type 2 exists but its 12 rows keep its own indices below
    // 44, while type 103 has no table at all.
    for (uint64_t type : {uint64_t{2}, uint64_t{103}})
    {
        EXPECT_EQ(EffectCatalogue::getDefault(type, 60), 0);
        EXPECT_EQ(EffectCatalogue::getMin(type, 60), 0);
        EXPECT_EQ(EffectCatalogue::getMax(type, 60), 0);
        EXPECT_EQ(EffectCatalogue::getSteps(type, 60), 0);
    }
    EXPECT_TRUE(EffectCatalogue::dspIndicesByColumn(103).empty());
    EXPECT_EQ(EffectCatalogue::findColumnByBit(103, 0, 0), -1);
}

TEST(EffectCatalogue, RangesAndValueTextsByDspIndex)
{
    // Steps count both ends of the range: maximum - minimum + 1.
    EXPECT_EQ(EffectCatalogue::getSteps(1, 32), 3); // "Amplifier Type", 0 to 2
    EXPECT_EQ(EffectCatalogue::getMin(3, 34), -40);
    EXPECT_EQ(EffectCatalogue::getMax(3, 34), 0);
    EXPECT_EQ(EffectCatalogue::getDefault(3, 34), -25);
    EXPECT_EQ(EffectCatalogue::getSteps(102, 32), 2701); // "Loop Time [msec]"
    EXPECT_EQ(EffectCatalogue::getValueText(1, 32, 1), "EL84");
    EXPECT_EQ(EffectCatalogue::getValueText(3, 33, 131), "Inf : 1");
    // The value is passed on the parameter's own scale, negative numbers included, not as an
    // offset from the minimum.
    EXPECT_EQ(EffectCatalogue::getValueText(3, 42, -39), "-Inf");
    EXPECT_EQ(EffectCatalogue::getValueText(0, 255, 1), "1");
}

TEST(EffectCatalogue, DspIndicesFollowColumnOrder)
{
    for (int type = 0; type < kEffectTypeCount; ++type)
    {
        const DspIndexList list = EffectCatalogue::dspIndicesByColumn(type);
        ASSERT_EQ(list.size(), EffectCatalogue::getParamCount(type));
        for (size_t column = 0; column < list.size(); ++column)
        {
            bool found = false, hasDsp = false;
            // The list and the single-column lookup must agree for each column, including the row
            // whose index is 255.
            EXPECT_EQ(list[column], EffectCatalogue::dspIndexOfColumn(type, column, found, hasDsp));
            EXPECT_TRUE(found);
            EXPECT_EQ(hasDsp, list[column] != 255u);
        }
    }
    // Type 003 stores "Envelope Select" (column 0) third and "Trigger Monitor" (column 9) first.
    const DspIndexList list = EffectCatalogue::dspIndicesByColumn(3);
    EXPECT_EQ(list[0], 32u);
    EXPECT_EQ(list[9], 38u);
}

TEST(EffectCatalogue, ColumnByBitExamples)
{
    EXPECT_EQ(EffectCatalogue::findColumnByBit(29, 8, 2), 17); // "Wet/Dry: Src", byte 8, mask 0x7c
    EXPECT_EQ(EffectCatalogue::findColumnByBit(29, 8, 1), 2);  // "D-mod Src", byte 8, mask 0x3e0
    // Mask 0x3e0 at byte 8 covers two bytes: 0x03 falls on byte 8 and 0xe0 on byte 9, so bit 7
    // here and bit 1 above belong to the same column.
    EXPECT_EQ(EffectCatalogue::findColumnByBit(29, 9, 7), 2);
    EXPECT_EQ(EffectCatalogue::findColumnByBit(29, 9, 4), 16); // "Wet/Dry", byte 9, mask 0x1fc0
    EXPECT_EQ(EffectCatalogue::findColumnByBit(29, 16, 0), -1);
    EXPECT_EQ(EffectCatalogue::findColumnByBit(29, 15, 8), -1); // not a bit of a byte
    EXPECT_EQ(EffectCatalogue::findColumnByBit(65, 0, 0), 7);   // "Low Cutoff: Gain [dB]"
    EXPECT_EQ(EffectCatalogue::findColumnByBit(65, 0, 1), 15);  // "Wet/Dry"
    // A bit that no field covers: bits 7 to 4 of byte 0 of type 040.
    EXPECT_EQ(EffectCatalogue::findColumnByBit(40, 0, 5), -1);
}

TEST(EffectCatalogue, EveryOwnedBitLeadsBackToItsColumn)
{
    for (int type = 0; type < kEffectTypeCount; ++type)
    {
        const EffectTypeEntry* entry = EffectCatalogue::getEntry(type);
        for (int i = 0; i < entry->count; ++i)
        {
            const EffectParamDescriptor& d = entry->params[i];
            for (int position : ownedPositions(d))
            {
                // Reverses the numbering of ownedPositions: position 57 gives byte 15 - 7 = 8 and
                // bit 1.
                const int byte = 15 - position / 8;
                const int bit = position % 8;
                EXPECT_EQ(EffectCatalogue::findColumnByBit(type, byte, bit), d.column)
                    << "type " << type << " \"" << d.name << "\" byte " << byte << " bit " << bit;
            }
        }
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
