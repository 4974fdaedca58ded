// Oscillator start: choosing the sample of a voice (multisample zones, drum samples and
// user multisamples), its addresses, level, tuning and pan, portamento and the start of
// the voice's control side. Every address is checked against the data it reads.

#include "engine/core/ControlTables.h"
#include "engine/core/SampleTables.h"
#include "engine/core/VoiceEngine.h"
#include "engine/core/VoiceFields.h"
#include "engine/core/VortanLibrary.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan
{

using namespace voice_fields;

// Brings a note into 0 to 127 but keeps its pitch class, so a transposition past either end lands
// in the lowest or highest twelve keys: -1 and -13 both give 11, 128 and 140 both give 116.
int VoiceEngine::foldNote(int note)
{
    if (note < 0) return 11 - ((-note - 1) % 12);
    if (note >= 128) return (note - 128) % 12 + 116;
    return note;
}

// Works in 1/256 semitone and pivots on key 60, where each slope branch yields 15360. The slope
// counts tenths of a semitone per key: slope 5 at note 72 gives 5 * 12 * 820 / 32 + 15360 = 16897,
// about six semitones above the pivot.
int VoiceEngine::pitchSlopeNote(int slope, int note, int transpose)
{
    int d = 0;
    if (slope == 10)
        d = note * 256;
    else if (slope == -10)
        d = std::max(0, 30720 - 256 * note);
    else if (slope == 0)
        d = 15360;
    else if (slope == 20)
        d = (note - 30) * 512;
    else
        d = std::max(0, slope * (note - 60) * 820 / 32 + 15360);
    if (slope != 10) d = std::min(d, 0x7FFF);
    d = std::max(d, 0);
    // Transposition is added after the slope, so it stays in whole semitones on a flat or inverted
    // keyboard. Folding touches the whole note and leaves the fraction alone.
    const int result = foldNote(transpose + d / 256);
    return result * 256 + (d % 256);
}

// The reduction starts at 8 for controller value 68 and grows to 15 at 127, so velocity 100
// becomes 85. A result of 1 or less is returned as 0, which also catches negative values.
int VoiceEngine::applySoftPedal(int channel, int velocity) const
{
    const int s = controllers_[static_cast<size_t>(channel & 15)][67];
    const int reduction = s <= 67 ? 0 : 8 + (s - 68) / 8;
    const int result = velocity - reduction;
    return result <= 1 ? 0 : result;
}

// The pending note and its note-off flag are saved around initVoice, because startOscillator reads
// the assigned note right after this call.
void VoiceEngine::clearVoiceForStart(int voice)
{
    const VoiceNote assigned = control(voice).assigned;
    const uint8_t startAtNoteOff = control(voice).startAtNoteOff;
    initVoice(voice);
    control(voice).assigned = assigned;
    control(voice).startAtNoteOff = startAtNoteOff;
}

// Settles the glide time from controller, timbre and oscillator settings, then splits the pitch
// into a fixed base and a moving offset that stepPortamento advances.
void VoiceEngine::setupPortamento(int voice)
{
    VoiceControl& c = control(voice);
    const VoiceNote& n = c.playing;
    const auto ch = static_cast<size_t>(n.channel & 15);
    const uint8_t* block = n.oscillatorBlock;
    const bool portamentoSwitch = osc(block, Portamento) != 0;
    int t = controllers_[ch][5];
    // The value 255 stands for a controller that has not been set, here and for controller 65
    // below, so the stored settings decide instead.
    if (t == 255) t = n.portamentoTime;
    const int cc65 = controllers_[ch][65];
    if (programMode_ == 1)
    {
        if (cc65 == 255)
            t = portamentoSwitch ? t : 0;
        else if (cc65 < 64)
            t = 0;
    }
    else if (!timbreByteBit(n.timbre, timbre::kFilters1, timbre::kPortamentoBit))
    {
        t = 0;
    }
    else if (cc65 == 255)
    {
        // The timbre byte acts as a switch here: -1 hands the choice to the oscillator, 0 turns
        // the glide off, and other values keep the time found above.
        const int byte = static_cast<int8_t>(timbreByteValue(n.timbre, timbre::kPortamentoTime));
        if (byte == -1)
            t = portamentoSwitch ? t : 0;
        else if (byte == 0)
            t = 0;
    }
    else if (cc65 < 64)
    {
        t = 0;
    }
    const int rate = tables::at(tables::kPortamentoRate, t);
    const int transpose =
        12 * osc(block, Octave) + osc(block, Transpose) +
        (programMode_ == 0 ? static_cast<int8_t>(timbreByteValue(n.timbre, timbre::kTranspose)) : 0);
    const int slope = osc(block, PitchSlope);
    const int target = pitchSlopeNote(slope, n.key, transpose);
    const auto timbre = static_cast<size_t>(n.timbre & 15);
    // With the fingered setting on, a glide also needs a previous key in the timbre's mono state,
    // which is -1 when there is none.
    const bool fingeredOk = osc(block, PortamentoFingered) == 0 || mono_[timbre].previousLast != -1;
    if (fingeredOk && soundingKey_[timbre] != 255 && rate != 0)
    {
        const int start = pitchSlopeNote(slope, soundingKey_[timbre], transpose);
        // The base is the higher of the two pitches and the offset is zero or negative. At slope
        // 10, going from 72 to 60 keeps base 18432 and runs the offset from 0 to -3072; going from
        // 60 to 72 has the same base and runs from -3072 to 0. startMultisample picks its zone
        // from this base.
        if (target < start)
        {
            c.glideOffset = 0;
            c.glideStep = -rate;
            c.glideEnd = target - start;
            c.basePitch = start;
        }
        else
        {
            c.glideOffset = start - target;
            c.glideStep = rate;
            c.glideEnd = 0;
            c.basePitch = target;
        }
    }
    else
    {
        c.glideOffset = c.glideStep = c.glideEnd = 0;
        c.basePitch = target;
    }
}

bool VoiceEngine::setWaveRange(int voice, const int16_t* base, int64_t words, int64_t position,
                               int64_t loopStart, int64_t end)
{
    if (base == nullptr || words <= 0) return false;
    // The three positions come in either order, since a reversed voice ends below its start.
    // Nothing in the group is written until all of them lie inside the block.
    const int64_t lo = std::min({position, loopStart, end});
    const int64_t hi = std::max({position, loopStart, end});
    // The upper cap keeps the positions, and the three-word margin added below, within 32 bits.
    if (lo < 0 || hi >= words || hi > 0x7FFFFFF0) return false;
    VoiceGroup& g = group(voice);
    const int l = voice & 3;
    g.wave[l] = base;
    g.position[l] = static_cast<int32_t>(position);
    g.fraction[l] = 0;
    g.loopStart[l] = static_cast<int32_t>(loopStart);
    g.end[l] = static_cast<int32_t>(end);
    // Interpolation uses up to two words past the position in its direction; the renderer
    // loads up to three at once, so that is the margin the memory must hold.
    g.readLow[l] = static_cast<int32_t>(std::max<int64_t>(0, lo - 3));
    g.readHigh[l] = static_cast<int32_t>(std::min<int64_t>(words - 1, hi + 3));
    return true;
}

bool VoiceEngine::startDrumSample(int voice)
{
    VoiceGroup& g = group(voice);
    const int l = voice & 3;
    VoiceControl& c = g.control[l];
    VoiceNote& n = c.playing;
    c.glideOffset = c.glideStep = c.glideEnd = 0;
    const uint8_t* key = n.drumKey;
    if (key == nullptr) return false;
    // The layer is chosen with the velocity as played; the soft pedal lowers it afterwards and so
    // cannot switch layers.
    const int layer = n.velocity >= drum(key, VelocitySampleSwitch) ? 0 : 1;
    // The second layer's bytes start 12 after the first, so later reads through drumLayer need no
    // layer number.
    c.drumLayer = key + (layer == 0 ? 0 : 12);
    n.velocity = applySoftPedal(n.channel, n.velocity);
    const int bank = drum(key, LayerBank, layer);
    const int number = drum(key, LayerSampleNo, layer) & 0x3FFF;
    const auto source = drumSampleSource(bank, number);
    if (bank == kUserSampleBank || !source || !sourceFitsWaveMemory(*source, waveWords_)) return false;
    const SampleHeader& h = source->header;
    const SampleAddresses a = decodeAddresses(h);
    const int16_t* base = wave_ + source->setWordOffset;
    // Decoded addresses count from the start of the sample set, so the limit is what remains of
    // wave memory after that offset.
    const int64_t words = static_cast<int64_t>(waveWords_) - source->setWordOffset;
    bool ok = false;
    if (drum(key, LayerReverse, layer) != 0)
    {
        // A reversed drum plays once: the loop is off, and the start address fills the loop
        // argument so that the range check still gets a valid value.
        g.reverse[l] = 1;
        g.loopOn[l] = 0;
        ok = setWaveRange(voice, base, words, a.reverseStart, a.reverseStart, a.reverseEnd);
    }
    else
    {
        g.reverse[l] = 0;
        const bool alternate = drum(key, LayerStartOffset, layer) != 0 && !h.noAlternateStart();
        g.loopOn[l] = h.loopOff() ? 0 : 1;
        ok = setWaveRange(voice, base, words, alternate ? a.alternateStart : a.start, a.loopStart, a.end);
    }
    if (!ok) return false;
    g.threePoint[l] = h.threePoint() ? 1 : 0;
    c.levelWord = (127 << 8) | (drum(key, LayerLevel, layer) & 0xFF);
    c.rootKey = 60 * 256;
    // Drum pitch comes from the key's offset to 60 and not from the played note, with the slope of
    // the program's first oscillator block.
    int basePitch = pitchSlopeNote(osc(oscillatorBlock(n.program, 0), PitchSlope), 60 - n.drumKeyOffset, 0);
    while (basePitch < 0) basePitch += 3072;
    while (basePitch > 0x7FFF) basePitch -= 3072;
    c.basePitch = basePitch;
    // Tuning is in cents, so a transpose of -12 with tune 5 gives -1195.
    c.fineTune = drum(key, LayerTune, layer) + 100 * drum(key, LayerTranspose, layer);
    c.ratePitch = h.ratePitch();
    c.loopTune = h.loopTune();
    c.decayOffset = 0;
    c.panByte = 64;
    return true;
}

bool VoiceEngine::startMultisample(int voice)
{
    VoiceGroup& g = group(voice);
    const int l = voice & 3;
    VoiceControl& c = g.control[l];
    VoiceNote& n = c.playing;
    const uint8_t* block = n.oscillatorBlock;
    const int bottom = osc(block, VelocityZoneBottom), top = osc(block, VelocityZoneTop);
    // Taking the smaller and larger bound lets the zone work when bottom and top are stored in
    // swapped order.
    if (n.velocity < std::min(bottom, top) || n.velocity > std::max(bottom, top)) return false;
    const int layer = n.velocity >= osc(block, VelocitySwitch) ? 0 : 5; // Hi fields, else Low
    const int bank = osc(block, HiBank + layer);
    const int number = osc(block, HiSampleNo + layer) & 0xFFF;
    const bool startOffset = osc(block, HiStartOffset + layer) != 0;
    const bool reverseSwitch = osc(block, HiReverse + layer) != 0;
    const int level = osc(block, HiLevel + layer);

    const UserMultisample* user = nullptr;
    if (bank == kUserSampleBank)
    {
        user = (owner_ != nullptr && number <= 999) ? owner_->getUserMultisample(number) : nullptr;
        if (user == nullptr) return false;
    }
    else if (!hasSampleTables(bank) || number >= sampleBankInfo(bank).multisamples)
    {
        return false;
    }

    // Order matters from here: the velocity tests above need the unreduced value, and the zone
    // search below needs the base pitch that setupPortamento writes.
    n.velocity = applySoftPedal(n.channel, n.velocity);
    setupPortamento(voice);
    const int note = c.basePitch / 256;

    if (user != nullptr)
    {
        const int count = std::min<int>(user->count, static_cast<int>(user->samples.size()));
        const Sampling::UserSample* s = nullptr;
        // The first sample whose top key reaches the note wins, so samples must be stored in
        // rising key order. Empty slots are passed over and the next higher one covers their keys.
        for (int i = 0; i < count; ++i)
        {
            const auto& candidate = user->samples[static_cast<size_t>(i)];
            if (candidate.topKey >= note && candidate.sampleCount != 0)
            {
                s = &candidate;
                break;
            }
        }
        if (s == nullptr) return false;
        const int64_t words = std::min<int64_t>(s->sampleCount, static_cast<int64_t>(s->pcm.size()));
        bool ok = false;
        if (!reverseSwitch && s->forward != 0)
        {
            g.reverse[l] = 0;
            ok = setWaveRange(voice, s->pcm.data(), words, s->start, s->loopStart, s->end);
        }
        else
        {
            g.reverse[l] = 1;
            // Playing backwards swaps start and end. The voice keeps a pointer into this sample's
            // data, so that storage must outlive the sounding voice.
            ok = setWaveRange(voice, s->pcm.data(), words, s->end, s->loopStart, s->start);
        }
        if (!ok) return false;
        g.threePoint[l] = 0;
        g.loopOn[l] = s->loopOn != 0 ? 1 : 0;
        // The cast keeps a negative offset inside the low byte; sign extension would otherwise
        // overwrite the level above it.
        c.levelWord = (level << 8) | (static_cast<uint8_t>(s->levelOffset));
        c.rootKey = s->rootKey * 256;
        c.fineTune = s->fineTune;
        const double rate = s->sampleRate > 0 ? static_cast<double>(s->sampleRate) : 48000.0;
        // Half the usual pitch unit, 1536 per octave, because setNote doubles it. A 24000 Hz
        // sample gives -1536, which becomes -3072, one octave down; a missing rate counts as 48000
        // and gives 0.
        c.ratePitch = static_cast<int>(std::trunc(1536.0 * std::log2(rate / 48000.0)));
        c.loopTune = s->loopTune;
        c.decayOffset = s->decayOffset();
        c.panByte = s->pan & 0x7F;
        return true;
    }

    const int zoneIndex = findZoneIndex(bank, number, note);
    const auto zone = sampleZone(bank, zoneIndex);
    const auto entry = multisampleEntry(bank, number);
    if (zoneIndex < 0 || !zone || !entry) return false;
    const auto source = zoneSource(bank, *zone);
    if (!source || !sourceFitsWaveMemory(*source, waveWords_)) return false;

    // Group 0 means no exclusivity. Otherwise the voice stores its group, so that later notes can
    // find it, and silences other active voices of the same timbre and group.
    if (zone->exclusiveGroup() != 0)
    {
        n.exclusiveGroup = zone->exclusiveGroup();
        for (int v = 0; v < maxVoices_; ++v)
        {
            if (v == voice) continue;
            const VoiceGroup& og = group(v);
            const int ol = v & 3;
            if (og.state[ol] == -1 || og.control[ol].playing.timbre != n.timbre ||
                og.control[ol].playing.exclusiveGroup != n.exclusiveGroup)
                continue;
            killVoice(v);
        }
    }

    const SampleHeader& h = source->header;
    const SampleAddresses a = decodeAddresses(h);
    const int16_t* base = wave_ + source->setWordOffset;
    const int64_t words = static_cast<int64_t>(waveWords_) - source->setWordOffset;
    bool ok = false;
    if (reverseSwitch || h.storedReversed())
    {
        g.reverse[l] = 1;
        // A sample stored backwards keeps its loop, while one reversed by the switch plays once.
        g.loopOn[l] = (h.storedReversed() && !h.loopOff()) ? 1 : 0;
        ok = setWaveRange(voice, base, words, a.reverseStart, a.reverseStart, a.reverseEnd);
    }
    else
    {
        g.reverse[l] = 0;
        // The alternate start needs the oscillator's setting and the consent of both the
        // multisample entry and the sample header.
        const bool alternate = startOffset && !entry->noAlternateStart() && !h.noAlternateStart();
        g.loopOn[l] = h.loopOff() ? 0 : 1;
        ok = setWaveRange(voice, base, words, alternate ? a.alternateStart : a.start, a.loopStart, a.end);
    }
    if (!ok) return false;
    g.threePoint[l] = h.threePoint() ? 1 : 0;
    c.levelWord = (level << 8) | static_cast<uint8_t>(zone->levelOffset());
    c.rootKey = zone->rootKey() * 256;
    c.fineTune = zone->fineTune();
    c.ratePitch = h.ratePitch();
    c.loopTune = h.loopTune();
    c.decayOffset = zone->decayOffset();
    c.panByte = zone->pan() & 0x7F;
    return true;
}

// Starts the assigned note: the sample is set up first and the control side last, since the
// controls read the key, drum layer and loop data left by the first part. A failed start retires
// the voice and returns false.
bool VoiceEngine::startOscillator(int voice)
{
    if (voice < 0 || voice >= kMaxVoices) return false;
    clearVoiceForStart(voice);
    VoiceGroup& g = group(voice);
    const int l = voice & 3;
    VoiceControl& c = g.control[l];
    c.playing = c.assigned;
    VoiceNote& n = c.playing;
    if (n.program == nullptr || n.oscillatorBlock == nullptr)
    {
        retireVoice(voice);
        return false;
    }
    const uint8_t* block = n.oscillatorBlock;
    const int timbreTranspose =
        programMode_ == 0 ? static_cast<int8_t>(timbreByteValue(n.timbre, timbre::kTranspose)) : 0;
    c.trackKey = foldNote(n.key + osc(block, Transpose) + 12 * osc(block, Octave) + timbreTranspose);
    // The voice counts as inactive until its sample is found, so a start that fails midway leaves
    // no half-prepared voice sounding.
    g.state[l] = -1;
    c.countdown = 0;
    g.timbre[l] = n.timbre & 7;
    g.oscillator[l] = n.oscillator & 1;

    const bool drums = common(n.program, OscillatorMode) == kOscillatorModeDrums;
    const bool ok = drums ? startDrumSample(voice) : startMultisample(voice);
    if (!ok)
    {
        g.wave[l] = nullptr;
        retireVoice(voice);
        return false;
    }
    // setNote and startFilter take a non-null drum layer as the sign of a drum voice, so it must
    // be null for multisamples.
    if (!drums) c.drumLayer = nullptr;
    c.countdown = 768;
    g.state[l] = 1;
    markGroupInUse(voice);
    startControls(voice);
    return true;
}

// The key tracking and LFO values come before startFilter because the first filter calculation
// uses them.
void VoiceEngine::startControls(int voice)
{
    VoiceGroup& g = group(voice);
    const int l = voice & 3;
    VoiceControl& c = g.control[l];
    const uint8_t* block = c.playing.oscillatorBlock;
    updateOutputBus(voice);
    updateSends(voice, true);
    c.filterKeyTrack =
        keyTrackValue(block + kOscillatorFields[FilterKeyTrackRecord].field.offset, c.trackKey);
    c.ampKeyTrack = keyTrackValue(block + kOscillatorFields[AmpKeyTrackRecord].field.offset, c.trackKey);
    c.lfo[0].startFlag = 0;
    c.lfo[1].startFlag = 1;
    // Both LFOs may draw from the shared random sequence, so swapping these two calls would change
    // which one gets which number.
    c.lfoOut[1] = startLfo(voice, 1);
    c.lfoOut[0] = startLfo(voice, 0);
    startFilter(voice);
    startAmp(voice);
    c.ampRampState = 2;
    startPitchEg(voice);
    startPan(voice);
    // Cleared filter memory keeps the tail of an earlier sound out of the new one.
    for (float& s : g.filterState[l]) s = 0.0f;
    g.inLoop[l] = 0;
}

} // namespace zorv::vortan
