#include "ui/editors/EffectPageParts.h"

#include <cmath>

namespace zorv::vortan
{

void writePageValue(DSPParameter& parameter, float plainValue)
{
    parameter.setValue(std::clamp(parameter.convertTo0to1(plainValue), 0.0f, 1.0f));
}

int roundedPlainValue(const DSPParameter& parameter)
{
    const float plain = parameter.getPlainValue();
    if (!std::isfinite(plain)) return 0;
    // nearbyint rounds halves to even under the default rounding mode.
    return static_cast<int>(std::nearbyint(std::clamp(plain, -2.0e9f, 2.0e9f)));
}

bool isSwitchedOn(const DSPParameter& parameter)
{
    return roundedPlainValue(parameter) != 0;
}

// ---------------------------------------------------------------------------------------

PageLookAndFeel::PageLookAndFeel(juce::Font font) : font_(std::move(font))
{
    setColour(juce::PopupMenu::textColourId, kPageLabelText);
}

std::unique_ptr<VortanBrowserLookAndFeel> makePageBrowserLook(EditorResources& editor, const juce::Font& font)
{
    auto look = std::make_unique<VortanBrowserLookAndFeel>(editor);
    look->baseFont = font;
    return look;
}

// ---------------------------------------------------------------------------------------

PageValueDisplay::PageValueDisplay(DSPParameter& parameter, juce::Font font, juce::Image background)
    : juce::Slider(juce::Slider::LinearBarVertical, juce::Slider::NoTextBox),
      parameter_(parameter),
      font_(std::move(font)),
      background_(std::move(background))
{
    setName(parameter.getParameterID());
    setRange(parameter.getMinValue(), parameter.getMaxValue(), 1.0);
    setValue(parameter.getPlainValue(), juce::dontSendNotification);
    setColour(juce::Slider::textBoxTextColourId, kPageValueText);
}

void PageValueDisplay::setValueFromParameter(float plainValue)
{
    setValue(plainValue, juce::dontSendNotification);
}

juce::String PageValueDisplay::getTextFromValue(double value)
{
    return parameter_.getTextForValue(parameter_.convertTo0to1(static_cast<float>(value)));
}

void PageValueDisplay::paint(juce::Graphics& g)
{
    if (background_.isValid())
        g.drawImage(background_, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    g.setColour(findColour(juce::Slider::textBoxTextColourId));
    g.setFont(font_);
    g.drawFittedText(getTextFromValue(getValue()), getLocalBounds().reduced(4, 0), juce::Justification::centred, 1);
}

void PageValueDisplay::startedDragging()
{
    dragging_ = true;
    parameter_.beginChangeGesture();
}

void PageValueDisplay::stoppedDragging()
{
    parameter_.endChangeGesture();
    dragging_ = false;
}

void PageValueDisplay::valueChanged()
{
    // Only the user's edits arrive here: pushed values are shown without notification.
    const float normalised = std::clamp(parameter_.convertTo0to1(static_cast<float>(getValue())), 0.0f, 1.0f);
    if (dragging_)
    {
        parameter_.setValueNotifyingHost(normalised);
        return;
    }
    parameter_.beginChangeGesture();
    parameter_.setValueNotifyingHost(normalised);
    parameter_.endChangeGesture();
}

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
