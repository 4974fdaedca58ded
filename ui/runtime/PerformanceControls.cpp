/*
 * Moves wheels, ribbons and a joystick in both directions: a mouse gesture goes out through the
 * shared PerformanceState, and a timer tick reads back the values in force and redraws. The wheels
 * take theirs from the display fields of PerformanceState, while the keyboard ribbon and the
 * joystick ask the engine itself. During a drag isDragging keeps the tick from overwriting a
 * wheel's or ribbon's value. The factories construct a control first and call initialise() second.
 */
#include "ui/runtime/PerformanceControls.h"

#include "ui/runtime/NineSlice.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan
{

JSPitchAndModWheel::JSPitchAndModWheel(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn, WheelKind kind)
    : JSKnob(editorIn, descriptorIn, nullptr), wheelKind(kind)
{
    if (kind == WheelKind::Ribbon)
    {
        setSliderStyle(juce::Slider::LinearVertical);
        setRange(0.0, 127.0, 1.0);
    }
    else
    {
        setSliderStyle(juce::Slider::RotaryVerticalDrag);
        setRange(0.0, 1.0, 0.01);
    }
    if (editorIn != nullptr) performanceState = &editorIn->getProcessor().getPerformanceState();
    // The present pitch or modulation is shown before the listener is attached, so opening an
    // editor does not send it back as a request.
    refreshDisplay();
    if (performanceState != nullptr)
    {
        performanceListener = std::make_unique<JSPitchAndModListener>(kind, *performanceState);
        addListener(performanceListener.get());
    }
    // The ribbon's controller hears the rest value once the control is fully built.
    if (kind == WheelKind::Ribbon) setValue(64.0, juce::sendNotificationAsync);
    if (editorIn != nullptr) editorIn->addTimerCallback(this);
}

JSPitchAndModWheel::~JSPitchAndModWheel()
{
    // The listener is a member and is destroyed before the slider base, so it has to leave the
    // slider's list first.
    if (performanceListener != nullptr) removeListener(performanceListener.get());
}

bool JSPitchAndModWheel::validateProperties()
{
    if (!hasPosition()) return false;
    // A ribbon needs a controller number to send and must not have a parameter as well; the other
    // kinds need just a position.
    return wheelKind != WheelKind::Ribbon || (hasDescriptorProperty("targetCc") && parameter == nullptr);
}

void JSPitchAndModWheel::applyProperties()
{
    JSKnob::applyProperties();
    if (wheelKind != WheelKind::Ribbon) return;
    targetCc = getDescriptorProperty("targetCc");
    // The listener was made in the constructor, before any property was read, so the controller
    // number is handed on here.
    if (performanceListener != nullptr) performanceListener->setTargetCc(targetCc);
    if (getDescriptorProperty("direction").toString() == "horizontal") setSliderStyle(juce::Slider::LinearHorizontal);
}

// Rest values are in the units of each kind's slider range: 0.5 is the middle of the wheel's 0 to
// 1. The modulation wheel falls through to -1, below every range, which mouseUp() reads as no
// return.
double JSPitchAndModWheel::springBackValue() const
{
    switch (wheelKind)
    {
    case WheelKind::PitchBendUp:
    case WheelKind::PitchBendDown: return 0.0;
    case WheelKind::PitchBendWheel: return 0.5;
    case WheelKind::Ribbon: return 64.0;
    case WheelKind::ModWheel: break;
    }
    return -1.0;
}

void JSPitchAndModWheel::refreshDisplay()
{
    if (wheelKind == WheelKind::Ribbon || isDragging || performanceState == nullptr) return;
    if (wheelKind == WheelKind::ModWheel)
    {
        setValue(performanceState->modDisplay.load(), juce::dontSendNotification);
        return;
    }
    // A bend of -0.5 shows as 0 on the up control, 0.5 on the down control and (-0.5 + 1) * 0.5 =
    // 0.25 on the wheel. The wheel treats anything above 0.98 as 1, so it reaches its top.
    const float p = performanceState->pitchDisplay.load();
    // An unchanged bend leaves the slider alone. The start value of -99 lies far outside the range
    // of a bend, so the first reading gets through.
    if (p == lastDisplayValue) return;
    lastDisplayValue = p;
    double shown = 0.0;
    if (wheelKind == WheelKind::PitchBendUp)
        shown = std::max(p, 0.0f);
    else if (wheelKind == WheelKind::PitchBendDown)
        shown = p < 0.0f ? -p : 0.0f;
    else
        shown = ((p > 0.98f ? 1.0f : p) + 1.0f) * 0.5f;
    setValue(shown, juce::dontSendNotification);
}

void JSPitchAndModWheel::timerTick()
{
    refreshDisplay();
}

void JSPitchAndModWheel::mouseDown(const juce::MouseEvent& event)
{
    // Raised before the knob handles the press and lowered in mouseUp(), so refreshDisplay() keeps
    // off for the whole hold.
    isDragging = true;
    JSKnob::mouseDown(event);
}

void JSPitchAndModWheel::mouseUp(const juce::MouseEvent& event)
{
    // The return to rest is sent with a notification, unlike the display updates, because the
    // listener must pass it on.
    if (const double rest = springBackValue(); rest >= 0.0) setValue(rest, juce::sendNotificationAsync);
    isDragging = false;
    JSKnob::mouseUp(event);
}

// ---------------------------------------------------------------------------------------

VortanRibbon::VortanRibbon(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn)
    : JSPitchAndModWheel(editorIn, descriptorIn, WheelKind::Ribbon), engine(engineOf(editorIn))
{
}

std::unique_ptr<juce::Component> VortanRibbon::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                      DSPParameter*)
{
    auto ribbon = std::make_unique<VortanRibbon>(editor, descriptor);
    ribbon->initialise();
    return ribbon;
}

