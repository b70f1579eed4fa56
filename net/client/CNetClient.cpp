/*
 * Routes every connection event and decoded lobby or login answer from the protocol base class to
 * the screen the main window currently shows. Each handler finds that screen with
 * CurrentScreen<T>, a dynamic_cast of the main window's current screen, so a null or mismatched
 * screen ends the handler quietly. Names and texts arrive as UTF-16 and are converted into
 * fixed-size CP949 buffers before the chat list, prize list, notice line or inquiry dialog
 * receives them. Game answers are screened first by TakesGameAnswer, which sorts message ids into
 * the three game families' ranges. The state read here lives in the globals g_pWndMain,
 * g_pGameDeckList and g_pAppCore, and in the machine table handed to the base class.
 */
#include "CNetClient.h"

#include <cstdio>
#include <new>

#include "AppWindow.h"
#include "CAppCore.h"
#include "CDlgChangeTicket.h"
#include "CDlgCommon.h"
#include "CDlgInquiry.h"
#include "CDlgMachineInfo.h"
#include "CDlgMachineSelect.h"
#include "CDlgReserveMachine.h"
#include "CGameBase.h"
#include "CGameDeckList.h"
#include "CWndDeckLog.h"
#include "CWndGame.h"
#include "CWndGameChannel.h"
#include "CWndGameChat.h"
#include "CWndGameChatList.h"
#include "CWndGameInfo.h"
#include "CWndGameLog.h"
#include "CWndGameNotice.h"
#include "CWndGamePrizeList.h"
#include "CWndLogin.h"
#include "CWndMain.h"
#include "CWndTextList.h"
#include "CXLog.h"
#include "MessageIds.h"
#include "platform/codepage.h"

namespace {

// Chat lines of the inquiry conversation.
constexpr uint32_t kInquiryLineColour = 0xFFFFFFFF;
// ANSI bytes of a player's name (20 double-byte characters), of a chat line (128) and of a
// notice, the terminator included.
constexpr size_t kNameBytes = 41;
constexpr size_t kChatBytes = 257;
constexpr size_t kNoticeBytes = 1024;

// Walks screen, chat panel and chat list in turn and returns null at the first missing link, so
// callers need only one null check.
CWndGameChatList* LobbyChatList(CWndGame* pScreen)
{
    return pScreen && pScreen->GetChat() ? pScreen->GetChat()->GetChatList() : nullptr;
}

// Same walk as LobbyChatList, but through the info panel to its notice line.
CWndGameNotice* InfoNoticeLine(CWndGame* pScreen)
{
    return pScreen && pScreen->GetInfo() ? pScreen->GetInfo()->GetNoticeLine() : nullptr;
}

// Starts the next pending notice only when the line is hidden; a line already on show is not
// restarted.
void ShowWhenHidden(CWndGameNotice* pLine)
{
    if (pLine && !pLine->IsVisible())
        pLine->ShowNext(false);
}

}  // namespace

// The table goes to the base class; OnMachineRelease later reaches it through GetMachineTable.
CNetClient::CNetClient(CMachineTable& table) : NetworkClient(table) {}

CNetClient::~CNetClient()
{
    Close();
}

NetworkClient* CreateProgramNetClient()
{
    // With nothrow new, a failed allocation returns null instead of throwing, so the caller must
    // check the result.
    return new (std::nothrow) CNetClient();
}

CDXWnd* CNetClient::CurrentScreenWidget()
{
    // Before the main window exists this is null, which makes every CurrentScreen<T> null and
    // every handler a no-op.
    return g_pWndMain ? g_pWndMain->GetCurrentScreen() : nullptr;
}

CGameBase* CNetClient::FindGame(int32_t nGameType, int32_t nMachineNo)
{
    // Null while the deck list does not exist, which callers treat the same as an unhosted key.
    return g_pGameDeckList ? g_pGameDeckList->FindGame(nGameType, nMachineNo) : nullptr;
}

