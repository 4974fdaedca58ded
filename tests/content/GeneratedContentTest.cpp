// The generated factory content as the build made it: the compiled sample tables and
// the three wave data files, checked against each other and measured as sound.

#include "engine/core/SampleTables.h"
#include "engine/core/WaveScramble.h"
#include "plugin/WaveDataPaths.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/ContentDsp.h"
#include "tools/content/ContentInstall.h"
#include "tools/content/ContentPlayback.h"
#include "tools/content/ContentSampled.h"
#include "tools/content/ContentTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <unistd.h>

namespace zorv::vortan::content
{
namespace
{

// Reads in binary mode so that the bytes reach the comparisons in
// GeneratingAgainGivesIdenticalBytes unchanged. A path that cannot be opened gives an empty string
// rather than an error, so a caller sees it only as missing content.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/** The wave memory as the processor hands it to the engine: joined, then unscrambled. */
const std::vector<int16_t>& waveMemory()
{
    // Joined and unscrambled on the first call and kept for the whole process. The tests share
    // this one copy by const reference, so pointers taken from w.data() stay valid between calls.
    static const std::vector<int16_t> words =
        unscrambledWaveWords(readJoinedWaveData(VORTAN_CONTENT_BUILD_RESOURCES));
    return words;
}

/** Every zone of banks 0 and 2..10 with the header it plays. */
struct ZoneUse
{
    // The zone number counts through the whole bank's zone table, not from the start of the
    // multisample.
    int bank, multisample, zone;
    SampleZone record;
    SampleSource source;
};

// Walks bank, multisample and zone in table order. A zone without a record or a source is left out
// silently, so a test built on this list says nothing about such zones; the keyboard coverage test
// is the one that requires a source for each zone a key finds.
std::vector<ZoneUse> allZones()
{
    std::vector<ZoneUse> uses;
    for (int bank = 0; bank < kSampleBankCount; ++bank)
    {
        if (!hasSampleTables(bank)) continue;
        for (int ms = 0; ms < sampleBankInfo(bank).multisamples; ++ms)
        {
            const auto e = multisampleEntry(bank, ms);
            for (int z = e->firstZone(); z < e->firstZone() + e->zoneCount(); ++z)
            {
                const auto zone = sampleZone(bank, z);
                if (!zone) continue;
                const auto source = zoneSource(bank, *zone);
                if (source) uses.push_back({bank, ms, z, *zone, *source});
            }
        }
    }
    return uses;
}

// Equal temperament from key 69 at 440 Hz, twelve keys to the octave: key 45 gives 110 Hz and key
// 60 about 261.6 Hz. The key is a double, so fractions of a key work too.
double keyHz(double key)
{
    return 440.0 * std::pow(2.0, (key - 69.0) / 12.0);
}

/** Spectrum of one loop (any length) through Bluestein's chirp transform. */
std::vector<double> loopAmplitudes(const int16_t* words, size_t n)
{
    // The convolution below is circular, and the chirp spans lags from -(n - 1) to n - 1, so fewer
    // than 2n - 1 points would fold its ends into the result. A loop of 600 words takes m = 2048.
    size_t m = 1;
    while (m < 2 * n) m <<= 1;
    std::vector<std::complex<double>> a(m), b(m), chirp(n);
    for (size_t k = 0; k < n; ++k)
    {
        // The chirp repeats when k * k grows by 2n, so the remainder gives the same value from an
        // angle below one turn, which keeps sin and cos precise on long loops. With n = 4 and k =
        // 3, 9 % 8 = 1 gives pi / 4 instead of 9 pi / 4.
        const double angle =
            std::numbers::pi * static_cast<double>((k * k) % (2 * n)) / static_cast<double>(n);
        chirp[k] = std::polar(1.0, -angle);
        a[k] = static_cast<double>(words[k]) * chirp[k];
        b[k] = std::conj(chirp[k]);
        // Negative lags sit at the end of the circular buffer. k = 0 has no negative partner, and
        // b[m] would lie past the end.
        if (k > 0) b[m - k] = std::conj(chirp[k]);
    }
    fft(a, false);
    fft(b, false);
    for (size_t i = 0; i < m; ++i) a[i] *= b[i];
    fft(a, true);
    std::vector<double> amp(n / 2 + 1);
    // Bin k is k cycles per loop, and the factor 2 / n makes a sine of amplitude A come out as A
    // in word units. Bin 0, and bin n / 2 of an even loop, come out doubled by the same factor.
    for (size_t k = 0; k <= n / 2; ++k) amp[k] = 2.0 * std::abs(a[k] * chirp[k]) / static_cast<double>(n);
    return amp;
}

TEST(GeneratedContent, TablesHoldExactlyTheCountsOfEveryBank)
{
    for (int bank = 0; bank < kSampleBankCount; ++bank)
    {
        if (!hasSampleTables(bank)) continue;
        const auto info = sampleBankInfo(bank);
        // Asking for the last index of each table makes one that is shorter than its declared
        // count fail here.
        EXPECT_TRUE(multisampleEntry(bank, info.multisamples - 1).has_value()) << bank;
        EXPECT_TRUE(sampleZone(bank, info.zones - 1).has_value()) << bank;
        EXPECT_TRUE(sampleHeader(bank, info.headers - 1).has_value()) << bank;
        // In a bank without drum samples this asks for index -1, which must give no entry.
        EXPECT_EQ(drumSampleEntry(bank, info.drumSamples - 1).has_value(), info.drumSamples > 0) << bank;
        // The zones of the multisamples follow each other and fill the zone table.
        int next = 0;
        // next is the running sum of zone counts. If multisample 0 has three zones, multisample 1
        // has to begin at zone 3: a higher number would be a gap, a lower one an overlap.
        for (int ms = 0; ms < info.multisamples; ++ms)
        {
            const auto e = multisampleEntry(bank, ms);
            EXPECT_EQ(e->firstZone(), next) << bank << "/" << ms;
            next += e->zoneCount();
        }
        EXPECT_EQ(next, info.zones) << bank;
    }
    EXPECT_EQ(sampleBankInfo(0).zones + sampleBankInfo(0).drumSamples, sampleBankInfo(0).headers);
    EXPECT_EQ(waveMemory().size(), kGeneratedWaveWords);
}

TEST(GeneratedContent, EveryMultisampleOfEveryBankCoversTheWholeKeyboard)
{
    for (int bank = 0; bank < kSampleBankCount; ++bank)
        for (int ms = 0; hasSampleTables(bank) && ms < sampleBankInfo(bank).multisamples; ++ms)
            for (int key = 0; key < 128; ++key)
            {
                // A negative index means that no zone takes the key. It has to stop the test here,
                // because the next line looks the zone up and dereferences it.
                const int z = findZoneIndex(bank, ms, key);
                ASSERT_GE(z, 0) << "bank " << bank << " multisample " << ms << " key " << key;
                ASSERT_TRUE(zoneSource(bank, *sampleZone(bank, z)).has_value());
            }
}

TEST(GeneratedContent, ExpansionZonesAndDrumsPlayInternalSamples)
{
    for (const auto& use : allZones())
    {
        if (use.bank != 0)
        {
            EXPECT_TRUE(use.record.internalSource()) << use.bank << "/" << use.zone;
        }
    }
    // Headers of drum samples in these banks must come from bank 0, and the words they address
    // must fit the one shared wave memory.
    for (int bank : {4, 5, 6, 7, 8, 10})
        for (int d = 0; d < sampleBankInfo(bank).drumSamples; ++d)
        {
            const auto source = drumSampleSource(bank, d);
            ASSERT_TRUE(source.has_value());
            EXPECT_EQ(source->headerBank, 0);
            EXPECT_TRUE(sourceFitsWaveMemory(*source, waveMemory().size()));
        }
}

TEST(GeneratedContent, EveryAddressLiesInsideItsSampleAndTheWaveMemory)
{
    const size_t words = waveMemory().size();
    // Collects the bank-0 header numbers reached through zones of all banks and through bank 0's
    // own drum samples. A header in the table that nothing plays makes the set too small.
    std::set<int> headers;
    for (const auto& use : allZones()) headers.insert(use.source.headerIndex);
    for (int d = 0; d < sampleBankInfo(0).drumSamples; ++d)
        headers.insert(drumSampleSource(0, d)->headerIndex);
    EXPECT_EQ(headers.size(), static_cast<size_t>(sampleBankInfo(0).headers)); // each header is played
    for (int h : headers)
    {
        const auto header = *sampleHeader(0, h);
        const auto a = decodeAddresses(header);
        const auto extent = kInternalHeaderExtents[static_cast<size_t>(h)];
        // last is the final word of the extent itself: first 100 and count 50 give 149. The 64-bit
        // type keeps the sums below from wrapping.
        const uint64_t first = extent.first, last = uint64_t{extent.first} + extent.count - 1;
        ASSERT_LE(last, words);
        for (uint64_t forward : {a.start, a.alternateStart, a.loopStart, a.end})
        {
            // Playing forward reads up to two words past an address, so both must still belong to
            // the sample. In an extent of words 100 to 149 the forward addresses may lie from 100
            // to 147.
            EXPECT_GE(forward, first) << h;
            EXPECT_LE(forward + 2, last) << h;
        }
        for (uint64_t reverse : {a.reverseStart, a.reverseEnd})
        {
            // The mirror image for playing backwards: two words are kept free below the address,
            // so in the same extent these may lie from 102 to 149.
            EXPECT_GE(reverse, first + 2) << h;
            EXPECT_LE(reverse, last) << h;
        }
        EXPECT_LT(a.start, a.end);
        // Equality is allowed here, unlike for the start. Headers that do loop are held to at
        // least two words by LoopsJoinWithoutAClick.
        EXPECT_LE(a.loopStart, a.end);
        EXPECT_TRUE(sourceFitsWaveMemory({header, 0, h, 0}, words));
    }
}

TEST(GeneratedContent, LoopsJoinWithoutAClick)
{
    const auto& w = waveMemory();
    int loops = 0;
    for (int h = 0; h < sampleBankInfo(0).headers; ++h)
    {
        const auto header = *sampleHeader(0, h);
        if (header.loopOff()) continue;
        const auto a = decodeAddresses(header);
        // The end is exclusive, so this demands at least two words in the loop. Without them there
        // would be no inner step to compare the seam with.
        ASSERT_GT(a.end, a.loopStart + 1) << h;
        int inner = 0;
        // The largest jump between neighbouring words inside the loop is the yardstick for the
        // seam, so a bright wave may have a larger seam than a dull one. For words 0, 300, 500,
        // 300 it is 300, and the seam from the last word back to 0 is also 300 and passes; with
        // 400 as the last word the seam would be 400 and fail.
        for (uint32_t i = a.loopStart; i + 1 < a.end; ++i) inner = std::max(inner, std::abs(w[i + 1] - w[i]));
        const int seam = std::abs(w[a.loopStart] - w[a.end - 1]);
        EXPECT_LE(seam, inner) << "header " << h;
        // The words read past the end continue the loop.
        EXPECT_EQ(w[a.end], w[a.loopStart]) << h;
        EXPECT_EQ(w[a.end + 1], w[a.loopStart + 1]) << h;
        ++loops;
    }
    // Keeps the test from passing with few or no loops looked at, as it would if the headers were
    // marked as not looping.
    EXPECT_GT(loops, 2000);
}

TEST(GeneratedContent, NoLoopedZoneSoundsAbove20kHzAtItsTopKey)
{
    const auto& w = waveMemory();
    // About 8.2 in word units, the scale loopAmplitudes returns.
    const double threshold =
        32767.0 * std::pow(10.0, -72.0 / 20.0); // components weaker than -72 dBFS are noise
    std::map<int, double> highest;              // per internal header, Hz at its own rate
    for (const auto& use : allZones())
    {
        const auto& h = use.source.header;
        if (h.loopOff()) continue;
        // The transform is done once per header, since zones may share one. The check further down
        // still runs for each zone, because the transposition differs between them.
        auto it = highest.find(use.source.headerIndex);
        if (it == highest.end())
        {
            const auto a = decodeAddresses(h);
            const size_t n = a.end - a.loopStart;
            const auto amp = loopAmplitudes(w.data() + use.source.setWordOffset + a.loopStart, n);
            // Rate pitch counts 1536 steps to the octave relative to 48 kHz: 0 is 48000 Hz, -1536
            // is 24000 Hz and -187 is about 44.1 kHz.
            const double rate = 48000.0 * std::pow(2.0, h.ratePitch() / 1536.0);
            double top = 0;
            // k rises, so the last bin above the threshold stays as the highest. Ten cycles in a
            // loop of 480 words at 48 kHz are 1000 Hz. Starting from 1 leaves out the constant
            // part.
            for (size_t k = 1; k < amp.size(); ++k)
                if (amp[k] > threshold) top = static_cast<double>(k) * rate / static_cast<double>(n);
            it = highest.emplace(use.source.headerIndex, top).first;
        }
        // Semitones by which the zone's highest key raises the sample, with the fine tune in
        // cents. Root 60 and top key 72 double each frequency, so a component at 9 kHz passes at
        // 18 kHz and one at 10.5 kHz fails at 21 kHz.
        const double semis = use.record.topKey() - use.record.rootKey() + use.record.fineTune() / 100.0;
        EXPECT_LT(it->second * std::pow(2.0, semis / 12.0), 20000.0)
            << "bank " << use.bank << " multisample " << use.multisample << " zone " << use.zone;
    }
}

TEST(GeneratedContent, EverySamplePeaksBetweenMinus6AndMinusHalfDbfs)
{
    const auto& w = waveMemory();
    // Headers that share the same words collapse into one entry, so each stretch is measured once
    // and the size of the set is the number of distinct samples.
    std::set<std::pair<uint32_t, uint32_t>> extents;
    for (const auto& e : kInternalHeaderExtents) extents.insert({e.first, e.count});
    EXPECT_EQ(extents.size(), kGeneratedDistinctSamples);
    for (const auto& [first, count] : extents)
    {
        int peak = 0;
        for (uint32_t i = first; i < first + count; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(w[i])));
        // The limits correspond to peaks of about 16423 and 30935. A silent sample gives minus
        // infinity and fails the lower one.
        const double db = 20.0 * std::log10(peak / 32768.0);
        EXPECT_GE(db, -6.0) << first;
        EXPECT_LE(db, -0.5) << first;
    }
}

TEST(GeneratedContent, NamesAreOursBlankPaddedAndOneIsAPiano)
{
    int pianos = 0;
    for (int bank = 0; bank < kSampleBankCount; ++bank)
    {
        const auto info = sampleBankInfo(bank);
        for (int i = 0; hasSampleTables(bank) && i < info.multisamples + info.drumSamples; ++i)
        {
            // One index runs through both name tables: the multisamples first, then the drum
            // samples, whose own numbers start again from 0.
            const auto name = i < info.multisamples ? storedMultisampleName(bank, i)
                                                    : storedDrumSampleName(bank, i - info.multisamples);
            ASSERT_EQ(name.size(), 16u);
            EXPECT_NE(name[0], ' ') << bank << "/" << i;
            for (char c : name) EXPECT_TRUE(c >= 0x20 && c <= 0x7E);
            if (bank == 0 && i < info.multisamples && name == "A.Piano         ") ++pianos;
        }
    }
    EXPECT_EQ(pianos, 1);
}

TEST(GeneratedContent, OtherSampleRatesAreTunedThroughTheRatePitch)
{
    // Compared as a whole set, so a rate that no header uses any more fails just as an unexpected
    // one does.
    std::set<int> pitches;
    for (int h = 0; h < sampleBankInfo(0).headers; ++h) pitches.insert(sampleHeader(0, h)->ratePitch());
    // 48, 44.1 and 31.25 kHz, and the copies for keys high over their root at 36, 24, 18, 12
    // and 6 kHz.
    EXPECT_EQ(pitches, (std::set<int>{-4608, -3072, -2173, -1536, -951, -637, -187, 0}));
    // Single-cycle waves at 48, 44.1 and 31.25 kHz: one cycle per loop, so the loop
    // length and the rate give the pitch, which the root key and fine tune must match.
    int checked = 0;
    // These multisample numbers are fixed positions in bank 0. Adding or removing multisamples
    // before them shifts the range, and the count after the loop then shows whether enough waves
    // were still found.
    for (int ms = 263; ms < 310; ++ms)
    {
        const std::string_view name = storedMultisampleName(0, ms);
        const bool plain = name == "Saw             " || name == "Square          ";
        if (!plain && name.find("44k") == std::string_view::npos &&
            name.find("31k") == std::string_view::npos)
            continue;
        const auto e = multisampleEntry(0, ms);
        for (int z = e->firstZone(); z < e->firstZone() + e->zoneCount(); ++z, ++checked)
        {
            const auto zone = *sampleZone(0, z);
            const auto h = *sampleHeader(0, zone.sampleIndex());
            const auto a = decodeAddresses(h);
            const double rate = 48000.0 * std::pow(2.0, h.ratePitch() / 1536.0);
            // With one cycle per loop, rate divided by loop length is the frequency. A loop of 109
            // words at 48 kHz gives 440.37 Hz, 1.4 cents above key 69; a fine tune of -1 brings
            // that to 0.4, within the 2 cents allowed.
            const double played = rate / (a.end - a.loopStart) * std::pow(2.0, zone.fineTune() / 1200.0);
            EXPECT_NEAR(1200.0 * std::log2(played / keyHz(zone.rootKey())), 0.0, 2.0) << name;
        }
    }
    EXPECT_GT(checked, 50);
}

/** Frequency of the strongest component between lo and hi (Hz), by a fine Goertzel sweep. */
double strongestFrequency(const std::vector<float>& x, double lo, double hi)
{
    // Starting from -1 lets the first frequency win even on silence, whose power is 0. On a tie
    // the lower frequency stays, since only a greater power replaces it.
    double best = lo, bestPower = -1;
    // The step sets the resolution of the tuning check: at 110 Hz, 0.05 Hz is about 0.8 cents,
    // well below the 3 cents the piano test allows. Each step runs over the whole note, so a wider
    // range costs time in proportion.
    for (double f = lo; f <= hi; f += 0.05)
    {
        const double w = 2 * std::numbers::pi * f / 48000.0, c = 2 * std::cos(w);
        double s1 = 0, s2 = 0;
        for (float v : x)
        {
            // The Goertzel recurrence needs just the last two states per frequency, with no table
            // of sines.
            const double s0 = v + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // Squared magnitude at this frequency, taken from the final two states. It is not
        // normalised by the length, which does not matter because powers are compared only within
        // one note.
        const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        if (power > bestPower) bestPower = power, best = f;
    }
    return best;
}

TEST(GeneratedContentSound, PianoPlaysInTuneWithoutDc)
{
    const auto& w = waveMemory();
    for (int key : {45, 69, 81})
    {
        const auto note = playMultisample(w, 0, 0, key, 48000);
        // Leaves out the first 12000 frames, a quarter of a second at 48 kHz, so that the attack
        // affects neither the tuning nor the mean.
        const std::vector<float> tail(note.begin() + 12000, note.end()); // the sustained part
        const double f = keyHz(key);
        // The search spans about half a semitone either way. A note further out of tune ends up at
        // or near an edge of the range and still misses the 3 cents.
        EXPECT_NEAR(1200.0 * std::log2(strongestFrequency(tail, f * 0.97, f * 1.03) / f), 0.0, 3.0) << key;
        double sum = 0, energy = 0;
        for (float v : tail) sum += v, energy += v * v;
        EXPECT_LT(std::fabs(sum / tail.size()), 0.002);
        EXPECT_GT(std::sqrt(energy / tail.size()), 0.01); // the loop keeps sounding
    }
}

TEST(GeneratedContentSound, DrumWaveStartsAtOnceAndEndsInSilence)
{
    // The onset is looked for in the first 480 frames, 10 ms at 48 kHz. From frame 40000 the
    // output must be exactly zero, so the voice has to have stopped and not merely have become
    // quiet.
    const auto note = playMultisample(waveMemory(), 0, 388, 60, 48000);
    double onset = 0, tail = 0;
    for (size_t t = 0; t < 480; ++t) onset = std::max(onset, static_cast<double>(std::fabs(note[t])));
    for (size_t t = 40000; t < note.size(); ++t)
        tail = std::max(tail, static_cast<double>(std::fabs(note[t])));
    EXPECT_GT(onset, 0.1);
    EXPECT_EQ(tail, 0.0);
}

/** Names of the drum samples the manifest takes from the SoundFont's kits. */
std::set<std::string> sampledDrumNames()
{
    // A line such as "drums sf2 from=0:36 | Kick : A, B" yields "Kick A" and "Kick B". Lines with
    // another beginning are passed over.
    std::istringstream in(readText(VORTAN_CONTENT_MANIFEST));
    std::set<std::string> out;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("drums sf2 ", 0) != 0) continue;
        // Cutting at the bar first matters, since the part before it may hold colons of its own,
        // as in from=0:36. The colon searched for next is then the one between base name and
        // variants.
        const std::string tail = line.substr(line.find('|') + 1);
        const auto colon = tail.find(':');
        auto trimmed = [](std::string t)
        {
            // For a text of blanks only, the first erase empties it, and the second then starts at
            // position 0 and does nothing.
            t.erase(0, t.find_first_not_of(' '));
            t.erase(t.find_last_not_of(' ') + 1);
            return t;
        };
        const std::string base = trimmed(tail.substr(0, colon));
        std::istringstream variants(tail.substr(colon + 1));
        for (std::string v; std::getline(variants, v, ',');) out.insert(base + " " + trimmed(v));
    }
    return out;
}

