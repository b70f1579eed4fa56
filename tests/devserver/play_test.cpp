// The dev server's play mode over loopback: any ID logs in, the player's data carries the nickname,
// money and gift tickets, and the lobby's requests get their answers with the player's money kept
// across them. Bodies are checked against hex written by hand.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ByteBuilder.h"
#include "Hex.h"
#include "PlayMorvane.h"
#include "PlayPelagorn.h"
#include "PlayServer.h"
#include "Utf16.h"
#include "loopback_client.h"

namespace {

using devserver::ByteBuilder;
using devserver::Bytes;
using devserver_test::LoopbackClient;

std::string ToHex(const Bytes& bytes)
{
    return devserver::ToHex(bytes, 4096);
}

class PlayTest : public testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<devserver::PlayServer>(
            std::vector<std::string>{"127.0.0.1", "127.0.0.2"}, 0, Answers());
        server->SetLog([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            log.push_back(line);
        });
        server->Start();
    }
    void TearDown() override { server->Stop(); }
    virtual devserver::PlayAnswers Answers() { return devserver::DefaultPlayAnswers(); }

    // Sends one request and reads one answer body.
    static Bytes Ask(LoopbackClient& client, const Bytes& body)
    {
        client.Send(devserver::Frame(body));
        return Answer(client);
    }
    static Bytes Answer(LoopbackClient& client)
    {
        auto header = client.Read(2);
        if (!header)
            throw std::runtime_error("no answer");
        auto body = client.Read(size_t((*header)[0] | (*header)[1] << 8));
        if (!body)
            throw std::runtime_error("short answer");
        return *body;
    }
    static Bytes Login(LoopbackClient& client)
    {
        return Ask(client, ByteBuilder().U16(4).Chars(16, "kim").Chars(16, "anything").Take());
    }

    std::unique_ptr<devserver::PlayServer> server;
    std::mutex logMutex;
    std::vector<std::string> log;
};

TEST_F(PlayTest, AnyIdLogsInAndGetsThePlayersData)
{
    LoopbackClient client(server->Port(), "127.0.0.2");
    EXPECT_EQ(ToHex(Login(client)), "05 00 00");
    EXPECT_EQ(ToHex(Ask(client, ByteBuilder().U16(0).U32(257).Take())), "01 00 01");
    // 9: a byte, the nickname "kim" (UTF-16LE, counted), money 1000000, 3 tickets, four empty
    // seats.
    EXPECT_EQ(ToHex(Ask(client, ByteBuilder().U16(8).Take())),
              "09 00 00 06 00 6b 00 69 00 6d 00 40 42 0f 00 03 00 00 00 00 00 00 00");
}

// The counted UTF-16 text at the reader's place: its 16-bit byte count, then the units.
std::u16string CountedText(const Bytes& body, size_t at)
{
    std::u16string text;
    const size_t bytes = at + 2 <= body.size() ? size_t(body[at] | body[at + 1] << 8) : 0;
    for (size_t i = at + 2; i + 1 < at + 2 + bytes && i + 1 < body.size(); i += 2)
        text.push_back(char16_t(body[i] | body[i + 1] << 8));
    return text;
}

