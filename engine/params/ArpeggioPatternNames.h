#pragma once

// The texts of the arpeggio patterns (the five preset patterns, the factory patterns and those
// of the expansion boards), one home for every reader.

#include <string>

namespace zorv::vortan
{

inline constexpr int kArpeggioPatternTextCount = 307;
inline constexpr int kArpeggioPatternTextLength = 21;

/** Pattern `index`'s text, e.g. "I000:Guitar Strum 1" padded with blanks to 21 characters;
    empty outside 0..306. */
std::string arpeggioPatternText(int index);

} // namespace zorv::vortan
