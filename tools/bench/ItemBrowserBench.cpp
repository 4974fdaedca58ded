// The sample chooser's search: the list rebuilt from the whole catalogue (multisamples) or from
// every drum sample the engine names, kept where the name holds the text, as the search delay
// ends. The text "a" keeps much of the list, so the rows are made as well as looked at.
#include "engine/core/VortanLibrary.h"
#include "ui/browsers/SampleBrowser.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace zorv::vortan;

struct ChooserSetup
{
    ChooserSetup()
    {
        engine = std::make_unique<VortanLibrary>();
        for (const int kind : {SampleBrowser::kMultisamples, SampleBrowser::kDrumSamples})
        {
            auto& browser = kind == SampleBrowser::kMultisamples ? multisamples : drumSamples;
            browser = std::make_unique<SampleBrowser>(engine.get(), kind);
            browser->setSize(588, 556);
            browser->getSearchBox().setText("a", false);
        }
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<VortanLibrary> engine;
    std::unique_ptr<SampleBrowser> multisamples, drumSamples;
};

ChooserSetup& chooserSetup()
{
    static ChooserSetup instance;
    return instance;
}

void BM_SampleSearchRefilter(benchmark::State& state)
{
    ChooserSetup& s = chooserSetup();
    SampleBrowser& browser = state.range(0) == 0 ? *s.multisamples : *s.drumSamples;
    for (auto _ : state)
    {
        browser.timerCallback();
        benchmark::DoNotOptimize(browser.getTable().getNumRows());
    }
    if (browser.getTable().getNumRows() == 0) state.SkipWithError("the search kept no rows");
    state.SetLabel(state.range(0) == 0 ? "multisamples" : "drum samples");
}

// 0: the 1,406 multisamples; 1: the 2,559 drum samples. Target: under 5 ms each.
BENCHMARK(BM_SampleSearchRefilter)->ArgName("drums")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
