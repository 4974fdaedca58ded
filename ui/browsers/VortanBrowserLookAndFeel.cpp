/*
 * Draws browser widgets for JUCE, which calls these overrides whenever a component using the style
 * paints itself or lays out its text. The constructor fills the style's colour table; the drawing
 * methods read some colours back through findColour and take others straight from the class
 * constants. Small helpers for the dotted ground, the rules and inset rectangles are shared
 * between them. Fonts come from baseFont at the moment of each call, so it has to be set before
 * components ask for theirs. The header variant replaces button backgrounds and labels and
 * inherits the rest.
 */
#include "ui/browsers/VortanBrowserLookAndFeel.h"

#include <algorithm>

namespace zorv::vortan
{

namespace
{
// These heights replace the height of baseFont through withHeight, so its own size shows only
// where baseFont is used directly, as in toggle buttons and popup menus.
constexpr float kComboBoxFontHeight = 22.0f;
constexpr float kTextButtonFontHeight = 14.0f;
constexpr float kHeaderLabelFontHeight = 17.0f;

bool insideAlertWindow(const juce::Component& c)
{
    // Only the direct parent counts: a box nested deeper in an alert window is drawn like a
    // browser box. A component without a parent gives false.
    return dynamic_cast<const juce::AlertWindow*>(c.getParentComponent()) != nullptr;
}

void fillBands(juce::Graphics& g, int width, int height, int thickness)
{
    g.setColour(juce::Colour(VortanBrowserLookAndFeel::kRule));
    g.fillRect(0, 0, width, thickness);
    g.fillRect(0, height - thickness, width, thickness);
}

juce::Rectangle<float> shrunk(float x, float y, float w, float h, float by)
{
    // The size stops at zero instead of turning negative: a thumb 1 pixel long, shrunk by 1, would
    // otherwise get the length -1.
    return {x + by, y + by, std::max(0.0f, w - 2.0f * by), std::max(0.0f, h - 2.0f * by)};
}
} // namespace

VortanBrowserLookAndFeel::VortanBrowserLookAndFeel(EditorResources& editorResources)
    : juce::LookAndFeel_V4(juce::LookAndFeel_V4::getDarkColourScheme()), editor(editorResources)
{
    const juce::Colour transparent(0x00000000);
    struct Entry
    {
        int id;
        juce::Colour colour;
    };
    const Entry palette[] = {
        {juce::Label::textColourId, juce::Colour(kListText)},
        {juce::ListBox::textColourId, juce::Colour(kListText)},
        {juce::ListBox::outlineColourId, juce::Colour(kOutline)},
        {juce::ListBox::backgroundColourId, transparent},
        {juce::TableHeaderComponent::textColourId, juce::Colour(kListText)},
        {juce::TableHeaderComponent::backgroundColourId, juce::Colour(kOutline)},
        {juce::ScrollBar::thumbColourId, juce::Colour(kToggleText)},
        {juce::ScrollBar::trackColourId, transparent},
        {juce::ScrollBar::backgroundColourId, transparent},
        {juce::ToggleButton::textColourId, juce::Colour::fromString("FFD9EBFA")},
        {juce::TextEditor::textColourId, juce::Colour(kTextEditorText)},
        // The wizard's lists and menus, which the browsers' palette leaves to the scheme.
        {juce::ToggleButton::tickColourId, juce::Colour(kAccent)},
        {juce::ToggleButton::tickDisabledColourId, juce::Colour(kRule)},
        {juce::ComboBox::backgroundColourId, juce::Colour(kGround)},
        {juce::ComboBox::textColourId, juce::Colour(kToggleText)},
        {juce::ComboBox::outlineColourId, juce::Colour(kRule)},
        {juce::ComboBox::arrowColourId, juce::Colour(kRule)},
        {juce::PopupMenu::backgroundColourId, juce::Colour(kGround)},
        {juce::PopupMenu::textColourId, juce::Colour(kToggleText)},
        {juce::PopupMenu::headerTextColourId, juce::Colour(kToggleText)},
        {juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(kOutline)},
        {juce::PopupMenu::highlightedTextColourId, juce::Colour(kAccent)},
    };
    // These are defaults of the style; a colour set on a component itself still wins when
    // findColour looks it up.
    for (const Entry& entry : palette) setColour(entry.id, entry.colour);
}

void VortanBrowserLookAndFeel::fillDottedGround(juce::Graphics& g, int width, int height)
{
    g.setColour(juce::Colour(kGround));
    g.fillRect(0, 0, width, height);
    juce::RectangleList<int> dots;
    // The dots count from the component's own corner, at 0, 5, 10 and so on. No two of them touch,
    // so there is nothing to merge, and adding them unmerged spares the list that search. One fill
    // call then paints them together.
    for (int y = 0; y < height; y += 5)
        for (int x = 0; x < width; x += 5) dots.addWithoutMerging({x, y, 1, 1});
    g.setColour(juce::Colour(kDots));
    g.fillRectList(dots);
}

// Scroll bars ---------------------------------------------------------------------------------

void VortanBrowserLookAndFeel::drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width,
                                             int height, bool vertical, int thumbStart, int thumbSize,
                                             bool isMouseOver, bool)
{
    // thumbStart and thumbSize run along the bar's long axis, so they replace y and height in a
    // vertical bar and x and width in a horizontal one. A vertical bar 10 wide with a thumb at 20,
    // 40 long, gives a shape 8 wide from 21 to 59. A thumb size of 0 leaves an empty shape.
    const juce::Rectangle<float> thumb =
        vertical ? shrunk(static_cast<float>(x), static_cast<float>(thumbStart), static_cast<float>(width),
                          static_cast<float>(thumbSize), 1.0f)
                 : shrunk(static_cast<float>(thumbStart), static_cast<float>(y), static_cast<float>(thumbSize),
                          static_cast<float>(height), 1.0f);
    const juce::Colour colour = bar.findColour(juce::ScrollBar::thumbColourId);
    g.setColour(isMouseOver ? colour.brighter(0.25f) : colour);
    g.fillRoundedRectangle(thumb, 4.0f);
}

