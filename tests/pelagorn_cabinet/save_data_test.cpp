// Snapshots of the game scene's meters, account counters and reel mode; the machine-number
// markers; the setting files. Real files in a temporary folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CXMarkerFiles.h"
#include "CXSceneGAME_LoadSave.h"
#include "CXSettingFiles.h"
#include "cabinet_fakes.h"
#include "support/temp_folder.h"

namespace {

// Wall-clock seconds handed out by g_clock. The fixture resets it for each test, and tests move it
// to shape the TIME written into snapshots.
int64_t g_nNow = 1'800'000'000;
// Wall time g_nNow.
struct FakeClock : CPelagornClock {
    // Only UnixSeconds is used for snapshot times; Seconds stays at 0.
    double Seconds() override { return 0.0; }
    int64_t UnixSeconds() override { return g_nNow; }
} g_clock;

// Fixture: an offline save object writing snapshots into m_folder and markers into m_markers, on
// the fake clock. Online mode touches no file at all (see the first test).
class SaveDataTest : public ::testing::Test {
protected:
    SaveDataTest()
    {
        g_nNow = 1'800'000'000;
        m_save.SetClock(&g_clock);
        m_save.m_bOnline = 0;
    }
    // Reads a snapshot file named __KIND_n__. The tests use an empty result to mean that slot was
    // never written.
    std::string Slot(const char* kind, int slot) const
    {
        return m_folder.Read(std::string("__") + kind + "_" + std::to_string(slot) + "__");
    }

    TempFolder m_folder{"pel_save"};
    TempFolder m_markers{"pel_mark"};
    // Members are built in declaration order, so both folders exist before m_save is constructed
    // from their paths.
    CXSceneGAME_LoadSave m_save{m_folder.Slashed(), m_markers.Slashed()};
};

// Online, saves return 1 (0 in demo) but write nothing. Loads return true without reading the
// existing snapshot, so INPUT_MONEY stays 0, not 77. CheckReelData returns 1 and the marker stays.
TEST_F(SaveDataTest, OnlineNothingIsReadWrittenOrDeleted)
{
    m_markers.Write("pg0007.idx", "pg0007.idx");
    m_folder.Write("__ACCOUNT_DATA_0__", "TIME=5\nTICK=0\nINPUT_MONEY=77\n");
    m_save.m_bOnline = 1;
    int32_t meters[GAME_DATA_COUNT] = {1, 2, 3};
    EXPECT_EQ(m_save.SaveGameData(meters, false), 1);
    EXPECT_EQ(m_save.SaveGameData(meters, true), 0);
    EXPECT_EQ(m_save.SaveAccountsData(false), 1);
    EXPECT_EQ(m_save.SaveAccountsData(true), 0);
    EXPECT_EQ(m_save.SaveReelData("X=1\n"), 1);
    EXPECT_TRUE(m_save.LoadAccountsData());
    EXPECT_TRUE(m_save.LoadReelData());
    EXPECT_EQ(m_save.CheckReelData(), 1);
    EXPECT_EQ(m_save.m_aiAccounts[ACCOUNT_INPUT_MONEY], 0);
    EXPECT_EQ(m_save.m_iReelMode, 0);
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>({"__ACCOUNT_DATA_0__"}));
    EXPECT_EQ(m_markers.Names(), std::vector<std::string>({"pg0007.idx"}));
}

