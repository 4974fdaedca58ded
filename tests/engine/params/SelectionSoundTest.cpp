// Every built-in program and combination makes sound through the engine root: each is
// played for one second at note 60, velocity 100, in its mode; the output must be finite,
// audible (RMS above -50 dBFS) and silent again within 10 s of the note-off. A program
// change then selects and plays another program in both modes. The presets are played in
// parts that run side by side.

#include "effects/framework/EffectSystem.h"
#include "engine/core/VortanLibrary.h"
#include "engine/params/BankNames.h"
#include "engine/params/BuiltinBanks.h"
#include "engine/params/PcgImage.h"
#include "engine/params/Selection.h"
#include "plugin/WaveDataPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifndef VORTAN_BANKS_WAVE_DIR
#define VORTAN_BANKS_WAVE_DIR ""
#endif

namespace zorv::vortan
{
namespace
{

struct Rig
{
    WaveMemory shared; // outlives the engine that plays it
    std::unique_ptr<VortanLibrary> engine = std::make_unique<VortanLibrary>();
    std::vector<uint8_t> wave = readWaveDataFiles(VORTAN_BANKS_WAVE_DIR);
    std::vector<float> left = std::vector<float>(512), right = std::vector<float>(512);

    bool start()
    {
        if (wave.empty()) return false;
        engine->setHostSampleRate(48000.0f);
        std::copy(wave.begin(), wave.end(), shared.store(wave.size()));
        engine->setWaveData(shared);
        return true;
    }
    void select(int mode, int bank, int number)
    {
        if (mode == 1)
            engine->selectProgram(bank, number);
        else
            engine->selectCombination(bank, number);
    }
    /** RMS of `frames` rendered frames; false when a sample is not finite. */
    bool render(int frames, double& rms)
    {
        double sum = 0;
        bool finite = true;
        for (int done = 0; done < frames; done += 512)
        {
            float* out[2] = {left.data(), right.data()};
            engine->process(nullptr, out, 512);
            for (int i = 0; i < 512; ++i)
            {
                finite = finite && std::isfinite(left[static_cast<size_t>(i)]) &&
                         std::isfinite(right[static_cast<size_t>(i)]);
                sum += double(left[static_cast<size_t>(i)]) * left[static_cast<size_t>(i)] +
                       double(right[static_cast<size_t>(i)]) * right[static_cast<size_t>(i)];
            }
        }
        rms = std::sqrt(sum / (2.0 * frames));
        return finite;
    }
    /** Plays note 60 for one second; the text of what went wrong, or empty. A sound is
        audible when its loudest block of 512 frames is (short drum sounds included). */
    std::string play()
    {
        engine->handleMidiInput(0x90, 60, 100, 0);
        double rms = 0, loudest = 0;
        for (int block = 0; block < 48128 / 512; ++block)
        {
            if (!render(512, rms)) return "not finite";
            loudest = std::max(loudest, rms);
        }
        if (loudest < std::pow(10.0, -50.0 / 20.0))
            return "inaudible (" + std::to_string(20 * std::log10(loudest + 1e-12)) + " dB)";
        engine->handleMidiInput(0x80, 60, 0, 0);
        for (int block = 0; block < 48000 * 10 / 2048; ++block)
        {
            if (!render(2048, rms)) return "not finite after the note-off";
            if (rms < 1e-5) return {};
        }
        return "still sounding 10 s after the note-off";
    }
};

/** Every n-th preset is played (VORTAN_SOUND_TEST_STRIDE, default 1: all of them). */
int presetStride()
{
    const char* text = std::getenv("VORTAN_SOUND_TEST_STRIDE");
    const int stride = text != nullptr ? std::atoi(text) : 1;
    return stride > 0 ? stride : 1;
}

/** The presets are played in this many parts, each a test process of its own that the
    test runner starts beside the others: part p plays every kParts-th of the presets played,
    from the p-th on, so every part gets programs and combinations of every bank. */
constexpr int kParts = 8;

class BuiltinBankSoundPart : public ::testing::TestWithParam<int>
{
};

TEST_P(BuiltinBankSoundPart, EveryProgramAndCombinationSounds)
{
    Rig rig;
    if (!rig.start()) GTEST_SKIP() << "no wave data in " << VORTAN_BANKS_WAVE_DIR;
    const int stride = presetStride();
    const int part = GetParam();
    int counter = 0, played = 0;
    // Whether this part plays the next preset of the whole list.
    const auto mine = [&] { return counter++ % stride == 0 && played++ % kParts == part; };
    std::vector<std::string> failures;
    rig.engine->setMode(1);
    for (int bank = 0; bank < kProgramBankCount; ++bank)
        for (int n = 0; n < kRecordsPerBank; ++n)
        {
            if (!mine()) continue;
            rig.select(1, bank, n);
            const std::string fault = rig.play();
            if (!fault.empty())
                failures.push_back(
                    "program " + std::to_string(bank) + ":" + std::to_string(n) + " " +
                    std::string(reinterpret_cast<const char*>(rig.engine->memory().edit.program), 16) + ": " +
                    fault);
        }
    rig.engine->setMode(0);
    for (int bank = 0; bank < kCombinationBankCount; ++bank)
        for (int n = 0; n < kRecordsPerBank; ++n)
        {
            if (!mine()) continue;
            rig.select(0, bank, n);
            const std::string fault = rig.play();
            if (!fault.empty())
                failures.push_back(
                    "combination " + std::to_string(bank) + ":" + std::to_string(n) + " " +
                    std::string(reinterpret_cast<const char*>(rig.engine->memory().edit.combination), 16) +
                    ": " + fault);
        }
    std::string report;
    for (size_t i = 0; i < failures.size() && i < 40; ++i) report += failures[i] + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " presets failed, the first:\n" << report;
}

std::string partName(const ::testing::TestParamInfo<int>& part)
{
    return "part" + std::to_string(part.param + 1);
}

// "Parts/" lets the test registration run each part as a process of its own.
INSTANTIATE_TEST_SUITE_P(Parts, BuiltinBankSoundPart, ::testing::Range(0, kParts), partName);

/** The spectrum of one second of note 60 of the current sound (coarse bands). */
std::vector<double> bandLevels(Rig& rig)
{
    rig.engine->handleMidiInput(0x90, 60, 100, 0);
    std::vector<float> sound;
    for (int done = 0; done < 24576; done += 512)
    {
        float* out[2] = {rig.left.data(), rig.right.data()};
        rig.engine->process(nullptr, out, 512);
        sound.insert(sound.end(), rig.left.begin(), rig.left.end());
    }
    rig.engine->handleMidiInput(0x80, 60, 0, 0);
    rig.engine->allSoundOff();
    std::vector<double> bands(24, 0.0);
    for (int band = 0; band < 24; ++band)
    {
        // The magnitude of the signal at each band centre (one DFT bin).
        const double f = 100.0 * std::pow(2.0, band / 3.0);
        double re = 0, im = 0;
        for (size_t i = 4096; i < sound.size(); ++i)
        {
            re += sound[i] * std::cos(2 * 3.14159265358979 * f * static_cast<double>(i) / 48000.0);
            im += sound[i] * std::sin(2 * 3.14159265358979 * f * static_cast<double>(i) / 48000.0);
        }
        bands[static_cast<size_t>(band)] = std::sqrt(re * re + im * im);
    }
    return bands;
}

TEST(BuiltinBankSound, SelectingAnotherSoundChangesWhatPlays)
{
    Rig rig;
    if (!rig.start()) GTEST_SKIP() << "no wave data in " << VORTAN_BANKS_WAVE_DIR;
    for (int mode : {1, 0})
    {
        rig.engine->setMode(static_cast<uint8_t>(mode));
        rig.select(mode, 0, 0);
        const auto first = bandLevels(rig);
        rig.select(mode, 0, 40);
        const auto second = bandLevels(rig);
        double difference = 0, total = 0;
        for (size_t b = 0; b < first.size(); ++b)
        {
            difference += std::fabs(first[b] - second[b]);
            total += first[b] + second[b];
        }
        EXPECT_GT(difference / total, 0.1) << "mode " << mode;
        EXPECT_EQ(mode == 1 ? rig.engine->getCurrentProgramNumber()
                            : rig.engine->getCurrentCombinationNumber(),
                  40);
    }
}

} // namespace
} // namespace zorv::vortan
