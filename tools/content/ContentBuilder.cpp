#include "tools/content/ContentBuilder.h"

#include "engine/core/WaveScramble.h"
#include "tools/content/ContentPlayback.h"
#include "tools/content/ContentSampled.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace zorv::vortan::content
{

namespace
{

constexpr int kInternalZones = 3435;
constexpr int kInternalDrums = 413;

/** The address ranges a header can reach, each decoded one way (see decodeSampleAddress):
    the lower window, regions 0, 1 and 2 above it, and the upper window. A sample lies
    wholly inside one of them. */
struct AddressRange
{
    uint32_t first, end;
};
constexpr AddressRange kAddressRanges[] = {
    {0, 0x800000}, {0x800000, 0xA00000}, {0xA00000, 0xA80000}, {0xA80000, 0xAA0000}, {0xAA0000, 0x12A0000}};
/** The wave memory stays under 32 MB. */
constexpr uint32_t kWaveMemoryLimitWords = 16u << 20;
/** Words the zone cuts leave free: for the samples the matches make again, and the ends of
    the address ranges no sample may straddle (the layout fills them with shorter samples). */
constexpr double kWaveMemoryReserveWords = 40000;

/** Stored form of an address inside range r (the header's start is stored the same way,
    so its flags word selects the right decoding for all six addresses). */
uint32_t encodeAddress(uint32_t address, size_t range)
{
    switch (range)
    {
    case 0:
        return address; // plain
    case 1:
        return address; // region 0: bits 21..22 of the start are 0
    case 2:
        return address; // region 1: bits 21..22 of the start are 1
    case 3:
        return 0xC00000u | (address - 0xA80000u); // region 2
    default:
        return (1u << 24) | (address - 0xAA0000u); // upper window
    }
}

size_t rangeOf(uint32_t first)
{
    size_t r = 0;
    while (r + 1 < std::size(kAddressRanges) && first >= kAddressRanges[r + 1].first) ++r;
    return r;
}

/** Manifest keys that shape zones rather than the wave data. */
const std::set<std::string, std::less<>> kZoneKeys = {"lo",   "hi",    "step", "level", "pan",
                                                      "tune", "decay", "alt",  "group", "shift"};

struct ZonePlan
{
    int recipe = -1; // index into the distinct recipes
    int top = 127, root = 60, fine = 0, level = 0, pan = 64, group = 0, decay = 0;
    bool sampled = false; // from the SoundFont: matched to its neighbours once it is made
};

struct MultisamplePlan
{
    std::string name;
    bool noAlternateStart = false;
    std::vector<ZonePlan> zones;
};

struct DrumPlan
{
    std::string name;
    int recipe = -1;
    bool reversed = false;
};

struct ExpansionTheme
{
    std::vector<int> sources; // internal multisample numbers the bank varies
};

struct Plan
{
    std::vector<SampleRecipe> recipes;
    std::map<std::string, int> recipeByIdentity;
    std::vector<MultisamplePlan> multisamples;
    std::vector<DrumPlan> drums;
    std::map<int, ExpansionTheme> themes;
    std::string soundFontPath = kFactorySoundFont;
    std::shared_ptr<const SoundFont> soundFont; // read at the first sf2 line

    const SoundFont& sf()
    {
        if (!soundFont)
        {
            if (!std::filesystem::exists(soundFontPath))
                throw std::runtime_error("The SoundFont " + soundFontPath +
                                         " is missing; the acoustic sounds are built from it. Install the "
                                         "Debian package " +
                                         kFactorySoundFontPackage + " (tools/install-deps.sh does).");
            soundFont = std::make_shared<const SoundFont>(readSoundFont(soundFontPath));
        }
        return *soundFont;
    }

    /** Level (dB) and centroid (Hz) of recipe r's sample played `semis` from its root, as
        levelAndCentroid measures it: kept by the recipe's identity, as the cuts and the matches
        measure the same boundaries pass after pass. */
    std::pair<double, double> heard(const std::vector<SampleData>& samples, int r, int semis) const
    {
        auto key = std::pair(recipes[static_cast<size_t>(r)].identity(), semis);
        if (const auto it = heardCache.find(key); it != heardCache.end()) return it->second;
        const auto measured =
            levelAndCentroid(playSampleData(samples[static_cast<size_t>(r)], semis, kMeasureFrames));
        heardCache.emplace(std::move(key), measured);
        return measured;
    }
    mutable std::map<std::pair<std::string, int>, std::pair<double, double>> heardCache;

    int recipeFor(const SampleRecipe& r)
    {
        const auto id = r.identity();
        const auto it = recipeByIdentity.find(id);
        if (it != recipeByIdentity.end()) return it->second;
        recipes.push_back(r);
        recipeByIdentity.emplace(id, static_cast<int>(recipes.size() - 1));
        return static_cast<int>(recipes.size() - 1);
    }
};

std::string trim(std::string_view s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

[[noreturn]] void fail(int line, const std::string& what)
{
    throw std::runtime_error("manifest line " + std::to_string(line) + ": " + what);
}

int toInt(const std::string& text, int line)
{
    int v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size()) fail(line, "not a whole number: " + text);
    return v;
}

void checkName(const std::string& name, int line)
{
    if (name.empty() || name.size() > static_cast<size_t>(kSampleNameLength))
        fail(line, "name must have 1 to 16 characters: \"" + name + "\"");
    for (char ch : name)
        if (ch < 0x20 || ch > 0x7E) fail(line, "name has a character that is not printable: " + name);
}

/** A manifest line without its comment: its head ("kind method k=v ..."), the kind alone, and
    what follows its bar. Nothing for a line that is blank once the comment is gone. */
struct ManifestLine
{
    std::string head, kind, tail;
};

std::optional<ManifestLine> splitManifestLine(const std::string& raw)
{
    const auto hash = raw.find('#');
    const std::string content = trim(hash == std::string::npos ? raw : raw.substr(0, hash));
    if (content.empty()) return std::nullopt;
    const auto bar = content.find('|');
    ManifestLine out;
    out.head = trim(content.substr(0, bar));
    out.kind = out.head.substr(0, out.head.find(' '));
    out.tail = bar == std::string::npos ? std::string{} : trim(content.substr(bar + 1));
    return out;
}

/** Splits "method k=v k=v" into the method and its parameters. */
std::pair<std::string, Params> parseHead(const std::string& head, int line)
{
    std::istringstream in(head);
    std::string word, method;
    Params params;
    in >> word >> method;
    while (in >> word)
    {
        const auto eq = word.find('=');
        if (eq == std::string::npos || eq == 0) fail(line, "expected key=value, got " + word);
        params.set(word.substr(0, eq), word.substr(eq + 1));
    }
    return {method, params};
}

Params synthesisParams(const Params& all)
{
    Params p;
    for (const auto& [k, v] : all.items)
        if (!kZoneKeys.contains(k)) p.set(k, v);
    return p;
}

SampleRecipe recipeOf(const std::string& method, const Params& all, int root, int top)
{
    SampleRecipe r;
    r.method = method;
    r.params = synthesisParams(all);
    r.rootKey = root;
    r.topKey = top;
    r.rate = all.num("rate", 48000);
    return r;
}

std::string numberText(double v)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof(text), v);
    return std::string(text, static_cast<size_t>(written.ptr - text));
}

/** The top keys of the parts a zone from `root` playing up to `top` is cut into, each played
    from a copy of its sample band-limited for its own top key, so that no key lacks much of
    the band it could sound: the sample itself serves up to `first`, then a copy each further
    half octave up to key 108 and one the keys above. A copy ends at 108, the top of the 88
    keys: one reaching beyond it would be limited for keys the keyboard seldom plays, and
    could lose a high recording's partials on the keys below. */
std::vector<int> copyTops(int root, int first, int top)
{
    std::vector<int> tops;
    for (int t = first; t < top && t < 108; t += 6) tops.push_back(t);
    if (top > 108 && root < 108 && (tops.empty() || tops.back() < 108)) tops.push_back(108);
    tops.push_back(top);
    return tops;
}

/** The rate a sampled zone of a source at `sourceRate` is made at before its band is
    considered: low zones and 32 kHz sources are kept at 31.25 kHz. */
double sampledRate(double sourceRate, int root)
{
    return sourceRate <= 32000 || root < 60 ? 31250 : 44100;
}

/** The rate a recipe's sample is made at before its band is considered: the line's own
    (48 kHz for synthesised sounds) or, sampled, sampledRate. */
double baseRate(const Plan& plan, const SampleRecipe& recipe)
{
    if (recipe.method != "sf2") return recipe.params.num("rate", 48000);
    return sampledRate(plan.soundFont->samples[static_cast<size_t>(recipe.params.num("smp", 0))].rate,
                       recipe.rootKey);
}

/** `recipe` made for the keys up to `top`: band-limited for that key, at the lowest rate
    whose band (0.45 of it) still holds all it sounds there, and, sampled an octave or more
    over its root, a quarter as long (those keys are seldom held long; its `span`). Sampled
    zones step down through 36, 31.25, 24 and 12 kHz, their copies for keys an octave or more
    over their root at 18 kHz too (the finer steps spare the words the cuts need; the zones a
    recording plays on its own keys step no finer, as a program voiced on one made at 27 kHz
    lost some of its velocity response); synthesised ones to a half, a quarter and an eighth
    of 48 kHz, whose loops hold the same time in whole words. A tone keeps 9.5 words a cycle
    of its root: played with three-point interpolation (as such a copy is), the images the
    voice leaves stay 45 dB under its fundamental, as they do at 31.25 kHz with linear
    interpolation for a sample rooted two octaves over middle C. Single-cycle waves keep the
    rate that sets their pitch. One-shots play their one sample everywhere: once what they
    reach is measured (fitToReach), at the lowest of 24, 12 and 6 kHz that holds it and
    keeps 16 words a cycle of their centroid. */
