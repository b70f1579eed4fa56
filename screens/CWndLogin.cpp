/*
 * Runs the login screen. Create builds a 1920x1080 window with frame set 7 and its login panel,
 * replaces the protocol client, and reapplies the framed mode when not in full screen. The
 * protocol client's events then drive a fixed chain through the panel: connected sends the login,
 * an accepted login sends the version check, an accepted version asks for player data, and player
 * data saves the server choice. Each answer first ends the panel's wait for its message id, and
 * the next request starts a new wait. A failed or lost connection stops waiting, moves to the next
 * server and re-enables the panel.
 */
#include "CWndLogin.h"

#include "Base/CXLog.h"
#include "CDXEdit.h"
#include "CDlgCommon.h"
#include "CUIRes.h"
#include "CWndLoginPanel.h"
#include "CWndMain.h"
#include "MessageIds.h"
#include "NetClientGlobal.h"
#include "WindowMode.h"

bool CWndLogin::Create(int id, int)
{
    if (!g_pUIRes)
        return false;
    if (!CreateWidget(0, 0, 1920, 1080, id, nullptr, 1, 255))
        return false;
    SetFrames(g_pUIRes->GetFrames(7));
    auto* panel = new CWndLoginPanel();
    if (!panel->Create(this)) {
        // A panel that already took this window as its parent is not deleted here.
        if (panel->GetParent() != this)
            delete panel;
        return false;
    }
    m_pPanel = panel;
    // The old client is released first, so a login screen created again starts with a new one.
    ReleaseNetClient();
    if (!CreateNetClient())
        CX_LOG_ERROR("CWndLogin::Create", "no protocol client.");
    if (g_pWndMain) {
        g_pWndMain->SetLayoutEnabled(true);
        if (!g_bFullScreen)
            ApplyWindowMode();
        g_pWndMain->Relayout();
    }
    return true;
}

int CWndLogin::OnChar(int code)
{
    // While the panel is missing or disabled, for example during a wait, characters do not reach
    // it.
    return m_pPanel && m_pPanel->IsEnabled() ? m_pPanel->OnChar(code) : 1;
}

void CWndLogin::OnConnected()
{
    if (!m_pPanel->CheckInput())
        return;
    m_pPanel->WaitForAnswer(m_pPanel->SendLogin(), netmsg::MsgLoginResult);
}

void CWndLogin::OnConnectFailed()
{
    if (CDlgCommon* box = MainMessageBox())
        box->ShowMessage("로그인에 실패하였습니다.", "로그인", false, -1, -1);
    m_pPanel->StopWaiting();
    m_pPanel->AdvanceServer();
    m_pPanel->Enable(true);
}

void CWndLogin::AnsLogin(int code)
{
    m_pPanel->TakeAnswer(netmsg::MsgLoginResult);
    if (code != 0) {
        m_pPanel->Enable(true);
        if (CDlgCommon* box = MainMessageBox())
            box->ShowErrorCode(code, "로그인");
        return;
    }
    // Without a protocol client the sent flag is false, so WaitForAnswer reports the request as
    // not gone out.
    m_pPanel->WaitForAnswer(g_NetClient && g_NetClient->ReqVersionCheck(),
                            netmsg::MsgVersionCheckResult);
}

void CWndLogin::AnsUserInfo()
{
    m_pPanel->TakeAnswer(netmsg::MsgUserInfo);
    // Only a server that let the player in is kept for the next start: one that accepts the
    // connection and then falls silent must not be the first choice again.
    m_pPanel->SaveServerChoice();
}

void CWndLogin::AnsVersionCheck(bool ok)
{
    m_pPanel->TakeAnswer(netmsg::MsgVersionCheckResult);
    // A refused version sends no further request, so nothing re-enables the panel.
    if (ok) {
        m_pPanel->WaitForAnswer(g_NetClient && g_NetClient->ReqUserInfo(), netmsg::MsgUserInfo);
        return;
    }
    // The notice ends the program: the panel stays disabled behind it.
    if (CDlgCommon* box = MainMessageBox())
        box->ShowMessage("새로운 버전이 있습니다.\n업데이트 해주시기 바랍니다.", "업데이트 필요",
                         true, -1, -1);
}
