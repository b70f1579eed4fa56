// The command queue of the serial worker, driven step by step on the test's thread with a fake
// line and a game clock the test moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CXAutoLock.h"
#include "CXBoardSerialComm.h"
#include "cabinet_fakes.h"

namespace {

struct Queued {
    std::string strCommand;
    int nAnswers;
    uint32_t dwDelay;
};

std::vector<Queued> QueueOf(CXSerialComm& comm)
{
    std::vector<Queued> out;
    CXAutoLock lock(comm.m_WriteQueue);
    for (auto* p = comm.m_WriteQueue.m_Data.m_pHead; p; p = p->m_pNext)
        out.push_back({p->m_pData->m_szBuffer, p->m_pData->m_iAnswers, p->m_pData->m_dwDelay});
    return out;
}

class SerialCommTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pLine->pClock = &m_game;
        ASSERT_TRUE(m_comm.AttachPort(std::make_unique<FakePort>(m_pLine)));
    }
    // The board echoes every command it is sent (not the layer's own echoes of board frames).
    void EchoCommands()
    {
        m_pLine->answer = [](const std::string& bytes) {
            return bytes.size() == 5 ? bytes : std::string();
        };
    }

    FakeGame m_game;
    std::shared_ptr<FakeLine> m_pLine = std::make_shared<FakeLine>();
    CXBoardSerialComm m_comm{&m_game};
};

TEST(SerialCommNoPort, QueuesNothingButGiftOutStillSetsTheMeter)
{
    FakeGame game;
    CXBoardSerialComm comm(&game);
    comm.SendCommand("L501\r");
    EXPECT_FALSE(comm.AddWriteBuffer("g001\r", 2, 500));
    comm.SendGiftOut(3);
    EXPECT_TRUE(QueueOf(comm).empty());
    EXPECT_EQ(comm.m_iGiftSendCount.load(), 3);
    EXPECT_EQ(game.m_nSaves.load(), 1);
    EXPECT_FALSE(comm.WritePort("x", 1));
    char buffer[CXSerialComm::kReadChunk + 1];
    EXPECT_EQ(comm.ReadPort(buffer), 0);
    EXPECT_EQ(comm.OnThreadLoop(), CXThread::LOOP_CONTINUE);
    EXPECT_FALSE(comm.StartThread());
}

TEST_F(SerialCommTest, CommandDelaysByHundredsAndDroppedLampCommands)
{
    struct Case {
        const char* command;
        bool queued;
        uint32_t delay;
    };
    const Case cases[] = {
        {"L101\r", false, 0},   {"L250\r", false, 0},   {"L499\r", false, 0},
        {"L500\r", true, 2000}, {"L501\r", true, 100},  {"L601\r", true, 100},
        {"L000\r", true, 100},  {"x200\r", true, 1600}, {"x300\r", true, 3000},
        {"x400\r", true, 5100}, {"x100\r", true, 100},  {"x900\r", true, 100},
        {"L1x0\r", false, 0},
    };
    for (const Case& c : cases) {
        // Far apart, so the spacing rule stays out of it.
        m_game.Advance(10000);
        {
            CXAutoLock lock(m_comm.m_WriteQueue);
            m_comm.m_WriteQueue.m_Data.RemoveAll(1);
        }
        m_comm.SendCommand(c.command);
        const auto queue = QueueOf(m_comm);
        ASSERT_EQ(queue.size(), c.queued ? 1u : 0u) << c.command;
        if (c.queued) {
            EXPECT_EQ(queue[0].dwDelay, c.delay) << c.command;
            EXPECT_EQ(queue[0].nAnswers, 1) << c.command;
        }
    }
}

TEST_F(SerialCommTest, ConsecutiveCommandsAreSpacedByThreeSeconds)
{
    // The first command after start is not held back; each later one within 3000 ms of the one
    // before waits 3000 ms, also when the commands are long past start-up.
    m_comm.SendCommand("L501\r");
    m_game.Advance(100);
    m_comm.SendCommand("L601\r");
    m_game.Advance(2899);
    m_comm.SendCommand("L701\r");
    m_game.Advance(3000);
    m_comm.SendCommand("L801\r");
    const auto queue = QueueOf(m_comm);
    ASSERT_EQ(queue.size(), 4u);
    EXPECT_EQ(queue[0].dwDelay, 100u);
    EXPECT_EQ(queue[1].dwDelay, 3000u);
    EXPECT_EQ(queue[2].dwDelay, 3000u);
    EXPECT_EQ(queue[3].dwDelay, 100u);

    // A stamp later than the clock (a clock that went back) counts as now.
    m_comm.m_dwCommandStamp = m_game.GetTimeMs() + 50000;
    m_comm.SendCommand("x001\r");
    EXPECT_EQ(QueueOf(m_comm).back().dwDelay, 3000u);
}

