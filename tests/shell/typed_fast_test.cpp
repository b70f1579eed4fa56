// Typing faster than the frames, over the real protocol client and the dev server: the login's ID,
// Tab, password and Enter, all pumped before any is served, log in with both fields whole; in the
// lobby, Enter and a chat line typed in one frame reach the server whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "Answers.h"
#include "CDXEdit.h"
#include "CNetClient.h"
#include "CWndLogin.h"
#include "CWndLoginPanel.h"
#include "DevServer.h"
#include "ServerList.h"
#include "login_fixture.h"
#include "platform/clock.h"
#include "support/hex.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;
using devserver::Bytes;
using test_support::Hex;

class TypedFastTest : public LoginFixture {
protected:
    // The login screen on the first server of the unrotated list, served on `port`.
    static CWndLoginPanel* OpenLogin(uint16_t port)
    {
        CWndLoginPanel::SetServerPort(port);
        WriteServerChoice(CWndLoginPanel::SavePath(), ServerChoice{0, 0});
        g_pWndMain->ChangeScreen(CWndMain::kScreenLogin);
        auto* login = dynamic_cast<CWndLogin*>(g_pWndMain->GetCurrentScreen());
        EXPECT_NE(login, nullptr);
        return login ? login->GetPanel() : nullptr;
    }
    // Frames of network and input work until the condition holds (false after 10 s).
    static bool PumpUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 10000; ++i) {
            if (done())
                return true;
            g_pGameMain->PumpNetwork();
            ServeInput();
            platform::SleepMs(1);
        }
        return done();
    }
};

TEST_F(TypedFastTest, LoginAndAChatLineTypedInOneFrameReachTheServerWhole)
{
    devserver::DevServer server("127.0.0.1", 0);
    devserver::Script script;
    // "walker" and "secret", each in its zero-filled 16-byte field.
    script.ExpectBody(Hex("0400 77616c6b657200000000000000000000 73656372657400000000000000000000"))
        .Send(devserver::answers::LoginResult(0))
        .Expect(0)
        .Send(devserver::answers::VersionCheckResult(1))
        .Expect(8)
        .Send(devserver::answers::UserInfo(u"tester", 1000000, 3, {}))
        .Serve();
    ASSERT_TRUE(server.Start(script));

    CWndLoginPanel* panel = OpenLogin(server.Port());
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->GetIdEdit()->HasKeyboardFocus());
    QueueTyping("walker\tsecret\r");
    ServeInput();
    ASSERT_TRUE(PumpUntil([] { return g_pWndMain->GetHistory().back() == CWndMain::kScreenGame; }));

    // The lobby: Enter opens the chat input, and the line goes out with the next Enter.
    QueueTyping("\rhello there\r");
    ServeInput();
    g_NetClient->Close();
    auto outcome = server.Wait(10s);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_TRUE(outcome->ok) << outcome->message;
    const Bytes chat = Hex("6400 00 1600 680065006c006c006f00200074006800650072006500");
    int chats = 0;
    for (const Bytes& body : outcome->received)
        chats += body.size() >= 2 && body[0] == 0x64 && body[1] == 0x00;
    EXPECT_EQ(chats, 1);
    EXPECT_NE(std::find(outcome->received.begin(), outcome->received.end(), chat),
              outcome->received.end())
        << "the chat line did not reach the server whole";
}

}  // namespace
