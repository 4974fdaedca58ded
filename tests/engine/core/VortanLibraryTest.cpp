/*
 * Drives the whole engine through its host-facing calls and checks what comes out: rendered audio,
 * chunk counters, and the note events that a tap records with their engine sample times. The
 * fixture starts an engine without wave data, since timing, mode and gain can be judged without
 * samples. The separate wave-data tests cover refusal, sharing and audible playback of a stored
 * block. Settings and MIDI are handed over first and observed after a process call renders them.
 */
#include "engine/core/VortanLibrary.h"
#include "EngineTestRig.h"
#include "engine/core/WaveMemory.h"
#include "engine/core/WaveScramble.h"

#include "support/EventTap.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using namespace zorv::vortan;

using Taken = vortan_test::TakenEvent;
using vortan_test::recordTakenNote;

class EngineRoot : public ::testing::Test
{
protected:
    void start(float hostRate)
    {
        // The null block is refused, yet the voices become ready, so notes still reach the tap.
        // The tap keeps a pointer to the fixture's list, which then collects events from every
        // later block.
        engine.setWaveData(nullptr, 0);
        engine.setHostSampleRate(hostRate);
        engine.setHostTempo(120.0f);
        engine.resetVoices();
        engine.voiceEngine().setEventTap(&recordTakenNote, &taken);
    }
    void block(int frames)
    {
        // NaN marks every frame beforehand, so a frame the engine fails to write shows up in the
        // finite and zero checks instead of passing as silence.
        left.assign(static_cast<size_t>(frames), std::numeric_limits<float>::quiet_NaN());
        right = left;
        float* out[2] = {left.data(), right.data()};
        engine.process(nullptr, out, frames);
    }

    VortanLibrary engine;
    std::vector<Taken> taken;
    std::vector<float> left, right;
};

TEST_F(EngineRoot, RequestsRenderInChunksOfAtMost2048)
{
    start(48000.0f);
    block(5000);
    // 5000 frames split into 2048 + 2048 + 904. The empty request below must leave the count at 3.
    EXPECT_EQ(engine.getChunksRendered(), 3u);
    EXPECT_EQ(engine.getLastChunkLength(), 904);
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << "frame " << i;

    block(0);
    EXPECT_EQ(engine.getChunksRendered(), 3u);
}

TEST_F(EngineRoot, HostOffsetBecomesEngineTime)
{
    start(44100.0f);
    // 441 host frames at 44100 Hz last 10 ms, which is 480 frames of the 48000 Hz engine clock.
    engine.handleMidiInput(0x90, 60, 100, 441);
    block(1024);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].sample, 480u);
}

TEST_F(EngineRoot, EventsBeyondTheFirstChunkSoundAtTheirOwnSample)
{
    start(48000.0f);
    engine.handleMidiInput(0x90, 60, 100, 100);
    // With chunks of 2048, offset 3000 falls in the second chunk, 6000 in the third and 8191 on
    // the last frame of the fourth, so offsets must count from the block's start, not the chunk's.
    engine.handleMidiInput(0x90, 62, 100, 3000);
    engine.handleMidiInput(0x90, 64, 100, 6000);
    engine.handleMidiInput(0x90, 65, 100, 8191);
    engine.handleMidiInput(0x80, 65, 0, 9000); // past the block: taken at its last sample
    block(8192);
    ASSERT_EQ(taken.size(), 5u);
    EXPECT_EQ(taken[0].sample, 100u);
    EXPECT_EQ(taken[1].sample, 3000u);
    EXPECT_EQ(taken[2].sample, 6000u);
    EXPECT_EQ(taken[3].sample, 8191u);
    EXPECT_EQ(taken[4].sample, 8191u);
}

TEST_F(EngineRoot, ResampledBlocksKeepEventTimes)
{
    start(44100.0f);
    // This block moves the clock off zero: 512 x 48000/44100 is about 557 engine frames, which the
    // next block's offsets are added to.
    block(512);
    const uint64_t before = 0;
    (void)before;
    engine.handleMidiInput(0x90, 60, 100, 4410); // 4800 engine frames into a long host block
    block(8192);
    ASSERT_EQ(taken.size(), 1u);
    // The second block starts after the engine frames the first one rendered (about 557).
    EXPECT_NEAR(static_cast<double>(taken[0].sample), 557.0 + 4800.0, 2.0);
}

