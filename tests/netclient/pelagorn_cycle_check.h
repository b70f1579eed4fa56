#pragma once
// The Pelagorn cycle check: one machine of the real game, driven through the protocol client's
// dispatch on the game's test clock, first by a stream read from bytes, then by the dev server's
// play answers alone.
//
// The stream mixes, at any moment of the cycle, every answer of the game's family (the dev
// server's honest answer to a request the game sent, or one made up: accepted, refused or short,
// duplicated, early, late, another machine's), coin-in presses, auto play on and off, frames and
// silences longer than an answer's wait. Afterwards the server answers every request at once.
//
// The check fails when an answer the game did not wait for changed the game's state or made it
// send; when a request went out again within a second of game time without an accepted answer,
// the player's switching auto play on or the machine's state taken again between; or when, answered
// honestly, the machine neither finishes a spin cycle within the bound nor has told the player and
// lets the machine be changed. Run returns the first failure, empty when there is none.
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ByteBuilder.h"
#include "CPelagorn.h"
#include "CPelagornProbClient.h"
#include "CPelagornSender.h"
#include "CXDrawCOIN.h"
#include "CXDrawREEL.h"
#include "CXSceneGAME.h"
#include "PlayAnswers.h"
#include "PlayPelagorn.h"

namespace pelagorn_cycle {

using devserver::ByteBuilder;
using devserver::Bytes;

constexpr uint8_t kKind = 3;
// Game time the honest server gets to see a cycle finish: an unanswered request's wait, the
// re-enter's wait, a coin-in and the coins that win a spin, and the longest presentation.
constexpr uint32_t kHonestBoundMs = 150000;
// Game time a stream may take at most (the rest of a long input is not played).
constexpr uint32_t kStreamBoundMs = 600000;
constexpr double kFrameSeconds = 0.05;

// What the check drives; the test (or fuzz target) provides it for one deck's game.
struct Machine {
    uint16_t number = 0;
    std::function<CPelagorn*()> game;
    // An answer body through the protocol client's dispatch.
    std::function<void(const Bytes&)> deliver;
    // One frame of `seconds` of wall time: the game's clock moves, then the game runs.
    std::function<void(double)> frame;
    // The deck's insert button and auto play radio, as the player presses them.
    std::function<void()> pressCoinIn;
    std::function<void(bool)> pressAutoPlay;
    // A message box shows the game's word that the machine stopped or was lost.
    std::function<bool()> playerTold;
};

// The dev server's play answers for the machine: requests in, answer bodies out.
class HonestServer {
public:
    explicit HonestServer(uint16_t number)
    {
        devserver::AddPelagornAnswers(m_answers);
        m_session.state.money = 1000000;
        m_session.state.machines[0] = devserver::answers::MachineRow{kKind, number, 1000, 2, 0};
    }
    std::vector<Bytes> Answer(const Bytes& request)
    {
        m_session.out.clear();
        m_answers.Answer(m_session, request);
        return std::move(m_session.out);
    }
    devserver::answers::MachineRow& Row() { return m_session.state.machines[0]; }
    devserver::PlayState& State() { return m_session.state; }

private:
    struct Session : devserver::PlaySession {
        void Send(Bytes body) override { out.push_back(std::move(body)); }
        void Log(const std::string&) override {}
        std::vector<Bytes> out;
    };
    devserver::PlayAnswers m_answers;
    Session m_session;
};

// A request body as the protocol client sends it.
inline Bytes RequestBody(PelagornRequest request, uint8_t kind, uint16_t number,
                         const CPelagornItemHit& hit = {})
{
    ByteBuilder body;
    body.U16(static_cast<uint16_t>(request)).U8(kind).U16(number);
    if (request == PelagornRequest::ItemHit)
        body.F32(hit.fX).F32(hit.fY).U16(hit.wItemType).U8(hit.byRightHalf);
    return body.Take();
}

// The game's sender: every request is noted with its game time; while honest, the server answers
// it (the answers are delivered after the frame, as the network would), else it waits for the
// stream.
class Sender : public CPelagornSender {
public:
    explicit Sender(HonestServer& server) : m_server(server) {}

