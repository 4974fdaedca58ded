#pragma once

// The control types and look-and-feel styles every build of the instrument registers, by
// folded name: what the tests, the standalone program and the plug-in must all hold.

#include <juce_core/juce_core.h>

namespace vortan_test
{

inline const juce::StringArray& builtInSingleParameterTypes()
{
    static const juce::StringArray names{
        "value_input", "value_display", "toggle", "textbox", "slider", "segmented_button", "rc_text_button",
        "psbutton", "pitchbendupbutton", "pitchbenddownbutton", "pitchbendwheel", "modwheel", "ribbon",
        "previous_button", "next_button", "meter", "label", "knob", "keyboard", "image_jukebox", "image_button",
        "image", "draggable_value_display", "combobox", "state_trigger_button", "animation", "animated_button",
        "vortan_value_display", "vortan_track_selector_label", "vortan_ribbon", "vortan_meter", "vortan_keyboard",
        "effect_combobox", "wave_form_view", "joystick", "category_lock", "info_label", "output_type",
        "vortan_menu_button", "vortan_program_browser", "vortan_program_save_browser"};
    return names;
}

inline const juce::StringArray& builtInMultiParameterTypes()
{
    static const juce::StringArray names{
        "validating_value_display", "vortan_slider", "tempo_view", "hpf_knob", "assignable_toggle", "assignable_knob",
        "item_display", "item_browser", "master_eq_editor", "filter_editor", "amp_eg", "filter_eg", "pitch_eg",
        "effect_editor", "drumkit_editor", "arp_editor"};
    return names;
}

inline const juce::StringArray& builtInStyles()
{
    static const juce::StringArray names{"combobox_style"};
    return names;
}

/** The lines of a registry report ("single knob", "multi tempo_view", "style combobox_style")
    that every build must hold, sorted as a report lists them. */
inline juce::StringArray expectedRegistryReport()
{
    juce::StringArray lines;
    const auto add = [&lines](const char* table, juce::StringArray names) {
        names.sort(false);
        for (const juce::String& name : names) lines.add(juce::String(table) + " " + name);
    };
    add("single", builtInSingleParameterTypes());
    add("multi", builtInMultiParameterTypes());
    add("style", builtInStyles());
    return lines;
}

} // namespace vortan_test
