/*
 * Shows an envelope as a line through break points and turns drags on those points into parameter
 * edits. A constant table for each kind says which bound parameter or fixed value feeds a point's
 * time and level; the constructor builds the points from it, and refreshPoint copies parameter
 * values in. Painting turns the times into accumulated horizontal positions, which currentHandles
 * and moveHeld then use, so those positions are as recent as the last paint. A drag changes the
 * held point and writes it back through the editor, using the inverse of the refresh mapping.
 */
#include "ui/editors/EnvelopeGenerator.h"

#include "ui/runtime/PluginEditorBase.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan
{

namespace
{

using EnvelopeKind = EnvelopeGenerator::EnvelopeKind;

/** Where a point's field comes from: a bound parameter (its list position) or a fixed value. */
struct PointRow
{
    const char* label;
    int timeParameter; // -1: fixed
    // Share of the point's slot, used when timeParameter is -1: 0 puts the point where the one
    // before it ends, 1 fills the whole slot.
    float fixedTime;
    int levelParameter; // -1: fixed
    // Measured from the top, so 1 is the bottom edge. With a bound levelParameter the constructor
    // replaces this value.
    float fixedLevel;
    bool timeMovable;
    bool levelMovable;
};

constexpr float kHold = EnvelopeGenerator::holdLevel;

// Six points share five slots. The unlabelled hold point has a fixed time of 1, so the plateau
// always fills one slot, and the release ends at fixed level 1, the bottom edge; only its time can
// be dragged.
constexpr PointRow kAmpPoints[] = {
    {"S", -1, 0.0f, 0, 0.0f, false, true},  {"A", 1, 0.0f, 2, 0.0f, true, true},
    {"D", 3, 0.0f, 4, 0.0f, true, true},    {"S", 5, 0.0f, 6, 0.0f, true, true},
    {"", -1, 1.0f, -1, kHold, false, false}, {"R", 7, 0.0f, -1, 1.0f, true, false},
};
// Same shape as the amplifier table, except that the release level is bound too, at position 8,
// which makes nine parameters.
constexpr PointRow kFilterPoints[] = {
    {"S", -1, 0.0f, 0, 0.5f, false, true},  {"A", 1, 0.0f, 2, 0.5f, true, true},
    {"D", 3, 0.0f, 4, 0.5f, true, true},    {"S", 5, 0.0f, 6, 0.5f, true, true},
    {"", -1, 1.0f, -1, kHold, false, false}, {"R", 7, 0.0f, 8, 0.5f, true, true},
};
// Five points share four slots. The "D" point has a fixed level of 0.5, the zero line, so it moves
// only sideways, and the plateau after it stays on that line.
constexpr PointRow kPitchPoints[] = {
    {"S", -1, 0.0f, 0, 0.5f, false, true},   {"A", 1, 0.0f, 2, 0.5f, true, true},
    {"D", 3, 0.0f, -1, 0.5f, true, false},   {"", -1, 1.0f, -1, kHold, false, false},
    {"R", 4, 0.0f, 5, 0.5f, true, true},
};

struct KindTable
{
    const PointRow* rows;
    size_t count;
    // One more than the highest position used in the rows. The constructor checks the bound list
    // against this count before indexing it, so a new position in a table must raise the count as
    // well.
    size_t parameters;
};

KindTable tableOf(EnvelopeKind kind)
{
    switch (kind)
    {
    case EnvelopeKind::Filter: return {kFilterPoints, std::size(kFilterPoints), 9};
    case EnvelopeKind::Pitch: return {kPitchPoints, std::size(kPitchPoints), 6};
    // Amp leaves the switch for the return below, which also serves any value outside the
    // enumerators.
    case EnvelopeKind::Amp: break;
    }
    return {kAmpPoints, std::size(kAmpPoints), 8};
}

template <EnvelopeKind kind>
std::unique_ptr<juce::Component> createOfKind(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                              const std::vector<DSPParameter*>& parameters)
{
    auto control = std::make_unique<EnvelopeGenerator>(editor, descriptor, parameters, kind);
    // Called on the finished object: virtual calls made while a base constructor runs would not
    // reach this class's overrides.
    control->initialise();
    return control;
}

} // namespace

std::unique_ptr<juce::Component> EnvelopeGenerator::createAmpEg(PluginEditorBase* editor,
                                                               juce::DynamicObject* descriptor,
                                                               const std::vector<DSPParameter*>& parameters)
{
    return createOfKind<EnvelopeKind::Amp>(editor, descriptor, parameters);
}

std::unique_ptr<juce::Component> EnvelopeGenerator::createFilterEg(PluginEditorBase* editor,
                                                                  juce::DynamicObject* descriptor,
                                                                  const std::vector<DSPParameter*>& parameters)
{
    return createOfKind<EnvelopeKind::Filter>(editor, descriptor, parameters);
}

std::unique_ptr<juce::Component> EnvelopeGenerator::createPitchEg(PluginEditorBase* editor,
                                                                 juce::DynamicObject* descriptor,
                                                                 const std::vector<DSPParameter*>& parameters)
{
    return createOfKind<EnvelopeKind::Pitch>(editor, descriptor, parameters);
}

size_t EnvelopeGenerator::parameterCount(EnvelopeKind kind)
{
    return tableOf(kind).parameters;
}

EnvelopeGenerator::EnvelopeGenerator(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                     const std::vector<DSPParameter*>& boundParameters, EnvelopeKind kindIn)
    : DraggableGraph(editorIn, descriptorIn, boundParameters, 14, 10), kind(kindIn),
      baseline(kindIn == EnvelopeKind::Amp ? 1.0f : 0.5f)
{
    const KindTable table = tableOf(kind);
    // Only the leading parameters the table needs are checked; extra ones are ignored. If the list
    // is short or one of them is null, no point is built and paint stops after the ground and the
    // dots.
    const bool complete = parameters.size() >= table.parameters &&
                          std::all_of(parameters.begin(), parameters.begin() + static_cast<long>(table.parameters),
                                      [](const DSPParameter* p) { return p != nullptr; });
    if (complete)
    {
        for (size_t i = 0; i < table.count; ++i)
        {
            const PointRow& row = table.rows[i];
            EnvelopePoint point;
            point.label = row.label;
            point.timeMovable = row.timeMovable;
            point.levelMovable = row.levelMovable;
            point.time = row.fixedTime;
            point.level = row.fixedLevel;
            if (row.timeParameter >= 0) point.timeParameter = parameters[static_cast<size_t>(row.timeParameter)];
            if (row.levelParameter >= 0)
            {
                point.levelParameter = parameters[static_cast<size_t>(row.levelParameter)];
                // A placeholder: the refresh after the loop overwrites it with the parameter's
                // value.
                point.level = kind == EnvelopeKind::Amp ? 0.0f : 0.5f;
            }
            points.push_back(point);
        }
    }
    for (EnvelopePoint& point : points) refreshPoint(point);
    repaint();
}

void EnvelopeGenerator::parameterChanged(const juce::String&)
{
    // The changed id is not looked at, since refreshing at most six points is cheap and one
    // parameter can shift every later point.
    for (EnvelopePoint& point : points) refreshPoint(point);
    repaint();
}

void EnvelopeGenerator::refreshPoint(EnvelopePoint& point)
{
    if (point.timeParameter != nullptr) point.time = point.timeParameter->getValue();
    // Parameters grow upwards while levels are measured from the top, so a value of 0.75 gives
    // level 0.25. Unbound fields keep their table values, which is what preserves the hold marker.
    if (point.levelParameter != nullptr) point.level = 1.0f - point.levelParameter->getValue();
}

void EnvelopeGenerator::writePointParameters(const EnvelopePoint& point, PluginEditorBase& editor)
{
    // Both bound fields are sent even if the drag changed only one. The level is flipped back, so
    // writing a freshly refreshed point returns the values it was read from, up to rounding.
    if (point.timeParameter != nullptr) editor.setParameterFromUI(point.timeParameter, point.time, true);
    if (point.levelParameter != nullptr) editor.setParameterFromUI(point.levelParameter, 1.0f - point.level, true);
}

void EnvelopeGenerator::accumulateSegments(std::vector<EnvelopePoint>& points)
{
    // With one point the slot count would be 0 and the division below would fail; with none, the
    // unsigned subtraction would wrap.
    if (points.size() < 2) return;
    const auto slots = static_cast<float>(points.size() - 1);
    float sum = 0.0f;
    for (EnvelopePoint& point : points)
    {
        point.segmentStart = sum;
        // With six points there are five slots: times 0, 0.5 and 1 end at 0, 0.1 and 0.3. The
        // first point's time is fixed at 0, so the others can add up to 1 at most and stay inside
        // the area.
        sum += point.time / slots;
        point.segmentEnd = sum;
    }
}

std::vector<float> EnvelopeGenerator::displayedLevels(const std::vector<EnvelopePoint>& points)
{
    std::vector<float> levels;
    levels.reserve(points.size());
    for (const EnvelopePoint& point : points)
    {
        // Exact comparison works because the marker is copied and never computed, and real levels
        // lie in 0..1. A hold point takes the last drawn level, so several in a row would share
        // it; one in first place would get 0.
        const bool hold = point.level == holdLevel;
        levels.push_back(hold ? (levels.empty() ? 0.0f : levels.back()) : point.level);
    }
    return levels;
}

float EnvelopeGenerator::timeInSlot(float fx, float segmentStart, size_t pointCount)
{
    const auto slots = static_cast<float>(pointCount > 1 ? pointCount - 1 : 1);
    // Inverse of accumulateSegments: with six points, a start of 0.3 and a pointer at 0.4, the
    // time is 0.1 × 5 = 0.5. Beyond the slot's ends it stays at 0 or 1.
    return std::clamp((fx - segmentStart) * slots, 0.0f, 1.0f);
}

std::vector<DraggableGraph::Handle> EnvelopeGenerator::currentHandles() const
{
    const std::vector<float> levels = displayedLevels(points);
    std::vector<Handle> handles;
    handles.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        const EnvelopePoint& p = points[i];
        // Handle i must stand for points[i], because moveHeld uses the handle's index on the
        // points. The drawn level is passed, since a hold point's own level is only a marker.
        handles.push_back({p.segmentEnd, levels[i], p.timeMovable, p.levelMovable, p.timeParameter, p.levelParameter});
    }
    return handles;
}

