// Answers of the login, lobby, money, reservation and notice catalogue, decoded from hand-built
// bodies.
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "recording_client.h"

using namespace net_test;
using Calls = std::vector<std::string>;

namespace {

// One table row for RunCases: the label printed on failure, the body as hex with spaces grouping
// fields, and the calls expected in order. An empty list means the body must reach the client as
// no call at all.
struct DispatchCase {
    const char* name;
    const char* hex;
    Calls expected;
};

// Each test gets a fresh table and a RecordingClient built on it, so the table's fields can be
// checked directly after a body is dispatched. Within one test the table is never reset, so a
// later Run sees what earlier bodies wrote.
struct LobbyDispatch : ::testing::Test {
    CMachineTable table;
    RecordingClient client{table};

    // The record is cleared first so the returned list holds only the calls made for this body;
    // the table keeps its state.
    Calls Run(const Bytes& body)
    {
        client.calls.clear();
        client.Dispatch(body);
        return client.calls;
    }

    // Every case shares the fixture's table, so table checks after the loop see the writes of the
    // cases in order. EXPECT rather than ASSERT lets the loop go on past a failing case, and
    // c.name labels which one failed.
    void RunCases(const std::vector<DispatchCase>& cases)
    {
        for (const DispatchCase& c : cases)
            EXPECT_EQ(Run(Hex(c.hex)), c.expected) << c.name;
    }
};

// Rows of types 1, 0, 2, 0 as the machine table of messages 9, 108 and 109 carries them.
const char* kMixedTable = "01 0700 64000000 02000000 03000000  00  02 0800 c8000000 04000000  00";

// Checks six fields of one row, each failure tagged with name. m_byReserved is not compared here.
void ExpectRow(const CMachineState& row, int32_t index, int32_t type, int32_t number,
               int32_t credit, int32_t win, int32_t score, const char* name)
{
    EXPECT_EQ(row.m_nIndex, index) << name;
    EXPECT_EQ(row.m_nGameType, type) << name;
    EXPECT_EQ(row.m_nMachineNo, number) << name;
    EXPECT_EQ(row.m_nCredit, credit) << name;
    EXPECT_EQ(row.m_nWin, win) << name;
    EXPECT_EQ(row.m_nScore, score) << name;
}

}  // namespace

// The first two bytes of each body are the little-endian message id: 0100 is 1 and 0500 is 5. A
// body that stops right after its id yields no call, not a refusal.
TEST_F(LobbyDispatch, LoginAndVersionAnswers)
{
    RunCases({
        {"1 accepted", "0100 01", {"OnVersionCheckResult(true)"}},
        {"1 refused", "0100 02", {"OnVersionCheckResult(false)"}},
        {"1 cut short is no refusal", "0100", {}},
        {"5 cut short is no login", "0500", {}},
        {"5 refused", "0500 03", {"OnLoginResult(3)"}},
    });
    // The refused login with 3 leaves the flag at 0; only result 0, on the next line, sets it to
    // 1.
    EXPECT_EQ(table.m_byLoggedIn, 0);
    EXPECT_EQ(Run(Hex("0500 00")), Calls{"OnLoginResult(0)"});
    EXPECT_EQ(table.m_byLoggedIn, 1);
}

