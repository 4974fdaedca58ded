/*
 * Checks how parameter writes travel from the caller to the engine and back. A set call usually
 * clamps the value, makes it readable at once and queues it; process drains the queue before it
 * handles the chunk's first event. Tests therefore call block between a write and a look at the
 * edit area. The first fixture works without wave memory on blank records, and the two derived
 * from it add the voice rig's samples so that solo, mute, status and arpeggiator settings can be
 * heard in the output. The last test starts from the factory program instead.
 */
#include "engine/core/VortanLibrary.h"
#include "engine/params/CombinationIndexes.h"
#include "engine/params/CombinationRecord.h"

#include "engine/core/VoiceTestRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using namespace zorv::vortan;
namespace ci = combination_index;

constexpr uint64_t kProgramOsc1HiLevel = 139; // value type 3, oscillator 1 byte 3
// Parameter 139 is stored in this byte of the edited program, so tests can compare the value read
// back with what has really been applied.
constexpr size_t kOsc1HiLevelByte = kOscillatorBlockOffset + 3;

// Arpeggiator settings: program indexes 81 .. 94, the same fields from combination index 84
// (A) and 98 (B).
constexpr uint64_t kProgramArpeggiatorTempo = 79;
// Tests write this switch after the settings, so the arpeggiator starts with all of them in place.
constexpr uint64_t kProgramArpeggiatorSwitch = 80;
constexpr uint64_t kProgramArpeggiatorFirst = 81;
// Value 1 gives sixteenths and value 3 eighths, which are 6000 and 12000 samples at 120 BPM and 48
// kHz.
constexpr uint64_t kResolutionField = 2;
// Value 1 hands the timbre to arpeggiator A and value 2 to B.
constexpr size_t kArpeggiatorAssign = 36; // timbre set-up field
// Pairs of offset and value. The offset is added to 81 for a program, or to 84 or 98 for a
// combination's arpeggiators A and B; the 14 fields fill 84 to 97 exactly.
constexpr std::pair<uint64_t, int> kArpeggiatorSettings[] = {
    {0, 0},                                 // Pattern No.: P000:UP
    {1, 0},                                 // Octave 1
    {2, 1},                                 // Resolution: 48 ticks
    {3, 25},                                // Gate
    {4, 100},                               // Velocity
    {5, 0},                                 // Swing
    {6, 1},                                 // Sort
    {7, 0},                                 // Latch
    {8, 0},                                 // KeySync
    {9, 0},                                 // Keyboard
    {10, 127}, {11, 0}, {12, 127}, {13, 1}, // key and velocity zones
};
// With 0 here the program's own tempo applies and the host's is ignored.
constexpr int kGlobalTempoSyncToHost = 340;
constexpr int kGlobalEnableProgramArpeggiator = 342;

class EngineParameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No wave memory is given, as the tests that use this fixture directly look at stored
        // values and not at sound.
        engine->setWaveData(nullptr, 0);
        engine->setHostSampleRate(48000.0f);
        engine->setHostTempo(120.0f);
        clearEditArea();
    }
    /** Starts from blank records rather than the factory sounds selected at start-up. */
    void clearEditArea()
    {
        // The global settings are left alone, so tests can still read their defaults, such as 440
        // at index 14.
        EditArea& e = edit();
        std::memset(e.combination, 0, sizeof(e.combination));
        std::memset(e.timbres, 0, sizeof(e.timbres));
        std::memset(e.program, 0, sizeof(e.program));
        // The records were changed behind the parameter caches. Without these calls a later read
        // could return a value from before the clearing.
        engine->invalidateProgramCache();
        engine->invalidateCombinationCache();
    }
    // Rendering a block is also what drains the write queue, so tests call this when they need
    // their writes applied and not just for the sound.
    void block(int frames = 256)
    {
        left.assign(static_cast<size_t>(frames), 0.0f);
        right = left;
        float* out[2] = {left.data(), right.data()};
        engine->process(nullptr, out, frames);
    }
    EditArea& edit() { return engine->memory().edit; }

    std::unique_ptr<VortanLibrary> engine = std::make_unique<VortanLibrary>();
    std::vector<float> left, right;
};

struct VolumeAtNote
{
    VortanLibrary* engine;
    std::vector<int> seen;
};

