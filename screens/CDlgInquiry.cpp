/*
 * Staff inquiry dialog: each showing resets it to the call button alone. Clicking that button
 * shows a waiting label and calls ReqStaffCall. SetCallState(true) then shows the list, the edit
 * and the send button; SetCallState(false) shows a failure label instead. SendInput converts the
 * edit's CP949 text to UTF-16 for ReqInquiry and clears the edit either way.
 */
#include "CDlgInquiry.h"

#include <string>

#include "CDXButton.h"
#include "CDXEdit.h"
#include "CDXLabel.h"
#include "CDlgCommon.h"
#include "CUIRes.h"
#include "CWndTextList.h"
#include "DialogFields.h"
#include "NetworkClient.h"
#include "platform/codepage.h"

bool CDlgInquiry::Create(CDXWnd* parent, CXFont* listFont, CXFont* labelFont, CXFont* editFont)
{
    if (!g_pUIRes || !CreateCentred(kId, parent, g_pUIRes->GetFrames(65)))
        return false;
    m_bVisible = 0;
    m_pList = new CWndTextList();
    // The list has kLines lines and a 1.18 line-spacing factor. On failure it is deleted only when
    // it got no parent; the pointer is nulled in both cases.
    if (!m_pList->Create(kListId, this, 52, 103, 810, 330, listFont, kFirstLineId, kLines, 1.18f)) {
        if (!m_pList->GetParent())
            delete m_pList;
        m_pList = nullptr;
    }
    // The label stays hidden until a call starts or fails.
    m_pLabel = CreateLabel(kLabelId, labelFont, 46, 225, 823, 100, true);
    if (m_pLabel) {
        m_pLabel->SetAlign(TEXTTEX_CENTER | TEXTTEX_VCENTER);
        m_pLabel->Show(false);
    }
    const DialogField& input = DialogFields::kInquiryInput;
    m_pEdit = CreateEdit(kEditId, editFont, input.x, input.y, input.width, input.height,
                         kMaxInputChars, false);
    CUIFrames* call = g_pUIRes->GetFrames(66);
    // The call button is centred horizontally at y 220.
    m_pCall = CreateButton(kCallId, m_nWidth / 2 - call->GetWidth(0) / 2, 220, call, nullptr);
    m_pSend = CreateButton(kSendId, 770, 510, g_pUIRes->GetFrames(67), nullptr);
    const bool closeMade = AddDialogCloseButton(this, kCloseId) != nullptr;
    // Success needs every part, but a failed list does not stop the rest from being made.
    return m_pList && m_pLabel && m_pEdit && m_pCall && m_pSend && closeMade;
}

void CDlgInquiry::OnShow(bool show)
{
    if (!show)
        return;
    // Each showing forgets the previous call's result and empties the edit.
    m_bCallOk = false;
    if (m_pList) {
        m_pList->Clear();
        m_pList->Show(false);
    }
    if (m_pLabel)
        m_pLabel->Show(false);
    if (m_pEdit) {
        m_pEdit->SetText("");
        m_pEdit->Show(false);
    }
    if (m_pSend)
        m_pSend->Show(false);
    if (m_pCall)
        m_pCall->Show(true);
}

void CDlgInquiry::SetCallState(bool ok)
{
    // Showing the box first makes a call result visible even when the dialog is hidden.
    if (ok && !m_bVisible)
        Show(true);
    m_bCallOk = ok;
    if (m_pEdit) {
        m_pEdit->SetText("");
        m_pEdit->Show(ok);
    }
    if (m_pSend)
        m_pSend->Show(ok);
    if (!ok) {
        if (m_pLabel) {
            m_pLabel->SetText("호출에 실패하였습니다.\n잠시후에 이용하여 주십시오.");
            m_pLabel->Show(true);
        }
        return;
    }
    if (m_pCall)
        m_pCall->Show(false);
    if (m_pLabel)
        m_pLabel->Show(false);
    if (m_pList)
        m_pList->Show(true);
    if (m_pEdit)
        m_pEdit->TakeFocus();
}

// Returns true only when non-empty text reached ReqInquiry; the edit is cleared even when it was
// empty or the send failed.
bool CDlgInquiry::SendInput()
{
    if (!m_pEdit)
        return false;
    const std::string text = m_pEdit->GetTextBuffer();
    bool sent = false;
    if (!text.empty()) {
        // The conversion is bounded by kMaxSendUnits.
        char16_t wide[kMaxSendUnits];
        platform::Cp949ToUtf16(text.c_str(), wide, kMaxSendUnits);
        sent = m_pNet && m_pNet->ReqInquiry(wide);
    }
    m_pEdit->SetText("");
    return sent;
}

void CDlgInquiry::OnClick(int id)
{
    switch (id) {
    // The call button is hidden so it cannot be pressed again while the call is pending.
    case kCallId:
        if (m_pLabel) {
            m_pLabel->SetText("호출하는 중입니다...");
            m_pLabel->Show(true);
        }
        if (m_pCall)
            m_pCall->Show(false);
        if (m_pNet)
            m_pNet->ReqStaffCall();
        break;
    case kSendId:
        SendInput();
        break;
    case kCloseId:
        Show(false);
        break;
    default:
        break;
    }
}

int CDlgInquiry::OnKeyDown(int key)
{
    // Only return and escape are handled; every other key is passed on with 1.
    if (key != VK_RETURN && key != VK_ESCAPE)
        return 1;
    const bool inEdit = m_pEdit && m_pEdit->HasKeyboardFocus();
    // Return sends from the edit, or otherwise moves the focus into the edit when it is visible.
    // Escape in the edit clears it. Both keys are consumed even when nothing happens.
    if (key == VK_RETURN) {
        if (inEdit)
            SendInput();
        else if (m_pEdit && m_pEdit->IsVisible())
            m_pEdit->TakeFocus();
    } else if (inEdit) {
        m_pEdit->SetText("");
    }
    return 0;
}