// The nickname is the login ID read as CP949 (as the client sends it), cut to the ten UTF-16 units
// (20 bytes) that the chat line's name field holds, never inside a character: the player's data
// and every chat echo carry it whole, and the log shows the ID readably.
TEST_F(PlayTest, NicknameIsTheIdCutToTheChatLinesNameField)
{
    struct Case {
        const char* name;
        std::string id;  // the login's 16-byte ID field, as the client fills it
        std::u16string nickname;
    };
    const Case cases[] = {
        {"short", "kim", u"kim"},
        {"ten characters", "abcdefghij", u"abcdefghij"},
        {"eleven characters", "abcdefghijk", u"abcdefghij"},
        {"the whole field", "abcdefghijklmnop", u"abcdefghij"},
        // This file's narrow literals are CP949, as the client's text.
        {"hangul", "홍길동", u"홍길동"},
        {"hangul filling the field", "가나다라마바사아", u"가나다라마바사아"},
        {"ten mixed characters", "abcde가나다라마", u"abcde가나다라마"},
        {"eleven mixed characters", "abcdef가나다라마", u"abcdef가나다라"},
        {"a lead byte without its trail", "abc\xB0", u"abc?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackClient client(server->Port());
        Ask(client, ByteBuilder().U16(4).Chars(16, c.id).Chars(16, "pw").Take());
        const Bytes info = Ask(client, ByteBuilder().U16(8).Take());
        EXPECT_EQ(CountedText(info, 3), c.nickname);
        const Bytes chat = Ask(client, ByteBuilder().U16(100).U8(0).WStr(u"hi").Take());
        const std::u16string name = CountedText(chat, 4);
        EXPECT_EQ(name, c.nickname);
        EXPECT_LE(name.size() * 2, 20u);
        EXPECT_EQ(CountedText(chat, 6 + name.size() * 2), u"hi");
    }
    std::lock_guard<std::mutex> lock(logMutex);
    bool logged = false;
    for (const std::string& line : log)
        logged = logged ||
                 line.find(devserver::FromU8(u8"login of '홍길동' accepted")) != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(PlayTest, LobbyRequestsAnswerAndKeepTheMoney)
{
    LoopbackClient client(server->Port());
    Login(client);
    struct Case {
        Bytes request;
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        // Charge 5000: accepted, then the money after it.
        {ByteBuilder().U16(104).U32(5000).WStr(u"kim").Take(),
         {"69 00 00", "66 00 c8 55 0f 00 00"}},
        // Two gift tickets for 2000: money 1007000, one ticket left.
        {ByteBuilder().U16(110).U8(1).U32(2).Take(),
         {"6e 00 00 01 98 5d 0f 00 01 00 00 00 02 00 00 00 d0 07 00 00"}},
        // More tickets than held: refused.
        {ByteBuilder().U16(110).U8(1).U32(9).Take(), {"6e 00 01"}},
        // Exchange 7000: money 1000000, then the done notice.
        {ByteBuilder().U16(106).U32(7000).Take(), {"6b 00 00 40 42 0f 00", "80 00 58 1b 00 00"}},
        // Machine 101 of game type 2 into deck 1.
        {ByteBuilder().U16(12).U8(1).U8(2).U16(101).Take(), {"0d 00 00 01 02 65 00"}},
        // Chat echo under the nickname.
        {ByteBuilder().U16(100).U8(0).WStr(u"hi").Take(),
         {"65 00 00 00 06 00 6b 00 69 00 6d 00 04 00 68 00 69 00"}},
        // Keep-alive echoed.
        {ByteBuilder().U16(1001).F32(1.5f).Take(), {"e9 03 00 00 c0 3f"}},
        {ByteBuilder().U16(123).Take(), {"7c 00 01"}},
        {ByteBuilder().U16(117).Take(), {"76 00 18 00 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToHex(c.request));
        client.Send(devserver::Frame(c.request));
        for (const std::string& expected : c.answers)
            EXPECT_EQ(ToHex(Answer(client)), expected);
    }
}

TEST_F(PlayTest, ChannelListAndMachineLogFollowTheSelectedMachines)
{
    LoopbackClient client(server->Port());
    Login(client);
    const Bytes channel = Ask(client, ByteBuilder().U16(10).U8(3).Take());
    ASSERT_EQ(channel.size(), 5u + 100 * 3);
    EXPECT_EQ(ToHex(Bytes(channel.begin(), channel.begin() + 11)),
              "0b 00 03 64 00 01 00 01 02 00 01");
    EXPECT_EQ(ToHex(Bytes(channel.begin() + 5 + 4 * 3, channel.begin() + 5 + 5 * 3)), "05 00 00")
        << "every fifth machine is taken";
    Ask(client, ByteBuilder().U16(12).U8(0).U8(3).U16(42).Take());
    const Bytes again = Ask(client, ByteBuilder().U16(10).U8(3).Take());
    EXPECT_EQ(ToHex(Bytes(again.begin() + 5 + 41 * 3, again.begin() + 5 + 42 * 3)), "2a 00 00")
        << "the player's machine is taken";
    EXPECT_EQ(ToHex(Ask(client, ByteBuilder().U16(121).U8(20).Take())),
              "7a 00 03 2a 00 01 0c 0a 13 1e 01 e8 03 00 00 00 00 00 00 00 00 00 "
              "01 03 2a 00 0c 0a 13 1e 01 e8 03 00 00 03 00 00 00");
}

TEST_F(PlayTest, AnUnknownRequestIsLoggedAndTheConnectionGoesOn)
{
    LoopbackClient client(server->Port());
    client.Send(devserver::Frame(ByteBuilder().U16(777).Take()));
    EXPECT_EQ(ToHex(Login(client)), "05 00 00");
    std::lock_guard<std::mutex> lock(logMutex);
    bool logged = false;
    for (const std::string& line : log)
        logged = logged || line.find("no answer for 777") != std::string::npos;
    EXPECT_TRUE(logged);
}

// The reservation list holds one reservation of the player's machines that holds now, whenever
// the list is asked for.
TEST_F(PlayTest, TheReservationListHoldsNow)
{
    LoopbackClient client(server->Port());
    Login(client);
    Ask(client, ByteBuilder().U16(12).U8(0).U8(2).U16(101).Take());
    const int64_t before = int64_t(std::time(nullptr));
    const Bytes list = Ask(client, ByteBuilder().U16(115).U8(8).Take());
    const int64_t after = int64_t(std::time(nullptr));
    ASSERT_GE(list.size(), 11u);
    EXPECT_EQ(ToHex(Bytes(list.begin(), list.begin() + 3)), "74 00 01");
    std::tm start = {};
    start.tm_year = (list[3] | list[4] << 8) - 1900;
    start.tm_mon = list[5] - 1;
    start.tm_mday = list[6];
    start.tm_hour = list[7];
    start.tm_min = list[8];
    start.tm_isdst = -1;
    const int64_t begins = int64_t(std::mktime(&start));
    const int64_t hours = list[9] | list[10] << 8;
    EXPECT_LE(begins, before);
    EXPECT_GT(begins + hours * 3600, after);
    EXPECT_GT(begins, before - 3 * 3600) << "begun lately";
    // Then the player's four decks: machine 101 of type 2, three empty.
    EXPECT_EQ(ToHex(Bytes(list.begin() + 11, list.end())), "65 00 02 00 00 00 00 00 00");
}

// Two Morvane machines: a spin of the second leaves the first one's small win staked on its
// double-up.
TEST_F(PlayTest, EachMorvaneMachineKeepsItsOwnDoubleUpStake)
{
    LoopbackClient client(server->Port());
    Login(client);
    for (uint16_t machine : {2, 3}) {
        Ask(client, ByteBuilder().U16(12).U8(uint8_t(machine - 2)).U8(2).U16(machine).Take());
        Ask(client, ByteBuilder().U16(24).U8(2).U16(machine).Take());
    }
    const auto spin = [&](uint16_t machine) {
        const Bytes answer = Ask(client, ByteBuilder().U16(25).U8(2).U16(machine).Take());
        return answer.size() == 14u + 200 ? int32_t(answer[14 + 44] | answer[14 + 45] << 8) : -1;
    };
    EXPECT_EQ(spin(2), 0);
    EXPECT_EQ(spin(2), 300) << "the small win";
    EXPECT_EQ(spin(3), 3000);
    EXPECT_EQ(ToHex(Ask(client, ByteBuilder().U16(29).U8(2).U16(2).Take())), "1d 00 02 02 00 01");
    // Stage 0 on red: the first card (5) is red, the stake doubled to 600.
    EXPECT_EQ(ToHex(Ask(client, ByteBuilder().U16(30).U8(2).U16(2).U32(0).U8(1).Take())),
              "1e 00 02 02 00 01 00 00 00 00 05 00 00 00 01 58 02 00 00");
}

// A server told to serve the Morvane spins "small win" then "loss".
class PlayMorvaneOrderTest : public PlayTest {
protected:
    devserver::PlayAnswers Answers() override
    {
        devserver::PlayAnswers answers = devserver::DefaultPlayAnswers();
        std::string unknown;
        devserver::ServeMorvaneSpinsInOrder(
            answers, devserver::MorvaneSpinOrder("small win,loss", unknown).value());
        return answers;
    }
};

TEST_F(PlayMorvaneOrderTest, SpinsComeInTheOrderGivenThenAgain)
{
    LoopbackClient client(server->Port());
    Login(client);
    // Machine 2 of type 2 into deck 0, 10000 credit in.
    Ask(client, ByteBuilder().U16(12).U8(0).U8(2).U16(2).Take());
    Ask(client, ByteBuilder().U16(24).U8(2).U16(2).Take());
    // Each spin takes the bet of 100; its answer: key, credit, score, granted, then the record,
    // whose win amount stands at 44.
    const char* const expected[] = {
        "19 00 02 02 00 ac 26 00 00 2c 01 00 00 01 | 2c 01 00 00",  // small win, 300
        "19 00 02 02 00 48 26 00 00 2c 01 00 00 01 | 00 00 00 00",  // loss
        "19 00 02 02 00 e4 25 00 00 58 02 00 00 01 | 2c 01 00 00",  // small win again
    };
    for (const char* spin : expected) {
        const Bytes answer = Ask(client, ByteBuilder().U16(25).U8(2).U16(2).Take());
        ASSERT_EQ(answer.size(), 14u + 200);
        EXPECT_EQ(ToHex(Bytes(answer.begin(), answer.begin() + 14)) + " | " +
                      ToHex(Bytes(answer.begin() + 14 + 44, answer.begin() + 14 + 48)),
                  spin);
    }
}

TEST(PlayMorvaneOrder, NamesBecomeIndexesOfTheCannedSpins)
{
    struct Case {
        const char* names;
        std::optional<std::vector<size_t>> order;
        const char* unknown;
    };
    const Case cases[] = {
        {"loss", std::vector<size_t>{0}, ""},
        {"small win,loss,middle four A,small win", std::vector<size_t>{4, 0, 2, 4}, ""},
        {"fever,middle four 7", std::vector<size_t>{3, 1}, ""},
        {"", std::nullopt, ""},
        {"loss,,fever", std::nullopt, ""},
        {"loss,", std::nullopt, ""},
        {"Loss", std::nullopt, "Loss"},
        {"loss, fever", std::nullopt, " fever"},
        {"small win,jackpot", std::nullopt, "jackpot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        std::string unknown;
        EXPECT_EQ(devserver::MorvaneSpinOrder(c.names, unknown), c.order);
        EXPECT_EQ(unknown, c.unknown);
    }
}

// A play session that keeps the answers the server sends, in order.
struct RecordingSession : devserver::PlaySession {
    void Send(Bytes body) override { out.push_back(std::move(body)); }
    void Log(const std::string&) override {}
    std::vector<Bytes> out;
};

// Each game's coin-in takes 10,000 of the player's money onto the machine's credit, unless the
// credit would pass what the client's meters hold (2^31 - 1): then it is refused and the money
// kept.
TEST(PlayCoinIn, TheCreditNeverPassesWhatTheClientsMetersHold)
{
    struct Case {
        uint32_t credit;
        bool accepted;
    };
    const devserver::PlayAnswers answers = devserver::DefaultPlayAnswers();
    for (const auto& [id, gameType] : {std::pair{15, 1}, {24, 2}, {35, 3}}) {
        for (const Case& c : {Case{0, true}, Case{INT32_MAX - 10000u, true},
                              Case{INT32_MAX - 9999u, false}, Case{INT32_MAX, false}}) {
            SCOPED_TRACE(std::to_string(id) + " at credit " + std::to_string(c.credit));
            RecordingSession s;
            s.state.money = 50000;
            s.state.machines[0] = {uint8_t(gameType), 7, c.credit, 0, 0};
            ASSERT_TRUE(answers.Answer(
                s, ByteBuilder().U16(uint16_t(id)).U8(uint8_t(gameType)).U16(7).Take()));
            ASSERT_EQ(s.out.size(), 1u);
            const Bytes& a = s.out[0];
            ASSERT_GE(a.size(), 10u);
            EXPECT_EQ(a[2], c.accepted ? 0 : 1) << "the flag";
            EXPECT_EQ(s.state.money, c.accepted ? 40000u : 50000u);
            EXPECT_EQ(s.state.machines[0].credit, c.accepted ? c.credit + 10000 : c.credit);
            EXPECT_EQ(a.size(), c.accepted ? 14u : 10u) << "the credit only when accepted";
        }
    }
}

// A Pelagorn spin's win waits for its game finish, also across an enter of the machine: the enter
// answer carries the gift meter without it, the finish books it once, and a second finish adds
// nothing.
TEST(PlayPelagorn, AWinPendingAcrossAnEnterIsBookedOnceAtTheGameFinish)
{
    const devserver::PlayAnswers answers = devserver::DefaultPlayAnswers();
    RecordingSession s;
    s.state.machines[0] = {3, 7, 5000, 1, 1000};
    s.state.counters["pelagorn spins"] = 1;  // the line win of 5000 comes first
    auto ask = [&](uint16_t id) {
        s.out.clear();
        EXPECT_TRUE(answers.Answer(s, ByteBuilder().U16(id).U8(3).U16(7).Take()));
        EXPECT_EQ(s.out.size(), 1u);
        return s.out.empty() ? Bytes{} : s.out[0];
    };
    // The gift meter at offset 4 of the record, after the id, the key and (when given) a flag.
    auto gift = [](const Bytes& a, size_t at) {
        return uint32_t(a[at] | a[at + 1] << 8 | a[at + 2] << 16 | uint32_t(a[at + 3]) << 24);
    };
    ASSERT_EQ(ask(38).at(5), 1) << "granted";
    EXPECT_EQ(devserver::PelagornPendingWin(s, 7), 5000u);
    EXPECT_EQ(gift(ask(34), 5 + 4), 1000u) << "the enter leaves the win pending";
    EXPECT_EQ(devserver::PelagornPendingWin(s, 7), 5000u);
    EXPECT_EQ(gift(ask(43), 6 + 4), 6000u) << "booked at the finish";
    EXPECT_EQ(gift(ask(43), 6 + 4), 6000u) << "once";
    EXPECT_EQ(s.state.machines[0].score, 6000u);
}

// A granted spin's win is the server's outcome: when its game finish never comes (the game entered
// the machine again, before or after its spin end), the next spin books it before it serves its
// own, once; one finished was booked at its finish only.
TEST(PlayPelagorn, AGrantedSpinsWinIsBookedOnceBeforeTheNextSpinTakesItsPlace)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> asked;  // after the granted line win's 38
        uint32_t gift;                // the next spin's answer carries
    };
    const Case cases[] = {
        {"spin end accepted, entered again, no finish", {40, 34}, 6000},
        {"spin end accepted, no finish", {40}, 6000},
        {"spin end never asked, entered again", {34}, 6000},
        {"spin end never asked", {}, 6000},
        {"finished after the enter", {40, 34, 43}, 6000},
    };
    const devserver::PlayAnswers answers = devserver::DefaultPlayAnswers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSession s;
        s.state.machines[0] = {3, 7, 5000, 2, 1000};
        s.state.counters["pelagorn spins"] = 1;  // the line win of 5000, then the high prize
        auto ask = [&](uint16_t id) {
            s.out.clear();
            EXPECT_TRUE(answers.Answer(s, ByteBuilder().U16(id).U8(3).U16(7).Take()));
            EXPECT_EQ(s.out.size(), 1u);
            return s.out.empty() ? Bytes{} : s.out[0];
        };
        ASSERT_EQ(ask(38).at(5), 1) << "granted";
        for (uint16_t id : c.asked)
            ask(id);
        // The next spin's answer: its gift meter after the flag and the record's first field.
        const Bytes next = ask(38);
        ASSERT_GE(next.size(), 18u);
        EXPECT_EQ(next[5], 1) << "granted";
        EXPECT_EQ(uint32_t(next[14] | next[15] << 8 | next[16] << 16 | uint32_t(next[17]) << 24),
                  c.gift);
        EXPECT_EQ(s.state.machines[0].score, c.gift);
        // The high prize's own spin end and finish book only its win.
        ask(40);
        ask(43);
        EXPECT_EQ(s.state.machines[0].score, c.gift + 20000);
    }
}

TEST(PlayServerTest, RefusesAddressesOutsideLoopback)
{
    EXPECT_THROW(devserver::PlayServer({"10.0.0.1"}, 0, devserver::DefaultPlayAnswers()),
                 std::invalid_argument);
}

}  // namespace
