/*
 * Reads fields through its own copy of a byte view until one field fails. From then on every read
 * returns 0 and moves nothing.
 */
#include "NetFieldReader.h"

// The view starts at the buffer's position and covers what remains; reads move only the copy.
CNetFieldReader::CNetFieldReader(const HiByteBuffer& buffer)
    : m_view(buffer.GetData() + buffer.GetPosition(), buffer.GetRemaining())
{}

CNetFieldReader::CNetFieldReader(const uint8_t* pData, int32_t nSize)
    : m_view(pData, pData ? nSize : 0)
{}

template <class T>
T CNetFieldReader::Field(bool (HiByteBuffer::*read)(T&))
{
    T value{};
    if (m_bWhole && !(m_view.*read)(value)) {
        m_bWhole = false;
        value = T{};
    }
    return value;
}

uint8_t CNetFieldReader::U8()
{
    return Field(&HiByteBuffer::ReadU8);
}

uint16_t CNetFieldReader::U16()
{
    return Field(&HiByteBuffer::ReadU16);
}

uint32_t CNetFieldReader::U32()
{
    return Field(&HiByteBuffer::ReadU32);
}

float CNetFieldReader::F32()
{
    return Field(&HiByteBuffer::ReadF32);
}

MachineKey CNetFieldReader::Key()
{
    MachineKey key;
    key.nGameType = U8();
    key.nMachineNo = U16();
    // True only if both the kind and the number were read.
    key.bRead = m_bWhole;
    return key;
}

bool CNetFieldReader::Bytes(void* pDest, int32_t nCount)
{
    if (m_bWhole && !m_view.Read(pDest, nCount))
        m_bWhole = false;
    return m_bWhole;
}

void CNetFieldReader::Skip(int32_t nCount)
{
    // Skipping past the end fails the reader instead of stopping at the end.
    if (m_bWhole && nCount > m_view.GetRemaining())
        m_bWhole = false;
    if (m_bWhole)
        m_view.Skip(nCount);
}

bool CNetFieldReader::Text(char16_t* pDest, int32_t nLimitBytes)
{
    if (!m_bWhole)
        return false;
    uint16_t wCount = 0;
    // The count is peeked through a copy: a count past the body fails the reader. ReadWString's
    // own failures (over the limit, or odd) step over the text and leave the reader whole.
    HiByteBuffer ahead = m_view;
    if (!ahead.ReadU16(wCount) || wCount > ahead.GetRemaining()) {
        m_bWhole = false;
        return false;
    }
    return m_view.ReadWString(pDest, nLimitBytes);
}
