// A key struck again while it sounds, then the host's Stop (sustain pedal up, All Notes Off
// on every channel): every voice ends within the release time, whatever the key assignment,
// the oscillator mode, the damper or a latched arpeggiator; note-offs alone release one note
// each, and none is left that no note-off reaches. Measured on the engine root's output.

#include "EngineTestRig.h"
#include "engine/core/Arpeggiator.h"
#include "engine/params/CombinationIndexes.h"
#include "engine/params/ProgramIndexes.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace voice_test;
namespace lay = zorv::vortan::arpeggiator_layout;
namespace pi = zorv::vortan::program_index;
namespace gi = zorv::vortan::global_index;

constexpr double kSilence = 1e-5; // -100 dBFS
constexpr int kKey = 60;

enum class Sound
{
    Poly,
    Mono,
    Drums,
    LatchedArpeggiator,
};

struct Pattern
{
    const char* name;
    Sound sound;
    int strikes;     // note-ons of the one key, no note-off between them
    bool damperDown; // the pedal is down while the key is struck
};

std::string patternName(const ::testing::TestParamInfo<Pattern>& info)
{
    return info.param.name;
}

void PrintTo(const Pattern& p, std::ostream* os)
{
    *os << p.name;
}

/** The engine root playing one of the sounds, driven as a host drives it. */
class Keyboard : public SoundingEngine
{
public:
    /** A sustaining sine (sustain level 99, release time 40) in program mode, set up as the
        pattern's sound. */
    void startSound(Sound sound)
    {
        rig.osc(vf::AmpEgReleaseTime, 40);
        if (sound == Sound::Mono) rig.common(vf::KeyAssign, 1);
        if (sound == Sound::Drums)
        {
            rig.common(vf::OscillatorMode, 2);
            rig.drumKeyPlaysSine(kKey);
        }
        if (sound == Sound::LatchedArpeggiator)
        {
            uint8_t* block = rig.program() + lay::kProgramBlock;
            block[lay::kOctaveResolution] = 1 << 2; // one octave, 48 ticks a step
            block[lay::kGate] = 80;
            block[lay::kVelocity] = 100;
            block[lay::kTopKey] = 127;
            block[lay::kTopVelocity] = 127;
            block[lay::kBottomVelocity] = 1;
        }
        start(1);
        if (sound == Sound::LatchedArpeggiator)
        {
            engine->setGlobalParameter(static_cast<int>(gi::kEnableProgramArpeggiator), 1);
            engine->setGlobalParameter(static_cast<int>(gi::kEnableArpeggiatorLatch), 1);
            engine->setProgramParameter(pi::kArpeggiatorLatch, 1);
            engine->setProgramParameter(pi::kArpeggiatorSwitch, 1);
            block(512);
        }
    }
    void send(int status, int data1, int data2)
    {
        engine->handleMidiInput(static_cast<uint8_t>(status), static_cast<uint8_t>(data1),
                                static_cast<uint8_t>(data2), 0);
    }
    /** The key struck `strikes` times, 0.1 s apart, with the pedal down when asked. */
    void strike(const Pattern& p)
    {
        if (p.damperDown) send(0xB0, 64, 127);
        for (int i = 0; i < p.strikes; ++i)
        {
            send(0x90, kKey, 100);
            play(4800);
        }
        play(24000);
    }
    /** The host's Stop: sustain pedal up and All Notes Off on every channel. */
    void hostStop()
    {
        for (int channel = 0; channel < 16; ++channel)
        {
            send(0xB0 | channel, 64, 0);
            send(0xB0 | channel, 123, 0);
        }
    }
    /** Samples from now until the output stays below -100 dBFS (within `span` samples). */
    size_t samplesToSilence(size_t span = 96000)
    {
        const std::vector<float> out = play(span);
        size_t last = 0;
        for (size_t i = 0; i < out.size(); ++i)
            if (std::fabs(out[i]) >= kSilence) last = i + 1;
        return last;
    }
};

/** The release time of one struck note of the plain sound: note-off to silence. */
size_t releaseTime()
{
    Keyboard reference;
    reference.startSound(Sound::Poly);
    reference.send(0x90, kKey, 100);
    reference.play(24000);
    reference.send(0x80, kKey, 0);
    return reference.samplesToSilence();
}

class RepeatedKey : public ::testing::TestWithParam<Pattern>
{
protected:
    // Measured before any fixture's rig installs its sample tables (the rigs share that slot).
    static void SetUpTestSuite() { release = releaseTime(); }
    static inline size_t release = 0;
    Keyboard k;
};

const Pattern kPatterns[] = {
    {"Poly2", Sound::Poly, 2, false},
    {"Poly4", Sound::Poly, 4, false},
    {"Poly2Damper", Sound::Poly, 2, true},
    {"Poly4Damper", Sound::Poly, 4, true},
    {"Mono2", Sound::Mono, 2, false},
    {"Mono4", Sound::Mono, 4, false},
    {"Mono2Damper", Sound::Mono, 2, true},
    {"Mono4Damper", Sound::Mono, 4, true},
    {"Drums2", Sound::Drums, 2, false},
    {"Drums4", Sound::Drums, 4, false},
    {"Drums4Damper", Sound::Drums, 4, true},
    {"LatchedArpeggiator2", Sound::LatchedArpeggiator, 2, false},
    {"LatchedArpeggiator4", Sound::LatchedArpeggiator, 4, false},
    {"LatchedArpeggiator4Damper", Sound::LatchedArpeggiator, 4, true},
};

