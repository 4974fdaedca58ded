/*
 * Turns a descriptor object into a painted text label. applyProperties reads the descriptor into
 * fields and juce::Label settings, but leaves the text in pendingText, which paint hands to
 * juce::Label just before the base class draws. The mouse handlers change flags and ask for a
 * repaint, and paint picks the colour set from those flags. Releasing the mouse may also send a UI
 * state to the editor. The background image is a pointer obtained from the editor and not owned
 * here, so reloadImages simply fetches it again.
 */
#include "ui/runtime/JSLabel.h"

#include "ui/runtime/PluginEditorBase.h"

#include <map>

namespace zorv::vortan
{

// A miss writes to the shared static map, because operator[] inserts a zero entry, so calls must
// not run at the same time on several threads. "left", "right", "center" and "justified" carry no
// vertical flag and so sit at the top; "center_center" centres both ways.
juce::Justification LabelJustificationTable::lookUp(const juce::String& name)
{
    static std::map<juce::String, int> table = {
        {"left", juce::Justification::left},
        {"right", juce::Justification::right},
        {"center", juce::Justification::horizontallyCentred},
        {"center_center", juce::Justification::centred},
        {"justified", juce::Justification::horizontallyJustified},
    };
    return juce::Justification(table[name]);
}

namespace
{
/** The three colour keys of an object into colours; keys it lacks leave fully transparent. */
LabelColours readColours(const juce::var& object)
{
    LabelColours colours{juce::Colour(0u), juce::Colour(0u), juce::Colour(0u)};
    // A var that holds no object gives a null pointer here, and all three colours stay
    // transparent.
    if (juce::DynamicObject* o = object.getDynamicObject())
    {
        if (o->hasProperty("borderColor")) colours.border = JSControlBase::parseColour(o->getProperty("borderColor"));
        if (o->hasProperty("backgroundColor"))
            colours.background = JSControlBase::parseColour(o->getProperty("backgroundColor"));
        if (o->hasProperty("textColor")) colours.text = JSControlBase::parseColour(o->getProperty("textColor"));
    }
    return colours;
}
} // namespace

JSLabel::JSLabel(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn, DSPParameter* parameterIn)
    : JSControlBase(editorIn, descriptorIn, parameterIn)
{
    setJustificationType(juce::Justification::centred);
    // juce::Label insets its text by default; with zero the text may use the whole bounds until a
    // "border" key says otherwise.
    setBorderSize(juce::BorderSize<int>(0));
    const juce::Colour clear(0u);
    currentColours = normalColours = hoverColours = pressedColours = {clear, clear, clear};
    if (descriptorIn != nullptr && descriptorIn->hasProperty("ui_state_trigger"))
        setStateTrigger(descriptorIn->getProperty("ui_state_trigger").getDynamicObject());
}

JSLabel::~JSLabel()
{
    // The shadower is attached to this component, so it goes first, while the label is still
    // whole.
    labelShadow.reset();
    if (backgroundImage != nullptr && getEditor() != nullptr) getEditor()->removeImageControl(this);
}

bool JSLabel::validateProperties()
{
    // applyProperties passes x, y, width and height to setBounds without checking for them, so
    // both pairs are required here.
    return hasPosition() && hasSize();
}

void JSLabel::applyCurrentColours()
{
    // juce::Label fills its whole rectangle with this colour, which would paint over the rounded
    // corners. With a corner radius the fill is therefore left to paint, and cornerRadius must be
    // set before this runs.
    setColour(juce::Label::backgroundColourId,
              cornerRadius != 0 ? juce::Colours::transparentBlack : currentColours.background);
    setColour(juce::Label::textColourId, currentColours.text);
}

void JSLabel::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    // Must be read before the next line, since expandVariables returns the text unchanged while
    // this flag is false.
    escapeVariables = static_cast<bool>(d->getProperty("escapeVariables"));
    pendingText = expandVariables(d->getProperty("text").toString());
    textPending = true;
    cornerRadius = static_cast<int>(d->getProperty("cornerRadius"));

