// Prints how the built-in programs and combinations play:
//   vortan_content_survey [wave folder] [--stride N] [--list] [--only TEXT]...
// Every N-th program and combination (default 1: all) is played through the engine root and
// measured on each channel; the tool prints the velocity response, the decay of plucked and
// struck programs, the effect section in use, the stereo share, the loudness spread and the
// General MIDI family check, the ticks and steps of every N-th sample (below), then every goal
// missed. It exits with 1 when a goal is missed.
//
//   vortan_content_survey [wave folder] --zones
// plays both keys of every zone boundary of the internal multisamples through the starting
// program (a plain synthesizer voicing) and counts the boundaries (between zones that play
// different samples) whose level steps by more
// than 3 dB or whose brightness (the spectral centroid) by more than half an octave beyond
// the twelfth of an octave a semitone brightens a sound by itself.
//
//   vortan_content_survey [wave folder] --measure-levels > tools/banks/MeasuredLevels.inc
// measures the loudness table the bank generator sets program levels by: the natural program
// of every internal multisample and every kit of the INT banks is played, its level gain taken
// off, and each level group's median and each multisample's offset from it are printed as the
// source of that table. Run it after the wave data or the voicings change, rebuild, and run
// it once more: the second table matches the first within 0.1 dB where the level path is
// linear; sounds through a compressor or a drive (basses, kits, distorted guitars) move by a
// dB or two from one run to the next.
//
//   vortan_content_survey [wave folder] --ticks [--stride N] [--list]
// plays every N-th distinct sample of the internal multisamples and drum samples with its start
// laid bare (tools/banks/ContentTicks.h) and lists the ticks at note-on (an onset more than
// 3 dB above the sound's typical step on a channel) and the steps inside a sample (a first
// difference of its wave data more than twice all others on either side); --list prints every
// sample's figures. The default run checks both as goals too, at its stride.
//
// --only TEXT (repeatable) surveys only the presets whose names hold one of the texts, and
// none of the samples: a quick look at one sound's programs and combinations. The goals on
// shares of the presets then count those alone.
#include "engine/core/SampleTables.h"
#include "engine/core/WaveScramble.h"
#include "plugin/WaveDataPaths.h"
#include "tools/banks/ContentSurvey.h"
#include "tools/banks/ContentTicks.h"
#include "tools/content/ContentPlayback.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#ifndef VORTAN_CONTENT_BUILD_RESOURCES
#define VORTAN_CONTENT_BUILD_RESOURCES ""
#endif

using namespace zorv::vortan;
using namespace zorv::vortan::survey;

