// The control context menu with MIDI learn, its asynchronous result, the value popup and the
// controller labels.

#include "ui/support/FixtureProcessor.h"
#include "ui/support/TestControls.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

#include <thread>

namespace zorv::vortan::test
{
namespace
{

/** The items of a menu as "id text" with "(off)" for disabled ones. */
std::vector<juce::String> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<juce::String> items;
    // next() has to run before the first getItem() and returns false after the last item. The
    // iterator refers to the menu, which must outlive the loop.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        items.push_back(juce::String(item.itemID) + " " + item.text + (item.isEnabled ? "" : " (off)"));
    }
    return items;
}

class MidiLearnMenu : public UiTest
{
protected:
    /** An editor with one control on the parameter, the menu recorded instead of shown. */
    std::unique_ptr<TestEditor> editorWith(const juce::String& members)
    {
        auto editor = std::make_unique<TestEditor>(processor, testControlLine("c", members));
        // A real menu answers later, after the call that opened it has returned. Keeping the
        // callback lets a test choose the moment and the item id itself, even after the editor is
        // gone.
        editor->contextMenuOpener = [this](juce::PopupMenu&, std::function<void(int)> onResult) {
            ++opened;
            pendingResult = std::move(onResult);
        };
        editor->initialise();
        return editor;
    }

    // Belongs to the fixture and not to the editor, so the assignments can still be checked after
    // an editor has been destroyed.
    FixtureProcessor processor;
    int opened = 0;
    std::function<void(int)> pendingResult;
};

TEST_F(MidiLearnMenu, OffersLearnAssignAndRemoveForTheControlsParameter)
{
    MidiCCAssignments& table = processor.getMidiCCAssignments();
    const int cutoff = processor.indexOf("prog_cutoff");
    struct Case
    {
        const char* members;
        // -1 stands for no controller and skips the assignment.
        int cc; // assigned before the menu opens
        std::vector<const char*> items;
        const char* type = "test_control";
    };
    // Ids count up from 1 through the whole menu, and a control's own items come first, so "Own"
    // and "Two" push the learn item from 2 to 4. The parameter name and the current controller are
    // disabled lines. prog_knob1, combi_knob3, mode and the control with a list of parameters get
    // no learn items, while prog_knob12 does.
    const Case cases[] = {
        {"\"param_identifier\": \"prog_cutoff\"", -1, {"1 Cutoff (off)", "2 Learn MIDI CC..."}},
        {"\"param_identifier\": \"prog_cutoff\"", 74,
         {"1 Cutoff (off)", "2 MIDI CC 74 (off)", "3 Assign new CC... ", "4 Remove Assignment"}},
        {"\"param_identifier\": \"prog_cutoff\", \"menu_items\": [\"Own\", \"Two\"]", -1,
         {"1 Own", "2 Two", "3 Cutoff (off)", "4 Learn MIDI CC..."}},
        {"\"param_identifier\": \"prog_knob1\"", -1, {}},
        {"\"param_identifier\": \"combi_knob3\", \"menu_items\": [\"Assign\"]", -1, {"1 Assign"}},
        {"\"param_identifier\": \"prog_knob12\"", -1, {"1 Knob 12 (off)", "2 Learn MIDI CC..."}},
        {"\"param_identifier\": \"mode\"", -1, {}},
        {"\"param_identifier\": [\"prog_cutoff\"]", -1, {}, "test_multi"},
    };
    for (const Case& c : cases)
    {
        if (c.cc >= 0) table.assign(cutoff, c.cc);
        TestEditor editor(processor, testControlLine("c", c.members, c.type));
        opened = 0;
        // Counts openings without keeping the callback, since no item is chosen in this test.
        editor.contextMenuOpener = [this](juce::PopupMenu&, std::function<void(int)>) { ++opened; };
        editor.initialise();
        auto* control = editor.find<RecordingControl>("c");
        ASSERT_NE(control, nullptr) << c.members;
        // The return value is false whether or not a menu opened, so the counter below is what
        // shows an opening.
        EXPECT_FALSE(editor.showControlContextMenu(control));
        EXPECT_EQ(itemsOf(editor.getContextMenu()), std::vector<juce::String>(c.items.begin(), c.items.end()))
            << c.members;
        EXPECT_EQ(opened, c.items.empty() ? 0 : 1) << "an empty menu does not open";
        // The processor is shared by the cases, so the assignment must be cleared or the next case
        // would list controller 74 too.
        table.assign(cutoff, MidiCCAssignments::kNone);
    }
}

