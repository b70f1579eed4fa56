#pragma once
// The Morvane cycle check: one machine of the real game in a lobby deck, its answers handed to the
// program's protocol client as bytes, its requests taken as bytes from the game's sender, the
// player's presses made on the deck panel's buttons, on a clock the check moves. First a stream
// drives it: the bytes choose, at any moment of the cycle, answers of every id of the game's
// family (the server's honest answer, a refusal, a short one, one with a record field changed, a
// duplicate, a late one, one nobody asked for, another machine's), lobby answers about the machine
// cut short (cycle/cycle_lobby_answers.h), coin-ins, the deck's double-up buttons, auto play on
// and off, the machine left and taken again, a coin-in or ticket-out answered only after the next
// enter, and frames and silences longer than the answer wait. Then the honest server answers
// every request and the player plays on. The server is the dev server's play answers under one
// of the server models (cycle/morvane_cycle_books.h): a win booked with the spin data, at the spin
// end or at the game finish, settled at an enter or not, an unfinished spin kept or voided.
// It judges by the shared wire (cycle/game_cycle_check.h): an answer no request waited for,
// judged from the requests sent, and a lobby answer cut short must change nothing the player or
// the server sees; requests keep their pace; a lost machine must have had its enter fail, and
// shows auto play off; a double-up belongs to its spin; what an awaited answer carried shows as
// the game takes it (a spin's score by its cycle's end); and each honest cycle must leave the
// game's meters and the machine row as the server keeps them, and the ledger of the answers equal
// to the server's books. A game finish goes out only for a spin whose end the server confirmed
// (or whose spin end awaits its answer). A granted win shows nothing of itself while its reels
// turn, and the score shown never goes back until its game finish. A run against a server whose
// wins are no whole number of count-up steps judges that the count-up alone ends the score shown at
// the server's (RunOddWinCheck).

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ByteBuilder.h"
#include "CGameDeck.h"
#include "CMorvane.h"
#include "CMorvaneIO.h"
#include "CMorvaneMain.h"
#include "CMorvaneSender.h"
#include "CMorvaneSpinData.h"
#include "PlayAnswers.h"
#include "PlayMorvane.h"
#include "cycle/cycle_ledger.h"
#include "cycle/cycle_lobby.h"
#include "cycle/cycle_lobby_answers.h"
#include "cycle/cycle_odd_win.h"
#include "cycle/game_cycle_check.h"
#include "cycle/morvane_cycle_books.h"

namespace morvane_cycle {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kMachine = 7;
// Game time the honest server is given to see two full cycles: the in-flight spin's longest
// presentation (a two-minute count-up, a jackpot show, a fever sequence and five double-up cards)
// and a fresh spin's, plus an unanswered request's wait and the re-enter's.
constexpr uint32_t kHonestBoundMs = 6 * 60 * 1000;
// A frame of the deck (60 a second); the clock moves 17 ms on two frames of three, else 16.
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr uint32_t kFrameMs = 16;
// The game shows what an answer carried as it takes it: game time within which it must show.
constexpr uint32_t kShowMs = 3 * (kFrameMs + 1);
// The odd-win run's honest cycles: the server's wins up to its largest and the cycle after it, so
// that wins count up in steps of 10 alone and in steps of 110 and then 10, and the score the
// largest leaves goes out as tickets.
constexpr int kOddWinCycles = 6;
// The score a gift ticket takes.
constexpr uint32_t kTicketUnit = 5000;

// The request ids whose answers the game waits for, and the answer ids the server may send (29
// is an acknowledgement with nothing to hand on).
constexpr uint16_t kAnswerIds[] = {23, 24, 25, 26, 27, 29, 30, 33};

inline uint16_t IdOf(const Bytes& b)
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
inline std::pair<uint8_t, uint16_t> KeyOf(const Bytes& b)
{
    const size_t at = KeyOffset(IdOf(b));
    if (b.size() < at + 3)
        return {0, 0};
    return {b[at], uint16_t(b[at + 1] | (b[at + 2] << 8))};
}

// What the check drives: the game seated in a lobby deck, and the player's hands.
struct World {
    // The deck's game (null when the deck hosts none).
    std::function<CMorvane*()> game;
    // Hands an answer body (id first) to the protocol client as its I/O thread would.
    std::function<void(const Bytes&)> deliver;
    // The deck's insert button, auto play radio and Morvane buttons (1 offer, 2 first choice,
    // 3 second choice); a button is pressed only while the panel shows it enabled, and true
    // tells it was.
    std::function<void()> pressCoinIn;
    std::function<void(bool)> pressAutoPlay;
    std::function<bool(int)> pressButton;
    // The deck panel's own frame (it follows the game's double-up state).
    std::function<void(double)> panelFrame;
    // The text of a message box that opened (which is closed), empty when none is open.
    std::function<std::string()> takeBox;
    // What the lobby shows and keeps of the machine (cycle_check::LobbyView).
    std::function<cycle_check::View()> view;
    // Seats a fresh machine of the same kind and number in the deck; false when none starts.
    std::function<bool()> reseat;
    // Ends the deck's game (before the check whose clock and sender it holds goes).
    std::function<void()> leave;
    // The player takes the machine of the kind and number in the deck (the one there left).
    std::function<bool(uint8_t, uint16_t)> take;
};

// The check's clock; nothing is drawn, played or loaded.
class CheckIO : public CMorvaneIO {
public:
    uint32_t Now() override { return m_dwNow; }
    void DrawImage(int32_t, CX2DSprite*, float, float, const MorvaneRect&) override {}
    void DrawText(const char*, int32_t, int32_t, int32_t, uint32_t) override {}
    void PlaySound(int32_t, CXSound*, bool) override {}
    void StopSound(int32_t, CXSound*) override {}
    bool RegisterPath(const char*) override { return true; }
    uint32_t m_dwNow = 50000;
};

class Check;

// The check the games a deck makes now are wired to (its clock and sender).
inline Check*& CurrentCheck()
{
    static Check* s_pCheck = nullptr;
    return s_pCheck;
}

// The ids whose answers the game waits for (29 is acknowledged with nothing the game takes, 31
// and 32 have no answer), and the one a press sends.
inline const cycle_check::WireIds kWireIds{23, 25, 33, {23, 24, 25, 26, 27, 30, 33}, {24}};
inline cycle_check::Wire NewWire()
{
    return cycle_check::Wire(kWireIds);
}

// What an awaited answer carries whole for the player to see (from its bytes alone): the
// machine's credit and score, the player's money and gift tickets, a granted spin's win and a
// double-up card's new win.
struct Carried {
    bool credit = false, score = false, money = false, tickets = false, win = false, card = false;
    int32_t nCredit = 0, nScore = 0, nMoney = 0, nTickets = 0, nWin = 0;
};
inline Carried CarriedBy(const Bytes& a, bool wholeEnter)
{
    Carried c;
    auto meters = [&](size_t at, size_t whole) {
        if (a.size() < whole)
            return;
        c.credit = c.score = true;
        c.nCredit = int32_t(cycle_check::U32At(a, at));
        c.nScore = int32_t(cycle_check::U32At(a, at + 4));
    };
    switch (IdOf(a)) {
    case 23:
        if (wholeEnter)
            meters(5, 13 + CMorvaneSpinData::kSize);
        break;
    case 24: {
        const cycle_check::CoinInCarries coin = cycle_check::CoinInAnswer(a);
        c.money = coin.money;
        c.nMoney = coin.nMoney;
        c.credit = coin.credit;
        c.nCredit = coin.nCredit;
        break;
    }
    case 25:
        if (a.size() > 13 && a[13] == 0) {
            meters(5, 14);
        } else if (a.size() >= 14 + CMorvaneSpinData::kSize) {
            meters(5, 14);
            c.win = true;
            c.nWin = int32_t(cycle_check::U32At(a, 14 + 44));
        }
        break;
    case 27:
        meters(5, 18);
        if (a.size() >= 18) {
            c.tickets = true;
            c.nTickets = int32_t(cycle_check::U32At(a, 14));
        }
        break;
    case 30:
        if (a.size() >= 19 && a[5] != 0) {
            c.card = true;
            c.nWin = int32_t(cycle_check::U32At(a, 15));
        }
        break;
    case 33:
        if (a.size() > 5 && a[5] != 0)
            meters(6, 14);
        break;
    default:
        break;
    }
    return c;
}

// The pairs of answer id and form the game can wait for.
inline void ExpectCoverage(cycle_check::Coverage& coverage)
{
    for (uint16_t id : {23, 24, 25, 26, 27, 30, 33}) {
        for (const char* form : {"accepted", "short", "twice"})
            coverage.Expect(id, form);
        if (id != 23)
            coverage.Expect(id, "refused");
    }
    for (uint16_t id : cycle_check::kCutLobbyIds)
        coverage.Expect(id, "cut in the lobby");
    // The interruptions at each step of a cycle (Check::Interrupted).
    for (const char* step :
         {"re-enter before the spin end is confirmed", "re-enter with the game finish owed",
          "taken again with the game finish owed", "press on a lost machine"})
        coverage.Expect(23, step);
    coverage.Expect(33, "refused after its re-enter");
    coverage.Expect(24, "late after its re-enter");
    coverage.Expect(27, "late after its re-enter");
    // The double-up button pressed in every window of its offer, on a machine of kind 2.
    for (const char* window :
         {"press before the offer", "press while the offer stands", "press at the offer's end",
          "press between the offer's end and the spin end", "press after the spin end"})
        coverage.Expect(29, window);
}

class Check {
public:
    // kind 2 bets 100, kind 4 bets 200.
    Check(World& world, uint8_t kind, cycle_check::Coverage* pCoverage,
          BooksModel model = kDevServerBooks)
        : m_world(world), m_byKind(kind), m_pCoverage(pCoverage), m_books(model)
    {
        CurrentCheck() = this;
        devserver::AddMorvaneAnswers(m_server);
        m_session.state.loggedIn = true;
        m_session.state.money = 1000000000;
        m_session.state.machines[0] = {kind, kMachine, 1000000, 0, 0};
        m_ledger.Purse(m_session.state.money, 0);
        m_ledger.Seat(1000000, 0);
        for (uint16_t id : {23, 24, 25, 26, 27, 30, 33})
            for (const Bytes& answer : Unbooked(RequestBody(id)))
                m_fullSize[IdOf(answer)] = std::max(m_fullSize[IdOf(answer)], answer.size());
    }
    ~Check() { CurrentCheck() = nullptr; }
    Check(const Check&) = delete;
    Check& operator=(const Check&) = delete;

