// Answers of the three games' message families, decoded from hand-built bodies.
#include <gtest/gtest.h>

#include "net_test_support.h"
#include "recording_client.h"

using namespace net_test;
using Calls = std::vector<std::string>;

namespace {

// A block of n bytes that starts with the given hex and is zero after it.
Bytes Block(size_t n, const char* head = "")
{
    // The head is padded with zeros up to n bytes; a head longer than n would be cut to n.
    Bytes b = Hex(head);
    b.resize(n, 0);
    return b;
}

// A block of n bytes with a little-endian 32-bit value at each listed offset.
Bytes BlockWith(size_t n, std::initializer_list<std::pair<size_t, uint32_t>> values)
{
    // Each value is written low byte first, so each offset must leave four bytes inside n, since
    // operator[] is unchecked.
    Bytes b(n, 0);
    for (const auto& [offset, value] : values)
        for (int i = 0; i < 4; ++i)
            b[offset + i] = uint8_t(value >> (8 * i));
    return b;
}

// Each test gets a fresh table; SetUp seats the player, and RecordingClient keeps the last record
// it was handed in lastBlock and lastComplete.
struct GameDispatch : ::testing::Test {
    CMachineTable table;
    RecordingClient client{table};

    // The player sits at Jix 7, Morvane 8, Pelagorn 9 and Morvane (bet 200) 10.
    void SetUp() override
    {
        // Fields are index, type, machine number, credit, win, score and reserved. Credit, win and
        // score start at 1, so any write by an answer shows.
        table.m_aRows[0] = {0, 1, 7, 1, 1, 1, 0};
        table.m_aRows[1] = {1, 2, 8, 1, 1, 1, 0};
        table.m_aRows[2] = {2, 3, 9, 1, 1, 1, 0};
        table.m_aRows[3] = {3, 4, 10, 1, 1, 1, 0};
    }

    // Only the call record is cleared, so meters written by one answer remain for the checks after
    // the next.
    Calls Run(const Bytes& body)
    {
        client.calls.clear();
        client.Dispatch(body);
        return client.calls;
    }

    // Compares a row's three meters, labelling a failure with name.
    void ExpectMachine(int row, int32_t credit, int32_t win, int32_t score, const char* name)
    {
        EXPECT_EQ(table.m_aRows[row].m_nCredit, credit) << name;
        EXPECT_EQ(table.m_aRows[row].m_nWin, win) << name;
        EXPECT_EQ(table.m_aRows[row].m_nScore, score) << name;
    }
};

}  // namespace

TEST_F(GameDispatch, EnterAnswers)
{
    // 14 carries type 1, machine 7, then credit 100, win 2 and score 3, then a 180-byte record.
    // The call shows the record's first four bytes.
    EXPECT_EQ(Run(Concat({Hex("0e00 01 0700 64000000 02000000 03000000"), Block(180, "01020304")})),
              Calls{"OnJixEnter(1,7,blk:01020304)"});
    ExpectMachine(0, 100, 2, 3, "14");
    EXPECT_EQ(client.lastBlock.size(), 180u);

    // A short enter answer is no machine state: no record, and the row keeps its meters.
    EXPECT_EQ(Run(Concat({Hex("0e00 01 0700 05000000 06000000 07000000"), Block(179, "0102")})),
              Calls{"OnJixEnter(1,7,none)"});
    ExpectMachine(0, 100, 2, 3, "14 with a short block");

    // 23 carries credit and score only, so win stays at its seeded 1. Its record is 200 bytes.
    EXPECT_EQ(Run(Concat({Hex("1700 02 0800 64000000 05000000"), Block(200, "aabb")})),
              Calls{"OnMorvaneEnter(2,8,blk:aabb0000)"});
    ExpectMachine(1, 100, 1, 5, "23 keeps win");
    EXPECT_EQ(Run(Hex("1700 02 0800 07000000 08000000")), Calls{"OnMorvaneEnter(2,8,none)"});
    ExpectMachine(1, 100, 1, 5, "23 without its record");

    // 34: every field comes from the record; a short body hands on a record that is not
    // complete (the game reads it as no state) and leaves the row's meters.
    EXPECT_EQ(Run(Hex("2200 03 0900")), Calls{"OnPelagornEnter(3,9,blk:00000000)"});
    EXPECT_FALSE(client.lastComplete);
    ExpectMachine(2, 1, 1, 1, "34 short");

    // 121 bytes: one byte short of the whole record.
    EXPECT_EQ(Run(Concat({Hex("2200 03 0900"), BlockWith(116, {{0, 5}})})),
              Calls{"OnPelagornEnter(3,9,blk:00000000)"});
    EXPECT_FALSE(client.lastComplete);
    ExpectMachine(2, 1, 1, 1, "34 one byte short");

    // A whole 117-byte record for 34 holds credit at offset 0, score at 4 and win at 8, so 11, 12
    // and 13 read back as credit 11, win 13 and score 12.
    EXPECT_EQ(
        Run(Concat({Hex("2200 03 0900"), BlockWith(117, {{0, 11}, {4, 12}, {8, 13}, {12, 0}})})),
        Calls{"OnPelagornEnter(3,9,blk:0b000000)"});
    EXPECT_TRUE(client.lastComplete);
    ExpectMachine(2, 11, 13, 12, "34 full");
    EXPECT_EQ(client.lastBlock[12], 0);
}

