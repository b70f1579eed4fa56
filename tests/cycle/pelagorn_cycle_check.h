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
// send; when a request broke the shared wire's rules (its pace, its bound, the enter's failures,
// the lost box); when what the player sees (credit, score, spins, the row, the lobby's labels)
// settles on a value no awaited answer carried whole, or has not come to show what an awaited
// answer carried once its presentation ended (the scene's numbers as its frame draws them);
// when a refused item hit changed the scene's numbers while a spin was held; when a machine
// told lost still shows auto play on; against a server shape, when the player sees more credit
// than the server holds, or more GIFT than it holds with the win it has yet to settle (a shape
// enters the machine again while a spin's win is presented); or when, answered honestly, the
// machine finishes no two spin cycles within the bound, or what the player sees after one differs
// from the server's meters. The engine's random source is seeded by the check, so a stream gives
// the same verdict every run. Run returns the first failure, empty when there is none.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ByteBuilder.h"
#include "CDXButton.h"
#include "CDXRadioButton.h"
#include "CPelagorn.h"
#include "CPelagornProbClient.h"
#include "CPelagornSender.h"
#include "CWndDeck.h"
#include "CWndGame.h"
#include "CWndMain.h"
#include "CX2DEngine.h"
#include "CXDrawCOIN.h"
#include "CXDrawConfig.h"
#include "CXDrawFRAME.h"
#include "CXDrawNUMBER.h"
#include "CXDrawREEL.h"
#include "CXRandom.h"
#include "CXSceneGAME.h"
#include "PlayAnswers.h"
#include "PlayPelagorn.h"
#include "cycle/cycle_ledger.h"
#include "cycle/cycle_lobby.h"
#include "cycle/cycle_lobby_answers.h"
#include "cycle/game_cycle_check.h"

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
// The honest server's price of a coin, and how soon the player presses coin-in again when the
// game did not take a press.
constexpr int32_t kCoinPrice = 100;
constexpr uint32_t kPressAgainMs = 1000;
// Game time within which the row and the labels show what an answer carried (the protocol client
// writes them as it takes the answer), and within which the scene's numbers have counted to it:
// a count takes at most 100 / 30 s of wall time, and the title an enter answer brings up holds
// the scene for three seconds of game time first.
constexpr uint32_t kRowShowMs = 200;
constexpr uint32_t kCountMs = 4000 + 3300;

// What the check drives; the test (or fuzz target) provides it for one deck's game.
struct Machine {
    uint16_t number = 0;
    std::function<CPelagorn*()> game;
    // An answer body through the protocol client's dispatch.
    std::function<void(const Bytes&)> deliver;
    // The game clock's seconds (before the speed-up), read while the game is being made.
    std::function<double()> seconds;
    // One frame of `seconds` of wall time: the game's clock moves, then the game runs.
    std::function<void(double)> frame;
    // The deck's insert button and auto play radio, as the player presses them.
    std::function<void()> pressCoinIn;
    std::function<void(bool)> pressAutoPlay;
    // The deck panel's auto play radio pressed on, and its insert button (unset: the check
    // presses nothing on a lost machine).
    std::function<void()> panelAutoPlay, panelInsert;
    // The text of a message box that opened (which is closed), empty when none is open.
    std::function<std::string()> takeBox;
    // What the lobby shows and keeps of the machine (cycle_check::LobbyView).
    std::function<cycle_check::View()> view;
    // The game's word that the machine was lost.
    std::string lostText;
    // Seats a fresh machine of the number in the deck (the game is made anew).
    std::function<bool(uint16_t)> reseat;
};

// The panel of the lobby's deck 1, where the check seats its machine (null when the lobby does not
// show).
inline CWndDeck* Panel()
{
    auto* lobby = g_pWndMain ? dynamic_cast<CWndGame*>(g_pWndMain->GetCurrentScreen()) : nullptr;
    return lobby ? lobby->GetDeckPanel(1) : nullptr;
}

// The books a server keeps for a granted spin's win: when it books the win to the score (with the
// spin data, once its spin end is confirmed, or at its game finish); whether an enter settles a
// win whose game finish is owed (its meters carry the win, and the owed game finish is then
// refused with the server's meters); whether an enter before the spin end is confirmed voids the
// spin (its win never booked, that cycle's later requests refused with the meters: the enter
// answer's meters stand) or keeps it for the game to finish.
struct Books {
    enum class At : uint8_t { kSpinData, kSpinEnd, kGameFin };
    At at = At::kGameFin;
    bool settledAtEnter = false;
    bool voidsUnfinished = false;

    std::string Name() const
    {
        static constexpr const char* kAt[] = {"spin data", "spin end", "game finish"};
        return std::string("booked at the ") + kAt[int(at)] +
               (settledAtEnter ? ", settled at an enter" : ", settled at its game finish") +
               (voidsUnfinished ? ", an unfinished spin voided" : ", an unfinished spin kept");
    }
};
// Every server model, in a fixed order: item i of a test plays Models()[i % size].
inline const std::vector<Books>& Models()
{
    static const std::vector<Books> models = [] {
        std::vector<Books> out;
        for (Books::At at : {Books::At::kGameFin, Books::At::kSpinData, Books::At::kSpinEnd})
            for (bool settled : {false, true})
                for (bool voids : {true, false})
                    out.push_back({at, settled, voids});
        return out;
    }();
    return models;
}

