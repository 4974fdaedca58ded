#pragma once

#include "engine/core/TimedMidiEvent.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace zorv::vortan
{

class VortanLibrary;

/** The sample-playback instrument inside the engine root: the MIDI state of 16
    channels, the timed event ring, program or combination mode, the arpeggiator
    clock and the per-sample render loop into the 160 buses. Audio thread only
    (other threads call in only while holding the engine root's queue mutex). */
class VoiceEngine
{
public:
    static constexpr int kChannelCount = 16;
    static constexpr int kControllerCount = 102;
    static constexpr int kRingSize = 1024;
    static constexpr int kMaxVoices = 256;
    static constexpr int kBusCount = 160;
    static constexpr float kSampleRate = 48000.0f;

    explicit VoiceEngine(VortanLibrary* owner);
    ~VoiceEngine();

    VoiceEngine(const VoiceEngine&) = delete;
    VoiceEngine& operator=(const VoiceEngine&) = delete;

    void setData(const int16_t* wave, uint8_t* combination, uint8_t* programBlock, int32_t* globals);
    bool isReady() const { return ready_; }

    /** Appends one event; rejects statuses that are neither channel messages nor a clock. */
    void queueMidiEvent(uint8_t status, int data1, int data2, int32_t sampleTime);

    /** Renders `frames` samples. With `flushAtEnd` every event still pending is taken
        at the last sample; without it, events not yet due move on to the next call
        with their times reduced by `frames`, so they keep their own sample. */
    void render(float* const* buses, unsigned frames, bool flushAtEnd = true);
    void dispatchEvents(uint32_t limit);

    void enterProgramMode();
    void enterCombinationMode();
    bool isProgramMode() const { return programMode_ == 1; }

    void reset(int channel);
    void resetAll() { reset(-1); }
    void resetAllChannels();
    void allNotesOff();
    void releaseTimbre(int timbre);

    void setGlobalChannel(unsigned channel);
    void setMasterTune(unsigned hz);
    void setMaxVoices(unsigned count);
    void setTempo(float bpm);
    void resetBeatPhase() { beatPhase_ = 1.0; }
    void setArpeggiatorsRunning(bool run);

    // Channel state, read by the voices, the display and the tests.
    int getGlobalChannel() const { return globalChannel_; }
    int getPitchBend(int channel) const { return pitchBend_[channel & 15]; }
    int getController(int channel, int controller) const;
    int getChannelPressure(int channel) const { return channelPressure_[channel & 15]; }
    int getPolyPressure(int channel, int note) const { return polyPressure_[channel & 15][note & 127]; }
    int getProgramNumber(int channel) const { return programNumber_[channel & 15]; }
    int getMasterTuneOffset() const { return masterTuneOffset_; }
    int getMaxVoices() const { return maxVoices_; }
    float getTempo() const { return tempo_; }
    double getTickPeriod() const { return tickPeriod_; }
    int32_t getTickCount() const { return tickCount_; }
    double getBeatPhase() const { return beatPhase_; }
    int getPendingEventCount() const { return pendingCount_; }

    /** Optional observer of every dispatched event with the engine sample at which
        it was taken (samples counted since construction). For meters and tests. */
    using EventTap = void (*)(void* context, const TimedMidiEvent& event, uint64_t sample);
    void setEventTap(EventTap tap, void* context)
    {
        eventTap_ = tap;
        eventTapContext_ = context;
    }

    static int masterTuneOffsetFor(unsigned hz);

private:
    void performEvent(const TimedMidiEvent& event);
    void controlChange(int channel, int controller, int value);
    void applyTimbreController(int channel, size_t timbreByte, int value);
    void resetChannel(int channel);
    void resetChannelControllers(int channel);
    void initVoices();

    // Note handling and per-sample voice work.
    void noteOn(int channel, int note, int velocity);
    void noteOff(int channel, int note);
    void damperChanged(int channel);
    void sostenutoChanged(int channel);
    void allSoundOffOnChannel(int channel);
    void allNotesOffOnChannel(int channel);
    void silenceChannel(int channel);
    void updateVoiceControls();
    /** Adds sample `index` of every active voice into its buses. */
    void renderVoicesSample(float* const* buses, unsigned index);

    VortanLibrary* owner_;
    bool ready_ = false;
    uint32_t randomSeed_ = 0xFFFFFFFFu;
    int32_t programMode_ = 1;
    float sampleRate_ = kSampleRate;
    const int16_t* wave_ = nullptr;
    uint8_t* combination_ = nullptr;
    uint8_t* programBlock_ = nullptr;
    int32_t* globals_ = nullptr;

    double tickAccumulator_ = 0.0;
    double tickPeriod_ = 125.0;
    double beatPhase_ = 1.0;
    int32_t globalChannel_ = 0;

    std::array<uint8_t, kChannelCount> programNumber_{};
    std::array<int32_t, kChannelCount> pitchBend_{};
    std::array<uint8_t, kChannelCount> channelPressure_{};
    std::array<std::array<uint8_t, 128>, kChannelCount> polyPressure_{};
    std::array<std::array<uint8_t, kControllerCount>, kChannelCount> controllers_{};
    std::array<uint8_t, kChannelCount> sostenutoLatch_{};

    int32_t masterTuneOffset_ = 0;
    float tempo_ = 120.0f;
    int32_t tickCount_ = 0;
    std::array<uint8_t, 16> monoVelocity_{};
    std::array<uint8_t, 16> soundingKey_{};
    int32_t maxVoices_ = 128;

    std::array<TimedMidiEvent, kRingSize> ring_{};
    int32_t readIndex_ = 0;
    int32_t writeIndex_ = 0;
    int32_t pendingCount_ = 0;

    uint64_t samplesRendered_ = 0;
    uint32_t currentSample_ = 0;
    EventTap eventTap_ = nullptr;
    void* eventTapContext_ = nullptr;
};

} // namespace zorv::vortan
