// The fever start and end sequences (rock and curtain styles) and the three reel effects.
#include <algorithm>
#include <initializer_list>

#include "CMorvaneMain.h"

namespace {

using S = MorvaneImageSet;

constexpr MorvaneRect kStones = {0, 0, 800, 459};
constexpr MorvaneRect kLock = {0, 0, 320, 140};
constexpr MorvaneRect kCurtainHalf = {0, 0, 400, 461};

constexpr int32_t kLockSound = 28;
constexpr int32_t kKeyStopSound = 29;
constexpr int32_t kRockCloseSound = 30;
constexpr int32_t kCurtainOpenSound = 22;
// The closing steps are counted in m_nFeverFinish; a sequence ends once the count passes 10, on
// the 11th tick of finishing.
constexpr int32_t kFinishSteps = 10;

// Every n ticks the key-and-lock frame advances, by the sequence counter.
int32_t LockPeriod(int32_t c)
{
    // Example: at c = 300 the lock frame advances every tick, at c = 650 every 7th tick, and from
    // 900 on the period is 0, which callers take as holding the frame.
    if (c < 250)
        return 3;
    if (c < 400)
        return 1;
    if (c < 500)
        return 3;
    if (c < 600)
        return 5;
    if (c < 700)
        return 7;
    if (c < 900)
        return 10;
    return 0;  // held
}

}  // namespace

void CMorvaneMain::InstallFeverReels()
{
    const int32_t sum = m_Rec.MoSumState;
    // Sum states 20..22 and 41..43 choose reel set 1 with every stop at 5; 30..32 choose set 2
    // with the stops kept; any other value leaves the reels as they are.
    if ((sum >= 20 && sum <= 22) || (sum >= 41 && sum <= 43)) {
        m_Rec.nReelSet = 1;
        std::fill(std::begin(m_Rec.Array), std::end(m_Rec.Array), 5);
    } else if (sum >= 30 && sum <= 32) {
        m_Rec.nReelSet = 2;
    }
}

void CMorvaneMain::ReturnNormalReels()
{
    m_Rec.nReelSet = 0;
    // The saved fever stops are copied back and wrapped with a double modulo, so a negative stop
    // such as -1 becomes kMorvaneStops - 1.
    std::copy(std::begin(m_Rec.FeverReel), std::end(m_Rec.FeverReel), std::begin(m_Rec.Array));
    for (int32_t& stop : m_Rec.Array)
        stop = ((stop % kMorvaneStops) + kMorvaneStops) % kMorvaneStops;
    std::fill(std::begin(m_Rec.Win), std::end(m_Rec.Win), 0);
    std::fill(std::begin(m_Rec.Free), std::end(m_Rec.Free), 0);
    if (m_Rec.MoFever > 0)
        --m_Rec.MoFever;
}

void CMorvaneMain::ClearFeverSequence()
{
    m_nFeverSeq = 0;
    m_nFeverFrame = 0;
    m_nFeverLockFrame = 0;
    m_nFeverFinish = 0;
    m_nFeverBurst = 0;
    m_byFeverSwapped = 0;
}

void CMorvaneMain::EndFeverSequence()
{
    // Counters are reset so the next sequence starts again at step 1.
    ClearFeverSequence();
    SpinStep = 500;
}

void CMorvaneMain::FeverStartRock()
{
    const int32_t c = ++m_nFeverSeq;
    if (c < 200) {
        // The stones close one frame every 5 ticks, reaching 18 at c = 90. From then on each 5th
        // tick snaps the frame back to 18 and clears the free values again.
        if (c % 5 == 0 && ++m_nFeverFrame > 17) {
            m_nFeverFrame = 18;
            std::fill(std::begin(m_Rec.Free), std::end(m_Rec.Free), 0);
        }
    } else if (c < 1000) {
        m_nFeverFrame = 13;
        const int32_t period = LockPeriod(c);
        // Phase 2 (200..999) holds the stones at frame 13 and cycles the lock frames 0..15 at the
        // LockPeriod rate. The lock sound runs until 800 and the key-stop sound after it. The
        // fever reels are reinstalled on every tick.
        if (period > 0 && c % period == 0 && ++m_nFeverLockFrame > 15)
            m_nFeverLockFrame = 0;
        if (c < 800) {
            PlaySound(kLockSound);
        } else {
            StopSound(kLockSound);
            PlaySound(kKeyStopSound);
        }
        InstallFeverReels();
    } else if (m_Rec.FeverCue2 == 1) {
        // Closing style 1: the stones burst.
        if (c % 5 == 0)
            ++m_nFeverBurst;
        // The burst count rises every 5 ticks from c = 1000; it passes 12 at c = 1060, and
        // finishing then ends the sequence at c = 1070.
        if (m_nFeverBurst > 12) {
            ++m_nFeverFinish;
            std::fill(std::begin(m_Rec.Free), std::end(m_Rec.Free), 0);
        }
    } else {
        // The stones open one frame every 8 ticks. The first drop, 13 to 12 at c = 1000, plays the
        // closing sound. Frame 0 comes at c = 1096, and the sequence ends at c = 1106, before the
        // 1150 limit.
        if (c % 8 == 0 && m_nFeverFrame > 0 && --m_nFeverFrame == 12)
            PlaySound(kRockCloseSound);
        if (m_nFeverFrame == 0)
            ++m_nFeverFinish;
    }
    DrawSprite(0, 84, S::Stones, std::min(m_nFeverFrame, 18), kStones);
    if (c >= 200 && c < 1000)
        DrawSprite(240, 233, S::KeyAndLock, m_nFeverLockFrame, kLock);
    if (c >= 1000 && m_Rec.FeverCue2 == 1)
        DrawSprite(0, 84, S::StoneBursts, std::min(m_nFeverBurst, 14), kStones);
    // The closing steps end by 1150 whatever the style.
    if (m_nFeverFinish > kFinishSteps || c >= 1150) {
        m_Rec.FeverTime = 0;
        EndFeverSequence();
    }
}

