// The built-in drum kits play what the General MIDI drum map and their names say: each mapped
// key is struck through the engine root and the sample it sounds must be of the key's class by
// its name and, on each audible channel, by its measured centroid and decay.

#include "plugin/WaveDataPaths.h"
#include "tools/banks/DrumSurvey.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace zorv::vortan;
using namespace zorv::vortan::drums;

#ifdef VORTAN_RENDER_RESOURCES
std::vector<uint8_t> builtWaveData()
{
    return readWaveDataFiles(VORTAN_RENDER_RESOURCES);
}
#else
std::vector<uint8_t> builtWaveData()
{
    return {};
}
#endif

/** Every n-th kit is played (VORTAN_SOUND_TEST_STRIDE, default 1: all of them). */
int kitStride()
{
    const char* text = std::getenv("VORTAN_SOUND_TEST_STRIDE");
    const int stride = text != nullptr ? std::atoi(text) : 1;
    return stride > 0 ? stride : 1;
}

class DrumKitMapping : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const auto wave = builtWaveData();
        if (wave.empty()) return;
        surveyor = new KitSurveyor(wave);
        programs = surveyor->drumPrograms();
    }
    static void TearDownTestSuite()
    {
        delete surveyor;
        surveyor = nullptr;
    }
    void SetUp() override
    {
        if (surveyor == nullptr) GTEST_SKIP() << "no built wave data";
    }
    static const KitProgram* program(const std::string& kit)
    {
        for (const KitProgram& p : programs)
            if (p.kit == kit) return &p;
        return nullptr;
    }

    static inline KitSurveyor* surveyor = nullptr;
    static inline std::vector<KitProgram> programs;
};

TEST_F(DrumKitMapping, GmStandardKitKeysMeasureAsTheirInstruments)
{
    const KitProgram* standard = program("STANDARD");
    ASSERT_NE(standard, nullptr);
    surveyor->select(*standard);
    std::map<int, KeyFigures> struck;
    for (int key = 21; key <= 108; ++key)
    {
        struck[key] = surveyor->strike(key);
        EXPECT_EQ(keyFault(struck[key], acceptedClasses(standard->kit, key)), "") << "key " << key;
    }
    // The instruments against each other, channel by channel: snares and hats far brighter
    // than the kick, hats brighter than the snare, cymbals ringing far past a closed hat, the
    // high tom, agogo and block pitched above the low ones (a recorded stroke's brightness
    // says little of its note), the open triangle, conga and surdo past the muted.
    enum Figure
    {
        Centroid,
        Decay,
        Pitch
    };
    struct Relation
    {
        int key, than;
        Figure figure;
        double ratio; // key's figure over than's is at least this
    };
    static constexpr Relation kRelations[] = {
        {38, 36, Centroid, 10}, {40, 35, Centroid, 10}, {42, 38, Centroid, 2}, {46, 40, Centroid, 2},
        {46, 42, Decay, 3},     {49, 42, Decay, 5},     {51, 44, Decay, 5},    {57, 42, Decay, 5},
        {39, 36, Centroid, 10}, {50, 41, Pitch, 1.5},   {67, 68, Pitch, 1.15}, {76, 77, Pitch, 1.15},
        {81, 80, Decay, 2},     {63, 62, Decay, 1.5},   {87, 86, Decay, 1.5},
    };
    static constexpr const char* kFigureNames[] = {"centroid", "decay", "pitch"};
    for (const Relation& r : kRelations)
        for (size_t c = 0; c < 2; ++c)
        {
            const ChannelFigures& a = struck[r.key].channels[c];
            const ChannelFigures& b = struck[r.than].channels[c];
            const double ratio = r.figure == Centroid ? a.centroid / b.centroid
                                 : r.figure == Decay  ? a.decay / b.decay
                                                      : a.pitch / b.pitch;
            EXPECT_GE(ratio, r.ratio) << kFigureNames[r.figure] << " of key " << r.key << " over key "
                                      << r.than << ", channel " << c;
        }
}

