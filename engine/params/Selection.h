#pragma once

// Program and combination selection: copies a program (with its drum kit and arpeggio
// pattern) or a combination (with its eight programs, their kits and the two combination
// patterns) from bank memory into the edit buffers, resolves the stored kit, pattern and
// bank numbers into the system's numbering, clamps every field to its parameter's range and
// then has the engine reset, re-apply effects, tempo and arpeggiator and re-send the two
// assignable switches. The engine root calls these with its queue mutex held.

#include "engine/params/BankSource.h"
#include "engine/params/BuiltinBanks.h"
#include "engine/params/ParameterMemory.h"

#include <cstdint>

namespace zorv::vortan
{

/** What selection asks of the engine root. */
class ISelectionListener
{
public:
    virtual ~ISelectionListener() = default;

    /** Drops every pending write of the write queue. */
    virtual void clearWriteQueue() = 0;
    /** writeProgramParameter (clamp, store, side effects at once). */
    virtual void writeProgramParameter(uint64_t index, int value) = 0;
    /** VoiceEngine::reset for every channel and EffectSystem::resetAllControllers (0). */
    virtual void resetVoicesAndControllers() = 0;
    virtual void updateProgramArpeggiatorResolution() = 0;
    /** VoiceEngine::updateArpeggiatorResolution (0 A, 1 B). */
    virtual void updateArpeggiatorResolution(int arpeggiator) = 0;
    /** EffectSystem::applyCurrentSettings. */
    virtual void applyEffectSettings() = 0;
    virtual void invalidateProgramCache() = 0;
    virtual void invalidateCombinationCache() = 0;
    /** Sets the tempo and arpeggiator-switch flags for the next block. */
    virtual void requestTempoAndArpeggiatorUpdate() = 0;
    virtual int getProgramParameter(uint64_t index) = 0;
    virtual int getCombinationParameter(uint64_t index) = 0;
    /** The low byte of global value 0. */
    virtual int globalMidiChannel() = 0;
    /** postMidiMessage at the given engine sample time. */
    virtual void postMidiMessage(uint8_t status, uint8_t data1, uint8_t data2, int32_t time) = 0;
    /** Updates the controller locks from the sound of mode 0 (combination) or 1 (program). */
    virtual void updateControllerLocks(uint8_t mode) = 0;
    /** Sets the eight timbre play states to 0 (play) under their mutex. */
    virtual void resetTimbrePlayStates() = 0;
};

/** The current program and combination as selection stores them. */
struct SelectionState
{
    uint8_t programBank = 0;
    uint8_t programNumber = 0;
    uint8_t combinationBank = 0;
    uint8_t combinationNumber = 0;
};

/** Record positions that selection reads and rewrites. */
namespace selection_layout
{
inline constexpr size_t kOscillatorModeByte = 204;
inline constexpr size_t kSampleHead = 230; // 230..231 sample / kit number, 232, 233
inline constexpr size_t kProgramPatternLow = 194;
inline constexpr size_t kProgramSw1Byte = 210;
inline constexpr size_t kCombinationPatternALow = 194;
inline constexpr size_t kCombinationPatternBLow = 204;
inline constexpr size_t kCombinationSw1Byte = 218;
} // namespace selection_layout

/** Where selection takes its records from: `banks` answers programs, kits and patterns by
    the system's numbering (the active set, then the built-in banks); combinations come from
    the active set (banks 0 .. 4) and the built-in images (5 .. 13). */
struct SelectionSources
{
    const IBankSource& banks;
    const BankSet& activeSet;
    const BuiltinBanks& builtins;
};

/** Selects program `number` of program bank `bank` (0 .. 24; any higher bank loads INT-A 000).
 */
void selectProgram(EditArea& edit, const SelectionSources& sources, int bank, int number,
                   SelectionState& state, ISelectionListener& engine);

/** Selects a combination of bank 0 .. 13 or a user bank 14 .. 17 (cleared, for the preset
    library to fill). A bank above 17 is refused: false, nothing changes. */
bool selectCombination(EditArea& edit, const SelectionSources& sources, int bank, int number,
                       SelectionState& state, ISelectionListener& engine);

/** Drum-kit resolution of a program record in an edit block, keyed by the program bank in the
    system's numbering: loads the kit into the block, rewrites the number and the head bytes
    and returns the new number. `keepByte232` is the combination form. */
int resolveDrumKit(uint8_t* block, int programBank, const IBankSource& banks, bool keepByte232) noexcept;

/** Arpeggio-pattern resolution: reads the 9-bit number at `low` of `record`, loads the pattern
    into `pattern` and writes the new number back. `expansionSet` is 1 .. 9 for a sound of an
    expansion bank, else 0. Returns the new number. */
int resolvePattern(uint8_t* record, size_t low, uint8_t* pattern, int expansionSet,
                   const IBankSource& banks) noexcept;

/** Clamps every field of a program edit block (record, kit, pattern) to its parameter's range. */
void clampProgramEditBlock(uint8_t* block) noexcept;
/** Clamps every field of the combination record and of the two combination patterns. */
void clampCombinationArea(EditArea& edit) noexcept;

} // namespace zorv::vortan
