/*
 * A base for graph controls whose handles are dragged with the mouse: it maps handle positions
 * given as fractions of the area to pixels and back, and paints the ground, the dots and the
 * handles. A press picks a handle and opens a host gesture, each drag turns the pointer into
 * fractions and passes them to moveHeld, and the release, or destruction in mid-drag, closes the
 * gesture. The index in held ties these steps together and is -1 when nothing is held. Handles
 * travel over the size less labelSize, so a label-sized box stays inside at fractions 0 and 1.
 */
#include "ui/editors/DraggableGraph.h"

#include "ui/runtime/PluginEditorBase.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan
{

namespace graph_geometry
{

// Integer halving drops the odd pixel, so a labelSize of 15 adds 7. With width 220, labelSize 20
// and fx 0.5 the centre is 200 * 0.5 + 10 = 110. mouseDrag inverts this formula, so the two must
// change together.
juce::Point<float> handleCentre(int width, int height, int labelSize, float fx, float fy)
{
    const auto areaWidth = static_cast<float>(width - labelSize);
    const auto areaHeight = static_cast<float>(height - labelSize);
    const auto half = static_cast<float>(labelSize / 2);
    return {areaWidth * fx + half, areaHeight * fy + half};
}

int handleSide(bool labelled, int labelSize, int dotSize)
{
    return labelled ? labelSize : dotSize;
}

// An unlabelled handle is centred in the label-sized cell. With width 220, labelSize 20, dotSize
// 10 and fx 0.5 the box starts at 100 + 5 + 1 = 106 and is 8 wide, so its middle is 110, as in
// handleCentre. The one-pixel inset leaves room for the outline.
juce::Rectangle<float> handleBox(int width, int height, int labelSize, int dotSize, bool labelled, float fx, float fy)
{
    const int side = handleSide(labelled, labelSize, dotSize);
    const auto offset = static_cast<float>(labelled ? 0 : (labelSize - side) / 2);
    const auto drawn = static_cast<float>(std::max(side - 2, 0));
    return {static_cast<float>(width - labelSize) * fx + offset + 1.0f,
            static_cast<float>(height - labelSize) * fy + offset + 1.0f, drawn, drawn};
}

// Takes the full label size even for a handle that is otherwise drawn as a small dot, so a dot
// grows while it is held.
juce::Rectangle<float> heldBox(int width, int height, int labelSize, float fx, float fy)
{
    const auto drawn = static_cast<float>(std::max(labelSize - 2, 0));
    return {static_cast<float>(width - labelSize) * fx + 1.0f, static_cast<float>(height - labelSize) * fy + 1.0f,
            drawn, drawn};
}

// Returns the index of the last movable candidate in reach, or -1. Where reaches overlap the later
// one wins, even if an earlier one is nearer. The reach is a full labelSize from the centre, not
// half, so small dots are easy to grab.
int pickHandle(juce::Point<int> press, const std::vector<PickCandidate>& candidates, int labelSize)
{
    int picked = -1;
    const auto px = static_cast<float>(press.x);
    const auto py = static_cast<float>(press.y);
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const PickCandidate& c = candidates[i];
        if (!c.movable) continue;
        const float dx = px - c.centre.x;
        const float dy = py - c.centre.y;
        if (static_cast<int>(dx * dx + dy * dy) < labelSize * labelSize) picked = static_cast<int>(i);
    }
    return picked;
}

} // namespace graph_geometry

// Pressing shift takes two calls to settle. The first stores the start point and lets neither axis
// move; the next picks the axis with the larger travel, a tie going to y. From (100, 50) to (104,
// 51) the travel is 4 against 1, so only x moves until shift is released.
AxisLock::Axes AxisLock::update(juce::Point<float> pointer, bool shift)
{
    const bool startLock = shift && !shiftHeld_;
    shiftHeld_ = shift;
    // Resolved before a new lock is started, so the call that sets the start point is never the
    // one that compares against it.
    if (pending_)
    {
        pending_ = false;
        axis_ = std::abs(pointer.x - start_.x) > std::abs(pointer.y - start_.y) ? 0 : 1;
    }
    if (startLock)
    {
        start_ = pointer;
        pending_ = true;
        axis_ = -1;
    }
    return {!shift || axis_ == 0, !shift || axis_ == 1};
}

// start_ can keep its old value, because it is read only while pending_ is set, and that happens
// together with a new start_.
void AxisLock::reset()
{
    shiftHeld_ = false;
    pending_ = false;
    axis_ = -1;
}

DraggableGraph::DraggableGraph(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                               const std::vector<DSPParameter*>& boundParameters, int defaultLabelSize,
                               int defaultDotSize)
    : JSControlBase(editorIn, descriptorIn, boundParameters), labelSize(defaultLabelSize), dotSize(defaultDotSize)
{
    setInterceptsMouseClicks(true, true);
}

DraggableGraph::~DraggableGraph()
{
    // A graph taken down in the middle of a drag still closes the host's gesture.
    if (held >= 0) dropHeld();
}

// applyProperties reads x, y, width and height without checking for them, so a descriptor must
// have both position and size.
bool DraggableGraph::validateProperties()
{
    return hasPosition() && hasSize();
}

