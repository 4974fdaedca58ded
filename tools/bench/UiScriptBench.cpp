// The editor's page script: opening the product editor with it (images not yet decoded, as for
// the first editor of a process, and with every picture cached), one "Page" switch on the
// program's pages, and the script alone in the interpreter (its size, lines and addControl
// calls as counters).
#include "plugin/ResourceRegistry.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/runtime/ScriptContext.h"
#include "ui/runtime/VortanPluginAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
using namespace zorv::vortan;

/** The product editor with its own script, saying nothing in message boxes. */
class QuietEditor : public VortanPluginAudioProcessorEditor
{
public:
    struct Quiet : EditorMessageBoxes
    {
        void show(Icon, const juce::String&, const juce::String&) override {}
    };
    explicit QuietEditor(VortanPluginAudioProcessor& p)
        : VortanPluginAudioProcessorEditor(p, p.getProgramManager(), Deferred{})
    {
        messageBoxes = &quiet;
        finishConstruction();
    }
    Quiet quiet;
};

struct Setup
{
    Setup()
    {
        const juce::File root = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("vortan-ui-script-bench");
        root.getChildFile("home").createDirectory();
        root.getChildFile("resources").createDirectory();
        setenv("HOME", root.getChildFile("home").getFullPathName().toRawUTF8(), 1);
        setenv("VORTAN_RESOURCE_DIR", root.getChildFile("resources").getFullPathName().toRawUTF8(), 1);
        processor = std::make_unique<VortanPluginAudioProcessor>();
    }
    const juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<VortanPluginAudioProcessor> processor;
};

Setup& setup()
{
    // Never destroyed: at exit the framework's singletons may already be gone, and the
    // processor's editor fonts and pictures with them.
    static Setup* instance = new Setup();
    return *instance;
}

void forgetDecodedImages()
{
    SharedImageCache& cache = PluginProcessorBase::getSharedImageCache();
    std::lock_guard<std::mutex> lock(cache.accessMutex);
    cache.images.clear();
}

void BM_UiScriptOpenEditorFirst(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state)
    {
        state.PauseTiming();
        forgetDecodedImages();
        state.ResumeTiming();
        auto editor = std::make_unique<QuietEditor>(*s.processor);
        state.PauseTiming();
        if (editor->getErrorLabel() != nullptr) state.SkipWithError("the script reported errors");
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UiScriptOpenEditorFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UiScriptOpenEditorCached(benchmark::State& state)
{
    Setup& s = setup();
    QuietEditor warm(*s.processor); // decodes every picture the pages name
    for (auto _ : state)
    {
        auto editor = std::make_unique<QuietEditor>(*s.processor);
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UiScriptOpenEditorCached)->Unit(benchmark::kMillisecond)->Iterations(5);

/** The same with the script's kept run forgotten before each opening: the interpreter runs the
    script again, as every opening did before the runs were kept. */
void BM_UiScriptOpenEditorCachedScriptRunAgain(benchmark::State& state)
{
    Setup& s = setup();
    QuietEditor warm(*s.processor);
    for (auto _ : state)
    {
        state.PauseTiming();
        ScriptContext::forgetKeptRuns();
        state.ResumeTiming();
        auto editor = std::make_unique<QuietEditor>(*s.processor);
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UiScriptOpenEditorCachedScriptRunAgain)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UiScriptPageSwitch(benchmark::State& state)
{
    Setup& s = setup();
    QuietEditor editor(*s.processor);
    editor.setUIState("Mode", "Prog");
    const char* pages[] = {"easy", "osc", "pitch", "filter", "amp", "lfo", "fx", "arp"};
    size_t next = 0;
    for (auto _ : state)
    {
        editor.setUIState("Page", pages[next]);
        next = (next + 1) % 8;
    }
}
BENCHMARK(BM_UiScriptPageSwitch)->Unit(benchmark::kMicrosecond);

/** What the natives of the script cost nothing: the interpreter's own run of the script. */
struct CountingObject : juce::DynamicObject
{
    CountingObject()
    {
        setMethod("addControl", [this](const juce::var::NativeFunctionArgs&) { ++controls; return juce::var(); });
        setMethod("setProperties", [](const juce::var::NativeFunctionArgs&) { return juce::var(); });
        setMethod("addUIStateGroup", [this](const juce::var::NativeFunctionArgs&) { ++groups; return juce::var(); });
    }
    int controls = 0, groups = 0;
};

void BM_UiScriptRunAlone(benchmark::State& state)
{
    setup();
    juce::String script;
    for (const auto& [name, data] : ResourceRegistry::scripts()) script = juce::String::fromUTF8(data.data, data.size);
    int controls = 0, groups = 0;
    for (auto _ : state)
    {
        juce::JavascriptEngine engine;
        engine.maximumExecutionTime = juce::RelativeTime::seconds(60.0);
        auto* natives = new CountingObject();
        engine.registerNativeObject("JSObject", natives);
        const juce::Result result = engine.execute(script);
        if (result.failed()) state.SkipWithError(result.getErrorMessage().toRawUTF8());
        controls = natives->controls;
        groups = natives->groups;
    }
    state.counters["bytes"] = static_cast<double>(script.getNumBytesAsUTF8());
    state.counters["lines"] = static_cast<double>(juce::StringArray::fromLines(script).size());
    state.counters["addControl"] = controls;
    state.counters["addUIStateGroup"] = groups;
}
BENCHMARK(BM_UiScriptRunAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
