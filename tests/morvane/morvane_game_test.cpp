// The game class on a real graphics device: its render target, the registering pass of its
// loaders, the kinds, the requests it sends, and the fixed time base.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "CButtonSinHo.h"
#include "CGameDeck.h"
#include "CMorvane.h"
#include "CMorvaneMain.h"
#include "CX2DSprite.h"
#include "CX2DTarget.h"
#include "CXFileLoad.h"
#include "CXString.h"
#include "GameFactory.h"
#include "MachineTable.h"
#include "cxlib/error_log_capture.h"
#include "morvane_fakes.h"
#include "morvane_winning_spin.h"
#include "platform/files.h"
#include "platform/image.h"
#include "support/gfx_device.h"

using namespace morvane_test;

namespace {

class MorvaneGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        s_pDevice = test_support::StartGfxDevice(800, 600, false, error);
        s_strError = error;
    }
    static void TearDownTestSuite() { test_support::StopGfxDevice(s_pDevice); }

    void SetUp() override
    {
        ASSERT_NE(s_pDevice, nullptr) << s_strError;
        g_MachineTable.Reset();
    }
    void TearDown() override { g_MachineTable.Reset(); }

    // One drawing step of the game's frame (Process) on the device, read back (800 x 600).
    static std::vector<uint32_t> DrawStep(CMorvane& game)
    {
        std::vector<uint32_t> pixels(800 * 600);
        CMorvaneMain& main = *game.GetMain();
        EXPECT_TRUE(s_pDevice->Gfx_BeginScene(game.m_pTarget->GetTarget()));
        s_pDevice->Gfx_Clear(0);
        main.m_byInStep = 1;
        main.m_byDrawFlag = 1;
        main.Process();
        s_pDevice->Gfx_EndScene(false);
        GpuRect all{0, 0, 800, 600};
        EXPECT_TRUE(s_pDevice->GetGpu()->ReadPixels(
            s_pDevice->Target_GetTexture(game.m_pTarget->GetTarget()), &all, pixels.data()));
        return pixels;
    }

    static inline CXGfxDevice* s_pDevice = nullptr;
    static inline std::string s_strError;
};

}  // namespace

TEST_F(MorvaneGameTest, RegisteringPassRegistersEveryImageAndSound)
{
    CXFileLoad registry;
    g_pFileLoad = &registry;
    registry.SetRegisterOnly(true);
    {
        CMorvane game(nullptr, 0, 2, true);
        RecordingSender sender;
        game.SetSender(&sender);
        ASSERT_TRUE(game.Initialize(nullptr, false));
        EXPECT_TRUE(sender.m_Sent.empty());
        EXPECT_EQ(game.GetMain()->m_byNetworked, 0);
        for (CX2DSprite* sprite : game.GetMain()->m_apSprite)
            EXPECT_EQ(sprite, nullptr);
    }
    g_pFileLoad = nullptr;
    EXPECT_EQ(registry.GetRegisteredCount(),
              size_t(MorvaneImageSlotCount() + kMorvaneSoundRows - 1));
    EXPECT_NE(registry.GetRegistered().Find("./data_morvane/image/item/item_a.bmp"), nullptr);
    EXPECT_NE(registry.GetRegistered().Find("./data_morvane/Image/Rock/RockLock/key&lock0016.bmp"),
              nullptr);
    EXPECT_NE(registry.GetRegistered().Find("./data_morvane/SoundData/reelstop3.wav"), nullptr);
}

