// The image controls: the jukebox's image of a value from named files, a cut sprite or
// numbered files at 1x and 2x, sizes from images, indexes held inside the list, the fixed
// image, the animation's steps, and the image button's sprite frame and pictures per state.

#include "ControlTestSupport.h"

#include "ui/runtime/JSImageButton.h"
#include "ui/runtime/JSImageJukebox.h"

namespace zorv::vortan::test
{
namespace
{

// Fills an editor's image source with pictures of known colour numbers, from which the tests make
// controls and read back what was drawn. Each table row builds a fresh control from a descriptor,
// gives it a value, state or timer tick, paints it to an image and probes single points for the
// expected number, with -1 for nothing drawn. Size tests compare the control's bounds instead.
// Names with @2x hold double-resolution pictures, which must behave like their plain counterparts
// at half their pixel size.
class ImageControls : public UiTest
{
protected:
    ImageControls()
    {
        // The single files draw as 0 to 4 and the numbered ones as 10 to 14, so a probe also tells
        // which of the two sets was used.
        for (int i = 0; i < 5; ++i)
        {
            editor.imageSource["jb_pic" + juce::String(i) + "_png"] = flatImage(20, 10, i);
            editor.imageSource["jb_seq_0" + juce::String(i) + "_png"] = flatImage(20, 10, 10 + i);
        }
        // 40 by 20 pixels at double resolution, so it counts as 20 by 10.
        editor.imageSource["jb_pic_big@2x_png"] = flatImage(40, 20, 7);
        // The arguments are the size of one frame and the number of frames. The frames lie below
        // one another, so this strip is 20 wide and 600 high, and its double-resolution twin is 40
        // by 1200.
        editor.imageSource["jb_strip_png"] = makeSprite(20, 150, 4);
        editor.imageSource["jb_strip@2x_png"] = makeSprite(40, 300, 4);
        // One frame is exactly the 20 by 10 of the jukeboxes under test, so it covers the control
        // without scaling.
        editor.imageSource["jb_band_png"] = makeSprite(20, 10, 4);
        editor.imageSource["jb_band@2x_png"] = makeSprite(40, 20, 4);
        editor.imageSource["ib_strip_png"] = makeSprite(20, 30, 3);
        editor.imageSource["ib_strip@2x_png"] = makeSprite(40, 60, 3);
        // These are smaller than the 20 by 30 buttons that show them, and their numbers start at
        // 20, clear of the sprite frames 0 to 2. The picture test relies on both.
        editor.imageSource["ib_idle_png"] = flatImage(8, 6, 20);
        editor.imageSource["ib_pressed_png"] = flatImage(8, 6, 21);
        editor.imageSource["ib_hovered_png"] = flatImage(8, 6, 22);
    }

    // Puts the position in front of the members, which therefore must not be empty or start with a
    // comma. The parameter stays null for controls that need none.
    template <typename T>
    std::unique_ptr<T> make(const char* type, const juce::String& members, DSPParameter* parameter = nullptr)
    {
        return makeControl<T>(type, editor, "\"x\": 0, \"y\": 0, " + members, parameter);
    }

