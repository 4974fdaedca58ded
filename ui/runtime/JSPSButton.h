#pragma once

// The momentary bar button ("psbutton"): a knob that behaves as a pad. Dragging up raises the
// bound parameter and letting go returns it to 0. Without a sprite it draws a bar that fills
// from the bottom.

#include "ui/runtime/JSKnob.h"

namespace zorv::vortan
{

class JSPSButton : public JSKnob
{
public:
    static constexpr juce::uint32 kBarColour = 0xFFFFCC00u;

    JSPSButton(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);

    void paint(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /** The bar's height in pixels for the current value: value / range end of the height. */
    int barHeight() const;
};

} // namespace zorv::vortan
