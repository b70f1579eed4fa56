// The win presentation: row bars, win sounds, the evaluation steps, the choice of the presentation
// state by jackpot, pattern and amount, the states' picture sequences, and the count-up.
#include <algorithm>

#include "CButtonSinHo.h"
#include "CMorvaneMain.h"

namespace {

using S = MorvaneImageSet;

// Picks and runs the win presentation of a settled spin. RunWinPresentation, called each step,
// draws the row bars and marks, then opens the presentation by holding SpinStep at 358 - v.
// RunWinStates then drives m_nWinState: state 0 evaluates the reel window for m_nPresentLength
// steps, ChooseWinState picks a show (5, 10, 20, 30, 40) or the closing state 50, and each show
// hands over to 50 after its own step count. While any state above 0 runs, CountUpWinStep moves
// the pending win onto the score, and WinStage50 ends with SpinStep 500 once the count is done.
// Each step closes with the double-up offer or the spin-end request.
constexpr int32_t kBigWinSound = 3;
constexpr int32_t kSmallWinSound = 0;
constexpr int32_t kFreeSound = 27;
constexpr int32_t kBarLineSound = 8;
constexpr int32_t kCountSound = 2;
constexpr int32_t kGunSound = 17;
constexpr int32_t kSexyReelSound = 15;
constexpr int32_t kMidAllocationSound = 6;
constexpr int32_t kJackpotFireSound = 37;
constexpr int32_t kJackpotSound = 7;

// Sounds a presentation leaves playing, stopped when a state ends or the double-up starts.
constexpr int32_t kPresentationSounds[] = {0,  2,  3,  5,  6,  7,  8,  12, 13, 14,
                                           15, 16, 17, 18, 19, 20, 27, 31, 37};

constexpr MorvaneRect kRowBar = {0, 0, 745, 26};
constexpr MorvaneRect kMarksRect = {0, 0, 161, 56};
constexpr MorvaneRect kFeverAni = {0, 0, 192, 79};
constexpr MorvaneRect kBoxAni = {0, 0, 412, 65};
constexpr MorvaneRect kBoxAni01 = {0, 0, 577, 253};
constexpr MorvaneRect kDoubleOffer = {0, 0, 151, 46};
constexpr MorvaneRect kShow = {0, 0, 800, 461};

// Top of the bar for each of the three rows; DrawWinMarks draws a bar at x 27 on a row with a win,
// a free mark or a caption cue naming it.
constexpr float kRowBarY[kMorvaneRows] = {168, 304, 440};

// Panels slots.
constexpr int32_t kBar = kMorvaneRowBar, kMarks = 8, kBoxAniSlot = 9, kBoxAni01Slot = 10,
                  kFeverAniSlot = 13;
constexpr int32_t kDoubleOfferSlot = kMorvaneDoubleOffer;  // Messages

// Fills r with a size-by-size rectangle at the origin; callers use it in a comma expression,
// (Square(400, r), r), so DrawSprite receives the filled r and the true is dropped.
bool Square(float size, MorvaneRect& r)
{
    r = {0, 0, size, size};
    return true;
}

// Advances a frame every `period` ticks of `n` and wraps after `frames`.
void Step(int32_t& frame, int32_t n, int32_t period, int32_t frames)
{
    // The frame moves only on steps where n is a multiple of period. Example with period 3 and 3
    // frames: n 3 gives frame 1, n 6 gives 2, n 9 reaches 3 and wraps to 0.
    if (n % period == 0 && ++frame >= frames)
        frame = 0;
}

}  // namespace

void CMorvaneMain::StopPresentationSounds()
{
    // Called by the double-up trigger, the reshow, the game end and the round reset, whatever
    // state is running.
    for (int32_t row : kPresentationSounds)
        StopSound(row);
}

void CMorvaneMain::SplitWin()
{
    // Size class from the amount: 1000 and up is 2, 300 to 999 is 1, below 300 is 0; e.g. 450
    // gives 1.
    m_nWinSizeClass = m_nWinAmount >= 1000 ? 2 : m_nWinAmount >= 300 ? 1 : 0;
    // The whole win becomes the pending amount that the count-up then moves onto the score step by
    // step.
    m_nPendingWin = m_nWinAmount;
    SetWinAmount(m_nWinAmount);
    // The count-up shows the win arriving on the score before it.
    if (m_nPendingWin > 0)
        SetScore(ScoreToShow(), true);
}