void VortanRibbon::mouseDown(const juce::MouseEvent& event)
{
    // Ticks leave the pointer alone during the drag; the first one after the release chooses it
    // again from the engine's value.
    handleImage = nullptr;
    JSPitchAndModWheel::mouseDown(event);
}

void VortanRibbon::timerTick()
{
    JSPitchAndModWheel::timerTick();
    if (isDragging) return;
    // An idle tick puts the target back to controller 16, whatever the descriptor gave.
    targetCc = 16;
    if (performanceListener != nullptr) performanceListener->setTargetCc(16);
    if (engine == nullptr) return;
    const int v = engine->getControllerValue(engine_adapter::getGlobalChannel(*engine), 16);
    EnhancedImage* pointer = v == 64 ? nullptr : handlePressedImage;
    // The comparison has to come before the two assignments below, which overwrite what was last
    // shown. A move from 64 to 70 brings in the pointer and a repaint.
    if (pointer != handleImage || getValue() != v) repaint();
    handleImage = pointer;
    setValue(v, juce::dontSendNotification);
}

// ---------------------------------------------------------------------------------------

Joystick::Joystick(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn)
    : JSControlBase(editorIn, descriptorIn), engine(engineOf(editorIn))
{
    if (editorIn != nullptr)
    {
        performanceState = &editorIn->getProcessor().getPerformanceState();
        editorIn->addImageControl(this);
        editorIn->addTimerCallback(this);
    }
}

Joystick::~Joystick()
{
    if (editor != nullptr)
    {
        // The editor's two lists hold plain pointers, so the joystick must leave both before it is
        // gone.
        editor->removeTimerCallback(this);
        editor->removeImageControl(this);
    }
}

std::unique_ptr<juce::Component> Joystick::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                  DSPParameter*)
{
    auto joystick = std::make_unique<Joystick>(editor, descriptor);
    joystick->initialise();
    return joystick;
}

void Joystick::reloadImages()
{
    juce::DynamicObject* images = getDescriptorProperty("images").getDynamicObject();
    // Called again by the editor when the display's pixel scale changes, so the entry is looked up
    // afresh instead of being kept.
    if (images != nullptr && editor != nullptr)
        joystickImage = editor->getImageEntry(images->getProperty("file_name_sprite").toString());
    repaint();
}

bool Joystick::validateProperties()
{
    juce::DynamicObject* images = getDescriptorProperty("images").getDynamicObject();
    return hasPosition() && images != nullptr && images->hasProperty("file_name_sprite") &&
           images->hasProperty("sprite_frames");
}

