/*
 * Selects programs and combinations from the built-in banks into a zeroed edit area, then checks
 * the copied bytes, the selection state and the calls made on the engine. SetUp fills a BankSet
 * from built-in image 0. A test then changes combinations in that set, or lays programs of its own
 * over it through Banks, and does so before it selects. The edit area, state and call log last for
 * the whole test, so a later selection works on what an earlier one left.
 */
#include "engine/params/Selection.h"
#include "engine/params/BankNames.h"
#include "engine/params/BuiltinBanks.h"
#include "engine/params/CombinationRecord.h"
#include "engine/params/PcgImage.h"
#include "engine/params/ProgramRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorv::vortan
{
namespace
{

namespace sl = selection_layout;

/** Records what selection asks of the engine. */
struct RecordingEngine final : ISelectionListener
{
    // Holds one text per logged callback in arrival order, so the order of steps can be compared.
    // Parameter reads and the channel query are not logged, and MIDI messages go to their own
    // list.
    std::vector<std::string> calls;
    std::vector<std::array<int, 3>> midi;
    // An index the test has not set reads as 0, because operator[] in the getters inserts a zero
    // for a missing key.
    std::map<uint64_t, int> programValues, combinationValues;
    // Channel 3 turns the control change status 0xB0 into the 0xB3 that the switch test expects.
    int globalChannel = 3;

    void clearWriteQueue() override { calls.push_back("clear"); }
    void writeProgramParameter(uint64_t index, int value) override
    {
        calls.push_back("write " + std::to_string(index) + "=" + std::to_string(value));
    }
    void resetVoicesAndControllers() override { calls.push_back("reset"); }
    void updateProgramArpeggiatorResolution() override { calls.push_back("resolution"); }
    void updateArpeggiatorResolution(int a) override { calls.push_back("resolution " + std::to_string(a)); }
    void applyEffectSettings() override { calls.push_back("effects"); }
    void invalidateProgramCache() override { calls.push_back("program cache"); }
    void invalidateCombinationCache() override { calls.push_back("combination cache"); }
    void requestTempoAndArpeggiatorUpdate() override { calls.push_back("flags"); }
    int getProgramParameter(uint64_t index) override { return programValues[index]; }
    int getCombinationParameter(uint64_t index) override { return combinationValues[index]; }
    int globalMidiChannel() override { return globalChannel; }
    void postMidiMessage(uint8_t s, uint8_t d1, uint8_t d2, int32_t) override { midi.push_back({s, d1, d2}); }
    void updateControllerLocks(uint8_t mode) override { calls.push_back("locks " + std::to_string(mode)); }
    void resetTimbrePlayStates() override { calls.push_back("play states"); }
};

/** The factory set behind an active-set source, with programs of the test's own in chosen slots. */
struct Banks final : IBankSource
{
    const BankSet& set;
    ActiveSetBankSource base;
    // Keyed by bank and number. Map nodes stay in place when others are added, so a record pointer
    // handed out earlier remains valid.
    std::map<std::pair<int, int>, std::array<uint8_t, kProgramRecordSize>> own;

    explicit Banks(const BankSet& s) : set(s), base(s, BuiltinBanks::instance()) {}
    // A test's own record hides the base record of the same slot. Kits and patterns have no such
    // overlay and come straight from the base.
    const uint8_t* findProgramRecord(int bank, int number) const override
    {
        const auto it = own.find({bank, number});
        return it != own.end() ? it->second.data() : base.findProgramRecord(bank, number);
    }
    const uint8_t* findDrumKit(int k) const override { return base.findDrumKit(k); }
    const uint8_t* findArpeggioPattern(int p) const override { return base.findArpeggioPattern(p); }
    const uint8_t* findFactoryUserPattern(int k) const override { return base.findFactoryUserPattern(k); }
};

struct SelectionFixture : ::testing::Test
{
    // Banks keeps a reference to this set, so the set is declared before it and destroyed after
    // it.
    std::unique_ptr<BankSet> set = std::make_unique<BankSet>();
    std::unique_ptr<EditArea> edit = std::make_unique<EditArea>();
    std::unique_ptr<Banks> banks;
    RecordingEngine engine;
    SelectionState state;

    void SetUp() override
    {
        size_t size = 0;
        const uint8_t* image = BuiltinBanks::instance().image(0, size);
        // A failed read is a fatal failure in SetUp, and GoogleTest then skips the test body
        // instead of running it on a half-filled set.
        ASSERT_TRUE(readPcgImage(*set, image, size));
        std::memset(edit.get(), 0, sizeof(EditArea));
        banks = std::make_unique<Banks>(*set);
    }
    SelectionSources sources() const { return {*banks, *set, BuiltinBanks::instance()}; }
    void selectProgram(int bank, int number)
    {
        // The qualified name is needed: inside the fixture a plain selectProgram finds this
        // member, which hides the free function.
        zorv::vortan::selectProgram(*edit, sources(), bank, number, state, engine);
    }
    bool selectCombination(int bank, int number)
    {
        return zorv::vortan::selectCombination(*edit, sources(), bank, number, state, engine);
    }

    /** A program of bank `bank` slot 0: a copy of INT-A 000 with the given kit or pattern number. */
    uint8_t* ownProgram(int bank, int number = 0)
    {
        // Copying again on every call wipes the edits of an earlier case that used the same slot.
        // The copy lives in the overlay, so the record in the set stays as loaded.
        auto& r = banks->own[{bank, number}];
        std::memcpy(r.data(), set->programs[0][0], kProgramRecordSize);
        return r.data();
    }
    // Switches the record to drum mode and stores a 12-bit kit number, high nibble first: kit 66
    // with topBits 0xC0 gives bytes 0xC0 and 0x42. Byte 232 gets a nonzero value so that the tests
    // can tell whether selection clears it or keeps it.
    static void setDrumKit(uint8_t* r, int kit, uint8_t topBits = 0)
    {
        r[sl::kOscillatorModeByte] =
            static_cast<uint8_t>((r[sl::kOscillatorModeByte] & ~3) | kOscillatorModeDrums);
        r[230] = static_cast<uint8_t>(topBits | ((kit >> 8) & 0x0F));
        r[231] = static_cast<uint8_t>(kit & 0xFF);
        r[232] = 0x05;
    }
    // Stores a 9-bit pattern number: the low byte, then bit 8 in bit 5 of the next byte, whose
    // other bits are kept. Pattern 306 (0x132) becomes 0x32 with bit 5 set.
    static void setPattern(uint8_t* r, size_t low, int p)
    {
        r[low] = static_cast<uint8_t>(p & 0xFF);
        r[low + 1] = static_cast<uint8_t>((r[low + 1] & ~0x20) | ((p >> 8) & 1) << 5);
    }
    static int kitNumber(const uint8_t* block) { return ((block[230] & 0x0F) << 8) | block[231]; }
    static int patternNumber(const uint8_t* r, size_t low) { return r[low] | ((r[low + 1] >> 5) & 1) << 8; }
    // A null kit counts as unequal, so a kit the source does not find fails the expectation
    // instead of reaching memcmp.
    static bool kitEquals(const uint8_t* block, const uint8_t* kit)
    {
        return kit != nullptr && std::memcmp(block + kBlockDrumKitOffset, kit, kDrumKitRecordSize) == 0;
    }
};

TEST_F(SelectionFixture, ProgramBanksLoadTheirRecords)
{
    selectProgram(5, 0);
    EXPECT_EQ(std::memcmp(edit->program, BuiltinBanks::instance().getBuiltinProgram(5, 0),
                          kProgramEditBlockSize > 0 ? 16 : 0),
              0);
    EXPECT_EQ(state.programBank, 5);
    // Bank 30 is expected to load the first program of bank 0.
    selectProgram(30, 0);
    EXPECT_EQ(std::memcmp(edit->program, set->programs[0][0], 16), 0);
    selectProgram(2, 77);
    EXPECT_EQ(std::memcmp(edit->program, set->programs[2][77], 200), 0);
    selectProgram(20, 9);
    EXPECT_EQ(std::memcmp(edit->program, BuiltinBanks::instance().imageProgram(20, 9), 200), 0);
}

TEST_F(SelectionFixture, ProgramSelectionRunsItsStepsInOrder)
{
    selectProgram(0, 1);
    // The whole log is compared, so an extra, missing or moved call fails. The reset is expected
    // twice, once after the write and once after the flags. No "locks" entry appears because the
    // switch types read as 0 here.
    const std::vector<std::string> expected = {"clear",      "write 5579=127", "reset",
                                               "resolution", "effects",        "program cache",
                                               "flags",      "reset",          "play states"};
    EXPECT_EQ(engine.calls, expected);
}

TEST_F(SelectionFixture, ProgramDrumKitsResolveToTheKitTheyLoad)
{
    struct Case
    {
        int bank, stored, expected;
    };
    // Banks 0 and 15 wrap 20 to 4 and 33 to 1, the number modulo 16. In bank 20, 17 is the second
    // kit from 48, while 21 lies beyond its kits and gives the first, 48. Stored 64, 66 and 72
    // land six higher, on 70, 72 and 78. Banks 16, 17 and 23 give kit 0, as do the stored numbers
    // 50, 73 and 4095.
    const Case cases[] = {
        {0, 7, 7},    {0, 20, 4},   {15, 33, 1},  {18, 21, 21}, {19, 16, 32}, {20, 21, 48}, {20, 17, 49},
        {21, 40, 50}, {22, 22, 57}, {22, 30, 51}, {24, 27, 69}, {16, 20, 0},  {17, 20, 0},  {23, 20, 0},
        {0, 66, 72},  {0, 64, 70},  {0, 72, 78},  {0, 50, 0},   {0, 73, 0},   {0, 4095, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.bank) + ":" + std::to_string(c.stored));
        setDrumKit(ownProgram(c.bank), c.stored, 0xC0);
        selectProgram(c.bank, 0);
        EXPECT_EQ(kitNumber(edit->program), c.expected);
        EXPECT_TRUE(kitEquals(edit->program, banks->findDrumKit(c.expected)));
        const bool fallback = c.stored == 50 || c.stored > 72;
        // The 0xC0 put in above sets bits 14 and 15 of the two-byte kit word, so a fallback leaves
        // nothing of it. Banks 16, 17 and 23 also end on kit 0 but keep these bits, hence the test
        // on the stored number and not on the result.
        EXPECT_EQ(edit->program[230] & 0xF0, fallback ? 0x00 : 0xC0); // only bits 12, 13 survive a fallback
        EXPECT_EQ(edit->program[232], 0);
        // The four head bytes from 230 on are expected a second time at the drum-mode offset,
        // after the kit number has been resolved. The other mode's head gets fixed bytes.
        EXPECT_EQ(std::memcmp(edit->program + kBlockDrumModeHeadOffset, edit->program + 230, 4), 0);
        const uint8_t noHead[4] = {0, 0, 0, 0x7F};
        EXPECT_EQ(std::memcmp(edit->program + kBlockOtherModeHeadOffset, noHead, 4), 0);
    }
    // GM kit 2 is "POWER".
    setDrumKit(ownProgram(0), 66);
    // Stored 66 resolves to kit 72, whose record starts with its 16-character name.
    selectProgram(0, 0);
    EXPECT_EQ(
        trimPresetName(std::string(reinterpret_cast<const char*>(edit->program + kBlockDrumKitOffset), 16)),
        "POWER");
}

TEST_F(SelectionFixture, PatternsResolveByBank)
{
    struct Case
    {
        int bank, stored, expected;
        const uint8_t* source;
    };
    const BuiltinBanks& b = BuiltinBanks::instance();
    // Patterns from 5 on index the set at number minus 5, so 204 is entry 199. From 205 on, the
    // rows for banks 17 to 24 use image bank minus 15: in bank 22, 210 is entry 5 of image 7 and
    // reads back as 274. A null source means the block's pattern area must be all zero.
    const Case cases[] = {
        {0, 3, 3, nullptr},
        {0, 5, 5, set->patterns[0]},
        {0, 204, 204, set->patterns[199]},
        {22, 210, 274, b.imagePattern(7, 5)},
        {0, 210, 10, b.imagePattern(0, 5)},
        {17, 205, 205, b.imagePattern(2, 0)},
        {23, 210, 290, b.imagePattern(8, 5)}, // the last of OPB-H's six
        {23, 220, 285, b.imagePattern(8, 0)}, // k = 15: beyond its six, its first
        {24, 306, 296, b.imagePattern(9, 5)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.bank) + ":" + std::to_string(c.stored));
        uint8_t* r = ownProgram(c.bank);
        setPattern(r, sl::kProgramPatternLow, c.stored);
        r[195] |= 0x03; // the octave bits of byte 195 stay
        selectProgram(c.bank, 0);
        int expected = c.expected;
        const uint8_t* source = c.source;
        EXPECT_EQ(patternNumber(edit->program, sl::kProgramPatternLow), expected);
        EXPECT_EQ(edit->program[195] & 0x03, 0x03);
        std::array<uint8_t, kArpeggioPatternRecordSize> zero{};
        EXPECT_EQ(std::memcmp(edit->program + kBlockPatternOffset, source != nullptr ? source : zero.data(),
                              kArpeggioPatternRecordSize),
                  0);
    }
}

