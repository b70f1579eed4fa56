// A lost machine (its state could not be taken again) answers the player's presses: auto play
// does not show on while nothing is asked, the insert press asks nothing, and each press tells the
// player that the machine is lost and how to go on. A message the player has not yet seen waits
// its turn in the one message box instead of being replaced. A lobby deck hosts the real Morvane
// game; answers come as bodies through the program's protocol client, presses through the main
// window's procedure.
#include <gtest/gtest.h>

#include "CDXButton.h"
#include "CDXRadioButton.h"
#include "CDlgCommon.h"
#include "CDlgMachineSelect.h"
#include "CGameBase.h"
#include "CWndDeck.h"
#include "morvane_stepped_test.h"

using net_test::Hex;
using namespace netclient_test;

namespace {

class LostMachinePressTest : public MorvaneSteppedTest {
protected:
    // Machine 42 entered with credit 1000 and score 7000; a coin-in waits in vain, the machine is
    // entered again, and that enter is answered short: the machine is lost.
    void LoseTheMachine()
    {
        Client().Deliver(MorvaneEnterAnswer(1000, 7000));
        ASSERT_EQ(Game()->m_bFlag, 1);
        ASSERT_TRUE(Main().GetLink().ReqCoinIn(false));
        ASSERT_TRUE(RunUntilSent(MorvaneRequest::Enter, 1, 15100));
        Client().Deliver(Hex("1700 02 2a00 00000000 00000000"));
        ASSERT_TRUE(Game()->IsMachineLost());
        ASSERT_TRUE(BoxShows(CGameBase::kMachineLostText));
        ASSERT_EQ(Box()->GetTitle(), CGameBase::kMachineLostTitle);
    }
};

// The lost box closed, the player presses auto play, then insert: each press is told, auto play
// stays off, and nothing is asked of the server.
TEST_F(LostMachinePressTest, APressOnALostMachineIsToldAndAsksNothing)
{
    ASSERT_NO_FATAL_FAILURE(LoseTheMachine());
    CloseBox();
    ASSERT_FALSE(Box()->IsVisible());
    const size_t sent = m_sender.m_Sent.size();

    Click(m_panel->GetAutoPlayRadio());
    EXPECT_FALSE(m_panel->IsAutoPlayOn()) << "auto play shows on while nothing is asked";
    EXPECT_EQ(Game()->m_bAutoPlay, 0);
    EXPECT_TRUE(BoxShows(CGameBase::kMachineLostText)) << "the press is not told";
    EXPECT_EQ(Box()->GetTitle(), CGameBase::kMachineLostTitle);
    CloseBox();
    Run(2000);
    EXPECT_FALSE(m_panel->IsAutoPlayOn());

    Click(m_panel->GetInsertButton());
    EXPECT_TRUE(BoxShows(CGameBase::kMachineLostText)) << "the insert press is not told";
    CloseBox();
    Run(2000);
    EXPECT_EQ(m_sender.m_Sent.size(), sent) << "a lost machine asks for nothing";
    EXPECT_FALSE(Box()->IsVisible());

    // Choosing the machine again goes on: the deck's machine may be changed.
    m_lobby->OpenMachineSelect(kDeck);
    EXPECT_FALSE(BoxShows("기계를 바꿀 수 없습니다."));
    EXPECT_TRUE(m_lobby->GetMachineSelect()->IsVisible());
    m_lobby->GetMachineSelect()->Show(false);
}

// The lost box is still open when a late exchange refusal (107) comes: the lost message stays
// until the player closes it, then the refusal shows, then the box closes.
TEST_F(LostMachinePressTest, AMessageNotYetSeenWaitsForTheOneShownToBeClosed)
{
    ASSERT_NO_FATAL_FAILURE(LoseTheMachine());
    Client().Deliver(Hex("6b00 03"));
    EXPECT_TRUE(BoxShows(CGameBase::kMachineLostText)) << "replaced before it was read";
    CloseBox();
    EXPECT_TRUE(BoxShows(CDlgCommon::ErrorText(3)));
    EXPECT_EQ(Box()->GetTitle(), "환전");
    CloseBox();
    EXPECT_FALSE(Box()->IsVisible());
}

}  // namespace
