#include "engine/params/ParameterId.h"

namespace zorv::vortan
{

std::string makeParameterID(std::string_view displayName)
{
    std::string mapped;
    mapped.reserve(displayName.size());
    for (const char c : displayName)
    {
        if (c >= 'A' && c <= 'Z')
            mapped.push_back(static_cast<char>(c - 'A' + 'a'));
        else if (c == ' ' || c == '(' || c == ')')
            mapped.push_back('_');
        else if (c != '/')
            mapped.push_back(c);
    }

    // One pass of "__" -> "_": the search resumes after the underscore just written, so a run
    // of n underscores becomes ceil(n / 2).
    std::string id;
    id.reserve(mapped.size());
    for (size_t i = 0; i < mapped.size(); ++i)
    {
        id.push_back(mapped[i]);
        if (mapped[i] == '_' && i + 1 < mapped.size() && mapped[i + 1] == '_') ++i;
    }

    while (!id.empty() && id.back() == '_') id.pop_back();
    return id;
}

} // namespace zorv::vortan
