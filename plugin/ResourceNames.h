#pragma once

// The name folding of embedded resources, shared by the registry and the build-time
// generator that embeds the files: letters lowered, blank and "." become "_", and only
// "a".."z", "0".."9", "_" (and "@" in image names) are kept. Plain C++.

#include <string>
#include <string_view>

namespace zorv::vortan
{

inline std::string foldResourceName(std::string_view fileName, bool keepAt)
{
    std::string key;
    key.reserve(fileName.size());
    for (char c : fileName)
    {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == ' ' || c == '.') c = '_';
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || (keepAt && c == '@'))
            key.push_back(c);
    }
    return key;
}

/** True when an image key names a double-resolution variant ("@2x"). */
inline bool isDoubleResolutionKey(std::string_view key)
{
    return key.find("@2x") != std::string_view::npos;
}

/** The key of an image's double-resolution twin: "@2x" before the final "_png". */
inline std::string doubleResolutionKey(std::string_view key)
{
    constexpr std::string_view suffix = "_png";
    if (key.size() < suffix.size() || key.substr(key.size() - suffix.size()) != suffix)
        return std::string(key);
    return std::string(key.substr(0, key.size() - suffix.size())) + "@2x" + std::string(suffix);
}

} // namespace zorv::vortan
