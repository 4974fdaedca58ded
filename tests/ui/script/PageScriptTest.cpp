// The editor's page script run by the product editor on the real processor: it runs clean
// (no collected error, no error label, nothing logged), every container of the tree and every
// state group exists with its states. And what the product editor does with a script that
// fails or names what does not exist: a strip along the top tells it, the log too, and the
// controls that were made keep working.

#include "ui/script/PageScriptSupport.h"

#include "ui/support/UiTestSupport.h"

namespace zorv::vortan::test
{
namespace
{

// One editor, opened once for the suite: what its opening logged is kept.
class PageScript : public UiTest
{
protected:
    // The processor must exist before the editor that refers to it. Counting the log lines first
    // keeps entries from earlier suites out of openingLog().
    static void SetUpTestSuite()
    {
        ProductProcessor::create();
        const size_t before = logLines().size();
        shared() = std::make_unique<PageScriptEditor>(productProcessor());
        for (size_t i = before; i < logLines().size(); ++i) openingLog().add(logLines()[i]);
    }
    // Reverse order of the set-up: the editor goes while its processor is still alive.
    static void TearDownTestSuite()
    {
        shared().reset();
        ProductProcessor::release();
    }
    static std::unique_ptr<PageScriptEditor>& shared()
    {
        static std::unique_ptr<PageScriptEditor> instance;
        return instance;
    }
    static juce::StringArray& openingLog()
    {
        static juce::StringArray lines;
        return lines;
    }
    void SetUp() override
    {
        UiTest::SetUp();
        editor = shared().get();
    }
    // Messages still queued are delivered while the fixture is intact, before the base class tears
    // down.
    void TearDown() override
    {
        deliverMessages();
        UiTest::TearDown();
    }

    void runsWithoutAnError();
    void buildsTheWholeContainerTree();
    void declaresEveryStateGroup();
    PageScriptEditor* editor = nullptr;
};

void PageScript::runsWithoutAnError()
{
    // The streamed text is evaluated only when the check fails, which is just when the label
    // exists, so the null pointer is not followed.
    EXPECT_TRUE(editor->getErrorLabel() == nullptr) << editor->getErrorLabel()->getText();
    EXPECT_EQ(openingLog().joinIntoString("\n"), "");
    // A script that made nothing would also log nothing; this check keeps an empty run from
    // passing as a clean one.
    EXPECT_FALSE(editor->getUnboundControls().empty());
    EXPECT_EQ(static_cast<int>(editor->getEditorProperties().at("width")), 1800);
    EXPECT_EQ(static_cast<int>(editor->getEditorProperties().at("height")), 1200);
}

// Lists each container with the one group it is looked up in and the states that should show it,
// then reads the editor's tables backwards to find the states that really hold it. The list has 94
// entries: 11 written out, 3 settings pages and 80 from the page loop.
void PageScript::buildsTheWholeContainerTree()
{
    struct Container
    {
        juce::String path;
        juce::String group;
        juce::StringArray states;
    };
    std::vector<Container> tree = {
        {"container_browser", "Mode", {"BROWSERCOMBI", "BROWSERPROG", "BROWSERCOMBITIMBRE"}},
        {"container_prog", "Mode", {"PROG"}},
        {"container_combi", "Mode", {"COMBI"}},
        {"container_global", "Mode", {"GLOBALCOMBI", "GLOBALPROG"}},
        {"container_timbreprog", "Mode", {"PROG", "BROWSERPROG"}},
        {"container_timbrecombi", "Mode", {"COMBI", "BROWSERCOMBI", "BROWSERCOMBITIMBRE"}},
        {"container_mastervolume", "Mode", {"PROG", "BROWSERPROG", "COMBI", "BROWSERCOMBI", "BROWSERCOMBITIMBRE"}},
        {"container_combi/container_combipages", "CombiViewMode", {"PAGES"}},
        {"container_combi/container_combisettings", "CombiViewMode", {"SETTINGS"}},
        {"container_topscreencombi", "Mode", {"COMBI", "BROWSERCOMBI", "GLOBALCOMBI", "BROWSERCOMBITIMBRE"}},
        {"container_topscreenprog", "Mode", {"PROG", "BROWSERPROG", "GLOBALPROG"}},
    };
    for (const char* page : {"settings", "midifilter", "zones"})
        tree.push_back({juce::String("container_combi/container_combisettings/container_") + page, "CombiSettingsPages",
                        {juce::String(page).toUpperCase()}});
    // Each page gives ten entries: one under the program, one under the combination and eight
    // timbre containers inside the latter. For "osc" and t = 3 the path ends in
    // container_osc/container_timbre3, shown in state TIMBRE3.
    for (const char* page : {"easy", "osc", "pitch", "filter", "amp", "lfo", "fx", "arp"})
    {
        const juce::String id = juce::String("container_") + page;
        tree.push_back({"container_prog/" + id, "Page", {juce::String(page).toUpperCase()}});
        tree.push_back({"container_combi/container_combipages/" + id, "Page", {juce::String(page).toUpperCase()}});
        for (int t = 1; t <= 8; ++t)
            tree.push_back({"container_combi/container_combipages/" + id + "/container_timbre" + juce::String(t),
                            "Timbre", {"TIMBRE" + juce::String(t)}});
    }

    const auto& groups = editor->getStateGroups();
    for (const Container& c : tree)
    {
        SCOPED_TRACE(c.path.toStdString());
        juce::Component* found = editor->findComponentByPath(c.path);
        // A missing container ends this method, so the entries after it go unchecked in that run.
        ASSERT_NE(found, nullptr);
        const auto& table = groups.at(c.group);
        juce::StringArray memberOf;
        // Gathers the states whose member list holds this container. Comparing the whole list
        // catches a state too many as well as one missing.
        for (const auto& [state, members] : table)
            if (std::find(members.begin(), members.end(), found) != members.end()) memberOf.add(state);
        // Both lists are sorted because the table's order and the order written above need not
        // agree.
        memberOf.sort(false);
        juce::StringArray expected = c.states;
        expected.sort(false);
        EXPECT_EQ(memberOf, expected);
    }
}

// Builds the expected groups, partly by loops, and compares names and states with what the script
// declared. The order of the states matters in one respect: the first one listed is also the
// expected initial state.
void PageScript::declaresEveryStateGroup()
{
    struct Group
    {
        juce::String name;
        juce::StringArray states;
    };
    // Both ends are included: from 1 to 8 gives eight names.
    auto range = [](const juce::String& prefix, int from, int to) {
        juce::StringArray list;
        for (int n = from; n <= to; ++n) list.add(prefix + juce::String(n));
        return list;
    };
    juce::StringArray octaves;
    // Two digits with a leading zero, from USER_OCTAVE_SCALE_00 to USER_OCTAVE_SCALE_15.
    for (int n = 0; n < 16; ++n) octaves.add("USER_OCTAVE_SCALE_" + juce::String(n).paddedLeft('0', 2));
    juce::StringArray allScale;
    // Ten full octaves, from C-1_-_B-1 to C8_-_B8. The eleventh is added by itself because the
    // MIDI note range ends at G9.
    for (int n = -1; n <= 8; ++n) allScale.add("C" + juce::String(n) + "_-_B" + juce::String(n));
    allScale.add("C9_-_G9");
    const juce::StringArray bus = {"MASTER", "IFX1", "IFX2", "IFX3", "IFX4", "IFX5", "1", "2", "3", "4",
                                   "STEREO1", "STEREO2", "OFF"};
    // DRUMKIT goes in front, which also makes it the expected initial state of FxBus1 to FxBus8.
    // FxBus9 uses the plain list and starts at MASTER.
    juce::StringArray timbreBus = bus;
    timbreBus.insert(0, "DRUMKIT");
    std::vector<Group> table = {
        {"Mode", {"PROG", "COMBI", "BROWSERCOMBI", "BROWSERPROG", "GLOBALCOMBI", "GLOBALPROG", "BROWSERCOMBITIMBRE"}},
        {"Page", {"EASY", "OSC", "PITCH", "FILTER", "AMP", "LFO", "FX", "ARP"}},
        {"Timbre", range("TIMBRE", 1, 8)},
        {"SampleBrowserProgHi", {"HIDDEN", "VISIBLE"}},
        {"SampleBrowserProgLow", {"HIDDEN", "VISIBLE"}},
        {"ArpBrowserProg", {"HIDDEN", "VISIBLE"}},
        {"OctScale", octaves},
        {"AllScale", allScale},
        {"progMasterFxChain", {"OFF", "ON"}},
        {"combiMasterFxChain", {"OFF", "ON"}},
        {"FxBus9", bus},
        {"CombiViewMode", {"PAGES", "SETTINGS"}},
        {"AmsMode", {"OFF", "ON"}},
        {"LfoOsc1", {"LFO1", "LFO2"}},
        {"LfoOsc2", {"LFO1", "LFO2"}},
        {"ProgFxPage", {"ROUTING", "IFX1", "IFX2", "IFX3", "IFX4", "IFX5", "MFX1", "MFX2", "MASTEREQ"}},
        {"CombiFxPage", {"ROUTING", "IFX1", "IFX2", "IFX3", "IFX4", "IFX5", "MFX1", "MFX2", "MASTEREQ"}},
        {"ProgArpPage", {"OVERVIEW", "DETAIL"}},
        {"CombiArpPage", {"OVERVIEW", "ARPADETAIL", "ARPBDETAIL"}},
        {"CombiSettingsPages", {"SETTINGS", "MIDIFILTER", "ZONES"}},
    };
    for (const char* mode : {"prog", "combi"})
        for (const char* chain : {"InsertFxChain12", "InsertFxChain23", "InsertFxChain34", "InsertFxChain45"})
            table.push_back({juce::String(mode) + chain, {"OFF", "ON"}});
    for (int t = 1; t <= 8; ++t) table.push_back({"FxBus" + juce::String(t), timbreBus});
    // Twelve groups for each number, 108 in all. With i = 3, o = 2 and l = 1 the inner names are
    // Lfo3Osc2, Filter3Osc2LFOType and T3Osc2LFO1SyncType.
    for (int i = 1; i <= 9; ++i)
    {
        const juce::String n(i);
        table.push_back({"EasyOsc" + n, {"OSC1", "OSC2"}});
        table.push_back({"EasyArp" + n, {"NONE", "ARP_A", "ARP_B"}});
        table.push_back({"OscType" + n, {"DOUBLE", "SINGLE", "DRUM"}});
        table.push_back({"KeyAssignType" + n, {"MONO", "POLY"}});
        for (int o = 1; o <= 2; ++o)
        {
            const juce::String osc = n + "Osc" + juce::String(o);
            table.push_back({"Lfo" + osc, {"LFO1", "LFO2"}});
            table.push_back({"Filter" + osc + "LFOType", {"LPF", "HPF"}});
            for (int l = 1; l <= 2; ++l)
                table.push_back({"T" + osc + "LFO" + juce::String(l) + "SyncType", {"SELF", "TEMPO"}});
        }
    }

    const auto& groups = editor->getStateGroups();
    for (const Group& g : table)
    {
        SCOPED_TRACE(g.name.toStdString());
        const auto found = groups.find(g.name);
        ASSERT_NE(found, groups.end());
        juce::StringArray declared;
        for (const auto& [state, members] : found->second) declared.add(state);
        declared.sort(false);
        // Sorts a copy, since g.states[0] below must still be the first state as written in the
        // table.
        juce::StringArray expected = g.states;
        expected.sort(false);
        EXPECT_EQ(declared, expected);
        EXPECT_EQ(editor->getInitialStates().at(g.name), g.states[0]) << "a group starts in its first state";
    }
    const auto popups = groups.find("ui_states_popups");
    ASSERT_NE(popups, groups.end());
    EXPECT_EQ(editor->getInitialStates().at("ui_states_popups"), "OFF");
    for (const char* state : {"UI_STATE_DRUMSAMPLE_PROG_HIGH", "UI_STATE_DRUMSAMPLE_COMBI_TIMBRE_8_LOW"})
        EXPECT_NE(popups->second.find(state), popups->second.end()) << state;
}

// The three steps read the same shared editor and change nothing in it. A fatal check inside one
// leaves that helper alone, so the next still runs and reports.
TEST_F(PageScript, RunsCleanAndBuildsEveryContainerAndStateGroup)
{
    runsWithoutAnError();
    buildsTheWholeContainerTree();
    declaresEveryStateGroup();
}

// Shares just the processor across the suite; each test builds its own editors, because each needs
// a different script.
class ScriptProblems : public UiTest
{
protected:
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite() { ProductProcessor::release(); }
    void TearDown() override
    {
        deliverMessages();
        UiTest::TearDown();
    }
};

TEST_F(ScriptProblems, AFailedRunOrAnUnknownNameIsToldInAStripThatLeavesTheEditorUsable)
{
    // Common beginning of the cases: the editor's size and one valid toggle, whose presence later
    // shows whether the controls survived the problem.
    const juce::String start = "JSObject.setProperties({width: 1800, Height: 1200});\n"
                               "JSObject.addControl({type: \"toggle\", component_id: \"switch\", x: 400, y: 400, "
                               "width: 40, height: 20, param_identifier: \"prog_arpeggiator_switch\"});\n";
    struct Case
    {
        const char* name;
        juce::String script;
        const char* shown;
        const char* logged;
        bool controlsMade;
    };
    // The failing run asks for the toggle before it breaks off, yet no toggle is expected
    // afterwards: a failed run leaves none of its controls. With an unknown id or type the script
    // runs on and the valid toggle stays.
    const Case cases[] = {
        {"a run that fails", start + "noSuchFunction();\n", "The page script failed", "UI script failed", false},
        {"an unknown id", start + "JSObject.addControl({type: \"knob\", x: 0, y: 0, width: 9, height: 9, "
                                  "param_identifier: \"prog_no_such_id\"});\n",
         "Parameter not found: Key: prog_no_such_id", "Parameter not found: Key: prog_no_such_id", true},
        {"an unknown type", start + "JSObject.addControl({type: \"no_such_type\", x: 0, y: 0, width: 9, height: 9});\n",
         "Unknown Control Type: Type: no_such_type", "Unknown Control Type", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log grows across cases, so only lines added from here on are searched for this one's
        // message.
        const size_t before = logLines().size();
        PageScriptEditor editor(productProcessor(), c.script);
        juce::Label* strip = editor.getErrorLabel();
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(strip->isVisible());
        EXPECT_TRUE(strip->getText().contains(c.shown)) << strip->getText();
        // Both flags start as true, so a false result has to come from the strip. Clicks must pass
        // through it to the controls beneath.
        bool clicks = true, childClicks = true;
        strip->getInterceptsMouseClicks(clicks, childClicks);
        EXPECT_FALSE(clicks);
        EXPECT_EQ(strip->getY(), 0);
        EXPECT_EQ(strip->getWidth(), editor.getWidth());
        EXPECT_LT(strip->getHeight(), editor.getHeight() / 4) << "the pages stay in sight";
        juce::String logged;
        for (size_t i = before; i < logLines().size(); ++i) logged << logLines()[i] << "\n";
        EXPECT_TRUE(logged.contains(c.logged)) << logged;
        EXPECT_EQ(editor.findControl("switch") != nullptr, c.controlsMade);
        // Resizes the editor after the strip was laid out; at this scale index the strip is
        // expected to be as wide as the script's base width.
        editor.setUIScaleIndex(5, false);
        EXPECT_EQ(strip->getWidth(), 1800) << "the strip follows the window";
    }
}

// Gives layoutFaults a small page with one known example of each fault, so that a check that
// stopped finding anything would be noticed here.
TEST_F(ScriptProblems, TheLayoutChecksFindEachKindOfFault)
{
    // Inside container_a, first and second share 30 by 15 points, beside ends at 230 of 200, and
    // flat has no width. On the content itself, far ends at 1810 of 1800, and foreign carries a
    // combination id while clear of the other controls.
    const juce::String script = R"JS(
JSObject.setProperties({width: 1800, Height: 1200});
JSObject.addControl({type: "Label", component_id: "container_a", x: 100, y: 100, width: 200, height: 200});
function at(id, x, y, w, h) {
    return {type: "toggle", component_id: id, x: x, y: y, width: w, height: h, parent_component_id: "container_a"};
}
JSObject.addControl(at("first", 10, 10, 50, 20));
JSObject.addControl(at("second", 30, 15, 50, 20));
JSObject.addControl(at("beside", 180, 180, 50, 50));
JSObject.addControl(at("flat", 10, 100, 0, 20));
JSObject.addControl({type: "toggle", component_id: "far", x: 1790, y: 10, width: 20, height: 20});
JSObject.addControl({type: "knob", component_id: "foreign", x: 10, y: 10, width: 20, height: 20, param_identifier: "combi_knob1"});
)JS";
    PageScriptEditor small(productProcessor(), script);
    const juce::String faults = layoutFaults(small, "combi").joinIntoString("\n");
    // Looks for fragments because the order of the faults is not fixed. The numbers after a name
    // are the bounds within the parent, so first reads 10 10 although it lies at 110, 110 in the
    // editor.
    for (const char* expected : {"overlaps", "toggle first 10 10 50 20", "toggle second 30 15 50 20", "beside", "outside its container",
                                 "flat", "has no size", "far", "outside the editor", "bound to combi_knob1"})
        EXPECT_TRUE(faults.contains(expected)) << expected << " in\n" << faults;
    // With no other mode named, the same binding is no fault.
    EXPECT_EQ(layoutFaults(small, "").joinIntoString("\n").contains("combi_knob1"), false);
}

} // namespace
} // namespace zorv::vortan::test
