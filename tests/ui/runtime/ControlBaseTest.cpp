// The control base: descriptor validation, colours, the controller label's place and text,
// change gestures with the value popup, state triggers and resetting to the default.

#include "ui/support/FixtureProcessor.h"
#include "ui/support/TestControls.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

namespace zorv::vortan::test
{
namespace
{

// Every test gets a fresh processor, because GoogleTest builds a new fixture object for each one,
// so controller assignments and parameter values cannot leak between tests. As a fixture member,
// it also outlives the editors and controls that the tests make as locals.
class ControlBase : public UiTest
{
protected:
    FixtureProcessor processor;
};

/** A descriptor from the members of a JSON object text. */
juce::DynamicObject::Ptr descriptorOf(const juce::String& members)
{
    // Empty text becomes an object without properties, which differs from the null descriptor
    // tested separately. The returned pointer shares ownership of the object, so it survives when
    // the local var goes.
    const juce::var parsed = juce::JSON::parse("{" + members + "}");
    return parsed.getDynamicObject();
}

TEST_F(ControlBase, AppliesADescriptorOnlyWhenItValidates)
{
    // One descriptor and whether a control should accept it.
    struct Case
    {
        const char* members;
        bool valid;
    };
    // A valid descriptor needs all four bounds and at least one reason to exist: a parameter, a
    // state trigger or the no_default_listener key. The first row has bounds but no such reason,
    // and two later rows lack the height or the x. The last row shows that presence counts and not
    // the value, since false and a zero size still pass.
    const Case cases[] = {
        {"\"x\": 1, \"y\": 2, \"width\": 3, \"height\": 4", false},
        {"\"x\": 1, \"y\": 2, \"width\": 3, \"height\": 4, \"no_default_listener\": true", true},
        {"\"x\": 1, \"y\": 2, \"width\": 3, \"height\": 4, \"param_identifier\": \"prog_cutoff\"", true},
        {"\"x\": 1, \"y\": 2, \"width\": 3, \"height\": 4, \"ui_state_trigger\": {}", true},
        {"\"x\": 1, \"y\": 2, \"width\": 3, \"no_default_listener\": true", false},
        {"\"y\": 2, \"width\": 3, \"height\": 4, \"no_default_listener\": true", false},
        {"\"no_default_listener\": false, \"x\": 0, \"y\": 0, \"width\": 0, \"height\": 0", true},
    };
    TestEditor editor(processor);
    for (const Case& c : cases)
    {
        RecordingControl control(&editor, descriptorOf(c.members).get(), nullptr);
        control.initialise();
        EXPECT_EQ(control.validateProperties(), c.valid) << c.members;
        // The properties are applied exactly when validation succeeds, so a rejected descriptor
        // leaves the control untouched.
        EXPECT_EQ(control.applied, c.valid) << c.members;
    }
    // A control without a descriptor must get through initialise too, and then applies nothing.
    RecordingControl bare(&editor, nullptr, nullptr);
    bare.initialise();
    EXPECT_FALSE(bare.applied);
}

TEST_F(ControlBase, ReadsColoursOfSixAndEightHexDigits)
{
    struct Case
    {
        const char* hex;
        juce::uint32 argb;
    };
    // Six digits get full opacity, so FF0000 becomes FFFF0000. With eight digits the first pair is
    // the alpha, so 80FF0000 is a half-transparent red. Lower case is accepted, and eight zeros
    // stay fully transparent instead of being made opaque.
    const Case cases[] = {{"FF0000", 0xFFFF0000u}, {"80FF0000", 0x80FF0000u}, {"8cd4ff", 0xFF8CD4FFu},
                          {"00000000", 0x00000000u}};
    TestEditor editor(processor);
    RecordingControl control(&editor, descriptorOf("").get(), nullptr);
    for (const Case& c : cases)
    {
        EXPECT_EQ(JSControlBase::parseColour(c.hex).getARGB(), c.argb) << c.hex;
        // The setter goes through the same table as the static parser, so both must agree on how
        // the alpha is read.
        control.setColourFromHex(juce::Label::textColourId, c.hex);
        EXPECT_EQ(control.findColour(juce::Label::textColourId).getARGB(), c.argb) << c.hex;
    }
}

TEST_F(ControlBase, PutsTheControllerLabelUnderTheControlsBottomEdge)
{
    struct Case
    {
        juce::Rectangle<int> bounds;
        const char* offsets;
        juce::Rectangle<int> label;
    };
    // The label is 20 by 14, centred across the control and aligned with its bottom: x = 30 + (200
    // - 20) / 2 = 120 and y = 40 + 60 - 14 = 86. In the second row the control is smaller than the
    // label, where the same sums would give 28 and 36, so the label stops at the control's own
    // corner, 30 and 40. The third row adds the offsets: 120 + 5 and 86 - 3.
    const Case cases[] = {
        {{30, 40, 200, 60}, "", {120, 86, 20, 14}},
        {{30, 40, 16, 10}, "", {30, 40, 20, 14}},
        {{30, 40, 200, 60}, ", \"param_info_label_offset_x\": 5, \"param_info_label_offset_y\": -3", {125, 83, 20, 14}},
    };
    for (const Case& c : cases)
    {
        TestEditor editor(processor);
        editor.initialise();
        const juce::String members = "\"x\": " + juce::String(c.bounds.getX()) + ", \"y\": " +
                                     juce::String(c.bounds.getY()) + ", \"width\": " +
                                     juce::String(c.bounds.getWidth()) + ", \"height\": " +
                                     juce::String(c.bounds.getHeight()) + ", \"param_identifier\": \"prog_cutoff\"" +
                                     c.offsets;
        RecordingControl control(&editor, descriptorOf(members).get(), &processor.parameter("prog_cutoff"));
        control.initialise();
        editor.getContentComponent()->addAndMakeVisible(control);
        control.createParamInfoLabel();
        juce::Label* label = control.getParamInfoLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getBounds(), c.label) << members;
        // The label is a sibling of the control, not its child, so its bounds are in content
        // coordinates and it can be larger than the control.
        EXPECT_EQ(label->getParentComponent(), editor.getContentComponent());
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->getText(), "-");
        EXPECT_EQ(label->findColour(juce::Label::outlineColourId), juce::Colour(0xFF228B22u));
        // Both flags start as true, so only the label's own answer can turn them false. The label
        // must let clicks through to the control that it covers.
        bool clicks = true, childClicks = true;
        label->getInterceptsMouseClicks(clicks, childClicks);
        EXPECT_FALSE(clicks);
        // An assignment alone does not change the text here; the label reads the controller number
        // when it is updated.
        processor.getMidiCCAssignments().assign(processor.indexOf("prog_cutoff"), 74);
        control.updateParamInfoLabel();
        EXPECT_EQ(label->getText(), "74");
        control.hideParamInfoLabel();
        control.updateParamInfoLabel();
        // A controller of -1 means none and is shown as a dash. Clearing it also matters for the
        // next case, which shares this processor and expects a new label to start with the dash.
        processor.getMidiCCAssignments().assign(processor.indexOf("prog_cutoff"), -1);
        control.updateParamInfoLabel();
        EXPECT_EQ(label->getText(), "74") << "a hidden label is not refreshed";
        // Creating the label again refreshes the text that went stale while it was hidden, and
        // returns to the same object.
        control.createParamInfoLabel();
        EXPECT_EQ(label->getText(), "-");
        EXPECT_EQ(control.getParamInfoLabel(), label) << "made once";
    }
}

