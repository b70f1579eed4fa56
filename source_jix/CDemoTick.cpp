// The game tick (engine state 3): previews, background, devil crossing, spin, reel frame,
// big-win digits, side figures, bonus wheel, character presentations, win presentation, launch
// marker, ticket-out, play start, coin flight, attract mode and counters, in that order.
#include <iterator>

#include "CDemo.h"
#include "CDemoLink.h"
#include "JixCoinPaths.h"
#include "JixImageList.h"
#include "JixSoundTable.h"

namespace {

// C++ `%` keeps the sign of n, so one added m folds a negative remainder into 0..m-1. For example,
// n = -3 and m = 12 give r = -3, and the result is 9. m must be positive. Every picture index
// below goes through this so that a counter holding a stray value can never index before its run.
int NonNegativeMod(int n, int m)
{
    const int r = n % m;
    return r < 0 ? r + m : r;
}

// Steps a frame counter through 0..nLast and back to 0.
void StepFrame(int32_t& nFrame, int32_t nLast)
{
    // A counter at or past nLast, or below 0, restarts at 0. With nLast = 4 the values run
    // 0,1,2,3,4,0, which is five frames. A value set out of range elsewhere is pulled back to 0 on
    // its next step.
    nFrame = (nFrame >= nLast || nFrame < 0) ? 0 : nFrame + 1;
}

// Image slots of the pictures the tick draws.
constexpr int kGroundCrackSlot = 1091;  // the first companion's three preview pictures
constexpr int kDevilSlot = 90;          // devil frames 0..4
constexpr int kPlainFrameSlot = kJixPlainFrameSlot;
constexpr int kLitFrameSlot = kJixLitFrameSlot;
constexpr int kFeverFrameSlot = 77;
constexpr int kBigWinDigitSlot = 477;  // five runs of 19 frames
constexpr int kBigWinPictureSlot = 1464;
constexpr int kMarkerSlot = 23;
constexpr int kInsertCoinSlot = 21;
constexpr int kCoinSlot = 24;
constexpr int kCommaSlot = 86;
constexpr int kWinDigitSlot = 892;
constexpr int kScoreDigitSlot = 902;
constexpr int kCreditDigitSlot = 912;
constexpr int kCreditLabelSlot = 87;
constexpr int kGiftLabelSlot = 88;
constexpr int kSpinLabelSlot = 89;

// The plain, lit, fever and series pictures are all drawn at this one point, so each later picture
// covers the earlier one exactly.
constexpr int kReelFrameX = 696;
constexpr int kReelFrameY = 283;

// The presentation picture of a series code: codes x40..x42 (fruit to seven) and 830..1042 (the
// bars) have one each, every code from 1140 on shows the jackpot. 0 for none.
int SeriesPictureSlot(int32_t nCode)
{
    // Each run covers three consecutive codes, nFirstCode to nFirstCode + 2, which map to three
    // consecutive slots.
    struct Run {
        int32_t nFirstCode;
        int nFirstSlot;
    };
    static constexpr Run kRuns[] = {{340, 74}, {440, 71},  {540, 68}, {640, 65},
                                    {740, 62}, {830, 52},  {840, 43}, {930, 55},
                                    {940, 46}, {1030, 58}, {1040, 49}};
    // This is tested before the table, so a code of 1140 or more returns 61 without a search.
    if (nCode >= 1140)
        return 61;
    // The runs do not overlap, because each spans 3 codes and they start at least 10 apart. For
    // example, code 1042 falls in {1040, 49} and gives 49 + 2 = 51, and code 441 gives 72.
    for (const Run& run : kRuns)
        if (nCode >= run.nFirstCode && nCode <= run.nFirstCode + 2)
            return run.nFirstSlot + (nCode - run.nFirstCode);
    // 0 reads as false in DrawReelFrame's `if` initializer, so a code with no picture draws
    // nothing over the frame.
    return 0;
}

// The side figures in drawing order: the run of 20 frames, where it stands, and the character
// action that shows this figure itself (the figure is then left out).
struct SideFigure {
    // The first of 20 frames. All four figures are indexed by the shared m_nFrameA, so they
    // animate in step.
    int nFirstSlot;
    int x, y;
    // Compared with m_nActionJix. While they are equal, the character picture stands in for this
    // figure.
    int32_t nAction;
};
constexpr SideFigure kSideFigures[] = {
    {812, 271, 291, 3},  // second companion
    {852, 362, 214, 4},  // third companion
    {872, 371, 354, 2},  // first companion
    {832, 353, 278, 1},  // main character
};

// Bands of the bonus wheel from its offset w: level k for w + from <= t < w + to (mod 768).
struct WheelBand {
    // Offsets in wheel units from 0 to 768. Each band starts where the previous one ends, so
    // together they cover the whole turn.
    int nFrom, nTo;
};
constexpr WheelBand kWheelBands[7] = {{0, 120},   {120, 210}, {210, 360}, {360, 410},
                                      {410, 580}, {580, 630}, {630, 768}};

// The seven wheel pockets: still picture, animation run and the frame counter that drives it.
struct Pocket {
    // nStillSlot is drawn while the pocket is not the decided level. nFrames is the modulus for
    // its animation, and nCounter is the index into m_anPocketFrame.
    int nStillSlot;
    int nFirstSlot;
    int nFrames;
    int nCounter;
};
// Entry k - 1 is the pocket for bonus level k. The first and seventh use the same pictures but
// different counters.
constexpr Pocket kPockets[7] = {
    {741, 698, 8, 1},   // Dd9
    {742, 706, 8, 1},   // Dd10
    {743, 690, 8, 2},   // Dd11
    {744, 722, 9, 0},   // Dd12
    {745, 731, 10, 3},  // Dd13
    {746, 714, 8, 1},   // Dd14
    {741, 698, 8, 2},   // Dd9
};
// This is the last value of each m_anPocketFrame counter. Counter 0 (0..8), counter 1 (0..7) and
// counter 3 (0..9) match their pockets' frame counts. Counter 2 runs 0..10 over 8-frame pockets,
// so the modulus in DrawWheelPockets folds 8, 9 and 10 onto 0, 1 and 2.
constexpr int32_t kPocketLast[4] = {8, 7, 10, 9};

// Sound cues of a character action: preview counter value -> sound row.
struct Cue {
    // Matched against m_nPreviewCounter after that tick's step. nRow is the entry passed to
    // PlayEntry.
    int32_t nCounter;
    int nRow;
};
// Cues for action 2. Its counter runs 0..69, so every value listed here is reached once per pass.
constexpr Cue kFirstCompanionCues[] = {{8, 18},  {17, 12}, {20, 13}, {26, 12},
                                       {36, 12}, {47, 41}, {53, 14}, {62, 18}};
// Cues for action 3, whose counter runs 0..145.
constexpr Cue kSecondCompanionCues[] = {{35, 16}, {54, 19}, {98, 20}, {120, 20}};
// Cues for action 4, whose counter runs 0..124. The hold values 86 and 111 carry no cue, so a held
// counter never repeats a sound.
constexpr Cue kThirdCompanionCues[] = {{1, 37},   {32, 29},  {81, 36}, {84, 25},
                                       {108, 36}, {110, 25}, {117, 38}};

// Digits of a counter: nCount places from (x, y0) in steps of nStep, units first; places above
// the units are left out while their quotient is 0.
void DrawDigits(CDemo& demo, const int32_t* pDigits, const int32_t* pQuotients, int nCount,
                int nSlot, int x, int y0, int nStep)
{
    // The units place is drawn unconditionally, so a count of 0 still shows one digit. The loop
    // stops at the first higher place whose quotient is 0, and nothing above that place is drawn.
    for (int i = 0; i < nCount; ++i) {
        if (i > 0 && pQuotients[i] == 0)
            break;
        // Digits step along y by nStep. The modulus keeps the slot within the ten digit pictures
        // even if a stored digit lies outside 0..9.
        demo.DrawSlot(nSlot + NonNegativeMod(pDigits[i], 10), x, y0 + nStep * i);
    }
}

}  // namespace

