// The control listeners: what each widget event writes, the editor's set-parameter callback,
// the performance-state writes of the wheels, and the named actions.

#include "ui/runtime/JSListeners.h"
#include "ui/support/FixtureProcessor.h"
#include "ui/support/TestControls.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

namespace zorv::vortan::test
{
namespace
{

/** A framework widget that is also a scripted control, counting the user changes. */
template <typename Widget>
class Scripted : public Widget, public JSControlBase
{
public:
    // The middle base argument is null here. A null bound parameter is allowed and gives the
    // unbound control that several tests need, where a listener has no index to write to.
    Scripted(PluginEditorBase* owner, DSPParameter* bound) : JSControlBase(owner, nullptr, bound) {}
    bool wantsTextUpdates() override { return false; }
    // Counts how often a listener reports a change back to its control, so a test can check that
    // report apart from the write itself.
    void valueChangedByUser() override { ++userChanges; }
    int userChanges = 0;
};

// The stepping listener asks the widget for its present value through SteppedValueSource and steps
// from there. The test sets that value by hand, and a write does not feed back into it.
class SteppingButton : public Scripted<juce::TextButton>, public SteppedValueSource
{
public:
    using Scripted::Scripted;
    float getCurrentValue() const override { return value; }
    float value = 0.0f;
};

class SegmentButton : public Scripted<juce::TextButton>, public SegmentValueSource
{
public:
    using Scripted::Scripted;
    // The fixed 3 is what the segment listener has to pick up; it appears again in the expected
    // write "4=3".
    float getCurrentSegmentValue() const override { return 3.0f; }
};

// Shared set-up: a listener built with recorder() writes into the log instead of into a parameter,
// so a test compares strings of index and value. The index shows which parameter the widget was
// bound to: 0 for prog_cutoff, 3 for prog_pan and 4 for prog_osc_mode.
class Listeners : public UiTest
{
protected:
    /** The writes a listener makes, as "index=value". */
    JSListenerBase::SetParameter recorder()
    {
        // The callback holds a pointer to the fixture, so a listener that uses it must not fire
        // after the test body has ended. Whole floats print without decimals, hence "0=1" and not
        // "0=1.0".
        return [this](int index, float value) { writes.push_back(juce::String(index) + "=" + juce::String(value)); };
    }
    // Hands over the log and leaves it empty, so each expectation sees just the writes since the
    // previous call.
    std::vector<juce::String> takeWrites() { return std::exchange(writes, {}); }

