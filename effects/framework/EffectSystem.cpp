/*
 * Mixes five insert effects, two master effects and a master equaliser into one stereo output, and
 * keeps them in step with the packed records of two modes. Settings reach the effects either from
 * a record, through applyCurrentSettings, or as single edits. Effect types, effect parameters and
 * equaliser values go straight to their objects, while the other routing values wait in a pending
 * table until render moves them into the atomics that mix reads. MIDI takes its own path: the
 * message selects the listening slots, and writeSource passes a value to the parameters whose
 * chosen source matches.
 */
#include "effects/framework/EffectSystem.h"

#include "effects/delay_reverb/ReverbNetwork.h"
#include "effects/dynamics_mod/CFx000Dsp.h"
#include "effects/framework/AudioThreadMemory.h"
#include "effects/framework/DenormalGuard.h"
#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/EffectParamBlock.h"
#include "engine/params/ByteFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <typeinfo>

namespace zorv::vortan::effect
{

// clang-format off
const EffectRoutingParam kEffectRoutingParams[kEffectRoutingParamCount] = {
    {"IFX 1 Effect Type", 0, 102}, // 0
    {"IFX 1 Control Ch", 0, 17}, // 1
    {"IFX 1 On/Off", 0, 1}, // 2
    {"IFX 1 Chain", 0, 1}, // 3
    {"IFX 1 Pan", 0, 127}, // 4
    {"IFX 1 Bus Select", 0, 7}, // 5
    {"IFX 1 Send 1 Level", 0, 127}, // 6
    {"IFX 1 Send 2 Level", 0, 127}, // 7
    {"IFX 2 Effect Type", 0, 102}, // 8
    {"IFX 2 Control Ch", 0, 17}, // 9
    {"IFX 2 On/Off", 0, 1}, // 10
    {"IFX 2 Chain", 0, 1}, // 11
    {"IFX 2 Pan", 0, 127}, // 12
    {"IFX 2 Bus Select", 0, 7}, // 13
    {"IFX 2 Send 1 Level", 0, 127}, // 14
    {"IFX 2 Send 2 Level", 0, 127}, // 15
    {"IFX 3 Effect Type", 0, 102}, // 16
    {"IFX 3 Control Ch", 0, 17}, // 17
    {"IFX 3 On/Off", 0, 1}, // 18
    {"IFX 3 Chain", 0, 1}, // 19
    {"IFX 3 Pan", 0, 127}, // 20
    {"IFX 3 Bus Select", 0, 7}, // 21
    {"IFX 3 Send 1 Level", 0, 127}, // 22
    {"IFX 3 Send 2 Level", 0, 127}, // 23
    {"IFX 4 Effect Type", 0, 102}, // 24
    {"IFX 4 Control Ch", 0, 17}, // 25
    {"IFX 4 On/Off", 0, 1}, // 26
    {"IFX 4 Chain", 0, 1}, // 27
    {"IFX 4 Pan", 0, 127}, // 28
    {"IFX 4 Bus Select", 0, 7}, // 29
    {"IFX 4 Send 1 Level", 0, 127}, // 30
    {"IFX 4 Send 2 Level", 0, 127}, // 31
    {"IFX 5 Effect Type", 0, 102}, // 32
    {"IFX 5 Control Ch", 0, 17}, // 33
    {"IFX 5 On/Off", 0, 1}, // 34
    {"IFX 5 Chain", 0, 1}, // 35
    {"IFX 5 Pan", 0, 127}, // 36
    {"IFX 5 Bus Select", 0, 7}, // 37
    {"IFX 5 Send 1 Level", 0, 127}, // 38
    {"IFX 5 Send 2 Level", 0, 127}, // 39
    {"MFX 1 Effect Type", 0, 102}, // 40
    {"MFX 1 Control Ch", 0, 16}, // 41
    {"MFX 1 Effect On/Off", 0, 1}, // 42
    {"MFX 2 Effect Type", 0, 102}, // 43
    {"MFX 2 Control Ch", 0, 16}, // 44
    {"MFX 2 Effect On/Off", 0, 1}, // 45
    {"MFX 1 Return Level", 0, 127}, // 46
    {"MFX 2 Return Level", 0, 127}, // 47
    {"MFX Chain Signal", 0, 3}, // 48
    {"MFX Chain Direction", 0, 1}, // 49
    {"MFX Chain On/Off", 0, 1}, // 50
    {"MFX Chain Level", 0, 127}, // 51
    {"MFX EQ Control Ch", 0, 16}, // 52
    {"MFX EQ Low Gain", -36, 36}, // 53
    {"MFX EQ Mid Gain", -36, 36}, // 54
    {"MFX EQ High Gain", -36, 36}, // 55
    {"MFX EQ Low Fc", 0, 49}, // 56
    {"MFX EQ Mid Fc", 0, 97}, // 57
    {"MFX EQ High Fc", 0, 195}, // 58
    {"MFX EQ Mid Q", 0, 95}, // 59
    {"MFX EQ Low DMod", 0, 31}, // 60
    {"MFX EQ High DMod", 0, 31}, // 61
};
// clang-format on

namespace
{

constexpr int kMaxFrames = EffectSystem::kMaxFrames;

// Routing indexes.
constexpr int kIfxFields = 8;
constexpr int kIfxType = 0, kIfxControl = 1, kIfxOn = 2, kIfxChain = 3, kIfxPan = 4, kIfxBus = 5,
              kIfxSend1 = 6, kIfxSend2 = 7;
// Each master slot has three consecutive indexes in the order type, control channel, on.
// applyCurrentSettings relies on this and reaches them as 40 + 3 * m, so the second slot starts at
// 43.
constexpr int kMfx1Type = 40, kMfx1Control = 41, kMfx1On = 42, kMfx2Type = 43, kMfx2Control = 44,
              kMfx2On = 45;
// From kEqFirst on, the indexes 53 to 59 hold three gains, three frequencies and the Q in that
// order; they map to equaliser parameters 32 to 38 by subtracting 21. The two DMod values break
// the pattern and go to parameters 16 and 20.
constexpr int kMfx1Return = 46, kMfx2Return = 47, kChainSignal = 48, kChainDirection = 49, kChainOn = 50,
              kChainLevel = 51, kEqControl = 52, kEqFirst = 53, kEqLowDMod = 60, kEqHighDMod = 61;

// Bytes of a slot record.
constexpr std::size_t kTypeByte = 16;
constexpr std::size_t kControlByte = 17; // bits 0..5 channel, bit 6 On/Off, bit 7 Chain
constexpr std::size_t kPanByte = 20, kBusByte = 21, kSend1Byte = 22, kSend2Byte = 23;

// Bytes of the common MFX block.
constexpr std::size_t kReturn1Byte = 176, kReturn2Byte = 177, kChainBitsByte = 178, kChainLevelByte = 179,
                      kEqGainsByte = 180, kEqFcByte = 183, kEqQByte = 186, kEqDModByte = 187,
                      kEqControlByte = 189;

// An insert on bus 0 feeds the main sum and the master sends, and on bus 7 the sends alone. With
// the values in between, mix adds it to neither.
constexpr int kBusMaster = 0, kBusOff = 7;
// A send level of 127 gives a gain of 1.4, not 1; a level of 64 gives about 0.71.
constexpr float kSendGain = 1.4f;

/** Stands in for a record before the engine has given its edit area. */
constexpr uint8_t kZeroRecord[EffectSystem::kTimbreBusOffset + EffectSystem::kTimbreStride * 8] = {};

/** A zero input for missing buffers. */
const float kSilence[kMaxFrames] = {};

// These types take up the slot after their own as well. That next slot is then "covered" and plays
// emptySlotRecord in place of its stored settings.
bool isDoubleSize(int type)
{
    return type >= 90 && type <= 102;
}

// The index is not checked here, so the caller must bring it into the table's range first, as
// applyRouting does.
int clampRouting(int index, int value)
{
    const EffectRoutingParam& p = kEffectRoutingParams[index];
    return std::clamp(value, p.minimum, p.maximum);
}

/** A 7-bit MIDI value as a source value: 0 and 1 give 0, 64 gives 0.5, 127 gives 1. */
float value7(int v)
{
    return static_cast<float>(std::clamp(v - 1, 0, 126)) / 126.0f;
}

/** A 14-bit pitch bend as a source value: the centre 8192 gives 0.5. */
float value14(int lsb, int msb)
{
    const int w = 128 * (msb & 0x7F) + (lsb & 0x7F);
    return static_cast<float>(std::clamp(w - 1, 0, 16382)) / 16382.0f;
}

/** The sources a controller feeds (knob controllers feed two); -1 for none. */
void controllerSources(int cc, int& first, int& second)
{
    // Set before the switch, so that the cases with a single source need not touch it. Source
    // numbers do not rise with controller numbers: 17 feeds source 16, while 18 feeds source 15.
    second = -1;
    switch (cc)
    {
    case 1:
        first = 9;
        return;
    case 2:
        first = 10;
        return;
    case 4:
        first = 11;
        return;
    case 12:
        first = 12;
        return;
    case 13:
        first = 13;
        return;
    case 16:
        first = 14;
        return;
    case 17:
        first = 16;
        second = 20;
        return;
    case 18:
        first = 15;
        return;
    case 19:
        first = 17;
        second = 21;
        return;
    case 20:
        first = 18;
        second = 22;
        return;
    case 21:
        first = 19;
        second = 23;
        return;
    case 64:
        first = 24;
        return;
    case 65:
        first = 25;
        return;
    case 66:
        first = 26;
        return;
    case 80:
        first = 27;
        return;
    case 81:
        first = 28;
        return;
    case 82:
        first = 29;
        return;
    case 83:
        first = 30;
        return;
    default:
        first = -1;
        return;
    }
}

// Relaxed order is enough for one value by itself, but it gives no order between values. A reader
// may see a new pan together with an old bus, so no code may treat several of these atomics as one
// consistent set.
int ld(const std::atomic<int32_t>& a)
{
    return a.load(std::memory_order_relaxed);
}

void st(std::atomic<int32_t>& a, int v)
{
    a.store(v, std::memory_order_relaxed);
}

std::string slotName(const char* prefix, int number)
{
    return prefix + std::to_string(number);
}

} // namespace

// Maps arguments 1 to 127 evenly onto 0 to 32766: 1 gives 0, 64 gives 16383 and 127 gives 32766.
// The two tests before the formula catch values outside that span; 128, for instance, has bit 7
// set and gives 0x7FFF.
int linearPanCurve(int argument)
{
    if ((argument & 0x80) != 0) return 0x7FFF;
    if (argument <= 0) return 0x3FFF;
    return static_cast<int>(std::lround(static_cast<double>(argument - 1) * 32766.0 / 126.0));
}

/** The mix's work buffers and return delays, one stereo pair of kMaxFrames each. */
struct EffectSystem::Work : AudioThreadObject
{
    using Pair = std::array<std::array<float, kMaxFrames>, 2>;
    // Slot outputs before balance. Chains and master sends read these, so the pan of a slot
    // changes neither.
    std::array<Pair, kInsertSlots> insertOut;
    std::array<Pair, kInsertSlots> pannedOut;
    std::array<Pair, kMasterSlots> mfxIn;
    std::array<Pair, kMasterSlots> mfxOut;
    Pair mainSum;
    // Scratch space for the input of a chained slot. One pair serves all the slots, because each
    // has used its input before the next sum is written.
    Pair slotIn;
    // Sixteen entries, so that masking the position with 15 wraps it. The positions are unsigned
    // and may overflow freely, since 2^32 is a multiple of 16.
    float returnRing[kMasterSlots][2][16];
    unsigned returnPosition[kMasterSlots][2];
};

EffectSystem::EffectSystem() : EffectSystem(MultiEffect::EffectMaker{}) {}

// Builds the slots with their neutral settings: type 0, switched on, pan at the centre, master
// bus, no sends. One ReverbBlockBuffers object is handed to every slot; mix runs the slots one
// after another, not side by side.
EffectSystem::EffectSystem(const MultiEffect::EffectMaker& maker)
    : reverbBuffers(makeAudioThreadUnique<ReverbBlockBuffers>()), work(std::make_unique<Work>())
{
    // The return rings must start at zero: at position 0, mix reads entry 13, which has not been
    // written yet.
    std::memset(static_cast<void*>(work.get()), 0, sizeof(Work));
    for (int n = 0; n < kInsertSlots; ++n)
    {
        insertSlots[n] = std::allocate_shared<MultiEffect>(AudioThreadAllocator<MultiEffect>(), false, maker,
                                                           reverbBuffers.get());
        insertSlots[n]->setName(slotName("ifx", n + 1));
        st(ifxType[n], 0);
        st(ifxOn[n], 1);
        st(ifxChain[n], 0);
        st(ifxPan[n], 64);
        st(ifxBus[n], 0);
        st(ifxSend1[n], 0);
        st(ifxSend2[n], 0);
        // Type 0 is not double-sized, so no slot can be covered at the start.
        covered[n].store(false, std::memory_order_relaxed);
    }
    for (int m = 0; m < kMasterSlots; ++m)
    {
        masterSlots[m] = std::allocate_shared<MultiEffect>(AudioThreadAllocator<MultiEffect>(), true, maker,
                                                           reverbBuffers.get());
        masterSlots[m]->setName(slotName("mfx", m + 1));
        st(mfxType[m], 0);
        st(mfxOn[m], 1);
        // Level 1 is a gain of 1/127, so the returns are almost closed until a record or an edit
        // sets them.
        st(mfxReturn[m], 1);
    }
    masterEq = std::allocate_shared<CMasterEQDsp>(AudioThreadAllocator<CMasterEQDsp>(), true);
    for (auto& mode : slotValues)
        for (auto& slot : mode)
            for (auto& value : slot) st(value, 0);
    // Channel value 16 means "follow the global channel"; see slotListensToChannel.
    for (auto& c : controlChannel) st(c, 16);
    emptySlotRecord.fill(0);
    // Sets the chain bit and leaves the On bit clear, with channel 0. A covered slot therefore
    // does no processing, and hands whatever it receives on to the slot after it.
    emptySlotRecord[kControlByte] = 0x80;
    emptySlotRecord[kPanByte] = 64;
    // Equal-power gains in 15-bit scale: entry 0 is (32767, 0), entry 63 has 23169 on both sides,
    // and entry 126 is (0, 32767). Entry 127 repeats 126, so that 63 is the exact middle and the
    // whole 7-bit range is a valid index.
    for (int i = 0; i < 128; ++i)
    {
        const int j = std::min(i, 126);
        const double theta = std::atan2(static_cast<double>(j), static_cast<double>(126 - j));
        balanceTable[i][0] = static_cast<uint16_t>(std::floor(32767.0 * std::cos(theta)));
        balanceTable[i][1] = static_cast<uint16_t>(std::floor(32767.0 * std::sin(theta)));
    }
}

EffectSystem::~EffectSystem() = default;

// Keeps the pointers and applies nothing; the slots change when applyMode or applyCurrentSettings
// runs next. The areas must stay alive while they are set, since MIDI routing reads them again and
// again and setSlotParam writes to them.
void EffectSystem::setParameterAreas(uint8_t* combination, uint8_t* program)
{
    combinationRecord = combination;
    programRecord = program;
}

// Null selects linearPanCurve, so applyBalance can call the curve without a check.
void EffectSystem::setPanCurve(PanCurve curve)
{
    panCurve = curve != nullptr ? curve : &linearPanCurve;
}

// Takes 0 for the combination record and 1 for the program record, and ignores anything else,
// because the mode later indexes slotValues. Nothing is heard until applyMode makes the request
// current.
void EffectSystem::setRequestedMode(uint8_t mode)
{
    if (mode <= 1) requestedMode.store(mode);
}

// The mode has to be stored first: applyCurrentSettings asks for the current mode to choose its
// record and its half of slotValues.
void EffectSystem::applyMode()
{
    currentMode.store(requestedMode.load(), std::memory_order_relaxed);
    applyCurrentSettings();
}

// A number outside the range gives the nearest slot, not an error: -1 returns the first insert
// slot, and a number that is too large returns the last master slot.
MultiEffect& EffectSystem::getSlot(int slot) const
{
    slot = std::clamp(slot, 0, kSlotCount - 1);
    return slot < kInsertSlots ? *insertSlots[slot] : *masterSlots[slot - kInsertSlots];
}

bool EffectSystem::isInsertSlotCovered(int slot) const
{
    return slot >= 0 && slot < kInsertSlots && covered[slot].load(std::memory_order_relaxed);
}

uint8_t* EffectSystem::recordOfMode(int mode) const
{
    return mode == 1 ? programRecord : combinationRecord;
}

// For reading only: without an area it falls back to a block of zeros, so callers never see null.
// Code that writes must use currentRecordForWrite and handle null itself.
const uint8_t* EffectSystem::currentRecord() const
{
    const uint8_t* r = recordOfMode(getCurrentMode());
    return r != nullptr ? r : kZeroRecord;
}

uint8_t* EffectSystem::currentRecordForWrite() const
{
    return recordOfMode(getCurrentMode());
}

const uint8_t* EffectSystem::insertRecord(const uint8_t* record, int slot) const
{
    return record + kInsertRecordOffset + kInsertRecordSize * static_cast<std::size_t>(slot);
}

// ---------------------------------------------------------------------------
// Applying the effect block

void EffectSystem::applyInsertSlot(int n, std::size_t sampleOffset)
{
    // Looks at the type the previous slot now plays, not at the one in its record, so slots must
    // be applied in ascending order. With types 95, 97 and 10 stored in slots 0 to 2, slot 1 is
    // covered and plays type 0, and therefore slot 2 is not covered although 97 is double-sized.
    const bool isCovered = n > 0 && isDoubleSize(ld(ifxType[n - 1]));
    covered[n].store(isCovered, std::memory_order_relaxed);
    // A covered slot plays the empty record; its stored record stays as it is.
    const uint8_t* r = isCovered ? emptySlotRecord.data() : insertRecord(currentRecord(), n);
    const int base = kIfxFields * n;
    const int type = readU8(r, kTypeByte);
    // The type goes out before the parameters that belong to it, which follow in applySlotEffect.
    applyRouting(base + kIfxType, std::min(type, 102), sampleOffset);
    applyRouting(base + kIfxOn, readBits(r, kControlByte, 6, 1), sampleOffset);
    applyRouting(base + kIfxChain, readBits(r, kControlByte, 7, 1), sampleOffset);
    applyRouting(base + kIfxControl, std::min(readBits(r, kControlByte, 0, 6), 17), sampleOffset);
    applyRouting(base + kIfxPan, readU8(r, kPanByte), sampleOffset);
    applyRouting(base + kIfxBus, readU8(r, kBusByte), sampleOffset);
    applyRouting(base + kIfxSend1, readU8(r, kSend1Byte), sampleOffset);
    applyRouting(base + kIfxSend2, readU8(r, kSend2Byte), sampleOffset);
    applySlotEffect(n, type, r, sampleOffset);
}

void EffectSystem::applyInsertSlotsFrom(int n, std::size_t sampleOffset)
{
    // A slot is applied again only when whether the slot before it covers it changes;
    // that may in turn change what the slot after it plays.
    for (int s = n; s < kInsertSlots; ++s)
    {
        // Say slots 1 and 2 hold types 95 and 1, and slot 0 changes from 0 to 95. Slot 1 becomes
        // covered and falls to type 0, which uncovers slot 2, so both are applied again. Slot 3
        // sees no change, and there the loop ends.
        const bool shouldCover = s > 0 && isDoubleSize(ld(ifxType[s - 1]));
        if (shouldCover == covered[s].load(std::memory_order_relaxed)) break;
        applyInsertSlot(s, sampleOffset);
    }
}

// Sends the whole record of the current mode to the effects, with inserts in ascending order for
// the sake of covering. It also refreshes the cached parameter values of the other mode, so that
// getSlotParamValue can answer for both.
void EffectSystem::applyCurrentSettings()
{
    const uint8_t* rec = currentRecord();
    for (int n = 0; n < kInsertSlots; ++n) applyInsertSlot(n, 0);
    for (int m = 0; m < kMasterSlots; ++m)
    {
        const uint8_t* r = rec + kMasterRecordOffset + kMasterRecordSize * static_cast<std::size_t>(m);
        const int base = kMfx1Type + 3 * m;
        const int type = readU8(r, kTypeByte);
        applyRouting(base, type, 0);
        applyRouting(base + 1, std::min(readBits(r, kControlByte, 0, 6), 17), 0);
        applyRouting(base + 2, readBits(r, kControlByte, 6, 1), 0);
        applySlotEffect(kInsertSlots + m, type, r, 0);
    }
    applyRouting(kMfx1Return, readU8(rec, kReturn1Byte), 0);
    applyRouting(kMfx2Return, readU8(rec, kReturn2Byte), 0);
    // Bits 0 and 1 hold the signal, bit 2 the direction and bit 3 the switch. A byte of 0x0D gives
    // signal 1, direction 1 and chain on.
    applyRouting(kChainSignal, readBits(rec, kChainBitsByte, 0, 2), 0);
    applyRouting(kChainDirection, readBits(rec, kChainBitsByte, 2, 1), 0);
    applyRouting(kChainOn, readBits(rec, kChainBitsByte, 3, 1), 0);
    applyRouting(kChainLevel, readU8(rec, kChainLevelByte), 0);
    applyRouting(kEqControl, readU8(rec, kEqControlByte), 0);
    // The gains run from -36 to 36 and are read as signed bytes; read as unsigned, each cut would
    // be clamped to the full boost.
    for (int i = 0; i < 3; ++i)
        applyRouting(kEqFirst + i, readS8(rec, kEqGainsByte + static_cast<std::size_t>(i)), 0);
    for (int i = 0; i < 3; ++i)
        applyRouting(kEqFirst + 3 + i, readU8(rec, kEqFcByte + static_cast<std::size_t>(i)), 0);
    applyRouting(kEqFirst + 6, readU8(rec, kEqQByte), 0);
    applyRouting(kEqLowDMod, readU8(rec, kEqDModByte), 0);
    applyRouting(kEqHighDMod, readU8(rec, kEqDModByte + 1), 0);

    // The other mode's cache, without sending anything.
    const int other = getCurrentMode() == 1 ? 0 : 1;
    const uint8_t* otherRecord = recordOfMode(other);
    if (otherRecord == nullptr) otherRecord = kZeroRecord;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        const uint8_t* r = slot < kInsertSlots
                               ? insertRecord(otherRecord, slot)
                               : otherRecord + kMasterRecordOffset +
                                     kMasterRecordSize * static_cast<std::size_t>(slot - kInsertSlots);
        loadSlotParams(other, slot, readU8(r, kTypeByte), r);
    }
}

