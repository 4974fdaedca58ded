/*
 * Reads a JSON object in stages and returns a void var at the first stage that refuses.
 * readObjectFile loads the bytes and hands them to parseObject, where the guard runs ahead of the
 * parser.
 */
#include "plugin/JsonDocument.h"

#include "plugin/JsonGuard.h"

#include <string_view>

namespace zorv::vortan::json_document
{

juce::var parseObject(const void* data, std::size_t size)
{
    if (data == nullptr) return {};
    const char* bytes = static_cast<const char*>(data);
    while (size > 0 && bytes[size - 1] == '\0') --size;
    if (size == 0 || json_guard::check(std::string_view(bytes, size)) != json_guard::Verdict::ok) return {};
    juce::var parsed;
    // JUCE's isObject also holds for an array, hence the separate isArray test.
    if (juce::JSON::parse(juce::String::fromUTF8(bytes, static_cast<int>(size)), parsed).failed() ||
        !parsed.isObject() || parsed.isArray())
        return {};
    return parsed;
}

juce::var readObjectFile(const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() > static_cast<juce::int64>(json_guard::kMaxTextBytes))
        return {};
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes)) return {};
    return parseObject(bytes.getData(), bytes.getSize());
}

} // namespace zorv::vortan::json_document
