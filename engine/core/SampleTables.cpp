/*
 * Looks up fixed-size records in the per-bank sample tables and resolves them to playable sources.
 * The path runs from a multisample and note to a zone, from the zone to a header, and from the
 * header to addresses that can be checked against the size of the wave memory; drum samples join
 * at the header step. Record lookups return copies, while the stored-name functions return views
 * into the tables themselves. Bad banks and indexes give an empty result or -1.
 */
#include "engine/core/SampleTables.h"

#include <algorithm>
#include <cstring>

namespace zorv::vortan
{

namespace
{

const std::array<SampleBankTables, kSampleBankCount>* testTables = nullptr;

template <typename Record>
std::optional<Record> readRecord(const uint8_t* table, int count, int index) noexcept
{
    // The range check comes before any address is formed. Copying bytes puts no alignment demand
    // on the table: zone 3 simply starts at byte 30.
    if (table == nullptr || index < 0 || index >= count) return std::nullopt;
    Record record;
    std::memcpy(record.bytes.data(), table + static_cast<size_t>(index) * Record::kSize, Record::kSize);
    return record;
}

const SampleBankTables* tablesOf(int bank) noexcept
{
    // Null for the user bank as well as for banks out of range, so the lookups need only this one
    // test.
    return hasSampleTables(bank) ? &sampleBankTables()[static_cast<size_t>(bank)] : nullptr;
}

// A forward read at address a touches a, a + 1 and a + 2; a reverse read a, a - 1 and a - 2.
bool forwardFits(uint64_t address, uint64_t words) noexcept
{
    // With 100 words the last valid forward address is 97 and reverse addresses run from 2 to 99.
    // The 64-bit type keeps the addition from wrapping for any sum of two 32-bit offsets.
    return address + 2 < words;
}
bool reverseFits(uint64_t address, uint64_t words) noexcept
{
    return address >= 2 && address < words;
}

} // namespace

const std::array<SampleBankTables, kSampleBankCount>& sampleBankTables() noexcept
{
    return testTables != nullptr ? *testTables : kSampleBankTables;
}

// The pointer is kept, not the tables, so they must outlive their use. Record counts still come
// from sampleBankInfo(), so each non-null table must hold as many records as the bank lists there.
void setSampleBankTablesForTest(const std::array<SampleBankTables, kSampleBankCount>* tables) noexcept
{
    testTables = tables;
}

std::optional<MultisampleEntry> multisampleEntry(int bank, int index) noexcept
{
    const auto* t = tablesOf(bank);
    return t ? readRecord<MultisampleEntry>(t->multisamples, sampleBankInfo(bank).multisamples, index)
             : std::nullopt;
}

std::optional<SampleZone> sampleZone(int bank, int zoneIndex) noexcept
{
    const auto* t = tablesOf(bank);
    return t ? readRecord<SampleZone>(t->zones, sampleBankInfo(bank).zones, zoneIndex) : std::nullopt;
}

std::optional<SampleHeader> sampleHeader(int bank, int index) noexcept
{
    const auto* t = tablesOf(bank);
    return t ? readRecord<SampleHeader>(t->headers, sampleBankInfo(bank).headers, index) : std::nullopt;
}

std::optional<DrumSampleEntry> drumSampleEntry(int bank, int index) noexcept
{
    const auto* t = tablesOf(bank);
    return t ? readRecord<DrumSampleEntry>(t->drumSamples, sampleBankInfo(bank).drumSamples, index)
             : std::nullopt;
}

int findZoneIndex(int bank, int multisample, int note) noexcept
{
    const auto entry = multisampleEntry(bank, multisample);
    if (!entry) return -1;
    const int first = entry->firstZone();
    // Cuts off a zone range that runs past the bank's table.
    const int last = std::min(first + entry->zoneCount(), sampleBankInfo(bank).zones);
    for (int z = first; z < last; ++z)
    {
        const auto zone = sampleZone(bank, z);
        // The result is an index into the bank's whole zone table, not into the multisample. With
        // first zone 10 and top keys 47, 72 and 127, note 60 gives 11.
        if (zone && zone->sampleIndex() >= 0 && zone->topKey() >= note) return z;
    }
    return -1;
}

namespace
{

std::optional<SampleSource> sourceOf(int bank, bool internal, int headerIndex) noexcept
{
    const int headerBank = internal ? 0 : bank;
    const auto header = sampleHeader(headerBank, headerIndex);
    if (!header) return std::nullopt;
    // Halving turns the byte offset into 16-bit sample words: bank 2 at 0x2A80000 starts at word
    // 0x1540000. An internal source takes both header and offset from bank 0.
    return SampleSource{*header, headerBank, headerIndex, sampleBankInfo(headerBank).byteOffset / 2};
}

} // namespace

std::optional<SampleSource> zoneSource(int bank, const SampleZone& zone) noexcept
{
    // The zone comes from the caller, so the bank is tested here; otherwise an internal zone would
    // resolve through bank 0 whatever bank was passed.
    if (!hasSampleTables(bank) || zone.sampleIndex() < 0) return std::nullopt;
    return sourceOf(bank, zone.internalSource(), zone.sampleIndex());
}

std::optional<SampleSource> drumSampleSource(int bank, int number) noexcept
{
    const auto entry = drumSampleEntry(bank, number);
    if (!entry || entry->sampleIndex() < 0) return std::nullopt;
    return sourceOf(bank, entry->internalSource(), entry->sampleIndex());
}

SampleAddresses decodeAddresses(const SampleHeader& h) noexcept
{
    // The order must match the members of SampleAddresses, which are filled by position.
    return {h.address(SampleAddress::Start),        h.address(SampleAddress::AlternateStart),
            h.address(SampleAddress::LoopStart),    h.address(SampleAddress::End),
            h.address(SampleAddress::ReverseStart), h.address(SampleAddress::ReverseEnd)};
}

bool sourceFitsWaveMemory(const SampleSource& source, size_t waveWords) noexcept
{
    const auto a = decodeAddresses(source.header);
    // Widened before adding, so base plus address cannot wrap around and pass as a low address.
    // All six addresses must fit, even an alternate start that the header flags as absent.
    const uint64_t base = source.setWordOffset;
    const uint64_t words = waveWords;
    return forwardFits(base + a.start, words) && forwardFits(base + a.alternateStart, words) &&
           forwardFits(base + a.loopStart, words) && forwardFits(base + a.end, words) &&
           reverseFits(base + a.reverseStart, words) && reverseFits(base + a.reverseEnd, words);
}

std::string_view storedMultisampleName(int bank, int index) noexcept
{
    const auto* t = tablesOf(bank);
    if (t == nullptr || t->multisamples == nullptr || index < 0 || index >= sampleBankInfo(bank).multisamples)
        return {};
    // Points into the table rather than at a copied record, whose name() view would dangle once
    // the copy is gone. The 4 skipped bytes hold the first zone, zone count and flags.
    return nameField(t->multisamples + static_cast<size_t>(index) * MultisampleEntry::kSize + 4);
}

std::string_view storedDrumSampleName(int bank, int index) noexcept
{
    const auto* t = tablesOf(bank);
    if (t == nullptr || t->drumSamples == nullptr || index < 0 || index >= sampleBankInfo(bank).drumSamples)
        return {};
    // Entry 2 has its name at byte 2 x 20 + 4 = 44, after the sample index, the source byte and
    // one more byte.
    return nameField(t->drumSamples + static_cast<size_t>(index) * DrumSampleEntry::kSize + 4);
}

std::string_view sampleBankName(int bank) noexcept
{
    // Tests only the range, so the user bank has a name although it has no tables.
    return bank >= 0 && bank < kSampleBankCount ? SampleBankNames[static_cast<size_t>(bank)]
                                                : std::string_view{};
}

} // namespace zorv::vortan