    bool Send(PelagornRequest request, uint8_t kind, uint16_t number,
              const CPelagornItemHit& hit) override
    {
        const uint16_t id = static_cast<uint16_t>(request);
        sent.push_back({id, now ? now() : 0});
        if (request == PelagornRequest::ReelsStopped)
            return true;  // no answer
        const Bytes body = RequestBody(request, kind, number, hit);
        if (honest) {
            for (Bytes& answer : m_server.Answer(body))
                answers.push_back(std::move(answer));
        } else {
            unanswered.push_back(body);
        }
        return true;
    }

    struct Sent {
        uint16_t id;
        uint32_t at;
    };
    std::function<uint32_t()> now;
    bool honest = false;
    std::vector<Sent> sent;
    std::deque<Bytes> unanswered;
    std::deque<Bytes> answers;

private:
    HonestServer& m_server;
};

// What an answer the game did not take must leave as it was.
struct Snapshot {
    int32_t credit, gift, spin, commGift, giftSendCount, coinsInPlay;
    uint8_t held, open, resultFailed, confirmed, endSent, reelsStopped, endRetry, finRetry, owed;
    bool moving, halted, lost, stopped, autoPlay;
    uint32_t coins;
    int32_t stops[4], lineWins[3], totalWin, prizeEffect;
    uint8_t marks[12];