void CMorvaneMain::FeverEndRock()
{
    const int32_t c = ++m_nFeverSeq;
    if (c < 150) {
        // The stones climb every 5 ticks from c = 5. The first tick that finds frame 18 returns
        // the normal reels once and drops the frame to 13; nothing moves after that until c = 150.
        if (c >= 5 && c % 5 == 0) {
            if (m_nFeverFrame >= 18 && !m_byFeverSwapped) {
                ReturnNormalReels();
                m_byFeverSwapped = 1;
                m_nFeverFrame = 13;
            } else if (!m_byFeverSwapped && ++m_nFeverFrame > 17) {
                m_nFeverFrame = 18;
            }
        }
    } else if (FeverEndDue == 1) {
        if (c % 3 == 0 && m_nFeverFrame > 0)
            --m_nFeverFrame;
        if (m_nFeverFrame == 0)
            ++m_nFeverFinish;
    }
    // The stones are drawn only until finishing starts.
    if (m_nFeverFinish == 0)
        DrawSprite(0, 84, S::Stones, m_nFeverFrame, kStones);
    if (m_nFeverFinish > kFinishSteps) {
        m_Rec.FeverStop = 0;
        FeverEndDue = 0;
        EndFeverSequence();
    }
}

void CMorvaneMain::RunCurtain(bool start)
{
    const int32_t c = ++m_nFeverSeq;
    // The end curtain clears the closing-style cue on its first tick.
    if (c == 1 && !start && m_Rec.FeverCue2 > 0)
        m_Rec.FeverCue2 = 0;
    if (c < 100) {
        // The curtain frame rises every 10 ticks, reaching 8 at c = 80, where it is capped at 7.
        // The reels swap once there: fever reels with cleared free values for a start, normal
        // reels for an end.
        if (c >= 5 && c % 10 == 0 && ++m_nFeverFrame >= 8) {
            m_nFeverFrame = 7;
            if (!m_byFeverSwapped) {
                m_byFeverSwapped = 1;
                if (start) {
                    InstallFeverReels();
                    std::fill(std::begin(m_Rec.Free), std::end(m_Rec.Free), 0);
                } else {
                    ReturnNormalReels();
                }
            }
        }
    } else if ((start ? m_Rec.FeverTime : FeverEndDue) == 1) {
        if (c % 5 == 0 && m_nFeverFrame > 0 && --m_nFeverFrame == 5 && start)
            PlaySound(kCurtainOpenSound);
        if (m_nFeverFrame == 0)
            ++m_nFeverFinish;
    }
    if (m_nFeverFinish == 0) {
        // The right half uses frames 8..15, matching the left half's frame 0..7.
        DrawSprite(0, 83, S::Curtain, m_nFeverFrame, kCurtainHalf);
        DrawSprite(400, 83, S::Curtain, 8 + m_nFeverFrame, kCurtainHalf);
    }
    if (m_nFeverFinish > kFinishSteps) {
        if (start) {
            m_Rec.FeverTime = 0;
            // m_nCurtainFlag is 1 after a start curtain and 0 after an end curtain.
            m_nCurtainFlag = 1;
        } else {
            m_Rec.FeverStop = 0;
            FeverEndDue = 0;
            m_nCurtainFlag = 0;
        }
        EndFeverSequence();
    }
}

void CMorvaneMain::FeverEndCurtain()
{
    RunCurtain(false);
}
void CMorvaneMain::FeverStartCurtain()
{
    RunCurtain(true);
}

