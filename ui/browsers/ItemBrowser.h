#pragma once

// The scripted popup "item_browser": a frame with a close button, a title and one chooser,
// bound to the parameters of one target. It picks a multisample for an oscillator zone
// ("samples"), a drum sample for the current key of a drum kit ("drum_samples"), an arpeggio
// pattern ("arp_patterns") or a drum kit ("drum_kits"), and writes every pick into its
// parameters at once. The script shows it by switching the UI state group of popups to its
// state; it opens on the parameters' current value each time it is shown and closes into the
// state its descriptor names. Message thread only.

#include "ui/browsers/ArpDrumBrowser.h"
#include "ui/browsers/ItemBrowserLogic.h"
#include "ui/browsers/SampleBrowser.h"
#include "ui/browsers/VortanBrowserLookAndFeel.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSToggle.h"

#include <memory>
#include <vector>

namespace zorv::vortan
{

class VortanLibrary;
class VortanPluginAudioProcessor;

enum class ItemBrowserKind
{
    samples = 1,
    arpPatterns = 2,
    drumKits = 3,
    drumSamples = 4,
};

class ItemBrowser : public juce::Component, public JSControlBase
{
public:
    /** The factory of "item_browser": the frame, then initialise (check, apply). */
    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   const std::vector<DSPParameter*>& parameters);

    /** Builds the close button and the title; the chooser comes with applyProperties. */
    ItemBrowser(PluginEditorBase* editor, juce::DynamicObject* descriptor, const std::vector<DSPParameter*>& parameters);
    ~ItemBrowser() override;

    bool wantsTextUpdates() override { return false; }
    /** A known "browse_item_type", a "ui_state_on_close" with group and state, a parameter
        list of the type's length, and bounds. */
    bool validateProperties() override;
    /** The chooser of the type, its title, the close state and the bounds. */
    void applyProperties() override;
    /** Lies above the page controls the script added after it. */
    void onEditorReady() override;

    /** Shown: the chooser opens on the bound parameters' current value. */
    void visibilityChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Writes a chosen multisample: bank, then number (a user multisample by its slot, assigned
        to the zone in the engine too). */
    void applySelection(const multisample::Identifier& identifier);
    /** Writes a chosen drum sample into the current key's bank and sample parameters. */
    void applyDrumSampleSelection(const DrumSampleListModel::DrumSampleIdentifier& identifier);
    /** Writes a chosen pattern or kit's running index. */
    void applyProgramSelection(const Program* entry);
    /** Switches the popup group into the close state, persisted; nothing for an empty state. */
    void applyCloseState();

    // For the owner's wiring and for tests -----------------------------------------------------
    ItemBrowserKind getKind() const { return kind; }
    const juce::String& getCloseState() const { return closeState; }
    const juce::String& getCloseGroup() const { return closeGroup; }
    JSToggle& getCloseButton() const { return *closeButton; }
    juce::Label& getTitleLabel() const { return *titleLabel; }
    SampleBrowser* getSampleBrowser() const { return sampleBrowser.get(); }
    ArpDrumBrowser* getArpDrumBrowser() const { return arpDrumBrowser.get(); }

private:
    /** The bank and sample parameters of the key the drum kit edits now, and its name. */
    struct DrumKey
    {
        DSPParameter* bank = nullptr;
        DSPParameter* sample = nullptr;
        juce::String name;
    };
    /** False for a frame without its transpose, octave and edit key. */
    bool resolveDrumKey(DrumKey& key) const;
    void showCurrentValue();
    ItemChooser* chooser() const;

    ItemBrowserKind kind = ItemBrowserKind::samples;
    juce::String closeState;
    juce::String closeGroup;
    VortanPluginAudioProcessor* processor = nullptr;
    VortanLibrary* engine = nullptr;
    juce::StringArray parameterIds;

    // The look-and-feel outlives every child drawn with it.
    std::unique_ptr<VortanBrowserLookAndFeel> lookAndFeel;
    std::unique_ptr<JSToggle> closeButton;
    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<SampleBrowser> sampleBrowser;
    std::unique_ptr<ArpDrumBrowser> arpDrumBrowser;
};

} // namespace zorv::vortan
