#pragma once
// The one reader of a message's or a record's fields, in order, little-endian. It fails closed: the
// first field the bytes do not hold whole fails it, and it stays failed, so that field and every
// later one read as 0 and no field is ever read from another field's bytes. What was read is
// applied only when Whole(): no missing field is ever taken for a value.

#include <cstdint>

#include "HiByteBuffer.h"

// The machine key every game answer and many lobby answers start with: kind, then number.
struct MachineKey {
    int32_t nGameType = 0;
    int32_t nMachineNo = 0;
    bool bRead = false;  // the body held it
};

class CNetFieldReader {
public:
    // Reads on from the buffer's position (the buffer itself does not move).
    explicit CNetFieldReader(const HiByteBuffer& buffer);
    // Reads n bytes at p (none for a null p).
    CNetFieldReader(const uint8_t* pData, int32_t nSize);

    bool Whole() const { return m_bWhole; }
    // Bytes left to read; none once the reader has failed, so a loop over a count stops there.
    int32_t GetRemaining() const { return m_bWhole ? m_view.GetRemaining() : 0; }

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return int32_t(U32()); }
    float F32();
    MachineKey Key();
    // n bytes into pDest; a shortfall leaves pDest alone.
    bool Bytes(void* pDest, int32_t nCount);
    // Steps over n bytes the reader does not use.
    void Skip(int32_t nCount);
    // A counted UTF-16 text (HiByteBuffer::ReadWString): a count past the body fails the reader;
    // one past the limit, or odd, is stepped over and reads as no text.
    bool Text(char16_t* pDest, int32_t nLimitBytes);

private:
    template <class T>
    T Field(bool (HiByteBuffer::*read)(T&));

    HiByteBuffer m_view;
    bool m_bWhole = true;
};