TEST_F(SerialCommTest, FullQueueTakesNoMore)
{
    for (uint32_t i = 0; i < CXSerialComm::kMaxQueued; ++i)
        ASSERT_TRUE(m_comm.AddWriteBuffer("x001\r", 1, 0));
    EXPECT_FALSE(m_comm.AddWriteBuffer("x001\r", 1, 0));
    m_game.Advance(10000);
    m_comm.SendCommand("y001\r");
    EXPECT_EQ(QueueOf(m_comm).size(), CXSerialComm::kMaxQueued);
}

TEST_F(SerialCommTest, DueCommandsGoOutInLetterOrder)
{
    EchoCommands();
    ASSERT_TRUE(m_comm.AddWriteBuffer("L501\r", 1, 5000));
    ASSERT_TRUE(m_comm.AddWriteBuffer("L601\r", 1, 100));
    ASSERT_TRUE(m_comm.AddWriteBuffer("x001\r", 1, 100));
    m_game.Advance(101);
    // x001 is due and no other queued command shares its letter; L601 is due but an earlier L
    // command waits, so it must not overtake it.
    m_comm.OnThreadLoop();
    EXPECT_EQ(m_pLine->Writes(), std::vector<std::string>({"x001\r"}));
    m_comm.OnThreadLoop();
    EXPECT_EQ(m_pLine->Writes().size(), 1u);
    m_game.Advance(5000);
    m_comm.OnThreadLoop();
    m_game.Advance(101);
    m_comm.OnThreadLoop();
    EXPECT_EQ(m_pLine->Writes(), std::vector<std::string>({"x001\r", "L501\r", "L601\r"}));
    EXPECT_TRUE(QueueOf(m_comm).empty());
    EXPECT_EQ(m_comm.m_bNoAnswer.load(), 0);
}

TEST_F(SerialCommTest, SendingRestartsTheDelayOfTheSameLetter)
{
    EchoCommands();
    ASSERT_TRUE(m_comm.AddWriteBuffer("L501\r", 1, 100));
    ASSERT_TRUE(m_comm.AddWriteBuffer("L601\r", 1, 1000));
    m_game.Advance(1500);
    m_comm.OnThreadLoop();
    ASSERT_EQ(m_pLine->Writes().size(), 1u);
    // L601 was due, but the L501 just sent stamped it again.
    m_game.Advance(900);
    m_comm.OnThreadLoop();
    EXPECT_EQ(m_pLine->Writes().size(), 1u);
    m_game.Advance(200);
    m_comm.OnThreadLoop();
    EXPECT_EQ(m_pLine->Writes().size(), 2u);
}

TEST_F(SerialCommTest, WhileTheBoardReportsAnErrorOnlyErrorAndUnansweredCommandsGoOut)
{
    // The board stays silent (an echo of "e001" would clear the error).
    m_pLine->dwPollStepMs = 50;
    m_comm.m_byError = 12;
    ASSERT_TRUE(m_comm.AddWriteBuffer("L501\r", 1, 0));
    ASSERT_TRUE(m_comm.AddWriteBuffer("g001\r", 2, 0));
    ASSERT_TRUE(m_comm.AddWriteBuffer("x001\r", 0, 0));
    ASSERT_TRUE(m_comm.AddWriteBuffer("e001\r", 1, 0));
    m_game.Advance(200);
    for (int i = 0; i < 4; ++i)
        m_comm.OnThreadLoop();
    EXPECT_EQ(m_pLine->Writes(), std::vector<std::string>({"x001\r", "e001\r"}));
    EXPECT_EQ(QueueOf(m_comm).size(), 2u);
}

TEST_F(SerialCommTest, UnansweredLampCommandIsDroppedWithTheNoAnswerFlag)
{
    m_pLine->dwPollStepMs = 50;
    ASSERT_TRUE(m_comm.AddWriteBuffer("L501\r", 1, 0));
    m_game.Advance(200);
    const uint32_t start = m_game.GetTimeMs();
    m_comm.OnThreadLoop();
    EXPECT_GT(m_game.GetTimeMs() - start, CXSerialComm::kAnswerWaitMs);
    EXPECT_EQ(m_comm.m_bNoAnswer.load(), 1);
    EXPECT_TRUE(QueueOf(m_comm).empty());
}

