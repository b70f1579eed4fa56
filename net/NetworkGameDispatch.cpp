// Decoding of the three games' answers, one dispatcher per family. Every answer starts with the
// machine key; a body cut before it reaches no game and is dropped. An answer the machine's game
// does not take (TakesGameAnswer) is logged and dropped whole. An answer is whole or it is nothing:
// one whose body lacks a field it carries is handed to its game as a refusal of the request it
// answers (an enter answer as a failed enter) and writes nothing. A whole one writes the credit,
// win and score it carries into the row of its key (when there is one), and the money or gift
// tickets into the table, before its handler runs. The money and gift tickets an answer carries are
// the player's even when its game does not take it (KeepPurse).
#include <algorithm>
#include <cstdio>

#include "MessageIds.h"
#include "NetFieldReader.h"
#include "NetLog.h"
#include "NetworkClient.h"

using namespace netmsg;

namespace {

// A record filled from the body when all of it is there.
template <class Record>
Record ReadRecord(CNetFieldReader& reader)
{
    Record record;
    record.m_bComplete = reader.Bytes(record.m_abyData, record.kSize);
    return record;
}

// A flag byte, then a record that follows only when the flag is set.
template <class Record>
struct Flagged {
    bool bSet = false;
    Record record;

    const Record* Get() const { return bSet ? &record : nullptr; }
    const uint8_t* Bytes() const { return bSet ? record.m_abyData : nullptr; }
};

template <class Record>
Flagged<Record> ReadFlagged(CNetFieldReader& reader)
{
    Flagged<Record> flagged;
    flagged.bSet = reader.U8() != 0;
    if (flagged.bSet)
        flagged.record = ReadRecord<Record>(reader);
    return flagged;
}

// Where an answer record holds the machine's meters; a win offset of -1 leaves the win alone.
struct MeterOffsets {
    int32_t nCredit;
    int32_t nScore;
    int32_t nWin;
};

// The meters an answer carries for its machine's row (none, credit alone, credit and score, or all
// three), written only once the machine's game has taken the whole answer.
struct Meters {
    bool bCredit = false;
    bool bScore = false;
    bool bWin = false;
    uint32_t dwCredit = 0;
    uint32_t dwScore = 0;
    uint32_t dwWin = 0;

    static Meters Credit(uint32_t dwCredit) { return {true, false, false, dwCredit, 0, 0}; }
    static Meters CreditScore(uint32_t dwCredit, uint32_t dwScore)
    {
        return {true, true, false, dwCredit, dwScore, 0};
    }
    static Meters All(uint32_t dwCredit, uint32_t dwWin, uint32_t dwScore)
    {
        return {true, true, true, dwCredit, dwScore, dwWin};
    }
    static Meters At(const uint8_t* pRecord, MeterOffsets at)
    {
        Meters meters = CreditScore(BlockU32(pRecord, at.nCredit), BlockU32(pRecord, at.nScore));
        if (at.nWin >= 0) {
            meters.bWin = true;
            meters.dwWin = BlockU32(pRecord, at.nWin);
        }
        return meters;
    }
};

// Two (credit, score) or three (credit, win, score) uint32 values.
Meters ReadMeters2(CNetFieldReader& reader)
{
    const uint32_t dwCredit = reader.U32();
    return Meters::CreditScore(dwCredit, reader.U32());
}

Meters ReadMeters3(CNetFieldReader& reader)
{
    const uint32_t dwCredit = reader.U32();
    const uint32_t dwWin = reader.U32();
    return Meters::All(dwCredit, dwWin, reader.U32());
}

void StoreMeters(CMachineTable& table, MachineKey key, const Meters& meters)
{
    CMachineState* pRow = table.Find(key.nGameType, key.nMachineNo);
    if (!pRow)
        return;
    if (meters.bCredit)
        pRow->m_nCredit = int32_t(meters.dwCredit);
    if (meters.bScore)
        pRow->m_nScore = int32_t(meters.dwScore);
    if (meters.bWin)
        pRow->m_nWin = int32_t(meters.dwWin);
}

// Key, result flag and record, with the meters the record holds.
template <class Record>
struct KeyedRecord {
    MachineKey key;
    bool bOk = false;
    Record record;
    Meters meters;
};

template <class Record>
KeyedRecord<Record> ReadKeyedRecord(CNetFieldReader& reader, MeterOffsets at)
{
    KeyedRecord<Record> answer;
    answer.key = reader.Key();
    answer.bOk = reader.U8() != 0;
    answer.record = ReadRecord<Record>(reader);
    answer.meters = Meters::At(answer.record.m_abyData, at);
    return answer;
}

// Coin-in answers of every family: result, the player's money, key, and on success the credit.
struct CoinIn {
    int32_t nResult = 0;
    uint32_t dwMoney = 0;
    MachineKey key;
    Meters meters;