int32_t CMorvaneMain::ChooseWinState() const
{
    // Checks run in priority order and the first match wins: a jackpot value above 200 outside a
    // series beats every pattern and amount.
    if (m_Rec.jackValue > 200 && m_Rec.Seriescount == 0)
        return 5;
    const MorvaneWindow window = MorvaneWindowOf(m_Rec.nReelSet, m_Rec.Array);
    // A row whose every cell is MSYM_A picks state 10 before any amount is looked at.
    for (const auto& row : window.aCell)
        if (std::all_of(std::begin(row), std::end(row), [](int32_t c) { return c == MSYM_A; }))
            return 10;
    // WinHaveFlag 1 goes straight to the closing state 50 without a show, whatever the amount.
    if (m_Rec.WinHaveFlag == 1)
        return 50;
    const int32_t win = m_nWinAmount;
    // Amount thresholds from the top: 32000 and up gives 20, 20000 to 31999 gives 30, 10000 to
    // 19999 gives 40; e.g. 15000 gives 40.
    if (win >= 32000)
        return 20;
    if (win >= 20000)
        return 30;
    if (win >= 10000)
        return 40;
    // Below 10000, a row whose second and third cells are the same bar symbol and match the first
    // or the fourth cell (three alike in a row) picks 41; anything else closes with 50.
    for (const auto& row : window.aCell)
        if (IsMorvaneBar(row[1]) && row[1] == row[2] && (row[0] == row[1] || row[3] == row[1]))
            return 41;  // 40 with the bar-line sound
    return 50;
}

bool CMorvaneMain::ShowsWin() const
{
    // Without a row win, a free mark or a caption cue no presentation runs, and RunFeverOrEndGame
    // treats any win amount as left to the reels' rest.
    return m_Rec.Win[0] > 0 || m_Rec.Win[1] > 0 || m_Rec.Win[2] > 0 || m_Rec.Free[0] > 0 ||
           m_Rec.Free[1] > 0 || m_Rec.Free[2] > 0 || m_Rec.CaptionCue > 0;
}

void CMorvaneMain::RunWinPresentation()
{
    const int32_t v = SpinStepValue;
    // Nothing happens outside a spin, for a spin with nothing to show, or once WinStage50 or the
    // reshow has set m_byPresentDone.
    if (!ShowsWin() || !m_bySpinInProgress || m_byPresentDone)
        return;
    // A spin that ends a fever is presented too: its fever end runs once the win is counted.
    if (ReelSettle[3] < m_nSettleWait)
        return;
    const bool anyFree = m_Rec.Free[0] > 0 || m_Rec.Free[1] > 0 || m_Rec.Free[2] > 0;
    // Blink phase shared by the marks and boxes: on for the first 15 of every 30 steps.
    const bool blink = m_nStepCount % 30 < 15;

    PlayWinSound(anyFree);
    DrawWinMarks(blink);
    DrawFreeMarks(anyFree, blink);
    OpenWinStates(v, blink);
    RunWinStates(v);
    ShowWinDigits();

    // Double-up offer, or the spin end at once. The offer stands only where the record lets a
    // press start the double-up: an offer no press can take would leave the deck's button lit
    // for nothing.
    if (m_nWinAmount >= 1 && m_nWinAmount <= 500 && DoubleUpCued() &&
        (m_byDoubleDue || m_Rec.FireValue <= 0)) {
        // With the double-up already running the offer is withdrawn, so the sprite is not drawn
        // and the flag TriggerDoubleUp reads is off while the cards play.
        if (m_byDoubleDue) {
            m_byDoubleUpOffer = 0;
        } else {
            DrawSprite(324, 488, S::Messages, kDoubleOfferSlot, kDoubleOffer);
            m_byDoubleUpOffer = 1;
        }
    } else {
        // The spin end is sent once: SpinEndRequested keeps later steps from sending it again, and
        // nothing is sent while the double-up is due or without a server.
        if (!m_byDoubleDue && Networked() && !m_pLink->SpinEndRequested())
            m_pLink->ReqSpinEnd();
        m_byDoubleUpOffer = 0;
    }
}

void CMorvaneMain::PlayWinSound(bool anyFree)
{
    // m_byWinSoundDone lets a win sound start only on the first presented step; a spin with any
    // free mark plays neither, and 2000 and up takes the big sound.
    if (!m_byWinSoundDone) {
        m_byWinSoundDone = 1;
        if (!anyFree && m_nWinAmount >= 2000)
            PlaySound(kBigWinSound);
        else if (!anyFree && m_nWinAmount > 0)
            PlaySound(kSmallWinSound);
    }
}

