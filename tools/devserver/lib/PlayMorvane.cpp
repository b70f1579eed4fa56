#include "PlayMorvane.h"

#include <algorithm>
#include <string>

#include "MessageIds.h"
#include "PlayMachineKey.h"

namespace devserver {

namespace {

constexpr uint32_t kTicketUnit = 5000;
constexpr size_t kRecordSize = 200;
constexpr const char* kSpinCounter = kMorvaneSpinCounter;
constexpr const char* kCardCounter = "morvane cards";
constexpr const char* kDoubleStake = "morvane double stake";
constexpr const char* kFeverLeft = "morvane fever spins";
constexpr const char* kCycleOpen = "morvane cycle open";
// The score plays a spin only below this: from it on the whole score goes out as tickets.
constexpr uint32_t kScorePlayLimit = 20000;
constexpr int32_t kSmallWin = 500;  // wins up to this are offered the double-up

// The cards the double-up deals, in turn: 0..27 red, 28..55 black.
const std::array<int32_t, 8> kCards = {5, 40, 12, 33, 20, 51, 1, 30};

// Stops on reel set 0 whose other rows recognise nothing, so each record's code is the one named.
const std::array<MorvaneCannedSpin, 5> kSpins = {{
    {"loss", {3, 7, 12, 19}, 0, {0, 0, 0}, 0, 0, 0, 0, 0, 0, 0, 0},
    {"middle four 7", {5, 13, 6, 5}, 0, {0, 20000, 0}, 20000, 0, 0, 0, 0, 0, 0, 0},
    {"middle four A", {0, 1, 0, 1}, 0, {0, 3000, 0}, 3000, 0, 0, 0, 0, 0, 0, 0},
    {"fever", {3, 7, 12, 19}, 0, {0, 0, 0}, 0, 10, 10, 1, 1, 0, 0, 0},
    {"small win", {3, 7, 12, 19}, 0, {0, 300, 0}, 300, 0, 0, 0, 0, 300, 0, 0},
}};

// The play mode's own order: the double-up is offered only while a small win is presented (a few
// seconds), so a small win comes second and again every third spin, between the bigger wins and
// the fever, whose presentations are long.
constexpr std::array<size_t, 6> kServingOrder = {0, 4, 2, 4, 1, 3};

uint8_t BetOf(uint8_t gameType)
{
    return gameType == 4 ? 200 : 100;
}

// A machine's own counter of the session's state.
uint32_t& MachineCounter(PlaySession& s, const char* name, const MachineKey& key)
{
    return s.state.counters[std::string(name) + " " + std::to_string(key.gameType) + "/" +
                            std::to_string(key.number)];
}

// The fever spins a machine may still play free: the client counts down its last record's fever
// spins as each spin finishes, and plays on while any are left.
uint32_t& FeverLeft(PlaySession& s, const MachineKey& key)
{
    return MachineCounter(s, kFeverLeft, key);
}

// What pays the machine's next spin, by the client's own rule of when it may play.
enum class Stake { None, Credit, Score, Fever };

Stake StakeOf(PlaySession& s, const MachineKey& key, const answers::MachineRow& row)
{
    const uint32_t bet = BetOf(key.gameType);
    if (row.credit >= bet)
        return Stake::Credit;
    if (row.score < kScorePlayLimit && row.score % kTicketUnit >= bet)
        return Stake::Score;
    if (FeverLeft(s, key) > 0)
        return Stake::Fever;
    return Stake::None;
}

// A granted spin's cycle runs until its game finish: the client carries it across an enter.
uint32_t& CycleOpen(PlaySession& s, const MachineKey& key)
{
    return MachineCounter(s, kCycleOpen, key);
}

void Enter(PlaySession& s, BodyReader& r)
{
    const MachineKey key = ReadMachineKey(r);
    // A granted spin is kept: its cycle goes on with its record, and a fever it started with it.
    // Else the enter's record (a loss) is the client's last: no fever goes on.
    if (!CycleOpen(s, key))
        FeverLeft(s, key) = 0;
    const answers::MachineRow* row = FindMachine(s, key);
    ByteBuilder body = KeyedAnswer(netmsg::MsgMorvaneEnter, key);
    body.U32(row ? row->credit : 0).U32(row ? row->score : 0).Raw(MorvaneSpinRecord(kSpins[0]));
    s.Send(body.Take());
}

void TicketOut(PlaySession& s, BodyReader& r)
{
    const MachineKey key = ReadMachineKey(r);
    answers::MachineRow* row = FindMachine(s, key);
    const bool paid = row && row->score >= kTicketUnit;
    if (paid) {
        row->score -= kTicketUnit;
        ++s.state.giftTickets;
    }
    ByteBuilder body = KeyedAnswer(netmsg::MsgMorvaneTicketOut, key);
    body.U32(row ? row->credit : 0)
        .U32(row ? row->score : 0)
        .U8(paid ? 1 : 0)
        .U32(s.state.giftTickets);
    s.Send(body.Take());
}

// The win a machine's last spin may stake on the double-up; each machine keeps its own, so a
// spin of another machine leaves it alone.
uint32_t& DoubleStake(PlaySession& s, const MachineKey& key)
{
    return MachineCounter(s, kDoubleStake, key);
}

void DoubleUp(PlaySession& s, BodyReader& r)
{
    const MachineKey key = ReadMachineKey(r);
    s.Send(KeyedAnswer(netmsg::MsgMorvane29, key).U8(1).Take());
}

// One card: the player's choice 1 bets on red, 0 on black. A win doubles the stake (the score
// gains it once more), a loss takes it back from the score.
void PerformanceValue(PlaySession& s, BodyReader& r)
{
    const MachineKey key = ReadMachineKey(r);
    const uint32_t stage = r.U32();
    const uint8_t choice = r.U8();
    answers::MachineRow* row = FindMachine(s, key);
    uint32_t& stake = DoubleStake(s, key);
    ByteBuilder body = KeyedAnswer(netmsg::MsgMorvanePerformanceValue, key);
    if (!row || stake == 0) {
        s.Send(body.U8(0).Take());
        return;
    }
    const int32_t card = kCards[s.state.counters[kCardCounter]++ % kCards.size()];
    const bool won = (card < 28) == (choice == 1);
    if (won) {
        row->score += stake;
        stake *= 2;
    } else {
        row->score -= std::min(row->score, stake);
        stake = 0;
    }
    s.Log("Morvane double-up stage " + std::to_string(stage) + (won ? ": won" : ": lost"));
    body.U8(1).U32(stage).U32(uint32_t(card)).U8(won ? 1 : 0).U32(stake);
    s.Send(body.Take());
}

void GameFin(PlaySession& s, BodyReader& r)
{
    const MachineKey key = ReadMachineKey(r);
    CycleOpen(s, key) = 0;
    const answers::MachineRow* row = FindMachine(s, key);
    ByteBuilder body = KeyedAnswer(netmsg::MsgMorvaneGameFin, key);
    body.U8(row ? 1 : 0);
    if (row)
        body.U32(row->credit).U32(row->score);
    s.Send(body.Take());
}

}  // namespace

const std::array<MorvaneCannedSpin, 5>& MorvaneCannedSpins()
{
    return kSpins;
}
const std::array<int32_t, 8>& MorvaneDoubleCards()
{
    return kCards;
}

Bytes MorvaneSpinRecord(const MorvaneCannedSpin& spin)
{
    ByteBuilder record;
    for (int32_t stop : spin.stops)
        record.I32(stop);  // 0
    for (int32_t win : spin.rowWins)
        record.I32(win);              // 16
    record.Zeros(12);                 // 28 free marks
    record.I32(0);                    // 40 smoke
    record.I32(spin.winAmount);       // 44
    record.I32(0);                    // 48 win mark
    record.I32(spin.performanceCue);  // 52
    record.Zeros(68 - 56);
    record.I32(spin.feverSpin);      // 68
    record.I32(spin.imsiFeverSpin);  // 72
    record.Zeros(80 - 76);
    record.I32(spin.feverTime);  // 80
    record.Zeros(88 - 84);
    record.I32(spin.feverStop);  // 88
    record.Zeros(128 - 92);
    record.I32(spin.captionCue);  // 128
    record.I32(0);                // 132 jackpot value
    record.I32(spin.moFever);     // 136
    record.Zeros(152 - 140);
    record.I32(spin.reelSet);  // 152
    record.Zeros(kRecordSize - 156);
    return record.Take();
}

bool ServeMorvaneSpin(PlaySession& s, BodyReader& r, const MorvaneCannedSpin& spin)
{
    const MachineKey key = ReadMachineKey(r);
    answers::MachineRow* row = FindMachine(s, key);
    const Stake stake = row ? StakeOf(s, key, *row) : Stake::None;
    ByteBuilder body = KeyedAnswer(netmsg::MsgMorvaneSpinData, key);
    if (stake == Stake::None) {
        body.U32(row ? row->credit : 0).U32(row ? row->score : 0).U8(0);
        s.Send(body.Take());
        return false;
    }
    if (stake == Stake::Credit)
        row->credit -= BetOf(key.gameType);
    else if (stake == Stake::Score)
        row->score -= BetOf(key.gameType);
    FeverLeft(s, key) = uint32_t(std::max(spin.feverSpin - 1, 0));
    CycleOpen(s, key) = 1;
    row->score += static_cast<uint32_t>(spin.winAmount);
    // A small win may be staked on the double-up until the next spin.
    DoubleStake(s, key) =
        spin.winAmount >= 1 && spin.winAmount <= kSmallWin ? uint32_t(spin.winAmount) : 0;
    s.Log(std::string("Morvane spin: ") + spin.name);
    body.U32(row->credit).U32(row->score).U8(1).Raw(MorvaneSpinRecord(spin));
    s.Send(body.Take());
    return true;
}

std::optional<std::vector<size_t>> MorvaneSpinOrder(const std::string& names, std::string& unknown)
{
    std::vector<size_t> order;
    size_t start = 0;
    for (;;) {
        const size_t comma = names.find(',', start);
        const std::string name = names.substr(start, comma - start);
        const auto found =
            std::find_if(kSpins.begin(), kSpins.end(),
                         [&](const MorvaneCannedSpin& spin) { return name == spin.name; });
        if (found == kSpins.end()) {
            unknown = name;
            return std::nullopt;
        }
        order.push_back(size_t(found - kSpins.begin()));
        if (comma == std::string::npos)
            return order;
        start = comma + 1;
    }
}

void ServeMorvaneSpinsInOrder(PlayAnswers& answers, std::vector<size_t> order)
{
    if (order.empty())
        return;
    answers.On(netmsg::MsgMorvaneSpinData,
               [order = std::move(order)](PlaySession& s, BodyReader& r) {
                   uint32_t& served = s.state.counters[kSpinCounter];
                   if (ServeMorvaneSpin(s, r, kSpins[order[served % order.size()]]))
                       ++served;
               });
}

void AddMorvaneAnswers(PlayAnswers& answers)
{
    answers.On(netmsg::MsgMorvaneEnter, Enter);
    answers.On(netmsg::MsgMorvaneCoinIn,
               [](PlaySession& s, BodyReader& r) { AnswerCoinIn(s, r, netmsg::MsgMorvaneCoinIn); });
    ServeMorvaneSpinsInOrder(answers,
                             std::vector<size_t>(kServingOrder.begin(), kServingOrder.end()));
    answers.On(netmsg::MsgMorvaneSpinEnd, [](PlaySession& s, BodyReader& r) {
        s.Send(KeyedAnswer(netmsg::MsgMorvaneSpinEnd, ReadMachineKey(r)).U8(1).Take());
    });
    answers.On(netmsg::MsgMorvaneTicketOut, TicketOut);
    answers.On(netmsg::MsgMorvane29, DoubleUp);
    answers.On(netmsg::MsgMorvanePerformanceValue, PerformanceValue);
    answers.On(netmsg::MsgMorvanePerformanceEnd, [](PlaySession& s, BodyReader& r) {
        DoubleStake(s, ReadMachineKey(r)) = 0;
    });                                                                        // no answer
    answers.On(netmsg::MsgMorvaneSpinDone, [](PlaySession&, BodyReader&) {});  // no answer
    answers.On(netmsg::MsgMorvaneGameFin, GameFin);
}

}  // namespace devserver
