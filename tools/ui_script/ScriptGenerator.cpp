/*
 * Turns layout tables into the JavaScript that builds an editor's pages and joins it with
 * hand-written script files. generate() runs one Generator, which scans the scripts for functions
 * and variables, parses each layout into a tree of nodes, walks the trees for the program and the
 * timbres to check ids, images and expressions, and then emits the code. The order matters:
 * parsing looks up names the scan found, and emission uses the popup count the walks made. Faults
 * gather in the shared output with file and line, and while there are any no script is assembled.
 */
#include "tools/ui_script/ScriptGenerator.h"

#include "plugin/ResourceNames.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <sstream>

namespace zorv::vortan::ui_script
{

namespace
{

// The factory whose every call opens one numbered popup state.
constexpr const char* kPopupFactory = "itemSelector";
// Timbres are numbered 1 to 8. Number 0 stands for the program, both in the checking walks and in
// the emitted calls.
constexpr int kTimbres = 8;
// The value of i when t is 0. For a timbre, i equals the timbre number.
constexpr int kProgramOscillatorSet = 9;

// ---------------------------------------------------------------------------------------
// Tokens

struct Token
{
    // The word after unescaping, without its surrounding quotes.
    std::string text;
    // Set for words written in double quotes. parseArg takes such a word as a caption whatever it
    // holds, and a quoted | is a plain value where a bare one starts a modifier.
    bool quoted = false;
};

bool isIdentStart(char c)
{
    // The cast matters for bytes above 127: they are negative where char is signed, and
    // std::isalpha is undefined for negative values other than EOF.
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

bool isIdentChar(char c)
{
    return isIdentStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0;
}

/** Splits a line into blank-separated words; "..." is one word (\" and \\ escaped) and "#"
    outside a string starts a comment. Returns false on an unterminated string. */
bool tokenize(const std::string& line, std::vector<Token>& tokens)
{
    size_t i = 0;
    while (i < line.size())
    {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++i;
            continue;
        }
        // Reached only where a new word could start, so a # in the middle of a bare word, as in
        // a#b, stays part of that word.
        if (c == '#') break;
        Token token;
        if (c == '"')
        {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size())
            {
                // Whatever follows the backslash is taken as it stands, so \n gives the letter n
                // and not a line break.
                if (line[i] == '\\' && i + 1 < line.size())
                {
                    token.text.push_back(line[i + 1]);
                    i += 2;
                    continue;
                }
                if (line[i] == '"')
                {
                    closed = true;
                    ++i;
                    break;
                }
                token.text.push_back(line[i++]);
            }
            // The words read before the open string stay in tokens; parseLayout drops the whole
            // line.
            if (!closed) return false;
        }
        else
        {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') token.text.push_back(line[i++]);
        }
        // No blank is needed after a closing quote: "a"b gives the two words a and b.
        tokens.push_back(std::move(token));
    }
    return true;
}

// Makes a double-quoted JavaScript literal. Quotes and backslashes get a backslash, the reverse of
// what tokenize() removed; other characters are copied unchanged.
std::string jsString(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

// ---------------------------------------------------------------------------------------
// Integer expressions of loop variables ("{o}", "{o+1}", "for o 1 2")

using Env = std::map<std::string, int>;

// A recursive-descent reader: sum() calls product(), which calls primary(), so * / % bind tighter
// than + and -. With o = 2, "40+150*(o-1)" gives 190. All three share the position at and the
// first error.
struct ExpressionReader
{
    // References only, so the text and the variables must outlive the reader; evaluate() keeps it
    // within one call.
    const std::string& text;
    const Env& env;
    size_t at = 0;
    std::string error;

    void blanks()
    {
        while (at < text.size() && text[at] == ' ') ++at;
    }

    // Reads a number, a variable, a bracketed sum or a minus sign before another primary. The
    // minus binds to that primary alone, so "-2*3" is (-2)*3.
    long primary()
    {
        blanks();
        if (at >= text.size()) return fail("expression ends early");
        if (text[at] == '(')
        {
            ++at;
            const long v = sum();
            blanks();
            // If the inner sum failed, at is already at the end and this test is true as well;
            // fail() then keeps the earlier message.
            if (at >= text.size() || text[at] != ')') return fail("missing \")\"");
            ++at;
            return v;
        }
        if (text[at] == '-')
        {
            ++at;
            return -primary();
        }
        if (std::isdigit(static_cast<unsigned char>(text[at])) != 0)
        {
            long v = 0;
            while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0)
                v = v * 10 + (text[at++] - '0');
            return v;
        }
        if (isIdentStart(text[at]))
        {
            std::string name;
            while (at < text.size() && isIdentChar(text[at])) name.push_back(text[at++]);
            const auto found = env.find(name);
            // Only loop variables and the t and i of the walk have values here. A script variable
            // that passes as a plain argument is unknown inside braces.
            if (found == env.end()) return fail("unknown variable \"" + name + "\"");
            return found->second;
        }
        return fail(std::string("unexpected \"") + text[at] + "\"");
    }

    // Works from left to right, so "12/2*3" is 18.
    long product()
    {
        long v = primary();
        for (;;)
        {
            blanks();
            if (at >= text.size() || (text[at] != '*' && text[at] != '/' && text[at] != '%')) return v;
            const char op = text[at++];
            // A failed primary returns 0, so "4/" also reaches the zero test below, but the
            // message stays "expression ends early", since fail() keeps the first one.
            const long r = primary();
            if (op == '*')
                v *= r;
            else if (r == 0)
                return fail("division by zero");
            else
                v = op == '/' ? v / r : v % r;
        }
    }

    // The entry point of the grammar, also used for the inside of brackets. It stops at the first
    // character that is no operator and leaves that to the caller to judge.
    long sum()
    {
        long v = product();
        for (;;)
        {
            blanks();
            if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return v;
            const char op = text[at++];
            const long r = product();
            v = op == '+' ? v + r : v - r;
        }
    }

    // Keeps the first message and moves at to the end of the text, which makes the loops of
    // product() and sum() stop. The returned 0 is a filler; evaluate() discards it when error is
    // set.
    long fail(const std::string& message)
    {
        if (error.empty()) error = message;
        at = text.size();
        return 0;
    }
};

// Gives the value, or nothing with error set to the reason and the whole expression. The text must
// be used up to its end.
std::optional<long> evaluate(const std::string& text, const Env& env, std::string& error)
{
    ExpressionReader reader{text, env, 0, {}};
    const long v = reader.sum();
    reader.blanks();
    // Catches what the grammar left over: "1 2" reads 1 and then reports unexpected "2".
    if (reader.error.empty() && reader.at != text.size()) reader.error = "unexpected \"" + text.substr(reader.at) + "\"";
    if (!reader.error.empty())
    {
        error = reader.error + " in \"" + text + "\"";
        return std::nullopt;
    }
    return v;
}

// ---------------------------------------------------------------------------------------
// Templates: text with "{expression}" parts

struct Template
{
    // In text order. "caption {o}" becomes (false, "caption ") and (true, "o").
    std::vector<std::pair<bool, std::string>> parts; // (is expression, text)
};

// Splits the text at its braces without reading the expressions; a wrong one shows up in expand().
// The parts are appended, so out should come in empty, and after a fault it may hold the first
// few.
bool parseTemplate(const std::string& text, Template& out, std::string& error)
{
    std::string literal;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '}')
        {
            error = "\"}\" without \"{\" in \"" + text + "\"";
            return false;
        }
        if (text[i] != '{')
        {
            literal.push_back(text[i]);
            continue;
        }
        // The nearest closing brace ends the expression, so braces don't nest and can't be
        // escaped.
        const size_t close = text.find('}', i);
        if (close == std::string::npos)
        {
            error = "\"{\" without \"}\" in \"" + text + "\"";
            return false;
        }
        // Text before the brace is stored first to keep the order; an empty stretch, as between
        // "{a}{b}", makes no part.
        if (!literal.empty()) out.parts.emplace_back(false, literal);
        literal.clear();
        out.parts.emplace_back(true, text.substr(i + 1, close - i - 1));
        // Leaves i on the closing brace, and the loop's own step moves past it.
        i = close;
    }
    // An empty text still gets one empty literal, so a parsed template has at least one part and
    // emit() has something to write.
    if (!literal.empty() || out.parts.empty()) out.parts.emplace_back(false, literal);
    return true;
}

