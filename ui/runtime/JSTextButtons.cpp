/*
 * Implements two buttons on top of the framework's text button. The segmented one turns a mouse
 * position into a segment index, stores it as the selection and lets the framework's click reach
 * the listener; a value pushed by the editor sets the same selection. The rounded one draws an
 * outline, a fill, and a picture or label, with a normal and a pressed variant of each. Both keep
 * copies of their pictures, so a picture changed in the editor appears only once it is copied
 * again.
 */
#include "ui/runtime/JSTextButtons.h"

#include "ui/runtime/NineSlice.h"

namespace zorv::vortan
{

namespace
{
EnhancedImage copyOf(const EnhancedImage* image)
{
    // A missing picture becomes an empty one, which the paint methods recognise by its invalid
    // image and skip.
    return image != nullptr ? *image : EnhancedImage();
}

juce::Colour colourOf(juce::DynamicObject& colours, const char* key, juce::Colour fallback)
{
    return colours.hasProperty(key) ? JSControlBase::parseColour(colours.getProperty(key).toString()) : fallback;
}
} // namespace

// -------------------------------------------------------------------------------------------
// Segmented button

JSSegmentedButton::JSSegmentedButton(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                     DSPParameter* parameterIn)
    : JSControlBase(editorIn, descriptorIn, parameterIn)
{
    listener = std::make_unique<JSSegmentedButtonListener>(editorIn != nullptr ? editorIn->makeSetParameterCallback()
                                                                               : JSListenerBase::SetParameter());
    addListener(listener.get());
    // Adding a half before the cut to an integer rounds to the nearest segment: 1.4 gives 1 and
    // 1.6 gives 2.
    if (parameterIn != nullptr) selectedSegment = static_cast<int>(parameterIn->getPlainValue() + 0.5f);
    repaint();
    if (editorIn != nullptr) editorIn->addImageControl(this);
}

JSSegmentedButton::~JSSegmentedButton()
{
    // Detached while the listener object still exists, so the button holds no pointer to a
    // destroyed one.
    removeListener(listener.get());
    if (editor != nullptr) editor->removeImageControl(this);
}

void JSSegmentedButton::setValueFromParameter(float plainValue)
{
    selectedSegment = static_cast<int>(plainValue + 0.5f);
    repaint();
}

void JSSegmentedButton::reloadImages()
{
    if (editor == nullptr) return;
    if (juce::DynamicObject* images = getDescriptorProperty("images").getDynamicObject())
    {
        const auto fetch = [this, images](const char* key) -> const EnhancedImage* {
            return images->hasProperty(key) ? editor->getImageEntry(images->getProperty(key).toString()) : nullptr;
        };
        const EnhancedImage *on = fetch("on"), *off = fetch("off"), *over = fetch("over");
        // Each look borrows from another when its picture is missing: on takes off, then over; off
        // takes on; over takes off. With only "on" and "over" named, unselected segments therefore
        // show the on picture. The order of these lines matters, as later ones read the results of
        // earlier ones.
        onImage = copyOf(on != nullptr ? on : off != nullptr ? off : over);
        offImage = off != nullptr ? *off : onImage;
        overImage = over != nullptr ? *over : offImage;
    }
    else if (hasDescriptorProperty("image"))
    {
        onImage = copyOf(editor->getImageEntry(getDescriptorProperty("image").toString()));
        offImage = onImage;
        overImage = onImage;
    }
    repaint();
}

void JSSegmentedButton::applyProperties()
{
    // Pictures are loaded first because the off picture's logical size may replace the width and
    // height below.
    reloadImages();
    juce::DynamicObject* d = descriptor.get();
    int width = d->getProperty("width"), height = d->getProperty("height");
    if (static_cast<bool>(d->getProperty("image_defines_control_size")) && offImage.image.isValid())
    {
        width = logicalWidth(offImage);
        height = logicalHeight(offImage);
    }
    // An explicit count wins over the parameter's number of steps. With neither, the count is 0:
    // segmentAt then answers -1 and nothing is drawn.
    segmentCount = d->hasProperty("segments") ? static_cast<int>(d->getProperty("segments"))
                   : parameter != nullptr    ? parameter->getNumSteps()
                                             : 0;
    if (d->hasProperty("horizontal")) segmentsHorizontal = static_cast<bool>(d->getProperty("horizontal"));
    segmentsInverted = static_cast<bool>(d->getProperty("inverted"));
    setBounds(d->getProperty("x"), d->getProperty("y"), width, height);
}

int JSSegmentedButton::segmentAt(juce::Point<int> position) const
{
    const int extent = segmentsHorizontal ? getWidth() : getHeight();
    if (segmentCount <= 0 || extent <= 0) return -1;
    const int along = segmentsHorizontal ? position.x : position.y;
    // At width 90 with 3 segments, x = 30 gives 1 and x = 89 gives 2. The limit keeps positions on
    // or past the edges in the first or last segment.
    const int f = juce::jlimit(0, segmentCount - 1, along * segmentCount / extent);
    // Positions are counted from the left or top; inversion turns them round, so of 3 segments the
    // first position stands for value 2.
    return segmentsInverted ? segmentCount - f - 1 : f;
}

void JSSegmentedButton::mouseMove(const juce::MouseEvent& event)
{
    // A position outside leaves the last hovered segment in place; paintButton ignores it unless
    // the button is highlighted.
    if (!getLocalBounds().contains(event.getPosition())) return;
    hoveredSegment = segmentAt(event.getPosition());
    repaint();
}

void JSSegmentedButton::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown()) handleRightClick(event);
    juce::TextButton::mouseDown(event);
}

