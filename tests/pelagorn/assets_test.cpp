// The generated data tree: every display object finds its file and every image it names, and the
// whole game loads from it and plays a coin onto the item belt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CX2DTarget.h"
#include "CXDrawBG.h"
#include "CXDrawBGInfo.h"
#include "CXDrawCOIN.h"
#include "CXDrawDP.h"
#include "CXDrawFRAME.h"
#include "CXDrawITEM.h"
#include "CXDrawPIN.h"
#include "CXDrawPRIZE.h"
#include "CXDrawREEL.h"
#include "CXDrawWINTABLE.h"
#include "pelagorn_game_fixture.h"
#include "platform/image.h"

namespace {

class PelagornAssets : public PelagornTest {
protected:
    void SetUp() override
    {
        PelagornTest::SetUp();
        g_strResourceBase = std::string(CX_ASSETS_DIR) + "/DATA_PELAGORN/";
    }
};

TEST_F(PelagornAssets, EveryObjectLoadsItsFileAndImages)
{
    CXDrawFRAME frame;
    frame.m_pScene = &m_scene;
    frame.Init();
    ASSERT_EQ(frame.m_Pieces.GetSize(), 5u);
    for (uint32_t i = 0; i < frame.m_Pieces.GetSize(); ++i) {
        CXDrawFrameInfo* piece = frame.m_Pieces.GetAt(i);
        ASSERT_NE(piece, nullptr) << i;
        for (uint32_t s = 0; s < piece->m_Animations.GetSize(); ++s)
            EXPECT_NE(piece->m_Animations.GetAt(s)->GetCore(), nullptr)
                << "piece " << i << " state " << s;
    }
    EXPECT_EQ(frame.m_Pieces.GetAt(3)->m_Animations.GetSize(), 5u) << "the title lamp is state 4";
    for (uint32_t i = 0; i < 4; ++i) {
        ASSERT_NE(frame.m_Scores.GetAt(i), nullptr) << i;
        EXPECT_EQ(frame.m_Scores.GetAt(i)->m_Digits.GetFrameCount(), 10) << i;
    }
    EXPECT_NE(frame.m_Title.GetCore(), nullptr);

    CXDrawWINTABLE table;
    table.Init();
    ASSERT_EQ(table.m_Tables.GetSize(), 3u);
    ASSERT_EQ(table.m_StackedTables.GetSize(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_NE(table.m_Tables.GetAt(i)->GetCore(), nullptr) << i;
        EXPECT_NE(table.m_StackedTables.GetAt(i)->GetCore(), nullptr) << i;
    }

    CXDrawDP dropper;
    dropper.Init();
    EXPECT_NE(dropper.m_Dropper.GetCore(), nullptr);
    EXPECT_LT(dropper.m_fLeft, dropper.m_fRight);

    CXDrawPRIZE prizes;
    prizes.Init();
    EXPECT_EQ(prizes.m_Prizes.GetCount(), 7u + 9u + 5u);
    for (auto* element = prizes.m_Prizes.m_pHead; element; element = element->m_pNext)
        EXPECT_NE(element->m_pData->m_Animation.GetCore(), nullptr)
            << element->m_pData->GetName().GetString();

    // A frame of the whole set, with the gauges half full and a score counting.
    frame.m_dLeftOilShown = 50.0;
    frame.SetScore(2, 12345, false, 0);
    for (int i = 0; i < 3; ++i) {
        frame.Update(1.0f / 60);
        table.Update(1.0f / 60);
        dropper.Update(1.0f / 60);
        DrawFrame([&] {
            table.Draw();
            dropper.Draw();
            frame.Draw();
        });
    }
    EXPECT_NE(Pixel(28, 700), 0u) << "the left oil gauge's lower half is filled";
}

// The game on the generated tree, as a lobby deck starts it.
class PelagornGeneratedGame : public PelagornGameTest {
protected:
    void MakeGeneratedGame()
    {
        m_game = std::make_unique<CPelagorn>(nullptr, 7, 3, false);
        m_game->SetClock(&m_clock);
        m_game->SetSender(&m_sender);
        m_game->SetDataFolder(std::string(CX_ASSETS_DIR) + "/DATA_PELAGORN/");
        EXPECT_TRUE(m_game->Initialize(nullptr, false)) << "the scenes load every file they need";
    }
};

TEST_F(PelagornGeneratedGame, LoadsReelsCoinsItemsAndBackgroundAndACoinReachesTheBelt)
{
    MakeGeneratedGame();
    EnterGame();
    CXSceneGAME& s = Scene();

    // Every symbol of the built-in belts has its still and its marked look.
    for (uint32_t r = 0; r < CXDrawREEL::kReelCount; ++r) {
        const CXDrawReelBeltInfo* belt = s.m_pReel->GetBelt(r);
        ASSERT_NE(belt, nullptr) << r;
        ASSERT_GT(belt->GetCount(), 0u) << r;
        for (uint32_t i = 0; i < belt->GetCount(); ++i) {
            const CXDrawReelBeltObject* symbol = belt->m_Symbols.GetAt(i);
            ASSERT_TRUE(symbol && symbol->m_pInfo) << "reel " << r << " position " << i;
            EXPECT_NE(symbol->m_pInfo->m_Normal.GetCore(), nullptr)
                << "symbol " << symbol->m_nSymbol;
            EXPECT_NE(symbol->m_pInfo->m_Prize.GetCore(), nullptr)
                << "symbol " << symbol->m_nSymbol;
        }
    }
    EXPECT_EQ(s.m_pCoins->m_Animations.GetSize(), 2u);
    EXPECT_GT(s.m_pPins->m_Pins.GetCount(), 0u);
    // The belt's cells reach across the field, so every coin that comes down lands on one.
    float covered = 0.0f;
    for (auto* e = s.m_pItem->m_Belt.m_pHead; e; e = e->m_pNext) {
        ASSERT_NE(e->m_pData->m_pPicture, nullptr);
        covered += s.m_pItem->m_fWidth;
    }
    EXPECT_GE(covered, CXDrawITEM::kFieldWidth + s.m_pItem->m_fWidth);
    const CXDrawBGInfo* layer = s.m_pBG->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    ASSERT_GT(layer->m_Strips.GetSize(), 0u);
    for (uint32_t i = 0; i < layer->m_Strips.GetSize(); ++i)
        EXPECT_NE(layer->m_Strips.GetAt(i)->m_Images.m_pHead, nullptr) << "strip " << i;

    // A paid coin falls from the dropper through the pins onto the belt and reports its hit.
    s.m_iCredit = 1000;
    s.ApplyCoinDrop(true);
    ASSERT_EQ(s.m_pCoins->m_Coins.GetCount(), 1u);
    for (int i = 0; i < 400 && m_sender.Count(PelagornRequest::ItemHit) == 0; ++i)
        Frames(1, 0.025);
    EXPECT_EQ(m_sender.Count(PelagornRequest::ItemHit), 1);
    EXPECT_EQ(s.m_pCoins->m_Coins.GetCount(), 0u);
}

TEST_F(PelagornGeneratedGame, MembersTheSceneKeepsAndTheHighPrizeRule)
{
    MakeGeneratedGame();
    CXSceneGAME& s = Scene();
    for (const CXDrawNUMBER& number : s.m_aNumbers)
        EXPECT_EQ(number.m_Digits.GetFrameCount(), 10) << "the digits of image/number/no_be.anf";
    EXPECT_FLOAT_EQ(s.m_FirstFade.m_fAlpha, 255.0f);
    // game.paf: HIGH_PRIZE_SKIP=3, HIGH_PRIZE_REPEAT=2,10,20.
    EXPECT_EQ(s.m_iHighPrizeSkip, 3);
    EXPECT_EQ(s.m_iHighPrizeRepeat, 2);
    EXPECT_EQ(s.m_HighPrizeRepeatIndex.GetCount(), 2u);
    EXPECT_TRUE(s.m_HighPrizeRepeatIndex.HasKey("10"));
    EXPECT_TRUE(s.m_HighPrizeRepeatIndex.HasKey("20"));
    EXPECT_NE(m_game->GetOverlaySprite(), nullptr);
    EXPECT_NE(m_game->GetOverlayText(), nullptr);
    m_game->Release();
    EXPECT_EQ(m_game->GetOverlaySprite(), nullptr);
    EXPECT_EQ(m_game->GetOverlayText(), nullptr);
}

// The largest difference of one colour channel between two pixels.
int ChannelDifference(uint32_t p, uint32_t q)
{
    int worst = 0;
    for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
    return worst;
}

// What a person sees of the generated field, drawn by the game into its 768 x 1280 picture:
// where the deck writes the machine number (the top-left corner) the field shows only the sea;
// the clouds' band, its name across it, lies under no other picture; the panel names each of its
// four counters left of the digits and shows nothing else above them.
TEST_F(PelagornGeneratedGame, FieldShowsItsNamesWhereNothingCoversThem)
{
    MakeGeneratedGame();
    EnterGame();
    CXSceneGAME& s = Scene();
    const HTARGET target = m_game->m_pTarget->GetTarget();
    ASSERT_TRUE(s_dev->Gfx_BeginScene(target));
    s_dev->Gfx_Clear(0xFF000000);
    Frames(1, 1.0 / 60);
    s_dev->Gfx_EndScene(false);
    std::vector<uint32_t> field(size_t(kTargetWidth) * kTargetHeight);
    ASSERT_TRUE(
        s_dev->GetGpu()->ReadPixels(s_dev->Target_GetTexture(target), nullptr, field.data()));
    auto at = [&](int x, int y) { return field[size_t(y) * kTargetWidth + size_t(x)] & 0xFFFFFF; };
    // The pixels of a rectangle within `tolerance` of a colour.
    auto alike = [&](int x0, int y0, int w, int h, uint32_t colour, int tolerance = 8) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                n += ChannelDifference(at(x, y), colour) <= tolerance ? 1 : 0;
        return n;
    };

    // The deck's machine number: about 110 x 50 of the field from its top-left corner (inside
    // the sea picture's edge).
    const uint32_t sea = at(60, 50);
    EXPECT_EQ(alike(4, 4, 110, 50, sea), 110 * 50) << "the sea shows a label under the number";

    // The clouds: the second strip of the background's layer. Along the middle of the band all
    // but its name (and the picture's edge) shows the band.
    const CXDrawBGInfo* layer = s.m_pBG->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    ASSERT_GE(layer->m_Strips.GetSize(), 2u);
    const int bandY = int(layer->m_Strips.GetAt(1)->m_fY);
    const uint32_t band = at(4, bandY + 6);
    EXPECT_GT(ChannelDifference(band, sea), 32) << "no band of clouds at y " << bandY;
    EXPECT_GT(alike(0, bandY + 20, kTargetWidth, 1, band, 24), kTargetWidth * 85 / 100)
        << "another picture covers the clouds' band";

    // The panel (the frame's last piece) and its counters.
    CXDrawFRAME& frame = *s.m_pFrame;
    ASSERT_EQ(frame.m_Scores.GetSize(), 4u);
    const CXDrawFrameInfo* panel = frame.m_Pieces.GetAt(frame.m_Pieces.GetSize() - 1);
    ASSERT_NE(panel, nullptr);
    const int panelTop = int(panel->m_fY);
    const uint32_t panelFill = at(384, panelTop + 6);
    int firstRow = kTargetHeight;
    for (uint32_t i = 0; i < frame.m_Scores.GetSize(); ++i) {
        const CXDrawNUMBER* score = frame.m_Scores.GetAt(i);
        ASSERT_NE(score, nullptr) << i;
        const int x = int(score->m_fX), y = int(score->m_fY);
        firstRow = std::min(firstRow, y);
        ASSERT_GE(x, 136) << "no room for counter " << i << "'s name";
        // Its name: text in the space left of the digits.
        EXPECT_GT(128 * 32 - alike(x - 136, y, 128, 32, panelFill, 24), 40)
            << "counter " << i << " has no name";
    }
    // Nothing on the panel above the counters' first row: no label lies under their digits.
    EXPECT_EQ(alike(4, panelTop + 4, kTargetWidth - 8, firstRow - 2 - panelTop - 4, panelFill),
              (kTargetWidth - 8) * (firstRow - 2 - panelTop - 4))
        << "a label on the panel runs under the counters";
}

// The reel symbols, which the deck shows at half size, carry their names large: the text of
// every still and marked picture spans at least a third of its height.
TEST(PelagornGeneratedTree, ReelSymbolsShowTheirNamesLarge)
{
    const auto folder = std::filesystem::path(CX_ASSETS_DIR) / "DATA_PELAGORN/image/reel/sym";
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".png")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        ImageData image;
        ASSERT_TRUE(platform::DecodeImage(bytes.data(), bytes.size(), 0, image)) << entry.path();
        ++pictures;
        const uint32_t fill = image.argb[size_t(4) * image.width + 4];
        int top = image.height, bottom = -1;
        for (int y = 4; y < image.height - 4; ++y)
            for (int x = 4; x < image.width - 4; ++x)
                if (ChannelDifference(image.argb[size_t(y) * image.width + x], fill) > 96) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GE(bottom - top + 1, image.height / 3) << entry.path().filename();
    }
    EXPECT_EQ(pictures, 11 * 3) << "a still and two marked frames per symbol";
}

}  // namespace