    // Wires a game a deck makes to the check (before it is initialised).
    void Attach(CMorvane& game)
    {
        game.SetIO(&m_io);
        game.SetSender(&m_sender);
    }
    // The stream, then the honest server; empty when everything held, else what failed.
    // `quiet`: the stream never falls silent for an answer's wait.
    std::string Run(const uint8_t* data, size_t size, bool quiet)
    {
        m_bQuiet = quiet;
        // Where the double-up plan starts: each stream's first offer is pressed in another turn.
        m_offer.nOffers = int(size % 4);
        if (!Game())
            return "the deck does not host the Morvane game";
        m_book.Start(Shown());
        // The machine selected: the deck's game asked for it; the server answers.
        AnswerAll();
        cycle_check::ByteStream stream(data, size);
        m_pStream = &stream;
        while (!stream.End() && Failure().empty())
            StreamOp();
        m_pStream = nullptr;
        if (Failure().empty() && m_wire.LostShown())
            Fresh();
        if (Failure().empty())
            HonestPhase();
        if (m_pCoverage)
            m_pCoverage->Forget();
        return Failure();
    }
    // A server of the shape in place of a stream, for the shape's time: the machine starts with a
    // ticket due, the player puts a coin in and plays as in the honest phase. Then the honest
    // server as after a stream; empty when everything held, else what failed.
    std::string RunShaped(const cycle_check::Shape& shape)
    {
        m_pShaped = std::make_unique<cycle_check::ShapedServer>(shape);
        if (!Game())
            return "the deck does not host the Morvane game";
        m_session.state.machines[0].score = kTicketUnit;
        m_ledger.Seat(m_session.state.machines[0].credit, kTicketUnit);
        m_book.Start(Shown());
        AnswerAll();
        m_world.pressCoinIn();
        PressAutoPlay();
        const uint32_t start = m_io.m_dwNow;
        while (m_pShaped->Holds(start, m_io.m_dwNow, m_wire) && Failure().empty()) {
            AnswerAll();
            PlayerPlays();
            Frame();
        }
        const std::string failure = m_pShaped->End(m_wire);
        if (Failure().empty() && !failure.empty())
            Fail(failure);
        if (Failure().empty() && m_wire.LostShown())
            Fresh();
        if (Failure().empty())
            HonestPhase();
        return Failure();
    }
    // A server whose wins are odd and whose answers that carry the score at a cycle's end (the
    // game finish, a ticket-out) come only once a win's count-up has ended and settled
    // (cycle/cycle_odd_win.h), for the honest phase's cycles up to the largest win: before each
    // of those answers, the credit and score shown are the server's. Empty when everything held,
    // else what failed.
    std::string RunOddWin()
    {
        m_pOddWin = std::make_unique<cycle_check::OddWinServer>();
        if (!Game())
            return "the deck does not host the Morvane game";
        m_book.Start(Shown());
        AnswerAll();
        HonestPhase(kOddWinCycles);
        // Every odd win given is judged at its end (a held answer carries each cycle's score).
        if (Failure().empty() &&
            (m_pOddWin->WinsJudged() == 0 || m_pOddWin->WinsJudged() < m_pOddWin->Wins()))
            Fail(std::to_string(m_pOddWin->WinsJudged()) + " of " +
                 std::to_string(m_pOddWin->Wins()) +
                 " odd wins' count-ups were judged at their end" + m_wire.History());
        return Failure();
    }
    cycle_check::SeedEnd End() const { return m_end; }
    // Every event on the wire so far, of the stream's machine and then of a fresh one.
    std::string Trace() const { return m_trace + m_wire.Trace(); }

private:
    class Sender : public CMorvaneSender {
    public:
        explicit Sender(Check& check) : m_check(check) {}
        bool Send(MorvaneRequest request, uint8_t kind, uint16_t machineNo) override
        {
            devserver::ByteBuilder b;
            b.U16(uint16_t(request)).U8(kind).U16(machineNo);
            if (request == MorvaneRequest::SpinEnd)
                b.U8(0);
            m_check.Sent(b.Take());
            return true;
        }
        bool SendPerformanceValue(uint8_t kind, uint16_t machineNo, uint32_t stage,
                                  uint8_t choice) override
        {
            devserver::ByteBuilder b;
            b.U16(uint16_t(MorvaneRequest::PerformanceValue)).U8(kind).U16(machineNo);
            m_check.Sent(b.U32(stage).U8(choice).Take());
            return true;
        }

    private:
        Check& m_check;
    };
    // The honest server's session: what it answers is collected.
    class Session : public devserver::PlaySession {
    public:
        void Send(devserver::Bytes body) override { out.push_back(std::move(body)); }
        void Log(const std::string&) override {}
        std::vector<Bytes> out;
    };
    // The state an answer may change, compared around every answer no request waited for.
    using Snapshot = cycle_check::Snapshot;

    CMorvane* Game() const { return m_world.game(); }
    CMorvaneMain& Main() const { return *Game()->GetMain(); }
    uint8_t Byte() { return m_pStream ? m_pStream->Byte() : 0; }

