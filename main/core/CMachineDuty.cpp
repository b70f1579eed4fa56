#include "CMachineDuty.h"

CMachineDuties g_MachineDuties;

void CMachineDuty::Granted()
{
    m_eStep = Step::Granted;
    m_bCarried = false;
}

void CMachineDuty::SpinEndAccepted()
{
    if (m_eStep == Step::Granted)
        m_eStep = Step::Finishing;
}

void CMachineDuty::Finished()
{
    m_eStep = Step::None;
    m_bCarried = false;
}

void CMachineDuty::Entered()
{
    m_bCarried = m_eStep != Step::None;
}