// The dev server's play answers for the machine, with a granted spin's win booked as the model
// says: requests in, answer bodies out.
class HonestServer {
public:
    explicit HonestServer(uint16_t number, Books books = {}) : m_books(books)
    {
        devserver::AddPelagornAnswers(m_answers);
        m_session.state.money = 1000000;
        Seat(number);
    }
    void Seat(uint16_t number)
    {
        m_session.state.machines[0] = devserver::answers::MachineRow{kKind, number, 1000, 2, 0};
        m_spin = {};
        devserver::PelagornPendingWin(m_session, number) = 0;
    }
    const Books& Model() const { return m_books; }
    std::vector<Bytes> Answer(const Bytes& request)
    {
        m_session.out.clear();
        const uint16_t id = request.size() >= 2 ? uint16_t(request[0] | request[1] << 8) : 0;
        const bool modelled = ModelAnswers(id, request);
        const uint32_t pendingBefore = Pending();
        if (!modelled)
            m_answers.Answer(m_session, request);
        if (id == 38)
            Granted();
        if (id == 40 && !m_session.out.empty() && m_spin.granted && !m_spin.voided) {
            m_spin.confirmed = true;
            if (m_books.at == Books::At::kSpinEnd)
                BookWin();
        }
        if (id == 43 && !m_session.out.empty() && Accepts(m_session.out.front())) {
            // The dev server books the pending win at the game finish.
            if (won && pendingBefore)
                won(pendingBefore);
            m_spin = {};
        }
        // The length of an accepted answer of each id (a refusal may be shorter).
        for (const Bytes& a : m_session.out) {
            if (booked)
                booked(a);
            const uint16_t aid = a.size() >= 2 ? uint16_t(a[0] | a[1] << 8) : 0;
            const bool accepted =
                aid == 34 || (aid == 35 ? a.size() > 2 && a[2] == 0 : a.size() > 5 && a[5] != 0);
            if (accepted) {
                size_t& full = m_fullSize[aid];
                full = std::max(full, a.size());
            }
        }
        return std::move(m_session.out);
    }
    // The length of its longest accepted answer of the id so far (0 before the first).
    size_t FullSize(uint16_t id) const
    {
        const auto it = m_fullSize.find(id);
        return it == m_fullSize.end() ? 0 : it->second;
    }
    devserver::answers::MachineRow& Row() { return m_session.state.machines[0]; }
    uint32_t Money() const { return uint32_t(m_session.state.money); }
    devserver::PlayState& State() { return m_session.state; }
    // The next spin granted would carry a win.
    bool NextSpinWins()
    {
        const auto& spins = devserver::PelagornCannedSpins();
        const uint32_t served = m_session.state.counters["pelagorn spins"];
        const auto& next = spins[served % spins.size()];
        return Row().win > 0 && next.lineWins[0] + next.lineWins[1] + next.lineWins[2] > 0;
    }
    // Told every answer the server gives: its books moved by it.
    std::function<void(const Bytes&)> booked;
    // Told every win (or a voided win taken back) the server books to the score.
    std::function<void(int64_t)> won;

private:
    struct Session : devserver::PlaySession {
        void Send(Bytes body) override { out.push_back(std::move(body)); }
        void Log(const std::string&) override {}
        std::vector<Bytes> out;
    };
    // The spin the server granted last, until its game finish is taken.
    struct Spin {
        bool granted = false, confirmed = false, booked = false, voided = false;
        bool settledAtEnter = false;
        int64_t win = 0;
    };
    uint32_t& Pending() { return devserver::PelagornPendingWin(m_session, Row().number); }
    void BookWin()
    {
        if (m_spin.booked)
            return;
        m_spin.booked = true;
        Row().score += Pending();
        if (won && Pending())
            won(Pending());
        Pending() = 0;
    }
    // The model's own answer to the request, before the dev server's (false: the dev server
    // answers).
    bool ModelAnswers(uint16_t id, const Bytes& request)
    {
        if (id == 34 && m_spin.granted && !m_spin.confirmed && m_books.voidsUnfinished) {
            // The unfinished spin voided: its win goes, booked or not.
            if (m_spin.booked) {
                Row().score -= uint32_t(m_spin.win);
                if (won)
                    won(-m_spin.win);
            }
            Pending() = 0;
            m_spin = {};
            m_spin.voided = true;
        }
        if (id == 34 && m_spin.granted && m_spin.confirmed && m_books.settledAtEnter) {
            BookWin();
            m_spin.settledAtEnter = true;
        }
        if (id == 38) {
            // A win whose game finish never came is booked before the next spin (the dev
            // server's own rule).
            if (won && Pending())
                won(Pending());
            m_spin = {};
            return false;
        }
        const bool cycleRefused = (m_spin.voided && (id == 39 || id == 40 || id == 43)) ||
                                  (m_spin.settledAtEnter && id == 43);
        if (!cycleRefused)
            return false;
        if (id == 43)
            m_spin = {};
        m_session.out.push_back(Refusal(request));
        return true;
    }
    // A spin data answer taken: a granted spin's win pending, booked with it when the model says.
    void Granted()
    {
        if (m_session.out.empty() || !Accepts(m_session.out.front()))
            return;
        m_spin.granted = true;
        m_spin.win = Pending();
        if (m_books.at != Books::At::kSpinData)
            return;
        BookWin();
        // The spin data's meters carry the score with the win.
        Bytes& a = m_session.out.front();
        const uint32_t score = Row().score;
        for (int i = 0; i < 4; ++i)
            a[14 + size_t(i)] = uint8_t(score >> (8 * i));
    }
    static bool Accepts(const Bytes& a) { return a.size() > 5 && a[5] != 0; }

public:
    // The server's refusal of a request, carrying its meters where the answer has them: a
    // coin-in's the player's money as the server keeps it; an enter is refused by an answer cut
    // after its key.
    Bytes Refusal(const Bytes& request);

private:
    Books m_books;
    Spin m_spin;
    devserver::PlayAnswers m_answers;
    Session m_session;
    std::map<uint16_t, size_t> m_fullSize;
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
        n.owed = l.m_Requests.Underway(uint16_t(PelagornRequest::ItemHit));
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

inline Bytes HonestServer::Refusal(const Bytes& request)
{
    const uint16_t id = uint16_t(request[0] | request[1] << 8);
    const uint8_t kind = request[2];
    const uint16_t number = uint16_t(request[3] | request[4] << 8);
    const devserver::answers::MachineRow& row = Row();
    ByteBuilder b;
    if (id == 34)
        return b.U16(id).U8(kind).U16(number).Take();
    if (id == 35)
        return b.U16(id).U8(1).U32(Money()).U8(kind).U16(number).Take();
    b.U16(id).U8(kind).U16(number).U8(0);
    switch (id) {
    case 36:
        b.U32(row.credit).U32(row.score).U32(0).U32(0);
        break;
    case 37:
        b.I32(1).Zeros(8).U32(row.credit).U32(row.score).U8(0).U32(row.win).U32(0).U32(0);
        b.U32(0).U8(0).U32(0);
        break;
    case 38:
        b.U32(0).U32(row.credit).U32(row.score).U32(row.win).Zeros(227 - 16);
        break;
    case 41:
        b.U32(0).U32(0).U32(row.credit).U32(row.score).U32(row.win).U32(0).U32(0);
        b.U32(m_session.state.giftTickets);
        break;
    case 43:
        b.U32(row.credit).U32(row.score).U32(row.win);
        break;
    default:
        break;
    }
    return b.Take();
}

// The game's sender: every request is noted with its game time; while honest, the server answers
// it (the answers are delivered after the frame, as the network would), through a shaped server
// when there is one, else it waits for the stream.
class Sender : public CPelagornSender {
public:
    explicit Sender(HonestServer& server) : m_server(server) {}

    bool Send(PelagornRequest request, uint8_t kind, uint16_t number,
              const CPelagornItemHit& hit) override
    {
        const uint16_t id = static_cast<uint16_t>(request);
        if (wire)
            wire->Sent(id, now ? now() : 0);
        if (sent)
            sent(id);
        if (request == PelagornRequest::ReelsStopped)
            return true;  // no answer
        const Bytes body = RequestBody(request, kind, number, hit);
        if (honest) {
            for (Bytes& answer : Answer(body))
                answers.push_back(std::move(answer));
        } else {
            unanswered.push_back(body);
        }
        return true;
    }

    // The answers to a request: the honest server's, or as the shaped server lets them through.
    std::vector<Bytes> Answer(const Bytes& request)
    {
        if (!shaped)
            return m_server.Answer(request);
        const uint16_t id = uint16_t(request[0] | request[1] << 8);
        // A shape may give the request to the server later.
        std::vector<Bytes> out = shaped->Answer(
            id, now(), [this, request] { return m_server.Answer(request); },
            [&] { return m_server.Refusal(request); });
        if (reshape)
            reshape(id, out);
        return out;
    }

    std::function<uint32_t()> now;
    // Told the id of every request the game sends.
    std::function<void(uint16_t)> sent;
    cycle_check::Wire* wire = nullptr;
    bool honest = false;
    cycle_check::ShapedServer* shaped = nullptr;
    std::deque<Bytes> unanswered;
    std::deque<Bytes> answers;
    // Shown the answers a shaped server gives to a request of the id, to change them.
    std::function<void(uint16_t, std::vector<Bytes>&)> reshape;

private:
    HonestServer& m_server;
};

inline const cycle_check::WireIds kWireIds{34,       38,  43, {34, 35, 36, 37, 38, 39, 40, 41, 43},
                                           {35, 37}, {36}};

// What the check does to the machine besides the server's shape.
enum class Interruption : uint8_t {
    kNone,
    // The first game finish answered after the machine was entered again comes cut short.
    kOwedFinishCut,
    // Once a spin's end was accepted and its game finish left unanswered, the player leaves the
    // lobby and takes the machine again: a new game on the machine, which still owes the finish.
    kLeftAndTaken,
};

// A server shape, the books its server keeps, and an interruption of the check's own.
struct ShapeOf {
    cycle_check::Shape shape;
    Books books;
    Interruption interruption = Interruption::kNone;

