/*
 * Feeds single MIDI messages to a MidiInputFilter and compares what it passes on, with no engine
 * or audio involved. The fixture owns plain arrays for the global, program and combination
 * settings, and the filter keeps pointers into them, so a test changes a setting by writing an
 * element. Notes, curves and enable switches follow such a write at the next message, whereas
 * controller locks change only through an update or assign-type call, which also releases held
 * values. Everything the filter emits lands in a recording sink, which has to be emptied before a
 * call whose output is checked on its own.
 */
#include "engine/core/MidiInputFilter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace zorv::vortan
{
namespace
{

// Fields are int rather than uint8_t so that failure output shows numbers instead of characters.
// The defaulted comparison lets whole lists of messages be checked with a single EXPECT_EQ.
struct Posted
{
    int status, data1, data2, time;
    bool operator==(const Posted&) const = default;
};

// Used by the test framework to print a mismatch. The status is shown in hex, and the stream is
// set back to decimal before the data bytes and the time.
std::ostream& operator<<(std::ostream& os, const Posted& p)
{
    return os << "{" << std::hex << p.status << std::dec << ", " << p.data1 << ", " << p.data2 << ", @"
              << p.time << "}";
}

// One request to reset a controller, recorded apart from the posted messages because the filter
// makes it through a different call of the sink.
struct Reset
{
    int channel, controller;
    bool operator==(const Reset&) const = default;
};

// Appends and never clears by itself, so entries pile up over several calls until a test empties
// the list. That is how a test can see the order of several releases made by one call.
class RecordingSink : public IMidiFilterSink
{
public:
    void postMidiMessage(uint8_t status, uint8_t data1, uint8_t data2, int32_t engineTime) override
    {
        posted.push_back({status, data1, data2, engineTime});
    }
    void resetController(int channel, int controller) override { resets.push_back({channel, controller}); }

    std::vector<Posted> posted;
    std::vector<Reset> resets;
};

constexpr int kOctaveDown = 3;
constexpr int kOctaveUp = 4;
constexpr int kJsXLock = 5;
constexpr int kJsPlusYLock = 6;
constexpr int kAfterTouchLock = 12;
// The on flag of a switch byte. The assign type sits in the low six bits, so kOn | kOctaveUp is
// 0x84, and the same byte without the flag is a switch that is assigned but off.
constexpr uint8_t kOn = 0x80;

class MidiInputFilterTest : public ::testing::Test
{
protected:
    // The elements not set here stay 0, which gives global channel 0 and no transpose. Velocity
    // curve 4 and after-touch curve 3 return their input unchanged, so tests of other features can
    // expect the very values they send.
    MidiInputFilterTest()
    {
        globals[11] = 1; // Enable CC
        globals[12] = 1; // Enable COMBI/PROG Change
        globals[13] = 1; // Enable After Touch
        globals[16] = 4; // Velocity Curve
        globals[17] = 3; // After Touch Curve
    }

    /** Sends one message and returns what was posted for it. */
    std::vector<Posted> send(int status, int d1, int d2, int offset = 0)
    {
        // Only the posted list is emptied; recorded resets stay until a test clears them. The
        // returned copy is not affected by later sends.
        sink.posted.clear();
        filter.handleMidiInput(static_cast<uint8_t>(status), static_cast<uint8_t>(d1),
                               static_cast<uint8_t>(d2), offset);
        return sink.posted;
    }

    void setSwitches(int sw1, int sw2)
    {
        program[210] = static_cast<uint8_t>(sw1);
        program[211] = static_cast<uint8_t>(sw2);
        // Octave shifts are read from the switch bytes at note-on, but locks are worked out by
        // this call. It compares with the locks that were on before, so a lock that ends here
        // sends its held values to the sink at once.
        filter.updateControllerLocks(program.data());
    }

    // The arrays and the sink are declared ahead of the filter because members are built in this
    // order and the filter is given their addresses. Moving the filter up would hand it objects
    // that do not exist yet.
    std::array<int32_t, 347> globals{};
    std::array<uint8_t, 4980> program{};
    std::array<uint8_t, 448> combination{};
    RecordingSink sink;
    // Starts in program mode: tests that never call setCurrentMode get their octave shifts from
    // the program's switch bytes.
    MidiInputFilter filter{sink, globals.data(), program.data(), combination.data()};
};

// --- Octave switches and transpose ------------------------------------------------

TEST_F(MidiInputFilterTest, OctaveShiftIsRecordedAtNoteOnAndReappliedAtNoteOff)
{
    setSwitches(kOn | kOctaveUp, 0);
    EXPECT_EQ(send(0x90, 60, 100), (std::vector<Posted>{{0x90, 72, 100, 0}}));
    setSwitches(kOctaveUp, 0); // switched off
    EXPECT_EQ(send(0x80, 60, 0), (std::vector<Posted>{{0x80, 72, 0, 0}}));
    // This second release of key 60 still goes to 72, so the recorded shift is not erased by the
    // first note-off. It is replaced at the next note-on of that key.
    EXPECT_EQ(send(0x90, 60, 0), (std::vector<Posted>{{0x90, 72, 0, 0}})) << "velocity 0 is a note-off";
    // Only the global channel is shifted.
    setSwitches(kOn | kOctaveUp, 0);
    EXPECT_EQ(send(0x91, 60, 100), (std::vector<Posted>{{0x91, 60, 100, 0}}));
}

TEST_F(MidiInputFilterTest, NoteArithmeticTable)
{
    struct Case
    {
        int sw1, sw2, transpose, status, note, expected; // -1 = dropped
    };
    // The note-off row for note 5 depends on the row before it, whose note-on recorded the shift
    // of -12: 5 - 12 = -7 is below 0, so both are dropped. Opposite octave switches cancel out, 60
    // - 12 + 12 = 60, and 30 - 24 = 6 shows that a negative transpose is applied as well.
    const Case cases[] = {
        {kOn | kOctaveDown, kOn | kOctaveDown, 0, 0x90, 60, 36},
        {kOn | kOctaveDown, kOn | kOctaveUp, 0, 0x90, 60, 60},
        {kOn | kOctaveDown, 0, 0, 0x90, 5, -1},
        {kOn | kOctaveDown, 0, 0, 0x80, 5, -1}, // its note-off is dropped too
        {0, 0, 24, 0x90, 110, -1},
        {0, 0, 24, 0x93, 110, -1}, // on any channel
        {0, 0, -24, 0x95, 30, 6},
        {0, 0, 3, 0x9F, 60, 63},
        {kOn | 13, kOn | 63, 0, 0x90, 60, 60}, // types past 12 shift nothing
        {kOctaveUp, 0, 0, 0x90, 60, 60},       // switch off
    };
    for (const Case& c : cases)
    {
        globals[15] = c.transpose;
        // Switches from the row before must not leak into this one, so both bytes are written for
        // every row, including those that expect no shift.
        setSwitches(c.sw1, c.sw2);
        const auto out = send(c.status, c.note, 90);
        if (c.expected < 0)
            EXPECT_TRUE(out.empty()) << "note " << c.note;
        else
        {
            ASSERT_EQ(out.size(), 1u) << "note " << c.note;
            EXPECT_EQ(out[0].data1, c.expected) << "note " << c.note;
        }
    }
}

TEST_F(MidiInputFilterTest, CombinationModeShiftsByTheCombinationSwitches)
{
    program[210] = kOn | kOctaveUp;
    // The program keeps its switch bytes at 210 and 211, the combination at 218 and 219. Both are
    // set in opposite directions, so the result tells which one was read: 60 - 12 = 48 in mode 0
    // and 60 + 12 = 72 in mode 1.
    combination[219] = kOn | kOctaveDown;
    filter.setCurrentMode(0);
    EXPECT_EQ(send(0x90, 60, 100)[0].data1, 48);
    filter.setCurrentMode(1);
    EXPECT_EQ(send(0x90, 60, 100)[0].data1, 72);
}

// --- Curves ------------------------------------------------------------------------

constexpr int kPointInputs[18] = {0, 1, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 127};
// One row per curve, curve 1 first, and one column per entry of kPointInputs. Input 64 is at
// column 9, so curve 1 gives kVelocityPoints[0][9] = 22. Inputs from 1 up never give 0, which
// would turn a note-on into a note-off.
constexpr int kVelocityPoints[8][18] = {
    {1, 1, 3, 4, 6, 10, 13, 16, 19, 22, 26, 30, 37, 48, 64, 86, 107, 127},
    {1, 1, 4, 7, 10, 13, 17, 21, 25, 30, 37, 45, 55, 68, 82, 98, 114, 127},
    {1, 1, 5, 9, 13, 19, 24, 30, 37, 45, 53, 62, 74, 85, 95, 106, 116, 127},
    {1, 1, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 127},
    {1, 2, 10, 20, 28, 39, 52, 63, 71, 79, 87, 95, 102, 108, 113, 118, 124, 127},
    {1, 3, 15, 26, 39, 55, 70, 81, 89, 96, 103, 109, 114, 118, 122, 125, 127, 127},
    {1, 2, 20, 36, 49, 63, 74, 82, 87, 93, 97, 101, 104, 108, 112, 117, 125, 127},
    {1, 3, 31, 48, 60, 70, 77, 83, 88, 93, 97, 101, 104, 108, 112, 117, 126, 127},
};
// Same layout for after-touch curves 1 to 5; the remaining three are listed in other forms below.
// Here an input of 0 gives 0, so letting go of the pressure ends it completely.
constexpr int kAfterTouchPoints[5][18] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 5, 11, 24, 43, 64, 85, 108, 127},
    {0, 0, 0, 0, 1, 4, 8, 14, 20, 28, 36, 50, 63, 77, 92, 105, 117, 127},
    {0, 1, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 127},
    {0, 2, 16, 32, 48, 63, 73, 81, 86, 92, 97, 103, 108, 112, 116, 120, 123, 127},
    {0, 3, 24, 48, 68, 84, 95, 103, 109, 112, 114, 117, 119, 121, 122, 124, 125, 127},
};

