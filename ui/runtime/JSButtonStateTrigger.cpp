/*
 * Makes a push button whose click sets one UI state group to one state, both read from the
 * descriptor in the constructor. After validateProperties has accepted the descriptor,
 * applyProperties sets bounds, pictures, font and colours, and reloadImages can fetch the pictures
 * again later. Painting picks its source in a fixed order: the sprite strip, then a picture for
 * the mouse state, then the framework's button or bare text. The image pointers come from the
 * editor and are not owned here, so they are only as good as the last fetch.
 */
#include "ui/runtime/JSButtonStateTrigger.h"

#include "ui/runtime/NineSlice.h"

namespace zorv::vortan
{

JSButtonStateTrigger::JSButtonStateTrigger(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn)
    : JSControlBase(editorIn, descriptorIn)
{
    identifier = getDescriptorProperty("identifier").toString();
    setComponentID(identifier);
    // The constructor runs before validateProperties can reject the descriptor, so it has to cope
    // with a missing or incomplete trigger itself.
    juce::DynamicObject* trigger = getDescriptorProperty("ui_state_trigger").getDynamicObject();
    const juce::Array<juce::var>* states = trigger != nullptr ? trigger->getProperty("states").getArray() : nullptr;
    // A trigger without a group or a state has nothing to set: no listener.
    if (trigger == nullptr || !trigger->hasProperty("group_name") || states == nullptr || states->isEmpty()) return;
    triggerGroup = trigger->getProperty("group_name").toString();
    // The state is kept in upper case with underscores for spaces: "low cut" becomes "LOW_CUT".
    triggerState = (*states)[0].toString().replaceCharacter(' ', '_').toUpperCase();
    listener = std::make_unique<JSButtonStateTriggerListener>(
        triggerGroup, triggerState,
        editorIn != nullptr ? editorIn->makeSetUIStateCallback() : JSButtonStateTriggerListener::SetState());
    addListener(listener.get());
}

JSButtonStateTrigger::~JSButtonStateTrigger()
{
    // Without a usable trigger the constructor made no listener, so there may be none to remove.
    if (listener != nullptr) removeListener(listener.get());
    if (editor != nullptr) editor->removeImageControl(this);
}

bool JSButtonStateTrigger::validateProperties()
{
    if (descriptor == nullptr || !hasPosition() || !hasSize()) return false;
    juce::DynamicObject* trigger = getDescriptorProperty("ui_state_trigger").getDynamicObject();
    if (trigger == nullptr || !trigger->hasProperty("group_name")) return false;
    const juce::Array<juce::var>* states = trigger->getProperty("states").getArray();
    // Exactly one state is accepted, since a click can set only one.
    return states != nullptr && states->size() == 1;
}

void JSButtonStateTrigger::reloadImages()
{
    if (editor == nullptr) return;
    const auto fetch = [this](juce::DynamicObject* from, const char* key) -> EnhancedImage* {
        // A key that is absent gives null, which also clears the pointer from an earlier load;
        // painting then falls back to its next choice.
        return from != nullptr && from->hasProperty(key) ? editor->getImageEntry(from->getProperty(key).toString())
                                                         : nullptr;
    };
    idleImage = fetch(descriptor.get(), "file_name_image");
    pressedImage = fetch(descriptor.get(), "file_name_image_pressed");
    hoveredImage = fetch(descriptor.get(), "file_name_image_hovered");
    juce::DynamicObject* images = getDescriptorProperty("images").getDynamicObject();
    spriteImage = fetch(images, "file_name_sprite");
    frameCount = images != nullptr && images->hasProperty("sprite_frames")
                     ? static_cast<int>(images->getProperty("sprite_frames"))
                     : 1;
    repaint();
}

void JSButtonStateTrigger::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    if (d->hasProperty("text")) setButtonText(d->getProperty("text").toString());
    // The descriptor's size goes in before the pictures are fetched, and the idle picture may
    // replace it afterwards. The order matters because the picture's size is known only after
    // reloadImages.
    setBounds(d->getProperty("x"), d->getProperty("y"), d->getProperty("width"), d->getProperty("height"));
    reloadImages();
    // Without its picture the button keeps the descriptor's size.
    if (static_cast<bool>(d->getProperty("image_defines_control_size")) && idleImage != nullptr &&
        idleImage->image.isValid())
        setSize(logicalWidth(*idleImage), logicalHeight(*idleImage));
    if (editor != nullptr && (d->hasProperty("file_name_image") || d->hasProperty("file_name_image_pressed") ||
                              d->hasProperty("images")))
        editor->addImageControl(this);
    if (d->hasProperty("border_size")) borderSize = static_cast<int>(d->getProperty("border_size"));
    if (d->hasProperty("font") && editor != nullptr)
    {
        buttonFont = editor->getFont(d->getProperty("font").toString());
        // The height is set before getAdjustedFont, so the adjustment starts from the descriptor's
        // size and its result is not overwritten.
        if (d->hasProperty("font_size")) buttonFont.setHeight(static_cast<float>(d->getProperty("font_size")));
        buttonFont = getAdjustedFont(buttonFont);
    }
    // Only the keys that are present change a colour; the others keep the defaults of the class.
    const auto colour = [d](const char* key, juce::Colour& field) {
        if (d->hasProperty(key)) field = parseColour(d->getProperty(key).toString());
    };
    colour("textColor", textColour);
    colour("textColorPressed", pressedTextColour);
    colour("textColorDisabled", disabledTextColour);
    withoutBackground = static_cast<bool>(d->getProperty("button_without_background"));
    const juce::String justification = d->getProperty("text_justification").toString();
    // Any other word, or none, leaves the justification as it is, which is centred from the start.
    if (justification == "centered")
        textJustification = juce::Justification::centred;
    else if (justification == "left")
        textJustification = juce::Justification::left;
}

void JSButtonStateTrigger::paintButton(juce::Graphics& g, bool over, bool down)
{
    if (spriteImage != nullptr)
    {
        // The strip holds the idle, hovered and pressed frames in that order. A shorter strip uses
        // its last frame for what it lacks: with 2 frames, pressed draws frame 1.
        drawSpriteFrame(g, *spriteImage, frameCount, std::min(down ? 2 : over ? 1 : 0, frameCount - 1), getWidth(),
                        getHeight());
        return;
    }
    g.setFont(buttonFont);
    // Pressed goes before hovered. A press without a pressed picture shows the idle one, even if
    // there is a hovered picture and the mouse is over the button.
    EnhancedImage* image = down && pressedImage != nullptr  ? pressedImage
                           : over && !down && hoveredImage != nullptr ? hoveredImage
                                                                       : idleImage;
    if (image == nullptr)
    {
        if (!withoutBackground)
        {
            // The framework draws its own background and text here, so the drawing of the text
            // below must not follow.
            juce::TextButton::paintButton(g, over, down);
            return;
        }
        g.setColour(down ? pressedTextColour : textColour);
        g.drawFittedText(getButtonText(), getLocalBounds(), textJustification, 1);
        return;
    }
    drawCentred(g, *image, getWidth(), getHeight());
    if (borderSize > 0) g.drawRect(getLocalBounds(), borderSize);
    g.setColour(textColour);
    g.drawFittedText(getButtonText(), getLocalBounds(), textJustification, 1);
}

} // namespace zorv::vortan
