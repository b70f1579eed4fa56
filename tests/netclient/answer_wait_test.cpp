// Lobby dialogs that wait disabled for a server's answer, against a real peer that holds its
// answers: each is enabled again with a message 15 s (of the device's clock) after its request,
// the connection stays up and a late answer is still taken; a request that cannot go out leaves
// the dialog enabled with a message at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Answers.h"
#include "CDXEdit.h"
#include "CDXLabel.h"
#include "CDlgChangeTicket.h"
#include "CDlgChargeMoney.h"
#include "CDlgExchangeMoney.h"
#include "CDlgMachineSelect.h"
#include "CDlgReserveMachine.h"
#include "CRdoMachine.h"
#include "CWndGameChannel.h"
#include "CWndGameChat.h"
#include "CWndGameInfo.h"
#include "netclient_lobby_fixture.h"

namespace {

using netclient_test::Bytes;

const std::string kNoAnswer = "서버의 응답이 없습니다. 잠시 후 다시 시도해 주세요.";
const std::string kNotSent = "요청을 보내지 못했습니다. 잠시 후 다시 시도해 주세요.";

// The graphics device's clock, moved by the test.
class StepClock final : public CXGfxClock {
public:
    uint32_t ms = 0xFFFF0000u;  // wraps during the wait
    uint32_t Now() override { return ms; }
    void Sleep(uint32_t n) override { ms += n; }
};

class AnswerWaitTest : public netclient_test::NetClientLobbyTest {
protected:
    void SetUp() override
    {
        NetClientLobbyTest::SetUp();
        s_dev->SetClock(&m_clock);
    }
    void TearDown() override
    {
        s_dev->SetClock(nullptr);
        NetClientLobbyTest::TearDown();
    }

    // Decks 0 and 2 hold demonstration games (free for a machine), deck 1 the player's machine.
    CWndGame* EnterLobbyWithDecks()
    {
        SetRow(0, 0, 0);
        SetRow(1, 2, 42);
        SetRow(2, 0, 0);
        g_MachineTable.m_aRows[3].m_nIndex = -1;
        return EnterLobby();
    }

    // Opens or sends one request of a dialog; the dialog that waits for its answer.
    struct Case {
        const char* name;
        std::function<CDXWnd*(CWndGame&)> request;
        std::string sent;  // the request's body, in hex
        int closeId;       // the button that closes the dialog
        Bytes answer;      // a successful answer to the request
    };
    static std::vector<Case> Cases(net_test::RawPeer* peer)
    {
        auto next = [peer] {
            auto body = peer ? peer->ReadFrameBody() : std::nullopt;
            return body ? net_test::ToHex(*body) : std::string("none");
        };
        return {
            {"charge",
             [](CWndGame& lobby) -> CDXWnd* {
                 CDlgChargeMoney* charge = lobby.GetChargeDialog();
                 charge->Show(true);
                 charge->GetAmountEdit()->SetText("50000");
                 charge->GetSenderEdit()->SetText("kim");
                 charge->OnClick(CDlgChargeMoney::kRequestId);
                 return charge;
             },
             "680050c3000006006b0069006d00", CDlgChargeMoney::kCloseId, net_test::Hex("6900 00")},
            {"exchange",
             [](CWndGame& lobby) -> CDXWnd* {
                 CDlgExchangeMoney* exchange = lobby.GetExchangeDialog();
                 exchange->Show(true);
                 const char* fields[] = {"10000", "bk", "12345", "lee", "010", "1234", "5678"};
                 for (int i = 0; i < CDlgExchangeMoney::kEdits; ++i)
                     exchange->GetEdit(i)->SetText(fields[i]);
                 exchange->OnClick(CDlgExchangeMoney::kRequestId);
                 return exchange;
             },
             "6a00102700000600", CDlgExchangeMoney::kCloseId, net_test::Hex("6b00 00 10270000")},
            {"gift-ticket information",
             [](CWndGame& lobby) -> CDXWnd* {
                 lobby.GetChangeTicket()->Show(true);
                 return lobby.GetChangeTicket();
             },
             "6e0000", CDlgChangeTicket::kCloseId,
             net_test::Hex("6e00 00 00 cdcccc3d 07000000 00000000 581b0000")},
            {"gift-ticket exchange",
             [next](CWndGame& lobby) -> CDXWnd* {
                 CDlgChangeTicket* tickets = lobby.GetChangeTicket();
                 tickets->Show(true);
                 next();
                 tickets->SetTicketInfo(0.1f, 7, 7000);  // the information answer
                 tickets->OnClick(CDlgChangeTicket::kExchangeId);
                 return tickets;
             },
             "6e000107000000", CDlgChangeTicket::kCloseId,
             net_test::Hex("6e00 00 01 a0860100 00000000 07000000 581b0000")},
            {"machine list",
             [](CWndGame& lobby) -> CDXWnd* {
                 lobby.GetMachineSelect()->OpenFor(0, 2);
                 return lobby.GetMachineSelect();
             },
             "0a0001", CDlgMachineSelect::kCancelId, net_test::Hex("0b00 01 0100 010001")},
            {"machine",
             [next](CWndGame& lobby) -> CDXWnd* {
                 CDlgMachineSelect* select = lobby.GetMachineSelect();
                 select->OpenFor(0, 2);
                 next();
                 // The list answer: machines 1..10, all free.
                 CWndGameChannel* page = select->GetPage(1);
                 page->BeginList(10);
                 for (int n = 1; n <= 10; ++n)
                     page->SetEntry(n, 1);
                 page->ShowMachines(1);
                 select->Enable(true);
                 page->OnRadioSelect(page->GetFirstMachineId() + 6);
                 return select;
             },
             "0c0002010700", CDlgMachineSelect::kCancelId,
             devserver::answers::MachineSelectResult(0, 2, 1, 7)},
            {"reservation",
             [](CWndGame& lobby) -> CDXWnd* {
                 lobby.GetReserveMachine()->Show(true);
                 return lobby.GetReserveMachine();
             },
             "7500", CDlgReserveMachine::kCloseId, net_test::Hex("7600 0c00 00")},
        };
    }

