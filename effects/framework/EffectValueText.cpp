/*
 * Turns a stored effect parameter value and a format kind into the text a display shows.
 * formatEffectValue is one switch over the kind: numeric kinds scale the value or send it through
 * a function from ValueCurves.h, round or truncate it, and build the text in a TextBuffer, while
 * list kinds use the value as an index into a constant table. Kinds 108 to 127 are resolved after
 * the switch from the routing table, and a kind without a rule gives an empty string.
 * modulationSourceName reads the same name table as kind 22 for callers that hold a source number.
 * The tables are constant and each buffer lives inside one call, so there is no shared state and
 * no required order of calls.
 */
#include "effects/framework/EffectValueText.h"

#include "effects/framework/ValueCurves.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace zorv::vortan::effect
{

namespace
{

/** A text built in a fixed buffer, with numbers written by std::to_chars so that the
    C locale never changes a decimal point. Appends that do not fit are dropped; no
    defined text comes near the capacity. */
class TextBuffer
{
public:
    TextBuffer& add(std::string_view s)
    {
        // A string longer than the space left is cut to what fits. A number that does not fit is
        // left out whole instead, because std::to_chars then reports an error and length stays as
        // it was.
        const std::size_t n = s.size() < room() ? s.size() : room();
        for (std::size_t i = 0; i < n; ++i) buffer[length++] = s[i];
        return *this;
    }

    /** "%d", or "%+d" with plus. */
    TextBuffer& addInt(int64_t n, bool plus = false)
    {
        // std::to_chars writes a minus sign but no plus, so the plus is added here. Zero counts as
        // positive and reads "+0".
        if (plus && n >= 0) add("+");
        const auto r = std::to_chars(cursor(), limit(), n);
        if (r.ec == std::errc()) length = static_cast<std::size_t>(r.ptr - buffer);
        return *this;
    }

    /** "%.Nf", or "%+.Nf" with plus. */
    TextBuffer& addFixed(double x, int precision, bool plus = false)
    {
        // The sign bit is tested rather than x >= 0 because std::to_chars prints negative zero
        // with its minus. With a plain comparison -0.0 would come out as "+-0.0".
        if (plus && !std::signbit(x)) add("+");
        const auto r = std::to_chars(cursor(), limit(), x, std::chars_format::fixed, precision);
        if (r.ec == std::errc()) length = static_cast<std::size_t>(r.ptr - buffer);
        return *this;
    }

    /** "%.Ng": what an output stream with precision N writes in its default notation. */
    TextBuffer& addGeneral(double x, int precision)
    {
        // Precision counts significant digits here, not decimals, and trailing zeros are dropped:
        // with precision 4, 2.5 gives "2.5" and 150 gives "150".
        const auto r = std::to_chars(cursor(), limit(), x, std::chars_format::general, precision);
        if (r.ec == std::errc()) length = static_cast<std::size_t>(r.ptr - buffer);
        return *this;
    }

    // Returns a copy that owns its characters, so the helpers below can build a text in a
    // temporary TextBuffer and return the result.
    std::string str() const { return std::string(buffer, length); }

private:
    static constexpr std::size_t kCapacity = 255;
    std::size_t room() const { return kCapacity - length; }
    char* cursor() { return buffer + length; }
    char* limit() { return buffer + kCapacity; }

    char buffer[kCapacity + 1] = {};
    std::size_t length = 0;
};

/** Float to a printable integer: NaN reads as 0, values beyond the 32-bit range as its ends. */
int64_t toInt(float x)
{
    // NaN must be caught first: it fails both range tests below and would reach the cast, which is
    // undefined for it.
    if (!(x == x)) return 0;
    // As a float, 2147483647 becomes 2147483648, so this test catches 2^31 and above. The next
    // smaller float still fits the 32-bit range.
    if (x >= 2147483647.0f) return 2147483647;
    if (x <= -2147483648.0f) return -2147483648LL;
    return static_cast<int64_t>(x);
}

/** Nearest whole number, halves away from zero. */
int64_t roundInt(float v)
{
    // Rounding to an integer also removes negative zero: -0.4 becomes 0, and 2.5 and -2.5 become 3
    // and -3.
    return toInt(std::round(v));
}

/** Truncation toward zero. */
int64_t truncInt(float v)
{
    // Each kind picks either this or roundInt. A value of 2.6 gives 2 here and 3 there, so
    // swapping them changes the text of fractional values.
    return toInt(std::trunc(v));
}

// Lets both arms of a conditional have the type std::string when one is a fixed word and the other
// a formatted number.
std::string text(std::string_view s)
{
    return std::string(s);
}

std::string intText(int64_t n, bool plus = false)
{
    return TextBuffer().addInt(n, plus).str();
}

std::string fixedText(double x, int precision, bool plus = false)
{
    return TextBuffer().addFixed(x, precision, plus).str();
}

std::string generalText(double x, int precision)
{
    return TextBuffer().addGeneral(x, precision).str();
}

/** A list indexed by min(round(v), count - 1); a negative index counts as beyond the
    end and reads the last entry. */
template <std::size_t N> std::string clampedList(float v, const char* const (&entries)[N])
{
    // With the two entries of kOffOn, 0.4 reads "Off", 0.6 reads "On", and both -1 and 2 read
    // "On". NaN becomes 0 and reads the first entry.
    const int64_t r = roundInt(v);
    const std::size_t index = (r < 0 || r >= static_cast<int64_t>(N)) ? N - 1 : static_cast<std::size_t>(r);
    return entries[index];
}

/** A list indexed by trunc(v). The catalogue keeps every such parameter within its
    list; a value outside reads the nearest end. */
template <std::size_t N> std::string plainList(int64_t index, const char* const (&entries)[N])
{
    // Unlike clampedList, a negative index reads the first entry, not the last.
    if (index < 0) index = 0;
    if (index >= static_cast<int64_t>(N)) index = static_cast<int64_t>(N) - 1;
    return entries[index];
}

// The integer overload stays separate so that a caller can shift the index before the lookup, as
// kind 97 does.
template <std::size_t N> std::string plainList(float v, const char* const (&entries)[N])
{
    return plainList(truncInt(v), entries);
}

/** First text when trunc(v) is 0, second otherwise. */
std::string switchText(float v, const char* off, const char* on)
{
    // Everything strictly between -1 and 1 truncates to 0 and gives the first text, so 0.9 is
    // still "off". Every other value, negative ones included, gives the second.
    return truncInt(v) == 0 ? off : on;
}

/** Hertz as "%d" below 1000, else "%.2fk" of kilohertz; the value is rounded first. */
std::string hzText(float f)
{
    // Rounding before the comparison keeps the two notations from meeting badly: 999.6 becomes
    // 1000 and reads "1.00k", not "1000".
    const int64_t r = roundInt(f);
    if (r < 1000) return intText(r);
    return TextBuffer().addFixed(static_cast<float>(r) * 0.001f, 2).add("k").str();
}

/** "a.b0k" of two whole numbers. */
std::string kiloText(int64_t a, int64_t b, bool minus = false)
{
    // The sign comes as a flag because a whole part of 0 could not carry it. b must be a single
    // digit 0..9 to read as tenths: 1 and 2 give "1.20k".
    TextBuffer t;
    if (minus) t.add("-");
    return t.addInt(a).add(".").addInt(b).add("0k").str();
}

/** "%d: %d" of two whole numbers. */
std::string ratioText(int64_t a, int64_t b)
{
    return TextBuffer().addInt(a).add(": ").addInt(b).str();
}

/** Wet/Dry: "Dry", "n: 100-n", "Wet". */
std::string wetDryText(int64_t n)
{
    // There is no range check: 30 gives "30: 70", while a value above 100 would show a negative
    // dry part.
    if (n == 0) return "Dry";
    if (n == 100) return "Wet";
    return ratioText(n, 100 - n);
}

/** Bipolar Wet/Dry -100..100. */
std::string bipolarWetDryText(int64_t n)
{
    // The dry part is 100 minus the magnitude, so -30 gives "-30: 70". Values beyond -100..100
    // read "Invalid", which wetDryText does not do.
    if (n == 100) return "Wet";
    if (n >= 1 && n <= 99) return ratioText(n, 100 - n);
    if (n == 0) return "Dry";
    if (n >= -99 && n <= -1) return ratioText(n, n + 100);
    if (n == -100) return "-Wet";
    return "Invalid";
}

/** A number in engine units over a piecewise curve, shown with two decimals and the
    "k" of kilohertz from 1000 up; below 1000 truncated to whole hertz. */
std::string hzOrKiloText(float f, bool plus)
{
    // The magnitude picks the notation, so negative values use "k" as well: -1500 gives "-1.50k".
    // The value is not rounded first as in hzText, so 999.9 reads "999".
    if (std::fabs(f) >= 1000.0f) return TextBuffer().addFixed(f / 1000.0f, 2, plus).add("k").str();
    return intText(truncInt(f), plus);
}

// The position in this table is the source number, so reordering entries renames stored settings.
// The size is fixed by kModulationSourceCount: a surplus entry fails to compile, but a missing one
// would leave a null pointer at the end, which is also the entry that out-of-range numbers read.
constexpr const char* kModulationSources[kModulationSourceCount] = {
    "Off",
    "Gate 1",
    "Gate 1+Damper",
    "Gate 2",
    "Gate 2+Damper",
    "Note Number",
    "Velocity",
    "After Touch",
    "JS X",
    "JS+Y (CC#1)",
    "JS-Y",
    "Pedal (CC#4)",
    "FxCtrl1 (CC#12)",
    "FxCtrl2 (CC#13)",
    "Ribbon",
    "Slider",
    "Knob 1 [-/+]",
    "Knob 2 [-/+]",
    "Knob 3 [-/+]",
    "Knob 4 [-/+]",
    "Knob 1 [+]",
    "Knob 2 [+]",
    "Knob 3 [+]",
    "Knob 4 [+]",
    "Damper (CC#64)",
    "Porta.SW (CC#65)",
    "Sostenuto (CC#66)",
    "SW 1",
    "SW 2",
    "Foot SW (CC#82)",
    "External",
    "Tempo",
};

// In this and the following lists the position of an entry is the value it stands for, so an entry
// inserted in the middle shifts the text of all values after it. The list helpers take their upper
// limit from the array length, so appending needs no other change here.
constexpr const char* kOffOn[] = {"Off", "On"};
constexpr const char* kAmplifierTypes[] = {"SS", "EL84", "6L6"};
// "Envelope Select" of type 002: 0 mixes both channels into one detector ("L/R Mix"),
// 1 follows each channel on its own ("L/R Individually"). The compressor follows this
// text, so that type 003, whose list starts with the same two meanings, reads the
// field the same way.
constexpr const char* kEnvelopeSelect2[] = {"L/R Mix", "L/R Individually"};
constexpr const char* kEnvelopeSelect4[] = {"L/R Mix", "L Only", "R Only", "L/R Individually"};
constexpr const char* kEnvelopeSelectGate[] = {"D-mod", "L/R Mix", "L Only", "R Only"};
constexpr const char* kDriveModes[] = {"Overdrive", "Hi-Gain"};
constexpr const char* kBaseNotes[] = {"1/16", "1/12", "1/8", "1/6", "1/4", "1/3", "1/2", "1/1"};
// Two shorter notes come before "1/16", so the same value means different notes in the two lists:
// 0 is "1/16" in kBaseNotes but "1/32" here.
constexpr const char* kStepBaseNotes[] = {"1/32", "1/24", "1/16", "1/12", "1/8",
                                          "1/6",  "1/4",  "1/3",  "1/2",  "1/1"};
constexpr const char* kOscModes[] = {"Note (Key Follow)", "Fixed"};
constexpr const char* kDmodLfo[] = {"D-mod", "LFO"};
constexpr const char* kVowels[] = {"A", "I", "U", "E", "O"};
constexpr const char* kLfoWaveforms[] = {"Triangle", "Sine", "Vintage", "Up", "Down"};
constexpr const char* kSpeeds[] = {"Slow", "Medium", "Fast"};
constexpr const char* kRotateStop[] = {"Rotate", "Stop"};
constexpr const char* kReflectionTypes[] = {"Sharp", "Loose", "Modulation", "Reverse"};
constexpr const char* kMultitapModes[] = {"Normal", "CrossFeedBack", "CrossPan1", "CrossPan2"};
constexpr const char* kControlTargets[] = {"None", "Out", "FB"};
constexpr const char* kRhythmPatterns[] = {"|---", "-|--", "--|-", "---|", "||--", "|-|-", "|--|",
                                           "-||-", "-|-|", "--||", "|||-", "||-|", "|-||", "-|||",
                                           "||||", "-|-3", "--|3", "||-3", "|-|3", "-||3", "|||3"};
constexpr const char* kSweepModes[] = {"Auto", "Dmod", "LFO"};
constexpr const char* kPhaserTremoloTypes[] = {"Phs - Trml",    "Phs - Trml Spin",    "Phs - Trml LR",
                                               "Phs LR - Trml", "Phs LR - Trml Spin", "Phs LR - Trml LR"};
constexpr const char* kDirectMix[] = {"Always On", "Always Off", "Cross Fade"};
constexpr const char* kPans13[] = {"L6", "L5", "L4", "L3", "L2", "L1", "C",
                                   "R1", "R2", "R3", "R4", "R5", "R6"};
constexpr const char* kNoteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr const char* kControlModesDmod[] = {"Manual", "LFO", "Dmod"};
constexpr const char* kRecordSpeeds[] = {"33 1/3", "45", "78"};
constexpr const char* kOffReset[] = {"Off", "RESET"};
constexpr const char* kRecOffOn[] = {"REC Off", "REC On"};
constexpr const char* kGraphicEqTypes[] = {"1:Wide 1",      "2:Wide 2",      "3:Wide 3", "4:Half Wide 1",
                                           "5:Half Wide 2", "6:Half Wide 3", "7:Low",    "8:Wide Low",
                                           "9:Mid",         "10:Wide Mid",   "11:High",  "12:Wide High"};
// Same order as kSweepModes but spelled "D-mod". Kind 133 reads this list and kind 91 the other.
constexpr const char* kWahSweepModes[] = {"Auto", "D-mod", "LFO"};
constexpr const char* kTapStatus[] = {"Always On", "Always Off", "On->Off(dm)", "Off->On(dm)"};
constexpr const char* kPanningPresets[] = {"1 : L 1 2 3 4 5 6 R", "2 : L 135 246 R", "3 : L 1 3 5 2 4 6 R",
                                           "4 : L 1 4 5 6 3 2 R"};
// Differs from kControlModesDmod only in the spelling of the last entry, and in name only by one
// capital letter. Kind 136 reads this list and kind 99 the other.
constexpr const char* kControlModesDMod[] = {"Manual", "LFO", "DMod"};

/** Processing order of the chained types, kinds 108 to 127: first text for 0. */
constexpr const char* kRoutings[20][2] = {
    {"CMP -> WAH", "WAH -> CMP"},   {"CMP -> AMP", "AMP -> CMP"},   {"CMP -> OD", "OD -> CMP"},
    {"CMP -> PEQ", "PEQ -> CMP"},   {"CMP -> FLNG", "FLNG -> CMP"}, {"CMP -> DLY", "DLY -> CMP"},
    {"LMT -> PEQ", "PEQ -> LMT"},   {"LMT -> FLNG", "FLNG -> LMT"}, {"LMT -> PHS", "PHS -> LMT"},
    {"LMT -> DLY", "DLY -> LMT"},   {"XCT -> CMP", "CMP -> XCT"},   {"XCT -> LMT", "LMT -> XCT"},
    {"OD -> AMP", "AMP -> OD"},     {"OD -> FLNG", "FLNG -> OD"},   {"OD -> PHS", "PHS -> OD"},
    {"DECI -> AMP", "AMP -> DECI"}, {"DECI -> CMP", "CMP -> DECI"}, {"PEQ -> WAH", "WAH -> PEQ"},
    {"CMP -> PHS", "PHS -> CMP"},   {"WAH -> AMP", "AMP -> WAH"},
};

/** Step rate amount of kind 18. */
float stepRateAmount(float v)
{
    // The magnitude runs through four straight pieces that meet at their ends: 50 gives 5, 75
    // gives 10, 85 gives 20, and 90 gives 30. Truncating first means that only whole steps are
    // shown.
    const int64_t n = std::abs(truncInt(v));
    const float nf = static_cast<float>(n);
    float r;
    if (n < 50)
        r = 0.1f * nf;
    else if (n < 75)
        r = 5.0f + 0.2f * (nf - 50.0f);
    else if (n < 85)
        r = 10.0f + (nf - 75.0f);
    else
        r = 20.0f + 2.0f * (nf - 85.0f);
    // The sign is put back only for a nonzero step. Otherwise -0.5 would return negative zero and
    // read "-0.00" instead of "+0.00".
    return (v < 0.0f && n != 0) ? -r : r;
}

std::string compressionRatioText(float v)
{
    const int64_t n = truncInt(v);
    // A negative r marks the infinite ratio and survives when n is 131 or more. The pieces give
    // 1.0 at 0, 10.0 at 90, 11.0 at 91 and 50.0 at 130.
    float r = -1.0f;
    if (n < 91)
        r = v / 10.0f + 1.0f;
    else if (n < 131)
        r = v - 80.0f;
    if (r < 0.0f) return "Inf : 1";
    return TextBuffer().addFixed(r, 1).add(" : 1").str();
}

std::string graphicEqText(float v)
{
    // Values under 10 in magnitude are padded to two whole digits, so the sign must be written by
    // hand ahead of the zero: 7 gives "+03.5", -7 gives "-03.5", 0 gives "+00.0" and 24 gives
    // "+12.0".
    const float c = v * 0.5f;
    if (c > -10.0f && c < 0.0f) return TextBuffer().add("-0").addFixed(-c, 1).str();
    if (c >= 0.0f && c < 10.0f) return TextBuffer().add("+0").addFixed(c, 1).str();
    return fixedText(c, 1, true);
}

std::string samplingAmountText(float v)
{
    // Below 5 the value counts in steps of 200, so 4 reads "800".
    if (std::fabs(v) < 5.0f) return intText(truncInt(200.0f * v));
    // From 5 up, n is the amount in tenths of a thousand, split into whole part and digit: 5 gives
    // 10 and "1.00k", and -6 gives 12 and "-1.20k". The first piece also reaches 1000 at 5, so the
    // scale has no jump.
    const int64_t n = truncInt(2.0f * (std::fabs(v) - 5.0f) + 10.0f);
    return kiloText(n / 10, n % 10, v < 0.0f);
}

std::string noteText(float v)
{
    const int64_t n = truncInt(v);
    // Octaves count from 0 at note 0, so 60 reads "C5".
    int64_t octave = n / 12;
    int64_t note = n % 12;
    // C++ division truncates toward zero, so a negative note leaves a negative remainder that
    // would index before the table. For -1 the remainder -1 becomes 11 and the octave 0 becomes
    // -1, which gives "B-1".
    if (note < 0)
    {
        note += 12;
        octave -= 1;
    }
    return TextBuffer().add(kNoteNames[note]).addInt(octave).str();
}

std::string lfoRateAmountText(float v, float (*curve)(float))
{
    // The curve receives twice the magnitude, so the sign is written separately: -3 shows "-"
    // followed by the curve at 6.
    return TextBuffer().add(v >= 0.0f ? "+" : "-").addFixed(curve(std::fabs(2.0f * v)), 2).str();
}

/** Signed LFO rate amount of kind 141. This display once put the last piece's boundary at
    104 instead of 105, so 104 showed 9.00 Hz while the effect runs its LFO at 9.80 Hz
    (the rate curve at twice the amount); it now reads the same curve as the effect on
    both sides. */
std::string signedLfoRateText(float v)
{
    const float r = curveSignedRate4Seg(v) + 0.0f; // + 0 turns -0 into +0
    TextBuffer t;
    if (r >= 0.0f) t.add("+");
    return t.addFixed(r, 2).str();
}

} // namespace

// The argument is unsigned, so a negative number converted to it becomes very large and reads the
// last name. The returned pointer refers to constant text that the caller must not free.
const char* modulationSourceName(uint32_t source)
{
    return kModulationSources[source < kModulationSourceCount ? source : kModulationSourceCount - 1];
}

// v is the parameter's stored number, not the unit shown: kind 12 turns 2 into "+90". Cases are
// grouped by how they read the value, not by number, so look for a kind across the whole switch
// before adding one.
std::string formatEffectValue(float v, EffectValueFormat kind)
{
    switch (kind)
    {
    // Numbers scaled and printed.
    case 0:
        return intText(roundInt(v));
    case 1:
        return intText(roundInt(v), true);
    case 2:
        return fixedText(v * 0.5f, 1);
    case 3:
        return fixedText(v * 0.5f, 1, true);
    case 4:
        return fixedText(v * 0.1f, 1);
    case 5:
        return fixedText(v * 0.01f, 2);
    case 6:
        return fixedText(v * 0.01f, 2, true);
    case 7:
        // Scaling comes before rounding, so half steps survive: 1.5 reads "3".
        return intText(roundInt(2.0f * v));
    case 8:
        return intText(roundInt(2.0f * v), true);
    case 9:
        return intText(roundInt(4.0f * v));
    case 10:
        return intText(roundInt(10.0f * v));
    case 11:
        return intText(roundInt(10.0f * v), true);
    case 12:
        return intText(roundInt(45.0f * v), true);
    case 13:
        return intText(roundInt(90.0f * v), true);
    case 103:
        // The scale starts at 0.5: 0 reads "0.5" and 25 reads "3.0".
        return fixedText(0.1f * v + 0.5f, 1);
    case 131:
        return fixedText(v / 10.0f, 1);

    // Rates and frequencies.
    case 14:
        return fixedText(curveRate4Seg(v), 2);
    case 15:
        return lfoRateAmountText(v, curveRate4Seg);
    case 16:
        return fixedText(curveRate3Seg(v), 2);
    case 17:
        return fixedText(curveRate4SegB(v), 2);
    case 18:
        return fixedText(stepRateAmount(v), 2, true);
    case 19:
        return lfoRateAmountText(v, curveRate4SegB);
    case 128:
        return fixedText(curveSignedRateInt(v), 2);
    case 141:
        return signedLfoRateText(v);
    case 20:
    {
        // The value counts tenths of a thousand: 125 splits into 12 and 5 and reads "12.50k", and
        // 3 reads "0.30k".
        const int64_t a = truncInt(v / 10.0f);
        const int64_t b = truncInt(v - 10.0f * static_cast<float>(a));
        return kiloText(a, b);
    }
    case 21:
        return samplingAmountText(v);
    case 30:
        // Kinds 30 to 33 are straight scales given by step and start. Here 0 reads "20" and 49
        // reaches 1000, which hzText shows as "1.00k".
        return hzText(20.0f * v + 20.0f);
    case 31:
        return hzText(50.0f * v + 50.0f);
    case 32:
        return hzText(100.0f * v + 300.0f);
    case 33:
        return hzText(100.0f * v + 500.0f);
    case 34:
        return hzText(curveHzTable19(v));
    case 35:
        return hzText(curveHz300(v));
    case 36:
        return hzText(curveHz500(v));
    case 38:
        return hzText(curveHz20(v));
    case 65:
        return hzOrKiloText(curveHz3Seg(v), false);
    case 140:
        return hzOrKiloText(curveSignedHz3Seg(v), true);

    // Times, Q, ratios and levels.
    case 37:
        return fixedText(curveQ(v), 1);
    case 39:
        return compressionRatioText(v);
    case 40:
    {
        const int64_t n = roundInt(v);
        // -39 is the bottom step and stands for minus infinity. -38 is still printed as a number,
        // and 0 reads "+0".
        return n == -39 ? text("-Inf") : intText(n, true);
    }
    case 41:
    {
        // Same scale as kind 40, stored 7 higher: 7 reads "+0" and -32 reads "-Inf".
        const int64_t n = roundInt(v) - 7;
        return n == -39 ? text("-Inf") : intText(n, true);
    }
    case 51:
        return fixedText(curveTenthsBelow100(v), 1);
    case 62:
        return generalText(curveTime3Seg(v), 4);
    case 66:
    case 67:
    {
        // The two kinds share a shape with steps of 1 up to 50, then 5 up to the knee, then 10.
        // base must equal the middle piece at the knee or the scale jumps: 50 + 5 * 20 = 150 for
        // kind 66 and 50 + 5 * 50 = 300 for kind 67. Both end at 680, for 123 and 138.
        const int64_t upper = kind == 66 ? 123 : 138;
        const int64_t knee = kind == 66 ? 70 : 100;
        const int64_t base = kind == 66 ? 150 : 300;
        int64_t r = roundInt(v);
        r = r < 0 ? 0 : (r > upper ? upper : r);
        const int64_t t = r < 50 ? r : (r < knee ? 50 + 5 * (r - 50) : base + 10 * (r - knee));
        return intText(t);
    }
    case 68:
    case 69:
        return generalText(curveExpandAbove100(v), 4);
    case 81:
        // The first number shown is "0.50", at 50; everything below reads "Stop".
        return v < 50.0f ? text("Stop") : fixedText(v * 0.01f, 2);
    case 88:
    {
        // The value is used unrounded in pieces that grow coarser: 1 gives 0.6, 3 gives 1.0, 9
        // gives 4.0, and from there each step adds 1. Everything below 1, negative values
        // included, stays at 0.5.
        float q;
        if (v < 1.0f)
            q = 0.5f;
        else if (v < 3.0f)
            q = 0.6f + 0.2f * (v - 1.0f);
        else if (v < 9.0f)
            q = 1.0f + 0.5f * (v - 3.0f);
        else
            q = v - 5.0f;
        return fixedText(q, 1);
    }
    case 89:
    {
        int64_t r = roundInt(v);
        // The limit of 115 sets the highest text, 50.0. The pieces meet at 50 (5.0) and at 75
        // (10.0).
        r = r < 0 ? 0 : (r > 115 ? 115 : r);
        const float rf = static_cast<float>(r);
        const float t = r < 50 ? 0.1f * rf : (r < 75 ? 5.0f + 0.2f * (rf - 50.0f) : rf - 65.0f);
        return fixedText(t, 1);
    }
    case 93:
        return generalText(curveTime3SegB(v), 4);
    case 130:
        return graphicEqText(v);

    // Special numbers.
    case 23:
    {
        const int64_t n = truncInt(v);
        // 39 is a reserved step that shows a word instead of a number. Kind 24 does the same at
        // 43, but rounds where this one truncates.
        return n == 39 ? text("MIDI") : intText(n);
    }
    case 24:
    {
        const int64_t n = roundInt(v);
        return n == 43 ? text("MIDI") : intText(n);
    }
    case 48:
        // Stored values start at 0 for a factor of one: 0 reads "x1" and 3 reads "x4".
        return TextBuffer().add("x").addInt(truncInt(v + 1.0f)).str();
    case 58:
    {
        const int64_t r = roundInt(v);
        if (r == 0) return "Bottom";
        if (r == 50) return "Center";
        if (r == 100) return "Top";
        return intText(r);
    }
    case 70:
    case 71:
    {
        const int64_t n = truncInt(v);
        if (n == 0) return "L";
        if (n == 100) return "R";
        // Kind 70 shows both shares, so 30 reads "70 : 30", while kind 71 shows only the stored
        // number, "30".
        return kind == 70 ? TextBuffer().addInt(100 - n).add(" : ").addInt(n).str() : intText(n);
    }
    case 72:
    {
        const int64_t n = roundInt(v);
        if (n < 0) return TextBuffer().add("L").addInt(-n).str();
        if (n == 0) return "C";
        return TextBuffer().add("R").addInt(n).str();
    }
    case 73:
        return wetDryText(roundInt(v));
    case 74:
        // Kinds 74 and 76 store half the percentage: 25 reads "50: 50" and 50 reads "Wet".
        return wetDryText(roundInt(2.0f * v));
    case 75:
        return bipolarWetDryText(roundInt(v));
    case 76:
        return bipolarWetDryText(roundInt(2.0f * v));
    case 82:
    {
        const int64_t n = roundInt(v);
        if (n == 0) return "Rotor";
        if (n == 100) return "Horn";
        return intText(n);
    }
    case 97:
        // The offset moves -6..6 onto the indices 0..12, so -6 reads "L6", 0 reads "C" and 6 reads
        // "R6". Values beyond stop at the outer entries.
        return plainList(truncInt(v) + 6, kPans13);
    case 98:
        return noteText(v);
    case 104:
    {
        const int64_t n = roundInt(v);
        if (n == 0) return "Carrier";
        if (n == 100) return "Vocoder";
        return ratioText(n, 100 - n);
    }
    case 107:
    {
        const int64_t n = roundInt(v);
        return n == 0 ? text("Auto") : intText(n);
    }
    case 137:
    {
        TextBuffer t;
        // The plus depends on v itself, not on the truncated product: 0.5 reads "+10", but -0.01
        // reads "0" without a sign.
        if (v >= 0.0f) t.add("+");
        return t.addInt(truncInt(20.0f * v)).str();
    }
    case 138:
        // The value counts half turns: 0.5 reads "90 degree" and -1 reads "-180 degree".
        return TextBuffer().addInt(truncInt(180.0f * v)).add(" degree").str();

    // Clamped lists.
    case 22:
        return clampedList(v, kModulationSources);
    case 25:
        return clampedList(v, kOffOn);
    case 26:
        return clampedList(v, kAmplifierTypes);
    case 27:
        return clampedList(v, kEnvelopeSelect2);
    case 44:
        return clampedList(v, kDriveModes);
    case 52:
        return clampedList(v, kOscModes);
    case 54:
        return clampedList(v, kDmodLfo);
    case 80:
        return clampedList(v, kRotateStop);
    case 105:
        return clampedList(v, kOffReset);
    case 106:
        return clampedList(v, kRecOffOn);

    // Plain lists.
    case 28:
        // Moving a kind between this group and the clamped one changes its text in two ways: 0.6
        // reads entry 0 here but entry 1 there, and a negative value reads the first entry here
        // but the last there.
        return plainList(v, kEnvelopeSelect4);
    case 29:
        return plainList(v, kEnvelopeSelectGate);
    case 49:
        return plainList(v, kBaseNotes);
    case 50:
        return plainList(v, kStepBaseNotes);
    case 59:
        return plainList(v, kVowels);
    case 64:
        return plainList(v, kLfoWaveforms);
    case 77:
        return plainList(v, kSpeeds);
    case 83:
        return plainList(v, kReflectionTypes);
    case 85:
        return plainList(v, kMultitapModes);
    case 86:
        return plainList(v, kControlTargets);
    case 87:
        return plainList(v, kRhythmPatterns);
    case 91:
        return plainList(v, kSweepModes);
    case 94:
        return plainList(v, kPhaserTremoloTypes);
    case 96:
        return plainList(v, kDirectMix);
    case 99:
        return plainList(v, kControlModesDmod);
    case 102:
        return plainList(v, kRecordSpeeds);
    case 129:
        return plainList(v, kGraphicEqTypes);
    case 133:
        return plainList(v, kWahSweepModes);
    case 134:
        return plainList(v, kTapStatus);
    case 135:
        return plainList(v, kPanningPresets);
    case 136:
        return plainList(v, kControlModesDMod);

    // Switches.
    case 42:
        return switchText(v, "+", "-");
    case 45:
        return switchText(v, "OverDrive", "Hyper-Gain");
    case 46:
        return switchText(v, "Step-Tri", "Random");
    case 47:
    {
        // Has one more choice than kind 46, so the same value reads differently: 1 is "Step-Sin"
        // here and "Random" there. All values other than 0 and 1 read "Random".
        const int64_t n = truncInt(v);
        return n == 0 ? text("Step-Tri") : (n == 1 ? text("Step-Sin") : text("Random"));
    }
    case 53:
        // The order is the reverse of kind 52: 0 means "Fixed" here but "Note (Key Follow)" there.
        return switchText(v, "Fixed", "Note (Key Follow)");
    case 55:
        return switchText(v, "EG", "Dmod");
    case 56:
        return switchText(v, "LFO", "Dmod");
    case 57:
        return switchText(v, "L/R = +/+", "L/R = +/-");
    case 60:
        return switchText(v, "Triangle", "Sine");
    case 61:
        return switchText(v, "Triangle", "Square");
    case 63:
        return switchText(v, "Dmod", "AUTOFADE");
    case 78:
        return switchText(v, "Slow", "Fast");
    case 79:
        return switchText(v, "Toggle", "Moment");
    case 84:
        return switchText(v, "Stereo", "Cross");
    case 90:
        return switchText(v, "Normal", "WetInv");
    case 92:
        return switchText(v, "Dmod", "Input");
    case 95:
        return switchText(v, "Single", "Multi");
    case 100:
        return switchText(v, "Loop", "1Shot");
    case 101:
        return switchText(v, "Peaking", "Shelving");
    case 132:
        return switchText(v, "Pre", "Post");
    case 139:
        // Compares v without truncating it, so 0.5 already reads "Up/Down", where switchText would
        // still give the first text.
        return v == 0.0f ? text("Normal") : text("Up/Down");

    default:
        break;
    }
    // The bounds match the 20 rows of kRoutings, so the index runs from 0 to 19: kind 113 reads
    // row 5, "CMP -> DLY" or "DLY -> CMP". Kinds from 128 on have cases of their own above, so the
    // range cannot simply be extended upward.
    if (kind >= 108 && kind <= 127)
    {
        const auto& pair = kRoutings[kind - 108];
        return switchText(v, pair[0], pair[1]);
    }
    return {}; // kind 43 and every kind without a rule
}

} // namespace zorv::vortan::effect
