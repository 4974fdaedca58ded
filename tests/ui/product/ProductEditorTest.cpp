// The product editor on the real processor without wave data: window sizes and their
// settings file, the mode buttons, the "Mode" rules, the UI-state overrides, the named actions,
// the menu keys with their tick and enable conditions, the imports, the about dialog, the
// "No PCM" notice, the embedded fonts, the files it cannot write and the editor opened and
// closed many times.

#include "ui/product/ProductEditorSupport.h"

#include "engine/core/VortanLibrary.h"
#include "plugin/UserFolders.h"
#include "plugin/WaveDataPaths.h"
#include "presets/PcgImportDialog.h"
#include "presets/ProgramManager.h"
#include "presets/UserSampleFiles.h"
#include "support/LimitedFolder.h"
#include "ui/controls/ControlTestSupport.h"
#include "ui/runtime/AboutDialog.h"
#include "ui/runtime/EditorLoading.h"
#include "ui/runtime/EditorPanelHooks.h"
#include "ui/runtime/JSLabel.h"
#include "ui/runtime/JSListeners.h"
#include "ui/runtime/NameFolding.h"
#include "ui/runtime/VortanModeButtons.h"
#include "ui/support/UiTestSupport.h"

namespace zorv::vortan::test
{
namespace
{

using Icon = EditorMessageBoxes::Icon;

// One processor serves the whole suite, while each test opens its own editors on it. SetUp puts
// back the settings file, the UI-state memory, the engine mode and the notice flag. A test that
// changes anything else on the processor, such as the clipboard block, a parameter or the current
// program, has to restore it itself, or later tests start from the changed value.
class ProductEditor : public UiTest
{
protected:
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite() { ProductProcessor::release(); }
    void SetUp() override
    {
        // The base class comes first, then every piece of state that could leak from an earlier
        // test: no settings file means the default size, an empty memory means no kept view, and
        // program mode is the engine state the tests assume unless they call setMode(true).
        UiTest::SetUp();
        processor = &productProcessor();
        uiSettingsFile().deleteFile();
        processor->uiStateMemory.clear();
        setMode(false);
        // The notice is shown once per process, so without this reset its appearance would depend
        // on which test ran first.
        VortanPluginAudioProcessorEditor::resetNoPcmNotice();
    }
    void TearDown() override
    {
        // The editor is destroyed before the pending messages are delivered, so whatever its
        // destruction posted, or left queued, runs while the base fixture still stands.
        editor.reset();
        deliverMessages();
        UiTest::TearDown();
    }

