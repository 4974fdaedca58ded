/*
 * Tests a reader of chunked bank images by building images byte by byte and reading them into a
 * bank set. A small builder appends big-endian chunks whose declared size may disagree with the
 * bytes that follow. The fixture fills the target set with a marker byte first, so a test can tell
 * written bytes from untouched ones. Accepted images are checked for where their records land and
 * for the count reported per bank, refused ones for leaving the set alone. The last tests feed the
 * built-in images through the same reader.
 */
#include "engine/params/PcgImage.h"
#include "engine/params/BuiltinBanks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zorv::vortan
{
namespace
{

/** Builds images chunk by chunk, with sizes as the test wants them (right or wrong). */
struct Image
{
    // The reader accepts these sixteen header bytes on their own, and a change to byte 0, 4 or 8
    // is enough to have the image refused.
    std::vector<uint8_t> bytes{'Z', 'O', 'R', 'V', 'P', 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};

    // Most significant byte first: 856 is appended as 00 00 03 58.
    Image& u32(uint32_t v)
    {
        for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<uint8_t>(v >> s));
        return *this;
    }
    // Copies exactly four characters and no terminator, so `t` must have at least four.
    Image& tag(const char* t)
    {
        bytes.insert(bytes.end(), t, t + 4);
        return *this;
    }
    Image& fill(size_t n, uint8_t value)
    {
        bytes.insert(bytes.end(), n, value);
        return *this;
    }
    /** A chunk whose declared size is its real size. */
    Image& chunk(const char* t, size_t content, uint8_t value = 0)
    {
        return tag(t).u32(static_cast<uint32_t>(content)).fill(content, value);
    }
    /** A bank chunk with `count` records of `element` bytes filled with `value`. */
    Image& bank(const char* t, uint32_t count, uint32_t element, uint32_t index, uint8_t value)
    {
        // The declared size covers the three words after it and the records: 3 records of 540
        // bytes give 12 + 1620 = 1632.
        return tag(t)
            .u32(12 + count * element)
            .u32(count)
            .u32(element)
            .u32(index)
            .fill(size_t{count} * element, value);
    }
};

struct ReaderFixture : ::testing::Test
{
    std::unique_ptr<BankSet> set = std::make_unique<BankSet>();
    PcgBankCounts programs{}, combinations{};

    // None of the images here is filled with 0x5A, so a byte that still has this value was not
    // written. Rejection cases call this again by hand between images.
    void SetUp() override { std::memset(set.get(), 0x5A, sizeof(BankSet)); }
    bool read(const Image& image)
    {
        return readPcgImage(*set, image.bytes.data(), image.bytes.size(), &programs, &combinations);
    }
    // Compares the whole object byte by byte, so a stray write into a bank no test looks at is
    // noticed too.
    bool setUnchanged() const
    {
        const auto* p = reinterpret_cast<const uint8_t*>(set.get());
        for (size_t i = 0; i < sizeof(BankSet); ++i)
            if (p[i] != 0x5A) return false;
        return true;
    }
};

TEST_F(ReaderFixture, ProgramBankFillsOnlyItsCountAndReportsIt)
{
    Image image;
    image.tag("PCG1").u32(0).tag("PRG1").u32(0).bank("PBK1", 3, 540, 2, 0x11);
    ASSERT_TRUE(read(image));
    // The target is indexed by bank, record and byte. Three records of 540 bytes end at [2][539],
    // so record 3 and the neighbouring bank must still hold the marker.
    EXPECT_EQ(set->programs[2][0][0], 0x11);
    EXPECT_EQ(set->programs[2][2][539], 0x11);
    EXPECT_EQ(set->programs[2][3][0], 0x5A);
    EXPECT_EQ(set->programs[1][0][0], 0x5A);
    EXPECT_EQ(programs, (PcgBankCounts{0, 0, 3, 0, 0}));
    EXPECT_EQ(combinations, (PcgBankCounts{0, 0, 0, 0, 0}));
}

TEST_F(ReaderFixture, EveryKindOfChunkLandsInItsPlace)
{
    Image image;
    image.bank("CBK1", 2, 448, 4, 0x22).bank("DBK1", 16, 4112, 0, 0x33).bank("ABK1", 200, 320, 0, 0x44);
    image.chunk("GLB1", 856, 0x55).chunk("INI1", 7).chunk("CSM1", 44).chunk("MBK1", 0).chunk("DIV1", 3);
    // CV2P declares 999 bytes that are not there, yet the image is accepted: for this tag the next
    // chunk starts right after the size word, whatever the size says.
    image.tag("PV2P").u32(0).chunk("PV2B", 5).tag("CV2P").u32(999).chunk("CV2B", 1);
    ASSERT_TRUE(read(image));
    EXPECT_EQ(set->combinations[4][1][447], 0x22);
    EXPECT_EQ(set->combinations[4][2][0], 0x5A);
    EXPECT_EQ(set->drumKits[15][4111], 0x33);
    EXPECT_EQ(set->patterns[199][319], 0x44);
    EXPECT_EQ(set->global[855], 0x55);
    EXPECT_EQ(combinations, (PcgBankCounts{0, 0, 0, 0, 2}));
}

TEST_F(ReaderFixture, HeaderOnlyIsAcceptedAndChangesNothing)
{
    EXPECT_TRUE(read(Image{}));
    EXPECT_TRUE(setUnchanged());
}

struct BadImage
{
    const char* what;
    Image image;
};

// Puts a good bank ahead of the fault that a case appends. A reader that copied records while
// still checking would leave 0x77 in program bank 0, and the unchanged check would catch it.
Image valid()
{
    Image i;
    i.bank("PBK1", 1, 540, 0, 0x77);
    return i;
}

Image withHeaderByte(size_t at, uint8_t value)
{
    Image i = valid();
    i.bytes[at] = value;
    return i;
}

std::vector<BadImage> badImages()
{
    std::vector<BadImage> cases;
    // Takes the image by value because the builder calls return a reference to a temporary, which
    // is gone at the end of the statement.
    auto add = [&](const char* what, Image i) { cases.push_back({what, std::move(i)}); };
    add("signature", withHeaderByte(0, 'K'));
    add("no 'P'", withHeaderByte(4, 'Q'));
    add("byte 8 not zero", withHeaderByte(8, 1));
    {
        Image i;
        i.bytes.resize(15);
        add("shorter than a header", i);
    }
    add("program count 129", Image(valid()).bank("PBK1", 129, 540, 0, 0));
    add("program element 541", Image(valid()).bank("PBK1", 1, 541, 0, 0));
    add("program bank 5", Image(valid()).bank("PBK1", 1, 540, 5, 0));
    add("combination count 129", Image(valid()).bank("CBK1", 129, 448, 0, 0));
    add("drum-kit bank 1", Image(valid()).bank("DBK1", 1, 4112, 1, 0));
    add("drum-kit count 17", Image(valid()).bank("DBK1", 17, 4112, 0, 0));
    add("pattern bank 1", Image(valid()).bank("ABK1", 1, 320, 1, 0));
    add("pattern count 201", Image(valid()).bank("ABK1", 201, 320, 0, 0));
    add("global of 855", Image(valid()).chunk("GLB1", 855));
    add("global of 857", Image(valid()).chunk("GLB1", 857));
    add("unknown tag", Image(valid()).chunk("XYZ1", 4));
    // Three bytes are too few for another tag and size.
    add("three trailing bytes", Image(valid()).fill(3, 0));
    add("ignored chunk past the end", Image(valid()).tag("INI1").u32(100).fill(10, 0));
    // Added to a 32-bit position this size would wrap round to a small number and seem to fit.
    add("ignored chunk size wraps", Image(valid()).tag("CSM1").u32(0xFFFFFFFF).fill(8, 0));
    add("global truncated", Image(valid()).tag("GLB1").u32(856).fill(100, 0));
    add("bank head truncated", Image(valid()).tag("PBK1").u32(12).u32(1));
    // The size is 2^32 - 8, so with the 8 bytes of tag and size a 32-bit sum comes to 0, back at
    // the start of the chunk.
    add("bank size wraps", Image(valid()).tag("PBK1").u32(0xFFFFFFF8).u32(1).u32(540).u32(0).fill(540, 0));
    // Subtracting the 12 head bytes from a size of 4 without a check would wrap to a huge unsigned
    // number.
    add("bank size below its head", Image(valid()).tag("PBK1").u32(4).u32(0).u32(540).u32(0));
    // The image does hold the full record, but the chunk declares one byte less than the record
    // needs.
    add("records beyond the chunk",
        Image(valid()).tag("PBK1").u32(12 + 539).u32(1).u32(540).u32(0).fill(540, 0));
    add("records beyond the image",
        Image(valid()).tag("PBK1").u32(12 + 540).u32(1).u32(540).u32(0).fill(100, 0));
    // In 32 bits this product wraps, while the declared size of 12 leaves no room for even one
    // record.
    add("huge count times element", Image(valid()).tag("ABK1").u32(12).u32(0xFFFFFFFF).u32(320).u32(0));
    return cases;
}

TEST_F(ReaderFixture, RejectedImagesLeaveTheSetAsItWas)
{
    for (const BadImage& c : badImages())
    {
        SCOPED_TRACE(c.what);
        // Starting from 9 shows that a refused image sets the counts to zero rather than leaving
        // them as they were.
        programs.fill(9);
        EXPECT_FALSE(read(c.image));
        EXPECT_TRUE(setUnchanged());
        EXPECT_EQ(programs, (PcgBankCounts{0, 0, 0, 0, 0}));
        // Restores the marker, so that one failing case does not make the ones after it fail as
        // well.
        SetUp();
    }
}

TEST(PcgReaderTarget, SetAboveThreeOrNoImageIsRefusedWithoutTouchingTheCounts)
{
    auto memory = std::make_unique<ParameterMemory>();
    const Image image;
    PcgBankCounts counts{};
    counts.fill(7);
    // A bad set number or a null image is refused before the counts are cleared, unlike a
    // malformed image, which zeroes them. The sevens must therefore survive both calls.
    EXPECT_FALSE(readPcgImage(*memory, 4, image.bytes.data(), image.bytes.size(), &counts));
    EXPECT_FALSE(readPcgImage(*memory, 0, nullptr, 0, &counts));
    EXPECT_EQ(counts, (PcgBankCounts{7, 7, 7, 7, 7}));
    EXPECT_TRUE(readPcgImage(*memory, 3, image.bytes.data(), image.bytes.size(), &counts));
    EXPECT_EQ(counts, (PcgBankCounts{0, 0, 0, 0, 0}));
}

TEST(PcgFactoryImage, HasItsSizeAndReadsCleanlyWithFullBanks)
{
    const BuiltinBanks& banks = BuiltinBanks::instance();
    ASSERT_TRUE(banks.isValid());
    size_t size = 0;
    const uint8_t* image = banks.image(0, size);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(size, kFactoryImageSize);
    auto set = std::make_unique<BankSet>();
    PcgBankCounts programs{}, combinations{};
    ASSERT_TRUE(readPcgImage(*set, image, size, &programs, &combinations));
    EXPECT_EQ(programs, (PcgBankCounts{128, 128, 128, 128, 128}));
    EXPECT_EQ(combinations, (PcgBankCounts{128, 128, 128, 128, 0}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(set->drumKits[0]), 12), "Standard Kit");
}

TEST(PcgExpansionImages, AreWellFormedAndReadThroughTheOffsetTablesOnly)
{
    // Their kits and patterns sit in banks 1 and 2, which the reader refuses; only OPB-A,
    // whose kits are in bank 0, reads through it. The system reads them all through the
    // offset tables.
    const BuiltinBanks& banks = BuiltinBanks::instance();
    for (int i = 1; i < kBuiltinImageCount; ++i)
    {
        size_t size = 0;
        const uint8_t* image = banks.image(i, size);
        ASSERT_NE(image, nullptr) << i;
        EXPECT_EQ(std::memcmp(image, "ZORVP", 5), 0);
        auto set = std::make_unique<BankSet>();
        EXPECT_EQ(readPcgImage(*set, image, size), i == 1) << i;
    }
}

} // namespace
} // namespace zorv::vortan