    // A request of the game: logged on the wire with the game time it went out, and pending
    // until the check answers it.
    void Sent(Bytes b)
    {
        // The machine the player passes through while taking this one again asks for nothing
        // the check answers.
        if (b.size() >= 5 && uint16_t(b[3] | (b[4] << 8)) != kMachine)
            return;
        // A double-up belongs to its spin: once the spin end went out, none may start until the
        // next spin is asked for (or the machine is entered again).
        const uint16_t id = IdOf(b);
        // A game finish follows its spin's accepted end, once per spin (again only while its
        // answer has not settled it).
        if (id == 33 && !m_ledger.FinishOwed() && !(m_ledger.Unconfirmed() && m_wire.Waiting(26)))
            m_wire.Fail("a game finish went out for no spin whose end the server confirmed (or "
                        "whose spin end awaits its answer) and whose finish it has not settled",
                        m_wire.History());
        if (id == 23 || id == 25)
            m_bSpinEndSent = false;
        if (id == 26) {
            m_bSpinEndSent = true;
            m_ledger.EndAsked();
        }
        if (id == 29 && m_bSpinEndSent)
            m_wire.Fail("the double-up started after its spin ended");
        if (id == 29) {
            m_present = {};
            // The double-up stakes the win: the score shows the score without it, whether the win
            // counted up before the press or not.
            if (m_bSpinOpen && m_nOpenWin > 0)
                m_book.Sent("score shown",
                            std::max<int64_t>(int64_t(m_nBookScore) + m_nUnbooked - m_nOpenWin, 0));
        }
        DoubleUpSent(id);
        // The honest server answers every request at once: entering again while no request of
        // the game waits for its answer means an answer was not taken.
        if (id == 23 && m_bHonest && !m_bSeating && m_wire.WaitingIds().empty())
            m_wire.Fail("answered honestly, the game entered the machine again", m_wire.History());
        m_wire.Sent(id, m_io.m_dwNow);
        m_pending.push_back(std::move(b));
    }

    // The first failure: the check's own, or the wire's.
    std::string Failure()
    {
        if (m_failure.empty() && !m_wire.Failures().empty())
            m_failure = m_wire.Failures().front() + Where();
        return m_failure;
    }
    void Fail(const std::string& what)
    {
        if (m_failure.empty())
            m_failure = what + Where();
    }
    std::string Where() const
    {
        return " (" + std::to_string(m_nOps) + " stream steps, game time " +
               std::to_string(m_io.m_dwNow) + ")";
    }

    // The stream's machine was lost: the player takes a fresh one, whose enter the server
    // answers.
    void Fresh()
    {
        m_end.Lost(m_wire);
        m_pending.clear();
        m_trace += m_wire.Trace() + "fresh machine\n";
        m_wire = NewWire();
        m_bSpinEndSent = false;
        m_bGranted = false;
        const int nOffers = m_offer.nOffers;
        m_offer = {};
        m_offer.nOffers = nOffers;
        m_bSpinOpen = false;
        m_nUnbooked = 0;
        m_press = {};
        m_late.clear();
        m_present = {};
        m_bRetaken = m_bOwedAcrossEnter = false;
        m_ledger.Forget();
        // The fresh machine's first enter is asked for as it is seated.
        m_bSeating = true;
        const bool seated = m_world.reseat();
        m_bSeating = false;
        if (!seated || !Game()) {
            Fail("no fresh machine started in the deck");
            return;
        }
        m_book = {};
        m_owed.DropAll();
        m_book.Start(Shown());
        AnswerAll();
    }

    // One frame of the deck: the clock, the game's frame, the panel's; then the boxes it opened.
    void Frame()
    {
        m_io.m_dwNow += (++m_nFrames % 3 == 0) ? kFrameMs : kFrameMs + 1;
        // The answers a shaped server held back whose time came.
        if (m_pShaped)
            for (const Bytes& answer : m_pShaped->Due(m_io.m_dwNow, m_wire))
                Deliver(answer);
        // The odd-win server's held requests whose time came, each once what the player sees was
        // judged against the server's books.
        if (m_pOddWin)
            for (const Bytes& request : m_pOddWin->Due(m_io.m_dwNow)) {
                const devserver::answers::MachineRow& row = m_session.state.machines[0];
                const std::string failure =
                    m_pOddWin->JudgeMeters(row.credit, int32_t(row.score), Shown());
                if (!failure.empty())
                    Fail(failure + m_wire.History());
                for (const Bytes& answer : Honest(request))
                    Deliver(answer);
            }
        if (CMorvane* game = Game())
            game->Frame(kFrameSeconds, false);
        m_world.panelFrame(kFrameSeconds);
        m_wire.Poll(m_io.m_dwNow);
        Watch();
        Judge();
        JudgePress();
    }
    // A press of auto play on is followed by a request, a box or the switch showing off, while
    // the player sees money for a bet.
    void JudgePress()
    {
        if (!Game())
            return;
        const int32_t bet = m_byKind == 2 ? 100 : 200;
        const bool canPlay = Main().m_nDispCredit >= bet || Main().m_nDispScore >= bet;
        const std::string failure = m_press.Look(
            m_io.m_dwNow, m_wire, cycle_check::AutoPlayShown(Game()), canPlay, m_bSpinOpen);
        if (!failure.empty())
            Fail(failure);
    }

    // The message boxes that opened, told to the wire. A lost machine owes the player nothing
    // more, and its auto play is off.
    void Watch()
    {
        for (std::string text = m_world.takeBox(); !text.empty(); text = m_world.takeBox()) {
            const bool bLost = text == CGameBase::kMachineLostText;
            m_wire.BoxOpened(bLost, m_io.m_dwNow);
            m_press.BoxOpened();
            if (!bLost)
                continue;
            // What the machine owes the server stays: it is sent once the machine is taken again
            // (a fresh machine forgets it).
            m_owed.DropAll();
            if (cycle_check::AutoPlayShown(Game()))
                Fail("the machine was told lost with auto play still on" + m_wire.History());
        }
    }

    // Where the machine stands, for a failure.
    std::string State() const
    {
        const CMorvaneMain& m = Main();
        const CMorvaneLink& l = m.GetLink();
        auto field = [](const char* name, int64_t value) {
            return std::string(" ") + name + " " + std::to_string(value);
        };
        return field("credit", m.m_nCredit) + field("score", m.m_nScore) +
               field("spin step", m.SpinStep) + field("win state", m.m_nWinState) +
               field("armed", m.m_byArmed) + field("running", m.m_bySpinInProgress) +
               field("ticket", m.TicketFlag) + field("double-up", m.m_byDoubleDue) +
               field("spin ended", l.SpinEnded()) + field("playing", l.Playing()) +
               field("stopped", l.Stopped()) + field("halted", l.Halted()) +
               field("auto play", Game()->m_bAutoPlay);
    }

    Bytes RequestBody(uint16_t id, uint8_t kind = 0) const
    {
        devserver::ByteBuilder b;
        b.U16(id).U8(kind ? kind : m_byKind).U16(kMachine);
        if (id == 26)
            b.U8(0);
        if (id == 30)
            b.U32(0).U8(1);
        return b.Take();
    }

    // The honest server's answers to a request (it keeps its books), as the odd-win server
    // rewrites them when there is one.
    std::vector<Bytes> Honest(const Bytes& request)
    {
        m_session.out.clear();
        devserver::answers::MachineRow& row = m_session.state.machines[0];
        Bytes refusal;
        if (m_books.Refuses(IdOf(request), request, row, m_ledger, refusal)) {
            m_session.out.push_back(std::move(refusal));
        } else {
            const uint32_t scoreBefore = row.score;
            m_server.Answer(m_session, request);
            m_books.Answered(IdOf(request), m_session.out, row, scoreBefore, m_ledger);
        }
        if (m_pOddWin)
            for (Bytes& a : m_session.out)
                OddWin(a);
        for (const Bytes& a : m_session.out)
            Book(a);
        return std::move(m_session.out);
    }
    // The odd-win server's part: a granted spin's win made odd, in its record (the win and the
    // row that holds it), its score and the server's books.
    void OddWin(Bytes& a)
    {
        constexpr size_t kRecord = 14;
        if (IdOf(a) != 25 || a.size() < kRecord + CMorvaneSpinData::kSize || a[13] == 0)
            return;
        const uint32_t win = cycle_check::U32At(a, kRecord + 44);
        if (win == 0)
            return;
        const uint32_t odd = win + cycle_check::OddWinServer::kOddPart;
        for (size_t at : {kRecord + 16, kRecord + 20, kRecord + 24, kRecord + 44})
            if (cycle_check::U32At(a, at) == win)
                cycle_check::OddWinServer::Put(a, at, odd);
        devserver::answers::MachineRow& row = m_session.state.machines[0];
        row.score += cycle_check::OddWinServer::kOddPart;
        m_ledger.Won(cycle_check::OddWinServer::kOddPart);
        cycle_check::OddWinServer::Put(a, 9, row.score);
        m_pOddWin->Won();
    }

