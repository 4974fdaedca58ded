/*
 * Shows a parameter's value as text and takes new values by drag, Alt-click, typing or a played
 * key. In the base class, typed, default and learned values all meet in storeUserValue, which
 * picks the page's write or the parameter itself; drags go through the slider's listeners or
 * onValueChange. The validating class listens to its own slider and passes each value through
 * validateZoneValue before storing it. A file-level pointer tracks the one open text entry, so
 * opening an entry on one display closes the one on another. MIDI learn is armed by the icon and
 * completed later in timerTick.
 */
#include "ui/runtime/VortanValueDisplay.h"

#include "ui/browsers/VortanBrowserLookAndFeel.h"
#include "ui/runtime/ZoneValidation.h"

#include <cmath>

namespace zorv::vortan
{

namespace
{
// At most one inline text entry exists in the whole process, that of this display.
VortanValueDisplay* openValueDisplay = nullptr;
} // namespace

VortanValueDisplay* VortanValueDisplay::getOpenValueDisplay()
{
    return openValueDisplay;
}

VortanValueDisplay::VortanValueDisplay(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                       DSPParameter* parameterIn)
    : JSKnob(editorIn, descriptorIn, parameterIn)
{
    if (editorIn != nullptr) performanceState = &editorIn->getProcessor().getPerformanceState();
}

VortanValueDisplay::~VortanValueDisplay()
{
    if (midiIcon != nullptr) midiIcon->removeListener(this);
    midiIcon.reset();
    // Cleared only when it points here, so destroying this display leaves an entry open on another
    // one alone.
    if (openValueDisplay == this) openValueDisplay = nullptr;
    // The look is declared after the entry, so default member destruction would delete it first.
    // JUCE expects no component to be using a look when it dies, so the entry lets go of it here.
    if (textEditor != nullptr) textEditor->setLookAndFeel(nullptr);
    textEditorLookAndFeel.reset();
    textEditor.reset();
}

void VortanValueDisplay::reloadImages()
{
    JSKnob::reloadImages();
    // The pointer is borrowed and never deleted here. It is looked up again on each reload, and
    // stays null when the descriptor names no background, which paint then skips.
    if (editor != nullptr && hasDescriptorProperty("background_image"))
        backgroundImage = editor->getImageEntry(getDescriptorProperty("background_image").toString());
}

void VortanValueDisplay::applyProperties()
{
    JSKnob::applyProperties();
    juce::DynamicObject* d = descriptor.get();
    if (d->hasProperty("text_color")) valueTextColour = parseColour(d->getProperty("text_color").toString());
    if (d->hasProperty("font") && editor != nullptr)
    {
        juce::Font chosen = editor->getFont(d->getProperty("font").toString());
        // Size and weight are set on the local copy first, so getAdjustedFont works from the final
        // height and style.
        if (d->hasProperty("font_size")) chosen.setHeight(static_cast<float>(d->getProperty("font_size")));
        if (d->getProperty("font_weight").toString() == "bold") chosen.setBold(true);
        valueFont = getAdjustedFont(chosen);
    }
    NineSlice::parse(d);
    reloadImages();

    // The flat midi_icon properties are repacked into the nested descriptor that a toggle takes.
    // Everything in this block must stand being run again, because properties can be applied more
    // than once.
    if (d->hasProperty("midi_icon"))
    {
        auto* images = new juce::DynamicObject();
        images->setProperty("file_name_sprite", d->getProperty("midi_icon"));
        images->setProperty("sprite_frames", d->getProperty("midi_icon_num_frames"));
        images->setProperty("frame_index_off", d->getProperty("midi_icon_frame_index_off"));
        images->setProperty("frame_index_on", d->getProperty("midi_icon_frame_index_on"));
        images->setProperty("frame_index_pressed", d->getProperty("midi_icon_frame_index_pressed"));
        juce::DynamicObject::Ptr icon = new juce::DynamicObject();
        icon->setProperty("type", "toggle");
        // The icon sits 20 pixels in from the right edge and 8 above the middle: a display of 100
        // by 24 puts it at 80, 4. The position is computed once and does not follow a later resize
        // by itself.
        icon->setProperty("x", getWidth() - 20);
        icon->setProperty("y", getHeight() / 2 - 8);
        icon->setProperty("image_defines_control_size", true);
        // The var takes a counted reference to the object made with new above, so it is released
        // together with the icon descriptor.
        icon->setProperty("images", juce::var(images));
        if (midiIcon != nullptr) midiIcon->removeListener(this);
        midiIcon = std::make_unique<JSToggle>(editor, icon.get(), nullptr);
        midiIcon->initialise();
        midiIcon->addListener(this);
        addAndMakeVisible(*midiIcon);
        wantsMidiVelocity = static_cast<bool>(d->getProperty("wants_midi_velocity"));
        if (editor != nullptr)
        {
            // Removed before being added, so applying the properties again does not register this
            // display twice. The ticks are what let an armed learn pick up a held note.
            editor->removeTimerCallback(this);
            editor->addTimerCallback(this);
        }
    }
}

juce::String VortanValueDisplay::getDisplayedText() const
{
    if (parameter == nullptr) return juce::String(getValue());
    const auto& texts = parameter->getValueTexts();
    // Maps the normalised value to the nearest list entry: with 16 steps, 0.2 gives 15 * 0.2 + 0.5
    // = 3.5, which truncates to entry 3, and 1.0 gives 15.5, entry 15.
    const float position = static_cast<float>(parameter->getStepCount() - 1) * parameter->getValue() + 0.5f;
    // Converting a float that is not finite or does not fit an int is undefined, so it is bounded
    // first. An index outside the list falls through to the plain number below.
    const int index = std::isfinite(position) ? static_cast<int>(std::clamp(position, -1.0f, 1.0e6f)) : -1;
    if (index >= 0 && index < static_cast<int>(texts.size())) return juce::String(texts[static_cast<size_t>(index)].text);
    return juce::String(parameter->getPlainValue());
}

void VortanValueDisplay::paint(juce::Graphics& g)
{
    if (backgroundImage != nullptr) NineSlice::draw(g, *backgroundImage, 0, 0, getWidth(), getHeight(), 0, 0, -1, -1);
    g.setFont(valueFont);
    g.setColour(valueTextColour);
    g.drawText(getDisplayedText(), getLocalBounds(), juce::Justification::centred, true);
}

void VortanValueDisplay::writeThrough(PageWrite write)
{
    // Stored before onValueChange is set, because a set pageWrite is also what switches mouseDown
    // and storeUserValue to the page's route.
    pageWrite = std::move(write);
    // The default listener writes through the editor, which tells the host: it goes.
    if (listener != nullptr) removeListener(listener.get());
    // The slider holds only a raw pointer to its listener, so it had to be removed above before
    // being destroyed here.
    listener.reset();
    onValueChange = [this]
    {
        // The parameter is looked up at the time of the change, not captured, so a display without
        // one ignores the drag.
        if (parameter != nullptr && pageWrite) pageWrite(*parameter, static_cast<float>(getValue()));
    };
}

void VortanValueDisplay::mouseDown(const juce::MouseEvent& event)
{
    if (!pageWrite)
    {
        JSKnob::mouseDown(event);
        return;
    }
    // The knob's conventions without its change gesture: the right button opens the menu, Alt
    // with the left one stores the default, any other press drags.
    if (!mouseActionEnabled) return;
    if (event.mods.isRightButtonDown())
    {
        handleRightClick(event);
        return;
    }
    if (event.mods.isAltDown())
    {
        // An Alt press ends here even when Alt-click is disabled or no parameter is bound, so it
        // never turns into a drag.
        if (altClickEnabled && parameter != nullptr) storeUserValue(*parameter, parameter->getDefaultValue());
        return;
    }
    startDrag(event);
}

void VortanValueDisplay::storeUserValue(DSPParameter& target, float normalised)
{
    // Callers pass normalised values, but a page expects plain ones, so only this branch converts.
    if (pageWrite)
        pageWrite(target, target.convertFrom0to1(normalised));
    else
        target.setValue(normalised);
}

void VortanValueDisplay::mouseDoubleClick(const juce::MouseEvent&)
{
    // The open entry may belong to this display too. In either case its text is dropped unsaved,
    // and a double click on the same display starts again from the current value.
    if (openValueDisplay != nullptr)
    {
        VortanValueDisplay* open = openValueDisplay;
        openValueDisplay = nullptr;
        if (open->textEditor != nullptr) open->textEditor->setLookAndFeel(nullptr);
        open->textEditor.reset();
    }
    if (textEditor == nullptr)
    {
        // The look is made when a value is first typed: an editor shows hundreds of displays.
        if (textEditorLookAndFeel == nullptr && editor != nullptr)
            textEditorLookAndFeel = std::make_unique<VortanBrowserLookAndFeel>(*editor);
        textEditor = std::make_unique<juce::TextEditor>(juce::String(), 0);
        textEditor->setLookAndFeel(textEditorLookAndFeel.get());
        // With the whole text selected on focus, the first key typed replaces the old value.
        textEditor->setSelectAllWhenFocused(true);
        textEditor->addListener(this);
        textEditor->setBounds(getLocalBounds());
        textEditor->setText(parameter != nullptr ? parameter->getCurrentValueText() : juce::String(), false);
        addAndMakeVisible(*textEditor);
        // Only a component on screen can take the keyboard focus.
        if (textEditor->isShowing()) textEditor->grabKeyboardFocus();
    }
    openValueDisplay = this;
}

void VortanValueDisplay::closeTextEditor()
{
    // The entry calls its listeners with a deletion check, so it may go inside its callback.
    if (textEditor != nullptr) textEditor->setLookAndFeel(nullptr);
    textEditor.reset();
    if (openValueDisplay == this) openValueDisplay = nullptr;
}

void VortanValueDisplay::textEditorReturnKeyPressed(juce::TextEditor& entry)
{
    // The text must be read before closeTextEditor, which destroys the entry that the reference
    // points to.
    if (parameter != nullptr) storeUserValue(*parameter, parameter->getValueForText(entry.getText()));
    closeTextEditor();
}

void VortanValueDisplay::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    closeTextEditor();
}

