// The scripted toggle: the sprite frame of each state at 1x and 2x, images and text with an
// inverted value, radio groups, state triggers, sizes from images and the Alt-click reset.

#include "ControlTestSupport.h"

#include "ui/runtime/JSToggle.h"

namespace zorv::vortan::test
{
namespace
{

// Toggles are made here without being shown; tests that send mouse events make them visible
// themselves.
class Toggle : public UiTest
{
protected:
    Toggle()
    {
        editor.imageSource["gc_toggle_strip_png"] = makeSprite(20, 10, 3);
        // Same frames at twice the pixel size. A 20 by 10 control has to look the same with either
        // strip.
        editor.imageSource["gc_toggle_strip@2x_png"] = makeSprite(40, 20, 3);
        editor.imageSource["gc_toggle_big@2x_png"] = makeSprite(200, 100, 3);
        // Smaller than the 20 by 10 control it is drawn in, so the area around it can be probed.
        // The numbers 5 and 6 lie outside the strip's 0 to 2.
        editor.imageSource["gc_toggle_on_png"] = flatImage(12, 8, 5);
        editor.imageSource["gc_toggle_off_png"] = flatImage(12, 8, 6);
    }

    std::unique_ptr<JSToggle> toggle(const juce::String& members, DSPParameter* parameter = nullptr)
    {
        return makeControl<JSToggle>("toggle", editor, "\"x\": 0, \"y\": 0, " + members, parameter);
    }

