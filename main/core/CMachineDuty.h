#pragma once
// What a machine owes the server in its spin cycle, kept per machine key so that it outlives the
// game object that plays it: the same record is read by a game built afresh for the machine taken
// again. The request book (CGameRequests) of each game binds it by the machine's key.
//
// A granted spin is the server's outcome: its cycle runs from the grant to the game finish, and
// once its spin end is accepted the game finish is owed. Every interruption is an event on the
// record: an enter (a re-enter at any step, or the machine left and taken again) carries the
// cycle under way across it; a deck move keeps the game and so the record; a cut answer to the
// duty leaves it owed (it is asked again); a refusal of a duty carried across an enter means the
// server settled or voided it there, and ends it.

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
    // The duty under way was begun before the machine's last enter: the server may have settled
    // or voided it there, and a refusal of it says so.
    bool Carried() const { return m_eStep != Step::None && m_bCarried; }

    // A spin's data was granted: its cycle starts.
    void Granted();
    // The spin end of the granted spin was accepted.
    void SpinEndAccepted();
    // The game finish was accepted, or the server refused a carried duty (settled or voided at
    // the enter): nothing is owed.
    void Finished();
    // The machine's state was taken from an enter answer: whatever is under way is carried
    // across it.
    void Entered();

private:
    Step m_eStep = Step::None;
    bool m_bCarried = false;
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
