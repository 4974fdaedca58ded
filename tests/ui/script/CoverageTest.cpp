// What the editor script binds, measured on the product editor itself: every family of
// parameters the pages are for is bound on its page, for the program and for all eight
// timbres; the parameters no control binds are listed by family with the reason. The report
// is written to build/generated/ui_script/coverage.txt beside the build-time list of the
// ids the generated blocks name (bindings.txt).

#include "ui/script/PageScriptSupport.h"

#include "engine/params/ProcessorParameterNames.h"
#include "ui/support/UiTestSupport.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace zorv::vortan::test
{
namespace
{

/** One family of the pages: ids in the layout table's notation ("p:" the timbre's prefix, "m:"
    the mode's), "{o}" and "{l}" taking 1 and 2, "{n}" 1 to 5. A family of the combination
    may differ: its own list then. */
struct Family
{
    const char* page;
    const char* name;
    std::vector<const char*> ids;
    std::vector<const char*> timbreIds = {}; // empty: the same as the program's
};

// Pages of the program and of each timbre.
const std::vector<Family>& pageFamilies()
{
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
    };
    return families;
}

std::vector<std::string> expanded(const std::string& id)
{
    for (const auto& [variable, last] : std::vector<std::pair<std::string, int>>{{"{o}", 2}, {"{l}", 2}, {"{n}", 5}})
        if (const size_t at = id.find(variable); at != std::string::npos)
        {
            std::vector<std::string> all;
            for (int v = 1; v <= last; ++v)
                for (const std::string& rest :
                     expanded(id.substr(0, at) + std::to_string(v) + id.substr(at + variable.size())))
                    all.push_back(rest);
            return all;
        }
    return {id};
}

/** Where a control lies: "prog/easy", "combi/easy/3", "combi/easy" (the page itself), or "".
    The page is the container right under the mode's (panels inside it may be containers too). */
juce::String placeOf(juce::Component* control)
{
    juce::StringArray path; // container ids, outermost first
    for (juce::Component* c = control; c != nullptr; c = c->getParentComponent())
        if (c->getComponentID().startsWith("container_")) path.insert(0, c->getComponentID().substring(10));
    if (path.size() >= 2 && path[0] == "prog") return "prog/" + path[1];
    if (path.size() >= 3 && path[0] == "combi" && path[1] == "combipages")
        return "combi/" + path[2] +
               (path.size() >= 4 && path[3].startsWith("timbre") ? "/" + path[3].substring(6) : juce::String());
    return {};
}

// Why a parameter of the program space is on no page, by the first part of its id that fits.
const std::vector<std::pair<const char*, const char*>>& unboundReasons()
{
    static const std::vector<std::pair<const char*, const char*>> reasons = {
        {"user_drumkit_parameter_name_", "drum-kit name: kept by the drum-kit library, not edited on a page"},
        {"user_drumkit_parameter_", "drum-kit data: the drum-kit editor's (osc page, drum mode)"},
        {"user_arp_", "arpeggio pattern data: the arpeggio pattern editor's"},
        {"_specific_parameter_", "effect parameters: the effect editors' (effect sub-pages)"},
        {"program_name_", "the program name: written by the write dialog"},
        {"timbre_name", "the name shown on the track: written by the preset library"},
        {"common_category", "the category: chosen in the write dialog"},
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

class Coverage : public UiTest
{
protected:
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite() { ProductProcessor::release(); }
};

TEST_F(Coverage, EveryFamilyIsBoundOnItsPageForTheProgramAndEveryTimbre)
{
    if (!pageScript().contains("// start */easy\n")) GTEST_SKIP() << "the build has no generated pages";
    productProcessor().findParameter("mode")->setValue(1.0f);
    PageScriptEditor editor(productProcessor());
    VortanPluginAudioProcessor& processor = productProcessor();

    // Every binding with the place of its control.
    std::map<juce::String, std::set<juce::String>> boundAt; // place -> ids
    std::set<juce::String> boundAnywhere;
    for (const auto& [index, binding] : editor.getParameterBindings())
        if (DSPParameter* p = processor.getDSPParameter(index))
        {
            boundAt[placeOf(binding.control)].insert(p->getParameterIDRef());
            boundAnywhere.insert(p->getParameterIDRef());
        }

    std::ostringstream report;
    report << "Parameters the editor script binds, by family of each page (program, timbres 1 to 8)\n\n";
    for (const Family& family : pageFamilies())
    {
        const juce::String blockMark = juce::String("// start */") + family.page + "\n";
        if (!pageScript().contains(blockMark))
        {
            report << family.page << ": " << family.name << ": page not generated yet\n";
            continue;
        }
        int bound = 0, wanted = 0;
        for (int t = 0; t <= 8; ++t)
        {
            const std::string prefix = t == 0 ? "prog_" : "combi_timbre_" + std::to_string(t) + "_";
            const std::string modePrefix = t == 0 ? "prog_" : "combi_";
            const juce::String page = juce::String(t == 0 ? "prog/" : "combi/") + family.page;
            const auto& ids = t > 0 && !family.timbreIds.empty() ? family.timbreIds : family.ids;
            for (const char* pattern : ids)
                for (const std::string& one : expanded(pattern))
                {
                    const bool mode = one.rfind("m:", 0) == 0;
                    const juce::String id = (mode ? modePrefix : prefix) + one.substr(2);
                    ASSERT_GE(processor.getParameterIndex(id), 0) << "the family table names no parameter " << id;
                    // A mode's own parameter may lie on the page itself or in the timbre's part.
                    const bool onPage = boundAt[t == 0 ? page : page + "/" + juce::String(t)].count(id) != 0 ||
                                        (mode && t > 0 && boundAt[page].count(id) != 0);
                    ++wanted;
                    bound += onPage ? 1 : 0;
                    EXPECT_TRUE(onPage) << family.page << ": " << family.name << ": " << id << " is not bound on "
                                        << page << (t > 0 ? " of timbre " + std::to_string(t) : std::string());
                }
        }
        report << family.page << ": " << family.name << ": " << bound << " of " << wanted << " bound\n";
    }

    // The program's parameters no control binds, with the reason.
    std::map<std::string, std::vector<std::string>> unbound;
    const std::string head = "prog_";
    for (const std::string& id : processor_parameters::allParameterIDs())
    {
        if (id.rfind(head, 0) != 0 || boundAnywhere.count(juce::String(id)) != 0) continue;
        const std::string name = id.substr(head.size());
        std::string reason = "on no page";
        for (const auto& [part, why] : unboundReasons())
            if (name.find(part) != std::string::npos)
            {
                reason = why;
                break;
            }
        unbound[reason].push_back(name);
    }
    report << "\nParameters of the program no control binds (the same holds for each timbre), by reason\n";
    for (const auto& [reason, names] : unbound)
    {
        report << "\n" << reason << " (" << names.size() << "):";
        for (size_t k = 0; k < names.size() && k < 12; ++k) report << " " << names[k];
        if (names.size() > 12) report << " ...";
        report << "\n";
    }
    std::ofstream out(juce::File(VORTAN_UI_BINDINGS).getSiblingFile("coverage.txt").getFullPathName().toStdString());
    out << report.str();
    // Only what the page table leaves to other editors may stay unbound.
    EXPECT_EQ(unbound.count("on no page"), 0u) << report.str();
}

} // namespace
} // namespace zorv::vortan::test
