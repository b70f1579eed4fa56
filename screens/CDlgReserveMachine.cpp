/*
 * Runs the machine-reservation dialog. Create lays out the hours edit, the reserve and close
 * buttons, and four machine labels, each paired with a tick. Show empties these and sends the
 * reservation-status request through WaitForAnswer. RefreshDecks takes that answer, fills the
 * label and tick of each deck that holds a non-demo game, and opens the hours edit at m_nMaxHours;
 * OnAnswerTimeout opens the edit when no answer comes. Reserve checks the hours and the ticks
 * before sending the request. OnLayout and OnDraw render and draw the labels in per-deck colours.
 */
#include "CDlgReserveMachine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CAppCore.h"
#include "CDXButton.h"
#include "CDXEdit.h"
#include "CDXRadioButton.h"
#include "CDlgCommon.h"
#include "CGameBase.h"
#include "CGameDeck.h"
#include "CGameDeckList.h"
#include "CUIRes.h"
#include "CWndGameLogRows.h"
#include "CWndMain.h"
#include "DialogFields.h"
#include "MessageIds.h"
#include "NetClientGlobal.h"
#include "platform/keys.h"
#include "platform/line_editor.h"
#include "platform/text.h"

namespace {

// Registry slots for the dialog background, the reserve button frames and the tick frames that all
// four radio buttons share.
constexpr int kBackgroundSlot = 62;
constexpr int kReserveSlot = 63;
constexpr int kCheckSlot = 64;
const char* const kErrorTitle = "기계예약 오류";

// Reserve passes this dialog's id and the hours edit's id for its error boxes, and -1 for both
// after a sent request. Nothing is shown when there is no main message box.
void ShowBox(const char* text, const char* title, int focusWindowId, int focusEditId)
{
    if (CDlgCommon* box = MainMessageBox())
        box->ShowMessage(text, title, false, focusWindowId, focusEditId);
}

}  // namespace

bool CDlgReserveMachine::Create(CDXWnd* parent)
{
    // Fails without the resource registry or when the centred frame cannot be made; on success the
    // dialog starts hidden.
    if (!g_pUIRes || !CreateCentred(kId, parent, g_pUIRes->GetFrames(kBackgroundSlot)))
        return false;
    m_bVisible = 0;
    CUIFrames* reserve = g_pUIRes->GetFrames(kReserveSlot);
    // The reserve button is centred horizontally at y 700. With a dialog 500 wide and a frame 120
    // wide, x = 250 - 60 = 190.
    m_pReserve =
        CreateButton(kReserveId, m_nWidth / 2 - reserve->GetWidth(0) / 2, 700, reserve, nullptr);
    m_pClose = AddDialogCloseButton(this, kCloseId);
    const DialogField& hours = DialogFields::kReserveHours;
    m_pHours = CreateEdit(kHoursEditId, g_pAppCore ? g_pAppCore->Font07 : nullptr, hours.x, hours.y,
                          hours.width, hours.height, 2, false);
    if (!m_pReserve || !m_pClose || !m_pHours)
        return false;
    // Digits only, so atoi in Reserve never sees a sign. Empty text gives 0, which fails the range
    // check.
    m_pHours->SetAllowed("0123456789");
    m_pHours->SetTextFormat(TEXT_DT_RIGHT | TEXT_DT_VCENTER);
    // Starts disabled; RefreshDecks or OnAnswerTimeout enables it.
    m_pHours->Enable(false);
    CXFont* font = g_pAppCore ? g_pAppCore->Font14 : nullptr;
    // One label and one tick per deck. Deck k's tick has id kFirstCheckId + k.
    for (int k = 0; k < 4; ++k) {
        const DialogField& place = DialogFields::kReserveMachines[k];
        m_MachineTexts[k].Create(font, place.width, place.height, 0xFFFFFFFF,
                                 TEXTTEX_CENTER | TEXTTEX_VCENTER, true);
        const DialogField& check = DialogFields::kReserveChecks[k];
        m_pChecks[k] = CreateRadioButton(kFirstCheckId + k, check.x, check.y,
                                         g_pUIRes->GetFrames(kCheckSlot), true);
        // A missing tick fails Create; the labels are not checked.
        if (!m_pChecks[k])
            return false;
    }
    return true;
}

CDXRadioButton* CDlgReserveMachine::GetCheck(int32_t nDeck) const
{
    // An index outside 0..3 yields null here, an empty string and colour 0 in the two getters
    // below, instead of indexing the arrays.
    return nDeck >= 0 && nDeck < 4 ? m_pChecks[nDeck] : nullptr;
}

const std::string& CDlgReserveMachine::GetMachineText(int32_t nDeck) const
{
    // Static, so the returned reference stays valid after the call.
    static const std::string empty;
    return nDeck >= 0 && nDeck < 4 ? m_MachineTexts[nDeck].GetText() : empty;
}

uint32_t CDlgReserveMachine::GetMachineColour(int32_t nDeck) const
{
    return nDeck >= 0 && nDeck < 4 ? m_dwMachineColours[nDeck] : 0;
}

void CDlgReserveMachine::Show(bool show)
{
    CDlgAnswerWait::Show(show);
    // The reset and the request run only for a show that leaves m_bVisible set after the base
    // call.
    if (!show || !m_bVisible)
        return;
    if (m_pHours)
        m_pHours->SetText("");
    for (int k = 0; k < 4; ++k) {
        m_MachineTexts[k].SetText("");
        if (m_pChecks[k])
            m_pChecks[k]->SetChecked(false);
    }
    // A missing client counts as a failed send. The wait is keyed on MsgReserveStatus, which
    // RefreshDecks takes.
    WaitForAnswer(g_NetClient && g_NetClient->ReqReserveStatus(), netmsg::MsgReserveStatus);
}