    std::string Name() const
    {
        static constexpr const char* kInterruption[] = {
            "", ", the owed game finish's answer cut short",
            ", the machine left and taken again while its game finish is owed"};
        return shape.Name() + kInterruption[int(interruption)] + " (" + books.Name() + ")";
    }
};

// The model a fixed seed (or corpus input) plays: spread so that every model meets streams of
// every length and with and without long silences.
inline const Books& SeedModel(uint32_t seed)
{
    return Models()[(seed + seed / 12) % Models().size()];
}

// The model an input of the fuzz target (or its replayed corpus) plays, from its bytes.
inline const Books& InputModel(const uint8_t* data, size_t size)
{
    return SeedModel(uint32_t(size) + (size ? data[0] : 0u));
}

// Which model each item of a run played, and how its seeds ended, for the report.
class ModelTally {
public:
    void Played(const std::string& model, const std::string& item, const cycle_check::SeedEnd& end)
    {
        Entry& e = m_models[model];
        e.items += (e.items.empty() ? "" : ", ") + item;
        e.tally.Add(end);
    }
    std::string Table() const
    {
        std::string out;
        for (const auto& [model, e] : m_models)
            out += "  " + model + ": " + e.items + "; " + std::to_string(e.tally.Live()) + " of " +
                   std::to_string(e.tally.Seeds()) + " ended a cycle on their own machine\n";
        return out;
    }

private:
    struct Entry {
        std::string items;
        cycle_check::SeedTally tally;
    };
    std::map<std::string, Entry> m_models;
};

// Game time a spin's win is presented after its reels stop (the reel's prize tick), within which
// the shape below makes the machine enter again; and how long after a spin data went out the
// machine is entered again while the spin's reels still turn.
constexpr uint32_t kPresentMs = 1000;
constexpr uint32_t kTurningMs = 1500;
// How long at most a game finish waits for a coin drop to refuse before the server takes it:
// longer than the coins' drop interval.
constexpr uint32_t kFinishHeldMs = 4500;

// The shared server shapes and the game's own, each under a model in turn: an item hit left
// unanswered so that its bound ends just after a spin end was answered, while the spin's win is
// still presented, and just after a spin's data was answered, while its reels turn (under every
// model: voided or kept); the owed game finish answered cut short, and the machine left and taken
// again while it is owed (under every model: settled at the enter or not); a coin drop refused
// just before a waiting game finish is taken (under every model).
inline std::vector<ShapeOf> Shapes()
{
    std::vector<ShapeOf> shapes;
    const std::vector<Books>& models = Models();
    for (const cycle_check::Shape& shape : cycle_check::ShapesFor(kWireIds))
        shapes.push_back({shape, models[shapes.size() % models.size()]});
    shapes.push_back({{cycle_check::Shape::Kind::kOverdueAfter, 37, 0, kPresentMs / 2, 34, 40},
                      models[shapes.size() % models.size()]});
    for (const Books& books : models) {
        shapes.push_back(
            {{cycle_check::Shape::Kind::kOverdueAfter, 37, 0, kTurningMs, 34, 38}, books});
        shapes.push_back({{cycle_check::Shape::Kind::kSilentOnce, 43, 0, 0},
                          books,
                          Interruption::kOwedFinishCut});
        shapes.push_back({{cycle_check::Shape::Kind::kSilentOnce, 43, 0, 0},
                          books,
                          Interruption::kLeftAndTaken});
        shapes.push_back(
            {{cycle_check::Shape::Kind::kRefusedWhileAfterWaits, 36, 0, kFinishHeldMs, 0, 43},
             books});
    }
    return shapes;
}

// What an answer carries whole for the player to see, from its bytes alone: the machine's credit,
// score and spins (each when the answer writes it), the player's money and gift tickets.
struct Carried {
    bool bCredit = false, bScore = false, bSpins = false;
    int32_t credit = 0, score = 0, spins = 0;
    bool money = false;
    int32_t nMoney = 0;
    bool tickets = false;
    int32_t nTickets = 0;
};
inline Carried CarriedBy(const Bytes& a)
{
    Carried c;
    const uint16_t id = uint16_t(a[0] | a[1] << 8);
    // Credit, score and win at the record's offsets (the record starts at 6, the enter's at 5).
    const auto meters = [&](size_t whole, size_t credit, size_t score, size_t win) {
        if (a.size() < whole)
            return;
        c.bCredit = c.bScore = c.bSpins = true;
        c.credit = int32_t(cycle_check::U32At(a, credit));
        c.score = int32_t(cycle_check::U32At(a, score));
        c.spins = int32_t(cycle_check::U32At(a, win));
    };
    switch (id) {
    case 34:
        meters(5 + CPelagornEnterRecord::kSize, 5, 9, 13);
        break;
    case 35: {
        const cycle_check::CoinInCarries coin = cycle_check::CoinInAnswer(a);
        c.money = coin.money;
        c.nMoney = coin.nMoney;
        c.bCredit = coin.credit;
        c.credit = coin.nCredit;
        break;
    }
    case 36:
        if (a.size() >= 6 + 16) {
            c.bCredit = c.bScore = true;
            c.credit = int32_t(cycle_check::U32At(a, 6));
            c.score = int32_t(cycle_check::U32At(a, 10));
        }
        break;
    case 37:
        meters(6 + 42, 18, 22, 27);
        break;
    case 38:
        meters(6 + 227, 10, 14, 18);
        break;
    case 41:
        meters(6 + 28 + 4, 14, 18, 22);
        if (c.bCredit) {
            c.tickets = true;
            c.nTickets = int32_t(cycle_check::U32At(a, 34));
        }
        break;
    case 43:
        if (a.size() > 5 && a[5] != 0)
            meters(6 + 12, 6, 10, 14);
        break;
    default:
        break;
    }
    return c;
}

// The stream's answer ids (42 has no answer).
constexpr uint16_t kAnswerIds[] = {34, 35, 36, 37, 38, 39, 40, 41, 43};
// A complete enter answer: the id, the key and the whole record.
constexpr size_t kEnterSize = 5 + CPelagornEnterRecord::kSize;

// The form of an answer of the machine, as the bytes show it; `full` is the length of the
// server's own answer of the id (0 when unknown), shorter ones are short.
inline std::string FormOf(const Bytes& a, size_t full)
{
    const uint16_t id = uint16_t(a[0] | a[1] << 8);
    if (id == 34)
        return a.size() >= kEnterSize ? "accepted" : "short";
    if (id == 35)
        return a[2] != 0 ? "refused" : a.size() < 14 ? "short" : "accepted";
    if (a.size() <= 5)
        return "short";
    if (a[5] == 0)
        return "refused";
    if (a.size() < full)
        return "short";
    if ((id == 38 || id == 39) && a.size() >= 6 + 4 + 32 + 67) {
        // The result state: a total win, and whether a symbol is marked.
        const size_t at = id == 38 ? 6 + 32 : 6 + 5;
        int32_t win = 0;
        std::memcpy(&win, &a[at + 25], 4);
        bool marked = false;
        for (int i = 0; i < 12; ++i)
            marked = marked || a[at + 41 + i] != 0;
        if (win > 0)
            return marked ? "accepted win" : "accepted no-mark win";
    }
    return "accepted";
}

// Whether the answer takes its request: an enter answer when it is complete, any other when its
// flag says so (a short answer may still carry it).
inline bool Accepts(const Bytes& a)
{
    const uint16_t id = uint16_t(a[0] | a[1] << 8);
    if (id == 34)
        return a.size() >= kEnterSize;
    if (id == 35)
        return a.size() > 2 && a[2] == 0;
    return a.size() > 5 && a[5] != 0;
}

// The pairs of answer id and form the game can wait for.
inline void ExpectCoverage(cycle_check::Coverage& coverage)
{
    for (uint16_t id : kAnswerIds) {
        coverage.Expect(id, "accepted");
        coverage.Expect(id, "short");
        coverage.Expect(id, "twice");
        if (id != 34)
            coverage.Expect(id, "refused");
    }
    for (uint16_t id : {38, 39}) {
        coverage.Expect(id, "accepted win");
        coverage.Expect(id, "accepted no-mark win");
    }
    for (uint16_t id : cycle_check::kCutLobbyIds)
        coverage.Expect(id, "cut in the lobby");
}

class Check {
public:
    Check(Machine machine, cycle_check::Coverage* coverage = nullptr, Books books = {})
        : m_machine(std::move(machine)), m_server(m_machine.number, books), m_coverage(coverage)
    {
        // The enter request goes out while the deck is still taking its game.
        m_sender.now = [this] {
            CPelagorn* game = m_machine.game();
            return game ? game->GetTimeMs()
                        : uint32_t(uint64_t(m_machine.seconds() * CPelagorn::kTimeScale * 1000.0));
        };
        m_sender.wire = &m_wire;
        m_sender.sent = [this](uint16_t id) { Sent(id); };
        m_server.booked = [this](const Bytes& a) { Book(a); };
        m_server.won = [this](int64_t win) { m_ledger.Won(win); };
        m_ledger.Purse(int64_t(m_server.Money()), 0);
        m_ledger.Seat(m_server.Row().credit, m_server.Row().score);
        // The game draws from the source while it is made (its reel belts), before Run sees the
        // stream: a fixed seed until then, never the clock's.
        m_random.Seed(1);
        m_pOldRandom = EngineSetRandomSource(&m_random);
    }
    ~Check() { EngineSetRandomSource(m_pOldRandom); }
    Check(const Check&) = delete;
    Check& operator=(const Check&) = delete;
    // Set as the game's sender before the game is made.
    CPelagornSender& GameSender() { return m_sender; }
    HonestServer& Server() { return m_server; }

    // The stream, then the honest server (on a fresh machine when the stream's was lost); the
    // first failure, or empty.
    std::string Run(const uint8_t* data, size_t size)
    {
        // The same stream draws the same random values.
        uint32_t seed = 2166136261u;
        for (size_t i = 0; i < size; ++i)
            seed = (seed ^ data[i]) * 16777619u;
        m_random.Seed(seed);
        m_book.Start(Booked());
        const uint32_t start = Game().GetTimeMs();
        for (size_t at = 0;
             at + 2 <= size && Failure().empty() && Game().GetTimeMs() - start < kStreamBoundMs;
             at += 2)
            Step(data[at], data[at + 1]);
        if (Failure().empty() && m_wire.LostShown())
            PressOnLost();
        if (Failure().empty() && m_wire.LostShown())
            Fresh();
        if (Failure().empty())
            Honest();
        if (m_coverage)
            m_coverage->Forget();
        return Failure();
    }

