/*
 * Checks the built-in sound data by looking records up by bank and number and comparing presence,
 * names, value ranges and attributes. Raw lookups go to the shared built-in banks, while the
 * fixture first reads the factory image into a bank set and lets a bank source combine both, as
 * playback does. Several tests compare record pointers rather than contents, to prove that a
 * fallback leads to the very same record. Out-of-range arguments are tried beside the valid limits
 * throughout.
 */
#include "engine/params/BuiltinBanks.h"
#include "engine/params/BankNames.h"
#include "engine/params/DrumKitRecord.h"
#include "engine/params/ParameterRegistry.h"
#include "engine/params/PcgImage.h"
#include "engine/params/ProgramRecord.h"
#include "engine/params/Selection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zorv::vortan
{
namespace
{

const BuiltinBanks& builtins()
{
    // One instance serves all tests, so record pointers from separate calls can be compared with
    // each other.
    return BuiltinBanks::instance();
}

std::string name16(const uint8_t* record)
{
    // The name is the first 16 bytes of a record, padded with blanks and without a terminator,
    // hence the explicit length. A null record gives an empty string, so a missing record fails a
    // comparison instead of crashing.
    return record != nullptr ? std::string(reinterpret_cast<const char*>(record), 16) : std::string();
}

/** The factory set as the engine root holds it. */
struct FactorySet : ::testing::Test
{
    std::unique_ptr<BankSet> set = std::make_unique<BankSet>();
    void SetUp() override
    {
        // The call returns the image and writes its length into size. A failed read ends the test
        // here, before its body can look at a half-filled set.
        size_t size = 0;
        const uint8_t* image = builtins().image(0, size);
        ASSERT_TRUE(readPcgImage(*set, image, size));
    }
};

TEST(BuiltinBankCounts, EveryBankHoldsItsRecords)
{
    const BuiltinBanks& b = builtins();
    ASSERT_TRUE(b.isValid());
    for (int bank = 0; bank < kProgramBankCount; ++bank)
    {
        SCOPED_TRACE(bank);
        // The banks between these two groups are not part of an image, so their offset must be
        // negative and their programs come from findProgramRecord instead. Either source satisfies
        // the check below.
        const bool inImages = bank < 5 || bank >= kFirstExpansionProgramBank;
        EXPECT_EQ(b.programBankOffset(bank) >= 0, inImages);
        for (int n : {0, 127})
        {
            EXPECT_TRUE(b.findProgramRecord(bank, n) != nullptr || b.imageProgram(bank, n) != nullptr);
            EXPECT_NE(b.programNameEntry(bank, n), nullptr);
        }
        EXPECT_EQ(b.imageProgram(bank, 128), nullptr);
    }
    for (int bank = 0; bank < kCombinationBankCount; ++bank)
    {
        SCOPED_TRACE(bank);
        // Combination bank 4 has no image, so its offset is negative and its lookup gives null.
        EXPECT_EQ(b.combinationBankOffset(bank) >= 0, bank != 4);
        if (bank != 4)
        {
            EXPECT_NE(b.imageCombination(bank, 127), nullptr);
        }
    }
    EXPECT_EQ(b.imageCombination(4, 0), nullptr);
    // Kits and patterns of the expansion sets, by the numbers that reach them.
    for (int kit = 16; kit <= 78; ++kit) EXPECT_NE(b.findDrumKit(kit), nullptr) << kit;
    // Kits and patterns are numbered through across the sets: 63 kits from 16 to 78 and 102
    // patterns from 205 to 306. Kit 79 is the first number past the end.
    for (int p = 205; p <= 306; ++p) EXPECT_NE(b.findArpeggioPattern(p), nullptr) << p;
    EXPECT_EQ(b.findDrumKit(79), nullptr);
    EXPECT_EQ(b.imageDrumKit(8, 0), nullptr); // OPB-H has no kits
    EXPECT_EQ(b.drumKitSource(8), -1);
    EXPECT_EQ(b.imagePattern(8, 5) != nullptr, true);
    EXPECT_EQ(b.imagePattern(8, 6), nullptr); // six patterns only
    // The counts of the single programs must add up to the stored total, so no variation record is
    // left without a program.
    int variations = 0;
    for (int p = 0; p < 128; ++p) variations += b.gmVariationCount(p);
    EXPECT_EQ(variations, kGmVariationRecordCount);
}

TEST(BuiltinBankNames, FactoryEntriesCarryTheBankSelectOfTheirBank)
{
    struct Row
    {
        // Mode 1 stands for programs and 0 for combinations; msb and lsb are the bank select
        // values expected for that bank.
        int mode, bank, msb, lsb;
    };
    // The rows take the ends of each run. Program banks 5 to 14 use msb 121 with lsb = bank - 5,
    // so 14 gives 9; banks 16 to 24 use lsb = bank - 8, so 24 gives 16. Combination banks from 5
    // on use bank + 3, so 13 gives 16.
    const Row rows[] = {{1, 0, 0, 0},    {1, 4, 0, 4},    {1, 5, 121, 0}, {1, 6, 121, 1},
                        {1, 14, 121, 9}, {1, 15, 120, 0}, {1, 16, 0, 8},  {1, 24, 0, 16},
                        {0, 0, 0, 0},    {0, 4, 0, 4},    {0, 5, 0, 8},   {0, 13, 0, 16}};
    for (const Row& r : rows)
        for (int n : {0, 77, 127})
        {
            const auto e = getFactoryPresetName(builtins(), r.mode, r.bank, n);
            ASSERT_TRUE(e.has_value()) << r.bank;
            EXPECT_EQ(e->bankSelectMsb(), r.msb) << r.mode << " " << r.bank;
            EXPECT_EQ(e->bankSelectLsb(), r.lsb) << r.mode << " " << r.bank;
            EXPECT_EQ(e->number(), n);
            EXPECT_LT(e->category(), 16);
        }
    EXPECT_FALSE(getFactoryPresetName(builtins(), 1, 25, 0).has_value());
    EXPECT_FALSE(getFactoryPresetName(builtins(), 0, 14, 0).has_value());
    // An unknown mode does not fail: it answers with the first program of bank 0 and disregards
    // the bank and number given.
    const auto fallback = getFactoryPresetName(builtins(), 7, 9, 9);
    ASSERT_TRUE(fallback.has_value());
    EXPECT_EQ(fallback->bytes, builtins().programNameEntry(0, 0)->bytes);
}

TEST(BuiltinBankNames, MissingVariationsRepeatTheCapitalNameBehindAnAsterisk)
{
    // Program 8 has no variations, program 0 has two.
    std::string expected = "*";
    // The asterisk takes one of the 16 places, so the capital name loses its last character.
    expected += name16(builtins().getBuiltinProgram(5, 8)).substr(0, 15);
    EXPECT_EQ(std::string(builtins().programNameEntry(6, 8)->name()), expected);
    EXPECT_EQ(name16(builtins().getBuiltinProgram(7, 0)),
              std::string(builtins().programNameEntry(7, 0)->name()));
    // Bank 5 holds the capital programs and the banks after it their variations, so bank 8 asks
    // program 0 for a third variation that it lacks.
    EXPECT_EQ(builtins().programNameEntry(8, 0)->name()[0], '*');
}

TEST_F(FactorySet, NameOperationsAnswerEveryRange)
{
    const BuiltinBanks& b = builtins();
    // Program names keep their padding to 16 characters and bank names theirs to five, while kit
    // names come back trimmed. A bad program or bank number gives an empty string, a bad kit or
    // sample number gives N/A.
    EXPECT_EQ(getProgramName(*set, b, 5, 0), "Acoustic Piano  ");
    EXPECT_EQ(getProgramName(*set, b, 25, 0), "");
    EXPECT_EQ(getProgramName(*set, b, 0, 128), "");
    EXPECT_EQ(getProgramName(*set, b, 0, 0).size(), 16u);
    EXPECT_EQ(getCombinationName(*set, b, 14, 0), "");
    EXPECT_EQ(getCombinationName(*set, b, 5, 0).size(), 16u);
    EXPECT_EQ(getProgramBankName(0), "INT-A");
    EXPECT_EQ(getProgramBankName(5), "G    ");
    EXPECT_EQ(getProgramBankName(15), "g(d) ");
    EXPECT_EQ(getProgramBankName(24), "OPB-I");
    EXPECT_EQ(getProgramBankName(25), "");
    EXPECT_EQ(getCombinationBankName(5), "OPB-A");
    EXPECT_EQ(getCombinationBankName(14), "");
    EXPECT_EQ(getDrumKitName(b, 0), "Standard Kit");
    EXPECT_EQ(getDrumKitName(b, 70), "STANDARD");
    EXPECT_EQ(getDrumKitName(b, 78), "SFX");
    EXPECT_EQ(getDrumKitName(b, 79), "N/A");
    EXPECT_EQ(getDrumKitName(b, -1), "N/A");
    for (int i : {0, 100, 1323}) EXPECT_EQ(getDrumSampleName(b, 1, i), "N/A");
    // The last valid index and the one after it are tried together: four multisamples in bank 9,
    // and 240 drum samples in bank 10.
    EXPECT_NE(getMultisampleName(b, 9, 3), "N/A");
    EXPECT_EQ(getMultisampleName(b, 9, 4), "N/A");
    EXPECT_EQ(getMultisampleName(b, 0, 0), "A.Piano");
    EXPECT_EQ(getMultisampleName(b, 1, 0), "N/A");
    EXPECT_EQ(getMultisampleName(b, 11, 0), "N/A");
    EXPECT_NE(getDrumSampleName(b, 10, 239), "N/A");
    EXPECT_EQ(getDrumSampleName(b, 10, 240), "N/A");
    // Kit names agree with the kits that the numbers load.
    const ActiveSetBankSource source(*set, b);
    // The name function and the loader resolve kit numbers separately, so each number is compared;
    // a shift in one of them would show a name that differs from the kit played.
    for (int kit = 0; kit < kDrumKitNumberCount; ++kit)
        EXPECT_EQ(getDrumKitName(b, kit), trimPresetName(name16(source.findDrumKit(kit)))) << kit;
}

TEST(TimbreProgramNames, FollowTheMode)
{
    auto edit = std::make_unique<EditArea>();
    std::memset(edit.get(), 0, sizeof(EditArea));
    // Exactly 16 characters are copied, without the literal's terminator, as in a stored record.
    std::memcpy(edit->timbres[2], "Tine Piano      ", 16);
    std::memcpy(edit->program, "Warm Pad        ", 16);
    EXPECT_EQ(getTimbreProgramName(*edit, 2, 0), "Tine Piano");
    EXPECT_EQ(getTimbreProgramName(*edit, 0, 1), "Warm Pad");
    // In mode 1 there is a single program, shown at timbre 0; the other timbres show dashes. N/A
    // is kept for an unknown mode or a timbre past the last, 7.
    EXPECT_EQ(getTimbreProgramName(*edit, 3, 1), "---");
    EXPECT_EQ(getTimbreProgramName(*edit, 0, 2), "N/A");
    EXPECT_EQ(getTimbreProgramName(*edit, 8, 0), "N/A");
}

TEST(DefaultCombination, IsNamedByBankAndNumber)
{
    std::array<uint8_t, kCombinationRecordSize> record{};
    ASSERT_TRUE(initCombination(record.data(), 2, 5));
    // The bank number becomes a letter (2 gives C, 4 gives E) and the number is padded to three
    // digits, which fills the 16 places exactly.
    EXPECT_EQ(name16(record.data()), "InitialCombIC005");
    EXPECT_EQ(record[251], 0x06);
    EXPECT_EQ(record[279], 0x00);
    ASSERT_TRUE(initCombination(record.data(), 4, 127));
    EXPECT_EQ(name16(record.data()), "InitialCombIE127");
    // The filler shows whether a refused call writes: after bank 5 and number 128 the first byte
    // must still be 0xEE.
    record.fill(0xEE);
    EXPECT_FALSE(initCombination(record.data(), 5, 0));
    EXPECT_FALSE(initCombination(record.data(), 0, 128));
    EXPECT_FALSE(initCombination(nullptr, 0, 0));
    EXPECT_EQ(record[0], 0xEE);
}

TEST(GeneralMidiLookup, VariationsFallBackAndDrumsGroupByEight)
{
    const BuiltinBanks& b = builtins();
    // Program 8 has no variation, so bank 6 must return the capital record itself, not a copy.
    EXPECT_EQ(b.getBuiltinProgram(6, 8), b.getBuiltinProgram(5, 8));
    ASSERT_GE(b.gmVariationCount(0), 2);
    EXPECT_NE(b.getBuiltinProgram(7, 0), b.getBuiltinProgram(5, 0));
    // Variations of one program lie next to each other, so the second is one record size after the
    // first.
    EXPECT_EQ(b.getBuiltinProgram(7, 0), b.getBuiltinProgram(6, 0) + kProgramRecordSize);
    EXPECT_EQ(name16(b.getBuiltinProgram(15, 24)), name16(b.getBuiltinProgram(15, 24)));
    // Numbers share a drum program in groups of eight, except that 24 has one to itself. This
    // moves the later groups up by one: 23 / 8 gives 2, but 25 to 31 give 4 and 56 to 63 give 8.
    // From 64 on, the first is used again.
    const struct
    {
        int number, drumProgram;
    } drums[] = {{0, 0},  {7, 0},  {8, 1},  {23, 2}, {24, 3}, {25, 4},
                 {31, 4}, {32, 5}, {56, 8}, {63, 8}, {64, 0}, {127, 0}};
    for (const auto& d : drums)
        EXPECT_EQ(b.getBuiltinProgram(15, d.number),
                  b.getBuiltinProgram(15, 0) + d.drumProgram * kProgramRecordSize)
            << d.number;
    EXPECT_EQ(b.getBuiltinProgram(4, 0), nullptr);
    EXPECT_EQ(b.getBuiltinProgram(16, 0), nullptr);
    EXPECT_EQ(b.getBuiltinProgram(5, 128), nullptr);
}

/** Every program of a bank as the engine finds it. */
std::vector<const uint8_t*> everyProgram(const BankSet& set)
{
    // The source is gone when this returns, so the pointers must lead to records that outlive it;
    // the set has to stay alive while they are used. The order is bank by bank: bank 5, number 8
    // is entry 648.
    const ActiveSetBankSource source(set, builtins());
    std::vector<const uint8_t*> all;
    for (int bank = 0; bank < kProgramBankCount; ++bank)
        for (int n = 0; n < 128; ++n) all.push_back(source.findProgramRecord(bank, n));
    return all;
}

TEST_F(FactorySet, EveryBuiltInProgramHoldsOnlyValuesInRange)
{
    // Clamping a built-in program changes nothing: every field was written through the writers.
    for (const uint8_t* record : everyProgram(*set))
    {
        ASSERT_NE(record, nullptr);
        // The clamp works on a whole edit block, which has room for more than the record. The rest
        // is zeroed, and only the record's part is compared.
        std::array<uint8_t, kProgramEditBlockSize> block{};
        std::memcpy(block.data(), record, kProgramRecordSize);
        std::array<uint8_t, kProgramEditBlockSize> clamped = block;
        clampProgramEditBlock(clamped.data());
        EXPECT_EQ(std::memcmp(block.data(), clamped.data(), kProgramRecordSize), 0) << name16(record);
    }
}

TEST_F(FactorySet, ProgramsPlayMultisamplesOfTheirCategory)
{
    // The category says what the program is: keyboards play pianos, basses play basses or
    // synth waves, drum programs are in drum mode.
    const ActiveSetBankSource source(*set, builtins());
    // Counts the programs that reach the sample ranges, so the test cannot pass merely because
    // nearly all of the 640 were skipped.
    int checked = 0;
    // (The General MIDI bank files its programs by the General MIDI groups instead.)
    for (int bank : {0, 1, 2, 3, 4})
        for (int n = 0; n < 128; ++n)
        {
            const uint8_t* r = source.findProgramRecord(bank, n);
            const int category = readField(r, programFieldOf(103).typed.field);
            const int mode = readField(r, programFieldOf(95).typed.field);
            const int sampleBank = r[232];
            // The sample number has 12 bits: the low four of byte 230 on top, then byte 231. Bytes
            // 0x01 and 0x36 give 310.
            const int sample = ((r[230] & 0x0F) << 8) | r[231];
            SCOPED_TRACE(name16(r));
            if (category == 15)
            {
                EXPECT_EQ(mode, kOscillatorModeDrums);
            }
            // The ranges below are numbers within sample bank 0, so other banks are left out.
            // Drum-mode programs leave here as well, which is why category 15 is checked above.
            if (mode == kOscillatorModeDrums || sampleBank != 0) continue;
            if (category == 0)
            {
                EXPECT_LT(sample, 25);
            }
            if (category == 1)
            {
                EXPECT_TRUE(sample >= 25 && sample < 50);
            }
            if (category == 8)
            {
                EXPECT_TRUE((sample >= 154 && sample < 180) || (sample >= 195 && sample < 310));
            }
            if (category == 3)
            {
                EXPECT_TRUE((sample >= 123 && sample < 133) || sample >= 195);
            }
            ++checked;
        }
    EXPECT_GT(checked, 500);
}

TEST(BuiltinAttributes, GivenRowsHoldAndValuesStayInRange)
{
    const BuiltinBanks& b = builtins();
    // A record has seven values: six from 0 to 2, then a type from 0 to 4.
    EXPECT_EQ(b.attributes(1, 0, 0), (AttributeRecord{1, 1, 2, 2, 0, 0, 4}));
    EXPECT_EQ(b.attributes(1, 0, 1), (AttributeRecord{2, 1, 2, 0, 0, 0, 1}));
    EXPECT_EQ(b.attributes(0, 0, 0), (AttributeRecord{1, 1, 2, 0, 0, 0, 4}));
    // Counts how many of a bank's 128 programs have each type, and expects their first six values
    // to be zero. The expected counts add up to 128, as in 103 + 22 + 3.
    auto typeCounts = [&](int bank)
    {
        std::array<int, 5> counts{};
        for (int n = 0; n < 128; ++n)
        {
            const AttributeRecord a = b.attributes(1, bank, n);
            for (int f = 0; f < 6; ++f) EXPECT_EQ(a[static_cast<size_t>(f)], 0) << bank << " " << n;
            ++counts[static_cast<size_t>(a[6])];
        }
        return counts;
    };
    EXPECT_EQ(typeCounts(15), (std::array<int, 5>{0, 119, 0, 0, 9}));
    EXPECT_EQ(typeCounts(18), (std::array<int, 5>{0, 103, 0, 22, 3}));
    for (int mode : {0, 1})
        for (int bank = 0; bank < 25; ++bank)
            for (int n = 0; n < 128; ++n)
            {
                // Both modes run through all 25 program banks, so mode 0 also asks for banks past
                // the last combination bank, 13; these must answer within range too.
                const AttributeRecord a = b.attributes(mode, bank, n);
                for (int f = 0; f < 6; ++f) EXPECT_LE(a[static_cast<size_t>(f)], 2);
                EXPECT_LE(a[6], 4);
            }
    // Banks without a row read all zero.
    for (int bank : {4, 6, 14}) EXPECT_EQ(b.attributes(1, bank, 3), AttributeRecord{});
    EXPECT_EQ(b.attributes(0, 4, 0), AttributeRecord{});
}

TEST_F(FactorySet, KitZeroIsTheFactoryKeyTable)
{
    std::array<uint8_t, kDrumKitRecordSize> expected{};
    // Only the name comes from the loaded kit; the keys are filled from the default table, so the
    // comparison does not set the kit against itself.
    std::memcpy(expected.data(), set->drumKits[0], kDrumKitNameSize);
    fillDrumKitKeysFromFactoryDefaults(expected.data());
    for (int key = 0; key < kDrumKitKeyCount; ++key)
        for (int field = 0; field < kDrumKitKeyFieldCount; ++field)
        {
            // Keys follow the name as equal runs of fields, so field 0 of key 1 lies one full run
            // after the name. Reading through the parameter reader compares values field by field
            // and names the key that differs.
            const size_t offset = kDrumKitNameSize + static_cast<size_t>(key * kDrumKitKeyFieldCount + field);
            EXPECT_EQ(readDrumKitParameter(set->drumKits[0], offset),
                      readDrumKitParameter(expected.data(), offset))
                << key << " " << field;
        }
}

} // namespace
} // namespace zorv::vortan
