/*
 * Keeps one pending server request for the dialog m_Dialog. Start disables the dialog while the
 * request is out. Check, called repeatedly, ends the wait, or re-enables the dialog with a message
 * once kTimeoutMs has passed.
 */
#include "AnswerWait.h"

#include "Base/CXLog.h"
#include "CDXWnd.h"
#include "CDlgCommon.h"
#include "CWndMain.h"
#include "CX2DEngine.h"

bool AnswerWait::Start(bool bSent)
{
    m_bWaiting = bSent;
    m_Dialog.Enable(!bSent);
    if (bSent)
        m_dwStartMs = EngineGetClock();
    else
        Message("요청을 보내지 못했습니다. 잠시 후 다시 시도해 주세요.");
    return bSent;
}

void AnswerWait::Check()
{
    if (!m_bWaiting)
        return;
    // An enabled or hidden dialog ends the wait without a message, so no timeout follows a dialog
    // that was re-enabled or closed meanwhile.
    if (m_Dialog.IsEnabled() || !m_Dialog.IsVisible()) {
        m_bWaiting = false;
        return;
    }
    if (EngineGetClock() - m_dwStartMs < kTimeoutMs)
        return;
    m_bWaiting = false;
    CX_LOG_ERROR("AnswerWait::Check", "%s: no answer within %u ms", m_pszTitle, kTimeoutMs);
    m_Dialog.Enable(true);
    Message("서버의 응답이 없습니다. 잠시 후 다시 시도해 주세요.");
}

void AnswerWait::Message(const char* pszText) const
{
    if (CDlgCommon* pBox = MainMessageBox())
        pBox->ShowMessage(pszText, m_pszTitle, false, -1, -1);
}
