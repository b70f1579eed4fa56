// Worker threads: loop results, exceptions, sleep policy, cooperative stop and the registry.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "CXAutoLock.h"
#include "CXLibStartup.h"
#include "CXThread.h"
#include "cxlib/error_log_capture.h"
#include "cxlib/threads/wait_for.h"
#include "platform/clock.h"
#include "platform/thread_name.h"

namespace {

// Counts steps; throws on the first nThrows steps, asks to stop at step nStopAt (0 = never).
class CountingThread : public CXThread {
public:
    CountingThread(int nThrows, int nStopAt) : m_nThrows(nThrows), m_nStopAt(nStopAt) {}
    // The destructor stops and joins the worker before CountingThread's members go away, so no
    // step can still be reading m_nSteps or m_dwLastThread while they are destroyed.
    ~CountingThread() override { Stop(); }

    int OnThreadLoop() override
    {
        // Pre-increment numbers steps from 1. With nThrows 3, steps 1 to 3 throw and step 4 is the
        // first to return normally.
        const int step = ++m_nSteps;
        // Records which thread ran the step, so a test can check that steps moved to the thread a
        // second ThreadRun started.
        m_dwLastThread = platform::CurrentThreadId();
        if (step <= m_nThrows)
            throw 42;
        // Steps start at 1, so with nStopAt 0 the step never matches and the loop runs until Stop.
        return step == m_nStopAt ? LOOP_STOP : LOOP_CONTINUE;
    }

