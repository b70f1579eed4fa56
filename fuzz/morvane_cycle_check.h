#pragma once
// The Morvane cycle check, shared by the fuzz target and the tests that run it on fixed seeds and
// replay its corpus. One machine of the real game runs on a test clock (1/60 s a step), its
// requests become request bodies and every answer reaches it through the protocol client's
// dispatch. First a stream drives it: the bytes choose, at any moment of the cycle, answers of
// every id of the game's family (the server's honest answer, a refusal, a short one, one with a
// record field changed, a duplicate, a late one, one nobody asked for, another machine's),
// coin-ins, the deck's double-up buttons, auto play on and off, and steps and silences longer
// than the answer wait. Then the honest server answers every request and the player plays on.
// It fails when an answer no request waited for changed the game or made it send, when a request
// went out twice within a second of game time, or when, once the honest server answers, the
// machine neither ends a full cycle within the bound nor has told the player and allows a machine
// change.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "CMorvaneIO.h"
#include "CMorvaneMain.h"
#include "CMorvaneOwner.h"
#include "CMorvaneSender.h"
#include "HiByteBuffer.h"
#include "MachineTable.h"
#include "PlayAnswers.h"
#include "PlayMorvane.h"
#include "morvane/morvane_player.h"
#include "cycle/cycle_row.h"

namespace morvane_check {

using Body = std::vector<uint8_t>;

constexpr uint16_t kMachine = 7;
// Game time the honest server is given to see a full cycle: the in-flight spin's longest
// presentation (a two-minute count-up, a jackpot show, a fever sequence and five double-up cards)
// and a fresh spin's, plus an unanswered request's wait and the re-enter's.
constexpr uint32_t kHonestBoundMs = 6 * 60 * 1000;
constexpr uint32_t kStepMs = 16;  // and 17 on two steps of three
// The game's word that the machine was lost.
constexpr const char* kLostText = "기계의 상태를 받지 못했습니다. 기계를 바꿔 주십시오.";

// The request ids of the family whose answers the game waits for, and the answer ids the server
// may send (28 and 29 are acknowledgements with nothing to hand on).
constexpr uint16_t kAnswerIds[] = {23, 24, 25, 26, 27, 29, 30, 33};

inline uint16_t IdOf(const Body& b)
{
    return b.size() >= 2 ? uint16_t(b[0] | (b[1] << 8)) : 0;
}

// Where an answer carries its machine key: after the result and the money in a coin-in answer,
// right after the id in all others.
inline size_t KeyOffset(uint16_t id)
{
    return id == 24 ? 7 : 2;
}

// The machine an answer names (kind, number); 0, 0 when the body is too short to name one.
inline std::pair<uint8_t, uint16_t> KeyOf(const Body& b)
{
    const size_t at = KeyOffset(IdOf(b));
    if (b.size() < at + 3)
        return {0, 0};
    return {b[at], uint16_t(b[at + 1] | (b[at + 2] << 8))};
}

// The test clock; nothing is drawn or played (no picture or sound is loaded).
class CheckIO : public CMorvaneIO {
public:
    uint32_t Now() override { return m_dwNow; }
    uint32_t m_dwNow = 50000;
};

// Every request as the body the protocol client would send, logged with the game time it went
// out: the log keeps the pace (the coin-in follows the player's presses) and which requests wait
// for their answers.
class BodySender : public CMorvaneSender {
public:
    explicit BodySender(CheckIO& io) : m_io(io) {}
    bool Send(MorvaneRequest request, uint8_t kind, uint16_t machineNo) override
    {
        Body b;
        morvane_test::U16(b, uint16_t(request));
        b.push_back(kind);
        morvane_test::U16(b, machineNo);
        if (request == MorvaneRequest::SpinEnd)
            b.push_back(0);
        Push(std::move(b));
        return true;
    }
    bool SendPerformanceValue(uint8_t kind, uint16_t machineNo, uint32_t stage,
                              uint8_t choice) override
    {
        Body b;
        morvane_test::U16(b, uint16_t(MorvaneRequest::PerformanceValue));
        b.push_back(kind);
        morvane_test::U16(b, machineNo);
        morvane_test::U32(b, stage);
        b.push_back(choice);
        Push(std::move(b));
        return true;
    }

