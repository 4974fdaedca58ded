// The top screens' own controls in the product editor running the top-screen script: info
// labels, tempo views, the output type, the category lock and the menu buttons with their
// menus, ticks, enabled states, item ids and choices.

#include "ui/product/ProductEditorSupport.h"

#include "plugin/WaveDataPaths.h"
#include "presets/ProgramManager.h"
#include "ui/controls/ControlTestSupport.h"
#include "ui/runtime/ActionTriggerMenuButton.h"
#include "ui/runtime/TopScreenControls.h"
#include "ui/runtime/VortanModeButtons.h"
#include "ui/support/UiTestSupport.h"

#include <cmath>
#include <thread>

namespace zorv::vortan::test
{
namespace
{

// The processor is shared by the whole suite, while each test builds its own editor through
// open(). Parameter values therefore carry over from one test to the next unless SetUp resets
// them, so a test that depends on any other parameter has to write it first.
class TopScreenControls : public UiTest
{
protected:
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite() { ProductProcessor::release(); }

    void SetUp() override
    {
        UiTest::SetUp();
        processor = &productProcessor();
        // State that outlives an editor is dropped before a test opens one. The menu test, for
        // instance, counts on "Tiny" being the ticked size in a newly opened editor.
        uiSettingsFile().deleteFile();
        processor->uiStateMemory.clear();
        // setValue takes a value normalised to 0..1, so 1.0f is the top of the parameter's range
        // and not a plain mode number.
        processor->findParameter("mode")->setValue(1.0f);
        manager().getBlock().clear();
        manager().setCategoryLock(false);
        manager().selectProgram("Program", "INT-A", 0);
    }
    void TearDown() override
    {
        // The editor goes first, so messages still queued at the end of a test are delivered with
        // no editor left to act on, and before the base class tears down.
        editor.reset();
        deliverMessages();
        UiTest::TearDown();
    }

