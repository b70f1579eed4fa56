/*
 * Converts the spin record between its 200-byte form and the struct. One field table,
 * ForEachField, pairs each 32-bit field with its byte offset, and both the reader and the writer
 * walk it, so the two can never disagree on field order. Reading takes the fields in order, skips
 * the tail, then rejects short records and out-of-range reel stops or reel sets. Writing zeroes
 * the buffer and stores each field at its offset, lowest byte first.
 */
#include "CMorvaneSpinData.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "NetFieldReader.h"

namespace {

// Every field in record order with its byte offset; one table serves reading and writing.
template <class Record, class Visit>
void ForEachField(Record& r, Visit visit)
{
    for (int i = 0; i < 4; ++i)
        visit(0 + 4 * i, r.Array[i]);
    for (int i = 0; i < 3; ++i)
        visit(16 + 4 * i, r.Win[i]);
    for (int i = 0; i < 3; ++i)
        visit(28 + 4 * i, r.Free[i]);
    visit(40, r.SmokeCount);
    visit(44, r.nWinAmount);
    visit(48, r.WinMark);
    visit(52, r.PerformanceCue);
    visit(56, r.RateScore);
    visit(60, r.CountedWin);
    visit(64, r.Allbarrand);
    visit(68, r.FeverSpin);
    visit(72, r.ImsiFeverSpin);
    visit(76, r.FeverSpinStart);
    visit(80, r.FeverTime);
    visit(84, r.FeverCue);
    visit(88, r.FeverStop);
    for (int i = 0; i < 4; ++i)
        visit(92 + 4 * i, r.FeverReel[i]);
    visit(108, r.nRand);
    visit(112, r.FeverStopCue);
    visit(116, r.SpinCue);
    visit(120, r.Reserved120);
    visit(124, r.FeverDrawMode);
    visit(128, r.CaptionCue);
    visit(132, r.jackValue);
    visit(136, r.MoFever);
    visit(140, r.MoSumState);
    visit(144, r.FeverCue2);
    visit(148, r.PerformanceBlock);
    visit(152, r.nReelSet);
    visit(156, r.Seriescount);
    visit(160, r.Reserved160);
    visit(164, r.WinHave);
    visit(168, r.WinHaveFlag);
    visit(172, r.jackpottrue);
    visit(176, r.CaptionMode);
    visit(180, r.FireStage);
    visit(184, r.FireCase);
    visit(188, r.FireCount);
    visit(192, r.FireValue);
}

}  // namespace

bool ReadMorvaneSpinData(const uint8_t* data, size_t size, CMorvaneSpinData& out)
{
    // Clamping to kSize means bytes past the record are never handed to the reader.
    CNetFieldReader reader(data, int32_t(std::min(size, CMorvaneSpinData::kSize)));
    CMorvaneSpinData record;
    // The fields lie one after another in record order; the bytes after the last carry nothing.
    size_t read = 0;
    ForEachField(record, [&reader, &read](size_t, int32_t& field) {
        field = reader.I32();
        read += 4;
    });
    // After the 49 fields, read is 196, so this skips the last 4 bytes. The check after it fails
    // when fewer than 200 bytes came in.
    reader.Skip(int32_t(CMorvaneSpinData::kSize - read));
    if (!reader.Whole())
        return false;
    for (int32_t stop : record.Array)
        if (stop < 0 || stop > 22)
            return false;
    if (record.nReelSet < 0 || record.nReelSet > 2)
        return false;
    // Only reached once every check has passed, so a rejected record leaves out as it was.
    out = record;
    return true;
}

bool ClearStrayFeverFlags(CMorvaneSpinData& record)
{
    bool cleared = false;
    // For example, FeverTime 7 becomes 0 and the result is true, while a FeverStop of 1 is kept.
    for (int32_t* flag : {&record.FeverTime, &record.FeverStop}) {
        if (*flag != 0 && *flag != 1) {
            *flag = 0;
            cleared = true;
        }
    }
    return cleared;
}

void WriteMorvaneSpinData(const CMorvaneSpinData& record, uint8_t (&out)[CMorvaneSpinData::kSize])
{
    // Zeroing covers bytes 196..199, which no field writes.
    std::memset(out, 0, sizeof out);
    ForEachField(record, [&out](size_t offset, const int32_t& field) {
        // The unsigned cast lets the shifts split negative values too: -1 writes FF FF FF FF.
        const uint32_t value = static_cast<uint32_t>(field);
        for (int i = 0; i < 4; ++i)
            out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    });
}