// Unpacks a slot's 16-byte block into one value per column for the given mode. A column for which
// no descriptor turns up is set to 0, so nothing is left over from the previous type.
void EffectSystem::loadSlotParams(int mode, int slot, int type, const uint8_t* packed)
{
    int32_t values[kColumns] = {};
    const auto t = static_cast<uint64_t>(std::max(type, 0));
    // Parameter numbers need not be dense, so the search runs past the parameter count: with 10
    // parameters it tries the numbers 0 to 41. Numbers without a descriptor are skipped.
    const uint64_t last = EffectCatalogue::getParamCount(t) + 31;
    if (EffectCatalogue::getParamCount(t) > 0)
        for (uint64_t i = 0; i <= last; ++i)
            if (const EffectParamDescriptor* d = EffectCatalogue::findByDspIndex(t, i))
                if (d->column < kColumns) values[d->column] = EffectParamBlock::readField(*d, packed);
    // The values are collected in a local array first, so a reader on another thread sees either
    // the old or the new value of a column, not a passing zero.
    for (int c = 0; c < kColumns; ++c) st(slotValues[mode][slot][c], values[c]);
}

// Fills the cache and then sends the same values to the slot. Each value goes out together with
// its effect type, since parameter numbers have a meaning only within a type.
void EffectSystem::applySlotEffect(int slot, int type, const uint8_t* packed, std::size_t sampleOffset)
{
    const int mode = getCurrentMode();
    loadSlotParams(mode, slot, type, packed);
    const auto t = static_cast<uint64_t>(std::max(type, 0));
    const uint64_t count = std::min<uint64_t>(EffectCatalogue::getParamCount(t), kColumns);
    MultiEffect& target = getSlot(slot);
    for (uint64_t c = 0; c < count; ++c)
    {
        bool found = false;
        bool hasDsp = false;
        // The returned number counts only when both flags come back true; a column may exist and
        // still drive nothing.
        const uint8_t dsp = EffectCatalogue::dspIndexOfColumn(t, c, found, hasDsp);
        if (found && hasDsp) target.setParamFromInt(dsp, ld(slotValues[mode][slot][c]), t, sampleOffset);
    }
}

