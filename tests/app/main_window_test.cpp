// The main window's screen switching (history, failed creations, a screen replaced from inside its
// own update, messages 1932 to 1934) and the application object's window handling (close asks
// first, maximise and Alt+Enter toggle full screen, a minimised window keeps its target).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CDXDialog.h"
#include "CDlgGameExit.h"
#include "CWndCaption.h"
#include "CX2DTarget.h"
#include "CXGfxDevice.h"
#include "ScreenFactory.h"
#include "platform/keys.h"
#include "platform/window_sdl.h"
#include "shell_fixture.h"

namespace {

// A shared event log written by the probe screen and probe dialog. SetUp clears it after the first
// screen change, so each test sees only its own events.
std::vector<std::string> g_events;

// A screen that records its life and can ask for another screen from inside its own update.
class ProbeScreen : public CDXWnd {
public:
    // A value of -1 means no request. The value is consumed on use, so each setting causes at most
    // one change.
    static inline int nextOnUpdate = -1;  // the screen the next update asks for
    static inline bool failCreate = false;

    // Logging the id on deletion lets the tests check exactly when the main window frees a screen.
    ~ProbeScreen() override { g_events.push_back("delete " + std::to_string(m_nId)); }
    bool Create(int id, int) override
    {
        if (failCreate)
            return false;
        return CreateWidget(0, 0, 1920, 1080, id, nullptr, 0, 255);
    }
    int OnUpdate(float) override
    {
        g_events.push_back("update " + std::to_string(m_nId));
        if (nextOnUpdate >= 0) {
            const int next = nextOnUpdate;
            // The request is cleared before the change, so any update reached through ChangeScreen
            // cannot repeat it.
            nextOnUpdate = -1;
            g_pWndMain->ChangeScreen(next);
            // Still alive: the main window deletes it only after this update returns.
            g_events.push_back("after change " + std::to_string(m_nId));
        }
        return 1;
    }
    void OnScreenMessage(int id, LPARAM) override
    {
        g_events.push_back("screen message " + std::to_string(id));
    }
    int OnKeyDown(int key) override { return Key("down", key); }
    int OnKeyUp(int key) override { return Key("up", key); }
    int OnChar(int code) override { return Key("char", code); }

private:
    // Records the kind of input, its code and the id of the screen that received it.
    int Key(const char* what, int code)
    {
        g_events.push_back(std::string(what) + " " + std::to_string(code) + " at " +
                           std::to_string(m_nId));
        return 1;
    }
};

// A modal dialog of a screen that records the keys it gets.
class ProbeDialog : public CDXDialog {
public:
    int OnKeyDown(int key) override
    {
        g_events.push_back("dialog down " + std::to_string(key));
        return 1;
    }
    int OnChar(int code) override
    {
        g_events.push_back("dialog char " + std::to_string(code));
        return 1;
    }
};

CDXWnd* MakeProbe(int id)
{
    // Only ids 12, 13 and 19 produce a screen. Any other id, such as 7 in the failure test, makes
    // the factory return null.
    return (id == 12 || id == 13 || id == 19) ? new ProbeScreen() : nullptr;
}

class ScreenSwitchTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The factory is installed through a static setter. The previous one is kept and restored
        // in TearDown so that later tests create their usual screens.
        m_previous = CWndMain::SetScreenFactory(MakeProbe);
        ProbeScreen::nextOnUpdate = -1;
        ProbeScreen::failCreate = false;
        // Every test starts on screen 12. The log is cleared afterwards so this creation is not
        // counted.
        g_pWndMain->ChangeScreen(12);
        g_events.clear();
    }
    void TearDown() override
    {
        CWndMain::SetScreenFactory(m_previous);
        ShellTest::TearDown();
    }
    static int CurrentId()
    {
        // Returns -1 when there is no current screen.
        return g_pWndMain->GetCurrentScreen() ? g_pWndMain->GetCurrentScreen()->GetId() : -1;
    }

    CWndMain::ScreenFactory m_previous = nullptr;
};