namespace {

constexpr int32_t kHorseBegin = 24, kHorseHowl = 25, kHorseEnd = 26;
constexpr int32_t kFigureSound = 27;  // the carpet sound

// A run of frames sharing one screen position and size, up to and including `last`.
struct Band {
    int32_t last;  // last frame of the band
    float x, y, w, h;
};

constexpr Band kHorseBands[] = {{5, 744, 228, 56, 120},
                                {40, 600, 200, 200, 300},
                                {100, 300, 150, 400, 400},
                                {169, 100, 150, 400, 400}};
constexpr Band kFigureBands[] = {{5, 653, 185, 147, 193},
                                 {11, 534, 164, 266, 275},
                                 {17, 436, 184, 364, 291},
                                 {35, 250, 150, 400, 300},
                                 {55, 50, 150, 400, 300}};

template <size_t N>
const Band& BandOf(const Band (&bands)[N], int32_t frame)
{
    for (const Band& band : bands)
        if (frame <= band.last)
            return band;
    return bands[N - 1];
}

}  // namespace

bool CMorvaneMain::WinShownPastRun() const
{
    // True once a win is pending and the settle counter of the fourth reel has passed the wait.
    return m_nPendingWin > 0 && ReelSettle[3] > m_nSettleWait;
}

void CMorvaneMain::StopUnshownSmokeSounds()
{
    // Sounds of the smoke style not in use are stopped: count 2 keeps the horse sounds, count 3
    // keeps the figure sound.
    if (m_Rec.SmokeCount != 2)
        for (int32_t row : {kHorseBegin, kHorseHowl, kHorseEnd})
            StopSound(row);
    if (m_Rec.SmokeCount != 3)
        StopSound(kFigureSound);
}

void CMorvaneMain::DrawSmokeA()
{
    // The tick wraps after 100000, keeping the counter bounded.
    if (++m_nSmokeTick > 100000)
        m_nSmokeTick = 0;
    if (m_nSmokeTick % 5 == 0) {
        // The frame runs up to 19 and back down to 0, one frame every 5 ticks.
        if (!m_bySmokeBack && ++m_nSmokeFrame >= 19)
            m_bySmokeBack = 1;
        else if (m_bySmokeBack && --m_nSmokeFrame <= 0)
            m_bySmokeBack = 0;
    }
    DrawSprite(192, 0, S::LightBoom, std::clamp(m_nSmokeFrame, 0, 19), {0, 0, 416, 550});
}

void CMorvaneMain::DrawSmokeB()
{
    if (++m_nSmokeTick > 100000)
        m_nSmokeTick = 0;
    // The horse frame cycles 0..169 every 5 ticks; the drawn frame is capped at 168.
    if (m_nSmokeTick % 5 == 0 && ++m_nSmokeFrame > 169)
        m_nSmokeFrame = 0;
    const int32_t f = m_nSmokeFrame;
    if (WinShownPastRun()) {
        StopSound(kHorseBegin);
        StopSound(kHorseHowl);
        StopSound(kHorseEnd);
    } else if (m_nSmokeTick % 5 == 0) {
        // The sound cues fire only on ticks where the frame changed. The gallop loops through
        // frames 0..82 and 118..162, the howl plays over 92..113, and the end plays at 164. All of
        // them are silenced once the win is shown past the run.
        if (f < 83 || (f >= 118 && f <= 162))
            PlaySound(kHorseBegin, true);
        if (f == 83 || f == 163)
            StopSound(kHorseBegin);
        if (f == 92)
            PlaySound(kHorseHowl);
        if (f == 114)
            StopSound(kHorseHowl);
        if (f == 164)
            PlaySound(kHorseEnd);
    }
    const Band& band = BandOf(kHorseBands, f);
    DrawSprite(band.x, band.y, S::Horse, std::min(f, 168), {0, 0, band.w, band.h});
}

void CMorvaneMain::DrawSmokeC()
{
    if (++m_nSmokeTick > 100000)
        m_nSmokeTick = 0;
    if (m_nSmokeTick % 3 == 0) {
        if (WinShownPastRun())
            StopSound(kFigureSound);
        else
            PlaySound(kFigureSound, true);
        // The figure frame cycles 0..55 every 3 ticks, and its looping sound is stopped on each
        // wrap.
        if (++m_nSmokeFrame > 55) {
            StopSound(kFigureSound);
            m_nSmokeFrame = 0;
        }
    }
    const Band& band = BandOf(kFigureBands, m_nSmokeFrame);
    DrawSprite(band.x, band.y, S::Yang, m_nSmokeFrame, {0, 0, band.w, band.h});
}
