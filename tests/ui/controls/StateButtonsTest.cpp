// The state button (validation, the group and state a click sets, what each state draws) and
// the animated switch (frames stepped by its timer with loops, reversal and stops, frames held
// inside the list, state triggers, clicks and the Alt-click reset).

#include "ControlTestSupport.h"

#include "ui/runtime/JSAnimatedButton.h"
#include "ui/runtime/JSButtonStateTrigger.h"

namespace zorv::vortan::test
{
namespace
{

/** An editor that keeps every UI state it is asked to set. */
class StateRecorder : public TestEditor
{
public:
    using TestEditor::TestEditor;
    // Overrides the base editor's setter without passing the call on, so a state change ends up in
    // the list instead of in a real group. A call with persist false gets the suffix " (not
    // kept)". The expected texts in these tests carry no suffix, so they also require the buttons
    // to ask for the state to be kept.
    void setUIStateGroupState(const juce::String& group, const juce::String& state, bool persist) override
    {
        set.add(group + "=" + state + (persist ? "" : " (not kept)"));
    }
    // One "group=STATE" entry per call, in call order. The editor is shared by the cases of a
    // test, so the loops clear the list before they look at it.
    juce::StringArray set;
};

class StateButtons : public UiTest
{
protected:
    StateButtons()
    {
        // Sources are registered under the file name with its dot turned into an underscore: a
        // descriptor naming "st_two.png" finds "st_two_png".
        editor.imageSource["st_two_png"] = makeSprite(20, 10, 2);
        // The three flat images take the colour numbers 50 to 52, apart from the sprite's frame
        // numbers 0 and 1, so frameAt tells which source was drawn.
        editor.imageSource["st_idle_png"] = flatImage(8, 6, 50);
        editor.imageSource["st_pressed_png"] = flatImage(8, 6, 51);
        editor.imageSource["st_hovered_png"] = flatImage(8, 6, 52);
        // One strip of 14 frames serves the animation cases. A descriptor with a smaller
        // "sprite_frames" reads frames from the start of the strip: 3 gives frames 0, 1 and 2.
        editor.imageSource["ab_strip_png"] = makeSprite(20, 10, 14);
        editor.imageSource["ab_strip@2x_png"] = makeSprite(40, 20, 14);
        for (int i = 0; i < 3; ++i) editor.imageSource["ab_seq_0" + juce::String(i) + "_png"] = flatImage(20, 10, 60 + i);
        // Takes the place of opening a real popup menu and counts the requests. The callback is
        // never called, so no menu item is ever chosen.
        editor.contextMenuOpener = [this](juce::PopupMenu&, std::function<void(int)>) { ++menus; };
    }

    // Members are appended after the position and a comma, so they must hold at least one entry.
    // Without a parameter the control is made unbound.
    template <typename T>
    std::unique_ptr<T> make(const char* type, const juce::String& members, DSPParameter* parameter = nullptr)
    {
        return makeShownControl<T>(type, editor, "\"x\": 0, \"y\": 0, " + members, parameter);
    }

