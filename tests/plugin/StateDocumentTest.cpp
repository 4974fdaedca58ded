// The state document: what is written, that it reads back into a fresh processor, what bad
// input does, and global.settings.

#include "PluginTestSupport.h"

namespace zorv::vortan
{
namespace
{

using test::chunkOf;
using test::setPlain;
using test::sharedProcessor;
using test::stateOf;

// Reads the "key" of each entry in document order. A value that is no array gives an empty list,
// which would satisfy the checks for absent keys, so callers also need a check that some key is
// present.
juce::StringArray keysOf(const juce::var& list)
{
    juce::StringArray keys;
    if (const auto* elements = list.getArray())
        for (const auto& e : *elements) keys.add(e["key"].toString());
    return keys;
}

// Drops the last byte, which the chunk's format fixes as a NUL, so texts compare without it. The
// chunk must hold at least one byte.
juce::String chunkText(const juce::MemoryBlock& chunk)
{
    return juce::String::fromUTF8(static_cast<const char*>(chunk.getData()),
                                  static_cast<int>(chunk.getSize()) - 1);
}

TEST(StateDocument, AProgramModeStateHoldsTheProgramSideOnly)
{
    auto& processor = sharedProcessor();
    // Other tests use the same processor, so the mode is set here rather than assumed.
    setPlain(*processor.findParameter("mode"), 1.0f);
    const juce::var state = stateOf(processor);
    ASSERT_TRUE(state.isObject());
    auto* object = state.getDynamicObject();
    const auto& properties = object->getProperties();
    // The names are then checked by position: the order of the properties is part of the format,
    // not just their presence. The assertion stops the test before an index past the end.
    ASSERT_EQ(properties.size(), 5);
    EXPECT_EQ(properties.getName(0).toString(), "version");
    EXPECT_EQ(properties.getName(1).toString(), "general_program_information");
    EXPECT_EQ(properties.getName(2).toString(), "dsp_settings");
    EXPECT_EQ(properties.getName(3).toString(), "global_settings");
    EXPECT_EQ(properties.getName(4).toString(), "data_type");
    EXPECT_EQ(static_cast<int>(state["version"]), 1280);
    EXPECT_EQ(state["data_type"].toString(), "program");

    const juce::StringArray dsp = keysOf(state["dsp_settings"]);
    for (const auto& key : dsp) EXPECT_FALSE(key.startsWith("combi_") || key.startsWith("global_")) << key;
    for (const char* key : {"prog_timbre_name", "mode", "master_volume", "output_type", "prog_glowamp_onoff"})
        EXPECT_TRUE(dsp.contains(key)) << key;
    // These program-side and meter keys are left out although their prefix alone would not exclude
    // them.
    for (const char* key : {"prog_knob1", "prog_knob4", "prog_drumkit_edit_key", "meter_master"})
        EXPECT_FALSE(dsp.contains(key)) << key;
    const juce::StringArray globals = keysOf(state["global_settings"]);
    // The same number of entries is expected in global.settings, which the GlobalSettings tests
    // check.
    EXPECT_EQ(globals.size(), 347);
    EXPECT_TRUE(globals.contains("global_global_midi_channel"));

    const juce::var info = state["general_program_information"];
    for (const char* key : {"name", "category", "categoryIndex", "author", "mode", "bank", "number",
                            "vortan_bank_number", "vortan_program_number", "user_sample_name_osc1_high"})
        EXPECT_TRUE(info.hasProperty(key)) << key;
}

TEST(StateDocument, TheChunkIsOneLineOfJsonAndOneNul)
{
    const juce::MemoryBlock chunk = chunkOf(sharedProcessor());
    // Guards the two reads from the end below, at size - 1 and size - 2.
    ASSERT_GT(chunk.getSize(), 2u);
    const auto* bytes = static_cast<const char*>(chunk.getData());
    EXPECT_EQ(bytes[chunk.getSize() - 1], '\0');
    // With the check above, this makes the ending exactly one NUL, without padding before it.
    EXPECT_NE(bytes[chunk.getSize() - 2], '\0');
    EXPECT_FALSE(chunkText(chunk).containsAnyOf("\r\n"));
    EXPECT_TRUE(chunkText(chunk).startsWith("{\"version\": 1280"));
}

/** Equal texts; else the first difference with some context. */
::testing::AssertionResult sameText(const juce::String& a, const juce::String& b)
{
    if (a == b) return ::testing::AssertionSuccess();
    // Stops at the first unequal character or at the end of the shorter text: "abc" against "abcd"
    // gives 3.
    int i = 0;
    while (i < a.length() && i < b.length() && a[i] == b[i]) ++i;
    // Near the start of the text i - 80 is negative, which juce::String::substring treats as 0.
    return ::testing::AssertionFailure() << "differ at " << i << ": ..." << a.substring(i - 80, i + 80)
                                         << "\n  vs ..." << b.substring(i - 80, i + 80);
}

// One mode to test: the plain value for the "mode" parameter and the "data_type" the document must
// then carry. The text also becomes part of the test's name, so it may hold only letters, digits
// and underscores.
struct ModeCase
{
    int mode;
    const char* dataType;
};

class RoundTrip : public ::testing::TestWithParam<ModeCase>
{
};

// Changes several values away from their usual state, writes a chunk, loads it into a new
// processor and lets that one write its own. Comparing the two texts covers the whole document at
// once; the engine is asked separately, because equal parameters do not prove that it was told.
TEST_P(RoundTrip, AFreshProcessorReadsTheSameDocumentBack)
{
    auto& source = sharedProcessor();
    setPlain(*source.findParameter("mode"), static_cast<float>(GetParam().mode));
    const bool combi = GetParam().mode == 0;
    // In combination mode this gives 126 + 235 + 9 = 370. The index counts within the list of the
    // chosen mode, so the same number means another parameter in the other list.
    const int edited = combi ? 126 + 47 * 5 + 9 : 68; // a timbre pan, a master EQ gain
    DSPParameterVortan* p =
        combi ? source.getCombinationParameter(edited) : source.getProgramParameter(edited);
    setPlain(*p, p->getMinValue() + 3.0f);
    setPlain(*source.findParameter("output_type"), 1.0f);
    setPlain(*source.findParameter("master_volume"), 77.0f);
    // Learned controllers are stored by the parameter's index in the processor, not by its index
    // in the program or combination list used above.
    source.getMidiCCAssignments().assign(p->getProcessorIndex(), 21);
    const juce::MemoryBlock chunk = chunkOf(source);
    EXPECT_EQ(stateOf(source)["data_type"].toString(), GetParam().dataType);

    VortanPluginAudioProcessor fresh;
    fresh.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_TRUE(sameText(chunkText(chunkOf(fresh)), chunkText(chunk)));
    EXPECT_EQ(fresh.isCombiMode(), combi) << "the mode reaches the engine";
    EXPECT_EQ(fresh.getEngine().getOutputType(), 1) << "the output type reaches the engine";
    EXPECT_EQ(fresh.getEngine().getMasterVolume(), 77);
    EXPECT_EQ(fresh.getMidiCCAssignments().getAssignedCC(p->getProcessorIndex()), 21);

    // The source is shared with other tests, so the controller, output type, volume and mode are
    // put back. The edited parameter itself keeps its new value.
    source.getMidiCCAssignments().assign(p->getProcessorIndex(), -1);
    setPlain(*source.findParameter("output_type"), 0.0f);
    setPlain(*source.findParameter("master_volume"), 100.0f);
    setPlain(*source.findParameter("mode"), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, RoundTrip, ::testing::Values(ModeCase{1, "program"}, ModeCase{0, "combi"}),
                         [](const auto& param) { return std::string(param.param.dataType); });

TEST(StateDocument, WrittenValuesReachTheEngineOfTheReader)
{
    auto& processor = sharedProcessor();
    const int before = processor.getEngine().getProgramParameter(70);
    DSPParameterVortan* p = processor.getProgramParameter(70);
    // Picks a value the engine does not hold yet, so a load that does nothing fails. With a
    // minimum of 0, an engine value of 0 gives 2, and an engine value of 7 gives 0.
    const int wanted =
        static_cast<int>(p->getMinValue()) + (before == static_cast<int>(p->getMinValue()) ? 2 : 0);
    juce::var state =
        juce::JSON::parse(R"({"version": 1280, "dsp_settings": [{"key": ")" + p->getParameterIDRef() +
                          "\", \"value\": " + juce::String(wanted) + "}]}");
    processor.readState(state, false, false);
    EXPECT_EQ(processor.getEngine().getProgramParameter(70), wanted);
}

TEST(StateDocument, BadChunksChangeNothing)
{
    auto& processor = sharedProcessor();
    const juce::MemoryBlock good = chunkOf(processor);
    const juce::String goodText = chunkText(good);
    // Half of a good document: it begins correctly but its brackets never close, so nothing of it
    // may be applied.
    const std::string truncated = goodText.substring(0, goodText.length() / 2).toStdString();
    // The third case passes its length because it contains a NUL, at which a plain C string would
    // end. The fifth is valid JSON with a number and an object where lists belong, so it gets past
    // the parser.
    const std::string cases[] = {
        "[1, 2, 3]",
        "not json at all",
        std::string("\xff\xfe\x00\x01", 4),
        truncated,
        "{\"version\": 1280, \"dsp_settings\": 5, \"global_settings\": {\"a\": 1}}",
        "",
    };
    // The processor is not reset between cases; even a small change left by one input shows
    // against the text taken at the start.
    for (const std::string& bytes : cases)
    {
        processor.setStateInformation(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_TRUE(chunkText(chunkOf(processor)) == goodText) << bytes.substr(0, 40);
    }
    // An empty std::string still has a non-null pointer, so the null pointer needs a call of its
    // own.
    processor.setStateInformation(nullptr, 0);
    EXPECT_TRUE(chunkText(chunkOf(processor)) == goodText);
}

TEST(StateDocument, TheChunkIsReadWithOrWithoutItsNul)
{
    auto& processor = sharedProcessor();
    DSPParameterVortan* p = processor.getProgramParameter(69);
    const float original = p->getValue();
    const juce::MemoryBlock chunk = chunkOf(processor);
    // The first size includes the final NUL, the second ends at the last character of the JSON.
    for (size_t size : {chunk.getSize(), chunk.getSize() - 1})
    {
        // Moves the parameter before each load, so the second pass cannot succeed on what the
        // first one restored.
        setPlain(*p, p->getMinValue() + 1.0f);
        processor.setStateInformation(chunk.getData(), static_cast<int>(size));
        EXPECT_FLOAT_EQ(p->getValue(), original) << size;
    }
}

TEST(StateDocument, DocumentValuesAreClampedAndKnobsAreNotApplied)
{
    auto& processor = sharedProcessor();
    DSPParameterVortan* eq = processor.getProgramParameter(68);
    DSPParameterVortan* knob = processor.getProgramParameter(5400);
    const float knobBefore = knob->getValue();
    // Besides the huge number and the knob, the list holds an unknown key, a bare number and a
    // bare string. The entries that cannot be used must not stop the valid one.
    const juce::String text = "{\"dsp_settings\": [{\"key\": \"" + eq->getParameterIDRef() +
                              "\", \"value\": 1e300}, {\"key\": \"" + knob->getParameterIDRef() +
                              "\", \"value\": 3}, {\"key\": \"no_such_parameter\", \"value\": 1}, 7, \"x\"]}";
    processor.readState(juce::JSON::parse(text), false, false);
    // getValue is normalised, so 1 is the top of the range. The engine takes an int, which 1e300
    // does not fit, so the clamp has to come before the conversion.
    EXPECT_FLOAT_EQ(eq->getValue(), 1.0f);
    EXPECT_EQ(processor.getEngine().getProgramParameter(68), static_cast<int>(eq->getMaxValue()));
    EXPECT_FLOAT_EQ(knob->getValue(), knobBefore);
}

TEST(StateDocument, AGlobalEntryReachesTheEngineOnlyFromGlobalSettings)
{
    auto& processor = sharedProcessor();
    DSPParameterVortan* transpose = processor.getGlobalParameterObject(15);
    const int engineBefore = processor.getEngine().getGlobalParameter(15);
    auto entry = [&](int value) {
        return "{\"key\": \"" + transpose->getParameterIDRef() + "\", \"value\": " + juce::String(value) +
               "}";
    };
    // With an engine value of 0, this load moves the parameter to 3 and leaves the engine at 0;
    // the next one, from global_settings, brings the engine to 5. The different offsets show which
    // load a value came from.
    processor.readState(juce::JSON::parse("{\"dsp_settings\": [" + entry(engineBefore + 3) + "]}"), false,
                        false);
    EXPECT_EQ(static_cast<int>(transpose->getPlainValue()), engineBefore + 3);
    EXPECT_EQ(processor.getEngine().getGlobalParameter(15), engineBefore);
    processor.readState(juce::JSON::parse("{\"global_settings\": [" + entry(engineBefore + 5) + "]}"), false,
                        false);
    EXPECT_EQ(processor.getEngine().getGlobalParameter(15), engineBefore + 5);
    setPlain(*transpose, static_cast<float>(engineBefore));
}

TEST(StateDocument, AFullLoadReplacesTheLearnedControllers)
{
    auto& processor = sharedProcessor();
    // Without an assignment beforehand the list could be empty anyway. The document names no
    // controllers, so the load itself has to clear this one.
    processor.getMidiCCAssignments().assign(3, 40);
    processor.readState(juce::JSON::parse(R"({"version": 1280, "dsp_settings": []})"), true, true);
    EXPECT_TRUE(processor.getMidiCCAssignments().getAssignments().empty());
}

TEST(StateDocument, NamesFromADocumentAreCheckedBeforeUse)
{
    auto& processor = sharedProcessor();
    // Both the program's bank and the first timbre's bank contain path parts. The second timbre is
    // valid and must keep its place: refusing the first neither stops the list nor shifts it.
    const juce::var state = juce::JSON::parse(R"({"general_program_information": {"mode": "Program",
        "bank": "../../etc", "number": 400, "timbres": [{"timbre_name": "A", "bank_name": "USER-Z/..", "program_number": 3},
        {"timbre_name": "B", "bank_name": "USER-B", "program_number": 5}]}})");
    processor.readState(state, true, false);
    const auto program = processor.getProgramManager()->getCurrentProgram();
    EXPECT_EQ(program, nullptr) << "no entry has that bank and number";
    EXPECT_EQ(processor.getProgramManager()->getCombiTimbreProgram(0).bankName, "");
    EXPECT_EQ(processor.getProgramManager()->getCombiTimbreProgram(1).bankName, "USER-B");
    EXPECT_EQ(processor.getProgramManager()->getCombiTimbreProgram(1).programNumber, 5);
}

TEST(StateDocument, PastesAProgramIntoACombinationTimbre)
{
    auto& processor = sharedProcessor();
    // The mode is set on the engine directly, past the "mode" parameter, which is why the test
    // ends with syncModeParameter.
    processor.getEngine().setMode(1);
    DSPParameterVortan* source = processor.getProgramParameter(200);
    const int value = static_cast<int>(source->getMinValue()) + 5;
    // The entry's "index" is 1 but its key belongs to program parameter 200. The value arrives at
    // offset 200 of the timbre, so the key decides where it goes.
    const juce::var document =
        juce::JSON::parse("{\"data_type\": \"program\", \"dsp_settings\": [{\"index\": 1, \"key\": \"" +
                          source->getParameterIDRef() + "\", \"value\": " + juce::String(value) + "}]}");
    juce::var target(new juce::DynamicObject());
    target.getDynamicObject()->setProperty("timbre", 2);
    processor.pasteData(document, target);
    // Timbre 2 puts program parameter 200 at combination index 502 + 11180 + 200 = 11882. The same
    // paste is tried in both modes, so only the mode can explain the different results.
    EXPECT_NE(static_cast<int>(processor.getCombinationParameter(502 + 5590 * 2 + 200)->getPlainValue()),
              value)
        << "a program pastes nothing in program mode";
    processor.getEngine().setMode(0);
    processor.pasteData(document, target);
    EXPECT_EQ(static_cast<int>(processor.getCombinationParameter(502 + 5590 * 2 + 200)->getPlainValue()),
              value);
    EXPECT_EQ(processor.getEngine().getCombinationParameter(502 + 5590 * 2 + 200), value);
    target.getDynamicObject()->setProperty("timbre", 8);
    processor.pasteData(document, target); // out of range: nothing, no crash
    processor.getEngine().setMode(1);
    processor.syncModeParameter();
}

// Deletes global.settings after each test, also after a failed one: a processor reads the file
// while it is built, so a leftover would change the starting values of later tests.
class GlobalSettings : public ::testing::Test
{
protected:
    void TearDown() override { VortanPluginAudioProcessor::getGlobalSettingsFile().deleteFile(); }
};

TEST_F(GlobalSettings, HoldVersionAndGlobalsAndRoundTrip)
{
    auto& processor = sharedProcessor();
    DSPParameterVortan* transpose = processor.getGlobalParameterObject(15);
    const float before = transpose->getValue();
    setPlain(*transpose, transpose->getMinValue() + 2.0f);
    processor.saveGlobalSettings();
    const juce::File file = VortanPluginAudioProcessor::getGlobalSettingsFile();
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_TRUE(file.getFullPathName().contains("/ZORV/VORTAN/"));
    EXPECT_EQ(file.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*.tmp").size(), 0)
        << "no temporary file is left";
    const juce::var saved = juce::JSON::parse(file);
    ASSERT_TRUE(saved.isObject());
    // Exactly two properties: unlike the plugin's state, the file holds no program data.
    EXPECT_EQ(saved.getDynamicObject()->getProperties().size(), 2);
    EXPECT_EQ(static_cast<int>(saved["version"]), 1280);
    EXPECT_EQ(saved["global_settings"].size(), 347);

    VortanPluginAudioProcessor fresh; // applies global.settings while it is built
    EXPECT_FLOAT_EQ(fresh.getGlobalParameterObject(15)->getValue(), transpose->getValue());
    EXPECT_EQ(fresh.getEngine().getGlobalParameter(15), static_cast<int>(transpose->getPlainValue()));
    // Puts back the normalised value read at the start, since the processor is shared.
    transpose->setValue(before);
}

TEST_F(GlobalSettings, AMissingOrCorruptFileChangesNothing)
{
    const juce::File file = VortanPluginAudioProcessor::getGlobalSettingsFile();
    file.deleteFile();
    // Built after the file is deleted, so its state comes from no saved globals. The bad files are
    // then loaded into this same processor, and its text must stay as it was.
    VortanPluginAudioProcessor reference;
    const juce::String expected = chunkText(chunkOf(reference));
    file.getParentDirectory().createDirectory();
    // A document cut off inside an entry, valid JSON of the wrong shape, and bytes that are no
    // JSON.
    for (const char* content :
         {"{\"global_settings\": [{\"key\": \"global_global_transpose\"", "[1,2]", "\x01\x02"})
    {
        file.replaceWithText(content);
        reference.loadGlobalSettings();
        EXPECT_TRUE(chunkText(chunkOf(reference)) == expected) << content;
    }
}

} // namespace
} // namespace zorv::vortan