void CDemo::TickGame()
{
    // Only the values 100 and 165 and the test m > 164 use this, here in ApplyPreviewRules and in
    // TickDevil.
    const int32_t m = m_anSeries[4] % 200;
    ApplyPreviewRules(m);     // 1
    AnimateCharacters();      // 2
    // Action 2's ground crack depends on the preview counter: 17..25 shows the first picture,
    // 26..34 the second, and 35 onward the third. Below 17 nothing is drawn. Because the counter
    // runs up to 69, the third picture stays up for the rest of the pass.
    if (m_nActionJix == 2) {  // 3
        if (m_nPreviewCounter >= 17 && m_nPreviewCounter <= 25)
            DrawSlot(kGroundCrackSlot, 840, 170);
        else if (m_nPreviewCounter >= 26 && m_nPreviewCounter <= 34)
            DrawSlot(kGroundCrackSlot + 1, 840, 170);
        else if (m_nPreviewCounter > 34)
            DrawSlot(kGroundCrackSlot + 2, 840, 170);
    }
    TickDevil(m);  // 4
    TickSpin();    // 5
    // The scroll runs after the spin step and before the frame, so the reel frame is drawn over
    // the moving reels.
    AnimateScroll();
    DrawReelFrame();             // 6
    // This is where m_nTickCount is incremented. The steps above it (TickDevil, DrawReelFrame)
    // test the previous tick's value, and the steps after it see the new one.
    StepPresentationCounters();  // 7
    DrawSideFigures();           // 8
    TickBonusWheel();            // 9
    DrawWheelPockets();          // 10
    // The action is stepped before its picture is drawn, so the picture shows this tick's preview
    // counter.
    StepCharacterAction();       // 11
    DrawCharacterPicture();
    TickWinPresentation();                                  // 12
    TickLaunchMarker();                                     // 13
    StepTicketOut(false);                                   // 14
    // Play start is asked for only while no ticket is wanted and no coin is flying. Online, the
    // request goes to the link; offline, playability is checked directly.
    if (!m_bTicketWanted && !m_bFlying && m_bPlayWanted) {  // 15
        if (IsOnline())
            m_pLink->ReqPlayStart();
        else
            CheckPlayable();
    }
    // A counter of 0 means this is the flight's first tick. The coin is reset here and takes the
    // marker's direction at this moment, so later turns of the marker do not change this coin's
    // spin.
    if (m_bFlying) {  // 16
        if (m_nFlightCounter == 0) {
            m_nCoinX = 0;
            m_nCoinFrame = 0;
            m_nCoinSpinDir = m_nLaunchDir;
        }
        ++m_nFlightCounter;
    }
    DrawAttract();                 // 17
    // The flight counter has already been incremented for this tick, so the path script sees 1 on
    // a flight's first tick.
    RunPathScript();               // 18
    DrawCoin();                    // 19
    // After 300 ticks the flight ends. The path code is cleared too, and it serves both as
    // RunPathScript's key and as the coin's base y.
    if (m_nFlightCounter > 300) {  // 20
        m_nCoinX = 0;
        m_nCoinYOffset = 0;
        m_nCoinYStep = 0;
        m_nFlightCounter = 0;
        m_bFlying = 0;
        m_bTicketShown = 0;
        m_bPlayWanted = 0;
        m_nPathCode = 0;
    }
    // Drawn late, so the big-win picture covers everything except the pin field and the counters.
    // Its frame runs 0..90, stepped every 7 ticks.
    if (m_nTotalWin >= 100000 && m_nStopTick > kAllReelsStopped)  // 21
        DrawSlot(kBigWinPictureSlot + m_nBigWinFrame, 0, 0);
    DrawPinField();
    DrawCounters();  // 22
}

