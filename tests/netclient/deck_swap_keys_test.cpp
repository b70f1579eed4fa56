// Shift+Ctrl+arrow deck swaps typed into the real window: as a quick chord (every key down and up
// before the program serves any) or paced (each served as it comes), each asks a real peer for its
// swap once; the arrow with only one of the two modifiers asks nothing.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "netclient_lobby_fixture.h"
#include "support/display_focus.h"

using namespace netclient_test;

namespace {

class DeckSwapKeysTest : public NetClientLobbyTest {
protected:
    static void Key(SDL_Scancode code, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(platform::GetSdlWindow(g_hWndMain));
        e.key.keysym.scancode = code;
        platform::HandleSdlEvent(e);
    }
    // The modifiers pressed in order, the arrow pressed and released, the modifiers released in
    // reverse; with `paced`, the program serves its input after every key.
    static void Chord(const std::vector<SDL_Scancode>& modifiers, SDL_Scancode arrow, bool paced)
    {
        const auto step = [paced](SDL_Scancode code, bool down) {
            Key(code, down);
            if (paced)
                ServeInput();
        };
        for (SDL_Scancode m : modifiers)
            step(m, true);
        step(arrow, true);
        step(arrow, false);
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
            step(*it, false);
        ServeInput();
    }

    const IgnoreDisplayFocus m_quiet;
};

TEST_F(DeckSwapKeysTest, ShiftCtrlArrowAsksForItsSwapOnceTypedAsAQuickChordOrPaced)
{
    net_test::RawPeer peer;
    ASSERT_NO_FATAL_FAILURE(net_test::ConnectToPeer(Client(), peer));
    ASSERT_NE(EnterLobby(), nullptr);
    ASSERT_TRUE(peer.ReadFrameBody());  // the lobby entry
    platform::SetFocus(g_hWndMain);

    struct Case {
        SDL_Scancode arrow;
        const char* swap;  // message 108: the deck and its neighbour
    };
    const Case cases[] = {{SDL_SCANCODE_LEFT, "6c000001"},
                          {SDL_SCANCODE_UP, "6c000102"},
                          {SDL_SCANCODE_RIGHT, "6c000203"},
                          {SDL_SCANCODE_DOWN, "6c000201"}};
    const std::vector<SDL_Scancode> both = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LSHIFT};
    for (const bool paced : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(paced ? "paced " : "quick chord ") + c.swap);
            Chord(both, c.arrow, paced);
            const auto frame = peer.ReadFrameBody();
            ASSERT_TRUE(frame) << "no swap asked for";
            EXPECT_EQ(net_test::ToHex(*frame), c.swap);
        }

    // One modifier short: nothing goes out, so the next frame is the swap typed after them.
    for (const auto& one : {std::vector<SDL_Scancode>{SDL_SCANCODE_LCTRL},
                            std::vector<SDL_Scancode>{SDL_SCANCODE_RSHIFT}})
        Chord(one, SDL_SCANCODE_LEFT, false);
    Chord({SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RCTRL}, SDL_SCANCODE_RIGHT, false);
    const auto frame = peer.ReadFrameBody();
    ASSERT_TRUE(frame);
    EXPECT_EQ(net_test::ToHex(*frame), "6c000203");
}

}  // namespace
