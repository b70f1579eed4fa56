/*
 * Re-enables the dialog when its awaited answer is taken or its wait times out, polling the wait
 * in OnUpdate.
 */
#include "CDlgAnswerWait.h"

bool CDlgAnswerWait::TakeAnswer(int nAnswer)
{
    if (!m_Wait.Take(nAnswer))
        return false;
    Enable(true);
    return true;
}

int CDlgAnswerWait::OnUpdate(float seconds)
{
    if (m_Wait.Update(*this))
        OnAnswerTimeout();
    return CDXDialog::OnUpdate(seconds);
}

void CDlgAnswerWait::OnAnswerTimeout()
{
    Enable(true);
    m_Wait.TellNoAnswer();
}