void CMorvaneMain::DrawWinMarks(bool blink)
{
    for (int row = 0; row < kMorvaneRows; ++row)
        if ((m_Rec.Win[row] > 0 && !m_byDoubleShown) || m_Rec.Free[row] > 0 ||
            m_Rec.CaptionCue == row + 1)
            DrawSprite(27, kRowBarY[row], S::Panels, kBar, kRowBar);
    // The two bottom marks blink with the shared phase; the left one appears once ReelSettle[3]
    // passes the settle wait, the right one once it passes m_nPresentLength - 60.
    if (m_nWinAmount > 0 && !m_byDoubleShown && blink) {
        if (ReelSettle[3] > m_nSettleWait)
            DrawSprite(371, 544, S::Panels, kMarks, kMarksRect);
        if (ReelSettle[3] > m_nPresentLength - 60)
            DrawSprite(628, 544, S::Panels, kMarks, kMarksRect);
    }
}

void CMorvaneMain::DrawFreeMarks(bool anyFree, bool blink)
{
    if (anyFree) {
        if (blink)
            DrawSprite(0, 0, S::Panels, kFeverAniSlot, kFeverAni);
        // The free sound starts on the first free step and is stopped on the 100th; the counter
        // keeps rising afterwards, so neither call repeats.
        if (m_nFreeSoundSteps == 0)
            PlaySound(kFreeSound);
        if (++m_nFreeSoundSteps == 100)
            StopSound(kFreeSound);
    }
}

void CMorvaneMain::OpenWinStates(int32_t v, bool blink)
{
    // A due double-up or a reshow moves SpinStep to 359 - v, where RunWinStates runs no state, and
    // marks the double-up shown so the win bars and marks disappear.
    if (m_byDoubleDue || m_byReshow) {
        m_byDoubleShown = 1;
        SpinStep = 359 - v;
    } else if (!m_byReshow && ReelSettle[3] >= m_nSettleWait + 5) {
        SpinStep = 358 - v;
        if (blink)
            DrawSprite(194, 9, S::Panels, kBoxAniSlot, kBoxAni);
        if (m_nWinAmount >= 2501)
            DrawSprite(110, 0, S::Panels, kBoxAni01Slot, kBoxAni01);
    }
}

void CMorvaneMain::RunWinStates(int32_t v)
{
    // States run only at SpinStep 358 - v with no double-up due, so a double-up freezes the chosen
    // state where it stands.
    if (!m_byDoubleDue && SpinStep == 358 - v) {
        switch (m_nWinState) {
        case 0: {
            // The evaluation's time windows count the presentation's steps from 0.
            m_nEvalBaseStep = SpinStep - m_nWinStateStep;
            ++m_nWinStateStep;
            EvaluateReelWindow();
            // Until m_nPresentLength evaluation steps have run the state stays 0; a win above 5000
            // holds m_nEndCount at 0 meanwhile.
            if (m_nWinStateStep < m_nPresentLength) {
                if (m_nWinAmount > 5000)
                    m_nEndCount = 0;
                break;
            }
            // After the last evaluation step the next state is picked once; 41 plays the bar-line
            // sound and then runs as 40, and the stage counters restart at 0 for the new state.
            const int32_t next = ChooseWinState();
            if (next == 41)
                PlaySound(kBarLineSound);
            m_nWinState = next == 41 ? 40 : next;
            m_nStageCount = 0;
            m_nShowStep = 0;
            SplitWin();
            break;
        }
        case 5:
            WinStage5();
            break;
        case 10:
            WinStage10();
            break;
        case 20:
            WinStage20();
            break;
        case 30:
            WinStage30();
            break;
        case 40:
            WinStage40();
            break;
        case 50:
            WinStage50();
            break;
        default:
            break;
        }
    }
    // The count-up is offered every step once a state is chosen, even while a show plays or
    // SpinStep has left 358 - v; CountUpWinStep itself holds state 50 back.
    if (m_nWinState > 0)
        CountUpWinStep();
}

