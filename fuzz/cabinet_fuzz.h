#pragma once
// What the cabinet fuzz targets do with one input, shared with the test that replays their seed
// corpora: board bytes through the frame protocol, snapshot texts through the snapshot reader
// (from memory and from the files of a scratch folder), setting files and "game.paf" through
// their readers.
// Each checks the bounds the readers promise and aborts when one is broken.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CXAutoLock.h"
#include "CXBoardSerialComm.h"
#include "CXGamePaf.h"
#include "CXSceneGAME_LoadSave.h"
#include "CXSettingFiles.h"
#include "CXSnapshotFile.h"
#include "CXStringIndex.h"
#include "support/temp_folder.h"

namespace cabinet_fuzz {

class Harness {
public:
    Harness() { m_save.m_bOnline = 0; }

    // Board bytes: the first byte of each round picks how many of the following bytes arrive at
    // once and whether the step is a plain one or an answer wait for a command. Then a working
    // board: whatever came before, its switch reports leave no line error, and a gift it pays
    // with a 'd' frame, its command's echo lost, answers the gift-out in full.
    void BoardFrames(const uint8_t* data, size_t size)
    {
        Board comm(&m_game);
        static const char* const kCommands[] = {"g001\r", "L501\r", "e001\r", "x000\r"};
        size_t at = 0;
        while (at < size) {
            const uint8_t control = data[at++];
            const size_t n = std::min<size_t>(size - at, size_t(control & 0x3F) + 1);
            comm.OnReceive(reinterpret_cast<const char*>(data + at), int(n));
            at += n;
            if (control & 0x40) {
                comm.OnProcess(0);
                comm.OnResponse(kCommands[control >> 7 | ((control & 1) << 1)], 5);
            } else {
                comm.OnProcess(1);
            }
            m_game.m_dwNow += control;
            if (comm.m_dwReceiveCount > CXBoardSerialComm::kReceiveSize)
                std::abort();
            CXAutoLock lock(comm.m_ReadQueue);
            if (comm.m_ReadQueue.m_Data.GetCount() > CXBoardSerialComm::kMaxReadQueue)
                std::abort();
            for (auto* p = comm.m_ReadQueue.m_Data.m_pHead; p; p = p->m_pNext)
                if (p->m_pData->m_dwLength > CXSerialCommReadBufferInfo::kMaxLength)
                    std::abort();
        }
        for (int i = 0; i < CXBoardSerialComm::kSwitchCount; ++i)
            if (comm.m_bySwitch[i].load() > 1 || comm.m_bySwitchLatch[i].load() > 1)
                std::abort();
        comm.TakeCreditInput();
        comm.HealthyBoardPlaysOn();
    }

    // A snapshot text: read from memory, then as the newest of the account, game and reel files.
    // Beside it lie whole account and game snapshots of the oldest (TIME, TICK) there is, written
    // before the write sequence existed: the text wins over them only when whole, and the gifts
    // paid come from it as a game snapshot only when it is whole as one.
    void Snapshot(const uint8_t* data, size_t size)
    {
        CXFileConfig config;
        if (CXSnapshotFile::ReadSnapshot(data, size, &config))
            CXSnapshotFile::SnapshotKey(config);
        const std::string text(reinterpret_cast<const char*>(data), size);
        std::string oldest = "TIME=0\nTICK=0\n";
        for (const char* pszKey : g_pszAccountDataKeys)
            oldest += std::string(pszKey) + "=77000\n";
        std::string oldestGame = "TIME=0\nTICK=0\n";
        for (const char* pszKey : g_pszGameDataKeys)
            oldestGame += std::string(pszKey) + "=0\n";
        oldestGame += "OUTPUT_GIFT=77000\n";
        m_folder.Write("__ACCOUNT_DATA_0__", oldest);
        m_folder.Write("__ACCOUNT_DATA_1__", text);
        m_folder.Write("__GAME_DATA_0__", oldestGame);
        m_folder.Write("__GAME_DATA_1__", text);
        m_folder.Write("__REEL_DATA_2__", text);
        m_save.LoadAccountsData();
        const bool bGameWhole =
            CXSnapshotFile::IsWhole(data, size, g_pszGameDataKeys, GAME_DATA_COUNT);
        if (!CXSnapshotFile::IsWhole(data, size, g_pszAccountDataKeys, ACCOUNT_DATA_COUNT))
            for (int i = 0; i < ACCOUNT_DATA_COUNT; ++i)
                if (m_save.m_aiAccounts[i] != 77000 && !(bGameWhole && i == ACCOUNT_OUTPUT_GIFT))
                    std::abort();
        m_save.CheckReelData();
    }