    // A server of the shape in place of a stream, for the shape's time: the player puts a coin in
    // and switches auto play on. Then the honest server as after a stream; the first failure, or
    // empty.
    std::string RunShaped(const cycle_check::Shape& shape,
                          Interruption interruption = Interruption::kNone)
    {
        m_random.Seed(2166136261u ^ uint32_t(shape.id) << 8 ^ uint32_t(shape.kind) << 4 ^
                      uint32_t(shape.granted) ^ shape.delayMs);
        m_book.Start(Booked());
        m_interruption = interruption;
        m_shaped = std::make_unique<cycle_check::ShapedServer>(shape);
        // A bound is timed to a spin end only while the spin has a win to present, and to a
        // spin's data only when the spin will have one.
        m_shaped->worthTiming = [this, after = shape.after] {
            return after == 38 ? m_server.NextSpinWins() : m_ledger.Unsettled() > 0;
        };
        m_sender.shaped = m_shaped.get();
        m_sender.honest = true;
        // The owed game finish's first answer cut short: after its flag when it accepts, before
        // it when it refuses (a refusal ends at its flag).
        m_sender.reshape = [this](uint16_t id, std::vector<Bytes>& answers) {
            if (m_interruption != Interruption::kOwedFinishCut || m_interrupted || id != 43 ||
                answers.empty())
                return;
            m_interrupted = true;
            Bytes& a = answers.front();
            a.resize(std::min<size_t>(a.size(), a.size() > 5 && a[5] != 0 ? 6 : 5));
        };
        // An interruption waits for a game finish owed for a win: the server's first spin wins.
        if (interruption != Interruption::kNone)
            m_server.State().counters["pelagorn spins"] = 1;
        // The enter went out as the deck took the game.
        for (const Bytes& request : m_sender.unanswered)
            for (Bytes& answer : m_sender.Answer(request))
                m_sender.answers.push_back(std::move(answer));
        m_sender.unanswered.clear();
        m_machine.pressCoinIn();
        Press(true);
        const uint32_t start = Now();
        // The overdue shapes have done their work once the machine was entered again while a
        // win was presented, or while a spin's reels turned: the honest phase sees the rest.
        const bool overdue = shape.kind == cycle_check::Shape::Kind::kOverdueAfter;
        const auto done = [&] {
            if (!overdue)
                return false;
            return shape.after == 38 ? m_turningReenters > 0 : m_presentedReenters > 0;
        };
        while (Failure().empty() && m_shaped->Holds(start, Now(), m_wire) && !done() &&
               !m_interrupted)
            Frames(1);
        const std::string failure = m_shaped->End(m_wire);
        if (Failure().empty() && !failure.empty())
            Fail(failure);
        if (Failure().empty() && overdue && !done())
            Fail(std::string("the machine was never entered again while ") +
                 (shape.after == 38 ? "a winning spin's reels turned" : "a win was presented") +
                 m_wire.History());
        if (Failure().empty() && interruption != Interruption::kNone && !m_interrupted)
            Fail("the interruption never came: no game finish was owed" + m_wire.History());
        if (Failure().empty() && m_wire.LostShown())
            PressOnLost();
        if (Failure().empty() && m_wire.LostShown())
            Fresh();
        if (Failure().empty())
            Honest();
        return Failure();
    }

    // Every event on the wire, for comparing two runs of a stream.
    const std::string& Trace() const { return m_wire.Trace(); }

    // How the seed ended: cycles of the honest phase, on a fresh machine or not.
    cycle_check::SeedEnd End() const { return m_end; }

private:
    CPelagorn& Game() { return *m_machine.game(); }
    uint32_t Now() { return Game().GetTimeMs(); }

    std::string Failure()
    {
        if (m_failure.empty() && !m_wire.Failures().empty())
            m_failure = m_wire.Failures().front() + " (game ms " + std::to_string(Now()) + ")";
        return m_failure;
    }
    void Fail(const std::string& what)
    {
        if (m_failure.empty())
            m_failure = what + " (game ms " + std::to_string(Now()) + ")";
    }

    // The stream's machine was lost (after its enter failed): the player takes another one.
    void Fresh()
    {
        m_end.Lost(m_wire);
        const uint16_t number = uint16_t(m_machine.number + 1000);
        m_wire = cycle_check::Wire(kWireIds);
        m_sender.unanswered.clear();
        m_sender.answers.clear();
        m_spinGranted = false;
        m_server.Seat(number);
        m_ledger.Seat(m_server.Row().credit, m_server.Row().score);
        m_ledger.Forget();
        m_winConfirmedAt.reset();
        m_endAccepted = false;
        m_turning = false;
        m_giftTarget.reset();
        m_giftAtGrant.reset();
        m_hitsGame = nullptr;
        m_finishGift.reset();
        m_machine.number = number;
        if (!m_machine.reseat(number))
            Fail("no fresh machine");
        m_book = {};
        m_owed.DropAll();
        m_spinHeld = m_carried = m_finishOwed = m_confirmed = false;
        m_press = {};
        m_book.Start(Booked());
        Frames(1);
    }

    // The player leaves the lobby and takes the machine again while its game finish is owed: a
    // new game on the same machine. The server and the ledger keep what the machine owes.
    void Retake()
    {
        m_interrupted = true;
        m_wire = cycle_check::Wire(kWireIds);
        m_sender.unanswered.clear();
        m_sender.answers.clear();
        m_spinGranted = false;
        if (!m_machine.reseat(m_machine.number))
            Fail("the machine could not be taken again");
        m_book = {};
        m_owed.DropAll();
        m_spinHeld = false;
        m_press = {};
        m_turning = false;
        m_giftTarget.reset();
        m_giftAtGrant.reset();
        m_hitsGame = nullptr;
        m_finishGift.reset();
        m_book.Start(Booked());
        m_machine.pressCoinIn();
        Press(true);
    }

    // The player presses auto play on the machine told lost, then insert: each press is told the
    // machine is lost (a box) or asks for something within a press's time, and auto play does
    // not show on once the player was told.
    void PressOnLost()
    {
        if (!m_machine.panelAutoPlay || !m_machine.panelInsert)
            return;
        for (int press = 0; press < 2 && Failure().empty(); ++press) {
            const int boxes = m_boxes;
            const size_t sent = m_wire.SentCount();
            if (press == 0)
                m_machine.panelAutoPlay();
            else
                m_machine.panelInsert();
            const uint32_t at = Now();
            const auto answered = [&] { return m_boxes != boxes || m_wire.SentCount() != sent; };
            while (Failure().empty() && !answered() &&
                   Now() - at < cycle_check::AutoPlayPress::kPressMs)
                Frames(1);
            if (!Failure().empty())
                return;
            if (!answered())
                Fail(std::string(press == 0 ? "auto play" : "insert") +
                     " pressed on the machine told lost: nothing was asked and nothing told "
                     "within " +
                     std::to_string(cycle_check::AutoPlayPress::kPressMs) + " ms" +
                     m_wire.History());
            else if (m_boxes != boxes && cycle_check::AutoPlayShown(&Game()))
                Fail("auto play pressed on the machine told lost shows on after the player was "
                     "told" +
                     m_wire.History());
        }
    }

    // A lobby answer about the machine cut short, shaped by the stream's byte: it changes nothing.
    void CutLobbyAnswer(uint8_t op, uint8_t arg)
    {
        const std::vector<uint8_t> bytes = cycle_check::SeededStream(uint32_t(op) << 8 | arg, 32);
        cycle_check::ByteStream in(bytes.data(), bytes.size());
        const uint16_t id = cycle_check::kCutLobbyIds[arg % std::size(cycle_check::kCutLobbyIds)];
        const devserver::answers::MachineRow& row = m_server.Row();
        const cycle_check::LobbyMachine machine{cycle_check::DeckOf(&Game()),
                                                kKind,
                                                m_machine.number,
                                                row.credit,
                                                row.win,
                                                row.score,
                                                m_server.Money(),
                                                m_server.State().giftTickets};
        const Bytes answer = cycle_check::CutLobbyAnswer(id, machine, in);
        if (m_coverage)
            m_coverage->Reached(id, "cut in the lobby");
        const auto take = [this] {
            const Snapshot n = Snapshot::Of(Game());
            return cycle_check::Snapshot{
                {"credit", n.credit},       {"gift", n.gift},         {"spins", n.spin},
                {"spin data held", n.held}, {"cycle open", n.open},   {"confirmed", n.confirmed},
                {"halted", n.halted},       {"lost", n.lost},         {"auto play", n.autoPlay},
                {"coins", n.coins},         {"total win", n.totalWin}};
        };
        const std::string detail =
            cycle_check::DeliverCutLobbyAnswer(m_wire, take, [&] { m_machine.deliver(answer); });
        if (!detail.empty())
            Fail("lobby answer " + std::to_string(id) + " cut after " +
                 std::to_string(answer.size()) + " bytes changed:" + detail + m_wire.History());
    }

    // The request waiting longest, taken out of the unanswered ones (false when there is none).
    bool TakeOldest(Bytes& request)
    {
        if (m_sender.unanswered.empty())
            return false;
        request = m_sender.unanswered.front();
        m_sender.unanswered.pop_front();
        return true;
    }

    // The honest answer to the oldest request not yet answered (false when there is none).
    bool AnswerOldest()
    {
        Bytes request;
        if (!TakeOldest(request))
            return false;
        for (const Bytes& answer : m_server.Answer(request))
            Deliver(answer);
        return true;
    }