    // The server's answers to a request: the honest server's, as a shaped server lets them
    // through when there is one.
    std::vector<Bytes> Served(const Bytes& request)
    {
        if (!m_pShaped)
            return Honest(request);
        return m_pShaped->Answer(
            IdOf(request), m_io.m_dwNow, [&] { return Honest(request); },
            [&] { return Refusal(request); });
    }

    // What the honest server would answer, from a copy of its books (nothing is booked).
    std::vector<Bytes> Unbooked(const Bytes& request)
    {
        Session scratch;
        scratch.state = m_session.state;
        m_server.Answer(scratch, request);
        return std::move(scratch.out);
    }

    // A refusal of the request, as a server that will not serve it sends it.
    Bytes Refusal(const Bytes& request) const
    {
        const uint16_t id = IdOf(request);
        devserver::ByteBuilder b;
        b.U16(id);
        if (id == 24)
            b.U8(1).U32(m_session.state.money);
        b.Raw(std::span<const uint8_t>(request.data() + 2, 3));
        const devserver::answers::MachineRow& row = m_session.state.machines[0];
        switch (id) {
        case 25:
            b.U32(row.credit).U32(row.score).U8(0);
            break;
        case 27:
            b.U32(row.credit).U32(row.score).U8(0).U32(m_session.state.giftTickets);
            break;
        case 26:
        case 30:
        case 33:
            b.U8(0);
            break;
        default:
            break;  // 23 has no refusal: its short form stands in
        }
        return b.Take();
    }

    Snapshot Look() const
    {
        const CMorvane& g = *Game();
        const CMorvaneMain& m = Main();
        const CMorvaneLink& l = m.GetLink();
        uint8_t record[CMorvaneSpinData::kSize];
        WriteMorvaneSpinData(m.m_Rec, record);
        uint32_t recordSum = 0;
        for (size_t i = 0; i < sizeof record; ++i)
            recordSum = recordSum * 31 + record[i];
        return {{"credit", m.m_nCredit},
                {"score", m.m_nScore},
                {"credit shown", m.m_nDispCredit},
                {"score shown", m.m_nDispScore},
                {"win", m.m_nWinAmount},
                {"pending win", m.m_nPendingWin},
                {"tickets paid", m.m_nTicketsPaid},
                {"gift paid", m.giftpaid},
                {"ticket state", m.m_nTicketState},
                {"ticket flag", m.TicketFlag},
                {"value state", m.m_nValueState},
                {"win state", m.m_nWinState},
                {"double stage", m.m_nDoubleStage},
                {"double due", m.m_byDoubleDue},
                {"offer", m.m_byDoubleUpOffer},
                {"armed", m.m_byArmed},
                {"running", m.m_bySpinInProgress},
                {"spin ended", l.SpinEnded()},
                {"playing", l.Playing()},
                {"received", l.SpinDataReceived()},
                {"end requested", l.SpinEndRequested()},
                {"done sent", l.SpinDoneSent()},
                {"stopped", l.Stopped()},
                {"halted", l.Halted()},
                {"record", recordSum},
                {"credit in", g.m_nCreditIn},
                {"credit played", g.m_nCreditPlayed},
                {"total gift", g.m_nTotalGift},
                {"auto play", g.m_bAutoPlay},
                {"started", g.m_bFlag}};
    }

    // Where an answer of the id carries its flag (0: none).
    static size_t FlagAt(uint16_t id)
    {
        return id == 24 ? 2 : id == 25 || id == 27 ? 13 : id == 23 ? 0 : 5;
    }

    // Whether the answer takes its request: an enter answer when it is complete, any other when
    // its flag says so (a short answer may still carry it).
    bool Accepts(const Bytes& a) const
    {
        const uint16_t id = IdOf(a);
        const size_t at = FlagAt(id);
        if (at == 0)
            return WholeEnter(a);
        return a.size() > at && (id == 24 ? a[at] == 0 : a[at] != 0);
    }

    // An enter answer whose record is whole and in range: the machine's state.
    bool WholeEnter(const Bytes& a) const
    {
        CMorvaneSpinData record;
        return FormOf(a) == "accepted" && a.size() >= 13 + CMorvaneSpinData::kSize &&
               ReadMorvaneSpinData(a.data() + 13, a.size() - 13, record);
    }

    // The form of an answer of the machine, as its bytes show it.
    std::string FormOf(const Bytes& a) const
    {
        const uint16_t id = IdOf(a);
        const size_t flagAt = FlagAt(id);
        if (flagAt && a.size() > flagAt) {
            const bool ok = id == 24 ? a[flagAt] == 0 : a[flagAt] != 0;
            if (!ok)
                return "refused";
        }
        const auto full = m_fullSize.find(id);
        if (full != m_fullSize.end() && a.size() < full->second)
            return "short";
        return "accepted";
    }

    // The interruptions an awaited answer meets, counted where they stand in the cycle: an enter
    // before the spin's end was confirmed, with its game finish owed, or on the machine taken
    // again with it owed; the owed finish refused or cut after such an enter; an answer held
    // past its re-enter.
    void Interrupted(const Bytes& a, const std::string& form)
    {
        if (!m_pCoverage)
            return;
        const uint16_t id = IdOf(a);
        if (id == 23 && WholeEnter(a)) {
            if (m_bRetaken && m_ledger.FinishOwed())
                m_pCoverage->Reached(23, "taken again with the game finish owed");
            else if (m_ledger.FinishOwed())
                m_pCoverage->Reached(23, "re-enter with the game finish owed");
            else if (m_ledger.Unconfirmed())
                m_pCoverage->Reached(23, "re-enter before the spin end is confirmed");
            m_bOwedAcrossEnter = m_ledger.FinishOwed();
            m_bRetaken = false;
        }
        if (id == 33 && m_bOwedAcrossEnter && form != "accepted")
            m_pCoverage->Reached(33, form + " after its re-enter");
        if (id == 33 && form == "accepted")
            m_bOwedAcrossEnter = false;
    }

    // The player leaves the machine for another of the deck's and takes it again: a new game,
    // whose first enter goes out on a new wire; the requests in flight never reached the server,
    // and what the machine owes the server stays owed.
    void Retake()
    {
        if (!Game())
            return;
        m_trace += m_wire.Trace() + "machine taken again\n";
        m_bSeating = true;
        const bool left = m_world.take(m_byKind, kMachine + 1);
        m_pending.clear();
        m_wire = NewWire();
        const bool taken = left && m_world.take(m_byKind, kMachine);
        m_bSeating = false;
        if (!taken || !Game()) {
            Fail("the machine was not taken again in the deck");
            return;
        }
        m_bRetaken = true;
        m_bSpinEndSent = false;
        const int nOffers = m_offer.nOffers;
        m_offer = {};
        m_offer.nOffers = nOffers;
        m_bSpinOpen = false;
        m_nUnbooked = 0;
        m_press = {};
        m_late.clear();
        m_present = {};
        // The server's values stand; the new game may show what it starts from until its enter
        // is answered.
        m_owed.DropAll();
        for (const auto& [meter, value] : Shown())
            m_book.Sent(meter, value);
    }

    // A coin-in or ticket-out the server took, its answer held until the machine's next enter
    // is taken.
    void HoldLate()
    {
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
            if (IdOf(*it) == 24 || IdOf(*it) == 27) {
                const Bytes request = *it;
                m_pending.erase(it);
                for (Bytes& answer : Honest(request))
                    m_late.push_back(std::move(answer));
                return;
            }
    }

