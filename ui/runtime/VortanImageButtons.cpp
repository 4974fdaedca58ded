/*
 * Paints two kinds of button wholly from supplied images. The header's setters only store state
 * and request a repaint, and the paint methods choose the picture from the toggle state each time.
 */
#include "ui/runtime/VortanImageButtons.h"

namespace zorv::vortan
{

namespace
{
const juce::Colour kOutline(140, 212, 255);
const juce::Colour kCaption(217, 235, 250);
} // namespace

void VortanImageButton::paintButton(juce::Graphics& g, bool, bool down)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    g.drawImage(getToggleState() ? toggledImage : normalImage, area, juce::RectanglePlacement(placement), false);
    // 30 is out of 255, about 12% white; the cast picks the byte overload, as the float one
    // expects 0 to 1.
    if (down) g.fillAll(juce::Colours::white.withAlpha(static_cast<juce::uint8>(30)));
    if (outlineWhenOn && getToggleState())
    {
        g.setColour(kOutline);
        g.drawRect(0, 0, getWidth(), getHeight(), 3);
    }
}

void VortanImageTextButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    if (background.isValid() && showBackground)
    {
        g.setOpacity(backgroundOpacity);
        g.drawImage(background, 0, 0, getWidth(), getHeight(), 0, 0, background.getWidth(), background.getHeight());
        // Opacity carries over to later image draws, so without this reset the sprite would fade
        // with the background.
        g.setOpacity(1.0f);
    }
    if (sprite.isValid())
    {
        const int frameHeight = sprite.getHeight() / 3;
        g.drawImage(sprite, 0, 0, getWidth(), getHeight(), 0, frameFor(highlighted, down) * frameHeight,
                    sprite.getWidth(), frameHeight);
    }
    g.setColour(kCaption.withAlpha(isEnabled() ? 1.0f : 0.5f));
    g.setFont(font);
    // A caption too long for one line is squeezed to 70% width at most before it is shortened.
    g.drawFittedText(getButtonText(), 8, 0, getWidth() - 16, getHeight(), juce::Justification::centred, 1, 0.7f);
}

} // namespace zorv::vortan
