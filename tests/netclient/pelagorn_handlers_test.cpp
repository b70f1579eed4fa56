// The Pelagorn answers through the program's protocol client: a lobby whose deck hosts a real
// CPelagorn (made from the generated data tree, its requests recorded at the sender seam), and
// answer bodies as the server sends them.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Answers.h"
#include "CDXRadioButton.h"
#include "CDlgMachineSelect.h"
#include "CNetClient.h"
#include "CPelagorn.h"
#include "CPelagornProbClient.h"
#include "CWndDeck.h"
#include "CWndGameChannel.h"
#include "CWndLogin.h"
#include "CXAutoLock.h"
#include "CXDrawREEL.h"
#include "CXSceneGAME.h"
#include "GameFactory.h"
#include "cycle/pelagorn_cycle_check.h"
#include "endless_cycle_server.h"
#include "netclient_lobby_fixture.h"
#include "pelagorn/pelagorn_link_fakes.h"
#include "pelagorn_lobby_game.h"
#include "platform/serial_port.h"

using net_test::Bytes;
using namespace netclient_test;

namespace {

using R = PelagornRequest;

constexpr uint16_t kMachine = 42;

// The answer's head: id, then the machine key (kind 3 unless another game's key is wanted).
Bytes Head(uint16_t id, uint8_t kind = 3, uint16_t machine = kMachine)
{
    Bytes b;
    U16(b, id);
    U8(b, kind);
    U16(b, machine);
    return b;
}

// A record of n bytes with little-endian 32-bit values at the given offsets.
Bytes Record(size_t n, std::initializer_list<std::pair<size_t, uint32_t>> values = {})
{
    Bytes r(n, 0);
    for (const auto& [at, v] : values)
        for (int k = 0; k < 4; ++k)
            r[at + k] = uint8_t(v >> (8 * k));
    return r;
}

Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The answers, with the key of kind `kind` and machine `machine`.
struct Answers {
    uint8_t kind = 3;
    uint16_t machine = kMachine;

    Bytes Enter(uint32_t credit) const
    {
        return Join(Head(34, kind, machine),
                    Record(117, {{0, credit}, {12, 100}, {16, 20000}, {20, 5000}, {24, 4}}));
    }
    // Result 0, the player's money, the key, the new credit.
    Bytes CoinIn(uint32_t credit) const
    {
        Bytes b;
        U16(b, 35);
        U8(b, 0);
        U32(b, 40000);
        U8(b, kind);
        U16(b, machine);
        U32(b, credit);
        return b;
    }
    Bytes CoinDrop(bool ok, uint32_t credit, uint32_t gift) const
    {
        return Join(Join(Head(36, kind, machine), {uint8_t(ok)}),
                    Record(16, {{0, credit}, {4, gift}, {8, 1}}));
    }
    Bytes ItemHit(bool ok, uint32_t credit, uint32_t gift, uint32_t spin) const
    {
        Bytes r = Record(42, {{12, credit}, {16, gift}});
        for (int k = 0; k < 4; ++k)
            r[21 + k] = uint8_t(spin >> (8 * k));
        return Join(Join(Head(37, kind, machine), {uint8_t(ok)}), r);
    }
    Bytes SpinData(uint32_t credit, uint32_t spin) const
    {
        return Join(Join(Head(38, kind, machine), {1}), Record(227, {{4, credit}, {12, spin}}));
    }
    // Accepted spin data whose result wins `win` and marks no symbol.
    Bytes UnmarkedWin(uint32_t credit, uint32_t spin, uint32_t win) const
    {
        return Join(Join(Head(38, kind, machine), {1}),
                    Record(227, {{4, credit}, {12, spin}, {32 + 33, win}}));
    }
    Bytes SpinDataRefused(uint32_t credit, uint32_t spin) const
    {
        return Join(Join(Head(38, kind, machine), {0}), Record(227, {{4, credit}, {12, spin}}));
    }
    Bytes ResultRefused() const { return Join(Head(39, kind, machine), {0}); }
    // An accepted result: status 0, total win `win` in the result state.
    Bytes Result(uint32_t win) const
    {
        return Join(Join(Head(39, kind, machine), {1}), Record(200, {{5 + 33, win}}));
    }
    Bytes SpinEnd(bool ok) const
    {
        return ok ? Join(Head(40, kind, machine), {1, 7}) : Join(Head(40, kind, machine), {0});
    }
    Bytes TicketOut(uint32_t commGift, uint32_t credit, bool ok = true) const
    {
        Bytes b = Join(Join(Head(41, kind, machine), {uint8_t(ok)}),
                       Record(28, {{0, commGift}, {8, credit}}));
        U32(b, 3);
        return b;
    }
    Bytes GameFin(bool ok, uint32_t credit) const
    {
        return ok ? Join(Join(Head(43, kind, machine), {1}), Record(12, {{0, credit}}))
                  : Join(Head(43, kind, machine), {0});
    }
};

class PelagornHandlersTest : public PelagornLobbyTest {
protected:
    void SetUp() override
    {
        PelagornLobbyTest::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        SetRow(1, 3, kMachine, 1000);
        SetRow(2, 1, kMachine + 1, 500);
        ASSERT_NE(EnterLobby(), nullptr);
        m_game = dynamic_cast<CPelagorn*>(Game(1));
        ASSERT_NE(m_game, nullptr) << "the deck hosts the Pelagorn game";
        ASSERT_NE(m_game->GetSceneGAME(), nullptr);
    }
    CPelagornProbClient& Link() { return *m_game->GetProbClient(); }
    CXSceneGAME& Scene() { return *m_game->GetSceneGAME(); }
    // Moves the clock past the resend delay and lets the link resend.
    void AfterRetryDelay()
    {
        s_seconds += 1.0;
        Link().Process();
    }
    // A spin cycle opened by an accepted 38 whose reels have asked for a result.
    void OpenCycle()
    {
        ASSERT_TRUE(Link().RequestSpinData());
        Client().Deliver(m_answers.SpinData(900, 5));
        ASSERT_EQ(Link().m_bSpinDataHeld, 1);
        ASSERT_TRUE(Link().RequestResult());
    }
    // The refusal once more than the game takes, each followed by the resend delay: the request
    // and its resends refused until the game gives up; the last refusal is nobody's.
    void RefuseUntilGivenUp(const Bytes& refusal)
    {
        for (int i = 0; i <= CGameRequests::kMaxRefusals; ++i) {
            Client().Deliver(refusal);
            AfterRetryDelay();
        }
    }
    // A cycle whose spin end (40) is refused until the game gives up.
    void GiveUpASpinEnd()
    {
        OpenCycle();
        Client().Deliver(m_answers.ResultRefused());
        RefuseUntilGivenUp(m_answers.SpinEnd(false));
    }
    // After an enter answer, a granted spin's cycle carried across it asks again what it owes
    // (its reels stopping first): the server refuses it, having voided the spin at the enter, and
    // the cycle ends.
    void ServerVoidsTheCarriedSpin()
    {
        for (int i = 0; i < 400 && Link().m_bSpinDataHeld && !Link().m_bSpinEndConfirmed; ++i) {
            if (Link().IsPending(R::Result))
                Client().Deliver(m_answers.ResultRefused());
            else if (Link().IsPending(R::SpinEnd))
                Client().Deliver(m_answers.SpinEnd(false));
            else
                Frames(1);
        }
        ASSERT_EQ(Link().m_bSpinDataHeld, 0) << "the carried spin voided";
    }
    // Ends the cycle: 43 goes out once the spin end is confirmed and its answer closes the cycle.
    void FinishCycle()
    {
        ASSERT_TRUE(Link().RequestGameFin());
        Client().Deliver(m_answers.GameFin(true, 800));
        EXPECT_EQ(Link().m_bSpinDataHeld, 0);
    }

