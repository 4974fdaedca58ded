#pragma once

// Ticks and steps in the internal samples. A note's onset: the largest first difference of
// its first frames, as a voice starts the sample, rendered through the engine root on each
// channel, against the sound's own typical step (a high percentile of its first differences
// over the note). A step inside a sample: a first difference of the wave data, read as a voice
// reads it (through the loop seam, into silence after a one-shot), far above every other one
// on either side of it, as a splice, a loop point that jumps or an end cut short makes. The
// survey tool prints both and checks them as goals; the content test checks the measures.

#include "engine/core/SampleTables.h"
#include "engine/params/DrumKitRecord.h"
#include "engine/params/ProgramIndexes.h"
#include "engine/params/ProgramRecord.h"
#include "tools/banks/BankPrograms.h"
#include "tools/banks/ContentSurvey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace zorv::vortan::survey
{

// ---- onsets --------------------------------------------------------------------------------

/** Frames that make a note's onset: the step out of silence and the three after it. */
inline constexpr size_t kOnsetFrames = 4;
/** The share of a note's first differences above its typical step: the thousandth that holds
    a band-limited edge once a cycle, down to the lowest notes. */
inline constexpr double kTypicalStepQuantile = 0.999;
/** An onset this far above its sound's typical step is a tick (dB). */
inline constexpr double kTickDb = 3.0;

struct Onset
{
    double step = 0;    // the largest first difference of the onset frames
    double typical = 0; // the sound's typical step after them
    bool audible() const { return step > 0 && typical > 0; }
    double db() const { return audible() ? 20 * std::log10(step / typical) : 0.0; }
};

/** The onset of the note one channel of a rendering holds, silent before it. */
inline Onset noteOnset(const std::vector<float>& x)
{
    constexpr float kSilent = 1e-6f; // -120 dBFS
    Onset o;
    size_t first = 0, last = x.size();
    while (first < x.size() && std::fabs(x[first]) <= kSilent) ++first;
    while (last > first && std::fabs(x[last - 1]) <= kSilent) --last;
    if (first + kOnsetFrames >= last) return o;
    auto diff = [&](size_t i) { return std::fabs(double(x[i]) - (i > 0 ? double(x[i - 1]) : 0.0)); };
    for (size_t i = first; i < first + kOnsetFrames; ++i) o.step = std::max(o.step, diff(i));
    std::vector<double> d;
    d.reserve(last - first);
    for (size_t i = first + kOnsetFrames; i < last; ++i) d.push_back(diff(i));
    const auto at = d.begin() + static_cast<long>(kTypicalStepQuantile * double(d.size() - 1));
    std::nth_element(d.begin(), at, d.end());
    o.typical = *at;
    return o;
}

// ---- steps inside a sample ---------------------------------------------------------------

/** A first difference is compared with those within kStepReach on either side of it, more
    than kStepGap away (a band-limited jump spreads over a few words); a side with fewer than
    kStepLeastContext of them is not compared. */
inline constexpr size_t kStepGap = 3, kStepReach = 2048, kStepLeastContext = 64;
/** Far above: twice the largest first difference on both sides, so a burst out of silence,
    whose first step is like those that follow it, is none. */
inline constexpr double kStepDb = 6.0;
/** A sample's first milliseconds are its stroke, whose sharpest moment an impact may well be;
    they are judged at note-on, against the whole sound. */
inline constexpr double kStrokeSeconds = 0.005;
/** Steps this far below the sample's peak (dB) are too small to hear. */
inline constexpr double kStepFloorDb = -40.0;

struct Step
{
    size_t at = 0;   // index in the sequence measured: the step from x[at - 1] to x[at]
    double size = 0; // the first difference, in the sequence's units
    double db = 0;   // above the largest first difference on either side
};

/** The steps of `x` at indexes from .. to - 1 more than `aboveDb` above their surroundings;
    steps closer than kStepGap count once, at the largest. */
inline std::vector<Step> stepsInside(const std::vector<float>& x, size_t from, size_t to,
                                     double aboveDb = kStepDb)
{
    const size_t n = x.size();
    std::vector<Step> steps;
    if (n < 2) return steps;
    // most[k][i]: the largest first difference at i .. i + 2^k - 1.
    std::vector<std::vector<float>> most(1, std::vector<float>(n, 0.0f));
    float peak = 0;
    for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(x[i]));
    for (size_t i = 1; i < n; ++i) most[0][i] = std::fabs(x[i] - x[i - 1]);
    for (size_t span = 2; span <= kStepReach && span <= n; span *= 2)
    {
        const auto& below = most.back();
        std::vector<float> level(n - span + 1);
        for (size_t i = 0; i + span <= n; ++i) level[i] = std::max(below[i], below[i + span / 2]);
        most.push_back(std::move(level));
    }
    auto largest = [&](size_t a, size_t b) // over a .. b, b - a < kStepReach
    {
        size_t k = 0;
        while ((size_t{2} << k) <= b - a + 1) ++k;
        return std::max(most[k][a], most[k][b + 1 - (size_t{1} << k)]);
    };
    const double floor = peak * std::pow(10.0, kStepFloorDb / 20);
    const auto& d = most[0];
    constexpr size_t apart = kStepGap + 1;
    for (size_t i = std::max<size_t>(from, 1); i < std::min(to, n); ++i)
    {
        if (d[i] <= floor) continue;
        double around = -1;
        const size_t lo = i > kStepReach ? i - kStepReach : 1;
        if (i >= lo + apart + kStepLeastContext) around = std::max<double>(around, largest(lo, i - apart));
        const size_t hi = std::min(n - 1, i + kStepReach);
        if (hi >= i + apart + kStepLeastContext) around = std::max<double>(around, largest(i + apart, hi));
        if (around < 0) continue;
        const double db = 20 * std::log10(d[i] / std::max(around, 1e-12));
        if (db <= aboveDb) continue;
        if (!steps.empty() && i - steps.back().at <= kStepGap)
        {
            if (d[i] > steps.back().size) steps.back() = {i, d[i], db};
        }
        else
            steps.push_back({i, d[i], db});
    }
    return steps;
}

