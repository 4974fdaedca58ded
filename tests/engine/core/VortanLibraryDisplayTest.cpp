// The engine root's Output Type stage, meters and user multisamples, measured on its output.

#include "EngineTestRig.h"
#include "engine/core/VortanLibrary.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace zorv::vortan;

/** A program-mode engine playing the rig's sine program. */
class ProgramEngine : public ::testing::Test, protected voice_test::SoundingEngine
{
protected:
    void SetUp() override { start(1); }
    /** First sample above a third of the signal's peak. */
    static size_t onset(const std::vector<float>& v)
    {
        // The threshold follows the signal's own peak, so a change of gain does not move the
        // onset. A silent signal returns its size.
        const double threshold = vortan_test::peakAbs(v) / 3.0;
        for (size_t i = 0; i < v.size(); ++i)
            if (std::fabs(v[i]) > threshold) return i;
        return v.size();
    }
};

// Two engines play the same note, one with type 0 and one with type 1, so that the delay can be
// read as the difference between their onsets.
TEST_F(ProgramEngine, OutputTypeDelaysAndShapesOnlyWhenOn)
{
    voice_test::SoundingEngine other;
    other.start(1);
    VortanLibrary* second = other.engine.get();
    second->setOutputType(1);
    second->setOutputType(3); // ignored: stays 1
    EXPECT_EQ(second->getOutputType(), 1);
    std::vector<float> l(512), r(512);
    float* out[2] = {l.data(), r.data()};

    engine->setOutputType(0);
    engine->handleMidiInput(0x90, 69, 100, 0);
    second->handleMidiInput(0x90, 69, 100, 0);
    const std::vector<float> plain = play(4096);
    std::vector<float> filtered;
    while (filtered.size() < plain.size())
    {
        second->process(nullptr, out, 512);
        // Only the left channel is kept, in blocks of 512 until there are as many samples as in
        // the plain recording.
        filtered.insert(filtered.end(), l.begin(), l.end());
    }
    // The type 1 response peaks 37 samples in: the filtered onset comes later, at the same pitch.
    EXPECT_NEAR(static_cast<double>(onset(filtered)) - static_cast<double>(onset(plain)), 37.0, 3.0);
    // The first 2048 samples are dropped, so the pitch is measured well after the delayed onset.
    const std::vector<float> a(plain.begin() + 2048, plain.end()), b(filtered.begin() + 2048, filtered.end());
    EXPECT_NEAR(vortan_test::zeroCrossingFrequency(b, 48000.0),
                vortan_test::zeroCrossingFrequency(a, 48000.0), 2.0);
}

TEST_F(ProgramEngine, OutputTypeZeroIsBitExact)
{
    // The second engine visits type 2 before returning to 0, while the fixture's engine gets no
    // type write here. Equal output shows that the detour leaves nothing behind.
    voice_test::SoundingEngine other;
    other.start(1);
    VortanLibrary* second = other.engine.get();
    std::vector<float> l(512), r(512);
    float* out[2] = {l.data(), r.data()};
    second->setOutputType(2);
    second->setOutputType(0);

    engine->handleMidiInput(0x90, 69, 100, 0);
    second->handleMidiInput(0x90, 69, 100, 0);
    for (int b = 0; b < 16; ++b)
    {
        // Both engines render blocks of the same size in step. 16 blocks compare 8192 frames, and
        // the first difference ends the test with its block and frame.
        block(512);
        second->process(nullptr, out, 512);
        for (size_t i = 0; i < 512; ++i)
        {
            ASSERT_EQ(left[i], l[i]) << "block " << b << " frame " << i;
            ASSERT_EQ(right[i], r[i]) << "block " << b << " frame " << i;
        }
    }
}

