#include "tools/content/ContentSynth.h"

#include "tools/content/ContentDsp.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <stdexcept>

namespace zorv::vortan::content
{

// ---- parameters ---------------------------------------------------------------------

bool Params::has(std::string_view key) const noexcept
{
    return std::any_of(items.begin(), items.end(), [&](const auto& kv) { return kv.first == key; });
}

double Params::num(std::string_view key, double fallback) const
{
    for (const auto& [k, v] : items)
        if (k == key)
        {
            double value = fallback;
            const auto res = std::from_chars(v.data(), v.data() + v.size(), value);
            if (res.ec != std::errc{})
                throw std::runtime_error("not a number: " + std::string(key) + "=" + v);
            return value;
        }
    return fallback;
}

std::string Params::str(std::string_view key, std::string_view fallback) const
{
    for (const auto& [k, v] : items)
        if (k == key) return v;
    return std::string(fallback);
}

void Params::set(std::string_view key, std::string_view value)
{
    for (auto& [k, v] : items)
        if (k == key)
        {
            v = value;
            return;
        }
    items.emplace_back(key, value);
}

std::string Params::canonical() const
{
    std::map<std::string, std::string> sorted(items.begin(), items.end());
    std::string text;
    for (const auto& [k, v] : sorted) text += k + "=" + v + ";";
    return text;
}

std::string SampleRecipe::identity() const
{
    return method + "|" + params.canonical() + "|root=" + std::to_string(rootKey) +
           "|top=" + std::to_string(topKey) + "|rate=" + std::to_string(static_cast<int>(rate));
}

std::string SampleRecipe::source() const
{
    Params p;
    for (const auto& [k, v] : params.items)
        if (k != "match" && k != "filter" && k != "span" && k != "reach" && k != "centroid") p.set(k, v);
    return method + "|" + p.canonical() + "|root=" + std::to_string(rootKey);
}

namespace
{

constexpr double kPi = std::numbers::pi;

double keyHz(double key)
{
    return 440.0 * std::pow(2.0, (key - 69.0) / 12.0);
}

/** Everything a family method needs to know about the sample it makes. */
struct Ctx
{
    const SampleRecipe& recipe;
    const Params& p;
    Rng rng;
    double rate;
    int key;
    double f0;
    // loop plan
    size_t L = 8192;
    int64_t m = 1;
    double f0data = 0;
    int fine = 0;
    double maxHz = 0;
    int64_t maxBin = 0;

    // The random phases and noise are drawn from the recipe without its match: a brightness
    // match tilts the same sound rather than drawing another.
    explicit Ctx(const SampleRecipe& r)
        : recipe(r), p(r.params), rng(hashText(r.source() + "|top=" + std::to_string(r.topKey) + "|rate=" +
                                             std::to_string(static_cast<int>(r.rate)))),
          rate(r.rate), key(r.rootKey),
          f0(keyHz(r.rootKey))
    {
        plan(8192);
    }