SampleRecipe forTopKey(const Plan& plan, SampleRecipe recipe, int top)
{
    const bool sampled = recipe.method == "sf2";
    if (sampled)
    {
        const double length = recipe.params.num("length", 1.5);
        // Copies for the keys over the 88 of a sound that its loop holds (no decay laid in)
        // keep an eighth of the length: the words spared serve the cuts. A decaying or
        // one-shot sound keeps a quarter, for its decay.
        const bool loops = recipe.params.num("loop", 0) != 0;
        const bool held = loops && recipe.params.num("fall", 0) == 0;
        double shorter = held && top > 108 ? length / 8 : length / 4;
        if (loops)
        {
            // Not so short that the SoundFont's own loop gives way to a made one, which
            // would repeat a stretch of the attack.
            const Sf2Sample& s = plan.soundFont->samples[static_cast<size_t>(recipe.params.num("smp", 0))];
            const double loopEnd = (static_cast<double>(s.loopEnd) + recipe.params.num("l1", 0) -
                                    static_cast<double>(s.start) - recipe.params.num("s0", 0)) /
                                   s.rate;
            if (loopEnd <= length) shorter = std::max(shorter, std::ceil(loopEnd * 1000) / 1000);
            // A sound whose own loop ends later plays a made loop, a fifth of a second at most
            // a third of the span: one whose beating the loop must hold (whole=1, detuned
            // reeds) keeps its whole length in every copy, or the copies' loops of a few
            // periods each freeze another moment of the beat.
            else if (recipe.params.num("whole", 0) != 0)
                shorter = length;
        }
        recipe.params.set("span", numberText(top > recipe.rootKey + 12 ? shorter : length));
    }
    recipe.topKey = top;
    if (recipe.method == "wave") return recipe;
    const double base = baseRate(plan, recipe);
    if (isOneShot(recipe))
    {
        // Read through the three-point parabola, a one-shot keeps 16 words a cycle of its
        // centroid (the `centroid` parameter, measured with its reach): the images the
        // reading leaves then stay 40 dB under it, where at 9 words a wood block's rose to
        // -32 dB.
        constexpr double kShotWordsPerCycle = 16;
        recipe.rate = base;
        if (!recipe.params.has("reach")) return recipe;
        for (const double r : {24000.0, 12000.0, 6000.0})
            if (r < recipe.rate && 0.45 * r >= recipe.params.num("reach", kBandLimitHz) &&
                r >= kShotWordsPerCycle * recipe.params.num("centroid", 0))
                recipe.rate = r;
        return recipe;
    }
    // What a synthesised sound reaches at all, once measured (fitToReach), bounds it too.
    const double band = std::min(recipe.params.num("reach", kBandLimitHz),
                                 kBandLimitHz / std::pow(2.0, std::max(0, top - recipe.rootKey) / 12.0));
    recipe.rate = base;
    const bool copy = top > recipe.rootKey + 12;
    const std::vector<double> lower =
        sampled ? (copy ? std::vector<double>{36000, 31250, 24000, 18000, 12000}
                        : std::vector<double>{36000, 31250, 24000, 12000})
                : base == 48000 ? std::vector<double>{24000, 12000, 6000} : std::vector<double>{};
    const double slowest =
        recipe.method == "fx" ? 0.0 : 9.5 * 440.0 * std::pow(2.0, (recipe.rootKey - 69) / 12.0);
    for (double r : lower)
        if (r < recipe.rate && 0.45 * r >= band && r >= slowest) recipe.rate = r;
    return recipe;
}

/** The key a SoundFont zone's sample sounds at its own pitch: whole semitones of the zone's
    tuning move its root (the fine tune keeps the rest). */
int sampledRoot(const Sf2Zone& zone)
{
    return std::clamp(zone.rootKey - static_cast<int>(std::lround(zone.tuneCents / 100)), 0, 127);
}

/** The recipe of an `sf2` line's zone, band-limited for its own root key. */
SampleRecipe sampledRecipe(const Params& p, const Sf2Zone& z, double length)
{
    SampleRecipe r;
    r.method = "sf2";
    r.params.set("smp", std::to_string(z.sample));
    r.params.set("cents", numberText(std::round(z.tuneCents - 100 * std::lround(z.tuneCents / 100))));
    r.params.set("s0", std::to_string(z.startOffset));
    r.params.set("s1", std::to_string(z.endOffset));
    r.params.set("l0", std::to_string(z.loopStartOffset));
    r.params.set("l1", std::to_string(z.loopEndOffset));
    r.params.set("loop", z.loopMode == 0 ? "0" : "1");
    // A volume envelope that decays toward silence is laid into the sample.
    const double fall = z.sustainDb >= 40 && z.decaySeconds > 0.05 ? 100.0 / z.decaySeconds : 0.0;
    r.params.set("fall", numberText(std::round(fall * 10) / 10));
    r.params.set("length", numberText(length));
    if (p.num("tuned", 0) != 0) r.params.set("tuned", "1");
    if (p.num("whole", 0) != 0) r.params.set("whole", "1");
    r.rootKey = sampledRoot(z);
    r.topKey = r.rootKey;
    return r;
}

/** Which `most` of a preset's zones (rising roots) a multisample keeps: the lowest and the
    highest, and between them the ones whose neighbours match best, as a sample-library maker
    picks recordings. A zone's brightness is taken at its own root, as the octaves its centroid
    lies above the root's pitch: played from its neighbour's root, a recording keeps that, so
    two kept zones step at their boundary by the difference. A step beyond a quarter of an
    octave counts against a choice (the shelves of matchBrightness take up what they can, but
    not an outlier's whole octave), and so does a gap between roots half as wide again as an
    even spread's; of choices alike, the evenly spread one is kept, and so are the one that
    plays middle C and its neighbours. */
std::vector<size_t> keptZones(Plan& plan, const Params& p, const std::vector<Sf2Zone>& zones, size_t most)
{
    const size_t n = zones.size();
    std::vector<size_t> even;
    for (size_t i = 0; i < most; ++i)
        even.push_back(most == 1 ? n / 2 : (i * (n - 1) + (most - 1) / 2) / (most - 1));
    if (most < 3 || n <= most) return even;
    std::vector<double> bright(n, 0.0);
    std::vector<std::thread> pool;
    std::atomic<size_t> next{0};
    for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
        pool.emplace_back(
            [&]
            {
                for (size_t i = next++; i < n; i = next++)
                {
                    SampleRecipe r = sampledRecipe(p, zones[i], 0.35);
                    r.rate = sampledRate(plan.soundFont->samples[static_cast<size_t>(zones[i].sample)].rate,
                                         r.rootKey);
                    try
                    {
                        const SampleData s = sampleFromSoundFont(r, *plan.soundFont);
                        const double c = levelAndCentroid(playSampleData(s, 0, kMeasureFrames)).second;
                        bright[i] = c > 0 ? std::log2(c) - r.rootKey / 12.0 : 0.0;
                    }
                    catch (const std::exception&)
                    {
                        bright[i] = 0.0;
                    }
                }
            });
    for (auto& t : pool) t.join();
    const double spread = static_cast<double>(sampledRoot(zones[n - 1]) - sampledRoot(zones[0])) /
                          static_cast<double>(most - 1);
    auto pairCost = [&](size_t a, size_t b)
    {
        const double step = std::max(0.0, std::abs(bright[b] - bright[a]) - 0.25) / 0.25;
        const double gap = std::max(0.0, static_cast<double>(sampledRoot(zones[b]) - sampledRoot(zones[a])) -
                                             1.5 * spread) /
                           std::max(1.0, spread);
        return step * step + 4 * gap * gap;
    };
    // cost[k][i]: the least cost of k + 1 kept zones from the lowest up to zone i, kept.
    constexpr double kNone = 1e300;
    std::vector<std::vector<double>> cost(most, std::vector<double>(n, kNone));
    std::vector<std::vector<size_t>> from(most, std::vector<size_t>(n, 0));
    auto offEven = [&](size_t k, size_t i)
    {
        const double d = static_cast<double>(i) - static_cast<double>(even[k]);
        return 1e-3 * d * d;
    };
    // The recording an even spread plays middle C from stays, and so do its neighbours, so
    // that it plays the same keys: the programs are voiced by it.
    size_t middle = 0;
    while (middle + 1 < most &&
           (sampledRoot(zones[even[middle]]) + sampledRoot(zones[even[middle + 1]])) / 2 < 60)
        ++middle;
    cost[0][0] = 0;
    for (size_t k = 1; k < most; ++k)
        for (size_t i = k; i < n; ++i)
            for (size_t j = k - 1; j < i && (k + 1 < middle || k > middle + 1 || i == even[k]); ++j)
                if (cost[k - 1][j] < kNone)
                {
                    const double c = cost[k - 1][j] + pairCost(j, i) + offEven(k, i);
                    if (c < cost[k][i]) cost[k][i] = c, from[k][i] = j;
                }
    std::vector<size_t> kept(most);
    kept[most - 1] = n - 1;
    for (size_t k = most - 1; k > 0; --k) kept[k - 1] = from[k][kept[k]];
    return kept;
}

/** The zones of an `sf2` line: at most `samples` of the preset's key ranges (keptZones),
    each playing up to the key halfway to the next one's root. */
