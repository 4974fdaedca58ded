// The control-rate update of the voices: envelope generators, alternate modulation
// sources, amplifier level, pan, sends and output bus, and the per-sample ramps handed to
// the renderer. Integer fixed point throughout; products that can pass 32 bits use 64.

#include "engine/core/ControlTables.h"
#include "engine/core/VoiceEngine.h"
#include "engine/core/VoiceFields.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan
{

using namespace voice_fields;

namespace
{
// Used twice: updateVoice reloads a voice's countdown with it, and rampToward divides by it. Both
// have to stay the same figure so that a ramp is spread over the gap until the next update.
constexpr int kUpdatePeriod = 768;

// Maps a controller value 0..127 to 0..12287, since 127 * 387 / 4 = 12287. A value above 127
// contributes nothing.
int unipolar(int v)
{
    return v <= 127 ? v * 387 / 4 : 0;
}

// Centres on 64. The lower half has 64 steps and the upper half 63, so the slopes differ to give
// both ends nearly equal reach: 0 gives -12288, 127 gives 63 * 195 = 12285. A value above 127
// counts as centred.
int bipolar(int v)
{
    if (v <= 64) return (v - 64) * 192;
    if (v <= 127) return (v - 64) * 195;
    return 0;
}

int64_t clamp64(int64_t v, int64_t lo, int64_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}
} // namespace

// ---------------------------------------------------------------------------
// Shared helpers

int VoiceEngine::applyControllerShape(int x, int v, int top)
{
    if (v == 64 || v > 127) return x;
    if (v < 64) return x - (((64 - v) * x) >> 6);
    return x + static_cast<int>((static_cast<int64_t>(top - x) * (v - 64) * 261) >> 14);
}

// Mirrors applyControllerShape for negative x, so low controller values still pull towards 0 and
// high ones push away from it, to -top. With x = -50 and top = 99, v = 0 gives 0 and v = 127 gives
// -99.
int VoiceEngine::applySignedControllerShape(int x, int v, int top)
{
    if (x >= 0) return applyControllerShape(x, v, top);
    if (v == 64 || v > 127) return x;
    if (v < 64) return x + ((x * (v - 64)) >> 6);
    return x - static_cast<int>((static_cast<int64_t>(v - 64) * (x + top) * 261) >> 14);
}

// Turns a pan value into a position on the 0..0x7FFF scale. The table serves 1..127 only; 0 takes
// the middle, 0x3FFF, and a set bit 7 takes the far end.
int VoiceEngine::panPosition(int value)
{
    if ((value & 0x80) != 0) return 0x7FFF;
    if (value == 0) return 0x3FFF;
    return tables::at(tables::kPanPosition, value);
}

// The record is four bytes: low key, signed ramp below it, high key, signed ramp above it. Keys
// from low to high give 0, and outside them the value grows by the ramp per key: low key 60 with
// ramp -2 gives -6 at note 57. A null record means no tracking.
int VoiceEngine::keyTrackValue(const uint8_t* r, int note)
{
    if (r == nullptr) return 0;
    const int keyLow = r[0], rampLow = static_cast<int8_t>(r[1]);
    const int keyHigh = r[2], rampHigh = static_cast<int8_t>(r[3]);
    int value = 0;
    if (note < keyLow) value += rampLow * (keyLow - note);
    if (note > keyHigh) value += rampHigh * (note - keyHigh);
    return value;
}

// Writes only target and step. rampCurrent stays where the renderer has brought it, so a new ramp
// continues from the present value without a jump. The low two bits of the voice number pick the
// lane in its group of four.
void VoiceEngine::setRamp(int voice, int ramp, int32_t target, int32_t step)
{
    VoiceGroup& g = group(voice);
    g.rampTarget[ramp][voice & 3] = target;
    g.rampStep[ramp][voice & 3] = step;
}

void VoiceEngine::rampToward(int voice, int ramp, int32_t target)
{
    const int32_t current = group(voice).rampCurrent[ramp][voice & 3];
    int32_t step = (target - current) / kUpdatePeriod;
    // Division truncates towards zero, so a distance under 768 would give step 0 and the ramp
    // would never move. It then goes by one per sample: a distance of 500 is covered in 500
    // samples. A remainder from larger distances is picked up by the next call, which measures
    // from rampCurrent again.
    if (step == 0 && target != current) step = target > current ? 1 : -1;
    setRamp(voice, ramp, target, step);
}

// ---------------------------------------------------------------------------
// Alternate modulation sources

int VoiceEngine::amsSourceValue(int voice, int source) const
{
    const VoiceControl& c = control(voice);
    const VoiceNote& n = c.playing;
    const auto ch = static_cast<size_t>(n.channel & 15);
    const auto& cc = controllers_[ch];
    const int t = n.timbre;
    auto gate = [&](size_t byte, int bit) { return timbreFilterOn(t, byte, bit); };
    const uint8_t* block = n.oscillatorBlock;
    switch (source)
    {
    case 1:
    case 2:
    case 3:
        // A full EG level of 0x7FFF becomes 12287. The level is the one last stepped, so the
        // result depends on the order in which updateVoice steps the envelopes.
        return c.eg[source == 1 ? kPitchEg : (source == 2 ? kFilterEg : kAmpEg)].level * 96 / 256;
    case 4:
    case 5:
    {
        const LfoState& lfo = c.lfo[source - 4];
        return static_cast<int>(static_cast<int64_t>(c.lfoOut[source - 4]) * lfo.amplitude / 65536) * 384 /
               256;
    }
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    {
        const bool amp = source >= 10;
        // Sources 6..9 use the filter key tracking and 10..13 the amp key tracking, each in four
        // shapes: as is, negated above the high key, zero below the low key, zero above the high
        // key. The record bytes are the same keys that keyTrackValue reads.
        const int kind = (source - 6) & 3;
        const int value = (amp ? c.ampKeyTrack : c.filterKeyTrack) * 667 / 256;
        const uint8_t* r =
            block + kOscillatorFields[amp ? AmpKeyTrackRecord : FilterKeyTrackRecord].field.offset;
        const int note = c.trackKey;
        if (kind == 1 && note > r[2]) return -value;
        if (kind == 2 && note < r[0]) return 0;
        if (kind == 3 && note > r[2]) return 0;
        return value;
    }
    case 14:
        // Zero at key 60, with 512 per key. This source runs past the usual 12288 from 25 keys
        // away from the centre.
        return c.trackKey * 512 - 30720;
    case 15:
        return n.velocity * 24769 / 256;
    case 16:
        return gate(timbre::kFilters1, timbre::kAfterTouchBit) ? polyPressure_[ch][n.key & 127] * 387 / 4 : 0;
    case 17:
        return gate(timbre::kFilters1, timbre::kAfterTouchBit) ? channelPressure_[ch] * 387 / 4 : 0;
    case 18:
        return gate(timbre::kFilters1, timbre::kJsXBit) ? pitchBend_[ch] * 384 / 256 : 0;
    case 19:
        return gate(timbre::kFilters1, timbre::kJsPlusYBit) ? unipolar(cc[1]) : 0;
    case 20:
        return gate(timbre::kFilters1, timbre::kJsMinusYBit) ? unipolar(cc[2]) : 0;
    case 21:
    case 22:
    {
        const int y = cc[source == 21 ? 1 : 2];
        const int yBit = source == 21 ? timbre::kJsPlusYBit : timbre::kJsMinusYBit;
        const int yPart = (y <= 127 && gate(timbre::kFilters1, yBit)) ? y : 0;
        const int atPart = gate(timbre::kFilters1, timbre::kAfterTouchBit) ? channelPressure_[ch] / 2 : 0;
        // Stick and half the pressure can add up to 127 + 63 = 190, which would scale to 18382, so
        // the sum is held at full scale.
        return std::min((yPart + atPart) * 387 / 4, 0x2FFF);
    }
    case 23:
        return gate(timbre::kFilters2, timbre::kFootPedalBit) ? unipolar(cc[4]) : 0;
    case 24:
        return gate(timbre::kFilters1, timbre::kRibbonBit) ? bipolar(cc[16]) : 0;
    case 25:
        return unipolar(cc[18]);
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    {
        static constexpr int kKnobControllers[4] = {17, 19, 20, 21};
        // Both runs of four sources share the same knobs and the same timbre filter bits; 26..29
        // read a knob around its centre and 30..33 read it from zero.
        const int knob = (source - 26) & 3;
        if (!gate(timbre::kFilters2, timbre::kKnob1Bit + knob)) return 0;
        const int v = cc[static_cast<size_t>(kKnobControllers[knob])];
        return source < 30 ? bipolar(v) : unipolar(v);
    }
    case 34:
        return gate(timbre::kFilters1, timbre::kDamperBit) ? unipolar(cc[64]) : 0;
    case 35:
        return gate(timbre::kFilters1, timbre::kPortamentoBit) ? unipolar(cc[65]) : 0;
    case 36:
        return unipolar(cc[66]);
    case 37:
        return unipolar(cc[67]);
    case 38:
        return gate(timbre::kFilters2, timbre::kSw1Bit) ? unipolar(cc[80]) : 0;
    case 39:
        return gate(timbre::kFilters2, timbre::kSw2Bit) ? unipolar(cc[81]) : 0;
    case 40:
        return unipolar(cc[82]);
    case 41:
        return unipolar(cc[83]);
    case 42:
    {
        const int tempo = std::clamp(static_cast<int>(tempo_), 30, 280);
        // One octave of tempo is worth 12288: 120 gives 0, 240 gives 12288 and 60 gives -12288.
        // The clamp above keeps the logarithm defined.
        return static_cast<int>(std::lround(12288.0 * std::log2(tempo / 120.0)));
    }
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Envelope generators

namespace
{
// Also the second index into EgFields::timeDirection. EnvelopeState::stage is built from it: twice
// the segment, plus 1 when falling, so 0/1 is attack, 2/3 decay and 4/5 slope. Stage 6 holds, 7 is
// finished, and the release is moved to 8/9 to keep clear of those two.
enum Segment : int
{
    kAttack = 0,
    kDecay = 1,
    kSlope = 2,
    kRelease = 3,
};

/** The modulation fields of one EG: level pairs and their per-segment directions, time
    pairs and theirs. Field numbers are oscillator fields, or common indexes (pitch EG). */
struct EgFields
{
    bool common;
    int levelSource[2], levelIntensity[2];
    int levelDirection[2][3]; // [pair][start, attack, decay target]
    int timeSource[2], timeIntensity[2];
    int timeDirection[2][4]; // [pair][attack, decay, slope, release]
};

constexpr EgFields kAmpEgFields = {false,
                                   {AmpEgLevelSource, -1},
                                   {AmpEgLevelIntensity, -1},
                                   {{163, 164, 165}, {-1, -1, -1}},
                                   {AmpEgTimeAms1Source, AmpEgTimeAms2Source},
                                   {AmpEgTimeAms1Intensity, AmpEgTimeAms2Intensity},
                                   {{155, 156, 157, 158}, {159, 160, 161, 162}}};
constexpr EgFields kFilterEgFields = {false,
                                      {FilterEgLevelSource, -1},
                                      {FilterEgLevelIntensity, -1},
                                      {{118, 119, 120}, {-1, -1, -1}},
                                      {FilterEgTimeAms1Source, FilterEgTimeAms2Source},
                                      {FilterEgTimeAms1Intensity, FilterEgTimeAms2Intensity},
                                      {{110, 111, 112, 113}, {114, 115, 116, 117}}};
// The pitch EG decays to a fixed 0, so the decay target has no direction field, and its time
// modulation reaches only attack and decay.
constexpr EgFields kPitchEgFields = {
    true,
    {PitchEgLevelAms1Source, PitchEgLevelAms2Source},
    {PitchEgLevelAms1Intensity, PitchEgLevelAms2Intensity},
    {{PitchEgLevel1StartDirection, PitchEgLevel1AttackDirection, -1},
     {PitchEgLevel2StartDirection, PitchEgLevel2AttackDirection, -1}},
    {PitchEgTimeSource, -1},
    {PitchEgTimeIntensity, -1},
    {{PitchEgTimeAttackDirection, PitchEgTimeDecayDirection, -1, -1}, {-1, -1, -1, -1}}};

// Any kind other than amp or filter is taken as the pitch EG.
const EgFields& egFields(int kind)
{
    return kind == kAmpEg ? kAmpEgFields : (kind == kFilterEg ? kFilterEgFields : kPitchEgFields);
}
} // namespace

// Level modulation of one target (segment 0 start, 1 attack, 2 decay target).
static int64_t egLevelModulation(const VoiceEngine& engine, int voice, const uint8_t* program,
                                 const uint8_t* block, int kind, int which,
                                 int (VoiceEngine::*source)(int, int) const)
{
    const EgFields& f = egFields(kind);
    int64_t sum = 0;
    for (int p = 0; p < 2; ++p)
    {
        const int dirField = f.levelDirection[p][which];
        if (dirField < 0 || f.levelSource[p] < 0) continue;
        const int dir = f.common ? common(program, dirField) : osc(block, dirField);
        const int intensity =
            f.common ? common(program, f.levelIntensity[p]) : osc(block, f.levelIntensity[p]);
        if (dir == 0 || intensity == 0) continue;
        const int src = (engine.*source)(voice, f.common ? common(program, f.levelSource[p])
                                                         : osc(block, f.levelSource[p]));
        sum += static_cast<int64_t>(src) * ((dir & 2) != 0 ? -intensity : intensity) * 667 / 16384;
    }
    return sum;
}

// Starts a segment from wherever the level stands now, which is why a release in the middle of an
// attack does not jump. It works out the target, then direction and span, then the rate. levelMods
// selects the modulated target as in egLevelModulation, and -1 means unmodulated.
void VoiceEngine::setupSegment(int voice, int kind, int time, int level, int levelMods, int /*timeMods*/,
                               int segment)
{
    VoiceControl& c = control(voice);
    EnvelopeState& e = c.eg[kind];
    const VoiceNote& n = c.playing;
    const uint8_t* block = n.oscillatorBlock;
    const uint8_t* program = n.program;
    const auto& cc = controllers_[static_cast<size_t>(n.channel & 15)];
    const EgFields& f = egFields(kind);

    int64_t target = static_cast<int64_t>(level) * 330;
    if (levelMods >= 0)
        target +=
            egLevelModulation(*this, voice, program, block, kind, levelMods, &VoiceEngine::amsSourceValue);
    // The amp EG cannot go below zero; filter and pitch EGs swing both ways around it.
    target = kind == kAmpEg ? clamp64(target, 0, 0x7FFF) : clamp64(target, -0x7FFF, 0x7FFF);

    e.stage = static_cast<uint8_t>(segment == kRelease ? 8 : segment * 2);
    if (e.level < target)
    {
        // Position is the height above base in 65536ths of span. A rising segment takes the old
        // level as base and counts up from 0.
        e.base = e.level;
        e.span = static_cast<int32_t>(target - e.level);
        e.position = 0;
    }
    else
    {
        // A falling segment takes the target as base and counts down from the top, so both
        // directions share one level formula. An equal level and target also land here with span
        // 0: the level stands still, yet the segment still runs its time.
        e.stage = static_cast<uint8_t>(e.stage + 1);
        e.base = static_cast<int32_t>(target);
        e.span = static_cast<int32_t>(e.level - target);
        e.position = 0xFFFF;
    }

    int64_t m = 0;
    for (int p = 0; p < 2; ++p)
    {
        const int dirField = f.timeDirection[p][segment];
        if (dirField < 0 || f.timeSource[p] < 0) continue;
        const int dir = f.common ? common(program, dirField) : osc(block, dirField);
        const int intensity = f.common ? common(program, f.timeIntensity[p]) : osc(block, f.timeIntensity[p]);
        if (dir == 0 || intensity == 0) continue;
        const int src =
            amsSourceValue(voice, f.common ? common(program, f.timeSource[p]) : osc(block, f.timeSource[p]));
        // The sign rule is the opposite of the one for levels: here bit 1 of the direction adds
        // and its absence subtracts.
        m += static_cast<int64_t>(src) * ((dir & 2) != 0 ? intensity : -intensity) * 331 / 16384;
    }
    if (kind == kPitchEg)
    {
        m *= 2; // the pitch EG's single pair enters the rate index like the doubled others
    }
    else if (kind == kFilterEg)
    {
        m *= 2;
    }
    else if (segment != kDecay)
    {
        // Of the amp segments, only the decay keeps the undoubled sum.
        m *= 2;
        const int v73 = cc[73];
        if (segment == kAttack && v73 > 64 && v73 <= 127 && m > 0) m = v73 > 79 ? 0 : m * (80 - v73) / 8;
    }

    int t = time;
    if (segment == kDecay && kind != kPitchEg)
    {
        // The decay offset comes from the drum layer's signed byte when there is one, otherwise
        // from the voice. The clamp afterwards keeps t inside the 100-step rate tables.
        const int offset =
            c.drumLayer != nullptr ? static_cast<int8_t>(c.drumLayer[LayerDecay]) : c.decayOffset;
        t += offset;
    }
    t = std::clamp(t, 0, 99);

    const bool rising = (e.stage & 1) == 0;
    if (rising || kind == kPitchEg)
    {
        // Rising segments, and the pitch EG both ways, move linearly, so the rate is an amount
        // added per update. No modulation gives the middle index 128. The result is kept between 1
        // and 0xFFFF: with a rate of 0 the segment would never end.
        const int index = static_cast<int>(clamp64((m + 0x8000) / 256, 0, 255));
        const int64_t product =
            static_cast<int64_t>(tables::kTimeToRate[t]) * tables::kExponentialModulation[index];
        e.rate = product >= 0xFFFF01 ? 0xFFFF : static_cast<int32_t>(std::max<int64_t>(1, product / 256));
    }
    else
    {
        // Other falling segments decay by a factor per update, and the rate is that factor in
        // 65536ths. Each time has eight columns, 4096 of modulation apart, with no modulation
        // exactly on column 3. In between it interpolates: m = 2048 gives a = 14336, column 3 and
        // fraction 128, halfway to column 4.
        const int64_t a = m + 0x3000;
        const uint16_t* row = tables::kFallingRate[t];
        int64_t r = 0;
        if (a < 0)
            r = row[0];
        else if (a > 0x7000)
            r = row[7];
        else
        {
            const int i = static_cast<int>(a / 4096);
            const int next = std::min(i + 1, 7);
            const int frac = static_cast<int>((a / 16) & 255);
            r = row[i] + ((static_cast<int64_t>(row[next]) - row[i]) * frac) / 256;
        }
        e.rate = static_cast<int32_t>(std::max<int64_t>(1, r));
    }
}

// Sets everything the amplifier needs at note start. The order matters: startFactor goes into
// ampLevel, the EG start level has to exist before the attack is entered, and the first ramp runs
// from the start output to the output after one EG step.
void VoiceEngine::startAmp(int voice)
{
    VoiceGroup& g = group(voice);
    const int l = voice & 3;
    VoiceControl& c = g.control[l];
    const VoiceNote& n = c.playing;
    const uint8_t* block = n.oscillatorBlock;
    const auto& cc = controllers_[static_cast<size_t>(n.channel & 15)];

    // Note-start amplitude factor.
    const int i = osc(block, AmpVelocityIntensity);
    const int v = n.velocity;
    // A positive intensity measures velocity down from 127 and a negative one up from 0, so the
    // product is never above zero: velocity only takes level away. Intensity 99 at velocity 0
    // gives -255, index 0; at velocity 127 it gives index 255.
    const int64_t lv = static_cast<int64_t>(i) * (i < 1 ? v : v - 127) * 667 / 32768;
    const int64_t gain = tables::at(tables::kVelocityGain, lv + 255);
    const int levelByte = (c.levelWord >> 8) & 0xFF;
    const int offset = static_cast<int8_t>(c.levelWord & 0xFF);
    // The signed low byte of levelWord trims the level around its high byte. An offset of 0 gives
    // half the gain, -99 brings it close to nothing (32768 - 32670 = 98) and +99 nearly doubles
    // it.
    const int64_t a = static_cast<int64_t>(levelByte) * (gain * (32768 + 330 * offset) / 65536);
    const int k = c.ampKeyTrack;
    // Key tracking scales around 0x8000. The limits sit where the line meets the ends of the
    // range: k = 1191 gives 65520 and k = -1191 gives 16, so the switch to 0xFFFF or 0 beyond them
    // is hardly a step.
    const int64_t factor = k < -1191 ? 0 : (k > 1191 ? 0xFFFF : static_cast<int64_t>(k) * 110 / 4 + 0x8000);
    const int64_t t = (a / 128) * factor;
    int64_t start = t / 65536;
    if (programMode_ == 0)
    {
        const int note = c.trackKey;
        // Fade near the edges of a key or velocity zone. At the top edge itself the factor is one
        // unit of topFactor, it grows by one unit per step inwards, and beyond the slope width it
        // is full. The top slope is tested first, so it wins in a zone so narrow that both slopes
        // overlap.
        auto zoneFactor = [](int top, int bottom, int topCode, int bottomCode, int x,
                             bool velocity) -> int64_t
        {
            const int topWidth =
                velocity ? tables::velocitySlopeWidth(topCode) : tables::kKeySlopeWidth[topCode & 15];
            const int bottomWidth =
                velocity ? tables::velocitySlopeWidth(bottomCode) : tables::kKeySlopeWidth[bottomCode & 15];
            const int topFactor =
                velocity ? tables::velocitySlopeFactor(topCode) : tables::keySlopeFactor(topCode);
            const int bottomFactor =
                velocity ? tables::velocitySlopeFactor(bottomCode) : tables::keySlopeFactor(bottomCode);
            const int d = top - x;
            if (d <= topWidth) return std::min<int64_t>(static_cast<int64_t>(d + 1) * topFactor, 0xFFFF);
            const int e = x - bottom;
            if (e <= bottomWidth)
                return std::min<int64_t>(static_cast<int64_t>(e + 1) * bottomFactor, 0xFFFF);
            return 0xFFFF;
        };
        // One byte holds both slope codes: the low nibble for the top edge, the high nibble for
        // the bottom edge.
        const int keySlopes = timbreByteValue(n.timbre, timbre::kKeySlopes);
        const int velSlopes = timbreByteValue(n.timbre, timbre::kVelocitySlopes);
        const int64_t z = zoneFactor(timbreByteValue(n.timbre, timbre::kKeyZoneTop),
                                     timbreByteValue(n.timbre, timbre::kKeyZoneBottom), keySlopes & 15,
                                     keySlopes >> 4, note, false);
        const int64_t y = zoneFactor(timbreByteValue(n.timbre, timbre::kVelocityZoneTop),
                                     timbreByteValue(n.timbre, timbre::kVelocityZoneBottom), velSlopes & 15,
                                     velSlopes >> 4, n.velocity, true);
        start = (std::max<int64_t>(0, start) * z / 65536) * y / 65536;
    }
    c.startFactor = static_cast<int32_t>(clamp64(start, 0, 0xFFFFFF));

    // Amp EG start level.
    EnvelopeState& e = c.eg[kAmpEg];
    // The cleared state is what tells nextEgStage that nothing has started yet, so it has to come
    // before the level is set and the attack entered.
    e = EnvelopeState{};
    const int v73 = cc[73] <= 127 ? cc[73] : 64;
    int startLevel = osc(block, AmpEgStartLevel);
    // Controller 73 above 64 lowers the start level until it is gone at about 80: a level of 99
    // drops to 51 at 72 and to 0 at 80. Positive modulation fades along with it, halved at 72 and
    // absent from 80 on.
    if (v73 > 64) startLevel = std::max(0, startLevel - 4 * (((v73 - 64) * startLevel * 261) >> 14));
    int64_t mod = egLevelModulation(*this, voice, n.program, block, kAmpEg, 0, &VoiceEngine::amsSourceValue);
    if (mod > 0 && v73 > 64) mod = v73 > 79 ? 0 : mod * (80 - v73) / 16;
    e.level = static_cast<int32_t>(clamp64(static_cast<int64_t>(startLevel) * 330 + mod, 0, 0x7FFF));

    const int level = ampLevel(voice);
    const int64_t startOutput = std::min<int64_t>(static_cast<int64_t>(level) * e.level / 16384, 0x7FFF);
    nextEgStage(voice, kAmpEg); // enters the attack
    stepEg(voice, kAmpEg);      // the level the first ramp heads for
    const int64_t target = std::min<int64_t>(static_cast<int64_t>(level) * e.level / 16384, 0x7FFF);
    // Attack rates below 0x8000 use speed 128, which covers the distance in about 512 samples;
    // faster ones look up a speed with index 0..63. The extra 1 below keeps the step from being
    // zero. A distance of 10000 at speed 128 gives 19 + 1 = 20 per sample.
    const int s = e.rate >= 0x8000 ? tables::at(tables::kFirstRampSpeed, e.rate / 512 - 64) : 128;
    int64_t step = s * (target - startOutput) / 65536;
    step += target >= startOutput ? 1 : -1;
    g.rampCurrent[kRampAmplitude][l] = static_cast<int32_t>(startOutput);
    setRamp(voice, kRampAmplitude, static_cast<int32_t>(target), static_cast<int32_t>(step));
    // updateAmpOutput takes its next difference from previousAmplitude, so it has to hold the
    // value this first ramp ends on.
    c.targetAmplitude = c.previousAmplitude = static_cast<int32_t>(target);
}

// Puts the filter EG at its start level and enters the attack. Unlike startAmp it takes no first
// step, so the level remains the start level on return.
void VoiceEngine::startFilterEg(int voice)
{
    VoiceControl& c = control(voice);
    EnvelopeState& e = c.eg[kFilterEg];
    e = EnvelopeState{};
    const uint8_t* block = c.playing.oscillatorBlock;
    const int64_t level =
        static_cast<int64_t>(osc(block, FilterEgStartLevel)) * 330 +
        egLevelModulation(*this, voice, c.playing.program, block, kFilterEg, 0, &VoiceEngine::amsSourceValue);
    e.level = static_cast<int32_t>(clamp64(level, -0x7FFF, 0x7FFF));
    nextEgStage(voice, kFilterEg);
}

void VoiceEngine::startPitchEg(int voice)
{
    VoiceControl& c = control(voice);
    EnvelopeState& e = c.eg[kPitchEg];
    e = EnvelopeState{};
    const uint8_t* program = c.playing.program;
    const int64_t level = static_cast<int64_t>(common(program, PitchEgStartLevel)) * 330 +
                          egLevelModulation(*this, voice, program, c.playing.oscillatorBlock, kPitchEg, 0,
                                            &VoiceEngine::amsSourceValue);
    e.level = static_cast<int32_t>(clamp64(level, -0x7FFF, 0x7FFF));
    nextEgStage(voice, kPitchEg);

    // Pitch set-up (see VoicePitch.cpp), then the first increments without a ramp.
    const uint8_t* block = c.playing.oscillatorBlock;
    const int base = c.basePitch;
    const int tune = osc(block, Tune) + c.fineTune;
    // Tuning is converted at 656 / 256, so a tune of 100 becomes 256.
    c.setupTerm = base - c.rootKey + 2 * c.ratePitch + tune * 656 / 256 + scaleOffset(voice, c.trackKey);
    c.loopTuneTerm = c.loopTune * 656 / 256;
    updatePitch(voice);
}

/** Advances from a finished segment (or from the start, stage 0 with nothing set up). */
void VoiceEngine::nextEgStage(int voice, int kind)
{
    VoiceControl& c = control(voice);
    EnvelopeState& e = c.eg[kind];
    const VoiceNote& n = c.playing;
    const uint8_t* block = n.oscillatorBlock;
    const uint8_t* program = n.program;
    const auto& cc = controllers_[static_cast<size_t>(n.channel & 15)];
    const int v73 = cc[73], v75 = cc[75], v70 = cc[70];
    const int attackOffset = c.drumLayer != nullptr ? static_cast<int8_t>(c.drumLayer[LayerAttack]) : 0;
    // Stage 0 is also a rising attack, so the stage alone cannot tell a fresh envelope from a
    // running one. setupSegment leaves a rate of at least 1, which settles it.
    const bool started = e.rate != 0 || e.stage != 0 || e.span != 0 || e.position != 0;
    const int pair = started ? e.stage / 2 : -1; // -1: not yet started

    if (kind == kAmpEg)
    {
        switch (pair)
        {
        case -1:
        {
            int t = osc(block, AmpEgAttackTime);
            if (v73 < 64)
                t = applyControllerShape(t, v73, 99);
            else if (v73 > 64 && v73 <= 127 && t < 90)
                t = v73 <= 95 ? t + (90 - t) * (v73 - 64) * 57 / 8192
                              : 90 - (127 - v73) * (90 - t) * 199 / 8192;
            t = std::clamp(t + attackOffset, 0, 99);
            int level = osc(block, AmpEgAttackLevel);
            if (v73 > 64 && v73 <= 127)
                level = std::min(99, level + (v73 - 64) * (99 - level) * 1044 / 16384);
            setupSegment(voice, kind, t, level, 1, 0, kAttack);
            return;
        }
        case 0:
            setupSegment(voice, kind, applyControllerShape(osc(block, AmpEgDecayTime), v75, 99),
                         osc(block, AmpEgBreakLevel), 2, 0, kDecay);
            return;
        case 1:
        {
            const int sustain = applyControllerShape(osc(block, AmpEgSustainLevel), v70, 99);
            // Already silent with a silent sustain: the slope would only keep the voice occupied,
            // so the EG finishes at once.
            if (e.level == 0 && sustain == 0)
            {
                e.stage = 7;
                return;
            }
            setupSegment(voice, kind, applyControllerShape(osc(block, AmpEgSlopeTime), v75, 99), sustain, -1,
                         0, kSlope);
            return;
        }
        case 2:
            if (applyControllerShape(osc(block, AmpEgSustainLevel), v70, 99) != 0)
            {
                // Holds the level the slope ended on. stepEg does nothing in stage 6, so a later
                // change of controller 70 does not move a held note.
                e.stage = 6;
            }
            else
            {
                e.level = 0;
                e.stage = 7;
            }
            return;
        default:
            // The end of the release comes here. The next stepEg call then reports the amp EG as
            // finished.
            e.stage = 7;
            return;
        }
    }
    if (kind == kFilterEg)
    {
        switch (pair)
        {
        case -1:
        {
            int t = osc(block, FilterEgAttackTime);
            // Only the shortening half of controller 73 acts on the filter attack; above 64 the
            // time stays as programmed.
            if (v73 < 64) t = applyControllerShape(t, v73, 99);
            setupSegment(voice, kind, std::clamp(t + attackOffset, 0, 99), osc(block, FilterEgAttackLevel), 1,
                         0, kAttack);
            return;
        }
        case 0:
            setupSegment(voice, kind, applyControllerShape(osc(block, FilterEgDecayTime), v75, 99),
                         osc(block, FilterEgBreakLevel), 2, 0, kDecay);
            return;
        case 1:
            // Filter sustain levels can be negative, hence the signed shaping.
            setupSegment(voice, kind, applyControllerShape(osc(block, FilterEgSlopeTime), v75, 99),
                         applySignedControllerShape(osc(block, FilterEgSustainLevel), v70, 99), -1, 0,
                         kSlope);
            return;
        default:
            // A filter EG never reports its end. Even after the release it holds its last level,
            // since the amp EG decides when the voice ends.
            e.stage = 6; // sustain, or the release level held
            e.rate = std::max(e.rate, 1);
            return;
        }
    }
    // Pitch EG.
    switch (pair)
    {
    case -1:
        setupSegment(voice, kind, common(program, PitchEgAttackTime), common(program, PitchEgAttackLevel), 1,
                     0, kAttack);
        return;
    case 0:
        setupSegment(voice, kind, common(program, PitchEgDecayTime), 0, -1, 0, kDecay);
        return;
    case 1:
        // The pitch EG has no slope segment. A key released during attack or decay has only been
        // noted in the released flag, and this is where that postponed release begins.
        if (e.released != 0)
        {
            setupSegment(voice, kind, common(program, PitchEgReleaseTime),
                         common(program, PitchEgReleaseLevel), -1, 0, kRelease);
            return;
        }
        e.stage = 6;
        e.rate = std::max(e.rate, 1);
        return;
    default:
        e.stage = 6;
        e.rate = std::max(e.rate, 1);
        return;
    }
}

// Moves one EG by one update and enters the next segment when this one ends. It returns true only
// for an amp EG that was already finished on entry. The update that reaches the end still returns
// false, so the output gets one more ramp down to zero before the voice is given up.
bool VoiceEngine::stepEg(int voice, int kind)
{
    VoiceControl& c = control(voice);
    EnvelopeState& e = c.eg[kind];
    if (kind == kAmpEg && e.stage == 7) return true;
    if (e.stage == 6 || e.stage == 7) return false;
    bool ended = false;
    if ((e.stage & 1) == 0)
    {
        e.position += e.rate;
        // Ending a little short of 65536 stops a slow rate from spending an extra update on the
        // last few units.
        if (e.position > 65500)
        {
            e.position = 0xFFFF;
            ended = true;
        }
        e.level = e.base + static_cast<int32_t>(static_cast<int64_t>(e.position) * e.span / 65536);
    }
    else if (kind == kPitchEg)
    {
        e.position -= e.rate;
        if (e.position <= 0)
        {
            e.position = 0;
            ended = true;
        }
        e.level = e.base + static_cast<int32_t>(static_cast<int64_t>(e.position) * e.span / 65536);
    }
    else
    {
        const int32_t old = e.position;
        // Each update keeps rate / 65536 of the height, an exponential fall.
        int32_t pos = static_cast<int32_t>(static_cast<int64_t>(e.position) * e.rate / 65536);
        if (kind == kAmpEg && e.stage == 9)
        {
            const VoiceNote& n = c.playing;
            const int f = controllers_[static_cast<size_t>(n.channel & 15)][64];
            if (f > 0 && f <= 127 && timbreFilterOn(n.timbre, timbre::kFilters1, timbre::kDamperBit))
            {
                // A damper slows the release by giving back k / 64 of this update's fall. From
                // controller value 96 up k is 63, so the level drops at about 1/64 of its normal
                // speed. It is never held completely, and the release still ends. Testing stage 9
                // is enough because the amp release heads for 0 and so cannot rise.
                const int k = std::min(63, f * 43407 / 65536);
                pos += (old - pos) * k / 64;
            }
        }
        e.position = pos;
        // An exponential fall only creeps towards its base, so it is cut off at 1024, or at 64
        // when the base is 0. The remaining range is shifted and stretched to meet the base
        // without a step: with a base of 0, position 65535 maps to 65534 and 65 maps to 1.
        int32_t effective = 0;
        if (e.base != 0)
        {
            if (pos <= 1024)
                ended = true;
            else
                effective = pos + (pos / 64 - 16) - 1024;
        }
        else
        {
            if (pos <= 64)
                ended = true;
            else
                effective = pos + (pos - 64) / 1024 - 64;
        }
        if (ended) e.position = 0;
        e.level =
            e.base + static_cast<int32_t>(static_cast<int64_t>(std::max(effective, 0)) * e.span / 65536);
    }
    // Comes after the level is written, because setupSegment starts the new segment from it.
    if (ended) nextEgStage(voice, kind);
    return false;
}

void VoiceEngine::releaseAmpEg(int voice)
{
    VoiceControl& c = control(voice);
    // A finished EG stays finished; setting up a release here would bring it back and delay the
    // end of the voice.
    if (c.eg[kAmpEg].stage == 7) return;
    const int v72 = controllers_[static_cast<size_t>(c.playing.channel & 15)][72];
    int t = osc(c.playing.oscillatorBlock, AmpEgReleaseTime);
    if (v72 < 64)
        t = applyControllerShape(t, v72, 99);
    else if (v72 > 64 && v72 <= 127 && t < 90)
        t += (90 - t) * (v72 - 64) * 261 / 16384;
    setupSegment(voice, kAmpEg, t, 0, -1, 0, kRelease);
}

// Shapes the time as the amp release does, but heads for a programmed level that may lie above or
// below the present one, so the release can be stage 8 or 9.
void VoiceEngine::releaseFilterEg(int voice)
{
    VoiceControl& c = control(voice);
    const uint8_t* block = c.playing.oscillatorBlock;
    const int v72 = controllers_[static_cast<size_t>(c.playing.channel & 15)][72];
    int t = osc(block, FilterEgReleaseTime);
    if (v72 < 64)
        t = applyControllerShape(t, v72, 99);
    else if (v72 > 64 && v72 <= 127 && t < 90)
        t += (90 - t) * (v72 - 64) * 261 / 16384;
    setupSegment(voice, kFilterEg, t, osc(block, FilterEgReleaseLevel), -1, 0, kRelease);
}

void VoiceEngine::releasePitchEg(int voice)
{
    VoiceControl& c = control(voice);
    EnvelopeState& e = c.eg[kPitchEg];
    // Attack and decay are allowed to finish. From the hold stage, or from a release already
    // running, the release segment is set up at once.
    if (e.stage < 4)
    {
        e.released = 1; // the release follows the decay
        return;
    }
    e.released = 1;
    setupSegment(voice, kPitchEg, common(c.playing.program, PitchEgReleaseTime),
                 common(c.playing.program, PitchEgReleaseLevel), -1, 0, kRelease);
}

// ---------------------------------------------------------------------------
// Amplifier

int VoiceEngine::ampLevel(int voice) const
{
    const VoiceControl& c = control(voice);
    const VoiceNote& n = c.playing;
    const uint8_t* block = n.oscillatorBlock;
    const auto& cc = controllers_[static_cast<size_t>(n.channel & 15)];
    const int64_t x7 = std::min<int>(cc[7], 127), x11 = std::min<int>(cc[11], 127);
    const int64_t vol = programMode_ == 1 ? 127 : std::min(timbreByteValue(n.timbre, timbre::kVolume), 127);
    // Multiplies the three 7-bit volumes and brings the product back to 0..127, then to 0..65532.
    // All three at 127 give 127 * 516 = 65532. The result is squared below, so half the volume
    // gives about a quarter of the amplitude.
    int64_t volume = ((((x11 * x7 * vol * 131) >> 21) * 2112899) >> 21) * 516;
    if (c.drumLayer != nullptr) volume = (127 * volume * 129) / 16384;
    int64_t t = (static_cast<int64_t>(osc(block, AmpLevel)) * c.startFactor / 128) *
                (volume * volume / 65536) / 65536;

    const int i = osc(block, AmpLevelModIntensity);
    const int64_t u =
        static_cast<int64_t>(i) * amsSourceValue(voice, osc(block, AmpLevelModSource)) * 220 / 32768;
    if (u != 0)
    {
        // The modulation acts as a cubed factor with 8192 as unity: u = 4096 gives 1.5 cubed, or
        // 3.375 times, u = 8192 gives 8 times, and -8192 or less gives silence.
        const int64_t u2 = u < -8192 ? 0 : u + 8192;
        t = ((t * u2 / 65536) * u2 / 65536) * u2 / 128;
    }
    const int64_t p = static_cast<int64_t>(osc(block, AmpLfo1ModIntensity)) *
                      amsSourceValue(voice, osc(block, AmpLfo1ModSource)) * 441 / 16384;
    const int64_t q = static_cast<int64_t>(osc(block, AmpLfo2ModIntensity)) *
                      amsSourceValue(voice, osc(block, AmpLfo2ModSource)) * 441 / 16384;
    const int64_t r =
        ((p + static_cast<int64_t>(osc(block, AmpLfo1Intensity)) * c.lfo[0].amplitude * 330 / 65536) *
         c.lfoOut[0] / 16384) +
        ((q + static_cast<int64_t>(osc(block, AmpLfo2Intensity)) * c.lfo[1].amplitude * 330 / 65536) *
         c.lfoOut[1] / 16384) +
        0x8000;
    // 0x8000 is the neutral sum of the LFO terms. A negative sum means an LFO swing deeper than
    // full, which is cut to silence instead of inverting the signal.
    if (r < 0) return 0;
    return static_cast<int>(std::min<int64_t>(t * r / 32768, 0xFFFF));
}

void VoiceEngine::updateAmpOutput(int voice)
{
    VoiceGroup& g = group(voice);
    const int l = voice & 3;
    VoiceControl& c = g.control[l];
    const int64_t target =
        std::min<int64_t>(static_cast<int64_t>(ampLevel(voice)) * c.eg[kAmpEg].level / 16384, 0x7FFF);
    c.targetAmplitude = static_cast<int32_t>(std::max<int64_t>(target, 0));
    if (g.state[l] == 1 && c.targetAmplitude != c.previousAmplitude)
    {
        // Dividing by 256 and not by the update period gets the amplitude to its target early:
        // even the worst case, a distance of 511 at step 1, is done in 511 of the 768 samples. A
        // distance under 256 would give step 0 and is moved by one per sample.
        int32_t step = (c.targetAmplitude - c.previousAmplitude) / 256;
        if (step == 0) step = c.targetAmplitude > c.previousAmplitude ? 1 : -1;
        setRamp(voice, kRampAmplitude, c.targetAmplitude, step);
    }
    c.previousAmplitude = c.targetAmplitude;
}

// ---------------------------------------------------------------------------
// Pan, sends and bus

void VoiceEngine::startPan(int voice)
{
    // Drawn once for the note, so a randomly panned voice keeps its place through later updates.
    control(voice).randomPan = drawRandom() & 0x7F;
    updatePan(voice, true);
}

void VoiceEngine::updatePan(int voice, bool immediate)
{
    VoiceGroup& g = group(voice);
    const int l = voice & 3;
    VoiceControl& c = g.control[l];
    const VoiceNote& n = c.playing;
    const uint8_t* block = n.oscillatorBlock;
    const auto ch = static_cast<size_t>(n.channel & 15);
    // In program mode 1 the controller is held to at least 1, because a channel pan of 0 means
    // random pan, which only a timbre setting may ask for.
    const int channelPan = programMode_ == 1 ? std::max<int>(1, std::min<int>(controllers_[ch][10], 127))
                                             : timbreByteValue(n.timbre, timbre::kPan) & 0x7F;
    int h = 0;
    bool random = false;
    if (c.drumLayer != nullptr && osc(block, OutputUseDrumKit) != 0)
    {
        h = drum(n.drumKey, KeyPan) & 0x7F;
        random = h == 0;
    }
    else
    {
        h = osc(block, OutputPan) & 0x7F;
        random = h == 0 || channelPan == 0;
    }
    int result = c.randomPan;
    if (!random)
    {
        // Combines two pans of 1..127 that both have 64 as centre. The oscillator or drum pan
        // squeezes panByte towards its own side: 32 with a panByte of 100 gives 49, 96 with 100
        // gives 114. A centred value on either side passes the other through unchanged.
        const int b = c.panByte;
        if (b == 64)
        {
            result = h;
        }
        else
        {
            const int lh = h - 1, bb = std::max(b - 1, 0);
            if (lh <= 62)
                result = std::min(bb * lh * 65 / 4096, 126) + 1;
            else if (lh == 63)
                result = bb + 1;
            else
                result = std::max(0, 126 - ((8190 - 65 * lh) * (126 - bb) / 4096)) + 1;
        }
    }
    int64_t p = panPosition(result);
    p += static_cast<int64_t>(osc(block, PanModIntensity)) * amsSourceValue(voice, osc(block, PanModSource)) *
         109 / 4096;
    if (!random && channelPan > 0)
    {
        // The channel pan does the same on the 0..32766 scale after modulation, so an extreme
        // channel pan also confines the modulation. At 64 the position is untouched, at 1 it is 0
        // and at 127 it is 32766. A random pan skips this.
        const int cp = channelPan - 1;
        if (cp < 63)
            p = std::max<int64_t>(p, 0) * cp * 65 / 4096;
        else if (cp >= 64)
            p = 32766 - ((8190 - 65 * cp) * std::max<int64_t>(0, 32766 - p) / 4096);
    }
    c.pan = static_cast<int32_t>(clamp64(p, 0, 32766));
    // The clamp above keeps this index within 0..127.
    const int entry = c.pan / 256;
    const int32_t left = tables::at(tables::kPanLawLeft, entry),
                  right = tables::at(tables::kPanLawRight, entry);
    if (immediate)
    {
        // At note start current, target and step are set together, so the voice begins in place
        // and does not glide from the values the lane held before.
        g.rampCurrent[kRampLeft][l] = g.rampTarget[kRampLeft][l] = left;
        g.rampCurrent[kRampRight][l] = g.rampTarget[kRampRight][l] = right;
        g.rampStep[kRampLeft][l] = g.rampStep[kRampRight][l] = 0;
    }
    else
    {
        rampToward(voice, kRampLeft, left);
        rampToward(voice, kRampRight, right);
    }
}

// Result -1 means that no drum kit routing applies. updateSends reads the bus stored here, so this
// has to run first.
void VoiceEngine::updateOutputBus(int voice)
{
    VoiceGroup& g = group(voice);
    const int l = voice & 3;
    const VoiceControl& c = g.control[l];
    const VoiceNote& n = c.playing;
    int bus = -1;
    if (c.drumLayer != nullptr && common(n.program, UseDrumKitSetting) != 0)
    {
        bus = drum(n.drumKey, KeyBus);
        if (programMode_ == 0 && bus >= 1 && bus <= 5)
        {
            // Two timbre bytes form a word with a 3-bit entry for each of buses 1..5, the first in
            // the lowest bits. Entry 5 selects bus 0 and the others select entry + 1: bus 3 shifts
            // by 6, and an entry of 2 leaves it on bus 3.
            const int word = (timbreByteValue(n.timbre, timbre::kDrumPatchHigh) << 8) |
                             timbreByteValue(n.timbre, timbre::kDrumPatchLow);
            const int patch = (word >> (3 * (bus - 1))) & 7;
            bus = patch == 5 ? 0 : patch + 1;
        }
    }
    g.outputBus[l] = bus;
}

// Send levels depend on the bus. Drum voices on bus 0 or 12 use the drum key's sends, voices
// without drum routing use the oscillator's, and other buses get none. The factor 258 takes 127 to
// 32766.
void VoiceEngine::updateSends(int voice, bool immediate)
{
    VoiceGroup& g = group(voice);
    const int l = voice & 3;
    VoiceControl& c = g.control[l];
    const VoiceNote& n = c.playing;
    const int bus = g.outputBus[l];
    int64_t s1 = 0, s2 = 0;
    if (c.drumLayer != nullptr && (bus == 0 || bus == 12))
    {
        s1 = drum(n.drumKey, KeySend1) * 258;
        s2 = drum(n.drumKey, KeySend2) * 258;
    }
    else if (bus == -1)
    {
        s1 = osc(n.oscillatorBlock, Send1) * 258;
        s2 = osc(n.oscillatorBlock, Send2) * 258;
    }
    if (programMode_ == 1)
    {
        const auto ch = static_cast<size_t>(n.channel & 15);
        // Controller 93 scales the first send and 91 the second, so the numbers run opposite to
        // the sends.
        s1 = s1 * std::min<int>(controllers_[ch][93], 127) / 127;
        s2 = s2 * std::min<int>(controllers_[ch][91], 127) / 127;
    }
    c.sendLevel[0] = static_cast<int32_t>(s1);
    c.sendLevel[1] = static_cast<int32_t>(s2);
    if (immediate)
    {
        g.rampCurrent[kRampSend1][l] = g.rampTarget[kRampSend1][l] = c.sendLevel[0];
        g.rampCurrent[kRampSend2][l] = g.rampTarget[kRampSend2][l] = c.sendLevel[1];
        g.rampStep[kRampSend1][l] = g.rampStep[kRampSend2][l] = 0;
    }
    else
    {
        rampToward(voice, kRampSend1, c.sendLevel[0]);
        rampToward(voice, kRampSend2, c.sendLevel[1]);
    }
}

// ---------------------------------------------------------------------------
// The update

void VoiceEngine::runVoiceControls(unsigned sample)
{
    forEachGroupInUse(
        [&](int gi)
        {
            VoiceGroup& g = groups_[static_cast<size_t>(gi)];
            for (int l = 0; l < 4 && gi * 4 + l < maxVoices_; ++l)
            {
                const int v = gi * 4 + l;
                if (g.state[l] == -1) continue;
                VoiceControl& c = g.control[l];
                if (c.countdown > 0)
                {
                    --c.countdown;
                    continue;
                }
                if (c.killFlag != 0 || c.startPending != 0)
                {
                    // Both change other voices or the lists: everything is brought up to here first.
                    syncVoices(sample);
                    // Bringing the voices up to date may itself have freed this slot, so the state
                    // is read again.
                    if (g.state[l] == -1) continue;
                    if (c.killFlag != 0)
                    {
                        // A kill takes precedence over a pending start. The slot is marked free
                        // before the voice is retired.
                        g.state[l] = -1;
                        c.killFlag = 0;
                        retireVoice(v);
                        continue;
                    }
                    c.startPending = 0;
                    startOscillator(v);
                }
                else
                {
                    catchUpGroup(gi, sample);
                    if (g.state[l] != 1) continue;
                    updateVoice(v);
                }
            }
        });
}

// Smallest countdown among the slots that have something to do, or INT32_MAX when there are none.
// A result of 0 means an update is due now. It lets the caller jump ahead with skipVoiceControls
// where runVoiceControls would only count down.
int32_t VoiceEngine::soonestVoiceControl()
{
    int32_t soonest = INT32_MAX;
    forEachGroupInUse(
        [&](int gi)
        {
            const VoiceGroup& g = groups_[static_cast<size_t>(gi)];
            for (int l = 0; l < 4 && gi * 4 + l < maxVoices_; ++l)
            {
                const VoiceControl& c = g.control[l];
                // A waiting slot with nothing pending does nothing until an event moves it.
                if (g.state[l] == -1 ||
                    (c.countdown == 0 && g.state[l] != 1 && c.killFlag == 0 && c.startPending == 0))
                    continue;
                soonest = std::min(soonest, c.countdown);
            }
        });
    return soonest;
}

// Stands in for that many runVoiceControls calls in which nothing falls due. The count must not
// exceed soonestVoiceControl: a countdown taken below zero would mean its update comes late.
void VoiceEngine::skipVoiceControls(int32_t samples)
{
    if (samples <= 0) return;
    forEachGroupInUse(
        [&](int gi)
        {
            VoiceGroup& g = groups_[static_cast<size_t>(gi)];
            for (int l = 0; l < 4 && gi * 4 + l < maxVoices_; ++l)
                if (g.state[l] != -1 && g.control[l].countdown > 0) g.control[l].countdown -= samples;
        });
}

// One control period of a running voice. The envelopes move first, then portamento and LFO
// outputs, and last the outputs that read them.
void VoiceEngine::updateVoice(int v)
{
    VoiceGroup& g = group(v);
    const int l = v & 3;
    VoiceControl& c = g.control[l];
    c.countdown = kUpdatePeriod;
    stepLfo(v, 1);
    stepLfo(v, 0);
    stepEg(v, kPitchEg);
    stepEg(v, kFilterEg);
    if (stepEg(v, kAmpEg))
    {
        // The voice leaves the update without writing new ramps. Its removal is deferred because,
        // unlike the kill path in runVoiceControls, this path has brought only its own group up to
        // date.
        g.state[l] = -1;
        deferRetire(v, currentSample_, false);
        return;
    }
    stepPortamento(v);
    // Both LFO outputs have to be refreshed before updateAmpOutput, since ampLevel reads lfoOut
    // directly as well as through the modulation sources.
    c.lfoOut[1] = lfoValue(v, 1);
    c.lfoOut[0] = lfoValue(v, 0);
    updateAmpOutput(v);
    updatePitch(v);
    updateFilter(v, false);
    updatePan(v, false);
    updateOutputBus(v);
    updateSends(v, false);
}

} // namespace zorv::vortan
