#pragma once

#include <string>
#include <string_view>

namespace zorv::vortan
{

/** A name of at most 16 printable characters: cut at the first non-printable one and
    after 16 characters, trailing blanks removed. */
std::string trimPresetName(std::string_view text);

} // namespace zorv::vortan