    const int m_nThrows;
    const int m_nStopAt;
    // Atomic because the worker writes these while the test thread reads them.
    std::atomic<int> m_nSteps{0};
    std::atomic<uint32_t> m_dwLastThread{0};
};

// A thread's name as the kernel holds it, read apart from the code under test.
std::string KernelThreadName(uint32_t dwThreadID)
{
    // Linux exposes each thread's kernel name in this per-task comm file. If the file cannot be
    // opened, getline leaves the name empty.
    std::ifstream comm("/proc/self/task/" + std::to_string(dwThreadID) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

bool Registered(CXThread* pThread)
{
    CXThreadRegistry* pRegistry = g_pThreadRegistry.load();
    CXAutoLock lock(pRegistry);
    // With no registry this returns false. Otherwise the lookup runs while the registry's lock is
    // held.
    return pRegistry && pRegistry->m_Data.Find(pThread) != nullptr;
}

class ThreadTest : public ::testing::Test {
protected:
    // Every fixture test starts the library and shuts it down after, so each test begins with a
    // fresh registry.
    void SetUp() override { ASSERT_EQ(CXLibStartup(), 1); }
    void TearDown() override { CXLibShutdown(); }

    Deadline m_Deadline{kTestDeadline};
};

}  // namespace

TEST_F(ThreadTest, BaseLoopSuspendsUntilStop)
{
    CXThread thread;
    // Stop on a thread that never ran joins nothing and reports 0; it reports 1 only when it ended
    // a thread.
    EXPECT_EQ(thread.Stop(), 0) << "never ran";
    ASSERT_EQ(thread.ThreadRun("base", 0, 1), 1);
    EXPECT_NE(thread.GetThreadID(), 0u);
    EXPECT_TRUE(Registered(&thread));
    // Waits until the base loop has suspended itself, so the timing below measures waking a
    // suspended thread.
    ASSERT_TRUE(WaitFor([&] { return thread.IsSuspended(); }));

    const uint32_t start = platform::TickCount();
    EXPECT_EQ(thread.Stop(), 1);
    // Under 500 ms shows that Stop woke the suspended thread rather than waiting out a sleep.
    EXPECT_LT(platform::TickCount() - start, 500u) << "a suspended thread wakes for Stop";
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(Registered(&thread));
    // A second Stop finds nothing to join and returns 0.
    EXPECT_EQ(thread.Stop(), 0);
}

TEST_F(ThreadTest, TwoControllersStoppingAtOnceJoinOnce)
{
    // Stop from two threads at the same moment: one joins the worker, the other finds it gone.
    for (int round = 0; round < 20; ++round) {
        // Neither throws nor stops itself, so only Stop ends it. Twenty rounds give the two Stop
        // calls many chances to overlap.
        CountingThread thread(0, 0);
        ASSERT_EQ(thread.ThreadRun("twice", 0, 1), 1);
        std::atomic<int> stopped{0};
        std::thread other([&] { stopped += thread.Stop(); });
        stopped += thread.Stop();
        other.join();
        // Summing both results proves exactly one caller did the join.
        EXPECT_EQ(stopped.load(), 1) << "round " << round;
        EXPECT_FALSE(thread.IsRunning());
    }
}

TEST_F(ThreadTest, StopResultEndsTheLoopAfterThatStep)
{
    // Returns LOOP_STOP at step 3, so the loop ends by itself.
    CountingThread thread(0, 3);
    ASSERT_EQ(thread.ThreadRun("stopper", 0, 1), 1);
    ASSERT_TRUE(WaitFor([&] { return !thread.IsRunning(); }));
    // The pause gives a wrongly continued loop time to run a fourth step before the count is read.
    platform::SleepMs(20);
    EXPECT_EQ(thread.m_nSteps.load(), 3);
    const uint32_t start = platform::TickCount();
    // The loop has ended but its thread has not been joined yet, so Stop still reports 1, and it
    // returns quickly.
    EXPECT_EQ(thread.Stop(), 1);
    EXPECT_LT(platform::TickCount() - start, 200u);
}

TEST_F(ThreadTest, TheFourthExceptionEndsTheThread)
{
    struct Case {
        int throws;
        bool ends;
    };
    // Three exceptions leave the thread running, while four end it: the fourth throw is the last
    // step.
    for (const Case c : {Case{3, false}, Case{4, true}}) {
        ErrorLogCapture log;
        CountingThread thread(c.throws, 0);
        ASSERT_EQ(thread.ThreadRun("thrower", 0, 1), 1);
        if (c.ends) {
            ASSERT_TRUE(WaitFor([&] { return !thread.IsRunning(); })) << c.throws << " exceptions";
            platform::SleepMs(20);
            // Four steps, all of which threw; no fifth step ran after the thread ended.
            EXPECT_EQ(thread.m_nSteps.load(), 4);
        } else {
            // More than ten steps means the loop carried on well past its three failed steps.
            EXPECT_TRUE(WaitFor([&] { return thread.m_nSteps.load() > 10; }))
                << c.throws << " exceptions";
            EXPECT_TRUE(thread.IsRunning());
        }
        thread.Stop();
        // Each caught exception logs one failure line tagged with the thread's name.
        EXPECT_EQ(log.Count("OnThreadLoop fail."), c.throws) << c.throws << " exceptions";
        EXPECT_EQ(log.Count("[thrower]["), c.throws);
    }
}

TEST_F(ThreadTest, RunningAgainStopsTheOldThreadFirst)
{
    CountingThread thread(0, 0);
    ASSERT_EQ(thread.ThreadRun("first", 0, 1), 1);
    ASSERT_TRUE(WaitFor([&] { return thread.m_nSteps.load() > 2; }));
    // Calling ThreadRun on a running object stops the old worker before starting the new one.
    ASSERT_EQ(thread.ThreadRun("second", 0, 1), 1);
    const uint32_t second = thread.GetThreadID();
    const int before = thread.m_nSteps.load();
    ASSERT_TRUE(WaitFor([&] { return thread.m_nSteps.load() > before + 2; }));
    // The latest step ran on the new thread, not the first one.
    EXPECT_EQ(thread.m_dwLastThread.load(), second);
    EXPECT_EQ(thread.GetName(), "second");

    CXThreadRegistry* pRegistry = g_pThreadRegistry.load();
    CXAutoLock lock(pRegistry);
    // Restarting replaced the object's registry entry rather than adding a second one.
    EXPECT_EQ(pRegistry->m_Data.GetCount(), 1u) << "one entry per running thread object";
}

TEST_F(ThreadTest, StopWaitsForASlowStepInsteadOfKillingIt)
{
    // A step that ignores the running flag for 1300 ms: Stop warns after 1000 ms and joins.
    class SlowThread : public CXThread {
    public:
        ~SlowThread() override { Stop(); }
        int OnThreadLoop() override
        {
            m_bStarted = true;
            // Sleeps without checking whether it is still running, so Stop has to wait the full
            // 1300 ms.
            platform::SleepMs(1300);
            m_bFinished = true;
            return LOOP_CONTINUE;
        }
        std::atomic<bool> m_bStarted{false};
        std::atomic<bool> m_bFinished{false};
    };

    ErrorLogCapture log;
    SlowThread thread;
    ASSERT_EQ(thread.ThreadRun("slow", 0, 1), 1);
    ASSERT_TRUE(WaitFor([&] { return thread.m_bStarted.load(); }));
    // Stop returns only after the step ends. It reports 1 and logs a single warning once 1000 ms
    // pass.
    EXPECT_EQ(thread.Stop(), 1);
    // The step's end was reached, so the thread was joined, not cut off.
    EXPECT_TRUE(thread.m_bFinished.load()) << "the step ran to its end";
    EXPECT_EQ(log.Count("[slow] Thread did not stop within 1000 ms"), 1) << log.Text();
}

TEST_F(ThreadTest, SleepPolicyPausesAfterEveryPeriodAndWakesForStop)
{
    CountingThread thread(0, 0);
    thread.SetSleep(400, 2);  // three quick steps, then 400 ms of sleep
    ASSERT_EQ(thread.ThreadRun("sleeper", 0, 1), 1);
    // At 150 ms the worker is inside its 400 ms sleep, so the count must have stopped at 3.
    platform::SleepMs(150);
    EXPECT_EQ(thread.m_nSteps.load(), 3);
    const uint32_t start = platform::TickCount();
    EXPECT_EQ(thread.Stop(), 1);
    // Stop cuts the 400 ms sleep short, returning well under 200 ms.
    EXPECT_LT(platform::TickCount() - start, 200u) << "the sleep ends early on Stop";
}

TEST_F(ThreadTest, LongNamesAreCutForTheSystemOnly)
{
    class NameThread : public CXThread {
    public:
        ~NameThread() override { Stop(); }
        int OnThreadLoop() override
        {
            // Reads the name from inside the worker, which is the name the system applied to it.
            m_strSeen = platform::CurrentThreadName();
            m_bDone = true;
            // Stay alive until the test has read the name from outside.
            while (!m_bRelease.load())
                std::this_thread::yield();
            // Returning LOOP_STOP ends the loop after this single step.
            return LOOP_STOP;
        }
        std::string m_strSeen;
        std::atomic<bool> m_bDone{false};
        std::atomic<bool> m_bRelease{false};
    };
    NameThread thread;
    // A 20-character name. GetName keeps all of it, while the kernel holds only the first 15
    // characters.
    ASSERT_EQ(thread.ThreadRun("ABCDEFGHIJKLMNOPQRST", 0, 1), 1);
    EXPECT_EQ(thread.GetName(), "ABCDEFGHIJKLMNOPQRST");
    // The name is read from outside before the worker is released, so it must already be set when
    // ThreadRun returns.
    EXPECT_EQ(KernelThreadName(thread.GetThreadID()), "ABCDEFGHIJKLMNO")
        << "named when ThreadRun returns";
    thread.m_bRelease = true;
    ASSERT_TRUE(WaitFor([&] { return thread.m_bDone.load(); }));
    thread.Stop();
    EXPECT_EQ(thread.m_strSeen, "ABCDEFGHIJKLMNO");
}

TEST_F(ThreadTest, AThreadMayStopButNotRestartItself)
{
    class SelfThread : public CXThread {
    public:
        ~SelfThread() override { Stop(); }
        int OnThreadLoop() override
        {
            // Restarting from inside the loop is refused with 0.
            m_nRestart = ThreadRun("again", 0, 1);
            // Stop from the worker's own thread reports 1 and marks the thread stopped, without
            // joining itself.
            m_nStop = Stop();
            return LOOP_CONTINUE;
        }
        std::atomic<int> m_nRestart{-1};
        std::atomic<int> m_nStop{-1};
    };
    SelfThread thread;
    ASSERT_EQ(thread.ThreadRun("self", 0, 1), 1);
    // The loop stores Stop's result after Stop has marked the thread stopped.
    ASSERT_TRUE(WaitFor([&] { return !thread.IsRunning() && thread.m_nStop.load() != -1; }));
    EXPECT_EQ(thread.m_nRestart.load(), 0);
    EXPECT_EQ(thread.m_nStop.load(), 1);
    EXPECT_EQ(thread.GetName(), "self");
    // The owner's Stop does the actual join and still reports 1.
    EXPECT_EQ(thread.Stop(), 1) << "the owner still joins it";
    EXPECT_FALSE(Registered(&thread));
}

namespace {

// Set when the worker thread of a SelfDeleting ends: its thread_local state is destroyed then.
std::atomic<bool> g_bSelfDeletingEnded{false};
std::atomic<uint32_t> g_dwSelfDeletingThread{0};

struct EndOfThread {
    ~EndOfThread() { g_bSelfDeletingEnded = true; }
};

// Deletes itself on its third step.
class SelfDeleting : public CXThread {
public:
    ~SelfDeleting() override { Stop(); }
    int OnThreadLoop() override
    {
        // A thread_local object's destructor runs when the worker thread exits. That is how the
        // test learns the thread really ended after deleting its object.
        thread_local EndOfThread end;
        (void)end;
        if (++m_nSteps < 3)
            return LOOP_CONTINUE;
        // The id is saved before delete, since no member can be read once the object is gone.
        g_dwSelfDeletingThread = GetThreadID();
        delete this;
        return LOOP_CONTINUE;
    }
    // A plain int is enough because only the worker thread touches it.
    int m_nSteps = 0;
};

}  // namespace

// The thread goes on to end normally, without waiting for itself.
TEST_F(ThreadTest, AThreadMayDeleteItselfFromItsLoop)
{
    ErrorLogCapture log;
    g_bSelfDeletingEnded = false;  // a repeated run starts afresh
    g_dwSelfDeletingThread = 0;
    // Heap-allocated because the object deletes itself; the test never deletes it.
    auto* pThread = new SelfDeleting;
    ASSERT_EQ(pThread->ThreadRun("selfdel", 0, 1), 1);
    ASSERT_TRUE(WaitFor([] { return g_bSelfDeletingEnded.load(); }))
        << "the thread ends after deleting itself";
    EXPECT_NE(g_dwSelfDeletingThread.load(), 0u);
    // The freed pointer is only compared as a lookup key here.
    EXPECT_FALSE(Registered(pThread)) << "it left the registry";
    EXPECT_EQ(log.Text(), "") << "no failure was reported";
}

TEST_F(ThreadTest, ThreadNamesByIdNameTheCallerOrARegisteredThread)
{
    // The worker names itself through both forms of its own id.
    class SelfNaming : public CXThread {
    public:
        ~SelfNaming() override { Stop(); }
        int OnThreadLoop() override
        {
            // Naming through its own numeric id works from inside the worker and reports 1.
            m_nOwn = SetThreadName(GetThreadID(), "by-own-id");
            m_strAfterOwn = platform::CurrentThreadName();
            m_nCurrent = SetThreadName(kCurrentThread, "by-current");
            m_strAfterCurrent = platform::CurrentThreadName();
            m_bDone = true;
            // LOOP_SUSPEND keeps the worker alive, so the outside renaming below has a live thread
            // to name.
            return LOOP_SUSPEND;
        }
        int m_nOwn = -1, m_nCurrent = -1;
        std::string m_strAfterOwn, m_strAfterCurrent;
        std::atomic<bool> m_bDone{false};
    };
    const std::string mine = platform::CurrentThreadName();
    SelfNaming worker;
    ASSERT_EQ(worker.ThreadRun("namer", 0, 1), 1);
    ASSERT_TRUE(WaitFor([&] { return worker.m_bDone.load(); }));
    EXPECT_EQ(worker.m_nOwn, 1);
    EXPECT_EQ(worker.m_strAfterOwn, "by-own-id");
    EXPECT_EQ(worker.m_nCurrent, 1);
    EXPECT_EQ(worker.m_strAfterCurrent, "by-current");

    // This thread names the worker by its id; the system keeps 15 bytes.
    const uint32_t dwWorker = worker.GetThreadID();
    EXPECT_EQ(CXThread::SetThreadName(dwWorker, "renamed-from-outside"), 1);
    // "renamed-from-outside" is cut to its first 15 characters.
    EXPECT_EQ(KernelThreadName(dwWorker), "renamed-from-ou");
    EXPECT_EQ(CXThread::SetThreadName(dwWorker, nullptr), 0);
    EXPECT_EQ(KernelThreadName(dwWorker), "renamed-from-ou") << "a null name changes nothing";
    EXPECT_EQ(platform::CurrentThreadName(), mine) << "the caller kept its name";

    // Ids that belong to no registered thread are refused without naming anything.
    CountingThread loose(0, 0);
    ASSERT_EQ(loose.ThreadRun("loose", 0, 1), 1);
    const uint32_t dwLoose = loose.GetThreadID();
    // Unregistering leaves the thread running but makes its id unknown to SetThreadName.
    ASSERT_TRUE(CXThread::UnregisterThread(&loose));
    const uint32_t dwUnknown[] = {0u, 0x7FFFFFF0u, dwLoose};
    for (uint32_t dwId : dwUnknown)
        EXPECT_EQ(CXThread::SetThreadName(dwId, "nobody"), 0) << "id " << dwId;
    EXPECT_EQ(KernelThreadName(dwLoose), "loose") << "an unregistered thread keeps its name";
    loose.Stop();

    worker.Stop();
    // After Stop the id has left the registry, so naming by it is refused.
    EXPECT_EQ(CXThread::SetThreadName(dwWorker, "after-stop"), 0)
        << "a stopped thread's id is unknown";
}

// Naming by id while the thread is being stopped: the name goes to the live thread or is refused,
// never to a joined thread's released handle.
TEST_F(ThreadTest, NamingByIdRacesStopSafely)
{
    for (int round = 0; round < 50; ++round) {
        CountingThread worker(0, 0);
        ASSERT_EQ(worker.ThreadRun("racer", 0, 1), 1);
        const uint32_t dwId = worker.GetThreadID();
        std::atomic<bool> bStopped{false};
        // Names the worker in a tight loop until told to stop, so some calls overlap Stop's join.
        std::thread namer([&] {
            while (!bStopped.load())
                CXThread::SetThreadName(dwId, "racing");
        });
        worker.Stop();
        // Once Stop has returned, the id must already be refused.
        EXPECT_EQ(CXThread::SetThreadName(dwId, "late"), 0);
        bStopped = true;
        namer.join();
    }
}

TEST(ThreadRegistry, ThreadsRunWithoutARegistry)
{
    Deadline deadline(kTestDeadline);
    // Shuts the library down without the fixture, so this thread runs with no registry at all.
    CXLibShutdown();
    ASSERT_EQ(g_pThreadRegistry.load(), nullptr);
    CountingThread thread(0, 0);
    ASSERT_EQ(thread.ThreadRun("loose", 0, 1), 1);
    EXPECT_TRUE(WaitFor([&] { return thread.m_nSteps.load() > 0; }));
    EXPECT_EQ(CXThread::SetThreadName(thread.GetThreadID(), "unlisted"), 0)
        << "no registry knows it";
    // Stop still joins a thread that was never registered.
    EXPECT_EQ(thread.Stop(), 1);
}

TEST(ThreadRegistry, ShutdownReportsThreadsStillRegistered)
{
    Deadline deadline(kTestDeadline);
    ErrorLogCapture log;
    ASSERT_EQ(CXLibStartup(), 1);
    CXThreadRegistry* pFirst = g_pThreadRegistry.load();
    // A second start-up reports 1 and reuses the first registry.
    ASSERT_EQ(CXLibStartup(), 1);
    EXPECT_EQ(g_pThreadRegistry.load(), pFirst) << "a second start-up keeps the registry";
    CountingThread thread(0, 0);
    // The result is left unchecked; what matters is that the thread is still running and
    // registered at shutdown.
    thread.ThreadRun("late", 0, 1);
    CXLibShutdown();
    EXPECT_EQ(g_pThreadRegistry.load(), nullptr);
    // Shutdown logs one line naming how many threads were still registered.
    EXPECT_EQ(log.Count("Threads still registered at shutdown. [count=1]"), 1);
    // Stop works after shutdown even though the registry it was listed in is gone.
    EXPECT_EQ(thread.Stop(), 1) << "stopping after shutdown is safe";
}