// Runs for the events of a chunk while it is being processed, and notes the volume byte as it
// stands at that moment. Set-up field 4 of a timbre is stored in byte 5 of its record.
void noteSeesVolume(void* context, const TimedMidiEvent& e, uint64_t)
{
    auto* probe = static_cast<VolumeAtNote*>(context);
    if (e.kind == TimedMidiEvent::Note)
        probe->seen.push_back(probe->engine->memory().edit.combination[combination::timbreByte(0, 5)]);
}

TEST_F(EngineParameters, AQueuedWriteLandsBeforeTheNextChunksFirstEvent)
{
    block();
    // The tap keeps a bare pointer to the probe, so the probe must outlive the blocks rendered
    // here.
    VolumeAtNote probe{engine.get(), {}};
    engine->voiceEngine().setEventTap(&noteSeesVolume, &probe);
    engine->setCombinationParameter(ci::timbreSetup(0, 4), 77);
    engine->handleMidiInput(0x90, 60, 100, 0);
    EXPECT_EQ(edit().combination[combination::timbreByte(0, 5)], 0); // not applied yet
    block();
    // Exactly one note event must have passed, and the volume it met must be the queued 77 and not
    // the blank record's 0.
    ASSERT_EQ(probe.seen.size(), 1u);
    EXPECT_EQ(probe.seen[0], 77);
}

TEST_F(EngineParameters, ReadBackIsClampedAtOnceAndAppliedAtTheDrain)
{
    engine->setProgramParameter(kProgramOsc1HiLevel, 500);
    // The read returns the clamped 127 while the edit area still holds 0, so it cannot have come
    // from the record.
    EXPECT_EQ(engine->getProgramParameter(kProgramOsc1HiLevel), 127);
    EXPECT_EQ(edit().program[kOsc1HiLevelByte], 0);
    engine->setCombinationParameter(ci::timbreSetup(2, 5), -99); // Pitch Bend Range -25 .. 24
    EXPECT_EQ(engine->getCombinationParameter(ci::timbreSetup(2, 5)), -25);
    block();
    EXPECT_EQ(edit().program[kOsc1HiLevelByte], 127);
    // The record stores negative values in one unsigned byte, so -25 is kept as 231 and needs the
    // cast to read correctly.
    EXPECT_EQ(static_cast<int8_t>(edit().combination[combination::timbreByte(2, 6)]), -25);
}

TEST_F(EngineParameters, IndexesOutsideTheirSpaceReadZeroAndWriteNothing)
{
    block();
    // The copy is taken after a block, so pending work cannot show up later as a difference.
    const auto before = std::make_unique<EditArea>(edit());
    engine->setProgramParameter(5590, 7);
    engine->setCombinationParameter(47029, 7);
    // The second index, 2 to the power 40, has 32 zero low bits. Cut to 32 bits it would become
    // index 0 and change a real parameter.
    engine->setProgramParameters({{5590, 7}, {1ull << 40, 7}});
    block();
    EXPECT_EQ(std::memcmp(before.get(), &edit(), sizeof(EditArea)), 0);
    EXPECT_EQ(engine->getProgramParameter(5590), 0);
    EXPECT_EQ(engine->getCombinationParameter(47029), 0);
    EXPECT_EQ(engine->getGlobalParameter(347), 0);
}

TEST_F(EngineParameters, WritesToOneIndexAreAppliedInQueueOrder)
{
    // Index 84 is the pattern number of arpeggiator A, and applying it loads a pattern. Two loads
    // in one block show that the writes were not merged, and the final 20 shows their order.
    engine->setCombinationParameter(84, 10);
    engine->setCombinationParameter(84, 20);
    // Taken after both writes but before the block, so the count also shows that loading waits for
    // the drain.
    const uint64_t loads = engine->getPatternLoadCount(0);
    block();
    EXPECT_EQ(engine->getPatternLoadCount(0), loads + 2);
    EXPECT_EQ(engine->readCombinationParameter(84), 20);
}

