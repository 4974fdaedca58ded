/*
 * Runs one windowed pitch shifter on the frame's two inputs and gives its single result to both
 * channels. The setters remember their settings and queue the converted values into the work
 * block; the remembered ones let setSampleRate redo what depends on the rate. Derived types supply
 * the windows and the increment through two virtual calls.
 */
#include "effects/framework/CPitchShiftDsp.h"

#include "effects/framework/ModulationBlocks.h"

namespace zorv::vortan::effect
{

namespace
{
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};
}

CPitchShiftDsp::CPitchShiftDsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity,
                               uint32_t inputLength_)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SPitchShiftRam>()),
      inputLength(inputLength_)
{
    *work = {};
    // Zeroing the block also clears its ring pointers, so the rings must be attached after it.
    attachPitchShiftRings(*work, slotDelayMemory, inputLength);
}

CPitchShiftDsp::~CPitchShiftDsp()
{
    work.reset();
}

void CPitchShiftDsp::setDelayValue(int value, std::size_t sampleOffset)
{
    delayValue = value;
    pushParamWriteInt(sampleOffset, &work->delay, pitchShiftDelay(value, sampleRate));
}

void CPitchShiftDsp::writeFeedback(std::size_t sampleOffset)
{
    // Kept below unity like every other feedback loop: at "Feedback" +-100 an
    // amount of exactly 1 made the delay ring and its damping a loop that nothing
    // decays, so an offset (or, at -100, a square wave) it held sounded for ever.
    const float amount = feedback * kLoopGainScale;
    // One of the two gains carries the whole amount and the other is 0, so a change of position
    // moves the feedback instead of doubling it.
    pushParamWrite(sampleOffset, &work->preFeedback, post ? 0.0f : amount);
    pushParamWrite(sampleOffset, &work->postFeedback, post ? amount : 0.0f);
}

void CPitchShiftDsp::setFeedback(float amount, bool post_, std::size_t sampleOffset)
{
    feedback = amount;
    post = post_;
    writeFeedback(sampleOffset);
}

void CPitchShiftDsp::setHighDamp(float percent, std::size_t sampleOffset)
{
    highDamp = percent;
    pushParamWrite(sampleOffset, &work->damping, percent / 100.0f);
}

void CPitchShiftDsp::setInputLevelFactor(float factor, std::size_t sampleOffset)
{
    levelFactor = factor;
    // Route 1 goes neutral first, so that the new level starts from the factor alone and not from
    // an old route value.
    resetRouteValue(1);
    updateRouteInputLevel(sampleOffset, levelFactor);
}

void CPitchShiftDsp::onRouteSourceChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 1) updateRouteInputLevel(sampleOffset, levelFactor);
}

void CPitchShiftDsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateIncrement(sampleOffset);
    if (route == 1) updateRouteInputLevel(sampleOffset, levelFactor);
}

void CPitchShiftDsp::setSampleRate(float fs)
{
    // The base takes the new rate first, since the virtual updates below work from the current
    // one.
    CFxDsp::setSampleRate(fs);
    // Sets how fast the bypass value moves, which process steps as index 1.
    getRam().auxCoeff[1] = pitchShiftBypassSmoothing(fs);
    work->delay = pitchShiftDelay(delayValue, fs);
    updateWindows(0);
    updateIncrement(0);
    writeFeedback(0);
    work->damping = highDamp / 100.0f;
    updateRouteInputLevel(0, levelFactor);
}

void CPitchShiftDsp::reset()
{
    CFxDsp::reset();
    clearPitchShift(*work);
}

void CPitchShiftDsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    // The block was just zeroed, ring pointers included; without this, process would return before
    // writing any output.
    attachPitchShiftRings(*work, delayMemory, inputLength);
    CFxDsp::reset();
    clearPitchShift(*work);
}

void CPitchShiftDsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SPitchShiftRam& s = *work;
    if (s.inputRing == nullptr) return;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 const float level = stepAuxValue(0);
                 const float bypass = stepAuxValue(1);
                 wet[0] = wet[1] = pitchShiftFrame(s, frame.effectInput[0], frame.effectInput[1], level, bypass);
             });
}

} // namespace zorv::vortan::effect