// The text for one set of variable values: "caption {o+1}" with o = 1 gives "caption 2". The first
// expression that fails ends it, with the reason in error. The walks use it for checking, while
// the script gets the unexpanded form from emit().
std::optional<std::string> expand(const Template& t, const Env& env, std::string& error)
{
    std::string out;
    for (const auto& [isExpression, text] : t.parts)
    {
        if (!isExpression)
        {
            out += text;
            continue;
        }
        const auto v = evaluate(text, env, error);
        if (!v) return std::nullopt;
        out += std::to_string(*v);
    }
    return out;
}

/** The JavaScript of a template, optionally after a prefix variable (P or M). */
std::string emit(const Template& t, const std::string& prefixVariable = {})
{
    // Pieces are joined with +, so "osc{o}" after prefix P becomes P + "osc" + (o).
    std::vector<std::string> pieces;
    if (!prefixVariable.empty()) pieces.push_back(prefixVariable);
    for (const auto& [isExpression, text] : t.parts)
    {
        // A leading expression gets "" before it to make the + a string join. For "{o}{o+1}" with
        // o = 1 the script then yields "12"; without it the numbers would add up to 3. The
        // brackets keep the expression's own operators apart from the joins.
        if (isExpression)
            pieces.push_back(pieces.empty() ? "\"\" + (" + text + ")" : "(" + text + ")");
        else if (!text.empty() || pieces.empty())
            pieces.push_back(jsString(text));
    }
    std::string out;
    for (size_t k = 0; k < pieces.size(); ++k) out += (k == 0 ? "" : " + ") + pieces[k];
    return out;
}

// ---------------------------------------------------------------------------------------
// The layout table

enum class ArgKind
{
    Text,  // "caption {o}"
    Ids,   // p:... m:... id:..., "," between several
    Image, // img:Vortan_Knob.png
    Expr,  // 12, 40+150*(o-1), RADIO_PAGES, true
};

struct IdTemplate
{
    char scope; // 'p' timbre prefix, 'm' mode prefix, 'a' absolute
    Template name;
};

struct Arg
{
    ArgKind kind = ArgKind::Expr;
    // The word as written. An Expr goes into the script in this form, and the walks use it as the
    // key that keeps one fault from being reported again.
    std::string raw;
    Template text;                // Text, Image
    std::vector<IdTemplate> ids;  // Ids
    std::vector<Template> states; // states lists of "in" and "trigger"
};

struct Modifier
{
    // One of the names in the arity table of parseModifier().
    std::string name;
    // One entry for each value, except that in, enabled and trigger store a single entry with the
    // group in text and the list in states.
    std::vector<Arg> args;
};

// For, In, Only and Inside hold children and need an "end"; the other kinds are single lines.
enum class NodeKind
{
    Row,         // factory call added to the page
    Call,        // do factory args: a call that adds what it makes itself
    Raw,         // js ...: passed through
    For,         // for var from to ... end
    In,          // in / enabled group states ... end
    Only,        // only prog|combi ... end
    Inside,      // inside <component id> ... end: rows go into that control of the page
    PopupStates, // the popup state group and POPUP_STATES
};

struct Node
{
    NodeKind kind = NodeKind::Row;
    // The line in the layout file, kept for faults that the walks find after parsing.
    int line = 0;
    std::string name; // factory, loop variable
    std::vector<Arg> args;
    std::vector<Modifier> modifiers;
    // Kept as text because they are used twice: checkNodes() evaluates them to run the loop, and
    // emitNodes() writes them into the JavaScript loop.
    std::string from, to;     // For
    bool enabled = false;     // In: enabledInStates instead of visibleInStates
    Template group;           // In; Inside: the component id
    std::vector<Template> states;
    // True for "only prog", false for "only combi".
    bool programOnly = false; // Only
    std::string raw;          // Raw
    // Filled while the section is open. Parsing holds pointers into these vectors, see
    // parseLayout().
    std::vector<Node> children;
};

struct Layout
{
    std::string path;
    // Stays empty until the "block" line is read. An empty name marks a file that failed there,
    // and run() passes over it.
    std::string block;
    // Faults that concern the block as a whole, such as an unknown name or a helper without a
    // definition, are reported at this line.
    int blockLine = 0;
    std::vector<Node> body;
};

// What the part of a block name before and after the slash means for checking and emitting.
struct BlockKind
{
    std::string mode;      // "prog", "combi", "combisettings", "global", "" (no page)
    std::string page;      // page or settings page
    bool everyTimbre = false;
};

BlockKind kindOf(const std::string& block)
{
    const size_t slash = block.find('/');
    if (slash == std::string::npos) return {};
    const std::string head = block.substr(0, slash), page = block.substr(slash + 1);
    if (head == "*") return {"prog", page, true};
    return {head, page, false};
}

// Where a top-level script function is defined and how many parameters it lists. The number is an
// upper limit for the values a layout row may pass.
struct FunctionInfo
{
    std::string file;
    int line = 0;
    int parameters = 0;
};

// Does one run over one input. The result is moved out at the end, so an object is good for a
// single call of run(), which is how generate() uses it.
class Generator
{
public:
    explicit Generator(const GeneratorInput& input) : input_(input) {}