    normalColours = readColours(juce::var(d));
    currentColours = normalColours;
    applyCurrentColours();
    // Both sets start as the normal colours, so a descriptor that gives just one of them leaves
    // the other state looking normal.
    pressedColours = hoverColours = normalColours;
    if (d->hasProperty("pressedColors"))
    {
        hasStateColours = true;
        // Replaces the whole set: a key missing from "pressedColors" becomes transparent and does
        // not fall back to the normal colour. The hover set works the same way.
        pressedColours = readColours(d->getProperty("pressedColors"));
    }
    if (d->hasProperty("hoverColors"))
    {
        hasStateColours = true;
        hoverColours = readColours(d->getProperty("hoverColors"));
    }
    if (d->hasProperty("backgroundImage"))
    {
        backgroundImage = getEditor() != nullptr ? getEditor()->getImageEntry(d->getProperty("backgroundImage").toString())
                                            : nullptr;
        if (getEditor() != nullptr) getEditor()->addImageControl(this);
    }
    if (d->hasProperty("textAlign")) setJustificationType(LabelJustificationTable::lookUp(d->getProperty("textAlign")));
    if (d->hasProperty("font") && getEditor() != nullptr)
    {
        juce::Font chosen = getEditor()->getFont(d->getProperty("font").toString());
        // "font_size" counts only together with "font", and overrides the height of the font the
        // editor returns.
        if (d->hasProperty("font_size")) chosen.setHeight(static_cast<float>(d->getProperty("font_size")));
        setFont(getAdjustedFont(chosen));
    }
    if (d->hasProperty("border"))
    {
        const juce::var borderValue = d->getProperty("border");
        if (const juce::Array<juce::var>* sides = borderValue.getArray())
        {
            // Sides come in the order top, left, bottom, right, and missing ones are 0: [2, 4]
            // insets the top by 2 and the left by 4. An array moves the text only; borderThickness
            // stays as it was, so no outline comes from it.
            const auto side = [sides](int i) { return i < sides->size() ? static_cast<int>((*sides)[i]) : 0; };
            setBorderSize(juce::BorderSize<int>(side(0), side(1), side(2), side(3)));
        }
        else
        {
            // A single number does two jobs: it insets the text on all sides and is the width of
            // the outline that paint draws.
            borderThickness = static_cast<int>(borderValue);
            setBorderSize(juce::BorderSize<int>(borderThickness));
        }
    }
    if (d->hasProperty("identifier")) setComponentID(d->getProperty("identifier").toString());
    if (d->hasProperty("intercepts_mouse_clicks"))
    {
        const bool clicks = static_cast<bool>(d->getProperty("intercepts_mouse_clicks"));
        setInterceptsMouseClicks(clicks, clicks);
    }
    setBounds(d->getProperty("x"), d->getProperty("y"), d->getProperty("width"), d->getProperty("height"));
    if (d->hasProperty("shadowRadius") && (d->hasProperty("shadowAlpha") || d->hasProperty("shadowColor")))
    {
        // "shadowAlpha" wins when both keys are present and gives black at that opacity;
        // "shadowColor" is then not read.
        const juce::Colour colour =
            d->hasProperty("shadowAlpha")
                ? juce::Colours::black.withAlpha(static_cast<float>(d->getProperty("shadowAlpha")))
                : parseColour(d->getProperty("shadowColor").toString());
        juce::Point<int> offset;
        if (const juce::Array<juce::var>* o = d->getProperty("shadowOffset").getArray(); o != nullptr && o->size() >= 2)
            offset = {static_cast<int>((*o)[0]), static_cast<int>((*o)[1])};
        labelShadow = std::make_unique<juce::DropShadower>(
            juce::DropShadow(colour, static_cast<int>(d->getProperty("shadowRadius")), offset));
        labelShadow->setOwner(this);
    }
    if (juce::DynamicObject* trigger = d->getProperty("ui_state_trigger").getDynamicObject())
    {
        triggerGroup = trigger->getProperty("group_name").toString();
        // Only the first state is used, in upper case with underscores for spaces: "page two"
        // becomes "PAGE_TWO".
        if (const juce::Array<juce::var>* states = trigger->getProperty("states").getArray(); states != nullptr &&
                                                                                             !states->isEmpty())
            triggerState = states->getFirst().toString().replaceCharacter(' ', '_').toUpperCase();
        clickTriggersState = true;
    }
    NineSlice::parse(d);
}