TEST_F(EngineRoot, UnusableTempoNeverStallsTheClock)
{
    start(48000.0f);
    for (float bpm :
         {0.0f, -120.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        // The block after each bad value proves that rendering still returns; the tempo read back
        // must be usable whatever was handed in.
        engine.setHostTempo(bpm);
        block(4096);
        const float tempo = engine.getCurrentTempo();
        EXPECT_TRUE(std::isfinite(tempo) && tempo > 0.0f) << bpm;
        EXPECT_GT(engine.voiceEngine().getTickPeriod(), 1.0);
    }
}

TEST_F(EngineRoot, UnusableHostRatesRenderSilence)
{
    for (float rate : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        start(rate);
        engine.handleMidiInput(0x90, 60, 100, 100);
        block(1024);
        for (float s : left) ASSERT_EQ(s, 0.0f) << rate;
    }
}

TEST_F(EngineRoot, ModeRequestTakesEffectAtTheNextChunk)
{
    start(48000.0f);
    block(64);
    EXPECT_FALSE(engine.voiceEngine().isProgramMode()); // combination unless asked
    engine.setMode(1);
    engine.setMode(0);
    // getMode answers with the latest accepted request at once, while the voice engine keeps its
    // mode until a block is rendered. The 7 is ignored and leaves the 0 standing.
    EXPECT_EQ(engine.getMode(), 0);
    engine.setMode(7);
    EXPECT_EQ(engine.getMode(), 0);
    engine.setMode(1);
    EXPECT_EQ(engine.getMode(), 1);
    EXPECT_FALSE(engine.voiceEngine().isProgramMode());
    block(64);
    EXPECT_TRUE(engine.voiceEngine().isProgramMode());
}

TEST_F(EngineRoot, MasterGainRampsToItsTarget)
{
    start(48000.0f);
    // One second of audio lets the ramp settle; the target here is about 2.48.
    block(48000);
    // Volume 100 and Output Gain 0: 4 x (100/127)^2.
    EXPECT_NEAR(engine.getMasterGain(), 4.0 * std::pow(100.0 / 127.0, 2.0), 1e-3);
    engine.setMasterVolume(127);
    // At full volume the gain is 4 x 4 = 16 for +4 and 4 / 4 = 1 for -4.
    engine.writeGlobalParameter(339, 9); // clamped to +4
    block(48000);
    EXPECT_NEAR(engine.getMasterGain(), 16.0, 1e-3);
    engine.writeGlobalParameter(339, -4);
    block(48000);
    EXPECT_NEAR(engine.getMasterGain(), 1.0, 1e-3);
}

TEST(EngineRootWaveData, NullDataIsRefusedButTheEngineStillStarts)
{
    VortanLibrary engine;
    EXPECT_FALSE(engine.setWaveData(nullptr, 0));
    EXPECT_TRUE(engine.voiceEngine().isReady());
    std::vector<uint8_t> data(1000, 0);
    EXPECT_FALSE(engine.setWaveData(data.data(), 0));
    EXPECT_TRUE(engine.setWaveData(data.data(), data.size()));
    WaveMemory empty;
    EXPECT_FALSE(engine.setWaveData(empty));
}

TEST(EngineRootWaveData, ASharedBlockIsUnscrambledOnceWhoeverHoldsItFirst)
{
    // The odd length leaves half a 16-bit sample at the end, which must survive the round trip
    // too.
    std::vector<uint8_t> original(100003);
    for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<uint8_t>((i * 7919u) >> 3);
    WaveMemory shared;
    uint8_t* stored = shared.store(original.size());
    std::copy(original.begin(), original.end(), stored);
    scrambleWaveData(stored, original.size());
    ASSERT_FALSE(std::equal(original.begin(), original.end(), stored));
    EXPECT_FALSE(shared.inUse());

    // Each engine, and the same one again, attaches the block; it stays the samples.
    VortanLibrary first, second;
    // The third pass attaches the first engine again; any further change to the already plain
    // bytes would break the comparison.
    for (VortanLibrary* engine : {&first, &second, &first})
    {
        EXPECT_TRUE(engine->setWaveData(shared));
        EXPECT_TRUE(shared.inUse());
        EXPECT_TRUE(std::equal(original.begin(), original.end(), stored));
    }
    EXPECT_EQ(shared.samples(), stored);
    // Once in use the block is neither refilled nor resized.
    EXPECT_EQ(shared.store(10), nullptr);
    EXPECT_EQ(shared.size(), original.size());
    EXPECT_TRUE(std::equal(original.begin(), original.end(), shared.samples()));
}

TEST(EngineRootWaveData, EnginesSharingOneStoredBlockAllPlayTheSamples)
{
    voice_test::VoiceRig rig; // its sample tables and 440 Hz sine program
    const auto* words = reinterpret_cast<const uint8_t*>(rig.wave.data());
    const size_t bytes = rig.wave.size() * sizeof(int16_t);
    WaveMemory shared;
    uint8_t* stored = shared.store(bytes);
    std::copy(words, words + bytes, stored);
    scrambleWaveData(stored, bytes);

    std::vector<std::unique_ptr<VortanLibrary>> engines;
    for (int i = 0; i < 3; ++i)
    {
        auto engine = std::make_unique<VortanLibrary>();
        ASSERT_TRUE(engine->setWaveData(shared));
        engine->setHostSampleRate(48000.0f);
        engine->setMode(1);
        // The program goes straight into the edit memory, so no bank has to be loaded. All engines
        // are attached before one renders, so the last attachment must not spoil the block for the
        // first.
        std::memcpy(engine->memory().edit.program, rig.program(), kProgramEditBlockSize);
        engines.push_back(std::move(engine));
    }
    for (size_t i = 0; i < engines.size(); ++i)
    {
        VortanLibrary& engine = *engines[i];
        std::vector<float> left(512), right(512), sound;
        float* out[2] = {left.data(), right.data()};
        // A mode request waits for the next chunk, so this short block puts program mode in force
        // before the note starts.
        engine.process(nullptr, out, 256);
        engine.handleMidiInput(0x90, 69, 100, 0);
        while (sound.size() < 24000)
        {
            engine.process(nullptr, out, 512);
            sound.insert(sound.end(), left.begin(), left.end());
        }
        // Only the last 19200 samples (0.4 s) are measured, leaving out the attack; key 69 should
        // sound at 440 Hz.
        const std::vector<float> tail(sound.end() - 19200, sound.end());
        EXPECT_GT(vortan_test::peakAbs(tail), 0.05) << "engine " << i;
        EXPECT_NEAR(vortan_test::zeroCrossingFrequency(tail, 48000.0), 440.0, 2.0) << "engine " << i;
    }
}

} // namespace
