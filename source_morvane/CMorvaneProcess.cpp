// The running step in its fixed order, the machine modes, the reels, panels, counters and
// overlays. Everything is drawn through DrawSprite, which draws only on the last step of a frame.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "CButtonSinHo.h"
#include "CMorvaneMain.h"
#include "CMorvaneOwner.h"
#include "CXSaturate.h"
#include "MorvaneLayout.h"

namespace {

using S = MorvaneImageSet;

// Panels slots.
enum : int32_t {
    // Runs one step of the machine and draws its screen. Process calls its helpers in a fixed
    // order: the settings mode, the series backdrop and reels, the server link's step, the ticket
    // check and spin start, the backgrounds and marks, the win presentation, the double-up
    // trigger, the fever or game end, the idle mode and counters, and last the closing mode, reel
    // effects and overlays. v and pastRun are read once before any helper runs and handed to those
    // that need them. The state dump and deposit info are text drawn through CMorvaneIO, and
    // ClearRoundState zeroes credit, score and the round record when a reset is requested.
    kBar = kMorvaneRowBar,
    kCounterDigits = kMorvaneCounterStrip,
    kFeverDigits = kMorvaneFeverStrip,
    kBack = kMorvaneFrame,
    kBack256 = 4,
    kBackM = 5,
    kMarks = 8,
    kFeverReel = kMorvaneFeverReel,
    kFeverReelDown = 12,
};
constexpr int32_t kInsertCoin = 6;                     // Messages
constexpr int32_t kTicketWindow = 1, kCoinWindow = 2;  // CoinAndTicket
constexpr int32_t kMultiplierReel = 5;                 // Multipliers: x2-reel and on

constexpr MorvaneRect kTopPanel = {0, 0, 800, 83};
constexpr MorvaneRect kTopStrip = {0, 83, 800, 109};
constexpr MorvaneRect kReelArea = {0, kMorvaneReelTop, 800, kMorvaneReelBottom};
constexpr MorvaneRect kLowStrip = {0, 518, 800, 544};
constexpr MorvaneRect kBottomPanel = {0, 544, 800, 600};
constexpr MorvaneRect kFeverArea = {0, 0, 800, 435};
constexpr MorvaneRect kFeverStrip = {0, 0, 800, 26};
constexpr MorvaneRect kMultiBack = {0, 0, 800, 413};
constexpr MorvaneRect kMultiFrame = {0, 0, 738, 413};
constexpr MorvaneRect kSymbol = {0, 0, kMorvaneSymbolWidth, kMorvaneSymbolHeight};
constexpr MorvaneRect kWindow = {0, 0, kMorvaneWindowSize[0], kMorvaneWindowSize[1]};
constexpr MorvaneRect kInsertRect = {0, 0, 238, 29};
constexpr MorvaneRect kMarksRect = {0, 0, 161, 56};
constexpr MorvaneRect kSeriesRect = {0, 0, 92, 31};
constexpr MorvaneRect kMultiMark = {0, 0, 82, 40};
constexpr MorvaneRect kWhole = {0, 0, 800, 600};

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kShadow = 0xFF000000;

constexpr int32_t kReelRunSound = 28;

int32_t Mod23(int32_t v)
{
    // Wraps any index, negative ones too, into 0 to kMorvaneStops - 1; the second modulo turns a
    // negative remainder positive, e.g. -1 gives kMorvaneStops - 1.
    return ((v % kMorvaneStops) + kMorvaneStops) % kMorvaneStops;
}

MorvaneRect DigitRect(int32_t digit, float width, float height)
{
    // Picks cell digit from a strip of equal cells side by side, e.g. digit 3 of width 20 spans x
    // 60 to 80.
    return {digit * width, 0, digit * width + width, height};
}

}  // namespace

