// Typing as a fast player does, through the window's messages: keys and characters that reach the
// window together act in the order typed, each on the field that has the focus when it is served
// (login framed and in full screen, the charge and exchange dialogs after Tab), and Tab or Enter
// on the login screen reach the panel while the main window holds the focus (after Esc or a
// closed message box). Shift and Ctrl count as each key was typed, however many keys one frame
// serves: in the chat line's caret keys and in the events the games get. Chords with Alt reach the
// main window wherever the focus is, and the box with the focus takes nothing of them.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "CDXEdit.h"
#include "CDlgChargeMoney.h"
#include "CDlgExchangeMoney.h"
#include "CWndCaption.h"
#include "CWndGameChat.h"
#include "CWndLogin.h"
#include "CWndLoginPanel.h"
#include "lobby_fixture.h"

namespace {

// One step of a key script: a key pressed or released, with the text SDL sends for a press.
struct KeyStep {
    SDL_Scancode code;
    bool down;
    const char* text = nullptr;
};

// A key press as a game gets it: the key, its Shift, Ctrl and Alt flags, its character.
struct Press {
    int key;
    uint32_t modifiers;
    int chr;
    bool operator==(const Press&) const = default;
};

void PrintTo(const Press& p, std::ostream* os)
{
    *os << "{key " << p.key << ", modifiers " << p.modifiers << ", chr " << p.chr << "}";
}

class TypedKeysTest : public LobbyTest {
protected:
    static void Push(const std::vector<KeyStep>& steps, bool paced)
    {
        for (const KeyStep& step : steps) {
            SDL_Event e{};
            e.type = step.down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.windowID = SDL_GetWindowID(platform::GetSdlWindow(g_hWndMain));
            e.key.keysym.scancode = step.code;
            platform::HandleSdlEvent(e);
            if (step.text) {
                SDL_Event text{};
                text.type = SDL_TEXTINPUT;
                text.text.windowID = e.key.windowID;
                text.text.text[0] = step.text[0];
                platform::HandleSdlEvent(text);
            }
            if (paced)
                ServeInput();
        }
    }
    CWndLoginPanel* OpenLogin()
    {
        g_pWndMain->ChangeScreen(CWndMain::kScreenLogin);
        auto* login = dynamic_cast<CWndLogin*>(g_pWndMain->GetCurrentScreen());
        EXPECT_NE(login, nullptr);
        return login ? login->GetPanel() : nullptr;
    }
};

TEST_F(TypedKeysTest, LoginFieldsTakeWhatIsTypedInOneFrameFramedAndFullScreen)
{
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full screen" : "framed");
        CWndLoginPanel* panel = OpenLogin();
        ASSERT_NE(panel, nullptr);
        if (g_bFullScreen != fullScreen)
            ToggleWindowMode(true);
        ASSERT_EQ(g_pWndMain->GetCaption()->IsVisible(), fullScreen);
        ASSERT_TRUE(panel->GetIdEdit()->HasKeyboardFocus());
        QueueTyping("walker\tsecret");
        ServeInput();
        EXPECT_STREQ(panel->GetIdEdit()->GetTextBuffer(), "walker");
        EXPECT_STREQ(panel->GetPasswordEdit()->GetTextBuffer(), "secret");
        EXPECT_EQ(panel->GetPasswordEdit()->GetShownText(), "******");
        // Tab back and more letters: they go on the end of the ID.
        QueueTyping("\tx");
        ServeInput();
        EXPECT_STREQ(panel->GetIdEdit()->GetTextBuffer(), "walkerx");
        EXPECT_STREQ(panel->GetPasswordEdit()->GetTextBuffer(), "secret");
    }
}

TEST_F(TypedKeysTest, TabOrEnterFromTheMainWindowPutsTheFocusInTheIdEdit)
{
    CWndLoginPanel* panel = OpenLogin();
    ASSERT_NE(panel, nullptr);
    for (const char* key : {"\t", "\r"}) {
        SCOPED_TRACE(key[0] == '\t' ? "Tab" : "Enter");
        // Esc leaves the edit for the main window.
        panel->GetPasswordEdit()->TakeFocus();
        QueueTyping("\x1b");
        ServeInput();
        ASSERT_EQ(platform::GetFocus(), g_hWndMain);
        QueueTyping(std::string(key) + "a");
        ServeInput();
        EXPECT_TRUE(panel->GetIdEdit()->HasKeyboardFocus());
        EXPECT_STREQ(panel->GetIdEdit()->GetTextBuffer(), "a");

        // A message box closed with a click: the click left the focus on the main window.
        panel->GetIdEdit()->SetText("");
        panel->GetPasswordEdit()->SetText("");
        panel->Login();
        ASSERT_TRUE(Box()->IsVisible()) << "the empty fields are refused";
        platform::SetFocus(g_hWndMain);
        Box()->OnClick(CDlgCommon::kCloseId);
        QueueTyping(std::string(key) + "b");
        ServeInput();
        EXPECT_TRUE(panel->GetIdEdit()->HasKeyboardFocus());
        EXPECT_STREQ(panel->GetIdEdit()->GetTextBuffer(), "b");
        panel->GetIdEdit()->SetText("");
    }
}

