// Fixed phrases through the engine root, compared sample by sample (each output channel)
// with renders kept in tests/engine/core/reference. The renderer may change the order of
// its floating-point sums, nothing else: every sample stays within -100 dBFS of the file.
// VORTAN_RECORD_REFERENCE=1 writes the files anew from the renderer under test.

#include "EngineTestRig.h"
#include "engine/core/Arpeggiator.h"
#include "engine/core/VoiceLanes.h"
#include "engine/params/CombinationIndexes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace voice_test;
namespace gi = zorv::vortan::global_index;
namespace lay = zorv::vortan::arpeggiator_layout;

constexpr double kTolerance = 1e-5; // -100 dBFS
// Events are handed over and audio is rendered in steps of this size. The phrase lengths, 4096 and
// 8192 frames, are 16 and 32 whole blocks; a length in between would be rendered up to the end of
// its last block.
constexpr int kBlock = 256;

// A MIDI message at a frame counted from the start of the recorded output. Within a phrase events
// must stand in ascending frame order, because renderPhrase walks them once with a single index.
struct Event
{
    int frame;
    uint8_t status, data1, data2;
};

struct Phrase
{
    const char* name;
    // Runs on the rig before the engine starts, so it can edit the program and sample headers
    // directly.
    void (*setup)(VoiceRig&);
    std::vector<Event> events;
    int frames = 4096;
    int maxVoicesIndex = -1; // the global Maximum Voice Number (4: 128, 5: 256)
    bool arpeggiator = false;
};

Event on(int frame, int key, int velocity = 100)
{
    return {frame, 0x90, static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)};
}
Event off(int frame, int key)
{
    return {frame, 0x80, static_cast<uint8_t>(key), 0};
}
Event cc(int frame, int controller, int value)
{
    return {frame, 0xB0, static_cast<uint8_t>(controller), static_cast<uint8_t>(value)};
}
// The 14-bit value travels low seven bits first: 12000 becomes 96 and 93 (93 * 128 + 96), and the
// centre, 8192, becomes 0 and 64.
Event bend(int frame, int value)
{
    return {frame, 0xE0, static_cast<uint8_t>(value & 127), static_cast<uint8_t>(value >> 7)};
}

/** `count` notes a few samples apart on keys that wrap, each released 1500 samples later. */
std::vector<Event> manyNotes(int count)
{
    std::vector<Event> events;
    for (int i = 0; i < count; ++i)
    {
        // 7 and 96 share no factor, so 96 successive notes take 96 different keys (24 to 119)
        // before the first key returns.
        const int key = 24 + (i * 7) % 96;
        events.push_back(on(i * 13, key, 60 + i % 60));
        // Only every third note gets a note-off. As 96 is a multiple of 3, a returning key falls
        // in the same third, so the other keys are never released and keep pressing on the voice
        // limit.
        if (i % 3 == 0) events.push_back(off(i * 13 + 1500, key));
    }
    // No two events share a frame.
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    // Note-ons fall on multiples of 13 and note-offs 5 past one (1500 = 115 * 13 + 5), so frames
    // never tie. A tie would matter: std::sort may put equal elements in either order.
    return events;
}

void ringing(VoiceRig& rig)
{
    rig.osc(vf::AmpEgReleaseTime, 40);
    rig.osc(vf::FilterAFrequency, 70);
    rig.osc(vf::FilterResonance, 60);
    rig.osc(vf::OutputPan, 30);
}

void threePointBandpass(VoiceRig& rig)
{
    rig.setupProgram(kNoise);
    // Header 3 is the noise sample's; the flag must go to the header of the sample the program
    // plays.
    rig.setHeaderFlags(3, SampleHeader::kThreePoint);
    rig.osc(vf::FilterType, 1);
    rig.osc(vf::FilterAFrequency, 75);
    rig.osc(vf::FilterAFrequency + vf::kFilterBFieldOffset, 30);
    rig.osc(vf::Lfo1Waveform, 6);
    rig.osc(vf::PitchLfo1Intensity, 10);
    rig.osc(vf::AmpLfo2Intensity, 20);
    rig.osc(vf::FilterLfo1Intensity, 30);
    rig.osc(vf::FilterLfo1Intensity + vf::kFilterBFieldOffset, 30);
    rig.osc(vf::AmpEgReleaseTime, 30);
}

void monoLegatoGlide(VoiceRig& rig)
{
    rig.common(vf::KeyAssign, 1);
    rig.common(vf::Legato, 1);
    rig.osc(vf::Portamento, 1);
    rig.osc(vf::PortamentoTime, 50);
}

