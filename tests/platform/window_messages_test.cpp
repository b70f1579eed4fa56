// The message layer fed with synthetic SDL events: queue order, key and mouse encodings, close,
// and keys read out to the focus of the moment.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window_sdl.h"
#include "support/sdl_text_events.h"

namespace {

// Every message the recording procedure sees, in dispatch order; SetUp clears it after the
// creation messages.
std::vector<MSG> g_Seen;
// When set, the procedure answers WM_CLOSE with 0 and skips DefWindowProc, which keeps the window
// open.
bool g_bVetoClose = false;

LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_Seen.push_back(MSG{hwnd, msg, wParam, lParam});
    if (msg == WM_CLOSE && g_bVetoClose)
        return 0;
    // Posting quit on destroy lets a test see the window's end as WM_QUIT at the tail of Drain's
    // output.
    if (msg == WM_DESTROY)
        platform::PostQuitMessage(0);
    return platform::DefWindowProc(hwnd, msg, wParam, lParam);
}

class WindowMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared first so messages left by an earlier test never reach this window's procedure.
        platform::ResetMessageQueue();
        g_Seen.clear();
        g_bVetoClose = false;
        WindowCreateInfo info;
        info.title = "test";
        info.style = WS_POPUP | WS_CAPTION;  // hidden
        info.width = 200;
        info.height = 150;
        info.proc = &RecordingProc;
        hwnd = platform::CreateWindow(info);
        ASSERT_NE(hwnd, nullptr);
        windowId = SDL_GetWindowID(platform::GetSdlWindow(hwnd));
        // Creation messages are dispatched and then forgotten, so each test sees only what it
        // causes.
        Drain();
        g_Seen.clear();
    }
    void TearDown() override
    {
        platform::DestroyWindow(hwnd);
        platform::DestroyRetiredWindows();
        platform::ResetMessageQueue();
    }
    // Dispatches every queued message (not polling the display again once the queue is empty).
    std::vector<MSG> Drain()
    {
        std::vector<MSG> out;
        MSG m;
        // Passing true removes each message as it is read; WM_QUIT ends the loop and is returned
        // without being dispatched.
        while (platform::PeekMessage(&m, true)) {
            out.push_back(m);
            if (m.message == WM_QUIT)
                break;
            // Translation before dispatch turns a key-down into the WM_CHAR that follows it, as
            // Return does in the held-key test.
            platform::TranslateMessage(&m);
            platform::DispatchMessage(&m);
        }
        return out;
    }
    void Key(SDL_Scancode sc, bool down, int repeat = 0, uint16_t mod = 0)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = windowId;
        // A non-zero repeat marks an auto-repeated press, which must set bit 30 of lParam, the
        // previous key state.
        e.key.repeat = static_cast<Uint8>(repeat);
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        platform::HandleSdlEvent(e);
    }
    void Text(const char* utf8) { SendTextInput(windowId, utf8); }
    void Editing(const char* utf8) { SendTextEditing(windowId, utf8); }
    void Click(int clicks, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = windowId;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = static_cast<Uint8>(clicks);
        e.button.x = 12;
        // A negative y checks that coordinates packed into lParam keep their sign.
        e.button.y = -3;
        platform::HandleSdlEvent(e);
    }

    HWND hwnd = nullptr;
    uint32_t windowId = 0;
};

TEST_F(WindowMessagesTest, PostedMessagesComeFirstInOrderThenInputThenQuit)
{
    Key(SDL_SCANCODE_B, true);
    platform::PostMessage(hwnd, WM_USER + 901, 1, 0);
    platform::PostMessage(hwnd, WM_USER + 902, 2, 0);
    platform::PostQuitMessage(3);
    const std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 4u);
    // WM_USER is 0x400, so WM_USER + 901 is 1024 + 901 = 1925; both posted messages come before
    // the key event that was handled earlier.
    EXPECT_EQ(got[0].message, 1925u);
    EXPECT_EQ(got[1].message, 1926u);
    EXPECT_EQ(got[2].message, WM_KEYDOWN);
    EXPECT_EQ(got[2].wParam, static_cast<WPARAM>('B'));
    EXPECT_EQ(got[3].message, WM_QUIT);
    EXPECT_EQ(got[3].wParam, 3u);
}

