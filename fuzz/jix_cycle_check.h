#pragma once
// The Jix cycle check: one machine of the real game, driven through the protocol client's
// dispatch on a clock the check moves, first by a stream of answers a server may send at any
// moment of the cycle (honest, refused, short, duplicated, another machine's, early, late),
// coin-ins, auto play on and off and long silences; then by an honest server (the dev server's
// play answers) that answers every request it is sent. It fails when an answer no request waited
// for changed the game or made it send; when a request went out again within a second of game
// time or while it still waited for its answer; or when, with the honest server answering, the
// machine neither ended a full cycle within the bound nor told the player and let the machine be
// changed.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ByteBuilder.h"
#include "CDemo.h"
#include "CDemoLink.h"
#include "CJix.h"
#include "CJixSpinData.h"
#include "JixClock.h"
#include "JixDrawSink.h"
#include "JixSender.h"
#include "MachineTable.h"
#include "MessageIds.h"
#include "PlayAnswers.h"
#include "support/game_cycle_check.h"

namespace jix_cycle {

using Bytes = std::vector<uint8_t>;
using devserver::ByteBuilder;

// What the check drives: the game seated in a deck of the lobby, and the player's hands.
struct World {
    CJix* pGame = nullptr;
    // Hands an answer body (id first) to the protocol client as its I/O thread would.
    std::function<void(const Bytes&)> Deliver;
    // The deck's buttons: the coin button and the auto-play switch.
    std::function<void()> PressCoinIn;
    std::function<void(bool)> PressAutoPlay;
    // The lobby's message box is up with something the game told the player.
    std::function<bool()> PlayerTold;
};

// Game time a frame takes (the deck's 60 frames a second), and the longest the honest server may
// take to see a cycle end: the longest presentation (7200 ticks and its closing, about 95 s), an
// unanswered request's wait and a re-enter's (15 s each), the refusal pace, a ticket-out run and a
// coin's flight.
constexpr uint32_t kFrameMs = 17;
constexpr uint32_t kHonestBoundMs = 200000;
constexpr uint16_t kOtherMachine = 43;

class Check {
public:
    explicit Check(World& world)
        : m_world(world), m_log({netmsg::MsgJixEnter, netmsg::MsgJixCoinIn, netmsg::MsgJixPlayStart,
                                 netmsg::MsgJixBonus, netmsg::MsgJixSpinData, netmsg::MsgJixSpinEnd,
                                 netmsg::MsgJixTicketOut, netmsg::MsgJixGameFin},
                                {netmsg::MsgJixCoinIn})
    {
        m_sender.pCheck = this;
        m_world.pGame->SetSender(&m_sender);
        m_world.pGame->SetClock(&m_clock);
        m_world.pGame->SetDrawSink(&m_sink);
    }
    ~Check()
    {
        m_world.pGame->SetSender(nullptr);
        m_world.pGame->SetClock(nullptr);
        m_world.pGame->SetDrawSink(nullptr);
    }
    Check(const Check&) = delete;
    Check& operator=(const Check&) = delete;

    // Runs the stream, then the honest server; the failures found, none when the game held.
    std::vector<std::string> Run(const uint8_t* pData, size_t nSize)
    {
        Demo().m_nEngineState = CDemo::kEngineGame;
        // The game asks for its machine as the deck starts it.
        Link().ReqEnter();
        cycle_check::ByteStream in(pData, nSize);
        for (int nSteps = 0; !in.End() && nSteps < 400; ++nSteps)
            Step(in);
        RunHonest();
        return m_log.Failures();
    }

private:
    struct Sender : CJixSender {
        bool Send(JixRequest request, uint8_t byType, uint16_t wMachine, uint32_t dwValue) override
        {
            return pCheck->OnSend(uint16_t(request), byType, wMachine, dwValue);
        }
        Check* pCheck = nullptr;
    };
    struct Clock : CJixClock {
        uint32_t Now() override { return dwNow; }
        uint32_t dwNow = 0xFFFF0000u;  // wraps within the first minute
    };
    struct NullSink : CJixDrawSink {
        void Draw(CX2DSprite*, const CXSpriteRect*, int, int) override {}
    };
    struct Request {
        uint16_t wId;
        uint8_t byType;
        uint16_t wMachine;
        uint32_t dwValue;
    };
    // The play answers' session: what they send is delivered on the next frame.
    struct Session : devserver::PlaySession {
        void Send(Bytes body) override { out.push_back(std::move(body)); }
        void Log(const std::string&) override {}
        std::vector<Bytes> out;
    };

