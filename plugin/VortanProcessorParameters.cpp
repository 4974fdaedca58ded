// The processor's parameters: which exist, in which order, and how each change reaches
// the engine.

#include "engine/params/ProcessorParameterNames.h"
#include "plugin/DrumKitEditKey.h"
#include "plugin/EngineAdapter.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/runtime/VortanPluginAudioProcessorEditor.h"

#include <cmath>
#include <mutex>
#include <optional>

namespace zorv::vortan
{

namespace
{
// Layout of the combination space: eight timbre setups of 47 values run from 126 to 501, directly
// before the eight timbre blocks of 5590, which run from 502 to 45221. Setup field f of timbre t,
// counted from 0, is at 126 + 47 * t + f, so the status of timbre 2 is 126 + 94 + 3 = 223. The
// oscillator offsets apply inside a timbre block and, with a block start of 0, to the program
// space.
constexpr int kTimbreBlockFirst = 502;
constexpr int kTimbreBlockSize = 5590;
constexpr int kTimbreSetupFirst = 126;
constexpr int kTimbreSetupStride = 47;
constexpr int kTimbreStatus = 3;
constexpr int kOscillatorMode = 95;
constexpr int kOsc1HighBank = 138;
constexpr int kOsc1HighNumber = 137;
constexpr int kDrumsMode = 2;

/** Effect type parameter -> first parameter of its slot, program and combination. */
struct EffectSlotParameters
{
    int typeIndex;
    int programFirst;
    int combinationFirst;
};
// Each slot owns 25 consecutive parameters: program slot 16 covers 5404 to 5428 and the next
// begins at 5429. createEngineParameter relies on that width when it assigns columns.
constexpr EffectSlotParameters kEffectSlots[] = {
    {16, 5404, 46828}, {24, 5429, 46853}, {32, 5454, 46878}, {40, 5479, 46903},
    {48, 5504, 46928}, {56, 5529, 46953}, {59, 5554, 46978},
};

// Null means the index is not an effect type, which is how sendParameterToEngine tells that no
// slot needs refilling.
const EffectSlotParameters* findEffectSlot(int typeIndex)
{
    for (const auto& slot : kEffectSlots)
        if (slot.typeIndex == typeIndex) return &slot;
    return nullptr;
}

// Cuts towards zero, so 3.9 gives 3 and -3.9 gives -3. NaN and infinity become 0, and the clamp
// keeps the value inside int, because converting a float outside that range is undefined
// behaviour.
int truncated(float plain)
{
    if (!std::isfinite(plain)) return 0;
    return static_cast<int>(std::trunc(std::clamp(plain, -2.0e9f, 2.0e9f)));
}

void setIdentity(DSPParameter& parameter, const processor_parameters::NamedParameter& named)
{
    parameter.setIdentity(juce::String::fromUTF8(named.id.c_str()),
                          juce::String::fromUTF8(named.name.c_str()));
}

/** The descriptor of every engine parameter of a space (id, display name, range, default,
    flags), made once in the process from the registry: every processor's parameters of that
    index share it. */
const std::vector<ParameterDescriptor>& engineDescriptors(const VortanLibrary& engine, ParameterSpace space)
{
    static std::mutex mutex;
    static std::vector<ParameterDescriptor> tables[3];
    const int table = space == ParameterSpace::Program ? 0 : space == ParameterSpace::Combination ? 1 : 2;
    const int count = table == 0   ? kProgramParamCount
                      : table == 1 ? kCombinationParamCount
                                   : kGlobalParamCount;
    // The lock covers the fill as well as the lookup, so two processors created at once cannot
    // both build a table. A filled table is never resized, which keeps the returned reference and
    // its descriptors valid after the lock is released.
    std::lock_guard<std::mutex> lock(mutex);
    auto& descriptors = tables[table];
    if (descriptors.empty())
    {
        descriptors.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            const auto index = static_cast<uint64_t>(i);
            const auto named =
                processor_parameters::engineParameter(space, engine.getParameterName(index, space));
            ParameterDescriptor& d = descriptors[static_cast<size_t>(i)];
            d.id = juce::String::fromUTF8(named.id.c_str());
            d.name = juce::String::fromUTF8(named.name.c_str());
            const ValueRange range = engine.getParameterRange(index, space);
            // The step count includes both ends: a range of 0 to 127 has 128 steps.
            d.setRange(static_cast<float>(range.min), static_cast<float>(range.max),
                       range.max - range.min + 1,
                       static_cast<float>(engine.getParameterDefault(index, space)));
            const bool host = engine.getParameterFlags(index, space) != 0;
            d.flags = host ? 7 : 6;
            d.automatable = host;
        }
    }
    return descriptors;
}
/** The table of engine-parameter keys a processor made, or an equal one another processor
    made and still uses. */
std::shared_ptr<const std::vector<int32_t>> shareEngineKeys(std::vector<int32_t> keys)
{
    static std::mutex mutex;
    // Only a weak reference is kept, so a table goes when the last processor using it does. A
    // processor with different keys replaces the entry for later callers, while earlier holders
    // keep their own.
    static std::weak_ptr<const std::vector<int32_t>> shared;
    std::lock_guard<std::mutex> lock(mutex);
    if (auto existing = shared.lock(); existing && *existing == keys) return existing;
    auto made = std::make_shared<const std::vector<int32_t>>(std::move(keys));
    shared = made;
    return made;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Creation

DSPParameter::ChangeCallback VortanPluginAudioProcessor::makeEngineChangeCallback()
{
    // Every change runs through applyParameterAndMarkChanged and then markEdited. One case is
    // treated apart: setting an oscillator mode to drums, where two fields have to survive the
    // write. The callback captures this, so it must not run after the processor is gone.
    return DSPParameter::ChangeCallback(
        [this](DSPParameter* changed)
        {
            // The host delivers automation on its audio thread just before the block.
            std::optional<VortanLibrary::AudioThreadScope> audio;
            // The scope is opened only on the audio thread and, held in the optional, lasts until
            // the callback returns, so it also covers the setPlain calls below.
            if (isOnAudioThread()) audio.emplace(*engine_);
            auto& p = static_cast<DSPParameterVortan&>(*changed);
            const int engineIndex = p.getEngineIndex();
            int block = -1; // the program block holding the oscillator mode, -1 for none
            // In a combination the mode sits at offset 95 of each timbre block. Index 6187 gives
            // 6187 - 502 = 5685, and 5685 % 5590 = 95, so block becomes 6092, the start of the
            // second one. The upper bound keeps indices behind the eight blocks from matching by
            // chance.
            if (p.getSpace() == ParameterSpace::Program && engineIndex == kOscillatorMode)
                block = 0;
            else if (p.getSpace() == ParameterSpace::Combination && engineIndex >= kTimbreBlockFirst &&
                     (engineIndex - kTimbreBlockFirst) % kTimbreBlockSize == kOscillatorMode &&
                     engineIndex < kTimbreBlockFirst + 8 * kTimbreBlockSize)
                block = engineIndex - kOscillatorMode;

            bool handled = false;
            if (block >= 0)
            {
                const bool program = p.getSpace() == ParameterSpace::Program;
                auto read = [&](int i)
                {
                    return program ? engine_->getProgramParameter(static_cast<uint64_t>(i))
                                   : engine_->getCombinationParameter(static_cast<uint64_t>(i));
                };
                // The engine still holds the old mode here, so this is true only for a real change
                // into drums; setting drums again takes the ordinary path.
                if (read(block + kOscillatorMode) != kDrumsMode &&
                    static_cast<int>(p.getPlainValue()) == kDrumsMode)
                {
                    // The switch to drums reuses the high sample fields; keep oscillator 1's choice.
                    const int bank = read(block + kOsc1HighBank);
                    const int number = read(block + kOsc1HighNumber);
                    // The bank and number must be read before this write and put back after it;
                    // read later, they could already hold what the switch left there.
                    applyParameterAndMarkChanged(p);
                    setPlain(program ? getProgramParameter(block + kOsc1HighBank)
                                     : getCombinationParameter(block + kOsc1HighBank),
                             bank);
                    setPlain(program ? getProgramParameter(block + kOsc1HighNumber)
                                     : getCombinationParameter(block + kOsc1HighNumber),
                             number);
                    handled = true;
                }
            }
            if (!handled) applyParameterAndMarkChanged(p);
            markEdited();
        });
}

// Builds one engine parameter without registering it, which is left to the caller. Parameters
// without the host flag come from the shared block, the others from an allocation of their own.
// The callback passed in must already be assigned.
DSPParameterVortan*
VortanPluginAudioProcessor::createEngineParameter(int index, ParameterSpace space,
                                                  const DSPParameter::ChangeCallback& onChange,
                                                  ParameterBlock<DSPParameterVortan>& block)
{
    const ParameterDescriptor& descriptor = engineDescriptors(*engine_, space)[static_cast<size_t>(index)];
    DSPParameterVortan* parameter = nullptr;
    if ((descriptor.flags & DSPParameter::kFlagHost) == 0)
        parameter = block.make(this, DSPParameter::ChangeCallback{});
    if (parameter == nullptr) parameter = new DSPParameterVortan(this, {});
    parameter->shareChangeCallback(onChange);
    parameter->useDescriptor(descriptor);
    parameter->setSpace(space);
    parameter->setEngineIndex(index);
    if (space == ParameterSpace::Global) return parameter;
    for (const auto& slot : kEffectSlots)
    {
        // Program index 5430 falls in the slot that starts at 5429 and so gets type 24 and column
        // 1.
        const int first = space == ParameterSpace::Program ? slot.programFirst : slot.combinationFirst;
        if (index >= first && index < first + 25) parameter->setEffectColumn(slot.typeIndex, index - first);
    }
    return parameter;
}

// Builds and registers the set in a fixed order: program, combination, mode, timbre names, master
// volume, output type, drum kit keys, global. engineParameters collects only the engine-backed
// ones, program then combination then global, and engineParameter later counts on exactly that
// layout.
void VortanPluginAudioProcessor::createParameters()
{
    namespace names = processor_parameters;
    // The engine index of -1 and the processor-side mark make sendParameterToEngine ignore these
    // parameters, so each callback has to do its own engine work.
    auto processorSide = [this](const names::NamedParameter& named, ParameterSpace space, float maxValue,
                                int steps, float defaultPlain, int flags, bool automatable,
                                DSPParameter::ChangeCallback callback)
    {
        auto* parameter = new DSPParameterVortan(this, std::move(callback));
        setIdentity(*parameter, named);
        parameter->setSpace(space);
        parameter->setEngineIndex(-1);
        parameter->setProcessorSide(true);
        parameter->setRange(0.0f, maxValue, steps, defaultPlain);
        parameter->setFlags(flags, automatable);
        return parameter;
    };
    auto markOnly = [this](DSPParameter* changed) { markParameterChanged(*changed); };

    // One callback for all program and combination parameters, one for the global ones.
    engineChange_ = makeEngineChangeCallback();
    // Unlike the program and combination callback, this one does not call markEdited, so a global
    // change does not count as an edit.
    globalChange_ = [this](DSPParameter* changed)
    {
        std::optional<VortanLibrary::AudioThreadScope> audio;
        if (isOnAudioThread()) audio.emplace(*engine_);
        applyParameterAndMarkChanged(*changed);
    };

    // The engine parameters no host is given, some 52,000, side by side in one block.
    size_t unhosted = 0;
    // Counts with the same flag test that createEngineParameter uses to pick the block, so the
    // block's size matches the number of parameters requested from it.
    for (const ParameterSpace space :
         {ParameterSpace::Program, ParameterSpace::Combination, ParameterSpace::Global})
        for (const ParameterDescriptor& descriptor : engineDescriptors(*engine_, space))
            if ((descriptor.flags & DSPParameter::kFlagHost) == 0) ++unhosted;
    ParameterBlock<DSPParameterVortan>& block = makeParameterBlock<DSPParameterVortan>(unhosted);
    // Keys for the engine parameters, the processor's own and the meters.
    reserveParameters(static_cast<size_t>(kProgramParamCount + kCombinationParamCount + kGlobalParamCount) +
                      64);

    std::vector<DSPParameterVortan*> engineParameters;
    engineParameters.reserve(
        static_cast<size_t>(kProgramParamCount + kCombinationParamCount + kGlobalParamCount));
    for (int i = 0; i < kProgramParamCount; ++i)
    {
        engineParameters.push_back(createEngineParameter(i, ParameterSpace::Program, engineChange_, block));
        registerParameter(engineParameters.back());
    }
    for (int i = 0; i < kCombinationParamCount; ++i)
    {
        engineParameters.push_back(
            createEngineParameter(i, ParameterSpace::Combination, engineChange_, block));
        registerParameter(engineParameters.back());
    }

    // Engine mode 0 is Combi and 1 is Prog, the order of the value texts set below; a value of 0.5
    // or more counts as 1.
    modeParameter_ = processorSide(
        names::mode(), ParameterSpace::Combination, 1.0f, 2, engine_->getMode() == 1 ? 1.0f : 0.0f, 6, false,
        [this](DSPParameter* changed)
        {
            const int mode = changed->getPlainValue() >= 0.5f ? 1 : 0;
            engine_->setMode(static_cast<uint8_t>(mode));
            if (programManager_)
            {
                // The program manager is told at once only on the message thread; elsewhere the
                // engine's mode changes and modeSyncPending_ records that a sync is due.
                if (!isOnAudioThread() && !engine_->isAudioThread() &&
                    juce::MessageManager::existsAndIsCurrentThread())
                    programManager_->followEngineMode(mode == 1);
                markEdited();
            }
            // The editor lives on the message thread; from any other
            // thread the timer hands the change over.
            if (juce::MessageManager::existsAndIsCurrentThread() && !isOnAudioThread())
            {
                if (auto* editor = activeEditor_.load()) editor->syncModeState();
            }
            else
                modeSyncPending_.store(true, std::memory_order_release);
        });
    modeParameter_->setValueTexts({{"Combi", true}, {"Prog", true}});
    registerParameter(modeParameter_);

    // The name parameters carry no value: their range is a single step at 0 and their callback is
    // empty. They serve to be marked changed, as programChanged does. Entry 0 belongs to the
    // program, 1 to 8 to the timbres.
    timbreNameParameters_.push_back(processorSide(names::timbreName(0), ParameterSpace::Program, 0.0f, 1,
                                                  0.0f, 6, false, [](DSPParameter*) {}));
    registerParameter(timbreNameParameters_.back());
    for (int n = 1; n <= 8; ++n)
    {
        timbreNameParameters_.push_back(processorSide(names::timbreName(n), ParameterSpace::Combination, 0.0f,
                                                      1, 0.0f, 6, false, [](DSPParameter*) {}));
        registerParameter(timbreNameParameters_.back());
    }

    masterVolumeParameter_ = processorSide(names::masterVolume(), ParameterSpace::Combination, 127.0f,
                                           VortanLibrary::getMasterVolumeSteps(),
                                           static_cast<float>(engine_->getMasterVolume()), 7, true,
                                           [this](DSPParameter* changed)
                                           {
                                               engine_->setMasterVolume(truncated(changed->getPlainValue()));
                                               markParameterChanged(*changed);
                                           });
    registerParameter(masterVolumeParameter_);

    outputTypeParameter_ =
        processorSide(names::outputType(), ParameterSpace::Combination, 2.0f, 3, 0.0f, 2, false,
                      [this](DSPParameter* changed)
                      {
                          engine_->setOutputType(std::clamp(truncated(changed->getPlainValue()), 0, 2));
                          markParameterChanged(*changed);
                      });
    registerParameter(outputTypeParameter_);

    // The remainder orders the keys 1 to 8 and then 0, because 9 % 9 is 0.
    for (int n = 1; n <= 9; ++n)
    {
        auto* key = new DrumKitEditKeyParameter(this, markOnly);
        setIdentity(*key, names::drumKitEditKey(n % 9));
        registerParameter(key);
    }

    for (int i = 0; i < kGlobalParamCount; ++i)
    {
        engineParameters.push_back(createEngineParameter(i, ParameterSpace::Global, globalChange_, block));
        registerParameter(engineParameters.back());
    }

    // The keys are final once every parameter is registered (a host parameter registered late
    // moves the one holding its key to the end).
    std::vector<int32_t> keys(engineParameters.size());
    // The table follows engineParameters, so entry kProgramParamCount + 5 is the key of
    // combination parameter 5, wherever registration has placed it.
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = engineParameters[i]->getProcessorIndex();
    engineKeys_ = shareEngineKeys(std::move(keys));

    // Sized by the parameter map, so it has to follow the last registration above.
    getMidiCCAssignments().reset(static_cast<int>(getParameterMap().size()));
}

void VortanPluginAudioProcessor::createMeters()
{
    auto make = [this](const std::string& name)
    {
        MeterParameter* meter = createMeterParameter(juce::String::fromUTF8(name.c_str()), false);
        meter->setRange(0.0f, 255.0f, 256, 0.0f);
        return meter;
    };
    // Name 0 belongs to the program meter, so timbre names count from 1 while timbreMeters_ counts
    // from 0.
    programMeter_ = make(processor_parameters::timbreMeterName(0));
    for (int t = 0; t < 8; ++t)
        timbreMeters_[static_cast<size_t>(t)] = make(processor_parameters::timbreMeterName(t + 1));
    masterMeter_ = make(processor_parameters::masterMeterName());
}

// Only the meters of the current mode show a level; the others are set to zero so that no old
// reading remains after a mode switch. In program mode the level is read from timbre 0. Nothing
// happens until createMeters has run.
void VortanPluginAudioProcessor::updateMeters()
{
    if (programMeter_ == nullptr || masterMeter_ == nullptr) return;
    // Scales 0 to 255 down to 0 to 1, so 51 gives 0.2.
    auto level = [](int value) { return static_cast<float>(value) / 255.0f; };
    const auto timbreLevel = [this](int timbre, int channel)
    { return engine_->getTimbreMeterLevel(timbre, channel, 50.0f); };
    if (isCombiMode())
    {
        for (int t = 0; t < 8; ++t)
            timbreMeters_[static_cast<size_t>(t)]->setLevels(level(timbreLevel(t, 0)),
                                                             level(timbreLevel(t, 1)));
        programMeter_->setLevels(0.0f, 0.0f);
    }
    else
    {
        programMeter_->setLevels(level(timbreLevel(0, 0)), level(timbreLevel(0, 1)));
        for (MeterParameter* meter : timbreMeters_) meter->setLevels(0.0f, 0.0f);
    }
    masterMeter_->setLevels(level(engine_->getOutputMeterLevel(0, 50.0f)),
                            level(engine_->getOutputMeterLevel(1, 50.0f)));
}

// ---------------------------------------------------------------------------------------
// Engine writes

void VortanPluginAudioProcessor::sendParameterToEngine(DSPParameter& parameter)
{
    auto* p = dynamic_cast<DSPParameterVortan*>(&parameter);
    if (p == nullptr || p->getEngineIndex() < 0 || p->isProcessorSide()) return;
    const int index = p->getEngineIndex();
    const int v = truncated(p->getPlainValue());
    switch (p->getSpace())
    {
    case ParameterSpace::Program:
        engine_->setProgramParameter(static_cast<uint64_t>(index), v);
        // The new type is written first, then its slot is filled with that type's defaults. The
        // refilled indices start at 5404 and are no type indices themselves, so their callbacks do
        // not set off another refill.
        if (const auto* slot = findEffectSlot(index))
            refreshEffectParameters(ParameterSpace::Program, index, slot->programFirst);
        break;
    case ParameterSpace::Combination:
        engine_->setCombinationParameter(static_cast<uint64_t>(index), v);
        if (const auto* slot = findEffectSlot(index))
            refreshEffectParameters(ParameterSpace::Combination, index, slot->combinationFirst);
        break;
    case ParameterSpace::Global:
        engine_->setGlobalParameter(index, v);
        // Follows the write, because the mask is built from the channel the engine reports:
        // channel 3 gives 1 << 3 = 8.
        if (index == 0) setMidiChannelMask(1 << engine_adapter::getGlobalChannel(*engine_));
        break;
    default:
        break;
    }
}

// Loads the defaults of the selected effect type into the slot and runs each parameter's change
// callback, so they take the same path as an edit. Parameters beyond the type's count keep their
// values.
void VortanPluginAudioProcessor::refreshEffectParameters(ParameterSpace space, int typeIndex, int first)
{
    const DSPParameterVortan* typeParameter = engineParameter(space, typeIndex);
    if (typeParameter == nullptr) return;
    const int type = static_cast<int>(std::lround(typeParameter->getPlainValue()));
    const int count = engine_adapter::getEffectParamCount(type);
    for (int i = 0; i < count; ++i)
    {
        DSPParameterVortan* p = engineParameter(space, first + i);
        if (p == nullptr) break;
        const int steps = p->getStepCount();
        // The default's distance from the minimum, divided by the number of intervals. With a
        // minimum of -15, 31 steps and a default of 0 this is 15 / 30 = 0.5. A single-step
        // parameter has no interval, and the check avoids dividing by zero.
        const float normalised =
            steps > 1
                ? (static_cast<float>(engine_adapter::getEffectColumnDefault(type, i)) - p->getMinValue()) /
                      static_cast<float>(steps - 1)
                : 0.0f;
        p->storeValue(std::clamp(normalised, 0.0f, 1.0f));
        p->runChangeCallback();
    }
}

// Null is ignored, so callers can pass a lookup result straight in. A plain value outside the
// range lands on the nearest end.
void VortanPluginAudioProcessor::setPlain(DSPParameterVortan* parameter, int plain)
{
    if (parameter == nullptr) return;
    parameter->setValue(std::clamp(parameter->convertTo0to1(static_cast<float>(plain)), 0.0f, 1.0f));
}

// Copies the engine's mode into the parameter without calling its change callback here, since that
// callback would set the engine's mode again.
void VortanPluginAudioProcessor::syncModeParameter()
{
    if (modeParameter_ != nullptr) modeParameter_->storeValue(engine_->getMode() == 1 ? 1.0f : 0.0f);
}

// Refreshes a small fixed selection, not the whole set: three setup fields of each timbre in combi
// mode, and in both modes three fields near each of the first five effect types. The editor's
// timer calls this on every tick.
void VortanPluginAudioProcessor::updateParametersFromEngine()
{
    engine_->syncParameterCaches();
    auto refresh = [](DSPParameterVortan* p, int engineValue)
    {
        if (p != nullptr) p->setValueFromEngine(p->convertTo0to1(static_cast<float>(engineValue)));
    };
    const bool combi = isCombiMode();
    if (combi)
    {
        for (int t = 0; t < 8; ++t)
            for (int f : {9, 10, 11})
            {
                const int index = kTimbreSetupFirst + kTimbreSetupStride * t + f;
                refresh(getCombinationParameter(index),
                        engine_->getCombinationParameter(static_cast<uint64_t>(index)));
            }
    }
    for (int k = 0; k < 5; ++k)
        for (int f : {4, 6, 7})
        {
            // With k = 1 and f = 4 this is 28, four past the effect type at 24.
            const int index = 16 + 8 * k + f;
            if (combi)
                refresh(getCombinationParameter(index),
                        engine_->getCombinationParameter(static_cast<uint64_t>(index)));
            else
                refresh(getProgramParameter(index),
                        engine_->getProgramParameter(static_cast<uint64_t>(index)));
        }
}

// ---------------------------------------------------------------------------------------
// Names and program changes

juce::String VortanPluginAudioProcessor::getTimbreProgramName(int timbre) const
{
    if (timbre < 0 || timbre >= 8) return {};
    const int status = engine_->getCombinationParameter(
        static_cast<uint64_t>(kTimbreSetupFirst + kTimbreSetupStride * timbre + kTimbreStatus));
    // Any status but 0 shows dashes, even if the manager knows a program for the timbre.
    if (status != 0) return "--------";
    return programManager_ ? programManager_->getCombiTimbreProgram(timbre).programName : juce::String();
}

juce::String VortanPluginAudioProcessor::getCurrentProgramName() const
{
    if (!programManager_) return {};
    const Program* program = programManager_->getCurrentProgram();
    // Without a current program the manager's override text is returned instead.
    return program != nullptr ? program->name : programManager_->getDisplayNameOverride();
}

// Brings the engine's mode in line with the current program, calling setMode only when the two
// differ. The mode parameter is synced after that, because it copies the engine's mode; in the
// other order it would keep the old one. The name parameters are marked changed even if the mode
// stays the same.
void VortanPluginAudioProcessor::programChanged()
{
    if (programManager_)
    {
        const Program* program = programManager_->getCurrentProgram();
        if (program != nullptr && program->mode == preset_names::kCombiMode && !isCombiMode())
            engine_->setMode(0);
        else if (program != nullptr && program->mode == preset_names::kProgramMode && isCombiMode())
            engine_->setMode(1);
    }
    syncModeParameter();
    for (DSPParameterVortan* name : timbreNameParameters_) markParameterChanged(*name);
}

// Looks a parameter up by space and index through the key table. The result is null until
// createParameters has stored the keys, and for an index outside its space, so an index can never
// run into the neighbouring space's entries.
DSPParameterVortan* VortanPluginAudioProcessor::engineParameter(ParameterSpace space, int index) const
{
    const int count = space == ParameterSpace::Program       ? kProgramParamCount
                      : space == ParameterSpace::Combination ? kCombinationParamCount
                                                             : kGlobalParamCount;
    const int first = space == ParameterSpace::Program       ? 0
                      : space == ParameterSpace::Combination ? kProgramParamCount
                                                             : kProgramParamCount + kCombinationParamCount;
    if (!engineKeys_ || index < 0 || index >= count) return nullptr;
    const int32_t key = (*engineKeys_)[static_cast<size_t>(first + index)];
    // The unchecked cast holds because the keys were taken from DSPParameterVortan objects only.
    return static_cast<DSPParameterVortan*>(getDSPParameter(key));
}

DSPParameterVortan* VortanPluginAudioProcessor::getProgramParameter(int index) const
{
    return engineParameter(ParameterSpace::Program, index);
}

DSPParameterVortan* VortanPluginAudioProcessor::getCombinationParameter(int index) const
{
    return engineParameter(ParameterSpace::Combination, index);
}

DSPParameterVortan* VortanPluginAudioProcessor::getGlobalParameterObject(int index) const
{
    return engineParameter(ParameterSpace::Global, index);
}

DSPParameterVortan* VortanPluginAudioProcessor::findParameter(const juce::String& id) const
{
    // An id may name a parameter of another class, so the cast is checked here and gives null for
    // those.
    return dynamic_cast<DSPParameterVortan*>(getDSPParameter(getParameterIndex(id)));
}

} // namespace zorv::vortan