void planSampled(Plan& plan, const Params& p, MultisamplePlan& ms, const ZonePlan& proto, int line)
{
    const std::string which = p.str("preset", "");
    const auto colon = which.find(':');
    if (colon == std::string::npos) fail(line, "sf2 needs preset=<bank>:<program>");
    const int bank = toInt(which.substr(0, colon), line), program = toInt(which.substr(colon + 1), line);
    const SoundFont& sf = plan.sf();
    const Sf2Preset* preset = sf.preset(bank, program);
    if (preset == nullptr) fail(line, "the SoundFont " + plan.soundFontPath + " has no preset " + which);
    std::vector<Sf2Zone> zones;
    for (const auto& z : zonesAtVelocity(*preset, static_cast<int>(p.num("vel", 100))))
        if (zones.empty() ||
            z.rootKey - z.tuneCents / 100 > zones.back().rootKey - zones.back().tuneCents / 100)
            zones.push_back(z);
    if (zones.empty()) fail(line, "preset " + which + " has no zone at that velocity");
    const auto most = static_cast<size_t>(std::max(1.0, p.num("samples", 8)));
    if (zones.size() > most)
    {
        std::vector<Sf2Zone> kept;
        for (size_t i : keptZones(plan, p, zones, most)) kept.push_back(zones[i]);
        zones = kept;
    }
    const double length = p.num("length", 1.5);
    for (size_t i = 0; i < zones.size(); ++i)
    {
        const int root = sampledRoot(zones[i]);
        const int top = i + 1 == zones.size() ? 127 : std::max(root, (root + sampledRoot(zones[i + 1])) / 2);
        SampleRecipe r = sampledRecipe(p, zones[i], length);
        r.topKey = root + 12;
        for (int t : copyTops(root, root + 12, top))
        {
            ZonePlan zp = proto;
            zp.root = root;
            zp.top = t;
            zp.fine = static_cast<int>(p.num("tune", 0));
            zp.recipe = plan.recipeFor(forTopKey(plan, r, t));
            zp.sampled = true;
            ms.zones.push_back(zp);
        }
    }
    plan.multisamples.push_back(ms);
}

/** The drum samples of a `drums sf2` line: variant i is the hit a kit of the SoundFont
    plays on a key at velocity 100, from the i-th entry of from=<program>:<key>[:<cents>
    [:<seconds>]],... (bank 128), its two channels mixed, pitched as the kit plays it and
    `cents` more, at most `seconds` (else length=, else 4) long. */
void planSampledDrums(Plan& plan, const Params& p, const std::string& base,
                      const std::vector<std::string>& variants, int line)
{
    std::vector<std::string> entries;
    std::istringstream list(p.str("from", ""));
    for (std::string e; std::getline(list, e, ',');) entries.push_back(trim(e));
    if (entries.size() != variants.size())
        fail(line, "drums sf2 needs one from= entry for each of its " + std::to_string(variants.size()) +
                       " variants");
    std::vector<std::vector<std::string>> fieldsOf;
    for (const auto& entry : entries)
    {
        auto& fields = fieldsOf.emplace_back();
        std::istringstream parts(entry);
        for (std::string f; std::getline(parts, f, ':');) fields.push_back(f);
        if (fields.size() < 2 || fields.size() > 4)
            fail(line, "from= entry must be <program>:<key>[:<cents>[:<seconds>]]: " + entry);
        for (size_t f = 0; f < fields.size() && f < 3; ++f) toInt(fields[f], line);
    }
    const SoundFont& sf = plan.sf();
    for (size_t i = 0; i < variants.size(); ++i)
    {
        const auto& fields = fieldsOf[i];
        const int program = toInt(fields[0], line), key = toInt(fields[1], line);
        const int extraCents = fields.size() > 2 ? toInt(fields[2], line) : 0;
        const Sf2Preset* preset = sf.preset(128, program);
        if (preset == nullptr)
            fail(line, "the SoundFont " + plan.soundFontPath + " has no drum kit " + fields[0]);
        // The zones that sound the key at velocity 100: the left (or only) channel and its partner.
        const Sf2Zone* left = nullptr;
        const Sf2Zone* right = nullptr;
        for (const auto& z : preset->zones)
        {
            if (key < z.keyLo || key > z.keyHi || 100 < z.velLo || 100 > z.velHi) continue;
            const bool isRight = sf.samples[static_cast<size_t>(z.sample)].type == 2;
            if (!isRight && left == nullptr)
                left = &z;
            else if (right == nullptr && (left == nullptr || z.sample != left->sample))
                right = &z;
        }
        if (left == nullptr) left = right, right = nullptr;
        if (left == nullptr) fail(line, "drum kit " + fields[0] + " plays nothing on key " + fields[1]);
        SampleRecipe r;
        r.method = "sf2";
        r.params.set("drum", "1");
        r.params.set("smp", std::to_string(left->sample));
        if (right != nullptr) r.params.set("mix", std::to_string(right->sample));
        r.params.set("s0", std::to_string(left->startOffset));
        r.params.set("s1", std::to_string(left->endOffset));
        r.params.set("shift",
                     numberText(std::round(100.0 * (key - left->rootKey) + left->tuneCents) + extraCents));
        const double fall =
            left->sustainDb >= 40 && left->decaySeconds > 0.05 ? 100.0 / left->decaySeconds : 0.0;
        r.params.set("fall", numberText(std::round(fall * 10) / 10));
        r.params.set("length", fields.size() > 3 ? fields[3] : numberText(p.num("length", 4.0)));
        r.rootKey = 60;
        r.topKey = 60;
        // 32 kHz sources are kept at 31.25 kHz.
        r.rate = sf.samples[static_cast<size_t>(left->sample)].rate <= 32000 ? 31250 : p.num("rate", 44100);
        DrumPlan d;
        d.name = variants[i].empty() ? base : base + " " + variants[i];
        checkName(d.name, line);
        d.recipe = plan.recipeFor(r);
        plan.drums.push_back(d);
    }
}

void planMultisample(Plan& plan, const std::string& method, const Params& p, const std::string& name,
                     int line)
{
    MultisamplePlan ms;
    ms.name = name;
    ms.noAlternateStart = p.num("alt", 1) == 0;
    ZonePlan proto;
    proto.level = static_cast<int>(p.num("level", 0));
    proto.pan = static_cast<int>(p.num("pan", 64));
    proto.group = static_cast<int>(p.num("group", 0));
    proto.decay = static_cast<int>(p.num("decay", 0));
    const int tune = static_cast<int>(p.num("tune", 0));
    // A shift plays the same samples from a higher root, so they sound lower (and stay
    // band-limited at every top key).
    const int shift = static_cast<int>(p.num("shift", 0));
    const bool oneShot = method == "drumwave" || (method == "fx" && p.str("mode", "loop") == "shot");
    if (shift < 0 && !oneShot) fail(line, "only one-shots may be shifted up");
    std::vector<std::pair<int, int>> rootsAndTops;
    if (method == "sf2")
    {
        planSampled(plan, p, ms, proto, line);
        return;
    }
    if (method == "drumwave")
    {
        const auto it = std::find_if(plan.drums.begin(), plan.drums.end(),
                                     [&](const DrumPlan& d) { return d.name == name && !d.reversed; });
        if (it == plan.drums.end()) fail(line, "drum wave names no drum sample: " + name);
        ZonePlan z = proto;
        z.recipe = it->recipe;
        z.root = std::clamp(60 + shift, 0, 127);
        z.top = 127;
        ms.zones.push_back(z);
        plan.multisamples.push_back(ms);
        return;
    }
    if (method == "wave")
    {
        SampleRecipe probe = recipeOf(method, p, 60, 127);
        const int root = naturalRootKey(probe);
        // Each zone is band-limited for its top key, so its lowest key lacks the top of the
        // band by the zone's span: an octave to begin with, which cutDarkZones narrows where
        // the wave's upper partials carry its brightness.
        rootsAndTops.emplace_back(root, root - 12);
        for (int top = root; top < 127; top += 12) rootsAndTops.emplace_back(root, top);
        rootsAndTops.emplace_back(root, 127);
    }
    else if (method == "fx" && p.str("mode", "loop") == "shot")
        rootsAndTops.emplace_back(60, 127);
    else if (method == "fx")
    {
        // A looped effect is one sound over the keyboard, its pitch following the key as a
        // recording's would: copies of it, an octave apart to begin with, serve the keys
        // above its root (cutDarkZones adds more where its band runs short).
        for (int top : {60, 72, 84, 96, 108, 127}) rootsAndTops.emplace_back(60, top);
    }
    else
    {
        const int lo = static_cast<int>(p.num("lo", 24)), hi = static_cast<int>(p.num("hi", 108));
        const int step = static_cast<int>(p.num("step", 15));
        if (step < 1 || lo > hi || lo < 0 || hi > 127) fail(line, "bad zone range");
        for (int root = lo; root <= hi; root += step)
        {
            const int top = std::min(126, root + step / 2);
            if (root + step <= hi)
                rootsAndTops.emplace_back(root, top);
            else // the highest root: its copies serve the keys above
                for (int t : copyTops(root, top, 127)) rootsAndTops.emplace_back(root, t);
        }
    }
    for (const auto& [root, top] : rootsAndTops)
    {
        ZonePlan z = proto;
        z.root = std::clamp(root + shift, 0, 127);
        z.top = top;
        z.recipe = plan.recipeFor(forTopKey(plan, recipeOf(method, p, root, top), top));
        z.fine = tune; // the sample's own tuning is added once it is made
        ms.zones.push_back(z);
    }
    plan.multisamples.push_back(ms);
}

