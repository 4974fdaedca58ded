/*
 * Builds a toggle button from a descriptor and animates it by moving one frame number on a timer.
 * The constructor connects the listener and takes over the parameter's state, validateProperties
 * checks the descriptor, and applyProperties, which uses the descriptor without a null check,
 * loads the frames and starts the timer. From then on timerCallback and the stop frame logic
 * change currentFrame, and painting only reads it, held inside the frame list. Changes that come
 * from the parameter are made without notifying listeners, so the code switches the UI state
 * itself.
 */
#include "ui/runtime/JSAnimatedButton.h"

#include "ui/runtime/NineSlice.h"

namespace zorv::vortan
{

JSAnimatedButton::JSAnimatedButton(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                   DSPParameter* parameterIn)
    : JSControlBase(editorIn, descriptorIn, parameterIn)
{
    // The trigger has to be set before the parameter block below, because valueChangedByUser there
    // needs its group and states.
    if (descriptorIn != nullptr && descriptorIn->hasProperty("ui_state_trigger"))
        setStateTrigger(descriptorIn->getProperty("ui_state_trigger").getDynamicObject());
    listener = std::make_unique<JSToggleListener>(editorIn != nullptr ? editorIn->makeSetParameterCallback()
                                                                      : JSListenerBase::SetParameter());
    addListener(listener.get());
    if (parameterIn != nullptr)
    {
        // Without a notification the listener added above is not called, so the value just read is
        // not sent back like a click. That is also why valueChangedByUser is called by hand.
        setToggleState(parameterIn->getPlainValue() >= 0.5f, juce::dontSendNotification);
        if (!getToggleState()) showStopFrame();
        valueChangedByUser();
        repaint();
    }
}

JSAnimatedButton::~JSAnimatedButton()
{
    stopTimer();
    // The listener is a member and is destroyed before the button base that keeps a pointer to it,
    // so it has to be taken off first.
    removeListener(listener.get());
    if (editor != nullptr) editor->removeImageControl(this);
}

bool JSAnimatedButton::validateProperties()
{
    if (descriptor == nullptr || !hasPosition() || !(hasDescriptorProperty("image_defines_control_size") || hasSize()))
        return false;
    // One of the three sources is enough. With num_animation_steps alone the frame list stays
    // empty: nothing is painted and the timer takes no step.
    const juce::Array<juce::var>* names = getDescriptorProperty("file_names").getArray();
    return (names != nullptr && !names->isEmpty()) || hasDescriptorProperty("images") ||
           hasDescriptorProperty("num_animation_steps");
}

void JSAnimatedButton::loadFrames()
{
    if (editor == nullptr) return;
    juce::DynamicObject* d = descriptor.get();
    std::vector<EnhancedImage> frames;
    // A picture that is not found still takes its place as an empty entry, so the frames after it
    // keep their numbers and the stop and repeat indexes still fit.
    const auto copyOf = [](const EnhancedImage* image) { return image != nullptr ? *image : EnhancedImage(); };
    if (const juce::Array<juce::var>* names = d->getProperty("file_names").getArray())
    {
        for (const juce::var& name : *names) frames.push_back(copyOf(editor->getImageEntry(name.toString())));
    }
    else if (juce::DynamicObject* images = d->getProperty("images").getDynamicObject())
    {
        // Without sprite_frames the count is 0 and neither the strip nor the numbered names give a
        // frame.
        const int count = images->hasProperty("sprite_frames") ? static_cast<int>(images->getProperty("sprite_frames")) : 0;
        if (images->hasProperty("file_name_sprite"))
        {
            // The frame height below is taken from the button's own height, and applyProperties
            // loads the frames before it sets the final bounds, so the descriptor's bounds are
            // needed here.
            setBounds(d->getProperty("x"), d->getProperty("y"), d->getProperty("width"), d->getProperty("height"));
            if (const EnhancedImage* sprite = editor->getImageEntry(images->getProperty("file_name_sprite").toString()))
            {
                // A button 40 high cuts a double-resolution strip into frames of 80 pixels. If
                // that strip is 250 pixels high and 4 frames are asked for, 3 are cut, because the
                // fourth would end at 320.
                const int frameHeight = getHeight() * (sprite->isDoubleResolution ? 2 : 1);
                // Only frames that lie wholly inside the strip are cut.
                for (int i = 0; frameHeight > 0 && i < count && (i + 1) * frameHeight <= sprite->image.getHeight(); ++i)
                {
                    EnhancedImage frame;
                    frame.image = sprite->image.getClippedImage(
                        {0, i * frameHeight, sprite->image.getWidth(), frameHeight});
                    // A frame of a double-resolution strip is drawn at half its pixels, like
                    // the strip.
                    frame.isDoubleResolution = sprite->isDoubleResolution;
                    frames.push_back(frame);
                }
            }
        }
        else if (NumberedImageNames numbered; numbered.read(*images))
        {
            for (int i = 0; i < count; ++i) frames.push_back(copyOf(editor->getImageEntry(numbered.name(i))));
        }
    }
    frameImages = std::move(frames);
}

void JSAnimatedButton::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    // Comes first because the size further down may be taken from the first frame.
    loadFrames();
    if (!d->hasProperty("file_names"))
        if (juce::DynamicObject* images = d->getProperty("images").getDynamicObject())
        {
            // A missing key leaves the field at its present value, so the defaults in the class
            // hold.
            const auto readInt = [images](const char* key, int& field) {
                if (images->hasProperty(key)) field = static_cast<int>(images->getProperty(key));
            };
            stopBehaviour = images->getProperty("stop_animation_behaviour").toString();
            if (stopBehaviour == "index") readInt("stop_animation_image_index", stopImageIndex);
            if (stopBehaviour == "slowstop")
            {
                readInt("slowstop_animation_image_beginning", slowStopBeginIndex);
                readInt("slowstop_animation_image_end", slowStopEndIndex);
            }
            readInt("repeat_from_index", repeatFromIndex);
        }
    if (d->hasProperty("animation_delay_ms")) animationDelayMs = static_cast<int>(d->getProperty("animation_delay_ms"));
    startTimer(animationDelayMs);
    if (d->hasProperty("num_animation_steps")) animationSteps = static_cast<int>(d->getProperty("num_animation_steps"));
    bidirectional = d->getProperty("animate_type").toString() == "bi_directional";
    if (d->hasProperty("loop")) loop = static_cast<bool>(d->getProperty("loop"));

