/*
 * Runs the login panel: ID and password edits, the login button, the server list and the
 * connection attempt. Create builds the controls at the kLogin fields, plays the login sound and
 * loads the saved variant and server index. Login, reached by the button or by Enter in the
 * password edit, checks both texts and disables the panel. It then sends the login on an open
 * connection or connects to the current server. The save folder and port are static, so every
 * panel shares them.
 */
#include "CWndLoginPanel.h"

#include <cstdio>
#include <cstdlib>

#include "AppWindow.h"
#include "Base/CXLog.h"
#include "CAppCore.h"
#include "CDXButton.h"
#include "CDXEdit.h"
#include "CDlgCommon.h"
#include "CUIRes.h"
#include "CWndMain.h"
#include "CXGfxDevice.h"
#include "CXSound.h"
#include "CXSoundMgr.h"
#include "DialogFields.h"
#include "MessageIds.h"
#include "NetClientGlobal.h"
#include "ServerList.h"

namespace {

// An empty folder means the program's own folder.
std::string s_saveFolder;
uint16_t s_port = HiNetworkClient::kDefaultPort;

}  // namespace

void CWndLoginPanel::SetSaveFolder(const std::string& folder)
{
    s_saveFolder = folder;
}
void CWndLoginPanel::SetServerPort(uint16_t port)
{
    s_port = port;
}

std::string CWndLoginPanel::SavePath()
{
    // The folder is joined without a separator, so "data/" gives "data/save.dat" but "data" gives
    // "datasave.dat".
    if (!s_saveFolder.empty())
        return s_saveFolder + "save.dat";
    return ModuleFilePath("save.dat");
}

bool CWndLoginPanel::Create(CDXWnd* parent)
{
    if (!g_pUIRes)
        return false;
    CUIFrames* frames = g_pUIRes->GetFrames(10);
    if (!CreateWidget(679, 676, frames->GetWidth(0), frames->GetHeight(0), kId, parent, 1, 255))
        return false;
    SetFrames(frames);
    CXFont* font = g_pAppCore ? g_pAppCore->Font06 : nullptr;
    const DialogField& id = DialogFields::kLogin[0];
    const DialogField& password = DialogFields::kLogin[1];
    m_pIdEdit = CreateEdit(kIdEditId, font, id.x, id.y, id.width, id.height, kMaxText, false);
    m_pPasswordEdit = CreateEdit(kPasswordEditId, font, password.x, password.y, password.width,
                                 password.height, kMaxText, true);
    if (!m_pIdEdit || !m_pPasswordEdit)
        return false;
    for (CDXEdit* edit : {m_pIdEdit, m_pPasswordEdit}) {
        edit->SetTextColour(0xFFFFFFFF);
        edit->SetColour(0xFF808080);
    }
    m_pIdEdit->TakeFocus();
    platform::ShowCursor(true);
    m_pLoginButton = CreateButton(kLoginButtonId, 223, 285, g_pUIRes->GetFrames(11), nullptr);
    if (!m_pLoginButton)
        return false;
    if (CXSoundMgr* sounds = g_pGfxDevice ? g_pGfxDevice->GetSoundMgr() : nullptr) {
        char path[260];
        std::snprintf(path, sizeof path, "%s/login.wav", "./data_ui");
        m_pLoginSound = sounds->LoadSound(path, 1);
        if (m_pLoginSound)
            m_pLoginSound->Play(false, true);
    }
    m_pIdEdit->SetText("");
    m_pPasswordEdit->SetText("");
    LoadServerList();
    return true;
}

void CWndLoginPanel::LoadServerList()
{
    const ServerChoice choice = ReadServerChoice(SavePath());
    m_nVariant = choice.nVariant;
    m_nServerIndex = choice.nIndex;
    // With no saved variant, one of 0 to 3 is chosen at random.
    if (m_nVariant < 0)
        m_nVariant = std::rand() % 4;
    m_ServerList = BuildServerList(m_nVariant);
    // The unsigned cast also rejects a negative index: -1 becomes 4294967295, which is never below
    // the size, so it resets to 0.
    if (static_cast<uint32_t>(m_nServerIndex) >= m_ServerList.size())
        m_nServerIndex = 0;
}