// ---------------------------------------------------------------------------
// Routing parameters

void EffectSystem::setRoutingParam(int index, int value, int sampleTime)
{
    // Changes the live setting and leaves the record as it is, so the next applyCurrentSettings
    // brings the stored value back. An index outside the table is moved to its nearest end, and a
    // negative time becomes 0.
    index = std::clamp(index, 0, kRoutingParams - 1);
    const auto offset = static_cast<std::size_t>(std::max(sampleTime, 0));
    if (index < kIfxFields * kInsertSlots)
    {
        const int n = index / kIfxFields;
        // A covered slot keeps playing the empty record; its stored settings wait.
        if (covered[n].load(std::memory_order_relaxed)) return;
        applyRouting(index, value, offset);
        // A type of one or two slots changes what the next slot plays.
        if (index % kIfxFields == kIfxType && n + 1 < kInsertSlots) applyInsertSlotsFrom(n + 1, offset);
        return;
    }
    applyRouting(index, value, offset);
}

// Clamps the value to the table's range and then picks one of three ways: a type goes to its slot
// at once, an equaliser value goes to masterEq at once, and the rest are queued for render.
void EffectSystem::applyRouting(int index, int value, std::size_t sampleOffset)
{
    index = std::clamp(index, 0, kRoutingParams - 1);
    value = clampRouting(index, value);
    if (index < kIfxFields * kInsertSlots)
    {
        const int n = index / kIfxFields;
        switch (index % kIfxFields)
        {
        case kIfxType:
            st(ifxType[n], value);
            insertSlots[n]->setEffectType(sampleOffset, static_cast<uint64_t>(value));
            return;
        case kIfxControl:
            return; // read from the record
        default:
            break;
        }
    }
    else if (index == kMfx1Type || index == kMfx2Type)
    {
        const int m = index == kMfx1Type ? 0 : 1;
        st(mfxType[m], value);
        masterSlots[m]->setEffectType(sampleOffset, static_cast<uint64_t>(value));
        return;
    }
    else if (index >= kEqFirst)
    {
        const EffectRoutingParam& p = kEffectRoutingParams[index];
        const std::size_t dsp =
            index <= kEqFirst + 6 ? static_cast<std::size_t>(index - 21) : (index == kEqLowDMod ? 16u : 20u);
        // Scales the value to 0..1 over its range. A gain of 0 in -36..36 gives 0.5 and a gain of
        // 18 gives 0.75; getRoutingParam reverses this and rounds to the nearest step.
        const float x = static_cast<float>(value - p.minimum) / static_cast<float>(p.maximum - p.minimum);
        masterEq->setParam(dsp, x, sampleOffset);
        return;
    }
    // There is one entry for each index, so a newer value replaces one that render has not taken
    // yet, together with its time.
    RoutingEvent& e = pendingRouting[index];
    e = {sampleOffset, index, value};
    pendingSet[index] = true;
}

