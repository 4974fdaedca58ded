/*
 * Loads a chunked bank image into a bank set by running the same walker twice. The first pass gets
 * no destination and only checks; the second repeats the same tests and copies, so it meets no new
 * reason to stop halfway as long as the image bytes stay the same between the passes. The walker
 * moves one position through the image: each tag is sorted into a kind, and the kind decides
 * whether the chunk is entered, skipped, copied or refused. Bank chunks share one path, with their
 * limits and their target looked up by kind.
 */
#include "engine/params/PcgImage.h"

#include "engine/params/ByteFields.h"

#include <cstring>
#include <string_view>

namespace zorv::vortan
{

namespace
{

enum class ChunkKind
{
    Unknown,
    Container,
    Ignored,
    Global,
    ProgramBank,
    CombinationBank,
    DrumKitBank,
    PatternBank,
};

// An Ignored tag is stepped over, while an Unknown one makes the whole image fail, so a new
// harmless chunk has to be listed here before images that hold it can load.
ChunkKind kindOf(std::string_view tag) noexcept
{
    for (std::string_view t : {"PCG1", "PRG1", "CMB1", "DKT1", "ARP1", "PV2P", "CV2P"})
        if (tag == t) return ChunkKind::Container;
    for (std::string_view t : {"INI1", "CSM1", "DIV1", "PV2B", "CV2B", "MBK1"})
        if (tag == t) return ChunkKind::Ignored;
    if (tag == "GLB1") return ChunkKind::Global;
    if (tag == "PBK1") return ChunkKind::ProgramBank;
    if (tag == "CBK1") return ChunkKind::CombinationBank;
    if (tag == "DBK1") return ChunkKind::DrumKitBank;
    if (tag == "ABK1") return ChunkKind::PatternBank;
    return ChunkKind::Unknown;
}

// Limits a bank chunk must meet: maxCount and maxBankIndex are inclusive, while elementSize must
// match exactly because records are copied as raw bytes.
struct BankRule
{
    uint32_t maxCount;
    uint32_t elementSize;
    uint32_t maxBankIndex;
};

BankRule ruleOf(ChunkKind kind) noexcept
{
    switch (kind)
    {
    case ChunkKind::ProgramBank:
        return {kRecordsPerBank, kProgramRecordSize, kBanksPerSet - 1};
    case ChunkKind::CombinationBank:
        return {kRecordsPerBank, kCombinationRecordSize, kBanksPerSet - 1};
    case ChunkKind::DrumKitBank:
        return {kDrumKitsPerSet, kDrumKitRecordSize, 0};
    // Stands for PatternBank; walk handles the kinds without a bank head before it asks for a
    // rule.
    default:
        return {kUserPatternCount, kArpeggioPatternRecordSize, 0};
    }
}

// The bank index is used unchecked, so it must have passed the BankRule test. Kits and patterns
// have a single bank and ignore it.
uint8_t* destinationOf(BankSet& set, ChunkKind kind, uint32_t bank) noexcept
{
    switch (kind)
    {
    case ChunkKind::ProgramBank:
        return set.programs[bank][0];
    case ChunkKind::CombinationBank:
        return set.combinations[bank][0];
    case ChunkKind::DrumKitBank:
        return set.drumKits[0];
    default:
        return set.patterns[0];
    }
}

/** One pass over the image. With `set` null nothing is written (the checking pass). */
bool walk(const uint8_t* image, uint64_t length, BankSet* set, PcgBankCounts* programCounts,
          PcgBankCounts* combinationCounts) noexcept
{
    // This comes first because the signature test reads header bytes. An image of just the 16
    // header bytes passes, and nothing is copied.
    if (length < kPcgHeaderSize) return false;
    if (std::memcmp(image, kPcgSignature.data(), kPcgSignature.size()) != 0 || image[4] != 'P' ||
        image[8] != 0)
        return false;

    uint64_t pos = kPcgHeaderSize;
    while (pos < length)
    {
        // One to seven bytes left after the last chunk are too few for a head and fail the image.
        // The subtraction cannot wrap because pos is below length here.
        if (length - pos < kPcgChunkHeadSize) return false;
        const std::string_view tag(reinterpret_cast<const char*>(image + pos), 4);
        const uint64_t size = readU32BE(image, pos + 4);
        const uint64_t end = pos + kPcgChunkHeadSize + size; // cannot wrap: both terms < 2^33
        const ChunkKind kind = kindOf(tag);
        switch (kind)
        {
        case ChunkKind::Unknown:
            return false;
        case ChunkKind::Container:
            // Only the head is stepped over, so the chunks inside a container are met by this same
            // loop, with no recursion.
            pos += kPcgChunkHeadSize;
            break;
        case ChunkKind::Ignored:
            if (end > length) return false;
            pos = end;
            break;
        case ChunkKind::Global:
            if (size != kGlobalRecordSize || end > length) return false;
            if (set != nullptr) std::memcpy(set->global, image + pos + kPcgChunkHeadSize, kGlobalRecordSize);
            pos = end;
            break;
        default:
        {
            // The size counts from byte 8 of the chunk, so it must cover at least the 12 bytes of
            // count, element size and bank index. That also keeps the subtraction in the payload
            // test below from wrapping.
            if (length - pos < kPcgBankChunkHeadSize || size < kPcgBankChunkHeadSize - kPcgChunkHeadSize ||
                end > length)
                return false;
            const uint64_t count = readU32BE(image, pos + 8);
            const uint64_t elementSize = readU32BE(image, pos + 12);
            const uint64_t bank = readU32BE(image, pos + 16);
            const BankRule rule = ruleOf(kind);
            if (count > rule.maxCount || elementSize != rule.elementSize || bank > rule.maxBankIndex)
                return false;
            const uint64_t bytes = count * elementSize; // at most 200 x 4112
            // Two drum kits need 2 x 4112 = 8224 bytes, so the size must be at least 8236. Bytes
            // beyond the records are allowed and skipped.
            if (bytes > size - (kPcgBankChunkHeadSize - kPcgChunkHeadSize)) return false;
            if (set != nullptr)
            {
                // Only count records are overwritten; later records of the bank keep their old
                // content. If a bank occurs twice, the later chunk is copied over the earlier one
                // and its count replaces the first.
                std::memcpy(destinationOf(*set, kind, static_cast<uint32_t>(bank)),
                            image + pos + kPcgBankChunkHeadSize, static_cast<size_t>(bytes));
                if (kind == ChunkKind::ProgramBank && programCounts != nullptr)
                    (*programCounts)[bank] = static_cast<uint32_t>(count);
                if (kind == ChunkKind::CombinationBank && combinationCounts != nullptr)
                    (*combinationCounts)[bank] = static_cast<uint32_t>(count);
            }
            pos = end;
            break;
        }
        }
    }
    return true;
}

} // namespace

bool readPcgImage(BankSet& set, const uint8_t* image, size_t length, PcgBankCounts* programCounts,
                  PcgBankCounts* combinationCounts) noexcept
{
    // Zeroed before any test, so a failed read reports no records, and after a good one a bank
    // without a chunk stays at 0.
    if (programCounts != nullptr) programCounts->fill(0);
    if (combinationCounts != nullptr) combinationCounts->fill(0);
    if (image == nullptr) return false;
    // Check the whole image first: a live set changes only when all of it can be read.
    if (!walk(image, length, nullptr, nullptr, nullptr)) return false;
    return walk(image, length, &set, programCounts, combinationCounts);
}

bool readPcgImage(ParameterMemory& memory, unsigned setIndex, const uint8_t* image, size_t length,
                  PcgBankCounts* programCounts, PcgBankCounts* combinationCounts) noexcept
{
    // Tested before the index is used to pick a set.
    if (setIndex >= static_cast<unsigned>(kBankSetCount) || image == nullptr) return false;
    return readPcgImage(memory.sets[setIndex], image, length, programCounts, combinationCounts);
}

} // namespace zorv::vortan
