// The game scene over the generated data tree on the real device, as a player sees it while gift
// tickets are paid out: the gift-out windows leave the clouds' band as it was.
#include <filesystem>
#include <vector>

#include "pelagorn_game_fixture.h"

namespace {

class PelagornTreeScreen : public PelagornGameTest {
protected:
    // A hosted game over the generated tree itself, in its game scene.
    void MakeTreeGame()
    {
        m_game = std::make_unique<CPelagorn>(nullptr, 7, 3, false);
        m_game->SetClock(&m_clock);
        m_game->SetSender(&m_sender);
        m_game->SetDataFolder(std::string(CX_ASSETS_DIR) + "/DATA_PELAGORN/");
        ASSERT_TRUE(m_game->Initialize(nullptr, false));
        EnterGame();
    }
    // The scene drawn once more without moving on, read back whole.
    std::vector<uint32_t> Shown()
    {
        DrawFrame([&] { m_game->RunScene(0.0f); });
        std::vector<uint32_t> pixels(size_t(kTargetWidth) * kTargetHeight);
        GpuRect all{0, 0, kTargetWidth, kTargetHeight};
        EXPECT_TRUE(
            s_dev->GetGpu()->ReadPixels(s_dev->Target_GetTexture(m_target), &all, pixels.data()));
        return pixels;
    }
};

TEST_F(PelagornTreeScreen, GiftOutWindowsLeaveTheCloudsBand)
{
    MakeTreeGame();
    CXSceneGAME& s = Scene();
    const std::vector<uint32_t> before = Shown();
    s.m_iCommGift = 10000;
    const std::vector<uint32_t> paying = Shown();
    s.m_iCommGift = 0;

    int changed = 0, inClouds = 0;
    for (int y = 0; y < kTargetHeight; ++y)
        for (int x = 0; x < kTargetWidth; ++x) {
            const size_t i = size_t(y) * kTargetWidth + x;
            if ((before[i] & 0xFFFFFF) == (paying[i] & 0xFFFFFF))
                continue;
            ++changed;
            // The clouds' band (bg.cfg): y 312 to 372.
            inClouds += y >= 312 && y < 372;
        }
    EXPECT_GT(changed, 1000) << "no gift-out window shows";
    EXPECT_EQ(inClouds, 0) << "a gift-out window covers the clouds";
}

}  // namespace