void CDemo::ApplyPreviewRules(int32_t m)
{
    const int32_t nMode = m_anHint[0];
    const int32_t nKind = m_anHint[2];
    // At m == 165 in mode 1, kinds 0..2 give action 2, kinds 3..5 action 3 and kinds 6..7 action
    // 4. Kind 8 gives action 1 with stage 10, and kind 9 gives action 1. Kind 10 or more sets
    // nothing, and a negative kind falls into the first branch.
    if (m == 165 && nMode == 1) {
        if (nKind < 10)
            m_nEventKind = nKind;
        if (nKind < 3) {
            SetActionCode(2);
        } else if (nKind <= 5) {
            SetActionCode(3);
        } else if (nKind <= 7) {
            SetActionCode(4);
        } else if (nKind == 8) {
            m_nPreviewStage = 10;
            SetActionCode(1);
        } else if (nKind == 9) {
            SetActionCode(1);
        }
    } else if (m > 164 && nMode == 10 && nKind == 8) {
        m_nPreviewStage = 10;
        if (m == 165)
            SetActionCode(1);
        m_nEventKind = 10;
    }
    // Mode 5 sets action 1 on every tick with m > 164 while m_anHint[1] is below
    // PreviewEventSpin().
    if (nMode == 5 && m > 164 && m_anHint[1] < PreviewEventSpin() && nKind == 9) {
        SetActionCode(1);
        m_nEventKind = 9;
    }
    // Kinds 6 and 7 are the ones mapped to action 4 above. At m == 100 their preview counter and
    // both hold counters start from 0.
    if (m == 100 && nKind > 5 && nKind < 8) {
        m_nPreviewCounter = 0;
        m_anHoldCounter[0] = 0;
        m_anHoldCounter[1] = 0;
    }
    // With no action running, entry 9 is stopped only while its flag is set. Clearing the flag
    // keeps StopEntry from being called again on every later tick.
    if (m_nActionJix == 0) {
        m_nAction1Counter = 0;
        if (m_bAction1Sound)
            StopEntry(9);
        m_bAction1Sound = 0;
    }
}

