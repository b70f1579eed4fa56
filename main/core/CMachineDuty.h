#pragma once
// What a machine owes the server in its spin cycle, kept per machine key so that it outlives the
// game object that plays it: the same record is read by a game built afresh for the machine taken
// again. The request book (CGameRequests) of each game binds it by the machine's key.
//
// A granted spin's cycle runs from the grant to the game finish, and once its spin end is
// accepted the game finish is owed. The interruptions are events on the record: an enter (a
// re-enter, or the machine left and taken again) keeps an owed finish and ends a spin not yet
// confirmed; a deck move keeps the game and so the record; a cut answer to the finish leaves it
// owed (it is asked again), and one to the spin end leaves the spin's cycle running (its end is
// asked again, after an enter too: the server's answer then tells whether it kept the spin); a
// refusal of a finish owed across an enter means the server settled it there, and ends it. A spin
// end that went out before an enter with no accepting answer taken may have confirmed the spin at
// the server: once accepted after the enter, its finish is owed as one kept across the enter.

#include <cstdint>
#include <map>
#include <utility>

class CMachineDuty {
public:
    enum class Step : uint8_t {
        None,       // nothing owed
        Granted,    // a granted spin's cycle runs: its reels, its results, its spin end
        Finishing,  // its spin end accepted: the game finish is owed
    };

    Step GetStep() const { return m_eStep; }
    bool SpinUnderway() const { return m_eStep == Step::Granted; }
    bool FinishOwed() const { return m_eStep == Step::Finishing; }
    // The granted spin's end went out and no answer accepting it was taken: the server may have
    // confirmed it all the same (the answer cut short or never come).
    bool SpinEndAsked() const { return m_eStep == Step::Granted && m_bEndAsked; }

    // A spin's data was granted: its cycle starts.
    void Granted();
    // The spin end of the granted spin went out.
    void SpinEndSent();
    // The spin end of the granted spin was accepted.
    void SpinEndAccepted();
    // The game finish was accepted or settled by the server, or the spin ended with no finish
    // owed (entered again before its end was confirmed): nothing is owed.
    void Finished();

private:
    Step m_eStep = Step::None;
    bool m_bEndAsked = false;
};

// Every machine's record, by its key; a record lives as long as the program's session with the
// server.
class CMachineDuties {
public:
    CMachineDuty& Of(int32_t nKind, int32_t nMachine) { return m_Duties[{nKind, nMachine}]; }
    // Everything forgotten (a test's fresh start).
    void Reset() { m_Duties.clear(); }

private:
    std::map<std::pair<int32_t, int32_t>, CMachineDuty> m_Duties;
};

extern CMachineDuties g_MachineDuties;
