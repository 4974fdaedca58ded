#pragma once

// The animated switch ("animated_button"): a toggle drawn as a frame animation. While it is on
// a timer steps forward through the frames; when it goes off it steps back (bi-directional),
// jumps to a stop frame, or slows down frame by frame to a stop frame. A bound parameter
// follows the toggle and sets it; a state trigger lets it switch a UI state group.

#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSListeners.h"
#include "ui/runtime/PluginEditorBase.h"

#include <functional>
#include <memory>
#include <vector>

namespace zorv::vortan
{

class JSAnimatedButton : public juce::ToggleButton, public JSControlBase, public juce::Timer
{
public:
    JSAnimatedButton(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~JSAnimatedButton() override;

    bool wantsTextUpdates() override { return false; }
    void setValueFromParameter(float plainValue) override;
    void reloadImages() override;
    void valueChangedByUser() override;
    bool validateProperties() override;
    void applyProperties() override;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void timerCallback() override;

    int getCurrentFrame() const { return currentFrame; }
    int getFrameCount() const { return static_cast<int>(frameImages.size()); }
    /** The frame painted: the current one held inside the frame list, -1 for an empty list. */
    int getDrawnFrame() const;

    /** The millisecond clock the steps are timed by; tests set their own. */
    std::function<juce::int64()> clock = [] { return juce::Time::currentTimeMillis(); };

protected:
    std::vector<EnhancedImage> frameImages;
    juce::String stopBehaviour;
    int stopImageIndex = 0;
    int slowStopBeginIndex = 0;
    int slowStopEndIndex = 0;
    int currentFrame = 0;
    int repeatFromIndex = 0;
    int animationDelayMs = 20;
    int animationSteps = 0;
    juce::int64 lastStepTime = 0;
    bool bidirectional = false;
    bool loop = true;

private:
    /** The number of frames the animation runs through: "num_animation_steps" when it names
        some of the frames, else all of them. */
    int stepsInUse() const;
    void loadFrames();
    void showStopFrame();

    std::unique_ptr<JSToggleListener> listener;
};

} // namespace zorv::vortan
