#pragma once

// The master equaliser page: gains, cutoffs, Q, the two modulation sources and, on the
// combination page, the control channel, laid out by buildMasterEqPage. Message thread only.
//
// Bound parameters, in order: low, mid, high gain; low, mid, high cutoff; mid Q; low and high
// gain modulation source; "combi_master_eq_control_channel".

#include "plugin/DSPParameter.h"
#include "ui/editors/EffectPageParts.h"
#include "ui/runtime/EditorResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace zorv::vortan
{

class MasterEqEditor : public juce::Component
{
public:
    /** Needs the ten parameters above, all non-null; the page is built by applyProperties. */
    MasterEqEditor(EditorResources& resources, std::vector<DSPParameter*> parameters);
    ~MasterEqEditor() override;

    /** Bounds from "x", "y", "width", "height", then the page, built again from scratch on each
        call. A "timbreIndex" other than 0 builds the controls without labels. */
    void applyProperties(const juce::DynamicObject& descriptor);

    /** A value display or one of the two modulation-source boxes follows its parameter, without
        writing anything back; the control channel keeps its value of the build. */
    void parameterChanged(const juce::String& parameterId);

    void paint(juce::Graphics&) override {}

    /** "Jost-400-Book.ttf" at height 22. */
    juce::Font getPageFont() const;

    const std::vector<std::unique_ptr<juce::Label>>& getPageLabels() const { return pageLabels; }
    const std::vector<std::unique_ptr<juce::ComboBox>>& getPageChoiceBoxes() const { return pageChoiceBoxes; }
    const std::vector<std::unique_ptr<PageValueDisplay>>& getPageValueDisplays() const { return pageValueDisplays; }
    const juce::LookAndFeel* getPageLookAndFeel() const { return browserLookAndFeel.get(); }

private:
    void clearPage();

    EditorResources& resources;
    std::vector<DSPParameter*> parameters;
    std::shared_ptr<PageLookAndFeel> browserLookAndFeel;
    std::vector<std::unique_ptr<juce::Label>> pageLabels;
    std::vector<std::unique_ptr<juce::ComboBox>> pageChoiceBoxes;
    std::vector<std::unique_ptr<PageValueDisplay>> pageValueDisplays;
    std::vector<DSPParameter*> choiceParameters;
};

} // namespace zorv::vortan
