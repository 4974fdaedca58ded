/*
 * Maps each numeric value type to its legal range, its rules for values inside that range that are
 * not allowed, and its display text. The range table is the base: both clamping and formatting go
 * through it first. clampValue then moves disallowed values to a fallback, while formatTypedValue
 * only limits to the range and picks a text by type, so it can still name a value that clampValue
 * would replace. formatValue looks up a parameter's type and name and passes them on. The one
 * piece of state that changes at run time is the installed pattern name source; until one is set,
 * pattern numbers from 5 up show as plain numbers.
 */
#include "engine/params/ParameterRegistry.h"

#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/EffectValueText.h"
#include "engine/params/ValueText.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <map>

namespace zorv::vortan
{

namespace
{

// The position in this table is the type number, so a row inserted or removed in the middle gives
// every later type the wrong range. Rows left out at the end would silently become {0, 0}, because
// std::array zero-fills missing initializers. The case numbers in clampValue and formatTypedValue,
// and the lengths of the text lists, must agree with these rows.
constexpr std::array<ValueRange, kValueTypeCount> kRanges = {{
    {0, 99},
    {0, 1},
    {-99, 99},
    {0, 127},
    {-115, 115}, // 0..4
    {-128, 127},
    {-16384, 16383},
    {0, 102},
    {0, 17},
    {0, 16}, // 5..9
    {0, 7},
    {-36, 36},
    {0, 49},
    {0, 97},
    {0, 195}, // 10..14
    {0, 95},
    {0, 31},
    {40, 240},
    {0, 306},
    {0, 3}, // 15..19
    {0, 5},
    {0, 101},
    {1, 129},
    {-100, 100},
    {0, 127}, // 20..24
    {1, 127},
    {0, 31},
    {0, 12},
    {0, 15},
    {0, 26}, // 25..29
    {0, 11},
    {0, 7},
    {0, 12},
    {0, 124},
    {0, 42}, // 30..34
    {0, 42},
    {0, 42},
    {0, 42},
    {0, 42},
    {0, 42}, // 35..39
    {0, 42},
    {0, 42},
    {0, 0},
    {-1, 1},
    {0, 999}, // 40..44
    {0, 10},
    {0, 97},
    {0, 20},
    {0, 7},
    {0, 15}, // 45..49
    {-2, 1},
    {-12, 12},
    {-1200, 1200},
    {-10, 20},
    {-60, 12}, // 50..54
    {-12, 12},
    {0, 28},
    {0, 16},
    {0, 15},
    {0, 4}, // 55..59
    {-25, 24},
    {-24, 24},
    {0, 5},
    {0, 13},
    {0, 3}, // 60..64
    {-1, 127},
    {0, 15},
    {0, 15},
    {0, 1},
    {0, 2}, // 65..69
    {0, 1},
    {0, 2},
    {0, 1},
    {0, 1},
    {0, 1}, // 70..74
    {0, 3},
    {0, 1},
    {0, 127},
    {0, 127},
    {0, 2}, // 75..79
    {0, 2},
    {0, 1},
    {0, 1},
    {-1, 95},
    {420, 460}, // 80..84
    {-24, 24},
    {1, 8},
    {1, 8},
    {-99, 99},
    {0, 5}, // 85..89
    {-4, 4},
    {0, 255},
    {0, 0},
    {0, 1},
    {-64, 63}, // 90..94
    {0, 128},
    {0, 3},
    {0, 3},
    {0, 1},
    {0, 1}, // 95..99
    {1, 48},
    {-48, 48},
    {0, 101},
    {1, 128},
    {0, 127}, // 100..104
    // 105: the drum-key sample number lives in a 14-bit field, so its range ends at the
    // field's top (16383); a write never stores a value that reads back differently.
    {0, 16383},
    {0, 1},
    {0, 9},
    {0, 101},
    {1, 128}, // 105..109
}};

// Allowed modulation sources (list M numbers) of the types 34..41, as bit sets.
constexpr uint64_t sources(int from, int to)
{
    // Both ends are inclusive: sources(2, 3) sets bits 2 and 3, which is 12. An empty span (from
    // above to) gives 0, and to must stay below 64 for the shift to be defined.
    uint64_t bits = 0;
    for (int i = from; i <= to; ++i) bits |= uint64_t{1} << i;
    return bits;
}
// Entry 0 belongs to type 34, so lookups subtract 34. A bit number is a position in kListM: type
// 38, for example, accepts Filter EG (2) and Amp EG (3) but refuses Pitch EG (1). Reordering
// kListM therefore means rewriting these sets. Each set includes 0, the fallback for a refused
// source.
constexpr uint64_t kAllowedSources[8] = {
    sources(0, 42),                                  // 34
    sources(0, 0) | sources(15, 42),                 // 35
    sources(0, 0) | sources(6, 42),                  // 36
    sources(0, 3) | sources(6, 42),                  // 37
    sources(0, 0) | sources(2, 3) | sources(15, 42), // 38
    sources(0, 1) | sources(3, 3) | sources(15, 42), // 39
    sources(0, 2) | sources(16, 42),                 // 40
    sources(0, 3) | sources(5, 42),                  // 41
};

/** Decimal text with at least minDigits digits (zero-padded) and an optional plus sign. */
std::string decimal(long long v, int minDigits = 1, bool plusSign = false)
{
    // The digits are produced from the magnitude first, so that sign and zero padding can go in
    // front of them. to_chars ignores the C locale and writes no terminator, which is why the
    // length comes from r.ptr.
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, v < 0 ? -v : v);
    const auto count = static_cast<int>(r.ptr - digits);
    char buf[48];
    int n = 0;
    // Zero gets no plus sign even when one is requested, so plusSigned(0) is "0" and plusSigned(5)
    // is "+5".
    if (v < 0)
        buf[n++] = '-';
    else if (plusSign && v > 0)
        buf[n++] = '+';
    // Padding counts digits only, not the sign: -5 with two digits becomes "-05". The sign and the
    // padded digits together must fit in buf, so minDigits has to stay well below 48; the callers
    // here use at most 3.
    for (int i = count; i < minDigits; ++i) buf[n++] = '0';
    for (int i = 0; i < count; ++i) buf[n++] = digits[i];
    return std::string(buf, static_cast<size_t>(n));
}

std::string twoDigits(int v)
{
    return decimal(v, 2);
}

std::string threeDigits(int v)
{
    return decimal(v, 3);
}

template <size_t N> std::string listText(const std::array<const char*, N>& list, long long position)
{
    // The position is the offset from the type's minimum, not always the raw value. The check
    // keeps a list that is shorter than its type's range from being read past its end; such a
    // value shows as "Invalid".
    if (position < 0 || position >= static_cast<long long>(N)) return invalidValueText();
    return list[static_cast<size_t>(position)];
}

// Texts of type 10. clampValue lets only positions 0 and 7 through, but the names between them are
// still used when an unclamped value is formatted.
constexpr std::array<const char*, 8> kListA = {"MASTER", "1", "2", "3", "4", "1/2", "SUB", "OFF"};
// Texts of type 27. Positions 6 to 11 ("1" to "SUB") are the ones clampValue turns into 12, "OFF",
// so moving an entry also means changing that case.
constexpr std::array<const char*, 13> kListB = {"MASTER", "IFX1", "IFX2", "IFX3", "IFX4", "IFX5", "1",
                                                "2",      "3",    "4",    "1/2",  "SUB",  "OFF"};
// Texts of type 63: kListB with "DRUMKIT" in front, so every position is one higher. That is why
// clampValue folds 7 to 12 into 13 here, against 6 to 11 into 12 for kListB.
constexpr std::array<const char*, 14> kListT = {"DRUMKIT", "MASTER", "IFX1", "IFX2", "IFX3", "IFX4", "IFX5",
                                                "1",       "2",      "3",    "4",    "1/2",  "SUB",  "OFF"};
constexpr std::array<const char*, 13> kListS = {"Off",
                                                "Assignable SW 1/2",
                                                "Portamento SW",
                                                "Octave Down",
                                                "Octave Up",
                                                "JS X Lock",
                                                "JS+Y Lock",
                                                "JS-Y Lock",
                                                "Ribbon Lock",
                                                "JS X & Ribbon Lock",
                                                "JS+Y & Ribbon Lock",
                                                "JS-Y & Ribbon Lock",
                                                "After Touch Lock"};
// Covers only values 0 to 28 of type 33; the rest of its range, up to 124, is shown as a MIDI
// controller number. Adding an entry requires moving the limits 28 and 29 in that case too.
constexpr std::array<const char*, 29> kListK = {"Off",
                                                "Assignable Knob 1",
                                                "Assignable Knob 2",
                                                "Assignable Knob 3",
                                                "Assignable Knob 4",
                                                "Master Volume",
                                                "Portamento Time",
                                                "Volume",
                                                "Post IFX Pan",
                                                "Pan",
                                                "Expression",
                                                "FX Control 1",
                                                "FX Control 2",
                                                "LPF Cutoff",
                                                "Resonance/HPF",
                                                "Filter EG Int.",
                                                "Filter/Amp Attack",
                                                "Filter/Amp Decay",
                                                "Filter/Amp Sustain",
                                                "Filter/Amp Release",
                                                "LFO1 Speed",
                                                "LFO1 Pitch Depth",
                                                "LFO1 Delay",
                                                "Assignable SW 1",
                                                "Assignable SW 2",
                                                "Foot Switch",
                                                "External",
                                                "MFX Send 1",
                                                "MFX Send 2"};
// Shared by types 34 to 41, which differ only in the sources they accept. Each position doubles as
// a bit number in kAllowedSources, and its size matches the 0 to 42 limit in validateModSource.
constexpr std::array<const char*, 43> kListM = {"Off",
                                                "Pitch EG",
                                                "Filter EG",
                                                "Amp EG",
                                                "LFO 1",
                                                "LFO 2",
                                                "Filter KeyTrack +/+",
                                                "Filter KeyTrack +/-",
                                                "Filter KeyTrack 0/+",
                                                "Filter KeyTrack +/0",
                                                "Amp KeyTrack +/+",
                                                "Amp KeyTrack +/-",
                                                "Amp KeyTrack 0/+",
                                                "Amp KeyTrack +/0",
                                                "Note Number",
                                                "Velocity",
                                                "Poly After",
                                                "After Touch",
                                                "JS X",
                                                "JS+Y (CC#1)",
                                                "JS-Y",
                                                "JS+Y & AT/2",
                                                "JS-Y & AT/2",
                                                "Pedal (CC#4)",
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
                                                "Soft (CC#67)",
                                                "SW 1",
                                                "SW 2",
                                                "Foot SW (CC#82)",
                                                "External",
                                                "Tempo"};
constexpr std::array<const char*, 21> kListW = {"TRIANGLE 0",
                                                "TRIANGLE 90",
                                                "TRIANGLE RANDOM",
                                                "SAW 0",
                                                "SAW 180",
                                                "SQUARE",
                                                "SINE",
                                                "GUITAR",
                                                "EXPONENTIAL TRIANGLE",
                                                "EXPONENTIAL SAW DOWN",
                                                "EXPONENTIAL SAW UP",
                                                "STEP TRIANGLE-4",
                                                "STEP TRIANGLE-6",
                                                "STEP SAW-4",
                                                "STEP SAW-6",
                                                "RANDOM1 (S/H)",
                                                "RANDOM2 (S/H)",
                                                "RANDOM3 (S/H)",
                                                "RANDOM4 (VECTOR)",
                                                "RANDOM5 (VECTOR)",
                                                "RANDOM6 (VECTOR)"};
// Values 0 to 10 of type 29; 11 and up are numbered user octave scales. The case upper-cases the
// text, so the mixed case here never reaches the display through it.
constexpr std::array<const char*, 11> kScaleNames = {
    "Equal Temperament", "Pure Major", "Pure Minor", "Arabic",  "Pythagoras",          "Werkmeister",
    "Kirnberger",        "Slendro",    "Pelog",      "Stretch", "User All Notes Scale"};
constexpr std::array<const char*, 12> kKeyNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                   "F#", "G",  "G#", "A",  "A#", "B"};
constexpr std::array<const char*, 16> kKeySlopes = {
    "0",          "1 (Semitone)", "2",          "3",
    "4",          "6 (0.5 Oct)",  "8",          "10",
    "12 (1 Oct)", "18 (1.5 Oct)", "24 (2 Oct)", "30 (2.5 Oct)",
    "36 (3 Oct)", "48 (4 Oct)",   "60 (5 Oct)", "72 (6 Oct)"};