namespace
{
const char* kindName(banks::SoundKind k)
{
    static constexpr std::array<const char*, 11> kNames = {"struck", "e.piano",    "percussive", "guitar",
                                                           "organ",  "pipe organ", "bass",       "sustained",
                                                           "synth",  "effect",     "drums"};
    return kNames[static_cast<size_t>(k)];
}

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/** Multisamples this close to their group's loudness (dB) are not listed. */
constexpr double kListedOffset = 1.0;

/** Prints the loudness table from the natural programs and kits of the INT banks. */
int measureLevels(Surveyor& s)
{
    namespace pi = program_index;
    std::map<std::string, int> internal;
    for (int i = 0; i < sampleBankInfo(0).multisamples; ++i)
        internal.emplace(banks::multisampleName(0, i), i);
    constexpr size_t kGroups = static_cast<size_t>(banks::LevelGroup::Count);
    std::array<std::vector<double>, kGroups> groups;
    std::vector<std::pair<int, double>> measured; // internal multisample, loudness at its own level
    std::vector<size_t> groupOf;
    for (int bank = 0; bank < kGmCapitalBank; ++bank)
        for (int n = 0; n < kRecordsPerBank; ++n)
        {
            const Figures f = s.survey(1, bank, n);
            banks::ProgramRecipe recipe;
            banks::LevelGroup group = banks::LevelGroup::Drums;
            int m = -1;
            if (f.drums)
                recipe.drumKit = s.engine().getProgramParameter(pi::kOsc1HiSampleNo);
            else
            {
                const auto it = internal.find(f.name);
                // Only a program that plays its multisample as its family suggests: named after
                // it, on one oscillator.
                if (it == internal.end() || s.engine().getProgramParameter(pi::kOscillatorMode) != 0 ||
                    s.engine().getProgramParameter(pi::kOsc1HiSampleNo + 1) != 0 ||
                    s.engine().getProgramParameter(pi::kOsc1HiSampleNo) != it->second)
                    continue;
                m = it->second;
                recipe.sample = m;
                group = banks::levelGroup(banks::soundKindOf(0, m), banks::familyOfInternal(m));
            }
            const double own = f.loudness - banks::makeProgram(recipe).levelGainDb;
            groups[static_cast<size_t>(group)].push_back(own);
            if (m >= 0) measured.emplace_back(m, own), groupOf.push_back(static_cast<size_t>(group));
        }
    std::array<double, kGroups> level{};
    for (size_t g = 0; g < kGroups; ++g) level[g] = groups[g].empty() ? -31.5 : median(groups[g]);

    std::printf(
        "// Measured loudness of the built-in programs, written by\n"
        "//   vortan_content_survey --measure-levels > tools/banks/MeasuredLevels.inc\n"
        "// (tools/banks/ContentSurveyTool.cpp); measure again when the wave data or the voicings "
        "change.\n\n"
        "/** Integrated loudness (LUFS over the survey's phrase) of the natural programs of each level\n"
        "    group at their voicing's own level: the median of the group. */\n"
        "constexpr std::array<double, static_cast<size_t>(LevelGroup::Count)> kGroupLoudness = {\n");
    for (size_t g = 0; g < kGroups; ++g)
        std::printf("    %.1f, // %s, %zu programs\n", level[g], banks::levelGroupName(banks::LevelGroup(g)),
                    groups[g].size());
    std::printf(
        "};\n\n"
        "/** How much louder (dB) than its group the natural program of an internal multisample plays;\n"
        "    multisamples within %.1f dB of it are not listed. */\n"
        "constexpr std::pair<const char*, double> kMultisampleOffsets[] = {\n",
        kListedOffset);
    for (size_t i = 0; i < measured.size(); ++i)
    {
        const double offset = measured[i].second - level[groupOf[i]];
        if (std::abs(offset) > kListedOffset)
            std::printf("    {\"%s\", %.1f},\n", banks::multisampleName(0, measured[i].first).c_str(),
                        offset);
    }
    std::printf("};\n");
    std::fprintf(stderr, "vortan_content_survey: %zu of %d internal multisamples measured\n", measured.size(),
                 sampleBankInfo(0).multisamples);
    return 0;
}
/** Level (dB) and centroid (Hz) of both channels summed over the first 0.3 s of a take. */
std::pair<double, double> levelAndCentroid(const Take& t)
{
    std::vector<float> sum(t.channels[0].size());
    for (size_t i = 0; i < sum.size(); ++i) sum[i] = 0.5f * (t.channels[0][i] + t.channels[1][i]);
    double power = 0;
    const size_t a = static_cast<size_t>(0.02 * kRate),
                 b = std::min(sum.size(), static_cast<size_t>(0.3 * kRate));
    for (size_t i = a; i < b; ++i) power += double(sum[i]) * sum[i];
    return {10 * std::log10(std::max(power / double(b - a), 1e-20)), centroid(sum, 0.0, 0.3)};
}

/** Counts the zone boundaries of the internal multisamples that step in level or brightness. */
int surveyZones(Surveyor& s)
{
    namespace pi = program_index;
    s.engine().setMode(1);
    s.engine().selectProgram(0, 0);
    s.quiet();
    int boundaries = 0, levelSteps = 0, brightSteps = 0, octaveSteps = 0;
    for (int m = 0; m < sampleBankInfo(0).multisamples; ++m)
    {
        const auto e = multisampleEntry(0, m);
        if (!e || e->zoneCount() < 2) continue;
        s.engine().setProgramParameter(pi::kOsc1HiSampleNo, m);
        s.engine().setProgramParameter(pi::kOsc1HiSampleNo + 1, 0);
        s.quiet();
        for (int z = e->firstZone(); z + 1 < e->firstZone() + e->zoneCount(); ++z)
        {
            const auto zone = sampleZone(0, z), next = sampleZone(0, z + 1);
            if (!zone || !next || zone->topKey() < 0 || zone->topKey() >= 127) continue;
            // A zone split in two over one sample is no boundary.
            if (content::zonesPlayAlike(0, *zone, *next)) continue;
            const int key = zone->topKey();
            const auto [lowLevel, lowCentroid] = levelAndCentroid(s.play({{0.0, 0.3, key, 100}}, 0.35));
            const auto [highLevel, highCentroid] = levelAndCentroid(s.play({{0.0, 0.3, key + 1, 100}}, 0.35));
            if (lowLevel < -90 && highLevel < -90) continue;
            ++boundaries;
            // A sound played a semitone higher is a twelfth of an octave brighter by itself;
            // the step is what the boundary adds to that.
            const double step =
                lowCentroid > 0 && highCentroid > 0 ? std::log2(highCentroid / lowCentroid) - 1.0 / 12 : 0.0;
            const double octaves = std::abs(step);
            const bool level = std::abs(highLevel - lowLevel) > 3, bright = octaves > 0.5;
            levelSteps += level ? 1 : 0, brightSteps += bright ? 1 : 0, octaveSteps += octaves > 1 ? 1 : 0;
            if (level || bright)
                std::printf("%-16s keys %3d/%3d  level %+5.1f dB  brightness %+5.2f octaves\n",
                            banks::multisampleName(0, m).c_str(), key, key + 1, highLevel - lowLevel, step);
        }
    }
    std::printf("\n%d zone boundaries: %d step by more than 3 dB in level, %d by more than half an octave in "
                "brightness (%d by more than an octave)\n",
                boundaries, levelSteps, brightSteps, octaveSteps);
    return 0;
}
/** Surveys the samples for ticks and steps and prints what it found. */
TickVerdict surveyAndPrintTicks(Surveyor& s, const std::vector<uint8_t>& wave, int stride, bool list)
{
    const auto all = surveyTicks(s, unscrambledWaveWords(wave), stride);
    const TickVerdict v = judgeTicks(all);
    if (list)
        for (const SampleTicks& t : all)
            std::printf("%-40s key %3d  onset %+6.1f/%+6.1f dB  largest step inside %+5.1f dB\n",
                        t.name.c_str(), t.key, t.onsets[0].db(), t.onsets[1].db(), t.largestStepDb);
    std::printf(
        "\nticks and steps: %d multisample samples and %d drum samples (every %d-th): %d tick at note-on, "
        "%d have %d steps inside\n",
        v.samples, v.drums, stride, v.ticks, v.withSteps, v.steps);
    return v;
}
/** Whether the preset's name holds one of the texts. */
bool namedAsAny(int mode, int bank, int number, const std::vector<std::string>& texts)
{
    const PresetNameEntry* e = mode == 1 ? BuiltinBanks::instance().programNameEntry(bank, number)
                                         : BuiltinBanks::instance().combinationNameEntry(bank, number);
    if (e == nullptr) return false;
    const std::string name(e->name());
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return name.find(t) != std::string::npos; });
}
} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path folder = VORTAN_CONTENT_BUILD_RESOURCES;
    int stride = 1;
    bool list = false, levels = false, zones = false, ticks = false;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--stride" && i + 1 < argc)
            stride = std::max(1, std::atoi(argv[++i]));
        else if (a == "--only" && i + 1 < argc)
            only.emplace_back(argv[++i]);
        else if (a == "--list")
            list = true;
        else if (a == "--measure-levels")
            levels = true;
        else if (a == "--zones")
            zones = true;
        else if (a == "--ticks")
            ticks = true;
        else
            folder = a;
    }
    std::filesystem::path unreadable;
    const std::vector<uint8_t> wave = readWaveDataFiles(folder, &unreadable);
    if (wave.empty())
    {
        std::fprintf(stderr, "vortan_content_survey: cannot read \"%s\"\n", unreadable.c_str());
        return 2;
    }
    Surveyor s(wave);
    if (levels) return measureLevels(s);
    if (zones) return surveyZones(s);
    if (ticks)
    {
        const TickVerdict v = surveyAndPrintTicks(s, wave, stride, list);
        for (const std::string& f : v.faults) std::printf("  %s\n", f.c_str());
        return v.faults.empty() ? 0 : 1;
    }
    std::vector<Figures> all;
    for (int mode : {1, 0})
        for (const auto& [bank, number] : presets(mode, stride))
        {
            if (!only.empty() && !namedAsAny(mode, bank, number, only)) continue;
            all.push_back(s.survey(mode, bank, number));
            const Figures& f = all.back();
            if (list)
                std::printf("%-44s %-10s f0 %6.1f Hz  vel %5.1f/%5.1f dB  bright %5.0f/%5.0f -> %5.0f/%5.0f "
                            "Hz tilt +%4.1f dB  "
                            "2 s %5.1f/%5.1f dB  fall low %5.1f high %5.1f dB  corr %5.3f  %6.1f LUFS  "
                            "ifx %3d mfx %3d %3d\n",
                            label(f).c_str(), kindName(f.kind), f.f0, f.velocityDb[0], f.velocityDb[1],
                            f.bright40[0], f.bright40[1], f.bright100[0], f.bright100[1],
                            f.tilt100[0] - f.tilt40[0], std::min(f.fallDb[0], 120.0),
                            std::min(f.fallDb[1], 120.0), f.lowFall[0], f.highFall[0], f.correlation,
                            f.loudness, f.effects.insertOnPath, f.effects.masters[0], f.effects.masters[1]);
        }
    Verdict v = judge(all);

    std::printf("\n%d programs and %d combinations (every %d-th)\n", v.programs, v.combinations, stride);
    std::map<banks::SoundKind, std::vector<const Figures*>> byKind;
    for (const Figures& f : all)
        if (f.mode == 1) byKind[f.kind].push_back(&f);
    std::printf("\nkind         programs  velocity 100-40  brightness 40 -> 100   at 2 s below peak  "
                "centroid 0.2 s -> 1 s\n");
    for (const auto& [kind, members] : byKind)
    {
        std::vector<double> vel, b40, b100, fall, early, late;
        for (const Figures* f : members)
        {
            vel.push_back(f->velocityDb[0]), b40.push_back(f->bright40[0]), b100.push_back(f->bright100[0]);
            fall.push_back(std::min(f->fallDb[0], 120.0)), early.push_back(f->earlyCentroid[0]),
                late.push_back(f->lateCentroid[0]);
        }
        std::printf("%-12s %8zu  %12.1f dB  %7.0f -> %7.0f Hz  %12.1f dB  %9.0f -> %6.0f Hz\n",
                    kindName(kind), members.size(), median(vel), median(b40), median(b100), median(fall),
                    median(early), median(late));
    }
    std::printf("(medians of the left channel)\n");

    std::printf("\neffects: %d of %d presets that want one have a master reverb or delay\n", v.withReverb,
                v.needReverb);
    std::printf("insert types in use:");
    for (size_t t = 1; t < v.insertCounts.size(); ++t)
        if (v.insertCounts[t] > 0) std::printf(" %03zu x%d", t, v.insertCounts[t]);
    std::printf("\nmaster types in use:");
    for (size_t t = 1; t < v.masterCounts.size(); ++t)
        if (v.masterCounts[t] > 0) std::printf(" %03zu x%d", t, v.masterCounts[t]);
    std::printf("\nstereo: %d of %zu presets (%.1f %%) have a left/right correlation below 0.95\n", v.stereo,
                all.size(), all.empty() ? 0.0 : 100.0 * v.stereo / double(all.size()));
    std::printf("loudness of the programs: 5th percentile %.1f LUFS, 95th %.1f LUFS, spread %.1f dB\n",
                v.loudness5, v.loudness95, v.loudness95 - v.loudness5);
    std::printf("velocity checked on %d programs, decay on %d; the upper partials fall first in %d of the %d "
                "that fade by 1 s\n",
                v.velocityChecked, v.decayChecked, v.partialsFalling, v.partialsChecked);
    for (const std::string& p : v.partialFaults) std::printf("  %s\n", p.c_str());
    std::printf("General MIDI: %d programs checked, %d unlike their family in decay or velocity, "
                "%zu centroids outside their family's band\n",
                v.gmChecked, v.gmCharacterFaults, v.characterFaults.size());
    for (const std::string& c : v.characterFaults) std::printf("  %s\n", c.c_str());

    const TickVerdict t = only.empty() ? surveyAndPrintTicks(s, wave, stride, false) : TickVerdict{};
    v.faults.insert(v.faults.end(), t.faults.begin(), t.faults.end());

    std::printf("\n%zu goals missed\n", v.faults.size());
    for (const std::string& f : v.faults) std::printf("  %s\n", f.c_str());
    return v.faults.empty() ? 0 : 1;
}
