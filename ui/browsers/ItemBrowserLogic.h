#pragma once

// The item browser's readings, without its components: which oscillator zone a sample-number
// parameter id names, the frame's titles, the drum key a drum-sample frame edits and the
// parameters of that key, and the state it closes into.

#include "plugin/DrumKitEditKey.h" // currentDrumKey

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>
#include <vector>

namespace zorv::vortan
{

struct SampleParameterTarget
{
    bool isCombination = false;
    size_t timbre = 0; // 0-based; 0 in program mode
    size_t oscillator = 0;
    bool isHighZone = false;
};

/** Fills `target` from "prog_osc_N_(hi|low)_sample_no." or
    "combi_timbre_T_osc_N_(hi|low)_sample_no."; leaves it unchanged for any other id and
    then returns false. */
bool parseSampleParameterId(const std::string& id, SampleParameterTarget& target);

namespace item_browser
{

/** "SAMPLE BROWSER", then " - TIMBRE t" and " - OSC n" where known (-1: not), then " HIGH"
    for zone 0 and " LOW" for zone 1. */
juce::String sampleTitle(int timbre, int oscillator, int zone);
/** "ARP. PATTERN BROWSER", with " - ARP A" / " - ARP B" for a combination arpeggiator. */
juce::String arpPatternTitle(int arpeggiator);
/** "DRUM KIT BROWSER", with " - TIMBRE t" for a timbre. */
juce::String drumKitTitle(int timbre);
/** "DRUM SAMPLE BROWSER - <title> - KEY <key name upper-cased>". */
juce::String drumSampleTitle(const juce::String& title, const juce::String& keyName);

/** The positions, among a frame's parameter ids, of the bank and sample parameters of a key
    (by its name, "c4", compared without regard to case); -1 where none matches. A later match
    replaces an earlier one. */
struct DrumKeyParameters
{
    int bank = -1;
    int sample = -1;
    bool found() const { return bank >= 0 && sample >= 0; }
};
DrumKeyParameters findDrumKeyParameters(const juce::StringArray& parameterIds, const juce::String& keyName);

/** A drum-sample key parameter id: "prog" or "combi_timbre_<t + 1>", then
    "_user_drumkit_parameter_<key name>_<higher|lower>_<bank|sample_no>". */
juce::String drumKeyParameterId(int timbre, int key, bool higher, bool bank);

/** The group and upper-cased state of a "ui_state_on_close" value: its "state" text, or the
    first element of a list of one or more; empty (closing does nothing) for anything that is
    not an object with both keys. */
struct CloseState
{
    juce::String group;
    juce::String state;
};
CloseState readCloseState(const juce::var& onClose);

/** The descriptor's "browse_item_type" checks: a known type and, where "param_identifier"
    is given, a list of the type's length (2 samples, 1 patterns and kits, any drum samples). */
bool validItemBrowserParameters(const juce::String& itemType, const juce::var& parameterIds);

} // namespace item_browser
} // namespace zorv::vortan
