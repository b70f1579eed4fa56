#include "CDlgAnswerWait.h"

#include "Base/CXLog.h"
#include "CDlgCommon.h"
#include "CWndMain.h"
#include "CX2DEngine.h"

bool CDlgAnswerWait::WaitForAnswer(bool bSent)
{
    m_bWaiting = bSent;
    Enable(!bSent);
    if (bSent)
        m_dwStartMs = EngineGetClock();
    else
        Message("요청을 보내지 못했습니다. 잠시 후 다시 시도해 주세요.");
    return bSent;
}

int CDlgAnswerWait::OnUpdate(float seconds)
{
    if (m_bWaiting) {
        if (IsEnabled() || !IsVisible()) {
            m_bWaiting = false;
        } else if (EngineGetClock() - m_dwStartMs >= kTimeoutMs) {
            m_bWaiting = false;
            CX_LOG_ERROR("CDlgAnswerWait::OnUpdate", "%s: no answer within %u ms", m_pszTitle,
                         kTimeoutMs);
            Enable(true);
            Message("서버의 응답이 없습니다. 잠시 후 다시 시도해 주세요.");
        }
    }
    return CDXDialog::OnUpdate(seconds);
}

void CDlgAnswerWait::Message(const char* pszText) const
{
    if (CDlgCommon* pBox = MainMessageBox())
        pBox->ShowMessage(pszText, m_pszTitle, false, -1, -1);
}