/** The words a voice reads from a sample, full scale 1: from its start to its end, then
    through the loop again or into silence for as far as a step there is compared. A stored
    reversed sample is read backwards. The index of the word after the end (the loop seam, or
    the first silence) is `seam`. */
struct PlayedWords
{
    std::vector<float> x;
    size_t seam = 0;
};

inline PlayedWords playedWords(const std::vector<int16_t>& wave, const SampleSource& source)
{
    PlayedWords p;
    const auto a = decodeAddresses(source.header);
    const int16_t* w = wave.data() + source.setWordOffset;
    const size_t after = kStepReach + kStepGap + 1;
    auto word = [&](int64_t i) { return static_cast<float>(w[i]) / 32768.0f; };
    if (source.header.storedReversed())
    {
        for (int64_t i = a.reverseStart; i > static_cast<int64_t>(a.reverseEnd); --i) p.x.push_back(word(i));
        p.seam = p.x.size();
        const bool loops = !source.header.loopOff();
        for (size_t k = 0; k < after; ++k) p.x.push_back(loops ? p.x[k % std::max<size_t>(1, p.seam)] : 0.0f);
        return p;
    }
    for (uint32_t i = a.start; i < a.end; ++i) p.x.push_back(word(i));
    p.seam = p.x.size();
    const bool loops = !source.header.loopOff() && a.end > a.loopStart;
    for (size_t k = 0; k < after; ++k)
        p.x.push_back(loops ? word(a.loopStart + static_cast<uint32_t>(k % (a.end - a.loopStart))) : 0.0f);
    return p;
}

// ---- the internal samples ------------------------------------------------------------------

/** A sample of the internal set as a voice plays it, and what it measures like. */
struct SampleTicks
{
    std::string name; // the first multisample that plays it (with its zone's keys) or drum sample
    bool drum = false;
    int key = 60;    // the key it is played at
    double rate = 0; // words a second
    std::array<Onset, 2> onsets{};
    std::vector<Step> steps;  // those above kStepDb
    double largestStepDb = 0; // of the first differences above all others around them
    size_t seam = 0;          // word index of the loop seam or the end
    bool loops = false;