void CMorvaneMain::Process()
{
    const int32_t v = SpinStepValue;
    // Taken once here, so every helper given pastRun sees the same value for the whole step.
    const bool pastRun = ReelSettle[3] > m_nSettleWait + 10;
    // m_nStepCount drives the blink phases (m_nStepCount % 30 < 15) of the marks.
    ++m_nStepCount;

    ApplyStartMode();
    if (m_nPowerOffFlag == 1)
        CountPowerOff();
    // The series count is clamped here and handed on to DrawSeriesMarks later in the step.
    const int32_t series = DrawSeriesBack();
    DrawReelsAtRest();
    SettleReelsAtRest();
    m_pLink->Step();
    CheckTicketOut(false);
    StartSpin();
    UpdateDisplayedCredit();
    DrawBackgrounds();
    DrawSpinStartMarks();
    DrawSeriesMarks(series);
    DrawInsertCoin();

    // A scripted empty credit resets the round once money is back.
    RunWinPresentation();
    // Credit plus score must be above 0, so a reset request waits while both are empty.
    if (m_byResetRequest && CXAddSat32(m_nCredit, m_nScore) > 0)
        ClearRoundState();

    TriggerDoubleUp(v, pastRun);
    StartPerformance();
    ReshowStoppedReels(pastRun);
    RunFeverOrEndGame(v, pastRun);
    RunIdleMode();
    DrawCounters();
    ApplyEndMode();
    DrawReelEffects(v);
    DrawTicketWindows();
    // jackpottrue 1 keeps the jackpot sound and banner going every step until the jackpot show
    // clears it.
    if (m_Rec.jackpottrue == 1)
        DrawJackpot();
    DrawOverlayCounters();
}

int32_t CMorvaneMain::DrawSeriesBack()
{
    // The record's own series count is clamped to 4, so the frames picked by series - 1 stay at
    // offsets 0 to 3.
    if (m_Rec.Seriescount > 4)
        m_Rec.Seriescount = 4;
    const int32_t series = m_Rec.Seriescount;
    // Zero or below draws the plain reel back; 1 to 4 draw the multiplier back and reel frame,
    // e.g. series 2 takes Multipliers slot kMultiplierReel + 1.
    if (series <= 0) {
        DrawSprite(0, 109, S::Panels, kBack256, kReelArea);
    } else {
        DrawSprite(0, 107, S::Panels, kBackM, kMultiBack);
        DrawSprite(31, 107, S::Multipliers, kMultiplierReel + series - 1, kMultiFrame);
    }
    return series;
}

void CMorvaneMain::DrawReelsAtRest()
{
    if (m_nReelPhase == 0)
        DrawReels();
}

void CMorvaneMain::SettleReelsAtRest()
{
    // Between spins SpinStep and SpinPhase are forced to 0 on every step, and the reels are drawn
    // again when the settle wait is 20.
    if (m_bySpinInProgress)
        return;
    SpinStep = 0;
    SpinPhase = 0;
    if (m_nSettleWait == 20)
        DrawReels();
    // An armed spin waiting for its record keeps its phase.
    if (m_nReelPhase == 1 && !m_byArmed) {
        m_nReelPhase = 2;
        StopSound(kReelRunSound);
    }
}

void CMorvaneMain::UpdateDisplayedCredit()
{
    // The displayed credit is held while the displayed score covers a bet, or while reel 0's
    // position is 500 or more and either the shown credit covers a bet or the score pays a bet the
    // credit cannot; otherwise it follows m_nCredit.
    const bool hold = m_nDispScore >= m_nBet ||
                      (ReelPos[0] >= 500 &&
                       (m_nDispCredit >= m_nBet || (m_nCredit < m_nBet && m_nScore >= m_nBet)));
    if (m_byFirstStep || !hold)
        SetCredit(m_nCredit, m_byFirstStep != 0);
    // Cleared after one use, so only the very first step passes true to SetCredit and always
    // updates.
    m_byFirstStep = 0;
}

void CMorvaneMain::DrawBackgrounds()
{
    // Outside a fever (MoFever and FeverSpin both 0 or below) the normal upper and lower strips
    // are drawn; during one the fever strip and fever reel area take their place.
    if (m_Rec.MoFever <= 0 && m_Rec.FeverSpin <= 0) {
        DrawSprite(0, 83, S::Panels, kBack256, kTopStrip);
        DrawSprite(0, 518, S::Panels, kBack256, kLowStrip);
    } else {
        DrawSprite(0, 518, S::Panels, kFeverReelDown, kFeverStrip);
        DrawSprite(0, kMorvaneFeverReelY, S::Panels, kFeverReel, kFeverArea);
    }
    DrawSprite(0, 544, S::Panels, kBack256, kBottomPanel);
    // Keeps the animation tick in 0 to 9999.
    if (++m_nAnimTick >= 10000)
        m_nAnimTick = 0;
    DrawSprite(0, 0, S::Panels, kBack256, kTopPanel);
    // The caption sits between the top panel and the frame picture kBack drawn last.
    DrawWinCaption();
    DrawSprite(0, 0, S::Panels, kBack, kWhole);
}

