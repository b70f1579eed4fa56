// The game's screens drawn on the real device over the generated tree, as a player sees them: the
// pictures the presentations and the double-up lay over the reels cover neither the symbols'
// letters, nor the counters and their names, nor one another, and each shows its name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "CMorvane.h"
#include "CMorvaneMain.h"
#include "CX2DSprite.h"
#include "CX2DTarget.h"
#include "CXFont.h"
#include "CXString.h"
#include "MachineTable.h"
#include "MorvaneLayout.h"
#include "morvane_winning_spin.h"
#include "platform/image.h"
#include "platform/text.h"
#include "support/gfx_device.h"

namespace {

using S = MorvaneImageSet;
using Frame = std::vector<uint32_t>;  // 800 x 600

constexpr int kWidth = 800, kHeight = 600;

// A place of the screen: left, top, right and bottom (exclusive).
struct Box {
    int left, top, right, bottom;
};

// The symbols' letters of every reel cell at rest, and the counters with their names.
std::vector<Box> LetterBands()
{
    std::vector<Box> bands;
    for (int row = 0; row < kMorvaneRows; ++row)
        for (int reel = 0; reel < kMorvaneReels; ++reel)
            bands.push_back({kMorvaneReelLeft[reel], 120 + 136 * row,
                             kMorvaneReelLeft[reel] + kMorvaneSymbolWidth, 155 + 136 * row});
    return bands;
}
// The counters' names left of their digits (credit, win, score).
constexpr Box kCounterNames[3] = {{17, 561, 105, 583}, {279, 561, 367, 583}, {539, 561, 627, 583}};

class MorvaneScreensTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        s_pDevice = test_support::StartGfxDevice(kWidth, kHeight, false, error);
        s_strError = error;
        if (!s_pDevice)
            return;
        // The application's caption font, from the fonts installed beside the tree.
        platform::AddFontFile(kFontFile.c_str());
        CXFontDesc desc;
        desc.Height = 20;
        desc.Weight = 600;
        desc.CharSet = 129;
        desc.PitchAndFamily = 0x12;
        std::strncpy(desc.FaceName, "나눔고딕", sizeof desc.FaceName - 1);
        s_pFont = new CXFont;
        s_pFont->SetDesc(desc);
        if (!s_pFont->Create(1.0f, 1.0f)) {
            delete s_pFont;
            s_pFont = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete s_pFont;
        s_pFont = nullptr;
        platform::RemoveFontFile(kFontFile.c_str());
        test_support::StopGfxDevice(s_pDevice);
    }

    void SetUp() override
    {
        ASSERT_NE(s_pDevice, nullptr) << s_strError;
        g_MachineTable.Reset();
        m_strSaved = std::exchange(g_strResourceBase, std::string(CX_ASSETS_DIR) + "/");
        m_pGame = std::make_unique<CMorvane>(nullptr, 0, 2, true);
        ASSERT_TRUE(m_pGame->Initialize(nullptr, false) && m_pGame->m_pTarget);
        SetWinningSpinAtRest(Main());
    }
    void TearDown() override
    {
        m_pGame.reset();
        g_strResourceBase = m_strSaved;
        g_MachineTable.Reset();
    }

    CMorvaneMain& Main() { return *m_pGame->GetMain(); }

    // One drawing step: the game's step, then `extra` (what a test adds to the screen), read back.
    Frame Draw(const std::function<void(CMorvaneMain&)>& extra)
    {
        Frame pixels(size_t(kWidth) * kHeight);
        CMorvaneMain& main = Main();
        EXPECT_TRUE(s_pDevice->Gfx_BeginScene(m_pGame->m_pTarget->GetTarget()));
        s_pDevice->Gfx_Clear(0);
        main.m_byInStep = 1;
        main.m_byDrawFlag = 1;
        // Every step of a test at the same point of the blinks and animations.
        main.m_nStepCount = 0;
        main.m_nAnimTick = 0;
        if (m_prepare)
            m_prepare(main);
        main.Process();
        if (extra)
            extra(main);
        s_pDevice->Gfx_EndScene(false);
        GpuRect all{0, 0, kWidth, kHeight};
        EXPECT_TRUE(s_pDevice->GetGpu()->ReadPixels(
            s_pDevice->Target_GetTexture(m_pGame->m_pTarget->GetTarget()), &all, pixels.data()));
        return pixels;
    }