TEST_F(MorvaneGameTest, KindsAndTheEnterRequest)
{
    struct Case {
        int kind;
        bool ok;
        int bet;
    };
    for (const Case& c :
         {Case{2, true, 100}, Case{4, true, 200}, Case{3, false, 0}, Case{1, false, 0}}) {
        CMorvane game(nullptr, 12, c.kind, false);
        RecordingIO io;
        RecordingSender sender;
        game.SetIO(&io);
        game.SetSender(&sender);
        EXPECT_EQ(game.Initialize(nullptr, true), c.ok) << c.kind;
        if (!c.ok)
            continue;
        EXPECT_EQ(game.GetMain()->m_nBet, c.bet);
        EXPECT_EQ(sender.m_Sent, std::vector<MorvaneRequest>{MorvaneRequest::Enter});
        EXPECT_EQ(sender.m_nKind, c.kind);
        EXPECT_EQ(sender.m_nMachineNo, 12);
        EXPECT_NE(game.m_pTargetSprite, nullptr);
        EXPECT_EQ(game.m_pTargetSprite->GetWidth(), 800.0f);
    }
    EXPECT_DOUBLE_EQ(CMorvane(nullptr, 1, 2, false).m_dCurSpeed, 1.272);
    EXPECT_DOUBLE_EQ(CMorvane(nullptr, 1, 4, false).m_dCurSpeed, 1.172);
}

TEST_F(MorvaneGameTest, CoinInRequests)
{
    CMorvane game(nullptr, 3, 2, false);
    RecordingIO io;
    RecordingSender sender;
    game.SetIO(&io);
    game.SetSender(&sender);
    ASSERT_TRUE(game.Initialize(nullptr, false));
    EXPECT_TRUE(game.IsIdle());
    EXPECT_TRUE(game.RequestCoinIn(false));
    EXPECT_FALSE(game.IsIdle());
    EXPECT_FALSE(game.RequestCoinIn(false));
    EXPECT_TRUE(game.RequestCoinIn(true));
    EXPECT_EQ(Count(sender.m_Sent, MorvaneRequest::CoinIn), 2);

    // A request the connection refused leaves nothing pending.
    CMorvane other(nullptr, 4, 2, false);
    RecordingSender refusing;
    refusing.m_bAccept = false;
    other.SetIO(&io);
    other.SetSender(&refusing);
    ASSERT_TRUE(other.Initialize(nullptr, false));
    EXPECT_FALSE(other.RequestCoinIn(false));
    EXPECT_TRUE(other.IsIdle());

    CMorvane demo(nullptr, 0, 2, true);
    demo.SetIO(&io);
    demo.SetSender(&sender);
    ASSERT_TRUE(demo.Initialize(nullptr, true));
    EXPECT_FALSE(demo.IsIdle());
    EXPECT_FALSE(demo.RequestCoinIn(true));
    EXPECT_EQ(Count(sender.m_Sent, MorvaneRequest::CoinIn), 2) << "a demo game never sends";
    EXPECT_EQ(Count(sender.m_Sent, MorvaneRequest::Enter), 0);
}

TEST_F(MorvaneGameTest, AutoPlayNeedsSomethingToPlay)
{
    CGameDeck deck(0);
    CMorvane game(&deck, 3, 2, false);
    RecordingIO io;
    RecordingSender sender;
    game.SetIO(&io);
    game.SetSender(&sender);
    ASSERT_TRUE(game.Initialize(nullptr, false));
    EXPECT_FALSE(game.SetAutoPlay(true));
    EXPECT_EQ(game.m_bAutoPlay, 0);
    EXPECT_TRUE(game.IsOutOfCredit());
    game.SetCredit(100);
    EXPECT_EQ(game.GetMain()->m_abyCreditDigit[2], 1);
    EXPECT_TRUE(game.SetAutoPlay(true));
    EXPECT_FALSE(game.IsOutOfCredit());
}

