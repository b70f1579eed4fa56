// Decoding of received messages by id: the login, lobby, money, reservation and notice answers
// here, the games' families in NetworkGameDispatch.cpp. A lobby answer's missing trailing fields
// read as 0 (or as the value the parser names), except that the money and gift tickets are written
// only from an answer read whole.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "MessageIds.h"
#include "NetFieldReader.h"
#include "NetLog.h"
#include "NetworkClient.h"

using namespace netmsg;

namespace {

// The gift-ticket rate of an answer 110 that ends before it.
constexpr float kDefaultGiftTicketRate = 0.1f;

// Money and gift tickets are written only from an answer read whole; one cut short is logged and
// dropped (a dialog that waits for it is freed by its own time limit).
bool MoneyAnswerWhole(uint16_t wId, const CNetFieldReader& reader)
{
    if (reader.Whole())
        return true;
    char szText[64];
    std::snprintf(szText, sizeof szText, "answer %u cut short: dropped", unsigned(wId));
    NetLogError("NetworkClient::DispatchMessage", szText);
    return false;
}

}  // namespace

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
    case MsgVersionCheckResult:
        OnVersionCheckResult(reader.U8() == 1);
        return true;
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
    case MsgDeckSwap:
        ParseMachineTable(reader);
        OnDeckSwap();
        return true;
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
        if (MoneyAnswerWhole(wId, reader)) {
            m_table.m_nMoney = int32_t(dwMoney);
            OnCoinCharged(byKind);
        }
        return true;
    }
    case MsgGiftTicketCount: {
        const uint32_t dwGiftTickets = reader.U32();
        reader.Skip(1);  // a byte the client does not use
        if (MoneyAnswerWhole(wId, reader)) {
            m_table.m_nGiftTickets = int32_t(dwGiftTickets);
            OnGiftTicketCount();
        }
        return true;
    }
    case MsgChargeRequestResult:
        OnChargeRequestResult(reader.U8());
        return true;
    case MsgExchangeRequestResult:
        ParseExchangeRequestResult(reader);
        return true;
    case MsgGiftTicket:
        ParseGiftTicket(reader);
        return true;
    case MsgExchangeDone:
        OnExchangeDone(reader.U32());
        return true;
    case MsgChargeRefused:
        OnChargeRefused(reader.U32());
        return true;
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
    if (byCode == 0)
        m_table.m_byLoggedIn = 1;
    OnLoginResult(byCode);
}

void NetworkClient::ParseUserInfo(CNetFieldReader& reader)
{
    reader.U8();
    char16_t szName[CMachineTable::kNicknameUnits / 2 + 1] = {};
    reader.Text(szName, CMachineTable::kNicknameUnits);
    std::fill(std::begin(m_table.m_szNickname), std::end(m_table.m_szNickname), u'\0');
    std::copy(std::begin(szName), std::end(szName), m_table.m_szNickname);
    m_table.m_nMoney = int32_t(reader.U32());
    m_table.m_nGiftTickets = int32_t(reader.U32());
    ParseMachineTable(reader);
    OnUserInfo();
}

void NetworkClient::ParseChannelInfo(CNetFieldReader& reader)
{
    const int32_t nPage = reader.U8();
    const uint16_t wCount = reader.U16();
    OnChannelInfoBegin(nPage, wCount);
    for (int32_t i = 0; i < wCount && reader.GetRemaining() > 0; ++i) {
        const uint16_t wNumber = reader.U16();
        const int32_t nState = reader.U8();
        if (!reader.Whole())
            break;  // an entry cut short is none
        OnChannelInfoEntry(nPage, wNumber, nState);
    }
    OnChannelInfoEnd();
}

void NetworkClient::ParseMachineSelectResult(CNetFieldReader& reader)
{
    const int32_t nCode = reader.U8();
    if (nCode != 0) {
        OnMachineSelectResult(nCode, 0, 0, 0);
        return;
    }
    const int32_t nDeck = reader.U8();
    const MachineKey key = reader.Key();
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
    if (!MoneyAnswerWhole(MsgExchangeRequestResult, reader))
        return;
    if (nCode == 0)
        m_table.m_nMoney = int32_t(dwMoney);
    OnExchangeRequestResult(nCode);
}

void NetworkClient::ParseMachineRemove(CNetFieldReader& reader)
{
    const int32_t nCode = reader.U8();
    if (nCode == 0)
        ParseMachineTable(reader);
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
        float fRate = reader.F32Or(kDefaultGiftTicketRate);
        // The rate is shown as a percentage: anything a dialog cannot show becomes 0.
        if (!std::isfinite(fRate) || fRate < 0.0f || fRate > 100.0f)
            fRate = 0.0f;
        const uint32_t dwA = reader.U32();
        reader.U32();
        const uint32_t dwB = reader.U32();
        OnGiftTicketInfo(fRate, dwA, dwB);
    } else if (nSubKind == 1) {
        const uint32_t dwMoney = reader.U32();
        const uint32_t dwGiftTickets = reader.U32();
        const uint32_t dwC = reader.U32();
        const uint32_t dwD = reader.U32();
        if (!MoneyAnswerWhole(MsgGiftTicket, reader))
            return;
        m_table.m_nMoney = int32_t(dwMoney);
        m_table.m_nGiftTickets = int32_t(dwGiftTickets);
        OnGiftTicketExchanged(dwC, dwD);
    }
}
