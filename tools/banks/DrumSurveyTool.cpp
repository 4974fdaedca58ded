// Prints what the built-in drum kits play: vortan_drum_survey [wave folder] [--samples].
// Per drum program and key: the drum sample, the class its name says and the class the key
// wants, the centroid and the 20 dB decay of each channel, and the fault the kit test reports.
// With --samples every internal drum sample is struck on one key instead.
#include "tools/banks/DrumSurvey.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    bool samples = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--samples")
            samples = true;
        else
            folder = a;
    }
    std::vector<uint8_t> wave;
    for (const char* name : {"VortanPcm1.bin", "VortanPcm2.bin", "VortanPcm3.bin"})
    {
        std::ifstream in(folder / name, std::ios::binary);
        if (!in)
        {
            std::fprintf(stderr, "vortan_drum_survey: cannot read \"%s\"\n", (folder / name).c_str());
            return 1;
        }
        wave.insert(wave.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    KitSurveyor s(wave);
    const auto programs = s.drumPrograms();
    if (programs.empty()) return 1;
    std::printf("  key sample           class     wants     centroid L/R     decay L/R      peak\n");
    if (samples)
    {
        s.select(programs.front());
        uint8_t* kit = s.engine().memory().edit.program + kBlockDrumKitOffset;
        const int struck = std::getenv("SURVEY_KEY") ? std::atoi(std::getenv("SURVEY_KEY")) : 60;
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