bool CNetClient::TakesGameAnswer(uint16_t wId, int32_t nGameType, int32_t nMachineNo)
{
    // Ids are matched by inclusive range and the first matching family decides; an id outside all
    // three ranges is refused with false.
    if (wId >= netmsg::kJixFirst && wId <= netmsg::kJixLast)
        return JixTakes(wId, nGameType, nMachineNo);
    if (wId >= netmsg::kMorvaneFirst && wId <= netmsg::kMorvaneLast)
        return MorvaneTakes(wId, nGameType, nMachineNo);
    if (wId >= netmsg::kPelagornFirst && wId <= netmsg::kPelagornLast)
        return PelagornTakes(wId, nGameType, nMachineNo);
    return false;
}

void CNetClient::DropUnbuiltGameAnswer(const char* pszHandler, const char* pszGame,
                                       int32_t nGameType, int32_t nMachineNo)
{
    // Logged under the caller's handler name, with the machine number zero-padded to three digits:
    // type 2, machine 7 logs as "2:007".
    CX_LOG_SYSTEM(pszHandler,
                  "the %s game is not part of this program yet; answer for %d:%03d dropped",
                  pszGame, nGameType, nMachineNo);
}

// ---- connection events ----

void CNetClient::OnConnected()
{
    if (CWndLogin* pLogin = CurrentScreen<CWndLogin>())
        pLogin->OnConnected();
}

void CNetClient::OnConnectFailed()
{
    if (CWndLogin* pLogin = CurrentScreen<CWndLogin>())
        pLogin->OnConnectFailed();
}

void CNetClient::OnDisconnected()
{
    // While the login screen is current, a lost connection is reported to it as a failed connect,
    // and the shutdown message below is skipped.
    if (CWndLogin* pLogin = CurrentScreen<CWndLogin>()) {
        pLogin->OnConnectFailed();
        return;
    }
    CX_LOG_ERROR("CNetClient::OnDisconnected", "connection to the server lost.");
    // The games ask for nothing more: no request of theirs is refused or given up for want of
    // the connection.
    if (g_pGameDeckList)
        g_pGameDeckList->NotifyConnectionLost();
    // Without a main message box the loss is only logged.
    if (CDlgCommon* pBox = MainMessageBox())
        pBox->ShowMessage("서버 연결이 끊어졌습니다.\n프로그램을 종료합니다.", "서버연결", true, -1,
                          -1);
    else
        CX_LOG_ERROR("CNetClient::OnDisconnected", "no message box to say so.");
}

// ---- login ----

void CNetClient::OnLoginResult(int32_t code)
{
    if (CWndLogin* pLogin = CurrentScreen<CWndLogin>())
        pLogin->AnsLogin(code);
}

void CNetClient::OnVersionCheckResult(bool accepted)
{
    if (CWndLogin* pLogin = CurrentScreen<CWndLogin>())
        pLogin->AnsVersionCheck(accepted);
}

void CNetClient::OnUserInfo()
{
    CWndLogin* pLogin = CurrentScreen<CWndLogin>();
    // The whole sequence runs only from the login screen; a user-info answer arriving on any other
    // screen is ignored.
    if (!pLogin)
        return;
    pLogin->AnsUserInfo();
    // Order matters: the login screen handles the answer first, then the mode is set, the window
    // repainted and the cursor shown, and the screen change comes last, after which the login
    // screen is no longer current.
    if (g_pAppCore)
        g_pAppCore->SetMode(3);
    if (g_hWndMain)
        platform::UpdateWindow(g_hWndMain);
    platform::ShowCursor(true);
    if (g_pWndMain)
        g_pWndMain->ChangeScreen(CWndMain::kScreenGame);
}

// ---- lobby ----

void CNetClient::OnPrizeNoticeA(const char16_t* name, int32_t gameType, int32_t machineNo,
                                int32_t symbol)
{
    CWndGameChatList* pList = LobbyChatList(CurrentScreen<CWndGame>());
    if (!pList)
        return;
    char szName[kNameBytes];
    // A null name becomes an empty string, and sizeof szName bounds the converted output.
    platform::Utf16ToCp949(name ? name : u"", szName, sizeof szName);
    pList->AddAppearMessage(szName, gameType, machineNo, symbol);
}