TEST(GeneratedContentSound, SampledDrumsStrikeAtOnceEndInSilenceAndSoundAtTheirKitsPitch)
{
    const auto& w = waveMemory();
    const auto sampled = sampledDrumNames();
    EXPECT_GT(sampled.size(), 120u);
    std::map<std::string, SampleAddresses> played;
    for (int d = 0; d < sampleBankInfo(0).drumSamples; ++d)
    {
        std::string name(storedDrumSampleName(0, d));
        // The stored name is padded with blanks, while the names from the manifest are trimmed, so
        // they match only without the padding.
        name.erase(name.find_last_not_of(' ') + 1);
        if (!sampled.contains(name)) continue;
        const auto a = decodeAddresses(drumSampleSource(0, d)->header);
        played[name] = a;
        int peak = 0;
        for (uint32_t t = a.start; t < a.end; ++t) peak = std::max(peak, std::abs(static_cast<int>(w[t])));
        // Sound within 2 ms of the start (no silence before the stroke) and none in the last word.
        const double rate = 48000.0 * std::pow(2.0, drumSampleSource(0, d)->header.ratePitch() / 1536.0);
        // Finds the first word that reaches 1 % of the peak: with a peak of 20000, the first at
        // 200 or more. At 48 kHz it has to come within 96 words of the start.
        uint32_t first = a.start;
        while (first < a.end && std::abs(static_cast<int>(w[first])) < peak / 100) ++first;
        EXPECT_LT(first - a.start, 0.002 * rate) << name;
        // The last word may reach half a percent of the peak, 100 for a peak of 20000, so that
        // stopping there makes no audible step.
        EXPECT_LE(std::abs(static_cast<int>(w[a.end - 1])), peak / 200) << name;
        EXPECT_TRUE(drumSampleSource(0, d)->header.loopOff()) << name;
    }
    // Equal sizes mean that each name from the manifest was found among the stored drum samples,
    // as only names in that set were entered.
    EXPECT_EQ(played.size(), sampled.size());
    // Pairs from one recording, the second a semitone lower (the kit's own key below the
    // recording's root, or the line's cents): the same stroke in words 2^(1/12) longer.
    for (const auto& [higher, lower] :
         {std::pair{"Stick A", "Stick B"}, std::pair{"Kick Deep", "Kick Ac Studio"},
          std::pair{"Hat Closed Tight", "Hat Closed Soft"}})
    {
        // Must come before the lookups below, because operator[] would insert an empty entry for a
        // missing name and the ratio would be meaningless.
        ASSERT_TRUE(played.contains(higher) && played.contains(lower)) << higher << " " << lower;
        // A semitone lower means the same stroke read more slowly, so it takes 1.0595 times the
        // words: 10000 become about 10595, with 10495 to 10695 accepted.
        const double ratio = static_cast<double>(played[lower].end - played[lower].start) /
                             static_cast<double>(played[higher].end - played[higher].start);
        EXPECT_NEAR(ratio, std::pow(2.0, 1.0 / 12.0), 0.01) << lower << " against " << higher;
    }
}

