// The game scene's money rules on a real game: coin drops, automatic gift-out, the gift-out
// accounting, ticket-out pacing, the meter displays and the enter answer's settings.
#include <gtest/gtest.h>

#include "CXDrawFRAME.h"
#include "pelagorn_game_fixture.h"

using PelagornMeters = PelagornGameTest;

// These cases use the game's defaults: coin 100, maximum 20000, unit 5000. In the first case,
// 23000 is capped at 20000, which is 4 units paid out, and the 3000 left goes to the normal bonus.
// In the second, 10099 pays 2 units and 99 goes to the bonus. In the third, a remainder of 100 is
// a whole coin, so it waits. In the fourth, a credit of 100 can still buy coins, so it waits. In
// the fifth, 4999 is less than a unit. A started gift-out also moves SPIN into the skip count.
TEST_F(PelagornMeters, AutomaticGiftOutCases)
{
    struct Case {
        const char* name;
        int32_t credit;
        int32_t gift;
        int32_t expectedCommGift;
        int32_t expectedNormalBonus;
    };
    const Case cases[] = {
        {"the maximum starts 4 units whatever the credit", 100000, 23000, 20000, 3000},
        {"whole units with no credit left", 99, 10099, 10000, 99},
        {"a remainder of a coin or more waits", 99, 10100, 0, 0},
        {"credit left for coins waits", 100, 10000, 0, 0},
        {"less than one unit", 0, 4999, 0, 0},
    };
    for (const Case& c : cases) {
        MakeGame();
        Scene().m_iCredit = c.credit;
        Scene().m_iGift = c.gift;
        Scene().m_iSpin = 3;
        Scene().CheckAutoGiftOut();
        EXPECT_EQ(Scene().m_iCommGift, c.expectedCommGift) << c.name;
        EXPECT_EQ(Scene().m_iNormalBonus, c.expectedNormalBonus) << c.name;
        if (c.expectedCommGift) {
            EXPECT_EQ(Scene().m_iGift, 0) << c.name;
            EXPECT_EQ(Scene().m_iSpin, 0) << c.name;
            EXPECT_EQ(Scene().m_iSkipCount, 3) << c.name;
        }
    }
}

TEST_F(PelagornMeters, CoinPaidFromGiftStartsAGiftOutOnlyNearAWholeUnit)
{
    struct Case {
        int32_t gift;
        int32_t expectedCommGift;
    };
    // These two gift values mark the boundary for a gift-out started by a coin drop: 10150 starts
    // one of 10000 with no coins left in play, while 10151 starts none and keeps 100 coins in
    // play.
    for (const Case c : {Case{10150, 10000}, Case{10151, 0}}) {
        MakeGame();
        Scene().m_iCredit = 0;
        Scene().m_iGift = c.gift;
        Scene().ApplyCoinDrop(false);
        EXPECT_EQ(Scene().m_iCommGift, c.expectedCommGift) << c.gift;
        EXPECT_EQ(Scene().m_iCoinsInPlay, c.expectedCommGift ? 0 : 100) << c.gift;
    }
    MakeGame();
    Scene().m_iCredit = 50;
    Scene().ApplyCoinDrop(true);
    EXPECT_EQ(Scene().m_iCredit, 0) << "CREDIT never goes below 0";
    EXPECT_EQ(Scene().m_iCoinsInPlay, 100);
}

TEST_F(PelagornMeters, CoinDropNeedsACoinOfCreditOrGift)
{
    MakeGame();
    EnterGame();
    // In auto play, a credit of 99 and a gift of 99 each fall short of the coin of 100, so no drop
    // is asked for. Raising the gift to 100 gives exactly one request until its answer arrives.
    // After that answer the gift is 0, so no further drop is asked for.
    m_game->SetAutoPlay(true);
    Scene().m_iCredit = 99;
    Scene().m_iGift = 99;
    Frames(3, 0.02);
    EXPECT_EQ(m_sender.Count(PelagornRequest::CoinDrop), 0);
    Scene().m_iGift = 100;
    Frames(3, 0.02);
    EXPECT_EQ(m_sender.Count(PelagornRequest::CoinDrop), 1) << "one request until its answer";
    CPelagornCoinDropRecord accepted;
    accepted.dwFromCredit = 0;
    m_game->GetProbClient()->OnCoinDrop(true, accepted);
    EXPECT_EQ(Scene().m_iGift, 0);
    Frames(1, 0.02);
    EXPECT_EQ(m_sender.Count(PelagornRequest::CoinDrop), 1);
}

