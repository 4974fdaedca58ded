// The script run: what "addControl", "setProperties" and "addUIStateGroup" make of their
// descriptors, the two error titles, binding and placing, and a failing script that leaves
// nothing behind.

#include "ui/runtime/ScriptContext.h"
#include "ui/support/FixtureProcessor.h"
#include "ui/support/TestControls.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

namespace zorv::vortan::test
{
namespace
{

// Runs small scripts through a TestEditor and checks what is left behind: controls, parameter
// bindings, editor properties, state groups, the error label and the log. A test sets the script
// texts first, because initialise() is what runs them, and inspects the editor afterwards.
// RecordingControl::live counts controls across editors, and ScriptContext keeps its finished runs
// and its run counter across editors too, so the tests compare such numbers with a value taken
// beforehand instead of with a constant.
class ScriptRuntime : public UiTest
{
protected:
    // Googletest builds a new fixture for every test, so no UI state remembered here leaks into
    // the next one. As a member it also outlives the editors that the test bodies create on it.
    FixtureProcessor processor;
};

// Pastes each row into a descriptor with the id "c", opens an editor of its own for it and
// compares the control, the error text and the bindings with the row.
TEST_F(ScriptRuntime, MakesAndBindsControlsByTheirDescriptors)
{
    struct Case
    {
        const char* members; // of the descriptor, type included
        bool made;
        const char* errors; // the error label's text, "" for none
        std::vector<const char*> boundTo; // parameter ids, in binding order; empty: unbound
        bool multi;
    };
    // The type is matched without regard to case, and a space counts as an underscore, so "TEST
    // CONTROL" makes a test_control. The form of param_identifier matters as well: a list given to
    // test_control, or a single string given to test_multi, is reported as an unknown type
    // although the name exists. One missing id rejects a whole multi control, and every missing id
    // gets its own line, as x1 and x2 show.
    const Case cases[] = {
        {"\"type\": \"test_control\", \"param_identifier\": \"prog_cutoff\"", true, "", {"prog_cutoff"}, false},
        {"\"type\": \"Test_Control\", \"param_identifier\": \"prog_cutoff\"", true, "", {"prog_cutoff"}, false},
        {"\"type\": \"TEST CONTROL\"", true, "", {}, false},
        {"\"type\": \"test_control\", \"param_identifier\": \"\"", true, "", {}, false},
        {"\"type\": \"test_multi\", \"param_identifier\": [\"prog_pan\", \"prog_cutoff\"]", true, "",
         {"prog_cutoff", "prog_pan"}, true},
        {"\"type\": \"test_multi\", \"param_identifier\": [\"prog_pan\", \"nope\"]", false,
         "\nParameter not found: Key: nope", {}, false},
        {"\"type\": \"test_multi\", \"param_identifier\": [\"x1\", \"prog_pan\", \"x2\"]", false,
         "\nParameter not found: Key: x1\nParameter not found: Key: x2", {}, false},
        {"\"type\": \"test_control\", \"param_identifier\": \"nope\"", false, "\nParameter not found: Key: nope", {},
         false},
        {"\"type\": \"No_Such!\", \"param_identifier\": \"prog_cutoff\"", false, "\nUnknown Control Type: Type: no_such!", {},
         false},
        {"\"type\": \"test_control\", \"param_identifier\": [\"prog_cutoff\"]", false,
         "\nUnknown Control Type: Type: test_control", {}, false},
        {"\"type\": \"test_multi\", \"param_identifier\": \"prog_cutoff\"", false,
         "\nUnknown Control Type: Type: test_multi", {}, false},
    };
    for (const Case& c : cases)
    {
        // Taken before the editor exists, so the count below also catches a control that was
        // constructed for a rejected descriptor and then kept somewhere.
        const int before = RecordingControl::live;
        TestEditor editor(processor, juce::String("JSObject.addControl({\"component_id\": \"c\", ") + c.members + "});");
        editor.initialise();
        auto* control = editor.find<RecordingControl>("c");
        EXPECT_EQ(control != nullptr, c.made) << c.members;
        EXPECT_EQ(RecordingControl::live, before + (c.made ? 1 : 0)) << c.members;
        // Without an error there is no label at all, so a null label is read as the empty text
        // that the table uses.
        EXPECT_EQ(editor.getErrorLabel() == nullptr ? juce::String() : editor.getErrorLabel()->getText(),
                  juce::String(c.errors))
            << c.members;
        std::vector<juce::String> bound;
        // The bindings come in their container's order, not the descriptor's: the row naming
        // prog_pan before prog_cutoff expects prog_cutoff first. For a rejected control the loop
        // has nothing to visit and the list stays empty.
        for (const auto& [index, binding] : editor.getParameterBindings())
        {
            bound.push_back(processor.getDSPParameter(index)->getParameterID());
            EXPECT_EQ(binding.control, control);
            EXPECT_EQ(binding.multiParameter, c.multi) << c.members;
        }
        // The table's C strings are turned into juce::String so that the texts are compared and
        // not the pointers.
        EXPECT_EQ(bound, std::vector<juce::String>(c.boundTo.begin(), c.boundTo.end())) << c.members;
        // The checks from here on dereference the control, which a rejected row does not have.
        if (control == nullptr) continue;
        // An empty param_identifier counts as none at all: the control is made and filed as
        // unbound, without an error.
        EXPECT_EQ(editor.getUnboundControls().size(), c.boundTo.empty() ? 1u : 0u) << c.members;
        // A control reports its parameters through one of two getters. A single binding fills
        // getParameter() and leaves getParameters() empty; a multi control does the reverse.
        EXPECT_EQ(control->getParameter(),
                  c.multi || c.boundTo.empty() ? nullptr : &processor.parameter(c.boundTo.front()))
            << c.members;
        EXPECT_EQ(control->getParameters().size(), c.multi ? c.boundTo.size() : 0u) << c.members;
        EXPECT_TRUE(control->isVisible());
    }
}

// "Height" and "height" are the same key once lower-cased, so the 900 of the second call is
// dropped and 1200 stays. The second call still adds contextmenu_enabled, which makes three
// entries.
TEST_F(ScriptRuntime, KeepsTheFirstValueOfEachPropertyUnderItsLowerCaseName)
{
    TestEditor editor(processor, "JSObject.setProperties({\"Height\": 1200, \"Width\": 300});"
                                 "JSObject.setProperties({\"height\": 900, \"contextmenu_enabled\": false});");
    editor.initialise();
    const auto& properties = editor.getEditorProperties();
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties.at("height"), juce::var(1200));
    EXPECT_EQ(properties.at("width"), juce::var(300));
    EXPECT_FALSE(editor.isContextMenuEnabled());
    // The declared height is not the component's height one to one: the property still reads 1200
    // while the editor is 600 high.
    EXPECT_EQ(editor.getHeight(), 600);
}

// An action or a style may be a plain name or an object. The name "open" is wrapped into an object
// with that name, an object keeps its further members such as n, and the number 5 yields no
// action. None of these forms raises an error.
TEST_F(ScriptRuntime, AttachesActionsStylesIdsAndContainers)
{
    TestEditor editor(processor,
                      testControlLine("box", "\"no_default_listener\": true") +
                          testControlLine("a", "\"no_default_listener\": true, \"action\": \"open\", "
                                               "\"parent_component_id\": \"box\", \"style\": \"counting_style\"") +
                          testControlLine("b", "\"no_default_listener\": true, \"action\": {\"name\": \"go\", \"n\": 2}, "
                                               "\"style\": {\"name\": \"Counting Style\", \"k\": 3}") +
                          testControlLine("c", "\"no_default_listener\": true, \"action\": 5, \"style\": \"none\""));
    editor.initialise();
    auto* a = editor.find<RecordingControl>("a");
    auto* b = editor.find<RecordingControl>("b");
    auto* c = editor.find<RecordingControl>("c");
    ASSERT_TRUE(a != nullptr && b != nullptr && c != nullptr);
    ASSERT_NE(a->getActionObject(), nullptr);
    EXPECT_EQ(a->getActionObject()->getProperty("name"), juce::var("open"));
    ASSERT_NE(b->getActionObject(), nullptr);
    EXPECT_EQ(b->getActionObject()->getProperty("n"), juce::var(2));
    EXPECT_EQ(c->getActionObject(), nullptr);
    EXPECT_EQ(a->getParentComponent(), editor.findControl("box"));

    // The cast gives null both for a missing look and feel and for one of another class, so the
    // assertion below covers both.
    auto* styleA = dynamic_cast<CountingLookAndFeel*>(a->getOwnedLookAndFeel());
    auto* styleB = dynamic_cast<CountingLookAndFeel*>(b->getOwnedLookAndFeel());
    ASSERT_TRUE(styleA != nullptr && styleB != nullptr);
    // JUCE falls back to a parent's look and feel when a component has none set, so this equality
    // shows that the owned one is really in use.
    EXPECT_EQ(&a->getLookAndFeel(), styleA);
    // A style given by name alone passes no descriptor on; the object form of b hands over its
    // own, from which k can be read.
    EXPECT_EQ(styleA->style, nullptr);
    ASSERT_NE(styleB->style, nullptr);
    EXPECT_EQ(styleB->style->getProperty("k"), juce::var(3));
    EXPECT_EQ(c->getOwnedLookAndFeel(), nullptr);
    EXPECT_EQ(editor.getErrorLabel(), nullptr);
}

TEST_F(ScriptRuntime, NativesIgnoreCallsWithoutAnObjectOrOnAnotherObject)
{
    // The bad calls cover a missing argument, a number, a string, an array, a group whose name is
    // no string and one whose states are no list. Calling addControl through another object makes
    // no control either, since the native then runs with that object as its this.
    TestEditor editor(processor, "JSObject.addControl();"
                                 "JSObject.addControl(3);"
                                 "JSObject.addControl(\"knob\");"
                                 "JSObject.addControl([1, 2]);"
                                 "JSObject.setProperties(\"width\");"
                                 "JSObject.addUIStateGroup(7);"
                                 "JSObject.addUIStateGroup({\"name\": 3, \"states\": [\"A\"]});"
                                 "JSObject.addUIStateGroup({\"name\": \"G\", \"states\": \"A\"});"
                                 "var other = {\"f\": JSObject.addControl};"
                                 "other.f({\"type\": \"test_control\", \"component_id\": \"stray\"});"
                                 "var r = JSObject.setProperties({\"width\": 200});");
    editor.initialise();
    EXPECT_EQ(editor.getErrorLabel(), nullptr);
    EXPECT_EQ(editor.findControl("stray"), nullptr);
    EXPECT_TRUE(editor.getUnboundControls().empty());
    EXPECT_TRUE(editor.getStateGroups().empty());
    // The one property is the width from the last statement, so the calls before it were skipped
    // without stopping the script.
    EXPECT_EQ(editor.getEditorProperties().size(), 1u);
}

TEST_F(ScriptRuntime, RunsTheScriptsInAscendingOrderAndKeepsEveryRecord)
{
    TestEditor editor(processor);
    // A slash sorts ahead of any letter, so the comment at its start moves the later text to the
    // front and "first" is made before "second".
    editor.scriptTexts = {testControlLine("second"), "// a\n" + testControlLine("first")};
    editor.initialise();
    const auto& unbound = editor.getUnboundControls();
    ASSERT_EQ(unbound.size(), 2u);
    EXPECT_EQ(unbound[0].control->getComponentID(), "first");
    EXPECT_EQ(unbound[1].control->getComponentID(), "second");
}

TEST_F(ScriptRuntime, AFailingScriptLeavesNoControlAndLogsWhy)
{
    // One script does not parse and the other fails while running.
    const char* failures[] = {
        "JSObject.addControl({\"type\": \"test_control\", \"component_id\": \"a\"}); var x = ;",
        "JSObject.addControl({\"type\": \"test_control\", \"component_id\": \"a\"}); undefinedFunction();",
    };
    for (const char* failing : failures)
    {
        const int before = RecordingControl::live;
        // The log carries over from one pass to the next. Requiring it to grow makes sure that the
        // last line read below comes from this pass and that there is one to read.
        const size_t logged = logLines().size();
        TestEditor editor(processor);
        // The tilde sorts after the letters, so the failing text comes last. By then the other
        // script has declared Page and made "early", which gives the failure something to undo in
        // the group as well as in the content.
        editor.scriptTexts = {
            "JSObject.addUIStateGroup({\"name\": \"Page\", \"states\": [\"One\", \"Two\"]});" +
                testControlLine("early", "\"ui_state_group\": {\"name\": \"Page\", \"visible_in_states\": [\"One\"]}"),
            juce::String("~") + failing};
        editor.initialise();
        EXPECT_EQ(RecordingControl::live, before) << failing;
        EXPECT_TRUE(editor.getUnboundControls().empty());
        EXPECT_TRUE(editor.getParameterBindings().empty());
        EXPECT_EQ(editor.getContentComponent()->getNumChildComponents(), 1) << "only the value popup";
        // The group stays declared, but no destroyed control is left in it.
        ASSERT_EQ(editor.getStateGroups().count("Page"), 1u);
        for (const auto& [state, members] : editor.getStateGroups().at("Page")) EXPECT_TRUE(members.empty()) << state;
        // Switching goes through the group's members, so a destroyed control still listed there
        // would be used here.
        editor.setUIState("Page", "Two");
        ASSERT_GT(logLines().size(), logged);
        EXPECT_TRUE(logLines().back().startsWith("UI script failed: ")) << logLines().back();
        EXPECT_EQ(editor.getErrorLabel(), nullptr) << "the failure is not shown";
    }
}

TEST_F(ScriptRuntime, AScriptThatRunsTooLongFails)
{
    TestEditor editor(processor, testControlLine("a") + "while (true) {}");
    // Has to be set before initialise(), which runs the script; the endless loop would otherwise
    // hold the test for the full default limit.
    editor.scriptTimeLimit = juce::RelativeTime::milliseconds(200);
    const int before = RecordingControl::live;
    editor.initialise();
    EXPECT_EQ(RecordingControl::live, before);
    EXPECT_TRUE(logLines().back().contains("timed")) << logLines().back();
}

TEST_F(ScriptRuntime, TheDefaultTimeLimitIsOneMinute)
{
    TestEditor editor(processor);
    EXPECT_EQ(editor.scriptTimeLimit.inSeconds(), 60.0);
}

// Names are upper-cased and their spaces become underscores, so "Browser Prog" is stored as
// BROWSER_PROG. A second declaration of Mode is ignored, and a group without states exists but has
// no initial state.
TEST_F(ScriptRuntime, DeclaresStateGroupsWithUpperCaseStatesAndTheFirstAsInitial)
{
    TestEditor editor(processor, "JSObject.addUIStateGroup({\"name\": \"Mode\", \"states\": [\"Prog\", \"Combi\", "
                                 "\"Browser Prog\"]});"
                                 "JSObject.addUIStateGroup({\"name\": \"Mode\", \"states\": [\"Other\"]});"
                                 "JSObject.addUIStateGroup({\"name\": \"Empty\", \"states\": []});");
    editor.initialise();
    const auto& groups = editor.getStateGroups();
    ASSERT_EQ(groups.size(), 2u);
    const auto& mode = groups.at("Mode");
    EXPECT_EQ(mode.size(), 3u);
    // Each count is 0 or 1, so a sum of 3 together with the size of 3 leaves no room for OTHER or
    // for an unconverted spelling.
    EXPECT_EQ(mode.count("PROG") + mode.count("COMBI") + mode.count("BROWSER_PROG"), 3u);
    EXPECT_EQ(editor.getInitialStates().at("Mode"), "PROG");
    EXPECT_EQ(editor.getInitialStates().count("Empty"), 0u);
}

TEST_F(ScriptRuntime, ALaterEditorWithTheSameScriptsReplaysTheirRunWithTheArgumentsAsTheyWereAtEachCall)
{
    // The script changes its descriptors after handing them over: every editor builds from
    // them as they were at the call, and from copies of its own.
    const juce::String script =
        "JSObject.addUIStateGroup({\"name\": \"Page\", \"states\": [\"One\", \"Two\"]});"
        "JSObject.setProperties({\"width\": 320, \"height\": 200});"
        "var d = {\"type\": \"test_control\", \"component_id\": \"a\", \"x\": 1, \"y\": 2, \"width\": 30, "
        "\"height\": 40, \"param_identifier\": \"prog_cutoff\", \"ui_state_group\": {\"name\": \"Page\", "
        "\"visible_in_states\": [\"Two\"]}, \"extra\": {\"list\": [1, 2]}};"
        "JSObject.addControl(d); d.component_id = \"b\"; d.x = 50; d.extra.list.push(3); "
        "JSObject.addControl(d);"
        "d.component_id = \"changed\";";
    // An earlier test in the same process may have left a run of this script, and the first
    // opening would then not reach the interpreter.
    ScriptContext::forgetKeptRuns();
    const int runsBefore = ScriptContext::interpreterRuns();
    // Keeps the last editor alive while the next one is built. The descriptor pointers compared
    // below thus belong to two living objects, and a reused address cannot make them look equal.
    std::unique_ptr<TestEditor> previous;
    for (int opening = 0; opening < 3; ++opening)
    {
        SCOPED_TRACE(opening);
        // Without this the state "Two" chosen in the pass before would be restored, and a would
        // already be visible where it is expected to be hidden.
        processor.uiStateMemory.clear(); // the state the editor before left
        auto editor = std::make_unique<TestEditor>(processor, script);
        editor->initialise();
        EXPECT_EQ(ScriptContext::interpreterRuns(), runsBefore + 1)
            << "the interpreter runs for the first only";
        EXPECT_EQ(editor->getBaseWidth(), 320);
        // This id was assigned after the last addControl call, so no control may carry it.
        EXPECT_EQ(editor->find<RecordingControl>("changed"), nullptr);
        auto* a = editor->find<RecordingControl>("a");
        auto* b = editor->find<RecordingControl>("b");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(a->getBounds(), juce::Rectangle<int>(1, 2, 30, 40));
        EXPECT_EQ(b->getBounds(), juce::Rectangle<int>(50, 2, 30, 40));
        // The list is nested two levels deep and grows between the two calls. Had only the outer
        // object been copied, a would show the 3 as well.
        EXPECT_EQ(juce::JSON::toString(a->getDescriptor()->getProperty("extra"), true), "{\"list\": [1, 2]}");
        EXPECT_EQ(juce::JSON::toString(b->getDescriptor()->getProperty("extra"), true),
                  "{\"list\": [1, 2, 3]}");
        // Both controls name prog_cutoff, so one parameter can have more than one binding.
        EXPECT_EQ(editor->getParameterBindings().size(), 2u);
        EXPECT_FALSE(a->isVisible());
        editor->setUIState("Page", "Two");
        EXPECT_TRUE(a->isVisible() && b->isVisible());
        // What one editor's control does to its descriptor stays its own.
        a->getDescriptor()->getProperty("extra").getDynamicObject()->setProperty("list", "mine");
        if (previous != nullptr)
        {
            EXPECT_NE(previous->find<RecordingControl>("a")->getDescriptor(), a->getDescriptor());
        }
        previous = std::move(editor);
    }

    // Other scripts run; a failing run is not kept and fails again.
    TestEditor other(processor, testControlLine("c"));
    other.initialise();
    EXPECT_EQ(ScriptContext::interpreterRuns(), runsBefore + 2);
    // The same failing text is opened twice and the counter reaches runsBefore + 3, then + 4. A
    // kept failure would leave it at + 3.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        TestEditor failing(processor, testControlLine("d") + "undefinedFunction();");
        failing.initialise();
        EXPECT_TRUE(failing.getUnboundControls().empty());
        EXPECT_EQ(ScriptContext::interpreterRuns(), runsBefore + 3 + attempt);
        EXPECT_TRUE(logLines().back().startsWith("UI script failed: ")) << logLines().back();
    }
}

// Needs neither an editor nor a processor, as the predicates look at bare objects. A type makes a
// control descriptor, a name with a list of states makes a group, and neither object passes for
// the other.
TEST(ScriptPredicates, TellDescriptorKinds)
{
    juce::DynamicObject::Ptr empty = new juce::DynamicObject(), typed = new juce::DynamicObject(),
                             group = new juce::DynamicObject();
    typed->setProperty("type", "knob");
    group->setProperty("name", "Mode");
    group->setProperty("states", juce::Array<juce::var>{"A"});
    EXPECT_FALSE(hasAnyProperty(*empty));
    EXPECT_TRUE(hasAnyProperty(*typed));
    EXPECT_TRUE(hasControlType(*typed));
    EXPECT_FALSE(hasControlType(*group));
    EXPECT_TRUE(isStateGroupDescriptor(*group));
    EXPECT_FALSE(isStateGroupDescriptor(*typed));
}

} // namespace
} // namespace zorv::vortan::test
