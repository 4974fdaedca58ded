// The engine root's name look-ups: thin calls into the bank names of the parameter model.

#include "engine/core/VortanLibrary.h"
#include "engine/params/BankNames.h"

namespace zorv::vortan
{

// Turns bank, program, combination and timbre numbers into names. Bank labels and factory names
// are fetched without a read scope, while names from the memory sets or the edit area are read
// inside one.
std::string VortanLibrary::getProgramBankName(int bank) const
{
    return std::string(programBankLabel(bank));
}

std::string VortanLibrary::getCombinationBankName(int bank) const
{
    return std::string(combinationBankLabel(bank));
}

PresetNameEntry VortanLibrary::getFactoryPresetName(int mode, int bank, int number) const
{
    // A failed lookup becomes a default PresetNameEntry. The namespace qualifier selects the free
    // function, which this member of the same name would otherwise hide.
    return zorv::vortan::getFactoryPresetName(BuiltinBanks::instance(), mode, bank, number).value_or(PresetNameEntry{});
}

std::string VortanLibrary::getProgramName(int bank, int number)
{
    const ReadScope scope(*this);
    // The mask keeps the set number within 0 to 3, so 5 would select set 1.
    return zorv::vortan::getProgramName(memory_->sets[activeBankSet_ & 3], BuiltinBanks::instance(), bank, number);
}

std::string VortanLibrary::getCombinationName(int bank, int number)
{
    const ReadScope scope(*this);
    return zorv::vortan::getCombinationName(memory_->sets[activeBankSet_ & 3], BuiltinBanks::instance(), bank,
                                            number);
}

std::string VortanLibrary::getTimbreProgramName(int timbre, int mode)
{
    const ReadScope scope(*this);
    return zorv::vortan::getTimbreProgramName(memory_->edit, timbre, mode);
}

} // namespace zorv::vortan
