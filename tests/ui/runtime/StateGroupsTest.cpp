// UI state groups: switching shows the controls of a state and hides or dims the others,
// persists in the processor, tells listeners, and a reopened editor comes back the same way.

#include "ui/support/FixtureProcessor.h"
#include "ui/support/TestControls.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

namespace zorv::vortan::test
{
namespace
{

// Switches the one group "Mode" through its states and checks which controls are shown, dimmed or
// hidden, what the processor remembers and what listeners hear. The tests open their editors on
// this script, and initialise() has to come before any switch. Three controls are deliberate
// misfits: "stray" names an undeclared group, "odd" an undeclared state, and "badgroup" gives a
// number in place of a group. The remembered state lives in the processor, which is how it passes
// from one editor to the next.
const juce::String kModeScript =
    "JSObject.addUIStateGroup({\"name\": \"Mode\", \"states\": [\"Prog\", \"Combi\", \"Browser Prog\"]});\n" +
    testControlLine("prog", "\"param_identifier\": \"prog_cutoff\", "
                            "\"ui_state_group\": {\"name\": \"Mode\", \"visible_in_states\": [\"Prog\"]}") +
    testControlLine("combi", "\"no_default_listener\": true, "
                             "\"ui_state_group\": {\"name\": \"Mode\", \"visible_in_states\": [\"combi\"]}") +
    testControlLine("both", "\"no_default_listener\": true, "
                            "\"ui_state_group\": {\"name\": \"Mode\", \"visible_in_states\": [\"Prog\", \"Combi\"]}") +
    testControlLine("browser", "\"no_default_listener\": true, "
                               "\"ui_state_group\": {\"name\": \"Mode\", \"visible_in_states\": [\"browser prog\"]}") +
    testControlLine("dim", "\"no_default_listener\": true, \"disable_instead_of_hide\": true, "
                           "\"intercepts_mouse_clicks\": false, "
                           "\"ui_state_group\": {\"name\": \"Mode\", \"visible_in_states\": [\"Combi\"]}") +
    testControlLine("stray", "\"no_default_listener\": true, "
                             "\"ui_state_group\": {\"name\": \"Nowhere\", \"visible_in_states\": [\"A\"]}") +
    testControlLine("odd", "\"no_default_listener\": true, "
                           "\"ui_state_group\": {\"name\": \"Mode\", \"visible_in_states\": [\"Missing\"]}") +
    testControlLine("badgroup", "\"no_default_listener\": true, \"ui_state_group\": 5");

class StateGroups : public UiTest
{
protected:
    /** "id" when shown, "(id)" when dimmed, nothing when hidden, in control order. */
    static juce::String shown(TestEditor& editor)
    {
        juce::StringArray out;
        // The misfit controls are left out, so the expected texts cover just the five that belong
        // to declared states of Mode.
        for (const char* id : {"prog", "combi", "both", "browser", "dim"})
        {
            juce::Component* c = editor.findControl(id);
            // isVisible() reads the component's own flag and does not ask whether it is on screen,
            // so no window is needed.
            if (c == nullptr || !c->isVisible()) continue;
            out.add(c->isEnabled() ? juce::String(id) : "(" + juce::String(id) + ")");
        }
        return out.joinIntoString(" ");
    }