TEST_F(SelectionFixture, ExpansionCombinationTimbresPlayTheirOwnBank)
{
    // Rewrite timbres of combination INT-A 000 into an OPB-A-like record through the source.
    const BuiltinBanks& b = BuiltinBanks::instance();
    // This combination is used as it stands in the built-in image. Its stored timbre bank 2 must
    // read back as 16, and 7 as 6, while 0, 1, 3 and 4 stay the same.
    ASSERT_TRUE(selectCombination(5, 0));
    for (int t = 0; t < kTimbreCount; ++t)
    {
        const int stored = b.imageCombination(5, 0)[combination::timbreByte(t, 1)];
        const int bank = edit->combination[combination::timbreByte(t, 1)];
        if (stored == 2)
        {
            EXPECT_EQ(bank, 16);
        }
        if (stored == 7)
        {
            EXPECT_EQ(bank, 6);
        }
        if (stored <= 4 && stored != 2)
        {
            EXPECT_EQ(bank, stored);
        }
        const int number = edit->combination[combination::timbreByte(t, 0)];
        // Looking the program up by the bank and number read back proves that the edit area names
        // the very program that was loaded into the timbre.
        EXPECT_EQ(std::memcmp(edit->timbres[t], banks->findProgramRecord(bank, number), 200), 0);
    }
    ASSERT_TRUE(selectCombination(11, 3));
    for (int t = 0; t < kTimbreCount; ++t)
    {
        // The stored value for the combination's own bank differs between banks: here 3 leads to
        // program bank 22, where bank 5 above used 2 for bank 16.
        if (b.imageCombination(11, 3)[combination::timbreByte(t, 1)] == 3)
        {
            EXPECT_EQ(edit->combination[combination::timbreByte(t, 1)], 22);
        }
    }
}