void CMorvaneMain::DrawSpinStartMarks()
{
    // The left mark blinks through SpinStep 1 to 20, on 15 of every 30 steps.
    if (m_bySpinInProgress && SpinStep >= 1 && SpinStep <= 20 && m_nStepCount % 30 < 15)
        DrawSprite(108, 544, S::Panels, kMarks, kMarksRect);
}

void CMorvaneMain::DrawSeriesMarks(int32_t series)
{
    // Only in a series spin from SpinStep 30: the series mark blinks and the multiplier mark stays
    // lit, both picked by series - 1.
    if (series >= 1 && m_bySpinInProgress && SpinStep >= 30) {
        if (m_nStepCount % 30 < 15)
            DrawSprite(611, 27, S::SeriesMarks, series - 1, kSeriesRect);
        DrawSprite(707, 22, S::Multipliers, series - 1, kMultiMark);
    }
}

void CMorvaneMain::DrawInsertCoin()
{
    // Shown when credit and score together cannot pay a bet, or with no server; the count runs
    // only while that holds.
    if (CXAddSat32(m_nCredit, m_nScore) < m_nBet || !Networked()) {
        ++m_nInsertCoinCount;
        // The message blinks on 15 of every 19 steps for its first 2000 steps, then stays off
        // until the count reaches 10000, which restarts it and clears m_nDoubleStage.
        if (m_nInsertCoinCount <= 2000 && m_nInsertCoinCount % 19 < 15)
            DrawSprite(281, 485, S::Messages, kInsertCoin, kInsertRect);
        if (m_nInsertCoinCount >= 10000) {
            m_nInsertCoinCount = 0;
            m_nDoubleStage = 0;
        }
    }
}

void CMorvaneMain::TriggerDoubleUp(int32_t v, bool pastRun)
{
    // Only while the offer stands (or the double-up runs): a press that comes as the win finishes
    // counting would start a double-up after the spin end went out.
    const bool offerStands = m_byDoubleUpOffer || m_byDoubleDue;
    // A press counts only at SpinStep 358 - v after the run, the value OpenWinStates holds during
    // the presentation.
    if (DeckKeyRequest && offerStands && DoubleUpCued() && SpinStep == 358 - v && pastRun) {
        // Only with FireValue 0 or below does the press start the double-up; m_byDoubleDue is set
        // on each such press but the server request goes out only on the first.
        if (m_Rec.FireValue <= 0) {
            const bool wasDue = m_byDoubleDue != 0;
            m_byDoubleDue = 1;
            m_nDoubleSteps = 0;
            if (!wasDue && Networked())
                m_pLink->ReqDoubleUp();
        }
        // In every accepted case the press and any pending quick end are used up, SpinStep moves
        // to 359 - v and the presentation sounds stop.
        DeckKeyRequest = 0;
        DeckQuickEnd = 0;
        SpinStep = 359 - v;
        StopPresentationSounds();
    }
}

bool CMorvaneMain::DoubleUpCued() const
{
    // The double-up is cued only outside every fever and MoSum state, on reel set 0, outside
    // settings mode 1, with a PerformanceCue of 1 to 500 and no PerformanceBlock.
    return m_Rec.FeverStop == 0 && m_Rec.MoSumState == 0 && m_Rec.FeverTime == 0 &&
           m_Rec.nReelSet == 0 && SettingFlag != 1 && m_Rec.PerformanceCue >= 1 &&
           m_Rec.PerformanceCue <= 500 && m_Rec.PerformanceBlock == 0;
}

void CMorvaneMain::ReshowStoppedReels(bool pastRun)
{
    // A reshow runs after the reels, with no double-up due, until SpinStep 500; each step stops
    // the presentation sounds, sets every reel position to 8201 and draws the three still rows
    // from y 115.
    if (!m_byDoubleDue && m_byReshow && pastRun && SpinStep < 500) {
        StopPresentationSounds();
        for (int32_t& pos : ReelPos)
            pos = 8201;
        DrawStill3(115);
        // After 50 reshow steps the presentation is marked done the same way WinStage50 ends it,
        // and the reshow state is cleared.
        if (++m_nReshowSteps >= 50) {
            SpinStep = 500;
            m_byPresentDone = 1;
            m_byReshow = 0;
            m_nReshowSteps = 0;
        }
    }
}

