#pragma once

// The scripted control "drumkit_editor": the user drum kit of a program (or of one timbre),
// one key at a time. The current key follows the drum-kit edit key shifted by oscillator 1's
// octave and transpose; its page of 28 controls is built the first time the key becomes
// current. Two buttons show the key's drum samples (high and low zone) and open the drum-sample
// popup; the pan knobs are dimmed while the program does not use the kit's pan.
//
// Bound parameters, in the order of "param_identifier": 32 per key for the keys 0 to 127,
// then use-drum-kit-setting, the kit number, octave, transpose and the edit key (4101 in
// all). A shorter list builds no pages. The whole kit is re-read once after the "OSC" page is
// entered, asynchronously once the editor shows, never while painting. Message thread only.

#include "plugin/DSPParameter.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/PluginEditorBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zorv::vortan
{

class VortanLibrary;

namespace drum_kit_editor
{

inline constexpr int kKeys = 128;
inline constexpr int kKeyBlock = 32;
inline constexpr size_t kParameterCount = kKeys * kKeyBlock + 5;

/** The popup state a sample button opens: "UI_STATE_DRUMSAMPLE_" then "PROG" or
    "COMBI_TIMBRE_<timbre + 1>", then "_HIGH" (button 0) or "_LOW". */
juce::String sampleBrowserState(bool isCombi, int timbreIndex, int button);

/** The timbre of a combination id "combi_timbre_<n>_…": n − 1 held to 0..7; 0 for anything
    else. */
int timbreOfId(const juce::String& id);

} // namespace drum_kit_editor

class DrumKitEditor : public juce::Component,
                      public JSControlBase,
                      public StateGroupListener,
                      private juce::AsyncUpdater
{
public:
    class DrumSampleDisplayButton : public juce::Button
    {
    public:
        DrumSampleDisplayButton() : juce::Button({}) {}
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::Font font;
        juce::String sampleName;
    };

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   const std::vector<DSPParameter*>& parameters);

    DrumKitEditor(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                  const std::vector<DSPParameter*>& parameters);
    ~DrumKitEditor() override;

    bool wantsTextUpdates() override { return false; }
    void applyProperties() override;
    void parameterChanged(const juce::String& parameterId) override;
    void uiStateChanged(const juce::String& group, const juce::String& state) override;
    void visibilityChanged() override;
    void paint(juce::Graphics&) override {}

    /** Every bound parameter but the kit and the edit key re-read and delivered. */
    void refreshAll();
    void openSampleBrowser(int button);

    // For the owner's wiring and for tests ----------------------------------------------------
    int getCurrentKey() const { return currentKey; }
    bool isCombination() const { return isCombi; }
    int getTimbreIndex() const { return timbreIndex; }
    bool isRefreshPending() const { return refreshPending; }
    juce::Component& getKeysContainer() const { return *keysContainer; }
    juce::Component& getKeyPage(int key) const { return *keyPages[static_cast<size_t>(key)]; }
    const std::vector<std::unique_ptr<juce::Component>>& getKeyWidgets(int key) const
    {
        return keyWidgets[static_cast<size_t>(key)];
    }
    const std::vector<juce::Component*>& getPanKnobs() const { return panKnobs; }
    DrumSampleDisplayButton& getSampleButton(int i) const { return *sampleButtons[static_cast<size_t>(i)]; }
    juce::Component* getEditKeyDisplay() const { return editKeyDisplay.get(); }
    juce::Component* getUseDrumKitSettingCheckbox() const { return useDrumKitSettingCheckbox.get(); }
    /** How many full refreshes have run. */
    int getFullRefreshCount() const { return fullRefreshes; }

private:
    void handleAsyncUpdate() override;
    /** The editor and every component above it visible. */
    bool isOnView() const;

    void selectCurrentKey();
    void buildKeyPage();
    void refreshKeyWidgets();
    void updateSampleButtons();
    void applyUseDrumKitSetting();
    DSPParameter* keyParameter(int key, int offset) const;
    void applyPanState(juce::Component& knob, bool on) const;

    std::unique_ptr<juce::Component> keysContainer;
    std::array<std::unique_ptr<juce::Component>, drum_kit_editor::kKeys> keyPages;
    std::array<std::vector<std::unique_ptr<juce::Component>>, drum_kit_editor::kKeys> keyWidgets;
    std::unique_ptr<juce::Component> editKeyDisplay;
    std::unique_ptr<juce::Component> useDrumKitSettingCheckbox;
    std::vector<juce::Component*> panKnobs;
    std::array<std::unique_ptr<DrumSampleDisplayButton>, 2> sampleButtons;
    VortanLibrary* engine = nullptr;
    int currentKey = 60;
    DSPParameter* editKeyParameter = nullptr;
    DSPParameter* transposeParameter = nullptr;
    DSPParameter* octaveParameter = nullptr;
    DSPParameter* useDrumKitSettingParameter = nullptr;
    DSPParameter* drumKitParameter = nullptr;
    bool isCombi = false;
    int timbreIndex = 0;
    bool refreshPending = false;
    bool complete = false;
    int fullRefreshes = 0;
    /** The first built widget of each id, the one a change is pushed into. */
    std::unordered_map<juce::String, JSControlBase*> widgetById;
};

} // namespace zorv::vortan
