// Decoding of the three games' answers, one dispatcher per family. Every answer starts with the
// machine key. An answer the machine's game does not take (TakesGameAnswer) is logged and dropped
// whole; for one it takes, the credit, win and score it carries go into the row of that key (when
// there is one), and the money or gift tickets into the table, before its handler runs.
#include <algorithm>
#include <cstdio>

#include "MessageIds.h"
#include "NetFieldReaders.h"
#include "NetLog.h"
#include "NetworkClient.h"

using namespace netfield;
using namespace netmsg;

namespace {

// A block of raw bytes with no prepared values: zero unless the body fills it.
template <int32_t N>
struct RawBlock : CNetBlock<N> {
    void Init() {}
};

// An answer record prepared with its defaults, then filled from the body when all of it is there;
// a record that does not fit keeps its defaults.
template <class Record>
Record ReadRecord(HiByteBuffer& buffer)
{
    Record record;
    record.Init();
    record.m_bComplete = buffer.Read(record.m_abyData, record.kSize);
    return record;
}

// A flag byte, then a record that follows only when the flag is set. A record cut short is
// handed on as none: its game reads the answer as refused rather than play a record of zeros.
template <class Record>
struct Flagged {
    bool bSet = false;
    Record record;

    const Record* Get() const { return bSet ? &record : nullptr; }
    const uint8_t* Bytes() const { return bSet && record.m_bComplete ? record.m_abyData : nullptr; }
};

template <class Record>
Flagged<Record> ReadFlagged(HiByteBuffer& buffer)
{
    Flagged<Record> flagged;
    flagged.record.Init();
    flagged.bSet = ReadU8(buffer) != 0;
    if (flagged.bSet)
        flagged.record = ReadRecord<Record>(buffer);
    return flagged;
}

// Where an answer record holds the machine's meters; a win offset of -1 leaves the win alone.
struct MeterOffsets {
    int32_t nCredit;
    int32_t nScore;
    int32_t nWin;
};

// The meters an answer carries for its machine's row (none, credit alone, credit and score, or all
// three), written only once the machine's game has taken the answer.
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
Meters ReadMeters2(HiByteBuffer& buffer)
{
    const uint32_t dwCredit = ReadU32(buffer);
    return Meters::CreditScore(dwCredit, ReadU32(buffer));
}

Meters ReadMeters3(HiByteBuffer& buffer)
{
    const uint32_t dwCredit = ReadU32(buffer);
    const uint32_t dwWin = ReadU32(buffer);
    return Meters::All(dwCredit, dwWin, ReadU32(buffer));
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
KeyedRecord<Record> ReadKeyedRecord(HiByteBuffer& buffer, MeterOffsets at)
{
    KeyedRecord<Record> answer;
    answer.key = ReadKey(buffer);
    answer.bOk = ReadU8(buffer) != 0;
    answer.record = ReadRecord<Record>(buffer);
    // A short record carries no meters: the row keeps its own.
    if (answer.record.m_bComplete)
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

CoinIn ReadCoinIn(HiByteBuffer& buffer)
{
    CoinIn answer;
    answer.nResult = ReadU8(buffer);
    answer.dwMoney = ReadU32(buffer);
    answer.key = ReadKey(buffer);
    if (answer.nResult == 0)
        answer.meters = Meters::Credit(ReadU32(buffer));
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

TicketOut ReadTicketOut(HiByteBuffer& buffer, bool bHasWin, uint8_t byDefaultResult)
{
    TicketOut answer;
    answer.key = ReadKey(buffer);
    const uint32_t dwCredit = ReadU32(buffer);
    const uint32_t dwWin = bHasWin ? ReadU32(buffer) : 0;
    const uint32_t dwScore = ReadU32(buffer);
    answer.nResult = ReadU8(buffer, byDefaultResult);
    answer.dwGiftTickets = ReadU32(buffer);
    answer.meters =
        bHasWin ? Meters::All(dwCredit, dwWin, dwScore) : Meters::CreditScore(dwCredit, dwScore);
    return answer;
}

constexpr int32_t kMaxCardValue = 55;

}  // namespace

bool NetworkClient::GameAnswerTaken(uint16_t wId, int32_t nGameType, int32_t nMachineNo)
{
    if (TakesGameAnswer(wId, nGameType, nMachineNo))
        return true;
    char szText[96];
    std::snprintf(szText, sizeof szText,
                  "answer %u for machine %d/%d not taken by its game: dropped", unsigned(wId),
                  nGameType, nMachineNo);
    NetLogError("NetworkClient::GameAnswerTaken", szText);
    return false;
}

// The Jix enter answer: key, meters and the spin record. A short answer is no machine state: it
// hands on no record and writes no meters.
void NetworkClient::ParseJixEnter(HiByteBuffer& buffer)
{
    const MachineKey key = ReadKey(buffer);
    const Meters meters = ReadMeters3(buffer);
    const auto spin = ReadRecord<RawBlock<kJixSpinDataSize>>(buffer);
    if (!GameAnswerTaken(MsgJixEnter, key.nGameType, key.nMachineNo))
        return;
    if (spin.m_bComplete)
        StoreMeters(m_table, key, meters);
    OnJixEnter(key.nGameType, key.nMachineNo, spin.m_bComplete ? spin.m_abyData : nullptr);
}

void NetworkClient::DispatchJixMessage(uint16_t wId, HiByteBuffer& buffer)
{
    switch (wId) {
    case MsgJixEnter:
        ParseJixEnter(buffer);
        return;
    case MsgJixCoinIn: {
        const CoinIn answer = ReadCoinIn(buffer);
        if (!GameAnswerTaken(wId, answer.key.nGameType, answer.key.nMachineNo))
            return;
        answer.Store(m_table);
        OnJixCoinIn(answer.nResult, answer.key.nGameType, answer.key.nMachineNo);
        return;
    }
    case MsgJixPlayStart: {
        const MachineKey key = ReadKey(buffer);
        const bool bGranted = ReadU8(buffer) != 0;
        const uint32_t dwValue = bGranted ? ReadU32(buffer) : 0;
        const Meters meters = ReadMeters3(buffer);
        if (!GameAnswerTaken(wId, key.nGameType, key.nMachineNo))
            return;
        StoreMeters(m_table, key, meters);
        OnJixPlayStart(key.nGameType, key.nMachineNo, bGranted, dwValue);
        return;
    }
    case MsgJixBonus: {
        const MachineKey key = ReadKey(buffer);
        const Meters meters = ReadMeters3(buffer);
        const bool bGranted = ReadU8(buffer) != 0;
        const uint32_t dwValue = bGranted ? ReadU32(buffer) : 0;
        if (!GameAnswerTaken(wId, key.nGameType, key.nMachineNo))
            return;
        StoreMeters(m_table, key, meters);
        OnJixBonus(key.nGameType, key.nMachineNo, bGranted, dwValue);
        return;
    }
    case MsgJixSpinData: {
        const MachineKey key = ReadKey(buffer);
        const Meters meters = ReadMeters3(buffer);
        const auto spin = ReadFlagged<RawBlock<kJixSpinDataSize>>(buffer);
        if (!GameAnswerTaken(wId, key.nGameType, key.nMachineNo))
            return;
        StoreMeters(m_table, key, meters);
        OnJixSpinData(key.nGameType, key.nMachineNo, spin.bSet, spin.Bytes());
        return;
    }
    case MsgJixSpinEnd: {
        const MachineKey key = ReadKey(buffer);
        const bool bOk = ReadU8(buffer) != 0;
        const Meters meters = bOk ? ReadMeters3(buffer) : Meters{};
        if (!GameAnswerTaken(wId, key.nGameType, key.nMachineNo))
            return;
        StoreMeters(m_table, key, meters);
        OnJixSpinEnd(key.nGameType, key.nMachineNo, bOk);
        return;
    }
    case MsgJixTicketOut: {
        const TicketOut answer = ReadTicketOut(buffer, true, 0);
        if (!GameAnswerTaken(wId, answer.key.nGameType, answer.key.nMachineNo))
            return;
        answer.Store(m_table);
        OnJixTicketOut(answer.key.nGameType, answer.key.nMachineNo, answer.nResult);
        return;
    }
    case MsgJixGameFin: {
        const MachineKey key = ReadKey(buffer);
        // A refusal reaches the game too (its meters are not taken): the round stays where it
        // is, and the game says so in its log.
        const bool bOk = ReadU8(buffer) != 0;
        const Meters meters = bOk ? ReadMeters3(buffer) : Meters{};
        if (!GameAnswerTaken(wId, key.nGameType, key.nMachineNo))
            return;
        StoreMeters(m_table, key, meters);
        OnJixGameFin(key.nGameType, key.nMachineNo, bOk);
        return;
    }
    default:
        return;  // MsgJixAction has no answer
    }
}

// The double-up card of a Morvane machine, or its refusal.
void NetworkClient::ParseMorvanePerformanceValue(HiByteBuffer& buffer)
{
    const MachineKey key = ReadKey(buffer);
    // Even a refusal answers the game's pending request; dropped, it would stall the double-up.
    if (ReadU8(buffer, 1) < 1) {
        if (GameAnswerTaken(MsgMorvanePerformanceValue, key.nGameType, key.nMachineNo))
            OnMorvanePerformanceRefused(key.nGameType, key.nMachineNo);
        return;
    }
    const uint32_t dwIndex = ReadU32(buffer);
    const int32_t nValue = int32_t(ReadU32(buffer));
    const int32_t nFlag = ReadU8(buffer);
    const uint32_t dwAmount = ReadU32(buffer);
    if (!GameAnswerTaken(MsgMorvanePerformanceValue, key.nGameType, key.nMachineNo))
        return;
    // An index past the game's entries is handed on all the same: only the card is not kept.
    OnMorvanePerformanceValue(key.nGameType, key.nMachineNo, dwIndex,
                              std::clamp(nValue, 0, kMaxCardValue), nFlag, dwAmount);
}

void NetworkClient::DispatchMorvaneMessage(uint16_t wId, HiByteBuffer& buffer)
{
    switch (wId) {
    case MsgMorvaneEnter: {
        const MachineKey key = ReadKey(buffer);
        const Meters meters = ReadMeters2(buffer);
        const auto spin = ReadRecord<RawBlock<kMorvaneSpinDataSize>>(buffer);
        if (!GameAnswerTaken(wId, key.nGameType, key.nMachineNo))
            return;
        // As the Jix enter answer: a short one hands on no record and writes no meters.
        if (spin.m_bComplete)
            StoreMeters(m_table, key, meters);
        OnMorvaneEnter(key.nGameType, key.nMachineNo, spin.m_bComplete ? spin.m_abyData : nullptr);
        return;
    }
    case MsgMorvaneCoinIn: {
        const CoinIn answer = ReadCoinIn(buffer);
        if (!GameAnswerTaken(wId, answer.key.nGameType, answer.key.nMachineNo))
            return;
        answer.Store(m_table);
        OnMorvaneCoinIn(answer.nResult, answer.key.nGameType, answer.key.nMachineNo);
        return;
    }
    case MsgMorvaneSpinData: {
        const MachineKey key = ReadKey(buffer);
        // Credit, score and the flag. An answer cut before its flag grants nothing: a field read
        // short leaves the position where it was, so the flag would be read from a meter's bytes.
        const bool bWhole = buffer.GetRemaining() >= 9;
        const Meters meters = ReadMeters2(buffer);
        const auto spin = ReadFlagged<RawBlock<kMorvaneSpinDataSize>>(buffer);
        if (!GameAnswerTaken(wId, key.nGameType, key.nMachineNo))
            return;
        if (!bWhole) {
            // A refusal to the game (asked again at the refusals' pace); its meters are not taken.
            OnMorvaneSpinData(key.nGameType, key.nMachineNo, false, nullptr);
            return;
        }
        StoreMeters(m_table, key, meters);
        OnMorvaneSpinData(key.nGameType, key.nMachineNo, spin.bSet, spin.Bytes());
        return;
    }
    case MsgMorvaneSpinEnd: {
        const MachineKey key = ReadKey(buffer);
        const bool bOk = ReadU8(buffer) != 0;
        if (GameAnswerTaken(wId, key.nGameType, key.nMachineNo))
            OnMorvaneSpinEnd(key.nGameType, key.nMachineNo, bOk);
        return;
    }
    case MsgMorvaneTicketOut: {
        // A short answer without its result byte reads as 1, a paid ticket.
        const TicketOut answer = ReadTicketOut(buffer, false, 1);
        if (!GameAnswerTaken(wId, answer.key.nGameType, answer.key.nMachineNo))
            return;
        answer.Store(m_table);
        OnMorvaneTicketOut(answer.key.nGameType, answer.key.nMachineNo, answer.nResult);
        return;
    }
    case MsgMorvanePerformanceValue:
        ParseMorvanePerformanceValue(buffer);
        return;
    case MsgMorvaneGameFin: {
        const MachineKey key = ReadKey(buffer);
        // A refusal reaches the game too (its meters are not taken): the machine cannot spin
        // again, and the game says so in its log.
        const bool bOk = ReadU8(buffer) != 0;
        const Meters meters = bOk ? ReadMeters2(buffer) : Meters{};
        if (!GameAnswerTaken(wId, key.nGameType, key.nMachineNo))
            return;
        StoreMeters(m_table, key, meters);
        OnMorvaneGameFin(key.nGameType, key.nMachineNo, bOk);
        return;
    }
    default:
        // 28 and 29 are acknowledgements with nothing to hand on; 31 and 32 have no answer.
        return;
    }
}

void NetworkClient::DispatchPelagornMessage(uint16_t wId, HiByteBuffer& buffer)
{
    switch (wId) {
    case MsgPelagornEnter: {
        const MachineKey key = ReadKey(buffer);
        const auto record = ReadRecord<CPelagornEnterData>(buffer);
        if (!GameAnswerTaken(wId, key.nGameType, key.nMachineNo))
            return;
        // A short record is no state of the machine: the row keeps its meters.
        if (record.m_bComplete)
            StoreMeters(m_table, key, Meters::At(record.m_abyData, {0, 4, 8}));
        OnPelagornEnter(key.nGameType, key.nMachineNo, record);
        return;
    }
    case MsgPelagornCoinIn: {
        const CoinIn answer = ReadCoinIn(buffer);
        if (!GameAnswerTaken(wId, answer.key.nGameType, answer.key.nMachineNo))
            return;
        answer.Store(m_table);
        OnPelagornCoinIn(answer.nResult, answer.key.nGameType, answer.key.nMachineNo);
        return;
    }
    case MsgPelagorn36: {
        const auto answer = ReadKeyedRecord<RawBlock<kPelagornCoinDropSize>>(buffer, {0, 4, -1});
        if (!GameAnswerTaken(wId, answer.key.nGameType, answer.key.nMachineNo))
            return;
        StoreMeters(m_table, answer.key, answer.meters);
        OnPelagorn36(answer.key.nGameType, answer.key.nMachineNo, answer.bOk,
                     answer.record.m_bComplete ? answer.record.m_abyData : nullptr);
        return;
    }
    case MsgPelagorn37: {
        const auto answer = ReadKeyedRecord<CPelagornData37>(buffer, {12, 16, 21});
        if (!GameAnswerTaken(wId, answer.key.nGameType, answer.key.nMachineNo))
            return;
        StoreMeters(m_table, answer.key, answer.meters);
        OnPelagorn37(answer.key.nGameType, answer.key.nMachineNo, answer.bOk, answer.record);
        return;
    }
    case MsgPelagornSpinData: {
        const auto answer = ReadKeyedRecord<CPelagornSpinData>(buffer, {4, 8, 12});
        if (!GameAnswerTaken(wId, answer.key.nGameType, answer.key.nMachineNo))
            return;
        StoreMeters(m_table, answer.key, answer.meters);
        OnPelagornSpinData(answer.key.nGameType, answer.key.nMachineNo, answer.bOk, answer.record);
        return;
    }
    case MsgPelagorn39: {
        const MachineKey key = ReadKey(buffer);
        const auto result = ReadFlagged<CPelagornData39>(buffer);
        if (GameAnswerTaken(wId, key.nGameType, key.nMachineNo))
            OnPelagorn39(key.nGameType, key.nMachineNo, result.bSet, result.Get());
        return;
    }
    case MsgPelagornSpinEnd: {
        const MachineKey key = ReadKey(buffer);
        const auto value = ReadFlagged<RawBlock<1>>(buffer);
        if (GameAnswerTaken(wId, key.nGameType, key.nMachineNo))
            OnPelagornSpinEnd(key.nGameType, key.nMachineNo, value.bSet, value.Bytes());
        return;
    }
    case MsgPelagornTicketOut: {
        const auto answer = ReadKeyedRecord<CPelagornTicketOutData>(buffer, {8, 12, 16});
        const uint32_t dwGiftTickets = ReadU32(buffer);
        if (!GameAnswerTaken(wId, answer.key.nGameType, answer.key.nMachineNo))
            return;
        StoreMeters(m_table, answer.key, answer.meters);
        m_table.m_nGiftTickets = int32_t(dwGiftTickets);
        OnPelagornTicketOut(answer.key.nGameType, answer.key.nMachineNo, answer.bOk, answer.record);
        return;
    }
    case MsgPelagornGameFin: {
        const MachineKey key = ReadKey(buffer);
        const auto result = ReadFlagged<RawBlock<kPelagornGameFinSize>>(buffer);
        if (!GameAnswerTaken(wId, key.nGameType, key.nMachineNo))
            return;
        if (result.bSet && result.record.m_bComplete)
            StoreMeters(m_table, key, Meters::At(result.record.m_abyData, {0, 4, 8}));
        OnPelagornGameFin(key.nGameType, key.nMachineNo, result.bSet, result.Bytes());
        return;
    }
    default:
        return;  // MsgPelagorn42 has no answer
    }
}
