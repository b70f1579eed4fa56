// The charge, exchange and gift-ticket dialogs of the lobby: their input checks with the box each
// fault shows and the edit that gets the focus back, their keys, and the gift-ticket information.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "CDXEdit.h"
#include "CDXLabel.h"
#include "CDlgChangeTicket.h"
#include "CDlgChargeMoney.h"
#include "CDlgExchangeMoney.h"
#include "MessageIds.h"
#include "lobby_fixture.h"

namespace {

// Fixture for the lobby's money dialogs. Every dialog reports faults through the one shared Box(),
// so each case has to clear it first.
class MoneyDialogsTest : public InLobbyTest {
protected:
    // Closes the box as its close button does; the focus goes where the failed check said.
    void CloseBox() { Box()->OnClick(CDlgCommon::kCloseId); }
};

TEST_F(MoneyDialogsTest, ChargeChecksAmountAndSender)
{
    // The dialog belongs to the lobby and is looked up there, not built here. The id checked below
    // is the one its window carries.
    CDlgChargeMoney* dlg = m_lobby->GetChargeDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetId(), 431);
    dlg->Show(true);
    EXPECT_TRUE(dlg->GetAmountEdit()->HasKeyboardFocus());
    const std::string badAmount = "금액을 올바르게 입력하여 주십시오.";
    // Each case fills both edits and gives the expected box text, or null when the check passes.
    // The focus field names the edit that gets the focus back, and it is only read for failing
    // cases.
    struct Case {
        const char* amount;
        const char* sender;
        const char* box;  // null: the check passes
        int focus;
    } cases[] = {
        {"50000", "kim", nullptr, 0},
        {"1990000", "kim", nullptr, 0},
        {"49900", "kim", "금액을 올바르게 입력하여 주십시오.", CDlgChargeMoney::kAmountId},
        {"50050", "kim", "금액을 올바르게 입력하여 주십시오.", CDlgChargeMoney::kAmountId},
        {"", "kim", "금액을 올바르게 입력하여 주십시오.", CDlgChargeMoney::kAmountId},
        {"1990100", "kim",
         "금액을 올바르게 입력하여 주십시오.\n2,000,000원 이상은 충전신청 하실 수 없습니다.",
         CDlgChargeMoney::kAmountId},
        {"9999999", "",
         "금액을 올바르게 입력하여 주십시오.\n2,000,000원 이상은 충전신청 하실 수 없습니다.",
         CDlgChargeMoney::kAmountId},
        {"50000", "", "송금자를 입력하여 주십시오.", CDlgChargeMoney::kSenderId},
    };
    // The cases set the amount before the sender. With "9999999" and an empty sender, the box
    // shows the amount fault, so the amount is checked first and the sender fault never shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.amount << "' '" << c.sender << "'");
        // Hiding the box first lets IsVisible reflect only this case's check, since the box from
        // the last failing case is still shown.
        Box()->Show(false);
        dlg->GetAmountEdit()->SetText(c.amount);
        dlg->GetSenderEdit()->SetText(c.sender);
        // "50000" and "1990000" pass. "49900", "50050" and an empty amount all get the same
        // single-line box. "1990100" gets the two-line box.
        EXPECT_EQ(dlg->CheckInput(), c.box == nullptr);
        EXPECT_EQ(Box()->IsVisible(), c.box != nullptr);
        if (!c.box)
            continue;
        EXPECT_EQ(Box()->GetTitle(), "충전");
        EXPECT_EQ(Box()->GetText(), c.box);
        CloseBox();
        // The focus is read only after the box is closed, which hands it back to the edit the
        // failed check chose.
        CDXEdit* focus =
            c.focus == CDlgChargeMoney::kAmountId ? dlg->GetAmountEdit() : dlg->GetSenderEdit();
        EXPECT_TRUE(focus->HasKeyboardFocus());
    }

    // Without a connection nothing is sent and the dialog stays usable.
    dlg->GetAmountEdit()->SetText("50000");
    dlg->GetSenderEdit()->SetText("kim");
    // With no connection, the request is not sent and SendRequest returns false, while the dialog
    // stays enabled.
    EXPECT_FALSE(dlg->SendRequest());
    EXPECT_TRUE(dlg->IsEnabled());
}

