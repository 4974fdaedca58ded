// Every built-in program and combination makes sound through the engine root: each is
// played for one second at note 60, velocity 100, in its mode; the output must be finite,
// audible (RMS above -50 dBFS) and silent again within 10 s of the note-off. A program
// change then selects and plays another program in both modes.

#include "effects/framework/EffectSystem.h"
#include "engine/core/VortanLibrary.h"
#include "engine/params/BankNames.h"
#include "engine/params/BuiltinBanks.h"
#include "engine/params/PcgImage.h"
#include "engine/params/Selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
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

std::vector<uint8_t> readWaveData()
{
    std::vector<uint8_t> all;
    for (const char* name : {"VortanPcm1.bin", "VortanPcm2.bin", "VortanPcm3.bin"})
    {
        std::ifstream in(std::filesystem::path(VORTAN_BANKS_WAVE_DIR) / name, std::ios::binary);
        if (!in) return {};
        all.insert(all.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return all;
}

/** Selection driven through the engine root's public operations. */
class EngineSelection final : public ISelectionListener
{
public:
    explicit EngineSelection(VortanLibrary& e) : engine_(e) {}

    void clearWriteQueue() override {}
    void writeProgramParameter(uint64_t index, int value) override
    {
        engine_.writeProgramParameter(index, value);
    }
    void resetVoicesAndControllers() override
    {
        engine_.resetVoices();
        if (engine_.effectSystem() != nullptr) engine_.effectSystem()->resetAllControllers(0);
    }
    void updateProgramArpeggiatorResolution() override
    {
        engine_.voiceEngine().updateProgramArpeggiatorResolution();
    }
    void updateArpeggiatorResolution(int a) override { engine_.voiceEngine().updateArpeggiatorResolution(a); }
    void applyEffectSettings() override
    {
        if (engine_.effectSystem() != nullptr) engine_.effectSystem()->applyCurrentSettings();
    }
    void invalidateProgramCache() override { engine_.invalidateProgramCache(); }
    void invalidateCombinationCache() override { engine_.invalidateCombinationCache(); }
    void requestTempoAndArpeggiatorUpdate() override { engine_.setHostTempo(120.0f); }
    int getProgramParameter(uint64_t index) override { return engine_.getProgramParameter(index); }
    int getCombinationParameter(uint64_t index) override { return engine_.getCombinationParameter(index); }
    int globalMidiChannel() override { return engine_.getGlobalParameter(0) & 0xFF; }
    void postMidiMessage(uint8_t s, uint8_t d1, uint8_t d2, int32_t t) override
    {
        engine_.postMidiMessage(s, d1, d2, t);
    }
    void updateControllerLocks(uint8_t) override {}
    void resetTimbrePlayStates() override
    {
        for (int t = 0; t < kTimbreCount; ++t) engine_.setTimbrePlayState(t, 0);
    }

private:
    VortanLibrary& engine_;
};

struct Rig
{
    std::unique_ptr<VortanLibrary> engine = std::make_unique<VortanLibrary>();
    std::vector<uint8_t> wave = readWaveData();
    std::unique_ptr<ActiveSetBankSource> banks;
    EngineSelection listener{*engine};
    SelectionState state;
    std::vector<float> left = std::vector<float>(512), right = std::vector<float>(512);

    bool start()
    {
        if (wave.empty()) return false;
        size_t size = 0;
        const uint8_t* image = BuiltinBanks::instance().image(0, size);
        if (!readPcgImage(engine->memory(), 0, image, size)) return false;
        // As the engine root completes set 0: INT-E holds the default combinations.
        for (int n = 0; n < kRecordsPerBank; ++n)
            initCombination(engine->memory().sets[0].combinations[4][n], 4, n);
        engine->setHostSampleRate(48000.0f);
        engine->setWaveData(wave.data(), wave.size(), true);
        banks = std::make_unique<ActiveSetBankSource>(engine->memory().sets[0], BuiltinBanks::instance());
        return true;
    }
    void select(int mode, int bank, int number)
    {
        std::lock_guard<std::recursive_mutex> lock(engine->queueMutex());
        const SelectionSources sources{*banks, engine->memory().sets[0], BuiltinBanks::instance()};
        if (mode == 1)
            selectProgram(engine->memory().edit, sources, bank, number, state, listener);
        else
            selectCombination(engine->memory().edit, sources, bank, number, state, listener);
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
    /** Plays note 60 for one second; the text of what went wrong, or empty. */
    std::string play()
    {
        engine->handleMidiInput(0x90, 60, 100, 0);
        double rms = 0;
        if (!render(48128, rms)) return "not finite";
        if (rms < std::pow(10.0, -50.0 / 20.0))
            return "inaudible (" + std::to_string(20 * std::log10(rms + 1e-12)) + " dB)";
        engine->handleMidiInput(0x80, 60, 0, 0);
        for (int block = 0; block < 48000 * 10 / 2048; ++block)
        {
            if (!render(2048, rms)) return "not finite after the note-off";
            if (rms < 1e-5) return {};
        }
        return "still sounding 10 s after the note-off";
    }
};

TEST(BuiltinBankSound, EveryProgramAndCombinationSounds)
{
    Rig rig;
    if (!rig.start()) GTEST_SKIP() << "no wave data in " << VORTAN_BANKS_WAVE_DIR;
    std::vector<std::string> failures;
    rig.engine->setMode(1);
    for (int bank = 0; bank < kProgramBankCount; ++bank)
        for (int n = 0; n < kRecordsPerBank; ++n)
        {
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

} // namespace
} // namespace zorv::vortan