TEST_P(RepeatedKey, HostStopSilencesEveryVoiceWithinTheReleaseTime)
{
    const Pattern& p = GetParam();
    ASSERT_GT(release, 1000u);
    ASSERT_LT(release, 48000u);

    k.startSound(p.sound);
    k.strike(p);
    ASSERT_GT(vortan_test::peakAbs(k.play(4800)), 0.01) << "the key sounds before the Stop";
    if (p.sound == Sound::LatchedArpeggiator)
    {
        ASSERT_EQ(k.engine->voiceEngine().arpeggiators()->arpeggiator(0).noteCount(), 1) << "latched";
    }
    k.hostStop();
    // Within the release time (and one block) it is silent, and stays so.
    EXPECT_LE(k.samplesToSilence(), release + 512);
    EXPECT_EQ(k.engine->voiceEngine().getActiveVoiceCount(), 0);
    EXPECT_LT(vortan_test::peakAbs(k.play(48000)), kSilence);
}

INSTANTIATE_TEST_SUITE_P(OverlapPatterns, RepeatedKey, ::testing::ValuesIn(kPatterns), patternName);

TEST_F(RepeatedKey, AllNotesOffLeavesToThePedalsWhatTheyHold)
{
    // The damper holds both notes; the sostenuto, pressed between the two, only the first.
    for (const auto& [pedal, kept] : {std::pair{64, 2}, std::pair{66, 1}})
    {
        Keyboard keys;
        keys.startSound(Sound::Poly);
        keys.send(0x90, kKey, 100);
        keys.play(4800);
        keys.send(0xB0, pedal, 127);
        keys.send(0x90, kKey, 100);
        keys.play(4800);
        keys.send(0xB0, 123, 0);
        keys.play(48000);
        EXPECT_GT(vortan_test::peakAbs(keys.play(4800)), 0.01) << "pedal " << pedal;
        EXPECT_EQ(keys.engine->voiceEngine().getActiveVoiceCount(), kept) << "pedal " << pedal;
        keys.send(0xB0, pedal, 0);
        EXPECT_LE(keys.samplesToSilence(), release + 512) << "pedal " << pedal;
        EXPECT_EQ(keys.engine->voiceEngine().getActiveVoiceCount(), 0) << "pedal " << pedal;
    }
}

TEST_F(RepeatedKey, AfterAllNotesOffAMonoTimbreHasNoKeyToReturnTo)
{
    Keyboard keys;
    keys.startSound(Sound::Mono);
    keys.send(0x90, kKey, 100);
    keys.send(0x90, kKey, 100);
    keys.play(4800);
    keys.send(0xB0, 123, 0);
    keys.play(48000);
    keys.send(0x90, kKey + 4, 100);
    keys.play(4800);
    keys.send(0x80, kKey + 4, 0);
    EXPECT_LE(keys.samplesToSilence(), release + 512);
    EXPECT_EQ(keys.engine->voiceEngine().getActiveVoiceCount(), 0);
}

// Note-offs alone: the key struck three times, then released three times. Poly releases one
// note per note-off, the oldest first (both oscillators of a Double program's note at once);
// mono sounds until the last press is let go; a drum key's note-off ends all its notes. After
// as many note-offs as presses nothing is left.
TEST_F(RepeatedKey, EachNoteOffReleasesWhatItShouldAndTheLastLeavesNothing)
{
    struct Case
    {
        const char* name;
        Sound sound;
        bool doubleMode;
        std::vector<int> activeAfterEachNoteOff;
    };
    const Case cases[] = {
        {"poly", Sound::Poly, false, {2, 1, 0}},
        {"poly double", Sound::Poly, true, {4, 2, 0}},
        {"mono", Sound::Mono, false, {1, 1, 0}},
        {"drums", Sound::Drums, false, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Keyboard keys;
        if (c.doubleMode)
        {
            keys.rig.setupProgram(kSine, 1);
            keys.rig.osc(vf::AmpEgReleaseTime, 40, 1);
            keys.rig.common(vf::OscillatorMode, 1);
        }
        keys.startSound(c.sound);
        for (int i = 0; i < 3; ++i)
        {
            keys.send(0x90, kKey, 100);
            keys.play(4800);
        }
        std::vector<int> active;
        for (int i = 0; i < 3; ++i)
        {
            keys.send(0x80, kKey, 0);
            keys.play(512);
            active.push_back(keys.engine->voiceEngine().getActiveVoiceCount());
        }
        EXPECT_EQ(active, c.activeAfterEachNoteOff) << c.name;
        EXPECT_LE(keys.samplesToSilence(), release + 512) << c.name;
    }
}

} // namespace