void JSSegmentedButton::mouseUp(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown()) return;
    if (getLocalBounds().contains(event.getPosition()))
    {
        // The selection is stored before the framework's mouseUp below fires the click, so
        // listeners find the new segment. With no segments, -1 comes back and the old selection
        // stays.
        if (const int segment = segmentAt(event.getPosition()); segment >= 0) selectedSegment = segment;
        repaint();
    }
    else
    {
        // Let go outside: the press is withdrawn and nothing is written.
        setState(juce::Button::buttonNormal);
    }
    juce::TextButton::mouseUp(event);
}

void JSSegmentedButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    // A selection outside the segments, as a pushed value can cause, draws nothing at all.
    if (segmentCount <= 0 || selectedSegment < 0 || selectedSegment >= segmentCount || !onImage.image.isValid())
        return;
    // Whole pixels only: 100 pixels in 3 segments give 33 each, and the last pixel belongs to no
    // drawn segment.
    const int d = (segmentsHorizontal ? getWidth() : getHeight()) / segmentCount;
    // Turns a segment's value into its place on screen, the reverse of the inversion in segmentAt.
    const auto mirrored = [this](int index) { return segmentsInverted ? segmentCount - index - 1 : index; };
    const int width = logicalWidth(onImage), height = logicalHeight(onImage);
    // Areas are in logical pixels, the source in image pixels: at double resolution a segment from
    // 30 to 60 is read from 60 to 120. The on picture's scale serves all three pictures, so they
    // must share one resolution.
    const int scale = onImage.isDoubleResolution ? 2 : 1;
    const auto segment = [&](int index) {
        return segmentsHorizontal ? juce::Rectangle<int>(index * d, 0, d, height)
                                  : juce::Rectangle<int>(0, index * d, width, d);
    };
    const auto drawPart = [&](const EnhancedImage& from, juce::Rectangle<int> area) {
        if (from.image.isValid())
            g.drawImage(from.image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), area.getX() * scale,
                        area.getY() * scale, area.getWidth() * scale, area.getHeight() * scale);
    };
    const juce::Rectangle<int> selected = segment(mirrored(selectedSegment));
    // The selected segment never takes the hover look, so its on picture stays visible under the
    // mouse.
    const bool hoverLook = highlighted && hoveredSegment != selectedSegment && hoveredSegment >= 0 &&
                           hoveredSegment < segmentCount && overImage.image.isValid();
    const juce::Rectangle<int> hovered = hoverLook ? segment(mirrored(hoveredSegment)) : juce::Rectangle<int>();

    // The off picture is drawn with the selected and hovered segments cut out, so it cannot show
    // through translucent parts of the other two. The saved state must be restored before those
    // are drawn, or the clip would remove them.
    g.saveState();
    g.excludeClipRegion(selected);
    if (hoverLook) g.excludeClipRegion(hovered);
    drawPart(offImage, {0, 0, width, height});
    g.restoreState();
    drawPart(onImage, selected);
    if (hoverLook) drawPart(overImage, hovered);
}

// -------------------------------------------------------------------------------------------
// Rounded text button

JSRCTextButton::JSRCTextButton(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                               DSPParameter* parameterIn)
    : JSControlBase(editorIn, descriptorIn, parameterIn)
{
}