TEST_F(WindowMessagesTest, HeldKeysCarryThePreviousStateBitAndControlKeysMakeCharacters)
{
    Key(SDL_SCANCODE_RETURN, true);
    Key(SDL_SCANCODE_RETURN, true, 1);
    Key(SDL_SCANCODE_RETURN, false);
    const std::vector<MSG> got = Drain();
    std::vector<MSG> keys;
    for (const MSG& m : g_Seen)
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_CHAR)
            keys.push_back(m);
    // The five messages are: down, its WM_CHAR 13, the repeated down, its WM_CHAR, then up.
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0].message, WM_KEYDOWN);
    EXPECT_EQ(keys[0].lParam & (LPARAM{1} << 30), 0);
    EXPECT_EQ(keys[1].message, WM_CHAR);
    EXPECT_EQ(keys[1].wParam, 13u);
    EXPECT_EQ(keys[2].message, WM_KEYDOWN);
    EXPECT_NE(keys[2].lParam & (LPARAM{1} << 30), 0);
    EXPECT_EQ(keys[4].message, WM_KEYUP);
    // After the release, the asynchronous state of Return reads 0.
    EXPECT_EQ(platform::GetAsyncKeyState(VK_RETURN), 0);
}

TEST_F(WindowMessagesTest, ASecondClickIsADoubleClickAndCoordinatesStaySigned)
{
    Click(1, true);
    Click(1, false);
    // clicks = 2 on the second press makes a double-click message; the release stays a plain
    // button-up.
    Click(2, true);
    Click(2, false);
    const std::vector<MSG> got = Drain();
    ASSERT_EQ(got.size(), 4u);
    const UINT expected[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(got[i].message, expected[i]) << "message " << i;
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 12);
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), -3);
}

TEST_F(WindowMessagesTest, AltF4ClosesUnlessTheProcedureKeepsTheWindow)
{
    g_bVetoClose = true;
    Key(SDL_SCANCODE_LALT, true);
    Key(SDL_SCANCODE_F4, true);
    std::vector<MSG> got = Drain();
    ASSERT_GE(got.size(), 2u);
    // got[0] is the Alt press; F4 with Alt held comes as a system key-down.
    EXPECT_EQ(got[1].message, WM_SYSKEYDOWN);
    EXPECT_EQ(got[1].wParam, static_cast<WPARAM>(VK_F4));
    EXPECT_TRUE(platform::IsWindow(hwnd));
    Key(SDL_SCANCODE_F4, false);
    Drain();

    g_bVetoClose = false;
    // Alt was never released, so this F4 press again asks to close, and without the veto the
    // window is destroyed.
    Key(SDL_SCANCODE_F4, true);
    got = Drain();
    EXPECT_FALSE(platform::IsWindow(hwnd));
    ASSERT_FALSE(got.empty());
    // WM_DESTROY in RecordingProc posts the quit, so it is the last message drained.
    EXPECT_EQ(got.back().message, WM_QUIT);
}

TEST_F(WindowMessagesTest, MovingReportsTheNewClientSizeAtOnce)
{
    ASSERT_TRUE(platform::MoveWindow(hwnd, 0, 0, 400, 300));
    bool sized = false;
    for (const MSG& m : g_Seen)
        if (m.message == WM_SIZE) {
            sized = true;
            RECT outer{0, 0, 0, 0};
            platform::AdjustWindowRect(&outer, WS_POPUP | WS_CAPTION, 0);
            // The client size is the outer size less the frame that AdjustWindowRect adds to an
            // empty rectangle of the same style.
            EXPECT_EQ(LOWORD(m.lParam), 400 - (outer.right - outer.left));
            EXPECT_EQ(HIWORD(m.lParam), 300 - (outer.bottom - outer.top));
        }
    EXPECT_TRUE(sized);
    // The cursor counter starts at 0: hiding gives -1, and showing again gives back 0.
    EXPECT_EQ(platform::ShowCursor(false), -1);
    EXPECT_EQ(platform::ShowCursor(true), 0);
}

// Two fields as child windows: Tab in the first moves the focus to the second, as an edit's parent
// does when the character reaches it.
std::string g_Typed[2];
HWND g_Field[2] = {};

