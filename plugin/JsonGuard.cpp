#include "plugin/JsonGuard.h"

namespace zorv::vortan::json_guard
{

Verdict check(std::string_view text) noexcept
{
    if (text.size() > kMaxTextBytes) return Verdict::tooLarge;
    int depth = 0;
    std::size_t numberLength = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text)
    {
        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        // A number token: digits, sign, decimal point and exponent. Counting these characters
        // in a row also catches words such as "true" only as far as 'e' goes, which is short.
        const bool numberChar = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
        if (numberChar)
        {
            if (++numberLength > kMaxNumberLength) return Verdict::numberTooLong;
            continue;
        }
        numberLength = 0;
        switch (c)
        {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > kMaxNesting) return Verdict::nestedTooDeeply;
            break;
        case ']':
        case '}':
            if (depth > 0) --depth;
            break;
        default:
            break;
        }
    }
    return Verdict::ok;
}

const char* describe(Verdict verdict) noexcept
{
    switch (verdict)
    {
    case Verdict::tooLarge:
        return "too large";
    case Verdict::nestedTooDeeply:
        return "nested too deeply";
    case Verdict::numberTooLong:
        return "a number is too long";
    case Verdict::ok:
        break;
    }
    return "";
}

} // namespace zorv::vortan::json_guard
