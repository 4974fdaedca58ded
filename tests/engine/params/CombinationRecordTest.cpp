/*
 * Exercises writes and reads of a combination record by parameter index, with the side effects a
 * write reports and the program, drum kit and pattern records it pulls in. A write changes bytes
 * in the edit area and calls back into a fake engine, which logs many of those calls as strings
 * and supplies a fake bank source whose records carry tags. The tests then compare raw bytes,
 * read-back values and logs. Logs grow within a test, so they are cleared before the step that
 * matters, or only their last entry is read.
 */
#include "engine/params/CombinationRecord.h"
#include "engine/params/CombinationIndexes.h"
#include "engine/params/ParameterRegistry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace zorv::vortan;
namespace ci = combination_index;

/** Bank records made up by the test, with the numbers asked for recorded. */
class FakeBanks final : public IBankSource
{
public:
    FakeBanks()
    {
        // Byte 0 of each record gets its own tag from 1 to 100, so a copied record shows its
        // origin: bank 22, number 1 gives 22 * 4 + 1 + 1 = 90. No tag is 0, the value of a blank
        // record.
        for (int b = 0; b < 25; ++b)
            for (int n = 0; n < 4; ++n) program(b, n)[0] = static_cast<uint8_t>(b * 4 + n + 1);
    }
    uint8_t* program(int bank, int number) { return programs[static_cast<size_t>(bank * 4 + number)].data(); }
    const uint8_t* findProgramRecord(int bank, int number) const override
    {
        programAsked.push_back(bank * 1000 + number);
        if (bank < 0 || bank >= 25 || number < 0 || number >= 4) return nullptr;
        return programs[static_cast<size_t>(bank * 4 + number)].data();
    }
    const uint8_t* findDrumKit(int kit) const override
    {
        kitsAsked.push_back(kit);
        // One buffer serves every kit and is retagged on each call, so an earlier pointer shows
        // the latest kit; byte 16 tells a test which kit was copied.
        kitRecord[16] = static_cast<uint8_t>(kit);
        return kitRecord.data();
    }
    const uint8_t* findArpeggioPattern(int number) const override
    {
        patternsAsked.push_back(number);
        patternRecord[17] = static_cast<uint8_t>(number & 0xFF);
        return patternRecord.data();
    }
    const uint8_t* findFactoryUserPattern(int k) const override
    {
        // Logged as a negative number to keep it apart from findArpeggioPattern requests in the
        // same list: k = 5 becomes -1005. The shared record keeps the tag it had.
        patternsAsked.push_back(-1000 - k);
        return patternRecord.data();
    }

    std::vector<std::array<uint8_t, kProgramRecordSize>> programs =
        std::vector<std::array<uint8_t, kProgramRecordSize>>(100);
    mutable std::array<uint8_t, kDrumKitRecordSize> kitRecord{};
    mutable std::array<uint8_t, kArpeggioPatternRecordSize> patternRecord{};
    mutable std::vector<int> programAsked, kitsAsked, patternsAsked;
};

/** Records every side effect the writer reports. */
class FakeEngine final : public ICombinationWriteListener
{
public:
    int getArpeggiatorGateControl() const override { return gateControl; }
    int getArpeggiatorVelocityControl() const override { return 0; }
    int getCombinationKnobValue(int knob) const override { return knobs[static_cast<size_t>(knob)]; }
    int getCombinationSlotParamValue(int slot, int column) const override { return slot * 100 + column; }
    int getTimbrePlayState(int timbre) const override { return playStates[static_cast<size_t>(timbre)]; }
    bool hasEffectSystem() const override { return effects; }
    void setRoutingParam(int routingIndex, int value) override
    {
        log("routing " + pair(routingIndex, value));
    }
    void setSlotParam(int slot, int column, int value) override
    {
        log("slot " + pair(slot, column) + " " + std::to_string(value));
    }
    void setArpeggiatorGateControl(int8_t value) override { gateControl = value; }
    void setArpeggiatorVelocityControl(int8_t) override {}
    void applyTempo() override { log("tempo"); }
    void applyArpeggiatorSwitch() override { log("switch"); }
    void setArpeggiatorRun(int arpeggiator, bool run) override { log("run " + pair(arpeggiator, run)); }
    void updateArpeggiatorResolution(int arpeggiator) override
    {
        log("resolution " + std::to_string(arpeggiator));
    }
    void updateArpeggiatorLatch(int arpeggiator) override { log("latch " + std::to_string(arpeggiator)); }
    void countPatternLoad(int arpeggiator) override { log("load " + std::to_string(arpeggiator)); }
    void refreshCombinationCache(size_t first, size_t last) override
    {
        log("refresh " + pair(static_cast<int>(first), static_cast<int>(last)));
    }
    void setSwitchAssignTypeCombination(uint8_t* record, int sw, int type) override
    {
        storeCombinationSwitchAssignType(record, sw, type);
        log("sw type " + pair(sw, type));
    }
    void sendSwitchState(int sw, bool on) override { log("sw state " + pair(sw, on)); }
    void resetController(int controller) override { log("reset cc " + std::to_string(controller)); }
    void setMasterVolume(int volume) override { log("master " + std::to_string(volume)); }
    // Knob values and play states are kept in arrays and not logged, so exact comparisons of calls
    // do not show them.
    void setKnobValue(int knob, int value) override { knobs[static_cast<size_t>(knob)] = value; }
    void releaseTimbre(int timbre) override { log("release " + std::to_string(timbre)); }
    void timbreStatusChanged() override { log("status"); }
    void setTimbrePlayState(int timbre, int state) override
    {
        playStates[static_cast<size_t>(timbre)] = state;
    }
    void timbreReloaded(int timbre) override { log("reloaded " + std::to_string(timbre)); }
    const IBankSource& bankSource() const override { return banks; }
    int currentCombinationBank() const override { return combinationBank; }

