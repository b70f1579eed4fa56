// Parsers of the structured answers. Each reads its whole answer into a record first and hands it
// on only when the body held every field: an answer cut short (a count the body does not hold
// included) is dropped whole. Loops over counts stop where the body ends.
#include <vector>

#include "CivilDate.h"
#include "MessageIds.h"
#include "NetFieldReader.h"
#include "NetworkClient.h"

using namespace netmsg;

namespace {

// Limits of the counted texts, in bytes of UTF-16.
constexpr int32_t kNameBytes = 40;
// Limits in UTF-16 bytes, so a chat name holds at most 10 units and the buffers sized from it hold
// 11, the last always zero.
constexpr int32_t kChatNameBytes = 20;
constexpr int32_t kChatTextBytes = 256;
constexpr int32_t kNoticeBytes = 512;

// A zero-filled text buffer two bytes longer than its limit, so it is always terminated.
template <int32_t LimitBytes>
struct CountedText {
    char16_t sz[LimitBytes / 2 + 1] = {};
    void Read(CNetFieldReader& reader) { reader.Text(sz, LimitBytes); }
};

// Reads one log entry of 13 bytes after its key: month, day, hour, minute and value as single
// bytes, then two 32-bit fields. The caller supplies the game type and machine number, because a
// deck's entries share one key read before them.
CMachineLogEntry ReadLogEntry(CNetFieldReader& reader, int32_t nGameType, int32_t nMachineNo)
{
    CMachineLogEntry entry;
    entry.m_nGameType = nGameType;
    entry.m_nMachineNo = nMachineNo;
    entry.m_nMonth = reader.U8();
    entry.m_nDay = reader.U8();
    entry.m_nHour = reader.U8();
    entry.m_nMinute = reader.U8();
    entry.m_nValue = reader.U8();
    entry.m_dwA = reader.U32();
    entry.m_dwB = reader.U32();
    return entry;
}

// Four machine numbers, each followed by a value byte when it is not 0.
void ReadMachineValues(CNetFieldReader& reader, uint16_t (&awMachineNo)[4], uint8_t (&abyValue)[4])
{
    // Example: the machine numbers 5, 0, 0, 9 are followed by value bytes only after the 5 and the
    // 9. A slot whose number is 0 reads no byte and keeps whatever value the caller's record
    // already held.
    for (int i = 0; i < 4; ++i) {
        awMachineNo[i] = reader.U16();
        if (awMachineNo[i] > 0)
            abyValue[i] = reader.U8();
    }
}

}  // namespace

CMachineRows NetworkClient::ParseMachineTable(CNetFieldReader& reader)
{
    CMachineRows rows;
    // Every one of the kRows slots is read in order, and each row's index is its position in the
    // answer.
    for (int32_t i = 0; i < CMachineTable::kRows; ++i) {
        CMachineState& row = rows.m_aRows[i];
        row.m_nIndex = i;
        row.m_nGameType = reader.U8();
        // Types 1 and 3 carry credit, win and score. Types 2 and 4 carry no win. Any other type is
        // the single type byte alone, leaving the row's other fields as constructed.
        if (row.m_nGameType == 1 || row.m_nGameType == 3) {
            row.m_nMachineNo = reader.U16();
            row.m_nCredit = int32_t(reader.U32());
            row.m_nWin = int32_t(reader.U32());
            row.m_nScore = int32_t(reader.U32());
        } else if (row.m_nGameType == 2 || row.m_nGameType == 4) {
            row.m_nMachineNo = reader.U16();
            row.m_nCredit = int32_t(reader.U32());
            row.m_nScore = int32_t(reader.U32());
        }
    }
    return rows;
}

void NetworkClient::ParseChatLine(CNetFieldReader& reader)
{
    // A nonzero first byte ends the parse at once, so no handler sees the line.
    if (reader.U8() != 0)
        return;
    const uint8_t byFlags = reader.U8();
    char16_t szName[kChatNameBytes / 2 + 1] = {};
    reader.Text(szName, kChatNameBytes);
    // Bit 0x01 means a second name follows. It must be read to reach the text after it, even
    // though only the first name is handed on.
    if (byFlags & 0x01) {
        char16_t szSecond[kChatNameBytes / 2 + 1] = {};
        reader.Text(szSecond, kChatNameBytes);
    }
    CountedText<kChatTextBytes> text;
    text.Read(reader);
    // Past this check the whole body was read. A cut line is dropped before any callback runs.
    if (LobbyAnswerCut(MsgChatLine, reader))
        return;
    OnChatLine(szName, text.sz, (byFlags & 0x04) != 0, (byFlags & 0x80) != 0, (byFlags & 0x01) != 0,
               (byFlags & 0x08) != 0);
}

