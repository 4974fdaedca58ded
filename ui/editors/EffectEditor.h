#pragma once

// The scripted control "effect_editor": the edit page of one effect slot. A fixed line (ON/OFF
// switch, "EFFECT TYPE" and the categorised type menu) and the page of the slot's current type,
// torn down and built again on every change of the slot's effect type, whoever made it. The
// page itself comes from buildEffectPage; this class only makes the components and keeps them
// in step.
//
// Bound parameters, in the order of "param_identifier": 0 effect type, 1..25 the effect
// columns 0..24, 26 control channel, 27 ON/OFF. Message thread only.

#include "plugin/DSPParameter.h"
#include "ui/editors/EffectPageParts.h"
#include "ui/runtime/VortanValueDisplay.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/PluginEditorBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zorv::vortan
{

class EffectEditor : public juce::Component,
                     public JSControlBase,
                     public juce::Button::Listener,
                     public ITimerCallback
{
public:
    /** The factory of "effect_editor": the editor, then initialise (check, applyProperties). */
    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   const std::vector<DSPParameter*>& parameters);

    /** Needs the 28 parameters above, all non-null, and an editor. Builds the fixed line and
        the first page, and ticks with the editor's timer. */
    EffectEditor(PluginEditorBase* editor, juce::DynamicObject* descriptor, std::vector<DSPParameter*> parameters);
    ~EffectEditor() override;

    bool wantsTextUpdates() override { return false; }
    /** Bounds from the descriptor's "x", "y", "width" and "height"; nothing else is read. */
    void applyProperties() override;
    /** A bound parameter changed (by anyone): the type rebuilds the page, the others update
        their control without writing anything back. Unknown ids are ignored. */
    void parameterChanged(const juce::String& parameterId) override;
    /** The editor's 50 ms tick: the graphic EQ's band texts and the auto reverse time limit,
        only while the editor is visible. */
    void timerTick() override;

    void buttonClicked(juce::Button*) override {}
    void buttonStateChanged(juce::Button*) override {}

    // The components, for the owner's wiring and for tests ----------------------------------
    juce::ToggleButton& getOnOffButton() const { return *onOffButton; }
    juce::Label& getTypeLabel() const { return *typeLabel; }
    juce::ComboBox& getTypeSelector() const { return *typeSelector; }
    const std::vector<std::unique_ptr<juce::Label>>& getPageLabels() const { return pageLabels; }
    const std::vector<std::unique_ptr<juce::ComboBox>>& getPageChoiceBoxes() const { return pageChoiceBoxes; }
    const std::vector<std::unique_ptr<VortanValueDisplay>>& getPageValueDisplays() const { return pageValueDisplays; }
    const std::vector<std::unique_ptr<juce::Label>>& getBandLabels() const { return bandLabels; }
    /** The type the page was last built for. */
    int getPageType() const { return pageType; }

private:
    void buildPage();
    void fillTypeMenu();
    DSPParameter& bound(int position) const { return *parameters[static_cast<size_t>(position)]; }

    juce::Font font;

    // Declared in the reverse order of their release: the look-and-feels outlive everything
    // drawn with them, `content` outlives its children.
    std::unique_ptr<VortanBrowserLookAndFeel> browserLookAndFeel;
    std::unique_ptr<juce::LookAndFeel> comboLookAndFeel;
    std::unique_ptr<juce::Component> content;
    std::unique_ptr<juce::Label> typeLabel;
    std::unique_ptr<juce::ComboBox> typeSelector;
    std::unique_ptr<juce::ToggleButton> onOffButton;
    std::map<juce::String, std::function<void()>> switchCallbacks;
    std::map<juce::String, std::function<void()>> choiceCallbacks;
    std::vector<std::unique_ptr<juce::Label>> pageLabels;
    std::vector<std::unique_ptr<juce::ComboBox>> pageChoiceBoxes;
    std::vector<std::unique_ptr<VortanValueDisplay>> pageValueDisplays;
    std::vector<std::unique_ptr<juce::Label>> bandLabels;
    int shownEqVariation = -1;
    int pageType = 0;
};

} // namespace zorv::vortan
