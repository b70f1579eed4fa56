#pragma once
// The cabinet's serial-line worker: owns one port, hands what the board sends to the protocol
// above it (OnReceive / OnProcess / OnResponse), and writes queued five-byte commands ("L501\r",
// "g001\r") at timed intervals, waiting after each for the board's answers.
//
// A class that derives from this layer and serves as its own CXCabinetGame (the game scene) calls
// StopThread first in its destructor: the worker reads the game clock through it.
//
// Threads: the loop step runs on the layer's own thread; SendCommand, SendGiftOut and the game's
// reads of the error code and flags run on the main thread. Every field both threads touch is an
// atomic or lives under one of the locks. Lock order: answer lock, then read queue; the write
// queue and the port lock are never held together with another lock of this layer except
// briefly, never in the opposite order. While the worker runs, the main thread takes only the
// write queue's lock, which no one holds across port I/O; the worker's port calls wait at most
// kWriteSliceMs, so a line that stops taking bytes never holds the game, nor a Stop.
//
// A line that stops taking bytes keeps what it was given: the bytes a write could not hand over
// stay held, in order, and go out before anything written later. A command whose bytes are held
// is finished first (never written again from its start), then its answers are awaited; no other
// command goes out before it. Held for more than kWriteTimeoutMs, the bytes raise line error 200,
// and again each kWriteTimeoutMs they stay held after the error cleared. A command the line
// refused outright (a write error) raises the same error and goes back to the head of the queue:
// it is written once the line is back, in its order, once.
//
// A port opened by device name that fails (a board unplugged: the line hangs up) is closed and
// raises line error 200, which holds the game back; the device is opened again every
// kReopenMs, and a board that comes back on it is taken again (its next well-formed frame clears
// the error). Commands asked meanwhile wait in the queue.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "CXCabinetGame.h"
#include "CXListTmpl.h"
#include "CXLockFast.h"
#include "CXLockTmpl.h"
#include "CXMemoryPoolTmpl.h"
#include "CXThread.h"

namespace platform {
class SerialPort;
}

// One queued command.
class CXSerialCommWriteBufferInfo {
public:
    CX_DECLARE_MEMORY_POOL(CXSerialCommWriteBufferInfo)
    virtual ~CXSerialCommWriteBufferInfo() = default;

    static constexpr int kLength = 5;

    int32_t m_iLength = kLength;
    char m_szBuffer[kLength + 1] = {};  // the command and a NUL
    int32_t m_iAnswers = 0;             // matching answers awaited after the write
    uint32_t m_dwDelay = 0;             // ms; due when more than this has passed since queuing
    uint32_t m_dwQueuedAt = 0;          // game clock, ms
    int32_t m_iRetries = 0;             // times a gift-out went back into the queue or re-waited
};

// One received frame (at most five bytes, the terminator included).
class CXSerialCommReadBufferInfo {
public:
    CX_DECLARE_MEMORY_POOL(CXSerialCommReadBufferInfo)
    virtual ~CXSerialCommReadBufferInfo() = default;

    static constexpr uint32_t kMaxLength = 5;

    uint32_t m_dwLength = 0;
    char m_szBuffer[kMaxLength + 1] = {};  // zero-terminated copy
    // The frame's action has run; it may stay queued only for OnResponse to match it.
    bool m_bHandled = false;
};

class CXSerialComm : public CXThread {
public:
    using WriteQueue = CXLockTmpl<CXListTmpl<CXSerialCommWriteBufferInfo>>;
    using ReadQueue = CXLockTmpl<CXListTmpl<CXSerialCommReadBufferInfo>>;

