#pragma once
// The wait of a widget disabled for a server's answer. The widget is disabled from the request
// until the answer enables it again; a request that could not be sent, or an answer that has not
// come within 15 s of the device's clock, leaves the widget enabled with a message that says so.
// The connection stays up: a late answer is handled as any answer.

#include <cstdint>

class CDXWnd;

class CAnswerWait {
public:
    static constexpr uint32_t kTimeoutMs = 15000;

    // pszTitle: the message box's title for the widget's messages (kept, not copied).
    explicit CAnswerWait(const char* pszTitle) : m_pszTitle(pszTitle) {}

    // After a request: sent, the widget is disabled and the wait starts; not sent, the widget is
    // enabled and the message box says the request did not go out. Returns bSent.
    bool Start(CDXWnd& wnd, bool bSent);
    // Once per update: the wait ends when the widget was enabled or hidden (the answer came or the
    // player moved on); after 15 s without either, the widget is enabled with a message.
    void Update(CDXWnd& wnd);
    // The answer came and ends the wait without enabling the widget.
    void Stop() { m_bWaiting = false; }
    bool IsWaiting() const { return m_bWaiting; }

private:
    void Message(const char* pszText) const;

    const char* m_pszTitle;
    bool m_bWaiting = false;
    uint32_t m_dwStartMs = 0;
};