    // Declared before the editor, which is built on it; members are destroyed in reverse order, so
    // the processor outlives the editor.
    FixtureProcessor processor;
    TestEditor editor{processor};
    std::vector<juce::String> writes;
};

TEST_F(Listeners, TogglesSendTheirValueAndRadioTogglesNothingWhenTurnedOff)
{
    DSPParameter& cutoff = processor.parameter("prog_cutoff");
    juce::Component parent;
    Scripted<juce::ToggleButton> plain(&editor, &cutoff), radioA(&editor, &cutoff), radioB(&editor, &cutoff);
    // JUCE looks for the other buttons of a radio group among the siblings under one parent.
    // Without the shared parent, turning A on would leave B on.
    for (auto* b : {&plain, &radioA, &radioB}) parent.addAndMakeVisible(b);
    radioA.setRadioGroupId(3);
    radioB.setRadioGroupId(3);
    JSToggleListener plainListener(recorder()), radioListener(recorder());
    // Both radio buttons share this listener and its value 5, so the log can't tell which of them
    // wrote. The number of writes does: one for the button turned on, none for the one turned off.
    radioListener.setRadioValue(5.0f);
    plain.addListener(&plainListener);
    radioA.addListener(&radioListener);
    radioB.addListener(&radioListener);

    plain.setToggleState(true, juce::sendNotificationSync);
    plain.setToggleState(false, juce::sendNotificationSync);
    EXPECT_EQ(takeWrites(), (std::vector<juce::String>{"0=1", "0=0"}));
    EXPECT_EQ(plain.userChanges, 2);

    // B has to be on first, or A would have nothing to turn off. The write from B is then thrown
    // away, so the next check sees what A's change causes and nothing else.
    radioB.setToggleState(true, juce::sendNotificationSync);
    takeWrites();
    radioA.setToggleState(true, juce::sendNotificationSync); // the framework turns B off
    EXPECT_FALSE(radioB.getToggleState());
    EXPECT_EQ(takeWrites(), std::vector<juce::String>{"0=5"});
    // The listeners were declared after the buttons and are destroyed first, so they must be taken
    // off while both sides still exist.
    for (auto* b : {&plain, &radioA, &radioB}) b->removeListener(b == &plain ? &plainListener : &radioListener);
}

TEST_F(Listeners, ComboBoxesSendTheItemIndexPlusTheirOffset)
{
    Scripted<juce::ComboBox> box(&editor, &processor.parameter("prog_osc_mode"));
    // Ids start at 1 because JUCE keeps id 0 for "nothing selected". Ids 1 to 3 therefore stand
    // for the indices 0 to 2.
    box.addItemList({"A", "B", "C"}, 1);
    for (const float offset : {0.0f, 2.0f})
    {
        JSComboBoxListener listener(recorder(), offset);
        box.addListener(&listener);
        box.setSelectedId(1, juce::sendNotificationSync);
        box.setSelectedId(3, juce::sendNotificationSync);
        // Deselecting gives index -1, and the offset is added to that as well: -1 + 0 = -1 and -1
        // + 2 = 1. It also leaves the box empty, so choosing id 1 counts as a change again in the
        // second round.
        box.setSelectedId(0, juce::sendNotificationSync);
        box.removeListener(&listener);
        const std::vector<juce::String> expected =
            offset == 0.0f ? std::vector<juce::String>{"4=0", "4=2", "4=-1"} : std::vector<juce::String>{"4=2", "4=4", "4=1"};
        EXPECT_EQ(takeWrites(), expected) << offset;
    }
}

TEST_F(Listeners, SlidersAndSegmentedButtonsSendTheirValue)
{
    Scripted<juce::Slider> slider(&editor, &processor.parameter("prog_pan"));
    // A slider clamps to its range, and -12 lies outside JUCE's default of 0 to 10, so the range
    // has to be set before the value.
    slider.setRange(-64.0, 63.0);
    JSSliderListener sliderListener(recorder());
    slider.addListener(&sliderListener);
    slider.setValue(-12.0, juce::sendNotificationSync);
    slider.removeListener(&sliderListener);

    SegmentButton segments(&editor, &processor.parameter("prog_osc_mode"));
    JSSegmentedButtonListener segmentListener(recorder());
    // Called directly, without a click or a registration; the value comes from
    // getCurrentSegmentValue().
    segmentListener.buttonClicked(&segments);
    EXPECT_EQ(takeWrites(), (std::vector<juce::String>{"3=-12", "4=3"}));
}

TEST_F(Listeners, AWidgetWithoutASingleParameterWritesNothingButIsStillTold)
{
    // Without a bound parameter there is no index to write to, yet the control still has to hear
    // of the change, which its counter shows.
    Scripted<juce::Slider> slider(&editor, nullptr);
    JSSliderListener listener(recorder());
    listener.sliderValueChanged(&slider);
    EXPECT_TRUE(takeWrites().empty());
    EXPECT_EQ(slider.userChanges, 1);
    juce::Slider plainWidget; // not a scripted control at all
    // A plain slider has no JSControlBase side, so the listener has to cope with finding none:
    // nothing to write and nobody to tell.
    listener.sliderValueChanged(&plainWidget);
    EXPECT_TRUE(takeWrites().empty());
}

TEST_F(Listeners, NextAndPreviousButtonsStepAndWrap)
{
    struct Case
    {
        bool backwards;
        float from;
        const char* sent;
    };
    // Eleven steps over 0 to 10 are one apart. Forwards, 3 gives 4 and 10 wraps to 0; backwards, 3
    // gives 2 and 0 wraps to 10.
    const Case cases[] = {{false, 10, "0=0"}, {true, 0, "0=10"}, {false, 3, "0=4"}, {true, 3, "0=2"}};
    for (const Case& c : cases)
    {
        SteppingButton button(&editor, &processor.parameter("prog_cutoff"));
        button.value = c.from;
        JSNextPrevButtonListener listener(recorder(), 0.0f, 10.0f, 11, c.backwards);
        listener.buttonClicked(&button);
        EXPECT_EQ(takeWrites(), std::vector<juce::String>{c.sent}) << c.from;
        EXPECT_EQ(button.userChanges, 0) << "stepping is not a user change of the control";
    }
    SteppingButton unbound(&editor, nullptr);
    JSNextPrevButtonListener listener(recorder(), 0.0f, 10.0f, 11, false);
    listener.buttonClicked(&unbound);
    // With a single step there is no other value to move to, so even a bound button writes
    // nothing. The check below covers this listener and the unbound button together.
    JSNextPrevButtonListener oneStep(recorder(), 0.0f, 10.0f, 1, false);
    SteppingButton bound(&editor, &processor.parameter("prog_cutoff"));
    oneStep.buttonClicked(&bound);
    EXPECT_TRUE(takeWrites().empty());
}

TEST_F(Listeners, ValueInputsSendTheLeadingNumberClampedToTheRange)
{
    struct Case
    {
        const char* text;
        const char* sent; // "" for nothing
    };
    // The range of prog_cutoff turns 200 into 127 and -5 into 0. A leading space is skipped and
    // text after the number is ignored. Text without any digit, such as "-" or ".", must write
    // nothing at all rather than count as 0.
    const Case cases[] = {{"200", "0=127"}, {"-5", "0=0"}, {"64abc", "0=64"}, {" 12.5", "0=12.5"},
                          {"", ""},         {"-", ""},     {"abc", ""},      {".", ""}};
    for (const Case& c : cases)
    {
        Scripted<juce::TextEditor> input(&editor, &processor.parameter("prog_cutoff"));
        JSValueInputListener listener(recorder(), &processor.parameter("prog_cutoff"));
        // The false keeps the editor from announcing the change, so the return key is the one
        // event under test.
        input.setText(c.text, false);
        listener.textEditorReturnKeyPressed(input);
        const std::vector<juce::String> expected =
            juce::String(c.sent).isEmpty() ? std::vector<juce::String>{} : std::vector<juce::String>{c.sent};
        EXPECT_EQ(takeWrites(), expected) << c.text;
    }
}

TEST_F(Listeners, WheelsWriteThePerformanceState)
{
    struct Case
    {
        WheelKind kind;
        double value;
        float pitch, mod;
    };
    // The up and down kinds pass the slider value on with a plus or minus sign. The wheel maps 0
    // to 1 onto -1 to 1, so 0.75 becomes 2 * 0.75 - 1 = 0.5. The mod wheel writes its value
    // unchanged. Each kind leaves the other request at 0.
    const Case cases[] = {{WheelKind::PitchBendUp, 0.5, 0.5f, 0.0f},
                          {WheelKind::PitchBendDown, 0.5, -0.5f, 0.0f},
                          {WheelKind::PitchBendWheel, 0.75, 0.5f, 0.0f},
                          {WheelKind::ModWheel, 0.25, 0.0f, 0.25f}};
    for (const Case& c : cases)
    {
        // A new state for each case, so a request left by the previous wheel cannot hide a missing
        // or stray write.
        PerformanceState state;
        JSPitchAndModListener listener(c.kind, state);
        juce::Slider slider;
        slider.setRange(-2.0, 2.0);
        slider.setValue(c.value, juce::dontSendNotification);
        listener.sliderValueChanged(&slider);
        EXPECT_FLOAT_EQ(state.pitchRequest.load(), c.pitch);
        EXPECT_FLOAT_EQ(state.modRequest.load(), c.mod);
    }

    PerformanceState state;
    JSPitchAndModListener ribbon(WheelKind::Ribbon, state);
    juce::Slider slider;
    slider.setRange(0.0, 127.0);
    // 63.9 tells cutting off from rounding: the controller must get 63, where rounding would give
    // 64.
    slider.setValue(63.9, juce::dontSendNotification);
    ribbon.sliderValueChanged(&slider); // no controller yet
    EXPECT_TRUE(state.takeChangedControllers().none());
    ribbon.setTargetCc(1);
    ribbon.sliderValueChanged(&slider);
    EXPECT_EQ(state.getControllerValue(1), 63);
    EXPECT_TRUE(state.takeChangedControllers().test(1));
}

TEST_F(Listeners, AStateTriggerButtonSetsItsStatePersisted)
{
    std::vector<juce::String> calls;
    JSButtonStateTriggerListener listener("Mode", "COMBI", [&calls](const juce::String& g, const juce::String& s, bool p) {
        calls.push_back(g + " " + s + (p ? " persist" : ""));
    });
    // Group and state are fixed when the listener is built, so it does not need the button and
    // null will do.
    listener.buttonClicked(nullptr);
    EXPECT_EQ(calls, std::vector<juce::String>{"Mode COMBI persist"});
}

TEST_F(Listeners, TheEditorWritesPlainValuesNormalisedAndTellsTheHostOfAutomatableOnes)
{
    // Stands in for the host: a listener on the parameter hears the changes that are announced,
    // which separates a silent write from a notified one.
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged(int, float) override { ++changes; }
        void parameterGestureChanged(int, bool) override {}
        int changes = 0;
    };
    struct Case
    {
        const char* id;
        float plain;
        float normalised;
        bool hostTold;
    };
    // The callback takes plain values and the parameter holds normalised ones: pan runs from -64
    // to 63, so these ends become 0 and 1, and a level of 500 is clamped to 1. The parameter
    // "mode" must be written without any notification.
    const Case cases[] = {{"prog_cutoff", 127.0f, 1.0f, true},  {"prog_pan", -64.0f, 0.0f, true},
                          {"prog_pan", 63.0f, 1.0f, true},      {"mode", 0.0f, 0.0f, false},
                          {"prog_level", 500.0f, 1.0f, true},   {"global_tempo", 170.0f, 0.5f, true}};
    editor.initialise();
    auto write = editor.makeSetParameterCallback();
    for (const Case& c : cases)
    {
        DSPParameter& p = processor.parameter(c.id);
        Counter counter;
        p.addListener(&counter);
        write(processor.indexOf(c.id), c.plain);
        // The counter lives for one round of the loop, so it has to come off the parameter before
        // it goes out of scope.
        p.removeListener(&counter);
        EXPECT_FLOAT_EQ(p.getValue(), c.normalised) << c.id;
        EXPECT_EQ(counter.changes > 0, c.hostTold) << c.id;
    }
    DSPParameter& level = processor.parameter("prog_level");
    // Unlike the callback above, this call takes a value that is already normalised, so 0.25 is
    // stored as it is.
    editor.setParameterFromUI(&level, 0.25f, true);
    EXPECT_FLOAT_EQ(level.getValue(), 0.25f);
    // NaN fails every ordered comparison, so a clamp built on comparisons can let it through. The
    // old 0.25 must survive.
    editor.setParameterFromUI(&level, std::numeric_limits<float>::quiet_NaN(), true);
    EXPECT_FLOAT_EQ(level.getValue(), 0.25f) << "not a number: nothing written";
    write(9999, 1.0f); // no such parameter
    // The way back from normalised to plain: -64 + 0.5 * 127 = -0.5.
    EXPECT_FLOAT_EQ(editor.plainValueOf(processor.indexOf("prog_pan"), 0.5f), -0.5f);
}

TEST_F(Listeners, ActionsRunByNameOnPressesStrictlyInsideTheControl)
{
    TestEditor scripted(processor, testControlLine("a", "\"no_default_listener\": true, \"action\": \"open\"") +
                                       testControlLine("b", "\"no_default_listener\": true, \"action\": \"unknown\""));
    std::vector<juce::String> ran;
    // The last argument of registerAction picks the phase: 0 runs on mouse up and 1 on mouse down.
    // The two are kept apart under the same name.
    scripted.registerAction("open", [&ran](JSControlBase* c, juce::DynamicObject* a) {
        ran.push_back("up " + c->asComponent()->getComponentID() + " " + a->getProperty("name").toString());
    }, 0);
    scripted.registerAction("open", [&ran](JSControlBase*, juce::DynamicObject*) { ran.push_back("replaced"); }, 1);
    // Same name and same phase as the line before, so this one takes its place and "replaced" must
    // not turn up in the log.
    scripted.registerAction("open", [&ran](JSControlBase*, juce::DynamicObject*) { ran.push_back("down"); }, 1);
    scripted.initialise();
    auto* a = scripted.find<RecordingControl>("a");
    auto* b = scripted.find<RecordingControl>("b");
    ASSERT_TRUE(a != nullptr && b != nullptr);
    JSActionListener& actions = *scripted.getActionListener();
    // Builds a left-button event whose position is relative to the given component, so presses can
    // be placed exactly on or inside its edges.
    auto at = [&](juce::Component* c, float x, float y) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y},
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, c, c, juce::Time(),
                                {x, y}, juce::Time(), 1, false);
    };
    // x = 0 is the left edge and y = 10 the bottom one; a press on either counts as outside, so
    // neither phase runs.
    actions.mouseDown(at(a, 0.0f, 5.0f));
    actions.mouseUp(at(a, 5.0f, 10.0f));
    EXPECT_TRUE(ran.empty()) << "the edges are outside";
    actions.mouseDown(at(a, 5.0f, 5.0f));
    actions.mouseUp(at(a, 5.0f, 5.0f));
    // Control b names an action that nobody registered; the press is inside, but nothing runs.
    actions.mouseUp(at(b, 5.0f, 5.0f));
    EXPECT_EQ(ran, (std::vector<juce::String>{"down", "up a open"}));
}

