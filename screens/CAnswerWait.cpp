/*
 * Tracks one request's wait by the message id of its answer. Start records the id and sets the
 * widget's enabled state. Take ends the wait only for a matching id. Update, polled each frame,
 * ends the wait when the widget is hidden and returns true once on timeout. Re-enabling the widget
 * after a taken answer or a timeout is left to the caller.
 */
#include "CAnswerWait.h"

#include "Base/CXLog.h"
#include "CDXWnd.h"
#include "CDlgCommon.h"
#include "CWndMain.h"
#include "CX2DEngine.h"

bool CAnswerWait::Start(CDXWnd& wnd, bool bSent, int nAnswer)
{
    m_bWaiting = bSent;
    m_nAnswer = nAnswer;
    wnd.Enable(!bSent);
    if (bSent)
        m_dwStartMs = EngineGetClock();
    else
        Message("요청을 보내지 못했습니다. 잠시 후 다시 시도해 주세요.");
    return bSent;
}

bool CAnswerWait::Take(int nAnswer)
{
    if (m_bWaiting && nAnswer == m_nAnswer) {
        m_bWaiting = false;
        return true;
    }
    // When nothing waits, -1 is logged in place of the awaited id.
    CX_LOG_SYSTEM("CAnswerWait::Take", "%s: answer %d, which no request waits for (waiting: %d)",
                  m_pszTitle, nAnswer, m_bWaiting ? m_nAnswer : -1);
    return false;
}

bool CAnswerWait::Update(const CDXWnd& wnd)
{
    if (!m_bWaiting)
        return false;
    if (!wnd.IsVisible()) {
        m_bWaiting = false;
        return false;
    }
    if (EngineGetClock() - m_dwStartMs < kTimeoutMs)
        return false;
    // Cleared before returning true, so each timeout is reported once.
    m_bWaiting = false;
    CX_LOG_ERROR("CAnswerWait::Update", "%s: no answer %d within %u ms", m_pszTitle, m_nAnswer,
                 kTimeoutMs);
    return true;
}

void CAnswerWait::TellNoAnswer() const
{
    Message("서버의 응답이 없습니다. 잠시 후 다시 시도해 주세요.");
}

void CAnswerWait::Message(const char* pszText) const
{
    if (CDlgCommon* pBox = MainMessageBox())
        pBox->ShowMessage(pszText, m_pszTitle, false, -1, -1);
}
