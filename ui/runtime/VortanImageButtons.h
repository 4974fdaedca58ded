#pragma once

// The product's own image buttons and font adjustment, used by its panels (browsers, dialogs,
// the PCG import wizard); the UI script never creates them.

#include <juce_gui_basics/juce_gui_basics.h>

namespace zorv::vortan
{

/** Shows one of two images by its toggle state. */
class VortanImageButton : public juce::TextButton
{
public:
    explicit VortanImageButton(const juce::String& name) : juce::TextButton(name) {}

    void setImages(const juce::Image& normal, const juce::Image& toggled)
    {
        normalImage = normal;
        toggledImage = toggled;
        repaint();
    }
    void setImagePlacement(int placementFlags)
    {
        placement = placementFlags;
        repaint();
    }
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    bool outlineWhenOn = true;

private:
    juce::Image normalImage, toggledImage;
    int placement = juce::RectanglePlacement::centred;
};

/** A three-frame sprite (normal, hovered or pressed, on; stacked top to bottom) with a caption,
    over an optional background image. */
class VortanImageTextButton : public juce::TextButton
{
public:
    explicit VortanImageTextButton(const juce::String& name) : juce::TextButton(name) {}

    void setImage(const juce::Image& image)
    {
        sprite = image;
        repaint();
    }
    void setBackgroundImage(const juce::Image& image)
    {
        background = image;
        repaint();
    }
    void setBackgroundImageVisible(bool visible)
    {
        showBackground = visible;
        repaint();
    }
    /** The sprite frame a state shows: 2 when on, else 1 when pressed or hovered, else 0. */
    int frameFor(bool highlighted, bool down) const { return getToggleState() ? 2 : (highlighted || down ? 1 : 0); }
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    juce::Font font;
    float backgroundOpacity = 1.0f;

private:
    juce::Image sprite;
    bool showBackground = false;
    juce::Image background;
};

/** Derives the product's text font from a given font. */
class VortanFontAdjuster
{
public:
    virtual ~VortanFontAdjuster() = default;
    juce::Font adjust(const juce::Font& font) const
    {
        return font.withHeight(font.getHeight() * heightScale).withExtraKerningFactor(extraKerning);
    }

    float heightScale = 0.91f;
    float extraKerning = -0.02f;
};

} // namespace zorv::vortan