    TopScreenEditor& open(juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
    {
        // The old editor is destroyed before the new one is built. The assignment below alone
        // would keep two editors alive on one processor for a moment. References and control
        // pointers from an earlier open() are invalid after this line.
        editor.reset();
        editor = std::make_unique<TopScreenEditor>(*processor, wrapper);
        return *editor;
    }
    ProgramManager& manager() { return *processor->getProgramManager(); }
    DSPParameter& parameter(const juce::String& id)
    {
        // An unknown id throws with its name, so a misspelt id shows up as a readable test failure
        // instead of a null dereference in a caller.
        DSPParameter* p = processor->findParameter(id);
        if (p == nullptr) throw std::runtime_error("no parameter " + id.toStdString());
        return *p;
    }
    // Takes the value in the parameter's own units, such as 133 for a tempo in BPM, and converts
    // it to the 0..1 value that setValue expects.
    void setPlain(const juce::String& id, float plain) { parameter(id).setValue(parameter(id).convertTo0to1(plain)); }

    VortanPluginAudioProcessor* processor = nullptr;
    std::unique_ptr<TopScreenEditor> editor;
};

// -------------------------------------------------------------------------------------------
// Info label

TEST_F(TopScreenControls, InfoLabelsNameTheCurrentProgram)
{
    TopScreenEditor& e = open();
    // The number is the slot's index and bankNumber the text shown for it. The INT banks show the
    // index unchanged, 5 as "005", while G and g(1) show it one higher, 0 as "001" and 127 as
    // "128".
    const struct
    {
        const char* mode;
        const char* bank;
        int number;
        const char* bankNumber;
    } entries[] = {{"Program", "INT-A", 5, "INT-A 005"},
                   {"Program", "INT-B", 127, "INT-B 127"},
                   {"Program", "g(1)", 0, "g(1) 001"},
                   {"Program", "G", 127, "G 128"},
                   {"Combi", "INT-A", 12, "INT-A 012"}};
    for (const auto& entry : entries)
    {
        SCOPED_TRACE(entry.bankNumber);
        manager().selectProgram(entry.mode, entry.bank, entry.number);
        const Program* current = manager().getCurrentProgram();
        ASSERT_NE(current, nullptr);
        // The labels are read straight after this call with no messages pumped, so the load has to
        // bring them up to date before it returns.
        manager().loadProgram(current);
        const juce::String prefix = juce::String(entry.mode) == "Combi" ? "combi" : "prog";
        EXPECT_EQ(e.find<juce::Label>(prefix + "_bank_number")->getText(), entry.bankNumber);
        EXPECT_EQ(e.find<juce::Label>(prefix + "_program_name")->getText(), current->name);
        EXPECT_EQ(e.find<juce::Label>(prefix + "_category")->getText(),
                  preset_names::categoryLabel(entry.mode, current->categoryIndex));
    }

    // Lower-case variables, text without variables, and a selection of a missing slot.
    auto label = makeControl<VortanInfoLabel>(
        "info_label", e, R"("text": "$program / $Bank $number / $CATEGORY!", "x": 0, "y": 0, "width": 300, "height": 20)");
    ASSERT_NE(label, nullptr);
    auto plain = makeControl<VortanInfoLabel>("info_label", e, R"("text": "BANK:", "x": 0, "y": 0, "width": 90, "height": 20)");
    manager().selectProgram("Program", "INT-A", 5);
    // This selection is not followed by a load, and the label was made by the test itself, so it
    // is told of the change directly.
    label->programChanged();
    const Program* current = manager().getCurrentProgram();
    EXPECT_EQ(label->getText(), current->name + " / INT-A 005 / " + preset_names::categoryLabel("Program", current->categoryIndex) + "!");
    EXPECT_EQ(plain->getText(), "BANK:");
    // Slot 4000 does not exist in the bank, which leaves the manager with no current program. That
    // is the case a label has to survive without an entry to read from.
    manager().selectProgram("Program", "INT-A", 4000);
    ASSERT_EQ(manager().getCurrentProgram(), nullptr);
    label->programChanged();
    // Without a program the name falls back to the manager's override and the other three
    // variables become empty. Only the literal characters between them remain: " / ", the single
    // space between bank and number, " / " and "!", which gives the three spaces between the
    // slashes.
    EXPECT_EQ(label->getText(), manager().getDisplayNameOverride() + " /   / !");
    // Puts the shared processor back on an existing slot before the editor closes.
    manager().selectProgram("Program", "INT-A", 0);
}

TEST_F(TopScreenControls, EachTopScreenNamesTheEntryTheEngineHoldsAfterAModeChange)
{
    TopScreenEditor& e = open();
    manager().selectProgram("Program", "INT-A", 17);
    manager().loadProgram(manager().getCurrentProgram());
    pumpMessagesFor(150);
    // Both entries are fetched before any button is pressed and are later compared by pointer.
    // Switching to the combination and back must therefore return to the very same entries, not to
    // others with equal names.
    const Program* program = manager().getCurrentProgram();
    const Program* combination = manager().getLastCombination();
    ASSERT_NE(program, nullptr);
    ASSERT_NE(combination, nullptr);
    const struct
    {
        VortanModeButtons::Which button;
        const char* prefix;
        const Program* shown;
    } steps[] = {{VortanModeButtons::combi, "combi", combination},
                 {VortanModeButtons::prog, "prog", program}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.prefix);
        // Calls the handler directly instead of simulating a click, then gives the mode change 150
        // ms of message handling before the labels are read.
        e.getModeButtons()->getButton(step.button).onClick();
        pumpMessagesFor(150);
        EXPECT_EQ(manager().getCurrentProgram(), step.shown);
        const juce::String prefix(step.prefix);
        // A mode change marks the entry edited.
        EXPECT_EQ(e.find<juce::Label>(prefix + "_program_name")->getText(),
                  manager().isEdited() ? step.shown->name.trimEnd() + " *" : step.shown->name);
        // The stored number is printed unshifted here, 17 as "017". That fits the INT banks, but
        // an entry from G or g(1) would need one added, as in the table of the label test above.
        EXPECT_EQ(e.find<juce::Label>(prefix + "_bank_number")->getText(),
                  step.shown->bank + juce::String::formatted(" %03d", static_cast<int>(step.shown->number)));
        EXPECT_EQ(e.find<juce::Label>(prefix + "_category")->getText(),
                  preset_names::categoryLabel(step.shown->mode, step.shown->categoryIndex));
    }
}

TEST_F(TopScreenControls, TheProgramNameShowsAnEditUntilALoadOrInitializeDropsIt)
{
    TopScreenEditor& e = open();
    manager().selectProgram("Program", "INT-A", 5);
    manager().loadProgram(manager().getCurrentProgram());
    pumpMessagesFor(150);
    auto* name = e.find<juce::Label>("prog_program_name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getText(), manager().getCurrentProgram()->name);

    // Each entry is one way to discard an edit. They run in order on the same editor, and
    // "previous program" starts from wherever "next program" arrived, so the expected name is read
    // afresh every round.
    const struct
    {
        const char* drop;
        std::function<void()> run;
    } drops[] = {{"Initialize", [&] { e.performAction("initialize"); }},
                 {"next program", [&] { e.runNamedAction("next_prog"); }},
                 {"previous program", [&] { e.runNamedAction("prev_prog"); }}};
    // Grows by 10 each round, giving 20, 30 and 40, so no round merely writes again the value the
    // round before it wrote.
    float level = 20.0f;
    for (const auto& d : drops)
    {
        SCOPED_TRACE(d.drop);
        // The host turns a knob on its own thread; the top screen shows the edit.
        std::thread host([&] { setPlain("prog_osc_1_filter_resonance", level); });
        // Joining first makes sure the write has finished before messages are pumped, so the wait
        // below covers only the way from the parameter to the label.
        host.join();
        level += 10.0f;
        pumpMessagesFor(150);
        ASSERT_TRUE(manager().isEdited());
        const juce::String edited = manager().getCurrentProgram()->name;
        // An edited name loses its trailing spaces so that the star follows the text after one
        // space. An unedited name is shown exactly as stored, as the check at the end of the loop
        // expects.
        EXPECT_EQ(name->getText(), edited.trimEnd() + " *");

        d.run();
        pumpMessagesFor(150);
        EXPECT_FALSE(manager().isEdited());
        ASSERT_NE(manager().getCurrentProgram(), nullptr);
        EXPECT_EQ(name->getText(), manager().getCurrentProgram()->name);
    }
}

// -------------------------------------------------------------------------------------------
// Tempo view

TEST_F(TopScreenControls, TempoViewShowsSyncOrTheTempoAndSwitchesTheArpeggiator)
{
    TopScreenEditor& e = open();
    auto* view = e.find<TempoView>("prog_tempo");
    ASSERT_NE(view, nullptr);
    // The three parameters come from the param_identifier list in the screen script, in the order
    // tempo, sync, switch. Reordering that list would bind the wrong parameter to each role.
    EXPECT_EQ(view->getTempoParameter(), &parameter("prog_arpeggiator_tempo"));
    EXPECT_EQ(view->getSyncParameter(), &parameter("global_tempo_sync_to_host"));
    EXPECT_EQ(view->getSwitchParameter(), &parameter("prog_arpeggiator_switch"));
    // The view is 110 wide: a strip of 14 stays free on the left, the label takes 14 to 62 and the
    // switch 62 to 110.
    EXPECT_EQ(view->getSyncLabel().getBounds(), juce::Rectangle<int>(14, 0, 48, 28));
    EXPECT_EQ(view->getArpSwitch().getBounds(), juce::Rectangle<int>(62, 0, 48, 28));

    float tempo = 120.0f;
    double phase = 0.5;
    // Both sources read the locals by reference, so each timerCallback() below sees whatever the
    // test assigned just before it, with no host transport involved.
    view->tempoSource = [&] { return tempo; };
    view->beatPhaseSource = [&] { return phase; };

    setPlain("global_tempo_sync_to_host", 1.0f);
    e.update();
    EXPECT_TRUE(view->getSyncLabel().isVisible());
    EXPECT_FALSE(view->getTempoDisplay().isVisible());
    // The shown range includes both of its ends: 40 and 240 give "SYNC", while 39.9 and 240.5 give
    // dashes. The closing 60 checks that the label recovers after a tempo out of range.
    const struct
    {
        float bpm;
        const char* text;
    } tempos[] = {{120.0f, "SYNC"}, {39.9f, "-----"}, {40.0f, "SYNC"}, {240.0f, "SYNC"}, {240.5f, "-----"}, {300.0f, "-----"},
                  {60.0f, "SYNC"}};
    for (const auto& t : tempos)
    {
        tempo = t.bpm;
        view->timerCallback();
        EXPECT_EQ(view->getSyncLabel().getText(), t.text) << t.bpm;
    }
    // The beat level is the phase limited to 0..1: 0.25 passes unchanged, -0.5 becomes 0 and 1.7
    // becomes 1.
    for (const auto& [beat, level] : std::vector<std::pair<double, float>>{{0.25, 0.25f}, {-0.5, 0.0f}, {1.7, 1.0f}})
    {
        phase = beat;
        view->timerCallback();
        EXPECT_EQ(view->getBeatLevel(), level) << beat;
    }

    setPlain("global_tempo_sync_to_host", 0.0f);
    setPlain("prog_arpeggiator_tempo", 133.0f);
    // With sync off the two displays swap places. The view picks up both written parameters in the
    // editor's update, so the checks have to follow this call.
    e.update();
    EXPECT_FALSE(view->getSyncLabel().isVisible());
    EXPECT_TRUE(view->getTempoDisplay().isVisible());
    EXPECT_EQ(view->getTempoDisplay().getValue(), 133.0);

    // The number is a draggable value display: a drag up raises the tempo by whole BPM, by the
    // knob's drag rule, in one gesture where the host knows the parameter.
    GestureCounter gestures(parameter("prog_arpeggiator_tempo"));
    JSDraggableValueDisplay& number = view->getTempoDisplay();
    number.mouseDown(mouseEvent(number, {20, 14}));
    // The last argument is where the press began. Going from y 14 to y 4 is a drag of 10 pixels
    // upwards, because y grows downwards.
    number.mouseDrag(mouseEvent(number, {20, 4}, Press::Left, {20, 14}));
    number.mouseUp(mouseEvent(number, {20, 4}, Press::Left, {20, 14}));
    const float dragged = parameter("prog_arpeggiator_tempo").getPlainValue();
    EXPECT_GT(dragged, 133.0f);
    // Equal to its own rounding means a whole number of BPM. The exact amount is left open, so a
    // change to the drag's sensitivity does not break this test.
    EXPECT_EQ(dragged, std::round(dragged));
    EXPECT_EQ(number.getValue(), static_cast<double>(dragged));
    // The expected count follows the parameter's own flag: one begin and one end when the host
    // knows the parameter, none of either when it does not.
    const int hostGestures = (parameter("prog_arpeggiator_tempo").getFlags() & DSPParameter::kFlagHost) != 0 ? 1 : 0;
    EXPECT_EQ(gestures.begins, hostGestures);
    EXPECT_EQ(gestures.ends, hostGestures);
    EXPECT_FALSE(number.isGestureActive());

    // The ARP switch writes the mode's switch; a change from elsewhere only moves the switch.
    setPlain("prog_arpeggiator_switch", 0.0f);
    e.update();
    // triggerClick() only posts the click as a message, so the parameter is not written until
    // deliverMessages() has run.
    view->getArpSwitch().triggerClick();
    deliverMessages();
    EXPECT_EQ(parameter("prog_arpeggiator_switch").getPlainValue(), 1.0f);
    int clicks = 0;
    // This replaces the view's own handler, so from here a click is only counted and no longer
    // writes the parameter. The switch is still on from the click above, so the update has to turn
    // it off, and must do so without firing onClick.
    view->getArpSwitch().onClick = [&] { ++clicks; };
    setPlain("prog_arpeggiator_switch", 0.0f);
    e.update();
    EXPECT_FALSE(view->getArpSwitch().getToggleState());
    EXPECT_EQ(clicks, 0);
}

// -------------------------------------------------------------------------------------------
// Output type and category lock

TEST_F(TopScreenControls, OutputTypeStepsThroughTheThreeTypes)
{
    // Written before the editor opens, so the view starts at index 0 and the first step below
    // leads to 1.
    setPlain("output_type", 0.0f);
    TopScreenEditor& e = open();
    auto* view = e.find<OutputTypeView>("output_type");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getBounds(), juce::Rectangle<int>(1220, 110, 110, 36));
    EXPECT_EQ(view->getButton().getBounds(), juce::Rectangle<int>(0, 0, 110, 36));
    // Starting at 0, the steps wrap after the last type: 1, 2, 0, 1, 2. Ending on 2 matters,
    // because the reopened editor below has to show a type that differs from the starting one.
    const int expected[] = {1, 2, 0, 1, 2};
    for (const int type : expected)
    {
        view->getButton().onClick();
        EXPECT_EQ(view->getButton().typeIndex, type);
        EXPECT_EQ(parameter("output_type").getPlainValue(), static_cast<float>(type));
    }
    EXPECT_EQ(OutputTypeView::typeNames(), juce::StringArray({"Digital", "Classic", "Studio"}));
    // Reopening destroys the first editor, so both e and the old view pointer are dangling from
    // here on. The lines below go through the editor member and look the view up again.
    open();
    EXPECT_EQ(editor->find<OutputTypeView>("output_type")->getButton().typeIndex, 2) << "reopened on Studio";
    view = editor->find<OutputTypeView>("output_type");
    view->getButton().onClick();
    EXPECT_EQ(view->getButton().typeIndex, 0);
    setPlain("output_type", 1.0f);
    editor->update();
    EXPECT_EQ(view->getButton().typeIndex, 1) << "follows the parameter";

    // Each set lacks one of the four bounds: height, then width, then x. The control is still
    // created, but it fails validation and keeps empty bounds instead of guessing the rest.
    for (const char* members : {R"("x": 1, "y": 2, "width": 30)", R"("x": 1, "y": 2, "height": 30)", R"("y": 2, "width": 3, "height": 4)"})
    {
        auto made = makeControl<OutputTypeView>("output_type", *editor, members, &parameter("output_type"));
        ASSERT_NE(made, nullptr);
        EXPECT_FALSE(made->validateProperties()) << members;
        EXPECT_TRUE(made->getBounds().isEmpty()) << members;
    }
}

TEST_F(TopScreenControls, CategoryLockKeepsSteppingInsideTheCategory)
{
    TopScreenEditor& e = open();
    auto* lock = e.find<CategoryLockButton>("category_lock");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->getBounds(), juce::Rectangle<int>(1128, 188, 50, 20));
    EXPECT_FALSE(lock->getLockButton().getToggleState());
    EXPECT_EQ(lock->getLockButton().getButtonText(), "LOCK");
    EXPECT_FLOAT_EQ(lock->getLook().font.getHeight(), 18.0f * 0.91f);