TEST_F(ScreenSwitchTest, ChangeKeepsOneHistoryEntryAndGoingBackFails)
{
    EXPECT_TRUE(g_pWndMain->ChangeScreen(13));
    EXPECT_EQ(CurrentId(), 13);
    EXPECT_EQ(g_pWndMain->GetHistory(), std::deque<int>{13});
    // Outside an update, the replaced screen is deleted at once, and only the new id remains in
    // the history.
    EXPECT_EQ(g_events, std::vector<std::string>{"delete 12"});
    EXPECT_EQ(g_pWndMain->GetPreviousScreen(), nullptr);

    // 1933 with one entry: nothing to go back to, the program is told to quit with -1.
    EXPECT_EQ(g_pWndMain->DispatchMessage(WM_DX_PREV_SCREEN, 0, 0), -1);
    MSG msg;
    bool quit = false;
    // Drains the message queue, looking for the quit message that carries -1 as its code.
    while (platform::PeekMessage(&msg, true))
        if (msg.message == WM_QUIT && static_cast<int>(msg.wParam) == -1)
            quit = true;
    EXPECT_TRUE(quit);
}

TEST_F(ScreenSwitchTest, ReplacedFromItsOwnUpdateIsDeletedAfterTheUpdateReturns)
{
    ProbeScreen::nextOnUpdate = 13;
    UpdateWidgets();
    // The change is requested inside screen 12's update, yet its deletion comes only after "after
    // change 12". The old screen can still run code once ChangeScreen returns.
    EXPECT_EQ(g_events, (std::vector<std::string>{"update 12", "after change 12", "delete 12"}));
    EXPECT_EQ(CurrentId(), 13);

    g_events.clear();
    // The screen id travels in wParam.
    g_pWndMain->DispatchMessage(WM_DX_CHANGE_SCREEN, 19, 0);
    EXPECT_EQ(CurrentId(), 19);
    EXPECT_EQ(g_events, std::vector<std::string>{"delete 13"});
}

