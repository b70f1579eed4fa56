// The host: its target failures in the error log under the game's own file name and line numbers,
// and the coin-in request, one at a time unless forced.
#include <gtest/gtest.h>

#include <string>

#include "CJix.h"
#include "CXFileLoad.h"
#include "CXGfxDevice.h"
#include "CXGpuSink.h"
#include "cxlib/error_log_capture.h"
#include "jix_test_support.h"
#include "support/gfx_device.h"

namespace {

// Starts the game, which fails on a render target: one error record, written to the debug output
// under the game's source line, and nothing after it.
void ExpectTargetFailureLoggedAt(CJix& jix, int line)
{
    ErrorLogCapture errors;
    testing::internal::CaptureStderr();
    const bool ok = jix.Initialize(nullptr, false);
    const std::string debug = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ok);
    EXPECT_EQ(errors.Count("-[CJix::CreateTarget] : m_pTarget create fail.\r\n"), 1)
        << errors.Text();
    const std::string where = "CJix.cpp:" + std::to_string(line) + ": ";
    EXPECT_NE(debug.find(where), std::string::npos) << debug;
    EXPECT_EQ(errors.Count("fail."), 1) << "the first failure ends the routine";
}

TEST(JixHostLog, AMissingTargetIsLoggedUnderTheGamesFileAndLine)
{
    ASSERT_EQ(g_pGfxDevice, nullptr) << "no graphics device: the landscape target cannot be made";
    CJix jix(nullptr, 1, true);
    ExpectTargetFailureLoggedAt(jix, 62);
}

// The device's own drawing, except that the GPU refuses render targets once `left` are made.
class RefusingSink : public CXGpuSink {
public:
    using CXGpuSink::CXGpuSink;
    HTEXTURE CreateRenderTarget(int width, int height, uint32_t format) override
    {
        if (left == 0)
            return nullptr;
        --left;
        return CXGpuSink::CreateRenderTarget(width, height, format);
    }
    int left = 0;
};

// The landscape target and its sprite are made, the portrait target is refused and logged under
// its own line, and what was made goes with the game.
TEST(JixHostLog, ARefusedPortraitTargetIsLoggedUnderItsLine)
{
    std::string error;
    CXGfxDevice* device = test_support::StartGfxDevice(640, 480, false, error);
    ASSERT_NE(device, nullptr) << error;
    CXGfxSink* own = device->GetSink();
    RefusingSink sink(*device->GetGpu());
    sink.left = 1;
    device->SetSink(&sink);
    {
        CJix jix(nullptr, 1, true);
        ExpectTargetFailureLoggedAt(jix, 78);
        EXPECT_NE(jix.m_pTarget, nullptr) << "the landscape target stays for the release";
    }
    device->SetSink(own);
    test_support::StopGfxDevice(device);
}

TEST(JixHost, CoinInWaitsForItsAnswerUnlessForced)
{
    std::string error;
    CXGfxDevice* device = test_support::StartGfxDevice(640, 480, false, error);
    ASSERT_NE(device, nullptr) << error;
    {
        CXFileLoad registry;
        registry.SetRegisterOnly(true);
        g_pFileLoad = &registry;
        jix_test::RecordingSender sender;
        CJix jix(nullptr, 7, false);
        jix.SetSender(&sender);
        const bool initialized = jix.Initialize(nullptr, false);
        g_pFileLoad = nullptr;
        ASSERT_TRUE(initialized);
        const auto coinIns = [&] {
            return sender.Count(static_cast<uint16_t>(JixRequest::CoinIn));
        };
        EXPECT_TRUE(jix.RequestCoinIn(false));
        EXPECT_FALSE(jix.IsIdle());
        EXPECT_FALSE(jix.RequestCoinIn(false)) << "one coin-in while one is pending";
        EXPECT_EQ(coinIns(), 1);
        EXPECT_TRUE(jix.RequestCoinIn(true)) << "forced: sent again";
        EXPECT_EQ(coinIns(), 2);
        EXPECT_EQ(sender.sent.back().wMachineNo, 7);
        // A refused send reports false.
        sender.accept = false;
        EXPECT_FALSE(jix.RequestCoinIn(true));
        EXPECT_EQ(coinIns(), 3);
    }
    test_support::StopGfxDevice(device);
}

}  // namespace
