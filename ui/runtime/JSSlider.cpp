/*
 * Turns a parameter's value into a sprite frame or handle position, and mouse movement back into a
 * value. The constructor takes range and value from the parameter, and applyProperties then sets
 * geometry, pictures and mouse behaviour. A press that passes pressStartsDrag goes to startDrag,
 * and the drag's positions become values through the two proportion methods. Those call the
 * framework's mapping directly, past the base class's versions, because they apply the inversion
 * themselves and it must not happen twice.
 */
#include "ui/runtime/JSSlider.h"

#include "ui/runtime/NineSlice.h"
#include "ui/runtime/ParameterDrag.h"

namespace zorv::vortan
{

JSSlider::JSSlider(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn, DSPParameter* parameterIn)
    : JSRangeControl(editorIn, descriptorIn, parameterIn, juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft)
{
    juce::Component::setLookAndFeel(&layout);
    if (parameterIn != nullptr)
    {
        // The range comes before the value, since the slider holds a value inside the range it has
        // at that moment.
        setSliderRange(*this, parameterIn->getMinValue(), parameterIn->getMaxValue(),
                       static_cast<double>(parameterInterval(*parameterIn)));
        setValue(parameterIn->getPlainValue(), juce::dontSendNotification);
    }
    const juce::String direction = getDescriptorProperty("direction").toString();
    if (direction == "horizontal")
        isHorizontal = true;
    else if (direction == "vertical")
        isHorizontal = false;
    // Zero is a usable size or offset, so separate flags record whether the descriptor gave one.
    if ((sizeGiven = hasDescriptorProperty("slider_size"))) sliderSize = getDescriptorProperty("slider_size");
    if ((offsetGiven = hasDescriptorProperty("slider_offset"))) sliderOffset = getDescriptorProperty("slider_offset");
    if (hasDescriptorProperty("val_snap_on_mouseUp"))
    {
        // Held inside the range set above: with a range of 0 to 1, a descriptor value of -1 snaps
        // to 0.
        snapValue = juce::jlimit(getMinimum(), getMaximum(), static_cast<double>(getDescriptorProperty("val_snap_on_mouseUp")));
        snapsOnMouseUp = true;
    }
    // Without a known "direction" the fader is vertical, although the base was built with the
    // horizontal style.
    setSliderStyle(isHorizontal ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    writeParameterOnChange();
    // The descriptor's "inverted" wins, even when false; the parameter's own setting counts only
    // when the key is absent.
    inverted = hasDescriptorProperty("inverted") ? static_cast<bool>(getDescriptorProperty("inverted"))
                                                 : parameterIn != nullptr && parameterIn->isInverted();
}

JSSlider::~JSSlider()
{
    // Layout is a member that dies before the component base, so it is detached here; a
    // look-and-feel set by someone else stays.
    if (&getLookAndFeel() == &layout) juce::Component::setLookAndFeel(nullptr);
}

bool JSSlider::validateProperties()
{
    // The size may be left out beside "images", because a sprite strip can supply its own.
    return hasDescriptorProperty("param_identifier") && hasPosition() &&
           (hasSize() || hasDescriptorProperty("images"));
}

void JSSlider::loadImages()
{
    juce::DynamicObject* images = getDescriptorProperty("images").getDynamicObject();
    if (images == nullptr || editor == nullptr) return;
    // A handle takes precedence: when both names are present, the sprite is not fetched and paint
    // draws the handle.
    if (images->hasProperty("file_name_handle"))
        handleImage = editor->getImageEntry(images->getProperty("file_name_handle").toString());
    else if (images->hasProperty("file_name_sprite"))
        spriteImage = editor->getImageEntry(images->getProperty("file_name_sprite").toString());
}

void JSSlider::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    setBounds(d->getProperty("x"), d->getProperty("y"), d->getProperty("width"), d->getProperty("height"));
    if (juce::DynamicObject* images = d->getProperty("images").getDynamicObject())
    {
        if (images->hasProperty("file_name_handle"))
        {
            handleYOffset = images->getProperty("handle_y_offset");
        }
        else if (images->hasProperty("file_name_sprite"))
        {
            // Frames are stacked vertically: a strip 6400 logical pixels high with 100 frames
            // makes the control 64 high.
            frameCount = images->getProperty("sprite_frames");
        }
        loadImages();
        // A strip without a frame count has no frame size: the descriptor's size stays.
        if (spriteImage != nullptr && frameCount > 0)
            setSize(logicalWidth(*spriteImage), logicalHeight(*spriteImage) / frameCount);
        if (editor != nullptr) editor->addImageControl(this);
    }
    if (d->hasProperty("snaps_to_mouse_position"))
    {
        // This follows the sizing above because the drag sensitivity is taken from the final
        // length; the lower limit of 1 keeps it positive for an empty control.
        const bool snaps = static_cast<bool>(d->getProperty("snaps_to_mouse_position"));
        setSliderSnapsToMousePosition(snaps);
        // The full range over the length the slider travels along.
        if (!snaps) setMouseDragSensitivity(std::max(1, isHorizontal ? getWidth() : getHeight()));
    }
    if (d->hasProperty("mouse_wheel_enabled"))
        setScrollWheelEnabled(static_cast<bool>(d->getProperty("mouse_wheel_enabled")));
}

double JSSlider::shownProportion() const
{
    const double span = getMaximum() - getMinimum();
    // An empty range counts as proportion 0, which inversion turns into 1. For a range of 0 to 10,
    // the value 2.5 gives 0.25, or 0.75 inverted.
    const double p = span > 0.0 ? juce::jlimit(0.0, 1.0, (getValue() - getMinimum()) / span) : 0.0;
    return inverted ? 1.0 - p : p;
}

int JSSlider::frameIndexFor(double value) const
{
    const double span = getMaximum() - getMinimum();
    // An empty range shows frame 0, inverted or not, and avoids a division by zero.
    if (!(span > 0.0)) return 0;
    const double p = (value - getMinimum()) / span;
    return spriteFrameFor(frameCount, inverted ? 1.0 - p : p);
}

juce::Rectangle<int> JSSlider::handleBounds() const
{
    if (handleImage == nullptr) return {};
    const int w = logicalWidth(*handleImage), h = logicalHeight(*handleImage);
    // The handle travels over the height left beside it. At height 100 with a handle of 20,
    // proportion 0 puts its top at 80, 0.5 at 40 and 1 at 0.
    const int y = getHeight() - static_cast<int>((getHeight() - h) * shownProportion()) - h;
    return {getWidth() / 2 - w / 2, y, w, h};
}

void JSSlider::paint(juce::Graphics& g)
{
    if (spriteImage != nullptr)
    {
        drawSpriteFrame(g, *spriteImage, frameCount, frameIndexFor(getValue()), getWidth(), getHeight());
    }
    else if (handleImage != nullptr)
    {
        // The handle moves vertically whatever the direction.
        const juce::Rectangle<int> at = handleBounds();
        g.drawImage(handleImage->image, at.getX(), at.getY(), at.getWidth(), at.getHeight(), 0, 0,
                    handleImage->image.getWidth(), handleImage->image.getHeight());
    }
    else
    {
        juce::Slider::paint(g);
    }
}

double JSSlider::proportionOfLengthToValue(double proportion)
{
    double q = inverted ? 1.0 - proportion : proportion;
    if (handleImage != nullptr && getHeight() > 0)
    {
        // The handle's centre follows the mouse over the whole height.
        const double H = getHeight(), h = logicalHeight(*handleImage), o = handleYOffset;
        // With H = 100, h = 20 and no offset, 0.5 becomes 0.5 * 1.19 - 0.1 = 0.495. The ends
        // overshoot (0 gives -0.1 and 1 gives 1.09), so the limit lets both range ends be reached
        // shortly before the mouse gets to the edge.
        q = juce::jlimit(0.0, 1.0, q * (H + h - 1.0) / H - (h + 2.0 * o) / (2.0 * H));
    }
    return juce::Slider::proportionOfLengthToValue(q);
}

double JSSlider::valueToProportionOfLength(double value)
{
    double r = juce::Slider::valueToProportionOfLength(value);
    if (handleImage != nullptr && getHeight() > 0)
    {
        const double H = getHeight(), h = logicalHeight(*handleImage), o = handleYOffset;
        // Exact inverse of the step in proportionOfLengthToValue, apart from its limit: 0.495
        // returns to 0.5 with the same numbers. Change both formulas together, or the value and
        // the mouse position drift apart. The divisor is zero only for a control one pixel high
        // whose handle has no height.
        if (H + h - 1.0 > 0.0) r = (r + (2.0 * o + h) / (2.0 * H)) * H / (H + h - 1.0);
    }
    // Inversion comes last here because the opposite method undoes it first.
    return inverted ? 1.0 - r : r;
}

void JSSlider::mouseDown(const juce::MouseEvent& event)
{
    if (pressStartsDrag(*this, event, altClickEnabled ? AltPress::Resets : AltPress::Drags)) startDrag(event);
}

void JSSlider::mouseUp(const juce::MouseEvent& event)
{
    releaseEndsDrag(*this);
    // The slider takes the snap value at once, while its listeners are told later from the message
    // loop.
    if (snapsOnMouseUp) setValue(snapValue, juce::sendNotificationAsync);
    juce::Slider::mouseUp(event);
}

juce::Slider::SliderLayout JSSlider::Layout::getSliderLayout(juce::Slider& slider)
{
    juce::Slider::SliderLayout result = juce::LookAndFeel_V2::getSliderLayout(slider);
    // Other sliders keep the framework's layout unchanged.
    if (const auto* own = dynamic_cast<const JSSlider*>(&slider))
    {
        if (own->isHorizontal)
        {
            // Size and offset act along the direction of travel only. Moving the start keeps the
            // track's length, so either can be given alone.
            if (own->sizeGiven) result.sliderBounds.setWidth(own->sliderSize);
            if (own->offsetGiven) result.sliderBounds.setX(own->sliderOffset);
        }
        else
        {
            if (own->sizeGiven) result.sliderBounds.setHeight(own->sliderSize);
            if (own->offsetGiven) result.sliderBounds.setY(own->sliderOffset);
        }
    }
    return result;
}

} // namespace zorv::vortan