    // A request not yet answered (the stream picks which) answered in a form the stream picks:
    // as the server would, accepted with or without a win, refused, short or twice.
    void AnswerInForm(uint8_t pick, uint8_t arg)
    {
        auto& unanswered = m_sender.unanswered;
        if (unanswered.empty())
            return;
        const size_t at = pick % unanswered.size();
        const Bytes request = unanswered[at];
        unanswered.erase(unanswered.begin() + long(at));
        const uint16_t id = uint16_t(request[0] | request[1] << 8);
        std::vector<Bytes> answers = m_server.Answer(request);
        switch (arg % 8) {
        case 0:
        case 1:
            // Accepted: a win marked (value 0x11), a win with no mark (value 1), no win (value 0).
            if (id != 34) {
                static constexpr uint8_t kValues[] = {0x11, 1, 0, 0};
                answers = {MadeUpAnswer(id, 0, kValues[(arg >> 3) % 4], kKind, m_machine.number)};
            }
            break;
        case 2:
        case 3:
            if (id != 34)
                answers = {MadeUpAnswer(id, 1, uint8_t(arg), kKind, m_machine.number)};
            break;
        case 4:
        case 5:
            // A stream that keeps the machine answers its enter whole.
            if (m_quiet && id == 34)
                break;
            // An accepted answer cut short (the server's own when it accepted).
            if (id != 34 && id != 35 && !answers.empty() && !Accepts(answers.front()))
                answers = {MadeUpAnswer(id, 0, uint8_t(arg), kKind, m_machine.number)};
            for (Bytes& a : answers) {
                const size_t keep = (id == 35 ? 10 : 5) + (arg >> 3) % 8;
                a.resize(std::min(a.size(), std::min(keep, kEnterSize - 1)));
            }
            break;
        default:
            for (const Bytes& a : std::vector<Bytes>(answers))
                answers.push_back(a);
            break;
        }
        const bool twice = arg % 8 >= 6;
        for (size_t i = 0; i < answers.size(); ++i)
            Deliver(answers[i], twice && i == 0 ? "twice" : nullptr);
    }

    // One step of the stream: op selects what happens (by weight), arg shapes it.
    void Step(uint8_t op, uint8_t arg)
    {
        static constexpr PelagornRequest kEarly[] = {
            PelagornRequest::Enter,   PelagornRequest::CoinIn,    PelagornRequest::CoinDrop,
            PelagornRequest::ItemHit, PelagornRequest::SpinData,  PelagornRequest::Result,
            PelagornRequest::SpinEnd, PelagornRequest::TicketOut, PelagornRequest::GameFin};
        const int kind = op % 32;
        // The rare ticket-out is answered in a form the stream picks whenever it waits, the
        // result two times in five.
        const auto rare =
            std::find_if(m_sender.unanswered.begin(), m_sender.unanswered.end(),
                         [kind](const Bytes& r) { return r[0] == 41 || (r[0] == 39 && kind < 2); });
        if (kind < 5 && rare != m_sender.unanswered.end()) {
            AnswerInForm(uint8_t(rare - m_sender.unanswered.begin()), arg);
        } else if (kind < 5) {
            AnswerOldest();
        } else if (kind < 8) {
            AnswerInForm(op >> 5, arg);
        } else if (kind == 8) {
            // Every request answered, in the order sent.
            while (Failure().empty() && AnswerOldest()) {
            }
        } else if (kind < 14) {
            Deliver(MadeUpAnswer(kAnswerIds[arg % 9], arg >> 6, uint8_t(arg * 37 + op), kKind,
                                 m_machine.number));
        } else if (kind < 16) {
            // Duplicated or late: the last answer again.
            if (!m_last.empty())
                Deliver(Bytes(m_last));
        } else if (kind < 18) {
            // Early: the honest answer to a request the game has not sent.
            CPelagornItemHit hit;
            hit.wItemType = 1;
            for (const Bytes& answer :
                 m_server.Answer(RequestBody(kEarly[arg % 9], kKind, m_machine.number, hit)))
                Deliver(answer);
        } else if (kind == 18 && (op & 0x20)) {
            CutLobbyAnswer(op, arg);
        } else if (kind == 18) {
            // Another machine's answer.
            Deliver(MadeUpAnswer(kAnswerIds[arg % 9], arg >> 6, arg, kKind,
                                 uint16_t(m_machine.number + 1)));
        } else if (kind < 21) {
            m_machine.pressCoinIn();
        } else if (kind < 23) {
            Press((arg & 1) != 0);
        } else if (kind == 23 && !m_quiet) {
            // A silence longer than an answer's wait.
            Frames(static_cast<int>((15.5 + arg % 8) / 1.1 / kFrameSeconds));
        } else {
            Frames(1 + arg % 40);
        }
        Frames(1);
    }

public:
    // Streams that never fall silent for an answer's wait.
    void NoLongSilences() { m_quiet = true; }

private:
    // Auto play switched by the player: switching it on asks every request again at once.
    void Press(bool on)
    {
        if (on)
            m_press.Pressed(Now(), m_wire);
        else
            m_press.PressedOff();
        m_machine.pressAutoPlay(on);
        if (on)
            m_wire.PlayerPressed();
    }

    void Frames(int n)
    {
        for (int i = 0; i < n && Failure().empty(); ++i) {
            m_machine.frame(kFrameSeconds);
            m_wire.Poll(Now());
            Boxes();
            Judge();
            JudgePress();
            if (m_sender.honest && Failure().empty())
                JudgePresentation();
            if (Failure().empty())
                JudgeItemHits();
            if (m_interruption == Interruption::kLeftAndTaken && !m_interrupted &&
                Failure().empty() && m_ledger.Unsettled() > 0 && m_endAccepted &&
                !m_wire.LostShown()) {
                const std::vector<uint16_t> waiting = m_wire.WaitingIds();
                if (std::find(waiting.begin(), waiting.end(), 43) != waiting.end())
                    Retake();
            }
            // Answers the honest server gave during the frame arrive after it, and the ones a
            // shaped server held back when their time came.
            while (!m_sender.answers.empty() && Failure().empty()) {
                const Bytes answer = std::move(m_sender.answers.front());
                m_sender.answers.pop_front();
                Deliver(answer);
            }
            if (m_shaped)
                for (const Bytes& answer : m_shaped->Due(Now(), m_wire))
                    if (Failure().empty())
                        Deliver(answer);
            if (m_shaped && m_shaped->Current() && Failure().empty() && !m_wire.LostShown())
                JudgeNoMoreThanServer();
            if (m_compareDue && Failure().empty())
                CompareMeters();
            m_compareDue = false;
        }
    }

    // The message boxes that opened, told to the wire. A lost machine owes the player nothing
    // more, and its auto play is off.
    void Boxes()
    {
        for (std::string text = m_machine.takeBox(); !text.empty(); text = m_machine.takeBox()) {
            ++m_boxes;
            const bool lost = text == m_machine.lostText;
            m_wire.BoxOpened(lost, Now());
            m_press.BoxOpened();
            if (!lost)
                continue;
            m_owed.DropAll();
            m_ledger.Forget();
            if (cycle_check::AutoPlayShown(&Game()))
                Fail("the machine was told lost with auto play still on" + m_wire.History());
        }
    }

