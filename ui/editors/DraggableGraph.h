#pragma once

// What the filter editor and the envelope editors share: a graph with handles that the user
// drags to set one or two parameters each. The geometry of a handle inside the area that the
// label margin leaves, the pick rule (the last movable handle within the label size of the
// press), the grab offset, the Shift axis lock, the change gesture that spans one drag, the
// descriptor keys both read, and the drawing of the dotted ground and the handles. A graph
// says where its handles are and what a movement does; this class does the rest.
//
// Message thread only.

#include "plugin/DSPParameter.h"
#include "ui/runtime/JSControlBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace zorv::vortan
{

namespace graph_geometry
{

/** A handle's centre: (W'·fx + L/2, H'·fy + L/2) with W' = W − L, H' = H − L and L/2 an
    integer half. */
juce::Point<float> handleCentre(int width, int height, int labelSize, float fx, float fy);

/** The side a handle is drawn with: the label size when it has a label, else the dot size. */
int handleSide(bool labelled, int labelSize, int dotSize);

/** The box a handle is drawn in: (W'·fx + O + 1, H'·fy + O + 1) of side max(S − 2, 0), with
    O = 0 for a labelled handle, else (L − S)/2. */
juce::Rectangle<float> handleBox(int width, int height, int labelSize, int dotSize, bool labelled, float fx, float fy);

/** The held handle's box: (W'·fx + 1, H'·fy + 1) of side max(L − 2, 0). */
juce::Rectangle<float> heldBox(int width, int height, int labelSize, float fx, float fy);

/** A handle as the pick rule sees it. */
struct PickCandidate
{
    juce::Point<float> centre;
    bool movable = false;
};

/** The last movable candidate whose centre lies at a squared distance, taken as an int, below
    L² from the press; -1 for none. */
int pickHandle(juce::Point<int> press, const std::vector<PickCandidate>& candidates, int labelSize);

} // namespace graph_geometry

/** The Shift lock of a drag: the event on which Shift is first seen records the start and
    moves nothing, the next one locks the axis of the larger movement (vertical on a tie);
    releasing Shift frees both axes, pressing it again starts a new lock. */
class AxisLock
{
public:
    struct Axes
    {
        bool x = true;
        bool y = true;
    };

    /** One drag event at `pointer` with the Shift state: the axes that may move. */
    Axes update(juce::Point<float> pointer, bool shift);
    void reset();

    int axis() const { return axis_; }
    bool isPending() const { return pending_; }

private:
    juce::Point<float> start_;
    bool pending_ = false;
    int axis_ = -1; // -1 none or undecided, 0 horizontal, 1 vertical
    bool shiftHeld_ = false;
};

class DraggableGraph : public juce::Component, public JSControlBase
{
public:
    ~DraggableGraph() override;

    bool wantsTextUpdates() override { return false; }
    /** "x", "y", "width" and "height" present; the parameter list is the graph's own affair. */
    bool validateProperties() override;
    /** Bounds; "font" (the editor's font of that name, "font_size" its height) or a plain font
        of height 10; "label_size" and "dot_size" when present; then applyGraphProperties. */
    void applyProperties() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    int getLabelSize() const { return labelSize; }
    int getDotSize() const { return dotSize; }
    const juce::Font& getLabelFont() const { return font; }
    /** The index of the held handle, -1 when none is held. */
    int getHeldHandle() const { return held; }
    const AxisLock& getAxisLock() const { return lock; }

protected:
    /** One handle as the graph sees it now. */
    struct Handle
    {
        float fx = 0.0f; // horizontal position, fraction of the handle area's width
        float fy = 0.0f; // vertical position, fraction of its height
        bool xMovable = false;
        bool yMovable = false;
        DSPParameter* xParameter = nullptr;
        DSPParameter* yParameter = nullptr;
    };

    DraggableGraph(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                   const std::vector<DSPParameter*>& parameters, int defaultLabelSize, int defaultDotSize);

    /** The handles in list order (the pick rule's order). */
    virtual std::vector<Handle> currentHandles() const = 0;
    /** Moves the held handle to the pointer fractions fx, fy (already offset by the grab and
        the half label) on the axes allowed, then writes its parameters. */
    virtual void moveHeld(int index, float fx, float fy, bool moveX, bool moveY) = 0;
    virtual void applyGraphProperties() {}

    /** Ends the gesture of the drag in progress and drops its handle; the handle list is about
        to change under it. */
    void dropHeld();
    /** Writes a normalised value through the editor, as every drag of these graphs does. */
    void writeNormalised(DSPParameter* target, float normalised);

    /** Whether the component is larger than the label margin both ways: a smaller one takes no
        drags, since the handle area would have no extent. */
    bool hasHandleArea() const { return getWidth() > labelSize && getHeight() > labelSize; }

    /** The ground (FF151516) and the dotted grid (FF29292B, every 5 points). */
    void paintGround(juce::Graphics& g) const;
    void paintDots(juce::Graphics& g) const;
    /** A handle's box, filled and outlined by whether it is labelled, with its label. */
    void paintHandle(juce::Graphics& g, juce::Rectangle<float> box, const juce::String& label,
                     juce::Rectangle<float> labelArea) const;
    /** The held handle's box in the accent colour, with its label. */
    void paintHeld(juce::Graphics& g, juce::Rectangle<float> box, const juce::String& label) const;

    int labelSize;
    int dotSize;
    juce::Font font{10.0f};
    int held = -1;
    juce::Point<float> grabOffset;
    AxisLock lock;
};

} // namespace zorv::vortan
