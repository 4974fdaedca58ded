/*
 * Draws a knob as a line of text, either the parameter's text for the current step or a plain
 * number. The knob's own properties are applied first, then the colour and font that paint uses.
 */
#include "ui/runtime/JSDraggableValueDisplay.h"

namespace zorv::vortan
{

JSDraggableValueDisplay::JSDraggableValueDisplay(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                                 DSPParameter* parameterIn)
    : JSKnob(editorIn, descriptorIn, parameterIn)
{
}

void JSDraggableValueDisplay::applyProperties()
{
    JSKnob::applyProperties();
    juce::DynamicObject* d = descriptor.get();
    if (d->hasProperty("text_color")) valueTextColour = parseColour(d->getProperty("text_color").toString());
    // Size and weight are read only together with a font name, and the editor's adjustment comes
    // last so that it sees the finished font.
    if (d->hasProperty("font") && editor != nullptr)
    {
        valueFont = editor->getFont(d->getProperty("font").toString());
        if (d->hasProperty("font_size")) valueFont.setHeight(static_cast<float>(d->getProperty("font_size")));
        if (d->getProperty("font_weight").toString() == "bold") valueFont.setBold(true);
        valueFont = getAdjustedFont(valueFont);
    }
}

juce::String JSDraggableValueDisplay::displayedText() const
{
    // Without a parameter there are no value texts to show: the number stands in.
    if (showsValueTexts && parameter != nullptr)
    {
        // Rounds the normalised value to the nearest step: with 4 steps, 0.5 gives 3 * 0.5 + 0.5 =
        // 2, the third text. A step without a text falls back to the plain value.
        const int index =
            static_cast<int>(static_cast<float>(parameter->getStepCount() - 1) * parameter->getValue() + 0.5f);
        const std::vector<ParameterValueText>& texts = parameter->getValueTexts();
        if (index >= 0 && index < static_cast<int>(texts.size())) return juce::String::fromUTF8(texts[static_cast<size_t>(index)].text.c_str());
        return juce::String(parameter->getPlainValue());
    }
    return juce::String(getValue());
}

void JSDraggableValueDisplay::paint(juce::Graphics& g)
{
    g.setFont(valueFont);
    g.setColour(valueTextColour);
    g.drawText(displayedText(), getLocalBounds(), juce::Justification::centred, true);
}

} // namespace zorv::vortan
