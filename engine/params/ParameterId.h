#pragma once

#include <string>
#include <string_view>

namespace zorv::vortan
{

/** The parameter id of a display name: ASCII letters lower-cased, blanks and parentheses
    turned into "_", "/" removed, "__" folded to "_" in one left-to-right pass and trailing
    "_" removed ("prog_MFX Chain On/Off" gives "prog_mfx_chain_onoff"). The result is UTF-8. */
std::string makeParameterID(std::string_view displayName);

} // namespace zorv::vortan