    FixtureProcessor processor;
    // Built on the processor, so it has to be declared after it; members are destroyed in reverse
    // order and the editor goes first.
    StateRecorder editor{processor};
    int menus = 0;
};

// Validation and clicking are checked apart, since a click can still act on a button that failed
// validation.
TEST_F(StateButtons, AStateButtonSetsItsOneState)
{
    struct Case
    {
        const char* trigger;
        bool valid;
        const char* set; // after a click; "" nothing
    };
    // State names are upper-cased and their spaces become underscores ("browser prog" gives
    // BROWSER_PROG), while the group name is passed on untouched, outer spaces included. Two
    // states fail validation, yet a click still sets the first of them.
    const Case cases[] = {
        {"{\"group_name\": \"Page\", \"states\": [\"browser prog\"]}", true, "Page=BROWSER_PROG"},
        {"{\"group_name\": \" Page \", \"states\": [\"osc\"]}", true, " Page =OSC"},
        {"{\"group_name\": \"Page\", \"states\": [\"a\", \"b\"]}", false, "Page=A"},
        {"{\"group_name\": \"Page\", \"states\": []}", false, ""},
        {"{\"states\": [\"a\"]}", false, ""},
        {"{\"group_name\": \"Page\"}", false, ""},
    };
    for (const Case& c : cases)
    {
        // Cleared before the button is made, so a state set during construction would show up in
        // the comparison too.
        editor.set.clear();
        auto b = make<JSButtonStateTrigger>("state_trigger_button", "\"width\": 20, \"height\": 10, \"text\": \"Go\", "
                                                                    "\"ui_state_trigger\": " +
                                                                        juce::String(c.trigger));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->validateProperties(), c.valid) << c.trigger;
        EXPECT_EQ(b->getButtonText(), c.valid ? "Go" : "") << "no properties applied when it fails: " << c.trigger;
        click(*b, {5, 5});
        EXPECT_EQ(editor.set.joinIntoString(";"), juce::String(c.set)) << c.trigger;
    }
    // Without any trigger the result is the same as with an incomplete one. The list needs no
    // clearing here because the last case of the table leaves it empty.
    auto untriggered = make<JSButtonStateTrigger>("state_trigger_button", "\"width\": 20, \"height\": 10");
    EXPECT_FALSE(untriggered->validateProperties());
    click(*untriggered, {5, 5});
    EXPECT_TRUE(editor.set.isEmpty());
}

TEST_F(StateButtons, AStateButtonDrawsItsStates)
{
    struct Case
    {
        const char* members;
        bool over, down;
        int frame; // at the centre; -1 none of the test colours
    };
    // Frame 0 is the idle look; frame 1 serves both the hovered and the pressed state.
    const char* two = "\"images\": {\"file_name_sprite\": \"st_two.png\", \"sprite_frames\": 2}";
    const char* pressedOnly = "\"file_name_image\": \"st_idle.png\", \"file_name_image_pressed\": \"st_pressed.png\"";
    const char* all = "\"file_name_image\": \"st_idle.png\", \"file_name_image_pressed\": \"st_pressed.png\", "
                      "\"file_name_image_hovered\": \"st_hovered.png\"";
    // Pressed wins over hovered when both hold (51, not 52), and a missing hover image falls back
    // to the idle one (50). A sprite declared with 0 frames draws none of the test colours.
    const Case cases[] = {
        {two, false, false, 0},       {two, true, false, 1},        {two, false, true, 1},
        {"\"images\": {\"file_name_sprite\": \"st_two.png\", \"sprite_frames\": 0}", true, false, -1},
        {pressedOnly, true, false, 50}, {pressedOnly, false, true, 51}, {all, true, false, 52},
        {all, true, true, 51},        {all, false, false, 50},
    };
    for (float scale : {1.0f, 2.0f})
        for (const Case& c : cases)
        {
            // Each case carries a trigger with one group and one state, because a button that
            // fails validation does not take its properties.
            auto b = make<JSButtonStateTrigger>(
                "state_trigger_button", "\"width\": 20, \"height\": 10, \"ui_state_trigger\": {\"group_name\": \"P\", "
                                        "\"states\": [\"a\"]}, " +
                                            juce::String(c.members));
            ASSERT_NE(b, nullptr);
            const juce::Image image = paintState(*b, c.over, c.down, scale);
            // The flat images are 8 by 6 in a 20 by 10 control, so the probe sits at the centre,
            // which a centred image covers as well as a stretched one.
            EXPECT_EQ(frameAt(image, 10, 5, scale), c.frame)
                << c.members << (c.over ? " over" : "") << (c.down ? " down" : "") << " x" << scale;
        }

    struct Justify
    {
        const char* text;
        int flags;
    };
    // The names are matched with their case: "left" is taken, "Left" ends up centred.
    for (const Justify& j : {Justify{"left", juce::Justification::left}, Justify{"Left", juce::Justification::centred},
                             Justify{"centered", juce::Justification::centred}})
    {
        auto b = make<JSButtonStateTrigger>("state_trigger_button",
                                            "\"width\": 20, \"height\": 10, \"ui_state_trigger\": {\"group_name\": "
                                            "\"P\", \"states\": [\"a\"]}, \"text_justification\": \"" +
                                                juce::String(j.text) + "\"");
        EXPECT_EQ(b->getTextJustification().getFlags(), j.flags) << j.text;
    }
}

/** Runs a script of steps on an animated switch and gives the frame drawn after each:
    't' a timer step a delay later, '=' a timer call at the same time, '1' / '0' the parameter
    switching it on or off. */
juce::String runSteps(JSAnimatedButton& button, const juce::String& steps, int delayMs)
{
    // Time comes from this variable alone, which makes the frames independent of how fast the test
    // runs. It moves only on 't'; a parameter step leaves it where it is.
    juce::int64 now = 1000000;
    button.clock = [&now] { return now; };
    juce::StringArray drawn;
    // Each step adds one number to the result, so the expected text holds as many numbers as the
    // script has characters.
    for (juce::juce_wchar step : steps)
    {
        if (step == 't') now += delayMs;
        if (step == 't' || step == '=') button.timerCallback();
        if (step == '1' || step == '0') button.setValueFromParameter(step == '1' ? 1.0f : 0.0f);
        const juce::Image image = paintState(button, false, false);
        drawn.add(juce::String(frameAt(image, 10, 5)));
    }
    // The clock lambda refers to the local variable above, and the button outlives this function;
    // leaving it set would let a later call read a dead variable.
    button.clock = {};
    return drawn.joinIntoString(" ");
}

TEST_F(StateButtons, AnAnimatedSwitchStepsThroughItsFrames)
{
    struct Case
    {
        const char* members;
        const char* steps;
        const char* drawn;
    };
    // Ten frames that loop back to frame 4 instead of 0, and jump to frame 0 when switched off.
    const char* sprite = "\"images\": {\"file_name_sprite\": \"ab_strip.png\", \"sprite_frames\": 10, "
                         "\"repeat_from_index\": 4, \"stop_animation_behaviour\": \"index\", "
                         "\"stop_animation_image_index\": 0}, \"num_animation_steps\": 10";
    // In the first case switching on shows frame 0, nine timer steps reach 9, the next goes to 4,
    // three more reach 7, and switching off shows 0. In the bi-directional case switching off at
    // frame 3 keeps 3 for that step, then the timer walks back 2, 1, 0 and stays there until it is
    // switched on again. The slow stop starts at 12, counts down to 8 and holds.
    const Case cases[] = {
        {sprite, "1ttttttttttttt0", "0 1 2 3 4 5 6 7 8 9 4 5 6 7 0"},
        // A timer call before the delay has passed takes no step.
        {sprite, "1t==t", "0 1 1 1 2"},
        {"\"images\": {\"file_name_sprite\": \"ab_strip@2x.png\", \"sprite_frames\": 10}, \"num_animation_steps\": 10, "
         "\"animate_type\": \"bi_directional\", \"loop\": false",
         "1ttt0tttt1t", "0 1 2 3 3 2 1 0 0 0 1"},
        {"\"images\": {\"file_name_sprite\": \"ab_strip.png\", \"sprite_frames\": 14, \"stop_animation_behaviour\": "
         "\"slowstop\", \"slowstop_animation_image_beginning\": 12, \"slowstop_animation_image_end\": 8}, "
         "\"num_animation_steps\": 14",
         "0ttttt", "12 11 10 9 8 8"},
        {"\"images\": {\"file_name_sprite\": \"ab_strip.png\", \"sprite_frames\": 3}, \"loop\": false", "1tttt",
         "0 1 2 2 2"},
        // Without a usable step count the animation runs through the frames there are.
        {"\"images\": {\"file_name_sprite\": \"ab_strip.png\", \"sprite_frames\": 3}", "1tttt", "0 1 2 0 1"},
        {"\"images\": {\"file_name_sprite\": \"ab_strip.png\", \"sprite_frames\": 3}, \"num_animation_steps\": 25",
         "1tttt", "0 1 2 0 1"},
        {"\"images\": {\"file_name_initial\": \"ab_seq_\", \"file_extension\": \"png\", \"number_of_index_digits\": 2, "
         "\"sprite_frames\": 3}, \"num_animation_steps\": 3",
         "1tt", "60 61 62"},
        // Stop frames beyond the list are drawn as its last frame.
        {"\"images\": {\"file_name_sprite\": \"ab_strip.png\", \"sprite_frames\": 3, \"stop_animation_behaviour\": "
         "\"index\", \"stop_animation_image_index\": 9}",
         "0", "2"},
        // No frames: nothing is drawn, whatever the count says.
        {"\"num_animation_steps\": 5", "1tt", "-1 -1 -1"},
        {"\"images\": {\"file_name_sprite\": \"ab_strip.png\"}, \"num_animation_steps\": 5", "1t", "-1 -1"},
        {"\"images\": {\"file_name_sprite\": \"ab_missing.png\", \"sprite_frames\": 4}", "1t", "-1 -1"},
    };
    for (const Case& c : cases)
    {
        // The delay must equal the one handed to runSteps below. A 't' moves the clock by exactly
        // that much, so a step has to be due as soon as the full delay has passed.
        auto b = make<JSAnimatedButton>("animated_button", "\"width\": 20, \"height\": 10, \"animation_delay_ms\": 30, " +
                                                               juce::String(c.members));
        ASSERT_NE(b, nullptr);
        // Validation passes even for the cases that have no frames or a missing image; those show
        // up only as nothing drawn.
        EXPECT_TRUE(b->validateProperties()) << c.members;
        EXPECT_EQ(runSteps(*b, c.steps, 30), juce::String(c.drawn)) << c.members << " / " << c.steps;
    }
}

TEST_F(StateButtons, AnAnimatedSwitchWritesSetsStatesAndResets)
{
    struct Case
    {
        const char* trigger;
        const char* set; // after the parameter switching it on, then off
    };
    // With two states, on picks the second and off the first. A single state is set both times,
    // and an empty list sets nothing.
    const Case cases[] = {
        {"{\"group_name\": \"Page\", \"states\": [\"a\", \"b\"]}", "Page=B;Page=A"},
        {"{\"group_name\": \"Page\", \"states\": [\"a\"]}", "Page=A;Page=A"},
        {"{\"group_name\": \"Page\", \"states\": []}", ""},
    };
    const char* frames = "\"width\": 20, \"height\": 10, \"images\": {\"file_name_sprite\": \"ab_strip.png\", "
                         "\"sprite_frames\": 3}";
    for (const Case& c : cases)
    {
        auto b = make<JSAnimatedButton>("animated_button", juce::String(frames) + ", \"ui_state_trigger\": " + c.trigger);
        ASSERT_NE(b, nullptr);
        // Cleared after the button is made, so only the two parameter updates below are compared.
        editor.set.clear();
        b->setValueFromParameter(1.0f);
        b->setValueFromParameter(0.0f);
        EXPECT_EQ(editor.set.joinIntoString(";"), juce::String(c.set)) << c.trigger;
    }

    DSPParameter& p = processor.parameter("mode"); // 0..1, default 1
    // Moves the parameter off its default before the button is made: the button then starts off,
    // and the Alt-click further down has a default to return to.
    p.setValueNotifyingHost(0.0f);
    auto b = make<JSAnimatedButton>("animated_button", juce::String(frames) + ", \"param_identifier\": \"mode\"", &p);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->getToggleState());
    // Created after the set-up, so it counts what the clicks cause and not the change above.
    GestureCounter host(p);
    click(*b, {5, 5});
    EXPECT_TRUE(b->getToggleState());
    EXPECT_FLOAT_EQ(p.getPlainValue(), 1.0f);
    click(*b, {5, 5});
    EXPECT_FLOAT_EQ(p.getPlainValue(), 0.0f);
    EXPECT_EQ(host.begins + host.ends, 0) << "clicks open no gesture";

