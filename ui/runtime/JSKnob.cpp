/*
 * Shows a parameter's value as a strip frame, a picture of a sequence, a handle or a plain slider,
 * and passes presses to the shared drag helpers. The constructor takes range, interval and
 * inversion from the parameter; applyProperties then reads the descriptor, loads the images and
 * may size the control from them. Motion happens in painting: paint moves drawnValue towards
 * targetValue and picks the frame from it, and with a smoothing factor below 1 timerTick asks for
 * further paints until the two meet.
 */
#include "ui/runtime/JSKnob.h"

#include "ui/runtime/NineSlice.h"
#include "ui/runtime/ParameterDrag.h"

#include <cmath>

namespace zorv::vortan
{

namespace
{
bool hasImageSource(juce::DynamicObject& images)
{
    return images.hasProperty("file_name_sprite") || images.hasProperty("file_name_handle") ||
           (images.hasProperty("file_name_initial") && images.hasProperty("file_extension"));
}
} // namespace

JSKnob::JSKnob(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn, DSPParameter* parameterIn)
    : JSRangeControl(editorIn, descriptorIn, parameterIn, juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
{
    if (parameterIn != nullptr)
    {
        double start = parameterIn->getMinValue(), end = parameterIn->getMaxValue();
        // The descriptor's range replaces the parameter's own limits; an element missing from the
        // array counts as 0.
        if (const juce::Array<juce::var>* range = getDescriptorProperty("available_range").getArray())
        {
            start = range->size() > 0 ? static_cast<double>((*range)[0]) : 0.0;
            end = range->size() > 1 ? static_cast<double>((*range)[1]) : 0.0;
        }
        // An interval of 0 makes the slider continuous.
        const float interval = parameterIn->getFullName().toLowerCase().contains("reserved")
                                   ? 0.0f
                                   : parameterInterval(*parameterIn);
        setSliderRange(*this, start, end, static_cast<double>(interval));
        // Set after the range, because the slider holds a value inside its current limits, and
        // without notification, so that building the control does not count as an edit.
        setValue(parameterIn->getPlainValue(), juce::dontSendNotification);
        inverted = parameterIn->isInverted();
    }
    // This is the drag distance in pixels that covers the whole range, so a larger number turns
    // more slowly; it has to stay above zero.
    if (hasDescriptorProperty("sensitivity"))
        setMouseDragSensitivity(std::max(1, static_cast<int>(getDescriptorProperty("sensitivity"))));
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    if (!static_cast<bool>(getDescriptorProperty("no_default_listener"))) writeParameterOnChange();
}

JSKnob::~JSKnob()
{
    if (editor != nullptr) editor->removeTimerCallback(this);
}

bool JSKnob::validateProperties()
{
    juce::DynamicObject* images = getDescriptorProperty("images").getDynamicObject();
    if (images == nullptr) return JSControlBase::validateProperties();
    // A continuous range has no steps to match to pictures, so an image source then needs an
    // explicit frame count. The check reads the interval set by the constructor.
    if (hasImageSource(*images) && !images->hasProperty("sprite_frames") && getInterval() == 0.0)
        return false;
    return hasPosition();
}

void JSKnob::loadImages()
{
    juce::DynamicObject* images = getDescriptorProperty("images").getDynamicObject();
    if (images == nullptr || editor == nullptr) return;
    if (images->hasProperty("file_name_sprite"))
    {
        spriteImage = editor->getImageEntry(images->getProperty("file_name_sprite").toString());
    }
    else if (images->hasProperty("file_name_handle") || images->hasProperty("file_name_handle_pressed"))
    {
        if (images->hasProperty("file_name_handle"))
            handleImage = editor->getImageEntry(images->getProperty("file_name_handle").toString());
        if (images->hasProperty("file_name_handle_pressed"))
            handlePressedImage = editor->getImageEntry(images->getProperty("file_name_handle_pressed").toString());
    }
    else if (NumberedImageNames numbered; numbered.read(*images))
    {
        std::vector<EnhancedImage> frames;
        for (int i = 0; i < frameCount; ++i)
        {
            const EnhancedImage* image = editor->getImageEntry(numbered.name(i));
            // A missing file still takes its place as an empty image, so that position i in the
            // list remains frame i.
            frames.push_back(image != nullptr ? *image : EnhancedImage());
        }
        frameImages = std::move(frames);
    }
}

void JSKnob::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    int width = d->getProperty("width"), height = d->getProperty("height");
    if (juce::DynamicObject* images = d->getProperty("images").getDynamicObject())
    {
        // Must be set before loadImages, which reads this many numbered files.
        frameCount = images->hasProperty("sprite_frames") ? static_cast<int>(images->getProperty("sprite_frames")) : 0;
        if (images->hasProperty("sprite_smoothdraw_factor"))
            smoothDrawFactor = static_cast<float>(images->getProperty("sprite_smoothdraw_factor"));
        loadImages();
        // A strip without a frame count, or a sequence without its first image, leaves the
        // size the descriptor gives.
        if (spriteImage != nullptr && frameCount > 0)
        {
            width = logicalWidth(*spriteImage);
            // The strip stacks its frames vertically: a logical height of 3200 with 50 frames
            // gives a control 64 high.
            height = logicalHeight(*spriteImage) / frameCount;
        }
        else if (spriteImage == nullptr && handleImage == nullptr && handlePressedImage == nullptr &&
                 !frameImages.empty() && frameImages.front().image.isValid())
        {
            width = logicalWidth(frameImages.front());
            height = logicalHeight(frameImages.front());
        }
        if (editor != nullptr) editor->addImageControl(this);
    }
    setBounds(d->getProperty("x"), d->getProperty("y"), width, height);

    if (smoothDrawFactor > 1.0f) smoothDrawFactor = 1.0f;
    if (smoothDrawFactor < 1.0f)
    {
        if (editor != nullptr) editor->addTimerCallback(this);
        // A factor of zero would never move drawnValue, and the timer would ask for repaints
        // without end.
        if (smoothDrawFactor <= 0.0f) smoothDrawFactor = 0.01f;
    }

    if (d->hasProperty("mouse_action_enabled"))
        mouseActionEnabled = static_cast<bool>(d->getProperty("mouse_action_enabled"));
    if (d->hasProperty("mouse_wheel_enabled") && mouseActionEnabled)
        setScrollWheelEnabled(static_cast<bool>(d->getProperty("mouse_wheel_enabled")));
    if (d->hasProperty("hit_radius")) hitRadius = static_cast<float>(d->getProperty("hit_radius"));
    if (d->hasProperty("inverted")) inverted = static_cast<bool>(d->getProperty("inverted"));
    displayValue = static_cast<bool>(d->getProperty("display_value"));
    if (d->hasProperty("textColor")) textColour = parseColour(d->getProperty("textColor").toString());
    if (const juce::Array<juce::var>* inset = d->getProperty("textInset").getArray())
    {
        // Sides are given as top, left, bottom, right; those missing from the array are 0.
        const auto side = [inset](int i) { return i < inset->size() ? static_cast<int>((*inset)[i]) : 0; };
        textInset = juce::BorderSize<int>(side(0), side(1), side(2), side(3));
    }
}

double JSKnob::targetValue() const
{
    const double value = getValue();
    // Mirrors the value within the range: on 0 to 10 a value of 3 is shown as 7.
    return inverted ? getMinimum() + getMaximum() - value : value;
}

int JSKnob::frameIndexFor(double value) const
{
    const double span = getMaximum() - getMinimum();
    // The value is passed on as a fraction of the range: on -12 to 12 a value of 6 gives 18 / 24 =
    // 0.75. An empty range shows frame 0 instead of dividing by zero.
    return span > 0.0 ? spriteFrameFor(frameCount, (value - getMinimum()) / span) : 0;
}

void JSKnob::paint(juce::Graphics& g)
{
    const double target = targetValue();
    const double closeEnough = frameCount > 0 ? 1.0 / frameCount : 0.0;
    // A pending jump or a small remaining distance lands on the target at once; otherwise this
    // paint covers a share of the distance. The threshold is in units of the value, not a fraction
    // of the range.
    if (!jumpPending && std::abs(target - drawnValue) >= closeEnough)
        drawnValue += (target - drawnValue) * smoothDrawFactor;
    else
        drawnValue = target;

    if (parameter != nullptr && displayValue)
    {
        // Drawn before the picture, so opaque parts of the picture cover the text.
        g.setColour(textColour);
        g.drawFittedText(parameter->getCurrentValueText(), textInset.subtractedFrom(getLocalBounds()),
                         juce::Justification::centred, 1, 0.5f);
    }

    if (spriteImage != nullptr)
    {
        if (jumpPending || std::abs(target - drawnValue) < closeEnough)
        {
            drawnValue = target;
        }
        else
        {
            // A strip takes a second step in the same paint, aimed 5% of the range past the target
            // so that it arrives instead of creeping ever closer. On 0 to 1 with factor 0.25 and
            // 10 frames, going from 0 to 1, the first step gives 0.25 and this one 0.25 + (1.05 -
            // 0.25) * 0.25 = 0.45. The clamp below stops any overshoot.
            const double boost = std::abs(getMaximum() - getMinimum()) * 0.05;
            const bool rising = target > drawnValue;
            double candidate = drawnValue + ((rising ? target + boost : target - boost) - drawnValue) * smoothDrawFactor;
            if (rising ? candidate > target : candidate < target) candidate = target;
            drawnValue = candidate;
        }
        drawSpriteFrame(g, *spriteImage, frameCount, frameIndexFor(drawnValue), getWidth(), getHeight());
    }
    else if (handleImage != nullptr || handlePressedImage != nullptr)
    {
        EnhancedImage* image = isGestureActive() && handlePressedImage != nullptr ? handlePressedImage : handleImage;
        if (image != nullptr && getSliderStyle() == juce::Slider::LinearHorizontal)
        {
            const double span = getMaximum() - getMinimum();
            // The handle follows the slider's value directly, without smoothing. Its travel is the
            // width left over: a 40 wide handle in a 200 wide control sits at x 80 when p is 0.5.
            const double p = span > 0.0 ? juce::jlimit(0.0, 1.0, std::abs((getValue() - getMinimum()) / span)) : 0.0;
            const int w = logicalWidth(*image), h = logicalHeight(*image);
            g.drawImage(image->image, static_cast<int>((getWidth() - w) * p), std::max(0, getHeight() / 2 - h / 2), w,
                        h, 0, 0, image->image.getWidth(), image->image.getHeight());
        }
    }
    else if (!frameImages.empty())
    {
        const EnhancedImage& image = frameImages[static_cast<size_t>(
            juce::jlimit(0, static_cast<int>(frameImages.size()) - 1, frameIndexFor(drawnValue)))];
        // The source height is derived from the control's height, doubled for double-resolution
        // pictures, which fits because applyProperties sizes the control from the first frame.
        if (image.image.isValid())
            g.drawImage(image.image, 0, 0, getWidth(), getHeight(), 0, 0, image.image.getWidth(),
                        image.isDoubleResolution ? getHeight() * 2 : getHeight());
    }
    else if (!(spriteImage == nullptr && hasDescriptorProperty("images")))
    {
        juce::Slider::paint(g);
    }
    jumpPending = false;
}

void JSKnob::timerTick()
{
    // Only paint advances drawnValue, so this goes on requesting paints until it equals the target
    // exactly.
    if (targetValue() != drawnValue) repaint();
}

bool JSKnob::hitTest(int x, int y)
{
    if (hitRadius == 0.0f) return juce::Slider::hitTest(x, y);
    const int c = getWidth() / 2;
    // hitRadius is an inset from the edge, not the radius itself: width 64 with an inset of 4
    // leaves a circle of radius 28. Half the width serves as the centre on both axes, which
    // assumes a square control.
    const int r = static_cast<int>(static_cast<float>(c) - hitRadius);
    return (x - c) * (x - c) + (y - c) * (y - c) < r * r;
}

void JSKnob::mouseDown(const juce::MouseEvent& event)
{
    if (!mouseActionEnabled) return;
    if (pressStartsDrag(*this, event, altClickEnabled ? AltPress::Resets : AltPress::Ignored))
        startDrag(event);
}

void JSKnob::mouseUp(const juce::MouseEvent& event)
{
    // Tests the same flag as mouseDown, so a release is ignored whenever its press was.
    if (!mouseActionEnabled) return;
    releaseEndsDrag(*this);
    juce::Slider::mouseUp(event);
}

} // namespace zorv::vortan