    // From the first program, the next of its category when locked, the very next when not.
    manager().selectProgram("Program", "INT-A", 0);
    const Program* start = manager().getCurrentProgram();
    ASSERT_NE(start, nullptr);
    lock->getLockButton().triggerClick();
    deliverMessages();
    EXPECT_TRUE(manager().getCategoryLock());
    // This only looks up the next entry and leaves the selection alone. The second lookup below,
    // made without selecting again, therefore still counts from the first program.
    const Program* locked = manager().getAdjacentProgram(true);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->categoryIndex, start->categoryIndex);
    lock->getLockButton().triggerClick();
    deliverMessages();
    EXPECT_FALSE(manager().getCategoryLock());
    const Program* plain = manager().getAdjacentProgram(true);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->number, start->number + 1);
    // The nearest entry of the same category can at the earliest be the very next program. From
    // number 0 the unlocked step gives 1, and the locked one gives 1 or a later number.
    EXPECT_LE(plain->number, locked->number);
}

// -------------------------------------------------------------------------------------------
// Menu button

/** The menu as lines: "text id enabled ticked", "-" for separators, sub-menus indented. */
std::vector<juce::String> describe(const juce::PopupMenu& menu, const juce::String& indent = {})
{
    std::vector<juce::String> lines;
    // The iterator stays on one level here, and the recursion below walks the sub-menus, so that
    // every level gets its own indent.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
            lines.push_back(indent + "-");
        else if (item.subMenu != nullptr)
        {
            // A sub-menu's title is marked only by ">". Its enabled and ticked state is not
            // printed, so these lists cannot reveal a change to either.
            lines.push_back(indent + item.text + ">");
            for (const juce::String& line : describe(*item.subMenu, indent + "  ")) lines.push_back(line);
        }
        else
            lines.push_back(indent + item.text + (item.isEnabled ? "" : " (off)") + (item.isTicked ? " (ticked)" : ""));
    }
    return lines;
}

