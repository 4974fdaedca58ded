// The browsers' style: the browser palette, the fonts it hands out (derived from its base font
// through the editor's adjustment), its drawing from snapshots, and the input filter.

#include "ui/TestEditorResources.h"
#include "ui/browsers/VortanBrowserLookAndFeel.h"

#include "ui/support/TestEditor.h"

#include <gtest/gtest.h>

namespace zorv::vortan
{
namespace
{

// Builds the browser styles on a test editor and reads back what they produce: colours looked up
// through a styled component, fonts, and single pixels of pictures painted off screen. Small
// helpers paint into a cleared image and probe it, and a shared fixture supplies the editor and a
// style with an embedded font. Some cases call a drawing method directly with chosen arguments,
// while the toggle button paints itself into a snapshot. JUCE has to be running before the editor
// and components exist, so its initialiser comes first in the tests and in the fixture. The last
// test leaves the style aside and sends text through the input filter of a text box.
TEST(VortanBrowserLookAndFeel, ColoursComponentsInTheBrowserPalette)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    test::TestEditorResources editor;
    VortanBrowserLookAndFeel style(editor);
    struct Case
    {
        const char* what;
        int id;
        juce::uint32 argb;
    };
    const Case cases[] = {
        {"label text", juce::Label::textColourId, 0xFFD7EFFB},
        {"list text", juce::ListBox::textColourId, 0xFFD7EFFB},
        {"list outline", juce::ListBox::outlineColourId, 0xFF474E54},
        {"list ground", juce::ListBox::backgroundColourId, 0x00000000},
        {"table header text", juce::TableHeaderComponent::textColourId, 0xFFD7EFFB},
        {"table header ground", juce::TableHeaderComponent::backgroundColourId, 0xFF474E54},
        {"scroll bar thumb", juce::ScrollBar::thumbColourId, 0xFFD9EBFA},
        {"scroll bar track", juce::ScrollBar::trackColourId, 0x00000000},
        {"toggle text", juce::ToggleButton::textColourId, 0xFFD9EBFA},
        {"text editor text", juce::TextEditor::textColourId, 0xFF6DC3EA},
        {"combo box text", juce::ComboBox::textColourId, 0xFFD9EBFA},
        {"popup menu text", juce::PopupMenu::textColourId, 0xFFD9EBFA},
    };
    // A component styled by it takes the colours without setting any of its own.
    juce::Component styled;
    styled.setLookAndFeel(&style);
    // The component has no colours of its own and no parent, so findColour falls through to the
    // style.
    for (const Case& c : cases)
        EXPECT_EQ(styled.findColour(c.id).getARGB(), c.argb) << c.what;
    // Detached while both objects are alive, since JUCE requires that no component still uses a
    // look-and-feel when it is destroyed.
    styled.setLookAndFeel(nullptr);
}

TEST(VortanBrowserLookAndFeel, HandsOutFontsDerivedFromItsBaseFont)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    test::TestEditorResources editor;
    VortanBrowserLookAndFeel style(editor);
    juce::ComboBox box;
    EXPECT_FLOAT_EQ(style.baseFont.getHeight(), 14.0f);
    EXPECT_FLOAT_EQ(style.getPopupMenuFont().getHeight(), 14.0f);
    // The combo box font is 22 high while the base is still 14, so its height is not simply the
    // base's; the popup font above does match the base.
    EXPECT_FLOAT_EQ(style.getComboBoxFont(box).getHeight(), 22.0f);

    // Replacing the base takes effect on the next call: the popup font goes from 14 to 22. The
    // combo box font was 22 before, so for it the typeface name is what shows the new base.
    style.baseFont = editor.getFont("Jost-400-Book.ttf").withHeight(22.0f);
    // Stops here if the font did not load, because the name checks below would then compare
    // against some fallback face.
    ASSERT_EQ(style.baseFont.getTypefaceName(), "Jost") << "the editor's font is embedded";
    EXPECT_EQ(style.getPopupMenuFont().getTypefaceName(), "Jost");
    EXPECT_FLOAT_EQ(style.getPopupMenuFont().getHeight(), 22.0f);
    EXPECT_EQ(style.getComboBoxFont(box).getTypefaceName(), "Jost");
    EXPECT_FLOAT_EQ(style.getComboBoxFont(box).getHeight(), 22.0f);
}