TEST_F(SaveDataTest, GameDataTextAndChangeDetection)
{
    int32_t meters[GAME_DATA_COUNT] = {};
    // meters[i] = i - 1, so the first three meters written are -1, 0 and 1: CREDIT, GIFT, SPIN.
    for (int i = 0; i < GAME_DATA_COUNT; ++i)
        meters[i] = i - 1;
    // The demo flag makes the save return 0 and write nothing.
    EXPECT_EQ(m_save.SaveGameData(meters, true), 0);
    EXPECT_TRUE(m_folder.Names().empty()) << "demo mode saves nothing";
    EXPECT_EQ(m_save.SaveGameData(meters, false), 1);
    const std::string first = Slot("GAME_DATA", 0);
    // 53 characters is exactly the TIME, TICK, SEQ, CREDIT, GIFT and SPIN lines: 16 + 7 + 6 + 10 +
    // 7 + 7.
    EXPECT_EQ(first.substr(0, 53), "TIME=1800000000\nTICK=0\nSEQ=0\nCREDIT=-1\nGIFT=0\nSPIN=1\n");
    EXPECT_NE(first.find("\nLAST_DATA_TYPE=9\nSIGN_1=10\n"), std::string::npos);
    EXPECT_NE(first.find("\nASYSTEM_PROB_KEY=31\n"), std::string::npos);
    // Then the gifts paid, the account counter the game data carries.
    EXPECT_EQ(first.substr(first.size() - 34), "ASYSTEM_PROB_KEY=31\nOUTPUT_GIFT=0\n");

    // The same meters again: nothing written. A change: the next slot, TICK one higher.
    g_nNow += 10;
    // Unchanged meters return 1 but leave slot 1 empty. After the CREDIT change, slot 1 gets TICK
    // 1 and SEQ 1 and slot 0 stays as it was.
    EXPECT_EQ(m_save.SaveGameData(meters, false), 1);
    EXPECT_TRUE(Slot("GAME_DATA", 1).empty());
    meters[GAME_CREDIT] = 500;
    EXPECT_EQ(m_save.SaveGameData(meters, false), 1);
    EXPECT_EQ(Slot("GAME_DATA", 1).substr(0, 40), "TIME=1800000010\nTICK=1\nSEQ=1\nCREDIT=500\n");
    EXPECT_EQ(Slot("GAME_DATA", 0), first);
}

TEST_F(SaveDataTest, SnapshotsRotateThroughThreeSlotsAndLoadTheNewest)
{
    for (int i = 1; i <= 5; ++i) {
        m_save.m_aiAccounts[ACCOUNT_OUTPUT_GIFT] = i;
        m_save.SaveAccountsData(false);
    }
    // Five saves: slots 0, 1, 2, 0, 1; slot 1 holds the fifth.
    EXPECT_NE(Slot("ACCOUNT_DATA", 0).find("TICK=3\n"), std::string::npos);
    EXPECT_NE(Slot("ACCOUNT_DATA", 1).find("OUTPUT_GIFT=5\n"), std::string::npos);
    EXPECT_NE(Slot("ACCOUNT_DATA", 2).find("OUTPUT_GIFT=3\n"), std::string::npos);
    EXPECT_EQ(m_folder.Names().size(), 3u) << "no temporary file is left behind";

    m_save.m_aiAccounts[ACCOUNT_OUTPUT_GIFT] = 0;
    // The load picks slot 1, which holds the fifth save, so OUTPUT_GIFT goes back from 0 to 5.
    EXPECT_TRUE(m_save.LoadAccountsData());
    EXPECT_EQ(m_save.m_aiAccounts[ACCOUNT_OUTPUT_GIFT], 5);

    // A new run continues after the newest snapshot: it overwrites the oldest slot, with a
    // higher TICK, and never the newest.
    CXSceneGAME_LoadSave next(m_folder.Slashed(), m_markers.Slashed());
    next.SetClock(&g_clock);
    next.m_bOnline = 0;
    next.m_aiAccounts[ACCOUNT_OUTPUT_GIFT] = 6;
    // next never called LoadAccountsData, yet its first save lands in slot 2, the oldest, with
    // TICK and SEQ 5, one past the fifth save's 4.
    next.SaveAccountsData(false);
    EXPECT_NE(Slot("ACCOUNT_DATA", 2).find("TICK=5\nSEQ=5\nINPUT_MONEY=0\nOUTPUT_GIFT=6\n"),
              std::string::npos);
    next.m_aiAccounts[ACCOUNT_OUTPUT_GIFT] = 0;
    next.LoadAccountsData();
    EXPECT_EQ(next.m_aiAccounts[ACCOUNT_OUTPUT_GIFT], 6);
}

