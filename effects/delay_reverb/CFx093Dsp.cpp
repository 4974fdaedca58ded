/*
 * Shapes a carrier with the band levels of a modulator, frame by frame, through two filter banks
 * that share one coefficient layout. Setters built once in buildParamMap turn native values into
 * coefficients and send them, with a sample offset, to the work block that process reads; band
 * gains and formant rows go through staged sets. Noise level and balance also follow modulation
 * routes 0 and 1, so separate update methods recompute them from cached settings. The setters
 * capture the block's address, so the block has to exist before they are built.
 */
#include "effects/delay_reverb/CFx093Dsp.h"

#include "effects/framework/ModulationBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zorv::vortan::effect
{

namespace
{

constexpr float kHeadroom = 3.2768f;
constexpr float kQ15 = 1.0f / 32768.0f;
constexpr int kFormantRows = 5;
constexpr int kAnalysisRow = 2; // shift 0

/** {a, c1, c2} per band of each "Formant Shift" row -2..+2: band-passes with a Q of
    about 2.5 and a peak gain of about 0.5 at 48 kHz, Q15, c1 and c2 at half their value.
    Shift 0 centres: about 144, 212, 282, 395, 550, 762, 1061, 1471, 2039, 2821, 3885 and
    5307 Hz; shift -2 spans 83 to 2673 Hz, -1 101 to 3784, +1 212 to 7316, +2 300 to 9790. */
// clang-format off
constexpr int16_t kFormantTable[kFormantRows][kVocoderBands][3] = {
    {{31, -32705, 16323}, {43, -32680, 16299}, {59, -32644, 16266}, {82, -32593, 16220},
     {114, -32519, 16156}, {158, -32412, 16068}, {218, -32253, 15947}, {302, -32015, 15780},
     {416, -31651, 15553}, {570, -31084, 15244}, {775, -30187, 14833}, {1043, -28755, 14297}},
    {{44, -32677, 16296}, {61, -32640, 16262}, {84, -32588, 16215}, {117, -32512, 16150},
     {162, -32401, 16060}, {224, -32237, 15935}, {310, -31990, 15764}, {427, -31613, 15531},
     {585, -31024, 15215}, {795, -30092, 14794}, {1069, -28603, 14247}, {1409, -26234, 13566}},
    {{62, -32637, 16259}, {87, -32582, 16211}, {120, -32504, 16143}, {167, -32390, 16051},
     {231, -32220, 15923}, {318, -31965, 15747}, {438, -31573, 15508}, {600, -30962, 15184},
     {815, -29993, 14753}, {1094, -28445, 14195}, {1440, -25984, 13504}, {1837, -22174, 12711}},
    {{89, -32577, 16206}, {124, -32496, 16137}, {171, -32378, 16042}, {237, -32203, 15910},
     {327, -31938, 15730}, {450, -31533, 15484}, {616, -30898, 15152}, {836, -29890, 14712},
     {1121, -28280, 14143}, {1471, -25725, 13441}, {1871, -21782, 12643}, {2266, -16038, 11852}},
    {{127, -32488, 16130}, {176, -32366, 16032}, {243, -32185, 15897}, {336, -31911, 15712},
     {462, -31490, 15460}, {632, -30831, 15120}, {857, -29783, 14670}, {1147, -28110, 14089},
     {1503, -25457, 13378}, {1905, -21377, 12575}, {2296, -15474, 11792}, {2583, -7734, 11217}},
};

/** Band gains 32767 x 10^(-k / 20) for k = 0..24: +12 dB at 0, nominal at 12, -12 dB at 24. */
constexpr int16_t kBandGains[25] = {
    32767, 29204, 26028, 23197, 20675, 18426, 16422, 14636, 13045, 11626, 10362, 9235, 8230,
    7335, 6538, 5827, 5193, 4628, 4125, 3676, 3276, 2920, 2602, 2319, 2067};
// clang-format on

/** Band 6 sits between the two gain controls and follows neither. */
constexpr float kMiddleBandGain = 8191.25f / 32768.0f;
// Zero-based index of band 6. It is also the origin from which writeBandGains measures distance,
// so moving it changes the tilt of both gain controls.
constexpr int kMiddleBand = 5;

// In the low bands c1 lies close to -2, which a Q15 int16 cannot hold, so the table stores halves
// and the factor 2 restores them. Row 2, band 0 gives a = 62 / 32768 = 0.0019, c1 = -1.992 and c2
// = 0.992. The row must be 0 to 4, as it indexes the table unchecked.
constexpr SVocoderFormants formantsOfRow(int row)
{
    SVocoderFormants f{};
    for (int b = 0; b < kVocoderBands; ++b)
    {
        f.a[b] = static_cast<float>(kFormantTable[row][b][0]) * kQ15;
        f.c1[b] = 2.0f * static_cast<float>(kFormantTable[row][b][1]) * kQ15;
        f.c2[b] = 2.0f * static_cast<float>(kFormantTable[row][b][2]) * kQ15;
    }
    return f;
}

// Built at compile time and independent of the shift parameter: the modulator is still measured at
// the unshifted centres while the carrier's bands move.
constexpr SVocoderFormants kAnalysisBank = formantsOfRow(kAnalysisRow);

/** One frame of every band of a bank on the input x, into y. */
inline void runBank(const SVocoderFormants& c, SVocoderBankState& s, float x, float (&y)[kVocoderBands])
{
    // All bands share this input history, so it moves on after the loop; shifting it inside would
    // give later bands a different x[n-2].
    const float x2 = s.x2;
    for (int b = 0; b < kVocoderBands; ++b)
    {
        // The difference x - x2 is zero for a constant input, so DC leaves no lasting level in a
        // band.
        y[b] = c.a[b] * (x - x2) - c.c1[b] * s.y1[b] - c.c2[b] * s.y2[b];
        // y2 has to take the old y1 before y1 receives the new output.
        s.y2[b] = s.y1[b];
        s.y1[b] = y[b];
    }
    s.x2 = s.x1;
    s.x1 = x;
}

/** Neighbouring bands overlap in opposite phase: the odd-numbered bands are added, the
    even-numbered ones taken away, each at 16 times its level. */
constexpr float kBandSign[kVocoderBands] = {16.0f, -16.0f, 16.0f, -16.0f, 16.0f, -16.0f,
                                            16.0f, -16.0f, 16.0f, -16.0f, 16.0f, -16.0f};

/** A first-order high-pass section of the modulator copy. */
inline float highPass(float x, float previousInput, float previousOutput)
{
    // For a constant input the difference is zero and the output shrinks to an eighth per frame
    // with alternating sign. At half the sample rate the gain of one section is 1.625 / 0.875,
    // about 1.86.
    return 0.8125f * (x - previousInput) - 0.125f * previousOutput;
}

} // namespace

// Coefficients, trims and the peak decay are left alone, so the effect resumes with the settings
// in force.
void SFx093DspRamFx::clear()
{
    synthesis = {};
    analysis = {};
    std::fill(std::begin(peak), std::end(peak), 0.0f);
    std::fill(std::begin(envelope), std::end(envelope), 0.0f);
    highPassInput = highPassFirst = highPassSecond = 0.0f;
    // From 0 the generator yields 1, 6, 31 and so on: each clear repeats the same noise, and its
    // first twelve values stay below 0.03 of full scale.
    noise = 0;
}

// The block is initialised before buildParamMap, and the setters run last because they write into
// it. The assignment to w replaces the block's contents and keeps its address.
CFx093Dsp::CFx093Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_shared<SFx093DspRamFx>())
{
    setOwnParams(nullptr, kLastParam + 1 - kFirstOwnParam);
    SFx093DspRamFx& w = *work;
    w = SFx093DspRamFx{};
    // No parameter drives this value. At 127 / 128 per frame, a peak that is not refreshed halves
    // in about 88 frames.
    w.peakDecay = 127.0f / 128.0f;
    w.clear();
    buildParamMap();
    // Offset 0 writes at once: a new object has every default in force.
    for (FxMappedParam& p : params)
        if (p.setter) p.setter(p.defaultValue, 0);
}

