/*
 * Converts audio between a host running at one sample rate and a listener rendering at another.
 * process() cuts a host block into parts; for each, processPart() brings the input to the engine
 * rate, lets the listener render, converts the result back into a ring and copies the requested
 * frames out of it. The rate setters only flag a change, and the next process() call that has to
 * convert rebuilds both converters and clears the ring. Known silence is tracked along the way to
 * skip needless filtering and copying. After release() the work area is empty and nothing is
 * rendered any more.
 */
#include "engine/core/SampleRateAdapter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zorv::vortan
{

namespace
{
constexpr float kMaxUsableRate = 1.0e6f;

struct ConverterDesign
{
    int phases;
    int taps;
    int cutoff;
};

// The input rate picks the group and the output rate the variant within it. The limits are
// exclusive: 96000 to 48000 falls in the second group and gives 8 phases, 384 taps and cutoff
// 22000.
ConverterDesign designFor(int inputRate, int outputRate)
{
    if (inputRate > 96000)
        return outputRate > 96000 ? ConverterDesign{4, 96, 40000} : ConverterDesign{4, 384, 22000};
    if (inputRate > 48000)
        return outputRate > 48000 ? ConverterDesign{8, 192, 30000} : ConverterDesign{8, 384, 22000};
    return {16, 384, 22000};
}
} // namespace

SampleRateAdapter::SampleRateAdapter(CFsConvListener* listener) : listener_(listener)
{
    hostToEngine_ = std::make_unique<CFsCwInterpolation>(kChannels);
    engineToHost_ = std::make_unique<CFsCwInterpolation>(kChannels);
    hostToEngine_->setAttenuation(85.0);
    engineToHost_->setAttenuation(85.0);
    ring_ = AudioThreadArray<float>(static_cast<size_t>(kChannels) * kRingLength);
    // Four areas of 16384 floats and 8 spare ones make 65544 per channel, so channel 1 starts at
    // float 65544 of the shared block.
    const size_t perChannel = 4 * kWorkLength + 8;
    work_ = AudioThreadArray<float>(kChannels * perChannel);
    for (int ch = 0; ch < kChannels; ++ch)
    {
        float* base = work_.data() + ch * perChannel;
        silentInput_[ch] = base;
        engineInput_[ch] = base + kWorkLength;
        engineOutput_[ch] = base + 2 * kWorkLength;
        hostOutput_[ch] = base + 3 * kWorkLength;
    }
    resetOutputRing();
}

SampleRateAdapter::~SampleRateAdapter() = default;

void SampleRateAdapter::setEngineRate(float rate)
{
    // The negated comparison is also true for NaN, which equals nothing. Rebuilding waits for
    // process(), so several changes in a row cost one design.
    if (!(rate == engineRate_)) redesign_ = true;
    engineRate_ = rate;
}

void SampleRateAdapter::setHostRate(float rate)
{
    if (!(rate == hostRate_)) redesign_ = true;
    hostRate_ = rate;
}

void SampleRateAdapter::resetOutputRing()
{
    std::fill(ring_.begin(), ring_.end(), 0.0f);
    writePos_ = 0;
    // Positions are running frame counts, masked only when the ring is accessed. Starting at -8
    // makes the first 8 frames read come from the zeroed end of the ring.
    readPos_ = -kRingLatency;
    loudEnd_ = 0;
}

void SampleRateAdapter::release()
{
    hostToEngine_.reset();
    engineToHost_.reset();
    ring_ = AudioThreadArray<float>();
    work_ = AudioThreadArray<float>();
    // These pointed into work_, which no longer has storage. process() tests work_ before it
    // touches the converters that were just dropped.
    for (int ch = 0; ch < kChannels; ++ch)
        silentInput_[ch] = engineInput_[ch] = engineOutput_[ch] = hostOutput_[ch] = nullptr;
}

// NaN and infinity fail here. The bounds also keep the int conversion in redesign() within range
// and never zero.
bool SampleRateAdapter::isUsableRate(float rate)
{
    return std::isfinite(rate) && rate >= 1.0f && rate <= kMaxUsableRate;
}

void SampleRateAdapter::redesign()
{
    const int engine = static_cast<int>(engineRate_);
    const int host = static_cast<int>(hostRate_);
    const ConverterDesign out = designFor(engine, host);
    engineToHost_->setup(out.taps, engine, out.cutoff, out.phases, 1, 0.0, host);
    const ConverterDesign in = designFor(host, engine);
    hostToEngine_->setup(in.taps, host, in.cutoff, in.phases, 1, 0.0, engine);
    // The ring still holds frames made for the old rates, so its contents and both positions start
    // afresh with the new design.
    resetOutputRing();
    engineInputZeros_ = 0;
    redesign_ = false;
}

int SampleRateAdapter::maxPartFrames() const
{
    // Both conversion stages must stay inside their work areas, with a margin
    // for the phase carried over from the previous part.
    const double ratio = static_cast<double>(engineRate_) / hostRate_;
    // With the engine at 88200 and the host at 44100 the ratio is 2 and a part is at most 16320 /
    // 2 = 8160 host frames. When the engine is slower the host side is the limit, 16320 frames.
    const double limit = (kWorkLength - 64) / std::max(1.0, ratio);
    return std::max(1, static_cast<int>(std::min(limit, static_cast<double>(kWorkLength - 64))));
}

void SampleRateAdapter::process(const float* const* input, float* const* output, int frames)
{
    if (output == nullptr || frames <= 0) return;
    if (engineRate_ == 0.0f && hostRate_ == 0.0f) return;

    const bool usable = isUsableRate(engineRate_) && isUsableRate(hostRate_) && !work_.empty();
    if (!usable)
    {
        for (int ch = 0; ch < kChannels; ++ch)
            if (output[ch] != nullptr)
                std::memset(output[ch], 0, sizeof(float) * static_cast<size_t>(frames));
        return;
    }

    // redesign_ is left as it is here, so a pending rate change still takes effect once the rates
    // differ.
    if (engineRate_ == hostRate_)
    {
        lastPart_ = true;
        if (listener_ != nullptr) listener_->renderAudio(input, output, frames);
        return;
    }

    if (redesign_) redesign();

    const int part = maxPartFrames();
    for (int done = 0; done < frames;)
    {
        const int n = std::min(part, frames - done);
        // Set before the part runs, because the listener can ask isLastPartOfBlock() from within
        // renderAudio.
        lastPart_ = done + n >= frames;
        processPart(input, output, done, n);
        done += n;
    }
    lastPart_ = true;
}

void SampleRateAdapter::processPart(const float* const* input, float* const* output, int offset, int frames)
{
    const float* in[kChannels];
    bool silentIn = true;
    for (int ch = 0; ch < kChannels; ++ch)
    {
        const bool given = input != nullptr && input[ch] != nullptr;
        in[ch] = given ? input[ch] + offset : silentInput_[ch];
        // Only missing buffers on both channels count as silence; a supplied buffer full of zeros
        // still goes through the converter.
        silentIn = silentIn && !given;
    }

    const auto hostFrames = static_cast<unsigned>(frames);
    unsigned n = 0;
    if (silentIn && hostToEngine_->restsOnSilence())
    {
        // Silence at rest gives zeros, which the engine's input need only be given once.
        n = hostToEngine_->advanceSilence(hostFrames);
        // If 512 frames are already known to be zero and n is 600, only frames 512 to 599 are
        // filled.
        for (int ch = 0; ch < kChannels && n > engineInputZeros_; ++ch)
            std::fill(engineInput_[ch] + engineInputZeros_, engineInput_[ch] + n, 0.0f);
        engineInputZeros_ = std::max(engineInputZeros_, n);
    }
    else
    {
        n = hostToEngine_->process(in, engineInput_, hostFrames);
        // The converter has overwritten the buffer, so none of it is known to be zero now.
        engineInputZeros_ = 0;
    }
    bool silentOut = false;
    if (n != 0 && listener_ != nullptr)
    {
        listener_->renderAudio(engineInput_, engineOutput_, static_cast<int>(n));
        silentOut = listener_->renderedSilence();
    }
    // Silence into a converter at rest comes out as zeros, which the ring need only be given
    // where it holds something else.
    const bool resting = silentOut && engineToHost_->restsOnSilence();
    // m need not equal the frames requested. The 8-frame lag of the reader covers a shortfall: if
    // 64 frames are wanted and 60 arrive, a reader 8 behind ends at 56.
    const unsigned m =
        resting ? engineToHost_->advanceSilence(n) : engineToHost_->process(engineOutput_, hostOutput_, n);

    // The ring in at most two runs each way: where the position wraps, the rest goes to its start.
    const auto runs = [](int64_t position, size_t count, auto&& copy)
    {
        // The mask works because the ring length is a power of two, and it maps negative positions
        // too: -8 becomes 32760. Twenty frames from there split into 8 at the end and 12 at the
        // start.
        const size_t start = static_cast<size_t>(position) & (kRingLength - 1);
        const size_t first = std::min(count, static_cast<size_t>(kRingLength) - start);
        copy(start, 0, first);
        copy(0, first, count - first);
    };
    // Once a full ring length of zeros has followed the last loud frame, every slot has been
    // cleared and only the position needs to move.
    const bool zerosInRing = resting && writePos_ >= loudEnd_ + kRingLength;
    for (int ch = 0; ch < kChannels && !zerosInRing; ++ch)
    {
        float* ring = ring_.data() + static_cast<size_t>(ch) * kRingLength;
        const float* src = hostOutput_[ch];
        if (resting)
            runs(writePos_, m, [&](size_t at, size_t, size_t count) { std::fill_n(ring + at, count, 0.0f); });
        else
            runs(writePos_, m,
                 [&](size_t at, size_t from, size_t count)
                 { std::memcpy(ring + at, src + from, sizeof(float) * count); });
    }
    writePos_ += m;
    if (!resting) loudEnd_ = writePos_;

    // Both positions count on the same scale, so a reader at or past loudEnd_ meets nothing but
    // zeros.
    const bool readsZeros = readPos_ >= loudEnd_;
    for (int ch = 0; ch < kChannels; ++ch)
    {
        if (output[ch] == nullptr) continue;
        const float* ring = ring_.data() + static_cast<size_t>(ch) * kRingLength;
        float* dst = output[ch] + offset;
        if (readsZeros)
            std::fill_n(dst, frames, 0.0f);
        else
            runs(readPos_, static_cast<size_t>(frames),
                 [&](size_t at, size_t to, size_t count)
                 { std::memcpy(dst + to, ring + at, sizeof(float) * count); });
    }
    // Advances even when an output channel is null, since both channels share one read position.
    readPos_ += frames;
}

} // namespace zorv::vortan
