// Decoding of received messages by id: the login, lobby, money, reservation and notice answers
// here, the games' families in NetworkGameDispatch.cpp. A lobby answer is whole or it is nothing:
// its fields are read into a record first, and only an answer read whole writes the machine table,
// the money, the gift tickets or reaches a handler. One cut short is logged and dropped (a screen
// that waits for it is freed by its own time limit); one that carried the player's money or gift
// tickets has them asked again (ReqPurse), so the lobby's labels do not stay behind.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "MessageIds.h"
#include "NetFieldReader.h"
#include "NetLog.h"
#include "NetworkClient.h"

using namespace netmsg;

bool NetworkClient::LobbyAnswerCut(uint16_t wId, const CNetFieldReader& reader)
{
    if (reader.Whole())
        return false;
    char szText[64];
    std::snprintf(szText, sizeof szText, "answer %u cut short: dropped", unsigned(wId));
    NetLogError("NetworkClient::LobbyAnswerCut", szText);
    return true;
}

// Reads the id and hands the body to the dispatcher of its concern; request ids and unknown ids are
// ignored.
void NetworkClient::DispatchMessage(HiByteBuffer& buffer)
{
    CNetFieldReader reader(buffer);
    const uint16_t wId = reader.U16();
    if (!reader.Whole())
        return;
    if (DispatchLobbyMessage(wId, reader) || DispatchMoneyMessage(wId, reader) ||
        DispatchReserveMessage(wId, reader) || DispatchNoticeMessage(wId, reader))
        return;
    if (wId >= kJixFirst && wId <= kJixLast)
        DispatchJixMessage(wId, reader);
    else if (wId >= kMorvaneFirst && wId <= kMorvaneLast)
        DispatchMorvaneMessage(wId, reader);
    else if (wId >= kPelagornFirst && wId <= kPelagornLast)
        DispatchPelagornMessage(wId, reader);
}

// Login, channel and machine choice, chat, deck changes and the keep-alive echo.
bool NetworkClient::DispatchLobbyMessage(uint16_t wId, CNetFieldReader& reader)
{
    switch (wId) {
    case MsgVersionCheckResult: {
        const uint8_t byResult = reader.U8();
        if (!LobbyAnswerCut(wId, reader))
            OnVersionCheckResult(byResult == 1);
        return true;
    }
    case MsgLoginResult:
        ParseLoginResult(reader);
        return true;
    case MsgUserInfo:
        ParseUserInfo(reader);
        return true;
    case MsgChannelInfo:
        ParseChannelInfo(reader);
        return true;
    case MsgMachineSelectResult:
        ParseMachineSelectResult(reader);
        return true;
    case MsgChatLine:
        ParseChatLine(reader);
        return true;
    case MsgDeckSwap: {
        const CMachineRows rows = ParseMachineTable(reader);
        if (LobbyAnswerCut(wId, reader))
            return true;
        m_table.SetRows(rows);
        OnDeckSwap();
        return true;
    }
    case MsgMachineRemove:
        ParseMachineRemove(reader);
        return true;
    case MsgUserEnterLeave:
        ParseUserEnterLeave(reader);
        return true;
    case MsgMachineRelease:
        ParseMachineRelease(reader);
        return true;
    case MsgPing:
        return true;  // the keep-alive's echo carries nothing the client uses
    default:
        return false;
    }
}

