/*
 * Dresses a framework text editor from its descriptor. The text goes in before colour and font,
 * which are then applied to all of it as well as to later typing. Position and size are required
 * by validateProperties; a style key that is absent leaves the framework's setting in place.
 */
#include "ui/runtime/JSTextBox.h"

#include "ui/runtime/PluginEditorBase.h"

namespace zorv::vortan
{

JSTextBox::JSTextBox(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn)
    : juce::TextEditor(juce::String()), JSControlBase(editorIn, descriptorIn)
{
}

bool JSTextBox::validateProperties()
{
    return hasPosition() && hasSize();
}

void JSTextBox::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    setEscapeAndReturnKeysConsumed(false);
    // The second argument makes the editor announce the change to its listeners.
    if (d->hasProperty("text")) setText(d->getProperty("text").toString(), true);
    if (d->hasProperty("textColor"))
    {
        // The framework colours text as it is inserted: the text already there takes it too.
        const juce::Colour colour = parseColour(d->getProperty("textColor").toString());
        setColour(juce::TextEditor::textColourId, colour);
        setColour(juce::CaretComponent::caretColourId, colour);
        applyColourToAllText(colour, true);
    }
    if (d->hasProperty("font") || d->hasProperty("font_size"))
    {
        // A size without a font name resizes the default font; with both, the size overrides the
        // named font's height. The adjustment runs last, on the final height.
        juce::Font font = d->hasProperty("font") && editor != nullptr ? editor->getFont(d->getProperty("font").toString())
                                                                     : juce::Font();
        if (d->hasProperty("font_size")) font.setHeight(static_cast<float>(d->getProperty("font_size")));
        applyFontToAllText(getAdjustedFont(font), true);
    }
    const juce::var border = d->getProperty("border");
    // The border is one number for all sides or an array in the order top, left, bottom, right.
    // Missing entries count as 0, so [4, 8] gives top 4, left 8 and nothing below or on the right.
    if (const juce::Array<juce::var>* sides = border.getArray())
    {
        const auto side = [sides](int i) { return i < sides->size() ? static_cast<int>((*sides)[i]) : 0; };
        setBorder(juce::BorderSize<int>(side(0), side(1), side(2), side(3)));
    }
    else if (!border.isVoid())
    {
        setBorder(juce::BorderSize<int>(static_cast<int>(border)));
    }
    // A further colour needs only a row here, pairing its descriptor key with the framework's
    // colour id.
    const struct
    {
        const char* key;
        int colourId;
    } colours[] = {
        {"outlineColor", juce::TextEditor::outlineColourId},
        {"focusedOutlineColor", juce::TextEditor::focusedOutlineColourId},
        {"highlightColor", juce::TextEditor::highlightColourId},
        {"highlightedTextColor", juce::TextEditor::highlightedTextColourId},
        {"backgroundColor", juce::TextEditor::backgroundColourId},
    };
    for (const auto& entry : colours)
        if (d->hasProperty(entry.key)) setColourFromHex(entry.colourId, d->getProperty(entry.key).toString());
    if (d->hasProperty("shouldBeMultiLine")) setMultiLine(true, true);
    setBounds(d->getProperty("x"), d->getProperty("y"), d->getProperty("width"), d->getProperty("height"));
}

} // namespace zorv::vortan