    // An answer through the protocol client; one the game did not wait for must change nothing
    // the player or the server can see. `form` names a form the stream chose (else the bytes').
    void Deliver(const Bytes& answer, const char* form = nullptr)
    {
        if (answer.size() < 2)
            return;
        m_last = answer;
        const uint16_t id = uint16_t(answer[0] | answer[1] << 8);
        const size_t keyAt = id == 35 ? 7 : 2;
        const bool ours = answer.size() >= keyAt + 3 && answer[keyAt] == kKind &&
                          uint16_t(answer[keyAt + 1] | answer[keyAt + 2] << 8) == m_machine.number;
        // An accepted answer's length: the server's own, or before it accepted one, the made-up
        // one's.
        const size_t full =
            m_server.FullSize(id) ? m_server.FullSize(id) : MadeUpAnswer(id, 0, 0, kKind, 0).size();
        const std::string shape = ours ? FormOf(answer, full) : "";
        const bool awaited = ours && m_wire.Arrives(id, Accepts(answer), Now());
        if (awaited && m_coverage)
            m_coverage->Reached(id, form ? form : shape);
        Boxes();
        const Snapshot before = Snapshot::Of(Game());
        // The purse an unawaited answer carries whole is the player's: it shows.
        const cycle_check::PurseCarried purse =
            awaited ? cycle_check::PurseCarried{} : cycle_check::PurseOf(answer);
        const cycle_check::View view = cycle_check::WithPurse(m_machine.view(), purse);
        const cycle_check::View drawn = DrawnScene();
        if (awaited && m_sender.honest && id == 38 && Accepts(answer) && TotalWin(answer) > 0) {
            // The gift the server holds besides this spin's win may show at once (a spin the
            // game never took may have moved it): the spin data's, less the win when the server
            // booked it with them.
            const Carried c = CarriedBy(answer);
            const bool withWin = m_server.Model().at == Books::At::kSpinData;
            const int64_t server = c.bScore ? c.score - (withWin ? TotalWin(answer) : 0) : 0;
            m_giftAtGrant = GrantGift{std::max({int64_t(std::stoll(drawn[2].second)), GiftTarget(),
                                                std::min<int64_t>(server, m_giftMaximum)}),
                                      TotalWin(answer)};
        }
        // An answer whose meters are older than the server's (one held back past its bound and
        // taken for a later request) may take the shown gift back to what it carried.
        if (awaited && m_sender.honest) {
            const Carried c = CarriedBy(answer);
            if (c.bScore && uint32_t(c.score) != m_server.Row().score)
                m_serverGift = ServerGift{c.score, Now()};
        }
        if (awaited && (id == 34 || id == 43))
            m_giftAtGrant.reset();
        if (awaited && id == 34 && Accepts(answer))
            m_enteredAt = Now();
        if (!awaited)
            m_wire.BeginQuiet();
        m_machine.deliver(answer);
        if (!awaited)
            m_wire.EndQuiet();
        const bool honest = m_sender.honest && (!m_shaped || m_shaped->Over());
        m_told.Answer(answer, awaited, honest, ours);
        if (awaited) {
            const bool nothingHeld = !m_shaped || !m_shaped->Holding();
            // While a spin's data is held, the spin's own answers own the scene's meters.
            if (id == 37 && !Accepts(answer) && m_spinHeld) {
                const std::string changed = cycle_check::Diff(drawn, DrawnScene());
                if (!changed.empty())
                    Fail("a refused 37 while a spin was held changed what the player sees: " +
                         changed + m_wire.History());
            }
            Record(answer);
            Settle(answer, shape);
            Boxes();
            Judge();
            // A cycle counts when its spin was granted in the honest phase: answers the stream
            // forged in place of the server's leave the server's own ones unawaited, and the
            // game learns the meters they carried only from the next spin's answers. Answers a
            // shaped server held back come first.
            if (id == 38 && shape == "accepted" && honest && nothingHeld)
                m_spinGranted = true;
            // The meters are compared once the answers the server gave with this one are in.
            if (id == 43 && shape == "accepted" && m_spinGranted) {
                m_spinGranted = false;
                ++m_end.honestCycles;
                m_compareDue = true;
            }
            return;
        }
        cycle_check::BookPurse(m_book, purse);
        const std::string diff = before.Diff(Snapshot::Of(Game()));
        if (!diff.empty())
            Fail("answer " + std::to_string(id) + " nobody asked for changed " + diff +
                 m_wire.History());
        const std::string seen = cycle_check::Diff(view, m_machine.view());
        if (!seen.empty())
            Fail("answer " + std::to_string(id) + " nobody asked for changed " + seen +
                 m_wire.History());
        const std::string box = m_machine.takeBox();
        if (!box.empty())
            Fail("answer " + std::to_string(id) + " nobody asked for opened a box: " + box);
    }

    // What the player sees: the game's credit, spins and score, the row and the lobby's labels.
    cycle_check::View Shown()
    {
        const CXSceneGAME& s = *Game().GetSceneGAME();
        return cycle_check::PlayerView(s.m_iCredit, s.m_iSpin, s.m_iGift, m_machine.view());
    }
    // What the book judges: the row and the lobby's labels, which only answers write. The scene's
    // credit, score and spins also move with the coins the game drops and the prizes they hit
    // between answers; they are judged against the server after each honest cycle.
    cycle_check::View Booked()
    {
        cycle_check::View v = Shown();
        v.erase(v.begin(), v.begin() + 3);
        return v;
    }
    // The presentation while the honest server answers: no winning spin's gift shows while its
    // reels turn (the gift drawn never above the one at its grant); the gift shown never goes
    // back but by a coin dropped from it, a ticket-out, or an enter answer whose server voided
    // the spin that was presented; the gift an accepted game finish carried shows before the
    // next spin (FinishGiftUnshown).
    void JudgePresentation()
    {
        const cycle_check::View drawn = DrawnScene();
        const int64_t gift = std::stoll(drawn[2].second);
        const int64_t target = GiftTarget();
        if (m_finishGift && (std::to_string(target) == DrawnGift(m_finishGift->gift) ||
                             (m_finishGift->gift >= m_giftUnit && target == 0)))
            m_finishGift.reset();
        // The reels have stopped once the game says so (42), or once they stand still while the
        // machine can send nothing (entered again, or lost). Item hits may add to the gift
        // meanwhile; the win's own amount may not.
        const Snapshot n = Snapshot::Of(Game());
        if (m_giftAtGrant && (n.halted || n.lost) && !n.moving)
            m_giftAtGrant.reset();
        if (m_giftAtGrant && target >= m_giftAtGrant->gift + m_giftAtGrant->win) {
            Fail("a win of " + std::to_string(m_giftAtGrant->win) +
                 " shows before its reels stop: the gift counts to " + std::to_string(target) +
                 " (drawn " + std::to_string(gift) + ") before the reels-stopped word, " +
                 std::to_string(m_giftAtGrant->gift) + " when the spin was granted" +
                 m_wire.History());
            return;
        }
        // A gift-out (a ticket, or the cabinet's) empties the gift.
        const bool voided = m_server.Model().voidsUnfinished && Now() - m_enteredAt < kCountMs;
        // The server's own word takes it back: a refusal of the spin's end or finish (its meters),
        // or meters older than its own; so may an answer the stream forged for a spin it granted.
        const bool serverSaid = m_serverGift && Now() - m_serverGift->at < kCountMs &&
                                std::to_string(target) == DrawnGift(m_serverGift->gift);
        if (m_giftTarget && target + 3 * kCoinPrice < *m_giftTarget && target != 0 && !voided &&
            !serverSaid && !m_forgedSpin && Now() - m_giftOutAt > kCountMs)
            Fail("the gift shown went back from " + std::to_string(*m_giftTarget) + " to " +
                 std::to_string(target) + m_wire.History());
        m_giftTarget = target;
    }
    // Every item hit the game made (its accounts count each one outside the demo) goes out as a
    // 37, or waits its turn in the game's queue (for the pace, or while the machine is entered
    // again): none goes missing. Counted from each new game on the machine.
    void JudgeItemHits()
    {
        const int32_t* accounts = Game().GetSceneGAME()->m_SaveData.m_aiAccounts;
        const int64_t counted =
            int64_t(accounts[ACCOUNT_SPIN_ITEM_COUNT]) + accounts[ACCOUNT_OIL_ITEM_COUNT] +
            accounts[ACCOUNT_DIRECT_ITEM_COUNT] + accounts[ACCOUNT_NOBONUS_ITEM_COUNT];
        if (&Game() != m_hitsGame) {
            m_hitsGame = &Game();
            m_hitsCounted = counted;
            m_hitsSent = 0;
            return;
        }
        const int64_t made = counted - m_hitsCounted;
        const int64_t kept = Game().GetProbClient()->m_byKeptItemHits;
        if (made != m_hitsSent + kept)
            Fail("the game made " + std::to_string(made) + " item hits, sent " +
                 std::to_string(m_hitsSent) + " and keeps " + std::to_string(kept) +
                 ": a hit went missing" + m_wire.History());
    }
    // The gift the scene counts to (its frame's target), -1 with no frame.
    int64_t GiftTarget()
    {
        const CXDrawFRAME* frame = Game().GetSceneGAME()->m_pFrame;
        const CXDrawNUMBER* number = frame && CXDrawFRAME::kGiftScore < frame->m_Scores.GetSize()
                                         ? frame->m_Scores.GetAt(CXDrawFRAME::kGiftScore)
                                         : nullptr;
        return number ? int64_t(number->m_dwTarget) : -1;
    }
    // At a spin granted: the failure when the gift an accepted game finish carried was never
    // shown since, empty otherwise.
    std::string FinishGiftUnshown()
    {
        if (!m_finishGift)
            return {};
        const std::string failure = "the gift " + std::to_string(m_finishGift->gift) +
                                    " an accepted game finish carried at game ms " +
                                    std::to_string(m_finishGift->at) +
                                    " never showed before the next spin was granted";
        m_finishGift.reset();
        return failure;
    }

    // A press of auto play on is followed by a request, a box or the switch showing off, while
    // the player sees a coin's worth of credit or gift, or spins.
    void JudgePress()
    {
        const cycle_check::View drawn = DrawnScene();
        const bool canPlay = std::stoll(drawn[0].second) >= kCoinPrice ||
                             std::stoll(drawn[1].second) > 0 ||
                             std::stoll(drawn[2].second) >= kCoinPrice;
        const std::string failure =
            m_press.Look(Now(), m_wire, cycle_check::AutoPlayShown(&Game()), canPlay, m_spinHeld);
        if (!failure.empty())
            Fail(failure);
    }
    // What the player sees drawn: the numbers the scene's frame draws for its credit, gift and
    // spins (as they count), then the row and the lobby's labels.
    cycle_check::View Drawn()
    {
        const CXDrawFRAME* frame = Game().GetSceneGAME()->m_pFrame;
        const auto number = [&](uint32_t index) -> int64_t {
            const CXDrawNUMBER* n =
                frame && index < frame->m_Scores.GetSize() ? frame->m_Scores.GetAt(index) : nullptr;
            return n ? int64_t(CXToUInt32(n->m_dShown)) : -1;
        };
        return cycle_check::PlayerView(number(CXDrawFRAME::kCreditScore), number(0),
                                       number(CXDrawFRAME::kGiftScore), m_machine.view());
    }
    // The scene's own numbers of what the player sees drawn.
    cycle_check::View DrawnScene()
    {
        cycle_check::View v = Drawn();
        v.resize(3);
        return v;
    }
    // A meter as the frame draws it: never below 0; the gift no higher than the gift maximum.
    static std::string Drawn(int32_t value) { return std::to_string(std::max(value, 0)); }
    std::string DrawnGift(int32_t gift) const { return Drawn(std::min(gift, m_giftMaximum)); }