Plan parseManifest(const std::string& text)
{
    Plan plan;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw))
    {
        ++line;
        const auto split = splitManifestLine(raw);
        if (!split) continue;
        const auto& [head, kind, tail] = *split;
        auto [method, params] = parseHead(head, line);
        if (kind == "soundfont")
        {
            plan.soundFontPath = method;
            plan.soundFont.reset();
        }
        else if (kind == "ms")
        {
            checkName(tail, line);
            planMultisample(plan, method, params, tail, line);
        }
        else if (kind == "drums")
        {
            const auto colon = tail.find(':');
            if (colon == std::string::npos) fail(line, "drums line needs \"Base : variant, variant\"");
            const std::string base = trim(tail.substr(0, colon));
            std::vector<std::string> variants;
            std::istringstream list(tail.substr(colon + 1));
            std::string item;
            while (std::getline(list, item, ',')) variants.push_back(trim(item));
            if (variants.empty()) variants.emplace_back();
            if (method == "sf2")
            {
                planSampledDrums(plan, params, base, variants, line);
                continue;
            }
            for (size_t i = 0; i < variants.size(); ++i)
            {
                Params p = params;
                p.set("kind", method);
                // Locale-free number text (the variant's place between 0 and 1).
                const double place = variants.size() > 1
                                         ? static_cast<double>(i) / static_cast<double>(variants.size() - 1)
                                         : 0.5;
                char placeText[32];
                const auto written = std::to_chars(placeText, placeText + sizeof(placeText), place);
                if (!p.has("var"))
                    p.set("var", std::string_view(placeText, static_cast<size_t>(written.ptr - placeText)));
                DrumPlan d;
                d.name = variants[i].empty() ? base : base + " " + variants[i];
                checkName(d.name, line);
                d.recipe = plan.recipeFor(recipeOf("drum", p, 60, 127));
                plan.drums.push_back(d);
            }
        }
        else if (kind == "bank")
        {
            const int bank = toInt(method, line);
            if (!hasSampleTables(bank) || bank == 0) fail(line, "expansion bank must be 2..10");
            ExpansionTheme theme;
            std::istringstream ranges(params.str("from", ""));
            std::string range;
            while (std::getline(ranges, range, ','))
            {
                const auto dash = range.find('-');
                const int a = toInt(range.substr(0, dash), line);
                const int b = dash == std::string::npos ? a : toInt(range.substr(dash + 1), line);
                for (int i = a; i <= b; ++i) theme.sources.push_back(i);
            }
            if (theme.sources.empty()) fail(line, "bank line needs from=first-last,...");
            plan.themes[bank] = theme;
        }
        else
            fail(line, "unknown line kind " + kind);
    }
    return plan;
}

/** Adds zones (splitting the widest zone of one multisample after another) until bank 0
    holds exactly its zone count. Split halves play the same sample. */
void padZones(Plan& plan)
{
    int total = 0;
    for (const auto& ms : plan.multisamples) total += static_cast<int>(ms.zones.size());
    if (std::getenv("VORTAN_CONTENT_VERBOSE") != nullptr)
        std::fprintf(stderr, "%d zones planned of %d\n", total, kInternalZones);
    if (total > kInternalZones)
        throw std::runtime_error("manifest plans " + std::to_string(total) + " zones, more than " +
                                 std::to_string(kInternalZones));
    size_t next = 0;
    int guard = 0;
    while (total < kInternalZones)
    {
        auto& ms = plan.multisamples[next++ % plan.multisamples.size()];
        if (++guard > 1000000) throw std::runtime_error("cannot place the remaining zones");
        if (ms.zones.size() >= 200) continue;
        size_t widest = 0;
        int widestSpan = 0;
        for (size_t z = 0; z < ms.zones.size(); ++z)
        {
            const int bottom = z == 0 ? 0 : ms.zones[z - 1].top + 1;
            const int span = ms.zones[z].top - bottom + 1;
            if (span > widestSpan) widestSpan = span, widest = z;
        }
        if (widestSpan < 2) continue;
        const int bottom = widest == 0 ? 0 : ms.zones[widest - 1].top + 1;
        ZonePlan lower = ms.zones[widest];
        lower.top = bottom + widestSpan / 2 - 1;
        ms.zones.insert(ms.zones.begin() + static_cast<long>(widest), lower);
        ++total;
    }
}

void planDrums(Plan& plan)
{
    const int distinct = static_cast<int>(plan.drums.size());
    if (distinct > kInternalDrums)
        throw std::runtime_error("manifest has " + std::to_string(distinct) + " drum samples, more than 413");
    // The rest are the same hits played backwards.
    for (int i = 0; static_cast<int>(plan.drums.size()) < kInternalDrums; ++i)
    {
        DrumPlan d = plan.drums[static_cast<size_t>(i % distinct)];
        d.reversed = true;
        d.name = ("Rev " + d.name).substr(0, kSampleNameLength);
        plan.drums.push_back(d);
    }
}

/** Makes the samples of the recipes from `first` on and appends them to `samples`. A copy
    made below its line's rate plays with three-point interpolation (see forTopKey). */
void renderFrom(const Plan& plan, size_t first, std::vector<SampleData>& samples, unsigned threads)
{
    const auto& recipes = plan.recipes;
    std::vector<SampleData> out(recipes.size() - first);
    std::vector<std::string> errors(out.size());
    std::atomic<size_t> next{0};
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back(
            [&]
            {
                for (size_t i = next++; i < out.size(); i = next++)
                {
                    const SampleRecipe& r = recipes[first + i];
                    try
                    {
                        out[i] = r.method == "sf2" ? sampleFromSoundFont(r, *plan.soundFont) : synthesise(r);
                        out[i].threePoint = out[i].threePoint || r.rate < baseRate(plan, r);
                    }
                    catch (const SilentSample& e)
                    {
                        // A copy for keys its sound has left: foldQuietCopies serves them.
                        if (r.topKey <= r.rootKey) errors[i] = e.what();
                    }
                    catch (const std::exception& e)
                    {
                        errors[i] = e.what();
                    }
                }
            });
    for (auto& t : pool) t.join();
    for (size_t i = 0; i < errors.size(); ++i)
        if (!errors[i].empty()) throw std::runtime_error(recipes[first + i].identity() + ": " + errors[i]);
    for (auto& s : out) samples.push_back(std::move(s));
}

/** Level (dB) and brightness (octaves) steps from each zone of a multisample to the next,
    measured on the keys either side of their boundary. The brightness step is what the
    boundary adds to the semitone's own rise (a sample played a semitone higher is a twelfth
    of an octave brighter). */
std::vector<std::pair<double, double>> boundarySteps(const Plan& plan, const MultisamplePlan& ms,
                                                     const std::vector<SampleData>& samples)
{
    std::vector<std::pair<double, double>> steps;
    for (size_t i = 0; i + 1 < ms.zones.size(); ++i)
    {
        const auto& a = ms.zones[i];
        const auto& b = ms.zones[i + 1];
        if (a.recipe == b.recipe || a.top >= 127)
        {
            steps.emplace_back(0.0, 0.0);
            continue;
        }
        const auto [la, ca] = plan.heard(samples, a.recipe, a.top - a.root);
        const auto [lb, cb] = plan.heard(samples, b.recipe, a.top + 1 - b.root);
        const bool heard = la > -90 && lb > -90 && ca > 0 && cb > 0;
        // The brightness is matched over the keys played most (each match makes samples
        // again, and a sample shared by several multisamples may split).
        const bool matched = heard && a.top >= 21 && a.top < 108;
        steps.emplace_back(heard ? lb - la : 0.0, matched ? std::log2(cb / ca) - 1.0 / 12 : 0.0);
    }
    return steps;
}

/** For every recipe played, the recipe its sample is a copy of: of the recipes made from
    one sample, the one band-limited for the lowest key (it holds the most of the sound). */
std::map<int, int> leadsOf(const Plan& plan)
{
    std::map<std::string, int> lead;
    std::set<int> played;
    for (const auto& ms : plan.multisamples)
        for (const auto& z : ms.zones) played.insert(z.recipe);
    for (int r : played)
    {
        auto [it, fresh] = lead.emplace(plan.recipes[static_cast<size_t>(r)].source(), r);
        if (!fresh && plan.recipes[static_cast<size_t>(r)].topKey <
                          plan.recipes[static_cast<size_t>(it->second)].topKey)
            it->second = r;
    }
    std::map<int, int> out;
    for (int r : played) out[r] = lead.at(plan.recipes[static_cast<size_t>(r)].source());
    return out;
}

/** The copy of `lead` band-limited for the keys up to `top`: through the same filter as the
    lead's match (the `filter` parameter), so it plays as the lead does where both reach, or,
    for keys under the lead's own (the copy becomes the lead), matched as the lead is. */
SampleRecipe copyOf(const Plan& plan, const std::vector<SampleData>& samples, int lead, int top)
{
    SampleRecipe from = plan.recipes[static_cast<size_t>(lead)];
    if (from.params.num("match", 0) != 0 && top > from.topKey)
        from.params.set("filter",
                        numberText(std::round(samples[static_cast<size_t>(lead)].matchFilter * 1e4) / 1e4));
    return forTopKey(plan, from, top);
}

/** Points every zone playing a recipe in `remade` at its replacement. */
void replaceRecipes(Plan& plan, const std::map<int, int>& remade)
{
    for (auto& ms : plan.multisamples)
        for (auto& z : ms.zones)
            if (const auto it = remade.find(z.recipe); it != remade.end()) z.recipe = it->second;
}

/** Synthesised loops whose sound reaches nowhere near the top of their band (an organ's low
    zones, a filtered bass, a wind) are made again at the lower rate that holds all of it;
    the measured reach (the `reach` parameter) passes to the copies cut from them. So are the
    synthesised one-shots, of the zones and of the drum samples (a kick, a tom, a thunder
    clap reach a few kHz): the words they spare serve the cuts. Returns true when any recipe
    changed. */
bool fitToReach(Plan& plan, const std::vector<SampleData>& samples)
{
    std::map<int, int> remade;
    auto fit = [&](int recipe)
    {
        const SampleRecipe& r = plan.recipes[static_cast<size_t>(recipe)];
        const SampleData& s = samples[static_cast<size_t>(recipe)];
        if (remade.contains(recipe) || r.method == "sf2" || r.params.has("reach") ||
            !(s.loops || isOneShot(r)) || s.words.empty())
            return;
        SampleRecipe fitted = r;
        fitted.params.set("reach", numberText(std::ceil(reachOf(s) / 100) * 100));
        if (isOneShot(r))
            fitted.params.set(
                "centroid",
                numberText(std::ceil(levelAndCentroid(playSampleData(s, 0, kMeasureFrames)).second / 10) * 10));
        fitted = forTopKey(plan, fitted, r.topKey);
        remade[recipe] = fitted.rate < r.rate ? plan.recipeFor(fitted) : recipe;
    };
    for (const auto& ms : plan.multisamples)
        for (const auto& z : ms.zones) fit(z.recipe);
    for (const auto& d : plan.drums) fit(d.recipe);
    bool changed = false;
    auto follow = [&](int& recipe)
    {
        if (const auto it = remade.find(recipe); it != remade.end() && it->second != recipe)
            recipe = it->second, changed = true;
    };
    for (auto& ms : plan.multisamples)
        for (auto& z : ms.zones) follow(z.recipe);
    for (auto& d : plan.drums) follow(d.recipe);
    return changed;
}

