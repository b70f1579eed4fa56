#pragma once
// One networked Morvane machine as a player meets it: the server's answers arrive as message
// bodies through the protocol client's dispatch, the deck's auto-play spins the reels, and each
// game step draws into a recording of pictures and sounds.

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CMachineDuty.h"
#include "HiByteBuffer.h"
#include "MachineTable.h"
#include "morvane_answer_client.h"
#include "morvane_fakes.h"

namespace morvane_test {

using S = MorvaneImageSet;
using Body = std::vector<uint8_t>;

constexpr uint8_t kKind = 2;
constexpr uint16_t kMachine = 7;
constexpr int32_t kCredit = 100000;

inline int32_t Slot(S set, int32_t index = 0)
{
    return MorvaneImageSlot(set, index);
}

inline bool In(const DrawCall& d, S set)
{
    return d.slot >= Slot(set) && d.slot < Slot(static_cast<S>(static_cast<int>(set) + 1));
}

// A picture as the player sees it: its set, where it stands and the size of its source.
using Seen = std::tuple<S, float, float, float, float>;

inline Seen SeenOf(const DrawCall& d, S set)
{
    return {set, d.x, d.y, d.source.right - d.source.left, d.source.bottom - d.source.top};
}

inline void U16(Body& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void U32(Body& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

inline Body Head(uint16_t id, uint8_t kind = kKind)
{
    Body b;
    U16(b, id);
    b.push_back(kind);
    U16(b, kMachine);
    return b;
}

inline void Append(Body& b, const CMorvaneSpinData& record)
{
    uint8_t bytes[CMorvaneSpinData::kSize];
    WriteMorvaneSpinData(record, bytes);
    b.insert(b.end(), std::begin(bytes), std::end(bytes));
}

// A record whose rows show no pattern, with a win in the middle row.
inline CMorvaneSpinData Plain(int32_t win = 0)
{
    CMorvaneSpinData r;
    const int32_t stops[4] = {3, 7, 12, 19};
    std::copy(std::begin(stops), std::end(stops), r.Array);
    r.Win[1] = win;
    r.nWinAmount = win;
    return r;
}

// Each player starts a session of its own: what a machine owed the server in an earlier player's
// play is forgotten before this player's game binds the machine's duty record.
struct FreshSession {
    FreshSession() { g_MachineDuties.Reset(); }
};

// One networked machine in a deck with its auto-play switched on, and a server that answers its
// requests with the records given, one per spin. The server books each spin as the dev server
// does: the bet from the credit while it covers it, else from the score, and the win to the score;
// it pays a ticket out of the score per 5000.
class Player {
public:
    // kind 2 bets 100, kind 4 bets 200.
    explicit Player(std::vector<CMorvaneSpinData> records, uint8_t kind = kKind,
                    int32_t startCredit = kCredit, int32_t startScore = 0)
        : credit(startCredit),
          score(startScore), owner{kind, kMachine}, main{&owner, kind == 4 ? 200 : 100, &io},
          m_byKind(kind), m_Records(std::move(records))
    {
        SeatMorvaneMachine(kind, kMachine);
        main.GetLink().SetSender(&sender);
        Body enter = Head(23);
        U32(enter, uint32_t(credit));
        U32(enter, uint32_t(score));
        Append(enter, CMorvaneSpinData{});
        Deliver(enter);
        main.m_nTopState = 10;
    }
    ~Player() { g_MachineTable.Reset(); }

    Body Head(uint16_t id) const { return morvane_test::Head(id, m_byKind); }

    void Deliver(const Body& body)
    {
        HiByteBuffer buffer(body.data(), int32_t(body.size()));
        client.DispatchMessage(buffer);
    }

    // One step of the game, drawn, then the server's answers to what it asked. Each step is 1/60 s
    // of the game's clock; the deck's auto-play switch goes off when the game tells the player it
    // stopped.
    void Frame()
    {
        io.m_dwNow += (++m_nSteps % 3 == 0) ? 16 : 17;
        if (owner.m_Told.size() > m_nTold) {
            m_nTold = owner.m_Told.size();
            m_byAutoPlay = 0;
        }
        io.m_Draws.clear();
        io.m_Played.clear();
        io.m_Looped.clear();
        io.m_Stopped.clear();
        io.m_Texts.clear();
        main.m_byAutoPlay = m_byAutoPlay;
        main.m_byInStep = 1;
        main.m_byDrawFlag = 1;
        main.Tick(main.m_nTopState);
        for (; m_nSeen < sender.m_Sent.size(); ++m_nSeen)
            Serve(sender.m_Sent[m_nSeen]);
    }

    // The player switches auto play on: a press that asks again what the game gave up.
    void PressAutoPlay()
    {
        m_byAutoPlay = 1;
        main.GetLink().PlayerPressed();
    }

    template <class Condition>
    bool RunUntil(Condition condition, int bound = 6000)
    {
        for (int i = 0; i < bound; ++i) {
            Frame();
            if (condition())
                return true;
        }
        return false;
    }

    std::vector<DrawCall> Drawn(S set) const
    {
        std::vector<DrawCall> out;
        for (const DrawCall& d : io.m_Draws)
            if (In(d, set))
                out.push_back(d);
        return out;
    }

    FreshSession session;
    // The player's money as the server holds it.
    int32_t credit;
    int32_t score;
    // The server's answers to the spin end (26) and the game finish (33).
    bool m_bGrantSpinEnd = true;
    bool m_bGrantGameFin = true;
    // Requests the server refuses this many times more (the spin data, the spin end, the game
    // finish), and requests it never answers.
    std::map<MorvaneRequest, int> refusals;
    std::set<MorvaneRequest> unanswered;
    // Called with each request before the server answers it.
    std::function<void(MorvaneRequest)> beforeServe;
    // The double-up cards the server deals, won or lost, in turn.
    std::vector<bool> cards;
    FakeOwner owner;
    RecordingIO io;
    RecordingSender sender;
    CMorvaneMain main;
    MorvaneAnswerClient client{main};
    uint8_t m_byAutoPlay = 1;

private:
    void Serve(MorvaneRequest request)
    {
        if (beforeServe)
            beforeServe(request);
        if (unanswered.count(request))
            return;
        const bool refuse = refusals[request] > 0;
        if (refuse)
            --refusals[request];
        switch (request) {
        case MorvaneRequest::Enter: {
            Body b = Head(23);
            U32(b, uint32_t(credit));
            U32(b, uint32_t(score));
            Append(b, Plain());
            Deliver(b);
            return;
        }
        case MorvaneRequest::SpinData: {
            if (refuse) {
                Body b = Head(25);
                U32(b, uint32_t(credit));
                U32(b, uint32_t(score));
                b.push_back(0);
                Deliver(b);
                return;
            }
            if (m_nNext >= m_Records.size())
                return;
            const CMorvaneSpinData& record = m_Records[m_nNext++];
            if (credit >= main.m_nBet)
                credit -= main.m_nBet;
            else
                score -= main.m_nBet;
            score += record.nWinAmount;
            Body b = Head(25);
            U32(b, uint32_t(credit));
            U32(b, uint32_t(score));
            b.push_back(1);
            Append(b, record);
            Deliver(b);
            return;
        }
        case MorvaneRequest::SpinEnd: {
            Body b = Head(26);
            b.push_back(m_bGrantSpinEnd && !refuse ? 1 : 0);
            Deliver(b);
            return;
        }
        case MorvaneRequest::TicketOut: {
            const bool paid = score >= CMorvaneMain::kTicketUnit;
            if (paid)
                score -= CMorvaneMain::kTicketUnit;
            Body b = Head(27);
            U32(b, uint32_t(credit));
            U32(b, uint32_t(score));
            b.push_back(paid ? 1 : 0);
            U32(b, 0);
            Deliver(b);
            return;
        }
        case MorvaneRequest::PerformanceValue: {
            // The next card of the list: won doubles the stake (the score gains it once more),
            // lost takes it back from the score.
            const bool won = m_nCard < cards.size() && cards[m_nCard];
            ++m_nCard;
            const int32_t stake = main.m_nWinAmount;
            score += won ? stake : -stake;
            Body b = Head(30);
            b.push_back(1);
            U32(b, sender.m_Values.back().stage);
            U32(b, 7);
            b.push_back(won ? 1 : 0);
            U32(b, uint32_t(won ? 2 * stake : 0));
            Deliver(b);
            return;
        }
        case MorvaneRequest::GameFin: {
            Body b = Head(33);
            b.push_back(m_bGrantGameFin && !refuse ? 1 : 0);
            U32(b, uint32_t(credit));
            U32(b, uint32_t(score));
            Deliver(b);
            return;
        }
        default:
            return;
        }
    }

    uint8_t m_byKind;
    std::vector<CMorvaneSpinData> m_Records;
    size_t m_nNext = 0;
    size_t m_nSeen = 0;
    size_t m_nCard = 0;
    size_t m_nTold = 0;
    uint32_t m_nSteps = 0;
};

inline std::set<Seen> SeenIn(const std::vector<DrawCall>& draws, S set)
{
    std::set<Seen> out;
    for (const DrawCall& d : draws)
        out.insert(SeenOf(d, set));
    return out;
}

}  // namespace morvane_test