    // The requests whose answers the game waits for; 29 is acknowledged with nothing the game
    // takes, 31 and 32 have no answer.
    cycle_check::Wire m_Log{23, 25, {23, 24, 25, 26, 27, 30, 33}, {24}};
    std::deque<Body> m_Pending;  // not yet answered by the check

private:
    void Push(Body b)
    {
        // A double-up belongs to its spin: once the spin end went out, none may start until the
        // next spin is asked for (or the machine is entered again).
        const uint16_t id = IdOf(b);
        if (id == 23 || id == 25)
            m_bSpinEndSent = false;
        if (id == 26)
            m_bSpinEndSent = true;
        if (id == 29 && m_bSpinEndSent)
            m_Log.Fail("the double-up started after its spin ended");
        m_Log.Sent(id, m_io.m_dwNow);
        m_Pending.push_back(std::move(b));
    }
    CheckIO& m_io;
    bool m_bSpinEndSent = false;
};

// Collects the honest server's answers.
class QueueSession : public devserver::PlaySession {
public:
    void Send(devserver::Bytes body) override { m_Out.push_back(std::move(body)); }
    void Log(const std::string&) override {}
    std::vector<devserver::Bytes> m_Out;
};

// What an answer nobody asked for must leave as it was.
struct Observed {
    int32_t credit, score, dispCredit, dispScore, win, pendingWin, tickets, gift, ticketState;
    int32_t valueState, winState, doubleStage;
    uint8_t ticketFlag, doubleDue, offer, armed, running;
    bool spinEnded, playing, received, endRequested, doneSent, awaits, coinPending, stopped, halted;
    int64_t bets, wins, inserted;
    size_t sent;
    uint8_t record[CMorvaneSpinData::kSize];

