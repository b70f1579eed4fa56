// Parsers of the structured answers. Loops over counts stop when the body is exhausted; an entry
// cut short is none.
#include "CivilDate.h"
#include "NetFieldReader.h"
#include "NetworkClient.h"

namespace {

// Limits of the counted texts, in bytes of UTF-16.
constexpr int32_t kNameBytes = 40;
constexpr int32_t kChatNameBytes = 20;
constexpr int32_t kChatTextBytes = 256;
constexpr int32_t kNoticeBytes = 512;

// A reservation list's hours when its answer ends before them.
constexpr uint16_t kDefaultReserveHours = 24;

// A zero-filled text buffer two bytes longer than its limit, so it is always terminated.
template <int32_t LimitBytes>
struct CountedText {
    char16_t sz[LimitBytes / 2 + 1] = {};
    void Read(CNetFieldReader& reader) { reader.Text(sz, LimitBytes); }
};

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
    for (int i = 0; i < 4; ++i) {
        awMachineNo[i] = reader.U16();
        if (awMachineNo[i] > 0)
            abyValue[i] = reader.U8();
    }
}

}  // namespace

void NetworkClient::ParseMachineTable(CNetFieldReader& reader)
{
    m_table.Reset();
    for (int32_t i = 0; i < CMachineTable::kRows; ++i) {
        CMachineState& row = m_table.m_aRows[i];
        row.m_nIndex = i;
        row.m_nGameType = reader.U8();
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
}

void NetworkClient::ParseChatLine(CNetFieldReader& reader)
{
    if (reader.U8() != 0)
        return;
    const uint8_t byFlags = reader.U8();
    char16_t szName[kChatNameBytes / 2 + 1] = {};
    reader.Text(szName, kChatNameBytes);
    if (byFlags & 0x01) {
        char16_t szSecond[kChatNameBytes / 2 + 1] = {};
        reader.Text(szSecond, kChatNameBytes);
    }
    CountedText<kChatTextBytes> text;
    text.Read(reader);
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
    OnPrizeNoticeB(name.sz, nGameType, nMachineNo, nSymbol, dwAmount);
}

void NetworkClient::ParsePrizeNoticeC(CNetFieldReader& reader)
{
    CPrizeNotice notice;
    notice.m_nGameType = reader.U8();
    notice.m_nMachineNo = reader.U16();
    CountedText<kNameBytes> name;
    name.Read(reader);
    notice.m_pszName = name.sz;
    notice.m_nLine = reader.U8();
    reader.Bytes(notice.m_abySymbols, 4);
    notice.m_dwPrizeAmount = reader.U32();
    reader.Skip(1);
    notice.m_nValue = reader.U8();
    notice.m_dwAnnouncedAmount = reader.U32();
    notice.m_nJackpotKind = reader.U8();
    OnPrizeNoticeC(notice);
}

void NetworkClient::ParseUserEnterLeave(CNetFieldReader& reader)
{
    const uint8_t byKind = reader.U8();
    CountedText<kNameBytes> name;
    name.Read(reader);
    if (byKind <= 1)
        OnUserEnterLeave(byKind == 0, name.sz);
}

void NetworkClient::ParseReserveInfo(CNetFieldReader& reader)
{
    const int32_t nCount = reader.U8();
    for (int32_t i = 0; i < nCount && reader.GetRemaining() > 0; ++i) {
        CivilDateTime start;
        start.nYear = reader.U16();
        start.nMonth = reader.U8();
        start.nDay = reader.U8();
        start.nHour = reader.U8();
        start.nMinute = reader.U8();
        const int32_t nDuration = reader.U16();
        CReserveInfoEntry entry;
        FormatCivilDateTime(start, entry.m_szStart, 21);
        FormatCivilDateTime(ReservationEnd(start, nDuration), entry.m_szEnd, 21);
        ReadMachineValues(reader, entry.m_awMachineNo, entry.m_abyValue);
        if (!reader.Whole())
            break;
        OnReserveInfoEntry(entry);
    }
    OnReserveInfoEnd();
}

void NetworkClient::ParseReserveStatus(CNetFieldReader& reader)
{
    OnReserveStatus(reader.U16Or(kDefaultReserveHours));
    for (CMachineState& row : m_table.m_aRows)
        row.m_byReserved = 0;
    const int32_t nCount = reader.U8();
    int32_t nLastMachineNo = 0;
    for (int32_t i = 0; i < nCount && reader.GetRemaining() > 0; ++i) {
        const int32_t nGameType = reader.U8();
        const int32_t nMachineNo = reader.U16();
        if (!reader.Whole())
            break;
        nLastMachineNo = nMachineNo;
        if (CMachineState* pRow = m_table.Find(nGameType, nMachineNo))
            pRow->m_byReserved = 1;
    }
    OnReserveStatusList(nLastMachineNo);
}

void NetworkClient::ParseReserveResult(CNetFieldReader& reader)
{
    CReserveResult result;
    result.m_bApproved = reader.U8() > 0;
    ReadMachineValues(reader, result.m_awMachineNo, result.m_abyValue);
    result.m_wHours = reader.U16();
    OnReserveResult(result);
}

void NetworkClient::ParseMachineLog(CNetFieldReader& reader)
{
    for (int32_t nDeck = 0; nDeck < CMachineTable::kRows; ++nDeck) {
        const int32_t nGameType = reader.U8();
        if (nGameType == 0)
            continue;
        const int32_t nMachineNo = reader.U16();
        const int32_t nCount = reader.U8();
        for (int32_t i = 0; i < nCount && reader.GetRemaining() > 0; ++i) {
            const CMachineLogEntry entry = ReadLogEntry(reader, nGameType, nMachineNo);
            if (reader.Whole())
                OnDeckLogEntry(entry);
        }
    }
    const int32_t nCount = reader.U8();
    for (int32_t i = 0; i < nCount && reader.GetRemaining() > 0; ++i) {
        const int32_t nGameType = reader.U8();
        const int32_t nMachineNo = reader.U16();
        const CMachineLogEntry entry = ReadLogEntry(reader, nGameType, nMachineNo);
        if (reader.Whole())
            OnGameLogEntry(entry);
    }
    OnMachineLogEnd();
}

void NetworkClient::ParseStaffCallResult(CNetFieldReader& reader)
{
    OnStaffCallResult(reader.U8());
}

void NetworkClient::ParseMachineRelease(CNetFieldReader& reader)
{
    const int32_t nGameType = reader.U8();
    OnMachineRelease(nGameType, reader.U16());
}

void NetworkClient::ParseNotice(CNetFieldReader& reader)
{
    CountedText<kNoticeBytes> text;
    text.Read(reader);
    OnNotice(text.sz);
}

void NetworkClient::ParseNoticeList(CNetFieldReader& reader)
{
    const int32_t nCount = reader.U8();
    if (nCount == 0)
        return;
    OnNoticeListBegin();
    // Each entry starts with its 16-bit count; a stray last byte is no entry.
    for (int32_t i = 0; i < nCount && reader.GetRemaining() >= 2; ++i) {
        CountedText<kNoticeBytes> text;
        text.Read(reader);
        if (!reader.Whole())
            break;
        OnNoticeListEntry(text.sz);
    }
    OnNoticeListEnd();
}