TEST_F(MorvaneGameTest, OnlyTheLastStepOfAFrameDraws)
{
    CMorvane game(nullptr, 0, 2, true);
    RecordingIO io;
    game.SetIO(&io);
    ASSERT_TRUE(game.Initialize(nullptr, false));
    CMorvaneMain& main = *game.GetMain();
    game.RunSteps(1);
    EXPECT_EQ(main.m_nTopState, 5);
    io.m_dwNow += 999;
    game.RunSteps(1);
    EXPECT_EQ(main.m_nTopState, 5);
    io.m_dwNow += 1;
    game.RunSteps(1);
    EXPECT_EQ(main.m_nTopState, 10);
    main.m_nCredit = 1000;
    main.m_byAutoPlay = 1;
    game.RunSteps(3);
    // The step that arms the spin moves nothing: the next one starts the reels from rest.
    EXPECT_EQ(main.SpinStep, 2);
    EXPECT_EQ(main.m_byDrawFlag, 1);
    // The reels are drawn once, on the last step: seven symbols per spinning copy, and each
    // reel's landing strip.
    size_t symbolDraws = 0;
    for (const DrawCall& d : io.m_Draws)
        symbolDraws += d.slot >= MorvaneImageSlot(MorvaneImageSet::Symbols) &&
                       d.slot < MorvaneImageSlot(MorvaneImageSet::Symbols, 11);
    const size_t perFrame = (2 + 3 + 4 + 5) * 7 + (13 + 15 + 20 + 26);  // copies, landing strips
    EXPECT_EQ(symbolDraws, perFrame);
}

TEST(MorvaneTimeBaseTest, WholeStepsOfScaledTime)
{
    {
        // 1.272 at a steady 60 frames a second: one step, and two about every fourth frame.
        CMorvane game(nullptr, 0, 2, true);
        std::vector<int> steps;
        for (int frame = 0; frame < 12; ++frame)
            steps.push_back(game.AdvanceTime(1.0 / 60.0));
        EXPECT_EQ(steps, (std::vector<int>{1, 1, 1, 2, 1, 1, 1, 2, 1, 1, 1, 2}));
    }
    {
        // A frame that scales to less than a step leaves the steps at 0 and the time owed grows.
        CMorvane game(nullptr, 0, 4, true);
        EXPECT_EQ(game.AdvanceTime(0.005), 0);
        EXPECT_EQ(game.AdvanceTime(0.005), 0);
        EXPECT_NEAR(game.m_dAccumulator, 2 * 0.005 * 1.172, 1e-12);
        EXPECT_EQ(game.AdvanceTime(0.005), 1);
        EXPECT_EQ(game.m_dAccumulator, 0.0);
        EXPECT_LT(game.m_dFraction, 1.0);
    }
    {
        // A slow frame owes several steps at once.
        CMorvane game(nullptr, 0, 2, true);
        EXPECT_EQ(game.AdvanceTime(0.1), 7);  // 0.1 x 1.272 x 60 = 7.632
        EXPECT_NEAR(game.m_dFraction, 0.632, 1e-9);
    }
}

TEST(MorvaneTargetLogTest, AMissingTargetIsLoggedUnderTheGamesFileAndLine)
{
    ASSERT_EQ(g_pGfxDevice, nullptr) << "no graphics device: the target cannot be made";
    ErrorLogCapture errors;
    testing::internal::CaptureStderr();
    CMorvane game(nullptr, 1, 2, false);
    const bool ok = game.Initialize(nullptr, false);
    const std::string debug = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_EQ(errors.Count("-[CMorvane::CreateTarget] : m_pTarget create fail.\r\n"), 1)
        << errors.Text();
    EXPECT_EQ(debug.rfind("CMorvane.cpp:", 0), 0u) << debug;
}