void CMorvaneMain::ShowWinDigits()
{
    // The looping count sound starts when m_nEndCount is 20 with a win still to count and no fever
    // or MoSum state; WinStage50 stops it once the count is done.
    if (m_nEndCount == 20 && m_nPendingWin > 0 && m_Rec.MoSumState == 0 && m_Rec.FeverTime == 0 &&
        !m_byDoubleDue)
        PlaySound(kCountSound, true);
    // State 50 shows the pending win through its first 20 steps and while it counts up.
    const bool counting = m_nEndCount > 20 && m_nPendingWin > 0 && !m_byDoubleDue;
    // Before state 50 the digits blink on the settle counter, shown for 20 of every 30 steps; e.g.
    // ReelSettle[3] 45 gives 15 and shows them.
    if ((m_nWinState < 50 && ReelSettle[3] % 30 < 20) ||
        (m_nWinState == 50 && (m_nEndCount <= 20 || counting))) {
        SetWinAmount(m_nWinAmount);
        // While the double-up plays, its cards put the win at stake and show it themselves: the
        // large digits of the win before it would be stale.
        if (!m_byDoubleDue)
            DrawWinEffect();
    }
}

void CMorvaneMain::CountUpWinStep()
{
    // State 50 counts after its first 20 steps; the other states count while they show.
    if (m_nWinState == 50 && (m_nEndCount <= 20 || m_byDoubleDue))
        return;
    // Each step shows the score the count-up has reached, from where the server's score says it
    // ends: never past it, whatever the score shown started from.
    const int32_t before = m_nPendingWin;
    // before is read ahead of CountUpWin so the step that brings the pending win to 0 still sets
    // the score to its end value.
    CountUpWin();
    if (before > 0)
        SetScore(ScoreToShow(), true);
}

void CMorvaneMain::WinStage50()
{
    // Each closing step stops a set of the show's sounds; the count sound is not among them, so it
    // keeps playing while the win counts.
    StopSound(kMidAllocationSound);
    for (int32_t row : {5, 7, 12, 13, 14, 15, 16, 17, 18, 19, 20, 37})
        StopSound(row);
    ++m_nEndCount;
    // m_nEndCount counts every closing step; the close waits 20 steps and then until the count-up
    // has emptied the pending win.
    if (m_nEndCount <= 20 || m_nPendingWin > 0)
        return;
    StopSound(kCountSound);
    m_nWinAmount = 0;
    SetWinAmount(0);
    // After more than 50 further steps, and only outside a fever, SpinStep 500 and m_byPresentDone
    // end the presentation; m_nEndCount2 above 50 also counts as settled in RunFeverOrEndGame,
    // which takes the fever case.
    if (++m_nEndCount2 > 50 && m_Rec.FeverTime == 0 && m_Rec.FeverStop == 0) {
        SpinStep = 500;
        m_byPresentDone = 1;
    }
}

// States 5 and 10: the gun intro, then the jackpot show.
void CMorvaneMain::WinStage5()
{
    RunJackpotShow(true);
}
void CMorvaneMain::WinStage10()
{
    RunJackpotShow(false);
}

