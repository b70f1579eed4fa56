// Hangul typed through the desktop's input method into the real window, with its events in the
// orders input methods deliver them: the key that ends a syllable before or after the commit of
// that syllable, Enter and a focus change (a click, Tab, the window losing the focus) in the middle
// of a syllable. What the edit boxes hold and the requests that go out to a real peer keep the
// order the player typed in, and no syllable lands in another field.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CDXButton.h"
#include "CDXEdit.h"
#include "CDlgChargeMoney.h"
#include "CWndGameChat.h"
#include "CWndLogin.h"
#include "CWndLoginPanel.h"
#include "netclient_lobby_fixture.h"
#include "platform/codepage.h"
#include "support/display_focus.h"

using namespace netclient_test;

namespace {

std::string Utf16Hex(const std::u16string& s)
{
    Bytes b;
    WStr(b, s);
    return net_test::ToHex(b);
}

std::string ChatFrame(const std::u16string& text)
{
    return "640000" + Utf16Hex(text);
}

std::string ChargeFrame(uint32_t amount, const std::u16string& sender)
{
    Bytes b = net_test::Hex("6800");
    U32(b, amount);
    return net_test::ToHex(b) + Utf16Hex(sender);
}

SDL_Scancode ScancodeOf(const std::string& key)
{
    if (key == "space")
        return SDL_SCANCODE_SPACE;
    if (key == "tab")
        return SDL_SCANCODE_TAB;
    if (key == "enter")
        return SDL_SCANCODE_RETURN;
    if (key == "back")
        return SDL_SCANCODE_BACKSPACE;
    if (key == "left")
        return SDL_SCANCODE_LEFT;
    if (key == ".")
        return SDL_SCANCODE_PERIOD;
    if (key == "0")
        return SDL_SCANCODE_0;
    if (key[0] >= '1' && key[0] <= '9')
        return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (key[0] - '1'));
    return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (key[0] - 'a'));
}

class TypingOrderTest : public NetClientLobbyTest {
protected:
    static uint32_t WindowId() { return SDL_GetWindowID(platform::GetSdlWindow(g_hWndMain)); }

    // One step of a script, as the input method and SDL deliver it:
    //   pre:TEXT     the composition shown (empty: none)
    //   commit:TEXT  the input method's committed text
    //   key:NAME     a key the input method lets through: down, its text when printable, up
    //   down:NAME    such a key pressed and held; up:NAME its release
    //   text:TEXT    the text of the key pressed last (SDL sends it as it sends a commit)
    //   click:NAME   a left click on a named widget
    //   blur, focus  the window loses or gains the focus
    //   wait         a quarter second passes and the program serves its input
    void Step(const std::string& step)
    {
        if (step == "wait") {
            SDL_Delay(250);
            ServeInput();
            return;
        }
        const size_t colon = step.find(':');
        const std::string kind = step.substr(0, colon);
        const std::string arg = colon == std::string::npos ? "" : step.substr(colon + 1);
        SDL_Event e{};
        if (kind == "pre" || kind == "commit" || kind == "text") {
            e.type = kind == "pre" ? SDL_TEXTEDITING : SDL_TEXTINPUT;
            char* text = kind == "pre" ? e.edit.text : e.text.text;
            // The script is CP949 (the program's text); SDL carries UTF-8.
            const std::string utf8 = platform::Cp949ToUtf8(std::string_view(arg));
            std::strncpy(text, utf8.c_str(), SDL_TEXTEDITINGEVENT_TEXT_SIZE - 1);
            e.edit.windowID = WindowId();
            platform::HandleSdlEvent(e);
        } else if (kind == "key" || kind == "down" || kind == "up") {
            e.key.windowID = WindowId();
            e.key.keysym.scancode = ScancodeOf(arg);
            if (kind != "up") {
                e.type = SDL_KEYDOWN;
                platform::HandleSdlEvent(e);
            }
            const char printable = arg == "space" ? ' ' : arg.size() == 1 ? arg[0] : 0;
            if (printable && kind == "key") {
                SDL_Event text{};
                text.type = SDL_TEXTINPUT;
                text.text.windowID = WindowId();
                text.text.text[0] = printable;
                platform::HandleSdlEvent(text);
            }
            if (kind != "down") {
                e.type = SDL_KEYUP;
                platform::HandleSdlEvent(e);
            }
        } else if (kind == "click") {
            CDXWnd* w = m_widgets.at(arg);
            const float x = float(w->AbsoluteX()) + float(w->GetWidth()) / 2;
            const float y = float(w->AbsoluteY()) + float(w->GetHeight()) / 2;
            e.button.windowID = WindowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.clicks = 1;
            e.button.x = int(x / g_fPointerScaleX);
            e.button.y = int(y / g_fPointerScaleY);
            e.type = SDL_MOUSEBUTTONDOWN;
            platform::HandleSdlEvent(e);
            e.type = SDL_MOUSEBUTTONUP;
            platform::HandleSdlEvent(e);
        } else {
            ASSERT_TRUE(kind == "blur" || kind == "focus") << step;
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = WindowId();
            e.window.event =
                kind == "blur" ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
            platform::HandleSdlEvent(e);
        }
    }
    // Paced: each step served before the next arrives; in a burst: all arrive, then are served.
    void Play(const std::vector<std::string>& steps, bool burst)
    {
        for (const std::string& step : steps) {
            Step(step);
            if (!burst)
                ServeInput();
        }
        ServeInput();
    }

