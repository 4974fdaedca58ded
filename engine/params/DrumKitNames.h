#pragma once

// The listed names of the drum kits by kit number (factory, expansion boards, GM), one home for
// the kit library and the bank generator, so a kit shows the same name everywhere.

namespace zorv::vortan
{

inline constexpr int kListedDrumKitCount = 79;

/** Kit `kitNumber`'s listed name; null for the two factory kits whose names are left to the
    bank memory (14 and 15) and outside 0..78. */
const char* listedDrumKitName(int kitNumber) noexcept;

} // namespace zorv::vortan
