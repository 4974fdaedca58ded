// Copy and paste of a program, an oscillator, a timbre and a timbre's oscillator, keyed by
// the place of each value inside a program's parameter block.

#include "presets/ProgramManager.h"

#include "engine/core/VortanLibrary.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "presets/ParameterValues.h"

#include <cmath>

namespace zorv::vortan
{

namespace
{
// Copies from a timbre and whole pastes into one start here, because the indexes below 15 hold the
// timbre's own settings and not part of its program.
constexpr int kFirstTimbreIndex = 15;
constexpr int kLastProgramIndex = 5589;
// Oscillator 0 covers indexes 135..310 and oscillator 1 covers 311..486 (135 + 176 = 311), both
// ends included.
constexpr int kOscillatorFirst = 135;
constexpr int kOscillatorSize = 176;

int oscillatorStart(int oscillator)
{
    return kOscillatorFirst + kOscillatorSize * oscillator;
}
} // namespace

// Keys are stored relative to base, so the same value has the same key wherever it was read:
// program index 135 and index s + 135 of a timbre block starting at s both become key 135. Both
// ends of the range are included, and an index without a parameter leaves no key.
ProgramParameterBlock ProgramManager::copyRange(bool combi, int first, int last, int base, int32_t kind) const
{
    ProgramParameterBlock copy;
    for (int index = first; index <= last; ++index)
        if (const DSPParameterVortan* p = combi ? owner.getCombinationParameter(index) : owner.getProgramParameter(index))
            copy.values[index - base] = p->getPlainValue();
    copy.kind = kind;
    return copy;
}

ProgramParameterBlock ProgramManager::copyProgram() const
{
    ProgramParameterBlock copy = copyRange(false, 0, kLastProgramIndex, 0, ProgramParameterBlock::kWhole);
    // With no current program the values are still copied; only the name, bank and number keep the
    // block's initial state.
    if (currentProgram != nullptr)
    {
        copy.name = currentProgram->name;
        copy.bank = currentProgram->bank;
        copy.number = static_cast<int32_t>(currentProgram->number);
    }
    return copy;
}

ProgramParameterBlock ProgramManager::copyProgramOscillator(int oscillator) const
{
    if (oscillator < 0 || oscillator > 1) return {};
    const int start = oscillatorStart(oscillator);
    // The base is the oscillator's own start, so the keys run 0..175 for either oscillator. That
    // is what lets a copy of one oscillator be pasted into the other, or into a timbre.
    ProgramParameterBlock copy =
        copyRange(false, start, start + kOscillatorSize - 1, start, ProgramParameterBlock::kOscillator);
    if (currentProgram != nullptr)
    {
        copy.name = currentProgram->name;
        copy.bank = currentProgram->bank;
        copy.number = static_cast<int32_t>(currentProgram->number);
    }
    return copy;
}

ProgramParameterBlock ProgramManager::copyCombiTimbre(int timbre) const
{
    if (timbre < 0 || timbre >= 8) return {};
    const int s = getTimbreBlockStart(timbre);
    // The base is s although reading starts at s + 15, so the keys run from 15 and line up with
    // program indexes. Pasted into a program, such a copy leaves the first 15 program indexes
    // alone.
    ProgramParameterBlock copy =
        copyRange(true, s + kFirstTimbreIndex, s + kLastProgramIndex, s, ProgramParameterBlock::kWhole);
    copy.name = timbrePrograms[timbre].programName;
    copy.bank = timbrePrograms[timbre].bankName;
    copy.number = timbrePrograms[timbre].programNumber;
    return copy;
}

ProgramParameterBlock ProgramManager::copyCombiTimbreOscillator(int timbre, int oscillator) const
{
    if (timbre < 0 || timbre >= 8 || oscillator < 0 || oscillator > 1) return {};
    const int start = getTimbreBlockStart(timbre) + oscillatorStart(oscillator);
    ProgramParameterBlock copy =
        copyRange(true, start, start + kOscillatorSize - 1, start, ProgramParameterBlock::kOscillator);
    copy.name = timbrePrograms[timbre].programName;
    copy.bank = timbrePrograms[timbre].bankName;
    copy.number = timbrePrograms[timbre].programNumber;
    return copy;
}

// Writes the values of source whose key plus base falls within first..last. An index without a key
// or a parameter is passed over, and if nothing is left it returns false before the engine or a
// listener hears of it.
bool ProgramManager::pasteRange(const ProgramParameterBlock& source, bool combi, int first, int last, int base)
{
    std::vector<ParameterChange> changes;
    for (int index = first; index <= last; ++index)
    {
        const auto found = source.values.find(index - base);
        if (found == source.values.end()) continue;
        DSPParameterVortan* p = combi ? owner.getCombinationParameter(index) : owner.getProgramParameter(index);
        if (p == nullptr) continue;
        // The same whole number goes into the engine's batch and the shown parameter, so the two
        // cannot differ by a fraction.
        const int value = parameter_values::truncatedPlain(found->second);
        changes.push_back({static_cast<uint64_t>(index), value});
        parameter_values::showEngineValue(*p, value);
    }
    if (changes.empty()) return false;
    if (combi)
        engine.setCombinationParameters(changes);
    else
        engine.setProgramParameters(changes);
    applyEngineMode(currentProgram);
    notifyProgramChanged();
    return true;
}

// The oscillator argument counts only for an oscillator copy; a whole copy ignores it. An
// oscillator copy with an index other than 0 or 1 changes nothing.
void ProgramManager::pasteProgram(const ProgramParameterBlock& source, int oscillator)
{
    if (source.kind == ProgramParameterBlock::kWhole)
        pasteRange(source, false, 0, kLastProgramIndex, 0);
    else if (source.kind == ProgramParameterBlock::kOscillator && oscillator >= 0 && oscillator <= 1)
        pasteRange(source, false, oscillatorStart(oscillator), oscillatorStart(oscillator) + kOscillatorSize - 1,
                   oscillatorStart(oscillator));
}

void ProgramManager::pasteCombiTimbre(const ProgramParameterBlock& source, int timbre, int oscillator)
{
    if (timbre < 0 || timbre >= 8) return;
    const int s = getTimbreBlockStart(timbre);
    if (source.kind == ProgramParameterBlock::kWhole)
    {
        // The reference is renamed whether or not a value matched.
        timbrePrograms[timbre] = {source.name, source.bank, source.number};
        // Keys below 15 of a whole program copy are never looked up here, so the timbre keeps its
        // own settings.
        pasteRange(source, true, s + kFirstTimbreIndex, s + kLastProgramIndex, s);
    }
    else if (source.kind == ProgramParameterBlock::kOscillator && oscillator >= 0 && oscillator <= 1)
    {
        const int start = s + oscillatorStart(oscillator);
        // An oscillator paste leaves the timbre's program reference as it was, since the rest of
        // the sound still comes from that program.
        pasteRange(source, true, start, start + kOscillatorSize - 1, start);
    }
}

} // namespace zorv::vortan