// Clicking elsewhere discards the typed text just as Escape does; only Return stores it.
void VortanValueDisplay::textEditorFocusLost(juce::TextEditor&)
{
    closeTextEditor();
}

void VortanValueDisplay::buttonClicked(juce::Button* button)
{
    // Armed follows the icon's state, so a second click before a note is played cancels the learn.
    if (button != nullptr && button == midiIcon.get()) midiLearnArmed = midiIcon->getToggleState();
}

int VortanValueDisplay::takeLearnedValue()
{
    if (performanceState == nullptr) return -1;
    const PerformanceState::HeldNotes held = performanceState->readHeldNotes();
    if (held.count <= 0) return -1;
    return wantsMidiVelocity ? held.velocities[0] : held.notes[0];
}

void VortanValueDisplay::storeLearnedValue(float plain)
{
    if (parameter != nullptr) storeUserValue(*parameter, parameter->convertTo0to1(plain));
}

void VortanValueDisplay::timerTick()
{
    JSKnob::timerTick();
    if (!midiLearnArmed) return;
    const int learned = takeLearnedValue();
    // No note is held yet, so the learn stays armed and the next tick tries again.
    if (learned < 0) return;
    storeLearnedValue(static_cast<float>(learned));
    midiLearnArmed = false;
    // One note completes the learn. The icon is switched off silently, since the flag is already
    // cleared and buttonClicked has nothing left to do.
    if (midiIcon != nullptr) midiIcon->setToggleState(false, juce::dontSendNotification);
    repaint();
}