// Newest by the write sequence; files written before it existed (no SEQ) are older than any with
// one, and order among themselves by TIME, then TICK.
TEST_F(SaveDataTest, NewestOfThreeBySequenceElseByTimeThenTick)
{
    // Each case's slots are written as TIME and TICK with an optional SEQ. For example, in the
    // first case slots 0 and 1 share TIME 100 and TICK 7 beats 5, so slot 1 wins and INPUT_MONEY
    // reads 2.
    struct Case {
        const char* times[3];  // "TIME,TICK[,SEQ]" or null for a missing file
        int32_t expected;      // INPUT_MONEY of the slot that must win (= its slot number + 1)
    };
    const Case cases[] = {
        {{"100,5", "100,7", "99,9"}, 2},
        {{"100,7", "100,7", "99,9"}, 1},  // a tie: the first in slot order
        {{"99,9", "101,0", "100,7"}, 2},
        {{nullptr, nullptr, "1,0"}, 3},
        {{"-1,0", "2000000000,0", nullptr}, 1},  // TIME past 2038 reads as -1: still the newest
        {{"100,5,7", "100,7,6", "101,9,5"}, 1},  // the clock went back: the sequence decides
        {{"100,5,2", "3600,7,1", "7200,1"}, 1},
        {{"7200,9", "1,0,0", "7100,8"}, 2},     // any SEQ is newer than none
        {{"100,5,4", "100,5,4", "99,9,3"}, 1},  // a tie: the first in slot order
        {{"100,5,2147483647", "100,6,9", nullptr}, 1},
    };
    for (const Case& c : cases) {
        // All three slots are removed and rewritten for each case, so a null entry really is a
        // missing file.
        for (int slot = 0; slot < 3; ++slot) {
            const std::string name = "__ACCOUNT_DATA_" + std::to_string(slot) + "__";
            std::filesystem::remove(m_folder.Path() / name);
            if (!c.times[slot])
                continue;
            std::string t = c.times[slot];
            // Without a second comma, second is npos; the TICK substring then runs to the end and
            // no SEQ line is added.
            const size_t comma = t.find(',');
            const size_t second = t.find(',', comma + 1);
            std::string text = "TIME=" + t.substr(0, comma) +
                               "\nTICK=" + t.substr(comma + 1, second - comma - 1) + "\n";
            if (second != std::string::npos)
                text += "SEQ=" + t.substr(second + 1) + "\n";
            m_folder.Write(name, text + "INPUT_MONEY=" + std::to_string(slot + 1) + "\n");
        }
        m_save.LoadAccountsData();
        EXPECT_EQ(m_save.m_aiAccounts[ACCOUNT_INPUT_MONEY], c.expected) << c.times[0];
    }
    // No snapshot at all: the counters read 0.
    for (int slot = 0; slot < 3; ++slot)
        std::filesystem::remove(m_folder.Path() /
                                ("__ACCOUNT_DATA_" + std::to_string(slot) + "__"));
    // With no snapshot at all, the load still returns true and sets the counters to 0 (9 becomes
    // 0).
    m_save.m_aiAccounts[ACCOUNT_REEL_PRIZE] = 9;
    EXPECT_TRUE(m_save.LoadAccountsData());
    EXPECT_EQ(m_save.m_aiAccounts[ACCOUNT_REEL_PRIZE], 0);
}

// The wall clock set back an hour (by time synchronisation or by hand) between two saves: the
// snapshot written after it is still the newest, and a restart goes on after it.
TEST_F(SaveDataTest, ASnapshotWrittenAfterTheClockWentBackIsTheNewest)
{
    // Saves at +60 and +120 s, then the clock goes back an hour. The third save has the smallest
    // TIME but SEQ 2, and the restart writes SEQ 3 into slot 0, the oldest by sequence.
    for (const int32_t iMoney : {100, 200}) {
        g_nNow += 60;
        m_save.m_aiAccounts[ACCOUNT_INPUT_MONEY] = iMoney;
        m_save.SaveAccountsData(false);
    }
    g_nNow -= 3600;
    m_save.m_aiAccounts[ACCOUNT_INPUT_MONEY] = 300;
    m_save.SaveAccountsData(false);
    EXPECT_NE(Slot("ACCOUNT_DATA", 2).find("\nSEQ=2\nINPUT_MONEY=300\n"), std::string::npos)
        << Slot("ACCOUNT_DATA", 2);

    CXSceneGAME_LoadSave restarted(m_folder.Slashed(), m_markers.Slashed());
    restarted.SetClock(&g_clock);
    restarted.m_bOnline = 0;
    restarted.LoadAccountsData();
    EXPECT_EQ(restarted.m_aiAccounts[ACCOUNT_INPUT_MONEY], 300);
    restarted.m_aiAccounts[ACCOUNT_INPUT_MONEY] = 400;
    restarted.SaveAccountsData(false);
    EXPECT_NE(Slot("ACCOUNT_DATA", 0).find("\nSEQ=3\nINPUT_MONEY=400\n"), std::string::npos)
        << Slot("ACCOUNT_DATA", 0);
    m_save.LoadAccountsData();
    EXPECT_EQ(m_save.m_aiAccounts[ACCOUNT_INPUT_MONEY], 400);
}

