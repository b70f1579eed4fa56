// The score a Morvane machine shows around a double-up. A lobby deck hosts the real game; the
// server's answers come as bodies through the program's protocol client, the player's presses as
// window messages to the deck panel's buttons; the game's clock is the only stand-in. The server
// grants a spin of 300 on a score of 7000 (its answer says 7300), and the player stakes the win.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "CDXButton.h"
#include "CDXRadioButton.h"
#include "CMachineDuty.h"
#include "CMorvane.h"
#include "CMorvaneMain.h"
#include "CWndDeck.h"
#include "CWndGame.h"
#include "CWndMain.h"
#include "PlayMorvane.h"
#include "morvane_clocked_game.h"
#include "netclient_lobby_fixture.h"

using net_test::Hex;
using namespace netclient_test;

namespace {

constexpr int32_t kScoreBefore = 7000;
constexpr int32_t kWin = 300;

SteppedClock& s_clock = MorvaneClock();

// A small win in the middle row that offers the double-up.
const devserver::MorvaneCannedSpin kSmallWin = {
    "small win", {3, 7, 12, 19}, 0, {0, kWin, 0}, kWin, 0, 0, 0, 0, kWin, 0, 0};
const devserver::MorvaneCannedSpin kLoss = {
    "loss", {3, 7, 12, 19}, 0, {0, 0, 0}, 0, 0, 0, 0, 0, 0, 0, 0};

Bytes Keyed(const char* id)
{
    return Hex(std::string(id) + " 02 2a00");
}

// Answers for machine 42: the enter (credit, score, record); the spin data granted (credit,
// score, record); a double-up card (stage, card, won, the new win); the spin end and the game
// finish accepted or refused (an accepted finish carries credit and score).
Bytes EnterAnswer(uint32_t credit, uint32_t score)
{
    Bytes b = Keyed("1700");
    U32(b, credit);
    U32(b, score);
    const devserver::Bytes record = devserver::MorvaneSpinRecord(kLoss);
    b.insert(b.end(), record.begin(), record.end());
    return b;
}
Bytes SpinGranted(uint32_t credit, uint32_t score)
{
    Bytes b = Keyed("1900");
    U32(b, credit);
    U32(b, score);
    U8(b, 1);
    const devserver::Bytes record = devserver::MorvaneSpinRecord(kSmallWin);
    b.insert(b.end(), record.begin(), record.end());
    return b;
}
Bytes CardAnswer(uint32_t stage, bool won, uint32_t win)
{
    Bytes b = Keyed("1e00");
    U8(b, 1);
    U32(b, stage);
    U32(b, won ? 7 : 40);
    U8(b, won ? 1 : 0);
    U32(b, win);
    return b;
}
Bytes SpinEndAnswer()
{
    return Hex("1a00 02 2a00 01");
}
Bytes GameFinRefused()
{
    return Hex("2100 02 2a00 00");
}
Bytes GameFinAccepted(uint32_t credit, uint32_t score)
{
    Bytes b = Hex("2100 02 2a00 01");
    U32(b, credit);
    U32(b, score);
    return b;
}

// The deck panel's three Morvane buttons.
enum Button { kOffer = 1, kFirstChoice = 2, kSecondChoice = 3 };

class MorvaneDoubleScoreTest : public MorvaneRecordedTest {
protected:
    void SetUp() override
    {
        MorvaneRecordedTest::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        Enter();
    }

    // The server enters the machine with credit 10000 and the score before the spin, and auto
    // play goes on.
    void Enter()
    {
        Client().Deliver(EnterAnswer(10000, kScoreBefore));
        ASSERT_EQ(Game()->m_bFlag, 1);
        m_panel->GetAutoPlayRadio()->SetChecked(true);
        Send(WM_DX_RADIO_SELECT, m_panel->GetAutoPlayRadio()->GetId());
    }

    // The score the machine's counter shows.
    int32_t Shown() const { return Main().m_nDispScore; }

