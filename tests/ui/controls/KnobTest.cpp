// The scripted knob: its range and interval from the parameter, sizes and frames of sprites at
// 1x and 2x, smoothing, inversion, the Alt-click reset and balanced gestures on drags.

#include "ControlTestSupport.h"

#include "ui/runtime/JSKnob.h"

namespace zorv::vortan::test
{
namespace
{

// Builds knobs from descriptor text on a parameter, then compares what they report, paint and send
// back. The sprites carry the frame number in their pixels, so a painted knob can be asked which
// of its 128 frames it shows. Values travel both ways: setValueFromParameter() moves the knob, and
// mouse events move the parameter, with a counter watching the gestures that are opened and
// closed. Tests that share a parameter of the processor set its value themselves before they rely
// on it.
class Knob : public UiTest
{
protected:
    Knob()
    {
        editor.imageSource["gc_knob_strip_png"] = makeSprite(30, 20, 128);
        // The @2x in the name halves the size on screen: frames of 100 by 50 pixels make a knob of
        // 50 by 25.
        editor.imageSource["gc_knob_big@2x_png"] = makeSprite(100, 50, 128);
    }

    std::unique_ptr<JSKnob> knob(const juce::String& members, DSPParameter* parameter)
    {
        // The text in front ends with a comma, so callers pass at least one member and no leading
        // comma.
        return makeControl<JSKnob>("knob", editor, "\"x\": 0, \"y\": 0, " + members, parameter);
    }