// ---------------------------------------------------------------------------------------

juce::DynamicObject* VortanValidatingValueDisplay::withoutDefaultListener(juce::DynamicObject* d)
{
    // This marks the caller's own descriptor, not a copy, and it happens before the base
    // constructor runs because it is evaluated as its argument.
    if (d != nullptr) d->setProperty("no_default_listener", true);
    return d;
}

VortanValidatingValueDisplay::VortanValidatingValueDisplay(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                                           const std::vector<DSPParameter*>& zoneParameters)
    : VortanValueDisplay(editorIn, withoutDefaultListener(descriptorIn), nullptr)
{
    // The field number doubles as the index into the zone parameters. SLOPE_TOP is 3, so with only
    // two parameters passed it is out of range and the display becomes one that only shows.
    zoneField = zoneFieldOf(getDescriptorProperty("value_type").toString());
    if (zoneField >= 0 && static_cast<size_t>(zoneField) < zoneParameters.size())
        parameter = zoneParameters[static_cast<size_t>(zoneField)];
    else
        zoneField = -1;
    parameters = zoneParameters;
    zoneKind = zoneKindOf(zoneParameters);
    addListener(this);
    if (parameter != nullptr) setValueFromParameter(parameter->getPlainValue());
}

VortanValidatingValueDisplay::~VortanValidatingValueDisplay()
{
    removeListener(this);
}