    // The same step drawn with the pictures of a set (or one of them) left out.
    Frame DrawWithout(S set, int32_t index, const std::function<void(CMorvaneMain&)>& extra)
    {
        const MorvaneImageSetDef& def = g_MorvaneImageSets[int(set)];
        std::vector<std::pair<int32_t, CX2DSprite*>> kept;
        for (int32_t i = 0; i < def.nCount; ++i)
            if (index < 0 || i == index) {
                CX2DSprite*& slot = Main().m_apSprite[size_t(MorvaneImageSlot(set, i))];
                kept.emplace_back(i, slot);
                slot = nullptr;
            }
        Frame frame = Draw(extra);
        for (auto& [i, sprite] : kept)
            Main().m_apSprite[size_t(MorvaneImageSlot(set, i))] = sprite;
        return frame;
    }

    // Saves a frame as a PNG in the folder MORVANE_SHOTS names, when it names one.
    static void Shot(const Frame& frame, const std::string& name)
    {
        if (const char* dir = std::getenv("MORVANE_SHOTS"))
            platform::SavePng((std::string(dir) + "/" + name + ".png").c_str(), kWidth, kHeight,
                              frame.data(), kWidth * 4);
    }

    std::unique_ptr<CMorvane> m_pGame;
    std::string m_strSaved;
    // What each drawing step sets before the game's step (state the step itself draws from).
    std::function<void(CMorvaneMain&)> m_prepare;
    static inline CXGfxDevice* s_pDevice = nullptr;
    static inline CXFont* s_pFont = nullptr;
    static inline const std::string kFontFile = std::string(CX_ASSETS_DIR) + "/font/Nanum.ttf";
    static inline std::string s_strError;
};

bool Differs(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8)
            return true;
    return false;
}

// The pixels of a box where two frames differ.
int Changed(const Frame& a, const Frame& b, const Box& box)
{
    int changed = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            changed += Differs(a[size_t(y) * kWidth + x], b[size_t(y) * kWidth + x]);
    return changed;
}

// The pixels of a box that differ from its most frequent colour (a name's ink on its band).
int Ink(const Frame& frame, const Box& box)
{
    std::map<uint32_t, int> counts;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            ++counts[frame[size_t(y) * kWidth + x]];
    uint32_t common = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most) {
            most = count;
            common = colour;
        }
    int ink = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            ink += Differs(frame[size_t(y) * kWidth + x], common);
    return ink;
}

// The pixels of a picture of the generated tree inside a part of it that are not transparent.
int OpaqueIn(S set, int32_t index, const Box& part)
{
    const MorvaneImageSetDef& def = g_MorvaneImageSets[int(set)];
    std::ifstream in(std::string(CX_ASSETS_DIR) + "/data_morvane/" + MorvaneImageFile(def, index) +
                         ".bmp",
                     std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ImageData image;
    if (bytes.empty() || !platform::DecodeImage(bytes.data(), bytes.size(), 0, image))
        return -1;
    int opaque = 0;
    for (int y = part.top; y < std::min(part.bottom, image.height); ++y)
        for (int x = part.left; x < std::min(part.right, image.width); ++x)
            opaque += (image.argb[size_t(y) * size_t(image.width) + size_t(x)] >> 24) != 0;
    return opaque;
}

// A won third stage of the double-up (three cards turned before it) or a lost first one.
void DoubleUpStage(CMorvaneMain& m, bool won)
{
    m.m_byDoubleDue = 1;
    m.m_nDoubleSteps = 30;
    m.m_nValueState = 2;
    m.m_nValueFlag = won ? 1 : 0;
    m.m_nStageSteps = won ? 120 : 60;
    m.m_nDoubleStage = won ? 3 : 0;
    const int32_t cards[] = {5, 17, 30, 44};
    std::copy(std::begin(cards), std::end(cards), m.m_anValueTable);
    m.m_Rec.nRand = 0;
    m.StartPerformance();
}

}  // namespace