// A picture that cannot be read and a sprite that cannot be made are told apart on the debugger
// output; a loaded picture's sprite covers the whole picture.
TEST_F(MorvaneGameTest, ImageLoadFailuresNameTheirCause)
{
    const std::string saved = g_strResourceBase;
    g_strResourceBase = std::string(CX_ASSETS_DIR) + "/";
    struct Case {
        const char* name;
        bool refuseSprites;
        const char* line;  // null: loaded
    };
    const Case cases[] = {
        {"image/no-such-picture", false,
         "texture load error: ./data_morvane/image/no-such-picture.bmp\n"},
        {"image/no-such-picture", true,
         "texture load error: ./data_morvane/image/no-such-picture.bmp\n"},
        {"image/back", true, "surface create error: ./data_morvane/image/back.bmp\n"},
        {"image/back", false, nullptr},
    };
    for (const Case& c : cases) {
        FakeOwner owner;
        RecordingIO io;
        io.m_bRefuseSprites = c.refuseSprites;
        CMorvaneMain main{&owner, 100, &io};
        testing::internal::CaptureStderr();
        CX2DSprite* sprite = main.LoadImage(c.name);
        const std::string debug = testing::internal::GetCapturedStderr();
        const size_t texture = debug.find("texture load error");
        const size_t surface = debug.find("surface create error");
        if (c.line) {
            EXPECT_EQ(sprite, nullptr) << c.name;
            EXPECT_NE(debug.find(c.line), std::string::npos) << debug;
            EXPECT_EQ(texture == std::string::npos || surface == std::string::npos, true)
                << "one cause: " << debug;
        } else {
            ASSERT_NE(sprite, nullptr) << c.name;
            EXPECT_EQ(texture, std::string::npos) << debug;
            EXPECT_EQ(surface, std::string::npos) << debug;
            EXPECT_EQ(sprite->GetWidth(), 800.0f);
            EXPECT_EQ(sprite->GetHeight(), 600.0f);
        }
        delete sprite;
    }
    g_strResourceBase = saved;
}

TEST(MorvaneFactoryTest, TypesTwoAndFourMakeMorvaneGames)
{
    RegisterMorvaneGameType();
    for (int type : {2, 4}) {
        GameCreator creator = FindGameCreator(type);
        ASSERT_NE(creator, nullptr) << type;
        CGameBase* game = creator(nullptr, 9, true);
        auto* morvane = dynamic_cast<CMorvane*>(game);
        ASSERT_NE(morvane, nullptr);
        EXPECT_EQ(morvane->GetGameType(), type);
        EXPECT_EQ(morvane->GetMachineNo(), 9);
        EXPECT_TRUE(morvane->IsDemo());
        delete game;
    }
    ClearGameTypes();
}

// The placeholder tree holds every file the loaders ask for, at the size the tables give.
TEST_F(MorvaneGameTest, PlaceholderTreeHoldsEveryImageAndSound)
{
    const std::string saved = g_strResourceBase;
    g_strResourceBase = std::string(CX_ASSETS_DIR) + "/";
    {
        FakeOwner owner;
        RecordingIO io;
        CMorvaneMain main{&owner, 100, &io};
        EXPECT_TRUE(main.LoadGameImages());
        EXPECT_TRUE(main.LoadDoubleGameImages());
        EXPECT_TRUE(main.LoadEffectImages());
        EXPECT_TRUE(main.LoadAnimationImages());
        EXPECT_TRUE(main.m_pSinHo->LoadImages());
        for (const MorvaneImageSetDef& def : g_MorvaneImageSets)
            for (int32_t i = 0; i < def.nCount; ++i) {
                const CX2DSprite* sprite = main.m_apSprite[size_t(MorvaneImageSlot(def.eSet, i))];
                ASSERT_NE(sprite, nullptr) << MorvaneImageFile(def, i);
                int width = 0;
                int height = 0;
                MorvaneImageSize(def, i, &width, &height);
                EXPECT_EQ(sprite->GetWidth(), float(width)) << MorvaneImageFile(def, i);
                EXPECT_EQ(sprite->GetHeight(), float(height)) << MorvaneImageFile(def, i);
            }
    }
    g_strResourceBase = saved;
    for (const MorvaneSoundRow& row : g_MorvaneSoundList) {
        if (!row.bLoaded)
            continue;
        EXPECT_TRUE(
            platform::FileExists(std::string(CX_ASSETS_DIR) + "/data_morvane/" + row.pszFile))
            << row.pszFile;
    }
}

