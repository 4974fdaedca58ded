/*
 * Builds a playable voice engine in memory, so that tests can compare rendered samples with
 * pitches and timings worked out by hand. The constructor fills the wave memory, describes it in
 * bank 0's tables, installs those tables and hands the engine pointers to the wave and edit area.
 * A test then writes program fields, queues MIDI events and calls render, which returns one bus as
 * a plain vector. The free functions at the end measure such vectors. Wave layout and sample
 * headers are computed separately from the same constants, so a change to one needs the same
 * change in the other.
 */
#pragma once

// A voice engine with sample tables and wave memory of the test's own: a looped sine of
// 440 Hz (11 cycles in 1200 words), a ramp played once, the same ramp stored reversed
// with a loop, and looped white noise. The program is set up field by field.

#include "engine/core/SampleTables.h"
#include "engine/core/VoiceEngine.h"
#include "engine/core/VoiceFields.h"
#include "engine/params/ParameterMemory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace voice_test
{
using namespace zorv::vortan;
namespace vf = zorv::vortan::voice_fields;

// Multisample numbers of bank 0.
inline constexpr int kSine = 0;     // root key 69: 440 Hz
// It shares header 0 with kSine. Key 69 lies 12 semitones above root 57, so it sounds at 880 Hz.
inline constexpr int kSineHigh = 1; // the same sine with root key 57 (an octave up)
inline constexpr int kRamp = 2;     // rising ramp, no loop
inline constexpr int kRampStoredReversed = 3;
inline constexpr int kNoise = 4;     // looped white noise, root key 69
inline constexpr int kExclusive = 5; // the sine in a zone of exclusive group 3
inline constexpr int kSineZones = 6; // a sine per octave, zones rooted on the A keys 33..105

// Eleven whole cycles fit the loop, so it wraps without a jump. Read at one word per sample at 48
// kHz this gives 48000 * 11 / 1200 = 440 Hz.
inline constexpr int32_t kSineWords = 1200;
// The ramp fills words 1210 to 6009. The gaps before and after it stay zero, which keeps it apart
// from the sine and the noise.
inline constexpr int32_t kRampFirst = 1210, kRampWords = 4800;
inline constexpr int32_t kNoiseFirst = 6100, kNoiseWords = 48000;
inline constexpr int32_t kZoneSinesFirst = kNoiseFirst + kNoiseWords + 16;
// Zone 0 has 9600 words, so 48000 * 11 / 9600 = 55 Hz, the pitch of key 33. Zone 6 has 150 words
// and gives 3520 Hz, the pitch of key 105.
inline constexpr int kZoneSineCount = 7; // roots 33, 45, .. 105: 11 cycles in 9600 >> octave words

// Copying is deleted because the installed tables, the engine's data pointers and the bus pointers
// all refer to this object's own buffers. The engine is declared after the edit area and the wave,
// so it is destroyed before them.
class VoiceRig
{
public:
    static constexpr unsigned kChunk = 512;

    VoiceRig() : edit(std::make_unique<EditArea>())
    {
        // The order matters: the wave must have its final size before setData takes its address,
        // and the tables must be filled before they are installed.
        buildWave();
        buildTables();
        setSampleBankTablesForTest(&tables);
        engine.setData(wave.data(), edit->combination, edit->program, edit->globals, wave.size());
        for (int b = 0; b < VoiceEngine::kBusCount; ++b)
            buses[static_cast<size_t>(b)] = storage.data() + static_cast<size_t>(b) * kChunk;
        setupProgram(kSine);
    }
    // Takes the installed tables away before the vectors behind them are freed. With two rigs
    // alive, destroying either one clears the installed pointer.
    ~VoiceRig() { setSampleBankTablesForTest(nullptr); }
    VoiceRig(const VoiceRig&) = delete;
    VoiceRig& operator=(const VoiceRig&) = delete;

    uint8_t* program() { return edit->program; }
    uint8_t* oscBlock(int oscillator = 0)
    {
        // Oscillator blocks lie one after another in the program, so oscillator 1 starts one
        // kOscillatorBlockSize after oscillator 0.
        return edit->program + kOscillatorBlockOffset +
               kOscillatorBlockSize * static_cast<size_t>(oscillator);
    }
    void osc(int field, int value, int oscillator = 0)
    {
        writeFieldSaturated(oscBlock(oscillator), kOscillatorFields[field].field, value);
    }
    void common(int index, int value)
    {
        // The index counts in program parameter numbers, whose common fields start at 62: index 62
        // selects entry 0 of the table. A smaller index would reach in front of it.
        writeFieldSaturated(edit->program, kProgramCommonFields[index - 62].field, value);
    }
    uint8_t* drumKey(int key)
    {
        // Key records are 32 bytes long and stored in key order, so key 2 starts 64 bytes after
        // the first one.
        return edit->program + kBlockDrumKitOffset + kDrumKitKeyOffset + 32 * static_cast<size_t>(key);
    }
    void drum(int key, int field, int value)
    {
        writeFieldSaturated(drumKey(key), kDrumKitKeyFields[field].field, value);
    }

    /** A drum-kit key that takes note-on and note-off and plays drum sample 0 (the sine). */
    void drumKeyPlaysSine(int key)
    {
        drum(key, vf::VoiceAssign, 1);
        drum(key, vf::ReceiveNoteOn, 1);
        drum(key, vf::ReceiveNoteOff, 1);
        drum(key, vf::LayerBank, 0);
        drum(key, vf::LayerSampleNo, 0);
        drum(key, vf::LayerLevel, 0);
    }

    /** One oscillator playing a multisample of bank 0 with a flat, open sound. */
    void setupProgram(int multisample, int oscillator = 0)
    {
        // Setting up oscillator 0 wipes the whole program, the other oscillator and the drum kit
        // included. Call it for oscillator 0 first, and make field changes of your own after it.
        if (oscillator == 0) std::fill(edit->program, edit->program + kProgramEditBlockSize, uint8_t{0});
        // The two layers repeat the same fields five apart. Both get the same multisample, so the
        // sound does not depend on which layer a velocity selects.
        for (int layer : {0, 5})
        {
            osc(vf::HiBank + layer, 0, oscillator);
            osc(vf::HiSampleNo + layer, multisample, oscillator);
            osc(vf::HiLevel + layer, 127, oscillator);
        }
        // Velocities 1 to 127 are all inside the zone, so a test may use whichever it likes.
        osc(vf::VelocityZoneBottom, 1, oscillator);
        osc(vf::VelocityZoneTop, 127, oscillator);
        osc(vf::VelocitySwitch, 1, oscillator);
        osc(vf::PitchSlope, 10, oscillator);
        osc(vf::PitchBendUp, 12, oscillator);
        osc(vf::PitchBendDown, -12, oscillator);
        osc(vf::FilterAFrequency, 99, oscillator);
        osc(vf::FilterAFrequency + vf::kFilterBFieldOffset, 99, oscillator);
        osc(vf::FilterTrim, 99, oscillator);
        osc(vf::FilterKeyTrackRecord + 2, 127, oscillator); // key high
        osc(vf::AmpKeyTrackRecord + 2, 127, oscillator);
        osc(vf::AmpLevel, 127, oscillator);
        // Attack, break and sustain levels are equal, so a held note keeps a steady level that can
        // be measured. Fields not written here stay zero from the fill.
        osc(vf::AmpEgAttackLevel, 99, oscillator);
        osc(vf::AmpEgBreakLevel, 99, oscillator);
        osc(vf::AmpEgSustainLevel, 99, oscillator);
        osc(vf::OutputPan, 64, oscillator);
        osc(vf::LfoFrequency, 20, oscillator);
        osc(vf::LfoFrequency + vf::kLfoFieldStride, 20, oscillator);
    }

    /** Replaces the flags byte of a sample header (three-point interpolation, loop off, ...). */
    void setHeaderFlags(int index, uint8_t flags)
    {
        // The index is a header number, not a multisample number: header 1 is the ramp, while
        // multisample 1 is kSineHigh. Changing header 0 affects kSine, kSineHigh, kExclusive and
        // drum sample 0 together. The installed table points at these bytes, so nothing has to be
        // installed again.
        headers[static_cast<size_t>(index) * SampleHeader::kSize + 3] = flags;
    }

    // The status bytes carry channel 0 in their low four bits, so these helpers address the first
    // MIDI channel.
    void note(int key, int velocity, int32_t time = 0) { engine.queueMidiEvent(0x90, key, velocity, time); }
    void noteOff(int key, int32_t time = 0) { engine.queueMidiEvent(0x80, key, 0, time); }
    void cc(int controller, int value) { engine.queueMidiEvent(0xB0, controller, value, 0); }

    /** Renders `frames` samples and returns bus `bus` of timbre 0 (0 = oscillator 1 left). */
    std::vector<float> render(size_t frames, int bus = 0)
    {
        std::vector<float> out;
        out.reserve(frames);
        while (frames > 0)
        {
            // Long requests are split to fit the buses: 1000 frames become chunks of 512 and 488.
            // Chunk boundaries can matter to a test that compares two renders.
            const unsigned n = static_cast<unsigned>(std::min<size_t>(frames, kChunk));
            // Clearing first means that a bus the engine leaves untouched reads as silence and not
            // as the previous chunk.
            std::fill(storage.begin(), storage.end(), 0.0f);
            engine.render(buses.data(), n);
            out.insert(out.end(), buses[static_cast<size_t>(bus)], buses[static_cast<size_t>(bus)] + n);
            frames -= n;
        }
        return out;
    }

    std::unique_ptr<EditArea> edit;
    std::vector<int16_t> wave;
    VoiceEngine engine{nullptr};
    std::vector<float> storage = std::vector<float>(VoiceEngine::kBusCount * kChunk, 0.0f);
    std::array<float*, VoiceEngine::kBusCount> buses{};

private:
    void buildWave()
    {
        // The zone sines need 19050 words plus seven gaps of 4, which is 19078; the 19216 reserved
        // here cover that. Words not written below stay zero.
        wave.assign(static_cast<size_t>(kZoneSinesFirst + 2 * 9600 + 16), 0);
        for (int i = 0; i < kSineWords; ++i)
            wave[static_cast<size_t>(i)] = static_cast<int16_t>(
                std::lround(30000.0 * std::sin(2.0 * 3.14159265358979 * 11.0 * i / kSineWords)));
        for (int i = 0; i < kRampWords; ++i)
            wave[static_cast<size_t>(kRampFirst + i)] = static_cast<int16_t>(-16000 + 32000 * i / kRampWords);
        // The fixed seed gives the same noise on each run with a given standard library, so
        // measured levels can be repeated.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> noise(-20000, 20000);
        for (int i = 0; i < kNoiseWords; ++i)
            wave[static_cast<size_t>(kNoiseFirst + i)] = static_cast<int16_t>(noise(random));
        // The start positions advance by words + 4, exactly as in buildTables. Change both loops
        // together, or the headers will point into a neighbouring sine.
        int32_t first = kZoneSinesFirst;
        for (int z = 0; z < kZoneSineCount; ++z)
        {
            const int words = 9600 >> z;
            for (int i = 0; i < words; ++i)
                wave[static_cast<size_t>(first + i)] = static_cast<int16_t>(
                    std::lround(30000.0 * std::sin(2.0 * 3.14159265358979 * 11.0 * i / words)));
            first += words + 4;
        }
    }

    // Addresses are absolute word positions in the wave memory. The alternate start is set equal
    // to the start, so choosing it makes no difference to the sound.
    void header(int index, uint32_t start, uint32_t loopStart, uint32_t end, uint32_t reverseStart,
                uint32_t reverseEnd, uint8_t flags)
    {
        SampleHeader h;
        h.setFlags(flags);
        h.setStoredAddress(SampleAddress::Start, start);
        h.setStoredAddress(SampleAddress::AlternateStart, start);
        h.setStoredAddress(SampleAddress::LoopStart, loopStart);
        h.setStoredAddress(SampleAddress::End, end);
        h.setStoredAddress(SampleAddress::ReverseStart, reverseStart);
        h.setStoredAddress(SampleAddress::ReverseEnd, reverseEnd);
        std::copy(h.bytes.begin(), h.bytes.end(), headers.begin() + index * SampleHeader::kSize);
    }

    // Entry and zone share one number, which gives each multisample a single zone up to key 127.
    // Numbers must stay below 10, because zones 10 to 16 belong to kSineZones.
    void multisample(int number, int header, int rootKey, int group = 0)
    {
        MultisampleEntry e;
        e.setFirstZone(number);
        e.setZoneCount(1);
        std::copy(e.bytes.begin(), e.bytes.end(), multisamples.begin() + number * MultisampleEntry::kSize);
        SampleZone z;
        z.setSampleIndex(header);
        z.setTopKey(127);
        z.setRootKey(rootKey);
        z.setPan(64);
        z.setExclusiveGroup(group);
        std::copy(z.bytes.begin(), z.bytes.end(), zones.begin() + number * SampleZone::kSize);
    }

    void buildTables()
    {
        // The tables take the sizes reported for bank 0, although few entries are filled. Lookups
        // within those sizes therefore stay inside the vectors.
        const SampleBankInfo info = sampleBankInfo(0);
        multisamples.assign(static_cast<size_t>(info.multisamples) * MultisampleEntry::kSize, 0);
        zones.assign(static_cast<size_t>(info.zones) * SampleZone::kSize, 0);
        headers.assign(static_cast<size_t>(info.headers) * SampleHeader::kSize, 0);
        drumSamples.assign(static_cast<size_t>(info.drumSamples) * DrumSampleEntry::kSize, 0);
        // The end is word 1200, the zero just past the sine, and has the same value as the loop
        // start at word 0.
        header(0, 0, 0, kSineWords, kSineWords - 1, 2, 0);
        // Both ramp headers cover the same words and differ only in the flag, so a test can set
        // normal and reversed storage side by side.
        header(1, kRampFirst, kRampFirst, kRampFirst + kRampWords - 1, kRampFirst + kRampWords - 1,
               kRampFirst, SampleHeader::kLoopOff);
        header(2, kRampFirst, kRampFirst, kRampFirst + kRampWords - 1, kRampFirst + kRampWords - 1,
               kRampFirst, SampleHeader::kStoredReversed);
        header(3, kNoiseFirst, kNoiseFirst, kNoiseFirst + kNoiseWords, kNoiseFirst + kNoiseWords - 1,
               kNoiseFirst, 0);
        multisample(kSine, 0, 69);
        multisample(kSineHigh, 0, 57);
        multisample(kRamp, 1, 69);
        multisample(kRampStoredReversed, 2, 69);
        multisample(kNoise, 3, 69);
        multisample(kExclusive, 0, 69, 3);
        {
            MultisampleEntry e;
            e.setFirstZone(10);
            e.setZoneCount(kZoneSineCount);
            std::copy(e.bytes.begin(), e.bytes.end(),
                      multisamples.begin() + kSineZones * MultisampleEntry::kSize);
            uint32_t first = kZoneSinesFirst;
            for (int z = 0; z < kZoneSineCount; ++z)
            {
                const uint32_t words = 9600u >> z;
                // Headers and zones for the octave sines start at 10, clear of the numbers used by
                // the single-zone multisamples.
                header(10 + z, first, first, first + words, first + words - 1, first + 2, 0);
                SampleZone zone;
                zone.setSampleIndex(10 + z);
                zone.setRootKey(33 + 12 * z);
                // Top keys run 39, 51, up to 99, and the last zone is stretched to 127. Zone 1
                // thus covers keys 40 to 51 around root 45, five below it and six above.
                zone.setTopKey(z == kZoneSineCount - 1 ? 127 : 39 + 12 * z);
                zone.setPan(64);
                std::copy(zone.bytes.begin(), zone.bytes.end(), zones.begin() + (10 + z) * SampleZone::kSize);
                first += words + 4;
            }
        }
        DrumSampleEntry d; // drum sample 0 plays the sine
        d.setSampleIndex(0);
        std::copy(d.bytes.begin(), d.bytes.end(), drumSamples.begin());
        // Banks other than 0 get null tables, so programs built with this rig must stay in bank 0.
        for (auto& t : tables) t = SampleBankTables{nullptr, nullptr, nullptr, nullptr};
        // The pointers are taken after the last assign. Resizing one of these vectors later would
        // leave the engine with a stale address.
        tables[0] = SampleBankTables{multisamples.data(), zones.data(), headers.data(), drumSamples.data()};
    }

    std::vector<uint8_t> multisamples, zones, headers, drumSamples;
    std::array<SampleBankTables, kSampleBankCount> tables{};
};

// The end is cut to the vector's size, and an empty range gives 0 instead of a division by zero.
inline double rms(const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    to = std::min(to, v.size());
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(v[i]) * v[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

/** Samples at which the rendered signal rises out of silence (50-sample windows,
    thresholds relative to the loudest window). */
inline std::vector<size_t> onsets(const std::vector<float>& signal)
{
    // A first pass finds the loudest window, so the thresholds fit loud and soft renders alike. A
    // tail shorter than 50 samples is ignored.
    double loudest = 0.0;
    for (size_t start = 0; start + 50 <= signal.size(); start += 50)
        loudest = std::max(loudest, rms(signal, start, start + 50));
    std::vector<size_t> found;
    bool quiet = true;
    for (size_t start = 0; start + 50 <= signal.size(); start += 50)
    {
        const double level = rms(signal, start, start + 50);
        // Two thresholds keep one note from counting twice: after an onset the level must drop
        // below 2 % of the loudest window before a rise above 30 % counts again. A silent signal
        // yields no onsets, since 0 is not greater than 0.
        if (quiet && level > 0.3 * loudest)
        {
            // The position is the start of the window, so it is a multiple of 50 and tests have to
            // allow for that step.
            found.push_back(start);
            quiet = false;
        }
        else if (!quiet && level < 0.02 * loudest)
        {
            quiet = true;
        }
    }
    return found;
}

/** The first sample at which `a` and `b` lie more than `tolerance` apart (the size of `a` if none
    does); `b` holds at least as many samples. */
inline size_t firstDeparture(const std::vector<float>& a, const std::vector<float>& b, double tolerance)
{
    size_t i = 0;
    while (i < a.size() && std::abs(a[i] - b[i]) <= tolerance) ++i;
    // A NaN also counts as a departure, because its comparison with the tolerance is false.
    return i;
}

// Positive when the measured pitch is too high: 880 against 440 gives 1200, one octave. Both
// values must be above zero.
inline double cents(double measured, double expected)
{
    return 1200.0 * std::log2(measured / expected);
}

} // namespace voice_test