    int width = d->getProperty("width"), height = d->getProperty("height");
    // Without a first frame the descriptor's size stays.
    if (static_cast<bool>(d->getProperty("image_defines_control_size")) && !frameImages.empty() &&
        frameImages.front().image.isValid())
    {
        width = logicalWidth(frameImages.front());
        height = logicalHeight(frameImages.front());
    }
    setBounds(d->getProperty("x"), d->getProperty("y"), width, height);
    if (editor != nullptr) editor->addImageControl(this);
}

void JSAnimatedButton::reloadImages()
{
    loadFrames();
    repaint();
}

int JSAnimatedButton::stepsInUse() const
{
    // With 8 frames, a setting of 5 runs through 5, while 12 or the default 0 runs through all 8.
    const int frames = getFrameCount();
    return animationSteps > 0 && animationSteps <= frames ? animationSteps : frames;
}

int JSAnimatedButton::getDrawnFrame() const
{
    // The current frame can lie outside the list, since stop indexes are taken from the descriptor
    // unchecked and a reload can shorten the list. A stop index of 9 with 6 frames paints frame 5.
    return frameImages.empty() ? -1 : juce::jlimit(0, getFrameCount() - 1, currentFrame);
}

void JSAnimatedButton::showStopFrame()
{
    // With any other behaviour the animation stays on the frame it had reached.
    if (stopBehaviour == "index")
        currentFrame = stopImageIndex;
    else if (stopBehaviour == "slowstop")
        currentFrame = slowStopBeginIndex;
}

void JSAnimatedButton::timerCallback()
{
    const juce::int64 now = clock ? clock() : juce::Time::currentTimeMillis();
    if (now - lastStepTime < animationDelayMs) return;
    const int steps = stepsInUse();
    // Without frames there is no last index to wrap to: steps - 1 would be -1.
    if (steps <= 0) return;
    const bool on = getToggleState();
    if (on || bidirectional)
    {
        lastStepTime = now;
        currentFrame += on ? 1 : -1;
        if (currentFrame < 0)
        {
            if (!loop)
            {
                // A run that does not loop rests on frame 0 when stepping back and on the last
                // frame when stepping forward; the early return skips the repaint.
                currentFrame = 0;
                return;
            }
            currentFrame = steps - 1;
        }
        else if (currentFrame > steps - 1)
        {
            if (!loop)
            {
                currentFrame = steps - 1;
                return;
            }
            // The frames before repeatFromIndex play as a lead-in: with 10 steps and an index of 4
            // the run goes 0 to 9, then 4 to 9 again and again.
            currentFrame = juce::jlimit(0, steps - 1, repeatFromIndex);
        }
    }
    else if (stopBehaviour == "slowstop")
    {
        // From a beginning of 6 and an end of 3 the frames are 6, 5, 4, 3, and then it stays at 3.
        // A frame already below the end moves straight to it.
        currentFrame = std::max(currentFrame - 1, slowStopEndIndex);
    }
    repaint();
}

void JSAnimatedButton::setValueFromParameter(float plainValue)
{
    // The toggle changes first because the stop frame and the UI state below both read it. A value
    // of exactly 0.5 counts as on.
    setToggleState(plainValue >= 0.5f, juce::dontSendNotification);
    if (!getToggleState()) showStopFrame();
    valueChangedByUser();
    repaint();
}

void JSAnimatedButton::valueChangedByUser()
{
    if (!isStateTrigger || editor == nullptr) return;
    // A trigger with one state sets it for on and off alike; with two, off sets the first and on
    // the second.
    const int state = stateTriggerStates.size() < 2 ? 0 : getToggleState() ? 1 : 0;
    editor->makeSetUIStateCallback()(stateTriggerGroup, stateTriggerStates[state], true);
}

void JSAnimatedButton::paintButton(juce::Graphics& g, bool, bool)
{
    if (const int frame = getDrawnFrame(); frame >= 0)
        drawCentred(g, frameImages[static_cast<size_t>(frame)], getWidth(), getHeight());
}

void JSAnimatedButton::mouseDown(const juce::MouseEvent& event)
{
    // A press used up by the menu or reset handling must not reach the toggle, or it would start a
    // click as well.
    if (!handleMenuOrResetPress(event)) juce::ToggleButton::mouseDown(event);
}

} // namespace zorv::vortan