TEST_F(EngineParameters, DirectRangesApplyAtOnceExceptInABatch)
{
    // A single write to this range goes straight to the timbre's copy, but the same index in a
    // batch is queued with the rest, so a batch takes effect as a whole.
    const uint64_t kitField = ci::timbreCopy(1, 503); // timbre 2, kit key 0, Higher Bank
    uint8_t* kitByte = edit().timbres[1] + kBlockDrumKitOffset + kDrumKitKeyOffset;
    engine->setCombinationParameter(kitField, 9);
    EXPECT_EQ(*kitByte, 9);
    EXPECT_EQ(engine->getCombinationParameter(kitField), 9);

    engine->setCombinationParameters({{kitField, 4}, {ci::timbreSetup(1, 4), 55}});
    // Still 9: the batch has not been drained, although the reads below already report its values.
    EXPECT_EQ(*kitByte, 9);
    // Read back at once all the same, as every other queued write is: a loaded preset's kit
    // must not read as the one before it until the next chunk.
    EXPECT_EQ(engine->getCombinationParameter(kitField), 4);
    EXPECT_EQ(engine->getCombinationParameter(ci::timbreSetup(1, 4)), 55);
    engine->setProgramParameters({{4599 + 20, 5}});
    EXPECT_EQ(engine->getProgramParameter(4599 + 20), 5);
    block();
    EXPECT_EQ(*kitByte, 4);
    EXPECT_EQ(edit().combination[combination::timbreByte(1, 5)], 55);

    // After the drain the reads must give the same values as before it, so a caller sees no jump
    // when the queue empties.
    EXPECT_EQ(engine->getCombinationParameter(kitField), 4);
    EXPECT_EQ(engine->getProgramParameter(4599 + 20), 5);

    engine->setProgramParameter(4599 + 20, 7); // pattern Length, straight into the block
    EXPECT_EQ(engine->getProgramParameter(4599 + 20), 7);
}

TEST_F(EngineParameters, SoloAndMuteReadTheEffectivePlayStates)
{
    engine->setCombinationParameter(ci::kSoloFirst + 2, 1); // Timbre 3 Solo
    block();
    // Nobody wrote Timbre 5 Mute. It reads 1 because the solo of timbre 3 silences the other
    // timbres, and the read reports that effective state.
    EXPECT_EQ(engine->getCombinationParameter(ci::kMuteFirst + 4), 1); // Timbre 5 Mute
    EXPECT_EQ(engine->getCombinationParameter(ci::kSoloFirst + 4), 0);
    EXPECT_EQ(engine->getCombinationParameter(ci::kSoloFirst + 2), 1);

    engine->setCombinationParameter(ci::kSoloFirst + 2, 0);
    engine->setCombinationParameter(ci::kSoloFirst + 1, 1); // Timbre 2 Solo, then its Mute off
    // Writing Mute off to a soloed timbre also ends its solo. Its play state returns to 0, and
    // timbre 5 is no longer muted.
    engine->setCombinationParameter(ci::kMuteFirst + 1, 0);
    block();
    EXPECT_EQ(engine->getTimbrePlayState(1), 0);
    EXPECT_EQ(engine->getCombinationParameter(ci::kMuteFirst + 4), 0);
}

TEST_F(EngineParameters, CacheSyncWaitsForAnEmptyQueue)
{
    const uint64_t pan = ci::timbreSetup(3, 9);
    // This read matters: it puts 0 in the cache, which the direct change below then makes stale.
    EXPECT_EQ(engine->getCombinationParameter(pan), 0); // fills the cache
    engine->withEngine([&] { edit().combination[combination::timbreByte(3, combination::kTimbrePanByte)] = 90; }); // a pan controller
    engine->setCombinationParameter(ci::timbreSetup(3, 4), 10);
    // One write is still queued, so the sync leaves the cache as it is. Refreshing now would bring
    // back old record values over writes that have not landed.
    engine->syncParameterCaches();
    EXPECT_EQ(engine->getCombinationParameter(pan), 0);
    block();
    // The block has emptied the queue, so this time the sync picks up the 90 from the record.
    engine->syncParameterCaches();
    EXPECT_EQ(engine->getCombinationParameter(pan), 90);
}

TEST_F(EngineParameters, ARefillKeepsWritesStillInTheQueue)
{
    engine->setProgramParameter(kProgramOsc1HiLevel, 33);
    // The edit area still holds 0 for this field. The refill has to lay the queued 33 over it, or
    // the read would fall back until the next block.
    engine->invalidateProgramCache(); // e.g. a timbre program change elsewhere
    EXPECT_EQ(engine->getProgramParameter(kProgramOsc1HiLevel), 33);
    block();
    EXPECT_EQ(engine->getProgramParameter(kProgramOsc1HiLevel), 33);
}

