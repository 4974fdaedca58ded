// What the editor script binds, measured on the product editor itself: every family of
// parameters the pages are for is bound on its page, for the program and for all eight
// timbres; the parameters no control binds are listed by family with the reason. The report
// is written to build/generated/ui_script/coverage.txt beside the build-time list of the
// ids the generated blocks name (bindings.txt).

#include "ui/script/PageScriptSupport.h"

#include "engine/params/ProcessorParameterNames.h"
#include "ui/support/UiTestSupport.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace zorv::vortan::test
{
namespace
{

/** One family of a page: ids in the layout table's notation ("p:" the timbre's prefix, "m:" the
    mode's), with the variables of variables() and "{t}" the timbre. A family of the combination
    may differ: its own list then. The easy to arp pages hold it for the program and each timbre;
    the combination settings pages ("settings", "midifilter", "zones") for each timbre; the
    global page once, "m:" there being "global_". */
struct Family
{
    // Compared with the page names in the script's start markers and handed to targetsOf(), so it
    // must be spelled exactly as the generated page is; a spelling found in no marker makes the
    // family count as not generated yet, which is reported without failing the test.
    const char* page;
    // Free text for the report and the failure messages; nothing is looked up by it.
    const char* name;
    // Each entry starts with the two characters "p:" or "m:", which the test cuts off and replaces
    // by the target's prefix. After expansion each id must be a parameter the processor knows, or
    // the test stops.
    std::vector<const char*> ids;
    // Used for targets with a timbre number above 0. As empty means "same list", a family cannot
    // say here that the timbres have nothing to check; the reverse works, since an empty ids list
    // simply gives the program no ids.
    std::vector<const char*> timbreIds = {}; // empty: the same as the program's
};

// Pages of the program and of each timbre.
const std::vector<Family>& pageFamilies()
{
    // Built once, on the first call, and read in this order for the report. A parameter may stand
    // in several families: the oscillator transpose is in an easy row and in an osc row, and must
    // be bound on both pages. Where the program and a timbre name a thing differently, the second
    // list carries the timbre's name: the fx bus row checks prog_common_bus_select for the program
    // but combi_timbre_2_bus_select for timbre 2.
    static const std::vector<Family> families = {
        {"easy", "samples", {"p:osc_{o}_hi_sample_no.", "p:osc_{o}_hi_bank", "p:osc_{o}_low_sample_no.", "p:osc_{o}_low_bank"}},
        {"easy", "transpose, pitch EG and joystick intensities",
         {"p:osc_{o}_transpose", "p:osc_{o}_pitch_eg_intensity", "p:osc_{o}_pitch_js_+x_intensity",
          "p:osc_{o}_pitch_js_-x_intensity"}},
        {"easy", "portamento", {"p:osc_{o}_portamento", "p:osc_{o}_portamento_time"}},
        {"easy", "amp level and pan", {"p:osc_{o}_amp_level", "p:osc_{o}_output_pan"}},
        {"easy", "filter type, frequencies and resonance",
         {"p:osc_{o}_filter_type", "p:osc_{o}_filter_a_frequency", "p:osc_{o}_filter_b_frequency",
          "p:osc_{o}_filter_resonance", "p:osc_{o}_filter_b_eg_intensity"}},
        {"easy", "filter and amp EG graphs",
         {"p:osc_{o}_filter_eg_start_level", "p:osc_{o}_filter_eg_attack_time", "p:osc_{o}_filter_eg_attack_level",
          "p:osc_{o}_filter_eg_decay_time", "p:osc_{o}_filter_eg_break_point_level", "p:osc_{o}_filter_eg_slope_time",
          "p:osc_{o}_filter_eg_sustain_level", "p:osc_{o}_filter_eg_release_time",
          "p:osc_{o}_filter_eg_release_level", "p:osc_{o}_amp_eg_start_level", "p:osc_{o}_amp_eg_attack_time",
          "p:osc_{o}_amp_eg_attack_level", "p:osc_{o}_amp_eg_decay_time", "p:osc_{o}_amp_eg_break_point_level",
          "p:osc_{o}_amp_eg_slope_time", "p:osc_{o}_amp_eg_sustain_level", "p:osc_{o}_amp_eg_release_time"}},
        {"easy", "master EQ", {"m:master_eq_low_gain", "m:master_eq_mid_gain", "m:master_eq_high_gain"}},
        {"easy", "arpeggiator pattern, octave, gate, velocity and switch",
         {"m:arpeggiator_pattern_no.", "m:arpeggiator_octave", "m:arpeggiator_gate", "m:arpeggiator_velocity",
          "m:arpeggiator_switch"},
         {"p:arpeggiator_assign", "m:arpeggiator_switch", "m:arpeggiator_a_pattern_no.", "m:arpeggiator_a_octave",
          "m:arpeggiator_a_gate", "m:arpeggiator_a_velocity", "m:arpeggiator_b_pattern_no.", "m:arpeggiator_b_octave",
          "m:arpeggiator_b_gate", "m:arpeggiator_b_velocity"}},
        {"easy", "type and on/off of the effects",
         {"m:ifx{n}_effect_type", "m:ifx{n}_onoff", "m:mfx{o}_effect_type", "m:mfx{o}_onoff"}},

        {"osc", "oscillator mode", {"p:common_oscillator_mode"}},
        {"osc", "key assign, hold, priority, legato, single trigger",
         {"p:common_key_assign", "p:common_hold", "p:common_priority", "p:common_legato", "p:common_single_trigger"}},
        {"osc", "scale type and key, random intensity",
         {"p:common_scale_type", "p:common_scale_key", "p:common_random_intensity"}},
        {"osc", "samples with bank, level, reverse and start offset",
         {"p:osc_{o}_hi_sample_no.", "p:osc_{o}_hi_bank", "p:osc_{o}_hi_level", "p:osc_{o}_hi_reverse",
          "p:osc_{o}_hi_start_offset", "p:osc_{o}_low_sample_no.", "p:osc_{o}_low_bank", "p:osc_{o}_low_level",
          "p:osc_{o}_low_reverse", "p:osc_{o}_low_start_offset"}},
        {"osc", "velocity zone",
         {"p:osc_{o}_velocity_multisample_switch_lo->hi", "p:osc_{o}_velocity_zone_bottom",
          "p:osc_{o}_velocity_zone_top"}},
        {"osc", "octave, transpose, tune, delay start",
         {"p:osc_{o}_octave", "p:osc_{o}_transpose", "p:osc_{o}_tune", "p:osc_{o}_delay_start"}},
        {"osc", "drum kit editor",
         {"p:user_drumkit_parameter_c-1_higher_bank", "p:user_drumkit_parameter_g9_velocity_sample_switch",
          "p:osc_1_output_use_drum_kit_setting", "p:drumkit_edit_key"}},

        {"pitch", "pitch EG levels and times",
         {"p:common_pitch_eg_start_level", "p:common_pitch_eg_attack_time", "p:common_pitch_eg_attack_level",
          "p:common_pitch_eg_decay_time", "p:common_pitch_eg_release_time", "p:common_pitch_eg_release_level"}},
        {"pitch", "pitch EG AMS modulation",
         {"p:common_pitch_eg_level_mod_ams{o}_source", "p:common_pitch_eg_level_mod_ams{o}_intensity",
          "p:common_pitch_eg_level_mod_ams{o}_start_direction", "p:common_pitch_eg_level_mod_ams{o}_attack_direction",
          "p:common_pitch_eg_time_mod_ams_source", "p:common_pitch_eg_time_mod_ams_intensity",
          "p:common_pitch_eg_time_mod_ams_attack_direction", "p:common_pitch_eg_time_mod_ams_decay_direction"}},
        {"pitch", "pitch EG intensity, slope, ribbon and joystick intensities",
         {"p:osc_{o}_pitch_eg_intensity", "p:osc_{o}_pitch_slope", "p:osc_{o}_pitch_ribbon_intensity",
          "p:osc_{o}_pitch_js_+x_intensity", "p:osc_{o}_pitch_js_-x_intensity"}},
        {"pitch", "AMS pitch modulation",
         {"p:osc_{o}_pitch_mod_ams_source", "p:osc_{o}_pitch_mod_ams_intensity", "p:osc_{o}_pitch_eg_mod_ams_source",
          "p:osc_{o}_pitch_eg_mod_ams_intensity"}},
        {"pitch", "portamento time and fingered",
         {"p:osc_{o}_portamento", "p:osc_{o}_portamento_time", "p:osc_{o}_portamento_fingered"}},

        {"filter", "filter type, A and B frequency, resonance",
         {"p:osc_{o}_filter_type", "p:osc_{o}_filter_a_frequency", "p:osc_{o}_filter_b_frequency",
          "p:osc_{o}_filter_resonance"}},
        {"filter", "EG, velocity and keyboard-track intensities",
         {"p:osc_{o}_filter_a_eg_intensity", "p:osc_{o}_filter_a_velocity_intensity",
          "p:osc_{o}_filter_a_keyboard_track_intensity", "p:osc_{o}_filter_b_eg_intensity",
          "p:osc_{o}_filter_b_velocity_intensity", "p:osc_{o}_filter_b_keyboard_track_intensity"}},
        {"filter", "key tracking and trim",
         {"p:osc_{o}_filter_keytrack_key_low", "p:osc_{o}_filter_keytrack_ramp_low", "p:osc_{o}_filter_keytrack_key_high",
          "p:osc_{o}_filter_keytrack_ramp_high", "p:osc_{o}_filter_trim"}},
        {"filter", "AMS modulation", {"p:osc_{o}_filter_a_mod_ams1_source", "p:osc_{o}_filter_a_mod_ams1_intensity"}},
        {"filter", "filter EG", {"p:osc_{o}_filter_eg_start_level", "p:osc_{o}_filter_eg_release_level"}},

        {"amp", "amp level and velocity intensity", {"p:osc_{o}_amp_level", "p:osc_{o}_amp_velocity_intensity"}},
        {"amp", "amp EG with AMS modulation",
         {"p:osc_{o}_amp_eg_attack_time", "p:osc_{o}_amp_eg_release_time", "p:osc_{o}_amp_eg_level_mod_ams_source"}},
        {"amp", "key tracking", {"p:osc_{o}_amp_keytrack_key_low", "p:osc_{o}_amp_keytrack_ramp_high"}},
        {"amp", "pan with AMS modulation", {"p:osc_{o}_output_pan", "p:osc_{o}_output_pan_mod_ams_source"}},
        {"amp", "use of the drum kit setting", {"p:osc_1_output_use_drum_kit_setting"}},

        {"lfo", "two LFOs per oscillator",
         {"p:osc_{o}_lfo_{l}_waveform", "p:osc_{o}_lfo_{l}_frequency", "p:osc_{o}_lfo_{l}_offset",
          "p:osc_{o}_lfo_{l}_delay", "p:osc_{o}_lfo_{l}_fade", "p:osc_{o}_lfo_{l}_key_sync",
          "p:osc_{o}_lfo_{l}_miditempo_sync", "p:osc_{o}_lfo_{l}_sync_base_note", "p:osc_{o}_lfo_{l}_times"}},
        {"lfo", "LFO intensities on pitch, filter and amp",
         {"p:osc_{o}_pitch_lfo{l}_intensity", "p:osc_{o}_filter_a_lfo{l}_intensity", "p:osc_{o}_filter_b_lfo{l}_intensity",
          "p:osc_{o}_amp_lfo{l}_intensity"}},

        {"fx", "bus select, sends and drum-kit buses",
         {"p:common_bus_select", "p:osc_{o}_output_mfx1_send_level", "p:osc_{o}_output_mfx2_send_level",
          "p:common_use_drum_kit_setting"},
         {"p:bus_select", "p:send_1_level", "p:send_2_level", "p:osc_{o}_output_mfx1_send_level",
          "p:osc_{o}_output_mfx2_send_level", "p:drum_kit_ifx_{n}_patch"}},
        {"fx", "insert effects: type, on/off, control channel, pan, bus select, sends",
         {"m:ifx{n}_effect_type", "m:ifx{n}_onoff", "m:ifx{n}_control_channel", "m:ifx{n}_pan", "m:ifx{n}_bus_select",
          "m:ifx{n}_send_1_level", "m:ifx{n}_send_2_level"}},
        {"fx", "insert effect chain", {"m:ifx{k}_chain"}},
        {"fx", "master effects: type, on/off, control channel, return level and chain",
         {"m:mfx{o}_effect_type", "m:mfx{o}_onoff", "m:mfx{o}_control_channel", "m:mfx{o}_return_level",
          "m:mfx_chain_onoff", "m:mfx_chain_direction", "m:mfx_chain_signal", "m:mfx_chain_level"}},
        {"fx", "effect editors", {"m:ifx{n}_specific_parameter_{c}_24", "m:mfx{o}_specific_parameter_{c}_24"}},
        {"fx", "master EQ",
         {"m:master_eq_low_gain", "m:master_eq_mid_gain", "m:master_eq_high_gain", "m:master_eq_low_fc",
          "m:master_eq_mid_fc", "m:master_eq_high_fc", "m:master_eq_mid_q", "m:master_eq_low_dmod",
          "m:master_eq_high_dmod"},
         {"m:master_eq_low_gain", "m:master_eq_mid_gain", "m:master_eq_high_gain", "m:master_eq_low_fc",
          "m:master_eq_mid_fc", "m:master_eq_high_fc", "m:master_eq_mid_q", "m:master_eq_low_dmod",
          "m:master_eq_high_dmod", "m:master_eq_control_channel"}},

        {"arp", "pattern, octave, resolution, gate, velocity, swing",
         {"m:arpeggiator_pattern_no.", "m:arpeggiator_octave", "m:arpeggiator_resolution", "m:arpeggiator_gate",
          "m:arpeggiator_velocity", "m:arpeggiator_swing"},
         {"m:arpeggiator_{ab}_pattern_no.", "m:arpeggiator_{ab}_octave", "m:arpeggiator_{ab}_resolution",
          "m:arpeggiator_{ab}_gate", "m:arpeggiator_{ab}_velocity", "m:arpeggiator_{ab}_swing"}},
        {"arp", "sort, key sync, latch, keyboard",
         {"m:arpeggiator_sort_onoff", "m:arpeggiator_keysync_onoff", "m:arpeggiator_latch_onoff",
          "m:arpeggiator_keyboard_onoff"},
         {"m:arpeggiator_{ab}_sort_onoff", "m:arpeggiator_{ab}_keysync_onoff", "m:arpeggiator_{ab}_latch_onoff",
          "m:arpeggiator_{ab}_keyboard_onoff"}},
        {"arp", "key and velocity ranges",
         {"m:arpeggiator_bottom_key", "m:arpeggiator_top_key", "m:arpeggiator_bottom_velocity",
          "m:arpeggiator_top_velocity"},
         {"m:arpeggiator_{ab}_bottom_key", "m:arpeggiator_{ab}_top_key", "m:arpeggiator_{ab}_bottom_velocity",
          "m:arpeggiator_{ab}_top_velocity"}},
        {"arp", "switch, run, tempo and real-time controls",
         {"m:arpeggiator_switch", "m:arpeggiator_tempo", "m:arpeggiator_gate_control", "m:arpeggiator_velocity_control"},
         {"m:arpeggiator_switch", "m:arpeggiator_run_{ab}", "m:arpeggiator_tempo", "m:arpeggiator_gate_control",
          "m:arpeggiator_velocity_control"}},
        {"arp", "the arpeggiator each timbre plays", {}, {"m:timbre_{t}_arpeggiator_assign"}},

        {"settings", "status, MIDI channel, pan, transpose, detune, bend range",
         {"p:status", "p:midi_channel", "p:pan", "p:transpose", "p:detune", "p:pitch_bend_range"}},
        {"settings", "delay, portamento, oscillator mode, scale use",
         {"p:delay_start", "p:portamento_time", "p:force_osc_mode", "p:osc_mode", "p:use_program's_scale"}},
        {"settings", "scale type and key, random intensity", {"m:scale_type", "m:scale_key", "m:random_intensity"}},

        {"midifilter", "program change, aftertouch, damper, portamento, other controls",
         {"p:program_change_filter", "p:after_touch_filter", "p:damper_filter", "p:portamento_filter",
          "p:other_control_filter"}},
        {"midifilter", "joystick and ribbon", {"p:js_x_as_ams_filter", "p:js_+y_filter", "p:js_-y_filter", "p:ribbon_filter"}},
        {"midifilter", "knobs, switches and foot pedal",
         {"p:assign_knob{k}_filter", "p:assign_sw{o}_filter", "p:foot_pedal_sw_filter"}},

        {"zones", "key zone", {"p:key_zone_bottom", "p:key_zone_top", "p:key_zone_bottom_slope", "p:key_zone_top_slope"}},
        {"zones", "velocity zone",
         {"p:velocity_zone_bottom", "p:velocity_zone_top", "p:velocity_zone_bottom_slope", "p:velocity_zone_top_slope"}},

        {"global", "master tune, transpose, output gain, voices, curves, MIDI channel",
         {"m:master_tune", "m:transpose", "m:output_gain", "m:maximum_voice_number", "m:velocity_curve",
          "m:after_touch_curve", "m:global_midi_channel"}},
        {"global", "enable switches",
         {"m:enable_cc", "m:enable_combiprog_change", "m:enable_after_touch", "m:enable_arpeggiator_latch",
          "m:enable_combi_arpeggiator", "m:enable_prog_arpeggiator", "m:enable_ifx", "m:enable_mfx{o}"}},
        {"global", "control assignments",
         {"m:control_assign_js-y", "m:control_assign_ribbon", "m:control_assign_slider", "m:control_assign_sw{o}",
          "m:control_assign_knob{k}", "m:control_assign_midi"}},
        {"global", "tempo sync to host", {"m:tempo_sync_to_host"}},
        {"global", "user octave scales", {"m:user_octave_scale_{s}_{note}"}},
        {"global", "user all-notes scale", {"m:user_all_notes_scale_{key}"}},
    };
    return families;
}

/** Where a family of a page is checked: each place with the prefixes of its ids. */
struct Target
{
    // Besides choosing between a family's two lists, this number is what "{t}" in a pattern is
    // replaced with.
    int timbre;                   // 0: the program or the global page
    // They stand in for "p:" and "m:" and end in an underscore, since the rest of the pattern is
    // appended to them directly.
    std::string prefix, modePrefix;
    // Looked up as a key among the results of placeOf(), so the two functions must build exactly
    // the same strings.
    juce::String place;           // where its controls lie
    // Consulted for "m:" ids alone; empty means there is no second place to look.
    juce::String modePlace;       // where the mode's own ones may lie too (the combination page itself)
};

// Turns a page name into the places to check: one for "global", eight for a combination settings
// page, and nine for any other page, the program first and then timbres 1 to 8. An unknown name is
// not refused here; it gets the nine targets of an ordinary page.
std::vector<Target> targetsOf(const juce::String& page)
{
    // Both prefixes are the same, so "p:" and "m:" would lead to the same global parameter.
    if (page == "global") return {{0, "global_", "global_", "global", {}}};
    // These three pages are looked for under the combination alone, so they get no program target.
    const bool settings = page == "settings" || page == "midifilter" || page == "zones";
    std::vector<Target> targets;
    if (!settings) targets.push_back({0, "prog_", "prog_", "prog/" + page, {}});
    // For page "easy" and timbre 3 this gives the prefix combi_timbre_3_, the place combi/easy/3
    // and the mode place combi/easy. For "zones" the place is combisettings/zones for all eight
    // timbres: the place does not tell them apart, the timbre number in the parameter id does.
    for (int t = 1; t <= 8; ++t)
        targets.push_back({t, "combi_timbre_" + std::to_string(t) + "_", "combi_",
                           settings ? "combisettings/" + page : "combi/" + page + "/" + juce::String(t),
                           settings ? juce::String() : "combi/" + page});
    return targets;
}

// The values of the variables an id may hold.
const std::vector<std::pair<std::string, std::vector<std::string>>>& variables()
{
    // The lambda runs once, when the function is first called. The table is a vector of pairs and
    // not a map because expanded() tries the variables in the order written here.
    static const auto table = [] {
        // Both ends are included, and shorter numbers are filled with leading zeros to the width:
        // numbers(0, 15, 2) gives "00", "01" and so on up to "15".
        const auto numbers = [](int first, int last, int width) {
            std::vector<std::string> all;
            for (int v = first; v <= last; ++v)
            {
                std::string text = std::to_string(v);
                // The number of zeros is held at 0 or more before the cast, because a negative
                // count turned into size_t would ask for an enormous string. With width 2, 7 gets
                // one zero and becomes "07", while 15 gets none.
                all.push_back(std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') +
                              text);
            }
            return all;
        };
        // The order matters, as the position in this list is the semitone above c that the key
        // names below are computed from.
        const std::vector<std::string> notes = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
        std::vector<std::string> keys; // the 128 note numbers by name, c-1 to g9
        // The remainder picks the note and the quotient the octave, shifted down by one. Key 0
        // gives "c" and 0 - 1, so "c-1"; key 60 gives "c" and 5 - 1, so "c4"; key 127 gives
        // remainder 7 and quotient 10, so "g9".
        for (int k = 0; k < 128; ++k) keys.push_back(notes[static_cast<size_t>(k % 12)] + std::to_string(k / 12 - 1));
        // The braces belong to the names, which keeps "{k}" from matching inside "{key}" and "{n}"
        // inside "{note}". "{t}" is not in the table because its value depends on the target; the
        // test puts it in before expanding. No value may contain a variable, or the recursion in
        // expanded() might not end.
        return std::vector<std::pair<std::string, std::vector<std::string>>>{
            {"{o}", numbers(1, 2, 1)},    {"{l}", numbers(1, 2, 1)}, {"{n}", numbers(1, 5, 1)},
            {"{k}", numbers(1, 4, 1)},    {"{c}", numbers(0, 24, 1)}, {"{s}", numbers(0, 15, 2)},
            {"{ab}", {"a", "b"}},         {"{note}", notes},          {"{key}", keys}};
    }();
    return table;
}

// Replaces one variable with each of its values and calls itself for whatever is left, so the
// result holds every combination. "p:osc_{o}_lfo_{l}_offset" becomes four ids: oscillator 1 with
// LFO 1 and 2, then oscillator 2 with LFO 1 and 2. A name in braces that the table lacks is left
// as it stands, and the test then stops on it as an unknown parameter.
std::vector<std::string> expanded(const std::string& id)
{
    // The loop only searches for the first table entry that occurs in the id; it does not go on to
    // the later ones, because the recursive calls start over at the top of the table with one
    // variable fewer.
    for (const auto& [variable, values] : variables())
        if (const size_t at = id.find(variable); at != std::string::npos)
        {
            std::vector<std::string> all;
            // Only the first occurrence is replaced in this step. A variable written twice in one
            // id would therefore take its values independently at each spot, giving unequal pairs
            // as well.
            for (const std::string& value : values)
                for (const std::string& rest : expanded(id.substr(0, at) + value + id.substr(at + variable.size())))
                    all.push_back(rest);
            // Returning from inside the loop is needed: going on would expand the same id a second
            // time for its next variable and leave other variables unreplaced.
            return all;
        }
    // The end of the recursion: an id without variables stands for itself.
    return {id};
}

/** Where a control lies: "prog/easy", "combi/easy/3", "combi/easy" (the page itself),
    "combisettings/zones", "global", or "". The page is the container right under the mode's
    (panels inside it may be containers too). */
juce::String placeOf(juce::Component* control)
{
    juce::StringArray path; // container ids, outermost first
    // The walk goes from the control upwards, so each container found is put in front of the
    // earlier ones. The control itself is looked at too, and "container_" is ten characters long,
    // hence the 10. A null control yields an empty path and so an empty place.
    for (juce::Component* c = control; c != nullptr; c = c->getParentComponent())
        if (c->getComponentID().startsWith("container_")) path.insert(0, c->getComponentID().substring(10));
    if (path.size() >= 1 && path[0] == "global") return "global";
    // Only the second container counts, so a control in a panel further inside, say prog, easy,
    // then some panel, still lies on "prog/easy".
    if (path.size() >= 2 && path[0] == "prog") return "prog/" + path[1];
    if (path.size() >= 3 && path[0] == "combi" && path[1] == "combisettings") return "combisettings/" + path[2];
    // A fourth container named "timbre3" loses its six leading letters and gives "combi/easy/3".
    // With any other fourth container, or none, the control belongs to the page itself,
    // "combi/easy", where the test also accepts the mode's own parameters.
    if (path.size() >= 3 && path[0] == "combi" && path[1] == "combipages")
        return "combi/" + path[2] +
               (path.size() >= 4 && path[3].startsWith("timbre") ? "/" + path[3].substring(6) : juce::String());
    // A control elsewhere has no place. Its parameter then counts as bound somewhere, which keeps
    // it off the list of unbound ones, but cannot satisfy a family.
    return {};
}

// Why a parameter is on no page, by the first part of its id (without its space's prefix)
// that fits.
const std::vector<std::pair<const char*, const char*>>& unboundReasons()
{
    // The test takes the first row whose text occurs anywhere in the name, so a narrower text must
    // stand before a wider one: with the first two rows swapped, a drum-kit name would be reported
    // as drum-kit data. Matching anywhere is also why "knob" covers a name such as
    // common_knob1_assign_type. A new row here makes the matching parameters acceptable as
    // unbound, so it should carry a real reason.
    static const std::vector<std::pair<const char*, const char*>> reasons = {
        {"user_drumkit_parameter_name_", "drum-kit name: kept by the drum-kit library, not edited on a page"},
        {"user_drumkit_parameter_", "drum-kit data: the drum-kit editor's (osc page, drum mode)"},
        {"user_arp_", "arpeggio pattern data: the arpeggio pattern editor's"},
        {"_specific_parameter_", "effect parameters: the effect editors' (effect sub-pages)"},
        {"program_name_", "the program name: written by the write dialog"},
        {"combination_name_", "the combination name: written by the write dialog"},
        {"timbre_name", "the name shown on the track: written by the preset library"},
        {"category", "the category: chosen in the write dialog"},
        {"knob", "assignable knobs: the frame's, beside the keyboard"},
        {"common_sw", "assignable switches SW1 and SW2: the frame's"},
        {"glowamp_", "the Glowamp stage: no page of its own yet"},
        {"arpeggiator_", "arpeggiator settings: the arpeggiator page's"},
        {"volume", "the program volume: the track's slider"},
        {"osc_2_output_use_drum_kit_setting", "the second oscillator never plays a drum kit"},
        {"ifx5_chain", "the last insert effect has none to chain to"},
        {"reserved", "reserved: no meaning"},
    };
    return reasons;
}

// A timbre holds a copy of its program's settings; where a combination has its own (effects,
// routing, arpeggiators, controllers), the copy is not edited. By the start of the id.
const char* timbreCopyReason(const std::string& name)
{
    // These two are compared as whole names, unlike the beginnings below.
    if (name == "program_no" || name == "program_bank")
        return "the program the timbre plays: chosen in the timbre browser or by Load Program on its track";
    // rfind with position 0 can match only at the start of the name, so it is a "starts with"
    // test. That is why both "knob" and "common_knob" are listed: the shorter one does not reach
    // the longer name.
    for (const char* start : {"ifx", "mfx", "master_eq_", "common_bus_select", "common_use_drum_kit_setting",
                              "arpeggiator_", "user_arp_", "knob", "common_knob", "common_sw", "glowamp_"})
        if (name.rfind(start, 0) == 0)
            return "its program's effects, routing, arpeggiator and controllers: the combination plays and edits "
                   "its own";
    // No special reason for a timbre; the caller goes on to unboundReasons().
    return nullptr;
}

// The processor is created once for the suite and not for each test, so parameter values a test
// sets stay in place for any test added after it.
class Coverage : public UiTest
{
protected:
    // GoogleTest calls this before the first test of the suite and its counterpart after the last
    // one; an editor built on the processor must be gone by then, which holds here because the
    // editor is a local of the test.
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite() { ProductProcessor::release(); }
};

// Works in two passes over the same bindings. The first asks whether each parameter the families
// name has a control in the right place; the second goes the other way, from all parameter ids to
// those without a control, and sorts these by reason. Missing bindings are recorded without
// stopping, so one run shows them all and still writes the report.
TEST_F(Coverage, EveryFamilyIsBoundOnItsPageForTheProgramAndEveryTimbre)
{
    // The easy page's marker stands for the generated pages as a whole: without it the test is
    // skipped before an editor is built, instead of failing for each family.
    if (!pageScript().contains("// start */easy\n")) GTEST_SKIP() << "the build has no generated pages";
    // Set before the editor is constructed, so the editor starts with this value already in place.
    productProcessor().findParameter("mode")->setValue(1.0f);
    PageScriptEditor editor(productProcessor());
    VortanPluginAudioProcessor& processor = productProcessor();

    // Every binding with the place of its control.
    std::map<juce::String, std::set<juce::String>> boundAt; // place -> ids
    // Kept apart from the map because the second pass does not care where a control lies. Controls
    // with no recognised place count here too.
    std::set<juce::String> boundAnywhere;
    // Bindings whose index gives no DSP parameter are left out. The ids go into sets, so several
    // controls on one parameter count as one.
    for (const auto& [index, binding] : editor.getParameterBindings())
        if (DSPParameter* p = processor.getDSPParameter(index))
        {
            boundAt[placeOf(binding.control)].insert(p->getParameterIDRef());
            boundAnywhere.insert(p->getParameterIDRef());
        }

    // Collected in memory because the text is used twice: written to the file and shown with the
    // final check if that fails.
    std::ostringstream report;
    report << "Parameters the editor script binds, by family of each page (program and timbres 1 to 8; the\n"
              "combination settings pages for timbres 1 to 8; the global page once)\n\n";
    for (const Family& family : pageFamilies())
    {
        const juce::String page(family.page);
        // A page counts as generated if its start marker occurs under any of four heads. The line
        // break at the end of the searched text makes the page name match whole and not as the
        // beginning of a longer one.
        bool generated = false;
        for (const char* block : {"*/", "prog/", "combisettings/", "global/"})
            generated = generated || pageScript().contains("// start " + juce::String(block) + page + "\n");
        // A page not yet generated is noted in the report and does not fail the test. Its
        // parameters still go through the second pass, where each unbound one needs a reason.
        if (!generated)
        {
            report << family.page << ": " << family.name << ": page not generated yet\n";
            continue;
        }
        // Counted over all targets of the family together. The easy page's samples have 4 patterns
        // for 2 oscillators, so 8 ids; with the program and eight timbres the report says 72 of 72
        // when nothing is missing.
        int bound = 0, wanted = 0;
        for (const Target& target : targetsOf(page))
        {
            // The arpeggiator assignment family has an empty program list, so it adds nothing for
            // the program and one id for each timbre, 8 in all.
            const auto& ids = target.timbre > 0 && !family.timbreIds.empty() ? family.timbreIds : family.ids;
            // "{t}" is filled in first, then the table's variables. For timbre 3,
            // "m:timbre_{t}_arpeggiator_assign" ends up as combi_timbre_3_arpeggiator_assign: the
            // timbre number comes from the pattern here, not from the prefix.
            for (const char* pattern : ids)
                for (const std::string& one : expanded(juce::String(pattern)
                                                           .replace("{t}", juce::String(target.timbre))
                                                           .toStdString()))
                {
                    const bool mode = one.rfind("m:", 0) == 0;
                    // For timbre 3, "p:osc_1_transpose" becomes combi_timbre_3_osc_1_transpose,
                    // while an "m:" id gets combi_ alone. Whatever does not start with "m:" is
                    // treated as "p:".
                    const juce::String id = (mode ? target.modePrefix : target.prefix) + one.substr(2);
                    // An id the processor does not know is a mistake in the table, not a missing
                    // control, so the test ends at once, before the report file is written.
                    ASSERT_GE(processor.getParameterIndex(id), 0) << "the family table names no parameter " << id;
                    // A mode's own parameter may lie on the combination page itself or in the timbre's part.
                    const bool onPage = boundAt[target.place].count(id) != 0 ||
                                        (mode && target.modePlace.isNotEmpty() && boundAt[target.modePlace].count(id) != 0);
                    ++wanted;
                    bound += onPage ? 1 : 0;
                    // An EXPECT, so the loop goes on to the next id and the counts stay complete.
                    EXPECT_TRUE(onPage) << family.page << ": " << family.name << ": " << id << " is not bound on "
                                        << target.place;
                }
        }
        report << family.page << ": " << family.name << ": " << bound << " of " << wanted << " bound\n";
    }

    // The parameters no control binds, with the reason, in each space of ids.
    const std::vector<std::pair<std::string, std::string>> spaces = {
        {"prog_", "the program"},
        {"combi_timbre_1_", "timbre 1 (the same holds for timbres 2 to 8)"},
        {"combi_", "the combination's own"},
        {"global_", "the global settings"}};
    // Gathers the outcome of all four spaces; one parameter without a reason in any of them is
    // enough to fail the test at the end.
    bool onNoPage = false;
    for (const auto& [head, title] : spaces)
    {
        // Keyed by the reason text, so the groups come out in alphabetical order, with the names
        // inside a group in the order of allParameterIDs().
        std::map<std::string, std::vector<std::string>> unbound;
        for (const std::string& id : processor_parameters::allParameterIDs())
        {
            // A control in any place at all takes a parameter off this list, even one outside the
            // pages; whether it is on the right page was the first pass's question.
            if (id.rfind(head, 0) != 0 || boundAnywhere.count(juce::String(id)) != 0) continue;
            // "combi_" is also the beginning of all timbre ids, so these are sorted out here.
            // "combi_timbre_" has 13 characters, which puts the timbre's digit at index 13 and the
            // underscore at 14: combi_timbre_3_pan is passed over, while an id with a letter at
            // index 13 stays with the combination. An id of exactly 14 characters is no problem,
            // since reading a std::string at its size gives the null character. The cast is needed
            // because isdigit is undefined for negative char values.
            if (head == "combi_" && id.rfind("combi_timbre_", 0) == 0 && id.size() > 13 && std::isdigit(static_cast<unsigned char>(id[13])) != 0 &&
                id[14] == '_')
                continue; // a timbre's, counted above
            const std::string name = id.substr(head.size());
            // Asked first and only for the timbre space, so it wins over the general table: a name
            // starting with common_knob is explained as the program's copy for a timbre, but as
            // one of the frame's knobs for the program.
            const char* copy = head.rfind("combi_timbre_", 0) == 0 ? timbreCopyReason(name) : nullptr;
            std::string reason = copy != nullptr ? copy : "on no page";
            if (copy == nullptr)
                for (const auto& [part, why] : unboundReasons())
                    if (name.find(part) != std::string::npos)
                    {
                        reason = why;
                        // Stops at the first fitting row, which is what gives the order of
                        // unboundReasons() its meaning.
                        break;
                    }
            unbound[reason].push_back(name);
        }
        report << "\nParameters of " << title << " no control binds, by reason\n";
        if (unbound.empty()) report << "\nnone\n";
        for (const auto& [reason, names] : unbound)
        {
            report << "\n" << reason << " (" << names.size() << "):";
            // Names without a reason are printed in full because they are what fails the test. In
            // a group of 30 explained names the heading says 30, then 12 names and three dots
            // follow.
            const size_t listed = reason == "on no page" ? names.size() : 12; // those in full
            for (size_t k = 0; k < names.size() && k < listed; ++k) report << " " << names[k];
            if (names.size() > listed) report << " ...";
            report << "\n";
        }
        onNoPage = onNoPage || unbound.count("on no page") != 0;
    }
    // Written before the final check, so the file is there to read when that check fails. It goes
    // into the folder of the bindings list, whose path the build passes in as a macro.
    std::ofstream out(juce::File(VORTAN_UI_BINDINGS).getSiblingFile("coverage.txt").getFullPathName().toStdString());
    out << report.str();
    // Only what the page table leaves to other editors may stay unbound.
    EXPECT_FALSE(onNoPage) << report.str();
}

} // namespace
} // namespace zorv::vortan::test