    std::map<std::string, CDXWnd*> m_widgets;
    const IgnoreDisplayFocus m_quiet;
};

// Hangul syllables typed on the two-set layout, each key a step: 안 (d k s), 녕 (s u d). A key
// that starts the next syllable makes the input method commit the last one itself, before the
// next is shown.
const std::vector<std::string> kAnnyeong = {"pre:ㅇ", "pre:아", "pre:안", "commit:안",
                                            "pre:ㄴ", "pre:녀", "pre:녕"};
const std::vector<std::string> kHaseyo = {"pre:ㅎ", "pre:하",    "commit:하", "pre:ㅅ",
                                          "pre:세", "commit:세", "pre:ㅇ",    "pre:요"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(TypingOrderTest, ChatLineSendsWhatWasTypedWhateverOrderTheInputMethodUses)
{
    net_test::RawPeer peer;
    ASSERT_NO_FATAL_FAILURE(net_test::ConnectToPeer(Client(), peer));
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(peer.ReadFrameBody());  // the lobby entry
    CDXEdit* chat = lobby->GetChat()->GetEdit();
    m_widgets = {{"chat", chat}};

    struct Case {
        const char* name;
        std::vector<std::string> steps;
        std::u16string sent;
    };
    const Case cases[] = {
        {"the key ending a syllable before its commit",
         Join({kAnnyeong,
               {"key:space", "commit:녕", "pre:"},
               kHaseyo,
               {"key:.", "commit:요", "pre:", "key:enter"}}),
         u"안녕 하세요."},
        {"the key before the syllable's last update and its commit (a busy input method)",
         Join({{"pre:ㅇ", "pre:아", "pre:안", "commit:안", "pre:ㄴ", "pre:녀"},
               {"key:space", "pre:녕", "commit:녕", "pre:"},
               kHaseyo,
               {"key:.", "commit:요", "pre:", "key:enter"}}),
         u"안녕 하세요."},
        {"the key ending a syllable whose commit never comes",
         Join({kAnnyeong, {"key:space", "wait"}, kHaseyo, {"key:.", "wait", "key:enter"}}),
         u"안녕 하세요."},
        {"the commit before the key",
         Join({kAnnyeong,
               {"commit:녕", "pre:", "key:space"},
               kHaseyo,
               {"commit:요", "pre:", "key:.", "key:enter"}}),
         u"안녕 하세요."},
        {"Enter in the middle of a syllable, its commit after",
         Join({kAnnyeong, {"commit:녕"}, kHaseyo, {"key:enter", "commit:요", "pre:"}}),
         u"안녕하세요"},
        {"Enter in the middle of a syllable, its commit before",
         Join({kAnnyeong, {"commit:녕"}, kHaseyo, {"commit:요", "pre:", "key:enter"}}),
         u"안녕하세요"},
        {"Backspace on finished text",
         Join({kAnnyeong, {"commit:녕", "pre:", "key:back", "key:enter"}}), u"안"},
        {"the window losing the focus in the middle of a syllable",
         Join({kAnnyeong, {"blur", "commit:녕", "pre:", "focus", "key:enter"}}), u"안녕"},
        // Keys held as people hold them: the commit comes while the key is down, after its own
        // text when it has one.
        {"a space and Enter held, each syllable's commit while the key is down",
         Join({kAnnyeong,
               {"down:space", "text: ", "commit:녕", "pre:", "up:space"},
               kHaseyo,
               {"down:enter", "commit:요", "pre:", "up:enter"}}),
         u"안녕 하세요"},
        {"an arrow held, the syllable's commit while it is down",
         Join({kAnnyeong, {"down:left", "commit:녕", "pre:", "up:left", "key:a", "key:enter"}}),
         u"안a녕"},
    };
    for (const bool burst : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (burst ? ", in a burst" : ", paced"));
            Play({"click:chat"}, burst);
            ASSERT_TRUE(chat->HasKeyboardFocus());
            Play(c.steps, burst);
            auto body = peer.ReadFrameBody();
            ASSERT_TRUE(body);
            EXPECT_EQ(net_test::ToHex(*body), ChatFrame(c.sent));
            EXPECT_STREQ(chat->GetTextBuffer(), "") << "nothing left behind after sending";
            EXPECT_EQ(chat->GetCompositionState(), 3);
            // What comes next starts a fresh line.
            Play({"key:a", "key:enter"}, burst);
            body = peer.ReadFrameBody();
            ASSERT_TRUE(body);
            EXPECT_EQ(net_test::ToHex(*body), ChatFrame(u"a"));
        }
    }
}