TEST_F(SelectionFixture, StoredTimbreBanksAreConvertedOnceAndReadBack)
{
    struct Case
    {
        int stored, readBack;
    };
    // Stored 0 to 4 stand for themselves, 5 gives bank 0, and 6 to 25 are one above the bank they
    // mean. From 26 on the result is bank 0. A second conversion would show up: 6 becomes 5, and 5
    // would then become 0.
    const Case cases[] = {{0, 0},   {4, 4},   {5, 0},   {6, 5},  {7, 6},
                          {16, 15}, {17, 16}, {25, 24}, {26, 0}, {200, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        // The stored byte is written to the set, while the converted one is read from the edit
        // area.
        set->combinations[1][9][combination::timbreByte(3, 1)] = static_cast<uint8_t>(c.stored);
        set->combinations[1][9][combination::timbreByte(3, 0)] = 12;
        ASSERT_TRUE(selectCombination(1, 9));
        const int bank = edit->combination[combination::timbreByte(3, 1)];
        EXPECT_EQ(bank, c.readBack);
        const int number = edit->combination[combination::timbreByte(3, 0)];
        EXPECT_EQ(std::memcmp(edit->timbres[3], banks->findProgramRecord(bank, number), 200), 0);
    }
}

TEST_F(SelectionFixture, TimbreKitsNameTheKitTheyLoad)
{
    // OPB-A, OPB-B and OPB-H have no numbered kits: their drum timbres play kit 0, and the
    // number read back says so.
    for (int bank : {16, 17, 23, 18, 0})
    {
        SCOPED_TRACE(bank);
        setDrumKit(ownProgram(bank, 4), 20);
        uint8_t* c = set->combinations[0][5];
        // Reverses the stored-bank conversion: bank 16 is written as 17 so that it reads back as
        // 16, while bank 0 is written unchanged.
        c[combination::timbreByte(0, 1)] = static_cast<uint8_t>(bank >= 5 ? bank + 1 : bank);
        c[combination::timbreByte(0, 0)] = 4;
        ASSERT_TRUE(selectCombination(0, 5));
        const int kit = kitNumber(edit->timbres[0]);
        EXPECT_TRUE(kitEquals(edit->timbres[0], banks->findDrumKit(kit)));
        EXPECT_EQ(edit->timbres[0][232], 0x05); // kept in combination mode
        // Stored kit 20 stays 20 in bank 18 and wraps to 4 in bank 0, the same results as in
        // program mode.
        EXPECT_EQ(kit, bank == 18 ? 20 : (bank == 0 ? 4 : 0));
    }
}

TEST_F(SelectionFixture, UserBanksClearEveryTimbreAndHigherBanksAreRefused)
{
    // Fills the area first, so that the zeros expected after selecting bank 15 must come from that
    // selection.
    ASSERT_TRUE(selectCombination(0, 0));
    ASSERT_TRUE(selectCombination(15, 3));
    EXPECT_EQ(state.combinationBank, 15);
    for (const auto& timbre : edit->timbres)
        for (uint8_t byte : timbre) ASSERT_EQ(byte, 0);
    for (uint8_t byte : edit->combination) ASSERT_EQ(byte, 0);

    ASSERT_TRUE(selectCombination(0, 0));
    // Dropping the log of the accepted selection means that whatever is found below comes from the
    // refused ones, which must leave the log, the edit area and the state untouched.
    engine.calls.clear();
    const auto before = std::make_unique<EditArea>(*edit);
    EXPECT_FALSE(selectCombination(18, 0));
    EXPECT_FALSE(selectCombination(-1, 0));
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_EQ(std::memcmp(before.get(), edit.get(), sizeof(EditArea)), 0);
    EXPECT_EQ(state.combinationBank, 0);
}

TEST_F(SelectionFixture, SwitchStatesAreSentOnTheGlobalChannel)
{
    struct Case
    {
        int type;
        bool on;
        std::vector<std::array<int, 3>> midi;
        bool locks;
    };
    // The first switch sends controller 65 for type 2 and 80 for type 1, with 127 for on and 0 for
    // off. Types 0, 4 and 7 send nothing for it, and type 7 updates the controller locks instead.
    // The second switch is off with type 1, so each row ends with controller 81 at 0.
    const Case cases[] = {
        {2, true, {{0xB3, 65, 127}, {0xB3, 81, 0}}, false},
        {1, true, {{0xB3, 80, 127}, {0xB3, 81, 0}}, false},
        {1, false, {{0xB3, 80, 0}, {0xB3, 81, 0}}, false},
        {0, true, {{0xB3, 81, 0}}, false},
        {4, true, {{0xB3, 81, 0}}, false},
        {7, true, {{0xB3, 81, 0}}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        uint8_t* r = ownProgram(0, 3);
        r[sl::kProgramSw1Byte] = static_cast<uint8_t>(c.on ? 0x80 : 0x00);
        r[sl::kProgramSw1Byte + 1] = 0;
        engine.programValues[107] = c.type;
        engine.programValues[110] = 1;
        engine.midi.clear();
        engine.calls.clear();
        selectProgram(0, 3);
        EXPECT_EQ(engine.midi, c.midi);
        EXPECT_EQ(std::count(engine.calls.begin(), engine.calls.end(), "locks 1"), c.locks ? 1 : 0);
    }
}

TEST_F(SelectionFixture, RawFieldsOutOfRangeAreClampedBeforeTheEngineSeesThem)
{
    uint8_t* r = ownProgram(0, 6);
    r[232] = 200;                 // oscillator 1 sample bank: 0 .. 10
    r[230] = 0x0F, r[231] = 0xFF; // sample number 4095: 0 .. 999
    // OR-ing in 3 gives mode 3 whatever mode the copied record had.
    r[sl::kOscillatorModeByte] = static_cast<uint8_t>(r[sl::kOscillatorModeByte] | 3); // mode 3: 0 .. 2
    selectProgram(0, 6);
    // Only upper bounds are checked: 4095, 200 and 3 must come down to at most 999, 10 and 2,
    // without fixing the exact value.
    EXPECT_LE(readField(edit->program, programFieldOf(137).typed.field), 999);
    EXPECT_LE(readField(edit->program, programFieldOf(138).typed.field), 10);
    EXPECT_LE(readField(edit->program, programFieldOf(95).typed.field), 2);

    set->combinations[2][2][combination::timbreByte(1, 2)] = 0xFF; // channel 31, status 7
    ASSERT_TRUE(selectCombination(2, 2));
    EXPECT_LE(combination::timbreMidiChannel(edit->combination, 1), 16);
    EXPECT_LE(combination::timbreStatus(edit->combination, 1), 1);
}

} // namespace
} // namespace zorv::vortan
