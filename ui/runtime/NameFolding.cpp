/*
 * Reduces names to plain ASCII lookup keys, with one shared routine behind both public functions.
 */
#include "ui/runtime/NameFolding.h"

namespace zorv::vortan
{

namespace
{
juce::String fold(const juce::String& name, bool keepAtSign)
{
    juce::String result;
    result.preallocateBytes(static_cast<size_t>(name.length()));
    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        juce::juce_wchar c = juce::CharacterFunctions::toLowerCase(p.getAndAdvance());
        if (c == ' ' || c == '.') c = '_';
        const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
                          || (keepAtSign && c == '@');
        if (kept) result += c;
    }
    return result;
}
} // namespace

juce::String foldName(const juce::String& name)
{
    return fold(name, false);
}

juce::String foldImageKey(const juce::String& name)
{
    return fold(name, true);
}

} // namespace zorv::vortan
