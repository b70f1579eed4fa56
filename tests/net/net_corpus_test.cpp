// Replays the fuzzing seed corpus (one valid body per answer id) through DispatchMessage, whole and
// cut short at every length, so the corpus stays valid and short bodies stay safe.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "recording_client.h"

namespace {

// The handler each answer's seed must reach first; empty for answers without a handler.
const std::map<int, std::string> kFirstHandler = {
    {1, "OnVersionCheckResult"},
    {5, "OnLoginResult"},
    {9, "OnUserInfo"},
    {11, "OnChannelInfoBegin"},
    {13, "OnMachineSelectResult"},
    {14, "OnJixEnter"},
    {15, "OnJixCoinIn"},
    {16, "OnJixPlayStart"},
    {17, "OnJixBonus"},
    {18, "OnJixSpinData"},
    {19, "OnJixSpinEnd"},
    {20, "OnJixTicketOut"},
    {22, "OnJixGameFin"},
    {23, "OnMorvaneEnter"},
    {24, "OnMorvaneCoinIn"},
    {25, "OnMorvaneSpinData"},
    {26, "OnMorvaneSpinEnd"},
    {27, "OnMorvaneTicketOut"},
    {28, ""},
    {29, ""},
    {30, "OnMorvanePerformanceValue"},
    {33, "OnMorvaneGameFin"},
    {34, "OnPelagornEnter"},
    {35, "OnPelagornCoinIn"},
    {36, "OnPelagorn36"},
    {37, "OnPelagorn37"},
    {38, "OnPelagornSpinData"},
    {39, "OnPelagorn39"},
    {40, "OnPelagornSpinEnd"},
    {41, "OnPelagornTicketOut"},
    {43, "OnPelagornGameFin"},
    {101, "OnChatLine"},
    {102, "OnCoinCharged"},
    {103, "OnGiftTicketCount"},
    {105, "OnChargeRequestResult"},
    {107, "OnExchangeRequestResult"},
    {108, "OnDeckSwap"},
    {109, "OnMachineRemove"},
    {110, "OnGiftTicketInfo"},
    {111, "OnPrizeNoticeA"},
    {112, "OnPrizeNoticeB"},
    {113, "OnPrizeNoticeC"},
    {114, "OnUserEnterLeave"},
    {116, "OnReserveInfoEntry"},
    {118, "OnReserveStatus"},
    {120, "OnReserveResult"},
    {122, "OnDeckLogEntry"},
    {124, "OnStaffCallResult"},
    {125, "OnMachineRelease"},
    {126, "OnNotice"},
    {127, "OnNoticeListBegin"},
    {128, "OnExchangeDone"},
    {129, "OnChargeRefused"},
    {1001, ""},
};

// One seed of the corpus: its file and the body it holds.
struct Seed {
    std::filesystem::path path;
    std::vector<uint8_t> body;
};

// The corpus's seeds, in the folder's order.
std::vector<Seed> CorpusSeeds()
{
    const std::filesystem::path dir = std::filesystem::path(CX_FIXTURES_DIR) / "net" / "corpus";
    std::vector<Seed> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        seeds.push_back({entry.path(), std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                                            std::istreambuf_iterator<char>())});
    }
    return seeds;
}

// The table's money, gift tickets and each row's credit, win and score.
std::string MoneySnapshot(const CMachineTable& t)
{
    std::string s = std::to_string(t.m_nMoney) + " " + std::to_string(t.m_nGiftTickets);
    for (const CMachineState& row : t.m_aRows)
        s += " " + std::to_string(row.m_nCredit) + "/" + std::to_string(row.m_nWin) + "/" +
             std::to_string(row.m_nScore);
    return s;
}

}  // namespace

TEST(NetCorpus, EverySeedReachesItsHandlerAndEveryPrefixIsSafe)
{
    std::map<int, std::string> seen;
    for (const Seed& seed : CorpusSeeds()) {
        const std::vector<uint8_t>& body = seed.body;
        ASSERT_GE(body.size(), 2u) << seed.path;
        const int id = body[0] | body[1] << 8;
        const std::string name = seed.path.filename().string();

        CMachineTable table;
        RecordingClient client(table);
        client.Dispatch(body);
        seen[id] = client.calls.empty()
                       ? ""
                       : client.calls.front().substr(0, client.calls.front().find('('));

        for (size_t n = 0; n < body.size(); ++n)
            client.Dispatch(std::vector<uint8_t>(body.begin(), body.begin() + long(n)));
    }
    EXPECT_EQ(seen, kFirstHandler);
}

