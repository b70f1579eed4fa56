// A Pelagorn machine's duties across its interruptions: a spin whose end the server confirmed
// (40 accepted) when the game enters the machine again still owes its game finish (43), also to a
// game built afresh for the machine taken again; a granted spin whose end was not confirmed yet
// is carried on (its reels stop, its results, 40 and 43 go out); a coin drop answered while the
// machine is entered again falls. Every win counts once and shows once its reels stop, against
// the dev server (which books a win at the 43), a server that books it with the spin data, one
// that settles the pending win at the enter (and so refuses the owed 43) and one that voids it
// there (and so refuses the carried spin's end). The answers are the servers' own bytes through
// the program's protocol client.
#include <gtest/gtest.h>

#include <string>

#include "CPelagorn.h"
#include "CPelagornProbClient.h"
#include "CXDrawFRAME.h"
#include "CXDrawNUMBER.h"
#include "CXDrawREEL.h"
#include "CXSceneGAME.h"
#include "PlayPelagorn.h"
#include "endless_cycle_server.h"
#include "netclient_lobby_fixture.h"
#include "pelagorn/pelagorn_link_fakes.h"
#include "pelagorn_lobby_game.h"

using namespace netclient_test;

namespace {

using R = PelagornRequest;

constexpr uint16_t kMachine = 42;
constexpr int32_t kGift = 1000;
constexpr int32_t kWin = 5000;  // the dev server's line win

// What a server does at an enter with a spin whose game finish has not come.
enum class AtEnter {
    Keeps,    // the dev server: the win stays pending, booked at the finish
    Settles,  // the pending win is booked at the enter; a finish with nothing pending is refused
    Voids,    // the pending win is dropped; a spin end or finish with nothing pending is refused
};
// When a server books a spin's win.
enum class Books {
    AtFinish,      // the dev server: with the game finish (43)
    WithSpinData,  // with the spin data (38): its answer's GIFT holds the win
};

// The dev server's answers for the player's machine, with the books of `atEnter`.
class Server : public EndlessCycleServer {
public:
    explicit Server(AtEnter atEnter, uint32_t spins = 2, Books books = Books::AtFinish)
        : EndlessCycleServer({3, kMachine, 5000, spins, uint32_t(kGift)}), m_atEnter(atEnter),
          m_books(books)
    {
        // The line win comes first.
        state.counters["pelagorn spins"] = 1;
    }
    explicit Server(bool settlesAtEnter)
        : Server(settlesAtEnter ? AtEnter::Settles : AtEnter::Keeps)
    {}

