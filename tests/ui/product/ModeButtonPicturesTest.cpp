// The embedded mode-button pictures as the row cuts them, at the base resolution and on a
// display of double resolution: each button shows its own frame, the lamp lit only on the
// buttons the "Mode" state lights.

#include "ui/product/ProductEditorSupport.h"

#include "ui/controls/ControlTestSupport.h"
#include "ui/runtime/VortanModeButtons.h"
#include "ui/support/UiTestSupport.h"

namespace zorv::vortan::test
{
namespace
{

class ModeButtonPictures : public UiTest
{
protected:
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite() { ProductProcessor::release(); }
};

juce::Colour pixel(const juce::Image& shot, int x, int y, float scale)
{
    return shot.getPixelAt(static_cast<int>(static_cast<float>(x) * scale),
                           static_cast<int>(static_cast<float>(y) * scale));
}

/** Whether the pixel shows the lit lamp: the accent blue, bright and opaque. */
bool lampLit(const juce::Image& shot, int x, int y, float scale)
{
    const juce::Colour c = pixel(shot, x, y, scale);
    return c.getAlpha() == 0xFF && c.getBlue() > 200 && c.getRed() < 140 && c.getGreen() > 150;
}

bool lampDark(const juce::Image& shot, int x, int y, float scale)
{
    const juce::Colour c = pixel(shot, x, y, scale);
    return c.getAlpha() == 0xFF && c.getBrightness() < 0.15f;
}

TEST_F(ModeButtonPictures, OnlyTheLitButtonsShowTheirLampAtEitherResolution)
{
    TopScreenEditor e(productProcessor());
    VortanModeButtons& row = *e.getModeButtons();
    const int lampX[4] = {45, 91 + 42, 176 + 42, 261 + 45};
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE(scale);
        // A paint at the display's scale tells the editor which pictures to take.
        e.createComponentSnapshot(juce::Rectangle<int>(0, 0, 4, 4), true, scale);
        deliverMessages();
        row.attachEditor(&e);
        EXPECT_EQ(e.isDoubleResolutionImage("Vortan_Buttons3D_1.png"), scale == 2.0f);
        row.setModeState("BROWSERPROG");
        const juce::Image shot = snapshot(row, scale);
        const bool lit[4] = {true, false, true, false};
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_TRUE(lit[i] ? lampLit(shot, lampX[i], 10, scale) : lampDark(shot, lampX[i], 10, scale));
        }
        VortanModeButtons::VortanModeButton& combi = row.getButton(VortanModeButtons::combi);
        const juce::Image pressed = paintState(combi, false, true, scale);
        EXPECT_TRUE(lampDark(pressed, 42, 11, scale)) << "the pressed frame keeps its lamp dark";
    }
}

} // namespace
} // namespace zorv::vortan::test
