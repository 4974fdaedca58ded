#pragma once

// Name operations of the bank memory: bank labels, program, combination, kit, multisample
// and drum-sample names, the factory name entries, the name of the program a timbre plays,
// trimPresetName and the default combination. Out-of-range arguments give the empty text,
// "N/A" or "---", never an error. Callers that read the edit buffers or the active bank set
// hold the engine's queue mutex.

#include "engine/params/BuiltinBanks.h"
#include "engine/params/ParameterMemory.h"
#include "engine/params/PresetName.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv::vortan
{

// trimPresetName lives in PresetName.h.

/** The label of a program bank 0 .. 24 / combination bank 0 .. 13; empty outside. */
std::string getProgramBankName(int bank);
std::string getCombinationBankName(int bank);

/** The 16 characters of a program as stored (not trimmed): banks 0 .. 4 from `set`, 5 .. 24
    from the built-in banks; empty above 24 (25 .. 28 have no name table), for a number of
    128 or more, or when the bank holds no such record. */
std::string getProgramName(const BankSet& set, const BuiltinBanks& builtins, int bank, int number);
/** As getProgramName for combination banks 0 .. 13; 14 .. 17 and above give the empty text. */
std::string getCombinationName(const BankSet& set, const BuiltinBanks& builtins, int bank, int number);

/** The factory name entry of a preset: mode 0 combination, 1 program; any other mode gives
    the entry of program INT-A 000. None for a bank without a name table. */
std::optional<PresetNameEntry> getFactoryPresetName(const BuiltinBanks& builtins, int mode, int bank,
                                                    int number);

/** A kit's name without trailing blanks; "N/A" for 79 and above (and below 0). */
std::string getDrumKitName(const BuiltinBanks& builtins, int kitNumber);
/** A multisample's name without trailing blanks; "N/A" for a bank above 10, an index beyond
    the bank's count, or the user bank 1 (whose names the engine root keeps). */
std::string getMultisampleName(const BuiltinBanks& builtins, int sampleBank, int index);
std::string getDrumSampleName(const BuiltinBanks& builtins, int sampleBank, int index);

/** Mode 0: the name of the program in timbre t's edit block; mode 1: the program edit
    block's name for timbre 0 and "---" for the others; other modes and timbres "N/A". */
std::string getTimbreProgramName(const EditArea& edit, int timbre, int mode);

/** Writes the default combination ("InitialCombI" + bank letter + three digits) into a
    448-byte record; false (nothing written) for a missing record, a bank above 4 or a
    number above 127. */
bool initCombination(uint8_t* record, int bank, int number) noexcept;

} // namespace zorv::vortan
