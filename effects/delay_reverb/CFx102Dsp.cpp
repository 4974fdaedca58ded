#include "effects/delay_reverb/CFx102Dsp.h"

#include "effects/framework/AudioThreadMemory.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr uint32_t kMask = kHoldLoopLength - 1;
constexpr int kResetPoints = 14;
constexpr uint32_t kResetSpacing = 9364;
constexpr float kLongestLoopSeconds = 2.7f;

int32_t asSwitch(float v)
{
    return v >= 0.5f ? 1 : 0;
}

} // namespace

CFx102Dsp::CFx102Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity),
      // The block on zero pages of its own, left unwritten: the loop memory (half a megabyte)
      // becomes resident only as far as a loop is played.
      state(std::allocate_shared_for_overwrite<SFx102DspRamFx>(AudioThreadAllocator<SFx102DspRamFx>()))
{
    setOwnParams(nullptr, kLastParam + 1 - kFirstOwnParam);
    SFx102DspRamFx& s = *state;
    s.pan = 0.0f;
    s.writePosition = 0;
    s.locked = 0;
    s.loopLength = 48000;
    s.recordedLength = 0;
    s.manualRecord = s.routeRecord = s.manualReset = s.routeReset = 0;
    s.wasRecording = false;

    const auto recordTrigger = [this](float, std::size_t o)
    { pushParamWriteInt(o, &state->routeRecord, getRouteModValue(0) >= 0.5f ? 1 : 0); };
    const auto resetTrigger = [this](float, std::size_t o)
    { pushParamWriteInt(o, &state->routeReset, getRouteModValue(1) >= 0.5f ? 1 : 0); };
    const auto panModulationUpdate = [this](float, std::size_t o) { updatePanModulation(o); };
    params = {{
        {16, {0.0f, 31.0f, 9.0f, 0.0f, recordTrigger}},  // "REC Control Src"
        {18, {0.0f, 127.0f, 0.0f, 0.0f, recordTrigger}},
        {20, {0.0f, 31.0f, 10.0f, 0.0f, resetTrigger}}, // "RST Control Src"
        {22, {0.0f, 127.0f, 0.0f, 0.0f, resetTrigger}},
        {24, {0.0f, 31.0f, 8.0f, 0.0f, panModulationUpdate}}, // "Pan: Src"
        {25, {-100.0f, 100.0f, 0.0f, 0.0f, panModulationUpdate}}, // "Pan: Amt"
        {26, {0.0f, 127.0f, 0.0f, 0.0f, panModulationUpdate}},
        {kParamLoopTime,
         {0.0f, 2700.0f, 0.0f, 0.0f,
          [this](float v, std::size_t o)
          {
              // Whole milliseconds; 0 is "Auto": the next recording sets the length.
              const long ms = std::lround(std::clamp(v, 0.0f, 2700.0f));
              if (ms != 0)
                  pushParamWriteInt(o, &state->loopLength,
                                    static_cast<int32_t>(static_cast<double>(ms) / 1000.0 * sampleRate));
              else
              {
                  pushParamWriteInt(o, &state->recordedLength, 0);
                  pushParamWriteInt(o, &state->locked, 0);
              }
          }}},
        {kParamManualRecord,
         {0.0f, 1.0f, 0.0f, 0.0f, [this](float v, std::size_t o) { pushParamWriteInt(o, &state->manualRecord, asSwitch(v)); }}},
        {kParamManualReset,
         {0.0f, 1.0f, 0.0f, 0.0f, [this](float v, std::size_t o) { pushParamWriteInt(o, &state->manualReset, asSwitch(v)); }}},
        {kParamPan,
         {-100.0f, 100.0f, 0.0f, 0.0f,
          [this](float v, std::size_t o)
          {
              panBase = (v + 100.0f) / 200.0f;
              updatePan(o);
          }}},
    }};
    for (Entry& e : params)
        if (e.param.setter) e.param.setter(e.param.defaultValue, 0);
    setMixLaw(true);
}

CFx102Dsp::~CFx102Dsp()
{
    state.reset();
}

FxMappedParam* CFx102Dsp::entry(std::size_t index)
{
    for (Entry& e : params)
        if (e.index == index) return &e.param;
    return nullptr;
}

