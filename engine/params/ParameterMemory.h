#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace zorv::vortan
{

/** Sizes of the stored records and of the parameter spaces. */
inline constexpr size_t kProgramRecordSize = 540;
inline constexpr size_t kProgramEditBlockSize = 4980;
inline constexpr size_t kCombinationRecordSize = 448;
inline constexpr size_t kTimbreRecordSize = 28;
inline constexpr size_t kDrumKitRecordSize = 4112;
inline constexpr size_t kArpeggioPatternRecordSize = 320;
inline constexpr size_t kGlobalRecordSize = 856;

inline constexpr int kTimbreCount = 8;
inline constexpr int kBanksPerSet = 5;
inline constexpr int kRecordsPerBank = 128;
inline constexpr int kUserPatternCount = 200;
inline constexpr int kDrumKitsPerSet = 16;
inline constexpr int kBankSetCount = 4;

inline constexpr int kCombinationParamCount = 47029;
inline constexpr int kProgramParamCount = 5590;
inline constexpr int kGlobalParamCount = 347;

/** Values that other threads store outside the engine hold (global values, knob positions)
    are read and written as single atomic values, by the engine as well. */
inline int32_t loadShared(const int32_t& slot) noexcept
{
    return std::atomic_ref<int32_t>(const_cast<int32_t&>(slot)).load(std::memory_order_relaxed);
}

inline void storeShared(int32_t& slot, int32_t value) noexcept
{
    std::atomic_ref<int32_t>(slot).store(value, std::memory_order_relaxed);
}

/** Global value index of a global table, or 0 without a table or for an index outside it. */
inline int32_t loadGlobalValue(const int32_t* globals, int index) noexcept
{
    return globals != nullptr && index >= 0 && index < kGlobalParamCount ? loadShared(globals[index]) : 0;
}

enum class ParameterSpace : uint8_t
{
    Combination = 0,
    Program = 1,
    Global = 3,
};

/** The edit buffers the engine plays from. Plain bytes and 32-bit integers. */
struct EditArea
{
    uint8_t combination[kCombinationRecordSize];
    uint8_t timbres[kTimbreCount][kProgramEditBlockSize];
    uint8_t combinationPatterns[2][kArpeggioPatternRecordSize];
    uint8_t program[kProgramEditBlockSize];
    int32_t globals[kGlobalParamCount];
};
static_assert(sizeof(EditArea) == 47296);

/** One complete set of bank memory. */
struct BankSet
{
    uint8_t programs[kBanksPerSet][kRecordsPerBank][kProgramRecordSize];
    uint8_t combinations[kBanksPerSet][kRecordsPerBank][kCombinationRecordSize];
    uint8_t patterns[kUserPatternCount][kArpeggioPatternRecordSize];
    uint8_t drumKits[kDrumKitsPerSet][kDrumKitRecordSize];
    uint8_t global[kGlobalRecordSize];
};
static_assert(sizeof(BankSet) == 762968);

/** The edit area followed by the four bank sets. */
struct ParameterMemory
{
    EditArea edit;
    BankSet sets[kBankSetCount];
};

} // namespace zorv::vortan
