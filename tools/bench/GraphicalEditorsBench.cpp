// The graphical editors' recurring work: one filter-editor paint at the script's size with the
// engine's curves, one running-step tick of the arpeggio pattern editor over all its dots and
// bars, and the drum kit editor's full refresh of every key parameter.
#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/editors/ArpEditor.h"
#include "ui/editors/DrumKitEditor.h"
#include "ui/editors/FilterEditor.h"
#include "ui/support/TestEditor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
using namespace zorv::vortan;

// Keeps the order of the ids and gives one entry per id, so an editor can rely on positions in the
// list. The result of each lookup goes in unchecked: a misspelt id does not shorten the list or
// shift the entries after it.
std::vector<DSPParameter*> parametersOf(VortanPluginAudioProcessor& processor, const juce::StringArray& ids)
{
    std::vector<DSPParameter*> list;
    for (const juce::String& id : ids) list.push_back(processor.findParameter(id));
    return list;
}

// The object is reference-counted. Callers below pass get() of a temporary Ptr, which holds the
// object until the constructor call's full statement ends and no longer.
juce::DynamicObject::Ptr bounds(int width, int height)
{
    juce::DynamicObject::Ptr d = new juce::DynamicObject();
    d->setProperty("x", 0);
    d->setProperty("y", 0);
    d->setProperty("width", width);
    d->setProperty("height", height);
    d->setProperty("param_identifier", "bench");
    return d;
}

struct Editors
{
    Editors()
    {
        const juce::File home =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("vortan-bench-editors-home");
        home.createDirectory();
        // Must come before the processor is made, so that whatever looks up HOME from then on
        // finds the temporary folder. The last argument replaces a value already set.
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        processor = std::make_unique<VortanPluginAudioProcessor>();
        processor->getEngine().setMode(1);
        editor = std::make_unique<test::TestEditor>(*processor);

        // The value is normalised, so 1.0 picks the top of the parameter's range. It is set before
        // the filter editor is built on this parameter.
        processor->findParameter("prog_osc_1_filter_type")->setValueNotifyingHost(1.0f);
        filter = std::make_unique<FilterEditor>(
            editor.get(), bounds(280, 180).get(),
            parametersOf(*processor, {"prog_osc_1_filter_type", "prog_osc_1_filter_a_frequency",
                                      "prog_osc_1_filter_resonance", "prog_osc_1_filter_b_frequency"}));
        filter->initialise();

        const juce::String p = "prog_user_arp_pattern_parameter_";
        juce::StringArray arpIds{p + "octave_motion", p + "arpeggio_type", p + "tone_mode", p + "fixed_note_mode",
                                 p + "length"};
        for (int n = 1; n <= 12; ++n) arpIds.add(p + "tone_note_no." + juce::String(n));
        // The ids are laid out by position: 5 pattern settings, 12 tone notes, then 16 per step (4
        // values and 12 tones). Step s therefore starts at index 17 + 16 * s; step 47 fills 769 to
        // 784, and the pattern number comes last at 785.
        for (int s = 0; s < 48; ++s)
        {
            const juce::String step = p + "step_" + juce::String(s) + "_";
            for (const char* f : {"pitch_offset", "gate", "velocity", "flam"}) arpIds.add(step + f);
            for (int t = 0; t < 12; ++t) arpIds.add(step + "tone_" + juce::String(t));
        }
        arpIds.add("prog_arpeggiator_pattern_no.");
        arp = std::make_unique<ArpEditor>(editor.get(), bounds(1588, 337).get(), parametersOf(*processor, arpIds));
        arp->initialise();
        arp->setVisible(true);

        const char* notes[] = {"c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b"};
        const char* suffixes[] = {"_higher_bank", "_higher_start_offset", "_higher_reverse", "_higher_sample_no",
                                  "_higher_level", "_higher_transpose", "_higher_tune", "_higher_attack_level",
                                  "_higher_decay_level", "_higher_cutoff_level", "_higher_resonance_level",
                                  "_lower_bank", "_lower_start_offset", "_lower_reverse", "_lower_sample_no",
                                  "_lower_level", "_lower_transpose", "_lower_tune", "_lower_attack_level",
                                  "_lower_decay_level", "_lower_cutoff_level", "_lower_resonance_level", "_pan",
                                  "_bus_select", "_send_1_level", "_send_2_level", "_exclusive_group",
                                  "_voice_assign", "_single_trigger", "_receive_note_on", "_receive_note_off",
                                  "_velocity_sample_switch"};
        juce::StringArray kitIds;
        // Each key adds 32 ids in suffix order, 4096 in all, before the five oscillator and edit
        // key ids. Octaves start at -1: key 0 is "c-1", key 60 is "c4" and starts at index 1920,
        // key 127 is "g9".
        for (int key = 0; key < 128; ++key)
            for (const char* s : suffixes)
                kitIds.add("prog_user_drumkit_parameter_" + juce::String(notes[key % 12]) + juce::String(key / 12 - 1) +
                           s);
        for (const char* s : {"_osc_1_output_use_drum_kit_setting", "_osc_1_hi_sample_no.", "_osc_1_octave",
                              "_osc_1_transpose", "_drumkit_edit_key"})
            kitIds.add(juce::String("prog") + s);
        kit = std::make_unique<DrumKitEditor>(editor.get(), bounds(800, 460).get(), parametersOf(*processor, kitIds));
        kit->initialise();
    }
    // The three graphical editors go before the test editor they were given, and that goes before
    // the processor it refers to.
    ~Editors()
    {
        kit.reset();
        arp.reset();
        filter.reset();
        editor.reset();
        processor.reset();
    }