    // The book takes what an awaited answer carried whole, and what the answer owes the player:
    // the row and the labels at once, the scene's numbers once they counted to it. The scene
    // shows its own meters where the answer writes them: an enter (after the title), a coin-in's
    // credit, a ticket-out, a game finish, a granted spin, and the refusals of a coin drop, a spin
    // and an item hit while no spin is held. A gift of a whole unit or more may go out as a
    // ticket at once (gift and spins then show 0). The game's own moves carry the numbers past
    // an answer: a coin dropped (credit or gift), an item hit (gift, spins), a prize (gift).
    void Record(const Bytes& a)
    {
        const Carried c = CarriedBy(a);
        const uint16_t id = uint16_t(a[0] | a[1] << 8);
        const bool accepted = Accepts(a);
        const bool owes = !m_wire.LostShown();
        const std::string from = "answer " + std::to_string(id);
        const uint32_t rowDue = Now() + kRowShowMs;
        if (c.bCredit) {
            m_book.Sent("row credit", c.credit);
            if (owes)
                m_owed.Owe("row credit", c.credit, rowDue, from);
        }
        if (c.bScore) {
            m_book.Sent("row score", c.score);
            if (owes)
                m_owed.Owe("row score", c.score, rowDue, from);
        }
        if (c.bSpins) {
            m_book.Sent("row win", c.spins);
            if (owes)
                m_owed.Owe("row win", c.spins, rowDue, from);
        }
        if (c.money) {
            m_book.Sent("money label", cycle_check::Thousands(c.nMoney));
            if (owes)
                m_owed.Owe("money label", cycle_check::Thousands(c.nMoney), rowDue, from);
        }
        if (c.tickets) {
            m_book.Sent("ticket label", cycle_check::Thousands(c.nTickets));
            if (owes)
                m_owed.Owe("ticket label", cycle_check::Thousands(c.nTickets), rowDue, from);
        }
        if (id == 34 && c.bCredit) {
            // The enter record's gift maximum and unit (offsets 16 and 20 of the record).
            const int32_t maximum = int32_t(cycle_check::U32At(a, 5 + 16));
            const int32_t unit = int32_t(cycle_check::U32At(a, 5 + 20));
            if (maximum > 0)
                m_giftMaximum = maximum;
            if (unit > 0)
                m_giftUnit = unit;
            // A held spin's cycle is carried across the enter, or its game finish stays owed.
            m_carried = m_spinHeld && !m_confirmed;
            m_finishOwed = m_spinHeld && m_confirmed;
        }
        if (id == 38 && accepted && c.bCredit) {
            m_spinHeld = true;
            m_carried = m_finishOwed = m_confirmed = false;
        }
        // A spin end taken whole (a cut one is asked again).
        const bool refused = a.size() > 5 && a[5] == 0;
        if (id == 40 && a.size() >= 7 && !refused)
            m_confirmed = true;
        // A carried cycle's spin end refused, or an owed game finish: the server voided or
        // settled the spin at the enter, and the cycle is over.
        if (refused && ((id == 40 && m_carried && !m_confirmed) || (id == 43 && m_finishOwed)))
            m_spinHeld = false;
        // A game finish taken whole (a cut one is asked again).
        if (id == 43 && accepted && c.bCredit) {
            m_spinHeld = false;
            // In the honest phases the game finish's gift must show before the next spin.
            if (owes && c.bScore && m_sender.honest)
                m_finishGift = FinishGift{c.score, Now()};
        }
        if (id == 41 && accepted)
            m_finishGift.reset();
        if ((id == 36 || id == 37 || id == 38 || id == 39) && accepted) {
            m_owed.Drop("score shown");
            if (id == 36)
                m_owed.Drop("credit shown");
            if (id == 37)
                m_owed.Drop("spins shown");
        }
        const bool scene =
            owes && c.bCredit &&
            (id == 34 || id == 35 || id == 41 || (id == 43 && accepted) || (id == 38 && accepted) ||
             (!accepted && (id == 36 || id == 38)) || (!accepted && id == 37 && !m_spinHeld));
        if (!scene)
            return;
        const uint32_t due = Now() + kCountMs;
        m_owed.Owe("credit shown", Drawn(c.credit), due, from);
        const bool giftOut = c.score >= m_giftUnit;
        // A granted spin's prize adds to the gift as its reels stop; while it is held, its win's
        // presentation moves the gift an answer carried.
        if (c.bScore && id != 38 && (!m_spinHeld || id == 43))
            m_owed.Owe("score shown",
                       giftOut ? std::vector<std::string>{DrawnGift(c.score), "0"}
                               : std::vector<std::string>{DrawnGift(c.score)},
                       due, from);
        // A refused coin drop leaves the spins alone.
        if (c.bSpins && id != 36)
            m_owed.Owe("spins shown",
                       giftOut ? std::vector<std::string>{Drawn(c.spins), "0"}
                               : std::vector<std::string>{Drawn(c.spins)},
                       due, from);
    }
    // What the player sees, judged by the book and by what awaited answers still owe it; once
    // all of it has settled, the answers reached before count.
    void Judge()
    {
        std::string failure = m_book.Judge(Booked(), Now(), m_coverage);
        if (failure.empty())
            failure = m_owed.Look(Drawn(), Now());
        if (!failure.empty())
            Fail("what the player sees: " + failure + m_wire.History());
    }

    // The ledger's books: every answer the server gave moves them as its bytes say (a coin's money
    // to the credit, a coin dropped from the credit or the score, the score out as tickets); a
    // spin's win moves them when the server's model books it (HonestServer::won).
    void Book(const Bytes& a)
    {
        if (a.size() < 2 || !Accepts(a))
            return;
        const uint16_t id = uint16_t(a[0] | a[1] << 8);
        if (id == 34)
            m_bookedUnit = int32_t(cycle_check::U32At(a, 5 + 20));
        if (id == 35 && a.size() >= 14)
            m_ledger.CoinIn(cycle_check::U32At(a, 3));
        if (id == 36 && a.size() >= 18) {
            const bool fromCredit = cycle_check::U32At(a, 14) != 0;
            m_ledger.Staked(fromCredit ? kCoinPrice : 0, fromCredit ? 0 : kCoinPrice);
        }
        if (id == 41 && a.size() >= 38)
            m_ledger.TicketsOut(cycle_check::U32At(a, 34), m_bookedUnit);
    }
    // The ledger's wins: a spin granted, its end confirmed and its game finish, as the game took
    // them (`shape` the answer's form).
    void Settle(const Bytes& a, const std::string& shape)
    {
        const uint16_t id = uint16_t(a[0] | a[1] << 8);
        const bool accepted = shape.rfind("accepted", 0) == 0;
        std::string failure;
        if (id == 38 && accepted) {
            failure = m_ledger.Granted(TotalWin(a), Now());
            m_forgedSpin = !(m_sender.honest && (!m_shaped || m_shaped->Over()));
            m_endAccepted = false;
            m_turning = TotalWin(a) > 0;
            if (failure.empty())
                failure = FinishGiftUnshown();
        }
        // A spin carried across an enter whose end the server refuses was voided there (the
        // game shows the server's meters, with no win): it owes nothing more.
        if (id == 40 && shape == "refused" && m_carried && !m_confirmed) {
            m_ledger.Forget();
            m_serverGift = ServerGift{int32_t(m_server.Row().score), Now()};
        }
        if (id == 40 && accepted) {
            m_ledger.Confirmed();
            m_endAccepted = true;
            m_turning = false;
            if (m_ledger.Unsettled() > 0)
                m_winConfirmedAt = Now();
        }
        // The game carries a granted spin's cycle across an enter; a server that keeps it is owed
        // its spin end and game finish.
        if (id == 34 && accepted) {
            m_ledger.Entered(!m_server.Model().voidsUnfinished);
            m_turning = false;
            m_finishGift.reset();
        }
        // A refused game finish: the game shows the server's meters, which may lack the win.
        if (id == 43 && shape == "refused")
            m_serverGift = ServerGift{int32_t(m_server.Row().score), Now()};
        if (id == 43) {
            failure = m_ledger.Finished(accepted, Now(), shape == "short");
            if (accepted)
                m_endAccepted = false;
        }
        if (!failure.empty())
            Fail(failure + m_wire.History());
    }
    // A spin data answer's total win (its result state's), 0 when it carries none.
    static int32_t TotalWin(const Bytes& a)
    {
        constexpr size_t kAt = 6 + 32 + 33;
        return a.size() >= kAt + 4 ? int32_t(cycle_check::U32At(a, kAt)) : 0;
    }