/** Zone `z` plays the sample of the zone `below` it, an octave or more lower where that
    zone's band would not hold at z's top key. */
void playFromBelow(const Plan& plan, ZonePlan& z, const ZonePlan& below)
{
    const SampleRecipe& r = plan.recipes[static_cast<size_t>(below.recipe)];
    const int over = (z.top - below.root) - (r.topKey - r.rootKey);
    z.recipe = below.recipe;
    z.fine = below.fine;
    z.root = std::min(127, below.root + 12 * ((std::max(0, over) + 11) / 12));
}

/** Zones whose copy keeps next to nothing of its sound (band-limited under all of it: a
    tone played where it would sound above 19 kHz) play the zone below them instead, an
    octave or more lower, as far as that zone's band allows at their top key. */
void foldQuietCopies(Plan& plan, const std::vector<SampleData>& samples)
{
    const auto leads = leadsOf(plan);
    std::map<int, bool> quiet;
    auto isQuiet = [&](int recipe)
    {
        if (const auto it = quiet.find(recipe); it != quiet.end()) return it->second;
        const int lead = leads.at(recipe);
        // Made as its lead is, before either was scaled to full scale: 60 dB under it. A copy
        // that keeps more plays its keys at their pitch, however little of the sound it holds
        // (the cuts narrow its zone where that is little because the zone is wide).
        const auto& s = samples[static_cast<size_t>(recipe)];
        return quiet[recipe] =
                   s.words.empty() || s.madePeak < 0.001 * samples[static_cast<size_t>(lead)].madePeak;
    };
    for (auto& ms : plan.multisamples)
        for (size_t i = 1; i < ms.zones.size(); ++i)
        {
            auto& z = ms.zones[i];
            if (isQuiet(z.recipe)) playFromBelow(plan, z, ms.zones[i - 1]);
        }
}

/** Copies the keys under them can do without: where the copy band-limited for the zone
    above plays a zone's top key within a twentieth of an octave and 0.3 dB of the zone's
    own copy, and the boundary under the zone stays small, the zone gives its keys to the one
    above. They lose only what they barely sound (a dark sound's band ends far under the
    top of its copies'), and each zone given up frees a zone and a sample for cutDarkZones.
    Returns true when a zone went. */
bool mergeNeedlessCopies(Plan& plan, const std::vector<SampleData>& samples)
{
    const auto leads = leadsOf(plan);
    auto sound = [&](const ZonePlan& z, int key) { return plan.heard(samples, z.recipe, key - z.root); };
    auto heard = [](const std::pair<double, double>& s) { return s.first > -90 && s.second > 0; };
    bool merged = false;
    for (auto& ms : plan.multisamples)
        for (size_t i = ms.zones.size() - 1; i-- > 0;)
        {
            const ZonePlan& z = ms.zones[i];
            const ZonePlan& up = ms.zones[i + 1];
            if (z.recipe == up.recipe || leads.at(z.recipe) != leads.at(up.recipe) || z.root != up.root ||
                z.fine != up.fine || z.level != up.level || z.pan != up.pan || z.group != up.group ||
                z.decay != up.decay)
                continue;
            const auto own = sound(z, z.top), given = sound(up, z.top);
            if (!heard(own) || !heard(given) || std::abs(given.first - own.first) > 0.3 ||
                std::abs(std::log2(given.second / own.second)) > 0.05)
                continue;
            if (i > 0)
            {
                // The boundary under the zone, as it is and as it would be.
                const ZonePlan& below = ms.zones[i - 1];
                const auto under = sound(below, below.top), was = sound(z, below.top + 1),
                           would = sound(up, below.top + 1);
                if (heard(under) && heard(was) && heard(would))
                {
                    auto bright = [&](const std::pair<double, double>& s)
                    { return std::abs(std::log2(s.second / under.second) - 1.0 / 12); };
                    if (bright(would) > std::max(0.3, bright(was) + 0.02) ||
                        std::abs(would.first - under.first) > std::max(1.5, std::abs(was.first - under.first) + 0.2))
                        continue;
                }
            }
            ms.zones.erase(ms.zones.begin() + static_cast<long>(i));
            merged = true;
        }
    return merged;
}

/** Zones played from a copy band-limited so far above their lowest key that the boundary
    below them darkens or drops, where the band that key lacks held much of the sound: each
    is cut in two, its lower part played from a copy band-limited for the lower part's own
    top key. Boundaries on the 88 keys come first, the largest steps first, for as many zones
    and wave words as are left. Returns true when a zone was cut. */
bool cutDarkZones(Plan& plan, const std::vector<SampleData>& samples, int& zonesLeft, double& wordsLeft)
{
    struct Cut
    {
        bool keyboard;
        double score;
        size_t multisample, zone;
    };
    std::vector<Cut> cuts;
    for (size_t m = 0; m < plan.multisamples.size(); ++m)
    {
        const auto& ms = plan.multisamples[m];
        for (size_t i = 0; i + 1 < ms.zones.size(); ++i)
        {
            const auto& low = ms.zones[i];
            const auto& high = ms.zones[i + 1];
            const int key = low.top;
            if (low.recipe == high.recipe || high.top - key < 2) continue;
            const SampleRecipe& r = plan.recipes[static_cast<size_t>(high.recipe)];
            // How far under 19 kHz the upper zone's band lies on its lowest key (semitones).
            const int lack = (r.topKey - r.rootKey) - (key + 1 - high.root);
            // Over the top octave of the 88 a zone holds a partial or two, which its band's edge
            // fades out over a few keys: a semitone less of band there is a step of its own.
            if (lack < (key >= 100 ? 1 : 2)) continue;
            const auto [lowLevel, lowCentroid] = plan.heard(samples, low.recipe, key - low.root);
            const auto [highLevel, highCentroid] = plan.heard(samples, high.recipe, key + 1 - high.root);
            if (lowLevel < -90 || !(lowCentroid > 0)) continue;
            const double level = highLevel - lowLevel;
            const double bright =
                highLevel > -90 && highCentroid > 0 ? std::log2(highCentroid / lowCentroid) - 1.0 / 12 : -10.0;
            if (bright >= -0.45 && level >= -2.5) continue;
            // What the upper zone's band alone would take from the key below: all it sounds
            // there lies a semitone lower than on the upper zone's lowest key, and the band's
            // edge fades over its top tenth, or over more of it at the top of the keyboard
            // (bandEdgeWidth): a copy for the keys up to 108 dims the key below it from a
            // quarter under its band's top.
            const auto below =
                playSampleData(samples[static_cast<size_t>(low.recipe)], key - low.root, kMeasureFrames);
            auto bandTakes = [&](int semis, double edge)
            { return stepBelow(below, (1.0 - edge) * kBandLimitHz * std::pow(2.0, -semis / 12.0)); };
            const auto [bandLevel, bandBright] = bandTakes(lack + 1, bandEdgeWidth(r.topKey));
            const bool dark = bright < -0.45 && bandBright < -0.2;
            const bool drop = level < -2.5 && bandLevel < -1.5;
            // Where even a zone of one key would drop by more than 3 dB below the foot of a
            // tenth's edge, the sound has left the band there (a recording's last partials
            // above it): a cut spends a zone and a copy on keys that stay all but silent.
            if (bandTakes(1, 0.1).first < -3) continue;
            if (dark || drop)
                cuts.push_back({key >= 21 && key < 108, std::max(-bright / 0.5, -level / 3), m, i});
        }
    }
    std::sort(cuts.begin(), cuts.end(),
              [](const Cut& a, const Cut& b)
              {
                  if (a.keyboard != b.keyboard) return a.keyboard;
                  if (a.score != b.score) return a.score > b.score;
                  return std::pair(a.multisample, a.zone) < std::pair(b.multisample, b.zone);
              });
    const auto leads = leadsOf(plan);
    std::vector<Cut> made;
    for (const Cut& c : cuts)
    {
        if (zonesLeft <= 0) break;
        const auto& zone = plan.multisamples[c.multisample].zones[c.zone + 1];
        const int bottom = plan.multisamples[c.multisample].zones[c.zone].top + 1;
        const SampleRecipe& r = plan.recipes[static_cast<size_t>(zone.recipe)];
        const SampleRecipe copy =
            copyOf(plan, samples, leads.at(zone.recipe), r.topKey - (zone.top - bottom + 1) / 2);
        double words = 0;
        if (!plan.recipeByIdentity.contains(copy.identity()))
            words = static_cast<double>(samples[static_cast<size_t>(zone.recipe)].words.size()) * copy.rate /
                    r.rate * copy.params.num("span", 1) / r.params.num("span", 1);
        if (words > wordsLeft) continue;
        wordsLeft -= words;
        --zonesLeft;
        plan.recipeFor(copy);
        made.push_back(c);
    }
    // Cut from the top of each multisample down, so the zones still to cut keep their places.
    std::sort(made.begin(), made.end(),
              [](const Cut& a, const Cut& b)
              { return a.multisample != b.multisample ? a.multisample < b.multisample : a.zone > b.zone; });
    for (const Cut& c : made)
    {
        auto& zones = plan.multisamples[c.multisample].zones;
        ZonePlan lower = zones[c.zone + 1];
        const SampleRecipe& r = plan.recipes[static_cast<size_t>(lower.recipe)];
        const int bottom = zones[c.zone].top + 1;
        const int drop = (lower.top - bottom + 1) / 2;
        lower.top -= drop;
        lower.recipe = plan.recipeFor(copyOf(plan, samples, leads.at(lower.recipe), r.topKey - drop));
        zones.insert(zones.begin() + static_cast<long>(c.zone + 1), lower);
    }
    return !made.empty();
}

/** Shifts that leave no step above `most` between neighbours: each step's excess is taken
    up by the zones above it, then the shifts are centred on zero, or on the zone `anchor`
    where one is given. */
