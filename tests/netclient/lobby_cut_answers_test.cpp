// Lobby answers cut short, through the program's protocol client, with a real Morvane game for
// machine 42 in deck 1 (credit 1000, score 3000): an answer is whole or it is nothing. Cut at any
// field boundary it writes no machine row, money or gift tickets, shows nothing and never takes
// the live game from its deck; the whole answer then applies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CDXLabel.h"
#include "CDlgChangeTicket.h"
#include "CDlgInquiry.h"
#include "CDlgMachineInfo.h"
#include "CDlgMachineSelect.h"
#include "CDlgReserveInfo.h"
#include "CDlgReserveMachine.h"
#include "CGameDeckList.h"
#include "CMorvane.h"
#include "CMorvaneMain.h"
#include "CWndDeckLog.h"
#include "CWndGameChannel.h"
#include "CWndGameChat.h"
#include "CWndGameChatList.h"
#include "CWndGameLog.h"
#include "CWndGameNotice.h"
#include "CWndGamePrizeList.h"
#include "morvane_clocked_game.h"

using net_test::Bytes;
using net_test::Hex;
using namespace netclient_test;

namespace {

// One field of an answer as it goes on the wire.
Bytes F8(uint32_t v)
{
    Bytes b;
    U8(b, v);
    return b;
}
Bytes F16(uint32_t v)
{
    Bytes b;
    U16(b, v);
    return b;
}
Bytes F32(uint32_t v)
{
    Bytes b;
    U32(b, v);
    return b;
}

using Fields = std::vector<Bytes>;

// A counted text: its count, then its units (two fields, so a cut may fall between them).
Fields Text(const std::u16string& s)
{
    Bytes units;
    for (char16_t c : s)
        U16(units, c);
    return {F16(uint32_t(units.size())), units};
}

Fields Join(std::initializer_list<Fields> parts)
{
    Fields all;
    for (const Fields& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Body(const Fields& fields, size_t count)
{
    Bytes body;
    for (size_t i = 0; i < count; ++i)
        body.insert(body.end(), fields[i].begin(), fields[i].end());
    return body;
}

// A machine table's four rows: (type, machine, credit, score); Morvane rows carry no win.
struct TableRow {
    uint32_t type, machine, credit, score;
};
Fields Table(const std::vector<TableRow>& rows)
{
    Fields fields;
    for (const TableRow& r : rows) {
        fields.push_back(F8(r.type));
        if (r.type == 2 || r.type == 4)
            fields.insert(fields.end(), {F16(r.machine), F32(r.credit), F32(r.score)});
    }
    return fields;
}

// The table as the server holds it: machine 42 in deck 1.
const std::vector<TableRow> kHeld = {{0, 0, 0, 0}, {2, 42, 1000, 3000}, {0, 0, 0, 0}, {0, 0, 0, 0}};

// Answer 23 for machine 42 with reels 5, 6, 7, 8.
Bytes EnterAnswer(uint32_t credit, uint32_t score)
{
    Bytes b = Hex("1700 02 2a00");
    U32(b, credit);
    U32(b, score);
    for (uint32_t stop : {5u, 6u, 7u, 8u})
        U32(b, stop);
    b.resize(b.size() + 200 - 16, 0);
    return b;
}

std::string Ascii(const char16_t* psz)
{
    std::string s;
    for (; *psz; ++psz)
        s += char(*psz);
    return s;
}

class LobbyCutAnswersTest : public MorvaneRecordedTest {
protected:
    // Machine 42 entered in deck 1 with credit 1000 and score 3000, demo games in the others,
    // money 50000 and 9 gift tickets shown, no box and no dialog. A game an answer left in place
    // stays (a new game costs its resources' load).
    void Fresh()
    {
        for (int i = 0; i < CMachineTable::kRows; ++i) {
            if (i == kDeck)
                continue;
            SetRow(i, 0, 0);
            const CGameBase* game = DeckGame(i);
            if (!game || !game->IsDemo() || game->m_nGameType != CGameDeckList::DemoGameType(i)) {
                ASSERT_TRUE(
                    g_pGameDeckList->GetDeck(i)->SetGame(CGameDeckList::DemoGameType(i), 0, true));
            }
        }
        const CGameBase* live = DeckGame(kDeck);
        if (!live || live->IsDemo() || live->m_nMachineNo != 42 || !Game()->m_bFlag) {
            FreshGame();
            Client().Deliver(EnterAnswer(1000, 3000));
            ASSERT_EQ(Game()->m_bFlag, 1);
        }
        SetRow(kDeck, kKind, 42, 1000);
        g_MachineTable.m_aRows[kDeck].m_nScore = 3000;
        g_MachineTable.m_nMoney = 50000;
        m_lobby->RefreshMoney();
        HoldGiftTickets(9);
        Box()->Show(false);
        m_lobby->GetReserveInfo()->Show(false);
        m_lobby->GetMachineInfo()->Show(false);
    }

    // Everything a lobby answer may change: the table (rows, money, gift tickets, nickname), the
    // decks' games, the live game's meters, and what the lobby shows.
    std::string Held() const
    {
        std::string s = LobbyView() + " |";
        for (const CMachineState& r : g_MachineTable.m_aRows)
            s += " " + std::to_string(r.m_nIndex) + ":" + std::to_string(r.m_nGameType) + "/" +
                 std::to_string(r.m_nMachineNo) + (r.m_byReserved ? "R" : "");
        s += " nick " + Ascii(g_MachineTable.m_szNickname) + " |";
        for (int i = 0; i < CMachineTable::kRows; ++i) {
            const CGameBase* g = DeckGame(i);
            s += g ? " " + std::to_string(reinterpret_cast<uintptr_t>(g)) + ":" +
                         std::to_string(g->m_nGameType) + "/" + std::to_string(g->m_nMachineNo) +
                         (g->IsDemo() ? "d" : "")
                   : " none";
        }
        if (CMorvane* live = dynamic_cast<CMorvane*>(DeckGame(kDeck)))
            s += " live " + std::to_string(live->GetMain()->m_nCredit) + "/" +
                 std::to_string(live->GetMain()->m_nScore);
        s += " | chat";
        for (CDXLabel* row : m_lobby->GetChat()->GetChatList()->GetRows())
            s += row->GetText() + "/";
        s += " prizes";
        for (const CWndGamePrize* prize : m_lobby->GetChat()->GetPrizeList()->GetRows())
            s += prize->GetNameText() + prize->GetAmountText() + "/";
        for (const CWndGameNotice* line :
             {m_lobby->GetNotice(), m_lobby->GetInfo()->GetNoticeLine()}) {
            s += " notice " + line->GetShownText();
            for (const std::string& t : line->GetCurrent())
                s += t + "/";
            for (const std::string& t : line->GetPending())
                s += t + "/";
        }
        s += " box " + std::string(Box()->IsVisible() ? Box()->GetTitle() : "-");
        s += " call " + std::to_string(m_lobby->GetInquiry()->GetCallState());
        s += " hours " + std::to_string(m_lobby->GetReserveMachine()->GetMaxHours());
        s += " page " + std::to_string(m_lobby->GetMachineSelect()->GetPage(2)->GetMachineCount());
        s += " rate " + m_lobby->GetChangeTicket()->GetRateLabel()->GetText();
        s += " reserved " + m_lobby->GetReserveInfo()->GetText(0, CDlgReserveInfo::kStartColumn);
        s += " logs " + m_lobby->GetMachineInfo()->GetDeckLog(kDeck)->GetRows().Text(0, 0) + "/" +
             m_lobby->GetMachineInfo()->GetGameLog()->GetRows().Text(0, 0);
        return s;
    }

    const CMachineState& Row(int deck) const { return g_MachineTable.m_aRows[deck]; }
    static CGameBase* DeckGame(int deck) { return LobbyTest::Game(deck); }

    struct Case {
        const char* name;
        Fields fields;                // the id first
        std::function<void()> setup;  // null: none
        std::function<bool()> applied;
    };
    // Each answer, cut after its id and after each of its fields, leaves everything as it was; the
    // whole answer then changes what it carries.
    void ExpectWholeOrNothing(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ASSERT_NO_FATAL_FAILURE(Fresh());
            if (c.setup) {
                ASSERT_NO_FATAL_FAILURE(c.setup());
            }
            const std::string before = Held();
            for (size_t n = 1; n < c.fields.size(); ++n) {
                Client().Deliver(Body(c.fields, n));
                EXPECT_EQ(Held(), before) << "cut after field " << n - 1;
            }
            Client().Deliver(Body(c.fields, c.fields.size()));
            EXPECT_NE(Held(), before) << "the whole answer applies";
            if (c.applied) {
                EXPECT_TRUE(c.applied()) << Held();
            }
        }
    }

    net_test::RawPeer m_peer;
};

// The answers that write the machine table, the money or the gift tickets, or move a deck's game,
// cut after their id and after each of their fields: no row, money, gift tickets or game changes;
// the whole answer then applies.
TEST_F(LobbyCutAnswersTest, ATableOrMoneyAnswerCutAtAFieldBoundaryChangesNothing)
{
    const auto money = [](int32_t n) { return [n] { return g_MachineTable.m_nMoney == n; }; };
    ExpectWholeOrNothing({
        {"9 player data",
         Join({{Hex("0900"), F8(0)}, Text(u"lee"), {F32(70000), F32(4)}, Table(kHeld)}), nullptr,
         [] { return g_MachineTable.m_nMoney == 70000 && g_MachineTable.m_nGiftTickets == 4; }},
        {"13 machine granted",
         {Hex("0d00"), F8(0), F8(0), F8(2), F16(43)},
         nullptr,
         [this] { return Row(0).m_nMachineNo == 43; }},
        {"102 coin charged", {Hex("6600"), F32(60000), F8(0)}, nullptr, money(60000)},
        {"103 gift tickets",
         {Hex("6700"), F32(12), F8(0)},
         nullptr,
         [] { return g_MachineTable.m_nGiftTickets == 12; }},
        {"107 exchange done", {Hex("6b00"), F8(0), F32(40000)}, nullptr, money(40000)},
        {"108 machine 42 to deck 2",
         Join({{Hex("6c00")},
               Table({{0, 0, 0, 0}, {0, 0, 0, 0}, {2, 42, 1000, 3000}, {0, 0, 0, 0}})}),
         nullptr,
         [this] {
             return DeckGame(2) && DeckGame(2)->m_nMachineNo == 42 && !DeckGame(2)->IsDemo();
         }},
        {"109 machine 42 removed",
         Join({{Hex("6d00"), F8(0)},
               Table({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}})}),
         nullptr, [this] { return DeckGame(kDeck)->IsDemo(); }},
        {"110 gift tickets exchanged",
         {Hex("6e00"), F8(0), F8(1), F32(30000), F32(2), F32(3), F32(4)},
         nullptr,
         [] { return g_MachineTable.m_nMoney == 30000 && g_MachineTable.m_nGiftTickets == 2; }},
        {"118 reservation status",
         {Hex("7600"), F16(48), F8(1), F8(2), F16(42)},
         nullptr,
         [this] { return Row(kDeck).m_byReserved == 1; }},
        {"125 machine 42 released",
         {Hex("7d00"), F8(2), F16(42)},
         nullptr,
         [this] { return DeckGame(kDeck)->IsDemo(); }},
    });
}

// The answers the lobby only shows (chat, notices, prizes, lists, dialogs' contents and boxes), cut
// after their id and after each of their fields: nothing is shown and nothing else changes; the
// whole answer then shows.
TEST_F(LobbyCutAnswersTest, AShownAnswerCutAtAFieldBoundaryShowsNothing)
{
    const Fields logEntry = {F8(12), F8(31), F8(23), F8(30), F8(4), F32(1), F32(2)};
    ExpectWholeOrNothing({
        {"11 machine list",
         {Hex("0b00"), F8(2), F16(2), F16(5), F8(1), F16(6), F8(0)},
         nullptr,
         [this] { return m_lobby->GetMachineSelect()->GetPage(2)->GetMachineCount() == 2; }},
        {"101 chat line", Join({{Hex("6500"), F8(0), F8(0)}, Text(u"kim"), Text(u"hi")}), nullptr,
         nullptr},
        {"105 charge result", {Hex("6900"), F8(3)}, nullptr, nullptr},
        // The dialog's question goes out on a loopback connection, so the dialog waits for it.
        {"110 gift ticket rate",
         {Hex("6e00"), F8(0), F8(0), Hex("0000003f"), F32(10), F32(99), F32(20)},
         [this] {
             ASSERT_NO_FATAL_FAILURE(net_test::ConnectToPeer(Client(), m_peer));
             m_lobby->GetChangeTicket()->Show(true);
         },
         [this] { return m_lobby->GetChangeTicket()->GetRateLabel()->GetText() == "50"; }},
        {"111 prize appears", Join({{Hex("6f00"), F8(2), F16(7)}, Text(u"kim"), {F8(13)}}), nullptr,
         nullptr},
        {"112 jackpot", Join({{Hex("7000"), F8(4), F16(120)}, Text(u"kim"), {F8(12), F32(20000)}}),
         nullptr, nullptr},
        {"113 prize",
         Join({{Hex("7100"), F8(3), F16(9)},
               Text(u"kim"),
               {F8(2), Hex("01020304"), F32(10000), F8(0xff), F8(5), F32(500000), F8(1)}}),
         nullptr, nullptr},
        {"114 player enters", Join({{Hex("7200"), F8(0)}, Text(u"lee")}), nullptr, nullptr},
        {"116 reservation list",
         {Hex("7400"), F8(1), F16(2026), F8(12), F8(31), F8(23), F8(30), F16(25), F16(42), F8(2),
          F16(0), F16(0), F16(0)},
         [this] { m_lobby->GetReserveInfo()->Show(true); },
         nullptr},
        {"120 reservation result",
         {Hex("7800"), F8(1), F16(42), F8(2), F16(0), F16(0), F16(0), F16(24)},
         nullptr,
         nullptr},
        {"122 machine log",
         Join({{Hex("7a00"), F8(2), F16(42), F8(1)},
               logEntry,
               {F8(0), F8(0), F8(0), F8(1)},
               {F8(3), F16(9)},
               logEntry}),
         [this] { m_lobby->GetMachineInfo()->Show(true); }, nullptr},
        {"124 staff call", {Hex("7c00"), F8(1)}, nullptr, nullptr},
        {"126 notice", Join({{Hex("7e00")}, Text(u"notice")}), nullptr, nullptr},
        {"127 notice list", Join({{Hex("7f00"), F8(2)}, Text(u"a"), Text(u"b")}), nullptr, nullptr},
        {"128 exchange done", {Hex("8000"), F32(10000)}, nullptr, nullptr},
        {"129 charge refused", {Hex("8100"), F32(500000)}, nullptr, nullptr},
    });
}

// A deck swap (108) or a removal (109) cut right after machine 42's number: its row keeps credit
// 1000, and a coin-in the server then refuses shows that credit, not a 0 no answer carried.
TEST_F(LobbyCutAnswersTest, ACutTableKeepsTheCreditARefusedCoinInShows)
{
    for (const char* cut : {"6c00 00 02 2a00", "6d00 00 00 02 2a00"}) {
        SCOPED_TRACE(cut);
        ASSERT_NO_FATAL_FAILURE(Fresh());
        ASSERT_TRUE(Main().GetLink().ReqCoinIn(false));
        Client().Deliver(Hex(cut));
        EXPECT_EQ(Row(kDeck).m_nCredit, 1000);
        EXPECT_EQ(Row(kDeck).m_nScore, 3000);
        Client().Deliver(Hex("1800 07 50c30000 02 2a00"));
        EXPECT_EQ(Main().m_nCredit, 1000) << "the refusal shows the row's credit";
        EXPECT_TRUE(Box()->IsVisible());
        EXPECT_EQ(Box()->GetTitle(), "투입");
    }
}

// A deck swap cut right after machine 42's kind: deck 1 keeps its live game; it never shows a
// demonstration game in its place.
TEST_F(LobbyCutAnswersTest, ACutSwapKeepsTheLiveGameInItsDeck)
{
    ASSERT_NO_FATAL_FAILURE(Fresh());
    CGameBase* live = DeckGame(kDeck);
    Client().Deliver(Hex("6c00 00 02"));
    EXPECT_EQ(DeckGame(kDeck), live);
    EXPECT_FALSE(DeckGame(kDeck)->IsDemo());
    EXPECT_EQ(Main().m_nCredit, 1000);
    EXPECT_EQ(Main().m_nScore, 3000);
}

}  // namespace