// While m_nDevilAction is 1, the count rises once per tick and the devil is drawn at x = 1280 -
// count, so it walks left. When the count reaches 1380 with m_anFever[5] == 1, the flag sets (x =
// -100) and counting stops until an action starts or m_anFever[5] becomes 2.
void CDemo::TickDevil(int32_t m)
{
    if (m_nDevilAction == 1) {
        if (!m_nDevilFlag)
            ++m_nDevilCount;
        if (m_nDevilCount > 1379 && m_anFever[5] == 1 && !m_nDevilFlag) {
            m_nDevilFlag = 1;
            m_bDevilBlock = 0;
        }
        if (m_nDevilFlag && m_anHint[0] > 0) {
            // The laugh starts while m_nSmileFlag is 0. The flag becomes 2 at the first 6-tick
            // frame step.
            if (m_nSmileFlag == 0)
                PlayEntry(JixSndDevilLaugh);
            if (m_nTickCount % 6 == 0) {
                StepFrame(m_nDevilFrame, 4);
                m_nSmileFlag = 2;
            }
        }
        if (m_nActionJix > 0 || m_anFever[5] == 2)
            m_nDevilFlag = 0;
        // The count passes 2 only once per crossing, so the arrival sound plays once.
        if (m_nDevilCount == 2)
            PlayEntry(JixSndDevilCome);
        // While standing, the stand sound plays every 500 ticks, on the tick where the remainder
        // is 1.
        if (m_nDevilFlag && m_nTickCount % 500 == 1 && m_anFever[5] == 1)
            PlayEntry(JixSndDevilStand);
    }
    // A finished crossing (count above 2500) sets m_bDevilBlock to 1. A crossing cut off by m ==
    // 100 sets it to 0.
    const bool bPassed = m_nDevilCount > 2500;
    if (bPassed || m == 100) {
        m_nDevilAction = 0;
        m_nDevilFlag = 0;
        m_nDevilCount = 0;
        m_nDevilFrame = 0;
        m_nSmileFlag = 0;
        m_bDevilBlock = bPassed ? 1 : 0;
    }
    // The count > 0 test skips the draw until the first increment.
    if (m_nDevilAction == 1 && m_nDevilCount > 0)
        DrawSlot(kDevilSlot + m_nDevilFrame, 1280 - m_nDevilCount, 71);
}