    std::vector<devserver::Bytes> Answer(uint16_t id)
    {
        uint32_t& pending = devserver::PelagornPendingWin(*this, kMachine);
        if (m_atEnter != AtEnter::Keeps && id == 34) {
            if (m_atEnter == AtEnter::Settles)
                state.machines[0].score += pending;
            pending = 0;
            m_bNothingPending = true;
        }
        if (id == 38)
            m_bNothingPending = false;
        const bool refused = m_bNothingPending && pending == 0 &&
                             (id == 43 || (id == 40 && m_atEnter == AtEnter::Voids));
        if (refused) {
            devserver::ByteBuilder refusal;
            refusal.U16(id).U8(3).U16(kMachine).U8(0);
            return {refusal.Take()};
        }
        std::vector<devserver::Bytes> answers = EndlessCycleServer::Answer(id);
        if (m_books == Books::WithSpinData && id == 38 && pending > 0) {
            // Booked now: the answer's GIFT (at 6 + 8) holds it, and the finish books nothing.
            state.machines[0].score += pending;
            pending = 0;
            for (devserver::Bytes& body : answers)
                if (body.size() >= 18)
                    for (int i = 0; i < 4; ++i)
                        body[14 + i] = uint8_t(state.machines[0].score >> (8 * i));
        }
        return answers;
    }
    // A refused coin drop (36) carrying the server's meters.
    devserver::Bytes CoinDropRefusal() const
    {
        devserver::ByteBuilder b;
        b.U16(36).U8(3).U16(kMachine).U8(0);
        b.U32(state.machines[0].credit).U32(state.machines[0].score).U32(0).U32(0);
        return b.Take();
    }
    int32_t Gift() const { return int32_t(state.machines[0].score); }

private:
    AtEnter m_atEnter;
    Books m_books;
    bool m_bNothingPending = false;  // since an enter settled or voided the spin
};

class PelagornReenterTest : public PelagornLobbyTest {
protected:
    void SetUp() override
    {
        PelagornLobbyTest::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        SetRow(1, 3, kMachine, 5000);
        ASSERT_NE(EnterLobby(), nullptr);
        m_game = dynamic_cast<CPelagorn*>(Game(1));
        ASSERT_NE(m_game, nullptr);
    }
    CPelagornProbClient& Link() { return *m_game->GetProbClient(); }
    CXSceneGAME& Scene() { return *m_game->GetSceneGAME(); }
    // The server answers the requests sent since the last call, except those of `held`.
    void Answer(Server& server, R held = R::ReelsStopped)
    {
        while (m_answered < m_pelagornSender.sent.size()) {
            const int id = m_pelagornSender.sent[m_answered++];
            if (id != int(held))
                for (const Bytes& body : server.Answer(uint16_t(id)))
                    Client().Deliver(body);
        }
    }
    // The deck starts the game afresh (its first enter) against the server, which answers.
    void FreshGame(Server& server)
    {
        Box()->Show(false);
        m_pelagornSender.sent.clear();
        m_answered = 0;
        ASSERT_TRUE(g_pGameDeckList->GetDeck(1)->SetGame(3, kMachine, false));
        m_game = dynamic_cast<CPelagorn*>(Game(1));
        ASSERT_NE(m_game, nullptr);
        Answer(server);
    }
    // One frame of 50 ms, then the server's answers.
    void Frame(Server& server, R held)
    {
        s_seconds += 0.05;
        m_game->RunScene(0.05f);
        Answer(server, held);
    }

    // The GIFT the frame draws now (as it counts).
    double DrawnGift()
    {
        const CXDrawNUMBER* n = Scene().m_pFrame->m_Scores.GetAt(CXDrawFRAME::kGiftScore);
        return n ? n->m_dShown : -1.0;
    }
    // An answer does not come: 15.5 s of game time, and the machine is entered again.
    void Overdue()
    {
        s_seconds += 15.5;
        Link().Process();
    }

