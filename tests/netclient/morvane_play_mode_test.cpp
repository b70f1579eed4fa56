// A Morvane machine in a lobby deck against the dev server's play mode as it serves any player:
// the answers reach the game through the program's protocol client, the player's presses go
// through the main window's messages to the deck panel's buttons, and the game's clock is the
// only stand-in (one 1/60 s step of game time per step run).
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "CDXButton.h"
#include "CDXRadioButton.h"
#include "CMorvane.h"
#include "CMorvaneIO.h"
#include "CMorvaneMain.h"
#include "CWndDeck.h"
#include "CWndGame.h"
#include "CWndMain.h"
#include "GameFactory.h"
#include "PlayServer.h"
#include "netclient_lobby_fixture.h"

using namespace netclient_test;

namespace {

constexpr int kDeck = 0;
constexpr int32_t kKind = 2;
constexpr uint16_t kMachine = 7;

class SteppedClock : public CMorvaneIO {
public:
    uint32_t Now() override { return m_dwNow; }
    uint32_t m_dwNow = 1000;
};
SteppedClock s_clock;

CGameBase* CreateClockedMorvane(CGameDeck* deck, int32_t machine, bool demo)
{
    auto* game = new CMorvane(deck, machine, kKind, demo);
    game->SetIO(&s_clock);
    return game;
}

enum Button { kOffer = 1, kFirstChoice = 2, kSecondChoice = 3 };

class MorvanePlayModeTest : public NetClientLobbyTest {
protected:
    void SetUp() override
    {
        NetClientLobbyTest::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        RegisterGameType(kKind, CreateClockedMorvane);
        SetRow(kDeck, 0, 0);
        m_lobby = EnterLobby();
        ASSERT_NE(m_lobby, nullptr);
        m_panel = m_lobby->GetDeckPanel(kDeck);
        ASSERT_NE(m_panel, nullptr);
    }

    CMorvane* Game() const { return dynamic_cast<CMorvane*>(NetClientLobbyTest::Game(kDeck)); }
    CMorvaneMain& Main() const { return *Game()->GetMain(); }
    void Send(UINT message, int widget)
    {
        g_pWndMain->DispatchMessage(message, DXPackWidgetIds(m_panel->GetId(), widget), 0);
    }
    void Press(Button button) { Send(WM_DX_CLICK, m_panel->GetMorvaneButton(button)->GetId()); }
    void Frame()
    {
        Client().Process();
        CMorvane* game = Game();
        if (!game || !game->m_bFlag)
            return;
        game->GetMain()->m_byAutoPlay = game->m_bAutoPlay;
        s_clock.m_dwNow += 17;
        game->RunSteps(1);
    }
    template <class Condition>
    bool Run(Condition done, int seconds = 60)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    }

    CWndGame* m_lobby = nullptr;
    CWndDeck* m_panel = nullptr;
};

}  // namespace

// A player seated at a Morvane machine of the play mode as served to anyone, auto play on: within
// the first three spins a small win is offered the double-up; the deck's buttons take it, bet
// one card on red (the server's first card is red) and keep the doubled win, which the server's
// game finish then reports as the score.
TEST_F(MorvanePlayModeTest, ASmallWinIsOfferedTheDoubleUpWithinThreeSpins)
{
    devserver::PlayServer server({"127.0.0.73"}, 0, devserver::DefaultPlayAnswers());
    server.Start();
    ASSERT_TRUE(Client().Connect("127.0.0.73", server.Port()));
    ASSERT_TRUE(ProcessUntil([] { return Client().IsConnected(); }));
    ASSERT_TRUE(Client().ReqLogin("kim", "pw"));
    ASSERT_TRUE(Client().ReqMachineSelect(kDeck, kKind, kMachine));
    ASSERT_TRUE(Run([&] { return Game() && Game()->m_bFlag; }));
    Send(WM_DX_PRESS, m_panel->GetInsertButton()->GetId());
    ASSERT_TRUE(Run([&] { return Main().m_nCredit == 10000; }));
    m_panel->GetAutoPlayRadio()->SetChecked(true);
    Send(WM_DX_RADIO_SELECT, m_panel->GetAutoPlayRadio()->GetId());
    ASSERT_EQ(Game()->m_bAutoPlay, 1);

    ASSERT_TRUE(Run([&] { return Main().m_byDoubleUpOffer == 1 || Main().m_nSpinCount >= 3; }));
    ASSERT_EQ(Main().m_byDoubleUpOffer, 1) << "no offer in " << Main().m_nSpinCount << " spins";
    const int spin = Main().m_nSpinCount;
    EXPECT_EQ(Main().m_Rec.nWinAmount, 300);

    Press(kOffer);
    ASSERT_TRUE(Run([&] { return Main().m_byDoubleDue == 1 && Main().m_nDoubleSteps > 20; }));
    Press(kFirstChoice);
    ASSERT_TRUE(Run([&] { return Main().m_nValueState == 2; }));
    EXPECT_EQ(Main().m_nValueFlag, 1) << "the card won";
    EXPECT_EQ(Main().m_nWinAmount, 600);
    ASSERT_TRUE(Run([&] { return Main().m_nStageSteps >= 150; }));
    Press(kSecondChoice);
    ASSERT_TRUE(Run([&] { return Main().m_byDoubleDue == 0; }));
    ASSERT_TRUE(Run([&] {
        return Main().m_nSpinCount == spin + 1 && !Main().GetLink().Playing() &&
               Main().GetLink().SpinEnded();
    }));
    // Before the small win: a loss; the kept win is all the score.
    EXPECT_EQ(Main().m_nScore, 600);
    EXPECT_EQ(Main().m_nCredit, 10000 - 100 * (spin + 1));
    server.Stop();
}