/** The id of the item of a text anywhere in the menu, 0 for none. */
int idOf(const juce::PopupMenu& menu, const juce::String& text)
{
    // Passing true makes the iterator enter sub-menus by itself. Sub-menu titles are skipped, and
    // the first match wins: "Program" in a track menu that has it under both Copy and Paste gives
    // the one under Copy.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().text == text && it.getItem().subMenu == nullptr) return it.getItem().itemID;
    // Zero is free to mean "not found" because JUCE keeps item id 0 for a menu closed without a
    // choice.
    return 0;
}

TEST_F(TopScreenControls, TheTopScreenMenuHoldsItsEntriesInEveryHost)
{
    // The framework drops a separator that would open a menu, so a plug-in's menu starts with
    // "Initialize". The document entries show only with a document behind them: the manual
    // installed beside the wave data; the other two have none.
    const std::vector<juce::String> head{"Initialize",      "All sounds off", "-",       "Import PCG...",
                                         "Import ZMP / ZSC...", "-",         "Screen size>", "  Tiny (ticked)",
                                         "  Small",         "  Medium",       "  Large",   "  Full",
                                         "  Extended",      "-"};
    const juce::File manual(juce::String(manualFile().string()));
    for (const bool withManual : {true, false})
    {
        // The file is created or deleted before the editors of this round open, so each menu is
        // built with the manual already in its final state.
        ASSERT_TRUE(withManual ? manual.replaceWithText("<html></html>") : manual.deleteFile());
        for (const auto wrapper :
             {juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone})
        {
            const bool standalone = wrapper == juce::AudioProcessor::wrapperType_Standalone;
            SCOPED_TRACE(juce::String(standalone ? "standalone" : "plug-in") +
                         (withManual ? ", manual" : ""));
            TopScreenEditor& e = open(wrapper);
            for (const char* id : {"prog_menu", "combi_menu"})
            {
                auto* button = e.find<ActionTriggerMenuButton>(id);
                ASSERT_NE(button, nullptr) << id;
                // An opener that does nothing lets openMenu() build the menu without putting a
                // window on screen. The result callback is dropped, so no choice is ever made.
                button->menuOpener = [](juce::PopupMenu&, std::function<void(int)>) {};
                button->openMenu();
                std::vector<juce::String> expected = head;
                // The standalone gets its settings entry and a separator in front of the common
                // list. The separator is kept there because it no longer opens the menu.
                if (standalone) expected.insert(expected.begin(), {"Audio / MIDI Settings", "-"});
                if (withManual) expected.insert(expected.end(), {"Manual>", "  Plugin manual"});
                expected.push_back("About");
                EXPECT_EQ(describe(button->getMenu()), expected) << id;
                // The import entries run their keys.
                for (const char* text : {"Import PCG...", "Import ZMP / ZSC..."})
                {
                    // The item table maps a menu id to a pair whose first part is the action key.
                    // Looking it up by the id found under the text ties what the user reads to
                    // what would run.
                    const auto found = button->getItemTable().find(idOf(button->getMenu(), text));
                    ASSERT_NE(found, button->getItemTable().end()) << text;
                    EXPECT_EQ(found->second.first,
                              juce::String(text).contains("PCG") ? "importPcg" : "importZmpZsc");
                }
            }
        }
    }
    // The file lies outside the fixture's reset, and the item id test below counts its entries on
    // the basis that no manual is there.
    manual.deleteFile();
    // The size of the window is the one ticked.
    editor->performAction("size3");
    auto* button = editor->find<ActionTriggerMenuButton>("prog_menu");
    // The button belongs to the last editor opened in the loop, whose opener was already replaced,
    // so this rebuilds the menu without showing it. The tick must have moved from "Tiny" to
    // "Large", leaving exactly one.
    button->openMenu();
    const std::vector<juce::String> sizes = describe(button->getMenu());
    EXPECT_EQ(std::count_if(sizes.begin(), sizes.end(), [](const juce::String& l) { return l.contains("(ticked)"); }), 1);
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), "  Large (ticked)"), sizes.end());
}

