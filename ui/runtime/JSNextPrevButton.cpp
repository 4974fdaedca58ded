/*
 * A button that steps a parameter up or down, drawn from a sprite, from single pictures or as a
 * plain text button. The constructor reads the parameter's range and hands it to a
 * JSNextPrevButtonListener, which does the stepping on a click. applyProperties loads the pictures
 * before it sets the bounds, because a picture may decide the size.
 */
#include "ui/runtime/JSNextPrevButton.h"

#include "ui/runtime/NineSlice.h"

namespace zorv::vortan
{

JSNextPrevButton::JSNextPrevButton(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                   DSPParameter* parameterIn, bool previous)
    : JSControlBase(editorIn, descriptorIn, parameterIn), isPrevious(previous)
{
    if (parameterIn != nullptr)
    {
        minimumValue = parameterIn->getMinValue();
        maximumValue = parameterIn->getMaxValue();
        stepCount = parameterIn->getStepCount();
        currentValue = parameterIn->getPlainValue();
    }
    // The listener gets copies of the range, so the values must be read before this. Without an
    // editor it gets an empty callback, and clicks then write nothing.
    listener = std::make_unique<JSNextPrevButtonListener>(
        editorIn != nullptr ? editorIn->makeSetParameterCallback() : JSListenerBase::SetParameter(), minimumValue,
        maximumValue, stepCount, isPrevious);
    addListener(listener.get());
}

JSNextPrevButton::~JSNextPrevButton()
{
    // Must happen before the listener is deleted with the members, or the button would keep a
    // dangling pointer.
    removeListener(listener.get());
    if (editor != nullptr) editor->removeImageControl(this);
}

bool JSNextPrevButton::validateProperties()
{
    // A size may be missing only if the descriptor has the key that lets the image define it.
    return descriptor != nullptr && hasPosition() && (hasDescriptorProperty("image_defines_control_size") || hasSize());
}

void JSNextPrevButton::reloadImages()
{
    if (editor == nullptr) return;
    // A missing key gives null, which paintButton takes as a cue to try the next way of drawing.
    const auto fetch = [this](juce::DynamicObject& from, const char* key) -> EnhancedImage* {
        return from.hasProperty(key) ? editor->getImageEntry(from.getProperty(key).toString()) : nullptr;
    };
    image = fetch(*descriptor, "file_name_image");
    pressedImage = fetch(*descriptor, "file_name_image_pressed");
    juce::DynamicObject* images = getDescriptorProperty("images").getDynamicObject();
    if (images != nullptr)
    {
        spriteImage = fetch(*images, "file_name_sprite");
        // Without "sprite_frames" the whole sprite counts as one frame.
        frameCount = images->hasProperty("sprite_frames") ? static_cast<int>(images->getProperty("sprite_frames")) : 1;
    }
    repaint();
}

void JSNextPrevButton::applyProperties()
{
    reloadImages();
    juce::DynamicObject* d = descriptor.get();
    if (editor != nullptr &&
        (d->hasProperty("images") || image != nullptr || pressedImage != nullptr || spriteImage != nullptr))
        editor->addImageControl(this);
    int width = d->getProperty("width"), height = d->getProperty("height");
    // Without the picture that gives the size, the descriptor's size stays.
    if (static_cast<bool>(d->getProperty("image_defines_control_size")) && image != nullptr && image->image.isValid())
    {
        width = logicalWidth(*image);
        height = logicalHeight(*image);
    }
    setBounds(d->getProperty("x"), d->getProperty("y"), width, height);
    // This text is visible only when paintButton finds no picture to draw.
    setButtonText(d->hasProperty("text") ? d->getProperty("text").toString() : juce::String(isPrevious ? "<" : ">"));
}

int JSNextPrevButton::spriteFrameFor(bool highlighted, bool down) const
{
    // Frame 0 is normal, 1 highlighted and 2 pressed, limited to the frames there are: with two
    // frames a press shows frame 1, with one it shows frame 0. The inner max keeps the upper limit
    // from going negative when frameCount is 0.
    return juce::jlimit(0, std::max(0, frameCount - 1), down ? 2 : highlighted ? 1 : 0);
}

// A sprite goes before single pictures. A press without a pressed picture uses the normal one, and
// if that is missing too, the standard text button is drawn.
void JSNextPrevButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    if (spriteImage != nullptr)
        drawSpriteFrame(g, *spriteImage, frameCount, spriteFrameFor(highlighted, down), getWidth(), getHeight());
    else if (down && pressedImage != nullptr)
        drawCentred(g, *pressedImage, getWidth(), getHeight());
    else if (image != nullptr)
        drawCentred(g, *image, getWidth(), getHeight());
    else
        juce::TextButton::paintButton(g, highlighted, down);
}

} // namespace zorv::vortan