TEST_F(EngineParameters, ValueTextsAndValueLists)
{
    // Slot IFX1 holds "000: No Effect" (one parameter): column 24 has no descriptor.
    EXPECT_EQ(engine->getParameterValueText(5404 + 24, ParameterSpace::Program, 3), "N/A");
    EXPECT_EQ(engine->getParameterValueText(46828 + 24, ParameterSpace::Combination, 3), "N/A");
    std::vector<ParameterValueText> list;
    engine->getParameterValueList(kProgramOsc1HiLevel, ParameterSpace::Program, list);
    // The level runs from 0 to 127, so the list has 128 entries and entry 100 belongs to value
    // 100.
    ASSERT_EQ(list.size(), 128u);
    EXPECT_TRUE(list.front().valid && list.back().valid);
    EXPECT_EQ(list[100].text,
              engine->getParameterValueText(kProgramOsc1HiLevel, ParameterSpace::Program, 100));
    EXPECT_EQ(engine->getParameterName(129, ParameterSpace::Combination), "Timbre 1 Status");
    EXPECT_EQ(engine->getParameterDefault(176, ParameterSpace::Combination), 1);
    EXPECT_EQ(engine->getParameterFlags(46824, ParameterSpace::Combination), 1);
    EXPECT_EQ(engine->getParameterRange(14, ParameterSpace::Global).max, 460);
}

TEST_F(EngineParameters, GlobalDefaultsClampingAndControlAssignExclusivity)
{
    EXPECT_EQ(engine->getGlobalParameter(14), 440);
    EXPECT_EQ(engine->getGlobalParameter(10), 83);
    // The write returns the value it stored, here 460, the upper limit of index 14.
    EXPECT_EQ(engine->writeGlobalParameter(14, 500), 460);
    EXPECT_EQ(engine->getGlobalParameter(14), 460);
    // Two knobs cannot share a controller: giving 20 to index 6 sets index 8, which held it, to
    // -1.
    engine->setGlobalParameter(6, 20); // Knob1 takes Knob3's controller
    EXPECT_EQ(engine->getGlobalParameter(6), 20);
    EXPECT_EQ(engine->getGlobalParameter(8), -1);
    // The value -1 means no controller and is exempt from that rule, so index 7 may take it while
    // index 8 holds it too.
    engine->setGlobalParameter(7, -1);
    EXPECT_EQ(engine->getGlobalParameter(8), -1);
    EXPECT_EQ(engine->getGlobalParameter(6), 20);
    engine->writeGlobalParameter(338, 5);
    EXPECT_EQ(engine->voiceEngine().getMaxVoices(), 256);
}

// Rendered combinations ------------------------------------------------------------------------

/** Eight programs of the rig's 440 Hz sine, program t transposed up t semitones, in bank
    INT-A of the active set; timbre t plays program t on MIDI channel t. */
class RenderedCombination : public EngineParameters
{
protected:
    // Replaces the base set-up instead of calling it, because the engine needs the rig's wave
    // memory here. The size is passed in bytes, two for each sample.
    void SetUp() override
    {
        engine->setWaveData(reinterpret_cast<const uint8_t*>(rig.wave.data()),
                            rig.wave.size() * sizeof(int16_t));
        engine->setHostSampleRate(48000.0f);
        engine->setHostTempo(120.0f);
        clearEditArea();
        for (int t = 0; t < 8; ++t)
        {
            // Setting up oscillator 0 clears the program, so the transposition has to be written
            // after it on each pass.
            rig.setupProgram(voice_test::kSine);
            rig.osc(voice_test::vf::Transpose, t);
            // The program goes into the stored bank and not the edit area, because each timbre
            // fetches it by bank and number.
            std::memcpy(engine->memory().sets[0].programs[0][t], rig.program(), kProgramRecordSize);
            // Field 2 is the channel, 4 the volume, 9 the pan, and 1 and 0 select bank and
            // program. The selection comes last, after the program has been stored.
            const std::pair<size_t, int> setup[] = {{2, t},  {3, 0},  {4, 127},  {9, 64}, {10, 0},
                                                    {11, 0}, {17, 1}, {39, 127}, {40, 0}, {43, 127},
                                                    {44, 1}, {1, 0},  {0, t}};
            for (const auto& [field, value] : setup)
                engine->setCombinationParameter(ci::timbreSetup(t, field), value);
        }
        // Drains the set-up writes, so the tests start with all eight timbres in place.
        block();
    }
    std::vector<float> play(size_t frames)
    {
        // Whole blocks are returned, so the result can be longer than asked: 24000 frames become
        // 47 blocks, or 24064. Only the left channel is kept.
        std::vector<float> out;
        while (out.size() < frames)
        {
            block(512);
            out.insert(out.end(), left.begin(), left.end());
        }
        return out;
    }
    static double pitch(int semitones) { return 440.0 * std::pow(2.0, semitones / 12.0); }

