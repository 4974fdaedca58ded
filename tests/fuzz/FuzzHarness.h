#pragma once

// The harness every fuzz target shares. libFuzzer calls the two entry points of FuzzEntry.cpp;
// a target supplies fuzzSetUp (once per process, before the first input) and fuzzOne (every
// input).
// Before the set-up HOME is moved into a scratch folder of this process, so the readers that
// find their files under the user's documents see only what a target writes there.
//
// An input that stands for several files (a ZMP and its ZSF files, a script and the files it
// names) is cut at kFileSeparator; each target's dictionary holds the separator.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::vortan::fuzz
{

using Bytes = std::span<const uint8_t>;

inline constexpr std::string_view kFileSeparator = "#FILE#";

/** Supplied by each target. */
void fuzzSetUp();
void fuzzOne(Bytes input);

/** The parts of an input between the separators (an input without one is one part). */
std::vector<Bytes> splitInput(Bytes input, std::string_view separator = kFileSeparator);

/** This process's scratch folder (removed at exit); HOME is its "home" folder. */
const std::filesystem::path& scratchFolder();
std::filesystem::path homeFolder();

/** Creates or replaces a file (and its missing folders) with the bytes; nothing when a
    folder on its path is a file. */
void writeFile(const std::filesystem::path& file, Bytes bytes);
/** Removes everything inside a folder, keeping the folder. */
void clearFolder(const std::filesystem::path& folder);

/** A relative file name from fuzzed bytes that stays inside its folder: letters, digits, '.',
    '_', '-' and '/' between non-empty components, no component of dots only; empty when the
    bytes give no such name. */
std::string safeRelativeName(std::string_view text);

inline std::string_view asText(Bytes bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace zorv::vortan::fuzz
