// The one list of the control types and look-and-feel styles a build contains. Each control
// family adds its entries here, next to the others, so no type depends on a static registrar
// surviving the link.

#include "ui/runtime/ControlTypeRegistry.h"

#include "ui/browsers/ItemBrowser.h"
#include "ui/browsers/ItemSelectorDisplay.h"
#include "ui/editors/ArpEditor.h"
#include "ui/editors/DrumKitEditor.h"
#include "ui/editors/EffectEditor.h"
#include "ui/editors/EnvelopeGenerator.h"
#include "ui/editors/FilterEditor.h"
#include "ui/editors/MasterEqEditor.h"
#include "ui/runtime/GenericControlFactory.h"
#include "ui/runtime/JSKnob.h"
#include "ui/runtime/JSLabel.h"
#include "ui/runtime/JSToggle.h"
#include "ui/runtime/JSValueDisplay.h"
#include "ui/runtime/ProductControlTypes.h"

namespace zorv::vortan
{

void registerBuiltInControlTypes()
{
    // Generic controls.
    ControlTypeRegistry::registerControlType("label", &createInitialisedControl<JSLabel>);
    ControlTypeRegistry::registerControlType("toggle", &createInitialisedControl<JSToggle>);
    ControlTypeRegistry::registerControlType("knob", &createInitialisedControl<JSKnob>);
    ControlTypeRegistry::registerControlType("value_display", &createInitialisedControl<JSValueDisplay>);

    // Product controls.
    registerProductControlTypes();

    // Graphical editors.
    ControlTypeRegistry::registerMultiParameterControlType("effect_editor", &EffectEditor::create);
    ControlTypeRegistry::registerMultiParameterControlType("master_eq_editor", &MasterEqEditor::create);
    ControlTypeRegistry::registerMultiParameterControlType("filter_editor", &FilterEditor::create);
    ControlTypeRegistry::registerMultiParameterControlType("amp_eg", &EnvelopeGenerator::createAmpEg);
    ControlTypeRegistry::registerMultiParameterControlType("filter_eg", &EnvelopeGenerator::createFilterEg);
    ControlTypeRegistry::registerMultiParameterControlType("pitch_eg", &EnvelopeGenerator::createPitchEg);
    ControlTypeRegistry::registerMultiParameterControlType("arp_editor", &ArpEditor::create);
    ControlTypeRegistry::registerMultiParameterControlType("drumkit_editor", &DrumKitEditor::create);

    // Item popups and their displays.
    ControlTypeRegistry::registerMultiParameterControlType("item_browser", &ItemBrowser::create);
    ControlTypeRegistry::registerMultiParameterControlType("item_display", &ItemSelectorDisplay::create);
}

} // namespace zorv::vortan
