/*
 * Draws a filter's response curves with one or two draggable dots over them. The dots mirror the
 * bound parameters, while the curves are asked from the engine at each paint, so a curve follows
 * an edit once the engine has taken it. The type parameter decides how many dots there are and
 * which way they move, so a change of type rebuilds the list, while other changes only refresh
 * positions. Drags go through moveHeld, which clamps the dot and writes its parameters through the
 * editor.
 */
#include "ui/editors/FilterEditor.h"

#include "engine/core/VortanLibrary.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/runtime/PluginEditorBase.h"

#include <algorithm>

namespace zorv::vortan
{

namespace
{
// The list is read by position: type, frequency A, resonance, frequency B. With fewer entries all
// four pointers stay null and no dots are made.
constexpr int kFilterEditorParameterCount = 4;

/** A response curve as a path over the whole component. */
juce::Path curvePath(const std::vector<GraphPoint>& points, float width, float height)
{
    juce::Path path;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const float x = width * points[i].x;
        const float y = height * points[i].y;
        if (i == 0)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}
} // namespace

std::unique_ptr<juce::Component> FilterEditor::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                     const std::vector<DSPParameter*>& parameters)
{
    auto control = std::make_unique<FilterEditor>(editor, descriptor, parameters);
    control->initialise();
    return control;
}

FilterEditor::FilterEditor(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                           const std::vector<DSPParameter*>& boundParameters)
    : DraggableGraph(editorIn, descriptorIn, boundParameters, 24, 16)
{
    if (parameters.size() >= kFilterEditorParameterCount)
    {
        typeParameter = parameters[0];
        frequencyAParameter = parameters[1];
        resonanceParameter = parameters[2];
        frequencyBParameter = parameters[3];
    }
    // The cast gives null for any other kind of processor; paint then leaves out the curves but
    // still draws the dots.
    if (editor != nullptr) processor = dynamic_cast<VortanPluginAudioProcessor*>(&editor->getProcessor());
    rebuildDots();
}

bool FilterEditor::hasAllParameters() const
{
    return typeParameter != nullptr && frequencyAParameter != nullptr && resonanceParameter != nullptr &&
           frequencyBParameter != nullptr;
}

void FilterEditor::applyGraphProperties()
{
    // An index missing from the descriptor keeps the value it already has.
    if (hasDescriptorProperty("timbre_index")) timbreIndex = static_cast<int>(getDescriptorProperty("timbre_index"));
    if (hasDescriptorProperty("osc_index")) oscIndex = static_cast<int>(getDescriptorProperty("osc_index"));
}

void FilterEditor::rebuildDots()
{
    // The held dot goes with the list it belongs to: its drag ends here, gesture closed.
    if (held >= 0) dropHeld();
    dots.clear();
    if (!hasAllParameters()) return;
    // Kept in a member because paint also uses it to decide on the second curve; it is updated
    // only here, so a type change must come through this method.
    filterType = static_cast<int>(typeParameter->getPlainValue());
    if (filterType == 0)
    {
        // Type 0 has a single dot that sets frequency sideways and resonance vertically. The other
        // branch makes two dots that move only sideways, with null as their y parameter and a
        // fixed height of 0.5.
        dots.push_back({frequencyAParameter, resonanceParameter, true, true, 0.0f, 0.5f, "L"});
    }
    else
    {
        dots.push_back({frequencyAParameter, nullptr, true, false, 0.0f, 0.5f, "L"});
        dots.push_back({frequencyBParameter, nullptr, true, false, 0.0f, 0.5f, "H"});
    }
    // The empty id cannot match the type parameter, so this call only refreshes and repaints;
    // passing the type's own id would recurse without end.
    parameterChanged({});
}

void FilterEditor::parameterChanged(const juce::String& parameterId)
{
    if (typeParameter != nullptr && parameterId.isNotEmpty() && parameterId == typeParameter->getParameterID())
    {
        rebuildDots();
        return; // the rebuild refreshed and repainted
    }
    refreshDots();
    repaint();
}

void FilterEditor::refreshDot(FilterDot& dot)
{
    if (dot.xParameter != nullptr) dot.posX = dot.xParameter->getValue();
    // Values 0..1 fill the upper half only: 0 sits on the middle line, 1 at the top edge, and 0.4
    // gives 0.3. A dot without a y parameter keeps its height.
    if (dot.yParameter != nullptr) dot.posY = 0.5f - 0.5f * dot.yParameter->getValue();
}

