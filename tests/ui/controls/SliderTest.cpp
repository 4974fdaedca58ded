// The scripted slider: its range from the parameter, sprite frames at 1x and 2x, the handle
// image and its mouse mapping, the track layout, the drag length without snapping, the snap on
// release, and the mouse conventions it shares with the knob (gestures, Alt-click reset,
// context menu).

#include "ControlTestSupport.h"

#include "ui/runtime/JSSlider.h"

namespace zorv::vortan::test
{
namespace
{

// One opaque colour for the whole handle, so that a single pixel tells whether the handle was
// drawn there.
const juce::Colour kHandleColour(0xFF10E040u);

// Fixture that gives each test its own processor and an editor with images drawn in memory, so
// frames and handles can be recognised by their pixels. The tests build sliders from descriptor
// text, drive them with mouse events or outside values, and then read the parameter or a snapshot.
class Slider : public UiTest
{
protected:
    Slider()
    {
        editor.imageSource["gc_slider_strip_png"] = makeSprite(16, 40, 16);
        // A frame here has twice the pixels of the one above, 32 by 80, but the @2x name makes it
        // the same 16 by 40 in logical size. The keys are the descriptors' file names with the dot
        // turned into an underscore.
        editor.imageSource["gc_slider_big@2x_png"] = makeSprite(32, 80, 16);
        juce::Image handle(juce::Image::ARGB, 10, 6, true);
        handle.clear(handle.getBounds(), kHandleColour);
        editor.imageSource["gc_handle_png"] = handle;
        // Twice the pixels again: 20 by 12 is drawn as a handle of 10 by 6, so both files share
        // the same expected bounds.
        juce::Image handle2x(juce::Image::ARGB, 20, 12, true);
        handle2x.clear(handle2x.getBounds(), kHandleColour);
        editor.imageSource["gc_handle_big@2x_png"] = handle2x;
        // Counts the context menus instead of showing them, which would wait for a user.
        editor.contextMenuOpener = [this](juce::PopupMenu&, std::function<void(int)>) { ++menusOpened; };
    }

    // Puts the position and an identifier before the given members; the comma is added only when
    // there are members, or the text would not parse. The slider works on the parameter passed by
    // pointer, as the identifier is the same for all of them.
    std::unique_ptr<JSSlider> slider(const juce::String& members, DSPParameter* parameter)
    {
        return makeControl<JSSlider>("slider", editor,
                                     "\"x\": 3, \"y\": 4, \"param_identifier\": \"p\"" +
                                         (members.isEmpty() ? juce::String() : ", " + members),
                                     parameter);
    }

