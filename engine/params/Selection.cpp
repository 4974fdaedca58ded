/*
 * Loads a chosen program or combination into the edit area and then tells the engine to take it
 * up. Each program block goes through the same steps: copy the record, attach a drum kit, save the
 * sample heads, attach the arpeggio pattern, then clamp the values to their ranges. The order
 * matters, because the kit and pattern steps rewrite the numbers stored in the record and the
 * clamp reads the rewritten pattern number. A missing source ends in a fallback or in zeros, so
 * the edit area doesn't keep data of the previous selection. Engine notifications come after the
 * data is complete.
 */
#include "engine/params/Selection.h"

#include "engine/params/ArpeggioPatternRecord.h"
#include "engine/params/BuiltinBanks.h"
#include "engine/params/CombinationIndexes.h"
#include "engine/params/CombinationRecord.h"
#include "engine/params/DrumKitRecord.h"
#include "engine/params/ParameterRegistry.h"
#include "engine/params/ProgramIndexes.h"
#include "engine/params/ProgramRecord.h"

#include <cstring>

namespace zorv::vortan
{

namespace sl = selection_layout;

namespace
{

constexpr uint64_t kProgramVolumeIndex = 5579;
// Written into the saved head of the mode the program is not in, so that slot holds a fixed value
// and not leftovers.
constexpr uint8_t kNoHead[kOscillatorHeadSize] = {0x00, 0x00, 0x00, 0x7F};

// A null source means that the bank lookup found nothing; the destination is then cleared over its
// full size. Source and destination must not overlap, as memcpy is used.
void copyOrZero(uint8_t* dst, const uint8_t* src, size_t size) noexcept
{
    if (src != nullptr)
        std::memcpy(dst, src, size);
    else
        std::memset(dst, 0, size);
}

bool isDrumProgram(const uint8_t* record) noexcept
{
    // The mode is in the low two bits, and the other bits of the byte are masked off before the
    // comparison. An edit block can be passed as well as a bare record, since the record lies at
    // the start of the block.
    return (record[sl::kOscillatorModeByte] & 3) == kOscillatorModeDrums;
}

/** Loads a program record into a cleared edit block; a missing record loads INT-A 000. */
void loadRecord(uint8_t* block, const uint8_t* record, const IBankSource& banks) noexcept
{
    // The whole block is cleared, not just the record part, because the kit, pattern and saved
    // heads behind the record are filled in by later steps.
    std::memset(block, 0, kProgramEditBlockSize);
    if (record == nullptr) record = banks.findProgramRecord(0, 0);
    copyOrZero(block, record, kProgramRecordSize);
}

/** Fills the two saved oscillator-1 heads from the record's head bytes. */
void saveHeads(uint8_t* block) noexcept
{
    // Runs after the kit has been resolved, so the head saved for a drum program already has the
    // rewritten kit number.
    const bool drums = isDrumProgram(block);
    std::memcpy(block + (drums ? kBlockDrumModeHeadOffset : kBlockOtherModeHeadOffset),
                block + sl::kSampleHead, kOscillatorHeadSize);
    std::memcpy(block + (drums ? kBlockOtherModeHeadOffset : kBlockDrumModeHeadOffset), kNoHead,
                kOscillatorHeadSize);
}

/** The program and kit of a loaded edit block, as program selection and a timbre complete it. */
void completeBlock(uint8_t* block, int bank, const IBankSource& banks, bool combinationMode) noexcept
{
    // A program that isn't in drum mode still gets kit 0, so the kit area holds a defined kit if
    // one exists and zeros otherwise.
    if (isDrumProgram(block))
        resolveDrumKit(block, bank, banks, combinationMode);
    else
        copyOrZero(block + kBlockDrumKitOffset, banks.findDrumKit(0), kDrumKitRecordSize);
    saveHeads(block);
}

/** The expansion set (1 .. 9) of a program bank 16 .. 24, else 0. */
int setOfProgramBank(int bank) noexcept
{
    return bank >= kFirstExpansionProgramBank && bank < kProgramBankCount
               ? bank - kFirstExpansionProgramBank + 1
               : 0;
}

// Gives the expansion set of a combination bank, counted from 1, or 0 for a bank outside the
// expansion range. The caller uses 0 as the sign that the bank has no programs or patterns of its
// own.
int setOfCombinationBank(int bank) noexcept
{
    return bank >= kFirstExpansionCombinationBank && bank < kCombinationBankCount
               ? bank - kFirstExpansionCombinationBank + 1
               : 0;
}

/** Clamps one field in place; bytes outside the field stay. */
void clampField(uint8_t* base, const TypedField& f) noexcept
{
    // Some parameters have no storage in this buffer; for them there is nothing to read or write.
    if (f.field.codec == FieldCodec::None) return;
    const int raw = readField(base, f.field);
    const int clamped = ParameterRegistry::clampValue(f.valueType, raw);
    // Writing just the changed values leaves a field that is already in range exactly as it was
    // stored.
    if (clamped != raw) writeFieldSaturated(base, f.field, clamped);
}

// Starts behind the name, so the characters of the pattern name are not clamped as parameters.
// Callers skip preset patterns, whose buffer has to stay zero.
void clampPattern(uint8_t* pattern) noexcept
{
    for (size_t o = kArpeggioNameSize; o < kArpeggioPatternParameterCount; ++o)
        clampField(pattern, arpeggioPatternFieldAt(o));
}

// Reports the stored on/off state of both switches to the engine after a selection. The mode is 1
// for a program and 0 for a combination, and it selects the parameter space for the assign types.
// The state itself is read directly from bit 7 of two neighbouring bytes in the record.
void sendSwitchStates(const uint8_t* record, size_t firstSwitchByte, uint8_t mode, ISelectionListener& engine)
{
    const uint64_t assignIndex[2] = {
        mode == 1 ? program_index::kSw1AssignType : combination_index::kSw1AssignType,
        mode == 1 ? program_index::kSw2AssignType : combination_index::kSw2AssignType};
    const auto channel = static_cast<uint8_t>(engine.globalMidiChannel() & 0x0F);
    for (int sw = 0; sw < 2; ++sw)
    {
        const int type = mode == 1 ? engine.getProgramParameter(assignIndex[sw])
                                   : engine.getCombinationParameter(assignIndex[sw]);
        const uint8_t value = (record[firstSwitchByte + static_cast<size_t>(sw)] & 0x80) != 0 ? 127 : 0;
        // Type 1 sends controller 80 for the first switch and 81 for the second. With SW2 on and
        // channel 3, the message is 0xB3, 81, 127. Type 2 sends controller 65, portamento on/off,
        // for either switch. Types 5 .. 12 send no message and refresh the controller locks, and
        // other types do nothing.
        if (type == 1)
            engine.postMidiMessage(static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(80 + sw), value,
                                   0);
        else if (type == 2)
            engine.postMidiMessage(static_cast<uint8_t>(0xB0 | channel), 65, value, 0);
        else if (type >= 5 && type <= 12)
            engine.updateControllerLocks(mode);
    }
}

} // namespace

// Resolution ------------------------------------------------------------------------------------

int resolveDrumKit(uint8_t* block, int bank, const IBankSource& banks, bool keepByte232) noexcept
{
    // The head points into the block, so the changes below alter the edit copy and not the bank.
    // The kit number has 12 bits: the low four of byte 0 on top of byte 1. Bytes 0x00 and 0x23
    // give 35, and k is then 3.
    uint8_t* head = block + sl::kSampleHead;
    const int stored = ((head[0] & 0x0F) << 8) | head[1];
    const int k = stored % 16;
    int kit = 0;
    bool known = true;
    // Numbers up to 15 name a kit directly, whatever the bank. From 16 to 47 the bank decides: 35
    // becomes kit 19 in bank 18, 35 in bank 19 and 54 in bank 22, but 48 in bank 20, where k = 3
    // is beyond its two kits.
    if (stored <= 15)
    {
        kit = stored;
    }
    else if (stored <= 47)
    {
        // One table for programs and timbres: the number written always names the kit that
        // is loaded. Banks without numbered kits of their own (OPB-A, OPB-B, OPB-H) play kit 0.
        switch (bank)
        {
        case 18:
            kit = 16 + k;
            break;
        case 19:
            kit = 32 + k;
            break;
        case 20:
            kit = 48 + (k < 2 ? k : 0);
            break;
        case 21:
            kit = 50;
            break;
        case 22:
            kit = 51 + (k < 7 ? k : 0);
            break;
        case 24:
            kit = 58 + (k < 12 ? k : 0);
            break;
        default:
            kit = bank >= 0 && bank <= kGmDrumBank ? k : 0;
            break;
        }
    }
    else if (stored >= 64 && stored <= 72)
    {
        // Stored 64 .. 72 become kits 70 .. 78. The gaps, 48 .. 63 and everything from 73 up,
        // count as unknown.
        kit = stored + 6;
    }
    else
    {
        known = false;
    }

    const uint8_t* source = known ? banks.findDrumKit(kit) : nullptr;
    if (source == nullptr)
    {
        // An unknown number, or a kit that is not there: kit 0 of the active set.
        known = false;
        kit = 0;
        source = banks.findDrumKit(0);
    }
    // If kit 0 is missing too, the kit area is zeroed; the number written back is still 0.
    copyOrZero(block + kBlockDrumKitOffset, source, kDrumKitRecordSize);
    if (!known)
    {
        // For an unknown kit, bits 4 and 5 are the ones kept from the first head byte. The next
        // step then puts kit number 0 in the low bits.
        head[0] &= 0x30;
        head[2] = 0;
        head[3] = 0;
    }
    else if (!keepByte232)
    {
        head[2] = 0;
    }
    if (keepByte232 && known && stored <= 15) return kit; // the stored field stays as it is
    // The upper four bits of the first byte belong to other settings and are carried over; the kit
    // number replaces the lower four and the second byte.
    head[0] = static_cast<uint8_t>((head[0] & 0xF0) | ((kit >> 8) & 0x0F));
    head[1] = static_cast<uint8_t>(kit & 0xFF);
    return kit;
}

// Fills the pattern buffer for the number stored in a record and returns the number in use. The
// number has nine bits, the low byte plus bit 5 of the byte after it. Numbers in the preset and
// user ranges stay as stored; higher ones are mapped to a pattern of the expansion set, or to a
// factory user pattern if the set has none, and the record is rewritten to match.
int resolvePattern(uint8_t* record, size_t low, uint8_t* pattern, int expansionSet,
                   const IBankSource& banks) noexcept
{
    const int stored = record[low] | (((record[low + 1] >> 5) & 1) << 8);
    int number = stored;
    if (stored < kPresetPatternCount)
    {
        std::memset(pattern, 0, kArpeggioPatternRecordSize);
        return stored;
    }
    if (stored < kPresetPatternCount + kUserPatternCount)
    {
        copyOrZero(pattern, banks.findArpeggioPattern(stored), kArpeggioPatternRecordSize);
        return stored;
    }
    // The 3 is added before taking the remainder, so a stored 240 that gets here gives 243 % 16 =
    // 3. With a set, that is the fourth pattern from the set's first number.
    int k = (stored + 3) % 16;
    const int first = firstPatternNumberOfSet(expansionSet);
    if (first >= 0)
    {
        // A set with fewer than 16 patterns (OPB-H has six) plays its first for the others,
        // so that no number reaches into the next set's range.
        if (k >= patternCountOfSet(expansionSet)) k = 0;
        number = first + k;
        copyOrZero(pattern, banks.findArpeggioPattern(number), kArpeggioPatternRecordSize);
    }
    else
    {
        // Without a set, k picks one of the first 16 user numbers, so k = 3 gives number 8 with
        // five presets. The data comes from the factory patterns and not from the lookup used for
        // stored user numbers.
        number = kPresetPatternCount + k;
        copyOrZero(pattern, banks.findFactoryUserPattern(k), kArpeggioPatternRecordSize);
    }
    // Number 300, or 0x12C, is stored as 0x2C with bit 5 of the next byte set. Both parts must be
    // written, or the next read would combine a new low byte with an old high bit.
    record[low] = static_cast<uint8_t>(number & 0xFF);
    writeBit(record, low + 1, 5, (number & 0x100) != 0);
    return number;
}

// Clamping --------------------------------------------------------------------------------------

void clampProgramEditBlock(uint8_t* block) noexcept
{
    // The preset patterns 0 .. 4 stay all zero: they carry no data for the engine to read.
    const int pattern = block[sl::kProgramPatternLow] | (((block[sl::kProgramPatternLow + 1] >> 5) & 1) << 8);
    // Pattern parameters have indexes above the drum kit ones, so ending the loop at the last kit
    // index leaves them out. The pattern number must have been resolved before this point.
    const uint64_t last =
        pattern < kPresetPatternCount ? program_index::kDrumKitLast : program_index::kCount - 1;
    for (uint64_t i = 0; i <= last; ++i)
    {
        const ProgramField f = programFieldOf(i);
        // Parameters kept outside the edit block are passed over, as their field does not refer to
        // this buffer.
        if (f.home == ProgramValueHome::Block) clampField(block, f.typed);
    }
}

void clampCombinationArea(EditArea& edit) noexcept
{
    // Stops before the timbre copies; those are clamped as program blocks at the end, each with
    // its own pattern check.
    for (uint64_t i = 0; i < combination_index::kTimbreCopyFirst; ++i)
    {
        const CombinationField f = combinationFieldOf(i);
        if (f.home == CombinationValueHome::Record) clampField(edit.combination, f.typed);
    }
    const size_t lows[2] = {sl::kCombinationPatternALow, sl::kCombinationPatternBLow};
    for (int a = 0; a < 2; ++a)
    {
        const uint8_t* c = edit.combination;
        // A preset number means that the pattern buffer was zeroed on purpose, so it is skipped
        // here as well.
        if ((c[lows[a]] | (((c[lows[a] + 1] >> 5) & 1) << 8)) >= kPresetPatternCount)
            clampPattern(edit.combinationPatterns[a]);
    }
    for (auto& block : edit.timbres) clampProgramEditBlock(block);
}

// Selection ---------------------------------------------------------------------------------------

void selectProgram(EditArea& edit, const SelectionSources& sources, int bank, int number,
                   SelectionState& state, ISelectionListener& engine)
{
    // Queued parameter writes are dropped first, so that a change meant for the previous program
    // is not applied to the new one.
    const IBankSource& banks = sources.banks;
    engine.clearWriteQueue();
    state.programBank = static_cast<uint8_t>(bank);
    state.programNumber = static_cast<uint8_t>(number);
    engine.writeProgramParameter(
        kProgramVolumeIndex,
        ParameterRegistry::findInfo(kProgramVolumeIndex, ParameterSpace::Program).defaultValue);
    engine.resetVoicesAndControllers();

    // An unknown bank or number passes null and loads INT-A 000. Kit resolution then gets bank 0
    // and the pattern step gets set 0, so they work on the bank of the program that was loaded
    // instead of the one asked for. The state keeps the requested values.
    const bool known = bank >= 0 && bank < kProgramBankCount && number >= 0 && number < kRecordsPerBank;
    loadRecord(edit.program, known ? banks.findProgramRecord(bank, number) : nullptr, banks);
    completeBlock(edit.program, known ? bank : 0, banks, false);
    resolvePattern(edit.program, sl::kProgramPatternLow, edit.program + kBlockPatternOffset,
                   known ? setOfProgramBank(bank) : 0, banks);
    clampProgramEditBlock(edit.program);

    engine.updateProgramArpeggiatorResolution();
    engine.applyEffectSettings();
    engine.invalidateProgramCache();
    engine.requestTempoAndArpeggiatorUpdate();
    engine.resetVoicesAndControllers();
    // Comes after the edit data is complete, because the on/off bits are read from the freshly
    // loaded record.
    sendSwitchStates(edit.program, sl::kProgramSw1Byte, 1, engine);
    engine.resetTimbrePlayStates();
}

bool selectCombination(EditArea& edit, const SelectionSources& sources, int bank, int number,
                       SelectionState& state, ISelectionListener& engine)
{
    const IBankSource& banks = sources.banks;
    // Rejected before anything is touched: on false, the edit area, the state and the engine are
    // as they were.
    if (bank < 0 || bank > kLastUserCombinationBank) return false;
    engine.clearWriteQueue();
    state.combinationBank = static_cast<uint8_t>(bank);
    state.combinationNumber = static_cast<uint8_t>(number);
    engine.resetVoicesAndControllers();

    // Everything is cleared up front because banks from the combination bank count up to the last
    // user bank skip the loading step. They leave a zeroed area, yet the engine is still notified
    // and the result is true.
    std::memset(edit.combination, 0, sizeof(edit.combination));
    std::memset(edit.timbres, 0, sizeof(edit.timbres));
    std::memset(edit.combinationPatterns, 0, sizeof(edit.combinationPatterns));

    if (bank < kCombinationBankCount)
    {
        const int set = setOfCombinationBank(bank);
        const uint8_t* record = nullptr;
        // A number out of range leaves the record null and so gives a zeroed combination. Its
        // timbres then read bank 0, program 0. The first banks come from the active set, the
        // others from the built-in images.
        if (number >= 0 && number < kRecordsPerBank)
            record = bank < kBanksPerSet ? sources.activeSet.combinations[bank][number]
                                         : sources.builtins.imageCombination(bank, number);
        copyOrZero(edit.combination, record, kCombinationRecordSize);

        for (int t = 0; t < kTimbreCount; ++t)
        {
            uint8_t* setup = edit.combination + combination::timbreByte(t, 0);
            const int programNumber = setup[combination::kTimbreProgramNoByte] & 0x7F;
            const int stored = setup[combination::kTimbreProgramBankByte];
            int systemBank = 0;
            bool fallback = false;
            // This test has to come first, or a stored 2 in an expansion bank would be taken as
            // plain bank 2. In bank 11, both 2 and 3 lead to program bank 22. Otherwise 0 .. 4
            // stay as they are and 6 .. 25 move down by one, so 25 becomes 24. A stored 5 or
            // anything above 25 falls back to bank 0, program 0.
            if (set != 0 && (stored == 2 || (bank == 11 && stored == 3)))
                systemBank = bank + 11; // the expansion's own programs, 16 .. 24
            else if (stored <= 4)
                systemBank = stored;
            else if (stored >= 6 && stored <= 25)
                systemBank = stored - 1;
            else
                fallback = true;
            // The edit record holds the system's numbering from here on: converted once.
            setup[combination::kTimbreProgramBankByte] = static_cast<uint8_t>(fallback ? 0 : systemBank);
            if (fallback) setup[combination::kTimbreProgramNoByte] = 0;
            uint8_t* block = edit.timbres[t];
            // Each timbre gets a full program block of its own, with its kit and pattern resolved
            // from the program's bank and not from the combination's. The true flag keeps the
            // third head byte when the kit is known.
            loadRecord(block, banks.findProgramRecord(systemBank, fallback ? 0 : programNumber), banks);
            completeBlock(block, systemBank, banks, true);
            resolvePattern(block, sl::kProgramPatternLow, block + kBlockPatternOffset,
                           setOfProgramBank(systemBank), banks);
        }
        // The combination's own two patterns use the set of the combination bank. They are
        // resolved before the clamp, which decides from the final numbers whether a pattern buffer
        // is to be checked.
        resolvePattern(edit.combination, sl::kCombinationPatternALow, edit.combinationPatterns[0], set,
                       banks);
        resolvePattern(edit.combination, sl::kCombinationPatternBLow, edit.combinationPatterns[1], set,
                       banks);
        clampCombinationArea(edit);
        engine.updateArpeggiatorResolution(0);
        engine.updateArpeggiatorResolution(1);
    }

    engine.applyEffectSettings();
    engine.invalidateCombinationCache();
    engine.requestTempoAndArpeggiatorUpdate();
    engine.resetVoicesAndControllers();
    sendSwitchStates(edit.combination, sl::kCombinationSw1Byte, 0, engine);
    engine.resetTimbrePlayStates();
    return true;
}

} // namespace zorv::vortan