void CNetClient::OnPrizeNoticeB(const char16_t* name, int32_t gameType, int32_t machineNo,
                                int32_t symbol, uint32_t amount)
{
    CWndGameChatList* pList = LobbyChatList(CurrentScreen<CWndGame>());
    if (!pList)
        return;
    char szName[kNameBytes];
    platform::Utf16ToCp949(name ? name : u"", szName, sizeof szName);
    pList->AddJackpotMessage(szName, gameType, machineNo, symbol, amount);
}

void CNetClient::OnPrizeNoticeC(const CPrizeNotice& notice)
{
    CWndGame* pScreen = CurrentScreen<CWndGame>();
    // The chat panel is required for both outputs; the prize list and the chat message are then
    // each filled only if present.
    if (!pScreen || !pScreen->GetChat())
        return;
    char szName[kNameBytes];
    platform::Utf16ToCp949(notice.m_pszName ? notice.m_pszName : u"", szName, sizeof szName);
    if (CWndGamePrizeList* pPrizes = pScreen->GetChat()->GetPrizeList())
        pPrizes->AddPrize(notice.m_nGameType, notice.m_nMachineNo, szName, notice.m_abySymbols,
                          notice.m_nLine, notice.m_dwPrizeAmount, notice.m_nJackpotKind);
    if (CWndGameChatList* pList = LobbyChatList(pScreen))
        pList->AddPrizeMessage(szName, notice.m_nGameType, notice.m_nMachineNo, notice.m_nValue,
                               notice.m_dwAnnouncedAmount, notice.m_nJackpotKind);
}

void CNetClient::OnUserEnterLeave(bool entered, const char16_t* name)
{
    CWndGameChatList* pList = LobbyChatList(CurrentScreen<CWndGame>());
    if (!pList)
        return;
    char szName[kNameBytes];
    platform::Utf16ToCp949(name ? name : u"", szName, sizeof szName);
    // An entry adds two lobby-notice lines, the arrival and then a welcome; a departure adds one.
    // snprintf truncates to the 160-byte buffer.
    const uint32_t dwColour = CWndGameChatList::ChatColour(CWndGameChatList::kColourLobbyNotice);
    char szLine[160];
    if (entered) {
        std::snprintf(szLine, sizeof szLine, "%s님께서 입장하셨습니다.", szName);
        pList->AddText(szLine, dwColour);
        std::snprintf(szLine, sizeof szLine, "%s님 %s에 오신 걸 환영합니다♥", szName, "Brisvane");
    } else {
        std::snprintf(szLine, sizeof szLine, "%s님께서 퇴장하셨습니다.", szName);
    }
    pList->AddText(szLine, dwColour);
}

// The machine-select dialog's channel page of a list's game type; null for another screen or a
// type outside 1..4.
static CWndGameChannel* ChannelPage(int32_t page)
{
    CWndGame* pScreen = CNetClient::CurrentScreen<CWndGame>();
    CDlgMachineSelect* pDialog = pScreen ? pScreen->GetMachineSelect() : nullptr;
    return pDialog ? pDialog->GetPage(page) : nullptr;
}

void CNetClient::OnChannelInfoBegin(int32_t page, int32_t count)
{
    if (CWndGameChannel* pPage = ChannelPage(page))
        pPage->BeginList(count);
}

void CNetClient::OnChannelInfoEntry(int32_t page, int32_t machineNo, int32_t state)
{
    if (CWndGameChannel* pPage = ChannelPage(page))
        pPage->SetEntry(machineNo, state);
}

void CNetClient::OnChannelInfoEnd()
{
    // The end marker goes to the screen rather than a channel page, so it arrives even when the
    // machine-select dialog is missing.
    if (CWndGame* pGame = CurrentScreen<CWndGame>())
        pGame->AnsMachineListEnd();
}

void CNetClient::OnMachineSelectResult(int32_t code, int32_t deckIndex, int32_t gameType,
                                       int32_t machineNo)
{
    CWndGame* pScreen = CurrentScreen<CWndGame>();
    if (!pScreen)
        return;
    // Any nonzero code is passed on unchanged as a refusal; only code 0 carries the deck index and
    // machine key.
    if (code != 0)
        pScreen->AnsMachineSelectRefused(code);
    else
        pScreen->AnsMachineSelect(deckIndex, gameType, machineNo);
}