TEST_F(ScreenSwitchTest, FailedOrUnknownScreenLeavesNoCurrentScreen)
{
    struct Case {
        int id;
        bool failCreate;
        bool box;
    };
    const Case cases[] = {{13, true, true}, {7, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Each case returns to screen 12 first, so 12 is the screen that must be kept as the
        // previous one.
        g_pWndMain->ChangeScreen(12);
        Box()->Show(false);
        g_events.clear();
        ProbeScreen::failCreate = c.failCreate;
        g_pWndMain->ChangeScreen(c.id);
        ProbeScreen::failCreate = false;
        EXPECT_EQ(g_pWndMain->GetCurrentScreen(), nullptr);
        ASSERT_NE(g_pWndMain->GetPreviousScreen(), nullptr) << "the replaced screen is kept";
        EXPECT_EQ(g_pWndMain->GetPreviousScreen()->GetId(), 12);
        // A screen that fails to create shows the error box, with its id 13 in the text. An id the
        // factory does not know shows no box.
        EXPECT_EQ(Box()->IsVisible(), c.box);
        if (c.box) {
            EXPECT_EQ(Box()->GetText(),
                      "초기화 오류가 발생하였습니다.(13)\n 프로그램을 종료합니다.");
            EXPECT_EQ(Box()->GetTitle(), "오류");
        }
    }
}

TEST_F(ScreenSwitchTest, ScreenMessageReachesOnlyTheScreenItNames)
{
    // The packed ids name screen 13, which is not current, so the message returns 0 and nothing is
    // logged.
    EXPECT_EQ(g_pWndMain->DispatchMessage(WM_DX_SCREEN_MSG, DXPackWidgetIds(13, 5), 0), 0);
    EXPECT_TRUE(g_events.empty());
    g_pWndMain->DispatchMessage(WM_DX_SCREEN_MSG, DXPackWidgetIds(12, 5), 0);
    EXPECT_EQ(g_events, std::vector<std::string>{"screen message 5"});
}

// Full screen shows the caption bar from the login on: keys still reach the screen, or its modal
// dialog, in both window modes, and the bar keeps its own mouse messages.
TEST_F(ScreenSwitchTest, KeysPassTheCaptionBarToTheScreenOrItsModalDialog)
{
    // The expected events show that the login screen's id is 13, which the probe factory creates.
    g_pWndMain->ChangeScreen(CWndMain::kScreenLogin);
    g_pWndMain->SetLayoutEnabled(true);
    CDXWnd* screen = g_pWndMain->GetCurrentScreen();
    auto* dialog = new ProbeDialog();
    // The dialog, with id 500, is a child of the login screen. Once made modal, it takes the keys
    // whenever it is shown.
    ASSERT_TRUE(dialog->CreateWidget(600, 300, 400, 300, 500, screen, 0, 255));
    dialog->SetModal(true);
    struct Case {
        bool fullScreen;
        bool dialogShown;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, false, {"down 39 at 13", "up 39 at 13", "char 13 at 13"}},
        {false, false, {"down 39 at 13", "up 39 at 13", "char 13 at 13"}},
        {true, true, {"dialog down 39", "dialog char 13"}},
        {false, true, {"dialog down 39", "dialog char 13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fullScreen ? "full screen" : "framed") +
                     (c.dialogShown ? ", dialog" : ""));
        // The flag is set directly and the layout redone, so the caption's visibility follows the
        // mode.
        g_bFullScreen = c.fullScreen;
        g_pWndMain->Relayout();
        ASSERT_EQ(g_pWndMain->GetCaption()->IsVisible(), c.fullScreen);
        dialog->Show(c.dialogShown);
        g_events.clear();
        const int target = c.dialogShown ? 500 : CWndMain::kScreenLogin;
        // VK_RIGHT appears as 39 in the events. Each dispatch returns the id of the window that
        // took the key. The dialog logs no key-up, yet the key-up is still routed to it.
        EXPECT_EQ(g_pWndMain->DispatchMessage(WM_KEYDOWN, VK_RIGHT, 0), target);
        EXPECT_EQ(g_pWndMain->DispatchMessage(WM_KEYUP, VK_RIGHT, 0), target);
        EXPECT_EQ(g_pWndMain->DispatchMessage(WM_CHAR, 13, 0), target);
        EXPECT_EQ(g_events, c.expected);
    }

    // The bar still takes its own mouse: a double click on it in full screen goes to a window.
    dialog->Show(false);
    g_bFullScreen = true;
    g_pWndMain->Relayout();
    // The point (10, 5) lies on the caption bar. Its double click leaves full screen, even though
    // keys passed through the bar.
    EXPECT_EQ(g_pWndMain->DispatchMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 5)),
              CWndCaption::kId);
    EXPECT_FALSE(g_bFullScreen);
}

TEST_F(ScreenSwitchTest, ShownExitDialogTakesTheUpdates)
{
    g_pWndMain->GetExitDialog()->Show(true);
    UpdateWidgets();
    // While the exit dialog is shown, the screen gets no update at all.
    EXPECT_TRUE(g_events.empty());
    g_pWndMain->GetExitDialog()->Show(false);
    UpdateWidgets();
    EXPECT_EQ(g_events, std::vector<std::string>{"update 12"});
}

class WindowHandlingTest : public ShellTest {
protected:
    static LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        // Drives the application's window procedure directly with the main window handle,
        // bypassing the platform queue.
        return g_pGameMain->WndProc(g_hWndMain, msg, wParam, lParam);
    }
};

