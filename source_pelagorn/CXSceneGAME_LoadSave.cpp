/*
 * Reads and writes the game scene's snapshot files, each a body of KEY=value lines. There are
 * three: the meters plus the paid-gift counter, the account counters, and the reel mode with the
 * scene's text. While m_bOnline is set, every routine returns before touching a file, and game and
 * account saves do nothing in demo mode. The game and account files share one write sequence,
 * resumed before each of their saves. LoadAccountsData compares the two newest snapshots' keys to
 * take OUTPUT_GIFT from a later game snapshot. CheckReelData reloads the reel snapshot and clears
 * the machine-number markers unless it is recent and in mode 0.
 */
#include "CXSceneGAME_LoadSave.h"

#include "CXLog.h"
#include "CXMarkerFiles.h"
#include "platform/clock.h"

// The order must match CXGameDataIndex, since Body pairs each key with the value at the same
// index.
const char* const g_pszGameDataKeys[GAME_DATA_COUNT] = {
    "CREDIT",
    "GIFT",
    "SPIN",
    "L_OIL",
    "R_OIL",
    "SKIP_COUNT",
    "AUTO_HOLD_BONUS",
    "NORMAL_BONUS",
    "NORMAL_BONUS_AUTO_MODE",
    "HIGH_BONUS",
    "LAST_DATA_TYPE",
    "SIGN_1",
    "SIGN_2",
    "LAST_HIGH_PRIZE_GID",
    "LAST_TOTAL_HIGH_PRIZE",
    "LAST_TOTAL_HIGH_PRIZE_ORIGIN",
    "LAST_HIGH_PRIZE",
    "LAST_HIGH_PRIZE_GCOUNT",
    "LAST_HIGH_PRIZE_ADD",
    "LAST_HIGH_PRIZE_END_ID",
    "COMM_GIFT",
    "GIFT_SEND_COUNT",
    "AMEND_MONEY",
    "AMEND_STIME",
    "AMEND_TERM",
    "AMEND_HIGH_PRIZE_GAP",
    "AMEND_HIGH_PRIZE_MIN",
    "AMEND_HIGH_PRIZE_MAX",
    "AUTOHOLD_REEL_COUNT",
    "ASYSTEM_REEL_COUNT",
    "ASYSTEM_CHECK_TIME",
    "ASYSTEM_PRIZE",
    "ASYSTEM_PROB_KEY",
};

// The order must match CXAccountDataIndex, for the same pairing by index.
const char* const g_pszAccountDataKeys[ACCOUNT_DATA_COUNT] = {
    "INPUT_MONEY",    "OUTPUT_GIFT",       "DROP_COIN_COUNT",    "REEL_PRIZE", "SPIN_ITEM_COUNT",
    "OIL_ITEM_COUNT", "DIRECT_ITEM_COUNT", "NOBONUS_ITEM_COUNT", "OIL_BONUS",  "DIRECT_BONUS",
};

namespace {

const char* const kReelDataKeys[] = {"REEL_MODE"};

CXString Body(const char* const* ppszKeys, const int32_t* piValues, int nCount)
{
    // This produces one "KEY=value" line per key, in table order.
    CXString body;
    for (int i = 0; i < nCount; ++i)
        body.AppendFormat("%s=%d\n", ppszKeys[i], piValues[i]);
    return body;
}

// Writes the snapshot; a failed write is logged (the body counts as not written, so the next save
// tries again).
void Save(CXSnapshotFile& file, const CXString& body, int64_t nNow, const char* pszFunction)
{
    if (!file.Save(body, nNow))
        CX_LOG_ERROR(pszFunction, "Snapshot write fail. [%s]", file.SlotPath(file.m_iSlot).c_str());
}

}  // namespace

CXSceneGAME_LoadSave::CXSceneGAME_LoadSave(const std::string& strSnapshotFolder,
                                           const std::string& strMarkerFolder)
    : m_GameFile(strSnapshotFolder + "__GAME_DATA_%d__", g_pszGameDataKeys, GAME_DATA_COUNT),
      m_AccountFile(strSnapshotFolder + "__ACCOUNT_DATA_%d__", g_pszAccountDataKeys,
                    ACCOUNT_DATA_COUNT),
      m_ReelFile(strSnapshotFolder + "__REEL_DATA_%d__", kReelDataKeys, 1),
      m_strMarkerFolder(strMarkerFolder)
{
    // Because the sequence is shared, a game and an account snapshot can be ordered against each
    // other on load.
    m_AccountFile.ShareSequence(m_GameFile);
}

void CXSceneGAME_LoadSave::ResumeSequence()
{
    m_GameFile.Resume();
    m_AccountFile.Resume();
}