std::vector<double> shiftsFor(const std::vector<double>& steps, double most,
                              std::optional<size_t> anchor = {})
{
    std::vector<double> shift(steps.size() + 1, 0.0);
    for (size_t i = 0; i < steps.size(); ++i)
        shift[i + 1] = shift[i] - (steps[i] - std::clamp(steps[i], -most, most));
    double centre = 0;
    for (double v : shift) centre += v / static_cast<double>(shift.size());
    if (anchor) centre = shift[*anchor];
    for (double& v : shift) v -= centre;
    return shift;
}

bool isSampled(const MultisamplePlan& ms)
{
    return !ms.zones.empty() && ms.zones.front().sampled;
}

/** The zone that plays middle C, whose sound the programs are voiced by. */
size_t middleZone(const MultisamplePlan& ms)
{
    size_t middle = 0;
    while (middle + 1 < ms.zones.size() && ms.zones[middle].top < 60) ++middle;
    return middle;
}

/** Brightness first: zones whose samples step by more than 0.35 of an octave from their
    neighbours are made again (a step a player hears starts at half an octave, and a match
    falls a little short of what it asks for, pass after pass; each shelf asked for less than
    that must take up more of its neighbours' steps too, and the last octave or so of a
    whole multisample's drift then lies beyond what a shelf can move), the sampled ones
    through a shelving filter, the synthesised loops with their spectrum tilted (the `match`
    parameter); a synthesised multisample keeps the colour of its zone at middle C. A sample
    that several multisamples play takes the mean of what they ask for, so none is made
    twice; and its band-limited copies follow it (followLeads) rather than being matched each
    for itself: between them the steps are their bands', which cutDarkZones keeps small, and
    one matched on a narrow band would need a far steeper filter for the same move. Returns
    true when any recipe changed. */
bool matchBrightness(Plan& plan, const std::vector<SampleData>& samples)
{
    std::map<int, std::pair<double, int>> wanted; // recipe: sum of the shifts asked, and how many
    for (size_t m = 0; m < plan.multisamples.size(); ++m)
    {
        const auto& ms = plan.multisamples[m];
        if (ms.zones.size() < 2) continue;
        const SampleRecipe& first = plan.recipes[static_cast<size_t>(ms.zones.front().recipe)];
        const bool sampled = isSampled(ms);
        if (!sampled && (first.method == "drum" || first.method == "sf2" || isOneShot(first))) continue;
        std::vector<double> octaves;
        for (const auto& st : boundarySteps(plan, ms, samples)) octaves.push_back(st.second);
        constexpr double kMostStep = 0.35;
        const auto shift =
            sampled ? shiftsFor(octaves, kMostStep) : shiftsFor(octaves, kMostStep, middleZone(ms));
        for (size_t i = 0; i < ms.zones.size(); ++i)
        {
            auto& w = wanted[ms.zones[i].recipe];
            w.first += shift[i], w.second += 1;
        }
    }
    std::map<int, int> remade;
    for (const auto& [recipe, lead] : leadsOf(plan))
    {
        const auto w = wanted.find(recipe);
        if (recipe != lead || w == wanted.end()) continue;
        SampleRecipe r = plan.recipes[static_cast<size_t>(recipe)];
        const double before = r.params.num("match", 0);
        const double match =
            std::clamp(std::round((before + w->second.first / w->second.second) * 50) / 50, -2.0, 2.0);
        if (match == before) continue;
        r.params.set("match", numberText(match));
        remade[recipe] = plan.recipeFor(r);
    }
    replaceRecipes(plan, remade);
    return !remade.empty();
}

/** Every band-limited copy made again as a copy of its lead (copyOf). Returns true when
    any recipe changed. */
bool followLeads(Plan& plan, const std::vector<SampleData>& samples)
{
    std::map<int, int> remade;
    for (const auto& [recipe, lead] : leadsOf(plan))
    {
        if (recipe == lead) continue;
        const SampleRecipe copy = copyOf(plan, samples, lead, plan.recipes[static_cast<size_t>(recipe)].topKey);
        if (copy.identity() != plan.recipes[static_cast<size_t>(recipe)].identity())
            remade[recipe] = plan.recipeFor(copy);
    }
    replaceRecipes(plan, remade);
    return !remade.empty();
}

/** The level offset that plays `db` louder than the offset `base` does. */
int levelOffsetFor(int base, double db)
{
    const double scale = zoneLevelScale(base) * std::pow(10.0, db / 20.0);
    return std::clamp(static_cast<int>(std::lround((scale - 1.0) / kZoneLevelStep)), -kMostZoneLevelOffset,
                      kMostZoneLevelOffset);
}

/** Then level: the zone offsets take up every level step above 0.5 dB, in every
    multisample. The zone that plays middle C keeps its level (the programs' levels are set
    by it); where a zone above would need more than the offset can add, the whole
    multisample comes down instead, by up to 3 dB. */
void matchLevels(Plan& plan, const std::vector<SampleData>& samples)
{
    for (auto& ms : plan.multisamples)
    {
        if (ms.zones.size() < 2) continue;
        // A step of more than kUnmatchedStep is no mismatch of level but a zone whose sample
        // has next to nothing left in its band there (a recording whose partials lie just
        // under the band limit of a copy made for keys far above its root). A one-shot
        // neighbour then serves its keys too. So does it where the zone above drops by more
        // than its offset can raise it and the multisample come down (kMostRaise). A held
        // sound's zone above that drops by more than kUnmatchedStep plays its neighbour's
        // sample an octave or more lower (playFromBelow), as a copy that keeps next to
        // nothing does; any other such step is left as it is.
        constexpr double kUnmatchedStep = 20.0, kMostLowered = 3.0;
        const double kMostRaise = 20.0 * std::log10(zoneLevelScale(kMostZoneLevelOffset)) + kMostLowered;
        auto steps = boundarySteps(plan, ms, samples);
        for (size_t i = 0; i < steps.size(); ++i)
        {
            const bool drop = steps[i].first < -kMostRaise;
            if (std::fabs(steps[i].first) <= kUnmatchedStep && !drop) continue;
            auto& quiet = ms.zones[steps[i].first < 0 ? i + 1 : i];
            const auto& loud = ms.zones[steps[i].first < 0 ? i : i + 1];
            if (!samples[static_cast<size_t>(quiet.recipe)].loops &&
                !samples[static_cast<size_t>(loud.recipe)].loops)
                quiet.recipe = loud.recipe, quiet.root = loud.root, quiet.fine = loud.fine;
            else if (steps[i].first < -kUnmatchedStep)
                playFromBelow(plan, quiet, loud);
            else
                continue;
            steps = boundarySteps(plan, ms, samples);
        }
        std::vector<double> levels;
        for (const auto& st : steps) levels.push_back(std::fabs(st.first) > kUnmatchedStep ? 0.0 : st.first);
        const auto shift = shiftsFor(levels, 0.5, middleZone(ms));
        double over = 0;
        for (size_t i = 0; i < ms.zones.size(); ++i)
        {
            const double room =
                20.0 * std::log10(zoneLevelScale(kMostZoneLevelOffset) / zoneLevelScale(ms.zones[i].level));
            over = std::max(over, shift[i] - room);
        }
        // The multisample comes down by at most 3 dB; a zone that would need more stays
        // below its neighbour.
        over = std::min(over, kMostLowered);
        for (size_t i = 0; i < ms.zones.size(); ++i)
            ms.zones[i].level = levelOffsetFor(ms.zones[i].level, shift[i] - over);
    }
}

/** Drops the recipes no zone or drum sample plays any more, keeping their order. */
void dropUnplayed(Plan& plan, std::vector<SampleData>& samples)
{
    std::vector<int> renumber(plan.recipes.size(), -1);
    for (const auto& ms : plan.multisamples)
        for (const auto& z : ms.zones) renumber[static_cast<size_t>(z.recipe)] = 0;
    for (const auto& d : plan.drums) renumber[static_cast<size_t>(d.recipe)] = 0;
    std::vector<SampleRecipe> recipes;
    std::vector<SampleData> kept;
    plan.recipeByIdentity.clear();
    for (size_t i = 0; i < plan.recipes.size(); ++i)
        if (renumber[i] == 0)
        {
            renumber[i] = static_cast<int>(recipes.size());
            plan.recipeByIdentity.emplace(plan.recipes[i].identity(), renumber[i]);
            recipes.push_back(std::move(plan.recipes[i]));
            kept.push_back(std::move(samples[i]));
        }
    plan.recipes = std::move(recipes);
    samples = std::move(kept);
    for (auto& ms : plan.multisamples)
        for (auto& z : ms.zones) z.recipe = renumber[static_cast<size_t>(z.recipe)];
    for (auto& d : plan.drums) d.recipe = renumber[static_cast<size_t>(d.recipe)];
}

struct Placed
{
    uint32_t base = 0;
};

SampleHeader headerFor(const SampleData& s, uint32_t base, bool reversed)
{
    SampleHeader h;
    h.setRatePitch(ratePitchForRate(s.rate));
    h.setLoopTune(0);
    uint8_t flags = 0;
    if (s.noAlternateStart) flags |= SampleHeader::kNoAlternateStart;
    if (s.threePoint) flags |= SampleHeader::kThreePoint;
    if (!s.loops) flags |= SampleHeader::kLoopOff;
    if (reversed) flags |= SampleHeader::kStoredReversed;
    h.setFlags(flags);
    const size_t range = rangeOf(base);
    const uint32_t addresses[kSampleAddressCount] = {base + s.start,        base + s.alternateStart,
                                                     base + s.loopStart,    base + s.end,
                                                     base + s.reverseStart, base + s.reverseEnd};
    for (int i = 0; i < kSampleAddressCount; ++i)
        h.setStoredAddress(static_cast<SampleAddress>(i), encodeAddress(addresses[i], range));
    return h;
}

template <typename Record> void append(std::vector<uint8_t>& table, const Record& r)
{
    table.insert(table.end(), r.bytes.begin(), r.bytes.end());
}