    /** Chooses the table length and the whole number of fundamental cycles in it. With
        exact lengths (tones) the table is fitted to a whole number of cycles near the
        asked length, so the pitch is right to a fraction of a cent; power-of-two tables
        (drawn loops) keep their length and the zone's fine tune takes up the rest. */
    void plan(size_t length, int multiple = 1, bool exact = true)
    {
        // Lengths are asked for at 48 kHz. A copy made at a half, a quarter or an eighth of that
        // rate (one band-limited for keys far above its root) holds the same time in fewer
        // words, so its modulations and events keep their pace.
        if (const double part = rate / 48000.0; part == 0.5 || part == 0.25 || part == 0.125)
            length = static_cast<size_t>(static_cast<double>(length) * part);
        m = std::max<int64_t>(multiple,
                              std::llround(f0 * static_cast<double>(length) / rate / multiple) * multiple);
        L = exact ? static_cast<size_t>(std::llround(static_cast<double>(m) * rate / f0)) : length;
        f0data = static_cast<double>(m) * rate / static_cast<double>(L);
        fine = static_cast<int>(std::lround(1200.0 * std::log2(f0 / f0data)));
        const double semis = (recipe.topKey - recipe.rootKey) + fine / 100.0;
        maxHz = std::min(0.45 * rate, kBandLimitHz / std::pow(2.0, semis / 12.0));
        maxBin = static_cast<int64_t>(std::floor(maxHz * static_cast<double>(L) / rate));
        maxBin = std::min<int64_t>(maxBin, static_cast<int64_t>(L / 2) - 1);
    }
    int64_t bin(double ratio) const { return std::llround(ratio * static_cast<double>(m)); }
    double binHz(int64_t b) const { return static_cast<double>(b) * rate / static_cast<double>(L); }
    /** Register factor: 1 at middle C, smaller above (decays scale with it). */
    double reg(double octavesPerHalving) const
    {
        return std::pow(2.0, -(key - 60) / (12.0 * octavesPerHalving));
    }
};

struct Tile
{
    std::vector<float> table;
    double gain;
    Envelope env;
};

struct Voice
{
    bool loop = true;
    double hold = 0.2;   // seconds before the loop (looped sounds)
    double length = 1.0; // seconds (one-shots)
    Tone tone;
    std::vector<Tile> tiles;
    std::vector<float> transient; // non-periodic onset, added from sample 0
    std::vector<float> direct;    // one-shot signal, or one loop period when periodicDirect
    bool periodicDirect = false;
    bool threePoint = false;
    bool noAlternateStart = false;
    bool startAtCrossing = false;  // a single cycle from its first frame: turned to start at a crossing
    double alternateOffset = 0.01; // seconds
};

void addPartial(Ctx& c, Voice& v, double ratio, double amp, const Envelope& env, double phase)
{
    const int64_t b = c.bin(ratio);
    if (b <= 0 || b > c.maxBin || amp == 0.0) return;
    Envelope e = env;
    if (v.loop)
    {
        // Every onset has to be over before the loop begins.
        e.delay = std::min(e.delay, 0.3 * v.hold);
        e.attack = std::min(e.attack, 0.6 * v.hold);
    }
    v.tone.partials.push_back({b, amp, phase, e});
}

/** A decaying filtered noise burst (non-periodic onset). */
std::vector<float> burst(Rng& rng, double rate, double seconds, double cutoff, double tau, double gain)
{
    std::vector<float> out(static_cast<size_t>(seconds * rate));
    Svf lp(cutoff, 0.7, rate);
    double dc = 0;
    for (size_t t = 0; t < out.size(); ++t)
    {
        lp.process(rng.bipolar());
        const double s = static_cast<double>(t) / rate;
        double y = lp.low * std::exp(-s / tau) * gain;
        dc += 0.01 * (y - dc);
        y -= dc;
        const double fade = std::min(1.0, static_cast<double>(out.size() - t) / (0.002 * rate));
        out[t] = static_cast<float>(y * fade * std::min(1.0, s / 0.0003));
    }
    return out;
}

Envelope env(double attack, double tau, double sustain, double delay = 0)
{
    Envelope e;
    e.attack = attack;
    e.tau = tau;
    e.sustain = sustain;
    e.delay = delay;
    return e;
}

/** Natural decay: the level the partial has reached when the loop begins. */
Envelope decaying(const Voice& v, double attack, double tau, double floor = 0)
{
    return env(attack, tau, std::max(floor, std::exp(-v.hold / tau)));
}

struct Formant
{
    double hz, width, gain;
};

double formantGain(const std::vector<Formant>& fs, double floor, double f)
{
    double g = floor;
    for (const auto& x : fs) g += x.gain / (1.0 + std::pow((f - x.hz) / x.width, 2.0));
    return g;
}

double lowpass(double f, double cutoff, double order = 1)
{
    return 1.0 / std::sqrt(1.0 + std::pow(f / cutoff, 2.0 * order));
}

/** Harmonic amplitude of a classic source waveform (and its phase in cycles). */
std::pair<double, double> sourceHarmonic(std::string_view src, int n)
{
    const double dn = n;
    if (src == "saw") return {1.0 / dn, 0.0};
    if (src == "square") return {(n % 2) ? 1.0 / dn : 0.0, 0.0};
    if (src == "tri") return {(n % 2) ? 1.0 / (dn * dn) : 0.0, ((n / 2) % 2) ? 0.5 : 0.0};
    if (src == "sine") return {n == 1 ? 1.0 : 0.0, 0.0};
    if (src == "odd") return {(n % 2) ? 1.0 / dn : 0.08 / dn, 0.0};
    if (src == "flute") return {n == 1 ? 1.0 : 0.6 / std::pow(dn, 2.2), 0.0};
    if (src == "reed") return {1.0 / std::pow(dn, 0.75), 0.0};
    if (src == "glottal") return {1.0 / std::pow(dn, 1.25), 0.0};
    if (src == "soft") return {1.0 / std::pow(dn, 1.6), 0.0};
    if (src.rfind("pulse", 0) == 0)
    {
        const double w = std::stod(std::string(src.substr(5))) / 100.0;
        return {std::sin(kPi * dn * w) / dn, 0.25};
    }
    return {1.0 / dn, 0.0};
}

/** Harmonics of a single period of an arbitrary waveform drawn at 4096 points. */
template <typename Shape> std::vector<std::pair<double, double>> harmonicsOf(Shape shape, int count)
{
    constexpr size_t n = 4096;
    std::vector<std::complex<double>> s(n);
    for (size_t i = 0; i < n; ++i) s[i] = shape(static_cast<double>(i) / n);
    fft(s, false);
    std::vector<std::pair<double, double>> h(static_cast<size_t>(count) + 1);
    for (int k = 1; k <= count && k < static_cast<int>(n / 2); ++k)
    {
        const auto c = s[static_cast<size_t>(k)] * (2.0 / n);
        // sin(2 pi (k t + phase)) form: c = A * i * exp(-i 2 pi phase) ... solved via arg.
        const double amp = std::abs(c);
        const double phase = std::arg(c) / (2.0 * kPi) + 0.25;
        h[static_cast<size_t>(k)] = {amp, phase - std::floor(phase)};
    }
    return h;
}

// ---- families -------------------------------------------------------------------------

void piano(Ctx& c, Voice& v)
{
    const std::string model = c.p.str("model", "grand");
    v.hold = 0.2;
    c.plan(8192);
    const double bright = c.p.num("bright", 1.0);
    if (model == "tine" || model == "fm" || model == "reed")
    {
        const double reg = c.reg(2.0);
        const double t0 = 2.5 * reg;
        if (model == "reed")
        {
            for (int n = 1; n < 40; ++n)
                addPartial(c, v, n,
                           (n % 2 ? 1.0 : 0.35) / std::pow(n, 1.4) * lowpass(n * c.f0, 2500 * bright),
                           decaying(v, 0.002, t0 / (1 + n / 3.0), 0.002), 0);
        }
        else
        {
            addPartial(c, v, 1, 1.0, decaying(v, 0.002, t0), 0);
            addPartial(c, v, 2, 0.25, decaying(v, 0.002, t0 * 0.6), 0);
            addPartial(c, v, 3, 0.08, decaying(v, 0.002, t0 * 0.4), 0);
            const double bell = model == "fm" ? 14.0 : 7.0;
            addPartial(c, v, bell, 0.45 * bright, decaying(v, 0.001, 0.08 * reg), 0.1);
            addPartial(c, v, bell * 2.05, 0.15 * bright, decaying(v, 0.001, 0.04 * reg), 0.3);
            if (model == "fm")
                for (int k = 1; k < 5; ++k)
                    addPartial(c, v, 1 + 2 * k, 0.2 * std::cyl_bessel_j(k, 1.2),
                               decaying(v, 0.002, t0 * 0.3 / k), 0.2 * k);
        }
        v.transient = burst(c.rng, c.rate, 0.02, 2500, 0.004, 0.05);
        return;
    }
    double strike = 0.12, tau0 = 2.4, unison = 0.0007, inh = 0.00022, hammer = 0.05, power = 0.8;
    if (model == "upright") strike = 0.16, tau0 = 1.6, unison = 0.0014;
    if (model == "honky") unison = 0.005, tau0 = 1.8;
    if (model == "clav") strike = 0.07, tau0 = 0.9, unison = 0, inh = 0.00005, hammer = 0.02, power = 0.55;
    if (model == "harpsi")
        strike = 0.13, tau0 = 1.8, unison = 0.0004, inh = 0.00002, hammer = 0.01, power = 0.4;
    const double B = inh * std::pow(2.0, (c.key - 48) / 20.0);
    const double fc = (1100 + 2600 * bright) * std::pow(c.f0 / 261.6, 0.35);
    const double reg = c.reg(1.6);
    for (int n = 1; n < 400; ++n)
    {
        const double ratio = n * std::sqrt(1 + B * n * n);
        const double f = ratio * c.f0;
        if (f > c.maxHz) break;
        double a = (std::fabs(std::sin(kPi * n * strike)) + 0.08) / std::pow(n, power) * lowpass(f, fc);
        if (model == "clav" && n == 1) a *= 0.4;
        const double tau = tau0 * reg / (1 + std::pow(f / 1100.0, 1.15));
        const Envelope e = decaying(v, 0.0015, tau, 0.0005);
        const double phase = c.rng.uniform();
        const int64_t b1 = c.bin(ratio), b2 = c.bin(ratio * (1 + unison));
        if (b2 != b1)
        {
            addPartial(c, v, ratio, a * 0.55, e, phase);
            if (b2 <= c.maxBin) v.tone.partials.push_back({b2, a * 0.45, c.rng.uniform(), e});
        }
        else
            addPartial(c, v, ratio, a, e, phase);
    }
    v.transient = burst(c.rng, c.rate, 0.03, 3000 * bright, 0.006, hammer);
}

void organ(Ctx& c, Voice& v)
{
    const std::string bars = c.p.str("bars", "888000000");
    const int perc = static_cast<int>(c.p.num("perc", 0));
    v.hold = perc ? 0.3 : 0.04;
    v.noAlternateStart = true;
    c.plan(4096, 2);
    static constexpr double footage[9] = {0.5, 1.5, 1, 2, 3, 4, 5, 6, 8};
    for (size_t i = 0; i < 9 && i < bars.size(); ++i)
    {
        const int d = bars[i] - '0';
        if (d <= 0) continue;
        addPartial(c, v, footage[i], std::pow(10.0, (d - 8) * 3.0 / 20.0), env(0.003, 1e9, 1), 0.13 * i);
    }
    if (perc) addPartial(c, v, perc, 0.9, env(0.001, 0.12, 0), 0);
    v.transient = burst(c.rng, c.rate, 0.006, 7000, 0.0015, 0.2 * c.p.num("click", 1.0));
}

void pipe(Ctx& c, Voice& v)
{
    v.hold = 0.12;
    c.plan(8192);
    const std::string rank = c.p.str("rank", "principal");
    for (int n = 1; n < 200; ++n)
    {
        double a = 1.0 / std::pow(n, rank == "flute" ? 2.4 : (rank == "reed" ? 0.8 : 1.4));
        if (rank == "principal" && n % 2 == 0) a *= 0.7;
        addPartial(c, v, n, a * lowpass(n * c.f0, 5000), env(0.02 + 0.004 * n, 1e9, 1), c.rng.uniform());
    }
    v.tiles.push_back(
        {periodicNoise(c.L, c.rate, 400, std::min(6000.0, c.maxHz), 1.0, c.rng), 0.01, env(0.02, 1e9, 1)});
    v.transient = burst(c.rng, c.rate, 0.05, 3000, 0.015, 0.05);
}

void modal(Ctx& c, Voice& v)
{
    struct Mode
    {
        double ratio, amp, tau;
    };
    static const std::map<std::string, std::vector<Mode>> insts = {
        {"marimba", {{1, 1, 1.2}, {3.93, 0.3, 0.25}, {10.6, 0.1, 0.06}}},
        {"vibes", {{1, 1, 3.5}, {3.97, 0.35, 1.1}, {9.9, 0.12, 0.35}}},
        {"xylo", {{1, 1, 0.7}, {3.0, 0.5, 0.22}, {6.1, 0.25, 0.09}, {9.7, 0.1, 0.04}}},
        {"glock", {{1, 1, 2.8}, {2.76, 0.55, 1.3}, {5.40, 0.35, 0.6}, {8.93, 0.2, 0.3}}},
        {"celesta", {{1, 1, 1.8}, {2, 0.15, 1.1}, {3, 0.06, 0.6}, {4.1, 0.18, 0.2}}},
        {"bell",
         {{0.5, 0.3, 4},
          {1, 1, 3},
          {1.19, 0.45, 2.5},
          {1.5, 0.4, 2},
          {2, 0.6, 1.5},
          {2.5, 0.3, 1.2},
          {2.66, 0.25, 1},
          {3.0, 0.2, 0.8},
          {4.0, 0.15, 0.5},
          {5.3, 0.08, 0.3}}},
        {"kalimba", {{1, 1, 1.3}, {5.9, 0.3, 0.08}, {13.1, 0.08, 0.03}}},
        {"steel", {{1, 1, 1.6}, {2, 0.5, 1.0}, {3, 0.25, 0.6}, {4, 0.15, 0.4}, {5.02, 0.08, 0.2}}},
        {"musicbox", {{1, 1, 2.2}, {4.1, 0.3, 0.6}, {8.2, 0.12, 0.2}}},
        {"crotale", {{1, 1, 4}, {2.09, 0.4, 2}, {3.88, 0.3, 1}, {5.9, 0.2, 0.6}}},
        // The mode at 4.4 gives the stroke's filter something above the fourth harmonic to
        // open onto: without it the Gamelan's brightness at a hard stroke hung on the edge of
        // the one at 3.9.
        {"gamelan", {{1, 1, 3}, {1.52, 0.5, 2}, {2.74, 0.4, 1.2}, {3.9, 0.2, 0.6}, {4.4, 0.15, 0.4}}},
        {"handbell", {{1, 1, 3}, {2.0, 0.15, 2}, {2.97, 0.5, 1.5}, {4.1, 0.2, 0.8}, {5.6, 0.1, 0.4}}},
    };
    v.hold = 0.15;
    c.plan(4096);
    const std::string inst = c.p.str("inst", "marimba");
    const double reg = c.reg(2.0) * c.p.num("decay", 1.0);
    if (inst == "fmbell")
    {
        const double mod = c.p.num("ratio", 3.5), index = c.p.num("index", 2.0);
        for (int k = -6; k <= 6; ++k)
        {
            const double r = std::fabs(1 + mod * k);
            const double a = std::fabs(std::cyl_bessel_j(std::abs(k), index));
            if (r < 0.25) continue;
            addPartial(c, v, r, a, decaying(v, 0.001, 2.5 * reg / (1 + r / 4), 0.001), 0.37 * (k + 6));
        }
    }
    else
    {
        const auto it = insts.find(inst);
        if (it == insts.end()) throw std::runtime_error("unknown instrument " + inst);
        for (const auto& mode : it->second)
            addPartial(c, v, mode.ratio, mode.amp, decaying(v, 0.0008, mode.tau * reg, 0.001),
                       c.rng.uniform());
    }
    v.transient = burst(c.rng, c.rate, 0.012, 2000 * c.p.num("hard", 1.0), 0.002, 0.06);
}

std::vector<Formant> formantsOf(std::string_view name)
{
    static const std::map<std::string, std::vector<Formant>, std::less<>> table = {
        {"none", {}},
        {"clarinet", {{1500, 800, 0.5}}},
        {"oboe", {{1100, 300, 1.0}, {2800, 600, 0.6}}},
        {"bassoon", {{450, 150, 1.0}, {1200, 300, 0.4}}},
        {"sax", {{550, 200, 1.0}, {1650, 500, 0.7}, {2900, 600, 0.3}}},
        {"harmonica", {{1800, 800, 1.0}}},
        {"bagpipe", {{1300, 400, 1.0}, {3000, 800, 0.4}}},
        {"trumpet", {{1300, 500, 1.0}, {2500, 900, 0.6}}},
        {"trombone", {{550, 250, 1.0}, {1300, 500, 0.6}}},
        {"horn", {{400, 200, 1.0}, {900, 300, 0.3}}},
        {"tuba", {{250, 120, 1.0}, {700, 250, 0.3}}},
        {"mute", {{1800, 300, 1.0}, {4000, 800, 0.5}}},
        {"flugel", {{800, 350, 1.0}, {2000, 500, 0.3}}},
        {"a", {{800, 160, 1}, {1150, 180, 0.5}, {2900, 240, 0.25}, {3900, 260, 0.1}}},
        {"o", {{450, 140, 1}, {800, 160, 0.3}, {2830, 200, 0.1}}},
        {"u", {{325, 100, 1}, {700, 120, 0.15}, {2530, 340, 0.05}}},
        {"e", {{400, 120, 1}, {1600, 160, 0.3}, {2700, 240, 0.2}}},
        {"i", {{270, 120, 1}, {2140, 180, 0.25}, {2950, 200, 0.2}}},
        {"m", {{250, 120, 1}}},
        {"body", {{280, 100, 1.0}, {500, 150, 0.6}, {1200, 400, 0.5}, {2800, 800, 0.4}}},
    };
    const auto it = table.find(name);
    if (it == table.end()) throw std::runtime_error("unknown formant set " + std::string(name));
    return it->second;
}

/** Detuned copies of a harmonic spectrum (ensembles, choirs, sections). */
void ensembleSpectrum(Ctx& c, Voice& v, std::string_view src, const std::vector<Formant>& fs, double floor,
                      double cutoff, int voices, double detuneCents, double attack, double attackSpread)
{
    for (int vc = 0; vc < voices; ++vc)
    {
        const double cents = voices > 1 ? detuneCents * (2.0 * vc / (voices - 1) - 1.0) : 0.0;
        const double ratio = std::pow(2.0, cents / 1200.0);
        const double gain = 1.0 / std::sqrt(static_cast<double>(voices));
        for (int n = 1; n < 2000; ++n)
        {
            const double f = n * c.f0 * ratio;
            if (f > c.maxHz) break;
            const auto [a, ph] = sourceHarmonic(src, n);
            double amp = a * gain * lowpass(f, cutoff, 2);
            if (!fs.empty()) amp *= formantGain(fs, floor, f);
            const double phase = voices > 1 ? c.rng.uniform() : ph;
            addPartial(c, v, n * ratio, amp, env(attack * (1 + attackSpread * n), 1e9, 1), phase);
        }
    }
}

void wind(Ctx& c, Voice& v)
{
    const int voices = static_cast<int>(c.p.num("voices", 1));
    v.hold = 0.08;
    c.plan(voices > 1 ? 16384 : 4096);
    const auto fs = formantsOf(c.p.str("formant", "none"));
    const double breath = c.p.num("breath", 0.02);
    ensembleSpectrum(c, v, c.p.str("src", "saw"), fs, c.p.num("floor", 0.15), c.p.num("cutoff", 6000), voices,
                     c.p.num("detune", 8), c.p.num("attack", 0.03), c.p.num("spread", 0.04));
    if (breath > 0)
        v.tiles.push_back(
            {periodicNoise(c.L, c.rate, c.p.num("breathlo", 800), std::min(c.maxHz, 9000.0), 1.0, c.rng),
             breath, env(0.03, 1e9, 1)});
    const double chiff = c.p.num("chiff", 0.0);
    if (chiff > 0) v.transient = burst(c.rng, c.rate, 0.06, 4000, 0.015, chiff);
}

void choir(Ctx& c, Voice& v)
{
    v.hold = 0.15;
    c.plan(16384);
    const auto fs = formantsOf(c.p.str("vowel", "a"));
    ensembleSpectrum(c, v, "glottal", fs, 0.02, c.p.num("cutoff", 5000),
                     static_cast<int>(c.p.num("voices", 5)), c.p.num("detune", 12), 0.12, 0.0);
    v.tiles.push_back({periodicNoise(c.L, c.rate, 600, std::min(c.maxHz, 7000.0), 1.5, c.rng),
                       c.p.num("breath", 0.04), env(0.12, 1e9, 1)});
}

void ensemble(Ctx& c, Voice& v)
{
    v.hold = 0.12;
    c.plan(16384);
    const std::string body = c.p.str("body", "none");
    ensembleSpectrum(c, v, c.p.str("src", "saw"), formantsOf(body), body == "none" ? 1.0 : 0.3,
                     c.p.num("cutoff", 5000), static_cast<int>(c.p.num("voices", 5)), c.p.num("detune", 10),
                     c.p.num("attack", 0.08), 0.0);
    if (c.p.num("air", 0) > 0)
        v.tiles.push_back({periodicNoise(c.L, c.rate, 2000, std::min(c.maxHz, 12000.0), 1.0, c.rng),
                           c.p.num("air", 0), env(0.1, 1e9, 1)});
}

void pluck(Ctx& c, Voice& v)
{
    v.hold = 0.1;
    c.plan(4096);
    const double pos = c.p.num("pos", 0.15), bright = c.p.num("bright", 1.0), decay = c.p.num("decay", 1.5);
    const double inh = c.p.num("inharm", 0.00002), pickup = c.p.num("pickup", 0), drive = c.p.num("drive", 0);
    const double unison = c.p.num("unison", 0), buzz = c.p.num("buzz", 0);
    const auto fs = formantsOf(c.p.str("formant", "none"));
    const double reg = c.reg(2.0);
    for (int n = 1; n < 1000; ++n)
    {
        const double ratio = n * std::sqrt(1 + inh * n * n);
        const double f = ratio * c.f0;
        if (f > c.maxHz) break;
        double a = (std::fabs(std::sin(kPi * n * pos)) + 0.03) / std::pow(n, drive > 0 ? 0.55 : 1.0) *
                   lowpass(f, 3000 * bright);
        if (pickup > 0) a *= std::fabs(std::sin(kPi * n * pickup)) + 0.1;
        if (!fs.empty()) a *= formantGain(fs, 0.3, f);
        if (buzz > 0 && n > 6) a += buzz / n;
        double tau = decay * reg / (1 + std::pow(f / 1500.0, 1.3));
        if (buzz > 0 && n > 6) tau *= 3;
        const Envelope e = drive > 0 ? env(0.002, 1e9, 1) : decaying(v, 0.001, tau, 0.0005);
        const double phase = c.rng.uniform();
        const int64_t b1 = c.bin(ratio), b2 = c.bin(ratio * (1 + unison));
        if (unison > 0 && b2 != b1 && b2 <= c.maxBin)
        {
            addPartial(c, v, ratio, a * 0.5, e, phase);
            v.tone.partials.push_back({b2, a * 0.5, c.rng.uniform(), e});
        }
        else
            addPartial(c, v, ratio, a, e, phase);
    }
    v.transient = burst(c.rng, c.rate, 0.02, 5000 * bright, 0.003, c.p.num("pick", 0.05));
}

double waveShapeSample(std::string_view shape, double t, Rng* rng)
{
    (void)rng;
    const double s = std::sin(2 * kPi * t);
    if (shape == "sync") return std::fmod(t * 2.63, 1.0) * 2 - 1;
    if (shape == "sync2") return std::fmod(t * 4.41, 1.0) * 2 - 1;
    if (shape == "fold") return std::sin(3.0 * s);
    if (shape == "clip") return std::tanh(4.0 * s);
    if (shape == "ramp2") return (std::fmod(t, 1.0) * 2 - 1) + 0.5 * (std::fmod(2 * t, 1.0) * 2 - 1);
    if (shape == "steps") return std::floor(std::fmod(t, 1.0) * 6) / 3.0 - 0.83;
    if (shape == "parab") return 1 - 8 * (t - 0.5) * (t - 0.5);
    if (shape == "cheby") return std::cos(5 * std::acos(std::max(-1.0, std::min(1.0, s))));
    return s;
}

void wave(Ctx& c, Voice& v)
{
    // One cycle of the wave in the loop: the sample's own rate sets its natural pitch.
    v.hold = 1.0 / c.rate;
    v.noAlternateStart = true;
    v.threePoint = true;
    v.startAtCrossing = true;
    c.plan(static_cast<size_t>(c.p.num("cycle", 512)), 1, false);
    if (c.m != 1) throw std::runtime_error("single-cycle wave off its natural root: " + c.recipe.identity());
    const std::string shape = c.p.str("shape", "saw");
    std::vector<std::pair<double, double>> h;
    const bool drawn = shape == "sync" || shape == "sync2" || shape == "fold" || shape == "clip" ||
                       shape == "ramp2" || shape == "steps" || shape == "parab" || shape == "cheby";
    if (drawn) h = harmonicsOf([&](double t) { return waveShapeSample(shape, t, nullptr); }, 2000);
    Rng shapeRng(hashText(shape));
    for (int n = 1; n <= c.maxBin; ++n)
    {
        double a = 0, ph = 0;
        if (drawn)
        {
            if (static_cast<size_t>(n) < h.size()) std::tie(a, ph) = h[static_cast<size_t>(n)];
        }
        else if (shape == "digital" || shape == "digital2" || shape == "digital3")
            a = n == 1 ? 1.0 : (shapeRng.uniform() > 0.4 ? shapeRng.uniform() : 0.0) / std::sqrt(n);
        else if (shape == "organ")
            a = n == 1 ? 1 : n == 2 ? 0.5 : n == 3 ? 0.4 : n == 4 ? 0.25 : n == 6 ? 0.15 : n == 8 ? 0.2 : 0;
        else if (shape == "hollow")
            a = n == 1 ? 1 : (n % 2 == 0 ? 0.6 / n : 0);
        else if (shape == "vox")
            a = formantGain(formantsOf("a"), 0.02, n * 100.0) / std::pow(n, 0.8);
        else if (shape == "bright")
            a = 1.0 / std::sqrt(n);
        else if (shape == "fifths")
            a = n == 1 ? 1 : n == 3 ? 0.7 : n == 2 ? 0.5 : n == 6 ? 0.35 : n == 9 ? 0.2 : 0;
        else
            std::tie(a, ph) = sourceHarmonic(shape, n);
        if (a != 0.0) v.tone.partials.push_back({n, a, ph, env(0, 1e9, 1)});
    }
}

void synth(Ctx& c, Voice& v)
{
    const std::string type = c.p.str("type", "super");
    const double cutoff = c.p.num("cutoff", 8000);
    if (type == "super" || type == "strings" || type == "squares")
    {
        v.hold = 0.1;
        c.plan(16384);
        ensembleSpectrum(c, v, type == "squares" ? "square" : "saw", {}, 1.0, cutoff,
                         static_cast<int>(c.p.num("voices", 7)), c.p.num("detune", 22),
                         c.p.num("attack", 0.01), 0.0);
        return;
    }
    if (type == "pwm" || type == "sweep" || type == "vocal" || type == "bellpad")
    {
        // One whole loop drawn in the time domain, then band-limited; the modulation
        // completes whole cycles in the loop so the loop joins seamlessly.
        v.hold = 0.05;
        v.periodicDirect = true;
        v.noAlternateStart = true;
        c.plan(8192, 1, false);
        const size_t L = c.L;
        v.direct.assign(L, 0.0f);
        const int q = static_cast<int>(c.p.num("cycles", 1));
        std::vector<double> acc(L, 0.0);
        const auto fa = formantsOf("a"), fo = formantsOf("o");
        std::vector<double> sine(L);
        for (size_t t = 0; t < L; ++t)
            sine[t] = std::sin(2 * kPi * static_cast<double>(t) / static_cast<double>(L));
        auto sinAt = [&](double cycles)
        {
            const double u = cycles - std::floor(cycles);
            return sine[static_cast<size_t>(u * static_cast<double>(L)) % L];
        };
        for (int n = 1; n <= c.maxBin / c.m; ++n)
        {
            const double f = n * c.f0data;
            const double base = 1.0 / n * lowpass(f, cutoff, 2);
            const double ph1 = c.rng.uniform();
            const double ga = formantGain(fa, 0.02, f), go = formantGain(fo, 0.02, f);
            const double bellAmp = (n == 1 || n == 3 || n == 7 ? 1.0 : 0.15) / n;
            const uint64_t carrierBin = static_cast<uint64_t>(n * c.m);
            for (size_t t = 0; t < L; ++t)
            {
                const double x = static_cast<double>(t) / static_cast<double>(L);
                const double carrier = static_cast<double>((carrierBin * t) % L) / static_cast<double>(L);
                double y;
                if (type == "pwm")
                {
                    const double w = 0.5 + 0.38 * sinAt(q * x);
                    y = base * (sinAt(carrier) - sinAt(carrier + n * w));
                }
                else if (type == "sweep")
                {
                    const double centre = 0.5 + 0.5 * sinAt(q * x);
                    const double peak =
                        1.0 + 4.0 * std::exp(-std::pow((std::log2(f) - (7 + 6 * centre)) / 0.7, 2));
                    y = base * peak * sinAt(carrier + ph1);
                }
                else if (type == "vocal")
                {
                    const double mix = 0.5 + 0.5 * sinAt(q * x);
                    y = std::pow(n, -0.3) * base * (mix * ga + (1 - mix) * go) * sinAt(carrier + ph1);
                }
                else
                    y = bellAmp * (1 + 0.5 * sinAt(q * x + 0.13 * n)) * sinAt(carrier + ph1);
                acc[t] += y;
            }
        }
        for (size_t t = 0; t < L; ++t) v.direct[t] = static_cast<float>(acc[t]);
        return;
    }
    // Single analog-style voices: brass, lead, resonant sweep frozen in the loop.
    v.hold = 0.08;
    c.plan(4096);
    const std::string src = c.p.str("src", "saw");
    const double reso = c.p.num("reso", 0);
    for (int n = 1; n < 1000; ++n)
    {
        const double f = n * c.f0;
        if (f > c.maxHz) break;
        const auto [a, ph] = sourceHarmonic(src, n);
        double amp = a * lowpass(f, cutoff, 2);
        if (reso > 0) amp *= 1 + reso / (1 + std::pow((f - cutoff) / (0.15 * cutoff), 2));
        Envelope e = env(0.004, 1e9, 1);
        if (type == "brass") e = env(0.02 + 0.01 * n, 1e9, 1);
        if (type == "pluck") e = decaying(v, 0.001, 0.6 / (1 + f / 800), 0.01);
        addPartial(c, v, n, amp, e, ph);
    }
    if (c.p.num("noise", 0) > 0)
        v.tiles.push_back({periodicNoise(c.L, c.rate, 200, std::min(c.maxHz, 12000.0), 1.0, c.rng),
                           c.p.num("noise", 0), env(0.01, 1e9, 1)});
}

// ---- effects ------------------------------------------------------------------------

void fxLoop(Ctx& c, Voice& v, std::string_view kind)
{
    v.hold = 0.08;
    v.periodicDirect = true;
    v.noAlternateStart = true;
    // One sound over the keyboard: the copies for higher keys hold the same loop at lower rates,
    // drawn alike (the draws follow the sound, not the copy; each noise band draws its own
    // bins, whose count differs with the rate), so neighbouring copies differ in band alone.
    Rng rng(hashText(c.recipe.source()));
    c.plan(16384, 1, false);
    const size_t L = c.L;
    const double R = c.rate;
    // The loop's length in words at 48 kHz: the counts of events and pulses are given per
    // 65536 of them, so a copy at a lower rate keeps their pace.
    const double span = static_cast<double>(L) * 48000.0 / R;
    // A copy for keys far over the root keeps at least the top of its band, so a noise does
    // not leave the keys it is played on.
    auto noiseBand = [&](double lo, double hi, double tilt)
    {
        Rng own(rng.next());
        return periodicNoise(L, R, std::min(lo, 0.5 * c.maxHz), hi, tilt, own);
    };
    v.direct.assign(L, 0.0f);
    auto& d = v.direct;
    auto x = [&](size_t t) { return static_cast<double>(t) / static_cast<double>(L); };
    if (kind == "wind")
    {
        for (int band = 0; band < 3; ++band)
        {
            const auto nb = noiseBand(200.0 * (band + 1), 900.0 * (band + 1), 1.0);
            const double ph = rng.uniform();
            for (size_t t = 0; t < L; ++t)
                d[t] +=
                    static_cast<float>(nb[t] * (0.6 + 0.4 * std::sin(2 * kPi * ((band + 1) * x(t) + ph))));
        }
    }
    else if (kind == "ocean")
    {
        const auto nb = noiseBand(60, 6000, 1.2);
        for (size_t t = 0; t < L; ++t)
            d[t] = static_cast<float>(nb[t] * (0.15 + std::pow(std::sin(kPi * x(t)), 2)));
    }
    else if (kind == "rain" || kind == "stream" || kind == "bubbles" || kind == "crackle" ||
             kind == "applause")
    {
        const auto bed = noiseBand(kind == "crackle" ? 3000 : 500, 12000, 0.5);
        const double bedGain = kind == "bubbles" ? 0.05 : (kind == "applause" ? 0.3 : 0.2);
        for (size_t t = 0; t < L; ++t) d[t] = static_cast<float>(bed[t] * bedGain);
        const int events = static_cast<int>((kind == "applause"  ? 260
                                             : kind == "bubbles" ? 40
                                             : kind == "crackle" ? 120
                                                                 : 400) *
                                            span / 65536.0) +
                           2;
        for (int e = 0; e < events; ++e)
        {
            const auto at = static_cast<size_t>(rng.uniform() * static_cast<double>(L));
            const double f = kind == "bubbles" ? 300 + 900 * rng.uniform() : 1500 + 4000 * rng.uniform();
            const double tau = kind == "applause" ? 0.006 : (kind == "bubbles" ? 0.02 : 0.003);
            const double amp = 0.3 + 0.7 * rng.uniform();
            const double glide = kind == "bubbles" ? 2.0 : 1.0;
            for (size_t k = 0; k < static_cast<size_t>(tau * 6 * R); ++k)
            {
                const double s = static_cast<double>(k) / R;
                const double phase = f * s * (1 + (glide - 1) * s / (tau * 6));
                const double y = kind == "applause" ? rng.bipolar() : std::sin(2 * kPi * phase);
                d[(at + k) % L] += static_cast<float>(amp * y * std::exp(-s / tau));
            }
        }
    }
    else if (kind == "engine" || kind == "heli" || kind == "heart" || kind == "train")
    {
        const int pulses = std::max(1, static_cast<int>((kind == "engine"  ? 64
                                                         : kind == "heli"  ? 16
                                                         : kind == "heart" ? 1
                                                                           : 8) *
                                                        span / 65536.0));
        const size_t period = L / static_cast<size_t>(pulses);
        const auto nb = noiseBand(40, 3000, 1.5);
        // Each pulse rises over a millisecond and fades out by the end of its period (in a short
        // loop a beat has not died away by then), so one pulse joins the next without a step.
        const double rise = 0.001 * R, fall = std::min(0.01 * R, 0.5 * static_cast<double>(period));
        auto halfCosine = [](double u) { return u < 1 ? 0.5 - 0.5 * std::cos(kPi * u) : 1.0; };
        for (size_t t = 0; t < L; ++t)
        {
            const double at = static_cast<double>(t % period), s = at / R;
            const double shape =
                halfCosine(at / rise) * halfCosine((static_cast<double>(period) - at) / fall);
            double y;
            if (kind == "heart")
                y = std::sin(2 * kPi * 45 * s) * std::exp(-s / 0.05) +
                    0.7 * std::sin(2 * kPi * 40 * (s - 0.25)) * (s > 0.25 ? std::exp(-(s - 0.25) / 0.05) : 0);
            else
                y = nb[t] * std::exp(-s / (kind == "engine" ? 0.004 : 0.03));
            y *= shape;
            if (kind == "engine") y += 0.3 * std::sin(2 * kPi * static_cast<double>(pulses) * x(t));
            d[t] = static_cast<float>(y);
        }
    }
    else if (kind == "siren" || kind == "alarm" || kind == "ring" || kind == "drone" || kind == "space" ||
             kind == "birds" || kind == "scifi")
    {
        // Frequency-modulated tones whose phase closes after one loop.
        const double bin = R / static_cast<double>(L);
        for (size_t t = 0; t < L; ++t)
        {
            const double u = x(t);
            double y = 0;
            if (kind == "siren")
            {
                const double fc = std::round(900 / bin) * bin, dev = 300;
                y = std::sin(2 * kPi *
                             (fc * static_cast<double>(t) / R -
                              dev * L / R / (2 * kPi * 2) * std::cos(2 * kPi * 2 * u)));
            }
            else if (kind == "alarm")
            {
                const double f = (std::fmod(u * 8, 1.0) < 0.5) ? 2 * 512 * bin * 1.0 : 2 * 640 * bin;
                (void)f;
                const bool hi = std::fmod(u * 8, 1.0) < 0.5;
                const double fr = hi ? 1200 * bin * 1.0 : 960 * bin;
                double sq = 0;
                for (int k = 1; k < 12; k += 2) sq += std::sin(2 * kPi * k * fr / bin * u) / k;
                y = sq;
            }
            else if (kind == "ring")
            {
                const bool on = std::fmod(u * 2, 1.0) < 0.6;
                y = on ? (std::sin(2 * kPi * std::round(440 / bin) * u) +
                          std::sin(2 * kPi * std::round(480 / bin) * u)) *
                             (0.6 + 0.4 * std::sin(2 * kPi * 36 * u))
                       : 0;
            }
            else if (kind == "drone" || kind == "space")
            {
                for (int k = 0; k < 6; ++k)
                {
                    const double f = std::round((kind == "drone" ? 55.0 : 220.0) * (1 + k * 0.5) / bin + k);
                    y += std::sin(2 * kPi * (f * u + 0.1 * k)) * (1 + 0.5 * std::sin(2 * kPi * (k + 1) * u)) /
                         (1 + k * 0.5);
                }
            }
            else if (kind == "birds")
            {
                const double cyc = std::fmod(u * 6, 1.0);
                if (cyc < 0.15)
                    y = std::sin(2 * kPi * (3000 * cyc * L / (6 * R) + 4 * std::sin(2 * kPi * cyc * 20))) *
                        std::sin(kPi * cyc / 0.15);
            }
            else
            {
                y = std::sin(2 * kPi * (std::round(330 / bin) * u + 3 * std::sin(2 * kPi * 5 * u)));
            }
            d[t] = static_cast<float>(y);
        }
        if (kind == "ring" || kind == "alarm")
        {
            // Soften the gating edges so the tone does not click on and off: over the same time
            // in every copy (at a lower rate as many words would dull the tone itself).
            std::vector<float> s(d);
            const int w = std::max(1, static_cast<int>(std::lround(96 * R / 48000.0)));
            for (size_t t = 0; t < L; ++t)
            {
                double sum = 0;
                for (int k = -w; k <= w; ++k)
                    sum += s[(t + L + static_cast<size_t>(k + static_cast<int>(L))) % L];
                d[t] = static_cast<float>(sum / (2 * w + 1));
            }
        }
    }
    else // plain noise colours
    {
        const double tilt = kind == "pink" ? 1.0 : kind == "brown" ? 2.0 : 0.0;
        const auto nb = noiseBand(kind == "hiss" ? 4000 : 20, 20000, tilt);
        for (size_t t = 0; t < L; ++t) d[t] = nb[t];
    }
}

void fxOneShot(Ctx& c, Voice& v, std::string_view kind)
{
    const double R = c.rate;
    v.loop = false;
    v.length = c.p.num("length", 1.0);
    const size_t n = static_cast<size_t>(v.length * R);
    v.direct.assign(n, 0.0f);
    auto& d = v.direct;
    double phase = 0;
    Svf lp(c.p.num("cutoff", 4000), c.p.num("q", 0.8), R);
    for (size_t t = 0; t < n; ++t)
    {
        const double s = static_cast<double>(t) / R;
        const double u = s / v.length;
        double y = 0;
        if (kind == "laser" || kind == "zap" || kind == "drop" || kind == "blip" || kind == "boing" ||
            kind == "riser" || kind == "coin")
        {
            double f;
            if (kind == "laser")
                f = 200 + 3000 * std::exp(-s / 0.06);
            else if (kind == "zap")
                f = 80 + 1800 * std::exp(-s / 0.02);
            else if (kind == "drop")
                f = 400 + 1600 * std::exp(-s / 0.01);
            else if (kind == "blip")
                f = 1200;
            else if (kind == "coin")
                f = s < 0.07 ? 988 : 1319;
            else if (kind == "boing")
                f = 180 * (1 + 0.4 * std::sin(2 * kPi * 9 * s) * std::exp(-s / 0.3));
            else
                f = 100 * std::pow(40.0, u);
            phase += f / R;
            y = std::sin(2 * kPi * phase) +
                (kind == "zap" || kind == "coin" ? 0.3 * std::sin(6 * kPi * phase) : 0);
            const double tau = kind == "riser" ? 1e9 : kind == "boing" ? 0.35 : kind == "drop" ? 0.05 : 0.15;
            y *= std::exp(-s / tau) * std::min(1.0, s / 0.001);
        }
        else if (kind == "explosion" || kind == "thunder" || kind == "gunshot" || kind == "door" ||
                 kind == "punch" || kind == "whoosh" || kind == "sweepup" || kind == "sweepdown" ||
                 kind == "scratch" || kind == "glass" || kind == "metal" || kind == "revcymbal" ||
                 kind == "swish" || kind == "impact" || kind == "steam")
        {
            double cutoff = 4000, tau = 0.3, q = 0.8;
            if (kind == "explosion") cutoff = 900 + 3000 * std::exp(-s / 0.1), tau = 0.6;
            if (kind == "thunder") cutoff = 400 + 600 * std::exp(-s / 0.4), tau = 0.9;
            if (kind == "gunshot") cutoff = 6000 * std::exp(-s / 0.05) + 500, tau = 0.12;
            if (kind == "door") cutoff = 300, tau = 0.15;
            if (kind == "punch") cutoff = 1200, tau = 0.07;
            if (kind == "impact") cutoff = 2500, tau = 0.35;
            if (kind == "steam") cutoff = 9000, tau = 1e9;
            // A cymbal's wash lies in the upper midrange, not evenly up to the top of the band.
            if (kind == "revcymbal") cutoff = 7000, q = 0.7;
            if (kind == "whoosh" || kind == "swish")
                cutoff = 300 + 5000 * std::sin(kPi * u), tau = 1e9, q = 2;
            if (kind == "sweepup") cutoff = 200 * std::pow(60.0, u), tau = 1e9, q = 4;
            if (kind == "sweepdown") cutoff = 12000 * std::pow(1 / 60.0, u), tau = 1e9, q = 4;
            if (kind == "scratch")
                cutoff = 800 + 2500 * std::fabs(std::sin(2 * kPi * 3 * u)), tau = 1e9, q = 3;
            lp.setCutoff(cutoff, q, R);
            lp.process(c.rng.bipolar());
            y = (kind == "sweepup" || kind == "sweepdown" || kind == "whoosh" || kind == "swish" ||
                 kind == "scratch" || kind == "revcymbal")
                    ? lp.band
                    : lp.low;
            double envv = std::exp(-s / tau);
            if (tau > 1e8) envv = std::sin(kPi * u);
            if (kind == "revcymbal") envv = std::pow(u, 3);
            if (kind == "glass" || kind == "metal")
            {
                double ring = 0;
                for (int k = 0; k < 8; ++k)
                    ring += std::sin(2 * kPi * s * (kind == "glass" ? 2200.0 : 480.0) *
                                     (1 + k * 0.73 + 0.05 * k * k)) *
                            std::exp(-s * (3.0 + 2 * k));
                y = ring * 0.3 + y * std::exp(-s / 0.02);
                envv = 1;
            }
            y *= envv;
        }
        d[t] = static_cast<float>(y);
    }
}

// ---- drums --------------------------------------------------------------------------

void drum(Ctx& c, Voice& v)
{
    const std::string kind = c.p.str("kind", "kick");
    const double var = c.p.num("var", 0); // 0..1 spread of the variants of one kind
    const double R = c.rate;
    v.loop = false;
    v.alternateOffset = 0.003;
    auto lenFor = [&](double seconds) { return static_cast<size_t>(seconds * R); };
    double len = 0.5;
    if (kind == "kick") len = 0.25 + 0.2 * var;
    if (kind == "snare") len = 0.25 + 0.1 * var;
    if (kind == "tom") len = 0.4 + 0.2 * var;
    if (kind == "hat") len = 0.08 + 0.08 * var;
    if (kind == "openhat") len = 0.35 + 0.15 * var;
    if (kind == "crash") len = 0.8 + 0.2 * var;
    if (kind == "ride") len = 0.8;
    if (kind == "clap") len = 0.28;
    if (kind == "perc") len = c.p.num("length", 0.3);
    v.length = len;
    const size_t n = lenFor(len);
    v.direct.assign(n, 0.0f);
    auto& d = v.direct;
    double phase = 0, phase2 = 0;
    Svf hp(7000 + 2000 * var, 0.7, R), bp(c.p.num("band", 1200), 1.2, R), lp(9000, 0.7, R);
    const double tune = c.p.num("tune", 1.0);
    // Metallic partials shared by hats and cymbals.
    static constexpr double metal[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    std::vector<double> ring;
    if (kind == "crash" || kind == "ride")
        for (int k = 0; k < 60; ++k) ring.push_back(3000 + 11000 * c.rng.uniform());
    for (size_t t = 0; t < n; ++t)
    {
        const double s = static_cast<double>(t) / R;
        double y = 0;
        if (kind == "kick")
        {
            const double fEnd = (45 + 25 * var) * tune, fStart = 160 + 200 * var;
            const double f = fEnd + (fStart - fEnd) * std::exp(-s / (0.025 + 0.02 * var));
            phase += f / R;
            y = std::sin(2 * kPi * phase) * std::exp(-s / (0.18 + 0.25 * var));
            y = std::tanh((1.5 + 2 * c.p.num("drive", 0)) * y);
            lp.process(c.rng.bipolar());
            y += 0.5 * c.p.num("click", 1.0) * lp.low * std::exp(-s / 0.003);
        }
        else if (kind == "snare")
        {
            const double f = (180 + 60 * var) * tune * (1 + 0.3 * std::exp(-s / 0.01));
            phase += f / R;
            phase2 += 1.6 * f / R;
            const double tone =
                (std::sin(2 * kPi * phase) + 0.5 * std::sin(2 * kPi * phase2)) * std::exp(-s / 0.06);
            bp.process(c.rng.bipolar());
            lp.process(c.rng.bipolar());
            const double noise =
                (lp.low - bp.low * 0.5) * std::exp(-s / (0.09 + 0.1 * c.p.num("snappy", 0.5)));
            y = c.p.num("body", 0.6) * tone + 1.2 * noise;
        }
        else if (kind == "tom")
        {
            const double f0 = c.p.num("pitch", 110) * tune;
            const double f = f0 * (1 + 0.5 * std::exp(-s / 0.04));
            phase += f / R;
            y = std::sin(2 * kPi * phase) * std::exp(-s / (0.2 + 0.25 * var));
            lp.process(c.rng.bipolar());
            y += 0.2 * lp.low * std::exp(-s / 0.01);
        }
        else if (kind == "hat" || kind == "openhat")
        {
            double m = 0;
            for (double f : metal) m += std::sin(2 * kPi * f * tune * 8.7 * s) > 0 ? 1 : -1;
            hp.process(m * 0.15 + 0.6 * c.rng.bipolar());
            const double tau = kind == "hat" ? 0.02 + 0.03 * var : 0.25 + 0.2 * var;
            y = hp.high * std::exp(-s / tau);
        }
        else if (kind == "crash" || kind == "ride")
        {
            double r = 0;
            for (size_t k = 0; k < ring.size(); ++k)
                r += std::sin(2 * kPi * ring[k] * s + k) * std::exp(-s * (1.5 + 0.05 * k));
            hp.process(c.rng.bipolar());
            const double tau = kind == "crash" ? 0.5 + 0.3 * var : 0.6;
            y = (0.05 * r + hp.high) * std::exp(-s / tau);
            if (kind == "ride")
                y += 0.3 * std::sin(2 * kPi * 640 * s) * std::exp(-s / 0.5) +
                     0.2 * std::sin(2 * kPi * 1520 * s) * std::exp(-s / 0.4);
            y *= std::min(1.0, s / 0.0005);
        }
        else if (kind == "clap")
        {
            const double bursts[4] = {0, 0.011, 0.023, 0.034};
            double e = 0;
            for (double b : bursts)
                if (s >= b) e = std::max(e, std::exp(-(s - b) / 0.006));
            e = std::max(e, s > 0.034 ? 0.6 * std::exp(-(s - 0.034) / (0.08 + 0.08 * var)) : 0);
            bp.process(c.rng.bipolar());
            y = bp.band * e * 2;
        }
        else // perc
        {
            const std::string inst = c.p.str("inst", "cowbell");
            // Variants differ as their names say: vpitch moves the pitch (Hi, Lo), vtau the
            // ring (Open, Mute), each in proportion across the variants.
            const double f = c.p.num("pitch", 540) * tune * (1 + c.p.num("vpitch", 0) * var);
            phase += f / R;
            const double tau = c.p.num("tau", 0.15) * (1 + c.p.num("vtau", 0) * var);
            if (inst == "cowbell")
            {
                double sq = 0;
                for (int k = 1; k < 20; k += 2)
                    sq += (std::sin(2 * kPi * k * phase) + std::sin(2 * kPi * k * phase * 1.48)) / k;
                bp.process(sq);
                y = bp.band * std::exp(-s / tau);
            }
            else if (inst == "membrane")
            {
                y = std::sin(2 * kPi * phase * (1 + 0.1 * std::exp(-s / 0.02))) * std::exp(-s / tau) +
                    0.4 * std::sin(2 * kPi * phase * 1.59) * std::exp(-s / (tau * 0.5));
                lp.process(c.rng.bipolar());
                y += c.p.num("slap", 0.2) * lp.low * std::exp(-s / 0.008);
            }
            else if (inst == "wood")
            {
                y = (std::sin(2 * kPi * phase) + 0.5 * std::sin(2 * kPi * phase * 2.7)) * std::exp(-s / tau);
            }
            else if (inst == "shaker")
            {
                hp.process(c.rng.bipolar());
                y = hp.high * std::sin(kPi * std::min(1.0, s / v.length)) * std::exp(-s / tau);
            }
            else if (inst == "jingle")
            {
                double r = 0;
                for (int k = 0; k < 6; ++k) r += std::sin(2 * kPi * (6000 + 900 * k) * tune * s);
                hp.process(c.rng.bipolar());
                y = (0.15 * r + hp.high) * std::exp(-s / tau);
            }
            else if (inst == "triangle")
            {
                y = (std::sin(2 * kPi * phase) + 0.4 * std::sin(2 * kPi * phase * 2.76) +
                     0.2 * std::sin(2 * kPi * phase * 5.4)) *
                    std::exp(-s / tau);
            }
            else if (inst == "whistle")
            {
                // A pea whistle: a sine with a fast warble, held for the sample's length.
                const double warble = 1 + 0.03 * std::sin(2 * kPi * 28 * s);
                phase2 += f * warble / R;
                y = std::sin(2 * kPi * phase2) * std::min(1.0, s / 0.005) * std::exp(-s / tau);
            }
            else if (inst == "cuica")
            {
                // A friction drum: the pitch rises and falls once over the stroke.
                const double bend = 1 + 0.6 * std::sin(kPi * std::min(1.0, s / v.length));
                phase2 += f * bend / R;
                y = (std::sin(2 * kPi * phase2) + 0.3 * std::sin(4 * kPi * phase2)) *
                    std::min(1.0, s / 0.004) * std::exp(-s / tau);
            }
            else if (inst == "ratchet")
            {
                const double cyc = std::fmod(s * c.p.num("speed", 60), 1.0);
                hp.process(c.rng.bipolar());
                // A scrape swells and fades over its stroke; a slap (swell=0) rattles from the hit.
                const double stroke = c.p.num("swell", 1) > 0 ? std::sin(kPi * std::min(1.0, s / v.length))
                                                              : std::exp(-s / tau);
                y = hp.high * std::exp(-cyc / 0.004) * stroke;
            }
            else // click (rim, snap, castanet)
            {
                bp.process(c.rng.bipolar());
                y = (bp.band * 2 + 0.5 * std::sin(2 * kPi * phase)) * std::exp(-s / tau);
            }
        }
        d[t] = static_cast<float>(y);
    }
}

// ---- assembly -----------------------------------------------------------------------

/** Tilts the spectrum of a looped sound so that its spectral centroid moves by `octaves`
    (the zone match): every partial, and every bin of a drawn loop and of a tiled table,
    is scaled by (f / f0)^g, g found by bisection, or `given` (the tilt of the sample a
    band-limited copy is made from). The onset transient is left as it is. Returns g. */
double tiltBrightness(Ctx& c, Voice& v, double octaves, std::optional<double> given)
{
    struct Part
    {
        double hz, power;
    };
    std::vector<Part> parts;
    for (const auto& p : v.tone.partials) parts.push_back({c.binHz(p.bin), p.amp * p.amp});
    auto spectrumOf = [](const std::vector<float>& table)
    {
        std::vector<std::complex<double>> s(table.begin(), table.end());
        fft(s, false);
        return s;
    };
    std::vector<std::complex<double>> direct;
    if (v.periodicDirect && isPowerOfTwo(v.direct.size())) direct = spectrumOf(v.direct);
    const double directBinHz = c.rate / static_cast<double>(std::max<size_t>(1, direct.size()));
    for (size_t k = 1; k < direct.size() / 2; ++k)
        parts.push_back({static_cast<double>(k) * directBinHz, std::norm(direct[k])});
    std::vector<std::vector<std::complex<double>>> tiles;
    for (const auto& tile : v.tiles)
    {
        tiles.push_back(isPowerOfTwo(tile.table.size()) ? spectrumOf(tile.table)
                                                        : std::vector<std::complex<double>>{});
        const auto& t = tiles.back();
        for (size_t k = 1; k < t.size() / 2; ++k)
            parts.push_back({static_cast<double>(k) * c.rate / static_cast<double>(t.size()),
                             std::norm(t[k]) * tile.gain * tile.gain});
    }
    auto scale = [&](double hz, double g) { return std::pow(std::max(hz, 1.0) / c.f0, g); };
    auto centroid = [&](double g)
    {
        double weighted = 0, total = 0;
        for (const auto& p : parts)
        {
            const double w = p.power * scale(p.hz, 2 * g);
            weighted += w * p.hz, total += w;
        }
        return total > 0 ? weighted / total : 0.0;
    };
    double g = given.value_or(0.0);
    if (!given)
    {
        const double base = centroid(0);
        if (!(base > 0)) return 0.0;
        double lo = -3, hi = 3;
        for (int i = 0; i < 30; ++i)
        {
            const double mid = 0.5 * (lo + hi);
            (std::log2(centroid(mid) / base) < octaves ? lo : hi) = mid;
        }
        g = 0.5 * (lo + hi);
    }
    for (auto& p : v.tone.partials) p.amp *= scale(c.binHz(p.bin), g);
    auto tilted = [&](std::vector<std::complex<double>>& s, std::vector<float>& table)
    {
        const size_t n = s.size();
        for (size_t k = 1; k <= n / 2; ++k)
        {
            const double f = scale(static_cast<double>(k) * c.rate / static_cast<double>(n), g);
            s[k] *= f;
            if (k != n - k) s[n - k] *= f;
        }
        fft(s, true);
        for (size_t i = 0; i < n; ++i) table[i] = static_cast<float>(s[i].real());
    };
    if (!direct.empty()) tilted(direct, v.direct);
    for (size_t i = 0; i < tiles.size(); ++i)
        if (!tiles[i].empty()) tilted(tiles[i], v.tiles[i].table);
    return g;
}

/** Turns a single-cycle tone so that its sample starts where the cycle passes zero most
    gently, rather than wherever the cycle begins (a parabola at its trough, a pulse on its
    top). Its first word is silent (the attack's first frame) and the cycle runs from the
    second, so the crossing is put there. Every partial turns by whole words of the table,
    so the cycle keeps its shape exactly. */
void startAtGentlestCrossing(const Ctx& c, Voice& v)
{
    const size_t L = c.L;
    std::vector<double> sine(L), cycle(L, 0.0);
    for (size_t t = 0; t < L; ++t)
        sine[t] = std::sin(2 * kPi * static_cast<double>(t) / static_cast<double>(L));
    auto offsetOf = [&](const Partial& p)
    { return static_cast<uint64_t>(std::llround(p.phase * static_cast<double>(L))) % L; };
    for (const auto& p : v.tone.partials)
    {
        const uint64_t offset = offsetOf(p), bin = static_cast<uint64_t>(p.bin) % L;
        for (size_t t = 0; t < L; ++t) cycle[t] += p.amp * sine[(offset + bin * t) % L];
    }
    // What a voice steps by starting at word s: out of silence, and the three steps after.
    size_t best = 0;
    double least = std::numeric_limits<double>::infinity();
    for (size_t s = 0; s < L; ++s)
    {
        double step = std::fabs(cycle[s]);
        for (size_t k = 0; k < 3; ++k)
            step = std::max(step, std::fabs(cycle[(s + k + 1) % L] - cycle[(s + k) % L]));
        if (step < least) least = step, best = s;
    }
    const uint64_t turn = (best + L - 1) % L; // word 1 of the table becomes the cycle's word `best`
    for (auto& p : v.tone.partials)
        p.phase = static_cast<double>((offsetOf(p) + (static_cast<uint64_t>(p.bin) % L) * turn) % L) /
                  static_cast<double>(L);
}

/** A one-shot rises out of silence over its first half millisecond, as a sampled drum's lead-in
    does: a stroke that starts at full level, or at its steepest, would tick. */
constexpr double kOneShotRise = 0.0005;

SampleData finish(Ctx& c, Voice& v)
{
    for (auto& p : v.tone.partials) p.amp *= bandEdge(c.binHz(p.bin) / c.maxHz, bandEdgeWidth(c.recipe.topKey));
    double tilt = 0;
    if (v.loop && c.p.has("filter"))
        tilt = tiltBrightness(c, v, 0, c.p.num("filter", 0));
    else if (const double match = c.p.num("match", 0); match != 0 && v.loop)
        tilt = tiltBrightness(c, v, match, std::nullopt);
    if (v.startAtCrossing) startAtGentlestCrossing(c, v);
    SampleData out;
    out.matchFilter = tilt;
    out.rate = c.rate;
    out.fineTune = c.fine;
    out.threePoint = v.threePoint;
    out.noAlternateStart = v.noAlternateStart;
    std::vector<float> x;
    size_t hold = 0;
    const size_t L = c.L;
    v.tone.tableLength = L;
    v.tone.rate = c.rate;
    if (v.loop)
    {
        hold = std::max<size_t>(1, static_cast<size_t>(std::lround(v.hold * c.rate)));
        x.assign(hold + L, 0.0f);
        if (v.periodicDirect)
        {
            bandLimitPeriodic(v.direct, static_cast<size_t>(c.maxBin), bandEdgeWidth(c.recipe.topKey));
            for (size_t t = 0; t < x.size(); ++t)
            {
                const double fade =
                    t < hold ? 0.5 - 0.5 * std::cos(kPi * static_cast<double>(t) / hold) : 1.0;
                x[t] = static_cast<float>(v.direct[t % L] * fade);
            }
        }
        renderTone(v.tone, hold, x);
        for (const auto& tile : v.tiles) renderTiled(tile.table, tile.gain, tile.env, c.rate, hold, x);
        for (size_t t = 0; t < v.transient.size() && t < hold; ++t) x[t] += v.transient[t];
    }
    else
    {
        const size_t n = std::max(v.direct.size(), static_cast<size_t>(v.length * c.rate));
        x.assign(n, 0.0f);
        for (size_t t = 0; t < v.direct.size(); ++t) x[t] = v.direct[t];
        renderTone(v.tone, 0, x);
        for (size_t t = 0; t < v.transient.size() && t < n; ++t) x[t] += v.transient[t];
        // No DC, and a short fade so the sample ends at silence.
        double dc = 0, prevIn = 0, prevOut = 0;
        const double a = 1.0 - 2.0 * kPi * 12.0 / c.rate;
        for (auto& s : x)
        {
            const double y = s - prevIn + a * prevOut;
            prevIn = s;
            prevOut = y;
            s = static_cast<float>(y);
            (void)dc;
        }
        fadeIn(x, static_cast<size_t>(kOneShotRise * c.rate));
        const size_t fade = std::min(n, static_cast<size_t>(0.01 * c.rate));
        for (size_t k = 0; k < fade; ++k)
            x[n - 1 - k] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(k) / fade));
    }
    double peak = 0;
    for (float s : x)
    {
        if (!std::isfinite(s)) throw std::runtime_error("sample is not finite: " + c.recipe.identity());
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
    }
    out.madePeak = peak;
    if (!(peak > 0)) throw SilentSample("silent sample: " + c.recipe.identity());
    const double gain = std::pow(10.0, kTargetPeakDb / 20.0) * 32767.0 / peak;
    std::vector<int16_t> q(x.size());
    for (size_t t = 0; t < x.size(); ++t)
        q[t] = static_cast<int16_t>(std::clamp<long>(std::lround(x[t] * gain), -32767, 32767));