    FixtureProcessor processor;
    TestEditor editor{processor};
};

TEST_F(Knob, TakesItsRangeAndIntervalFromTheParameter)
{
    struct Case
    {
        const char* name;
        float minimum, maximum;
        int steps;
        const char* members;
        double start, end, interval;
    };
    // The interval is the parameter's full range over steps - 1, so 127 / 127 = 1, and a narrower
    // available_range leaves it alone. It is 0, meaning continuous, when there are no steps or
    // when the name contains "reserved" in upper, lower or mixed case.
    const Case cases[] = {
        {"Cutoff", 0, 127, 128, "", 0, 127, 1},
        {"Reserved 3", 0, 127, 128, "", 0, 127, 0},
        {"unit RESERVED", 0, 127, 128, "", 0, 127, 0},
        {"Cutoff", 0, 127, 128, "\"available_range\": [0, 64], ", 0, 64, 1},
        {"Fine", 0, 1, 0, "", 0, 1, 0},
        // One step over a range would divide by zero: the range is continuous.
        {"Single", 0, 10, 1, "", 0, 10, 0},
        {"Huge", 0, 1, 200000, "", 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        // Declared before the knob that points to it, so that it is destroyed after the knob.
        LooseParameter loose(processor, c.minimum, c.maximum, c.steps, c.name);
        auto k = knob(juce::String(c.members) + "\"width\": 10, \"height\": 10, \"param_identifier\": \"loose\"",
                      &loose.parameter);
        ASSERT_NE(k, nullptr);
        EXPECT_DOUBLE_EQ(k->getMinimum(), c.start) << c.name << " " << c.members;
        EXPECT_DOUBLE_EQ(k->getMaximum(), c.end) << c.name << " " << c.members;
        // The tolerance has to stay below the step of the "Huge" case: 1 / 199999 is about 5e-6
        // and must not pass for 0.
        EXPECT_NEAR(k->getInterval(), c.interval, 1e-6) << c.name << " " << c.members;
        EXPECT_TRUE(std::isfinite(k->getValue()));
    }
}

TEST_F(Knob, SizesItselfFromItsImages)
{
    struct Case
    {
        const char* members;
        // True in each row; the refused descriptor is the one after the loop.
        bool valid;
        int width, height;
    };
    // A usable sprite sets the size by itself. When its file or frame count is missing, the knob
    // keeps the width and height of its descriptor and still validates on this stepped parameter.
    const Case cases[] = {
        {"\"width\": 7, \"height\": 8", true, 7, 8},
        {"\"images\": {\"file_name_sprite\": \"gc_knob_strip.png\", \"sprite_frames\": 128}", true, 30, 20},
        {"\"images\": {\"file_name_sprite\": \"gc_knob_big@2x.png\", \"sprite_frames\": 128}", true, 50, 25},
        // Without a frame count the strip has no frames: the descriptor's size stays.
        {"\"width\": 7, \"height\": 8, \"images\": {\"file_name_sprite\": \"gc_knob_strip.png\", \"sprite_frames\": 0}",
         true, 7, 8},
        {"\"width\": 7, \"height\": 8, \"images\": {\"file_name_sprite\": \"gc_knob_strip.png\"}", true, 7, 8},
        {"\"width\": 7, \"height\": 8, \"images\": {\"file_name_sprite\": \"gc_missing.png\", \"sprite_frames\": 4}",
         true, 7, 8},
    };
    for (const Case& c : cases)
    {
        auto k = knob(juce::String(c.members) + ", \"param_identifier\": \"prog_cutoff\"",
                      &processor.parameter("prog_cutoff"));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->validateProperties(), c.valid) << c.members;
        EXPECT_EQ(k->getWidth(), c.width) << c.members;
        EXPECT_EQ(k->getHeight(), c.height) << c.members;
    }
    // On a continuous parameter a sprite needs its frame count to validate.
    LooseParameter fine(processor, 0, 1, 0, "Fine");
    auto k = knob("\"images\": {\"file_name_sprite\": \"gc_knob_strip.png\"}", &fine.parameter);
    EXPECT_FALSE(k->validateProperties());
}

TEST_F(Knob, DrawsTheFrameOfItsValue)
{
    struct Case
    {
        const char* parameter;
        float value;
        bool inverted;
        int frame;
    };
    // The frame is the value's place in the range times 127. Pan runs from -64 to 63, so 0 lies 64
    // steps up and shows frame 64. Inversion counts from the other end: the maximum shows frame 0
    // and the minimum frame 127.
    const Case cases[] = {
        {"prog_cutoff", 0, false, 0},  {"prog_cutoff", 127, false, 127}, {"prog_cutoff", 64, false, 64},
        {"prog_pan", 63, true, 0},     {"prog_pan", -64, true, 127},     {"prog_pan", 0, false, 64},
    };
    // Each sprite is painted at both scales, so image pixels and screen pixels match in some
    // rounds and differ in others.
    for (const char* file : {"gc_knob_strip.png", "gc_knob_big@2x.png"})
        for (float scale : {1.0f, 2.0f})
            for (const Case& c : cases)
            {
                DSPParameter& p = processor.parameter(c.parameter);
                auto k = knob(juce::String("\"inverted\": ") + (c.inverted ? "true" : "false") +
                                  ", \"images\": {\"file_name_sprite\": \"" + file + "\", \"sprite_frames\": 128}",
                              &p);
                ASSERT_NE(k, nullptr);
                k->setValueFromParameter(c.value);
                const juce::Image image = snapshot(*k, scale);
                const juce::String what = juce::String(file) + " x" + juce::String(scale) + " " + c.parameter +
                                          " = " + juce::String(c.value);
                EXPECT_EQ(frameAt(image, 2, 2, scale), c.frame) << what;
                // A second probe in the middle: a frame drawn at the wrong size or offset could
                // still be right near the corner.
                EXPECT_EQ(frameAt(image, k->getWidth() / 2, k->getHeight() / 2, scale), c.frame) << what;
            }
}

TEST_F(Knob, SmoothingMovesTheDrawnFrameTowardsTheValue)
{
    DSPParameter& p = processor.parameter("prog_cutoff");
    auto direct = knob("\"images\": {\"file_name_sprite\": \"gc_knob_strip.png\", \"sprite_frames\": 128}", &p);
    auto smooth = knob("\"images\": {\"file_name_sprite\": \"gc_knob_strip.png\", \"sprite_frames\": 128, "
                       "\"sprite_smoothdraw_factor\": 0.5}",
                       &p);
    // Both knobs are painted once at 0, because a first paint takes over the value without
    // smoothing. Without it the smooth knob would show frame 100 straight away and the test would
    // see no movement.
    for (JSKnob* k : {direct.get(), smooth.get()})
    {
        k->setValueFromParameter(0);
        snapshot(*k); // the first paint jumps
        k->setValueFromParameter(100);
    }
    EXPECT_EQ(frameAt(snapshot(*direct), 2, 2), 100);
    const int first = frameAt(snapshot(*smooth), 2, 2);
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 100);
    int frame = first;
    // Each snapshot is a paint and moves the smoothing on by one step. The limit of 20 ends the
    // loop should the frame never arrive.
    for (int i = 0; i < 20 && frame != 100; ++i) frame = frameAt(snapshot(*smooth), 2, 2);
    EXPECT_EQ(frame, 100) << "the smoothing arrives";
}

TEST_F(Knob, DragsGiveBalancedGesturesAndAltClickResets)
{
    DSPParameter& p = processor.parameter("prog_cutoff"); // default 64
    auto k = knob("\"width\": 40, \"height\": 40, \"param_identifier\": \"prog_cutoff\"", &p);
    ASSERT_NE(k, nullptr);
    k->setVisible(true);
    // Counts from here on, so only the mouse events below are seen.
    GestureCounter gestures(p);
    k->setValueFromParameter(10);

    const juce::Point<int> start(20, 30);
    k->mouseDown(mouseEvent(*k, start));
    // The pointer moves up by 50 points; the last argument is where the button went down.
    k->mouseDrag(mouseEvent(*k, {20, -20}, Press::Left, start));
    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 0);
    EXPECT_GT(p.getPlainValue(), 10.0f) << "dragging upwards raises the value";
    // Knob and parameter must agree after the drag, not just move in the same direction.
    EXPECT_FLOAT_EQ(p.getPlainValue(), static_cast<float>(k->getValue()));
    // Alt is down at the release only. The drag began without it, so this must end the gesture and
    // not be taken for a reset click.
    k->mouseUp(mouseEvent(*k, {20, -20}, Press::AltLeft, start));
    EXPECT_EQ(gestures.ends, 1) << "a release with Alt held still closes the drag";