    static std::string pair(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }
    void log(const std::string& s) { calls.push_back(s); }

    FakeBanks banks;
    int combinationBank = 0;
    bool effects = true;
    int gateControl = 0;
    std::array<int, 4> knobs{};
    std::array<int, 8> playStates{};
    std::vector<std::string> calls;
};

// The area and engine are built anew for each test, so no bytes, logs or play states carry over.
// Both write and read take the engine, because some values live there and not in the area.
class CombinationArea : public ::testing::Test
{
protected:
    void write(uint64_t index, int value) { writeCombinationArea(*area, index, value, engine); }
    int read(uint64_t index) const { return unpackCombinationArea(*area, index, engine); }
    uint8_t* timbre(int t) { return area->combination + combination::timbreByte(t, 0); }

    std::unique_ptr<EditArea> area = std::make_unique<EditArea>();
    FakeEngine engine;
};

TEST_F(CombinationArea, TimbreFieldsRoundTripInTheirOwnBitsOnly)
{
    // Each timbre field, written with its range maximum and minimum, reads back clamped and
    // changes no byte outside its own (Program No and Bank reload the timbre: left out).
    for (int t : {0, 7})
        for (size_t b = 2; b < 47; ++b)
        {
            const uint64_t index = ci::timbreSetup(t, b);
            const ParameterValueType type =
                ParameterRegistry::getValueType(index, ParameterSpace::Combination);
            const ValueRange range = ParameterRegistry::getValueRange(type);
            for (int v : {range.max, range.min, range.max + 50})
            {
                std::memset(area->combination, 0xA5, kCombinationRecordSize);
                write(index, v);
                const int expected = ParameterRegistry::clampValue(type, v);
                ASSERT_EQ(read(index), expected) << "field " << b;
                for (size_t byte = 0; byte < kCombinationRecordSize; ++byte)
                {
                    const size_t timbreFirst = combination::timbreByte(t, 0);
                    // The timbre's own 28 bytes are skipped, since its fields share bytes; the
                    // loop looks for damage to the common part and the other timbres.
                    if (byte >= timbreFirst && byte < timbreFirst + 28) continue;
                    ASSERT_EQ(area->combination[byte], 0xA5) << "field " << b << " byte " << byte;
                }
            }
        }
}

// Five three-bit fields are packed into bytes 14 and 15, the first patch lowest. Values 1 to 5
// give 0x58D1, so the bytes are 0x58 and 0xD1. Zeroing the third patch clears mask 0x01C0, which
// spans both bytes, and leaves 0x5811.
TEST_F(CombinationArea, DrumKitPatchesShareOneBigEndianWord)
{
    for (int n = 0; n < 5; ++n) write(ci::timbreSetup(2, 12 + static_cast<size_t>(n)), n + 1);
    // W = 5 << 12 | 4 << 9 | 3 << 6 | 2 << 3 | 1.
    const int word = (5 << 12) | (4 << 9) | (3 << 6) | (2 << 3) | 1;
    EXPECT_EQ(timbre(2)[14], word >> 8);
    EXPECT_EQ(timbre(2)[15], word & 0xFF);
    write(ci::timbreSetup(2, 14), 0); // patch 3: bits 6 and 7 of byte 15 and bit 0 of byte 14
    EXPECT_EQ((timbre(2)[14] << 8) | timbre(2)[15], word & ~(7 << 6));
}