CFx093Dsp::~CFx093Dsp()
{
    work.reset();
}

// Each setter takes its value in native units, such as dB or percent, and does its own conversion.
// The captured raw pointer stays valid because work holds the same block until the destructor.
void CFx093Dsp::buildParamMap()
{
    SFx093DspRamFx* w = work.get();
    const auto entryAt = [this](std::size_t index) -> FxMappedParam&
    { return params[index - kFirstOwnParam]; };
    // Bands 0 to 4 lie 5 to 1 steps from the middle band, hence the span of 5; the high control
    // covers bands 6 to 11 with a span of 6.
    entryAt(kParamLowGain) = {-12.0f, 12.0f, 0.0f, 0.0f,
                              [this](float v, std::size_t o) { writeBandGains(0, 4, v, 5, o); }};
    entryAt(kParamResponse) = {0.0f, 100.0f, 60.0f, 0.0f,
                               [this, w](float v, std::size_t o)
                               {
                                   // The straight and the quadratic part meet at 14 when v = 10.
                                   // The result is the envelope's share per frame: 4 / 32768 at 0,
                                   // about 49.7 / 32768 at the default 60 and 129.7 / 32768 at
                                   // 100, so higher settings follow faster.
                                   const float r =
                                       v < 10.0f ? v + 4.0f : (v - 10.0f) * (v - 10.0f) / 70.0f + 14.0f;
                                   pushParamWrite(o, &w->response, r * kQ15);
                               }};
    entryAt(kParamModulatorTrim) = {0.0f, 100.0f, 100.0f, 0.0f, [this, w](float v, std::size_t o) {
                                        pushParamWrite(o, &w->modulatorTrim, v / 100.0f);
                                    }};
    entryAt(kParamCarrierTrim) = {0.0f, 100.0f, 100.0f, 0.0f, [this, w](float v, std::size_t o) {
                                      pushParamWrite(o, &w->carrierTrim, v / 100.0f);
                                  }};
    entryAt(kParamBalance) = {0.0f, 100.0f, 100.0f, 0.0f,
                              [this](float v, std::size_t o)
                              {
                                  // The setting is cached because a later change of route 1
                                  // recomputes the balance without a parameter write.
                                  vocoderCarrier = v;
                                  resetRouteValue(1);
                                  updateBalance(o);
                              }};
    entryAt(kParamHighMix) = {0.0f, 100.0f, 0.0f, 0.0f, [this, w](float v, std::size_t o) {
                                  pushParamWrite(o, &w->highMix, v / 100.0f);
                              }};
    entryAt(kParamHighGain) = {-12.0f, 12.0f, 0.0f, 0.0f,
                               [this](float v, std::size_t o) { writeBandGains(6, 11, v, 6, o); }};
    entryAt(kParamNoiseLevel) = {0.0f, 100.0f, 0.0f, 0.0f,
                                 [this](float v, std::size_t o)
                                 {
                                     noiseLevel = v;
                                     resetRouteValue(0);
                                     updateNoiseLevel(o);
                                 }};
    entryAt(kParamFormantShift) = {
        -2.0f, 2.0f, 0.0f, 0.0f,
        [w, this](float v, std::size_t o)
        {
            // Truncated: a row is chosen only once its value is reached.
            const int row = std::clamp(static_cast<int>(v + 2.0f), 0, kFormantRows - 1);
            // Only the coefficients change; the synthesis bank's history is kept, so the filters
            // run on from their old outputs.
            w->formants.write(*this, o, [row](SVocoderFormants& f) { f = formantsOfRow(row); });
        }};
}

