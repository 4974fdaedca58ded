#pragma once

// How the built-in programs and combinations play: each is selected through the engine root
// and played (note 60 at velocity 100 held 2.5 s, the same at velocity 40, and a fixed phrase),
// and the rendered sound is measured on each channel: velocity response in level and
// brightness, the level 2 s after the peak and how the brightness falls meanwhile, the
// correlation of left and right, and the integrated loudness of the phrase. The effect
// section a preset sets is read from its record. The goals and the General MIDI family table
// live here too, so the survey tool and its test check one thing.

#include "engine/core/VoiceEngine.h"
#include "engine/core/VortanLibrary.h"
#include "engine/params/BuiltinBanks.h"
#include "engine/params/CombinationIndexes.h"
#include "engine/params/ProgramIndexes.h"
#include "engine/params/ProgramRecord.h"
#include "tests/support/Signal.h"
#include "tools/banks/BankPrograms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zorv::vortan::survey
{

inline constexpr double kRate = 48000.0;
inline constexpr int kDrumCategory = 15;
inline constexpr double kMiddleC = 261.63; // note 60, Hz

/** The pitch (Hz) a program's first oscillator plays `key` at: the key moved by the
    oscillator's octave and transpose through its pitch slope, then its tune, as a voice
    computes it. The multisample itself is taken to be in tune. */
inline double soundingPitch(VortanLibrary& engine, int key)
{
    namespace pi = program_index;
    auto field = [&](size_t f) { return engine.getProgramParameter(pi::kOscillatorFirst + f); };
    constexpr size_t kOctave = 40, kTranspose = 41, kTune = 42, kPitchSlope = 45;
    const int pitch =
        VoiceEngine::pitchSlopeNote(field(kPitchSlope), key, 12 * field(kOctave) + field(kTranspose));
    const double semitones = pitch / 256.0 + field(kTune) / 100.0;
    return 440.0 * std::pow(2.0, (semitones - 69.0) / 12.0);
}

/** A stereo rendering. */
struct Take
{
    std::array<std::vector<float>, 2> channels;
};

/** Power spectrum of `seconds` of x from `from` seconds (Hann windows of 4096, half
    overlapping, summed); bin k is k x kRate / 4096 Hz. */
inline std::vector<double> powerSpectrum(const std::vector<float>& x, double from, double seconds)
{
    constexpr size_t kSize = 4096;
    std::vector<double> power(kSize / 2, 0.0);
    const size_t a = std::min(x.size(), static_cast<size_t>(from * kRate));
    const size_t b = std::min(x.size(), a + static_cast<size_t>(seconds * kRate));
    for (size_t at = a; at + 256 < b; at += kSize / 2)
    {
        std::vector<float> part(x.begin() + static_cast<long>(at),
                                x.begin() + static_cast<long>(std::min(b, at + kSize)));
        for (size_t i = 0; i < part.size(); ++i)
            part[i] *=
                static_cast<float>(0.5 - 0.5 * std::cos(2 * vortan_test::kPi * double(i) / double(kSize)));
        const auto mag = vortan_test::magnitudeSpectrum(part, kSize);
        for (size_t k = 0; k < power.size() && k < mag.size(); ++k) power[k] += mag[k] * mag[k];
        if (at + kSize >= b) break;
    }
    return power;
}

/** Level (dB) of the band lo..hi Hz of a power spectrum. */
inline double bandDb(const std::vector<double>& power, double lo, double hi)
{
    double sum = 1e-20;
    for (size_t k = 1; k < power.size(); ++k)
    {
        const double hz = static_cast<double>(k) * kRate / 4096.0;
        if (hz >= lo && hz < hi) sum += power[k];
    }
    return 10 * std::log10(sum);
}

/** The spectral centroid (Hz) of `seconds` of x from `from` seconds. */
inline double centroid(const std::vector<float>& x, double from, double seconds)
{
    const size_t a = std::min(x.size(), static_cast<size_t>(from * kRate));
    const size_t b = std::min(x.size(), a + static_cast<size_t>(seconds * kRate));
    if (b <= a + 256) return 0;
    constexpr size_t kSize = 4096;
    double weighted = 0, total = 0;
    for (size_t at = a; at + kSize <= b || at == a; at += kSize / 2)
    {
        std::vector<float> part(x.begin() + static_cast<long>(at),
                                x.begin() + static_cast<long>(std::min(b, at + kSize)));
        for (size_t i = 0; i < part.size(); ++i) // Hann window
            part[i] *=
                static_cast<float>(0.5 - 0.5 * std::cos(2 * vortan_test::kPi * double(i) / double(kSize)));
        const auto mag = vortan_test::magnitudeSpectrum(part, kSize);
        for (size_t k = 1; k < mag.size(); ++k)
        {
            const double p = mag[k] * mag[k];
            weighted += p * static_cast<double>(k) * kRate / kSize;
            total += p;
        }
        if (at + kSize >= b) break;
    }
    return total > 1e-20 ? weighted / total : 0;
}

/** The fundamental (Hz) of a note meant to sound at `nominal`, measured on x from 0.05 s
    (one Blackman-Harris window of 16384, 2.9 Hz a bin): a multisample may play an octave or
    two below the pitch its program asks for (an octave-down variant of another multisample).
    The lowest of nominal, nominal / 2 and nominal / 4 that stands as a clear partial is taken:
    its strongest bin within a quarter tone lies within 30 dB of the strongest bin of the
    spectrum and 10 dB above everything a major third to a fifth away on either side. The
    nominal pitch is kept when no lower octave qualifies, so noise and inharmonic sounds keep
    the pitch their program sets. */
inline double measuredFundamental(const std::vector<float>& x, double nominal)
{
    constexpr size_t kSize = 16384;
    constexpr double kBin = kRate / double(kSize);
    const size_t from = std::min(x.size(), static_cast<size_t>(0.05 * kRate));
    const std::vector<float> part(x.begin() + static_cast<long>(from),
                                  x.begin() + static_cast<long>(std::min(x.size(), from + kSize)));
    const auto mag = vortan_test::magnitudeSpectrum(part, kSize);
    auto strongest = [&](double lo, double hi)
    {
        double m = 0;
        for (size_t k = std::max<size_t>(1, static_cast<size_t>(lo / kBin)); k < mag.size(); ++k)
        {
            const double hz = double(k) * kBin;
            if (hz > hi) break;
            if (hz >= lo) m = std::max(m, mag[k] * mag[k]);
        }
        return m;
    };
    const double top = strongest(20, 16000);
    if (top <= 0) return nominal;
    auto interval = [](double semitones) { return std::pow(2.0, semitones / 12.0); };
    double pitch = nominal;
    for (double f : {nominal / 2, nominal / 4})
    {
        const double peak = strongest(f / interval(0.5), f * interval(0.5));
        const double around = std::max(strongest(f / interval(7), f / interval(4)),
                                       strongest(f * interval(4), f * interval(7)));
        if (peak >= top * 1e-3 && peak >= 10 * around) pitch = f;
    }
    return pitch;
}

/** RMS level envelope in 10 ms windows. */
inline std::vector<double> envelope(const std::vector<float>& x)
{
    constexpr size_t kWindow = 480;
    std::vector<double> env;
    for (size_t at = 0; at + kWindow <= x.size(); at += kWindow)
    {
        double sum = 0;
        for (size_t i = at; i < at + kWindow; ++i) sum += double(x[i]) * x[i];
        env.push_back(std::sqrt(sum / kWindow));
    }
    return env;
}

inline double loudestDb(const std::vector<float>& x)
{
    const auto env = envelope(x);
    const double m = env.empty() ? 0 : *std::max_element(env.begin(), env.end());
    return vortan_test::toDb(std::max(m, 1e-12));
}

/** Integrated loudness (LUFS) of a stereo take: K-weighting, 400 ms blocks overlapping by
    75 %, the absolute gate at -70 LUFS and the relative gate 10 LU below. */
inline double integratedLoudness(const Take& t)
{
    // K-weighting at 48 kHz: a high shelf then a high pass.
    struct Biquad
    {
        double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
        double run(double x)
        {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };
    std::vector<double> power(t.channels[0].size(), 0.0);
    for (const auto& x : t.channels)
    {
        Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                     0.73248077421585};
        Biquad pass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
        for (size_t i = 0; i < x.size() && i < power.size(); ++i)
        {
            const double y = pass.run(shelf.run(x[i]));
            power[i] += y * y;
        }
    }
    const size_t block = static_cast<size_t>(0.4 * kRate), hop = block / 4;
    std::vector<double> blocks;
    for (size_t at = 0; at + block <= power.size(); at += hop)
    {
        double sum = 0;
        for (size_t i = at; i < at + block; ++i) sum += power[i];
        blocks.push_back(sum / double(block));
    }
    auto lufs = [](double p) { return -0.691 + 10 * std::log10(std::max(p, 1e-20)); };
    auto gatedMean = [&](double gate)
    {
        double sum = 0;
        int n = 0;
        for (double p : blocks)
            if (lufs(p) > gate) sum += p, ++n;
        return n > 0 ? sum / n : 0.0;
    };
    const double absolute = gatedMean(-70);
    if (absolute <= 0) return -100;
    return lufs(gatedMean(lufs(absolute) - 10));
}

inline double correlation(const Take& t)
{
    double lr = 0, ll = 0, rr = 0;
    for (size_t i = 0; i < t.channels[0].size(); ++i)
    {
        const double l = t.channels[0][i], r = t.channels[1][i];
        lr += l * r, ll += l * l, rr += r * r;
    }
    return ll > 1e-20 && rr > 1e-20 ? lr / std::sqrt(ll * rr) : 1.0;
}

/** What a preset's effect section does, read from its record (program and combination
    records keep it at the same bytes). */
struct EffectUse
{
    std::array<int, 5> inserts{}; // types of the insert slots that are on
    std::array<int, 2> masters{}; // types of the master slots that are on and returned
    bool reverb = false;          // a master reverb or delay is on, fed and returned
    int insertOnPath = 0;         // the first insert the sound passes through, 0 for none
};

inline bool isReverbOrDelay(int type)
{
    return (type >= 41 && type <= 57) || type == 89 || (type >= 97 && type <= 102);
}

inline EffectUse effectUse(const uint8_t* record, int firstBus)
{
    EffectUse u;
    for (int n = 0; n < kInsertSlotCount; ++n)
    {
        const uint8_t* s = record + kInsertSlotRecordOffset + kInsertSlotRecordSize * size_t(n);
        if ((s[17] & 0x40) != 0) u.inserts[size_t(n)] = s[16];
    }
    bool fed = false;
    for (int m = 0; m < kMasterSlotCount; ++m)
    {
        const uint8_t* s = record + kMasterSlotRecordOffset + kMasterSlotRecordSize * size_t(m);
        const int returned = record[176 + m];
        if ((s[17] & 0x40) != 0 && returned > 0) u.masters[size_t(m)] = s[16];
    }
    // The insert the sound enters (bus 1..5), followed along its chain to the slot that
    // sends; a sound on the main bus sends by its own levels.
    int slot = firstBus - 1;
    std::array<int, 2> sends{127, 127};
    if (slot >= 0 && slot < kInsertSlotCount)
    {
        for (int n = slot; n < kInsertSlotCount; ++n)
        {
            const uint8_t* s = record + kInsertSlotRecordOffset + kInsertSlotRecordSize * size_t(n);
            if (u.insertOnPath == 0 && u.inserts[size_t(n)] != 0) u.insertOnPath = u.inserts[size_t(n)];
            if ((s[17] & 0x80) == 0 || n == kInsertSlotCount - 1)
            {
                sends = {s[21] == 0 || s[21] == 7 ? s[22] : 0, s[21] == 0 || s[21] == 7 ? s[23] : 0};
                break;
            }
        }
    }
    for (int m = 0; m < 2; ++m) fed = fed || (sends[size_t(m)] > 0 && isReverbOrDelay(u.masters[size_t(m)]));
    u.reverb = fed;
    return u;
}

/** A built-in preset and what it measures like. */
struct Figures
{
    int mode = 1; // 1 program, 0 combination
    int bank = 0, number = 0;
    std::string name;
    int category = 0;
    banks::SoundKind kind = banks::SoundKind::Sustained;
    bool drums = false, gm = false;
    std::array<double, 2> velocityDb{};            // level at velocity 100 less level at 40, per channel
    std::array<double, 2> bright100{}, bright40{}; // centroid of the first 0.3 s
    // The pitch note 60 sounds at (Hz), which the partial bands below are measured from: the
    // program's pitch (soundingPitch) in the octave the rendered note shows (a combination's
    // is taken as middle C: its partials are not judged).
    double f0 = kMiddleC;
    // Upper partials (4 f0 and above) against the fundamental's band (below 2.5 f0) over the
    // first 0.3 s, dB, at velocity 100 and 40.
    std::array<double, 2> tilt100{}, tilt40{};
    std::array<double, 2> fallDb{};                        // peak less the level at 2 s
    std::array<double, 2> earlyCentroid{}, lateCentroid{}; // 0.05..0.35 s and 0.8..1.3 s
    // How far the fundamental's band (below 2.5 f0) and the upper partials (4 f0 and above)
    // fall from 0.05..0.35 s to 0.8..1.3 s, dB.
    std::array<double, 2> lowFall{}, highFall{};
    double correlation = 1;
    double loudness = -100;
    EffectUse effects;
};

/** Drives an engine root at kRate over the wave data it is given. */
class Surveyor
{
public:
    explicit Surveyor(const std::vector<uint8_t>& wave)
    {
        engine_->setHostSampleRate(static_cast<float>(kRate));
        std::copy(wave.begin(), wave.end(), shared_.store(wave.size()));
        engine_->setWaveData(shared_);
    }
    VortanLibrary& engine() { return *engine_; }

    struct Note
    {
        double at, length;
        int key, velocity;
    };

    /** Plays the notes and renders `seconds`, then silences the engine. */
    Take play(const std::vector<Note>& notes, double seconds)
    {
        Take t;
        const int total = static_cast<int>(seconds * kRate);
        std::vector<float> left(512), right(512);
        for (int done = 0; done < total; done += 512)
        {
            for (const Note& n : notes)
            {
                const int on = static_cast<int>(n.at * kRate),
                          off = static_cast<int>((n.at + n.length) * kRate);
                if (on >= done && on < done + 512)
                    engine_->handleMidiInput(0x90, uint8_t(n.key), uint8_t(n.velocity), on - done);
                if (off >= done && off < done + 512)
                    engine_->handleMidiInput(0x80, uint8_t(n.key), 0, off - done);
            }
            float* out[2] = {left.data(), right.data()};
            engine_->process(nullptr, out, 512);
            for (size_t c = 0; c < 2; ++c)
                t.channels[c].insert(t.channels[c].end(), c == 0 ? left.begin() : right.begin(),
                                     c == 0 ? left.end() : right.end());
        }
        quiet();
        return t;
    }

    /** Stops every voice and lets the effect tails die before the next take. */
    void quiet()
    {
        engine_->allSoundOff();
        engine_->resetVoices();
        std::vector<float> left(2048), right(2048);
        float* out[2] = {left.data(), right.data()};
        for (int i = 0; i < 2; ++i) engine_->process(nullptr, out, 2048);
    }

    /** Selects a preset and measures it. */
    Figures survey(int mode, int bank, int number)
    {
        Figures f;
        f.mode = mode, f.bank = bank, f.number = number;
        engine_->setMode(static_cast<uint8_t>(mode));
        if (mode == 1)
            engine_->selectProgram(bank, number);
        else
            engine_->selectCombination(bank, number);
        quiet();
        const uint8_t* record =
            mode == 1 ? engine_->memory().edit.program : engine_->memory().edit.combination;
        f.name = std::string(reinterpret_cast<const char*>(record), 16);
        while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
        const PresetNameEntry* entry = mode == 1
                                           ? BuiltinBanks::instance().programNameEntry(bank, number)
                                           : BuiltinBanks::instance().combinationNameEntry(bank, number);
        f.category = entry != nullptr ? entry->category() : 0;
        f.gm = mode == 1 && bank == kGmCapitalBank;
        int bus = 1;
        if (mode == 1)
        {
            namespace pi = program_index;
            f.drums = engine_->getProgramParameter(pi::kOscillatorMode) == kOscillatorModeDrums;
            const bool dbl = engine_->getProgramParameter(pi::kOscillatorMode) == 1;
            const int sample = engine_->getProgramParameter(pi::kOsc1HiSampleNo);
            const int sampleBank = engine_->getProgramParameter(pi::kOsc1HiSampleNo + 1);
            f.kind = f.drums ? banks::SoundKind::Drums : banks::soundKindOf(sampleBank, sample);
            if (dbl && !f.drums)
            {
                const int s2 = engine_->getProgramParameter(pi::kOsc1HiSampleNo + pi::kOscillatorStride);
                const int b2 = engine_->getProgramParameter(pi::kOsc1HiSampleNo + pi::kOscillatorStride + 1);
                // A layer over a sustained sound no longer decays or answers velocity as its first
                // oscillator does.
                if ((banks::decays(f.kind) && !banks::decays(banks::soundKindOf(b2, s2))) ||
                    (banks::respondsToVelocity(f.kind) &&
                     !banks::respondsToVelocity(banks::soundKindOf(b2, s2))))
                    f.kind = banks::SoundKind::Sustained;
            }
            bus = engine_->getProgramParameter(pi::kCommonFirst + 39); // Common Bus Select
            if (!f.drums) f.f0 = soundingPitch(*engine_, 60);
        }
        else
        {
            f.drums = f.category == kDrumCategory;
            bus = engine_->getCombinationParameter(combination_index::timbreSetup(0, 17)) - 1;
        }
        f.effects = effectUse(record, bus);

        const Take hard = play({{0.0, 2.5, 60, 100}}, 2.5);
        const Take soft = play({{0.0, 0.6, 60, 40}}, 0.6);
        if (mode == 1 && !f.drums)
        {
            std::vector<float> mono(hard.channels[0].size());
            for (size_t i = 0; i < mono.size(); ++i) mono[i] = hard.channels[0][i] + hard.channels[1][i];
            f.f0 = measuredFundamental(mono, f.f0);
        }
        for (size_t c = 0; c < 2; ++c)
        {
            const auto env = envelope(hard.channels[c]);
            const double peak = env.empty() ? 0 : *std::max_element(env.begin(), env.end());
            f.velocityDb[c] = loudestDb(hard.channels[c]) - loudestDb(soft.channels[c]);
            f.bright100[c] = centroid(hard.channels[c], 0.0, 0.3);
            f.bright40[c] = centroid(soft.channels[c], 0.0, 0.3);
            {
                const double f0 = f.f0;
                const auto h = powerSpectrum(hard.channels[c], 0.0, 0.3);
                const auto w = powerSpectrum(soft.channels[c], 0.0, 0.3);
                f.tilt100[c] = bandDb(h, 4 * f0, 16000) - bandDb(h, 20, 2.5 * f0);
                f.tilt40[c] = bandDb(w, 4 * f0, 16000) - bandDb(w, 20, 2.5 * f0);
            }
            double at2 = 0;
            for (size_t i = 195; i < 205 && i < env.size(); ++i) at2 += env[i] / 10;
            f.fallDb[c] = vortan_test::toDb(std::max(peak, 1e-12)) - vortan_test::toDb(std::max(at2, 1e-12));
            f.earlyCentroid[c] = centroid(hard.channels[c], 0.05, 0.3);
            f.lateCentroid[c] = centroid(hard.channels[c], 0.8, 0.5);
            const auto early = powerSpectrum(hard.channels[c], 0.05, 0.3);
            const auto late = powerSpectrum(hard.channels[c], 0.8, 0.5);
            const double f0 = f.f0;
            f.lowFall[c] = bandDb(early, 20, 2.5 * f0) - bandDb(late, 20, 2.5 * f0);
            f.highFall[c] = bandDb(early, 4 * f0, 16000) - bandDb(late, 4 * f0, 16000);
        }
        // The phrase: a drum groove for kits, else a chord under a short line.
        std::vector<Note> phrase;
        if (f.drums)
            for (int beat = 0; beat < 8; ++beat)
            {
                phrase.push_back({beat * 0.25, 0.2, 42, 100});
                if (beat % 4 == 0) phrase.push_back({beat * 0.25, 0.2, 36, 100});
                if (beat % 4 == 2) phrase.push_back({beat * 0.25, 0.2, 38, 100});
            }
        else
        {
            for (int key : {48, 60, 64, 67}) phrase.push_back({0.0, 1.6, key, 90});
            int step = 0;
            for (int key : {72, 74, 76, 79}) phrase.push_back({0.4 * step++, 0.35, key, 100});
        }
        const Take p = play(phrase, 2.2);
        f.correlation = correlation(p);
        f.loudness = integratedLoudness(p);
        return f;
    }

private:
    WaveMemory shared_; // outlives the engine that plays it
    std::unique_ptr<VortanLibrary> engine_ = std::make_unique<VortanLibrary>();
};

// Goals ---------------------------------------------------------------------------------------------

/** What a General MIDI family sounds like at note 60: the centroid of its first 0.3 s, whether
    a held note decays, and how much louder velocity 100 is than 40. */
struct FamilyCharacter
{
    const char* family;
    double centroidLow, centroidHigh; // Hz
    enum Decay
    {
        Decays,   // 20 dB or more below the peak 2 s into a held note
        Sustains, // within 10 dB of it
        Either,
    } decay;
    double velocityLow, velocityHigh; // dB
};

inline const FamilyCharacter& gmFamily(int program)
{
    using F = FamilyCharacter;
    static const std::array<FamilyCharacter, 16> kFamilies = {{
        {"Piano", 200, 5000, F::Decays, 10, 20},
        {"Chromatic Percussion", 300, 9000, F::Decays, 10, 20},
        {"Organ", 200, 6000, F::Sustains, 0, 20},
        {"Guitar", 200, 6000, F::Either, 6, 20},
        {"Bass", 60, 3000, F::Either, 6, 20},
        {"Strings", 150, 5000, F::Either, 0, 20},
        {"Ensemble", 150, 6000, F::Either, 0, 20},
        {"Brass", 250, 6000, F::Sustains, 0, 20},
        {"Reed", 250, 6000, F::Sustains, 0, 20},
        {"Pipe", 250, 8000, F::Sustains, 0, 20},
        {"Synth Lead", 200, 9000, F::Sustains, 0, 20},
        {"Synth Pad", 100, 8000, F::Either, 0, 20},
        {"Synth Effects", 100, 12000, F::Either, 0, 20},
        {"Ethnic", 200, 7000, F::Either, 0, 20}, // plucked and blown alike
        {"Percussive", 100, 10000, F::Either, 10, 20},
        {"Sound Effects", 0, 20000, F::Either, 0, 30},
    }};
    return kFamilies[static_cast<size_t>(std::clamp(program, 0, 127) / 8)];
}

/** Goals over a set of surveyed presets, and what missed them. */
struct Verdict
{
    int velocityChecked = 0, decayChecked = 0, partialsChecked = 0, partialsFalling = 0;
    int programs = 0, combinations = 0, withReverb = 0, needReverb = 0;
    int stereo = 0;
    std::array<int, 103> insertCounts{}, masterCounts{};
    double loudness5 = 0, loudness95 = 0;
    int gmChecked = 0, gmCharacterFaults = 0;
    std::vector<std::string> faults;          // goals of the program settings
    std::vector<std::string> characterFaults; // General MIDI centroid bands (the wave data's)
    std::vector<std::string> partialFaults;   // decaying programs whose upper partials do not fall first
};

inline bool audible(const Figures& f, size_t c)
{
    return f.bright100[c] > 0;
}

inline std::string label(const Figures& f)
{
    const std::string bank =
        std::string(f.mode == 1 ? programBankLabel(f.bank) : combinationBankLabel(f.bank));
    return (f.mode == 1 ? "program " : "combination ") + bank + " " + std::to_string(f.number) + " \"" +
           f.name + "\"";
}

inline Verdict judge(const std::vector<Figures>& all)
{
    Verdict v;
    std::vector<double> loudness;
    auto fault = [&](const Figures& f, const std::string& what)
    { v.faults.push_back(label(f) + ": " + what); };
    for (const Figures& f : all)
    {
        (f.mode == 1 ? v.programs : v.combinations)++;
        for (int t : f.effects.inserts) v.insertCounts[size_t(t)]++;
        for (int t : f.effects.masters) v.masterCounts[size_t(t)]++;
        const bool bass = f.kind == banks::SoundKind::Bass || f.category == banks::kBass;
        // The starting program and combination stay dry (the processor's pan-law and
        // real-time tests play them).
        const bool starting = f.bank == 0 && f.number == 0;
        if (!f.drums && !bass && !starting)
        {
            ++v.needReverb;
            if (f.effects.reverb)
                ++v.withReverb;
            else
                fault(f, "no master reverb or delay");
        }
        if (f.mode == 1)
        {
            const banks::SoundKind k = f.kind;
            if ((k == banks::SoundKind::Organ || k == banks::SoundKind::ElectricPiano) &&
                f.effects.insertOnPath == 0)
                fault(f, "no insert effect");
            if (f.drums && f.effects.insertOnPath != 2 && f.effects.insertOnPath != 3)
                fault(f, "drums without a compressor");
        }
        if (f.correlation < 0.95) ++v.stereo;
        if (f.mode == 1) loudness.push_back(f.loudness);
        if (f.mode != 1 || f.drums) continue;
        const bool velocity = banks::respondsToVelocity(f.kind);
        // An arpeggio program is judged by its pattern, not by one held note.
        const bool decay = banks::decays(f.kind) && f.category != banks::kHitArpeggio;
        v.velocityChecked += velocity ? 1 : 0;
        v.decayChecked += decay ? 1 : 0;
        // The partials are compared while the note fades: from 0.2 s to 1 s its fundamental
        // falls 6 dB or more on each channel.
        const bool fading = decay && f.lowFall[0] >= 6 && f.lowFall[1] >= 6;
        bool partials = fading;
        for (size_t c = 0; c < 2; ++c)
        {
            if (!audible(f, c)) continue;
            const std::string ch = c == 0 ? " (left)" : " (right)";
            if (velocity && (f.velocityDb[c] < 10 || f.velocityDb[c] > 20))
                fault(f, "velocity 100 against 40 " + std::to_string(f.velocityDb[c]) + " dB" + ch);
            if (velocity && banks::brightensWithVelocity(f.kind) && f.tilt100[c] < f.tilt40[c] + 2)
                fault(f, "upper partials at velocity 100 only " + std::to_string(f.tilt100[c] - f.tilt40[c]) +
                             " dB stronger than at 40" + ch);
            if (decay && f.fallDb[c] < 20)
                fault(f, "only " + std::to_string(f.fallDb[c]) + " dB down at 2 s" + ch);
            if (fading && f.highFall[c] < f.lowFall[c] + 1)
            {
                partials = false;
                v.partialFaults.push_back(label(f) + ": upper partials fall " +
                                          std::to_string(f.highFall[c]) + " dB, the fundamental " +
                                          std::to_string(f.lowFall[c]) + " dB" + ch);
            }
        }
        v.partialsChecked += fading ? 1 : 0;
        v.partialsFalling += partials ? 1 : 0;
        if (f.gm)
        {
            ++v.gmChecked;
            const FamilyCharacter& g = gmFamily(f.number);
            bool wrong = false;
            for (size_t c = 0; c < 2; ++c)
            {
                if (!audible(f, c)) continue;
                if (g.decay == FamilyCharacter::Decays && f.fallDb[c] < 20) wrong = true;
                if (g.decay == FamilyCharacter::Sustains && f.fallDb[c] > 10) wrong = true;
                if (f.velocityDb[c] < g.velocityLow - 0.5 || f.velocityDb[c] > g.velocityHigh + 0.5)
                    wrong = true;
                if (f.bright100[c] < g.centroidLow || f.bright100[c] > g.centroidHigh)
                    v.characterFaults.push_back(label(f) + ": centroid " +
                                                std::to_string(int(f.bright100[c])) + " Hz outside " +
                                                g.family);
            }
            if (wrong)
            {
                ++v.gmCharacterFaults;
                fault(f, std::string("unlike ") + g.family + " (decay or velocity)");
            }
        }
    }
    if (!loudness.empty())
    {
        std::sort(loudness.begin(), loudness.end());
        auto at = [&](double q)
        { return loudness[static_cast<size_t>(q * double(loudness.size() - 1) + 0.5)]; };
        v.loudness5 = at(0.05), v.loudness95 = at(0.95);
        if (v.loudness95 - v.loudness5 > 6)
            v.faults.push_back("loudness spread " + std::to_string(v.loudness95 - v.loudness5) + " dB");
    }
    // How fast each partial fades depends on the wave data too: 85 % must show it.
    if (v.partialsFalling < 0.85 * double(v.partialsChecked))
        v.faults.push_back("the upper partials fall first in only " + std::to_string(v.partialsFalling) +
                           " of " + std::to_string(v.partialsChecked) + " fading programs");
    if (!all.empty() && v.stereo < 0.9 * double(all.size()))
        v.faults.push_back("only " + std::to_string(v.stereo) + " of " + std::to_string(all.size()) +
                           " presets have a left/right correlation below 0.95");
    return v;
}

/** Every built-in program (mode 1) or combination (mode 0), each `stride`-th. */
inline std::vector<std::array<int, 2>> presets(int mode, int stride)
{
    std::vector<std::array<int, 2>> out;
    int counter = 0;
    const int banks = mode == 1 ? kProgramBankCount : kCombinationBankCount;
    for (int bank = 0; bank < banks; ++bank)
        for (int n = 0; n < kRecordsPerBank; ++n)
        {
            const PresetNameEntry* e = mode == 1 ? BuiltinBanks::instance().programNameEntry(bank, n)
                                                 : BuiltinBanks::instance().combinationNameEntry(bank, n);
            if (e == nullptr) continue;
            if (mode == 1 && bank > kGmCapitalBank && bank <= kGmLastVariationBank) continue; // variations
            if (mode == 0 && bank == 4) continue; // the initial combinations, blank by design
            // The General MIDI drum bank names its nine kits on 128 numbers.
            if (mode == 1 && bank == kGmDrumBank && n > 0 &&
                BuiltinBanks::instance().programNameEntry(bank, n - 1)->name() == e->name())
                continue;
            if (counter++ % stride == 0) out.push_back({bank, n});
        }
    return out;
}

} // namespace zorv::vortan::survey