    void Store(CMachineTable& table) const
    {
        table.m_nMoney = int32_t(dwMoney);
        StoreMeters(table, key, meters);
    }
};

CoinIn ReadCoinIn(CNetFieldReader& reader)
{
    CoinIn answer;
    answer.nResult = reader.U8();
    answer.dwMoney = reader.U32();
    answer.key = reader.Key();
    if (answer.nResult == 0)
        answer.meters = Meters::Credit(reader.U32());
    return answer;
}

// Ticket-out answers of Jix (with a win) and Morvane (without): meters, result, gift tickets.
struct TicketOut {
    MachineKey key;
    int32_t nResult = 0;
    uint32_t dwGiftTickets = 0;
    Meters meters;

    void Store(CMachineTable& table) const
    {
        table.m_nGiftTickets = int32_t(dwGiftTickets);
        StoreMeters(table, key, meters);
    }
};

TicketOut ReadTicketOut(CNetFieldReader& reader, bool bHasWin)
{
    TicketOut answer;
    answer.key = reader.Key();
    const uint32_t dwCredit = reader.U32();
    const uint32_t dwWin = bHasWin ? reader.U32() : 0;
    const uint32_t dwScore = reader.U32();
    answer.nResult = reader.U8();
    answer.dwGiftTickets = reader.U32();
    answer.meters =
        bHasWin ? Meters::All(dwCredit, dwWin, dwScore) : Meters::CreditScore(dwCredit, dwScore);
    return answer;
}

constexpr int32_t kMaxCardValue = 55;

}  // namespace

bool NetworkClient::GameAnswerTaken(uint16_t wId, const MachineKey& key)
{
    char szText[96];
    if (!key.bRead) {
        std::snprintf(szText, sizeof szText, "answer %u cut before its machine key: dropped",
                      unsigned(wId));
        NetLogError("NetworkClient::GameAnswerTaken", szText);
        return false;
    }
    if (TakesGameAnswer(wId, key.nGameType, key.nMachineNo))
        return true;
    std::snprintf(szText, sizeof szText,
                  "answer %u for machine %d/%d not taken by its game: dropped", unsigned(wId),
                  key.nGameType, key.nMachineNo);
    NetLogError("NetworkClient::GameAnswerTaken", szText);
    return false;
}

bool NetworkClient::GameAnswerCut(uint16_t wId, const MachineKey& key,
                                  const CNetFieldReader& reader)
{
    if (reader.Whole())
        return false;
    char szText[112];
    std::snprintf(szText, sizeof szText, "answer %u for machine %d/%d cut short: nothing written",
                  unsigned(wId), key.nGameType, key.nMachineNo);
    NetLogError("NetworkClient::GameAnswerCut", szText);
    return true;
}

void NetworkClient::KeepPurse(const CNetFieldReader& reader, const uint32_t* pMoney,
                              const uint32_t* pGiftTickets)
{
    if (!reader.Whole()) {
        ReqPurse();
        return;
    }
    if (pMoney)
        m_table.m_nMoney = int32_t(*pMoney);
    if (pGiftTickets)
        m_table.m_nGiftTickets = int32_t(*pGiftTickets);
    OnPurseChanged();
}

// The coin-in answer of every family.
void NetworkClient::TakeCoinIn(uint16_t wId, CNetFieldReader& reader, CoinInHandler handler)
{
    const CoinIn answer = ReadCoinIn(reader);
    if (!GameAnswerTaken(wId, answer.key)) {
        KeepPurse(reader, &answer.dwMoney, nullptr);
        return;
    }
    if (GameAnswerCut(wId, answer.key, reader)) {
        ReqPurse();
        (this->*handler)(kCutCoinInResult, answer.key.nGameType, answer.key.nMachineNo);
        return;
    }
    answer.Store(m_table);
    (this->*handler)(answer.nResult, answer.key.nGameType, answer.key.nMachineNo);
}

