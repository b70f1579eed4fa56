// Typing as a fast player does, through the window's messages: keys and characters that reach the
// window together act in the order typed, each on the field that has the focus when it is served
// (login framed and in full screen, the charge and exchange dialogs after Tab), and Tab or Enter
// on the login screen reach the panel while the main window holds the focus (after Esc or a
// closed message box).
#include <gtest/gtest.h>

#include <string>

#include "CDXEdit.h"
#include "CDlgChargeMoney.h"
#include "CDlgExchangeMoney.h"
#include "CWndCaption.h"
#include "CWndLogin.h"
#include "CWndLoginPanel.h"
#include "lobby_fixture.h"

namespace {

class TypedKeysTest : public LobbyTest {
protected:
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

}  // namespace