TEST_F(GameDispatch, CoinInAnswers)
{
    struct Case {
        const char* name;
        const char* hex;
        const char* call;
        int row;
        int32_t credit;
    };
    // Body: result, money (e8030000 = 1000; d0070000 = 2000), type, machine, then credit. Result 3
    // writes money but not the row's credit.
    const Case cases[] = {
        {"15 accepted", "0f00 00 e8030000 01 0700 c8000000", "OnJixCoinIn(0,1,7)", 0, 200},
        {"15 result 3 keeps credit", "0f00 03 d0070000 01 0700 c8000000", "OnJixCoinIn(3,1,7)", 0,
         1},
        {"24", "1800 00 e8030000 04 0a00 2c010000", "OnMorvaneCoinIn(0,4,10)", 3, 300},
        {"35", "2300 00 e8030000 03 0900 90010000", "OnPelagornCoinIn(0,3,9)", 2, 400},
    };
    // SetUp reseeds the rows and money is zeroed each case, so EXPECT_GT shows that every coin-in
    // writes money from its body, even result 3.
    for (const Case& c : cases) {
        SetUp();
        table.m_nMoney = 0;
        EXPECT_EQ(Run(Hex(c.hex)), Calls{c.call}) << c.name;
        EXPECT_GT(table.m_nMoney, 0) << c.name;
        EXPECT_EQ(table.m_aRows[c.row].m_nCredit, c.credit) << c.name;
    }
    // The last case, 35, leaves money at 1000.
    EXPECT_EQ(table.m_nMoney, 1000);
}

TEST_F(GameDispatch, JixAnswers)
{
    // 16 is a grant byte, a value passed on only when granted (5), then credit, win and score. The
    // refusal skips the value but still writes meters 20, 21, 22.
    EXPECT_EQ(Run(Hex("1000 01 0700 01 05000000 0a000000 0b000000 0c000000")),
              Calls{"OnJixPlayStart(1,7,true,5)"});
    ExpectMachine(0, 10, 11, 12, "16 granted");
    EXPECT_EQ(Run(Hex("1000 01 0700 00 14000000 15000000 16000000")),
              Calls{"OnJixPlayStart(1,7,false,0)"});
    ExpectMachine(0, 20, 21, 22, "16 refused");
    EXPECT_EQ(Run(Hex("1100 01 0700 0a000000 0b000000 0c000000 01 05000000")),
              Calls{"OnJixBonus(1,7,true,5)"});
    ExpectMachine(0, 10, 11, 12, "17");
    // 18 is meters, a flag, then a 180-byte record that is read only when the flag is 1.
    EXPECT_EQ(Run(Concat({Hex("1200 01 0700 01000000 02000000 03000000 01"), Block(180, "0909")})),
              Calls{"OnJixSpinData(1,7,true,blk:09090000)"});
    ExpectMachine(0, 1, 2, 3, "18");
    EXPECT_EQ(Run(Hex("1200 01 0700 01000000 02000000 03000000 00")),
              Calls{"OnJixSpinData(1,7,false,none)"});
    EXPECT_EQ(Run(Hex("1300 01 0700 00 07000000")), Calls{"OnJixSpinEnd(1,7,false)"});
    ExpectMachine(0, 1, 2, 3, "19 refused reads nothing more");
    // 19 reads its meters only after a granted byte; a refusal stops at the result.
    EXPECT_EQ(Run(Hex("1300 01 0700 01 07000000 08000000 09000000")),
              Calls{"OnJixSpinEnd(1,7,true)"});
    ExpectMachine(0, 7, 8, 9, "19");
    // 20 is meters, a count passed on (2), then gift tickets 6 written to the table.
    EXPECT_EQ(Run(Hex("1400 01 0700 0a000000 0b000000 0c000000 02 06000000")),
              Calls{"OnJixTicketOut(1,7,2)"});
    ExpectMachine(0, 10, 11, 12, "20");
    EXPECT_EQ(table.m_nGiftTickets, 6);
    // 22 with ok 0 leaves the meters; ok 1 writes them.
    EXPECT_EQ(Run(Hex("1600 01 0700 00 01000000 01000000 01000000")),
              Calls{"OnJixGameFin(1,7,false)"});
    ExpectMachine(0, 10, 11, 12, "22 with ok 0");
    EXPECT_EQ(Run(Hex("1600 01 0700 01 01000000 02000000 03000000")),
              Calls{"OnJixGameFin(1,7,true)"});
    ExpectMachine(0, 1, 2, 3, "22");
    // Cut short, a play start, bonus, ticket-out, spin end or game finish reaches the game as cut,
    // with nothing written.
    EXPECT_EQ(Run(Hex("1000 01 0700 00 14000000")), Calls{"OnJixAnswerCut(1,7,16)"});
    EXPECT_EQ(Run(Hex("1300 01 0700 01 01000000")), Calls{"OnJixAnswerCut(1,7,19)"});
    EXPECT_EQ(Run(Hex("1600 01 0700 01 01000000")), Calls{"OnJixAnswerCut(1,7,22)"});
    EXPECT_EQ(Run(Hex("1100 01 0700 0a000000 0b000000 0c000000 01")),
              Calls{"OnJixAnswerCut(1,7,17)"});
    EXPECT_EQ(Run(Hex("1400 01 0700 0a000000 0b000000 0c000000 02")),
              Calls{"OnJixAnswerCut(1,7,20)"});
    ExpectMachine(0, 1, 2, 3, "cut answers");
}

