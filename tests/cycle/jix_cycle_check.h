#pragma once
// The Jix cycle check: one machine of the real game in a lobby deck, driven through the protocol
// client's dispatch on a clock the check moves, first by a stream of answers a server may send at
// any moment of the cycle (the answer to the request waiting in every form: accepted, refused,
// short, twice; made-up ones, another machine's, early, late), coin-ins, auto play on and off and
// long silences; then by an honest server (the dev server's play answers) for two full cycles.
// It judges by the shared wire (cycle/game_cycle_check.h): an answer no request waited for,
// judged from the requests sent, must change nothing the player or server sees; requests keep
// their pace and their bound; a lost machine must have had its enter fail or three re-enters;
// what the player sees (credit, score, spins, the row, the lobby's labels) is always a value an
// awaited answer carried whole, or what was shown before, and shows what such an answer carried
// as the game takes it (a spin's score by its cycle's end); a machine told lost shows auto play
// off; and each honest cycle must leave what the player sees as the server keeps it. The honest
// phase may play a server model and an interruption on its first winning spin
// (cycle/jix_cycle_books.h): then no win shows while its reels turn, the score shown never goes
// back during the cycle, the win counts up, and a game finish follows its spin end accepted.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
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
#include "cycle/cycle_count_up.h"
#include "cycle/cycle_ledger.h"
#include "cycle/cycle_lobby.h"
#include "cycle/cycle_lobby_answers.h"
#include "cycle/cycle_lost_press.h"
#include "cycle/cycle_odd_win.h"
#include "cycle/cycle_purse.h"
#include "cycle/game_cycle_check.h"
#include "cycle/jix_cycle_books.h"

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
    // The text of a message box that opened (which is closed), empty when none is open.
    std::function<std::string()> TakeBox;
    // What the lobby shows and keeps of the machine (cycle_check::LobbyView).
    std::function<cycle_check::View()> View;
    // Seats a fresh machine of the same number in the deck: its game.
    std::function<CJix*()> Reseat;
    // The lobby's own requests the protocol client sent its server since the last call (none
    // reach a server when unset).
    std::function<std::vector<Bytes>()> TakeLobbyRequests;
};

// The ids whose answers the game waits for.
inline const std::set<uint16_t> kAnswered = {
    netmsg::MsgJixEnter,    netmsg::MsgJixCoinIn,  netmsg::MsgJixPlayStart, netmsg::MsgJixBonus,
    netmsg::MsgJixSpinData, netmsg::MsgJixSpinEnd, netmsg::MsgJixTicketOut, netmsg::MsgJixGameFin};

// The ids the game's wire is judged by.
inline const cycle_check::WireIds kWireIds{netmsg::MsgJixEnter,
                                           netmsg::MsgJixSpinData,
                                           netmsg::MsgJixGameFin,
                                           kAnswered,
                                           {netmsg::MsgJixCoinIn}};

// The answers that carry the machine's score (a spin data's is the one before its win).
inline const std::set<uint16_t> kScoreAnswers = {netmsg::MsgJixEnter,     netmsg::MsgJixPlayStart,
                                                 netmsg::MsgJixBonus,     netmsg::MsgJixSpinEnd,
                                                 netmsg::MsgJixTicketOut, netmsg::MsgJixGameFin};

// The whole length of an accepted answer of the id, and where its flag is (0: none).
inline size_t FullSize(uint16_t wId)
{
    switch (wId) {
    case netmsg::MsgJixEnter:
        return 17 + CJixSpinData::kSize;
    case netmsg::MsgJixCoinIn:
        return 14;
    case netmsg::MsgJixSpinData:
        return 18 + CJixSpinData::kSize;
    default:
        return wId == netmsg::MsgJixSpinEnd || wId == netmsg::MsgJixGameFin ? 18 : 22;
    }
}
inline size_t FlagAt(uint16_t wId)
{
    switch (wId) {
    case netmsg::MsgJixEnter:
        return 0;
    case netmsg::MsgJixCoinIn:
        return 2;
    case netmsg::MsgJixBonus:
    case netmsg::MsgJixSpinData:
    case netmsg::MsgJixTicketOut:
        return 17;
    default:
        return 5;
    }
}

// An enter answer whose block is whole and in range: the machine's state.
inline bool WholeEnter(const Bytes& a)
{
    CJixSpinData d;
    return a.size() >= FullSize(netmsg::MsgJixEnter) && d.Read(a.data() + 17, a.size() - 17) &&
           !d.RangeCheck();
}

// What an answer carries whole for the player to see (from its bytes alone): the machine's
// credit, spins and score (all three or none), the player's money and gift tickets, and a spin
// block's saved score and pending win.
struct Carried {
    bool meters = false;
    bool creditOnly = false;  // a coin-in writes only the credit
    int32_t credit = 0, spins = 0, score = 0;
    bool money = false;
    int32_t nMoney = 0;
    bool tickets = false;
    int32_t nTickets = 0;
    bool block = false;
    CJixSpinData spin;
    bool bonus = false;  // a granted bonus or play start's value, shown on the score
    int32_t value = 0;
    // The answer's score is the one shown from then on (every whole answer that carries it: an
    // enter, a play start, a bonus, a spin end, a ticket-out, a game-fin): a spin's count-up
    // waiting or running no longer stands.
    bool scoreSet = false;
};
inline Carried CarriedBy(const Bytes& a)
{
    Carried c;
    const uint16_t wId = uint16_t(a[0] | a[1] << 8);
    auto meters = [&](size_t at) {
        if (a.size() < at + 12)
            return false;
        c.meters = true;
        c.credit = int32_t(cycle_check::U32At(a, at));
        c.spins = int32_t(cycle_check::U32At(a, at + 4));
        c.score = int32_t(cycle_check::U32At(a, at + 8));
        return true;
    };
    switch (wId) {
    case netmsg::MsgJixEnter:
        // A block out of range fails the enter, but the meters before it came whole: the
        // protocol client writes them to the row.
        if (a.size() >= FullSize(wId))
            c.scoreSet = meters(5);
        break;
    case netmsg::MsgJixCoinIn: {
        const cycle_check::CoinInCarries coin = cycle_check::CoinInAnswer(a);
        c.money = coin.money;
        c.nMoney = coin.nMoney;
        c.creditOnly = coin.credit;
        c.credit = coin.nCredit;
        break;
    }
    case netmsg::MsgJixPlayStart:
        if (a.size() > 5 && a[5] != 0 && meters(10)) {
            c.scoreSet = c.bonus = true;
            c.value = int32_t(cycle_check::U32At(a, 6));
        } else if (a.size() > 5 && a[5] == 0) {
            c.scoreSet = meters(6);
        }
        break;
    case netmsg::MsgJixBonus:
        if (a.size() > 17 && (a[17] == 0 || a.size() >= 22)) {
            c.scoreSet = meters(5);
            if (a[17] != 0) {
                c.bonus = true;
                c.value = int32_t(cycle_check::U32At(a, 18));
            }
        }
        break;
    case netmsg::MsgJixSpinData:
        // A granted block out of range counts as a refusal: its meters stand, its scores not.
        if (a.size() > 17 && a[17] == 0)
            meters(5);
        else if (a.size() >= FullSize(wId))
            c.block = meters(5) && CJixSpinData::ReadWhole(a.data() + 18, a.size() - 18, c.spin);
        break;
    case netmsg::MsgJixTicketOut:
        if (a.size() >= 22) {
            c.scoreSet = meters(5);
            c.tickets = true;
            c.nTickets = int32_t(cycle_check::U32At(a, 18));
        }
        break;
    default:  // 19 and 22
        if (a.size() > 5 && a[5] != 0)
            c.scoreSet = meters(6);
        break;
    }
    return c;
}