TEST(GeneratedContentBuild, DrumLinesFromTheSoundFontThatNameNoHitGiveAnErrorNamingTheLine)
{
    for (const char* line : {"drums sf2 from=0:36 | Kick : A, B", "drums sf2 from=0:36:soft | Kick : A",
                             "drums sf2 from=99:36 | Kick : A", "drums sf2 from=0:12 | Kick : A",
                             "drums sf2 from=36 | Kick : A"})
    {
        try
        {
            // The comment line in front puts the faulty line second, so the expected message also
            // proves that comment lines are counted. Reaching the statement after this call means
            // nothing was thrown.
            buildContent(std::string("# drums\n") + line + "\n", 1);
            ADD_FAILURE() << line << ": no error";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_NE(std::string(e.what()).find("manifest line 2"), std::string::npos) << e.what();
        }
    }
}

/** Numbers of the bank-0 multisamples the manifest takes from the SoundFont. */
std::vector<int> sampledMultisamples()
{
    std::istringstream in(readText(VORTAN_CONTENT_MANIFEST));
    std::vector<int> out;
    std::string line;
    // index advances on "ms " lines only, so it is the multisample's number in bank 0. For the
    // lines "ms wave", "drums sf2" and "ms sf2" the result is {1}.
    for (int index = 0; std::getline(in, line);)
        if (line.rfind("ms ", 0) == 0)
        {
            if (line.rfind("ms sf2 ", 0) == 0) out.push_back(index);
            ++index;
        }
    return out;
}