    static Snapshot Of(CPelagorn& game)
    {
        CXSceneGAME& s = *game.GetSceneGAME();
        CPelagornProbClient& l = *game.GetProbClient();
        Snapshot n{};
        n.credit = s.m_iCredit;
        n.gift = s.m_iGift;
        n.spin = s.m_iSpin;
        n.commGift = s.m_iCommGift;
        n.giftSendCount = s.m_iGiftSendCount;
        n.coinsInPlay = s.m_iCoinsInPlay;
        n.held = l.m_bSpinDataHeld;
        n.open = l.m_bSpinCycleOpen;
        n.resultFailed = l.m_bResultFailed;
        n.confirmed = l.m_bSpinEndConfirmed;
        n.endSent = l.m_bSpinEndSent;
        n.reelsStopped = l.m_bReelsStoppedSent;
        n.endRetry = l.m_bSpinEndRetry;
        n.finRetry = l.m_bGameFinRetry;
        n.owed = l.m_byItemHitsOwed;
        n.moving = s.m_pReel && s.m_pReel->IsMoving();
        n.halted = l.IsHalted();
        n.lost = l.IsLost();
        n.stopped = l.IsStopped();
        n.autoPlay = game.m_bAutoPlay != 0;
        n.coins = s.m_pCoins ? s.m_pCoins->m_Coins.GetCount() : 0;
        std::memcpy(n.stops, s.m_Result.aiReelStop, sizeof n.stops);
        std::memcpy(n.lineWins, s.m_Result.aiLineWin, sizeof n.lineWins);
        n.totalWin = s.m_Result.iTotalWin;
        n.prizeEffect = s.m_Result.iPrizeEffect;
        std::memcpy(n.marks, s.m_Result.abyReelMark, sizeof n.marks);
        return n;
    }
    // The fields that differ, named; empty when none does.
    std::string Diff(const Snapshot& o) const
    {
        std::string d;
        const auto field = [&](const char* name, bool same) {
            if (!same)
                d += std::string(d.empty() ? "" : ", ") + name;
        };
        field("credit", credit == o.credit);
        field("gift", gift == o.gift);
        field("spin", spin == o.spin);
        field("comm gift", commGift == o.commGift);
        field("gift send count", giftSendCount == o.giftSendCount);
        field("coins in play", coinsInPlay == o.coinsInPlay);
        field("spin data held", held == o.held);
        field("cycle open", open == o.open);
        field("result failed", resultFailed == o.resultFailed);
        field("spin end confirmed", confirmed == o.confirmed);
        field("spin end sent", endSent == o.endSent);
        field("reels stopped sent", reelsStopped == o.reelsStopped);
        field("spin end retry", endRetry == o.endRetry);
        field("game fin retry", finRetry == o.finRetry);
        field("item hits owed", owed == o.owed);
        field("reels moving", moving == o.moving);
        field("halted", halted == o.halted);
        field("lost", lost == o.lost);
        field("stopped", stopped == o.stopped);
        field("auto play", autoPlay == o.autoPlay);
        field("coins", coins == o.coins);
        field("result", std::memcmp(stops, o.stops, sizeof stops) == 0 &&
                            std::memcmp(lineWins, o.lineWins, sizeof lineWins) == 0 &&
                            totalWin == o.totalWin && prizeEffect == o.prizeEffect &&
                            std::memcmp(marks, o.marks, sizeof marks) == 0);
        return d;
    }
};

// A made-up answer of the family: id, form (0 accepted, 1 refused, 2 short, 3 refused and short),
// a value for its meters and marks, and the key it carries.
inline Bytes MadeUpAnswer(uint16_t id, uint8_t form, uint8_t value, uint8_t kind, uint16_t number)
{
    const bool ok = (form & 1) == 0;
    const bool cut = (form & 2) != 0;
    const uint32_t credit = uint32_t(value) * 100;
    const uint32_t spin = value % 5;
    ByteBuilder b;
    if (id == 35) {
        // Result, the player's money, the key, the credit (only when taken).
        b.U16(id).U8(ok ? 0 : 1).U32(40000).U8(kind).U16(number);
        if (ok && !cut)
            b.U32(credit);
        return b.Take();
    }
    b.U16(id).U8(kind).U16(number);
    if (id == 34) {
        b.U32(credit).U32(value % 3 == 0 ? 25000 : 0).U32(spin);
        b.U32(100).U32(20000).U32(5000).U32(4).U32(3).U32(10).U32(3).U32(100).U32(value).U32(0);
        b.U32(0).U32(0).U32(2);
        if (!cut)
            b.Zeros(117 - 64);
        return b.Take();
    }
    b.U8(ok ? 1 : 0);
    if (cut)
        return b.Take();
    // The result state: stops, line wins, total win, effect, marks.
    const auto state = [&](ByteBuilder& r) {
        r.Zeros(4).U8(value % 10);
        for (int i = 0; i < 4; ++i)
            r.I32((value >> i) % 12);
        const uint32_t win = value % 4 == 0 ? 0 : value % 4 == 1 ? 5000 : 100;
        r.I32(0).I32(int32_t(win)).I32(0).I32(int32_t(win)).I32(value % 7 == 0 ? 14 : 0);
        for (int i = 0; i < 12; ++i)
            r.U8((value & 0x30) == 0x10 && i >= 4 && i < 7 ? 1 : 0);
        r.U8(0).I32(0).I32(0).I32(0).U16(0).U8(value & 1);
    };
    switch (id) {
    case 36:
        b.U32(credit).U32(0).U32(value & 1).U32(0);
        break;
    case 37:
        b.I32(1 + value % 3).Zeros(8).U32(credit).U32(0).U8(0).U32(spin).U32(0).U32(0).U32(0);
        b.U8(0).U32(value % 2 ? 500 : 0);
        break;
    case 38:
        b.U32(0).U32(credit).U32(0).U32(spin).U32(0).U32(0).U32(0).U32(0);
        state(b);
        b.Zeros(64).Zeros(17).U8(value % 9).Zeros(46);
        break;
    case 39:
        b.U8(value % 5 == 0 ? 1 : 0).Zeros(4);
        state(b);
        b.Zeros(64).Zeros(17).U8(value % 9).Zeros(46);
        break;
    case 40:
        if (ok)
            b.U8(1);
        break;
    case 41:
        b.U32(value % 2 ? 5000 : 0).U32(value % 3).U32(credit).U32(0).U32(spin).U32(0).U32(0);
        b.U32(value);
        break;
    case 43:
        b.U32(credit).U32(0).U32(spin);
        break;
    default:
        break;
    }
    return b.Take();
}

// The stream's answer ids (42 has no answer).
constexpr uint16_t kAnswerIds[] = {34, 35, 36, 37, 38, 39, 40, 41, 43};

class Check {
public:
    explicit Check(Machine machine) : m_machine(std::move(machine)), m_server(m_machine.number)
    {
        // The enter request goes out while the deck is still taking its game.
        m_sender.now = [this] {
            CPelagorn* game = m_machine.game();
            return game ? game->GetTimeMs() : 0u;
        };
    }
    // Set as the game's sender before the game is made.
    CPelagornSender& GameSender() { return m_sender; }
    HonestServer& Server() { return m_server; }

    // The stream, then the honest server; the first failure, or empty.
    std::string Run(const uint8_t* data, size_t size)
    {
        const uint32_t start = Game().GetTimeMs();
        for (size_t at = 0;
             at + 2 <= size && m_failure.empty() && Game().GetTimeMs() - start < kStreamBoundMs;
             at += 2)
            Step(data[at], data[at + 1]);
        if (m_failure.empty())
            Honest();
        return m_failure;
    }

