// Image decoding and saving: hand-written files in, pixels top row first out.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/image.h"
#include "support/hex.h"
#include "support/temp_folder.h"

namespace {

using test_support::Hex;

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes; if the file cannot be opened, the iterators meet at once
    // and the result is empty, so a later comparison fails rather than crashing.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 2 x 2, 24 bits, stored bottom row first: top row red, magenta; bottom row blue, white.
const char* kBmp2x2 = "42 4D 46 00 00 00 00 00 00 00 36 00 00 00"
                      " 28 00 00 00 02 00 00 00 02 00 00 00 01 00 18 00 00 00 00 00 10 00 00 00"
                      " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                      " FF 00 00 FF FF FF 00 00"   // bottom row: blue, white, padding
                      " 00 00 FF FF 00 FF 00 00";  // top row: red, magenta, padding

// "DDS ", 124-byte header for 2 x 1 A8R8G8B8, then the pixels 80112233 and FF445566.
const char* kDds2x1 = "44 44 53 20 7C 00 00 00 0F 10 00 00 01 00 00 00 02 00 00 00 08 00 00 00"
                      " 00 00 00 00 00 00 00 00"
                      " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                      " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                      " 20 00 00 00 41 00 00 00 00 00 00 00 20 00 00 00"
                      " 00 00 FF 00 00 FF 00 00 FF 00 00 00 00 00 00 FF"
                      " 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                      " 33 22 11 80 66 55 44 FF";

// Decodes one BMP with three colour keys. The key is compared as a full 32-bit ARGB value. Only
// the exact match 0xFFFF00FF turns the magenta pixel into 0x00000000. The same colour with alpha
// 00 matches nothing, and with key 0 no pixel of this all-opaque image matches.
TEST(GpuImage, DecodesBmpTopRowFirstAndAppliesTheColourKey)
{
    const std::vector<uint8_t> bmp = Hex(kBmp2x2);
    struct Case {
        uint32_t key;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {0, {0xFFFF0000, 0xFFFF00FF, 0xFF0000FF, 0xFFFFFFFF}},
        {0xFFFF00FF, {0xFFFF0000, 0x00000000, 0xFF0000FF, 0xFFFFFFFF}},
        {0x00FF00FF, {0xFFFF0000, 0xFFFF00FF, 0xFF0000FF, 0xFFFFFFFF}},  // alpha is part of the key
    };
    for (const Case& c : cases) {
        ImageData image;
        ASSERT_TRUE(platform::DecodeImage(bmp.data(), bmp.size(), c.key, image)) << "key " << c.key;
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.height, 2);
        // Expected pixels are listed top row first, although the BMP stores the bottom row first,
        // so this checks that the decoder flips the rows.
        EXPECT_EQ(image.argb, c.expected) << "key " << std::hex << c.key;
    }
}

TEST(GpuImage, DecodesUncompressedDds)
{
    const std::vector<uint8_t> dds = Hex(kDds2x1);
    // 136 is the 128-byte header (magic plus 124) followed by 2 pixels of 4 bytes each.
    ASSERT_EQ(dds.size(), 136u);
    EXPECT_TRUE(platform::IsDdsImage(dds.data(), dds.size()));
    ImageData image;
    ASSERT_TRUE(platform::DecodeImage(dds.data(), dds.size(), 0, image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.argb, (std::vector<uint32_t>{0x80112233, 0xFF445566}));
}

// The 128-byte DDS header of a width x height image compressed as the four-character code
// ("DXT1"...), followed by the blocks.
std::string DxtFile(int width, int height, const char* fourCC, const std::string& blocks)
{
    char size[32];
    // Height is written before width, as the DDS header orders them. Each value fills only its low
    // byte, so this helper handles sizes up to 255.
    std::snprintf(size, sizeof size, " %02X 00 00 00 %02X 00 00 00", height, width);
    std::string code;
    for (int i = 0; i < 4; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, " %02X", static_cast<unsigned char>(fourCC[i]));
        code += byte;
    }
    std::string zeros;
    for (int i = 0; i < 44; ++i)
        zeros += " 00";
    // The header is always 128 bytes, whatever blocks follow, so the decoder finds the blocks at a
    // fixed offset.
    return "44 44 53 20 7C 00 00 00 07 10 08 00" + std::string(size) +
           " 00 00 00 00 00 00 00 00 00 00 00 00" + zeros +  // pitch, depth, mips, reserved
           " 20 00 00 00 04 00 00 00" + code +               // pixel format: a code
           " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
           " 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 " +
           blocks;
}

