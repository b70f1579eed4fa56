// The Jix resources on the real graphics device: the register-only pass, loading the generated
// files (linked as "data_jix" beside the test program), the draw and sound gates, and the host's
// targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CDemo.h"
#include "CDemoSound.h"
#include "CDemoSurface.h"
#include "CDemoTimer.h"
#include "CJix.h"
#include "CX2DSprite.h"
#include "CX2DTarget.h"
#include "CXFileLoad.h"
#include "CXGfxDevice.h"
#include "CXSound.h"
#include "CXSpriteBatch.h"
#include "JixImageList.h"
#include "JixReelStrips.h"
#include "JixSoundTable.h"
#include "jix_test_support.h"
#include "platform/image.h"
#include "support/gfx_device.h"

namespace {

// A standalone game loaded from the generated files.
struct LoadedGame {
    CJix jix{nullptr, 0, true};
    bool ok = jix.Initialize(nullptr, false);
};

class JixDevice : public testing::Test {
protected:
    void Start(bool sound)
    {
        std::string error;
        m_device = test_support::StartGfxDevice(640, 480, sound, error);
        ASSERT_NE(m_device, nullptr) << error;
    }
    // Starts the device without sound and loads the game on the generated tree into m_game.
    void StartGame()
    {
        Start(false);
        m_game.emplace();
        ASSERT_TRUE(m_game->ok);
    }
    void TearDown() override
    {
        m_game.reset();
        test_support::StopGfxDevice(m_device);
    }
    // Turns the game's landscape picture into its portrait target, as the deck's draw does, and
    // reads the portrait back (768 x 1280).
    // The deck's portrait picture after draw() drew into the game's landscape picture (cleared to
    // black, in the game's sprite batch).
    template <class Draw>
    std::vector<uint32_t> DrawnOnDeck(CJix& jix, Draw draw)
    {
        EXPECT_TRUE(m_device->Gfx_BeginScene(jix.m_pTarget->GetTarget()));
        m_device->Gfx_Clear(0xFF000000);
        CXSpriteBatch* batch = EngineGetSpriteBatch();
        EXPECT_TRUE(batch->Begin(CXSPRITE_ALPHABLEND));
        jix.GetEngine()->m_bDraw = 1;
        draw(*jix.GetEngine());
        batch->End();
        m_device->Gfx_EndScene(false);
        return TurnedPicture(jix);
    }

    // Runs `ticks` game ticks as the host does (only the last one draws, into the picture the
    // earlier ones left) and reads the deck's portrait picture back.
    std::vector<uint32_t> Played(CJix& jix, int ticks)
    {
        Run(jix, ticks);
        return TurnedPicture(jix);
    }
    void Run(CJix& jix, int ticks)
    {
        CDemo* d = jix.GetEngine();
        for (int i = 0; i < ticks; ++i) {
            EXPECT_TRUE(m_device->Gfx_BeginScene(jix.m_pTarget->GetTarget()));
            CXSpriteBatch* batch = EngineGetSpriteBatch();
            EXPECT_TRUE(batch->Begin(CXSPRITE_ALPHABLEND));
            d->m_bDraw = i == ticks - 1;
            d->RunTick();
            batch->End();
            m_device->Gfx_EndScene(false);
        }
    }

    std::vector<uint32_t> TurnedPicture(CJix& jix)
    {
        EXPECT_TRUE(m_device->Gfx_BeginScene(nullptr));
        jix.DrawTarget();
        m_device->Gfx_EndScene(false);
        std::vector<uint32_t> portrait(768 * 1280);
        EXPECT_TRUE(m_device->GetGpu()->ReadPixels(jix.GetPortraitTarget()->GetTexture(), nullptr,
                                                   portrait.data()));
        return portrait;
    }