TEST_F(CombinationArea, UseProgramsScaleClearsTheUnusedBit)
{
    timbre(0)[19] = 0xFF;
    write(ci::timbreSetup(0, 37), 0);
    EXPECT_EQ(timbre(0)[19], 0x3F);
}

// Each row lists all the calls one write must cause, so an extra call fails as well as a missing
// one. Routing numbers do not simply follow the parameter index: 76 goes to routing 61 but 77 to
// routing 52. A slot takes 25 indexes, so 46828 + 25 * 2 + 3 is slot 2, column 3.
TEST_F(CombinationArea, SideEffectsOfCommonAndTimbreFields)
{
    struct Case
    {
        uint64_t index;
        int value;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {16, 12, {"routing 0 12"}},
        {77, 3, {"routing 52 3"}},
        {76, 9, {"routing 61 9"}},
        {80, 130, {"tempo"}},
        {81, 1, {"switch"}},
        {83, 1, {"run 1 1"}},
        {86, 3, {"resolution 0"}},
        {105, 1, {"latch 1"}},
        {118, 1, {"sw state 0 1"}},
        {119, 3, {"sw type 1 3"}},
        {ci::timbreSetup(4, 2), 3, {"release 4"}},
        {ci::timbreSetup(4, 3), 2, {"status"}},
        {46828 + 25 * 2 + 3, 40, {"slot 2 3 40"}},
        {ci::timbreCopy(1, 96), 1, {"release 1"}},
    };
    for (const Case& c : cases)
    {
        engine.calls.clear();
        write(c.index, c.value);
        EXPECT_EQ(engine.calls, c.calls) << c.index;
    }

    // Without an effect system routing writes are dropped whole.
    engine.effects = false;
    engine.calls.clear();
    write(16, 7);
    write(46828, 7);
    EXPECT_TRUE(engine.calls.empty());
    // Index 16 still holds 12 from the first row, so the 7 never reached the record; it was not
    // merely left unreported.
    EXPECT_EQ(read(16), 12);
}

TEST_F(CombinationArea, KnobAssignmentReleasesWhatTheOldTypeHeld)
{
    // What gets released depends on the type already stored, so the order of the writes matters:
    // replacing 5 sets the master volume to 127, and replacing 9 resets controller 10. The calls
    // of this first write are discarded because they are not under test.
    write(122, 5); // master volume
    engine.calls.clear();
    write(122, 9);  // controller 10: the master volume is given back
    write(122, 30); // controller 1: controller 10 is reset
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"master 127", "reset cc 10"}));
    EXPECT_EQ(area->combination[220], 30);
}

TEST_F(CombinationArea, PatternNumberLoadsThePatternAndRefreshesItsCacheRange)
{
    write(84, 221);
    EXPECT_EQ(engine.banks.patternsAsked, std::vector<int>{221});
    EXPECT_EQ(area->combinationPatterns[0][17], 221);
    // The range spans the 801 parameters of arpeggiator A's pattern; those of B follow directly,
    // from 46023 to 46823.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"load 0", "refresh 45222 46022"}));
    EXPECT_EQ(read(84), 221);
    engine.calls.clear();
    write(98, 3); // a preset pattern: an empty record
    EXPECT_EQ(area->combinationPatterns[1][17], 0);
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"load 1", "refresh 46023 46823"}));
}

TEST_F(CombinationArea, TimbreCopiesMapOnlyTheOscillatorsAndTheKit)
{
    write(ci::timbreCopy(1, 20), 99); // timbre 2's copy of IFX1 Pan
    EXPECT_EQ(read(ci::timbreCopy(1, 20)), 0);
    for (size_t b = 0; b < kProgramEditBlockSize; ++b) ASSERT_EQ(area->timbres[1][b], 0) << b;

    // Osc 1 Low Start Offset reads the bit its write sets: bit 7 of the oscillator's byte 4.
    write(ci::timbreCopy(3, 140), 1);
    EXPECT_EQ(area->timbres[3][kOscillatorBlockOffset + 4], 0x80);
    EXPECT_EQ(read(ci::timbreCopy(3, 140)), 1);

    // Switch assign types of a copy keep bits 5..7.
    area->timbres[3][210] = 0xE0;
    write(ci::timbreCopy(3, 107), 12);
    EXPECT_EQ(area->timbres[3][210], 0xEC);
    EXPECT_EQ(read(ci::timbreCopy(3, 500)), 32); // a kit name character
}