// Each block covers 4 x 4 pixels, and these images are smaller, so the decoder must keep only the
// width x height corner. In the first case, three columns keep indices 0 1 2 of the top row and
// drop the 3. The thirds give 255*2/3 = 170 = 0xAA and 255/3 = 85 = 0x55. In the three-colour
// case, the middle of 0 and 255 is 0x7F, so it rounds down. DXT3 widens a nibble by 17, so 3
// becomes 0x33. For DXT5, 255*6/7 is about 218, which is 0xDA.
TEST(GpuImage, DecodesDxtBlocksCutToTheImage)
{
    struct Case {
        const char* name;
        int width, height;
        const char* fourCC;
        const char* blocks;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        // White and black end points, indices 0 1 2 3 / 3 3 3 3: two thirds and one third between.
        {"DXT1 four colours",
         3,
         2,
         "DXT1",
         "FF FF 00 00 E4 FF 00 00",
         {0xFFFFFFFF, 0xFF000000, 0xFFAAAAAA, 0xFF555555, 0xFF555555, 0xFF555555}},
        // First end point not above the second: the middle and transparent black.
        {"DXT1 three colours", 2, 1, "DXT1", "00 00 00 F8 0E 00 00 00", {0xFF7F0000, 0x00000000}},
        // Four-bit alphas F and 3 over blue.
        {"DXT3",
         2,
         1,
         "DXT3",
         "3F 00 00 00 00 00 00 00 1F 00 00 00 00 00 00 00",
         {0xFF0000FF, 0x330000FF}},
        // Alpha end points FF and 00, indices 0 1 2: 255, 0 and six sevenths of 255.
        {"DXT5",
         3,
         1,
         "DXT5",
         "FF 00 88 00 00 00 00 00 FF FF FF FF 00 00 00 00",
         {0xFFFFFFFF, 0x00FFFFFF, 0xDAFFFFFF}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> dds = Hex(DxtFile(c.width, c.height, c.fourCC, c.blocks));
        ImageData image;
        std::string error;
        // Passing the error string lets a failing case report the decoder's reason next to its
        // name.
        ASSERT_TRUE(platform::DecodeImage(dds.data(), dds.size(), 0, image, &error))
            << c.name << ": " << error;
        EXPECT_EQ(image.width, c.width) << c.name;
        EXPECT_EQ(image.height, c.height) << c.name;
        EXPECT_EQ(image.argb, c.expected) << c.name;
    }
}

// Every bad input must fail, leave a non-empty reason, and leave no pixels behind in the output
// image.
TEST(GpuImage, RefusesBadAndTruncatedData)
{
    std::vector<uint8_t> truncatedDds = Hex(kDds2x1);
    truncatedDds.resize(truncatedDds.size() - 1);
    std::vector<uint8_t> unknownCode = Hex(kDds2x1);
    // Byte 80 holds the pixel-format flags. Setting 0x04 claims a four-character code while the
    // code field stays zero, so the decoder must reject the unrecognised code.
    unknownCode[80] = 0x04;  // a four-character code, and it is 0
    // 8 x 8 needs four blocks; one is there.
    const std::vector<uint8_t> shortDxt = Hex(DxtFile(8, 8, "DXT1", "FF FF 00 00 00 00 00 00"));
    std::vector<uint8_t> hugeDds = Hex(kDds2x1);
    // Offset 15 is the high byte of the little-endian height at offset 12. Height 1 becomes
    // 0x7F000001, whose pixel data would far exceed the 8 bytes present.
    hugeDds[15] = 0x7F;  // height 0x7F000001
    std::vector<uint8_t> truncatedBmp = Hex(kBmp2x2);
    // 40 bytes ends inside the 54 bytes of file and info headers, before any pixel data.
    truncatedBmp.resize(40);
    const std::vector<uint8_t> garbage = Hex("00 01 02 03 04 05 06 07");
    struct Case {
        const char* name;
        const std::vector<uint8_t>* data;
    };
    const Case cases[] = {
        {"truncated DDS", &truncatedDds}, {"unknown four-character code", &unknownCode},
        {"truncated DXT", &shortDxt},     {"huge DDS", &hugeDds},
        {"truncated BMP", &truncatedBmp}, {"garbage", &garbage}};
    for (const Case& c : cases) {
        ImageData image;
        std::string error;
        EXPECT_FALSE(platform::DecodeImage(c.data->data(), c.data->size(), 0, image, &error))
            << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_TRUE(image.argb.empty()) << c.name;
    }
    ImageData image;
    // A null pointer must be refused even when the stated size is non-zero.
    EXPECT_FALSE(platform::DecodeImage(nullptr, 10, 0, image));
}

// The fixture gives each test its own temporary folder to write into.
class GpuImageFiles : public ::testing::Test {
protected:
    TempFolder m_folder{"gpu_image"};
};

TEST_F(GpuImageFiles, SavedDdsHasTheHandWrittenLayout)
{
    // Rows given with a pitch wider than the image: the padding must not reach the file.
    const uint32_t pixels[3] = {0x80112233, 0xFF445566, 0xDEADBEEF};
    const std::string path = (m_folder.Path() / "out.dds").string();
    // The pitch is 12 bytes, three pixels, for a 2-pixel row, so 0xDEADBEEF is row padding. The
    // file must still match the 136-byte hand-written DDS exactly.
    ASSERT_TRUE(platform::SaveDds(path.c_str(), 2, 1, pixels, 12));
    EXPECT_EQ(ReadFile(path), Hex(kDds2x1));
}

TEST_F(GpuImageFiles, PngAndAlphaBmpKeepAlphaAndBmpIsOpaque)
{
    const uint32_t pixels[4] = {0x80112233, 0xFF445566, 0x00000000, 0xFFFFFFFF};
    struct Case {
        const char* file;
        bool (*save)(const char*, int, int, const uint32_t*, int);
        std::vector<uint32_t> expected;
    };
    // SaveBmp forces alpha to FF, as its expected values show. PNG and SaveBmpWithAlpha round-trip
    // the alpha unchanged, including the fully transparent pixel.
    const Case cases[] = {
        {"a.png", platform::SavePng, {0x80112233, 0xFF445566, 0x00000000, 0xFFFFFFFF}},
        {"a.bmp", platform::SaveBmp, {0xFF112233, 0xFF445566, 0xFF000000, 0xFFFFFFFF}},
        {"b.bmp", platform::SaveBmpWithAlpha, {0x80112233, 0xFF445566, 0x00000000, 0xFFFFFFFF}},
    };
    for (const Case& c : cases) {
        const std::string path = (m_folder.Path() / c.file).string();
        // A pitch of 8 bytes is exactly 2 pixels of 4 bytes, so the rows are tightly packed.
        ASSERT_TRUE(c.save(path.c_str(), 2, 2, pixels, 8)) << c.file;
        const std::vector<uint8_t> bytes = ReadFile(path);
        ImageData image;
        // Each saved file is read back through the same decoder, so the check covers format
        // detection as well as saving.
        ASSERT_TRUE(platform::DecodeImage(bytes.data(), bytes.size(), 0, image)) << c.file;
        EXPECT_EQ(image.argb, c.expected) << c.file;
    }
    // Saving into a directory that does not exist must return false rather than create it.
    EXPECT_FALSE(platform::SavePng((m_folder.Path() / "no" / "such" / "x.png").string().c_str(), 2,
                                   2, pixels, 8));
    // A 4-byte pitch is shorter than the 8 bytes a 2-pixel row needs, so SaveDds must refuse it.
    EXPECT_FALSE(platform::SaveDds((m_folder.Path() / "x.dds").string().c_str(), 2, 2, pixels, 4))
        << "short pitch";
}

}  // namespace
