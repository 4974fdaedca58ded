// Opening the product editor: its construction to the end of initialise (fonts, images, the
// top-screen script run and bound, UI states restored) on the real processor without wave
// data, under a temporary HOME. The editor's message boxes are recorded, not shown.
#include "ui/product/ProductEditorSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
using namespace zorv::vortan;

struct ProductEditorSetup
{
    ProductEditorSetup()
    {
        const juce::File root =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("vortan-bench-editor");
        root.getChildFile("home").createDirectory();
        root.getChildFile("resources").createDirectory();
        setenv("HOME", root.getChildFile("home").getFullPathName().toRawUTF8(), 1);
        setenv("VORTAN_RESOURCE_DIR", root.getChildFile("resources").getFullPathName().toRawUTF8(), 1);
        processor = std::make_unique<VortanPluginAudioProcessor>();
    }
    ~ProductEditorSetup() { processor.reset(); }

    const juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<VortanPluginAudioProcessor> processor;
};

void BM_ProductEditorOpen(benchmark::State& state)
{
    static ProductEditorSetup setup;
    for (auto _ : state)
    {
        auto editor = std::make_unique<test::TopScreenEditor>(*setup.processor);
        state.PauseTiming();
        if (editor->findControl("prog_tempo") == nullptr) state.SkipWithError("the top screens were not built");
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProductEditorOpen)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace
