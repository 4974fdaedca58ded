#pragma once

// The scripted text label ("label"): a fixed text in a chosen font, colour and alignment, over
// a nine-slice background image, a rounded background with a border or a plain fill, with a
// drop shadow, with colours that follow the mouse, and a click that may set a UI state. It
// shows no parameter value. The value popup and the product's info labels are labels too.

#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/NineSlice.h"

#include <memory>

namespace zorv::vortan
{

/** The label alignments by name: "left", "right", "center" (horizontal only), "center_center",
    "justified". A name not in the table is entered with no flags (top left). */
class LabelJustificationTable
{
public:
    static juce::Justification lookUp(const juce::String& name);
};

struct LabelColours
{
    juce::Colour border, background, text;
};

class JSLabel : public juce::Label, public JSControlBase, public NineSlice
{
public:
    JSLabel(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter = nullptr);
    ~JSLabel() override;


    bool wantsTextUpdates() override { return false; }
    void reloadImages() override;
    bool validateProperties() override;
    void applyProperties() override;

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void textWasChanged() override;

    /** The build variables ("$NAME", "$VERSION", "$BIT", "$BUILD", "$OS") replaced, when the
        descriptor asks for it. */
    virtual juce::String expandVariables(const juce::String& text);

    const LabelColours& getCurrentColours() const { return currentColours; }

protected:
    EnhancedImage* backgroundImage = nullptr;
    std::unique_ptr<juce::DropShadower> labelShadow;
    int cornerRadius = 0;
    int borderThickness = 0;
    LabelColours currentColours, normalColours, hoverColours, pressedColours;
    bool isHovering = false;
    bool isPressed = false;
    bool clickTriggersState = false;
    bool hasStateColours = false;
    juce::String triggerGroup;
    juce::String triggerState;
    bool escapeVariables = false;
    juce::String pendingText;
    bool textPending = false;

private:
    void applyCurrentColours();
};

} // namespace zorv::vortan