void DraggableGraph::applyProperties()
{
    setBounds(static_cast<int>(getDescriptorProperty("x")), static_cast<int>(getDescriptorProperty("y")),
              static_cast<int>(getDescriptorProperty("width")), static_cast<int>(getDescriptorProperty("height")));
    // font_size counts only together with a named font; without one, or without an editor, the
    // height is 10.
    if (hasDescriptorProperty("font") && editor != nullptr)
    {
        juce::Font named = editor->getFont(getDescriptorProperty("font").toString());
        if (hasDescriptorProperty("font_size"))
            named = named.withHeight(static_cast<float>(getDescriptorProperty("font_size")));
        font = getAdjustedFont(named);
    }
    else
    {
        font = getAdjustedFont(juce::Font(10.0f));
    }
    // A missing size leaves the current value, which is at first the constructor's default.
    if (hasDescriptorProperty("label_size")) labelSize = static_cast<int>(getDescriptorProperty("label_size"));
    if (hasDescriptorProperty("dot_size")) dotSize = static_cast<int>(getDescriptorProperty("dot_size"));
    // Called last, so that the bounds, font and sizes are already in place for it.
    applyGraphProperties();
    repaint();
}

void DraggableGraph::mouseDown(const juce::MouseEvent& event)
{
    held = -1;
    if (hasHandleArea())
    {
        // Fixed handles stay in the candidate list, so an index into it is also an index into
        // handles.
        const std::vector<Handle> handles = currentHandles();
        std::vector<graph_geometry::PickCandidate> candidates;
        candidates.reserve(handles.size());
        for (const Handle& h : handles)
            candidates.push_back({graph_geometry::handleCentre(getWidth(), getHeight(), labelSize, h.fx, h.fy),
                                  h.xMovable || h.yMovable});
        const juce::Point<int> press = event.getPosition();
        held = graph_geometry::pickHandle(press, candidates, labelSize);
        if (held >= 0)
        {
            const auto& centre = candidates[static_cast<size_t>(held)].centre;
            // Keeping the distance from press to centre stops the handle from jumping to the
            // pointer on the first drag.
            grabOffset = {static_cast<float>(press.x) - centre.x, static_cast<float>(press.y) - centre.y};
            const Handle& h = handles[static_cast<size_t>(held)];
            // The list must be filled before beginGesture. It takes both parameters of the handle,
            // even if only one axis can move.
            gestureParameters.clear();
            if (h.xParameter != nullptr) gestureParameters.push_back(h.xParameter);
            if (h.yParameter != nullptr) gestureParameters.push_back(h.yParameter);
            beginGesture();
        }
    }
    repaint();
}

void DraggableGraph::mouseDrag(const juce::MouseEvent& event)
{
    if (held < 0) return;
    const juce::Point<float> pointer = event.position;
    // The lock sees the pointer only here, so with shift already down at the press the first drag
    // event moves nothing.
    const AxisLock::Axes axes = lock.update(pointer, event.mods.isShiftDown());
    const auto half = static_cast<float>(labelSize / 2);
    // The inverse of handleCentre: with width 220, labelSize 20, a grab offset of 3 and the
    // pointer at 113, (113 - 3 - 10) / 200 = 0.5. The result is not clamped, so a pointer outside
    // the area gives moveHeld values below 0 or above 1.
    const float fx = (pointer.x - grabOffset.x - half) / static_cast<float>(getWidth() - labelSize);
    const float fy = (pointer.y - grabOffset.y - half) / static_cast<float>(getHeight() - labelSize);
    moveHeld(held, fx, fy, axes.x, axes.y);
    repaint();
}

void DraggableGraph::mouseUp(const juce::MouseEvent&)
{
    if (held >= 0) dropHeld();
    repaint();
}

// Without the lock reset, shift kept down from one drag to the next would not count as a new
// press, and the old axis would still apply.
void DraggableGraph::dropHeld()
{
    held = -1;
    lock.reset();
    endGesture();
}

// A null target or a missing editor makes this a no-op.
void DraggableGraph::writeNormalised(DSPParameter* target, float normalised)
{
    if (target != nullptr && editor != nullptr) editor->setParameterFromUI(target, normalised, true);
}

void DraggableGraph::paintGround(juce::Graphics& g) const
{
    g.fillAll(juce::Colour(0xFF151516u));
    g.setFont(font);
}

void DraggableGraph::paintDots(juce::Graphics& g) const
{
    // A 1 by 1 outline of thickness 1 is that one pixel: filled as a list, in one call.
    juce::RectangleList<float> dots;
    for (int x = 0; x < getWidth(); x += 5)
        for (int y = 0; y < getHeight(); y += 5) dots.addWithoutMerging({static_cast<float>(x), static_cast<float>(y), 1, 1});
    g.setColour(juce::Colour(0xFF29292Bu));
    g.fillRectList(dots);
}

// The style follows from whether label is empty, so box should come from handleBox with the
// matching labelled flag.
void DraggableGraph::paintHandle(juce::Graphics& g, juce::Rectangle<float> box, const juce::String& label,
                                 juce::Rectangle<float> labelArea) const
{
    const bool labelled = label.isNotEmpty();
    g.setColour(juce::Colour(labelled ? 0xFF161618u : 0xFF8DD4FCu));
    g.fillRoundedRectangle(box, 4.0f);
    g.setColour(juce::Colour(labelled ? 0xFF6DC3EAu : 0xFF000000u));
    g.drawRoundedRectangle(box, 4.0f, 1.0f);
    if (!labelled) return;
    g.setColour(juce::Colours::white);
    g.drawText(label, labelArea, juce::Justification::centred, true);
}

void DraggableGraph::paintHeld(juce::Graphics& g, juce::Rectangle<float> box, const juce::String& label) const
{
    g.setColour(juce::Colour(0xFF6DC3EAu));
    g.fillRoundedRectangle(box, 4.0f);
    g.drawRoundedRectangle(box, 4.0f, 1.0f);
    g.setColour(juce::Colours::white);
    g.drawText(label, box, juce::Justification::centred, true);
}

} // namespace zorv::vortan
