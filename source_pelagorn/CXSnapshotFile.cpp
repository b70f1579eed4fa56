/*
 * Writes, reads and ranks the rotating snapshot files of one kind. Save builds the text from TIME,
 * TICK, SEQ and the body, then writes it to the current slot. LoadNewest loads every slot, checks
 * each with IsWhole, ranks them by SnapshotKey and reloads the winner. Resume runs once, before
 * the first save, to carry TICK, the slot and the shared sequence past what is on disk. The
 * Sequence object may be shared between files through ShareSequence, so every save of any sharing
 * kind advances the same counter.
 */
#include "CXSnapshotFile.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "CXLog.h"
#include "platform/files.h"

namespace {

bool IsNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// "-?[0-9]{1,10}" within the int32 range, as "%d" writes it.
bool IsInt32(std::string_view value)
{
    const bool bNegative = !value.empty() && value[0] == '-';
    if (bNegative)
        value.remove_prefix(1);
    if (value.empty() || value.size() > 10)
        return false;
    int64_t n = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    // A negative value may reach one further: "-2147483648" gives n = 2147483648 and passes, while
    // "2147483648" fails.
    return n <= (bNegative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX));
}

}  // namespace

CXSnapshotFile::CXSnapshotFile(std::string strPathFormat, const char* const* ppszKeys, int nKeys)
    : m_strPathFormat(std::move(strPathFormat)), m_ppszKeys(ppszKeys), m_nKeys(nKeys)
{}

std::string CXSnapshotFile::SlotPath(int nSlot) const
{
    std::string path = m_strPathFormat;
    // Only the first "%d" is replaced; a format without one gives the same path for every slot.
    const size_t at = path.find("%d");
    if (at != std::string::npos)
        path.replace(at, 2, std::to_string(nSlot));
    return path;
}

bool CXSnapshotFile::ReadSnapshot(const void* pData, size_t nSize, CXFileConfig* pConfig)
{
    if (!pData || nSize == 0 || nSize > kMaxFileSize || !pConfig)
        return false;
    return pConfig->Load(static_cast<const char*>(pData), unsigned(nSize));
}

CXSnapshotFile::Key CXSnapshotFile::SnapshotKey(CXFileConfig& config)
{
    const auto dwTime = static_cast<uint32_t>(config.GetValue("TIME").ToInteger());
    const auto dwTick = static_cast<uint32_t>(config.GetValue("TICK").ToInteger());
    const int64_t nSeq = config.HasKey("SEQ") ? config.GetValue("SEQ").ToInteger() : -1;
    // SEQ=0 gives a first half of 1, and a missing SEQ gives 0, so any file carrying a SEQ
    // outranks every file without one. TIME fills the high 32 bits of the second half and TICK the
    // low 32 bits.
    return {nSeq < 0 ? 0 : uint64_t(nSeq) + 1, (uint64_t(dwTime) << 32) | dwTick};
}

bool CXSnapshotFile::IsWhole(const void* pData, size_t nSize, const char* const* ppszKeys,
                             int nKeys)
{
    if (!pData || nSize == 0 || nSize > kMaxFileSize || nKeys < 0)
        return false;
    const std::string_view text(static_cast<const char*>(pData), nSize);
    // With the text ending in '\n', each find below finds a newline, so end is never npos and the
    // final line is always terminated.
    if (text.back() != '\n')
        return false;
    std::unordered_set<std::string_view> names;
    size_t nLine = 0;
    for (size_t at = 0; at < text.size(); ++nLine) {
        const size_t end = text.find('\n', at);
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        const size_t equals = line.find('=');
        if (equals == 0 || equals == std::string_view::npos)
            return false;
        const std::string_view name = line.substr(0, equals);
        for (const char c : name)
            if (!IsNameChar(c))
                return false;
        const std::string_view value = line.substr(equals + 1);
        // value[0] is only read after IsInt32 has passed, and IsInt32 rejects an empty value.
        if (!IsInt32(value) || (name == "SEQ" && value[0] == '-'))
            return false;
        if ((nLine == 0 && name != "TIME") || (nLine == 1 && name != "TICK"))
            return false;
        if (!names.insert(name).second)
            return false;
    }
    for (int k = 0; k < nKeys; ++k)
        if (!names.count(ppszKeys[k]))
            return false;
    // TIME and TICK were checked as the first two lines.
    return nLine >= 2;
}