    static constexpr uint32_t kAnswerWaitMs = 4000;
    static constexpr uint32_t kMinDelayMs = 100;
    static constexpr uint32_t kSpacingMs = 3000;
    static constexpr uint32_t kGiftOutDelayMs = 500;
    // SendCommand and SendGiftOut queue nothing while this many commands wait.
    static constexpr uint32_t kMaxQueued = 100;
    // A gift-out command goes back into the queue, or waits again for its second answer, at most
    // this often; then it is given up with the no-answer flag set.
    static constexpr int32_t kMaxGiftOutRetries = 3;
    static constexpr int kReadChunk = 4096;
    // Longest wait of one port write; a blocked line is tried again on the next loop step.
    static constexpr uint32_t kWriteSliceMs = 20;
    // Game time the line may hold bytes before that counts as a write that timed out.
    static constexpr uint32_t kWriteTimeoutMs = 2000;
    // Bytes the line may hold: a command and the echoes of a board that sends while not reading.
    static constexpr uint32_t kHeldSize = 256;
    // Game time between attempts to open a lost port again.
    static constexpr uint32_t kReopenMs = 1000;

    // Error codes of m_byError besides the board's own numbers.
    enum : uint8_t {
        ERROR_NONE = 0,
        ERROR_GIFT_UNANSWERED = 4,
        ERROR_BOARD = 10,
        ERROR_LINE = 200,
        ERROR_FRAME = 201,
    };

    explicit CXSerialComm(CXCabinetGame* pGame);
    ~CXSerialComm() override;

    // Attaches an open port (replacing and closing any earlier one); refused (false) for null or
    // while the worker thread runs.
    bool AttachPort(std::unique_ptr<platform::SerialPort> pPort);
    // Opens a serial device raw 8N1 at the baud rate and attaches it; the device is opened
    // again should the port fail.
    bool OpenPort(const char* pszDevice, uint32_t dwBaud);
    bool HasPort() const { return m_bPortAttached.load(); }
    // Starts the worker thread ("CXSerialComm", a step every millisecond); false without a port.
    bool StartThread();

    // Writes the bytes to the port after those the line holds; true when all went out now. False
    // for null bytes, no port, the hold flag or a port error, and when some are held for later
    // (see above; bytes that do not fit beside those held are dropped and logged).
    bool WritePort(const char* pBytes, int nLength);
    // Reads what waits in the driver, at most kReadChunk bytes, into the buffer; the count read.
    // A port that fails is closed (see above).
    int ReadPort(char* pBuffer);

    // Queues a five-byte command awaiting nAnswers answers, due after the delay (at least
    // kMinDelayMs). False without a port, for a null command, or when the queue is full.
    bool AddWriteBuffer(const char* pszCommand, int nAnswers, uint32_t dwDelayMs);
    // The road of the game's lamp and mode commands: delay by the command's hundreds, 'L' commands
    // of the first digits 1 to 4 dropped, and at least kSpacingMs between consecutive commands.
    void SendCommand(const char* pszCommand);
    // Queues one "g001\r" per gift, then GIFT_SEND_COUNT := nCount and the game data is saved.
    void SendGiftOut(int nCount);

    // One step of the worker (see the .cpp); always LOOP_CONTINUE.
    int OnThreadLoop() override;

    // Protocol hooks: bytes read from the port; frames to act on (bFinal is 0 inside an answer
    // wait); whether the oldest received frame answers the command just written.
    virtual void OnReceive(const char* pBytes, int nLength);
    virtual void OnProcess(int bFinal);
    virtual bool OnResponse(const char* pszCommand, int nLength);

    // The scene's GIFT_SEND_COUNT meter (gift-outs written and not yet echoed by the board).
    std::atomic<int32_t> m_iGiftSendCount{0};

