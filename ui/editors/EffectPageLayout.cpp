/*
 * Computes what an effect page consists of, as a flat list of labels, choice boxes and value
 * displays with bounds, parameter and range, without creating any component. buildEffectPage takes
 * its rows from getEffectLayout and looks up the column behind each in VortanLibrary, while
 * buildMasterEqPage works from a fixed table whose row order is the parameter order. Both share
 * the label splitting and the conversion from layout units to points. The only state is constant
 * tables, so a page depends on the arguments, the library's data and the texts that the caller's
 * source returns.
 */
#include "ui/editors/EffectPageLayout.h"

#include "engine/core/VortanLibrary.h"

#include <algorithm>
#include <array>

namespace zorv::vortan
{

namespace
{

// The check for an empty list matters: all_of is true for no elements, which would hide the unit
// label of a value that has no texts at all.
bool everyTextEndsWith(const std::vector<std::string>& texts, const std::string& unit)
{
    if (texts.empty() || unit.empty()) return false;
    return std::all_of(texts.begin(), texts.end(),
                       [&unit](const std::string& text) {
                           return text.size() >= unit.size() &&
                                  text.compare(text.size() - unit.size(), unit.size(), unit) == 0;
                       });
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

/** Layout units to the editor's points: x by 4, y by 430 / 160 below the fixed line. */
int32_t pageX(int32_t x)
{
    return 4 * x;
}
// Multiplies before dividing, since 430 / 160 alone would truncate to 2. The result is rounded
// down: y 2 gives 860 / 160 = 5, plus 161 = 166, and y 20 gives 53 + 161 = 214.
int32_t pageY(int32_t y)
{
    return y * 430 / 160 + 161;
}

// Fills only what a text control needs. Parameter, column and range keep the defaults of
// PageControl, and `row` ties the label to the control of the same row.
PageControl label(PageControlKind kind, EffectLayoutRect bounds, std::string text,
                  PageTextJustification justification, int row)
{
    PageControl control;
    control.kind = kind;
    control.bounds = bounds;
    control.text = std::move(text);
    control.justification = justification;
    control.row = row;
    return control;
}

/** Ids count from the range's minimum: id v + 1 for the value v, so the id of every choice
    column (all start at 0) is its index + 1. */
std::vector<std::string> columnItems(int effectType, int64_t column, ValueRange range)
{
    std::vector<std::string> items;
    if (column < 0 || range.max < range.min) return items;
    items.reserve(static_cast<size_t>(range.max - range.min + 1));
    for (int32_t v = range.min; v <= range.max; ++v)
        items.push_back(VortanLibrary::getEffectColumnValueText(static_cast<size_t>(effectType),
                                                                static_cast<size_t>(column), v));
    return items;
}

// The first index is the variation and the second the band, so the order of the sets and of the
// texts inside them carries meaning: variation 1, band 3 is "1.2kHz". getEqBandLabel checks both
// indices before reading.
const std::array<std::array<const char*, 7>, 12> kEqBandLabelSets{{
    {"80Hz", "220Hz", "500Hz", "1kHz", "2.5kHz", "6.3kHz", "16kHz"},
    {"120Hz", "320Hz", "630Hz", "1.2kHz", "3.2kHz", "8kHz", "18kHz"},
    {"63Hz", "180Hz", "550Hz", "1.2kHz", "3.2kHz", "7.5kHz", "18kHz"},
    {"80Hz", "120Hz", "420Hz", "1.5kHz", "3kHz", "6.5kHz", "10kHz"},
    {"160Hz", "320Hz", "750Hz", "1.5kHz", "3kHz", "6kHz", "12kHz"},
    {"120Hz", "250Hz", "500Hz", "1kHz", "2kHz", "4kHz", "8kHz"},
    {"80Hz", "120Hz", "160Hz", "250Hz", "320Hz", "500Hz", "630Hz"},
    {"63Hz", "120Hz", "250Hz", "500Hz", "1kHz", "2kHz", "4kHz"},
    {"800Hz", "1kHz", "1.2kHz", "1.6kHz", "2.5kHz", "3.2kHz", "4kHz"},
    {"320Hz", "500Hz", "800Hz", "1.2kHz", "2kHz", "3.2kHz", "5kHz"},
    {"5kHz", "6.3kHz", "8kHz", "10kHz", "12.5kHz", "16kHz", "18kHz"},
    {"1kHz", "2kHz", "4kHz", "6.3kHz", "8kHz", "12.5kHz", "16kHz"},
}};

} // namespace

// "[E]Trim [dB]" with takePrefix gives prefix "[E]", text "Trim" and unit "dB": the prefix keeps
// its brackets, the unit loses them. The tag has to come off first, or a label with a tag and no
// unit would have its tag read as the unit. Without takePrefix that does happen: "[E]Trim" becomes
// unit "E" and an empty text.
SplitLabel splitRowLabel(const std::string& label, bool takePrefix)
{
    SplitLabel split;
    std::string text = label;
    if (takePrefix && !text.empty() && text[0] == '[')
    {
        const size_t close = text.find(']');
        if (close != std::string::npos)
        {
            split.prefix = text.substr(0, close + 1);
            text = text.substr(close + 1);
        }
    }
    const size_t open = text.rfind('[');
    if (open != std::string::npos)
    {
        const size_t close = text.rfind(']');
        // A unit whose ']' is missing runs to the end of the text. Anything after a closing ']' is
        // dropped, because the text is cut at the '['.
        const size_t end = close != std::string::npos && close > open ? close : text.size();
        split.unit = text.substr(open + 1, end - open - 1);
        text = text.substr(0, open);
    }
    split.text = trimmed(text);
    return split;
}

// For each row the list holds the row label, then the prefix, unit and band labels where they
// apply, then the control itself. The number of entries per row varies, so entries belong together
// by their `row` and not by their position in the list.
std::vector<PageControl> buildEffectPage(int effectType, EffectPageMode mode,
                                         const ParameterTextSource& parameterTexts)
{
    std::vector<PageControl> page;
    // Type 0 has no page. Refusing types out of range here also keeps getEffectLayout from
    // answering them with the rows of type 0.
    if (effectType <= 0 || effectType >= kEffectLayoutTypeCount) return page;

    std::vector<EffectLayoutRow> rows = getEffectLayout(effectType);
    // The control channel is the slot's, not the type's: the editor appends its row.
    const size_t controlChannelRow = rows.size();
    // The byte and bit of -1 are never looked up, because the loop recognises this row by its
    // index. Being last, it can be left out in Program mode without shifting the index of another
    // row.
    rows.push_back({"CONTROL CH", {220, 100, 130, 0}, -1, -1, kEffectLayoutModulationSource});

    bool tagSeen = false;
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const EffectLayoutRow& row = rows[r];
        const bool appended = r == controlChannelRow;
        if (appended && mode == EffectPageMode::Program) continue;
        const int rowIndex = static_cast<int>(r);

        int64_t column = -1;
        ValueRange range{0, 0};
        int parameter = kControlChannelParameter;
        // The appended row must stay out of this lookup: its -1 would turn into a huge index in
        // the casts to size_t.
        if (!appended)
        {
            column = VortanLibrary::findEffectColumnByBit(static_cast<size_t>(effectType),
                                                          static_cast<size_t>(row.byteIndex),
                                                          static_cast<size_t>(row.bitIndex));
            // Every row names a column of its type (the table's check); a row that did not
            // would have nothing to bind, so it shows its label alone.
            if (column >= 0)
            {
                range = VortanLibrary::getEffectColumnRange(static_cast<size_t>(effectType),
                                                            static_cast<size_t>(column));
                parameter = kFirstEffectColumnParameter + static_cast<int>(column);
            }
            else
            {
                parameter = -1;
            }
        }

        const SplitLabel split = splitRowLabel(row.label, true);
        if (!split.prefix.empty()) tagSeen = true;

        // Once a stage tag has been seen, rows of the first two label columns move right so
        // that the tags have a column of their own.
        int32_t offset = 0;
        // The shift is in points, after scaling: x 4 becomes 16 + 50 = 66, which clears the prefix
        // label at 20 to 60. The flag stays set for the remaining rows, while rows before the
        // first tag keep their place, so the order of the rows affects the layout.
        if (tagSeen && row.bounds.x == 4) offset = 50;
        if (tagSeen && row.bounds.x == 112) offset = 25;
        const int32_t x = pageX(row.bounds.x) + offset;
        // The control channel's y is already in points. At 100 it lies above the page's rows,
        // whose first line starts at 166.
        const int32_t y = appended ? row.bounds.y : pageY(row.bounds.y);
        const int32_t w = row.bounds.width;
        constexpr int32_t h = kEffectPageControlHeight;

        // With w = 130 and x = 16 the label spans 16 to 156, the control 156 to 276, and the unit
        // label starts at x + 2 * w = 276. The three widths depend on each other, so changing one
        // means changing its neighbours.
        page.push_back(label(PageControlKind::RowLabel, {x, y, w + 10, h}, split.text,
                             PageTextJustification::Right, rowIndex));
        if (!split.prefix.empty())
            page.push_back(label(PageControlKind::PrefixLabel, {20, y, 40, h}, split.prefix,
                                 PageTextJustification::CentredLeft, rowIndex));
        if (!split.unit.empty())
        {
            page.push_back(label(PageControlKind::UnitLabel, {x + 2 * w, y, 70, h}, split.unit,
                                 PageTextJustification::Left, rowIndex));
            // The text starts empty because it depends on the chosen variation, not on the row;
            // getEqBandLabel has the texts. The label starts 35 points into the unit label's area,
            // which leaves room for a short unit only.
            if (effectType == kGraphicEqType)
                page.push_back(label(PageControlKind::BandLabel, {x + 2 * w + 35, y, 70, h}, "",
                                     PageTextJustification::Left, rowIndex));
        }
        if (parameter < 0) continue;

        PageControl control;
        control.bounds = {x + w + 10, y, w - 10, h};
        control.row = rowIndex;
        control.parameter = parameter;
        control.column = column;
        control.range = range;
        if (isChoiceKind(row.kind))
        {
            control.kind = PageControlKind::ChoiceBox;
            if (appended)
            {
                // Without a text source the box has no items and the range below becomes 0 to -1,
                // a maximum under the minimum that stands for no choice at all.
                control.items = parameterTexts ? parameterTexts(kControlChannelParameter)
                                               : std::vector<std::string>{};
                control.firstItemId = 1;
                control.range = {0, static_cast<int32_t>(control.items.size()) - 1};
            }
            else
            {
                control.items = columnItems(effectType, column, range);
                control.firstItemId = range.min + 1;
            }
            page.push_back(std::move(control));
        }
        else if (isValueDisplayKind(row.kind))
        {
            control.kind = PageControlKind::ValueDisplay;
            page.push_back(std::move(control));
        }
    }
    return page;
}

// Returns an empty string, never null, for a variation outside 0..11 or a band outside 0..6, so
// the result can be shown without a check.
const char* getEqBandLabel(int variation, int band)
{
    if (variation < 0 || variation >= static_cast<int>(kEqBandLabelSets.size()) || band < 0 || band >= 7)
        return "";
    return kEqBandLabelSets[static_cast<size_t>(variation)][static_cast<size_t>(band)];
}

int getAutoReverseTimeLimit(bool recordMode)
{
    return recordMode ? 156 : 222;
}

// A row's position is also its parameter index in buildMasterEqPage, so moving a row binds its
// control to another parameter. The byte and bit numbers are not read there.
const std::array<EffectLayoutRow, kMasterEqRowCount>& getMasterEqLayout()
{
    static const std::array<EffectLayoutRow, kMasterEqRowCount> rows{{
        {"Gain [dB]", {220, 2, 130, 0}, 0, 0, kEffectLayoutWideValueDisplay},
        {"Gain [dB]", {220, 20, 130, 0}, 0, 0, kEffectLayoutWideValueDisplay},
        {"Gain [dB]", {220, 38, 130, 0}, 0, 0, kEffectLayoutWideValueDisplay},
        {"Low CutOff [Hz]", {4, 2, 130, 0}, 0, 0, kEffectLayoutWideValueDisplay},
        {"Mid CutOff [Hz]", {4, 20, 130, 0}, 0, 0, kEffectLayoutWideValueDisplay},
        {"High CutOff [Hz]", {4, 38, 130, 0}, 0, 0, kEffectLayoutWideValueDisplay},
        {"Q", {112, 20, 130, 0}, 6, 0, kEffectLayoutWideValueDisplay},
        {"Low Gain Mod-Src", {4, 74, 130, 0}, 0, 0, kEffectLayoutModulationSource},
        {"High Gain Mod-Src", {4, 92, 130, 0}, 0, 0, kEffectLayoutModulationSource},
        {"CONTROL CH", {220, 100, 130, 0}, 0, 0, kEffectLayoutModulationSource},
    }};
    return rows;
}

// With labels off the list holds exactly one control per row, so position and row index agree.
// With labels on a row adds up to two more entries, and only `row` and `parameter` identify a
// control.
std::vector<PageControl> buildMasterEqPage(EffectPageMode mode, bool withLabels,
                                           const ParameterTextSource& parameterTexts)
{
    std::vector<PageControl> page;
    const auto& rows = getMasterEqLayout();
    // The program page has no control channel: its last row is the high modulation source.
    const int rowCount = mode == EffectPageMode::Program ? kMasterEqControlChannelRow : kMasterEqRowCount;
    for (int r = 0; r < rowCount; ++r)
    {
        const EffectLayoutRow& row = rows[static_cast<size_t>(r)];
        const int32_t w = row.bounds.width;
        constexpr int32_t h = kEffectPageControlHeight;
        const bool last = r == kMasterEqControlChannelRow;
        // The control channel sits on the fixed line, at its y unscaled.
        const int32_t x = pageX(row.bounds.x);
        const int32_t y = last ? row.bounds.y : pageY(row.bounds.y);

        // No prefix is taken because none of these labels starts with a stage tag; the brackets
        // here only hold units.
        const SplitLabel split = splitRowLabel(row.label, false);
        if (withLabels)
        {
            page.push_back(label(PageControlKind::RowLabel, {x, y, w + 10, h}, split.text,
                                 PageTextJustification::Right, r));
            // A value whose every text names its unit ("3.20 kHz") would show it twice.
            const bool textsNameUnit =
                !isChoiceKind(row.kind) && parameterTexts && everyTextEndsWith(parameterTexts(r), split.unit);
            // "Low CutOff [Hz]" loses its unit label when all its texts end in "Hz", as "3.20 kHz"
            // does. Without a text source, or with an empty list, the unit stays visible.
            if (!split.unit.empty() && !textsNameUnit)
                page.push_back(label(PageControlKind::UnitLabel, {x + 2 * w, y, 70, h}, split.unit,
                                     PageTextJustification::Left, r));
        }

        PageControl control;
        control.row = r;
        control.parameter = r;
        if (isChoiceKind(row.kind))
        {
            control.kind = PageControlKind::ChoiceBox;
            // The modulation source rows have no unit label to their right, so their boxes can use
            // the full width of 130. The control channel keeps the 120 it has on the effect pages,
            // so it looks the same on both.
            control.bounds = {x + w + 10, y, last ? w - 10 : w, h};
            control.items = parameterTexts ? parameterTexts(r) : std::vector<std::string>{};
            control.firstItemId = 1;
            control.range = {0, static_cast<int32_t>(control.items.size()) - 1};
        }
        else
        {
            // No range of its own: the display takes its parameter's.
            control.kind = PageControlKind::ValueDisplay;
            control.bounds = {x + w + 10, y, w - 10, h};
        }
        page.push_back(std::move(control));
    }
    return page;
}

} // namespace zorv::vortan