void CDemo::DrawReelFrame()
{
    // The frame is lit for a fever win or for a nonzero m_anSeries[3] or m_anSeries[0].
    const bool bLit = HasFeverWin() || m_anSeries[3] != 0 || m_anSeries[0] != 0;
    DrawSlot(bLit ? kLitFrameSlot : kPlainFrameSlot, kReelFrameX, kReelFrameY);
    // Before stop tick 266 only the plain or lit frame shows, with no overlay.
    if (m_nStopTick < 266)
        return;
    // The fever overlay is on for 20 of every 40 ticks, and only when no series code is set. In
    // the off half with m_anSeries[3] == 0, SeriesPictureSlot(0) gives 0 and nothing is drawn.
    const bool bFeverBlink = HasFeverWin() && m_anSeries[3] == 0 && m_nTickCount % 40 <= 19;
    if (bFeverBlink) {
        DrawSlot(kFeverFrameSlot, kReelFrameX, kReelFrameY);
        // Set to 50 on every tick of the on half.
        m_nExtraTicks = 50;
    } else if (const int nSlot = SeriesPictureSlot(m_anSeries[3])) {
        DrawSlot(nSlot, kReelFrameX, kReelFrameY);
    }
}

void CDemo::StepPresentationCounters()
{
    // Wrapping to 1 keeps the counter positive, so the `%` tests below never see a negative value.
    if (++m_nTickCount > 90000000)
        m_nTickCount = 1;
    if (m_nTickCount % 7 == 0) {
        StepFrame(m_nFrameA, 19);
        StepFrame(m_nBigWinFrame, 90);
    }
    // The digits roll every 9 ticks. Digit 0 always steps, and digit k steps only once the level
    // is at least k. The level is then the first of digits 0..3 that equals 10, plus 1, or 5 if
    // none does. For example, if digit 0 has just reached 10, the level is 1, so only digit 0 is
    // drawn and digit 1 starts rolling on the next step.
    if (m_nTickCount % 9 == 0 && m_nShownWin >= 10000) {
        StepFrame(m_anBigWinDigit[0], 18);
        for (int k = 1; k < 5; ++k)
            if (m_nBigWinLevel >= k)
                StepFrame(m_anBigWinDigit[k], 18);
        m_nBigWinLevel = 5;
        for (int k = 0; k < 4; ++k)
            if (m_anBigWinDigit[k] == 10) {
                m_nBigWinLevel = k + 1;
                break;
            }
    }
    if (m_nShownWin >= 10000 && m_nStopTick > kAllReelsStopped) {
        static constexpr int kX[5] = {100, 200, 300, 400, 450};
        static constexpr int kY[5] = {0, 100, 50, 100, 20};
        // At most m_nBigWinLevel digits are drawn, each from its own 19-frame run at a fixed
        // point.
        for (int k = 0; k < 5 && k < m_nBigWinLevel; ++k)
            DrawSlot(kBigWinDigitSlot + 19 * k + NonNegativeMod(m_anBigWinDigit[k], 19), kX[k],
                     kY[k]);
    }
}