TEST_F(MidiInputFilterTest, VelocityCurvesShapeNoteOnAndReleaseVelocities)
{
    for (int curve = 1; curve <= 8; ++curve)
    {
        globals[16] = curve;
        for (int i = 1; i < 18; ++i) // input 0 is a note-off, never curved
        {
            const auto out = send(0x90, 60, kPointInputs[i]);
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].data2, kVelocityPoints[curve - 1][i])
                << "curve " << curve << " in " << kPointInputs[i];
        }
    }
    globals[16] = 1;
    EXPECT_EQ(send(0x90, 60, 0)[0].data2, 0);
    // A release velocity goes through the same curve as a note-on velocity, 64 to 22 with curve 1,
    // and a release velocity of 0 is left at 0.
    EXPECT_EQ(send(0x80, 60, 64)[0].data2, 22);
    EXPECT_EQ(send(0x80, 60, 0)[0].data2, 0);
}

TEST_F(MidiInputFilterTest, AfterTouchCurvesShapePolyAndChannelPressure)
{
    for (int curve = 1; curve <= 5; ++curve)
    {
        globals[17] = curve;
        for (int i = 0; i < 18; ++i)
        {
            const int expected = kAfterTouchPoints[curve - 1][i];
            EXPECT_EQ(send(0xD0, kPointInputs[i], 0)[0].data1, expected) << "curve " << curve;
            // Poly pressure carries the note in its first data byte and the pressure in the
            // second, so the curve has to act on data2 here and on data1 for channel pressure.
            EXPECT_EQ(send(0xA0, 60, kPointInputs[i])[0].data2, expected) << "curve " << curve;
        }
    }
    // Staircases and the free-form curve.
    const struct
    {
        // The pairs sit on both sides of a step: curve 6 holds 5 for inputs 1 to 5 and goes to 10
        // at input 6, and curve 7 holds 10 up to input 10 and goes to 21 at input 11.
        int curve, in, out;
    } samples[] = {{6, 0, 0},  {6, 1, 5},    {6, 5, 5},    {6, 6, 10},    {6, 126, 122}, {6, 127, 127},
                   {7, 1, 10}, {7, 10, 10},  {7, 11, 21},  {7, 120, 116}, {7, 121, 127}, {8, 1, 28},
                   {8, 2, 79}, {8, 34, 127}, {8, 126, 19}, {8, 127, 127}};
    for (const auto& s : samples)
    {
        globals[17] = s.curve;
        EXPECT_EQ(send(0xD0, s.in, 0)[0].data1, s.out) << "curve " << s.curve << " in " << s.in;
    }
}

