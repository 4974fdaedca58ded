// The embedded resources: keys, sizes of the drawn pictures, fonts and the script.

#include "PluginTestSupport.h"

#include "plugin/ResourceNames.h"
#include "plugin/ResourceRegistry.h"

#include <cstring>

namespace zorv::vortan
{
namespace
{

/** Width and height from a PNG's header. */
std::pair<int, int> pngSize(const ResourceData& r)
{
    // Reads four bytes as a big-endian number, the byte order PNG uses. The view through uint8_t
    // keeps bytes above 127 from turning negative, and widening to 32 bits before the shift keeps
    // the top byte out of the sign bit. Bytes 00 00 07 08 give 7 * 256 + 8 = 1800.
    auto u32 = [&](int at)
    {
        const auto* b = reinterpret_cast<const uint8_t*>(r.data) + at;
        return static_cast<int>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) |
                                b[3]);
    };
    // A PNG starts with 8 signature bytes, then the first chunk's 4-byte length and 4-byte type,
    // so the width sits at 16 and the height at 20. The size is not checked here: the data must
    // hold at least 24 bytes.
    return {u32(16), u32(20)};
}

TEST(ResourceRegistry, HoldsEveryImageFontAndTheScript)
{
    // The counts are exact, so adding or removing a resource means changing them here, and for
    // images also the totals of pictures and twins below.
    EXPECT_EQ(ResourceRegistry::images().size(), 132u);
    EXPECT_EQ(ResourceRegistry::fonts().size(), 18u);
    EXPECT_EQ(ResourceRegistry::scripts().size(), 1u);
    // In string order the weight digits decide before the style name, so 100 comes first and 900
    // last.
    EXPECT_EQ(ResourceRegistry::fonts().begin()->first, "jost100hairline_ttf");
    EXPECT_EQ(ResourceRegistry::fonts().rbegin()->first, "jost900blackitalic_ttf");
    for (const auto& [key, font] : ResourceRegistry::fonts())
    {
        // An assertion rather than an expectation, because the next check reads the first four
        // bytes.
        ASSERT_GT(font.size, 12) << key;
        // Compared by length, since the tag begins with a zero byte and a string comparison would
        // stop there.
        EXPECT_EQ(std::memcmp(font.data, "\x00\x01\x00\x00", 4), 0) << key << " is a TrueType file";
        EXPECT_NE(juce::Typeface::createSystemTypefaceFor(font.data, static_cast<size_t>(font.size)), nullptr)
            << key;
    }
}

TEST(ResourceRegistry, DrawsThePicturesAtTheirSizesWithTwinsWhereListed)
{
    struct Case
    {
        const char* key;
        int width, height;
        bool twin;
    };
    // Strips are listed at their full height: 8960 is 128 knob frames of 70, and 105 is three tab
    // frames of 35.
    const Case cases[] = {
        {"vortan_bg_png", 1800, 1200, true},         {"vortan_knob_png", 70, 8960, true},
        {"vortan_knob_bipolar_png", 70, 8960, true}, {"vortan_knob_3d_png", 57, 7296, true},
        {"vortan_joystick_png", 2574, 3069, false},  {"vortan_about_png", 1000, 625, false},
        {"vortan_bank_inta_png", 511, 391, false},   {"vortan_bank_userd_png", 511, 391, false},
        {"vortan_bank_shadow_png", 551, 431, false}, {"vortan_kbd_e_in_png", 32, 370, true},
        {"vortan_kbd_gsharp_png", 18, 241, true},    {"vortan_tabs_pitch_png", 86, 105, true},
        {"vortan_tabs_glow_png", 86, 20, true},      {"vortan_favorite_star_on_png", 24, 24, false},
    };
    for (const Case& c : cases)
    {
        const ResourceData* image = ResourceRegistry::findImage(c.key);
        ASSERT_NE(image, nullptr) << c.key;
        EXPECT_EQ(std::memcmp(image->data, "\x89PNG\r\n\x1a\n", 8), 0) << c.key;
        EXPECT_EQ(pngSize(*image), std::make_pair(c.width, c.height)) << c.key;
        const ResourceData* twin = ResourceRegistry::findImage(doubleResolutionKey(c.key));
        // Checks both directions: a listed twin that is missing fails, and so does a twin that the
        // table says should not exist.
        ASSERT_EQ(twin != nullptr, c.twin) << c.key;
        if (twin != nullptr)
        {
            EXPECT_EQ(pngSize(*twin), std::make_pair(2 * c.width, 2 * c.height)) << c.key;
        }
    }
    // Every image decodes.
    for (const auto& [key, image] : ResourceRegistry::images())
    {
        // The size checks read only the header, so damaged pixel data shows up only here. The loop
        // covers the double-resolution images too.
        EXPECT_TRUE(juce::ImageFileFormat::loadFrom(image.data, static_cast<size_t>(image.size)).isValid())
            << key;
    }
}