// The line refuses a gift-out's write outright (a cable pulled and pushed back): line error 200,
// logged, and the command is kept, held back while the error stands. The board's next frame
// clears the error, and the gift-out goes out once, before the lamp commands queued behind it,
// which follow in their order; the gift is paid and nothing is owed or queued any more.
TEST_F(SerialCommTest, ACommandWhoseWriteFailedIsWrittenOnceWhenTheLineIsBack)
{
    LogCapture errors(CXLog::ErrorLog());
    m_pLine->dwPollStepMs = 10;
    m_pLine->answer = [](const std::string& bytes) {
        if (bytes == "g001\r")
            return std::string("g001\rd1\r");
        return bytes.size() == 5 && bytes[0] == 'L' ? std::string("LOK\r") : std::string();
    };
    m_pLine->bFailWrites = true;
    m_comm.SendGiftOut(1);
    ASSERT_TRUE(m_comm.AddWriteBuffer("L501\r", 1, 0));
    ASSERT_TRUE(m_comm.AddWriteBuffer("L500\r", 1, 0));
    m_game.Advance(CXSerialComm::kGiftOutDelayMs + 1);
    m_comm.OnThreadLoop();
    EXPECT_EQ(m_comm.m_byError.load(), CXSerialComm::ERROR_LINE);
    EXPECT_EQ(m_comm.m_bNoAnswer.load(), 1);
    EXPECT_NE(errors.Text().find("Line error 200: 5 bytes kept"), std::string::npos)
        << errors.Text();
    ASSERT_EQ(QueueOf(m_comm).size(), 3u);
    EXPECT_EQ(QueueOf(m_comm)[0].strCommand, "g001\r");

    // The error holds them back, the line back or not.
    for (int i = 0; i < 3; ++i) {
        m_game.Advance(1000);
        m_comm.OnThreadLoop();
    }
    m_pLine->bFailWrites = false;
    m_game.Advance(1000);
    m_comm.OnThreadLoop();
    EXPECT_TRUE(m_pLine->Writes().empty());

    m_pLine->Send("s0\r");
    for (int i = 0; i < 4; ++i) {
        m_game.Advance(1000);
        m_comm.OnThreadLoop();
    }
    EXPECT_EQ(m_pLine->Writes(), std::vector<std::string>({"s0\r", "g001\r", "d1\r", "L501\r",
                                                           "LOK\r", "L500\r", "LOK\r"}));
    EXPECT_EQ(m_comm.m_byError.load(), 0);
    EXPECT_EQ(m_comm.m_bNoAnswer.load(), 0);
    EXPECT_EQ(m_comm.m_iGiftSendCount.load(), 0);
    EXPECT_EQ(m_comm.TakeGiftsDispensed(), 1);
    EXPECT_TRUE(QueueOf(m_comm).empty());
}

// The board stops reading while a gift-out is written: held past the write time-out, it raises
// line error 200. A switch report clears the error, but the board still does not read: the held
// gift-out is timed out again after as long, and again after the next clear, until the board
// reads and it goes out once.
TEST_F(SerialCommTest, AWriteStillHeldAfterItsErrorClearedIsTimedOutAgain)
{
    m_pLine->dwPollStepMs = 10;
    m_pLine->answer = [](const std::string& bytes) {
        return bytes.find("g001\r") != std::string::npos ? std::string("g001\rd1\r")
                                                         : std::string();
    };
    m_pLine->nTakes = 0;
    m_comm.SendGiftOut(1);
    m_game.Advance(CXSerialComm::kGiftOutDelayMs + 1);
    m_comm.OnThreadLoop();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m_game.Advance(CXSerialComm::kWriteTimeoutMs + 100);
        m_comm.OnThreadLoop();
        ASSERT_EQ(m_comm.m_byError.load(), CXSerialComm::ERROR_LINE);
        EXPECT_EQ(m_comm.m_bNoAnswer.load(), 1);
        m_pLine->Send("s0\r");
        m_comm.OnThreadLoop();
        EXPECT_EQ(m_comm.m_byError.load(), 0);
        EXPECT_EQ(m_comm.m_bNoAnswer.load(), 0);
        m_game.Advance(CXSerialComm::kWriteTimeoutMs - 200);
        m_comm.OnThreadLoop();
        EXPECT_EQ(m_comm.m_byError.load(), 0) << "short of the time-out again";
    }
    m_game.Advance(300);
    m_comm.OnThreadLoop();
    EXPECT_EQ(m_comm.m_byError.load(), CXSerialComm::ERROR_LINE);
    EXPECT_TRUE(m_pLine->Writes().empty());

    // The board reads again: the gift-out and the echoes held behind it go out once, and the
    // board's answer clears the error.
    m_pLine->nTakes = -1;
    for (int i = 0; i < 3; ++i) {
        m_game.Advance(200);
        m_comm.OnThreadLoop();
    }
    {
        std::lock_guard<std::mutex> lock(m_pLine->mutex);
        EXPECT_EQ(m_pLine->strToBoard, "g001\rs0\rs0\rd1\r");
    }
    EXPECT_EQ(m_comm.m_byError.load(), 0);
    EXPECT_EQ(m_comm.m_iGiftSendCount.load(), 0);
    EXPECT_EQ(m_comm.TakeGiftsDispensed(), 1);
}