// The second half of applyRouting, called by render when an event is due. Types and equaliser
// values do not pass through here, because they were never queued.
void EffectSystem::applyRoutingEvent(int index, int value)
{
    if (index < kIfxFields * kInsertSlots)
    {
        const int n = index / kIfxFields;
        switch (index % kIfxFields)
        {
        case kIfxOn:
            st(ifxOn[n], value == 1);
            break;
        case kIfxChain:
            st(ifxChain[n], value == 1);
            break;
        case kIfxPan:
            st(ifxPan[n], value);
            break;
        case kIfxBus:
            st(ifxBus[n], value);
            break;
        case kIfxSend1:
            st(ifxSend1[n], value);
            break;
        case kIfxSend2:
            st(ifxSend2[n], value);
            break;
        default:
            break;
        }
        return;
    }
    switch (index)
    {
    case kMfx1Control:
        st(controlChannel[0], value);
        break;
    case kMfx2Control:
        st(controlChannel[1], value);
        break;
    case kMfx1On:
        st(mfxOn[0], value == 1);
        break;
    case kMfx2On:
        st(mfxOn[1], value == 1);
        break;
    case kMfx1Return:
        st(mfxReturn[0], value);
        break;
    case kMfx2Return:
        st(mfxReturn[1], value);
        break;
    case kChainSignal:
        st(chainSignal, value);
        break;
    case kChainDirection:
        st(chainDirection, value);
        break;
    case kChainOn:
        st(chainOn, value == 1);
        break;
    case kChainLevel:
        st(chainLevel, value);
        break;
    case kEqControl:
        st(controlChannel[2], value);
        break;
    default:
        break;
    }
}