    voice_test::VoiceRig rig;
};

TEST_F(RenderedCombination, EachTimbrePlaysItsProgramOnItsChannel)
{
    for (int t = 0; t < 8; ++t)
    {
        engine->handleMidiInput(static_cast<uint8_t>(0x90 | t), 69, 100, 0);
        const std::vector<float> sound = play(24000);
        // Drops the first tenth of a second, so the attack does not disturb the pitch measurement.
        const std::vector<float> tail(sound.begin() + 4800, sound.end());
        EXPECT_GT(vortan_test::peakAbs(tail), 0.01) << "timbre " << t;
        EXPECT_NEAR(vortan_test::zeroCrossingFrequency(tail, 48000.0), pitch(t), pitch(t) * 0.003)
            << "timbre " << t;
        engine->handleMidiInput(static_cast<uint8_t>(0x80 | t), 69, 0, 0);
        // A second of rendering lets the note die away. The last tenth must be silent, or this
        // timbre would blur the pitch of the next.
        const std::vector<float> after = play(48000);
        EXPECT_LT(vortan_test::peakAbs(std::vector<float>(after.end() - 4800, after.end())), 1e-4);
    }
}

TEST_F(RenderedCombination, SoloAndMuteRampTheTimbresInAndOut)
{
    // Timbre 1 sounds 440 Hz, timbre 2 a semitone higher. Alone, either gives its own pitch
    // and level; together they beat.
    const auto listen = [&](double& frequency, double& level)
    {
        // The measurement uses the last 9600 samples and leaves the ones before it, over 0.2 s,
        // for the ramp of a solo or mute change to finish.
        const std::vector<float> sound = play(19200);
        const std::vector<float> tail(sound.end() - 9600, sound.end());
        frequency = vortan_test::zeroCrossingFrequency(tail, 48000.0);
        level = vortan_test::fitSine(tail, frequency, 48000.0).amplitude;
    };
    double frequency = 0, single = 0, level = 0;
    engine->handleMidiInput(0x90, 69, 100, 0);
    listen(frequency, single);
    ASSERT_NEAR(frequency, pitch(0), 1.0);
    engine->handleMidiInput(0x91, 69, 100, 0);
    listen(frequency, level);
    // 440 and 466.2 Hz sounding together give irregular zero crossings, so the measured frequency
    // leaves 440 by more than 5 Hz.
    EXPECT_GT(std::fabs(frequency - pitch(0)), 5.0); // both sound

    engine->setCombinationParameter(ci::kSoloFirst + 1, 1); // Timbre 2 Solo silences timbre 1
    listen(frequency, level);
    EXPECT_NEAR(frequency, pitch(1), 0.5);
    // The programs differ only in transposition, so timbre 2 alone must reach the level measured
    // for timbre 1 alone.
    EXPECT_NEAR(level, single, single * 0.02);

    engine->setCombinationParameter(ci::kMuteFirst + 1, 1); // Timbre 2 Mute ends its solo
    listen(frequency, level);
    EXPECT_NEAR(frequency, pitch(0), 0.5);
    EXPECT_NEAR(level, single, single * 0.02);

    engine->setCombinationParameter(ci::kMuteFirst + 1, 0);
    listen(frequency, level);
    // No new note was sent, so timbre 2 comes back with the note it has held since the start:
    // muting silences a voice without ending it.
    EXPECT_GT(std::fabs(frequency - pitch(0)), 5.0);
}

TEST_F(RenderedCombination, AStatusWriteStopsEveryNote)
{
    engine->handleMidiInput(0x90, 69, 100, 0);
    engine->handleMidiInput(0x92, 69, 100, 0);
    ASSERT_GT(vortan_test::peakAbs(play(9600)), 0.01);
    // Notes are held on timbres 1 and 3 and no note-off is sent, so the silence that follows can
    // only come from the Status write of timbre 6.
    engine->setCombinationParameter(ci::timbreSetup(5, 3), 1); // another timbre's Status
    const std::vector<float> after = play(48000);
    EXPECT_LT(vortan_test::peakAbs(std::vector<float>(after.end() - 4800, after.end())), 1e-4);
}

