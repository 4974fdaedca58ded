/*
 * Implements a text label that polls its parameter and a horizontal slider that turns one to four
 * parameters into bars and thumbs. Each control's static create builds the object and then runs
 * initialise on it. For the slider, the number of parameters picks the drawing mode, and paint
 * stores the thumb edges that mouseDown later compares with the press to choose a thumb. Drags and
 * wheel moves go out through the editor's setParameterFromUI as values from 0 to 1, followed by a
 * repaint that reads the parameters back.
 */
#include "ui/runtime/VortanTrackControls.h"

#include "ui/runtime/JSRangeControl.h"
#include "ui/runtime/PluginEditorBase.h"
#include "ui/runtime/ZoneValidation.h"

#include <cmath>

namespace zorv::vortan
{

void fillDotGrid(juce::Graphics& g, int width, int height, juce::uint32 colour)
{
    g.setColour(juce::Colour(colour));
    for (int y = 0; y < height; y += 5)
        for (int x = 0; x < width; x += 5) g.fillRect(x, y, 1, 1);
}

VortanTrackSelectorLabel::VortanTrackSelectorLabel(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                                   DSPParameter* parameterIn)
    : JSValueDisplay(editorIn, descriptorIn, parameterIn)
{
}

VortanTrackSelectorLabel::~VortanTrackSelectorLabel()
{
    // Stops the polling before the label's base parts are destroyed, so no tick can reach a
    // half-destroyed object.
    stopTimer();
}

std::unique_ptr<juce::Component> VortanTrackSelectorLabel::create(PluginEditorBase* editor,
                                                                  juce::DynamicObject* descriptor,
                                                                  DSPParameter* parameter)
{
    auto label = std::make_unique<VortanTrackSelectorLabel>(editor, descriptor, parameter);
    // Polling at 100 ms starts here and not in the constructor, so a label built without create
    // does not follow its parameter's text.
    label->startTimer(100);
    label->initialise();
    return label;
}

void VortanTrackSelectorLabel::timerCallback()
{
    // A label without a parameter keeps the text it has.
    if (parameter == nullptr) return;
    const juce::String text = parameter->getCurrentValueText();
    // A unit makes the shown text longer than the parameter's, so such a label sets it again
    // on every tick; setting an equal text repaints nothing.
    if (text != getText()) setTextFromParameter(text);
}

// ---------------------------------------------------------------------------------------

namespace
{
/** A bar between two x positions in either order, rounded (corner 2) on the chosen ends. */
void fillBar(juce::Graphics& g, int fromX, int toX, int y, int height, bool roundFrom, bool roundTo,
             juce::uint32 colour)
{
    const bool forward = fromX <= toX;
    const int left = forward ? fromX : toX, right = forward ? toX : fromX;
    // The rounding flags belong to the from and to ends, so they swap sides when the bar runs
    // right to left. A caller can thus always name a thumb's outer end as "to".
    const bool roundLeft = forward ? roundFrom : roundTo, roundRight = forward ? roundTo : roundFrom;
    if (right <= left || height <= 0) return;
    juce::Path bar;
    bar.addRoundedRectangle(static_cast<float>(left), static_cast<float>(y), static_cast<float>(right - left),
                            static_cast<float>(height), 2.0f, 2.0f, roundLeft, roundRight, roundLeft, roundRight);
    g.setColour(juce::Colour(colour));
    g.fillPath(bar);
}
} // namespace

VortanSlider::VortanSlider(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                           const std::vector<DSPParameter*>& parametersIn)
    : JSControlBase(editorIn, descriptorIn, parametersIn)
{
    // With an empty list this pointer is left as the base set it.
    if (!parametersIn.empty()) parameter = parametersIn.front();
}

std::unique_ptr<juce::Component> VortanSlider::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                      const std::vector<DSPParameter*>& parameters)
{
    auto slider = std::make_unique<VortanSlider>(editor, descriptor, parameters);
    slider->initialise();
    return slider;
}

bool VortanSlider::validateProperties()
{
    // Only the bounds are required. A slider without parameters still draws, as valueAt then gives
    // 0.
    return hasPosition() && hasSize();
}

void VortanSlider::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    setBounds(d->getProperty("x"), d->getProperty("y"), d->getProperty("width"), d->getProperty("height"));
    // Two or more parameters mean a zone, whatever "bidirectional" says; that property only
    // decides between modes 0 and 1.
    if (parameters.size() >= 2)
        sliderMode = 2;
    else
        sliderMode = static_cast<bool>(d->getProperty("bidirectional")) ? 1 : 0;
    zoneKind = zoneKindOf(parameters);
}

