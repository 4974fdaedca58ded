#pragma once

// What the built-in drum kits play: every drum-mode program is selected through the engine
// root, each key of its kit is struck and the rendered sound is measured per channel
// (spectral centroid, how long it stays within 20 dB of its peak, peak). The same classes, key map and bands
// serve the survey tool and the kit test, so what the developer reads is what the test checks.

#include "engine/core/VortanLibrary.h"
#include "engine/params/BuiltinBanks.h"
#include "engine/params/DrumKitRecord.h"
#include "engine/params/ProgramIndexes.h"
#include "engine/params/ProgramRecord.h"
#include "tests/support/Signal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

namespace zorv::vortan::drums
{

enum class DrumClass
{
    None, // the key plays nothing
    Kick,
    Snare,
    Tom,
    Hat, // closed and pedal hats
    OpenHat,
    Crash, // crash, splash, china
    Ride,
    Clap,
    Click,    // rim, side stick, sticks, snaps, castanets
    Shaker,   // shakers, tambourines, sleigh bells: noise
    Scraper,  // guiros and vibraslaps: a rattle of strokes
    Tuned,    // cowbells, agogos, blocks, claves, bells, whistles
    Triangle, // open and muted triangles: a high ring
    HandDrum, // congas, bongos, timbales, surdos and the other skins
    Reversed, // a sample played backwards
    Other,
};

inline const char* className(DrumClass c)
{
    static constexpr std::array<const char*, 17> kNames = {
        "none",  "kick",   "snare",   "tom",   "hat",      "open hat",  "crash",    "ride", "clap",
        "click", "shaker", "scraper", "tuned", "triangle", "hand drum", "reversed", "other"};
    return kNames[static_cast<size_t>(c)];
}

/** The class a drum sample's name says. */
inline DrumClass classOfName(const std::string& name)
{
    struct Prefix
    {
        const char* text;
        DrumClass c;
    };
    // Longer prefixes first where one begins another.
    static const std::vector<Prefix> kPrefixes = {
        {"Rev ", DrumClass::Reversed},
        {"Kick", DrumClass::Kick},
        {"Snare", DrumClass::Snare},
        {"Tom", DrumClass::Tom},
        {"E.Tom", DrumClass::Tom},
        {"Hat Open", DrumClass::OpenHat},
        {"Hat 808 Open", DrumClass::OpenHat},
        {"Hat", DrumClass::Hat},
        {"Crash", DrumClass::Crash},
        {"Splash", DrumClass::Crash},
        {"China", DrumClass::Crash},
        {"Ride", DrumClass::Ride},
        {"Clap", DrumClass::Clap},
        {"Hand Clap", DrumClass::Clap},
        {"Rim", DrumClass::Click},
        {"Side Stick", DrumClass::Click},
        {"Stick", DrumClass::Click},
        {"Snap", DrumClass::Click},
        {"Castanet", DrumClass::Click},
        {"Noise Click", DrumClass::Click},
        {"Click", DrumClass::Click},
        {"Shaker", DrumClass::Shaker},
        {"Maracas", DrumClass::Shaker},
        {"Cabasa", DrumClass::Shaker},
        {"Caxixi", DrumClass::Shaker},
        {"Tambourine", DrumClass::Shaker},
        {"Sleigh Bell", DrumClass::Shaker},
        {"Jingle", DrumClass::Shaker},
        {"Guiro", DrumClass::Scraper},
        {"Vibraslap", DrumClass::Scraper},
        {"Cowbell", DrumClass::Tuned},
        {"Agogo", DrumClass::Tuned},
        {"Claves", DrumClass::Tuned},
        {"Woodblock", DrumClass::Tuned},
        {"Temple Block", DrumClass::Tuned},
        {"Hit Wood", DrumClass::Tuned},
        {"Log Drum", DrumClass::Tuned},
        {"Triangle", DrumClass::Triangle},
        {"Finger Cymbal", DrumClass::Tuned},
        {"Bell Hit", DrumClass::Tuned},
        {"Metal Hit", DrumClass::Tuned},
        {"Gong", DrumClass::Tuned},
        {"Whistle", DrumClass::Tuned},
        {"Timbale", DrumClass::HandDrum},
        {"Conga", DrumClass::HandDrum},
        {"Bongo", DrumClass::HandDrum},
        {"Djembe", DrumClass::HandDrum},
        {"Surdo", DrumClass::HandDrum},
        {"Taiko", DrumClass::HandDrum},
        {"Tabla", DrumClass::HandDrum},
        {"Baya", DrumClass::HandDrum},
        {"Timpani", DrumClass::HandDrum},
        {"Frame Drum", DrumClass::HandDrum},
        {"Cajon", DrumClass::HandDrum},
        {"Cuica", DrumClass::HandDrum},
        {"Impact Boom", DrumClass::HandDrum},
    };
    const Prefix* best = nullptr;
    for (const Prefix& p : kPrefixes)
        if (name.rfind(p.text, 0) == 0 && (best == nullptr || std::strlen(p.text) > std::strlen(best->text)))
            best = &p;
    return best != nullptr ? best->c : DrumClass::Other;
}

/** The class the General MIDI drum map (with its usual extensions below 35 and above 81)
    gives a key; None for keys a kit leaves silent. */
inline DrumClass classOfKey(int key)
{
    using C = DrumClass;
    // Keys 21 .. 108.
    static constexpr std::array<C, 88> kMap = {
        C::Kick,     C::Kick,     C::Snare,    C::Snare,    C::Clap,     C::Snare,    // 21 .. 26
        C::Tuned,    C::Click,    C::Scraper,  C::Scraper,  C::Click,    C::Click,    // 27 .. 32
        C::Click,    C::Tuned,    C::Kick,     C::Kick,     C::Click,    C::Snare,    // 33 .. 38
        C::Clap,     C::Snare,    C::Tom,      C::Hat,      C::Tom,      C::Hat,      // 39 .. 44
        C::Tom,      C::OpenHat,  C::Tom,      C::Tom,      C::Crash,    C::Tom,      // 45 .. 50
        C::Ride,     C::Crash,    C::Ride,     C::Shaker,   C::Crash,    C::Tuned,    // 51 .. 56
        C::Crash,    C::Scraper,  C::Ride,     C::HandDrum, C::HandDrum, C::HandDrum, // 57 .. 62
        C::HandDrum, C::HandDrum, C::HandDrum, C::HandDrum, C::Tuned,    C::Tuned,    // 63 .. 68
        C::Shaker,   C::Shaker,   C::Tuned,    C::Tuned,    C::Scraper,  C::Scraper,  // 69 .. 74
        C::Tuned,    C::Tuned,    C::Tuned,    C::HandDrum, C::HandDrum, C::Triangle, // 75 .. 80
        C::Triangle, C::Shaker,   C::Shaker,   C::Tuned,    C::Click,    C::HandDrum, // 81 .. 86
        C::HandDrum, C::HandDrum, C::HandDrum, C::HandDrum, C::HandDrum, C::HandDrum, // 87 .. 92
        C::HandDrum, C::HandDrum, C::HandDrum, C::HandDrum, C::HandDrum, C::HandDrum, // 93 .. 98
        C::Tuned,    C::Tuned,    C::Tuned,    C::Tuned,    C::Tuned,    C::Tuned,    // 99 .. 104
        C::Click,    C::Click,    C::Shaker,   C::Shaker,                             // 105 .. 108
    };
    return key >= 21 && key <= 108 ? kMap[static_cast<size_t>(key - 21)] : C::None;
}

/** The classes a key of a kit may play: the key's own, and for kits whose name calls for
    hand drums or an orchestra, skins on the kick, snare and tom keys. */
inline std::vector<DrumClass> acceptedClasses(const std::string& kit, int key)
{
    std::vector<DrumClass> accepted = {classOfKey(key)};
    static constexpr std::array<const char*, 4> kSkinKits = {"Perc", "Ethnic", "Orch", "ORCH"};
    const DrumClass c = accepted.front();
    if (c == DrumClass::Kick || c == DrumClass::Snare || c == DrumClass::Tom)
        for (const char* word : kSkinKits)
            if (kit.find(word) != std::string::npos) accepted.push_back(DrumClass::HandDrum);
    return accepted;
}

/** What a sample of a class measures like at velocity 100: spectral centroid and the time
    it stays within 20 dB of its peak. The metal bands hold recorded cymbals and hats, which
    measure darker than their synthesised likes (a recorded crash near 5 kHz, a bell ride
    near 4 kHz, a pedal hat near 7 kHz, sleigh bells and a tambourine near 8 kHz), and the
    short strokes fall by 20 dB at the floors' edges: a tight kick, clap or snare within 75 to
    100 ms, a wood block within 20 ms; the floors leave them a margin. */
struct Band
{
    DrumClass c;
    double centroidLow, centroidHigh; // Hz
    double decayLow, decayHigh;       // seconds
};

inline const Band& bandOf(DrumClass c)
{
    static const std::vector<Band> kBands = {
        {DrumClass::Kick, 35, 300, 0.06, 0.8},         {DrumClass::Snare, 1000, 6500, 0.06, 0.7},
        {DrumClass::Tom, 50, 400, 0.15, 1.2},          {DrumClass::Hat, 6000, 18500, 0.01, 0.2},
        {DrumClass::OpenHat, 4500, 18500, 0.2, 1.5},   {DrumClass::Crash, 4000, 16000, 0.4, 3.0},
        {DrumClass::Ride, 3000, 14000, 0.4, 3.0},      {DrumClass::Clap, 1000, 4500, 0.06, 0.6},
        {DrumClass::Click, 500, 9000, 0.005, 0.15},    {DrumClass::Shaker, 7000, 18500, 0.01, 1.5},
        {DrumClass::Scraper, 2000, 9000, 0.01, 1.5},   {DrumClass::Tuned, 200, 8000, 0.015, 2.0},
        {DrumClass::Triangle, 4000, 15000, 0.05, 2.0}, {DrumClass::HandDrum, 35, 1500, 0.04, 1.6},
    };
    static const Band kAny{DrumClass::Other, 0, 1e9, 0, 1e9};
    for (const Band& b : kBands)
        if (b.c == c) return b;
    return kAny;
}

/** One channel of one struck key. */
struct ChannelFigures
{
    double peak = 0;     // linear
    double centroid = 0; // Hz
    double decay = 0;    // seconds from the peak to the last moment within 20 dB of it
    double pitch = 0;    // Hz of the strongest component: a recorded skin's or bell's note
};

inline constexpr double kSurveyRate = 48000.0;
inline constexpr int kDrumCategory = 15; // the browsers' "Drums" category

/** Measures one channel of a strike rendered at kSurveyRate. */
inline ChannelFigures measure(const std::vector<float>& x)
{
    ChannelFigures f;
    constexpr size_t kWindow = 240; // 5 ms
    std::vector<double> env;
    for (size_t at = 0; at + kWindow <= x.size(); at += kWindow)
    {
        double sum = 0;
        for (size_t i = at; i < at + kWindow; ++i) sum += double(x[i]) * x[i];
        env.push_back(std::sqrt(sum / kWindow));
    }
    const auto loudest = std::max_element(env.begin(), env.end());
    if (loudest == env.end() || *loudest < 1e-6) return f;
    for (float v : x) f.peak = std::max(f.peak, double(std::fabs(v)));
    // The last moment the level stands within 20 dB of the peak (rattles and flams count).
    const auto last = std::find_if(env.rbegin(), env.rend(), [&](double e) { return e >= *loudest * 0.1; });
    f.decay = static_cast<double>(env.rend() - last - (loudest - env.begin())) * kWindow / kSurveyRate;
    // Centroid of the power spectrum of the first 170 ms from the onset.
    const long start = vortan_test::onset(x, f.peak * 0.05);
    constexpr size_t kSize = 8192;
    std::vector<float> part(x.begin() + std::max(0L, start), x.end());
    const auto mag = vortan_test::magnitudeSpectrum(part, kSize);
    double weighted = 0, total = 0, strongest = 0;
    for (size_t k = 1; k < mag.size(); ++k)
    {
        const double p = mag[k] * mag[k];
        weighted += p * static_cast<double>(k) * kSurveyRate / kSize;
        total += p;
        if (p > strongest) strongest = p, f.pitch = static_cast<double>(k) * kSurveyRate / kSize;
    }
    f.centroid = total > 0 ? weighted / total : 0;
    return f;
}

/** One key of a kit as it plays. */
struct KeyFigures
{
    int key = 0;
    std::string sample; // the drum sample of the layer the velocity chose
    DrumClass nameClass = DrumClass::None;
    std::array<std::string, 2> layers; // the Higher and the Lower layer's drum samples
    int source = 0;                    // the key whose record sounds
    bool lowerPlays = false;           // some velocity below the switch sounds the Lower layer
    std::array<ChannelFigures, 2> channels;
};

/** A drum program of the built-in banks. */
struct KitProgram
{
    int bank = 0, number = 0;
    std::string program, kit;
};

inline std::string trimmedText(const uint8_t* text, size_t size)
{
    std::string s(reinterpret_cast<const char*>(text), size);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

/** Drives an engine root at kSurveyRate over the wave data it is given. */
class KitSurveyor
{
public:
    explicit KitSurveyor(const std::vector<uint8_t>& wave)
    {
        engine_->setHostSampleRate(static_cast<float>(kSurveyRate));
        std::copy(wave.begin(), wave.end(), shared_.store(wave.size()));
        engine_->setWaveData(shared_);
        engine_->setMode(1);
    }

    VortanLibrary& engine() { return *engine_; }

    /** The first drum-mode program of each name in the built-in program banks (the General
        MIDI variations repeat their kit's name), with its kit's name. */
    std::vector<KitProgram> drumPrograms()
    {
        std::vector<KitProgram> out;
        std::vector<std::string> names;
        for (int bank = 0; bank < kProgramBankCount; ++bank)
            for (int n = 0; n < kRecordsPerBank; ++n)
            {
                // Only programs the name table files under drums are selected and looked at.
                const PresetNameEntry* entry = BuiltinBanks::instance().programNameEntry(bank, n);
                if (entry == nullptr || entry->category() != kDrumCategory) continue;
                const std::string name(entry->name());
                if (std::find(names.begin(), names.end(), name) != names.end()) continue;
                names.push_back(name);
                engine_->selectProgram(bank, n);
                if (engine_->getProgramParameter(program_index::kOscillatorMode) != kOscillatorModeDrums)
                    continue;
                out.push_back({bank, n, trimmedText(engine_->memory().edit.program, 16), kitName()});
            }
        return out;
    }

    void select(const KitProgram& p) { engine_->selectProgram(p.bank, p.number); }

    /** The name of the kit the selected program holds. */
    std::string kitName()
    {
        return trimmedText(engine_->memory().edit.program + kBlockDrumKitOffset, kDrumKitNameSize);
    }

    /** Strikes `key` of the selected program and measures it; `seconds` of sound at most. */
    KeyFigures strike(int key, int velocity = 100, double seconds = 1.5)
    {
        KeyFigures k;
        k.key = key;
        const uint8_t* kit = engine_->memory().edit.program + kBlockDrumKitOffset;
        // A key with Voice Assign off sounds the next key above that has it on.
        int source = key;
        auto field = [&](int at, size_t f)
        { return readDrumKitParameter(kit, kDrumKitNameSize + size_t(at) * kDrumKitKeyFieldCount + f); };
        while (source < kDrumKitKeyCount && field(source, 27) == 0) ++source;
        k.source = source;
        if (source == kDrumKitKeyCount) return k;
        for (size_t layer = 0; layer < 2; ++layer)
            k.layers[layer] = engine_->getDrumSampleName(static_cast<size_t>(field(source, 11 * layer)),
                                                         static_cast<size_t>(field(source, 11 * layer + 3)));
        k.sample = k.layers[velocity >= field(source, 31) ? 0 : 1];
        k.lowerPlays = field(source, 31) > 1;
        k.nameClass = classOfName(k.sample);
        std::array<std::vector<float>, 2> out;
        std::vector<float> left(512), right(512);
        engine_->handleMidiInput(0x90, static_cast<uint8_t>(key), static_cast<uint8_t>(velocity), 0);
        const int blocks = static_cast<int>(seconds * kSurveyRate / 512);
        double loudest = 0;
        for (int b = 0; b < blocks; ++b)
        {
            float* channels[2] = {left.data(), right.data()};
            engine_->process(nullptr, channels, 512);
            out[0].insert(out[0].end(), left.begin(), left.end());
            out[1].insert(out[1].end(), right.begin(), right.end());
            double block = 0;
            for (int i = 0; i < 512; ++i)
                block = std::max(block, double(std::fabs(left[size_t(i)])) + std::fabs(right[size_t(i)]));
            loudest = std::max(loudest, block);
            if (b > 20 && block < loudest * 1e-3) break; // 60 dB down: done
        }
        engine_->handleMidiInput(0x80, static_cast<uint8_t>(key), 0, 0);
        engine_->allSoundOff();
        engine_->resetVoices();
        for (size_t c = 0; c < 2; ++c) k.channels[c] = measure(out[c]);
        return k;
    }

private:
    WaveMemory shared_; // outlives the engine that plays it
    std::unique_ptr<VortanLibrary> engine_ = std::make_unique<VortanLibrary>();
};

/** Why a key's sound does not fit its class ("" when it does): the name's class against the
    classes the key accepts, then each audible channel's figures against the name's band. */
inline std::string keyFault(const KeyFigures& k, const std::vector<DrumClass>& accepted)
{
    if (k.source != k.key)
        return "borrows key " + std::to_string(k.source) + " (\"" + k.sample + "\"), " +
               std::to_string(k.source - k.key) + " semitones lower";
    const auto fits = [&](const std::string& name)
    { return std::find(accepted.begin(), accepted.end(), classOfName(name)) != accepted.end(); };
    if (k.lowerPlays && !fits(k.layers[1]))
        return std::string("soft strokes play \"") + k.layers[1] + "\" (" +
               className(classOfName(k.layers[1])) + "), wants " + className(accepted.front());
    if (!fits(k.layers[0]))
        return std::string("hard strokes play \"") + k.layers[0] + "\" (" +
               className(classOfName(k.layers[0])) + "), wants " + className(accepted.front());
    if (std::find(accepted.begin(), accepted.end(), k.nameClass) == accepted.end())
        return std::string("plays \"") + k.sample + "\" (" + className(k.nameClass) + "), wants " +
               className(accepted.front());
    const Band& b = bandOf(k.nameClass);
    const double loud = std::max(k.channels[0].peak, k.channels[1].peak);
    if (loud < 1e-3) return "\"" + k.sample + "\" is silent";
    for (size_t c = 0; c < 2; ++c)
    {
        const ChannelFigures& f = k.channels[c];
        if (f.peak < loud * 0.05) continue; // panned away
        const std::string channel = c == 0 ? " left" : " right";
        if (f.centroid < b.centroidLow || f.centroid > b.centroidHigh)
            return "\"" + k.sample + "\"" + channel + " centroid " + std::to_string(int(f.centroid)) +
                   " Hz, outside " + className(k.nameClass);
        if (f.decay < b.decayLow || f.decay > b.decayHigh)
            return "\"" + k.sample + "\"" + channel + " decay " + std::to_string(f.decay) + " s, outside " +
                   className(k.nameClass);
    }
    return {};
}

} // namespace zorv::vortan::drums
