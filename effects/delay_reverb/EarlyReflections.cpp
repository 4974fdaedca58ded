/*
 * Turns the input into a pattern of early reflections. Each frame is summed to mono, trimmed,
 * passed through a low and a high shelf and written to the main ring; the weighted taps of that
 * ring then run through two all-passes in series and one more for each output side. All rings lie
 * in the slot delay memory, and the rest of the running state is in the work block. Type and the
 * two times act on that block at once, while trim and shelf values go through the parameter write
 * queue with a sample offset.
 */
#include "effects/delay_reverb/EarlyReflections.h"

#include "effects/delay_reverb/PreShelf.h"

#include <algorithm>

namespace zorv::vortan::effect
{

// clang-format off
const int16_t kReflectionTapFactors[kMaxReflectionTaps] = {
    665, 1300, 1930, 2614, 3178, 3866, 4685, 5429, 6507, 7746, 9053, 10410, 11858, 13323, 14644, 16010,
    17334, 18838, 20181, 21430, 22980, 24218, 25470, 26682, 27790, 28914, 29864, 30513, 31100, 31729, 32296, 32767,
};

namespace
{

// One row for each "Type", one column for each tap; a negative entry inverts that reflection.
// setOwnParam divides by gainDivisor and by 3, so 32767 becomes a tap gain of 1/3.
constexpr int16_t kGains097[4][kMaxReflectionTaps] = {
    {29268, 29268, -29268, 29268, 29268, 29268, 29427, -29427, 29427, 29427, -29427, -29586, 29586, -29586, 29586, 29586,
     -29586, -29745, 29745, 29745, -29745, 29745, -30063, 30222, 30222, -30222, 30381, -30541, 30859, -31336, -31972, -32767}, // "Sharp"
    {17644, 23010, -26100, 28539, 30328, 31304, 31954, -32442, 32767, 32767, -32767, -32767, 32767, -32767, -32442, 31954,
     31629, -30816, 30003, -28865, 27726, -26751, -25124, 23498, 21384, 19107, 13578, 12440, 10976, -8690, -6571, -4285}, // "Loose"
    {32767, 32764, -32290, -31654, 30381, -28950, 27200, 24655, 22428, -19724, -17338, 15111, 13679, -12884, 12248, 12089,
     -12089, -12407, 12884, -14157, 15906, 17815, 20201, 24019, 26246, 28632, -30381, 31336, 32131, 32449, 32767, 32608}, // "Modulation"
    {609, 1066, -1524, 1981, 2438, 3048, 3657, -4419, 5181, 6248, -7315, -8230, 9296, -10668, 12192, 14021,
     16155, -18289, 20727, 23775, -26976, 29110, -30634, 31853, 32615, -32735, 32767, -32767, 32735, -32005, -29719, -26671}, // "Reverse"
};

// Each row fills 16 columns and leaves the rest zero; they go unread because this configuration
// has a tapCount of 16. Column j belongs to tap factor 2j + 1, not j.
constexpr int16_t kGains041[4][kMaxReflectionTaps] = {
    {29268, 29268, 29268, -29427, 29427, -29586, -29586, 29586, -29745, 29745, -29745, 30222, -30222, -30541, -31336, -32767},
    {23010, 28539, 31304, -32442, 32767, -32767, -32767, 31954, -30816, -28865, -26751, 23498, 19107, 12440, -8690, -4511},
    {32767, -31654, -28950, 24655, -19724, 15111, -12884, 12089, -12407, -14157, 17815, 24019, 28632, 31336, 32449, 32608},
    {1066, 1981, 3048, -4419, 6248, -8230, -10668, 14021, -18289, 23775, 29110, 31851, -32735, -32767, -32005, -26671},
};

constexpr FxParamRange kRanges097[] = {
    {0.0f, 3.0f, 0.0f},     // 32 "Type"
    {10.0f, 250.0f, 120.0f}, // 33 "ER Time [msec]" (10 to 1600 ms past the curve)
    {0.0f, 200.0f, 0.0f},   // 34 "Pre Delay [msec]"
    {0.0f, 100.0f, 100.0f}, // 35 "EQ Trim"
    {-15.0f, 15.0f, 0.0f},  // 36 "Pre LEQ Gain [dB]"
    {-15.0f, 15.0f, 0.0f},  // 37 "Pre HEQ Gain [dB]"
};

constexpr FxParamRange kRanges041[] = {
    {0.0f, 3.0f, 0.0f},
    {10.0f, 170.0f, 130.0f}, // 10 to 800 ms past the curve
    {0.0f, 200.0f, 0.0f},
    {0.0f, 100.0f, 0.0f},
    {-15.0f, 15.0f, 0.0f},
    {-15.0f, 15.0f, 0.0f},
};
// clang-format on

constexpr FxParamRange kWetDry{0.0f, 100.0f, 30.0f};
// The frame constants pair this with its reciprocal, 0.30517578125; change one and the other must
// follow, or the level shifts.
constexpr float kHeadroom = 3.2768f;
// Fits the longest all-pass at 48 kHz: 1600 ms is 76800 samples, times 0.0265 gives 2035, plus 1
// is 2036.
constexpr std::size_t kAllpassRingLength = 2048;
// All-pass delays as fractions of the reflection time, so the diffusion stretches with it. The
// last two differ, which makes the left and right outputs differ.
constexpr float kAllpassFactor[4] = {0.0265f, 0.0138f, 0.0054f, 0.0058f};

} // namespace

const EarlyReflectionsConfig kEarlyReflections041{
    16, kGains041, 32768.0f, 65536,
    {-22938.0f / 32767.0f, -22938.0f / 32767.0f, -23808.0f / 32767.0f, -22938.0f / 32767.0f},
    false, ownParams(kRanges041, kWetDry)};

// Needs the longer main ring: 1600 ms plus 200 ms of pre-delay is about 86400 samples at 48 kHz,
// more than 65536. With the four all-pass rings the slot memory must hold 139264 samples.
const EarlyReflectionsConfig kEarlyReflections097{
    32, kGains097, 32767.0f, 131072,
    {18022.0f / 32768.0f, 18022.0f / 32768.0f, -23808.0f / 32768.0f, -22938.0f / 32768.0f},
    true, ownParams(kRanges097, kWetDry)};

CEarlyReflectionsDsp::CEarlyReflectionsDsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity,
                                           const EarlyReflectionsConfig& config_)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), config(config_),
      work(std::make_unique<SEarlyReflectionsRamFx>())
{
    // Comes before the parameter setup because it zeroes tap gains, trim and shelves and would
    // wipe values written earlier.
    writeImage();
    setParamCount(kLastParam + 1);
    setOwnParams(config.params.ranges, config.params.count);
    setMixLaw(true);
}

