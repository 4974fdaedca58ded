// The SoundFont reader on a tiny SoundFont built here: one preset over one instrument
// with a global zone, one sample. Checks the joined zone, the sample, and that every
// truncation and a chunk longer than its list give an error naming the file.

#include "tools/content/Sf2Reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace zorv::vortan::content
{
namespace
{

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, int v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void put32(Bytes& b, uint32_t v)
{
    put16(b, static_cast<int>(v & 0xFFFF));
    put16(b, static_cast<int>(v >> 16));
}
void putName(Bytes& b, const char* name)
{
    char field[20] = {};
    std::memcpy(field, name, std::min(std::strlen(name), sizeof(field)));
    b.insert(b.end(), field, field + 20);
}
Bytes chunk(const char* id, const Bytes& body)
{
    Bytes b(id, id + 4);
    put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2) b.push_back(0);
    return b;
}
Bytes list(const char* type, const std::vector<Bytes>& chunks)
{
    Bytes body(type, type + 4);
    for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return chunk("LIST", body);
}
void gen(Bytes& b, int op, int amount)
{
    put16(b, op);
    put16(b, amount);
}
int range(int lo, int hi)
{
    return lo | (hi << 8);
}

/** Piano, bank 0 program 4: keys 60..72 of an instrument whose global zone attenuates
    6 dB and tunes a semitone up, whose zone loops sample 0 from root key 64. */
Bytes tinySoundFont()
{
    Bytes ifil;
    put16(ifil, 2), put16(ifil, 1);
    Bytes smpl;
    for (int i = 0; i < 100; ++i) put16(smpl, (i % 10) * 1000 - 4500);
    Bytes phdr;
    putName(phdr, "Tiny Piano"), put16(phdr, 4), put16(phdr, 0), put16(phdr, 0), put32(phdr, 0),
        put32(phdr, 0), put32(phdr, 0);
    putName(phdr, "EOP"), put16(phdr, 0), put16(phdr, 0), put16(phdr, 1), put32(phdr, 0), put32(phdr, 0),
        put32(phdr, 0);
    Bytes pbag;
    put16(pbag, 0), put16(pbag, 0), put16(pbag, 3), put16(pbag, 0);
    Bytes pgen;
    gen(pgen, 43, range(60, 72)), gen(pgen, 52, -10), gen(pgen, 41, 0), gen(pgen, 0, 0);
    Bytes inst;
    putName(inst, "Tiny Inst"), put16(inst, 0);
    putName(inst, "EOI"), put16(inst, 2);
    Bytes ibag;
    put16(ibag, 0), put16(ibag, 0), put16(ibag, 2), put16(ibag, 0), put16(ibag, 6), put16(ibag, 0);
    Bytes igen;
    gen(igen, 48, 60), gen(igen, 51, 1);                                                 // global
    gen(igen, 43, range(0, 127)), gen(igen, 58, 64), gen(igen, 54, 1), gen(igen, 53, 0); // zone
    gen(igen, 0, 0);
    Bytes mod(10, 0);
    Bytes shdr;
    putName(shdr, "Tiny C4"), put32(shdr, 0), put32(shdr, 90), put32(shdr, 40), put32(shdr, 80),
        put32(shdr, 22050);
    shdr.push_back(60), shdr.push_back(5), put16(shdr, 0), put16(shdr, 1);
    putName(shdr, "EOS");
    shdr.insert(shdr.end(), 26, 0);
    const Bytes body = [&]
    {
        Bytes b{'s', 'f', 'b', 'k'};
        for (const auto& l : {list("INFO", {chunk("ifil", ifil)}), list("sdta", {chunk("smpl", smpl)}),
                              list("pdta", {chunk("phdr", phdr), chunk("pbag", pbag), chunk("pmod", mod),
                                            chunk("pgen", pgen), chunk("inst", inst), chunk("ibag", ibag),
                                            chunk("imod", mod), chunk("igen", igen), chunk("shdr", shdr)})})
            b.insert(b.end(), l.begin(), l.end());
        return b;
    }();
    return chunk("RIFF", body);
}

TEST(Sf2Reader, JoinsPresetAndInstrumentZonesAndReadsTheSample)
{
    const auto bytes = tinySoundFont();
    const SoundFont sf = parseSoundFont(bytes.data(), bytes.size(), "tiny.sf2");
    ASSERT_EQ(sf.data.size(), 100u);
    EXPECT_EQ(sf.data[3], -1500);
    ASSERT_EQ(sf.samples.size(), 1u);
    const auto& s = sf.samples[0];
    EXPECT_EQ(s.name, "Tiny C4");
    EXPECT_EQ(std::vector<uint32_t>({s.start, s.end, s.loopStart, s.loopEnd, s.rate}),
              std::vector<uint32_t>({0, 90, 40, 80, 22050}));
    ASSERT_EQ(sf.presets.size(), 1u);
    EXPECT_EQ(sf.preset(0, 5), nullptr);
    const Sf2Preset* p = sf.preset(0, 4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, "Tiny Piano");
    ASSERT_EQ(p->zones.size(), 1u);
    const auto& z = p->zones[0];
    EXPECT_EQ(z.keyLo, 60); // the preset's range inside the instrument's
    EXPECT_EQ(z.keyHi, 72);
    EXPECT_EQ(z.sample, 0);
    EXPECT_EQ(z.rootKey, 64);
    EXPECT_DOUBLE_EQ(z.tuneCents, 100 - 10 + 5); // instrument coarse, preset fine, sample correction
    EXPECT_DOUBLE_EQ(z.attenuationDb, 6.0);      // from the instrument's global zone
    EXPECT_EQ(z.loopMode, 1);
}

TEST(Sf2Reader, TruncatedOrInconsistentFilesGiveAnErrorNamingTheFile)
{
    const auto whole = tinySoundFont();
    auto expectError = [](const Bytes& b, const std::string& what)
    {
        try
        {
            parseSoundFont(b.data(), b.size(), "cut.sf2");
            ADD_FAILURE() << what << ": no error";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_NE(std::string(e.what()).find("cut.sf2"), std::string::npos) << e.what();
        }
    };
    for (size_t size = 0; size < whole.size(); ++size)
        expectError(Bytes(whole.begin(), whole.begin() + static_cast<long>(size)), std::to_string(size));
    // A sub-chunk claiming more than its list holds, and a zone naming a missing sample.
    Bytes longChunk = whole;
    const auto smpl = std::search(longChunk.begin(), longChunk.end(), "smpl", "smpl" + 4) - longChunk.begin();
    longChunk[static_cast<size_t>(smpl) + 5] = 0x7F;
    expectError(longChunk, "long chunk");
    Bytes badSample = whole;
    const auto igen = std::search(badSample.begin(), badSample.end(), "igen", "igen" + 4) - badSample.begin();
    badSample[static_cast<size_t>(igen) + 8 + 5 * 4 + 2] = 9; // the sampleID generator's amount
    expectError(badSample, "missing sample");
}

} // namespace
} // namespace zorv::vortan::content