TEST_F(ProgramEngine, MetersFollowTheOutputAndTheTimbre)
{
    // Read before a note has been played, so the meter must still be at rest.
    EXPECT_EQ(engine->getOutputMeterLevel(0, 30.0f), 0);
    engine->handleMidiInput(0x90, 69, 127, 0);
    play(9600);
    EXPECT_GT(engine->getOutputMeterLevel(0, 30.0f), 60);
    EXPECT_GT(engine->getTimbreMeterLevel(0, 0, 30.0f), 60);
    // Timbre index 3 has no part in the program's sound, so its meter stays at zero while that of
    // timbre 0 moves.
    EXPECT_EQ(engine->getTimbreMeterLevel(3, 0, 30.0f), 0);
    const auto filter = engine->getFilterAResponse(0, 0, true);
    EXPECT_GT(filter.size(), 10u);
    EXPECT_EQ(engine->getLfoWaveform(0, 0, 0, true).size(), 1024u);
}

TEST_F(ProgramEngine, UserMultisamplePlaysOnceAssignedByName)
{
    // A user multisample of one looped 480 Hz sine (100 samples a cycle).
    UserMultisample record;
    // The name field is padded with spaces, and the copy below takes four letters without the
    // terminating zero. The lookup by "Sine" still has to find it.
    std::memset(record.name, ' ', sizeof(record.name));
    std::memcpy(record.name, "Sine", 4);
    record.count = 1;
    record.samples.resize(1);
    Sampling::UserSample& s = record.samples[0];
    s.rootKey = 69;
    s.topKey = 127;
    s.loopOn = 1;
    s.forward = 1;
    s.sampleCount = 4800;
    s.start = 0;
    s.loopStart = 0;
    // The end is the last word and not one past it: words 0 to 4799 hold 48 whole cycles of 100
    // samples, so the loop joins cleanly.
    s.end = 4799;
    // Four words beyond the end continue the sine. As 4800 is a multiple of 100, they repeat words
    // 0 to 3, the values found again after the loop.
    s.pcm.resize(4800 + 4);
    for (size_t i = 0; i < s.pcm.size(); ++i)
        s.pcm[i] = static_cast<int16_t>(std::lround(16000.0 * std::sin(2.0 * vortan_test::kPi * i / 100.0)));

    // The first registration gets slot 1, because slot 0 is kept as the empty name. A second one
    // under the same name is refused with -1.
    EXPECT_EQ(engine->registerUserMultisample(record), 1);
    EXPECT_EQ(engine->registerUserMultisample(record), -1);
    EXPECT_EQ(engine->findUserMultisample("Sine"), 1);
    EXPECT_EQ(engine->getUserMultisampleNames(), (std::vector<std::string>{"", "Sine"}));
    EXPECT_EQ(engine->getUserMultisampleName(1, 0, 0, true), "");
    EXPECT_EQ(engine->getUserMultisampleName(2, 0, 0, true), "");

    // Both layers are assigned, so the note plays the user sample whichever of them its velocity
    // selects.
    engine->assignUserMultisample(1, 0, 0, true, "Sine");
    engine->assignUserMultisample(1, 0, 0, false, "Sine");
    block(256);
    EXPECT_EQ(engine->getUserMultisampleName(1, 0, 0, true), "Sine");

    engine->handleMidiInput(0x90, 69, 100, 0);
    const std::vector<float> sound = play(24000);
    const std::vector<float> tail(sound.begin() + 4800, sound.end());
    EXPECT_GT(vortan_test::peakAbs(tail), 0.01);
    // 48000 / 100 = 480 Hz cannot be mistaken for the 440 Hz of the rig's own sine, so this shows
    // that the user sample is what sounds.
    EXPECT_NEAR(vortan_test::zeroCrossingFrequency(tail, 48000.0), 480.0, 2.0);

    // An unknown name keeps the user bank but falls back to slot 0, so the layer does not hold on
    // to "Sine".
    engine->assignUserMultisample(1, 0, 0, true, "Missing");
    block(256);
    EXPECT_EQ(engine->getProgramParameter(138), 1); // Hi Bank: user
    EXPECT_EQ(engine->getProgramParameter(137), 0); // the empty slot 0
}

} // namespace