// Where a curve is given by a rule, it holds at every input, not only at the listed points.
struct Run
{
    // One step of a staircase: the output level, and how many consecutive inputs give it.
    int level, count;
};
// The runs follow on from input 0, so the counts must add up to 128. A changed count shifts each
// step after it.
constexpr Run kAfterTouch6[] = {{0, 1},   {5, 5},   {10, 5},  {16, 6}, {21, 6}, {26, 6},  {32, 5},
                                {37, 6},  {42, 5},  {48, 4},  {53, 6}, {58, 6}, {64, 6},  {69, 7},
                                {74, 6},  {80, 6},  {85, 5},  {90, 5}, {95, 5}, {101, 5}, {106, 6},
                                {111, 5}, {116, 5}, {122, 5}, {127, 1}};
constexpr Run kAfterTouch7[] = {{0, 1},   {10, 10}, {21, 12}, {32, 11},  {42, 11}, {53, 11}, {64, 12},
                                {74, 12}, {85, 12}, {95, 10}, {106, 10}, {116, 9}, {127, 7}};
// Listed input by input, since the output jumps up and down and no run or rule describes it. It is
// left out of the non-decreasing check for the same reason.
constexpr int kAfterTouch8[128] = {
    0,   28,  79, 31,  9,   87,  6,   123, 29,  86, 51, 5,   39,  8,  65, 42,  3,   98,  7,   65,  104, 12,
    39,  86,  54, 107, 111, 82,  97,  41,  105, 98, 76, 114, 127, 76, 5,  43,  92,  124, 61,  105, 45,  4,
    1,   57,  42, 14,  55,  4,   121, 5,   125, 4,  35, 114, 104, 2,  54, 101, 113, 58,  114, 2,   15,  7,
    105, 2,   1,  15,  10,  120, 54,  72,  40,  37, 38, 70,  55,  16, 43, 20,  42,  74,  80,  2,   18,  15,
    3,   120, 98, 111, 53,  6,   18,  7,   25,  8,  14, 25,  123, 9,  85, 22,  70,  18,  52,  67,  107, 67,
    54,  18,  5,  64,  7,   45,  112, 8,   49,  39, 87, 65,  42,  19, 54, 36,  19,  127};

