#include "plugin/JsonGuard.h"

namespace zorv::vortan::json_guard
{

namespace
{
// The framework's number reader gathers the digits before a point or an exponent in a 64-bit
// integer and the exponent's digits in an int, neither checked for overflow: 18 digits and
// 4 exponent digits are as far as both stay exact.
constexpr std::size_t kMaxIntegerDigits = 18;
constexpr std::size_t kMaxExponentDigits = 4;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

/** One number token as the scan meets it, character by character. */
struct NumberToken
{
    std::size_t length = 0;
    std::size_t integerDigits = 0;
    std::size_t exponentDigits = 0;
    bool fraction = false;
    bool exponent = false;

    /** False when the token has grown past what the framework reads safely. */
    bool add(char c)
    {
        ++length;
        if (c == 'e' || c == 'E')
            exponent = true;
        else if (c == '.')
            fraction = true;
        else if (isDigit(c))
        {
            if (exponent)
                ++exponentDigits;
            else if (!fraction)
                ++integerDigits;
        }
        return length <= kMaxNumberLength && integerDigits <= kMaxIntegerDigits &&
               exponentDigits <= kMaxExponentDigits;
    }
};
} // namespace

Verdict check(std::string_view text) noexcept
{
    if (text.size() > kMaxTextBytes) return Verdict::tooLarge;
    int depth = 0;
    NumberToken number;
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
        // A number token: digits, sign, decimal point and exponent. Words such as "true" are
        // counted only as far as their 'e' goes, which is short.
        const bool numberChar = isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
        if (numberChar)
        {
            if (!number.add(c)) return Verdict::numberTooLong;
            continue;
        }
        number = {};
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