std::unique_ptr<juce::Component> VortanValidatingValueDisplay::create(PluginEditorBase* editor,
                                                                      juce::DynamicObject* descriptor,
                                                                      const std::vector<DSPParameter*>& parameters)
{
    auto control = std::make_unique<VortanValidatingValueDisplay>(editor, descriptor, parameters);
    control->initialise();
    return control;
}

DSPParameter* VortanValidatingValueDisplay::edited() const
{
    return parameter;
}

void VortanValidatingValueDisplay::setValueFromParameter(float plainValue)
{
    JSKnob::setValueFromParameter(plainValue);
    // The slider is placed by the normalised value, so 0.5 on a range of 0 to 10 asks for 5.
    // Sending no notification keeps a parameter change from coming back through sliderValueChanged
    // as a user edit.
    if (DSPParameter* p = edited())
        setValue(getMinimum() + (getMaximum() - getMinimum()) * p->getValue(), juce::dontSendNotification);
    repaint();
}

void VortanValidatingValueDisplay::parameterChanged(const juce::String&)
{
    // The id is ignored: whatever change is reported, the edited field is read afresh.
    if (DSPParameter* p = edited()) setValueFromParameter(p->getPlainValue());
}

void VortanValidatingValueDisplay::sliderValueChanged(juce::Slider*)
{
    // Without a named field there is nothing to edit: the display only shows.
    if (edited() == nullptr || editor == nullptr) return;
    const double span = getMaximum() - getMinimum();
    // Written as a negation so that a NaN span is refused along with an empty one, before the
    // division below.
    if (!(span > 0.0)) return;
    const auto v = static_cast<float>((getValue() - getMinimum()) / span);
    const float corrected = validateZoneValue(zoneField, parameters, v, zoneKind);
    // The slider moves to the corrected position, so it shows what is stored. A notification here
    // would call this method again.
    setValue(getMinimum() + span * corrected, juce::dontSendNotification);
    editor->setParameterFromUI(edited(), corrected, true);
}

void VortanValidatingValueDisplay::textEditorReturnKeyPressed(juce::TextEditor& entry)
{
    // Corrected before it is stored, so the parameter does not pass through the raw typed value
    // first.
    if (DSPParameter* p = edited())
        p->setValue(validateZoneValue(zoneField, parameters, p->getValueForText(entry.getText()), zoneKind));
    // Hidden, not deleted: the next double click on any display deletes it.
    entry.setVisible(false);
    repaint();
}

void VortanValidatingValueDisplay::storeLearnedValue(float plain)
{
    // In a key zone with top 72 and both slopes 6 wide, playing note 64 for BOTTOM stores 60, the
    // highest bottom that still fits.
    if (DSPParameter* p = edited())
        p->setValue(validateZoneValue(zoneField, parameters, p->convertTo0to1(plain), zoneKind));
}

} // namespace zorv::vortan