void CNetClient::OnCoinCharged(int32_t kind)
{
    if (CWndGame* pScreen = CurrentScreen<CWndGame>())
        pScreen->AnsCoinCharged(kind);
}

void CNetClient::OnPurseChanged()
{
    if (CWndGame* pScreen = CurrentScreen<CWndGame>()) {
        // Any purse change refreshes both the money and the gift-ticket display.
        pScreen->RefreshMoney();
        pScreen->RefreshGiftTickets();
    }
}

void CNetClient::OnGiftTicketCount()
{
    if (CWndGame* pScreen = CurrentScreen<CWndGame>())
        pScreen->AnsGiftTicketUpdate();
}

void CNetClient::OnChargeRequestResult(int32_t code)
{
    if (CWndGame* pScreen = CurrentScreen<CWndGame>())
        pScreen->AnsChargeRequest(code);
}

void CNetClient::OnExchangeRequestResult(int32_t code)
{
    if (CWndGame* pScreen = CurrentScreen<CWndGame>())
        pScreen->AnsExchangeRequest(code);
}

void CNetClient::OnDeckSwap()
{
    if (CWndGame* pScreen = CurrentScreen<CWndGame>())
        pScreen->SyncDecks();
}

void CNetClient::OnMachineRemove(int32_t code)
{
    if (CWndGame* pScreen = CurrentScreen<CWndGame>())
        pScreen->AnsMachineRemove(code);
}

void CNetClient::OnGiftTicketInfo(float rate, uint32_t a, uint32_t b)
{
    CWndGame* pScreen = CurrentScreen<CWndGame>();
    // The ticket info is dropped when the change-ticket dialog is absent.
    if (pScreen && pScreen->GetChangeTicket())
        pScreen->GetChangeTicket()->SetTicketInfo(rate, a, b);
}

void CNetClient::OnGiftTicketExchanged(uint32_t c, uint32_t d)
{
    if (CWndGame* pScreen = CurrentScreen<CWndGame>())
        pScreen->AnsGiftTicketExchange(c, d);
}

void CNetClient::OnGiftTicketFailed(int32_t code)
{
    if (CWndGame* pScreen = CurrentScreen<CWndGame>())
        pScreen->AnsGiftTicketFail(code);
}

void CNetClient::OnReserveInfoEntry(const CReserveInfoEntry& entry)
{
    if (CWndGame* pScreen = CurrentScreen<CWndGame>())
        pScreen->AnsReserveInfo(entry);
}

void CNetClient::OnReserveInfoEnd()
{
    // The entries are all there; nothing further.
}

void CNetClient::OnReserveStatus(int32_t hours)
{
    CWndGame* pScreen = CurrentScreen<CWndGame>();
    if (pScreen && pScreen->GetReserveMachine())
        pScreen->GetReserveMachine()->SetMaxHours(hours);
}

// The last machine number is unused; the reservation dialog's decks are refreshed only while it is
// shown.
void CNetClient::OnReserveStatusList(int32_t)
{
    CWndGame* pScreen = CurrentScreen<CWndGame>();
    CDlgReserveMachine* pDialog = pScreen ? pScreen->GetReserveMachine() : nullptr;
    if (pDialog && pDialog->IsVisible())
        pDialog->RefreshDecks();
}

