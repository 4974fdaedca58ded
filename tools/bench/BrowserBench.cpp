// One search keystroke in the program browser over the whole library (every bank of the
// category view, 29 banks of 128 programs): the text change refilters the pointer list, the
// grid reloads and lays its cells out. Typing "a" into an empty box and deleting it again
// alternate, so both a narrowing and a widening keystroke are measured.
#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/browsers/VortanProgramBrowser.h"
#include "ui/support/TestEditor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
using namespace zorv::vortan;

struct BrowserSetup
{
    BrowserSetup()
    {
        const juce::File home =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("vortan-bench-home");
        home.createDirectory();
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        processor = std::make_unique<VortanPluginAudioProcessor>();
        editor = std::make_unique<test::TestEditor>(*processor, processor->getProgramManager());
        editor->suppressFallback = true;
        // Banks the engine's content lacks (boards without wave data) are filled with the names
        // of the first bank, so the walk covers every bank of the category view.
        ProgramManager& manager = *processor->getProgramManager();
        const Program* donor = manager.findEntry("Program", "INT-A", 0);
        for (const juce::String& bank : browser::browserBankOrder())
            if (manager.findEntry("Program", bank, 127) == nullptr)
            {
                manager.getBank("Program", bank);
                for (int n = 0; n < 128; ++n)
                    if (Program* entry = manager.findEntry("Program", bank, n); entry != nullptr && donor != nullptr)
                        entry->name = manager.findEntry("Program", "INT-A", n)->name;
            }
        browser = std::make_unique<VortanProgramBrowser>(editor.get(), nullptr, BrowserMode::Program);
        browser->setBounds(0, 45, 1200, 624);
        size_t banks = 0;
        for (const auto& [bank, entries] : processor->getProgramManager()->getLibrary().at("Program"))
            banks += entries.size() == 128 ? 1 : 0;
        fullBanks = banks;
    }
    ~BrowserSetup()
    {
        browser.reset();
        editor.reset();
        processor.reset();
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<VortanPluginAudioProcessor> processor;
    std::unique_ptr<test::TestEditor> editor;
    std::unique_ptr<VortanProgramBrowser> browser;
    size_t fullBanks = 0;
};

void BM_ProgramBrowserSearchKeystroke(benchmark::State& state)
{
    static BrowserSetup s;
    juce::TextEditor& box = s.browser->getSearchBox();
    const size_t all = s.browser->displayedList().size();
    bool typed = false;
    for (auto _ : state)
    {
        typed = !typed;
        box.setText(typed ? "a" : "", false);
        s.browser->textEditorTextChanged(box);
        benchmark::DoNotOptimize(s.browser->getGrid().getNumCells());
    }
    state.counters["banks"] = static_cast<double>(s.fullBanks);
    state.counters["entries"] = static_cast<double>(all);
    if (s.fullBanks < 29) state.SkipWithError("the library lacks full banks");
}
BENCHMARK(BM_ProgramBrowserSearchKeystroke)->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace
