#pragma once

#include "engine/core/SampleRateAdapter.h"
#include "engine/core/VoiceEngine.h"
#include "engine/params/ParameterMemory.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "presets/SamplingDataManager.h"

namespace zorv::vortan
{

class LfoWaveTable;

namespace effect
{
class EffectSystem;
}

/** An entry of the engine's parameter write queue. */
struct EngineCommand
{
    enum Kind : uint8_t
    {
        ParameterWrite = 0,
        Reload = 2,
    };
    int32_t value = 0;
    int32_t index = 0;
    uint8_t space = 0; // parameter space, or the mode of a reload
    uint8_t kind = ParameterWrite;
};

/** A user multisample imported from a ZMP file, held in one of the engine root's slots. */
struct UserMultisample
{
    uint8_t flag = 0;
    char name[16]{};
    int32_t count = 0;
    std::vector<Sampling::UserSample> samples;
    bool used = false;
};

/** The engine root: one per processor instance. Owns the parameter memory, the
    write queue, the bus buffers, the voice engine, the effect system and the
    sample-rate adapter, and renders at the fixed engine rate of 48000 Hz. */
class VortanLibrary : public CFsConvListener
{
public:
    static constexpr int kEngineRate = 48000;
    static constexpr int kMaxChunk = 2048;
    static constexpr int kBusCount = 160;
    static constexpr int kBusesPerTimbre = 20;
    static constexpr int kEffectInputCount = 16;
    static constexpr int kUserMultisampleSlots = 1000;
    static constexpr float kGainRampCoefficient = 0.003f;

    VortanLibrary();
    ~VortanLibrary() override;

    VortanLibrary(const VortanLibrary&) = delete;
    VortanLibrary& operator=(const VortanLibrary&) = delete;

    // Audio thread ----------------------------------------------------------
    void process(const float* const* input, float* const* output, int frames);
    void renderAudio(const float* const* input, float* const* output, int frames) override;
    void handleMidiInput(uint8_t status, uint8_t data1, uint8_t data2, int32_t hostOffset);
    /** Queues a channel message for the voice engine and feeds the effects'
        modulation input. The caller holds the queue mutex. */
    void postMidiMessage(uint8_t status, uint8_t data1, uint8_t data2, int32_t engineTime);
    /** A note of a timbre as the voice engine handles it, for the effects' modulation input. */
    void forwardNoteToEffects(uint8_t status, uint8_t key, uint8_t velocity, int32_t time, int timbre);

    /** The user multisample of a slot (0..999), or null when the slot is out of range or unused.
        Read in place by the oscillator start on the audio thread. */
    const UserMultisample* getUserMultisample(int slot) const;

    // Host set-up -----------------------------------------------------------
    void setHostSampleRate(float rate);
    void setHostTempo(float bpm);
    void setMode(uint8_t mode);
    uint8_t getMode() const { return requestedMode_.load(); }
    void setOutputType(int32_t type);
    int32_t getOutputType() const { return outputType_.load(); }
    void setMasterVolume(int32_t volume);
    void allNotesOff();
    void resetVoices();
    void allSoundOff();
    bool setWaveData(uint8_t* data, size_t length, bool scrambled);

    // Parameters ------------------------------------------------------------
    void queueParameterWrite(ParameterSpace space, int index, int value);
    void queueReload(uint8_t mode);
    int getGlobalParameter(int index) const;
    void writeGlobalParameter(int index, int value);
    void setTimbrePlayState(int timbre, int state);
    void setProgramVolume(int volume);

    // Inspection ------------------------------------------------------------
    ParameterMemory& memory() { return *memory_; }
    const ParameterMemory& memory() const { return *memory_; }
    VoiceEngine& voiceEngine() { return *voiceEngine_; }
    effect::EffectSystem* effectSystem() { return effectSystem_.get(); }
    SampleRateAdapter& sampleRateAdapter() { return *adapter_; }
    float getCurrentTempo() const { return currentTempo_.load(); }
    float getMasterGain() const { return masterGain_; }
    float getOutputPeak(int channel) const { return outputPeak_[channel & 1]; }
    uint64_t getChunksRendered() const { return chunksRendered_; }
    int getLastChunkLength() const { return lastChunkLength_; }
    double getBeatPhase() const { return voiceEngine_->getBeatPhase(); }

private:
    void renderBlock(float* const* output, int frames, bool flushEvents);
    /** Advances a one-pole gain ramp over the chunk, leaving the per-sample gains in gainRamp_. */
    float rampGains(float gain, float target, int frames);
    void applyGains(float* const* buses, int count, int frames);
    void clearBuses(int frames);
    void drainCommands();
    void applyTimbreMuteSolo(int frames);
    void mixBusesToEffects(float* const* output, int frames);
    void applyOutputType(float* const* output, int frames);
    void updateLevelMeters(float* const* output, int frames);
    void applyTempo();
    void applyArpeggiatorSwitch();
    void applyMasterGain(float* const* output, int frames);
    void clearOutputTypeRings();
    void flushDeferredMidi();

    void writeProgramParameter(int index, int value);
    void writeCombinationParameter(int index, int value);
    int readProgramParameter(int index) const;
    int readCombinationParameter(int index) const;
    int readTimbreProgramParameter(int timbre, int index) const;
    void selectProgram(int bank, int number);
    void selectCombination(int bank, int number);
    void sendSwitchStates(uint8_t mode);

    std::unique_ptr<ParameterMemory> memory_;
    uint64_t activeBankSet_ = 0;

    int32_t userMultisampleCounter_ = 0;
    std::vector<UserMultisample> userMultisamples_;

    std::mutex programCacheMutex_;
    std::mutex combinationCacheMutex_;
    std::recursive_mutex queueMutex_;
    std::vector<EngineCommand> writeQueue_;

    std::atomic<uint8_t> requestedMode_{0};
    uint8_t currentMode_ = 0;
    bool modeInitialised_ = false;
    uint8_t currentProgramBank_ = 0;
    uint8_t currentProgramNumber_ = 0;
    uint8_t currentCombinationBank_ = 0;
    uint8_t currentCombinationNumber_ = 0;

    std::unique_ptr<VoiceEngine> voiceEngine_;
    std::unique_ptr<effect::EffectSystem> effectSystem_;

    std::vector<float> busStorage_;
    std::array<float*, kBusCount> buses_{};
    std::vector<float> effectInputStorage_;
    std::array<float*, kEffectInputCount> effectInputs_{};
    std::vector<float> stagingStorage_;
    std::array<float*, 2> staging_{};

    std::array<float, kMaxChunk> gainRamp_{};

    std::mutex timbreStateMutex_;
    std::array<int32_t, 8> timbreStates_{};

    std::unique_ptr<SampleRateAdapter> adapter_;
    std::unique_ptr<Sampling::SamplingDataManager> samplingData_;
    std::unique_ptr<LfoWaveTable> lfoWaveTable_;

    std::atomic<int32_t> programVolume_{127};
    float programGain_ = 1.0f;
    std::array<float, 8> timbreGains_{};
    std::atomic<int32_t> masterVolume_{100};
    float masterGain_ = 1.0f;
    std::array<float, 2> outputPeak_{};

    float hostTempo_ = 120.0f;
    std::atomic<float> currentTempo_{0.0f};
    std::atomic<bool> tempoChanged_{true};
    std::atomic<bool> arpeggiatorChanged_{true};
    float midiOffsetScale_ = 0.0f;

    std::array<int32_t, 128> noteShifts_{};
    std::array<bool, 6> lockStates_{};
    std::array<int32_t, 6> heldValues_{};
    std::array<int32_t, 128> heldPolyPressures_{};

    std::array<std::array<float, 1024>, 2> outputTypeRings_{};
    int32_t outputTypeRingIndex_ = 0;
    std::atomic<int32_t> outputType_{0};

    struct DeferredMidi
    {
        uint8_t status, data1, data2;
        int32_t hostOffset;
    };
    static constexpr int kDeferredMidiCapacity = 512;
    std::array<DeferredMidi, kDeferredMidiCapacity> deferredMidi_{};
    int deferredMidiCount_ = 0;

    uint64_t chunksRendered_ = 0;
    int lastChunkLength_ = 0;
};

} // namespace zorv::vortan
