/*
 * Turns the page builders' plain descriptions into JUCE labels and combo boxes, and converts
 * between a parameter's plain value and what the pages show or store. Value texts flow out through
 * valueTextsOf to the builders, and the resulting PageControl items come back here to become
 * components that the caller owns. Edits go through writePageValue; reads go through
 * roundedPlainValue, which isSwitchedOn also uses, so both agree on rounding. The factories attach
 * no callbacks, so the caller has to connect the edits itself.
 */
#include "ui/editors/EffectPageParts.h"

#include <cmath>

namespace zorv::vortan
{

void writePageValue(DSPParameter& parameter, float plainValue)
{
    // The clamp keeps a plain value beyond the parameter's range at the nearest end instead of
    // storing a normalised value outside 0..1.
    parameter.setValue(std::clamp(parameter.convertTo0to1(plainValue), 0.0f, 1.0f));
}

int roundedPlainValue(const DSPParameter& parameter)
{
    const float plain = parameter.getPlainValue();
    // NaN and infinity read as 0, because converting them to int is undefined. The clamp to ±2.0e9
    // below serves the same end: it stays inside the range of a 32-bit int.
    if (!std::isfinite(plain)) return 0;
    // nearbyint rounds halves to even under the default rounding mode.
    return static_cast<int>(std::nearbyint(std::clamp(plain, -2.0e9f, 2.0e9f)));
}

bool isSwitchedOn(const DSPParameter& parameter)
{
    // Halves go to even, so 0.5 rounds to 0 and counts as off, while 0.6 rounds to 1 and counts as
    // on.
    return roundedPlainValue(parameter) != 0;
}

// ---------------------------------------------------------------------------------------

std::unique_ptr<VortanBrowserLookAndFeel> makePageBrowserLook(EditorResources& editor, const juce::Font& font)
{
    auto look = std::make_unique<VortanBrowserLookAndFeel>(editor);
    look->baseFont = font;
    return look;
}

// ---------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------

namespace
{
juce::Justification justificationOf(PageTextJustification justification)
{
    switch (justification)
    {
    case PageTextJustification::Right:
        return juce::Justification::right;
    case PageTextJustification::Left:
        return juce::Justification::left;
    case PageTextJustification::CentredLeft:
        return juce::Justification::centredLeft;
    }
    // Reached only by a value outside the enumerators; it falls back to PageControl's default
    // justification.
    return juce::Justification::right;
}
} // namespace

std::unique_ptr<juce::Label> makePageLabel(const PageControl& control, const juce::Font& font, juce::LookAndFeel& look)
{
    const juce::String text = juce::String::fromUTF8(control.text.c_str());
    auto label = std::make_unique<juce::Label>(control.kind == PageControlKind::RowLabel ? "new label_" : "",
                                               control.kind == PageControlKind::RowLabel ? juce::translate(text) : text);
    label->setEditable(false, false, false);
    label->setFont(font);
    // The label does not own the look, so the caller must keep it alive for as long as the label
    // uses it.
    label->setLookAndFeel(&look);
    label->setJustificationType(justificationOf(control.justification));
    label->setColour(juce::Label::textColourId, kPageLabelText);
    label->setBounds(toRectangle(control.bounds));
    return label;
}

std::unique_ptr<juce::ComboBox> makePageChoiceBox(const PageControl& control, juce::LookAndFeel& look)
{
    auto box = std::make_unique<juce::ComboBox>("new combo box");
    box->setEditableText(false);
    box->setJustificationType(juce::Justification::centredLeft);
    box->setTextWhenNothingSelected({});
    box->setTextWhenNoChoicesAvailable(juce::translate("(no choices)"));
    box->setColour(juce::ComboBox::textColourId, kPageChoiceText);
    box->setLookAndFeel(&look);
    // Ids run on from firstItemId: with 1 and three items they are 1, 2 and 3. JUCE reserves id 0
    // for "nothing selected", so firstItemId must not make any item 0.
    for (size_t i = 0; i < control.items.size(); ++i)
        box->addItem(juce::String::fromUTF8(control.items[i].c_str()), control.firstItemId + static_cast<int>(i));
    box->setBounds(toRectangle(control.bounds));
    return box;
}

std::vector<std::string> valueTextsOf(const DSPParameter& parameter)
{
    std::vector<std::string> texts;
    const auto& list = parameter.getValueTexts();
    texts.reserve(list.size());
    for (const auto& entry : list) texts.push_back(entry.text);
    return texts;
}

} // namespace zorv::vortan
