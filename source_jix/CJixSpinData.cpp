/*
 * Reads and writes the 180-byte spin block through one field walk, ForEachField, which visits all
 * 45 values in block order. Read and Write therefore cannot disagree on layout. Read fills a local
 * copy and commits it only when the reader reports the whole block was read. RangeCheck corrects
 * stray reel stops and the strip set in place. InRange runs that check on a copy, and ReadWhole
 * combines both checks.
 */
#include "CJixSpinData.h"

#include <algorithm>
#include <iterator>

#include "JixReelStrips.h"
#include "NetFieldReader.h"

namespace {

// Every field in block order, so reading and writing walk one list.
template <class F>
void ForEachField(CJixSpinData& data, F&& visit)
{
    int32_t* const aSingles1[] = {&data.WinSum,     &data.SpecialMode,   &data.TotalWin,
                                  &data.BigWinFlag, &data.ScoreAfterWin, &data.PreviewStage};
    for (int32_t* p : aSingles1)
        visit(*p);
    for (int32_t& v : data.ReelStop)
        visit(v);
    int32_t* const aSingles2[] = {&data.ShownWin, &data.PendingWin, &data.SavedScore,
                                  &data.PresentationLength};
    for (int32_t* p : aSingles2)
        visit(*p);
    for (int32_t& v : data.Mid)
        visit(v);
    for (int32_t& v : data.Win)
        visit(v);
    for (int32_t& v : data.Series)
        visit(v);
    for (int32_t& v : data.Fever)
        visit(v);
    for (int32_t& v : data.Hint)
        visit(v);
    visit(data.EventKind);
    visit(data.ActionJix);
}

}  // namespace

bool CJixSpinData::Read(const uint8_t* pData, size_t nSize)
{
    // The reader sees at most kSize bytes, so trailing bytes are ignored; fields go into a local
    // first, so a failed read leaves *this untouched.
    CNetFieldReader reader(pData, int32_t(std::min(nSize, kSize)));
    CJixSpinData read;
    ForEachField(read, [&reader](int32_t& value) { value = reader.I32(); });
    if (!reader.Whole())
        return false;
    *this = read;
    return true;
}

void CJixSpinData::Write(uint8_t* pOut) const
{
    // ForEachField hands out mutable references, so the const block is walked through a copy.
    CJixSpinData copy = *this;
    size_t nAt = 0;
    ForEachField(copy, [&](int32_t& value) {
        // Each value goes out as its two's-complement bits, lowest byte first: -2 (0xFFFFFFFE) is
        // written as FE FF FF FF.
        const uint32_t u = uint32_t(value);
        for (int i = 0; i < 4; ++i)
            pOut[nAt + i] = uint8_t(u >> (8 * i));
        nAt += 4;
    });
}

bool CJixSpinData::RangeCheck()
{
    bool bCorrected = false;
    for (int32_t& nStop : ReelStop)
        if (nStop < 0 || nStop >= kJixStops) {
            nStop = 0;
            bCorrected = true;
        }
    // Hint[6] is the strip set; it is range-checked like the reel stops.
    if (Hint[6] < 0 || Hint[6] >= kJixStripSets) {
        Hint[6] = 0;
        bCorrected = true;
    }
    return bCorrected;
}

bool CJixSpinData::InRange() const
{
    // RangeCheck corrects in place, so it runs on a copy and only its verdict is kept.
    CJixSpinData copy = *this;
    return !copy.RangeCheck();
}

bool CJixSpinData::ReadWhole(const uint8_t* pData, size_t nSize, CJixSpinData& out)
{
    return out.Read(pData, nSize) && out.InRange();
}