void NetworkClient::DispatchJixMessage(uint16_t wId, CNetFieldReader& reader)
{
    switch (wId) {
    case MsgJixEnter: {
        const MachineKey key = reader.Key();
        const Meters meters = ReadMeters3(reader);
        const auto spin = ReadRecord<CNetBlock<kJixSpinDataSize>>(reader);
        if (!GameAnswerTaken(wId, key))
            return;
        if (GameAnswerCut(wId, key, reader)) {
            OnJixEnter(key.nGameType, key.nMachineNo, nullptr);
            return;
        }
        StoreMeters(m_table, key, meters);
        OnJixEnter(key.nGameType, key.nMachineNo, spin.m_abyData);
        return;
    }
    case MsgJixCoinIn:
        TakeCoinIn(wId, reader, &NetworkClient::OnJixCoinIn);
        return;
    case MsgJixPlayStart: {
        const MachineKey key = reader.Key();
        const bool bGranted = reader.U8() != 0;
        const uint32_t dwValue = bGranted ? reader.U32() : 0;
        const Meters meters = ReadMeters3(reader);
        if (!GameAnswerTaken(wId, key))
            return;
        if (GameAnswerCut(wId, key, reader)) {
            OnJixAnswerCut(key.nGameType, key.nMachineNo, wId);
            return;
        }
        StoreMeters(m_table, key, meters);
        OnJixPlayStart(key.nGameType, key.nMachineNo, bGranted, dwValue);
        return;
    }
    case MsgJixBonus: {
        const MachineKey key = reader.Key();
        const Meters meters = ReadMeters3(reader);
        const bool bGranted = reader.U8() != 0;
        const uint32_t dwValue = bGranted ? reader.U32() : 0;
        if (!GameAnswerTaken(wId, key))
            return;
        if (GameAnswerCut(wId, key, reader)) {
            OnJixAnswerCut(key.nGameType, key.nMachineNo, wId);
            return;
        }
        StoreMeters(m_table, key, meters);
        OnJixBonus(key.nGameType, key.nMachineNo, bGranted, dwValue);
        return;
    }
    case MsgJixSpinData: {
        const MachineKey key = reader.Key();
        const Meters meters = ReadMeters3(reader);
        const auto spin = ReadFlagged<CNetBlock<kJixSpinDataSize>>(reader);
        if (!GameAnswerTaken(wId, key))
            return;
        if (GameAnswerCut(wId, key, reader)) {
            OnJixSpinData(key.nGameType, key.nMachineNo, false, nullptr);
            return;
        }
        StoreMeters(m_table, key, meters);
        OnJixSpinData(key.nGameType, key.nMachineNo, spin.bSet, spin.Bytes());
        return;
    }
    case MsgJixSpinEnd:
    case MsgJixGameFin: {
        const MachineKey key = reader.Key();
        // A refusal reaches the game too (it carries no meters).
        const bool bOk = reader.U8() != 0;
        const Meters meters = bOk ? ReadMeters3(reader) : Meters{};
        if (!GameAnswerTaken(wId, key))
            return;
        const bool bCut = GameAnswerCut(wId, key, reader);
        // Cut short, a spin end's or game finish's answer says nothing of it: it is no refusal
        // (a carried spin's refused end means the server voided the spin).
        if (bCut) {
            OnJixAnswerCut(key.nGameType, key.nMachineNo, wId);
            return;
        }
        const bool bTaken = bOk && !bCut;
        if (bTaken)
            StoreMeters(m_table, key, meters);
        if (wId == MsgJixSpinEnd)
            OnJixSpinEnd(key.nGameType, key.nMachineNo, bTaken);
        else
            OnJixGameFin(key.nGameType, key.nMachineNo, bTaken);
        return;
    }
    case MsgJixTicketOut: {
        const TicketOut answer = ReadTicketOut(reader, true);
        if (!GameAnswerTaken(wId, answer.key)) {
            KeepPurse(reader, nullptr, &answer.dwGiftTickets);
            return;
        }
        if (GameAnswerCut(wId, answer.key, reader)) {
            ReqPurse();
            OnJixAnswerCut(answer.key.nGameType, answer.key.nMachineNo, wId);
            return;
        }
        answer.Store(m_table);
        OnJixTicketOut(answer.key.nGameType, answer.key.nMachineNo, answer.nResult);
        return;
    }
    default:
        return;  // MsgJixAction has no answer
    }
}

// The double-up card of a Morvane machine, or its refusal (also of one cut short).
void NetworkClient::ParseMorvanePerformanceValue(CNetFieldReader& reader)
{
    const MachineKey key = reader.Key();
    const bool bOk = reader.U8() != 0;
    const uint32_t dwIndex = bOk ? reader.U32() : 0;
    const int32_t nValue = bOk ? reader.I32() : 0;
    const int32_t nFlag = bOk ? reader.U8() : 0;
    const uint32_t dwAmount = bOk ? reader.U32() : 0;
    if (!GameAnswerTaken(MsgMorvanePerformanceValue, key))
        return;
    // Even a refusal answers the game's pending request; dropped, it would stall the double-up.
    if (!bOk || GameAnswerCut(MsgMorvanePerformanceValue, key, reader)) {
        OnMorvanePerformanceRefused(key.nGameType, key.nMachineNo);
        return;
    }
    // An index past the game's entries is handed on all the same: only the card is not kept.
    OnMorvanePerformanceValue(key.nGameType, key.nMachineNo, dwIndex,
                              std::clamp(nValue, 0, kMaxCardValue), nFlag, dwAmount);
}