TEST_F(TopScreenControls, TrackMenusEnableTheirEntriesByTheClipboard)
{
    TopScreenEditor& e = open();
    auto* program = e.find<ActionTriggerMenuButton>("prog_track_menu");
    auto* timbre = e.find<ActionTriggerMenuButton>("timbre_track_menu_3");
    ASSERT_NE(program, nullptr);
    ASSERT_NE(timbre, nullptr);
    for (auto* b : {program, timbre}) b->menuOpener = [](juce::PopupMenu&, std::function<void(int)>) {};
    setPlain("prog_common_oscillator_mode", 1.0f); // double: both oscillator sets
    setPlain("combi_timbre_3_common_oscillator_mode", 1.0f);
    // With a whole program on the clipboard, only Paste > Program is enabled, and the two
    // oscillator entries are off. The copy has to come before openMenu(), since the menu is built
    // from the clipboard at that moment.
    e.performAction("program_copy");
    program->openMenu();
    EXPECT_EQ(describe(program->getMenu()),
              (std::vector<juce::String>{"Copy>", "  Program", "  -", "  OSC 1 Set", "  OSC 2 Set", "Paste>", "  Program",
                                         "  -", "  OSC 1 Set (off)", "  OSC 2 Set (off)"}));
    // One oscillator set is copied this time, so the timbre's own paste entry goes off and both
    // set entries come on: a set taken from OSC 2 may also be pasted into OSC 1.
    e.performAction("combi_osc_copy_timbre3_osc_2");
    timbre->openMenu();
    EXPECT_EQ(describe(timbre->getMenu()),
              (std::vector<juce::String>{"Load Program", "-", "Copy>", "  Timbre", "  -", "  OSC 1 Set", "  OSC 2 Set",
                                         "Paste>", "  Timbre (off)", "  -", "  OSC 1 Set", "  OSC 2 Set", "-", "Clear",
                                         "Initialize"}));
    // The processor outlives this test, so both oscillator modes are put back to 0 for the tests
    // after it.
    setPlain("prog_common_oscillator_mode", 0.0f);
    setPlain("combi_timbre_3_common_oscillator_mode", 0.0f);
}