/** Pixels of a drawing made into a fresh transparent image. */
juce::Image drawn(int w, int h, const std::function<void(juce::Graphics&)>& draw)
{
    // A JUCE image needs at least one pixel each way, hence the lower bound of 1. The final true
    // clears it, and the checks for alpha 0 depend on that.
    juce::Image image(juce::Image::ARGB, std::max(1, w), std::max(1, h), true);
    juce::Graphics g(image);
    draw(g);
    return image;
}

juce::uint32 argb(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getARGB();
}

/** Whether a pixel is the colour, all but fully covered (edges of filled shapes are smoothed). */
bool isColour(const juce::Image& image, int x, int y, juce::uint32 colour)
{
    // Unlike argb, this tolerates smoothing: alpha of at least 240 of 255, and each colour channel
    // within 3, so a wanted 100 accepts 97 to 103. The slack is needed because JUCE stores ARGB
    // pixels premultiplied, which rounds the channels of a pixel that is not quite opaque.
    const juce::Colour c = image.getPixelAt(x, y), wanted(colour);
    auto near = [](juce::uint8 a, juce::uint8 b) { return std::abs(static_cast<int>(a) - static_cast<int>(b)) <= 3; };
    return c.getAlpha() >= 0xF0 && near(c.getRed(), wanted.getRed()) && near(c.getGreen(), wanted.getGreen()) &&
           near(c.getBlue(), wanted.getBlue());
}

/** The number of pixels in columns from .. to (exclusive) that are not transparent. */
int inkInColumns(const juce::Image& image, int from, int to)
{
    int n = 0;
    // An alpha of 40 or less, about 16 percent, counts as empty, so a faint smoothed edge is not
    // taken for ink.
    for (int x = from; x < to; ++x)
        for (int y = 0; y < image.getHeight(); ++y) n += image.getPixelAt(x, y).getAlpha() > 40 ? 1 : 0;
    return n;
}

class BrowserStyleDrawing : public ::testing::Test
{
protected:
    BrowserStyleDrawing() { style.baseFont = editor.getFont("Jost-400-Book.ttf").withHeight(16.0f); }
    // Declaration order matters here: JUCE starts first, then the editor, then the style built
    // from it, and they are destroyed in reverse. The constructor body runs after all three exist,
    // so it can fetch the editor's font.
    const juce::ScopedJuceInitialiser_GUI gui;
    test::TestEditorResources editor;
    VortanBrowserLookAndFeel style{editor};
};