TEST_F(RenderedCombination, BothArpeggiatorsPlayTheirOwnTimbres)
{
    // Timbres 1 and 2 both listen on channel 1; timbre 1 is driven by arpeggiator A in
    // sixteenths (6000 samples at 120 BPM), timbre 2 by arpeggiator B in eighths (12000).
    engine->setCombinationParameter(ci::timbreSetup(1, 2), 0);
    engine->setCombinationParameter(ci::timbreSetup(0, kArpeggiatorAssign), 1);
    engine->setCombinationParameter(ci::timbreSetup(1, kArpeggiatorAssign), 2);
    for (const uint64_t first : {ci::kArpeggiatorAFirst, ci::kArpeggiatorBFirst})
        for (const auto& [field, value] : kArpeggiatorSettings)
            engine->setCombinationParameter(first + field, value);
    // The loop gave both arpeggiators the same settings. This changes only B, so a mix-up between
    // the two would show as a wrong step length.
    engine->setCombinationParameter(ci::kArpeggiatorBFirst + kResolutionField, 3);
    engine->setCombinationParameter(ci::kArpeggiatorRunA, 1);
    engine->setCombinationParameter(ci::kArpeggiatorRunB, 1);
    engine->setCombinationParameter(ci::kArpeggiatorSwitch, 1);
    block();
    engine->handleMidiInput(0x90, 69, 100, 0);

    const auto steps = [&](int timbre, double stepLength, double frequency)
    {
        SCOPED_TRACE(testing::Message() << "timbre " << timbre + 1);
        const std::vector<float> sound = play(72000);
        const auto at = voice_test::onsets(sound);
        ASSERT_GE(at.size(), 4u);
        // The first interval is skipped, because the recording can start in the middle of a step.
        for (size_t i = 2; i < at.size(); ++i)
            EXPECT_NEAR(static_cast<double>(at[i] - at[i - 1]), stepLength, 50.0) << "step " << i;
        // The last step that still has its whole note inside the recording.
        const size_t last = at.back() + 1300 <= sound.size() ? at.back() : at[at.size() - 2];
        // The window skips 100 samples of attack and is 1200 long. With a gate of 25 % a sixteenth
        // sounds for about 1500 samples, so the window ends while the note still sounds.
        const std::vector<float> note(sound.begin() + static_cast<std::ptrdiff_t>(last) + 100,
                                      sound.begin() + static_cast<std::ptrdiff_t>(last) + 1300);
        EXPECT_NEAR(vortan_test::zeroCrossingFrequency(note, 48000.0), frequency, frequency * 0.01);
    };
    engine->setCombinationParameter(ci::kSoloFirst, 1); // hear timbre 1 alone
    steps(0, 6000.0, pitch(0));
    // The first solo is taken back before the next is set, so that timbre 2 is heard by itself.
    engine->setCombinationParameter(ci::kSoloFirst, 0);
    engine->setCombinationParameter(ci::kSoloFirst + 1, 1); // then timbre 2 alone
    steps(1, 12000.0, pitch(1));
}

