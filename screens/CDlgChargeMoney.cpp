/*
 * Builds and runs the charge-request dialog on top of CDlgMoneyRequest. Create makes the amount
 * and sender edits and the buttons. CheckInput validates both edits and points the message box
 * back at the faulty one. Send converts the sender's name from CP949 to UTF-16 and issues the
 * request. The check button only validates, and the other buttons are handled by the base class.
 */
#include "CDlgChargeMoney.h"

#include <cstdio>
#include <string>

#include "CAppCore.h"
#include "CDXButton.h"
#include "CDXEdit.h"
#include "CDlgCommon.h"
#include "CUIRes.h"
#include "CWndMain.h"
#include "DialogFields.h"
#include "EditAmount.h"
#include "FormatThousands.h"
#include "NetClientGlobal.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace {

constexpr const char* kTitle = "충전";
// UTF-16 units of the sender's name, the terminator included.
constexpr int kMaxNameUnits = 21;
// What the limit text names: the first amount that cannot be charged.
constexpr int kRefusedFrom = 2000000;

}  // namespace

bool CDlgChargeMoney::Create(CDXWnd* parent)
{
    if (!g_pUIRes || !g_pAppCore || !CreateCentred(kId, parent, g_pUIRes->GetFrames(59)))
        return false;
    m_bVisible = 0;
    const DialogField& amount = DialogFields::kCharge[0];
    const DialogField& sender = DialogFields::kCharge[1];
    // The amount edit takes at most 7 characters, enough for the seven digits of kMaxAmount.
    m_pAmount = CreateEdit(kAmountId, g_pAppCore->Font07, amount.x, amount.y, amount.width,
                           amount.height, 7, false);
    // The 20-character limit keeps the converted name within kMaxNameUnits, which is 20 units plus
    // the terminator.
    m_pSender = CreateEdit(kSenderId, g_pAppCore->Font07, sender.x, sender.y, sender.width,
                           sender.height, 20, false);
    if (!m_pAmount || !m_pSender)
        return false;
    for (CDXEdit* edit : {m_pAmount, m_pSender})
        edit->SetTextFormat(TEXT_DT_RIGHT | TEXT_DT_VCENTER);
    // Only digits can be typed, shown with number formatting.
    m_pAmount->SetAllowed("0123456789");
    m_pAmount->SetNumberFormat(true);
    const bool buttons = CreateButton(kRequestId, 300, 670, g_pUIRes->GetFrames(60), nullptr) &&
                         CreateButton(kCheckId, 600, 670, g_pUIRes->GetFrames(61), nullptr);
    return buttons && AddDialogCloseButton(this, kCloseId) != nullptr;
}

bool CDlgChargeMoney::CheckInput()
{
    const int amount = EditAmount(m_pAmount);
    const char* fault = nullptr;
    int focusId = kAmountId;
    char limitText[160];
    // A valid amount leads to the sender check, and any other amount to one of two faults. 50,050
    // fails the multiple-of-100 test and gets the plain fault. 2,000,000 exceeds kMaxAmount and
    // gets the text naming the limit.
    if (amount % 100 == 0 && amount >= kMinAmount && amount <= kMaxAmount) {
        // A null or empty sender edit is a fault, and the focus goes to the sender edit.
        if (m_pSender && m_pSender->GetTextBuffer()[0] != '\0')
            return true;
        fault = "송금자를 입력하여 주십시오.";
        focusId = kSenderId;
    } else if (amount <= kMaxAmount) {
        fault = "금액을 올바르게 입력하여 주십시오.";
    } else {
        char limit[32];
        FormatThousands(kRefusedFrom, limit, sizeof limit);
        std::snprintf(limitText, sizeof limitText,
                      "금액을 올바르게 입력하여 주십시오.\n%s원 이상은 충전신청 하실 수 없습니다.",
                      limit);
        fault = limitText;
    }
    // Passing kId and focusId lets the focus return to the faulty edit when the box is closed.
    if (CDlgCommon* box = MainMessageBox())
        box->ShowMessage(fault, kTitle, false, kId, focusId);
    return false;
}

bool CDlgChargeMoney::Send()
{
    char16_t name[kMaxNameUnits];
    // The conversion is bounded by kMaxNameUnits, so the name fits the buffer.
    platform::Cp949ToUtf16(m_pSender->GetTextBuffer(), name, kMaxNameUnits);
    // A missing network client counts as a failed send.
    return g_NetClient &&
           g_NetClient->ReqCharge(static_cast<uint32_t>(EditAmount(m_pAmount)), name);
}

void CDlgChargeMoney::OnClick(int id)
{
    if (id == kCheckId)
        CheckInput();
    else
        CDlgMoneyRequest::OnClick(id);
}

int CDlgChargeMoney::OnChar(int code)
{
    // Before both edits exist, every key is passed on with 1.
    if (!m_pAmount || !m_pSender)
        return 1;
    const bool inAmount = m_pAmount->HasKeyboardFocus();
    const bool inSender = m_pSender->HasKeyboardFocus();
    // Tab or Enter moves the focus to the sender edit from the amount edit, and to the amount edit
    // from anywhere else. The key is consumed with 0.
    if (code == 9 || code == 13) {
        if (inAmount)
            m_pSender->TakeFocus();
        else
            m_pAmount->TakeFocus();
        return 0;
    }
    // Escape inside either edit gives the focus back to the main window. Escape elsewhere is
    // passed on.
    if (code == 27 && (inAmount || inSender)) {
        if (g_hDXWnd)
            platform::SetFocus(g_hDXWnd);
        return 0;
    }
    return 1;
}