namespace {

// A picture of the generated tree, decoded; empty when it cannot be read.
ImageData TreePicture(const std::string& file)
{
    std::ifstream in(std::string(CX_ASSETS_DIR) + "/data_morvane/" + file + ".bmp",
                     std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    ImageData image;
    if (bytes.empty() || !platform::DecodeImage(bytes.data(), bytes.size(), 0, image))
        return {};
    return image;
}

// The largest difference of one colour channel between two blocks of pixels (each given by its
// top-left pixel and its row pitch).
int BlockDifference(const uint32_t* a, int aPitch, const uint32_t* b, int bPitch, int width,
                    int height)
{
    int worst = 0;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const uint32_t p = a[size_t(row) * size_t(aPitch) + size_t(col)];
            const uint32_t q = b[size_t(row) * size_t(bPitch) + size_t(col)];
            for (int shift : {0, 8, 16})
                worst =
                    std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
        }
    return worst;
}

// The game drawn once more with the win's large digits left out (their sprites put aside for the
// step): what the digits cover.
std::vector<uint32_t> WithoutLargeDigits(CMorvaneMain& main,
                                         const std::function<std::vector<uint32_t>()>& draw)
{
    std::vector<CX2DSprite*> kept;
    const MorvaneImageSetDef& digits = g_MorvaneImageSets[int(MorvaneImageSet::SmallDigits)];
    for (int32_t i = 0; i < digits.nCount; ++i) {
        CX2DSprite*& slot = main.m_apSprite[size_t(MorvaneImageSlot(digits.eSet, i))];
        kept.push_back(slot);
        slot = nullptr;
    }
    std::vector<uint32_t> frame = draw();
    for (int32_t i = 0; i < digits.nCount; ++i)
        main.m_apSprite[size_t(MorvaneImageSlot(digits.eSet, i))] = kept[size_t(i)];
    return frame;
}

// A demonstration game over the generated tree, the resource base pointing at the tree while
// it lives.
struct TreeBase {
    std::string saved = std::exchange(g_strResourceBase, std::string(CX_ASSETS_DIR) + "/");
    ~TreeBase() { g_strResourceBase = saved; }
};
struct TreeGame {
    TreeBase base;
    CMorvane game{nullptr, 0, 2, true};
    bool ok = game.Initialize(nullptr, false) && game.m_pTarget;
};

// A game at rest whose reels and counters a test reads: known stops, credit and score.
constexpr int32_t kRestStops[kMorvaneReels] = {3, 9, 14, 20};
void SetAtRest(CMorvaneMain& main)
{
    std::copy(std::begin(kRestStops), std::end(kRestStops), main.m_Rec.Array);
    main.m_nCredit = 1234567;
    main.SetCredit(main.m_nCredit, true);
    main.m_nScore = 8901234;
    main.SetScore(main.m_nScore, true);
}

// The share of the pixels of a block that two frames (800 wide) show alike.
double SameShare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x, int y,
                 int width, int height)
{
    int same = 0;
    for (int row = y; row < y + height; ++row)
        for (int col = x; col < x + width; ++col) {
            const size_t i = size_t(row) * 800 + size_t(col);
            same += BlockDifference(&a[i], 800, &b[i], 800, 1, 1) <= 8 ? 1 : 0;
        }
    return double(same) / double(width * height);
}

}  // namespace