void CDemo::DrawSideFigures()
{
    // A figure is left out while its action plays.
    for (const SideFigure& f : kSideFigures)
        if (m_nActionJix != f.nAction)
            DrawSlot(f.nFirstSlot + NonNegativeMod(m_nFrameA, 20), f.x, f.y);
}

void CDemo::TickBonusWheel()
{
    // The wheel advances 2 units per tick. DrawWheelPockets wraps it back.
    m_nBonusWheel += 2;
    if (++m_nWheelClock > 100000)
        m_nWheelClock = 1;
    // The four pocket counters step every 5 ticks, each up to its kPocketLast value.
    if (m_nTickCount % 5 == 0)
        for (int i = 0; i < 4; ++i)
            StepFrame(m_anPocketFrame[i], kPocketLast[i]);
    // A decision waits until the coin's drawn x (m_nCoinX + 80) reaches 570, no level is set, and
    // the flight has passed tick 52, since RunPathScript clears levels on ticks 50..52.
    if (m_nCoinX + 80 < 570 || m_nBonusLevel != 0 || m_nFlightCounter < 53)
        return;
    const int w = NonNegativeMod(m_nBonusWheel, 768);
    // This is the coin's drawn y, the same sum DrawCoin uses, folded into one turn.
    const int t = NonNegativeMod(m_nPathCode + m_nCoinYOffset, 768);
    // A band whose ends fall on both sides of 768 holds nothing; the test repeats next tick.
    for (int k = 0; k < 7; ++k) {
        const int nFrom = (w + kWheelBands[k].nFrom) % 768;
        const int nTo = (w + kWheelBands[k].nTo) % 768;
        // Example: with w = 100, band 2 spans 310..460, so a coin at t = 400 gives DecideBonus(3).
        if (nFrom <= t && t < nTo) {
            DecideBonus(k + 1);
            return;
        }
    }
}

void CDemo::DrawWheelPockets()
{
    const int w = NonNegativeMod(m_nBonusWheel, 768);
    for (int k = 1; k <= 7; ++k) {
        const Pocket& p = kPockets[k - 1];
        // The pockets are spaced 110 apart and wrap at 768, so the seven pockets cover 660 units
        // of the turn.
        const int y = (w + 110 * (k - 1)) % 768;
        if (m_bBonusDecided && m_nBonusLevel == k) {
            DrawSlot(p.nFirstSlot + NonNegativeMod(m_anPocketFrame[p.nCounter], p.nFrames), 609, y);
            // Past y 700, level 9 matches no pocket. All pockets then show their still pictures,
            // and TickBonusWheel's nonzero-level test blocks any new decision.
            if (y > 700)
                m_nBonusLevel = 9;
        } else {
            DrawSlot(p.nStillSlot, 609, y);
        }
    }
    // The offset wraps to 3, not 0. For example, 768 becomes 3.
    if (m_nBonusWheel > 767)
        m_nBonusWheel = 3;
}