// The keys are ASCII: 9 is Tab, 13 is Enter, 27 is Esc. OnChar returns 0 here, so each key is
// handled by the dialog and not passed on.
TEST_F(MoneyDialogsTest, ChargeKeysMoveTheFocusBetweenItsEdits)
{
    CDlgChargeMoney* dlg = m_lobby->GetChargeDialog();
    dlg->Show(true);
    CDXEdit* amount = dlg->GetAmountEdit();
    CDXEdit* sender = dlg->GetSenderEdit();
    amount->SetText("123");
    EXPECT_EQ(dlg->OnChar(9), 0);
    EXPECT_TRUE(sender->HasKeyboardFocus());
    EXPECT_EQ(dlg->OnChar(13), 0);
    EXPECT_TRUE(amount->HasKeyboardFocus());
    // Esc takes the focus out of the edits but leaves the dialog shown. Enter then brings the
    // focus back to the amount.
    EXPECT_EQ(dlg->OnChar(27), 0);
    EXPECT_FALSE(amount->HasKeyboardFocus());
    EXPECT_EQ(dlg->OnChar(13), 0);
    EXPECT_TRUE(amount->HasKeyboardFocus()) << "from the main window to the amount";

    // Showing again empties the edits and enables the dialog.
    dlg->Enable(false);
    dlg->Show(false);
    dlg->Show(true);
    EXPECT_TRUE(dlg->IsEnabled());
    EXPECT_STREQ(amount->GetTextBuffer(), "");
}

TEST_F(MoneyDialogsTest, ExchangeChecksEveryFieldInOrder)
{
    CDlgExchangeMoney* dlg = m_lobby->GetExchangeDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetId(), 420);
    dlg->Show(true);
    struct Case {
        // The seven texts go into GetEdit(0) to GetEdit(6) in this order. The fault box names the
        // first empty or bad field, and focusOrder is that edit's index.
        const char* fields[7];  // amount, bank, account, holder, phone 1, 2, 3
        const char* box;        // null: the check passes
        int focusOrder;         // the edit that gets the focus back
    } cases[] = {
        {{"10000", "bank", "123", "kim", "010", "1234", "5678"}, nullptr, 0},
        {{"9999900", "bank", "123", "kim", "010", "1234", "5678"}, nullptr, 0},  // no upper bound
        {{"9900", "bank", "123", "kim", "010", "1234", "5678"},
         "금액을 올바르게 입력하여 주십시오.",
         0},
        {{"10050", "bank", "123", "kim", "010", "1234", "5678"},
         "금액을 올바르게 입력하여 주십시오.",
         0},
        {{"", "", "", "", "", "", ""}, "금액을 올바르게 입력하여 주십시오.", 0},
        {{"10000", "", "", "", "", "", ""}, "은행명을 입력하여 주십시오.", 1},
        {{"10000", "bank", "", "kim", "010", "1234", "5678"}, "계좌번호를 입력하여 주십시오.", 2},
        {{"10000", "bank", "123", "", "010", "1234", "5678"}, "예금주를 입력하여 주십시오.", 3},
        {{"10000", "bank", "123", "kim", "", "1234", "5678"}, "전화번호를 입력하여 주십시오.", 4},
        {{"10000", "bank", "123", "kim", "010", "", "5678"}, "전화번호를 입력하여 주십시오.", 4},
        {{"10000", "bank", "123", "kim", "010", "1234", ""}, "전화번호를 입력하여 주십시오.", 4},
    };
    // Only the first failing field is reported. With every field empty, the amount fault shows.
    // With only a valid amount set, the bank fault shows at index 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fields[0] << " " << (c.box ? c.box : "passes"));
        Box()->Show(false);
        for (int i = 0; i < CDlgExchangeMoney::kEdits; ++i)
            dlg->GetEdit(i)->SetText(c.fields[i]);
        EXPECT_EQ(dlg->CheckInput(), c.box == nullptr);
        EXPECT_EQ(Box()->IsVisible(), c.box != nullptr);
        if (!c.box)
            continue;
        EXPECT_EQ(Box()->GetTitle(), "환전");
        EXPECT_EQ(Box()->GetText(), c.box);
        CloseBox();
        // All three phone parts report the same box and return the focus to index 4, the first
        // part, even when a later part is the empty one.
        EXPECT_TRUE(dlg->GetEdit(c.focusOrder)->HasKeyboardFocus());
    }
}

