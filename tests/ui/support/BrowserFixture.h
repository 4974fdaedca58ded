#pragma once

// What the browser and editor suites share beyond the editor tests' set-up: the product
// processor under a temporary HOME, a small fixture library of chosen entries in place of the
// built-in one, an editor with the embedded images and fonts, snapshots written as PNG files
// to build/screenshots/, and a run of this executable's own tests inside a virtual display.

#include "plugin/VortanPluginAudioProcessor.h"
#include "presets/PcgImportDialog.h"
#include "presets/ProgramManager.h"
#include "ui/support/TestEditor.h"

#include <vector>

namespace zorv::vortan::test
{

/** The product processor, one per run (it makes 53,000 parameters), created on first use with
    HOME and the resource folder in a temporary folder. */
VortanPluginAudioProcessor& browserProcessor();
ProgramManager& productManager();
/** Ends the product processor; the shared image cache empties with the last processor, as
    other suites expect. The next browserProcessor makes a new one. */
void releaseProductProcessor();
/** The temporary HOME of the product processor (removed at the end of the run). */
juce::File temporaryHome();

/** One chosen entry of the fixture library. */
struct FixtureEntry
{
    const char* mode;
    const char* bank;
    int number;
    const char* name;
    int categoryIndex;
    Characters characters;
    bool favourite;
};

/** The fixture: programs INT-A, INT-B and g(1) with six entries each, combinations INT-A with
    four, and USER-A of both modes with three written programs (slots 0, 1 and 5) among its
    Init slots; the other user banks hold Init slots only. */
const std::vector<FixtureEntry>& fixtureEntries();
/** How many fixture entries of a mode (written user slots included). */
size_t fixtureCount(const juce::String& mode);

/** Replaces the library's contents with the fixture (the user files are written anew under
    the temporary HOME, the favourites file is removed) and makes program INT-A 000 current. */
void installFixtureLibrary();
/** The library entry of the fixture, or null. */
const Program* fixtureEntry(const juce::String& mode, const juce::String& bank, int number);

/** An editor of the product processor and its manager with the embedded images and the Jost
    fonts, its own image cache (the process-wide one stays untouched) and no script. */
class BrowserTestEditor : public TestEditor
{
public:
    BrowserTestEditor();
    EnhancedImage* loadImage(SharedImageCache& cache, const juce::String& key) override;

    /** What setUIState was asked, as "group=state". */
    std::vector<juce::String> stateRequests;
    void setUIStateGroupState(const juce::String& group, const juce::String& state, bool persist) override;

    /** The panels that registered themselves. */
    juce::Component* programSaveBrowser = nullptr;
    juce::Component* combiSaveBrowser = nullptr;
    juce::Component* combiTimbreBrowser = nullptr;
    void setProgramSaveBrowser(juce::Component* browser) override { programSaveBrowser = browser; }
    void setCombiSaveBrowser(juce::Component* browser) override { combiSaveBrowser = browser; }
    void setCombiTimbreBrowser(juce::Component* browser) override { combiTimbreBrowser = browser; }

private:
    SharedImageCache ownImages;
};

/** Message boxes kept instead of shown; a question waits for the test's answer. */
struct RecordingMessages : MessageBoxSink
{
    struct Box
    {
        juce::String kind, title, message;
        std::function<void(bool)> answer;
    };
    std::vector<Box> boxes;

    void showWarning(const juce::String& title, const juce::String& message) override
    {
        boxes.push_back({"warning", title, message, {}});
    }
    void askYesNo(const juce::String& title, const juce::String& message, std::function<void(bool)> answer) override
    {
        boxes.push_back({"yes-no", title, message, std::move(answer)});
    }
    void askOkCancel(const juce::String& title, const juce::String& message, std::function<void(bool)> answer) override
    {
        boxes.push_back({"ok-cancel", title, message, std::move(answer)});
    }
};

/** A descriptor parsed from JSON object members ("\"mode\": \"Combi\", \"x\": 0"). */
juce::DynamicObject::Ptr browserDescriptor(const juce::String& members);

/** A snapshot of the component written to build/screenshots/<name>.png; returns the image. */
juce::Image saveSnapshot(juce::Component& component, const juce::String& name);

} // namespace zorv::vortan::test