TEST(MidiLearnChoice, TheChosenItemArmsLearningOrRemovesTheController)
{
    // The expected outcome has two parts, because arming and assigning are separate: a parameter
    // can wait for a new controller while it keeps its old one.
    struct Case
    {
        int cc;
        int choice;
        bool armed;
        int assigned;
    };
    // Item 2 is "Learn" when nothing is assigned. With controller 74 assigned, 3 arms a new
    // assignment but leaves 74 in place, 4 removes it, and 0, JUCE's result for a dismissed menu,
    // changes nothing.
    const Case cases[] = {{-1, 2, true, -1}, {74, 3, true, 74}, {74, 4, false, -1}, {74, 0, false, 74}};
    for (const Case& c : cases)
    {
        // A new processor for each case, so a parameter armed by one choice cannot pass for the
        // result of the next.
        FixtureProcessor processor;
        MidiCCAssignments& table = processor.getMidiCCAssignments();
        const int cutoff = processor.indexOf("prog_cutoff");
        if (c.cc >= 0) table.assign(cutoff, c.cc);
        TestEditor editor(processor, testControlLine("c", "\"param_identifier\": \"prog_cutoff\""));
        std::function<void(int)> pending;
        editor.contextMenuOpener = [&pending](juce::PopupMenu&, std::function<void(int)> r) { pending = std::move(r); };
        editor.initialise();
        editor.showControlContextMenu(editor.find<RecordingControl>("c"));
        // Calling an empty std::function throws, so the test stops here if the menu did not open.
        ASSERT_TRUE(pending);
        pending(c.choice);
        EXPECT_EQ(table.getArmedParameter(), c.armed ? cutoff : -1) << c.choice;
        EXPECT_EQ(table.getAssignedCC(cutoff), c.assigned) << c.choice;
    }
}

TEST_F(MidiLearnMenu, AControlHandlingItsOwnItemKeepsTheLearnTableUntouched)
{
    auto editor = editorWith("\"param_identifier\": \"prog_cutoff\", \"menu_items\": [\"Own\"], \"handles_menu\": true");
    editor->showControlContextMenu(editor->find<RecordingControl>("c"));
    // Item 1 is the control's own. The control says it has handled the result, so the editor must
    // not go on to treat the id as a learn choice.
    pendingResult(1);
    EXPECT_EQ(callsOf("handleContextMenuResult"), std::vector<juce::String>{"c handleContextMenuResult 1"});
    EXPECT_EQ(processor.getMidiCCAssignments().getArmedParameter(), -1);
}

TEST_F(MidiLearnMenu, ALateResultNeverReachesAClosedEditor)
{
    auto editor = editorWith("\"param_identifier\": \"prog_cutoff\"");
    editor->showControlContextMenu(editor->find<RecordingControl>("c"));
    // The callback outlives the editor it came from. Choice 2 is the learn item, which would arm
    // the parameter if the result still got through, so a table left unarmed shows that it was
    // dropped.
    editor.reset();
    pendingResult(2);
    EXPECT_EQ(processor.getMidiCCAssignments().getArmedParameter(), -1);
}

TEST_F(MidiLearnMenu, SwitchedOffTheMenuOffersNothingAtAll)
{
    // The switch is set in the script ahead of the control, which editorWith() has no room for. It
    // takes away the control's own items as well as the learn ones.
    auto editor = std::make_unique<TestEditor>(
        processor, "JSObject.setProperties({\"contextmenu_enabled\": false});" +
                       testControlLine("c", "\"param_identifier\": \"prog_cutoff\", \"menu_items\": [\"Own\"]"));
    editor->contextMenuOpener = [this](juce::PopupMenu&, std::function<void(int)>) { ++opened; };
    editor->initialise();
    EXPECT_FALSE(editor->showControlContextMenu(editor->find<RecordingControl>("c")));
    EXPECT_EQ(editor->getContextMenu().getNumItems(), 0);
    EXPECT_EQ(opened, 0);
}