// Reports what is in force now. A queued change to, say, pan does not show until render has
// applied it, while a new type shows at once.
int EffectSystem::getRoutingParam(int index) const
{
    index = std::clamp(index, 0, kRoutingParams - 1);
    if (index < kIfxFields * kInsertSlots)
    {
        const int n = index / kIfxFields;
        switch (index % kIfxFields)
        {
        case kIfxType:
            return ld(ifxType[n]);
        case kIfxControl:
            return insertControlChannel(n);
        case kIfxOn:
            return ld(ifxOn[n]) != 0 ? 1 : 0;
        case kIfxChain:
            return ld(ifxChain[n]) != 0 ? 1 : 0;
        case kIfxPan:
            return ld(ifxPan[n]);
        case kIfxBus:
            return ld(ifxBus[n]);
        case kIfxSend1:
            return ld(ifxSend1[n]);
        // Only send 2 is left at this point.
        default:
            return ld(ifxSend2[n]);
        }
    }
    switch (index)
    {
    case kMfx1Type:
        return ld(mfxType[0]);
    case kMfx2Type:
        return ld(mfxType[1]);
    case kMfx1Control:
        return ld(controlChannel[0]);
    case kMfx2Control:
        return ld(controlChannel[1]);
    case kMfx1On:
        return ld(mfxOn[0]) != 0 ? 1 : 0;
    case kMfx2On:
        return ld(mfxOn[1]) != 0 ? 1 : 0;
    case kMfx1Return:
        return ld(mfxReturn[0]);
    case kMfx2Return:
        return ld(mfxReturn[1]);
    case kChainSignal:
        return ld(chainSignal);
    case kChainDirection:
        return ld(chainDirection);
    case kChainOn:
        return ld(chainOn) != 0 ? 1 : 0;
    case kChainLevel:
        return ld(chainLevel);
    case kEqControl:
        return ld(controlChannel[2]);
    default:
        break;
    }
    // The switch has dealt with 40 to 52, so only the equaliser indexes 53 to 61 get this far.
    const EffectRoutingParam& p = kEffectRoutingParams[index];
    const std::size_t dsp =
        index <= kEqFirst + 6 ? static_cast<std::size_t>(index - 21) : (index == kEqLowDMod ? 16u : 20u);
    const float x = masterEq->getParam(dsp);
    return static_cast<int>(std::lround(static_cast<double>(p.minimum) +
                                        static_cast<double>(x) * static_cast<double>(p.maximum - p.minimum)));
}

// ---------------------------------------------------------------------------
// Effect parameter columns

void EffectSystem::setSlotParam(int slot, int column, int value, int sampleTime)
{
    // One edit goes to three places: the cache, the slot that plays, and the packed record.
    // Without a record area, only the first two are reached.
    slot = std::clamp(slot, 0, kSlotCount - 1);
    column = std::clamp(column, 0, kColumns - 1);
    const int mode = getCurrentMode();
    st(slotValues[mode][slot][column], value);
    uint8_t* rec = currentRecordForWrite();
    uint8_t* slotRecord = nullptr;
    if (rec != nullptr)
        slotRecord = slot < kInsertSlots
                         ? rec + kInsertRecordOffset + kInsertRecordSize * static_cast<std::size_t>(slot)
                         : rec + kMasterRecordOffset +
                               kMasterRecordSize * static_cast<std::size_t>(slot - kInsertSlots);
    const bool isCovered = isInsertSlotCovered(slot);
    // A covered slot plays type 000; the edit still reaches its stored record.
    const int type = isCovered ? (slotRecord != nullptr ? std::min(readU8(slotRecord, kTypeByte), 102) : 0)
                               : getSlotEffectType(slot);
    bool found = false;
    bool hasDsp = false;
    const uint8_t dsp = EffectCatalogue::dspIndexOfColumn(static_cast<uint64_t>(type),
                                                          static_cast<uint64_t>(column), found, hasDsp);
    // The cache has taken the value by now, but a column that is unknown or drives nothing goes
    // neither to the slot nor to the record.
    if (!found || !hasDsp) return;
    // A covered slot is playing type 000, so a parameter of its stored type must not be sent to
    // it.
    if (!isCovered)
        getSlot(slot).setParamFromInt(dsp, value, static_cast<uint64_t>(type),
                                      static_cast<std::size_t>(std::max(sampleTime, 0)));
    // Packing the edit keeps the record current; otherwise the next applyCurrentSettings would
    // undo it.
    if (slotRecord != nullptr)
        EffectParamBlock::pack(static_cast<uint64_t>(type), static_cast<uint64_t>(column), slotRecord, value);
}

int EffectSystem::getSlotParamValue(int mode, int slot, int column) const
{
    slot = std::clamp(slot, 0, kSlotCount - 1);
    column = std::clamp(column, 0, kColumns - 1);
    return ld(slotValues[mode == 1 ? 1 : 0][slot][column]);
}

// Gives the type that is playing, which is 0 for a covered slot. Numbers past the first master
// slot all mean the second one.
int EffectSystem::getSlotEffectType(int slot) const
{
    if (slot < 0) slot = 0;
    if (slot < kInsertSlots) return ld(ifxType[slot]);
    return ld(mfxType[slot == kInsertSlots ? 0 : 1]);
}

// ---------------------------------------------------------------------------
// Control channels

int EffectSystem::insertControlChannel(int slot) const
{
    // Read from the record on each call, so a new channel in the record takes effect without being
    // applied. A covered slot answers with channel 0 from the empty record.
    if (covered[slot].load(std::memory_order_relaxed))
        return readBits(emptySlotRecord.data(), kControlByte, 0, 6);
    return readBits(insertRecord(currentRecord(), slot), kControlByte, 0, 6);
}

// True for a covered slot, because the empty record has bit 7 set; getSlotsForChannel can
// therefore follow a chain through it to the next slot.
bool EffectSystem::insertChainBit(int slot) const
{
    if (covered[slot].load(std::memory_order_relaxed))
        return readBits(emptySlotRecord.data(), kControlByte, 7, 1) != 0;
    return readBits(insertRecord(currentRecord(), slot), kControlByte, 7, 1) != 0;
}

// Besides a plain channel number, 16 stands for the global channel and 17 for every channel. The
// master slots and the equaliser use controlChannel 0 to 2 in that order.
bool EffectSystem::slotListensToChannel(int slot, int channel) const
{
    const int c = slot < kInsertSlots ? insertControlChannel(slot) : ld(controlChannel[slot - kInsertSlots]);
    return c == channel || (c == 16 && channel == getGlobalChannel()) || c == 17;
}

// Picks the slots a MIDI message may modulate. In mode 1 that is all or none, depending on the
// global channel. In mode 0 each slot's own channel decides, and a valid timbre further limits the
// inserts to those its sound passes through.
SlotList EffectSystem::getSlotsForChannel(int channel, int timbre) const
{
    SlotList list;
    channel = std::clamp(channel, 0, 15);
    const int mode = getCurrentMode();
    if (mode == 1)
    {
        if (channel == getGlobalChannel())
            for (int s = 0; s <= kMasterEqSlot; ++s) list.push_back(s);
        return list;
    }
    if (mode != 0) return list;
    if (timbre < 0 || timbre > 7)
    {
        for (int s = 0; s <= kMasterEqSlot; ++s)
            if (slotListensToChannel(s, channel)) list.push_back(s);
        return list;
    }
    const uint8_t* rec = combinationRecord != nullptr ? combinationRecord : kZeroRecord;
    const int bus = readU8(rec, kTimbreBusOffset + kTimbreStride * static_cast<std::size_t>(timbre));
    // Bus values 2 to 6 name insert slots 0 to 4. A timbre on bus 3 starts at slot 1 and goes on
    // to slot 2 if slot 1 has its chain bit set. Other values reach no insert.
    if (bus >= 2 && bus <= 6)
    {
        int s = bus - 2;
        // If the first slot does not listen, the chain is not followed. Further along, a slot that
        // does not listen is left out and the walk continues past it.
        if (slotListensToChannel(s, channel))
        {
            list.push_back(s);
            while (s < kInsertSlots - 1 && insertChainBit(s))
            {
                ++s;
                if (slotListensToChannel(s, channel)) list.push_back(s);
            }
        }
    }
    // The timbre's bus has no say here: the master slots and the equaliser are tested by channel
    // alone.
    for (int s = kInsertSlots; s <= kMasterEqSlot; ++s)
        if (slotListensToChannel(s, channel)) list.push_back(s);
    return list;
}

