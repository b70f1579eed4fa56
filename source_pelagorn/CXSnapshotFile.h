#pragma once
// One kind of snapshot kept in three rotating files. A snapshot is text: "TIME=%d\n" (the low 32
// bits of the time in seconds since 1970), "TICK=%d\n" (a save counter of its kind), "SEQ=%d\n"
// (the write sequence), then the body's "KEY=%d\n" lines. The newest whole file of the three is
// the one read back: by SEQ, which only grows, whatever the wall clock does; files written before
// the sequence existed (no SEQ) are older than any with one, and order among themselves by (TIME,
// TICK). A damaged file (cut, spoilt, a key of its kind missing, a name twice) never wins over a
// whole one.
//
// Kinds of one owner may share their write sequence, so that their snapshots order among each
// other too (a value one kind carries for another is taken when it was written later).
//
// A save writes a temporary file and renames it over the oldest slot, so a crash leaves either the
// old or the new file whole, and the two other slots keep earlier snapshots.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "CXFileConfig.h"
#include "CXString.h"

class CXSnapshotFile {
public:
    static constexpr int kSlots = 3;
    // Files larger than this are not snapshots of this program and read as empty.
    static constexpr uint64_t kMaxFileSize = 64 * 1024;

    // The path of slot i is the format with i in place of its one "%d". A whole snapshot holds
    // each of the nKeys keys (borrowed, static) besides TIME and TICK.
    explicit CXSnapshotFile(std::string strPathFormat, const char* const* ppszKeys = nullptr,
                            int nKeys = 0);

    std::string SlotPath(int nSlot) const;
    // From now on this kind takes its write sequence from the other's (both continue after the
    // highest on disk of either, once each has resumed).
    void ShareSequence(const CXSnapshotFile& other) { m_pSequence = other.m_pSequence; }

    // Writes TIME, TICK and the body unless the body equals the last one written. True when the
    // snapshot was written or unchanged; false when the write failed (the body then counts as not
    // written, and the next save tries again).
    bool Save(const CXString& strBody, int64_t nNowSeconds);

    // Reads the three files (a missing or unreadable one reads as empty, all its keys 0) and
    // fills pConfig from the newest: the first in slot order of those with the largest
    // SnapshotKey, taken among the whole ones when there is one. Returns that slot; *pbWhole
    // says whether it is whole. A damaged file passed over is logged.
    int LoadNewest(CXFileConfig* pConfig, bool* pbWhole = nullptr);
    // Before the first save: continue after the newest snapshot already on disk, and take the
    // write sequence past the highest there. Once; later calls do nothing.
    void Resume();

    // A snapshot text into a configuration; false for empty or oversized text.
    static bool ReadSnapshot(const void* pData, size_t nSize, CXFileConfig* pConfig);
    // What orders snapshots, larger for newer: SEQ + 1 (0 without a SEQ), then TIME (unsigned 32
    // bits) above TICK.
    using Key = std::pair<uint64_t, uint64_t>;
    static Key SnapshotKey(CXFileConfig& config);
    // Whether a snapshot text is whole as a save writes it: nothing but lines "NAME=<decimal
    // int32>\n" (NAME of capitals, digits and '_'), TIME and TICK first, no name twice, TIME,
    // TICK and each key present, and SEQ, when there, not negative.
    static bool IsWhole(const void* pData, size_t nSize, const char* const* ppszKeys, int nKeys);

    // The write sequence: SEQ of the next snapshot of the kinds that share it.
    struct Sequence {
        int32_t m_iNext = 0;
    };

    int32_t m_iTick = 0;     // TICK of the next snapshot
    int32_t m_iSlot = 0;     // slot of the next snapshot
    CXString m_strLastBody;  // the body last written

private:
    // Reads a slot into pConfig; true when it was read, and *pbWhole says whether it is whole.
    bool LoadSlot(int nSlot, CXFileConfig* pConfig, bool* pbWhole = nullptr) const;
    std::string m_strPathFormat;
    const char* const* m_ppszKeys;
    int m_nKeys;
    bool m_bResumed = false;
    std::shared_ptr<Sequence> m_pSequence = std::make_shared<Sequence>();
};
