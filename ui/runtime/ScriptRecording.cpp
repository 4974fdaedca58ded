/*
 * Records a script run as a list of calls, stores such a list as compact bytes and reads it back.
 * recordScriptRun executes the scripts with ScriptNatives as the object they call, and
 * writeScriptCalls encodes the recorded calls through Writer. ScriptRun::read checks a whole
 * recording once with Cursor; after that, argument and summary decode single calls without testing
 * the bytes again, so they depend on read having accepted them. A ScriptRun holds either plain
 * calls or a Recorded, and its accessors branch on which. Strings and names decoded from a
 * recording are cached under a mutex, because several editors may share one run.
 */
#include "ui/runtime/ScriptRecording.h"

#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <typeinfo>
#include <unordered_map>

namespace zorv::vortan
{

namespace
{
std::atomic<int> scriptsRun{0};

// A recording: "VUIR", the format's version, the scripts' fingerprint (8 bytes, least
// significant first), the strings (count, then each as its byte count and UTF-8 bytes), then the
// calls (count, then each as its function's number and its argument). Counts and numbers are
// unsigned LEB128, signed numbers zigzagged first; a value is a tag byte and what the tag needs.
constexpr char kMagic[4] = {'V', 'U', 'I', 'R'};
// read accepts this number only. A change to the layout, the tags or the call numbers needs a new
// one, or existing recordings would be read with the wrong meaning.
constexpr juce::uint8 kVersion = 1;
// Shared by Writer and check, so whatever Writer accepts is shallow enough to be read. The
// argument itself is depth 0.
constexpr int kDeepest = 64;

// The numbers are stored in recordings, from tagVoid as 0 to tagObject as 9, so the order is part
// of the format.
enum Tag : juce::uint8
{
    tagVoid,
    tagUndefined,
    tagFalse,
    tagTrue,
    tagInt,
    tagInt64,
    tagDouble,
    tagString,
    tagArray,
    tagObject
};

// Keeps small negative numbers short: the sign moves to the lowest bit, so 3 becomes 6 and -3
// becomes 5. Without it, -3 would take ten bytes as a count.
juce::uint64 zigzag(juce::int64 v)
{
    return (static_cast<juce::uint64>(v) << 1) ^ static_cast<juce::uint64>(v >> 63);
}

// The lowest bit decides whether the rest is flipped: 5 gives 2 with every bit flipped, which is
// -3.
juce::int64 unzigzag(juce::uint64 v)
{
    return static_cast<juce::int64>(v >> 1) ^ -static_cast<juce::int64>(v & 1);
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 is written as 0xAC
// 0x02. Zero still takes one byte.
void writeCount(juce::MemoryOutputStream& out, juce::uint64 v)
{
    while (v >= 0x80)
    {
        out.writeByte(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.writeByte(static_cast<char>(v));
}

void writeFixed64(juce::MemoryOutputStream& out, juce::uint64 v)
{
    for (int i = 0; i < 8; ++i) out.writeByte(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Encodes arguments into body and gathers their strings on the side, since the string table comes
// before the calls in the output but is complete only after the last one.
class Writer
{
public:
    // Appends one value, calling itself for items and properties. A failure leaves a partial value
    // in body, so the whole Writer is given up then.
    juce::Result value(const juce::var& v, int depth)
    {
        if (depth > kDeepest) return juce::Result::fail("an argument nested too deeply");
        if (v.isVoid()) return tag(tagVoid);
        if (v.isUndefined()) return tag(tagUndefined);
        if (v.isBool()) return tag(static_cast<bool>(v) ? tagTrue : tagFalse);
        if (v.isInt())
        {
            tag(tagInt);
            writeCount(body, zigzag(static_cast<int>(v)));
            return juce::Result::ok();
        }
        if (v.isInt64())
        {
            tag(tagInt64);
            writeCount(body, zigzag(static_cast<juce::int64>(v)));
            return juce::Result::ok();
        }
        if (v.isDouble())
        {
            const double d = v;
            juce::uint64 bits = 0;
            // Stored bit for bit, so that the same double comes back without rounding.
            std::memcpy(&bits, &d, sizeof bits);
            tag(tagDouble);
            writeFixed64(body, bits);
            return juce::Result::ok();
        }
        if (v.isString())
        {
            tag(tagString);
            writeCount(body, string(v.toString()));
            return juce::Result::ok();
        }
        if (const juce::Array<juce::var>* items = v.getArray())
        {
            tag(tagArray);
            writeCount(body, static_cast<juce::uint64>(items->size()));
            for (const juce::var& item : *items)
                if (const juce::Result r = value(item, depth + 1); r.failed()) return r;
            return juce::Result::ok();
        }
        // A plain object only: a function the script wrote is an object of another class.
        if (juce::DynamicObject* object = v.getDynamicObject();
            object != nullptr && !v.isMethod() && typeid(*object) == typeid(juce::DynamicObject))
        {
            tag(tagObject);
            const juce::NamedValueSet& properties = object->getProperties();
            writeCount(body, static_cast<juce::uint64>(properties.size()));
            for (const auto& property : properties)
            {
                writeCount(body, string(property.name.toString()));
                if (const juce::Result r = value(property.value, depth + 1); r.failed()) return r;
            }
            return juce::Result::ok();
        }
        return juce::Result::fail("an argument holds a value a recording cannot keep: " + v.toString());
    }

    juce::Result tag(Tag t)
    {
        body.writeByte(static_cast<char>(t));
        return juce::Result::ok();
    }

    // Gives the index of a string, adding it at its first use: type, knob, type give 0, 1, 0.
    // strings.size() is taken before the push, which makes it the new entry's index.
    juce::uint64 string(const juce::String& s)
    {
        const auto [entry, added] = indices.emplace(s, strings.size());
        if (added) strings.push_back(s);
        return entry->second;
    }

    juce::MemoryOutputStream body;
    std::vector<juce::String> strings;
    std::unordered_map<juce::String, juce::uint64> indices;
};

/** Reads a recording's bytes: every step checks that what it reads is there. */
struct Cursor
{
    const juce::uint8* at;
    const juce::uint8* end;

    // Compares n with the bytes left instead of forming at + n, which could point past the end of
    // the buffer.
    bool bytes(const void* expected, size_t n)
    {
        if (static_cast<size_t>(end - at) < n || std::memcmp(at, expected, n) != 0) return false;
        at += n;
        return true;
    }

    bool byte(juce::uint8& v)
    {
        if (at == end) return false;
        v = *at++;
        return true;
    }

    // Reads what writeCount wrote: 0xAC 0x02 gives 44 + (2 << 7) = 300. Ten bytes are the most
    // that 64 bits need, so a tenth that still announces another fails. A failed read leaves the
    // cursor where it stopped, so the recording is given up and not read on.
    bool count(juce::uint64& v)
    {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7)
        {
            juce::uint8 b = 0;
            if (!byte(b)) return false;
            v |= static_cast<juce::uint64>(b & 0x7f) << shift;
            if ((b & 0x80) == 0) return true;
        }
        return false;
    }

    /** A count of items that each take at least one byte of what is left. */
    bool itemCount(juce::uint64& v) { return count(v) && v <= static_cast<juce::uint64>(end - at); }

    bool fixed64(juce::uint64& v)
    {
        if (end - at < 8) return false;
        v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<juce::uint64>(at[i]) << (8 * i);
        at += 8;
        return true;
    }
};
} // namespace

/** The bytes of a recording, checked through once when it is read, and the strings and
    property names made of them so far (each once, for every editor). */
struct ScriptRun::Recorded
{
    // Larger than any index that passes check, so a key that is not in the string table matches no
    // property.
    static constexpr juce::uint64 none = ~juce::uint64(0);

    // Points into the caller's bytes, which are not copied and so have to outlive the run.
    const juce::uint8* begin = nullptr;
    const juce::uint8* end = nullptr;
    std::vector<std::pair<juce::uint32, juce::uint32>> stringBytes; // offset and length of each
    std::vector<std::pair<ScriptCall, juce::uint32>> calls;          // each call and its argument's offset
    juce::uint64 typeKey = none, paramKey = none, parentKey = none, componentKey = none, triggerKey = none;

    mutable std::mutex mutex; // guards what is made
    // Filled on demand behind const methods, since a run is shared as const. read sizes these
    // lists once and they do not grow afterwards, so references returned by string and name stay
    // valid.
    mutable std::vector<juce::String> strings;
    mutable std::vector<char> stringMade;
    mutable std::vector<juce::Identifier> names;

    /** Walks one value, checking it; false for anything a writer does not write. */
    bool check(Cursor& c, int depth) const
    {
        juce::uint8 t = 0;
        juce::uint64 n = 0, v = 0;
        if (depth > kDeepest || !c.byte(t)) return false;
        switch (t)
        {
        case tagVoid:
        case tagUndefined:
        case tagFalse:
        case tagTrue:
            return true;
        case tagInt:
        {
            if (!c.count(v)) return false;
            const juce::int64 i = unzigzag(v);
            // value narrows this number to int without a test of its own.
            return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max();
        }
        case tagInt64:
            return c.count(v);
        case tagDouble:
            return c.fixed64(v);
        case tagString:
            return c.count(v) && v < stringBytes.size();
        case tagArray:
            if (!c.itemCount(n)) return false;
            for (juce::uint64 i = 0; i < n; ++i)
                if (!check(c, depth + 1)) return false;
            return true;
        case tagObject:
            if (!c.itemCount(n)) return false;
            // A property name of no bytes is refused, because name takes a null Identifier to mean
            // one not made yet.
            for (juce::uint64 i = 0; i < n; ++i)
                if (!c.count(v) || v >= stringBytes.size() || stringBytes[static_cast<size_t>(v)].second == 0 ||
                    !check(c, depth + 1))
                    return false;
            return true;
        default:
            return false;
        }
    }

    juce::String made(juce::uint64 index) const
    {
        const auto [at, length] = stringBytes[static_cast<size_t>(index)];
        return juce::String::fromUTF8(reinterpret_cast<const char*>(begin + at), static_cast<int>(length));
    }

    // Needs the mutex held, as do name and value. The flag tells a made string from an unmade one,
    // since an empty string is a valid entry and cannot serve as the mark.
    const juce::String& string(juce::uint64 index) const
    {
        const auto i = static_cast<size_t>(index);
        if (stringMade[i] == 0)
        {
            strings[i] = made(index);
            stringMade[i] = 1;
        }
        return strings[i];
    }

    const juce::Identifier& name(juce::uint64 index) const
    {
        juce::Identifier& made = names[static_cast<size_t>(index)];
        if (made.isNull()) made = juce::Identifier(string(index));
        return made;
    }

    /** The value at a checked place. Its strings are kept for the next asker, or, when they are
        only looked at (keep false), made for this one unless they were kept before. */
    juce::var value(Cursor& c, bool keep = true) const
    {
        juce::uint8 t = 0;
        juce::uint64 n = 0, v = 0;
        // The results of the reads are ignored in this method, since check has walked the same
        // bytes; the depth and the item counts are bounded by it as well.
        c.byte(t);
        switch (t)
        {
        case tagUndefined:
            return juce::var::undefined();
        case tagFalse:
        case tagTrue:
            return juce::var(t == tagTrue);
        case tagInt:
            c.count(v);
            return juce::var(static_cast<int>(unzigzag(v)));
        case tagInt64:
            c.count(v);
            return juce::var(unzigzag(v));
        case tagDouble:
        {
            c.fixed64(v);
            double d = 0.0;
            std::memcpy(&d, &v, sizeof d);
            return juce::var(d);
        }
        case tagString:
            c.count(v);
            return juce::var(keep || stringMade[static_cast<size_t>(v)] != 0 ? string(v) : made(v));
        case tagArray:
        {
            c.count(n);
            juce::Array<juce::var> items;
            items.ensureStorageAllocated(static_cast<int>(n));
            for (juce::uint64 i = 0; i < n; ++i) items.add(value(c, keep));
            return juce::var(std::move(items));
        }
        case tagObject:
        {
            c.count(n);
            juce::DynamicObject::Ptr object = new juce::DynamicObject();
            for (juce::uint64 i = 0; i < n; ++i)
            {
                c.count(v);
                const juce::Identifier& key = name(v);
                object->setProperty(key, value(c, keep));
            }
            return juce::var(object.get());
        }
        default:
            return juce::var();
        }
    }
};

ScriptNatives::ScriptNatives(Receiver receiverIn) : receiver(std::move(receiverIn))
{
    auto native = [this](ScriptCall call)
    {
        return [this, call](const juce::var::NativeFunctionArgs& args) -> juce::var
        {
            // Called on another object, the function does nothing: the captured object and the one
            // the script calls it on have to be the same. The script gets undefined either way, so
            // it cannot tell a dropped call from a recorded one.
            if (args.numArguments < 1 || args.thisObject.getDynamicObject() != this)
                return juce::var::undefined();
            if (juce::DynamicObject* object = args.arguments[0].getDynamicObject())
                if (!args.arguments[0].isArray() && !args.arguments[0].isMethod()) receiver(call, *object);
            return juce::var::undefined();
        };
    };
    setMethod("addControl", native(ScriptCall::addControl));
    setMethod("setProperties", native(ScriptCall::setProperties));
    setMethod("addUIStateGroup", native(ScriptCall::addUIStateGroup));
}

// Runs the scripts in the set's sorted order in one engine, so globals an earlier one defines are
// there for a later one. The time limit applies to each execute, not to their sum. The first
// failure ends the run, and calls keeps what was recorded up to it.
juce::Result recordScriptRun(const std::set<juce::String>& codes, juce::RelativeTime timeLimit, ScriptCalls& calls)
{
    juce::JavascriptEngine engine;
    engine.maximumExecutionTime = timeLimit;
    // Cloned at the moment of the call, because the script may go on to change the object it
    // passed.
    const auto record = [&calls](ScriptCall call, juce::DynamicObject& argument)
    { calls.emplace_back(call, juce::var(&argument).clone()); };
    for (const juce::String& code : codes)
    {
        // A new object for each script undoes whatever an earlier one assigned to JSObject.
        engine.registerNativeObject("JSObject", new ScriptNatives(record));
        ++scriptsRun;
        const juce::Result result = engine.execute(code);
        if (result.failed()) return result;
    }
    return juce::Result::ok();
}

int interpreterRunCount()
{
    return scriptsRun.load();
}

juce::uint64 scriptsFingerprint(const std::set<juce::String>& codes)
{
    // FNV-1a over each script's byte count and bytes.
    juce::uint64 hash = 0xcbf29ce484222325ull;
    const auto add = [&hash](juce::uint8 b)
    {
        hash ^= b;
        hash *= 0x100000001b3ull;
    };
    for (const juce::String& code : codes)
    {
        const size_t length = code.getNumBytesAsUTF8();
        // The length in front keeps the borders between scripts in the hash: without it, {"ab",
        // "c"} and {"a", "bc"} would both hash as abc. The set's order makes the result
        // independent of how the scripts were added.
        for (int i = 0; i < 8; ++i) add(static_cast<juce::uint8>((static_cast<juce::uint64>(length) >> (8 * i)) & 0xff));
        const auto* text = reinterpret_cast<const juce::uint8*>(code.toRawUTF8());
        for (size_t i = 0; i < length; ++i) add(text[i]);
    }
    return hash;
}

// Writes to out only after every argument has been encoded, so a failure leaves it as it was.
juce::Result writeScriptCalls(const ScriptCalls& calls, juce::uint64 fingerprint, juce::MemoryOutputStream& out)
{
    Writer writer;
    writeCount(writer.body, calls.size());
    for (const auto& [call, argument] : calls)
    {
        writer.body.writeByte(static_cast<char>(call));
        if (const juce::Result r = writer.value(argument, 0); r.failed()) return r;
    }
    out.write(kMagic, sizeof kMagic);
    out.writeByte(static_cast<char>(kVersion));
    writeFixed64(out, fingerprint);
    writeCount(out, writer.strings.size());
    for (const juce::String& s : writer.strings)
    {
        const size_t length = s.getNumBytesAsUTF8();
        writeCount(out, length);
        out.write(s.toRawUTF8(), length);
    }
    out.write(writer.body.getData(), writer.body.getDataSize());
    return juce::Result::ok();
}

ScriptRun::ScriptRun(ScriptCalls callsIn) : calls(std::move(callsIn)) {}

ScriptRun::~ScriptRun() = default;

// Accepts the bytes as a whole or gives null. The header and fingerprint come first, then the
// string table, then the calls, whose string indices can be checked only once the table is known.
std::shared_ptr<const ScriptRun> ScriptRun::read(const void* data, size_t size, juce::uint64 fingerprint)
{
    if (data == nullptr) return nullptr;
    auto recorded = std::make_unique<Recorded>();
    recorded->begin = static_cast<const juce::uint8*>(data);
    recorded->end = recorded->begin + size;
    Cursor c{recorded->begin, recorded->end};
    juce::uint8 version = 0;
    juce::uint64 written = 0, n = 0;
    if (!c.bytes(kMagic, sizeof kMagic) || !c.byte(version) || version != kVersion || !c.fixed64(written) ||
        written != fingerprint || !c.itemCount(n))
        return nullptr;

    // The strings, and which of them name the properties a summary reads.
    const std::pair<const char*, juce::uint64*> keys[] = {{"type", &recorded->typeKey},
                                                         {"param_identifier", &recorded->paramKey},
                                                         {"parent_component_id", &recorded->parentKey},
                                                         {"component_id", &recorded->componentKey},
                                                         {"ui_state_trigger", &recorded->triggerKey}};
    recorded->stringBytes.reserve(static_cast<size_t>(n));
    for (juce::uint64 i = 0; i < n; ++i)
    {
        juce::uint64 length = 0;
        if (!c.count(length) || length > static_cast<juce::uint64>(c.end - c.at)) return nullptr;
        const auto* text = reinterpret_cast<const char*>(c.at);
        const size_t bytes = static_cast<size_t>(length);
        // A juce::String is zero-terminated and cannot hold a zero byte, and made decodes the text
        // later without checking it.
        if (std::memchr(text, 0, bytes) != nullptr || !juce::CharPointer_UTF8::isValidString(text, static_cast<int>(bytes)))
            return nullptr;
        for (const auto& [key, index] : keys)
            if (*index == Recorded::none && std::strlen(key) == bytes && std::memcmp(key, text, bytes) == 0) *index = i;
        recorded->stringBytes.emplace_back(static_cast<juce::uint32>(c.at - recorded->begin),
                                           static_cast<juce::uint32>(bytes));
        c.at += bytes;
    }

    // Every call: its function, and an object as its argument.
    if (!c.itemCount(n)) return nullptr;
    recorded->calls.reserve(static_cast<size_t>(n));
    for (juce::uint64 i = 0; i < n; ++i)
    {
        juce::uint8 call = 0;
        // addUIStateGroup has to be the highest call number: one above it is refused.
        if (!c.byte(call) || call > static_cast<juce::uint8>(ScriptCall::addUIStateGroup) || c.at == c.end ||
            *c.at != tagObject)
            return nullptr;
        // The offset is that of the object's tag, which argument starts from and summary skips.
        const auto at = static_cast<juce::uint32>(c.at - recorded->begin);
        if (!recorded->check(c, 0)) return nullptr;
        recorded->calls.emplace_back(static_cast<ScriptCall>(call), at);
    }
    if (c.at != c.end) return nullptr;

    recorded->strings.resize(recorded->stringBytes.size());
    recorded->stringMade.resize(recorded->stringBytes.size(), 0);
    recorded->names.resize(recorded->stringBytes.size());
    std::shared_ptr<ScriptRun> run(new ScriptRun(ScriptCalls{}));
    run->recorded = std::move(recorded);
    return run;
}

size_t ScriptRun::size() const
{
    return recorded != nullptr ? recorded->calls.size() : calls.size();
}

ScriptCall ScriptRun::call(size_t index) const
{
    return recorded != nullptr ? recorded->calls[index].first : calls[index].first;
}

juce::var ScriptRun::argument(size_t index) const
{
    // Each caller gets a tree of its own, cloned here or decoded anew below, so changes to it do
    // not reach the kept run.
    if (recorded == nullptr) return calls[index].second.clone();
    const std::lock_guard<std::mutex> lock(recorded->mutex);
    Cursor c{recorded->begin + recorded->calls[index].second, recorded->end};
    return recorded->value(c);
}

// Reads the few properties addControl needs. A missing one stays an empty optional, and for
// ui_state_trigger presence alone counts: a value of false still sets triggersState.
ControlSummary ScriptRun::summary(size_t index) const
{
    ControlSummary summary;
    if (recorded == nullptr)
    {
        const juce::DynamicObject& d = *calls[index].second.getDynamicObject();
        static const juce::Identifier type("type"), param("param_identifier"), parent("parent_component_id"),
            component("component_id"), trigger("ui_state_trigger");
        const auto take = [&d](const juce::Identifier& key, std::optional<juce::var>& into)
        {
            if (d.hasProperty(key)) into = d.getProperty(key);
        };
        take(type, summary.type);
        take(param, summary.paramIdentifier);
        take(parent, summary.parentComponentId);
        take(component, summary.componentId);
        summary.triggersState = d.hasProperty(trigger);
        return summary;
    }
    // Only the properties read are made; the rest of the descriptor stays bytes.
    const Recorded& r = *recorded;
    const std::lock_guard<std::mutex> lock(r.mutex);
    Cursor c{r.begin + r.calls[index].second + 1, r.end};
    juce::uint64 n = 0, key = 0;
    c.count(n);
    for (juce::uint64 i = 0; i < n; ++i)
    {
        c.count(key);
        // A property that is not asked for still has to be passed over, which check does by
        // walking its value; the result is ignored because read has already accepted these bytes.
        std::optional<juce::var>* into = key == r.typeKey        ? &summary.type
                                         : key == r.paramKey     ? &summary.paramIdentifier
                                         : key == r.parentKey    ? &summary.parentComponentId
                                         : key == r.componentKey ? &summary.componentId
                                                                 : nullptr;
        // A list of parameter ids (thousands for a drum kit) is looked up and let go.
        if (into != nullptr)
            *into = r.value(c, key != r.paramKey || *c.at != tagArray);
        else
            r.check(c, 1);
        if (key == r.triggerKey) summary.triggersState = true;
    }
    return summary;
}

// Decodes into a list of its own first, so calls is unchanged when the recording is refused. The
// bytes need not outlive this call.
bool readScriptCalls(const void* data, size_t size, juce::uint64 fingerprint, ScriptCalls& calls)
{
    const std::shared_ptr<const ScriptRun> run = ScriptRun::read(data, size, fingerprint);
    if (run == nullptr) return false;
    ScriptCalls read;
    read.reserve(run->size());
    for (size_t i = 0; i < run->size(); ++i) read.emplace_back(run->call(i), run->argument(i));
    calls = std::move(read);
    return true;
}

} // namespace zorv::vortan