void EffectSystem::setGlobalChannel(int channel)
{
    globalChannel.store(std::clamp(channel, 0, 15), std::memory_order_relaxed);
}

// Works alongside the On/Off routing value; a master effect runs only when both are on. Any other
// index is ignored.
void EffectSystem::setMasterEffectEnabled(int index, bool on)
{
    if (index == 0 || index == 1) masterEnabled[index] = on;
}

// ---------------------------------------------------------------------------
// Tempo and resets

void EffectSystem::setTempo(float bpm, int sampleTime)
{
    tempo = bpm;
    const auto offset = static_cast<uint64_t>(std::max(sampleTime, 0));
    for (int s = 0; s < kSlotCount; ++s) getSlot(s).setTempo(offset, bpm);
}

// The slots queue their reset for the given time, while the equaliser is reset at once.
void EffectSystem::resetAll(int sampleTime)
{
    const auto offset = static_cast<uint64_t>(std::max(sampleTime, 0));
    for (int s = 0; s < kSlotCount; ++s) getSlot(s).queueReset(offset);
    masterEq->reset();
}

// ---------------------------------------------------------------------------
// Modulation input

void EffectSystem::writeSource(const SlotList& slots, int source, int alternative, float x, std::size_t t)
{
    // Passes x, in the range 0 to 1, to every parameter whose chosen source is one of the two
    // numbers. An alternative of -1 matches nothing, so an unset source cannot match by accident.
    const auto matches = [&](int s) { return s == source || (alternative >= 0 && s == alternative); };
    const int mode = getCurrentMode();
    for (const uint8_t slot : slots)
    {
        if (slot == kMasterEqSlot)
        {
            // The equaliser has two routes, whose modulation inputs are parameters 18 and 22.
            for (std::size_t r = 0; r < 2; ++r)
                if (matches(static_cast<int>(masterEq->getRouteSource(r))))
                    masterEq->setParam(18 + 4 * r, x, t);
            continue;
        }
        const auto type = static_cast<uint64_t>(getSlotEffectType(slot));
        const uint64_t count = std::min<uint64_t>(EffectCatalogue::getParamCount(type), kColumns);
        MultiEffect& target = getSlot(slot);
        for (uint64_t c = 0; c < count; ++c)
        {
            const EffectParamDescriptor* d = EffectCatalogue::findByColumn(type, c);
            // Any column can happen to hold the source's number, so a match alone proves nothing;
            // the tests on dspIndex below accept only columns that really choose a source.
            if (d == nullptr || !matches(ld(slotValues[mode][slot][c]))) continue;
            // Source parameter 4 has its modulation input at parameter 6. For the routes the input
            // is 18 + 4 * route, so route 0 uses 18 and route 1 uses 22.
            if (d->dspIndex == 4)
                target.setParam(6, x, type, t);
            else if (const RouteOfParam r = routeOfSourceParam(d->dspIndex); r.valid)
                target.setParam(18 + 4 * r.route, x, type, t);
        }
    }
}

// Turns note counts into gate steps; noteCount must already include the note that has just started
// or ended. Gate 1 stays up while any key is held, and gate 2 starts again with each new note. The
// damper versions also stay up while the pedal is down. The timbre indexes noteCount, so it must
// lie in 0..7.
void EffectSystem::gateSteps(int channel, int timbre, bool on, std::size_t t)
{
    const SlotList slots = getSlotsForChannel(channel, timbre);
    const int n = noteCount[timbre];
    const bool damperUp = damperValue[channel] < 64;
    if (on)
    {
        if (n > 0) writeSource(slots, kSourceGate1, -1, 1.0f, t);
        if (n > 0) writeSource(slots, kSourceGate1Damper, -1, 1.0f, t);
        // With a key already held, the gate is at 1 and needs a fall before it can rise again: 0
        // at t and 1 one sample later. The first key finds it at 0 and needs only the rise.
        if (n > 1)
        {
            writeSource(slots, kSourceGate2, -1, 0.0f, t);
            writeSource(slots, kSourceGate2, -1, 1.0f, t + 1);
        }
        else if (n == 1)
            writeSource(slots, kSourceGate2, -1, 1.0f, t);
        // This one falls first even for a single key, because the pedal may have kept it at 1
        // after the last release.
        if (n > 0)
        {
            writeSource(slots, kSourceGate2Damper, -1, 0.0f, t);
            writeSource(slots, kSourceGate2Damper, -1, 1.0f, t + 1);
        }
        return;
    }
    // Releasing one key of a chord leaves n above 0, so none of the gates moves until the last key
    // is up.
    if (n == 0) writeSource(slots, kSourceGate1, -1, 0.0f, t);
    if (n == 0 && damperUp) writeSource(slots, kSourceGate1Damper, -1, 0.0f, t);
    if (n == 0) writeSource(slots, kSourceGate2, -1, 0.0f, t);
    if (n == 0 && damperUp) writeSource(slots, kSourceGate2Damper, -1, 0.0f, t);
}

// Converts a channel message into source values. The status byte's high half gives the kind and
// its low half the channel; kinds without a case are ignored.
void EffectSystem::handleMidi(uint8_t status, uint8_t data1, uint8_t data2, int sampleTime, int timbre)
{
    const int kind = status & 0xF0;
    const int ch = status & 0x0F;
    const auto t = static_cast<std::size_t>(std::max(sampleTime, 0));
    switch (kind)
    {
    case 0x80:
    case 0x90:
    {
        // Notes always carry the timbre that plays them; others have no count to move.
        if (timbre < 0 || timbre > 7) return;
        // In MIDI, a note-on with velocity 0 is a note-off.
        if (kind == 0x80 || data2 == 0)
        {
            // Held at 0, since a note-off can still arrive after controllers 120 or 121 have
            // cleared the counts; a negative count would swallow the next note's gate.
            noteCount[timbre] = std::max(noteCount[timbre] - 1, 0);
            gateSteps(ch, timbre, false, t);
            return;
        }
        noteCount[timbre] += 1;
        gateSteps(ch, timbre, true, t);
        const SlotList slots = getSlotsForChannel(ch, timbre);
        // The gates come before the note number and the velocity, all of them at time t.
        writeSource(slots, kSourceNoteNumber, -1, value7(data1), t);
        writeSource(slots, kSourceVelocity, -1, value7(data2), t);
        // The sub oscillator follows the played note whatever its route 1 source says.
        for (const uint8_t slot : slots)
            if (slot < kSlotCount && getSlotEffectType(slot) == 12)
                getSlot(slot).setParam(22, value7(data1), 12, t);
        return;
    }
    case 0xB0:
    {
        const int cc = data1;
        if (cc == 120)
        {
            std::fill(std::begin(noteCount), std::end(noteCount), 0);
            return;
        }
        // Clears the pedals of all channels and the counts of all timbres, not just those of the
        // sender, and resets modulation in all the slots whatever channel they listen to.
        if (cc == 121)
        {
            std::fill(std::begin(damperValue), std::end(damperValue), 0);
            std::fill(std::begin(noteCount), std::end(noteCount), 0);
            for (int s = 0; s < kSlotCount; ++s) getSlot(s).queueResetModulation(t);
            masterEq->resetModulation(t);
            return;
        }
        if (cc >= 128) return;
        if (cc == 64)
        {
            const int old = damperValue[ch];
            damperValue[ch] = data2 & 0x7F;
            // Only the step from 64 or more to below 64 counts as a release; repeated low values
            // do nothing here.
            if (old >= 64 && damperValue[ch] < 64)
            {
                // Released: the damper gates fall once no key is held on any timbre.
                bool held = false;
                for (int count : noteCount) held = held || count > 0;
                if (!held)
                {
                    const SlotList slots = getSlotsForChannel(ch, timbre);
                    writeSource(slots, kSourceGate1Damper, -1, 0.0f, t);
                    writeSource(slots, kSourceGate2Damper, -1, 0.0f, t);
                }
            }
        }
        int first = -1;
        int second = -1;
        // Controller 64 gets here too: apart from its effect on the gates, it is source 24 in its
        // own right.
        controllerSources(cc, first, second);
        if (first < 0) return;
        // The timbre is left out on purpose by passing -1, so in mode 0 a controller reaches every
        // slot that listens to the channel, whichever bus the timbre uses.
        writeSource(getSlotsForChannel(ch, -1), first, second, value7(data2), t);
        return;
    }
    case 0xD0:
        writeSource(getSlotsForChannel(ch, timbre), kSourceAfterTouch, -1, value7(data1), t);
        return;
    case 0xE0:
        // Pitch bend sends its low seven bits first, so data1 is the low part and data2 the high
        // part.
        writeSource(getSlotsForChannel(ch, timbre), kSourceJoystickX, -1, value14(data1, data2), t);
        return;
    default:
        return;
    }
}

