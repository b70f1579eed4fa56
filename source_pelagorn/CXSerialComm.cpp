#include "CXSerialComm.h"

#include <cstdio>
#include <cstring>

#include "CXAutoLock.h"
#include "CXLog.h"
#include "platform/clock.h"
#include "platform/serial_port.h"

namespace {

// Delay of a command whose number is a multiple of 100, by its hundreds digit.
constexpr uint32_t kHundredsDelayMs[10] = {0, 0, 1600, 3000, 5100, 2000, 0, 0, 0, 0};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The unsigned age of a stamp; a stamp later than now counts as now.
uint32_t Age(uint32_t dwNow, uint32_t dwStamp)
{
    return int32_t(dwNow - dwStamp) < 0 ? 0 : dwNow - dwStamp;
}

}  // namespace

CXSerialComm::CXSerialComm(CXCabinetGame* pGame) : m_pGame(pGame) {}

CXSerialComm::~CXSerialComm()
{
    StopThread();
    {
        CXAutoLock lock(m_PortLock);
        m_bPortAttached = false;
        m_pPort.reset();
    }
    {
        CXAutoLock lock(m_WriteQueue);
        m_WriteQueue.m_Data.RemoveAll(1);
    }
    CXAutoLock lock(m_ReadQueue);
    m_ReadQueue.m_Data.RemoveAll(1);
}

void CXSerialComm::StopThread()
{
    Stop();
}

bool CXSerialComm::AttachPort(std::unique_ptr<platform::SerialPort> pPort)
{
    if (!pPort || IsRunning())
        return false;
    CXAutoLock lock(m_PortLock);
    m_pPort = std::move(pPort);
    m_bPortAttached = true;
    m_bPortLost = false;
    m_strDevice.clear();
    return true;
}

bool CXSerialComm::OpenPort(const char* pszDevice, uint32_t dwBaud)
{
    if (!pszDevice)
        return false;
    std::unique_ptr<platform::SerialPort> pPort = platform::OpenSerialPort(pszDevice, dwBaud);
    if (!pPort) {
        CX_LOG_ERROR("CXSerialComm::OpenPort", "Serial port open fail. [%s, %u]", pszDevice,
                     dwBaud);
        return false;
    }
    if (!AttachPort(std::move(pPort)))
        return false;
    m_strDevice = pszDevice;
    m_dwBaud = dwBaud;
    return true;
}

bool CXSerialComm::StartThread()
{
    if (!HasPort())
        return false;
    m_bThreadStarted = true;
    return ThreadRun("CXSerialComm", 0, 1) != 0;
}

bool CXSerialComm::WritePort(const char* pBytes, int nLength)
{
    if (nLength < 0)
        return false;
    return WriteLine(pBytes, uint32_t(nLength)) == WriteResult::Written;
}

int64_t CXSerialComm::PortWrite(const char* pBytes, uint32_t dwLength)
{
    CXAutoLock lock(m_PortLock);
    return m_pPort ? m_pPort->Write(pBytes, dwLength, kWriteSliceMs) : -1;
}

// Bytes that no port write took stay held; a command's bytes always fit, since a command goes out
// only when nothing is held.
bool CXSerialComm::HoldBytes(const char* pBytes, uint32_t dwLength)
{
    if (dwLength > kHeldSize - m_dwHeld) {
        if (!m_bHeldOverflowLogged)
            CX_LOG_ERROR("CXSerialComm::WritePort",
                         "Line blocked: %u bytes dropped beside %u held.", dwLength, m_dwHeld);
        m_bHeldOverflowLogged = true;
        return false;
    }
    if (m_dwHeld == 0) {
        m_dwHeldSince = Now();
        m_bHeldTimedOut = false;
    }
    std::memcpy(m_byHeld + m_dwHeld, pBytes, dwLength);
    m_dwHeld += dwLength;
    return true;
}

bool CXSerialComm::FlushHeld()
{
    if (m_dwHeld == 0)
        return true;
    if (m_bHold.load())
        return false;
    const int64_t nDone = PortWrite(m_byHeld, m_dwHeld);
    if (nDone > 0) {
        m_dwHeld -= uint32_t(nDone);
        std::memmove(m_byHeld, m_byHeld + nDone, m_dwHeld);
    }
    if (m_dwHeld == 0) {
        m_bHeldOverflowLogged = false;
        return true;
    }
    if (!m_bHeldTimedOut && Age(Now(), m_dwHeldSince) > kWriteTimeoutMs) {
        m_bHeldTimedOut = true;
        RaiseLineError(ERROR_LINE, m_byHeld, m_dwHeld, "held");
    }
    return false;
}