void CMorvaneMain::RunJackpotShow(bool jackpot)
{
    // One counter serves both shows: steps 1 to 1000 evaluate the reel window (with the fire intro
    // for the jackpot), 1001 to 2050 run the gun and the show, and above 2050 hand over to state
    // 50.
    const int32_t n = ++m_nStageCount;
    StopSound(kMidAllocationSound);
    if (n <= 1000) {
        EvaluateReelWindow();
        if (jackpot)
            DrawJackpotIntro();
        return;
    }
    // Leaving the jackpot show clears jackValue and jackpottrue, so ChooseWinState cannot pick 5
    // again and Process stops drawing the jackpot banner.
    if (n > 2050) {
        m_nWinState = 50;
        if (jackpot) {
            m_Rec.jackValue = 0;
            m_Rec.jackpottrue = 0;
        }
        return;
    }
    if (jackpot)
        StopSound(kJackpotFireSound);
    // m_nShowStep 0 is the gun: its frame advances on steps where n % 10 is 1 and, once past 18,
    // stays on 18 with m_nShowStep set to 20, so the next step starts the show.
    if (m_nShowStep == 0) {
        PlaySound(kGunSound);
        if (n % 10 == 1 && ++m_nGunFrame > 18) {
            m_nGunFrame = 18;
            m_nShowStep = 20;
        }
        if (m_nShowStep == 0)
            DrawSprite(0, 82, S::Gun, m_nGunFrame, kShow);
        return;
    }
    DrawSprite(0, 82, S::JackpotStars, (n / 10) % 2, kShow);
    DrawFireworks(n, 5, 5);
    Step(m_nNeonFrame, n, 3, 3);
    DrawSprite(0, 82, S::Neon, m_nNeonFrame, kShow);
    // n is above 1000 here, so the n >= 600 tests hold on every show step and the banner shows for
    // both kinds.
    const bool banner = !jackpot || n >= 600;
    if (jackpot) {
        DrawSprite(204, 129, S::JackpotGirl, 0, {0, 0, 400, 414});
        if (n % 50 < 20)
            DrawSprite(351, 210, S::JackpotGirl, 1, {0, 0, 94, 107});
        // Frames 2 to 6 play once, one every 20 steps, and are no longer drawn after m_nMunFrame
        // reaches 5.
        if (n >= 600 && m_nMunFrame < 5) {
            DrawSprite(239, 130, S::JackpotGirl, 2 + m_nMunFrame, {0, 0, 215, 277});
            if (n % 20 == 0)
                ++m_nMunFrame;
        }
    } else {
        // The strip holds two 264-wide pictures side by side; left flips between 0 and 264 every
        // 20 steps, e.g. n 1020 gives (51 % 2) * 264 = 264.
        const float left = ((n / 20) % 2) * 264.0f;
        DrawSprite(290, 189, S::JackpotGirlStrip, 0, {left, 0, left + 264, 354});
    }
    if (banner) {
        // Banner rows are 85 pixels high, one of 10, advancing every 5 steps.
        Step(m_nBannerRow, n, 5, 10);
        DrawSprite(161, 403, S::JackpotBanner, 0,
                   {0, 85.0f * m_nBannerRow, 484, 85.0f * m_nBannerRow + 85});
    }
}

void CMorvaneMain::DrawFireworks(int32_t n, int32_t period, int32_t period512)
{
    MorvaneRect r;
    // Each firework counter wraps at its own frame count; the four smaller ones move every period
    // steps, the two 512 ones every period512 steps.
    Step(m_anFirework[0], n, period, 10);
    Step(m_anFirework[1], n, period, 31);
    Step(m_anFirework[2], n, period, 16);
    Step(m_anFirework[3], n, period, 16);
    Step(m_anFirework[4], n, period512, 29);
    // With the period of 5 used here, n + 7 makes the second 512 firework advance on other steps
    // than the first, so the two drawn at the same place are out of step.
    Step(m_anFirework[5], n + 7, period512, 29);
    DrawSprite(0, 83, S::Firework400, m_anFirework[0], (Square(400, r), r));
    DrawSprite(15, 100, S::Firework320, m_anFirework[1], (Square(320, r), r));
    DrawSprite(300, 83, S::Firework304, m_anFirework[2], (Square(304, r), r));
    DrawSprite(550, 180, S::Firework240, m_anFirework[3], (Square(240, r), r));
    DrawSprite(288, 0, S::Firework512, m_anFirework[4], (Square(512, r), r));
    DrawSprite(288, 0, S::Firework512, m_anFirework[5], (Square(512, r), r));
}

void CMorvaneMain::DrawDancers(int32_t n, int32_t period)
{
    // The dancers' frame runs up to 35 and back down to 0, one frame every period steps, the
    // direction flipping at either end.
    if (n % period == 0) {
        if (!m_byDanceBack && ++m_nDanceFrame >= 35)
            m_byDanceBack = 1;
        else if (m_byDanceBack && --m_nDanceFrame <= 0)
            m_byDanceBack = 0;
    }
    for (float x : {18.0f, 211.0f, 404.0f, 597.0f})
        DrawSprite(x, 196, S::Dance, m_nDanceFrame, {0, 0, 186, 321});
}

