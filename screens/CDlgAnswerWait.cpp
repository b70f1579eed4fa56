#include "CDlgAnswerWait.h"

int CDlgAnswerWait::OnUpdate(float seconds)
{
    m_Wait.Update(*this);
    return CDXDialog::OnUpdate(seconds);
}