    // A request went out: an enter within the presentation of a win whose spin end was accepted,
    // and before its game finish went out, is a re-enter while the win is presented.
    void Sent(uint16_t id)
    {
        if (id == 37)
            ++m_hitsSent;
        if (id == 34 && m_winConfirmedAt && Now() - *m_winConfirmedAt < kPresentMs)
            ++m_presentedReenters;
        if (id == 34 && m_turning)
            ++m_turningReenters;
        // A game finish follows its spin's end accepted (once the machine was entered again,
        // the one owed since).
        if (id == 43 && !m_endAccepted)
            Fail("a game finish went out for a spin whose end was never accepted" +
                 m_wire.History());
        if (id == 41)
            m_giftOutAt = Now();
        if (id == 42)
            m_giftAtGrant.reset();
        if (id == 34 || id == 43)
            m_winConfirmedAt.reset();
    }

    // Against a server of a shape whose answers carry its values as they are when they come:
    // once the answers of a frame are in, the player never sees more credit than the server
    // holds, nor more GIFT than it holds with the win of a spin granted and not yet settled (the
    // game presents it before its game finish books it). Every request but those the shape
    // keeps from the server has been answered by then; the server moves first on all of them.
    void JudgeNoMoreThanServer()
    {
        const devserver::answers::MachineRow& row = m_server.Row();
        const CXSceneGAME& s = *Game().GetSceneGAME();
        const int64_t gift = int64_t(row.score) + m_ledger.Unsettled();
        if (s.m_iCredit > int64_t(row.credit) || s.m_iGift > gift)
            Fail("the player sees credit " + std::to_string(s.m_iCredit) + " and GIFT " +
                 std::to_string(s.m_iGift) + " where the server holds " +
                 std::to_string(row.credit) + " and " + std::to_string(row.score) +
                 (m_ledger.Unsettled()
                      ? " with a win of " + std::to_string(m_ledger.Unsettled()) + " unsettled"
                      : std::string()) +
                 " (" + m_ledger.Line() + ")" + m_wire.History());
    }

    // After an honest cycle: what the player sees is what the server keeps.
    void CompareMeters()
    {
        const devserver::answers::MachineRow& row = m_server.Row();
        cycle_check::View server;
        cycle_check::Add(server, "credit shown", int32_t(row.credit));
        cycle_check::Add(server, "spins shown", int32_t(row.win));
        cycle_check::Add(server, "score shown", int32_t(row.score));
        cycle_check::Add(server, "row credit", int32_t(row.credit));
        cycle_check::Add(server, "row win", int32_t(row.win));
        cycle_check::Add(server, "row score", int32_t(row.score));
        cycle_check::AddLabels(server, m_told, int32_t(m_server.State().money),
                               int32_t(m_server.State().giftTickets));
        const CXSceneGAME& s = *Game().GetSceneGAME();
        const std::string ledger = m_ledger.Judge(
            {row.credit, row.score, m_server.State().money, m_server.State().giftTickets},
            s.m_iCredit, s.m_iGift);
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

    // The player puts money in again once the machine shows nothing left to play with: no
    // credit or score for a coin, no spins, no coin on the field. A press the game cannot take
    // yet (its coin-in still unanswered) is pressed again a second later.
    void InsertWhenEmpty(uint32_t& lastPress)
    {
        const Snapshot n = Snapshot::Of(Game());
        const bool empty = n.credit < kCoinPrice && n.gift < kCoinPrice && n.spin == 0 &&
                           n.coins == 0 && !n.moving;
        if (empty && Now() - lastPress >= kPressAgainMs) {
            lastPress = Now();
            m_machine.pressCoinIn();
        }
    }

    // The honest server answers every request sent from now on (what the stream left waiting
    // gets no answer: the game's bound brings it to enter again, or loses the machine when that
    // was its re-enter); the player presses coin-in and auto play, puts money in again whenever
    // the machine runs empty, and plays two cycles.
    void Honest()
    {
        m_sender.honest = true;
        m_sender.unanswered.clear();
        m_machine.pressCoinIn();
        Press(true);
        uint32_t start = Now();
        uint32_t lastPress = start;
        while (Failure().empty() && m_end.honestCycles < 2 && Now() - start < kHonestBoundMs) {
            Frames(1);
            if (Failure().empty())
                InsertWhenEmpty(lastPress);
            // A re-enter the stream left unanswered fails in this phase: the machine is lost,
            // and the player plays on a fresh one.
            if (Failure().empty() && m_wire.LostShown() && !m_end.freshMachine) {
                Fresh();
                m_machine.pressCoinIn();
                Press(true);
                start = lastPress = Now();
            }
        }
        if (!Failure().empty() || m_end.honestCycles >= 2)
            return;
        const Snapshot n = Snapshot::Of(Game());
        Fail("answered honestly, " + std::to_string(m_end.honestCycles) +
             " cycles finished: credit " + std::to_string(n.credit) + " gift " +
             std::to_string(n.gift) + " spin " + std::to_string(n.spin) + " comm gift " +
             std::to_string(n.commGift) + " held " + std::to_string(n.held) + " confirmed " +
             std::to_string(n.confirmed) + " halted " + std::to_string(n.halted) + " stopped " +
             std::to_string(n.stopped) + " lost " + std::to_string(n.lost) + " auto " +
             std::to_string(n.autoPlay) + " error " +
             std::to_string(Game().GetSceneGAME()->m_byError.load()) + m_wire.History());
    }

    Machine m_machine;
    HonestServer m_server;
    std::unique_ptr<cycle_check::ShapedServer> m_shaped;  // in place of a stream
    cycle_check::Coverage* m_coverage;
    cycle_check::Wire m_wire{kWireIds};
    Sender m_sender{m_server};
    Bytes m_last;
    cycle_check::SeedEnd m_end;
    bool m_quiet = false;
    cycle_check::LabelsTold m_told;
    cycle_check::Book m_book;
    cycle_check::Ledger m_ledger;
    int32_t m_bookedUnit = 5000;  // the score a gift ticket takes, as the server's enter says
    // What awaited answers still owe the player: the scene's numbers count to the last one set.
    cycle_check::Owed m_owed{true};
    bool m_spinHeld = false;    // a spin's data granted and its game finish not yet taken
    bool m_confirmed = false;   // the held spin's end accepted
    bool m_carried = false;     // the held spin's cycle carried across an enter
    bool m_finishOwed = false;  // its game finish owed across an enter
    cycle_check::AutoPlayPress m_press;
    int32_t m_giftMaximum = 20000;
    int32_t m_giftUnit = 5000;
    CXRandom m_random;
    CXRandom* m_pOldRandom = nullptr;
    bool m_compareDue = false;   // a cycle ended: the meters are compared
    bool m_spinGranted = false;  // in the honest phase, a spin granted and its cycle not ended
    // When the last spin end of a spin with a win was accepted, until its game finish or an
    // enter went out; and how often an enter went out within its presentation.
    std::optional<uint32_t> m_winConfirmedAt;
    int m_presentedReenters = 0;
    // A granted spin with a win whose end is not yet accepted, and how often an enter went out
    // meanwhile (its reels turning, or stopped before the spin end came).
    bool m_turning = false;
    int m_turningReenters = 0;
    // A spin's end was accepted and its game finish not yet: a game finish may go out.
    bool m_endAccepted = false;
    // The gift an accepted game finish carried, until the player has seen it.
    struct FinishGift {
        int32_t gift;
        uint32_t at;
    };
    std::optional<FinishGift> m_finishGift;
    // The presentation: the gift's target shown last, and when the last ticket-out went out; a
    // winning spin's grant and the gift drawn then, until its reels stop.
    std::optional<int64_t> m_giftTarget;
    uint32_t m_giftOutAt = 0;
    struct GrantGift {
        int64_t gift, win;
    };
    std::optional<GrantGift> m_giftAtGrant;
    uint32_t m_enteredAt = 0;  // when the last complete enter answer came
    // The gift the server's word set last and when: a refusal of a spin's end or finish (the
    // server's meters), or an answer older than its meters.
    struct ServerGift {
        int32_t gift;
        uint32_t at;
    };
    std::optional<ServerGift> m_serverGift;
    // The spin granted last was granted by an answer the stream forged.
    bool m_forgedSpin = false;
    // The game whose item hits are counted, its accounts' hit count when it came, and the 37s
    // sent since.
    const CPelagorn* m_hitsGame = nullptr;
    int64_t m_hitsCounted = 0;
    int64_t m_hitsSent = 0;
    Interruption m_interruption = Interruption::kNone;
    bool m_interrupted = false;
    int m_boxes = 0;  // message boxes opened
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
