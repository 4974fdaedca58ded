#include "ui/editors/EditorChildControls.h"

#include "ui/runtime/ControlTypeRegistry.h"
#include "ui/runtime/PluginEditorBase.h"

namespace zorv::vortan
{

namespace
{

juce::DynamicObject::Ptr spriteImages(const char* file, int frames, bool switchFrames)
{
    juce::DynamicObject::Ptr images = new juce::DynamicObject();
    images->setProperty("file_name_sprite", file);
    images->setProperty("sprite_frames", frames);
    if (switchFrames)
    {
        images->setProperty("frame_index_off", 0);
        images->setProperty("frame_index_on", 2);
        images->setProperty("frame_index_pressed", 1);
    }
    return images;
}

juce::DynamicObject::Ptr descriptorFor(ChildControl kind, int x, int y, int width, const DSPParameter& parameter)
{
    juce::DynamicObject::Ptr d = new juce::DynamicObject();
    d->setProperty("x", x);
    d->setProperty("y", y);
    d->setProperty("param_identifier", parameter.getParameterID());
    switch (kind)
    {
    case ChildControl::ValueDisplay:
    case ChildControl::KeyValueDisplay:
    case ChildControl::VelocityValueDisplay:
    {
        d->setProperty("width", width);
        d->setProperty("height", 28);
        d->setProperty("background_image", "Vortan_Selector_Light.png");
        d->setProperty("font_size", "22");
        d->setProperty("text_color", "8CD4FF");
        juce::Array<juce::var> range{parameter.getMinValue(), parameter.getMaxValue()};
        d->setProperty("available_range", range);
        d->setProperty("param_info_disabled", true);
        d->setProperty("font", "Jost-400-Book.ttf");
        if (kind != ChildControl::ValueDisplay)
        {
            d->setProperty("midi_icon", "Vortan_Key_Icon.png");
            d->setProperty("midi_icon_num_frames", 3);
            d->setProperty("midi_icon_frame_index_on", 2);
            d->setProperty("midi_icon_frame_index_off", 0);
            d->setProperty("midi_icon_frame_index_pressed", 1);
            d->setProperty("wants_midi_velocity", kind == ChildControl::VelocityValueDisplay);
        }
        break;
    }
    case ChildControl::ComboBox:
        d->setProperty("width", width);
        d->setProperty("height", 28);
        d->setProperty("open_popup_on_keystroke", true);
        break;
    case ChildControl::Checkbox:
        d->setProperty("image_defines_control_size", true);
        d->setProperty("images", spriteImages("Vortan_Checkbox.png", 3, true).get());
        break;
    case ChildControl::Knob:
    case ChildControl::BipolarKnob:
        d->setProperty("image_defines_control_size", true);
        d->setProperty("display_value", true);
        d->setProperty("textColor", "80C1E6");
        d->setProperty("textInset", juce::Array<juce::var>{0, 20, 0, 20});
        d->setProperty("images", spriteImages(kind == ChildControl::Knob ? "Vortan_Knob.png" : "Vortan_Knob_BiPolar.png",
                                              128, false)
                                     .get());
        break;
    case ChildControl::Slider:
        d->setProperty("width", width);
        d->setProperty("height", 16);
        d->setProperty("bidirectional", false);
        break;
    }
    return d;
}

const char* typeOf(ChildControl kind)
{
    switch (kind)
    {
    case ChildControl::ComboBox: return "combobox";
    case ChildControl::Checkbox: return "toggle";
    case ChildControl::Knob:
    case ChildControl::BipolarKnob: return "knob";
    case ChildControl::Slider: return "vortan_slider";
    case ChildControl::ValueDisplay:
    case ChildControl::KeyValueDisplay:
    case ChildControl::VelocityValueDisplay: break;
    }
    return "value_display";
}

} // namespace

std::unique_ptr<juce::Component> makeChildControl(ChildControl kind, PluginEditorBase& editor, int x, int y, int width,
                                                  DSPParameter& parameter, juce::Component* parent)
{
    const juce::DynamicObject::Ptr descriptor = descriptorFor(kind, x, y, width, parameter);
    std::unique_ptr<juce::Component> control =
        kind == ChildControl::Slider
            ? ControlTypeRegistry::createMultiParameterControl(typeOf(kind), &editor, descriptor.get(), {&parameter})
            : ControlTypeRegistry::createControl(typeOf(kind), &editor, descriptor.get(), &parameter);
    if (control == nullptr) return nullptr;
    if (auto* base = dynamic_cast<JSControlBase*>(control.get()))
    {
        if (kind == ChildControl::ComboBox)
            if (auto style = LookAndFeelRegistry::createLookAndFeel("combobox_style", &editor))
                base->setLookAndFeel(std::move(style));
        // A sprite-sized control without its image keeps a usable size rather than none.
        if (control->getWidth() == 0 || control->getHeight() == 0)
            control->setBounds(x, y, width > 0 ? width : 28, 28);
        pushParameterValue(*base);
    }
    if (parent != nullptr) parent->addAndMakeVisible(*control, -1);
    return control;
}

JSControlBase* singleParameterControl(juce::Component* control)
{
    auto* base = dynamic_cast<JSControlBase*>(control);
    return base != nullptr && base->getParameter() != nullptr ? base : nullptr;
}

void pushParameterValue(JSControlBase& control)
{
    DSPParameter* parameter = control.getParameter();
    if (parameter == nullptr) return;
    if (control.wantsTextUpdates())
        control.setTextFromParameter(parameter->getCurrentValueText());
    else
        control.setValueFromParameter(parameter->getPlainValue());
}

} // namespace zorv::vortan
