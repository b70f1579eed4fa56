/*
 * Tracks one machine's spin cycle: a grant starts it, an accepted spin end makes the finish owed,
 * and Finished clears it.
 */
#include "CMachineDuty.h"

CMachineDuties g_MachineDuties;

void CMachineDuty::Granted()
{
    m_eStep = Step::Granted;
    m_bEndAsked = false;
}

void CMachineDuty::SpinEndSent()
{
    if (m_eStep == Step::Granted)
        m_bEndAsked = true;
}

void CMachineDuty::SpinEndAccepted()
{
    if (m_eStep == Step::Granted)
        m_eStep = Step::Finishing;
}

void CMachineDuty::Finished()
{
    m_eStep = Step::None;
    m_bEndAsked = false;
}