void CDemo::StepCharacterAction()
{
    // Actions advance only on every 7th tick.
    if (m_nTickCount % 7 != 0)
        return;
    const Cue* pCues = nullptr;
    int nCues = 0;
    switch (m_nActionJix) {
    case 1:
        StepFrame(m_nPreviewCounter, 98);
        // The first pass counts 0..344. After that it loops 100..344, so entry 9 plays at 100 on
        // every pass once entry 8 has played at 5, including the first time the count climbs
        // through 100.
        m_nAction1Counter = m_nAction1Counter >= 344 ? 100 : m_nAction1Counter + 1;
        if (m_nAction1Counter == 5 && !m_bAction1Sound) {
            PlayEntry(8);
            m_bAction1Sound = 1;
        } else if (m_nAction1Counter == 100 && m_bAction1Sound) {
            PlayEntry(9);
        }
        return;
    case 2:
        StepFrame(m_nPreviewCounter, 69);
        pCues = kFirstCompanionCues;
        nCues = int(std::size(kFirstCompanionCues));
        break;
    case 3:
        // The counter is 0 before its step at the start and after each wrap, so entry 17 opens
        // every pass.
        if (m_nPreviewCounter == 0)
            PlayEntry(17);
        StepFrame(m_nPreviewCounter, 145);
        pCues = kSecondCompanionCues;
        nCues = int(std::size(kSecondCompanionCues));
        break;
    case 4:
        // Two holds while the flights play: the hold counters are also the flights' frames.
        if (m_nPreviewCounter < 86) {
            m_anHoldCounter[0] = 0;
            m_anHoldCounter[1] = 0;
        } else {
            ++m_anHoldCounter[0];
            if (m_nPreviewCounter >= 111)
                ++m_anHoldCounter[1];
        }
        // Held this way, the counter stays at 86 for 31 steps (hold 1..30 plus the releasing
        // step). At 111 it stays for 41 steps.
        if (!(m_nPreviewCounter == 86 && m_anHoldCounter[0] <= 30) &&
            !(m_nPreviewCounter == 111 && m_anHoldCounter[1] <= 40))
            StepFrame(m_nPreviewCounter, 124);
        pCues = kThirdCompanionCues;
        nCues = int(std::size(kThirdCompanionCues));
        break;
    default:
        return;
    }
    // A matching cue plays on the step that reaches its counter value.
    for (int i = 0; i < nCues; ++i)
        if (pCues[i].nCounter == m_nPreviewCounter)
            PlayEntry(pCues[i].nRow);
}

void CDemo::TickWinPresentation()
{
    // Nothing is presented without a positive win sum or a fever win, or before stop tick 266.
    if ((m_nWinSum <= 0 && !HasFeverWin()) || m_nStopTick < 266)
        return;
    // Rendering runs through PresentationEnd().
    if (m_nStopTick <= PresentationEnd())
        Render();
    if (m_nStopTick < m_nPresentationLength) {
        // During the presentation the counters blink, shown for 25 of every 40 ticks.
        if (m_nStopTick % 40 < 25 && m_nWinSum >= 0)
            DrawWinCounters();
    } else if (m_nPendingWin > 0) {
        DrawWinCounters();
        // The score count starts only on the exact tick the presentation ends, and only for wins
        // of 2000 or more.
        if (m_nStopTick == m_nPresentationLength && m_nWinSum >= 2000)
            StartScoreCount();
    }
    // The count stops once the pending win has run out.
    if (m_nPendingWin <= 0 && m_bScoreCounting)
        StopScoreCount();
}

void CDemo::TickLaunchMarker()
{
    DrawSlot(kMarkerSlot, 30, m_nLaunchHeight);
    // Past the top it turns and moves on in the same tick (586, 582); past the bottom it shows
    // -2 once and then restarts at 4.
    if (m_nLaunchHeight >= 0 && m_nLaunchHeight <= 586) {
        // The marker at x 30 moves 2 units per tick within 0..586.
        m_nLaunchHeight += (m_nLaunchDir == 0) ? 2 : -2;
    } else if (m_nLaunchHeight < 0) {
        m_nLaunchHeight = 4;
        m_nLaunchDir = 0;
    }
    if (m_nLaunchHeight > 586) {
        m_nLaunchHeight = 582;
        m_nLaunchDir = 1;
    }
}

void CDemo::DrawAttract()
{
    // Attract mode runs only while the score, credit and spins left are all 0. It sets
    // m_nSpecialMode on every such tick.
    if (m_nScore != 0 || m_nCredit != 0 || m_nSpinsLeft != 0)
        return;
    m_nSpecialMode = 10;
    // The insert-coin picture alternates between slots 21 and 22 every 30 ticks.
    DrawSlot(kInsertCoinSlot + (m_nTickCount % 60 < 30 ? 0 : 1), 430, 13);
}