TEST_F(TopScreenControls, MenuItemIdsStayUniqueAndAChoiceRunsItsKey)
{
    TopScreenEditor& e = open(juce::AudioProcessor::wrapperType_Standalone);
    auto* button = e.find<ActionTriggerMenuButton>("prog_menu");
    std::vector<std::function<void(int)>> results;
    // Keeps the result callback of every opening, so the test can answer the menus later and in
    // any order.
    button->menuOpener = [&](juce::PopupMenu&, std::function<void(int)> onResult) { results.push_back(onResult); };

    button->mouseDown(mouseEvent(*button, {5, 5}));
    const int firstLarge = idOf(button->getMenu(), "Large");
    // Ids start at 1, so a next id of 13 after the first opening means that 12 were given out.
    const int firstItems = button->getNextItemId() - 1;
    EXPECT_EQ(firstItems, 12) << "eleven keys shown (no manual is installed here) and the audio settings";
    button->mouseDown(mouseEvent(*button, {5, 5}));
    const int secondLarge = idOf(button->getMenu(), "Large");
    // Numbering continues across openings, so the same entry is 12 higher the second time. A late
    // answer to an older menu can then never be taken for an entry of a newer one.
    EXPECT_EQ(secondLarge, firstLarge + firstItems);
    EXPECT_FALSE(button->isDown()) << "released while its menu is open";
    ASSERT_EQ(results.size(), 2u);
    results[1](secondLarge);
    EXPECT_EQ(e.getWidth(), 1440);
    // The menu now holds the ids of the second opening, so taking off 12 gives the id "Tiny" had
    // in the first. The item table has to keep older ids for this to work.
    results[0](idOf(button->getMenu(), "Tiny") - firstItems); // an entry of the first opening still runs its key
    EXPECT_EQ(e.getWidth(), 900);
    // JUCE reports 0 for a menu closed without a choice. Neither that nor an id outside the table
    // may run an action, so the width stays at 900.
    results[1](0);     // dismissed
    results[1](99999); // no such item
    EXPECT_EQ(e.getWidth(), 900);
    EXPECT_EQ(button->getState(), juce::Button::buttonNormal);

    // The editor closes while a menu is open: its late result reaches nothing.
    button->mouseDown(mouseEvent(*button, {5, 5}));
    // The id is read while the button still exists, because resetting the editor destroys the
    // button and its menu.
    const int about = idOf(button->getMenu(), "About");
    editor.reset();
    // The callback outlives its button, so it has to notice that the button is gone before
    // touching it. Delivering messages afterwards also covers anything it may have queued.
    results.back()(about);
    deliverMessages();
}