void CMorvaneMain::RunFeverOrEndGame(int32_t v, bool pastRun)
{
    // A win amount that no row shows has no presentation to count it out: the reels' rest is
    // enough then.
    const bool winLeft = m_nWinAmount != 0 && ShowsWin();
    // Settled is either the end of state 50's closing count or, with no win left to count,
    // SpinStep 360 - v once the reels have run.
    const bool settled = m_nEndCount2 > 50 || (SpinStep == 360 - v && !winLeft && pastRun);
    // Priority: a due fever end, then a fever start, then the ordinary game end, one per step; the
    // first two wait for settled, the game end for SpinStep past 360 - v outside every fever
    // state.
    if (m_bySpinInProgress && FeverEndDue == 1 && settled) {
        // A fever end takes the curtain when the record's draw mode or m_nCurtainFlag asks; a
        // fever start only by draw mode.
        if (m_Rec.FeverDrawMode == 1 || m_nCurtainFlag == 1)
            FeverEndCurtain();
        else
            FeverEndRock();
    } else if (m_bySpinInProgress && m_Rec.FeverTime == 1 && settled) {
        if (m_Rec.FeverDrawMode == 1)
            FeverStartCurtain();
        else
            FeverStartRock();
    } else if (m_bySpinInProgress && SpinStep > 360 - v && pastRun && m_Rec.FeverStop == 0 &&
               FeverEndDue == 0 && m_Rec.FeverTime == 0) {
        StopPresentationSounds();
        if (DeckQuickEnd && m_byPresentDone) {
            // Pressed over a presented win: the end waits 10 s from the press.
            m_dwQuickEndStamp = m_pIO->Now();
            DeckQuickEnd = 0;
        } else if (m_dwQuickEndStamp == 0 || m_pIO->Now() - m_dwQuickEndStamp > 10000) {
            // Without a presentation the press has already shortened the pause; it is used up.
            DeckQuickEnd = 0;
            m_dwQuickEndStamp = 0;
            m_bySpinInProgress = 0;
            FinishGame();
        }
    }
}

void CMorvaneMain::RunIdleMode()
{
    // Idle mode runs only with neither credit nor score; its counter wraps at 2000.
    if (m_nCredit == 0 && m_nScore == 0) {
        ProcessIdleMode();
        if (++m_nIdleCount >= 2000)
            m_nIdleCount = 0;
    }
}

void CMorvaneMain::DrawReelEffects(int32_t v)
{
    const int32_t smoke = m_Rec.SmokeCount;
    // Smoke 1 and 3 are skipped on the double-up or reshow step 359 - v; smoke 2 draws on every
    // step.
    if (smoke == 1 && SpinStep != 359 - v)
        DrawSmokeA();
    else if (smoke == 2)
        DrawSmokeB();
    else if (smoke == 3 && SpinStep != 359 - v)
        DrawSmokeC();
}

void CMorvaneMain::DrawTicketWindows()
{
    // Both windows appear once any ticket has been paid.
    if (m_nTicketsPaid > 0) {
        DrawSprite(kMorvaneTicketWindowX, kMorvaneWindowY, S::CoinAndTicket, kTicketWindow,
                   kWindow);
        DrawSprite(kMorvaneCoinWindowX, kMorvaneWindowY, S::CoinAndTicket, kCoinWindow, kWindow);
    }
}

void CMorvaneMain::ApplyStartMode()
{
    // Settings mode 0 calls PowerOff on every step and mode 1 the setting screen; ApplyEndMode
    // handles modes 2 and 4 to 8 after the counters.
    if (SettingFlag == 0)
        PowerOff();
    if (SettingFlag == 1)
        ShowSettingScreen();
}