    CXGfxDevice* m_device = nullptr;
    std::optional<LoadedGame> m_game;
};

// A standalone game made in the register-only pass: its targets and engine, no files loaded.
struct UnloadedGame {
    // clock: the game's clock (null for the platform's).
    explicit UnloadedGame(CJixClock* clock = nullptr)
    {
        jix.SetClock(clock);
        CXFileLoad* previous = g_pFileLoad;
        g_pFileLoad = &registry;
        registry.SetRegisterOnly(true);
        ok = jix.Initialize(nullptr, false);
        g_pFileLoad = previous;
    }
    CXFileLoad registry;
    CJix jix{nullptr, 0, true};
    bool ok = false;
};

// Counts the paths a standalone game registers in the register-only pass.
size_t RegisteredPaths(std::set<std::string>* paths)
{
    CXFileLoad registry;
    registry.SetRegisterOnly(true);
    CXFileLoad* previous = g_pFileLoad;
    g_pFileLoad = &registry;
    CJix jix(nullptr, 0, true);
    const bool ok = jix.Initialize(nullptr, false);
    g_pFileLoad = previous;
    EXPECT_TRUE(ok);
    // Nothing was loaded: every slot stays empty.
    for (int slot = 0; slot < kJixImageSlots; ++slot)
        EXPECT_EQ(jix.GetEngine()->GetSurface()->Get(slot)->GetTexture(), nullptr) << slot;
    for (const auto& [key, entry] : registry.GetRegistered()) {
        if (paths)
            paths->insert(entry->strPath);
        EXPECT_EQ(entry->nKind, entry->strPath.ends_with(".wav") ? CXFileLoad::KIND_SOUND
                                                                 : CXFileLoad::KIND_IMAGE);
    }
    return registry.GetRegisteredCount();
}

TEST_F(JixDevice, RegisterOnlyPassListsEveryImageAndWithASoundDeviceEverySound)
{
    Start(true);
    ASSERT_NE(m_device->GetSoundMgr(), nullptr);
    std::set<std::string> paths;
    EXPECT_EQ(RegisteredPaths(&paths), 1799u);
    EXPECT_EQ(paths.count("./data_jix/Graphic/reel_ani/joker/joker_0048.png"), 1u);
    EXPECT_EQ(paths.count("./data_jix/Graphic/3.7.s.t/3.7.s.t23.png"), 1u);
    EXPECT_EQ(paths.count("./data_jix/Sound/scorecount.wav"), 1u);
    EXPECT_EQ(paths.count("./data_jix/Sound/score/300000.wav"), 1u);
}

TEST_F(JixDevice, RegisterOnlyPassWithoutASoundDeviceListsTheImagesOnly)
{
    Start(false);
    ASSERT_EQ(m_device->GetSoundMgr(), nullptr);
    EXPECT_EQ(RegisteredPaths(nullptr), 1755u);
}

TEST_F(JixDevice, GeneratedFilesFillEverySlotAndSoundEntry)
{
    Start(true);
    CJix jix(nullptr, 0, true);
    ASSERT_TRUE(jix.Initialize(nullptr, false));
    CDemo* demo = jix.GetEngine();
    for (int slot = 0; slot < kJixImageSlots; ++slot) {
        CX2DSprite* sprite = demo->GetSurface()->Get(slot);
        ASSERT_NE(sprite, nullptr) << slot;
        const bool named = !JixImageName(slot).empty();
        EXPECT_EQ(sprite->GetTexture() != nullptr, named) << slot;
    }
    // The sprite takes the image's own size.
    EXPECT_FLOAT_EQ(demo->GetSurface()->Get(679)->GetWidth(), 120.0f);
    EXPECT_FLOAT_EQ(demo->GetSurface()->Get(679)->GetHeight(), 130.0f);
    for (int entry = 0; entry < kJixSoundEntries; ++entry)
        EXPECT_NE(demo->GetSound()->Get(entry), nullptr) << entry;
    EXPECT_EQ(demo->GetSound()->Get(kJixScoreCountEntry)->m_bLoop, 1);

    // Standalone: no sound plays, images still draw.
    CXSound* reelStop = demo->GetSound()->Get(JixSndReelStop);
    demo->PlayEntry(JixSndReelStop);
    EXPECT_FALSE(reelStop->IsPlaying(0));
    // The same game online plays it.
    jix.m_bDemo = 0;
    demo->PlayEntry(JixSndReelStop);
    EXPECT_TRUE(reelStop->IsPlaying(0));
    demo->StopEntry(JixSndReelStop);
    EXPECT_FALSE(reelStop->IsPlaying(0));
}

TEST_F(JixDevice, OnlyTheLastTickOfAFrameDrawsAndRectanglesAreClippedToTheSprite)
{
    Start(false);
    CJix jix(nullptr, 0, true);
    ASSERT_TRUE(jix.Initialize(nullptr, false));
    CDemo* demo = jix.GetEngine();
    CXSpriteBatch* batch = EngineGetSpriteBatch();
    ASSERT_NE(batch, nullptr);
    ASSERT_TRUE(m_device->Gfx_BeginScene(jix.m_pTarget->GetTarget()));
    ASSERT_TRUE(batch->Begin(CXSPRITE_ALPHABLEND));

    // The opening draws its picture on every tick; a frame of three ticks draws it once.
    const size_t before = batch->GetQueuedCount();
    jix.RunFrame(0.035f);
    EXPECT_EQ(jix.m_nRun, 3);
    EXPECT_EQ(batch->GetQueuedCount(), before + 1);

    CX2DSprite* symbol = demo->GetSurface()->Get(679);  // 120 x 130
    struct Case {
        CXSpriteRect rect;
        bool drawn;
    };
    const Case cases[] = {
        {{0, 0, 60, 60}, true},
        {{119, 0, 500, 500}, true},  // wider than the sprite: clipped
        {{120, 0, 130, 10}, false},  // left edge at the width
        {{0, 130, 10, 140}, false},  // top edge at the height
    };
    demo->m_bDraw = 1;
    for (const Case& c : cases) {
        const size_t queued = batch->GetQueuedCount();
        CXSpriteRect rect = c.rect;
        demo->DrawSprite(&rect, 10, 10, symbol);
        EXPECT_EQ(batch->GetQueuedCount(), queued + (c.drawn ? 1 : 0))
            << c.rect.left << "," << c.rect.top;
        EXPECT_EQ(rect.right, c.rect.right) << "the caller's rectangle is not changed";
    }
    const size_t queued = batch->GetQueuedCount();
    demo->DrawSlot(0, 0, 0);
    demo->DrawSlot(4, 0, 0);
    demo->m_bDraw = 0;
    demo->DrawSlot(679, 0, 0);
    EXPECT_EQ(batch->GetQueuedCount(), queued) << "empty slots and undrawn ticks add nothing";
    batch->End();
    m_device->Gfx_EndScene(false);
}

TEST_F(JixDevice, OpeningLastsOneSecondWhateverTheTickRate)
{
    Start(false);
    jix_test::FakeClock clock(1000);
    UnloadedGame game(&clock);
    ASSERT_TRUE(game.ok);
    CDemo* demo = game.jix.GetEngine();
    EXPECT_EQ(demo->m_nEngineState, CDemo::kEngineOpening);
    for (int i = 0; i < 500; ++i)
        demo->RunTick();
    clock.Advance(999);
    demo->RunTick();
    EXPECT_EQ(demo->m_nEngineState, CDemo::kEngineOpening) << "99 units of 10 ms";
    clock.Advance(1);
    demo->RunTick();
    EXPECT_EQ(demo->m_nEngineState, CDemo::kEngineGame);
    // The timer runs on in units of 50 ms.
    clock.Advance(149);
    EXPECT_EQ(demo->GetTimer()->Elapsed(1, clock.Now()), 2u);
}

TEST_F(JixDevice, TargetsAreLandscapeAndPortraitAndTheTurnKeepsTheSceneTarget)
{
    Start(false);
    UnloadedGame game;
    ASSERT_TRUE(game.ok);
    CJix& jix = game.jix;
    ASSERT_NE(jix.m_pTarget, nullptr);
    EXPECT_EQ(jix.m_pTarget->GetWidth(), 1280);
    EXPECT_EQ(jix.m_pTarget->GetHeight(), 768);
    EXPECT_EQ(jix.GetPortraitTarget()->GetWidth(), 768);
    EXPECT_EQ(jix.GetPortraitTarget()->GetHeight(), 1280);

    jix.Update();
    ASSERT_TRUE(m_device->Gfx_BeginScene(nullptr));
    CX2DSprite* portrait = jix.DrawTarget();
    ASSERT_NE(portrait, nullptr);
    EXPECT_FLOAT_EQ(portrait->GetWidth(), 768.0f);
    EXPECT_FLOAT_EQ(portrait->GetHeight(), 1280.0f);
    // The deck's scene is open again on the screen.
    EXPECT_EQ(m_device->Gfx_EndScene(false), nullptr);

    jix.OnDeviceReset();
    EXPECT_EQ(portrait->GetTexture(), jix.GetPortraitTarget()->GetTexture());
}

// The deck shows the landscape picture turned a quarter turn clockwise: landscape pixel (x, y)
// lands on portrait pixel (767 - y, x).
TEST_F(JixDevice, PortraitPictureIsTheLandscapePictureTurnedAQuarter)
{
    Start(false);
    UnloadedGame game;
    ASSERT_TRUE(game.ok);
    CJix& jix = game.jix;

    // A 40 x 20 picture: red on its left half, green on its right.
    constexpr uint32_t kRed = 0xFFFF0000;
    constexpr uint32_t kGreen = 0xFF00FF00;
    constexpr uint32_t kBlack = 0xFF000000;
    HTEXTURE texture = m_device->Texture_Create(40, 20, GPU_FORMAT_A8R8G8B8);
    ASSERT_NE(texture, nullptr);
    auto* pixels = static_cast<uint32_t*>(m_device->Texture_Lock(texture, false));
    ASSERT_NE(pixels, nullptr);
    const int pitch = m_device->Texture_GetWidth(texture);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            pixels[y * pitch + x] = x < 20 ? kRed : kGreen;
    m_device->Texture_Unlock(texture);
    CX2DSprite picture;
    ASSERT_TRUE(picture.CreateFromTexture(texture, 0, 0, 40, 20));

    const std::vector<uint32_t> portrait =
        DrawnOnDeck(jix, [&](CDemo& d) { d.DrawSprite(nullptr, 100, 50, &picture); });
    auto at = [&](int x, int y) { return portrait[size_t(y) * 768 + size_t(x)] | 0xFF000000; };
    struct Case {
        int x, y;
        uint32_t colour;
    };
    const Case cases[] = {
        {767 - 50, 100, kRed},   {767 - 69, 119, kRed},  // the red half's corners
        {767 - 50, 120, kGreen}, {767 - 69, 139, kGreen},
        {767 - 49, 110, kBlack}, {767 - 70, 110, kBlack},  // just outside
        {767 - 60, 99, kBlack},  {767 - 60, 140, kBlack},
        {60, 110, kBlack},  // where an unturned or counter-turned picture would be
        {0, 0, kBlack},          {767, 1279, kBlack},  // the whole portrait target is covered
    };
    for (const Case& c : cases)
        EXPECT_EQ(at(c.x, c.y), c.colour) << c.x << "," << c.y;
    m_device->GetGpu()->DestroyTexture(texture);
}

// The character presentations' sound cues, on the 7th tick that steps the preview counter, and
// the looping score-count sound of the win count-up.
TEST_F(JixDevice, CharacterCuesAndTheScoreCountPlayTheirSounds)
{
    Start(true);
    jix_test::RecordingSender sender;
    CJix jix(nullptr, 0, false);
    jix.SetSender(&sender);
    ASSERT_TRUE(jix.Initialize(nullptr, false));
    CDemo* d = jix.GetEngine();
    d->m_nEngineState = CDemo::kEngineGame;
    auto silence = [&] {
        for (int entry = 0; entry < kJixSoundEntries; ++entry)
            d->GetSound()->Get(entry)->StopAll(true);
    };
    auto playing = [&](int entry) { return d->GetSound()->Get(entry)->IsPlaying(0); };

    struct Case {
        int32_t action, counterBefore, second;  // second: the main character's second counter
        int row;
        bool plays;
    };
    const Case cases[] = {
        {2, 7, 0, 18, true},   {2, 16, 0, 12, true}, {2, 46, 0, 41, true}, {2, 61, 0, 18, true},
        {2, 8, 0, 18, false},  {3, 0, 0, 17, true},  {3, 34, 0, 16, true}, {3, 97, 0, 20, true},
        {3, 119, 0, 20, true}, {4, 0, 0, 37, true},  {4, 80, 0, 36, true}, {4, 109, 0, 25, true},
        {4, 116, 0, 38, true}, {1, 0, 4, 8, true},   {1, 0, 99, 9, true},  {1, 0, 98, 9, false},
    };
    for (const Case& c : cases) {
        silence();
        d->m_nActionJix = c.action;
        d->m_nPreviewCounter = c.counterBefore;
        d->m_nAction1Counter = c.second;
        d->m_bAction1Sound = c.second >= 99 ? 1 : 0;
        d->m_anHoldCounter[0] = 0;
        d->m_anHoldCounter[1] = 0;
        d->m_nTickCount = 6;
        d->RunTick();
        EXPECT_EQ(playing(c.row), c.plays)
            << "action " << c.action << " from " << c.counterBefore << ", row " << c.row;
    }

    // The count-up: from the presentation length while a pending win remains.
    silence();
    d->m_nActionJix = 0;
    d->m_nSpinPhase = 30;
    d->m_nStopTick = 599;
    d->m_nPresentationLength = 600;
    d->m_nExtraTicks = 300;
    d->m_nWinSum = 5000;
    d->m_nPendingWin = 300;
    d->RunTick();
    EXPECT_TRUE(playing(kJixScoreCountEntry));
    EXPECT_EQ(d->m_nPendingWin, 290);
    for (int i = 0; i < 28; ++i)
        d->RunTick();
    EXPECT_TRUE(playing(kJixScoreCountEntry));
    d->RunTick();
    EXPECT_EQ(d->m_nPendingWin, 0);
    EXPECT_FALSE(playing(kJixScoreCountEntry)) << "stopped once the win is counted in";
}

// What the deck shows of the generated pictures: each reel symbol's name and each counter's
// caption, drawn by the game into its picture and turned into the portrait target, reads upright
// on the deck: its letters run across the deck, so their ink is wider than it is high.
TEST_F(JixDevice, SymbolNamesAndCounterCaptionsReadUprightOnTheDeck)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    CJix& jix = m_game->jix;
    CDemo* demo = jix.GetEngine();
    constexpr int kX = 200, kY = 100;       // where each picture is drawn in the landscape picture
    std::vector<int> slots = {87, 88, 89};  // credit, gift and spin captions
    for (int slot = kJixFirstSymbolSlot; slot < kJixFirstSymbolSlot + kJixSymbols; ++slot)
        slots.push_back(slot);
    for (int slot : slots) {
        CX2DSprite* picture = demo->GetSurface()->Get(slot);
        ASSERT_NE(picture, nullptr) << slot;
        const int w = int(picture->GetWidth()), h = int(picture->GetHeight());
        ASSERT_GT(w, 8) << slot;
        ASSERT_GT(h, 8) << slot;

        const std::vector<uint32_t> portrait =
            DrawnOnDeck(jix, [&](CDemo& d) { d.DrawSlot(slot, kX, kY); });

        // The picture on the deck: landscape (x, y) shows at portrait (767 - y, x). Inside its
        // edge, ink is what differs from the fill.
        const int left = 767 - (kY + h - 1), top = kX;
        auto at = [&](int x, int y) { return portrait[size_t(y) * 768 + size_t(x)] & 0xFFFFFF; };
        const uint32_t fill = at(left + 4, top + 4);
        int inkLeft = 768, inkRight = -1, inkTop = 1280, inkBottom = -1;
        for (int y = top + 4; y < top + w - 4; ++y)
            for (int x = left + 4; x < left + h - 4; ++x) {
                const uint32_t p = at(x, y);
                int worst = 0;
                for (int shift : {0, 8, 16})
                    worst = std::max(
                        worst, std::abs(int((p >> shift) & 0xFF) - int((fill >> shift) & 0xFF)));
                if (worst > 96) {
                    inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
                    inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
                }
            }
        ASSERT_GE(inkRight, 0) << JixImageName(slot) << " shows no text";
        EXPECT_GT(inkRight - inkLeft, inkBottom - inkTop)
            << JixImageName(slot) << ": its text runs down the deck, turned";
    }
}

