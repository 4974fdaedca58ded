// The one list of the control types and look-and-feel styles a build contains. Each control
// family adds its entries here, next to the others, so no type depends on a static registrar
// surviving the link.

#include "ui/runtime/ControlTypeRegistry.h"

#include "ui/browsers/ItemBrowser.h"
#include "ui/browsers/ItemSelectorDisplay.h"
#include "ui/browsers/VortanProgramBrowser.h"
#include "ui/browsers/VortanProgramSaveBrowser.h"
#include "ui/editors/ArpEditor.h"
#include "ui/editors/DrumKitEditor.h"
#include "ui/editors/EffectEditor.h"
#include "ui/editors/EnvelopeGenerator.h"
#include "ui/editors/FilterEditor.h"
#include "ui/editors/MasterEqEditor.h"
#include "ui/runtime/ActionTriggerMenuButton.h"
#include "ui/runtime/GenericControlFactory.h"
#include "ui/runtime/JSAnimatedButton.h"
#include "ui/runtime/JSButtonStateTrigger.h"
#include "ui/runtime/JSComboBox.h"
#include "ui/runtime/JSDraggableValueDisplay.h"
#include "ui/runtime/JSImageButton.h"
#include "ui/runtime/JSImageJukebox.h"
#include "ui/runtime/JSKnob.h"
#include "ui/runtime/JSLabel.h"
#include "ui/runtime/JSNextPrevButton.h"
#include "ui/runtime/JSPSButton.h"
#include "ui/runtime/JSSlider.h"
#include "ui/runtime/JSTextBox.h"
#include "ui/runtime/JSTextButtons.h"
#include "ui/runtime/JSToggle.h"
#include "ui/runtime/JSValueDisplay.h"
#include "ui/runtime/JSValueInput.h"
#include "ui/runtime/ProductControlTypes.h"
#include "ui/runtime/TopScreenControls.h"

