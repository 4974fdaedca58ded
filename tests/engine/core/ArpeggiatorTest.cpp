/*
 * Drives an ArpeggiatorController through raw record bytes and checks the notes it sends. The
 * fixture holds the program, combination and global records; a test sets bytes in them, calls
 * start() to build a new controller, presses keys and runs clock ticks. FakeHost stamps each note
 * with the current sample, which run() advances, so timing is checked as exact sample numbers.
 * Bytes changed after start() may need the matching update call on the controller before they take
 * effect.
 */
#include "engine/core/Arpeggiator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace zorv::vortan
{
namespace
{

struct NoteEvent
{
    int64_t sample;
    int timbre;
    int channel;
    int key;
    int velocity; // 0 = note-off
};

/** Records every step note with the engine sample at which it was sent. */
class FakeHost : public IArpeggiatorHost
{
public:
    void timbreNoteOn(int timbre, int channel, int key, int velocity) override
    {
        // A note-on sent with velocity 0 would be stored like a note-off, and ons() would leave it
        // out.
        events.push_back({now, timbre, channel, key, velocity});
    }
    void timbreNoteOff(int timbre, int channel, int key) override
    {
        events.push_back({now, timbre, channel, key, 0});
    }
    void resetBeatPhase() override { ++beatResets; }

    std::vector<NoteEvent> ons() const
    {
        std::vector<NoteEvent> out;
        for (const auto& e : events)
            if (e.velocity > 0) out.push_back(e);
        return out;
    }
    std::vector<int> onKeys() const
    {
        std::vector<int> out;
        for (const auto& e : ons()) out.push_back(e.key);
        return out;
    }
    // Holds one entry per note, not per step, so a chord gives the same sample several times.
    std::vector<int64_t> onSamples() const
    {
        std::vector<int64_t> out;
        for (const auto& e : ons()) out.push_back(e.sample);
        return out;
    }
    /** Sample of the first note-off of `key` at or after `from`; -1 if none. */
    int64_t offSample(int key, int64_t from) const
    {
        // Events are appended as time advances, so the first match is also the earliest.
        for (const auto& e : events)
            if (e.velocity == 0 && e.key == key && e.sample >= from) return e.sample;
        return -1;
    }
    /** Keys started at each distinct sample, in time order. */
    std::vector<std::set<int>> chords() const
    {
        std::vector<std::set<int>> out;
        int64_t last = -1;
        for (const auto& e : ons())
        {
            // A new set begins when the sample changes. A key started twice at one sample appears
            // once, so this view cannot show doubled notes.
            if (out.empty() || e.sample != last) out.emplace_back();
            out.back().insert(e.key);
            last = e.sample;
        }
        return out;
    }

    // Advanced by run(), not by the controller.
    int64_t now = 0;
    std::vector<NoteEvent> events;
    int beatResets = 0;
};

// At 120 BPM a quarter note lasts 24000 samples, and 24000 / 192 = 125.
constexpr int kSamplesPerTick = 125; // 120 BPM, 192 ticks per quarter at 48000 Hz
// Offset of the arpeggiator's ten parameter bytes in the program record.
constexpr size_t kBlock = 194;
// Offset of the user pattern in the program record: header bytes from 16 on, then the steps from
// 32 on, six bytes each.
constexpr size_t kPattern = 4650;

class ArpeggiatorTest : public ::testing::Test
{
protected:
    ArpeggiatorTest()
    {
        // With this byte at 0 the hooks let every key through and the arpeggiator takes none, as
        // the end of the keyboard and zones test shows.
        program[193] = 1; // Arpeggiator Switch
        setBlock(program.data() + kBlock);
    }

    // Static and given a pointer, so that the combination test can fill its two blocks with the
    // same defaults.
    static void setBlock(uint8_t* b)
    {
        b[0] = 0;      // P000:UP
        b[1] = 1 << 2; // Octave 1, Resolution 1 (48 ticks)
        b[2] = 80;     // Gate
        b[3] = 128;    // Velocity: the key's
        b[4] = 0;      // Swing
        b[5] = 1;      // Sort on
        b[6] = 127;    // Top Key
        b[7] = 0;      // Bottom Key
        b[8] = 127;    // Top Velocity
        b[9] = 1;      // Bottom Velocity
    }
    uint8_t& block(size_t i) { return program[kBlock + i]; }
    // Bits 0 and 1 hold the octave count less one, so octaves 1 to 4 are stored as 0 to 3; the
    // resolution bits are kept.
    void setOctave(int octave) { block(1) = static_cast<uint8_t>((block(1) & ~3) | (octave - 1)); }
    // The resolution takes bits 2 to 4, which leaves room for the raw values 6 and 7 that one test
    // tries.
    void setResolution(int r) { block(1) = static_cast<uint8_t>((block(1) & ~0x1C) | (r << 2)); }
    // The tests use bit 0 for sort, 1 for latch, 2 for key sync and 3 for keyboard.
    void setFlag(int bit, bool on)
    {
        block(5) = static_cast<uint8_t>(on ? (block(5) | (1 << bit)) : (block(5) & ~(1 << bit)));
    }

    // User pattern of the program edit block.
    void usePattern(int motion, int type, bool toneMode, bool allTones, int length)
    {
        // Values 0 to 4 choose presets; 5 switches to the pattern bytes written below.
        block(0) = 5;
        // Motion sits in bits 0 and 1 and type in bits 2 and 3, so each must stay within 0 to 3 or
        // it spills into its neighbour.
        program[kPattern + 16] =
            static_cast<uint8_t>(motion | (type << 2) | (toneMode ? 0x10 : 0) | (allTones ? 0x20 : 0));
        program[kPattern + 17] = static_cast<uint8_t>(length);
    }
    // Bit n of the mask plays tone n. Negative values such as a flam of -50 are stored in two's
    // complement, here as 206.
    void setStep(int s, int mask, int gate = 80, int velocity = 128, int pitch = 0, int flam = 0)
    {
        uint8_t* st = program.data() + kPattern + 32 + 6 * s;
        st[0] = static_cast<uint8_t>(pitch);
        st[1] = static_cast<uint8_t>(gate);
        st[2] = static_cast<uint8_t>(velocity);
        st[3] = static_cast<uint8_t>(flam);
        // The mask has twelve bits: the upper four go in this byte and the lower eight in the
        // next.
        st[4] = static_cast<uint8_t>((mask >> 8) & 0x0F);
        st[5] = static_cast<uint8_t>(mask & 0xFF);
    }

    void start()
    {
        // Time, events and the reset count begin again from zero, so a loop over cases can call
        // start() for each one without seeing notes of the case before.
        host = FakeHost{};
        arp =
            std::make_unique<ArpeggiatorController>(host, program.data(), combination.data(), globals.data());
        // Selects the program record as the active one; a combination test has to build its
        // controller without start().
        arp->enterProgramMode();
        arp->resetClock();
    }
    void press(std::initializer_list<int> keys, int velocity = 100)
    {
        // The first argument picks the arpeggiator; 0 is the only one the program mode tests use.
        for (int k : keys) arp->noteOnHook(0, k, velocity);
    }
    void run(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            // Time moves before the tick, so tick n happens at sample 125 x n and the first step
            // is heard at 125, not at 0.
            host.now += kSamplesPerTick;
            arp->tick();
        }
    }
    std::vector<int> firstKeys(size_t n) const
    {
        auto keys = host.onKeys();
        // If fewer notes were played the list is shorter, and the comparison fails instead of
        // reading past the end.
        keys.resize(std::min(n, keys.size()));
        return keys;
    }

    std::array<uint8_t, 4980> program{};
    std::array<uint8_t, 448> combination{};
    std::array<int32_t, 347> globals{};
    FakeHost host;
    // Declared last so that it is destroyed first, while the host and the records it was given
    // still exist.
    std::unique_ptr<ArpeggiatorController> arp;
};

// Fewer than two samples give an empty list, and a loop of checks over that passes without testing
// anything, so a test may need to assert the size first.
std::vector<int64_t> intervals(const std::vector<int64_t>& samples)
{
    std::vector<int64_t> out;
    for (size_t i = 1; i < samples.size(); ++i) out.push_back(samples[i] - samples[i - 1]);
    return out;
}

// --- Clock ---------------------------------------------------------------------------

TEST_F(ArpeggiatorTest, StepsEvery6000SamplesAt120BpmResolution1)
{
    start();
    press({60});
    run(48 * 6);
    const auto samples = host.onSamples();
    // Steps fall on ticks 1, 49, 97, 145, 193 and 241, all within the 288 ticks run; 48 ticks x
    // 125 samples = 6000.
    ASSERT_EQ(samples.size(), 6u);
    EXPECT_EQ(samples[0], kSamplesPerTick) << "the first step plays at the next tick";
    for (int64_t d : intervals(samples)) EXPECT_EQ(d, 6000);
    EXPECT_EQ(host.beatResets, 1);
}

TEST_F(ArpeggiatorTest, ResolutionSetsTheStepLength)
{
    // Resolution 0..5, and raw values 6 and 7 held to 5.
    const int64_t expected[8] = {4000, 6000, 8000, 12000, 16000, 24000, 24000, 24000};
    for (int r = 0; r < 8; ++r)
    {
        setResolution(r);
        start();
        press({60});
        // The longest step is 192 ticks, so 576 ticks still hold three steps and two intervals.
        run(192 * 3);
        const auto d = intervals(host.onSamples());
        ASSERT_FALSE(d.empty()) << "resolution " << r;
        for (int64_t x : d) EXPECT_EQ(x, expected[r]) << "resolution " << r;
    }
}

TEST_F(ArpeggiatorTest, ResolutionChangeWhileRunningMovesToTheNewGrid)
{
    start();
    press({60});
    run(48 * 2 + 10);
    setResolution(3);
    // The byte was changed behind the running controller; this call makes it take up the new
    // length.
    arp->updateResolution(0);
    EXPECT_EQ(arp->arpeggiator(0).stepLength(), 96);
    // Drops the notes of the old grid, so that the interval across the change is not measured.
    host.events.clear();
    run(96 * 4);
    for (int64_t d : intervals(host.onSamples())) EXPECT_EQ(d, 12000);
}

// --- Preset patterns -------------------------------------------------------------------

TEST_F(ArpeggiatorTest, PresetPatternsTable)
{
    struct Case
    {
        int pattern, octave;
        bool sort;
        std::vector<int> pressed, expected;
    };
    // Pattern 0 goes up and 1 down; 2 goes up and down playing each end once, 3 repeats the ends.
    // In the last row, notes above 127 drop by octaves: 110 + 24 = 134 becomes 122, 100 + 36 = 136
    // becomes 124, and 110 + 36 = 146 becomes 122.
    const std::vector<Case> cases = {
        {0, 1, true, {64, 60, 67}, {60, 64, 67, 60, 64, 67, 60}},
        {0, 1, false, {64, 60, 67}, {64, 60, 67, 64, 60, 67}},
        {0, 1, true, {60}, {60, 60, 60}},
        {0, 2, true, {60, 64, 67}, {60, 64, 67, 72, 76, 79, 60, 64}},
        {1, 1, true, {60, 64, 67}, {67, 64, 60, 67, 64, 60}},
        {1, 2, true, {60, 64, 67}, {79, 76, 72, 67, 64, 60, 79, 76}},
        {2, 1, true, {60, 64, 67}, {60, 64, 67, 64, 60, 64, 67, 64}},
        {2, 2, true, {60, 64, 67}, {60, 64, 67, 72, 76, 79, 76, 72, 67, 64, 60, 64}},
        {3, 1, true, {60, 64, 67}, {60, 64, 67, 67, 64, 60, 60, 64}},
        {3, 2, true, {60, 64, 67}, {60, 64, 67, 72, 76, 79, 79, 76, 72, 67, 64, 60, 60, 64}},
        {0, 4, true, {100, 110}, {100, 110, 112, 122, 124, 122, 124, 122}}, // folded above 127
    };
    for (const Case& c : cases)
    {
        block(0) = static_cast<uint8_t>(c.pattern);
        setOctave(c.octave);
        setFlag(0, c.sort);
        start();
        for (int k : c.pressed) arp->noteOnHook(0, k, 100);
        // One step per expected key.
        run(48 * static_cast<int>(c.expected.size()));
        EXPECT_EQ(firstKeys(c.expected.size()), c.expected)
            << "pattern " << c.pattern << " octave " << c.octave;
    }
}

TEST_F(ArpeggiatorTest, RandomPlaysTheHeldKeysOverTheOctaveRange)
{
    block(0) = 4;
    setOctave(2);
    start();
    press({60, 64, 67});
    run(48 * 40);
    const std::set<int> allowed = {60, 64, 67, 72, 76, 79};
    const auto keys = host.onKeys();
    ASSERT_EQ(keys.size(), 40u);
    std::set<int> seen(keys.begin(), keys.end());
    for (int k : seen) EXPECT_TRUE(allowed.count(k)) << k;
    // Forty random steps over six possible keys need not hit them all, so four different ones are
    // enough to show that the choice varies.
    EXPECT_GE(seen.size(), 4u);
}

TEST_F(ArpeggiatorTest, NoKeysPlaysNothingAndReleasingAllKeysEndsTheSound)
{
    start();
    run(48 * 3);
    EXPECT_TRUE(host.events.empty());
    press({60, 64});
    // Ten ticks end inside the first note, which lasts 38 at gate 80, so the key releases must cut
    // it off.
    run(10);
    arp->noteOffHook(0, 60, 64);
    arp->noteOffHook(0, 64, 64);
    EXPECT_EQ(host.events.back().velocity, 0) << "the sounding step note was released";
    const size_t before = host.ons().size();
    run(48 * 3);
    EXPECT_EQ(host.ons().size(), before);
}

// --- Gate, velocity, swing ---------------------------------------------------------

TEST_F(ArpeggiatorTest, GateAndGateControlSetTheNoteLength)
{
    struct Case
    {
        int gate, control;
        int64_t length;
    };
    // Lengths are a share of the 48-tick step: 80 % is 38.4, cut to 38 ticks. Nothing is shorter
    // than 2 ticks or longer than the step. The control scales with 64 as full travel: -32 halves
    // 50 % to 25 % (12 ticks, 1500 samples), and +64 raises it to 100 %.
    const Case cases[] = {
        {80, 0, 38 * 125}, {100, 0, 6000}, {1, 0, 2 * 125}, {0, 0, 2 * 125}, {50, 0, 3000},
        {50, -32, 1500},   {50, 64, 6000}, {50, 127, 6000}, {101, 0, 6000},  {10, -128, 2 * 125},
    };
    for (const Case& c : cases)
    {
        block(2) = static_cast<uint8_t>(c.gate);
        start();
        arp->setGateControl(static_cast<int8_t>(c.control));
        press({60, 64});
        run(48 * 3);
        const int64_t on = host.onSamples().at(0);
        EXPECT_EQ(host.offSample(60, on) - on, c.length) << "gate " << c.gate << " control " << c.control;
    }
}

TEST_F(ArpeggiatorTest, GateControlIsKeptInTheActiveRecord)
{
    start();
    arp->setGateControl(-5);
    arp->setVelocityControl(7);
    // -5 is stored in two's complement, 256 - 5 = 0xFB.
    EXPECT_EQ(program[190], 0xFB);
    EXPECT_EQ(program[191], 7);
    EXPECT_EQ(arp->gateControl(), -5);
    // The active record is now the combination, whose own byte is still 0; the program keeps its
    // -5, as the last line checks.
    arp->enterCombinationMode(nullptr, nullptr);
    EXPECT_EQ(arp->gateControl(), 0);
    arp->setGateControl(20);
    EXPECT_EQ(combination[190], 20);
    EXPECT_EQ(program[190], 0xFB);
}

TEST_F(ArpeggiatorTest, VelocityAndVelocityControlTable)
{
    struct Case
    {
        int blockVelocity, control, expected;
    };
    // The key is pressed at 90, and block values from 128 up use it. The control moves the
    // velocity towards the ends of its range: -32 halves 90 to 45, and +32 goes half of the way
    // from 63 to 127, giving 95. The result is at least 1, since 0 would mean a note-off.
    const Case cases[] = {{100, 0, 100}, {128, 0, 90}, {129, 0, 90},    {128, -64, 1}, {128, -32, 45},
                          {63, 32, 95},  {0, 0, 1},    {127, 127, 127}, {200, 0, 90}};
    for (const Case& c : cases)
    {
        block(3) = static_cast<uint8_t>(c.blockVelocity);
        start();
        arp->setVelocityControl(static_cast<int8_t>(c.control));
        press({60}, 90);
        run(2);
        ASSERT_FALSE(host.ons().empty());
        EXPECT_EQ(host.ons()[0].velocity, c.expected) << c.blockVelocity << " " << c.control;
    }
}

TEST_F(ArpeggiatorTest, SwingDelaysOddSteps)
{
    struct Case
    {
        int swing;
        int64_t oddDelay;
    };
    // +50 is a quarter step (12 of 48 ticks); +100 half a step; negative swing comes early.
    const Case cases[] = {{50, 1500}, {100, 3000}, {-50, -1500}, {25, 750}, {0, 0}};
    for (const Case& c : cases)
    {
        block(4) = static_cast<uint8_t>(static_cast<int8_t>(c.swing));
        start();
        press({60, 64});
        run(48 * 5);
        const auto s = host.onSamples();
        ASSERT_GE(s.size(), 5u);
        // Steps count from 0, so the second and fourth are moved: at swing 50 step 1 starts at
        // 6000 + 1500 = 7500, while step 2 stays at 12000.
        for (size_t n = 0; n < 5; ++n)
            EXPECT_EQ(s[n] - s[0], static_cast<int64_t>(n) * 6000 + (n % 2 ? c.oddDelay : 0))
                << "swing " << c.swing;
    }
}

// --- Keys: latch, keyboard, zones, key sync ------------------------------------------------

TEST_F(ArpeggiatorTest, LatchKeepsThePatternUntilNewKeysReplaceIt)
{
    setFlag(1, true);
    // Both the block's latch flag and this global permission are needed for keys to be kept.
    globals[346] = 1; // Enable Arpeggiator Latch
    start();
    press({60, 64});
    run(48 * 2);
    arp->noteOffHook(0, 60, 64);
    arp->noteOffHook(0, 64, 64);
    host.events.clear();
    run(48 * 2);
    EXPECT_EQ(host.onKeys(), (std::vector<int>{60, 64}));
    // No key is physically held now, so this press starts a new set and the latched 60 and 64 are
    // dropped.
    press({67});
    host.events.clear();
    run(48 * 3);
    EXPECT_EQ(host.onKeys(), (std::vector<int>{67, 67, 67}));

    // Without the permission the latch does not apply: releasing stops the pattern.
    globals[346] = 0;
    arp->updateLatch(0);
    press({70});
    // 67 is still held from the part above, so both keys must be released before the pattern can
    // stop.
    arp->noteOffHook(0, 67, 64);
    arp->noteOffHook(0, 70, 64);
    host.events.clear();
    run(48 * 3);
    EXPECT_TRUE(host.ons().empty());
}

TEST_F(ArpeggiatorTest, LatchPermissionWithdrawnWithNoKeyHeldStops)
{
    setFlag(1, true);
    globals[346] = 1;
    start();
    press({60});
    run(10);
    arp->noteOffHook(0, 60, 64);
    globals[346] = 0;
    arp->updateLatch(0);
    // The only key was kept by the latch alone, so withdrawing the permission drops it at once,
    // without a further key event.
    EXPECT_EQ(arp->arpeggiator(0).noteCount(), 0);
    host.events.clear();
    run(48 * 2);
    EXPECT_TRUE(host.ons().empty());
}

TEST_F(ArpeggiatorTest, KeyboardSwitchAndZonesDecideWhetherKeysAlsoPlayDirectly)
{
    block(6) = 72; // Top Key
    block(7) = 48; // Bottom Key
    block(8) = 100;
    block(9) = 20;
    struct Case
    {
        bool keyboard;
        int key, velocity;
        bool direct, arpeggiated;
    };
    // A hook returns true when the key should also sound directly. Inside the zones that depends
    // on the keyboard flag; outside them, the key always plays directly and is not arpeggiated.
    // The last two cases sit on the limits, which belong to the zone.
    const Case cases[] = {
        {false, 60, 90, false, true}, {true, 60, 90, true, true},    {false, 40, 90, true, false},
        {false, 80, 90, true, false}, {false, 60, 110, true, false}, {false, 60, 10, true, false},
        {false, 48, 20, false, true}, {false, 72, 100, false, true},
    };
    for (const Case& c : cases)
    {
        setFlag(3, c.keyboard);
        start();
        EXPECT_EQ(arp->noteOnHook(0, c.key, c.velocity), c.direct) << c.key << "/" << c.velocity;
        EXPECT_EQ(arp->arpeggiator(0).noteCount(), c.arpeggiated ? 1 : 0) << c.key << "/" << c.velocity;
        EXPECT_EQ(arp->noteOffHook(0, c.key, 64), c.direct) << "the release follows the press";
    }
    // With the switch off nothing is consumed.
    setFlag(3, false);
    program[193] = 0;
    start();
    EXPECT_TRUE(arp->noteOnHook(0, 60, 90));
    EXPECT_TRUE(arp->noteOffHook(0, 60, 64));
}

TEST_F(ArpeggiatorTest, KeySyncRestartsOnTheFirstKey)
{
    for (bool sync : {false, true})
    {
        setFlag(2, sync);
        start();
        press({60});
        run(10);
        arp->noteOffHook(0, 60, 64);
        run(60); // now at tick 70
        host.events.clear();
        // No key is held at this point, so this counts as a first key.
        press({64});
        const int64_t pressedAt = host.now;
        run(48 * 2);
        ASSERT_FALSE(host.ons().empty());
        // Without key sync the pattern stays on its grid (steps at ticks 1, 49, 97, ...).
        EXPECT_EQ(host.ons()[0].sample, sync ? pressedAt + 125 : 97 * 125) << "sync " << sync;
    }
}

TEST_F(ArpeggiatorTest, StoppingReleasesSoundingNotesAndForgetsKeys)
{
    start();
    press({60, 64});
    // Five ticks leave the first note sounding, so stopping has something to release.
    run(5);
    arp->setRunning(false);
    ASSERT_FALSE(host.events.empty());
    EXPECT_EQ(host.events.back().velocity, 0);
    EXPECT_EQ(arp->arpeggiator(0).noteCount(), 0);
    EXPECT_EQ(arp->arpeggiator(0).soundingCount(), 0);

    // Run A off: the keys the voice engine no longer reports are dropped too.
    arp->setRunning(true);
    press({62});
    run(5);
    // Key 62 was never released through the hook, yet it must not come back when the clock runs
    // on.
    arp->stopA(false);
    EXPECT_EQ(arp->arpeggiator(0).noteCount(), 0);
    host.events.clear();
    run(48 * 2);
    EXPECT_TRUE(host.ons().empty());
}

TEST_F(ArpeggiatorTest, ProgramModeOutputUndoesTheGlobalTranspose)
{
    globals[15] = 2;
    globals[0] = 4;
    start();
    press({60});
    run(2);
    ASSERT_EQ(host.ons().size(), 1u);
    // The transpose of 2 is taken off in advance, 60 - 2 = 58; the channel below comes from
    // globals[0].
    EXPECT_EQ(host.ons()[0].key, 58);
    EXPECT_EQ(host.ons()[0].timbre, 0);
    EXPECT_EQ(host.ons()[0].channel, 4);
}

// --- User patterns ------------------------------------------------------------------------

TEST_F(ArpeggiatorTest, UserPatternPlaysStepTonesWithPitchOffsets)
{
    usePattern(0, 0, false, false, 4);
    setStep(0, 0b01);
    setStep(1, 0b10);
    setStep(2, 0b11);
    setStep(3, 0b01, 80, 128, 7);
    start();
    // Pressed out of order, but sorting is on, so tone 0 is 60 and tone 1 is 64.
    press({64, 60});
    run(48 * 5);
    // Step 3 raises tone 0 by its pitch of 7 to 67, and the fifth chord is the first step again,
    // as the pattern is four steps long.
    const std::vector<std::set<int>> expected = {{60}, {64}, {60, 64}, {67}, {60}};
    EXPECT_EQ(host.chords(), expected);
}

TEST_F(ArpeggiatorTest, ArpeggioTypeFillsTonesBeyondTheHeldKeys)
{
    struct Case
    {
        int type;
        std::set<int> expected; // tone 3 over keys 60, 64, 67
    };
    // Three keys fill tones 0 to 2, so tone 3 depends on the type: 0 leaves it silent, 1 repeats
    // the top key, 2 wraps round to the lowest, and 3 turns back down to the middle one.
    const Case cases[] = {{0, {}}, {1, {67}}, {2, {60}}, {3, {64}}};
    for (const Case& c : cases)
    {
        usePattern(0, c.type, false, false, 1);
        setStep(0, 1 << 3);
        start();
        press({60, 64, 67});
        run(2);
        const auto keys = host.onKeys();
        EXPECT_EQ(std::set<int>(keys.begin(), keys.end()), c.expected) << "type " << c.type;
    }
}

TEST_F(ArpeggiatorTest, OctaveMotionTable)
{
    struct Case
    {
        int motion, octave;
        std::vector<std::set<int>> expected;
    };
    // Motion 0 climbs through the octaves, 1 descends, 2 goes up and down without repeating the
    // ends, and 3 plays all octaves together. With a single octave there is nowhere to move.
    const std::vector<Case> cases = {
        {0, 2, {{60}, {72}, {60}, {72}}},
        {1, 2, {{72}, {60}, {72}, {60}}},
        {2, 3, {{60}, {72}, {84}, {72}, {60}, {72}}},
        {2, 1, {{60}, {60}, {60}}},
        {3, 3, {{60, 72, 84}, {60, 72, 84}}},
    };
    for (const Case& c : cases)
    {
        // A pattern of one step ends at each step, so the octave moves every 48 ticks.
        usePattern(c.motion, 0, false, false, 1);
        setStep(0, 1);
        setOctave(c.octave);
        start();
        press({60});
        run(48 * static_cast<int>(c.expected.size()));
        EXPECT_EQ(host.chords(), c.expected) << "motion " << c.motion;
    }
}

TEST_F(ArpeggiatorTest, StepGatesRestsAndLegato)
{
    block(2) = 101; // the steps' own gates
    usePattern(0, 0, false, false, 5);
    setStep(0, 0b01, 50);
    setStep(1, 0b01, 0);   // rest
    setStep(2, 0b01, 101); // legato: held into step 4, which uses the same tone
    setStep(3, 0b10, 50);
    setStep(4, 0b01, 50);
    start();
    press({60, 64});
    run(48 * 4 + 30); // up to tick 222, before the pattern starts again
    const int64_t t0 = 125;
    const auto ons = host.ons();
    // Five steps give three note-ons: step 1 rests, and step 4 continues the note held from step 2
    // without striking it again.
    ASSERT_EQ(ons.size(), 3u);
    EXPECT_EQ(ons[0].sample, t0);
    EXPECT_EQ(host.offSample(60, t0), t0 + 3000);
    EXPECT_EQ(ons[1].sample, t0 + 2 * 6000);
    EXPECT_EQ(ons[1].key, 60);
    EXPECT_EQ(ons[2].sample, t0 + 3 * 6000);
    EXPECT_EQ(ons[2].key, 64);
    // Step 4 starts 24000 samples after the first and its own gate of 50 ends the tied note 3000
    // later.
    EXPECT_EQ(host.offSample(60, t0 + 2 * 6000), t0 + 4 * 6000 + 3000) << "tied through step 4";
}

TEST_F(ArpeggiatorTest, BlockGateZeroPlaysOnlyWithAPositiveGateControl)
{
    block(2) = 0;
    usePattern(0, 0, false, false, 1);
    setStep(0, 1);
    start();
    press({60});
    run(48 * 2);
    // The steps' gate of 80 does not help, because only a block gate of 101 hands the length over
    // to them.
    EXPECT_TRUE(host.ons().empty());
    arp->setGateControl(64); // (64 x 99 + 1) / 64 + 1 = 100 %
    run(48 * 2);
    EXPECT_EQ(host.ons().size(), 2u);
}

TEST_F(ArpeggiatorTest, StepVelocityAndFlam)
{
    block(3) = 129; // the step's velocity
    usePattern(0, 0, false, false, 2);
    setStep(0, 0b11, 80, 40, 0, 50);
    setStep(1, 0b11, 80, 128, 0, -50);
    start();
    press({60, 64}, 90);
    // Step 0 has velocity 40 of its own; step 1 has 128, which falls back to the 90 played here.
    run(48 * 2);
    const auto ons = host.ons();
    ASSERT_EQ(ons.size(), 4u);
    const int64_t t0 = 125;
    // Flam +50: the second tone starts half of the step (24 ticks) later, -50 reversed.
    EXPECT_EQ(ons[0].key, 60);
    EXPECT_EQ(ons[0].sample, t0);
    EXPECT_EQ(ons[1].key, 64);
    EXPECT_EQ(ons[1].sample, t0 + 3000);
    EXPECT_EQ(ons[0].velocity, 40);
    // With a negative flam the higher tone comes first and the lower one 24 ticks later.
    EXPECT_EQ(ons[2].key, 64);
    EXPECT_EQ(ons[2].sample, t0 + 6000);
    EXPECT_EQ(ons[3].key, 60);
    EXPECT_EQ(ons[3].sample, t0 + 9000);
    EXPECT_EQ(ons[2].velocity, 90) << "step velocity 128 is the key's";
}

TEST_F(ArpeggiatorTest, FixedNoteToneModePlaysTheToneNotesUntransposed)
{
    globals[15] = 2;
    for (bool allTones : {true, false})
    {
        usePattern(0, 0, true, allTones, 1);
        program[kPattern + 20] = 36; // Tone Note No.1
        program[kPattern + 21] = 38; // Tone Note No.2
        setStep(0, 0b11);
        start();
        // 36 matches the first tone note and 50 matches neither, so only the first tone counts as
        // held.
        press({36, 50});
        run(2);
        const auto keys = host.onKeys();
        // "All Tones" plays every tone; "As Played" only the tones whose note is held.
        const std::set<int> expected = allTones ? std::set<int>{36, 38} : std::set<int>{36};
        EXPECT_EQ(std::set<int>(keys.begin(), keys.end()), expected);
    }
}

// --- Combination mode -----------------------------------------------------------------------

TEST_F(ArpeggiatorTest, CombinationModeSendsToTheAssignedTimbres)
{
    combination[193] = 1;
    // The second arpeggiator's block follows the first after ten bytes.
    setBlock(combination.data() + 194);
    setBlock(combination.data() + 204);
    auto timbre = [&](int t, int assign, int status, int channel)
    {
        // Each timbre takes 28 bytes from offset 224; the status sits above the five channel bits,
        // and the assignment is in the upper half of byte 19, where 1 means arpeggiator 0 and 2
        // means arpeggiator 1.
        combination[224 + 28 * t + 2] = static_cast<uint8_t>((status << 5) | channel);
        combination[224 + 28 * t + 19] = static_cast<uint8_t>(assign << 4);
    };
    timbre(0, 1, 0, 3);
    timbre(1, 2, 0, 1);
    timbre(2, 1, 1, 2);  // excluded by its status
    timbre(3, 1, 0, 16); // the global channel
    timbre(4, 0, 0, 4);  // not assigned
    globals[0] = 5;
    globals[15] = 7; // no transpose correction in combination mode
    // Built by hand because start() would enter program mode.
    arp = std::make_unique<ArpeggiatorController>(host, program.data(), combination.data(), globals.data());
    arp->enterCombinationMode(nullptr, nullptr);
    arp->noteOnHook(0, 60, 100);
    run(2);
    std::vector<std::pair<int, int>> got;
    for (const auto& e : host.ons()) got.push_back({e.timbre, e.channel});
    // Timbre 3 has channel 16, so it sends on the global channel 5.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 3}, {3, 5}}));
    EXPECT_EQ(host.ons()[0].key, 60);
    host.events.clear();
    arp->noteOnHook(1, 70, 100);
    run(2);
    // The first arpeggiator's next step is not due before tick 49, so only the second one plays
    // here.
    ASSERT_EQ(host.ons().size(), 1u);
    EXPECT_EQ(host.ons()[0].timbre, 1);
    EXPECT_EQ(host.ons()[0].key, 70);
    EXPECT_EQ(arp->activeArpeggiator(), 0) << "A was playing when B filled";
}

// --- Robustness --------------------------------------------------------------------------

TEST_F(ArpeggiatorTest, GarbageRecordBytesAreHeldToTheirRanges)
{
    for (uint8_t fill : {uint8_t{0xFF}, uint8_t{0x00}, uint8_t{0x85}})
    {
        std::fill(program.begin() + kBlock, program.begin() + kBlock + 10, fill);
        // 320 bytes cover the 32 header bytes and 48 steps of six bytes.
        std::fill(program.begin() + kPattern, program.begin() + kPattern + 320, fill);
        // The key and velocity zones are put back to full width; garbage limits could turn the
        // keys away, and nothing would be tested.
        block(6) = 127;
        block(7) = 0;
        block(8) = 127;
        block(9) = 1;
        block(0) = 5; // user pattern
        start();
        // Read as signed, 0xFF is -1 and 0x85 is -123, so the controls get odd values too.
        arp->setGateControl(static_cast<int8_t>(fill));
        arp->setVelocityControl(static_cast<int8_t>(fill));
        for (int k = 0; k < 128; k += 3) arp->noteOnHook(0, k, 127);
        run(192 * 8);
        for (const auto& e : host.events)
        {
            EXPECT_GE(e.key, 0);
            EXPECT_LE(e.key, 127);
            EXPECT_LE(e.velocity, 127);
        }
        // With 43 keys held and many tones in a step, more notes could be asked for than the
        // arpeggiator can track, so the count must stop at its capacity.
        EXPECT_LE(arp->arpeggiator(0).soundingCount(), Arpeggiator::kSoundingCapacity);
    }
}

} // namespace
} // namespace zorv::vortan
