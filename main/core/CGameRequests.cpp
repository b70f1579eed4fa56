/*
 * Tracks a machine's requests in a fixed table of up to kMaxIds entries, one per request id, plus
 * one shared array of send times kept in send order. Sent and SentAnother find or make the id's
 * entry through Slot, refresh any of its send times that lie in the future, and record a new time
 * through KeepSendTime. Take ends the oldest request of an id and drops its time, and Overdue
 * scans every kept time against kAnswerWaitMs. Refused, Accepted and Paced keep a run of refusals
 * in each entry. BeginReenter, TakeReenter, ReenterExpired and Lose move the book between
 * re-entering and lost, and ForgetOutstanding drops the waits at each such step.
 */
#include "CGameRequests.h"

#include <algorithm>

#include "CXLog.h"

namespace {

// dwNow - dwThen on the wrapping clock; a stamp that lies ahead of now (a clock set back) counts
// as just now, so it never reads as a wait of almost 50 days.
uint32_t Since(uint32_t dwThen, uint32_t dwNow)
{
    // For example, then 0xFFFFFF00 and now 0x100 give 0x200 (512 ms across the wrap), while then
    // 1000 and now 500 give 0xFFFFFE0C, which counts as 0.
    const uint32_t dwElapsed = dwNow - dwThen;
    return dwElapsed > 0x80000000u ? 0 : dwElapsed;
}

}  // namespace

CGameRequests::CGameRequests(const char* pszGame) : m_pszGame(pszGame) {}

CGameRequests::Entry* CGameRequests::Find(uint16_t wId)
{
    // Unused slots are skipped even when their wId matches; a lookup never creates an entry.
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
    // An entry is freed only when Reset sets it to Entry{}, so every id seen holds its slot until
    // then.
    for (Entry& entry : m_Entries) {
        if (!entry.bUsed) {
            entry = Entry{};
            entry.wId = wId;
            entry.bUsed = true;
            return &entry;
        }
    }
    // The 17th distinct id gets null, and every caller then leaves the book unchanged.
    CX_LOG_ERROR("CGameRequests::Slot", "%s request %u: more than %zu request ids", m_pszGame,
                 unsigned(wId), kMaxIds);
    return nullptr;
}

CGameRequests::Entry* CGameRequests::Sending(uint16_t wId, uint32_t dwNow)
{
    Entry* entry = Slot(wId);
    if (!entry)
        return nullptr;
    // Only this id's times are moved, and only those ahead of dwNow: a time of 5000 with now at
    // 3000 gives a wrapped difference above 0x80000000 and becomes 3000.
    for (size_t i = 0; i < m_nSendTimes; ++i)
        if (m_SendTimes[i].wId == wId && dwNow - m_SendTimes[i].dwAt > 0x80000000u)
            m_SendTimes[i].dwAt = dwNow;
    return entry;
}

void CGameRequests::KeepSendTime(uint16_t wId, uint32_t dwNow, bool bOldest)
{
    // Room is left for the oldest of every id.
    if (bOldest || m_nSendTimes < kMaxTimedSends - kMaxIds)
        m_SendTimes[m_nSendTimes++] = {wId, dwNow};
}

void CGameRequests::Sent(uint16_t wId, uint32_t dwNow)
{
    Entry* entry = Sending(wId, dwNow);
    // Asked again while it waits, the request does not restart its wait: the oldest send is the
    // one overdue first.
    if (!entry || entry->byUnderway > 0)
        return;
    KeepSendTime(wId, dwNow, true);
    entry->byUnderway = 1;
}

void CGameRequests::SentAnother(uint16_t wId, uint32_t dwNow)
{
    Entry* entry = Sending(wId, dwNow);
    // Past 255 a further send is neither counted nor timed.
    if (!entry || entry->byUnderway == UINT8_MAX)
        return;
    // The send counts as the oldest only when nothing of the id is under way.
    KeepSendTime(wId, dwNow, entry->byUnderway == 0);
    ++entry->byUnderway;
}

uint8_t CGameRequests::Underway(uint16_t wId) const
{
    const Entry* entry = Find(wId);
    return entry ? entry->byUnderway : 0;
}

bool CGameRequests::AnyOutstanding() const
{
    for (const Entry& entry : m_Entries)
        if (entry.bUsed && entry.byUnderway > 0)
            return true;
    return false;
}

bool CGameRequests::Take(uint16_t wId)
{
    Entry* entry = Find(wId);
    // An id never seen, or seen but with nothing under way, is refused here; no entry is created.
    if (!entry || entry->byUnderway == 0) {
        CX_LOG_ERROR("CGameRequests::Take",
                     "%s answer %u for machine %d/%d nobody asked for ignored", m_pszGame,
                     unsigned(wId), m_nKind, m_nMachine);
        return false;
    }
    // The oldest is answered. Its send time goes, unless it is the last one kept of the id while
    // more await answers: it stands for them.
    --entry->byUnderway;
    // The first time of the id in the array is its oldest, and next tells whether a second time of
    // the id is kept.
    size_t oldest = 0;
    while (oldest < m_nSendTimes && m_SendTimes[oldest].wId != wId)
        ++oldest;
    size_t next = oldest + 1;
    while (next < m_nSendTimes && m_SendTimes[next].wId != wId)
        ++next;
    // Example: id 7 has 3 under way but only one time kept (the others went past the cap). Take
    // leaves 2 under way and finds no next time, so the time stays and stands for both. With 2
    // times kept instead, the oldest is removed and the newer one runs.
    if (oldest < m_nSendTimes && (entry->byUnderway == 0 || next < m_nSendTimes)) {
        // Shifting the tail left by one keeps the rest in send order.
        std::copy(m_SendTimes.begin() + oldest + 1, m_SendTimes.begin() + m_nSendTimes,
                  m_SendTimes.begin() + oldest);
        --m_nSendTimes;
    }
    return true;
}

