#include "ui/runtime/ScriptRecording.h"

#include <atomic>
#include <cstring>
#include <limits>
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
constexpr juce::uint8 kVersion = 1;
constexpr int kDeepest = 64;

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

juce::uint64 zigzag(juce::int64 v)
{
    return (static_cast<juce::uint64>(v) << 1) ^ static_cast<juce::uint64>(v >> 63);
}

juce::int64 unzigzag(juce::uint64 v)
{
    return static_cast<juce::int64>(v >> 1) ^ -static_cast<juce::int64>(v & 1);
}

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

class Writer
{
public:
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

class Reader
{
public:
    Reader(const juce::uint8* begin, size_t size) : at(begin), end(begin + size) {}

    bool bytes(const void* expected, size_t count)
    {
        if (static_cast<size_t>(end - at) < count || std::memcmp(at, expected, count) != 0) return false;
        at += count;
        return true;
    }

    bool byte(juce::uint8& v)
    {
        if (at == end) return false;
        v = *at++;
        return true;
    }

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

    bool strings()
    {
        juce::uint64 n = 0;
        if (!itemCount(n)) return false;
        table.reserve(static_cast<size_t>(n));
        for (juce::uint64 i = 0; i < n; ++i)
        {
            juce::uint64 length = 0;
            if (!count(length) || length > static_cast<juce::uint64>(end - at)) return false;
            const auto* text = reinterpret_cast<const char*>(at);
            const size_t bytes = static_cast<size_t>(length);
            if (std::memchr(text, 0, bytes) != nullptr || !juce::CharPointer_UTF8::isValidString(text, static_cast<int>(bytes)))
                return false;
            table.push_back(juce::String::fromUTF8(text, static_cast<int>(bytes)));
            at += bytes;
        }
        names.resize(table.size());
        return true;
    }

    bool string(juce::String& s)
    {
        juce::uint64 index = 0;
        if (!count(index) || index >= table.size()) return false;
        s = table[static_cast<size_t>(index)];
        return true;
    }

    /** The property name of a string: made once, as names are shared by many objects. */
    bool name(juce::Identifier& id)
    {
        juce::uint64 index = 0;
        if (!count(index) || index >= table.size() || table[static_cast<size_t>(index)].isEmpty()) return false;
        juce::Identifier& made = names[static_cast<size_t>(index)];
        if (made.isNull()) made = juce::Identifier(table[static_cast<size_t>(index)]);
        id = made;
        return true;
    }

    bool value(juce::var& v, int depth)
    {
        juce::uint8 t = 0;
        if (depth > kDeepest || !byte(t)) return false;
        switch (t)
        {
        case tagVoid:
            v = juce::var();
            return true;
        case tagUndefined:
            v = juce::var::undefined();
            return true;
        case tagFalse:
        case tagTrue:
            v = juce::var(t == tagTrue);
            return true;
        case tagInt:
        case tagInt64:
        {
            juce::uint64 z = 0;
            if (!count(z)) return false;
            const juce::int64 n = unzigzag(z);
            if (t == tagInt64)
            {
                v = juce::var(n);
                return true;
            }
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
            v = juce::var(static_cast<int>(n));
            return true;
        }
        case tagDouble:
        {
            juce::uint64 bits = 0;
            if (!fixed64(bits)) return false;
            double d = 0.0;
            std::memcpy(&d, &bits, sizeof d);
            v = juce::var(d);
            return true;
        }
        case tagString:
        {
            juce::String s;
            if (!string(s)) return false;
            v = juce::var(s);
            return true;
        }
        case tagArray:
        {
            juce::uint64 n = 0;
            if (!itemCount(n)) return false;
            juce::Array<juce::var> items;
            items.ensureStorageAllocated(static_cast<int>(n));
            for (juce::uint64 i = 0; i < n; ++i)
            {
                juce::var item;
                if (!value(item, depth + 1)) return false;
                items.add(std::move(item));
            }
            v = juce::var(std::move(items));
            return true;
        }
        case tagObject:
        {
            juce::uint64 n = 0;
            if (!itemCount(n)) return false;
            juce::DynamicObject::Ptr object = new juce::DynamicObject();
            for (juce::uint64 i = 0; i < n; ++i)
            {
                juce::Identifier key;
                juce::var item;
                if (!name(key) || !value(item, depth + 1)) return false;
                object->setProperty(key, item);
            }
            v = juce::var(object.get());
            return true;
        }
        default:
            return false;
        }
    }

    bool atEnd() const { return at == end; }

private:
    const juce::uint8* at;
    const juce::uint8* end;
    std::vector<juce::String> table;
    std::vector<juce::Identifier> names;
};
} // namespace

ScriptNatives::ScriptNatives(Receiver receiverIn) : receiver(std::move(receiverIn))
{
    auto native = [this](ScriptCall call)
    {
        return [this, call](const juce::var::NativeFunctionArgs& args) -> juce::var
        {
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

juce::Result recordScriptRun(const std::set<juce::String>& codes, juce::RelativeTime timeLimit, ScriptCalls& calls)
{
    juce::JavascriptEngine engine;
    engine.maximumExecutionTime = timeLimit;
    const auto record = [&calls](ScriptCall call, juce::DynamicObject& argument)
    { calls.emplace_back(call, juce::var(&argument).clone()); };
    for (const juce::String& code : codes)
    {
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
        for (int i = 0; i < 8; ++i) add(static_cast<juce::uint8>((static_cast<juce::uint64>(length) >> (8 * i)) & 0xff));
        const auto* text = reinterpret_cast<const juce::uint8*>(code.toRawUTF8());
        for (size_t i = 0; i < length; ++i) add(text[i]);
    }
    return hash;
}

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

bool readScriptCalls(const void* data, size_t size, juce::uint64 fingerprint, ScriptCalls& calls)
{
    if (data == nullptr) return false;
    Reader reader(static_cast<const juce::uint8*>(data), size);
    juce::uint8 version = 0;
    juce::uint64 recorded = 0, n = 0;
    if (!reader.bytes(kMagic, sizeof kMagic) || !reader.byte(version) || version != kVersion ||
        !reader.fixed64(recorded) || recorded != fingerprint || !reader.strings() || !reader.itemCount(n))
        return false;
    ScriptCalls read;
    read.reserve(static_cast<size_t>(n));
    for (juce::uint64 i = 0; i < n; ++i)
    {
        juce::uint8 call = 0;
        juce::var argument;
        if (!reader.byte(call) || call > static_cast<juce::uint8>(ScriptCall::addUIStateGroup) ||
            !reader.value(argument, 0) || argument.getDynamicObject() == nullptr || argument.isArray())
            return false;
        read.emplace_back(static_cast<ScriptCall>(call), std::move(argument));
    }
    if (!reader.atEnd()) return false;
    calls = std::move(read);
    return true;
}

} // namespace zorv::vortan