// The form of an answer of the machine, as its bytes show it.
inline std::string FormOf(const Bytes& a)
{
    const uint16_t wId = uint16_t(a[0] | a[1] << 8);
    if (wId == netmsg::MsgJixEnter && a.size() >= FullSize(wId) && !WholeEnter(a))
        return "out of range";
    const size_t at = FlagAt(wId);
    if (at && a.size() > at) {
        const bool bOk = wId == netmsg::MsgJixCoinIn ? a[at] == 0 : a[at] != 0;
        if (!bOk)
            return "refused";
    }
    if (a.size() < FullSize(wId))
        return "short";
    if (wId == netmsg::MsgJixSpinData) {
        CJixSpinData d;
        if (d.Read(a.data() + 18, CJixSpinData::kSize) && d.WinSum > 0)
            return "accepted win";
    }
    return "accepted";
}

// Whether the answer takes its request: an enter answer when it is complete, any other when its
// flag says so (a short answer may still carry it).
inline bool Accepts(const Bytes& a)
{
    const uint16_t wId = uint16_t(a[0] | a[1] << 8);
    const size_t at = FlagAt(wId);
    if (at == 0)
        return WholeEnter(a);
    return a.size() > at && (wId == netmsg::MsgJixCoinIn ? a[at] == 0 : a[at] != 0);
}

// The pairs of answer id and form the game can wait for.
inline void ExpectCoverage(cycle_check::Coverage& coverage)
{
    for (uint16_t wId : kAnswered) {
        for (const char* form : {"accepted", "short", "twice"})
            coverage.Expect(wId, form);
        if (wId != netmsg::MsgJixEnter)
            coverage.Expect(wId, "refused");
    }
    coverage.Expect(netmsg::MsgJixSpinData, "accepted win");
    for (uint16_t wId : cycle_check::kCutLobbyIds)
        coverage.Expect(wId, "cut in the lobby");
}

// Game time a frame takes (the deck's 60 frames a second), and the longest the honest server may
// take to see a cycle end: the longest presentation (7200 ticks and its closing, about 95 s), an
// unanswered request's wait and a re-enter's (15 s each), the refusal pace, a ticket-out run and a
// coin's flight.
constexpr uint32_t kFrameMs = 17;
// The game shows what an answer carried as it takes it: game time within which it must show.
constexpr uint32_t kShowMs = 3 * kFrameMs;
constexpr uint32_t kHonestBoundMs = 200000;
constexpr uint16_t kOtherMachine = 43;
constexpr uint32_t kStreamMoney = 1000000000;
// A late answer refusing an exchange (107, code 3): it opens a box of its own.
inline const std::vector<uint8_t> kExchangeRefused = {107, 0, 3};
// A ticket-out run asks for a ticket every 200 of the game's ticks (60 a second, run 1.45 times
// as fast: 2299 ms), a refused one once its refusal's pace (a second) passed: at the latest at the
// run's next ask after that, a frame or two later as the ticks fall.
constexpr uint32_t kTicketOutAgainMs = 1000 + 2299 + 2 * kFrameMs;
// The honest server's price of a play start, and the score a gift ticket takes.
constexpr int32_t kPlayCost = 100;
constexpr int32_t kTicketScore = 5000;

class Check {
public:
    // `books` and `interruption`: the honest phase's server model and what it plays on its first
    // winning spin (none: the dev server's books as they are).
    Check(World& world, cycle_check::Coverage* pCoverage, const Books* pBooks = nullptr,
          Interruption interruption = Interruption::kNone)
        : m_world(world), m_pCoverage(pCoverage), m_answers(devserver::DefaultPlayAnswers())
    {
        if (pBooks)
            m_pModel = std::make_unique<ModelServer>(*pBooks, interruption);
        m_sender.pCheck = this;
        m_session.state.loggedIn = true;
        m_session.state.money = 1000000000;
        m_ledger.Purse(m_session.state.money, 0);
        Attach();
    }
    ~Check() { Detach(); }
    Check(const Check&) = delete;
    Check& operator=(const Check&) = delete;

    // Runs the stream (with silences longer than an answer's wait unless bQuiet), then the honest
    // server on the stream's machine, or on a fresh one when it was lost; the failures found,
    // none when the game held.
    std::vector<std::string> Run(const uint8_t* pData, size_t nSize, bool bQuiet)
    {
        m_bQuiet = bQuiet;
        Start();
        cycle_check::ByteStream in(pData, nSize);
        for (int nSteps = 0; !in.End() && nSteps < 400 && Fine(); ++nSteps)
            Step(in);
        if (Fine() && m_wire.LostShown())
            Fresh();
        if (Fine())
            RunHonest();
        if (m_pCoverage)
            m_pCoverage->Forget();
        // The player's data asked for last is answered: the next run's lobby may ask again.
        ServePurse();
        std::vector<std::string> out = m_wire.Failures();
        out.insert(out.end(), m_failures.begin(), m_failures.end());
        return out;
    }
    // A server of the shape in place of a stream, for the shape's time: the player puts a coin in
    // and switches auto play on. Then the honest server as after a stream; the failures found.
    std::vector<std::string> RunShaped(const cycle_check::Shape& shape)
    {
        m_pShaped = std::make_unique<cycle_check::ShapedServer>(shape);
        Start();
        PlayerStarts();
        const uint32_t dwStart = m_clock.dwNow;
        while (m_pShaped->Holds(dwStart, m_clock.dwNow, m_wire) && Fine()) {
            ServeFrame();
            Frame();
        }
        const std::string failure = m_pShaped->End(m_wire);
        if (Fine() && !failure.empty())
            Fail(failure);
        if (Fine() && m_wire.LostShown())
            Fresh();
        if (Fine())
            RunHonest();
        // The player's data asked for last is answered: the next run's lobby may ask again.
        ServePurse();
        std::vector<std::string> out = m_wire.Failures();
        out.insert(out.end(), m_failures.begin(), m_failures.end());
        return out;
    }
    // A server whose wins are odd and whose answers that carry the score (a spin end, a game
    // finish, a play start, a bonus, a ticket-out) come only once a win's count-up has ended and
    // settled (cycle/cycle_odd_win.h), for the honest phase's cycles: before each of those
    // answers, the score and credit shown are the server's. While a win counts up, the play starts
    // and bonuses it holds are answered cut short, which must not move the score shown back. The
    // failures found.
    std::vector<std::string> RunOddWin()
    {
        m_pOddWin = std::make_unique<cycle_check::OddWinServer>();
        Start();
        RunHonest();
        if (Fine() && m_pOddWin->WinsJudged() == 0)
            Fail("no odd win's count-up was judged at its end" + m_wire.History());
        if (Fine() && m_nCut == 0)
            Fail("no play start, bonus or ticket-out was answered cut during a count-up" +
                 m_wire.History());
        // The player's data asked for last is answered: the next run's lobby may ask again.
        ServePurse();
        std::vector<std::string> out = m_wire.Failures();
        out.insert(out.end(), m_failures.begin(), m_failures.end());
        return out;
    }
    cycle_check::SeedEnd End() const { return m_end; }
    // The honest phase played its model's interruption and ended a cycle after it.
    bool Interrupted() const { return m_bInterrupted; }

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
    // The play answers' session: what they send is delivered on the next frame.
    struct Session : devserver::PlaySession {
        void Send(Bytes body) override { out.push_back(std::move(body)); }
        void Log(const std::string&) override {}
        std::vector<Bytes> out;
    };

    // The state an answer may change, compared around every answer no request waited for.
    using Snapshot = cycle_check::Snapshot;

    CDemo& Demo() { return *m_world.pGame->GetEngine(); }
    CDemoLink& Link() { return *Demo().GetLink(); }
    int32_t Machine() const { return m_world.pGame->GetJixMachineNo(); }
    // The honest phase's answers come from a model's server.
    bool Modelled() const { return m_pModel && m_bHonest; }
    bool Fine() const { return m_wire.Failures().empty() && m_failures.empty(); }
    void Fail(const std::string& what)
    {
        if (m_failures.empty())
            m_failures.push_back(what + " (game ms " + std::to_string(m_clock.dwNow) + ")");
    }