    // Goes through all stages, with faults from every stage collected before the decision to
    // assemble. Parsing faults don't stop the checks, so the list covers both.
    GeneratorOutput run()
    {
        // Has to come before parsing, which looks up factories in functions_ and plain names in
        // globals_.
        scanScripts();
        // Names the table's own JavaScript lines declare are known to every block.
        for (const SourceFile& file : input_.layouts)
        {
            std::istringstream lines(file.text);
            std::string line;
            while (std::getline(lines, line))
                if (const size_t at = line.find_first_not_of(" \t"); at != std::string::npos && line.compare(at, 3, "js ") == 0)
                    scanDeclarations(line.substr(at + 3));
        }
        // Points into layouts. The entries are made after that vector is full, so it no longer
        // moves its elements.
        std::map<std::string, const Layout*> byBlock;
        std::vector<Layout> layouts;
        layouts.reserve(input_.layouts.size());
        for (const SourceFile& file : input_.layouts) layouts.push_back(parseLayout(file));
        for (const Layout& layout : layouts)
        {
            // parseLayout() has already reported the missing block line.
            if (layout.block.empty()) continue;
            const auto& order = blockOrder();
            if (std::find(order.begin(), order.end(), layout.block) == order.end())
                error(layout.path, layout.blockLine, "unknown block \"" + layout.block + "\"");
            else if (const auto [at, fresh] = byBlock.emplace(layout.block, &layout); !fresh)
                error(layout.path, layout.blockLine,
                      "block \"" + layout.block + "\" is also made by " + at->second->path);
        }
        // Walking in block order and not in file order keeps the bindings in a fixed sequence. A
        // block that no layout file makes is left out without a fault.
        for (const auto& name : blockOrder())
            if (const auto found = byBlock.find(name); found != byBlock.end())
            {
                check(*found->second);
                checkHelpers(*found->second);
            }

        // The errors go back with an empty script. Bindings and the popup count may be partly
        // filled then.
        if (!out_.errors.empty()) return std::move(out_);
        assemble(byBlock);
        return std::move(out_);
    }

private:
    // Held by reference, so the input must live until run() returns.
    const GeneratorInput& input_;
    // Collects errors, bindings and the popup count during checking, and the script at the end.
    GeneratorOutput out_;
    // Top-level functions of the script files by name. A layout row can use only these as
    // factories.
    std::map<std::string, FunctionInfo> functions_;
    // Names allowed in plain expressions: script functions and variables, and what the js lines of
    // the layouts declare.
    std::set<std::string> globals_;
    // Line and path plus key of the faults reportOnce() has already passed on.
    std::set<std::pair<int, std::string>> reported_;
    // The layout being parsed or walked, for the path in messages. parseLayout() points it at its
    // own local object, so it must be set again before later use, as check() does.
    const Layout* current_ = nullptr;

    void error(const std::string& path, int line, const std::string& message)
    {
        out_.errors.push_back(path + ":" + std::to_string(line) + ": " + message);
    }

    // -- hand-written files ---------------------------------------------------------------

    /** Top-level function definitions (for the factory checks and the one-definition rule)
        and variable names (allowed in expressions). Strings and comments are skipped. */
    /** The names of "var a = 1, b = [2, 3];" from just after "var". */
    void declareVariables(const std::string& text, size_t at)
    {
        // Counts open brackets so that commas and line ends inside an array, object or call don't
        // count. In "a = 1, b = [2, 3]" the comma before b starts a new name and the one before 3
        // doesn't.
        int depth = 0;
        bool expectName = true;
        for (; at < text.size() && !(depth == 0 && (text[at] == ';' || text[at] == '\n')); ++at)
        {
            const char c = text[at];
            if (c == '(' || c == '[' || c == '{') ++depth;
            if (c == ')' || c == ']' || c == '}') --depth;
            if (c == ',' && depth == 0) expectName = true;
            // Set at the start and after a separating comma, so names within an initial value are
            // passed over.
            if (expectName && isIdentStart(c))
            {
                std::string name;
                while (at < text.size() && isIdentChar(text[at])) name.push_back(text[at++]);
                globals_.insert(name);
                expectName = false;
                // The name loop stops one past the name; this step back makes up for the loop's
                // own ++at, so the character after the name is still looked at.
                --at;
            }
        }
    }

    // Reads one js line of a layout. With defines off, its functions become known names but not
    // factories, and the rule of one definition isn't applied to them.
    void scanDeclarations(const std::string& text)
    {
        const size_t errors = out_.errors.size();
        scanScript("", text, false);
        out_.errors.resize(errors);
    }

    // Walks the text once, passing over comments and strings so that words and braces in them
    // don't count. It records a function at brace depth 0 as a factory, and takes the names of a
    // var at any depth.
    void scanScript(const std::string& path, const std::string& text, bool defines = true)
    {
        int depth = 0, line = 1;
        size_t i = 0;
        auto word = [&](size_t at)
        {
            std::string w;
            while (at < text.size() && isIdentChar(text[at])) w.push_back(text[at++]);
            return w;
        };
        auto skipBlanks = [&](size_t at)
        {
            while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) ++at;
            return at;
        };
        while (i < text.size())
        {
            const char c = text[i];
            if (c == '\n') ++line;
            if (c == '/' && i + 1 < text.size() && text[i + 1] == '/')
            {
                while (i < text.size() && text[i] != '\n') ++i;
                continue;
            }
            if (c == '/' && i + 1 < text.size() && text[i + 1] == '*')
            {
                i += 2;
                // Line breaks within a block comment are counted here, since the main loop doesn't
                // see them.
                while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/'))
                    if (text[i++] == '\n') ++line;
                i += 2;
                continue;
            }
            if (c == '"' || c == '\'')
            {
                ++i;
                while (i < text.size() && text[i] != c && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
                ++i;
                continue;
            }
            if (c == '{') ++depth;
            if (c == '}') --depth;
            // The look at the previous character keeps the tail of a number from being read as a
            // word, such as the x in 0x10.
            if (isIdentStart(c) && (i == 0 || !isIdentChar(text[i - 1])))
            {
                const std::string w = word(i);
                if (w == "function" || w == "var")
                {
                    size_t at = skipBlanks(i + w.size());
                    const std::string name = word(at);
                    if (w == "var") declareVariables(text, at);
                    // A function on a js line of a layout: its name may appear in expressions at
                    // whatever depth it stands.
                    if (w == "function" && !name.empty() && !defines) globals_.insert(name);
                    if (w == "function" && !name.empty() && depth == 0 && defines)
                    {
                        at = skipBlanks(at + name.size());
                        int parameters = 0;
                        if (at < text.size() && text[at] == '(')
                        {
                            const size_t close = text.find(')', at);
                            const std::string list = text.substr(at + 1, close - at - 1);
                            // Commas plus one: "a, b, c" has two commas and gives 3. An empty or
                            // blank list leaves 0.
                            if (list.find_first_not_of(" \t\r\n") != std::string::npos)
                                parameters = 1 + static_cast<int>(std::count(list.begin(), list.end(), ','));
                        }
                        // The first definition found is kept and a second is a fault, whether it
                        // is in the same file or another one, because all files end up in one
                        // script.
                        const auto [found, fresh] = functions_.emplace(name, FunctionInfo{path, line, parameters});
                        if (!fresh)
                            error(path, line,
                                  "function \"" + name + "\" is already defined at " + found->second.file + ":" +
                                      std::to_string(found->second.line));
                        globals_.insert(name);
                    }
                }
                // Moves past the keyword alone. The name, the parameter list and the body run
                // through the main loop, so their braces are counted as usual.
                i += w.size();
                continue;
            }
            ++i;
        }
    }