// A winning spin at rest on the real device: the first presentation step marks the middle row's
// four 7 with the highlight's bars along the top and the bottom of each cell, the reels' symbols
// stay readable between the bars, and the rows above and below stay unmarked. The win's large
// digits stand over the row as glyphs, not boxes, and once nothing is left to count none shows.
TEST_F(MorvaneGameTest, WinningSpinHighlightsTheMiddleRow)
{
    TreeGame tree;
    ASSERT_TRUE(tree.ok);
    CMorvane& game = tree.game;
    CMorvaneMain& main = *game.GetMain();
    SetWinningSpinAtRest(main);
    ASSERT_EQ(main.m_nPendingWin, 0);

    const std::vector<uint32_t> pixels = DrawStep(game);
    ASSERT_FALSE(main.m_Hits.empty());
    EXPECT_EQ(main.m_Hits[0].nRow, 1);
    auto at = [&](int x, int y) { return pixels[size_t(y) * 800 + size_t(x)] & 0xFFFFFF; };
    // The highlight's colour: the top of the four 7 strip.
    const uint32_t bar = TreePicture("image/7_H").argb.at(0) & 0xFFFFFF;
    // Cells of every reel (the strips stand over the big picture), each drawn with its own
    // source from the same sprite: the middle row (its strips from y 237, 150 high) has its
    // bars, the rows above and below none.
    for (int x : {57, 170, 250, 300, 470, 540, 640, 738}) {
        EXPECT_EQ(at(x, 239), bar) << "middle row's top bar at x " << x;
        EXPECT_EQ(at(x, 384), bar) << "middle row's bottom bar at x " << x;
        EXPECT_NE(at(x, 160), bar) << "top row at x " << x;
        EXPECT_NE(at(x, 420), bar) << "bottom row at x " << x;
    }
    // Between the bars the outer reels show their middle symbol (the big picture of the four
    // 7 covers the inner two), crossed only by the winning row's thin line.
    const int middleRowY[kMorvaneReels] = {249, 247, 246, 246};
    const MorvaneImageSetDef& symbols = g_MorvaneImageSets[int(MorvaneImageSet::Symbols)];
    for (int reel : {0, 3}) {
        const int32_t symbol = MorvaneSymbolAt(main.m_Rec.nReelSet, reel, main.m_Rec.Array[reel]);
        const ImageData picture = TreePicture(MorvaneImageFile(symbols, symbol));
        ASSERT_EQ(picture.width, kMorvaneSymbolWidth);
        const int x = kMorvaneReelLeft[reel], y = middleRowY[reel];
        int same = 0;
        for (int row = 0; row < kMorvaneSymbolHeight; ++row)
            for (int col = 0; col < kMorvaneSymbolWidth; ++col)
                same += BlockDifference(&pixels[size_t(y + row) * 800 + size_t(x + col)], 800,
                                        &picture.argb[size_t(row * picture.width + col)],
                                        picture.width, 1, 1) <= 8
                            ? 1
                            : 0;
        EXPECT_GT(same, kMorvaneSymbolWidth * kMorvaneSymbolHeight * 9 / 10)
            << "reel " << reel << " hides its symbol " << symbol << " under the highlight";
    }

    // The large digits' place over the row (seven digits and two commas from x 4, y 240).
    const int left = 4, top = 240, width = 7 * 104 + 2 * 32, height = 144;
    // Nothing pending: no digit at all.
    const std::vector<uint32_t> zero = DrawStep(game);
    const std::vector<uint32_t> zeroBare = WithoutLargeDigits(main, [&] { return DrawStep(game); });
    EXPECT_EQ(SameShare(zero, zeroBare, left, top, width, height), 1.0)
        << "a digit shows where no win is left to count";
    // A pending 7 (one digit in the middle, x 348 to 452): the glyph covers a small part of
    // its cell, low in it.
    main.m_nPendingWin = 7;
    const std::vector<uint32_t> seven = DrawStep(game);
    main.m_nPendingWin = 7;
    const std::vector<uint32_t> sevenBare = WithoutLargeDigits(main, [&] {
        main.m_nPendingWin = 7;
        return DrawStep(game);
    });
    const double share = SameShare(seven, sevenBare, 348, top, 104, height);
    EXPECT_LT(share, 0.99) << "the digit 7 is not drawn";
    EXPECT_GT(share, 0.5) << "the digit 7 is drawn as a box over the row";
}

// After a ticket payout the game keeps its ticket and coin windows in the bottom corners: they
// show, and they cover neither the lowest row's cells nor the counters and their names.
TEST_F(MorvaneGameTest, TicketWindowsCoverNoCounterNorSymbolLetters)
{
    TreeGame tree;
    ASSERT_TRUE(tree.ok);
    CMorvane& game = tree.game;
    CMorvaneMain& main = *game.GetMain();
    SetAtRest(main);
    const std::vector<uint32_t> before = DrawStep(game);
    main.m_nTicketsPaid = 3;
    const std::vector<uint32_t> after = DrawStep(game);

    for (int x : {kMorvaneTicketWindowX, kMorvaneCoinWindowX})
        EXPECT_LT(SameShare(before, after, x, kMorvaneWindowY, kMorvaneWindowSize[0],
                            kMorvaneWindowSize[1]),
                  0.9)
            << "no window at x " << x;
    // The reels down to their bottom, and the bottom panel with the counters and their names
    // from y 544 down.
    EXPECT_EQ(
        SameShare(before, after, 0, kMorvaneWindowY, 800, kMorvaneReelBottom - kMorvaneWindowY),
        1.0)
        << "a window covers the lowest row's cells";
    EXPECT_EQ(SameShare(before, after, 0, 544, 800, 600 - 544), 1.0)
        << "a window covers a counter or its name";
}

