/*
 * Fills a descriptor object with properties and hands it, with the editor and parameter, to a
 * constructor or a registry factory. The helpers build on each other: placed gives a position,
 * sized adds width and height, and each builder adds what its control type needs. Value displays
 * are constructed directly, while knobs, checkboxes, combo boxes and sliders come from
 * ControlTypeRegistry by type name. Apart from makeLabel, every builder ends in finish, so the
 * set-up done here is complete before the control becomes a child.
 */
#include "ui/runtime/ControlBuilders.h"

#include "ui/runtime/ControlTypeRegistry.h"
#include "ui/runtime/PluginEditorBase.h"

namespace zorv::vortan
{

namespace
{
using Descriptor = juce::DynamicObject::Ptr;

// Knobs and checkboxes start from this without a width or height and set
// image_defines_control_size instead. Descriptor is reference-counted, so returning it shares one
// object.
Descriptor placed(int x, int y)
{
    Descriptor d = new juce::DynamicObject();
    d->setProperty("x", x);
    d->setProperty("y", y);
    return d;
}

Descriptor sized(int x, int y, int width, int height)
{
    Descriptor d = placed(x, y);
    d->setProperty("width", width);
    d->setProperty("height", height);
    return d;
}

juce::var spriteImages(const char* file, int frames)
{
    // The var takes a reference to the new object and so keeps it alive; no delete is needed, and
    // a caller can still change the object through the var.
    auto* images = new juce::DynamicObject();
    images->setProperty("file_name_sprite", file);
    images->setProperty("sprite_frames", frames);
    return juce::var(images);
}

Descriptor valueDisplayDescriptor(int x, int y, int width, DSPParameter* parameter)
{
    Descriptor d = sized(x, y, width, 28);
    d->setProperty("background_image", "Vortan_Selector_Light.png");
    d->setProperty("font_size", "22");
    d->setProperty("text_color", "8CD4FF");
    // Without a parameter, both the identifier and the range are left out rather than written as
    // empty values.
    if (parameter != nullptr)
    {
        d->setProperty("param_identifier", parameter->getParameterID());
        juce::Array<juce::var> range{parameter->getMinValue(), parameter->getMaxValue()};
        d->setProperty("available_range", range);
    }
    d->setProperty("param_info_disabled", true);
    d->setProperty("font", "Jost-400-Book.ttf");
    return d;
}

// A template, so that a value display keeps its concrete type on the way out. The parent gets a
// reference, not ownership, and a null control from an unregistered type passes straight through.
template <typename Control>
std::unique_ptr<Control> finish(std::unique_ptr<Control> control, juce::Component* parent)
{
    if (control != nullptr && parent != nullptr) parent->addAndMakeVisible(*control, -1);
    return control;
}

std::unique_ptr<VortanValueDisplay> buildValueDisplay(PluginEditorBase* editor, const Descriptor& d,
                                                      DSPParameter* parameter, juce::Component* parent)
{
    auto display = std::make_unique<VortanValueDisplay>(editor, d.get(), parameter);
    // No registry factory is involved here, so initialise has to be called by hand, before the
    // display is added to the parent.
    display->initialise();
    return finish(std::move(display), parent);
}

std::unique_ptr<juce::Component> buildRegistered(const char* type, PluginEditorBase* editor, const Descriptor& d,
                                                 DSPParameter* parameter, juce::Component* parent)
{
    // The registry's factories initialise what they make.
    return finish(ControlTypeRegistry::createControl(type, editor, d.get(), parameter), parent);
}

// Both knob builders share this descriptor and differ only in the sprite strip, which is declared
// as 128 frames.
std::unique_ptr<juce::Component> buildKnob(PluginEditorBase* editor, int x, int y, DSPParameter* parameter,
                                           juce::Component* parent, const char* sprite)
{
    Descriptor d = placed(x, y);
    d->setProperty("image_defines_control_size", true);
    d->setProperty("display_value", true);
    d->setProperty("textColor", "80C1E6");
    d->setProperty("textInset", juce::Array<juce::var>{0, 20, 0, 20});
    d->setProperty("images", spriteImages(sprite, 128));
    d->setProperty("mouse_wheel_enabled", true);
    return buildRegistered("knob", editor, d, parameter, parent);
}
} // namespace

std::unique_ptr<VortanValueDisplay> makeValueDisplay(PluginEditorBase* editor, int x, int y, int width,
                                                     DSPParameter* parameter, juce::Component* parent)
{
    return buildValueDisplay(editor, valueDisplayDescriptor(x, y, width, parameter), parameter, parent);
}

std::unique_ptr<VortanValueDisplay> makeKeyValueDisplay(PluginEditorBase* editor, int x, int y, int width,
                                                        bool wantsMidiVelocity, DSPParameter* parameter,
                                                        juce::Component* parent)
{
    Descriptor d = valueDisplayDescriptor(x, y, width, parameter);
    d->setProperty("midi_icon", "Vortan_Key_Icon.png");
    d->setProperty("midi_icon_num_frames", 3);
    // Frame indices count from 0, and the pressed picture sits between the other two: off is 0,
    // pressed is 1, on is 2.
    d->setProperty("midi_icon_frame_index_on", 2);
    d->setProperty("midi_icon_frame_index_off", 0);
    d->setProperty("midi_icon_frame_index_pressed", 1);
    d->setProperty("wants_midi_velocity", wantsMidiVelocity);
    return buildValueDisplay(editor, d, parameter, parent);
}

std::unique_ptr<juce::Component> makeComboBox(PluginEditorBase* editor, int x, int y, int width,
                                              DSPParameter* parameter, juce::Component* parent)
{
    Descriptor d = sized(x, y, width, 28);
    d->setProperty("open_popup_on_keystroke", true);
    // Calls createControl directly rather than buildRegistered, because the style has to go in
    // between making the box and adding it to the parent. A null box fails the cast below, skips
    // the styling and is returned as null.
    std::unique_ptr<juce::Component> box = ControlTypeRegistry::createControl("Combobox", editor, d.get(), parameter);
    if (auto* control = dynamic_cast<JSControlBase*>(box.get()))
    {
        control->setLookAndFeel(LookAndFeelRegistry::createLookAndFeel("combobox_style", editor));
        // Bounds again, so the label is placed by the style now installed.
        box->resized();
    }
    return finish(std::move(box), parent);
}

std::unique_ptr<juce::Component> makeCheckbox(PluginEditorBase* editor, int x, int y, DSPParameter* parameter,
                                              juce::Component* parent)
{
    Descriptor d = placed(x, y);
    d->setProperty("image_defines_control_size", true);
    juce::var images = spriteImages("Vortan_Checkbox.png", 3);
    // getDynamicObject gives the object the var already holds, so these indices land beside the
    // file name and frame count.
    images.getDynamicObject()->setProperty("frame_index_off", 0);
    images.getDynamicObject()->setProperty("frame_index_on", 2);
    images.getDynamicObject()->setProperty("frame_index_pressed", 1);
    d->setProperty("images", images);
    return buildRegistered("toggle", editor, d, parameter, parent);
}

std::unique_ptr<juce::Component> makeKnob(PluginEditorBase* editor, int x, int y, DSPParameter* parameter,
                                          juce::Component* parent)
{
    return buildKnob(editor, x, y, parameter, parent, "Vortan_Knob.png");
}

std::unique_ptr<juce::Component> makeBipolarKnob(PluginEditorBase* editor, int x, int y, DSPParameter* parameter,
                                                 juce::Component* parent)
{
    return buildKnob(editor, x, y, parameter, parent, "Vortan_Knob_BiPolar.png");
}

std::unique_ptr<juce::Component> makeSlider(PluginEditorBase* editor, int x, int y, int width,
                                            DSPParameter* parameter, juce::Component* parent)
{
    Descriptor d = sized(x, y, width, 16);
    d->setProperty("bidirectional", false);
    // The slider is looked up in the multi-parameter table, so its one parameter travels as a
    // list; a null parameter still makes a list of one entry.
    return finish(ControlTypeRegistry::createMultiParameterControl("vortan_slider", editor, d.get(), {parameter}),
                  parent);
}

std::unique_ptr<juce::Label> makeLabel()
{
    return std::make_unique<juce::Label>();
}

} // namespace zorv::vortan