// One state per timbre serves both switches: 0 is neither, 1 is solo and 2 is mute, so the two
// cannot be on together. Writing 0 to either switch returns the state to 0, even if the other one
// had set it.
TEST_F(CombinationArea, SoloAndMuteShareOnePlayState)
{
    write(47004, 1); // Timbre 2 Solo
    EXPECT_EQ(engine.playStates[1], 1);
    write(47012, 0); // Timbre 2 Mute off ends the solo
    EXPECT_EQ(engine.playStates[1], 0);
    write(47012, 1);
    EXPECT_EQ(engine.playStates[1], 2);
    EXPECT_EQ(read(47012), 1);
    EXPECT_EQ(read(47004), 0);
    write(47004, 0); // Solo off also ends a mute
    EXPECT_EQ(engine.playStates[1], 0);
}

// Knobs and slot parameters come from the engine: 46826 is the third knob, and 46828 + 25 * 6 + 24
// is slot 6, column 24. A combination name character reads 0 and ignores writes, while a pattern
// name character reads 32. Index 47029 is one past the last record.
TEST_F(CombinationArea, ReadsOfValuesKeptElsewhereAndOutOfRange)
{
    engine.knobs[2] = 77;
    EXPECT_EQ(read(46826), 77);
    EXPECT_EQ(read(46828 + 25 * 6 + 24), 624);
    EXPECT_EQ(read(3), 0);
    EXPECT_EQ(read(47029), 0);
    EXPECT_EQ(read(45222), 32);
    write(47029, 5);
    write(3, 65);
    EXPECT_EQ(area->combination[3], 0);
    write(46824, 300);
    EXPECT_EQ(engine.knobs[0], 127);
}

// Timbre reload ------------------------------------------------------------------------------

class TimbreReload : public CombinationArea
{
protected:
    // The bank goes first, and writing it already reloads the timbre with the old number. The
    // lookup logs are then cleared, so they hold only what the number write asks for. The engine's
    // call log is left alone.
    void select(int t, int bank, int number)
    {
        write(ci::timbreSetup(t, 1), bank);
        engine.banks.kitsAsked.clear();
        engine.banks.patternsAsked.clear();
        engine.banks.programAsked.clear();
        write(ci::timbreSetup(t, 0), number);
    }
    /** Makes program (bank, number) a drum program whose kit field is kit. */
    void drumProgram(int bank, int number, int kit, int pattern = 0)
    {
        uint8_t* p = engine.banks.program(bank, number);
        p[204] = kOscillatorModeDrums;
        // Bits 6 and 7 are set on purpose, and 0x55 and 0x66 mark the next two bytes, so a test
        // can see which head bytes a reload clears.
        p[230] = static_cast<uint8_t>(0xC0 | (kit >> 8));
        p[231] = static_cast<uint8_t>(kit & 0xFF);
        p[232] = 0x55;
        p[233] = 0x66;
        p[194] = static_cast<uint8_t>(pattern & 0xFF);
        // The ninth bit of the pattern number sits in bit 5: 300 gives 44 in byte 194 and 0x20
        // here.
        p[195] = static_cast<uint8_t>((pattern >> 8) << 5);
    }
};

// The remapped bank is the one stored and used for the lookup. With combination bank 11, bank 3
// becomes 22, so the program request is 22001 and the copied tag is 90; with combination banks 0
// and 4 the bank stays as written.
TEST_F(TimbreReload, ExpansionBanksAreRemappedByTheSelectedCombinationBank)
{
    struct Case
    {
        int combinationBank, bank, storedBank;
    };
    for (const Case& c : {Case{11, 3, 22}, Case{0, 3, 3}, Case{5, 2, 16}, Case{13, 2, 24}, Case{4, 2, 2}})
    {
        engine.combinationBank = c.combinationBank;
        select(0, c.bank, 1);
        EXPECT_EQ(read(ci::timbreSetup(0, 1)), c.storedBank) << c.combinationBank;
        EXPECT_EQ(engine.banks.programAsked.back(), c.storedBank * 1000 + 1);
        EXPECT_EQ(area->timbres[0][0], c.storedBank * 4 + 2); // the record was copied in
    }
    EXPECT_EQ(engine.calls.back(), "reloaded 0");
}

