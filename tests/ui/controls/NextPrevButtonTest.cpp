// The next and previous buttons: one step per click with wrap-around, nothing on a parameter
// of fewer than two steps, the sprite frame of each state, pictures and sizes.

#include "ControlTestSupport.h"

#include "ui/runtime/JSNextPrevButton.h"

namespace zorv::vortan::test
{
namespace
{

// Builds next and previous buttons from descriptor text and checks what they write, draw and
// measure. The fixture first puts its pictures into the editor's image source, then button() makes
// a control against that editor, with a parameter only where a test needs one. A button steps from
// the value it holds itself, handed over by setValueFromParameter(), and not from the parameter's
// current value, so the click test sets both before it clicks. The drawing test recognises a frame
// or picture by its colour number, read at the centre of the painted image.
class NextPrevButton : public UiTest
{
protected:
    NextPrevButton()
    {
        editor.imageSource["np_strip_png"] = makeSprite(20, 10, 3);
        editor.imageSource["np_strip@2x_png"] = makeSprite(40, 20, 3);
        editor.imageSource["np_two_png"] = makeSprite(20, 10, 2);
        // The numbers from 40 up lie outside the strips' frame numbers 0 to 2, so a picture cannot
        // be mistaken for a sprite frame.
        editor.imageSource["np_arrow_png"] = flatImage(8, 6, 40);
        editor.imageSource["np_arrow_pressed_png"] = flatImage(8, 6, 41);
        editor.imageSource["np_big@2x_png"] = flatImage(30, 16, 42);
    }

    std::unique_ptr<JSNextPrevButton> button(const char* type, const juce::String& members,
                                             DSPParameter* parameter = nullptr)
    {
        return makeShownControl<JSNextPrevButton>(type, editor, "\"x\": 0, \"y\": 0, " + members, parameter);
    }