namespace zorv::vortan
{

// Ties each control type name to the function that builds it. registerControlType takes factories
// for at most one parameter, and registerMultiParameterControlType takes those that receive a
// whole list of them. A new type needs its header above and one line here; the name must match the
// one scripts use, since nothing else links the two.
void registerBuiltInControlTypes()
{
    // Generic controls.
    ControlTypeRegistry::registerControlType("label", &createInitialisedControl<JSLabel>);
    // Each use of the template with another class yields a separate function, so its address alone
    // tells the registry which class to build.
    ControlTypeRegistry::registerControlType("toggle", &createInitialisedControl<JSToggle>);
    ControlTypeRegistry::registerControlType("knob", &createInitialisedControl<JSKnob>);
    ControlTypeRegistry::registerControlType("value_display", &createInitialisedControl<JSValueDisplay>);

    // Image controls and buttons.
    ControlTypeRegistry::registerControlType("image_jukebox", &createInitialisedControl<JSImageJukebox>);
    // A lambda stands in for the plain template because the image needs one more step: it is made
    // visible after it has been initialised and before it is handed over.
    ControlTypeRegistry::registerControlType(
        "image", [](PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter) {
            auto image = createInitialisedUnboundControl<JSImage>(editor, descriptor, parameter);
            image->setVisible(true);
            return image;
        });
    ControlTypeRegistry::registerControlType("animation", &createInitialisedControl<JSAnimation>);
    // The unbound template still takes the same three arguments as the bound one, parameter
    // included, so both kinds fit the same registry call.
    ControlTypeRegistry::registerControlType("image_button", &createInitialisedUnboundControl<JSImageButton>);
    ControlTypeRegistry::registerControlType("segmented_button", &createInitialisedControl<JSSegmentedButton>);
    ControlTypeRegistry::registerControlType("rc_text_button", &createInitialisedControl<JSRCTextButton>);
    // Next and previous are two classes under two names, so the direction is settled by the type
    // name.
    ControlTypeRegistry::registerControlType("next_button", &createInitialisedControl<JSNextButton>);
    ControlTypeRegistry::registerControlType("previous_button", &createInitialisedControl<JSPreviousButton>);
    ControlTypeRegistry::registerControlType("psbutton", &createInitialisedControl<JSPSButton>);
    ControlTypeRegistry::registerControlType("state_trigger_button",
                                             &createInitialisedUnboundControl<JSButtonStateTrigger>);
    ControlTypeRegistry::registerControlType("animated_button", &createInitialisedControl<JSAnimatedButton>);

    // Product controls.
    registerProductControlTypes();

    // Generic lists, faders, draggable displays and text fields.
    ControlTypeRegistry::registerControlType("combobox", &createInitialisedControl<JSComboBox>);
    ControlTypeRegistry::registerControlType("slider", &createInitialisedControl<JSSlider>);
    ControlTypeRegistry::registerControlType("draggable_value_display",
                                             &createInitialisedControl<JSDraggableValueDisplay>);
    ControlTypeRegistry::registerControlType("value_input", &createInitialisedControl<JSValueInput>);
    ControlTypeRegistry::registerControlType("textbox", &createInitialisedUnboundControl<JSTextBox>);

    // The product's top-screen controls.
    ControlTypeRegistry::registerControlType("info_label", &VortanInfoLabel::create);
    // Registered through the multi-parameter call, unlike its neighbours in this group, so its
    // create function has to accept a parameter list.
    ControlTypeRegistry::registerMultiParameterControlType("tempo_view", &TempoView::create);
    ControlTypeRegistry::registerControlType("output_type", &createInitialisedControl<OutputTypeView>);
    ControlTypeRegistry::registerControlType("category_lock", &createInitialisedControl<CategoryLockButton>);
    // The button's constructor takes only an editor and a descriptor, with no parameter, which is
    // why the unbound template is used.
    ControlTypeRegistry::registerControlType("vortan_menu_button",
                                             &createInitialisedUnboundControl<ActionTriggerMenuButton>);

    // Program browsers and the write dialogs.
    ControlTypeRegistry::registerControlType("vortan_program_browser", &VortanProgramBrowser::create);
    // Both browsers supply their own static create function instead of a template instance, so any
    // set-up they need belongs in that function.
    ControlTypeRegistry::registerControlType("vortan_program_save_browser", &VortanProgramSaveBrowser::create);

    // Graphical editors.
    ControlTypeRegistry::registerMultiParameterControlType("effect_editor", &EffectEditor::create);
    // The create function receives the parameters as a vector and reads them by position. Ten are
    // expected, from the low gain to the control channel, and the script must list them in that
    // order.
    ControlTypeRegistry::registerMultiParameterControlType("master_eq_editor", &MasterEqEditor::create);
    // This list is positional too: filter type, filter A frequency, resonance, filter B frequency.
    // A shorter list still builds the control, but without handles.
    ControlTypeRegistry::registerMultiParameterControlType("filter_editor", &FilterEditor::create);
    // One class serves the three envelope types. Each name has its own factory, so swapping two of
    // these functions would still compile and give a script the wrong envelope.
    ControlTypeRegistry::registerMultiParameterControlType("amp_eg", &EnvelopeGenerator::createAmpEg);
    ControlTypeRegistry::registerMultiParameterControlType("filter_eg", &EnvelopeGenerator::createFilterEg);
    ControlTypeRegistry::registerMultiParameterControlType("pitch_eg", &EnvelopeGenerator::createPitchEg);
    ControlTypeRegistry::registerMultiParameterControlType("arp_editor", &ArpEditor::create);
    ControlTypeRegistry::registerMultiParameterControlType("drumkit_editor", &DrumKitEditor::create);

    // Item popups and their displays.
    ControlTypeRegistry::registerMultiParameterControlType("item_browser", &ItemBrowser::create);
    // The browser and the display are registered separately, each with its own parameter list, so
    // a script can place one without the other.
    ControlTypeRegistry::registerMultiParameterControlType("item_display", &ItemSelectorDisplay::create);
}

} // namespace zorv::vortan