void CWndLoginPanel::SaveServerChoice()
{
    if (!WriteServerChoice(SavePath(), ServerChoice{m_nVariant, m_nServerIndex}))
        CX_LOG_ERROR("CWndLoginPanel::SaveServerChoice", "cannot write %s", SavePath().c_str());
}

bool CWndLoginPanel::CheckInput()
{
    m_pIdEdit->GetText();
    m_pPasswordEdit->GetText();
    // Each text must have at least one character.
    if (m_pIdEdit->GetTextBuffer()[0] && m_pPasswordEdit->GetTextBuffer()[0])
        return true;
    if (CDlgCommon* box = MainMessageBox())
        box->ShowMessage("아이디와 암호를 올바르게 입력해 주십시오", "로그인", false, -1, -1);
    return false;
}

bool CWndLoginPanel::SendLogin()
{
    return g_NetClient &&
           g_NetClient->ReqLogin(m_pIdEdit->GetTextBuffer(), m_pPasswordEdit->GetTextBuffer());
}

void CWndLoginPanel::Login()
{
    if (!CheckInput())
        return;
    if (!g_NetClient) {
        CX_LOG_ERROR("CWndLoginPanel::Login", "no protocol client.");
        return;
    }
    // Disabling before the connect keeps a second Enter or click from starting another attempt. A
    // refused connect re-enables the panel below; a later failure does so through
    // CWndLogin::OnConnectFailed.
    Enable(false);
    if (g_NetClient->IsConnected()) {
        WaitForAnswer(SendLogin(), netmsg::MsgLoginResult);
        return;
    }
    // An empty list skips the connect. Otherwise m_nServerIndex is within the list, as
    // LoadServerList and AdvanceServer keep it.
    if (m_ServerList.empty() ||
        !g_NetClient->Connect(m_ServerList[static_cast<size_t>(m_nServerIndex)].c_str(), s_port)) {
        CX_LOG_ERROR("CWndLoginPanel::Login", "connect refused.");
        Enable(true);
    }
}

int CWndLoginPanel::OnUpdate(float seconds)
{
    // A request of the login without an answer ends as a failed connection does: the connection
    // is closed here, and its closed event tells the player, chooses the next server and enables
    // the panel (CWndLogin::OnConnectFailed). A retry never goes to the silent server again.
    if (m_Wait.Update(*this) && g_NetClient)
        g_NetClient->Close();
    return CDXWnd::OnUpdate(seconds);
}

void CWndLoginPanel::AdvanceServer()
{
    if (m_ServerList.empty())
        return;
    // With 3 servers, index 2 goes back to 0.
    m_nServerIndex = (m_nServerIndex + 1) % static_cast<int32_t>(m_ServerList.size());
}

int CWndLoginPanel::OnChar(int key)
{
    CDXWnd* focus = nullptr;
    if (m_pIdEdit->HasKeyboardFocus())
        focus = m_pIdEdit;
    else if (m_pPasswordEdit->HasKeyboardFocus())
        focus = m_pPasswordEdit;
    // Tab (9) and Enter (13) return 0; Esc (27) and every other key return 1.
    switch (key) {
    case 9:
        if (focus == m_pIdEdit)
            m_pPasswordEdit->TakeFocus();
        else
            m_pIdEdit->TakeFocus();
        return 0;
    case 13:
        if (focus == m_pIdEdit)
            m_pPasswordEdit->TakeFocus();
        else if (focus == m_pPasswordEdit)
            Login();
        else
            m_pIdEdit->TakeFocus();
        return 0;
    // Esc gives the keyboard to the engine window and shows the arrow cursor.
    case 27:
        if (g_hDXWnd)
            platform::SetFocus(g_hDXWnd);
        platform::SetCursor(platform::LoadArrowCursor());
        platform::ShowCursor(true);
        return 1;
    default:
        return 1;
    }
}

void CWndLoginPanel::OnClick(int id)
{
    if (id == kLoginButtonId)
        Login();
}