// The deck's corners and the counters over the generated pictures, drawn where the game draws
// them and turned onto the deck: a background leaves the top-left corner, where the deck writes
// its machine number, to its plain fill; the reel frame ends before the counters' captions and
// digits, which read on the background as they do without it.
TEST_F(JixDevice, BackgroundNamesAndTheReelFrameLeaveTheMachineNumberAndTheCounters)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    CJix& jix = m_game->jix;
    const auto draw = [&](const std::vector<int>& slots, bool counters) {
        return DrawnOnDeck(jix, [&](CDemo& d) {
            for (int slot : slots)
                d.DrawSlot(slot, slot == kJixPlainFrameSlot ? 696 : 0,
                           slot == kJixPlainFrameSlot ? 283 : 0);
            if (counters) {
                // The captions and the first digit of each counter where the game puts them.
                d.DrawSlot(88, 1179, 115);
                d.DrawSlot(87, 1179, 306);
                d.DrawSlot(89, 1179, 576);
                d.DrawSlot(902, 1218, 106);
                d.DrawSlot(912, 1225, 335);
                d.DrawSlot(902, 1218, 598);
            }
        });
    };
    // The machine number's corner of the deck: 80 x 50 of the portrait.
    for (int slot : {2, 3, 5, 6, 7, 8, 9, 12, 15, 18}) {
        const std::vector<uint32_t> portrait = draw({slot}, false);
        const uint32_t fill = portrait[size_t(60) * 768 + 300] & 0xFFFFFF;
        int ink = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 80; ++x)
                ink += (portrait[size_t(y) * 768 + size_t(x)] & 0xFFFFFF) != fill;
        EXPECT_LT(ink, 80 * 4) << JixImageName(slot) << ": its name lies under the machine number";
    }
    // The counters' captions and digits along the portrait's bottom (from y 1179).
    const std::vector<uint32_t> bare = draw({3}, true);
    const std::vector<uint32_t> framed = draw({3, kJixPlainFrameSlot}, true);
    int covered = 0;
    for (int y = 1179; y < 1280; ++y)
        for (int x = 0; x < 768; ++x)
            covered += bare[size_t(y) * 768 + size_t(x)] != framed[size_t(y) * 768 + size_t(x)];
    EXPECT_EQ(covered, 0) << "the reel frame runs into the counters";
}

