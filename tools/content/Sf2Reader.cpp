/*
 * Turns the bytes of an sf2 file into a SoundFont whose presets hold flat lists of playable zones.
 * readSoundFont loads the whole file and hands it to parseSoundFont, which runs a Reader over the
 * buffer. The Reader splits the RIFF lists into chunks, copies the sample words, checks the sample
 * headers against them, then gathers instrument and preset zones and crosses the two into finished
 * zones. Each stage relies on the one before, so that order has to stay. Malformed input ends in a
 * std::runtime_error that names the file.
 */
#include "tools/content/Sf2Reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace zorv::vortan::content
{

// Linear search in which the first match wins if two presets share a bank and program. The result
// points into presets, so it holds only while that element stays in place, and it is null when
// nothing matches.
const Sf2Preset* SoundFont::preset(int bank, int program) const noexcept
{
    for (const auto& p : presets)
        if (p.bank == bank && p.program == program) return &p;
    return nullptr;
}

namespace
{

/** The generators the reader uses, by their number in the format. */
enum Gen : int
{
    kStartOffset = 0,
    kEndOffset = 1,
    kLoopStartOffset = 2,
    kLoopEndOffset = 3,
    kStartCoarse = 4,
    kEndCoarse = 12,
    kPan = 17,
    kDecayVol = 36,
    kSustainVol = 37,
    kReleaseVol = 38,
    kInstrument = 41,
    kKeyRange = 43,
    kVelRange = 44,
    kLoopStartCoarse = 45,
    kAttenuation = 48,
    kLoopEndCoarse = 50,
    kCoarseTune = 51,
    kFineTune = 52,
    kSampleId = 53,
    kSampleModes = 54,
    kRootKey = 58,
    // Length of a Gens array, so each number above must stay below it; readZoneLists drops
    // generators numbered 61 or higher.
    kGenCount = 61
};

// A view of bytes inside the file buffer. It owns nothing and is valid only as long as that
// buffer.
struct Chunk
{
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Keeps the caller's pointer without copying the bytes, so the buffer must outlive the Reader;
// only the file name is copied, for the error texts.
class Reader
{
public:
    Reader(const uint8_t* b, size_t n, const std::string& file) : bytes(b), size(n), fileName(file) {}

    // Never returns, which is why callers go on to dereference an optional or index an array
    // straight after a failed check without an else.
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::runtime_error("The SoundFont " + fileName + " cannot be read: " + what + ".");
    }

    // Assembles little-endian values byte by byte, so neither the alignment of p nor the byte
    // order of the host matters: bytes 34 12 (hex) give 0x1234. The caller checks that the bytes
    // exist.
    static uint16_t u16(const uint8_t* p) noexcept { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
    static uint32_t u32(const uint8_t* p) noexcept
    {
        // Each byte is widened to unsigned before the shift; a plain int shifted by 24 could run
        // into the sign bit.
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }

    /** The sub-chunks of a LIST body, by four-character id. */
    std::vector<std::pair<std::string, Chunk>> chunksOf(Chunk list, const char* where) const
    {
        std::vector<std::pair<std::string, Chunk>> out;
        size_t at = 0;
        while (at < list.size)
        {
            // Comparing what remains, rather than at + 8 with the size, keeps the test free of
            // overflow; at is below list.size here.
            if (list.size - at < 8) fail(std::string("a chunk header in ") + where + " is cut short");
            const std::string id(reinterpret_cast<const char*>(list.data + at), 4);
            const uint32_t length = u32(list.data + at + 4);
            at += 8;
            if (length > list.size - at)
                fail("the chunk \"" + id + "\" in " + where + " is truncated (" + std::to_string(length) +
                     " bytes declared, " + std::to_string(list.size - at) + " present)");
            out.emplace_back(id, Chunk{list.data + at, length});
            // RIFF pads chunks to an even length, so a 5-byte chunk advances by 6. If the final
            // pad byte is absent, at ends one past list.size and the loop simply stops.
            at += length + (length & 1);
        }
        return out;
    }

    // The sample words must be loaded before readSamples, which checks bounds against them, and
    // samples and instruments must exist before resolvePreset looks them up. When a list or chunk
    // occurs twice, the later one replaces the earlier.
    SoundFont parse() const
    {
        if (size < 12) fail("the file is shorter than a RIFF header");
        if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "sfbk", 4) != 0)
            fail("it is not a RIFF sfbk file");
        const uint32_t riffLength = u32(bytes + 4);
        // The declared length counts from byte 8 and includes the four-byte form type. The lower
        // bound keeps riffLength - 4 below from wrapping; bytes beyond the declared length are
        // ignored.
        if (riffLength < 4 || riffLength > size - 8)
            fail("the file is truncated (" + std::to_string(riffLength + 8u) + " bytes declared, " +
                 std::to_string(size) + " present)");
        std::optional<Chunk> info, sdta, pdta;
        for (const auto& [id, chunk] : chunksOf({bytes + 12, riffLength - 4}, "the file"))
        {
            if (id != "LIST") continue;
            if (chunk.size < 4) fail("a LIST chunk has no type");
            const std::string type(reinterpret_cast<const char*>(chunk.data), 4);
            const Chunk body{chunk.data + 4, chunk.size - 4};
            if (type == "INFO") info = body;
            if (type == "sdta") sdta = body;
            if (type == "pdta") pdta = body;
        }
        if (!info) fail("the INFO list is missing");
        if (!sdta) fail("the sdta list is missing");
        if (!pdta) fail("the pdta list is missing");

        SoundFont sf;
        for (const auto& [id, chunk] : chunksOf(*sdta, "sdta"))
            if (id == "smpl")
            {
                // Samples are 16-bit words, so an odd trailing byte is dropped. Without a smpl
                // chunk the data stays empty, and any sample header with a nonzero end fails
                // later.
                sf.data.resize(chunk.size / 2);
                for (size_t i = 0; i < sf.data.size(); ++i)
                    sf.data[i] = static_cast<int16_t>(u16(chunk.data + 2 * i));
            }
        // Slots follow the order of kNames, and the fixed indices used below depend on it.
        std::array<std::optional<Chunk>, 9> p;
        static constexpr std::array<const char*, 9> kNames = {"phdr", "pbag", "pmod", "pgen", "inst",
                                                              "ibag", "imod", "igen", "shdr"};
        for (const auto& [id, chunk] : chunksOf(*pdta, "pdta"))
            for (size_t i = 0; i < kNames.size(); ++i)
                if (id == kNames[i]) p[i] = chunk;
        // Slots 2 and 6, the modulator chunks, may be missing because nothing here reads them.
        for (size_t i = 0; i < kNames.size(); ++i)
            if (!p[i] && i != 2 && i != 6) fail(std::string("the ") + kNames[i] + " chunk is missing");

        readSamples(*p[8], sf);
        const auto instruments = readZoneLists(*p[4], *p[5], *p[7], 22, "inst", "ibag", "igen");
        const auto presets = readZoneLists(*p[0], *p[1], *p[3], 38, "phdr", "pbag", "pgen");
        for (size_t i = 0; i < presets.size(); ++i)
        {
            // readZoneLists returns one list per phdr record except the last, in file order, so
            // list i belongs to record i.
            const uint8_t* rec = p[0]->data + i * 38;
            Sf2Preset preset;
            preset.name = name20(rec);
            preset.program = u16(rec + 20);
            preset.bank = u16(rec + 22);
            resolvePreset(presets[i], instruments, sf, preset);
            sf.presets.push_back(std::move(preset));
        }
        return sf;
    }

private:
    using Gens = std::array<std::optional<int32_t>, kGenCount>;
    /** A zone list (a preset's or an instrument's): the global zone first when it has one. */
    struct ZoneList
    {
        // Empty when the first zone names its instrument or sample, since that zone is then an
        // ordinary one.
        std::optional<Gens> global;
        std::vector<Gens> zones;
    };

    // Stops at the first zero or after 20 bytes, so a name that fills the field needs no
    // terminator. Trailing space padding is stripped.
    static std::string name20(const uint8_t* p)
    {
        size_t n = 0;
        while (n < 20 && p[n] != 0) ++n;
        std::string s(reinterpret_cast<const char*>(p), n);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    void readSamples(Chunk shdr, SoundFont& sf) const
    {
        if (shdr.size % 46 != 0 || shdr.size < 46) fail("the shdr chunk is not a whole number of records");
        // The size check above guarantees at least one record, so the subtraction can't wrap: 138
        // bytes are 3 records and give 2 samples.
        const size_t count = shdr.size / 46 - 1; // the last record ends the list
        for (size_t i = 0; i < count; ++i)
        {
            const uint8_t* r = shdr.data + i * 46;
            Sf2Sample s;
            s.name = name20(r);
            s.start = u32(r + 20);
            s.end = u32(r + 24);
            s.loopStart = u32(r + 28);
            s.loopEnd = u32(r + 32);
            s.rate = u32(r + 36);
            s.originalKey = r[40];
            // The correction is a signed byte in cents: 0xFB means -5.
            s.correction = static_cast<int8_t>(r[41]);
            s.type = u16(r + 44);
            // The end is exclusive, so it may equal the number of words. Both are word positions
            // in the whole smpl data, not byte offsets.
            if (s.start > s.end || s.end > sf.data.size())
                fail("sample \"" + s.name + "\" lies outside the sample data");
            if (s.rate == 0) fail("sample \"" + s.name + "\" has no sample rate");
            sf.samples.push_back(s);
        }
    }

    // Serves presets and instruments alike; a recordSize of 38 selects the preset layout and
    // terminal generator. Each record stores only where its bags begin, and the next record's
    // index ends them: bag indices 0, 2, 5 give one list bags 0 and 1 and the next bags 2 to 4.
    // Bags index generators the same way.
    std::vector<ZoneList> readZoneLists(Chunk heads, Chunk bags, Chunk gens, size_t recordSize,
                                        const char* headName, const char* bagName, const char* genName) const
    {
        if (heads.size % recordSize != 0 || heads.size < recordSize)
            fail(std::string("the ") + headName + " chunk is not a whole number of records");
        if (bags.size % 4 != 0 || bags.size < 4)
            fail(std::string("the ") + bagName + " chunk is not a whole number of records");
        if (gens.size % 4 != 0 || gens.size < 4)
            fail(std::string("the ") + genName + " chunk is not a whole number of records");
        const size_t headCount = heads.size / recordSize, bagCount = bags.size / 4, genCount = gens.size / 4;
        std::vector<ZoneList> lists;
        // The last record is used only for its bag index, which closes the list before it.
        for (size_t h = 0; h + 1 < headCount; ++h)
        {
            const size_t bagAt = recordSize == 38 ? 24 : 20; // the bag index in a record
            const size_t firstBag = u16(heads.data + h * recordSize + bagAt);
            const size_t endBag = u16(heads.data + (h + 1) * recordSize + bagAt);
            // endBag must be a real record, not just one past the end, because the loop reads bag
            // b + 1 to find where the generators of bag b stop.
            if (firstBag > endBag || endBag >= bagCount)
                fail(std::string("a ") + headName + " record points past the " + bagName + " chunk");
            ZoneList list;
            for (size_t b = firstBag; b < endBag; ++b)
            {
                const size_t firstGen = u16(bags.data + b * 4), endGen = u16(bags.data + (b + 1) * 4);
                if (firstGen > endGen || endGen >= genCount)
                    fail(std::string("a ") + bagName + " record points past the " + genName + " chunk");
                Gens g;
                for (size_t i = firstGen; i < endGen; ++i)
                {
                    const uint16_t op = u16(gens.data + i * 4);
                    // Values are kept sign-extended, and unsigned ones are cast back through
                    // uint16_t where they are used. A generator repeated within a zone keeps its
                    // last value.
                    if (op < kGenCount) g[op] = static_cast<int16_t>(u16(gens.data + i * 4 + 2));
                }
                const int terminal = recordSize == 38 ? kInstrument : kSampleId;
                if (!g[static_cast<size_t>(terminal)])
                {
                    // Only the first zone can be global; a later zone without its terminal is
                    // dropped. The global zone stays out of zones, so each entry there has its
                    // terminal set.
                    if (b == firstBag) list.global = g; // a zone without its terminal is global
                    continue;
                }
                list.zones.push_back(g);
            }
            lists.push_back(std::move(list));
        }
        return lists;
    }

    // A zone's own value replaces the global one instead of adding to it, and the fallback applies
    // only when neither sets the generator.
    static int32_t value(const Gens& local, const std::optional<Gens>& global, int gen, int32_t fallback)
    {
        if (local[static_cast<size_t>(gen)]) return *local[static_cast<size_t>(gen)];
        if (global && (*global)[static_cast<size_t>(gen)]) return *(*global)[static_cast<size_t>(gen)];
        return fallback;
    }

    // The low byte is the lower bound and the high byte the upper: 0x483C is 60 to 72. The
    // fallback 127 << 8 is therefore the full range 0 to 127.
    static std::pair<int, int> range(const Gens& local, const std::optional<Gens>& global, int gen)
    {
        const auto raw = static_cast<uint16_t>(value(local, global, gen, 127 << 8));
        return {raw & 0xFF, raw >> 8};
    }

    // 1200 timecents double the time: 0 is one second, 1200 is two, and the -12000 used as
    // fallback is about 1 ms.
    static double seconds(int32_t timecents) { return std::pow(2.0, timecents / 1200.0); }

    // Crosses each preset zone with each zone of the instrument it names and appends a zone for
    // every pair whose key and velocity ranges overlap. Instruments shared by several presets are
    // resolved anew for each one.
    void resolvePreset(const ZoneList& pl, const std::vector<ZoneList>& instruments, const SoundFont& sf,
                       Sf2Preset& out) const
    {
        for (const auto& pz : pl.zones)
        {
            // Undoes the sign extension of readZoneLists: index 40000 is held as -25536 and comes
            // back as 40000. The terminal is present in every listed zone, so the dereference
            // needs no test.
            const auto inst = static_cast<size_t>(static_cast<uint16_t>(*pz[kInstrument]));
            if (inst >= instruments.size())
                fail("preset \"" + out.name + "\" names instrument " + std::to_string(inst) +
                     ", which does not exist");
            const auto [pkLo, pkHi] = range(pz, pl.global, kKeyRange);
            const auto [pvLo, pvHi] = range(pz, pl.global, kVelRange);
            const auto& il = instruments[inst];
            for (const auto& iz : il.zones)
            {
                const auto sample = static_cast<size_t>(static_cast<uint16_t>(*iz[kSampleId]));
                if (sample >= sf.samples.size())
                    fail("preset \"" + out.name + "\" plays sample " + std::to_string(sample) +
                         ", which does not exist");
                const auto [ikLo, ikHi] = range(iz, il.global, kKeyRange);
                const auto [ivLo, ivHi] = range(iz, il.global, kVelRange);
                Sf2Zone z;
                z.keyLo = std::max(pkLo, ikLo);
                z.keyHi = std::min(pkHi, ikHi);
                z.velLo = std::max(pvLo, ivLo);
                z.velHi = std::min(pvHi, ivHi);
                // Disjoint ranges leave the low bound above the high one: preset keys 0 to 59
                // against instrument keys 60 to 127 give 60 to 59, and the pair makes no zone.
                if (z.keyLo > z.keyHi || z.velLo > z.velHi) continue;
                // Instrument values, to which the preset's add (where the format lets them).
                auto sum = [&](int gen, int32_t fallback)
                { return value(iz, il.global, gen, fallback) + value(pz, pl.global, gen, 0); };
                // For generators that count at instrument level only: root key, loop mode and
                // sample offsets. A preset's value for these is ignored.
                auto own = [&](int gen, int32_t fallback) { return value(iz, il.global, gen, fallback); };
                const auto& s = sf.samples[sample];
                z.sample = static_cast<int>(sample);
                const int root = own(kRootKey, -1);
                // The fallback -1, or any value outside 0 to 127, selects the key from the sample
                // header.
                z.rootKey = root >= 0 && root <= 127 ? root : s.originalKey;
                // Semitones, cents and the sample's own correction end up in one figure: coarse 1,
                // fine -20 and correction 5 give 85 cents.
                z.tuneCents = 100.0 * sum(kCoarseTune, 0) + sum(kFineTune, 0) + s.correction;
                z.attenuationDb = sum(kAttenuation, 0) / 10.0;
                // Clamped after adding, since two valid values can pass the limit together: 400
                // and 300 become 500.
                z.pan = std::clamp(sum(kPan, 0), -500, 500);
                z.loopMode = own(kSampleModes, 0) & 3;
                // The coarse part counts in steps of 32768 words, so coarse 1 with fine 10 is
                // 32778. Offsets are stored beside the sample's addresses, not applied to them.
                z.startOffset = own(kStartOffset, 0) + 32768 * own(kStartCoarse, 0);
                z.endOffset = own(kEndOffset, 0) + 32768 * own(kEndCoarse, 0);
                z.loopStartOffset = own(kLoopStartOffset, 0) + 32768 * own(kLoopStartCoarse, 0);
                z.loopEndOffset = own(kLoopEndOffset, 0) + 32768 * own(kLoopEndCoarse, 0);
                z.decaySeconds = seconds(sum(kDecayVol, -12000));
                // Tenths of a decibel, limited to 0 to 144 dB after the preset's share is added.
                z.sustainDb = std::clamp(sum(kSustainVol, 0), 0, 1440) / 10.0;
                z.releaseSeconds = seconds(sum(kReleaseVol, -12000));
                out.zones.push_back(z);
            }
        }
    }

    const uint8_t* bytes;
    size_t size;
    std::string fileName;
};

} // namespace

// The bytes need to last only for this call, because the Reader is a temporary.
SoundFont parseSoundFont(const uint8_t* bytes, size_t size, const std::string& fileName)
{
    return Reader(bytes, size, fileName).parse();
}

// An empty file passes the reads here and is rejected by the parser as shorter than a RIFF header.
SoundFont readSoundFont(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    // ec is tested before size is used, because file_size returns the largest possible value on
    // failure and the vector would try to allocate it.
    if (ec || !in) throw std::runtime_error("The SoundFont " + path.string() + " cannot be opened.");
    std::vector<uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A short read, for instance from a file that shrank after it was measured, would otherwise
    // leave zeros at the end of the buffer to be parsed as content.
    if (static_cast<uint64_t>(in.gcount()) != size)
        throw std::runtime_error("The SoundFont " + path.string() + " cannot be read whole.");
    return parseSoundFont(bytes.data(), bytes.size(), path.string());
}

} // namespace zorv::vortan::content