    // Must stay above the editor: members are initialised in the order they are declared, and the
    // editor takes the processor in its initialiser.
    FixtureProcessor processor;
    TestEditor editor{processor};
};

const char* const kFiveFiles = "\"file_names\": [\"jb_pic0.png\", \"jb_pic1.png\", \"jb_pic2.png\", \"jb_pic3.png\", "
                               "\"jb_pic4.png\"]";

// Checks the way from value to picture for the three kinds of image list, normal and inverted,
// with each row drawn at both scales.
TEST_F(ImageControls, AJukeboxShowsTheImageOfItsValue)
{
    struct Case
    {
        // A complete descriptor member, either a file_names list or an images object.
        const char* images;
        bool inverted;
        float value;
        int frame; // the frame colour drawn
    };
    const char* strip = "\"images\": {\"file_name_sprite\": \"jb_band.png\", \"sprite_frames\": 4}";
    const char* strip2x = "\"images\": {\"file_name_sprite\": \"jb_band@2x.png\", \"sprite_frames\": 4}";
    // Two index digits turn the prefix into jb_seq_00 to jb_seq_04, which draw as 10 to 14.
    const char* numbered = "\"images\": {\"file_name_initial\": \"jb_seq_\", \"file_extension\": \"png\", "
                           "\"number_of_index_digits\": 2, \"sprite_frames\": 5}";
    // The range 0 to 127 is spread over the whole list: 32 gives picture 1 of five and 64 gives
    // picture 2 of four. As 64 / 127 * 3 is 1.51, cutting off the fraction there would give 1 and
    // fail. Inverting swaps the ends, so 127 gives the first picture and 0 the last.
    const Case cases[] = {
        {kFiveFiles, false, 0, 0},    {kFiveFiles, false, 32, 1},   {kFiveFiles, false, 127, 4},
        {kFiveFiles, true, 127, 0},   {kFiveFiles, true, 0, 4},     {strip, false, 0, 0},
        {strip, false, 127, 3},       {strip, false, 64, 2},        {strip2x, false, 127, 3},
        {strip2x, true, 127, 0},      {numbered, false, 127, 14},   {numbered, false, 32, 11},
        // Values beyond the range stay on the list's ends.
        {kFiveFiles, false, 500, 4},  {kFiveFiles, false, -20, 0},
    };
    DSPParameter& p = processor.parameter("prog_resonance");
    for (float scale : {1.0f, 2.0f})
        for (const Case& c : cases)
        {
            // Set in each row because all rows share the one parameter; otherwise an inverted row
            // would carry over into the next.
            p.setInverted(c.inverted);
            auto jukebox = make<JSImageJukebox>("image_jukebox", "\"width\": 20, \"height\": 10, " + juce::String(c.images),
                                                &p);
            ASSERT_NE(jukebox, nullptr);
            // Checked before a value arrives, so the descriptor alone has to be enough.
            EXPECT_TRUE(jukebox->validateProperties()) << c.images;
            jukebox->setValueFromParameter(c.value);
            EXPECT_TRUE(jukebox->isVisible());
            const juce::Image shot = snapshot(*jukebox, scale);
            const juce::String what = juce::String(c.images) + " x" + juce::String(scale) + " = " + juce::String(c.value) +
                                      (c.inverted ? " inverted" : "");
            // The point is given in control units and the scale is passed along, so the same spot
            // is probed in the larger image at 2x.
            EXPECT_EQ(frameAt(shot, 10, 5, scale), c.frame) << what;
            // A second probe near the corner shows that the picture fills the control and does not
            // just cover its middle.
            EXPECT_EQ(frameAt(shot, 1, 1, scale), c.frame) << what;
        }
    p.setInverted(false);
}

// Covers the descriptor's starting picture, the index the jukebox remembers from its parameter,
// and lists that have no picture to show.
TEST_F(ImageControls, AJukeboxHoldsItsIndexesInsideTheListAndDrawsNothingWithoutImages)
{
    struct Case
    {
        const char* members;
        int frame; // -1: nothing drawn
        bool visible;
    };
    // With five pictures 9 is held to 4 and -7 to 0. Only -1 is not held: it means no picture, and
    // the control starts hidden.
    const Case cases[] = {
        {"\"active_image\": 2", 2, true},
        {"\"active_image\": 9", 4, true},
        {"\"active_image\": -7", 0, true},
        {"\"active_image\": -1", -1, false},
    };
    DSPParameter& p = processor.parameter("prog_resonance");
    for (const Case& c : cases)
    {
        auto jukebox = make<JSImageJukebox>(
            "image_jukebox", juce::String("\"width\": 20, \"height\": 10, ") + kFiveFiles + ", " + c.members, &p);
        ASSERT_NE(jukebox, nullptr);
        EXPECT_EQ(jukebox->isVisible(), c.visible) << c.members;
        EXPECT_EQ(frameAt(snapshot(*jukebox), 10, 5), c.frame) << c.members;
        // A picture from active_image does not count as the parameter's choice.
        EXPECT_EQ(jukebox->getCurrentImageIndex(), -1) << "the parameter has not chosen yet";
    }

    // The same index again keeps a picture shown otherwise; another index replaces it.
    auto jukebox = make<JSImageJukebox>("image_jukebox",
                                        juce::String("\"width\": 20, \"height\": 10, ") + kFiveFiles, &p);
    // Value 0 makes the parameter's index 0, and showImage(3) then changes the picture but not
    // that index.
    jukebox->setValueFromParameter(0);
    jukebox->showImage(3);
    // 1 is still picture 0, the index already remembered, so nothing is replaced and 3 stays. 127
    // then gives index 4, which differs and is shown.
    jukebox->setValueFromParameter(1);
    EXPECT_EQ(frameAt(snapshot(*jukebox), 10, 5), 3);
    jukebox->setValueFromParameter(127);
    EXPECT_EQ(frameAt(snapshot(*jukebox), 10, 5), 4);

    // Lists without a picture: a strip the cache lacks, no frames, files the cache lacks.
    for (const char* images :
         {"\"images\": {\"file_name_sprite\": \"jb_missing.png\", \"sprite_frames\": 4}",
          "\"images\": {\"file_name_sprite\": \"jb_strip.png\", \"sprite_frames\": 0}",
          "\"file_names\": [\"jb_missing.png\"]"})
    {
        // Tries the three ways to ask for a picture in turn: active_image at creation, a value,
        // and a direct showImage. Each has to cope with a list that is empty or holds no loaded
        // image.
        auto empty = make<JSImageJukebox>("image_jukebox",
                                            "\"width\": 20, \"height\": 10, \"active_image\": 1, " + juce::String(images), &p);
        ASSERT_NE(empty, nullptr);
        empty->setValueFromParameter(127);
        empty->showImage(2);
        EXPECT_EQ(frameAt(snapshot(*empty), 10, 5), -1) << images;
        // The descriptor's size holds even when there is nothing to draw.
        EXPECT_EQ(empty->getWidth(), 20) << images;
    }
}

// Checks which of two sources gives the size: the first image when image_defines_control_size is
// set and that image is there, and the descriptor's width and height otherwise.
TEST_F(ImageControls, ImageControlsTakeTheirSizeFromTheirImages)
{
    struct Case
    {
        const char* type;
        const char* members;
        // Result of validateProperties. A descriptor that fails still yields a control, with a
        // size of 0 by 0.
        bool valid;
        int width, height;
    };
    // A strip gives the size of one frame, 20 by 150, and not its full height of 600. The 40 by
    // 300 frames of the @2x strip are halved to the same size. A missing file is not a validation
    // error, but a width without a height is, and so is a list with no files.
    const Case cases[] = {
        {"image_jukebox", "\"image_defines_control_size\": true, \"images\": {\"file_name_sprite\": \"jb_strip.png\", "
                          "\"sprite_frames\": 4}",
         true, 20, 150},
        // The frames of a double-resolution strip count with half their pixels, like the strip.
        {"image_jukebox", "\"image_defines_control_size\": true, \"images\": {\"file_name_sprite\": \"jb_strip@2x.png\", "
                          "\"sprite_frames\": 4}",
         true, 20, 150},
        {"image_jukebox", "\"image_defines_control_size\": true, \"file_names\": [\"jb_pic_big@2x.png\"]", true, 20, 10},
        {"image_jukebox", "\"width\": 7, \"height\": 9, \"file_names\": [\"jb_pic_big@2x.png\"]", true, 7, 9},
        // Without its first image the descriptor's size stays.
        {"image_jukebox", "\"width\": 7, \"height\": 9, \"image_defines_control_size\": true, "
                          "\"file_names\": [\"jb_missing.png\", \"jb_pic1.png\"]",
         true, 7, 9},
        {"image_jukebox", "\"width\": 7, \"height\": 9, \"image_defines_control_size\": true, "
                          "\"images\": {\"file_name_sprite\": \"jb_strip.png\", \"sprite_frames\": 0}",
         true, 7, 9},
        {"image_jukebox", "\"width\": 7, \"height\": 9, \"file_names\": []", false, 0, 0},
        {"image_jukebox", "\"width\": 7, \"file_names\": [\"jb_pic1.png\"]", false, 0, 0},
        {"image_jukebox", "\"image_defines_control_size\": false, \"images\": {}", true, 0, 0},
        {"image", "\"image_defines_control_size\": true, \"file_name\": \"jb_pic1.png\"", true, 20, 10},
        {"image", "\"image_defines_control_size\": true, \"file_name\": \"jb_pic_big@2x.png\"", true, 20, 10},
        {"image", "\"width\": 7, \"height\": 9, \"file_name\": \"jb_pic_big@2x.png\"", true, 7, 9},
        {"image", "\"width\": 7, \"height\": 9, \"image_defines_control_size\": true, \"file_name\": \"jb_missing.png\"",
         true, 7, 9},
        {"image", "\"image_defines_control_size\": true, \"file_name\": \"jb_missing.png\"", true, 0, 0},
        {"image", "\"width\": 7, \"height\": 9", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Made as a plain component because the table mixes types, which is why the next check
        // reaches validateProperties through a cast.
        auto control = make<juce::Component>(c.type, c.members);
        ASSERT_NE(control, nullptr) << c.members;
        EXPECT_EQ(dynamic_cast<JSControlBase&>(*control).validateProperties(), c.valid) << c.type << " " << c.members;
        EXPECT_EQ(control->getWidth(), c.width) << c.type << " " << c.members;
        EXPECT_EQ(control->getHeight(), c.height) << c.type << " " << c.members;
    }
}

// Checks the fixed image at both scales and that the click setting is handed on to JUCE.
TEST_F(ImageControls, AnImageShowsItsPictureAndPassesClicksWhenAsked)
{
    struct Case
    {
        const char* members;
        int frame;
        bool intercepts;
    };
    // The last row shows that a missing picture draws nothing but leaves the control visible and
    // its click setting in force.
    const Case cases[] = {
        {"\"file_name\": \"jb_pic2.png\", \"intercepts_mouse_clicks\": true", 2, true},
        {"\"file_name\": \"jb_pic_big@2x.png\", \"intercepts_mouse_clicks\": false", 7, false},
        {"\"file_name\": \"jb_missing.png\", \"intercepts_mouse_clicks\": true", -1, true},
    };
    for (float scale : {1.0f, 2.0f})
        for (const Case& c : cases)
        {
            auto image = make<JSImage>("image", "\"width\": 20, \"height\": 10, " + juce::String(c.members));
            ASSERT_NE(image, nullptr);
            EXPECT_TRUE(image->isVisible()) << "the factory shows it";
            EXPECT_EQ(frameAt(snapshot(*image, scale), 10, 5, scale), c.frame) << c.members;
            // Filled in by reference below. The single descriptor member must set the flag for the
            // control and the one for its children alike.
            bool self = false, children = false;
            image->getInterceptsMouseClicks(self, children);
            EXPECT_EQ(self, c.intercepts) << c.members;
            EXPECT_EQ(children, c.intercepts) << c.members;
        }
}

// Covers a running animation, the defaults of one that was not started, and one without images.
TEST_F(ImageControls, AnAnimationStepsThroughItsImages)
{
    auto animation = make<JSAnimation>(
        "animation", "\"width\": 20, \"height\": 10, \"interval\": 100, \"running\": true, \"file_names\": "
                     "[\"jb_pic0.png\", \"jb_pic1.png\", \"jb_pic2.png\"]");
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->isRunning());
    EXPECT_EQ(animation->getIntervalMs(), 100);
    EXPECT_TRUE(animation->isVisible());
    // The animation starts on picture 0, so the first step shows 1. After 2 it wraps to 0 and goes
    // on.
    for (int expected : {1, 2, 0, 1})
    {
        // Stepped by hand, so the result does not depend on 100 ms really passing.
        animation->timerCallback();
        EXPECT_EQ(frameAt(snapshot(*animation), 10, 5), expected);
    }

    auto stopped = make<JSAnimation>("animation", "\"width\": 20, \"height\": 10, \"file_names\": [\"jb_pic0.png\"]");
    EXPECT_FALSE(stopped->isRunning());
    // Without running the animation is neither started nor shown, and the interval falls back to
    // 50.
    EXPECT_FALSE(stopped->isVisible());
    EXPECT_EQ(stopped->getIntervalMs(), 50);

    auto empty = make<JSAnimation>("animation", "\"width\": 20, \"height\": 10, \"running\": true, \"images\": {}");
    // An empty list has no length to wrap by, so the frame number has to stay at 0 however often
    // the timer fires.
    empty->timerCallback();
    empty->timerCallback();
    EXPECT_EQ(frameAt(snapshot(*empty), 10, 5), -1) << "no images: nothing drawn";
    EXPECT_EQ(empty->getAnimationFrame(), 0);
}

// Checks which frame each mouse state picks, the defaults for indexes left out, and the limits for
// indexes outside the strip.
TEST_F(ImageControls, AnImageButtonDrawsTheSpriteFrameOfEachState)
{
    struct Case
    {
        const char* images;
        bool over, down;
        int frame; // -1: nothing drawn
    };
    // Three different indexes, so a mix-up between the states shows in the colour.
    const char* script = "\"sprite_frames\": 3, \"frame_index_normal\": 0, \"frame_index_hovered\": 1, "
                         "\"frame_index_pressed\": 2";
    // Pressed wins over hovered, and it counts even when the mouse is not over the button. With no
    // indexes given, pressed takes frame 1 and hovered draws frame 0 like the normal state. An
    // index of 5 in three frames becomes 2, and a normal index of -4 becomes 0.
    const Case cases[] = {
        {script, false, false, 0},
        {script, true, false, 1},
        {script, true, true, 2},
        {script, false, true, 2},
        {"\"sprite_frames\": 3", false, true, 1}, // the pressed frame's default
        {"\"sprite_frames\": 3", true, false, 0},
        // A frame beyond the strip is held to its last frame.
        {"\"sprite_frames\": 3, \"frame_index_pressed\": 5", false, true, 2},
        // A hover frame of -1 falls back to the normal frame.
        {"\"sprite_frames\": 3, \"frame_index_normal\": 1, \"frame_index_hovered\": -1", true, false, 1},
        {"\"sprite_frames\": 3, \"frame_index_normal\": -4", false, false, 0},
        // A count of 0 draws nothing.
        {"\"sprite_frames\": 0", false, false, -1},
    };
    // Each row runs with both strip resolutions at both scales, and all four must draw the same
    // frame.
    for (const char* file : {"ib_strip.png", "ib_strip@2x.png"})
        for (float scale : {1.0f, 2.0f})
            for (const Case& c : cases)
            {
                // The button has the size of one frame, 20 by 30, so the chosen frame should cover
                // it fully.
                auto button = make<JSImageButton>("image_button", "\"width\": 20, \"height\": 30, \"images\": "
                                                                  "{\"file_name_sprite\": \"" +
                                                                      juce::String(file) + "\", " + c.images + "}");
                ASSERT_NE(button, nullptr);
                // The state is passed in directly, so no mouse has to be moved.
                const juce::Image image = paintState(*button, c.over, c.down, scale);
                const juce::String what = juce::String(file) + " x" + juce::String(scale) + " " + c.images +
                                          (c.over ? " over" : "") + (c.down ? " down" : "");
                EXPECT_EQ(frameAt(image, 10, 15, scale), c.frame) << what;
                EXPECT_EQ(frameAt(image, 1, 1, scale), c.frame) << what;
                // A probe close to the bottom right corner would catch the next frame showing
                // through or the frame being drawn too small.
                EXPECT_EQ(frameAt(image, 18, 28, scale), c.frame) << what;
            }

    // Without a count the whole strip is one frame, whatever the state asks for.
    auto whole = make<JSImageButton>("image_button", "\"width\": 20, \"height\": 90, \"images\": "
                                                     "{\"file_name_sprite\": \"ib_strip.png\", \"frame_index_pressed\": 2}");
    // The strip is 3 * 30 = 90 high, like the button. Drawn whole, y = 15 falls in its first part
    // and y = 75 in its third, although the button is pressed and asks for frame 2.
    const juce::Image image = paintState(*whole, false, true);
    EXPECT_EQ(frameAt(image, 10, 15), 0);
    EXPECT_EQ(frameAt(image, 10, 75), 2);
}

// Covers buttons made from separate picture files, where a state without its own picture falls
// back to the idle one.
TEST_F(ImageControls, AnImageButtonShowsThePictureOfItsState)
{
    struct Case
    {
        const char* members;
        bool over, down;
        int frame; // at the centre; -1: nothing
    };
    const char* all = "\"file_name_image\": \"ib_idle.png\", \"file_name_image_pressed\": \"ib_pressed.png\", "
                      "\"file_name_image_hovered\": \"ib_hovered.png\"";
    const char* idleOnly = "\"file_name_image\": \"ib_idle.png\"";
    // As with sprites, pressed wins over hovered. The missing file draws nothing in any state.
    const Case cases[] = {
        {all, false, false, 20},
        {all, true, false, 22},
        {all, true, true, 21},
        {idleOnly, false, true, 20},
        {idleOnly, true, false, 20},
        {"\"file_name_image\": \"ib_missing.png\"", true, true, -1},
        // Given both, the sprite is drawn.
        {"\"file_name_image\": \"ib_idle.png\", \"images\": {\"file_name_sprite\": \"ib_strip.png\", "
         "\"sprite_frames\": 3}",
         false, false, 0},
    };
    for (const Case& c : cases)
    {
        auto button = make<JSImageButton>("image_button", "\"width\": 20, \"height\": 30, " + juce::String(c.members));
        ASSERT_NE(button, nullptr);
        const juce::Image image = paintState(*button, c.over, c.down);
        EXPECT_EQ(frameAt(image, 10, 15), c.frame) << c.members;
        // Pictures numbered from 20 are the 8 by 6 ones. Centred in 20 by 30 they cover x from 6
        // to 13 and y from 12 to 17, so (10, 15) hits them and (1, 1) does not. The sprite row
        // fills the button and is left out.
        if (c.frame >= 20)
        {
            EXPECT_EQ(frameAt(image, 1, 1), -1) << "drawn centred at its size: " << c.members;
        }
    }
}

// Same rules as for the other image controls, with either a sprite frame or the idle picture
// giving the size.
TEST_F(ImageControls, AnImageButtonTakesItsSizeFromItsImages)
{
    struct Case
    {
        const char* members;
        bool valid;
        int width, height;
    };
    // A sprite gives one frame, 20 by 30, and not the 90 of the strip; the @2x frames of 40 by 60
    // are halved to match. Without the flag the descriptor's 40 by 12 wins over the 8 by 6
    // picture. A button that names no image at all fails validation, even with a width and height.
    const Case cases[] = {
        {"\"image_defines_control_size\": true, \"images\": {\"file_name_sprite\": \"ib_strip.png\", "
         "\"sprite_frames\": 3}",
         true, 20, 30},
        {"\"image_defines_control_size\": true, \"images\": {\"file_name_sprite\": \"ib_strip@2x.png\", "
         "\"sprite_frames\": 3}",
         true, 20, 30},
        {"\"image_defines_control_size\": true, \"file_name_image\": \"ib_idle.png\"", true, 8, 6},
        {"\"width\": 40, \"height\": 12, \"file_name_image\": \"ib_idle.png\"", true, 40, 12},
        // Without the image that gives the size the descriptor's size stays.
        {"\"width\": 40, \"height\": 12, \"image_defines_control_size\": true, \"file_name_image\": \"ib_missing.png\"",
         true, 40, 12},
        {"\"width\": 40, \"height\": 12, \"image_defines_control_size\": true, \"images\": {\"file_name_sprite\": "
         "\"ib_strip.png\", \"sprite_frames\": 0}",
         true, 40, 12},
        {"\"width\": 40, \"height\": 12", false, 0, 0},
    };
    for (const Case& c : cases)
    {
        auto button = make<JSImageButton>("image_button", c.members);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->validateProperties(), c.valid) << c.members;
        EXPECT_EQ(button->getWidth(), c.width) << c.members;
        EXPECT_EQ(button->getHeight(), c.height) << c.members;
    }
    // The descriptor's identifier becomes the JUCE component ID, by which the button can be looked
    // up.
    auto named = make<JSImageButton>("image_button", "\"width\": 4, \"height\": 4, \"identifier\": \"save\", "
                                                     "\"file_name_image\": \"ib_idle.png\"");
    EXPECT_EQ(named->getComponentID(), "save");
}

} // namespace
} // namespace zorv::vortan::test