CEarlyReflectionsDsp::~CEarlyReflectionsDsp()
{
    work.reset();
}

// Lays the rings end to end, the main ring first and then four of 2048 samples, so they never
// overlap.
void CEarlyReflectionsDsp::attachRings()
{
    SEarlyReflectionsRamFx& w = *work;
    w.main.attach(delayMemory, 0, config.mainRingLength);
    for (std::size_t k = 0; k < 4; ++k)
        w.allpass[k].attach(delayMemory, config.mainRingLength + k * kAllpassRingLength, kAllpassRingLength);
}

void CEarlyReflectionsDsp::writeImage()
{
    SEarlyReflectionsRamFx& w = *work;
    // Assigning a fresh block also resets the ring positions and pointers. The positions are saved
    // here and put back after attachRings, so the rings carry on from where they were.
    const uint32_t mainPosition = w.main.position;
    uint32_t allpassPosition[4];
    for (int k = 0; k < 4; ++k) allpassPosition[k] = w.allpass[k].position;
    w = SEarlyReflectionsRamFx{};
    // All zero but the all-pass gains: silent until "Type" and "EQ Trim" are written.
    for (int k = 0; k < 2; ++k) w.shelf[k] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k) w.allpassGain[k] = config.allpassGain[k];
    attachRings();
    w.main.position = mainPosition;
    for (int k = 0; k < 4; ++k) w.allpass[k].position = allpassPosition[k];
}

float CEarlyReflectionsDsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    const FxParamRange& r = config.params.range(index);
    SEarlyReflectionsRamFx& w = *work;
    switch (index)
    {
    case kParamType:
    {
        // "Sharp", "Loose", "Modulation", "Reverse"; written at once.
        const int row = std::clamp(denormalizeToInt(x, r.minimum, r.maximum), 0, 3);
        for (int j = 0; j < config.tapCount; ++j)
            w.tapGain[j] = static_cast<float>(config.gainRows[row][j]) / config.gainDivisor / 3.0f;
        break;
    }
    case kParamErTime:
        erTimeMs = curveExpandAbove100(static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum)));
        updateTaps();
        break;
    case kParamPreDelay:
        preDelayMs = static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum));
        updateTaps();
        break;
    case kParamEqTrim:
        // Both forms give 0.5 at 100 %, which makes the sum of the two inputs in process their
        // mean; they differ at most in float rounding.
        pushParamWrite(sampleOffset, &w.trimGain, config.frameRamps ? v * 0.005f : v * 0.5f / 100.0f);
        break;
    default: // the shelves
        // Relies on only the two shelf parameters arriving here: the difference is 0 for the low
        // shelf and 1 for the high one, and it indexes two-element state.
        shelfGainDb[index - kParamPreLeq] = v;
        updateShelf(static_cast<int>(index - kParamPreLeq), sampleOffset);
        break;
    }
    return x;
}

float CEarlyReflectionsDsp::getDefaultParam(std::size_t index)
{
    return config.params.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CEarlyReflectionsDsp::updateTaps()
{
    // Written at once: a change holds from the next frame processed.
    SEarlyReflectionsRamFx& w = *work;
    // Samples per millisecond, 48 at 48 kHz; b is then the whole reflection time in samples.
    const float a = sampleRate * 0.001f;
    const float b = a * erTimeMs;
    // With 16 taps every second factor is used, starting at the second, so the last tap still
    // lands on 32767, the full time.
    const int step = config.tapCount == kMaxReflectionTaps ? 1 : 2;
    const float longest = static_cast<float>(config.mainRingLength - 1);
    for (int j = 0; j < config.tapCount; ++j)
    {
        const float t = static_cast<float>(kReflectionTapFactors[j * step + step - 1]) / 32768.0f;
        // The added 1 keeps a tap at least one sample behind the input. With no pre-delay and a
        // time of 100 ms at 48 kHz, the first of 32 taps is 4800 x 665 / 32768 + 1 = 98.4, cut to
        // 98.
        const float d = a * preDelayMs + b * t + 1.0f;
        // At a rate above 48 kHz a tap stops at the end of its ring instead of wrapping.
        w.tapDelay[j] = d >= longest ? static_cast<int32_t>(longest) : static_cast<int32_t>(std::max(d, 0.0f));
    }
    for (int k = 0; k < 4; ++k)
    {
        const float d = b * kAllpassFactor[k];
        // Never below 1, because allpassStep reads at d - 1 as an unsigned position. For b = 4800
        // the four delays are 128, 67, 26 and 28.
        w.allpassDelay[k] = std::clamp(static_cast<int32_t>(d) + 1, 1, static_cast<int32_t>(kAllpassRingLength - 1));
    }
}

void CEarlyReflectionsDsp::updateShelf(int k, std::size_t sampleOffset)
{
    const SFilterCoefficients c = preShelf(shelfGainDb[k], cornerCoeff[k], k);
    SFilterCoefficients& s = work->shelf[k];
    // First-order shelves: process reads just these three coefficients. They share one offset so
    // that the filter does not run on a mixture of old and new values.
    pushParamWrite(sampleOffset, &s.b0, c.b0);
    pushParamWrite(sampleOffset, &s.b1, c.b1);
    pushParamWrite(sampleOffset, &s.a1, c.a1);
}

void CEarlyReflectionsDsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    // The corners depend on the rate, so both shelves are worked out again from the stored dB
    // values, and the taps from the stored times.
    cornerCoeff[0] = onePoleAllpassCoeff(500.0f, fs);
    cornerCoeff[1] = onePoleAllpassCoeff(1500.0f, fs);
    updateShelf(0, 0);
    updateShelf(1, 0);
    updateTaps();
}