TEST_F(WindowHandlingTest, InitLeavesTheWindowFullScreenOnTheLoadingScreen)
{
    EXPECT_TRUE(g_bFullScreen);
    EXPECT_EQ(platform::GetWindowStyle(g_hWndMain), kFullScreenStyle);
    EXPECT_EQ(platform::GetWindowExStyle(g_hWndMain), kFullScreenExStyle);
    RECT rc;
    ASSERT_TRUE(platform::GetWindowRect(g_hWndMain, &rc));
    EXPECT_EQ(rc.right - rc.left, platform::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rc.bottom - rc.top, platform::GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(g_pGameMain->GetMode(), CGameMain::MODE_LOADING);
    EXPECT_EQ(g_pWndMain->GetHistory(), std::deque<int>{CWndMain::kScreenLoading});
    for (CXFont* font :
         {g_pGameMain->Font01, g_pGameMain->Font06, g_pGameMain->Font14, g_pGameMain->Font15})
        EXPECT_NE(font, nullptr);
    // Font13 is the one font whose height is checked, and it must be 80.
    EXPECT_EQ(g_pGameMain->Font13->GetHeight(), 80);
}

TEST_F(WindowHandlingTest, CloseAsksFirstAndClosesTheSecondTime)
{
    // The first close is handled by showing the exit dialog and returns 1. The second returns 0,
    // which lets the default close go ahead.
    EXPECT_EQ(Send(WM_CLOSE), 1);
    EXPECT_TRUE(g_pWndMain->GetExitDialog()->IsVisible());
    EXPECT_EQ(Send(WM_CLOSE), 0) << "the default handling closes the window";
}

TEST_F(WindowHandlingTest, MaximiseTogglesFullScreenWithoutSavingTheRectangle)
{
    ToggleWindowMode(false);  // back to the framed window
    ASSERT_FALSE(g_bFullScreen);
    const RECT saved = g_rcWindow;
    EXPECT_EQ(Send(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1920, 1080)), 1);
    EXPECT_TRUE(g_bFullScreen);
    // Going full screen through maximise leaves the saved framed rectangle unchanged.
    EXPECT_EQ(g_rcWindow.right, saved.right);
    EXPECT_EQ(Send(WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(1920, 1080)), 1);
    EXPECT_FALSE(g_bFullScreen);
    EXPECT_EQ(platform::GetWindowStyle(g_hWndMain), kFramedStyle);
}

TEST_F(WindowHandlingTest, ResizeMakesANewTargetAndScalesAndIgnoresAMinimisedWindow)
{
    Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(960, 540));
    EXPECT_EQ(g_pGameMain->GetScreenTarget()->GetWidth(), 960);
    // 960 by 540 is half of 1920 by 1080. The pointer scale becomes 1920 / 960 = 2 and the UI
    // scale 540 / 1080 = 0.5. A later minimise changes neither.
    EXPECT_FLOAT_EQ(g_fPointerScaleX, 2.0f);
    EXPECT_FLOAT_EQ(g_pGameMain->GetUIScaleY(), 0.5f);
    Send(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0));
    EXPECT_EQ(g_pGameMain->GetScreenTarget()->GetWidth(), 960);
    EXPECT_FLOAT_EQ(g_fPointerScaleX, 2.0f);
}