    CPelagorn* m_game = nullptr;
    size_t m_answered = 0;
};

// The interruption comes while the win is still presented (an item hit's answer is late; the 43
// waits for the prize to end), or after the prize, while its 43 is unanswered. Either way the 43
// goes out once after the enter answer, the shown GIFT is the server's after the enter, after the
// prize and after the 43, the win is booked once, and the machine plays on with no box shown.
TEST_F(PelagornReenterTest, AConfirmedSpinsGameFinishOutlivesAReenterAndItsWinCountsOnce)
{
    struct Case {
        const char* name;
        bool settlesAtEnter;
        bool duringPrize;
    };
    const Case cases[] = {
        {"books at 43, late item hit during the prize", false, true},
        {"books at 43, 43 unanswered", false, false},
        {"settles at the enter, late item hit during the prize", true, true},
        {"settles at the enter, 43 unanswered", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server server(c.settlesAtEnter);
        // The deck's first enter; the title's seconds pass and the reels ask for the granted
        // spin.
        ASSERT_NO_FATAL_FAILURE(FreshGame(server));
        ASSERT_EQ(Scene().m_iGift, kGift);
        const R held = c.duringPrize ? R::ItemHit : R::GameFin;
        for (int i = 0; i < 2000 && m_pelagornSender.Count(R::SpinEnd) == 0; ++i)
            Frame(server, held);
        ASSERT_TRUE(Link().m_bSpinEndConfirmed) << "the spin's end (40) accepted";
        ASSERT_EQ(server.Gift(), kGift) << "nothing booked yet";

        if (c.duringPrize) {
            ASSERT_GT(Scene().m_pReel->m_fPrizeTime, 0.0f) << "the win is still presented";
            CPelagornItemHit hit;
            hit.wItemType = 2;
            ASSERT_TRUE(Link().RequestItemHit(hit));
            Answer(server, held);
        } else {
            for (int i = 0; i < 2000 && m_pelagornSender.Count(R::GameFin) == 0; ++i)
                Frame(server, held);
            ASSERT_EQ(m_pelagornSender.Count(R::GameFin), 1);
            EXPECT_EQ(Scene().m_iGift, kGift + kWin) << "the presented win is shown";
        }
        // 15.4 s of game time without an answer: the machine is entered again.
        const int finsBefore = m_pelagornSender.Count(R::GameFin);
        s_seconds += 14.0;
        Link().Process();
        ASSERT_EQ(m_pelagornSender.Count(R::Enter), 2);
        ASSERT_TRUE(Link().IsHalted());
        Answer(server, R::GameFin);
        EXPECT_FALSE(Link().IsHalted());
        // The server's GIFT with the win it has not booked, less the part still presented.
        EXPECT_EQ(Scene().m_iGift, kGift + (c.duringPrize ? 0 : kWin))
            << "the win once, shown once its presentation ends";
        ASSERT_EQ(m_pelagornSender.Count(R::GameFin), finsBefore + 1)
            << "the owed game finish goes out once the machine is back";
        for (const Bytes& body : server.Answer(43))
            Client().Deliver(body);
        EXPECT_EQ(server.Gift(), kGift + kWin) << "booked once";
        EXPECT_EQ(Scene().m_iGift, kGift + kWin) << "the server's GIFT";
        EXPECT_EQ(Link().m_bSpinDataHeld, 0) << "the cycle ended";

        // The rest of the prize, frames on: the shown GIFT stays the server's in every frame, and
        // the next spin is played.
        const int spins = m_pelagornSender.Count(R::SpinData);
        int framesOff = 0;
        for (int i = 0; i < 2000 && m_pelagornSender.Count(R::SpinData) == spins; ++i) {
            Frame(server, R::ReelsStopped);
            framesOff += Scene().m_iGift != server.Gift();
        }
        EXPECT_EQ(framesOff, 0) << "frames whose GIFT was not the server's";
        EXPECT_EQ(m_pelagornSender.Count(R::SpinData), spins + 1) << "the machine plays on";
        EXPECT_EQ(Scene().m_iGift, server.Gift());
        EXPECT_EQ(server.Gift(), kGift + kWin);
        EXPECT_EQ(m_pelagornSender.Count(R::GameFin), finsBefore + 1) << "sent once";
        EXPECT_FALSE(Box()->IsVisible()) << "nothing to tell the player";
        EXPECT_FALSE(Link().IsStopped());
    }
}

// The owed game finish (43) after a re-enter is answered cut short: that is no refusal, and says
// nothing of the spin. The 43 is asked again, and the server's GIFT (the win booked) is shown.
TEST_F(PelagornReenterTest, ACutAnswerToTheOwedGameFinishIsAskedAgain)
{
    Server server(AtEnter::Keeps, 1);
    ASSERT_NO_FATAL_FAILURE(FreshGame(server));
    for (int i = 0; i < 2000 && m_pelagornSender.Count(R::GameFin) == 0; ++i)
        Frame(server, R::GameFin);
    ASSERT_EQ(m_pelagornSender.Count(R::GameFin), 1);
    s_seconds += 15.5;
    Link().Process();
    ASSERT_EQ(m_pelagornSender.Count(R::Enter), 2) << "entered again";
    Answer(server, R::GameFin);
    ASSERT_EQ(m_pelagornSender.Count(R::GameFin), 2) << "the owed game finish";
    m_answered = m_pelagornSender.sent.size();

    // The server books the win and answers; the answer arrives cut after its flag.
    const std::vector<Bytes> answers = server.Answer(43);
    ASSERT_EQ(answers.size(), 1u);
    Client().Deliver(Bytes(answers[0].begin(), answers[0].begin() + 8));
    EXPECT_EQ(Link().m_bSpinDataHeld, 1) << "the cycle still owes its finish";
    for (int i = 0; i < 200 && m_pelagornSender.Count(R::GameFin) == 2; ++i)
        Frame(server, R::ReelsStopped);
    EXPECT_EQ(m_pelagornSender.Count(R::GameFin), 3) << "asked again";
    EXPECT_EQ(server.Gift(), kGift + kWin);
    EXPECT_EQ(Scene().m_iGift, kGift + kWin) << "the server's GIFT";
    EXPECT_EQ(Link().m_bSpinDataHeld, 0) << "the cycle ended";
    EXPECT_FALSE(Box()->IsVisible());
}

// The machine is entered again while a granted spin's cycle runs, its end not yet confirmed: its
// reels still turn (an item hit's answer is late), its stopped reels' result (39) is unanswered,
// or its spin end (40) is. The granted spin is the server's outcome: after the enter answer the
// reels stop where the spin says, what the enter forgot is asked again, its 40 and, once
// accepted, one 43 go out, and the win counts once. A server that voided the spin at the enter
// refuses its spin end: the cycle ends there, with no 43 and the enter answer's GIFT shown, not
// the win. The machine's last spin, so no later spin's meters mend what the cycle left.
TEST_F(PelagornReenterTest, AGrantedSpinsCycleIsCarriedOnAcrossAReenter)
{
    struct Case {
        const char* name;
        AtEnter atEnter;
        R late;        // the request whose answer does not come
        int32_t gift;  // the server's, in the end
    };
    const Case cases[] = {
        {"kept, reels turning", AtEnter::Keeps, R::ItemHit, kGift + kWin},
        {"kept, result unanswered", AtEnter::Keeps, R::Result, kGift + kWin},
        {"kept, spin end unanswered", AtEnter::Keeps, R::SpinEnd, kGift + kWin},
        {"voided, reels turning", AtEnter::Voids, R::ItemHit, kGift},
        {"voided, result unanswered", AtEnter::Voids, R::Result, kGift},
    };
    const uint8_t* stops = devserver::PelagornCannedSpins()[1].stops;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server server(c.atEnter, 1);
        ASSERT_NO_FATAL_FAILURE(FreshGame(server));
        for (int i = 0; i < 2000 && !Link().m_bSpinDataHeld; ++i)
            Frame(server, c.late);
        ASSERT_TRUE(Link().m_bSpinDataHeld) << "the spin granted";
        if (c.late == R::ItemHit) {
            ASSERT_EQ(m_pelagornSender.Count(R::ReelsStopped), 0) << "its reels still turn";
            CPelagornItemHit hit;
            hit.wItemType = 2;
            ASSERT_TRUE(Link().RequestItemHit(hit));
            Answer(server, c.late);
        }
        for (int i = 0; i < 2000 && m_pelagornSender.Count(c.late) == 0; ++i)
            Frame(server, c.late);
        ASSERT_EQ(m_pelagornSender.Count(c.late), 1);
        ASSERT_EQ(m_pelagornSender.Count(R::GameFin), 0);
        Overdue();
        ASSERT_EQ(m_pelagornSender.Count(R::Enter), 2) << "entered again";
        Answer(server, c.late);
        ASSERT_FALSE(Link().IsHalted());
        EXPECT_EQ(Scene().m_iGift, kGift) << "the enter answer's GIFT, the win not shown yet";
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(Scene().m_pReel->GetBelt(i)->m_nTarget, stops[i]) << "reel " << i;

        // The cycle runs until its end, or until the machine is idle.
        for (int i = 0; i < 4000 && Link().m_bSpinDataHeld; ++i)
            Frame(server, R::ReelsStopped);
        EXPECT_EQ(Link().m_bSpinDataHeld, 0) << "the cycle ended";
        EXPECT_GE(m_pelagornSender.Count(R::SpinEnd), 1) << "its spin end asked";
        EXPECT_EQ(m_pelagornSender.Count(R::GameFin), c.atEnter == AtEnter::Keeps ? 1 : 0);
        EXPECT_EQ(server.Gift(), c.gift);
        for (int i = 0; i < 200; ++i)
            Frame(server, R::ReelsStopped);
        EXPECT_EQ(Scene().m_iGift, c.gift) << "the GIFT the server holds";
        EXPECT_EQ(m_pelagornSender.Count(R::GameFin), c.atEnter == AtEnter::Keeps ? 1 : 0);
        EXPECT_FALSE(Link().IsStopped());
        EXPECT_FALSE(Box()->IsVisible()) << "nothing to tell the player";
    }
}

// A coin drop (36) whose answer is late: the machine is entered again, and the answer comes while
// the enter answer is awaited. The server charged the coin: it falls. One answered after the
// enter answer is nobody's.
TEST_F(PelagornReenterTest, ACoinDropAnsweredWhileTheMachineIsEnteredAgainFalls)
{
    Server server(AtEnter::Keeps, 0);
    ASSERT_NO_FATAL_FAILURE(FreshGame(server));
    ASSERT_TRUE(Link().RequestCoinDrop());
    m_answered = m_pelagornSender.sent.size();
    const int32_t coins = Scene().m_iCoinsInPlay;
    Overdue();
    ASSERT_EQ(m_pelagornSender.Count(R::Enter), 2) << "entered again";
    ASSERT_TRUE(Link().IsHalted());
    m_answered = m_pelagornSender.sent.size();

    for (const Bytes& body : server.Answer(36))
        Client().Deliver(body);
    EXPECT_EQ(server.state.machines[0].credit, 4900u) << "charged";
    EXPECT_GT(Scene().m_iCoinsInPlay, coins) << "the coin falls";
    EXPECT_EQ(Scene().m_iCredit, 4900);
    for (const Bytes& body : server.Answer(34))
        Client().Deliver(body);
    EXPECT_FALSE(Link().IsHalted());
    EXPECT_EQ(Scene().m_iCredit, 4900);
    const int32_t fallen = Scene().m_iCoinsInPlay;
    for (const Bytes& body : server.Answer(36))
        Client().Deliver(body);
    EXPECT_EQ(Scene().m_iCoinsInPlay, fallen) << "no coin drop awaited";
    EXPECT_EQ(Scene().m_iCredit, 4900);
}

// A win's spin end accepted (40), its game finish (43) and the re-enter after it unanswered: the
// machine is lost. The player takes another machine on the deck, then this one again: the 43 is
// still owed, goes out once the fresh game's enter answer is in, and the win counts once.
TEST_F(PelagornReenterTest, AnOwedGameFinishOutlivesTheMachineLeftAndTakenAgain)
{
    Server server(AtEnter::Keeps, 1);
    ASSERT_NO_FATAL_FAILURE(FreshGame(server));
    for (int i = 0; i < 2000 && m_pelagornSender.Count(R::GameFin) == 0; ++i)
        Frame(server, R::GameFin);
    ASSERT_EQ(m_pelagornSender.Count(R::GameFin), 1);
    Overdue();
    ASSERT_EQ(m_pelagornSender.Count(R::Enter), 2) << "entered again";
    m_answered = m_pelagornSender.sent.size();
    Overdue();
    ASSERT_TRUE(BoxShows(CGameBase::kMachineLostText));

    ASSERT_TRUE(g_pGameDeckList->GetDeck(1)->SetGame(3, kMachine + 1, false)) << "another one";
    ASSERT_NO_FATAL_FAILURE(FreshGame(server));
    EXPECT_EQ(m_pelagornSender.Count(R::GameFin), 1)
        << "the owed game finish goes out once the machine is back";
    EXPECT_EQ(server.Gift(), kGift + kWin) << "booked once";
    EXPECT_EQ(Scene().m_iGift, kGift + kWin) << "the server's GIFT";
    EXPECT_EQ(Link().m_bSpinDataHeld, 0) << "nothing owed any more";
    for (int i = 0; i < 200; ++i)
        Frame(server, R::ReelsStopped);
    EXPECT_EQ(m_pelagornSender.Count(R::GameFin), 1) << "sent once";
    EXPECT_EQ(Scene().m_iGift, kGift + kWin);
    EXPECT_FALSE(Box()->IsVisible());
}

// A spin with a win, against a server that books it at the game finish or with the spin data,
// and an answer carrying the server's GIFT (a refused coin drop) while the reels turn, while the
// win is presented, or none. Until the reels stop the GIFT drawn is the one before the spin; from
// there it counts up to the GIFT with the win and never goes back; in the end it is the server's.
TEST_F(PelagornReenterTest, AWinShowsOnceItsReelsStopWhicheverAnswerBringsTheGift)
{
    enum class Mid { None, ReelsTurning, Presented };
    struct Case {
        const char* name;
        Books books;
        Mid mid;
    };
    const Case cases[] = {
        {"books at the finish", Books::AtFinish, Mid::None},
        {"books at the finish, GIFT while the reels turn", Books::AtFinish, Mid::ReelsTurning},
        {"books at the finish, GIFT while the win is presented", Books::AtFinish, Mid::Presented},
        {"books with the spin data", Books::WithSpinData, Mid::None},
        {"books with the spin data, GIFT while the reels turn", Books::WithSpinData,
         Mid::ReelsTurning},
        {"books with the spin data, GIFT while the win is presented", Books::WithSpinData,
         Mid::Presented},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server server(AtEnter::Keeps, 1, c.books);
        ASSERT_NO_FATAL_FAILURE(FreshGame(server));
        for (int i = 0; i < 2000 && !Link().m_bSpinDataHeld; ++i)
            Frame(server, R::ReelsStopped);
        ASSERT_TRUE(Link().m_bSpinDataHeld) << "the spin granted";
        bool told = c.mid == Mid::None;
        int earlyFrames = 0, backFrames = 0, finAt = 1 << 30;
        double drawn = DrawnGift();
        for (int i = 0; i < 4000 && (Link().m_bSpinDataHeld || !told); ++i) {
            const bool stopped = m_pelagornSender.Count(R::ReelsStopped) > 0;
            // Presented: the win counts up, its 43 unanswered till then.
            const bool now = c.mid == Mid::ReelsTurning ? Scene().m_pReel->IsMoving()
                                                        : m_pelagornSender.Count(R::GameFin) > 0;
            if (!told && now && Link().RequestCoinDrop()) {
                told = true;
                m_answered = m_pelagornSender.sent.size();
                Client().Deliver(server.CoinDropRefusal());
                finAt = i + 20;
            }
            // The 43 answered a second after the GIFT came.
            if (c.mid == Mid::Presented && i == finAt)
                for (const Bytes& body : server.Answer(43))
                    Client().Deliver(body);
            Frame(server, c.mid == Mid::Presented && i < finAt ? R::GameFin : R::ReelsStopped);
            earlyFrames += !stopped && (Scene().m_iGift != kGift || DrawnGift() > kGift);
            backFrames += DrawnGift() < drawn;
            drawn = DrawnGift();
        }
        EXPECT_TRUE(told);
        EXPECT_EQ(earlyFrames, 0) << "frames showing the win before its reels stopped";
        EXPECT_EQ(backFrames, 0) << "frames whose drawn GIFT went back";
        EXPECT_EQ(m_pelagornSender.Count(R::GameFin), 1);
        for (int i = 0; i < 200; ++i)
            Frame(server, R::ReelsStopped);
        EXPECT_EQ(server.Gift(), kGift + kWin) << "booked once";
        EXPECT_EQ(Scene().m_iGift, kGift + kWin) << "the server's GIFT";
        EXPECT_DOUBLE_EQ(DrawnGift(), double(kGift + kWin)) << "counted up to it";
    }
}

}  // namespace
