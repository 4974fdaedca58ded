#include "engine/core/VortanLibrary.h"

#include "effects/framework/EffectSystem.h"
#include "engine/core/LfoWaveTable.h"
#include "engine/params/BankNames.h"
#include "engine/params/BuiltinBanks.h"
#include "engine/params/CombinationIndexes.h"
#include "engine/params/CombinationRecord.h"
#include "engine/params/PcgImage.h"
#include "engine/params/PresetName.h"
#include "engine/params/Selection.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace zorv::vortan
{

namespace
{
// Global parameter indexes used by the render loop.
constexpr int kGlobalOutputGain = 339;
constexpr int kGlobalTempoSyncToHost = 340;
constexpr int kGlobalEnableCombiArpeggiator = 341;
constexpr int kGlobalEnableProgramArpeggiator = 342;

// Program parameter indexes.
constexpr int kProgramArpeggiatorTempo = 79;
constexpr int kProgramArpeggiatorSwitch = 80;
constexpr int kProgramOscillatorMode = 95;
constexpr int kProgramBusSelect = 101;
constexpr int kProgramUseDrumKitSetting = 102;

// Combination parameter indexes.
constexpr int kCombinationArpeggiatorTempo = 80;
constexpr int kCombinationArpeggiatorSwitch = 81;

constexpr float kOutputGainTable[9] = {0.25f, 0.35f, 0.5f, 0.7f, 1.0f, 1.4f, 2.0f, 2.8f, 4.0f};

// A chunk that started less than this long ago means audio runs: other threads hand their
// changes to it rather than take the engine (longer than the gap between two host blocks).
constexpr int64_t kAudioIdleNs = 250'000'000;

int64_t steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr float kMinTempo = 1.0f;
constexpr float kMaxTempo = 999.0f;

float sanitiseTempo(float bpm)
{
    if (!std::isfinite(bpm)) return 120.0f;
    return std::clamp(bpm, kMinTempo, kMaxTempo);
}

void addInto(float* dst, const float* src, int n)
{
    for (int i = 0; i < n; ++i) dst[i] += src[i];
}

void addScaledInto(float* dst, const float* src, float gain, int n)
{
    for (int i = 0; i < n; ++i) dst[i] += src[i] * gain;
}
} // namespace

VortanLibrary::VortanLibrary()
    : memory_(std::make_unique<ParameterMemory>()), banks_(memory_->sets[0], BuiltinBanks::instance()),
      midiFilter_(*this, memory_->edit.globals, memory_->edit.program, memory_->edit.combination)
{
    ParameterRegistry::build();
    std::memset(memory_.get(), 0, sizeof(ParameterMemory));

    lfoWaveTable_ = std::make_unique<LfoWaveTable>();

    timbreGains_.fill(1.0f);

    adapter_ = std::make_unique<SampleRateAdapter>(this);
    adapter_->resetOutputRing();
    adapter_->setEngineRate(static_cast<float>(kEngineRate));

    samplingData_ = std::make_unique<Sampling::SamplingDataManager>();
    voiceEngine_ = std::make_unique<VoiceEngine>(this);
    // Combination mode plays the edit area's two patterns on arpeggiators A and B.
    voiceEngine_->setCombinationPatterns(memory_->edit.combinationPatterns[0],
                                         memory_->edit.combinationPatterns[1]);
    effectSystem_ = makeAudioThreadUnique<effect::EffectSystem>();
    effectSystem_->setPanCurve(&VoiceEngine::panPosition);

    busStorage_ = AudioThreadArray<float>(static_cast<size_t>(kBusCount) * kMaxChunk);
    for (int b = 0; b < kBusCount; ++b)
        buses_[static_cast<size_t>(b)] = busStorage_.data() + static_cast<size_t>(b) * kMaxChunk;
    effectInputStorage_ = AudioThreadArray<float>(static_cast<size_t>(kEffectInputCount) * kMaxChunk);
    for (int b = 0; b < kEffectInputCount; ++b)
        effectInputs_[static_cast<size_t>(b)] =
            effectInputStorage_.data() + static_cast<size_t>(b) * kMaxChunk;
    stagingStorage_ = AudioThreadArray<float>(2 * kMaxChunk);
    staging_[0] = stagingStorage_.data();
    staging_[1] = stagingStorage_.data() + kMaxChunk;

    for (auto& state : timbreStates_) state.store(0, std::memory_order_relaxed);
    meters_.reset();
    midiFilter_.setCurrentMode(currentMode_);
    clearOutputTypeRings();

    effectiveTimbreStates_.fill(0);
    programKnobs_.fill(0);
    combinationKnobs_.fill(0);

    // The factory image fills bank set 0 (it has no combination bank INT-E, which gets the
    // default combinations); sets 1 to 3 start as copies.
    const BuiltinBanks& builtins = BuiltinBanks::instance();
    size_t imageSize = 0;
    const uint8_t* image = builtins.image(0, imageSize);
    readPcgImage(memory_->sets[0], image, imageSize);
    for (int n = 0; n < kRecordsPerBank; ++n) initCombination(memory_->sets[0].combinations[4][n], 4, n);
    for (int set = 1; set < kBankSetCount; ++set) memory_->sets[set] = memory_->sets[0];
}

VortanLibrary::~VortanLibrary()
{
    lfoWaveTable_.reset();
    samplingData_.reset();
    if (adapter_) adapter_->release();
    adapter_.reset();
    effectSystem_.reset();
    voiceEngine_.reset();
}

// ---------------------------------------------------------------------------
// Holding the engine
//
// The audio thread holds the engine for each chunk and never waits for it. Other threads
// take turns under queueMutex_: while audio runs they hand their change to the audio thread
// (it runs between two chunks, after the writes queued before it) and wait; while no audio
// runs they hold the engine themselves. Readers on other threads share the edit buffers with
// the chunk that renders; they only hold back the audio thread's change step.

VortanLibrary::AudioThreadScope::AudioThreadScope(VortanLibrary& engine) : engine_(engine)
{
    outer_ = !engine.isAudioThread();
    if (outer_) engine.audioThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

VortanLibrary::AudioThreadScope::~AudioThreadScope()
{
    if (outer_) engine_.audioThread_.store(std::thread::id{}, std::memory_order_relaxed);
}

VortanLibrary::ReadScope::ReadScope(const VortanLibrary& engine) : e_(const_cast<VortanLibrary&>(engine))
{
    if (e_.holdsEngine() || e_.isAudioThread()) return;
    e_.queueMutex_.lock();
    active_ = true;
    if (e_.readerDepth_++ > 0) return;
    // The audio thread asked for its change step and found a reader: let it have one first
    // (bounded, in case it stopped rendering meanwhile).
    for (int wait = 0; wait < 200 && e_.audioWaiting_.load(std::memory_order_acquire); ++wait)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    e_.readerActive_.store(true, std::memory_order_seq_cst);
    while (e_.audioChanging_.load(std::memory_order_seq_cst)) std::this_thread::yield();
}

VortanLibrary::ReadScope::~ReadScope()
{
    if (!active_) return;
    if (--e_.readerDepth_ == 0) e_.readerActive_.store(false, std::memory_order_release);
    e_.queueMutex_.unlock();
}

bool VortanLibrary::beginAudioChange()
{
    audioChanging_.store(true, std::memory_order_seq_cst);
    if (readerActive_.load(std::memory_order_seq_cst))
    {
        audioChanging_.store(false, std::memory_order_release);
        audioWaiting_.store(true, std::memory_order_release);
        return false;
    }
    audioWaiting_.store(false, std::memory_order_relaxed);
    return true;
}

void VortanLibrary::endAudioChange()
{
    audioChanging_.store(false, std::memory_order_release);
}

bool VortanLibrary::audioRunsElsewhere() const
{
    const int hold = hold_.load(std::memory_order_acquire);
    if (hold == kHoldAudio) return true;
    if (lastRenderThread_.load(std::memory_order_relaxed) == std::this_thread::get_id()) return false;
    const int64_t last = lastChunkStart_.load(std::memory_order_relaxed);
    return last != 0 && steadyNow() - last < kAudioIdleNs;
}

void VortanLibrary::claimEngine()
{
    for (;;)
    {
        int expected = kHoldFree;
        if (hold_.compare_exchange_weak(expected, kHoldOther, std::memory_order_acquire)) break;
        std::this_thread::sleep_for(std::chrono::microseconds(50)); // a chunk is rendering
    }
    holder_.store(std::this_thread::get_id(), std::memory_order_release);
}

void VortanLibrary::releaseEngine()
{
    holder_.store(std::thread::id{}, std::memory_order_release);
    hold_.store(kHoldFree, std::memory_order_release);
}

bool VortanLibrary::runOnAudioThread(void* object, void (*call)(void*))
{
    postedObject_ = object;
    postedCall_ = call;
    opState_.store(kOpPosted, std::memory_order_release);
    const int64_t posted = steadyNow();
    for (;;)
    {
        const int state = opState_.load(std::memory_order_acquire);
        if (state == kOpDone)
        {
            opState_.store(kOpNone, std::memory_order_relaxed);
            return true;
        }
        if (state == kOpPosted)
        {
            // No chunk for a while: the host stopped rendering; take the work back.
            const int64_t since = std::max(posted, lastChunkStart_.load(std::memory_order_relaxed));
            int expected = kOpPosted;
            if (steadyNow() - since > kAudioIdleNs &&
                opState_.compare_exchange_strong(expected, kOpNone, std::memory_order_acq_rel))
                return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

void VortanLibrary::runPostedOperation()
{
    int expected = kOpPosted;
    if (!opState_.compare_exchange_strong(expected, kOpRunning, std::memory_order_acquire)) return;
    try
    {
        postedCall_(postedObject_);
    }
    catch (...)
    {
        // The poster's work failed; the chunk goes on.
    }
    opState_.store(kOpDone, std::memory_order_release);
}

void VortanLibrary::runHeld(void* object, void (*call)(void*))
{
    if (holdsEngine())
    {
        call(object);
        return;
    }
    if (isAudioThread())
    {
        // Between chunks the audio thread takes the engine only when it is free and nobody
        // reads; it never waits (its own changes reach the engine as commands).
        int expected = kHoldFree;
        if (!hold_.compare_exchange_strong(expected, kHoldAudio, std::memory_order_acquire)) return;
        holder_.store(std::this_thread::get_id(), std::memory_order_release);
        if (beginAudioChange())
        {
            call(object);
            endAudioChange();
        }
        releaseEngine();
        return;
    }
    const std::lock_guard<std::recursive_mutex> lock(queueMutex_);
    if (audioRunsElsewhere() && runOnAudioThread(object, call)) return;
    claimEngine();
    struct Release
    {
        VortanLibrary& e;
        ~Release() { e.releaseEngine(); }
    } release{*this};
    call(object);
}

void VortanLibrary::pushCommand(const EngineCommand& command)
{
    if (commands_.push(command)) return;
    // Full: 65,536 writes wait. The audio thread drops this one rather than wait; another
    // thread waits for room, or applies the queue itself when no audio runs.
    if (isAudioThread()) return;
    while (!commands_.push(command))
    {
        if (holdsEngine() || !audioRunsElsewhere())
            withEngine(
                [&]
                {
                    while (!drainCommands())
                    {
                    }
                });
        else
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// ---------------------------------------------------------------------------
// Rendering

void VortanLibrary::process(const float* const* input, float* const* output, int frames)
{
    if (output == nullptr || frames <= 0) return;
    const AudioThreadScope audio(*this);
    adapter_->process(input, output, frames);
}

void VortanLibrary::renderAudio(const float* const* /*input*/, float* const* output, int frames)
{
    if (output == nullptr || frames <= 0) return;
    float* out[2] = {output[0], output[1]};
    int remaining = frames;
    bool silent = true;
    while (remaining > 0)
    {
        const int chunk = std::min(remaining, kMaxChunk);
        remaining -= chunk;
        // Events posted for the host block are all taken by its end; until then
        // each one sounds at its own sample.
        const bool lastOfBlock = remaining == 0 && adapter_->isLastPartOfBlock();
        try
        {
            silent = renderBlock(out, chunk, lastOfBlock) && silent;
        }
        catch (...)
        {
            // Nothing on the audio path may throw past the host's callback.
            renderSilence(out, chunk);
        }
        out[0] += chunk;
        out[1] += chunk;
    }
    renderedSilence_ = silent;
}

void VortanLibrary::renderSilence(float* const* output, int n)
{
    std::memset(output[0], 0, sizeof(float) * static_cast<size_t>(n));
    std::memset(output[1], 0, sizeof(float) * static_cast<size_t>(n));
}

bool VortanLibrary::renderBlock(float* const* output, int n, bool flushEvents)
{
    // The audio thread holds the engine for the chunk. Another thread holds it only while no
    // chunk has started for a while (the host had stopped rendering); finding it held means
    // the host resumed during such a change, and only then a chunk cannot play.
    int expected = kHoldFree;
    if (!hold_.compare_exchange_strong(expected, kHoldAudio, std::memory_order_acquire))
    {
        chunksHeldElsewhere_.fetch_add(1, std::memory_order_relaxed);
        renderSilence(output, n);
        return true;
    }
    const std::thread::id me = std::this_thread::get_id();
    holder_.store(me, std::memory_order_release);
    lastRenderThread_.store(me, std::memory_order_relaxed);
    lastChunkStart_.store(steadyNow(), std::memory_order_relaxed);
    struct Release
    {
        VortanLibrary& e;
        ~Release()
        {
            e.holder_.store(std::thread::id{}, std::memory_order_release);
            e.hold_.store(kHoldFree, std::memory_order_release);
        }
    } release{*this};

    // 1. to 4.: what changed since the last chunk. While another thread reads the edit
    // buffers it all waits for the next chunk; the chunk still plays what it has.
    if (beginAudioChange())
    {
        flushDeferredMidi();

        // 1. Mode switch.
        const bool switched = enterRequestedMode();

        // 2. Change flags and the host's tempo.
        bool tempoPending = switched;
        bool arpeggiatorPending = switched;
        const float bpm = requestedHostTempo_.load(std::memory_order_relaxed);
        if (bpm != hostTempo_ || std::isnan(bpm) || std::isnan(hostTempo_))
        {
            hostTempo_ = bpm;
            tempoPending = true;
        }
        if (tempoChanged_.exchange(false)) tempoPending = true;
        if (arpeggiatorChanged_.exchange(false)) arpeggiatorPending = true;
        if (tempoPending) applyTempo();
        if (arpeggiatorPending) applyArpeggiatorSwitch();

        // 4. Drain the queue; work handed over by another thread follows the writes queued
        // before it.
        if (drainCommands()) runPostedOperation();
        endAudioChange();
    }

    // 3. Clear.
    clearBuses();

    // 5. Voices into the buses.
    voiceEngine_->render(buses_.data(), static_cast<unsigned>(n), flushEvents);
    voiceBusFrames_ = n;

    // 6. Program gain or timbre mute and solo.
    if (currentMode_ == 1)
    {
        const float target = static_cast<float>(programVolume_.load(std::memory_order_relaxed)) / 127.0f;
        if (voiceEngine_->isAnyBusWritten() || !rampHolds(programGain_, target))
        {
            programGain_ = rampGains(programGain_, target, n);
            applyGains(buses_.data(), kBusesPerTimbre, n, 0);
        }
    }
    else
    {
        applyTimbreMuteSolo(n);
    }

    // 7. Mixdown, 8. effects.
    mixBusesToEffects(output, n);
    bool silent = !effectInputsWritten_;
    if (effectSystem_)
    {
        // Inputs the voices left silent are told as such: the effects need not read them.
        effectSystem_->render(effectInputsWritten_ ? effectInputs_.data() : nullptr, output, n, 0);
        silent = effectSystem_->isOutputSilent();
    }
    else
    {
        std::memcpy(output[0], effectInputs_[14], sizeof(float) * static_cast<size_t>(n));
        std::memcpy(output[1], effectInputs_[15], sizeof(float) * static_cast<size_t>(n));
    }

    // 9. Output Type, 10. master gain, 11. meters.
    if (outputType_.load() != 0)
    {
        applyOutputType(output, n);
        silent = false;
    }
    applyMasterGain(output, n, silent);
    updateLevelMeters(output, n, silent);

    ++chunksRendered_;
    lastChunkLength_ = n;
    return silent;
}

bool VortanLibrary::enterRequestedMode()
{
    const uint8_t m = requestedMode_.load();
    if (modeInitialised_ && m == currentMode_) return false;
    modeInitialised_ = true;
    currentMode_ = m;
    midiFilter_.setCurrentMode(m);
    if (m == 0)
        voiceEngine_->enterCombinationMode();
    else
        voiceEngine_->enterProgramMode();
    if (effectSystem_) effectSystem_->applyMode();
    return true;
}

bool VortanLibrary::rampHolds(float gain, float target)
{
    return gain + (target - gain) * kGainRampCoefficient == gain;
}

float VortanLibrary::rampGains(float gain, float target, int n)
{
    int i = 0;
    for (; i < n; ++i)
    {
        const float next = gain + (target - gain) * kGainRampCoefficient;
        if (next == gain) break; // settled: every later sample holds the same gain
        gain = next;
        gainRamp_[static_cast<size_t>(i)] = gain;
    }
    // A settled ramp that already holds this gain over the chunk need not be written again.
    const bool held = i == 0 && gainRampSettled_ && gainRampValue_ == gain && gainRampFrames_ >= n;
    if (!held)
    {
        std::fill(gainRamp_.begin() + i, gainRamp_.begin() + n, gain);
        gainRampSettled_ = i == 0;
        gainRampValue_ = gain;
        gainRampFrames_ = n;
    }
    unityGainRamp_ = i == 0 && gain == 1.0f;
    return gain;
}

void VortanLibrary::applyGains(float* const* buses, int count, int n, int firstVoiceBus)
{
    if (unityGainRamp_) return;
    const float* g = gainRamp_.data();
    for (int b = 0; b < count; ++b)
    {
        if (firstVoiceBus >= 0 && !voiceEngine_->isBusWritten(firstVoiceBus + b)) continue;
        float* bus = buses[b];
        for (int i = 0; i < n; ++i) bus[i] *= g[i];
    }
}

void VortanLibrary::clearBuses()
{
    // The voices write only the buses they play into and leave the others as they find
    // them: clearing what they wrote last time keeps every bus at zero between chunks.
    const bool written = voiceEngine_->isAnyBusWritten();
    for (int b = 0; b < kBusCount && written; ++b)
        if (voiceEngine_->isBusWritten(b))
            std::memset(buses_[static_cast<size_t>(b)], 0,
                        sizeof(float) * static_cast<size_t>(voiceBusFrames_));
    if (effectInputFrames_ > 0)
        for (float* in : effectInputs_)
            std::memset(in, 0, sizeof(float) * static_cast<size_t>(effectInputFrames_));
    effectInputFrames_ = 0;
}

void VortanLibrary::applyTimbreMuteSolo(int n)
{
    // The play states are single atomic values, written on a solo or mute write.
    std::array<int32_t, 8> states{};
    for (size_t t = 0; t < states.size(); ++t) states[t] = timbreStates_[t].load(std::memory_order_relaxed);
    const bool anySolo = std::any_of(states.begin(), states.end(), [](int32_t s) { return s == 1; });
    for (size_t t = 0; t < states.size(); ++t)
        effectiveTimbreStates_[t] = anySolo && states[t] == 0 ? 2 : states[t];
    const bool written = voiceEngine_->isAnyBusWritten();
    for (int t = 0; t < 8; ++t)
    {
        const int state = effectiveTimbreStates_[static_cast<size_t>(t)];
        const float target = state != 2 ? 1.0f : 0.0f;
        float& gain = timbreGains_[static_cast<size_t>(t)];
        // A settled gain over silent buses has nothing to ramp or scale.
        if (!written && rampHolds(gain, target)) continue;
        gain = rampGains(gain, target, n);
        applyGains(buses_.data() + kBusesPerTimbre * t, kBusesPerTimbre, n, kBusesPerTimbre * t);
    }
}

void VortanLibrary::mixBusesToEffects(float* const* /*output*/, int n)
{
    const uint8_t* combination = memory_->edit.combination;
    const int timbres = currentMode_ == 1 ? 1 : 8;
    float* const* fx = effectInputs_.data();
    float* const* mainPair = fx + 14;
    effectInputsWritten_ = false;
    if (!voiceEngine_->isAnyBusWritten()) return;

    for (int t = 0; t < timbres; ++t)
    {
        // A timbre whose voices wrote nothing adds nothing: its routing need not be read.
        bool sounded = false;
        for (int b = 0; b < kBusesPerTimbre && !sounded; ++b)
            sounded = voiceEngine_->isBusWritten(kBusesPerTimbre * t + b);
        if (!sounded) continue;
        int e = 0;
        bool drumRouting = false;
        float s1 = 1.0f;
        float s2 = 1.0f;
        if (currentMode_ == 1)
        {
            // After the drain the edit buffers hold what the caches hold, so the chunk reads
            // them directly rather than contend for a cache mutex.
            e = readProgramParameter(kProgramBusSelect);
            drumRouting = readProgramParameter(kProgramOscillatorMode) == kOscillatorModeDrums &&
                          readProgramParameter(kProgramUseDrumKitSetting) != 0;
        }
        else
        {
            const int busSelect = combination[combination::timbreByte(t, combination::kTimbreBusSelectByte)];
            e = busSelect - 1;
            drumRouting =
                readCombinationParameter(combination_index::timbreCopy(t, kProgramOscillatorMode)) ==
                    kOscillatorModeDrums &&
                busSelect == 0;
            s1 = combination[combination::timbreByte(t, combination::kTimbreSend1Byte)] / 127.0f;
            s2 = combination[combination::timbreByte(t, combination::kTimbreSend2Byte)] / 127.0f;
        }

        timbreDrumRouting_[static_cast<size_t>(t)] = drumRouting;
        float* const* bus = buses_.data() + kBusesPerTimbre * t;
        for (int p = 0; p < 10; ++p)
        {
            const int first = kBusesPerTimbre * t + 2 * p;
            if (!voiceEngine_->isBusWritten(first) && !voiceEngine_->isBusWritten(first + 1)) continue;
            const float* left = bus[2 * p];
            const float* right = bus[2 * p + 1];
            float* const* dst = nullptr;
            if (p <= 1)
            {
                if (!drumRouting)
                {
                    if (e == -1 || e == 0)
                        dst = mainPair;
                    else if (e >= 1 && e <= 5)
                        dst = fx + 2 * (e - 1);
                }
            }
            else if (p == 2)
            {
                if (drumRouting) dst = mainPair;
            }
            else if (p <= 7)
            {
                if (drumRouting) dst = fx + 2 * (p - 3);
            }
            else if (drumRouting || e == -1 || e == 0 || e == 12)
            {
                const float gain = p == 8 ? s1 : s2;
                float* const* send = fx + (p == 8 ? 10 : 12);
                addScaledInto(send[0], left, gain, n);
                addScaledInto(send[1], right, gain, n);
                effectInputsWritten_ = true;
            }
            if (dst != nullptr)
            {
                addInto(dst[0], left, n);
                addInto(dst[1], right, n);
                effectInputsWritten_ = true;
            }
        }
    }
    if (effectInputsWritten_) effectInputFrames_ = std::max(effectInputFrames_, n);
}

void VortanLibrary::applyOutputType(float* const* output, int n)
{
    std::memset(staging_[0], 0, sizeof(float) * static_cast<size_t>(n));
    std::memset(staging_[1], 0, sizeof(float) * static_cast<size_t>(n));
    outputTypeFilter_.process(outputType_.load(), output, staging_.data(), n);
}

void VortanLibrary::applyMasterGain(float* const* output, int n, bool silent)
{
    const float v = static_cast<float>(masterVolume_.load(std::memory_order_relaxed)) / 127.0f;
    const int g = std::clamp(getGlobalParameter(kGlobalOutputGain), -4, 4);
    const float target = kOutputGainTable[g + 4] * 4.0f * v * v;
    // Silence at a settled gain has nothing to ramp or scale.
    if (silent && rampHolds(masterGain_, target)) return;
    masterGain_ = rampGains(masterGain_, target, n);
    if (!silent) applyGains(output, 2, n);
}

void VortanLibrary::updateLevelMeters(float* const* output, int n, bool silent)
{
    const int timbres = currentMode_ == 1 ? 1 : 8;
    const bool written = voiceEngine_->isAnyBusWritten();
    for (int t = 0; t < timbres; ++t)
    {
        bool sounded = false;
        for (int b = 0; b < 16 && written; ++b)
            sounded = sounded || voiceEngine_->isBusWritten(kBusesPerTimbre * t + b);
        if (sounded)
            meters_.measureTimbre(t, buses_.data() + kBusesPerTimbre * t,
                                  timbreDrumRouting_[static_cast<size_t>(t)], n);
        else
            meters_.measureSilentTimbre(t);
    }
    if (silent)
        meters_.measureSilentOutput();
    else
        meters_.measureOutput(output, n);
}

void VortanLibrary::clearOutputTypeRings()
{
    outputTypeFilter_.clear();
}

// ---------------------------------------------------------------------------
// Tempo, arpeggiator, mode

void VortanLibrary::setHostTempo(float bpm)
{
    // The next chunk applies it (any thread, the audio thread included: one atomic value).
    requestedHostTempo_.store(bpm, std::memory_order_relaxed);
}

void VortanLibrary::applyTempo()
{
    float t = hostTempo_;
    if (getGlobalParameter(kGlobalTempoSyncToHost) == 0)
        t = static_cast<float>(currentMode_ == 0 ? readCombinationParameter(kCombinationArpeggiatorTempo)
                                                 : readProgramParameter(kProgramArpeggiatorTempo));
    // A tempo that is not a positive number (a host without transport, a record
    // never written) must not stall the arpeggiator clock.
    t = sanitiseTempo(t <= 0.0f ? 120.0f : t);
    if (currentTempo_.load() == t) return;
    currentTempo_.exchange(t);
    voiceEngine_->setTempo(t);
    if (effectSystem_) effectSystem_->setTempo(t, 0);
}

void VortanLibrary::applyArpeggiatorSwitch()
{
    bool run = false;
    if (currentMode_ == 1)
        run = getGlobalParameter(kGlobalEnableProgramArpeggiator) != 0 &&
              readProgramParameter(kProgramArpeggiatorSwitch) != 0;
    else
        run = getGlobalParameter(kGlobalEnableCombiArpeggiator) != 0 &&
              readCombinationParameter(kCombinationArpeggiatorSwitch) != 0;
    voiceEngine_->setArpeggiatorsRunning(run);
}

void VortanLibrary::setMode(uint8_t mode)
{
    if (mode > 1) return;
    requestedMode_.exchange(mode);
    if (effectSystem_) effectSystem_->setRequestedMode(mode);
}

void VortanLibrary::setOutputType(int32_t type)
{
    if (type < 0 || type > 2) return;
    outputType_.store(type);
}

void VortanLibrary::setMasterVolume(int32_t volume)
{
    masterVolume_.store(std::clamp(volume, 0, 127), std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------
// Host set-up

void VortanLibrary::setHostSampleRate(float rate)
{
    withEngine(
        [&]
        {
            adapter_->setHostRate(rate);
            midiFilter_.setHostRate(static_cast<double>(rate));
            clearOutputTypeRings();
        });
}

void VortanLibrary::allNotesOff()
{
    withEngine(
        [&]
        {
            voiceEngine_->resetAllChannels();
            clearOutputTypeRings();
        });
}

void VortanLibrary::resetVoices()
{
    withEngine(
        [&]
        {
            voiceEngine_->resetAll();
            clearOutputTypeRings();
        });
}

void VortanLibrary::allSoundOff()
{
    withEngine(
        [&]
        {
            voiceEngine_->allNotesOff();
            if (effectSystem_) effectSystem_->resetAll(0);
        });
}

void VortanLibrary::restoreFreshState()
{
    withEngine(
        [&]
        {
            // Writes sent before the stop belong to the program as it stands: they reach the
            // edit buffers first, in the mode they were sent for, as a chunk would apply
            // them, so that the first chunk after the stop applies the whole program to the
            // fresh effects instead of gliding them from the settings before.
            enterRequestedMode();
            while (!drainCommands())
            {
            }
            voiceEngine_->resetAll();
            clearOutputTypeRings();
            if (effectSystem_) effectSystem_->restoreFreshState();
            adapter_->restart();
            // Only what was written: a bus no voice has played into stays unbacked.
            zeroFloats(busStorage_.data(), busStorage_.size());
            zeroFloats(effectInputStorage_.data(), effectInputStorage_.size());
            zeroFloats(stagingStorage_.data(), stagingStorage_.size());
            gainRamp_.fill(0.0f);
            unityGainRamp_ = false;
            gainRampSettled_ = false;
            gainRampValue_ = 0.0f;
            gainRampFrames_ = 0;
            voiceBusFrames_ = 0;
            effectInputFrames_ = kMaxChunk;
            effectInputsWritten_ = true;
            renderedSilence_ = false;
            programGain_ = 1.0f;
            timbreGains_.fill(1.0f);
            masterGain_ = 1.0f;
            meters_.reset();
            effectiveTimbreStates_.fill(0);
            // The next chunk enters the mode, applies its effect settings, tempo and
            // arpeggiator switch as a new engine's first chunk does.
            modeInitialised_ = false;
            hostTempo_ = 120.0f;
            currentTempo_.store(0.0f);
            tempoChanged_.store(true);
            arpeggiatorChanged_.store(true);
        });
}

bool VortanLibrary::setWaveData(WaveMemory& wave)
{
    // The block unscrambles itself on its first use, whoever attaches it first; outside the
    // engine's hold, as it reads the whole block.
    const uint8_t* samples = wave.samples();
    const size_t length = wave.size();
    return withEngine([&] { return applyWaveData(samples, length); });
}

bool VortanLibrary::setWaveData(const uint8_t* samples, size_t length)
{
    return withEngine([&] { return applyWaveData(samples, length); });
}

bool VortanLibrary::applyWaveData(const uint8_t* samples, size_t length)
{
    const bool ok = samples != nullptr && length != 0;

    EditArea& edit = memory_->edit;
    voiceEngine_->setData(ok ? reinterpret_cast<const int16_t*>(samples) : nullptr, edit.combination,
                          edit.program, edit.globals, ok ? length / sizeof(int16_t) : 0);
    if (effectSystem_) effectSystem_->setParameterAreas(edit.combination, edit.program);

    // Readers on other threads load the global values atomically (no lock).
    for (int32_t& value : edit.globals) storeShared(value, 0);
    for (int i = 0; i < kGlobalParamCount; ++i)
        setGlobalParameter(
            i, ParameterRegistry::findInfo(static_cast<uint64_t>(i), ParameterSpace::Global).defaultValue);

    selectProgram(0, 0);
    selectCombination(0, 0);
    return ok;
}

// ---------------------------------------------------------------------------
// MIDI

void VortanLibrary::handleMidiInput(uint8_t status, uint8_t data1, uint8_t data2, int32_t hostOffset)
{
    if (holdsEngine())
    {
        flushDeferredMidi();
        midiFilter_.handleMidiInput(status, data1, data2, hostOffset);
        return;
    }
    if (!isAudioThread())
    {
        withEngine([&] { midiFilter_.handleMidiInput(status, data1, data2, hostOffset); });
        return;
    }
    // The audio thread between chunks: it takes the engine for the message when it is free
    // and nobody reads; otherwise the message waits for the next chunk, in order.
    int expected = kHoldFree;
    if (hold_.compare_exchange_strong(expected, kHoldAudio, std::memory_order_acquire))
    {
        holder_.store(std::this_thread::get_id(), std::memory_order_release);
        if (beginAudioChange())
        {
            flushDeferredMidi();
            midiFilter_.handleMidiInput(status, data1, data2, hostOffset);
            endAudioChange();
            status = 0;
        }
        holder_.store(std::thread::id{}, std::memory_order_release);
        hold_.store(kHoldFree, std::memory_order_release);
        if (status == 0) return;
    }
    (void)deferredMidi_.push({status, data1, data2, hostOffset});
}

void VortanLibrary::flushDeferredMidi()
{
    DeferredMidi m{};
    while (deferredMidi_.pop(m)) midiFilter_.handleMidiInput(m.status, m.data1, m.data2, m.hostOffset);
}

void VortanLibrary::postMidiMessage(uint8_t status, uint8_t data1, uint8_t data2, int32_t engineTime)
{
    voiceEngine_->queueMidiEvent(status, data1, data2, engineTime);
    if (!effectSystem_) return;
    if ((status & 0xF0) == 0xB0)
        if (const int field = MidiInputFilter::insertEffectField(data1 & 0x7F); field >= 0)
            applyInsertEffectController(status, field, data2);
    // Notes reach the effects per timbre, as the voice engine plays them.
    if (status >= 0x80 && status <= 0x9F) return;
    effectSystem_->handleMidi(status, data1, data2, engineTime, -1);
}

void VortanLibrary::forwardNoteToEffects(uint8_t status, uint8_t key, uint8_t velocity, int32_t time,
                                         int timbre)
{
    if (status < 0x80 || status > 0x9F) return;
    if (effectSystem_) effectSystem_->handleMidi(status, key, velocity, time, timbre);
}

void VortanLibrary::applyInsertEffectController(uint8_t status, int field, uint8_t value)
{
    if (!effectSystem_ || (field != 4 && field != 6 && field != 7)) return;
    constexpr int kInsertSlots = 5;
    for (const uint8_t slot : effectSystem_->getSlotsForChannel(status & 0x0F, -1))
    {
        if (slot >= kInsertSlots) continue;
        const auto index = static_cast<uint64_t>(MidiInputFilter::insertEffectParameterIndex(slot, field));
        if (currentMode_ == 0)
            writeCombinationParameter(index, value & 0x7F);
        else
            writeProgramParameter(index, value & 0x7F);
    }
}

void VortanLibrary::updateControllerLocks(const uint8_t* programRecord)
{
    midiFilter_.updateControllerLocks(programRecord);
}

void VortanLibrary::updateControllerLocksCombination(const uint8_t* combinationRecord)
{
    midiFilter_.updateControllerLocksCombination(combinationRecord);
}

void VortanLibrary::setSwitchAssignType(uint8_t* programRecord, int switchIndex, int type)
{
    midiFilter_.setSwitchAssignType(programRecord, switchIndex, type);
}

void VortanLibrary::setSwitchAssignTypeCombination(uint8_t* combinationRecord, int switchIndex, int type)
{
    midiFilter_.setSwitchAssignTypeCombination(combinationRecord, switchIndex, type);
}

void VortanLibrary::resetController(int channel, int controller)
{
    voiceEngine_->resetController(channel, controller);
    if (effectSystem_) effectSystem_->resetController(channel, controller);
}

const UserMultisample* VortanLibrary::getUserMultisample(int slot) const
{
    return userMultisamples_.get(slot);
}

// ---------------------------------------------------------------------------
// Selection

namespace
{
/** What selection asks of the engine root, answered by it. */
class SelectionBridge final : public ISelectionListener
{
public:
    explicit SelectionBridge(VortanLibrary& engine) : e_(engine) {}
    void clearWriteQueue() override { e_.clearWriteQueue(); }
    void writeProgramParameter(uint64_t index, int value) override { e_.writeProgramParameter(index, value); }
    void resetVoicesAndControllers() override { e_.resetVoicesAndControllers(); }
    void updateProgramArpeggiatorResolution() override
    {
        e_.voiceEngine().updateProgramArpeggiatorResolution();
    }
    void updateArpeggiatorResolution(int arpeggiator) override
    {
        e_.voiceEngine().updateArpeggiatorResolution(arpeggiator);
    }
    void applyEffectSettings() override
    {
        if (e_.effectSystem() != nullptr) e_.effectSystem()->applyCurrentSettings();
    }
    void invalidateProgramCache() override { e_.invalidateProgramCache(); }
    void invalidateCombinationCache() override { e_.invalidateCombinationCache(); }
    void requestTempoAndArpeggiatorUpdate() override { e_.requestTempoAndArpeggiatorUpdate(); }
    int getProgramParameter(uint64_t index) override { return e_.getProgramParameter(index); }
    int getCombinationParameter(uint64_t index) override { return e_.getCombinationParameter(index); }
    int globalMidiChannel() override { return e_.getGlobalParameter(0) & 0xFF; }
    void postMidiMessage(uint8_t status, uint8_t data1, uint8_t data2, int32_t time) override
    {
        e_.postMidiMessage(status, data1, data2, time);
    }
    void updateControllerLocks(uint8_t mode) override
    {
        if (mode == 1)
            e_.updateControllerLocks(e_.memory().edit.program);
        else
            e_.updateControllerLocksCombination(e_.memory().edit.combination);
    }
    void resetTimbrePlayStates() override
    {
        for (int t = 0; t < 8; ++t) e_.setTimbrePlayState(t, 0);
    }

private:
    VortanLibrary& e_;
};
} // namespace

void VortanLibrary::clearWriteQueue()
{
    withEngine([&] { commands_.clear(); });
}

void VortanLibrary::resetVoicesAndControllers()
{
    withEngine(
        [&]
        {
            voiceEngine_->reset(-1);
            if (effectSystem_) effectSystem_->resetAllControllers(0);
        });
}

void VortanLibrary::requestTempoAndArpeggiatorUpdate()
{
    tempoChanged_.store(true);
    arpeggiatorChanged_.store(true);
}

template <typename Select> bool VortanLibrary::runSelection(Select&& select)
{
    // Between two chunks (on the audio thread when audio runs): the records are copied into
    // the edit area and the sound reset while nothing renders from it.
    return withEngine(
        [&]
        {
            SelectionBridge bridge(*this);
            SelectionState state{currentProgramBank_, currentProgramNumber_, currentCombinationBank_,
                                 currentCombinationNumber_};
            const SelectionSources sources{bankSource(), memory_->sets[activeBankSet_ & 3],
                                           BuiltinBanks::instance()};
            const bool ok = select(sources, state, bridge);
            currentProgramBank_ = state.programBank;
            currentProgramNumber_ = state.programNumber;
            currentCombinationBank_ = state.combinationBank;
            currentCombinationNumber_ = state.combinationNumber;
            return ok;
        });
}

void VortanLibrary::selectProgram(int bank, int number)
{
    runSelection(
        [&](const SelectionSources& sources, SelectionState& state, ISelectionListener& bridge)
        {
            zorv::vortan::selectProgram(memory_->edit, sources, bank, number, state, bridge);
            return true;
        });
}

bool VortanLibrary::selectCombination(int bank, int number)
{
    return runSelection(
        [&](const SelectionSources& sources, SelectionState& state, ISelectionListener& bridge)
        { return zorv::vortan::selectCombination(memory_->edit, sources, bank, number, state, bridge); });
}

void VortanLibrary::setActiveBankSet(uint64_t set)
{
    if (set >= static_cast<uint64_t>(kBankSetCount)) return;
    withEngine(
        [&]
        {
            activeBankSet_ = set;
            banks_.setBankSet(memory_->sets[set]);
        });
}

// ---------------------------------------------------------------------------
// User multisamples

namespace
{
constexpr int kOscillatorStride = 176;
constexpr int kHiSampleNo = 137, kHiBank = 138, kLowSampleNo = 142, kLowBank = 143;
constexpr int kFilterType = 198, kFilterResonance = 200, kFilterAFrequency = 206, kFilterBFrequency = 221;
constexpr int kLfoWaveform = 149, kLfoStride = 13;
constexpr int kUserBank = 1;
} // namespace

int64_t VortanLibrary::oscillatorIndex(int mode, int timbre, int oscillator, int programIndex)
{
    const int64_t index = programIndex + kOscillatorStride * std::clamp(oscillator, 0, 1);
    if (mode == 1) return index;
    if (mode == 0) return 502 + static_cast<int64_t>(kProgramParamCount) * std::clamp(timbre, 0, 7) + index;
    return -1;
}

int VortanLibrary::readOscillatorField(int mode, int timbre, int oscillator, int programIndex)
{
    const int64_t index = oscillatorIndex(mode, timbre, oscillator, programIndex);
    if (index < 0) return 0;
    return mode == 1 ? getProgramParameter(static_cast<uint64_t>(index))
                     : getCombinationParameter(static_cast<uint64_t>(index));
}

int VortanLibrary::registerUserMultisample(const UserMultisample& record)
{
    // The registry may grow its name map: never on the audio thread, so the engine is taken
    // here, between chunks when audio runs (the oscillator start reads the slots).
    const ReadScope scope(*this);
    return userMultisamples_.registerMultisample(record);
}

int VortanLibrary::findUserMultisample(const std::string& name)
{
    const ReadScope scope(*this);
    return userMultisamples_.find(name);
}

std::vector<std::string> VortanLibrary::getUserMultisampleNames()
{
    const ReadScope scope(*this);
    return userMultisamples_.names();
}

std::string VortanLibrary::getUserMultisampleName(int mode, int timbre, int oscillator, bool hi)
{
    if (mode != 0 && mode != 1) return {};
    const int bank = readOscillatorField(mode, timbre, oscillator, hi ? kHiBank : kLowBank);
    const int number = readOscillatorField(mode, timbre, oscillator, hi ? kHiSampleNo : kLowSampleNo);
    if (bank != kUserBank) return {};
    const ReadScope scope(*this);
    return userMultisamples_.slotName(number);
}

void VortanLibrary::assignUserMultisample(int mode, int timbre, int oscillator, bool hi,
                                          const std::string& name)
{
    if (mode != 0 && mode != 1) return;
    int slot = 0;
    {
        const ReadScope scope(*this);
        const std::string key = trimPresetName(name);
        if (!key.empty() && userMultisamples_.find(key) >= 0) slot = userMultisamples_.find(key);
    }
    const int64_t bankIndex = oscillatorIndex(mode, timbre, oscillator, hi ? kHiBank : kLowBank);
    const int64_t numberIndex = oscillatorIndex(mode, timbre, oscillator, hi ? kHiSampleNo : kLowSampleNo);
    if (mode == 1)
    {
        setProgramParameter(static_cast<uint64_t>(bankIndex), kUserBank);
        setProgramParameter(static_cast<uint64_t>(numberIndex), slot);
    }
    else
    {
        setCombinationParameter(static_cast<uint64_t>(bankIndex), kUserBank);
        setCombinationParameter(static_cast<uint64_t>(numberIndex), slot);
    }
}

std::string VortanLibrary::getMultisampleName(int sampleBank, int index)
{
    if (sampleBank != kUserBank)
        return zorv::vortan::getMultisampleName(BuiltinBanks::instance(), sampleBank, index);
    const ReadScope scope(*this);
    if (userMultisamples_.get(index) == nullptr) return "N/A";
    return userMultisamples_.slotName(index);
}

namespace
{
/** Sizes beyond any table read as -1, which every name lookup answers with "N/A". */
int nameIndex(size_t value)
{
    return value <= 100000 ? static_cast<int>(value) : -1;
}
} // namespace

std::string VortanLibrary::getDrumKitName(size_t kit) const
{
    return zorv::vortan::getDrumKitName(BuiltinBanks::instance(), nameIndex(kit));
}

std::string VortanLibrary::getDrumSampleName(size_t bank, size_t number) const
{
    return zorv::vortan::getDrumSampleName(BuiltinBanks::instance(), nameIndex(bank), nameIndex(number));
}

std::string VortanLibrary::getOscillatorSampleName(int mode, int timbre, int oscillator, bool low)
{
    if (mode != 0 && mode != 1) return "N/A";
    int bank = 0;
    int number = 0;
    {
        const ReadScope scope(*this);
        // A write still queued for the next chunk counts: the name follows a new choice at
        // once, whether or not audio runs.
        const auto field = [&](int programIndex)
        {
            const auto index = static_cast<uint64_t>(oscillatorIndex(mode, timbre, oscillator, programIndex));
            const ParameterSpace space = mode == 1 ? ParameterSpace::Program : ParameterSpace::Combination;
            if (const std::optional<int> queued = findQueuedWrite(space, index)) return *queued;
            return mode == 1 ? unpackProgramParameter(index) : unpackCombinationParameter(index);
        };
        bank = field(low ? kLowBank : kHiBank);
        number = field(low ? kLowSampleNo : kHiSampleNo);
    }
    return getMultisampleName(bank, number);
}

// ---------------------------------------------------------------------------
// Display data

int VortanLibrary::getOutputMeterLevel(int channel, float updatesPerSecond)
{
    return meters_.getOutputMeterLevel(channel, updatesPerSecond);
}

int VortanLibrary::getTimbreMeterLevel(int timbre, int channel, float updatesPerSecond)
{
    return meters_.getTimbreMeterLevel(timbre, channel, updatesPerSecond);
}

std::vector<GraphPoint> VortanLibrary::getFilterAResponse(int timbre, int oscillator, bool programMode)
{
    const int mode = programMode ? 1 : 0;
    const int kind = readOscillatorField(mode, timbre, oscillator, kFilterType) == 0 ? 0 : 1;
    return computeFilterResponse(kind, readOscillatorField(mode, timbre, oscillator, kFilterAFrequency),
                                 readOscillatorField(mode, timbre, oscillator, kFilterResonance));
}

std::vector<GraphPoint> VortanLibrary::getFilterBResponse(int timbre, int oscillator, bool programMode)
{
    const int mode = programMode ? 1 : 0;
    return computeFilterResponse(2, readOscillatorField(mode, timbre, oscillator, kFilterBFrequency), 0);
}

std::vector<GraphPoint> VortanLibrary::getLfoWaveform(int timbre, int oscillator, int lfo, bool programMode)
{
    const int mode = programMode ? 1 : 0;
    const int shape =
        readOscillatorField(mode, timbre, oscillator, kLfoWaveform + kLfoStride * std::clamp(lfo, 0, 1));
    return lfoWaveformPoints(*lfoWaveTable_, shape);
}

} // namespace zorv::vortan