TEST_F(TypingOrderTest, LoginFieldsKeepTheirOwnSyllables)
{
    g_pWndMain->ChangeScreen(CWndMain::kScreenLogin);
    auto* login = dynamic_cast<CWndLogin*>(g_pWndMain->GetCurrentScreen());
    ASSERT_NE(login, nullptr);
    CWndLoginPanel* panel = login->GetPanel();
    CDXEdit* id = panel->GetIdEdit();
    CDXEdit* password = panel->GetPasswordEdit();
    m_widgets = {{"id", id}, {"password", password}};

    struct Case {
        const char* name;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"Tab before the commit",
         Join({kAnnyeong, {"key:tab", "commit:녕", "pre:", "key:p", "key:w"}})},
        {"Tab after the commit",
         Join({kAnnyeong, {"commit:녕", "pre:", "key:tab", "key:p", "key:w"}})},
        {"a click on the other field, the commit of the reset after",
         Join({kAnnyeong, {"click:password", "commit:녕", "pre:", "key:p", "key:w"}})},
        {"Tab held, the commit while it is down",
         Join({kAnnyeong, {"down:tab", "commit:녕", "pre:", "up:tab", "key:p", "key:w"}})},
    };
    for (const bool burst : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (burst ? ", in a burst" : ", paced"));
            id->SetText("");
            password->SetText("");
            id->TakeFocus();
            Play(c.steps, burst);
            EXPECT_STREQ(id->GetTextBuffer(), "안녕");
            EXPECT_STREQ(password->GetTextBuffer(), "pw");
            EXPECT_TRUE(password->HasKeyboardFocus());
        }
    }
}

TEST_F(TypingOrderTest, ASyllableLeftInADialogStaysThereWhenItsRequestGoesOut)
{
    net_test::RawPeer peer;
    ASSERT_NO_FATAL_FAILURE(net_test::ConnectToPeer(Client(), peer));
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(peer.ReadFrameBody());  // the lobby entry
    CDlgChargeMoney* charge = lobby->GetChargeDialog();
    CDXEdit* chat = lobby->GetChat()->GetEdit();
    m_widgets = {{"chat", chat},
                 {"sender", charge->GetSenderEdit()},
                 {"request", charge->FindById(CDlgChargeMoney::kRequestId)}};
    ASSERT_NE(m_widgets["request"], nullptr);

    // 홍길동 with 동 still composing when the request is clicked; the input method, reset, commits
    // 동 afterwards.
    const std::vector<std::string> name = {"pre:ㅎ", "pre:호", "pre:홍", "commit:홍",
                                           "pre:ㄱ", "pre:기", "pre:길", "commit:길",
                                           "pre:ㄷ", "pre:도", "pre:동"};
    for (const bool burst : {false, true}) {
        SCOPED_TRACE(burst ? "in a burst" : "paced");
        charge->Show(true);
        charge->GetAmountEdit()->SetText("");
        charge->GetSenderEdit()->SetText("");
        ASSERT_TRUE(charge->GetAmountEdit()->HasKeyboardFocus());
        Play(Join({{"key:5", "key:0", "key:0", "key:0", "key:0", "key:tab"},
                   name,
                   {"click:request", "commit:동", "pre:"}}),
             burst);
        auto body = peer.ReadFrameBody();
        ASSERT_TRUE(body);
        EXPECT_EQ(net_test::ToHex(*body), ChargeFrame(50000, u"홍길동"));
        EXPECT_STREQ(charge->GetSenderEdit()->GetTextBuffer(), "홍길동");
        charge->Show(false);
        // Nothing of the name reaches the chat line.
        Play({"click:chat", "pre:ㅇ", "pre:아", "commit:아", "pre:", "key:enter"}, burst);
        body = peer.ReadFrameBody();
        ASSERT_TRUE(body);
        EXPECT_EQ(net_test::ToHex(*body), ChatFrame(u"아"));
    }
}

}  // namespace
