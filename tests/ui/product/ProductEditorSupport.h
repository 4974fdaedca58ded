#pragma once

// What the product editor tests share: the real processor without wave data (ProductProcessor.h);
// an editor that runs the top-screen script and records
// its message boxes and opened web addresses; small finders over its controls.

#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/editors/ProductProcessor.h"
#include "ui/runtime/VortanPluginAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace zorv::vortan::test
{

/** Both top screens, their menus, the lock, the output type, the track menus and the page
    selectors. */
const juce::String& topScreenScript();

/** The product processor of the suite (ProductProcessor: made by each suite's set-up). */
inline VortanPluginAudioProcessor& productProcessor()
{
    return ProductProcessor::get();
}
/** The settings file the editors of productProcessor read and write. */
juce::File uiSettingsFile();

struct RecordedBox
{
    EditorMessageBoxes::Icon icon;
    juce::String title, message;
};

class RecordingBoxes : public EditorMessageBoxes
{
public:
    void show(Icon icon, const juce::String& title, const juce::String& message) override
    {
        // The editor's "ERROR" alerts name a file it could not write: a test whose folder is
        // fine never sees one.
        if (title == "ERROR" && !writeErrorsExpected) ADD_FAILURE() << "an ERROR alert: " << message;
        boxes.push_back({icon, title, message});
    }
    /** A question is recorded as a warning box with its two buttons after the text; it is
        answered with `nextAnswer`. */
    void ask(const juce::String& title, const juce::String& message, const juce::String& firstButton,
             const juce::String& secondButton, std::function<void(bool)> answer) override
    {
        boxes.push_back({Icon::warning, title, message + " [" + firstButton + "/" + secondButton + "]"});
        if (answer) answer(nextAnswer);
    }
    std::vector<RecordedBox> boxes;
    bool nextAnswer = false;
    bool writeErrorsExpected = false;
};

class TopScreenEditor : public VortanPluginAudioProcessorEditor
{
public:
    explicit TopScreenEditor(VortanPluginAudioProcessor& processor,
                             juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3);

    void loadScripts(std::set<juce::String>& texts) override;

    /** The control of a component id anywhere under the content, or null. */
    juce::Component* findControl(const juce::String& componentId);
    template <typename T>
    T* find(const juce::String& componentId)
    {
        return dynamic_cast<T*>(findControl(componentId));
    }

    RecordingBoxes boxes;
    juce::StringArray openedAddresses;
    bool addressesOpen = false;
};

} // namespace zorv::vortan::test