// The board's end takes two bytes of a gift-out and then nothing. The rest is held and nothing
// goes out before it, not even the echo of a bill the board sends meanwhile (the bill is credited);
// held past the write time-out, it raises line error 200. Once the board takes bytes again the
// rest goes out (the command is never written again from its start), then the echo, the gift is
// answered, and the lamp command queued behind it follows: each exactly once, in order.
TEST_F(SerialCommTest, ACommandTheLineDidNotTakeWholeIsFinishedOnceInOrder)
{
    FakeLine* pLine = m_pLine.get();
    // The board answers each command once it has come whole (called with the line's lock held).
    m_pLine->answer = [pLine, gift = false, lamp = false](const std::string&) mutable {
        const std::string& heard = pLine->strToBoard;
        if (!gift && heard.find("g001\r") != std::string::npos) {
            gift = true;
            return std::string("g001\rd1\r");
        }
        if (!lamp && heard.find("L601\r") != std::string::npos) {
            lamp = true;
            return std::string("LOK\r");
        }
        return std::string();
    };
    m_pLine->dwPollStepMs = 10;
    m_pLine->nTakes = 2;
    m_comm.SendGiftOut(1);
    ASSERT_TRUE(m_comm.AddWriteBuffer("L601\r", 1, 0));
    m_game.Advance(CXSerialComm::kGiftOutDelayMs + 1);
    m_comm.OnThreadLoop();
    EXPECT_EQ(m_pLine->Writes(), std::vector<std::string>({"g0"}));
    m_pLine->Send("10\r");
    m_comm.OnThreadLoop();
    EXPECT_EQ(m_comm.TakeCreditInput(), 1000);

    // Each poll of the line moves the clock 10 ms, so an answer wait ends however it goes.
    m_game.Advance(CXSerialComm::kWriteTimeoutMs - 100);
    m_comm.OnThreadLoop();
    EXPECT_EQ(m_comm.m_byError.load(), 0) << "short of the write time-out";
    m_game.Advance(200);
    m_comm.OnThreadLoop();
    EXPECT_EQ(m_comm.m_byError.load(), CXSerialComm::ERROR_LINE);
    EXPECT_EQ(m_comm.m_bNoAnswer.load(), 1);
    EXPECT_EQ(m_pLine->Writes(), std::vector<std::string>({"g0"})) << "nothing overtakes it";

    // The board reads again, and sends a credit frame: its echo goes out after what was held.
    m_pLine->nTakes = -1;
    m_pLine->Send("a5\r");
    for (int i = 0; i < 3; ++i) {
        m_game.Advance(200);
        m_comm.OnThreadLoop();
    }
    {
        std::lock_guard<std::mutex> lock(m_pLine->mutex);
        EXPECT_EQ(m_pLine->strToBoard, "g001\r10\ra5\rd1\rL601\rLOK\r");
    }
    EXPECT_EQ(m_comm.m_byError.load(), 0);
    EXPECT_EQ(m_comm.m_bNoAnswer.load(), 0);
    EXPECT_EQ(m_comm.m_iGiftSendCount.load(), 0);
    EXPECT_EQ(m_comm.TakeGiftsDispensed(), 1);
    EXPECT_EQ(m_comm.TakeCreditInput(), 500);
    EXPECT_TRUE(QueueOf(m_comm).empty());
}