void CMorvaneMain::WinStage20()
{
    // State 20: the gun, then lights, dancers, neon and fireworks timed from its own show counter,
    // and state 50 after step 1450.
    const int32_t n = ++m_nStageCount;
    if (n > 1450) {
        m_nWinState = 50;
        return;
    }
    if (m_nShowStep == 0) {
        PlaySound(kGunSound);
        // The gun frame advances when n % 15 is 1; passing 18 starts the show and restarts
        // m_nIntroCount, so show steps count from 1.
        if (n % 15 == 1 && ++m_nGunFrame > 18) {
            m_nGunFrame = 18;
            m_nShowStep = 20;
            m_nIntroCount = 0;
        }
        if (m_nShowStep == 0)
            DrawSprite(0, 82, S::Gun, m_nGunFrame, kShow);
        return;
    }
    // The reel sound starts on show step 11 and the fireworks join after show step 50, moving
    // every 2 steps.
    const int32_t shown = ++m_nIntroCount;
    if (shown == 11)
        PlaySound(kSexyReelSound);
    Step(m_nLightFrame, shown, 5, 11);
    for (float x : {13.0f, 209.0f, 405.0f, 601.0f})
        DrawSprite(x, 83, S::Light, m_nLightFrame, {0, 0, 196, 461});
    if (shown > 50) {
        MorvaneRect r;
        Step(m_anFirework[1], shown, 2, 31);
        Step(m_anFirework[4], shown, 2, 29);
        for (const auto& at :
             {std::pair{15.0f, 100.0f}, std::pair{300.0f, 83.0f}, std::pair{480.0f, 180.0f}})
            DrawSprite(at.first, at.second, S::Firework320, m_anFirework[1], (Square(320, r), r));
        DrawSprite(288, 0, S::Firework512, m_anFirework[4], (Square(512, r), r));
        DrawSprite(0, 0, S::Firework512, m_anFirework[4], (Square(512, r), r));
    }
    DrawDancers(shown, 4);
    Step(m_nNeonFrame, shown, 3, 3);
    DrawSprite(0, 82, S::Neon, m_nNeonFrame, kShow);
}

void CMorvaneMain::WinStage30()
{
    const int32_t n = ++m_nStageCount;
    // State 30: the reel sound is played on each of the first 9 steps and the dancers advance
    // every 5 steps, until state 50 after step 1300.
    if (n > 1300) {
        m_nWinState = 50;
        return;
    }
    if (n <= 9)
        PlaySound(kSexyReelSound);
    DrawDancers(n, 5);
}

// The firework stage: the four firework scenes in turn until step 1100, then state 50.
void CMorvaneMain::WinStage40()
{
    const int32_t n = ++m_nStageCount;
    if (n > 1100) {
        m_nWinState = 50;
        return;
    }
    // Frames are advanced before the scene draws them; when the scene's longest firework has run
    // out every counter goes back to 0 and the scenes follow 0, 20, 30, 40, then 0 again.
    const bool done = StepFireworks(n);
    DrawFireworkScene();
    if (done) {
        std::fill(std::begin(m_anFirework), std::end(m_anFirework), 0);
        m_nFireworkScene = m_nFireworkScene == 0    ? 20
                           : m_nFireworkScene == 20 ? 30
                           : m_nFireworkScene == 30 ? 40
                                                    : 0;
    }
}

// Advances the frames of the scene's fireworks on step n, each at its own rate; true when the
// scene's longest firework has run out.
bool CMorvaneMain::StepFireworks(int32_t n)
{
    int32_t* fw = m_anFirework;
    bool done = false;
    // Scenes 0 and 30 end when counter 1 (the 320 firework) reaches 31; scenes 20 and 40 when
    // counter 4 (a 512 firework) reaches 29.
    if (m_nFireworkScene == 0 || m_nFireworkScene == 30) {
        if (n % 4 == 0)
            ++fw[0];
        if (n % 3 == 0)
            ++fw[2];
        if (n % 2 == 0) {
            ++fw[1];
            ++fw[3];
            ++fw[4];
        }
        done = fw[1] >= 31;
    } else {
        if (n % 2 == 0) {
            ++fw[4];
            ++fw[5];
        }
        if (n % 4 == 0)
            ++fw[3];
        done = fw[4] >= 29;
    }
    // Counters that do not end a scene wrap at their frame counts here; counters 1 and 4 grow on
    // and are clamped where drawn.
    fw[0] %= 10;
    fw[2] %= 16;
    fw[3] %= 16;
    fw[5] %= 29;
    return done;
}

