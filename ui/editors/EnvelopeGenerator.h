#pragma once

// The scripted controls "amp_eg", "filter_eg" and "pitch_eg": one envelope generator's break
// points as a graph whose points the user drags to set times and levels. Each point but the
// first owns an equal time slot; its time is the share of that slot its segment takes, so the
// positions accumulate. A hold point, which nothing moves, draws the plateau before the
// release. The amplifier kind's levels run up from the bottom edge; the filter and pitch
// kinds' are bipolar, zero in the middle, where they draw a zero line.
//
// Bound parameters, in the order of "param_identifier": 8 for the amplifier envelope, 9 for
// the filter envelope, 6 for the pitch envelope (see the point tables in the .cpp). A shorter
// list builds no points. Message thread only; the engine is never read.

#include "ui/editors/DraggableGraph.h"

#include <vector>

namespace zorv::vortan
{

/** One break point. */
struct EnvelopePoint
{
    DSPParameter* timeParameter = nullptr;
    DSPParameter* levelParameter = nullptr;
    bool timeMovable = false;
    bool levelMovable = false;
    float time = 0.0f;         // share of the point's own slot, 0..1
    float segmentStart = 0.0f; // fraction of the point area's width, set at paint
    float segmentEnd = 0.0f;
    float level = 0.0f; // fraction of the point area's height from the top, or the hold level
    juce::String label;
};

class EnvelopeGenerator : public DraggableGraph
{
public:
    /** Which envelope the graph shows; the engine's voice code has an envelope kind of its own,
        so this one lives in the class. */
    enum class EnvelopeKind
    {
        Amp = 0,
        Filter = 1,
        Pitch = 2
    };

    /** The level that marks a point drawn at the level of the point before it. */
    static constexpr float holdLevel = -1.0f;

    static std::unique_ptr<juce::Component> createAmpEg(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                        const std::vector<DSPParameter*>& parameters);
    static std::unique_ptr<juce::Component> createFilterEg(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                           const std::vector<DSPParameter*>& parameters);
    static std::unique_ptr<juce::Component> createPitchEg(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                          const std::vector<DSPParameter*>& parameters);

    EnvelopeGenerator(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                      const std::vector<DSPParameter*>& parameters, EnvelopeKind kind);

    /** Any bound change refreshes every point. */
    void parameterChanged(const juce::String& parameterId) override;
    void paint(juce::Graphics& g) override;

    /** The number of bound parameters a kind takes. */
    static size_t parameterCount(EnvelopeKind kind);
    /** A point's values as its parameters' normalised values: time ← time, level ← 1 − level. */
    static void writePointParameters(const EnvelopePoint& point, PluginEditorBase& editor);
    /** A point from its parameters: time = the time's value, level = 1 − the level's value. */
    static void refreshPoint(EnvelopePoint& point);
    /** The running sum over the points: each one's segment starts where the one before ended
        and takes time/(N − 1) of the width. */
    static void accumulateSegments(std::vector<EnvelopePoint>& points);
    /** Each point's drawn level: its own, or the one before's for a hold point. */
    static std::vector<float> displayedLevels(const std::vector<EnvelopePoint>& points);
    /** The time a pointer fraction fx gives a point whose segment starts at segmentStart,
        measured inside its own slot and clamped to it. */
    static float timeInSlot(float fx, float segmentStart, size_t pointCount);

    EnvelopeKind getKind() const { return kind; }
    float getBaseline() const { return baseline; }
    const std::vector<EnvelopePoint>& getPoints() const { return points; }

private:
    std::vector<Handle> currentHandles() const override;
    void moveHeld(int index, float fx, float fy, bool moveX, bool moveY) override;

    std::vector<EnvelopePoint> points;
    EnvelopeKind kind;
    float baseline = 1.0f;
};

} // namespace zorv::vortan
