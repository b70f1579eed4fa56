/*
 * Runs the one shared message box. ShowMessage either presents a message at once, when the box is
 * hidden, or queues it in m_Waiting, dropping any duplicate and anything after a fatal box.
 * Present copies a message's text, title, focus pair and button choice into the shown state.
 * Show(false) moves to the oldest waiting message instead of hiding while any remain. OnShow, on
 * hiding, gives the keyboard focus back to the widget the stored pair names, then clears the pair.
 */
#include "CDlgCommon.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "CDXButton.h"
#include "CUIRes.h"
#include "CWndMain.h"
#include "CXFont.h"

namespace {

// Pairs a server error code with its text; ErrorText scans kErrorTexts in order, so the first
// entry with a matching code wins.
struct ErrorEntry {
    int code;
    const char* text;
};

const ErrorEntry kErrorTexts[] = {
    {3, "로그인 정보가 맞지 않습니다."}, {5, "접속가능 인원을 초과하였습니다."},
    {13, "코인이 부족합니다."},          {14, "상품권이 부족합니다."},
    {15, "사용중인 기계입니다."},        {16, "비어있지 않은 기계입니다."},
    {17, "존재하지 않는 기계입니다."},
};

// Used for codes missing from the table, with the code appended in parentheses: code 42 gives this
// text followed by "(42)".
const char* const kUnknownError = "오류가 발생하였습니다.";

constexpr int kBackgroundSlot = 70;
constexpr int kOkSlot = 4;
constexpr int kCloseSlot = 12;

}  // namespace

// The button's right edge meets the dialog's right edge at y 0, using the width of image 0 of the
// close frames. It returns null when the resources or that image are missing, so callers can treat
// the result as a success flag.
CDXButton* AddDialogCloseButton(CDXWnd* dialog, int id)
{
    CUIFrames* frames = g_pUIRes ? g_pUIRes->GetFrames(kCloseSlot) : nullptr;
    if (!frames || !frames->Get(0))
        return nullptr;
    return dialog->CreateButton(id, dialog->GetWidth() - frames->GetWidth(0), 0, frames, nullptr);
}

// This fails early without resources or a centred window. It returns true only when both buttons
// were made; a null font only changes that font's height or drawing.
bool CDlgCommon::Create(CDXWnd* parent, CXFont* titleFont, CXFont* textFont)
{
    if (!g_pUIRes || !CreateCentred(kId, parent, g_pUIRes->GetFrames(kBackgroundSlot)))
        return false;
    m_bVisible = 0;
    CUIFrames* ok = g_pUIRes->GetFrames(kOkSlot);
    // The quit button is centred horizontally. For a dialog 800 wide and an image 120 wide, x =
    // 400 - 60 = 340.
    m_pQuit = CreateButton(kQuitId, m_nWidth / 2 - ok->GetWidth(0) / 2, 420, ok, nullptr);
    m_pClose = AddDialogCloseButton(this, kCloseId);
    // std::abs keeps the title height positive whatever sign GetHeight reports; a null font gives
    // height 0.
    const int titleHeight = titleFont ? std::abs(titleFont->GetHeight()) : 0;
    m_TitleFont = CUIFont(titleFont, 680, titleHeight, 0xFFFFFFFF, 5);
    m_TextFont = CUIFont(textFont, 460, 295, 0xFFFFFFFF, 21);
    return m_pQuit && m_pClose;
}

bool CDlgCommon::IsQuitBox() const
{
    // A fatal box is recognised by its quit button being visible, which Present sets from bQuit.
    return m_pQuit && m_pQuit->IsVisible();
}

