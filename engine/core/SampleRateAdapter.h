#pragma once

#include "effects/framework/AudioThreadMemory.h"
#include "engine/core/PolyphaseConverter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zorv::vortan
{

/** Pull interface through which the sample-rate adapter asks for engine audio. */
class CFsConvListener
{
public:
    virtual ~CFsConvListener() = default;
    virtual void renderAudio(const float* const* /*input*/, float* const* /*output*/, int /*frames*/) {}
    /** True when the last renderAudio wrote exact silence (a listener that cannot tell says false). */
    virtual bool renderedSilence() const { return false; }
};

/** Converts between the fixed engine rate and the host rate. Equal rates render
    straight into the host buffers; otherwise host input is converted up to the
    engine rate, the engine renders, and its output is converted back into an
    output ring that is read 8 frames behind its write position. */
class SampleRateAdapter : public AudioThreadObject
{
public:
    static constexpr int kChannels = 2;
    static constexpr int kRingLength = 32768;
    static constexpr int kWorkLength = 16384;
    static constexpr int kRingLatency = 8;

    explicit SampleRateAdapter(CFsConvListener* listener);
    ~SampleRateAdapter();

    void setEngineRate(float rate);
    void setHostRate(float rate);
    float getEngineRate() const { return engineRate_; }
    float getHostRate() const { return hostRate_; }

    /** Renders exactly `frames` host frames into `output` (two channels). Host
        blocks of any length are taken: long ones are converted in parts. */
    void process(const float* const* input, float* const* output, int frames);

    /** True while the current part is the last one of the host block being processed. */
    bool isLastPartOfBlock() const { return lastPart_; }

    void resetOutputRing();
    void release();

    /** Phase count of the host-to-engine and engine-to-host converters (after a design). */
    unsigned getInputPhases() const { return hostToEngine_ ? hostToEngine_->getPhases() : 0; }
    unsigned getOutputPhases() const { return engineToHost_ ? engineToHost_->getPhases() : 0; }
    unsigned getInputRowLength() const { return hostToEngine_ ? hostToEngine_->getRowLength() : 0; }

private:
    void redesign();
    void processPart(const float* const* input, float* const* output, int offset, int frames);
    int maxPartFrames() const;
    static bool isUsableRate(float rate);

    CFsConvListener* listener_;
    float engineRate_ = 0.0f;
    float hostRate_ = 0.0f;
    bool redesign_ = false;
    bool lastPart_ = true;
    std::unique_ptr<CFsCwInterpolation> hostToEngine_;
    std::unique_ptr<CFsCwInterpolation> engineToHost_;
    AudioThreadArray<float> ring_;
    int64_t writePos_ = 0;
    int64_t readPos_ = -kRingLatency;
    int64_t loudEnd_ = 0; // the ring holds zeros from here on
    AudioThreadArray<float> work_;
    const float* silentInput_[kChannels]{};
    float* engineInput_[kChannels]{};
    unsigned engineInputZeros_ = 0; // the frames from the start of engineInput_ known to be 0
    float* engineOutput_[kChannels]{};
    float* hostOutput_[kChannels]{};
};

} // namespace zorv::vortan