TEST_F(PelagornMeters, TicketOutPacedUntilPaid)
{
    MakeGame();
    EnterGame();
    Scene().m_iCommGift = 5000;
    Scene().m_pOwner->GetProbClient()->StampTicketOut();
    Frames(10, 0.1);  // 1.1 s of game time
    EXPECT_EQ(m_sender.Count(PelagornRequest::TicketOut), 0);
    Frames(5, 0.1);
    EXPECT_EQ(m_sender.Count(PelagornRequest::TicketOut), 1);
    Frames(10, 0.1);
    EXPECT_EQ(m_sender.Count(PelagornRequest::TicketOut), 1)
        << "a second try within 1500 ms sends nothing";
    // A complete ticket-out answer clears the gift-out and sets credit to its value. After that,
    // further frames send no more tries.
    CPelagornTicketOutRecord paid;
    paid.bComplete = true;
    paid.iCredit = 700;
    m_game->GetProbClient()->OnTicketOut(true, paid);
    EXPECT_EQ(Scene().m_iCommGift, 0);
    EXPECT_EQ(Scene().m_iCredit, 700);
    Frames(30, 0.1);
    EXPECT_EQ(m_sender.Count(PelagornRequest::TicketOut), 1) << "paid: no more tries";
}

TEST_F(PelagornMeters, GiftShowsAtMostTheMaximum)
{
    MakeGame();
    CXDrawFRAME* frame = Scene().m_pFrame;
    ASSERT_GT(frame->m_Scores.GetSize(), CXDrawFRAME::kGiftScore);
    Scene().m_iGift = 25000;
    // The display target is capped at the gift maximum of 20000, and the gauge target at 100.0 for
    // a full meter.
    Scene().ShowGift();
    EXPECT_EQ(frame->m_Scores.GetAt(CXDrawFRAME::kGiftScore)->m_dwTarget, 20000u);
    EXPECT_FLOAT_EQ(frame->m_fGiftGaugeTarget, 100.0f);
    EXPECT_EQ(Scene().m_iGift, 25000) << "GIFT itself keeps its value";
}

// Each call adds the given number of units of 5000. A total over 20000 is refused, and nothing is
// added while a gift-out is still owed. A negative call pays units out and counts them in
// ACCOUNT_OUTPUT_GIFT. Paying 2 when only 1 is owed is ignored, and paying when nothing is owed
// changes nothing.
TEST_F(PelagornMeters, CommGiftAccounting)
{
    MakeGame();
    CXSceneGAME& s = Scene();
    s.AddCommGiftToGo(5);
    EXPECT_EQ(s.m_iCommGift, 0) << "5 units are over the gift maximum";
    s.AddCommGiftToGo(2);
    EXPECT_EQ(s.m_iCommGift, 10000);
    s.AddCommGiftToGo(1);
    EXPECT_EQ(s.m_iCommGift, 10000) << "no second gift-out while one is to be paid";
    s.AddCommGiftToGo(-1);
    EXPECT_EQ(s.m_iCommGift, 5000);
    EXPECT_EQ(s.m_SaveData.m_aiAccounts[ACCOUNT_OUTPUT_GIFT], 1);
    s.AddCommGiftToGo(-2);
    EXPECT_EQ(s.m_iCommGift, 5000) << "more gifts than are owed are not counted";
    s.AddCommGiftToGo(-1);
    EXPECT_EQ(s.m_iCommGift, 0);
    s.AddCommGiftToGo(-1);
    EXPECT_EQ(s.m_iCommGift, 0);
    EXPECT_EQ(s.m_SaveData.m_aiAccounts[ACCOUNT_OUTPUT_GIFT], 2);
}

