// The cabinet layer on its own worker thread over a real line: a pseudo-terminal whose far end the
// test drives as the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../cabinet_fakes.h"
#include "CXAutoLock.h"
#include "CXBoardSerialComm.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "support/temp_folder.h"

namespace {

class WallClockGame : public CXCabinetGame {
public:
    uint32_t GetTimeMs() const override { return platform::TickCount(); }
    int SaveGameData() override
    {
        ++m_nSaves;
        return 1;
    }
    std::atomic<int> m_nSaves{0};
};

// Reads from the board's end until the text has arrived or about ms milliseconds pass.
std::string ReadUntil(platform::SerialPort& board, std::string& received,
                      const std::string& expected, uint32_t ms = 5000)
{
    const uint32_t start = platform::TickCount();
    while (received.find(expected) == std::string::npos && platform::TickCount() - start < ms) {
        char buffer[256];
        const int64_t n = board.Read(buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, size_t(n));
        else
            platform::SleepMs(2);
    }
    return received;
}

template <class F>
bool WaitFor(F condition, uint32_t ms = 5000)
{
    const uint32_t start = platform::TickCount();
    while (!condition()) {
        if (platform::TickCount() - start >= ms)
            return false;
        platform::SleepMs(2);
    }
    return true;
}

TEST(CabinetLine, BoardOverAPseudoTerminal)
{
    auto pty = platform::OpenPseudoTerminal();
    ASSERT_TRUE(pty.has_value());
    platform::SerialPort& board = *pty->pFarEnd;

    WallClockGame game;
    CXBoardSerialComm comm(&game);
    ASSERT_TRUE(comm.OpenPort(pty->strLinePath.c_str(), 9600));
    ASSERT_TRUE(comm.StartThread());
    EXPECT_FALSE(comm.AttachPort(platform::OpenSerialPort(pty->strLinePath, 9600)))
        << "port swapped while running";

    std::string received;
    // A bill: credited once and echoed.
    ASSERT_EQ(board.Write("10\r", 3), 3);
    EXPECT_NE(ReadUntil(board, received, "10\r").find("10\r"), std::string::npos);
    int32_t credit = 0;
    EXPECT_TRUE(WaitFor([&] {
        credit += comm.TakeCreditInput();
        return credit == 1000;
    }));

    // A gift-out: the board echoes the command, then reports the gift dispensed.
    comm.SendGiftOut(1);
    EXPECT_EQ(game.m_nSaves.load(), 1);
    ReadUntil(board, received, "g001\r");
    ASSERT_NE(received.find("g001\r"), std::string::npos) << received;
    ASSERT_EQ(board.Write("g001\r", 5), 5);
    ASSERT_EQ(board.Write("d1\r", 3), 3);
    EXPECT_TRUE(WaitFor([&] { return comm.m_iGiftSendCount.load() == 0; }));
    ReadUntil(board, received, "d1\r");
    EXPECT_NE(received.find("d1\r"), std::string::npos) << received;
    int32_t gifts = 0;
    EXPECT_TRUE(WaitFor([&] {
        gifts += comm.TakeGiftsDispensed();
        return gifts == 1;
    }));
    EXPECT_EQ(comm.m_byError.load(), 0);
    EXPECT_EQ(comm.m_bNoAnswer.load(), 0);

    // Switches pressed on the board latch for the game.
    ASSERT_EQ(board.Write("s2\r", 3), 3);
    EXPECT_TRUE(WaitFor([&] { return comm.TakeSwitchLatch(2); }));

    // Stopping ends a wait for an answer at once rather than after the answer time-out.
    comm.SendCommand("L601\r");
    ReadUntil(board, received, "L601\r");
    const uint32_t start = platform::TickCount();
    comm.Stop();
    EXPECT_LT(platform::TickCount() - start, CXSerialComm::kAnswerWaitMs);
}

// A game whose clock runs ten times as fast as the wall's, so the layer's 4 s answer waits pass
// in 0.4 s.
class FastClockGame : public WallClockGame {
public:
    uint32_t GetTimeMs() const override { return platform::TickCount() * 10u; }
};

// The layer on its thread over a pseudo-terminal whose far end the test plays as the board.
class BoardLine : public testing::Test {
protected:
    void SetUp() override
    {
        m_pty = platform::OpenPseudoTerminal();
        ASSERT_TRUE(m_pty.has_value());
        ASSERT_TRUE(m_comm.OpenPort(m_pty->strLinePath.c_str(), 9600));
        ASSERT_TRUE(m_comm.StartThread());
    }
    platform::SerialPort& Board() { return *m_pty->pFarEnd; }
    void BoardSends(const std::string& bytes)
    {
        ASSERT_EQ(Board().Write(bytes.data(), bytes.size()), int64_t(bytes.size()));
    }
    // Gathers what the layer writes to the board for about ms milliseconds.
    void Listen(uint32_t ms)
    {
        const uint32_t start = platform::TickCount();
        while (platform::TickCount() - start < ms) {
            char buffer[256];
            const int64_t n = Board().Read(buffer, sizeof buffer);
            if (n > 0)
                m_heard.append(buffer, size_t(n));
            else
                platform::SleepMs(2);
        }
    }
    // Another writer on the line fills what the board has not read, until a command's length no
    // longer fits for a while (a pty refuses bytes for a moment while it moves them on): the
    // layer's next write finds the line blocked until the board reads again.
    std::unique_ptr<platform::SerialPort> FillTheLine()
    {
        auto filler = platform::OpenSerialPort(m_pty->strLinePath, 9600);
        if (filler)
            while (filler->Write("zzzzz", 5, 200) == 5) {
            }
        return filler;
    }
    // What the board has heard, the filler's bytes left out.
    std::string Heard() const
    {
        std::string heard;
        for (const char c : m_heard)
            if (c != 'z')
                heard += c;
        return heard;
    }
    // The five-byte commands the board has heard, in order.
    std::vector<std::string> CommandsHeard() const
    {
        std::vector<std::string> commands;
        std::string frame;
        for (const char c : Heard()) {
            frame += c;
            if (c != '\r')
                continue;
            if (frame.size() == 5)
                commands.push_back(frame);
            frame.clear();
        }
        return commands;
    }
    size_t Count(const std::string& what)
    {
        size_t n = 0;
        for (size_t at = m_heard.find(what); at != std::string::npos;
             at = m_heard.find(what, at + 1))
            ++n;
        return n;
    }