void CMorvaneMain::ApplyEndMode()
{
    // Modes 2 and 5 set keypoint to 5 and back to 0; 7 zeroes giftpaid and the deposit count, 8
    // the sensor count; 4 and 6 draw the state dump and deposit info.
    switch (SettingFlag) {
    case 6:
        DrawDepositInfo();
        break;
    case 2:
        keypoint = 5;
        break;
    case 5:
        keypoint = 0;
        break;
    case 4:
        DrawStateDump();
        break;
    case 8:
        m_nSensorCount = 0;
        break;
    case 7:
        giftpaid = 0;
        m_nDepositCount = 0;
        break;
    default:
        break;
    }
}

void CMorvaneMain::DrawReels()
{
    // Five symbol rows per reel at heights set reel by reel; row i shows stop Array[reel] +
    // kOffsets[i], wrapped by Mod23.
    static constexpr float kHeights[kMorvaneReels][5] = {{113, 249, 385, 510, 635},
                                                         {111, 247, 383, 508, 633},
                                                         {110, 246, 382, 507, 632},
                                                         {110, 246, 382, 507, 632}};
    static constexpr int32_t kOffsets[5] = {1, 0, 22, 21, 20};
    // Nothing is drawn while m_byDrawFlag is 0, here and in the other text and reel drawing
    // helpers.
    if (!m_byDrawFlag)
        return;
    for (int reel = 0; reel < kMorvaneReels; ++reel)
        for (int i = 0; i < 5; ++i) {
            const int32_t symbol =
                MorvaneSymbolAt(m_Rec.nReelSet, reel, Mod23(m_Rec.Array[reel] + kOffsets[i]));
            DrawSprite(float(ReelX[reel]), kHeights[reel][i], S::Symbols, symbol, kWhole);
        }
}

void CMorvaneMain::DrawStill3(int32_t y0)
{
    // The same stop neighbours as DrawReels' first three rows, drawn 136 apart from y0, e.g. y0
    // 115 puts rows at 115, 251 and 387.
    static constexpr int32_t kOffsets[3] = {1, 0, 22};
    if (!m_byDrawFlag)
        return;
    for (int reel = 0; reel < kMorvaneReels; ++reel)
        for (int i = 0; i < 3; ++i) {
            const int32_t symbol =
                MorvaneSymbolAt(m_Rec.nReelSet, reel, Mod23(m_Rec.Array[reel] + kOffsets[i]));
            DrawSprite(float(ReelX[reel]), float(y0 + 136 * i), S::Symbols, symbol, kSymbol);
        }
}

void CMorvaneMain::DrawCounters()
{
    // Fever spins: three digits, most significant first.
    const float feverWidth = float(kMorvaneFeverCell[0]), feverHeight = float(kMorvaneFeverCell[1]);
    // The digit arrays hold the least significant digit at index 0, so drawing left to right reads
    // them from the end.
    for (int i = 0; i < kMorvaneFeverDigitCount; ++i)
        DrawSprite(
            kMorvaneFeverDigits.x + kMorvaneFeverDigits.step * float(i), kMorvaneFeverDigits.y,
            S::Panels, kFeverDigits,
            DigitRect(m_abyFeverDigit[kMorvaneFeverDigitCount - 1 - i], feverWidth, feverHeight));
    // In settings mode 1 only the fever digits are drawn.
    if (SettingFlag == 1)
        return;
    // Seven digits each (the lower seven of larger values), most significant first.
    const float width = float(kMorvaneCounterCell[0]), height = float(kMorvaneCounterCell[1]);
    const auto row = [&](const MorvaneDigitRow& place, const uint8_t* digits) {
        for (int i = 0; i < kMorvaneCounterDigits; ++i)
            DrawSprite(place.x + place.step * float(i), place.y, S::Panels, kCounterDigits,
                       DigitRect(digits[kMorvaneCounterDigits - 1 - i], width, height));
    };
    row(kMorvaneCreditDigits, m_abyCreditDigit);
    row(kMorvaneWinDigits, m_abyWinDigit);
    row(kMorvaneScoreDigits, m_abyScoreDigit);
}

void CMorvaneMain::DrawOverlayCounters()
{
    if (!m_byDrawFlag)
        return;
    // With no tickets paid a fixed red label goes at x 780, y 0 instead of the count; otherwise
    // the count is drawn in yellow.
    if (m_nTicketsPaid == 0) {
        m_pIO->DrawText("v3", 780, 0, 100, kRed);
        return;
    }
    char text[16];
    // 16 bytes hold any int32_t in decimal with its sign and terminator.
    std::snprintf(text, sizeof text, "%d", m_nTicketsPaid);
    m_pIO->DrawText(text, kMorvanePaidCountX, kMorvanePaidCountY, 100, kYellow);
}