    k->mouseDown(mouseEvent(*k, start, Press::AltLeft));
    k->mouseUp(mouseEvent(*k, start, Press::AltLeft));
    EXPECT_FLOAT_EQ(p.getPlainValue(), 64.0f);
    EXPECT_EQ(gestures.begins, 1) << "the reset opens no gesture";
    EXPECT_EQ(gestures.ends, 1);

    // A non-host parameter changes without gestures.
    DSPParameter& hidden = processor.parameter("global_hidden");
    GestureCounter none(hidden);
    auto h = knob("\"width\": 40, \"height\": 40", &hidden);
    h->setVisible(true);
    h->mouseDown(mouseEvent(*h, start));
    h->mouseUp(mouseEvent(*h, start));
    EXPECT_EQ(none.begins + none.ends, 0);
}

TEST_F(Knob, SwitchesOfTheMouse)
{
    struct Case
    {
        const char* members;
        Press press;
        float after; // from 10
        int begins;
    };
    // Each row gets the same press, drag of 70 points upwards and release, which would move the
    // value if it were taken as a drag. In the last row the Alt press resets to the default 64,
    // and the movement after it changes nothing.
    const Case cases[] = {
        {"\"alt_click_enabled\": false", Press::AltLeft, 10, 0},
        {"\"mouse_action_enabled\": false", Press::Left, 10, 0},
        {"\"mouse_action_enabled\": false", Press::AltLeft, 10, 0},
        {"", Press::AltLeft, 64, 0},
    };
    for (const Case& c : cases)
    {
        DSPParameter& p = processor.parameter("prog_cutoff");
        // The rows share one parameter, and it starts at 64, the very value a reset gives. Setting
        // 10 first makes a reset visible. The call takes a value from 0 to 1, hence the
        // conversion.
        p.setValueNotifyingHost(p.convertTo0to1(10));
        // The comma is added only when the row has members, so that the list stays well formed.
        auto k = knob(juce::String(c.members) + (*c.members != 0 ? ", " : "") +
                          "\"width\": 40, \"height\": 40, \"param_identifier\": \"prog_cutoff\"",
                      &p);
        ASSERT_NE(k, nullptr);
        k->setVisible(true);
        k->setValueFromParameter(10);
        // Created after the value has been set, so the preparation is not counted.
        GestureCounter gestures(p);
        k->mouseDown(mouseEvent(*k, {20, 30}, c.press));
        k->mouseDrag(mouseEvent(*k, {20, -40}, c.press, {20, 30}));
        k->mouseUp(mouseEvent(*k, {20, -40}, c.press, {20, 30}));
        EXPECT_FLOAT_EQ(p.getPlainValue(), c.after) << c.members;
        EXPECT_EQ(gestures.begins, c.begins) << c.members;
        // Compared with begins on purpose: whatever is opened must also be closed.
        EXPECT_EQ(gestures.ends, c.begins) << c.members;
    }
    auto wheel = knob("\"mouse_action_enabled\": false, \"mouse_wheel_enabled\": true, \"width\": 4, \"height\": 4",
                      &processor.parameter("prog_cutoff"));
    // Switching off the mouse actions wins over the wheel's own switch.
    EXPECT_FALSE(wheel->isScrollWheelEnabled());
}

} // namespace
} // namespace zorv::vortan::test
