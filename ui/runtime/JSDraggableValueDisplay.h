#pragma once

// A knob that shows its value as text ("draggable_value_display"): a rectangle of text the
// user drags vertically to change the bound parameter. Range, drag, gestures, Alt-click reset
// and the sizing rules of images are the knob's; only the drawing is its own. Subclasses show
// the parameter's value texts instead of the number.

#include "ui/runtime/JSKnob.h"

namespace zorv::vortan
{

class JSDraggableValueDisplay : public JSKnob
{
public:
    JSDraggableValueDisplay(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);

    void applyProperties() override;
    void paint(juce::Graphics& g) override;

    /** The text paint draws. */
    juce::String displayedText() const;
    const juce::Font& getValueFont() const { return valueFont; }
    juce::Colour getValueTextColour() const { return valueTextColour; }

protected:
    bool showsValueTexts = false;
    juce::Colour valueTextColour{0xFFFFFFFFu};
    juce::Font valueFont{16.0f, juce::Font::plain};
};

} // namespace zorv::vortan