void CEarlyReflectionsDsp::clearState()
{
    // Silences the sound in flight but leaves gains, delays and coefficients as they are.
    SEarlyReflectionsRamFx& w = *work;
    w.main.clear();
    for (DelayRing& r : w.allpass) r.clear();
    w.x1 = w.y1[0] = w.y1[1] = 0.0f;
}

void CEarlyReflectionsDsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CEarlyReflectionsDsp::updateMix()
{
    CFxDsp::updateMix();
    // Must precede clearState, which clears the ring memory through the pointers that writeImage
    // attaches again.
    writeImage();
    CFxDsp::reset();
    clearState();
}

namespace
{

/** One all-pass step on a ring whose write moves the position back: v is the value D
    samples before the one about to be written. */
inline float allpassStep(DelayRing& ring, int32_t d, float g, float x)
{
    // Read before the write, which moves the position. For g = 0.55 and a single 1 into an empty
    // ring, the output is -0.55 at once and 1 - 0.55 x 0.55 = 0.6975 after d samples.
    const float v = ring.at(static_cast<uint32_t>(d - 1));
    const float w = g * v + x;
    ring.write(w);
    return v - g * w;
}

} // namespace

void CEarlyReflectionsDsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SEarlyReflectionsRamFx& w = *work;
    // Without delay memory there is nothing to read or write, so both outputs are filled with
    // silence, dry signal included.
    if (w.main.data == nullptr)
    {
        std::fill(out[0], out[0] + n, 0.0f);
        std::fill(out[1], out[1] + n, 0.0f);
        return;
    }
    // The input and the dry term are clipped after a headroom of 3.2768, undone at the output.
    const FrameConstants frame{kHeadroom, config.frameRamps ? 1.0f / kHeadroom : 0.30517578125f, true, false,
                               config.frameRamps ? FrameCrossFade::FromSilence : FrameCrossFade::None};
    const int taps = config.tapCount;
    runFrame(in, out, n, frame,
             [&w, taps](const FrameInput& f, float wet[2])
             {
                 const float x = (f.effectInput[0] + f.effectInput[1]) * w.trimGain;
                 const SFilterCoefficients& lo = w.shelf[0];
                 const SFilterCoefficients& hi = w.shelf[1];
                 const float y1 = lo.b0 * x + lo.b1 * w.x1 + lo.a1 * w.y1[0];
                 // y1[0] serves twice, as the low shelf's last output and the high shelf's last
                 // input, so it may be overwritten only after both lines have used it.
                 const float y2 = hi.b0 * y1 + hi.b1 * w.y1[0] + hi.a1 * w.y1[1];
                 w.x1 = x;
                 w.y1[0] = y1;
                 w.y1[1] = y2;
                 w.main.write(y2);
                 float s = 0.0f;
                 // The current sample is already in the ring, so tapDelay counts back from it.
                 for (int j = 0; j < taps; ++j) s += w.tapGain[j] * w.main.at(static_cast<uint32_t>(w.tapDelay[j]));
                 const float a = allpassStep(w.allpass[0], w.allpassDelay[0], w.allpassGain[0], s);
                 const float b = allpassStep(w.allpass[1], w.allpassDelay[1], w.allpassGain[1], a);
                 // Both sides start from the same b; the last all-pass alone, with its own delay
                 // and gain, sets left and right apart.
                 wet[0] = allpassStep(w.allpass[2], w.allpassDelay[2], w.allpassGain[2], b);
                 wet[1] = allpassStep(w.allpass[3], w.allpassDelay[3], w.allpassGain[3], b);
             });
}

} // namespace zorv::vortan::effect