    bool operator==(const Observed& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

class MorvaneCycleCheck {
public:
    // kind 2 bets 100, kind 4 bets 200.
    explicit MorvaneCycleCheck(uint8_t kind)
        : m_byKind(kind), m_Owner(kind, kMachine), m_Sender(m_IO),
          m_Main(&m_Owner, kind == 4 ? 200 : 100, &m_IO), m_Client(m_Main)
    {
        morvane_test::SeatMorvaneMachine(kind, kMachine);
        m_Main.GetLink().SetSender(&m_Sender);
        devserver::AddMorvaneAnswers(m_Server);
        m_Session.state.loggedIn = true;
        m_Session.state.money = 1000000000;
        m_Session.state.machines[0] = {kind, kMachine, 1000000, 0, 0};
        for (uint16_t id : {23, 24, 25, 26, 27, 30, 33})
            for (const Body& answer : Unbooked(RequestBody(id)))
                m_FullSize[IdOf(answer)] = std::max(m_FullSize[IdOf(answer)], answer.size());
        // The machine selected: the deck's game asks for it and the server answers.
        m_Main.GetLink().ReqEnter();
        AnswerAll();
        m_Main.m_nTopState = 10;
    }
    ~MorvaneCycleCheck() { g_MachineTable.Reset(); }

    // The stream, then the honest server; empty when everything held, else what failed.
    // `quiet`: the stream never falls silent for an answer's wait.
    std::string Run(const uint8_t* data, size_t size, bool quiet = false)
    {
        cycle_check::ByteStream stream(data, size);
        m_pStream = &stream;
        m_bQuiet = quiet;
        while (!stream.End() && Failure().empty())
            StreamOp();
        m_pStream = nullptr;
        if (Failure().empty() && !m_Sender.m_Log.LostShown())
            HonestPhase();
        return Failure();
    }
    // The honest phase alone (on a fresh machine).
    std::string RunHonest()
    {
        HonestPhase();
        return Failure();
    }

    // The player was told the stream's machine is lost, after its enter failed.
    bool Lost() const { return m_Sender.m_Log.LostShown(); }
    int HonestCycles() const { return m_nHonestCycles; }
    void Count(cycle_check::Coverage* coverage) { m_pCoverage = coverage; }

private:
    uint8_t Byte() { return m_pStream ? m_pStream->Byte() : 0; }

    void Step()
    {
        m_IO.m_dwNow += (++m_nSteps % 3 == 0) ? kStepMs : kStepMs + 1;
        Watch();
        m_Main.m_byAutoPlay = m_bAutoPlay ? 1 : 0;
        m_Main.m_byInStep = 1;
        m_Main.m_byDrawFlag = (m_nSteps % 4 == 0) ? 1 : 0;
        m_Main.Tick(m_Main.m_nTopState);
        m_Sender.m_Log.Poll(m_IO.m_dwNow);
        Watch();
    }

    // The first failure: the check's own, or the wire's.
    std::string Failure()
    {
        if (m_Failure.empty() && !m_Sender.m_Log.Failures().empty())
            m_Failure = m_Sender.m_Log.Failures().front() + Where();
        return m_Failure;
    }
    void Fail(const std::string& what)
    {
        if (m_Failure.empty())
            m_Failure = what + Where();
    }

    // The messages the game showed the player since the last look, told to the wire; the deck's
    // switch goes off when the game tells the player it stopped.
    void Watch()
    {
        for (; m_nTold < m_Owner.m_Told.size(); ++m_nTold) {
            m_bAutoPlay = false;
            m_Sender.m_Log.BoxOpened(m_Owner.m_Told[m_nTold] == kLostText, m_IO.m_dwNow);
        }
    }

    // Where the machine stands, for a failure.
    std::string State() const
    {
        const CMorvaneMain& m = m_Main;
        const CMorvaneLink& l = m.GetLink();
        auto field = [](const char* name, int64_t value) {
            return std::string(" ") + name + " " + std::to_string(value);
        };
        return field("credit", m.m_nCredit) + field("score", m.m_nScore) +
               field("spin step", m.SpinStep) + field("win state", m.m_nWinState) +
               field("armed", m.m_byArmed) + field("running", m.m_bySpinInProgress) +
               field("ticket", m.TicketFlag) + field("double-up", m.m_byDoubleDue) +
               field("spin ended", l.SpinEnded()) + field("playing", l.Playing()) +
               field("awaits", l.AwaitsAnswer()) + field("stopped", l.Stopped()) +
               field("halted", l.Halted());
    }

    std::string Where() const
    {
        return " (" + std::to_string(m_nOps) + " stream steps, game time " +
               std::to_string(m_IO.m_dwNow) + ")";
    }

    Body RequestBody(uint16_t id, uint8_t kind = 0) const
    {
        Body b;
        morvane_test::U16(b, id);
        b.push_back(kind ? kind : m_byKind);
        morvane_test::U16(b, kMachine);
        if (id == 26)
            b.push_back(0);
        if (id == 30) {
            morvane_test::U32(b, 0);
            b.push_back(1);
        }
        return b;
    }

    // The honest server's answers to a request (it keeps its books).
    std::vector<Body> Honest(const Body& request)
    {
        m_Session.m_Out.clear();
        m_Server.Answer(m_Session, request);
        return {m_Session.m_Out.begin(), m_Session.m_Out.end()};
    }

    // What the honest server would answer, from a copy of its books (nothing is booked).
    std::vector<Body> Unbooked(const Body& request)
    {
        QueueSession scratch;
        scratch.state = m_Session.state;
        m_Server.Answer(scratch, request);
        return {scratch.m_Out.begin(), scratch.m_Out.end()};
    }

    // A refusal of the request, as a server that will not serve it sends it.
    Body Refusal(const Body& request) const
    {
        const uint16_t id = IdOf(request);
        Body b;
        morvane_test::U16(b, id);
        if (id == 24) {
            b.push_back(1);
            morvane_test::U32(b, m_Session.state.money);
        }
        b.insert(b.end(), request.begin() + 2, request.begin() + 5);
        const devserver::answers::MachineRow& row = m_Session.state.machines[0];
        switch (id) {
        case 25:
            morvane_test::U32(b, row.credit);
            morvane_test::U32(b, row.score);
            b.push_back(0);
            break;
        case 27:
            morvane_test::U32(b, row.credit);
            morvane_test::U32(b, row.score);
            b.push_back(0);
            morvane_test::U32(b, m_Session.state.giftTickets);
            break;
        case 26:
        case 30:
        case 33:
            b.push_back(0);
            break;
        default:
            break;  // 23 has no refusal: its short form stands in
        }
        return b;
    }

    Observed Observe() const
    {
        const CMorvaneMain& m = m_Main;
        const CMorvaneLink& l = m_Main.GetLink();
        Observed o;
        std::memset(&o, 0, sizeof o);
        o.credit = m.m_nCredit;
        o.score = m.m_nScore;
        o.dispCredit = m.m_nDispCredit;
        o.dispScore = m.m_nDispScore;
        o.win = m.m_nWinAmount;
        o.pendingWin = m.m_nPendingWin;
        o.tickets = m.m_nTicketsPaid;
        o.gift = m.giftpaid;
        o.ticketState = m.m_nTicketState;
        o.valueState = m.m_nValueState;
        o.winState = m.m_nWinState;
        o.doubleStage = m.m_nDoubleStage;
        o.ticketFlag = m.TicketFlag;
        o.doubleDue = m.m_byDoubleDue;
        o.offer = m.m_byDoubleUpOffer;
        o.armed = m.m_byArmed;
        o.running = m.m_bySpinInProgress;
        o.spinEnded = l.SpinEnded();
        o.playing = l.Playing();
        o.received = l.SpinDataReceived();
        o.endRequested = l.SpinEndRequested();
        o.doneSent = l.SpinDoneSent();
        o.awaits = l.AwaitsAnswer();
        o.coinPending = l.CoinInPending();
        o.stopped = l.Stopped();
        o.halted = l.Halted();
        o.bets = m_Owner.m_nBetTotal;
        o.wins = m_Owner.m_nWinTotal;
        o.inserted = m_Owner.m_nInserted;
        o.sent = m_Sender.m_Log.SentCount();
        WriteMorvaneSpinData(m.m_Rec, o.record);
        return o;
    }

    // Where an answer of the id carries its flag (0: none).
    static size_t FlagAt(uint16_t id)
    {
        return id == 24 ? 2 : id == 25 || id == 27 ? 13 : id == 23 ? 0 : 5;
    }

    // Whether the answer takes its request: an enter answer when it is complete, any other when
    // its flag says so (a short answer may still carry it).
    bool Accepts(const Body& a) const
    {
        const uint16_t id = IdOf(a);
        const size_t at = FlagAt(id);
        if (at == 0)
            return WholeEnter(a);
        return a.size() > at && (id == 24 ? a[at] == 0 : a[at] != 0);
    }

    // An enter answer whose record is whole and in range: the machine's state.
    bool WholeEnter(const Body& a) const
    {
        CMorvaneSpinData record;
        return FormOf(a) == "accepted" && a.size() >= 13 + CMorvaneSpinData::kSize &&
               ReadMorvaneSpinData(a.data() + 13, a.size() - 13, record);
    }

    // The form of an answer of the machine, as its bytes show it.
    std::string FormOf(const Body& a) const
    {
        const uint16_t id = IdOf(a);
        const size_t flagAt = FlagAt(id);
        if (flagAt && a.size() > flagAt) {
            const bool ok = id == 24 ? a[flagAt] == 0 : a[flagAt] != 0;
            if (!ok)
                return "refused";
        }
        const auto full = m_FullSize.find(id);
        if (full != m_FullSize.end() && a.size() < full->second)
            return "short";
        return "accepted";
    }

    // Hands an answer to the protocol client. One that reaches this machine while none of its
    // requests waits for it (judged from the requests sent) must change nothing: the game, the
    // machine row, the player's money, the messages shown or the requests sent. `form` names a
    // form the stream chose, else the bytes' form is counted.
    void Deliver(const Body& answer, const char* form = nullptr)
    {
        const uint16_t id = IdOf(answer);
        const auto key = KeyOf(answer);
        const bool reaches = key.first == m_byKind && key.second == kMachine && id != 29;
        const std::string shape = reaches ? FormOf(answer) : "";
        const bool awaited = reaches && m_Sender.m_Log.Arrives(id, Accepts(answer), m_IO.m_dwNow);
        if (awaited && m_pCoverage)
            m_pCoverage->Reached(id, form ? form : shape);
        const Observed before = Observe();
        const cycle_check::View row = cycle_check::RowView(m_byKind, kMachine);
        const size_t told = m_Owner.m_Told.size();
        if (reaches && !awaited)
            m_Sender.m_Log.BeginQuiet();
        HiByteBuffer buffer(answer.data(), int32_t(answer.size()));
        m_Client.DispatchMessage(buffer);
        if (reaches && !awaited)
            m_Sender.m_Log.EndQuiet();
        // A message the answer made the game show is seen as it opens (the stream may end here).
        Watch();
        m_History.push_back(answer);
        if (m_History.size() > 16)
            m_History.erase(m_History.begin());
        if (awaited && m_bHonest && id == 25 && shape == "accepted")
            m_bGranted = true;
        if (awaited && m_bHonest && id == 27)
            m_bTicketsTold = true;
        if (awaited && m_bHonest && id == 33 && shape == "accepted" && m_bGranted) {
            m_bGranted = false;
            ++m_nHonestCycles;
            CompareMeters();
        }
        if (!reaches || awaited)
            return;
        if (!(Observe() == before))
            Fail("answer " + std::to_string(id) + " nobody asked for changed the game");
        const std::string seen = cycle_check::Diff(row, cycle_check::RowView(m_byKind, kMachine));
        if (!seen.empty())
            Fail("answer " + std::to_string(id) + " nobody asked for changed " + seen);
        if (m_Owner.m_Told.size() != told)
            Fail("answer " + std::to_string(id) + " nobody asked for showed a message");
    }

    // After an honest cycle: the game's meters and the machine row are the server's.
    void CompareMeters()
    {
        const devserver::answers::MachineRow& row = m_Session.state.machines[0];
        const std::string diff = cycle_check::DiffFromServer(
            m_Main.m_nCredit, m_Main.m_nScore, nullptr, cycle_check::RowView(m_byKind, kMachine),
            {row.credit, row.win, row.score,
             m_bTicketsTold ? &m_Session.state.giftTickets : nullptr});
        if (!diff.empty())
            Fail("after an honest cycle the game differs from the server (server->game): " + diff);
    }

    // Every pending request answered as the server would. In the honest phase a double-up the
    // player took when it was offered asks for its card before the spin ends.
    void AnswerAll()
    {
        while (!m_Sender.m_Pending.empty() && Failure().empty()) {
            const Body pending = m_Sender.m_Pending.front();
            m_Sender.m_Pending.pop_front();
            // The card asked for, or the machine entered again (the server's state replaces the
            // double-up the player took): the taken offer is settled.
            if (IdOf(pending) == 30 || IdOf(pending) == 23)
                m_bOfferTaken = false;
            if (IdOf(pending) == 26 && m_bOfferTaken)
                Fail("the double-up was offered and taken, and the spin ended without it");
            for (const Body& answer : Honest(pending))
                Deliver(answer);
        }
    }

    // Takes a request out of the pending ones, chosen by the stream.
    bool TakePending(Body& request)
    {
        // Requests with no answer leave the queue at once.
        auto& pending = m_Sender.m_Pending;
        for (auto it = pending.begin(); it != pending.end();) {
            const uint16_t id = IdOf(*it);
            it = (id == 31 || id == 32) ? pending.erase(it) : it + 1;
        }
        if (pending.empty())
            return false;
        const size_t at = Byte() % pending.size();
        request = pending[at];
        pending.erase(pending.begin() + long(at));
        return true;
    }

    void PressDoubleUp(int32_t choice)
    {
        // As the deck hands its buttons on: not while the link waits for an answer.
        if (m_Main.GetLink().AwaitsAnswer())
            return;
        if (choice == 1)
            m_Main.DeckKeyRequest = 1;
        else
            m_Main.DeckQuickEnd = 1;
    }

    void PressAutoPlay()
    {
        m_Sender.m_Log.PlayerPressed();
        m_bAutoPlay = true;
        m_Main.GetLink().PlayerPressed();
    }

    // A pending request taken for an answer of the stream; the rare double-up card's request is
    // answered here in a form the stream picks (accepted, refused, short, twice) and not handed
    // back.
    bool Take(Body& request)
    {
        if (!TakePending(request))
            return false;
        if (IdOf(request) != 30)
            return true;
        std::vector<Body> answers = Honest(request);
        switch (Byte() % 4) {
        case 1:
            answers = {Refusal(request)};
            break;
        case 2:
            for (Body& answer : answers)
                answer.resize(KeyOffset(30) + 3);
            break;
        case 3:
            for (const Body& answer : answers)
                Deliver(answer, "twice");
            break;
        default:
            break;
        }
        for (const Body& answer : answers)
            Deliver(answer);
        return false;
    }

    void StreamOp()
    {
        ++m_nOps;
        const uint8_t op = Byte();
        Body request;
        switch (op % 16) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const uint8_t n = Byte();
            // Steps, or (rarely) a silence past the answer wait.
            const int steps = n >= 250 && !m_bQuiet ? 950 + (n - 250) * 40 : 1 + n % 250;
            for (int i = 0; i < steps && m_Failure.empty(); ++i)
                Step();
            break;
        }
        case 4:
            if (Take(request))
                for (const Body& answer : Honest(request))
                    Deliver(answer);
            break;
        case 5:
            // Twice.
            if (Take(request))
                for (const Body& answer : Honest(request)) {
                    Deliver(answer, "twice");
                    Deliver(answer);
                }
            break;
        case 6:
            AnswerAll();
            break;
        case 7:
            if (Take(request))
                Deliver(Refusal(request));
            break;
        case 8:
            // Short: cut after the key at the most.
            if (Take(request))
                for (Body answer : Honest(request)) {
                    const size_t keyEnd = KeyOffset(IdOf(answer)) + 3;
                    answer.resize(std::min(answer.size() - 1, keyEnd + Byte() % 16));
                    Deliver(answer, "short");
                }
            break;
        case 9:
            // An answer with one 32-bit field changed (a record's, or the meters').
            if (Take(request))
                for (Body answer : Honest(request)) {
                    const size_t field = Byte();
                    uint32_t value = 0;
                    for (int i = 0; i < 4; ++i)
                        value |= uint32_t(Byte()) << (8 * i);
                    const size_t at = 5 + 4 * field;
                    if (at + 4 <= answer.size())
                        std::memcpy(answer.data() + at, &value, 4);
                    Deliver(answer);
                }
            break;
        case 10:
            if (!m_History.empty())
                Deliver(m_History.back());
            break;
        case 11:
            if (!m_History.empty())
                Deliver(m_History[Byte() % m_History.size()]);
            break;
        case 12: {
            // An answer before (or without) its request.
            const uint16_t id = kAnswerIds[Byte() % std::size(kAnswerIds)];
            for (const Body& answer : Unbooked(RequestBody(id)))
                Deliver(answer);
            break;
        }
        case 13: {
            // Another machine's answer.
            const uint16_t id = kAnswerIds[Byte() % std::size(kAnswerIds)];
            const uint8_t other = m_byKind == 2 ? 4 : 2;
            m_Session.state.machines[1] = {other, kMachine, 500000, 0, 7000};
            for (const Body& answer : Unbooked(RequestBody(id, other)))
                Deliver(answer);
            break;
        }
        case 14: {
            const uint8_t what = Byte() % 4;
            if (what == 0 && !m_Main.GetLink().CoinInPending())
                m_Main.GetLink().ReqCoinIn(false);  // the deck's insert button
            else if (what == 1 || what == 2)
                PressDoubleUp(what);
            break;
        }
        default:
            if (Byte() % 2)
                PressAutoPlay();
            else
                m_bAutoPlay = false;
            break;
        }
    }