void EnvelopeGenerator::moveHeld(int index, float fx, float fy, bool moveX, bool moveY)
{
    EnvelopePoint& point = points[static_cast<size_t>(index)];
    // Only this point's time changes, but every later point moves with it at the next paint,
    // because positions accumulate.
    if (point.timeMovable && moveX) point.time = timeInSlot(fx, point.segmentStart, points.size());
    if (point.levelMovable && moveY) point.level = std::clamp(fy, 0.0f, 1.0f);
    // Without an editor the point still moves on screen, but no parameter is written.
    if (editor != nullptr) writePointParameters(point, *editor);
}

void EnvelopeGenerator::paint(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // The point area is smaller than the component by one label size and is shifted by half of it,
    // so a labelled handle centred at fraction 0 or 1 still fits inside the edges.
    const auto areaWidth = static_cast<float>(width - labelSize);
    const auto areaHeight = static_cast<float>(height - labelSize);
    const auto half = static_cast<float>(labelSize / 2);
    paintGround(g);
    // Must return before levels.front() and levels.back(), which are undefined on an empty list.
    if (points.empty())
    {
        paintDots(g);
        return;
    }

    // Has to run before anything below reads segmentStart or segmentEnd.
    accumulateSegments(points);
    const std::vector<float> levels = displayedLevels(points);
    juce::Path path;
    path.startNewSubPath(0.0f, areaHeight * levels.front() + half);
    for (size_t i = 0; i < points.size(); ++i)
        path.lineTo(areaWidth * points[i].segmentEnd + half, areaHeight * levels[i] + half);
    path.lineTo(w, areaHeight * levels.back() + half);

    // The line is stroked into its own image while the path is still open, so the edges added for
    // the fill are not outlined. The image is drawn later, above the fill, dots and zero line; at
    // zero size it stays invalid and is skipped.
    juce::Image strokes;
    if (width > 0 && height > 0)
    {
        strokes = juce::Image(juce::Image::ARGB, width, height, true);
        juce::Graphics sg(strokes);
        sg.setColour(juce::Colour(0xFF6DC3EAu));
        sg.strokePath(path, juce::PathStrokeType(2.0f));
    }
    // Closes the shape along the baseline: the bottom edge for the amplifier kind, the middle for
    // the others, where the fill lies above or below the line according to the level's sign.
    path.lineTo(w, h * baseline);
    path.lineTo(0.0f, h * baseline);
    path.closeSubPath();
    g.setColour(juce::Colour(0xFF1C262Eu));
    g.fillPath(path);

    if (held >= 0 && points[static_cast<size_t>(held)].timeMovable)
    {
        g.setColour(juce::Colour(0x11FFFFFFu));
        // Highlights the whole slot the held point can travel, not just its current segment. The
        // added label size leaves half a handle of room at each end.
        g.fillRect(areaWidth * points[static_cast<size_t>(held)].segmentStart, 0.0f,
                   areaWidth / static_cast<float>(points.size() - 1) + static_cast<float>(labelSize), h);
    }
    paintDots(g);
    // Only a baseline inside the graph gets a line; the amplifier's, at exactly 1, is the bottom
    // edge.
    if (baseline != 0.0f && baseline != 1.0f)
    {
        g.setColour(juce::Colour(0xFF29292Bu));
        g.drawLine(0.0f, h * baseline, w, h * baseline);
    }
    if (strokes.isValid()) g.drawImageAt(strokes, 0, 0);

    for (size_t i = 0; i < points.size(); ++i)
    {
        const EnvelopePoint& p = points[i];
        const bool labelled = p.label.isNotEmpty();
        const auto side = static_cast<float>(graph_geometry::handleSide(labelled, labelSize, dotSize));
        const juce::Rectangle<float> labelArea(std::round(areaWidth * p.segmentEnd), std::round(areaHeight * levels[i]),
                                               side, side);
        paintHandle(g, graph_geometry::handleBox(width, height, labelSize, dotSize, labelled, p.segmentEnd, levels[i]),
                    p.label, labelArea);
    }
    // Drawn last so that the held point lies above its neighbours.
    if (held >= 0)
    {
        const EnvelopePoint& p = points[static_cast<size_t>(held)];
        paintHeld(g, graph_geometry::heldBox(width, height, labelSize, p.segmentEnd, p.level), p.label);
    }
}

} // namespace zorv::vortan
