#include "CAnswerWait.h"

#include "Base/CXLog.h"
#include "CDXWnd.h"
#include "CDlgCommon.h"
#include "CWndMain.h"
#include "CX2DEngine.h"

bool CAnswerWait::Start(CDXWnd& wnd, bool bSent)
{
    m_bWaiting = bSent;
    wnd.Enable(!bSent);
    if (bSent)
        m_dwStartMs = EngineGetClock();
    else
        Message("요청을 보내지 못했습니다. 잠시 후 다시 시도해 주세요.");
    return bSent;
}

void CAnswerWait::Update(CDXWnd& wnd)
{
    if (!m_bWaiting)
        return;
    if (wnd.IsEnabled() || !wnd.IsVisible()) {
        m_bWaiting = false;
    } else if (EngineGetClock() - m_dwStartMs >= kTimeoutMs) {
        m_bWaiting = false;
        CX_LOG_ERROR("CAnswerWait::Update", "%s: no answer within %u ms", m_pszTitle, kTimeoutMs);
        wnd.Enable(true);
        Message("서버의 응답이 없습니다. 잠시 후 다시 시도해 주세요.");
    }
}

void CAnswerWait::Message(const char* pszText) const
{
    if (CDlgCommon* pBox = MainMessageBox())
        pBox->ShowMessage(pszText, m_pszTitle, false, -1, -1);
}