TEST_F(MidiLearnMenu, TheValuePopupSitsCentredUnderTheControlAndFollowsEveryWrite)
{
    TestEditor editor(processor, "JSObject.setProperties({\"width\": 800, \"height\": 600});" +
                                     juce::String("JSObject.addControl({\"type\": \"test_control\", \"component_id\": "
                                                  "\"c\", \"param_identifier\": \"prog_level\", \"x\": 100, \"y\": 40, "
                                                  "\"width\": 60, \"height\": 20});"));
    // Switched on before initialise(); the next test leaves it alone and gets no popup.
    editor.paramInfoEnabled = true;
    editor.initialise();
    auto* control = editor.find<RecordingControl>("c");
    juce::Label* popup = editor.getValuePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->getParentComponent(), editor.getContentComponent());
    EXPECT_EQ(popup->findColour(juce::Label::backgroundColourId), juce::Colour(0xFF808080u));

    // The popup is tied to the gesture: beginning one shows it and ending it hides it again.
    control->beginGesture();
    ASSERT_TRUE(popup->isVisible());
    const juce::String text = popup->getText();
    EXPECT_TRUE(text.startsWith("Level\n")) << text;
    EXPECT_TRUE(text.endsWith(" dB\n")) << text;
    // The control's top edge, its height and a gap of 5 pixels give 65.
    EXPECT_EQ(popup->getY(), 40 + 20 + 5);
    EXPECT_EQ(popup->getHeight(), 60);
    // The control's centre is 100 + 60 / 2 = 130. One pixel of tolerance allows for whole-pixel
    // rounding when the popup's width is odd.
    EXPECT_NEAR(popup->getBounds().getCentreX(), 130, 1);

    // A new value can change the width of the text, so the centre is checked again after the
    // write.
    editor.makeSetParameterCallback()(processor.indexOf("prog_level"), 10.0f);
    EXPECT_NE(popup->getText(), text) << "the popup follows the write";
    EXPECT_NEAR(popup->getBounds().getCentreX(), 130, 1);
    control->endGesture();
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(MidiLearnMenu, TheBaseEditorNeverShowsThePopup)
{
    TestEditor editor(processor, testControlLine("c", "\"param_identifier\": \"prog_level\""));
    editor.initialise();
    auto* control = editor.find<RecordingControl>("c");
    control->beginGesture();
    // The popup exists here too, since it is used without a null check, but the gesture must leave
    // it hidden.
    EXPECT_FALSE(editor.getValuePopup()->isVisible());
    control->endGesture();
}

TEST_F(MidiLearnMenu, ControllerLabelsFollowAssignmentsWhileShown)
{
    // Two controls share one parameter, so a single assignment has to reach both labels. The third
    // has two parameters and therefore no one controller to show; it gets no label.
    TestEditor editor(processor, testControlLine("a", "\"param_identifier\": \"prog_cutoff\"") +
                                     testControlLine("b", "\"param_identifier\": \"prog_cutoff\"") +
                                     testControlLine("multi", "\"param_identifier\": [\"prog_cutoff\", \"prog_pan\"]",
                                                     "test_multi"));
    editor.initialise();
    editor.showParamInfoLabels();
    EXPECT_TRUE(editor.areParamInfoLabelsShown());
    auto* a = editor.find<RecordingControl>("a");
    auto* b = editor.find<RecordingControl>("b");
    EXPECT_EQ(editor.find<RecordingControl>("multi")->getParamInfoLabel(), nullptr);
    MidiCCAssignments& table = processor.getMidiCCAssignments();
    table.assign(processor.indexOf("prog_cutoff"), 22);
    EXPECT_EQ(a->getParamInfoLabel()->getText(), "-") << "the change arrives with the editor's next tick";
    editor.update();
    EXPECT_EQ(a->getParamInfoLabel()->getText(), "22");
    EXPECT_EQ(b->getParamInfoLabel()->getText(), "22");
    // Learnt on the audio thread, which posts nothing: the next tick shows it.
    table.assign(processor.indexOf("prog_cutoff"), MidiCCAssignments::kArm);
    // Joining at once means the controller has been handled before the tick, so the result does
    // not depend on thread timing. The parameter was armed just before, which is why controller 30
    // replaces 22.
    std::thread([&table] { table.handleController(30, true); }).join();
    editor.update();
    EXPECT_EQ(a->getParamInfoLabel()->getText(), "30");
    EXPECT_EQ(b->getParamInfoLabel()->getText(), "30");
    editor.hideParamInfoLabels();
    EXPECT_FALSE(a->getParamInfoLabel()->isVisible());
    // Hiding keeps the label object and its last text. The assignment is gone from the table, but
    // a tick with the labels hidden must not touch them.
    table.assign(processor.indexOf("prog_cutoff"), MidiCCAssignments::kNone);
    editor.update();
    EXPECT_EQ(a->getParamInfoLabel()->getText(), "30") << "labels off: not refreshed";
}

} // namespace
} // namespace zorv::vortan::test