    constexpr uint32_t lead = 2;
    if (v.loop)
    {
        // The loop may begin anywhere in the first stretch of the steady part: take the
        // point where the step into it is smallest, so the seam is no larger than a step
        // inside the loop.
        auto at = [&](size_t t) { return q[t < hold + L ? t : t - L]; };
        size_t best = hold;
        long bestStep = 1L << 30;
        const size_t window = std::min<size_t>(L - 1, 256);
        for (size_t o = 0; o < window; ++o)
        {
            const size_t t = hold + o;
            const long step = std::labs(static_cast<long>(at(t)) - static_cast<long>(at(t - 1)));
            if (step < bestStep) bestStep = step, best = t;
        }
        out.words.assign(lead, 0);
        for (size_t t = 0; t < best + L + 3; ++t) out.words.push_back(at(t < best + L ? t : t - L));
        out.start = lead;
        out.loopStart = lead + static_cast<uint32_t>(best);
        out.end = out.loopStart + static_cast<uint32_t>(L);
        out.loops = true;
    }
    else
    {
        out.words.assign(lead, 0);
        out.words.insert(out.words.end(), q.begin(), q.end());
        out.words.insert(out.words.end(), 3, 0);
        out.start = lead;
        out.end = lead + static_cast<uint32_t>(q.size());
        out.loopStart = out.start;
        out.loops = false;
    }
    out.reverseStart = out.end - 1;
    out.reverseEnd = out.start;
    const auto alt = static_cast<uint32_t>(v.alternateOffset * c.rate);
    out.alternateStart = out.noAlternateStart ? out.start : std::min(out.start + alt, out.end - 1);
    return out;
}

} // namespace