    // The title's seconds after the enter answer: the game scene runs.
    void EnterGameScene(uint32_t credit)
    {
        Client().Deliver(m_answers.Enter(credit));
        Frames(80);
        ASSERT_EQ(m_game->GetCurrentScene(), static_cast<CX2DSceneObject*>(&Scene()));
    }
    // Frames of 50 ms of wall time, the clock moving with them.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            s_seconds += 0.05;
            m_game->RunScene(0.05f);
        }
    }
    // Runs frames until the request has gone out `count` times in all (false after `seconds`).
    bool FramesUntilSent(R request, int count, double seconds)
    {
        for (double t = 0; t < seconds; t += 0.05) {
            if (m_pelagornSender.Count(request) >= count)
                return true;
            Frames(1);
        }
        return m_pelagornSender.Count(request) >= count;
    }

    CPelagorn* m_game = nullptr;
    Answers m_answers;
};

constexpr const char* kGivenUpText =
    "서버가 요청을 받지 않습니다. 자동을 다시 켜거나 기계를 바꿔 주십시오.";

// The body without its last n bytes.
Bytes Cut(Bytes body, size_t n)
{
    body.resize(body.size() - n);
    return body;
}

// An answer cut short anywhere after its machine key is a refusal of the request it answers: the
// scene's meters and gift-out, the machine row, the money, the gift tickets and the lobby's labels
// stay as they were, and the request may be asked again (the spin end and game finish are, by
// the game itself); the whole answer then applies. No missing field reads as a value: the coin
// charged to the gift, the owed gift read as the ticket count, a cycle closed without its meters.
TEST_F(PelagornHandlersTest, ACutAnswerIsARefusalThatWritesNothing)
{
    Client().Deliver(m_answers.Enter(1000));
    struct Case {
        const char* name;
        R request;
        std::function<bool()> ask;
        Bytes cut;
        Bytes whole;
        std::function<bool()> applied;
    };
    // Ticket-outs go out at most every 1.5 s.
    auto ticketOut = [this] {
        s_seconds += 1.0;
        return Link().RequestTicketOut(5000);
    };
    auto ticketsShown = [](const char* text) {
        return [text] {
            CWndGame* lobby = CNetClient::CurrentScreen<CWndGame>();
            return lobby && lobby->GetInfo()->GetTicketLabel()->GetText() == text;
        };
    };
    const Case cases[] = {
        {"coin drop 36 accepted, its block cut", R::CoinDrop,
         [this] {
             Scene().m_iCredit = 5000;
             Scene().m_iGift = 3000;
             return Link().RequestCoinDrop();
         },
         Cut(m_answers.CoinDrop(true, 4900, 3000), 6), m_answers.CoinDrop(true, 4900, 3000),
         [this] { return Scene().m_iCredit == 4900 && Scene().m_iGift == 3000; }},
        {"item hit 37 accepted, its record cut", R::ItemHit,
         [this] { return Link().RequestItemHit({}); }, Cut(m_answers.ItemHit(true, 900, 200, 4), 1),
         m_answers.ItemHit(true, 900, 200, 4), [this] { return Scene().m_iSpin == 4; }},
        {"ticket-out 41 accepted, cut by 10 bytes", R::TicketOut, ticketOut,
         Cut(m_answers.TicketOut(5000, 900, true), 10), m_answers.TicketOut(0, 900, true),
         ticketsShown("3")},
        {"ticket-out 41 refused, cut by 10 bytes", R::TicketOut, ticketOut,
         Cut(m_answers.TicketOut(5000, 900, false), 10), m_answers.TicketOut(0, 900, true),
         ticketsShown("3")},
        {"ticket-out 41 whole but without the count", R::TicketOut, ticketOut,
         Cut(m_answers.TicketOut(0, 900, true), 4), m_answers.TicketOut(0, 900, true),
         ticketsShown("3")},
        {"spin end 40 accepted, cut after its flag", R::SpinEnd,
         [this] {
             OpenCycle();
             Client().Deliver(m_answers.ResultRefused());
             return m_pelagornSender.Count(R::SpinEnd) == 1;
         },
         Join(Head(40), {1}), m_answers.SpinEnd(true),
         [this] { return Link().m_bSpinEndConfirmed == 1; }},
        {"game finish 43 accepted, its block cut", R::GameFin,
         [this] { return Link().RequestGameFin(); }, Cut(m_answers.GameFin(true, 800), 4),
         m_answers.GameFin(true, 800),
         [this] { return Link().m_bSpinDataHeld == 0 && Scene().m_iCredit == 800; }},
        {"spin data 38 accepted, its record cut", R::SpinData,
         [this] { return Link().RequestSpinData(); }, Cut(m_answers.SpinData(900, 5), 10),
         m_answers.SpinData(900, 5),
         [this] { return Link().m_bSpinDataHeld == 1 && Scene().m_iCredit == 900; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HoldGiftTickets(9);
        AfterRetryDelay();
        ASSERT_TRUE(c.ask());
        auto scene = [this] {
            CXSceneGAME& g = Scene();
            return std::vector<int64_t>{g.m_iCredit,
                                        g.m_iGift,
                                        g.m_iSpin,
                                        g.m_iCommGift,
                                        g.m_iCoinsInPlay,
                                        Link().m_bSpinDataHeld,
                                        Link().m_bSpinEndConfirmed};
        };
        const int sent = m_pelagornSender.Count(c.request);
        // Answered by the cut answer, and asked again after the refusals' pause, by the game
        // itself or by its next ask.
        auto askedAgain = [&] {
            EXPECT_FALSE(Link().IsPending(c.request)) << "the cut answer answered the request";
            AfterRetryDelay();
            if (m_pelagornSender.Count(c.request) == sent && !c.ask())
                return false;
            return m_pelagornSender.Count(c.request) == sent + 1;
        };
        ExpectCutAnswerRefused(scene, c.cut, askedAgain, c.whole, c.applied);
    }
}

TEST_F(PelagornHandlersTest, SpinEndAnswersInEveryOrder)
{
    // 39 accepted: no 40 is asked for, and a 40 answer nobody asked for confirms nothing.
    OpenCycle();
    Client().Deliver(m_answers.Result(0));
    EXPECT_EQ(m_pelagornSender.Count(R::SpinEnd), 0);
    Client().Deliver(m_answers.SpinEnd(true));
    EXPECT_EQ(Link().m_bSpinEndConfirmed, 0);
    EXPECT_FALSE(Link().RequestGameFin());

    // 39 refused, 40 accepted: the spin end is confirmed and 43 closes the cycle.
    ASSERT_TRUE(Link().RequestResult());
    Client().Deliver(m_answers.ResultRefused());
    EXPECT_EQ(m_pelagornSender.Count(R::SpinEnd), 1);
    Client().Deliver(m_answers.SpinEnd(true));
    EXPECT_EQ(Link().m_bSpinEndConfirmed, 1);
    FinishCycle();
    EXPECT_EQ(Scene().m_iCredit, 800);

    // A 40 answered after a later accepted 39 still confirms the spin end; a further refused 39
    // asks for no second 40 in the cycle.
    m_pelagornSender.sent.clear();
    OpenCycle();
    Client().Deliver(m_answers.ResultRefused());
    ASSERT_TRUE(Link().RequestResult());
    Client().Deliver(m_answers.Result(0));
    Client().Deliver(m_answers.SpinEnd(true));
    EXPECT_EQ(Link().m_bSpinEndConfirmed, 1) << "the answer confirms whenever it comes";
    ASSERT_TRUE(Link().RequestResult());
    Client().Deliver(m_answers.ResultRefused());
    EXPECT_EQ(m_pelagornSender.Count(R::SpinEnd), 1);
    FinishCycle();

    // A coin drop answered between the 40 and its answer changes nothing of the cycle.
    m_pelagornSender.sent.clear();
    OpenCycle();
    Client().Deliver(m_answers.ResultRefused());
    ASSERT_TRUE(Link().RequestCoinDrop());
    Client().Deliver(m_answers.CoinDrop(false, 700, 60));
    EXPECT_EQ(Scene().m_iCredit, 700);
    Client().Deliver(m_answers.SpinEnd(true));
    EXPECT_EQ(Link().m_bSpinEndConfirmed, 1);
    FinishCycle();
    EXPECT_EQ(m_pelagornSender.Count(R::SpinEnd), 1);
}

TEST_F(PelagornHandlersTest, AfterTheRefusalsTheMachineIsEnteredAgainAndPlaysOn)
{
    m_game->SetAutoPlay(true);
    Client().Deliver(m_answers.Enter(5000));
    // The spin end (40) refused, then the game finish (43) of a later cycle: each time the request
    // and its resends, then one request to enter the machine again.
    const std::pair<const char*, R> givenUp[] = {{"spin end", R::SpinEnd},
                                                 {"game fin", R::GameFin}};
    for (const auto& [name, request] : givenUp) {
        SCOPED_TRACE(name);
        m_pelagornSender.sent.clear();
        OpenCycle();
        Client().Deliver(m_answers.ResultRefused());
        if (request == R::GameFin) {
            Client().Deliver(m_answers.SpinEnd(true));
            ASSERT_TRUE(Link().RequestGameFin());
        }
        RefuseUntilGivenUp(request == R::SpinEnd ? m_answers.SpinEnd(false)
                                                 : m_answers.GameFin(false, 0));
        EXPECT_EQ(m_pelagornSender.Count(request), CGameRequests::kMaxRefusals)
            << "the request and its resends";
        EXPECT_EQ(m_pelagornSender.Count(R::Enter), 1) << "the machine is asked for again";

        // Until the answer nothing is played or bought, and nothing is asked for again.
        for (int i = 0; i < 10; ++i)
            AfterRetryDelay();
        EXPECT_FALSE(Link().RequestSpinData());
        EXPECT_FALSE(Link().RequestCoinDrop());
        EXPECT_FALSE(m_game->RequestCoinIn(false));
        EXPECT_EQ(m_pelagornSender.Count(request), CGameRequests::kMaxRefusals);
        EXPECT_EQ(m_pelagornSender.Count(R::Enter), 1);
        EXPECT_FALSE(m_game->IsOutOfCredit());

        // The machine's state: the meters from the answer, and the machine plays on. A spin
        // whose end was confirmed still owes its game finish: refused, it was settled at the
        // enter.
        Client().Deliver(m_answers.Enter(4000));
        EXPECT_EQ(Scene().m_iCredit, 4000);
        EXPECT_FALSE(Link().IsHalted());
        if (request == R::SpinEnd) {
            EXPECT_EQ(m_pelagornSender.Count(request), CGameRequests::kMaxRefusals + 1)
                << "the carried spin's end";
            ASSERT_NO_FATAL_FAILURE(ServerVoidsTheCarriedSpin());
        }
        if (request == R::GameFin) {
            EXPECT_EQ(m_pelagornSender.Count(request), CGameRequests::kMaxRefusals + 1)
                << "the owed game finish";
            Client().Deliver(m_answers.GameFin(false, 0));
            EXPECT_EQ(Link().m_bSpinDataHeld, 0);
        }
        EXPECT_FALSE(Box()->IsVisible()) << "nothing to tell the player";
        EXPECT_EQ(m_game->m_bAutoPlay, 1);
        ASSERT_TRUE(Link().RequestCoinDrop());
        Client().Deliver(m_answers.CoinDrop(false, 3900, 0));
        OpenCycle();
        Client().Deliver(m_answers.ResultRefused());
        Client().Deliver(m_answers.SpinEnd(true));
        FinishCycle();
        EXPECT_EQ(Scene().m_iCredit, 800);
    }

    // Entered again with spins left, the reels ask for the next spin by themselves.
    m_pelagornSender.sent.clear();
    GiveUpASpinEnd();
    ASSERT_EQ(m_pelagornSender.Count(R::Enter), 1);
    Client().Deliver(Join(
        Head(34), Record(117, {{0, 4000}, {8, 2}, {12, 100}, {16, 20000}, {20, 5000}, {24, 4}})));
    ASSERT_NO_FATAL_FAILURE(ServerVoidsTheCarriedSpin());
    const int spins = m_pelagornSender.Count(R::SpinData);
    for (int i = 0; i < 200 && m_pelagornSender.Count(R::SpinData) == spins; ++i) {
        s_seconds += 0.05;
        m_game->RunScene(0.05f);
    }
    EXPECT_EQ(m_pelagornSender.Count(R::SpinData), spins + 1) << "the machine plays on";
}

TEST_F(PelagornHandlersTest, AfterTheRefusalsARefusedEnterLetsThePlayerChangeTheMachine)
{
    net_test::RawPeer peer;
    ASSERT_NO_FATAL_FAILURE(net_test::ConnectToPeer(Client(), peer));
    Client().Process();  // the connect event
    auto next = [&] {
        auto body = peer.ReadFrameBody();
        return body ? net_test::ToHex(*body) : std::string("none");
    };
    CWndGame* lobby = dynamic_cast<CWndGame*>(g_pWndMain->GetCurrentScreen());
    ASSERT_NE(lobby, nullptr);
    m_game->SetAutoPlay(true);
    Client().Deliver(m_answers.Enter(5000));
    lobby->OpenMachineSelect(1);
    EXPECT_TRUE(BoxShows("기계를 바꿀 수 없습니다.")) << "a machine with credit stays";
    Box()->Show(false);

    m_pelagornSender.sent.clear();
    GiveUpASpinEnd();
    ASSERT_EQ(m_pelagornSender.Count(R::Enter), 1);
    // The server has no state for the machine: a short answer 34.
    Client().Deliver(Join(Head(34), Record(40, {{0, 7000}})));
    EXPECT_TRUE(BoxShows(CGameBase::kMachineLostText)) << "the shared word for a lost machine";
    EXPECT_EQ(Box()->GetTitle(), CGameBase::kMachineLostTitle);
    EXPECT_EQ(m_game->m_bAutoPlay, 0) << "auto play stops";
    EXPECT_TRUE(m_game->IsOutOfCredit());
    const size_t sent = m_pelagornSender.sent.size();
    for (int i = 0; i < 20; ++i)
        AfterRetryDelay();
    EXPECT_FALSE(Link().RequestCoinDrop());
    EXPECT_FALSE(Link().RequestSpinData());
    EXPECT_EQ(m_pelagornSender.sent.size(), sent) << "the lost machine asks for nothing";
    Box()->Show(false);

    // The machine change: the selection opens for the deck and the server grants machine 7.
    CDlgMachineSelect* select = lobby->GetMachineSelect();
    lobby->OpenMachineSelect(1);
    EXPECT_FALSE(Box()->IsVisible());
    ASSERT_TRUE(select->IsVisible());
    EXPECT_EQ(next(), "0a0003");
    Bytes list = net_test::Hex("0b00 03 0a00");
    for (int n = 1; n <= 10; ++n)
        list.insert(list.end(), {uint8_t(n), 0, 1});
    ASSERT_TRUE(peer.Write(net_test::Frame(list)));
    ASSERT_TRUE(ProcessUntil([&] { return select->IsEnabled(); }));
    CWndGameChannel* page = select->GetPage(3);
    page->OnRadioSelect(page->GetFirstMachineId() + 6);
    EXPECT_EQ(next(), "0c0001030700");
    ASSERT_TRUE(peer.Write(net_test::Frame(devserver::answers::MachineSelectResult(0, 1, 3, 7))));
    ASSERT_TRUE(ProcessUntil([&] { return !select->IsVisible(); }));
    ASSERT_NE(Game(1), nullptr);
    EXPECT_EQ(Game(1)->m_nMachineNo, 7);
    EXPECT_EQ(Game(1)->m_nGameType, 3);
    EXPECT_FALSE(Game(1)->IsDemo());
    ReleaseNetClient();
}

// The first enter answered short (the server has no state for the machine): its meters are not
// taken (nor written into the lobby's row), the player is told and may change the machine, and the
// machine asks for nothing more.
TEST_F(PelagornHandlersTest, AShortFirstEnterAnswerLetsThePlayerChangeTheMachine)
{
    ASSERT_EQ(m_pelagornSender.Count(R::Enter), 1);
    m_game->SetAutoPlay(true);
    Client().Deliver(Join(Head(34), Record(40, {{0, 7000}})));
    EXPECT_TRUE(BoxShows("기계의 상태를 받지 못했습니다. 기계를 바꿔 주십시오."));
    EXPECT_EQ(Scene().m_iCredit, 0) << "a short answer's credit is no state";
    EXPECT_EQ(g_MachineTable.m_aRows[1].m_nCredit, 1000) << "nor is it written into the row";
    EXPECT_EQ(m_game->m_bAutoPlay, 0) << "auto play stops";
    EXPECT_TRUE(m_game->IsOutOfCredit()) << "the machine can be changed";
    const size_t sent = m_pelagornSender.sent.size();
    Frames(400);
    EXPECT_FALSE(Link().RequestCoinDrop());
    EXPECT_FALSE(Link().RequestSpinData());
    EXPECT_EQ(m_pelagornSender.sent.size(), sent) << "the lost machine asks for nothing";
}

// A re-enter that succeeded starts the machine's requests afresh, and a spin cycle finished
// since counts the re-enters anew: the next slow answer enters the machine again. Re-enters with
// no cycle finished between them end with the machine lost, whatever else was answered.
TEST_F(PelagornHandlersTest, ReentersWithNoCycleFinishedLoseTheMachine)
{
    m_game->SetAutoPlay(true);
    Client().Deliver(m_answers.Enter(5000));
    // The spin end (40) refused until given up: the machine is asked for again and comes back.
    m_pelagornSender.sent.clear();
    GiveUpASpinEnd();
    ASSERT_EQ(m_pelagornSender.Count(R::Enter), 1);
    Client().Deliver(m_answers.Enter(4000));
    ASSERT_FALSE(Link().IsHalted());
    ASSERT_NO_FATAL_FAILURE(ServerVoidsTheCarriedSpin());
    // A cycle finishes; a minute of accepted coin drops follows.
    OpenCycle();
    Client().Deliver(m_answers.ResultRefused());
    Client().Deliver(m_answers.SpinEnd(true));
    FinishCycle();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(Link().RequestCoinDrop());
        Client().Deliver(m_answers.CoinDrop(true, 4000, 0));
        s_seconds += 3.0;
        Link().Process();
    }
    ASSERT_FALSE(Link().IsHalted());
    // Spin data that never comes, each time the machine is back: entered again three times, each
    // followed by accepted coin drops; the wait after that loses the machine without another
    // enter request.
    for (int inRow = 1; inRow <= CGameRequests::kMaxReenters; ++inRow) {
        SCOPED_TRACE(inRow);
        ASSERT_TRUE(Link().RequestSpinData());
        s_seconds += 14.0;  // 15.4 s of game time
        Link().Process();
        EXPECT_EQ(m_pelagornSender.Count(R::Enter), 1 + inRow);
        EXPECT_FALSE(Link().IsLost());
        EXPECT_FALSE(Box()->IsVisible());
        Client().Deliver(m_answers.Enter(4000));
        EXPECT_FALSE(Link().IsHalted());
        ASSERT_TRUE(Link().RequestCoinDrop());
        Client().Deliver(m_answers.CoinDrop(true, 4000, 0));
    }
    ASSERT_TRUE(Link().RequestSpinData());
    s_seconds += 14.0;
    Link().Process();
    EXPECT_EQ(m_pelagornSender.Count(R::Enter), 1 + CGameRequests::kMaxReenters)
        << "not a loop of them";
    EXPECT_TRUE(Link().IsLost());
    EXPECT_TRUE(BoxShows("기계의 상태를 받지 못했습니다. 기계를 바꿔 주십시오."));
    EXPECT_EQ(m_game->m_bAutoPlay, 0);
    EXPECT_TRUE(m_game->IsOutOfCredit());

    // A complete answer 34 arriving after that leaves the machine lost: nothing more goes out.
    Client().Deliver(m_answers.Enter(4000));
    const size_t sent = m_pelagornSender.sent.size();
    for (int i = 0; i < 20; ++i)
        AfterRetryDelay();
    EXPECT_FALSE(Link().RequestSpinData());
    EXPECT_FALSE(m_game->RequestCoinIn(false));
    EXPECT_TRUE(m_game->IsOutOfCredit());
    EXPECT_EQ(m_pelagornSender.sent.size(), sent);
}

// A server that grants every spin (38) and refuses every spin end (40), for 180 s of game time
// with auto play on: each cycle's 40 is refused until the game gives it up and enters the machine
// again, and the machine's state grants the next spin. The spins and coin drops answered between
// the re-enters do not end their count: after a few the machine is lost, the player is told, auto
// play stops, the machine can be changed, and nothing more is asked.
TEST_F(PelagornHandlersTest, AServerThatNeverLetsACycleFinishLosesTheMachine)
{
    EndlessCycleServer server({3, kMachine, 5000, 1000, 0});
    server.Replace(40, {0});
    size_t answered = 0;
    auto answer = [&] {
        while (answered < m_pelagornSender.sent.size())
            for (const Bytes& body : server.Answer(uint16_t(m_pelagornSender.sent[answered++])))
                Client().Deliver(body);
    };
    answer();
    Frames(80);
    CWndGame* lobby = dynamic_cast<CWndGame*>(g_pWndMain->GetCurrentScreen());
    ASSERT_NE(lobby, nullptr);
    CWndDeck* panel = lobby->GetDeckPanel(1);
    panel->GetAutoPlayRadio()->SetChecked(true);
    panel->OnRadioSelect(panel->GetAutoPlayRadio()->GetId());
    ASSERT_EQ(m_game->m_bAutoPlay, 1);

    const uint32_t start = m_game->GetTimeMs();
    while (m_game->GetTimeMs() - start < 180000) {
        Frames(1);
        answer();
    }
    const int reenters = m_pelagornSender.Count(R::Enter) - 1;
    EXPECT_GE(reenters, 1);
    EXPECT_LE(reenters, CGameRequests::kMaxReenters) << "not a loop of them";
    EXPECT_LE(m_pelagornSender.Count(R::SpinData), reenters + 1);
    EXPECT_TRUE(BoxShows("기계의 상태를 받지 못했습니다. 기계를 바꿔 주십시오."));
    EXPECT_FALSE(panel->IsAutoPlayOn()) << "auto play stops";
    EXPECT_EQ(m_game->m_bAutoPlay, 0);
    const size_t sent = m_pelagornSender.sent.size();
    Frames(400);
    EXPECT_EQ(m_pelagornSender.sent.size(), sent) << "the lost machine asks for nothing";
    Box()->Show(false);
    lobby->OpenMachineSelect(1);
    EXPECT_FALSE(BoxShows("기계를 바꿀 수 없습니다.")) << "the machine can be changed";
}

// The server goes away while the game plays on a loopback connection, sending through the
// program's own sender; its peer closes while a spin's data is awaited, and a coin then hits an
// item. The player is told, the terminal (stderr) says the connection is lost, and in 20 s
// nothing is written as refused, given up or entered again.
TEST_F(PelagornHandlersTest, ALostConnectionIsSaidAndNoRequestIsRefused)
{
    net_test::RawPeer peer;
    ASSERT_NO_FATAL_FAILURE(net_test::ConnectToPeer(Client(), peer));
    m_game->SetSender(nullptr);
    ASSERT_NO_FATAL_FAILURE(EnterGameScene(3000));
    ASSERT_TRUE(Link().RequestSpinData());
    ASSERT_TRUE(peer.ReadFrameBody().has_value()) << "the request went out on the connection";

    const std::string lost = "서버 연결이 끊어졌습니다.\n프로그램을 종료합니다.";
    testing::internal::CaptureStderr();
    peer.Close();
    const bool told = ProcessUntil([&] { return BoxShows(lost); });
    EXPECT_FALSE(Link().RequestItemHit({}));
    Frames(400);
    const std::string terminal = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(told) << Box()->GetText();
    EXPECT_TRUE(BoxShows(lost)) << Box()->GetText();
    EXPECT_NE(terminal.find("connection to the server lost"), std::string::npos) << terminal;
    for (const char* wrong : {"refused", "given up", "entering again", " lost: ", "not taken"})
        EXPECT_EQ(terminal.find(wrong), std::string::npos) << wrong << " in:\n" << terminal;
}

TEST_F(PelagornHandlersTest, AReenterThatCannotBeSentOrIsNotAnsweredLosesTheMachine)
{
    struct Case {
        const char* name;
        bool sendable;       // the enter request goes out
        double waitSeconds;  // game time without an answer
        bool lost;
    };
    const Case cases[] = {
        {"not sent", false, 0.0, true},
        {"answered in time", true, 13.0, false},
        {"no answer within 15 s", true, 14.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh machine: a re-enter answered, and a cycle played since.
        Link().m_Requests.Reset();
        ASSERT_TRUE(Link().m_Requests.BeginReenter(true, m_game->GetTimeMs()));
        Client().Deliver(m_answers.Enter(3000));
        Box()->Show(false);
        ASSERT_NO_FATAL_FAILURE(ServerVoidsTheCarriedSpin());
        OpenCycle();
        Client().Deliver(m_answers.ResultRefused());
        Client().Deliver(m_answers.SpinEnd(true));
        FinishCycle();
        OpenCycle();
        Client().Deliver(m_answers.ResultRefused());
        for (int refusal = 1; refusal < CGameRequests::kMaxRefusals; ++refusal) {
            Client().Deliver(m_answers.SpinEnd(false));
            AfterRetryDelay();
        }
        m_pelagornSender.accept = c.sendable;
        Client().Deliver(m_answers.SpinEnd(false));
        m_pelagornSender.accept = true;
        // Wall seconds; the game clock runs 1.1 times faster.
        s_seconds += c.waitSeconds;
        Link().Process();
        EXPECT_EQ(Link().IsLost(), c.lost);
        EXPECT_EQ(BoxShows("기계의 상태를 받지 못했습니다. 기계를 바꿔 주십시오."), c.lost);
        EXPECT_TRUE(Link().IsHalted());
        if (!c.lost) {
            Client().Deliver(m_answers.Enter(3000));
            EXPECT_FALSE(Link().IsHalted());
        }
    }
}

TEST_F(PelagornHandlersTest, AcceptedTicketOutEndsTheGiftOutButNotTheBoardsOwnError)
{
    auto pty = platform::OpenPseudoTerminal();
    ASSERT_TRUE(pty.has_value());
    ASSERT_TRUE(Scene().AttachPort(platform::OpenSerialPort(pty->strLinePath, 9600)));
    struct Case {
        const char* name;
        uint8_t error;
        bool ok;
        uint32_t commGift;
        uint8_t errorAfter;
    };
    const uint8_t unanswered = CXSerialComm::ERROR_GIFT_UNANSWERED;
    const Case cases[] = {
        {"an unanswered gift-out is over", unanswered, true, 0, 0},
        {"a board error stays", 12, true, 0, 12},
        {"still owed", unanswered, true, 5000, unanswered},
        {"refused", unanswered, false, 0, unanswered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene().m_iCommGift = 5000;
        Scene().m_byError = c.error;
        s_seconds += 2.0;
        ASSERT_TRUE(Link().RequestTicketOut(5000));
        Client().Deliver(m_answers.TicketOut(c.commGift, 900, c.ok));
        EXPECT_EQ(Scene().m_iCommGift, int32_t(c.commGift));
        EXPECT_EQ(Scene().m_byError.load(), c.errorAfter);
    }

    // The resend flag armed at the start (the announced count does not match what is owed) is
    // settled by the server's payment, so a later one-gift gift-out queues one "g001".
    Scene().m_byError = 0;
    Scene().m_iCommGift = 10000;
    Scene().m_iGiftSendCount = 1;
    Scene().ResumeGiftOut();
    ASSERT_EQ(Scene().m_bResend, 1);
    Scene().m_byError = 0;
    s_seconds += 2.0;
    ASSERT_TRUE(Link().RequestTicketOut(10000));
    Client().Deliver(m_answers.TicketOut(0, 900, true));
    EXPECT_EQ(Scene().m_bResend, 0);
    Scene().m_iGiftSendCount = 0;
    Scene().m_iCredit = 0;
    Scene().m_iGift = 5000;
    Scene().StartGiftOut(1, false);
    ASSERT_EQ(Scene().m_iCommGift, 5000);
    m_game->ChangeScene(&Scene());
    for (int i = 0; i < 5; ++i) {
        s_seconds += 0.1;
        m_game->RunScene(0.1f);
    }
    CXAutoLock lock(Scene().m_WriteQueue);
    EXPECT_EQ(Scene().m_WriteQueue.m_Data.GetCount(), 1u) << "one gift, one command";
}

TEST_F(PelagornHandlersTest, EachAnswerReachesThePelagornGameOfItsMachine)
{
    // 34 (slot 75).
    Client().Deliver(m_answers.Enter(1234));
    EXPECT_EQ(Scene().m_iCredit, 1234);
    // 35 (76).
    ASSERT_TRUE(Link().RequestCoinIn(false));
    Client().Deliver(m_answers.CoinIn(11234));
    EXPECT_FALSE(Link().IsPending(R::CoinIn));
    EXPECT_EQ(Scene().m_iCredit, 11234);
    // 36 (77), refused: the meters come from the record.
    ASSERT_TRUE(Link().RequestCoinDrop());
    Client().Deliver(m_answers.CoinDrop(false, 11000, 300));
    EXPECT_FALSE(Link().IsPending(R::CoinDrop));
    EXPECT_EQ(Scene().m_iGift, 300);
    // 37 (78), refused with no spin held: credit, gift and spin from the record.
    ASSERT_TRUE(Link().RequestItemHit({}));
    Client().Deliver(m_answers.ItemHit(false, 10900, 200, 4));
    EXPECT_EQ(Scene().m_iSpin, 4);
    // 38 (79).
    ASSERT_TRUE(Link().RequestSpinData());
    Client().Deliver(m_answers.SpinData(10800, 3));
    EXPECT_EQ(Link().m_bSpinDataHeld, 1);
    EXPECT_EQ(Scene().m_iSpin, 3);
    // 39 (80).
    ASSERT_TRUE(Link().RequestResult());
    Client().Deliver(m_answers.Result(150));
    EXPECT_FALSE(Link().IsPending(R::Result));
    EXPECT_EQ(Scene().m_Result.iTotalWin, 150);
    ASSERT_TRUE(Link().RequestResult());
    Client().Deliver(m_answers.ResultRefused());
    // 40 (81).
    Client().Deliver(m_answers.SpinEnd(true));
    EXPECT_EQ(Link().m_bSpinEndConfirmed, 1);
    // 41 (82).
    s_seconds += 10.0;
    ASSERT_TRUE(Link().RequestTicketOut(5000));
    Client().Deliver(m_answers.TicketOut(5000, 10700));
    EXPECT_FALSE(Link().IsPending(R::TicketOut));
    EXPECT_EQ(Scene().m_iCommGift, 5000);
    // 43 (83).
    ASSERT_TRUE(Link().RequestGameFin());
    Client().Deliver(m_answers.GameFin(true, 10600));
    EXPECT_FALSE(Link().IsPending(R::GameFin));
    EXPECT_EQ(Scene().m_iCredit, 10600);
}

TEST_F(PelagornHandlersTest, AnswersForAnotherGameOrAwayFromTheLobbyAreDropped)
{
    ASSERT_TRUE(Link().RequestSpinData());
    ASSERT_TRUE(Link().RequestCoinDrop());
    const auto every = [](const Answers& a) {
        return std::vector<Bytes>{a.CoinDrop(false, 1, 2),
                                  a.ItemHit(false, 1, 2, 3),
                                  a.SpinData(1, 2),
                                  a.ResultRefused(),
                                  a.Result(9),
                                  a.SpinEnd(true),
                                  a.TicketOut(5000, 1),
                                  a.GameFin(true, 1),
                                  a.CoinIn(1)};
    };
    const auto unchanged = [&](const char* what) {
        EXPECT_TRUE(Link().IsPending(R::SpinData)) << what;
        EXPECT_TRUE(Link().IsPending(R::CoinDrop)) << what;
        EXPECT_EQ(Link().m_bSpinDataHeld, 0) << what;
        EXPECT_EQ(Scene().m_iCredit, 1000) << what;
        EXPECT_EQ(Scene().m_iCommGift, 0) << what;
    };
    Scene().m_iCredit = 1000;

    // The key of deck 2, which hosts a game of another kind.
    Answers other;
    other.kind = 1;
    other.machine = kMachine + 1;
    for (const Bytes& body : every(other))
        Client().Deliver(body);
    Client().Deliver(other.Enter(5));
    unchanged("another game's key");

    // A key no deck hosts.
    Answers nobody;
    nobody.machine = 99;
    for (const Bytes& body : every(nobody))
        Client().Deliver(body);
    unchanged("no deck");

    // Away from the lobby only the enter answer is taken.
    g_pWndMain->ChangeScreen(CWndMain::kScreenLogin);
    ASSERT_NE(dynamic_cast<CWndLogin*>(g_pWndMain->GetCurrentScreen()), nullptr);
    for (const Bytes& body : every(m_answers))
        Client().Deliver(body);
    unchanged("login screen");
    Client().Deliver(m_answers.Enter(4321));
    EXPECT_EQ(Scene().m_iCredit, 4321) << "the enter answer needs no screen";
}

TEST_F(PelagornHandlersTest, TheDemoDecksReelsTurnInTheLobby)
{
    // The fourth deck hosts the demo game: its coins fall by themselves, and a spin item they hit
    // turns the reels, with the demo engine's (empty) log giving the zero record.
    SetRow(3, 0, 0);
    g_pWndMain->ChangeScreen(CWndMain::kScreenLogin);
    ASSERT_NE(EnterLobby(), nullptr);
    auto* demo = dynamic_cast<CPelagorn*>(Game(3));
    ASSERT_NE(demo, nullptr);
    ASSERT_TRUE(demo->IsDemo());
    CXSceneGAME& s = *demo->GetSceneGAME();
    ASSERT_NE(s.m_pReel->GetBelt(0), nullptr);
    const auto positions = [&] {
        std::vector<float> at;
        for (uint32_t i = 0; i < CXDrawREEL::kReelCount; ++i)
            at.push_back(float(s.m_pReel->GetBelt(i)->m_nPosition) * 1000.0f +
                         s.m_pReel->GetBelt(i)->m_fOffset);
        return at;
    };
    const auto frame = [&] {
        s_seconds += 0.05;
        demo->RunScene(0.05f);
    };
    const size_t sent = m_pelagornSender.sent.size();
    bool moving = false;
    for (int i = 0; i < 6000 && !moving; ++i) {
        frame();
        moving = s.m_pReel->IsMoving();
    }
    ASSERT_TRUE(moving) << "no demo spin in 300 s";
    EXPECT_EQ(s.m_Result.byResultType, 9);
    std::set<std::vector<float>> seen{positions()};
    for (int i = 0; i < 10; ++i) {
        frame();
        seen.insert(positions());
    }
    EXPECT_GE(seen.size(), 5u) << "the reels move from frame to frame";
    EXPECT_EQ(m_pelagornSender.sent.size(), sent) << "the demo asks the server for nothing";
}

}  // namespace

namespace {

TEST_F(PelagornHandlersTest, AnswersNobodyAskedForChangeNothing)
{
    Client().Deliver(m_answers.Enter(1000));
    struct Case {
        const char* name;
        // Brings the game to the moment; the answer then comes unasked.
        std::function<void()> setUp;
        Bytes answer;
        bool finDue = false;  // the cycle's 43 is due afterwards
    };
    const Case cases[] = {
        {"an accepted 43 in an open cycle", [&] { OpenCycle(); }, m_answers.GameFin(true, 777)},
        {"a refused 43 in an open cycle", [&] { OpenCycle(); }, m_answers.GameFin(false, 0)},
        {"an accepted 39 after the cycle's result came",
         [&] {
             OpenCycle();
             Client().Deliver(m_answers.Result(0));
         },
         m_answers.Result(5000)},
        {"an accepted 36 with no coin asked for", [] {}, m_answers.CoinDrop(true, 400, 0)},
        {"an accepted 38 after the spin end was confirmed",
         [&] {
             OpenCycle();
             Client().Deliver(m_answers.ResultRefused());
             Client().Deliver(m_answers.SpinEnd(true));
         },
         m_answers.SpinData(500, 9), true},
        {"an accepted 37 with no item hit under way", [] {}, m_answers.ItemHit(true, 1, 2, 3)},
        {"a ticket-out with none asked for", [] {}, m_answers.TicketOut(5000, 1)},
        {"a coin-in with none asked for", [] {}, m_answers.CoinIn(99999)},
        {"an enter answer once entered", [] {}, m_answers.Enter(4321)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh cycle each time.
        Link().m_Requests.Reset();
        ASSERT_TRUE(Link().m_Requests.BeginReenter(true, m_game->GetTimeMs()));
        Client().Deliver(m_answers.Enter(1000));
        ASSERT_NO_FATAL_FAILURE(ServerVoidsTheCarriedSpin());
        c.setUp();
        const pelagorn_cycle::Snapshot before = pelagorn_cycle::Snapshot::Of(*m_game);
        const size_t sent = m_pelagornSender.sent.size();
        // Delivered once more than the game would take refusals, with the resend delay between.
        for (int i = 0; i <= CGameRequests::kMaxRefusals; ++i) {
            Client().Deliver(c.answer);
            AfterRetryDelay();
        }
        EXPECT_EQ(before.Diff(pelagorn_cycle::Snapshot::Of(*m_game)), "");
        EXPECT_EQ(m_pelagornSender.sent.size(), sent) << "nothing goes out because of it";
        EXPECT_FALSE(Link().IsHalted());
        if (c.finDue) {
            // The cycle the unasked answer left alone ends as the server answers it.
            EXPECT_TRUE(Link().RequestGameFin());
            Client().Deliver(m_answers.GameFin(true, 800));
            EXPECT_EQ(Scene().m_iCredit, 800);
            EXPECT_EQ(Link().m_bSpinDataHeld, 0);
        }
    }
}

TEST_F(PelagornHandlersTest, AWinWhoseRecordMarksNoSymbolStillEndsItsCycle)
{
    ASSERT_NO_FATAL_FAILURE(EnterGameScene(1000));
    Scene().m_iGift = 0;
    m_pelagornSender.sent.clear();
    ASSERT_TRUE(Link().RequestSpinData());
    Client().Deliver(m_answers.UnmarkedWin(900, 1, 5000));
    ASSERT_TRUE(Scene().m_pReel->IsMoving());
    ASSERT_TRUE(FramesUntilSent(R::Result, 1, 30.0)) << "the stopped reels ask for the result";
    EXPECT_EQ(m_pelagornSender.Count(R::ReelsStopped), 1);
    EXPECT_EQ(Scene().m_iGift, 5000) << "the win is taken";
    Client().Deliver(m_answers.ResultRefused());
    EXPECT_EQ(m_pelagornSender.Count(R::SpinEnd), 1);
    Client().Deliver(m_answers.SpinEnd(true));
    ASSERT_TRUE(FramesUntilSent(R::GameFin, 1, 5.0));
    Client().Deliver(m_answers.GameFin(true, 900));
    EXPECT_EQ(Link().m_bSpinDataHeld, 0) << "the cycle ended";
}

TEST_F(PelagornHandlersTest, ARefusedRequestIsAskedAgainAtAPaceThenThePlayerIsTold)
{
    struct Case {
        const char* name;
        R request;
        std::function<void(CXSceneGAME&)> arm;  // what makes the game ask by itself
        Bytes refusal;
    };
    // Each game asks only the request under test: spins left, credit for coins, or a gift-out.
    const auto meters = [](int32_t spin, int32_t credit, int32_t commGift) {
        return [=](CXSceneGAME& s) {
            s.m_iSpin = spin;
            s.m_iCredit = credit;
            s.m_iGift = 0;
            s.m_iCommGift = commGift;
        };
    };
    const Case cases[] = {
        {"spin data, the server reporting spins left", R::SpinData, meters(5, 0, 0),
         m_answers.SpinDataRefused(0, 5)},
        {"coin drop", R::CoinDrop, meters(0, 5000, 0), m_answers.CoinDrop(false, 5000, 0)},
        {"ticket-out", R::TicketOut, meters(0, 0, 5000), m_answers.TicketOut(5000, 0, false)},
    };
    ASSERT_NO_FATAL_FAILURE(EnterGameScene(1000));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box()->Show(false);
        m_game->SetAutoPlay(true);
        c.arm(Scene());
        m_pelagornSender.sent.clear();
        std::vector<double> times;
        // 120 s: every request refused as soon as it goes out.
        for (int i = 0; i < 2400; ++i) {
            const int before = m_pelagornSender.Count(c.request);
            Frames(1);
            if (m_pelagornSender.Count(c.request) > before) {
                times.push_back(s_seconds);
                Client().Deliver(c.refusal);
            }
        }
        EXPECT_EQ(m_pelagornSender.Count(c.request), CGameRequests::kMaxRefusals);
        for (size_t i = 1; i < times.size(); ++i)
            EXPECT_GE((times[i] - times[i - 1]) * CPelagorn::kTimeScale * 1000.0,
                      CGameRequests::kRetryDelayMs)
                << "no faster than once a second of game time";
        EXPECT_TRUE(BoxShows(kGivenUpText)) << Box()->GetText();
        EXPECT_EQ(m_game->m_bAutoPlay, 0) << "auto play stops";
        EXPECT_TRUE(m_game->IsOutOfCredit()) << "the machine can be changed";

        // The player's press asks again.
        m_game->SetAutoPlay(true);
        EXPECT_TRUE(FramesUntilSent(c.request, CGameRequests::kMaxRefusals + 1, 10.0));
        EXPECT_FALSE(Link().IsStopped());
        Client().Deliver(c.refusal);
        m_game->SetAutoPlay(false);
        meters(0, 0, 0)(Scene());
        Link().PlayerPressed();
    }
}

TEST_F(PelagornHandlersTest, ARequestNeverAnsweredEntersTheMachineAgain)
{
    Client().Deliver(m_answers.Enter(5000));
    struct Case {
        const char* name;
        std::function<void()> ask;
        bool owesGameFin;  // the spin's end was confirmed
    };
    const Case cases[] = {
        {"spin data (38)", [&] { ASSERT_TRUE(Link().RequestSpinData()); }, false},
        {"result (39)", [&] { OpenCycle(); }, false},
        {"spin end (40)",
         [&] {
             OpenCycle();
             Client().Deliver(m_answers.ResultRefused());
         },
         false},
        {"game finish (43)",
         [&] {
             OpenCycle();
             Client().Deliver(m_answers.ResultRefused());
             Client().Deliver(m_answers.SpinEnd(true));
             ASSERT_TRUE(Link().RequestGameFin());
         },
         true},
        {"coin drop (36)", [&] { ASSERT_TRUE(Link().RequestCoinDrop()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.ask());
        m_pelagornSender.sent.clear();
        // Just under the wait of game time, then past it.
        s_seconds += 14.9 / CPelagorn::kTimeScale;
        Link().Process();
        EXPECT_EQ(m_pelagornSender.Count(R::Enter), 0);
        s_seconds += 0.2;
        Link().Process();
        EXPECT_EQ(m_pelagornSender.Count(R::Enter), 1) << "the machine is asked for again";
        EXPECT_TRUE(Link().IsHalted());
        EXPECT_FALSE(Link().RequestSpinData());

        // Its state comes, and the machine plays a whole cycle on. A spin whose end was
        // confirmed owes its game finish first: answered, the cycle ends.
        Client().Deliver(m_answers.Enter(3000));
        EXPECT_FALSE(Link().IsHalted());
        EXPECT_EQ(Scene().m_iCredit, 3000);
        EXPECT_EQ(m_pelagornSender.Count(R::GameFin), c.owesGameFin ? 1 : 0);
        if (c.owesGameFin) {
            Client().Deliver(m_answers.GameFin(true, 3000));
            EXPECT_EQ(Link().m_bSpinDataHeld, 0);
        }
        // A granted spin's cycle is carried across the enter: this server voided it there.
        ASSERT_NO_FATAL_FAILURE(ServerVoidsTheCarriedSpin());
        OpenCycle();
        Client().Deliver(m_answers.ResultRefused());
        Client().Deliver(m_answers.SpinEnd(true));
        FinishCycle();
    }
}

TEST_F(PelagornHandlersTest, ItemHitsUnderWayEachTakeTheirOwnAnswer)
{
    Client().Deliver(m_answers.Enter(5000));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Link().RequestItemHit({}));
    for (uint32_t spin = 1; spin <= 3; ++spin) {
        Client().Deliver(m_answers.ItemHit(false, 100, 0, spin));
        EXPECT_EQ(Scene().m_iSpin, int32_t(spin));
    }
    EXPECT_FALSE(Link().IsPending(R::ItemHit));
    Client().Deliver(m_answers.ItemHit(false, 100, 0, 9));
    EXPECT_EQ(Scene().m_iSpin, 3) << "a fourth answer is nobody's";
}

}  // namespace

namespace {

// Found by the cycle check: a coin-in press cleared the refusal runs, and the refused spin end
// went out again within the second.
TEST_F(PelagornHandlersTest, ACoinInPressKeepsTheRefusedSpinEndsPace)
{
    Client().Deliver(m_answers.Enter(5000));
    OpenCycle();
    Client().Deliver(m_answers.ResultRefused());
    Client().Deliver(m_answers.SpinEnd(false));
    ASSERT_EQ(m_pelagornSender.Count(R::SpinEnd), 1);
    ASSERT_TRUE(m_game->RequestCoinIn(false));
    s_seconds += 0.1;
    Link().Process();
    EXPECT_EQ(m_pelagornSender.Count(R::SpinEnd), 1) << "not within the second";
    AfterRetryDelay();
    EXPECT_EQ(m_pelagornSender.Count(R::SpinEnd), 2);
}

// Only the player's own press lifts a refusal's pace: a cycle that finishes right after a refused
// coin drop (36) does not send it again within the second.
TEST_F(PelagornHandlersTest, AFinishedCycleKeepsARefusedCoinDropsPace)
{
    Client().Deliver(m_answers.Enter(5000));
    OpenCycle();
    Client().Deliver(m_answers.ResultRefused());
    Client().Deliver(m_answers.SpinEnd(true));
    ASSERT_TRUE(Link().RequestGameFin());
    ASSERT_TRUE(Link().RequestCoinDrop());
    Client().Deliver(m_answers.CoinDrop(false, 900, 0));
    Client().Deliver(m_answers.GameFin(true, 800));
    ASSERT_EQ(Link().m_bSpinDataHeld, 0) << "the cycle finished";
    s_seconds += 0.1;
    Link().Process();
    EXPECT_FALSE(Link().RequestCoinDrop()) << "not within the second";
    EXPECT_EQ(m_pelagornSender.Count(R::CoinDrop), 1);
    AfterRetryDelay();
    EXPECT_TRUE(Link().RequestCoinDrop());
    EXPECT_EQ(m_pelagornSender.Count(R::CoinDrop), 2);
}

// Requests that cannot go out when the game wants them are kept and sent when they can be, or end
// with the player told and the machine changeable; none is left with nothing waiting for it.
TEST_F(PelagornHandlersTest, AnItemHitDuringAReenterGoesOutOnceTheMachineIsBack)
{
    Client().Deliver(m_answers.Enter(5000));
    ASSERT_TRUE(Link().RequestSpinData());
    s_seconds += 14.0;  // 15.4 s of game time: the machine is entered again
    Link().Process();
    ASSERT_TRUE(Link().IsHalted());
    m_pelagornSender.sent.clear();
    CPelagornItemHit hit;
    hit.wItemType = 2;
    hit.byRightHalf = 1;
    hit.fX = 500.0f;
    hit.fY = 300.0f;
    EXPECT_FALSE(Link().RequestItemHit(hit));
    AfterRetryDelay();
    EXPECT_EQ(m_pelagornSender.Count(R::ItemHit), 0) << "not while the machine is entered again";

    Client().Deliver(m_answers.Enter(4000));
    Link().Process();
    ASSERT_EQ(m_pelagornSender.Count(R::ItemHit), 1);
    EXPECT_EQ(m_pelagornSender.lastHit.wItemType, 2);
    EXPECT_EQ(m_pelagornSender.lastHit.byRightHalf, 1);
    EXPECT_EQ(m_pelagornSender.lastHit.fX, 500.0f);
    EXPECT_EQ(m_pelagornSender.lastHit.fY, 300.0f);
    Client().Deliver(m_answers.ItemHit(false, 100, 0, 7));
    EXPECT_EQ(Scene().m_iSpin, 7) << "its answer is taken";
    AfterRetryDelay();
    EXPECT_EQ(m_pelagornSender.Count(R::ItemHit), 1) << "sent once";
}

TEST_F(PelagornHandlersTest, ARequestThatCannotBeSentIsSentLaterOrThePlayerIsTold)
{
    // The deck starts a new game of the machine, its enter request sent or not.
    auto freshGame = [&](bool enterSent) {
        m_pelagornSender.accept = enterSent;
        ASSERT_TRUE(g_pGameDeckList->GetDeck(1)->SetGame(3, kMachine, false));
        m_game = dynamic_cast<CPelagorn*>(Game(1));
        ASSERT_NE(m_game, nullptr);
        m_pelagornSender.accept = true;
        if (enterSent)
            Client().Deliver(m_answers.Enter(5000));
    };
    struct Case {
        const char* name;
        R request;
        // Makes the game want the request while the sender refuses it.
        std::function<void()> want;
    };
    const Case cases[] = {
        {"result (39)", R::Result,
         [&] {
             freshGame(true);
             ASSERT_TRUE(Link().RequestSpinData());
             Client().Deliver(m_answers.SpinData(900, 5));
             m_pelagornSender.accept = false;
             EXPECT_FALSE(Link().RequestResult());
         }},
        {"item hit (37)", R::ItemHit,
         [&] {
             freshGame(true);
             m_pelagornSender.accept = false;
             EXPECT_FALSE(Link().RequestItemHit({}));
         }},
        {"the first enter (34)", R::Enter, [&] { freshGame(false); }},
    };
    for (bool sendable : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (sendable ? "" : ", never sendable"));
            Box()->Show(false);
            ASSERT_NO_FATAL_FAILURE(c.want());
            m_pelagornSender.sent.clear();
            m_pelagornSender.accept = sendable;
            // The enter waits its 15 s; the others their second.
            for (int i = 0; i < 20 && !Link().IsLost() && m_pelagornSender.Count(c.request) == 0;
                 ++i)
                AfterRetryDelay();
            m_pelagornSender.accept = true;
            EXPECT_EQ(m_pelagornSender.Count(c.request), sendable ? 1 : 0);
            EXPECT_EQ(Box()->IsVisible(), !sendable) << "the player is told";
            EXPECT_EQ(Link().IsStopped(), !sendable) << "the machine can be changed";
        }
    }
}

}  // namespace