// The game at rest on the real device over the generated tree: every counter digit shows its own
// digit (the strip's cell of that digit, which differs from every other digit's cell), each reel
// window shows the symbol picture with its letters, and the frame covers the gaps between the
// reels.
TEST_F(MorvaneGameTest, PlaceholderDeckShowsItsDigitsAndSymbols)
{
    TreeGame tree;
    ASSERT_TRUE(tree.ok);
    CMorvane& game = tree.game;
    CMorvaneMain& main = *game.GetMain();
    SetAtRest(main);
    main.SetWinAmount(5678901);
    const std::vector<uint32_t> frame = DrawStep(game);

    const ImageData strip = TreePicture("image/n_csb-256");
    ASSERT_GE(strip.width, 10 * kMorvaneCounterCell[0]);
    const int cw = kMorvaneCounterCell[0], ch = kMorvaneCounterCell[1];
    const auto cell = [&](int digit) { return &strip.argb[size_t(digit * cw)]; };
    const auto at = [&](int x, int y) { return &frame[size_t(y) * 800 + size_t(x)]; };
    // The strip's cells are ten different pictures.
    for (int a = 0; a < 10; ++a)
        for (int b = a + 1; b < 10; ++b)
            EXPECT_GT(BlockDifference(cell(a), strip.width, cell(b), strip.width, cw, ch), 96)
                << "digits " << a << " and " << b << " look alike";

    struct Row {
        const char* name;
        MorvaneDigitRow place;
        const char* digits;
    };
    const Row rows[] = {{"credit", kMorvaneCreditDigits, "1234567"},
                        {"win", kMorvaneWinDigits, "5678901"},
                        {"score", kMorvaneScoreDigits, "8901234"}};
    for (const Row& row : rows)
        for (int i = 0; i < kMorvaneCounterDigits; ++i) {
            const int x = int(row.place.x + row.place.step * float(i));
            const int y = int(row.place.y);
            const int digit = row.digits[i] - '0';
            EXPECT_LE(BlockDifference(at(x, y), 800, cell(digit), strip.width, cw, ch), 8)
                << row.name << " digit " << i << " is not a " << digit;
        }

    // Reels: the middle row's symbol of each reel (at the reel's stop, drawn at these heights)
    // lies in the frame's open window, whole.
    const int middleRowY[kMorvaneReels] = {249, 247, 246, 246};
    const uint32_t frameFill = TreePicture("image/back").argb.at(size_t(800) * 20 + 400);
    for (int reel = 0; reel < kMorvaneReels; ++reel) {
        const int32_t symbol = MorvaneSymbolAt(main.m_Rec.nReelSet, reel, kRestStops[reel]);
        const MorvaneImageSetDef& symbols = g_MorvaneImageSets[int(MorvaneImageSet::Symbols)];
        const ImageData picture = TreePicture(MorvaneImageFile(symbols, symbol));
        ASSERT_EQ(picture.width, kMorvaneSymbolWidth);
        const int x = kMorvaneReelLeft[reel];
        EXPECT_LE(BlockDifference(at(x, middleRowY[reel]), 800, picture.argb.data(), picture.width,
                                  kMorvaneSymbolWidth, kMorvaneSymbolHeight),
                  8)
            << "reel " << reel << " does not show symbol " << symbol;
        EXPECT_EQ(frame[size_t(300) * 800 + size_t(x - 20)] & 0xFFFFFF, frameFill & 0xFFFFFF)
            << "the frame left of reel " << reel;
    }
}