TEST_F(MoneyDialogsTest, ExchangeTabWalksTheSevenEditsInACircle)
{
    CDlgExchangeMoney* dlg = m_lobby->GetExchangeDialog();
    dlg->Show(true);
    ASSERT_TRUE(dlg->GetEdit(0)->HasKeyboardFocus());
    for (int step = 1; step <= CDlgExchangeMoney::kEdits; ++step) {
        // Tab and Enter alternate, and both move the focus one edit on. After step 7 the focus is
        // at 7 % 7 = 0, so it wraps around to the amount.
        EXPECT_EQ(dlg->OnChar(step % 2 ? 9 : 13), 0);
        EXPECT_TRUE(dlg->GetEdit(step % CDlgExchangeMoney::kEdits)->HasKeyboardFocus()) << step;
    }
    EXPECT_EQ(dlg->OnChar(27), 0);
    EXPECT_FALSE(dlg->GetEdit(0)->HasKeyboardFocus());
    // A second Esc finds no edit focused, so OnChar returns 1 and the key goes to the caller.
    EXPECT_EQ(dlg->OnChar(27), 1) << "Esc without an edit focused passes on";
    // Tab from the main window both focuses the amount and returns 1, so the caller still sees the
    // key.
    EXPECT_EQ(dlg->OnChar(9), 1) << "from the main window: into the amount, and passed on";
    EXPECT_TRUE(dlg->GetEdit(0)->HasKeyboardFocus());
}

TEST_F(MoneyDialogsTest, GiftTicketInformationFillsTheLabels)
{
    CDlgChangeTicket* dlg = m_lobby->GetChangeTicket();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetId(), 467);
    dlg->Show(true);
    // Show(true) asks for the ticket information. With no connection the request never goes out,
    // so the dialog is not left waiting.
    EXPECT_TRUE(dlg->IsEnabled()) << "no connection: no request is out, so the dialog stays usable";
    EXPECT_EQ(dlg->GetCount(), 0u);
    // These cases show the rate as a whole percent cut toward zero: 0.257 gives "25", 0.295 gives
    // "29", and -0.29 gives "-29". NaN, infinity and 1e30 all give "0". The count and amount get
    // thousands separators and a unit.
    struct Case {
        float rate;
        uint32_t count, amount;
        const char* rateText;
        const char* countText;
        const char* amountText;
    } cases[] = {
        {0.1f, 3, 3000, "10", "3 장", "3,000 원"},
        {0.257f, 1234, 1234567, "25", "1,234 장", "1,234,567 원"},
        {0.295f, 2, 2, "29", "2 장", "2 원"},
        {-0.29f, 2, 2, "-29", "2 장", "2 원"},
        {12.5f, 2, 2, "1250", "2 장", "2 원"},
        {std::numeric_limits<float>::quiet_NaN(), 0, 0, "0", "0 장", "0 원"},
        {std::numeric_limits<float>::infinity(), 1, 1, "0", "1 장", "1 원"},
        {1e30f, 1, 1, "0", "1 장", "1 원"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rateText);
        // This marks the information request as outstanding. SetTicketInfo then acts as its answer
        // and enables the dialog again.
        dlg->WaitForAnswer(true, netmsg::MsgGiftTicket);  // the information asked for
        dlg->SetTicketInfo(c.rate, c.count, c.amount);
        EXPECT_TRUE(dlg->IsEnabled());
        EXPECT_EQ(dlg->GetCount(), c.count);
        EXPECT_EQ(dlg->GetRateLabel()->GetText(), c.rateText);
        EXPECT_EQ(dlg->GetCountLabel()->GetText(), c.countText);
        EXPECT_EQ(dlg->GetAmountLabel()->GetText(), c.amountText);
    }
    // Opening again forgets the last answer.
    dlg->Show(false);
    dlg->Show(true);
    EXPECT_EQ(dlg->GetCount(), 0u);
    EXPECT_EQ(dlg->GetCountLabel()->GetText(), "");
}