// Expands the runs to one entry per input, so the result can be indexed by the input value. The
// runs {0, 1}, {5, 5}, {10, 5} become one 0, then 5 at indexes 1 to 5, then 10 at indexes 6 to 10.
// N is deduced from the array, so tables of different length work without a count.
template <size_t N> std::vector<int> staircase(const Run (&runs)[N])
{
    std::vector<int> out;
    for (const Run& r : runs) out.insert(out.end(), static_cast<size_t>(r.count), r.level);
    return out;
}

TEST_F(MidiInputFilterTest, CurvesGivenByARuleHoldAtEveryInput)
{
    std::vector<int> identity(128);
    for (int i = 0; i < 128; ++i) identity[static_cast<size_t>(i)] = i;
    const std::vector<int> stairs6 = staircase(kAfterTouch6);
    const std::vector<int> stairs7 = staircase(kAfterTouch7);
    // An assertion and not an expectation, because the loop below indexes up to 127 without a
    // bounds check and must not run on a shorter table.
    ASSERT_EQ(stairs6.size(), 128u);
    ASSERT_EQ(stairs7.size(), 128u);
    // Holds pointers to the tables above, which live until the end of the test, so nothing is
    // copied.
    const struct
    {
        int curve;
        const std::vector<int>* expected;
    } afterTouch[] = {{3, &identity}, {6, &stairs6}, {7, &stairs7}};
    for (int in = 0; in < 128; ++in)
    {
        globals[16] = 4;
        if (in > 0)
        {
            EXPECT_EQ(send(0x90, 60, in)[0].data2, in) << "velocity curve 4 is the identity";
        }
        for (const auto& c : afterTouch)
        {
            globals[17] = c.curve;
            EXPECT_EQ(send(0xD0, in, 0)[0].data1, (*c.expected)[static_cast<size_t>(in)])
                << "after-touch curve " << c.curve << " in " << in;
        }
        globals[17] = 8;
        EXPECT_EQ(send(0xD0, in, 0)[0].data1, kAfterTouch8[in]) << "after-touch curve 8 in " << in;
    }
    // Every curve but after-touch 8 is non-decreasing over all inputs.
    for (int curve = 1; curve <= 8; ++curve)
    {
        globals[16] = curve;
        globals[17] = curve;
        // Restarted for each curve, since the last input of the curve before gave a high value
        // that the low inputs of the next would not reach.
        int lastVelocity = 0, lastPressure = 0;
        for (int in = 1; in < 128; ++in)
        {
            const int velocity = send(0x90, 60, in)[0].data2;
            EXPECT_GE(velocity, lastVelocity) << "velocity curve " << curve << " in " << in;
            lastVelocity = velocity;
            // Leaves before the pressure check but after the velocity check, because velocity
            // curve 8 does have to be non-decreasing.
            if (curve == 8) continue;
            const int pressure = send(0xD0, in, 0)[0].data1;
            EXPECT_GE(pressure, lastPressure) << "after-touch curve " << curve << " in " << in;
            lastPressure = pressure;
        }
    }
}