// The double-up game's pictures each show whole (every opaque pixel of the part drawn reaches the
// screen: nothing lies over it), the counters and their names stay as they were, and the card
// sheet shows each card's value.
TEST_F(MorvaneScreensTest, DoubleUpPicturesShowWholeAndLeaveTheCounters)
{
    struct Picture {
        const char* name;
        S set;
        int32_t index;
        int x, y;   // where the game draws it
        Box shown;  // the part of it that must show, in the picture (the stage's back carries the
                    // stage picture at its top-left corner)
        bool won;
    };
    const Picture pictures[] = {
        {"congratulation", S::DoubleSetA, 15, 200, 20, {0, 0, 400, 100}, true},
        {"sub_win", S::DoubleSetA, 5, 245, 162, {0, 0, 300, 100}, true},
        {"sub_back", S::DoubleSetA, kMorvaneStageBackA, 489, 162, {0, 172, 311, 438}, true},
        {"sub_lose", S::DoubleSetA, 4, 245, 162, {0, 0, 300, 100}, false},
        {"na-lose", S::DoubleSetA, 14, 520, 436, {0, 0, 280, 100}, false},
    };
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        const auto stage = [&](CMorvaneMain& m) { DoubleUpStage(m, p.won); };
        const Frame with = Draw(stage);
        const Frame without = DrawWithout(p.set, p.index, stage);
        const Box onScreen = {p.x + p.shown.left, p.y + p.shown.top,
                              std::min(p.x + p.shown.right, kWidth),
                              std::min(p.y + p.shown.bottom, kHeight)};
        const int opaque =
            OpaqueIn(p.set, p.index,
                     {p.shown.left, p.shown.top, onScreen.right - p.x, onScreen.bottom - p.y});
        ASSERT_GT(opaque, 0);
        // The stage's back lies on the title picture of its own colour: its name tells them apart.
        if (p.index == kMorvaneStageBackA)
            EXPECT_GT(Changed(with, without, onScreen), 200) << "its name is covered";
        else
            EXPECT_GE(Changed(with, without, onScreen), opaque * 97 / 100) << "partly covered";
        for (const Box& name : kCounterNames)
            EXPECT_EQ(Changed(with, without, name), 0) << "covers a counter's name";
    }

    // The doubling animation and the closed card lie apart; the turned cards show their values.
    const auto won = [](CMorvaneMain& m) { DoubleUpStage(m, true); };
    const Frame with = Draw(won);
    const Frame noX2 = DrawWithout(S::DoubleX2, -1, won);
    EXPECT_EQ(Changed(with, noX2, {301, 218, 421, 388}), 0) << "db_x2 lies over the closed card";
    const Frame noCards = DrawWithout(S::DoubleSetA, kMorvaneCardSheet, won);
    for (int i = 0; i < 4; ++i) {
        const Box card = i == 3 ? Box{301, 218, 366, 316} : Box{10 + 67 * i, 431, 75 + 67 * i, 529};
        EXPECT_GT(Changed(with, noCards, card), 200) << "card " << i << " not shown";
    }
    const Frame plain = Draw(nullptr);
    for (const Box& name : kCounterNames)
        EXPECT_EQ(Changed(plain, with, name), 0) << "the double-up covers a counter's name";
}

// During the double-up the win at stake stands on a plate of its own, not in the first reel's top
// cell: around and between its seven digits no reel symbol shows (nor the top symbol's letters cut
// by the plate), each digit reads, and the plate carries its name beside them, none of it under
// them; in a won and in a lost stage.
TEST_F(MorvaneScreensTest, TheStakeDigitsStandOnAPlateOfTheirOwn)
{
    const MorvaneDigitRow row = kMorvaneStakeDigits;
    const int left = int(row.x), top = int(row.y);
    const int right = left + int(row.step) * kMorvaneCounterDigits;
    const int bottom = top + kMorvaneCounterCell[1];
    const Box around = {left - 6, top - 6, right + 4, bottom + 6};
    const Box name = {kMorvaneCountPlateAt[0] + 4, top, left - 6, bottom};
    // The first reel's top cell above and left of the digits, where the letters they cross lie.
    const Box topCell = {kMorvaneCountPlateAt[0], kMorvaneReelTop,
                         kMorvaneReelLeft[0] + kMorvaneSymbolWidth, bottom};
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        const auto stage = [won](CMorvaneMain& m) { DoubleUpStage(m, won); };
        const Frame with = Draw(stage);
        Shot(with, won ? "morvane_stake_won" : "morvane_stake_lost");
        const Frame noSymbols = DrawWithout(S::Symbols, -1, stage);
        EXPECT_EQ(Changed(with, noSymbols, around), 0) << "a reel symbol shows around the digits";
        EXPECT_EQ(Changed(with, noSymbols, topCell), 0) << "the top symbol shows cut";
        const Frame noDigits = DrawWithout(S::Panels, kMorvaneCounterStrip, stage);
        EXPECT_EQ(Ink(noDigits, {left, top, right, bottom}), 0)
            << "the digits hide part of the plate's name";
        for (int i = 0; i < kMorvaneCounterDigits; ++i) {
            const Box cell = {left + int(row.step) * i, top, left + int(row.step) * (i + 1),
                              bottom};
            EXPECT_GT(Changed(with, noDigits, cell), 30) << "digit " << i << " not drawn";
            EXPECT_GT(Ink(with, cell), 15) << "digit " << i << " does not read";
        }
        const Frame noPlate = DrawWithout(S::DoubleSetA, kMorvaneCountPlate, stage);
        EXPECT_GT(Changed(with, noPlate, around), (around.right - around.left) * 6)
            << "no plate under the digits";
        EXPECT_GT(Changed(with, noPlate, name), 300) << "no plate beside the digits";
        EXPECT_GT(Ink(with, name), 100) << "the plate has no name";
    }
}