// A float holds most hundredths a little below their value (0.29 as 0.28999999): each of the
// whole-percent rates shows the percent the server wrote.
TEST_F(MoneyDialogsTest, GiftTicketRateShowsEveryWholePercent)
{
    CDlgChangeTicket* dlg = m_lobby->GetChangeTicket();
    ASSERT_NE(dlg, nullptr);
    dlg->Show(true);
    // Each rate is built as percent / 100.0f. It must show exactly that percent, even though
    // cutting toward zero, as 0.295 showed, would make a value stored just below, such as
    // 0.28999999, show 28.
    for (int percent = 0; percent <= 100; ++percent) {
        const float rate = static_cast<float>(percent) / 100.0f;
        dlg->WaitForAnswer(true, netmsg::MsgGiftTicket);  // the information asked for
        dlg->SetTicketInfo(rate, 1, 1);
        EXPECT_EQ(dlg->GetRateLabel()->GetText(), std::to_string(percent)) << "rate " << rate;
    }
}

// One result code leaves the dialog shown and enabled again: 3 for charge and exchange, 14 for the
// ticket failure. Result 0 and a completed ticket exchange close the dialog. Every case also shows
// the box.
TEST_F(MoneyDialogsTest, AnswersCloseOrReenableTheirDialogs)
{
    CDlgChargeMoney* charge = m_lobby->GetChargeDialog();
    CDlgExchangeMoney* exchange = m_lobby->GetExchangeDialog();
    CDlgChangeTicket* tickets = m_lobby->GetChangeTicket();
    struct Case {
        const char* name;
        CDlgAnswerWait* dialog;
        int answerId;  // the message id of the request's answer
        std::function<void()> answer;
        bool shown;  // afterwards; a dialog still shown is enabled again
    } cases[] = {
        {"charge refused", charge, netmsg::MsgChargeRequestResult,
         [&] { m_lobby->AnsChargeRequest(3); }, true},
        {"charge done", charge, netmsg::MsgChargeRequestResult,
         [&] { m_lobby->AnsChargeRequest(0); }, false},
        {"exchange refused", exchange, netmsg::MsgExchangeRequestResult,
         [&] { m_lobby->AnsExchangeRequest(3); }, true},
        {"exchange done", exchange, netmsg::MsgExchangeRequestResult,
         [&] { m_lobby->AnsExchangeRequest(0); }, false},
        {"tickets short", tickets, netmsg::MsgGiftTicket, [&] { m_lobby->AnsGiftTicketFail(14); },
         true},
        {"tickets exchanged", tickets, netmsg::MsgGiftTicket,
         [&] { m_lobby->AnsGiftTicketExchange(2, 2000); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.dialog->Show(true);
        // The dialog waits for this message id, which is the answer the lambda below delivers.
        c.dialog->WaitForAnswer(true, c.answerId);  // the request is out
        c.answer();
        EXPECT_EQ(c.dialog->IsVisible(), c.shown);
        if (c.shown) {
            EXPECT_TRUE(c.dialog->IsEnabled());
        }
        EXPECT_TRUE(Box()->IsVisible());
        // The same three dialogs are used in several cases, so each one and the box are hidden
        // before the next case starts.
        c.dialog->Show(false);
        Box()->Show(false);
    }
}

}  // namespace