// The numbers are written straight into the array, past any limit a parameter write would apply,
// so the filter itself has to bring them into 1 to 8 before it picks a curve.
TEST_F(MidiInputFilterTest, CurveNumbersOutOfRangeAreClamped)
{
    globals[16] = 0;
    EXPECT_EQ(send(0x90, 60, 64)[0].data2, 22) << "0 reads curve 1";
    globals[16] = 99;
    EXPECT_EQ(send(0x90, 60, 8)[0].data2, 31) << "99 reads curve 8";
    globals[17] = -5;
    EXPECT_EQ(send(0xD0, 64, 0)[0].data1, 2) << "-5 reads curve 1";
}

// --- Enable switches ---------------------------------------------------------------

TEST_F(MidiInputFilterTest, EnableSwitchesGateMessagesOnEveryChannel)
{
    struct Case
    {
        int enableCc, enableProgramChange, enableAfterTouch, status, d1;
        bool passes;
    };
    // Controllers 120 and 123 pass with the CC switch off, so a host can still silence the sound.
    // Controllers 0 and 32 need the CC and the program change switch together, while a program
    // change itself (0xC7) passes with CC off. Notes pass with all three switches off.
    const Case cases[] = {
        {1, 1, 0, 0xA0, 60, false}, {1, 1, 0, 0xD5, 60, false}, {1, 1, 1, 0xA5, 60, true},
        {0, 1, 1, 0xB0, 7, false},  {0, 1, 1, 0xE3, 0, false},  {0, 1, 1, 0xB0, 123, true},
        {0, 0, 1, 0xB0, 120, true}, {1, 1, 1, 0xB0, 0, true},   {0, 1, 1, 0xB0, 0, false},
        {1, 0, 1, 0xB0, 32, false}, {1, 0, 1, 0xC0, 5, false},  {0, 1, 0, 0xC7, 5, true},
        {0, 0, 0, 0x90, 60, true},
    };
    for (const Case& c : cases)
    {
        globals[11] = c.enableCc;
        globals[12] = c.enableProgramChange;
        globals[13] = c.enableAfterTouch;
        EXPECT_EQ(send(c.status, c.d1, 64).size(), c.passes ? 1u : 0u)
            << std::hex << "status " << c.status << " d1 " << std::dec << c.d1;
    }
}

TEST_F(MidiInputFilterTest, OtherStatusesPassUnchanged)
{
    EXPECT_EQ(send(0xF8, 0, 0), (std::vector<Posted>{{0xF8, 0, 0, 0}}));
    // A first byte below 0x80 is no status, and the data bytes here are above 127; both come
    // through without being masked to seven bits.
    EXPECT_EQ(send(0x40, 0x90, 0xFF), (std::vector<Posted>{{0x40, 0x90, 0xFF, 0}}));
}

// --- Controller locks --------------------------------------------------------------

TEST_F(MidiInputFilterTest, PitchBendLockHoldsTheLastBendAndReleasesItOnce)
{
    setSwitches(kOn | kJsXLock, 0);
    // The two bends carry different offsets, 100 and 200, yet the release below is posted at time
    // 0. A held value takes the time of the release, not that of its arrival, and of several bends
    // only the last is kept.
    EXPECT_TRUE(send(0xE0, 0x10, 0x50, 100).empty());
    EXPECT_TRUE(send(0xE0, 0x22, 0x33, 200).empty());
    EXPECT_EQ(send(0xE1, 0x22, 0x33).size(), 1u) << "other channels are not locked";
    sink.posted.clear();
    setSwitches(kJsXLock, 0); // off
    EXPECT_EQ(sink.posted, (std::vector<Posted>{{0xE0, 0x22, 0x33, 0}}));
    sink.posted.clear();
    // Locks again with nothing held. If the first release had left its bend stored, it would be
    // sent a second time here.
    setSwitches(kOn | kJsXLock, 0);
    setSwitches(0, 0);
    EXPECT_TRUE(sink.posted.empty()) << "no bend arrived during the lock";
}

