// Playback: notes sound at their pitch, stop, loop and play reversed; the oscillator start
// honours zones, layers and the address checks.

#include "VoiceTestRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace
{
using namespace voice_test;
using vortan_test::peakFrequency;
using vortan_test::zeroCrossingFrequency;

constexpr double kRate = 48000.0;

TEST(VoicePlayback, Note69PlaysTheLoopedSineAt440Hz)
{
    VoiceRig rig;
    rig.note(69, 100);
    const auto out = rig.render(4096 + 65536);
    const std::vector<float> tail(out.begin() + 4096, out.end());
    EXPECT_LT(std::fabs(cents(peakFrequency(tail, 65536, kRate), 440.0)), 2.0);
    EXPECT_GT(vortan_test::peakAbs(tail), 0.01);
}

TEST(VoicePlayback, EveryKeyFrom24To108IsEqualTempered)
{
    VoiceRig rig;
    rig.setupProgram(kSineZones);
    for (int key = 24; key <= 108; ++key)
    {
        rig.note(key, 100);
        const auto out = rig.render(2048 + 48000);
        const std::vector<float> tail(out.begin() + 2048, out.end());
        const double expected = 440.0 * std::pow(2.0, (key - 69) / 12.0);
        EXPECT_LT(std::fabs(cents(zeroCrossingFrequency(tail, kRate), expected)), 1.0) << "key " << key;
        rig.noteOff(key);
        rig.render(2048);
    }
}

TEST(VoicePlayback, NotesStopAtNoteOffAfterTheirRelease)
{
    VoiceRig rig;
    rig.osc(vf::AmpEgReleaseTime, 30);
    rig.note(60, 100);
    const auto held = rig.render(9600);
    EXPECT_GT(rms(held, 4800, 9600), 0.01);
    rig.noteOff(60);
    const auto released = rig.render(48000 * 3);
    EXPECT_GT(rms(released, 0, 480), 0.005);                                 // the release tail sounds
    EXPECT_LT(rms(released, released.size() - 4800, released.size()), 1e-7); // then silence
    EXPECT_EQ(rig.engine.getSoundingVoiceCount(), 0);
    EXPECT_EQ(rig.engine.getActiveVoiceCount(), 0);
}

TEST(VoicePlayback, TheNoteStartsAfterAtLeast48Samples)
{
    VoiceRig rig;
    rig.note(69, 100, 10);
    const auto out = rig.render(200);
    size_t onset = 0;
    while (onset < out.size() && out[onset] == 0.0f) ++onset;
    EXPECT_GE(onset, 10u + 48u);
    EXPECT_LT(onset, 10u + 48u + 4u);
}

TEST(VoicePlayback, DelayStartKeyOffWaitsForTheNoteOff)
{
    VoiceRig rig;
    rig.osc(vf::DelayStart, 97);
    rig.note(69, 100);
    EXPECT_LT(rms(rig.render(4800), 0, 4800), 1e-9);
    rig.noteOff(69);
    EXPECT_GT(rms(rig.render(4800), 200, 4800), 0.001);
}

TEST(VoicePlayback, ReverseAndStoredReversedSamples)
{
    struct Case
    {
        int multisample;
        bool reverseSwitch;
        bool falls;      // the ramp is read downwards
        bool stillLoops; // sounding after far longer than the sample
    };
    const Case cases[] = {
        {kRamp, false, false, false},
        {kRamp, true, true, false},
        {kRampStoredReversed, false, true, true},
        {kRampStoredReversed, true, true, true},
    };
    for (const Case& c : cases)
    {
        VoiceRig rig;
        rig.setupProgram(c.multisample);
        rig.osc(vf::HiReverse, c.reverseSwitch ? 1 : 0);
        rig.note(69, 100);
        const auto out = rig.render(1200);
        const double early = out[400], later = out[1000];
        EXPECT_EQ(later < early, c.falls) << c.multisample << " reverse " << c.reverseSwitch;
        rig.render(48000);
        EXPECT_EQ(rig.engine.getSoundingVoiceCount(), c.stillLoops ? 1 : 0)
            << c.multisample << " reverse " << c.reverseSwitch;
    }
}

TEST(VoicePlayback, VelocityZoneWithSwappedBoundsAndTheLayerSwitch)
{
    VoiceRig rig;
    rig.osc(vf::VelocityZoneBottom, 100);
    rig.osc(vf::VelocityZoneTop, 40);
    for (auto [velocity, sounds] : {std::pair{39, false}, {40, true}, {100, true}, {101, false}})
    {
        rig.note(69, velocity);
        rig.render(100);
        EXPECT_EQ(rig.engine.getSoundingVoiceCount(), sounds ? 1 : 0) << velocity;
        rig.engine.reset(-1);
    }

    // Lo -> Hi switch at 64: the Hi layer plays the sine rooted an octave lower.
    rig.osc(vf::VelocityZoneBottom, 1);
    rig.osc(vf::VelocityZoneTop, 127);
    rig.osc(vf::VelocitySwitch, 64);
    rig.osc(vf::HiSampleNo, kSineHigh);
    for (auto [velocity, increment] : {std::pair{63, 8192}, {64, 16384}})
    {
        rig.note(69, velocity);
        rig.render(100);
        int voice = 0;
        while (voice < 128 && rig.engine.getVoiceState(voice) != 1) ++voice;
        ASSERT_LT(voice, 128);
        EXPECT_EQ(rig.engine.getVoiceIncrement(voice), increment) << velocity;
        rig.engine.reset(-1);
    }
}

TEST(VoicePlayback, PitchBendMasterTuneAndScales)
{
    struct Case
    {
        const char* name;
        int bend;      // 14-bit value
        unsigned tune; // Hz
        int scaleType, note;
        double expectedCents; // relative to equal temperament at A4 = 440
    };
    const Case cases[] = {
        {"bend +8191 range 12", 16383, 440, 0, 69, 1200.0},
        {"bend -8192 range -12", 0, 440, 0, 69, -1200.0},
        {"master tune 450", 8192, 450, 0, 69, 1200.0 * std::log2(450.0 / 440.0)},
        {"pure major C4", 8192, 440, 1, 60, 16.0},
        {"pure major E4", 8192, 440, 1, 64, 2.0},
        {"pure major A4", 8192, 440, 1, 69, 0.0},
    };
    for (const Case& c : cases)
    {
        VoiceRig rig;
        rig.common(vf::ScaleType, c.scaleType);
        rig.engine.setMasterTune(c.tune);
        rig.engine.queueMidiEvent(0xE0, c.bend & 127, c.bend >> 7, 0);
        rig.note(c.note, 100);
        const auto out = rig.render(2048 + 48000);
        const std::vector<float> tail(out.begin() + 2048, out.end());
        const double equal = 440.0 * std::pow(2.0, (c.note - 69) / 12.0);
        EXPECT_NEAR(cents(zeroCrossingFrequency(tail, kRate), equal), c.expectedCents, 1.0) << c.name;
    }
}

TEST(VoicePlayback, SoftPedalLowersTheVelocity)
{
    // With full velocity intensity the level follows the velocity: soft pedal 68 takes 8 off,
    // so velocity 9 starts with 0 (the quietest level).
    VoiceRig rig;
    rig.osc(vf::AmpVelocityIntensity, 99);
    auto levelAt = [&](int velocity, int pedal)
    {
        rig.engine.reset(-1);
        rig.cc(67, pedal);
        rig.note(69, velocity);
        return rms(rig.render(9600), 4800, 9600);
    };
    const double plain1 = levelAt(1, 0), plain9 = levelAt(9, 0), soft9 = levelAt(9, 68);
    EXPECT_GT(plain9, plain1 * 1.01);
    EXPECT_NEAR(soft9, plain1, plain1 * 0.01);
}

TEST(VoicePlayback, DrumKeysBorrowTheNextAssignedKeyAndGroupsExclude)
{
    VoiceRig rig;
    rig.common(vf::OscillatorMode, 2);
    for (int key : {24, 30, 31}) rig.drumKeyPlaysSine(key);
    // Key 10 plays key 24's record 14 semitones below its root pitch.
    rig.note(10, 100);
    auto out = rig.render(2048 + 24000);
    EXPECT_NEAR(cents(zeroCrossingFrequency(std::vector<float>(out.begin() + 2048, out.end()), kRate), 440.0),
                -1400.0, 1.0);
    rig.engine.reset(-1);

    rig.drum(30, vf::ExclusiveGroup, 2);
    rig.drum(31, vf::ExclusiveGroup, 2);
    rig.note(30, 100);
    rig.render(1000);
    rig.note(31, 100);
    rig.render(1000);
    EXPECT_EQ(rig.engine.getSoundingVoiceCount(), 1);

    // A layer on the user bank fails the start and frees its voice at once.
    rig.engine.reset(-1);
    rig.drum(24, vf::LayerBank, 1);
    rig.note(24, 100);
    rig.render(1000);
    EXPECT_EQ(rig.engine.getActiveVoiceCount(), 0);
}

TEST(VoicePlayback, ZoneExclusiveGroupStopsTheOtherVoice)
{
    VoiceRig rig;
    rig.setupProgram(kExclusive);
    rig.note(60, 100);
    rig.render(1000);
    rig.note(64, 100);
    rig.render(1000);
    EXPECT_EQ(rig.engine.getSoundingVoiceCount(), 1);
}

TEST(VoicePlayback, SamplesOutsideTheWaveMemoryNeverStart)
{
    VoiceRig rig;
    // The same tables over a wave memory that ends inside the noise sample.
    rig.engine.setData(rig.wave.data(), rig.edit->combination, rig.edit->program, rig.edit->globals,
                       static_cast<size_t>(kNoiseFirst + 100));
    rig.setupProgram(kNoise);
    rig.note(69, 100);
    rig.render(1000);
    EXPECT_EQ(rig.engine.getSoundingVoiceCount(), 0);
    EXPECT_EQ(rig.engine.getActiveVoiceCount(), 0);
    rig.setupProgram(kSine);
    rig.note(69, 100);
    rig.render(1000);
    EXPECT_EQ(rig.engine.getSoundingVoiceCount(), 1);
}

TEST(VoicePlayback, ASampleAtTheEdgesOfTheWaveMemoryPlaysInsideIt)
{
    // A wave memory that ends as close behind the looped sine as a sample may: forward reads
    // meet its end and reverse reads its start. ASan would catch a read outside it.
    for (uint8_t flags : {uint8_t{0}, SampleHeader::kThreePoint, SampleHeader::kStoredReversed,
                          static_cast<uint8_t>(SampleHeader::kStoredReversed | SampleHeader::kThreePoint)})
    {
        VoiceRig rig;
        const std::vector<int16_t> memory(rig.wave.begin(), rig.wave.begin() + kSineWords + 3);
        rig.engine.setData(memory.data(), rig.edit->combination, rig.edit->program, rig.edit->globals,
                           memory.size());
        rig.setHeaderFlags(0, flags);
        rig.note(69, 100);
        const auto out = rig.render(2048 + 48000);
        const std::vector<float> tail(out.begin() + 2048, out.end());
        EXPECT_GT(vortan_test::peakAbs(tail), 0.01) << "flags " << int{flags};
        // Reversed, the loop runs from word 1199 down to word 2: three words short of 11 cycles.
        const bool reversed = (flags & SampleHeader::kStoredReversed) != 0;
        const double expected = reversed ? 440.0 * kSineWords / (kSineWords - 3) : 440.0;
        EXPECT_LT(std::fabs(cents(zeroCrossingFrequency(tail, kRate), expected)), 2.0)
            << "flags " << int{flags};
    }
}

TEST(VoicePlayback, ExtremePitchesStayInsideTheirSample)
{
    // Pitch far above the limit on a tiny and on a long loop; ASan would catch a stray read.
    VoiceRig rig;
    rig.osc(vf::Octave, 3);
    rig.osc(vf::Transpose, 60);
    rig.osc(vf::Tune, 1200);
    rig.engine.queueMidiEvent(0xE0, 127, 127, 0);
    for (int key : {0, 127}) rig.note(key, 127);
    const auto out = rig.render(20000);
    for (float s : out) ASSERT_TRUE(std::isfinite(s));
    rig.setupProgram(kSine);
    rig.osc(vf::Octave, -3);
    rig.osc(vf::Transpose, -60);
    rig.note(0, 127);
    rig.render(20000);
}

} // namespace