constexpr std::array<const char*, 5> kPresetPatternNames = {"UP", "DOWN", "ALT1", "ALT2", "RANDOM"};

// Atomic so that the source can be installed on one thread while another formats a value. The
// release store and the acquire load make whatever the installer prepared beforehand visible to
// the reader.
std::atomic<PatternNameSource> gPatternNames{nullptr};

std::string channelText(int v, bool allRouted)
{
    // Channels are stored from zero, so 0 shows "1 Ch" and 15 shows "16 Ch". Only type 8 has a
    // range reaching 17, and it is the one that passes allRouted as true.
    if (v <= 15) return decimal(v + 1) + " Ch";
    if (v == 16) return "Global Ch";
    return allRouted ? "All Routed" : invalidValueText();
}

std::string pitchIntensityText(int v)
{
    // Five straight segments, fine around zero and coarse at the ends: steps of 0.01 up to 50 on
    // either side, 0.05 from 51 to 60, and 0.2 from 61. Thus 50 gives 0.50, 51 gives 0.55, 60
    // gives 1.00, 61 gives 1.20 and 115 gives 12.00, with negative values mirrored. Changing one
    // segment means checking the value on each side of its borders.
    float x;
    if (v <= -61)
        x = static_cast<float>(v + 115) * 0.2f - 12.0f;
    else if (v <= -51)
        x = static_cast<float>(v + 60) * 0.05f - 1.0f;
    else if (v <= 50)
        x = static_cast<float>(v + 50) * 0.01f - 0.5f;
    else if (v <= 60)
        x = static_cast<float>(v - 51) * 0.05f + 0.55f;
    else
        x = static_cast<float>(v - 61) * 0.2f + 1.2f;
    return formatFixed(x, 2);
}

