// Conversions, texts and lookups of the host-side parameter classes.

#include "PluginTestSupport.h"

#include <cmath>
#include <limits>

namespace zorv::vortan
{
namespace
{

// Checks the parameter classes on their own, without a processor. A parameter holds a normalised
// value from 0 to 1 and maps it to a plain range with a step count, so the tests set the range
// first, then write a value and read it back as a number, a text or a callback count. Position
// lookups need only a space and an engine index. Each test builds its own objects, so their order
// does not matter.
TEST(MakeParameterId, FoldsDisplayNamesIntoIds)
{
    // Runs of spaces are not squeezed to one: three still leave two underscores. An opening
    // bracket separates words, as in "JS(X)", but after a space adds no second underscore; closing
    // brackets and slashes vanish, while a full stop stays.
    const std::pair<const char*, const char*> cases[] = {
        {"a  b", "a_b"},
        {"a   b", "a__b"},
        {"Level (dB)", "level_db"},
        {"x/", "x"},
        {"", ""},
        {"prog_Osc 2 Hi Sample No.", "prog_osc_2_hi_sample_no."},
        {"prog_MFX Chain On/Off", "prog_mfx_chain_onoff"},
        {"combi_Timbre 1 JS(X) As AMS Filter", "combi_timbre_1_js_x_as_ams_filter"},
        {"Output Type", "output_type"},
        {"Combi Timbre1 Name", "combi_timbre1_name"},
    };
    for (const auto& [name, id] : cases) EXPECT_EQ(makeParameterIDString(name), juce::String(id)) << name;
}

std::unique_ptr<DSPParameterVortan> processorSide(float minValue, float maxValue, int steps)
{
    auto p = std::make_unique<DSPParameterVortan>(nullptr, [](DSPParameter*) {});
    p->setProcessorSide(true);
    p->setRange(minValue, maxValue, steps, minValue);
    return p;
}

TEST(DSPParameter, ReportsStepsUpTo999AndContinuousBeyond)
{
    // 999 is the last count reported as it is; 1000 and 0 both give the largest int, which JUCE
    // uses for continuous parameters.
    const std::pair<int, int> cases[] = {{1, 1}, {999, 999}, {1000, 2147483647}, {0, 2147483647}};
    for (const auto& [steps, reported] : cases)
    {
        DSPParameter p(nullptr, [](DSPParameter*) {});
        p.setRange(0.0f, 1.0f, steps, 0.0f);
        EXPECT_EQ(p.getNumSteps(), reported) << steps;
    }
}

TEST(DSPParameterVortan, PlainValueIsAWholeClampedEngineValue)
{
    // The plain value is -99 + 198 * normalised, so 0.5 gives 0. 1.2 would give 138.6 and is held
    // at 99, -3 is held at -99, and NaN falls back to the minimum.
    const std::pair<float, float> cases[] = {{0.5f, 0.0f},
                                             {std::numeric_limits<float>::quiet_NaN(), -99.0f},
                                             {1.2f, 99.0f},
                                             {-3.0f, -99.0f},
                                             {0.0f, -99.0f}};
    for (const auto& [normalised, plain] : cases)
    {
        DSPParameterVortan p(nullptr, [](DSPParameter*) {});
        p.setRange(-99.0f, 99.0f, 199, 0.0f);
        p.storeValue(normalised);
        EXPECT_EQ(p.getPlainValue(), plain) << normalised;
    }
}

TEST(DSPParameter, ConvertsPlainValuesWithoutClamping)
{
    DSPParameter empty(nullptr, [](DSPParameter*) {});
    // Minimum equals maximum here, so the usual division by the span would divide by zero; the
    // result must be 0.
    empty.setRange(0.0f, 0.0f, 1, 0.0f);
    EXPECT_EQ(empty.convertTo0to1(5.0f), 0.0f);
    DSPParameter wide(nullptr, [](DSPParameter*) {});
    wide.setRange(0.0f, 99.0f, 100, 0.0f);
    // 127 / 99 is about 1.28: a caller that needs 0 to 1 must clamp the result itself.
    EXPECT_GT(wide.convertTo0to1(127.0f), 1.0f);
}

TEST(DSPParameter, FindsValuesByTextCaseAndNumberInsensitively)
{
    auto p = processorSide(0.0f, 6.0f, 7);
    p->setValueTexts(
        {{"Off", true}, {"On", true}, {"2", true}, {"3", true}, {"4", true}, {"5", true}, {"6", true}});
    // Differs from the default of 0, so the last check shows that an unknown text returns the
    // current value. "+05" is matched as the number 5, giving step 5 of 6.
    p->storeValue(0.5f);
    EXPECT_FLOAT_EQ(p->getValueForText("+05"), 5.0f / 6.0f);
    EXPECT_FLOAT_EQ(p->getValueForText("ON"), 1.0f / 6.0f);
    EXPECT_FLOAT_EQ(p->getValueForText("loud"), 0.5f);
}

TEST(DSPParameter, ShowsNumbersWithTwoDecimalsAndTheLabel)
{
    DSPParameter meter(nullptr, [](DSPParameter*) {});
    meter.setIdentity("meter_x", "Meter X", "dB");
    meter.setRange(-70.0f, 6.0f, 770, -70.0f);
    // Halfway through the range is -70 + 0.5 * 76 = -32. The second argument of getText below
    // limits the length, so three characters leave just "-32".
    EXPECT_EQ(meter.getTextForValue(0.5f), "-32.00 dB");
    EXPECT_EQ(meter.getText(0.5f, 3), "-32");
}

TEST(DSPParameter, RunsTheCallbackOnlyForANewValueUnlessForced)
{
    int calls = 0;
    DSPParameter p(nullptr, [&calls](DSPParameter*) { ++calls; });
    p.setRange(0.0f, 10.0f, 11, 0.0f);
    p.setValue(0.0f);
    EXPECT_EQ(calls, 0);
    p.setValue(0.3f);
    EXPECT_EQ(calls, 1);
    // The value is unchanged, yet this call still runs the callback; setValueFromEngine below
    // stores a new value without running it.
    p.setValueAndNotify(0.3f);
    EXPECT_EQ(calls, 2);
    p.setValueFromEngine(0.7f);
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(p.getValue(), 0.7f);
}

TEST(DSPParameter, ChangingASharedDescriptorChangesOnlyThatParameter)
{
    ParameterDescriptor shared;
    shared.id = "prog_x";
    shared.name = "prog_X";
    shared.setRange(0.0f, 10.0f, 11, 5.0f);
    DSPParameter changed(nullptr, [](DSPParameter*) {});
    DSPParameter other(nullptr, [](DSPParameter*) {});
    changed.useDescriptor(shared);
    other.useDescriptor(shared);
    EXPECT_FLOAT_EQ(other.getValue(), 0.5f);

    // Also moves the value to the new default, 10 / 100 = 0.1, while the descriptor and the other
    // parameter keep 0 to 10.
    changed.setRange(0.0f, 100.0f, 101, 10.0f);
    changed.setIdentity("own_x", "Own X", "ms");
    changed.setFlags(0, false);
    EXPECT_FLOAT_EQ(changed.getValue(), 0.1f);
    EXPECT_EQ(changed.getParameterID(), "own_x");
    EXPECT_EQ(changed.getLabel(), "ms");
    EXPECT_EQ(changed.getFlags(), 0);
    EXPECT_EQ(shared.id, "prog_x");
    EXPECT_FLOAT_EQ(shared.maxValue, 10.0f);
    EXPECT_EQ(other.getParameterIDRef(), "prog_x");
    EXPECT_EQ(other.getFullName(), "prog_X");
    EXPECT_FLOAT_EQ(other.getMaxValue(), 10.0f);
    EXPECT_EQ(other.getStepCount(), 11);
    EXPECT_EQ(other.getFlags(), 7);
    EXPECT_FLOAT_EQ(other.getDefaultValue(), 0.5f);
}
TEST(DSPParameter, TakesAHostValueClampedAndIgnoresNaN)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> cases[] = {
        {0.25f, 0.25f}, {std::nanf(""), 0.5f}, {inf, 1.0f},  {-inf, 0.0f},  {-0.0f, 0.0f},
        {1e30f, 1.0f},  {-1e30f, 0.0f},        {1.5f, 1.0f}, {-0.5f, 0.0f},
    };
    for (const auto& [sent, kept] : cases)
    {
        auto p = processorSide(0.0f, 127.0f, 127);
        // A known starting value: the NaN row passes only if the bad value leaves this 0.5 in
        // place.
        p->setValue(0.5f);
        p->setValue(sent);
        EXPECT_EQ(p->getValue(), kept) << sent;
        // Needed besides the comparison above, because -0.0 == 0.0 and a kept minus sign would go
        // unnoticed.
        EXPECT_FALSE(std::signbit(p->getValue())) << sent;
        p->setValueAndNotify(sent);
        EXPECT_EQ(p->getValue(), kept) << sent;
    }
}

TEST(DSPParameterVortan, LocatesTimbresArpeggiatorsAndSampleSlots)
{
    auto at = [](ParameterSpace space, int index)
    {
        auto p = std::make_unique<DSPParameterVortan>(nullptr, [](DSPParameter*) {});
        p->setSpace(space);
        p->setEngineIndex(index);
        return p;
    };
    // Both edges of each 14-index block are tested: 84 to 97 is the first arpeggiator, 98 to 111
    // the second, and 112 is already outside.
    const std::pair<int, int> arpeggiators[] = {{84, 0}, {97, 0}, {98, 1}, {111, 1}, {112, -1}, {150, -1}};
    for (const auto& [index, expected] : arpeggiators)
        EXPECT_EQ(at(ParameterSpace::Combination, index)->getArpeggiatorIndex(), expected) << index;
    EXPECT_EQ(at(ParameterSpace::Program, 84)->getArpeggiatorIndex(), -1);
    // Timbre blocks are 5590 indices wide and start at 502, so this is the last index of timbre 7,
    // and 501 lies just before timbre 0.
    EXPECT_EQ(at(ParameterSpace::Combination, 502 + 5590 * 7 + 5589)->getTimbreIndex(), 7);
    EXPECT_EQ(at(ParameterSpace::Combination, 501)->getTimbreIndex(), -1);

    struct Case
    {
        ParameterSpace space;
        int index;
        int zone, oscillator, timbre;
    };
    // -1 marks a part that does not apply: a program slot has no timbre, and index 150 belongs to
    // oscillator 0 but to no zone.
    const Case slots[] = {
        {ParameterSpace::Program, 140, 1, 0, -1},
        {ParameterSpace::Combination, 502 + 5590 * 2 + 320, 1, 1, 2},
        {ParameterSpace::Program, 100, -1, -1, -1},
        {ParameterSpace::Program, 135, 0, 0, -1},
        {ParameterSpace::Program, 150, -1, 0, -1},
    };
    for (const Case& c : slots)
    {
        const SampleSlot slot = at(c.space, c.index)->getSampleSlot();
        EXPECT_EQ(slot.zone, c.zone) << c.index;
        EXPECT_EQ(slot.oscillator, c.oscillator) << c.index;
        EXPECT_EQ(slot.timbre, c.timbre) << c.index;
    }
}

TEST(MeterParameter, AnswersItsLevelsAndOthersMinusOne)
{
    MeterParameter meter;
    meter.setLevels(0.25f, 0.75f);
    EXPECT_FLOAT_EQ(meter.getMeterLevel(0), 0.25f);
    EXPECT_FLOAT_EQ(meter.getMeterLevel(1), 0.75f);
    // A channel beyond the second answers with the second level, not with the -1 of a parameter
    // that is no meter.
    EXPECT_FLOAT_EQ(meter.getMeterLevel(5), 0.75f);
    DSPParameter other(nullptr, [](DSPParameter*) {});
    EXPECT_FLOAT_EQ(other.getMeterLevel(0), -1.0f);
}

} // namespace
} // namespace zorv::vortan