// Pixels of a part of the portrait (x, y, right, bottom exclusive) close to a colour.
int Near(const std::vector<uint32_t>& portrait, uint32_t rgb, int left, int top, int right,
         int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const uint32_t p = portrait[size_t(y) * 768 + size_t(x)];
            int worst = 0;
            for (int shift : {0, 8, 16})
                worst = std::max(worst,
                                 std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)));
            n += worst <= 6;
        }
    return n;
}

// The game in play on the generated tree, turned onto the deck, in each colour mode of its
// background: the running reels show only in their window (portrait y 792 to 1168), never under
// the counters below it or the title plate above it; the plate stays above the window; a coin in
// flight leaves no trail.
TEST_F(JixDevice, ReelsShowInTheirWindowAndTheFieldKeepsNoTrail)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    CJix& jix = m_game->jix;
    CDemo* d = jix.GetEngine();
    constexpr uint32_t kSymbolFill = 0xE0D0A0, kCoinFill = 0xE0C040, kPlateFill = 0x806030;
    d->m_nEngineState = CDemo::kEngineGame;
    d->m_nSpinsLeft = 20;
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        d->m_nColourMode = mode;
        d->m_nScrollPos = 0;
        d->m_nScrollDir = 0;
        // The reels running, then stopping one after another.
        for (int phase : {20, 30}) {
            SCOPED_TRACE(phase);
            int guard = 0;
            while (d->m_nSpinPhase != phase && ++guard < 2000)
                Run(jix, 1);
            const std::vector<uint32_t> portrait = Played(jix, 6);
            EXPECT_EQ(Near(portrait, kSymbolFill, 0, 1168, 768, 1280), 0)
                << "reels under the counters";
            EXPECT_EQ(Near(portrait, kSymbolFill, 0, 0, 768, 792), 0) << "reels above the window";
            EXPECT_EQ(Near(portrait, kPlateFill, 0, 792, 768, 1168), 0)
                << "the title plate reaches into the reel window";
        }
        // Coins launched one after another along their paths: one coin shows, where it flies.
        for (int path : {125, 350, 575}) {
            d->m_bFlying = 1;
            d->m_nFlightCounter = 0;
            d->m_nPathCode = path;
            Run(jix, 150);
        }
        EXPECT_LE(Near(Played(jix, 1), kCoinFill, 0, 0, 768, 1280), 40 * 40) << "a coin trail";
    }
}