int naturalRootKey(const SampleRecipe& recipe)
{
    const double hz = recipe.rate / recipe.params.num("cycle", 512);
    return static_cast<int>(std::lround(69.0 + 12.0 * std::log2(hz / 440.0)));
}

bool isOneShot(const SampleRecipe& recipe)
{
    return recipe.method == "drum" || (recipe.method == "fx" && recipe.params.str("mode", "loop") == "shot");
}

SampleData synthesise(const SampleRecipe& recipe)
{
    Ctx c(recipe);
    Voice v;
    const auto& m = recipe.method;
    if (m == "piano")
        piano(c, v);
    else if (m == "organ")
        organ(c, v);
    else if (m == "pipe")
        pipe(c, v);
    else if (m == "modal")
        modal(c, v);
    else if (m == "wind")
        wind(c, v);
    else if (m == "choir")
        choir(c, v);
    else if (m == "ensemble")
        ensemble(c, v);
    else if (m == "pluck")
        pluck(c, v);
    else if (m == "wave")
        wave(c, v);
    else if (m == "synth")
        synth(c, v);
    else if (m == "fx")
    {
        const std::string kind = recipe.params.str("kind", "wind");
        if (isOneShot(recipe))
            fxOneShot(c, v, kind);
        else
            fxLoop(c, v, kind);
    }
    else if (m == "drum")
        drum(c, v);
    else
        throw std::runtime_error("unknown method " + m);
    if (!v.loop) c.fine = 0;
    return finish(c, v);
}

} // namespace zorv::vortan::content