    // Cycles finished (accepted game finishes taken) since the honest server took over.
    int HonestCycles() const { return m_honestCycles; }

private:
    CPelagorn& Game() { return *m_machine.game(); }
    CPelagornProbClient& Link() { return *Game().GetProbClient(); }

    void Fail(const std::string& what)
    {
        if (m_failure.empty())
            m_failure = what + " (game ms " + std::to_string(Game().GetTimeMs()) + ")";
    }

    // The honest answer to the oldest request not yet answered (false when there is none).
    bool AnswerOldest()
    {
        if (m_sender.unanswered.empty())
            return false;
        const Bytes request = m_sender.unanswered.front();
        m_sender.unanswered.pop_front();
        for (const Bytes& answer : m_server.Answer(request))
            Deliver(answer);
        return true;
    }

    // One step of the stream: op selects what happens (by weight), arg shapes it.
    void Step(uint8_t op, uint8_t arg)
    {
        static constexpr PelagornRequest kEarly[] = {
            PelagornRequest::Enter,   PelagornRequest::CoinIn,    PelagornRequest::CoinDrop,
            PelagornRequest::ItemHit, PelagornRequest::SpinData,  PelagornRequest::Result,
            PelagornRequest::SpinEnd, PelagornRequest::TicketOut, PelagornRequest::GameFin};
        const int kind = op % 32;
        if (kind < 8) {
            AnswerOldest();
        } else if (kind == 8) {
            // Every request answered, in the order sent.
            while (m_failure.empty() && AnswerOldest()) {
            }
        } else if (kind < 14) {
            Deliver(MadeUpAnswer(kAnswerIds[arg % 9], arg >> 6, uint8_t(arg * 37 + op), kKind,
                                 m_machine.number));
        } else if (kind < 16) {
            // Duplicated or late: the last answer again.
            if (!m_last.empty())
                Deliver(m_last);
        } else if (kind < 18) {
            // Early: the honest answer to a request the game has not sent.
            CPelagornItemHit hit;
            hit.wItemType = 1;
            for (const Bytes& answer :
                 m_server.Answer(RequestBody(kEarly[arg % 9], kKind, m_machine.number, hit)))
                Deliver(answer);
        } else if (kind == 18) {
            // Another machine's answer.
            Deliver(MadeUpAnswer(kAnswerIds[arg % 9], arg >> 6, arg, kKind,
                                 uint16_t(m_machine.number + 1)));
        } else if (kind < 21) {
            m_machine.pressCoinIn();
        } else if (kind < 23) {
            Press((arg & 1) != 0);
        } else if (kind == 23) {
            // A silence longer than an answer's wait.
            Frames(static_cast<int>((15.5 + arg % 8) / 1.1 / kFrameSeconds));
        } else {
            Frames(1 + arg % 40);
        }
        Frames(1);
    }

    // Auto play switched by the player: switching it on asks every request again at once.
    void Press(bool on)
    {
        m_machine.pressAutoPlay(on);
        if (on)
            for (auto& [id, accepted] : m_acceptedSince)
                accepted = true;
    }

    void Frames(int n)
    {
        for (int i = 0; i < n && m_failure.empty(); ++i) {
            m_machine.frame(kFrameSeconds);
            // Answers the honest server gave during the frame arrive after it.
            while (!m_sender.answers.empty() && m_failure.empty()) {
                const Bytes answer = std::move(m_sender.answers.front());
                m_sender.answers.pop_front();
                Deliver(answer);
            }
            CheckPace();
            NoteTold();
        }
    }

    // The game told the player its machine stopped; forgotten once it plays again.
    void NoteTold()
    {
        if (!Link().IsStopped())
            m_told = false;
        else if (m_machine.playerTold())
            m_told = true;
    }