std::string delayTimeText(int v)
{
    // The step grows with the value: 2 ms up to 25 (50 ms), 10 ms up to 40 (200 ms), 50 ms up to
    // 56 (1000 ms), then 100 ms up to 96 (5000 ms). The next value after each border continues
    // with the new step, so 26 gives 60 ms and 41 gives 250 ms. Type 46 ends at 97, which is the
    // "KEY OFF" position.
    int ms;
    if (v <= 25)
        ms = 2 * v;
    else if (v <= 40)
        ms = 10 * v - 200;
    else if (v <= 56)
        ms = 50 * (v - 36);
    else if (v <= 96)
        ms = 100 * (v - 46);
    else
        return "KEY OFF";
    return decimal(ms) + " ms";
}

std::string patternNameText(int v)
{
    const char* entry = nullptr;
    if (v >= 0 && v < 5)
    {
        // Preset entries are "P00n:" followed by the blank-padded name.
        std::string name = kPresetPatternNames[static_cast<size_t>(v)];
        // Padding to 16 characters gives the presets the same width as the names cut from
        // full-length source entries.
        name.resize(16, ' ');
        return name;
    }
    // Loading the pointer once into a local keeps the null test and the call on the same function,
    // even if another thread replaces the source in between.
    if (const PatternNameSource source = gPatternNames.load(std::memory_order_acquire)) entry = source(v);
    if (entry == nullptr) return decimal(v);
    // Copies at most 21 characters and stops earlier at a terminator, so an entry that fills its
    // 21 characters needs no terminator to be read correctly. The copy also means the entry only
    // has to stay valid during this call.
    std::string text(entry, std::find(entry, entry + 21, '\0'));
    // Five characters or fewer means there is no name after the "I000:" style prefix, so the
    // number is shown instead of an empty text. This test also keeps substr(5) within the string.
    if (text.size() <= 5) return decimal(v);
    return text.substr(5);
}