CXSerialComm::WriteResult CXSerialComm::WriteLine(const char* pBytes, uint32_t dwLength)
{
    if (!pBytes || m_bHold.load() || !HasPort())
        return WriteResult::Failed;
    m_dwLastWriteMs = Now();
    if (!FlushHeld())
        return HoldBytes(pBytes, dwLength) ? WriteResult::Held : WriteResult::Failed;
    const int64_t nDone = PortWrite(pBytes, dwLength);
    if (nDone < 0)
        return WriteResult::Failed;
    if (uint32_t(nDone) == dwLength)
        return WriteResult::Written;
    HoldBytes(pBytes + nDone, dwLength - uint32_t(nDone));
    return WriteResult::Held;
}

int CXSerialComm::ReadPort(char* pBuffer)
{
    if (!pBuffer)
        return 0;
    {
        CXAutoLock lock(m_PortLock);
        if (!m_pPort)
            return 0;
        const int64_t nWaiting = m_pPort->BytesWaiting();
        if (nWaiting == 0)
            return 0;
        const int64_t nRead =
            nWaiting < 0
                ? -1
                : m_pPort->Read(pBuffer, size_t(nWaiting < kReadChunk ? nWaiting : kReadChunk));
        if (nRead >= 0)
            return int(nRead);
        m_pPort.reset();
    }
    LosePort();
    return 0;
}

void CXSerialComm::LosePort()
{
    CX_LOG_ERROR("CXSerialComm::ReadPort", "Serial port lost; opened again every %u ms. [%s]",
                 kReopenMs, m_strDevice.c_str());
    RaiseLineError(ERROR_LINE, m_byHeld, m_dwHeld, "lost with the port");
    m_dwHeld = 0;
    m_bHeldTimedOut = false;
    m_bHeldOverflowLogged = false;
    const uint32_t dwNow = Now();
    if (m_pWriting) {
        CXAutoLock lock(m_WriteQueue);
        m_pWriting->m_dwQueuedAt = dwNow;
        if (m_WriteQueue.m_Data.AddHead(m_pWriting.get()))
            m_pWriting.release();
        else
            m_pWriting.reset();
    }
    m_bPortLost = true;
    m_dwReopenTriedAt = dwNow;
}

void CXSerialComm::ReopenPort()
{
    if (!m_bPortLost || m_strDevice.empty())
        return;
    const uint32_t dwNow = Now();
    if (Age(dwNow, m_dwReopenTriedAt) < kReopenMs)
        return;
    m_dwReopenTriedAt = dwNow;
    std::unique_ptr<platform::SerialPort> pPort = platform::OpenSerialPort(m_strDevice, m_dwBaud);
    if (!pPort)
        return;
    {
        CXAutoLock lock(m_PortLock);
        m_pPort = std::move(pPort);
    }
    m_bPortLost = false;
    CX_LOG_ERROR("CXSerialComm::ReopenPort", "Serial port opened again. [%s]", m_strDevice.c_str());
}

// The first line error of a burst is logged with its bytes; the rest are counted and the count
// logged when the line clears, so a noisy line cannot flood the log.
void CXSerialComm::RaiseLineError(uint8_t byError, const char* pBytes, uint32_t dwLength,
                                  const char* pszFate)
{
    if (m_byLineError == 0) {
        char szHex[3 * 8 + 1] = {};
        for (uint32_t i = 0; pBytes && i < dwLength && i < 8; ++i)
            std::snprintf(szHex + 3 * i, sizeof szHex - 3 * i, "%02X ",
                          static_cast<unsigned char>(pBytes[i]));
        CX_LOG_ERROR("CXSerialComm::RaiseLineError", "Line error %d: %u bytes %s [%s]",
                     int(byError), dwLength, pszFate, szHex);
    } else if (m_dwLineErrorsMore < UINT32_MAX) {
        ++m_dwLineErrorsMore;
    }
    const uint8_t byBefore = m_byError.exchange(byError);
    const bool bNoAnswerSet = m_bNoAnswer.exchange(1) == 0;
    if (m_byLineError == 0) {
        m_byErrorBeforeLine = byBefore;
        m_bLineNoAnswer = bNoAnswerSet;
    }
    m_byLineError = byError;
}

void CXSerialComm::ClearLineError()
{
    CX_LOG_ERROR("CXSerialComm::ClearLineError", "Line error %d cleared; %u more dropped.",
                 int(m_byLineError), m_dwLineErrorsMore);
    uint8_t byError = m_byLineError;
    m_byLineError = 0;
    // Bytes still held after their time-out cleared are timed out again from now.
    if (m_dwHeld != 0 && m_bHeldTimedOut) {
        m_dwHeldSince = Now();
        m_bHeldTimedOut = false;
    }
    m_dwLineErrorsMore = 0;
    if (m_byError.compare_exchange_strong(byError, m_byErrorBeforeLine) && m_bLineNoAnswer)
        m_bNoAnswer = 0;
    m_bLineNoAnswer = false;
}