TEST_F(SerialCommTest, GiftOutAnsweredByEchoAndDispenseNotice)
{
    m_pLine->answer = [](const std::string& bytes) {
        return bytes == "g001\r" ? std::string("g001\rd1\r") : std::string();
    };
    m_comm.SendGiftOut(2);
    EXPECT_EQ(m_comm.m_iGiftSendCount.load(), 2);
    m_game.Advance(501);
    m_comm.OnThreadLoop();
    m_game.Advance(501);
    m_comm.OnThreadLoop();
    m_comm.OnThreadLoop();  // the last frames leave the queue on a plain step
    EXPECT_EQ(m_comm.m_iGiftSendCount.load(), 0);
    EXPECT_TRUE(m_comm.TakeGiftSendCountChanged());
    EXPECT_EQ(m_comm.TakeGiftsDispensed(), 2);
    EXPECT_EQ(m_comm.m_bNoAnswer.load(), 0);
    EXPECT_EQ(m_comm.m_byError.load(), 0);
    // Each dispense notice is echoed once.
    EXPECT_EQ(m_pLine->Writes(), std::vector<std::string>({"g001\r", "d1\r", "g001\r", "d1\r"}));
}

TEST_F(SerialCommTest, UnansweredGiftOutIsRequeuedAtTheHeadAndRetriesAreBounded)
{
    LogCapture log(CXLog::SystemLog());
    m_pLine->dwPollStepMs = 50;
    ASSERT_TRUE(m_comm.AddWriteBuffer("g001\r", 2, 0));
    m_game.Advance(200);
    m_comm.OnThreadLoop();
    EXPECT_EQ(m_comm.m_byError.load(), CXSerialComm::ERROR_GIFT_UNANSWERED);
    EXPECT_EQ(m_comm.m_bNoAnswer.load(), 0);
    ASSERT_EQ(QueueOf(m_comm).size(), 1u);
    EXPECT_EQ(QueueOf(m_comm)[0].strCommand, "g001\r");
    EXPECT_NE(log.Text().find("### ADD_PROTOCOL: g001"), std::string::npos) << log.Text();

    // The error holds the gift-out back until the board clears it.
    m_game.Advance(1000);
    m_comm.OnThreadLoop();
    EXPECT_EQ(m_pLine->Writes().size(), 1u);

    for (int retry = 1; retry <= CXSerialComm::kMaxGiftOutRetries; ++retry) {
        m_pLine->Send("e0\r");
        m_game.Advance(1000);
        m_comm.OnThreadLoop();
        EXPECT_EQ(m_pLine->Writes().size(), size_t(retry + 1)) << retry;
    }
    // The last retry went unanswered too: the command is given up.
    EXPECT_TRUE(QueueOf(m_comm).empty());
    EXPECT_EQ(m_comm.m_bNoAnswer.load(), 1);
    EXPECT_EQ(m_comm.m_byError.load(), CXSerialComm::ERROR_GIFT_UNANSWERED);
}

TEST_F(SerialCommTest, GiftOutWhoseDispenseNoticeNeverComesStopsWaiting)
{
    m_pLine->dwPollStepMs = 50;
    m_pLine->answer = [](const std::string& bytes) {
        return bytes == "g001\r" ? bytes : std::string();
    };
    ASSERT_TRUE(m_comm.AddWriteBuffer("g001\r", 2, 0));
    m_game.Advance(200);
    const uint32_t start = m_game.GetTimeMs();
    m_comm.OnThreadLoop();
    // The echo came, the notice never does: the wait starts again a bounded number of times.
    const uint32_t waited = m_game.GetTimeMs() - start;
    EXPECT_GT(waited, (CXSerialComm::kMaxGiftOutRetries + 1) * CXSerialComm::kAnswerWaitMs);
    EXPECT_LT(waited, (CXSerialComm::kMaxGiftOutRetries + 2) * CXSerialComm::kAnswerWaitMs);
    EXPECT_EQ(m_comm.m_bNoAnswer.load(), 1);
    EXPECT_TRUE(QueueOf(m_comm).empty());
}

TEST_F(SerialCommTest, HoldDiscardsQueuedCommandsAndRefusesWrites)
{
    ASSERT_TRUE(m_comm.AddWriteBuffer("L501\r", 1, 0));
    m_comm.m_bHold = 1;
    EXPECT_FALSE(m_comm.WritePort("x", 1));
    m_game.Advance(200);
    m_comm.OnThreadLoop();
    EXPECT_TRUE(QueueOf(m_comm).empty());
    EXPECT_TRUE(m_pLine->Writes().empty());
}

}  // namespace