    // A left click on the widget's centre as the player makes it: pressed and released in client
    // pixels through the application's window procedure, then the posted click delivered.
    static void ClickOn(CDXWnd* widget)
    {
        ASSERT_NE(widget, nullptr);
        const float x = float(widget->AbsoluteX()) + float(widget->GetWidth()) / 2;
        const float y = float(widget->AbsoluteY()) + float(widget->GetHeight()) / 2;
        const LPARAM at = MAKELPARAM(int(x / g_fPointerScaleX), int(y / g_fPointerScaleY));
        g_pGameMain->WndProc(g_hWndMain, WM_LBUTTONDOWN, 0, at);
        g_pGameMain->WndProc(g_hWndMain, WM_LBUTTONUP, 0, at);
        PumpMessages();
    }

    StepClock m_clock;
};

TEST_F(AnswerWaitTest, ADialogWaitingForAnAnswerIsEnabledAgainAfter15Seconds)
{
    net_test::RawPeer peer;
    ASSERT_NO_FATAL_FAILURE(net_test::ConnectToPeer(Client(), peer));
    CWndGame* lobby = EnterLobbyWithDecks();
    ASSERT_NE(lobby, nullptr);
    auto lobbyEnter = peer.ReadFrameBody();
    ASSERT_TRUE(lobbyEnter);
    EXPECT_EQ(net_test::ToHex(*lobbyEnter), "6300");

    for (const Case& c : Cases(&peer)) {
        SCOPED_TRACE(c.name);
        CDXWnd* dialog = c.request(*lobby);
        auto body = peer.ReadFrameBody();
        ASSERT_TRUE(body);
        EXPECT_EQ(net_test::ToHex(*body).substr(0, c.sent.size()), c.sent);
        ASSERT_FALSE(dialog->IsEnabled()) << "waits for the answer";
        m_clock.ms += 14999;
        UpdateWidgets();
        EXPECT_FALSE(dialog->IsEnabled()) << "still within 15 s";
        EXPECT_FALSE(Box()->IsVisible());
        m_clock.ms += 1;
        UpdateWidgets();
        EXPECT_TRUE(dialog->IsEnabled());
        EXPECT_TRUE(dialog->IsVisible()) << "the player closes it or asks again";
        EXPECT_TRUE(BoxShows(kNoAnswer)) << Box()->GetText();
        EXPECT_TRUE(Client().IsConnected());
        Box()->Show(false);
        dialog->Show(false);
    }

    // A late answer is taken as any answer: the machine list arrives after its wait ended.
    CDlgMachineSelect* select = lobby->GetMachineSelect();
    select->OpenFor(0, 2);
    EXPECT_EQ(net_test::ToHex(peer.ReadFrameBody().value_or(Bytes{})), "0a0001");
    m_clock.ms += 15000;
    UpdateWidgets();
    ASSERT_TRUE(select->IsEnabled());
    Box()->Show(false);
    Bytes list = net_test::Hex("0b00 01 0300 010001 020000 030001");
    ASSERT_TRUE(peer.Write(net_test::Frame(list)));
    ASSERT_TRUE(ProcessUntil([&] { return select->GetPage(1)->GetMachineButton(1)->IsTaken(); }));
    EXPECT_TRUE(select->IsEnabled());
}

// The player's way out, clicked as the player clicks: while the dialog waits its close button takes
// no click; after the 15 s the message box's close button and then the dialog's close the two.
// The answer that comes after that leaves the dialog closed, the connection up and the keyboard
// focus in the chat line the player has gone back to.
TEST_F(AnswerWaitTest, AfterTheWaitThePlayerClosesTheDialogAndTheLateAnswerDoesNoHarm)
{
    net_test::RawPeer peer;
    ASSERT_NO_FATAL_FAILURE(net_test::ConnectToPeer(Client(), peer));
    CWndGame* lobby = EnterLobbyWithDecks();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(net_test::ToHex(peer.ReadFrameBody().value_or(Bytes{})), "6300");
    CDXEdit* chat = lobby->GetChat()->GetEdit();
    uint32_t marker = 0;
    for (const Case& c : Cases(&peer)) {
        SCOPED_TRACE(c.name);
        CDXWnd* dialog = c.request(*lobby);
        EXPECT_EQ(net_test::ToHex(peer.ReadFrameBody().value_or(Bytes{})).substr(0, c.sent.size()),
                  c.sent);
        CDXWnd* close = dialog->FindById(c.closeId);
        ASSERT_NE(close, nullptr);
        ClickOn(close);
        EXPECT_TRUE(dialog->IsVisible()) << "the close button waits with its dialog";
        m_clock.ms += 15000;
        UpdateWidgets();
        ASSERT_TRUE(BoxShows(kNoAnswer)) << Box()->GetText();
        ClickOn(Box()->FindById(CDlgCommon::kCloseId));
        EXPECT_FALSE(Box()->IsVisible());
        ClickOn(close);
        EXPECT_FALSE(dialog->IsVisible());

        // Back in the chat line, the answer comes; a gift-ticket count behind it tells when it
        // was taken.
        chat->TakeFocus();
        ASSERT_TRUE(chat->HasKeyboardFocus());
        ++marker;
        ASSERT_TRUE(peer.Write(net_test::Frame(c.answer)));
        ASSERT_TRUE(peer.Write(net_test::Frame(devserver::answers::GiftTicketCount(marker))));
        ASSERT_TRUE(ProcessUntil([&] { return g_MachineTable.m_nGiftTickets == int32_t(marker); }));
        UpdateWidgets();
        EXPECT_FALSE(dialog->IsVisible());
        EXPECT_TRUE(Client().IsConnected());
        if (Box()->IsVisible()) {
            // A money answer says what was done; its box holds the keys until it is closed.
            ClickOn(Box()->FindById(CDlgCommon::kCloseId));
            EXPECT_FALSE(Box()->IsVisible());
        } else {
            EXPECT_TRUE(chat->HasKeyboardFocus()) << "the late answer took the keyboard";
        }
    }
}

// An answer in time ends the wait: no message follows it.
TEST_F(AnswerWaitTest, AnAnswerInTimeEndsTheWait)
{
    net_test::RawPeer peer;
    ASSERT_NO_FATAL_FAILURE(net_test::ConnectToPeer(Client(), peer));
    CWndGame* lobby = EnterLobbyWithDecks();
    ASSERT_NE(lobby, nullptr);
    peer.ReadFrameBody();
    CDlgMachineSelect* select = lobby->GetMachineSelect();
    select->OpenFor(0, 2);
    EXPECT_EQ(net_test::ToHex(peer.ReadFrameBody().value_or(Bytes{})), "0a0001");
    m_clock.ms += 10000;
    UpdateWidgets();
    ASSERT_TRUE(peer.Write(net_test::Frame(net_test::Hex("0b00 01 0100 010001"))));
    ASSERT_TRUE(ProcessUntil([&] { return select->IsEnabled(); }));
    UpdateWidgets();
    EXPECT_FALSE(select->IsWaiting());
    m_clock.ms += 10000;
    UpdateWidgets();
    EXPECT_FALSE(Box()->IsVisible());
    EXPECT_TRUE(select->IsEnabled());
}

// Only its own answer ends a wait. The machine list's wait runs out and the player picks a machine:
// the list that comes late after that leaves the dialog disabled while the machine's request is
// out (a second click could win the deck a second machine), and the machine's answer, or its own
// 15 s, ends that wait.
TEST_F(AnswerWaitTest, ALateAnswerOfAnEarlierRequestLeavesTheNewWaitAlone)
{
    net_test::RawPeer peer;
    ASSERT_NO_FATAL_FAILURE(net_test::ConnectToPeer(Client(), peer));
    CWndGame* lobby = EnterLobbyWithDecks();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(net_test::ToHex(peer.ReadFrameBody().value_or(Bytes{})), "6300");
    CDlgMachineSelect* select = lobby->GetMachineSelect();
    // Ten machines, the first taken: the page the player chose from shows it free. The list is
    // whole (a list cut short is dropped).
    const Bytes lateList = net_test::Hex(
        "0b00 01 0a00 010000 020001 030001 040001 050001 060001 070001 080001 090001 0a0001");
    struct Case {
        const char* name;
        Bytes machineAnswer;  // empty: none comes
        bool shown;           // the dialog afterwards
        bool noAnswerBox;     // the message of a wait that ran out
    };
    const Case cases[] = {
        {"refused", devserver::answers::MachineSelectResult(5, 0, 0, 0), true, false},
        {"unanswered", {}, true, true},
        {"granted", devserver::answers::MachineSelectResult(0, 2, 1, 7), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select->OpenFor(0, 2);
        ASSERT_EQ(net_test::ToHex(peer.ReadFrameBody().value_or(Bytes{})), "0a0001");
        m_clock.ms += 15000;
        UpdateWidgets();
        ASSERT_TRUE(select->IsEnabled());
        Box()->Show(false);

        // The player picks machine 7 of the list the page still shows.
        CWndGameChannel* page = select->GetPage(1);
        page->BeginList(10);
        for (int n = 1; n <= 10; ++n)
            page->SetEntry(n, 1);
        page->ShowMachines(1);
        page->OnRadioSelect(page->GetFirstMachineId() + 6);
        ASSERT_EQ(net_test::ToHex(peer.ReadFrameBody().value_or(Bytes{})), "0c0002010700");
        ASSERT_FALSE(select->IsEnabled());

        ASSERT_TRUE(peer.Write(net_test::Frame(lateList)));
        ASSERT_TRUE(
            ProcessUntil([&] { return select->GetPage(1)->GetMachineList()[0].nFree == 0; }));
        UpdateWidgets();
        EXPECT_FALSE(select->IsEnabled()) << "the late list ended the machine's wait";
        EXPECT_TRUE(select->IsWaiting());

        if (!c.machineAnswer.empty()) {
            ASSERT_TRUE(peer.Write(net_test::Frame(c.machineAnswer)));
            ASSERT_TRUE(ProcessUntil([&] { return !select->IsWaiting() || !select->IsVisible(); }));
            UpdateWidgets();
        } else {
            m_clock.ms += 15000;
            UpdateWidgets();
        }
        EXPECT_EQ(select->IsVisible(), c.shown);
        if (c.shown) {
            EXPECT_TRUE(select->IsEnabled());
        }
        EXPECT_EQ(BoxShows(kNoAnswer), c.noAnswerBox) << Box()->GetText();
        Box()->Show(false);
        select->Show(false);
    }
}

// The gift-ticket dialog's two requests share their answer's message id. The information's wait
// runs out and the player presses exchange (0 tickets, the count it knows): the information that
// comes late after that neither enables the dialog nor changes what it shows or sends, so a second
// press sends nothing. The exchange's own answer, or a failure (which names neither request), ends
// the wait.
TEST_F(AnswerWaitTest, ALateGiftTicketInformationLeavesTheExchangeWaitAlone)
{
    net_test::RawPeer peer;
    ASSERT_NO_FATAL_FAILURE(net_test::ConnectToPeer(Client(), peer));
    CWndGame* lobby = EnterLobbyWithDecks();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(net_test::ToHex(peer.ReadFrameBody().value_or(Bytes{})), "6300");
    CDlgChangeTicket* tickets = lobby->GetChangeTicket();
    CDXWnd* exchange = tickets->FindById(CDlgChangeTicket::kExchangeId);
    ASSERT_NE(exchange, nullptr);
    const Bytes lateInformation = net_test::Hex("6e00 00 00 cdcccc3d 07000000 00000000 581b0000");
    struct Case {
        const char* name;
        Bytes exchangeAnswer;
        bool shown;  // the dialog afterwards
    };
    const Case cases[] = {
        {"exchanged", net_test::Hex("6e00 00 01 a0860100 00000000 00000000 00000000"), false},
        {"refused", net_test::Hex("6e00 0e"), true},
    };
    uint32_t marker = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickOn(lobby->GetInfo()->GetButton(73));  // the gift-ticket button
        ASSERT_TRUE(tickets->IsVisible());
        ASSERT_EQ(net_test::ToHex(peer.ReadFrameBody().value_or(Bytes{})), "6e0000");
        m_clock.ms += 15000;
        UpdateWidgets();
        ASSERT_TRUE(BoxShows(kNoAnswer)) << Box()->GetText();
        ClickOn(Box()->FindById(CDlgCommon::kCloseId));
        ASSERT_TRUE(tickets->IsEnabled());

        ClickOn(exchange);
        ASSERT_EQ(net_test::ToHex(peer.ReadFrameBody().value_or(Bytes{})), "6e000100000000");
        ASSERT_FALSE(tickets->IsEnabled());

        ++marker;
        ASSERT_TRUE(peer.Write(net_test::Frame(lateInformation)));
        ASSERT_TRUE(peer.Write(net_test::Frame(devserver::answers::GiftTicketCount(marker))));
        ASSERT_TRUE(ProcessUntil([&] { return g_MachineTable.m_nGiftTickets == int32_t(marker); }));
        UpdateWidgets();
        EXPECT_FALSE(tickets->IsEnabled()) << "the late information ended the exchange's wait";
        EXPECT_TRUE(tickets->IsWaiting());
        EXPECT_EQ(tickets->GetCount(), 0u);
        EXPECT_EQ(tickets->GetCountLabel()->GetText(), "");

        // A second press sends nothing: the next request the server reads is the chat line.
        ClickOn(exchange);
        CWndGameChat* chat = lobby->GetChat();
        chat->GetEdit()->SetText("x");
        ASSERT_TRUE(chat->SendInput());
        EXPECT_EQ(net_test::ToHex(peer.ReadFrameBody().value_or(Bytes{})).substr(0, 4), "6400");

        ASSERT_TRUE(peer.Write(net_test::Frame(c.exchangeAnswer)));
        ASSERT_TRUE(ProcessUntil([&] { return !tickets->IsWaiting() || !tickets->IsVisible(); }));
        UpdateWidgets();
        EXPECT_EQ(tickets->IsVisible(), c.shown);
        if (c.shown) {
            EXPECT_TRUE(tickets->IsEnabled());
        }
        ASSERT_TRUE(Box()->IsVisible()) << "the answer's message";
        ClickOn(Box()->FindById(CDlgCommon::kCloseId));
        tickets->Show(false);
    }
}

// The reservation's wait runs out: the hours box opens with the dialog, so the player can still
// reserve (against the last known maximum) instead of facing a box that takes no keys.
TEST_F(AnswerWaitTest, AReservationWithoutAnAnswerOpensItsHoursBox)
{
    net_test::RawPeer peer;
    ASSERT_NO_FATAL_FAILURE(net_test::ConnectToPeer(Client(), peer));
    CWndGame* lobby = EnterLobbyWithDecks();
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(net_test::ToHex(peer.ReadFrameBody().value_or(Bytes{})), "6300");
    CDlgReserveMachine* reserve = lobby->GetReserveMachine();
    reserve->Show(true);
    ASSERT_EQ(net_test::ToHex(peer.ReadFrameBody().value_or(Bytes{})), "7500");
    ASSERT_FALSE(reserve->IsEnabled());
    m_clock.ms += 15000;
    UpdateWidgets();
    ASSERT_TRUE(BoxShows(kNoAnswer)) << Box()->GetText();
    Box()->Show(false);
    EXPECT_TRUE(reserve->IsEnabled());
    CDXEdit* hours = reserve->GetHoursEdit();
    EXPECT_TRUE(hours->IsEnabled());
    hours->TakeFocus();
    EXPECT_TRUE(hours->HasKeyboardFocus());
}

// No connection: no request goes out, and each dialog stays enabled and says so.
TEST_F(AnswerWaitTest, ARequestThatCannotGoOutLeavesTheDialogEnabledWithAMessage)
{
    CWndGame* lobby = EnterLobbyWithDecks();
    ASSERT_NE(lobby, nullptr);
    for (const Case& c : Cases(nullptr)) {
        SCOPED_TRACE(c.name);
        CDXWnd* dialog = c.request(*lobby);
        EXPECT_TRUE(dialog->IsEnabled());
        EXPECT_TRUE(BoxShows(kNotSent)) << Box()->GetText();
        Box()->Show(false);
        m_clock.ms += 15000;
        UpdateWidgets();
        EXPECT_FALSE(Box()->IsVisible()) << "no wait was started";
        dialog->Show(false);
    }
}

}  // namespace