namespace {

void ShadowText(CMorvaneIO& io, const char* text, int32_t x, int32_t y)
{
    // A black copy one pixel down and right, then the white text at the given place.
    io.DrawText(text, x + 1, y + 1, 600, kShadow);
    io.DrawText(text, x, y, 600, kWhite);
}

// One line of the state dump: its printf format and value.
struct DumpLine {
    // A printf format taking one int, filled with value by DumpLayout::Place.
    const char* format;
    int32_t value;
};

// The game's own counters and switches.
std::vector<DumpLine> GameDumpLines(const CMorvaneMain& m)
{
    return {
        {"SettingFlag =>%d", m.SettingFlag},
        {"keypoint =>%d", m.keypoint},
        {"giftpaid =>%d", m.giftpaid},
        {"Block Spin =>%d", m.BlockSpin},
        {"TicketFlag =>%d", m.TicketFlag},
        {"AutoTicketFlag =>%d", m.AutoTicketFlag},
        {"credit =>%d", m.m_nCredit},
        {"score =>%d", m.m_nScore},
        {"bet =>%d", m.m_nBet},
        {"AvgValue =>%d", m.AvgValue},
        {"Rate1 =>%d", m.Rate1},
        {"win amount =>%d", m.m_nWinAmount},
    };
}

// Where the spin cycle stands with the server.
std::vector<DumpLine> LinkDumpLines(const CMorvaneLink& l)
{
    return {
        {"SpinReq =>%d", l.SpinDataRequested()}, {"SpinDataRecved =>%d", l.SpinDataReceived()},
        {"SpinEnd =>%d", l.SpinEnded()},         {"playing =>%d", l.Playing()},
        {"finReq =>%d", l.GameFinRequested()},
    };
}

// The round record's values; its stops and free marks follow on lines of their own.
std::vector<DumpLine> RecordDumpLines(const CMorvaneSpinData& r)
{
    return {
        {"FeverSpin =>%d", r.FeverSpin},
        {"WinHaveFlag=>%d", r.WinHaveFlag},
        {"jackValue =>%d", r.jackValue},
        {"nRand =>%d", r.nRand},
        {"Seriescount =>%d", r.Seriescount},
        {"Win[0] =>%d", r.Win[0]},
        {"Win[1] =>%d", r.Win[1]},
        {"Win[2] =>%d", r.Win[2]},
        {"SmokeCount[0] =>%d", r.SmokeCount},
        {"WinMark =>%d", r.WinMark},
        {"PerformanceCue =>%d", r.PerformanceCue},
        {"RateScore =>%d", r.RateScore},
        {"CountedWin =>%d", r.CountedWin},
        {"Allbarrand =>%d", r.Allbarrand},
        {"ImsiFeverSpin =>%d", r.ImsiFeverSpin},
        {"FeverSpinStart =>%d", r.FeverSpinStart},
        {"FeverTime =>%d", r.FeverTime},
        {"FeverCue =>%d", r.FeverCue},
        {"FeverStop =>%d", r.FeverStop},
        {"FeverReel[0] =>%d", r.FeverReel[0]},
        {"FeverReel[1] =>%d", r.FeverReel[1]},
        {"FeverReel[2] =>%d", r.FeverReel[2]},
        {"FeverReel[3] =>%d", r.FeverReel[3]},
        {"FeverStopCue =>%d", r.FeverStopCue},
        {"SpinCue =>%d", r.SpinCue},
        {"FeverDrawMode =>%d", r.FeverDrawMode},
        {"CaptionCue =>%d", r.CaptionCue},
        {"MoFever =>%d", r.MoFever},
        {"MoSumState =>%d", r.MoSumState},
        {"FeverCue2 =>%d", r.FeverCue2},
        {"PerformanceBlock =>%d", r.PerformanceBlock},
        {"reel set =>%d", r.nReelSet},
        {"WinHave =>%d", r.WinHave},
        {"jackpottrue =>%d", r.jackpottrue},
        {"CaptionMode =>%d", r.CaptionMode},
        {"FireStage =>%d", r.FireStage},
        {"FireCase =>%d", r.FireCase},
        {"FireCount =>%d", r.FireCount},
        {"FireValue =>%d", r.FireValue},
    };
}

// Lays text lines out three to a row, left to right, from the top of the picture.
class DumpLayout {
public:
    explicit DumpLayout(CMorvaneIO& io) : m_io(io) {}