    double tickDb() const
    {
        double db = -std::numeric_limits<double>::infinity();
        for (const Onset& o : onsets)
            if (o.audible()) db = std::max(db, o.db());
        return db;
    }
    bool ticks() const { return tickDb() > kTickDb; }
};

/** Plays every `stride`-th distinct sample of the internal multisamples and drum samples
    through the starting program with a voicing that hides nothing of a sample's start: the
    amplifier at full level from the first frame, the filter open, the key played at the
    zone's root where the zone holds it. Samples several zones or drum entries play alike
    are measured once. */
inline std::vector<SampleTicks> surveyTicks(Surveyor& s, const std::vector<int16_t>& wave, int stride)
{
    namespace pi = program_index;
    VortanLibrary& e = s.engine();
    e.setMode(1);
    e.selectProgram(0, 0);
    s.quiet();
    auto oscField = [&](size_t field, int value)
    { e.setProgramParameter(pi::kOscillatorFirst + field, value); };
    // Octave, transpose, tune; filter type, resonance, cutoff, key track, EG, velocity, LFOs;
    // amplifier level, velocity and LFO; the amp EG at full level throughout; centre pan.
    constexpr std::pair<size_t, int> kVoicing[] = {
        {40, 0},   {41, 0},  {42, 0},   {49, 0},  {50, 0},   {63, 0},  {65, 0},   {71, 99},  {72, 0},
        {77, 0},   {78, 0},  {79, 0},   {80, 0},  {131, 99}, {132, 0}, {135, 0},  {141, 99}, {142, 0},
        {143, 99}, {144, 0}, {145, 99}, {146, 0}, {147, 99}, {148, 0}, {170, 64},
    };
    for (const auto& [field, value] : kVoicing) oscField(field, value);

    using Identity = std::tuple<uint64_t, uint64_t, uint64_t, uint8_t>;
    std::set<Identity> seen;
    auto identity = [](const SampleSource& src)
    {
        const auto a = decodeAddresses(src.header);
        return Identity{uint64_t(src.setWordOffset) + a.start, uint64_t(src.setWordOffset) + a.end,
                        uint64_t(src.setWordOffset) + a.loopStart, src.header.flags()};
    };
    std::vector<SampleTicks> out;
    int counter = 0;
    auto measure = [&](const SampleSource& src, SampleTicks t)
    {
        if (!seen.insert(identity(src)).second || counter++ % stride != 0) return;
        const PlayedWords p = playedWords(wave, src);
        t.seam = p.seam;
        t.loops = !src.header.loopOff();
        t.rate = 48000.0 * std::pow(2.0, src.header.ratePitch() / 1536.0);
        // Every first difference above all others on both sides, for the largest of them.
        for (const Step& step :
             stepsInside(p.x, static_cast<size_t>(kStrokeSeconds * t.rate), p.seam + kStepGap + 1, 0.0))
        {
            t.largestStepDb = std::max(t.largestStepDb, step.db);
            if (step.db > kStepDb) t.steps.push_back(step);
        }
        // Long enough for the typical step of the sound, not of its tail.
        const Take take = s.play({{0.0, 0.4, t.key, 100}}, 0.4);
        for (size_t c = 0; c < 2; ++c) t.onsets[c] = noteOnset(take.channels[c]);
        out.push_back(std::move(t));
    };

    e.setProgramParameter(pi::kOscillatorMode, 0);
    for (int m = 0; m < sampleBankInfo(0).multisamples; ++m)
    {
        const auto entry = multisampleEntry(0, m);
        if (!entry) continue;
        for (size_t f : {size_t{2}, size_t{7}}) oscField(f, m); // Hi and Low sample
        for (size_t f : {size_t{3}, size_t{8}}) oscField(f, 0);
        int bottom = 0;
        for (int z = entry->firstZone(); z < entry->firstZone() + entry->zoneCount(); ++z)
        {
            const auto zone = sampleZone(0, z);
            const auto src = zone ? zoneSource(0, *zone) : std::nullopt;
            if (!src) continue;
            SampleTicks t;
            t.key = std::clamp(zone->rootKey(), bottom, zone->topKey());
            t.name = banks::multisampleName(0, m) + " keys " + std::to_string(bottom) + "-" +
                     std::to_string(zone->topKey());
            measure(*src, t);
            bottom = zone->topKey() + 1;
        }
    }
    // The drum samples through key 60 of the program's own kit, both layers playing the one sample.
    e.setProgramParameter(pi::kOscillatorMode, kOscillatorModeDrums);
    auto keyField = [&](size_t field, int value) {
        e.setProgramParameter(pi::kDrumKitFirst + kDrumKitNameSize + 60 * kDrumKitKeyFieldCount + field,
                              value);
    };
    constexpr std::pair<size_t, int> kKey[] = {{0, 0},  {1, 0},  {2, 0},   {4, 0},  {5, 0},  {6, 0},
                                               {7, 0},  {8, 0},  {9, 0},   {10, 0}, {11, 0}, {12, 0},
                                               {13, 0}, {15, 0}, {16, 0},  {17, 0}, {18, 0}, {19, 0},
                                               {20, 0}, {21, 0}, {22, 64}, {27, 1}, {29, 1}, {31, 1}};
    for (const auto& [field, value] : kKey) keyField(field, value);
    for (int d = 0; d < sampleBankInfo(0).drumSamples; ++d)
    {
        const auto src = drumSampleSource(0, d);
        if (!src) continue;
        keyField(3, d), keyField(14, d);
        SampleTicks t;
        t.drum = true;
        std::string name(storedDrumSampleName(0, d));
        while (!name.empty() && name.back() == ' ') name.pop_back();
        t.name = "drum sample " + name;
        // A drum voice plays its sample forward whatever the header says (a kit's layer
        // reverses it), so a "Rev" sample sounds as the one it was made from.
        SampleSource played = *src;
        played.header.setFlags(static_cast<uint8_t>(played.header.flags() & ~SampleHeader::kStoredReversed));
        measure(played, t);
    }
    e.selectProgram(0, 0);
    s.quiet();
    return out;
}