void polyGlide(VoiceRig& rig)
{
    rig.setHeaderFlags(0, SampleHeader::kThreePoint);
    rig.osc(vf::Portamento, 1);
    rig.osc(vf::PortamentoTime, 40);
    rig.osc(vf::AmpEgReleaseTime, 20);
}

void reverse(VoiceRig& rig)
{
    // With the reverse switch on, this sample keeps looping, so its notes sound until they are
    // released; reverseOnce uses the plain ramp, which ends by itself after one downward read.
    rig.setupProgram(kRampStoredReversed);
    rig.osc(vf::HiReverse, 1);
    rig.osc(vf::LowReverse, 1);
    rig.osc(vf::AmpEgReleaseTime, 20);
}

void reverseOnce(VoiceRig& rig)
{
    rig.setupProgram(kRamp);
    rig.osc(vf::HiReverse, 1);
    rig.osc(vf::LowReverse, 1);
}

void drums(VoiceRig& rig)
{
    rig.common(vf::OscillatorMode, 2);
    // Key 10 of the phrase has no record here and borrows that of key 24, the next assigned key.
    for (int key : {24, 30, 31, 36}) rig.drumKeyPlaysSine(key);
    rig.drum(36, vf::LayerReverse, 1);
    // Sharing group 2 makes key 31 at frame 900 cut off key 30, and key 30 at frame 2600 cut off
    // key 31.
    rig.drum(30, vf::ExclusiveGroup, 2);
    rig.drum(31, vf::ExclusiveGroup, 2);
}

void damper(VoiceRig& rig)
{
    rig.osc(vf::AmpEgReleaseTime, 30);
    rig.osc(vf::FilterType, 1);
    rig.osc(vf::FilterAFrequency + vf::kFilterBFieldOffset, 10);
}

void arpeggiated(VoiceRig& rig)
{
    uint8_t* p = rig.program();
    p[lay::kSwitchByte] = 1;
    uint8_t* block = p + lay::kProgramBlock;
    block[lay::kPatternLow] = 0;
    block[lay::kOctaveResolution] = 1; // two octaves, the finest resolution
    block[lay::kGate] = 40;
    block[lay::kVelocity] = 90;
    block[lay::kTopKey] = 127;
    block[lay::kBottomKey] = 0;
    block[lay::kTopVelocity] = 127;
    block[lay::kBottomVelocity] = 1;
    rig.osc(vf::AmpEgReleaseTime, 10);
}

void quiet(VoiceRig& rig)
{
    rig.osc(vf::AmpLevel, 30);
    rig.osc(vf::AmpEgReleaseTime, 25);
    rig.osc(vf::Lfo1Waveform, 3);
    rig.osc(vf::PitchLfo1Intensity, 5);
}

// Each name is also the name of a reference file, so names must be unique, and a change to a
// phrase's setup, events or length calls for a new recording.
const std::vector<Phrase>& phrases()
{
    static const std::vector<Phrase> all = {
        {"poly", ringing, {on(0, 60), on(37, 64, 80), on(700, 67, 50), off(2500, 64), off(3001, 60)}},
        {"three_point_bandpass", threePointBandpass, {on(5, 57), on(1200, 81, 70), off(3000, 57)}},
        {"mono_legato_glide",
         monoLegatoGlide,
         {on(0, 60), on(900, 72), off(1700, 72), on(2000, 55), off(3500, 55), off(3600, 60)}},
        {"poly_glide_bend",
         polyGlide,
         {on(10, 48), bend(300, 12000), bend(301, 14000), on(1100, 60), bend(2000, 2000), off(2900, 48),
          bend(3000, 8192)}},
        {"reverse", reverse, {on(0, 69), on(1500, 76), off(3000, 69)}},
        {"reverse_once", reverseOnce, {on(3, 96), on(2000, 90)}},
        {"drums_exclusive",
         drums,
         {on(0, 24), on(200, 30), on(900, 31), on(901, 10, 70), on(1800, 36), on(2600, 30), off(3000, 24)}},
        {"damper",
         damper,
         {on(0, 60), cc(400, 64, 127), off(600, 60), on(800, 67), off(1000, 67), cc(2500, 64, 0),
          on(3000, 72)}},
        {"arpeggiator", arpeggiated, {on(0, 60), on(1, 64), on(2, 67), off(5000, 64)}, 8192, -1, true},
        {"steal_128", quiet, manyNotes(150), 4096, 4},
        {"steal_256", quiet, manyNotes(280), 4096, 5},
    };
    return all;
}

