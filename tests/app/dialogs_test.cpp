// The message box, the exit, inquiry, explanation and required-reading dialogs over the generated
// UI images: layout, error texts, the fatal box that stays, closing, and focus given back.
#include <gtest/gtest.h>

#include "CDXButton.h"
#include "CDXEdit.h"
#include "CDXLabel.h"
#include "CDXRadioButton.h"
#include "CDlgCommon.h"
#include "CDlgGameExit.h"
#include "CDlgGameExplain.h"
#include "CDlgInquiry.h"
#include "CDlgRequiredRead.h"
#include "CUIRes.h"
#include "CWndTextList.h"
#include "widget_fixture.h"

namespace {

// Fixture for the dialog tests. Each test gets the UI resources loaded from CX_ASSETS_DIR/data_ui
// and a size 20 font, and the dialogs are created on the base fixture's root.
class DialogsTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        m_res = new CUIRes((std::string(CX_ASSETS_DIR) + "/data_ui").c_str());
        // Both checks must pass: a missing or broken image fails here, not later as a wrong width
        // or position.
        ASSERT_TRUE(m_res->LoadAll());
        ASSERT_TRUE(m_res->GetFailed().empty());
        MakeFont(m_font, 20);
    }
    void TearDown() override
    {
        // The tests create dialogs with new and never delete them. The root is deleted and nulled
        // here, then the resources, and only after that the base TearDown runs.
        delete root;
        root = nullptr;
        delete m_res;
        WidgetTest::TearDown();
    }
    // Clicks the centre of a widget.
    void ClickOn(CDXWnd* w)
    {
        // Clicks at the absolute centre. For example, a widget at absolute (100, 50) that is 40 by
        // 20 is clicked at (120, 60).
        Click(w->AbsoluteX() + w->GetWidth() / 2, w->AbsoluteY() + w->GetHeight() / 2);
        Posted(true);
    }
    // Whether a quit with the exit code has been seen since the last call.
    bool QuitPosted(int code = 0)
    {
        Posted();
        // After the comparison, m_nQuit is reset to -100, a code no test expects. A quit seen once
        // does not count for a later call.
        const bool quit = m_nQuit == code;
        m_nQuit = -100;
        return quit;
    }

    CUIRes* m_res = nullptr;
    CXFont m_font;
};

