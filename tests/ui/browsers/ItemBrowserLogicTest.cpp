// The item browser's readings: sample-number ids, titles, the edited drum key and its
// parameters, the close state and the descriptor's parameter lists.

#include "ui/browsers/ItemBrowserLogic.h"

#include <gtest/gtest.h>

namespace zorv::vortan
{
namespace
{

// Feeds fixed inputs to the free functions behind the item popups and compares what they return,
// with no editor, engine or live parameter involved. Indexes are zero based on the code side,
// while ids and titles count from one, so timbre index 2 is "combi_timbre_3" in an id and "TIMBRE
// 3" in a title. A timbre of -1 stands for the program. The tables also hold malformed input,
// because the callers depend on the fallback results as much as on the good ones.
TEST(ItemBrowserLogic, SampleNumberIdsNameTheirZone)
{
    const struct
    {
        const char* id;
        bool parsed;
        // The order is combination, timbre, oscillator, high zone: "combi_timbre_3_osc_2_low"
        // becomes {true, 2, 1, false}.
        SampleParameterTarget expected;
    } cases[] = {
        {"prog_osc_1_hi_sample_no.", true, {false, 0, 0, true}},
        {"prog_osc_2_low_sample_no.", true, {false, 0, 1, false}},
        {"combi_timbre_3_osc_2_low_sample_no.", true, {true, 2, 1, false}},
        {"combi_timbre_8_osc_1_hi_sample_no.", true, {true, 7, 0, true}},
        {"prog_osc_1_hi_sample_noX", true, {false, 0, 0, true}}, // the last dot is any character
        {"prog_osc_1_hi_sample_no", false, {}},
        {"prog_osc_1_hi_bank", false, {}},
        {"xprog_osc_1_hi_sample_no.", false, {}},
        {"combi_timbre_0_osc_1_hi_sample_no.", false, {}},
        {"prog_osc_0_hi_sample_no.", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases)
    {
        SampleParameterTarget target{true, 5, 5, false}; // left alone when the id does not parse
        EXPECT_EQ(parseSampleParameterId(c.id, target), c.parsed) << c.id;
        // A rejected id must leave all four fields alone. No accepted row yields the index 5, so a
        // partly written target would show here.
        const SampleParameterTarget want = c.parsed ? c.expected : SampleParameterTarget{true, 5, 5, false};
        EXPECT_EQ(target.isCombination, want.isCombination) << c.id;
        EXPECT_EQ(target.timbre, want.timbre) << c.id;
        EXPECT_EQ(target.oscillator, want.oscillator) << c.id;
        EXPECT_EQ(target.isHighZone, want.isHighZone) << c.id;
    }
}

// Each input is cut to a whole number before the sum, and the octave counts twelve keys: 24 + 5 +
// 2 * 12 = 53. Cutting after the sum would turn 60.9 with octave -0.5 into 54 rather than 60. The
// sum is held to 0..127, so 120 + 12 + 12 = 144 gives 127, and NaN gives 0.
TEST(ItemBrowserLogic, TheEditedDrumKeyTruncatesAddsAndClamps)
{
    const struct
    {
        float editKey, transpose, octave;
        int key;
    } cases[] = {{60, 0, 0, 60},       {120, 12, 1, 127},  {0, -12, -1, 0},    {60.9f, 0, -0.5f, 60},
                 {60, -0.9f, 0, 60},   {24, 5, 2, 53},     {64, 0, -1, 52},     {NAN, 0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(currentDrumKey(c.editKey, c.transpose, c.octave), c.key)
            << c.editKey << " " << c.transpose << " " << c.octave;
}

TEST(ItemBrowserLogic, TitlesByTarget)
{
    using namespace item_browser;
    EXPECT_EQ(sampleTitle(-1, 0, 0), "SAMPLE BROWSER - OSC 1 HIGH");
    EXPECT_EQ(sampleTitle(2, 1, 1), "SAMPLE BROWSER - TIMBRE 3 - OSC 2 LOW");
    // Oscillator -1 and zone 5 name no target, so the title falls back to its plain form.
    EXPECT_EQ(sampleTitle(-1, -1, 5), "SAMPLE BROWSER");
    EXPECT_EQ(arpPatternTitle(-1), "ARP. PATTERN BROWSER");
    EXPECT_EQ(arpPatternTitle(1), "ARP. PATTERN BROWSER - ARP B");
    EXPECT_EQ(drumKitTitle(1), "DRUM KIT BROWSER - TIMBRE 2");
    EXPECT_EQ(drumKitTitle(-1), "DRUM KIT BROWSER");
    EXPECT_EQ(drumSampleTitle("HIGH", "c4"), "DRUM SAMPLE BROWSER - HIGH - KEY C4");
}

TEST(ItemBrowserLogic, TheKeysBankAndSampleParameters)
{
    using namespace item_browser;
    // Key 60 is spelled c4, which makes key 0 c-1 and key 127 g9. The last two arguments choose
    // the high zone and the bank.
    EXPECT_EQ(drumKeyParameterId(-1, 60, true, true), "prog_user_drumkit_parameter_c4_higher_bank");
    EXPECT_EQ(drumKeyParameterId(2, 127, false, false), "combi_timbre_3_user_drumkit_parameter_g9_lower_sample_no");
    EXPECT_EQ(drumKeyParameterId(-1, 0, true, false), "prog_user_drumkit_parameter_c-1_higher_sample_no");

    // A frame's list: 128 keys (bank, sample) of the high zone, then transpose, octave, edit key.
    juce::StringArray ids;
    for (int key = 0; key < 128; ++key)
    {
        // The bank of a key lands at index 2 * key and its sample at 2 * key + 1, so C4 is found
        // at 120 and 121.
        ids.add(drumKeyParameterId(-1, key, true, true));
        ids.add(drumKeyParameterId(-1, key, true, false));
    }
    ids.addArray({"prog_osc_1_transpose", "prog_osc_1_octave", "prog_drumkit_edit_key"});
    const struct
    {
        const char* keyName;
        int bank, sample;
    } cases[] = {{"C4", 120, 121}, {"c#4", 122, 123}, {"G9", 254, 255}, {"C-1", 0, 1}, {"H2", -1, -1}};
    for (const auto& c : cases)
    {
        // The name is matched without regard to case, and a name that is no key, such as H2, gives
        // -1 for both indexes.
        const DrumKeyParameters found = findDrumKeyParameters(ids, c.keyName);
        EXPECT_EQ(found.bank, c.bank) << c.keyName;
        EXPECT_EQ(found.sample, c.sample) << c.keyName;
        EXPECT_EQ(found.found(), c.bank >= 0) << c.keyName;
    }
}

TEST(ItemBrowserLogic, CloseStatesAndParameterLists)
{
    using namespace item_browser;
    const auto json = [](const char* text) { return juce::JSON::parse(text); };
    const struct
    {
        const char* onClose;
        const char* group;
        const char* state;
    } closes[] = {
        {R"({"group": "ui_states_popups", "state": "off"})", "ui_states_popups", "OFF"},
        {R"({"group": "ui_states_popups", "state": ["off", "on"]})", "ui_states_popups", "OFF"},
        {R"({"group": "g", "state": ["edit"]})", "g", "EDIT"}, // one element closes into it
        {R"({"group": "g", "state": []})", "g", ""},
        {R"({"group": "g"})", "", ""},
        {R"(7)", "", ""},
        {R"([1, 2])", "", ""},
    };
    for (const auto& c : closes)
    {
        // The state is upper-cased and a list gives its first element. Without a state the group
        // comes back empty too, but an empty list keeps the group.
        const CloseState s = readCloseState(json(c.onClose));
        EXPECT_EQ(s.group, c.group) << c.onClose;
        EXPECT_EQ(s.state, c.state) << c.onClose;
    }

    juce::Array<juce::var> many;
    for (int i = 0; i < 259; ++i) many.add(juce::String(i));
    const struct
    {
        const char* type;
        juce::var ids;
        bool valid;
    } lists[] = {
        {"samples", json(R"(["a", "b"])"), true},     {"samples", json(R"(["a"])"), false},
        {"samples", json(R"(["a", "b", "c"])"), false}, {"arp_patterns", json(R"(["a"])"), true},
        {"drum_kits", json(R"(["a", "b"])"), false},  {"drum_samples", juce::var(many), true},
        {"drum_samples", juce::var("a"), false},      {"samples", juce::var(), true},
        {"patterns", json(R"(["a"])"), false},
    };
    // Samples need exactly two ids, while patterns and kits need one. A void value passes for
    // samples, whereas a bare text is refused as no list.
    for (const auto& c : lists) EXPECT_EQ(validItemBrowserParameters(c.type, c.ids), c.valid) << c.type;
}

} // namespace
} // namespace zorv::vortan