void CNetClient::OnReserveResult(const CReserveResult& result)
{
    CWndGameChatList* pList = LobbyChatList(CurrentScreen<CWndGame>());
    if (!pList)
        return;
    char szMachines[64];
    // Each number is zero-padded to three digits: 5, 12, 0 and 130 give "[005] [012] [000] [130]".
    std::snprintf(szMachines, sizeof szMachines, "[%03d] [%03d] [%03d] [%03d]",
                  result.m_awMachineNo[0], result.m_awMachineNo[1], result.m_awMachineNo[2],
                  result.m_awMachineNo[3]);
    char szLine[160];
    // An approval is added in the system colour and a refusal in the reserve-refused colour; both
    // lines carry the same machine list and hours.
    if (result.m_bApproved) {
        std::snprintf(szLine, sizeof szLine, "%s %d시간 기계 예약이 승인되었습니다.", szMachines,
                      result.m_wHours);
        pList->AddText(szLine, CWndGameChatList::ChatColour(CWndGameChatList::kColourSystem));
    } else {
        std::snprintf(szLine, sizeof szLine, "%s %d시간 기계 예약이 거부되었습니다.", szMachines,
                      result.m_wHours);
        pList->AddText(szLine,
                       CWndGameChatList::ChatColour(CWndGameChatList::kColourReserveRefused));
    }
}

// The machine-info dialog while it is shown on the lobby screen, else null.
static CDlgMachineInfo* ShownMachineInfo()
{
    CWndGame* pScreen = CNetClient::CurrentScreen<CWndGame>();
    CDlgMachineInfo* pDialog = pScreen ? pScreen->GetMachineInfo() : nullptr;
    return pDialog && pDialog->IsVisible() ? pDialog : nullptr;
}

void CNetClient::OnDeckLogEntry(const CMachineLogEntry& entry)
{
    CDlgMachineInfo* pDialog = ShownMachineInfo();
    if (!pDialog || !g_pGameDeckList)
        return;
    // The deck hosting the key; a key no deck hosts is dropped.
    CGameBase* pGame = FindGame(entry.m_nGameType, entry.m_nMachineNo);
    // A row is added only when the dialog is shown, the key's game is found and the dialog has a
    // log for that game's deck index. The row takes the game's own type, then m_dwB cast to
    // signed, then m_dwA.
    CWndDeckLog* pLog = pDialog->GetDeckLog(g_pGameDeckList->IndexOf(pGame));
    if (pGame && pLog)
        pLog->AddRow(pGame->m_nGameType, entry.m_nMonth, entry.m_nDay, entry.m_nHour,
                     entry.m_nMinute, entry.m_nValue, static_cast<int32_t>(entry.m_dwB),
                     entry.m_dwA);
}

void CNetClient::OnGameLogEntry(const CMachineLogEntry& entry)
{
    CDlgMachineInfo* pDialog = ShownMachineInfo();
    // Unlike the deck log, the game log keeps the entry's own key and needs no deck lookup.
    if (pDialog && pDialog->GetGameLog())
        pDialog->GetGameLog()->AddRow(entry.m_nGameType, entry.m_nMachineNo, entry.m_nMonth,
                                      entry.m_nDay, entry.m_nHour, entry.m_nMinute, entry.m_nValue,
                                      static_cast<int32_t>(entry.m_dwB), entry.m_dwA);
}

void CNetClient::OnMachineLogEnd()
{
    // The entries are all there; nothing further.
}

void CNetClient::OnStaffCallResult(int32_t flag)
{
    CWndGame* pScreen = CurrentScreen<CWndGame>();
    if (pScreen && pScreen->GetInquiry())
        pScreen->GetInquiry()->SetCallState(flag != 0);
}

void CNetClient::OnMachineRelease(int32_t gameType, int32_t machineNo)
{
    CWndGame* pScreen = CurrentScreen<CWndGame>();
    if (!pScreen)
        return;
    // A found row is reset to a default-constructed state. An unknown key skips the reset, but the
    // decks are still resynced.
    if (CMachineState* pRow = GetMachineTable().Find(gameType, machineNo))
        *pRow = CMachineState{};
    pScreen->SyncDecks();
}

void CNetClient::OnNotice(const char16_t* text)
{
    CWndGame* pScreen = CurrentScreen<CWndGame>();
    CWndGameNotice* pLine = pScreen ? pScreen->GetNotice() : nullptr;
    if (!pLine)
        return;
    char szText[kNoticeBytes];
    platform::Utf16ToCp949(text ? text : u"", szText, sizeof szText);
    // A single notice replaces whatever was pending before it is queued.
    pLine->ClearPending();
    pLine->AddNotice(szText);
    ShowWhenHidden(pLine);
}