// Codes 3, 5 and 13 to 17 have texts of their own, and 0 has the empty text. Every other code gets
// the common text followed by the code in parentheses, negatives and the int maximum included.
TEST(DlgCommonText, ErrorCodesMapToTheirTexts)
{
    struct Case {
        int code;
        std::string text;
    };
    const std::string other = "오류가 발생하였습니다.";
    const Case cases[] = {
        {0, ""},
        {3, "로그인 정보가 맞지 않습니다."},
        {5, "접속가능 인원을 초과하였습니다."},
        {13, "코인이 부족합니다."},
        {14, "상품권이 부족합니다."},
        {15, "사용중인 기계입니다."},
        {16, "비어있지 않은 기계입니다."},
        {17, "존재하지 않는 기계입니다."},
        {1, other + "(1)"},
        {2, other + "(2)"},
        {4, other + "(4)"},
        {6, other + "(6)"},
        {12, other + "(12)"},
        {18, other + "(18)"},
        {-7, other + "(-7)"},
        {2147483647, other + "(2147483647)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDlgCommon::ErrorText(c.code), c.text) << c.code;
}

TEST_F(DialogsTest, MessageBoxLayoutAndButtons)
{
    auto* box = new CDlgCommon();
    // A created box starts hidden and modal.
    ASSERT_TRUE(box->Create(root, &m_font, &m_font));
    EXPECT_FALSE(box->IsVisible());
    EXPECT_TRUE(box->IsModal());
    // The box is as wide as frame 0 of image set 70.
    EXPECT_EQ(box->GetWidth(), m_res->GetFrames(70)->GetWidth(0));
    // The box is centred on x 960. For example, a box 600 wide sits at x 660.
    EXPECT_EQ(box->GetX(), 960 - box->GetWidth() / 2);
    CDXWnd* quit = box->FindById(CDlgCommon::kQuitId);
    CDXWnd* close = box->FindById(CDlgCommon::kCloseId);
    ASSERT_TRUE(quit && close);
    // The quit button sits at y 420, centred across the box. The close button sits flush with the
    // box's right edge.
    EXPECT_EQ(quit->GetY(), 420);
    EXPECT_EQ(quit->GetX(), box->GetWidth() / 2 - quit->GetWidth() / 2);
    EXPECT_EQ(close->GetX() + close->GetWidth(), box->GetWidth());

    // Code 0 maps to the empty text, so nothing is shown.
    box->ShowErrorCode(0, "t");
    EXPECT_FALSE(box->IsVisible());
    box->ShowErrorCode(99, "title");
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(box->GetText(), "오류가 발생하였습니다.(99)");
    // An error box offers only the close button.
    EXPECT_FALSE(quit->IsVisible());
    EXPECT_TRUE(close->IsVisible());
    // A later message waits until the player closed the one shown; one shown or waiting already
    // is not queued twice.
    box->ShowErrorCode(13, "title");
    box->ShowErrorCode(99, "title");
    box->ShowErrorCode(13, "title");
    // The 99 box is showing, so the 13 waits. The second 99 matches the shown message and the
    // second 13 matches the waiting one, so the count stays at 1.
    EXPECT_EQ(box->GetText(), "오류가 발생하였습니다.(99)");
    EXPECT_EQ(box->WaitingCount(), 1u);
    // Closing the box brings up the waiting message instead of hiding it.
    ClickOn(close);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(box->GetText(), "코인이 부족합니다.");
    ClickOn(close);
    EXPECT_FALSE(box->IsVisible());
    // Closing the last message hides the box without posting a quit.
    EXPECT_FALSE(QuitPosted());
}

TEST_F(DialogsTest, FatalBoxStaysUntilItsQuitButtonEndsTheProgram)
{
    auto* box = new CDlgCommon();
    ASSERT_TRUE(box->Create(root, &m_font, &m_font));
    // A fatal message waits behind one the player has not read yet, then stays: nothing after it
    // is shown.
    box->ShowMessage("first", "Note", false, -1, -1);
    box->ShowMessage("fatal", "Error", true, -1, -1);
    // The first message stays shown while the fatal one waits behind it.
    EXPECT_EQ(box->GetText(), "first");
    EXPECT_FALSE(box->IsQuitBox());
    ClickOn(box->FindById(CDlgCommon::kCloseId));
    // Once the close button is clicked, the waiting fatal message becomes the shown quit box.
    EXPECT_TRUE(box->IsQuitBox());
    box->ShowErrorCode(3, "later");
    box->ShowMessage("later", "later", false, -1, -1);
    // While the fatal box shows, later messages are dropped, whether given by code or as text.
    EXPECT_EQ(box->WaitingCount(), 0u);
    EXPECT_EQ(box->GetText(), "fatal");
    EXPECT_TRUE(box->IsQuitBox());
    // The close button is hidden, so the quit button is the only way out.
    EXPECT_FALSE(box->FindById(CDlgCommon::kCloseId)->IsVisible());
    ClickOn(box->FindById(CDlgCommon::kQuitId));
    // The program it ends exits as a failure.
    EXPECT_TRUE(QuitPosted(-1));
}

TEST_F(DialogsTest, ClosingTheBoxGivesTheFocusBackToTheNamedEdit)
{
    // The form has id 200 and its edit has id 201. These are the two last arguments of ShowMessage
    // below.
    auto* form = new RecordingWnd();
    ASSERT_TRUE(form->CreateWidget(0, 0, 600, 300, 200, root, 0, 255));
    CDXEdit* edit = form->CreateEdit(201, &m_font, 10, 10, 200, 30, 20, false);
    ASSERT_NE(edit, nullptr);
    auto* box = new CDlgCommon();
    ASSERT_TRUE(box->Create(root, &m_font, &m_font));
    // The edit holds the focus before the box shows, so the test can see the focus leave and come
    // back.
    edit->TakeFocus();
    box->ShowMessage("check", "", false, 200, 201);
    EXPECT_FALSE(edit->HasKeyboardFocus());  // a shown dialog takes the focus to the main window
    ClickOn(box->FindById(CDlgCommon::kCloseId));
    EXPECT_TRUE(edit->HasKeyboardFocus());

    // A message waiting behind it (naming no edit) is read first: the focus goes back once the
    // box closes for good.
    box->ShowMessage("check", "", false, 200, 201);
    box->ShowMessage("news", "", false, -1, -1);
    ClickOn(box->FindById(CDlgCommon::kCloseId));
    EXPECT_EQ(box->GetText(), "news");
    EXPECT_FALSE(edit->HasKeyboardFocus());
    ClickOn(box->FindById(CDlgCommon::kCloseId));
    EXPECT_FALSE(box->IsVisible());
    EXPECT_TRUE(edit->HasKeyboardFocus());
}

TEST_F(DialogsTest, ExitDialogEndsTheProgramOrCloses)
{
    auto* exit = new CDlgGameExit();
    ASSERT_TRUE(exit->Create(root));
    // The exit dialog has id 6, and its OK button sits at y 400.
    EXPECT_EQ(exit->GetId(), 6);
    EXPECT_EQ(exit->FindById(CDlgGameExit::kOkId)->GetY(), 400);
    exit->Show(true);
    ClickOn(exit->FindById(CDlgGameExit::kCloseId));
    EXPECT_FALSE(exit->IsVisible());
    // Closing hides the dialog with no quit posted. OK posts a quit with exit code 0, the default
    // of QuitPosted.
    EXPECT_FALSE(QuitPosted());
    exit->Show(true);
    ClickOn(exit->FindById(CDlgGameExit::kOkId));
    EXPECT_TRUE(QuitPosted());
}

TEST_F(DialogsTest, InquiryCallsThenSendsAndClearsTheEdit)
{
    auto* dlg = new CDlgInquiry();
    ASSERT_TRUE(dlg->Create(root, &m_font, &m_font, &m_font));
    dlg->Show(true);
    // Before a call, only the call button shows. The list and the edit stay hidden.
    EXPECT_FALSE(dlg->GetList()->IsVisible());
    EXPECT_FALSE(dlg->GetEdit()->IsVisible());
    EXPECT_TRUE(dlg->GetCallButton()->IsVisible());

    ClickOn(dlg->GetCallButton());
    // A click on the call button swaps the button for the label with the calling text.
    EXPECT_EQ(dlg->GetLabel()->GetText(), "호출하는 중입니다...");
    EXPECT_TRUE(dlg->GetLabel()->IsVisible());
    EXPECT_FALSE(dlg->GetCallButton()->IsVisible());

    dlg->SetCallState(false);
    // A failed call keeps the edit hidden and puts the failure text in the label.
    EXPECT_FALSE(dlg->GetEdit()->IsVisible());
    EXPECT_EQ(dlg->GetLabel()->GetText(), "호출에 실패하였습니다.\n잠시후에 이용하여 주십시오.");

    dlg->SetCallState(true);
    // A call that gets through shows the edit, the send button and the list, and focuses the edit.
    EXPECT_TRUE(dlg->GetEdit()->IsVisible());
    EXPECT_TRUE(dlg->GetSendButton()->IsVisible());
    EXPECT_TRUE(dlg->GetList()->IsVisible());
    EXPECT_TRUE(dlg->GetEdit()->HasKeyboardFocus());

    // No connection: nothing is sent, and the edit is emptied either way.
    EXPECT_FALSE(dlg->SendInput());
    platform::SendMessage(dlg->GetEdit()->GetEditWindow(), WM_CHAR, 'x', 1);
    EXPECT_STREQ(dlg->GetEdit()->GetTextBuffer(), "x");
    // Enter empties the edit even though SendInput just failed with no connection.
    platform::SendMessage(dlg->GetEdit()->GetEditWindow(), WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_STREQ(dlg->GetEdit()->GetTextBuffer(), "");
    platform::SendMessage(dlg->GetEdit()->GetEditWindow(), WM_CHAR, 'y', 1);
    // Escape also empties the edit.
    platform::SendMessage(dlg->GetEdit()->GetEditWindow(), WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_STREQ(dlg->GetEdit()->GetTextBuffer(), "");

    // Enter on the main window puts the focus into the edit.
    platform::SetFocus(g_hDXWnd);
    root->DispatchMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(dlg->GetEdit()->HasKeyboardFocus());

    // Shown again: back to the staff call.
    dlg->Show(false);
    dlg->Show(true);
    EXPECT_FALSE(dlg->GetCallState());
    EXPECT_FALSE(dlg->GetEdit()->IsVisible());
    EXPECT_TRUE(dlg->GetCallButton()->IsVisible());
}

TEST_F(DialogsTest, ExplanationPagesFollowTheTabs)
{
    auto* dlg = new CDlgGameExplain();
    ASSERT_TRUE(dlg->Create(root));
    dlg->Show(true);
    // The static_casts take the widgets with ids 407 and 408 to be radio buttons. The assertion
    // below checks only that both were found.
    auto* first = static_cast<CDXRadioButton*>(dlg->FindById(407));
    auto* second = static_cast<CDXRadioButton*>(dlg->FindById(408));
    ASSERT_TRUE(first && second);
    // The second tab sits at x 223.
    EXPECT_EQ(second->GetX(), 223);
    EXPECT_TRUE(first->IsChecked());
    EXPECT_EQ(dlg->GetPage(), 1);
    // The tabs are exclusive: checking the second unchecks the first, and the page follows the
    // checked tab.
    ClickOn(second);
    EXPECT_TRUE(second->IsChecked());
    EXPECT_FALSE(first->IsChecked());
    EXPECT_EQ(dlg->GetPage(), 2);
    dlg->Show(false);
    // Showing the dialog again goes back to page 1.
    dlg->Show(true);
    EXPECT_EQ(dlg->GetPage(), 1);

    auto* read = new CDlgRequiredRead();
    ASSERT_TRUE(read->Create(root));
    // The required-reading dialog is as wide as frame 0 of image set 68. Its close button hides
    // it.
    EXPECT_EQ(read->GetWidth(), m_res->GetFrames(68)->GetWidth(0));
    read->Show(true);
    ClickOn(read->FindById(CDlgRequiredRead::kCloseId));
    EXPECT_FALSE(read->IsVisible());
}

}  // namespace
