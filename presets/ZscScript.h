#pragma once

// A ZSC script: a text of lines whose first line is the header "#ZORV Script Version 1.0" and
// whose further lines ending in ".ZMP" (case ignored) name ZMP files relative to the folder
// named like the script. Parsed from bytes in memory; the file layer resolves the names.

#include <string>
#include <string_view>
#include <vector>

namespace zorv::vortan::zsc
{

inline constexpr std::string_view kHeader = "#ZORV Script Version 1.0";

struct Script
{
    /** At least two lines, the first exactly the header (case and blanks matter). */
    bool valid = false;
    /** The lines after the first that end in ".ZMP", case ignored, in script order, as written. */
    std::vector<std::string> zmpLines;
};

/** Lines end at "\n", "\r\n" or "\r"; a line end at the very end starts no further line. */
std::vector<std::string> splitLines(std::string_view text);

Script parseScript(std::string_view text);

} // namespace zorv::vortan::zsc
