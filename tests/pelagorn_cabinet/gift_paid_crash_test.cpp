// A gift the board pays, saved by the game scene in a child process that is killed (SIGKILL) as
// it enters each of the file-system calls of the save in turn; the files are then read back as a
// restart reads them. Real files in a temporary folder; the child is traced to find its steps.
#include <gtest/gtest.h>

#include <elf.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "CXSceneGAME.h"
#include "CXSceneGAME_LoadSave.h"
#include "support/temp_folder.h"

namespace {

// The number of the system call a tracee stopped at the entry of; -1 when it cannot be read.
long SyscallAt(pid_t pid)
{
#if defined(__x86_64__)
    user_regs_struct regs{};
    if (ptrace(PTRACE_GETREGS, pid, nullptr, &regs) != 0)
        return -1;
    return long(regs.orig_rax);
#elif defined(__aarch64__)
    user_regs_struct regs{};
    iovec io{&regs, sizeof regs};
    if (ptrace(PTRACE_GETREGSET, pid, NT_PRSTATUS, &io) != 0)
        return -1;
    return long(regs.regs[8]);
#else
#error "no system call register known for this processor"
#endif
}

// The calls by which a save opens, writes, syncs, closes, renames and deletes files.
bool IsFileStep(long nCall)
{
    switch (nCall) {
    case SYS_openat:
    case SYS_write:
    case SYS_fsync:
    case SYS_close:
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_unlinkat:
#ifdef SYS_rename
    case SYS_open:
    case SYS_rename:
    case SYS_unlink:
#endif
        return true;
    default:
        return false;
    }
}

enum class Outcome { Finished, Killed, Failed };

// Runs the body in a forked child and kills it as it enters its nStep-th file-system call
// (counting from 1). Finished when the child ended on its own before that step.
Outcome RunKilledAtStep(const std::function<void()>& body, int nStep)
{
    const pid_t pid = fork();
    if (pid < 0)
        return Outcome::Failed;
    if (pid == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(3);
        raise(SIGSTOP);
        body();
        _exit(0);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return Outcome::Failed;
    }
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int nSteps = 0;
    bool bEntry = true;
    int nSignal = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(intptr_t(nSignal)));
        nSignal = 0;
        if (waitpid(pid, &status, 0) != pid)
            return Outcome::Failed;
        if (WIFEXITED(status))
            return WEXITSTATUS(status) == 0 ? Outcome::Finished : Outcome::Failed;
        if (WIFSIGNALED(status))
            return Outcome::Failed;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A signal for the child (the initial stop's echo included): passed on.
            nSignal = WSTOPSIG(status) == SIGSTOP ? 0 : WSTOPSIG(status);
            continue;
        }
        if (bEntry && IsFileStep(SyscallAt(pid)) && ++nSteps == nStep) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return Outcome::Killed;
        }
        bEntry = !bEntry;
    }
}

constexpr int32_t kUnit = 5000;
constexpr int32_t kPaidBefore = 4;

// The scene owes one gift (COMM_GIFT one unit) and has paid kPaidBefore, all saved.
void MakeOwing(CXSceneGAME& scene, const TempFolder& folder)
{
    scene.m_SaveData = CXSceneGAME_LoadSave(folder.Slashed(), folder.Slashed());
    scene.m_SaveData.m_bOnline = 0;
    scene.m_iGiftUnit = kUnit;
    // Earlier snapshots fill the slots, so the save rotates through them as it does in play.
    for (int32_t i = 1; i <= 3; ++i) {
        scene.m_iCredit = i;
        scene.m_SaveData.m_aiAccounts[ACCOUNT_INPUT_MONEY] = i;
        scene.SaveGameData();
        scene.SaveAccountsData();
    }
    scene.m_iCommGift = kUnit;
    scene.m_SaveData.m_aiAccounts[ACCOUNT_OUTPUT_GIFT] = kPaidBefore;
    scene.SaveGameData();
    scene.SaveAccountsData();
}

// What a restart reads: the gifts paid, and what the game data still owes.
struct Read {
    int32_t iPaid;
    int64_t nOwed;
};
Read ReadBack(const TempFolder& folder)
{
    CXSceneGAME_LoadSave save(folder.Slashed(), folder.Slashed());
    save.m_bOnline = 0;
    save.LoadAccountsData();
    CXFileConfig game;
    save.m_GameFile.LoadNewest(&game);
    return {save.m_aiAccounts[ACCOUNT_OUTPUT_GIFT], game.GetValue("COMM_GIFT").ToInteger()};
}