float VortanSlider::valueAt(size_t index) const
{
    const DSPParameter* p = parameterAt(index);
    return p != nullptr ? p->getValue() : 0.0f;
}

void VortanSlider::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight(), gap = thumbGap, m = trackInset, t = thumbWidth;
    const float v = valueAt(0);
    // Inset by one pixel so that the outline, stroked half a pixel to each side of this frame, is
    // not clipped at the component's edge.
    const juce::Rectangle<float> frame(1.0f, 1.0f, static_cast<float>(W - 2), static_cast<float>(H - 2));
    g.setColour(juce::Colour(kGround));
    g.fillRoundedRectangle(frame, 2.0f);
    fillDotGrid(g, W, H, kDots);
    g.setColour(juce::Colour(kRule));
    g.drawRoundedRectangle(frame, 2.0f, 1.0f);

    const int barHeight = H - 2 * m;
    if (sliderMode == 0)
    {
        // p is the thumb's left edge. With W = 100, m = 4 and t = 5 it runs from 4 at value 0 to
        // 91 at value 1, where the thumb ends at 96, one inset from the right.
        const int p = static_cast<int>(static_cast<float>(W - 2 * m - t) * v + static_cast<float>(m));
        if (m < p - gap) fillBar(g, m, p - gap, m, barHeight, true, false, kRule);
        fillBar(g, p, p + t, m, barHeight, false, true, kThumb);
        lowerThumbEnd = p;
        upperThumbStart = 0;
    }
    else if (sliderMode == 1)
    {
        const int c = W / 2;
        // p is the thumb's inner edge, and the thumb extends away from the centre. With W = 100,
        // value 1 gives p = 91 and a thumb from 91 to 96; value 0 gives p = 9 and a thumb from 9
        // to 4. At exactly 0.5 the thumb lies left of the centre.
        const int p = static_cast<int>(static_cast<float>(W - m - t - c) * ((v - 0.5f) * 2.0f) + static_cast<float>(c));
        const bool up = v > 0.5f;
        if (std::abs(c - p) > gap) fillBar(g, c, up ? p - gap : p + gap, m, barHeight, false, false, kRule);
        fillBar(g, p, up ? p + t : p - t, m, barHeight, false, true, kThumb);
        lowerThumbEnd = p;
    }
    else
    {
        // U leaves room for both thumbs and the gap, so equal values never make them overlap. With
        // W = 100, U is 80: two values of 0.5 give p0 = 44 and p1 = 56, so the thumbs cover 44 to
        // 49 and 51 to 56, with the gap of 2 between them.
        const int U = W - 2 * (m + t) - gap;
        const int p0 = static_cast<int>(static_cast<float>(U) * valueAt(0) + static_cast<float>(m));
        const int p1 = static_cast<int>(static_cast<float>(U) * valueAt(1) + static_cast<float>(gap + 2 * t + m));
        lowerThumbEnd = p0 + t;
        upperThumbStart = p1 - t;
        const int a = p0 + t + gap, b = p1 - t - gap;
        if (a < b) fillBar(g, a, b, m, barHeight, false, false, kBand);
        fillBar(g, p0 + t, p0, m, barHeight, false, true, kThumb);
        fillBar(g, p1 - t, p1, m, barHeight, false, true, kThumb);
        // Slopes a slider of fewer parameters does not have read as width 0.
        const float sB = zoneSlopeFraction(parameterAt(2), zoneKind), sT = zoneSlopeFraction(parameterAt(3), zoneKind);
        // S is the inner width of a fully open zone, so slopes are measured against the whole
        // range and not the current zone. With W = 100, S is 78; for a full zone a is 11, and a
        // lower slope of 0.25 starts the bright part at 30. The band's colour stays visible over
        // the slopes.
        const int S = W - 2 * (m + gap + t);
        const int e1 = static_cast<int>(static_cast<float>(S) * sB + static_cast<float>(a));
        const int e2 = static_cast<int>(static_cast<float>(b) - static_cast<float>(S) * sT);
        if (e1 < e2)
        {
            g.setColour(juce::Colour(kRule));
            g.fillRect(e1, m, e2 - e1, barHeight);
        }
    }
}

void VortanSlider::mouseEnter(const juce::MouseEvent&)
{
    beginGesture();
}

void VortanSlider::mouseExit(const juce::MouseEvent&)
{
    endGesture();
}