    std::optional<platform::PseudoTerminal> m_pty;
    FastClockGame m_game;
    CXBoardSerialComm m_comm{&m_game};
    std::string m_heard;
};

// A gift the board paid with a 'd' frame while the echo of its command was lost: the command is
// answered, GIFT_SEND_COUNT goes down as the echo would have taken it, and no gift-out error is
// left (nor is the command written again).
TEST_F(BoardLine, GiftPaidWithoutItsEchoIsAnswered)
{
    m_comm.SendGiftOut(1);
    ASSERT_NE(ReadUntil(Board(), m_heard, "g001\r").find("g001\r"), std::string::npos);
    BoardSends("d1\r");
    ASSERT_TRUE(WaitFor([&] { return m_comm.TakeGiftsDispensed() == 1; }));
    // Past the layer's answer wait (4 s of game time) and two of its retries.
    Listen(1000);
    EXPECT_EQ(m_comm.m_byError.load(), 0);
    EXPECT_EQ(m_comm.m_bNoAnswer.load(), 0);
    EXPECT_EQ(m_comm.m_iGiftSendCount.load(), 0);
    EXPECT_TRUE(m_comm.TakeGiftSendCountChanged());
    EXPECT_EQ(Count("g001\r"), 1u) << m_heard;

    // With its echo the same gift lowers GIFT_SEND_COUNT once, not twice.
    m_comm.SendGiftOut(2);
    ASSERT_NE(ReadUntil(Board(), m_heard, "g001\rd1\rg001\r").find("g001\rd1\rg001\r"),
              std::string::npos)
        << m_heard;
    BoardSends("g001\r");
    BoardSends("d1\r");
    ASSERT_TRUE(WaitFor([&] { return m_comm.TakeGiftsDispensed() == 1; }));
    Listen(100);
    EXPECT_EQ(m_comm.m_iGiftSendCount.load(), 1);
    EXPECT_EQ(m_comm.m_byError.load(), 0);
}

// One malformed frame of line noise raises error 201, logged; the next well-formed frame from the
// board clears it, and commands held back by the error go out again. A board's own error stays.
TEST_F(BoardLine, LineNoiseClearsWithTheNextWellFormedFrame)
{
    LogCapture errors(CXLog::ErrorLog());
    BoardSends("\xff\xfe\xfd\r");
    // The reader thread sets the error, then the wait for an answer: both are waited for.
    ASSERT_TRUE(WaitFor([&] {
        return m_comm.m_byError.load() == CXSerialComm::ERROR_FRAME &&
               m_comm.m_bNoAnswer.load() == 1;
    }));
    EXPECT_NE(errors.Text().find("Line error 201: 4 bytes dropped [FF FE FD 0D ]"),
              std::string::npos)
        << errors.Text();

    // Held back while the error stands: a lamp command awaits an answer.
    m_comm.SendCommand("L601\r");
    Listen(300);
    EXPECT_EQ(Count("L601\r"), 0u) << m_heard;

    // A switch report, the board's ordinary frame, clears what the noise raised.
    BoardSends("s0\r");
    EXPECT_TRUE(
        WaitFor([&] { return m_comm.m_byError.load() == 0 && m_comm.m_bNoAnswer.load() == 0; }));
    ReadUntil(Board(), m_heard, "L601\r");
    EXPECT_EQ(Count("L601\r"), 1u) << "the game goes on: " << m_heard;
    BoardSends("LOK\r");

    // Noise after a board error leaves the board's error to the board; noise that overflowed
    // the buffer clears like a malformed frame.
    BoardSends("er12\r");
    ASSERT_TRUE(WaitFor([&] { return m_comm.m_byError.load() == 12; }));
    BoardSends("\xff\xfe\xfd\rs0\r");
    Listen(200);
    EXPECT_EQ(m_comm.m_byError.load(), 12);
    BoardSends("e0\r");
    ASSERT_TRUE(WaitFor([&] { return m_comm.m_byError.load() == 0; }));
    BoardSends(std::string(CXBoardSerialComm::kReceiveSize + 1, 'x'));
    ASSERT_TRUE(WaitFor([&] { return m_comm.m_byError.load() == CXSerialComm::ERROR_LINE; }));
    // What was left of the noise may spoil the first report; the second is whole.
    BoardSends("s0\rs0\r");
    EXPECT_TRUE(WaitFor([&] { return m_comm.m_byError.load() == 0; }));
}

// The board stops reading and the line's buffer to it fills: the next lamp command's write times
// out, which raises error 200 and holds the lamp commands back. Once the board reads again, its
// next ordinary frame (a switch report, a lamp acknowledge) clears the error, and the commands
// held back go out.
TEST_F(BoardLine, ACommandWriteThatTimedOutClearsWithTheNextWellFormedFrame)
{
    for (const char* frame : {"s0\r", "LOK\r"}) {
        SCOPED_TRACE(frame);
        auto filler = FillTheLine();
        ASSERT_NE(filler, nullptr);
        m_comm.SendCommand("L601\r");
        ASSERT_TRUE(WaitFor(
            [&] {
                return m_comm.m_byError.load() == CXSerialComm::ERROR_LINE &&
                       m_comm.m_bNoAnswer.load() == 1;
            },
            3 * CXSerialComm::kWriteTimeoutMs));
        m_comm.SendCommand("L602\r");

        // The board reads again: its buffer drains, but the error holds the lamp command back.
        Listen(400);
        m_heard.clear();
        Listen(400);
        EXPECT_EQ(Count("L602\r"), 0u) << Heard();
        EXPECT_EQ(m_comm.m_byError.load(), CXSerialComm::ERROR_LINE);

        BoardSends(frame);
        EXPECT_TRUE(WaitFor(
            [&] { return m_comm.m_byError.load() == 0 && m_comm.m_bNoAnswer.load() == 0; }));
        ReadUntil(Board(), m_heard, "L602\r");
        EXPECT_EQ(Count("L602\r"), 1u) << "the game goes on: " << Heard();
        BoardSends("LOK\r");
        Listen(100);
        m_heard.clear();
    }
}

// The board stops reading: a gift-out's write times out (error 200), and a thunder's lamp
// commands are queued behind it. Once the board reads again and answers each command as it comes
// whole, it has heard the gift-out and every lamp command exactly once, in order.
TEST_F(BoardLine, AGiftOutWhoseWriteTimedOutGoesOutOnceWhenTheBoardReadsAgain)
{
    auto filler = FillTheLine();
    ASSERT_NE(filler, nullptr);
    m_comm.SendGiftOut(1);
    ASSERT_TRUE(WaitFor(
        [&] {
            return m_comm.m_byError.load() == CXSerialComm::ERROR_LINE &&
                   m_comm.m_bNoAnswer.load() == 1;
        },
        3 * CXSerialComm::kWriteTimeoutMs));
    for (const char* command : {"L501\r", "L500\r", "L101\r"})
        m_comm.SendCommand(command);

    struct Reply {
        const char* command;
        const char* reply;
        bool sent;
    };
    Reply replies[] = {
        {"g001\r", "g001\rd1\r", false}, {"L501\r", "LOK\r", false}, {"L500\r", "LOK\r", false}};
    const bool answered = WaitFor(
        [&] {
            Listen(10);
            bool all = true;
            for (Reply& r : replies) {
                const auto heard = CommandsHeard();
                if (!r.sent && std::find(heard.begin(), heard.end(), r.command) != heard.end())
                    r.sent = Board().Write(r.reply, std::strlen(r.reply)) ==
                             int64_t(std::strlen(r.reply));
                all = all && r.sent;
            }
            return all;
        },
        15000);
    EXPECT_TRUE(answered) << Heard();
    int32_t gifts = 0;
    EXPECT_TRUE(WaitFor([&] {
        gifts += m_comm.TakeGiftsDispensed();
        return gifts == 1;
    }));
    // Past an answer wait (4 s of game time): nothing is written again.
    Listen(600);
    EXPECT_EQ(CommandsHeard(), std::vector<std::string>({"g001\r", "L501\r", "L500\r"})) << Heard();
    EXPECT_EQ(m_comm.m_iGiftSendCount.load(), 0);
    EXPECT_EQ(m_comm.m_byError.load(), 0);
    EXPECT_EQ(m_comm.m_bNoAnswer.load(), 0);
}

// While the layer's write waits on a blocked line, the game's thread queues a thunder's lamp
// commands at once, and stopping the layer (as the scene's destructor does) is as prompt: the
// bound is far below the 2 s a blocked write could hold them.
TEST_F(BoardLine, TheGameNeverWaitsBehindABlockedWrite)
{
    constexpr uint32_t kPromptMs = 500;
    auto filler = FillTheLine();
    ASSERT_NE(filler, nullptr);
    m_comm.SendCommand("L601\r");
    ASSERT_TRUE(WaitFor([&] { return m_comm.m_dwLastWriteMs.load() != 0; }));
    uint32_t start = platform::TickCount();
    for (const char* command : {"L501\r", "L500\r", "L101\r"})
        m_comm.SendCommand(command);
    EXPECT_LT(platform::TickCount() - start, kPromptMs) << "queueing";
    start = platform::TickCount();
    m_comm.Stop();
    EXPECT_LT(platform::TickCount() - start, kPromptMs) << "stopping";
}

// The board is unplugged: its line hangs up, and line error 200 holds the game back (behind its
// error window) while a gift-out asked meanwhile waits. The board comes back on the same device
// (the link the layer opened leads to the new line, as a device link of the system does): the
// layer opens it again, the board's first report clears the error, and the gift-out goes out
// once.
TEST(CabinetLine, ABoardUnpluggedAndPluggedBackIsTakenAgain)
{
    LogCapture errors(CXLog::ErrorLog());
    TempFolder folder{"cab_dev"};
    const std::filesystem::path link = folder.Path() / "ttyCabinet";
    auto first = platform::OpenPseudoTerminal();
    ASSERT_TRUE(first.has_value());
    std::filesystem::create_symlink(first->strLinePath, link);

    FastClockGame game;
    CXBoardSerialComm comm(&game);
    ASSERT_TRUE(comm.OpenPort(link.c_str(), 9600));
    ASSERT_TRUE(comm.StartThread());
    std::string heard;
    ASSERT_EQ(first->pFarEnd->Write("s0\r", 3), 3);
    ASSERT_NE(ReadUntil(*first->pFarEnd, heard, "s0\r").find("s0\r"), std::string::npos);

    first->pFarEnd.reset();
    ASSERT_TRUE(WaitFor([&] {
        return comm.m_byError.load() == CXSerialComm::ERROR_LINE && comm.m_bNoAnswer.load() == 1;
    })) << "the lost line is a line error";
    comm.SendGiftOut(1);
    // Three seconds of game time unplugged: the device is tried again and again, in vain.
    platform::SleepMs(300);
    EXPECT_EQ(comm.m_byError.load(), CXSerialComm::ERROR_LINE);

    auto second = platform::OpenPseudoTerminal();
    ASSERT_TRUE(second.has_value());
    const std::filesystem::path fresh = folder.Path() / "ttyFresh";
    std::filesystem::create_symlink(second->strLinePath, fresh);
    std::filesystem::rename(fresh, link);
    platform::SerialPort& board = *second->pFarEnd;
    // The board reports its switches until the layer, with the line open again, echoes them.
    heard.clear();
    EXPECT_TRUE(WaitFor([&] {
        board.Write("s0\r", 3);
        return ReadUntil(board, heard, "s0\r", 50).find("s0\r") != std::string::npos;
    }));
    EXPECT_TRUE(
        WaitFor([&] { return comm.m_byError.load() == 0 && comm.m_bNoAnswer.load() == 0; }));
    ReadUntil(board, heard, "g001\r");
    ASSERT_EQ(board.Write("g001\rd1\r", 8), 8);
    int32_t gifts = 0;
    EXPECT_TRUE(WaitFor([&] {
        gifts += comm.TakeGiftsDispensed();
        return gifts == 1 && comm.m_iGiftSendCount.load() == 0;
    }));
    // Past an answer wait (4 s of game time): written once.
    ReadUntil(board, heard, "never", 600);
    size_t nGiftOuts = 0;
    for (size_t at = heard.find("g001\r"); at != std::string::npos;
         at = heard.find("g001\r", at + 1))
        ++nGiftOuts;
    EXPECT_EQ(nGiftOuts, 1u) << heard;
    EXPECT_EQ(comm.m_byError.load(), 0);
    comm.Stop();
    EXPECT_NE(errors.Text().find("Serial port lost"), std::string::npos) << errors.Text();
    EXPECT_NE(errors.Text().find("Serial port opened again"), std::string::npos) << errors.Text();
}

TEST(CabinetLine, SerialDeviceOpening)
{
    EXPECT_EQ(platform::OpenSerialPort("/dev/null", 9600), nullptr) << "not a terminal";
    EXPECT_EQ(platform::OpenSerialPort("/nonexistent/tty", 9600), nullptr);
    auto pty = platform::OpenPseudoTerminal();
    ASSERT_TRUE(pty.has_value());
    EXPECT_EQ(platform::OpenSerialPort(pty->strLinePath, 12345), nullptr) << "not a standard rate";
    auto line = platform::OpenSerialPort(pty->strLinePath, 115200);
    ASSERT_NE(line, nullptr);

    // Raw both ways: CR, NUL and bytes above 127 pass unchanged, nothing is echoed.
    const std::string bytes("a\r\n\0\xFF\x13", 6);
    ASSERT_EQ(line->Write(bytes.data(), bytes.size()), 6);
    std::string atBoard;
    ReadUntil(*pty->pFarEnd, atBoard, bytes);
    EXPECT_EQ(atBoard, bytes);
    ASSERT_EQ(pty->pFarEnd->Write(bytes.data(), bytes.size()), 6);
    EXPECT_TRUE(WaitFor([&] { return line->BytesWaiting() == 6; }));
    char in[16] = {};
    EXPECT_EQ(line->Read(in, 4), 4);
    EXPECT_EQ(line->Read(in + 4, sizeof in - 4), 2);
    EXPECT_EQ(std::string(in, 6), bytes);
    EXPECT_EQ(line->Read(in, sizeof in), 0) << "nothing waits: no blocking";
    platform::SleepMs(20);
    EXPECT_EQ(pty->pFarEnd->Read(in, sizeof in), 0) << "no echo";
}

}  // namespace