    void Send(UINT message, int widget)
    {
        g_pWndMain->DispatchMessage(message, DXPackWidgetIds(m_panel->GetId(), widget), 0);
    }
    void Press(Button button) { Send(WM_DX_CLICK, m_panel->GetMorvaneButton(button)->GetId()); }

    // One frame of 17 ms of game time: one step of the game's time base, then the deck panel.
    void Frame()
    {
        s_clock.m_dwNow += 17;
        Game()->GetMain()->m_byAutoPlay = Game()->m_bAutoPlay;
        Game()->RunSteps(1);
        m_panel->Update(1.0f / 60);
    }
    // Frames until the condition holds (false after a minute of game time); `each` looks at every
    // frame on the way.
    bool Run(
        const std::function<bool()>& done, const std::function<void()>& each = [] {})
    {
        for (int i = 0; i < 3600; ++i) {
            if (done())
                return true;
            Frame();
            each();
        }
        return done();
    }

    // The spin of 300 granted and presented until `moment` holds, then the double-up taken. A
    // server that books the win with the grant says 7300, one that books it later 7000.
    void StakeTheWin(const std::function<bool()>& moment, bool bookedWithGrant = true)
    {
        ASSERT_TRUE(Run([&] { return Count(MorvaneRequest::SpinData) == 1; }));
        Client().Deliver(SpinGranted(9900, kScoreBefore + (bookedWithGrant ? kWin : 0)));
        ASSERT_TRUE(Run([&] { return Main().m_byDoubleUpOffer == 1 && moment(); }));
        Press(kOffer);
        ASSERT_TRUE(Run([&] { return Main().m_byDoubleDue == 1; }));
    }