void JSRCTextButton::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    // Absent keys keep the member's present value, here and for the colours below.
    if (d->hasProperty("corner_size")) cornerSize = static_cast<float>(d->getProperty("corner_size"));
    if (d->hasProperty("outline_thickness")) outlineThickness = static_cast<int>(d->getProperty("outline_thickness"));
    setButtonText(d->getProperty("text").toString());
    if (d->hasProperty("font") && editor != nullptr)
    {
        // Size and weight are read only beside a named font, and the adjustment comes last so that
        // it receives both.
        font = editor->getFont(d->getProperty("font").toString());
        if (d->hasProperty("font_size")) font.setHeight(static_cast<float>(d->getProperty("font_size")));
        if (d->hasProperty("font_bold")) font.setBold(static_cast<bool>(d->getProperty("font_bold")));
        font = getAdjustedFont(font);
    }
    if (juce::DynamicObject* colours = d->getProperty("colours").getDynamicObject())
    {
        fillColours = {colourOf(*colours, "button", fillColours[0]), colourOf(*colours, "button_pressed", fillColours[1])};
        textColours = {colourOf(*colours, "text", textColours[0]), colourOf(*colours, "text_pressed", textColours[1])};
        outlineColours = {colourOf(*colours, "outline", outlineColours[0]),
                          colourOf(*colours, "outline_pressed", outlineColours[1])};
    }
    if (juce::DynamicObject* images = d->getProperty("images").getDynamicObject(); images != nullptr && editor != nullptr)
    {
        if (images->hasProperty("filename"))
        {
            image = copyOf(editor->getImageEntry(images->getProperty("filename").toString()));
            // The flag means a picture was named, even if the editor had none to give; paintButton
            // then leaves the label out in either case.
            hasImage = true;
        }
        if (images->hasProperty("filename_pressed"))
        {
            pressedImage = copyOf(editor->getImageEntry(images->getProperty("filename_pressed").toString()));
            hasPressedImage = true;
        }
    }
    setBounds(d->getProperty("x"), d->getProperty("y"), d->getProperty("width"), d->getProperty("height"));
}

void JSRCTextButton::buttonStateChanged()
{
    // Dimming stands in for a missing pressed look: a picture without a pressed one, or a visible
    // fill whose pressed colour is transparent. Holding the button then drops its opacity to 0.8.
    const bool dims = (hasImage && !hasPressedImage) || (!fillColours[0].isTransparent() && fillColours[1].isTransparent());
    setAlpha(isDown() && dims ? 0.8f : 1.0f);
}

void JSRCTextButton::paintButton(juce::Graphics& g, bool, bool down)
{
    // Index 0 holds the normal colour and 1 the pressed one in all three colour pairs.
    const size_t k = down ? 1 : 0;
    juce::Rectangle<float> fillArea = getLocalBounds().toFloat();
    const float t = static_cast<float>(outlineThickness);
    // Both states are tested, so the fill keeps its size when only one of them has a visible
    // outline.
    if (outlineThickness > 0 && (!outlineColours[0].isTransparent() || !outlineColours[1].isTransparent()))
    {
        g.setColour(outlineColours[k]);
        g.drawRoundedRectangle(t, t, static_cast<float>(getWidth()) - 2 * t, static_cast<float>(getHeight()) - 2 * t,
                               cornerSize, t);
        // The fill starts inside the outline. For 100 by 40 and a thickness of 2, the outline's
        // rectangle is 96 by 36 at 2, and the fill is 92 by 32 at 4.
        fillArea = {2 * t, 2 * t, static_cast<float>(getWidth()) - 4 * t, static_cast<float>(getHeight()) - 4 * t};
    }
    if (!fillColours[0].isTransparent() || !fillColours[1].isTransparent())
    {
        g.setColour(fillColours[k]);
        g.fillRoundedRectangle(fillArea, cornerSize);
    }
    if (hasImage)
    {
        // The picture is drawn from the top left at its own logical size, not stretched to the
        // button, and takes the place of the label.
        const EnhancedImage& shown = down && hasPressedImage ? pressedImage : image;
        if (shown.image.isValid())
            g.drawImage(shown.image, 0, 0, logicalWidth(shown), logicalHeight(shown), 0, 0, shown.image.getWidth(),
                        shown.image.getHeight());
        return;
    }
    g.setColour(textColours[k]);
    g.setFont(font);
    g.drawFittedText(getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
}

void JSRCTextButton::setImage(const EnhancedImage& newImage)
{
    image = newImage;
    // From here on the button shows a picture instead of its text, even if the one given is empty.
    hasImage = true;
    repaint();
}

void JSRCTextButton::setPressedImage(const EnhancedImage& newImage)
{
    pressedImage = newImage;
    // Also ends the dimming that buttonStateChanged applies to a picture without a pressed
    // version, from the next state change on.
    hasPressedImage = true;
    repaint();
}

void JSRCTextButton::setFillColour(juce::Colour colour)
{
    fillColours[0] = colour;
    repaint();
}

void JSRCTextButton::setPressedFillColour(juce::Colour colour)
{
    // A visible colour here likewise ends the dimming of a button that had only a normal fill.
    fillColours[1] = colour;
    repaint();
}

void JSRCTextButton::setTextColour(juce::Colour colour)
{
    textColours[0] = colour;
    repaint();
}

void JSRCTextButton::setPressedTextColour(juce::Colour colour)
{
    textColours[1] = colour;
    repaint();
}

void JSRCTextButton::setOutlineColour(juce::Colour colour)
{
    // Sets both states at once, unlike the fill and text setters, so a separate pressed outline
    // from the descriptor is lost.
    outlineColours = {colour, colour};
    repaint();
}

} // namespace zorv::vortan
