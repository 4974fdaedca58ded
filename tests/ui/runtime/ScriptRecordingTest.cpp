// A script run's calls as bytes and back: every kind of value keeps its kind and its value
// (an int stays an int, a 64-bit int a 64-bit int), each property its place, and a string that
// occurs twice comes back as one string; a recording of other scripts or damaged bytes gives no
// calls at all, and an argument holding a function cannot be recorded.

#include "ui/runtime/ScriptRecording.h"
#include "ui/support/ScriptCallText.h"

#include <gtest/gtest.h>

#include <limits>

namespace zorv::vortan::test
{
namespace
{

// Builds an object value whose properties keep the order in which they are listed. The returned
// var takes its own reference, so the object lives on after the local pointer is gone.
juce::var object(std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::DynamicObject::Ptr o = new juce::DynamicObject();
    for (const auto& [name, value] : properties) o->setProperty(name, value);
    return juce::var(o.get());
}

// An empty list gives an array value with no items, which is a different kind from a void value.
juce::var list(std::initializer_list<juce::var> items)
{
    juce::Array<juce::var> array;
    for (const juce::var& item : items) array.add(item);
    return juce::var(array);
}

juce::MemoryBlock written(const ScriptCalls& calls, juce::uint64 fingerprint)
{
    juce::MemoryOutputStream out;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot be
    // used in a function that returns one.
    EXPECT_TRUE(writeScriptCalls(calls, fingerprint, out).wasOk());
    return out.getMemoryBlock();
}

TEST(ScriptRecording, KeepsEveryCallWithTheKindAndValueOfEachPartOfItsArgument)
{
    // Pairs that are easily mixed up stand here on purpose: void and undefined, the ints and the
    // 64-bit ints, 1 and 1.0, an empty string and an empty list. The limits check that no bits are
    // lost, and "z" before "a" would show up any sorting of the properties.
    const juce::var values[] = {juce::var(),
                                juce::var::undefined(),
                                juce::var(false),
                                juce::var(true),
                                juce::var(0),
                                juce::var(-1),
                                juce::var(std::numeric_limits<int>::max()),
                                juce::var(std::numeric_limits<int>::min()),
                                juce::var(juce::int64(5)),
                                juce::var(std::numeric_limits<juce::int64>::min()),
                                juce::var(std::numeric_limits<juce::int64>::max()),
                                juce::var(1.0),
                                juce::var(-0.1),
                                juce::var(1.0e300),
                                juce::var(""),
                                juce::var(juce::String(juce::CharPointer_UTF8("caf\xc3\xa9 \xe2\x99\xaa"))),
                                list({}),
                                list({1, list({"x", 2.5}), object({})}),
                                object({{"z", 1}, {"a", object({{"deep", list({true})}})}})};
    ScriptCalls calls;
    calls.emplace_back(ScriptCall::setProperties, object({{"width", 1800}, {"height", juce::int64(1200)}}));
    for (const juce::var& value : values)
        calls.emplace_back(ScriptCall::addControl, object({{"type", "knob"}, {"value", value}}));
    calls.emplace_back(ScriptCall::addUIStateGroup, object({{"name", "Page"}, {"states", list({"a", "b"})}}));

    const juce::MemoryBlock bytes = written(calls, 42);
    ScriptCalls read;
    ASSERT_TRUE(readScriptCalls(bytes.getData(), bytes.getSize(), 42, read));
    // Fatal, because the loop below indexes both lists by the same number.
    ASSERT_EQ(read.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ(read[i].first, calls[i].first) << i;
        // Compared as text because juce::var's own comparison lets an int equal a 64-bit int or a
        // double of the same value. The text names the kind, as in "int64 1", so a changed kind
        // fails.
        EXPECT_EQ(scriptValueText(read[i].second), scriptValueText(calls[i].second)) << i;
    }
    // The type of every control is one string.
    EXPECT_EQ(read[1].second.getProperty("type", {}).toString().getCharPointer(),
              read[2].second.getProperty("type", {}).toString().getCharPointer());
}

TEST(ScriptRecording, GivesNoCallsForOtherScriptsOrDamagedBytes)
{
    ScriptCalls calls;
    calls.emplace_back(ScriptCall::addControl, object({{"type", "knob"}, {"x", 10}, {"ids", list({"a", "b"})}}));
    calls.emplace_back(ScriptCall::addUIStateGroup, object({{"name", "Page"}, {"states", list({"a"})}}));
    const juce::MemoryBlock bytes = written(calls, 7);
    const auto* data = static_cast<const char*>(bytes.getData());

    // Tries one read and checks the promise that holds for each of them: on failure the output
    // list stays as it was. The list starts with a marker call, and a refused read must leave
    // exactly that call behind.
    const auto gives = [](const void* d, size_t size, juce::uint64 fingerprint)
    {
        ScriptCalls read{{ScriptCall::setProperties, object({{"untouched", true}})}};
        const bool ok = readScriptCalls(d, size, fingerprint, read);
        EXPECT_TRUE(ok || (read.size() == 1 && read[0].second.getProperty("untouched", {}) == juce::var(true)))
            << "a failed read changed the calls";
        return ok;
    };
    EXPECT_TRUE(gives(data, bytes.getSize(), 7));
    // The same intact bytes are refused as soon as the fingerprint differs, 8 instead of the 7
    // they were written with.
    EXPECT_FALSE(gives(data, bytes.getSize(), 8)) << "another script's recording";
    EXPECT_FALSE(gives(nullptr, 0, 7));
    // Tries each shorter length from 0 up to one byte less than the whole, so a cut inside a
    // number, a string or between two calls is covered.
    for (size_t size = 0; size < bytes.getSize(); ++size) EXPECT_FALSE(gives(data, size, 7)) << "cut at " << size;
    juce::MemoryBlock longer(bytes);
    // Copies one zero byte onto the end; the calls before it are intact, so the read has to notice
    // that bytes are left over.
    longer.append("\0", 1);
    EXPECT_FALSE(gives(longer.getData(), longer.getSize(), 7)) << "a byte after the calls";
    for (size_t at = 0; at < bytes.getSize(); ++at)
    {
        // A damaged byte either still reads as some calls or is refused; it never reads past the end.
        juce::MemoryBlock damaged(bytes);
        // XOR with a value other than zero changes the byte whatever it was. The result is not
        // checked, since a changed letter in a string can still be well formed, but the helper
        // still checks that a refusal leaves the list alone.
        static_cast<char*>(damaged.getData())[at] ^= 0x5a;
        gives(damaged.getData(), damaged.getSize(), 7);
    }
    juce::MemoryBlock badMagic(bytes);
    static_cast<char*>(badMagic.getData())[0] = 'X';
    EXPECT_FALSE(gives(badMagic.getData(), badMagic.getSize(), 7));
}

TEST(ScriptRecording, RecordsTheInterpretersCallsAndRefusesAFunctionInAnArgument)
{
    ScriptCalls calls;
    // The object is changed after it has been passed on. The recorded argument must still show n
    // as 1 and a list of two items, so it has to be a copy taken at the call and not a reference
    // to the live object.
    const juce::String script = "var d = {\"type\": \"knob\", \"n\": 1, \"half\": 0.5, \"list\": [1, \"two\"]};"
                                "JSObject.addControl(d); d.n = 2; d.list.push(3);"
                                "JSObject.setProperties({\"width\": 300});";
    ASSERT_TRUE(recordScriptRun({script}, juce::RelativeTime::seconds(10.0), calls).wasOk());
    ASSERT_EQ(calls.size(), 2u);
    // Literals are the interpreter's 64-bit ints; each argument as it was at the call.
    EXPECT_EQ(scriptValueText(calls[0].second),
              "{type: \"knob\", n: int64 1, half: double 0.5, list: [int64 1, \"two\"]}");
    EXPECT_EQ(calls[1].first, ScriptCall::setProperties);

    ScriptCalls withFunction;
    // The run itself succeeds and keeps the function in the argument; the refusal comes later,
    // when the calls are turned into bytes.
    ASSERT_TRUE(recordScriptRun({"JSObject.addControl({\"type\": \"knob\", \"f\": function() { return 1; }});"},
                                juce::RelativeTime::seconds(10.0), withFunction)
                    .wasOk());
    juce::MemoryOutputStream out;
    EXPECT_TRUE(writeScriptCalls(withFunction, 1, out).failed());
}

} // namespace
} // namespace zorv::vortan::test