/** What the survey of the samples found. */
struct TickVerdict
{
    int samples = 0, drums = 0, ticks = 0, withSteps = 0, steps = 0;
    std::vector<std::string> faults;
};

inline std::string tickFault(const SampleTicks& t)
{
    char text[160];
    std::snprintf(text, sizeof(text), "tick at note-on %+.1f dB above its typical step (key %d)", t.tickDb(),
                  t.key);
    return t.name + ": " + text;
}

inline std::string stepFault(const SampleTicks& t)
{
    const Step& worst = *std::max_element(t.steps.begin(), t.steps.end(),
                                          [](const Step& a, const Step& b) { return a.db < b.db; });
    char text[200];
    const bool atSeam = worst.at >= t.seam;
    std::snprintf(text, sizeof(text),
                  "%zu step%s inside, the largest %+.1f dB above its surroundings, %.0f%% of full "
                  "scale, %s %.3f s",
                  t.steps.size(), t.steps.size() == 1 ? "" : "s", worst.db, 100 * worst.size,
                  atSeam ? (t.loops ? "at the loop seam after" : "at the end after") : "at",
                  double(std::min(worst.at, t.seam)) / t.rate);
    return t.name + ": " + text;
}

inline TickVerdict judgeTicks(const std::vector<SampleTicks>& all)
{
    TickVerdict v;
    for (const SampleTicks& t : all)
    {
        ++(t.drum ? v.drums : v.samples);
        if (t.ticks()) ++v.ticks, v.faults.push_back(tickFault(t));
        if (!t.steps.empty())
        {
            ++v.withSteps, v.steps += static_cast<int>(t.steps.size());
            v.faults.push_back(stepFault(t));
        }
    }
    return v;
}

} // namespace zorv::vortan::survey
