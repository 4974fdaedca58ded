#pragma once

// The scripted control "master_eq_editor": the master equaliser page with its gains, cutoffs,
// Q, the two modulation sources and, on the combination page, the control channel, laid out by
// buildMasterEqPage. Message thread only.
//
// Bound parameters, in order: low, mid, high gain; low, mid, high cutoff; mid Q; low and high
// gain modulation source; "combi_master_eq_control_channel".

#include "plugin/DSPParameter.h"
#include "ui/editors/EffectPageParts.h"
#include "ui/runtime/VortanValueDisplay.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/PluginEditorBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace zorv::vortan
{

class MasterEqEditor : public juce::Component, public JSControlBase
{
public:
    /** The factory of "master_eq_editor": the page, then initialise, which builds it. */
    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   const std::vector<DSPParameter*>& parameters);

    /** Needs the ten parameters above, all non-null, and an editor; the page is built by
        applyProperties. */
    MasterEqEditor(PluginEditorBase* editor, juce::DynamicObject* descriptor, std::vector<DSPParameter*> parameters);
    ~MasterEqEditor() override;

    bool wantsTextUpdates() override { return false; }
    /** Bounds from "x", "y", "width", "height", then the page, built again from scratch on each
        call. A "timbreIndex" other than 0 builds the controls without labels. */
    void applyProperties() override;
    /** A value display or one of the two modulation-source boxes follows its parameter, without
        writing anything back; the control channel keeps its value of the build. */
    void parameterChanged(const juce::String& parameterId) override;

    void paint(juce::Graphics&) override {}

    /** "Jost-400-Book.ttf" at height 22. */
    juce::Font getPageFont() const;

    const std::vector<std::unique_ptr<juce::Label>>& getPageLabels() const { return pageLabels; }
    const std::vector<std::unique_ptr<juce::ComboBox>>& getPageChoiceBoxes() const { return pageChoiceBoxes; }
    const std::vector<std::unique_ptr<VortanValueDisplay>>& getPageValueDisplays() const { return pageValueDisplays; }
    std::shared_ptr<const VortanBrowserLookAndFeel> getPageLookAndFeel() const { return browserLookAndFeel; }

private:
    void clearPage();

    std::shared_ptr<VortanBrowserLookAndFeel> browserLookAndFeel;
    std::vector<std::unique_ptr<juce::Label>> pageLabels;
    std::vector<std::unique_ptr<juce::ComboBox>> pageChoiceBoxes;
    std::vector<std::unique_ptr<VortanValueDisplay>> pageValueDisplays;
    std::vector<DSPParameter*> choiceParameters;
};

} // namespace zorv::vortan