    void Attach()
    {
        m_world.pGame->SetSender(&m_sender);
        m_world.pGame->SetClock(&m_clock);
        m_world.pGame->SetDrawSink(&m_sink);
    }
    void Detach()
    {
        m_world.pGame->SetSender(nullptr);
        m_world.pGame->SetClock(nullptr);
        m_world.pGame->SetDrawSink(nullptr);
    }
    // The machine as the server keeps it, and the game asking for it as the deck starts it.
    void Start()
    {
        devserver::answers::MachineRow& row = m_session.state.machines[1];
        row = {1, uint16_t(Machine()), 0, 0, 0};
        if (const CMachineState* pRow = g_MachineTable.Find(1, Machine()))
            row.credit = uint32_t(std::max(pRow->m_nCredit, 0));
        m_ledger.Seat(row.credit, row.score);
        if (m_pModel)
            m_pModel->Reset();
        Enter();
    }
    // The game asks for the machine the server keeps as the deck starts it.
    void Enter()
    {
        const devserver::answers::MachineRow& row = m_session.state.machines[1];
        m_rowAtEnter = row;
        Demo().m_nEngineState = CDemo::kEngineGame;
        m_book = {};
        m_owed.DropAll();
        m_spinScores.clear();
        m_countUp.Ended();
        m_book.Start(Shown());
        // The server keeps the credit the lobby's row shows: the game may show it before the
        // enter answer brings it (a refused coin-in shows the row's credit).
        m_book.Sent("credit shown", int32_t(row.credit));
        Link().ReqEnter();
    }
    // The stream's machine was lost: the player takes a fresh one.
    void Fresh()
    {
        m_end.Lost(m_wire);
        Detach();
        m_world.pGame = m_world.Reseat();
        m_wire = NewWire();
        m_requests.clear();
        m_nServed = 0;
        m_session.out.clear();
        m_pending.clear();
        m_bSpinGranted = false;
        m_bSpinOpen = false;
        m_nUnbooked = 0;
        m_press = {};
        m_lostPress = {};
        m_meeting.Reset();
        m_off = {};
        m_ledger.Forget();
        m_win = {};
        Attach();
        Start();
    }
    // The machine lost while a model's server played its interruption: the player presses auto
    // play on it (which must answer), leaves it for another and takes it again. The server's books
    // and what the machine owes stay.
    void TakeAgain()
    {
        PressAutoPlay();
        for (uint32_t t = 0; t < 4000 && Fine(); t += kFrameMs) {
            ServeFrame();
            Frame();
        }
        if (!Fine())
            return;
        Detach();
        m_world.pGame = m_world.Reseat();
        m_wire = NewWire();
        m_requests.clear();
        m_nServed = 0;
        m_session.out.clear();
        m_pending.clear();
        m_bSpinOpen = false;
        m_nUnbooked = 0;
        m_press = {};
        m_lostPress = {};
        m_meeting.Reset();
        m_off = {};
        m_pModel->TakenAgain();
        m_win = {};
        Attach();
        Enter();
    }
    static cycle_check::Wire NewWire() { return cycle_check::Wire(kWireIds); }

