// The product's own controls in the registries, one family per block.

#include "ui/runtime/ProductControlTypes.h"

#include "ui/runtime/ComboBoxLaF.h"
#include "ui/runtime/ControlTypeRegistry.h"
#include "ui/runtime/GenericControlFactory.h"
#include "ui/runtime/JSKeyboard.h"
#include "ui/runtime/JSMeter.h"
#include "ui/runtime/PerformanceControls.h"
#include "ui/runtime/ProductParameterControls.h"
#include "ui/runtime/VortanTrackControls.h"
#include "ui/runtime/VortanValueDisplay.h"

namespace zorv::vortan
{

// Fills the registries with pairs of a type name and the address of a creation function; no
// control is created here. The names follow no single spelling, as "pitchbendupbutton" beside
// "pitchbendWheel" shows, so copy them exactly when referring to a type.
void registerProductControlTypes()
{
    using R = ControlTypeRegistry;
    // Value displays, labels, sliders, styles.
    R::registerControlType("vortan_value_display", &createInitialisedControl<VortanValueDisplay>);
    // Types that take a list of parameters, not a single one, go through the multi-parameter call,
    // because their creation functions have a different signature.
    R::registerMultiParameterControlType("validating_value_display", &VortanValidatingValueDisplay::create);
    R::registerControlType("vortan_track_selector_label", &VortanTrackSelectorLabel::create);
    R::registerMultiParameterControlType("vortan_slider", &VortanSlider::create);
    // A style goes into a separate registry, so this name denotes a look and not a control type.
    LookAndFeelRegistry::registerLookAndFeel("combobox_style", &ComboBoxLaF::create);

    // Keyboards and performance controllers.
    R::registerControlType("keyboard", &JSKeyboard::create);
    R::registerControlType("vortan_keyboard", &VortanKeyboard::create);
    // The template argument fixes the wheel kind at compile time, which lets five names share one
    // creation template without passing the kind at run time.
    R::registerControlType("pitchbendupbutton", &JSPitchAndModWheel::create<WheelKind::PitchBendUp>);
    R::registerControlType("pitchbenddownbutton", &JSPitchAndModWheel::create<WheelKind::PitchBendDown>);
    R::registerControlType("pitchbendWheel", &JSPitchAndModWheel::create<WheelKind::PitchBendWheel>);
    R::registerControlType("modWheel", &JSPitchAndModWheel::create<WheelKind::ModWheel>);
    R::registerControlType("ribbon", &JSPitchAndModWheel::create<WheelKind::Ribbon>);
    R::registerControlType("vortan_ribbon", &VortanRibbon::create);
    R::registerControlType("joystick", &Joystick::create);

    // Parameter-bound product controls.
    R::registerControlType("meter", &JSMeter::create);
    R::registerControlType("vortan_meter", &VortanLevelMeter::create);
    R::registerControlType("effect_combobox", &VortanEffectCombobox::create);
    R::registerControlType("wave_form_view", &LFOWaveFormView::create);
    // The position in the parameter list decides the role: hpf_knob reads value then enable,
    // assignable_knob value then assignment, and assignable_toggle value, mode, then assignment.
    R::registerMultiParameterControlType("hpf_knob", &HpfKnob::create);
    R::registerMultiParameterControlType("assignable_knob", &AssignableKnob::create);
    R::registerMultiParameterControlType("assignable_toggle", &AssignableMomentaryToggle::create);
}

} // namespace zorv::vortan