TEST_F(RenderedCombination, ArpeggiatorAPlaysTheCombinationsUserPattern)
{
    // A two-step user pattern: the key, then the key an octave up.
    engine->setCombinationParameter(ci::timbreSetup(0, kArpeggiatorAssign), 1);
    for (const auto& [field, value] : kArpeggiatorSettings)
        engine->setCombinationParameter(ci::kArpeggiatorAFirst + field, value);
    // Comes after the loop, which writes pattern 0 to this same index.
    engine->setCombinationParameter(ci::kArpeggiatorAFirst, 5); // the first user pattern
    engine->setCombinationParameter(ci::kArpeggiatorRunA, 1);
    engine->setCombinationParameter(ci::kArpeggiatorSwitch, 1);
    // Drains the settings, so the choice of pattern 5 is in force before its length and steps are
    // written.
    block();
    constexpr uint64_t kLength = ci::kPatternAFirst + 16 + 4;
    // Step records start at offset 33 and are 16 apart, so field 0 of the second step is at offset
    // 49.
    const auto step = [](int n, int field)
    { return ci::kPatternAFirst + 33 + 16 * static_cast<uint64_t>(n) + field; };
    engine->setCombinationParameter(kLength, 2);
    for (int n = 0; n < 2; ++n)
    {
        // Field 0 is the offset in semitones: 0 for the first step and 12 for the second. The
        // other fields are equal in both, so the steps differ in pitch alone.
        const std::pair<int, int> fields[] = {{0, 12 * n}, {1, 50}, {2, 128}, {3, 0}, {4, 1}};
        for (const auto& [field, value] : fields) engine->setCombinationParameter(step(n, field), value);
    }
    block();

    engine->handleMidiInput(0x90, 69, 100, 0);
    const std::vector<float> sound = play(48000);
    const auto at = voice_test::onsets(sound);
    ASSERT_GE(at.size(), 6u);
    for (size_t i = 0; i < at.size(); ++i)
    {
        // This recording starts with the note itself, so the first interval is checked too.
        if (i > 0)
        {
            EXPECT_NEAR(static_cast<double>(at[i] - at[i - 1]), 6000.0, 50.0) << "step " << i;
        }
        const auto first = sound.begin() + static_cast<std::ptrdiff_t>(at[i]) + 100;
        // Even steps play the key at 440 Hz and odd ones the octave at 880 Hz. One lost or doubled
        // step would shift this alternation and fail.
        const double expected = i % 2 == 0 ? pitch(0) : pitch(12);
        EXPECT_NEAR(vortan_test::zeroCrossingFrequency(std::vector<float>(first, first + 1200), 48000.0),
                    expected, expected * 0.01)
            << "step " << i;
    }
}

// Arpeggiator at the engine root --------------------------------------------------------------

/** The rig's sine program in program mode with its arpeggiator on: P000:UP over one octave,
    resolution 1 (48 ticks), gate 25 %. */
class ArpeggiatedProgramEngine : public EngineParameters
{
protected:
    void SetUp() override
    {
        engine->setWaveData(reinterpret_cast<const uint8_t*>(rig.wave.data()),
                            rig.wave.size() * sizeof(int16_t));
        engine->setHostSampleRate(48000.0f);
        engine->setHostTempo(120.0f);
        // The program is copied into the edit area after the switch to program mode, and the
        // arpeggiator settings follow as parameter writes on top of it.
        engine->setMode(1);
        std::memcpy(edit().program, rig.program(), kProgramEditBlockSize);
        block();
        for (const auto& [field, value] : kArpeggiatorSettings)
            engine->setProgramParameter(kProgramArpeggiatorFirst + field, value);
        engine->setProgramParameter(kProgramArpeggiatorSwitch, 1);
        block();
    }
    /** Onsets of the rendered output over `frames` samples. */
    std::vector<size_t> stepOnsets(size_t frames)
    {
        std::vector<float> out;
        while (out.size() < frames)
        {
            block(512);
            out.insert(out.end(), left.begin(), left.end());
        }
        // Positions count from the start of this stretch, not from the note. The engine runs on
        // between calls, so a held key keeps stepping from one stretch to the next.
        return voice_test::onsets(out);
    }
    static void expectSteps(const std::vector<size_t>& at, double length)
    {
        // Four onsets leave at least two intervals to check once the first is skipped.
        ASSERT_GE(at.size(), 4u);
        // The first onset may belong to a step that began before the stretch.
        for (size_t i = 2; i < at.size(); ++i)
            EXPECT_NEAR(static_cast<double>(at[i] - at[i - 1]), length, 50.0) << "step " << i;
    }

    voice_test::VoiceRig rig;
};

TEST_F(ArpeggiatedProgramEngine, StepsEvery6000SamplesAndFollowTheHostTempo)
{
    engine->handleMidiInput(0x90, 69, 100, 0);
    // 40960 samples are exactly 80 blocks and hold seven steps of 6000.
    expectSteps(stepOnsets(40960), 6000.0);
    engine->setHostTempo(60.0f); // takes effect with the next chunk
    // The key is still held and no note is sent again. At half the tempo 48 ticks last 12000
    // samples, and the step that spans the change falls in the skipped interval.
    expectSteps(stepOnsets(61440), 12000.0);
    engine->setHostTempo(240.0f);
    expectSteps(stepOnsets(30720), 3000.0);
}

