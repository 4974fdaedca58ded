// The effect editor's page rebuild of every effect type, as a change of the slot's type makes
// it: the page's controls worked out, the old components deleted and the new ones made. The
// combination page is measured, which has every row of the program page and the control
// channel besides.
#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/editors/EffectEditor.h"
#include "ui/support/TestEditor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
using namespace zorv::vortan;

struct Setup
{
    Setup()
    {
        const juce::File home =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("vortan-bench-home");
        home.createDirectory();
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        processor = std::make_unique<VortanPluginAudioProcessor>();
        editor = std::make_unique<test::TestEditor>(*processor);
        std::vector<DSPParameter*> slot{processor->findParameter("combi_ifx1_effect_type")};
        for (int c = 0; c < 25; ++c)
            slot.push_back(processor->findParameter("combi_ifx1_specific_parameter_" + juce::String(c) + "_24"));
        slot.push_back(processor->findParameter("combi_ifx1_control_channel"));
        slot.push_back(processor->findParameter("combi_ifx1_onoff"));
        effectEditor = std::make_unique<EffectEditor>(editor.get(), nullptr, slot);
        effectEditor->setVisible(true);
    }
    ~Setup()
    {
        effectEditor.reset();
        editor.reset();
        processor.reset();
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<VortanPluginAudioProcessor> processor;
    std::unique_ptr<test::TestEditor> editor;
    std::unique_ptr<EffectEditor> effectEditor;
};

Setup& setup()
{
    static Setup instance;
    return instance;
}

void BM_EffectPageRebuild(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    Setup& s = setup();
    writePageValue(*s.processor->findParameter("combi_ifx1_effect_type"), static_cast<float>(type));
    for (auto _ : state)
    {
        s.effectEditor->parameterChanged("combi_ifx1_effect_type");
        benchmark::DoNotOptimize(s.effectEditor->getPageType());
    }
    if (s.effectEditor->getPageType() != type) state.SkipWithError("the page was not built for its type");
}

BENCHMARK(BM_EffectPageRebuild)->ArgName("type")->DenseRange(1, 102)->Unit(benchmark::kMillisecond)->MinTime(0.02);

} // namespace

namespace
{
/** A change of type as the user sees it: the type written (the engine write and the new
    defaults), the page rebuilt and painted once, so every value display fetches the texts of
    the new type. */
void BM_EffectTypeChangeShown(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    Setup& s = setup();
    DSPParameter& typeParameter = *s.processor->findParameter("combi_ifx1_effect_type");
    s.effectEditor->setSize(kEffectPageWidth, kEffectPageHeight);
    for (auto _ : state)
    {
        state.PauseTiming();
        writePageValue(typeParameter, 0.0f);
        s.effectEditor->parameterChanged("combi_ifx1_effect_type");
        state.ResumeTiming();
        writePageValue(typeParameter, static_cast<float>(type));
        s.effectEditor->parameterChanged("combi_ifx1_effect_type");
        const juce::Image shown = s.effectEditor->createComponentSnapshot(s.effectEditor->getLocalBounds());
        benchmark::DoNotOptimize(shown.getWidth());
    }
}

BENCHMARK(BM_EffectTypeChangeShown)->ArgName("type")->DenseRange(1, 102)->Unit(benchmark::kMillisecond)->MinTime(0.02);
} // namespace
