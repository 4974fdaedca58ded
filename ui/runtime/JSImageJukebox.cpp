/*
 * Three picture controls: one that selects an image from a list by parameter value, one that shows
 * a fixed picture, and one that steps through the list on a timer. The list comes from named
 * files, a sprite strip cut into frames, or numbered files. Parameter values and timer ticks both
 * end in showImage, which remembers the index so that a reload can put the same picture back. They
 * fetch images through the editor and deregister from it on destruction.
 */
#include "ui/runtime/JSImageJukebox.h"

#include "ui/runtime/NineSlice.h"

#include <cmath>

namespace zorv::vortan
{

namespace
{
/** Fitted inside the bounds keeping the aspect ratio, centred. */
const juce::RectanglePlacement kFitted(0);

// The presence of image_defines_control_size replaces the need for a width and height, whatever
// its value.
bool hasPositionAndSize(const JSControlBase& control)
{
    return control.hasPosition() && (control.hasDescriptorProperty("image_defines_control_size") || control.hasSize());
}
} // namespace

// -------------------------------------------------------------------------------------------
// Image jukebox

JSImageJukebox::JSImageJukebox(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                               DSPParameter* parameterIn)
    : juce::ImageComponent(juce::String()), JSControlBase(editorIn, descriptorIn, parameterIn)
{
}

JSImageJukebox::~JSImageJukebox()
{
    if (editor != nullptr) editor->removeImageControl(this);
}

bool JSImageJukebox::validateProperties()
{
    if (descriptor == nullptr || !hasPositionAndSize(*this)) return false;
    const juce::Array<juce::var>* names = getDescriptorProperty("file_names").getArray();
    return (names != nullptr && !names->isEmpty()) || hasDescriptorProperty("images");
}

void JSImageJukebox::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    // An array of file names takes precedence, and the "images" object is then not read.
    if (const juce::Array<juce::var>* names = d->getProperty("file_names").getArray())
    {
        for (const juce::var& name : *names) fileNames.push_back(name.toString());
    }
    else if (juce::DynamicObject* images = d->getProperty("images").getDynamicObject())
    {
        if (images->hasProperty("sprite_frames")) frameCount = static_cast<int>(images->getProperty("sprite_frames"));
        if (images->hasProperty("file_name_sprite"))
        {
            spriteFileName = images->getProperty("file_name_sprite").toString();
        }
        else
        {
            numberedFiles.read(*images);
        }
    }
    // The names and the frame count must be known by now, and the frames must be loaded before the
    // first one can give the size below.
    reloadImages();

    int width = d->getProperty("width"), height = d->getProperty("height");
    // Without its first image the control keeps the size the descriptor gives.
    if (static_cast<bool>(d->getProperty("image_defines_control_size")) && !frameImages.empty() &&
        frameImages.front() != nullptr && frameImages.front()->image.isValid())
    {
        width = logicalWidth(*frameImages.front());
        height = logicalHeight(*frameImages.front());
    }
    setBounds(d->getProperty("x"), d->getProperty("y"), width, height);
    if (d->hasProperty("active_image")) showImage(static_cast<int>(d->getProperty("active_image")));
    if (editor != nullptr) editor->addImageControl(this);
}

void JSImageJukebox::reloadImages()
{
    if (editor == nullptr) return;
    if (!fileNames.empty())
    {
        frameImages.clear();
        // A file that is not found still takes its place in the list if the entry is null, so
        // later indices do not shift.
        for (const juce::String& name : fileNames) frameImages.push_back(editor->getImageEntry(name));
    }
    else if (spriteFileName.isNotEmpty())
    {
        // frameImages holds plain pointers into cutFrames, so both are emptied together before the
        // new strip is cut.
        frameImages.clear();
        cutFrames.clear();
        const EnhancedImage* sprite = editor->getImageEntry(spriteFileName);
        // A 300-pixel strip with 3 frames gives 100 pixels each, and frame 2 starts at y 200.
        // Division drops a remainder. A missing strip or a count of 0 or less gives height 0,
        // which skips the loop and leaves the list empty.
        const int frameHeight = sprite != nullptr && frameCount > 0 ? sprite->image.getHeight() / frameCount : 0;
        for (int i = 0; frameHeight > 0 && i < frameCount; ++i)
        {
            auto frame = std::make_unique<EnhancedImage>();
            frame->image = sprite->image.getClippedImage({0, i * frameHeight, sprite->image.getWidth(), frameHeight});
            // A frame of a double-resolution strip is itself double resolution: its logical
            // size is half its pixels, like the strip's.
            frame->isDoubleResolution = sprite->isDoubleResolution;
            // Moving the unique_ptr on the next line does not move the frame itself, so this
            // pointer stays valid for as long as cutFrames keeps it.
            frameImages.push_back(frame.get());
            cutFrames.push_back(std::move(frame));
        }
    }
    else if (numberedFiles.initial.isNotEmpty() && numberedFiles.extension.isNotEmpty())
    {
        frameImages.clear();
        for (int i = 0; i < frameCount; ++i) frameImages.push_back(editor->getImageEntry(numberedFiles.name(i)));
    }
    // The picture on show is taken again from the new list (the other resolution, or none).
    if (shownIndex >= 0) setImage(imageAt(shownIndex), kFitted);
}