/** The phrase's left and right outputs, interleaved. */
std::vector<float> renderPhrase(const Phrase& phrase)
{
    SoundingEngine s;
    phrase.setup(s.rig);
    s.start(1);
    if (phrase.maxVoicesIndex >= 0)
        s.engine->setGlobalParameter(gi::kMaximumVoiceNumber, phrase.maxVoicesIndex);
    if (phrase.arpeggiator)
    {
        // Following a host tempo fixed at 200 keeps the arpeggiator's steps from depending on any
        // other tempo setting.
        s.engine->setGlobalParameter(gi::kTempoSyncToHost, 1);
        s.engine->setHostTempo(200.0f);
        s.engine->setGlobalParameter(gi::kEnableProgramArpeggiator, 1);
    }
    // This block is rendered but not kept; frame 0 of the phrase is the first sample after it.
    s.block(kBlock);
    std::vector<float> out;
    size_t next = 0;
    for (int start = 0; start < phrase.frames; start += kBlock)
    {
        // Takes the events that fall inside this block and passes their offset in it: frame 700
        // goes out in the block starting at 512, with offset 188. Since next only moves forward,
        // an event listed too late would get a negative offset.
        for (; next < phrase.events.size() && phrase.events[next].frame < start + kBlock; ++next)
        {
            const Event& e = phrase.events[next];
            s.engine->handleMidiInput(e.status, e.data1, e.data2, e.frame - start);
        }
        s.block(kBlock);
        for (int i = 0; i < kBlock; ++i)
        {
            // Frame f lands at 2f (left) and 2f + 1 (right); the failure message relies on this to
            // name channel and frame.
            out.push_back(s.left[static_cast<size_t>(i)]);
            out.push_back(s.right[static_cast<size_t>(i)]);
        }
    }
    return out;
}

std::string referencePath(const Phrase& phrase)
{
    // Appended step by step: GCC's bounds warning misfires on a chain of + over a short folder
    // name, so the build would fail in some clone folders and not in others.
    std::string path = VORTAN_REFERENCE_RENDER_DIR;
    path += '/';
    path += phrase.name;
    path += ".f32";
    return path;
}

/** Four-lane runs only, or neighbouring groups in eight lanes where the processor can. */
class VoiceRenderReference : public ::testing::TestWithParam<bool>
{
protected:
    // The switch is global and outlives the test, so it is set before any rendering and put back
    // to true in TearDown for the tests that follow.
    void SetUp() override { zorv::vortan::allowWideLanes(GetParam()); }
    void TearDown() override { zorv::vortan::allowWideLanes(true); }
};

TEST_P(VoiceRenderReference, EveryPhraseMatchesItsReferenceOnBothChannels)
{
    // The variable only has to exist; its value is not looked at, so even 0 starts a recording.
    const bool record = std::getenv("VORTAN_RECORD_REFERENCE") != nullptr;
    // Both parameters use the same paths, so without the skip the wide run would overwrite the
    // four-lane files.
    if (record && GetParam()) GTEST_SKIP() << "recorded from the four-lane runs only";
    for (const Phrase& phrase : phrases())
    {
        const std::vector<float> rendered = renderPhrase(phrase);
        const std::string path = referencePath(phrase);
        if (record)
        {
            // The file is bare floats in the machine's byte order, without a header: 4096 frames
            // take 4096 * 2 * 4 = 32768 bytes.
            std::ofstream file(path, std::ios::binary);
            file.write(reinterpret_cast<const char*>(rendered.data()),
                       static_cast<std::streamsize>(rendered.size() * sizeof(float)));
            continue;
        }
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file) << "cannot read " << path;
        std::vector<float> reference(rendered.size());
        file.read(reinterpret_cast<char*>(reference.data()),
                  static_cast<std::streamsize>(reference.size() * sizeof(float)));
        // A file shorter than the render fails here, before its zero-filled rest could be
        // compared. Unlike the EXPECT checks below, this ends the test without trying the
        // remaining phrases.
        ASSERT_EQ(static_cast<size_t>(file.gcount()), reference.size() * sizeof(float)) << path;
        // The peak is taken from the reference, so a silent recording cannot pass by matching a
        // silent render.
        double peak = 0.0;
        for (float v : reference) peak = std::max(peak, static_cast<double>(std::abs(v)));
        EXPECT_GT(peak, 0.01) << phrase.name << " is silent";
        // Stops at the first sample out of tolerance, or at the size when all match. A NaN fails
        // the comparison and stops it too. Index 2401 is reported as right, frame 1200.
        size_t i = 0;
        while (i < rendered.size() && std::abs(rendered[i] - reference[i]) <= kTolerance) ++i;
        EXPECT_EQ(i, rendered.size())
            << phrase.name << (i % 2 == 0 ? " left" : " right") << " departs at frame " << i / 2;
    }
}

INSTANTIATE_TEST_SUITE_P(Lanes, VoiceRenderReference, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& lanes)
                         { return lanes.param ? "WideWhereAvailable" : "FourLanes"; });

} // namespace