// After id 9 and a 00 byte, 0600 gives a nickname of 6 bytes, the three UTF-16 units 41 00, 62 00,
// 63 00. Then 10270000 is money 10000 and 05000000 is 5 gift tickets, followed by the rows of
// kMixedTable.
TEST_F(LobbyDispatch, UserInfoFillsTheTableWithMixedRows)
{
    // Row 3 is seeded with credit 99 so the check below proves that message 9 resets row 3 even
    // though the table reaches it only as a type-0 byte.
    table.m_aRows[3].m_nCredit = 99;
    EXPECT_EQ(Run(Concat({Hex("0900 00 0600 41006200 6300 10270000 05000000"), Hex(kMixedTable)})),
              Calls{"OnUserInfo()"});
    EXPECT_EQ(std::u16string(table.m_szNickname), u"Abc");
    EXPECT_EQ(table.m_nMoney, 10000);
    EXPECT_EQ(table.m_nGiftTickets, 5);
    // Row 0 reads type 1, machine 7, credit 100, win 2, score 3. Row 1 is the lone 00 type byte.
    // Row 2 is type 2, which carries only credit c8000000 = 200 and score 4, so its win is 0. Each
    // index equals the row's position.
    ExpectRow(table.m_aRows[0], 0, 1, 7, 100, 2, 3, "row 0");
    ExpectRow(table.m_aRows[1], 1, 0, 0, 0, 0, 0, "row 1");
    ExpectRow(table.m_aRows[2], 2, 2, 8, 200, 0, 4, "row 2 has no win");
    ExpectRow(table.m_aRows[3], 3, 0, 0, 0, 0, 0, "row 3");

    // A nickname over 16 units is stepped over; the fields after it still line up.
    Bytes longName = Hex("0900 00 2200");
    // 2200 asks for 34 bytes, which is 17 units and one past the 16-unit nickname limit; the 34
    // bytes of 0x41 are there in full.
    longName.resize(longName.size() + 34, 0x41);
    EXPECT_EQ(Run(Concat({longName, Hex("e8030000 01000000 00 00 00 00")})), Calls{"OnUserInfo()"});
    // The over-long nickname is dropped whole, not cut to 16 units, and the reader still finds
    // money e8030000 = 1000 right after it.
    EXPECT_EQ(std::u16string(table.m_szNickname), u"");
    EXPECT_EQ(table.m_nMoney, 1000);
    EXPECT_EQ(table.m_nGiftTickets, 1);
}

// Message 11 carries a channel byte 02 and a 16-bit count, then per machine a 16-bit number and a
// byte. A count of 0a00 = 10, or a8a8, with too few entries gives no call at all, not even Begin,
// so the whole list is read before the client hears of it. Message 13 is a result, a row index, a
// type byte and a 16-bit machine number; a nonzero result stops reading.
TEST_F(LobbyDispatch, ChannelInfoAndMachineSelect)
{
    RunCases({
        {"11 two machines",
         "0b00 02 0200 0500 01 0600 00",
         {"OnChannelInfoBegin(2,2)", "OnChannelInfoEntry(2,5,1)", "OnChannelInfoEntry(2,6,0)",
          "OnChannelInfoEnd()"}},
        {"11 no machines", "0b00 02 0000", {"OnChannelInfoBegin(2,0)", "OnChannelInfoEnd()"}},
        {"11 count beyond the body is cut short", "0b00 02 0a00 0500 01", {}},
        {"11 the last entry cut short", "0b00 02 a8a8 0500 01 07", {}},
        {"11 empty", "0b00", {}},
        {"13 granted, cut short", "0d00 00 01 03", {}},
        {"13 refused reads nothing further",
         "0d00 05 01 03 0900",
         {"OnMachineSelectResult(5,0,0,0)"}},
    });
    // The refused select and the cut-short grant leave row 1 as constructed, with index -1.
    ExpectRow(table.m_aRows[1], -1, 0, 0, 0, 0, 0, "refusal leaves the table");
    // Row 1 is given index 1 and credit 50 so the grant below can be seen to set type 3 and
    // machine 9 and to clear the credit to 0.
    table.m_aRows[1].m_nIndex = 1;
    table.m_aRows[1].m_nCredit = 50;
    EXPECT_EQ(Run(Hex("0d00 00 01 03 0900")), Calls{"OnMachineSelectResult(0,1,3,9)"});
    ExpectRow(table.m_aRows[1], 1, 3, 9, 0, 0, 0, "selected row");
}

// Message 101 is a result byte, a flag byte, then counted UTF-16 fields: name, then text. With
// flag byte 8d a second name is read but not passed on, so 'A','B','C' reaches the client as
// 'A','C' with all four flags true. A name of 1600 = 22 bytes is over the 20-byte limit and is
// skipped; the text after it is still read.
TEST_F(LobbyDispatch, ChatLines)
{
    RunCases({
        {"one name",
         "6500 00 00 0400 4b006900 0400 48006900",
         {"OnChatLine('Ki','Hi',false,false,false,false)"}},
        {"two names and every flag",
         "6500 00 8d 0200 4100 0200 4200 0200 4300",
         {"OnChatLine('A','C',true,true,true,true)"}},
        {"non-zero result is dropped", "6500 01 00 0200 4100 0200 4200", {}},
        {"text over 256 bytes the body does not hold is cut short",
         "6500 00 00 0200 4100 0201 4100",
         {}},
        {"name over 20 bytes is skipped",
         "6500 00 00 1600 41004100410041004100410041004100410041004100 0200 5a00",
         {"OnChatLine('','Z',false,false,false,false)"}},
        {"only the result", "6500", {}},
        {"text cut short", "6500 00 00 0200 4100 0400 4200", {}},
    });
    // 0201 is a count of 0x0102 = 258 bytes, over the 256-byte text limit. This time the body
    // holds all 258 bytes, so the text is stepped over and sent as empty instead of failing the
    // message.
    Bytes overLimit = Hex("6500 00 00 0200 4100 0201");
    overLimit.resize(overLimit.size() + 258, 0x41);
    EXPECT_EQ(Run(overLimit), Calls{"OnChatLine('A','',false,false,false,false)"})
        << "text over 256 bytes is empty";
}