TEST(GeneratedContentSound, SampledZonesStepLittleInLevelAndBrightnessBetweenNeighbouringKeys)
{
    const auto& w = waveMemory();
    const auto sampled = sampledMultisamples();
    EXPECT_GT(sampled.size(), 100u);
    double worstLevel = 0, worstOctaves = 0;
    int boundaries = 0, brightSteps = 0;
    for (int ms : sampled)
    {
        const auto e = multisampleEntry(0, ms);
        for (int z = e->firstZone(); z + 1 < e->firstZone() + e->zoneCount(); ++z)
        {
            const auto lower = *sampleZone(0, z), upper = *sampleZone(0, z + 1);
            // Boundaries on the 88 keys.
            if (lower.sampleIndex() == upper.sampleIndex() || lower.topKey() < 21 || lower.topKey() >= 108)
                continue;
            const int key = lower.topKey();
            // Both keys go through playMultisample, so each is played by its own zone with that
            // zone's tuning and level, and the comparison covers the boundary as a player hears
            // it.
            const auto [l0, c0] = levelAndCentroid(playMultisample(w, 0, ms, key, kMeasureFrames));
            const auto [l1, c1] = levelAndCentroid(playMultisample(w, 0, ms, key + 1, kMeasureFrames));
            // Distance between the two spectral centroids in octaves, whichever side is brighter:
            // 1000 Hz against 1400 Hz is 0.49 and does not count as a brightness step.
            const double octaves = std::fabs(std::log2(c1 / c0));
            worstLevel = std::max(worstLevel, std::fabs(l1 - l0));
            worstOctaves = std::max(worstOctaves, octaves);
            ++boundaries;
            EXPECT_LE(std::fabs(l1 - l0), 3.0) << storedMultisampleName(0, ms) << " key " << key;
            // Where the source's neighbouring recordings differ most in colour the shelf
            // that matches them reaches its limit: at most 6 % of the boundaries
            // may step above half an octave, none above 1.5 octaves.
            EXPECT_LE(octaves, 1.5) << storedMultisampleName(0, ms) << " key " << key;
            if (octaves > 0.5)
            {
                ++brightSteps;
                std::cout << "brightness step " << octaves << " octaves: " << storedMultisampleName(0, ms)
                          << " key " << key << "\n";
            }
        }
    }
    std::cout << boundaries << " boundaries of sampled zones: worst level step " << worstLevel
              << " dB, worst brightness step " << worstOctaves << " octaves, " << brightSteps
              << " above half an octave\n";
    // Written as products to stay in whole numbers: 1500 boundaries allow 90 steps, as 9000 <=
    // 9000, while 91 fail.
    EXPECT_LE(brightSteps * 100, boundaries * 6);
}

