#include "ui/runtime/JSRangeControl.h"

namespace zorv::vortan
{

JSRangeControl::JSRangeControl(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn, DSPParameter* parameterIn,
                               juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBox)
    : juce::Slider(style, textBox), JSControlBase(editorIn, descriptorIn, parameterIn)
{
    if (hasDescriptorProperty("alt_click_enabled"))
        altClickEnabled = static_cast<bool>(getDescriptorProperty("alt_click_enabled"));
    setScrollWheelEnabled(false);
}

JSRangeControl::~JSRangeControl()
{
    if (listener != nullptr) removeListener(listener.get());
    if (editor != nullptr) editor->removeImageControl(this);
}

void JSRangeControl::writeParameterOnChange()
{
    listener = std::make_unique<JSSliderListener>(editor != nullptr ? editor->makeSetParameterCallback()
                                                                    : JSListenerBase::SetParameter());
    addListener(listener.get());
}

void JSRangeControl::setValueFromParameter(float plainValue)
{
    setValue(plainValue, juce::dontSendNotification);
}

void JSRangeControl::reloadImages()
{
    loadImages();
    repaint();
}

double JSRangeControl::proportionOfLengthToValue(double proportion)
{
    return juce::Slider::proportionOfLengthToValue(inverted ? 1.0 - proportion : proportion);
}

double JSRangeControl::valueToProportionOfLength(double value)
{
    const double p = juce::Slider::valueToProportionOfLength(value);
    return inverted ? 1.0 - p : p;
}

} // namespace zorv::vortan
