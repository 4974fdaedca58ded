/*
 * Builds a two-state button from a script descriptor and keeps it in step with its parameter and a
 * UI state group. The constructor reads the state trigger and attaches the listener;
 * applyProperties then relies on both for the radio value and the group registration. State that
 * comes from the parameter, the descriptor or the group is set without notification, so the
 * listener hears only real clicks. Painting tries on and off images first, then the sprite, the
 * text and finally the framework's own look.
 */
#include "ui/runtime/JSToggle.h"

namespace zorv::vortan
{

JSToggle::JSToggle(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn, DSPParameter* parameterIn)
    : JSControlBase(editorIn, descriptorIn, parameterIn)
{
    if (descriptorIn != nullptr && descriptorIn->hasProperty("ui_state_trigger"))
        setStateTrigger(descriptorIn->getProperty("ui_state_trigger").getDynamicObject());
    listener = std::make_unique<JSToggleListener>(editorIn != nullptr ? editorIn->makeSetParameterCallback()
                                                                      : JSListenerBase::SetParameter());
    addListener(listener.get());
    // At this point only the 0.5 threshold is known; applyProperties sets the state again when the
    // descriptor has a radio_value.
    if (parameterIn != nullptr) setToggleState(parameterIn->getValue() >= 0.5f, juce::dontSendNotification);
}

JSToggle::~JSToggle()
{
    // Members die before the button base class, so the listener has to be detached here while it
    // still exists.
    removeListener(listener.get());
    if (editor != nullptr)
    {
        // The editor was handed this object as a bare pointer in applyProperties, so each
        // registration is withdrawn before the object goes.
        if (listensToUIState) editor->removeStateGroupListener(stateTriggerGroup, this);
        editor->removeTimerCallback(this);
        editor->removeImageControl(this);
    }
}

bool JSToggle::validateProperties()
{
    if (descriptor == nullptr) return false;
    // A position is required, and a size unless an image supplies it. Only the presence of
    // image_defines_control_size is checked, not its value.
    return hasDescriptorProperty("x") && hasDescriptorProperty("y") &&
           (hasDescriptorProperty("image_defines_control_size") || hasSize());
}

void JSToggle::loadImages()
{
    juce::DynamicObject* images = getDescriptorProperty("images").getDynamicObject();
    if (images == nullptr || editor == nullptr) return;
    const auto fetch = [this, images](const char* key) -> EnhancedImage* {
        return images->hasProperty(key) ? editor->getImageEntry(images->getProperty(key).toString()) : nullptr;
    };
    // A key that is left out gives nullptr, which paintButton and the size calculation take as "no
    // such picture".
    onImage = fetch("file_name_on");
    offImage = fetch("file_name_off");
    onPressedImage = fetch("file_name_on_pressed");
    offPressedImage = fetch("file_name_off_pressed");
    spriteImage = fetch("file_name_sprite");
}

void JSToggle::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    // The switch flips on the press, not on the release.
    setTriggeredOnMouseDown(true);
    NineSlice::parse(d);
    // The group comes before the state changes below, so switching this button on there also
    // switches off its siblings in the group.
    if (d->hasProperty("radio_group")) setRadioGroupId(static_cast<int>(d->getProperty("radio_group")),
                                                      juce::sendNotification);
    if (d->hasProperty("radio_value"))
    {
        radioValue = static_cast<float>(d->getProperty("radio_value"));
        hasRadioValue = true;
        // The listener was made before the descriptor was read, so it gets the radio value now.
        listener->setRadioValue(radioValue);
        // A radio toggle is on only at an exact match: with radio_value 2, a plain value of 2 is
        // on and 1 or 3 is off.
        if (parameter != nullptr)
            setToggleState(parameter->getPlainValue() == radioValue, juce::dontSendNotification);
    }
    if (d->hasProperty("text"))
    {
        toggleText = d->getProperty("text").toString();
        if (d->hasProperty("font") && editor != nullptr) toggleFont = editor->getFont(d->getProperty("font").toString());
        if (d->hasProperty("font_size")) fontSize = static_cast<int>(d->getProperty("font_size"));
        toggleFont.setHeight(static_cast<float>(fontSize));
        const auto colour = [d](const char* key, juce::Colour& field) {
            if (d->hasProperty(key)) field = parseColour(d->getProperty(key).toString());
        };
        colour("text_color_on", textColourOn);
        colour("text_color_off", textColourOff);
        colour("text_color_pressed", textColourPressed);
        colour("text_color_hovered", textColourHovered);
    }
    if (juce::DynamicObject* images = d->getProperty("images").getDynamicObject())
    {
        loadImages();
        const auto readInt = [images](const char* key, int fallback) {
            return images->hasProperty(key) ? static_cast<int>(images->getProperty(key)) : fallback;
        };
        // The -1 defaults mean "no frame of its own"; spriteFrameFor then uses the plain off or on
        // frame.
        frameCount = readInt("sprite_frames", 2);
        frameIndexOff = readInt("frame_index_off", 0);
        frameIndexOn = readInt("frame_index_on", 1);
        frameIndexPressed = readInt("frame_index_pressed", -1);
        frameIndexOverOn = readInt("frame_index_over_on", -1);
        frameIndexOverOff = readInt("frame_index_over_off", -1);
        if (editor != nullptr) editor->addImageControl(this);
    }
    // This runs after the parameter has been read, so a given initial_value decides the starting
    // state. Only 1 counts as on.
    if (d->hasProperty("initial_value"))
        setToggleState(static_cast<int>(d->getProperty("initial_value")) == 1, juce::dontSendNotification);