TEST_F(BrowserStyleDrawing, ToggleButtonsPlaceTheTickBoxAndTheirText)
{
    struct Case
    {
        const char* text;
        bool ticked, enabled;
        int boxX;             // left edge of the tick box
        bool textDrawn;
    };
    const Case cases[] = {
        {"", false, true, 41, false}, // centred: (100 - 18) / 2
        {"", true, true, 41, false},
        {"FAVORITE", true, true, 4, true},
        {"FAVORITE", false, false, 4, true},
    };
    // Alpha totals of the two rows with text, compared after the loop. Both rows use the same
    // text, so the ratio between them reflects opacity and not letter shapes.
    int enabledInk = 0, disabledInk = 0;
    for (const Case& c : cases)
    {
        juce::ToggleButton button(c.text);
        button.setLookAndFeel(&style);
        button.setBounds(0, 0, 100, 28);
        button.setToggleState(c.ticked, juce::dontSendNotification);
        button.setEnabled(c.enabled);
        const juce::Image shot = button.createComponentSnapshot(button.getLocalBounds(), true, 1.0f);
        // The centre of an 18-pixel box in a button 28 high: x is 41 + 9 = 50 for the centred box
        // and 4 + 9 = 13 beside text.
        const int cx = c.boxX + 9, cy = 14;
        // Outer ring, inner ring, and the blue dot only when ticked.
        EXPECT_EQ(shot.getPixelAt(cx, cy).getARGB() == VortanBrowserLookAndFeel::kAccent, c.ticked) << c.text;
        EXPECT_GT(shot.getPixelAt(c.boxX, cy).getAlpha(), 0) << "ring at the box's left edge " << c.text;
        // Together with the line above this pins the left edge: ink at boxX, none two pixels
        // before it. The column between is left unchecked because smoothing may touch it.
        EXPECT_EQ(shot.getPixelAt(c.boxX - 2, cy).getAlpha(), 0) << c.text;
        if (!c.textDrawn)
        {
            // With the box at 41 this covers columns 0 to 39 and 60 to 99, leaving out the box
            // itself and one column of smoothing on either side.
            EXPECT_EQ(inkInColumns(shot, 0, c.boxX - 1) + inkInColumns(shot, c.boxX + 19, 100), 0) << "no text";
            continue;
        }
        // The box at 4 ends at column 21, so columns 23 to 27 are the gap between it and the text.
        EXPECT_EQ(inkInColumns(shot, 23, 28), 0) << "the text starts 28 from the left";
        (c.enabled ? enabledInk : disabledInk) = 0;
        // Alpha is summed and pixels are not counted, because text at half opacity covers the same
        // pixels with about half the alpha. Starting at column 28 keeps the box out, so the dot of
        // the ticked row does not distort the ratio.
        int alphaSum = 0;
        for (int x = 28; x < 98; ++x)
            for (int y = 0; y < 28; ++y) alphaSum += shot.getPixelAt(x, y).getAlpha();
        (c.enabled ? enabledInk : disabledInk) = alphaSum;
        button.setLookAndFeel(nullptr);
    }
    // Guards the division below, and fails if the enabled text was not drawn at all.
    ASSERT_GT(enabledInk, 0);
    // The cast is needed: integer division would give 0 for a ratio near one half. Accepted values
    // run from 0.45 to 0.55.
    EXPECT_NEAR(static_cast<double>(disabledInk) / enabledInk, 0.5, 0.05) << "disabled text at half opacity";
}

TEST_F(BrowserStyleDrawing, TickBoxDrawsRingsAndADotByState)
{
    juce::Component owner;
    struct Case
    {
        bool ticked, highlighted;
        float dotAlpha; // 0: no dot
    };
    // Highlighting alone gives a faint dot, and a tick overrides it: ticked and highlighted
    // together still give full opacity, not 0.3.
    for (const Case& c : {Case{true, false, 1.0f}, Case{false, true, 0.3f}, Case{false, false, 0.0f},
                          Case{true, true, 1.0f}})
    {
        const juce::Image box = drawn(18, 18, [&](juce::Graphics& g) {
            // The flags after the size are ticked, enabled, highlighted and down. Enabled stays
            // false and down true throughout, so the expected dot opacity depends on neither.
            style.drawTickBox(g, owner, 0, 0, 18, 18, c.ticked, false, c.highlighted, true);
        });
        // 0.02 is about 5 steps of 255, which absorbs rounding such as 0.3 * 255 = 76.5.
        EXPECT_NEAR(box.getPixelAt(9, 9).getAlpha() / 255.0f, c.dotAlpha, 0.02f);
        if (c.dotAlpha == 1.0f)
        {
            // Compared exactly for the opaque dot, where premultiplied storage loses nothing.
            EXPECT_EQ(box.getPixelAt(9, 9), juce::Colour(VortanBrowserLookAndFeel::kAccent));
        }
    }
    // Sizes below the ring insets draw nothing wider than given, and no crash.
    const juce::Image tiny = drawn(4, 4, [&](juce::Graphics& g) { style.drawTickBox(g, owner, 0, 0, 2, 2, true, true, false, false); });
    // Pixel 3, 3 lies inside the 4 by 4 image but outside the 2 by 2 box, so ink there would mean
    // the drawing spilled over.
    EXPECT_EQ(tiny.getPixelAt(3, 3).getAlpha(), 0);
}

