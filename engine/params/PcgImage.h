#pragma once

// PcgImage: the chunked bank image of the hardware, the form of the user's bank files and
// of the built-in banks. A 16-byte header ("ZORV", 'P', three version bytes, a zero byte,
// seven ignored bytes) is followed by chunks, each an 8-byte head (four-character tag,
// big-endian u32 size of what follows) and its content. readPcgImage copies the program,
// combination, drum-kit, arpeggio-pattern and global chunks of one image into a bank set.

#include "engine/params/ParameterMemory.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace zorv::vortan
{

inline constexpr size_t kPcgHeaderSize = 16;
inline constexpr size_t kPcgChunkHeadSize = 8;
inline constexpr size_t kPcgBankChunkHeadSize = 20; // tag, size, count, element size, bank index
inline constexpr std::array<uint8_t, 4> kPcgSignature = {'Z', 'O', 'R', 'V'};

/** Every tag the reader knows, in the order the format lists them. */
inline constexpr std::array<const char*, 18> kPcgKnownTags = {"CSM1", "PCG1", "PRG1", "PBK1", "MBK1", "CMB1",
                                                              "CBK1", "DKT1", "DBK1", "ARP1", "ABK1", "GLB1",
                                                              "DIV1", "PV2P", "PV2B", "CV2P", "CV2B", "INI1"};

/** Programs (or combinations) that each of the five banks received. */
using PcgBankCounts = std::array<uint32_t, kBanksPerSet>;

/** Reads an image into `set`. True when every chunk was understood and the image ended
    exactly after the last one. The whole image is checked before anything is written, so a
    false result leaves the set as it was; the given counts are zeroed first and filled only
    on success. All sizes are checked in 64-bit arithmetic against the image and the chunk. */
bool readPcgImage(BankSet& set, const uint8_t* image, size_t length, PcgBankCounts* programCounts = nullptr,
                  PcgBankCounts* combinationCounts = nullptr) noexcept;

/** The engine root's form: set index 0 .. 3 of the parameter memory. A set above 3 or a
    missing image gives false and leaves the counts untouched. */
bool readPcgImage(ParameterMemory& memory, unsigned setIndex, const uint8_t* image, size_t length,
                  PcgBankCounts* programCounts = nullptr,
                  PcgBankCounts* combinationCounts = nullptr) noexcept;

} // namespace zorv::vortan