    // The second click left the parameter at 0, so the reset to 1 can be seen. No parameter update
    // is delivered to the button here, which is why it stays off while the parameter is already 1.
    click(*b, {5, 5}, Press::AltLeft);
    EXPECT_FLOAT_EQ(p.getPlainValue(), 1.0f) << "Alt-click sets the default";
    EXPECT_FALSE(b->getToggleState()) << "and does not reach the button";
    // The right button opens the MIDI-learn menu of an automatable parameter and switches nothing.
    auto learnable = make<JSAnimatedButton>("animated_button", juce::String(frames) + ", \"param_identifier\": "
                                                                                     "\"prog_cutoff\"",
                                            &processor.parameter("prog_cutoff"));
    // Remembered instead of assumed, as the starting state depends on the value of the bound
    // parameter.
    const bool before = learnable->getToggleState();
    click(*learnable, {5, 5}, Press::Right);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(learnable->getToggleState(), before);

    struct Size
    {
        const char* members;
        int width, height;
    };
    // The 20 by 10 image replaces the given 7 by 9, and a missing image leaves 7 by 9 in place. A
    // frame of 40 by 20 pixels from an "@2x" file counts as 20 by 10, so the control must not
    // double in size.
    for (const Size& s :
         {Size{"\"image_defines_control_size\": true, \"width\": 7, \"height\": 9, \"file_names\": [\"ab_seq_01.png\"]", 20,
               10},
          Size{"\"image_defines_control_size\": true, \"width\": 7, \"height\": 9, \"file_names\": [\"ab_missing.png\"]", 7,
               9},
          Size{"\"image_defines_control_size\": true, \"width\": 20, \"height\": 10, \"images\": {\"file_name_sprite\": "
               "\"ab_strip@2x.png\", \"sprite_frames\": 4}",
               20, 10}})
    {
        auto sized = make<JSAnimatedButton>("animated_button", s.members);
        EXPECT_EQ(sized->getWidth(), s.width) << s.members;
        EXPECT_EQ(sized->getHeight(), s.height) << s.members;
    }
}

} // namespace
} // namespace zorv::vortan::test