    // The state an answer may change, compared around every answer no request waited for.
    using Snapshot = std::vector<std::pair<const char*, int64_t>>;

    CDemo& Demo() { return *m_world.pGame->GetEngine(); }
    CDemoLink& Link() { return *Demo().GetLink(); }
    int32_t Machine() const { return m_world.pGame->GetJixMachineNo(); }

    bool OnSend(uint16_t wId, uint8_t byType, uint16_t wMachine, uint32_t dwValue)
    {
        if (m_bInUnaskedAnswer)
            m_log.Fail("answer " + std::to_string(m_wAnswering) +
                       " nobody asked for sent request " + std::to_string(wId));
        // Asking for the machine again forgets what waited for an answer.
        if (wId == netmsg::MsgJixEnter && m_bEnterSeen)
            m_log.ForgetWaiting();
        m_bEnterSeen = m_bEnterSeen || wId == netmsg::MsgJixEnter;
        m_log.Sent(wId, m_clock.dwNow);
        m_requests.push_back({wId, byType, wMachine, dwValue});
        return true;
    }

    Snapshot Take()
    {
        CJix& g = *m_world.pGame;
        CDemo& d = Demo();
        CDemoLink& l = Link();
        return {{"credit", d.m_nCredit},
                {"spins", d.m_nSpinsLeft},
                {"score", d.m_nScore},
                {"overflow", d.m_nScoreOverflow},
                {"credit shown", d.m_nCreditShown},
                {"spins shown", d.m_nSpinsShown},
                {"score shown", d.m_nScoreShown},
                {"phase", d.m_nSpinPhase},
                {"win sum", d.m_nWinSum},
                {"pending win", d.m_nPendingWin},
                {"saved score", d.m_nSavedScore},
                {"shown win", d.m_nShownWin},
                {"presentation", d.m_nPresentationLength},
                {"ticket wanted", d.m_bTicketWanted},
                {"tickets paid", d.m_nTicketsPaid},
                {"flying", d.m_bFlying},
                {"path", d.m_nPathCode},
                {"action", d.m_nActionJix},
                {"stop 0", d.m_anReelStop[0]},
                {"stop 3", d.m_anReelStop[3]},
                {"playing", l.m_bPlaying},
                {"held", l.m_bSpinDataHeld},
                {"spin ended", l.m_bSpinEnded},
                {"credit in", g.m_nCreditIn},
                {"credit played", g.m_nCreditPlayed},
                {"total gift", g.m_nTotalGift},
                {"total tickets", g.m_nTotalTicket},
                {"started", g.m_bFlag},
                {"auto play", g.m_bAutoPlay}};
    }

    // Delivers one answer body of our machine (or another's) and checks what it changed when no
    // request waited for it.
    void Answer(const Bytes& body, bool bOurs)
    {
        const uint16_t wId = uint16_t(body[0] | body[1] << 8);
        const bool bAsked = bOurs && m_log.Answered(wId);
        if (bAsked) {
            m_world.Deliver(body);
            Watch();
            return;
        }
        const Snapshot before = Take();
        m_bInUnaskedAnswer = true;
        m_wAnswering = wId;
        m_world.Deliver(body);
        m_bInUnaskedAnswer = false;
        Watch();
        const Snapshot after = Take();
        if (before != after) {
            std::string detail;
            for (size_t i = 0; i < before.size(); ++i)
                if (before[i].second != after[i].second)
                    detail += std::string(" ") + before[i].first + " " +
                              std::to_string(before[i].second) + "->" +
                              std::to_string(after[i].second);
            m_log.Fail("answer " + std::to_string(wId) + (bOurs ? "" : " for another machine") +
                           " nobody asked for changed the game:",
                       detail);
        }
    }

    void Frame()
    {
        m_clock.dwNow += kFrameMs;
        // As the deck runs the game each frame.
        m_world.pGame->Frame(kFrameMs / 1000.0f);
        Watch();
    }
    // The game's message may give way to the lobby's later ones: whether it was shown is kept.
    void Watch() { m_bTold = m_bTold || m_world.PlayerTold(); }

    void Frames(uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i)
            Frame();
    }

    // --- the stream ---------------------------------------------------------------------------

