/*
 * Splits a script's text into lines, checks the first against the header and collects those that
 * end in the ZMP extension, leaving it to the caller to look at `valid`.
 */
#include "presets/ZscScript.h"

namespace zorv::vortan::zsc
{

namespace
{
bool endsWithZmp(std::string_view line)
{
    constexpr std::string_view extension = ".zmp";
    if (line.size() < extension.size()) return false;
    const std::string_view tail = line.substr(line.size() - extension.size());
    for (size_t i = 0; i < extension.size(); ++i)
    {
        const char c = tail[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != extension[i]) return false;
    }
    return true;
}
} // namespace

std::vector<std::string> splitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text.substr(start, i - start));
        // Steps over the "\n" of a "\r\n" pair, which would otherwise add an empty line. Two line
        // ends in a row do give one: "a\n\nb" has three lines.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

Script parseScript(std::string_view text)
{
    Script script;
    const std::vector<std::string> lines = splitLines(text);
    script.valid = lines.size() >= 2 && lines.front() == kHeader;
    // Runs for an invalid script too, so zmpLines can be filled while `valid` is false.
    for (size_t i = 1; i < lines.size(); ++i)
        if (endsWithZmp(lines[i])) script.zmpLines.push_back(lines[i]);
    return script;
}

} // namespace zorv::vortan::zsc
