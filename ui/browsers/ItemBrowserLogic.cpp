/*
 * Turns parameter ids, indexes and descriptor values into the targets, titles and close state that
 * the item browser works with, as plain functions that share no data. Indexes are 0-based in code
 * and 1-based in ids and titles, so the functions add or take off one where they cross over.
 */
#include "ui/browsers/ItemBrowserLogic.h"

#include "engine/params/ValueText.h"

#include <algorithm>
#include <cmath>
#include <regex>

namespace zorv::vortan
{

bool parseSampleParameterId(const std::string& id, SampleParameterTarget& target)
{
    // The closing full stop of each form matches any character, as in the ids it meets the
    // full stop that ends them.
    static const std::regex program(R"(prog_osc_(\d)_(hi|low)_sample_no.)", std::regex::ECMAScript);
    // Each number is a single digit and the whole id must match.
    // "combi_timbre_3_osc_2_low_sample_no." gives timbre 2, oscillator 1 and the low zone; a
    // timbre of 10 matches neither form.
    static const std::regex combination(R"(combi_timbre_(\d)_osc_(\d)_(hi|low)_sample_no.)", std::regex::ECMAScript);
    std::smatch m;
    if (std::regex_match(id, m, program))
    {
        // Digit 0 would give oscillator -1: such ids do not exist, so leave them out.
        const int oscillator = std::stoi(m[1].str());
        if (oscillator < 1) return false;
        target = {false, 0, static_cast<size_t>(oscillator - 1), m[2].str() == "hi"};
        return true;
    }
    if (std::regex_match(id, m, combination))
    {
        const int timbre = std::stoi(m[1].str()), oscillator = std::stoi(m[2].str());
        // Tested before target is assigned, so a refused id leaves the caller's values alone.
        if (timbre < 1 || oscillator < 1) return false;
        target = {true, static_cast<size_t>(timbre - 1), static_cast<size_t>(oscillator - 1), m[3].str() == "hi"};
        return true;
    }
    return false;
}

namespace item_browser
{

// Parts that are not known drop out one by one: (0, 1, 0) gives "SAMPLE BROWSER - TIMBRE 1 - OSC 2
// HIGH", and (-1, 0, 1) gives "SAMPLE BROWSER - OSC 1 LOW".
juce::String sampleTitle(int timbre, int oscillator, int zone)
{
    juce::String title = "SAMPLE BROWSER";
    if (timbre >= 0) title << " - TIMBRE " << (timbre + 1);
    if (oscillator >= 0) title << " - OSC " << (oscillator + 1);
    if (zone == 0) title << " HIGH";
    if (zone == 1) title << " LOW";
    return title;
}

juce::String arpPatternTitle(int arpeggiator)
{
    juce::String title = "ARP. PATTERN BROWSER";
    // 'A' + 1 is the int 66 and would be appended as digits, so it is made a character first,
    // giving "B".
    if (arpeggiator >= 0) title << " - ARP " << juce::String::charToString(static_cast<juce::juce_wchar>('A' + arpeggiator));
    return title;
}

juce::String drumKitTitle(int timbre)
{
    juce::String title = "DRUM KIT BROWSER";
    if (timbre >= 0) title << " - TIMBRE " << (timbre + 1);
    return title;
}

juce::String drumSampleTitle(const juce::String& title, const juce::String& keyName)
{
    return "DRUM SAMPLE BROWSER - " + title + " - KEY " + keyName.toUpperCase();
}

DrumKeyParameters findDrumKeyParameters(const juce::StringArray& parameterIds, const juce::String& keyName)
{
    DrumKeyParameters found;
    for (int i = 0; i < parameterIds.size(); ++i)
    {
        const juce::String& id = parameterIds[i];
        // The key name may stand anywhere in the id in either case, but the endings below must
        // match in lower case.
        if (!id.containsIgnoreCase(keyName)) continue;
        if (id.endsWith("bank")) found.bank = i;
        if (id.endsWith("sample_no")) found.sample = i;
    }
    return found;
}

juce::String drumKeyParameterId(int timbre, int key, bool higher, bool bank)
{
    // A negative timbre means program mode; timbre 1 gives "combi_timbre_2".
    const juce::String prefix = timbre < 0 ? juce::String("prog") : "combi_timbre_" + juce::String(timbre + 1);
    return prefix + "_user_drumkit_parameter_" + juce::String(noteName(key)).toLowerCase() +
           (higher ? "_higher" : "_lower") + (bank ? "_bank" : "_sample_no");
}

CloseState readCloseState(const juce::var& onClose)
{
    const auto* object = onClose.getDynamicObject();
    if (object == nullptr || !object->hasProperty("group") || !object->hasProperty("state")) return {};
    const juce::var state = object->getProperty("state");
    juce::String text;
    // A state of ["edit"] and a state of "edit" both give "EDIT"; an empty list gives an empty
    // state, with the group still filled in.
    if (const auto* list = state.getArray())
        text = list->isEmpty() ? juce::String() : list->getFirst().toString();
    else
        text = state.toString();
    return {object->getProperty("group").toString(), text.toUpperCase()};
}

bool validItemBrowserParameters(const juce::String& itemType, const juce::var& parameterIds)
{
    int wanted = 0; // 0: any length
    if (itemType == "samples")
        wanted = 2;
    else if (itemType == "arp_patterns" || itemType == "drum_kits")
        wanted = 1;
    else if (itemType != "drum_samples")
        return false;
    // No list given means that only the type is judged, which validateProperties relies on for its
    // first check.
    if (parameterIds.isVoid()) return true;
    const auto* list = parameterIds.getArray();
    // A single value that is not a list fails for every type, even for drum samples, where a list
    // of any length passes.
    return list != nullptr && (wanted == 0 || list->size() == wanted);
}

} // namespace item_browser
} // namespace zorv::vortan