void NetworkClient::DispatchMorvaneMessage(uint16_t wId, CNetFieldReader& reader)
{
    switch (wId) {
    case MsgMorvaneEnter: {
        const MachineKey key = reader.Key();
        const Meters meters = ReadMeters2(reader);
        const auto spin = ReadRecord<CNetBlock<kMorvaneSpinDataSize>>(reader);
        if (!GameAnswerTaken(wId, key))
            return;
        if (GameAnswerCut(wId, key, reader)) {
            OnMorvaneEnter(key.nGameType, key.nMachineNo, nullptr);
            return;
        }
        StoreMeters(m_table, key, meters);
        OnMorvaneEnter(key.nGameType, key.nMachineNo, spin.m_abyData);
        return;
    }
    case MsgMorvaneCoinIn:
        TakeCoinIn(wId, reader, &NetworkClient::OnMorvaneCoinIn);
        return;
    case MsgMorvaneSpinData: {
        const MachineKey key = reader.Key();
        const Meters meters = ReadMeters2(reader);
        const auto spin = ReadFlagged<CNetBlock<kMorvaneSpinDataSize>>(reader);
        if (!GameAnswerTaken(wId, key))
            return;
        if (GameAnswerCut(wId, key, reader)) {
            OnMorvaneSpinData(key.nGameType, key.nMachineNo, false, nullptr);
            return;
        }
        StoreMeters(m_table, key, meters);
        OnMorvaneSpinData(key.nGameType, key.nMachineNo, spin.bSet, spin.Bytes());
        return;
    }
    case MsgMorvaneSpinEnd: {
        const MachineKey key = reader.Key();
        const bool bOk = reader.U8() != 0;
        if (!GameAnswerTaken(wId, key))
            return;
        // Cut short, the answer says nothing of the spin end: it is no refusal (a carried spin's
        // refused end means the server voided the spin).
        if (GameAnswerCut(wId, key, reader))
            OnMorvaneSpinEndCut(key.nGameType, key.nMachineNo);
        else
            OnMorvaneSpinEnd(key.nGameType, key.nMachineNo, bOk);
        return;
    }
    case MsgMorvaneTicketOut: {
        const TicketOut answer = ReadTicketOut(reader, false);
        if (!GameAnswerTaken(wId, answer.key)) {
            KeepPurse(reader, nullptr, &answer.dwGiftTickets);
            return;
        }
        if (GameAnswerCut(wId, answer.key, reader)) {
            ReqPurse();
            OnMorvaneTicketOut(answer.key.nGameType, answer.key.nMachineNo, 0);
            return;
        }
        answer.Store(m_table);
        OnMorvaneTicketOut(answer.key.nGameType, answer.key.nMachineNo, answer.nResult);
        return;
    }
    case MsgMorvanePerformanceValue:
        ParseMorvanePerformanceValue(reader);
        return;
    case MsgMorvaneGameFin: {
        const MachineKey key = reader.Key();
        // A refusal reaches the game too (it carries no meters).
        const bool bOk = reader.U8() != 0;
        const Meters meters = bOk ? ReadMeters2(reader) : Meters{};
        if (!GameAnswerTaken(wId, key))
            return;
        // Cut short, the answer says nothing of the finish: it is no refusal.
        if (GameAnswerCut(wId, key, reader)) {
            OnMorvaneGameFinCut(key.nGameType, key.nMachineNo);
            return;
        }
        if (bOk)
            StoreMeters(m_table, key, meters);
        OnMorvaneGameFin(key.nGameType, key.nMachineNo, bOk);
        return;
    }
    default:
        // 28 and 29 are acknowledgements with nothing to hand on; 31 and 32 have no answer.
        return;
    }
}