// 102 writes 40420f00 = 1000000 to money and passes its byte; 103 writes 7 gift tickets. 128 and
// 129 only pass their amounts on, since money is still 1000000 after them.
TEST_F(LobbyDispatch, MoneyAnswers)
{
    RunCases({
        {"102", "6600 40420f00 02", {"OnCoinCharged(2)"}},
        {"103", "6700 07000000 00", {"OnGiftTicketCount()"}},
        {"105", "6900 03", {"OnChargeRequestResult(3)"}},
        {"128", "8000 10270000", {"OnExchangeDone(10000)"}},
        {"129", "8100 20a10700", {"OnChargeRefused(500000)"}},
    });
    EXPECT_EQ(table.m_nMoney, 1000000);
    EXPECT_EQ(table.m_nGiftTickets, 7);
    // Exchange result 2 leaves money as it was; only result 0 takes e8030000 = 1000 from the body.
    EXPECT_EQ(Run(Hex("6b00 02 e8030000")), Calls{"OnExchangeRequestResult(2)"});
    EXPECT_EQ(table.m_nMoney, 1000000);
    EXPECT_EQ(Run(Hex("6b00 00 e8030000")), Calls{"OnExchangeRequestResult(0)"});
    EXPECT_EQ(table.m_nMoney, 1000);
}

// Message 110 begins with a result byte: a nonzero result goes to OnGiftTicketFailed. Otherwise a
// sub-kind byte follows. Sub-kind 0 reads a float rate (0000003f = 0.5) and three integers,
// dropping the third, 99. A NaN, infinite or negative rate is sent as 0, and sub-kind 2 gives no
// call.
TEST_F(LobbyDispatch, GiftTicketAnswers)
{
    RunCases({
        {"code", "6e00 04 00", {"OnGiftTicketFailed(4)"}},
        {"info skips the third value",
         "6e00 00 00 0000003f 0a000000 63000000 14000000",
         {"OnGiftTicketInfo(0.5,10,20)"}},
        {"info cut short", "6e00 00 00", {}},
        {"info cut before its last value", "6e00 00 00 0000003f 0a000000 63000000", {}},
        {"info NaN rate",
         "6e00 00 00 0000c07f 01000000 00000000 02000000",
         {"OnGiftTicketInfo(0,1,2)"}},
        {"info infinite rate",
         "6e00 00 00 0000807f 00000000 00000000 00000000",
         {"OnGiftTicketInfo(0,0,0)"}},
        {"info negative rate",
         "6e00 00 00 000080bf 00000000 00000000 00000000",
         {"OnGiftTicketInfo(0,0,0)"}},
        {"other sub-kind", "6e00 00 02 01000000", {}},
    });
    // Sub-kind 1 writes money 64000000 = 100 and gift tickets 2, then passes the next two values,
    // 3 and 4.
    EXPECT_EQ(Run(Hex("6e00 00 01 64000000 02000000 03000000 04000000")),
              Calls{"OnGiftTicketExchanged(3,4)"});
    EXPECT_EQ(table.m_nMoney, 100);
    EXPECT_EQ(table.m_nGiftTickets, 2);
}

TEST_F(LobbyDispatch, DeckSwapAndMachineRemoveRebuildTheTable)
{
    // Message 108 is nothing but a table, the same rows as message 9.
    EXPECT_EQ(Run(Concat({Hex("6c00"), Hex(kMixedTable)})), Calls{"OnDeckSwap()"});
    ExpectRow(table.m_aRows[2], 2, 2, 8, 200, 0, 4, "after 108");
    // Message 109 starts with a result byte; a nonzero result reports but leaves the table alone.
    EXPECT_EQ(Run(Hex("6d00 01 00 00 00 00")), Calls{"OnMachineRemove(1)"});
    ExpectRow(table.m_aRows[2], 2, 2, 8, 200, 0, 4, "refused 109 keeps the table");
    // Result 0 rebuilds the table from four type-0 bytes. Row 2 keeps its index 2 but loses its
    // type, number and meters.
    EXPECT_EQ(Run(Hex("6d00 00 00 00 00 00")), Calls{"OnMachineRemove(0)"});
    ExpectRow(table.m_aRows[2], 2, 0, 0, 0, 0, 0, "109 empties the row");
}