    // Outlives the editors made in a test, so a second editor can find what the first one left in
    // uiStateMemory.
    FixtureProcessor processor;
};

TEST_F(StateGroups, ShowTheControlsOfTheChosenStateOnly)
{
    TestEditor editor(processor, kModeScript);
    editor.initialise();
    EXPECT_EQ(editor.getErrorLabel(), nullptr);
    EXPECT_EQ(shown(editor), "prog both (dim)") << "the initial state is PROG";

    struct Step
    {
        const char* state;
        // True takes the way that upper-cases the state and remembers it; false hands the state
        // over as written and leaves the memory alone.
        bool viaSetUIState;
        const char* shown;
        const char* remembered; // "" when nothing was persisted
    };
    // The steps run in order on one editor, so the remembered value carries over. "browser prog"
    // becomes BROWSER PROG, which matches no declared state: everything but the dimmed control
    // disappears, yet the value is remembered. The raw steps after it change what is shown while
    // the memory still reads BROWSER PROG.
    const Step steps[] = {
        {"combi", true, "combi both dim", "COMBI"},
        {"browser_prog", true, "browser (dim)", "BROWSER_PROG"},
        {"browser prog", true, "(dim)", "BROWSER PROG"}, // only the case is mended: no such state
        {"BROWSER_PROG", false, "browser (dim)", "BROWSER PROG"},
        {"PROG", false, "prog both (dim)", "BROWSER PROG"},
        {"prog", false, "(dim)", "BROWSER PROG"}, // lower case through the raw entry hides the group
    };
    for (const Step& s : steps)
    {
        if (s.viaSetUIState)
            editor.setUIState("Mode", s.state);
        else
            editor.setUIStateGroupState("Mode", s.state, false);
        EXPECT_EQ(shown(editor), s.shown) << s.state;
        EXPECT_EQ(processor.uiStateMemory["Mode"], juce::String(s.remembered).toUpperCase()) << s.state;
    }
}

// A control with disable_instead_of_hide stays visible outside its states, but disabled and at an
// alpha of 0.4. Its state coming back restores both.
TEST_F(StateGroups, DimInsteadOfHidingAndTakeClicksAsTheDescriptorSays)
{
    TestEditor editor(processor, kModeScript);
    editor.initialise();
    juce::Component* dim = editor.findControl("dim");
    ASSERT_NE(dim, nullptr);
    EXPECT_TRUE(dim->isVisible());
    EXPECT_FALSE(dim->isEnabled());
    EXPECT_FLOAT_EQ(dim->getAlpha(), 0.4f);
    // Both start as true, so a false below must have been written by the call.
    bool clicks = true, childClicks = true;
    dim->getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
    // Enabling the control again must not turn its mouse clicks back on, because the descriptor
    // switched them off.
    editor.setUIState("Mode", "Combi");
    EXPECT_TRUE(dim->isEnabled());
    EXPECT_FLOAT_EQ(dim->getAlpha(), 1.0f);
    dim->getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks) << "intercepts_mouse_clicks false";
    EXPECT_FALSE(childClicks);
}

TEST_F(StateGroups, IgnoreGroupsAndStatesNobodyDeclared)
{
    TestEditor editor(processor, kModeScript);
    editor.initialise();
    // Opening the editor may already have counted changes, so only the difference matters.
    const int changesBefore = editor.uiStateChangedCalls;
    editor.setUIState("Nowhere", "A");
    // Even with the argument that asks for remembering, empty names must not create a group or a
    // state.
    editor.setUIStateGroupState("", "", true);
    EXPECT_EQ(editor.getStateGroups().size(), 1u) << "lookups never add groups";
    EXPECT_EQ(editor.getStateGroups().at("Mode").size(), 3u) << "nor states";
    EXPECT_EQ(processor.uiStateMemory.count("Nowhere"), 0u);
    EXPECT_EQ(editor.uiStateChangedCalls, changesBefore);
    // A control whose group was not declared is left visible, as no switch can reach it.
    EXPECT_TRUE(editor.findControl("stray")->isVisible());
}

// Writes its own name, the group and the state into a log shared with other listeners, so one
// sequence shows both who was told and in which order. The log is held by reference and must
// outlive the listener.
class RecordingListener : public StateGroupListener
{
public:
    explicit RecordingListener(std::vector<juce::String>& logIn, juce::String nameIn)
        : log(logIn), name(std::move(nameIn))
    {
    }
    void uiStateChanged(const juce::String& group, const juce::String& state) override
    {
        log.push_back(name + " " + group + " " + state);
    }
    std::vector<juce::String>& log;
    juce::String name;
};

TEST_F(StateGroups, TellTheirListenersInOrderUntilTheyLeave)
{
    TestEditor editor(processor, kModeScript);
    editor.initialise();
    std::vector<juce::String> log;
    RecordingListener first(log, "first"), second(log, "second");
    editor.addStateGroupListener("Mode", &first);
    editor.addStateGroupListener("Mode", &second);
    editor.setUIState("Mode", "Combi");
    editor.removeStateGroupListener("Mode", &first);
    // The second listener was not registered under "Other", so its registration under Mode has to
    // survive this call.
    editor.removeStateGroupListener("Other", &second);
    // The callback takes the same three arguments as setUIStateGroupState; with true the state is
    // remembered as well, which the last check confirms.
    editor.makeSetUIStateCallback()("Mode", "PROG", true);
    EXPECT_EQ(log, (std::vector<juce::String>{"first Mode COMBI", "second Mode COMBI", "second Mode PROG"}));
    EXPECT_EQ(processor.uiStateMemory["Mode"], "PROG");
}

TEST_F(StateGroups, AReopenedEditorRestoresTheRememberedStates)
{
    {
        // The inner block destroys this editor before the next one opens, so COMBI can reach it
        // through the processor alone.
        TestEditor editor(processor, kModeScript);
        editor.initialise();
        editor.setUIState("Mode", "combi");
    }
    TestEditor reopened(processor, kModeScript);
    reopened.initialise();
    EXPECT_EQ(shown(reopened), "combi both dim");
    // Shows PROG without remembering it, so the memory still holds COMBI and restoreUIStates() has
    // something to bring back.
    reopened.setUIStateGroupState("Mode", "PROG", false);
    reopened.restoreUIStates();
    EXPECT_EQ(shown(reopened), "combi both dim");
}

// A label follows its control while labels are switched on. "prog" is used because it has a
// parameter and is visible in the initial state.
TEST_F(StateGroups, SwitchingHidesAndShowsTheControllerLabelsWithTheirControls)
{
    TestEditor editor(processor, kModeScript);
    editor.initialise();
    editor.showParamInfoLabels();
    auto* prog = editor.find<RecordingControl>("prog");
    ASSERT_NE(prog->getParamInfoLabel(), nullptr);
    EXPECT_TRUE(prog->getParamInfoLabel()->isVisible());
    editor.setUIState("Mode", "Combi");
    EXPECT_FALSE(prog->getParamInfoLabel()->isVisible());
    editor.setUIState("Mode", "Prog");
    EXPECT_TRUE(prog->getParamInfoLabel()->isVisible());
    // With labels off, going to Combi and back shows the control again, and that must not bring
    // its label along.
    editor.hideParamInfoLabels();
    editor.setUIState("Mode", "Combi");
    editor.setUIState("Mode", "Prog");
    EXPECT_FALSE(prog->getParamInfoLabel()->isVisible()) << "labels off: switching shows none";
}

} // namespace
} // namespace zorv::vortan::test
