// The engine root's names of patterns, oscillator samples and the active bank set.

#include "engine/core/VortanLibrary.h"
#include "engine/params/BankNames.h"
#include "engine/params/BuiltinBanks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace zorv::vortan
{
namespace
{

constexpr uint64_t kArpeggiatorPatternNo = 81;

TEST(EngineNames, ThePatternNumberShowsThePatternsName)
{
    VortanLibrary engine;
    const BuiltinBanks& banks = BuiltinBanks::instance();
    EXPECT_EQ(engine.getParameterValueText(kArpeggiatorPatternNo, ParameterSpace::Program, 0),
              "UP              ");
    for (int n = kPresetPatternCount; n <= kLastPatternNumber; ++n)
    {
        const uint8_t* record = n < kPresetPatternCount + kUserPatternCount
                                    ? banks.findFactoryUserPattern(n - kPresetPatternCount)
                                    : banks.findArpeggioPattern(n);
        ASSERT_NE(record, nullptr) << n;
        EXPECT_EQ(engine.getParameterValueText(kArpeggiatorPatternNo, ParameterSpace::Program, n),
                  std::string(reinterpret_cast<const char*>(record), 16))
            << "pattern " << n;
    }
}

TEST(EngineNames, AnOscillatorsSampleNameComesFromItsBankAndNumber)
{
    VortanLibrary engine;
    engine.setWaveData(nullptr, 0, false);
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
        const int bank = engine.unpackProgramParameter(c.low ? kOsc1LowBank : kOsc1HiBank);
        const int number = engine.unpackProgramParameter(c.low ? kOsc1LowSample : kOsc1HiSample);
        EXPECT_EQ(bank, c.bank);
        EXPECT_EQ(engine.getOscillatorSampleName(1, 0, 0, c.low),
                  getMultisampleName(BuiltinBanks::instance(), bank, number));
        EXPECT_NE(engine.getOscillatorSampleName(1, 0, 0, c.low), "N/A");
    }
    engine.writeProgramParameter(kOsc1HiBank, 1); // a user slot that holds nothing
    engine.writeProgramParameter(kOsc1HiSample, 500);
    EXPECT_EQ(engine.getOscillatorSampleName(1, 0, 0, false), "N/A");
    EXPECT_EQ(engine.getOscillatorSampleName(2, 0, 0, false), "N/A");
}

TEST(EngineNames, SelectionReadsTheActiveBankSet)
{
    VortanLibrary engine;
    engine.setWaveData(nullptr, 0, false);
    std::memcpy(engine.memory().sets[1].programs[0][7], "Set One Program ", 16);
    engine.setActiveBankSet(1);
    engine.selectProgram(0, 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(engine.memory().edit.program), 16),
              "Set One Program ");
    engine.setActiveBankSet(4); // ignored
    EXPECT_EQ(engine.getActiveBankSet(), 1u);
    engine.setActiveBankSet(0);
    engine.selectProgram(0, 7);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(engine.memory().edit.program), 16),
              "Set One Program ");
}

} // namespace
} // namespace zorv::vortan