int clampS8(int v)
{
    return std::clamp(v, -128, 127);
}

/** Top keys of a variation with `count` zones built over an internal map (the tops and roots
    of its zones). More zones split the widest spans; fewer give up the boundaries between
    copies of one recording first, the narrowest span they leave first (the upper copy plays
    both parts), and then spread what is left evenly, so a variation keeps the recordings of
    its map, the one at middle C among them, as far as its zones allow. */
std::vector<int> variationTops(std::vector<int> tops, std::vector<int> roots, int count)
{
    while (static_cast<int>(tops.size()) > count)
    {
        size_t best = tops.size();
        int bestSpan = 1000;
        for (size_t j = 0; j + 1 < tops.size(); ++j)
        {
            const int span = tops[j + 1] - (j > 0 ? tops[j - 1] : -1);
            if (roots[j] == roots[j + 1] && span < bestSpan) best = j, bestSpan = span;
        }
        if (best == tops.size()) break;
        tops.erase(tops.begin() + static_cast<long>(best));
        roots.erase(roots.begin() + static_cast<long>(best));
    }
    std::set<int> chosen;
    if (count >= static_cast<int>(tops.size()))
    {
        chosen.insert(tops.begin(), tops.end());
        while (static_cast<int>(chosen.size()) < count)
        {
            // Split the widest gap.
            int prev = -1, bestTop = -1, bestSpan = 0;
            for (int t : chosen)
            {
                if (t - prev > bestSpan) bestSpan = t - prev, bestTop = prev + (t - prev) / 2;
                prev = t;
            }
            if (bestSpan < 2) break;
            chosen.insert(bestTop);
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            const size_t pick = static_cast<size_t>((i + 1) * static_cast<int>(tops.size()) / count - 1);
            chosen.insert(tops[pick]);
        }
        chosen.insert(127);
    }
    return {chosen.begin(), chosen.end()};
}

struct Variation
{
    const char* tag;
};
constexpr Variation kVariations[] = {{"St"}, {"Wd"}, {"Dk"}, {"Lo"}, {"Dt"}, {"Sf"}, {"Hd"}, {"Ky"}};

void buildExpansion(int bank, const ExpansionTheme& theme, const std::vector<MultisampleEntry>& internalMs,
                    const std::vector<SampleZone>& internalZones,
                    const std::vector<DrumSampleEntry>& internalDrums,
                    const std::vector<uint8_t>& internalHeaders, BankBytes& out)
{
    const auto info = sampleBankInfo(bank);
    const int count = info.multisamples;
    const int baseZones = info.zones / count, extra = info.zones % count;
    if (baseZones + (extra ? 1 : 0) > 128) throw std::runtime_error("too many zones per multisample");
    int zoneCursor = 0;
    for (int j = 0; j < count; ++j)
    {
        const int source =
            theme.sources[static_cast<size_t>((j * 7 + bank) % static_cast<int>(theme.sources.size()))];
        const auto& src = internalMs[static_cast<size_t>(source)];
        const int kind = (j + bank) % static_cast<int>(std::size(kVariations));
        const int zonesHere = baseZones + (j < extra ? 1 : 0);
        std::vector<int> tops, roots;
        for (int z = 0; z < src.zoneCount(); ++z)
        {
            tops.push_back(internalZones[static_cast<size_t>(src.firstZone() + z)].topKey());
            roots.push_back(internalZones[static_cast<size_t>(src.firstZone() + z)].rootKey());
        }
        const auto newTops = variationTops(tops, roots, zonesHere);
        if (static_cast<int>(newTops.size()) != zonesHere)
            throw std::runtime_error("zone map cannot be split");
        MultisampleEntry e;
        e.setFirstZone(zoneCursor);
        e.setZoneCount(zonesHere);
        e.setFlags(src.flags());
        std::string base = trim(src.name());
        base = base.substr(0, 13);
        e.setName(base + " " + kVariations[kind].tag);
        append(out.multisamples, e);
        for (size_t z = 0; z < newTops.size(); ++z)
        {
            const int top = newTops[z];
            int k = 0;
            while (tops[static_cast<size_t>(k)] < top) ++k;
            SampleZone zone = internalZones[static_cast<size_t>(src.firstZone() + k)];
            zone.setSource(SampleZone::kInternalSource);
            zone.setTopKey(top);
            const int fromCentre = top - 64;
            switch (kind)
            {
            case 0:
                zone.setFineTune(clampS8(zone.fineTune() + std::clamp(fromCentre / 8, -8, 8)));
                break;
            case 1:
                zone.setPan(std::clamp(64 + fromCentre / 2, 8, 120));
                break;
            case 2:
                zone.setLevelOffset(clampS8(zone.levelOffset() - std::max(0, fromCentre / 6)));
                break;
            case 3:
                zone.setRootKey(std::min(127, zone.rootKey() + 12));
                break;
            case 4:
                zone.setFineTune(clampS8(zone.fineTune() + (j % 2 ? 7 : -7)));
                break;
            case 5:
                zone.setLevelOffset(clampS8(zone.levelOffset() - 6)), zone.setDecayOffset(10);
                break;
            case 6:
                zone.setLevelOffset(clampS8(zone.levelOffset() + 3)), zone.setDecayOffset(-10);
                break;
            default:
                zone.setPan(z % 2 ? 40 : 88);
                break;
            }
            append(out.zones, zone);
        }
        zoneCursor += zonesHere;
    }
    // The bank's own header table mirrors the internal headers; the installed wave data
    // holds only the internal set, so every zone and drum entry here names the internal
    // table through its source bit.
    for (int i = 0; i < info.headers; ++i)
    {
        const size_t at = static_cast<size_t>(i % sampleBankInfo(0).headers) * SampleHeader::kSize;
        out.headers.insert(out.headers.end(), internalHeaders.begin() + static_cast<long>(at),
                           internalHeaders.begin() + static_cast<long>(at + SampleHeader::kSize));
    }
    for (int d = 0; d < info.drumSamples; ++d)
    {
        const int pick = (d * 5 + bank) % kInternalDrums;
        DrumSampleEntry e = internalDrums[static_cast<size_t>(pick)];
        e.setSource(DrumSampleEntry::kInternalSource);
        std::string base = trim(e.name()).substr(0, 12);
        e.setName(base + " " + static_cast<char>('A' + bank - 2) + std::to_string(1 + d / kInternalDrums));
        append(out.drumSamples, e);
    }
}

} // namespace

std::vector<std::string> manifestSoundFonts(const std::string& manifestText)
{
    std::vector<std::string> files{kFactorySoundFont};
    std::istringstream in(manifestText);
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line)
        if (const auto split = splitManifestLine(raw); split && split->kind == "soundfont")
            files.push_back(parseHead(split->head, line).first);
    return files;
}

