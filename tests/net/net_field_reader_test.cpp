// The field reader fails closed: once a field is missing, that field and every later one read as
// 0 (or the value named at the call) and nothing after the gap is read from the wrong bytes.
#include <gtest/gtest.h>

#include <string>

#include "NetFieldReader.h"
#include "net_test_support.h"

using namespace net_test;

TEST(NetFieldReader, AFieldCutShortFailsItAndEveryFieldAfterIt)
{
    struct Case {
        const char* name;
        const char* hex;
        // What U8, U32, U8 read, and whether the reader is whole after them.
        uint32_t a, b, c;
        bool whole;
    };
    const Case cases[] = {
        {"whole", "01 02000000 03", 1, 2, 3, true},
        {"bytes past the fields", "01 02000000 03 ff", 1, 2, 3, true},
        {"the last byte missing", "01 02000000", 1, 2, 0, false},
        // The old readers left the position at the cut, so the byte after it was read as the
        // next field: here the 05 of the cut U32 would have become c.
        {"the middle field cut", "01 0500", 1, 0, 0, false},
        {"empty", "", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes body = Hex(c.hex);
        CNetFieldReader reader(body.data(), int32_t(body.size()));
        EXPECT_EQ(reader.U8(), c.a);
        EXPECT_EQ(reader.U32(), c.b);
        EXPECT_EQ(reader.U8(), c.c);
        EXPECT_EQ(reader.Whole(), c.whole);
        if (!c.whole) {
            EXPECT_EQ(reader.GetRemaining(), 0) << "a loop over a count stops at the cut";
        }
    }
}

TEST(NetFieldReader, KeysBlocksAndTextsCutShort)
{
    const Bytes cut = Hex("03 2a");
    CNetFieldReader reader(cut.data(), int32_t(cut.size()));
    const MachineKey key = reader.Key();
    EXPECT_FALSE(key.bRead);
    EXPECT_EQ(key.nMachineNo, 0);
    EXPECT_EQ(reader.U16(), 0) << "a missing field is no value: it reads as 0, the reader failed";
    EXPECT_EQ(reader.F32(), 0.0f);
    EXPECT_FALSE(reader.Whole());

    // A block not all there is left alone; a skip past the end fails too.
    const Bytes body = Hex("03 2a00 aabb");
    CNetFieldReader blocks(body.data(), int32_t(body.size()));
    EXPECT_TRUE(blocks.Key().bRead);
    uint8_t block[3] = {7, 7, 7};
    EXPECT_FALSE(blocks.Bytes(block, 3));
    EXPECT_EQ(block[0], 7);
    CNetFieldReader skip(body.data(), int32_t(body.size()));
    skip.Skip(6);
    EXPECT_FALSE(skip.Whole());

    // A text whose count runs past the body is a cut; one over its limit is stepped over and
    // the field after it read.
    struct Case {
        const char* name;
        const char* hex;
        std::u16string text;
        uint32_t next;
        bool whole;
    };
    const Case texts[] = {
        {"a text", "0400 6b00 6900 09", u"ki", 9, true},
        {"no text", "0000 09", u"", 9, true},
        {"over its limit", "0600 6b00 6900 6d00 09", u"", 9, true},
        {"cut", "0600 6b00 69", u"", 0, false},
    };
    for (const Case& c : texts) {
        SCOPED_TRACE(c.name);
        const Bytes b = Hex(c.hex);
        CNetFieldReader r(b.data(), int32_t(b.size()));
        char16_t text[3] = {};
        r.Text(text, 4);
        EXPECT_EQ(std::u16string(text), c.text);
        EXPECT_EQ(r.U8(), c.next);
        EXPECT_EQ(r.Whole(), c.whole);
    }
}