    // The first card asked for and answered; the won card's win kept with the second button.
    // `each` looks at every frame until the double-up has ended.
    void PlayCard(bool won, const std::function<void()>& each)
    {
        ASSERT_TRUE(Run([&] { return Main().m_nDoubleSteps > 20; }, each));
        Press(kFirstChoice);
        ASSERT_TRUE(Run([&] { return Count(MorvaneRequest::PerformanceValue) == 1; }, each));
        Client().Deliver(CardAnswer(0, won, won ? 2 * kWin : 0));
        each();
        if (won) {
            ASSERT_TRUE(Run([&] { return Main().m_nStageSteps >= 150; }, each));
            Press(kSecondChoice);
        }
        ASSERT_TRUE(Run([&] { return Main().m_byDoubleDue == 0; }, each));
    }
};

// The double-up taken as the offer first shows (the win not yet split from the score) and while
// the win counts up into the score, against a server that books the win with the grant and one
// that books it later: for the whole double-up the score shows the score without the staked win,
// whatever the card, never below the server's score; as it ends, the server's score and the part
// of the win it has not booked (the kept win in it, or the lost one gone).
TEST_F(MorvaneDoubleScoreTest, TheScoreLeavesTheStakedWinOutForTheWholeDoubleUp)
{
    struct Case {
        const char* name;
        std::function<bool(const CMorvaneMain&)> moment;
        bool won;
        bool bookedWithGrant;
    };
    const auto offerShows = [](const CMorvaneMain&) { return true; };
    const auto countingUp = [](const CMorvaneMain& m) {
        return m.m_nDispScore > kScoreBefore && m.m_nDispScore < kScoreBefore + kWin;
    };
    const Case cases[] = {
        {"taken as the offer shows, the card won", offerShows, true, true},
        {"taken as the offer shows, the card lost", offerShows, false, true},
        {"taken while the win counts up, the card won", countingUp, true, true},
        {"taken while the win counts up, the card lost", countingUp, false, true},
        {"booked later, taken as the offer shows, the card won", offerShows, true, false},
        {"booked later, taken while the win counts up, the card lost", countingUp, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case plays a server of its own: the spin the last case left running is owed to
        // none.
        g_MachineDuties.Reset();
        FreshGame();
        Enter();
        StakeTheWin([&] { return c.moment(Main()); }, c.bookedWithGrant);
        if (HasFatalFailure())
            return;
        int32_t other = kScoreBefore;
        PlayCard(c.won, [&] {
            if (Main().m_byDoubleDue && Shown() != kScoreBefore)
                other = Shown();
        });
        if (HasFatalFailure())
            return;
        EXPECT_EQ(other, kScoreBefore) << "the score during the double-up";
        EXPECT_EQ(Shown(), c.won ? kScoreBefore + 2 * kWin : kScoreBefore) << "as it ends";
        EXPECT_EQ(Main().m_nScore, c.bookedWithGrant ? Shown() : kScoreBefore)
            << "the server's score";
    }
}

// A won card kept, then the server refuses the game finish (33): a refusal carries no score, and
// the score shown keeps the card's win; the finish asked again and accepted brings the server's
// score, the same.
TEST_F(MorvaneDoubleScoreTest, ARefusedGameFinishKeepsTheWinOfTheCard)
{
    StakeTheWin([] { return true; });
    if (HasFatalFailure())
        return;
    PlayCard(true, [] {});
    if (HasFatalFailure())
        return;
    const int32_t kept = kScoreBefore + 2 * kWin;
    ASSERT_EQ(Shown(), kept);
    ASSERT_TRUE(Run([&] { return Count(MorvaneRequest::SpinEnd) == 1; }));
    Client().Deliver(SpinEndAnswer());
    ASSERT_TRUE(Run([&] { return Count(MorvaneRequest::GameFin) == 1; }));
    Client().Deliver(GameFinRefused());
    EXPECT_EQ(Shown(), kept);
    EXPECT_EQ(Main().m_nScore, kept);
    int32_t other = kept;
    ASSERT_TRUE(Run([&] { return Count(MorvaneRequest::GameFin) == 2; },
                    [&] { other = Shown() != kept ? Shown() : other; }));
    EXPECT_EQ(other, kept) << "while the finish is asked again";
    Client().Deliver(GameFinAccepted(9900, kept));
    EXPECT_EQ(Shown(), kept);
    EXPECT_EQ(Main().m_nScore, kept);
    EXPECT_FALSE(Main().GetLink().Playing());
}

// The first card asked for (30) and its answer never comes: the machine is entered again while the
// double-up stands. The player's press is not lost: the card is asked again once the machine is
// back, the double-up goes on with its answer, and the won card's win is the one kept.
TEST_F(MorvaneDoubleScoreTest, ACardUnansweredAcrossAReenterIsAskedAgain)
{
    StakeTheWin([] { return true; });
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Run([&] { return Main().m_nDoubleSteps > 20; }));
    Press(kFirstChoice);
    ASSERT_TRUE(Run([&] { return Count(MorvaneRequest::PerformanceValue) == 1; }));
    const int enters = Count(MorvaneRequest::Enter);
    ASSERT_TRUE(Run([&] { return Count(MorvaneRequest::Enter) == enters + 1; })) << "entered again";
    Client().Deliver(EnterAnswer(9900, kScoreBefore + kWin));
    ASSERT_TRUE(Run([&] { return Count(MorvaneRequest::PerformanceValue) == 2; }))
        << "the card asked again";
    EXPECT_EQ(Main().m_byDoubleDue, 1) << "the double-up goes on";
    EXPECT_EQ(Count(MorvaneRequest::PerformanceEnd), 0) << "not ended without its card";
    Client().Deliver(CardAnswer(0, true, 2 * kWin));
    ASSERT_TRUE(Run([&] { return Main().m_nStageSteps >= 150; }));
    Press(kSecondChoice);
    ASSERT_TRUE(Run([&] { return Main().m_byDoubleDue == 0; }));
    EXPECT_EQ(Shown(), kScoreBefore + 2 * kWin) << "the won card's win kept";
    EXPECT_EQ(Main().m_nScore, Shown());
}

}  // namespace
