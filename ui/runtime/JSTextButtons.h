#pragma once

// Two scripted buttons on the framework's text button. A segmented button
// ("segmented_button") is a row or column of equal segments cut from three strip pictures (all
// off, all on, all hovered); a click writes the index of the segment under the mouse. A
// rounded text button ("rc_text_button") draws fill, outline and text in a normal and a
// pressed colour, or a picture; it writes nothing itself, scripts give it an action.

#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSListeners.h"
#include "ui/runtime/PluginEditorBase.h"

#include <array>
#include <memory>

namespace zorv::vortan
{

class JSSegmentedButton : public juce::TextButton, public JSControlBase, public SegmentValueSource
{
public:
    JSSegmentedButton(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~JSSegmentedButton() override;

    bool wantsTextUpdates() override { return false; }
    void setValueFromParameter(float plainValue) override;
    void onEditorReady() override {}
    void reloadImages() override;
    bool validateProperties() override { return true; }
    void applyProperties() override;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;

    virtual int getSelectedSegment() const { return selectedSegment; }
    float getCurrentSegmentValue() const override { return static_cast<float>(getSelectedSegment()); }
    int getHoveredSegment() const { return hoveredSegment; }
    int getSegmentCount() const { return segmentCount; }

    /** The segment under a local point; -1 for a button of no segments or no extent. */
    int segmentAt(juce::Point<int> position) const;

protected:
    int selectedSegment = 0;
    int hoveredSegment = 0;
    int segmentCount = 0;
    bool segmentsHorizontal = true;
    bool segmentsInverted = false;
    EnhancedImage offImage;
    EnhancedImage onImage;
    EnhancedImage overImage;

private:
    std::unique_ptr<JSSegmentedButtonListener> listener;
};

class JSRCTextButton : public juce::TextButton, public JSControlBase
{
public:
    JSRCTextButton(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~JSRCTextButton() override = default;

    /** Texts reach it and are dropped: parameter changes never show on the button. */
    bool wantsTextUpdates() override { return true; }
    void applyProperties() override;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    /** Dimmed to 0.8 while down when the pressed look would otherwise not differ. */
    void buttonStateChanged() override;

    void setImage(const EnhancedImage& image);
    void setPressedImage(const EnhancedImage& image);
    void setFillColour(juce::Colour colour);
    void setPressedFillColour(juce::Colour colour);
    void setTextColour(juce::Colour colour);
    void setPressedTextColour(juce::Colour colour);
    void setOutlineColour(juce::Colour colour);

protected:
    std::array<juce::Colour, 2> fillColours{};
    std::array<juce::Colour, 2> textColours{};
    std::array<juce::Colour, 2> outlineColours{};
    int outlineThickness = 0;
    bool hasImage = false;
    bool hasPressedImage = false;
    EnhancedImage image;
    EnhancedImage pressedImage;
    juce::Font font;
    float cornerSize = 4.0f;
};

} // namespace zorv::vortan
