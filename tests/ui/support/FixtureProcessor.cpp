/*
 * Builds the parameters of an engine-less processor from one static table, then adds as many
 * numbered extras as the constructor was asked for. Each parameter's change callback leads back to
 * the processor. Tests reach a parameter by id and can change its value from the engine's side.
 */
#include "FixtureProcessor.h"

#include <string>

namespace zorv::vortan::test
{

const std::vector<FixtureParameter>& fixtureParameters()
{
    // Ranges are whole numbers, so steps is maximum - minimum + 1: 40 to 300 gives 261. Where
    // there are value texts, there is one per step.
    static const std::vector<FixtureParameter> table = {
        {"prog_cutoff", "Cutoff", 0, 127, 128, 64, true, true, "", {}},
        {"prog_resonance", "Resonance", 0, 127, 128, 0, true, true, "", {}},
        {"prog_level", "Level", 0, 127, 128, 100, true, true, "dB", {}},
        {"prog_pan", "Pan", -64, 63, 128, 0, true, true, "", {}},
        {"prog_osc_mode", "Osc Mode", 0, 3, 4, 0, true, true, "", {"Single", "Double", "Drums", "Double Drums"}},
        {"prog_knob1", "Knob 1", 0, 127, 128, 0, true, true, "", {}},
        {"prog_knob12", "Knob 12", 0, 127, 128, 0, true, true, "", {}},
        {"combi_knob3", "Knob 3", 0, 127, 128, 0, true, true, "", {}},
        {"combi_timbre1_cutoff", "Timbre 1 Cutoff", 0, 127, 128, 64, true, true, "", {}},
        {"mode", "Mode", 0, 1, 2, 1, true, false, "", {"Combi", "Program"}},
        {"global_tempo", "Tempo", 40, 300, 261, 120, true, true, "BPM", {}},
        {"global_hidden", "Hidden", 0, 1, 2, 0, false, false, "", {}},
    };
    return table;
}

FixtureProcessor::FixtureProcessor(int extraParameters)
    : StatelessProcessor("fixture"), extraParameterCount(extraParameters)
{
    // Called from this body because extraParameterCount is set by now and virtual calls reach this
    // class's overrides.
    createAllParameters();
}

FixtureProcessor::~FixtureProcessor() = default;

void FixtureProcessor::createParameters()
{
    std::vector<FixtureParameter> entries = fixtureParameters();
    std::vector<std::string> extraIds;
    for (int i = 0; i < extraParameterCount; ++i) extraIds.push_back("extra_" + std::to_string(i));
    // All of extraIds is filled before the first c_str() is taken: a growing vector moves its
    // strings, which can leave earlier pointers dangling.
    for (const std::string& id : extraIds) entries.push_back({id.c_str(), id.c_str(), 0, 127, 128, 0, true, true, "", {}});
    for (const FixtureParameter& entry : entries)
    {
        auto* p = new DSPParameter(this, [this](DSPParameter* changed) { applyParameterAndMarkChanged(*changed); });
        p->setIdentity(entry.id, entry.name, entry.unit);
        p->setRange(entry.minimum, entry.maximum, entry.steps, entry.defaultPlain);
        p->setFlags(entry.host ? 7 : 6, entry.automatable);
        std::vector<ParameterValueText> texts;
        for (const char* text : entry.valueTexts) texts.push_back({text, true});
        p->setValueTexts(std::move(texts));
        registerParameter(p);
    }
    // Comes after the loop, so that the size counts the extras too.
    getMidiCCAssignments().reset(static_cast<int>(getParameterMap().size()));
}

DSPParameter& FixtureProcessor::parameter(const juce::String& id)
{
    // The id must exist: jassert checks it in debug builds only, and the pointer is dereferenced
    // next.
    DSPParameter* p = getDSPParameter(getParameterIndex(id));
    jassert(p != nullptr);
    return *p;
}

void FixtureProcessor::changeFromEngine(const juce::String& id, float plain)
{
    DSPParameter& p = parameter(id);
    p.setValueFromEngine(p.convertTo0to1(plain));
}

} // namespace zorv::vortan::test
