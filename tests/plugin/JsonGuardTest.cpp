// Hostile JSON from outside: the guard's verdicts, and every reader of the product (the host's
// state chunk, global.settings, the standalone program's stored state) leaving its state as
// it was. Before the guard, the deep texts overflowed the stack of the framework's parser and
// the long numbers overflowed its number reader.

#include "PluginTestSupport.h"

#include "plugin/JsonGuard.h"
#include "plugin/VortanStandaloneApp.h"

namespace zorv::vortan
{
namespace
{

using json_guard::Verdict;

std::string repeated(const std::string& piece, size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (size_t i = 0; i < count; ++i) text += piece;
    return text;
}

/** A document nested `depth` levels deep (the outer object counts as one). */
std::string nested(int depth)
{
    return "{\"a\": " + repeated("[", static_cast<size_t>(depth - 1)) +
           repeated("]", static_cast<size_t>(depth - 1)) + "}";
}

TEST(JsonGuard, RefusesWhatTheParserCannotTakeAndPassesTheRest)
{
    struct Case
    {
        std::string text;
        Verdict verdict;
    };
    const Case cases[] = {
        {R"({"version": 1280, "dsp_settings": [{"key": "a", "value": -12.5e3}], "b": true})", Verdict::ok},
        {nested(64), Verdict::ok},
        {nested(65), Verdict::nestedTooDeeply},
        {repeated("[", 100000), Verdict::nestedTooDeeply},
        {"{\"s\": \"" + repeated("[{", 1000) + "\\\"]\"}", Verdict::ok}, // brackets inside a text
        {"[999999999999999999]", Verdict::ok},                           // 18 digits
        {"[99999999999999999999]", Verdict::numberTooLong},
        {"[-99999999999999999999.5]", Verdict::numberTooLong},
        {"[1e9999]", Verdict::ok},
        {"[1e99999999999]", Verdict::numberTooLong},
        {"[0." + repeated("1", 29) + "]", Verdict::ok}, // 31 characters
        {"[0." + repeated("1", 31) + "]", Verdict::numberTooLong},
        // The scan must see the characters the parser reads: the framework decodes a stray
        // continuation byte or an overlong form as ASCII (0xB7 as '7', C0 A2 as a quote).
        {"{\"e\":" + std::string(20, '\xB7'), Verdict::notUtf8}, // found by fuzzing, minimised
        {"[\"\xC0\xA2" + repeated("[", 100) + "\"]", Verdict::notUtf8},
        {"[\"\xED\xA0\x80\"]", Verdict::notUtf8},     // a surrogate
        {"[\"\xE2\x82\"]", Verdict::notUtf8},         // cut short
        {"[\"\xF4\x90\x80\x80\"]", Verdict::notUtf8}, // above U+10FFFF
        {"{\"name\": \"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9\", \"n\": 1\xC3\xA9}", Verdict::ok},
        // After a minus the framework takes any next character as a digit and the digits
        // after it as one integer (found by fuzzing, minimised: the first two).
        {R"({"e":-.2222222226222222220)", Verdict::numberTooLong},
        {"[-z" + repeated("0", 18) + "]", Verdict::numberTooLong},
        {"[-  e" + repeated("1", 18) + "]", Verdict::numberTooLong},
        {"[-\"" + repeated("1", 18) + "]", Verdict::numberTooLong},
        {"[-\xC3\xA9" + repeated("1", 18) + "]", Verdict::numberTooLong},
        {"[-0." + repeated("1", 25) + ", 0.5e-3, -.5, - 7, \"-\"]", Verdict::ok},
        {std::string(json_guard::kMaxTextBytes, ' '), Verdict::ok},
        {std::string(json_guard::kMaxTextBytes + 1, ' '), Verdict::tooLarge},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(json_guard::check(c.text), c.verdict) << c.text.substr(0, 60);
        EXPECT_EQ(json_guard::isUtf8(c.text), c.verdict != Verdict::notUtf8) << c.text.substr(0, 60);
    }
    EXPECT_STREQ(json_guard::describe(Verdict::nestedTooDeeply), "nested too deeply");
    EXPECT_STREQ(json_guard::describe(Verdict::notUtf8), "not UTF-8 text");
    EXPECT_STREQ(json_guard::describe(Verdict::ok), "");
}

/** The inputs the fuzzing found, each aimed at a real parameter where it holds a value. */
std::vector<std::string> hostileDocuments(const juce::String& key)
{
    const std::string k = key.toStdString();
    const auto entry = [&](const std::string& value)
    { return R"({"version": 1280, "dsp_settings": [{"key": ")" + k + R"(", "value": )" + value + "}]}"; };
    const auto globals = [&](const std::string& value)
    { return R"({"version": 1280, "global_settings": [{"key": ")" + k + R"(", "value": )" + value + "}]}"; };
    return {
        repeated("[", 100000),
        R"({"version": 1280, "dsp_settings": )" + repeated("[", 70000) + repeated("]", 70000) + "}",
        entry("99999999999999999999"),
        entry("1e99999999999"),
        globals("99999999999999999999"),
        globals("1e99999999999"),
        entry(std::string(20, '\xB7')),
        entry("-.2222222226222222220"),
        globals("-z" + repeated("0", 18)),
        globals(std::string(20, '\xB7')),
        // 20 MB of empty arrays: the parser's memory grew to many times the text.
        R"({"version": 1280, "x": [)" + repeated("[],", 20u * 1024u * 1024u / 3u) + "[]]}",
    };
}

juce::String chunkText(juce::AudioProcessor& processor)
{
    const juce::MemoryBlock chunk = test::chunkOf(processor);
    return juce::String::fromUTF8(static_cast<const char*>(chunk.getData()),
                                  static_cast<int>(chunk.getSize()));
}

TEST(JsonReaders, AHostileStateChunkLeavesTheStateAsItWas)
{
    auto& processor = test::sharedProcessor();
    const juce::String before = chunkText(processor);
    for (const std::string& text : hostileDocuments(processor.getProgramParameter(69)->getParameterIDRef()))
    {
        processor.setStateInformation(text.data(), static_cast<int>(text.size()));
        EXPECT_TRUE(chunkText(processor) == before) << text.substr(0, 80);
    }
}

TEST(JsonReaders, AHostileGlobalSettingsFileAppliesNothing)
{
    auto& processor = test::sharedProcessor();
    const juce::File file = VortanPluginAudioProcessor::getGlobalSettingsFile();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    const juce::String before = chunkText(processor);
    for (const std::string& text :
         hostileDocuments(processor.getGlobalParameterObject(15)->getParameterIDRef()))
    {
        ASSERT_TRUE(file.replaceWithData(text.data(), text.size()));
        processor.loadGlobalSettings();
        EXPECT_TRUE(chunkText(processor) == before) << text.substr(0, 80);
    }
    file.deleteFile();
}

TEST(JsonReaders, TheStandaloneProgramStartsOverAHostileStoredState)
{
    juce::PropertySet settings;
    settings.setValue("filterState",
                      juce::MemoryBlock(repeated("[", 100000).data(), 100000).toBase64Encoding());
    StandalonePluginHolder holder(&settings);
    ASSERT_NE(holder.getProcessor(), nullptr);
    EXPECT_EQ(static_cast<int>(test::stateOf(*holder.getProcessor())["version"]), 1280);
}

TEST(JsonReaders, DocumentNumbersBecomeIntegersInRange)
{
    auto& processor = test::sharedProcessor();
    const juce::String text =
        R"({"version": 1280, "general_program_information": {"mode": "Program", "bank": "INT-A",
        "number": 1e300, "categoryIndex": -1e300, "vortan_bank_number": 1e300,
        "characters": {"bright_dark": 1e300, "type": -1e300, "fast_slow": "1e99999999999"}}, "dsp_settings": []})";
    const std::string bytes = text.toStdString();
    processor.setStateInformation(bytes.data(), static_cast<int>(bytes.size()));
    const juce::var info = test::stateOf(processor)["general_program_information"];
    ASSERT_TRUE(info.isObject());
    for (const char* name : {"number", "categoryIndex", "vortan_bank_number"})
        EXPECT_TRUE(juce::isPositiveAndBelow(static_cast<int>(info[name]) + 128, 256)) << name;
    const juce::var characters = info["characters"];
    for (const char* name : {"bright_dark", "type", "fast_slow"})
        EXPECT_TRUE(juce::isPositiveAndBelow(static_cast<int>(characters[name]), 128)) << name;
}

} // namespace
} // namespace zorv::vortan