// The double-up offer under the reels reads: its part on the screen carries its name's ink.
TEST_F(MorvaneScreensTest, DoubleUpOfferShowsItsName)
{
    const auto offer = [](CMorvaneMain& m) {
        m.m_Rec.Win[1] = 300;
        m.m_nWinAmount = 300;
        m.m_Rec.PerformanceCue = 300;
        m.RunWinPresentation();
    };
    const Frame with = Draw(offer);
    const Frame bare = DrawWithout(S::Messages, kMorvaneDoubleOffer, offer);
    const Box place = {324, 488, 324 + 151, 488 + 46};
    ASSERT_GT(Changed(with, bare, place), 151 * 46 / 2) << "no offer drawn";
    // The name: pixels of the offer that differ from its own fill.
    const uint32_t fill = with[size_t(place.top + 4) * kWidth + place.left + 4];
    int ink = 0;
    for (int y = place.top + 4; y < place.bottom - 4; ++y)
        for (int x = place.left + 4; x < place.right - 4; ++x)
            ink += Differs(with[size_t(y) * kWidth + x], fill);
    EXPECT_GT(ink, 100) << "the offer has no name";
}

// Over stopped reels the win's large digits, the big picture of four 7 and the jackpot show's
// pictures leave every symbol's letters and the counters as they were; the jackpot banner's ten
// rows each show.
TEST_F(MorvaneScreensTest, PresentationPicturesLeaveTheSymbolLetters)
{
    struct Case {
        const char* name;
        S set;
        std::function<void(CMorvaneMain&)> draw;
    };
    const Case cases[] = {
        {"win digits", S::SmallDigits,
         [](CMorvaneMain& m) {
             m.m_nPendingWin = 8888888;
             m.m_Rec.WinMark = 0;
             m.DrawWinEffect();
         }},
        {"win digits over the top row", S::SmallDigits,
         [](CMorvaneMain& m) {
             m.m_nPendingWin = 8888888;
             m.m_Rec.WinMark = 2;
             m.DrawWinEffect();
         }},
        {"four 7", S::BigSymbols, nullptr},
        {"jackpot girl", S::JackpotGirl,
         [](CMorvaneMain& m) {
             m.m_nShowStep = 20;
             m.m_nStageCount = 1700;
             m.m_nMunFrame = 0;
             m.RunJackpotShow(true);
         }},
        {"girl strip", S::JackpotGirlStrip,
         [](CMorvaneMain& m) {
             m.m_nShowStep = 20;
             m.m_nStageCount = 1700;
             m.RunJackpotShow(false);
         }},
        {"jackpot banner", S::JackpotBanner, [](CMorvaneMain& m) { m.DrawJackpot(); }},
        {"jackpot fire", S::Fire,
         [](CMorvaneMain& m) {
             m.m_nStageCount = 300;
             m.RunJackpotShow(true);
         }},
        {"jackpot gun", S::Gun,
         [](CMorvaneMain& m) {
             m.m_nShowStep = 0;
             m.m_nStageCount = 1200;
             m.RunJackpotShow(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame with = Draw(c.draw);
        const Frame without = DrawWithout(c.set, -1, c.draw);
        EXPECT_GT(Changed(with, without, {0, 0, kWidth, kHeight}), 0) << "nothing drawn";
        for (const Box& band : LetterBands())
            EXPECT_EQ(Changed(with, without, band), 0)
                << "covers the letters at " << band.left << "," << band.top;
        for (const Box& name : kCounterNames)
            EXPECT_EQ(Changed(with, without, name), 0);
    }
    // The effects the show draws together over the reels, each left out in turn.
    const auto show = [](CMorvaneMain& m) {
        m.m_nShowStep = 20;
        m.m_nStageCount = 1200;
        m.RunJackpotShow(true);
    };
    for (S effect : {S::JackpotStars, S::Neon, S::Firework400, S::Firework320, S::Firework304,
                     S::Firework240, S::Firework512}) {
        SCOPED_TRACE(int(effect));
        const Frame with = Draw(show);
        const Frame without = DrawWithout(effect, -1, show);
        EXPECT_GT(Changed(with, without, {0, 0, kWidth, kHeight}), 0) << "nothing drawn";
        for (const Box& band : LetterBands())
            EXPECT_EQ(Changed(with, without, band), 0)
                << "covers the letters at " << band.left << "," << band.top;
    }
    // Every row of the banner has its name.
    for (int row = 0; row < 10; ++row) {
        SCOPED_TRACE(row);
        const auto banner = [row](CMorvaneMain& m) {
            m.m_nBannerRow = row;
            m.DrawJackpot();
        };
        EXPECT_GT(Changed(Draw(banner), DrawWithout(S::JackpotBanner, -1, banner),
                          {161, 403, 161 + 484, 403 + 85}),
                  300);
    }
}

// A small win taken to the double-up and doubled by a card: the double-up shows the win at stake
// itself, and no large digits of the win before it are left on the screen.
TEST_F(MorvaneScreensTest, TheDoubleUpLeavesNoDigitsOfTheWinBeforeIt)
{
    CMorvaneMain& m = Main();
    m.m_Rec.Win[1] = 300;
    m.SetWinAmount(300);
    m.m_nPendingWin = 300;
    m.m_byDoubleDue = 1;
    m.m_nDoubleSteps = 30;
    m.m_nStageSteps = 120;
    m.m_Rec.nRand = 0;
    m.AnsPerformanceValue(0, 17, 1, 600);
    Draw(nullptr);  // the first step marks the double-up shown (the row marks go)
    const Frame with = Draw(nullptr);
    const Frame without = DrawWithout(S::SmallDigits, -1, nullptr);
    // Where the large digits stand over the middle row (the card game's own pictures change
    // from step to step elsewhere).
    EXPECT_EQ(Changed(with, without, {0, 240, kWidth, 240 + 144}), 0)
        << "the large digits of the win before the card";
    EXPECT_EQ(m.m_nWinAmount, 600);
}

// The ticker runs in the caption strip of the top panel, which the frame leaves open; while the
// double-up's "congratulation" banner lies over the strip, the ticker's line stays clear of it and
// the banner's name stands below the line.
TEST_F(MorvaneScreensTest, TheTickerShowsAndRunsClearOfTheCongratulation)
{
    ASSERT_NE(s_pFont, nullptr) << "no caption font";
    // A small win (no win caption), the ticker's two copies across the middle of the strip.
    m_prepare = [](CMorvaneMain& m) {
        m.m_Rec.Win[1] = 300;
        m.SetWinAmount(300);
        m.m_nTickerOffset[0] = 300;
        m.m_nTickerOffset[1] = 0;
        m.m_nTickerBlink = 0;
    };
    const auto banner = [](CMorvaneMain& m) { DoubleUpStage(m, true); };
    const Box strip = {kMorvaneCaptionStrip[0], kMorvaneCaptionStrip[1], kMorvaneCaptionStrip[2],
                       kMorvaneCaptionStrip[3]};
    const int bannerX = kMorvaneCongratulationAt[0], bannerY = kMorvaneCongratulationAt[1];
    const int line = kMorvaneCaptionY + kMorvaneCaptionHeight;
    const Box underBanner = {bannerX, kMorvaneCaptionY, bannerX + 400, line};
    const Box bannerName = {bannerX, line, bannerX + 400, bannerY + 38};
    const auto withFont = [&](CXFont* font, const std::function<void(CMorvaneMain&)>& extra) {
        Main().GetIO().m_pFont = font;
        Frame frame = Draw(extra);
        Main().GetIO().m_pFont = nullptr;
        return frame;
    };
    struct Region {
        const char* what;
        const Frame *a, *b;
        Box box;
        int least, most;  // changed pixels
    };
    const Frame plain = withFont(s_pFont, nullptr), plainBare = withFont(nullptr, nullptr);
    const Frame shown = withFont(s_pFont, banner), bare = withFont(nullptr, banner);
    Main().GetIO().m_pFont = s_pFont;
    const Frame noBanner = DrawWithout(S::DoubleSetA, kMorvaneCongratulation, banner);
    Main().GetIO().m_pFont = nullptr;
    Shot(plain, "morvane_ticker");
    Shot(shown, "morvane_ticker_congratulation");
    const Region regions[] = {
        {"the ticker in its strip", &plain, &plainBare, strip, 300, kWidth * kHeight},
        {"the ticker under the banner", &shown, &bare, underBanner, 300, kWidth * kHeight},
        {"the ticker over the banner's name", &shown, &bare, bannerName, 0, 0},
        {"the banner over the ticker's line", &shown, &noBanner, underBanner, 0, 0},
        {"the banner's name", &shown, &noBanner, bannerName, 400 * 10, kWidth * kHeight},
    };
    for (const Region& r : regions) {
        const int changed = Changed(*r.a, *r.b, r.box);
        EXPECT_GE(changed, r.least) << r.what;
        EXPECT_LE(changed, r.most) << r.what;
    }
    EXPECT_GT(Ink(shown, bannerName), 150) << "the banner has no name";
}

// The ticket-out pictures over the middle row, which show only through the reel windows: each
// changes the screen in its own parts of the lower middle row alone (no letters, no band across
// the other reels), and its name reads there. (The ticket window's picture in its corner below
// the reels is the game test's.)
TEST_F(MorvaneScreensTest, TicketOutPicturesShowTheirNamesInTheReelWindows)
{
    const auto part = [](int reel) {
        return Box{std::max(kMorvaneReelLeft[reel], kMorvaneTicketOutX),
                   kMorvaneReelBottom - kMorvaneWindowY + kMorvaneTicketOutY,
                   kMorvaneReelLeft[reel] + kMorvaneSymbolWidth,
                   544 - 2 - kMorvaneWindowY + kMorvaneTicketOutY};
    };
    struct Case {
        const char* name;
        S set;
        int32_t index;
        std::function<void(CMorvaneMain&)> prepare;
        std::vector<Box> parts;  // where it shows, its name in each
    };
    const Case cases[] = {
        {"ticket_window",
         S::CoinAndTicket,
         1,
         [](CMorvaneMain& m) {
             m.TicketFlag = 1;
             m.m_nTicketCounter = 10;
             m.m_nScore = 6000;
         },
         {part(0), part(2)}},
        {"CoinNo",
         S::Messages,
         kMorvaneRefusal,
         [](CMorvaneMain& m) {
             m.m_nTicketState = 2;
             m.m_nRefusedCounter = 0;
         },
         {part(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prepare = c.prepare;
        const Frame with = Draw(nullptr);
        const Frame without = DrawWithout(c.set, c.index, nullptr);
        Shot(with, std::string("morvane_ticket_out_") + c.name);
        int inParts = 0;
        for (const Box& p : c.parts) {
            const int changed = Changed(with, without, p);
            inParts += changed;
            EXPECT_GT(changed, 300) << "not shown at " << p.left << "," << p.top;
            EXPECT_GT(Ink(with, p), 100) << "no name at " << p.left << "," << p.top;
        }
        // (Below the reels the counters' marks blink from step to step.)
        EXPECT_EQ(Changed(with, without, {0, 0, kWidth, kMorvaneReelBottom}), inParts)
            << "it shows outside its parts";
        for (const Box& band : LetterBands())
            EXPECT_EQ(Changed(with, without, band), 0)
                << "covers the letters at " << band.left << "," << band.top;
    }
}

// The client draws the captions after the game's pictures, so the ticker's line runs over the whole
// top panel, across the fever spins' digits' place: the digits show below that line.
TEST_F(MorvaneScreensTest, TheFeverDigitsShowBelowTheTickersLine)
{
    const Frame with = Draw(nullptr);
    const Frame without = DrawWithout(S::Panels, kMorvaneFeverStrip, nullptr);
    Shot(with, "morvane_fever_digits");
    const int line = kMorvaneCaptionY + kMorvaneCaptionHeight;
    for (int i = 0; i < kMorvaneFeverDigitCount; ++i) {
        SCOPED_TRACE(i);
        const int left = int(kMorvaneFeverDigits.x + kMorvaneFeverDigits.step * float(i));
        const int top = int(kMorvaneFeverDigits.y);
        const Box cell = {left, top, left + kMorvaneFeverCell[0], top + kMorvaneFeverCell[1]};
        EXPECT_GT(Changed(with, without, cell), 0) << "no digit drawn";
        EXPECT_GT(Ink(with, {cell.left, line, cell.right, cell.bottom}), 10)
            << "no digit below the line";
        EXPECT_EQ(Ink(with, {cell.left, cell.top, cell.right, line}), 0)
            << "the digit reaches into the line";
    }
}

// During a fever the reel area's picture lies over the turning reels: the reels show through it
// (every symbol's letters as without it), and its name reads in each reel window below the bottom
// row's letters.
TEST_F(MorvaneScreensTest, TheFeverReelAreaShowsTheReelsAndItsName)
{
    m_prepare = [](CMorvaneMain& m) { m.m_Rec.MoFever = 1; };
    const Frame with = Draw(nullptr);
    const Frame without = DrawWithout(S::Panels, kMorvaneFeverReel, nullptr);
    Shot(with, "morvane_fever_reel");
    for (const Box& band : LetterBands())
        EXPECT_EQ(Changed(with, without, band), 0)
            << "covers the letters at " << band.left << "," << band.top;
    for (int32_t left : kMorvaneReelLeft) {
        const Box name = {left, kMorvaneReelTop + 2 * 136 + 50, left + kMorvaneSymbolWidth,
                          kMorvaneReelBottom};
        EXPECT_GT(Changed(with, without, name), 300) << "not shown at " << left;
        EXPECT_GT(Ink(with, name), 100) << "no name at " << left;
    }
}

// The effects the presentations draw at the top of the screen (the firework scenes, the dancers'
// fireworks, the jackpot show) leave the ticker's line as it was: the client writes the ticker
// there after the game's pictures, and a name across it would cross the ticker.
TEST_F(MorvaneScreensTest, EffectNamesLeaveTheTickersLine)
{
    const Box line = {kMorvaneCaptionStrip[0], kMorvaneCaptionY, kMorvaneCaptionStrip[2],
                      kMorvaneCaptionY + kMorvaneCaptionHeight};
    struct Case {
        std::string name;
        std::function<void(CMorvaneMain&)> draw;
    };
    std::vector<Case> cases;
    for (int scene : {0, 20, 30, 40})
        cases.push_back({"firework scene " + std::to_string(scene), [scene](CMorvaneMain& m) {
                             m.m_nFireworkScene = scene;
                             m.m_nStageCount = 1;
                             std::fill(std::begin(m.m_anFirework), std::end(m.m_anFirework), 3);
                             m.WinStage40();
                         }});
    cases.push_back({"dancers' fireworks", [](CMorvaneMain& m) {
                         m.m_nShowStep = 20;
                         m.m_nStageCount = 1;
                         m.m_nIntroCount = 60;
                         m.WinStage20();
                     }});
    cases.push_back({"jackpot show", [](CMorvaneMain& m) {
                         m.m_nShowStep = 20;
                         m.m_nStageCount = 1200;
                         m.RunJackpotShow(true);
                     }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Frame with = Draw(c.draw);
        Shot(with, "morvane_effects_" + std::to_string(&c - cases.data()));
        for (S effect : {S::Firework512, S::Firework400, S::Firework320, S::Firework304,
                         S::Firework240, S::Neon, S::JackpotStars, S::Light}) {
            SCOPED_TRACE(int(effect));
            EXPECT_EQ(Changed(with, DrawWithout(effect, -1, c.draw), line), 0)
                << "a name across the ticker's line";
        }
    }
}