TEST_F(LobbyDispatch, NoticesAndPrizeAnnouncements)
{
    // 2a00 asks for 42 bytes, 21 units, past the 40-byte limit that the 20-unit case below fits
    // exactly. The trailing 09 is still read as the last field.
    Bytes overLimitName = Hex("6f00 01 0700 2a00");
    overLimitName.resize(overLimitName.size() + 42, 0x41);
    overLimitName.push_back(0x09);
    EXPECT_EQ(Run(overLimitName), Calls{"OnPrizeNoticeA('',1,7,9)"});
    // 127 has a byte count; count 0 yields no call at all, unlike 116 count 0, which still ends
    // its list. 41 after 7f00 is a count of 65 with one byte behind it, so the message is dropped.
    RunCases({
        {"111", "6f00 01 0700 0400 41004200 05", {"OnPrizeNoticeA('AB',1,7,5)"}},
        {"111 name of 40 bytes",
         "6f00 01 0700 2800 4100410041004100410041004100410041004100 "
         "4100410041004100410041004100410041004100 05",
         {"OnPrizeNoticeA('AAAAAAAAAAAAAAAAAAAA',1,7,5)"}},
        {"112", "7000 02 0800 0200 4100 03 40420f00", {"OnPrizeNoticeB('A',2,8,3,1000000)"}},
        {"113",
         "7100 03 0900 0200 4100 02 01020304 10270000 ff 05 20a10700 01",
         {"OnPrizeNoticeC(3,9,'A',1,2,3,4,2,10000,5,1,500000)"}},
        {"114 entered", "7200 00 0200 4100", {"OnUserEnterLeave(true,'A')"}},
        {"114 left", "7200 01 0200 4200", {"OnUserEnterLeave(false,'B')"}},
        {"114 other kind", "7200 02 0200 4300", {}},
        {"126", "7e00 0400 4e006f00", {"OnNotice('No')"}},
        {"126 empty text", "7e00 0000", {"OnNotice('')"}},
        {"126 cut short", "7e00", {}},
        {"127",
         "7f00 02 0200 4100 0200 4200",
         {"OnNoticeListBegin()", "OnNoticeListEntry('A')", "OnNoticeListEntry('B')",
          "OnNoticeListEnd()"}},
        {"127 count beyond the body", "7f00 05 0200 4100", {}},
        {"127 count 0", "7f00 00 0200 4100", {}},
        {"127 stray byte after the count", "7f00 41 20", {}},
        {"127 missing count", "7f00", {}},
        {"124", "7c00 01", {"OnStaffCallResult(1)"}},
        {"124 cut short", "7c00", {}},
        {"125", "7d00 03 0900", {"OnMachineRelease(3,9)"}},
        {"125 cut inside the machine number", "7d00 03 09", {}},
        {"111 cut inside the name", "6f00 01 0700 0400 4100", {}},
        {"113 cut before the jackpot kind",
         "7100 03 0900 0200 4100 02 01020304 10270000 ff 05 20a10700",
         {}},
        {"114 cut before the name", "7200 00", {}},
    });
}

