#pragma once
// A lobby dialog that waits for a server's answer. The dialog is disabled from the request until
// the answer enables it again; a request that could not be sent, or an answer that has not come
// within 15 s of the device's clock, leaves the dialog enabled with a message that says so. The
// connection stays up: a late answer is handled as any answer.

#include <cstdint>

#include "CDXDialog.h"

class CDlgAnswerWait : public CDXDialog {
public:
    static constexpr uint32_t kTimeoutMs = 15000;

    // After a request: sent, the dialog is disabled and the wait starts; not sent, the dialog is
    // enabled and the message box says the request did not go out. Returns bSent.
    bool WaitForAnswer(bool bSent);
    bool IsWaiting() const { return m_bWaiting; }

    // The wait ends when the dialog was enabled or hidden (the answer came or the player moved
    // on); after 15 s without either, the dialog is enabled with a message.
    int OnUpdate(float seconds) override;

protected:
    // pszTitle: the message box's title for this dialog's messages (kept, not copied).
    explicit CDlgAnswerWait(const char* pszTitle) : m_pszTitle(pszTitle) {}

private:
    void Message(const char* pszText) const;

    const char* m_pszTitle;
    bool m_bWaiting = false;
    uint32_t m_dwStartMs = 0;
};