std::string bankNameText(int v)
{
    // Letters and numbers restart in each group: 6 is "GM 1" and 14 is "GM 9", 16 is "OPB-PCM A"
    // and 24 is "OPB-PCM I", 25 is "USER BANK A" and 28 is "USER BANK D". Type 56 ends at 28, so
    // its values do not reach the "Unknown" text.
    if (v >= 0 && v <= 4) return std::string("FACTORY ") + static_cast<char>('A' + v);
    if (v == 5) return "GM";
    if (v >= 6 && v <= 14) return "GM " + decimal(v - 5);
    if (v == 15) return "GM (d)";
    if (v >= 16 && v <= 24) return std::string("OPB-PCM ") + static_cast<char>('A' + v - 16);
    if (v >= 25 && v <= 28) return std::string("USER BANK ") + static_cast<char>('A' + v - 25);
    return "Unknown " + decimal(v);
}

const std::map<int, const char*>& controllerNames()
{
    // Built once, on the first call, with the thread-safe initialization of a function-local
    // static, and only read afterwards. Controllers without an entry here are shown by number
    // alone.
    static const std::map<int, const char*> names = {
        {0, "Bank Select"},   {1, "Modulation"},       {2, "Breath"},      {4, "Foot Ctrl"},
        {5, "Porta Time"},    {6, "Data Entry"},       {7, "Volume"},      {10, "Pan"},
        {11, "Expression"},   {12, "FX 1 Ctrl"},       {13, "FX 2 Ctrl"},  {64, "Damper Pedal"},
        {65, "Porta Switch"}, {66, "Sostenuto Pedal"}, {67, "Soft Pedal"}, {91, "FX 1 Depth"},
        {92, "FX 2 Depth"},   {93, "FX 3 Depth"},      {94, "FX 4 Depth"}, {95, "FX 5 Depth"}};
    return names;
}