    // The part after the last '/', or the whole path if there is none. Script files are matched to
    // scriptFileOrder() by this name.
    static std::string fileName(const std::string& path)
    {
        const size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    void scanScripts()
    {
        const auto& order = scriptFileOrder();
        // A file with an unexpected name is a fault, yet it is still scanned, so its functions
        // don't cause a string of unknown factory messages.
        for (const SourceFile& file : input_.scripts)
        {
            if (std::find(order.begin(), order.end(), fileName(file.path)) == order.end())
                error(file.path, 1, "not a file of the assembled script (expected one of 10_setup.js, "
                                    "20_functions.js, 30_page_factories.js, 40_frame.js, 60_closing.js)");
            scanScript(file.path, file.text);
        }
    }

    // -- parsing ----------------------------------------------------------------------------

    bool parseArg(const Token& token, Arg& arg, int line)
    {
        // The kind follows from the quotes or the prefix, tried in this order: quoted text, img:,
        // an id list, and otherwise an expression. Whether ids and images exist is left to
        // checkArg(), which knows the prefixes and loop values.
        std::string problem;
        arg.raw = token.text;
        auto bad = [&](const std::string& message)
        {
            error(current_->path, line, message);
            return false;
        };
        // Quotes win over any prefix, so "p:x" in quotes is a caption.
        if (token.quoted)
        {
            arg.kind = ArgKind::Text;
            if (!parseTemplate(token.text, arg.text, problem)) return bad(problem);
            return true;
        }
        const std::string& t = token.text;
        if (t.rfind("img:", 0) == 0)
        {
            arg.kind = ArgKind::Image;
            if (!parseTemplate(t.substr(4), arg.text, problem)) return bad(problem);
            return true;
        }
        if (t.rfind("p:", 0) == 0 || t.rfind("m:", 0) == 0 || t.rfind("id:", 0) == 0)
        {
            arg.kind = ArgKind::Ids;
            size_t start = 0;
            // The <= makes a trailing comma count: "p:a," leaves an empty last piece, which is
            // refused. Each piece needs its own prefix, as in p:a,m:b.
            while (start <= t.size())
            {
                size_t comma = t.find(',', start);
                if (comma == std::string::npos) comma = t.size();
                const std::string one = t.substr(start, comma - start);
                IdTemplate id{};
                std::string name;
                if (one.rfind("p:", 0) == 0)
                    id.scope = 'p', name = one.substr(2);
                else if (one.rfind("m:", 0) == 0)
                    id.scope = 'm', name = one.substr(2);
                else if (one.rfind("id:", 0) == 0)
                    id.scope = 'a', name = one.substr(3);
                else
                    return bad("\"" + one + "\" in \"" + t + "\" needs p:, m: or id:");
                if (name.empty()) return bad("empty parameter id in \"" + t + "\"");
                if (!parseTemplate(name, id.name, problem)) return bad(problem);
                arg.ids.push_back(std::move(id));
                start = comma + 1;
            }
            return true;
        }
        // An expression: numbers, operators, brackets and known names.
        arg.kind = ArgKind::Expr;
        // Checks characters and names but not syntax, since the text goes into the script as it
        // stands. Commas and quotes are not in the allowed set.
        for (size_t i = 0; i < t.size();)
        {
            if (isIdentStart(t[i]))
            {
                std::string name;
                while (i < t.size() && isIdentChar(t[i])) name.push_back(t[i++]);
                if (!isKnownName(name))
                    return bad("unknown name \"" + name + "\" in \"" + t +
                               "\" (a caption needs quotes, a parameter id p:, m: or id:, an image img:)");
                // Only the first name of a dotted chain is looked up; in Math.floor the part after
                // the dot is accepted as it is.
                while (i < t.size() && t[i] == '.')
                {
                    ++i;
                    while (i < t.size() && isIdentChar(t[i])) ++i;
                }
                continue;
            }
            if (std::string_view("0123456789.+-*/%()[]<>=!?:").find(t[i]) == std::string_view::npos)
                return bad(std::string("unexpected \"") + t[i] + "\" in \"" + t + "\"");
            ++i;
        }
        return true;
    }

    // Variables of the "for" sections open at the current line, the innermost last. parseLayout()
    // pushes and pops them along with the sections.
    std::vector<std::string> loopVariables_;

    bool isKnownName(const std::string& name) const
    {
        // t, i, P and M are the parameters of the function emitBlock() writes around a page's
        // rows; the rest belong to JavaScript.
        static const std::set<std::string> builtIn = {"t", "i", "P", "M", "true", "false", "null", "Math"};
        return builtIn.count(name) != 0 || globals_.count(name) != 0 ||
               std::find(loopVariables_.begin(), loopVariables_.end(), name) != loopVariables_.end();
    }

    // Splits a comma-separated list in which each entry is a template of its own. An empty entry,
    // as in "a,,b" or "a,", is a fault.
    bool parseStates(const std::string& text, std::vector<Template>& states, int line)
    {
        size_t start = 0;
        while (start <= text.size())
        {
            size_t comma = text.find(',', start);
            if (comma == std::string::npos) comma = text.size();
            Template state;
            std::string problem;
            if (comma == start || !parseTemplate(text.substr(start, comma - start), state, problem))
            {
                // An empty problem means that the entry was empty and not that its template was
                // wrong.
                error(current_->path, line, problem.empty() ? "empty state in \"" + text + "\"" : problem);
                return false;
            }
            states.push_back(std::move(state));
            start = comma + 1;
        }
        return true;
    }

    bool parseGroupAndStates(const std::vector<Token>& words, size_t at, Template& group,
                             std::vector<Template>& states, int line)
    {
        // The words from at must be exactly the group and the list, so a list with blanks needs
        // quotes. The message names the word before at, which has to be the keyword.
        if (words.size() != at + 2)
        {
            error(current_->path, line, "\"" + words[at - 1].text + "\" takes a group and a list of states");
            return false;
        }
        std::string problem;
        if (!parseTemplate(words[at].text, group, problem))
        {
            error(current_->path, line, problem);
            return false;
        }
        return parseStates(words[at + 1].text, states, line);
    }

    // Gets the words between two bars, with the name first. The number of values must match the
    // table exactly.
    bool parseModifier(const std::vector<Token>& words, Modifier& modifier, int line)
    {
        static const std::map<std::string, int> arity = {{"in", 2},   {"enabled", 2}, {"trigger", 2}, {"radio", 2},
                                                         {"id", 1},   {"on", 0},      {"action", 1},  {"with", 2},
                                                         {"always", 1}, {"parent", 1}};
        modifier.name = words[0].text;
        const auto found = arity.find(modifier.name);
        if (found == arity.end())
        {
            error(current_->path, line, "unknown modifier \"" + modifier.name + "\"");
            return false;
        }
        if (static_cast<int>(words.size()) - 1 != found->second)
        {
            error(current_->path, line,
                  "\"" + modifier.name + "\" takes " + std::to_string(found->second) + " value(s)");
            return false;
        }
        if (modifier.name == "in" || modifier.name == "enabled" || modifier.name == "trigger")
        {
            // Packs the group and its states into one Arg, the form emitCall() reads from args[0].
            Arg group;
            group.kind = ArgKind::Text;
            if (!parseGroupAndStates(words, 1, group.text, group.states, line)) return false;
            modifier.args.push_back(std::move(group));
            return true;
        }
        for (size_t k = 1; k < words.size(); ++k)
        {
            Arg arg;
            // Marking the copy as quoted makes parseArg() take it as text, so an id can be written
            // without quotes and doesn't have to be a known name. The second value of "with" is
            // left alone and may be a number or an expression.
            Token token = words[k];
            // Names and actions are plain words.
            if ((modifier.name == "id" || modifier.name == "action" || modifier.name == "parent" ||
                 (modifier.name == "with" && k == 1)) &&
                !token.quoted)
                token.quoted = true;
            if (modifier.name == "always" && token.text != "on" && token.text != "off")
            {
                error(current_->path, line, "\"always\" takes on or off");
                return false;
            }
            // Turned into the words true and false, which parseArg() then accepts as expressions.
            if (modifier.name == "always") token.text = token.text == "on" ? "true" : "false";
            if (!parseArg(token, arg, line)) return false;
            modifier.args.push_back(std::move(arg));
        }
        return true;
    }

    // Reads one file line by line into a tree. After most faults it goes on with the next line, so
    // a file can report several. A fault in a row drops that row, while a faulty section is still
    // opened to keep the "end" lines matched.
    Layout parseLayout(const SourceFile& file)
    {
        Layout layout;
        layout.path = file.path;
        current_ = &layout;
        // The lists that new nodes go into, the innermost last. It has one entry more than open,
        // namely the body of the block.
        std::vector<std::vector<Node>*> stack{&layout.body};
        std::vector<Node*> open;
        std::istringstream in(file.text);
        std::string text;
        int line = 0;
        int inState = 0; // open sections of "in"
        while (std::getline(in, text))
        {
            // Counted before anything can skip the line, so blank and comment lines keep the
            // numbers right.
            ++line;
            std::vector<Token> words;
            if (!tokenize(text, words))
            {
                error(file.path, line, "unterminated string");
                continue;
            }
            if (words.empty()) continue;
            const std::string& head = words[0].text;
            if (layout.block.empty())
            {
                if (head != "block" || words.size() != 2)
                {
                    error(file.path, line, "the first line must be \"block <name>\"");
                    // The rest can't be judged without the block name, which decides about pages
                    // and timbres, so this fault ends the file.
                    return layout;
                }
                layout.block = words[1].text;
                layout.blockLine = line;
                continue;
            }
            const BlockKind kind = kindOf(layout.block);
            Node node;
            node.line = line;
            if (head == "end" && words.size() == 1)
            {
                if (open.empty())
                {
                    error(file.path, line, "\"end\" without an open section");
                    continue;
                }
                // From here on the loop variable is unknown again and its name may be used by
                // another loop.
                if (open.back()->kind == NodeKind::For) loopVariables_.pop_back();
                if (open.back()->kind == NodeKind::In) --inState;
                open.pop_back();
                stack.pop_back();
                continue;
            }
            if (head == "block")
            {
                error(file.path, line, "one block per file");
                continue;
            }
            if (head == "js")
            {
                node.kind = NodeKind::Raw;
                // Taken from the line itself and not from the words, which keeps blanks and
                // quotes. A # here is therefore passed on and not cut off as a comment.
                node.raw = text.substr(text.find("js") + 2);
                stack.back()->push_back(std::move(node));
                continue;
            }
            if (head == "popup-states" && words.size() == 1)
            {
                node.kind = NodeKind::PopupStates;
                stack.back()->push_back(std::move(node));
                continue;
            }
            if (head == "for")
            {
                // A loop variable may not hide another open one or a parameter of the emitted
                // function. The name t is refused only in blocks made for every timbre, where it
                // carries the timbre number.
                if (words.size() != 4 || !isIdentStart(words[1].text[0]) ||
                    std::find(loopVariables_.begin(), loopVariables_.end(), words[1].text) != loopVariables_.end() ||
                    words[1].text == "i" || words[1].text == "P" || words[1].text == "M" ||
                    (words[1].text == "t" && kind.everyTimbre))
                {
                    // Opened as a loop of no turns, so that its "end" finds it.
                    error(file.path, line, "\"for\" takes a new variable, a first and a last value");
                    node.kind = NodeKind::For;
                    node.name = "faulty loop";
                    node.from = "1";
                    node.to = "0";
                }
                else
                {
                    node.kind = NodeKind::For;
                    node.name = words[1].text;
                    node.from = words[2].text;
                    node.to = words[3].text;
                }
                // Pushed for a faulty loop as well, because "end" pops one name for each For node.
                loopVariables_.push_back(node.name);
            }
            else if (head == "in" || head == "enabled")
            {
                node.kind = NodeKind::In;
                node.enabled = head == "enabled";
                // A faulty section still opens, so that its "end" finds it.
                if (inState > 0)
                    error(file.path, line, "a control belongs to one state group: sections of \"in\" do not nest");
                else
                    parseGroupAndStates(words, 1, node.group, node.states, line);
                // Counted even for a refused nested section, to match the decrement at its "end".
                ++inState;
            }
            else if (head == "inside")
            {
                node.kind = NodeKind::Inside;
                std::string problem;
                if (words.size() != 2)
                    error(file.path, line, "\"inside\" takes the component id of a control of the page");
                else if (!parseTemplate(words[1].text, node.group, problem))
                    error(file.path, line, problem);
            }
            else if (head == "only")
            {
                // A wrong word still opens the section, so the matching "end" doesn't add a second
                // fault.
                if (words.size() != 2 || (words[1].text != "prog" && words[1].text != "combi"))
                    error(file.path, line, "\"only\" takes prog or combi");
                node.kind = NodeKind::Only;
                node.programOnly = words.size() == 2 && words[1].text == "prog";
            }
            else
            {
                const bool call = head == "do";
                const size_t first = call ? 1 : 0;
                if (words.size() <= first || words[first].quoted || !isIdentStart(words[first].text[0]))
                {
                    error(file.path, line, "expected a factory name");
                    continue;
                }
                // A plain row becomes an addToPage call, which has no page to go to in such a
                // block.
                if (!call && kind.mode.empty())
                {
                    error(file.path, line, "block \"" + layout.block + "\" is on no page: use \"do\" or \"js\"");
                    continue;
                }
                node.kind = call ? NodeKind::Call : NodeKind::Row;
                node.name = words[first].text;
                const auto found = functions_.find(node.name);
                size_t k = first + 1;
                bool good = true;
                // Values run up to the first bare |; a quoted one is an ordinary caption.
                for (; k < words.size() && !(words[k].text == "|" && !words[k].quoted); ++k)
                {
                    Arg arg;
                    if (!parseArg(words[k], arg, line)) good = false;
                    // Added even when faulty, so that the comparison with the factory's parameters
                    // counts what was written.
                    node.args.push_back(std::move(arg));
                }
                while (good && k < words.size())
                {
                    // k stands on a | here. The step moves past it, and the loop below finds the
                    // next bar or the end, so start to k are the words of one modifier.
                    const size_t start = ++k;
                    while (k < words.size() && !(words[k].text == "|" && !words[k].quoted)) ++k;
                    if (start == k)
                    {
                        error(file.path, line, "empty modifier after \"|\"");
                        good = false;
                        break;
                    }
                    Modifier modifier;
                    if (!parseModifier({words.begin() + static_cast<long>(start), words.begin() + static_cast<long>(k)},
                                       modifier, line))
                        good = false;
                    else if (inState > 0 && (modifier.name == "in" || modifier.name == "enabled"))
                    {
                        error(file.path, line, "a control belongs to one state group: this row is inside \"in\"");
                        good = false;
                    }
                    else if (call && modifier.name == "parent")
                    {
                        error(file.path, line, "\"parent\" is for rows added to the page, not for \"do\"");
                        good = false;
                    }
                    node.modifiers.push_back(std::move(modifier));
                }
                // Looked up earlier but reported after the values, so a row can show faults in
                // both. Fewer values than parameters are accepted, as JavaScript leaves the rest
                // undefined; more are a fault.
                if (found == functions_.end())
                {
                    error(file.path, line, "unknown factory \"" + node.name + "\"");
                    good = false;
                }
                else if (static_cast<int>(node.args.size()) > found->second.parameters)
                {
                    error(file.path, line,
                          "\"" + node.name + "\" takes " + std::to_string(found->second.parameters) +
                              " values, " + std::to_string(node.args.size()) + " given (" + found->second.file + ":" +
                              std::to_string(found->second.line) + ")");
                    good = false;
                }
                if (good) stack.back()->push_back(std::move(node));
                continue;
            }
            // Only sections get here; rows and single lines have ended their turn above.
            stack.back()->push_back(std::move(node));
            // The pointers stay good because new nodes go into the innermost list. The lists that
            // hold the open sections don't grow until those sections are closed.
            open.push_back(&stack.back()->back());
            stack.push_back(&open.back()->children);
        }
        if (layout.block.empty()) error(file.path, std::max(line, 1), "the first line must be \"block <name>\"");
        for (const Node* node : open) error(file.path, node->line, "section without \"end\"");
        // Sections without "end" leave their names here, and those must not be known in the next
        // file.
        loopVariables_.clear();
        return layout;
    }

    // -- checks: every id, image and state for the program and every timbre ----------------

    struct Walk
    {
        // Values of t, i and the loop variables that are open at this point of the walk.
        Env env;
        // Added to messages to tell which pass found the fault, such as " (timbre 3)".
        std::string context;
        // What stands before p: and m: names, the counterparts of P and M in the emitted code.
        std::string prefix, modePrefix;
        bool program = true;
    };

    // A row is checked again for each loop turn and timbre. The same line and key is reported the
    // first time only, so one wrong id gives one message and not nine.
    void reportOnce(int line, const std::string& key, const std::string& message)
    {
        if (reported_.emplace(line, current_->path + key).second) error(current_->path, line, message);
    }

    // Checks one value under the current variables. The flag row is set for a factory's own values
    // and clear for those of modifiers; ids in modifiers are checked but make no binding.
    void checkArg(const Arg& arg, const Walk& walk, int line, bool row)
    {
        std::string problem;
        if (arg.kind == ArgKind::Ids)
            for (const IdTemplate& id : arg.ids)
            {
                const auto name = expand(id.name, walk.env, problem);
                if (!name)
                {
                    reportOnce(line, arg.raw, problem);
                    continue;
                }
                // For timbre 3 and o = 2, p:level_{o} gives combi_timbre_3_level_2, m:level_{o}
                // gives combi_level_2 and id:level_{o} gives level_2.
                const std::string full =
                    (id.scope == 'p' ? walk.prefix : id.scope == 'm' ? walk.modePrefix : std::string()) + *name;
                if (input_.parameterIds.count(full) == 0)
                    reportOnce(line, arg.raw, "unknown parameter id \"" + full + "\"" + walk.context);
                else if (row)
                    out_.bindings.push_back({current_->block, walk.env.at("t"), full});
            }
        if (arg.kind == ArgKind::Image)
        {
            const auto name = expand(arg.text, walk.env, problem);
            // The expanded name is folded by foldResourceName() before the lookup, while the
            // message shows it unfolded.
            if (!name)
                reportOnce(line, arg.raw, problem);
            else if (input_.imageKeys.count(foldResourceName(*name, true)) == 0)
                reportOnce(line, arg.raw, "unknown image \"" + *name + "\"" + walk.context);
        }
        // The result isn't needed; expanding shows whether the braces hold expressions that can be
        // worked out.
        if (arg.kind == ArgKind::Text && !expand(arg.text, walk.env, problem)) reportOnce(line, arg.raw, problem);
        for (const Template& state : arg.states)
            if (!expand(state, walk.env, problem)) reportOnce(line, arg.raw, problem);
    }

    // Acts out what the emitted code will do: loops are really run and sections entered, so each
    // id is seen with the values it will have in the editor. Raw lines are not looked into.
    void checkNodes(const std::vector<Node>& nodes, Walk& walk)
    {
        for (const Node& node : nodes)
        {
            std::string problem;
            switch (node.kind)
            {
            case NodeKind::Row:
            case NodeKind::Call:
                for (const Arg& arg : node.args) checkArg(arg, walk, node.line, true);
                for (const Modifier& m : node.modifiers)
                    for (const Arg& arg : m.args) checkArg(arg, walk, node.line, false);
                // Counts calls and not rows. One such row outside any loop or "only", in a block
                // made for every timbre, adds 9: the program and 8 timbres. emitNodes() later
                // writes that many numbered states.
                if (node.name == kPopupFactory) ++out_.popupStates;
                break;
            case NodeKind::For:
            {
                const auto from = evaluate(node.from, walk.env, problem);
                // Left out when the first value failed, so problem keeps the message of that one.
                const auto to = from ? evaluate(node.to, walk.env, problem) : std::nullopt;
                if (!from || !to)
                {
                    reportOnce(node.line, "for", problem);
                    break;
                }
                // Keeps a mistyped bound from making the walk run for a very long time.
                if (*to - *from > 1000)
                {
                    reportOnce(node.line, "for", "a loop of more than 1000 turns");
                    break;
                }
                // Both ends are included, as in the emitted loop. A last value below the first
                // gives no turns, and then the rows inside are not checked.
                for (long v = *from; v <= *to; ++v)
                {
                    walk.env[node.name] = static_cast<int>(v);
                    checkNodes(node.children, walk);
                }
                walk.env.erase(node.name);
                // A loop over t has overwritten the walk's own entry, which checkArg() reads with
                // at() and which must therefore exist. Zero is its former value, since such loops
                // are accepted only in blocks walked once, for t = 0.
                if (node.name == "t") walk.env["t"] = 0;
                break;
            }
            case NodeKind::In:
            {
                if (!expand(node.group, walk.env, problem)) reportOnce(node.line, "group", problem);
                for (const Template& state : node.states)
                    if (!expand(state, walk.env, problem)) reportOnce(node.line, "state", problem);
                checkNodes(node.children, walk);
                break;
            }
            case NodeKind::Only:
                if (node.programOnly == walk.program) checkNodes(node.children, walk);
                break;
            case NodeKind::Inside:
                if (!expand(node.group, walk.env, problem)) reportOnce(node.line, "inside", problem);
                checkNodes(node.children, walk);
                break;
            case NodeKind::Raw:
            case NodeKind::PopupStates:
                break;
            }
        }
    }

    // Walks a block once, or nine times if it is made for every timbre. The values set here have
    // to agree with the arguments emitBlock() writes, or the ids checked would not be the ids
    // used.
    void check(const Layout& layout)
    {
        current_ = &layout;
        const BlockKind kind = kindOf(layout.block);
        auto walkFor = [&](int timbre)
        {
            Walk walk;
            // The program gets i = 9 and timbre 3 gets i = 3, the same pairs that the emitted
            // calls pass.
            walk.env = {{"t", timbre}, {"i", timbre == 0 ? kProgramOscillatorSet : timbre}};
            walk.program = timbre == 0 && kind.mode != "combi" && kind.mode != "combisettings";
            if (kind.everyTimbre)
            {
                walk.prefix = timbre == 0 ? "prog_" : "combi_timbre_" + std::to_string(timbre) + "_";
                walk.modePrefix = timbre == 0 ? "prog_" : "combi_";
                walk.context = timbre == 0 ? " (program)" : " (timbre " + std::to_string(timbre) + ")";
            }
            else
            {
                // One prefix serves p: and m: alike in a block for a single page. Both combi and
                // combisettings use combi_, and a block on no page has none.
                walk.prefix = walk.modePrefix = kind.mode == "prog"     ? "prog_"
                                                : kind.mode == "global" ? "global_"
                                                : kind.mode.empty()     ? ""
                                                                        : "combi_";
            }
            checkNodes(layout.body, walk);
        };
        walkFor(0);
        if (kind.everyTimbre)
            for (int t = 1; t <= kTimbres; ++t) walkFor(t);
    }

    /** The functions the emitted code of a block calls beside its factories. */
    static void collectHelpers(const std::vector<Node>& nodes, std::set<std::string>& helpers)
    {
        // Has to match the function names in emitCall(). The modifier parent is missing because it
        // becomes an argument of addToPage and not a call.
        static const std::map<std::string, std::string> ofModifier = {
            {"in", "visibleInStates"},   {"enabled", "enabledInStates"}, {"trigger", "triggeringState"},
            {"radio", "withRadioGroup"}, {"id", "withComponentId"},      {"action", "withAction"},
            {"on", "onByDefault"},       {"always", "always"},           {"with", "withProperty"}};
        for (const Node& node : nodes)
        {
            if (node.kind == NodeKind::Row) helpers.insert("addToPage");
            if (node.kind == NodeKind::In) helpers.insert(node.enabled ? "enabledInStates" : "visibleInStates");
            for (const Modifier& m : node.modifiers)
                if (const auto found = ofModifier.find(m.name); found != ofModifier.end()) helpers.insert(found->second);
            // Rows inside sections count as well; the set drops repeats.
            collectHelpers(node.children, helpers);
        }
    }

    // Looks for the functions the emitted code relies on, so a missing one stops the build and
    // doesn't first show up when the script runs.
    void checkHelpers(const Layout& layout)
    {
        const BlockKind kind = kindOf(layout.block);
        std::set<std::string> helpers;
        // The calls emitBlock() puts after the function of a page. A block on no page has none of
        // them.
        if (!kind.mode.empty())
            helpers = {"useMode", "useTimbre", kind.mode == "combisettings" ? "useSettingsPage" : "usePage"};
        collectHelpers(layout.body, helpers);
        for (const std::string& name : helpers)
            if (functions_.count(name) == 0)
                error(layout.path, layout.blockLine,
                      "the block needs the function \"" + name + "\", which no script file defines");
    }

    // -- assembly ---------------------------------------------------------------------------

    static std::string indent(int depth)
    {
        return std::string(static_cast<size_t>(4 * depth), ' ');
    }

    // The JavaScript of one value. Text and images become string expressions, plain expressions
    // pass through as written, and ids become strings with P or M in front.
    std::string emitArg(const Arg& arg) const
    {
        switch (arg.kind)
        {
        case ArgKind::Text:
        case ArgKind::Image:
            return emit(arg.text);
        case ArgKind::Expr:
            return arg.raw;
        case ArgKind::Ids:
        {
            std::vector<std::string> ids;
            for (const IdTemplate& id : arg.ids)
                ids.push_back(emit(id.name, id.scope == 'p' ? "P" : id.scope == 'm' ? "M" : ""));
            // A single id stays a plain string and several make an array: p:a,m:b gives [P + "a",
            // M + "b"].
            if (ids.size() == 1) return ids[0];
            std::string out = "[";
            for (size_t k = 0; k < ids.size(); ++k) out += (k == 0 ? "" : ", ") + ids[k];
            return out + "]";
        }
        }
        return {};
    }

    static std::string emitStates(const std::vector<Template>& states)
    {
        std::string out = "[";
        for (size_t k = 0; k < states.size(); ++k) out += (k == 0 ? "" : ", ") + emit(states[k]);
        return out + "]";
    }

    std::string emitCall(const Node& node) const
    {
        std::string out = node.name + "(";
        for (size_t k = 0; k < node.args.size(); ++k) out += (k == 0 ? "" : ", ") + emitArg(node.args[k]);
        out += ")";
        // Each modifier wraps what was built so far, so the last one written is outermost: f 1 |
        // id x | on becomes onByDefault(withComponentId(f(1), "x")). The parent modifier is left
        // to emitNodes().
        for (const Modifier& m : node.modifiers)
        {
            if (m.name == "in" || m.name == "enabled" || m.name == "trigger")
            {
                const char* function = m.name == "in"        ? "visibleInStates"
                                       : m.name == "enabled" ? "enabledInStates"
                                                             : "triggeringState";
                out = std::string(function) + "(" + out + ", " + emit(m.args[0].text) + ", " +
                      emitStates(m.args[0].states) + ")";
            }
            else if (m.name == "on")
                out = "onByDefault(" + out + ")";
            else if (m.name == "parent")
                continue;
            else
            {
                const char* function = m.name == "radio"    ? "withRadioGroup"
                                       : m.name == "id"     ? "withComponentId"
                                       : m.name == "action" ? "withAction"
                                       : m.name == "always" ? "always"
                                                            : "withProperty";
                out = std::string(function) + "(" + out;
                for (const Arg& arg : m.args) out += ", " + emitArg(arg);
                out += ")";
            }
        }
        return out;
    }

    void emitNodes(const std::vector<Node>& nodes, std::ostringstream& js, int depth, const Node* state,
                   const std::string& parent = {}) const
    {
        // Sections pass their effect down: state is the enclosing "in" or "enabled" section or
        // null, and parent is the JavaScript expression for the enclosing control, empty at the
        // top of the page.
        for (const Node& node : nodes)
        {
            switch (node.kind)
            {
            case NodeKind::Row:
            {
                std::string call = emitCall(node);
                // The section's state group goes around the row's own modifiers. The parser
                // refuses a row with its own group in here, so there is at most one.
                if (state != nullptr)
                    call = std::string(state->enabled ? "enabledInStates(" : "visibleInStates(") + call + ", " +
                           emit(state->group) + ", " + emitStates(state->states) + ")";
                // A parent modifier is added to the enclosing path: inside a, a row with parent b
                // goes to "a" + "/" + "b".
                std::string into = parent;
                for (const Modifier& m : node.modifiers)
                    if (m.name == "parent") into = into.empty() ? emit(m.args[0].text) : into + " + \"/\" + " + emit(m.args[0].text);
                js << indent(depth) << "addToPage(" << call << (into.empty() ? "" : ", " + into) << ");\n";
                break;
            }
            case NodeKind::Call:
                js << indent(depth) << emitCall(node) << ";\n";
                break;
            case NodeKind::Raw:
                // The blanks after "js" are dropped, and the line gets the indentation of its
                // place in the output.
                js << indent(depth) << node.raw.substr(node.raw.find_first_not_of(' ')) << "\n";
                break;
            case NodeKind::For:
                js << indent(depth) << "for (var " << node.name << " = " << node.from << "; " << node.name
                   << " <= " << node.to << "; ++" << node.name << ") {\n";
                emitNodes(node.children, js, depth + 1, state, parent);
                js << indent(depth) << "}\n";
                break;
            case NodeKind::In:
                // Writes no code of its own; the section is handed on as state and shows in the
                // rows below it.
                emitNodes(node.children, js, depth, &node, parent);
                break;
            case NodeKind::Inside:
                emitNodes(node.children, js, depth, state,
                          parent.empty() ? emit(node.group) : parent + " + \"/\" + " + emit(node.group));
                break;
            case NodeKind::Only:
                js << indent(depth) << "if (" << (node.programOnly ? "t == 0" : "t > 0") << ") {\n";
                emitNodes(node.children, js, depth + 1, state, parent);
                js << indent(depth) << "}\n";
                break;
            case NodeKind::PopupStates:
            {
                // The list holds 3 fixed names, 2 for each of the 8 timbres and then the numbered
                // ones, so ui_state_0 stands at index 19.
                js << indent(depth) << "var POPUP_STATES = [\"off\", \"ui_state_drumsample_prog_high\", "
                                       "\"ui_state_drumsample_prog_low\"];\n";
                js << indent(depth) << "for (var t = 1; t <= " << kTimbres << "; ++t) {\n";
                js << indent(depth + 1) << "POPUP_STATES.push(\"ui_state_drumsample_combi_timbre_\" + t + \"_high\");\n";
                js << indent(depth + 1) << "POPUP_STATES.push(\"ui_state_drumsample_combi_timbre_\" + t + \"_low\");\n";
                js << indent(depth) << "}\n";
                // The count is complete by now, since run() finishes all walks before it
                // assembles. The block may therefore come before the rows that open the popups.
                js << indent(depth) << "for (var n = 0; n < " << out_.popupStates
                   << "; ++n) POPUP_STATES.push(\"ui_state_\" + n);\n";
                js << indent(depth) << "JSObject.addUIStateGroup({\"name\": \"ui_states_popups\", \"states\": "
                                       "POPUP_STATES});\n";
                break;
            }
            }
        }
    }

    static std::string functionName(const std::string& block)
    {
        std::string name = "layout_";
        for (char c : block)
            name += c == '*' ? std::string("all") : isIdentChar(c) ? std::string(1, c) : std::string("_");
        return name;
    }

    // Writes the block as a function and then the calls that run it with the right mode, page and
    // timbre selected.
    void emitBlock(const Layout& layout, std::ostringstream& js) const
    {
        const BlockKind kind = kindOf(layout.block);
        const std::string name = functionName(layout.block);
        js << "// start " << layout.block << "\n";
        if (kind.mode.empty())
        {
            // On no page: what it declares is for the whole script.
            emitNodes(layout.body, js, 0, nullptr);
            js << "// end " << layout.block << "\n";
            return;
        }
        // The rows are written once and run with different arguments, so P and M stay variables
        // here and the prefixes come from the calls below.
        js << "function " << name << "(t, i, P, M) {\n";
        emitNodes(layout.body, js, 1, nullptr);
        js << "}\n";
        if (kind.everyTimbre)
        {
            // First the program with timbre 0, then the combi page of the same name with a loop
            // over its timbres.
            js << "useMode(\"prog\"); usePage(" << jsString(kind.page) << "); useTimbre(0);\n";
            js << name << "(0, " << kProgramOscillatorSet << ", \"prog_\", \"prog_\");\n";
            js << "useMode(\"combi\"); usePage(" << jsString(kind.page) << ");\n";
            js << "for (var timbre = 1; timbre <= " << kTimbres << "; ++timbre) {\n";
            js << "    useTimbre(timbre);\n";
            js << "    " << name << "(timbre, timbre, \"combi_timbre_\" + timbre + \"_\", \"combi_\");\n";
            js << "}\n";
            // Puts the selection back to 0, so the code that follows doesn't go on with the last
            // timbre.
            js << "useTimbre(0);\n";
        }
        else
        {
            // Must be the same choice as in check(), which tested the ids with these prefixes.
            const std::string prefix = kind.mode == "prog" ? "prog_" : kind.mode == "global" ? "global_" : "combi_";
            js << "useMode(" << jsString(kind.mode) << "); ";
            if (kind.mode == "combisettings")
                js << "useSettingsPage(" << jsString(kind.page) << ");";
            else
                js << "usePage(" << jsString(kind.page) << ");";
            js << " useTimbre(0);\n";
            js << name << "(0, " << kProgramOscillatorSet << ", \"" << prefix << "\", \"" << prefix << "\");\n";
        }
        js << "// end " << layout.block << "\n";
    }

    // Joins script files and blocks in their fixed order. It relies on the checks having passed.
    void assemble(const std::map<std::string, const Layout*>& byBlock)
    {
        std::map<std::string, const SourceFile*> files;
        for (const SourceFile& file : input_.scripts) files[fileName(file.path)] = &file;
        // Which blocks follow which hand-written file.
        const std::map<std::string, std::vector<std::string>> after = {
            {"10_setup.js", {"radios-and-ui-groups"}},
            {"40_frame.js",
             {"prog/fx", "global/global", "*/easy", "*/osc", "*/pitch", "*/amp", "*/filter", "*/lfo", "combi/arp",
              "prog/arp", "combisettings/settings", "combisettings/midifilter", "combisettings/zones", "combi/fx"}},
            {"60_closing.js", {"popups"}},
        };
        std::ostringstream js;
        // The table above has to name every block of blockOrder(); one missing there would be
        // checked but not written into the script.
        for (const std::string& name : scriptFileOrder())
        {
            // A script file that wasn't supplied is skipped here without a message, and so is a
            // block without a layout.
            if (const auto file = files.find(name); file != files.end())
            {
                js << "// from " << name << "\n" << file->second->text;
                // Without this line break the marker comment of the next part would run on from
                // the file's last line.
                if (!file->second->text.empty() && file->second->text.back() != '\n') js << "\n";
            }
            if (const auto blocks = after.find(name); blocks != after.end())
                for (const std::string& block : blocks->second)
                    if (const auto layout = byBlock.find(block); layout != byBlock.end())
                        emitBlock(*layout->second, js);
        }
        out_.script = js.str();
    }
};

} // namespace

