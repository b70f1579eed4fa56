// A Pelagorn spin whose end the server confirmed (40 accepted) when the game enters the machine
// again (an answer did not come in time): the spin's game finish (43) is still owed and goes out
// once the enter answer is in, and the win is counted once, against the dev server (which books a
// win at the 43) and against a server that settles the pending win at the enter (and so refuses
// the owed 43). The answers are the servers' own bytes through the program's protocol client.
#include <gtest/gtest.h>

#include <string>

#include "CPelagorn.h"
#include "CPelagornProbClient.h"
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
};

// The dev server's answers for the player's machine, with the books of `atEnter`.
class Server : public EndlessCycleServer {
public:
    explicit Server(AtEnter atEnter, uint32_t spins = 2)
        : EndlessCycleServer({3, kMachine, 5000, spins, uint32_t(kGift)}), m_atEnter(atEnter)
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
        if (m_atEnter == AtEnter::Settles && id == 34) {
            state.machines[0].score += pending;
            pending = 0;
            m_bNothingPending = true;
        }
        if (id == 38)
            m_bNothingPending = false;
        if (m_bNothingPending && pending == 0 && id == 43) {
            devserver::ByteBuilder refusal;
            refusal.U16(id).U8(3).U16(kMachine).U8(0);
            return {refusal.Take()};
        }
        return EndlessCycleServer::Answer(id);
    }
    int32_t Gift() const { return int32_t(state.machines[0].score); }

private:
    AtEnter m_atEnter;
    bool m_bNothingPending = false;  // since an enter settled the spin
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
        EXPECT_EQ(Scene().m_iGift, server.Gift()) << "the enter answer's GIFT, nothing on top";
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

}  // namespace