// The fireworks of the current scene (0, 20, 30 or 40) on their frames.
void CMorvaneMain::DrawFireworkScene()
{
    MorvaneRect r;
    const int32_t* fw = m_anFirework;
    // The ending counters can pass their last frame within a scene, so they are clamped to it: 28
    // for the 512 firework, 30 for the 320 one.
    const int32_t f512 = std::min(fw[4], 28), f320 = std::min(fw[1], 30);
    switch (m_nFireworkScene) {
    case 0:
        DrawSprite(260, 140, S::Firework240, fw[3], (Square(240, r), r));
        DrawSprite(288, 0, S::Firework512, f512 % 29, (Square(512, r), r));
        DrawSprite(0, 88, S::Firework512, f512 % 29, (Square(512, r), r));
        DrawSprite(400, 200, S::Firework400, fw[0], (Square(400, r), r));
        DrawSprite(0, 0, S::Firework320, f320, (Square(320, r), r));
        DrawSprite(0, 296, S::Firework304, fw[2], (Square(304, r), r));
        break;
    case 20:
        DrawSprite(0, 0, S::Firework512, f512, (Square(512, r), r));
        DrawSprite(0, 88, S::Firework512, fw[5], (Square(512, r), r));
        DrawSprite(380, 0, S::Firework240, fw[3], (Square(240, r), r));
        DrawSprite(380, 360, S::Firework240, fw[3], (Square(240, r), r));
        break;
    case 30:
        DrawSprite(260, 140, S::Firework240, fw[3], (Square(240, r), r));
        DrawSprite(480, 280, S::Firework320, f320, (Square(320, r), r));
        DrawSprite(0, 280, S::Firework320, f320, (Square(320, r), r));
        DrawSprite(396, 0, S::Firework304, fw[2], (Square(304, r), r));
        DrawSprite(0, 200, S::Firework400, fw[0], (Square(400, r), r));
        break;
    default:
        DrawSprite(0, 88, S::Firework512, f512, (Square(512, r), r));
        DrawSprite(288, 88, S::Firework512, fw[5], (Square(512, r), r));
        DrawSprite(0, 360, S::Firework240, fw[3], (Square(240, r), r));
        DrawSprite(560, 0, S::Firework240, fw[3], (Square(240, r), r));
        break;
    }
}

void CMorvaneMain::DrawJackpotIntro()
{
    // Intro steps count from 1: the looping fire sound starts on step 2 and the 25 fire frames
    // advance every 10 steps.
    const int32_t n = ++m_nIntroCount;
    if (n == 2)
        PlaySound(kJackpotFireSound, true);
    Step(m_nFireFrame, n, 10, 25);
    DrawSprite(0, 84, S::Fire, m_nFireFrame, {0, 0, 800, 458});
}

void CMorvaneMain::DrawJackpot()
{
    // Process calls this on every step while jackpottrue is 1, until the jackpot show clears it.
    PlaySound(kJackpotSound);
    DrawSprite(161, 403, S::JackpotBanner, 0, {0, 0, 484, 85});
}

void CMorvaneMain::DrawWinEffect()
{
    // The pending win in large digits without leading zeros, commas after millions and thousands,
    // centred: seven digits start at x 4. Once the whole win is counted nothing is left to show.
    constexpr float kDigit = 104, kComma = 32;
    if (m_nPendingWin <= 0)
        return;
    // Values above 9999999 are drawn as 9999999, the most that seven digits hold.
    const int32_t value = std::min(m_nPendingWin, 9999999);
    int32_t digits[7];
    int32_t count = 0;
    // Digits are collected least significant first; the count == 0 test makes the loop take at
    // least one digit.
    for (int32_t rest = value; count == 0 || rest > 0; rest /= 10)
        digits[count++] = rest % 10;
    const int32_t commas = count > 6 ? 2 : count > 3 ? 1 : 0;
    const float full = 7 * kDigit + 2 * kComma;
    const float width = count * kDigit + commas * kComma;
    // Centres on the full seven-digit width of 792: e.g. 12345 has 5 digits and 1 comma, width
    // 552, so x starts at 4 + 240 / 2 = 124.
    float x = 4 + (full - width) / 2;
    // WinMark 2 puts the digits high at y 85; any other value at y 240.
    const float y = m_Rec.WinMark == 2 ? 85 : 240;
    for (int32_t i = count - 1; i >= 0; --i) {
        DrawSprite(x, y, S::SmallDigits, digits[i], {0, 0, 104, 144});
        x += kDigit;
        // A comma follows the digit at index 6 (millions) and index 3 (thousands), drawn lower at
        // y + 102 from slot 10; for 12345 only the one after the 2 appears.
        if (i == 6 || i == 3) {
            DrawSprite(x, y + 102, S::SmallDigits, 10, {0, 0, 32, 42});
            x += kComma;
        }
    }
}