    // Hands an answer to the protocol client. One that reaches this machine while none of its
    // requests waits for it (judged from the requests sent) must change nothing: the game, the
    // machine row, the lobby's labels, the messages shown or the requests sent. `form` names a
    // form the stream chose, else the bytes' form is counted.
    void Deliver(Bytes answer, const char* form = nullptr)
    {
        const uint16_t id = IdOf(answer);
        const auto key = KeyOf(answer);
        const bool ours = key.first == m_byKind && key.second == kMachine && id != 29;
        const std::string shape = ours ? FormOf(answer) : "";
        const bool awaited = ours && m_wire.Arrives(id, Accepts(answer), m_io.m_dwNow);
        if (awaited && m_pCoverage)
            m_pCoverage->Reached(id, form ? form : shape);
        m_history.push_back(answer);
        if (m_history.size() > 16)
            m_history.erase(m_history.begin());
        m_told.Answer(answer, awaited, m_bHonest, ours);
        if (awaited) {
            const int32_t winShown = Main().m_nWinAmount;
            const int32_t scoreShown = Main().m_nDispScore;
            const int32_t bookScore = m_nBookScore;
            Interrupted(answer, form ? form : shape);
            // The enter before the game takes it: a spin end it sends as it carries a spin on
            // went out after the enter.
            if (id == 23 && WholeEnter(answer))
                m_ledger.Entered(true);
            m_world.deliver(answer);
            Record(answer, winShown);
            Present(answer, scoreShown, bookScore);
            Settle(answer);
            // A message the answer made the game show is seen as it opens.
            Watch();
            Judge();
            // A cycle counts when its spin was granted in the honest phase with no answer of
            // before still on its way (a shaped server's held back ones came first).
            if (m_bHonest && id == 25 && shape == "accepted" &&
                !(m_pShaped && m_pShaped->Holding()))
                m_bGranted = true;
            if (m_bHonest && id == 33 && shape == "accepted" && m_bGranted) {
                m_bGranted = false;
                ++m_end.honestCycles;
                CompareMeters();
            }
            // Answers held past the enter come once it is taken.
            if (id == 23 && !m_late.empty()) {
                std::vector<Bytes> late;
                late.swap(m_late);
                for (const Bytes& l : late) {
                    if (m_pCoverage)
                        m_pCoverage->Reached(IdOf(l), "late after its re-enter");
                    Deliver(l);
                }
            }
            return;
        }
        Watch();
        const cycle_check::PurseCarried purse = cycle_check::PurseOf(answer);
        const std::string detail = cycle_check::DeliverStray(
            m_wire, [this] { return Look(); }, [this] { return m_world.view(); },
            [&] { m_world.deliver(answer); }, [this] { return m_world.takeBox(); }, purse);
        cycle_check::BookPurse(m_book, purse);
        if (!detail.empty())
            Fail("answer " + std::to_string(id) + (ours ? "" : " for another machine") +
                 " nobody asked for changed:" + detail);
    }

