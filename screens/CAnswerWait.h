#pragma once
// The wait of a widget disabled for a server's answer. The widget is disabled from the request
// until its answer; a request that could not be sent leaves the widget enabled with a message that
// says so. Only the answer the request asked for ends the wait: an answer of another kind (one that
// comes after its own wait ran out, or one nobody asked for) leaves the wait as it is. After 15 s
// of the device's clock without the answer the wait ends and its owner decides what follows.

#include <cstdint>

class CDXWnd;

class CAnswerWait {
public:
    static constexpr uint32_t kTimeoutMs = 15000;

    // pszTitle: the message box's title for the widget's messages (kept, not copied).
    explicit CAnswerWait(const char* pszTitle) : m_pszTitle(pszTitle) {}

    // After a request whose answer carries message id nAnswer: sent, the widget is disabled and
    // the wait for that answer starts; not sent, the widget is enabled and the message box says
    // the request did not go out. Returns bSent.
    bool Start(CDXWnd& wnd, bool bSent, int nAnswer);
    // The answer nAnswer came: true, and the wait ends, when the wait was for it; otherwise it is
    // logged and false.
    bool Take(int nAnswer);
    // Once per update: the wait ends when the widget was hidden (the player moved on). True once
    // 15 s have passed without the answer: the wait ends and the owner tells the player.
    bool Update(const CDXWnd& wnd);
    // Ends the wait whatever it was for.
    void Stop() { m_bWaiting = false; }
    bool IsWaiting() const { return m_bWaiting; }
    // The message box says no answer came.
    void TellNoAnswer() const;

private:
    void Message(const char* pszText) const;

    const char* m_pszTitle;
    bool m_bWaiting = false;
    int m_nAnswer = -1;
    uint32_t m_dwStartMs = 0;
};