void NetworkClient::DispatchPelagornMessage(uint16_t wId, CNetFieldReader& reader)
{
    switch (wId) {
    case MsgPelagornEnter: {
        const MachineKey key = reader.Key();
        const auto record = ReadRecord<CPelagornEnterData>(reader);
        if (!GameAnswerTaken(wId, key))
            return;
        // A cut record is no state of the machine: the game reads it as a failed enter.
        if (!GameAnswerCut(wId, key, reader))
            StoreMeters(m_table, key, Meters::At(record.m_abyData, {0, 4, 8}));
        OnPelagornEnter(key.nGameType, key.nMachineNo, record);
        return;
    }
    case MsgPelagornCoinIn:
        TakeCoinIn(wId, reader, &NetworkClient::OnPelagornCoinIn);
        return;
    case MsgPelagorn36: {
        const auto answer = ReadKeyedRecord<CNetBlock<kPelagornCoinDropSize>>(reader, {0, 4, -1});
        if (!GameAnswerTaken(wId, answer.key))
            return;
        if (GameAnswerCut(wId, answer.key, reader)) {
            OnPelagorn36(answer.key.nGameType, answer.key.nMachineNo, false, nullptr);
            return;
        }
        StoreMeters(m_table, answer.key, answer.meters);
        OnPelagorn36(answer.key.nGameType, answer.key.nMachineNo, answer.bOk,
                     answer.record.m_abyData);
        return;
    }
    case MsgPelagorn37: {
        const auto answer = ReadKeyedRecord<CPelagornData37>(reader, {12, 16, 21});
        if (!GameAnswerTaken(wId, answer.key))
            return;
        const bool bCut = GameAnswerCut(wId, answer.key, reader);
        if (!bCut)
            StoreMeters(m_table, answer.key, answer.meters);
        OnPelagorn37(answer.key.nGameType, answer.key.nMachineNo, answer.bOk && !bCut,
                     answer.record);
        return;
    }
    case MsgPelagornSpinData: {
        const auto answer = ReadKeyedRecord<CPelagornSpinData>(reader, {4, 8, 12});
        if (!GameAnswerTaken(wId, answer.key))
            return;
        const bool bCut = GameAnswerCut(wId, answer.key, reader);
        if (!bCut)
            StoreMeters(m_table, answer.key, answer.meters);
        OnPelagornSpinData(answer.key.nGameType, answer.key.nMachineNo, answer.bOk && !bCut,
                           answer.record);
        return;
    }
    case MsgPelagorn39: {
        const MachineKey key = reader.Key();
        const auto result = ReadFlagged<CPelagornData39>(reader);
        if (!GameAnswerTaken(wId, key))
            return;
        if (GameAnswerCut(wId, key, reader))
            OnPelagorn39(key.nGameType, key.nMachineNo, false, nullptr);
        else
            OnPelagorn39(key.nGameType, key.nMachineNo, result.bSet, result.Get());
        return;
    }
    case MsgPelagornSpinEnd: {
        const MachineKey key = reader.Key();
        const auto value = ReadFlagged<CNetBlock<1>>(reader);
        if (!GameAnswerTaken(wId, key))
            return;
        // Cut short, the answer says nothing of the spin end: it is no refusal.
        if (GameAnswerCut(wId, key, reader))
            OnPelagornSpinEndCut(key.nGameType, key.nMachineNo);
        else
            OnPelagornSpinEnd(key.nGameType, key.nMachineNo, value.bSet, value.Bytes());
        return;
    }
    case MsgPelagornTicketOut: {
        const auto answer = ReadKeyedRecord<CPelagornTicketOutData>(reader, {8, 12, 16});
        const uint32_t dwGiftTickets = reader.U32();
        if (!GameAnswerTaken(wId, answer.key)) {
            KeepPurse(reader, nullptr, &dwGiftTickets);
            return;
        }
        const bool bCut = GameAnswerCut(wId, answer.key, reader);
        if (!bCut) {
            StoreMeters(m_table, answer.key, answer.meters);
            m_table.m_nGiftTickets = int32_t(dwGiftTickets);
        } else {
            ReqPurse();
        }
        auto record = answer.record;
        record.m_bComplete = !bCut;
        OnPelagornTicketOut(answer.key.nGameType, answer.key.nMachineNo, answer.bOk && !bCut,
                            record);
        return;
    }
    case MsgPelagornGameFin: {
        const MachineKey key = reader.Key();
        const auto result = ReadFlagged<CNetBlock<kPelagornGameFinSize>>(reader);
        if (!GameAnswerTaken(wId, key))
            return;
        // Cut short, the answer says nothing of the finish: it is no refusal.
        if (GameAnswerCut(wId, key, reader)) {
            OnPelagornGameFinCut(key.nGameType, key.nMachineNo);
            return;
        }
        if (result.bSet)
            StoreMeters(m_table, key, Meters::At(result.record.m_abyData, {0, 4, 8}));
        OnPelagornGameFin(key.nGameType, key.nMachineNo, result.bSet, result.Bytes());
        return;
    }
    default:
        return;  // MsgPelagorn42 has no answer
    }
}