int64_t CXSceneGAME_LoadSave::Now() const
{
    return m_pClock ? m_pClock->UnixSeconds() : platform::UnixTimeNow();
}

int CXSceneGAME_LoadSave::SaveGameData(const int32_t* piMeters, bool bDemo)
{
    // Demo mode returns 0 before the online check. Online mode, or null meters, gives 1 with
    // nothing written.
    if (bDemo)
        return 0;
    if (m_bOnline || !piMeters)
        return 1;
    ResumeSequence();
    CXString body = Body(g_pszGameDataKeys, piMeters, GAME_DATA_COUNT);
    // The paid-gift counter goes into the same body as the meters, so one write records both.
    body.AppendFormat("%s=%d\n", g_pszAccountDataKeys[ACCOUNT_OUTPUT_GIFT],
                      m_aiAccounts[ACCOUNT_OUTPUT_GIFT]);
    Save(m_GameFile, body, Now(), "CXSceneGAME::SaveGameData");
    return 1;
}

int CXSceneGAME_LoadSave::SaveAccountsData(bool bDemo)
{
    if (bDemo)
        return 0;
    if (m_bOnline)
        return 1;
    ResumeSequence();
    Save(m_AccountFile, Body(g_pszAccountDataKeys, m_aiAccounts, ACCOUNT_DATA_COUNT), Now(),
         "CXSceneGAME::SaveAccountsData");
    return 1;
}

int CXSceneGAME_LoadSave::SaveReelData(const char* pszSceneText)
{
    if (m_bOnline)
        return 1;
    const auto dwNow = static_cast<uint32_t>(Now());
    // This is an unsigned difference. With the last save at 1000, a time of 1059 gives 59 and is
    // skipped, while 1060 writes. A clock set back makes the difference huge, so that case writes.
    if (dwNow - m_dwLastReelSave <= kReelSaveSeconds)
        return 1;
    CXString body;
    body.Format("REEL_MODE=%d\n%s", m_iReelMode, pszSceneText ? pszSceneText : "");
    // The reel text carries no meter that changes between saves, so it is written every time.
    m_dwLastReelSave = dwNow;
    m_ReelFile.m_strLastBody = "";
    Save(m_ReelFile, body, Now(), "CXSceneGAME::SaveReelData");
    return 1;
}

bool CXSceneGAME_LoadSave::LoadAccountsData()
{
    if (m_bOnline)
        return true;
    CXFileConfig config;
    m_AccountFile.LoadNewest(&config);
    for (int i = 0; i < ACCOUNT_DATA_COUNT; ++i)
        m_aiAccounts[i] =
            static_cast<int32_t>(config.GetValue(g_pszAccountDataKeys[i]).ToInteger());
    // A whole game snapshot written after the newest account snapshot holds the gifts paid as of
    // then: the write that paid a gift, which a crash may have kept from the account snapshot.
    CXFileConfig game;
    bool bWhole = false;
    m_GameFile.LoadNewest(&game, &bWhole);
    const char* pszPaid = g_pszAccountDataKeys[ACCOUNT_OUTPUT_GIFT];
    // OUTPUT_GIFT is taken from the game snapshot only if it was read whole, carries the key, and
    // sorts after the account snapshot.
    if (bWhole && game.HasKey(pszPaid) &&
        CXSnapshotFile::SnapshotKey(game).first > CXSnapshotFile::SnapshotKey(config).first)
        m_aiAccounts[ACCOUNT_OUTPUT_GIFT] =
            static_cast<int32_t>(game.GetValue(pszPaid).ToInteger());
    return true;
}

bool CXSceneGAME_LoadSave::LoadReelData()
{
    if (m_bOnline)
        return true;
    CXFileConfig config;
    m_ReelFile.LoadNewest(&config);
    m_iReelSnapshotTime = static_cast<int32_t>(config.GetValue("TIME").ToInteger());
    m_iReelMode = static_cast<int32_t>(config.GetValue("REEL_MODE").ToInteger());
    return true;
}

int CXSceneGAME_LoadSave::CheckReelData()
{
    if (m_bOnline)
        return 1;
    LoadReelData();
    const auto dwNow = static_cast<uint32_t>(Now());
    // An unsigned age: a snapshot time later than now wraps to a huge age and counts as stale.
    // With mode 0, an age of 3600 keeps the markers and 3601 deletes them.
    const uint32_t dwAge = dwNow - static_cast<uint32_t>(m_iReelSnapshotTime);
    if (m_iReelMode == 0 && dwAge <= kMarkerKeepSeconds)
        return 1;
    m_iReelMode = 1;
    DeleteMachineMarkers(m_strMarkerFolder);
    return 1;
}