TEST_F(MidiInputFilterTest, LocksFollowTheGlobalChannel)
{
    // Moves the global channel, so the same controller passes on channel 0 and is held on channel
    // 5. The release carries status 0xB5, the channel the value came in on.
    globals[0] = 5;
    setSwitches(kOn | kJsPlusYLock, 0);
    EXPECT_EQ(send(0xB0, 1, 40).size(), 1u);
    EXPECT_TRUE(send(0xB5, 1, 90).empty());
    EXPECT_EQ(send(0xB5, 2, 90).size(), 1u) << "controller 2 is not locked by JS+Y";
    sink.posted.clear();
    setSwitches(0, 0);
    EXPECT_EQ(sink.posted, (std::vector<Posted>{{0xB5, 1, 90, 0}}));
}

TEST_F(MidiInputFilterTest, LockMasksTable)
{
    // Assign type -> locks on (pitch bend, CC1, CC2, CC16, poly, channel pressure).
    const std::array<std::array<bool, 6>, 13> expected = {{
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 0, 0},
        {0, 1, 0, 0, 0, 0},
        {0, 0, 1, 0, 0, 0},
        {0, 0, 0, 1, 0, 0},
        {1, 0, 0, 1, 0, 0},
        {0, 1, 0, 1, 0, 0},
        {0, 0, 1, 1, 0, 0},
        {0, 0, 0, 0, 1, 1},
    }};
    // Each pass replaces the locks of the type before it, so a lock that failed to end would show
    // up as a wrong entry in the next row. The lock numbers follow the column order of the table,
    // 0 for pitch bend up to 5 for channel pressure.
    for (int type = 0; type <= 12; ++type)
    {
        setSwitches(0, kOn | type);
        for (int lock = 0; lock < 6; ++lock)
            EXPECT_EQ(filter.lockState(lock), expected[static_cast<size_t>(type)][static_cast<size_t>(lock)])
                << "type " << type << " lock " << lock;
    }
    // Six bits can hold types up to 63, but those past 12 have no entry and must lock nothing.
    setSwitches(kOn | 40, kOn | 63);
    for (int lock = 0; lock < 6; ++lock) EXPECT_FALSE(filter.lockState(lock));
}

TEST_F(MidiInputFilterTest, AfterTouchLockHoldsPolyPressurePerNote)
{
    globals[17] = 3;
    setSwitches(kOn | kAfterTouchLock, 0);
    EXPECT_TRUE(send(0xA0, 60, 30).empty());
    EXPECT_TRUE(send(0xA0, 64, 40).empty());
    // Replaces the 30 held for note 60 and leaves note 64 alone, so the release has one message
    // for each note and then the channel pressure.
    EXPECT_TRUE(send(0xA0, 60, 50).empty());
    EXPECT_TRUE(send(0xD0, 70, 0).empty());
    sink.posted.clear();
    setSwitches(0, 0);
    EXPECT_EQ(sink.posted, (std::vector<Posted>{{0xA0, 60, 50, 0}, {0xA0, 64, 40, 0}, {0xD0, 70, 0, 0}}));
    // -1 stands for nothing held. 0 could not serve, because it is a real pressure that has to be
    // passed on when the lock ends.
    EXPECT_EQ(filter.heldPolyPressure(60), -1);
    EXPECT_EQ(filter.heldValue(5), -1);
}

TEST_F(MidiInputFilterTest, CombinationLocksReadTheCombinationSwitchBytes)
{
    combination[218] = kOn | kJsXLock;
    // The combination has its own update call, which reads SW1 at byte 218. The program's switch
    // bytes are all 0 here, so the lock can come only from the combination.
    filter.updateControllerLocksCombination(combination.data());
    EXPECT_TRUE(filter.lockState(0));
    combination[218] = kJsXLock;
    filter.updateControllerLocksCombination(combination.data());
    EXPECT_FALSE(filter.lockState(0));
}

// --- Assign type changes -----------------------------------------------------------

