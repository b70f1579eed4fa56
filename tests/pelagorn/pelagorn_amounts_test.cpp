// Extreme meters from the server, read from answer bytes by the game's records and handed to its
// server link: the gift meter, coins in play, credit and the gift-out sums are clamped to the
// int32 range, never overflowed.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "CPelagornProbClient.h"
#include "CPelagornRecords.h"
#include "CXDrawFRAME.h"
#include "pelagorn_game_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes v as four little-endian bytes starting at b[at], going through uint32_t so that negative
// values keep their two's-complement bits: Put(b, 0, 10000) stores 10 27 00 00, and Put(b, 0, -1)
// stores FF FF FF FF. The caller must size b so that at + 4 fits.
void Put(Bytes& b, size_t at, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

// The enter-answer fields these tests vary. The non-zero defaults give a coin threshold of 100 and
// a gift maximum of 20000 paid in units of 5000. Enter writes the fields at offsets 0 to 24 and 97
// of the record.
struct EnterMeters {
    int32_t credit = 0;
    int32_t gift = 0;
    int32_t spin = 0;
    int32_t coinThreshold = 100;
    int32_t giftMaximum = 20000;
    int32_t giftUnit = 5000;
    int32_t giftOutLimit = 4;
    int32_t highPrizeMode = 0;
};

// Each helper builds an answer record from zero-filled bytes and hands it to the game's own link.
// Before that, it marks the matching request as sent at the current game time, so the link sees
// the answer as one it is waiting for.
class PelagornAmounts : public PelagornGameTest {
protected:
    CPelagornProbClient& Link() { return *m_game->GetProbClient(); }

    void Enter(const EnterMeters& m)
    {
        // The body is zeroed and sized to the whole record, so any field Enter does not set reads
        // as 0.
        Bytes body(CPelagornEnterRecord::kSize, 0);
        Put(body, 0, m.credit);
        Put(body, 4, m.gift);
        Put(body, 8, m.spin);
        Put(body, 12, m.coinThreshold);
        Put(body, 16, m.giftMaximum);
        Put(body, 20, m.giftUnit);
        Put(body, 24, m.giftOutLimit);
        Put(body, 97, m.highPrizeMode);
        CPelagornEnterRecord record;
        record.Read(body.data(), body.size());
        AwaitAnswer(Link(), PelagornRequest::Enter, m_game->GetTimeMs());
        Link().OnEnter(record);
    }
    // Writes 3 at offset 0 and the amount at offset 38, then passes the record as an accepted
    // item-hit answer.
    void ItemHitGift(int32_t amount)
    {
        Bytes body(CPelagornItemRecord::kSize, 0);
        Put(body, 0, 3);
        Put(body, 38, amount);
        CPelagornItemRecord record;
        record.Read(body.data(), body.size());
        AwaitAnswer(Link(), PelagornRequest::ItemHit, m_game->GetTimeMs());
        Link().OnItemHit(true, record);
    }
    void CoinDrop(bool fromCredit)
    {
        // Sets only the 4-byte value at offset 8, as 1 or 0. The link test shows that offsets 0
        // and 4 of this record carry the credit and gift meters.
        Bytes body(16, 0);
        Put(body, 8, fromCredit ? 1 : 0);
        CPelagornCoinDropRecord record;
        record.Read(body.data(), body.size());
        AwaitAnswer(Link(), PelagornRequest::CoinDrop, m_game->GetTimeMs());
        Link().OnCoinDrop(true, record);
    }
    // A ticket-out answer that leaves no gift-out pending and sets the meters again.
    void TicketOut(int32_t gift, int32_t spin)
    {
        // Only the gift (offset 12) and spin (offset 16) are set. Every other byte is 0, including
        // whatever marks a gift-out as still pending.
        Bytes body(28, 0);
        Put(body, 12, gift);
        Put(body, 16, spin);
        CPelagornTicketOutRecord record;
        record.Read(body.data(), body.size());
        AwaitAnswer(Link(), PelagornRequest::TicketOut, m_game->GetTimeMs());
        Link().OnTicketOut(true, record);
    }
    // The automatic gift-out waits until the gift meter's count-up has reached its target.
    void SettleGiftDisplay()
    {
        // A fatal ASSERT here returns from this helper only, not from the test that called it.
        CXDrawFRAME* frame = Scene().m_pFrame;
        ASSERT_NE(frame, nullptr);
        CXDrawNUMBER* number = frame->m_Scores.GetAt(CXDrawFRAME::kGiftScore);
        ASSERT_NE(number, nullptr);
        // Copies the target into the shown value, so the count-up reads as finished without
        // running any frames.
        number->m_dShown = number->m_dwTarget;
    }
};

}  // namespace