// Buttons -------------------------------------------------------------------------------------

void VortanBrowserLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button&, const juce::Colour&, bool,
                                                    bool down)
{
    // A button at rest or under the mouse gets no background, so whatever lies behind it shows
    // through; only pressing adds a translucent white veil.
    if (down) g.fillAll(juce::Colours::white.withAlpha(0.2f));
}

juce::Font VortanBrowserLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    return editor.adjustFont(baseFont.withHeight(kTextButtonFontHeight));
}

void VortanBrowserLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted,
                                                bool down)
{
    const auto size = static_cast<float>(kTickBoxSize);
    // Centres the box vertically: a button 24 high puts the 18-pixel box at 3.
    const float boxY = (static_cast<float>(button.getHeight()) - size) * 0.5f;
    if (button.getButtonText().isEmpty())
    {
        // Without text the box is centred across the button too, and there is nothing further to
        // draw.
        drawTickBox(g, button, (static_cast<float>(button.getWidth()) - size) * 0.5f, boxY, size, size,
                    button.getToggleState(), button.isEnabled(), highlighted, down);
        return;
    }
    drawTickBox(g, button, 4.0f, boxY, size, size, button.getToggleState(), button.isEnabled(), highlighted, down);
    g.setColour(button.findColour(juce::ToggleButton::textColourId).withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));
    g.setFont(baseFont);
    // The box spans 4 to 22, so trimming 28 leaves a gap of 6 pixels before the text. The last
    // argument, 0, selects JUCE's default limit for squeezing text horizontally.
    g.drawFittedText(button.getButtonText(), button.getLocalBounds().withTrimmedLeft(28).withTrimmedRight(2),
                     juce::Justification::centredLeft, 10, 0.0f);
}

void VortanBrowserLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component&, float x, float y, float w, float h,
                                           bool ticked, bool, bool highlighted, bool)
{
    // Rings and fill use the palette constants, so a tick colour set on the button has no effect
    // here. The enabled flag is ignored as well; drawToggleButton shows a disabled state by
    // halving the alpha of the text.
    g.setColour(juce::Colour(kOuterRing));
    g.drawEllipse(shrunk(x, y, w, h, 0.0f), 1.0f);
    g.setColour(juce::Colour(kRule));
    g.drawEllipse(shrunk(x, y, w, h, 1.0f), 1.0f);
    // Hovering over an unticked box previews the tick at 30 percent; a ticked box stays at full
    // strength, hovered or not. In an 18-pixel box the fill is 12 across, inside rings of 18 and
    // 16.
    if (ticked || highlighted)
    {
        g.setColour(juce::Colour(kAccent).withMultipliedAlpha(ticked ? 1.0f : 0.3f));
        g.fillEllipse(shrunk(x, y, w, h, 3.0f));
    }
}

// Text boxes ----------------------------------------------------------------------------------

void VortanBrowserLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                                        juce::TextEditor& box)
{
    if (insideAlertWindow(box))
    {
        // Alert windows get a flat fill. The palette sets no text editor background, so the colour
        // comes from the dark scheme unless the box has its own.
        g.setColour(box.findColour(juce::TextEditor::backgroundColourId));
        g.fillRect(0, 0, width, height);
        return;
    }
    fillDottedGround(g, width, height);
}

void VortanBrowserLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height,
                                                     juce::TextEditor& box)
{
    if (insideAlertWindow(box) || !box.isEnabled()) return;
    // The rules thicken to 2 pixels only where typing is possible; a focused read-only box keeps
    // 1.
    fillBands(g, width, height, box.hasKeyboardFocus(true) && !box.isReadOnly() ? 2 : 1);
}

// Popup menus ---------------------------------------------------------------------------------

juce::Font VortanBrowserLookAndFeel::getPopupMenuFont()
{
    return baseFont;
}

// Combo boxes ---------------------------------------------------------------------------------

void VortanBrowserLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                            juce::ComboBox& box)
{
    fillDottedGround(g, width, height);
    // The rules go over the ground, which is opaque and would hide them if painted later. Passing
    // true counts focus held by a child, such as the text field inside an editable combo box.
    fillBands(g, width, height, box.hasKeyboardFocus(true) ? 2 : 1);
    const juce::Image arrow = editor.getImage(kComboArrowImage);
    if (!arrow.isValid()) return;
    // A double-resolution image is drawn at half its pixel size, while the source area stays the
    // full image. A 20 by 20 image in a box 100 by 24 is drawn 10 by 10 at x 80, y 7.
    const int divisor = editor.isDoubleResolutionImage(kComboArrowImage) ? 2 : 1;
    const int w = arrow.getWidth() / divisor, h = arrow.getHeight() / divisor;
    g.drawImage(arrow, width - 20, height / 2 - h / 2, w, h, 0, 0, arrow.getWidth(), arrow.getHeight());
}

juce::Font VortanBrowserLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return editor.adjustFont(baseFont.withHeight(kComboBoxFontHeight));
}

juce::Label* VortanBrowserLookAndFeel::createComboBoxTextBox(juce::ComboBox&)
{
    // The combo box takes ownership of the label.
    return new juce::Label();
}

void VortanBrowserLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // Keeps the text clear of the arrow drawn at width - 20: in a box 100 wide the label ends at
    // 71 and the arrow starts at 80. The two offsets have to change together.
    label.setBounds(1, 1, box.getWidth() - 30, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

// Table headers -------------------------------------------------------------------------------

void VortanBrowserLookAndFeel::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header,
                                                     const juce::String& columnName, int, int width, int height,
                                                     bool isMouseOver, bool isMouseDown, int columnFlags)
{
    // The highlight colour is not in this palette and comes from the base scheme unless the header
    // sets one. fillAll stays within one column because the table header clips the graphics to it
    // before calling.
    const juce::Colour highlight = header.findColour(juce::TableHeaderComponent::highlightColourId);
    if (isMouseDown)
        g.fillAll(highlight);
    else if (isMouseOver)
        g.fillAll(highlight.withMultipliedAlpha(0.625f));

    juce::Rectangle<int> area(4, 0, std::max(0, width - 8), std::max(0, height));
    const bool forwards = (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (columnFlags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (forwards || backwards)
    {
        // Taking the arrow's strip out of area first keeps the text from running under it. For a
        // column 100 by 20, area is 4 to 96; the strip takes 86 to 96 at full height, leaving 82
        // pixels for the text.
        const juce::Rectangle<int> square = area.removeFromRight(std::min(area.getWidth(), height / 2));
        const juce::Rectangle<float> arrowArea = shrunk(static_cast<float>(square.getX()), static_cast<float>(square.getY()),
                                                        static_cast<float>(square.getWidth()),
                                                        static_cast<float>(square.getHeight()), 2.0f);
        juce::Path arrow;
        // Since y grows downwards, -0.8 puts the tip above the base: forwards points up, backwards
        // down. The units are arbitrary, as the path is scaled to fit with its proportions kept; a
        // strip of 10 by 20 gives an arrow 6 wide and 4.8 high.
        arrow.addTriangle(0.0f, 0.0f, 0.5f, forwards ? -0.8f : 0.8f, 1.0f, 0.0f);
        // Shrinking by 2 on each side empties a strip 4 pixels wide or less, as in a very narrow
        // column or a header less than 10 high. There is then no area to scale the arrow into.
        if (!arrowArea.isEmpty())
        {
            g.setColour(juce::Colour(kSortArrow));
            g.fillPath(arrow, arrow.getTransformToScaleToFit(arrowArea, true));
        }
    }
    g.setColour(header.findColour(juce::TableHeaderComponent::textColourId));
    g.setFont(editor.adjustFont(baseFont.withHeight(0.8f * static_cast<float>(height))));
    g.drawFittedText(columnName, area, juce::Justification::centredLeft, 1, 0.0f);
}

// Header variant ------------------------------------------------------------------------------

void VortanBrowserHeaderLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                          const juce::Colour&, bool, bool)
{
    // Reaching past the right and bottom edges leaves only the top-left corner round.
    g.setColour(juce::Colour(kHeaderGround));
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(button.getWidth() + 5),
                           static_cast<float>(button.getHeight() + 5), 5.0f);
    if (!headerButtonImage.isValid()) return;
    // The bottom frame of the strip is drawn in every button state: with an image 60 high, the
    // rows from 40 to 60, stretched to the button's size. Without an image only the grey tab
    // remains.
    const int frameHeight = headerButtonImage.getHeight() / 3;
    g.drawImage(headerButtonImage, 0, 0, button.getWidth(), button.getHeight(), 0, 2 * frameHeight,
                headerButtonImage.getWidth(), frameHeight);
}

void VortanBrowserHeaderLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    // Starting 5 pixels outside the label pushes the rounded left corner out of the clip, which
    // leaves a straight edge. The width grows by the same 5, so the right edge stays at the
    // label's width and its top corner stays round.
    const int x0 = roundLeftCorner ? 0 : -5;
    {
        // The clip cuts off the overhang on the left and below, and the scope restores it before
        // the text is drawn.
        juce::Graphics::ScopedSaveState clip(g);
        g.reduceClipRegion(label.getLocalBounds());
        g.setColour(juce::Colour(kHeaderGround));
        g.fillRoundedRectangle(static_cast<float>(x0), 0.0f, static_cast<float>(label.getWidth() - x0),
                               static_cast<float>(label.getHeight() + 5), 5.0f);
    }
    g.setColour(juce::Colour(kHeaderText));
    g.setFont(editor.adjustFont(baseFont.withHeight(kHeaderLabelFontHeight)));
    // Passing false yields the label's stored text, not the contents of an editor open on it.
    g.drawText(label.getText(false), juce::Rectangle<int>(11, 0, label.getWidth() - 11, label.getHeight()),
               juce::Justification::centredLeft, true);
}

// Input restriction ---------------------------------------------------------------------------

void restrictToPrintableAscii(juce::TextEditor& box, int maxLength)
{
    // Built once, on the first call, and shared by later ones: the 95 characters from 0x20 to
    // 0x7E.
    static const juce::String printable = []
    {
        juce::String all;
        for (juce::juce_wchar c = 0x20; c <= 0x7E; ++c) all += juce::String::charToString(c);
        return all;
    }();
    box.setInputRestrictions(maxLength, printable);
}

} // namespace zorv::vortan
