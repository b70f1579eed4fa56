#include "CMachineDuty.h"

CMachineDuties g_MachineDuties;

void CMachineDuty::Granted()
{
    m_eStep = Step::Granted;
}

void CMachineDuty::SpinEndAccepted()
{
    if (m_eStep == Step::Granted)
        m_eStep = Step::Finishing;
}

void CMachineDuty::Finished()
{
    m_eStep = Step::None;
}
