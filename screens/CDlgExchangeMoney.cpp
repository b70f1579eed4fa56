/*
 * Builds the exchange dialog's seven edits from kEditRows and DialogFields::kExchange, checks them
 * in focus order in CheckInput, and sends them in Send. Before ReqExchange is called, the three
 * phone parts are joined into one string and the bank and holder names are converted from CP949 to
 * UTF-16. Each fault goes to the main message box with this dialog's id and the edit's id, so the
 * focus returns to that edit when the box closes. OnChar cycles the focus through the edits.
 * Waiting for the answer and resetting on show come from CDlgMoneyRequest.
 */
#include "CDlgExchangeMoney.h"

#include <cstdio>
#include <iterator>

#include "CAppCore.h"
#include "CDXButton.h"
#include "CDXEdit.h"
#include "CDlgCommon.h"
#include "CUIFrames.h"
#include "CUIRes.h"
#include "CWndMain.h"
#include "DialogFields.h"
#include "EditAmount.h"
#include "NetClientGlobal.h"
#include "platform/codepage.h"
#include "platform/text.h"

namespace {

constexpr const char* kTitle = "환전";
// UTF-16 units of the bank and holder names, the terminator included.
constexpr int kMaxNameUnits = 21;
// Bytes of the joined telephone number, the terminator included.
constexpr int kPhoneBytes = 20;

// The seven edits in focus order, with what they accept (their places: DialogFields::kExchange).
struct EditRow {
    // maxLength is passed to CreateEdit; digits limits input to 0-9; amount turns on the edit's
    // number format.
    int id;
    int maxLength;
    bool digits;
    bool amount;
};

// Row order is also the m_apEdits index that CheckInput and Send rely on: 0 amount, 1 bank, 2
// account, 3 holder, 4-6 phone parts.
constexpr EditRow kEditRows[CDlgExchangeMoney::kEdits] = {
    {CDlgExchangeMoney::kAmountId, 7, true, true},
    {CDlgExchangeMoney::kBankId, 20, false, false},
    {CDlgExchangeMoney::kAccountId, 20, true, false},
    {CDlgExchangeMoney::kHolderId, 20, false, false},
    {CDlgExchangeMoney::kPhone1Id, 3, true, false},
    {CDlgExchangeMoney::kPhone2Id, 4, true, false},
    {CDlgExchangeMoney::kPhone3Id, 4, true, false},
};
// Requires one place entry per edit, so the loop in Create cannot read past
// DialogFields::kExchange.
static_assert(std::size(DialogFields::kExchange) == CDlgExchangeMoney::kEdits);

// The checks after the amount's, in order: the edit that must not be empty and the text saying so.
struct Required {
    // order indexes both m_apEdits and kEditRows.
    int order;
    const char* text;
};

constexpr Required kRequired[] = {
    {1, "은행명을 입력하여 주십시오."},   {2, "계좌번호를 입력하여 주십시오."},
    {3, "예금주를 입력하여 주십시오."},   {4, "전화번호를 입력하여 주십시오."},
    {5, "전화번호를 입력하여 주십시오."}, {6, "전화번호를 입력하여 주십시오."},
};

// An edit that was never made counts as empty.
bool IsEmpty(const CDXEdit* edit)
{
    return !edit || edit->GetTextBuffer()[0] == '\0';
}

// Nothing is shown when MainMessageBox returns null; otherwise the fault names this dialog and the
// edit to refocus.
void ShowFault(const char* text, int focusEditId)
{
    if (CDlgCommon* box = MainMessageBox())
        box->ShowMessage(text, kTitle, false, CDlgExchangeMoney::kId, focusEditId);
}

}  // namespace

