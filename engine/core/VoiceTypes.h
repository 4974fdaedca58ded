#pragma once

// The voice pool of the voice engine: note records and their two lists, held keys, the
// mono key state, and the voice slots laid out as groups of four lanes. The per-sample
// fields of a group are arrays of four so that the renderer advances four voices at once;
// the control-rate state of each lane sits beside them.

#include <cstdint>

namespace zorv::vortan
{

/** One note record; record i belongs to voice slot i for good. */
struct VoiceRecord
{
    int32_t voice = 0;
    int32_t channel = -1;
    int32_t timbre = -1;
    int32_t key = -1;
    int32_t velocity = 0;
    int32_t oscillator = 0;
    int32_t serial = 0;
    int32_t exclusiveGroup = 0;
    int32_t delay = 0;
    int32_t drumKeyOffset = 0;
    int32_t portamentoTime = 0;
    uint8_t fromArpeggiator = 0;
    uint8_t held = 0;
    uint8_t damper = 0;
    uint8_t sostenuto = 0;
    const uint8_t* program = nullptr; // the program block the note plays
    const uint8_t* oscillatorBlock = nullptr;
    const uint8_t* drumKey = nullptr; // drum-kit key record, Drums mode only
    VoiceRecord* next = nullptr;
};

struct VoiceList
{
    VoiceRecord* head = nullptr;
    VoiceRecord* tail = nullptr;
    int32_t count = 0;
};

struct HeldKey
{
    int32_t timbre = 0;
    int32_t channel = 0;
    int32_t key = 0;
    int32_t velocity = 0;
    uint8_t fromArpeggiator = 0;
    uint8_t held = 0;
    uint8_t damper = 0;
    uint8_t sostenuto = 0;
    HeldKey* next = nullptr;
};

struct HeldKeyList
{
    HeldKey* head = nullptr;
    HeldKey* tail = nullptr;
    int32_t count = 0;
};

struct MonoKeyState
{
    int32_t previousHighest = -1, previousLowest = -1, previousLast = -1;
    int32_t currentHighest = -1, currentLowest = -1, currentLast = -1;
};

/** The note a slot plays: copied from its record at assignment, and again at start. */
struct VoiceNote
{
    int32_t channel = 0;
    int32_t timbre = 0;
    int32_t exclusiveGroup = 0;
    uint8_t fromArpeggiator = 0;
    int32_t oscillator = 0;
    int32_t key = 0;
    int32_t velocity = 0;
    int32_t portamentoTime = 0;
    int32_t drumKeyOffset = 0;
    const uint8_t* program = nullptr;
    const uint8_t* oscillatorBlock = nullptr;
    const uint8_t* drumKey = nullptr;
};

/** One envelope generator. Stages: 0/1 attack, 2/3 decay, 4/5 slope, 6 sustain, 7 end,
    8/9 release; the even stage of a pair rises, the odd one falls. */
struct EnvelopeState
{
    int32_t level = 0;
    int32_t base = 0;
    int32_t span = 0;
    int32_t position = 0;
    int32_t rate = 0;
    uint8_t stage = 0;
    uint8_t released = 0;
};

enum EnvelopeKind : int
{
    kPitchEg = 0,
    kFilterEg = 1,
    kAmpEg = 2,
};

struct LfoState
{
    int32_t phase = 0; // 0..0xFFFF, or -0x7FFF..0x7FFF for the vector shapes 19 and 20
    int32_t delay = 0;
    int32_t fadeIncrement = 0;
    int32_t amplitude = 0;
    int32_t speed = 256;
    int32_t randomValue = 0;
    int32_t randomStep = 0;
    int32_t randomTarget = 0;
    int32_t counter = 0;
    uint8_t flags = 0; // bit 0 running, bit 1 new cycle
    uint8_t startFlag = 0;
    int32_t syncReference = 0;
    int32_t output = 0;
};

/** The control-rate state of one voice. */
struct VoiceControl
{
    VoiceNote assigned;
    VoiceNote playing;
    uint8_t killFlag = 0;
    uint8_t startAtNoteOff = 0;
    uint8_t startPending = 0;
    int32_t countdown = 0;

    int32_t trackKey = 0;
    const uint8_t* drumLayer = nullptr;
    int32_t levelWord = 0;
    int32_t rootKey = 0;
    int32_t fineTune = 0;
    int32_t ratePitch = 0;
    int32_t loopTune = 0;
    int32_t decayOffset = 0;
    int32_t panByte = 64;

    int32_t glideOffset = 0;
    int32_t glideStep = 0;
    int32_t glideEnd = 0;
    int32_t basePitch = 0;
    int32_t setupTerm = 0;
    int32_t loopTuneTerm = 0;
    int32_t absolutePitch = 0;

    EnvelopeState eg[3];
    int32_t targetAmplitude = 0;
    int32_t previousAmplitude = 0;
    int32_t startFactor = 0;
    uint8_t ampRampState = 5;

    LfoState lfo[2];
    int32_t lfoOut[2] = {0, 0};

    int32_t filterKeyTrack = 0;
    int32_t ampKeyTrack = 0;
    int32_t keyOffset = 0;
    int32_t drumResonanceOffset = 0;
    int32_t keyTrackAmountA = 0;
    int32_t keyTrackAmountB = 0;
    int32_t filterValue[3] = {0, 0, 0}; // gain, filter A cutoff, resonance or filter B cutoff
    uint8_t twoFilter = 0;

    int32_t pan = 0;
    int32_t randomPan = 0;
    int32_t sendLevel[2] = {0, 0};
};

/** The eight per-sample ramps of a voice. */
enum VoiceRamp : int
{
    kRampGain = 0,      // filter input gain
    kRampCutoffA = 1,   // filter A coefficient
    kRampResonance = 2, // resonance, or the high-pass coefficient
    kRampAmplitude = 3,
    kRampLeft = 4,
    kRampRight = 5,
    kRampSend1 = 6,
    kRampSend2 = 7,
    kRampCount = 8,
};

/** Four voice slots: lane l of group g is voice 4g + l. */
struct VoiceGroup
{
    int32_t state[4] = {-1, -1, -1, -1};
    const int16_t* wave[4] = {};
    int32_t position[4] = {};
    int32_t fraction[4] = {};
    int32_t loopStart[4] = {};
    int32_t end[4] = {};
    int32_t readLow[4] = {}; // the words the voice may read: readLow..readHigh
    int32_t readHigh[4] = {};
    int32_t increment[4] = {};
    int32_t loopIncrement[4] = {};
    uint8_t reverse[4] = {};
    uint8_t threePoint[4] = {};
    uint8_t loopOn[4] = {};
    uint8_t inLoop[4] = {};
    uint8_t filterType[4] = {};
    int32_t outputBus[4] = {-1, -1, -1, -1};
    int32_t timbre[4] = {};
    int32_t oscillator[4] = {};
    float filterState[4][4] = {}; // [lane][stage]
    int32_t rampStep[kRampCount][4] = {};
    int32_t rampTarget[kRampCount][4] = {};
    int32_t rampCurrent[kRampCount][4] = {};
    VoiceControl control[4];
};

} // namespace zorv::vortan