// A reel stopping pushes past its rest and comes back to settle 6 pixels past it for its last
// tick before its cells stand still. From that tick on, nothing of its cells shows beyond the
// places of its three rows in the reel window: above the top row (landscape x 792) or below the
// bottom one (x 1161 to the window's end at 1168).
TEST_F(JixDevice, NoSliverOfTheNextCellsShowsAfterAStop)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    CJix& jix = m_game->jix;
    CDemo* d = jix.GetEngine();
    constexpr uint32_t kSymbolFill = 0xE0D0A0;
    d->m_nEngineState = CDemo::kEngineGame;
    d->m_nSpinsLeft = 20;
    int guard = 0;
    while (d->m_nSpinPhase != 30 && ++guard < 2000)
        Run(jix, 1);
    ASSERT_EQ(d->m_nSpinPhase, 30);
    // Reel r began to stop 50 + 50r ticks in; its bounce ends 60 ticks later. Each reel is read
    // on its bounce's last tick and the first one at rest.
    const auto settling = [](int tick, int r) {
        const int last = 50 + 50 * r + 60;
        return tick == last || tick == last + 1;
    };
    int settled = 0;  // ticks checked of the last reel
    while (d->m_nSpinPhase == 30 && d->m_nStopTick <= CDemo::kAllReelsStopped + 2) {
        const int next = d->m_nStopTick + 1;
        if (!settling(next, 0) && !settling(next, 1) && !settling(next, 2) && !settling(next, 3)) {
            Run(jix, 1);
            continue;
        }
        const std::vector<uint32_t> portrait = Played(jix, 1);
        const int tick = d->m_nStopTick;
        constexpr int kReelY[4] = {528, 394, 260, 126};
        for (int r = 0; r < 4; ++r) {
            if (!settling(tick, r))
                continue;
            settled += r == 3;
            if (const char* dir = std::getenv("JIX_SHOTS"); dir && r == 3 && tick == 260)
                platform::SavePng((std::string(dir) + "/jix_reel_settles.png").c_str(), 768, 1280,
                                  portrait.data(), 768 * 4);
            // Reel r's row at landscape y, 130 high, lies at portrait x 767 - y - 129 .. 767 - y.
            const int left = 767 - kReelY[r] - 129, right = 768 - kReelY[r];
            EXPECT_EQ(Near(portrait, kSymbolFill, left, 1161, right, 1168), 0)
                << "below the bottom row of reel " << r << " at stop tick " << tick;
            EXPECT_EQ(Near(portrait, kSymbolFill, left, 792, right, 793), 0)
                << "above the top row of reel " << r << " at stop tick " << tick;
        }
    }
    EXPECT_EQ(settled, 2) << "the last reel never settled";
}