// Resets one controller in the slots that listen to the channel. For controller 64 the stored
// pedal value is cleared as well, so that gateSteps no longer takes the pedal as held.
void EffectSystem::resetController(int channel, int controller)
{
    channel = std::clamp(channel, 0, 15);
    if (controller < 0 || controller > 127) return;
    if (controller == 64) damperValue[channel] = 0;
    for (const uint8_t slot : getSlotsForChannel(channel, -1))
    {
        if (slot == kMasterEqSlot)
            masterEq->resetController(controller);
        else
            getSlot(slot).resetController(static_cast<uint8_t>(controller));
    }
}

// ---------------------------------------------------------------------------
// Render

void EffectSystem::render(float* const* inputs, float* const* output, int frames, int sampleTime)
{
    // Lives until the function returns, so it spans the whole mix.
    const ScopedDenormalFlush flush;
    const auto earliest = static_cast<uint64_t>(std::max(sampleTime, 0));
    for (int index = 0; index < kRoutingParams; ++index)
    {
        if (!pendingSet[index]) continue;
        const RoutingEvent& e = pendingRouting[index];
        // An event waits until the clock of rendered frames has reached both its own time and this
        // call's sampleTime. With blocks of 64 frames, an event for time 100 is passed over at
        // clock 64 and applied at clock 128, for that whole block.
        if (std::max(e.time, earliest) > sampleClock) continue;
        pendingSet[index] = false;
        applyRoutingEvent(e.index, e.value);
    }
    // The work buffers hold kMaxFrames and no more, so a longer request is cut and the rest of the
    // output is not written.
    frames = std::clamp(frames, 0, kMaxFrames);
    if (frames > 0 && output != nullptr && output[0] != nullptr && output[1] != nullptr)
        mix(inputs, output, frames);
    // Advances even when there is no output to fill, so queued routing events still come due.
    sampleClock += static_cast<uint64_t>(frames);
}

// Places the left and right inputs separately: b is the position of the left one and c that of the
// right one, as indexes into balanceTable. At p = 64 they sit at the two ends and the signal
// passes unchanged.
void EffectSystem::applyBalance(const float* inL, const float* inR, float* outL, float* outR, int frames,
                                int p) const
{
    int b = 0;
    int c = 127;
    // Up to 64 only the right input moves, above it only the left. With the linear curve, 64 asks
    // for argument 127 and gets 32766 / 256 = 127. Both 0 and 1 give position 0, which puts both
    // inputs on the left; 127 puts both on the right.
    if (p <= 64)
        c = panCurve(2 * std::max(p - 1, 0) + 1) / 256;
    else
        b = panCurve(2 * p - 127) / 256;
    // A curve set through setPanCurve may return anything, and the result is used as a table
    // index.
    b = std::clamp(b, 0, 127);
    c = std::clamp(c, 0, 127);
    const float ab = balanceTable[b][0] / 32767.0f, bb = balanceTable[b][1] / 32767.0f;
    const float ac = balanceTable[c][0] / 32767.0f, bc = balanceTable[c][1] / 32767.0f;
    for (int i = 0; i < frames; ++i)
    {
        const float l = inL[i], r = inR[i];
        outL[i] = ab * l + ac * r;
        outR[i] = bb * l + bc * r;
    }
}

// Tells whether a slot can be skipped when its input is silent. Waiting commands rule it out,
// because process is what carries them out, and so does any active effect that might still be
// sounding.
bool EffectSystem::slotPassesSilence(const MultiEffect& slot, bool processes) const
{
    if (slot.pendingCommandCount() != 0) return false;
    // "No Effect" keeps no state: for silence it gives silence, in either kind of slot.
    return !processes || typeid(slot.getActiveEffect()) == typeid(CFx000Dsp);
}

bool EffectSystem::restsOnSilence() const
{
    for (int s = 0; s < kInsertSlots; ++s)
        if (!slotPassesSilence(*insertSlots[s], ld(ifxOn[s]) != 0 && insertEnabled)) return false;
    for (int m = 0; m < kMasterSlots; ++m)
        if (!slotPassesSilence(*masterSlots[m], ld(mfxOn[m]) != 0 && masterEnabled[m])) return false;
    // Looks at the whole ring, not only at the three samples still to be played. That is a
    // stricter test than the sound needs, but it means that nothing old remains when the position
    // moves on without writing.
    for (const auto& slot : work->returnRing)
        for (const auto& ring : slot)
            for (const float v : ring)
                if (v != 0.0f) return false;
    return masterEq->restsOnSilence();
}

// Stands in for a mix of pure silence. The ring positions move on as mix would have moved them;
// the ring itself needs no writing, because restsOnSilence has found it all zero.
void EffectSystem::restOnSilence(float* const* output, int frames)
{
    const auto n = static_cast<unsigned>(frames);
    for (auto& slot : work->returnPosition)
        for (unsigned& pos : slot) pos += n;
    masterEq->settleOnSilence();
    for (int c = 0; c < 2; ++c) std::fill_n(output[c], n, 0.0f);
}

