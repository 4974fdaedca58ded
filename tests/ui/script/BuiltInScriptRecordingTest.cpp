// The build records the page script's run and the product editor builds from that recording:
// the recording holds the very calls the interpreter makes of the embedded script, each
// argument of the same kinds and values, what a control is filed by reads from its bytes as from
// its object, and even the first editor of a process (no run kept) opens without running the
// interpreter, with every page there.

#include "ui/script/PageFixture.h"
#include "ui/support/ScriptCallText.h"
#include "ui/support/TestEditor.h"

#include "plugin/ResourceRegistry.h"
#include "ui/runtime/ScriptContext.h"
#include "ui/runtime/ScriptRecording.h"

namespace zorv::vortan::test
{
namespace
{

std::set<juce::String> embeddedScripts()
{
    std::set<juce::String> codes;
    for (const auto& [name, data] : ResourceRegistry::scripts()) codes.insert(juce::String::fromUTF8(data.data, data.size));
    return codes;
}

TEST(BuiltInScriptRecording, HoldsTheCallsTheInterpreterMakesOfTheEmbeddedScript)
{
    const std::set<juce::String> codes = embeddedScripts();
    ASSERT_FALSE(codes.empty());
    const BuiltInScriptRecording builtIn = builtInScriptRecording();
    ScriptCalls recorded, interpreted;
    ASSERT_TRUE(readScriptCalls(builtIn.data, builtIn.size, scriptsFingerprint(codes), recorded))
        << "the recording is not of the embedded script";
    ASSERT_TRUE(recordScriptRun(codes, juce::RelativeTime::seconds(60.0), interpreted).wasOk());
    ASSERT_EQ(recorded.size(), interpreted.size());
    size_t controls = 0;
    for (size_t i = 0; i < recorded.size(); ++i)
    {
        ASSERT_EQ(recorded[i].first, interpreted[i].first) << "call " << i;
        ASSERT_EQ(scriptValueText(recorded[i].second), scriptValueText(interpreted[i].second)) << "call " << i;
        if (recorded[i].first == ScriptCall::addControl) ++controls;
    }
    EXPECT_GT(controls, 10000u) << "the pages of the program and of the eight timbres";

    // What a waiting control is filed by, read from the bytes alone, is what the object says.
    const std::shared_ptr<const ScriptRun> fromBytes =
        ScriptRun::read(builtIn.data, builtIn.size, scriptsFingerprint(codes));
    const ScriptRun fromObjects(std::move(interpreted));
    ASSERT_NE(fromBytes, nullptr);
    ASSERT_EQ(fromBytes->size(), fromObjects.size());
    const auto text = [](const std::optional<juce::var>& v) { return v.has_value() ? scriptValueText(*v) : "none"; };
    for (size_t i = 0; i < fromBytes->size(); ++i)
    {
        if (fromBytes->call(i) != ScriptCall::addControl) continue;
        const ControlSummary a = fromBytes->summary(i), b = fromObjects.summary(i);
        ASSERT_EQ(text(a.type), text(b.type)) << "call " << i;
        ASSERT_EQ(text(a.paramIdentifier), text(b.paramIdentifier)) << "call " << i;
        ASSERT_EQ(text(a.parentComponentId), text(b.parentComponentId)) << "call " << i;
        ASSERT_EQ(text(a.componentId), text(b.componentId)) << "call " << i;
        ASSERT_EQ(a.triggersState, b.triggersState) << "call " << i;
    }
}

class BuiltInScriptRecordingEditor : public PageScriptFixture
{
};

TEST_F(BuiltInScriptRecordingEditor, TheFirstEditorOfAProcessRunsNoScript)
{
    editor.reset();
    deliverMessages();
    ScriptContext::forgetKeptRuns();
    const int runs = ScriptContext::interpreterRuns();
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        editor = std::make_unique<PageScriptEditor>(productProcessor());
        pumpMessagesFor(100);
        EXPECT_EQ(ScriptContext::interpreterRuns(), runs);
        EXPECT_EQ(editor->getScriptFailure(), "");
        EXPECT_GT(editor->getPendingControlCount(), 0u) << "hidden pages wait";
        EXPECT_TRUE(shown(findDescendant(*editor->getContentComponent(), "page_selector_0")));
        show({{"Page", "osc"}});
        EXPECT_TRUE(shown(boundTo("prog_osc_1_transpose")));
        editor.reset();
        deliverMessages();
    }
}

} // namespace
} // namespace zorv::vortan::test
