#pragma once
// What the charge and exchange requests share: the edits are checked before the request goes out,
// and the dialog stays disabled from then until the lobby hands it the answer (at most 15 s).

#include <vector>

#include "CDlgAnswerWait.h"

class CDXEdit;

class CDlgMoneyRequest : public CDlgAnswerWait {
public:
    // True when every field passes; otherwise the message box names the first fault and the focus
    // goes back to its edit when it is closed.
    virtual bool CheckInput() = 0;
    // Checks and sends; disabled once the request is out, a message when it could not go out.
    // True when sent.
    bool SendRequest();

    // Shown: enabled, every edit emptied, the focus in the first.
    void OnShow(bool show) override;
    // The request button checks and sends; the close button hides the dialog.
    void OnClick(int id) override;

protected:
    // pszTitle: the title of the dialog's messages.
    // nAnswer: the message id of the request's answer.
    CDlgMoneyRequest(int requestId, int closeId, int nAnswer, const char* pszTitle)
        : CDlgAnswerWait(pszTitle), m_nRequestId(requestId), m_nCloseId(closeId), m_nAnswer(nAnswer)
    {}

    // Sends the checked input; true when the request went out.
    virtual bool Send() = 0;
    // The edits in focus order (null where one was not made).
    virtual std::vector<CDXEdit*> Edits() const = 0;

private:
    int m_nRequestId;
    int m_nCloseId;
    int m_nAnswer;
};