TEST_F(GameDispatch, KeysOfNoSeatChangeNothing)
{
    // The seat is emptied but keeps index 1, so only its key (type 0, machine 0) is blank.
    table.m_aRows[1] = CMachineState{};  // an empty seat: game type 0, machine number 0
    table.m_aRows[1].m_nIndex = 1;
    // Machine 6300 = 99 matches no row, and key (0,0) matches no row either, even the empty one,
    // so the answers pass on but write nothing.
    EXPECT_EQ(Run(Hex("1000 01 6300 00 05000000 06000000 07000000")),
              Calls{"OnJixPlayStart(1,99,false,0)"});
    EXPECT_EQ(Run(Hex("1000 00 0000 00 05000000 06000000 07000000")),
              Calls{"OnJixPlayStart(0,0,false,0)"});
    ExpectMachine(0, 1, 1, 1, "row 0");
    ExpectMachine(1, 0, 0, 0, "the empty seat is not the key (0, 0)");
}

TEST_F(GameDispatch, MorvaneAnswers)
{
    // A refused 25 still writes its credit 100 and score 5.
    EXPECT_EQ(Run(Hex("1900 02 0800 64000000 05000000 00 ffff")),
              Calls{"OnMorvaneSpinData(2,8,false,none)"});
    ExpectMachine(1, 100, 1, 5, "25 refused still updates");
    EXPECT_EQ(Run(Concat({Hex("1900 02 0800 65000000 06000000 02"), Block(200, "07")})),
              Calls{"OnMorvaneSpinData(2,8,true,blk:07000000)"});
    // A record a byte short is no record: the grant reaches the game as a refusal, and its
    // meters are not taken.
    EXPECT_EQ(Run(Concat({Hex("1900 02 0800 01000000 02000000 01"), Block(199, "07")})),
              Calls{"OnMorvaneSpinData(2,8,false,none)"});
    ExpectMachine(1, 101, 1, 6, "25 cut");
    EXPECT_EQ(Run(Hex("1a00 02 0800 01")), Calls{"OnMorvaneSpinEnd(2,8,true)"});
    EXPECT_EQ(Run(Hex("1a00 02 0800 00")), Calls{"OnMorvaneSpinEnd(2,8,false)"});
    // Cut short, a 26 is no refusal: it reaches the game as cut.
    EXPECT_EQ(Run(Hex("1a00 02 0800")), Calls{"OnMorvaneSpinEndCut(2,8)"});
    // A ticket-out without its result is refused, and writes neither meters nor gift tickets.
    table.m_nGiftTickets = 9;
    EXPECT_EQ(Run(Hex("1b00 02 0800 64000000 05000000")), Calls{"OnMorvaneTicketOut(2,8,0)"});
    ExpectMachine(1, 101, 1, 6, "27 cut");
    EXPECT_EQ(table.m_nGiftTickets, 9);
    EXPECT_EQ(Run(Hex("1b00 02 0800 64000000 05000000 00 03000000")),
              Calls{"OnMorvaneTicketOut(2,8,0)"});
    EXPECT_EQ(table.m_nGiftTickets, 3);
    // 28 and 29 reach the game as no call.
    EXPECT_EQ(Run(Hex("1c00 02 0800 01")), Calls{});
    EXPECT_EQ(Run(Hex("1d00 02 0800 01")), Calls{});
    // 33 is ok, then credit and score, written only when ok is 1.
    EXPECT_EQ(Run(Hex("2100 04 0a00 00 01000000 01000000")), Calls{"OnMorvaneGameFin(4,10,false)"});
    EXPECT_EQ(Run(Hex("2100 04 0a00 01 0b000000 0c000000")), Calls{"OnMorvaneGameFin(4,10,true)"});
    ExpectMachine(3, 11, 1, 12, "33");
    // Cut short, a 33 is no refusal: it reaches the game as cut, with nothing written.
    EXPECT_EQ(Run(Hex("2100 04 0a00 01 0d000000")), Calls{"OnMorvaneGameFinCut(4,10)"});
    ExpectMachine(3, 11, 1, 12, "33 cut");
}

