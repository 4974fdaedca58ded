// The product controls' idle costs: one 10 ms tick of the on-screen keyboard (73 keys, the
// held list polled, no key changed, then one key changing), and one 50 ms editor update with
// the panel's performance controls, value displays, meters, labels and assignable controls all
// idle. The fixture processor stands in for the product's; no engine is behind it.
#include "ui/runtime/ControlTypeRegistry.h"
#include "ui/runtime/JSKeyboard.h"
#include "ui/support/FixtureProcessor.h"
#include "ui/support/TestEditor.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace zorv::vortan;
using namespace zorv::vortan::test;

// Both benchmarks call this before they build an editor. The static is made on the first call and
// stays until the process exits, so JUCE's GUI is not torn down and started again between runs.
void prepareGui()
{
    static const juce::ScopedJuceInitialiser_GUI gui;
}

// Takes the members without their braces, so callers can join shared fragments such as `box` with
// their own. Text that does not parse gives a null pointer. The returned Ptr keeps the object
// alive once the parsed var is gone; callers pass `.get()` of the temporary, which lasts until the
// create call returns.
juce::DynamicObject::Ptr descriptor(const juce::String& members)
{
    return juce::JSON::parse("{" + members + "}").getDynamicObject();
}

// Keys 28 to 100 inclusive: 100 - 28 + 1 = 73 keys.
const char* const kKeyboard = "\"x\": 338, \"y\": 1001, \"width\": 1386, \"height\": 185, \"black_height\": 125, "
                              "\"low_key\": 28, \"high_key\": 100";

void BM_OnScreenKeyboardTick(benchmark::State& state)
{
    prepareGui();
    FixtureProcessor processor;
    TestEditor editor(processor);
    std::unique_ptr<juce::Component> made =
        ControlTypeRegistry::createControl("vortan_keyboard", &editor, descriptor(kKeyboard).get(), nullptr);
    // The cast gives null both when no control was made and when it is of another type, so one
    // check covers both.
    auto* keyboard = dynamic_cast<VortanKeyboard*>(made.get());
    if (keyboard == nullptr)
    {
        state.SkipWithError("no keyboard");
        return;
    }
    // The loop calls tick() itself; the control's own timer must not add ticks to those counted.
    keyboard->stopTimer();
    const bool changing = state.range(0) != 0;
    bool down = false;
    for (auto _ : state)
    {
        if (changing)
        {
            // Key 60 goes down on one pass and up on the next, so every tick finds a change since
            // the last. Handling the message is timed along with the tick.
            down = !down;
            if (down)
                processor.handleMidiMessage(0x90, 60, 100);
            else
                processor.handleMidiMessage(0x80, 60, 0);
        }
        keyboard->tick();
    }
}
BENCHMARK(BM_OnScreenKeyboardTick)->ArgName("key_changing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_EditorTickProductControlsIdle(benchmark::State& state)
{
    prepareGui();
    FixtureProcessor processor;
    TestEditor editor(processor);
    // The image keys are the file names used in the descriptors below, in lower case with the dot
    // as an underscore: Vortan_Joystick.png becomes vortan_joystick_png.
    editor.imageSource["vortan_joystick_png"] = makeSprite(33 * 4, 33 * 4, 1);
    editor.imageSource["vortan_key_icon_png"] = makeSprite(16, 16, 3);
    // Declared after the processor and the editor, so the controls are destroyed before both.
    std::vector<std::unique_ptr<juce::Component>> controls;
    // An empty `id` makes a control with no parameter.
    const auto single = [&](const char* type, const juce::String& members, const char* id) {
        controls.push_back(ControlTypeRegistry::createControl(type, &editor, descriptor(members).get(),
                                                              *id != 0 ? &processor.parameter(id) : nullptr));
    };
    // Ends in a comma, so at least one member must follow it.
    const juce::String box = "\"x\": 0, \"y\": 0, \"width\": 120, \"height\": 28, ";
    single("vortan_keyboard", kKeyboard, "");
    for (const char* wheel : {"pitchbendupbutton", "pitchbenddownbutton", "pitchbendWheel", "modWheel"})
        single(wheel, "\"x\": 0, \"y\": 0, \"width\": 20, \"height\": 100", "");
    single("vortan_ribbon", "\"x\": 120, \"y\": 1150, \"width\": 172, \"height\": 20, \"targetCc\": 16, \"direction\": \"horizontal\"", "");
    single("joystick", "\"x\": 154, \"y\": 1031, \"images\": {\"file_name_sprite\": \"Vortan_Joystick.png\", \"sprite_frames\": 33}", "");
    for (int i = 0; i < 16; ++i)
        single("vortan_value_display",
               box + "\"param_identifier\": \"prog_cutoff\", \"midi_icon\": \"Vortan_Key_Icon.png\", \"midi_icon_num_frames\": 3",
               "prog_cutoff");
    for (int i = 0; i < 18; ++i)
        single("vortan_meter", "\"x\": 0, \"y\": 0, \"width\": 267, \"height\": 4, \"param_identifier\": \"prog_level\"", "prog_level");
    for (int i = 0; i < 8; ++i)
        single("vortan_track_selector_label", box + "\"param_identifier\": \"prog_osc_mode\"", "prog_osc_mode");
    single("effect_combobox", box + "\"param_identifier\": \"prog_osc_mode\"", "prog_osc_mode");
    single("wave_form_view", box + "\"param_identifier\": \"prog_osc_mode\"", "prog_osc_mode");
    for (int i = 0; i < 4; ++i)
        controls.push_back(ControlTypeRegistry::createMultiParameterControl(
            "assignable_knob", &editor, descriptor("\"x\": 0, \"y\": 0, \"width\": 60, \"height\": 60, \"param_identifier\": \"prog_knob1\"").get(),
            {&processor.parameter("prog_knob1"), &processor.parameter("prog_osc_mode")}));
    for (int i = 0; i < 16; ++i)
        controls.push_back(ControlTypeRegistry::createMultiParameterControl(
            "vortan_slider", &editor, descriptor("\"x\": 0, \"y\": 0, \"width\": 200, \"height\": 16").get(),
            {&processor.parameter("prog_level")}));
    // All 71 controls (7 + 16 + 18 + 8 + 2 + 4 + 16) must exist, or the update would be timed with
    // less work than intended.
    for (const auto& c : controls)
        if (c == nullptr)
        {
            state.SkipWithError("a control type is missing");
            return;
        }
    // No parameter is set between updates.
    for (auto _ : state) editor.update();
}
BENCHMARK(BM_EditorTickProductControlsIdle)->Unit(benchmark::kMicrosecond);

} // namespace