void CDlgCommon::ShowMessage(const char* text, const char* title, bool quit, int focusWindowId,
                             int focusEditId)
{
    // Null text or title become empty strings, so SameAs and the stored strings never see null.
    Message message{text ? text : "", title ? title : "", quit, focusWindowId, focusEditId};
    if (!m_bVisible) {
        Present(message);
        Show(true);
        return;
    }
    // Nothing after a fatal box is ever seen; a message the player has before them already is
    // not told twice.
    if (IsQuitBox() || (!m_Waiting.empty() && m_Waiting.back().bQuit))
        return;
    // SameAs compares only text, title and quit flag. The shown box is not a quit box here,
    // because IsQuitBox returned false above, so false and -1 stand in safely for the unused
    // fields.
    const Message shown{m_strText, m_strTitle, false, -1, -1};
    if (message.SameAs(shown))
        return;
    for (const Message& waiting : m_Waiting)
        if (message.SameAs(waiting))
            return;
    // A waiting message keeps its own focus pair; Present applies it when the message comes to the
    // front.
    m_Waiting.push_back(std::move(message));
}

void CDlgCommon::Present(const Message& message)
{
    m_strText = message.strText;
    m_strTitle = message.strTitle;
    // The pair is replaced only when the message names a widget or the box is hidden. A waiting
    // message with -1 therefore keeps the pair of the message before it.
    if (message.nFocusWindowId != -1 || !m_bVisible) {
        m_nFocusWindowId = message.nFocusWindowId;
        m_nFocusEditId = message.nFocusEditId;
    }
    // Exactly one of the two buttons is left visible: quit for a fatal message, close otherwise.
    if (m_pQuit)
        m_pQuit->Show(message.bQuit);
    if (m_pClose)
        m_pClose->Show(!message.bQuit);
}

void CDlgCommon::Show(bool show)
{
    // While messages wait, hiding presents the oldest one and skips the base Show, so the box
    // stays up until the last message is closed.
    if (!show && m_bVisible && !m_Waiting.empty()) {
        const Message next = std::move(m_Waiting.front());
        m_Waiting.pop_front();
        Present(next);
        return;
    }
    CDXDialog::Show(show);
}

std::string CDlgCommon::ErrorText(int code)
{
    if (code == 0)
        return {};
    for (const ErrorEntry& e : kErrorTexts)
        if (e.code == code)
            return e.text;
    // snprintf truncates anything past 95 characters, so the buffer cannot overrun.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s(%d)", kUnknownError, code);
    return buf;
}

void CDlgCommon::ShowErrorCode(int code, const char* title)
{
    // Code 0 means no error, so no box is shown.
    if (code == 0)
        return;
    ShowMessage(ErrorText(code).c_str(), title, false, -1, -1);
}

void CDlgCommon::OnClick(int id)
{
    // The fatal box's button ends the program with kFailedExitCode (-1).
    if (id == kQuitId)
        platform::PostQuitMessage(kFailedExitCode);
    else if (id == kCloseId)
        Show(false);
}

void CDlgCommon::OnShow(bool show)
{
    // Focus is restored only on hiding, and only when a widget was named.
    if (show || m_nFocusWindowId == -1)
        return;
    // The widget is the current screen's (a screen is a tree of its own beside the main window's).
    CDXWnd* screen = g_pWndMain ? g_pWndMain->GetCurrentScreen() : nullptr;
    CDXWnd* w = screen ? screen->FindById(m_nFocusWindowId) : nullptr;
    if (!w)
        w = GetTopLevel()->FindById(m_nFocusWindowId);
    if (w)
        w->FocusEdit(m_nFocusEditId);
    // The pair is cleared so a later close that names no widget does not refocus this one.
    m_nFocusWindowId = -1;
    m_nFocusEditId = -1;
}

// The title is drawn at (30, 40) and the text at (140, 110), both relative to the dialog's
// absolute position.
int CDlgCommon::OnDraw()
{
    const float x = static_cast<float>(AbsoluteX());
    const float y = static_cast<float>(AbsoluteY());
    m_TitleFont.Draw(x + 30.0f, y + 40.0f, m_strTitle.c_str());
    m_TextFont.Draw(x + 140.0f, y + 110.0f, m_strText.c_str());
    return 1;
}