TEST_F(ControlBase, GivesNoControllerLabelToParametersAHostDoesNotAutomate)
{
    TestEditor editor(processor);
    for (const char* id : {"mode", "global_hidden"})
    {
        RecordingControl control(&editor, descriptorOf("").get(), &processor.parameter(id));
        control.createParamInfoLabel();
        EXPECT_EQ(control.getParamInfoLabel(), nullptr) << id;
    }
    // The list holds prog_cutoff, which does get a label on a single-parameter control. The
    // missing label therefore comes from the control taking a list and not from the parameter.
    RecordingControl multi(&editor, descriptorOf("").get(),
                           std::vector<DSPParameter*>{&processor.parameter("prog_cutoff")});
    multi.createParamInfoLabel();
    EXPECT_EQ(multi.getParamInfoLabel(), nullptr);
}

/** Counts the gestures of the host parameters. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    // Value changes are ignored, but the listener interface requires the method.
    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int index, bool starting) override
    {
        // The index is the parameter's position in the processor, not in the control's list, so
        // the expected events below name 1 and 8.
        events.push_back(juce::String(index) + (starting ? " begin" : " end"));
    }
    std::vector<juce::String> events;
};

TEST_F(ControlBase, WrapsADragInOneGestureOfTheParametersItChanges)
{
    TestEditor editor(processor, "JSObject.setProperties({\"width\": 400, \"height\": 400});");
    editor.paramInfoEnabled = true;
    editor.initialise();
    GestureCounter counter;
    std::vector<DSPParameter*> all;
    for (const char* id : {"prog_cutoff", "prog_resonance", "prog_level", "prog_pan", "combi_timbre1_cutoff"})
    {
        all.push_back(&processor.parameter(id));
        all.back()->addListener(&counter);
    }
    RecordingControl multi(&editor, descriptorOf("\"x\": 10, \"y\": 20, \"width\": 100, \"height\": 30").get(), all);
    editor.getContentComponent()->addAndMakeVisible(multi);
    multi.setBounds(10, 20, 100, 30);

    // Only resonance and the timbre cutoff take part in this drag, although the control holds five
    // parameters.
    multi.setGestureParameters({all[1], all[4]});
    multi.beginGesture();
    multi.beginGesture(); // no second gesture
    juce::Label* popup = editor.getValuePopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->getHeight(), 120);
    // A trailing line break would count as one more, empty line, so it is trimmed before counting.
    const juce::StringArray lines = juce::StringArray::fromLines(popup->getText().trimEnd());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Resonance");
    EXPECT_EQ(lines[2], "Cutoff") << "the timbre prefix is dropped";
    multi.endGesture();
    multi.endGesture(); // none to end
    EXPECT_FALSE(popup->isVisible());
    // All parameters begin before the first one ends, and both passes keep the order of the drag
    // list. The repeated begin and end calls add no events.
    EXPECT_EQ(counter.events, (std::vector<juce::String>{"1 begin", "8 begin", "1 end", "8 end"}));

    counter.events.clear();
    // Ending a gesture also forgets its drag list, so this one covers all five parameters: five
    // begins and five ends make ten events.
    multi.beginGesture();
    multi.endGesture();
    EXPECT_EQ(counter.events.size(), 10u) << "without a drag list the gesture covers every parameter";
    // The counter is a local and the parameters belong to the fixture's processor, which lives
    // longer, so the listeners must be removed here.
    for (DSPParameter* p : all) p->removeListener(&counter);
}

TEST_F(ControlBase, NonHostParametersGetNoGestureAndThePopupFollowsTheEditorAndDescriptor)
{
    struct Case
    {
        bool editorInfo;
        const char* members;
        bool popupShown;
    };
    // The popup appears only when the editor allows it and the descriptor does not disable it. A
    // missing param_info_disabled counts as false.
    const Case cases[] = {
        {true, "", true},
        {true, "\"param_info_disabled\": false", true},
        {true, "\"param_info_disabled\": true", false},
        {false, "", false},
    };
    for (const Case& c : cases)
    {
        TestEditor editor(processor);
        editor.paramInfoEnabled = c.editorInfo;
        editor.initialise();
        RecordingControl control(&editor, descriptorOf(c.members).get(), &processor.parameter("global_hidden"));
        editor.getContentComponent()->addAndMakeVisible(control);
        control.beginGesture();
        // The control tracks its own gesture even for a parameter that the host is not told about,
        // and whether or not the popup shows.
        EXPECT_TRUE(control.isGestureActive());
        EXPECT_EQ(editor.getValuePopup()->isVisible(), c.popupShown) << c.members;
        control.endGesture();
        EXPECT_FALSE(control.isGestureActive());
        EXPECT_FALSE(editor.getValuePopup()->isVisible());
    }
}

TEST_F(ControlBase, ReadsItsStateTrigger)
{
    struct Case
    {
        const char* trigger;
        const char* group;
        std::vector<const char*> states;
        bool isTrigger;
    };
    // Group names are trimmed. States are trimmed, put in upper case and have their inner spaces
    // turned into underscores, so "Browser Prog" becomes BROWSER_PROG, while blank ones are
    // dropped. The control counts as a trigger only when both a group name and at least one state
    // remain; the third row keeps its state but has no group.
    const Case cases[] = {
        {"{\"group_name\": \" Mode \", \"states\": [\"prog\", \"Browser Prog\"]}", "Mode", {"PROG", "BROWSER_PROG"},
         true},
        {"{\"group_name\": \"Mode\", \"states\": [\"\", \"  \"]}", "Mode", {}, false},
        {"{\"group_name\": \"  \", \"states\": [\"A\"]}", "", {"A"}, false},
        {"{\"group_name\": \"Mode\"}", "Mode", {}, false},
    };
    TestEditor editor(processor);
    for (const Case& c : cases)
    {
        RecordingControl control(&editor, descriptorOf("").get(), nullptr);
        control.setStateTrigger(juce::JSON::parse(c.trigger).getDynamicObject());
        EXPECT_EQ(control.getStateTriggerGroup(), c.group) << c.trigger;
        juce::StringArray expected;
        for (const char* s : c.states) expected.add(s);
        EXPECT_EQ(control.getStateTriggerStates(), expected) << c.trigger;
        EXPECT_EQ(control.isStateTriggerSet(), c.isTrigger) << c.trigger;
    }
}

TEST_F(ControlBase, ResetsItsParameterToTheDefault)
{
    TestEditor editor(processor);
    DSPParameter& level = processor.parameter("prog_level");
    // The parameter is moved off its default first, so that the reset has something to undo.
    level.setValue(0.0f);
    RecordingControl control(&editor, descriptorOf("").get(), &level);
    control.resetToDefault();
    EXPECT_FLOAT_EQ(level.getPlainValue(), 100.0f);
}

TEST_F(ControlBase, OnlyTheRightButtonOpensTheMenu)
{
    TestEditor editor(processor, testControlLine("c", "\"param_identifier\": \"prog_cutoff\", "
                                                      "\"menu_items\": [\"One\"]"));
    int opened = 0;
    // The replaced opener counts the calls and drops the callback, so no menu window is needed and
    // no choice is ever delivered.
    editor.contextMenuOpener = [&opened](juce::PopupMenu&, std::function<void(int)>) { ++opened; };
    editor.initialise();
    auto* control = editor.find<RecordingControl>("c");
    ASSERT_NE(control, nullptr);
    // The two events differ only in their modifier keys, so the button alone decides the outcome.
    auto press = [&](juce::ModifierKeys mods) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, control, control, juce::Time(), {}, juce::Time(), 1, false);
    };
    EXPECT_FALSE(control->handleRightClick(press(juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ(opened, 0);
    // The result is false even when the menu opens, so callers cannot use it to tell whether it
    // did.
    EXPECT_FALSE(control->handleRightClick(press(juce::ModifierKeys::rightButtonModifier)));
    EXPECT_EQ(opened, 1);
    // One item comes from the control's menu_items; the other two are added to it when the menu is
    // built.
    EXPECT_EQ(editor.getContextMenu().getNumItems(), 3);
}

} // namespace
} // namespace zorv::vortan::test
