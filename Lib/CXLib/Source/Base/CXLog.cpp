/*
 * Writes timestamped text records to an optional append-only file and always to the debug output,
 * holding the log's own lock, since CXAutoLock is taken on the log itself. Write and WriteV lock,
 * record the caller's place and write in one call. SetLocation instead takes the lock and returns
 * still holding it, counting in m_nLocated, and the same thread's next WriteLine writes the record
 * and releases that lock; so each SetLocation needs exactly one matching WriteLine on that thread.
 * A thread-local flag drops any record asked for while one is being written. SystemLog and
 * ErrorLog are process-wide instances that are never freed.
 */
#include "CXLog.h"

#include <cstdio>
#include <cstring>

#include "CXAutoLock.h"
#include "CXString.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "platform/thread_name.h"

namespace {

// Set while this thread writes a record. A record asked for meanwhile (the formatter reporting
// that memory ran out) is dropped instead of recursing.
thread_local bool t_bWriting = false;

// Writes at most kMaxText characters plus a terminator, so the target must hold kMaxText + 1
// chars; a null source gives an empty string.
void CopyCut(char* pszTarget, const char* pszSource)
{
    if (pszSource == nullptr) {
        pszTarget[0] = '\0';
        return;
    }
    size_t n = strnlen(pszSource, CXLog::kMaxText);
    std::memcpy(pszTarget, pszSource, n);
    pszTarget[n] = '\0';
}

}  // namespace

CXLog::CXLog(const char* pszName)
{
    Initialize();
    CopyCut(m_szLogName, pszName);
}

CXLog::~CXLog()
{
    CloseFile();
}

void CXLog::Initialize()
{
    m_szLogName[0] = '\0';
    m_szFunction[0] = '\0';
    m_nLine = 0;
    m_pszFile = nullptr;
    m_nFileDescriptor = -1;
    m_nLocated = 0;
}

CXLog& CXLog::SystemLog()
{
    // Never destroyed: threads and static destructors may still log while the process ends.
    static CXLog* const pLog = new CXLog("LOG/SYSTEM");
    return *pLog;
}

CXLog& CXLog::ErrorLog()
{
    static CXLog* const pLog = new CXLog("LOG/ERROR");
    return *pLog;
}

void CXLog::CloseFile()
{
    if (m_nFileDescriptor != -1) {
        platform::CloseDescriptor(m_nFileDescriptor);
        m_nFileDescriptor = -1;
    }
    m_strFileName.clear();
}

bool CXLog::OpenLogFile(const char* pszTag)
{
    CXAutoLock guard(this);
    // A null tag only asks whether a file is open; it neither closes nor opens one.
    if (pszTag == nullptr)
        return m_nFileDescriptor != -1;

    CloseFile();
    const std::string name = m_szLogName;
    // The folder part of the log name is created first, so "LOG/SYSTEM" makes "LOG". A name with
    // no slash, or a slash only at the front, creates nothing.
    const size_t slash = platform::ToSlashes(name).rfind('/');
    if (slash != std::string::npos && slash > 0)
        platform::CreateFolder(name.substr(0, slash));

    platform::LocalTime now = platform::LocalTimeNow();
    CXString path;
    // The name joins log name, tag, the zero-padded year-month-day and the tick count cast to int.
    // If formatting fails, the previous file is already closed and false comes back.
    if (!path.Format("%s_%s_%04d-%02d-%02d_%d.LOG", m_szLogName, pszTag, now.nYear, now.nMonth,
                     now.nDay, static_cast<int>(platform::TickCount())))
        return false;
    // The name is kept only on success, so GetFileName is empty whenever no file is open.
    m_nFileDescriptor = platform::OpenAppend(path.GetString());
    if (m_nFileDescriptor != -1)
        m_strFileName = path.GetString();
    return m_nFileDescriptor != -1;
}

std::string CXLog::GetFileName()
{
    CXAutoLock guard(this);
    return m_strFileName;
}