TEST_F(PelagornMeters, EnterAnswerRefusesZeroDivisors)
{
    MakeGame();
    // Zero-filled 117 bytes, apart from credit and the oil fields. The threshold, maximum and unit
    // then arrive as 0, and the scene keeps 100, 20000 and 5000 instead. The oil gauges become 25
    // of 50 = 50.0 and 50 of 50 = 100.0.
    std::vector<uint8_t> bytes(117, 0);
    bytes[0] = 0x10;  // CREDIT 0x2710 = 10000
    bytes[1] = 0x27;
    bytes[40] = 50;  // oil maximum
    bytes[44] = 25;  // L_OIL
    bytes[48] = 50;  // R_OIL
    CPelagornEnterRecord record;
    record.Read(bytes.data(), bytes.size());
    AwaitAnswer(*m_game->GetProbClient(), PelagornRequest::Enter, m_game->GetTimeMs());
    m_game->GetProbClient()->OnEnter(record);
    CXSceneGAME& s = Scene();
    EXPECT_EQ(s.m_iCredit, 10000);
    EXPECT_EQ(s.m_iCoinThreshold, 100);
    EXPECT_EQ(s.m_iGiftMaximum, 20000);
    EXPECT_EQ(s.m_iGiftUnit, 5000);
    EXPECT_DOUBLE_EQ(s.m_pFrame->m_dLeftOilTarget, 50.0);
    EXPECT_DOUBLE_EQ(s.m_pFrame->m_dRightOilTarget, 100.0);
    EXPECT_EQ(m_game->GetSceneLOGO()->m_dElapsed, 0.0)
        << "the title's seconds count from the answer";
    // No gauge for an oil maximum of 0, and no division by it.
    s.m_iOilMaximum = 0;
    s.m_iLOil = 10;
    s.ShowOil();
    EXPECT_DOUBLE_EQ(s.m_pFrame->m_dLeftOilTarget, 50.0);
}

TEST_F(PelagornMeters, DemoStartsOnlyWithoutMoneyOnTheMachine)
{
    MakeGame();
    // The frame's two sign pieces lit, beside a piece that is not one of them.
    CXDrawFRAME& frame = *Scene().m_pFrame;
    ASSERT_GE(frame.m_Pieces.GetSize(), 3u);
    frame.m_nSignPieces[0] = 1;
    frame.m_nSignPieces[1] = 2;
    for (uint32_t piece = 0; piece < 3; ++piece)
        frame.m_Pieces.GetAt(piece)->m_nState = 1;
    // A gift of 100, which is a whole coin, keeps the demo from starting. A gift of 99 lets it
    // start: that clears the gift, switches to the logo scene and turns off only the pieces listed
    // as sign pieces (1 and 2), leaving piece 0 lit.
    Scene().m_iGift = 100;
    Scene().StartDemo(m_game->GetSceneAccount());
    EXPECT_FALSE(Scene().IsDemoMode());
    EXPECT_EQ(frame.m_Pieces.GetAt(1)->m_nState, 1) << "a demo that does not start changes nothing";
    Scene().m_iGift = 99;
    Scene().StartDemo(m_game->GetSceneAccount());
    EXPECT_TRUE(Scene().IsDemoMode());
    EXPECT_EQ(m_game->GetCurrentScene(), static_cast<CX2DSceneObject*>(m_game->GetSceneLOGO()));
    EXPECT_EQ(Scene().m_iGift, 0);
    EXPECT_EQ(frame.m_Pieces.GetAt(1)->m_nState, 0);
    EXPECT_EQ(frame.m_Pieces.GetAt(2)->m_nState, 0);
    EXPECT_EQ(frame.m_Pieces.GetAt(0)->m_nState, 1);
}