bool CXSerialComm::AddWriteBuffer(const char* pszCommand, int nAnswers, uint32_t dwDelayMs)
{
    if (!pszCommand || !HasPort())
        return false;
    auto* pInfo = new CXSerialCommWriteBufferInfo;
    if (!pInfo)
        return false;
    std::memcpy(pInfo->m_szBuffer, pszCommand,
                strnlen(pszCommand, CXSerialCommWriteBufferInfo::kLength));
    pInfo->m_iAnswers = nAnswers;
    pInfo->m_dwDelay = dwDelayMs < kMinDelayMs ? kMinDelayMs : dwDelayMs;
    pInfo->m_dwQueuedAt = Now();
    CXAutoLock lock(m_WriteQueue);
    if (m_WriteQueue.m_Data.GetCount() >= kMaxQueued || !m_WriteQueue.m_Data.AddTail(pInfo)) {
        delete pInfo;
        return false;
    }
    return true;
}

void CXSerialComm::SendCommand(const char* pszCommand)
{
    if (!pszCommand || strnlen(pszCommand, 4) < 4)
        return;
    {
        CXAutoLock lock(m_WriteQueue);
        if (m_WriteQueue.m_Data.GetCount() >= kMaxQueued)
            return;
    }
    uint32_t dwDelay = 0;
    if (IsDigit(pszCommand[1]) && IsDigit(pszCommand[2]) && IsDigit(pszCommand[3])) {
        const int n =
            (pszCommand[1] - '0') * 100 + (pszCommand[2] - '0') * 10 + (pszCommand[3] - '0');
        if (n % 100 == 0)
            dwDelay = kHundredsDelayMs[n / 100];
    }
    if (pszCommand[0] == 'L' && pszCommand[1] >= '1' && pszCommand[1] <= '4')
        return;
    // Every queued command takes the stamp, so consecutive commands stay kSpacingMs apart.
    const uint32_t dwNow = Now();
    if (Age(dwNow, m_dwCommandStamp) < kSpacingMs)
        dwDelay = kSpacingMs;
    m_dwCommandStamp = dwNow;
    AddWriteBuffer(pszCommand, 1, dwDelay);
}

void CXSerialComm::SendGiftOut(int nCount)
{
    for (int i = 0; i < nCount; ++i)
        if (!AddWriteBuffer("g001\r", 2, kGiftOutDelayMs))
            break;
    m_iGiftSendCount = nCount;
    if (m_pGame)
        m_pGame->SaveGameData();
}

void CXSerialComm::OnReceive(const char*, int) {}

void CXSerialComm::OnProcess(int) {}

bool CXSerialComm::OnResponse(const char*, int)
{
    return false;
}

CXSerialCommWriteBufferInfo* CXSerialComm::TakeDueCommand(uint32_t dwNow)
{
    CXAutoLock lock(m_WriteQueue);
    auto& queue = m_WriteQueue.m_Data;
    const bool bError = m_byError.load() != 0;
    for (auto* pElement = queue.m_pHead; pElement;) {
        auto* pNext = pElement->m_pNext;
        CXSerialCommWriteBufferInfo* pInfo = pElement->m_pData;
        if (!pInfo) {
            queue.DelList(pElement);
            pElement = pNext;
            continue;
        }
        const bool bConsidered = !bError || pInfo->m_iAnswers == 0 || pInfo->m_szBuffer[0] == 'e';
        if (bConsidered && Age(dwNow, pInfo->m_dwQueuedAt) > pInfo->m_dwDelay) {
            bool bTake = pElement == queue.m_pHead;
            if (!bTake) {
                bTake = true;
                for (auto* p = queue.m_pHead; p; p = p->m_pNext)
                    if (p != pElement && p->m_pData &&
                        p->m_pData->m_szBuffer[0] == pInfo->m_szBuffer[0]) {
                        bTake = false;
                        break;
                    }
            }
            if (bTake) {
                queue.DelLink(pInfo);
                return pInfo;
            }
        }
        pElement = pNext;
    }
    return nullptr;
}

void CXSerialComm::RestampSameLetter(char cLetter, uint32_t dwNow)
{
    CXAutoLock lock(m_WriteQueue);
    for (auto* p = m_WriteQueue.m_Data.m_pHead; p; p = p->m_pNext)
        if (p->m_pData && p->m_pData->m_szBuffer[0] == cLetter)
            p->m_pData->m_dwQueuedAt = dwNow;
}

