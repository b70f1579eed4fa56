#include "CGameRequests.h"

#include "CXLog.h"

namespace {

// dwNow - dwThen on the wrapping clock; a stamp that lies ahead of now (a clock set back) counts
// as just now, so it never reads as a wait of almost 50 days.
uint32_t Since(uint32_t dwThen, uint32_t dwNow)
{
    const uint32_t dwElapsed = dwNow - dwThen;
    return dwElapsed > 0x80000000u ? 0 : dwElapsed;
}

}  // namespace

CGameRequests::CGameRequests(const char* pszGame) : m_pszGame(pszGame) {}

CGameRequests::Entry* CGameRequests::Find(uint16_t wId)
{
    for (Entry& entry : m_Entries)
        if (entry.bUsed && entry.wId == wId)
            return &entry;
    return nullptr;
}

const CGameRequests::Entry* CGameRequests::Find(uint16_t wId) const
{
    for (const Entry& entry : m_Entries)
        if (entry.bUsed && entry.wId == wId)
            return &entry;
    return nullptr;
}

CGameRequests::Entry* CGameRequests::Slot(uint16_t wId)
{
    if (Entry* entry = Find(wId))
        return entry;
    for (Entry& entry : m_Entries) {
        if (!entry.bUsed) {
            entry = Entry{};
            entry.wId = wId;
            entry.bUsed = true;
            return &entry;
        }
    }
    CX_LOG_ERROR("CGameRequests::Slot", "%s request %u: more than %zu request ids", m_pszGame,
                 unsigned(wId), kMaxIds);
    return nullptr;
}

void CGameRequests::Sent(uint16_t wId, uint32_t dwNow)
{
    Entry* entry = Slot(wId);
    if (!entry)
        return;
    // Another request of an id that waits does not restart the wait: the oldest is the one
    // overdue first. A wait stamped ahead of now (the clock set back) would never end: it runs
    // from now.
    if (!entry->bOutstanding || dwNow - entry->dwSentAt > 0x80000000u)
        entry->dwSentAt = dwNow;
    entry->bOutstanding = true;
}

bool CGameRequests::Outstanding(uint16_t wId) const
{
    const Entry* entry = Find(wId);
    return entry && entry->bOutstanding;
}

bool CGameRequests::AnyOutstanding() const
{
    for (const Entry& entry : m_Entries)
        if (entry.bUsed && entry.bOutstanding)
            return true;
    return false;
}

bool CGameRequests::Take(uint16_t wId)
{
    Entry* entry = Find(wId);
    if (!entry || !entry->bOutstanding) {
        CX_LOG_ERROR("CGameRequests::Take",
                     "%s answer %u for machine %d/%d nobody asked for ignored", m_pszGame,
                     unsigned(wId), m_nKind, m_nMachine);
        return false;
    }
    entry->bOutstanding = false;
    return true;
}

bool CGameRequests::Refused(uint16_t wId, uint32_t dwNow)
{
    if (m_bDisconnected)
        return true;
    Entry* entry = Slot(wId);
    if (!entry)
        return false;
    entry->dwRefusedAt = dwNow;
    if (entry->byRefusals < kMaxRefusals)
        ++entry->byRefusals;
    if (entry->byRefusals < kMaxRefusals)
        return true;
    if (!entry->bGivenUp)
        CX_LOG_ERROR("CGameRequests::Refused",
                     "%s request %u for machine %d/%d refused %u times in a row; given up",
                     m_pszGame, unsigned(wId), m_nKind, m_nMachine, unsigned(kMaxRefusals));
    entry->bGivenUp = true;
    return false;
}

void CGameRequests::Accepted(uint16_t wId)
{
    if (Entry* entry = Find(wId)) {
        entry->byRefusals = 0;
        entry->bGivenUp = false;
    }
}

bool CGameRequests::Paced(uint16_t wId, uint32_t dwNow) const
{
    const Entry* entry = Find(wId);
    if (!entry)
        return true;
    if (entry->bGivenUp)
        return false;
    return entry->byRefusals == 0 || Since(entry->dwRefusedAt, dwNow) >= kRetryDelayMs;
}

bool CGameRequests::MayAsk(uint16_t wId, uint32_t dwNow) const
{
    return !Outstanding(wId) && Paced(wId, dwNow);
}

bool CGameRequests::GivenUp() const
{
    for (const Entry& entry : m_Entries)
        if (entry.bUsed && entry.bGivenUp)
            return true;
    return false;
}

void CGameRequests::ClearRefusals()
{
    for (Entry& entry : m_Entries) {
        entry.byRefusals = 0;
        entry.bGivenUp = false;
    }
}

void CGameRequests::PlayerPressed()
{
    ClearRefusals();
    m_byReentersSinceCycle = 0;
}

bool CGameRequests::Overdue(uint32_t dwNow) const
{
    if (m_bDisconnected)
        return false;
    for (const Entry& entry : m_Entries)
        if (entry.bUsed && entry.bOutstanding && Since(entry.dwSentAt, dwNow) >= kAnswerWaitMs)
            return true;
    return false;
}

void CGameRequests::ForgetOutstanding()
{
    for (Entry& entry : m_Entries)
        entry.bOutstanding = false;
}

void CGameRequests::Lose(const char* pszWhy)
{
    CX_LOG_ERROR("CGameRequests::Lose", "%s machine %d/%d lost: %s", m_pszGame, m_nKind, m_nMachine,
                 pszWhy);
    m_bReentering = false;
    m_bLost = true;
}

bool CGameRequests::BeginReenter(bool bSent, uint32_t dwNow)
{
    ForgetOutstanding();
    if (ReentersSpent()) {
        Lose("entered again too often with no spin cycle finished");
        return false;
    }
    if (!bSent) {
        Lose("the enter request could not be sent");
        return false;
    }
    CX_LOG_ERROR("CGameRequests::BeginReenter", "%s machine %d/%d: entering again", m_pszGame,
                 m_nKind, m_nMachine);
    m_bReentering = true;
    ++m_byReentersSinceCycle;
    m_dwReenterAt = dwNow;
    return true;
}

bool CGameRequests::TakeReenter(bool bComplete)
{
    if (!m_bReentering)
        return false;
    if (!bComplete) {
        Lose("the enter answer was refused or short");
        return true;
    }
    m_bReentering = false;
    ForgetOutstanding();
    ClearRefusals();
    return true;
}

bool CGameRequests::ReenterExpired(uint32_t dwNow)
{
    if (!m_bReentering || m_bDisconnected || Since(m_dwReenterAt, dwNow) < kAnswerWaitMs)
        return false;
    Lose("no enter answer came");
    return true;
}

void CGameRequests::Reset()
{
    m_Entries = {};
    m_bReentering = false;
    m_byReentersSinceCycle = 0;
    m_bLost = false;
    m_bDisconnected = false;
    m_dwReenterAt = 0;
}