    // Closes the previous editor before building the next, so the new one reads the settings file
    // and the UI-state memory as the old one left them. A reference from an earlier call dangles
    // after this; tests that reopen go through the editor member instead.
    TopScreenEditor& open(juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
    {
        editor.reset();
        editor = std::make_unique<TopScreenEditor>(*processor, wrapper);
        return *editor;
    }
    void setMode(bool combination)
    {
        // The parameter runs opposite to the flag: 0 is combination and 1 is program. The value is
        // set on the calling thread, which matters to the editor: on the message thread it follows
        // at once.
        processor->findParameter("mode")->setValue(combination ? 0.0f : 1.0f);
    }
    // Parses the file anew on each call, so an expectation sees what is on disk and not a value
    // the editor holds.
    juce::var settings() const { return juce::JSON::parse(uiSettingsFile()); }
    juce::String modeState() const { return processor->uiStateMemory["Mode"]; }

    VortanPluginAudioProcessor* processor = nullptr;
    std::unique_ptr<TopScreenEditor> editor;
};

// -------------------------------------------------------------------------------------------
// Sizes

TEST_F(ProductEditor, OpensAtTheSmallestSizeWithoutSettingsAndKeepsEachChosenSizeForTheNextEditor)
{
    TopScreenEditor& first = open();
    EXPECT_EQ(first.getBaseWidth(), 1800);
    EXPECT_EQ(first.getBaseHeight(), 1200);
    // The content is laid out at 1800 x 1200 and scaled; the smallest size is scale 0.5, giving
    // 900 x 600.
    EXPECT_EQ(first.getBounds(), juce::Rectangle<int>(0, 0, 900, 600));
    EXPECT_TRUE(first.isActionTicked("sizeIs0"));
    EXPECT_EQ(first.boxes.boxes.size(), 1u) << "the No PCM notice";

    // The six steps are 0.5, 0.6, 0.7, 0.8, 0.88 and 1.0 of the base size, all at 3:2. The
    // position in this table is the number used in the "size" and "sizeIs" keys and in the file's
    // uiSize.
    const struct
    {
        int width, height;
    } sizes[] = {{900, 600}, {1080, 720}, {1260, 840}, {1440, 960}, {1584, 1056}, {1800, 1200}};
    // Counting down makes each step a real change: the first editor opens at 900 and is asked for
    // 1800, the next reopens at 1800 and is asked for 1584, and so on. Counting up would begin by
    // asking for the size already open.
    for (int index = 5; index >= 0; --index)
    {
        SCOPED_TRACE(index);
        open().performAction("size" + juce::String(index));
        EXPECT_EQ(editor->getWidth(), sizes[index].width);
        EXPECT_EQ(editor->getHeight(), sizes[index].height);
        EXPECT_FLOAT_EQ(editor->getUIScale(), static_cast<float>(sizes[index].width) / 1800.0f);
        // The ticks behave like a radio group: exactly one of the six conditions may hold.
        for (int other = 0; other < 6; ++other)
            EXPECT_EQ(editor->isActionTicked("sizeIs" + juce::String(other)), other == index) << other;
        EXPECT_EQ(settings()["uiSize"], juce::var(index));
        // A fresh editor has nothing but the file to learn the size from, so this proves the write
        // and the read together.
        open();
        EXPECT_EQ(editor->getWidth(), sizes[index].width) << "reopened";
        EXPECT_EQ(editor->getHeight(), sizes[index].height) << "reopened";
        EXPECT_EQ(editor->getCurrentSizeIndex(), index);
        // The scale is applied as a transform on the content component, so children keep their
        // 1800 x 1200 coordinates at any window size.
        EXPECT_EQ(editor->getContentComponent()->getTransform().mat00, editor->getUIScale());
    }
}

// The rows pin a reserve of 40 pixels for the title bar. Height 1240 holds 1200 + 40 and gives
// index 5, 1239 gives 4; 728 is short of 720 + 40 and gives 0, while 768 gives 1. Width has no
// reserve: 1800 is enough for index 5 and 1799 falls to 4. A display too small for any size, or an
// empty one, still gets index 0.
TEST(ProductEditorFirstSize, WithoutAStoredSizeTheLargestWindowTheDisplayHoldsWithItsTitleBar)
{
    const struct
    {
        int width, height, index;
    } displays[] = {{0, 0, 0},       {800, 560, 0},   {1366, 728, 0},  {1366, 768, 1},
                    {1920, 1040, 3}, {1920, 1080, 3}, {1600, 1100, 4}, {1800, 1239, 4},
                    {1800, 1240, 5}, {1799, 1280, 4}, {2560, 1400, 5}};
    for (const auto& d : displays)
        EXPECT_EQ(VortanPluginAudioProcessorEditor::firstOpenSizeIndex({0, 0, d.width, d.height}), d.index)
            << d.width << " x " << d.height;
}

TEST_F(ProductEditor, AResizeCountsByTheTablesWidthsAndTheFileKeepsItsOtherProperties)
{
    // The settings folder may not exist yet, and writing the text needs it.
    uiSettingsFile().getParentDirectory().createDirectory();
    // The extra keys cover a string, a nested object with an array and a fraction, none of which
    // the editor knows; they must survive each rewrite of uiSize.
    uiSettingsFile().replaceWithText(R"({"uiSize": 2, "theme": "dark", "panels": {"left": [1, 2]}, "ratio": 0.25})");
    TopScreenEditor& e = open();
    EXPECT_EQ(e.getWidth(), 1260);
    const struct
    {
        int width, index;
    } resizes[] = {{1584, 4}, {1583, 3}, {1440, 3}, {1080, 1}, {1079, 0}, {1800, 5}, {2400, 5}, {600, 5}};
    // The index is the last table entry whose width is not above the window's: 1583 is one short
    // of 1584 and counts as 1440, index 3. The rows run in order on one editor. 600 lies below
    // every entry and is expected at 5, the index the 2400 row left, so these two rows belong
    // together.
    for (const auto& r : resizes)
    {
        e.setSize(r.width, r.width * 2 / 3);
        EXPECT_EQ(e.getCurrentSizeIndex(), r.index) << r.width;
        const juce::var file = settings();
        EXPECT_EQ(file["uiSize"], juce::var(r.index)) << r.width;
        EXPECT_EQ(file["theme"], juce::var("dark"));
        // Compared as single-line JSON text, which checks the nesting and the order of the array
        // in one step.
        EXPECT_EQ(juce::JSON::toString(file["panels"], true), "{\"left\": [1, 2]}");
        EXPECT_EQ(static_cast<double>(file["ratio"]), 0.25);
    }
}

TEST_F(ProductEditor, OnlyAnIntegerSizeOfTheTableCountsAndOtherSizeKeysChangeNothing)
{
    // A number counts only if JSON gives it as an integer from 0 to 5, so "3", 3.0 and true fall
    // back to the smallest window. 8589934595 is 2^33 + 3: cut to 32 bits it would read as 3 and
    // open at 1440, so the range must be checked before any narrowing. The last rows are an array,
    // text that is no JSON and an empty file.
    const struct
    {
        const char* text;
        int width;
    } files[] = {{R"({"uiSize": 4})", 1584},        {R"({"uiSize": "3"})", 900},  {R"({"uiSize": 3.0})", 900},
                 {R"({"uiSize": 3.5})", 900},        {R"({"uiSize": -1})", 900},   {R"({"uiSize": 6})", 900},
                 {R"({"uiSize": 8589934595})", 900}, {R"({"uiSize": true})", 900}, {R"({"uiSize": null})", 900},
                 {R"([3])", 900},                    {"uiSize 3", 900},            {"", 900}};
    for (const auto& f : files)
    {
        uiSettingsFile().getParentDirectory().createDirectory();
        uiSettingsFile().replaceWithText(f.text);
        EXPECT_EQ(open().getWidth(), f.width) << f.text;
    }

    // The file still holds the empty text of the last row, so this editor starts at 900 and the
    // step to size 2 is a real change.
    TopScreenEditor& e = open();
    e.performAction("size2");
    // Keys are matched exactly: a missing digit, a number past 5, a letter, a sign, a capital or a
    // space must all leave size 2 in place.
    for (const char* key : {"size", "size6", "size9", "sizeX", "size-1", "Size3", "size 3"})
    {
        e.performAction(key);
        EXPECT_EQ(e.getWidth(), 1260) << key;
        EXPECT_EQ(e.getCurrentSizeIndex(), 2) << key;
    }
    // Indexes on both sides of 0 to 5 are ignored, and the file must not take them either.
    e.setUIScaleIndex(7, true);
    e.setUIScaleIndex(-1, true);
    EXPECT_EQ(e.getWidth(), 1260);
    EXPECT_EQ(settings()["uiSize"], juce::var(2));
}

// -------------------------------------------------------------------------------------------
// Mode

TEST(ProductEditorModeRules, AKeptModeStateMovesToTheStateThatFitsTheEngine)
{
    // If the kept view belongs to the other mode, it moves to its counterpart: BROWSERPROG becomes
    // BROWSERCOMBI in combination mode. If it already belongs to the engine's mode, the browser or
    // global view is dropped for the plain pages, so BROWSERCOMBI becomes COMBI.
    // BROWSERCOMBITIMBRE, an empty string and unknown text also end on the plain pages.
    const struct
    {
        bool combination;
        const char* kept;
        const char* state;
    } rules[] = {{true, "PROG", "COMBI"},         {true, "BROWSERPROG", "BROWSERCOMBI"},
                 {true, "GLOBALPROG", "GLOBALCOMBI"}, {true, "COMBI", "COMBI"},
                 {true, "BROWSERCOMBI", "COMBI"},  {true, "GLOBALCOMBI", "COMBI"},
                 {true, "BROWSERCOMBITIMBRE", "COMBI"}, {true, "", "COMBI"},
                 {false, "COMBI", "PROG"},         {false, "BROWSERCOMBI", "BROWSERPROG"},
                 {false, "GLOBALCOMBI", "GLOBALPROG"}, {false, "PROG", "PROG"},
                 {false, "BROWSERPROG", "PROG"},   {false, "GLOBALPROG", "PROG"},
                 {false, "BROWSERCOMBITIMBRE", "PROG"}, {false, "nonsense", "PROG"}};
    for (const auto& r : rules)
        EXPECT_EQ(VortanPluginAudioProcessorEditor::modeStateFor(r.combination, r.kept), r.state)
            << r.combination << " " << r.kept;
}

TEST_F(ProductEditor, OpensOnTheKeptViewOfTheEnginesModeAndFollowsModeChanges)
{
    // Set while no editor exists: the memory says program browser and the engine says combination,
    // so the constructor has to reconcile the two.
    processor->uiStateMemory["Mode"] = "BROWSERPROG";
    setMode(true);
    TopScreenEditor& e = open();
    EXPECT_EQ(modeState(), "BROWSERCOMBI");
    VortanModeButtons& row = *e.getModeButtons();
    // The width is the sum of the four buttons, 91 + 85 + 85 + 91 = 352, in the unscaled
    // coordinates of the content component.
    EXPECT_EQ(row.getBounds(), juce::Rectangle<int>(1338, 167, 352, 44));
    EXPECT_EQ(row.getParentComponent(), e.getContentComponent());
    EXPECT_TRUE(row.getButton(VortanModeButtons::browser).lit);
    EXPECT_TRUE(row.getButton(VortanModeButtons::combi).lit);
    EXPECT_FALSE(row.getButton(VortanModeButtons::prog).lit);
    EXPECT_TRUE(e.find<juce::Component>("container_topscreencombi")->isVisible());
    EXPECT_FALSE(e.find<juce::Component>("container_topscreenprog")->isVisible());

    // A change of the engine's mode from elsewhere (the message thread here) follows at once.
    setMode(false);
    // No messages are pumped in between, so the change made on this thread has to have been
    // handled before setValue returned. The browser view is kept across the change, as it belonged
    // to the other mode.
    EXPECT_EQ(modeState(), "BROWSERPROG");
    EXPECT_TRUE(e.find<juce::Component>("container_topscreenprog")->isVisible());
}

TEST_F(ProductEditor, AModeChangeOnAnotherThreadReachesTheEditorOnTheMessageThread)
{
    TopScreenEditor& e = open();
    ASSERT_EQ(modeState(), "PROG");
    // Stands in for a host that sets the parameter on its own thread, where touching components is
    // not allowed.
    std::thread host([this] { processor->findParameter("mode")->setValue(0.0f); });
    host.join();
    // Joining the thread delivers no messages, so the state may not have moved yet. A change here
    // would mean the editor was updated on the wrong thread.
    EXPECT_EQ(modeState(), "PROG") << "nothing happened on the host's thread";
    // Waits up to 200 rounds of 10 ms and stops as soon as the state arrives, so a slow machine
    // has time and a fast one loses none.
    for (int i = 0; i < 200 && modeState() != "COMBI"; ++i) pumpMessagesFor(10);
    EXPECT_EQ(modeState(), "COMBI");
    EXPECT_TRUE(e.getModeButtons()->getButton(VortanModeButtons::combi).lit);
}

TEST_F(ProductEditor, ModeButtonsSwitchViewsAndTheModeParameter)
{
    using B = VortanModeButtons;
    struct Press
    {
        B::Which button;
        const char* state;
        bool lit[4]; // BROWSER, COMBI, PROG, GLOBAL
        float modeValue; // 1 program, 0 combination
    };
    // The rows are one sequence, each starting from the state the previous one left. BROWSER
    // toggles: a second press returns to the pages. COMBI and PROG keep or change the engine's
    // mode and always land on the plain pages, while BROWSER and GLOBAL leave the mode alone and
    // light up beside the mode's own button.
    const Press presses[] = {
        {B::browser, "BROWSERPROG", {true, false, true, false}, 1.0f},
        {B::browser, "PROG", {false, false, true, false}, 1.0f},
        {B::global, "GLOBALPROG", {false, false, true, true}, 1.0f},
        {B::browser, "PROG", {false, false, true, false}, 1.0f}, // from GLOBAL back to the pages
        {B::combi, "COMBI", {false, true, false, false}, 0.0f},
        {B::browser, "BROWSERCOMBI", {true, true, false, false}, 0.0f},
        {B::combi, "COMBI", {false, true, false, false}, 0.0f},
        {B::prog, "PROG", {false, false, true, false}, 1.0f},
        {B::global, "GLOBALPROG", {false, false, true, true}, 1.0f},
        {B::prog, "PROG", {false, false, true, false}, 1.0f},
    };
    TopScreenEditor& e = open();
    DSPParameter& mode = *processor->findParameter("mode");
    B& row = *e.getModeButtons();
    for (size_t i = 0; i < std::size(presses); ++i)
    {
        const Press& p = presses[i];
        SCOPED_TRACE(i);
        // Calls the button's handler directly, so the test covers the rules and not the mouse
        // handling.
        row.getButton(p.button).onClick();
        EXPECT_EQ(modeState(), p.state);
        for (int b = 0; b < 4; ++b) EXPECT_EQ(row.getButton(static_cast<B::Which>(b)).lit, p.lit[b]) << b;
        EXPECT_EQ(mode.getValue(), p.modeValue);
        EXPECT_EQ(processor->isCombiMode(), p.modeValue == 0.0f);
        // Checked before the dereference below: switching modes must also leave a current program
        // of the matching kind.
        ASSERT_NE(processor->getProgramManager()->getCurrentProgram(), nullptr);
        EXPECT_EQ(processor->getProgramManager()->getCurrentProgram()->mode, p.modeValue == 0.0f ? "Combi" : "Program");
    }
}

TEST_F(ProductEditor, PressingProgInProgramModeRestoresThePageSelectorAndLeavesTheParameter)
{
    TopScreenEditor& e = open();
    auto* selector = e.find<juce::Button>("page_selector_3");
    ASSERT_NE(selector, nullptr);
    // The notification is needed so that the editor's listeners see the selection as they would
    // after a click.
    selector->setToggleState(true, juce::sendNotification);
    GestureCounter counter(*processor->findParameter("mode"));
    VortanModeButtons& row = *e.getModeButtons();
    row.getButton(VortanModeButtons::browser).onClick();
    // Leaving the pages switches the selector off but remembers its id, which the PROG press then
    // uses to bring back the same page and clears again.
    EXPECT_FALSE(selector->getToggleState());
    EXPECT_EQ(e.getRememberedPageSelector(), "page_selector_3");
    row.getButton(VortanModeButtons::prog).onClick();
    EXPECT_TRUE(selector->getToggleState());
    EXPECT_EQ(e.getRememberedPageSelector(), "");
    // The engine is already in program mode, so the press must not write the parameter; otherwise
    // a host would see an automation change for what is a change of view.
    EXPECT_EQ(counter.values, 0);
    EXPECT_EQ(modeState(), "PROG");
}

TEST_F(ProductEditor, ModeButtonSpritesDrawTheirFramesAtEitherResolution)
{
    TopScreenEditor& e = open();
    // Test sprites of the product's sizes, one flat colour per frame, 1x and 2x.
    const int widths[4] = {91, 85, 85, 91};
    {
        // The sprites go straight into the process-wide image cache under its mutex. The inner
        // block ends the lock before anything is drawn, since drawing may need the cache itself.
        SharedImageCache& cache = PluginProcessorBase::getSharedImageCache();
        std::lock_guard<std::mutex> lock(cache.accessMutex);
        for (int i = 0; i < 4; ++i)
            for (const int s : {1, 2})
            {
                auto image = std::make_shared<EnhancedImage>();
                image->image = makeSprite(widths[i] * s, 44 * s, 3);
                // The image at twice the pixel size must carry this flag, as it marks that the
                // sprite covers the same area as the 1x one.
                image->isDoubleResolution = s == 2;
                const juce::String name = "Vortan_Buttons3D_" + juce::String(i + 1) + (s == 2 ? "@2x" : "") + ".png";
                // The cache is keyed by the folded name, so both insertion here and removal at the
                // end go through foldImageKey.
                cache.images[foldImageKey(name)] = image;
            }
    }
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        // The editor was opened before the sprites were in the cache, so the row is attached again
        // now that they are there.
        e.getModeButtons()->attachEditor(&e);
        e.getModeButtons()->setModeState("BROWSERPROG");
        const juce::Image shot = snapshot(*e.getModeButtons(), scale);
        // Sample points are button centres: COMBI starts at 91, PROG at 91 + 85 = 176 and GLOBAL
        // at 176 + 85 = 261. Frame 0 is unlit and frame 2 lit; BROWSERPROG lights BROWSER and
        // PROG.
        EXPECT_EQ(frameAt(shot, 45, 22, scale), 2) << "BROWSER lit";
        EXPECT_EQ(frameAt(shot, 91 + 42, 22, scale), 0) << "COMBI";
        EXPECT_EQ(frameAt(shot, 176 + 42, 22, scale), 2) << "PROG lit";
        EXPECT_EQ(frameAt(shot, 261 + 45, 22, scale), 0) << "GLOBAL";
        VortanModeButtons::VortanModeButton& combi = e.getModeButtons()->getButton(VortanModeButtons::combi);
        EXPECT_EQ(combi.frameFor(true), 1);
    }
    {
        // The cache outlives this test, so the flat test sprites are taken out again; later
        // editors in the process would otherwise find them.
        SharedImageCache& cache = PluginProcessorBase::getSharedImageCache();
        std::lock_guard<std::mutex> lock(cache.accessMutex);
        for (int i = 1; i <= 4; ++i)
            for (const char* twin : {"", "@2x"})
                cache.images.erase(foldImageKey("Vortan_Buttons3D_" + juce::String(i) + twin + ".png"));
    }
}

// -------------------------------------------------------------------------------------------
// UI-state rules and registered panels

/** A write dialog or timbre browser as the browsers register them. */
class PanelStandIn : public juce::Component, public EditorSaveDialog, public EditorTimbreTarget
{
public:
    // Counts the call and shows the panel, so a test can tell a panel opened through the hook from
    // one that was merely made visible.
    void open() override
    {
        ++opens;
        setVisible(true);
    }
    void close() override
    {
        ++closes;
        setVisible(false);
    }
    // Keeps each target in order, so a test sees repeated or unwanted calls as well as the last
    // one. The numbers are zero-based.
    void setTargetTimbre(int timbre) override { targets.push_back(timbre); }
    int opens = 0, closes = 0;
    std::vector<int> targets;
};

TEST_F(ProductEditor, StateChangesCloseTheWriteDialogsAndKeepOscillatorAndTimbreViewsConsistent)
{
    TopScreenEditor& e = open();
    PanelStandIn programDialog, combiDialog, timbreBrowser;
    juce::Component plainDialog; // a registered panel without the hooks is shown and hidden
    // The editor is handed plain pointers to locals of this test, and it lives on in the fixture
    // after they are gone. That is why all three are set back to nullptr at the end.
    e.setProgramSaveBrowser(&programDialog);
    e.setCombiSaveBrowser(&plainDialog);
    e.setCombiTimbreBrowser(&timbreBrowser);

    e.runNamedAction("write_prog");
    e.runNamedAction("write_combi");
    EXPECT_EQ(programDialog.opens, 1);
    EXPECT_TRUE(programDialog.isVisible());
    EXPECT_TRUE(plainDialog.isVisible());
    // A change in any state group, here one unrelated to writing, has to close both dialogs: one
    // through its hook, the other by hiding it.
    e.setUIState("Page", "osc");
    EXPECT_FALSE(programDialog.isVisible());
    EXPECT_FALSE(plainDialog.isVisible());

    // A third oscillator group set to single or drum has no second oscillator to show, so the easy
    // view falls back to OSC1; double leaves it on OSC2. The fourth row shows that group names
    // ignore case, and OscType4 shows that another group does not touch this view.
    const struct
    {
        const char* group;
        const char* state;
        const char* easyOsc3; // what "EasyOsc3" holds after
    } oscillatorCases[] = {{"OscType3", "single", "OSC1"}, {"OscType3", "drum", "OSC1"},
                           {"OscType3", "double", "OSC2"}, {"osctype3", "SINGLE", "OSC1"},
                           {"OscType4", "single", "OSC2"}};
    for (const auto& c : oscillatorCases)
    {
        // Put back before each row, so an OSC1 from the row before cannot pass for a new result.
        // States are stored in capitals, hence "OSC2" in the rows that change nothing.
        e.setUIState("EasyOsc3", "Osc2");
        e.setUIStateGroupState(c.group, juce::String(c.state).toUpperCase(), true);
        EXPECT_EQ(processor->uiStateMemory["EasyOsc3"], c.easyOsc3) << c.group << " " << c.state;
    }

    // The target is passed on while the browser is visible: "Timbre3" arrives as index 2. Once it
    // is hidden, "Timbre5" adds nothing, so the list holds a single entry.
    timbreBrowser.setVisible(true);
    e.setUIState("Timbre", "Timbre3");
    timbreBrowser.setVisible(false);
    e.setUIState("Timbre", "Timbre5");
    EXPECT_EQ(timbreBrowser.targets, std::vector<int>{2});
    e.setProgramSaveBrowser(nullptr);
    e.setCombiSaveBrowser(nullptr);
    e.setCombiTimbreBrowser(nullptr);
}

// -------------------------------------------------------------------------------------------
// Named actions

TEST_F(ProductEditor, RegistersTheNineNamedActionsInOrderWithTheirPhases)
{
    // The vector comparison checks order as well as content; the number beside each name is its
    // phase.
    const std::vector<std::pair<juce::String, int>> expected{
        {"return_to_mode", 1}, {"turn_off_page_selectors", 1}, {"turn_on_page_selectors", 1},
        {"save_global_as_default", 0}, {"action_name_user_all_scale_changed", 0}, {"prev_prog", 0},
        {"next_prog", 0}, {"write_combi", 0}, {"write_prog", 0}};
    EXPECT_EQ(VortanPluginAudioProcessorEditor::namedActions(), expected);

    // The arrows fire their actions on mouse up through the action listener.
    TopScreenEditor& e = open();
    ProgramManager& manager = *processor->getProgramManager();
    const Program* before = manager.getCurrentProgram();
    ASSERT_NE(before, nullptr);
    auto* next = e.find<juce::Component>("prog_next");
    ASSERT_NE(next, nullptr);
    // Hands the mouse-up to the action listener with the arrow as its component, since the
    // listener finds the action through the component and not through a real click.
    const auto release = [&](const char* id) {
        e.getActionListener()->mouseUp(mouseEvent(*e.find<juce::Component>(id), {10, 10}));
    };
    release("prog_next");
    ASSERT_NE(manager.getCurrentProgram(), nullptr);
    EXPECT_EQ(manager.getCurrentProgram()->number, before->number + 1);
    EXPECT_EQ(manager.getCurrentProgram()->bank, before->bank);
    release("prog_prev");
    // Compared by pointer: stepping forward and back must reach the same program object. The test
    // also ends where it began, which the shared processor needs.
    EXPECT_EQ(manager.getCurrentProgram(), before);
    // The first entry has nothing before it: nothing happens.
    release("prog_prev");
    EXPECT_EQ(manager.getCurrentProgram(), before);
}

TEST_F(ProductEditor, ReturnToModeAndThePageSelectorActions)
{
    // Both modes start from the same GlobalProg view, so the result of return_to_mode has to come
    // from the engine's mode and not from the state it finds.
    for (const bool combination : {false, true})
    {
        SCOPED_TRACE(combination);
        setMode(combination);
        TopScreenEditor& e = open();
        e.setUIState("Mode", "GlobalProg");
        e.setUIState("ui_states_popups", "ui_state_1");
        e.setUIState("AmsMode", "On");
        e.setUIState("CombiViewMode", "Settings");
        e.find<juce::Button>("page_selector_5")->setToggleState(true, juce::sendNotification);
        // Switches off all eight selectors, remembers the one that was on and closes the popup
        // group.
        e.runNamedAction("turn_off_page_selectors");
        EXPECT_EQ(e.getRememberedPageSelector(), "page_selector_5");
        for (int i = 0; i < 8; ++i) EXPECT_FALSE(e.find<juce::Button>("page_selector_" + juce::String(i))->getToggleState());
        EXPECT_EQ(processor->uiStateMemory["ui_states_popups"], "OFF");
        // Set again so that the OFF expected below is the work of return_to_mode and not of the
        // action before it.
        e.setUIState("AmsMode", "On");
        e.runNamedAction("return_to_mode");
        EXPECT_EQ(modeState(), combination ? "COMBI" : "PROG");
        // The combination view returns to its pages in combination mode; in program mode it keeps
        // SETTINGS.
        EXPECT_EQ(processor->uiStateMemory["CombiViewMode"], combination ? "PAGES" : "SETTINGS");
        EXPECT_EQ(processor->uiStateMemory["AmsMode"], "OFF");
        EXPECT_EQ(e.getRememberedPageSelector(), "");
        // return_to_mode has cleared the remembered selector, so there is nothing to turn back on.
        e.runNamedAction("turn_on_page_selectors");
        EXPECT_FALSE(e.find<juce::Button>("page_selector_5")->getToggleState()) << "forgotten by return_to_mode";
    }
}

TEST_F(ProductEditor, SaveAsDefaultWritesTheGlobalSettings)
{
    open();
    const juce::File file = VortanPluginAudioProcessor::getGlobalSettingsFile();
    // Removed first, so that finding the file afterwards proves this save wrote it.
    file.deleteFile();
    editor->runNamedAction("save_global_as_default");
    EXPECT_TRUE(file.existsAsFile());
}

TEST_F(ProductEditor, AFileItCannotWriteIsShownOnceAsAnErrorNamingItAndTheOldFileStays)
{
    struct Case
    {
        const char* what;
        juce::File file;
        std::function<void(TopScreenEditor&)> act;
    };
    // Each case pairs the file with an action that tries to write it. The last one passes through
    // three sizes and so has three reasons to write, yet must end in one alert.
    const Case cases[] = {
        {"save as default", VortanPluginAudioProcessor::getGlobalSettingsFile(),
         [](TopScreenEditor& e) { e.runNamedAction("save_global_as_default"); }},
        {"a size from the menu", uiSettingsFile(), [](TopScreenEditor& e) { e.performAction("size3"); }},
        {"a window dragged through sizes", uiSettingsFile(),
         [](TopScreenEditor& e) {
             e.setSize(1440, 960);
             e.setSize(1584, 1056);
             e.setSize(1800, 1200);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.file.getParentDirectory().createDirectory();
        // Index 1 opens the editor at 1080, so size 3 and each dragged size are real changes that
        // call for a write. The second key makes the old content easy to tell from a new file.
        ASSERT_TRUE(c.file.replaceWithText("{\"uiSize\": 1, \"old\": true}"));
        TopScreenEditor& e = open();
        pumpMessagesFor(200); // the editor's timer ticks
        const std::string before = fileBytes(c.file);
        // Counted, not assumed to be zero, because the first editor of the test has already shown
        // the "No PCM" notice.
        const size_t shown = e.boxes.boxes.size();
        {
            // The folder is read-only for the life of this object. It ends with the block, before
            // the file is deleted. Where the system does not allow the mount the whole test is
            // skipped.
            const LimitedFolder locked = LimitedFolder::readOnly(user_folders::documentsRoot());
            if (!locked.available()) GTEST_SKIP() << "mounting is not allowed: " << locked.reason();
            const juce::StringArray namesBefore = locked.names();
            e.boxes.writeErrorsExpected = true;
            c.act(e);
            // Runs the loop long enough for an alert that comes late, and for a second one that
            // would break the count.
            pumpMessagesFor(200);
            deliverMessages();
            ASSERT_EQ(e.boxes.boxes.size(), shown + 1) << "one alert";
            const RecordedBox& box = e.boxes.boxes.back();
            EXPECT_EQ(box.icon, Icon::warning);
            EXPECT_EQ(box.title, "ERROR");
            EXPECT_EQ(box.message, "Could not overwrite file " + c.file.getFullPathName() + ".");
            // Compared inside EXPECT_TRUE so that a failure does not print the whole file content.
            EXPECT_TRUE(fileBytes(c.file) == before) << "the old file stays byte for byte";
            EXPECT_EQ(locked.names(), namesBefore) << "no temporary file is left";
        }
        // The editor and its pending messages go before the file, so the next case starts from its
        // own text and not from something written on closing.
        editor.reset();
        deliverMessages();
        c.file.deleteFile();
    }
}

/** The all-notes scale box as the script's combo box fires it. */
class ScaleBox : public juce::ComboBox, public JSControlBase
{
public:
    explicit ScaleBox(PluginEditorBase* owner) : JSControlBase(owner, nullptr)
    {
        // The item ids run from 1 to 11, one per octave, and relabelling works from the selected
        // id.
        for (int i = 1; i <= 11; ++i) addItem(juce::String(i), i);
    }
    bool wantsTextUpdates() override { return false; }
};

// Opens up the editor's list of unbound controls, so a test can add labels without a script and
// look at the order they end up in.
class ScaleLabelsEditor : public TopScreenEditor
{
public:
    using TopScreenEditor::TopScreenEditor;
    void addUnbound(juce::Component* control) { unboundControls.push_back({{}, {}, {}, control, {}}); }
    const std::vector<ControlRecord>& records() const { return unboundControls; }
};

TEST_F(ProductEditor, TheAllNotesScaleBoxRelabelsTheTwelveNoteLabels)
{
    ScaleLabelsEditor e(*processor);
    const char* ids[12] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
    std::vector<juce::Label*> labels;
    for (const char* id : ids)
    {
        auto* label = new JSLabel(&e, nullptr);
        // The labels are found by this id, built from the lower-case note name.
        label->setComponentID(juce::String("global_allscale_label_") + id);
        e.addUnbound(label);
        labels.push_back(label);
    }
    ScaleBox box(&e);
    // Item n stands for octave n - 2: item 1 gives -1, item 6 gives 4 and item 11 gives 9. With
    // C-1 as MIDI note 0, item 11 starts at 120, so G is 127, the last MIDI note, and the four
    // labels above it are blank.
    const struct
    {
        int item;
        std::vector<juce::String> texts;
    } cases[] = {
        {1, {"C-1", "C#-1", "D-1", "D#-1", "E-1", "F-1", "F#-1", "G-1", "G#-1", "A-1", "A#-1", "B-1"}},
        {6, {"C4", "C#4", "D4", "D#4", "E4", "F4", "F#4", "G4", "G#4", "A4", "A#4", "B4"}},
        {11, {"C9", "C#9", "D9", "D#9", "E9", "F9", "F#9", "G9", "", "", "", ""}},
    };
    for (const auto& c : cases)
    {
        // Selected without a notification, so the explicit call on the next line is the one
        // relabelling under test.
        box.setSelectedId(c.item, juce::dontSendNotification);
        e.relabelAllScaleNotes(&box);
        for (size_t i = 0; i < 12; ++i) EXPECT_EQ(labels[i]->getText(), c.texts[i]) << c.item << " " << ids[i];
    }
    // The note labels now come last among the unbound controls, in note order.
    const std::vector<ControlRecord>& records = e.records();
    ASSERT_GE(records.size(), 12u);
    // Relabelling moves the twelve records to the end of the list in note order, whatever their
    // place was before.
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(records[records.size() - 12 + i].control, labels[i]);
    e.relabelAllScaleNotes(nullptr); // no box: nothing
}

// -------------------------------------------------------------------------------------------
// Menu keys

TEST_F(ProductEditor, CopyAndPasteKeysFollowTheClipboardAndTheOscillatorModes)
{
    TopScreenEditor& e = open();
    ProgramManager& manager = *processor->getProgramManager();
    // Takes the value in the parameter's own units and converts it to the 0 to 1 range setValue
    // expects. The assertion inside leaves just this lambda, not the test.
    auto setPlain = [&](const juce::String& id, float plain) {
        DSPParameter* p = processor->findParameter(id);
        ASSERT_NE(p, nullptr) << id;
        p->setValue(p->convertTo0to1(plain));
    };

    // Kind 1 is a whole program or timbre, kind 2 an oscillator set. The rows run in order:
    // combi_timbre_copy_9 names no timbre, so the kind stays 2 where a real timbre copy would have
    // made it 1.
    const struct
    {
        const char* key;
        int kind; // clipboard kind after
    } copies[] = {{"program_copy", 1}, {"program_osc_copy_2", 2}, {"combi_timbre_copy_3", 1},
                  {"combi_osc_copy_timbre4_osc_1", 2}, {"combi_timbre_copy_9", 2}, {"program_osc_copy_3", 2},
                  {"combi_osc_copy_timbre9_osc_1", 2}};
    for (const auto& c : copies)
    {
        e.performAction(c.key);
        EXPECT_EQ(manager.getBlock().kind, c.kind) << c.key;
    }

    // Oscillator mode 0 offers oscillator 1 only, mode 1 offers both and mode 2 neither. Copying
    // needs the oscillator to be offered; pasting also needs a clipboard of the right kind, 1 for
    // programs and timbres, 2 for oscillators. The timbre keys follow the timbre's own mode and
    // not the program's. A condition the editor does not know counts as enabled.
    const struct
    {
        int programMode, timbre2Mode, kind;
        const char* condition;
        bool enabled;
    } conditions[] = {
        {0, 0, 1, "program_paste", true},          {0, 0, 2, "program_paste", false},
        {0, 0, 1, "program_osc_copy_1", true},     {0, 0, 1, "program_osc_copy_2", false},
        {1, 0, 1, "program_osc_copy_2", true},     {2, 0, 1, "program_osc_copy_1", false},
        {1, 0, 1, "program_osc_paste_1", false},   {1, 0, 2, "program_osc_paste_2", true},
        {0, 0, 2, "program_osc_paste_2", false},   {2, 0, 2, "program_osc_paste_1", false},
        {0, 0, 1, "combi_timbre_paste_4", true},   {0, 0, 0, "combi_timbre_paste_4", false},
        {0, 1, 1, "combi_osc_copy_timbre2_osc_2", true}, {0, 0, 1, "combi_osc_copy_timbre2_osc_2", false},
        {0, 2, 1, "combi_osc_copy_timbre2_osc_1", false}, {0, 1, 1, "combi_osc_paste_timbre2_osc_2", false},
        {0, 1, 2, "combi_osc_paste_timbre2_osc_2", true}, {0, 0, 2, "combi_osc_paste_timbre2_osc_1", true},
        {2, 2, 0, "anything_else", true},
    };
    for (const auto& c : conditions)
    {
        setPlain("prog_common_oscillator_mode", static_cast<float>(c.programMode));
        setPlain("combi_timbre_2_common_oscillator_mode", static_cast<float>(c.timbre2Mode));
        // Sets just the kind, without any data behind it, which is enough as nothing is pasted in
        // this loop.
        manager.getBlock().kind = c.kind;
        EXPECT_EQ(e.isActionEnabled(c.condition), c.enabled)
            << c.condition << " program mode " << c.programMode << " timbre mode " << c.timbre2Mode << " kind " << c.kind;
    }
    setPlain("prog_common_oscillator_mode", 0.0f);
    setPlain("combi_timbre_2_common_oscillator_mode", 0.0f);

    // A whole program pastes back what was copied.
    DSPParameter& level = *processor->findParameter("prog_common_oscillator_mode");
    // Copied at 1 and then changed to 0, so the 1 expected after the paste can only have come from
    // the clipboard.
    setPlain("prog_common_oscillator_mode", 1.0f);
    e.performAction("program_copy");
    setPlain("prog_common_oscillator_mode", 0.0f);
    e.performAction("program_paste");
    EXPECT_EQ(level.getPlainValue(), 1.0f);
    e.performAction("program_osc_copy_1");
    e.performAction("program_paste"); // an oscillator set is not a program
    EXPECT_EQ(manager.getBlock().kind, 2);
    // The clipboard block belongs to the shared processor's program manager, so it is emptied for
    // the tests that follow.
    manager.getBlock().clear();
    setPlain("prog_common_oscillator_mode", 0.0f);
}

TEST_F(ProductEditor, MenuKeysRunTheirOperationsAndIgnoreWhatNamesNothing)
{
    TopScreenEditor& e = open();
    PanelStandIn timbreBrowser;
    e.setCombiTimbreBrowser(&timbreBrowser);
    // Keys count timbres from 1 and the target is zero-based, so key 3 arrives as 2. The key also
    // switches to the timbre browser's view, which the last expectations of this test still rely
    // on.
    e.performAction("combi_timbre_load_3");
    EXPECT_EQ(timbreBrowser.targets, std::vector<int>{2});
    EXPECT_EQ(modeState(), "BROWSERCOMBITIMBRE");
    // Would turn into index -1; the list must stay as it was.
    e.performAction("combi_timbre_load_0");
    EXPECT_EQ(timbreBrowser.targets, std::vector<int>{2}) << "no timbre 0";
    e.setCombiTimbreBrowser(nullptr);

    e.performAction("about");
    // The second call must not stack another dialog, which the count over the content's children
    // checks.
    e.performAction("about");
    int dialogs = 0;
    for (juce::Component* child : e.getContentComponent()->getChildren())
        dialogs += dynamic_cast<AboutDialog*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(dialogs, 1);
    ASSERT_NE(e.getAboutDialog(), nullptr);
    // Both dialogs cover the whole content in its unscaled coordinates, so they grow with the
    // window's scale.
    EXPECT_EQ(e.getAboutDialog()->getBounds(), e.getContentComponent()->getLocalBounds());

    e.performAction("importPcg");
    ASSERT_NE(e.getPcgImportDialog(), nullptr);
    EXPECT_TRUE(e.getPcgImportDialog()->isVisible());
    EXPECT_EQ(e.getPcgImportDialog()->getBounds(), e.getContentComponent()->getLocalBounds());
    EXPECT_EQ(e.getPcgImportDialog()->getParentComponent(), e.getContentComponent());
    // The wizard's boxes are the editor's.
    const size_t boxesBeforeWizard = e.boxes.boxes.size();
    // Loading with no file chosen is the shortest way to make the wizard show a box, and the box
    // must land in the editor's recorder.
    e.getPcgImportDialog()->loadSelectedFiles(); // no file chosen
    ASSERT_EQ(e.boxes.boxes.size(), boxesBeforeWizard + 1);
    EXPECT_EQ(e.boxes.boxes.back().icon, Icon::warning);
    EXPECT_EQ(e.boxes.boxes.back().title, "PCG file doesn't exist.");
    // Closing from the dialog's own callback must leave the editor without a dialog, so a later
    // import starts with a new one.
    e.getPcgImportDialog()->onClose();
    EXPECT_EQ(e.getPcgImportDialog(), nullptr);

    // The document keys: the installed manual opens, the keys without a document do nothing.
    const juce::File manual(juce::String(manualFile().string()));
    const juce::String manualAddress = juce::URL(manual).toString(true);
    const size_t boxesBefore = e.boxes.boxes.size();
    // First without the manual and then with it: the key opens nothing and its menu entry is
    // hidden until the file exists. The other two keys have no document and add no address in
    // either round.
    for (const bool withManual : {false, true})
    {
        SCOPED_TRACE(withManual ? "with the manual" : "without");
        ASSERT_TRUE(withManual ? manual.replaceWithText("<html></html>") : manual.deleteFile());
        e.openedAddresses.clear();
        for (const char* key : {"plugin_manual", "original_manual", "product_page"}) e.performAction(key);
        EXPECT_EQ(e.openedAddresses, withManual ? juce::StringArray(manualAddress) : juce::StringArray());
        EXPECT_EQ(e.isActionShown("plugin_manual"), withManual);
    }
    EXPECT_FALSE(e.isActionShown("original_manual"));
    EXPECT_FALSE(e.isActionShown("product_page"));
    EXPECT_TRUE(e.isActionShown("about"));
    // The recorder reports the address as not opened unless addressesOpen is set, so the round
    // with the manual leaves one box. After the flag is set, the same key adds none.
    ASSERT_EQ(e.boxes.boxes.size(), boxesBefore + 1) << "no browser opened the manual";
    EXPECT_EQ(e.boxes.boxes.back().message, "Could not open " + manualAddress);
    e.addressesOpen = true;
    e.performAction("plugin_manual");
    EXPECT_EQ(e.boxes.boxes.size(), boxesBefore + 1);
    manual.deleteFile();

    // Initialize brings the current program back to its stored values.
    DSPParameter& p = *processor->findParameter("prog_common_oscillator_mode");
    // Read from the current program before the change, so the expectation does not depend on which
    // program the shared processor stands on.
    const float stored = p.getValue();
    p.setValue(p.convertTo0to1(2.0f));
    e.performAction("initialize");
    EXPECT_EQ(p.getValue(), stored);

    e.performAction("all_sounds_off");
    // An empty key, unknown words, wrong capitals and a timbre number that is no number. The view
    // and the width after them show that none was taken for a real key.
    for (const char* key : {"", "bogus", "audiomidi", "Initialize", "combi_timbre_clear_x"}) e.performAction(key);
    EXPECT_EQ(modeState(), "BROWSERCOMBITIMBRE");
    EXPECT_EQ(e.getWidth(), 900);
}

// -------------------------------------------------------------------------------------------
// User-sample import

TEST_F(ProductEditor, ImportsZmpAndZscFilesAndShowsWhatHappened)
{
    using namespace user_sample_test;
    TopScreenEditor& e = open();
    // Drops the "No PCM" notice of the opening editor.
    e.boxes.boxes.clear();
    const juce::File sources = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                   .getChildFile("vortan-editor-import-" + juce::String(juce::Random::getSystemRandom().nextInt()));
    // The last five digits of the millisecond clock go into file and sample names, so samples left
    // in the user's folder by an earlier run are unlikely to clash with these.
    const juce::String tag = juce::String(juce::Time::currentTimeMillis() % 100000);
    writeFile(sources.getChildFile("Single" + tag + ".ZMP"), canonicalZmp(("Single " + tag).toStdString(), {}));
    const juce::File script = sources.getChildFile("SET" + tag + ".ZSC");
    writeText(script, "#ZORV Script Version 1.0\nA.ZMP\nB.ZMP\nC.ZMP\n");
    // The script lists bare file names; the samples lie in a folder beside it that bears the
    // script's name without its extension.
    for (const char* name : {"A", "B", "C"})
        writeFile(sources.getChildFile("SET" + tag).getChildFile(juce::String(name) + ".ZMP"),
                  canonicalZmp((juce::String(name) + " " + tag).toStdString(), {}));
    // Three bytes end long before a full header, so the import has to fail on reading and not on
    // the extension.
    writeFile(sources.getChildFile("Broken.zmp"), Bytes{'M', 'S', 'P'});
    sources.getChildFile("notes.txt").replaceWithText("not a sample");

    struct Case
    {
        juce::File file;
        size_t boxes;
        Icon icon;
        const char* title;
        juce::String message;
    };
    // An empty message means that the wording is free and the box just has to name the broken
    // file. A script's success comes with the warning icon, unlike a single sample's. A wrong
    // extension, a missing file and an empty path are passed over without a box.
    const Case cases[] = {
        {sources.getChildFile("Single" + tag + ".ZMP"), 1, Icon::info, "ZMP import", "Successfully imported."},
        {script, 1, Icon::warning, "ZSC import", "Successfully imported 3 samples."},
        {sources.getChildFile("Broken.zmp"), 1, Icon::warning, "Failed to import", {}},
        {sources.getChildFile("notes.txt"), 0, Icon::info, "", {}},
        {sources.getChildFile("missing.zmp"), 0, Icon::info, "", {}},
        {juce::File(), 0, Icon::info, "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file.getFileName());
        // Emptied per case, so index 0 below is this case's own box.
        e.boxes.boxes.clear();
        e.importUserSampleFile(c.file);
        ASSERT_EQ(e.boxes.boxes.size(), c.boxes);
        if (c.boxes == 0) continue;
        EXPECT_EQ(e.boxes.boxes[0].icon, c.icon);
        EXPECT_EQ(e.boxes.boxes[0].title, c.title);
        if (c.message.isNotEmpty())
            EXPECT_EQ(e.boxes.boxes[0].message, c.message);
        else
            EXPECT_TRUE(e.boxes.boxes[0].message.contains("Broken.zmp")) << e.boxes.boxes[0].message;
    }
    sources.deleteRecursively();
}

// -------------------------------------------------------------------------------------------
// Notice, value popup, fonts, lifetime

TEST(EditorNotices, WithoutAScreenANoticeIsLogged)
{
    // This is a plain TEST without the fixture, so it has to start JUCE's message handling itself.
    const juce::ScopedJuceInitialiser_GUI gui;
    // With a display the native notice would open a real window and wait for a user, so the test
    // applies to headless machines.
    if (!juce::Desktop::getInstance().getDisplays().displays.isEmpty()) GTEST_SKIP() << "a screen is there";
    struct Capture : juce::Logger
    {
        juce::StringArray lines;
        void logMessage(const juce::String& message) override { lines.add(message); }
    } capture;
    juce::Logger::setCurrentLogger(&capture);
    EditorMessageBoxes::native().show(EditorMessageBoxes::Icon::warning, "VORTAN", "No PCM");
    // Gives the message loop time to run, in case the notice is delivered through it.
    test::pumpMessagesFor(50);
    // JUCE keeps just the pointer to the logger, so it is reset before the local object goes out
    // of scope.
    juce::Logger::setCurrentLogger(nullptr);
    EXPECT_EQ(capture.lines, juce::StringArray("VORTAN: No PCM"));
}

TEST_F(ProductEditor, TheNoPcmNoticeIsShownOncePerProcess)
{
    // Two editors are alive at once here, which open() does not allow, so both are built directly.
    // SetUp has reset the flag, so the first takes the notice and the second finds it used.
    TopScreenEditor first(*processor);
    TopScreenEditor second(*processor);
    ASSERT_EQ(first.boxes.boxes.size(), 1u);
    EXPECT_EQ(first.boxes.boxes[0].icon, Icon::warning);
    EXPECT_EQ(first.boxes.boxes[0].title, "VORTAN");
    EXPECT_EQ(first.boxes.boxes[0].message, "No PCM");
    EXPECT_TRUE(second.boxes.boxes.empty());
}

TEST_F(ProductEditor, HoldsTheEighteenEmbeddedFontsAndItsOwnValuePopup)
{
    TopScreenEditor& e = open();
    int fonts = 0;
    // Nine weights, each upright and italic, make the eighteen entries; each is looked up by its
    // file name.
    for (const juce::String style : {"100-Hairline", "200-Thin", "300-Light", "400-Book", "500-Medium", "600-Semi",
                                     "700-Bold", "800-Heavy", "900-Black"})
        for (const char* italic : {"", "Italic"})
        {
            const juce::String file = "Jost-" + style + italic + ".ttf";
            juce::Font* font = e.getFontEntry(file);
            ASSERT_NE(font, nullptr) << file;
            EXPECT_TRUE(font->getTypefaceName().containsIgnoreCase("Jost")) << file << " " << font->getTypefaceName();
            ++fonts;
        }
    EXPECT_EQ(fonts, 18);
    // The faces share a family name, so a lookup by family could hand back one typeface for all
    // weights. Different pointers show that each entry holds its own.
    EXPECT_NE(e.getFont("Jost-400-Book.ttf").getTypefacePtr().get(), e.getFont("Jost-500-Medium.ttf").getTypefacePtr().get());

    // The editor shrinks text to 0.91 of the asked height and tightens the spacing: a height of 20
    // becomes 18.2 with a kerning factor of -0.02.
    const juce::Font adjusted = e.adjustFont(juce::Font(20.0f));
    EXPECT_FLOAT_EQ(adjusted.getHeight(), 20.0f * 0.91f);
    EXPECT_FLOAT_EQ(adjusted.getExtraKerningFactor(), -0.02f);

    auto* popup = dynamic_cast<JSLabel*>(e.getValuePopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getParentComponent(), e.getContentComponent());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->getBounds(), juce::Rectangle<int>(0, 0, 200, 20));
    EXPECT_EQ(popup->findColour(juce::Label::textColourId), juce::Colour(0xFF6DC3EAu));
    // The streamed text is evaluated only when the check fails, that is when the label exists, so
    // the null case never dereferences it.
    EXPECT_TRUE(e.getErrorLabel() == nullptr) << e.getErrorLabel()->getText();
}

TEST_F(ProductEditor, APluginWindowPaintsLoadingAtOnceThenHoldsTheEditorAndFollowsItsSize)
{
    // An editor that records its message boxes takes the one "No PCM" notice of the process.
    open();
    editor.reset();
    uiSettingsFile().getParentDirectory().createDirectory();
    ASSERT_TRUE(uiSettingsFile().replaceWithText(R"({"uiSize": 2})"));
    {
        // Closed before it was ever painted: nothing is built, then or later.
        DeferredEditor closed(*processor, processor->getProgramManager());
        EXPECT_EQ(closed.getEditor(), nullptr);
    }
    // Runs the loop well past the point where a build still queued by the closed window would show
    // itself as an active editor.
    pumpMessagesFor(1200);
    EXPECT_EQ(processor->getActiveEditor(), nullptr);

    DeferredEditor window(*processor, processor->getProgramManager());
    // The size comes from the stored index 2 before any editor exists, so the host gets the right
    // window from the start.
    EXPECT_EQ(window.getLocalBounds(), juce::Rectangle<int>(0, 0, 1260, 840))
        << "the size the editor opens at";
    EXPECT_EQ(window.getEditor(), nullptr) << "built after the first paint";
    // This snapshot is the window's first paint, which is what starts the build; the pixels are
    // kept to compare with the finished editor.
    const juce::Image loading = window.createComponentSnapshot(window.getLocalBounds());
    EXPECT_EQ(loading.getPixelAt(2, 2), juce::Colour(EditorLoadingState::kBackground));
    int bright = 0;
    // Looks at a 120 x 24 patch around the centre of 1260 x 840, that is (630, 420), and counts
    // pixels brighter than half. This finds light text without depending on the exact glyphs.
    for (int x = 630 - 60; x < 630 + 60; ++x)
        for (int y = 420 - 12; y < 420 + 12; ++y)
            bright += loading.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    EXPECT_GT(bright, 40) << "\"Loading\" in the middle";
    EXPECT_EQ(window.getEditor(), nullptr) << "the build waits for the message loop";

    // The build time varies with the machine, so the loop polls every 20 ms and gives up after a
    // minute.
    const juce::uint32 end = juce::Time::getMillisecondCounter() + 60000;
    while (window.getEditor() == nullptr && juce::Time::getMillisecondCounter() < end) pumpMessagesFor(20);
    VortanPluginAudioProcessorEditor* inner = window.getEditor();
    ASSERT_NE(inner, nullptr);
    pumpMessagesFor(120);
    EXPECT_EQ(processor->getActiveEditor(), inner);
    EXPECT_EQ(inner->getParentComponent(), &window);
    EXPECT_EQ(inner->getBounds(), juce::Rectangle<int>(0, 0, 1260, 840));
    EXPECT_EQ(window.getLocalBounds(), inner->getLocalBounds());
    const juce::Image built = window.createComponentSnapshot(window.getLocalBounds());
    int differing = 0;
    // Every seventh pixel both ways gives 180 x 120 = 21600 samples, enough to tell the editor
    // from the loading picture without reading each pixel.
    for (int y = 0; y < 840; y += 7)
        for (int x = 0; x < 1260; x += 7)
            differing += built.getPixelAt(x, y) != loading.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(differing, 1000) << "the editor paints over the loading state";

    // A size chosen in the editor's menu is the window's at the next message.
    inner->performAction("size4");
    // The window follows the inner editor's size through the message loop, so the loop has to run
    // before the two are compared.
    pumpMessagesFor(100);
    EXPECT_EQ(inner->getLocalBounds(), juce::Rectangle<int>(0, 0, 1584, 1056));
    EXPECT_EQ(window.getLocalBounds(), inner->getLocalBounds());
}

TEST_F(ProductEditor, OpensAndClosesAHundredTimesKeepingMode)
{
    // The engine is in combination mode while the kept view is the program's global one, so the
    // first editor must move it to GLOBALCOMBI.
    setMode(true);
    processor->uiStateMemory["Mode"] = "GLOBALPROG";
    for (int i = 0; i < 100; ++i)
    {
        auto e = std::make_unique<TopScreenEditor>(*processor);
        // From the second editor on, the kept view already belongs to combination mode, and that
        // rule leads to the plain COMBI pages whatever view the GLOBAL press left behind.
        EXPECT_EQ(modeState(), i == 0 ? "GLOBALCOMBI" : "COMBI") << i;
        EXPECT_TRUE(e->getModeButtons()->getButton(VortanModeButtons::combi).lit) << i;
        if (i == 0) e->getModeButtons()->getButton(VortanModeButtons::global).onClick();
    }
    // Messages posted by the closed editors run now; none of them may touch a destroyed editor or
    // leave one registered with the processor.
    deliverMessages();
    EXPECT_EQ(processor->getActiveEditor(), nullptr);
}

} // namespace
} // namespace zorv::vortan::test