juce::Image JSImageJukebox::imageAt(int index) const
{
    const int count = getImageCount();
    // An index outside the list shows the nearest end. An empty list or a null entry yields an
    // empty image.
    const EnhancedImage* entry = count > 0 ? frameImages[static_cast<size_t>(juce::jlimit(0, count - 1, index))] : nullptr;
    return entry != nullptr ? entry->image : juce::Image();
}

void JSImageJukebox::showImage(int index)
{
    // Only -1 hides the control. The remembered index is kept, so a reload still refreshes the
    // picture behind it.
    if (index == -1)
    {
        setVisible(false);
        return;
    }
    shownIndex = index;
    setImage(imageAt(index), kFitted);
    setVisible(true);
}

void JSImageJukebox::setValueFromParameter(float plainValue)
{
    const int count = getImageCount();
    if (parameter == nullptr || count == 0) return;
    float p = parameter->convertTo0to1(plainValue);
    // A value that is not finite would make the conversion to int undefined, so it counts as 0.
    p = std::isfinite(p) ? juce::jlimit(0.0f, 1.0f, p) : 0.0f;
    // Rounds to the nearest image: with 5 images, 0.3 gives 0.3 * 4 + 0.5 = 1.7, so index 1. An
    // inverted parameter mirrors that to 5 - 1 - 1 = 3.
    int index = static_cast<int>(p * static_cast<float>(count - 1) + 0.5f);
    if (parameter->isInverted()) index = count - 1 - index;
    index = juce::jlimit(0, count - 1, index);
    // Values that land on the same image stop here, without setting the picture or the visibility
    // again.
    if (index == currentImageIndex) return;
    currentImageIndex = index;
    showImage(index);
}

// -------------------------------------------------------------------------------------------
// Image

JSImage::JSImage(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn)
    : juce::ImageComponent(juce::String()), JSControlBase(editorIn, descriptorIn)
{
}

JSImage::~JSImage()
{
    if (editor != nullptr) editor->removeImageControl(this);
}

bool JSImage::validateProperties()
{
    return descriptor != nullptr && hasPositionAndSize(*this) && hasDescriptorProperty("file_name");
}

void JSImage::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    const EnhancedImage* entry =
        editor != nullptr ? editor->getImageEntry(d->getProperty("file_name").toString()) : nullptr;
    if (entry != nullptr)
    {
        setImage(entry->image);
        editor->addImageControl(this);
    }
    int width = d->getProperty("width"), height = d->getProperty("height");
    // The logical size, so that a double-resolution picture covers the same area as its
    // plain twin; without the picture the descriptor's size stays.
    if (static_cast<bool>(d->getProperty("image_defines_control_size")) && entry != nullptr &&
        entry->image.isValid())
    {
        width = logicalWidth(*entry);
        height = logicalHeight(*entry);
    }
    if (d->hasProperty("intercepts_mouse_clicks"))
    {
        const bool intercepts = static_cast<bool>(d->getProperty("intercepts_mouse_clicks"));
        // The one setting covers both the picture itself and its child components.
        setInterceptsMouseClicks(intercepts, intercepts);
    }
    setBounds(d->getProperty("x"), d->getProperty("y"), width, height);
}

void JSImage::reloadImages()
{
    if (editor == nullptr) return;
    const EnhancedImage* entry = editor->getImageEntry(getDescriptorProperty("file_name").toString());
    // Only the picture is replaced and the bounds stay as they were. An image that can no longer
    // be found leaves the control empty.
    setImage(entry != nullptr ? entry->image : juce::Image());
}

// -------------------------------------------------------------------------------------------
// Animation

JSAnimation::JSAnimation(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn, DSPParameter* parameterIn)
    : JSImageJukebox(editorIn, descriptorIn, parameterIn)
{
}

JSAnimation::~JSAnimation()
{
    // Stopped before the image list in the base class is destroyed, since a tick reads that list.
    stopTimer();
}

void JSAnimation::applyProperties()
{
    JSImageJukebox::applyProperties();
    // The base class may just have shown the control through active_image; an animation stays
    // hidden unless it is running.
    setVisible(false);
    juce::DynamicObject* d = descriptor.get();
    // Read before the timer starts, which takes it as the period in milliseconds.
    if (d->hasProperty("interval")) intervalMs = static_cast<int>(d->getProperty("interval"));
    if (static_cast<bool>(d->getProperty("running")))
    {
        setVisible(false);
        stopTimer();
        startTimer(intervalMs);
        setVisible(true);
    }
}

void JSAnimation::timerCallback()
{
    const int count = getImageCount();
    // Wraps to the first image after the last: with 3 images, frame 2 is followed by 0. With an
    // empty list the frame stays at 0 and showImage sets an empty picture.
    if (++animationFrame >= count) animationFrame = 0;
    showImage(animationFrame);
}

} // namespace zorv::vortan