// The pending win's digits over the middle cells, a winning cell's animation among them: every
// symbol's name reads as it does without the digits.
TEST_F(JixDevice, WinDigitsLeaveTheSymbolNames)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    CJix& jix = m_game->jix;
    constexpr int kCellX[3] = {793, 917, 1041}, kReelY[4] = {528, 394, 260, 126};
    // The twelve cells at rest; the middle one of reel 1 won and shows its animation.
    const auto cells = [&](CDemo& d) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                if (r != 1 || c != 1)
                    d.DrawSlot(kJixFirstSymbolSlot + d.Symbol(r, d.m_anReelStop[r] - 1 + c),
                               kCellX[c], kReelY[r]);
        d.DrawSlot(95, 905, 383);
    };
    const std::vector<uint32_t> bare = DrawnOnDeck(jix, cells);
    const std::vector<uint32_t> counted = DrawnOnDeck(jix, [&](CDemo& d) {
        cells(d);
        d.m_nStopTick = 300;
        d.m_nPresentationLength = 600;
        d.m_nPendingWin = 88888;
        d.m_bDigitsShown = 0;
        d.DrawWinCounters();
    });
    ASSERT_NE(bare, counted) << "no digits drawn";
    // The names' ink: black or white pixels inside each cell (4 pixels in from its edge). A cell
    // at landscape (x, y), 120 x 130, shows at portrait (767 - y - 129 .. 767 - y, x .. x + 119).
    int ink = 0, covered = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            for (int y = kCellX[c] + 4; y < kCellX[c] + 116; ++y)
                for (int x = 767 - kReelY[r] - 125; x < 767 - kReelY[r] - 4; ++x) {
                    if (!Near(bare, 0x000000, x, y, x + 1, y + 1) &&
                        !Near(bare, 0xFFFFFF, x, y, x + 1, y + 1))
                        continue;
                    ++ink;
                    covered +=
                        bare[size_t(y) * 768 + size_t(x)] != counted[size_t(y) * 768 + size_t(x)];
                }
    ASSERT_GT(ink, 1000);
    EXPECT_EQ(covered, 0) << "the digits lie on the symbols' names";
}

}  // namespace