TEST_F(DrumKitMapping, PercussiveProgramsAndKitsAnswerVelocity)
{
    // Velocity 100 against 40, each channel on its own: 10 to 20 dB louder.
    struct Case
    {
        int bank, number, key;
    };
    static constexpr Case kCases[] = {
        {kGmCapitalBank, 113, 60}, // Agogo
        {kGmCapitalBank, 115, 60}, // Woodblock
        {kGmCapitalBank, 116, 60}, // Taiko Drum
        {kGmCapitalBank, 117, 60}, // Melodic Tom
        {kGmCapitalBank, 118, 60}, // Synth Drum
        {kGmDrumBank, 0, 36},      // STANDARD kick
        {kGmDrumBank, 0, 42},      // STANDARD closed hat
    };
    for (const Case& c : kCases)
    {
        surveyor->engine().selectProgram(c.bank, c.number);
        const KeyFigures hard = surveyor->strike(c.key, 100, 0.5), soft = surveyor->strike(c.key, 40, 0.5);
        for (size_t ch = 0; ch < 2; ++ch)
        {
            const double gain =
                vortan_test::toDb(hard.channels[ch].peak) - vortan_test::toDb(soft.channels[ch].peak);
            EXPECT_GE(gain, 10.0) << surveyor->engine().getProgramName(c.bank, c.number) << " key " << c.key
                                  << ", channel " << ch;
            EXPECT_LE(gain, 20.0) << surveyor->engine().getProgramName(c.bank, c.number) << " key " << c.key
                                  << ", channel " << ch;
        }
    }
}

TEST_F(DrumKitMapping, EveryKitsKeysAnswerVelocityAcrossTheirLayerSwitch)
{
    // Velocity 100 against 40, each channel on its own, 10 to 20 dB louder on every seventh key
    // of each kit (a different seventh for each kit): the two strokes may sound different
    // layers, which must not turn a harder stroke into a softer sound.
    std::vector<const KitProgram*> kits;
    for (const KitProgram& p : programs)
    {
        bool seen = false;
        for (const KitProgram* k : kits) seen = seen || k->kit == p.kit;
        if (!seen) kits.push_back(&p);
    }
    std::vector<std::string> faults;
    const int stride = kitStride();
    for (size_t i = 0; i < kits.size(); i += static_cast<size_t>(stride))
    {
        surveyor->select(*kits[i]);
        for (int key = 21 + static_cast<int>((i + 3) % 7); key <= 108; key += 7)
        {
            const KeyFigures hard = surveyor->strike(key, 100, 0.5), soft = surveyor->strike(key, 40, 0.5);
            for (size_t ch = 0; ch < 2; ++ch)
            {
                if (hard.channels[ch].peak <= 0 && soft.channels[ch].peak <= 0) continue;
                const double gain =
                    vortan_test::toDb(hard.channels[ch].peak) - vortan_test::toDb(soft.channels[ch].peak);
                if (gain < 10.0 || gain > 20.0)
                    faults.push_back("\"" + kits[i]->kit + "\" key " + std::to_string(key) + " (" +
                                     hard.sample + " / " + soft.sample + ") channel " + std::to_string(ch) +
                                     ": " + std::to_string(gain) + " dB");
            }
        }
    }
    std::string report;
    for (size_t i = 0; i < faults.size() && i < 30; ++i) report += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " keys answer velocity outside 10 to 20 dB, the first:\n"
                                << report;
}

TEST_F(DrumKitMapping, EveryBuiltinKitPlaysWhatItsKeysAndNameSay)
{
    // One program of each kit; every seventh key, a different seventh for each kit, so the
    // kits together strike every key.
    std::vector<const KitProgram*> kits;
    for (const KitProgram& p : programs)
    {
        bool seen = false;
        for (const KitProgram* k : kits) seen = seen || k->kit == p.kit;
        if (!seen) kits.push_back(&p);
    }
    EXPECT_GE(kits.size(), 70u);
    ASSERT_NE(program("Standard Kit"), nullptr);
    std::vector<std::string> faults;
    const int stride = kitStride();
    for (size_t i = 0; i < kits.size(); i += static_cast<size_t>(stride))
    {
        surveyor->select(*kits[i]);
        for (int key = 21 + static_cast<int>(i % 7); key <= 108; key += 7)
        {
            const std::string fault =
                keyFault(surveyor->strike(key, 100, 1.0), acceptedClasses(kits[i]->kit, key));
            if (!fault.empty())
                faults.push_back("\"" + kits[i]->kit + "\" key " + std::to_string(key) + ": " + fault);
        }
    }
    std::string report;
    for (size_t i = 0; i < faults.size() && i < 30; ++i) report += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " keys play the wrong instrument, the first:\n" << report;
}

} // namespace