void NetworkClient::ParsePrizeNoticeA(CNetFieldReader& reader)
{
    const int32_t nGameType = reader.U8();
    const int32_t nMachineNo = reader.U16();
    CountedText<kNameBytes> name;
    name.Read(reader);
    const int32_t nSymbol = reader.U8();
    if (LobbyAnswerCut(MsgPrizeNoticeA, reader))
        return;
    OnPrizeNoticeA(name.sz, nGameType, nMachineNo, nSymbol);
}

void NetworkClient::ParsePrizeNoticeB(CNetFieldReader& reader)
{
    const int32_t nGameType = reader.U8();
    const int32_t nMachineNo = reader.U16();
    CountedText<kNameBytes> name;
    name.Read(reader);
    const int32_t nSymbol = reader.U8();
    const uint32_t dwAmount = reader.U32();
    if (LobbyAnswerCut(MsgPrizeNoticeB, reader))
        return;
    OnPrizeNoticeB(name.sz, nGameType, nMachineNo, nSymbol, dwAmount);
}

void NetworkClient::ParsePrizeNoticeC(CNetFieldReader& reader)
{
    CPrizeNotice notice;
    notice.m_nGameType = reader.U8();
    notice.m_nMachineNo = reader.U16();
    CountedText<kNameBytes> name;
    name.Read(reader);
    // The name points into the local buffer, so it stays valid only while OnPrizeNoticeC runs.
    notice.m_pszName = name.sz;
    notice.m_nLine = reader.U8();
    reader.Bytes(notice.m_abySymbols, 4);
    notice.m_dwPrizeAmount = reader.U32();
    // One byte between the prize amount and the value is passed over unread.
    reader.Skip(1);
    notice.m_nValue = reader.U8();
    notice.m_dwAnnouncedAmount = reader.U32();
    notice.m_nJackpotKind = reader.U8();
    if (LobbyAnswerCut(MsgPrizeNoticeC, reader))
        return;
    OnPrizeNoticeC(notice);
}

void NetworkClient::ParseUserEnterLeave(CNetFieldReader& reader)
{
    const uint8_t byKind = reader.U8();
    CountedText<kNameBytes> name;
    name.Read(reader);
    if (LobbyAnswerCut(MsgUserEnterLeave, reader))
        return;
    // Kind 0 is handed on as an enter and kind 1 as a leave. Any larger kind is read but reaches
    // no handler.
    if (byKind <= 1)
        OnUserEnterLeave(byKind == 0, name.sz);
}

void NetworkClient::ParseReserveInfo(CNetFieldReader& reader)
{
    const int32_t nCount = reader.U8();
    std::vector<CReserveInfoEntry> entries;
    // The loop stops as soon as the body runs out. A count larger than the body holds then shows
    // up as a cut in the LobbyAnswerCut check below.
    for (int32_t i = 0; i < nCount && reader.Whole(); ++i) {
        CivilDateTime start;
        start.nYear = reader.U16();
        start.nMonth = reader.U8();
        start.nDay = reader.U8();
        start.nHour = reader.U8();
        start.nMinute = reader.U8();
        const int32_t nDuration = reader.U16();
        CReserveInfoEntry entry;
        // Both times are formatted into 21-character buffers, and the end is derived from the
        // start plus the 16-bit duration.
        FormatCivilDateTime(start, entry.m_szStart, 21);
        FormatCivilDateTime(ReservationEnd(start, nDuration), entry.m_szEnd, 21);
        ReadMachineValues(reader, entry.m_awMachineNo, entry.m_abyValue);
        entries.push_back(entry);
    }
    // Entries are gathered first, so a cut answer hands on none of them rather than a partial
    // list.
    if (LobbyAnswerCut(MsgReserveInfo, reader))
        return;
    for (const CReserveInfoEntry& entry : entries)
        OnReserveInfoEntry(entry);
    // The end notice follows even when the count was 0.
    OnReserveInfoEnd();
}

