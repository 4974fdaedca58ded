/*
 * Tests how numbered program values are packed into an edit block and read back, and which side
 * effects a write sets off. Both directions go through one block and one listener: values that
 * live outside the block are asked of the listener, and a write may notify it. An exhaustive test
 * writes each index and checks that unrelated ones stay put, while the others pin exact bytes,
 * notifications and their order. Each test starts from a zeroed block and a fresh listener, but
 * the writes within a test build on one another.
 */
#include "engine/params/ProgramRecord.h"
#include "engine/params/ParameterRegistry.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace zorv::vortan
{
namespace
{

/** Stands in for the engine root: keeps the values held outside the block and logs every
    side effect as a line of text. */
struct FakeEngine : IProgramWriteListener
{
    bool effects = true;
    int gate = 0, velocity = 0, volume = 127, masterVolume = 100;
    std::array<int, 4> knobs{};
    // Seven slots of 25 columns sit behind indexes 5404 to 5578, slot by slot: 5404 + 6 * 25 + 24
    // = 5578.
    std::array<std::array<int, 25>, 7> columns{};
    std::array<uint8_t, kArpeggioPatternRecordSize> userPattern{};
    std::vector<std::string> calls;

    int getArpeggiatorGateControl() const override { return gate; }
    int getArpeggiatorVelocityControl() const override { return velocity; }
    int getKnobValue(int knob) const override { return knobs[static_cast<size_t>(knob)]; }
    int getSlotParamValue(int slot, int column) const override
    {
        return columns[static_cast<size_t>(slot)][static_cast<size_t>(column)];
    }
    int getProgramVolume() const override { return volume; }

    bool hasEffectSystem() const override { return effects; }
    void setRoutingParam(int index, int value) override { log("routing", index, value); }
    // The log folds slot and column into one number, slot * 100 + column, so slot 6, column 24
    // appears as 624.
    void setSlotParam(int slot, int column, int value) override
    {
        columns[static_cast<size_t>(slot)][static_cast<size_t>(column)] = value;
        log("slot", slot * 100 + column, value);
    }
    void setArpeggiatorGateControl(int8_t v) override { gate = v, log("gate", v); }
    void setArpeggiatorVelocityControl(int8_t v) override { velocity = v, log("velocity", v); }
    void applyTempo() override { log("tempo"); }
    void applyArpeggiatorSwitch() override { log("arpSwitch"); }
    void updateProgramArpeggiatorResolution() override { log("resolution"); }
    void updateProgramArpeggiatorLatch() override { log("latch"); }
    const uint8_t* findArpeggioPattern(int number) const override
    {
        // Number 5 is the one pattern that exists here; any other number gives null, which is how
        // the tests reach the case of a missing pattern. The listener keeps ownership of the
        // bytes.
        return number == 5 ? userPattern.data() : nullptr;
    }
    void refreshProgramCache(size_t first, size_t last) override
    {
        log("cache", static_cast<int>(first), static_cast<int>(last));
    }
    void releaseTimbre(int timbre) override { log("release", timbre); }
    // Really stores the type in the record it is handed, not just a log line, so the block holds
    // the new type after the call.
    void setSwitchAssignType(uint8_t* record, int sw, int type) override
    {
        storeSwitchAssignType(record, sw, type);
        log("switchType", sw, type);
    }
    void sendSwitchState(int sw, bool on) override { log("switchState", sw, on ? 1 : 0); }
    void setKnobValue(int knob, int value) override
    {
        knobs[static_cast<size_t>(knob)] = value;
        log("knob", knob, value);
    }
    void resetController(int controller) override { log("resetController", controller); }
    void setMasterVolume(int v) override { masterVolume = v, log("masterVolume", v); }
    // Stores without logging, which is why the volume writes in NamesAndVolume leave the call list
    // empty.
    void setProgramVolume(int v) override { volume = v; }

    // Both numbers are written even when the caller gives none, so the expected text of a bare
    // call ends in "0 0".
    void log(const char* what, int a = 0, int b = 0)
    {
        calls.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
    }
};

class ProgramRecordTest : public ::testing::Test
{
protected:
    std::array<uint8_t, kProgramEditBlockSize> block{};
    FakeEngine engine;

    int read(uint64_t index) const { return unpackProgramEditBlock(block.data(), index, engine); }
    void write(uint64_t index, int value) { writeProgramEditBlock(block.data(), index, value, engine); }
    std::vector<int> readAll() const
    {
        std::vector<int> v(5590);
        for (uint64_t i = 0; i < v.size(); ++i) v[i] = read(i);
        return v;
    }
};

// Indexes whose writes legitimately move other indexes: a pattern number loads the pattern,
// an oscillator mode change swaps oscillator 1's head (Hi Start Offset .. Hi Level).
bool coupled(uint64_t written, uint64_t other)
{
    if (written == 81) return other >= 4615 && other <= 5399;
    if (written == 95) return other >= 135 && other <= 139;
    return false;
}

TEST_F(ProgramRecordTest, EveryIndexReadsBackItsClampedValueAndLeavesTheOthers)
{
    // The fixed seed makes a failure repeatable. Random bytes matter because a write that wrongly
    // clears its neighbours would go unnoticed in a zeroed block.
    std::mt19937 random(7);
    for (auto& b : block) b = static_cast<uint8_t>(random());
    for (auto& b : engine.userPattern) b = static_cast<uint8_t>(random());

    std::vector<int> state = readAll();
    // Every write is followed by a read of all indexes, about 94 million reads in total (5590 * 3
    // * 5590).
    for (uint64_t index = 0; index < 5590; ++index)
    {
        const ParameterValueType type = ParameterRegistry::getValueType(index, ParameterSpace::Program);
        const ValueRange range = ParameterRegistry::getValueRange(type);
        // One value below the range, one above it and one in the middle; the first two must come
        // back clamped.
        for (const int value : {range.min - 3, range.max + 3, (range.min + range.max) / 2})
        {
            write(index, value);
            const std::vector<int> after = readAll();
            int expected = ParameterRegistry::clampValue(type, value);
            // Program name characters read as 0, and the names of the user drum kit and user
            // pattern as 32, whatever is written to them.
            if (index < 16) expected = 0;
            if ((index >= 487 && index <= 502) || (index >= 4599 && index <= 4614)) expected = 32;
            ASSERT_EQ(after[index], expected) << "index " << index << " value " << value;
            for (uint64_t other = 0; other < 5590; ++other)
            {
                if (other == index || coupled(index, other)) continue;
                ASSERT_EQ(after[other], state[other]) << "writing " << index << " moved " << other;
            }
            // The result becomes the new baseline, so a permitted move of a coupled index is not
            // blamed on the next write.
            state = after;
        }
    }
}

TEST_F(ProgramRecordTest, FieldTablesAgreeWithTheRegistry)
{
    for (uint64_t index = 0; index < 5590; ++index)
    {
        const ProgramField f = programFieldOf(index);
        ASSERT_NE(f.home, ProgramValueHome::Missing) << index;
        EXPECT_EQ(f.typed.valueType, ParameterRegistry::getValueType(index, ParameterSpace::Program))
            << index;
        // Values kept outside the block have no bit field whose limits could be compared.
        if (f.home != ProgramValueHome::Block) continue;
        const ValueRange range = ParameterRegistry::getValueRange(f.typed.valueType);
        // The bit field must be able to hold the whole legal range, otherwise a correctly clamped
        // value would still lose bits when packed.
        EXPECT_LE(fieldMinimum(f.typed.field), range.min) << index;
        EXPECT_GE(fieldMaximum(f.typed.field), range.max) << index;
    }
    EXPECT_EQ(programFieldOf(5590).home, ProgramValueHome::Missing);
}

TEST_F(ProgramRecordTest, PackingKeepsNeighbouringBits)
{
    // Hi Sample No.: bits 8..11 in byte 230 bits 0..3, Start Offset and Reverse stay.
    block[230] = 0xC0;
    // 300 is 0x12C: the 1 goes to the low half of byte 230 and 0x2C to byte 231, while the two top
    // bits keep their 0xC0.
    write(137, 300);
    EXPECT_EQ(block[230], 0xC1);
    EXPECT_EQ(block[231], 0x2C);
    EXPECT_EQ(read(135), 1);
    EXPECT_EQ(read(136), 1);

    // Two-bit directions: 11 for -1, 01 for +1; the pattern 10 reads -2.
    block[228] = 0xFC;
    write(129, -1);
    EXPECT_EQ(block[228], 0xFF);
    EXPECT_EQ(read(129), -1);
    write(129, 1);
    EXPECT_EQ(block[228], 0xFD);
    block[229] = 0x02;
    EXPECT_EQ(read(133), -2);

    // Pattern number: bits 0..7 in byte 194, bit 8 in bit 5 of byte 195.
    block[195] = 0xDF;
    // 300 is 256 + 44, so byte 194 gets 0x2C and bit 5 turns 0xDF into 0xFF. Writing 2 afterwards
    // must clear that bit again.
    write(81, 300);
    EXPECT_EQ(block[194], 0x2C);
    EXPECT_EQ(block[195], 0xFF);
    write(81, 2);
    EXPECT_EQ(block[195], 0xDF);

    // Control channel keeps On/Off and Chain (bits 6, 7).
    block[33] = 0xC0;
    write(17, 16);
    EXPECT_EQ(block[33], 0xD0);

    // Flag bytes store 1 or 0 in the whole byte and read any bit as on.
    block[193] = 0x80;
    EXPECT_EQ(read(80), 1);
    write(80, 1);
    EXPECT_EQ(block[193], 1);
    block[230 + 56] = 0x40;
    EXPECT_EQ(read(198), 1); // Osc 1 Filter Type

    // Category owns the whole byte but reads bits 0..3 only.
    block[206] = 0xF0;
    EXPECT_EQ(read(103), 0);
    write(103, 9);
    EXPECT_EQ(block[206], 0x09);

    // Tune is a signed big-endian 16-bit number.
    write(177, -1200);
    EXPECT_EQ(block[230 + 34], 0xFB);
    EXPECT_EQ(block[230 + 35], 0x50);
    EXPECT_EQ(read(177), -1200);

    // Switch on/off and toggle bits sit above the assign type.
    block[210] = 0x05;
    write(108, 1);
    write(109, 1);
    EXPECT_EQ(block[210], 0xC5);
    write(107, 2);
    EXPECT_EQ(block[210], 0xC2);
}

TEST_F(ProgramRecordTest, NamesAndVolume)
{
    block[0] = 'A';
    // A write to a name index is dropped: the stored character stays and the index still reads 0.
    write(0, 66);
    EXPECT_EQ(block[0], 'A');
    EXPECT_EQ(read(0), 0);
    write(5579, 200);
    EXPECT_EQ(read(5579), 127);
    write(5579, -5);
    EXPECT_EQ(read(5579), 0);
    // 5590 is one past the last index: it reads 0, and a write to it tells nobody.
    EXPECT_EQ(read(5590), 0);
    write(5590, 5);
    EXPECT_TRUE(engine.calls.empty());
}

struct SideEffectCase
{
    uint64_t index;
    int value;
    const char* call;
};

// Calls carry the clamped value: 200 arrives as 63 at index 78, and -20000 as -16384 at 5578. In
// these rows the routing number is the index less 16 up to index 67, and less 15 from 68 on.
const SideEffectCase kSideEffects[] = {
    {16, 5, "routing 0 5"},      {55, 90, "routing 39 90"},   {56, 3, "routing 40 3"},
    {61, 1, "routing 45 1"},     {62, 10, "routing 46 10"},   {67, 10, "routing 51 10"},
    {68, 5, "routing 53 5"},     {76, 3, "routing 61 3"},     {77, -3, "gate -3 0"},
    {78, 200, "velocity 63 0"},  {79, 100, "tempo 0 0"},      {80, 1, "arpSwitch 0 0"},
    {83, 2, "resolution 0 0"},   {88, 1, "latch 0 0"},        {96, 1, "release 0 0"},
    {100, 1, "release 0 0"},     {107, 3, "switchType 0 3"},  {110, 4, "switchType 1 4"},
    {109, 1, "switchState 0 1"}, {112, 1, "switchState 1 1"}, {5400, 99, "knob 0 99"},
    {5403, 300, "knob 3 127"},   {5404, 7, "slot 0 7"},       {5578, -20000, "slot 624 -16384"},
};

TEST_F(ProgramRecordTest, SideEffects)
{
    for (const auto& c : kSideEffects)
    {
        engine.calls.clear();
        write(c.index, c.value);
        ASSERT_EQ(engine.calls.size(), 1u) << c.index;
        EXPECT_EQ(engine.calls[0], c.call) << c.index;
    }
    // Plain fields tell nobody.
    engine.calls.clear();
    for (uint64_t index : {82u, 84u, 101u, 104u, 117u, 200u, 600u, 5000u, 5585u}) write(index, 1);
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(ProgramRecordTest, WithoutEffectSystemRoutingAndColumnWritesAreDropped)
{
    engine.effects = false;
    for (uint64_t index : {16u, 40u, 56u, 62u, 76u, 5404u}) write(index, 7);
    // Sampled bytes show that the dropped writes did not reach the block either, beyond the
    // listener not being told.
    EXPECT_EQ(block[32], 0);
    EXPECT_EQ(block[176], 0);
    EXPECT_EQ(block[188], 0);
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(ProgramRecordTest, OscillatorModeSwapsTheSavedHeads)
{
    block[204] = 0x02; // drums
    const uint8_t drumHead[4] = {0x01, 0x20, 0, 127};
    const uint8_t otherHead[4] = {0xC0, 0x44, 3, 100};
    // The live head is at byte 230. The copy kept for drums is at 4970 and the one for the other
    // modes at 4974. A mode write saves the live head under the old mode, then loads the copy of
    // the new one.
    std::copy(drumHead, drumHead + 4, block.begin() + 230);
    std::copy(otherHead, otherHead + 4, block.begin() + 4974);

    write(95, 0);
    EXPECT_TRUE(std::equal(drumHead, drumHead + 4, block.begin() + 4970));
    EXPECT_TRUE(std::equal(otherHead, otherHead + 4, block.begin() + 230));
    EXPECT_EQ(read(95), 0);
    EXPECT_EQ(read(137), 0x44);
    ASSERT_EQ(engine.calls.size(), 2u);
    // The timbre is released first; the cache is refreshed afterwards, and for the sample number
    // only.
    EXPECT_EQ(engine.calls[0], "release 0 0");
    EXPECT_EQ(engine.calls[1], "cache 137 137");

    write(95, 0); // the same mode saves and restores the same copy
    EXPECT_TRUE(std::equal(otherHead, otherHead + 4, block.begin() + 230));
    write(95, 2);
    EXPECT_TRUE(std::equal(drumHead, drumHead + 4, block.begin() + 230));
    EXPECT_EQ(read(137), 0x120);
}

TEST_F(ProgramRecordTest, PatternNumberLoadsThePattern)
{
    // The values step by 3 and wrap at 256, so neighbouring bytes differ and a copy shifted by a
    // byte would not compare equal.
    for (size_t i = 0; i < engine.userPattern.size(); ++i)
        engine.userPattern[i] = static_cast<uint8_t>(i * 3 + 1);
    write(81, 5);
    EXPECT_TRUE(std::equal(engine.userPattern.begin(), engine.userPattern.end(), block.begin() + 4650));
    EXPECT_EQ(engine.calls.back(), "cache 4599 5399");
    write(81, 4);
    // With no pattern to load, the 320 bytes are zeroed. They end right before 4970, where the
    // saved drum head begins.
    EXPECT_TRUE(std::all_of(block.begin() + 4650, block.begin() + 4970, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(read(81), 4);
}

TEST_F(ProgramRecordTest, KnobAssignReleasesTheOldAssignment)
{
    block[212] = 0x80 | 1; // Knob1 on assign type 1, bit 7 set
    // Writing the type that is already set changes nothing: bit 7 stays and nothing is released.
    write(113, 1);
    EXPECT_EQ(block[212], 0x81);
    EXPECT_TRUE(engine.calls.empty());

    write(113, 5);
    // A real change replaces the whole byte, so bit 7 is gone.
    EXPECT_EQ(block[212], 5);
    ASSERT_EQ(engine.calls.size(), 1u);
    EXPECT_EQ(engine.calls[0], "resetController 17 0");

    // Each call belongs to the type being left, not to the new one: leaving 5 puts the master
    // volume back to 127, and leaving 36 resets controller 7. Three changes therefore make three
    // calls.
    write(113, 29 + 7);
    EXPECT_EQ(engine.calls.back(), "masterVolume 127 0");
    write(113, 0);
    EXPECT_EQ(engine.calls.back(), "resetController 7 0");
    EXPECT_EQ(engine.calls.size(), 3u);

    // From the sampled rows, type 124 gives controller 95, which is 124 - 29, just as 29 + 7 gave
    // 7 above. -1 means that the type has no controller, as for 5, which acts on the master volume
    // instead.
    const std::pair<int, int> controllers[] = {{6, 5},  {13, 74},  {28, 91}, {124, 95},
                                               {0, -1}, {125, -1}, {5, -1}};
    for (const auto& [type, controller] : controllers)
        EXPECT_EQ(knobAssignController(type), controller) << type;
}

} // namespace
} // namespace zorv::vortan