bool CXSnapshotFile::LoadSlot(int nSlot, CXFileConfig* pConfig, bool* pbWhole) const
{
    if (pbWhole)
        *pbWhole = false;
    const std::string path = SlotPath(nSlot);
    const std::optional<uint64_t> size = platform::FileSize(path);
    // The size is checked before reading, so an oversized file is never loaded into memory.
    if (!size || *size == 0 || *size > kMaxFileSize)
        return false;
    const std::optional<std::vector<uint8_t>> bytes = platform::ReadWholeFile(path);
    if (!bytes || !ReadSnapshot(bytes->data(), bytes->size(), pConfig))
        return false;
    if (pbWhole)
        *pbWhole = IsWhole(bytes->data(), bytes->size(), m_ppszKeys, m_nKeys);
    return true;
}

int CXSnapshotFile::LoadNewest(CXFileConfig* pConfig, bool* pbWhole)
{
    CXFileConfig configs[kSlots];
    Key keys[kSlots];
    bool bRead[kSlots];
    bool bWhole[kSlots];
    bool bAnyWhole = false;
    for (int i = 0; i < kSlots; ++i) {
        // A slot that fails to load keeps a default configuration, and its key is still computed
        // from it.
        bRead[i] = LoadSlot(i, &configs[i], &bWhole[i]);
        keys[i] = SnapshotKey(configs[i]);
        bAnyWhole = bAnyWhole || bWhole[i];
    }
    // Among the whole snapshots when there is one; else the old rule over them all, which reads
    // every value 0 when no file is there.
    int nNewest = -1;
    for (int i = 0; i < kSlots; ++i)
        if ((bWhole[i] || !bAnyWhole) && (nNewest < 0 || keys[i] > keys[nNewest]))
            nNewest = i;
    for (int i = 0; i < kSlots; ++i)
        if (bRead[i] && !bWhole[i])
            CX_LOG_ERROR("CXSnapshotFile::LoadNewest", "Snapshot damaged%s. [%s]",
                         i == nNewest ? ", taken: no whole one" : ", passed over",
                         SlotPath(i).c_str());
    if (pConfig)
        LoadSlot(nNewest, pConfig);
    if (pbWhole)
        *pbWhole = bWhole[nNewest];
    return nNewest;
}

void CXSnapshotFile::Resume()
{
    if (m_bResumed)
        return;
    m_bResumed = true;
    // The sequence goes on past every snapshot on disk, whole or not.
    for (int i = 0; i < kSlots; ++i) {
        CXFileConfig config;
        if (!LoadSlot(i, &config) || !config.HasKey("SEQ"))
            continue;
        const int64_t nSeq = config.GetValue("SEQ").ToInteger();
        // The bound keeps nSeq + 1 inside int32.
        if (nSeq >= m_pSequence->m_iNext && nSeq < INT32_MAX)
            m_pSequence->m_iNext = int32_t(nSeq + 1);
    }
    CXFileConfig newest;
    const int nSlot = LoadNewest(&newest);
    if (!newest.HasKey("TIME"))
        return;
    // The next save goes to the slot after the newest; for example, a newest slot of 2 sends it to
    // slot 0, the oldest in the rotation.
    m_iSlot = (nSlot + 1) % kSlots;
    const auto iTick = static_cast<int32_t>(newest.GetValue("TICK").ToInteger());
    if (iTick >= m_iTick && iTick < INT32_MAX)
        m_iTick = iTick + 1;
}

bool CXSnapshotFile::Save(const CXString& strBody, int64_t nNowSeconds)
{
    // Sizes are compared first, so a full comparison only runs on bodies of equal size.
    if (m_strLastBody.GetDataSize() == strBody.GetDataSize() &&
        strBody.Compare(m_strLastBody.GetString()) == 0)
        return true;
    Resume();
    // m_iSlot is public, so it is brought back into range here.
    if (m_iSlot < 0 || m_iSlot >= kSlots)
        m_iSlot = 0;
    const int32_t iSeq = m_pSequence->m_iNext;
    CXString strText;
    strText.Format("TIME=%d\nTICK=%d\nSEQ=%d\n%s",
                   static_cast<int32_t>(static_cast<uint32_t>(nNowSeconds)), m_iTick, iSeq,
                   strBody.GetString());
    // On failure the slot, tick, sequence and last body all stay as they were, so the next save
    // writes the same slot again.
    if (!platform::WriteFileAtomic(SlotPath(m_iSlot), strText.GetString(), strText.GetLength()))
        return false;
    m_strLastBody.Copy(strBody);
    ++m_iTick;
    // At INT32_MAX the sequence stops growing and later saves reuse that value.
    if (iSeq < INT32_MAX)
        m_pSequence->m_iNext = iSeq + 1;
    m_iSlot = (m_iSlot + 1) % kSlots;
    return true;
}