bool CXLog::IsFileOpen()
{
    CXAutoLock guard(this);
    return m_nFileDescriptor != -1;
}

void CXLog::Write(const char* pszFile, const char* pszFunction, int nLine, const char* pszFormat,
                  ...)
{
    va_list args;
    va_start(args, pszFormat);
    WriteV(pszFile, pszFunction, nLine, pszFormat, args);
    va_end(args);
}

void CXLog::WriteV(const char* pszFile, const char* pszFunction, int nLine, const char* pszFormat,
                   va_list args)
{
    // Checked before locking, so a record asked for from inside a record never waits on the lock
    // or recurses.
    if (t_bWriting)
        return;
    CXAutoLock guard(this);
    Locate(pszFile, pszFunction, nLine);
    WriteRecord(pszFormat, args);
}

void CXLog::SetLocation(const char* pszFile, const char* pszFunction, int nLine)
{
    Lock();
    // Counted and locked even inside a record, so the matching WriteLine always finds a lock to
    // release.
    ++m_nLocated;
    // Inside a record the outer record's place is kept.
    if (!t_bWriting)
        Locate(pszFile, pszFunction, nLine);
}

void CXLog::WriteLine(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    // The owner alone reads the count of open SetLocation calls.
    if (GetOwnerThreadID() == platform::CurrentThreadId() && m_nLocated > 0) {
        --m_nLocated;
        // Releases the lock SetLocation took, whatever the record does.
        struct UnLockOnExit {
            CXLog& log;
            ~UnLockOnExit() { log.UnLock(); }
        } unlock{*this};
        if (!t_bWriting)
            WriteRecord(pszFormat, args);
    } else {
        WriteV(nullptr, nullptr, 0, pszFormat, args);
    }
    va_end(args);
}

void CXLog::Locate(const char* pszFile, const char* pszFunction, int nLine)
{
    // The function name is copied, cut to kMaxText, but only the file pointer is stored, so that
    // string must stay valid until the record is written.
    CopyCut(m_szFunction, pszFunction);
    m_nLine = nLine;
    m_pszFile = pszFile;
}

void CXLog::WriteRecord(const char* pszFormat, va_list args)
{
    if (pszFormat == nullptr)
        return;
    // Set before formatting so that any log call made by Format or FormatV returns early;
    // ClearOnExit resets it on every exit.
    t_bWriting = true;
    struct ClearOnExit {
        ~ClearOnExit() { t_bWriting = false; }
    } clear;

    CXString message;
    if (!message.FormatV(pszFormat, args))
        message.SetString("(message could not be formatted)");

    platform::LocalTime now = platform::LocalTimeNow();
    char szTime[32];
    std::snprintf(szTime, sizeof(szTime), "%02d:%02d:%02d", now.nHour, now.nMinute, now.nSecond);

    CXString line;
    // The function part appears only after a place with a function name; WriteV(nullptr, nullptr,
    // 0, ...) from WriteLine empties it.
    if (m_szFunction[0] != '\0')
        line.Format("[%s]-[%s]-[%s] : %s\r\n", szTime, m_szLogName, m_szFunction,
                    message.GetString());
    else
        line.Format("[%s]-[%s] : %s\r\n", szTime, m_szLogName, message.GetString());

    // A failed write is ignored: losing a log line must never fail the caller.
    if (m_nFileDescriptor != -1)
        platform::WriteDescriptor(m_nFileDescriptor, line.GetString(), line.GetLength());

    // The terminal's line names the place as a compiler's messages do.
    if (m_pszFile == nullptr || m_pszFile[0] == '\0') {
        platform::DebugOutput(line.GetString());
        return;
    }
    CXString debug;
    // A line such as "src.cpp:42: [hh:mm:ss]-[LOG/SYSTEM]-[Func] : text" puts the place first, as
    // the terminal line above describes.
    debug.Format("%s:%d: %s", m_pszFile, m_nLine, line.GetString());
    platform::DebugOutput(debug.GetString());
}
