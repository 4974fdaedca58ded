/*
 * Turns the text listing of the effect pages into a table of rows indexed by effect type and
 * serves it read-only. The first call of an accessor makes builtTable construct its static, which
 * runs parseEffectLayoutListing over the listing. The parser puts a LineReader on each line, while
 * kindOfLetter and readPosition decode the last two parts of a row. Rows hold bare pointers to
 * their label text, so the strings are kept in a deque beside the parsed result for the life of
 * the program.
 */
#include "ui/editors/EffectLayoutTable.h"

#include <cctype>
#include <optional>

namespace zorv::vortan
{

extern const char* const kEffectLayoutListing;

namespace
{

/** A cursor over one listing line. Every read skips the blanks before it. */
class LineReader
{
public:
    explicit LineReader(std::string_view text) : text_(text) {}

    bool atEnd()
    {
        skipBlanks();
        return pos_ >= text_.size();
    }

    // A mismatch consumes only the blanks, so the caller can still try something else at that
    // place, as readPosition does with the optional '/'.
    bool expect(char c)
    {
        skipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c)
        {
            ++pos_;
            return true;
        }
        return false;
    }

    bool expectWord(std::string_view word)
    {
        skipBlanks();
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // The view excludes the quotes, and there is no escape: the text ends at the next quote.
    // Without a closing quote the opening one is already consumed, so the caller has to give up
    // the line.
    std::optional<std::string_view> quoted()
    {
        if (!expect('"')) return std::nullopt;
        const size_t end = text_.find('"', pos_);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view result = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return result;
    }

    // Takes at most six digits, which keeps the value at or below 999999 and clear of overflow; a
    // seventh digit is left for the next read. No sign is accepted, so a result is never negative.
    std::optional<int32_t> number()
    {
        skipBlanks();
        const size_t start = pos_;
        int32_t value = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])) != 0 &&
               pos_ - start < 6)
            value = value * 10 + (text_[pos_++] - '0');
        if (pos_ == start) return std::nullopt;
        return value;
    }

    /** The next character, without blanks before it, or 0 at the end. */
    char next()
    {
        skipBlanks();
        return pos_ < text_.size() ? text_[pos_++] : '\0';
    }

    /** The next character as it stands (no blank skipped), or 0 at the end. */
    char nextRaw() { return pos_ < text_.size() ? text_[pos_++] : '\0'; }

private:
    void skipBlanks()
    {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

std::optional<int32_t> kindOfLetter(char letter)
{
    switch (letter)
    {
    case 'C':
        return kEffectLayoutChoice;
    case 'M':
        return kEffectLayoutModulationSource;
    case 'V':
        return kEffectLayoutValueDisplay;
    case 'W':
        return kEffectLayoutWideValueDisplay;
    default:
        return std::nullopt;
    }
}

/** The position: a grid code ("9c") or "@x,y", then an optional "/w". */
bool readPosition(LineReader& in, EffectLayoutRect& bounds)
{
    const char first = in.next();
    if (first == '@')
    {
        const auto x = in.number();
        if (!x || !in.expect(',')) return false;
        const auto y = in.number();
        if (!y) return false;
        bounds.x = *x;
        bounds.y = *y;
    }
    else
    {
        // Read raw so that the two characters of a grid code must touch: "9 c" is refused. "9c"
        // gives y = 2 + 18 * 9 = 164 and x = 112.
        const char column = in.nextRaw();
        if (first < '0' || first > '9' || column < 'a' || column > 'e') return false;
        bounds.y = effectLayoutLineY(first - '0');
        bounds.x = kEffectLayoutColumnX[static_cast<size_t>(column - 'a')];
    }
    bounds.width = kEffectLayoutRowWidth;
    bounds.height = 0;
    if (in.expect('/'))
    {
        const auto width = in.number();
        if (!width) return false;
        bounds.width = *width;
    }
    return true;
}

std::string describe(size_t lineNumber, std::string_view what)
{
    return "effect layout line " + std::to_string(lineNumber) + ": " + std::string(what);
}

} // namespace