    static uint32_t Amount(cycle_check::ByteStream& in)
    {
        static const uint32_t kAmounts[] = {0,     50,         100,         4999,
                                            5000,  9900,       10000,       19999,
                                            20000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
        return kAmounts[in.Below(std::size(kAmounts))];
    }
    static Bytes Block(cycle_check::ByteStream& in)
    {
        CJixSpinData d;
        static const int32_t kWins[] = {0, 0, 600, 5000, 20000, -1};
        static const int32_t kLengths[] = {0, 300, 1060, 7200, 100000, -5};
        d.WinSum = kWins[in.Below(std::size(kWins))];
        d.TotalWin = d.WinSum;
        d.ShownWin = d.WinSum;
        d.PendingWin = d.WinSum;
        d.PresentationLength = kLengths[in.Below(std::size(kLengths))];
        for (int32_t& s : d.ReelStop)
            s = int32_t(in.Below(26));
        d.Fever[0] = in.Below(4) == 0;
        d.Fever[5] = int32_t(in.Below(4));
        d.SpecialMode = in.Below(6) == 0 ? 5 : 0;
        d.EventKind = int32_t(in.Below(10));
        d.Hint[0] = int32_t(in.Below(11));
        d.Hint[1] = in.Below(3) == 0 ? 10000 : int32_t(in.Below(40));
        d.Hint[2] = int32_t(in.Below(10));
        d.Hint[3] = int32_t(in.Below(40));
        d.Series[4] = in.Below(2) ? 165 : int32_t(in.Below(200));
        d.ActionJix = int32_t(in.Below(5));
        Bytes block(CJixSpinData::kSize);
        d.Write(block.data());
        return block;
    }

    // An answer of the id for machine wMachine of type byType: accepted or refused, its amounts
    // drawn from the stream.
    static Bytes Body(uint16_t wId, uint8_t byType, uint16_t wMachine, bool bOk,
                      cycle_check::ByteStream& in)
    {
        ByteBuilder b;
        b.U16(wId);
        auto key = [&] { b.U8(byType).U16(wMachine); };
        auto meters = [&] { b.U32(Amount(in)).U32(in.Below(4)).U32(Amount(in)); };
        switch (wId) {
        case netmsg::MsgJixEnter:
            key();
            meters();
            b.Raw(Block(in));
            break;
        case netmsg::MsgJixCoinIn:
            b.U8(bOk ? 0 : 1).U32(Amount(in));
            key();
            if (bOk)
                b.U32(Amount(in));
            break;
        case netmsg::MsgJixPlayStart:
            key();
            b.U8(bOk);
            if (bOk)
                b.U32(in.Below(2) ? 0 : Amount(in));
            meters();
            break;
        case netmsg::MsgJixBonus:
            key();
            meters();
            b.U8(bOk);
            if (bOk)
                b.U32(in.Below(2) ? 100 : Amount(in));
            break;
        case netmsg::MsgJixSpinData:
            key();
            meters();
            b.U8(bOk);
            if (bOk)
                b.Raw(Block(in));
            break;
        case netmsg::MsgJixTicketOut:
            key();
            b.U32(Amount(in)).U32(in.Below(4)).U32(Amount(in)).U8(bOk).U32(in.Below(8));
            break;
        default:  // 19 and 22
            key();
            b.U8(bOk);
            if (bOk)
                meters();
            break;
        }
        return b.Take();
    }

    // The end of the machine key in a body of the id: a short answer is cut after it.
    static size_t KeyEnd(uint16_t wId) { return wId == netmsg::MsgJixCoinIn ? 10 : 5; }

    void StreamAnswer(cycle_check::ByteStream& in)
    {
        static const uint16_t kIds[] = {netmsg::MsgJixEnter,     netmsg::MsgJixCoinIn,
                                        netmsg::MsgJixPlayStart, netmsg::MsgJixBonus,
                                        netmsg::MsgJixSpinData,  netmsg::MsgJixSpinEnd,
                                        netmsg::MsgJixTicketOut, netmsg::MsgJixGameFin};
        // Half the time the answer is one a request waits for, so the stream reaches every
        // phase of the cycle; otherwise any id.
        uint16_t wId = kIds[in.Below(std::size(kIds))];
        if (in.Below(2))
            for (uint16_t w : kIds)
                if (m_log.Waiting(w) && in.Below(2)) {
                    wId = w;
                    break;
                }
        const uint8_t byVariant = uint8_t(in.Below(8));
        const uint16_t wMachine = byVariant == 4 ? kOtherMachine : uint16_t(Machine());
        const uint8_t byType = byVariant == 5 ? 2 : 1;
        const bool bOurs = byVariant != 4 && byVariant != 5;
        Bytes body = Body(wId, byType, wMachine, byVariant != 1, in);
        if (byVariant == 2) {
            const size_t nKeep = KeyEnd(wId) + in.Below(uint32_t(body.size() - KeyEnd(wId)));
            body.resize(nKeep);
        }
        Answer(body, bOurs);
        if (byVariant == 3)
            Answer(body, bOurs);
    }

    void Step(cycle_check::ByteStream& in)
    {
        switch (in.Below(10)) {
        case 0:
        case 1:
        case 2:
        case 3:
            StreamAnswer(in);
            return;
        case 4:
        case 5:
            Frames(1 + in.Byte());
            return;
        case 6:  // a silence longer than an answer's wait
            Frames((15000 + in.Below(16) * 1000) / kFrameMs);
            return;
        case 7:
            m_world.PressCoinIn();
            Watch();
            return;
        case 8:
            PressAutoPlay();
            return;
        default:
            m_world.PressAutoPlay(false);
            return;
        }
    }

    // Switching auto play on is the player's press that asks again.
    void PressAutoPlay()
    {
        m_log.PlayerPressed();
        m_world.PressAutoPlay(true);
        Watch();
    }

    // --- the honest server ----------------------------------------------------------------------

    void RunHonest()
    {
        devserver::PlayAnswers answers = devserver::DefaultPlayAnswers();
        Session session;
        session.state.loggedIn = true;
        session.state.money = 1000000000;
        devserver::answers::MachineRow& row = session.state.machines[1];
        row.gameType = 1;
        row.number = uint16_t(Machine());
        // It keeps the meters the lobby holds where an honest server could have them.
        auto honest = [](int32_t n) { return n >= 0 && n <= 1000000 ? uint32_t(n) : 0u; };
        if (const CMachineState* pRow = g_MachineTable.Find(1, Machine())) {
            row.credit = honest(pRow->m_nCredit);
            row.win = honest(pRow->m_nWin);
            row.score = honest(pRow->m_nScore);
        }
        // The server tells the lobby the player's money.
        g_MachineTable.m_nMoney = int32_t(session.state.money);
        // Requests of the stream went to no server; from here every request is answered.
        size_t nServed = m_requests.size();
        auto serve = [&] {
            for (Bytes& body : session.out)
                Answer(body, true);
            session.out.clear();
            for (; nServed < m_requests.size(); ++nServed) {
                const Request& r = m_requests[nServed];
                ByteBuilder b;
                b.U16(r.wId).U8(r.byType).U16(r.wMachine);
                if (r.wId == netmsg::MsgJixBonus)
                    b.U32(r.dwValue);
                answers.Answer(session, b.Take());
            }
        };
        // The player waits for the coin button to take a coin (at most the two waits of an
        // unanswered request), puts a coin in, waits for it and switches auto play on.
        auto waitIdle = [&] {
            for (uint32_t t = 0; t < 2 * 16000 && !m_world.pGame->IsIdle(); t += kFrameMs) {
                serve();
                Frame();
            }
        };
        waitIdle();
        m_world.PressCoinIn();
        waitIdle();
        PressAutoPlay();
        const uint32_t dwStart = m_clock.dwNow;
        while (m_clock.dwNow - dwStart < kHonestBoundMs) {
            const int32_t nPhase = Demo().m_nSpinPhase;
            serve();
            if (nPhase == 40 && Demo().m_nSpinPhase == 0)
                return;  // a full cycle ended
            Frame();
        }
        if (!(m_bTold && m_world.pGame->IsOutOfCredit()))
            m_log.Fail("no cycle ended with an honest server, and the player was not told",
                       " (phase " + std::to_string(Demo().m_nSpinPhase) + ", spins " +
                           std::to_string(Demo().m_nSpinsLeft) + ", credit " +
                           std::to_string(Demo().m_nCredit) + ", score " +
                           std::to_string(Demo().m_nScore) + ", ticket " +
                           std::to_string(Demo().m_bTicketWanted) + ")");
    }

    World& m_world;
    cycle_check::RequestLog m_log;
    Sender m_sender;
    Clock m_clock;
    NullSink m_sink;
    std::vector<Request> m_requests;
    bool m_bInUnaskedAnswer = false;
    uint16_t m_wAnswering = 0;
    bool m_bEnterSeen = false;
    bool m_bTold = false;
};

// Runs the check on the stream; the failures found, one per line, or "" when the game held.
inline std::string RunCheck(World& world, const uint8_t* pData, size_t nSize)
{
    Check check(world);
    std::string out;
    for (const std::string& line : check.Run(pData, nSize))
        out += line + "\n";
    return out;
}

}  // namespace jix_cycle
