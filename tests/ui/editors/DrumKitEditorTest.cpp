// The drum kit editor: the popup state and timbre rules as tables; on the product's
// parameters the key that follows edit key, octave and transpose, pages built on first use,
// the sample names, pan dimming and the popup a sample button opens; with counting stand-in
// parameters the one full refresh after the "OSC" page is entered, never inside a paint.

#include "ui/editors/DrumKitEditor.h"

#include "engine/core/VortanLibrary.h"
#include "ui/editors/EditorChildControls.h"
#include "ui/editors/ProductProcessor.h"
#include "ui/runtime/ControlTypeRegistry.h"
#include "ui/support/FixtureProcessor.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace zorv::vortan
{
namespace
{

using namespace drum_kit_editor;
using test::productParameter;
using test::ProductProcessor;

// Covers the two free functions that need no editor. The arguments of sampleBrowserState are the
// combination flag, a timbre counted from 0 and the button, where 0 is HIGH and 1 is LOW.
TEST(DrumKitEditorRules, PopupStatesAndTimbresFromIds)
{
    EXPECT_EQ(sampleBrowserState(false, 0, 0), "UI_STATE_DRUMSAMPLE_PROG_HIGH");
    // A timbre of 5 leaves no trace in a program's state name, so it counts only when the
    // combination flag is set.
    EXPECT_EQ(sampleBrowserState(false, 5, 1), "UI_STATE_DRUMSAMPLE_PROG_LOW");
    // The name counts timbres from 1, so timbre 2 becomes TIMBRE_3.
    EXPECT_EQ(sampleBrowserState(true, 2, 1), "UI_STATE_DRUMSAMPLE_COMBI_TIMBRE_3_LOW");
    EXPECT_EQ(sampleBrowserState(true, 7, 0), "UI_STATE_DRUMSAMPLE_COMBI_TIMBRE_8_HIGH");

    // The digit after "combi_timbre_" less one is the index, so 3 gives 2. Out of range digits are
    // clamped to 0..7, and an id without a usable digit falls back to 0 rather than to an error
    // value.
    const std::pair<const char*, int> ids[] = {
        {"combi_timbre_3_user_drumkit_parameter_c-1_higher_bank", 2},
        {"combi_timbre_1_osc_1_octave", 0},
        {"combi_timbre_8_drumkit_edit_key", 7},
        {"combi_timbre_9_x", 7},  // held to the eighth timbre
        {"combi_timbre_0_x", 0},  // and to the first
        {"combi_timbre_", 0},     // too short to name one
        {"combi_timbre_x_1", 0},  // not a digit
        {"prog_osc_1_octave", 0}, // not a timbre at all
    };
    for (const auto& [id, timbre] : ids) EXPECT_EQ(timbreOfId(id), timbre) << id;
}

// The position of a suffix is its offset in a key's block of 32, and the tests below rely on it: 0
// and 3 are the higher bank and sample number, 11 and 14 the lower ones, 22 the pan. Reordering
// the entries makes those numbers point at other parameters. A dropped entry still compiles and
// leaves a null pointer at the end.
const char* const kKeySuffixes[kKeyBlock] = {
    "_higher_bank",         "_higher_start_offset", "_higher_reverse",         "_higher_sample_no",
    "_higher_level",        "_higher_transpose",    "_higher_tune",            "_higher_attack_level",
    "_higher_decay_level",  "_higher_cutoff_level", "_higher_resonance_level", "_lower_bank",
    "_lower_start_offset",  "_lower_reverse",       "_lower_sample_no",        "_lower_level",
    "_lower_transpose",     "_lower_tune",          "_lower_attack_level",     "_lower_decay_level",
    "_lower_cutoff_level",  "_lower_resonance_level", "_pan",                  "_bus_select",
    "_send_1_level",        "_send_2_level",        "_exclusive_group",        "_voice_assign",
    "_single_trigger",      "_receive_note_on",     "_receive_note_off",       "_velocity_sample_switch"};

// Note name with octave, where key 0 is "c-1". For key 60, 60 % 12 = 0 gives "c" and 60 / 12 - 1 =
// 4 gives the octave, so "c4"; key 127 is "g9".
juce::String keyName(int key)
{
    const char* names[] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
    return juce::String(names[key % 12]) + juce::String(key / 12 - 1);
}

// With prefix "prog", key 60 and offset 3 this gives
// "prog_user_drumkit_parameter_c4_higher_sample_no".
juce::String keyId(const juce::String& prefix, int key, int offset)
{
    return prefix + "_user_drumkit_parameter_" + keyName(key) + kKeySuffixes[offset];
}

/** The 4101 ids of a drum kit page in the script's order. */
juce::StringArray kitIds(const juce::String& prefix)
{
    juce::StringArray ids;
    // Keys are the outer loop, so a parameter sits at key * 32 + offset. The 128 blocks fill
    // indexes 0 to 4095.
    for (int key = 0; key < kKeys; ++key)
        for (int offset = 0; offset < kKeyBlock; ++offset) ids.add(keyId(prefix, key, offset));
    // The five shared ids follow at 4096 to 4100, with the edit key last. The refresh tests
    // address the last four by counting back from the end, so this order matters to them as well.
    for (const char* s : {"_osc_1_output_use_drum_kit_setting", "_osc_1_hi_sample_no.", "_osc_1_octave",
                          "_osc_1_transpose", "_drumkit_edit_key"})
        ids.add(prefix + s);
    return ids;
}

// Takes the value in the parameter's own units and converts it, because setValueNotifyingHost
// expects 0 to 1. The tests still call parameterChanged on the kit themselves, since setting a
// value here does not by itself bring the kit up to date.
void setPlain(const juce::String& id, float plain)
{
    DSPParameter& p = productParameter(id);
    p.setValueNotifyingHost(p.convertTo0to1(plain));
}

/** How many of a page's 28 controls this build makes (its registry may lack some types). */
size_t controlsPerPage()
{
    // With every type registered the sum is 8 + 6 + 1 + 11 + 2 = 28. A missing type takes away
    // just its own share, so without "knob" 17 are expected.
    const juce::StringArray single = ControlTypeRegistry::getControlTypeNames();
    const juce::StringArray multi = ControlTypeRegistry::getMultiParameterControlTypeNames();
    size_t count = 0;
    // 8 check boxes, 6 value displays (one with velocity), 1 combo box, 3 knobs, 8 bipolar
    // knobs, 2 sliders.
    count += single.contains("toggle") ? 8u : 0u;
    count += 6u; // the value displays are made directly, not by type
    count += single.contains("combobox") ? 1u : 0u;
    // The 3 plain and 8 bipolar knobs both depend on the "knob" type, hence 11.
    count += single.contains("knob") ? 11u : 0u;
    count += multi.contains("vortan_slider") ? 2u : 0u;
    return count;
}

// Runs the kit inside a scripted editor on the real product's parameters. One processor serves the
// whole suite, so parameter values carry over from test to test. SetUp puts back just the four
// that decide the key and the pan dimming; a test that depends on another value has to set it
// itself.
class DrumKitEditorTest : public test::UiTest
{
protected:
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite() { ProductProcessor::release(); }
    void SetUp() override
    {
        test::UiTest::SetUp();
        setPlain("prog_drumkit_edit_key", 60.0f);
        setPlain("prog_osc_1_octave", 0.0f);
        setPlain("prog_osc_1_transpose", 0.0f);
        setPlain("prog_osc_1_output_use_drum_kit_setting", 1.0f);
    }
    void TearDown() override
    {
        // The editor goes after each test, so none is left using the processor when the suite
        // releases it.
        editor.reset();
        test::UiTest::TearDown();
    }

    // Builds an editor whose script places one kit, and returns that kit. The reference is valid
    // until the next call or TearDown, as both destroy the editor that owns it. Parameters set
    // before the call are seen as starting values.
    DrumKitEditor& placed(const juce::String& prefix = "prog", const juce::String& extraScript = {})
    {
        const juce::String line =
            test::placementLine("drumkit_editor", "kit", kitIds(prefix), {0, 0, 800, 460});
        // The extra script runs first, so a state group or popup it declares exists by the time
        // the kit is placed.
        editor = std::make_unique<test::TestEditor>(ProductProcessor::get(), extraScript + line);
        editor->suppressFallback = true;
        editor->initialise();
        auto* kit = editor->find<DrumKitEditor>("kit");
        // Throws because gtest's ASSERT macros cannot be used in a function that returns a value;
        // gtest reports the exception as a failure of the running test.
        if (kit == nullptr) throw std::runtime_error("no drum kit editor placed");
        return *kit;
    }

    // The page components exist for all 128 keys from the start, so a page counts as built once it
    // holds widgets.
    static int builtPages(const DrumKitEditor& kit)
    {
        int pages = 0;
        for (int key = 0; key < kKeys; ++key) pages += kit.getKeyWidgets(key).empty() ? 0 : 1;
        return pages;
    }

    std::unique_ptr<test::TestEditor> editor;
};

TEST_F(DrumKitEditorTest, TheKeyFollowsEditKeyOctaveAndTransposeFromTheStartAndPagesAreBuiltOnFirstUse)
{
    setPlain("prog_drumkit_edit_key", 36.0f);
    setPlain("prog_osc_1_transpose", 2.0f);
    setPlain("prog_osc_1_octave", 1.0f);
    DrumKitEditor& kit = placed();
    // The 800 by 460 placement less a margin of 4 at the left and right and 10 at the top and
    // bottom.
    EXPECT_EQ(kit.getKeysContainer().getBounds(), juce::Rectangle<int>(4, 10, 792, 440));
    // 36 for the edit key, plus 2 for transpose, plus 12 for one octave.
    EXPECT_EQ(kit.getCurrentKey(), 50);
    EXPECT_FALSE(kit.isCombination());
    for (int key = 0; key < kKeys; ++key) ASSERT_EQ(kit.getKeyPage(key).isVisible(), key == 50) << key;
    EXPECT_EQ(kit.getKeyPage(50).getBounds(), kit.getKeysContainer().getLocalBounds());
    EXPECT_EQ(builtPages(kit), 1);
    EXPECT_EQ(kit.getKeyWidgets(50).size(), controlsPerPage());
    ASSERT_NE(kit.getEditKeyDisplay(), nullptr);
    EXPECT_EQ(dynamic_cast<JSControlBase*>(kit.getEditKeyDisplay())->getParameter()->getPlainValue(), 36.0f)
        << "the display shows the edit key itself";

    struct Step
    {
        const char* id;
        float plain;
        int key;
        int pages;
    };
    // The steps build on one another: each changes one parameter and keeps the rest, and the page
    // count never falls because a built page is kept. Four keys are visited in all, 50, 54, 127
    // and 106.
    const Step steps[] = {
        {"prog_drumkit_edit_key", 40.0f, 54, 2},  // a new key: its page is built
        {"prog_drumkit_edit_key", 36.0f, 50, 2},  // back: the page exists already
        {"prog_drumkit_edit_key", 36.9f, 50, 2},  // 36.9 is key 36, not 37
        {"prog_drumkit_edit_key", 120.0f, 127, 3}, // 120 + 2 + 12 is held to 127
        {"prog_osc_1_transpose", -2.0f, 127, 3},   // 120 - 2 + 12 is still past the last key
        {"prog_osc_1_octave", -1.0f, 106, 4},      // 120 - 2 - 12
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(testing::Message() << s.id << " = " << s.plain);
        setPlain(s.id, s.plain);
        kit.parameterChanged(s.id);
        EXPECT_EQ(kit.getCurrentKey(), s.key);
        EXPECT_TRUE(kit.getKeyPage(s.key).isVisible());
        EXPECT_EQ(builtPages(kit), s.pages);
    }
    // Transpose is still -2 from the table, so the sum is 0 - 2 - 12 = -14. Only the octave is
    // announced, yet the new edit key counts too: the kit reads all three values again whichever
    // of them changed.
    setPlain("prog_drumkit_edit_key", 0.0f);
    setPlain("prog_osc_1_octave", -1.0f);
    kit.parameterChanged("prog_osc_1_octave");
    EXPECT_EQ(kit.getCurrentKey(), 0) << "a negative sum gives key 0";
}

TEST_F(DrumKitEditorTest, SampleButtonsNameTheCurrentKeysSamplesAndAnUnchangedKeyRefreshesNothing)
{
    VortanLibrary& engine = ProductProcessor::get().getEngine();
    // Both banks are 0 and the sample numbers differ, so a button that read the other half's
    // number would show the wrong name.
    setPlain(keyId("prog", 60, 0), 0.0f);
    setPlain(keyId("prog", 60, 3), 5.0f);
    setPlain(keyId("prog", 60, 11), 0.0f);
    setPlain(keyId("prog", 60, 14), 9.0f);
    DrumKitEditor& kit = placed();
    EXPECT_EQ(kit.getSampleButton(0).sampleName, juce::String(engine.getDrumSampleName(0, 5)));
    EXPECT_EQ(kit.getSampleButton(1).sampleName, juce::String(engine.getDrumSampleName(0, 9)));
    EXPECT_EQ(kit.getSampleButton(0).getBounds(), juce::Rectangle<int>(90, 148, 250, 28));
    EXPECT_EQ(kit.getSampleButton(1).getBounds(), juce::Rectangle<int>(470, 148, 250, 28));

    // A sum that lands on the same key (61 - 1) leaves the names as they were.
    setPlain(keyId("prog", 60, 3), 6.0f);
    // The sample number is already 6 but has not been announced. If the kit refreshed on an
    // unchanged key, the button would pick up the new name here, so the old name proves that it
    // did not.
    setPlain("prog_drumkit_edit_key", 61.0f);
    setPlain("prog_osc_1_transpose", -1.0f);
    kit.parameterChanged("prog_osc_1_transpose");
    EXPECT_EQ(kit.getCurrentKey(), 60);
    EXPECT_EQ(kit.getSampleButton(0).sampleName, juce::String(engine.getDrumSampleName(0, 5)));
    // The sample number's own change does.
    kit.parameterChanged(keyId("prog", 60, 3));
    EXPECT_EQ(kit.getSampleButton(0).sampleName, juce::String(engine.getDrumSampleName(0, 6)));
    // A bank without drum samples reads "N/A".
    setPlain(keyId("prog", 60, 11), 2.0f);
    kit.parameterChanged(keyId("prog", 60, 11));
    EXPECT_EQ(kit.getSampleButton(1).sampleName, "N/A");
}

TEST_F(DrumKitEditorTest, PanKnobsAreDimmedWhileTheKitsSettingIsNotUsedOnPagesBuiltLaterToo)
{
    if (!ControlTypeRegistry::getControlTypeNames().contains("knob")) GTEST_SKIP() << "no knob type";
    setPlain("prog_osc_1_output_use_drum_kit_setting", 0.0f);
    DrumKitEditor& kit = placed();
    // One knob, because only the page of key 60 has been built. Each new key adds its own, and the
    // setting must reach the pages that exist as well as those built afterwards.
    ASSERT_EQ(kit.getPanKnobs().size(), 1u);
    setPlain("prog_drumkit_edit_key", 61.0f);
    kit.parameterChanged("prog_drumkit_edit_key");
    ASSERT_EQ(kit.getPanKnobs().size(), 2u);
    for (juce::Component* knob : kit.getPanKnobs())
    {
        EXPECT_FLOAT_EQ(knob->getAlpha(), 0.4f);
        EXPECT_FALSE(knob->isEnabled());
    }
    setPlain("prog_osc_1_output_use_drum_kit_setting", 1.0f);
    kit.parameterChanged("prog_osc_1_output_use_drum_kit_setting");
    setPlain("prog_drumkit_edit_key", 62.0f);
    kit.parameterChanged("prog_drumkit_edit_key");
    ASSERT_EQ(kit.getPanKnobs().size(), 3u);
    for (juce::Component* knob : kit.getPanKnobs())
    {
        EXPECT_FLOAT_EQ(knob->getAlpha(), 1.0f);
        EXPECT_TRUE(knob->isEnabled());
    }
    // The pan knob of each page is the one bound to that key's pan.
    auto* knob = dynamic_cast<JSControlBase*>(kit.getPanKnobs().back());
    ASSERT_NE(knob, nullptr);
    // Key 62 was built last, so its knob is at the back of the list.
    EXPECT_EQ(knob->getParameter()->getParameterID(), keyId("prog", 62, 22));
}

TEST_F(DrumKitEditorTest, TheSampleButtonsOpenTheirPopupState)
{
    struct Case
    {
        const char* prefix;
        int button;
        const char* state;
    };
    const Case cases[] = {
        {"prog", 0, "ui_state_drumsample_prog_high"},
        {"prog", 1, "ui_state_drumsample_prog_low"},
        {"combi_timbre_3", 1, "ui_state_drumsample_combi_timbre_3_low"},
    };
    // Each round places a new editor, so no popup state survives from the case before.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        const juce::String group = "JSObject.addUIStateGroup({\"name\": \"ui_states_popups\", \"states\": [\"none\", \"" +
                                   juce::String(c.state) + "\"]});\n" +
                                   test::testControlLine("popup", "\"ui_state_group\": {\"name\": \"ui_states_popups\", "
                                                                  "\"visible_in_states\": [\"" +
                                                                      juce::String(c.state) + "\"]}");
        DrumKitEditor& kit = placed(c.prefix, group);
        juce::Component* popup = editor->findControl("popup");
        ASSERT_NE(popup, nullptr);
        // The popup must start hidden, or its being visible after the click would prove nothing.
        // The script spells the states in lower case while the kit asks for upper case names, so
        // the match has to ignore case.
        editor->setUIStateGroupState("ui_states_popups", "NONE", false);
        ASSERT_FALSE(popup->isVisible());
        // triggerClick posts a message instead of clicking at once, so the popup opens only when
        // the messages are delivered.
        kit.getSampleButton(c.button).triggerClick();
        test::deliverMessages();
        EXPECT_TRUE(popup->isVisible());
    }
}

/** A parameter that counts how often the engine would be asked again. */
class CountingParameter : public DSPParameter
{
public:
    explicit CountingParameter(int index) : DSPParameter(nullptr, {})
    {
        // The index at the end of the id lets a test get from a widget's parameter back to its
        // place in the list. The ids say nothing about a parameter's role, so the kit has to go by
        // position.
        setIdentity("prog_count_" + juce::String(index), "count " + juce::String(index));
        setRange(0.0f, 127.0f, 128, 0.0f);
    }
    float refreshValue() override
    {
        ++refreshes;
        return getValue();
    }
    int refreshes = 0;
};

// Builds the kit directly on the counting parameters, without a script, and leaves it hidden so
// that a test decides when it is shown.
class DrumKitRefreshTest : public test::UiTest
{
protected:
    void SetUp() override
    {
        test::UiTest::SetUp();
        for (size_t i = 0; i < kParameterCount; ++i)
            counting.push_back(std::make_unique<CountingParameter>(static_cast<int>(i)));
        std::vector<DSPParameter*> list;
        for (auto& p : counting) list.push_back(p.get());
        juce::DynamicObject::Ptr descriptor = new juce::DynamicObject();
        for (const char* key : {"x", "y"}) descriptor->setProperty(key, 0);
        descriptor->setProperty("width", 800);
        descriptor->setProperty("height", 460);
        descriptor->setProperty("param_identifier", "prog_count_0");
        editor = std::make_unique<test::TestEditor>(processor);
        kit = std::make_unique<DrumKitEditor>(editor.get(), descriptor.get(), list);
        kit->initialise();
    }
    void TearDown() override
    {
        // The kit goes first because it was given a pointer to the editor and raw pointers to the
        // parameters.
        kit.reset();
        editor.reset();
        test::UiTest::TearDown();
    }

    std::vector<int> refreshCounts() const
    {
        std::vector<int> counts;
        for (const auto& p : counting) counts.push_back(p->refreshes);
        return counts;
    }

    test::FixtureProcessor processor;
    std::vector<std::unique_ptr<CountingParameter>> counting;
    std::unique_ptr<test::TestEditor> editor;
    std::unique_ptr<DrumKitEditor> kit;
};

TEST_F(DrumKitRefreshTest, EnteringTheOscPageRefreshesOnceWhenShownAndNeverInAPaint)
{
    ASSERT_FALSE(kit->isVisible());
    // Building the first page may already have read parameters, so the tests compare differences
    // with a snapshot instead of absolute counts.
    const std::vector<int> before = refreshCounts();
    kit->uiStateChanged("Page", "OSC");
    EXPECT_TRUE(kit->isRefreshPending());
    test::deliverMessages();
    (void)kit->createComponentSnapshot(kit->getLocalBounds()); // a paint does no work
    EXPECT_EQ(refreshCounts(), before) << "hidden: the refresh waits";
    EXPECT_EQ(kit->getFullRefreshCount(), 0);

    kit->setVisible(true);
    EXPECT_EQ(refreshCounts(), before) << "not inside the change of visibility either";
    // The refresh needs three things: the page entered, the kit visible, and a message delivered
    // after that.
    test::deliverMessages();
    EXPECT_EQ(kit->getFullRefreshCount(), 1);
    EXPECT_FALSE(kit->isRefreshPending());
    const std::vector<int> after = refreshCounts();
    const size_t n = kParameterCount;
    for (size_t i = 0; i < n; ++i)
    {
        // Every parameter once, but the kit number and the edit key, which are not re-read.
        const int expected = (i == n - 4 || i == n - 1) ? 0 : 1;
        ASSERT_EQ(after[i] - before[i], expected) << "parameter " << i;
    }
    kit->uiStateChanged("Page", "OSC");
    test::deliverMessages();
    (void)kit->createComponentSnapshot(kit->getLocalBounds());
    test::deliverMessages();
    EXPECT_EQ(kit->getFullRefreshCount(), 2) << "each entry into the page refreshes once";
}

TEST_F(DrumKitRefreshTest, LeavingThePageBeforeTheEditorShowsCancelsTheRefresh)
{
    kit->uiStateChanged("Page", "OSC");
    kit->uiStateChanged("Page", "ARP");
    EXPECT_FALSE(kit->isRefreshPending());
    // Showing the kit is not enough by itself; the pending mark was cleared on leaving.
    kit->setVisible(true);
    test::deliverMessages();
    EXPECT_EQ(kit->getFullRefreshCount(), 0);

    // Shown, entered and left before the message runs: nothing either.
    kit->uiStateChanged("Page", "OSC");
    kit->uiStateChanged("Page", "EASY");
    test::deliverMessages();
    EXPECT_EQ(kit->getFullRefreshCount(), 0);
}

TEST_F(DrumKitRefreshTest, AnotherKitReReadsEveryKeyParameterAndTheBuiltWidgetsAgain)
{
    const std::vector<int> before = refreshCounts();
    const size_t n = kParameterCount;
    // The fourth from last is the kit number. The counts are read straight after the call with no
    // messages delivered, so this re-read happens at once, unlike the one on entering the page.
    kit->parameterChanged(counting[n - 4]->getParameterID());
    const std::vector<int> after = refreshCounts();
    std::set<size_t> widgetIndexes; // the built page's parameters are re-read for their widgets too
    for (const auto& widget : kit->getKeyWidgets(kit->getCurrentKey()))
        if (auto* base = dynamic_cast<JSControlBase*>(widget.get()))
            widgetIndexes.insert(static_cast<size_t>(base->getParameter()->getParameterID().getTrailingIntValue()));
    ASSERT_FALSE(widgetIndexes.empty());
    for (size_t i = 0; i < n; ++i)
    {
        const bool trailingKept = i == n - 4 || i == n - 3 || i == n - 2 || i == n - 1;
        // The last four keep their values. A key parameter without a widget on the built page is
        // read once, one with a widget twice: once in the sweep and once for the widget.
        const int expected = (trailingKept ? 0 : 1) + (widgetIndexes.count(i) != 0 ? 1 : 0);
        ASSERT_EQ(after[i] - before[i], expected) << "parameter " << i;
    }
}

TEST_F(DrumKitRefreshTest, ShortListsBuildNoPages)
{
    std::vector<DSPParameter*> list;
    // Stops one short, giving 4100 parameters without the edit key.
    for (size_t i = 0; i + 1 < kParameterCount; ++i) list.push_back(counting[i].get());
    juce::DynamicObject::Ptr descriptor = new juce::DynamicObject();
    for (const char* key : {"x", "y", "width", "height"}) descriptor->setProperty(key, 100);
    descriptor->setProperty("param_identifier", "prog_count_0");
    DrumKitEditor shortKit(editor.get(), descriptor.get(), list);
    shortKit.initialise();
    EXPECT_EQ(shortKit.getKeysContainer().getNumChildComponents(), 0);
    EXPECT_EQ(shortKit.getEditKeyDisplay(), nullptr);
    // This id belongs to the parameter left out, so the kit has to cope with a change it cannot
    // find in its list.
    shortKit.parameterChanged("prog_count_4100");
    shortKit.uiStateChanged("Page", "OSC");
    shortKit.setVisible(true);
    test::deliverMessages();
    EXPECT_EQ(shortKit.getFullRefreshCount(), 1); // runs over nothing, and nothing breaks
}

} // namespace
} // namespace zorv::vortan