TEST_F(MidiInputFilterTest, ChangingAnAssignTypeReleasesWhatTheOldOneHeld)
{
    globals[0] = 2;
    program[211] = kOn | 0x40 | 2; // SW2 Portamento, momentary, on
    // The arguments are the switch bytes, the switch counted from 0, and the new type. Leaving
    // type 2 resets controller 65 on the global channel, so whatever the old assignment had turned
    // on does not stay on.
    filter.setSwitchAssignType(program.data(), 1, 0);
    EXPECT_EQ(sink.resets, (std::vector<Reset>{{2, 65}}));
    EXPECT_EQ(program[211], kOn | 0x40) << "toggle and on bits kept";

    sink.resets.clear();
    // Type 1 is tied to the switch itself: leaving it resets controller 80 for SW1 and 81 for SW2.
    // Both bytes have the on flag clear, so the reset does not depend on the switch being on.
    program[210] = 1;
    filter.setSwitchAssignType(program.data(), 0, 3);
    program[211] = 1;
    filter.setSwitchAssignType(program.data(), 1, 1); // unchanged: nothing happens
    filter.setSwitchAssignType(program.data(), 1, 4);
    EXPECT_EQ(sink.resets, (std::vector<Reset>{{2, 80}, {2, 81}}));

    // Leaving a lock type ends the lock and releases the held bend.
    sink.resets.clear();
    setSwitches(kOn | kJsXLock, 0);
    send(0xE2, 5, 6);
    sink.posted.clear();
    // No separate update call is needed: changing the type works out the locks again and releases
    // the bend right away. A lock type has no controller of its own to reset, hence the empty list
    // of resets.
    filter.setSwitchAssignType(program.data(), 0, kOctaveUp);
    EXPECT_FALSE(filter.lockState(0));
    EXPECT_EQ(sink.posted, (std::vector<Posted>{{0xE2, 5, 6, 0}}));
    EXPECT_TRUE(sink.resets.empty());

    combination[219] = 2;
    // The limit is applied before the type is stored, so 99 is written as 12. The old type 2 still
    // gets its reset of controller 65, just as in a program.
    filter.setSwitchAssignTypeCombination(combination.data(), 1, 99); // clamped to 12
    EXPECT_EQ(combination[219], 12);
    EXPECT_EQ(sink.resets, (std::vector<Reset>{{2, 65}}));
}

// --- Time and insert-effect controllers ----------------------------------------------

TEST_F(MidiInputFilterTest, HostOffsetsBecomeEngineSamples)
{
    // Offsets are scaled by 48000 / rate and cut to whole samples: 441 at 44100 Hz gives 480, and
    // 3 at 96000 Hz gives 1.5, so 1. A rate of 0 or a negative offset gives 0, and a result too
    // large for 32 bits stops at 2147483647 instead of wrapping round.
    const struct
    {
        double rate;
        int offset, expected;
    } cases[] = {{44100.0, 441, 480}, {44100.0, 1, 1},
                 {44100.0, 0, 0},     {48000.0, 511, 511},
                 {96000.0, 3, 1},     {88200.0, 882, 480},
                 {0.0, 441, 0},       {44100.0, -5, 0},
                 {22050.0, 1, 2},     {44100.0, 2147483647, 2147483647}};
    for (const auto& c : cases)
    {
        filter.setHostRate(c.rate);
        EXPECT_EQ(filter.engineTime(c.offset), c.expected) << c.rate << " " << c.offset;
    }
    filter.setHostRate(44100.0);
    // Shows that the converted time is what reaches the sink with the message, not the host's own
    // offset.
    EXPECT_EQ(send(0x90, 60, 100, 441)[0].time, 480);
}

// These lookups are called on the class and need no filter, so no fixture is used. A controller
// that moves no insert field gives -1. The parameter index is 16 + 8 * slot + field with the slot
// counted from 0, so slot 2 and field 7 give 16 + 16 + 7 = 39.
TEST(MidiInputFilterFields, InsertEffectControllers)
{
    EXPECT_EQ(MidiInputFilter::insertEffectField(8), 4);
    EXPECT_EQ(MidiInputFilter::insertEffectField(93), 6);
    EXPECT_EQ(MidiInputFilter::insertEffectField(91), 7);
    EXPECT_EQ(MidiInputFilter::insertEffectField(7), -1);
    EXPECT_EQ(MidiInputFilter::insertEffectParameterIndex(0, 7), 23); // IFX1 Send 2 Level
    EXPECT_EQ(MidiInputFilter::insertEffectParameterIndex(2, 7), 39); // IFX3 Send 2 Level
}

} // namespace
} // namespace zorv::vortan