TEST_F(TopScreenControls, MenuButtonsValidateTheirActions)
{
    TopScreenEditor& e = open();
    // Everything except the actions is valid here, so the actions alone decide each case below.
    const char* bounds = R"("x": 0, "y": 0, "width": 40, "height": 30, "images": {"file_name_sprite": "Vortan_Button.png", "sprite_frames": 3})";
    // The list must be a non-empty array. An entry needs a display_name together with a key or a
    // sub_menu, which may be empty; a separator, spelt "seperator" in the script, needs neither.
    const struct
    {
        const char* actions;
        bool valid;
    } cases[] = {{R"("actions": [{"display_name": "About", "key": "about"}])", true},
                 {R"("actions": [{"seperator": "-"}, {"display_name": "S", "sub_menu": []}])", true},
                 {R"("actions": [])", false},
                 {R"("actions": "about")", false},
                 {R"("actions": {"display_name": "About", "key": "about"})", false},
                 {R"("actions": [{"display_name": "About"}])", false},
                 {R"("actions": [{"key": "about"}])", false},
                 {R"("other": 1)", false}};
    for (const auto& c : cases)
    {
        auto button = makeControl<ActionTriggerMenuButton>("vortan_menu_button", e, juce::String(c.actions) + ", " + bounds);
        ASSERT_NE(button, nullptr) << c.actions;
        EXPECT_EQ(button->validateProperties(), c.valid) << c.actions;
        EXPECT_EQ(button->getBounds().isEmpty(), !c.valid) << c.actions;
    }
    // The reverse case: the actions and bounds are fine, but without an images entry the button is
    // still refused.
    auto noImage = makeControl<ActionTriggerMenuButton>(
        "vortan_menu_button", e, R"("actions": [{"display_name": "About", "key": "about"}], "x": 0, "y": 0, "width": 4, "height": 4)");
    EXPECT_FALSE(noImage->validateProperties());
}