// 30 is ok, a 32-bit index, a 32-bit card, a byte and a 32-bit value. The index is passed on as
// read, even ffffffff, but the card is held to 0..55: 99 becomes 55 and -1 becomes 0. Ok 0, a
// missing ok, or a cut card value all reach the game as a refusal.
TEST_F(GameDispatch, DoubleUpAnswerIsCheckedBeforeItReachesTheGame)
{
    struct Case {
        const char* name;
        const char* hex;
        Calls expected;
    };
    const Case cases[] = {
        {"plain",
         "1e00 04 0a00 01 02000000 2a000000 01 10270000",
         {"OnMorvanePerformanceValue(4,10,2,42,1,10000)"}},
        {"last index",
         "1e00 04 0a00 01 04000000 00000000 00 00000000",
         {"OnMorvanePerformanceValue(4,10,4,0,0,0)"}},
        {"index 5 still answers",
         "1e00 04 0a00 01 05000000 01000000 00 00000000",
         {"OnMorvanePerformanceValue(4,10,5,1,0,0)"}},
        {"huge index still answers",
         "1e00 04 0a00 01 ffffffff 01000000 00 00000000",
         {"OnMorvanePerformanceValue(4,10,4294967295,1,0,0)"}},
        {"card above 55",
         "1e00 04 0a00 01 00000000 63000000 00 00000000",
         {"OnMorvanePerformanceValue(4,10,0,55,0,0)"}},
        {"negative card",
         "1e00 04 0a00 01 00000000 ffffffff 00 00000000",
         {"OnMorvanePerformanceValue(4,10,0,0,0,0)"}},
        {"ok 0 is a refusal",
         "1e00 04 0a00 00 00000000 01000000",
         {"OnMorvanePerformanceRefused(4,10)"}},
        {"ok missing is a refusal", "1e00 04 0a00", {"OnMorvanePerformanceRefused(4,10)"}},
        {"card cut is a refusal",
         "1e00 04 0a00 01 02000000 2a000000 01 1027",
         {"OnMorvanePerformanceRefused(4,10)"}},
    };
    // Rows are reseeded only by SetUp before the test, and these cases check calls alone.
    for (const Case& c : cases)
        EXPECT_EQ(Run(Hex(c.hex)), c.expected) << c.name;
}