    // The honest server answers every request at once and the player plays on: auto play on,
    // a coin inserted when the money is out, a card taken and its win kept in every double-up.
    void HonestPhase()
    {
        m_bHonest = true;
        // An offer that showed before the honest phase is not one the player saw first show.
        m_bOfferShown = m_Main.m_byDoubleUpOffer && !m_Main.m_byDoubleDue;
        PressAutoPlay();
        const uint32_t start = m_IO.m_dwNow;
        while (Failure().empty() && m_nHonestCycles < 2) {
            AnswerAll();
            if (m_nHonestCycles >= 2 || !Failure().empty())
                return;
            if (m_IO.m_dwNow - start > kHonestBoundMs) {
                Fail("answered honestly, " + std::to_string(m_nHonestCycles) +
                     " full cycles within the bound:" + State() + m_Sender.m_Log.History());
                return;
            }
            const CMorvaneMain& m = m_Main;
            // The player presses as the offer shows; a press in its last step comes too late, so
            // only one made as it first shows must be taken.
            const bool offerShows = m.m_byDoubleUpOffer && !m.m_byDoubleDue;
            if (offerShows && !m.GetLink().AwaitsAnswer()) {
                PressDoubleUp(1);
                m_bOfferTaken |= !m_bOfferShown;
            }
            m_bOfferShown = offerShows;
            if (m.m_byDoubleDue && m.m_nDoubleSteps > 20 && m.m_nValueState == 0)
                PressDoubleUp(1);
            if (m.m_byDoubleDue && m.m_nStageSteps >= 150)
                PressDoubleUp(2);
            if (!m_bAutoPlay)
                PressAutoPlay();
            // Out of money (the insert-coin message shows): a coin, as the deck's button does.
            if (m.m_nCredit < m.m_nBet && m.m_nScore < m.m_nBet && !m.GetLink().CoinInPending())
                m_Main.GetLink().ReqCoinIn(false);
            Step();
        }
    }