void CNetClient::OnNoticeListBegin()
{
    // A list arrives as Begin, then Entry for each notice, then End: Begin clears the pending
    // notices, each entry appends, and End starts the display if the line is hidden.
    if (CWndGameNotice* pLine = InfoNoticeLine(CurrentScreen<CWndGame>()))
        pLine->ClearPending();
}

void CNetClient::OnNoticeListEntry(const char16_t* text)
{
    CWndGameNotice* pLine = InfoNoticeLine(CurrentScreen<CWndGame>());
    if (!pLine)
        return;
    char szText[kNoticeBytes];
    platform::Utf16ToCp949(text ? text : u"", szText, sizeof szText);
    pLine->AddNotice(szText);
}

void CNetClient::OnNoticeListEnd()
{
    ShowWhenHidden(InfoNoticeLine(CurrentScreen<CWndGame>()));
}

void CNetClient::OnChatLine(const char16_t* name, const char16_t* text, bool bit2, bool bit7,
                            bool bit0, bool bit3)
{
    CWndGame* pScreen = CurrentScreen<CWndGame>();
    if (!pScreen)
        return;
    char szName[kNameBytes];
    char szText[kChatBytes];
    platform::Utf16ToCp949(name ? name : u"", szName, sizeof szName);
    platform::Utf16ToCp949(text ? text : u"", szText, sizeof szText);
    CDlgInquiry* pInquiry = pScreen->GetInquiry();
    // A 40-byte name, the colon, a 256-byte text and the terminator total 298 bytes, so the
    // "%s:%s" line is never cut.
    char szLine[320];

    CWndGameChatList* pList = LobbyChatList(pScreen);
    // The flags are tested in a fixed order, and the first that applies decides. bit2 sends the
    // bare text, without its name, to the lobby in the system colour.
    if (bit2) {
        if (pList)
            pList->AddText(szText, CWndGameChatList::ChatColour(CWndGameChatList::kColourSystem));
        return;
    }
    // bit7 marks an operator line, prefixed with the operator label. Without bit0 it goes to the
    // lobby in the notice colour; with bit0 it goes to the inquiry dialog.
    if (bit7) {
        std::snprintf(szLine, sizeof szLine, "운영자:%s", szText);
        if (!bit0) {
            if (pList)
                pList->AddText(szLine,
                               CWndGameChatList::ChatColour(CWndGameChatList::kColourLobbyNotice));
            return;
        }
        if (!pInquiry)
            return;
        // A hidden dialog or a call state that is off is switched on first, so an operator reply
        // reaches the inquiry list whenever the dialog has one.
        if (!pInquiry->IsVisible() || !pInquiry->GetCallState())
            pInquiry->SetCallState(true);
        if (pInquiry->GetList())
            pInquiry->GetList()->AddText(szLine, kInquiryLineColour);
        return;
    }
    // With neither bit2 nor bit7 set, a bit0 line is dropped here.
    if (bit0)
        return;  // another player's inquiry line: not for this client
    std::snprintf(szLine, sizeof szLine, "%s:%s", szName, szText);
    // bit3 opens the inquiry dialog if it is hidden, but the line is added only while the call
    // state is on; otherwise the line goes to the lobby chat colour.
    if (bit3) {
        if (!pInquiry)
            return;
        if (!pInquiry->IsVisible())
            pInquiry->Show(true);
        if (pInquiry->GetCallState() && pInquiry->GetList())
            pInquiry->GetList()->AddText(szLine, kInquiryLineColour);
        return;
    }
    if (pList)
        pList->AddText(szLine, CWndGameChatList::ChatColour(CWndGameChatList::kColourChat));
}

void CNetClient::OnExchangeDone(uint32_t amount)
{
    if (CWndGame* pScreen = CurrentScreen<CWndGame>())
        pScreen->AnsExchangeDone(amount);
}

// Like OnExchangeDone, the amount goes straight to the lobby screen, and the answer is dropped on
// any other screen.
void CNetClient::OnChargeRefused(uint32_t amount)
{
    if (CWndGame* pScreen = CurrentScreen<CWndGame>())
        pScreen->AnsChargeRefused(amount);
}
