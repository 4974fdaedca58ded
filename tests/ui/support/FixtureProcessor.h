#pragma once

// A small processor for the editor tests: a dozen parameters of chosen ids, ranges, steps,
// flags and value texts, no engine. Every write is recorded; a test marks parameters changed
// as the engine would, and hands the editor a pending MIDI program change.

#include "support/StatelessProcessor.h"

#include <utility>
#include <vector>

namespace zorv::vortan::test
{

/** One fixture parameter. Host parameters take their host index as key, in table order; the
    others follow. */
struct FixtureParameter
{
    const char* id;
    const char* name;
    float minimum, maximum;
    int steps;
    float defaultPlain;
    bool host, automatable;
    const char* unit;
    std::vector<const char*> valueTexts;
};

/** The table: keys 0 to 10 are host parameters, key 11 is not.
    0 prog_cutoff 0..127 | 1 prog_resonance 0..127 | 2 prog_level 0..127 "dB" |
    3 prog_pan -64..63 | 4 prog_osc_mode 0..3 with texts | 5 prog_knob1 | 6 prog_knob12 |
    7 combi_knob3 | 8 combi_timbre1_cutoff ("Timbre 1 Cutoff") | 9 mode 0..1, not automatable |
    10 global_tempo 40..300 "BPM" | 11 global_hidden 0..1, not a host parameter. */
const std::vector<FixtureParameter>& fixtureParameters();

class FixtureProcessor : public StatelessProcessor
{
public:
    /** The table's parameters, then extraParameters host parameters "extra_0".. of 0..127
        (keys 11 on; the non-host parameter moves behind them). */
    explicit FixtureProcessor(int extraParameters = 0);
    ~FixtureProcessor() override;

    DSPParameter& parameter(const juce::String& id);
    int indexOf(const juce::String& id) const { return getParameterIndex(id); }
    /** As the engine would: stores the plain value and marks the parameter changed. */
    void changeFromEngine(const juce::String& id, float plain);

    void createParameters() override;
    void sendParameterToEngine(DSPParameter& p) override { engineWrites.push_back(p.getParameterID()); }
    int takePendingProgramChange() override { return std::exchange(pendingProgramChange, -1); }

    int pendingProgramChange = -1;
    const int extraParameterCount;
    std::vector<juce::String> engineWrites;
};

} // namespace zorv::vortan::test
