#pragma once

// The scripted image button ("image_button"): a button drawn from a state's image, or from a
// frame of a sprite strip drawn nine-sliced so that one strip serves every button size. It
// binds no parameter; what a click does is the "action" the editor attaches to it.

#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/NineSlice.h"
#include "ui/runtime/PluginEditorBase.h"

namespace zorv::vortan
{

class JSImageButton : public juce::ImageButton, public JSControlBase, public NineSlice
{
public:
    JSImageButton(PluginEditorBase* editor, juce::DynamicObject* descriptor);
    ~JSImageButton() override;

    bool wantsTextUpdates() override { return false; }
    void reloadImages() override;
    bool validateProperties() override;
    void applyProperties() override;

    void paintButton(juce::Graphics& g, bool over, bool down) override;

    void setActive(bool isActiveNow);
    bool isActive() const { return active; }

    /** The sprite frame a state shows: a negative state frame falls back to the normal one,
        and every frame is held inside the strip. */
    int spriteFrameFor(bool over, bool down) const;

protected:
    juce::String identifier;
    juce::String imageFileName;
    juce::String pressedImageFileName;
    juce::String hoveredImageFileName;
    juce::String activeImageFileName;
    juce::String spriteFileName;
    EnhancedImage* idleImage = nullptr;
    EnhancedImage* pressedImage = nullptr;
    EnhancedImage* hoveredImage = nullptr;
    EnhancedImage* spriteImage = nullptr;
    int frameCount = 1;
    int normalFrame = 0;
    int pressedFrame = 1;
    int hoveredFrame = 0;
    int activeFrame = 0;
    bool active = false;

private:
    bool registeredForReload = false;
};

} // namespace zorv::vortan