    // An answer through the protocol client; one the game did not wait for must change nothing.
    void Deliver(const Bytes& answer)
    {
        if (answer.size() < 2)
            return;
        m_last = answer;
        const uint16_t id = uint16_t(answer[0] | answer[1] << 8);
        const size_t keyAt = id == 35 ? 7 : 2;
        const bool ours = answer.size() >= keyAt + 3 && answer[keyAt] == kKind &&
                          uint16_t(answer[keyAt + 1] | answer[keyAt + 2] << 8) == m_machine.number;
        const bool awaited = ours && (Link().IsPending(static_cast<PelagornRequest>(id)) ||
                                      (id == 34 && Link().m_Requests.Reentering()));
        const bool reentering = Link().m_Requests.Reentering();
        const Snapshot before = Snapshot::Of(Game());
        const size_t sent = m_sender.sent.size();
        m_machine.deliver(answer);
        // The machine's state taken again starts every request afresh: what was outstanding
        // before is forgotten, and nothing of it was refused.
        if (awaited && id == 34 && reentering)
            m_lastSent.clear();
        CheckPace();
        NoteTold();
        if (!awaited) {
            const std::string diff = before.Diff(Snapshot::Of(Game()));
            if (!diff.empty())
                Fail("answer " + std::to_string(id) + " nobody asked for changed " + diff);
            if (m_sender.sent.size() != sent)
                Fail("answer " + std::to_string(id) + " nobody asked for made the game send " +
                     std::to_string(m_sender.sent[sent].id));
            return;
        }
        const bool ok =
            id == 35 ? answer.size() > 2 && answer[2] == 0 : answer.size() > 5 && answer[5] != 0;
        if (ok)
            m_acceptedSince[id] = true;
        if (id == 43 && ok && answer.size() >= 6 + 12 && m_sender.honest)
            ++m_honestCycles;
    }

    // A request asked again within a second of game time, with no accepted answer between.
    void CheckPace()
    {
        for (; m_paced < m_sender.sent.size(); ++m_paced) {
            const Sender::Sent& s = m_sender.sent[m_paced];
            // Entering, coin-ins and item hits follow the player and the coins, not refusals;
            // 42 has no answer.
            if (s.id == 34 || s.id == 35 || s.id == 37 || s.id == 42)
                continue;
            const auto last = m_lastSent.find(s.id);
            if (last != m_lastSent.end() && !m_acceptedSince[s.id] &&
                s.at - last->second < CGameRequests::kRetryDelayMs)
                Fail("request " + std::to_string(s.id) + " asked again after " +
                     std::to_string(s.at - last->second) + " ms");
            m_lastSent[s.id] = s.at;
            m_acceptedSince[s.id] = false;
        }
    }

    // The honest server answers every request; the player presses coin-in and auto play once.
    void Honest()
    {
        m_sender.honest = true;
        m_server.Row().credit = 10000;
        m_server.Row().win = 2;
        m_machine.pressCoinIn();
        Press(true);
        const uint32_t start = Game().GetTimeMs();
        while (m_failure.empty() && m_honestCycles == 0 &&
               Game().GetTimeMs() - start < kHonestBoundMs)
            Frames(1);
        if (!m_failure.empty() || m_honestCycles > 0)
            return;
        if (m_told && Link().IsStopped() && Game().IsOutOfCredit())
            return;
        const Snapshot n = Snapshot::Of(Game());
        Fail("answered honestly, no cycle finished and the player was not told: credit " +
             std::to_string(n.credit) + " gift " + std::to_string(n.gift) + " spin " +
             std::to_string(n.spin) + " comm gift " + std::to_string(n.commGift) + " held " +
             std::to_string(n.held) + " confirmed " + std::to_string(n.confirmed) + " halted " +
             std::to_string(n.halted) + " stopped " + std::to_string(n.stopped) + " auto " +
             std::to_string(n.autoPlay) + " error " +
             std::to_string(Game().GetSceneGAME()->m_byError.load()));
    }

    Machine m_machine;
    HonestServer m_server;
    Sender m_sender{m_server};
    Bytes m_last;
    std::map<uint16_t, uint32_t> m_lastSent;
    std::map<uint16_t, bool> m_acceptedSince;
    size_t m_paced = 0;
    int m_honestCycles = 0;
    bool m_told = false;
    std::string m_failure;
};

// The bytes of a seed's stream: a small generator, so a seed names a stream.
inline std::vector<uint8_t> SeedStream(uint32_t seed, size_t steps)
{
    std::vector<uint8_t> bytes;
    uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (size_t i = 0; i < steps * 2; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        bytes.push_back(uint8_t(x >> 24));
    }
    return bytes;
}

}  // namespace pelagorn_cycle