TEST_F(Listeners, ChangedComboBoxesAndSlidersRunTheMouseDownActionThenTheMouseUpOne)
{
    std::vector<juce::String> ran;
    editor.registerAction("go", [&ran](JSControlBase*, juce::DynamicObject*) { ran.push_back("up"); }, 0);
    editor.registerAction("go", [&ran](JSControlBase*, juce::DynamicObject*) { ran.push_back("down"); }, 1);
    Scripted<juce::ComboBox> box(&editor, nullptr);
    // This reference keeps the action object alive while the box is used, as the box is handed a
    // raw pointer.
    juce::DynamicObject::Ptr action = new juce::DynamicObject();
    action->setProperty("name", "go");
    box.setActionObject(action.get());
    // A changed combo box has no separate press and release, so one call has to run both phases,
    // down before up. The box has no parameter, which must not stop the action.
    editor.getActionListener()->comboBoxChanged(&box);
    EXPECT_EQ(ran, (std::vector<juce::String>{"down", "up"}));
}

TEST_F(Listeners, AnAddressOpensInTheBrowser)
{
    OpenURLMouseListener listener;
    std::vector<juce::String> opened;
    // Replaces the real launch, so the test opens no browser and sees the address instead.
    // toString(true) includes the query, so a lost "?b=1" would show.
    listener.launch = [&opened](const juce::URL& url) {
        opened.push_back(url.toString(true));
        return true;
    };
    juce::Component c;
    const juce::MouseEvent up(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              &c, &c, juce::Time(), {}, juce::Time(), 1, false);
    // Without an address the launch must not be called at all; the single entry expected below
    // proves it.
    listener.mouseUp(up); // no address yet
    listener.setURL("https://example.org/a?b=1");
    listener.mouseUp(up);
    EXPECT_EQ(opened, std::vector<juce::String>{"https://example.org/a?b=1"});
}

} // namespace
} // namespace zorv::vortan::test
