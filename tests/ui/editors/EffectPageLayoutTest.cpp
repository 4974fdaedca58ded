// The effect and master equaliser pages as lists of controls: every type on both page kinds,
// measured as the pages would draw them.

#include "ui/editors/EffectPageLayout.h"

#include "ui/editors/EditorTestResources.h"
#include "effects/framework/EffectCatalogue.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace zorv::vortan
{
namespace
{

// The argument is ignored, so the list is the same 17 entries for whichever control asks, and a
// test can get the expected items with any number.
std::vector<std::string> channelTexts(int)
{
    std::vector<std::string> texts;
    for (int c = 1; c <= 16; ++c) texts.push_back(std::to_string(c));
    texts.push_back("G");
    return texts;
}

// Converting to JUCE's rectangle gives the tests its contains, intersects and equality operations.
juce::Rectangle<int> rect(const EffectLayoutRect& r)
{
    return {r.x, r.y, r.width, r.height};
}

/** Where a label's text lands: inside the box less JUCE's default label border (5 each side),
    squeezed to that width at most, placed by the justification. */
juce::Rectangle<int> textExtent(const juce::Font& font, const juce::Rectangle<int>& box,
                                const std::string& text, PageTextJustification justification)
{
    // A box of 140 by 28 leaves 130 by 26 for the text.
    const juce::Rectangle<int> area = box.reduced(5, 1);
    // Rounding up keeps a fraction of a pixel from hiding an overlap. Text wider than the area
    // counts as exactly the area's width.
    const int width = std::min(area.getWidth(), juce::roundToInt(std::ceil(font.getStringWidthFloat(text))));
    // The right edge stays fixed and the left one moves. In a box at x 16 and 140 wide, the area
    // runs from 21 to 151, so a text 60 wide covers 91 to 151 here and 21 to 81 in the other case.
    if (justification == PageTextJustification::Right) return area.withLeft(area.getRight() - width);
    return area.withWidth(width);
}

// An area to test for overlaps, with a description that appears in the failure message.
struct Drawn
{
    juce::Rectangle<int> extent;
    std::string what;
};

/** The widest band text stands in for the graphic EQ's band labels, which the tick fills. */
std::vector<Drawn> drawnExtents(const juce::Font& font, const std::vector<PageControl>& page)
{
    std::vector<Drawn> drawn;
    for (const PageControl& c : page)
    {
        const juce::Rectangle<int> box = rect(c.bounds);
        const std::string text = c.kind == PageControlKind::BandLabel ? "(12.5kHz)" : c.text;
        const std::string what = std::to_string(static_cast<int>(c.kind)) + " row " + std::to_string(c.row) +
                                 " \"" + text + "\" " + box.toString().toStdString();
        // A label counts with the extent of its text, a control with its whole box. Label boxes
        // may therefore reach into each other as long as their texts stay apart.
        drawn.push_back({isLabelKind(c.kind) ? textExtent(font, box, text, c.justification) : box, what});
    }
    return drawn;
}

// Each pair is compared once. JUCE treats rectangles that merely share an edge as apart, so a
// control may begin exactly where its neighbour ends.
void expectNoOverlap(const std::vector<Drawn>& drawn, const std::string& page)
{
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_FALSE(drawn[i].extent.intersects(drawn[j].extent))
                << page << ": " << drawn[i].what << " overlaps " << drawn[j].what;
}

// The order of the members matters: JUCE has to be running before fonts are created, and the font
// is taken from the resources. Destruction runs the other way round, so the font is gone before
// JUCE shuts down.
class EffectPageSweep : public ::testing::Test
{
protected:
    const juce::ScopedJuceInitialiser_GUI gui;
    test::EmbeddedFontResources resources;
    juce::Font font = resources.getFont("Jost-400-Book.ttf").withHeight(22.0f);
};

TEST_F(EffectPageSweep, EveryTypeOnBothPageKindsFitsWithoutOverlapsAndBindsItsColumns)
{
    // If the embedded font had not loaded, the widths would be those of the default typeface and
    // the overlap results would mean nothing.
    ASSERT_NE(font.getTypefaceName(), juce::Font().getTypefaceName());
    const juce::Rectangle<int> screen(0, 0, kEffectPageWidth, kEffectPageHeight);
    // The fixed line: the switch's tick and text, the right-justified type label, the selector.
    const std::vector<Drawn> fixedLine = {
        {rect(kEffectFixedLine.onOffSwitch)
             .withWidth(28 + 5 + juce::roundToInt(font.getStringWidthFloat("ON/OFF"))),
         "switch"},
        {textExtent(font, rect(kEffectFixedLine.typeLabel), "EFFECT TYPE", PageTextJustification::Right),
         "type label"},
        {rect(kEffectFixedLine.typeSelector), "type selector"},
    };
    for (int type = 0; type < kEffectLayoutTypeCount; ++type)
        for (const EffectPageMode mode : {EffectPageMode::Program, EffectPageMode::Combination})
        {
            const bool combination = mode == EffectPageMode::Combination;
            const std::string name = "type " + std::to_string(type) + (combination ? " combination" : " program");
            const std::vector<PageControl> page = buildEffectPage(type, mode, channelTexts);
            std::vector<Drawn> drawn = drawnExtents(font, page);
            // The fixed line is shared by the pages but is not part of what buildEffectPage
            // returns, so it is added here to be tested against the page's own controls.
            drawn.insert(drawn.end(), fixedLine.begin(), fixedLine.end());
            expectNoOverlap(drawn, name);

            size_t controls = 0;
            bool controlChannel = false;
            for (const PageControl& c : page)
            {
                // Here the whole box counts, for labels too, even where the text inside it is
                // shorter.
                EXPECT_TRUE(screen.contains(rect(c.bounds))) << name << " row " << c.row;
                if (isLabelKind(c.kind)) continue;
                ++controls;
                // The control channel does not belong to the effect's columns, so it is recognised
                // by its parameter and leaves the loop before the catalogue lookup.
                if (c.parameter == kControlChannelParameter)
                {
                    controlChannel = true;
                    EXPECT_EQ(c.items, channelTexts(0)) << name;
                    continue;
                }
                const auto* d = effect::EffectCatalogue::findByColumn(static_cast<uint64_t>(type),
                                                                     static_cast<uint64_t>(c.column));
                ASSERT_NE(d, nullptr) << name << " row " << c.row;
                EXPECT_EQ(c.parameter, kFirstEffectColumnParameter + c.column) << name;
                EXPECT_EQ(c.range.min, d->minimum) << name << " row " << c.row;
                EXPECT_EQ(c.range.max, d->maximum) << name << " row " << c.row;
                if (c.kind == PageControlKind::ChoiceBox)
                {
                    // Both ends of the range are values, so a column from 0 to 3 needs four
                    // entries.
                    EXPECT_EQ(c.items.size(), static_cast<size_t>(d->maximum - d->minimum + 1)) << name;
                    // JUCE combo boxes reserve item id 0 for no selection, so the ids have to
                    // begin at 1.
                    EXPECT_EQ(c.firstItemId, 1) << name;
                }
            }
            // The table does hold a row for type 0, but its page shows no controls, so that row
            // must not be counted.
            const size_t rows = type == 0 ? 0 : EffectLayoutTable()[static_cast<size_t>(type)].rows.size();
            EXPECT_EQ(controls, rows + (combination && type != 0 ? 1 : 0)) << name;
            EXPECT_EQ(controlChannel, combination && type != 0) << name;
        }
}

// Returns the first match, or null when the page has none. The pointer refers into the vector
// passed in, so the caller has to keep that page in a variable while using it.
const PageControl* find(const std::vector<PageControl>& page, PageControlKind kind, int row)
{
    for (const PageControl& c : page)
        if (c.kind == kind && c.row == row) return &c;
    return nullptr;
}

// The assertion leaves this helper alone on null and protects the comparison below; the calling
// test carries on.
void expectBounds(const PageControl* c, EffectLayoutRect expected, const std::string& what)
{
    ASSERT_NE(c, nullptr) << what;
    EXPECT_EQ(rect(c->bounds), rect(expected)) << what;
}

TEST(EffectPage, StageTagsTakeAColumnOfTheirOwnFromTheirFirstRowOn)
{
    // 058, row 0 "[E]Trim" at x 4, y 2; row 2 "Q" at x 112 comes after the tag.
    const std::vector<PageControl> chain = buildEffectPage(58, EffectPageMode::Program, channelTexts);
    // The tag ends at 20 + 40 = 60, ahead of the row's own text at 66.
    expectBounds(find(chain, PageControlKind::PrefixLabel, 0), {20, 166, 40, 28}, "tag");
    EXPECT_EQ(find(chain, PageControlKind::PrefixLabel, 0)->text, "[E]");
    expectBounds(find(chain, PageControlKind::RowLabel, 0), {66, 166, 140, 28}, "Trim");
    EXPECT_EQ(find(chain, PageControlKind::RowLabel, 0)->text, "Trim");
    expectBounds(find(chain, PageControlKind::ValueDisplay, 0), {206, 166, 120, 28}, "Trim display");
    // The plain grid would put x 112 at 4 * 112 = 448, so the tag column moves this label by 25. A
    // row at x 4 moves by 50, from 16 to 66, and one at x 220 stays at 880.
    expectBounds(find(chain, PageControlKind::RowLabel, 2), {473, 214, 140, 28}, "Q");
    expectBounds(find(chain, PageControlKind::RowLabel, 3), {880, 214, 140, 28}, "Gain at x 220");

    // 088: the untagged first row keeps its place; the tagged second and all later rows move.
    const std::vector<PageControl> phaser = buildEffectPage(88, EffectPageMode::Program, channelTexts);
    expectBounds(find(phaser, PageControlKind::RowLabel, 0), {448, 166, 140, 28}, "LFO Waveform");
    expectBounds(find(phaser, PageControlKind::RowLabel, 1), {66, 166, 140, 28}, "[P]LFO Frequency");
    expectBounds(find(phaser, PageControlKind::RowLabel, 3), {473, 214, 140, 28}, "Depth");

    // Untagged pages stay on the plain grid: 018 row 2 "Depth" at x 77, row 4 "Pan" at x 220.
    const std::vector<PageControl> multitap = buildEffectPage(18, EffectPageMode::Program, channelTexts);
    expectBounds(find(multitap, PageControlKind::RowLabel, 2), {308, 263, 140, 28}, "Depth");
    // This unit's box runs to 276 + 70 = 346, past the start of the Depth label at 308 on the same
    // line. That is allowed, because only the texts must not meet.
    expectBounds(find(multitap, PageControlKind::UnitLabel, 1), {276, 263, 70, 28}, "msec");
}

TEST(EffectPage, CaptionsSplitIntoTagTextAndUnit)
{
    struct Case
    {
        const char* label;
        bool takePrefix;
        const char* prefix;
        const char* text;
        const char* unit;
    };
    // With the prefix taken, "[F]LFO Frequency[Hz]" first gives up "[F]", and the next bracket
    // then starts the unit. Without it, the leading bracket of "[E]Trim" is itself read as the
    // unit, which leaves no text. A bracket that is never closed runs to the end, round brackets
    // stay in the text, and spaces are trimmed at the ends but kept inside.
    const Case cases[] = {
        {"Delay Time [msec]", true, "", "Delay Time", "msec"},
        {"Enhancer Delay L[msec]", true, "", "Enhancer Delay L", "msec"},
        {"[F]LFO Frequency[Hz]", true, "[F]", "LFO Frequency", "Hz"},
        {"[E]Trim", true, "[E]", "Trim", ""},
        {"Tap1(000) [msec]", true, "", "Tap1(000)", "msec"},
        {"Pitch Shift [1/2 tone]", true, "", "Pitch Shift", "1/2 tone"},
        {"L Delay  Base Note", true, "", "L Delay  Base Note", ""},
        {"Gain [dB]", false, "", "Gain", "dB"},
        {"[E]Trim", false, "", "", "E"},
        {"Odd [unit", true, "", "Odd", "unit"},
        {"  Q  ", true, "", "Q", ""},
    };
    for (const Case& c : cases)
    {
        const SplitLabel split = splitRowLabel(c.label, c.takePrefix);
        EXPECT_EQ(split.prefix, c.prefix) << c.label;
        EXPECT_EQ(split.text, c.text) << c.label;
        EXPECT_EQ(split.unit, c.unit) << c.label;
    }
}

TEST(EffectPage, TheControlChannelRowIsOnCombinationPagesOfRealTypesOnly)
{
    EXPECT_TRUE(buildEffectPage(0, EffectPageMode::Combination, channelTexts).empty());
    EXPECT_TRUE(buildEffectPage(103, EffectPageMode::Combination, channelTexts).empty());
    const std::vector<PageControl> page = buildEffectPage(52, EffectPageMode::Combination, channelTexts);
    // The control channel box has to be the last control added to the page, since it is fetched
    // from the end and its row number is then used to find its label.
    const PageControl& box = page.back();
    EXPECT_EQ(box.kind, PageControlKind::ChoiceBox);
    EXPECT_EQ(box.parameter, kControlChannelParameter);
    EXPECT_EQ(rect(box.bounds), juce::Rectangle<int>(1020, 100, 120, 28));
    expectBounds(find(page, PageControlKind::RowLabel, box.row), {880, 100, 140, 28}, "CONTROL CH");
    for (const PageControl& c : buildEffectPage(52, EffectPageMode::Program, channelTexts))
        EXPECT_NE(c.parameter, kControlChannelParameter);
}

TEST(EffectPage, TheGraphicEqGivesEachBandRowABandLabel)
{
    const std::vector<PageControl> page = buildEffectPage(kGraphicEqType, EffectPageMode::Program, channelTexts);
    std::vector<int> rows;
    for (const PageControl& c : page)
        if (c.kind == PageControlKind::BandLabel) rows.push_back(c.row);
    // The comparison also fixes the order: seven rows from 2 to 8, as many as the band indexes 0
    // to 6 used below.
    EXPECT_EQ(rows, (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    expectBounds(find(page, PageControlKind::BandLabel, 2), {311, 263, 70, 28}, "band 1");
    EXPECT_STREQ(getEqBandLabel(3, 0), "80Hz");
    EXPECT_STREQ(getEqBandLabel(3, 6), "10kHz");
    EXPECT_STREQ(getEqBandLabel(10, 0), "5kHz");
    // An index past the end gives an empty string and not null, for the first argument as well as
    // for the band.
    EXPECT_STREQ(getEqBandLabel(12, 0), "");
    EXPECT_STREQ(getEqBandLabel(0, 7), "");
    EXPECT_EQ(getAutoReverseTimeLimit(true), 156);
    EXPECT_EQ(getAutoReverseTimeLimit(false), 222);
}

TEST_F(EffectPageSweep, TheMasterEqPagesHaveTheirRowsInPlace)
{
    // The list length depends on the position asked for, so the item count checked at the end
    // shows that the page passed on the right one.
    auto texts = [](int position)
    {
        return std::vector<std::string>(position == 9 ? 17 : 32, "x");
    };
    struct Row
    {
        EffectLayoutRect label, control;
        const char* unit; // at the label's x + 260
    };
    // The index in this array is at once the row number and the parameter number. The last entry,
    // row 9, is expected on the combination page only.
    const Row rows[] = {
        {{880, 166, 140, 28}, {1020, 166, 120, 28}, "dB"}, {{880, 214, 140, 28}, {1020, 214, 120, 28}, "dB"},
        {{880, 263, 140, 28}, {1020, 263, 120, 28}, "dB"}, {{16, 166, 140, 28}, {156, 166, 120, 28}, "Hz"},
        {{16, 214, 140, 28}, {156, 214, 120, 28}, "Hz"},   {{16, 263, 140, 28}, {156, 263, 120, 28}, "Hz"},
        {{448, 214, 140, 28}, {588, 214, 120, 28}, ""},    {{16, 359, 140, 28}, {156, 359, 130, 28}, ""},
        {{16, 408, 140, 28}, {156, 408, 130, 28}, ""},     {{880, 100, 140, 28}, {1020, 100, 120, 28}, ""},
    };
    for (const EffectPageMode mode : {EffectPageMode::Program, EffectPageMode::Combination})
    {
        const std::vector<PageControl> page = buildMasterEqPage(mode, true, texts);
        const int count = mode == EffectPageMode::Program ? 9 : 10;
        expectNoOverlap(drawnExtents(font, page), "master EQ");
        int controls = 0;
        for (const PageControl& c : page)
            if (!isLabelKind(c.kind)) ++controls;
        EXPECT_EQ(controls, count);
        for (int r = 0; r < count; ++r)
        {
            const Row& row = rows[r];
            // Rows 0 to 6 are value displays, and from row 7 on the controls are choice boxes.
            const PageControlKind kind = r >= 7 ? PageControlKind::ChoiceBox : PageControlKind::ValueDisplay;
            expectBounds(find(page, PageControlKind::RowLabel, r), row.label, "label " + std::to_string(r));
            expectBounds(find(page, kind, r), row.control, "control " + std::to_string(r));
            EXPECT_EQ(find(page, kind, r)->parameter, r);
            const PageControl* unit = find(page, PageControlKind::UnitLabel, r);
            // A row without a unit must have no unit label at all, not one with an empty text.
            if (*row.unit == '\0')
            {
                EXPECT_EQ(unit, nullptr) << r;
                continue;
            }
            ASSERT_NE(unit, nullptr) << r;
            EXPECT_EQ(unit->text, row.unit);
            // The offset of 260 is the label's width of 140 plus the display's 120, so the unit
            // starts where the display ends.
            EXPECT_EQ(rect(unit->bounds), juce::Rectangle<int>(row.label.x + 260, row.label.y, 70, 28));
        }
        EXPECT_EQ(find(page, PageControlKind::ChoiceBox, 7)->items.size(), 32u);
    }
    // With false as the second argument, the page must contain no labels of any kind.
    for (const PageControl& c : buildMasterEqPage(EffectPageMode::Combination, false, texts))
        EXPECT_FALSE(isLabelKind(c.kind));
}

} // namespace
} // namespace zorv::vortan