    int width = d->getProperty("width"), height = d->getProperty("height");
    if (d->hasProperty("image_defines_control_size"))
    {
        // Without any of its images the control keeps the size the descriptor gives.
        if (spriteImage != nullptr && frameCount > 0)
        {
            // The strip is stacked vertically, so one frame's height is the strip's divided by the
            // count. A double-resolution strip of 64 x 128 pixels with 2 frames gives a control of
            // 32 x 32.
            width = logicalWidth(*spriteImage);
            height = logicalHeight(*spriteImage) / frameCount;
        }
        else if (EnhancedImage* sizing = onImage != nullptr ? onImage : offImage)
        {
            width = logicalWidth(*sizing);
            height = logicalHeight(*sizing);
        }
    }
    // Inversion swaps the displayed image or frame only; the toggle state itself is unchanged. A
    // missing key reads as false.
    valueInverted = static_cast<bool>(d->getProperty("value_inverted"));
    if (isStateTrigger && d->hasProperty("listen_to_ui_state_changes"))
    {
        listensToUIState = static_cast<bool>(d->getProperty("listen_to_ui_state_changes"));
        if (listensToUIState && editor != nullptr) editor->addStateGroupListener(stateTriggerGroup, this);
    }
    // With always_update the control polls its parameter in timerTick instead of relying on being
    // told of changes.
    if (static_cast<bool>(d->getProperty("always_update")) && editor != nullptr) editor->addTimerCallback(this);
    setBounds(d->getProperty("x"), d->getProperty("y"), width, height);
}

void JSToggle::reloadImages()
{
    // Fetches the entries again, as the image pointers are held, not owned. Bounds and frame
    // settings stay as applyProperties left them.
    loadImages();
}

void JSToggle::setStateValue(const juce::var& value)
{
    // A void value means nothing was stored, so the current state is kept.
    if (!value.isVoid()) setToggleState(static_cast<bool>(value), juce::dontSendNotification);
}

void JSToggle::setValueFromParameter(float plainValue)
{
    setToggleState(hasRadioValue ? plainValue == radioValue : plainValue >= 0.5f,
                   juce::dontSendNotification);
    // The silent state change above reaches no listener, so the UI state group is told here; it
    // follows automation as well as clicks.
    valueChangedByUser();
}