// A damaged newest snapshot never wins over whole older ones: cut anywhere, or spoilt in place, the
// newest account snapshot is passed over (and logged), and the newest whole one is read back.
TEST_F(SaveDataTest, ADamagedNewestSnapshotLosesToTheNewestWholeOne)
{
    // Four saves: slot 1 is the oldest, slot 2 holds 77000 and 9, slot 0 the newest.
    const int32_t saves[][2] = {{1, 1}, {2, 2}, {77000, 9}, {5, 5}};
    // The 60 s steps make four saves that land in slots 0, 1, 2, 0.
    for (const auto& save : saves) {
        g_nNow += 60;
        m_save.m_aiAccounts[ACCOUNT_INPUT_MONEY] = save[0];
        m_save.m_aiAccounts[ACCOUNT_OUTPUT_GIFT] = save[1];
        m_save.SaveAccountsData(false);
    }
    const std::string newest = Slot("ACCOUNT_DATA", 0);
    ASSERT_NE(newest.find("TICK=3\nSEQ=3\nINPUT_MONEY=5\nOUTPUT_GIFT=5\n"), std::string::npos)
        << newest;
    // Overwrites slot 0 only and presets both counters to -1, so a load that reads nothing would
    // show. Returns INPUT_MONEY and OUTPUT_GIFT.
    const auto Loads = [&](const std::string& text) {
        m_folder.Write("__ACCOUNT_DATA_0__", text);
        m_save.m_aiAccounts[ACCOUNT_INPUT_MONEY] = -1;
        m_save.m_aiAccounts[ACCOUNT_OUTPUT_GIFT] = -1;
        m_save.LoadAccountsData();
        return std::vector<int32_t>(
            {m_save.m_aiAccounts[ACCOUNT_INPUT_MONEY], m_save.m_aiAccounts[ACCOUNT_OUTPUT_GIFT]});
    };
    const std::vector<int32_t> whole({77000, 9});
    ASSERT_EQ(Loads(newest), std::vector<int32_t>({5, 5})) << "whole, the newest wins";

    // Every prefix from the empty file up to one byte short must fall back to slot 2's whole
    // (77000, 9).
    for (size_t n = 0; n < newest.size(); ++n)
        EXPECT_EQ(Loads(newest.substr(0, n)), whole) << "cut to " << n << " bytes";

    const auto Replaced = [&](const std::string& from, const std::string& to) {
        std::string text = newest;
        return text.replace(text.find(from), from.size(), to);
    };
    std::string zeroed = newest;
    // Bytes 30 to 59 are set to NUL in place; the length stays the same.
    std::fill(zeroed.begin() + 30, zeroed.begin() + 60, '\0');
    struct Case {
        const char* what;
        std::string text;
    };
    // Each case spoils one thing and leaves the rest whole. Every one must lose to slot 2,
    // including CR LF line ends and a repeated unknown key.
    const Case cases[] = {
        {"a value spoilt", Replaced("OUTPUT_GIFT=5\n", "OUTPUT_GIFT=5x\n")},
        {"a value emptied", Replaced("OUTPUT_GIFT=5\n", "OUTPUT_GIFT=\n")},
        {"a value past int32", Replaced("INPUT_MONEY=5\n", "INPUT_MONEY=2147483648\n")},
        {"a key's name spoilt", Replaced("INPUT_MONEY=", "INPUT_MONEX=")},
        {"a name not of capitals", Replaced("INPUT_MONEY=", "input_money=")},
        {"a key twice", newest + "OUTPUT_GIFT=6\n"},
        {"a line without '='", Replaced("OIL_BONUS=0\n", "OIL_BONUS0\n")},
        {"a block zeroed", zeroed},
        {"CR LF line ends", Replaced("TICK=3\n", "TICK=3\r\n")},
        {"garbage appended", newest + "\xff\xfe"},
        {"a negative sequence", Replaced("SEQ=3\n", "SEQ=-3\n")},
        {"a sequence twice", newest + "SEQ=4\n"},
        {"a name of no kind twice", newest + "EXTRA=1\nEXTRA=1\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Loads(c.text), whole) << c.what;

    // A snapshot cut by one byte is logged with the message and the damaged slot's file name.
    LogCapture errors(CXLog::ErrorLog());
    Loads(newest.substr(0, newest.size() - 1));
    EXPECT_NE(errors.Text().find("Snapshot damaged, passed over."), std::string::npos)
        << errors.Text();
    EXPECT_NE(errors.Text().find("__ACCOUNT_DATA_0__"), std::string::npos) << errors.Text();

    // The next save replaces the damaged snapshot, after the whole one it read back.
    CXSceneGAME_LoadSave next(m_folder.Slashed(), m_markers.Slashed());
    next.SetClock(&g_clock);
    next.m_bOnline = 0;
    next.m_aiAccounts[ACCOUNT_INPUT_MONEY] = 6;
    next.SaveAccountsData(false);
    // The damaged slot 0 is the one replaced. TICK is 3, one past the whole snapshot's 2, and SEQ
    // is 4, above the 3 the damaged file still carries; slot 2 is kept.
    EXPECT_NE(Slot("ACCOUNT_DATA", 0).find("TICK=3\nSEQ=4\nINPUT_MONEY=6\n"), std::string::npos)
        << Slot("ACCOUNT_DATA", 0);
    EXPECT_NE(Slot("ACCOUNT_DATA", 2).find("INPUT_MONEY=77000\n"), std::string::npos);
}

TEST_F(SaveDataTest, FailedWriteIsRetriedWithTheSameBody)
{
    // The folder does not exist, so the write fails. The save still returns 1 and logs the method
    // name and the failure.
    CXSceneGAME_LoadSave save(m_folder.Slashed() + "missing/", m_markers.Slashed());
    save.SetClock(&g_clock);
    save.m_bOnline = 0;
    save.m_aiAccounts[ACCOUNT_INPUT_MONEY] = 100;
    {
        LogCapture errors(CXLog::ErrorLog());
        EXPECT_EQ(save.SaveAccountsData(false), 1);
        const std::string text = errors.Text();
        EXPECT_NE(text.find("CXSceneGAME::SaveAccountsData"), std::string::npos) << text;
        EXPECT_NE(text.find("Snapshot write fail."), std::string::npos) << text;
    }
    std::filesystem::create_directories(m_folder.Path() / "missing");
    // The body did not change, but it was never written: it is written now.
    EXPECT_EQ(save.SaveAccountsData(false), 1);
    // TICK and SEQ are still 0: the failed write used up no sequence number, and the unchanged
    // body was not counted as written.
    EXPECT_NE(m_folder.Read("missing/__ACCOUNT_DATA_0__").find("TICK=0\nSEQ=0\nINPUT_MONEY=100\n"),
              std::string::npos);
}

// Markers stay only when the reel snapshot held mode 0 and the check runs 0 to 3600 s after it.
// Saved mode 1, an age of 3601, or a negative age deletes them. The check sets m_iReelMode to 0
// when they stay and to 1 when they are deleted.
TEST_F(SaveDataTest, ReelSnapshotDecidesWhetherTheMarkersStay)
{
    struct Case {
        int32_t age;
        int32_t reelMode;
        bool keep;
    };
    const Case cases[] = {
        {3599, 0, true}, {3600, 0, true}, {3601, 0, false}, {10, 1, false}, {-5, 0, false}};
    for (const Case& c : cases) {
        m_markers.Write("pg0003.idx", "pg0003.idx");
        m_markers.Write("PG0004.IDX", "x");
        m_markers.Write("pg0005.txt", "x");
        m_markers.Write(".pg0006.idx", "x");
        // Besides pg0003.idx, PG0004.IDX also goes, while a dot-prefixed name, a .txt name and a
        // directory named like a marker stay.
        std::filesystem::create_directories(m_markers.Path() / "pg0009.idx");
        m_save.m_iReelMode = c.reelMode;
        g_nNow = 1'800'000'000;
        // Cleared so the once-per-minute limit cannot skip this case's reel save.
        m_save.m_dwLastReelSave = 0;
        m_save.SaveReelData("EXTRA=1\n");
        EXPECT_EQ(m_save.m_dwLastReelSave, 1'800'000'000u);
        g_nNow += c.age;
        // Set to 7 so the 0 or 1 after CheckReelData shows the check itself wrote the mode.
        m_save.m_iReelMode = 7;
        EXPECT_EQ(m_save.CheckReelData(), 1);
        const auto names = m_markers.Names();
        const bool kept = std::find(names.begin(), names.end(), "pg0003.idx") != names.end();
        EXPECT_EQ(kept, c.keep) << c.age << "/" << c.reelMode;
        EXPECT_EQ(m_save.m_iReelMode, c.keep ? 0 : 1) << c.age;
        if (!c.keep) {
            EXPECT_EQ(names, std::vector<std::string>({".pg0006.idx", "pg0005.txt", "pg0009.idx"}));
        }
    }
    // The text passed to SaveReelData follows the REEL_MODE line.
    EXPECT_NE(Slot("REEL_DATA", 0).find("\nREEL_MODE=1\nEXTRA=1\n"), std::string::npos);
}

TEST_F(SaveDataTest, ReelSnapshotsAtMostOncePerMinute)
{
    // A null extra text is accepted; this first save goes to slot 0 at TIME 1800000000.
    m_save.SaveReelData(nullptr);
    g_nNow += 59;
    m_save.m_iReelMode = 1;
    m_save.SaveReelData(nullptr);
    // 59 s later the write is skipped even though the mode changed.
    EXPECT_TRUE(Slot("REEL_DATA", 1).empty());
    g_nNow += 1;
    m_save.SaveReelData(nullptr);
    EXPECT_NE(Slot("REEL_DATA", 1).find("TICK=1\nSEQ=1\nREEL_MODE=1\n"), std::string::npos);
    // The same reel mode a minute later is written again: its TIME is what the check reads.
    g_nNow += 60;
    m_save.SaveReelData(nullptr);
    // 1800000120 is the start plus 59 + 1 + 60 seconds.
    EXPECT_NE(Slot("REEL_DATA", 2).find("TIME=1800000120\n"), std::string::npos);
}

// WriteMachineMarker writes pgNNNN.idx, with the number zero-padded to four digits and the file
// holding its own name. It deletes the other pg markers (pg0001.idx and pg12.idx) but not
// keep.idx, and rejects -1 and 1000, so numbers run 0 to 999.
TEST(MachineMarkers, WritingOneReplacesEveryOther)
{
    TempFolder folder("pel_mark");
    folder.Write("pg0001.idx", "pg0001.idx");
    folder.Write("pg12.idx", "");
    folder.Write("keep.idx", "");
    EXPECT_TRUE(WriteMachineMarker(folder.Slashed(), 7));
    EXPECT_EQ(folder.Names(), std::vector<std::string>({"keep.idx", "pg0007.idx"}));
    EXPECT_EQ(folder.Read("pg0007.idx"), "pg0007.idx");
    EXPECT_FALSE(WriteMachineMarker(folder.Slashed(), -1));
    EXPECT_FALSE(WriteMachineMarker(folder.Slashed(), 1000));
    EXPECT_EQ(MachineMarkerName(999), "pg0999.idx");
}

// A value is taken only when the whole text is an int32, with surrounding spaces or CR LF and a
// sign allowed. Otherwise the defaults apply: 2 for the auto-gift mode and 1 for the high-effect
// mode. "2abc" and 2147483648 are refused, while "+7", "-0" and INT32_MIN are taken.
TEST(SettingFiles, ValuesTakenOnlyWhenTheyAreNumbersInRange)
{
    struct Case {
        const char* autoGift;  // null: no file
        const char* highEffect;
        int32_t expectedAutoGift;
        int32_t expectedHighEffect;
    };
    const Case cases[] = {
        {"0", "3", 0, 3},
        {" 1\r\n", "-2", 1, -2},
        {"3", "x", 2, 1},
        {"", "2147483648", 2, 1},
        {nullptr, nullptr, 2, 1},
        {"2abc", "+7", 2, 7},
        {"-0", "-2147483648", 0, INT32_MIN},
    };
    for (const Case& c : cases) {
        // A fresh folder per case, so a null entry means the file is absent.
        TempFolder folder("pel_set");
        if (c.autoGift)
            folder.Write("__AUTO_GIFT_COME_DISABLE__", c.autoGift);
        if (c.highEffect)
            folder.Write("__HIGH_EFFECT_MODE__", c.highEffect);
        CXSettingValues values;
        CXSettingFiles::Load(folder.Slashed(), &values);
        EXPECT_EQ(values.iAutoGiftMode, c.expectedAutoGift) << (c.autoGift ? c.autoGift : "none");
        EXPECT_EQ(values.iHighEffectMode, c.expectedHighEffect)
            << (c.highEffect ? c.highEffect : "none");
    }
    TempFolder folder("pel_set");
    folder.Write("__HIGH_EFFECT_MODE__", std::string(100, '1'));
    CXSettingValues values;
    // A 100-character setting file makes Load return 0.
    EXPECT_EQ(CXSettingFiles::Load(folder.Slashed(), &values), 0) << "oversized file";
}

}  // namespace