    uint8_t m_byKind;
    morvane_test::FakeOwner m_Owner;
    bool m_bAutoPlay = true;  // the deck's switch
    size_t m_nTold = 0;       // the messages the switch has followed
    CheckIO m_IO;
    BodySender m_Sender;
    CMorvaneMain m_Main;
    morvane_test::MorvaneAnswerClient m_Client;
    devserver::PlayAnswers m_Server;
    QueueSession m_Session;
    std::vector<Body> m_History;  // the last answers delivered
    uint32_t m_nSteps = 0;
    cycle_check::ByteStream* m_pStream = nullptr;  // while Run reads it
    size_t m_nOps = 0;
    cycle_check::Coverage* m_pCoverage = nullptr;
    std::map<uint16_t, size_t> m_FullSize;  // of the honest answers
    bool m_bQuiet = false;
    bool m_bHonest = false;
    bool m_bGranted = false;      // in the honest phase, a spin granted and not yet finished
    bool m_bTicketsTold = false;  // in the honest phase, a ticket-out answered
    bool m_bOfferTaken = false;   // in the honest phase, an offered double-up pressed
    bool m_bOfferShown = false;   // the double-up offer showed at the last look
    int m_nHonestCycles = 0;
    std::string m_Failure;
};

// The pairs of answer id and form the game can wait for.
inline void ExpectCoverage(cycle_check::Coverage& coverage)
{
    for (uint16_t id : {23, 24, 25, 26, 27, 30, 33}) {
        for (const char* form : {"accepted", "short", "twice"})
            coverage.Expect(id, form);
        if (id != 23)
            coverage.Expect(id, "refused");
    }
}

// The whole check on bytes: the first chooses the machine's kind (its lowest bit: 4, else 2) and
// whether the stream falls silent for an answer's wait (its second bit: never), the rest is the
// stream; a machine lost in the stream plays the honest phase fresh. Empty when everything held,
// else what failed.
inline std::string CheckMorvaneCycle(const uint8_t* data, size_t size,
                                     cycle_check::Coverage* coverage = nullptr,
                                     cycle_check::SeedTally* tally = nullptr)
{
    if (size == 0)
        return {};
    const uint8_t kind = (data[0] & 1) ? 4 : 2;
    cycle_check::SeedEnd end;
    std::string failure;
    {
        MorvaneCycleCheck check(kind);
        check.Count(coverage);
        failure = check.Run(data + 1, size - 1, (data[0] & 2) != 0);
        end.honestCycles = check.HonestCycles();
        end.freshMachine = failure.empty() && check.Lost();
    }
    if (end.freshMachine) {
        MorvaneCycleCheck fresh(kind);
        failure = fresh.RunHonest();
        end.honestCycles = fresh.HonestCycles();
    }
    if (tally)
        tally->Add(end);
    return failure;
}

}  // namespace morvane_check