TEST_F(BrowserStyleDrawing, TextBoxesGetTheDottedGroundAndRulesByState)
{
    struct Case
    {
        const char* what;
        int width, height;
        bool enabled;
        // Dots are 5 apart: a width of 12 holds columns 0, 5 and 10, and the next would be 15.
        std::vector<int> dotColumns; // on row 0 of the ground
        int ruleRows;                // rows of rule at the top; 0 none
    };
    const Case cases[] = {
        {"12 wide", 12, 10, true, {0, 5, 10}, 1},
        {"disabled", 12, 10, false, {0, 5, 10}, 0},
    };
    for (const Case& c : cases)
    {
        // (A box inside an alert window is drawn on the display: BrowsersOnScreenTest.)
        juce::TextEditor box;
        box.setEnabled(c.enabled);
        box.setBounds(0, 0, c.width, c.height);
        const juce::Image ground = drawn(c.width, c.height, [&](juce::Graphics& g) {
            style.fillTextEditorBackground(g, c.width, c.height, box);
        });
        // Walks the full width, so a missing dot and a surplus one both fail. Row 2 must be plain
        // ground even in the dot columns.
        for (int x = 0; x < c.width; ++x)
        {
            const bool dot = std::find(c.dotColumns.begin(), c.dotColumns.end(), x) != c.dotColumns.end();
            EXPECT_EQ(argb(ground, x, 0), dot ? VortanBrowserLookAndFeel::kDots : VortanBrowserLookAndFeel::kGround)
                << c.what << " x " << x;
            EXPECT_EQ(argb(ground, x, 2), VortanBrowserLookAndFeel::kGround) << c.what << " x " << x;
        }
        const juce::Image rules = drawn(c.width, c.height, [&](juce::Graphics& g) {
            style.drawTextEditorOutline(g, c.width, c.height, box);
        });
        // Comparing two truth values checks both directions: an enabled box must have the rule and
        // a disabled one must not. The ground is painted by a separate call, so this image holds
        // the outline alone.
        EXPECT_EQ(argb(rules, 3, 0) == VortanBrowserLookAndFeel::kRule, c.ruleRows > 0) << c.what;
        EXPECT_EQ(argb(rules, 3, c.height - 1) == VortanBrowserLookAndFeel::kRule, c.ruleRows > 0) << c.what;
        EXPECT_EQ(argb(rules, 3, 1), 0u) << "an unfocused box: 1-pixel rules " << c.what;
        EXPECT_EQ(argb(rules, 0, 5), 0u) << "no side rules " << c.what;
    }
    // A box of no size gets no dots.
    juce::TextEditor empty;
    // The image is 1 by 1 but the size passed is 0 by 0, so its single pixel must stay
    // transparent.
    const juce::Image none = drawn(1, 1, [&](juce::Graphics& g) { style.fillTextEditorBackground(g, 0, 0, empty); });
    EXPECT_EQ(argb(none, 0, 0), 0u);
}

TEST_F(BrowserStyleDrawing, ComboBoxesDrawTheArrowAndPlaceTheirText)
{
    juce::ComboBox box;
    box.setBounds(0, 0, 140, 28);
    const juce::Image arrow = editor.getImage(VortanBrowserLookAndFeel::kComboArrowImage);
    // An invalid image has no size and reads as transparent, which would make the pixel comparison
    // below meaningless.
    ASSERT_TRUE(arrow.isValid());
    // The button rectangle is passed as four zeros, so the arrow's place must come from the box
    // width: 140 - 20 = 120.
    const juce::Image shot =
        drawn(140, 28, [&](juce::Graphics& g) { style.drawComboBox(g, 140, 28, false, 0, 0, 0, 0, box); });
    // The arrow's pixels at width - 20, centred vertically; the ground and rules elsewhere.
    const int top = 14 - arrow.getHeight() / 2;
    EXPECT_EQ(shot.getPixelAt(120 + arrow.getWidth() / 2, top + 1), arrow.getPixelAt(arrow.getWidth() / 2, 1));
    EXPECT_EQ(argb(shot, 3, 0), VortanBrowserLookAndFeel::kRule);
    EXPECT_EQ(argb(shot, 3, 1), VortanBrowserLookAndFeel::kGround);
    juce::Label label;
    style.positionComboBoxText(box, label);
    // The text area starts one pixel in, is 30 narrower than the box (140 - 30 = 110) and loses
    // one pixel at top and bottom (28 - 2 = 26).
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(1, 1, 110, 26));
    EXPECT_FLOAT_EQ(label.getFont().getHeight(), 22.0f);
    // The style returns a new label that the caller owns, so the unique_ptr deletes it.
    std::unique_ptr<juce::Label> made(style.createComboBoxTextBox(box));
    EXPECT_TRUE(made->getText().isEmpty());
}