// Expected sums are the int32 sum clamped to [INT_MIN, INT_MAX]. For example, INT_MAX + 1 stays
// INT_MAX, and INT_MIN + -1 stays INT_MIN. The case -1 + INT_MAX gives INT_MAX - 1 exactly, so it
// checks that in-range sums are not altered.
TEST_F(PelagornAmounts, ItemGiftAmountAddsToTheGiftMeterClamped)
{
    struct Case {
        int32_t gift;
        int32_t amount;
        int32_t expected;
    };
    const Case cases[] = {
        {INT_MAX, INT_MAX, INT_MAX}, {INT_MAX, 1, INT_MAX}, {INT_MIN, -1, INT_MIN},
        {INT_MIN, INT_MIN, INT_MIN}, {0, -1, -1},           {-1, INT_MAX, INT_MAX - 1},
    };
    for (const Case& c : cases) {
        // Each case builds a fresh game, so meters from one case never carry into the next.
        MakeGame();
        EnterMeters m;
        m.gift = c.gift;
        Enter(m);
        ItemHitGift(c.amount);
        EXPECT_EQ(Scene().m_iGift, c.expected) << c.gift << " + " << c.amount;
    }
}

// Each drop from credit adds the threshold to coins in play and takes it from credit, flooring
// credit at 0. Trace for credit -1 and threshold 1073741824: coins go 2^30, then 2^31, which
// clamps to INT_MAX, and credit stays 0. Trace for credit INT_MAX and threshold 1: coins end at 2
// and credit at INT_MAX - 2.
TEST_F(PelagornAmounts, CoinDropsMoveCoinsInPlayAndCreditClamped)
{
    struct Case {
        int32_t credit;
        int32_t threshold;
        int32_t coinsInPlay;  // after two drops
        int32_t creditAfter;  // never below 0
    };
    const Case cases[] = {
        {INT_MIN, INT_MAX, INT_MAX, 0},
        {INT_MAX, INT_MAX, INT_MAX, 0},
        {INT_MAX, 1, 2, INT_MAX - 2},
        {-1, 1073741824, INT_MAX, 0},
    };
    for (const Case& c : cases) {
        MakeGame();
        EnterMeters m;
        m.credit = c.credit;
        m.coinThreshold = c.threshold;
        Enter(m);
        for (int i = 0; i < 2; ++i)
            CoinDrop(true);
        EXPECT_EQ(Scene().m_iCoinsInPlay, c.coinsInPlay) << c.credit << " " << c.threshold;
        EXPECT_EQ(Scene().m_iCredit, c.creditAfter) << c.credit << " " << c.threshold;
    }
}

// With a unit of 1 and a limit of 4, each gift-out starts 4 units, so two give 8. The remainder
// INT_MAX - 4, added twice, clamps to INT_MAX, and SPIN INT_MAX added twice also clamps. In the
// third case each gift-out pays the whole 2^30 meter, so two give 2^31, clamped to INT_MAX. No
// remainder is left, and INT_MIN twice clamps to INT_MIN.
TEST_F(PelagornAmounts, GiftOutSumsClamped)
{
    struct Case {
        const char* name;
        EnterMeters meters;
        int32_t giftsStarted;  // after two gift-outs
        int32_t bonus;         // the remainder of GIFT added to the bonus of its kind
        int32_t skipCount;     // SPIN added at each gift-out
    };
    auto meters = [](int32_t gift, int32_t spin, int32_t limit, int32_t highPrize) {
        EnterMeters m;
        m.gift = gift;
        m.spin = spin;
        m.giftUnit = 1;
        m.giftMaximum = 1 << 30;  // a meter the display shows exactly
        m.giftOutLimit = limit;
        m.highPrizeMode = highPrize;
        return m;
    };
    const Case cases[] = {
        {"remainders of a full meter", meters(INT_MAX, INT_MAX, 4, 0), 8, INT_MAX, INT_MAX},
        {"remainders to the high bonus", meters(INT_MAX, -1, 4, 1), 8, INT_MAX, -2},
        {"whole meters paid", meters(1 << 30, INT_MIN, INT_MAX, 0), INT_MAX, 0, INT_MIN},
    };
    for (const Case& c : cases) {
        MakeGame();
        Enter(c.meters);
        // Before the second round, TicketOut writes the same meters again and clears the pending
        // gift-out. The ASSERT_EQ just after it checks that clearing, so the second
        // CheckAutoGiftOut starts from the same state as the first.
        for (int i = 0; i < 2; ++i) {
            if (i == 1)
                TicketOut(c.meters.gift, c.meters.spin);
            ASSERT_EQ(Scene().m_iCommGift, 0) << c.name;
            SettleGiftDisplay();
            Scene().CheckAutoGiftOut();
            ASSERT_NE(Scene().m_iCommGift, 0) << c.name;
        }
        EXPECT_EQ(Scene().m_iGiftsStarted, c.giftsStarted) << c.name;
        EXPECT_EQ(c.meters.highPrizeMode ? Scene().m_iHighBonus : Scene().m_iNormalBonus, c.bonus)
            << c.name;
        EXPECT_EQ(Scene().m_iSkipCount, c.skipCount) << c.name;
    }
}