    FixtureProcessor processor;
    TestEditor editor{processor};
};

TEST_F(Toggle, DrawsTheSpriteFrameOfEachState)
{
    struct Case
    {
        const char* images;
        bool on, highlighted, down;
        int frame; // -1: nothing drawn
    };
    // Names no pressed frame, so a press while off has to keep showing frame 0.
    const char* hover = "\"sprite_frames\": 3, \"frame_index_off\": 0, \"frame_index_on\": 2, "
                        "\"frame_index_over_on\": 2, \"frame_index_over_off\": 1";
    const char* overOnOnly = "\"sprite_frames\": 3, \"frame_index_on\": 2, \"frame_index_over_on\": 2";
    // Leaves the on and off indexes out: the on state then uses frame 1.
    const char* pressed = "\"sprite_frames\": 3, \"frame_index_pressed\": 2";
    const Case cases[] = {
        {hover, false, false, false, 0}, {hover, false, true, false, 1}, {hover, true, false, false, 2},
        {hover, true, true, false, 2},   {hover, false, false, true, 0}, // no pressed frame
        {pressed, false, false, true, 2}, {pressed, true, false, false, 1},
        // A hover frame left out falls back to the off frame rather than leaving the strip.
        {overOnOnly, false, true, false, 0},
        // Indexes beyond the strip are held to its last frame.
        {"\"sprite_frames\": 3, \"frame_index_on\": 7", true, false, false, 2},
        {"\"sprite_frames\": 3, \"frame_index_off\": -5", false, false, false, 0},
        // A strip without frames is not drawn.
        {"\"sprite_frames\": 0", true, false, false, -1},
    };
    // Two strips at two scales, with 11 cases each, make 44 drawings that must agree between the
    // strips.
    for (const char* file : {"gc_toggle_strip.png", "gc_toggle_strip@2x.png"})
        for (float scale : {1.0f, 2.0f})
            for (const Case& c : cases)
            {
                auto t = toggle("\"width\": 20, \"height\": 10, \"images\": {\"file_name_sprite\": \"" +
                                juce::String(file) + "\", " + c.images + "}");
                ASSERT_NE(t, nullptr);
                // Set without notification, so the drawing is checked on its own and no listener
                // takes part.
                t->setToggleState(c.on, juce::dontSendNotification);
                const juce::Image image = paintState(*t, c.highlighted, c.down, scale);
                const juce::String what = juce::String(file) + " x" + juce::String(scale) + " " + c.images +
                                          (c.on ? " on" : " off") + (c.highlighted ? " hovered" : "") +
                                          (c.down ? " down" : "");
                // The centre and two points near opposite corners must show the same frame; a
                // frame cut at the wrong place or drawn too small would differ at one of them.
                EXPECT_EQ(frameAt(image, 10, 5, scale), c.frame) << what;
                EXPECT_EQ(frameAt(image, 1, 1, scale), c.frame) << what;
                EXPECT_EQ(frameAt(image, 18, 8, scale), c.frame) << what;
            }
}

TEST_F(Toggle, AnInvertedValueSwapsTheImageButNotTheTextColour)
{
    DSPParameter& p = processor.parameter("mode");
    // Set before the toggles are made, because they take their starting state from the parameter.
    p.setValue(1.0f);
    auto images = toggle("\"width\": 20, \"height\": 10, \"value_inverted\": true, \"images\": {\"file_name_on\": "
                         "\"gc_toggle_on.png\", \"file_name_off\": \"gc_toggle_off.png\"}",
                         &p);
    ASSERT_NE(images, nullptr);
    // Inversion leaves the toggle state alone: it is on for the value 1, and only the choice of
    // image is turned round.
    EXPECT_TRUE(images->getToggleState());
    const juce::Image drawn = paintState(*images, false, false);
    EXPECT_EQ(frameAt(drawn, 10, 5), 6) << "the off image, centred";
    // Centred in 20 by 10, the 12 by 8 image covers x 4 to 15 and y 1 to 8, so x 3 is the first
    // column to its left.
    EXPECT_EQ(frameAt(drawn, 3, 1), -1) << "outside the centred 12 x 8 image";

    auto text = toggle("\"width\": 40, \"height\": 20, \"value_inverted\": true, \"text\": \"ON\", "
                       "\"text_color_on\": \"FF0000\", \"text_color_off\": \"0000FF\", \"font_size\": 18",
                       &p);
    ASSERT_NE(text, nullptr);
    const juce::Image written = paintState(*text, false, false);
    // Counts pixels by colour instead of probing a point, since glyph shapes depend on the font.
    // The alpha limit drops faint edge pixels. No blue at all means the off colour was not used,
    // despite the inversion.
    int red = 0, blue = 0;
    for (int y = 0; y < written.getHeight(); ++y)
        for (int x = 0; x < written.getWidth(); ++x)
        {
            const juce::Colour c = written.getPixelAt(x, y);
            if (c.getAlpha() > 0x80 && c.getRed() > 0x80) ++red;
            if (c.getAlpha() > 0x80 && c.getBlue() > 0x80) ++blue;
        }
    EXPECT_GT(red, 10);
    EXPECT_EQ(blue, 0);
}

TEST_F(Toggle, ARadioGroupWritesOnlyTheToggleSwitchedOn)
{
    DSPParameter& p = processor.parameter("prog_osc_mode");
    // The value 2 matches the first toggle's radio value, so that one starts on and the other off.
    p.setValue(p.convertTo0to1(2.0f));
    // JUCE switches off the other buttons of a radio group only among children of the same parent.
    // Declared before the toggles, it is destroyed after them, and they detach themselves first.
    juce::Component parent;
    auto two = toggle("\"width\": 10, \"height\": 10, \"radio_group\": 7, \"radio_value\": 2", &p);
    auto three = toggle("\"width\": 10, \"height\": 10, \"radio_group\": 7, \"radio_value\": 3", &p);
    ASSERT_NE(two, nullptr);
    ASSERT_NE(three, nullptr);
    parent.addAndMakeVisible(*two);
    parent.addAndMakeVisible(*three);
    EXPECT_TRUE(two->getToggleState());
    EXPECT_FALSE(three->getToggleState());

    // The click changes two toggles but may write the parameter once. A second write from the one
    // switched off could overwrite the 3.
    GestureCounter writes(p);
    click(*three, {5, 5});
    EXPECT_TRUE(three->getToggleState());
    EXPECT_FALSE(two->getToggleState());
    EXPECT_FLOAT_EQ(p.getPlainValue(), 3.0f);
    EXPECT_EQ(writes.values, 1) << "the toggle switched off writes nothing";

    // For a radio toggle an update means a comparison with its own radio value: 2 matches and
    // switches it on, 3 switches it off.
    two->setValueFromParameter(2.0f);
    EXPECT_TRUE(two->getToggleState());
    two->setValueFromParameter(3.0f);
    EXPECT_FALSE(two->getToggleState());
}

TEST_F(Toggle, StateTriggersSetTheirGroup)
{
    struct Case
    {
        const char* members;
        float value;
        const char* state; // "" : the group keeps "START"
    };
    // A single state is set for either value, unless a radio value is given; then only the
    // matching value sets it. With two states the value picks: 0 the first, 1 the second. A blank
    // state name sets nothing.
    const Case cases[] = {
        {"\"ui_state_trigger\": {\"group_name\": \"Page\", \"states\": [\"b\"]}", 0.0f, "B"},
        {"\"ui_state_trigger\": {\"group_name\": \"Page\", \"states\": [\"b\"]}", 1.0f, "B"},
        {"\"ui_state_trigger\": {\"group_name\": \"Page\", \"states\": [\"b\"]}, \"radio_value\": 1", 0.0f, ""},
        {"\"ui_state_trigger\": {\"group_name\": \"Page\", \"states\": [\"b\"]}, \"radio_value\": 1", 1.0f, "B"},
        {"\"ui_state_trigger\": {\"group_name\": \"Page\", \"states\": [\"a\", \"b\"]}", 0.0f, "A"},
        {"\"ui_state_trigger\": {\"group_name\": \"Page\", \"states\": [\"a\", \"b\"]}", 1.0f, "B"},
        {"\"ui_state_trigger\": {\"group_name\": \"Page\", \"states\": [\" \"]}", 1.0f, ""},
    };
    for (const Case& c : cases)
    {
        // Declares the group with the states the triggers name, plus START, which no trigger uses
        // and which therefore marks an untouched group.
        const juce::String script = "JSObject.addUIStateGroup({\"name\": \"Page\", \"states\": [\"START\", \"A\", "
                                    "\"B\"]});\n" +
                                    testControlLine("t", juce::String("\"param_identifier\": \"mode\", ") + c.members,
                                                    "toggle");
        TestEditor scripted(processor, script);
        scripted.initialise();
        auto* t = scripted.find<JSToggle>("t");
        ASSERT_NE(t, nullptr);
        // Written after initialise, so a state set while the editor was starting up cannot pass
        // for the result of the update below.
        processor.uiStateMemory["Page"] = "START";
        t->setValueFromParameter(c.value);
        EXPECT_EQ(processor.uiStateMemory["Page"], juce::String(*c.state != 0 ? c.state : "START")) << c.members;
    }
}

TEST_F(Toggle, TakesItsSizeFromItsImages)
{
    struct Case
    {
        const char* members;
        int width, height;
    };
    // A 200 by 100 frame from an "@2x" file gives 100 by 50, while a plain 12 by 8 image gives its
    // own size. Without the flag the image has no say, and a strip with 0 frames counts like a
    // missing image.
    const Case cases[] = {
        {"\"image_defines_control_size\": true, \"images\": {\"file_name_sprite\": \"gc_toggle_big@2x.png\", "
         "\"sprite_frames\": 3}",
         100, 50},
        {"\"image_defines_control_size\": true, \"images\": {\"file_name_off\": \"gc_toggle_off.png\"}", 12, 8},
        {"\"width\": 30, \"height\": 20, \"images\": {\"file_name_off\": \"gc_toggle_off.png\"}", 30, 20},
        // Without its image the control keeps the size the descriptor gives.
        {"\"width\": 30, \"height\": 20, \"image_defines_control_size\": true, \"images\": {\"file_name_sprite\": "
         "\"gc_no_such_image.png\"}",
         30, 20},
        {"\"width\": 30, \"height\": 20, \"image_defines_control_size\": true, \"images\": {\"file_name_sprite\": "
         "\"gc_toggle_big@2x.png\", \"sprite_frames\": 0}",
         30, 20},
    };
    for (const Case& c : cases)
    {
        auto t = toggle(c.members);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getWidth(), c.width) << c.members;
        EXPECT_EQ(t->getHeight(), c.height) << c.members;
    }
}

TEST_F(Toggle, AltClickResetsABoundToggleAndNothingElse)
{
    DSPParameter& p = processor.parameter("mode"); // default 1
    // Away from the default of 1, so that a reset changes the value.
    p.setValue(0.0f);
    auto bound = toggle("\"width\": 10, \"height\": 10", &p);
    auto unbound = toggle("\"width\": 10, \"height\": 10, \"no_default_listener\": true");
    ASSERT_NE(bound, nullptr);
    ASSERT_NE(unbound, nullptr);
    bound->setVisible(true);
    unbound->setVisible(true);
    GestureCounter gestures(p);

    // Sends the press alone, without a release: the reset has to happen on mouse down.
    bound->mouseDown(mouseEvent(*bound, {5, 5}, Press::AltLeft));
    EXPECT_FALSE(bound->getToggleState()) << "the press does not reach the button";
    EXPECT_FLOAT_EQ(p.getPlainValue(), 1.0f);
    unbound->mouseDown(mouseEvent(*unbound, {5, 5}, Press::AltLeft));
    EXPECT_FALSE(unbound->getToggleState());

    // Back to 0, so that the plain click has a change to write. The toggle itself is still off,
    // since no update has reached it, and the click takes it to on and the parameter to 1.
    p.setValue(0.0f);
    click(*bound, {5, 5});
    EXPECT_TRUE(bound->getToggleState()) << "a plain click flips at once";
    EXPECT_FLOAT_EQ(p.getPlainValue(), 1.0f);
    EXPECT_EQ(gestures.begins + gestures.ends, 0) << "clicks open no gesture";
}

} // namespace
} // namespace zorv::vortan::test