    FixtureProcessor processor;
    // Constructed from processor, so it has to stay declared after it: members are built in this
    // order and destroyed in reverse.
    TestEditor editor{processor};
};

TEST_F(NextPrevButton, AClickStepsOnceAndWrapsAtTheEnds)
{
    struct Case
    {
        const char* type;
        float minimum, maximum;
        int steps;
        float current;
        float written; // NAN: nothing written
    };
    // NaN compares unequal even to itself, so the loop has to recognise this mark with std::isnan
    // and not with ==.
    const float none = std::numeric_limits<float>::quiet_NaN();
    // One step is the range divided by steps - 1: 0..10 in 6 steps moves by 10 / 5 = 2, so 4
    // becomes 6. A step past one end lands on the opposite end, as 63 does on -64.
    const Case cases[] = {
        {"next_button", 0, 127, 128, 127, 0},   {"previous_button", 0, 127, 128, 0, 127},
        {"next_button", 0, 127, 128, 10, 11},   {"previous_button", 0, 127, 128, 10, 9},
        {"next_button", 0, 10, 6, 4, 6},        {"previous_button", 0, 10, 6, 0, 10},
        {"next_button", 0, 10, 6, 10, 0},       {"next_button", -64, 63, 128, 63, -64},
        // Fewer than two steps give no step to take.
        {"next_button", 0, 10, 1, 4, none},     {"previous_button", 0, 10, 0, 4, none},
    };
    DSPParameter& p = processor.parameter("prog_resonance");
    for (const Case& c : cases)
    {
        p.setRange(c.minimum, c.maximum, c.steps, c.minimum);
        auto b = button(c.type, "\"width\": 10, \"height\": 10, \"param_identifier\": \"prog_resonance\"", &p);
        ASSERT_NE(b, nullptr);
        b->setValueFromParameter(c.current);
        p.setValueNotifyingHost(p.convertTo0to1(c.current));
        // Attached after the start value is written, so that only the click's own writes are
        // counted.
        GestureCounter writes(p);
        click(*b, {5, 5});
        const juce::String what = juce::String(c.type) + " " + juce::String(c.minimum) + ".." + juce::String(c.maximum) +
                                  " steps " + juce::String(c.steps) + " at " + juce::String(c.current);
        if (std::isnan(c.written))
        {
            EXPECT_EQ(writes.values, 0) << what;
        }
        else
        {
            EXPECT_FLOAT_EQ(p.getPlainValue(), c.written) << what;
            // A wrap, such as 127 to 0, must also arrive as a single write.
            EXPECT_EQ(writes.values, 1) << what;
        }
        EXPECT_EQ(writes.begins + writes.ends, 0) << "clicks open no gesture: " << what;
    }
    // The last case left the range at 0..10 with 0 steps, where a click writes nothing; the checks
    // below count in steps of 1.
    p.setRange(0, 127, 128, 0);

    // Two clicks before the editor pushes the new value both start from the same value.
    auto next = button("next_button", "\"width\": 10, \"height\": 10", &p);
    // Nothing is pushed between the two clicks, so each computes 20 + 1 and the result is 21, not
    // 22.
    next->setValueFromParameter(20);
    click(*next, {5, 5});
    click(*next, {5, 5});
    EXPECT_FLOAT_EQ(p.getPlainValue(), 21.0f);
    // Before any push a click starts from the value the parameter had when the button was made.
    p.setValueNotifyingHost(p.convertTo0to1(50));
    auto fresh = button("previous_button", "\"width\": 10, \"height\": 10", &p);
    click(*fresh, {5, 5});
    EXPECT_FLOAT_EQ(p.getPlainValue(), 49.0f);
    // Alt is no reset on these buttons: the click steps.
    click(*fresh, {5, 5}, Press::AltLeft);
    EXPECT_FLOAT_EQ(p.getPlainValue(), 49.0f) << "still stepping from the value it was made with";
    // The parameter already stood at 49, so the check above cannot tell a repeated step from no
    // write at all. With 49 handed to the button, the Alt-click has to produce a new value, 48.
    fresh->setValueFromParameter(49);
    click(*fresh, {5, 5}, Press::AltLeft);
    EXPECT_FLOAT_EQ(p.getPlainValue(), 48.0f);
}

TEST_F(NextPrevButton, DrawsTheFrameOrPictureOfEachState)
{
    struct Case
    {
        const char* members;
        bool highlighted, down;
        int frame; // at the centre; -1 nothing of the test colours
    };
    const char* strip = "\"images\": {\"file_name_sprite\": \"np_strip.png\", \"sprite_frames\": 3}";
    const char* strip2x = "\"images\": {\"file_name_sprite\": \"np_strip@2x.png\", \"sprite_frames\": 3}";
    const char* two = "\"images\": {\"file_name_sprite\": \"np_two.png\", \"sprite_frames\": 2}";
    // The three-frame strip declared as one frame is squeezed whole into the button, so the centre
    // falls in its middle third, which has the colour of frame 1.
    const char* one = "\"images\": {\"file_name_sprite\": \"np_strip.png\", \"sprite_frames\": 1}";
    const char* pictures = "\"file_name_image\": \"np_arrow.png\", \"file_name_image_pressed\": \"np_arrow_pressed.png\"";
    // With three frames, 0 is normal, 1 hovered and 2 pressed, and pressed wins when both flags
    // are set. With two, hovered and pressed share frame 1. Separate pictures have none for
    // hovering, and a missing pressed picture falls back to the normal one.
    const Case cases[] = {
        {strip, false, false, 0}, {strip, true, false, 1}, {strip, true, true, 2},
        {strip2x, false, false, 0}, {strip2x, true, false, 1}, {strip2x, false, true, 2},
        {two, false, true, 1},    {two, true, false, 1},
        // A one-frame sprite shows its frame in every state: the whole strip.
        {one, true, true, 1},     {one, false, false, 1},
        {"\"images\": {\"file_name_sprite\": \"np_strip.png\", \"sprite_frames\": 0}", true, true, -1},
        {pictures, false, false, 40}, {pictures, true, false, 40}, {pictures, false, true, 41},
        {"\"file_name_image\": \"np_arrow.png\"", false, true, 40},
    };
    // Crosses both paint scales with plain and @2x strips: the frames must cover the same 20 x 10
    // points in each combination.
    for (float scale : {1.0f, 2.0f})
        for (const Case& c : cases)
        {
            auto b = button("next_button", "\"width\": 20, \"height\": 10, " + juce::String(c.members));
            ASSERT_NE(b, nullptr);
            const juce::Image image = paintState(*b, c.highlighted, c.down, scale);
            EXPECT_EQ(frameAt(image, 10, 5, scale), c.frame)
                << c.members << (c.highlighted ? " hovered" : "") << (c.down ? " down" : "") << " x" << scale;
        }
    // Without a text in the descriptor the type decides the caption; a given text replaces it.
    EXPECT_EQ(button("next_button", "\"width\": 4, \"height\": 4")->getButtonText(), ">");
    EXPECT_EQ(button("previous_button", "\"width\": 4, \"height\": 4")->getButtonText(), "<");
    EXPECT_EQ(button("previous_button", "\"width\": 4, \"height\": 4, \"text\": \"back\"")->getButtonText(), "back");
}

TEST_F(NextPrevButton, TakesItsSizeFromItsPicture)
{
    struct Case
    {
        const char* members;
        bool valid;
        int width, height;
    };
    // The @2x picture has 30 x 16 pixels and counts as 15 x 8 points. A picture sets the size only
    // together with image_defines_control_size: without that flag the 8 x 6 arrow leaves the
    // control at 12 x 9.
    const Case cases[] = {
        {"\"image_defines_control_size\": true, \"file_name_image\": \"np_arrow.png\"", true, 8, 6},
        {"\"image_defines_control_size\": true, \"file_name_image\": \"np_big@2x.png\"", true, 15, 8},
        {"\"width\": 12, \"height\": 9, \"file_name_image\": \"np_arrow.png\"", true, 12, 9},
        // Without the picture the descriptor's size stays.
        {"\"width\": 12, \"height\": 9, \"image_defines_control_size\": true", true, 12, 9},
        {"\"width\": 12, \"height\": 9, \"image_defines_control_size\": true, \"file_name_image\": \"np_missing.png\"",
         true, 12, 9},
        {"\"width\": 12", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        auto b = button("next_button", c.members);
        // A descriptor with a width but no height still yields an object; the refusal shows in
        // validateProperties() and in the 0 x 0 size.
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->validateProperties(), c.valid) << c.members;
        EXPECT_EQ(b->getWidth(), c.width) << c.members;
        EXPECT_EQ(b->getHeight(), c.height) << c.members;
    }
}

} // namespace
} // namespace zorv::vortan::test