// The player's money and gift tickets: charges, exchanges and their refusals.
bool NetworkClient::DispatchMoneyMessage(uint16_t wId, CNetFieldReader& reader)
{
    switch (wId) {
    case MsgCoinCharged: {
        const uint32_t dwMoney = reader.U32();
        const uint8_t byKind = reader.U8();
        if (LobbyAnswerCut(wId, reader)) {
            ReqPurse();
            return true;
        }
        m_table.m_nMoney = int32_t(dwMoney);
        OnCoinCharged(byKind);
        return true;
    }
    case MsgGiftTicketCount: {
        const uint32_t dwGiftTickets = reader.U32();
        reader.Skip(1);  // a byte the client does not use
        if (LobbyAnswerCut(wId, reader)) {
            ReqPurse();
            return true;
        }
        m_table.m_nGiftTickets = int32_t(dwGiftTickets);
        OnGiftTicketCount();
        return true;
    }
    case MsgChargeRequestResult: {
        const int32_t nCode = reader.U8();
        if (!LobbyAnswerCut(wId, reader))
            OnChargeRequestResult(nCode);
        return true;
    }
    case MsgExchangeRequestResult:
        ParseExchangeRequestResult(reader);
        return true;
    case MsgGiftTicket:
        ParseGiftTicket(reader);
        return true;
    case MsgExchangeDone:
    case MsgChargeRefused: {
        const uint32_t dwAmount = reader.U32();
        if (LobbyAnswerCut(wId, reader))
            return true;
        if (wId == MsgExchangeDone)
            OnExchangeDone(dwAmount);
        else
            OnChargeRefused(dwAmount);
        return true;
    }
    default:
        return false;
    }
}

// Machine reservations, the machine log and the staff call.
bool NetworkClient::DispatchReserveMessage(uint16_t wId, CNetFieldReader& reader)
{
    switch (wId) {
    case MsgReserveInfo:
        ParseReserveInfo(reader);
        return true;
    case MsgReserveStatus:
        ParseReserveStatus(reader);
        return true;
    case MsgReserveResult:
        ParseReserveResult(reader);
        return true;
    case MsgMachineLog:
        ParseMachineLog(reader);
        return true;
    case MsgStaffCallResult:
        ParseStaffCallResult(reader);
        return true;
    default:
        return false;
    }
}

// Prize notices and the operator's notices.
bool NetworkClient::DispatchNoticeMessage(uint16_t wId, CNetFieldReader& reader)
{
    switch (wId) {
    case MsgPrizeNoticeA:
        ParsePrizeNoticeA(reader);
        return true;
    case MsgPrizeNoticeB:
        ParsePrizeNoticeB(reader);
        return true;
    case MsgPrizeNoticeC:
        ParsePrizeNoticeC(reader);
        return true;
    case MsgNotice:
        ParseNotice(reader);
        return true;
    case MsgNoticeList:
        ParseNoticeList(reader);
        return true;
    default:
        return false;
    }
}

void NetworkClient::ParseLoginResult(CNetFieldReader& reader)
{
    const uint8_t byCode = reader.U8();
    if (LobbyAnswerCut(MsgLoginResult, reader))
        return;
    if (byCode == 0)
        m_table.m_byLoggedIn = 1;
    OnLoginResult(byCode);
}

void NetworkClient::ParseUserInfo(CNetFieldReader& reader)
{
    reader.U8();
    char16_t szName[CMachineTable::kNicknameUnits / 2 + 1] = {};
    reader.Text(szName, CMachineTable::kNicknameUnits);
    const uint32_t dwMoney = reader.U32();
    const uint32_t dwGiftTickets = reader.U32();
    const CMachineRows rows = ParseMachineTable(reader);
    // The answer to ReqPurse: only the money and gift tickets are asked for; the rows are the
    // machines', which their own answers keep.
    const bool bPurse = m_bPurseAsked;
    m_bPurseAsked = false;
    if (LobbyAnswerCut(MsgUserInfo, reader))
        return;
    if (bPurse) {
        m_table.m_nMoney = int32_t(dwMoney);
        m_table.m_nGiftTickets = int32_t(dwGiftTickets);
        OnPurseChanged();
        return;
    }
    std::fill(std::begin(m_table.m_szNickname), std::end(m_table.m_szNickname), u'\0');
    std::copy(std::begin(szName), std::end(szName), m_table.m_szNickname);
    m_table.m_nMoney = int32_t(dwMoney);
    m_table.m_nGiftTickets = int32_t(dwGiftTickets);
    m_table.SetRows(rows);
    OnUserInfo();
}