bool CDlgExchangeMoney::Create(CDXWnd* parent)
{
    if (!g_pUIRes || !g_pAppCore || !CreateCentred(kId, parent, g_pUIRes->GetFrames(57)))
        return false;
    m_bVisible = 0;
    for (int i = 0; i < kEdits; ++i) {
        const EditRow& row = kEditRows[i];
        const DialogField& place = DialogFields::kExchange[i];
        CDXEdit* edit = CreateEdit(row.id, g_pAppCore->Font07, place.x, place.y, place.width,
                                   place.height, row.maxLength, false);
        if (!edit)
            return false;
        // Every edit is right-aligned and vertically centred.
        edit->SetTextFormat(TEXT_DT_RIGHT | TEXT_DT_VCENTER);
        if (row.digits)
            edit->SetAllowed("0123456789");
        edit->SetNumberFormat(row.amount);
        m_apEdits[i] = edit;
    }
    CUIFrames* request = g_pUIRes->GetFrames(58);
    // Centres the request button; a missing frame set counts as width 0.
    const int requestX = m_nWidth / 2 - (request ? request->GetWidth(0) : 0) / 2;
    // Creation succeeds only when both the request and close buttons were made.
    return CreateButton(kRequestId, requestX, 720, request, nullptr) &&
           AddDialogCloseButton(this, kCloseId) != nullptr;
}

bool CDlgExchangeMoney::CheckInput()
{
    const int amount = EditAmount(m_apEdits[0]);
    // EditAmount's value must be a multiple of 100 and at least kMinAmount. 12,345 fails
    // (remainder 45), 9,900 fails (below 10,000), 10,000 passes.
    if (amount % 100 != 0 || amount < kMinAmount) {
        ShowFault("금액을 올바르게 입력하여 주십시오.", kAmountId);
        return false;
    }
    for (const Required& r : kRequired) {
        if (IsEmpty(m_apEdits[r.order])) {
            // Any missing part of the telephone number sends the player to its first part.
            ShowFault(r.text, r.order >= 4 ? kPhone1Id : kEditRows[r.order].id);
            return false;
        }
    }
    return true;
}

bool CDlgExchangeMoney::Send()
{
    // The three parts hold at most 3 + 4 + 4 digits under kEditRows, which fits the 20-byte
    // buffer; snprintf would truncate anything longer.
    char phone[kPhoneBytes];
    std::snprintf(phone, sizeof phone, "%s%s%s", m_apEdits[4]->GetTextBuffer(),
                  m_apEdits[5]->GetTextBuffer(), m_apEdits[6]->GetTextBuffer());
    char16_t bank[kMaxNameUnits];
    char16_t holder[kMaxNameUnits];
    // Each conversion is bounded by kMaxNameUnits, which leaves room for the 20-character limit
    // plus a terminator.
    platform::Cp949ToUtf16(m_apEdits[1]->GetTextBuffer(), bank, kMaxNameUnits);
    platform::Cp949ToUtf16(m_apEdits[3]->GetTextBuffer(), holder, kMaxNameUnits);
    // The amount is at least 10,000 after CheckInput, so the unsigned cast keeps its value. The
    // result is false without a net client.
    return g_NetClient &&
           g_NetClient->ReqExchange(static_cast<uint32_t>(EditAmount(m_apEdits[0])), bank, holder,
                                    m_apEdits[2]->GetTextBuffer(), phone);
}

int CDlgExchangeMoney::OnChar(int code)
{
    // When several edits report focus, the last one wins; -1 means none does.
    int focused = -1;
    for (int i = 0; i < kEdits; ++i)
        if (m_apEdits[i] && m_apEdits[i]->HasKeyboardFocus())
            focused = i;
    // Codes 9 and 13 move the focus forward and wrap: from index 6, (6 + 1) % 7 = 0. The key is
    // consumed by returning 0.
    if (code == 9 || code == 13) {
        if (focused >= 0) {
            if (CDXEdit* next = m_apEdits[(focused + 1) % kEdits])
                next->TakeFocus();
            return 0;
        }
        // With no edit focused, the amount edit takes the focus only if the main window holds the
        // platform focus, and the key is still passed on (1).
        if (m_apEdits[0] && g_hDXWnd && platform::GetFocus() == g_hDXWnd)
            m_apEdits[0]->TakeFocus();
        return 1;
    }
    // Code 27 inside an edit hands the focus back to the main window and is consumed.
    if (code == 27 && focused >= 0) {
        if (g_hDXWnd)
            platform::SetFocus(g_hDXWnd);
        return 0;
    }
    return 1;
}