    void Place(const char* text)
    {
        static constexpr int32_t kColumnX[3] = {20, 300, 550};
        // The line index runs across three columns and then down 20 pixels a row from y 85, e.g.
        // index 4 lands at x 300, y 105.
        ShadowText(m_io, text, kColumnX[m_nIndex % 3], 85 + 20 * (m_nIndex / 3));
        ++m_nIndex;
    }

    void Place(const std::vector<DumpLine>& lines)
    {
        char text[96];
        for (const DumpLine& line : lines) {
            // Each line is formatted into 96 bytes; snprintf cuts a longer result short instead of
            // overrunning.
            std::snprintf(text, sizeof text, line.format, line.value);
            Place(text);
        }
    }

private:
    CMorvaneIO& m_io;
    // Counts every line placed, so each group continues the rows where the previous one stopped.
    int32_t m_nIndex = 0;
};

}  // namespace

void CMorvaneMain::DrawDepositInfo()
{
    if (!m_byDrawFlag)
        return;
    char text[64];
    // Two shadowed lines, the deposit count at y 100 and giftpaid at y 200.
    std::snprintf(text, sizeof text, "돈입금 수 : %d 만원", m_nDepositCount);
    ShadowText(*m_pIO, text, 20, 100);
    std::snprintf(text, sizeof text, "상품권 수 : %d 장 ", giftpaid);
    ShadowText(*m_pIO, text, 20, 200);
}

// The developer's dump of the game, the spin cycle and the round record, three lines to a row.
void CMorvaneMain::DrawStateDump()
{
    if (!m_byDrawFlag)
        return;
    // One layout for all groups, so the game, link and record lines, then the stops and free
    // marks, run on in one grid.
    DumpLayout layout(*m_pIO);
    layout.Place(GameDumpLines(*this));
    layout.Place(LinkDumpLines(*m_pLink));
    layout.Place(RecordDumpLines(m_Rec));
    char text[96];
    const CMorvaneSpinData& r = m_Rec;
    std::snprintf(text, sizeof text, "Array[%d][%d][%d][%d]", r.Array[0], r.Array[1], r.Array[2],
                  r.Array[3]);
    layout.Place(text);
    std::snprintf(text, sizeof text, "Free[%d][%d][%d] ", r.Free[0], r.Free[1], r.Free[2]);
    layout.Place(text);
}

void CMorvaneMain::ClearRoundState()
{
    // The request is cleared first; the owner, when set, zeroes its totals, and credit and score
    // are shown as 0 at once.
    m_byResetRequest = 0;
    if (m_pOwner)
        m_pOwner->ClearMorvaneTotals();
    m_nCredit = 0;
    SetCredit(0, true);
    m_nScore = 0;
    SetScore(0, true);

    // Every fever and series field of the record goes to 0 along with ImsiSeries.
    SetFeverSpin(0);
    m_Rec.ImsiFeverSpin = 0;
    m_Rec.FeverSpinStart = 0;
    m_Rec.FeverTime = 0;
    m_Rec.FeverStop = 0;
    m_Rec.MoFever = 0;
    m_Rec.MoSumState = 0;
    m_Rec.Seriescount = 0;
    ImsiSeries = 0;

    // Row wins, free marks, the pending win and its display are cleared, so no row win or free
    // mark is left for RunWinPresentation.
    std::fill(std::begin(m_Rec.Win), std::end(m_Rec.Win), 0);
    std::fill(std::begin(m_Rec.Free), std::end(m_Rec.Free), 0);
    m_Rec.WinMark = 0;
    m_nPendingWin = 0;
    SetWinAmount(0);

    std::fill(std::begin(m_aSmokeState), std::end(m_aSmokeState), 0);
    m_Rec.jackValue = 0;
    m_Rec.jackpottrue = 0;
    // Only a positive reel set is put back to 0; zero or below stays as it is.
    if (m_Rec.nReelSet > 0)
        m_Rec.nReelSet = 0;
    StopPresentationSounds();
}