Content buildContent(const std::string& manifestText, unsigned threads)
{
    Plan plan = parseManifest(manifestText);
    if (static_cast<int>(plan.multisamples.size()) != sampleBankInfo(0).multisamples)
        throw std::runtime_error("manifest has " + std::to_string(plan.multisamples.size()) +
                                 " multisamples; bank 0 holds 425");
    planDrums(plan);
    for (int bank = 2; bank < kSampleBankCount; ++bank)
        if (!plan.themes.contains(bank))
            throw std::runtime_error("manifest has no line for bank " + std::to_string(bank));

    std::vector<SampleData> samples;
    renderFrom(plan, 0, samples, threads);
    foldQuietCopies(plan, samples);
    if (const size_t made = plan.recipes.size(); fitToReach(plan, samples))
    {
        renderFrom(plan, made, samples, threads);
        dropUnplayed(plan, samples);
    }
    if (mergeNeedlessCopies(plan, samples)) dropUnplayed(plan, samples);
    int zonesLeft = kInternalZones;
    for (const auto& ms : plan.multisamples) zonesLeft -= static_cast<int>(ms.zones.size());
    if (std::getenv("VORTAN_CONTENT_VERBOSE") != nullptr)
        std::fprintf(stderr, "%d zones left before the cuts\n", zonesLeft);
    // Zones are cut where their band darkens a boundary, before the match and once more
    // after it (the match moves what each boundary measures); the copies follow their leads.
    auto cut = [&](int passes)
    {
        for (int pass = 0; pass < passes; ++pass)
        {
            double wordsLeft = kWaveMemoryLimitWords - kWaveMemoryReserveWords;
            for (const auto& s : samples) wordsLeft -= static_cast<double>(s.words.size());
            size_t made = plan.recipes.size();
            if (!cutDarkZones(plan, samples, zonesLeft, wordsLeft)) break;
            if (std::getenv("VORTAN_CONTENT_VERBOSE") != nullptr)
                std::fprintf(stderr, "cut pass %d: %zu new copies, %d zones and %.0f words left\n", pass,
                             plan.recipes.size() - made, zonesLeft, wordsLeft);
            renderFrom(plan, made, samples, threads);
            made = plan.recipes.size();
            followLeads(plan, samples);
            renderFrom(plan, made, samples, threads);
            foldQuietCopies(plan, samples);
            dropUnplayed(plan, samples);
        }
    };
    cut(8);
    for (int pass = 0; pass < 8; ++pass)
    {
        size_t made = plan.recipes.size();
        const bool matched = matchBrightness(plan, samples);
        renderFrom(plan, made, samples, threads);
        made = plan.recipes.size();
        const bool followed = followLeads(plan, samples);
        renderFrom(plan, made, samples, threads);
        dropUnplayed(plan, samples);
        if (!matched && !followed) break;
    }
    cut(8);
    matchLevels(plan, samples);
    padZones(plan);
    dropUnplayed(plan, samples);

    Content content;
    if (std::getenv("VORTAN_CONTENT_VERBOSE") != nullptr)
    {
        std::map<std::string, std::pair<size_t, size_t>> use;
        for (size_t i = 0; i < samples.size(); ++i)
        {
            auto& u = use[plan.recipes[i].method];
            u.first += 1;
            u.second += samples[i].words.size();
        }
        for (const auto& [method, u] : use)
            std::fprintf(stderr, "%-10s %5zu samples %9zu words\n", method.c_str(), u.first, u.second);
        std::set<int> listed;
        for (const auto& d : plan.drums)
            if (listed.insert(d.recipe).second)
                std::fprintf(stderr, "drum %-16s %-5s %7zu words at %5.0f Hz\n", d.name.c_str(),
                             plan.recipes[static_cast<size_t>(d.recipe)].method.c_str(),
                             samples[static_cast<size_t>(d.recipe)].words.size(),
                             samples[static_cast<size_t>(d.recipe)].rate);
    }
    // Lay out the wave memory: each distinct sample once, in recipe order, but that a sample
    // too long for what is left of an address range waits for the next one while the samples
    // after it that fit fill the range (so its end is not left empty).
    std::vector<Placed> placed(samples.size());
    auto& wave = content.waveMemory;
    std::vector<size_t> waiting(samples.size());
    for (size_t i = 0; i < waiting.size(); ++i) waiting[i] = i;
    for (size_t range = 0; !waiting.empty(); ++range)
    {
        if (range == std::size(kAddressRanges)) throw std::runtime_error("wave memory exceeds 32 MB");
        wave.resize(std::max<size_t>(wave.size(), kAddressRanges[range].first), 0);
        const uint32_t end = std::min(kAddressRanges[range].end, kWaveMemoryLimitWords);
        std::vector<size_t> later;
        for (size_t i : waiting)
        {
            const auto at = static_cast<uint32_t>(wave.size());
            if (at + samples[i].words.size() > end)
            {
                later.push_back(i);
                continue;
            }
            placed[i].base = at;
            wave.insert(wave.end(), samples[i].words.begin(), samples[i].words.end());
        }
        waiting = std::move(later);
    }
    content.distinctSamples = samples.size();
    content.waveMemoryLimit = kWaveMemoryLimitWords;
    std::set<int> drumRecipes;
    for (const auto& d : plan.drums) drumRecipes.insert(d.recipe);
    for (int r : drumRecipes)
        (plan.recipes[static_cast<size_t>(r)].method == "sf2" ? content.sampledDrumWords
                                                              : content.synthesisedDrumWords) +=
            samples[static_cast<size_t>(r)].words.size();

    auto& b0 = content.banks[0];
    std::vector<MultisampleEntry> internalMs;
    std::vector<SampleZone> internalZones;
    std::vector<DrumSampleEntry> internalDrums;
    int headerIndex = 0;
    auto addHeader = [&](int recipe, bool reversed)
    {
        const auto& s = samples[static_cast<size_t>(recipe)];
        append(b0.headers, headerFor(s, placed[static_cast<size_t>(recipe)].base, reversed));
        content.internalHeaderExtent.push_back(
            {placed[static_cast<size_t>(recipe)].base, static_cast<uint32_t>(s.words.size())});
        return headerIndex++;
    };
    for (const auto& ms : plan.multisamples)
    {
        MultisampleEntry e;
        e.setFirstZone(static_cast<int>(internalZones.size()));
        e.setZoneCount(static_cast<int>(ms.zones.size()));
        e.setFlags(ms.noAlternateStart ? MultisampleEntry::kNoAlternateStart : 0);
        e.setName(ms.name);
        internalMs.push_back(e);
        for (const auto& z : ms.zones)
        {
            SampleZone zone;
            zone.setSampleIndex(addHeader(z.recipe, false));
            zone.setSource(0);
            zone.setTopKey(z.top);
            zone.setRootKey(z.root);
            zone.setFineTune(clampS8(z.fine + samples[static_cast<size_t>(z.recipe)].fineTune));
            zone.setLevelOffset(clampS8(z.level));
            zone.setPan(std::clamp(z.pan, 0, 127));
            zone.setExclusiveGroup(std::clamp(z.group, 0, 255));
            zone.setDecayOffset(clampS8(z.decay));
            internalZones.push_back(zone);
        }
    }
    for (const auto& d : plan.drums)
    {
        DrumSampleEntry e;
        e.setSampleIndex(addHeader(d.recipe, d.reversed));
        e.setName(d.name);
        internalDrums.push_back(e);
    }
    for (const auto& e : internalMs) append(b0.multisamples, e);
    for (const auto& z : internalZones) append(b0.zones, z);
    for (const auto& d : internalDrums) append(b0.drumSamples, d);

    for (int bank = 2; bank < kSampleBankCount; ++bank)
        buildExpansion(bank, plan.themes.at(bank), internalMs, internalZones, internalDrums, b0.headers,
                       content.banks[static_cast<size_t>(bank)]);

    for (int bank = 0; bank < kSampleBankCount; ++bank)
    {
        if (!hasSampleTables(bank)) continue;
        const auto info = sampleBankInfo(bank);
        const auto& b = content.banks[static_cast<size_t>(bank)];
        if (b.multisamples.size() != static_cast<size_t>(info.multisamples) * MultisampleEntry::kSize ||
            b.zones.size() != static_cast<size_t>(info.zones) * SampleZone::kSize ||
            b.headers.size() != static_cast<size_t>(info.headers) * SampleHeader::kSize ||
            b.drumSamples.size() != static_cast<size_t>(info.drumSamples) * DrumSampleEntry::kSize)
            throw std::runtime_error("table sizes of bank " + std::to_string(bank) +
                                     " do not match their counts");
    }
    return content;
}

std::array<std::vector<uint8_t>, 3> waveDataFiles(const std::vector<int16_t>& waveMemory)
{
    std::vector<uint8_t> joined(waveMemory.size() * 2);
    for (size_t i = 0; i < waveMemory.size(); ++i)
    {
        const auto w = static_cast<uint16_t>(waveMemory[i]);
        joined[2 * i] = static_cast<uint8_t>(w & 0xFF);
        joined[2 * i + 1] = static_cast<uint8_t>(w >> 8);
    }
    scrambleWaveData(joined.data(), joined.size());
    const size_t words = waveMemory.size();
    const size_t cut1 = (words / 3) * 2, cut2 = (2 * words / 3) * 2;
    return {std::vector<uint8_t>(joined.begin(), joined.begin() + static_cast<long>(cut1)),
            std::vector<uint8_t>(joined.begin() + static_cast<long>(cut1),
                                 joined.begin() + static_cast<long>(cut2)),
            std::vector<uint8_t>(joined.begin() + static_cast<long>(cut2), joined.end())};
}

namespace
{

void emitBlob(std::string& out, const std::string& name, const std::vector<uint8_t>& bytes)
{
    out += "const unsigned char " + name + "[] =\n    \"";
    size_t column = 0;
    for (uint8_t b : bytes)
    {
        char buf[5];
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '?')
        {
            buf[0] = static_cast<char>(b);
            buf[1] = 0;
        }
        else
        {
            buf[0] = '\\';
            buf[1] = static_cast<char>('0' + ((b >> 6) & 7));
            buf[2] = static_cast<char>('0' + ((b >> 3) & 7));
            buf[3] = static_cast<char>('0' + (b & 7));
            buf[4] = 0;
        }
        out += buf;
        column += std::char_traits<char>::length(buf);
        if (column >= 100)
        {
            out += "\"\n    \"";
            column = 0;
        }
    }
    out += "\";\n";
}

} // namespace

std::string tableSource(const Content& content)
{
    std::string out;
    out += "// Made by vortan_content_gen from tools/content/manifest.txt. Do not edit.\n";
    out += "#include \"engine/core/SampleTables.h\"\n\nnamespace zorv::vortan\n{\n\nnamespace\n{\n\n";
    std::string entries;
    for (int bank = 0; bank < kSampleBankCount; ++bank)
    {
        const auto& b = content.banks[static_cast<size_t>(bank)];
        if (!hasSampleTables(bank))
        {
            entries += "    {nullptr, nullptr, nullptr, nullptr},\n";
            continue;
        }
        const std::string n = std::to_string(bank);
        emitBlob(out, "kMultisamples" + n, b.multisamples);
        emitBlob(out, "kZones" + n, b.zones);
        emitBlob(out, "kHeaders" + n, b.headers);
        const bool drums = !b.drumSamples.empty();
        if (drums) emitBlob(out, "kDrumSamples" + n, b.drumSamples);
        out += "static_assert(sizeof(kMultisamples" + n +
               ") == " + std::to_string(b.multisamples.size() + 1) + ");\n";
        out += "static_assert(sizeof(kZones" + n + ") == " + std::to_string(b.zones.size() + 1) + ");\n";
        out +=
            "static_assert(sizeof(kHeaders" + n + ") == " + std::to_string(b.headers.size() + 1) + ");\n\n";
        entries += "    {kMultisamples" + n + ", kZones" + n + ", kHeaders" + n + ", " +
                   (drums ? "kDrumSamples" + n : std::string("nullptr")) + "},\n";
    }
    out += "} // namespace\n\nconst std::array<SampleBankTables, kSampleBankCount> kSampleBankTables = {{\n" +
           entries + "}};\n\n} // namespace zorv::vortan\n";
    return out;
}

std::string testDataSource(const Content& content)
{
    std::string out;
    out += "// Made by vortan_content_gen from tools/content/manifest.txt. Do not edit.\n";
    out += "#include \"tools/content/ContentTestData.h\"\n\nnamespace zorv::vortan::content\n{\n\n";
    out += "const size_t kGeneratedWaveWords = " + std::to_string(content.waveMemory.size()) + ";\n";
    out += "const size_t kGeneratedDistinctSamples = " + std::to_string(content.distinctSamples) + ";\n";
    out += "const std::array<HeaderExtent, kInternalHeaderCount> kInternalHeaderExtents = {{\n";
    for (const auto& e : content.internalHeaderExtent)
        out += "    {" + std::to_string(e.first) + "u, " + std::to_string(e.count) + "u},\n";
    out += "}};\n\n} // namespace zorv::vortan::content\n";
    return out;
}

} // namespace zorv::vortan::content