void CDlgReserveMachine::RefreshDecks()
{
    // Ends the wait on the status answer before the rows are filled.
    TakeAnswer(netmsg::MsgReserveStatus);
    for (int k = 0; k < 4; ++k) {
        CDXRadioButton* check = m_pChecks[k];
        if (!check)
            continue;
        // Every tick is cleared first, so a deck with no game or with a demo game ends unticked
        // and disabled.
        check->SetChecked(false);
        CGameDeck* deck = g_pGameDeckList ? g_pGameDeckList->GetDeck(k) : nullptr;
        const CGameBase* game = deck ? deck->GetGame() : nullptr;
        if (!game || game->IsDemo()) {
            check->Enable(false);
            continue;
        }
        char text[16];
        // Zero-padded to three digits: machine 7 becomes 007, while 1234 stays 1234.
        std::snprintf(text, sizeof text, "%03d", game->m_nMachineNo);
        m_dwMachineColours[k] = GameTypeColour(game->m_nGameType);
        m_MachineTexts[k].SetText(text);
        check->Enable(true);
        check->SetChecked(true);
    }
    if (!m_pHours)
        return;
    // The edit is made disabled and opens for typing once the maximum is known.
    m_pHours->Enable(true);
    char hours[16];
    std::snprintf(hours, sizeof hours, "%d", m_nMaxHours);
    m_pHours->SetText(hours);
    // When the dialog is not enabled, the edit shows the maximum but gets neither the caret nor
    // the focus.
    if (!m_bEnabled)
        return;
    // The caret after the text, so that typing corrects the number from its end.
    const WPARAM end = std::strlen(hours);
    // Start and end are equal, so there is no selection: for the text 24 both are 2.
    platform::SendMessage(m_pHours->GetEditWindow(), EM_SETSEL, end, static_cast<LPARAM>(end));
    m_pHours->TakeFocus();
}

void CDlgReserveMachine::OnAnswerTimeout()
{
    CDlgAnswerWait::OnAnswerTimeout();
    if (m_pHours)
        m_pHours->Enable(true);
}

bool CDlgReserveMachine::Reserve()
{
    // An absent edit counts as 0, which fails the range test.
    const int32_t hours = m_pHours ? std::atoi(m_pHours->GetTextBuffer()) : 0;
    // The valid range is 1..m_nMaxHours. With a maximum of 0, every value fails. Example: with
    // maximum 24 and input 30, the box shows the range 1 ~ 24.
    if (hours < 1 || hours > m_nMaxHours) {
        char text[96];
        std::snprintf(text, sizeof text, "설정 범위를 벗어났습니다(%d ~ %d)", 1, m_nMaxHours);
        ShowBox(text, kErrorTitle, kId, kHoursEditId);
        return false;
    }
    // One flag per deck in deck order, passed to the request as four separate booleans.
    bool ticked[4] = {};
    bool any = false;
    for (int k = 0; k < 4; ++k) {
        ticked[k] = m_pChecks[k] && m_pChecks[k]->IsChecked();
        any = any || ticked[k];
    }
    if (!any) {
        ShowBox("선택한 기계가 없습니다.", kErrorTitle, kId, kHoursEditId);
        return false;
    }
    // A failed send returns false with no box, and the dialog stays open.
    if (!g_NetClient ||
        !g_NetClient->ReqReserveMachine(hours, ticked[0], ticked[1], ticked[2], ticked[3]))
        return false;
    // The dialog is hidden before the confirmation box appears.
    Show(false);
    ShowBox("예약 신청을 하였습니다", "기계예약", -1, -1);
    return true;
}

void CDlgReserveMachine::OnClick(int id)
{
    if (id == kReserveId)
        Reserve();
    else if (id == kCloseId)
        Show(false);
}

int CDlgReserveMachine::OnKeyDown(int key)
{
    // Other keys return 1 untouched; Tab, Enter and Escape return 0 after any focus move.
    if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE)
        return 1;
    // From the edit, any of the three keys hands the focus to the main window. Elsewhere, Tab and
    // Enter put the focus in the edit, while Escape moves nothing.
    const bool inEdit = m_pHours && m_pHours->HasKeyboardFocus();
    if (inEdit) {
        if (g_hDXWnd)
            platform::SetFocus(g_hDXWnd);
    } else if (key != VK_ESCAPE && m_pHours) {
        m_pHours->TakeFocus();
    }
    return 0;
}

void CDlgReserveMachine::OnLayout()
{
    // Label textures are rendered before the base layout.
    for (CTextTexture& text : m_MachineTexts)
        text.Render();
    CDlgAnswerWait::OnLayout();
}

int CDlgReserveMachine::OnDraw()
{
    const float x = static_cast<float>(AbsoluteX());
    const float y = static_cast<float>(AbsoluteY());
    // Each label is drawn at its field offset from the dialog's absolute origin, in its deck's
    // game-type colour. The colour stays 0 until RefreshDecks sets it.
    for (int k = 0; k < 4; ++k)
        m_MachineTexts[k].Draw(x + DialogFields::kReserveMachines[k].x,
                               y + DialogFields::kReserveMachines[k].y, m_dwMachineColours[k]);
    return 1;
}