TEST_F(TypedKeysTest, MoneyDialogsTakeTheCharactersAfterTabInTheNextField)
{
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    platform::SetFocus(g_hWndMain);

    CDlgChargeMoney* charge = lobby->GetChargeDialog();
    charge->Show(true);
    ASSERT_TRUE(charge->GetAmountEdit()->HasKeyboardFocus());
    QueueTyping("50000\tkim\t7");
    ServeInput();
    EXPECT_STREQ(charge->GetAmountEdit()->GetTextBuffer(), "500007");
    EXPECT_STREQ(charge->GetSenderEdit()->GetTextBuffer(), "kim");
    charge->Show(false);

    CDlgExchangeMoney* exchange = lobby->GetExchangeDialog();
    exchange->Show(true);
    ASSERT_TRUE(exchange->GetEdit(0)->HasKeyboardFocus());
    QueueTyping("10000\tbank\t123\tlee\t010\t1234\t5678");
    ServeInput();
    const char* expected[CDlgExchangeMoney::kEdits] = {"10000", "bank", "123", "lee",
                                                       "010",   "1234", "5678"};
    for (int i = 0; i < CDlgExchangeMoney::kEdits; ++i)
        EXPECT_STREQ(exchange->GetEdit(i)->GetTextBuffer(), expected[i]) << "edit " << i;
}

TEST_F(TypedKeysTest, TheChatLineTakesShiftAsEachKeyWasTyped)
{
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    CDXEdit* chat = lobby->GetChat()->GetEdit();
    const KeyStep leftDown{SDL_SCANCODE_LEFT, true}, leftUp{SDL_SCANCODE_LEFT, false};
    const KeyStep shiftDown{SDL_SCANCODE_LSHIFT, true}, shiftUp{SDL_SCANCODE_LSHIFT, false};
    struct Case {
        const char* name;
        std::vector<KeyStep> keys;  // after "ab" with the caret at its end
        std::vector<KeyStep> then;  // in the next frame
        const char* text;
    };
    const Case cases[] = {
        {"Left, then Shift held for a capital",
         {leftDown, leftUp, shiftDown, {SDL_SCANCODE_C, true, "C"}, {SDL_SCANCODE_C, false}},
         {shiftUp},
         "aCb"},
        {"a quick Shift+Left chord selects, the next letter replaces the selection",
         {shiftDown,
          leftDown,
          leftUp,
          shiftUp,
          {SDL_SCANCODE_X, true, "x"},
          {SDL_SCANCODE_X, false}},
         {},
         "ax"},
    };
    for (const bool paced : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (paced ? ", a frame apart" : ", in one frame"));
            chat->TakeFocus();
            ASSERT_TRUE(chat->HasKeyboardFocus());
            chat->SetText("ab");
            Push(c.keys, paced);
            ServeInput();
            Push(c.then, paced);
            ServeInput();
            EXPECT_STREQ(chat->GetTextBuffer(), c.text);
        }
}