TEST_F(TopScreenControls, ASmallMenuButtonDrawsItsSpriteFrameAtItsOwnSizeCentred)
{
    TopScreenEditor& e = open();
    {
        SharedImageCache& cache = PluginProcessorBase::getSharedImageCache();
        // The enclosing block releases the lock before the button is created. A std::mutex cannot
        // be locked twice by one thread, so any cache lookup made while still holding it would
        // hang.
        std::lock_guard<std::mutex> lock(cache.accessMutex);
        auto image = std::make_shared<EnhancedImage>();
        image->image = makeSprite(8, 8, 3);
        // The cache key has an underscore where the file name in the script has a dot:
        // "test_arrow.png" is found as "test_arrow_png".
        cache.images["test_arrow_png"] = image;
    }
    auto button = makeControl<ActionTriggerMenuButton>(
        "vortan_menu_button", e,
        R"("actions": [{"display_name": "About", "key": "about"}], "x": 0, "y": 0, "width": 38, "height": 37,
           "images": {"file_name_sprite": "test_arrow.png", "sprite_frames": 3, "frame_index_normal": 0, "frame_index_pressed": 7})");
    ASSERT_NE(button, nullptr);
    juce::Image shot = snapshot(*button);
    // An 8 by 8 frame centred in 38 by 37 starts at x 15, from (38 - 8) / 2, and at y 14, from
    // 14.5 rounded down. So (15, 14) is its first pixel and (14, 18) lies just outside, where
    // frameAt gives -1.
    EXPECT_EQ(frameAt(shot, 19, 18), 0);
    EXPECT_EQ(frameAt(shot, 15, 14), 0);
    EXPECT_EQ(frameAt(shot, 14, 18), -1) << "not stretched to the button";
    EXPECT_EQ(frameAt(shot, 2, 2), -1);
    button->setState(juce::Button::buttonDown);
    shot = snapshot(*button);
    // The script asks for frame 7 of a sprite with three, so the index is limited to 2.
    EXPECT_EQ(frameAt(shot, 19, 18), 2) << "the pressed frame, limited to the last";
    // The image cache is shared beyond this test, so the button goes first and the planted image
    // is then removed under the same lock that guarded its insertion.
    button.reset();
    SharedImageCache& cache = PluginProcessorBase::getSharedImageCache();
    std::lock_guard<std::mutex> lock(cache.accessMutex);
    cache.images.erase("test_arrow_png");
}

} // namespace
} // namespace zorv::vortan::test