    bool OnSend(uint16_t wId, uint8_t byType, uint16_t wMachine, uint32_t dwValue)
    {
        m_wire.Sent(wId, m_clock.dwNow);
        // A game finish follows its spin's end accepted (or the one owed from before an enter), or
        // goes right behind its spin end while that waits for its answer.
        if (wId == netmsg::MsgJixGameFin && !m_bEndConfirmed &&
            !m_wire.Waiting(netmsg::MsgJixSpinEnd))
            Fail("a game finish (22) was sent for a spin whose end (19) the server never accepted" +
                 m_wire.History());
        const std::string failure = m_off.Sent(wId == netmsg::MsgJixPlayStart,
                                               cycle_check::AutoPlayShown(m_world.pGame), m_wire);
        if (!failure.empty())
            Fail(failure);
        ByteBuilder b;
        b.U16(wId).U8(byType).U16(wMachine);
        if (wId == netmsg::MsgJixBonus)
            b.U32(dwValue);
        m_requests.push_back(b.Take());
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

    // Delivers one answer body of our machine (or another's) and checks, when no request waited
    // for it, that it changed nothing the player or the server can see. `pszForm` names the form
    // the stream chose, else the bytes' form is counted.
    void Answer(const Bytes& body, bool bOurs, const char* pszForm = nullptr)
    {
        if (body.size() < 2)
            return;
        const uint16_t wId = uint16_t(body[0] | body[1] << 8);
        const std::string form = bOurs ? FormOf(body) : "";
        const bool bAsked = bOurs && m_wire.Arrives(wId, Accepts(body), m_clock.dwNow);
        if (m_world.TakeLobbyRequests && cycle_check::PurseCut(body))
            m_purseOwed.Cut(m_clock.dwNow);
        if (bAsked && m_pCoverage)
            m_pCoverage->Reached(wId, pszForm ? pszForm : form);
        // An answer that carries the score, whole or cut, while the spin's win counts up.
        if (bAsked && m_pCoverage && m_countUp.Running() && kScoreAnswers.count(wId))
            m_pCoverage->Reached(wId, form == "short" ? "cut during a count-up"
                                                      : "whole during a count-up");
        m_told.Answer(body, bAsked, m_bHonest, bOurs);
        if (bAsked) {
            if (wId == netmsg::MsgJixTicketOut && !Accepts(body))
                m_press.RefusedPaced(m_clock.dwNow, kTicketOutAgainMs);
            const int32_t nScoreShown = Demo().m_nScoreShown;
            m_world.Deliver(body);
            if (wId == netmsg::MsgJixSpinEnd && form == "accepted")
                m_bEndConfirmed = true;
            if (wId == netmsg::MsgJixSpinData && CarriedBy(body).block)
                m_bEndConfirmed = false;
            if (Modelled())
                Presented(body, nScoreShown);
            Record(body, nScoreShown);
            Settle(body, form);
            Watch();
            Judge();
            // A cycle counts when its spin was granted in the honest phase with no answer of
            // before still on its way (a shaped server's held back ones came first).
            if (wId == netmsg::MsgJixSpinData && form != "refused" && form != "short" &&
                m_bHonest && !(m_pShaped && m_pShaped->Holding()))
                m_bSpinGranted = true;
            // The answers a model's server held until the re-enter's come after it.
            if (wId == netmsg::MsgJixEnter && form == "accepted" && Modelled())
                for (const Bytes& late : m_pModel->TakeLate())
                    Answer(late, true);
            // The meters are compared once the answers the server gave with this one are in. A
            // model's server ends a cycle also by refusing its game finish: the enter's meters
            // stand, compared at once (the server gave nothing with it, and a ticket-out the
            // refusal lets start cashes the spins shown).
            if (wId == netmsg::MsgJixGameFin &&
                (form == "accepted" || (form == "refused" && Modelled())) && m_bSpinGranted) {
                m_bSpinGranted = false;
                if (Modelled())
                    JudgeCountedUp();
                ++m_end.honestCycles;
                if (form == "refused" && Fine())
                    CompareMeters();
                else
                    m_bCompareDue = true;
            }
            return;
        }
        Watch();
        const cycle_check::PurseCarried purse = cycle_check::PurseOf(body);
        const std::string detail = cycle_check::DeliverStray(
            m_wire, [this] { return Take(); }, [this] { return m_world.View(); },
            [&] { m_world.Deliver(body); }, [this] { return m_world.TakeBox(); }, purse);
        cycle_check::BookPurse(m_book, purse);
        if (!detail.empty())
            Fail("answer " + std::to_string(wId) + (bOurs ? "" : " for another machine") +
                 " nobody asked for changed:" + detail);
    }

    // What the player sees: the game's credit, spins and score, the machine row and the lobby's
    // labels.
    cycle_check::View Shown()
    {
        return cycle_check::PlayerView(Demo().m_nCreditShown, Demo().m_nSpinsShown,
                                       Demo().m_nScoreShown, m_world.View());
    }
    static std::string Capped(int64_t nScore)
    {
        return std::to_string(std::min<int64_t>(nScore, CDemo::kScoreCap));
    }
    // The book takes what an awaited answer carried whole: the values its handling may show.
    // nScoreShown: the score shown before it (a bonus or play start's value is shown on it).
    void Record(const Bytes& a, int32_t nScoreShown)
    {
        const Carried c = CarriedBy(a);
        const uint16_t wId = uint16_t(a[0] | a[1] << 8);
        // An enter that finds a granted spin's round open, its end not accepted, carries the
        // round on: its score sets where the count-up ends, as any answer's during the round.
        const bool bCarried =
            wId == netmsg::MsgJixEnter && m_bSpinOpen && !m_bSpinEndTaken && WholeEnter(a);
        const bool bBlock = c.block && !bCarried;
        if (bBlock)
            m_bSpinOpen = true;
        if (bBlock || (wId == netmsg::MsgJixSpinEnd && c.scoreSet))
            m_bSpinEndTaken = !bBlock;
        // Where a spin's count-up ends: the server's score and the part of the win it has not
        // booked (its score at the spin data short of the win; booked with an accepted spin end
        // that raised the score by it, and settled with the game finish or an enter).
        if (bBlock) {
            const int64_t nWin = c.spin.PendingWin;
            const int64_t nWithWin =
                std::min<int64_t>(int64_t(c.spin.SavedScore) + nWin, CDemo::kScoreCap);
            m_nUnbooked = nWin > 0 && nWin <= 49999 && c.score < nWithWin ? nWin : 0;
            m_spinPending = {nWin > 0 && nWin <= 49999 ? nWin : 0};
        } else if ((wId == netmsg::MsgJixSpinEnd || bCarried) && c.scoreSet && m_nUnbooked > 0) {
            const int64_t nBooks =
                std::min<int64_t>(m_nServerScore + m_nUnbooked, CDemo::kScoreCap) - m_nServerScore;
            if (nBooks > 0 && int64_t(c.score) - m_nServerScore >= nBooks)
                m_nUnbooked = 0;
        }
        if ((wId == netmsg::MsgJixGameFin || wId == netmsg::MsgJixEnter) && c.scoreSet &&
            !bCarried) {
            m_bSpinOpen = false;
            m_nUnbooked = 0;
        }
        if (c.meters)
            m_nServerScore = c.score;
        // What the answer owes the player once taken (a lost machine owes nothing; an enter that
        // failed owes only the row its meters were written to).
        const bool bOwes = !m_wire.LostShown();
        const bool bShows = bOwes && (wId != netmsg::MsgJixEnter || WholeEnter(a));
        const uint32_t dwDue = m_clock.dwNow + kShowMs;
        const std::string from = "answer " + std::to_string(wId);
        if (c.meters || c.creditOnly) {
            m_book.Sent("credit shown", c.credit);
            m_book.Sent("row credit", c.credit);
            if (bShows)
                m_owed.Owe("credit shown", c.credit, dwDue, from);
            if (bOwes)
                m_owed.Owe("row credit", c.credit, dwDue, from);
        }
        if (c.meters) {
            // The spins shown count one down as a spin starts, and a ticket-out cashes them; a
            // refusal after either shows the answer's spins again.
            const std::vector<std::string> spins = {std::to_string(c.spins),
                                                    std::to_string(int64_t(c.spins) - 1), "0"};
            m_book.SentTogether("spins shown", spins);
            m_book.Sent("row win", c.spins);
            m_book.Sent("row score", c.score);
            if (bShows)
                m_owed.Owe("spins shown", spins, dwDue, from);
            if (bOwes) {
                m_owed.Owe("row win", c.spins, dwDue, from);
                m_owed.Owe("row score", c.score, dwDue, from);
            }
        }
        // The scores one answer allows are booked together: showing one of them (a bonus on the
        // score shown) leaves the others (the server's score a later refusal shows) standing.
        std::vector<std::string> scores;
        if (c.meters)
            scores.push_back(Capped(c.score));
        std::string kept;  // the score shown, which the answer may leave as it is
        if (bBlock) {
            // The spin's win counts up from the saved score to the score it leads to.
            m_spinScores = {Capped(c.spin.SavedScore)};
            m_countUp.Ended();
            if (c.spin.PendingWin > 0 && c.spin.PendingWin <= 49999) {
                m_spinScores.push_back(Capped(int64_t(c.spin.SavedScore) + c.spin.PendingWin));
                m_countUp.Started(std::stoll(m_spinScores[0]), std::stoll(m_spinScores[1]),
                                  nScoreShown);
            }
        } else if (c.scoreSet && m_bSpinOpen) {
            // The count-up goes on to where the answer sets its end, from the score before the
            // win's part still to show; the score shown is not taken back while that end lies at
            // or above it.
            const int64_t nEnd =
                std::min<int64_t>(int64_t(c.score) + m_nUnbooked, CDemo::kScoreCap);
            // Where the count-up started and ended before the answer no longer stand: it ends
            // where the answer's score says, from the score shown or the one before the win.
            m_spinScores = {Capped(nEnd)};
            // Nor do the scores sent before it: only the score shown may stay.
            m_book.Forget("score shown");
            scores.push_back(Capped(nScoreShown));
            for (const int64_t nPending : m_spinPending)
                m_spinScores.push_back(Capped(std::max<int64_t>(nEnd - nPending, 0)));
            if (nEnd >= nScoreShown) {
                kept = Capped(nScoreShown);
                // Kept, the score shown leaves that much of the win to count.
                if (m_spinPending.size() < 16)
                    m_spinPending.push_back(nEnd - nScoreShown);
            }
            m_countUp.Ended();
        } else if (c.scoreSet) {
            m_spinScores.clear();
            m_countUp.Ended();
        }
        // The spin's count-up plays after the answers that come while it waits or runs: its
        // scores stand beside theirs.
        if (!scores.empty())
            scores.insert(scores.end(), m_spinScores.begin(), m_spinScores.end());
        if (c.bonus && c.value > 0) {
            const int64_t n = wId == netmsg::MsgJixBonus ? int64_t(nScoreShown) + c.value
                                                         : int64_t(nScoreShown) - c.value;
            scores.push_back(Capped(std::max<int64_t>(n, INT32_MIN)));
        }
        if (!scores.empty())
            m_book.SentTogether("score shown", scores);
        // The answers that set the score show it (a spin's block shows its score as its win
        // counts up, by the cycle's end).
        if (!scores.empty() && (c.scoreSet || (c.bonus && c.value > 0)) && bShows) {
            if (!kept.empty())
                scores.push_back(kept);
            m_owed.Owe("score shown", scores, dwDue, from);
        }
        if (c.money) {
            m_book.Sent("money label", cycle_check::Thousands(c.nMoney));
            if (bOwes)
                m_owed.Owe("money label", cycle_check::Thousands(c.nMoney), dwDue, from);
        }
        if (c.tickets) {
            m_book.Sent("ticket label", cycle_check::Thousands(c.nTickets));
            if (bOwes)
                m_owed.Owe("ticket label", cycle_check::Thousands(c.nTickets), dwDue, from);
        }
    }
    // What the player sees, judged by the book; once all of it has settled, the answers reached
    // before count.
    void Judge()
    {
        const cycle_check::View shown = Shown();
        std::string failure = m_book.Judge(shown, m_clock.dwNow, m_pCoverage);
        if (failure.empty())
            failure = m_owed.Look(shown, m_clock.dwNow);
        if (failure.empty())
            failure = m_countUp.Look(Demo().m_nScoreShown);
        if (!failure.empty())
            Fail("what the player sees: " + failure + m_wire.History());
    }

    // The ledger's books: every answer the server gave moves them as its bytes say (a coin's money
    // to the credit, a play's price from it, a bonus's amount and a spin's win to the score, the
    // score out as tickets).
    void Book(const Bytes& a)
    {
        if (a.size() < 2 || !Accepts(a))
            return;
        const Carried c = CarriedBy(a);
        switch (uint16_t(a[0] | a[1] << 8)) {
        case netmsg::MsgJixCoinIn:
            if (c.money)
                m_ledger.CoinIn(c.nMoney);
            break;
        case netmsg::MsgJixPlayStart:
            m_ledger.Staked(kPlayCost, 0);
            break;
        case netmsg::MsgJixBonus:
            if (c.bonus)
                m_ledger.Won(c.value, CDemo::kScoreCap);
            break;
        case netmsg::MsgJixSpinData:
            // A model's server books the win itself, when it books it.
            if (c.block && !Modelled())
                m_ledger.Won(c.spin.TotalWin, CDemo::kScoreCap);
            break;
        case netmsg::MsgJixTicketOut:
            if (c.tickets)
                m_ledger.TicketsOut(c.nTickets, kTicketScore);
            break;
        default:
            break;
        }
    }
    // The ledger's wins: a spin granted, its end confirmed and its game finish, as the game took
    // them (`form` the answer's).
    void Settle(const Bytes& a, const std::string& form)
    {
        const uint16_t wId = uint16_t(a[0] | a[1] << 8);
        std::string failure;
        if (wId == netmsg::MsgJixSpinData && CarriedBy(a).block)
            failure = m_ledger.Granted(CarriedBy(a).spin.TotalWin, m_clock.dwNow);
        const bool bAccepted = form == "accepted";
        if (wId == netmsg::MsgJixSpinEnd && bAccepted)
            m_ledger.Confirmed();
        if (wId == netmsg::MsgJixEnter && bAccepted)
            m_ledger.Entered();
        if (wId == netmsg::MsgJixGameFin)
            failure = m_ledger.Finished(bAccepted, m_clock.dwNow, form == "short");
        if (!failure.empty())
            Fail(failure + m_wire.History());
    }

    // After an honest cycle: what the player sees is what the server keeps.
    void CompareMeters()
    {
        const devserver::answers::MachineRow& row = m_session.state.machines[1];
        cycle_check::View server;
        cycle_check::Add(server, "credit shown", int32_t(row.credit));
        // A ticket-out the game started cashes the spins shown; the server's row keeps them.
        const bool bCashed = Demo().m_bTicketWanted && Demo().m_nSpinsShown == 0;
        cycle_check::Add(server, "spins shown", bCashed ? 0 : int32_t(row.win));
        cycle_check::Add(server, "score shown", Capped(int32_t(row.score)));
        cycle_check::Add(server, "row credit", int32_t(row.credit));
        cycle_check::Add(server, "row win", int32_t(row.win));
        cycle_check::Add(server, "row score", int32_t(row.score));
        cycle_check::AddLabels(server, m_told, int32_t(m_session.state.money),
                               int32_t(m_session.state.giftTickets));
        const std::string ledger = m_ledger.Judge(
            {row.credit, row.score, m_session.state.money, m_session.state.giftTickets},
            Demo().m_nCreditShown, Demo().m_nScoreShown);
        if (!ledger.empty()) {
            Fail("after an honest cycle " + ledger + m_wire.History());
            return;
        }
        const std::string diff = cycle_check::DiffFromServer(server, Shown());
        if (!diff.empty())
            Fail("after an honest cycle the player sees other values than the server keeps "
                 "(server->shown): " +
                 diff + " (spins left " + std::to_string(Demo().m_nSpinsLeft) + ", phase " +
                 std::to_string(Demo().m_nSpinPhase) + ")" + m_wire.History());
    }

    void Frame()
    {
        ServePurse();
        m_clock.dwNow += kFrameMs;
        // As the deck runs the game each frame.
        m_world.pGame->Frame(kFrameMs / 1000.0f);
        m_wire.Poll(m_clock.dwNow);
        Watch();
        Judge();
        JudgePress();
        const std::string untold = m_lostPress.Look(m_clock.dwNow, m_wire);
        if (!untold.empty())
            Fail(untold);
        const std::string stale = m_purseOwed.Look(m_clock.dwNow, Shown(), m_session.state.money,
                                                   m_session.state.giftTickets, m_wire);
        if (!stale.empty())
            Fail(stale);
        if (Modelled())
            JudgePresentation();
    }

    // --- the presentation of an honest spin's win ---

    // The reels of the spin granted last still turn: from its grant until the last reel stops.
    bool ReelsTurn()
    {
        const int32_t nPhase = Demo().m_nSpinPhase;
        return (nPhase == 0 && Link().m_bSpinDataHeld) || nPhase == 10 || nPhase == 20 ||
               (nPhase == 30 && Demo().m_nStopTick <= CDemo::kAllReelsStopped);
    }
    // An awaited answer of the honest phase taken (`nShown` the score shown before it): a spin
    // granted starts its presentation's judging; a bonus's amount shows at once; an enter ends
    // the judging (the machine's state starts afresh).
    void Presented(const Bytes& a, int32_t nShown)
    {
        const Carried c = CarriedBy(a);
        const uint16_t wId = uint16_t(a[0] | a[1] << 8);
        if (c.block) {
            const int64_t nWin =
                c.spin.PendingWin > 0 && c.spin.PendingWin <= 49999 ? c.spin.PendingWin : 0;
            m_win = {nWin > 0,
                     nShown,
                     nWin,
                     c.spin.SavedScore,
                     std::min<int64_t>(int64_t(c.spin.SavedScore) + nWin, CDemo::kScoreCap),
                     false};
        } else if (wId == netmsg::MsgJixEnter) {
            m_win.judged = false;
        } else if (c.bonus && c.value > 0 && wId == netmsg::MsgJixBonus) {
            m_win.nBase += c.value;
        }
        m_win.nLast = Demo().m_nScoreShown;
    }
    // Every frame: no win shows while its reels turn, and the win counts up (a value between
    // where it starts and where it ends shows) once they stopped.
    void JudgePresentation()
    {
        if (!m_win.judged)
            return;
        const int32_t nShown = Demo().m_nScoreShown;
        // Between the answers, the score shown never goes back during the spin's cycle.
        if (nShown < m_win.nLast) {
            Fail("the score shown went back from " + std::to_string(m_win.nLast) + " to " +
                 std::to_string(nShown) + " during the cycle of a spin winning " +
                 std::to_string(m_win.nWin) + ", and no answer set the score" + m_wire.History());
            m_win.judged = false;
            return;
        }
        m_win.nLast = nShown;
        if (ReelsTurn()) {
            if (nShown > m_win.nBase) {
                Fail("the win of " + std::to_string(m_win.nWin) + " showed while its reels " +
                     "turned: the score shown went from " + std::to_string(m_win.nBase) + " to " +
                     std::to_string(nShown) + " (phase " + std::to_string(Demo().m_nSpinPhase) +
                     ", stop tick " + std::to_string(Demo().m_nStopTick) + ")" + m_wire.History());
                m_win.judged = false;
            }
            return;
        }
        m_win.countedUp = m_win.countedUp || (nShown > m_win.nFrom && nShown < m_win.nTo);
    }
    // The spin's cycle ended with no enter since its grant: a win of more than a step was counted
    // up.
    void JudgeCountedUp()
    {
        if (m_win.judged && m_win.nTo - m_win.nFrom > 1000 && !m_win.countedUp)
            Fail("the win of " + std::to_string(m_win.nWin) + " was never counted up from " +
                 std::to_string(m_win.nFrom) + " to " + std::to_string(m_win.nTo) +
                 m_wire.History());
        m_win.judged = false;
    }
    // A press of auto play on is followed by a request, a box or the switch showing off, while
    // the player sees money to play with (credit for a coin, or score that is not a ticket's).
    void JudgePress()
    {
        const int32_t nCredit = Demo().m_nCreditShown;
        const int32_t nScore = Demo().m_nScoreShown;
        const bool bTicket =
            nScore >= CDemo::kScoreCap || (nCredit < 100 && nScore > 0 && nScore % 5000 == 0);
        const bool bCanPlay = !bTicket && (nCredit >= 100 || nScore % 5000 >= 100);
        const std::string failure =
            m_press.Look(m_clock.dwNow, m_wire, cycle_check::AutoPlayShown(m_world.pGame), bCanPlay,
                         m_bSpinOpen);
        if (!failure.empty())
            Fail(failure);
    }
    // The message boxes that opened, told to the wire. A lost machine owes the player nothing
    // more, and its auto play is off.
    // The first time a machine shows the lost word, a late exchange refusal (107) comes before
    // the player read it: both are read, in turn.
    void Watch()
    {
        if (m_meeting.Due(cycle_check::PeekBox(), CGameBase::kMachineLostText)) {
            m_meeting.Played(CGameBase::kMachineLostText);
            m_wire.BeginQuiet();
            m_world.Deliver(kExchangeRefused);
            m_wire.EndQuiet();
        }
        for (std::string text = m_world.TakeBox(); !text.empty(); text = m_world.TakeBox()) {
            m_meeting.Read(text);
            const bool bLost = text == CGameBase::kMachineLostText;
            m_wire.BoxOpened(bLost, m_clock.dwNow);
            m_press.BoxOpened();
            m_lostPress.BoxOpened(bLost);
            if (!bLost)
                continue;
            m_owed.DropAll();
            // A machine lost and taken again still owes what it owed.
            if (!(Modelled() && m_pModel->Losing()))
                m_ledger.Forget();
            if (cycle_check::AutoPlayShown(m_world.pGame))
                Fail("the machine was told lost with auto play still on" + m_wire.History());
        }
        const std::string meeting = m_meeting.Judge(m_wire);
        if (!meeting.empty())
            Fail(meeting);
    }

    void Frames(uint32_t n)
    {
        for (uint32_t i = 0; i < n && Fine(); ++i)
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
            // The player's money is the server's account: a made-up answer leaves enough of it
            // for the honest phase's coin.
            b.U8(bOk ? 0 : 1).U32(kStreamMoney - 10000 * in.Below(4));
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

    // The honest server's answers to the requests it has not yet seen (it keeps its books), as
    // the shaped server lets them through when there is one.
    std::vector<Bytes> Serve(size_t nUpTo)
    {
        std::vector<Bytes> out;
        for (; m_nServed < nUpTo && m_nServed < m_requests.size(); ++m_nServed) {
            const Bytes& request = m_requests[m_nServed];
            const uint16_t wRequest = uint16_t(request[0] | request[1] << 8);
            // Every answer that carries the score ends a count-up there: the odd-win server holds
            // them all (its enter answer aside), so that the count-up alone ends the score shown.
            if (m_pOddWin && kScoreAnswers.count(wRequest) && wRequest != netmsg::MsgJixEnter) {
                m_pOddWin->Hold(request, m_clock.dwNow);
                continue;
            }
            const auto honest = [&] { return HonestAnswers(request); };
            std::vector<Bytes> answers =
                m_pShaped ? m_pShaped->Answer(uint16_t(request[0] | request[1] << 8), m_clock.dwNow,
                                              honest, [&] { return Refusal(request); })
                          : honest();
            for (Bytes& a : answers)
                out.push_back(std::move(a));
        }
        return out;
    }
    // The honest server's answers to a request, as the odd-win server rewrites them when there is
    // one, each booked in the ledger as it goes out.
    std::vector<Bytes> HonestAnswers(const Bytes& request)
    {
        const auto devAnswers = [&] {
            m_session.out.clear();
            m_answers.Answer(m_session, request);
            return std::move(m_session.out);
        };
        std::vector<Bytes> answers =
            Modelled()
                ? m_pModel->Answer(request, m_session.state.machines[1], m_ledger, devAnswers)
                : devAnswers();
        if (Modelled() && !m_pModel->Failure().empty())
            Fail("the server's books: " + m_pModel->Failure() + m_wire.History());
        if (m_pOddWin)
            answers = OddWin(std::move(answers));
        for (const Bytes& a : answers)
            Book(a);
        return answers;
    }
    // The odd-win server's part: a granted win made odd (its block, its meters and the server's
    // books), its presentation short enough for the count-up to end within a held request's time.
    std::vector<Bytes> OddWin(std::vector<Bytes> answers)
    {
        constexpr uint32_t kWin = 1050 + cycle_check::OddWinServer::kOddPart;
        constexpr uint32_t kPresentation = 400;
        const auto put = cycle_check::OddWinServer::Put;
        std::vector<Bytes> out;
        for (Bytes& a : answers) {
            const uint16_t wId = uint16_t(a[0] | a[1] << 8);
            // The block's values: 0 the win, 2 the total win, 4 the score after it, 10 the win
            // shown, 11 the win pending, 12 the saved score, 13 the presentation, 19 the row's
            // win.
            const size_t block = 18;
            if (wId == netmsg::MsgJixSpinData && a.size() >= FullSize(wId) && a[17] != 0 &&
                cycle_check::U32At(a, block) > 0) {
                const uint32_t dwSaved = cycle_check::U32At(a, block + 4 * 12);
                const uint32_t dwScore = dwSaved + kWin;
                for (size_t v : {0, 2, 10, 11, 19})
                    put(a, block + 4 * v, kWin);
                put(a, block + 4 * 4, dwScore);
                put(a, block + 4 * 13, kPresentation);
                // The meters carry the score before the win: the machine's row keeps it until the
                // spin's end, below the score the count-up shows.
                put(a, 13, dwSaved);
                m_session.state.machines[1].score = dwScore;
                m_pOddWin->Won();
            }
            out.push_back(std::move(a));
        }
        return out;
    }
    // The server's refusal of a request: a coin-in's carries the player's money as the server
    // keeps it; an enter is refused by an answer cut after its key.
    Bytes Refusal(const Bytes& request)
    {
        const uint16_t wId = uint16_t(request[0] | request[1] << 8);
        const uint8_t byType = request[2];
        const uint16_t wMachine = uint16_t(request[3] | request[4] << 8);
        ByteBuilder b;
        if (wId == netmsg::MsgJixEnter)
            return b.U16(wId).U8(byType).U16(wMachine).Take();
        if (wId == netmsg::MsgJixCoinIn)
            return b.U16(wId).U8(1).U32(m_session.state.money).U8(byType).U16(wMachine).Take();
        // The refusals that carry meters carry the server's.
        const devserver::answers::MachineRow& row = m_session.state.machines[1];
        b.U16(wId).U8(byType).U16(wMachine);
        const auto meters = [&] { b.U32(row.credit).U32(row.win).U32(row.score); };
        switch (wId) {
        case netmsg::MsgJixPlayStart:
            b.U8(0);
            meters();
            break;
        case netmsg::MsgJixBonus:
        case netmsg::MsgJixSpinData:
            meters();
            b.U8(0);
            break;
        case netmsg::MsgJixTicketOut:
            meters();
            b.U8(0).U32(m_session.state.giftTickets);
            break;
        default:  // 19 and 22 carry none
            b.U8(0);
            break;
        }
        return b.Take();
    }

    // The oldest request the server has not seen, answered in a form the stream picks:
    // accepted as the server would, refused, short or twice.
    void AnswerInForm(cycle_check::ByteStream& in)
    {
        // A stream that keeps the machine answers a waiting re-enter before the requests the
        // re-enter gave up.
        if (m_bQuiet && m_wire.Entered() && m_wire.Waiting(netmsg::MsgJixEnter))
            for (size_t i = m_requests.size(); i > m_nServed; --i)
                if (uint16_t(m_requests[i - 1][0] | m_requests[i - 1][1] << 8) ==
                    netmsg::MsgJixEnter) {
                    m_nServed = i - 1;
                    break;
                }
        if (m_nServed >= m_requests.size())
            return;
        const Bytes request = m_requests[m_nServed];
        const uint16_t wId = uint16_t(request[0] | request[1] << 8);
        std::vector<Bytes> answers = Serve(m_nServed + 1);
        uint32_t form = in.Below(4);
        // A stream that keeps the machine answers its re-enter whole.
        if (m_bQuiet && wId == netmsg::MsgJixEnter && m_wire.Entered() && (form == 1 || form == 2))
            form = 0;
        if (form == 1 && wId != netmsg::MsgJixEnter) {
            answers = {Body(wId, 1, uint16_t(Machine()), false, in)};
        } else if (form == 2) {
            for (Bytes& a : answers)
                a.resize(std::min(a.size(),
                                  KeyEnd(wId) + in.Below(uint32_t(FullSize(wId) - KeyEnd(wId)))));
        }
        for (const Bytes& a : answers) {
            Answer(a, true, form == 3 ? "twice" : nullptr);
            if (form == 3)
                Answer(a, true);
        }
    }

    void StreamAnswer(cycle_check::ByteStream& in)
    {
        static const uint16_t kIds[] = {netmsg::MsgJixEnter,     netmsg::MsgJixCoinIn,
                                        netmsg::MsgJixPlayStart, netmsg::MsgJixBonus,
                                        netmsg::MsgJixSpinData,  netmsg::MsgJixSpinEnd,
                                        netmsg::MsgJixTicketOut, netmsg::MsgJixGameFin};
        // Half the time the answer is of an id a request waits for; otherwise any id.
        uint16_t wId = kIds[in.Below(std::size(kIds))];
        if (in.Below(2))
            for (uint16_t w : m_wire.WaitingIds())
                if (in.Below(2)) {
                    wId = w;
                    break;
                }
        const uint8_t byVariant = uint8_t(in.Below(8));
        if (byVariant == 7 && in.Below(3) == 0) {
            CutLobbyAnswer(in);
            return;
        }
        // A stream that keeps the machine sends no made-up enter answer while one waits.
        if (m_bQuiet && wId == netmsg::MsgJixEnter && m_wire.Waiting(wId))
            return;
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

    // A lobby answer about the machine cut short, of an id the stream picks: it changes nothing.
    void CutLobbyAnswer(cycle_check::ByteStream& in)
    {
        const uint16_t wId =
            cycle_check::kCutLobbyIds[in.Below(uint32_t(std::size(cycle_check::kCutLobbyIds)))];
        const devserver::answers::MachineRow& row = m_session.state.machines[1];
        const cycle_check::LobbyMachine machine{cycle_check::DeckOf(m_world.pGame),
                                                1,
                                                uint16_t(Machine()),
                                                row.credit,
                                                row.win,
                                                row.score,
                                                m_session.state.money,
                                                m_session.state.giftTickets};
        const Bytes answer = cycle_check::CutLobbyAnswer(wId, machine, in);
        if (m_pCoverage)
            m_pCoverage->Reached(wId, "cut in the lobby");
        // The server answered the player's data asked for before (a cut one would answer it).
        ServePurse();
        Watch();
        const std::string detail = cycle_check::DeliverCutLobbyAnswer(
            m_wire, [this] { return Take(); }, [&] { m_world.Deliver(answer); });
        if (!detail.empty())
            Fail("lobby answer " + std::to_string(wId) + " cut after " +
                 std::to_string(answer.size()) + " bytes changed:" + detail);
    }

    void Step(cycle_check::ByteStream& in)
    {
        switch (in.Below(12)) {
        case 0:
        case 1:
        case 2:
            StreamAnswer(in);
            return;
        case 3:
        case 4:
        case 10:
            AnswerInForm(in);
            return;
        case 5:
        case 11:
            Frames(1 + in.Byte());
            return;
        case 6:  // a silence longer than an answer's wait
            Frames(m_bQuiet ? 1 + in.Byte() : (15000 + in.Below(16) * 1000) / kFrameMs);
            return;
        case 7:
            PressCoinIn();
            Watch();
            return;
        case 8:
            PressAutoPlay();
            return;
        default:
            m_press.PressedOff();
            m_off.PressedOff(m_clock.dwNow);
            m_world.PressAutoPlay(false);
            return;
        }
    }

    // Switching auto play on is the player's press that asks again.
    void PressAutoPlay()
    {
        m_wire.PlayerPressed();
        m_press.Pressed(m_clock.dwNow, m_wire);
        m_lostPress.Pressed(m_clock.dwNow, m_wire, "auto play");
        m_off.PressedOn();
        m_world.PressAutoPlay(true);
        Watch();
    }

    // The player's data asked again (8), answered with the server's purse and the machine's row
    // as it stood when the machine was last entered (a server's table may lag the game's own
    // answers): the lobby shows the purse, and nothing else changes.
    void ServePurse()
    {
        if (!m_world.TakeLobbyRequests)
            return;
        for (const Bytes& request : m_world.TakeLobbyRequests()) {
            if (request.size() < 2 || (request[0] | request[1] << 8) != netmsg::MsgUserInfoRequest)
                continue;
            devserver::answers::MachineTable rows{};
            rows[1] = m_rowAtEnter;
            const Bytes answer =
                cycle_check::PurseAnswer(m_session.state.money, m_session.state.giftTickets, rows);
            const cycle_check::PurseCarried purse{true, m_session.state.money, true,
                                                  m_session.state.giftTickets};
            Watch();
            const std::string detail = cycle_check::DeliverStray(
                m_wire, [this] { return Take(); }, [this] { return m_world.View(); },
                [&] { m_world.Deliver(answer); }, [this] { return m_world.TakeBox(); }, purse);
            cycle_check::BookPurse(m_book, purse);
            m_purseOwed.Answered();
            // In the honest phase the labels now show the server's purse.
            if (m_bHonest)
                m_told.money = m_told.tickets = true;
            if (!detail.empty())
                Fail("the player's data asked again for the purse (9) changed:" + detail +
                     m_wire.History());
        }
    }

    void PressCoinIn()
    {
        m_lostPress.Pressed(m_clock.dwNow, m_wire, "insert");
        m_world.PressCoinIn();
    }

    // --- the honest server ----------------------------------------------------------------------

    // Before a frame: the answers the server gave during the last one arrive, and the ones a
    // shaped server held back whose time came; then the server answers what was sent.
    void ServeFrame()
    {
        for (const Bytes& body : std::vector<Bytes>(std::move(m_pending)))
            Answer(body, true);
        m_pending.clear();
        if (m_pShaped)
            for (const Bytes& body : m_pShaped->Due(m_clock.dwNow, m_wire))
                Answer(body, true);
        if (m_pOddWin) {
            CutDuringCountUp();
            for (const Bytes& request : m_pOddWin->Due(m_clock.dwNow)) {
                const devserver::answers::MachineRow& row = m_session.state.machines[1];
                const std::string failure =
                    m_pOddWin->JudgeMeters(row.credit, Capped(int32_t(row.score)), Shown());
                if (!failure.empty())
                    Fail(failure + m_wire.History());
                for (const Bytes& body : HonestAnswers(request))
                    Answer(body, true);
            }
        }
        if (m_bCompareDue && Fine())
            CompareMeters();
        m_bCompareDue = false;
        m_pending = Serve(m_requests.size());
    }

    // The odd-win server's cut answers, once in each win's count-up: the play starts, bonuses and
    // ticket-outs it holds are answered at once, as the server would answer them, each cut after
    // one of its fields (the next one each time). The server keeps nothing of them: the game takes
    // a cut answer as a refusal.
    void CutDuringCountUp()
    {
        static const std::set<uint16_t> kCut = {netmsg::MsgJixPlayStart, netmsg::MsgJixBonus,
                                                netmsg::MsgJixTicketOut};
        // Field ends: a play start's key, flag, value (a refusal's credit) and credit (spins); a
        // bonus's or ticket-out's key, credit, spins and score.
        static const size_t kPlayStartEnds[] = {5, 6, 10, 14};
        static const size_t kEnds[] = {5, 9, 13, 17};
        if (!m_countUp.Running())
            return;
        for (const Bytes& request : m_pOddWin->TakeToCut(kCut)) {
            const uint16_t wId = uint16_t(request[0] | request[1] << 8);
            const size_t n = m_nCut++ % std::size(kEnds);
            const size_t at = wId == netmsg::MsgJixPlayStart ? kPlayStartEnds[n] : kEnds[n];
            Session server;
            server.state = m_session.state;
            m_answers.Answer(server, request);
            for (Bytes& a : server.out) {
                a.resize(std::min(a.size(), at));
                Answer(a, true);
            }
        }
    }

    // The player waits for the coin button to take a coin (at most the two waits of an
    // unanswered request), puts a coin in and switches auto play on while it waits.
    void PlayerStarts()
    {
        auto waitIdle = [&] {
            for (uint32_t t = 0; t < 2 * 16000 && !m_world.pGame->IsIdle() && Fine();
                 t += kFrameMs) {
                ServeFrame();
                Frame();
            }
        };
        waitIdle();
        PressCoinIn();
        PressAutoPlay();
        waitIdle();
    }

    void RunHonest()
    {
        m_bHonest = true;
        // Requests of the stream went to no server, and get no answer now: the game's bound
        // brings it to enter again. From here every request is answered.
        if (!m_pShaped && !m_pOddWin) {
            m_session.out.clear();
            m_nServed = m_requests.size();
        }
        PlayerStarts();
        uint32_t dwStart = m_clock.dwNow;
        // With an interruption to play, the phase goes on until a cycle ended after it.
        int nInterruptedAt = -1;
        const auto more = [&] {
            if (m_end.honestCycles < 2)
                return true;
            if (!m_pModel || m_pModel->Plan() == Interruption::kNone || m_end.honestCycles >= 6)
                return false;
            return nInterruptedAt < 0 || m_end.honestCycles <= nInterruptedAt + 1;
        };
        while (m_clock.dwNow - dwStart < kHonestBoundMs && Fine() && more()) {
            ServeFrame();
            Frame();
            if (nInterruptedAt < 0 && m_pModel && m_pModel->Interrupted())
                nInterruptedAt = m_end.honestCycles;
            if (Fine() && m_wire.LostShown() && Modelled() && m_pModel->Losing()) {
                TakeAgain();
                PlayerStarts();
                continue;
            }
            // A re-enter the stream left unanswered fails in this phase: the machine is lost,
            // and the player plays on a fresh one.
            if (Fine() && m_wire.LostShown() && !m_end.freshMachine) {
                Fresh();
                PlayerStarts();
                dwStart = m_clock.dwNow;
            }
        }
        m_bInterrupted = m_pModel && m_pModel->Interrupted() && nInterruptedAt >= 0 &&
                         m_end.honestCycles > nInterruptedAt;
        if (Fine() && m_end.honestCycles < 2)
            Fail("answered honestly, " + std::to_string(m_end.honestCycles) +
                 " cycles ended (phase " + std::to_string(Demo().m_nSpinPhase) + ", spins " +
                 std::to_string(Demo().m_nSpinsLeft) + ", credit " +
                 std::to_string(Demo().m_nCredit) + ", score " + std::to_string(Demo().m_nScore) +
                 ", ticket " + std::to_string(Demo().m_bTicketWanted) + ")" + m_wire.History());
    }

    World& m_world;
    cycle_check::Coverage* m_pCoverage;
    cycle_check::Wire m_wire = NewWire();
    devserver::PlayAnswers m_answers;
    Session m_session;
    Sender m_sender;
    Clock m_clock;
    NullSink m_sink;
    std::vector<Bytes> m_requests;
    size_t m_nServed = 0;
    std::vector<Bytes> m_pending;  // answers the server gave during the last frame
    std::unique_ptr<cycle_check::ShapedServer> m_pShaped;  // in place of a stream
    std::unique_ptr<cycle_check::OddWinServer> m_pOddWin;  // in place of a stream
    std::unique_ptr<ModelServer> m_pModel;  // the honest phase's books, when a model keeps them
    size_t m_nCut = 0;                      // answers the odd-win server cut during a count-up
    bool m_bQuiet = false;
    bool m_bHonest = false;
    bool m_bInterrupted = false;   // the model's interruption played, and a cycle ended after it
    bool m_bEndConfirmed = false;  // the spin granted last had its end accepted
    // The honest spin's win as its presentation is judged.
    struct Win {
        bool judged = false;  // a win granted, no enter since
        int64_t nBase = 0;    // the score shown at the grant, and the bonuses' amounts since
        int64_t nWin = 0;
        int64_t nFrom = 0, nTo = 0;  // its count-up's start and end
        bool countedUp = false;      // a value between them showed
        int64_t nLast = 0;           // the score shown last frame, or after the last answer
    } m_win;
    bool m_bSpinGranted = false;  // in the honest phase, a spin granted and its cycle not ended
    cycle_check::LabelsTold m_told;
    cycle_check::Book m_book;
    cycle_check::Owed m_owed;
    cycle_check::Ledger m_ledger;
    cycle_check::AutoPlayPress m_press;
    cycle_check::LostPress m_lostPress;
    cycle_check::PurseOwed m_purseOwed;
    devserver::answers::MachineRow m_rowAtEnter;  // the server's row when last entered
    cycle_check::MeetingMessages m_meeting;
    cycle_check::AutoPlayOff m_off;
    bool m_bSpinOpen = false;      // a spin's block granted and its game finish not yet taken
    bool m_bSpinEndTaken = false;  // the open spin's end accepted: an enter no longer carries it
    int64_t m_nServerScore = 0;    // the score the server's last answer carried
    int64_t m_nUnbooked = 0;       // the open spin's win the server's score does not hold yet
    // What may be left of the open spin's win to count up: all of it, or what an answer that
    // kept the score shown left to count.
    std::vector<int64_t> m_spinPending;
    std::vector<std::string> m_spinScores;  // the held spin's count-up: from and to
    cycle_check::CountUp m_countUp;         // the held spin's count-up as the score shows it
    bool m_bCompareDue = false;             // a cycle ended: the meters are compared
    cycle_check::SeedEnd m_end;
    std::vector<std::string> m_failures;
};

// Runs the check on the stream; the failures found, one per line, or "" when the game held.
// With `pBooks`, the honest phase's server keeps its books after that model and plays the
// interruption on its first winning spin; `pInterrupted` tells whether it played, with a cycle
// ended after it.
inline std::string RunCheck(World& world, const uint8_t* pData, size_t nSize, bool bQuiet = false,
                            cycle_check::Coverage* pCoverage = nullptr,
                            cycle_check::SeedTally* pTally = nullptr, const Books* pBooks = nullptr,
                            Interruption interruption = Interruption::kNone,
                            bool* pInterrupted = nullptr)
{
    Check check(world, pCoverage, pBooks, interruption);
    std::string out;
    for (const std::string& line : check.Run(pData, nSize, bQuiet))
        out += line + "\n";
    if (pTally)
        pTally->Add(check.End());
    if (pInterrupted)
        *pInterrupted = check.Interrupted();
    return out;
}

// Runs the check against a server whose wins are odd and whose cycles end only once a win's
// count-up has settled; the failures found, one per line, or "".
inline std::string RunOddWinCheck(World& world, cycle_check::SeedTally* pTally = nullptr)
{
    Check check(world, nullptr);
    std::string out;
    for (const std::string& line : check.RunOddWin())
        out += line + "\n";
    if (pTally)
        pTally->Add(check.End());
    return out;
}

// Runs the check against a server of the shape; the failures found, one per line, or "".
inline std::string RunShapedCheck(World& world, const cycle_check::Shape& shape,
                                  cycle_check::Coverage* pCoverage = nullptr,
                                  cycle_check::SeedTally* pTally = nullptr)
{
    Check check(world, pCoverage);
    std::string out;
    for (const std::string& line : check.RunShaped(shape))
        out += line + "\n";
    if (pTally)
        pTally->Add(check.End());
    return out;
}

}  // namespace jix_cycle
