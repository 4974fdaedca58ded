/*
 * Copies printable ASCII into a short name and strips blanks at its end; leading blanks stay.
 */
#include "engine/params/PresetName.h"

namespace zorv::vortan
{

std::string trimPresetName(std::string_view text)
{
    std::string name;
    for (char c : text)
    {
        // Unsigned, so bytes above 0x7F fail the range test even where char is signed.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E || name.size() == 16) break;
        name.push_back(c);
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

} // namespace zorv::vortan