    // Declared first so that JUCE is running before the constructor body makes the processor, and
    // shuts down only after the other members are gone.
    const juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<VortanPluginAudioProcessor> processor;
    std::unique_ptr<test::TestEditor> editor;
    std::unique_ptr<FilterEditor> filter;
    std::unique_ptr<ArpEditor> arp;
    std::unique_ptr<DrumKitEditor> kit;
};

// Built on the first call and shared by the three benchmarks, so state one of them leaves in an
// editor is there for the next. Each calls it ahead of its timing loop, which keeps the
// construction out of the figures.
Editors& editors()
{
    static Editors instance;
    return instance;
}

void BM_FilterEditorPaint(benchmark::State& state)
{
    Editors& e = editors();
    // Matches the 280 by 180 bounds given to the filter editor; change both together. The image is
    // cleared once here, and later paints go over the earlier ones.
    juce::Image image(juce::Image::ARGB, 280, 180, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        e.filter->paintEntireComponent(g, false);
        // Makes the compiler treat the painted pixels as observed, so the writes cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FilterEditorPaint)->Unit(benchmark::kMicrosecond);

void BM_ArpEditorStepTick(benchmark::State& state)
{
    Editors& e = editors();
    int counter = 0;
    e.arp->stepCounter = [&counter](int) { return counter; };
    for (auto _ : state)
    {
        // Runs 1 to 48, then 0, then 1 again: 49 values for 48 steps. The number differs on every
        // tick, so no tick repeats the position before it.
        counter = (counter + 1) % 49;
        e.arp->showRunningStep();
    }
}
BENCHMARK(BM_ArpEditorStepTick)->Unit(benchmark::kMicrosecond);

void BM_DrumKitFullRefresh(benchmark::State& state)
{
    Editors& e = editors();
    for (auto _ : state) e.kit->refreshAll();
    // A count of zero turns the run into an error instead of a time for work that never happened.
    if (e.kit->getFullRefreshCount() == 0) state.SkipWithError("the refresh did not run");
}
BENCHMARK(BM_DrumKitFullRefresh)->Unit(benchmark::kMillisecond);

} // namespace