TEST(GeneratedContentSound, ZonesOfEveryFamilyMeetWithin3DbAtTheirBoundaries)
{
    // Synthesised and sampled alike, each zone played at its level offset as a voice plays
    // it: the keys either side of every boundary on the 88 keys sound within 3 dB. The
    // looped sound effects too: their zones play copies of one loop, whose events fall at
    // the same places in every copy.
    const auto& w = waveMemory();
    int boundaries = 0;
    std::set<std::string> methods;
    std::istringstream manifest(readText(VORTAN_CONTENT_MANIFEST));
    std::vector<std::string> methodOf;
    // Takes the word after "ms ", so "ms sf2 ..." gives "sf2". The list is in manifest order and
    // is indexed by multisample number below, which is why its size must equal the bank's count.
    for (std::string line; std::getline(manifest, line);)
        if (line.rfind("ms ", 0) == 0) methodOf.push_back(line.substr(3, line.find(' ', 3) - 3));
    ASSERT_EQ(methodOf.size(), static_cast<size_t>(sampleBankInfo(0).multisamples));
    for (int ms = 0; ms < sampleBankInfo(0).multisamples; ++ms)
    {
        // Matching moves the zones around the one at middle C, which keeps its level (the
        // manifest's offsets lie within 1 dB) or comes down by at most 3 dB.
        const int middle = findZoneIndex(0, ms, 60);
        ASSERT_GE(middle, 0);
        // A manifest offset of -1 dB together with 3 dB of matching makes a scale of about 0.63,
        // so 0.6 leaves a little room below the lowest level expected.
        EXPECT_GE(zoneLevelScale(sampleZone(0, middle)->levelOffset()), 0.6) << storedMultisampleName(0, ms);
        const auto e = multisampleEntry(0, ms);
        for (int z = e->firstZone(); z + 1 < e->firstZone() + e->zoneCount(); ++z)
        {
            const auto lower = *sampleZone(0, z), upper = *sampleZone(0, z + 1);
            if (zonesPlayAlike(0, lower, upper) || lower.topKey() < 21 || lower.topKey() >= 108) continue;
            const int key = lower.topKey();
            const double l0 = levelAndCentroid(playMultisample(w, 0, ms, key, kMeasureFrames)).first;
            const double l1 = levelAndCentroid(playMultisample(w, 0, ms, key + 1, kMeasureFrames)).first;
            ++boundaries;
            // Records only families for which a boundary was really compared. The check at the end
            // therefore fails if a family drops out of the measurement, even when its zones exist.
            methods.insert(methodOf[static_cast<size_t>(ms)]);
            EXPECT_LE(std::fabs(l1 - l0), 3.0)
                << storedMultisampleName(0, ms) << " (" << methodOf[static_cast<size_t>(ms)] << ") keys "
                << key << "/" << key + 1;
        }
    }
    EXPECT_GT(boundaries, 1800);
    for (const char* family : {"sf2", "synth", "wave", "organ", "modal", "pluck", "fx"})
        EXPECT_TRUE(methods.contains(family)) << family;
}

