#pragma once

#include <atomic>
#include <cstdint>

namespace zorv::vortan::effect
{

/** The effect section of one engine root: five insert slots (IFX1..IFX5), two master
    slots (MFX1, MFX2) and the master equaliser, fed by the engine's 16 effect input
    buffers. The slots start empty and pass their inputs straight to the output pair. */
class EffectSystem
{
public:
    static constexpr int kInsertSlots = 5;
    static constexpr int kMasterSlots = 2;
    static constexpr int kSlotCount = kInsertSlots + kMasterSlots;
    static constexpr int kColumns = 25;
    static constexpr int kRoutingParams = 62;
    static constexpr int kInputCount = 16;
    static constexpr int kMaxFrames = 2048;

    EffectSystem();
    ~EffectSystem();

    void setParameterAreas(uint8_t* combinationRecord, uint8_t* programBlock);
    void setRequestedMode(uint8_t mode) { requestedMode_.exchange(mode); }
    void applyMode();
    void applyCurrentSettings();
    int getCurrentMode() const { return currentMode_; }

    void setRoutingParam(int index, int value, int sampleTime);
    void setSlotParam(int slot, int column, int value, int sampleTime);
    int getSlotParamValue(int mode, int slot, int column) const;
    int getSlotEffectType(int slot) const;

    /** inputs: insert 1 L/R .. insert 5 L/R, master send 1 L/R, master send 2 L/R,
        dry main L/R; output: the chunk's stereo pair. */
    void render(float* const* inputs, float* const* output, int frames, int sampleTime);

    void setTempo(float bpm, int sampleTime);
    float getTempo() const { return tempo_; }
    void handleMidi(uint8_t status, uint8_t data1, uint8_t data2, int sampleTime, int timbre);
    void resetAllControllers(int sampleTime) { handleMidi(0xB0, 121, 0, sampleTime, 0); }
    void resetController(int channel, int controller);
    void resetAll(int sampleTime);
    void setGlobalChannel(int channel) { globalChannel_ = channel & 15; }
    void setInsertEffectsEnabled(bool on) { insertsEnabled_ = on; }
    void setMasterEffectEnabled(int index, bool on);

private:
    uint8_t* combinationRecord_ = nullptr;
    uint8_t* programBlock_ = nullptr;
    std::atomic<uint8_t> requestedMode_{0};
    uint8_t currentMode_ = 0;
    int slotTypes_[kSlotCount]{};
    int columnCache_[2][kSlotCount][kColumns]{};
    int routing_[kRoutingParams]{};
    float tempo_ = 120.0f;
    int globalChannel_ = 0;
    bool insertsEnabled_ = true;
    bool masterEnabled_[kMasterSlots]{true, true};
};

} // namespace zorv::vortan::effect