void VortanSlider::mouseDown(const juce::MouseEvent& event)
{
    pressTime = event.mouseDownTime;
    lastMouseX = dragX = event.position.x;
    const int x = static_cast<int>(event.position.x);
    if (sliderMode == 2)
    {
        // The edges come from the last paint. A press between the thumbs takes the nearer one, and
        // a tie takes the lower: with edges 9 and 91, x = 50 picks thumb 0 and x = 51 picks thumb
        // 1.
        if (x < lowerThumbEnd)
            activeThumb = 0;
        else if (x > upperThumbStart)
            activeThumb = 1;
        else
            activeThumb = std::abs(x - lowerThumbEnd) > std::abs(x - upperThumbStart) ? 1 : 0;
    }
    DSPParameter* active = parameterAt(activeThumb);
    if (event.mods.isLeftButtonDown() && event.mods.isAltDown() && altClickReset)
    {
        if (active != nullptr && editor != nullptr) editor->setParameterFromUI(active, active->getDefaultValue(), true);
        // Holds off mouseDrag until the button is released, so a small movement after the reset
        // does not overwrite the default value.
        resetLatch = true;
    }
    else if (active != nullptr && !isGestureActive())
    {
        // A gesture already open (the hover's) covers every parameter; narrowing it now would
        // end fewer gestures than it began.
        gestureParameters.push_back(active);
    }
}

void VortanSlider::mouseDrag(const juce::MouseEvent& event)
{
    if (resetLatch && altClickReset) return;
    DSPParameter* active = parameterAt(activeThumb);
    if (active == nullptr || editor == nullptr) return;
    const int W = getWidth(), m = trackInset, t = thumbWidth;
    // The dead margin at each end matches the point of the thumb that paint places: its middle in
    // mode 0, its inner edge otherwise. With W = 100 in mode 0, e is 6 and span is 88, so x = 50
    // gives 0.5.
    const int e = m + (sliderMode == 0 ? t / 2 : t);
    const int span = W - 2 * e;
    if (span <= 0) return;
    // A drag whose press mouseDown did not record starts at the pointer's present place instead of
    // continuing from an old dragX.
    if (event.mouseDownTime != pressTime)
    {
        pressTime = event.mouseDownTime;
        lastMouseX = dragX = event.position.x;
    }
    const float share = event.mods.isShiftDown() ? JSRangeControl::kFineDragShare : 1.0f;
    // Movement is added up rather than read from the pointer, so pressing or releasing Shift
    // mid-drag changes the speed without a jump. dragX itself is not clamped, so a pointer that
    // overshot an end must come back as far before the value moves again.
    dragX += (event.position.x - lastMouseX) * share;
    lastMouseX = event.position.x;
    const float x = juce::jlimit(0.0f, 1.0f, (dragX - static_cast<float>(e)) / static_cast<float>(span));
    editor->setParameterFromUI(active, validateZoneValue(activeThumb, parameters, x, zoneKind), true);
    repaint();
}

void VortanSlider::mouseUp(const juce::MouseEvent&)
{
    resetLatch = false;
}

void VortanSlider::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    DSPParameter* p = parameterAt(0);
    // A zone has no single value to step, and a wheel turn during a press would compete with the
    // drag, so these events go to the base component.
    if (sliderMode == 2 || p == nullptr || editor == nullptr || event.mods.isAnyMouseButtonDown())
    {
        juce::Component::mouseWheelMove(event, wheel);
        return;
    }
    const float along = std::abs(wheel.deltaX) > std::abs(wheel.deltaY) ? -wheel.deltaX : wheel.deltaY;
    const float amount = along * (wheel.isReversed ? -1.0f : 1.0f);
    // Without this return a zero movement would still be raised to one step upwards by the minimum
    // below.
    if (amount == 0.0f) return;
    // A share of the range per unit of wheel movement, and at least one of the parameter's steps.
    const int steps = p->getStepCount();
    const float oneStep = steps >= 2 ? 1.0f / static_cast<float>(steps - 1) : 0.0f;
    // With 11 steps, an amount of 0.1 gives 0.015, less than the step of 0.1, so the value moves
    // by 0.1. With 128 steps the 0.015 exceeds one step and is used as it is.
    const float delta = std::max(std::abs(amount) * kWheelShare, oneStep) * (amount < 0.0f ? -1.0f : 1.0f);
    // While the pointer hovers, mouseEnter's gesture is normally open and must stay so for
    // mouseExit to end; only a gesture begun here is ended here.
    const bool ownGesture = !isGestureActive();
    if (ownGesture) beginGesture();
    editor->setParameterFromUI(p, juce::jlimit(0.0f, 1.0f, p->getValue() + delta), true);
    if (ownGesture) endGesture();
    repaint();
}

} // namespace zorv::vortan