TEST_F(BrowserStyleDrawing, ScrollBarsDrawOnlyARoundedThumb)
{
    juce::ScrollBar bar(true);
    // Differs from the palette's thumb colour 0xFFD9EBFA, so a match proves that the drawing asks
    // the bar for its colour and respects an override.
    bar.setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xFF7B848D));
    for (const bool over : {false, true})
    {
        const juce::Image shot = drawn(15, 100, [&](juce::Graphics& g) {
            // The thumb starts at 20 and is 40 long, covering rows 20 to 59. Row 40 is therefore
            // its middle, and row 10 is bare track.
            style.drawScrollbar(g, bar, 0, 0, 15, 100, true, 20, 40, over, false);
        });
        const juce::Colour expected = over ? juce::Colour(0xFF7B848D).brighter(0.25f) : juce::Colour(0xFF7B848D);
        EXPECT_EQ(shot.getPixelAt(7, 40), expected);
        EXPECT_EQ(shot.getPixelAt(7, 10).getAlpha(), 0) << "no track";
        EXPECT_EQ(shot.getPixelAt(0, 40).getAlpha(), 0) << "one pixel in from the sides";
        EXPECT_EQ(shot.getPixelAt(7, 20).getAlpha(), 0) << "one pixel in from the thumb's start";
    }
}

TEST_F(BrowserStyleDrawing, TableHeaderCellsOfAnyWidthDrawTheirSortArrowInTheRightSquare)
{
    juce::TableHeaderComponent header;
    header.setLookAndFeel(&style);
    struct Case
    {
        int width, flags;
        bool arrow;
    };
    // A cell 6 wide has no room for the 10-pixel arrow square, and flags of 0 name no sort
    // direction; both must leave the picture empty.
    for (const Case& c : {Case{6, juce::TableHeaderComponent::sortedForwards, false},
                          Case{120, juce::TableHeaderComponent::sortedForwards, true},
                          Case{120, juce::TableHeaderComponent::sortedBackwards, true}, Case{120, 0, false}})
    {
        // The column name is empty so that no text is drawn and whatever ink appears is the arrow.
        const juce::Image shot = drawn(c.width, 20, [&](juce::Graphics& g) {
            style.drawTableHeaderColumn(g, header, "", 1, c.width, 20, false, false, c.flags);
        });
        // The square is 10 wide at the text area's right end (x 106 .. 115), 2 pixels in.
        EXPECT_EQ(inkInColumns(shot, 0, c.width) > 0, c.arrow) << c.width << " " << c.flags;
        if (c.arrow)
        {
            EXPECT_EQ(inkInColumns(shot, 0, 106), 0);
        }
    }
    header.setLookAndFeel(nullptr);
}

