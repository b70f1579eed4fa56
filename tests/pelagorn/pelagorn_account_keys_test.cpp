// The accounts scene of a Pelagorn game on the real device, typed into through the device's window:
// a key's Shift is the one it was typed with, also when a quick chord is over before the frame.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "CXSceneAccount.h"
#include "pelagorn_game_fixture.h"
#include "platform/window_sdl.h"

namespace {

using PelagornAccountKeys = PelagornGameTest;

TEST_F(PelagornAccountKeys, TheEntryTakesShiftAsTheKeyWasTyped)
{
    CPelagorn& game = MakeGame();
    CXSceneAccount* accounts = game.GetSceneAccount();
    game.ChangeScene(accounts);
    ASSERT_EQ(game.GetCurrentScene(), static_cast<CX2DSceneObject*>(accounts));
    const uint32_t window = SDL_GetWindowID(platform::GetSdlWindow(s_dev->GetWindow()));
    const auto key = [window](SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = window;
        e.key.keysym.scancode = code;
        platform::HandleSdlEvent(e);
    };
    // A frame: the device's window procedure queues the events, the scene takes the frame's last
    // key, and the device empties its queue.
    const auto frame = [this] {
        MSG msg;
        while (platform::PeekMessage(&msg, true)) {
            platform::TranslateMessage(&msg);
            platform::DispatchMessage(&msg);
        }
        Frames(1, 1.0 / 60);
        s_dev->ClearQueue();
    };
    struct Case {
        SDL_Scancode code;
        bool shift;
        const char* typed;
    };
    const Case cases[] = {{SDL_SCANCODE_A, true, "A"},
                          {SDL_SCANCODE_1, true, "!"},
                          {SDL_SCANCODE_SLASH, true, "?"},
                          {SDL_SCANCODE_A, false, "a"}};
    for (const bool paced : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (paced ? ", a frame apart" : ", in one frame"));
            accounts->m_iState = CXSceneAccount::STATE_MACHINE_NUMBER;
            accounts->m_strShortEntry = "";
            accounts->m_iShortCount = 0;
            std::vector<std::pair<SDL_Scancode, bool>> keys = {{c.code, true}, {c.code, false}};
            if (c.shift) {
                keys.insert(keys.begin(), {SDL_SCANCODE_LSHIFT, true});
                keys.push_back({SDL_SCANCODE_LSHIFT, false});
            }
            for (const auto& [code, down] : keys) {
                key(code, down);
                if (paced)
                    frame();
            }
            frame();
            EXPECT_STREQ(accounts->m_strShortEntry.GetString(), c.typed);
        }
}

}  // namespace