// Every Alt+Enter press switches the mode once, from the login screen on, however many reach one
// frame (the engine empties its queue after every frame, so none may wait for the next), and a
// held Enter's repeats switch nothing.
TEST_F(WindowHandlingTest, AltEnterSwitchesOncePerPressFromTheLoginOn)
{
    CXGfxDevice* dev = s_dev;
    struct Case {
        const char* name;
        int mode;
        std::vector<uint32_t> presses;  // the flags of each Alt+Enter key press in the frame
        bool switched;
    };
    const Case cases[] = {
        {"loading", CGameMain::MODE_LOADING, {INPUT_FLAG_ALT}, false},
        {"one press", CGameMain::MODE_LOGIN, {INPUT_FLAG_ALT}, true},
        {"two presses in one frame",
         CGameMain::MODE_LOGIN,
         {INPUT_FLAG_ALT, INPUT_FLAG_ALT},
         false},
        {"three presses in one frame",
         CGameMain::MODE_LOBBY,
         {INPUT_FLAG_ALT, INPUT_FLAG_ALT, INPUT_FLAG_ALT},
         true},
        {"a press and its key repeat",
         CGameMain::MODE_LOGIN,
         {INPUT_FLAG_ALT, INPUT_FLAG_ALT | INPUT_FLAG_REPEAT},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXInputEvent left;
        // Emptying the device queue first means events left from earlier cases cannot count toward
        // this one.
        while (dev->Input_GetEvent(&left)) {
        }
        g_pGameMain->SetMode(c.mode);
        const bool before = g_bFullScreen;
        for (uint32_t flags : c.presses) {
            dev->QueueEvent(INPUT_KEYDOWN, VK_RETURN, 0, flags, 0, 0);
            // An unrelated key follows each Enter, so the handling has to find Alt+Enter among
            // other events in the same frame.
            dev->QueueEvent(INPUT_KEYDOWN, 'A', 0, 0, 0, 0);
        }
        g_pGameMain->ProcessInput();
        // Each press toggles once. Two presses return to the starting mode, and three end
        // switched. A repeat flag toggles nothing, so a press plus its repeat switches once. In
        // the loading mode nothing switches.
        EXPECT_EQ(g_bFullScreen != before, c.switched);
        EXPECT_FALSE(dev->Input_GetEvent(&left)) << "every event is handled in its frame";
    }
}

// A quick Alt+Enter: Alt and Enter pressed and released before the frame reads its events, so Alt
// is up again when the Enter is handled. The chord still toggles, from full screen and from the
// framed window, through the real window procedure; an Enter typed without Alt does not.
TEST_F(WindowHandlingTest, AQuickAltEnterChordTogglesOnTheNextFrame)
{
    CXGfxDevice* dev = s_dev;
    g_pGameMain->SetMode(CGameMain::MODE_LOGIN);
    // Builds an SDL key event for the main window and feeds it to the platform layer, as a real
    // key would arrive.
    auto key = [](SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(platform::GetSdlWindow(g_hWndMain));
        e.key.keysym.scancode = code;
        platform::HandleSdlEvent(e);
    };
    struct Case {
        const char* name;
        bool alt;
        bool toggles;
    };
    // The fixture starts in full screen, so the first case goes to the framed window and the
    // second comes back from it.
    const Case cases[] = {{"from full screen", true, true},
                          {"from the framed window", true, true},
                          {"Enter alone", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXInputEvent ignored;
        while (dev->Input_GetEvent(&ignored)) {
        }
        if (c.alt)
            key(SDL_SCANCODE_LALT, true);
        key(SDL_SCANCODE_RETURN, true);
        key(SDL_SCANCODE_RETURN, false);
        if (c.alt)
            key(SDL_SCANCODE_LALT, false);
        MSG msg;
        // Translates and dispatches the pending messages, with the loop capped at 100 so it always
        // ends.
        for (int i = 0; i < 100 && platform::PeekMessage(&msg, true); ++i) {
            platform::TranslateMessage(&msg);
            platform::DispatchMessage(&msg);
        }
        // A non-negative state means the key's high bit is clear, so Alt has already been released
        // when the frame runs.
        ASSERT_GE(platform::GetAsyncKeyState(VK_MENU), 0) << "Alt is up before the frame";
        const bool before = g_bFullScreen;
        g_pGameMain->ProcessInput();
        EXPECT_EQ(g_bFullScreen != before, c.toggles);
    }
}

TEST_F(WindowHandlingTest, CaptionShowsOnlyInFullScreenOnceTheLayoutIsEnabled)
{
    CWndCaption* caption = g_pWndMain->GetCaption();
    // The caption stays hidden until the layout is enabled, even in full screen.
    EXPECT_FALSE(caption->IsVisible()) << "no layout before the login screen";
    g_pWndMain->SetLayoutEnabled(true);
    g_pWndMain->Relayout();
    EXPECT_TRUE(caption->IsVisible());
    EXPECT_TRUE(caption->FindById(CWndCaption::kToWindowId)->IsVisible());
    EXPECT_FALSE(caption->FindById(CWndCaption::kToFullScreenId)->IsVisible());
    caption->OnClick(CWndCaption::kToWindowId);
    EXPECT_FALSE(g_bFullScreen);
    EXPECT_FALSE(caption->IsVisible());
    // Calling the caption's double click directly returns the window to full screen, even though
    // the bar is hidden in the framed mode.
    caption->OnLButtonDblClk(0, 0);
    EXPECT_TRUE(g_bFullScreen);
    caption->OnClick(CWndCaption::kExitId);
    EXPECT_TRUE(g_pWndMain->GetExitDialog()->IsVisible());
}

}  // namespace