// Killed at any step of the save, a restart finds the gift either owed and not paid, or paid and
// no longer owed; never paid and still owed (the gift-out resumed would pay it twice), never
// neither (lost).
TEST(GiftPaidCrash, AGiftIsPaidAndNoLongerOwedOrOwedAndNotPaidAfterACrashAtAnyStep)
{
    int nOwed = 0;
    int nPaid = 0;
    bool bFinished = false;
    for (int nStep = 1; nStep <= 200 && !bFinished; ++nStep) {
        SCOPED_TRACE(nStep);
        TempFolder folder{"pel_crash"};
        CXSceneGAME scene(nullptr);
        scene.m_bOnline = 0;
        MakeOwing(scene, folder);
        const Outcome run = RunKilledAtStep([&] { scene.AddCommGiftToGo(-1); }, nStep);
        ASSERT_NE(run, Outcome::Failed) << "the child could not be traced or failed";
        bFinished = run == Outcome::Finished;
        const Read read = ReadBack(folder);
        if (read.iPaid == kPaidBefore && read.nOwed == kUnit) {
            ++nOwed;
        } else {
            EXPECT_EQ(read.iPaid, kPaidBefore + 1);
            EXPECT_EQ(read.nOwed, 0);
            ++nPaid;
        }
        if (bFinished) {
            EXPECT_EQ(read.iPaid, kPaidBefore + 1);
            EXPECT_EQ(read.nOwed, 0);
        }
    }
    EXPECT_TRUE(bFinished);
    EXPECT_GT(nOwed, 0);
    EXPECT_GT(nPaid, 1) << "killed between the two files too";
}

// The gifts paid follow whichever snapshot was written last: the game data's after a gift, the
// account counters' once they are cleared from the accounts menu, and every snapshot written
// before the sequence existed loses to one written with it.
TEST(GiftPaidCrash, TheGiftsPaidComeFromTheSnapshotWrittenLast)
{
    TempFolder folder{"pel_paid"};
    CXSceneGAME scene(nullptr);
    scene.m_bOnline = 0;
    MakeOwing(scene, folder);
    scene.AddCommGiftToGo(-1);
    EXPECT_EQ(ReadBack(folder).iPaid, kPaidBefore + 1);

    // Cleared: the account snapshot is the later one.
    for (int32_t& iCounter : scene.m_SaveData.m_aiAccounts)
        iCounter = 0;
    scene.SaveAccountsData();
    EXPECT_EQ(ReadBack(folder).iPaid, 0);
    // A restart goes on with the sequence past both kinds.
    CXSceneGAME_LoadSave restarted(folder.Slashed(), folder.Slashed());
    restarted.m_bOnline = 0;
    restarted.LoadAccountsData();
    int32_t aiMeters[GAME_DATA_COUNT] = {};
    restarted.SaveGameData(aiMeters, false);
    EXPECT_EQ(ReadBack(folder).iPaid, 0);
    restarted.m_aiAccounts[ACCOUNT_OUTPUT_GIFT] = 7;
    restarted.SaveGameData(aiMeters, false);
    EXPECT_EQ(ReadBack(folder).iPaid, 7);

    // Files of before the sequence: a game snapshot without SEQ never speaks for the gifts paid;
    // an account snapshot without SEQ loses to a game snapshot with one.
    const auto GameText = [](const std::string& head, int32_t iPaid) {
        std::string text = head;
        for (const char* pszKey : g_pszGameDataKeys)
            text += std::string(pszKey) + "=0\n";
        return text + "OUTPUT_GIFT=" + std::to_string(iPaid) + "\n";
    };
    TempFolder old{"pel_old"};
    old.Write("__ACCOUNT_DATA_0__", "TIME=900\nTICK=5\nOUTPUT_GIFT=3\n");
    old.Write("__GAME_DATA_0__", GameText("TIME=950\nTICK=9\n", 8));
    EXPECT_EQ(ReadBack(old).iPaid, 3);
    old.Write("__GAME_DATA_1__", GameText("TIME=10\nTICK=0\nSEQ=0\n", 9));
    EXPECT_EQ(ReadBack(old).iPaid, 9);
    // A damaged game snapshot never speaks for them either.
    old.Write("__GAME_DATA_1__", GameText("TIME=10\nTICK=0\nSEQ=0\n", 9) + "OUTPUT_GIFT=9\n");
    EXPECT_EQ(ReadBack(old).iPaid, 3);
}

}  // namespace