std::string controllerText(int v)
{
    if (v == -1) return "No Assign";
    // Two digits are the minimum, so 7 reads "CC#07 Volume" and 3, which has no name in the map,
    // reads just "CC#03".
    std::string text = "CC#" + twoDigits(v);
    const auto& names = controllerNames();
    if (const auto it = names.find(v); it != names.end()) text.append(" ").append(it->second);
    return text;
}

std::string plusSigned(int v)
{
    return decimal(v, 1, true);
}

/** The two-entry lists: min gives the first text, min + 1 the second, anything else Invalid. */
std::string twoTexts(int d, const char* first, const char* second)
{
    if (d == 0) return first;
    if (d == 1) return second;
    return invalidValueText();
}

} // namespace

// Text helpers -----------------------------------------------------------------------------

std::string formatFixed(double value, int decimals)
{
    // The text must fit these 64 characters, which bounds both the size of the value and the
    // number of decimals callers may ask for. The sign rule below turns -0.001 with two decimals
    // from "-0.00" into "0.00", but leaves "-0.01" alone because it contains a nonzero digit.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string text(buf, r.ptr);
    // A value that rounds to zero shows without a minus sign.
    if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string formatPanValue(int value)
{
    const char letter = value < 64 ? 'L' : (value == 64 ? 'C' : 'R');
    std::string text(1, letter);
    text += threeDigits(value);
    // Keeps the text to four characters. Values 0 to 127 already have that length, so the cut
    // matters only outside them.
    return text.substr(0, 4);
}

std::string formatFrequency(int hz)
{
    // The unit switches at exactly 1000: 980 gives "980 Hz" and 1000 gives "1.00 kHz".
    if (hz < 1000) return decimal(hz) + " Hz";
    return formatFixed(static_cast<double>(hz) / 1000.0, 2) + " kHz";
}

std::string toUpperCopy(std::string_view text)
{
    std::string s(text);
    // Only a to z change, with no locale involved; digits, punctuation and the bytes of non-ASCII
    // characters stay as they are.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string invalidValueText()
{
    return "Invalid";
}

std::string_view scaleKeyName(int key)
{
    // In C++ the remainder of a negative number is negative, so 12 is added and the remainder
    // taken again: -1 becomes 11, "B". The returned view refers to a string literal and stays
    // valid for the life of the program.
    return kKeyNames[static_cast<size_t>(((key % 12) + 12) % 12)];
}

std::string noteName(int key)
{
    // Integer division rounds toward zero, so negative keys are shifted by 11 first to round down
    // instead. Key -1 gives (-12) / 12 - 1 = -2, hence "B-2", just below "C-1" for key 0.
    const int octave = key >= 0 ? key / 12 - 1 : (key - 11) / 12 - 1;
    return std::string(scaleKeyName(key)) + decimal(octave);
}

void setPatternNameSource(PatternNameSource source) noexcept
{
    gPatternNames.store(source, std::memory_order_release);
}

// Value types ------------------------------------------------------------------------------

ValueRange ParameterRegistry::getValueRange(ParameterValueType type) noexcept
{
    // A type beyond the table gets the range {0, 0}, so clampValue reduces every value of it to 0
    // and formatTypedValue reaches its "Undefined" text.
    if (type >= kValueTypeCount) return {0, 0};
    return kRanges[type];
}

void ParameterRegistry::validateModSource(ParameterValueType type, int& value) noexcept
{
    if (!isModSourceType(type) || value == 0) return;
    // The limits are tested before the shift because shifting by a negative count or by 64 and
    // more is undefined. A refused source becomes 0 ("Off") rather than the nearest allowed one;
    // for type 41, source 4 (LFO 1) turns into 0, not into 3 or 5.
    if (value < 0 || value > 42 || (kAllowedSources[type - 34] & (uint64_t{1} << value)) == 0) value = 0;
}

int ParameterRegistry::clampValue(ParameterValueType type, int value) noexcept
{
    const ValueRange r = getValueRange(type);
    // The range comes first, and the cases below then deal with values inside it that the type
    // does not accept. Since they see only limited values, a replacement value must itself lie
    // within the range.
    int c = std::clamp(value, r.min, r.max);
    switch (type)
    {
    case 10:
        // Any position other than "MASTER" becomes 7, "OFF".
        if (c != 0) c = 7;
        break;
    case 27:
        // The outputs "1" to "SUB" of kListB become "OFF", while 0 to 5 and 12 stay.
        if (c >= 6 && c <= 11) c = 12;
        break;
    case 59:
        // "BOTH", "EXT" and "EXT2" have display texts, but they are replaced here by 1, "OFF".
        if (c >= 2) c = 1;
        break;
    case 63:
        // The same outputs as for type 27, one position higher because kListT starts with
        // "DRUMKIT".
        if (c >= 7 && c <= 12) c = 13;
        break;
    case 83:
        // Controllers 0, 6, 32, 38 and 64 cannot be assigned and become -1, shown as "No Assign".
        // Some of them still have a name in controllerNames, since formatting does not apply this
        // rule.
        if (c == 0 || c == 6 || c == 32 || c == 38 || c == 64 || (c >= 96 && c <= 101) || c >= 120) c = -1;
        break;
    default:
        if (isModSourceType(type)) validateModSource(type, c);
        break;
    }
    return c;
}

std::string ParameterRegistry::formatValue(uint64_t index, ParameterSpace space, int value)
{
    const ParameterInfo& info = findInfo(index, space);
    // The value is passed on as it came, without clampValue. The name is used only by the
    // "Undefined" texts.
    return formatTypedValue(info.valueType, value, info.name);
}

std::string ParameterRegistry::formatTypedValue(ParameterValueType type, int value, std::string_view name)
{
    const ValueRange r = getValueRange(type);
    const int v = std::clamp(value, r.min, r.max);
    // Offset from the type's minimum, so that lists of types with a negative minimum can be
    // indexed from 0: for type 50, value -2 gives position 0, "32'", and 1 gives position 3, "4'".
    const long long d = static_cast<long long>(v) - r.min;

    switch (type)
    {
    case 4:
        return pitchIntensityText(v);
    case 7:
        return effect::EffectCatalogue::getTypeName(static_cast<uint64_t>(v));
    case 8:
        return channelText(v, true);
    case 9:
    case 57:
        return channelText(v, false);
    case 10:
        return listText(kListA, d);
    case 11:
        // Half steps: -36 to 36 is shown as -18.0 to 18.0.
        return formatFixed(static_cast<double>(v) * 0.5, 1);
    case 12:
        // Runs from 20 Hz for 0 to 1.00 kHz for 49. The two cases below use 100 Hz steps with
        // different offsets: type 13 covers 300 Hz to 10.00 kHz, type 14 covers 500 Hz to 20.00
        // kHz.
        return formatFrequency((v + 1) * 20);
    case 13:
        return formatFrequency((v + 3) * 100);
    case 14:
        return formatFrequency((v + 5) * 100);
    case 15:
        // Starts at 0.50 for 0 and reaches 10.00 for 95.
        return formatFixed(static_cast<double>(v) * 0.1 + 0.5, 2);
    case 16:
    case 42:
        return "Undefined : " + std::string(name);
    case 18:
        return patternNameText(v);
    case 19:
    case 58:
        // Stored from zero and shown from one, so type 19 reads 1 to 4 and type 58 reads 1 to 16.
        return decimal(v + 1);
    case 20:
        return listText(std::array<const char*, 6>{"16T", "16", "8T", "8", "4T", "4"}, d);
    case 21:
        // The value just past the ordinary 0 to 100 carries the special meaning; types 22, 108 and
        // 109 use the top of their ranges in the same way.
        return v == 101 ? "Step" : decimal(v);
    case 22:
        return v == 128 ? "Key" : (v == 129 ? "Step" : decimal(v));
    case 24:
        return noteName(v);
    case 26: // the effects' dynamic modulation sources
        // The number of names belongs to the effects code and is independent of this type's range,
        // so it is checked before the lookup.
        if (v < 0 || v >= effect::kModulationSourceCount) return invalidValueText();
        return effect::modulationSourceName(static_cast<uint32_t>(v));
    case 27:
        return listText(kListB, d);
    case 28:
        return "Category";
    case 29:
        if (v <= 10) return toUpperCopy(kScaleNames[static_cast<size_t>(v)]);
        // 11 to 26 become "USER OCTAVE SCALE 00" to "USER OCTAVE SCALE 15".
        return toUpperCopy("User Octave Scale " + twoDigits(v - 11));
    case 30:
        return listText(kKeyNames, v);
    case 32:
        return listText(kListS, d);
    case 33:
        // 29 is controller 0, so the last value, 124, shows "MIDI CC#95".
        return v <= 28 ? kListK[static_cast<size_t>(v)] : "MIDI CC#" + decimal(v - 29);
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
        return listText(kListM, d);
    case 43:
        return listText(std::array<const char*, 3>{"-", "0", "+"}, d);
    case 45:
        if (v == 0) return "ROM";
        if (v == 1) return "RAM";
        // 63 makes 2 come out as 'A' (65), and the range end 10 as 'I'.
        return std::string("OPB-PCM ") + static_cast<char>(v + 63);
    case 46:
        return delayTimeText(v);
    case 47:
        return listText(kListW, d);
    case 48:
        return listText(std::array<const char*, 8>{"16", "8T", "8", "4T", "4", "2T", "2", "1"}, d);
    case 50:
        return listText(std::array<const char*, 4>{"32'", "16'", "8'", "4'"}, d);
    case 53:
        return formatFixed(static_cast<double>(static_cast<float>(v) / 10.0f), 2);
    case 56:
        return bankNameText(v);
    case 59:
        return listText(std::array<const char*, 5>{"ON", "OFF", "BOTH", "EXT", "EXT2"}, d);
    case 60:
        // -25 lies one below the real range of -24 to 24 and is reserved for "PROG"; type 65 uses
        // -1 in the same way.
        return v == -25 ? "PROG" : decimal(v);
    case 62:
        return v <= 4 ? "IFX" + decimal(v + 1) : "MASTER";
    case 63:
        return listText(kListT, d);
    case 64:
        return listText(std::array<const char*, 4>{"PROG", "POLY", "MONO", "LEGATO"}, d);
    case 65:
        return v == -1 ? "PROG" : (v == 0 ? "OFF" : decimal(v));
    case 66:
        return listText(kKeySlopes, d);
    case 67:
        // Shown in steps of 8, from 0 to 120.
        return decimal(v * 8);
    case 68:
        return twoTexts(static_cast<int>(d), "Off", "On");
    case 69:
        return listText(std::array<const char*, 3>{"Single", "Double", "Drums"}, d);
    case 70:
        return twoTexts(static_cast<int>(d), "Poly", "Mono");
    case 71:
        return listText(std::array<const char*, 3>{"LOW", "HIGH", "LAST"}, d);
    case 72:
        return twoTexts(static_cast<int>(d), "Toggle", "Momentary");
    case 73:
        return twoTexts(static_cast<int>(d), "Disabled", "Enabled");
    case 74:
        return twoTexts(static_cast<int>(d), "MFX1 -> MFX2", "MFX2 -> MFX1");
    case 75:
        return listText(std::array<const char*, 4>{"LR MIX", "L ONLY", "R ONLY", "LR STEREO"}, d);
    case 76:
        return twoTexts(static_cast<int>(d), "LPF + Resonance", "LPF + HPF");
    case 77:
        return formatPanValue(v);
    case 78:
        // 0 is taken by "RND", so the leftmost position shown is "L001".
        return v == 0 ? "RND" : formatPanValue(v);
    case 79:
        return listText(std::array<const char*, 3>{"BOTH", "OSC1", "OSC2"}, d);
    case 80:
        return listText(std::array<const char*, 3>{"OFF", "A", "B"}, d);
    case 81:
        return twoTexts(static_cast<int>(d), "Solo Off", "Solo On");
    case 82:
        return twoTexts(static_cast<int>(d), "Mute Off", "Mute On");
    case 83:
        return controllerText(v);
    case 84:
        return decimal(v) + " Hz";
    case 85:
    case 88:
        return plusSigned(v);
    case 86:
        return v == 4 ? "4 (Normal)" : decimal(v);
    case 87:
        return v == 3 ? "3 (Normal)" : decimal(v);
    case 89:
        // Powers of two: 0 gives 8 and the range end 5 gives 256.
        return decimal(1LL << (v + 3));
    case 90:
        return listText(std::array<const char*, 9>{"-12dB", "-9dB", "-6dB", "-3dB", "0dB", "+3dB", "+6dB",
                                                   "+9dB", "+12dB"},
                        d);
    case 91:
        return "N/A";
    case 93:
        return twoTexts(static_cast<int>(d), "COMBI", "PROG");
    case 96:
        return listText(std::array<const char*, 4>{"UP", "DOWN", "BOTH", "PARALLEL"}, d);
    case 97:
        return listText(
            std::array<const char*, 4>{"As Played", "As Played (Fill)", "Running Up", "Up & Down"}, d);
    case 98:
        return twoTexts(static_cast<int>(d), "Normal", "Fixed Note");
    case 99:
        return twoTexts(static_cast<int>(d), "As Played", "All Tones");
    case 104:
        return v == 0 ? "OFF" : decimal(v);
    case 106:
        return twoTexts(static_cast<int>(d), "Insert(Use Indiv.3/4 BUS)", "Final");
    case 107:
        // Shorter than kListB: it has no "3", "4" or "SUB" and spells "Off" differently, so the
        // two lists cannot be swapped for each other.
        return listText(std::array<const char*, 10>{"MASTER", "IFX1", "IFX2", "IFX3", "IFX4", "IFX5", "1",
                                                    "2", "1/2", "Off"},
                        d);
    case 108:
        return v == 101 ? "Legato" : decimal(v);
    case 109:
        return v == 128 ? "Key" : decimal(v);
    default:
        // Separates numbers outside the table from known types that simply have no case of their
        // own. The latter show a plain number without a plus sign: 5 reads "5" for type 2, but
        // "+5" for type 88, which has the same range.
        if (type >= kValueTypeCount) return "Undefined : " + std::string(name);
        return decimal(v);
    }
}

} // namespace zorv::vortan
