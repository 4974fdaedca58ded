/*
 * Builds PCG images in memory by walking the factory image chunk by chunk: container heads pass
 * through, wanted bank chunks are rewritten with a limited number of records, unwanted banks are
 * dropped, and other chunks are copied unchanged. A PcgFixture holds the selection and image()
 * turns it into bytes, while two special kinds bypass the cutting and give the whole image or
 * plain text. writeBytes then puts the bytes on disk for the wizard to open.
 */
#pragma once

// PCG files for the import tests, cut from our factory image: chosen program and combination
// banks, each holding its first `count` records.

#include "engine/params/BuiltinBanks.h"
#include "engine/params/PcgImage.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <vector>

namespace zorv::vortan::test
{

struct PcgFixture
{
    std::vector<uint32_t> programBanks, combinationBanks;
    uint32_t count = 128;
    // Comes last, so a brace list such as {{0}, {}, 3} leaves it at cut.
    enum class Kind
    {
        cut,
        whole,
        text
    } kind = Kind::cut;

    static PcgFixture whole() { return {{0, 1, 2, 3, 4}, {0, 1, 2, 3}, 128, Kind::whole}; }
    static PcgFixture text() { return {{}, {}, 0, Kind::text}; }
    // Gives 0 when there are no program banks, so the result can still serve as an index.
    size_t firstProgramBank() const { return programBanks.empty() ? 0 : programBanks.front(); }

    juce::MemoryBlock image() const
    {
        // 15 is the length of the text without its terminating zero.
        if (kind == Kind::text) return juce::MemoryBlock("not a bank file", 15);
        size_t size = 0;
        const uint8_t* factory = BuiltinBanks::instance().image(0, size);
        if (kind == Kind::whole) return juce::MemoryBlock(factory, size);
        auto u32 = [&](size_t at)
        {
            return uint32_t(factory[at]) << 24 | uint32_t(factory[at + 1]) << 16 |
                   uint32_t(factory[at + 2]) << 8 | uint32_t(factory[at + 3]);
        };
        auto put = [](juce::MemoryBlock& out, uint32_t v)
        {
            const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
            out.append(bytes, 4);
        };
        juce::MemoryBlock out(factory, kPcgHeaderSize);
        size_t pos = kPcgHeaderSize;
        while (pos + kPcgChunkHeadSize <= size)
        {
            const juce::String tag(reinterpret_cast<const char*>(factory + pos), 4);
            const uint32_t chunk = u32(pos + 4);
            const bool container = tag == "PCG1" || tag == "PRG1" || tag == "CMB1" || tag == "DKT1" ||
                                   tag == "ARP1" || tag == "PV2P" || tag == "CV2P";
            // Moving on by the head alone makes the loop step into the container's children next.
            if (container)
            {
                out.append(factory + pos, kPcgChunkHeadSize);
                pos += kPcgChunkHeadSize;
                continue;
            }
            const size_t end = pos + kPcgChunkHeadSize + chunk;
            if (tag == "PBK1" || tag == "CBK1")
            {
                const auto& wanted = tag == "PBK1" ? programBanks : combinationBanks;
                const uint32_t elementSize = u32(pos + 12), bank = u32(pos + 16);
                if (std::find(wanted.begin(), wanted.end(), bank) != wanted.end())
                {
                    // A bank with fewer records than asked for is taken whole; with 128 records
                    // and a count of 3, n is 3.
                    const uint32_t n = std::min(count, u32(pos + 8));
                    out.append(factory + pos, 4);
                    // The 12 bytes are the three fields written next: record count, record size
                    // and bank.
                    put(out, 12 + n * elementSize);
                    put(out, n);
                    put(out, elementSize);
                    put(out, bank);
                    out.append(factory + pos + kPcgBankChunkHeadSize, n * elementSize);
                }
            }
            else
                out.append(factory + pos, end - pos);
            // Advances by the source chunk's own size, even when a shorter chunk or none was
            // written.
            pos = end;
        }
        return out;
    }
};

inline juce::File writeBytes(const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData(bytes.getData(), bytes.getSize());
    return file;
}

} // namespace zorv::vortan::test