    void Setting(const uint8_t* data, size_t size)
    {
        int32_t value = 0;
        CXSettingFiles::ParseValue(data, size, &value);
        const std::string text(reinterpret_cast<const char*>(data), size);
        m_folder.Write("__AUTO_GIFT_COME_DISABLE__", text);
        m_folder.Write("__HIGH_EFFECT_MODE__", text);
        CXSettingValues values;
        CXSettingFiles::Load(m_folder.Slashed(), &values);
        if (values.iAutoGiftMode < 0 || values.iAutoGiftMode > CXSettingFiles::kMaxAutoGiftMode)
            std::abort();
    }

    // A "game.paf": from memory, then from a file; the repeat index stays within its bound.
    void GamePaf(const uint8_t* data, size_t size)
    {
        for (int pass = 0; pass < 2; ++pass) {
            CXHighPrizeRule rule;
            CXStringIndex index;
            if (pass == 0) {
                CXGamePaf::Read(data, size, &rule, &index);
            } else {
                m_folder.Write("game.paf", std::string(reinterpret_cast<const char*>(data), size));
                CXGamePaf::Load(m_folder.Slashed() + "game.paf", &rule, &index);
            }
            if (rule.nRepeatValues > CXGamePaf::kMaxRepeatValues ||
                index.GetCount() > uint32_t(rule.nRepeatValues))
                std::abort();
        }
    }

private:
    class Game : public CXCabinetGame {
    public:
        uint32_t GetTimeMs() const override { return m_dwNow; }
        int SaveGameData() override { return 1; }
        uint32_t m_dwNow = 1000;
    };

    // The protocol with the worker's view of the answers to the command written.
    class Board : public CXBoardSerialComm {
    public:
        using CXBoardSerialComm::CXBoardSerialComm;

        void Receive(const char* pszFrames)
        {
            OnReceive(pszFrames, int(std::strlen(pszFrames)));
            OnProcess(1);
        }
        void HealthyBoardPlaysOn()
        {
            // What is left of a frame may spoil the first report; the second is whole.
            Receive("s0\r");
            Receive("s0\r");
            const uint8_t byError = m_byError.load();
            if (byError == ERROR_LINE || byError == ERROR_FRAME)
                std::abort();
            // A gift-out written (two answers awaited), paid by the board, its echo lost. Frames
            // no wait took before it are matched first, as the worker would: two stale echoes
            // answer the command before the payment is reached.
            m_bGiftEchoed = false;
            m_bGiftPaid = false;
            m_iGiftSendCount = 1;
            OnReceive("d1\r", 3);
            OnProcess(0);
            int nAnswers = 0;
            while (nAnswers < 2 && !m_bGiftPaid && Queued() > 0)
                if (OnResponse("g001\r", 5))
                    ++nAnswers;
            if ((nAnswers < 2 && !m_bGiftPaid) || m_iGiftSendCount.load() != 0 ||
                m_byError.load() != 0)
                std::abort();
        }

    private:
        uint32_t Queued()
        {
            CXAutoLock lock(m_ReadQueue);
            return m_ReadQueue.m_Data.GetCount();
        }
    };

    Game m_game;
    TempFolder m_folder{"cabinet_fuzz"};
    CXSceneGAME_LoadSave m_save{m_folder.Slashed(), m_folder.Slashed()};
};

inline Harness& Shared()
{
    static Harness harness;
    return harness;
}

}  // namespace cabinet_fuzz