    // Declared before the editor, which is built from it and is therefore destroyed first.
    FixtureProcessor processor;
    TestEditor editor{processor};
    int menusOpened = 0;
};

TEST_F(Slider, TakesItsRangeAndIntervalFromTheParameter)
{
    struct Case
    {
        float minimum, maximum;
        int steps;
        double start, end, interval;
    };
    // The interval is the range divided by the number of steps less one: 127 / (128 - 1) = 1. A
    // step count of 0 means continuous. With 200000 steps the quotient would be about 0.000005,
    // which must come out as 0; the tolerance of 0.000001 below is small enough to tell the two
    // apart.
    const Case cases[] = {
        {0, 127, 128, 0, 127, 1},
        {-64, 63, 128, -64, 63, 1},
        {0, 1, 0, 0, 1, 0},
        // One step over a range would divide by zero: the range is continuous.
        {0, 10, 1, 0, 10, 0},
        {0, 1, 200000, 0, 1, 0},
        // An empty range keeps the framework's own.
        {5, 5, 1, 0, 10, 0},
    };
    for (const Case& c : cases)
    {
        // Declared before the slider so that the parameter still exists when the slider is
        // destroyed.
        LooseParameter loose(processor, c.minimum, c.maximum, c.steps);
        auto s = slider("\"width\": 10, \"height\": 50", &loose.parameter);
        ASSERT_NE(s, nullptr);
        const juce::String what = juce::String(c.minimum) + ".." + juce::String(c.maximum) + " / " + juce::String(c.steps);
        EXPECT_DOUBLE_EQ(s->getMinimum(), c.start) << what;
        EXPECT_DOUBLE_EQ(s->getMaximum(), c.end) << what;
        EXPECT_NEAR(s->getInterval(), c.interval, 1e-6) << what;
        // An empty range must not lead to a division by its length of 0, which would leave the
        // slider with a value that is no number.
        EXPECT_TRUE(std::isfinite(s->getValue())) << what;
    }
}

TEST_F(Slider, ValidatesSizesAndLaysOutItsTrack)
{
    struct Case
    {
        const char* members;
        bool valid;
        juce::Rectangle<int> bounds;
        juce::Slider::SliderStyle style;
    };
    // The size comes from the sprite frame when there is one, with @2x pixels halved, and
    // otherwise from width and height. A width without a height is no usable size: validation
    // fails and the bounds stay empty.
    const Case cases[] = {
        {"\"width\": 20, \"height\": 90", true, {3, 4, 20, 90}, juce::Slider::LinearVertical},
        {"\"width\": 90, \"height\": 20, \"direction\": \"horizontal\"", true, {3, 4, 90, 20},
         juce::Slider::LinearHorizontal},
        {"\"images\": {\"file_name_sprite\": \"gc_slider_strip.png\", \"sprite_frames\": 16}", true, {3, 4, 16, 40},
         juce::Slider::LinearVertical},
        {"\"images\": {\"file_name_sprite\": \"gc_slider_big@2x.png\", \"sprite_frames\": 16}", true, {3, 4, 16, 40},
         juce::Slider::LinearVertical},
        // Without a frame count the strip has no frame size: the descriptor's size stays.
        {"\"width\": 7, \"height\": 8, \"images\": {\"file_name_sprite\": \"gc_slider_strip.png\"}", true, {3, 4, 7, 8},
         juce::Slider::LinearVertical},
        {"\"width\": 7, \"height\": 8, \"images\": {\"file_name_sprite\": \"gc_slider_strip.png\", \"sprite_frames\": 0}",
         true, {3, 4, 7, 8}, juce::Slider::LinearVertical},
        {"\"width\": 20", false, {}, juce::Slider::LinearVertical},
    };
    for (const Case& c : cases)
    {
        auto s = slider(c.members, &processor.parameter("prog_cutoff"));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->validateProperties(), c.valid) << c.members;
        EXPECT_EQ(s->getBounds(), c.bounds) << c.members;
        EXPECT_EQ(s->getSliderStyle(), c.style) << c.members;
    }
    auto unbound = makeControl<JSSlider>("slider", editor, "\"x\": 0, \"y\": 0, \"width\": 5, \"height\": 5");
    EXPECT_FALSE(unbound->validateProperties()) << "a slider needs its parameter";

