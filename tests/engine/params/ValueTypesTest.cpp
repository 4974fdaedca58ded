/*
 * Checks how raw parameter values are clamped and turned into display text, mainly through tables
 * of type, value and expected result. The remaining tests cover lookup by parameter index, value
 * ranges, names from an installed pattern source and the decimal point under other locales. The
 * pattern source and the C locale are shared by the whole process, so the tests that change them
 * put them back for those that follow.
 */
#include "engine/params/ParameterRegistry.h"
#include "engine/params/ValueText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace zorv::vortan
{
namespace
{

// The type is an int so that a failure message prints it as a number; a uint8_t would be streamed
// as a character.
struct ClampCase
{
    int type;
    int value;
    int expected;
};

// Clamping does not always pick the nearest limit, since some types have gaps. For type 83, 100
// comes down to 95, but 6 and 64 fall in gaps and become -1. Type 27 sends 8 to 12, and type 40
// sends 15 to 0 although 16 is valid. Types 92 and 110 have an empty range, so 5 becomes 0.
const ClampCase kClampCases[] = {
    {10, 3, 7},   {10, 0, 0},   {10, 9, 7},   {27, 8, 12},         {27, 5, 5},          {27, 11, 12},
    {27, 12, 12}, {63, 7, 13},  {63, 13, 13}, {63, 6, 6},          {59, 3, 1},          {59, 9, 1},
    {59, 0, 0},   {83, 6, -1},  {83, 7, 7},   {83, 100, 95},       {83, -5, -1},        {83, 0, -1},
    {83, 64, -1}, {83, 95, 95}, {35, 14, 0},  {35, 15, 15},        {40, 16, 16},        {40, 15, 0},
    {41, 4, 0},   {41, 5, 5},   {38, 1, 0},   {38, 2, 2},          {37, 4, 0},          {37, 6, 6},
    {39, 2, 0},   {39, 3, 3},   {36, 5, 0},   {34, 42, 42},        {34, 50, 42},        {3, 300, 127},
    {3, -4, 0},   {17, 0, 40},  {22, 0, 1},   {105, 16384, 16383}, {105, 16383, 16383}, {92, 5, 0},
    {110, 5, 0},  {255, -3, 0},
};

TEST(ValueTypes, Clamp)
{
    for (const auto& c : kClampCases)
        EXPECT_EQ(ParameterRegistry::clampValue(static_cast<uint8_t>(c.type), c.value), c.expected)
            << "type " << c.type << " value " << c.value;
}

struct TextCase
{
    int type;
    int value;
    const char* expected;
};

// Many scales are not linear, so the rows sit where a step size or a label changes. Type 46 counts
// in 100 ms steps from 56 (1000 ms) to 96 (5000 ms), and 97 is KEY OFF. Type 24 takes the octave
// as value / 12 - 1: 61 gives 5 - 1 = 4 with remainder 1, so C#4. Type 3 shows 300 as 127, the
// clamped value. Type 18 names are padded to 16 characters.
const TextCase kTextCases[] = {
    {4, -115, "-12.00"},
    {4, -61, "-1.20"},
    {4, -60, "-1.00"},
    {4, -50, "-0.50"},
    {4, 0, "0.00"},
    {4, 51, "0.55"},
    {4, 115, "12.00"},
    {12, 0, "20 Hz"},
    {12, 49, "1.00 kHz"},
    {13, 0, "300 Hz"},
    {14, 195, "20.00 kHz"},
    {11, -36, "-18.0"},
    {11, 1, "0.5"},
    {15, 5, "1.00"},
    {53, -10, "-1.00"},
    {53, 15, "1.50"},
    {46, 25, "50 ms"},
    {46, 26, "60 ms"},
    {46, 56, "1000 ms"},
    {46, 57, "1100 ms"},
    {46, 96, "5000 ms"},
    {46, 97, "KEY OFF"},
    {8, 0, "1 Ch"},
    {8, 15, "16 Ch"},
    {8, 16, "Global Ch"},
    {8, 17, "All Routed"},
    {9, 16, "Global Ch"},
    {57, 16, "Global Ch"},
    {33, 28, "MFX Send 2"},
    {33, 29, "MIDI CC#0"},
    {33, 124, "MIDI CC#95"},
    {83, 7, "CC#07 Volume"},
    {83, 3, "CC#03"},
    {83, -1, "No Assign"},
    {83, 95, "CC#95 FX 5 Depth"},
    {24, 61, "C#4"},
    {24, 0, "C-1"},
    {24, 127, "G9"},
    {77, 63, "L063"},
    {77, 64, "C064"},
    {77, 127, "R127"},
    {78, 0, "RND"},
    {78, 1, "L001"},
    {56, 16, "OPB-PCM A"},
    {56, 28, "USER BANK D"},
    {56, 15, "GM (d)"},
    {56, 6, "GM 1"},
    {3, 300, "127"},
    {10, 6, "SUB"},
    {27, 12, "OFF"},
    {63, 0, "DRUMKIT"},
    {29, 0, "EQUAL TEMPERAMENT"},
    {29, 26, "USER OCTAVE SCALE 15"},
    {45, 2, "OPB-PCM A"},
    {45, 10, "OPB-PCM I"},
    {18, 0, "UP              "},
    {18, 4, "RANDOM          "},
    {20, 0, "16T"},
    {21, 101, "Step"},
    {22, 128, "Key"},
    {22, 129, "Step"},
    {43, -1, "-"},
    {43, 1, "+"},
    {50, -2, "32'"},
    {62, 5, "MASTER"},
    {62, 0, "IFX1"},
    {65, -1, "PROG"},
    {65, 0, "OFF"},
    {66, 15, "72 (6 Oct)"},
    {67, 2, "16"},
    {85, 3, "+3"},
    {85, 0, "0"},
    {88, -4, "-4"},
    {86, 4, "4 (Normal)"},
    {87, 3, "3 (Normal)"},
    {89, 5, "256"},
    {90, -4, "-12dB"},
    {91, 12, "N/A"},
    {92, 7, "0"},
    {104, 0, "OFF"},
    {106, 0, "Insert(Use Indiv.3/4 BUS)"},
    {107, 9, "Off"},
    {108, 101, "Legato"},
    {109, 128, "Key"},
    {34, 42, "Tempo"},
    {26, 31, "Tempo"},
    {47, 20, "RANDOM6 (VECTOR)"},
    {28, 9, "Category"},
    {6, -16384, "-16384"},
    {7, 0, "000: No Effect"},
    {7, 102, "102: Hold Delay"},
    {16, 3, "Undefined : Some Name"},
    {200, 3, "Undefined : Some Name"},
};

TEST(ValueTypes, Text)
{
    // The name passed in shows up only in the rows for types 16 and 200, whose text is "Undefined
    // : " followed by it.
    for (const auto& c : kTextCases)
        EXPECT_EQ(ParameterRegistry::formatTypedValue(static_cast<uint8_t>(c.type), c.value, "Some Name"),
                  c.expected)
            << "type " << c.type << " value " << c.value;
}

TEST(ValueTypes, TextThroughTheRegistry)
{
    EXPECT_EQ(ParameterRegistry::formatValue(179, ParameterSpace::Program, -50),
              "-0.50"); // Osc 1 Pitch Mod AMS
    EXPECT_EQ(ParameterRegistry::formatValue(62, ParameterSpace::Program, 300), "127");
    // An index or a space that leads to no parameter gives "0", not the value 12 that was passed.
    EXPECT_EQ(ParameterRegistry::formatValue(5590, ParameterSpace::Program, 12), "0");
    EXPECT_EQ(ParameterRegistry::formatValue(3, static_cast<ParameterSpace>(2), 12), "0");
}

TEST(ValueTypes, RangesOfUndefinedTypesAreEmpty)
{
    EXPECT_EQ(ParameterRegistry::getValueRange(92).max, 0);
    EXPECT_EQ(ParameterRegistry::getValueRange(110).max, 0);
    EXPECT_EQ(ParameterRegistry::getValueRange(6).min, -16384);
    EXPECT_EQ(ParameterRegistry::getValueRange(52).max, 1200);
}

// Stands in for a pattern source that knows one entry. The five characters "I000:" must be gone
// from the displayed name while the padding stays, and null makes the formatter fall back to the
// plain number.
const char* patternEntry(int number)
{
    return number == 5 ? "I000:Funky Groove    " : nullptr;
}

TEST(ValueTypes, PatternNamesFromTheInstalledSource)
{
    setPatternNameSource(&patternEntry);
    EXPECT_EQ(ParameterRegistry::formatTypedValue(18, 5, ""), "Funky Groove    ");
    EXPECT_EQ(ParameterRegistry::formatTypedValue(18, 6, ""), "6");
    // Without this the function would stay installed for later tests in the same process.
    setPatternNameSource(nullptr);
}

TEST(ValueTypes, DecimalPointIgnoresTheHostLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the query returned.
    const std::string saved = previous != nullptr ? previous : "C";
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
    bool set = false;
    // Stops at the first locale that can be set. A failed attempt leaves the locale unchanged, so
    // the skip below has nothing to restore.
    for (const char* name : commaLocales) set = set || std::setlocale(LC_NUMERIC, name) != nullptr;
    if (!set) GTEST_SKIP() << "no locale with a decimal comma installed";
    // EXPECT rather than ASSERT, so a failed check still reaches the line that restores the
    // locale.
    EXPECT_EQ(ParameterRegistry::formatTypedValue(4, 51, ""), "0.55");
    EXPECT_EQ(formatFrequency(1500), "1.50 kHz");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
} // namespace zorv::vortan