TEST(GeneratedContentBuild, GeneratingAgainGivesIdenticalBytes)
{
    // The build ran the generator with every hardware thread (and, in the sanitized builds,
    // without the sanitizers); here it runs with three.
    const auto content = buildContent(readText(VORTAN_CONTENT_MANIFEST), 3);
    // Compared inside EXPECT_TRUE, so a mismatch reports just a false condition instead of
    // printing both long texts.
    EXPECT_TRUE(tableSource(content) == readText(VORTAN_CONTENT_BUILD_TABLES));
    EXPECT_TRUE(testDataSource(content) == readText(VORTAN_CONTENT_BUILD_TEST_DATA));
    const auto files = waveDataFiles(content.waveMemory);
    for (size_t i = 0; i < files.size(); ++i)
    {
        const auto onDisk =
            readText(std::string(VORTAN_CONTENT_BUILD_RESOURCES) + "/" + std::string(kWaveDataFileNames[i]));
        EXPECT_TRUE(std::string(files[i].begin(), files[i].end()) == onDisk) << kWaveDataFileNames[i];
    }
    // Closes the circle: the words the generator holds in memory must equal those read from the
    // built files after joining and unscrambling.
    EXPECT_EQ(content.waveMemory, waveMemory());
}

// Points the resource folder at a temporary place for the length of one test. The environment
// variable belongs to the whole process, so TearDown has to unset it or later tests would look in
// a deleted folder.
class WaveDataInstall : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* tmp = std::getenv("VORTAN_TEST_TMP");
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        folder =
            std::filesystem::path(tmp != nullptr ? tmp : std::filesystem::temp_directory_path().string()) /
            ("content-install-" + std::to_string(::getpid())) / "Resource";
        // Clears what an earlier process with the same id may have left. The folder is not created
        // again here, so the install starts without one.
        std::filesystem::remove_all(folder);
        ::setenv("VORTAN_RESOURCE_DIR", folder.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("VORTAN_RESOURCE_DIR");
        // Removes the parent, so the directory named after the process id goes as well as the
        // resource folder in it.
        std::filesystem::remove_all(folder.parent_path());
    }
    std::filesystem::path folder;
};