TEST_F(BrowserStyleDrawing, HeaderLabelsAreTabsAndHeaderButtonsShowTheImagesThirdFrame)
{
    VortanBrowserHeaderLookAndFeel header(editor);
    for (const bool round : {true, false})
    {
        header.roundLeftCorner = round;
        juce::Label label("l", "WRITE PROG");
        label.setBounds(0, 0, 200, 22);
        const juce::Image shot = drawn(200, 22, [&](juce::Graphics& g) { header.drawLabel(g, label); });
        // The same corner is checked for both settings: filled when the left corner is square, cut
        // away when it is round.
        EXPECT_EQ(isColour(shot, 0, 0, VortanBrowserLookAndFeel::kHeaderGround), !round) << "left top corner";
        EXPECT_FALSE(isColour(shot, 199, 0, VortanBrowserLookAndFeel::kHeaderGround)) << "right top corner round";
        EXPECT_TRUE(isColour(shot, 0, 21, VortanBrowserLookAndFeel::kHeaderGround)) << "bottom corners square";
        EXPECT_TRUE(isColour(shot, 199, 21, VortanBrowserLookAndFeel::kHeaderGround));
        EXPECT_EQ(inkInColumns(shot, 0, 10) > 0, true);
    }
    juce::TextButton button;
    button.setBounds(0, 0, 22, 22);
    // No image has been set yet, so the button falls back to a plain shape in the header ground.
    // The red passed in is not used for it.
    const juce::Image plain = drawn(22, 22, [&](juce::Graphics& g) {
        header.drawButtonBackground(g, button, juce::Colours::red, false, false);
    });
    EXPECT_FALSE(isColour(plain, 0, 0, VortanBrowserLookAndFeel::kHeaderGround)) << "top-left round";
    EXPECT_TRUE(isColour(plain, 21, 0, VortanBrowserLookAndFeel::kHeaderGround)) << "the rest square";
    EXPECT_TRUE(isColour(plain, 21, 21, VortanBrowserLookAndFeel::kHeaderGround));
    header.headerButtonImage = test::makeSprite(10, 10, 3);
    const juce::Image framed = drawn(22, 22, [&](juce::Graphics& g) {
        header.drawButtonBackground(g, button, juce::Colours::red, true, true);
    });
    // Pixel 11, 11 is near the middle of the 22-pixel button. Frames count from 0, so 2 is the
    // third.
    EXPECT_EQ(test::frameOfColour(framed.getPixelAt(11, 11)), 2);
}

TEST_F(BrowserStyleDrawing, TextButtonsWashOnlyWhilePressed)
{
    juce::TextButton button;
    button.setBounds(0, 0, 20, 10);
    for (const bool down : {false, true})
    {
        // The highlight flag is true in both passes, so hovering alone must leave the button
        // transparent. Pressed, the wash has alpha 51, one fifth of 255.
        const juce::Image shot =
            drawn(20, 10, [&](juce::Graphics& g) { style.drawButtonBackground(g, button, juce::Colours::red, true, down); });
        EXPECT_EQ(shot.getPixelAt(10, 5).getAlpha(), down ? 51 : 0);
    }
    // The fixture's base font is 16 high, so the 14 here shows that button text does not simply
    // take the base height.
    EXPECT_FLOAT_EQ(style.getTextButtonFont(button, 28).getHeight(), 14.0f);
}

TEST(RestrictToPrintableAscii, KeepsSpaceToTildeInOrderAtAnyLength)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    struct Case
    {
        juce::String typed, kept;
    };
    // Filtering works on characters, not bytes: the accented letter is two bytes in UTF-8 and the
    // two ideographs three each, yet each disappears whole. Space and tilde are the ends of the
    // accepted range and must both survive.
    const Case cases[] = {
        {juce::String::fromUTF8("Caf\xc3\xa9\tNoir"), "CafNoir"},
        {"a\nb\rc", "abc"},
        {" ~!Az09", " ~!Az09"},
        {juce::String::fromUTF8("\xe6\x97\xa5\xe6\x9c\xac Pad"), " Pad"},
        {juce::String::repeatedString("x", 300), juce::String::repeatedString("x", 300)},
    };
    for (const Case& c : cases)
    {
        juce::TextEditor box;
        // A multi-line box accepts line breaks, so their absence from the result is the filter's
        // doing.
        box.setMultiLine(true);
        // A length of 0 means no limit, which the 300-character case confirms.
        restrictToPrintableAscii(box, 0);
        // Inserting at the caret passes through the input filter as typing does, whereas JUCE's
        // setText would bypass it.
        box.insertTextAtCaret(c.typed);
        EXPECT_EQ(box.getText(), c.kept);
    }
}

} // namespace
} // namespace zorv::vortan