// Up to 3000 frames of 1/60 s each, which is 50 s of game time, are allowed for the count-up to
// reach the target. (1 << 24) + 1 is the smallest positive integer a float cannot hold.
TEST_F(PelagornAmounts, AnyGiftMeterCountsUpOnTheDisplayAndStartsTheGiftOut)
{
    struct Case {
        const char* name;
        int32_t credit;
        int32_t gift;
        int32_t giftUnit;
        int32_t giftsStarted;
    };
    // The gift display counts up to meters that no float holds exactly; the automatic gift-out
    // waits for it to arrive, then starts.
    const Case cases[] = {
        {"a full meter of INT_MAX", 0, INT_MAX, 1 << 30, 1},
        {"one unit just below the maximum, no credit", INT_MIN, INT_MAX - 1, INT_MAX - 1, 1},
        {"one unit just past float precision", INT_MIN, (1 << 24) + 1, (1 << 24) + 1, 1},
    };
    for (const Case& c : cases) {
        MakeGame();
        EnterMeters m;
        m.credit = c.credit;
        m.gift = c.gift;
        m.giftUnit = c.giftUnit;
        m.giftMaximum = INT_MAX;
        EnterGame();
        Enter(m);
        CXDrawNUMBER* number = Scene().m_pFrame->m_Scores.GetAt(CXDrawFRAME::kGiftScore);
        ASSERT_NE(number, nullptr);
        // The display target is a uint32_t, so the int32_t meter is cast for the comparison. All
        // three meters are positive, so the cast does not change their value.
        ASSERT_EQ(number->m_dwTarget, static_cast<uint32_t>(c.gift)) << c.name;
        int frames = 0;
        for (; Scene().m_iCommGift == 0 && frames < 3000; ++frames)
            Frames(1, 1.0 / 60);
        EXPECT_LT(frames, 3000) << c.name;
        EXPECT_NE(Scene().m_iCommGift, 0) << c.name;
        EXPECT_EQ(Scene().m_iGiftsStarted, c.giftsStarted) << c.name;
    }
}

// The board credit of 500 is added to the server credit with the same clamping. INT_MIN + 500 and
// -1 + 500 stay in range, while INT_MAX cannot grow.
TEST_F(PelagornAmounts, CabinetCreditAddsToTheServerCreditClamped)
{
    struct Case {
        int32_t credit;
        int32_t expected;  // after a board credit of 500
    };
    for (const Case& c :
         {Case{INT_MAX, INT_MAX}, Case{INT_MIN, INT_MIN + 500}, Case{0, 500}, Case{-1, 499}}) {
        MakeGame();
        EnterMeters m;
        m.credit = c.credit;
        Enter(m);
        // Seeding the input-money account at INT_MAX - 100 means the 500 would overflow it. The
        // test expects that account to clamp at INT_MAX as well.
        Scene().m_SaveData.m_aiAccounts[ACCOUNT_INPUT_MONEY] = INT_MAX - 100;
        Scene().OnReceive("a5\r", 3);  // a board credit frame, handled by the serial step
        // The received frame is handled by OnProcess and the credit is applied by CreditTick, so
        // both steps run in this order before the checks.
        Scene().OnProcess(0);
        Scene().CreditTick();
        EXPECT_EQ(Scene().m_iCredit, c.expected) << c.credit;
        EXPECT_EQ(Scene().m_SaveData.m_aiAccounts[ACCOUNT_INPUT_MONEY], INT_MAX) << c.credit;
    }
}
