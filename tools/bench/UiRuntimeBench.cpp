// The scripted editor's costs: running and binding a script of 5,000 controls, one 50 ms
// update that delivers 500 changed parameters to 5,000 bound controls, and one UI state switch
// over 5,000 controls. The test editor and its recording controls (call log off) stand in for
// the product's.
#include "ui/support/FixtureProcessor.h"
#include "ui/support/TestControls.h"
#include "ui/support/TestEditor.h"
#include "ui/support/TestScripts.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace zorv::vortan;
using namespace zorv::vortan::test;

/** JUCE's GUI singletons and the test control types, once for the benches. */
void prepare()
{
    static const juce::ScopedJuceInitialiser_GUI gui;
    static const bool registered = [] {
        registerTestControlTypes();
        return true;
    }();
    (void)registered;
    callLogEnabled() = false;
}

void BM_UiScriptRunAndBind5000(benchmark::State& state)
{
    prepare();
    FixtureProcessor processor;
    const juce::String script = manyControlsScript(5000, 20);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = std::make_unique<TestEditor>(processor, script);
        editor->suppressFallback = true;
        state.ResumeTiming();
        editor->initialise();
        state.PauseTiming();
        if (editor->getParameterBindings().size() != 4980) state.SkipWithError("not every control was bound");
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UiScriptRunAndBind5000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UiUpdateTick500Changed(benchmark::State& state)
{
    prepare();
    FixtureProcessor processor(500);
    TestEditor editor(processor, boundControlsScript(5000, 500));
    editor.initialise();
    std::vector<DSPParameter*> extras;
    for (int i = 0; i < 500; ++i) extras.push_back(&processor.parameter("extra_" + juce::String(i)));
    float value = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        value = value > 0.5f ? 0.25f : 0.75f;
        for (DSPParameter* p : extras) p->setValueFromEngine(value);
        state.ResumeTiming();
        editor.update();
    }
}
BENCHMARK(BM_UiUpdateTick500Changed)->Unit(benchmark::kMicrosecond);

void BM_UiStateSwitch5000(benchmark::State& state)
{
    prepare();
    FixtureProcessor processor;
    TestEditor editor(processor, pagedControlsScript(5000));
    editor.initialise();
    bool pageB = false;
    for (auto _ : state)
    {
        pageB = !pageB;
        editor.setUIStateGroupState("Page", pageB ? "B" : "A", true);
    }
}
BENCHMARK(BM_UiStateSwitch5000)->Unit(benchmark::kMicrosecond);

} // namespace
