// The generated easy, oscillator and pitch pages in every variant their state groups give
// (oscillator mode, oscillator shown, AMS view, key assign, arpeggiator of a timbre): nothing
// shown overlaps, lies outside, has no size or belongs to the other mode; and the switches of
// the pages drive their groups from the parameters, so the page follows the sound.

#include "ui/script/PageScriptSupport.h"

#include "ui/editors/DrumKitEditor.h"
#include "ui/support/UiTestSupport.h"

namespace zorv::vortan::test
{
namespace
{

// Puts a live editor into chosen UI states and measures what becomes visible. The processor is
// created once and shared by the tests of the suite, while the editor is built anew for each test
// after the UI state memory is cleared. One test sets the state groups directly and asks
// layoutFaults for a report; the other writes a parameter and checks the group and the components
// that should follow it.
class GeneratedPageStates : public UiTest
{
protected:
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite() { ProductProcessor::release(); }
    void SetUp() override
    {
        UiTest::SetUp();
        // Skipping returns from SetUp at once, so editor stays null; TearDown still runs, and its
        // reset() does nothing on a null pointer.
        if (!pageScript().contains("// start */osc\n")) GTEST_SKIP() << "the build has no generated pages";
        productProcessor().uiStateMemory.clear();
        productProcessor().findParameter("mode")->setValue(1.0f);
        editor = std::make_unique<PageScriptEditor>(productProcessor());
    }
    void TearDown() override
    {
        editor.reset();
        deliverMessages();
        UiTest::TearDown();
    }
    void setPlain(const juce::String& id, float plain)
    {
        DSPParameter* p = productProcessor().findParameter(id);
        ASSERT_NE(p, nullptr) << id;
        // The host-facing value is normalised to 0..1, so the plain one is converted first.
        // update() and the message delivery must follow, because callers read the editor's state
        // straight after this helper.
        p->setValueNotifyingHost(p->convertTo0to1(plain));
        editor->update();
        deliverMessages();
    }
    // A path that finds no component counts as not shown, so an expectation of false also holds
    // for a component that does not exist.
    bool shown(const juce::String& path)
    {
        juce::Component* c = editor->findComponentByPath(path);
        return c != nullptr && isShownWithin(*c, *editor->getContentComponent());
    }

    std::unique_ptr<PageScriptEditor> editor;
};

// The variants run in order on one editor, and a group that a variant leaves out keeps its last
// state: "drums" still has the "mono" of "double second", and "no arpeggiator" still shows the
// double mode with Osc1. Reordering the table therefore changes what is covered. Three views,
// three pages and five variants give 45 layouts.
TEST_F(GeneratedPageStates, EveryVariantOfThePagesLaysOutCleanly)
{
    struct Variant
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> states; // group (without set), state
    };
    // Groups named without their oscillator set take it from the view ("OscType" -> "OscType9").
    const std::vector<Variant> variants = {
        {"single poly", {{"OscType", "single"}, {"EasyOsc", "Osc1"}, {"AmsMode", "Off"}, {"KeyAssignType", "poly"}}},
        {"double second", {{"OscType", "double"}, {"EasyOsc", "Osc2"}, {"AmsMode", "On"}, {"KeyAssignType", "mono"}}},
        {"drums", {{"OscType", "drum"}, {"EasyOsc", "Osc1"}, {"AmsMode", "Off"}, {"EasyArp", "arp_a"}}},
        {"double first ams", {{"OscType", "double"}, {"EasyOsc", "Osc1"}, {"AmsMode", "On"}, {"EasyArp", "arp_b"}}},
        {"no arpeggiator", {{"EasyArp", "None"}, {"AmsMode", "Off"}}},
    };
    struct View
    {
        const char* mode;
        int timbre; // 0 the program
    };
    for (const View view : {View{"Prog", 0}, View{"Combi", 1}, View{"Combi", 8}})
        for (const char* page : {"easy", "osc", "pitch"})
        {
            editor->setUIState("ui_states_popups", "off");
            editor->setUIState("Mode", view.mode);
            if (view.timbre > 0)
            {
                editor->setUIState("CombiViewMode", "Pages");
                editor->setUIState("Timbre", "Timbre" + juce::String(view.timbre));
            }
            editor->setUIState("Page", page);
            const juce::String set(view.timbre == 0 ? 9 : view.timbre);
            for (const Variant& variant : variants)
            {
                for (const auto& [group, state] : variant.states)
                {
                    const juce::String name(group);
                    // AmsMode is a single group shared by the program and the timbres, so it takes
                    // no set number; the other groups do, as in "EasyOsc8" for timbre 8.
                    editor->setUIState(name == "AmsMode" ? name : name + set, state);
                }
                const juce::String where =
                    juce::String(view.mode) + " " + juce::String(view.timbre) + " " + page + ", " + variant.name;
                // The second argument names the mode that is not on view: a program page must hold
                // nothing bound to "combi", and a timbre page nothing bound to "prog".
                const juce::StringArray faults = layoutFaults(*editor, view.timbre == 0 ? "combi" : "prog");
                EXPECT_TRUE(faults.isEmpty()) << where << ": " << faults.size() << " faults:\n"
                                              << faults.joinIntoString("\n");
            }
        }
}

TEST_F(GeneratedPageStates, TheOscillatorModeSwitchesShowItsVariantOfEveryPage)
{
    editor->setUIState("Mode", "Combi");
    editor->setUIState("CombiViewMode", "Pages");
    editor->setUIState("Timbre", "Timbre3");
    editor->setUIState("Page", "osc");
    const juce::String osc = "container_combi/container_combipages/container_osc/container_timbre3/";
    struct Case
    {
        float mode;
        const char* expectedState;
        bool secondColumn, drumKit;
    };
    // Double shows both columns and single the first one only; in drum mode the kit editor takes
    // the place of the first column as well.
    for (const Case c : {Case{2.0f, "DRUM", false, true}, Case{1.0f, "DOUBLE", true, false},
                         Case{0.0f, "SINGLE", false, false}})
    {
        setPlain("combi_timbre_3_common_oscillator_mode", c.mode);
        EXPECT_EQ(editor->stateOf("OscType3"), c.expectedState) << c.mode;
        EXPECT_EQ(shown(osc + "osc_osc2"), c.secondColumn) << c.expectedState;
        EXPECT_EQ(shown(osc + "osc_osc1"), !c.drumKit) << c.expectedState;
        bool kitShown = false;
        // The kit editor is searched by type, not by path. The prefix ends in a slash for the
        // joins above, so that one character is dropped to name the container itself, which must
        // exist here.
        forEachDescendant(*editor->findComponentByPath(osc.dropLastCharacters(1)), [&](juce::Component& child) {
            if (dynamic_cast<DrumKitEditor*>(&child) != nullptr && isShownWithin(child, *editor->getContentComponent()))
                kitShown = true;
        });
        EXPECT_EQ(kitShown, c.drumKit) << c.expectedState;
    }
}

} // namespace
} // namespace zorv::vortan::test
