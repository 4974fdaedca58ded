#pragma once

// The geometry and content of the effect pages and the master equaliser page, worked out
// without components: which labels, choice boxes and value displays a page has, where they
// sit, which parameter each control is bound to, its range and its item texts. The editors
// only turn these lists into components, so every page can be checked without a window.

#include "engine/params/ParameterRegistry.h"
#include "ui/editors/EffectLayoutTable.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zorv::vortan
{

/** Whether the page edits a program's or a combination's effect slot. */
enum class EffectPageMode
{
    Program,
    Combination,
};

enum class PageControlKind
{
    RowLabel,    // the row's caption, right-justified, translated
    PrefixLabel, // a chain page's stage tag ("[E]"), centred-left, not translated
    UnitLabel,   // the unit after the control ("msec"), left-justified, not translated
    BandLabel,   // the graphic EQ's band frequency beside a unit label, filled by the editor
    ChoiceBox,
    ValueDisplay,
};

inline bool isLabelKind(PageControlKind kind)
{
    return kind == PageControlKind::RowLabel || kind == PageControlKind::PrefixLabel ||
           kind == PageControlKind::UnitLabel || kind == PageControlKind::BandLabel;
}

enum class PageTextJustification
{
    Right,
    Left,
    CentredLeft,
};

/** One component of a page. */
struct PageControl
{
    PageControlKind kind = PageControlKind::RowLabel;
    EffectLayoutRect bounds;   // in the editor's coordinates; height 28
    std::string text;          // labels only
    PageTextJustification justification = PageTextJustification::Right;
    int row = -1;              // the row it belongs to, in page order
    int parameter = -1;        // controls: position of the bound parameter in the editor's list
    int64_t column = -1;       // controls of table rows: the effect column
    ValueRange range{0, 0};    // value displays: the available range; choice boxes: their values
    std::vector<std::string> items; // choice boxes: item i has the id firstItemId + i
    int firstItemId = 1;
};

/** The value-text list of the parameter at a position of the editor's list. */
using ParameterTextSource = std::function<std::vector<std::string>(int parameterPosition)>;

inline constexpr int kEffectPageControlHeight = 28;
inline constexpr int kEffectPageWidth = 1598;
inline constexpr int kEffectPageHeight = 687;

// ---------------------------------------------------------------------------------------
// Effect page

/** Positions in the effect editor's list of 28 bound parameters. */
inline constexpr int kEffectTypeParameter = 0;
inline constexpr int kFirstEffectColumnParameter = 1;
inline constexpr int kControlChannelParameter = 26;
inline constexpr int kOnOffParameter = 27;
inline constexpr int kEffectEditorParameterCount = 28;

inline constexpr int kGraphicEqType = 8;
inline constexpr int kAutoReverseType = 42;

/** A row's caption split into its stage tag, its text and its unit. */
struct SplitLabel
{
    std::string prefix; // "[E]", brackets kept; empty when the label has none
    std::string text;   // trimmed of blanks
    std::string unit;   // between the last "[" and the last "]"; empty when none
};
/** With `takePrefix` a leading bracket group is the stage tag; otherwise only the unit is cut. */
SplitLabel splitRowLabel(const std::string& label, bool takePrefix);

/** The fixed line of every effect page: the ON/OFF switch, the "EFFECT TYPE" label and the
    type selector. */
struct EffectFixedLine
{
    EffectLayoutRect onOffSwitch{20, 100, 200, 28};
    EffectLayoutRect typeLabel{174, 100, 100, 28};
    EffectLayoutRect typeSelector{274, 100, 256, 28};
};
inline constexpr EffectFixedLine kEffectFixedLine{};

/** The page of an effect type: nothing for type 0; for any other type each row of the layout
    table and, on a combination page, the control-channel row after them. Items of the
    control-channel box come from `parameterTexts` (position 26). */
std::vector<PageControl> buildEffectPage(int effectType, EffectPageMode mode,
                                         const ParameterTextSource& parameterTexts);

/** The band texts of graphic EQ variation 0..11 (the "Type" column), band 0..6, without
    parentheses; empty outside. */
const char* getEqBandLabel(int variation, int band);

/** The highest reverse time of the auto reverse page for the state of its "Rec Mode". */
int getAutoReverseTimeLimit(bool recordMode);

// ---------------------------------------------------------------------------------------
// Master equaliser page

inline constexpr int kMasterEqRowCount = 10;
inline constexpr int kMasterEqControlChannelRow = 9;

/** The ten rows of the master equaliser page in the effect page's row form. Row i is bound to
    the parameter at position i; the page reads neither the byte nor the bit index. */
const std::array<EffectLayoutRow, kMasterEqRowCount>& getMasterEqLayout();

/** The master equaliser page: nine rows on a program page, ten on a combination page. Without
    labels (`withLabels` false) only the controls are made. Choice items come from the
    parameters' value texts. */
std::vector<PageControl> buildMasterEqPage(EffectPageMode mode, bool withLabels,
                                           const ParameterTextSource& parameterTexts);

} // namespace zorv::vortan