void CDemo::RunPathScript()
{
    const JixCoinPath* pPath = JixFindCoinPath(m_nPathCode);
    if (!pPath)
        return;
    int32_t nDx = 0;
    int32_t nDy = 0;
    // The path's delta applies only when the step reports one for this flight tick.
    if (JixCoinPathStep(*pPath, m_nFlightCounter, &nDx, &nDy)) {
        m_nCoinX += nDx;
        m_nCoinYOffset += nDy;
    }
    // A level left over from the previous coin never survives into this flight.
    if (m_nFlightCounter >= 50 && m_nFlightCounter <= 52) {
        m_nBonusLevel = 0;
        m_bBonusDecided = 0;
        for (int32_t& n : m_anPocketFrame)
            n = 0;
    }
}

void CDemo::DrawCoin()
{
    // The coin is drawn only while flying and left of x 600.
    if (m_nCoinX >= 600 || !m_bFlying)
        return;
    // The frame turns on flight ticks 7, 13, 19 and so on, every 6 ticks. Frame 0 turning by -1
    // wraps to 11.
    if (m_nFlightCounter % 6 == 1 && m_nFlightCounter > 1) {
        // Launched while the marker moved toward smaller heights the coin turns one way, else
        // the other.
        m_nCoinFrame = NonNegativeMod(m_nCoinFrame + (m_nCoinSpinDir == 1 ? 1 : -1), 12);
    }
    // The coin is drawn 80 to the right of m_nCoinX, which is the offset TickBonusWheel adds
    // before comparing with 570.
    DrawSlot(kCoinSlot + m_nCoinFrame, m_nCoinX + 80, m_nPathCode + m_nCoinYOffset);
}

void CDemo::DrawWinCounters()
{
    // The score is counted first, so the digits drawn below show this tick's pending win.
    CountUpScore();
    const int32_t nWin = m_nPendingWin;
    // A pending win below 10 draws no digits.
    if (nWin < 10)
        return;
    // y of each digit, units first, and of the thousands separator (0 for none).
    struct Layout {
        int nDigits;
        int aY[5];
        int nCommaY;
    };
    static constexpr Layout kLayouts[4] = {
        {2, {318, 381}, 0},
        {3, {285, 348, 411}, 0},
        {4, {238, 305, 374, 466}, 419},
        {5, {203, 271, 339, 433, 501}, 394},
    };
    // The layout is picked by magnitude. For example, 2500 uses the four-digit layout: units at y
    // 238, thousands at 466, and the comma at 419 between the hundreds (374) and the thousands.
    const Layout& l = kLayouts[nWin >= 10000 ? 3 : nWin >= 1000 ? 2 : nWin >= 100 ? 1 : 0];
    for (int i = 0; i < l.nDigits; ++i)
        DrawSlot(kWinDigitSlot + NonNegativeMod(m_anPendingDigit[i], 10), 936, l.aY[i]);
    if (l.nCommaY)
        DrawSlot(kCommaSlot, 936, l.nCommaY);
}

void CDemo::DrawCounters()
{
    // The spins counter is three places using the score's digit pictures. The credit counter is
    // seven places at x 1225 in steps of 25.
    DrawDigits(*this, m_anSpinsDigit, m_anSpinsQuot, 3, kScoreDigitSlot, 1218, 598, 19);
    DrawDigits(*this, m_anCreditDigit, m_anCreditQuot, 7, kCreditDigitSlot, 1225, 335, 25);
    DrawDigits(*this, m_anScoreDigit, m_anScoreQuot, 6, kScoreDigitSlot, 1218, 106, 19);
    // The labels are drawn after the digits, at x 1179.
    DrawSlot(kGiftLabelSlot, 1179, 115);
    DrawSlot(kCreditLabelSlot, 1179, 306);
    DrawSlot(kSpinLabelSlot, 1179, 576);
}