TEST_F(GameDispatch, PelagornRecords)
{
    // 36's 16-byte record holds credit at 0 and score at 4; win keeps its 1.
    EXPECT_EQ(Run(Concat({Hex("2400 03 0900 01"), BlockWith(16, {{0, 50}, {4, 60}})})),
              Calls{"OnPelagorn36(3,9,true,blk:32000000)"});
    ExpectMachine(2, 50, 1, 60, "36");

    // 37's 42-byte record holds credit at 12, score at 16 and win at the unaligned offset 21.
    EXPECT_EQ(Run(Concat(
                  {Hex("2500 03 0900 01"), BlockWith(42, {{12, 70}, {16, 80}, {21, 0x01020304}})})),
              Calls{"OnPelagorn37(3,9,true,blk:00000000)"});
    ExpectMachine(2, 70, 0x01020304, 80, "37 win at the unaligned offset 21");
    EXPECT_EQ(Run(Concat({Hex("2500 03 0900 01"), BlockWith(41, {{12, 1}})})),
              Calls{"OnPelagorn37(3,9,false,blk:00000000)"});
    EXPECT_FALSE(client.lastComplete);
    ExpectMachine(2, 70, 0x01020304, 80, "37 short keeps the row's meters");

    // 38's 227-byte record holds credit at 4, score at 8 and win at 12.
    EXPECT_EQ(Run(Concat({Hex("2600 03 0900 01"), BlockWith(227, {{4, 90}, {8, 91}, {12, 92}})})),
              Calls{"OnPelagornSpinData(3,9,true,blk:00000000)"});
    ExpectMachine(2, 90, 92, 91, "38");
    EXPECT_EQ(client.lastBlock.size(), 227u);

    // 39 passes its record only when granted and the 200 bytes are present; otherwise it sends
    // false and none.
    EXPECT_EQ(Run(Hex("2700 03 0900 00 05")), Calls{"OnPelagorn39(3,9,false,none)"});
    EXPECT_EQ(Run(Hex("2700 03 0900 01")), Calls{"OnPelagorn39(3,9,false,none)"});
    EXPECT_EQ(Run(Concat({Hex("2700 03 0900 01"), Block(200, "00aa")})),
              Calls{"OnPelagorn39(3,9,true,blk:00aa0000)"});

    // 40 passes its trailing byte only when granted; a grant without that byte goes to
    // OnPelagornSpinEndCut.
    EXPECT_EQ(Run(Hex("2800 03 0900 01 07")), Calls{"OnPelagornSpinEnd(3,9,true,7)"});
    EXPECT_EQ(Run(Hex("2800 03 0900 00 07")), Calls{"OnPelagornSpinEnd(3,9,false,none)"});
    EXPECT_EQ(Run(Hex("2800 03 0900 01")), Calls{"OnPelagornSpinEndCut(3,9)"});

    // 41's 28-byte record holds credit at 8, score at 12 and win at 16. The value 4 after it
    // becomes the gift-ticket count.
    EXPECT_EQ(Run(Concat({Hex("2900 03 0900 01"), BlockWith(28, {{8, 1}, {12, 2}, {16, 3}}),
                          Hex("04000000")})),
              Calls{"OnPelagornTicketOut(3,9,true,blk:00000000)"});
    ExpectMachine(2, 1, 3, 2, "41");
    EXPECT_EQ(table.m_nGiftTickets, 4);

    // 43 is ok, then credit, score and win (5, 6, 7 read back as credit 5, win 7, score 6). A
    // refusal writes none of them.
    EXPECT_EQ(Run(Hex("2b00 03 0900 00 05000000 06000000 07000000")),
              Calls{"OnPelagornGameFin(3,9,false,none)"});
    ExpectMachine(2, 1, 3, 2, "43 refused");
    EXPECT_EQ(Run(Hex("2b00 03 0900 01 05000000 06000000 07000000")),
              Calls{"OnPelagornGameFin(3,9,true,blk:05000000)"});
    ExpectMachine(2, 5, 7, 6, "43");
    // Cut short, a 43 is no refusal: it reaches the game as cut, with nothing written.
    EXPECT_EQ(Run(Hex("2b00 03 0900 01 08000000")), Calls{"OnPelagornGameFinCut(3,9)"});
    EXPECT_EQ(Run(Hex("2b00 03 0900")), Calls{"OnPelagornGameFinCut(3,9)"});
    ExpectMachine(2, 5, 7, 6, "43 cut");
}

// Find matches type and machine number. FindByIndex matches the stored index, so -1 finds row 0,
// whose index was never set. Find(0,0) finds no row even though unset rows hold type 0 and machine
// 0.
TEST(MachineTable, ResetFindAndFindByIndex)
{
    CMachineTable table;
    table.m_byLoggedIn = 1;
    table.m_nMoney = 5;
    table.m_aRows[2] = {2, 3, 9, 1, 2, 3, 1};
    EXPECT_EQ(table.Find(3, 9), &table.m_aRows[2]);
    EXPECT_EQ(table.FindByIndex(2), &table.m_aRows[2]);
    EXPECT_EQ(table.Find(1, 9), nullptr);
    EXPECT_EQ(table.FindByIndex(1), nullptr);
    EXPECT_EQ(table.Find(0, 0), nullptr);
    EXPECT_EQ(table.FindByIndex(-1), &table.m_aRows[0]);
    // Reset returns each row to index -1 with its reserved flag clear, but leaves the login flag
    // and money as they were.
    table.Reset();
    EXPECT_EQ(table.Find(3, 9), nullptr);
    EXPECT_EQ(table.m_aRows[2].m_nIndex, -1);
    EXPECT_EQ(table.m_aRows[2].m_byReserved, 0);
    EXPECT_EQ(table.m_byLoggedIn, 1);
    EXPECT_EQ(table.m_nMoney, 5);
}
