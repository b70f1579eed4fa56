/*
 * Turns the fixed-layout answer bytes of the Pelagorn game into typed records. Each record's Read
 * hands ReadWhole a lambda that pulls the fields in wire order from one CNetFieldReader. ReadWhole
 * parses into a fresh default record, and the answer replaces the caller's record only when the
 * reader reports Whole. Otherwise only bComplete is cleared, and the earlier values stay. The spin
 * and result answers share the 67-byte result state and two event blocks, read through
 * CPelagornResultState::Read and ReadEvent.
 */
#include "CPelagornRecords.h"

#include <cstring>

#include "NetFieldReader.h"

namespace {

// Reads a record through one field reader over the bytes the answer carried; the record takes
// what was read only when every field was there, and says whether it was.
template <class Record, class ReadFields>
void ReadWhole(Record& record, const uint8_t* p, size_t n, ReadFields readFields)
{
    // The reader never sees past kSize, so a longer answer is cut to the record's size. For
    // example, 300 bytes for the 227-byte spin record are read as 227.
    CNetFieldReader reader(p, int32_t(n < Record::kSize ? n : Record::kSize));
    // Parsing into this default-built temporary keeps a short answer from leaving the caller's
    // record half overwritten.
    Record read;
    readFields(reader, read);
    read.bComplete = reader.Whole();
    if (read.bComplete)
        record = read;
    else
        record.bComplete = false;
}

void ReadEvent(CNetFieldReader& reader, CXProbDataInfo& event)
{
    // An event is copied out as one raw block of CXProbDataInfo::kSize bytes and decoded by the
    // event itself. When the bytes are not there, the event keeps its defaults.
    uint8_t abyEvent[CXProbDataInfo::kSize];
    if (reader.Bytes(abyEvent, CXProbDataInfo::kSize))
        event.Read(abyEvent);
}

}  // namespace

void CPelagornResultState::Read(CNetFieldReader& r)
{
    r.Bytes(abyHead, sizeof abyHead);
    byResultType = r.U8();
    for (int32_t& stop : aiReelStop)
        stop = r.I32();
    for (int32_t& win : aiLineWin)
        win = r.I32();
    iTotalWin = r.I32();
    iPrizeEffect = r.I32();
    for (auto& marks : abyReelMark)
        r.Bytes(marks, sizeof marks);
    byReach = r.U8();
    iReachReel = r.I32();
    iReachStop = r.I32();
    // The middle win's upper half is also read on its own (offset 64).
    iMiddleWin = r.I32();
    // For example, iMiddleWin 0x00012345 gives wUnused64 0x0001, the little-endian bytes at 64 and
    // 65.
    wUnused64 = static_cast<uint16_t>(static_cast<uint32_t>(iMiddleWin) >> 16);
    byReelPrizeMode = r.U8();
}

void CPelagornEnterRecord::Read(const uint8_t* p, size_t n)
{
    ReadWhole(*this, p, n, [](CNetFieldReader& r, CPelagornEnterRecord& e) {
        // The pointers are listed in wire order, so the loop below reads offsets 0, 4, …, 84.
        // Reordering this list shifts every field after the change.
        int32_t* const aFields[] = {&e.iCredit,
                                    &e.iGift,
                                    &e.iSpin,
                                    &e.iCoinThreshold,
                                    &e.iGiftMaximum,
                                    &e.iGiftUnit,
                                    &e.iGiftOutLimit,
                                    &e.aiUnused28[0],
                                    &e.aiUnused28[1],
                                    &e.aiUnused28[2],
                                    &e.iOilMaximum,
                                    &e.iLOil,
                                    &e.iROil,
                                    &e.iCommGift,
                                    &e.iGiftSendCount,
                                    &e.iShakeAmplitude,
                                    &e.iUnused64,
                                    &e.aiCabinetRule[0],
                                    &e.aiCabinetRule[1],
                                    &e.aiCabinetRule[2],
                                    &e.iHighPrizeRepeat,
                                    &e.iCabinetRule84};
        for (int32_t* field : aFields)
            *field = r.I32();
        e.byType4Effect = r.U8();
        e.iHighEffectMode = r.I32();
        e.iHighPrizeKind = r.I32();
        e.iHighPrizeMode = r.I32();
        for (int32_t& line : e.aiReelStopLine)
            line = r.I32();
    });
}

void CPelagornCoinDropRecord::Read(const uint8_t* p, size_t n)
{
    ReadWhole(*this, p, n, [](CNetFieldReader& r, CPelagornCoinDropRecord& e) {
        e.iCredit = r.I32();
        e.iGift = r.I32();
        e.dwFromCredit = r.U32();
        // The block's last four bytes hold no field kept here and are passed over.
        r.Skip(4);
    });
}

void CPelagornItemRecord::Read(const uint8_t* p, size_t n)
{
    ReadWhole(*this, p, n, [](CNetFieldReader& r, CPelagornItemRecord& e) {
        e.iKind = r.I32();
        // Bytes 4 to 11 are passed over, so iCredit lands at offset 12.
        r.Skip(8);
        e.iCredit = r.I32();
        e.iGift = r.I32();
        e.byGiftReset = r.U8();
        e.iSpin = r.I32();
        e.iROil = r.I32();
        e.iLOil = r.I32();
        e.iValue = r.I32();
        e.byItemIndex = r.U8();
        e.iGiftAmount = r.I32();
    });
}

void CPelagornSpinRecord::Read(const uint8_t* p, size_t n)
{
    ReadWhole(*this, p, n, [p](CNetFieldReader& r, CPelagornSpinRecord& e) {
        // Bytes 0 to 3 are passed over. Bytes 28 to 31 are passed over below, and the state starts
        // at 32.
        r.Skip(4);
        e.iCredit = r.I32();
        e.iGift = r.I32();
        e.iSpin = r.I32();
        e.iHighPrizeKind = r.I32();
        e.iHighPrizeMode = r.I32();
        e.iStored24 = r.I32();
        r.Skip(4);
        e.state.Read(r);
        ReadEvent(r, e.lastEvent);
        ReadEvent(r, e.event);
        // The raw copy goes into the temporary record, so it reaches the caller only together with
        // the parsed fields.
        if (r.Whole())
            std::memcpy(e.abyRaw, p, kSize);
    });
}

void CPelagornResultRecord::Read(const uint8_t* p, size_t n)
{
    ReadWhole(*this, p, n, [](CNetFieldReader& r, CPelagornResultRecord& e) {
        e.byStatus = r.U8();
        // Bytes 1 to 4 are passed over, which puts the result state at offset 5 and the events at
        // 72 and 136.
        r.Skip(4);
        e.state.Read(r);
        ReadEvent(r, e.lastEvent);
        ReadEvent(r, e.event);
    });
}

void CPelagornTicketOutRecord::Read(const uint8_t* p, size_t n)
{
    ReadWhole(*this, p, n, [](CNetFieldReader& r, CPelagornTicketOutRecord& e) {
        e.iCommGift = r.I32();
        e.iGiftSendCount = r.I32();
        e.iCredit = r.I32();
        e.iGift = r.I32();
        e.iSpin = r.I32();
        e.iROil = r.I32();
        e.iLOil = r.I32();
    });
}

void CPelagornGameFinRecord::Read(const uint8_t* p, size_t n)
{
    ReadWhole(*this, p, n, [](CNetFieldReader& r, CPelagornGameFinRecord& e) {
        e.iCredit = r.I32();
        e.iGift = r.I32();
        e.iSpin = r.I32();
    });
}
