#pragma once
// The Jix engine's server link: the machine key, the requests that await their answers (the
// request book shared by the games: an answer is taken only while its request is outstanding, a
// refused request is asked again at most once a second and three times in a row, an unanswered
// one makes the game enter the machine again, and a machine that would be entered again a fourth
// time before a round finishes (22 accepted) or the player presses is lost), the round's own
// flags and the last spin-data block. Every request is skipped while the host is standalone.

#include <cstdint>

#include "CGameRequests.h"
#include "CJixSpinData.h"
#include "JixSender.h"

class CDemo;
class CDemoTrace;

class CDemoLink {
public:
    CDemoLink(CDemo* pOwner, int32_t nGameType, int32_t nMachineNo);
    virtual ~CDemoLink();
    CDemoLink(const CDemoLink&) = delete;
    CDemoLink& operator=(const CDemoLink&) = delete;

    // Requests; each true when it was sent. None goes out while the machine is entered again or
    // lost, nor while its request awaits an answer or may not be asked again yet.
    bool ReqPlayStart();
    bool ReqSpinData();
    bool ReqSpinEnd();
    bool ReqTicketOut();
    bool ReqGameFin();
    bool ReqBonus(int32_t nLevel);
    bool ReqAction();
    // One coin-in at a time unless forced.
    bool ReqCoinIn(bool bForce);
    // The first enter of the machine. One that could not be sent awaits its answer all the same,
    // so that the answer wait asks for the machine once more.
    void ReqEnter();

    // Once per frame, started or not: asks again for a refused spin end or game finish once it
    // may, enters the machine again when an answer is overdue, and loses it when that fails too.
    void CheckRequests();
    // An answer of the request: true when it was outstanding; else it is logged and the caller
    // changes nothing.
    bool TakeAnswer(JixRequest request);
    // A taken answer refused its request: counted; once given up, the player is told.
    void Refused(JixRequest request);
    void Accepted(JixRequest request);
    // An enter answer, bComplete when its block is whole and in range: true when the game takes
    // it (the first enter, or the re-enter, after which the round starts afresh). An incomplete
    // answer to a re-enter loses the machine (the player is told); one to the first enter is
    // waited on as no answer (asked once more after the answer wait).
    bool TakeEnter(bool bComplete);
    // A granted spin's round carried across the re-enter just taken (its spin end not
    // confirmed): it goes on with its own block, and the enter's (entered) is kept for a server
    // that voided the spin. The enter's meters are the server's.
    bool SpinCarried() const { return m_bSpinCarried != 0; }
    void CarrySpin(const CJixSpinData& entered);
    // A refused spin end: true when it was the carried round's, which the server voided at the
    // enter; the enter's meters and block stand, with no win shown, and the round is over.
    bool DropVoidedSpin();
    // A refused game finish: true when it was the one owed across an enter, which the server
    // settled at the enter; the round is over, with nothing asked again and no one told.
    bool SettleOwedGameFin();
    CGameRequests& Requests() { return m_Requests; }
    const CGameRequests& Requests() const { return m_Requests; }
    bool Outstanding(JixRequest request) const { return m_Requests.Outstanding(uint16_t(request)); }
    // An answer of this message id would be taken now.
    bool Awaits(uint16_t wId) const { return m_Requests.Awaits(wId, uint16_t(JixRequest::Enter)); }

    // Answers.
    // A whole play start or bonus answer: its score is shown (ShowServerScore).
    void OnAnsPlayStart(bool bOk);
    void OnAnsBonus(bool bOk);
    // An accepted spin end: its score is shown, and holds the win when the server booked it now.
    void OnAnsSpinEnd();
    // A play start, bonus, ticket-out or game finish answer cut short: the refusal of its request,
    // which wrote nothing; what is shown stays (the machine table still holds older meters).
    void OnAnsCut(JixRequest request);
    // A granted spin-data block (kSize bytes); null is ignored.
    void OnAnsSpinData(const uint8_t* pBlock);
    void OnAnsTicketOut(bool bValid);
    // An accepted game finish: the round is over, and with it a run of re-enters.
    void OnAnsGameFin();

    // Copies the machine table's row of this key into the engine (credit, spins left, score),
    // with the score's display when asked (ShowServerScore). Nothing when the table holds no such
    // machine.
    void RefreshMachine(bool bWithScoreDigits);
    // The score shown once an answer carried the server's: that score between rounds; while a
    // round is open, where its count-up ends (the server's score and the part of the win it has
    // not booked yet), the win still hidden until its reels stop (CDemo::MoveCountUpEnd).
    void ShowServerScore(int32_t nScore);

    // One trace line (printf-style, bounded to 1024 characters) to the sink, when one is attached.
    void Trace(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    // Attaches a sink (owned) in place of the one held.
    void SetTraceSink(CDemoTrace* pSink);

    CDemo* m_pOwner;
    int32_t m_nGameType;
    int32_t m_nMachineNo;
    CDemoTrace* m_pTrace = nullptr;
    uint8_t m_bPlaying = 0;
    uint8_t m_bSpinDataHeld = 0;
    uint8_t m_bSpinEnded = 1;
    uint8_t m_bSpinEndRequested = 0;  // the round's spin end went out (once per round)
    uint8_t m_bActionSent = 0;
    uint8_t m_bSpinEndRetry = 0;  // a refused spin end is to be asked again
    uint8_t m_bGameFinRetry = 0;  // a refused game finish is to be asked again
    // The confirmed spin's game finish kept across a re-enter or the machine taken again (sent
    // once the machine is back).
    uint8_t m_bGameFinOwed = 0;
    // A granted spin's round carried across a re-enter until its spin end is accepted, and the
    // block the enter answer brought.
    uint8_t m_bSpinCarried = 0;
    CJixSpinData m_EnterBlock;
    // The part of the open round's win that the server's score does not hold yet (a server that
    // books it at the spin end or the game finish).
    int32_t m_nWinUnbooked = 0;
    // A take-back left the open round's count-up short of the win's hidden part
    // (JixMoveCountUpEnd).
    bool m_bWinCut = false;
    int32_t m_nBonusRetry = 0;  // the level of a refused bonus to be asked again (0: none)
    CJixSpinData m_SpinData;

private:
    bool Send(JixRequest request, uint32_t dwValue = 0);
    bool SendSpinEnd();
    bool SendGameFin();
    // A game finish follows its spin end accepted, or goes right behind one awaiting its answer;
    // never after a refused one (the server voided that spin) until one is accepted.
    bool SpinEndLetsGameFin() const;
    // The game tells the player it stopped asking (lost: the machine could not be entered again).
    void Stopped(bool bLost);
    uint32_t Now() const;

    // The row's score rose by the unbooked win over the score held: the server booked it.
    void TakeBookedWin();
    // Forgets the round's requests to ask again (the machine is entered again or lost).
    void ClearRetries();
    // The round after an enter answer: over, but for the game finish owed (m_bGameFinOwed),
    // which goes out now and which the round waits for in its last phase.
    void TakeOwedGameFin();

    CGameRequests m_Requests{"Jix"};
    int32_t m_nBonusAsked = 0;  // the level of the bonus request last sent
    uint8_t m_bEntered = 0;     // an enter answer was taken
};