// One line holds one type. The line "001:X" (1 rows): "Time [msec]" 0.3 V 0a. gives type 1 a
// single value display at x 4, y 2, bound to byte 0, bit 3. Blank lines are skipped but still
// counted in the line numbers of error texts.
EffectLayoutParseResult parseEffectLayoutListing(std::string_view listing, std::deque<std::string>& labels)
{
    EffectLayoutParseResult result;
    int expectedType = 0;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < listing.size())
    {
        size_t end = listing.find('\n', start);
        if (end == std::string_view::npos) end = listing.size();
        const std::string_view line = listing.substr(start, end - start);
        start = end + 1;
        ++lineNumber;

        LineReader in(line);
        if (in.atEnd()) continue;
        const auto fail = [&](std::string_view what)
        {
            // The lambda returns a copy of the result with the types stored so far. Label pointers
            // stay valid in the copy because the strings belong to the caller's deque.
            result.error = describe(lineNumber, what);
            return result;
        };

        const auto name = in.quoted();
        if (!name || name->size() < 5 || (*name)[3] != ':') return fail("no type name");
        int type = 0;
        for (size_t i = 0; i < 3; ++i)
        {
            const char digit = (*name)[i];
            if (digit < '0' || digit > '9') return fail("no type number");
            type = type * 10 + (digit - '0');
        }
        // Types must run 0, 1, 2 and so on, which rules out gaps and duplicates. The check after
        // this one keeps the array index further down in range.
        if (type != expectedType) return fail("type out of order");
        if (type >= kEffectLayoutTypeCount) return fail("type past the last");

        std::optional<int32_t> count;
        if (!in.expect('(') || !(count = in.number()) || !in.expectWord("rows)") || !in.expect(':'))
            return fail("no row count");

        EffectLayoutType entry;
        entry.name = std::string(*name);
        for (;;)
        {
            EffectLayoutRow row;
            const auto label = in.quoted();
            if (!label) return fail("row without a label");
            const auto byteIndex = in.number();
            if (!byteIndex || !in.expect('.')) return fail("row without byte.bit");
            const auto bitIndex = in.number();
            if (!bitIndex || *byteIndex > 15 || *bitIndex > 7) return fail("byte.bit outside the block");
            const auto kind = kindOfLetter(in.next());
            if (!kind) return fail("unknown kind letter");
            if (!readPosition(in, row.bounds)) return fail("bad position code");
            // A deque leaves its existing strings in place when it grows at the end, so the
            // pointer taken next stays valid. In a vector, growth would move the strings and leave
            // earlier rows with dangling labels.
            labels.emplace_back(*label);
            row.label = labels.back().c_str();
            row.byteIndex = *byteIndex;
            row.bitIndex = *bitIndex;
            row.kind = *kind;
            entry.rows.push_back(row);

            const char separator = in.next();
            if (separator == '.') break;
            if (separator != ';') return fail("rows not separated by ';'");
        }
        if (!in.atEnd()) return fail("text after the last row");
        if (static_cast<int32_t>(entry.rows.size()) != *count) return fail("row count differs from the rows");
        // Stored only once the whole line has passed, so a faulty line leaves its type without
        // name and rows rather than half filled.
        result.types[static_cast<size_t>(type)] = std::move(entry);
        ++expectedType;
    }
    if (result.error.empty() && expectedType != kEffectLayoutTypeCount)
        result.error = "effect layout: " + std::to_string(expectedType) + " types instead of " +
                       std::to_string(kEffectLayoutTypeCount);
    return result;
}

namespace
{
// `labels` must stay declared before `parsed`: members are constructed in that order, and the
// parser fills `labels` while `parsed` is being initialised.
struct BuiltTable
{
    std::deque<std::string> labels;
    EffectLayoutParseResult parsed;

    BuiltTable() : parsed(parseEffectLayoutListing(kEffectLayoutListing, labels)) {}
};

const BuiltTable& builtTable()
{
    // Built once; the listing is part of the program, so a fault in it shows in the tests
    // (getEffectLayoutReadError), and the types read before the fault stay usable.
    static const BuiltTable table;
    return table;
}
} // namespace

const EffectLayoutTypes& EffectLayoutTable()
{
    return builtTable().parsed.types;
}

const std::string& getEffectLayoutReadError()
{
    return builtTable().parsed.error;
}

// The copy lets buildEffectPage append a row without touching the shared table. The copied label
// pointers still refer to the table's own strings.
std::vector<EffectLayoutRow> getEffectLayout(int effectType)
{
    const EffectLayoutTypes& table = EffectLayoutTable();
    if (effectType < 0 || effectType >= kEffectLayoutTypeCount) effectType = 0;
    return table[static_cast<size_t>(effectType)].rows;
}

} // namespace zorv::vortan
