// Voice allocation and note handling: stealing order, repeated keys, single trigger,
// mono priority, damper and sostenuto.

#include "VoiceTestRig.h"

#include <gtest/gtest.h>

namespace
{
using namespace voice_test;

// Returns the keys of the active voices, which the tests read as oldest first. The buffer of 256
// matches the largest voice count used here and is then cut to the count the engine reports.
std::vector<int> activeKeys(VoiceEngine& engine)
{
    std::vector<int> keys(256);
    keys.resize(static_cast<size_t>(engine.getActiveKeys(keys.data(), 256)));
    return keys;
}

class VoiceStealing : public ::testing::TestWithParam<int>
{
};

// With 128 voices the keys are 0 to 127 once; with 256 they run through twice. In both cases the
// extra note pushes out the first key 0, so key 1 becomes the oldest.
TEST_P(VoiceStealing, TheOldestNoteNotHeldGoesFirstElseTheOldest)
{
    const int n = GetParam();
    VoiceRig rig;
    rig.engine.setMaxVoices(static_cast<unsigned>(n));
    rig.osc(vf::AmpEgReleaseTime, 60);
    for (int i = 0; i < n; ++i) rig.note(i % 128, 100); // repeated keys are separate notes
    rig.render(1000);
    ASSERT_EQ(rig.engine.getActiveVoiceCount(), n);

    // Every note held: the oldest of all goes.
    rig.note(127 - 0, 90);
    rig.render(200);
    auto keys = activeKeys(rig.engine);
    ASSERT_EQ(static_cast<int>(keys.size()), n);
    EXPECT_EQ(keys.front(), 1 % 128);
    EXPECT_EQ(keys.back(), 127);

    // Damper down, one younger note released: it is kept only by the damper and is
    // taken before the older held notes.
    rig.cc(64, 127);
    rig.noteOff(5);
    rig.render(200);
    // The damper keeps the released note active, so all n voices are still in use and the next
    // note has to steal one.
    ASSERT_EQ(rig.engine.getActiveVoiceCount(), n);
    rig.note(126, 90);
    rig.render(200);
    keys = activeKeys(rig.engine);
    EXPECT_EQ(keys.front(), 1 % 128);
    // With 128 voices key 5 sounded once, and that note was taken. With 256 it sounded twice, the
    // note off released one of them, and the other is still held.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), 5), n > 128 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(VoiceCounts, VoiceStealing, ::testing::Values(128, 256));

TEST(VoiceAllocation, ARepeatedKeyReleasesOneNotePerNoteOffOldestFirst)
{
    VoiceRig rig;
    rig.osc(vf::AmpEgReleaseTime, 0);
    rig.note(60, 100);
    rig.render(100);
    rig.note(60, 100);
    rig.render(100);
    EXPECT_EQ(rig.engine.getActiveVoiceCount(), 2);
    // Both notes share key 60, so a note off must end one of them and leave the other: the count
    // goes from 2 to 1 to 0.
    rig.noteOff(60);
    rig.render(100);
    EXPECT_EQ(rig.engine.getActiveVoiceCount(), 1);
    rig.noteOff(60);
    rig.render(100);
    EXPECT_EQ(rig.engine.getActiveVoiceCount(), 0);
}

TEST(VoiceAllocation, SingleTriggerKillsTheSoundingKey)
{
    VoiceRig rig;
    rig.common(vf::SingleTrigger, 1);
    rig.note(60, 100);
    rig.render(1000);
    // No note off comes in between, so the second note on itself has to end the first voice. The
    // sounding count would be 2 if that voice were still fading out.
    rig.note(60, 100);
    rig.render(1000);
    EXPECT_EQ(rig.engine.getActiveVoiceCount(), 1);
    EXPECT_EQ(rig.engine.getSoundingVoiceCount(), 1);
}

TEST(VoiceAllocation, MonoPriorities)
{
    struct Case
    {
        int priority;
        std::vector<int> pressed;
        int sounding;
    };
    // The keys are pressed in the listed order and all stay down. In the third case the later 67
    // does not displace the lowest key 60; in the fourth the later 64 does not displace the
    // highest key 67.
    const Case cases[] = {
        {2, {60, 64}, 64}, // last
        {0, {64, 60}, 60}, // lowest
        {0, {64, 60, 67}, 60},
        {1, {60, 67, 64}, 67}, // highest
    };
    for (const Case& c : cases)
    {
        VoiceRig rig;
        rig.common(vf::KeyAssign, 1);
        rig.common(vf::Priority, c.priority);
        for (int key : c.pressed)
        {
            rig.note(key, 100);
            rig.render(300);
        }
        ASSERT_EQ(rig.engine.getActiveVoiceCount(), 1);
        EXPECT_EQ(activeKeys(rig.engine).front(), c.sounding) << "priority " << c.priority;
    }

    // Releasing the last key returns to the one still held.
    VoiceRig rig;
    rig.common(vf::KeyAssign, 1);
    rig.common(vf::Priority, 2);
    rig.note(60, 100);
    rig.render(300);
    rig.note(64, 100);
    rig.render(300);
    // Key 60 is still down but silent here. It must sound again without a new note on, so the
    // engine has to remember held keys that lost priority.
    rig.noteOff(64);
    rig.render(300);
    EXPECT_EQ(activeKeys(rig.engine), std::vector<int>{60});
}

TEST(VoiceAllocation, DamperHoldsFrom80)
{
    // The pedal counts as down from 80, not from the middle value 64. Where the note is kept,
    // moving the controller to 0 must then release it.
    for (auto [value, kept] : {std::pair{79, false}, {80, true}, {64, false}})
    {
        VoiceRig rig;
        rig.cc(64, value);
        rig.note(60, 100);
        rig.render(200);
        rig.noteOff(60);
        rig.render(200);
        EXPECT_EQ(rig.engine.getActiveVoiceCount(), kept ? 1 : 0) << value;
        rig.cc(64, 0);
        rig.render(200);
        EXPECT_EQ(rig.engine.getActiveVoiceCount(), 0) << value;
    }
}

TEST(VoiceAllocation, SostenutoCatchesHeldKeysOnly)
{
    VoiceRig rig;
    rig.note(60, 100);
    rig.render(200);
    // Key 60 is down at this moment and key 64 is not yet, so the pedal holds just 60 once both
    // are released.
    rig.cc(66, 127);
    rig.note(64, 100);
    rig.render(200);
    rig.noteOff(60);
    rig.noteOff(64);
    rig.render(200);
    EXPECT_EQ(activeKeys(rig.engine), std::vector<int>{60});
    rig.cc(66, 0);
    rig.render(200);
    EXPECT_EQ(rig.engine.getActiveVoiceCount(), 0);
}

TEST(VoiceAllocation, AllNotesOffAndAllSoundOff)
{
    VoiceRig rig;
    // The long release keeps the two counts apart: after controller 123 the notes are no longer
    // active but still sound, until controller 120 ends them.
    rig.osc(vf::AmpEgReleaseTime, 80);
    rig.note(60, 100);
    rig.note(64, 100);
    rig.render(200);
    rig.cc(123, 0);
    rig.render(200);
    EXPECT_EQ(rig.engine.getActiveVoiceCount(), 0);
    EXPECT_EQ(rig.engine.getSoundingVoiceCount(), 2); // still in their release
    rig.cc(120, 0);
    rig.render(400);
    EXPECT_EQ(rig.engine.getSoundingVoiceCount(), 0);
}

} // namespace