TEST(ResourceRegistry, EverySpriteHoldsWholeFramesOfItsControlAndEveryTwinIsTwiceItsPicture)
{
    // Frames stacked top to bottom, in the sizes the controls cut them at.
    struct Sprite
    {
        const char* key;
        int width, frameHeight, frames;
    };
    // The height is that of one frame. The joystick is a grid, so its 33 columns of 78 are
    // multiplied into the width (2574) and its 33 rows of 93 are the frames (3069 in all).
    const Sprite sprites[] = {
        {"vortan_buttons3d_1_png", 91, 44, 3},   {"vortan_buttons3d_2_png", 85, 44, 3},
        {"vortan_buttons3d_3_png", 85, 44, 3},   {"vortan_buttons3d_4_png", 91, 44, 3},
        {"vortan_tabs_easy_png", 86, 35, 3},     {"vortan_tabs_osc_png", 86, 35, 3},
        {"vortan_tabs_pitch_png", 86, 35, 3},    {"vortan_tabs_filter_png", 86, 35, 3},
        {"vortan_tabs_amp_png", 86, 35, 3},      {"vortan_tabs_lfo_png", 86, 35, 3},
        {"vortan_tabs_ifx_png", 86, 35, 3},      {"vortan_tabs_arp_png", 86, 35, 3},
        {"vortan_close_button_png", 24, 24, 3},  {"vortan_checkbox_png", 22, 22, 3},
        {"vortan_key_icon_png", 16, 16, 3},      {"vortan_button_png", 120, 32, 3},
        {"vortan_sw1_png", 48, 20, 4},           {"vortan_sw2_png", 48, 20, 4},
        {"vortan_knob_png", 70, 70, 128},        {"vortan_knob_bipolar_png", 70, 70, 128},
        {"vortan_knob_3d_png", 57, 57, 128},     {"vortan_kbd_c_png", 32, 185, 2},
        {"vortan_kbd_e_png", 32, 185, 2},        {"vortan_kbd_b_png", 32, 185, 2},
        {"vortan_joystick_png", 33 * 78, 93, 33}, {"vortan_arrowdown_s_2_png", 8, 7, 1},
        {"vortan_arrowleft_s_2_png", 7, 8, 1},   {"vortan_levelmeter_bg_png", 267 + 4, 2 * 4 + 6, 1},
    };
    for (const Sprite& s : sprites)
    {
        const ResourceData* image = ResourceRegistry::findImage(s.key);
        ASSERT_NE(image, nullptr) << s.key;
        EXPECT_EQ(pngSize(*image), std::make_pair(s.width, s.frameHeight * s.frames)) << s.key;
    }
    int pictures = 0, twins = 0;
    for (const auto& [key, image] : ResourceRegistry::images())
    {
        // Twins are reached through their base picture, so they are neither counted as pictures
        // nor asked for a twin of their own.
        if (key.find("@2x") != std::string::npos) continue;
        ++pictures;
        const ResourceData* twin = ResourceRegistry::findImage(doubleResolutionKey(key));
        // A picture without a twin is allowed here; losing one is caught by the total after the
        // loop.
        if (twin == nullptr) continue;
        ++twins;
        const auto [w, h] = pngSize(image);
        EXPECT_EQ(pngSize(*twin), std::make_pair(2 * w, 2 * h)) << key;
    }
    // 78 pictures and 54 twins make up the 132 images, so together the totals also rule out a twin
    // whose base picture is absent.
    EXPECT_EQ(pictures, 78);
    EXPECT_EQ(twins, 54);
}

// Gives an invalid image when the key is unknown or the data does not decode, so callers assert
// isValid() before reading pixels.
juce::Image decoded(const char* key)
{
    const ResourceData* data = ResourceRegistry::findImage(key);
    return data != nullptr ? juce::ImageFileFormat::loadFrom(data->data, static_cast<size_t>(data->size)) : juce::Image();
}

TEST(ResourceRegistry, TheSelectorFieldsAreEvenAlongTheirWidthSoThatTheyTileWithoutSeams)
{
    // Value displays and combo boxes slice these fields with thin borders and repeat the
    // middle: a column that differs (an arrow, a rounded end) would repeat along the box.
    for (const char* key : {"vortan_selector_light_png", "vortan_selector_light@2x_png", "vortan_selector_dark_png",
                            "vortan_selector_dark@2x_png"})
    {
        const juce::Image image = decoded(key);
        ASSERT_TRUE(image.isValid()) << key;
        // Differences are counted and checked once per image, which gives one failure with a total
        // instead of one per pixel.
        int uneven = 0;
        // Each pixel is compared with column 0 of its own row, so shading from top to bottom is
        // allowed and only changes along the width count.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 1; x < image.getWidth(); ++x)
                uneven += image.getPixelAt(x, y) != image.getPixelAt(0, y) ? 1 : 0;
        EXPECT_EQ(uneven, 0) << key;
    }
}