void Joystick::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    juce::DynamicObject* images = d->getProperty("images").getDynamicObject();
    spriteFrames = images->getProperty("sprite_frames");
    if (images->hasProperty("axes_inverted")) axesInverted = static_cast<bool>(images->getProperty("axes_inverted"));
    reloadImages();
    // A grid of no frames has no cell: the stick is not drawn.
    frameWidth = joystickImage != nullptr && spriteFrames > 0 ? logicalWidth(*joystickImage) / spriteFrames : 0;
    frameHeight = joystickImage != nullptr && spriteFrames > 0 ? logicalHeight(*joystickImage) / spriteFrames : 0;
    // A size in the descriptor wins over the size of a cell; paint() stretches the cell to fit.
    const int width = d->hasProperty("width") ? static_cast<int>(d->getProperty("width")) : frameWidth;
    const int height = d->hasProperty("height") ? static_cast<int>(d->getProperty("height")) : frameHeight;
    setBounds(d->getProperty("x"), d->getProperty("y"), width, height);
}

void Joystick::mouseDrag(const juce::MouseEvent& event)
{
    if (performanceState == nullptr) return;
    const int dx = event.getDistanceFromDragStartX(), dy = event.getDistanceFromDragStartY();
    // Distances count from the point of the press, and 150 units are full travel: 75 to the right
    // gives a bend of 0.5.
    performanceState->pitchRequest.store(juce::jlimit(-1.0f, 1.0f, static_cast<float>(dx) / joystickRange));
    const auto amount = [this](int distance) {
        // Travel the other way clamps to 0, and fractions are cut: 75 / 150 * 127 = 63.5 becomes
        // 63.
        return static_cast<int>(std::max(0.0f, std::min(static_cast<float>(distance) / joystickRange * 127.0f, 127.0f)));
    };
    // Downward is positive. The opposite controller is set to 0 each time, so crossing the middle
    // in one drag does not leave it standing.
    if (dy > 0)
    {
        performanceState->setControllerValue(2, amount(dy));
        performanceState->setControllerValue(1, 0);
    }
    else
    {
        performanceState->setControllerValue(1, amount(-dy));
        performanceState->setControllerValue(2, 0);
    }
    repaint();
}

void Joystick::mouseUp(const juce::MouseEvent&)
{
    if (performanceState != nullptr)
    {
        performanceState->pitchRequest.store(0.0f);
        performanceState->setControllerValue(1, 0);
        performanceState->setControllerValue(2, 0);
    }
    repaint();
}

juce::Point<int> Joystick::cellFor(const EngineControllers& shown) const
{
    // With 11 frames the last index is 10: a centred stick gives column 0.5 * 10 = 5 and row 127 /
    // 254 * 10 = 5. Controller 1 at 127 gives row 0, controller 2 at 127 gives row 10.
    const int last = std::max(0, spriteFrames - 1);
    const int h = static_cast<int>((shown.bend + 1.0f) * 0.5f * static_cast<float>(last));
    const int v = static_cast<int>(static_cast<float>(shown.controller2 - shown.controller1 + 127) / 254.0f *
                                   static_cast<float>(last));
    return axesInverted ? juce::Point<int>(v, h) : juce::Point<int>(h, v);
}

void Joystick::paint(juce::Graphics& g)
{
    // Stored before the early return, so that timerTick() stops asking for repaints even when
    // there is no sprite to draw.
    shownValues = EngineControllers::read(engine);
    if (joystickImage == nullptr || !joystickImage->image.isValid() || spriteFrames <= 0) return;
    // Source cells in image pixels: a double-resolution sprite has cells of twice the size.
    const int cellW = joystickImage->image.getWidth() / spriteFrames, cellH = joystickImage->image.getHeight() / spriteFrames;
    const juce::Point<int> cell = cellFor(shownValues);
    g.drawImage(joystickImage->image, 0, 0, getWidth(), getHeight(), cellW * cell.x, cellH * cell.y, cellW, cellH);
}

void Joystick::timerTick()
{
    // Compared with the values last painted, not those of the last tick, so a change keeps asking
    // until it has been drawn.
    if (!(EngineControllers::read(engine) == shownValues)) repaint();
}

} // namespace zorv::vortan