void NetworkClient::ParseChannelInfo(CNetFieldReader& reader)
{
    struct Entry {
        int32_t nMachineNo;
        int32_t nState;
    };
    const int32_t nPage = reader.U8();
    const uint16_t wCount = reader.U16();
    // A count the body does not hold stops the reading at the body's end.
    std::vector<Entry> entries;
    for (int32_t i = 0; i < wCount && reader.Whole(); ++i) {
        const int32_t nMachineNo = reader.U16();
        entries.push_back({nMachineNo, reader.U8()});
    }
    if (LobbyAnswerCut(MsgChannelInfo, reader))
        return;
    OnChannelInfoBegin(nPage, wCount);
    for (const Entry& entry : entries)
        OnChannelInfoEntry(nPage, entry.nMachineNo, entry.nState);
    OnChannelInfoEnd();
}

void NetworkClient::ParseMachineSelectResult(CNetFieldReader& reader)
{
    const int32_t nCode = reader.U8();
    // A refusal carries nothing more.
    const int32_t nDeck = nCode == 0 ? reader.U8() : 0;
    const MachineKey key = nCode == 0 ? reader.Key() : MachineKey{};
    if (LobbyAnswerCut(MsgMachineSelectResult, reader))
        return;
    if (nCode != 0) {
        OnMachineSelectResult(nCode, 0, 0, 0);
        return;
    }
    if (CMachineState* pRow = m_table.FindByIndex(nDeck)) {
        *pRow = CMachineState{};
        pRow->m_nIndex = nDeck;
        pRow->m_nGameType = key.nGameType;
        pRow->m_nMachineNo = key.nMachineNo;
    }
    OnMachineSelectResult(0, nDeck, key.nGameType, key.nMachineNo);
}

void NetworkClient::ParseExchangeRequestResult(CNetFieldReader& reader)
{
    const int32_t nCode = reader.U8();
    const uint32_t dwMoney = nCode == 0 ? reader.U32() : 0;
    if (LobbyAnswerCut(MsgExchangeRequestResult, reader)) {
        if (nCode == 0)
            ReqPurse();
        return;
    }
    if (nCode == 0)
        m_table.m_nMoney = int32_t(dwMoney);
    OnExchangeRequestResult(nCode);
}

void NetworkClient::ParseMachineRemove(CNetFieldReader& reader)
{
    const int32_t nCode = reader.U8();
    // Only a removal carries the table.
    const CMachineRows rows = nCode == 0 ? ParseMachineTable(reader) : CMachineRows{};
    if (LobbyAnswerCut(MsgMachineRemove, reader))
        return;
    if (nCode == 0)
        m_table.SetRows(rows);
    OnMachineRemove(nCode);
}

void NetworkClient::ParseGiftTicket(CNetFieldReader& reader)
{
    const int32_t nCode = reader.U8();
    if (nCode != 0) {
        OnGiftTicketFailed(nCode);
        return;
    }
    const int32_t nSubKind = reader.U8();
    if (nSubKind == 0) {
        float fRate = reader.F32();
        const uint32_t dwA = reader.U32();
        reader.U32();
        const uint32_t dwB = reader.U32();
        if (LobbyAnswerCut(MsgGiftTicket, reader))
            return;
        // The rate is shown as a percentage: anything a dialog cannot show becomes 0.
        if (!std::isfinite(fRate) || fRate < 0.0f || fRate > 100.0f)
            fRate = 0.0f;
        OnGiftTicketInfo(fRate, dwA, dwB);
    } else if (nSubKind == 1) {
        const uint32_t dwMoney = reader.U32();
        const uint32_t dwGiftTickets = reader.U32();
        const uint32_t dwC = reader.U32();
        const uint32_t dwD = reader.U32();
        if (LobbyAnswerCut(MsgGiftTicket, reader)) {
            ReqPurse();
            return;
        }
        m_table.m_nMoney = int32_t(dwMoney);
        m_table.m_nGiftTickets = int32_t(dwGiftTickets);
        OnGiftTicketExchanged(dwC, dwD);
    }
}
