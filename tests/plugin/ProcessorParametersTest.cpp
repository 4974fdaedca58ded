// Which parameters the processor makes, what the host sees of them and what their changes do
// in the engine.

#include "PluginTestSupport.h"

#include "engine/params/ParameterRegistry.h"
#include "plugin/DrumKitEditKey.h"
#include "plugin/EngineAdapter.h"

#include <set>

namespace zorv::vortan
{
namespace
{

using test::setPlain;
using test::sharedProcessor;

// Reads the value straight from the engine, bypassing the parameter object, so a test can check
// both sides of a change separately.
int engineProgram(int index)
{
    return sharedProcessor().getEngine().getProgramParameter(static_cast<uint64_t>(index));
}

TEST(ProcessorParameters, MakesEveryParameterOnceWithAUniqueId)
{
    auto& processor = sharedProcessor();
    const auto& map = processor.getParameterMap();
    // The sum is 52997. The terms 5590, 47029 and 347 are the program, combination and global
    // index counts that the later tests walk through; the other terms add 31 parameters outside
    // those three spaces. A parameter added to the processor has to be added here too.
    EXPECT_EQ(map.size(), size_t{5590 + 47029 + 1 + 9 + 1 + 1 + 9 + 347 + 10});
    std::set<juce::String> ids;
    // The insert reports false in its second member when the id is already in the set, so a
    // duplicate fails at the parameter that repeats it and prints its id.
    for (const DSPParameter* p : map)
        EXPECT_TRUE(ids.insert(p->getParameterIDRef()).second) << p->getParameterIDRef();
    for (const char* id : {"mode", "prog_timbre_name", "combi_timbre8_name", "master_volume", "output_type",
                           "prog_drumkit_edit_key", "combi_timbre_1_drumkit_edit_key", "meter_prog",
                           "meter_combi_timbre8", "meter_master", "global_global_midi_channel"})
        EXPECT_GE(processor.getParameterIndex(id), 0) << id;
}

TEST(ProcessorParameters, OffersTheHostTheFlaggedParametersInRegistryOrder)
{
    auto& processor = sharedProcessor();
    // The expected names are gathered in the order the host must see them: program, combination,
    // the master volume, then global. The comparison further down goes position by position, so
    // moving one of these blocks fails the test even when the set of names stays the same.
    juce::StringArray expected;
    int programCount = 0, combinationCount = 0, globalCount = 0;
    for (size_t i = 0; i < 5590; ++i)
        if (ParameterRegistry::getInfo(i, ParameterSpace::Program).flags != 0)
        {
            expected.add("Prog " + juce::String(ParameterRegistry::getInfo(i, ParameterSpace::Program).name));
            ++programCount;
        }
    for (size_t i = 0; i < 47029; ++i)
        if (ParameterRegistry::getInfo(i, ParameterSpace::Combination).flags != 0)
        {
            expected.add("Combi " +
                         juce::String(ParameterRegistry::getInfo(i, ParameterSpace::Combination).name));
            ++combinationCount;
        }
    expected.add("Master Volume");
    for (size_t i = 0; i < 347; ++i)
        if (ParameterRegistry::getInfo(i, ParameterSpace::Global).flags != 0)
        {
            expected.add("Global " +
                         juce::String(ParameterRegistry::getInfo(i, ParameterSpace::Global).name));
            ++globalCount;
        }
    // The expected list follows the registry, so a changed flag there would alter both sides of
    // the name comparison alike. These fixed counts catch that. Together with the master volume
    // they give 64 + 428 + 1 + 0 = 493 host parameters, at indices 0 to 492.
    EXPECT_EQ(programCount, 64);
    EXPECT_EQ(combinationCount, 428);
    EXPECT_EQ(globalCount, 0);

    const auto& host = processor.getParameters();
    // A different length ends the test here, because the loop below pairs both lists by index.
    ASSERT_EQ(host.size(), expected.size());
    for (int i = 0; i < host.size(); ++i)
    {
        auto* p = dynamic_cast<DSPParameter*>(host[i]);
        ASSERT_NE(p, nullptr);
        // The length limit of 1000 is there so that long names are compared whole and not cut
        // short.
        EXPECT_EQ(p->getName(1000), expected[i]) << i;
        EXPECT_TRUE(p->isAutomatable());
        EXPECT_EQ(p->getFlags(), 7);
        EXPECT_EQ(processor.getDSPParameter(i), p) << "host parameters hold keys 0 .. H - 1";
        // Up to 999 steps the host is told the true count; above that it gets the largest 32-bit
        // integer instead. A parameter with 128 values reports 128, one with 1000 values reports
        // 2147483647.
        EXPECT_EQ(p->getNumSteps(), p->getStepCount() <= 999 ? p->getStepCount() : 2147483647);
    }
}

TEST(ProcessorParameters, NamesAndRangesComeFromTheRegistry)
{
    auto& processor = sharedProcessor();
    VortanLibrary& engine = processor.getEngine();
    struct Case
    {
        ParameterSpace space;
        int index;
        const char* prefix;
    };
    // One index from each space is enough here, since each space has its own accessor and its own
    // name prefix.
    for (const Case& c :
         {Case{ParameterSpace::Program, 95, "Prog "}, Case{ParameterSpace::Combination, 129, "Combi "},
          Case{ParameterSpace::Global, 0, "Global "}})
    {
        DSPParameterVortan* p = c.space == ParameterSpace::Program ? processor.getProgramParameter(c.index)
                                : c.space == ParameterSpace::Combination
                                    ? processor.getCombinationParameter(c.index)
                                    : processor.getGlobalParameterObject(c.index);
        ASSERT_NE(p, nullptr);
        const auto i = static_cast<uint64_t>(c.index);
        const std::string name = engine.getParameterName(i, c.space);
        EXPECT_EQ(p->getFullName(), c.prefix + juce::String(name));
        const ValueRange range = engine.getParameterRange(i, c.space);
        // Both ends of the range are valid values, hence the + 1: a range of 0 to 127 has 128
        // steps.
        EXPECT_EQ(p->getStepCount(), range.max - range.min + 1);
        EXPECT_EQ(p->getDefaultPlainValue(), static_cast<float>(engine.getParameterDefault(i, c.space)));
        // The parameter is asked with its normalised value and the engine with the plain one, so
        // equal texts also show that the two values agree. The length argument of 0 must leave the
        // text uncut.
        EXPECT_EQ(p->getText(p->getValue(), 0), juce::String(engine.getParameterValueText(
                                                    i, c.space, static_cast<int>(p->getPlainValue()))));
    }
}

TEST(ProcessorParameters, EveryEngineIndexFindsItsOwnParameterUnderItsKey)
{
    VortanPluginAudioProcessor& processor = sharedProcessor();
    struct Space
    {
        ParameterSpace space;
        int count;
    };
    for (const Space s : {Space{ParameterSpace::Program, 5590}, Space{ParameterSpace::Combination, 47029},
                          Space{ParameterSpace::Global, 347}})
    {
        // Fatal assertions end the test at the first wrong index. With 52966 indices in the three
        // spaces, one shifted table would otherwise print a failure for nearly each of them, and a
        // null pointer would be dereferenced.
        for (int index = 0; index < s.count; ++index)
        {
            const DSPParameterVortan* p =
                s.space == ParameterSpace::Program       ? processor.getProgramParameter(index)
                : s.space == ParameterSpace::Combination ? processor.getCombinationParameter(index)
                                                         : processor.getGlobalParameterObject(index);
            ASSERT_NE(p, nullptr) << index;
            ASSERT_EQ(p->getSpace(), s.space) << index;
            ASSERT_EQ(p->getEngineIndex(), index);
            // Goes the other way round: the key stored in the parameter has to lead back to the
            // same object, not just to one with equal contents.
            ASSERT_EQ(processor.getDSPParameter(p->getProcessorIndex()), p) << index;
        }
    }
    // An index just outside a space gives null. It is neither clamped to the last parameter nor
    // carried over into the next space.
    EXPECT_EQ(processor.getProgramParameter(-1), nullptr);
    EXPECT_EQ(processor.getProgramParameter(5590), nullptr);
    EXPECT_EQ(processor.getCombinationParameter(47029), nullptr);
    EXPECT_EQ(processor.getGlobalParameterObject(347), nullptr);
}

TEST(ProcessorParameters, ProcessorsShareAnIndexsValueTextsAndKeepTheirOwnEffectColumnTexts)
{
    VortanPluginAudioProcessor& first = sharedProcessor();
    // Lives alongside the shared processor, so both hold their texts at the same time and the
    // addresses compared below belong to live objects.
    VortanPluginAudioProcessor second;
    struct Case
    {
        ParameterSpace space;
        int index;
    };
    // Host parameters and others; the last two are column 0 of insert slot 1.
    const Case shared[] = {{ParameterSpace::Program, 95}, {ParameterSpace::Program, 16},
                           {ParameterSpace::Combination, 129}, {ParameterSpace::Combination, 3000},
                           {ParameterSpace::Global, 0}};
    const auto parameterOf = [](VortanPluginAudioProcessor& processor, const Case& c)
    {
        return c.space == ParameterSpace::Program       ? processor.getProgramParameter(c.index)
               : c.space == ParameterSpace::Combination ? processor.getCombinationParameter(c.index)
                                                        : processor.getGlobalParameterObject(c.index);
    };
    // The fatal size check leaves only this lambda, not the test; it keeps the loop from reading
    // past the shorter list.
    const auto expectEngineTexts = [](VortanPluginAudioProcessor& processor, const Case& c,
                                      const std::vector<ParameterValueText>& texts)
    {
        std::vector<ParameterValueText> expected;
        processor.getEngine().getParameterValueList(static_cast<uint64_t>(c.index), c.space, expected);
        ASSERT_EQ(texts.size(), expected.size()) << c.index;
        for (size_t v = 0; v < texts.size(); ++v)
        {
            EXPECT_EQ(texts[v].text, expected[v].text) << c.index << ": " << v;
            EXPECT_EQ(texts[v].valid, expected[v].valid) << c.index << ": " << v;
        }
    };
    for (const Case& c : shared)
    {
        // These have to be references. Copies would have addresses of their own, and the
        // comparison below would fail even for a shared list.
        const auto& a = parameterOf(first, c)->getValueTexts();
        const auto& b = parameterOf(second, c)->getValueTexts();
        EXPECT_EQ(&a, &b) << "index " << c.index << " made its texts twice";
        // The list is also held against the second processor's own engine, since sharing is right
        // only if the texts fit both.
        expectEngineTexts(second, c, b);
    }

    // Both types are set before the column texts are fetched, because the texts of a column depend
    // on the effect in its slot.
    setPlain(*first.getProgramParameter(16), 2.0f); // Stereo Compressor
    setPlain(*second.getProgramParameter(16), 17.0f); // St.HarmonicChorus
    const Case column{ParameterSpace::Program, 5404};
    const auto& a = parameterOf(first, column)->getValueTexts();
    const auto& b = parameterOf(second, column)->getValueTexts();
    EXPECT_NE(&a, &b);
    EXPECT_NE(a.front().text, b.front().text) << "the column shows another slot's effect";
}

TEST(ProcessorParameters, DrumKitEditKeysShowNoteNames)
{
    auto* key = sharedProcessor().findParameter("prog_drumkit_edit_key");
    ASSERT_NE(key, nullptr);
    // The octave is the key divided by 12, less one: 60 / 12 - 1 = 4 gives C4, and 127 is 10 * 12
    // + 7, which gives G9. This expects the key at its default, so tests that move it have to put
    // it back.
    EXPECT_EQ(key->getCurrentValueText(), "C4");
    EXPECT_EQ(key->getTextForValue(0.0f), "C-1");
    EXPECT_EQ(key->getTextForValue(1.0f), "G9");
}

// The edit key reads back as the drum-key rule resolves it: its plain value stays unstepped
// and every text names the key that value truncates to, for all nine edit keys.
TEST(ProcessorParameters, ADrumKitEditKeyReadsAsTheKeyItResolvesTo)
{
    // The fractions show truncation, not rounding: 60.9 still names key 60, and 126.99 is key 126,
    // which is 10 * 12 + 6 and so F#9.
    const struct
    {
        float plain;
        int key;
        const char* name;
    } cases[] = {{60.0f, 60, "C4"}, {60.9f, 60, "C4"},     {61.0f, 61, "C#4"},
                 {0.4f, 0, "C-1"},  {126.99f, 126, "F#9"}, {127.0f, 127, "G9"}};
    for (const char* id :
         {"prog_drumkit_edit_key", "combi_timbre_1_drumkit_edit_key", "combi_timbre_8_drumkit_edit_key"})
    {
        DSPParameter* key = sharedProcessor().findParameter(id);
        ASSERT_NE(key, nullptr) << id;
        for (const auto& c : cases)
        {
            const float v = key->convertTo0to1(c.plain);
            key->setValue(v);
            // The tolerance covers the float rounding of the trip to the normalised value and
            // back. It is far smaller than the fractions tested, so a value snapped to a whole key
            // would fail.
            EXPECT_NEAR(key->getPlainValue(), c.plain, 1e-4) << id << " " << c.plain;
            EXPECT_EQ(currentDrumKey(key->getPlainValue()), c.key) << id << " " << c.plain;
            EXPECT_EQ(key->getCurrentValueText(), c.name) << id << " " << c.plain;
            EXPECT_EQ(key->getText(v, 0), c.name) << id << " " << c.plain;
            // A text names a whole key, so the fraction is lost on the way back: "C4", read from
            // 60.9, returns the normalised value of 60. Exact equality works because both sides
            // come from the same conversion.
            EXPECT_EQ(key->getValueForText(c.name), key->convertTo0to1(static_cast<float>(c.key))) << id;
        }
        // The processor is shared between tests, and the test above expects C4.
        key->setValue(key->getDefaultValue());
        EXPECT_EQ(key->getCurrentValueText(), "C4") << id;
    }
}

TEST(ProcessorParameters, ANewEffectTypeResetsItsColumnsToTheTypeDefaults)
{
    auto& processor = sharedProcessor();
    DSPParameterVortan* type = processor.getProgramParameter(16);
    // Two types in turn, so the second pass finds the columns filled by the first and has to
    // overwrite them.
    for (int t : {2, 17})
    {
        setPlain(*type, static_cast<float>(t));
        const int count = engine_adapter::getEffectParamCount(t);
        // With a count of 0 the loop below would check nothing and the test would pass.
        ASSERT_GT(count, 0);
        for (int i = 0; i < count; ++i)
        {
            const int expected = engine_adapter::getEffectColumnDefault(t, i);
            // The reset must arrive in the parameter object and in the engine; if only one were
            // updated, the editor and the sound would disagree. Column i lies at index 5404 + i.
            EXPECT_EQ(static_cast<int>(processor.getProgramParameter(5404 + i)->getPlainValue()), expected)
                << t << ":" << i;
            EXPECT_EQ(engineProgram(5404 + i), expected) << t << ":" << i;
        }
    }
}

TEST(ProcessorParameters, SwitchingToDrumsKeepsOscillatorOnesHighSample)
{
    auto& processor = sharedProcessor();
    DSPParameterVortan* mode = processor.getProgramParameter(95);
    // Starts from a known mode, and the sample is read only after this change, so the values
    // compared are those in force just before the switch.
    setPlain(*mode, 0.0f);
    const int bank = engineProgram(138);
    const int number = engineProgram(137);
    setPlain(*mode, 2.0f);
    // Shows that the switch arrived. Without this check, an ignored mode change would leave the
    // sample untouched and pass.
    EXPECT_EQ(engineProgram(95), 2);
    EXPECT_EQ(engineProgram(138), bank);
    EXPECT_EQ(engineProgram(137), number);
    EXPECT_EQ(static_cast<int>(processor.getProgramParameter(137)->getPlainValue()), number);
    // Puts the mode back for the tests that use the shared processor afterwards.
    setPlain(*mode, 0.0f);
}

TEST(ProcessorParameters, GlobalMidiChannelMovesTheChannelMask)
{
    auto& processor = sharedProcessor();
    DSPParameterVortan* channel = processor.getGlobalParameterObject(0);
    setPlain(*channel, 4.0f);
    // The mask holds a single bit, at the position of the parameter's value: 4 gives 16 and 0
    // gives 1. The old bit has to go, or the mask would be 17 here.
    EXPECT_EQ(processor.getMidiChannelMask(), 1 << 4);
    setPlain(*channel, 0.0f);
    EXPECT_EQ(processor.getMidiChannelMask(), 1);
}

TEST(ProcessorParameters, ModeParameterSwitchesTheEngineAndMarksTheProgramEdited)
{
    auto& processor = sharedProcessor();
    DSPParameterVortan* mode = processor.findParameter("mode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getCurrentValueText(), "Prog") << "the processor starts in program mode";
    // Clears what earlier tests left, so the flag checked at the end can only come from the two
    // switches below.
    processor.getProgramManager()->setEdited(false);
    // The normalised 0 selects combination mode and 1 program mode. Ending on 1 leaves the shared
    // processor in the mode it started in.
    mode->setValueNotifyingHost(0.0f);
    EXPECT_TRUE(processor.isCombiMode());
    mode->setValueNotifyingHost(1.0f);
    EXPECT_FALSE(processor.isCombiMode());
    EXPECT_TRUE(processor.getProgramManager()->isEdited());
}

TEST(ProcessorParameters, StartsOnTheFirstProgramOfTheFirstBank)
{
    // A new processor is needed because other tests may have changed the shared one. Its program
    // number counts from 0.
    VortanPluginAudioProcessor fresh;
    const auto program = fresh.getProgramManager()->getCurrentProgram();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->mode, "Program");
    EXPECT_EQ(program->bank, "INT-A");
    EXPECT_EQ(program->number, 0);
}

TEST(ProcessorParameters, ATimbreThatDoesNotPlayShowsDashesForItsProgram)
{
    auto& processor = sharedProcessor();
    // Each timbre takes 47 indices from 126 on, and timbres count from 0 here, so the third one's
    // status is 126 + 94 + 3 = 223. The id below counts from 1, while getTimbreProgramName takes 2
    // for the same timbre.
    DSPParameterVortan* status = processor.getCombinationParameter(126 + 47 * 2 + 3);
    DSPParameterVortan* name = processor.findParameter("combi_timbre3_name");
    ASSERT_NE(name, nullptr);
    // Kept as the normalised value, so it can be handed back to setValue unconverted at the end.
    const float before = status->getValue();
    setPlain(*status, 1.0f);
    EXPECT_EQ(name->getCurrentValueText(), "--------");
    EXPECT_EQ(processor.getTimbreProgramName(2), "--------");
    setPlain(*status, 0.0f);
    EXPECT_NE(name->getCurrentValueText(), "--------");
    status->setValue(before);
}

TEST(ProcessorParameters, MasterVolumeAndOutputTypeReachTheEngine)
{
    auto& processor = sharedProcessor();
    DSPParameterVortan* volume = processor.findParameter("master_volume");
    DSPParameterVortan* output = processor.findParameter("output_type");
    setPlain(*volume, 90.0f);
    EXPECT_EQ(processor.getEngine().getMasterVolume(), 90);
    setPlain(*output, 2.0f);
    EXPECT_EQ(processor.getEngine().getOutputType(), 2);
    // The second value shows that the engine follows each change, and it leaves the output type at
    // 0 for later tests.
    setPlain(*output, 0.0f);
    EXPECT_EQ(processor.getEngine().getOutputType(), 0);
    setPlain(*volume, 100.0f);
}

TEST(ProcessorParameters, ChangedParametersReachTheEditorOnce)
{
    auto& processor = sharedProcessor();
    std::vector<int> changed;
    // Takes out the changes that earlier tests left pending; they would otherwise appear in the
    // list compared below.
    processor.getChangedParameters(changed);
    changed.clear();
    DSPParameterVortan* p = processor.getProgramParameter(68);
    // Picks a value that differs from the current one, 2 if it is 1 and otherwise 1, so that there
    // is a real change to report.
    setPlain(*p, p->getPlainValue() == 1.0f ? 2.0f : 1.0f);
    processor.getChangedParameters(changed);
    EXPECT_EQ(changed, std::vector<int>{p->getProcessorIndex()});
    changed.clear();
    // Reading the changes also uses them up, so a second call without a new change has to add
    // nothing.
    processor.getChangedParameters(changed);
    EXPECT_TRUE(changed.empty());
}

} // namespace
} // namespace zorv::vortan