void CFx102Dsp::updatePanModulation(std::size_t sampleOffset)
{
    panModulation = denormalize(getRouteAmount(2), -100.0f, 100.0f) * 0.01f * getRouteModValue(2);
    updatePan(sampleOffset);
}

void CFx102Dsp::updatePan(std::size_t sampleOffset)
{
    pushParamWrite(sampleOffset, &state->pan, std::clamp(panBase + panModulation, 0.0f, 1.0f));
}

float CFx102Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    const float result = CFxDsp::setCommonParam(index, x, sampleOffset);
    if (FxMappedParam* e = entry(index)) e->set(result, sampleOffset);
    return result;
}

float CFx102Dsp::setOwnParam(std::size_t index, float x, float, std::size_t sampleOffset)
{
    FxMappedParam* e = entry(index);
    if (e == nullptr) return 0.0f;
    e->set(x, sampleOffset);
    return x;
}

float CFx102Dsp::getParam(std::size_t index)
{
    if (index < kFirstOwnParam) return CFxDsp::getParam(index);
    if (index > kLastParam) return 0.0f;
    const FxMappedParam* e = entry(index);
    return e != nullptr ? e->value : 0.0f;
}

float CFx102Dsp::getDefaultParam(std::size_t index)
{
    if (index < kFirstOwnParam) return CFxDsp::getDefaultParam(index);
    if (index > kLastParam) return 0.0f;
    const FxMappedParam* e = entry(index);
    return e != nullptr ? e->defaultNormalized() : 0.0f;
}

void CFx102Dsp::clearLoop()
{
    zeroFloats(state->loop, kHoldLoopLength);
    panModulation = 0.0f;
}

void CFx102Dsp::reset()
{
    CFxDsp::reset();
    clearLoop();
}

void CFx102Dsp::updateMix()
{
    CFxDsp::updateMix();
    CFxDsp::reset();
    clearLoop();
}

void CFx102Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx102DspRamFx& s = *state;
    const float longest = sampleRate * kLongestLoopSeconds;
    constexpr FrameConstants kFrame{1.0f, 1.0f, false, false, FrameCrossFade::WithInput};
    runFrame(in, out, n, kFrame,
             [&s, longest](const FrameInput& f, float wet[2])
             {
                 const bool rec = s.manualRecord == 1 || s.routeRecord == 1;
                 const bool rst = s.manualReset == 1 || s.routeReset == 1;
                 const uint32_t wp = static_cast<uint32_t>(s.writePosition);
                 if (rst)
                 {
                     for (int j = 0; j < kResetPoints; ++j) s.loop[(wp - static_cast<uint32_t>(j) * kResetSpacing) & kMask] = 0.0f;
                     s.locked = 0;
                 }
                 else if (s.wasRecording && !rec && s.locked == 0)
                 {
                     s.locked = 1; // recording has just stopped
                 }
                 const float v = s.loop[(wp - static_cast<uint32_t>(s.loopLength)) & kMask];
                 const float input = (f.effectInput[0] + f.effectInput[1]) * 0.5f;
                 // Recording the first lap of an open loop writes the input alone: the value
                 // read back there is the first recorded sample, held. From the second lap
                 // on (a held loop, or the lap after the longest) recording overdubs.
                 const bool firstLap = s.locked == 0 && static_cast<float>(s.recordedLength) < longest;
                 // While a reset is on, nothing is copied forward: in the original step the
                 // value one loop length back went on into the write position, so a loop
                 // shorter than the 9364-sample spacing of the cleared points outran the
                 // clearing and repeated for ever however long the reset was held.
                 float written = rst ? 0.0f : v;
                 if (rec) written = firstLap ? input : written + input;
                 s.loop[wp & kMask] = written;
                 s.writePosition = static_cast<int32_t>(wp + 1u);
                 if (!rst && rec && s.locked == 0)
                 {
                     ++s.recordedLength;
                     if (static_cast<float>(s.recordedLength) > longest)
                     {
                         s.locked = 1;
                         s.recordedLength = static_cast<int32_t>(longest);
                     }
                     s.loopLength = s.recordedLength;
                 }
                 s.wasRecording = rec;
                 wet[0] = s.pan * v;
                 wet[1] = (1.0f - s.pan) * v;
             });
}

} // namespace zorv::vortan::effect