CXSerialComm::WaitResult CXSerialComm::WaitForAnswer(CXSerialCommWriteBufferInfo* pInfo,
                                                     bool bEarlierAnswer)
{
    char szBuffer[kReadChunk + 1];
    uint32_t dwStart = Now();
    while (!StopRequested()) {
        // Echoes held by a blocked line go out as soon as it takes bytes again.
        FlushHeld();
        std::memset(szBuffer, 0, sizeof szBuffer);
        const int nRead = ReadPort(szBuffer);
        OnReceive(szBuffer, nRead);
        OnProcess(0);
        if (OnResponse(pInfo->m_szBuffer, pInfo->m_iLength))
            return WaitResult::Answered;
        const uint32_t dwNow = Now();
        if (Age(dwNow, dwStart) <= kAnswerWaitMs) {
            platform::SleepMs(1);
            continue;
        }
        if (pInfo->m_szBuffer[0] != 'g') {
            if (m_byError.load() == 0)
                m_bNoAnswer = 1;
            return WaitResult::GaveUp;
        }
        m_byError = ERROR_GIFT_UNANSWERED;
        if (pInfo->m_iRetries >= kMaxGiftOutRetries) {
            m_bNoAnswer = 1;
            CX_LOG_ERROR("CXSerialComm::OnThreadLoop", "Gift-out given up after %d retries: %.4s",
                         pInfo->m_iRetries, pInfo->m_szBuffer);
            return WaitResult::GaveUp;
        }
        ++pInfo->m_iRetries;
        if (bEarlierAnswer) {
            dwStart = dwNow;
            continue;
        }
        {
            CXAutoLock lock(m_WriteQueue);
            pInfo->m_dwQueuedAt = dwNow;
            if (!m_WriteQueue.m_Data.AddHead(pInfo))
                return WaitResult::GaveUp;
        }
        CX_LOG_SYSTEM("CXSerialComm::OnThreadLoop", "### ADD_PROTOCOL: %.4s", pInfo->m_szBuffer);
        m_dwLastWriteMs = dwNow;
        m_bNoAnswer = 0;
        return WaitResult::Requeued;
    }
    return WaitResult::GaveUp;
}

// One step: read and act on what the board sent, then write the first due command and wait for
// its answers (a gift-out the board reports paid is answered, its echo seen or not). A command is
// due when its delay has passed; it goes out when it heads the queue or no other queued command
// shares its letter, so commands of one letter keep their order. While the board reports an error
// only 'e' commands and commands awaiting no answer go out. A command the line did not take whole
// is finished on later steps before anything else goes out; one it refused is queued again.
int CXSerialComm::OnThreadLoop()
{
    if (!HasPort())
        return LOOP_CONTINUE;
    ReopenPort();
    char szBuffer[kReadChunk + 1] = {};
    const int nRead = ReadPort(szBuffer);
    OnReceive(szBuffer, nRead);
    OnProcess(1);

    if (m_bHold.load()) {
        CXAutoLock lock(m_WriteQueue);
        m_WriteQueue.m_Data.RemoveAll(1);
        return LOOP_CONTINUE;
    }

    if (!FlushHeld())
        return LOOP_CONTINUE;
    // A command whose last bytes have just gone out is written; its answers are awaited now.
    std::unique_ptr<CXSerialCommWriteBufferInfo> pInfo = std::move(m_pWriting);
    if (!pInfo) {
        pInfo.reset(TakeDueCommand(Now()));
        if (!pInfo)
            return LOOP_CONTINUE;
        const WriteResult result = WriteLine(pInfo->m_szBuffer, uint32_t(pInfo->m_iLength));
        if (result == WriteResult::Held) {
            m_pWriting = std::move(pInfo);
            return LOOP_CONTINUE;
        }
        if (result == WriteResult::Failed) {
            // Nothing went out: the command goes back to the head of the queue, to be written
            // once the line is back (one awaiting answers once the line error has cleared).
            RaiseLineError(ERROR_LINE, pInfo->m_szBuffer, uint32_t(pInfo->m_iLength), "kept");
            const uint32_t dwNow = Now();
            RestampSameLetter(pInfo->m_szBuffer[0], dwNow);
            CXAutoLock lock(m_WriteQueue);
            pInfo->m_dwQueuedAt = dwNow;
            if (m_WriteQueue.m_Data.AddHead(pInfo.get()))
                pInfo.release();
            return LOOP_CONTINUE;
        }
    }

    m_bGiftEchoed = false;
    m_bGiftPaid = false;
    bool bRequeued = false;
    for (int i = 0; i < pInfo->m_iAnswers; ++i) {
        const WaitResult result = WaitForAnswer(pInfo.get(), i > 0);
        platform::SleepMs(1);
        if (result == WaitResult::Requeued)
            bRequeued = true;
        if (result != WaitResult::Answered || m_bGiftPaid)
            break;
    }
    RestampSameLetter(pInfo->m_szBuffer[0], Now());
    // A command put back into the queue is the queue's again.
    if (bRequeued)
        pInfo.release();
    return LOOP_CONTINUE;
}
