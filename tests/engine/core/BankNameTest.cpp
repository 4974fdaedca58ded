// The engine root's names of patterns, oscillator samples and the active bank set.

#include "engine/core/VortanLibrary.h"
#include "engine/params/BankNames.h"
#include "engine/params/BuiltinBanks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace zorv::vortan
{
namespace
{

constexpr uint64_t kArpeggiatorPatternNo = 81;

// Number 0 stands for the patterns below kPresetPatternCount. The loop then compares the numbers
// from there up to and including kLastPatternNumber with the records in the built-in banks.
TEST(EngineNames, ThePatternNumberShowsThePatternsName)
{
    VortanLibrary engine;
    const BuiltinBanks& banks = BuiltinBanks::instance();
    // The value text keeps the trailing spaces of the 16-character name, so a trimmed "UP" would
    // fail.
    EXPECT_EQ(engine.getParameterValueText(kArpeggiatorPatternNo, ParameterSpace::Program, 0),
              "UP              ");
    for (int n = kPresetPatternCount; n <= kLastPatternNumber; ++n)
    {
        // The two lookups count differently. User patterns are found by a slot that starts at 0,
        // so n equal to kPresetPatternCount becomes slot 0, while findArpeggioPattern takes the
        // whole pattern number.
        const uint8_t* record = n < kPresetPatternCount + kUserPatternCount
                                    ? banks.findFactoryUserPattern(n - kPresetPatternCount)
                                    : banks.findArpeggioPattern(n);
        ASSERT_NE(record, nullptr) << n;
        // The name is the first 16 bytes of the record. Giving the length keeps the padding in the
        // comparison and needs no terminating zero.
        EXPECT_EQ(engine.getParameterValueText(kArpeggiatorPatternNo, ParameterSpace::Program, n),
                  std::string(reinterpret_cast<const char*>(record), 16))
            << "pattern " << n;
    }
}

TEST(EngineNames, AnOscillatorsSampleNameComesFromItsBankAndNumber)
{
    VortanLibrary engine;
    engine.setWaveData(nullptr, 0);
    // In both zones the bank parameter directly follows the sample number: 137 and 138 for the
    // high sample, 142 and 143 for the low one.
    constexpr uint64_t kOsc1HiBank = 135 + 3, kOsc1HiSample = 135 + 2, kOsc1LowBank = 135 + 8,
                       kOsc1LowSample = 135 + 7;
    const struct
    {
        int bank, number;
        bool low;
    } cases[] = {{0, 0, false}, {0, 12, true}, {4, 3, false}};
    for (const auto& c : cases)
    {
        engine.writeProgramParameter(c.low ? kOsc1LowBank : kOsc1HiBank, c.bank);
        engine.writeProgramParameter(c.low ? kOsc1LowSample : kOsc1HiSample, c.number);
        // Reading both values back shows that they were stored unchanged, so a wrong name below
        // points to the lookup and not to the write.
        const int bank = engine.unpackProgramParameter(c.low ? kOsc1LowBank : kOsc1HiBank);
        const int number = engine.unpackProgramParameter(c.low ? kOsc1LowSample : kOsc1HiSample);
        EXPECT_EQ(bank, c.bank);
        EXPECT_EQ(engine.getOscillatorSampleName(1, 0, 0, c.low),
                  getMultisampleName(BuiltinBanks::instance(), bank, number));
        // Without this check the comparison above would also pass if both sides answered "N/A".
        EXPECT_NE(engine.getOscillatorSampleName(1, 0, 0, c.low), "N/A");
    }
    engine.writeProgramParameter(kOsc1HiBank, 1); // a user slot that holds nothing
    engine.writeProgramParameter(kOsc1HiSample, 500);
    EXPECT_EQ(engine.getOscillatorSampleName(1, 0, 0, false), "N/A");
    EXPECT_EQ(engine.getOscillatorSampleName(2, 0, 0, false), "N/A");

    // A choice still queued for the next chunk (no audio runs) is named at once, in either mode.
    engine.setProgramParameter(kOsc1HiBank, 5);
    engine.setProgramParameter(kOsc1HiSample, 9);
    EXPECT_EQ(engine.getOscillatorSampleName(1, 0, 0, false), getMultisampleName(BuiltinBanks::instance(), 5, 9));
    // The sum is 502 + 11180 + 176 + 143 = 12001 for the bank, and 12000 for the sample number
    // just before it. The last term, 143, equals kOsc1LowBank. The name is then asked for with
    // zero-based numbers, timbre 2 and oscillator 1.
    constexpr uint64_t kTimbre3Osc2LowBank = 502 + 5590 * 2 + 176 + 143, kTimbre3Osc2LowSample = kTimbre3Osc2LowBank - 1;
    engine.setCombinationParameter(kTimbre3Osc2LowBank, 6);
    engine.setCombinationParameter(kTimbre3Osc2LowSample, 11);
    EXPECT_EQ(engine.getOscillatorSampleName(0, 2, 1, true), getMultisampleName(BuiltinBanks::instance(), 6, 11));
}

TEST(EngineNames, DrumKitAndDrumSampleNamesByNumber)
{
    VortanLibrary engine;
    EXPECT_EQ(engine.getDrumKitName(0), "Standard Kit");
    EXPECT_EQ(engine.getDrumKitName(78), "SFX");
    // Kit 78 is the last one with a name, so 79 tests the exact limit. SIZE_MAX catches a bounds
    // check that adds one and wraps to 0.
    for (size_t kit : {size_t{79}, size_t{1000}, SIZE_MAX}) EXPECT_EQ(engine.getDrumKitName(kit), "N/A") << kit;
    // Bank sizes: 413, -, -, -, 1324, 454, 56, 37, 35, -, 240.
    const struct
    {
        // The rows sit on both sides of the limits: with 413 samples in bank 0, number 412 has a
        // name and 413 has none. Banks without samples, bank 11 past the end and SIZE_MAX in
        // either place must give "N/A".
        size_t bank, number;
        bool named;
    } cases[] = {{0, 0, true},    {0, 412, true},  {0, 413, false},  {1, 0, false},   {3, 0, false},
                 {4, 1323, true}, {4, 1324, false}, {5, 453, true},  {6, 55, true},   {6, 56, false},
                 {7, 36, true},   {8, 34, true},    {8, 35, false},  {9, 0, false},   {10, 239, true},
                 {10, 240, false}, {11, 0, false},  {SIZE_MAX, 0, false}, {0, SIZE_MAX, false}};
    for (const auto& c : cases)
    {
        const std::string name = engine.getDrumSampleName(c.bank, c.number);
        EXPECT_EQ(name != "N/A", c.named) << c.bank << " " << c.number;
        if (c.named)
        {
            // Drum sample names come without trailing spaces, unlike the padded pattern names. The
            // test for empty stands first because back() on an empty string is undefined.
            EXPECT_FALSE(name.empty() || name.back() == ' ') << c.bank << " " << c.number;
        }
    }
}

TEST(EngineNames, SelectionReadsTheActiveBankSet)
{
    VortanLibrary engine;
    engine.setWaveData(nullptr, 0);
    // The text is exactly 16 characters, so the copy fills the name at the start of program 7 and
    // leaves out the literal's terminating zero.
    std::memcpy(engine.memory().sets[1].programs[0][7], "Set One Program ", 16);
    engine.setActiveBankSet(1);
    engine.selectProgram(0, 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(engine.memory().edit.program), 16),
              "Set One Program ");
    // An unknown set number must leave set 1 active, not fall back to set 0.
    engine.setActiveBankSet(4); // ignored
    EXPECT_EQ(engine.getActiveBankSet(), 1u);
    engine.setActiveBankSet(0);
    // Selecting again is needed because selectProgram fills the edit block from the set that is
    // active when it is called.
    engine.selectProgram(0, 7);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(engine.memory().edit.program), 16),
              "Set One Program ");
}

} // namespace
} // namespace zorv::vortan