// Turns a gain in dB into table steps of 1 dB, counted down from +12 dB at index 0. With +12 dB on
// the low control, band 0 gets k = 12 - 5 * 12 / 5 = 0 and band 4 gets 12 - 12 / 5 = 9.6, cut to
// step 9. Bands outside first..last are not touched, so the two controls do not disturb each
// other.
void CFx093Dsp::writeBandGains(int first, int last, float gainDb, int span, std::size_t sampleOffset)
{
    // The outer band takes the whole gain, the band next to the middle one a span-th.
    work->gains.write(*this, sampleOffset,
                      [first, last, gainDb, span](SVocoderGains& g)
                      {
                          for (int i = first; i <= last; ++i)
                          {
                              const float weight = static_cast<float>(std::abs(i - kMiddleBand));
                              const float k = 12.0f - (weight * gainDb) / static_cast<float>(span);
                              // Truncation picks the lower index, which is the louder neighbour.
                              // The clamp keeps the index inside the 25 entries.
                              const int step = std::clamp(static_cast<int>(k), 0, 24);
                              g.gain[i] = static_cast<float>(kBandGains[step]) * kQ15;
                          }
                          // Neither control's band range includes the middle band, so both calls
                          // set it here; otherwise it would have no gain.
                          g.gain[kMiddleBand] = kMiddleBandGain;
                      });
}

// Modulation is added in percent before the clamp: a setting of 90 with an amount of 50 and a
// source at 0.5 reaches 115 and is held at 100.
void CFx093Dsp::updateNoiseLevel(std::size_t sampleOffset)
{
    const float amount = denormalize(getRouteAmount(0), -100.0f, 100.0f);
    const float level = std::clamp(noiseLevel + amount * getRouteModValue(0), 0.0f, 100.0f);
    pushParamWrite(sampleOffset, &work->noiseLevel, level / 100.0f);
}

