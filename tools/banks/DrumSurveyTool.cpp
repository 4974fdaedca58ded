// Prints what the built-in drum kits play: vortan_drum_survey [wave folder] [--samples | --velocity].
// Per drum program and key: the drum sample, the class its name says and the class the key
// wants, the centroid and the 20 dB decay of each channel, and the fault the kit test reports.
// With --samples every internal drum sample is struck on one key instead; with --velocity the
// percussive programs and the GM kits are struck at velocity 100 and 40, then every key of every
// kit, and the keys that do not answer 10 to 20 dB louder are listed.
#include "plugin/WaveDataPaths.h"
#include "tools/banks/DrumSurvey.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifndef VORTAN_CONTENT_BUILD_RESOURCES
#define VORTAN_CONTENT_BUILD_RESOURCES ""
#endif

using namespace zorv::vortan;
using namespace zorv::vortan::drums;

namespace
{
void printKey(const KeyFigures& k, DrumClass wanted, const std::string& fault)
{
    std::printf("  %3d %-16s %-9s %-9s %7.0f %7.0f Hz %6.3f %6.3f s %6.1f dB  %s\n", k.key, k.sample.c_str(),
                className(k.nameClass), className(wanted), k.channels[0].centroid, k.channels[1].centroid,
                k.channels[0].decay, k.channels[1].decay,
                vortan_test::toDb(std::max(k.channels[0].peak, k.channels[1].peak)), fault.c_str());
}
} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path folder = VORTAN_CONTENT_BUILD_RESOURCES;
    bool samples = false, velocity = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--samples")
            samples = true;
        else if (a == "--velocity")
            velocity = true;
        else
            folder = a;
    }
    std::filesystem::path unreadable;
    const std::vector<uint8_t> wave = readWaveDataFiles(folder, &unreadable);
    if (wave.empty())
    {
        std::fprintf(stderr, "vortan_drum_survey: cannot read \"%s\"\n", unreadable.c_str());
        return 1;
    }
    KitSurveyor s(wave);
    const auto programs = s.drumPrograms();
    if (programs.empty()) return 1;
    if (!velocity)
        std::printf("  key sample           class     wants     centroid L/R     decay L/R      peak\n");
    if (samples)
    {
        s.select(programs.front());
        uint8_t* kit = s.engine().memory().edit.program + kBlockDrumKitOffset;
        const int struck = 60;
        const size_t key = kDrumKitNameSize + static_cast<size_t>(struck) * kDrumKitKeyFieldCount;
        // A plain key: full level, untransposed, centred, always the Higher layer.
        for (size_t field = 4; field <= 10; ++field)
            storeDrumKitParameter(kit, key + field, field == 4 ? 99 : 0);
        storeDrumKitParameter(kit, key + 22, 64);
        storeDrumKitParameter(kit, key + 31, 1);
        for (int n = 0; n < kDrumSampleNameCounts[0]; ++n)
        {
            storeDrumKitParameter(kit, key + 3, n);
            storeDrumKitParameter(kit, key + 14, n);
            const KeyFigures k = s.strike(struck);
            std::printf("%4d", n);
            printKey(k, k.nameClass, keyFault(k, {k.nameClass}));
        }
        return 0;
    }
    if (velocity)
    {
        // Strikes at velocity 100 and 40: the percussive General MIDI programs on note 60, and
        // the kick, snare and closed hat of each GM kit.
        std::printf("program                        v100     v40   difference\n");
        auto row = [&](const std::string& label, int key)
        {
            const KeyFigures h = s.strike(key, 100), w = s.strike(key, 40);
            const double hard = std::max(h.channels[0].peak, h.channels[1].peak);
            const double soft = std::max(w.channels[0].peak, w.channels[1].peak);
            std::printf("%-28s %6.1f  %6.1f  %6.1f dB\n", label.c_str(), vortan_test::toDb(hard),
                        vortan_test::toDb(soft), vortan_test::toDb(hard) - vortan_test::toDb(soft));
        };
        for (int n = 112; n <= 119; ++n)
        {
            s.engine().selectProgram(kGmCapitalBank, n);
            row("G " + std::to_string(n) + " " + s.engine().getProgramName(kGmCapitalBank, n), 60);
        }
        std::string last;
        for (const KitProgram& p : programs)
            if (p.bank == kGmDrumBank && p.kit != last)
            {
                last = p.kit;
                s.select(p);
                for (int key : {36, 38, 42}) row(p.kit + " key " + std::to_string(key), key);
            }
        // Then every key of every kit, each channel on its own: the keys outside 10 to 20 dB.
        int keys = 0, outside = 0;
        std::vector<double> gains;
        for (const KitProgram& p : programs)
        {
            s.select(p);
            for (int key = 21; key <= 108; ++key)
            {
                const KeyFigures h = s.strike(key, 100, 0.5), w = s.strike(key, 40, 0.5);
                bool counted = false, audible = false;
                for (size_t c = 0; c < 2; ++c)
                {
                    if (h.channels[c].peak <= 0 && w.channels[c].peak <= 0) continue;
                    audible = true;
                    const double gain =
                        vortan_test::toDb(h.channels[c].peak) - vortan_test::toDb(w.channels[c].peak);
                    gains.push_back(gain);
                    if (!counted && (gain < 10 || gain > 20))
                    {
                        counted = true;
                        ++outside;
                        std::printf("  \"%s\" key %d (%s / %s): %.1f dB, channel %zu\n", p.kit.c_str(), key,
                                    h.sample.c_str(), w.sample.c_str(), gain, c);
                    }
                }
                keys += audible ? 1 : 0;
            }
        }
        std::sort(gains.begin(), gains.end());
        const auto at = [&](double q)
        { return gains.empty() ? 0.0 : gains[static_cast<size_t>(q * double(gains.size() - 1) + 0.5)]; };
        std::printf(
            "%d keys of %zu kits: %d outside 10 to 20 dB; velocity 100 against 40 %.1f / %.1f / %.1f dB "
            "(5th percentile, median, 95th)\n",
            keys, programs.size(), outside, at(0.05), at(0.5), at(0.95));
        return 0;
    }
    int faults = 0, keys = 0;
    for (const KitProgram& p : programs)
    {
        std::printf("%s %03d \"%s\" kit \"%s\"\n", std::string(programBankLabel(p.bank)).c_str(), p.number,
                    p.program.c_str(), p.kit.c_str());
        s.select(p);
        for (int key = 21; key <= 108; ++key)
        {
            const KeyFigures k = s.strike(key);
            const DrumClass wanted = classOfKey(key);
            const std::string fault = keyFault(k, acceptedClasses(p.kit, key));
            faults += fault.empty() ? 0 : 1;
            ++keys;
            printKey(k, wanted, fault);
        }
    }
    std::printf("%d drum programs, %d keys, %d faults\n", static_cast<int>(programs.size()), keys, faults);
    return 0;
}
