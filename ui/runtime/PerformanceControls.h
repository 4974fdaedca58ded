#pragma once

// The on-screen performance controllers: pitch-bend buttons and wheel, modulation wheel and
// ribbons, and the vector joystick. None is bound to a parameter; they write the requests of
// the processor's PerformanceState, which the audio thread turns into MIDI for the engine,
// and they follow what the engine receives, so MIDI from outside moves them too. The pitch
// controls and ribbons spring back when released; the modulation wheel stays where it is left.

#include "ui/runtime/EngineAccess.h"
#include "ui/runtime/JSKnob.h"

#include <memory>

namespace zorv::vortan
{

class JSPitchAndModWheel : public JSKnob
{
public:
    JSPitchAndModWheel(PluginEditorBase* editor, juce::DynamicObject* descriptor, WheelKind kind);
    ~JSPitchAndModWheel() override;

    /** The factory of one kind. */
    template <WheelKind kind>
    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   DSPParameter*)
    {
        auto wheel = std::make_unique<JSPitchAndModWheel>(editor, descriptor, kind);
        wheel->initialise();
        return wheel;
    }

    bool validateProperties() override;
    void applyProperties() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void timerTick() override;

    WheelKind getWheelKind() const { return wheelKind; }
    int getTargetCc() const { return targetCc; }
    bool isDraggingNow() const { return isDragging; }
    /** The value a release returns to; negative for none. */
    double springBackValue() const;

protected:
    void refreshDisplay();

    WheelKind wheelKind;
    bool isDragging = false;
    float lastDisplayValue = -99.0f;
    int targetCc = -1;
    PerformanceState* performanceState = nullptr;
    std::unique_ptr<JSPitchAndModListener> performanceListener;
};

/** The ribbon of the keyboard panel: controller 16 from a horizontal strip, its pointer shown
    whenever the engine's controller is away from the rest value 64. */
class VortanRibbon : public JSPitchAndModWheel
{
public:
    VortanRibbon(PluginEditorBase* editor, juce::DynamicObject* descriptor);

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   DSPParameter*);

    void mouseDown(const juce::MouseEvent& event) override;
    void timerTick() override;

    bool showsPointer() const { return handleImage != nullptr; }

private:
    VortanLibrary* engine = nullptr;
};

/** The vector joystick: the horizontal axis bends pitch, the vertical one sends controller 1
    (up) or 2 (down); drawn as the sprite cell of what the engine receives. */
class Joystick : public juce::Component, public JSControlBase, public ITimerCallback
{
public:
    Joystick(PluginEditorBase* editor, juce::DynamicObject* descriptor);
    ~Joystick() override;

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   DSPParameter*);

    bool wantsTextUpdates() override { return false; }
    void reloadImages() override;
    bool validateProperties() override;
    void applyProperties() override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void timerTick() override;

    /** The sprite cell (column, row) that engine values show. */
    juce::Point<int> cellFor(const EngineControllers& shown) const;
    juce::Point<int> getShownCell() const { return cellFor(shownValues); }

private:
    EnhancedImage* joystickImage = nullptr;
    int spriteFrames = -1;
    bool axesInverted = false;
    PerformanceState* performanceState = nullptr;
    float joystickRange = 150.0f;
    VortanLibrary* engine = nullptr;
    EngineControllers shownValues;
    int frameWidth = 0, frameHeight = 0;
};

} // namespace zorv::vortan