    struct Track
    {
        const char* members;
        juce::Rectangle<int> expected; // the framework's own area, with the given parts replaced
        bool replaceStart, replaceLength;
    };
    // Only the numbers named by the two flags count; the zeros in the other places are fillers.
    // The last row sets neither size nor offset and so must keep the framework's layout.
    const Track tracks[] = {
        {"\"width\": 20, \"height\": 100, \"slider_size\": 60, \"slider_offset\": 15", {0, 15, 0, 60}, true, true},
        {"\"width\": 20, \"height\": 100, \"slider_size\": 60", {0, 0, 0, 60}, false, true},
        {"\"width\": 100, \"height\": 20, \"direction\": \"horizontal\", \"slider_offset\": 30", {30, 0, 0, 0}, true,
         false},
        {"\"width\": 20, \"height\": 100", {}, false, false},
    };
    for (const Track& t : tracks)
    {
        auto s = slider(t.members, &processor.parameter("prog_cutoff"));
        // The same descriptor cut off before its first slider_ member gives a slider with the
        // default track. When there is no such member the whole text is kept, so the last row
        // compares two equal sliders.
        auto plain = slider(juce::String(t.members).upToFirstOccurrenceOf(", \"slider", false, false),
                            &processor.parameter("prog_cutoff"));
        // The default layout is asked for, not written down as numbers, so the test does not
        // depend on the margins the look and feel chooses.
        const juce::Rectangle<int> own = plain->getLookAndFeel().getSliderLayout(*plain).sliderBounds;
        const juce::Rectangle<int> area = s->getLookAndFeel().getSliderLayout(*s).sliderBounds;
        juce::Rectangle<int> expected = own;
        const bool horizontal = s->getSliderStyle() == juce::Slider::LinearHorizontal;
        // Only the direction of travel is replaced. For the first row the track gets y 15 and
        // height 60, while x and width stay as the framework set them.
        if (t.replaceLength)
            expected = horizontal ? expected.withWidth(t.expected.getWidth()) : expected.withHeight(t.expected.getHeight());
        if (t.replaceStart)
            expected = horizontal ? expected.withX(t.expected.getX()) : expected.withY(t.expected.getY());
        EXPECT_EQ(area, expected) << t.members;
    }
}

TEST_F(Slider, DrawsTheFrameOfItsValueAtEitherResolution)
{
    struct Case
    {
        const char* parameter;
        float value;
        bool inverted;
        int frame;
    };
    // The frame is the value's place in the range times 15, rounded to the nearest: 64 / 127 * 15
    // = 7.56 gives frame 8, where cutting off would give 7. Inversion counts from the other end,
    // so the lowest pan value, -64, shows frame 15.
    const Case cases[] = {
        {"prog_cutoff", 0, false, 0},  {"prog_cutoff", 127, false, 15}, {"prog_cutoff", 64, false, 8},
        {"prog_cutoff", 0, true, 15},  {"prog_pan", -64, true, 15},     {"prog_pan", 63, true, 0},
    };
    // Each file is drawn at both scales, so the cases also cover a small image on a dense display
    // and a large one on a normal display.
    for (const char* file : {"gc_slider_strip.png", "gc_slider_big@2x.png"})
        for (float scale : {1.0f, 2.0f})
            for (const Case& c : cases)
            {
                auto s = slider(juce::String("\"inverted\": ") + (c.inverted ? "true" : "false") +
                                    ", \"images\": {\"file_name_sprite\": \"" + file + "\", \"sprite_frames\": 16}",
                                &processor.parameter(c.parameter));
                ASSERT_NE(s, nullptr);
                s->setValueFromParameter(c.value);
                const juce::Image image = snapshot(*s, scale);
                const juce::String what = juce::String(file) + " x" + juce::String(scale) + " " + c.parameter + " = " +
                                          juce::String(c.value) + (c.inverted ? " inverted" : "");
                // Three probes, near two opposite corners and in the middle of the 16 by 40 frame,
                // show that the whole frame was drawn and not parts of two neighbours.
                EXPECT_EQ(frameAt(image, 1, 1, scale), c.frame) << what;
                EXPECT_EQ(frameAt(image, 8, 20, scale), c.frame) << what;
                EXPECT_EQ(frameAt(image, 13, 37, scale), c.frame) << what;
            }
    // The parameter's own inversion counts when the descriptor says nothing.
    LooseParameter flipped(processor, 0, 127, 128);
    // Set before the slider is built, and without an "inverted" member in the descriptor, so the
    // last frame at value 0 can come only from the parameter.
    flipped.parameter.setInverted(true);
    auto s = slider("\"images\": {\"file_name_sprite\": \"gc_slider_strip.png\", \"sprite_frames\": 16}",
                    &flipped.parameter);
    s->setValueFromParameter(0);
    EXPECT_EQ(frameAt(snapshot(*s), 8, 20), 15);
}

TEST_F(Slider, DrawsAndMapsItsHandle)
{
    struct Case
    {
        const char* file;
        bool inverted;
        float value;
        int handleY; // 100 high, handle 6 logical pixels
    };
    // The handle travels 100 - 6 = 94 pixels, and the top is the highest value. Value 0 puts its
    // upper edge at 94, 0.5 at 47 and 1 at 0; inverted, value 0 is at the top.
    const Case cases[] = {
        {"gc_handle.png", false, 0, 94},          {"gc_handle.png", false, 1, 0},
        {"gc_handle.png", false, 0.5f, 47},       {"gc_handle.png", true, 0, 0},
        {"gc_handle_big@2x.png", false, 0, 94},   {"gc_handle_big@2x.png", false, 1, 0},
    };
    for (const Case& c : cases)
        for (float scale : {1.0f, 2.0f})
        {
            // A step count of 0 makes the parameter continuous. With steps, a value such as 0.5
            // could be moved to a neighbour and the handle with it.
            LooseParameter fine(processor, 0, 1, 0);
            auto s = slider(juce::String("\"width\": 20, \"height\": 100, \"inverted\": ") +
                                (c.inverted ? "true" : "false") + ", \"images\": {\"file_name_handle\": \"" + c.file +
                                "\"}",
                            &fine.parameter);
            ASSERT_NE(s, nullptr);
            s->setValueFromParameter(c.value);
            const juce::String what = juce::String(c.file) + " = " + juce::String(c.value) + " x" + juce::String(scale);
            // Across the travel the handle is centred: (20 - 10) / 2 = 5.
            EXPECT_EQ(s->handleBounds(), juce::Rectangle<int>(5, c.handleY, 10, 6)) << what;
            const juce::Image image = snapshot(*s, scale);
            // Takes logical coordinates and finds the matching pixel of the snapshot, so the same
            // probes serve both scales.
            const auto at = [&](int x, int y) {
                return image.getPixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
            };
            EXPECT_EQ(at(10, c.handleY + 3), kHandleColour) << what;
            // Probes just outside the handle, on the side that has room. At 94 it looks above, at
            // 92; at 0 and 47 it looks below, at 8 and 55, past the handle's lower edge.
            EXPECT_NE(at(10, c.handleY > 50 ? c.handleY - 2 : c.handleY + 8), kHandleColour) << what;
        }

    // The mouse mapping and the drawing mapping undo each other, so a press on the handle
    // leaves the value where it is.
    for (const char* file : {"gc_handle.png", "gc_handle_big@2x.png"})
        for (const bool inverted : {false, true})
            for (const int offset : {0, 4})
            {
                LooseParameter fine(processor, 0, 1, 0);
                auto s = slider(juce::String("\"width\": 20, \"height\": 100, \"inverted\": ") +
                                    (inverted ? "true" : "false") + ", \"images\": {\"file_name_handle\": \"" + file +
                                    "\", \"handle_y_offset\": " + juce::String(offset) + "}",
                                &fine.parameter);
                // Going to a value and back must return the same proportion, with the handle
                // offset and the inversion applied once in each direction. If one function left
                // out either of them, the handle would jump when pressed.
                for (const double p : {0.2, 0.5, 0.8})
                    EXPECT_NEAR(s->valueToProportionOfLength(s->proportionOfLengthToValue(p)), p, 1e-9)
                        << file << " " << inverted << " " << offset << " " << p;
                // The exact end values are asserted only without an offset, which shifts the
                // mapping.
                if (offset != 0) continue;
                // Proportion 0 is the low end of the travel, so it gives value 0, or value 1 when
                // inverted.
                EXPECT_DOUBLE_EQ(s->proportionOfLengthToValue(inverted ? 1.0 : 0.0), 0.0) << file;
                EXPECT_DOUBLE_EQ(s->proportionOfLengthToValue(inverted ? 0.0 : 1.0), 1.0) << file;
            }
}

TEST_F(Slider, MouseConventionsGesturesAndTheSnapOnRelease)
{
    struct Case
    {
        const char* members;
        Press press;
        bool drags;      // a vertical drag follows the press
        float after;     // from 10; -1: anything but 10
        int gestures;    // balanced begin and end
        int menus;
    };
    // A plain drag makes one gesture. The right button only opens the menu, and an Alt press goes
    // to the default without a gesture. The snap target is held within the range, so 200 ends at
    // 127. In the last row the release comes after the Alt reset to 64, so the snap to 30 is what
    // remains.
    const Case cases[] = {
        {"", Press::Left, true, -1, 1, 0},
        {"", Press::AltLeft, true, 64, 0, 0}, // the default, no drag
        {"\"alt_click_enabled\": true", Press::AltLeft, true, 64, 0, 0},
        // Without the reset an Alt press drags like a plain one.
        {"\"alt_click_enabled\": false", Press::AltLeft, true, -1, 1, 0},
        {"", Press::Right, true, 10, 0, 1},
        {"\"val_snap_on_mouseUp\": 200", Press::Left, true, 127, 1, 0},
        {"\"val_snap_on_mouseUp\": 30", Press::AltLeft, false, 30, 0, 0},
    };
    for (const Case& c : cases)
    {
        DSPParameter& p = processor.parameter("prog_cutoff"); // default 64
        // The rows share one parameter, so it is set back to 10 each time. The slider is given the
        // same value below, so that both start level.
        p.setValueNotifyingHost(p.convertTo0to1(10));
        // Without snapping to the mouse the press itself does not move the value, so a change can
        // come only from the drag, the reset or the snap on release.
        auto s = slider(juce::String(c.members) + (*c.members != 0 ? ", " : "") +
                            "\"width\": 20, \"height\": 100, \"snaps_to_mouse_position\": false",
                        &p);
        ASSERT_NE(s, nullptr);
        s->setVisible(true);
        s->setValueFromParameter(10);
        // Attached after the setup writes, so that it counts only what the mouse events cause.
        GestureCounter gestures(p);
        // The counter runs on through all the rows, so each row looks at the difference.
        const int menusBefore = menusOpened;
        const juce::Point<int> start(10, 60);
        s->mouseDown(mouseEvent(*s, start, c.press));
        if (c.drags) s->mouseDrag(mouseEvent(*s, {10, 20}, c.press, start));
        s->mouseUp(mouseEvent(*s, {10, 20}, c.press, start));
        // Delivers messages still waiting in the queue before the results are read, since part of
        // the work may be posted and not done at once.
        deliverMessages();
        if (c.after < 0)
            EXPECT_GT(p.getPlainValue(), 10.0f) << c.members << " drags upwards";
        else
            EXPECT_FLOAT_EQ(p.getPlainValue(), c.after) << c.members;
        // Begins and ends are compared separately: a gesture that was opened but never closed
        // would leave the host believing that the control is still held.
        EXPECT_EQ(gestures.begins, c.gestures) << c.members;
        EXPECT_EQ(gestures.ends, c.gestures) << c.members;
        EXPECT_EQ(menusOpened - menusBefore, c.menus) << c.members;
    }

    // A parameter that is not the host's changes without gestures.
    DSPParameter& hidden = processor.parameter("global_hidden");
    GestureCounter none(hidden);
    auto h = slider("\"width\": 20, \"height\": 100", &hidden);
    h->setVisible(true);
    h->mouseDown(mouseEvent(*h, {10, 90}));
    h->mouseDrag(mouseEvent(*h, {10, 5}, Press::Left, {10, 90}));
    h->mouseUp(mouseEvent(*h, {10, 5}, Press::Left, {10, 90}));
    EXPECT_EQ(none.begins + none.ends, 0);
    // The drag must still reach the parameter, or the missing gestures would prove nothing.
    EXPECT_FLOAT_EQ(hidden.getPlainValue(), 1.0f);
}

TEST_F(Slider, WithoutSnappingTheFullRangeTakesItsTravelLength)
{
    struct Case
    {
        const char* members;
        juce::Point<int> start, end;
        float after;
    };
    // The drag is relative, so the change is the distance over the slider's length: 100 of 200
    // pixels is half of 127, or 63.5. The second row starts at y 200, just below the last pixel,
    // to cover the full length. Horizontal sliders rise to the right.
    const Case cases[] = {
        {"\"width\": 20, \"height\": 200", {10, 190}, {10, 90}, 63.5f},
        {"\"width\": 20, \"height\": 200", {10, 200}, {10, 0}, 127},
        {"\"width\": 20, \"height\": 100", {10, 100}, {10, 50}, 63.5f},
        {"\"width\": 200, \"height\": 20, \"direction\": \"horizontal\"", {10, 10}, {110, 10}, 63.5f},
    };
    for (const Case& c : cases)
    {
        DSPParameter& p = processor.parameter("prog_cutoff");
        auto s = slider(juce::String(c.members) + ", \"snaps_to_mouse_position\": false", &p);
        ASSERT_NE(s, nullptr);
        s->setVisible(true);
        // The parameter still holds the result of the row before; the slider is put at 0 so that
        // the drag starts from the bottom of the range.
        s->setValueFromParameter(0);
        s->mouseDown(mouseEvent(*s, c.start));
        s->mouseDrag(mouseEvent(*s, c.end, Press::Left, c.start));
        s->mouseUp(mouseEvent(*s, c.end, Press::Left, c.start));
        // The parameter moves in whole steps, so half the range ends at 63 or 64, both within 0.5
        // of 63.5.
        EXPECT_NEAR(p.getPlainValue(), c.after, 0.5f) << c.members;
    }
    // The wheel is off unless the descriptor asks for it, so scrolling over a slider does not
    // change a value by default.
    auto wheel = slider("\"width\": 4, \"height\": 4", &processor.parameter("prog_cutoff"));
    EXPECT_FALSE(wheel->isScrollWheelEnabled());
    auto wheelOn = slider("\"width\": 4, \"height\": 4, \"mouse_wheel_enabled\": true", &processor.parameter("prog_cutoff"));
    EXPECT_TRUE(wheelOn->isScrollWheelEnabled());
}

} // namespace
} // namespace zorv::vortan::test