LRESULT FieldProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // 1 for the second field, 0 for the first and for any other window.
    const int i = hwnd == g_Field[1];
    // Tab's character in the first field moves the focus instead of being typed; its key-down is
    // still recorded as <9>.
    if (msg == WM_CHAR && wParam == 9 && i == 0)
        platform::SetFocus(g_Field[1]);
    else if (msg == WM_CHAR)
        g_Typed[i] += static_cast<char>(wParam);
    else if (msg == WM_KEYDOWN)
        g_Typed[i] += "<" + std::to_string(wParam) + ">";
    else if (msg == WM_IME_STARTCOMPOSITION)
        g_Typed[i] += "[start]";
    else if (msg == WM_IME_COMPOSITION)
        g_Typed[i] +=
            ((lParam & GCS_RESULTSTR) ? "[result " : "[shown ") + std::to_string(wParam) + "]";
    else if (msg == WM_IME_ENDCOMPOSITION)
        g_Typed[i] += "[end]";
    // Returns 0 without DefWindowProc, so the fields get no default handling.
    return 0;
}

void CreateFields(HWND main)
{
    // Taken by reference, so g_Field holds the created windows.
    for (HWND& field : g_Field) {
        WindowCreateInfo info;
        info.parent = main;
        info.style = WS_CHILD;
        info.proc = &FieldProc;
        field = platform::CreateWindow(info);
        ASSERT_NE(field, nullptr);
    }
    g_Typed[0].clear();
    g_Typed[1].clear();
    platform::SetFocus(g_Field[0]);
}

TEST_F(WindowMessagesTest, KeysPumpedTogetherGoToTheFocusTheyFindWhenRead)
{
    CreateFields(hwnd);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    // One pump's worth: "ab", Tab, "cd", all queued before any is dispatched.
    const std::pair<SDL_Scancode, const char*> typed[] = {{SDL_SCANCODE_A, "a"},
                                                          {SDL_SCANCODE_B, "b"},
                                                          {SDL_SCANCODE_TAB, nullptr},
                                                          {SDL_SCANCODE_C, "c"},
                                                          {SDL_SCANCODE_D, "d"}};
    for (const auto& [key, text] : typed) {
        Key(key, true);
        if (text)
            Text(text);
        Key(key, false);
    }
    Drain();
    // Each key went to the focus at the moment it was read. After the Tab character moved the
    // focus, c and d reached the second field, although all were queued beforehand.
    EXPECT_EQ(g_Typed[0], "<65>a<66>b<9>");
    EXPECT_EQ(g_Typed[1], "<67>c<68>d");

    // A window gone with the focus: what was queued for the focus goes to the main window.
    Text("e");
    // The focused field is destroyed before the queued character is read, so the character falls
    // to the main window. Only RecordingProc fills g_Seen, so the fields' messages never appear
    // there.
    platform::DestroyWindow(g_Field[1]);
    g_Seen.clear();
    Drain();
    // Only the character arrives, addressed to the main window.
    ASSERT_EQ(g_Seen.size(), 1u);
    EXPECT_EQ(g_Seen[0].hwnd, hwnd);
    EXPECT_EQ(g_Seen[0].wParam, static_cast<WPARAM>('e'));
    platform::DestroyWindow(g_Field[0]);
}

// Tab and the first letter of a syllable read together (a loaded machine reads a quick typist's
// keys in one pump): the syllable was begun after the Tab that moves the focus, so it goes on in
// the field the focus moved to, one composition from its first letter to its result.
TEST_F(WindowMessagesTest, ASyllableBegunAfterTheKeyThatMovesTheFocusGoesOnInTheNextField)
{
    CreateFields(hwnd);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    Key(SDL_SCANCODE_TAB, true);
    Key(SDL_SCANCODE_TAB, false);
    Editing("\xE3\x85\x87");  // U+3147, CP949 A4B7
    Drain();
    // The composition stays open between drains.
    EXPECT_TRUE(platform::IsComposing());
    Editing("\xEC\x95\x84");  // U+C544, CP949 BEC6
    Text("\xEC\x95\x84");
    Drain();
    // The first field gets only Tab's key-down, because its character was used to move the focus.
    EXPECT_EQ(g_Typed[0], "<9>");
    // 42167 and 48838 are 0xA4B7 and 0xBEC6 in decimal. The second field gets the whole
    // composition: its start, each shown state, the result, the end, and then the result's two
    // bytes as characters.
    EXPECT_EQ(g_Typed[1], "[start][shown 42167][shown 48838][result 48838][end]\xBE\xC6");
    for (HWND field : g_Field)
        platform::DestroyWindow(field);
}

}  // namespace