void JSLabel::reloadImages()
{
    if (getEditor() != nullptr && hasDescriptorProperty("backgroundImage"))
        backgroundImage = getEditor()->getImageEntry(getDescriptorProperty("backgroundImage").toString());
}

juce::String JSLabel::expandVariables(const juce::String& text)
{
    if (!escapeVariables) return text;
    // The last argument means ignore case, so "$os" is replaced but "$bit" is not. Matches need no
    // word end: "$oscillator" becomes "Wcillator".
    return text.replace("$VERSION", "1.4.1", true)
        .replace("$NAME", "VORTAN", true)
        .replace("$BIT", "64", false)
        .replace("$BUILD", "00", true)
        .replace("$OS", "W", true);
}

void JSLabel::paint(juce::Graphics& g)
{
    if (hasStateColours)
    {
        // Pressed colours need both flags; pressed without hover shows the normal set.
        currentColours = isPressed && isHovering ? pressedColours : isHovering ? hoverColours : normalColours;
        applyCurrentColours();
    }
    if (backgroundImage != nullptr)
    {
        NineSlice::draw(g, *backgroundImage, 0, 0, getWidth(), getHeight(), 0, 0, -1, -1);
    }
    else
    {
        if (cornerRadius > 0)
        {
            g.setColour(currentColours.background);
            g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(getWidth()), static_cast<float>(getHeight()),
                                   static_cast<float>(cornerRadius));
        }
        if (borderThickness > 0)
        {
            const int t = borderThickness;
            g.setColour(currentColours.border);
            // The stroke is centred on the rectangle's edge, so the rectangle is inset by half the
            // thickness to keep it inside. With t = 4 and width 100 it runs from 2 to 98, and the
            // stroke covers 0 to 100.
            g.drawRoundedRectangle(static_cast<float>(t / 2), static_cast<float>(t / 2),
                                   static_cast<float>(getWidth() - t), static_cast<float>(getHeight() - t),
                                   static_cast<float>(cornerRadius), static_cast<float>(t));
        }
    }
    if (textPending)
    {
        // Has to come before juce::Label::paint so that the new text shows in this same pass.
        setText(pendingText, juce::dontSendNotification);
        textPending = false;
    }
    juce::Label::paint(g);
}

void JSLabel::textWasChanged()
{
    // The setText in paint also ends up here, but the texts are then equal and nothing is marked.
    // A text set from elsewhere is copied, so a pending older text cannot overwrite it at the next
    // paint.
    if (getText() != pendingText)
    {
        pendingText = getText();
        textPending = true;
    }
}

void JSLabel::mouseEnter(const juce::MouseEvent&)
{
    // Kept up to date even without state colours, because mouseUp needs it to decide whether a
    // click counts.
    isHovering = true;
    if (hasStateColours) repaint();
}

void JSLabel::mouseExit(const juce::MouseEvent&)
{
    isHovering = false;
    if (hasStateColours) repaint();
}

void JSLabel::mouseDown(const juce::MouseEvent&)
{
    isPressed = true;
    if (hasStateColours) repaint();
}

void JSLabel::mouseUp(const juce::MouseEvent& event)
{
    isPressed = false;
    if (hasStateColours) repaint();
    juce::Label::mouseUp(event);
    // Runs last, after the label has finished its own release handling, and only while the pointer
    // counts as over the label.
    if (isHovering && clickTriggersState && getEditor() != nullptr) getEditor()->setUIState(triggerGroup, triggerState);
}

} // namespace zorv::vortan
