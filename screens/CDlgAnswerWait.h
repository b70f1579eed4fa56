#pragma once
// A lobby dialog that waits for a server's answer (see CAnswerWait): disabled from the request
// until its answer, enabled again with a message when the request could not be sent or no answer
// came within 15 s.

#include "CAnswerWait.h"
#include "CDXDialog.h"

class CDlgAnswerWait : public CDXDialog {
public:
    // After a request whose answer carries message id nAnswer: disables the dialog while it waits
    // (sent), or says the request did not go out. Returns bSent.
    bool WaitForAnswer(bool bSent, int nAnswer) { return m_Wait.Start(*this, bSent, nAnswer); }
    // The answer nAnswer came: when the dialog waits for it, the wait ends and the dialog is
    // enabled (true); otherwise the dialog stays as it is (false).
    bool TakeAnswer(int nAnswer);
    bool IsWaiting() const { return m_Wait.IsWaiting(); }

    int OnUpdate(float seconds) override;

protected:
    // pszTitle: the message box's title for this dialog's messages (kept, not copied).
    explicit CDlgAnswerWait(const char* pszTitle) : m_Wait(pszTitle) {}

    // No answer within 15 s: the dialog is enabled and the message box says so.
    virtual void OnAnswerTimeout();

private:
    CAnswerWait m_Wait;
};
