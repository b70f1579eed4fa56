/*
 * SendRequest runs the derived CheckInput, then Send, and passes whether the request went out,
 * with the answer's message id, to WaitForAnswer.
 */
#include "CDlgMoneyRequest.h"

#include "CDXEdit.h"

bool CDlgMoneyRequest::SendRequest()
{
    // On a fault nothing is sent and WaitForAnswer is not called.
    if (!CheckInput())
        return false;
    return WaitForAnswer(Send(), m_nAnswer);
}

void CDlgMoneyRequest::OnShow(bool show)
{
    if (!show)
        return;
    // Each showing re-enables the dialog before clearing its edits.
    Enable(true);
    const std::vector<CDXEdit*> edits = Edits();
    for (CDXEdit* edit : edits)
        if (edit)
            edit->SetText("");
    if (!edits.empty() && edits.front())
        edits.front()->TakeFocus();
}

void CDlgMoneyRequest::OnClick(int id)
{
    if (id == m_nRequestId)
        SendRequest();
    else if (id == m_nCloseId)
        Show(false);
}
