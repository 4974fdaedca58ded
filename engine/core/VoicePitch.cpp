// Pitch (note, slope, scales, tune, bend, ribbon, LFO and EG modulation, portamento) and
// its phase increments, the two LFOs of a voice, and the filter values.

#include "engine/core/ControlTables.h"
#include "engine/core/LfoWaveTable.h"
#include "engine/core/VoiceEngine.h"
#include "engine/core/VoiceFields.h"

#include <algorithm>
#include <cstdlib>

namespace zorv::vortan
{

using namespace voice_fields;

namespace
{
// Scales a controller value from 0 to 127 up to 12287. Larger values, including the unset mark
// 255, give 0.
int unipolarValue(int v)
{
    return v <= 127 ? v * 387 / 4 : 0;
}
} // namespace

// The seed is multiplied by 625 modulo 2^32, and bits 8 to 23 of a second product form the result.
// Seed 1 returns 0 and leaves 625, which returns 476. A seed of 0 would stay 0 for good. All
// callers share one sequence, so each extra draw shifts the later ones.
int16_t VoiceEngine::drawRandom()
{
    const uint32_t s = randomSeed_;
    randomSeed_ = s * 625u;
    const auto product = static_cast<int32_t>(s * 195u);
    return static_cast<int16_t>(product >> 8);
}

// ---------------------------------------------------------------------------
// Pitch

int VoiceEngine::pitchToIncrement(int pitch)
{
    // The whole semitone picks a ratio and the low eight bits refine it. Pitch 0 uses entry 128.
    // The shift rounds down, so pitch -1 uses entry 127 with fine step 255, and the curve stays
    // continuous below zero.
    const int64_t index = (static_cast<int64_t>(pitch) + 32768) >> 8;
    const int64_t c = tables::at(tables::kPitchRatio, index);
    return static_cast<int>(c + c * tables::kFinePitch[pitch & 255] / 65536);
}

// Returns the scale's deviation for a note in 1/256 semitone, plus an optional random rise.
// setNote folds it into the fixed part of the pitch, so it is drawn once per note.
int VoiceEngine::scaleOffset(int voice, int note)
{
    const VoiceNote& n = control(voice).playing;
    int type = common(n.program, ScaleType);
    int key = common(n.program, ScaleKey);
    int random = common(n.program, RandomIntensity);
    // In mode 0 the combination's scale replaces the program's unless bit 6 of the timbre's mode
    // byte is set.
    if (programMode_ == 0 && combination_ != nullptr &&
        ((timbreByteValue(n.timbre, timbre::kModes) >> 6) & 1) == 0)
    {
        type = combination_[combi::kScaleType];
        key = combination_[combi::kScaleKey];
        random = combination_[combi::kRandomIntensity];
    }
    key = std::clamp(key, 0, 11);
    // Degree of the note above the scale key. Adding 24 keeps the dividend positive for low notes:
    // note 60 in key 2 gives 82 % 12 = 10.
    const int i = (note + 24 - key) % 12;
    int cents = 0;
    switch (type)
    {
    case 0:
        break;
    case 1:
        cents = tables::kPureMajorDegree[i] + tables::kPureMajorKey[key];
        break;
    case 2:
        cents = tables::kPureMinorDegree[i] + tables::kPureMinorKey[key];
        break;
    case 3:
        cents = tables::kArabic[i];
        break;
    case 4:
        cents = tables::kPythagoras[i];
        break;
    case 5:
        cents = tables::kWerkmeister[i];
        break;
    case 6:
        cents = tables::kKirnberger[i];
        break;
    case 7:
        cents = tables::kSlendro[i];
        break;
    case 8:
        cents = tables::kPelog[i];
        break;
    case 9:
        // This scale varies over the whole keyboard and so is indexed by note instead of degree.
        cents = tables::at(tables::kStretchTuning, note + 12);
        break;
    case 10:
        cents = globalValue(global::kUserAllNotesScaleFirst + std::clamp(note - key, 0, 127));
        break;
    default:
        // Sixteen user scales of twelve values lie end to end, so type 13 at degree 4 reads entry
        // 28.
        if (type >= 11 && type <= 26)
            cents = globalValue(global::kUserOctaveScaleFirst + (type - 11) * 12 + i);
        break;
    }
    // Drawn even when the random intensity is 0, so that setting does not change the sequence
    // other users see.
    const int d = drawRandom();
    // One cent is about 2.56 units: 100 cents give 256. The random part is positive and stays
    // below 2 to the power of intensity + 1, so intensity 7 adds at most 255, just under a
    // semitone.
    int offset = cents * 656 / 256;
    if (random > 0)
        offset += static_cast<int>((static_cast<int64_t>(d & 0x7FFF) << std::min(random, 16)) / 16384);
    return offset;
}

// Moves the voice to a key and rebuilds what depends on it: glide, key tracking, cutoff offset and
// the constant pitch term that updatePitch adds its modulation to.
void VoiceEngine::setNote(int voice, int key)
{
    VoiceControl& c = control(voice);
    VoiceNote& n = c.playing;
    const uint8_t* block = n.oscillatorBlock;
    if (block == nullptr) return;
    n.key = key;
    const int timbreTranspose =
        programMode_ == 0 ? static_cast<int8_t>(timbreByteValue(n.timbre, timbre::kTranspose)) : 0;
    c.trackKey = foldNote(key + osc(block, Transpose) + 12 * osc(block, Octave) + timbreTranspose);
    const int oldBase = c.basePitch;
    setupPortamento(voice);
    // A drum's pitch was fixed by startDrumSample, so the base that setupPortamento derived from
    // the key is dropped.
    if (c.drumLayer != nullptr) c.basePitch = oldBase;
    c.filterKeyTrack =
        keyTrackValue(block + kOscillatorFields[FilterKeyTrackRecord].field.offset, c.trackKey);
    c.ampKeyTrack = keyTrackValue(block + kOscillatorFields[AmpKeyTrackRecord].field.offset, c.trackKey);
    const int tune = osc(block, Tune) + c.fineTune;
    // The base minus the root key is 0 when a sample plays at its own key. A note 12 above the
    // root on a 24000 Hz sample gives 3072 - 3072 = 0, so it plays one word per output step at
    // 48000 Hz.
    c.setupTerm =
        c.basePitch - c.rootKey + 2 * c.ratePitch + tune * 656 / 256 + scaleOffset(voice, c.trackKey);
    c.keyOffset = c.trackKey * 56 - 1400 + c.drumResonanceOffset * 0; // cutoff offset re-added below
    if (c.drumLayer != nullptr) c.keyOffset += static_cast<int8_t>(c.drumLayer[LayerCutoff]) * 5243 / 64;
    const int64_t kf = c.filterKeyTrack;
    // startFilter computes the same cutoff terms when a voice starts; a change in one place needs
    // the same change in the other, or a voice's filter would jump on its next key.
    c.keyTrackAmountA = static_cast<int32_t>(kf * osc(block, FilterKeyTrack) * 330 / 16384);
    c.keyTrackAmountB =
        static_cast<int32_t>(kf * osc(block, FilterKeyTrack + kFilterBFieldOffset) * 330 / 16384);
}

// Adds one step and stops at the goal. With goal -3072 and step -1000 the offset runs -1000,
// -2000, -3000, -3072. A downward glide keeps its final offset, because its base is still the
// starting pitch; clearing it would jump back up.
void VoiceEngine::stepPortamento(int voice)
{
    VoiceControl& c = control(voice);
    if (c.glideStep == 0) return;
    c.glideOffset += c.glideStep;
    if (c.glideStep < 0 && c.glideOffset < c.glideEnd)
    {
        c.glideOffset = c.glideEnd;
        c.glideStep = 0;
    }
    else if (c.glideStep > 0 && c.glideOffset > 0)
    {
        c.glideOffset = 0;
        c.glideStep = 0;
    }
}

// Sums every pitch source in 1/256 semitone, then turns the sum into two phase increments, one for
// normal playing and one with the loop tuning added.
void VoiceEngine::updatePitch(int voice)
{
    VoiceGroup& g = group(voice);
    const int l = voice & 3;
    VoiceControl& c = g.control[l];
    const VoiceNote& n = c.playing;
    const uint8_t* block = n.oscillatorBlock;
    const auto ch = static_cast<size_t>(n.channel & 15);
    const auto& cc = controllers_[ch];
    const bool combi = programMode_ == 0;

    // Scaled so that a full controller, 127, gives 65516, close to the 65536 that counts as one in
    // the products below.
    const int64_t y = (cc[1] <= 127 && timbreFilterOn(n.timbre, timbre::kFilters1, timbre::kJsPlusYBit))
                          ? static_cast<int64_t>(cc[1]) * 528255 / 1024
                          : 0;
    // A source value of 12287 becomes 65514 here, so a full source applies nearly the whole
    // intensity.
    auto amsPart = [&](int intensityField, int sourceField) -> int64_t
    {
        const int64_t src = static_cast<int64_t>(amsSourceValue(voice, osc(block, sourceField))) * 1365 / 256;
        return tables::intensity(osc(block, intensityField)) * src / 65536;
    };
    auto lfoPart = [&](int lfo) -> int64_t
    {
        const int intensityField = lfo == 0 ? PitchLfo1Intensity : PitchLfo2Intensity;
        const int64_t e = amsPart(lfo == 0 ? PitchLfo1ModIntensity : PitchLfo2ModIntensity,
                                  lfo == 0 ? PitchLfo1ModSource : PitchLfo2ModSource) +
                          y * tables::intensity(osc(block, lfo == 0 ? PitchLfo1JsY : PitchLfo2JsY)) / 65536;
        int intensity = osc(block, intensityField);
        if (lfo == 0) intensity = applySignedControllerShape(intensity, cc[77], 115);
        // The fade-in amplitude scales just the programmed intensity. The modulation and joystick
        // parts bypass it and can bring in vibrato before the fade is done.
        return (e + static_cast<int64_t>(tables::intensity(intensity)) * c.lfo[lfo].amplitude / 65536) *
               c.lfoOut[lfo] / 16384;
    };
    const int64_t k1 = lfoPart(0), k2 = lfoPart(1);

    const int64_t egPart =
        (tables::intensity(osc(block, PitchEgIntensity)) + amsPart(PitchEgModIntensity, PitchEgModSource)) *
        c.eg[kPitchEg].level / 32768;
    const int64_t eg = egPart + amsPart(PitchModIntensity, PitchModSource);

    // With a bend of 8191 and range 2 the result is 511, just under two semitones. A timbre range
    // of -24 or more replaces both oscillator ranges; a lower value hands the choice back to them.
    int64_t b = 4 * static_cast<int64_t>(pitchBend_[ch]);
    const int timbreRange =
        combi ? static_cast<int8_t>(timbreByteValue(n.timbre, timbre::kPitchBendRange)) : 0;
    if (b >= 0)
    {
        const int range = (combi && timbreRange >= -24) ? timbreRange : osc(block, PitchBendUp);
        b = (b * range) >> 7;
    }
    else if (!combi || timbreRange < -24)
    {
        // The oscillator's downward range carries its own sign, so -2 lowers the pitch. The timbre
        // range below is shared with the upward bend and needs no sign change.
        b = -(b * osc(block, PitchBendDown)) / 128;
    }
    else
    {
        b = (b * timbreRange) / 128;
    }
    const int r = cc[16];
    // The value 64 is the ribbon's rest position. 127 is set to 256 instead of 252, so both ends
    // reach the full range in semitones: 0 gives -256 and 127 gives 256.
    if (r != 64 && r <= 127 && timbreFilterOn(n.timbre, timbre::kFilters1, timbre::kRibbonBit))
        b += static_cast<int64_t>(r < 127 ? 4 * r - 256 : 256) * osc(block, PitchRibbon);

    int64_t detune = 0;
    if (combi && combination_ != nullptr)
        detune = static_cast<int64_t>(
                     readS16BE(combination_, combination::timbreByte(n.timbre, timbre::kDetuneHigh))) *
                 256 / 100;

    const int64_t p =
        eg + c.glideOffset + detune + b + 2 * static_cast<int64_t>(masterTuneOffset_) + k1 + k2 + c.setupTerm;
    const int pitch = static_cast<int>(std::clamp<int64_t>(p, -0x40000, 0x40000));
    // Removing the sample's own tuning and root key leaves the pitch as heard: base note plus
    // modulation.
    c.absolutePitch = pitch - c.setupTerm + c.basePitch;

    // Short loops get a lower pitch ceiling, so one step cannot grow far past the loop. Each row
    // up to 255 words adds an octave and doubles the step: 9216 is three octaves with 0x10000,
    // 12288 is four with 0x20000.
    int limit = 0x6000;
    int fixed = 0x1FFFFF;
    // The absolute value serves reversed voices, whose end lies below the loop start.
    const int64_t loopLength = std::llabs(static_cast<int64_t>(g.end[l]) - g.loopStart[l]);
    if (g.loopOn[l] != 0)
    {
        if (loopLength <= 15)
        {
            limit = 9216;
            fixed = 0x10000;
        }
        else if (loopLength < 32)
        {
            limit = 0x3000;
            fixed = 0x20000;
        }
        else if (loopLength < 64)
        {
            limit = 15360;
            fixed = 0x40000;
        }
        else if (loopLength < 128)
        {
            limit = 0x4800;
            fixed = 0x80000;
        }
        else if (loopLength < 256)
        {
            limit = 0x5400;
            fixed = 0x100000;
        }
    }
    // A pitch at the limit already lies past the ratio table: it takes the fixed step too.
    auto increment = [&](int q) { return q >= limit ? fixed : pitchToIncrement(q); };
    g.increment[l] = increment(pitch);
    g.loopIncrement[l] =
        increment(static_cast<int>(std::clamp<int64_t>(p + c.loopTuneTerm, -0x40000, 0x40000)));
}

// ---------------------------------------------------------------------------
// LFOs

int VoiceEngine::startLfo(int voice, int lfo)
{
    VoiceControl& c = control(voice);
    LfoState& s = c.lfo[lfo];
    const VoiceNote& n = c.playing;
    const uint8_t* block = n.oscillatorBlock;
    const int base = lfo * kLfoFieldStride;
    const int waveform = osc(block, Lfo1Waveform + base);
    const bool keySync = osc(block, LfoKeySync + base) != 0;
    const int other = keySync ? -1 : findSoundingVoice(n.timbre, voice, n.oscillator);
    if (other < 0)
    {
        // Bit 1 marks a new cycle and makes lfoValue draw the first random value. Bit 0 says the
        // delay is over.
        s.flags = 2;
        s.phase = waveform == 2 ? (drawRandom() & 0xFFFF) : 0;
        int delay = osc(block, LfoDelay + base);
        if (lfo == 0)
            delay = applyControllerShape(delay, controllers_[static_cast<size_t>(n.channel & 15)][78], 99);
        const int fade = osc(block, LfoFade + base);
        // At the neutral speed of 256, each delay unit lasts two ticks.
        s.delay = std::max(delay, 0) * 512;
        s.fadeIncrement = tables::at(tables::kLfoFade, fade) / 2;
        // With neither delay nor fade the LFO is at full depth at once; otherwise stepLfo raises
        // it from 0.
        s.amplitude = (delay == 0 && fade == 0) ? 0xFFFF : 0;
        if (delay == 0) s.flags |= 1;
    }
    else
    {
        const LfoState& o = control(other).lfo[lfo];
        s.phase = o.phase;
        s.delay = o.delay;
        s.amplitude = o.amplitude;
        s.randomValue = o.randomValue;
        s.randomStep = o.randomStep;
        s.randomTarget = o.randomTarget;
        s.flags = o.flags;
        s.fadeIncrement = tables::at(tables::kLfoFade, osc(block, LfoFade + base)) / 2;
    }
    s.syncReference = tickCount_;
    // Computed here so that the first filter and pitch calculations of the voice have a value. It
    // also consumes the new-cycle flag.
    s.output = lfoValue(voice, lfo);
    return s.output;
}

// Advances delay, fade and phase by one tick; the output is read separately through lfoValue. The
// phase holds still while the delay runs.
void VoiceEngine::stepLfo(int voice, int lfo)
{
    VoiceControl& c = control(voice);
    LfoState& s = c.lfo[lfo];
    const VoiceNote& n = c.playing;
    const uint8_t* block = n.oscillatorBlock;
    const int base = lfo * kLfoFieldStride;
    auto speedPart = [&](int sourceField, int intensityField) -> int64_t
    {
        const int i = std::clamp(osc(block, intensityField + base), -99, 99);
        // 256 is the neutral factor, so the product of two neutral parts divided by 256 is again
        // 256.
        if (i == 0) return 256;
        const int64_t x =
            static_cast<int64_t>(i) * amsSourceValue(voice, osc(block, sourceField + base)) * 330 >> 22;
        // Entry 128 is the centre of the table. Intensity 99 with a source of 12287 moves 95
        // entries up, and the clamp keeps stronger input inside the table.
        return tables::kExponentialModulation[128 + std::clamp<int64_t>(x, -128, 127)];
    };
    // A speed of at least 1 guarantees that a running delay ends.
    const int64_t speed = std::clamp<int64_t>(speedPart(LfoTimeAms1Source, LfoTimeAms1Intensity) *
                                                  speedPart(LfoTimeAms2Source, LfoTimeAms2Intensity) / 256,
                                              1, 0xFFFF);
    s.speed = static_cast<int32_t>(speed);
    if ((s.flags & 1) == 0)
    {
        // The tick that uses up the delay goes on to the fade and phase below, so no extra tick is
        // lost.
        if (s.delay > s.speed)
        {
            s.delay -= s.speed;
            return;
        }
        s.delay = 0;
        s.flags |= 1;
    }
    s.amplitude =
        static_cast<int32_t>(std::min<int64_t>(0xFFFF, s.amplitude + s.fadeIncrement * speed / 256));

    const int waveform = osc(block, Lfo1Waveform + base);
    int64_t step = 0;
    if (osc(block, LfoSync + base) != 0)
    {
        const int period =
            (osc(block, LfoTimes + base) + 1) * tables::kSyncBaseTicks[osc(block, LfoSyncBase + base) & 7];
        // Phase is derived from elapsed ticks and does not accumulate error. With period 96 and
        // 200 ticks elapsed, the reference moves on by two periods, 8 ticks remain and the target
        // is 5461. Negative elapsed time rounds down, so -10 becomes 86.
        int64_t e = static_cast<int64_t>(tickCount_) - s.syncReference;
        if (e >= period || e < 0)
        {
            const int64_t whole = e >= 0 ? e / period : (e - period + 1) / period;
            s.syncReference += static_cast<int32_t>(whole * period);
            e -= whole * period;
            s.flags |= 2;
        }
        const int target = static_cast<int>(e * 0xFFFF / period);
        // The difference modulo 65536 is a forward step that lands exactly on the target, even
        // across the end of a cycle.
        step = (target - s.phase) & 0xFFFF;
    }
    else
    {
        int frequency = osc(block, LfoFrequency + base);
        if (lfo == 0)
            frequency =
                applyControllerShape(frequency, controllers_[static_cast<size_t>(n.channel & 15)][76], 99);
        // The upper bound keeps a step under half a cycle, so the waveform cannot appear to run
        // backwards.
        step = std::clamp<int64_t>(tables::at(tables::kLfoFrequency, frequency) * speed / 256, 1, 27525);
    }
    switch (waveform)
    {
    case 16:
    case 17:
    {
        // The random part of the step makes each cycle a different length. The phase restarts at 0
        // on overflow instead of wrapping, which drops the excess.
        const int64_t next = s.phase + step / 4 + s.randomStep;
        if (next > 0xFFFF)
        {
            s.flags |= 2;
            s.phase = 0;
        }
        else
        {
            s.phase = static_cast<int32_t>(next);
        }
        break;
    }
    case 19:
    {
        // For this waveform the phase is the signed output itself and walks towards a random
        // target. Reaching the target, hitting the limits or running out the counter asks lfoValue
        // for a new one.
        const int64_t move = step / 4 + s.randomStep;
        int64_t next = s.phase + (s.randomTarget >= s.phase ? move : -move);
        if ((s.randomTarget >= s.phase && next >= s.randomTarget) ||
            (s.randomTarget < s.phase && next <= s.randomTarget))
        {
            next = s.randomTarget;
            s.flags |= 2;
        }
        if (next > 0x7FFF || next < -0x7FFF)
        {
            next = std::clamp<int64_t>(next, -0x7FFF, 0x7FFF);
            s.flags |= 2;
        }
        s.phase = static_cast<int32_t>(next);
        // The fixed 35 makes the counter expire even when the step is tiny: from 0xFFFF it takes
        // at most 1873 ticks.
        s.counter -= static_cast<int32_t>(step / 4 + 35);
        if (s.counter <= 0)
        {
            s.counter = 0xFFFF;
            s.flags |= 2;
        }
        break;
    }
    case 20:
    {
        // A random walk: each tick goes up or down by a quarter step, plus a drift that is redrawn
        // once a limit is hit.
        int64_t next = s.phase + s.randomStep + ((drawRandom() & 1) != 0 ? step / 4 : -step / 4);
        if (next > 0x7FFF || next < -0x7FFF)
        {
            next = std::clamp<int64_t>(next, -0x7FFF, 0x7FFF);
            s.flags |= 2;
        }
        s.phase = static_cast<int32_t>(next);
        break;
    }
    default:
    {
        const int64_t next = s.phase + step;
        if (next > 0xFFFF) s.flags |= 2;
        s.phase = static_cast<int32_t>(next & 0xFFFF);
        break;
    }
    }
}

// Turns the phase into an output and clears the new-cycle flag. A second call in the same tick
// therefore repeats held random values and draws no others.
int VoiceEngine::lfoValue(int voice, int lfo)
{
    VoiceControl& c = control(voice);
    LfoState& s = c.lfo[lfo];
    const uint8_t* block = c.playing.oscillatorBlock;
    const int base = lfo * kLfoFieldStride;
    const int waveform = osc(block, Lfo1Waveform + base);
    const int x = s.phase & 0xFFFF;
    const bool newCycle = (s.flags & 2) != 0;
    s.flags = static_cast<uint8_t>(s.flags & ~2);
    auto lerp = [](int a, int b, int f, int shift) { return a + (((b - a) * f) >> shift); };
    int value = 0;
    switch (waveform)
    {
    case 0:
    case 2:
    {
        // The exclusive-or folds the shifted phase into a triangle that starts at 0 and rises:
        // phase 0x4000 gives 32766, 0x8000 gives -2 and 0xC000 gives -32768.
        const int d = static_cast<int16_t>(static_cast<uint16_t>(x + 0x4000));
        value = 2 * ((d ^ (d < 0 ? -1 : 0)) - 0x4000);
        break;
    }
    case 1:
    {
        // The same triangle starting at its peak: 32766 at phase 0, and the lowest value at the
        // middle of the cycle.
        const int d = static_cast<int16_t>(static_cast<uint16_t>(x - 0x8000));
        value = 2 * ((d ^ (x < 0x8000 ? -1 : 0)) - 0x4000);
        break;
    }
    case 3:
        value = 0x8000 - x;
        break;
    case 4:
        // A falling ramp that starts at 0: it drops to -32768 at half phase, then jumps to the top
        // and falls back towards 0.
        value = static_cast<int16_t>(static_cast<uint16_t>(-x));
        break;
    case 5:
        value = x >= 0x8000 ? -0x7FFF : 0x7FFF;
        break;
    case 6:
        value = lerp(LfoWaveTable::sineLookup(x >> 8), LfoWaveTable::sineLookup((x >> 8) + 1), x & 255, 8);
        break;
    case 7:
        value = lerp(tables::kGuitarLfo[x >> 8], tables::kGuitarLfo[std::min((x >> 8) + 1, 255)], x & 255, 8);
        break;
    case 8:
    {
        // One 128-entry curve is read up and then mirrored down, so entries 127 and 128 are equal
        // and the turn has no jump.
        auto tri = [](int i) { return tables::kExponentialLfo[i < 128 ? i : 255 - i]; };
        value = lerp(tri(x >> 8), tri(std::min((x >> 8) + 1, 255)), x & 255, 8);
        break;
    }
    case 9:
    {
        // The exclusive-or reads the curve from the last entry down, which is why the next point
        // is the entry below.
        const int i = (x >> 9) ^ 127;
        value = lerp(tables::kExponentialLfo[i], tables::kExponentialLfo[std::max(i - 1, 0)], x & 511, 9);
        break;
    }
    case 10:
    {
        const int i = x >> 9;
        value = lerp(tables::kExponentialLfo[i], tables::kExponentialLfo[std::min(i + 1, 127)], x & 511, 9);
        break;
    }
    case 11:
        value = x < 0x4000 ? -0x7FFF : (x < 0x8000 ? 0 : (x < 0xC000 ? 0x7FFF : 0));
        break;
    case 12:
        value = x <= 10922  ? -0x7FFF
                : x < 21845 ? -10923
                : x < 32768 ? 10923
                : x < 43691 ? 0x7FFF
                : x < 54613 ? 10923
                            : -10923;
        break;
    case 13:
        value = x < 0x4000 ? 0x7FFF : (x < 0x8000 ? 10923 : (x < 0xC000 ? -10923 : -0x7FFF));
        break;
    case 14:
        value = x <= 10922   ? 0x7FFF
                : x < 21845  ? 19660
                : x < 32768  ? 6553
                : x <= 43690 ? -6553
                : x < 54613  ? -19660
                             : -0x7FFF;
        break;
    case 15:
        if (newCycle) s.randomValue = drawRandom();
        value = s.randomValue;
        break;
    case 16:
    case 17:
        if (newCycle)
        {
            // At least 1, so that the phase keeps moving even when the draw gives 0.
            s.randomStep = std::max(1, (drawRandom() / 4) & 0x3FFF);
            s.randomValue = drawRandom();
        }
        value = waveform == 16 ? s.randomValue : (s.randomValue < 0 ? -0x7FFF : 0x7FFF);
        break;
    case 18:
        if (newCycle)
        {
            // Draws a straight line between random points. The step is half the distance to the
            // next point because x / 32768 runs almost to 2: from 10000 with a draw of 20001 the
            // step is 5000, the middle is 15000, and the next line starts at 20000. Halving also
            // keeps the product with x within 32 bits.
            s.randomValue = static_cast<uint16_t>(s.randomValue + 2 * s.randomStep);
            s.randomStep = (static_cast<uint16_t>(drawRandom()) - s.randomValue) / 2;
            value = static_cast<int16_t>(static_cast<uint16_t>(s.randomValue - 0x8000));
        }
        else
        {
            value = static_cast<int16_t>(
                static_cast<uint16_t>(s.randomValue + s.randomStep * x / 32768 - 0x8000));
        }
        break;
    case 19:
        if (newCycle) s.randomTarget = drawRandom();
        value = std::clamp(s.phase, -0x7FFF, 0x7FFF);
        break;
    case 20:
        if (newCycle) s.randomStep = (drawRandom() / 8);
        value = std::clamp(s.phase, -0x7FFF, 0x7FFF);
        break;
    default:
        value = 0;
        break;
    }
    // Halving leaves room for the offset. Offset 99 adds 16359, about as much as the wave's own
    // peak of 16383, so the sum still fits 16 bits.
    s.output = value / 2 + osc(block, LfoOffset + base) * 661 / 4;
    return s.output;
}

// ---------------------------------------------------------------------------
// Filter values

void VoiceEngine::startFilter(int voice)
{
    VoiceGroup& g = group(voice);
    const int l = voice & 3;
    VoiceControl& c = g.control[l];
    const uint8_t* block = c.playing.oscillatorBlock;
    c.twoFilter = osc(block, FilterType) != 0 ? 1 : 0;
    g.filterType[l] = c.twoFilter;
    c.drumResonanceOffset = c.drumLayer != nullptr ? static_cast<int8_t>(c.drumLayer[LayerResonance]) : 0;
    c.keyOffset = c.trackKey * 56 - 1400;
    if (c.drumLayer != nullptr) c.keyOffset += static_cast<int8_t>(c.drumLayer[LayerCutoff]) * 5243 / 64;
    const int64_t kf = c.filterKeyTrack;
    c.keyTrackAmountA = static_cast<int32_t>(kf * osc(block, FilterKeyTrack) * 330 / 16384);
    c.keyTrackAmountB =
        static_cast<int32_t>(kf * osc(block, FilterKeyTrack + kFilterBFieldOffset) * 330 / 16384);
    startFilterEg(voice);
    updateFilter(voice, true);
}

// Adds all cutoff sources on one scale and interpolates the coefficient in a table. Filter B reads
// the same fields at a fixed distance.
int VoiceEngine::cutoffCoefficient(int voice, int filter, int modulation, int egModulation,
                                   int controller) const
{
    const VoiceControl& c = control(voice);
    const VoiceNote& n = c.playing;
    const uint8_t* block = n.oscillatorBlock;
    const int o = filter == 0 ? 0 : kFilterBFieldOffset;
    const auto& cc = controllers_[static_cast<size_t>(n.channel & 15)];
    const int cutoff =
        applyControllerShape(osc(block, FilterAFrequency + o), cc[static_cast<size_t>(controller)], 99);
    const int egIntensity = applySignedControllerShape(osc(block, FilterEgIntensity + o), cc[79], 99);
    int64_t d = modulation;
    d += static_cast<int64_t>(cutoff) * 0x7FFF;
    // Half the velocity is at most 63, the factor of the envelope intensity, so both weigh alike.
    // The velocity already includes the soft pedal, which therefore also weakens this part.
    d += (static_cast<int64_t>(egIntensity) * 63 +
          static_cast<int64_t>(egModulation) * osc(block, FilterEgModIntensity + o) +
          osc(block, FilterVelocityIntensity + o) * n.velocity / 2) *
         c.eg[kFilterEg].level / 64;
    d += static_cast<int64_t>(osc(block, FilterMod1Intensity + o)) *
         (static_cast<int64_t>(amsSourceValue(voice, osc(block, FilterMod1Source + o))) * 341 / 128);
    d += static_cast<int64_t>(osc(block, FilterMod2Intensity + o)) *
         (static_cast<int64_t>(amsSourceValue(voice, osc(block, FilterMod2Source + o))) * 341 / 128);
    // Cutoff 99 alone gives 268435373, just below 2^28, and so uses the last table interval, 511,
    // with fraction 7. Larger sums return 0 and would otherwise read past the table; negative sums
    // use the first entry.
    const int64_t v = (std::max<int64_t>(d, 0) / 4) * 331;
    if (v > (int64_t{1} << 28) - 1) return 0;
    const auto i = static_cast<size_t>(v >> 19);
    const int a = tables::kCutoffCoefficient[i], b = tables::kCutoffCoefficient[i + 1];
    return a + (((b - a) * static_cast<int>((v >> 16) & 7)) >> 3);
}

// Computes gain, first cutoff and a third value, then sets or ramps them. The third is the second
// cutoff with two filters and the resonance with one, so controller 71 shapes whichever is in use.
void VoiceEngine::updateFilter(int voice, bool start)
{
    VoiceGroup& g = group(voice);
    const int l = voice & 3;
    VoiceControl& c = g.control[l];
    const VoiceNote& n = c.playing;
    const uint8_t* block = n.oscillatorBlock;
    const auto& cc = controllers_[static_cast<size_t>(n.channel & 15)];
    const int64_t j =
        timbreFilterOn(n.timbre, timbre::kFilters1, timbre::kJsMinusYBit) ? unipolarValue(cc[2]) : 0;

    auto input = [&](int filter) -> int64_t
    {
        const int o = filter == 0 ? 0 : kFilterBFieldOffset;
        const int weight = filter == 0 ? 1 : 2;
        int64_t sum = static_cast<int64_t>(filter == 0 ? c.keyTrackAmountA : c.keyTrackAmountB) * 258 +
                      static_cast<int64_t>(c.keyOffset) * 198;
        for (int lfo = 0; lfo < 2; ++lfo)
        {
            const int64_t a =
                (static_cast<int64_t>(amsSourceValue(
                     voice, osc(block, lfo == 0 ? FilterLfo1ModSource : FilterLfo2ModSource))) *
                 336 / 32768) *
                    osc(block, (lfo == 0 ? FilterLfo1ModIntensity : FilterLfo2ModIntensity) + o) +
                j * osc(block, (lfo == 0 ? FilterLfo1JsY : FilterLfo2JsY) + o);
            const int64_t term =
                ((a / 4) + static_cast<int64_t>(
                               osc(block, (lfo == 0 ? FilterLfo1Intensity : FilterLfo2Intensity) + o)) *
                               c.lfo[lfo].amplitude / 2048) *
                c.lfoOut[lfo] / 16;
            sum += weight * term;
        }
        return sum;
    };
    // A source of 12287 becomes 62, close to the 63 that scales the envelope intensity in
    // cutoffCoefficient.
    const int egMod = amsSourceValue(voice, osc(block, FilterEgModSource)) * 336 / 65536;
    const int coefficientA = cutoffCoefficient(
        voice, 0, static_cast<int>(std::clamp<int64_t>(input(0), INT32_MIN, INT32_MAX)), egMod, 74);
    const int trim = osc(block, FilterTrim);
    int gain = 0, third = 0;
    if (c.twoFilter != 0)
    {
        third = cutoffCoefficient(
            voice, 1, static_cast<int>(std::clamp<int64_t>(input(1), INT32_MIN, INT32_MAX)), egMod, 71);
        gain = trim >= 99 ? 13107 : trim * 265 / 2;
    }
    else
    {
        int64_t resonance =
            (static_cast<int64_t>(applyControllerShape(osc(block, FilterResonance), cc[71], 99)) +
             c.drumResonanceOffset) *
                332 +
            static_cast<int64_t>(osc(block, ResonanceModIntensity)) *
                amsSourceValue(voice, osc(block, ResonanceModSource)) * 55 / 2048;
        resonance = std::clamp<int64_t>(resonance, 0, 0x7FFF);
        // The allowed resonance depends on the cutoff coefficient, so that must be calculated
        // first.
        const int limit = tables::interpolate33(tables::kResonanceLimit, coefficientA);
        int64_t limited = 0;
        // Above 0x4000 the limit scales the resonance, and below it cuts it off. The test for
        // 0x7FFF treats that limit as exactly one, where the division would lose a little.
        if (coefficientA > 0x4000)
            limited = limit == 0x7FFF ? resonance : limit * resonance / 32768;
        else
            limited = std::min<int64_t>(limit, resonance);
        const int64_t inputGain =
            tables::interpolate33(tables::kInputGainByResonance, static_cast<int>(limited));
        const int64_t trimFactor = trim >= 99 ? 0x7FFF : trim * 331;
        // The gain follows the resonance after limiting. With no resonance and trim 99, an input
        // gain of 16000 comes out as 15999.
        gain = static_cast<int>(
            std::min<int64_t>(inputGain * (limited / 2 + 2048) / 32768 * trimFactor / 2048, 0x7FFF));
        third = static_cast<int>(limited);
    }
    const int values[3] = {gain, coefficientA, third};
    for (int r = 0; r < 3; ++r)
    {
        if (start)
        {
            // A new voice jumps straight to its values; a ramp would slide in from whatever the
            // slot held before.
            g.rampCurrent[r][l] = g.rampTarget[r][l] = values[r];
            g.rampStep[r][l] = 0;
        }
        else
        {
            const int old = c.filterValue[r];
            const int diff = values[r] - old;
            // Rounding the step away from 0 makes each ramp finish within 768 steps: a difference
            // of 1000 gives step 2 and takes 500, and a difference of 100 gives step 1. Plain
            // division would leave small changes stuck at 0.
            const int step = diff > 0 ? diff / 768 + 1 : (diff < 0 ? diff / 768 - 1 : 0);
            setRamp(voice, r, values[r], step);
        }
        // Stored as the starting point of the next difference, so it must be updated on both
        // paths.
        c.filterValue[r] = values[r];
    }
}

} // namespace zorv::vortan