    // What the player sees: the game's credit and score, the machine row and the lobby's labels
    // (a Morvane machine counts no spins).
    cycle_check::View Shown() const
    {
        const CMorvaneMain& m = Main();
        return cycle_check::PlayerView(m.m_nDispCredit, 0, m.m_nDispScore, m_world.view());
    }
    // The book takes what an awaited answer carried whole: the values its handling may show. A
    // granted spin's score holds its win: the score shows it as the answer comes, then the score
    // before the win as the presentation starts (or the win is staked on the double-up), then
    // the score again as the win is counted in (or the double-up ends without a card that moved
    // it); a double-up card moves the score by the change from the win shown before it, and
    // from then on the score shows that, or the score without the card's win while it is staked.
    void Record(const Bytes& a, int32_t winShown)
    {
        // A record out of range fails the enter, but the meters before it came whole: the
        // protocol client writes them to the row.
        const Carried c = CarriedBy(a, IdOf(a) == 23 && a.size() >= 13 + CMorvaneSpinData::kSize);
        // What the answer owes the player once taken (a lost machine owes nothing; an enter that
        // failed owes only the row its meters were written to; a granted spin shows its score as
        // its win is presented, by the cycle's end).
        const bool bOwes = !m_wire.LostShown();
        const bool bShows = bOwes && (IdOf(a) != 23 || WholeEnter(a));
        // An enter that finds a granted spin open, its end not confirmed, carries the spin on: its
        // score sets where the count-up ends (the server's score and the win's part it has not
        // booked), the win still hidden until the reels stop, as any answer's during the spin.
        const bool bCarried =
            IdOf(a) == 23 && c.score && m_bSpinOpen && m_ledger.Unconfirmed() && WholeEnter(a);
        if (c.win) {
            m_bSpinOpen = true;
            m_nOpenWin = std::max(c.nWin, 0);
        }
        if (IdOf(a) == 33 && c.score)
            m_bSpinOpen = false;
        const uint32_t dwDue = m_io.m_dwNow + kShowMs;
        const std::string from = "answer " + std::to_string(IdOf(a));
        if (c.credit) {
            m_book.Sent("credit shown", c.nCredit);
            m_book.Sent("row credit", c.nCredit);
            if (bShows)
                m_owed.Owe("credit shown", c.nCredit, dwDue, from);
            if (bOwes)
                m_owed.Owe("row credit", c.nCredit, dwDue, from);
        }
        // A granted spin's win is booked with it when its score holds the win (less a bet played
        // from the score), else at the game finish: the score shown ends at the server's score and
        // the part of the win it has not booked (a double-up card moves that part with the win).
        if (c.win) {
            const int64_t nPaidFromScore =
                c.nCredit < m_nBookCredit ? 0 : (m_byKind == 2 ? 100 : 200);
            const int64_t nBooked = int64_t(c.nScore) - m_nBookScore + nPaidFromScore;
            m_nUnbooked = c.nWin > 0 && nBooked < c.nWin ? c.nWin : 0;
        }
        if (bCarried && int64_t(c.nScore) - m_nBookScore >= m_nUnbooked)
            m_nUnbooked = 0;
        else if ((IdOf(a) == 33 || IdOf(a) == 23) && c.score && !bCarried)
            m_nUnbooked = 0;
        if (c.credit)
            m_nBookCredit = c.nCredit;
        if (c.score) {
            m_nBookScore = c.nScore;
            m_book.Sent("score shown", c.nScore);
            m_book.Sent("row score", c.nScore);
            if (bShows && !c.win && !bCarried)
                m_owed.Owe("score shown", c.nScore, dwDue, from);
            if (bOwes)
                m_owed.Owe("row score", c.nScore, dwDue, from);
        }
        if (c.win && c.nWin > 0) {
            const int64_t nEnd = int64_t(c.nScore) + m_nUnbooked;
            m_book.Sent("score shown", std::max<int64_t>(nEnd - c.nWin, 0));
            m_book.Sent("score shown", nEnd);
        }
        if (bCarried && m_nOpenWin > 0) {
            const int64_t nEnd = int64_t(c.nScore) + m_nUnbooked;
            m_book.Sent("score shown", std::max<int64_t>(nEnd - m_nOpenWin, 0));
            m_book.Sent("score shown", nEnd);
        }
        if (c.card) {
            if (m_nUnbooked > 0)
                m_nUnbooked = std::max(c.nWin, 0);
            else
                m_nBookScore = int32_t(
                    std::clamp<int64_t>(int64_t(m_nBookScore) + c.nWin - winShown, 0, INT32_MAX));
            const int64_t nEnd = int64_t(m_nBookScore) + m_nUnbooked;
            m_book.Forget("score shown");
            m_book.Sent("score shown", std::max<int64_t>(nEnd - c.nWin, 0));
            m_book.Sent("score shown", nEnd);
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
    // A granted win's presentation, from its spin data taken to its game finish: the score shown
    // stays at most what it showed before the spin data while the reels turn (the presentation
    // has not started), and never goes back until the game finish, whatever answer comes, but
    // for the score a ticket paid takes out. A double-up staking the win, an enter or the machine
    // lost ends what is judged. A record out of range is no grant: no reels turn for it.
    void Present(const Bytes& a, int32_t scoreShownBefore, int32_t bookScoreBefore)
    {
        const uint16_t id = IdOf(a);
        const Carried c = CarriedBy(a, false);
        CMorvaneSpinData record;
        if (id == 25 && c.win && c.nWin > 0 && !m_wire.LostShown() &&
            ReadMorvaneSpinData(a.data() + 14, a.size() - 14, record)) {
            // The score before the win: the one shown, or the server's when it moved otherwise
            // (a spin of an answer cut short booked by the server); never below 0 unless the
            // server's score is.
            const int64_t nEnd = int64_t(c.nScore) + m_nUnbooked;
            const int64_t nBefore = std::max(nEnd - c.nWin, std::min<int64_t>(nEnd, 0));
            const int32_t nBase = int32_t(std::clamp<int64_t>(
                std::max<int64_t>(scoreShownBefore, nBefore), INT32_MIN, INT32_MAX));
            m_present = {true, false, nBase, Main().m_nDispScore, c.nWin};
            JudgePresentation();
        }
        if ((id == 33 && FormOf(a) == "accepted") || (id == 23 && WholeEnter(a)))
            m_present = {};
        // A ticket paid takes its score out: the score shown may fall by what the server's did.
        if (id == 27 && c.score && a[13] != 0 && m_present.bOn && c.nScore < bookScoreBefore)
            m_present.nLast = int32_t(std::max<int64_t>(
                int64_t(m_present.nLast) - (int64_t(bookScoreBefore) - c.nScore), INT32_MIN));
    }
    void JudgePresentation()
    {
        if (!m_present.bOn || !Game())
            return;
        if (m_wire.LostShown()) {
            m_present = {};
            return;
        }
        const CMorvaneMain& m = Main();
        const int32_t shown = m.m_nDispScore;
        const std::string win = "a win of " + std::to_string(m_present.nWin);
        if (!m_present.bStarted && m.m_nPendingWin <= 0 && m.m_nWinState <= 0 &&
            shown > m_present.nBase)
            Fail("what the player sees: the score shows " + std::to_string(shown) + " while the " +
                 "reels of " + win + " still turn (it showed " + std::to_string(m_present.nBase) +
                 " before the spin data)" + m_wire.History());
        m_present.bStarted |= m.m_nPendingWin > 0 || m.m_nWinState > 0;
        if (shown < m_present.nLast)
            Fail("what the player sees: the score shown went back from " +
                 std::to_string(m_present.nLast) + " to " + std::to_string(shown) + " while " +
                 win + " was presented" + m_wire.History());
        m_present.nLast = shown;
    }

    // What the player sees, judged by the book and by what awaited answers still owe it; once
    // all of it has settled, the answers reached before count.
    void Judge()
    {
        if (!Game())
            return;
        JudgePresentation();
        const cycle_check::View shown = Shown();
        std::string failure = m_book.Judge(shown, m_io.m_dwNow, m_pCoverage);
        if (failure.empty())
            failure = m_owed.Look(shown, m_io.m_dwNow);
        if (!failure.empty())
            Fail("what the player sees: " + failure + m_wire.History());
    }

    // The ledger's books: every answer the server gave moves them as its bytes say (a coin's money
    // to the credit, a spin's bet from it and its win to the score, a double-up card's stake won
    // or lost, the score out as tickets).
    void Book(const Bytes& a)
    {
        if (a.size() < 6)
            return;
        const Carried c = CarriedBy(a, false);
        switch (IdOf(a)) {
        case 24:
            if (c.credit)
                m_ledger.CoinIn(c.nMoney);
            break;
        case 25:
            // The win goes to the books as the server model books it (ModelBooks).
            if (c.win)
                m_ledger.Staked(m_byKind == 2 ? 100 : 200, 0);
            break;
        case 27:
            if (c.tickets && a[13] != 0)
                m_ledger.TicketsOut(c.nTickets, kTicketUnit);
            break;
        default:
            break;
        }
    }
    // The ledger's wins: a spin granted, its end confirmed and its game finish, as the game took
    // them.
    void Settle(const Bytes& a)
    {
        const Carried c = CarriedBy(a, false);
        std::string failure;
        // A record out of range is no grant: the game takes it as a refusal and asks again, so
        // no cycle of it is owed (kept across an enter or not).
        CMorvaneSpinData record;
        if (IdOf(a) == 25 && c.win && ReadMorvaneSpinData(a.data() + 14, a.size() - 14, record))
            failure = m_ledger.Granted(c.nWin, m_io.m_dwNow);
        const bool accepted = FormOf(a) == "accepted";
        if (IdOf(a) == 26 && accepted)
            m_ledger.Confirmed();
        // Whether the server voided a spin whose end it had not confirmed shows only in the
        // refusal of its spin end after the enter: until then the game carries it on.
        if (IdOf(a) == 26 && FormOf(a) == "refused")
            m_ledger.EndRefused();
        if (IdOf(a) == 33)
            failure = m_ledger.Finished(accepted, m_io.m_dwNow, FormOf(a) == "short");
        if (!failure.empty())
            Fail(failure + m_wire.History());
    }

    // After an honest cycle: what the player sees is what the server keeps.
    void CompareMeters()
    {
        const devserver::answers::MachineRow& row = m_session.state.machines[0];
        cycle_check::View server;
        cycle_check::Add(server, "credit shown", int32_t(row.credit));
        cycle_check::Add(server, "score shown", int32_t(row.score));
        cycle_check::Add(server, "row credit", int32_t(row.credit));
        cycle_check::Add(server, "row score", int32_t(row.score));
        cycle_check::AddLabels(server, m_told, int32_t(m_session.state.money),
                               int32_t(m_session.state.giftTickets));
        const std::string ledger = m_ledger.Judge(
            {row.credit, row.score, m_session.state.money, m_session.state.giftTickets},
            Main().m_nDispCredit, Main().m_nDispScore);
        if (!ledger.empty()) {
            Fail("after an honest cycle " + ledger + m_wire.History());
            return;
        }
        const std::string diff = cycle_check::DiffFromServer(server, Shown());
        if (!diff.empty())
            Fail("after an honest cycle the player sees other values than the server keeps "
                 "(server->shown): " +
                 diff + m_wire.History());
    }

    // Every pending request answered as the server would; the odd-win server holds those whose
    // answer carries the score at a cycle's end, so that the count-up alone ends the score shown.
    void AnswerAll()
    {
        while (!m_pending.empty() && Failure().empty()) {
            const Bytes pending = m_pending.front();
            m_pending.pop_front();
            if (m_pOddWin && (IdOf(pending) == 27 || IdOf(pending) == 33)) {
                m_pOddWin->Hold(pending, m_io.m_dwNow);
                continue;
            }
            for (const Bytes& answer : Served(pending))
                Deliver(answer);
        }
    }

    // Takes a request out of the pending ones, chosen by the stream.
    bool TakePending(Bytes& request)
    {
        // Requests with no answer leave the queue at once.
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            const uint16_t id = IdOf(*it);
            it = (id == 31 || id == 32) ? m_pending.erase(it) : it + 1;
        }
        if (m_pending.empty())
            return false;
        const size_t at = Byte() % m_pending.size();
        request = m_pending[at];
        m_pending.erase(m_pending.begin() + long(at));
        return true;
    }

    // A pending request taken for an answer of the stream; the rare double-up card's request is
    // answered here in a form the stream picks (accepted, refused, short, twice) and not handed
    // back.
    bool Take(Bytes& request)
    {
        if (!TakePending(request))
            return false;
        if (IdOf(request) != 30)
            return true;
        std::vector<Bytes> answers = Honest(request);
        switch (Byte() % 4) {
        case 1:
            answers = {Refusal(request)};
            break;
        case 2:
            for (Bytes& answer : answers)
                answer.resize(KeyOffset(30) + 3);
            break;
        case 3:
            for (const Bytes& answer : answers)
                Deliver(answer, "twice");
            break;
        default:
            break;
        }
        for (const Bytes& answer : answers)
            Deliver(answer);
        return false;
    }

    // Switching auto play on is the player's press that asks again.
    void PressAutoPlay()
    {
        if (m_wire.LostShown() && m_pCoverage)
            m_pCoverage->Reached(23, "press on a lost machine");
        m_wire.PlayerPressed();
        m_press.Pressed(m_io.m_dwNow, m_wire);
        m_world.pressAutoPlay(true);
        Watch();
    }

    void StreamOp()
    {
        ++m_nOps;
        const uint8_t op = Byte();
        Bytes request;
        switch (op % 16) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const uint8_t n = Byte();
            // Frames, or (rarely) a silence past the answer wait.
            const int frames = n >= 250 && !m_bQuiet ? 950 + (n - 250) * 40 : 1 + n % 250;
            for (int i = 0; i < frames && Failure().empty(); ++i)
                Frame();
            break;
        }
        case 4:
            if (Take(request))
                for (const Bytes& answer : Honest(request))
                    Deliver(answer);
            break;
        case 5:
            // Twice.
            if (Take(request))
                for (const Bytes& answer : Honest(request)) {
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
                for (Bytes answer : Honest(request)) {
                    const size_t keyEnd = KeyOffset(IdOf(answer)) + 3;
                    answer.resize(std::min(answer.size() - 1, keyEnd + Byte() % 16));
                    Deliver(answer, "short");
                }
            break;
        case 9:
            // An answer with one 32-bit field changed (a record's, or the meters').
            if (Take(request))
                for (Bytes answer : Honest(request)) {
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
            if (Byte() % 4 == 0)
                HoldLate();
            else if (!m_history.empty())
                Deliver(m_history.back());
            break;
        case 11:
            if (!m_history.empty())
                Deliver(m_history[Byte() % m_history.size()]);
            break;
        case 12: {
            // An answer before (or without) its request.
            const uint16_t id = kAnswerIds[Byte() % std::size(kAnswerIds)];
            for (const Bytes& answer : Unbooked(RequestBody(id)))
                Deliver(answer);
            break;
        }
        case 13: {
            // Another machine's answer, or now and then a lobby answer cut short.
            const uint8_t pick = Byte() % (std::size(kAnswerIds) + 1);
            if (pick == std::size(kAnswerIds)) {
                CutLobbyAnswer();
                break;
            }
            const uint16_t id = kAnswerIds[pick];
            const uint8_t other = m_byKind == 2 ? 4 : 2;
            m_session.state.machines[1] = {other, kMachine, 500000, 0, 7000};
            for (const Bytes& answer : Unbooked(RequestBody(id, other)))
                Deliver(answer);
            break;
        }
        case 14: {
            const uint8_t what = Byte() % 4;
            if (what == 0)
                m_world.pressCoinIn();
            else
                PressButton(what);
            Watch();
            break;
        }
        default: {
            const uint8_t what = Byte();
            if (what % 16 == 15)
                Retake();
            else if (what % 2)
                PressAutoPlay();
            else {
                m_press.PressedOff();
                m_world.pressAutoPlay(false);
            }
            break;
        }
        }
    }

    // A lobby answer about the machine cut short, of an id the stream picks: it changes nothing.
    void CutLobbyAnswer()
    {
        const uint16_t id =
            cycle_check::kCutLobbyIds[Byte() % std::size(cycle_check::kCutLobbyIds)];
        const devserver::answers::MachineRow& row = m_session.state.machines[0];
        const cycle_check::LobbyMachine machine{cycle_check::DeckOf(Game()),
                                                m_byKind,
                                                kMachine,
                                                row.credit,
                                                row.win,
                                                row.score,
                                                m_session.state.money,
                                                m_session.state.giftTickets};
        const Bytes answer = cycle_check::CutLobbyAnswer(id, machine, *m_pStream);
        if (m_pCoverage)
            m_pCoverage->Reached(id, "cut in the lobby");
        Watch();
        const std::string detail = cycle_check::DeliverCutLobbyAnswer(
            m_wire, [this] { return Look(); }, [&] { m_world.deliver(answer); });
        if (!detail.empty())
            Fail("lobby answer " + std::to_string(id) + " cut after " +
                 std::to_string(answer.size()) + " bytes changed:" + detail);
    }

    // The honest server answers every request it sees at once and the player plays on, for
    // `cycles` full cycles: auto play on, a coin inserted when the money is out, and on a machine
    // of kind 2 a card taken and its win kept in every double-up.
    void HonestPhase(int cycles = 2)
    {
        m_bHonest = true;
        // What the stream left waiting gets no answer: the game's bound brings it to enter
        // again. From here every request is answered (a shaped server's still pending ones too).
        if (!m_pShaped)
            m_pending.clear();
        PressAutoPlay();
        uint32_t start = m_io.m_dwNow;
        while (Failure().empty() && m_end.honestCycles < cycles) {
            AnswerAll();
            if (m_end.honestCycles >= cycles || !Failure().empty())
                return;
            // A re-enter the stream left unanswered fails in this phase: the machine is lost,
            // and the player plays on a fresh one.
            if (m_wire.LostShown() && !m_end.freshMachine) {
                Fresh();
                PressAutoPlay();
                start = m_io.m_dwNow;
                continue;
            }
            if (m_io.m_dwNow - start > kHonestBoundMs * uint32_t(cycles) / 2) {
                Fail("answered honestly, " + std::to_string(m_end.honestCycles) +
                     " full cycles within the bound:" + State() + m_wire.History());
                return;
            }
            PlayerPlays();
            Frame();
        }
    }

    // The player plays on: auto play on, a coin inserted when the money is out (auto play pressed
    // again while it waits), and on a machine of kind 2 the double-up pressed in every window of
    // its offer (DoubleUpPlan), a card taken and its win kept in every double-up.
    void PlayerPlays()
    {
        const CMorvaneMain& m = Main();
        // A machine of kind 4 offers no double-up.
        if (m_byKind == 2) {
            DoubleUpPlan();
            if (m.m_byDoubleDue && m.m_nDoubleSteps > 20 && m.m_nValueState == 0)
                PressButton(2);
            if (m.m_byDoubleDue && m.m_nStageSteps >= 150)
                PressButton(3);
        }
        if (!Game()->m_bAutoPlay && m.CanPlay())
            PressAutoPlay();
        // Out of money (the insert-coin message shows): a coin, as the deck's button does, and
        // auto play pressed on while the coin waits for its answer.
        if (m.m_nCredit < m.m_nBet && m.m_nScore < m.m_nBet) {
            m_world.pressCoinIn();
            if (m_wire.Waiting(24))
                PressAutoPlay();
        }
        Watch();
    }

    // The double-up offer as the player sees it (its picture and the lit button), and when the
    // player presses it: outside the offer in every frame (before it, between its end and the
    // spin end, after that), and while it shows by turns as it first shows, in its middle, as
    // its win has counted (its last step) or never.
    void DoubleUpPlan()
    {
        const CMorvaneMain& m = Main();
        const bool lit = m.m_byDoubleUpOffer && !m.m_byDoubleDue;
        if (lit && !m_offer.bLit) {
            m_offer.nLitFrames = 0;
            m_offer.nPlan = m_offer.nOffers++ % 4;
            m_offer.bCounted = false;
        }
        m_offer.bLit = lit;
        m_offer.bLitThisSpin |= lit;
        if (!lit) {
            PressButton(1);
            return;
        }
        ++m_offer.nLitFrames;
        // The win digits count down to 0 as the win goes into the score: the offer's last step.
        const bool counted = m.m_nPendingWin == 0 && m_offer.bCounted;
        m_offer.bCounted |= m.m_nPendingWin > 0;
        const bool press = m_offer.nPlan == 0   ? m_offer.nLitFrames == 1
                           : m_offer.nPlan == 1 ? m_offer.nLitFrames == 20
                           : m_offer.nPlan == 2 ? counted
                                                : false;
        if (press)
            PressButton(1);
    }

    // A Morvane button of the deck pressed (1 the offer, 2 and 3 the choices), only while the
    // panel shows it enabled: true when it did. A press of the lit offer on a machine of kind 2
    // allows a double-up; made while no request the game answers presses from awaits (25, 27,
    // 30, 33), it owes one before the spin end, unless the offer ended in the next frame (the
    // press came at its last step, too late).
    bool PressButton(int n)
    {
        const bool lit = m_world.pressButton(n);
        if (n != 1 || m_byKind != 2)
            return lit;
        if (!lit) {
            // Outside the offer: nothing follows.
            const char* window = !m_offer.bLitThisSpin ? "press before the offer"
                                 : !m_bSpinEndSent || m_wire.Waiting(26)
                                     ? "press between the offer's end and the spin end"
                                     : "press after the spin end";
            if (m_bSpinOpen && m_offer.reached.insert(window).second && m_pCoverage)
                m_pCoverage->Reached(29, window);
            return false;
        }
        m_offer.bPressed = true;
        if (!m_wire.Waiting(25) && !m_wire.Waiting(27) && !m_wire.Waiting(30) &&
            !m_wire.Waiting(33)) {
            m_offer.bOwed = true;
            m_offer.nPressFrame = m_nFrames;
        }
        return true;
    }

    // The double-up on the wire, judged by the presses: a double-up (29) only after a press of
    // its lit offer, and a press it owes before the spin end (26).
    void DoubleUpSent(uint16_t id)
    {
        if (id == 29 && !m_offer.bPressed)
            m_wire.Fail("a double-up started that no press of its lit offer asked for",
                        m_wire.History());
        if (id == 29 && m_offer.bOwed && m_pCoverage)
            m_pCoverage->Reached(29, "press while the offer stands");
        if (id == 26 && m_offer.bOwed) {
            if (m_nFrames > m_offer.nPressFrame + 1)
                m_wire.Fail("the double-up offer was pressed while it stood and the spin ended "
                            "without a double-up",
                            m_wire.History());
            else if (m_pCoverage)
                m_pCoverage->Reached(29, "press at the offer's end");
        }
        if (id == 23 || id == 25 || id == 26 || id == 29)
            m_offer.bPressed = m_offer.bOwed = false;
        if (id == 23 || id == 25) {
            m_offer.bLitThisSpin = false;
            m_offer.reached.clear();
        }
    }

    World& m_world;
    uint8_t m_byKind;
    cycle_check::Coverage* m_pCoverage;
    ModelBooks m_books;
    CheckIO m_io;
    Sender m_sender{*this};
    cycle_check::Wire m_wire = NewWire();
    devserver::PlayAnswers m_server;
    Session m_session;
    std::deque<Bytes> m_pending;                           // requests not yet answered by the check
    std::vector<Bytes> m_history;                          // the last answers delivered
    std::map<uint16_t, size_t> m_fullSize;                 // of the honest answers
    cycle_check::ByteStream* m_pStream = nullptr;          // while Run reads it
    std::unique_ptr<cycle_check::ShapedServer> m_pShaped;  // in place of a stream
    std::unique_ptr<cycle_check::OddWinServer> m_pOddWin;  // in place of a stream
    uint32_t m_nFrames = 0;
    size_t m_nOps = 0;
    bool m_bQuiet = false;
    bool m_bHonest = false;
    bool m_bSeating = false;          // a fresh machine is being seated
    bool m_bRetaken = false;          // the machine taken again, its first enter not yet taken
    bool m_bOwedAcrossEnter = false;  // an enter was taken with the game finish owed
    std::vector<Bytes> m_late;        // answers held until the next enter is taken
    // A granted win's presentation as the player saw it (Present).
    struct Presentation {
        bool bOn = false;
        bool bStarted = false;  // the reels stopped: the win is presented
        int32_t nBase = 0;      // the score shown before the spin data
        int32_t nLast = 0;      // the score shown at the last look
        int32_t nWin = 0;
    } m_present;
    bool m_bSpinEndSent = false;
    bool m_bGranted = false;  // in the honest phase, a spin granted and not yet finished
    cycle_check::LabelsTold m_told;
    cycle_check::Book m_book;
    cycle_check::Owed m_owed;
    cycle_check::Ledger m_ledger;
    cycle_check::AutoPlayPress m_press;
    bool m_bSpinOpen = false;   // a spin granted and its game finish not yet taken
    int32_t m_nBookScore = 0;   // the score the answers carried last
    int32_t m_nBookCredit = 0;  // the credit the answers carried last
    int64_t m_nUnbooked = 0;    // the open spin's win the server's score does not hold yet
    int32_t m_nOpenWin = 0;     // the open spin's win as granted
    // The double-up offer and the presses of it.
    struct Offer {
        bool bLit = false;          // shown at the player's last look
        bool bLitThisSpin = false;  // shown since the spin was asked for
        int nOffers = 0;            // offers seen, each pressed by its turn of the plan
        int nPlan = 0;
        int nLitFrames = 0;
        bool bCounted = false;  // its win digits counted
        bool bPressed = false;  // pressed while lit: a double-up may start
        bool bOwed = false;     // pressed while lit and nothing awaited: a double-up is owed
        uint32_t nPressFrame = 0;
        std::set<std::string> reached;  // the windows outside the offer pressed in this spin
    } m_offer;
    cycle_check::SeedEnd m_end;
    std::string m_trace;  // the wire's events of a machine lost before the fresh one
    std::string m_failure;
};

// Makes a Morvane game of the kind for a deck, wired to the current check.
template <int Kind>
CGameBase* CreateCheckedGame(CGameDeck* deck, int32_t machine, bool demo)
{
    auto* game = new CMorvane(deck, machine, Kind, demo);
    if (Check* check = CurrentCheck())
        check->Attach(*game);
    return game;
}

// The kind a stream's first byte chooses (its lowest bit: 4, else 2), and whether the stream
// falls silent for an answer's wait (its second bit: never).
inline uint8_t KindOf(const uint8_t* data, size_t size)
{
    return size > 0 && (data[0] & 1) ? 4 : 2;
}
inline bool QuietOf(const uint8_t* data, size_t size)
{
    return size > 0 && (data[0] & 2);
}

// A check on a machine of the kind seated by `seat`: `run` plays it, then the deck's game ends.
template <class Run>
std::string RunSeated(World& world, const std::function<bool(uint8_t)>& seat, uint8_t kind,
                      cycle_check::Coverage* pCoverage, cycle_check::SeedTally* pTally, Run run,
                      BooksModel model = kDevServerBooks)
{
    Check check(world, kind, pCoverage, model);
    world.reseat = [&seat, kind] { return seat(kind); };
    if (!seat(kind)) {
        world.leave();
        return "the deck does not host the Morvane game";
    }
    const std::string failure = run(check);
    world.leave();
    if (pTally)
        pTally->Add(check.End());
    return failure;
}

// The whole check on bytes, its game seated by `seat` (the lobby entered with the machine of the
// kind in its deck, the games of kinds 2 and 4 made by CreateCheckedGame): the first byte chooses
// the kind and the silences, the rest is the stream. Empty when everything held, else what
// failed; `pTrace` takes the events on the wire. The server keeps the books of `model`.
inline std::string RunCheck(World& world, const std::function<bool(uint8_t)>& seat,
                            const uint8_t* data, size_t size,
                            cycle_check::Coverage* pCoverage = nullptr,
                            cycle_check::SeedTally* pTally = nullptr, std::string* pTrace = nullptr,
                            BooksModel model = kDevServerBooks)
{
    if (size == 0)
        return {};
    return RunSeated(
        world, seat, KindOf(data, size), pCoverage, pTally,
        [&](Check& check) {
            std::string failure = check.Run(data + 1, size - 1, QuietOf(data, size));
            if (pTrace)
                *pTrace = check.Trace();
            return failure;
        },
        model);
}

// The check against a server of the shape, on a machine of kind 2 (the one that offers the
// double-up) seated by `seat`. Empty when everything held, else what failed.
inline std::string RunShapedCheck(World& world, const std::function<bool(uint8_t)>& seat,
                                  const cycle_check::Shape& shape,
                                  cycle_check::SeedTally* pTally = nullptr,
                                  BooksModel model = kDevServerBooks)
{
    return RunSeated(
        world, seat, 2, nullptr, pTally, [&](Check& check) { return check.RunShaped(shape); },
        model);
}

// The check against a server whose wins are odd and whose cycles end only once a win's count-up
// has settled, on a machine of kind 4 (its wins are not staked on the double-up) seated by `seat`.
// Empty when everything held, else what failed.
inline std::string RunOddWinCheck(World& world, const std::function<bool(uint8_t)>& seat,
                                  cycle_check::SeedTally* pTally = nullptr)
{
    return RunSeated(world, seat, 4, nullptr, pTally,
                     [](Check& check) { return check.RunOddWin(); });
}

}  // namespace morvane_cycle