// Runs the inserts in order, spreads their outputs over the main sum and the master sends, runs
// the master effects, and adds their returns and the dry input before the equaliser. The order
// matters, since each stage reads buffers the one before it has filled.
void EffectSystem::mix(float* const* inputs, float* const* output, int frames)
{
    // The short cut needs inputs itself to be null; an array of null entries is mixed in full.
    // When it is taken, the slots are not processed for this block.
    outputSilent = inputs == nullptr && restsOnSilence();
    if (outputSilent)
    {
        restOnSilence(output, frames);
        return;
    }
    Work& w = *work;
    const auto n = static_cast<std::size_t>(frames);
    // The input pointers are numbered as stereo pairs: 0 to 9 for the inserts, 10 to 13 for the
    // master sends and 14 to 15 for the dry signal. A null entry reads as silence.
    const auto input = [&](int i) -> const float*
    { return inputs != nullptr && inputs[i] != nullptr ? inputs[i] : kSilence; };
    const auto clear = [n](Work::Pair& pair)
    {
        std::fill_n(pair[0].data(), n, 0.0f);
        std::fill_n(pair[1].data(), n, 0.0f);
    };
    for (auto& p : w.insertOut) clear(p);
    for (auto& p : w.pannedOut) clear(p);
    for (auto& p : w.mfxIn) clear(p);
    // Must be cleared on each block: a master effect that is off writes nothing, and the return
    // stage would otherwise play its last block over and over.
    for (auto& p : w.mfxOut) clear(p);
    clear(w.mainSum);

    // Insert slots with their chains.
    for (int s = 0; s < kInsertSlots; ++s)
    {
        const float* x[2] = {input(2 * s), input(2 * s + 1)};
        // The chain switch belongs to the slot that sends. Its output is added to this slot's own
        // input and does not replace it.
        if (s > 0 && ld(ifxChain[s - 1]) != 0)
        {
            for (int c = 0; c < 2; ++c)
            {
                const float* chained = w.insertOut[s - 1][c].data();
                float* sum = w.slotIn[c].data();
                for (std::size_t i = 0; i < n; ++i) sum[i] = x[c][i] + chained[i];
                x[c] = sum;
            }
        }
        float* out[2] = {w.insertOut[s][0].data(), w.insertOut[s][1].data()};
        if (ld(ifxOn[s]) != 0 && insertEnabled)
            insertSlots[s]->process(x, out, static_cast<uint32_t>(frames), 0);
        else
        {
            // A slot that does not process still carries out its commands, so that they
            // neither pile up nor wait for it to be switched on.
            insertSlots[s]->process(nullptr, nullptr, static_cast<uint32_t>(frames), 0);
            // A slot that is off passes its input through, so a chain is not broken by it.
            for (int c = 0; c < 2; ++c) std::copy_n(x[c], n, out[c]);
        }
    }

    // Balance, sends and the main sum.
    for (int s = 0; s < kInsertSlots; ++s)
    {
        // The last insert has no slot after it, so its chain switch has no effect and it goes to
        // its bus.
        const bool chainedOut = s < kInsertSlots - 1 && ld(ifxChain[s]) != 0;
        const int bus = ld(ifxBus[s]);
        // The pan counts only for a slot that goes to the main sum itself; the others are balanced
        // at the centre.
        const int p = chainedOut || bus != kBusMaster ? 64 : ld(ifxPan[s]);
        applyBalance(w.insertOut[s][0].data(), w.insertOut[s][1].data(), w.pannedOut[s][0].data(),
                     w.pannedOut[s][1].data(), frames, p);
        // A chained slot is heard through the next slot. Adding it here as well would play it
        // twice.
        if (chainedOut) continue;
        if (bus == kBusMaster || bus == kBusOff)
        {
            // The sends take the signal before balance, so they keep their level and stereo image
            // whatever the pan.
            const float g1 = static_cast<float>(ld(ifxSend1[s])) / 127.0f * kSendGain;
            const float g2 = static_cast<float>(ld(ifxSend2[s])) / 127.0f * kSendGain;
            for (int c = 0; c < 2; ++c)
            {
                const float* o = w.insertOut[s][c].data();
                float* m1 = w.mfxIn[0][c].data();
                float* m2 = w.mfxIn[1][c].data();
                for (std::size_t i = 0; i < n; ++i)
                {
                    m1[i] += o[i] * g1;
                    m2[i] += o[i] * g2;
                }
            }
        }
        if (bus == kBusMaster)
            for (int c = 0; c < 2; ++c)
            {
                const float* o = w.pannedOut[s][c].data();
                float* sum = w.mainSum[c].data();
                for (std::size_t i = 0; i < n; ++i) sum[i] += o[i];
            }
    }

    // Master sends, mono unless the chain runs in stereo.
    for (int m = 0; m < kMasterSlots; ++m)
        for (int c = 0; c < 2; ++c)
        {
            const float* send = input(10 + 2 * m + c);
            float* in = w.mfxIn[m][c].data();
            for (std::size_t i = 0; i < n; ++i) in[i] += send[i];
        }
    const int signal = ld(chainSignal);
    // Signal 3 keeps stereo. The others fold both master inputs to the average, so 1 on the left
    // and 0 on the right gives 0.5 on each side. This does not depend on whether the chain is on.
    if (signal != 3)
        for (auto& pair : w.mfxIn)
            for (std::size_t i = 0; i < n; ++i) pair[0][i] = pair[1][i] = 0.5f * (pair[0][i] + pair[1][i]);

    const bool chained = ld(chainOn) != 0;
    // Direction 0 sends the first master effect into the second, and 1 the reverse. Without a
    // chain the order is fixed, as neither needs the other's output.
    const int first = chained ? std::clamp(ld(chainDirection), 0, 1) : 0;
    const int second = 1 - first;
    const auto runMaster = [&](int m)
    {
        // As with the inserts, a slot that is off still has to carry out its commands. Its output
        // buffer keeps the zeros written at the start of mix.
        if (ld(mfxOn[m]) == 0 || !masterEnabled[m])
        {
            masterSlots[m]->process(nullptr, nullptr, static_cast<uint32_t>(frames), 0);
            return;
        }
        const float* in[2] = {w.mfxIn[m][0].data(), w.mfxIn[m][1].data()};
        float* out[2] = {w.mfxOut[m][0].data(), w.mfxOut[m][1].data()};
        masterSlots[m]->process(in, out, static_cast<uint32_t>(frames), 0);
    };
    runMaster(first);
    // Has to stand between the two runs, because it adds the first effect's output to the second
    // one's input. The first effect still goes to its own return as well.
    if (chained)
    {
        const float g = static_cast<float>(ld(chainLevel)) / 127.0f;
        const float* l = w.mfxOut[first][0].data();
        const float* r = w.mfxOut[first][1].data();
        float* inL = w.mfxIn[second][0].data();
        float* inR = w.mfxIn[second][1].data();
        for (std::size_t i = 0; i < n; ++i)
        {
            float addL = 0.0f;
            float addR = 0.0f;
            // 0 takes the average of both sides, 1 the left and 2 the right, each sent to both
            // inputs; 3 keeps the sides apart.
            switch (signal)
            {
            case 0:
                addL = addR = 0.5f * (l[i] + r[i]) * g;
                break;
            case 1:
                addL = addR = l[i] * g;
                break;
            case 2:
                addL = addR = r[i] * g;
                break;
            default:
                addL = l[i] * g;
                addR = r[i] * g;
                break;
            }
            inL[i] += addL;
            inR[i] += addR;
        }
    }
    runMaster(second);

    // Returns, three samples late.
    for (int m = 0; m < kMasterSlots; ++m)
    {
        const float g = static_cast<float>(ld(mfxReturn[m])) / 127.0f;
        for (int c = 0; c < 2; ++c)
        {
            float* ring = w.returnRing[m][c];
            unsigned& pos = w.returnPosition[m][c];
            const float* o = w.mfxOut[m][c].data();
            float* sum = w.mainSum[c].data();
            for (std::size_t i = 0; i < n; ++i)
            {
                // Written before it is read, at different places: at position 5, entry 5 is filled
                // and entry 2 is played. Near zero the unsigned subtraction wraps and the mask
                // sets it right, so position 0 reads entry 13. The position carries over between
                // blocks, and so the delay does too.
                ring[pos & 15u] = o[i] * g;
                sum[i] += ring[(pos - 3u) & 15u];
                ++pos;
            }
        }
    }

    for (int c = 0; c < 2; ++c)
    {
        // The dry input skips balance, sends and the return delay, and meets the rest just before
        // the equaliser.
        const float* dry = input(14 + c);
        const float* sum = w.mainSum[c].data();
        float* out = output[c];
        for (std::size_t i = 0; i < n; ++i) out[i] = dry[i] + sum[i];
    }
    // The equaliser works in place, with the output buffers as both its input and its output.
    const float* eqIn[2] = {output[0], output[1]};
    masterEq->process(eqIn, output, n);
}

} // namespace zorv::vortan::effect
