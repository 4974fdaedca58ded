#pragma once

// What the effect editor and the master equaliser editor share: the write that page edits
// make, the look of their labels and boxes, and the components a page control becomes.

#include "plugin/DSPParameter.h"
#include "ui/browsers/VortanBrowserLookAndFeel.h"
#include "ui/editors/EffectPageLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zorv::vortan
{

/** The one write of the page edits (switch, type selector, choice boxes, value displays, the
    auto reverse limit): the plain value normalised and stored with DSPParameter::setValue, so
    the engine follows, without a change gesture and without telling the host. Telling the host
    would be a change here alone. */
void writePageValue(DSPParameter& parameter, float plainValue);

/** The plain value rounded to the nearest whole number, halves to even. */
int roundedPlainValue(const DSPParameter& parameter);

/** The ON/OFF switch's rule, the same at build and on change: on when the rounded plain value
    is not 0. */
bool isSwitchedOn(const DSPParameter& parameter);

inline const juce::Colour kPageLabelText{0xFFD9EBFA};
inline const juce::Colour kPageChoiceText{0xFF8CD4FF};

/** The browsers' style with the editor font as its base, for labels and switches. */
std::unique_ptr<VortanBrowserLookAndFeel> makePageBrowserLook(EditorResources& editor, const juce::Font& font);

/** A label of a page control: text translated for row labels only, editor font, look, colour,
    justification of the control. */
std::unique_ptr<juce::Label> makePageLabel(const PageControl& control, const juce::Font& font,
                                           juce::LookAndFeel& look);

/** A choice box of a page control with its items; nothing selected yet and no callback. */
std::unique_ptr<juce::ComboBox> makePageChoiceBox(const PageControl& control, juce::LookAndFeel& look);

/** A layout rectangle as the framework's. */
inline juce::Rectangle<int> toRectangle(const EffectLayoutRect& r)
{
    return {r.x, r.y, r.width, r.height};
}

/** The value texts of a parameter as plain strings, for the page builders. */
std::vector<std::string> valueTextsOf(const DSPParameter& parameter);

} // namespace zorv::vortan