void FilterEditor::refreshDots()
{
    for (FilterDot& dot : dots) refreshDot(dot);
}

void FilterEditor::writeDotParameters(const FilterDot& dot, PluginEditorBase& editor)
{
    if (dot.xParameter != nullptr) editor.setParameterFromUI(dot.xParameter, dot.posX, true);
    // Inverse of refreshDot: a height of 0.3 gives back 1 − 0.6 = 0.4.
    if (dot.yParameter != nullptr) editor.setParameterFromUI(dot.yParameter, 1.0f - 2.0f * dot.posY, true);
}

std::vector<DraggableGraph::Handle> FilterEditor::currentHandles() const
{
    std::vector<Handle> handles;
    handles.reserve(dots.size());
    // Handles keep the order of the dots, because moveHeld uses the handle's index on the dots.
    for (const FilterDot& dot : dots)
        handles.push_back({dot.posX, dot.posY, dot.xMovable, dot.yMovable, dot.xParameter, dot.yParameter});
    return handles;
}

void FilterEditor::moveHeld(int index, float fx, float fy, bool moveX, bool moveY)
{
    FilterDot& dot = dots[static_cast<size_t>(index)];
    if (dot.xMovable && moveX) dot.posX = std::clamp(fx, 0.0f, 1.0f);
    // The lower limit of the drag is the middle line: a height above 0.5 would make
    // writeDotParameters produce a negative value.
    if (dot.yMovable && moveY) dot.posY = std::clamp(fy, 0.0f, 0.5f);
    if (editor != nullptr) writeDotParameters(dot, *editor);
}

void FilterEditor::paint(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    paintGround(g);

    std::vector<juce::Path> curves;
    if (processor != nullptr)
    {
        VortanLibrary& engine = processor->getEngine();
        const bool programMode = engine.getMode() == 1;
        curves.push_back(curvePath(engine.getFilterAResponse(timbreIndex, oscIndex, programMode), w, h));
        if (filterType == 1)
            curves.push_back(curvePath(engine.getFilterBResponse(timbreIndex, oscIndex, programMode), w, h));
    }

    // Strokes go into a separate image so they can be laid over the fills, the dots and the middle
    // line. Without curves or at zero size the image stays invalid and is not drawn.
    juce::Image strokes;
    if (width > 0 && height > 0 && !curves.empty())
    {
        strokes = juce::Image(juce::Image::ARGB, width, height, true);
        juce::Graphics sg(strokes);
        sg.setColour(juce::Colour(0xFF6DC3EAu));
        for (const juce::Path& curve : curves) sg.strokePath(curve, juce::PathStrokeType(2.0f));
    }
    g.setColour(juce::Colour(0x7F1F3440u));
    // Copied by value, since closing the shape along the bottom edge alters the path.
    for (juce::Path curve : curves)
    {
        // An empty response gives an empty path; adding the bottom corners to it would fill a
        // stray triangle.
        if (curve.isEmpty()) continue;
        curve.lineTo(w, h);
        curve.lineTo(0.0f, h);
        curve.closeSubPath();
        g.fillPath(curve);
    }

    paintDots(g);
    g.setColour(juce::Colour(0xFF444444u));
    // Marks the height where a resonance value of 0 places the dot and where the sideways-only
    // dots lie.
    g.drawLine(0.0f, h / 2.0f, w, h / 2.0f);
    if (strokes.isValid()) g.drawImageAt(strokes, 0, 0);

    for (const FilterDot& dot : dots)
    {
        const bool labelled = dot.label.isNotEmpty();
        const juce::Rectangle<float> box =
            graph_geometry::handleBox(width, height, labelSize, dotSize, labelled, dot.posX, dot.posY);
        paintHandle(g, box, dot.label, box);
    }
    // The dot count depends on the type and can be 0, so the index is checked against the present
    // list.
    if (held >= 0 && held < static_cast<int>(dots.size()))
    {
        const FilterDot& dot = dots[static_cast<size_t>(held)];
        paintHeld(g, graph_geometry::heldBox(width, height, labelSize, dot.posX, dot.posY), dot.label);
    }
}

} // namespace zorv::vortan