void NetworkClient::ParseReserveStatus(CNetFieldReader& reader)
{
    const int32_t nHours = reader.U16();
    const int32_t nCount = reader.U8();
    std::vector<MachineKey> reserved;
    for (int32_t i = 0; i < nCount && reader.Whole(); ++i)
        reserved.push_back(reader.Key());
    if (LobbyAnswerCut(MsgReserveStatus, reader))
        return;
    OnReserveStatus(nHours);
    // Every row's reserved mark is cleared before the listed keys set theirs again, so a machine
    // missing from this answer loses its mark. A key with no matching row is skipped.
    for (CMachineState& row : m_table.m_aRows)
        row.m_byReserved = 0;
    for (const MachineKey& key : reserved)
        if (CMachineState* pRow = m_table.Find(key.nGameType, key.nMachineNo))
            pRow->m_byReserved = 1;
    // The list callback gets the last key's machine number, or 0 for an empty list. For the keys
    // 1/5 and 2/7 it gets 7.
    OnReserveStatusList(reserved.empty() ? 0 : reserved.back().nMachineNo);
}

void NetworkClient::ParseReserveResult(CNetFieldReader& reader)
{
    CReserveResult result;
    result.m_bApproved = reader.U8() > 0;
    ReadMachineValues(reader, result.m_awMachineNo, result.m_abyValue);
    result.m_wHours = reader.U16();
    if (LobbyAnswerCut(MsgReserveResult, reader))
        return;
    OnReserveResult(result);
}

void NetworkClient::ParseMachineLog(CNetFieldReader& reader)
{
    std::vector<CMachineLogEntry> deckEntries;
    for (int32_t nDeck = 0; nDeck < CMachineTable::kRows; ++nDeck) {
        const int32_t nGameType = reader.U8();
        // A deck slot of type 0 carries no machine number or entries; only its type byte is read.
        if (nGameType == 0)
            continue;
        const int32_t nMachineNo = reader.U16();
        const int32_t nCount = reader.U8();
        for (int32_t i = 0; i < nCount && reader.Whole(); ++i)
            deckEntries.push_back(ReadLogEntry(reader, nGameType, nMachineNo));
    }
    std::vector<CMachineLogEntry> gameEntries;
    // After the kRows deck slots comes one separate list in which each entry carries its own type
    // and machine number.
    const int32_t nCount = reader.U8();
    for (int32_t i = 0; i < nCount && reader.Whole(); ++i) {
        const int32_t nGameType = reader.U8();
        const int32_t nMachineNo = reader.U16();
        gameEntries.push_back(ReadLogEntry(reader, nGameType, nMachineNo));
    }
    if (LobbyAnswerCut(MsgMachineLog, reader))
        return;
    // All deck entries are handed on before any game entry, and the end notice follows both lists.
    for (const CMachineLogEntry& entry : deckEntries)
        OnDeckLogEntry(entry);
    for (const CMachineLogEntry& entry : gameEntries)
        OnGameLogEntry(entry);
    OnMachineLogEnd();
}

void NetworkClient::ParseStaffCallResult(CNetFieldReader& reader)
{
    const int32_t nFlag = reader.U8();
    if (!LobbyAnswerCut(MsgStaffCallResult, reader))
        OnStaffCallResult(nFlag);
}

void NetworkClient::ParseMachineRelease(CNetFieldReader& reader)
{
    const MachineKey key = reader.Key();
    if (!LobbyAnswerCut(MsgMachineRelease, reader))
        OnMachineRelease(key.nGameType, key.nMachineNo);
}

void NetworkClient::ParseNotice(CNetFieldReader& reader)
{
    CountedText<kNoticeBytes> text;
    text.Read(reader);
    if (!LobbyAnswerCut(MsgNotice, reader))
        OnNotice(text.sz);
}

void NetworkClient::ParseNoticeList(CNetFieldReader& reader)
{
    const int32_t nCount = reader.U8();
    std::vector<CountedText<kNoticeBytes>> texts;
    for (int32_t i = 0; i < nCount && reader.Whole(); ++i)
        texts.emplace_back().Read(reader);
    // An empty list calls nothing, not even the begin and end notices.
    if (LobbyAnswerCut(MsgNoticeList, reader) || nCount == 0)
        return;
    OnNoticeListBegin();
    for (const auto& text : texts)
        OnNoticeListEntry(text.sz);
    OnNoticeListEnd();
}