TEST_F(ArpeggiatedProgramEngine, TempoSyncOffPlaysTheProgramTempo)
{
    engine->setProgramParameter(kProgramArpeggiatorTempo, 60);
    // Both the tempo and the sync switch are needed: at the host's 120 BPM the steps would be 6000
    // samples long, while the program's 60 BPM gives 12000.
    engine->setGlobalParameter(kGlobalTempoSyncToHost, 0);
    engine->handleMidiInput(0x90, 69, 100, 0);
    expectSteps(stepOnsets(61440), 12000.0);
    engine->setHostTempo(240.0f); // ignored without sync
    expectSteps(stepOnsets(61440), 12000.0);
    EXPECT_FLOAT_EQ(engine->getTempo(), 60.0f);
}

TEST_F(ArpeggiatedProgramEngine, EnableProgramArpeggiatorOffLetsTheKeyPlayDirectly)
{
    engine->setGlobalParameter(kGlobalEnableProgramArpeggiator, 0);
    block();
    engine->handleMidiInput(0x90, 69, 100, 0);
    // The looped sine is held at a steady level, so a key that plays directly rises out of silence
    // just once.
    EXPECT_EQ(stepOnsets(30720).size(), 1u);
    engine->handleMidiInput(0x80, 69, 0, 0);
    // Rendered only to let the released note fade; the onsets are not used. The next stretch then
    // starts from silence.
    stepOnsets(48000);
    engine->setGlobalParameter(kGlobalEnableProgramArpeggiator, 1);
    block();
    engine->handleMidiInput(0x90, 69, 100, 0);
    expectSteps(stepOnsets(40960), 6000.0);
    // The counter must have moved as well, so the steps come from arpeggiator A.
    EXPECT_GT(engine->getArpeggiatorStep(0), 0);
}

TEST_F(ArpeggiatedProgramEngine, StepCounterIsReadWhileAnotherThreadRenders)
{
    // The editor polls the counter while the audio thread advances it (and restarts it when the
    // pattern restarts): every read is a count the renderer really held, never a torn value,
    // and the last one is the renderer's own, one step every 6000 samples.
    engine->handleMidiInput(0x90, 69, 100, 0);
    std::atomic<bool> done{false};
    // Until the join, rendering and the fixture's buffers belong to this thread. The test thread
    // reads just the step counter and the flag.
    std::thread audio([&] {
        stepOnsets(40960);
        done.store(true);
    });
    // Both start at 0, so lowest can change only if a negative count is read. Highest catches a
    // count above the final one.
    int lowest = 0, highest = 0;
    while (!done.load())
    {
        const int now = engine->getArpeggiatorStep(0);
        lowest = std::min(lowest, now);
        highest = std::max(highest, now);
        std::this_thread::yield();
    }
    audio.join();
    EXPECT_EQ(lowest, 0);
    EXPECT_LE(highest, engine->getArpeggiatorStep(0));
    // Steps begin at samples 0, 6000, up to 36000, which makes seven within 40960. Arpeggiator B
    // is not running and stays at 0.
    EXPECT_EQ(engine->getArpeggiatorStep(0), 7);
    EXPECT_EQ(engine->getArpeggiatorStep(1), 0);
}

} // namespace

namespace zorv::vortan
{
namespace
{

TEST(ParameterCacheSync, KeepsTheInsertSlotsPanAndSendsAsTheEditBufferHoldsThem)
{
    VortanLibrary engine;
    engine.setWaveData(nullptr, 0);
    engine.setHostSampleRate(48000.0f);
    // Insert slots take eight indexes each from 16 on, with pan at offset 4 and send 1 at offset
    // 6. IFX2 Pan is therefore index 28 and IFX1 Pan index 20.
    engine.setProgramParameter(16 + 8 + 4, 30); // IFX2 Pan
    engine.setProgramParameter(16 + 8 + 6, 90); // IFX2 Send 1 Level
    std::vector<float> left(64), right(64);
    float* out[2] = {left.data(), right.data()};
    // The sync refreshes the caches only when the queue is empty, so a block has to be rendered
    // before it.
    engine.process(nullptr, out, 64); // the writes reach the edit buffer
    engine.syncParameterCaches();
    EXPECT_EQ(engine.getProgramParameter(16 + 8 + 4), 30);
    EXPECT_EQ(engine.getProgramParameter(16 + 8 + 6), 90);
    // IFX1 was never written, so it must still show the factory value. A sync that mixed up
    // neighbouring slots would show the 30 of IFX2 here.
    EXPECT_EQ(engine.getProgramParameter(16 + 4), 64) << "IFX1 Pan of the factory program";
}

} // namespace
} // namespace zorv::vortan
