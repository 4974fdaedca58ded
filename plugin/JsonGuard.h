#pragma once

// The one check every JSON text the product reads passes before the framework's parser sees
// it. The parser recurses per nesting level and keeps every number it reads, so a hostile
// text (a host's state chunk, global.settings, a .patch file, Favourites.json) could overflow
// the stack, overflow a number or grow memory far beyond its size. The guard refuses such a
// text whole; the caller then leaves its state or file as it was.

#include <cstddef>
#include <string_view>

namespace zorv::vortan::json_guard
{

inline constexpr std::size_t kMaxTextBytes = 16u * 1024u * 1024u; // 16 MiB
inline constexpr int kMaxNesting = 64;
inline constexpr std::size_t kMaxNumberLength = 32;

enum class Verdict
{
    ok,
    tooLarge,
    nestedTooDeeply,
    numberTooLong, // longer than kMaxNumberLength, or more digits than the framework reads exactly
    notUtf8,       // the framework decodes stray and overlong bytes as ASCII the scan never saw
};

/** Scans text once (strings and escapes respected) without building anything. The text must
    be well-formed UTF-8, so the characters scanned are the characters the parser reads. */
Verdict check(std::string_view text) noexcept;

/** True when the text is well-formed UTF-8 throughout (NULs included). The framework's text
    walkers step over a malformed sequence by its lead byte, past a terminating NUL and out of
    the buffer, so every text from outside is checked before one of them reads it. */
bool isUtf8(std::string_view text) noexcept;

/** The reason as it ends an error sentence: "too large", "nested too deeply",
    "a number is too long", "not UTF-8 text"; empty for ok. */
const char* describe(Verdict verdict) noexcept;

} // namespace zorv::vortan::json_guard
