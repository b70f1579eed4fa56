/*
 * Exercises CXLog: opening a log creates its folder and a file named from the log name, a tag, the
 * date and a tick count; Write puts one line in the file ending in CR LF and a copy on stderr with
 * the source location, ending in LF. Mask replaces each run of digits so lines can be compared
 * whatever the clock reads. LogFolder gives each test a fresh temporary folder. Further tests
 * cover length limits, a null format, an unwritable folder, the two process-wide logs with their
 * macro, and CXMakeSourcePath, which reduces a build path to its file name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CXLog.h"
#include "CXMemoryPoolBase.h"
#include "CXSourcePath.h"
#include "platform/clock.h"
#include "support/temp_folder.h"

namespace {

// Each run of digits becomes '#', so lines can be compared whatever the time and tick count.
std::string Mask(const std::string& text)
{
    // "[12:03:45]" becomes "[#:#:#]": a '#' is added only when the previous output character is
    // not already one.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            if (out.empty() || out.back() != '#')
                out += '#';
        } else {
            out += text[i];
        }
    }
    return out;
}

class LogFolder : public ::testing::Test {
protected:
    // Binary mode keeps CR LF exactly as written.
    static std::string ReadAll(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempFolder m_folder{"cxlog"};
    // Declared after m_folder, so the folder exists when this is initialized.
    const std::string m_root = m_folder.String();
};

}  // namespace

TEST_F(LogFolder, CreatesItsFolderAndNamesTheFile)
{
    const std::string name = m_root + "/LOG/SYSTEM";
    CXLog log(name.c_str());
    // The constructor makes no folder; OpenLogFile does.
    ASSERT_FALSE(std::filesystem::exists(m_root + "/LOG"));
    ASSERT_TRUE(log.OpenLogFile("PG"));

    const std::string file = log.GetFileName();
    // The expected name is the log name, the tag, a date and a tick count, then ".LOG".
    EXPECT_EQ(Mask(file), Mask(name) + "_PG_#-#-#_#.LOG");
    platform::LocalTime now = platform::LocalTimeNow();
    char date[16];
    // Builds "_YYYY-MM-DD_" from the local date to check the date part exactly.
    std::snprintf(date, sizeof(date), "_%04d-%02d-%02d_", now.nYear, now.nMonth, now.nDay);
    EXPECT_NE(file.find(date), std::string::npos) << file;
    EXPECT_TRUE(std::filesystem::exists(file));

    // A second open starts a new file with a new tick count.
    platform::SleepMs(3);
    // The sleep ensures the tick count, and so the file name, differs.
    ASSERT_TRUE(log.OpenLogFile("PG"));
    EXPECT_NE(log.GetFileName(), file);
    EXPECT_TRUE(log.OpenLogFile(nullptr)) << "a null tag keeps the open file";
}

TEST_F(LogFolder, WritesBothLineForms)
{
    CXLog log((m_root + "/LOG/ERROR").c_str());
    ASSERT_TRUE(log.OpenLogFile("PG"));
    // A named function adds a "-[function]" part; an empty or null one drops it. The source file
    // and line go only to stderr.
    log.Write("src/a.cpp", "CXFoo::Bar", 12, "Bar fail. [n=%d]", 7);
    log.Write("src/a.cpp", "", 13, "plain %s", "text");
    log.Write("src/a.cpp", nullptr, 14, "no function");

    const std::string content = ReadAll(log.GetFileName());
    const std::string logName = Mask(m_root + "/LOG/ERROR");
    EXPECT_EQ(Mask(content), "[#:#:#]-[" + logName +
                                 "]-[CXFoo::Bar] : Bar fail. [n=#]\r\n"
                                 "[#:#:#]-[" +
                                 logName +
                                 "] : plain text\r\n"
                                 "[#:#:#]-[" +
                                 logName + "] : no function\r\n");
    EXPECT_NE(content.find("[n=7]"), std::string::npos);
}

TEST_F(LogFolder, SendsTheLineToTheDebuggerOutputWithItsLocation)
{
    // The log is never opened, yet Write still sends its line to stderr, prefixed with "file:line:
    // ".
    CXLog log("LOG/SYSTEM");
    ::testing::internal::CaptureStderr();
    log.Write("file.cpp", "F", 42, "hello");
    // A record asked for without a place goes out alone.
    log.Write(nullptr, "G", 0, "bare");
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Mask(out), "file.cpp:#: [#:#:#]-[LOG/SYSTEM]-[F] : hello\n"
                         "[#:#:#]-[LOG/SYSTEM]-[G] : bare\n");
    // Mask hides 42, so the line number is checked directly.
    EXPECT_EQ(out.substr(0, 12), "file.cpp:42:");
}

// The terminal reads the line in UTF-8 with an LF end; the log file keeps the program's CP949 and
// CR LF.
TEST_F(LogFolder, TerminalGetsUtf8LinesAndTheFileKeepsCp949)
{
    CXLog log((m_root + "/LOG/ERROR").c_str());
    ASSERT_TRUE(log.OpenLogFile("PG"));
    ::testing::internal::CaptureStderr();
    // The expected stderr bytes differ from the file's because only the terminal copy is converted
    // to UTF-8.
    log.Write("CAnswerWait.cpp", "CAnswerWait::Process", 43, "%s: no answer %d", "연결 끊김", 5);
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Mask(out), "CAnswerWait.cpp:#: [#:#:#]-[" + Mask(m_root) +
                             "/LOG/ERROR]-[CAnswerWait::Process] : "
                             "\xec\x97\xb0\xea\xb2\xb0 \xeb\x81\x8a\xea\xb9\x80: no answer #\n");
    EXPECT_EQ(Mask(ReadAll(log.GetFileName())),
              "[#:#:#]-[" + Mask(m_root) +
                  "/LOG/ERROR]-[CAnswerWait::Process] : "
                  "\xbf\xac\xb0\xe1 \xb2\xf7\xb1\xe8: no answer #\r\n");
}

TEST_F(LogFolder, CutsLongNamesAndWritesLongMessagesWhole)
{
    const std::string longName = m_root + "/" + std::string(5000, 'n');
    CXLog log(longName.c_str());
    // The stored name is cut to kMaxText characters.
    EXPECT_EQ(std::string(log.GetLogName()), longName.substr(0, CXLog::kMaxText));

    CXLog shortLog((m_root + "/LOG/X").c_str());
    ASSERT_TRUE(shortLog.OpenLogFile("T"));
    const std::string function(5000, 'f');
    const std::string message(200000, 'm');
    ::testing::internal::CaptureStderr();
    // Stderr is captured only to keep the 200000-character line off the terminal.
    shortLog.Write("x.cpp", function.c_str(), 1, "%s", message.c_str());
    ::testing::internal::GetCapturedStderr();
    const std::string content = ReadAll(shortLog.GetFileName());
    // The function name is cut to kMaxText, while the message is written whole.
    EXPECT_NE(content.find("-[" + std::string(CXLog::kMaxText, 'f') + "] : "), std::string::npos);
    EXPECT_EQ(content.find(std::string(CXLog::kMaxText + 1, 'f')), std::string::npos);
    EXPECT_NE(content.find(message + "\r\n"), std::string::npos) << "the message is not cut";
}

TEST_F(LogFolder, NullFormatWritesNothingAndReleasesTheLock)
{
    CXLog log((m_root + "/LOG/N").c_str());
    ASSERT_TRUE(log.OpenLogFile("PG"));
    log.Write("x.cpp", "F", 1, nullptr);
    EXPECT_EQ(ReadAll(log.GetFileName()), "");
    // The lock word and owner thread return to 0 after a null format, so no lock is left held.
    EXPECT_EQ(log.GetLockWord(), 0);
    EXPECT_EQ(log.GetOwnerThreadID(), 0u);
}

TEST_F(LogFolder, AnUnwritableLogNeverFailsItsCaller)
{
    // The log's folder would have to be made inside a regular file.
    std::ofstream(m_root + "/plain") << "x";
    CXLog log((m_root + "/plain/LOG/ERROR").c_str());
    // Making the folder inside a regular file fails, so the open returns false.
    EXPECT_FALSE(log.OpenLogFile("PG"));
    EXPECT_FALSE(log.IsFileOpen());
    ::testing::internal::CaptureStderr();
    // Stderr still gets the line while the file is closed.
    log.Write("x.cpp", "F", 1, "still %s", "reported");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("still reported"), std::string::npos);
}

TEST(CXLogGlobals, TheTwoProcessLogs)
{
    EXPECT_STREQ(CXLog::SystemLog().GetLogName(), "LOG/SYSTEM");
    EXPECT_STREQ(CXLog::ErrorLog().GetLogName(), "LOG/ERROR");
    // ErrorLog returns the same object every call.
    EXPECT_EQ(&CXLog::ErrorLog(), &CXLog::ErrorLog());
    ::testing::internal::CaptureStderr();
    CX_LOG_ERROR("CXTest::Macro", "value %d", 3);
    const std::string out = ::testing::internal::GetCapturedStderr();
    // The macro supplies this file's name and line, so the output begins with "log_test.cpp:".
    EXPECT_EQ(out.rfind("log_test.cpp:", 0), 0u) << out;
    EXPECT_NE(out.find("-[LOG/ERROR]-[CXTest::Macro] : value 3\n"), std::string::npos) << out;
}

TEST(CXLogSourcePath, EveryFileIsNamedByItsOwnName)
{
    // Worked out at compile time.
    static_assert(CXMakeSourcePath("Lib/CXLib/Source/Base/CXThread.cpp").sz[0] == 'C');
    auto form = [](const auto& path) { return std::string(CXMakeSourcePath(path).sz); };
    // Whatever folders and separators the build put before it.
    EXPECT_EQ(form("Lib/CXLib/Source/Base/CXThread.cpp"), "CXThread.cpp");
    EXPECT_EQ(form("/home/build/tree/Lib/CXLib/Source/Memory/CXMemoryPoolBase.cpp"),
              "CXMemoryPoolBase.cpp");
    EXPECT_EQ(form("screens/WindowMode.cpp"), "WindowMode.cpp");
    EXPECT_EQ(form("source_pelagorn\\CXSceneGAME.cpp"), "CXSceneGAME.cpp");
    // Only the part after the last '/' or '\\' is kept and no extension is removed; a path without
    // a separator stays whole.
    EXPECT_EQ(form("Lib/v1.2/a.cpp"), "a.cpp") << "a dot in a folder is no extension";
    EXPECT_EQ(form("README"), "README");

    // Real records of the library and of a caller outside it.
    CXMemoryPoolBase pool;
    pool.SetSize(8192, 8);
    ::testing::internal::CaptureStderr();
    // This request is expected to produce a record from inside the library, located in
    // CXMemoryPoolBase.cpp.
    pool.AllocateMemory(9);
    CXLog::ErrorLog().Write(CX_SOURCE_FILE, "F", 1, "here");
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.rfind("CXMemoryPoolBase.cpp:", 0), 0u) << out;
    // CX_SOURCE_FILE reduces this file's path to "log_test.cpp" for a record written from outside
    // the library.
    EXPECT_NE(out.find("\nlog_test.cpp:1: "), std::string::npos) << out;
}