TEST_F(WaveDataInstall, InstalledFilesReadBackThroughTheProcessorsPaths)
{
    EXPECT_EQ(waveDataFolder(), folder);
    // File numbers count from 0 while the names count from 1, so index 2 is the third file.
    EXPECT_EQ(waveDataFile(2), folder / "VortanPcm3.bin");
    std::string error;
    ASSERT_TRUE(installWaveData(VORTAN_CONTENT_BUILD_RESOURCES, error)) << error;
    const auto installed = readJoinedWaveData(waveDataFolder());
    // The joined data is counted in bytes, two for each 16-bit word.
    EXPECT_EQ(installed.size(), waveMemory().size() * 2);
    EXPECT_TRUE(installed == readJoinedWaveData(VORTAN_CONTENT_BUILD_RESOURCES));
    // The manual the editor opens lies beside them.
    EXPECT_EQ(manualFile(), folder / "VortanManual.html");
    EXPECT_GT(std::filesystem::file_size(manualFile()), 1000u);
    const auto notice = folder / kSoundFontNoticeFileName;
    ASSERT_TRUE(std::filesystem::exists(notice));
    EXPECT_NE(readText(notice.string()).find("MIT license"), std::string::npos);

    // A missing file leaves nothing to load.
    std::filesystem::remove(waveDataFile(1));
    // The files that remain must not come back as a shorter memory, in which the words after the
    // gap would lie at wrong addresses.
    EXPECT_TRUE(readJoinedWaveData(waveDataFolder()).empty());
}

TEST_F(WaveDataInstall, WithoutTheVariableTheMachineFolderIsUsed)
{
    ::unsetenv("VORTAN_RESOURCE_DIR");
    // The variable is read again on each call, so unsetting it takes effect within the running
    // process.
    EXPECT_EQ(waveDataFolder(), std::filesystem::path("/opt/Zorv/Vortan/Resource"));
    ::setenv("VORTAN_RESOURCE_DIR", "", 1);
    // An empty value counts as no value and does not become an empty path.
    EXPECT_EQ(waveDataFolder(), std::filesystem::path("/opt/Zorv/Vortan/Resource"));
}

} // namespace
} // namespace zorv::vortan::content
