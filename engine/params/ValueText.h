#pragma once

// Display texts shared by the value types. Numbers are formatted without the C locale, so a
// host that has set a locale with decimal commas still sees "1.50".

#include <string>
#include <string_view>

namespace zorv::vortan
{

/** "L063", "C064", "R127": a letter and the value in three digits. */
std::string formatPanValue(int value);
/** Below 1000: "N Hz"; from 1000 on: hz / 1000 with two decimals and " kHz". */
std::string formatFrequency(int hz);
/** The text with every ASCII letter upper-cased. */
std::string toUpperCopy(std::string_view text);
/** "Invalid". */
std::string invalidValueText();
/** Note name of a key: "C-1" for 0, "C4" for 60, "G9" for 127. */
std::string noteName(int key);
/** The name of a scale key 0..11 ("C", "C#", .. "B"). */
std::string_view scaleKeyName(int key);

/** Fixed-point text of a number with the given count of decimals ("%.Nf"), locale-free. */
std::string formatFixed(double value, int decimals);

/** Source of the 22-byte pattern name entries ("I000:" + 16-character name) of the pattern
    numbers 5..306, shown by value type 18; the built-in banks install it. An entry of five
    characters or fewer (or none) shows the number. The five preset patterns are built in. */
using PatternNameSource = const char* (*)(int patternNumber);
void setPatternNameSource(PatternNameSource source) noexcept;

} // namespace zorv::vortan