void CFx093Dsp::updateBalance(std::size_t sampleOffset)
{
    const float amount = denormalize(getRouteAmount(1), -100.0f, 100.0f);
    const float u = std::clamp(vocoderCarrier + amount * getRouteModValue(1), 0.0f, 100.0f);
    // The curve favours the vocoded side: u = 50 already gives 1 - 2500 / 10000 = 0.75, while 0
    // and 100 still give exactly 0 and 1.
    pushParamWrite(sampleOffset, &work->balance, 1.0f - (100.0f - u) * (100.0f - u) / 10000.0f);
}

void CFx093Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateNoiseLevel(sampleOffset);
    if (route == 1) updateBalance(sampleOffset);
}

// Returns null outside this type's own range, which the callers turn into an unchanged x or 0.
FxMappedParam* CFx093Dsp::entry(std::size_t index)
{
    if (index < kFirstOwnParam || index > kLastParam) return nullptr;
    return &params[index - kFirstOwnParam];
}

float CFx093Dsp::setOwnParam(std::size_t index, float x, float, std::size_t sampleOffset)
{
    FxMappedParam* e = entry(index);
    if (e == nullptr) return x;
    e->set(x, sampleOffset);
    return x;
}

float CFx093Dsp::getParam(std::size_t index)
{
    if (index < kFirstOwnParam) return CFxDsp::getParam(index);
    const FxMappedParam* e = entry(index);
    return e != nullptr ? e->value : 0.0f;
}

float CFx093Dsp::getDefaultParam(std::size_t index)
{
    if (index < kFirstOwnParam) return CFxDsp::getDefaultParam(index);
    const FxMappedParam* e = entry(index);
    return e != nullptr ? e->defaultNormalized() : 0.0f;
}

void CFx093Dsp::reset()
{
    CFxDsp::reset();
    work->clear();
}

// The mix is updated first, then the base state and the work block are cleared, so no old envelope
// or filter ringing carries over into the new mix.
void CFx093Dsp::updateMix()
{
    CFxDsp::updateMix();
    CFxDsp::reset();
    work->clear();
}

void CFx093Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx093DspRamFx& w = *work;
    constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, false, false, FrameCrossFade::WithInput};
    runFrame(in, out, n, kFrame,
             [&w](const FrameInput& f, float wet[2])
             {
                 // The unsigned product wraps by definition. With multiplier 5 and an odd
                 // increment the sequence passes through all 2^32 values before it repeats.
                 w.noise = w.noise * 5u + 1u;
                 const float noise = static_cast<float>(static_cast<int32_t>(w.noise)) * kTwoPowMinus31;
                 const float carrier = noise * w.noiseLevel + f.effectInput[0] * w.carrierTrim;
                 const float modulator = 2.0f * f.effectInput[1] * w.modulatorTrim;
                 float ys[kVocoderBands], ya[kVocoderBands], band[kVocoderBands];
                 runBank(w.formants.current(), w.synthesis, carrier, ys);
                 runBank(kAnalysisBank, w.analysis, modulator, ya);
                 const SVocoderGains& gains = w.gains.current();
                 const float response = w.response;
                 const float decay = w.peakDecay;
                 for (int b = 0; b < kVocoderBands; ++b)
                 {
                     const float held = decay * w.peak[b];
                     const float level = std::fabs(ya[b]);
                     // A louder input replaces the peak at once, a quieter one lets it decay: a
                     // peak of 0.8 against a level of 0.5 becomes 0.79375.
                     w.peak[b] = held > level ? held : level;
                     // The second stage smooths the held peak, so the envelope has no steps at the
                     // band's own frequency; response sets its speed.
                     w.envelope[b] = (1.0f - response) * w.envelope[b] + response * w.peak[b];
                     band[b] = w.envelope[b] * gains.gain[b] * ys[b] * kBandSign[b];
                 }
                 float sum = 0.0f;
                 for (float v : band) sum += v;
                 const float first = highPass(modulator, w.highPassInput, w.highPassFirst);
                 // The second section needs the first section's previous output as its previous
                 // input, so highPassFirst may be overwritten only after this line.
                 w.highPassSecond = highPass(first, w.highPassFirst, w.highPassSecond);
                 w.highPassInput = modulator;
                 w.highPassFirst = first;
                 const float v = w.balance;
                 // The plain carrier is taken from f.x[0], ahead of the carrier trim and the added
                 // noise. The high-passed modulator is scaled by v too, so it fades out with the
                 // vocoded sum.
                 const float e = (w.highPassSecond * w.highMix + sum) * 8.0f * v + (1.0f - v) * f.x[0];
                 wet[0] = e;
                 wet[1] = e;
             });
}

} // namespace zorv::vortan::effect
