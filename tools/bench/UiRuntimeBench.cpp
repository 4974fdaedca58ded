// The scripted editor's costs: running and binding a script of 5,000 controls, one 50 ms
// update that delivers 500 changed parameters to 5,000 bound controls, one UI state switch
// over 5,000 controls, and one full repaint of an 1800 x 1200 page of 300 knobs, 300 labels
// and 100 switches at display scale 1 and 2. The test editor and its recording controls (call
// log off) stand in for the product's.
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

/** A full 1800 x 1200 page: 300 knobs of the knob strip, each with a name label under it, in
    ten rows of thirty, and 100 two-way switches in four rows below. */
juce::String repaintPageScript()
{
    juce::String script = "JSObject.setProperties({\"width\": 1800, \"height\": 1200});\n";
    for (int i = 0; i < 300; ++i)
    {
        const int x = (i % 30) * 60, y = (i / 30) * 80;
        script << "JSObject.addControl({\"type\": \"knob\", \"param_identifier\": \"extra_" << i << "\", \"x\": "
               << x + 10 << ", \"y\": " << y + 4
               << ", \"images\": {\"file_name_sprite\": \"Smooth Knob Medium.png\", \"sprite_frames\": 127}});\n"
               << "JSObject.addControl({\"type\": \"label\", \"x\": " << x << ", \"y\": " << y + 48
               << ", \"width\": 60, \"height\": 20, \"textColor\": \"808080\", \"textAlign\": \"center\", "
                  "\"text\": \"Knob "
               << i << "\"});\n";
    }
    for (int i = 0; i < 100; ++i)
        script << "JSObject.addControl({\"type\": \"toggle\", \"param_identifier\": \"mode\", \"x\": "
               << (i % 25) * 72 + 20 << ", \"y\": " << 820 + (i / 25) * 95
               << ", \"image_defines_control_size\": true, "
                  "\"images\": {\"file_name_sprite\": \"Toggle Switch 2 Way.png\"}});\n";
    return script;
}

/** One full repaint of the page into an image of the page's size times the display scale. */
void BM_UiRepaint1800x1200(benchmark::State& state)
{
    prepare();
    const int scale = static_cast<int>(state.range(0));
    FixtureProcessor processor(300);
    for (int i = 0; i < 300; ++i)
    {
        DSPParameter& p = processor.parameter("extra_" + juce::String(i));
        p.setValueNotifyingHost(static_cast<float>(i % 128) / 127.0f);
    }
    TestEditor editor(processor, repaintPageScript());
    editor.insertStyleImages();
    editor.initialise();
    juce::Component& page = *editor.getContentComponent();
    if (page.getNumChildComponents() < 700) state.SkipWithError("the page lacks controls");
    juce::Image image(juce::Image::ARGB, 1800 * scale, 1200 * scale, true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
        page.paintEntireComponent(g, false);
    }
}
BENCHMARK(BM_UiRepaint1800x1200)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
