// The product's image buttons, measured in what they paint, and the font adjuster.

#include "ui/runtime/VortanImageButtons.h"

#include <gtest/gtest.h>

namespace zorv::vortan
{
namespace
{

// Paints the buttons into images and reads pixels back, so the tests check the visible result and
// not the drawing calls. The colours stand for the sprite's frames by index, which lets one pixel
// tell which frame was drawn. The JUCE initialiser comes first in each button test, so that it
// outlives the button declared after it.
const juce::Colour kFrames[3] = {juce::Colours::red, juce::Colours::lime, juce::Colours::blue};

/** A sprite of 10 x 90 whose three frames of 30 are filled with the colours above. */
juce::Image sprite()
{
    juce::Image image(juce::Image::ARGB, 10, 90, true);
    // Frame 1, for example, fills the rows 30 to 59 with lime.
    for (int f = 0; f < 3; ++f) image.clear({0, 30 * f, 10, 30}, kFrames[f]);
    return image;
}

// Calls paintButton directly, so highlight and press are plain arguments and no mouse is needed.
// The image starts transparent, so whatever is opaque came from the button.
template <typename Button>
juce::Image paint(Button& button, bool highlighted, bool down)
{
    juce::Image out(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g(out);
    button.paintButton(g, highlighted, down);
    return out;
}

// The edges of letters are blended, so the strongest pixel is taken as the alpha the text was
// drawn with.
int maxAlpha(const juce::Image& image)
{
    int alpha = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) alpha = std::max(alpha, int(image.getPixelAt(x, y).getAlpha()));
    return alpha;
}

TEST(VortanImageButtons, TheSpriteFrameFollowsTheButtonsState)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    VortanImageTextButton button("b");
    button.setSize(40, 20);
    button.setImage(sprite());
    struct Case
    {
        bool on, highlighted, down;
        int frame;
    };
    // Hover and press share frame 1, while the toggled state wins over both and gives frame 2.
    for (const Case& c : {Case{false, false, false, 0}, Case{false, true, false, 1}, Case{false, false, true, 1},
                          Case{true, false, false, 2}, Case{true, true, true, 2}})
    {
        button.setToggleState(c.on, juce::dontSendNotification);
        const juce::Image out = paint(button, c.highlighted, c.down);
        // Points near two opposite corners and at the centre show that the frame of 10 x 30 is
        // stretched over the whole 40 x 20 button.
        for (const juce::Point<int> p : {juce::Point<int>(2, 1), juce::Point<int>(20, 10), juce::Point<int>(37, 18)})
            EXPECT_EQ(out.getPixelAt(p.x, p.y).toDisplayString(true), kFrames[c.frame].toDisplayString(true))
                << c.on << c.highlighted << c.down << " at " << p.toString();
    }
}

TEST(VortanImageButtons, TheCaptionIsHalfAlphaWhenDisabled)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    VortanImageTextButton button("b");
    button.setButtonText("MMMM");
    // Large bold letters have strokes wide enough to cover some pixels fully, which the expected
    // 255 relies on.
    button.font = juce::Font(18.0f, juce::Font::bold);
    button.setSize(80, 30);
    const int enabled = maxAlpha(paint(button, false, false));
    button.setEnabled(false);
    const int disabled = maxAlpha(paint(button, false, false));
    EXPECT_EQ(enabled, 255) << "no sprite: only the caption";
    EXPECT_NEAR(disabled, 128, 2);
}

TEST(VortanImageButtons, AnImageButtonOnAndPressedDrawsImageOverlayAndOutline)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::Image off(juce::Image::ARGB, 4, 4, true), on(juce::Image::ARGB, 4, 4, true);
    off.clear(off.getBounds(), juce::Colours::black);
    on.clear(on.getBounds(), juce::Colour(0, 0, 100));
    VortanImageButton button("i");
    button.setSize(20, 20);
    button.setImages(off, on);
    // Stretches the 4 x 4 image over the whole button, so that both pixels read below lie on it.
    button.setImagePlacement(juce::RectanglePlacement::stretchToFit);
    struct Case
    {
        bool outline;
        juce::uint8 edgeRed;
    };
    button.setToggleState(true, juce::dontSendNotification);
    for (const Case& c : {Case{true, 140}, Case{false, 30}})
    {
        button.outlineWhenOn = c.outline;
        const juce::Image out = paint(button, false, true);
        const juce::Colour centre = out.getPixelAt(10, 10), edge = out.getPixelAt(1, 10);
        // White at alpha 30 lifts blue from 100 by 155 * 30 / 255, about 18, to 118, and red from
        // 0 to 30. The black image for the off state would give a blue of just 30.
        EXPECT_NEAR(centre.getBlue(), 100 + (255 - 100) * 30 / 255, 2) << "image, then the white overlay";
        EXPECT_NEAR(centre.getRed(), 30, 2);
        EXPECT_NEAR(edge.getRed(), c.edgeRed, 2) << c.outline;
    }
}

TEST(VortanImageButtons, TheFontAdjusterScalesHeightAndSetsKerning)
{
    const juce::Font adjusted = VortanFontAdjuster().adjust(juce::Font(20.0f));
    // A height of 20 becomes 18.2, a factor of 0.91.
    EXPECT_NEAR(adjusted.getHeight(), 18.2f, 1e-4f);
    EXPECT_FLOAT_EQ(adjusted.getExtraKerningFactor(), -0.02f);
}

} // namespace
} // namespace zorv::vortan
