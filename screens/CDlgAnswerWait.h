#pragma once
// A lobby dialog that waits for a server's answer (see CAnswerWait): disabled from the request
// until the answer, enabled again with a message when the request could not be sent or no answer
// came within 15 s.

#include "CAnswerWait.h"
#include "CDXDialog.h"

class CDlgAnswerWait : public CDXDialog {
public:
    // After a request: disables the dialog while it waits (sent), or says the request did not go
    // out. Returns bSent.
    bool WaitForAnswer(bool bSent) { return m_Wait.Start(*this, bSent); }
    bool IsWaiting() const { return m_Wait.IsWaiting(); }

    int OnUpdate(float seconds) override;

protected:
    // pszTitle: the message box's title for this dialog's messages (kept, not copied).
    explicit CDlgAnswerWait(const char* pszTitle) : m_Wait(pszTitle) {}

private:
    CAnswerWait m_Wait;
};