void JSToggle::valueChangedByUser()
{
    if (!isStateTrigger || editor == nullptr) return;
    const bool on = getToggleState();
    if (stateTriggerStates.size() >= 2)
    {
        // Two or more states: index 1 is sent when on and index 0 when off; further entries are
        // not used.
        editor->makeSetUIStateCallback()(stateTriggerGroup, stateTriggerStates[on ? 1 : 0], true);
    }
    else
    {
        // With a single state, a radio button going off stays silent, so it doesn't claim the
        // group from the button that has just gone on. A plain toggle sends the state either way.
        if (hasRadioValue && !on) return;
        editor->makeSetUIStateCallback()(stateTriggerGroup, stateTriggerStates[0], true);
    }
}

void JSToggle::uiStateChanged(const juce::String&, const juce::String& state)
{
    // With two states the toggle follows the state it would set itself: state 1 while on,
    // state 0 while off.
    if (stateTriggerStates.size() == 1)
    {
        // A lone state can switch the toggle on but not off, and another state's name leaves it
        // alone. Radio toggles are excluded, since their state follows the parameter value.
        if (!getToggleState() && !hasRadioValue && state == stateTriggerStates[0])
            setToggleState(true, juce::dontSendNotification);
    }
    else if (stateTriggerStates.size() >= 2)
    {
        if (state == stateTriggerStates[getToggleState() ? 1 : 0]) setToggleState(true, juce::dontSendNotification);
    }
}

void JSToggle::timerTick()
{
    if (parameter == nullptr) return;
    // The refresh comes first so that the value passed on is the current one.
    parameter->refreshValue();
    setValueFromParameter(parameter->getPlainValue());
}

int JSToggle::spriteFrameFor(bool highlighted, bool down) const
{
    const bool on = displayedOn();
    int frame = -1;
    // Hover is tested before the press, so where hover frames exist they also show while the
    // button is held under the mouse.
    if (highlighted && frameIndexOverOn != -1)
        frame = on ? frameIndexOverOn : frameIndexOverOff;
    else if (down && frameIndexPressed != -1)
        frame = frameIndexPressed;
    // A hover frame left out (-1) shows the plain frame of the state.
    if (frame == -1) frame = on ? frameIndexOn : frameIndexOff;
    // The inner max keeps the range valid for a count of 0 or less. With 2 frames, an index of 5
    // shows frame 1.
    return juce::jlimit(0, std::max(0, frameCount - 1), frame);
}

void JSToggle::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // A missing pressed picture falls back to the plain picture of the same state.
    EnhancedImage* on = down && onPressedImage != nullptr ? onPressedImage : onImage;
    EnhancedImage* off = down && offPressedImage != nullptr ? offPressedImage : offImage;
    if (on != nullptr || off != nullptr)
    {
        // One picture is enough to choose this way of drawing; the state without a picture then
        // paints nothing, rather than falling through to sprite or text.
        if (EnhancedImage* image = displayedOn() ? on : off) drawCentred(g, *image, getWidth(), getHeight());
        return;
    }
    if (spriteImage != nullptr)
    {
        // Passing this hands over the control's own nine-slice settings, parsed in
        // applyProperties.
        drawSpriteFrame(g, *spriteImage, frameCount, spriteFrameFor(highlighted, down), getWidth(), getHeight(), this);
        return;
    }
    if (toggleText.isNotEmpty())
    {
        g.setColour(down ? textColourPressed
                    : highlighted ? textColourHovered
                    : getToggleState() ? textColourOn
                                       : textColourOff);
        g.setFont(getAdjustedFont(toggleFont));
        g.drawText(toggleText, getLocalBounds(), juce::Justification::centred, false);
        return;
    }
    juce::ToggleButton::paintButton(g, highlighted, down);
}

void JSToggle::mouseDown(const juce::MouseEvent& event)
{
    // A press taken by the menu or reset handling must not reach the button, which would flip on
    // it.
    if (!handleMenuOrResetPress(event)) juce::ToggleButton::mouseDown(event);
}

} // namespace zorv::vortan
