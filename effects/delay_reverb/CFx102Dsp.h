#pragma once

// Type "102: Hold Delay": a mono looper. While recording it writes the input sum into
// its own loop memory and the loop length follows the recorded length (at most 2.7 s),
// or a fixed "Loop Time"; the loop then repeats until it is reset, and recording on a
// held loop overdubs it. Record and reset come from two switches or two modulation
// routes; "Pan" (with a third route) places the loop between the outputs. The loop
// lives in the object's own state block, not in the slot memory.

#include "effects/framework/FxDsp.h"
#include "effects/framework/FxMappedParam.h"

#include <array>
#include <memory>

namespace zorv::vortan::effect
{

inline constexpr std::size_t kHoldLoopLength = 131072;

struct SFx102DspRamFx
{
    float pan;
    int32_t writePosition;
    int32_t locked;
    int32_t loopLength;
    int32_t recordedLength;
    int32_t manualRecord;
    int32_t routeRecord;
    int32_t manualReset;
    int32_t routeReset;
    bool wasRecording;
    float loop[kHoldLoopLength];
};

class CFx102Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamLoopTime = 32;
    static constexpr std::size_t kParamManualRecord = 33;
    static constexpr std::size_t kParamManualReset = 34;
    static constexpr std::size_t kParamPan = 35;
    static constexpr std::size_t kLastParam = 35;

    CFx102Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx102Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getParam(std::size_t index) override;
    float getDefaultParam(std::size_t index) override;
    void reset() override;
    void updateMix() override;

    /** The loop length in samples. */
    int32_t loopLength() const { return state->loopLength; }

private:
    struct Entry
    {
        std::size_t index;
        FxMappedParam param;
    };
    FxMappedParam* entry(std::size_t index);
    void updatePanModulation(std::size_t sampleOffset);
    void updatePan(std::size_t sampleOffset);
    void clearLoop();

    float panModulation = 0.0f;
    std::shared_ptr<SFx102DspRamFx> state;
    std::array<Entry, 11> params;
    float panBase = 0.5f;
};

} // namespace zorv::vortan::effect