    uint32_t m_dwCommandStamp = 0;  // main thread: the spacing rule's stamp
    std::atomic<uint8_t> m_byError{0};
    std::atomic<uint32_t> m_dwLastWriteMs{0};
    std::atomic<int32_t> m_bNoAnswer{0};
    std::atomic<int32_t> m_bHold{0};  // discard queued commands, refuse writes
    WriteQueue m_WriteQueue;
    ReadQueue m_ReadQueue;
    CXCabinetGame* m_pGame;
    CXLockFast m_AnswerLock;

protected:
    uint32_t Now() const { return m_pGame ? m_pGame->GetTimeMs() : 0; }
    // True once the worker has been told to stop (a wait inside a step ends then).
    bool StopRequested() const { return m_bThreadStarted.load() && !IsRunning(); }
    // Stops the worker; derived classes call it first in their destructors.
    void StopThread();

    // Worker thread. A line error (a command write that timed out, or what the protocol above
    // found on the line: a receive overflow, a malformed frame) sets the error code and the
    // no-answer flag, and is logged with the first bytes concerned; the first of a burst is
    // logged, the rest counted. The protocol clears it with the next well-formed frame: the error
    // that stood before comes back (a board error stays the board's to clear), an error set since
    // stays as it is.
    void RaiseLineError(uint8_t byError, const char* pBytes, uint32_t dwLength,
                        const char* pszFate = "dropped");
    void ClearLineError();
    bool LineErrorStands() const { return m_byLineError != 0; }

    // Worker thread, per command written: OnResponse sets these when the frame it matched is the
    // echo of a gift-out, or a 'd' frame reporting its gift paid. A paid gift needs no further
    // answer, whatever answers the command still awaits.
    bool m_bGiftEchoed = false;
    bool m_bGiftPaid = false;

private:
    enum class WaitResult { Answered, Requeued, GaveUp };
    enum class WriteResult { Written, Held, Failed };
    WaitResult WaitForAnswer(CXSerialCommWriteBufferInfo* pInfo, bool bEarlierAnswer);
    CXSerialCommWriteBufferInfo* TakeDueCommand(uint32_t dwNow);
    void RestampSameLetter(char cLetter, uint32_t dwNow);
    WriteResult WriteLine(const char* pBytes, uint32_t dwLength);
    // Writes what the line holds; true when nothing is left held.
    bool FlushHeld();
    bool HoldBytes(const char* pBytes, uint32_t dwLength);
    // One port write of at most kWriteSliceMs: the count written, or -1.
    int64_t PortWrite(const char* pBytes, uint32_t dwLength);
    // The port failed and is closed: line error 200, and what was held for it is given up (a
    // command among it goes back to the head of the queue, to be written whole on a new line).
    void LosePort();
    // Opens the device of a lost port again, at most once per kReopenMs.
    void ReopenPort();

    CXLockFast m_PortLock;
    std::unique_ptr<platform::SerialPort> m_pPort;
    std::atomic<bool> m_bPortAttached{false};
    std::atomic<bool> m_bThreadStarted{false};
    // Set before the worker starts: the device OpenPort opened (empty for an attached port).
    std::string m_strDevice;
    uint32_t m_dwBaud = 0;
    // Worker thread: the port failed and is closed; when opening it again was last tried.
    bool m_bPortLost = false;
    uint32_t m_dwReopenTriedAt = 0;
    // Worker thread: bytes handed to the line and not yet taken by it, oldest first; when they
    // were first held; whether they have raised the write time-out; whether a write that did not
    // fit beside them was logged.
    char m_byHeld[kHeldSize] = {};
    uint32_t m_dwHeld = 0;
    uint32_t m_dwHeldSince = 0;
    bool m_bHeldTimedOut = false;
    bool m_bHeldOverflowLogged = false;
    // Worker thread: the command whose last bytes are among those held; its answers are awaited
    // once they are out.
    std::unique_ptr<CXSerialCommWriteBufferInfo> m_pWriting;
    // Worker thread: the line error standing (0 for none), the error it replaced, and whether it
    // set the no-answer flag.
    uint8_t m_byLineError = 0;
    uint8_t m_byErrorBeforeLine = 0;
    bool m_bLineNoAnswer = false;
    uint32_t m_dwLineErrorsMore = 0;  // line errors after the first of the burst
};