TEST_F(TypedKeysTest, GamesGetShiftAndCtrlAsEachKeyWasTyped)
{
    ASSERT_NE(g_pGameDeckList->StartGame(0, 3, 7, false), nullptr);
    FakeGame* game = Fake(0);
    const KeyStep shiftDown{SDL_SCANCODE_LSHIFT, true}, shiftUp{SDL_SCANCODE_LSHIFT, false};
    const KeyStep ctrlDown{SDL_SCANCODE_LCTRL, true}, ctrlUp{SDL_SCANCODE_LCTRL, false};
    const KeyStep aDown{SDL_SCANCODE_A, true}, aUp{SDL_SCANCODE_A, false};
    const KeyStep bDown{SDL_SCANCODE_B, true}, bUp{SDL_SCANCODE_B, false};
    const KeyStep cDown{SDL_SCANCODE_C, true}, cUp{SDL_SCANCODE_C, false};
    // Quick Shift and Ctrl chords, then C typed and Shift pressed after it.
    const std::vector<KeyStep> keys = {shiftDown, aDown,  aUp,   shiftUp, ctrlDown, bDown,
                                       bUp,       ctrlUp, cDown, cUp,     shiftDown};
    const std::vector<Press> expected = {{VK_SHIFT, INPUT_FLAG_SHIFT, 0},
                                         {'A', INPUT_FLAG_SHIFT, 'A'},
                                         {VK_CONTROL, INPUT_FLAG_CTRL, 0},
                                         {'B', INPUT_FLAG_CTRL, 2},
                                         {'C', 0, 'c'},
                                         {VK_SHIFT, INPUT_FLAG_SHIFT, 0}};
    // A frame: the engine's window procedure queues the events, the application hands them to the
    // games.
    const auto frame = [] {
        MSG msg;
        while (platform::PeekMessage(&msg, true)) {
            platform::TranslateMessage(&msg);
            platform::DispatchMessage(&msg);
        }
        g_pGameMain->ProcessInput();
    };
    for (const bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "a frame apart" : "in one frame");
        game->inputs.clear();
        for (const KeyStep& step : keys) {
            Push({step}, false);
            if (paced)
                frame();
        }
        frame();
        std::vector<Press> presses;
        for (const CXInputEvent& e : game->inputs)
            if (e.type == INPUT_KEYDOWN)
                presses.push_back({e.key,
                                   e.flags & (INPUT_FLAG_SHIFT | INPUT_FLAG_CTRL | INPUT_FLAG_ALT),
                                   e.chr});
        EXPECT_EQ(presses, expected);
        Push({shiftUp}, false);
        frame();
    }
}

// Alt+Enter typed as a quick chord switches the window mode once wherever the keyboard focus is,
// and the box that has it takes no Enter from the chord: the focus and the text stay, no login is
// tried and no box opens. Alt+F4 in a box asks to close, as in the main window, and the box keeps
// its window.
TEST_F(TypedKeysTest, AltChordsReachTheMainWindowWhereverTheFocusIs)
{
    const KeyStep altDown{SDL_SCANCODE_LALT, true}, altUp{SDL_SCANCODE_LALT, false};
    const std::vector<KeyStep> altEnter = {
        altDown, {SDL_SCANCODE_RETURN, true}, {SDL_SCANCODE_RETURN, false}, altUp};
    CWndGame* lobby = nullptr;
    struct Case {
        const char* name;
        std::function<CDXEdit*()> focus;  // opens the place and gives the box with the focus
        const char* text;
    };
    const Case cases[] = {
        {"the login ID",
         [this] {
             g_pGameMain->SetMode(CGameMain::MODE_LOGIN);
             return OpenLogin()->GetIdEdit();
         },
         "walker"},
        {"the login password",
         [this] {
             CDXEdit* edit = OpenLogin()->GetPasswordEdit();
             edit->TakeFocus();
             return edit;
         },
         ""},
        {"the chat line",
         [this, &lobby] {
             g_pGameMain->SetMode(CGameMain::MODE_LOBBY);
             lobby = EnterLobby();
             CDXEdit* edit = lobby->GetChat()->GetEdit();
             edit->TakeFocus();
             return edit;
         },
         "hi"},
        {"the charge dialog's amount",
         [&lobby] {
             lobby->GetChargeDialog()->Show(true);
             return lobby->GetChargeDialog()->GetAmountEdit();
         },
         "500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDXEdit* edit = c.focus();
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->HasKeyboardFocus());
        edit->SetText(c.text);
        for (int press = 0; press < 2; ++press) {
            const bool before = g_bFullScreen;
            Push(altEnter, false);
            ServeInput();
            g_pGameMain->ProcessInput();
            EXPECT_NE(g_bFullScreen, before) << "one switch per chord, chord " << press + 1;
            EXPECT_TRUE(edit->HasKeyboardFocus());
            EXPECT_STREQ(edit->GetTextBuffer(), c.text);
            EXPECT_FALSE(Box()->IsVisible()) << Box()->GetText();
        }
    }

    static int s_exitAsked;
    s_exitAsked = 0;
    s_dev->System_SetState(GFX_STATE_EXIT_CALLBACK, reinterpret_cast<intptr_t>(+[] {
                               ++s_exitAsked;
                               return false;
                           }));
    CDXEdit* edit = OpenLogin()->GetIdEdit();
    Push({altDown, {SDL_SCANCODE_F4, true}, {SDL_SCANCODE_F4, false}, altUp}, false);
    ServeInput();
    s_dev->System_SetState(GFX_STATE_EXIT_CALLBACK, 0);
    EXPECT_EQ(s_exitAsked, 1) << "Alt+F4 in the ID edit";
    EXPECT_TRUE(platform::IsWindow(edit->GetEditWindow()));
}

}  // namespace
