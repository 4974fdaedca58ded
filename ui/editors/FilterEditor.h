#pragma once

// The scripted control "filter_editor": the frequency response of one oscillator's filter
// section as the engine computes it from its edit data, with handles that set the cutoffs and
// the resonance. "LPF + Resonance" has one handle "L" (cutoff across, resonance up); "LPF +
// HPF" has "L" and "H" on the centre line, moving across only, and draws both curves.
//
// Bound parameters, in the order of "param_identifier": 0 filter type, 1 filter A frequency,
// 2 resonance, 3 filter B frequency. A shorter list (or a missing entry) builds no handles.
// Message thread only.

#include "ui/editors/DraggableGraph.h"

#include <vector>

namespace zorv::vortan
{

class VortanPluginAudioProcessor;

/** One handle of the filter editor. */
struct FilterDot
{
    DSPParameter* xParameter = nullptr;
    DSPParameter* yParameter = nullptr;
    bool xMovable = false;
    bool yMovable = false;
    float posX = 0.0f; // 0..1 of the handle area's width
    float posY = 0.5f; // 0..0.5 of its height from the top
    juce::String label;
};

class FilterEditor : public DraggableGraph
{
public:
    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   const std::vector<DSPParameter*>& parameters);

    FilterEditor(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                 const std::vector<DSPParameter*>& parameters);

    /** The type rebuilds the handles; every bound change moves them and repaints. */
    void parameterChanged(const juce::String& parameterId) override;
    void paint(juce::Graphics& g) override;

    /** A dot's position as its parameters' normalised values: x ← posX, y ← 1 − 2·posY. */
    static void writeDotParameters(const FilterDot& dot, PluginEditorBase& editor);
    /** A dot from its parameters: posX = x's value, posY = 0.5 − 0.5·y's value; an axis
        without a parameter keeps its position. */
    static void refreshDot(FilterDot& dot);

    const std::vector<FilterDot>& getDots() const { return dots; }
    int getFilterType() const { return filterType; }
    int getTimbreIndex() const { return timbreIndex; }
    int getOscIndex() const { return oscIndex; }

private:
    std::vector<Handle> currentHandles() const override;
    void moveHeld(int index, float fx, float fy, bool moveX, bool moveY) override;
    void applyGraphProperties() override;

    void rebuildDots();
    void refreshDots();
    bool hasAllParameters() const;

    std::vector<FilterDot> dots;
    int filterType = 0;
    int timbreIndex = 0;
    int oscIndex = 0;
    DSPParameter* typeParameter = nullptr;
    DSPParameter* frequencyAParameter = nullptr;
    DSPParameter* resonanceParameter = nullptr;
    DSPParameter* frequencyBParameter = nullptr;
    VortanPluginAudioProcessor* processor = nullptr;
};

} // namespace zorv::vortan
