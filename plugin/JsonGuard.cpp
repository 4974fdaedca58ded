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

/** The length of the well-formed UTF-8 sequence that starts at text[i] with a byte above
    0x7F, or 0: no stray continuation byte, no overlong form, no surrogate, nothing above
    U+10FFFF, nothing cut short. */
std::size_t utf8SequenceLength(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    else
        return 0;
    if (text.size() - i < length || byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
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
    // After a minus that starts a token the framework skips blanks and takes the next
    // character, whatever it is, as the number's first digit.
    bool afterMinus = false;
    const auto takeAsDigit = [&]
    {
        afterMinus = false;
        return number.add('0');
    };
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (static_cast<unsigned char>(c) > 0x7F)
        {
            const std::size_t length = utf8SequenceLength(text, i);
            if (length == 0) return Verdict::notUtf8;
            i += length - 1;
            escaped = false;
            if (afterMinus)
            {
                if (!takeAsDigit()) return Verdict::numberTooLong;
                continue;
            }
            // A character outside ASCII ends a number and is no token of its own.
            if (!inString) number = {};
            continue;
        }
        if (afterMinus)
        {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
            if (!isDigit(c))
            {
                if (!takeAsDigit()) return Verdict::numberTooLong;
                continue;
            }
            afterMinus = false;
        }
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
            if (c == '-' && number.length == 0) afterMinus = true;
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

bool isUtf8(std::string_view text) noexcept
{
    for (std::size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) > 0x7F)
        {
            const std::size_t length = utf8SequenceLength(text, i);
            if (length == 0) return false;
            i += length - 1;
        }
    return true;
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
    case Verdict::notUtf8:
        return "not UTF-8 text";
    case Verdict::ok:
        break;
    }
    return "";
}

} // namespace zorv::vortan::json_guard
