/*
 * Draws a button from separate images per state or from one frame of a sprite strip. The
 * descriptor supplies file names and frame numbers, reloadImages turns the names into image
 * entries held by the editor, and paintButton chooses among them by mouse state. Reloading runs
 * again when the active state changes, so the cached pointers match the current names.
 */
#include "ui/runtime/JSImageButton.h"

namespace zorv::vortan
{

JSImageButton::JSImageButton(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn)
    : juce::ImageButton(juce::String()), JSControlBase(editorIn, descriptorIn)
{
    identifier = getDescriptorProperty("identifier").toString();
    setComponentID(identifier);
}

JSImageButton::~JSImageButton()
{
    // Called whether or not the button was registered. The editor must still exist at this point
    // if the pointer is set.
    if (editor != nullptr) editor->removeImageControl(this);
}

bool JSImageButton::validateProperties()
{
    // No parameter or trigger key is needed here. The mere presence of image_defines_control_size
    // excuses a missing size; reloadImages looks at its value.
    return descriptor != nullptr && hasPosition() &&
           (hasDescriptorProperty("image_defines_control_size") || hasSize()) &&
           (hasDescriptorProperty("file_name_image") || hasDescriptorProperty("images"));
}

void JSImageButton::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    NineSlice::parse(d);
    if (d->hasProperty("text")) setButtonText(d->getProperty("text").toString());
    // Set before reloadImages, which may replace the size with the image's. A missing width or
    // height reads as 0.
    setBounds(d->getProperty("x"), d->getProperty("y"), d->getProperty("width"), d->getProperty("height"));
    if (d->hasProperty("identifier"))
    {
        identifier = d->getProperty("identifier").toString();
        setComponentID(identifier);
    }
    if (d->hasProperty("file_name_image"))
    {
        imageFileName = d->getProperty("file_name_image").toString();
        if (editor != nullptr) editor->addImageControl(this);
        registeredForReload = true;
    }
    pressedImageFileName = d->getProperty("file_name_image_pressed").toString();
    hoveredImageFileName = d->getProperty("file_name_image_hovered").toString();
    activeImageFileName = d->getProperty("file_name_image_active").toString();
    if (juce::DynamicObject* images = d->getProperty("images").getDynamicObject())
        if (images->hasProperty("file_name_sprite"))
        {
            spriteFileName = images->getProperty("file_name_sprite").toString();
            frameCount = images->hasProperty("sprite_frames") ? static_cast<int>(images->getProperty("sprite_frames")) : 1;
            // A descriptor may name both a plain image and a sprite; the flag prevents a second
            // registration.
            if (editor != nullptr && !registeredForReload) editor->addImageControl(this);
            const auto readInt = [images](const char* key, int& field) {
                if (images->hasProperty(key)) field = static_cast<int>(images->getProperty(key));
            };
            readInt("frame_index_normal", normalFrame);
            readInt("frame_index_pressed", pressedFrame);
            readInt("frame_index_hovered", hoveredFrame);
            readInt("frame_index_active", activeFrame);
        }
    reloadImages();
}

void JSImageButton::reloadImages()
{
    if (editor == nullptr) return;
    const auto fetch = [this](const juce::String& name) {
        return name.isNotEmpty() ? editor->getImageEntry(name) : nullptr;
    };
    idleImage = fetch(active ? activeImageFileName : imageFileName);
    // A state without its own file uses the normal image, so pressing or hovering does not blank
    // the button.
    pressedImage = fetch(pressedImageFileName.isNotEmpty() ? pressedImageFileName : imageFileName);
    hoveredImage = fetch(hoveredImageFileName.isNotEmpty() ? hoveredImageFileName : imageFileName);
    spriteImage = fetch(spriteFileName);

    if (!static_cast<bool>(getDescriptorProperty("image_defines_control_size"))) return;
    // Without the image that gives the size, the descriptor's size stays.
    if (idleImage != nullptr && idleImage->image.isValid())
        setSize(logicalWidth(*idleImage), logicalHeight(*idleImage));
    else if (spriteImage != nullptr && spriteImage->image.isValid() && frameCount > 0)
        setSize(logicalWidth(*spriteImage), logicalHeight(*spriteImage) / frameCount);
}

void JSImageButton::setActive(bool isActiveNow)
{
    // An unchanged state returns early and spares the image lookups.
    if (active == isActiveNow) return;
    active = isActiveNow;
    reloadImages();
}

int JSImageButton::spriteFrameFor(bool over, bool down) const
{
    int frame = down ? pressedFrame : over ? hoveredFrame : normalFrame;
    if (frame < 0) frame = normalFrame;
    // With a one-frame strip the default pressed frame 1 is held to 0. The inner max keeps the
    // upper limit from falling below 0 when the frame count is 0.
    return juce::jlimit(0, std::max(0, frameCount - 1), frame);
}

void JSImageButton::paintButton(juce::Graphics& g, bool over, bool down)
{
    // A sprite takes precedence over separate images. Without one, pressed comes before hovered
    // and hovered before idle, and a missing image passes the choice on.
    if (spriteImage != nullptr)
    {
        drawSpriteFrame(g, *spriteImage, frameCount, spriteFrameFor(over, down), getWidth(), getHeight(), this);
        return;
    }
    EnhancedImage* image = down && pressedImage != nullptr ? pressedImage
                           : over && hoveredImage != nullptr ? hoveredImage
                                                             : idleImage;
    if (image != nullptr) drawCentred(g, *image, getWidth(), getHeight());
}

} // namespace zorv::vortan