// Every game answer and every money answer of the corpus, cut anywhere: it writes no machine row,
// money or gift tickets. A cut game answer reaches its handler only as a refusal or a failed enter
// (a "false" flag or no record), never with values read for its missing bytes.
TEST(NetCorpus, ACutGameOrMoneyAnswerWritesNothing)
{
    int cuts = 0;
    for (const Seed& seed : CorpusSeeds()) {
        const std::vector<uint8_t>& body = seed.body;
        const int id = body[0] | body[1] << 8;
        const bool game = id >= 14 && id <= 43;
        const bool money = id == 102 || id == 103 || id == 107 || id == 110;
        if (!game && !money)
            continue;
        for (size_t n = 2; n < body.size(); ++n) {
            SCOPED_TRACE(seed.path.filename().string() + " cut to " + std::to_string(n));
            // The seed's machine sits in row 0 (a coin-in's key follows its result and money).
            const size_t at = id == 15 || id == 24 || id == 35 ? 7 : 2;
            CMachineTable table;
            if (game && body.size() >= at + 3)
                table.m_aRows[0] = {0, body[at], body[at + 1] | body[at + 2] << 8, 11, 22, 33, 0};
            table.m_nMoney = 777;
            table.m_nGiftTickets = 9;
            const std::string before = MoneySnapshot(table);
            RecordingClient client(table);
            client.Dispatch(std::vector<uint8_t>(body.begin(), body.begin() + long(n)));
            EXPECT_EQ(MoneySnapshot(table), before);
            for (const std::string& call : client.calls) {
                EXPECT_EQ(call.find("true"), std::string::npos) << call;
                EXPECT_EQ(call.find("OnMorvanePerformanceValue"), std::string::npos) << call;
            }
            ++cuts;
        }
    }
    EXPECT_GT(cuts, 1000);
}

// Every lobby answer of the corpus, cut anywhere: it reaches no handler and writes nothing of the
// table (rows, reserved flags, money, gift tickets, nickname, the logged-in flag).
TEST(NetCorpus, ACutLobbyAnswerReachesNoHandlerAndWritesNothing)
{
    // The rest of the table beside its money: rows, reserved flags, nickname, the logged-in flag.
    const auto snapshot = [](const CMachineTable& t) {
        std::string s = std::to_string(t.m_byLoggedIn) + " " + MoneySnapshot(t);
        for (const CMachineState& row : t.m_aRows)
            s += " " + std::to_string(row.m_nIndex) + ":" + std::to_string(row.m_nGameType) + "/" +
                 std::to_string(row.m_nMachineNo) + "/" + std::to_string(row.m_byReserved);
        for (char16_t c : t.m_szNickname)
            s += " " + std::to_string(int(c));
        return s;
    };
    int cuts = 0;
    for (const Seed& seed : CorpusSeeds()) {
        const std::vector<uint8_t>& body = seed.body;
        const int id = body[0] | body[1] << 8;
        if ((id >= 14 && id <= 43) || id == 1001)
            continue;
        for (size_t n = 2; n < body.size(); ++n) {
            SCOPED_TRACE(seed.path.filename().string() + " cut to " + std::to_string(n));
            CMachineTable table;
            table.m_aRows[1] = {1, 2, 42, 1000, 0, 3000, 1};
            table.m_nMoney = 777;
            table.m_nGiftTickets = 9;
            table.m_szNickname[0] = u'k';
            const std::string before = snapshot(table);
            RecordingClient client(table);
            client.Dispatch(std::vector<uint8_t>(body.begin(), body.begin() + long(n)));
            EXPECT_EQ(snapshot(table), before);
            EXPECT_EQ(client.calls, std::vector<std::string>{});
            ++cuts;
        }
    }
    EXPECT_GT(cuts, 300);
}