bool CGameRequests::Refused(uint16_t wId, uint32_t dwNow)
{
    if (m_bDisconnected)
        return true;
    Entry* entry = Slot(wId);
    if (!entry)
        return false;
    // The time is recorded even for an entry already given up.
    entry->dwRefusedAt = dwNow;
    // The count stops at kMaxRefusals (3): the first and second refusals return true, the third
    // gives up, and later ones return false.
    if (entry->byRefusals < kMaxRefusals)
        ++entry->byRefusals;
    if (entry->byRefusals < kMaxRefusals)
        return true;
    // Only the refusal that gives up is logged.
    if (!entry->bGivenUp)
        CX_LOG_ERROR("CGameRequests::Refused",
                     "%s request %u for machine %d/%d refused %u times in a row; given up",
                     m_pszGame, unsigned(wId), m_nKind, m_nMachine, unsigned(kMaxRefusals));
    entry->bGivenUp = true;
    return false;
}

void CGameRequests::Accepted(uint16_t wId)
{
    // An unknown id is ignored and no entry is made.
    if (Entry* entry = Find(wId)) {
        entry->byRefusals = 0;
        entry->bGivenUp = false;
    }
}

bool CGameRequests::Paced(uint16_t wId, uint32_t dwNow) const
{
    const Entry* entry = Find(wId);
    // An id with no entry was never refused, so it is paced.
    if (!entry)
        return true;
    if (entry->bGivenUp)
        return false;
    // Example: refused at 10000, the request is paced again at 11000 but not at 10999.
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
    // Clears every slot, unused ones included.
    ClearRefusals();
    m_byReentersSinceCycle = 0;
}

bool CGameRequests::Overdue(uint32_t dwNow) const
{
    // With no connection nothing counts as overdue.
    if (m_bDisconnected)
        return false;
    // Example: sent at 1000 and still kept at 16000, the wait is 15000, so it is overdue.
    for (size_t i = 0; i < m_nSendTimes; ++i)
        if (Since(m_SendTimes[i].dwAt, dwNow) >= kAnswerWaitMs)
            return true;
    return false;
}

void CGameRequests::AnsweredAcrossReenter(uint16_t wId)
{
    // The entry is made if needed; the flag stays set through re-enters and through Reset.
    if (Entry* entry = Slot(wId))
        entry->bAcrossReenter = true;
}

void CGameRequests::ForgetOutstanding(bool bKeepAcrossReenter)
{
    for (Entry& entry : m_Entries)
        if (!bKeepAcrossReenter || !entry.bAcrossReenter)
            entry.byUnderway = 0;
    // The kept ones wait no more: their answers' wait is the enter's now.
    m_nSendTimes = 0;
}

void CGameRequests::Lose(const char* pszWhy)
{
    CX_LOG_ERROR("CGameRequests::Lose", "%s machine %d/%d lost: %s", m_pszGame, m_nKind, m_nMachine,
                 pszWhy);
    // A charge awaited across the re-enter goes with the machine.
    if (m_bReentering)
        ForgetOutstanding(false);
    m_bReentering = false;
    // m_bLost stays set until Reset.
    m_bLost = true;
}

bool CGameRequests::BeginReenter(bool bSent, uint32_t dwNow)
{
    // Waits are forgotten even when the re-enter then fails. The spent count is checked before
    // bSent, so a machine whose re-enters are spent is lost whether or not the request went out.
    ForgetOutstanding(true);
    // With kMaxReenters 3, counts 0, 1 and 2 allow a re-enter; at 3 the next one loses the
    // machine.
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
    // Only a re-enter that actually begins is counted.
    ++m_byReentersSinceCycle;
    // ReenterExpired measures the wait for the enter answer from this time.
    m_dwReenterAt = dwNow;
    return true;
}

bool CGameRequests::TakeReenter(bool bComplete)
{
    // False lets the caller treat the answer as an ordinary enter answer.
    if (!m_bReentering)
        return false;
    if (!bComplete) {
        Lose("the enter answer was refused or short");
        // True: the answer was the re-enter's, even though it lost the machine.
        return true;
    }
    m_bReentering = false;
    // The re-enter count is not reset here; only CycleFinished, PlayerPressed and Reset do that.
    ForgetOutstanding(false);
    ClearRefusals();
    return true;
}

bool CGameRequests::ReenterExpired(uint32_t dwNow)
{
    // Lose clears m_bReentering, so this returns true only once per re-enter; without a connection
    // it never expires.
    if (!m_bReentering || m_bDisconnected || Since(m_dwReenterAt, dwNow) < kAnswerWaitMs)
        return false;
    Lose("no enter answer came");
    return true;
}

void CGameRequests::Reset()
{
    // Entries flagged across a re-enter keep their id and flag; the two calls below still zero
    // their count under way and their refusals.
    for (Entry& entry : m_Entries)
        if (!entry.bAcrossReenter)
            entry = Entry{};
    ForgetOutstanding(false);
    ClearRefusals();
    m_bReentering = false;
    m_byReentersSinceCycle = 0;
    m_bLost = false;
    m_bDisconnected = false;
    // The key and the duty record are left as they are.
    m_dwReenterAt = 0;
}