// On an expansion bank, the field minus 16 picks a kit in that bank's set: on bank 24, 27 gives 11
// and 58 + 11 = 69, while 31 gives 15, too high for twelve kits, so 58 is loaded. The loaded
// number replaces the field, so the block names the kit it holds.
TEST_F(TimbreReload, DrumKitsAreFoundByNumberAndWrittenBack)
{
    struct Case
    {
        int bank, kitField, kitLoaded;
    };
    const Case cases[] = {
        {0, 66, 72},  // General MIDI kit 2
        {0, 7, 7},    // a kit of the active set
        {0, 20, 4},   // an expansion number on an internal bank: the set's own kit
        {18, 20, 20}, // expansion set 3
        {20, 19, 48}, // set 5 has two kits: 3 counts as 0
        {24, 27, 69}, // set 9, kit 11
        {24, 31, 58}, // set 9 has twelve kits: 15 counts as 0
        {0, 50, 0},   // no such range: kit 0, head bytes cleared
    };
    for (const Case& c : cases)
    {
        drumProgram(c.bank, 2, c.kitField);
        select(5, c.bank, 2);
        ASSERT_EQ(engine.banks.kitsAsked.back(), c.kitLoaded) << c.kitField;
        EXPECT_EQ(area->timbres[5][kBlockDrumKitOffset + 16], c.kitLoaded);
        const uint8_t* block = area->timbres[5];
        EXPECT_EQ(((block[230] & 0x0F) << 8) | block[231], c.kitLoaded) << c.kitField;
        // The drum-mode head saves the (rewritten) oscillator head; the other head is blank.
        EXPECT_EQ(std::memcmp(block + kBlockDrumModeHeadOffset, block + 230, 4), 0);
        EXPECT_EQ(block[kBlockOtherModeHeadOffset + 3], 0x7F);
    }
    EXPECT_EQ(area->timbres[5][230] & 0xC0, 0); // range 48..63: bits 6 and 7 cleared
    EXPECT_EQ(area->timbres[5][233], 0);
}

// With kit field 200 neither the kit nor pattern 10 is looked up. Byte 17 would carry a pattern's
// tag, so 0 there shows that none was copied.
TEST_F(TimbreReload, AKitFieldBeyondTheKitsLeavesKitAndPatternEmpty)
{
    drumProgram(0, 3, 200, 10);
    select(1, 0, 3);
    EXPECT_TRUE(engine.banks.kitsAsked.empty());
    EXPECT_TRUE(engine.banks.patternsAsked.empty());
    EXPECT_EQ(area->timbres[1][kBlockPatternOffset + 17], 0);
}

// On the expansion banks shown, (number - 205) mod 16 picks a pattern in the bank's set. For 230
// on bank 17 that is 9, and 205 + 9 = 214; for 300 on bank 23 it is 15, too high for six patterns,
// so the first, 285, is loaded.
TEST_F(TimbreReload, PatternsFollowTheTimbresBank)
{
    struct Case
    {
        int bank, pattern, loaded;
    };
    const Case cases[] = {
        {0, 4, -1},      // a preset pattern: nothing to load
        {0, 100, 100},   // a user pattern of the active set
        {17, 230, 214},  // set 2: (230 - 205) mod 16 = 9
        {23, 300, 285},  // set 8 has six patterns: k = 15 counts as 0
        {19, 206, 222},  // set 4
        {0, 210, -1005}, // any other bank: the factory image's user pattern 5
    };
    for (const Case& c : cases)
    {
        engine.banks.program(c.bank, 0)[194] = static_cast<uint8_t>(c.pattern & 0xFF);
        engine.banks.program(c.bank, 0)[195] = static_cast<uint8_t>((c.pattern >> 8) << 5);
        select(2, c.bank, 0);
        if (c.loaded == -1)
        {
            EXPECT_TRUE(engine.banks.patternsAsked.empty());
            continue;
        }
        ASSERT_EQ(engine.banks.patternsAsked, std::vector<int>{c.loaded}) << c.pattern;
        const int stored = ((area->timbres[2][195] >> 5 & 1) << 8) | area->timbres[2][194];
        // Factory user pattern k is stored as 5 + k: -1005 means k = 5, so 10 is expected. The
        // others are stored under the number loaded.
        EXPECT_EQ(stored, c.loaded < 0 ? 5 + (-1000 - c.loaded) : c.loaded);
    }
}

// Bank 4 is stored as 4 but 5 as 6, and a stored 16 means bank 15, so the two countings must not
// be mixed. The loop shows that none of the 25 banks is lost in conversion.
TEST(TimbreBank, StoredCountingConvertsBothWays)
{
    for (int bank = 0; bank <= 24; ++bank)
        EXPECT_EQ(combination::timbreBankFromStored(combination::timbreBankToStored(bank)), bank);
    EXPECT_EQ(combination::timbreBankToStored(5), 6);     // G
    EXPECT_EQ(combination::timbreBankFromStored(16), 15); // g(d)
    EXPECT_EQ(combination::timbreBankToStored(4), 4);
}

} // namespace