// The order in which the files are joined, and also the list of names that scanScripts() accepts.
const std::vector<std::string>& scriptFileOrder()
{
    static const std::vector<std::string> order = {"10_setup.js", "20_functions.js", "30_page_factories.js",
                                                   "40_frame.js", "60_closing.js"};
    return order;
}

// The known block names. run() refuses others and walks the blocks in this order, which sets the
// order of the bindings.
const std::vector<std::string>& blockOrder()
{
    static const std::vector<std::string> order = {
        "radios-and-ui-groups", "prog/fx",   "global/global", "*/easy",
        "*/osc",                "*/pitch",   "*/amp",         "*/filter",
        "*/lfo",                "combi/arp", "prog/arp",      "combisettings/settings",
        "combisettings/midifilter", "combisettings/zones", "combi/fx", "popups"};
    return order;
}

// The generator lives for this call only, so keeping a reference to input is enough.
GeneratorOutput generate(const GeneratorInput& input)
{
    return Generator(input).run();
}

// Picks the image names out of C++ source by plain text search. It counts on one entry a line,
// each with its key right after an opening brace, and takes the first such key of a line.
std::set<std::string> readImageKeys(const std::string& resourceDataSource)
{
    std::set<std::string> keys;
    const size_t table = resourceDataSource.find("resource_data::images(");
    // With no keys, each image a layout names will be reported as unknown.
    if (table == std::string::npos) return keys;
    // Ends the search at the first "count =" after the table, so later tables aren't read. If that
    // text is missing, substr() takes everything to the end.
    const size_t end = resourceDataSource.find("count =", table);
    std::istringstream lines(resourceDataSource.substr(table, end - table));
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t open = line.find("{\"");
        if (open == std::string::npos) continue;
        const size_t close = line.find('"', open + 2);
        // For {"abc" at position 0 the closing quote is at 5, so 3 characters from position 2 are
        // taken.
        if (close != std::string::npos) keys.insert(line.substr(open + 2, close - open - 2));
    }
    return keys;
}

std::string bindingsText(const std::vector<Binding>& bindings)
{
    std::string out;
    for (const Binding& b : bindings) out += b.block + " " + std::to_string(b.timbre) + " " + b.id + "\n";
    return out;
}

} // namespace zorv::vortan::ui_script
