/*
 * Tests the fixed-size spin record. ReadMorvaneSpinData takes little-endian 32-bit fields at fixed
 * offsets from a byte block. It refuses a block that is null, shorter than the record, or has a
 * stop outside 0..22 or a reel set outside 0..2, and on any refusal it leaves the target record as
 * it was. WriteMorvaneSpinData lays a record back out at the same offsets, so a read followed by a
 * write reproduces the block. ClearStrayFeverFlags runs on a record that has already been read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "CMorvaneSpinData.h"

namespace {

// Builds a zeroed kSize block with each value written little-endian at its offset; for example
// {44, 500} puts F4 01 00 00 in bytes 44..47.
std::vector<uint8_t> Block(std::initializer_list<std::pair<size_t, uint32_t>> fields)
{
    std::vector<uint8_t> block(CMorvaneSpinData::kSize, 0);
    for (const auto& [offset, value] : fields)
        for (int i = 0; i < 4; ++i)
            block[offset + i] = uint8_t(value >> (8 * i));
    return block;
}

}  // namespace

TEST(MorvaneSpinDataTest, FieldsAtTheirOffsets)
{
    // Hand-written little-endian bytes at the record's offsets.
    std::vector<uint8_t> block(200, 0);
    // Four stops of 5, 22, 0 and 11, each a 32-bit word, in bytes 0..15.
    const uint8_t stops[] = {0x05, 0, 0, 0, 0x16, 0, 0, 0, 0x00, 0, 0, 0, 0x0B, 0, 0, 0};
    std::copy(std::begin(stops), std::end(stops), block.begin());
    const uint8_t win[] = {0xD0, 0x07, 0x00, 0x00};  // 2000 at 20 (middle row)
    std::copy(std::begin(win), std::end(win), block.begin() + 20);
    const uint8_t amount[] = {0x40, 0x42, 0x0F, 0x00};  // 1000000 at 44
    std::copy(std::begin(amount), std::end(amount), block.begin() + 44);
    block[152] = 0x02;                                                           // reel set
    // All four bytes 0xFF read back as -1, so FireCount is read as signed.
    block[188] = 0xFF, block[189] = 0xFF, block[190] = 0xFF, block[191] = 0xFF;  // FireCount -1
    block[196] = 0x7F;                                                           // never read

    CMorvaneSpinData record;
    ASSERT_TRUE(ReadMorvaneSpinData(block.data(), block.size(), record));
    EXPECT_EQ(record.Array[0], 5);
    EXPECT_EQ(record.Array[1], 22);
    EXPECT_EQ(record.Array[2], 0);
    EXPECT_EQ(record.Array[3], 11);
    EXPECT_EQ(record.Win[1], 2000);
    EXPECT_EQ(record.nWinAmount, 1000000);
    EXPECT_EQ(record.nReelSet, 2);
    EXPECT_EQ(record.FireCount, -1);
    EXPECT_EQ(record.FireValue, 0);

    uint8_t written[200];
    WriteMorvaneSpinData(record, written);
    // Byte 196 is never read, so it is zeroed before the written copy is compared with the block.
    block[196] = 0;
    EXPECT_TRUE(std::equal(block.begin(), block.end(), written));
}

TEST(MorvaneSpinDataTest, OutOfRangeStopsOrSetAreRefused)
{
    struct Case {
        size_t offset;
        uint32_t value;
        bool ok;
    };
    // 0xFFFFFFFF and 0x80000000 are negative as int32 and are refused, so the ranges are checked
    // as signed values.
    const Case cases[] = {
        {0, 22, true},  {0, 23, false},  {12, 0xFFFFFFFF, false},  {4, 0x80000000, false},
        {152, 2, true}, {152, 3, false}, {152, 0xFFFFFFFF, false},
    };
    for (const Case& c : cases) {
        const auto block = Block({{c.offset, c.value}});
        CMorvaneSpinData record;
        // WinMark 77 is a sentinel that shows whether a refused read wrote anything.
        record.WinMark = 77;
        EXPECT_EQ(ReadMorvaneSpinData(block.data(), block.size(), record), c.ok)
            << c.offset << "=" << c.value;
        if (!c.ok) {
            EXPECT_EQ(record.WinMark, 77) << "a refused record leaves the target untouched";
        }
    }
}

// The reels know fever flags of 0 and 1 only; any other value is read as 0 and reported.
TEST(MorvaneSpinDataTest, FeverFlagsOtherThanZeroOrOneReadAsZero)
{
    struct Case {
        int32_t time, stop;
        int32_t timeRead, stopRead;
        bool cleared;
    };
    // A flag that is not 0 or 1 becomes 0 and the other flag is kept. The return says whether
    // anything was cleared, and other fields such as nWinAmount stay unchanged.
    const Case cases[] = {
        {0, 0, 0, 0, false}, {1, 0, 1, 0, false}, {0, 1, 0, 1, false},
        {2, 1, 0, 1, true},  {1, -1, 1, 0, true}, {INT32_MIN, 2, 0, 0, true},
    };
    for (const Case& c : cases) {
        CMorvaneSpinData record;
        record.FeverTime = c.time;
        record.FeverStop = c.stop;
        record.nWinAmount = 1000;
        EXPECT_EQ(ClearStrayFeverFlags(record), c.cleared) << c.time << "," << c.stop;
        EXPECT_EQ(record.FeverTime, c.timeRead) << c.time << "," << c.stop;
        EXPECT_EQ(record.FeverStop, c.stopRead) << c.time << "," << c.stop;
        EXPECT_EQ(record.nWinAmount, 1000);
    }
}

// A record cut anywhere is no record: nothing of it is taken.
TEST(MorvaneSpinDataTest, ACutRecordIsNoRecord)
{
    const auto block = Block({{0, 3}, {44, 500}});
    // Every length below the full record is refused, including 48, which already covers both
    // written fields: nothing is taken from a partial record.
    for (size_t size : {size_t(0), size_t(3), size_t(4), size_t(48), size_t(199)}) {
        CMorvaneSpinData record;
        record.nWinAmount = 7;
        EXPECT_FALSE(ReadMorvaneSpinData(block.data(), size, record)) << size;
        EXPECT_EQ(record.nWinAmount, 7) << size;
    }
    CMorvaneSpinData record;
    // A null pointer is refused even when the size given is full.
    EXPECT_FALSE(ReadMorvaneSpinData(nullptr, 200, record));
    EXPECT_TRUE(ReadMorvaneSpinData(block.data(), 200, record));
    EXPECT_EQ(record.nWinAmount, 500);
}

// The fuzzing seeds stay readable, whole and cut at every length.
TEST(MorvaneSpinDataTest, FuzzCorpusReplays)
{
    const std::filesystem::path dir = std::filesystem::path(CX_FIXTURES_DIR) / "morvane" / "corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        // Each seed is tried at every length from 0 up to and including its whole size. Any record
        // that is accepted must keep every range.
        for (size_t n = 0; n <= bytes.size(); ++n) {
            CMorvaneSpinData record;
            if (ReadMorvaneSpinData(bytes.data(), n, record)) {
                for (int32_t stop : record.Array)
                    EXPECT_TRUE(stop >= 0 && stop <= 22);
                EXPECT_TRUE(record.nReelSet >= 0 && record.nReelSet <= 2);
                ClearStrayFeverFlags(record);
                EXPECT_TRUE(record.FeverTime == 0 || record.FeverTime == 1);
                EXPECT_TRUE(record.FeverStop == 0 || record.FeverStop == 1);
            }
        }
        ++files;
    }
    // At least three files are expected, so an empty or missing corpus folder fails.
    EXPECT_GE(files, 3);
}