// A 116 entry starts with a 16-bit year (ea07 = 2026), month, day, hour and minute. The end time
// is the start moved forward by 1900 = 25 hours: 2026-12-31 23:30 becomes 2027-01-02 00:30. With
// month 13 the start is still printed as read, but the end comes out with -1 fields.
TEST_F(LobbyDispatch, Reservations)
{
    RunCases({
        {"116 one entry",
         "7400 01 ea07 0c 1f 17 1e 1900 0500 03 0000 0000 0700 01",
         {"OnReserveInfoEntry('2026-12-31 23:30','2027-01-02 00:30',5,3,0,0,0,0,7,1)",
          "OnReserveInfoEnd()"}},
        {"116 invalid start",
         "7400 01 ea07 0d 01 00 05 0100 0000 0000 0000 0000",
         {"OnReserveInfoEntry('2026-13-01 00:05','-001--1--1 -1:05',0,0,0,0,0,0,0,0)",
          "OnReserveInfoEnd()"}},
        {"116 count 0", "7400 00", {"OnReserveInfoEnd()"}},
        {"116 count beyond the body is cut short",
         "7400 02 ea07 0c 1f 17 1e 1900 0500 03 0000 0000 0700 01",
         {}},
        {"116 an entry cut short", "7400 03 ea07 01 01 00 00 0000", {}},
        {"120",
         "7800 01 0500 02 0000 0700 03 0000 1800",
         {"OnReserveResult(true,5,2,0,0,7,3,0,0,24)"}},
        {"120 cut short", "7800 00", {}},
        {"120 cut before the hours", "7800 01 0500 02 0000 0700 03 0000", {}},
    });

    // The seventh field is the reserved flag: rows 0 and 2 start set, row 1 clear.
    table.m_aRows[0] = {0, 1, 7, 0, 0, 0, 1};
    table.m_aRows[1] = {1, 3, 9, 0, 0, 0, 0};
    table.m_aRows[2] = {2, 2, 8, 0, 0, 0, 1};
    // After id 118, 3000 = 48 is the status. 02 is a count of (type, 16-bit machine) pairs, here
    // (1,7) and (3,9). Rows 0 and 1 match and are set; row 2 is not listed and is cleared.
    EXPECT_EQ(Run(Hex("7600 3000 02 01 0700 03 0900")),
              (Calls{"OnReserveStatus(48)", "OnReserveStatusList(9)"}));
    EXPECT_EQ(table.m_aRows[0].m_byReserved, 1);
    EXPECT_EQ(table.m_aRows[1].m_byReserved, 1);
    EXPECT_EQ(table.m_aRows[2].m_byReserved, 0);
    // Cut short, with or without its list: no flag is cleared or set.
    for (const char* cut : {"7600", "7600 3000", "7600 3000 02 01 0700 03 09"}) {
        EXPECT_EQ(Run(Hex(cut)), Calls{}) << cut;
        EXPECT_EQ(table.m_aRows[0].m_byReserved, 1) << cut;
        EXPECT_EQ(table.m_aRows[1].m_byReserved, 1) << cut;
    }
    // A count of 0 clears the flag on rows 0 and 1.
    EXPECT_EQ(Run(Hex("7600 1800 00")), (Calls{"OnReserveStatus(24)", "OnReserveStatusList(0)"}));
    EXPECT_EQ(table.m_aRows[0].m_byReserved, 0);
    EXPECT_EQ(table.m_aRows[1].m_byReserved, 0);
}

// The no-logs body carries five zero counts, so message 122 holds five counted lists. In the first
// case only the first and fifth lists have an entry, and they reach the client as one deck log and
// one game log. A count with its list cut, or a body cut before the fifth count, gives no call.
TEST_F(LobbyDispatch, MachineLog)
{
    RunCases({
        {"122",
         "7a00  01 0700 01 0c 1f 17 1e 04 01000000 02000000  00  00  00  01 03 0900 01 02 03 04 05 "
         "0a000000 14000000",
         {"OnDeckLogEntry(1,7,12,31,23,30,4,1,2)", "OnGameLogEntry(3,9,1,2,3,4,5,10,20)",
          "OnMachineLogEnd()"}},
        {"122 no logs", "7a00 00 00 00 00 00", {"OnMachineLogEnd()"}},
        {"122 empty", "7a00", {}},
        {"122 counts beyond the body", "7a00 02 0800 ff 01 02 03 04 05", {}},
        {"122 cut before the game log's count",
         "7a00  01 0700 01 0c 1f 17 1e 04 01000000 02000000  00  00  00",
         {}},
    });
}

TEST_F(LobbyDispatch, IdsWithoutACaseAreIgnored)
{
    // e903 is id 1001, a ping echo. A body of one byte, or of none, has no whole id and is
    // ignored.
    RunCases({
        {"ping echo", "e903 0000803f", {}},
        {"short body", "05", {}},
        {"empty body", "", {}},
        {"2", "0200 01", {}},
        {"request 0", "0000 01010000", {}},
        {"request 4", "0400 00", {}},
        {"request 100", "6400 00 0200 4100", {}},
        {"130", "8200 01", {}},
        {"1000", "e803 01", {}},
        {"1002", "ea03 01", {}},
        {"65535", "ffff 01", {}},
        {"game request 21", "1500 01 0700", {}},
    });
}