TEST(ResourceRegistry, TheJoystickAndKnobFramesRunTheWayTheirControlsCountThem)
{
    // The joystick cuts column = bend (left to right) and row = controller 1 (up, row 0) to
    // controller 2 (down, last row): the stick's bright top must move that way.
    const juce::Image joystick = decoded("vortan_joystick_png");
    ASSERT_TRUE(joystick.isValid());
    // Averages the positions of the bright pixels in one cell, measured from that cell's corner so
    // that results from different cells compare directly. Cell (16, 16) starts at pixel (1248,
    // 1488).
    auto stickTop = [&](int column, int row)
    {
        float sx = 0, sy = 0, n = 0;
        for (int y = 0; y < 93; ++y)
            for (int x = 0; x < 78; ++x)
                if (joystick.getPixelAt(78 * column + x, 93 * row + y).getBrightness() > 0.3f)
                {
                    sx += static_cast<float>(x);
                    sy += static_cast<float>(y);
                    n += 1;
                }
        // The divisor is at least 1, so a cell without bright pixels gives (0, 0) instead of
        // dividing by zero.
        return juce::Point<float>(sx / std::max(1.0f, n), sy / std::max(1.0f, n));
    };
    // Columns and rows run from 0 to 32, which makes 16 the rest position on both axes.
    const juce::Point<float> centre = stickTop(16, 16);
    EXPECT_LT(stickTop(0, 16).x, centre.x - 8);
    EXPECT_GT(stickTop(32, 16).x, centre.x + 8);
    EXPECT_LT(stickTop(16, 0).y, centre.y - 8);
    EXPECT_GT(stickTop(16, 32).y, centre.y + 8);
    // Moving along the rows alone must leave the horizontal position within a pixel.
    EXPECT_NEAR(stickTop(16, 0).x, centre.x, 1.0f);

    // Knob strips run from the minimum (top frame) to the maximum: the lit part of the ring
    // grows along the strip, and the bipolar ring is unlit at its middle frame.
    auto litPixels = [](const juce::Image& strip, int frame)
    {
        // Frames are square, so the strip's width is also the frame height: in a strip 70 wide,
        // frame 64 starts at row 4480.
        const int size = strip.getWidth();
        int lit = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const juce::Colour c = strip.getPixelAt(x, size * frame + y);
                // Counts nearly opaque pixels with strong blue and limited red; the red limit
                // keeps white and light grey out.
                lit += c.getAlpha() > 200 && c.getBlue() > 200 && c.getRed() < 140 ? 1 : 0;
            }
        return lit;
    };
    const juce::Image knob = decoded("vortan_knob_png"), bipolar = decoded("vortan_knob_bipolar_png");
    ASSERT_TRUE(knob.isValid() && bipolar.isValid());
    EXPECT_LT(litPixels(knob, 0), 30);
    // The floor of 1 keeps the test meaningful when the first frame has no lit pixels: frame 64
    // must then exceed 10. With 20 lit pixels it must exceed 200.
    EXPECT_GT(litPixels(knob, 64), 10 * std::max(1, litPixels(knob, 0)));
    EXPECT_GT(litPixels(knob, 127), litPixels(knob, 64) + 100);
    EXPECT_LT(litPixels(bipolar, 64), 30);
    // Both ends must be lit, since this ring grows outwards from the middle in either direction.
    EXPECT_GT(litPixels(bipolar, 0), 150);
    EXPECT_GT(litPixels(bipolar, 127), 150);
}

TEST(ResourceRegistry, TheScriptIsANulTerminatedText)
{
    // at() throws for a missing key, which fails the test before anything is read.
    const ResourceData& script = ResourceRegistry::scripts().at("vortan_ui_js");
    ASSERT_GT(script.size, 0);
    // The size leaves out the terminator, so this reads the byte just after the text, which must
    // belong to the embedded array.
    EXPECT_EQ(script.data[script.size], '\0');
    // Equal lengths also show that no NUL sits inside the text, where C string code would cut it
    // short.
    EXPECT_EQ(std::strlen(script.data), static_cast<size_t>(script.size));
}

TEST(ResourceNames, FoldFileNamesIntoKeys)
{
    // Both modes lower the case and turn the extension's dot into an underscore. With true the @
    // survives, which keeps "@2x" in image keys; with false it is dropped, as is the hyphen, while
    // a space becomes an underscore.
    EXPECT_EQ(foldResourceName("Vortan_Knob_3D.png", true), "vortan_knob_3d_png");
    EXPECT_EQ(foldResourceName("Vortan_Knob_3D@2x.png", true), "vortan_knob_3d@2x_png");
    EXPECT_EQ(foldResourceName("Jost-400-Book.ttf", false), "jost400book_ttf");
    EXPECT_EQ(foldResourceName("a b@c", false), "a_bc");
    // The marker goes before the "_png" ending, the same form that folding an "@2x.png" file name
    // gives, so a lookup by this key finds the twin.
    EXPECT_EQ(doubleResolutionKey("vortan_about_png"), "vortan_about@2x_png");
}

} // namespace
} // namespace zorv::vortan
