/*
 * Builds the lobby's right-hand info panel, which holds the sound-group switches, ten buttons that
 * open lobby dialogs, the money and gift-ticket labels, and a notice line. The button table drives
 * both creation and clicks, with index i of kInfoButtons giving m_apButtons[i], and each click
 * shows the dialog with the listed id found in the parent lobby. The labels read g_MachineTable
 * through RefreshMoney and RefreshGiftTickets. Each sound switch mirrors one sound group's mute
 * state, being checked when the group is not muted.
 */
#include "CWndGameInfo.h"

#include <new>

#include "CAppCore.h"
#include "CDXButton.h"
#include "CDXLabel.h"
#include "CDXRadioButton.h"
#include "CDlgGameExit.h"
#include "CUIFrames.h"
#include "CUIRes.h"
#include "CWndGame.h"
#include "CWndGameNotice.h"
#include "CWndMain.h"
#include "CXGfxDevice.h"
#include "CXLog.h"
#include "CXSoundMgr.h"
#include "DialogFields.h"
#include "FormatThousands.h"
#include "MachineTable.h"

namespace {

// The panel's buttons and the lobby dialog each one opens (by the dialog's id; 0: the main
// window's exit dialog).
struct InfoButton {
    int id;
    int imageSet;
    int x, y;
    int dialogId;
};

// To add a button, give its id, image set, position and dialog id here, and the array order then
// sets its m_apButtons slot.
constexpr InfoButton kInfoButtons[CWndGameInfo::kButtons] = {
    {73, 14, 284, 185, 467},  // gift tickets
    {77, 15, 17, 241, 431},   // charge
    {78, 16, 138, 241, 420},  // exchange
    {79, 22, 256, 241, 438},  // reserve machines
    {74, 21, 17, 278, 465},   // required reading
    {75, 18, 138, 278, 406},  // explanation
    {76, 20, 256, 278, 411},  // my reservations
    {80, 13, 17, 315, 446},   // staff call
    {81, 19, 138, 315, 413},  // machine information
    {82, 17, 256, 315, 0},    // quit
};

CXSoundMgr* SoundMgr()
{
    // Null without a graphics device, in which case sound switches start checked and clicks change
    // nothing.
    return g_pGfxDevice ? g_pGfxDevice->GetSoundMgr() : nullptr;
}

}  // namespace

bool CWndGameInfo::Create(CDXWnd* parent)
{
    if (!g_pUIRes || !g_pAppCore)
        return false;
    CUIFrames* background = g_pUIRes->GetFrames(34);
    // The panel sits at (1538, 698) and takes the size of the first frame of image set 34.
    if (!CreateWidget(1538, 698, background ? background->GetWidth(0) : 0,
                      background ? background->GetHeight(0) : 0, kId, parent, 1, 255))
        return false;
    SetFrames(background);

    CXSoundMgr* sounds = SoundMgr();
    // Switch k controls sound group k. Its initial check is the inverse of that group's mute flag.
    for (int k = 0; k < kSoundSwitches; ++k) {
        const DialogField& place = DialogFields::kInfoSound[k];
        m_apSound[k] =
            CreateRadioButton(kFirstSoundId + k, place.x, place.y, g_pUIRes->GetFrames(23), true);
        if (!m_apSound[k])
            return false;
        m_apSound[k]->SetChecked(!(sounds && sounds->IsGroupMuted(k)));
    }
    for (int i = 0; i < kButtons; ++i) {
        const InfoButton& b = kInfoButtons[i];
        m_apButtons[i] = CreateButton(b.id, b.x, b.y, g_pUIRes->GetFrames(b.imageSet), nullptr);
        if (!m_apButtons[i])
            return false;
    }
    const DialogField& money = DialogFields::kInfoMoney;
    const DialogField& tickets = DialogFields::kInfoTickets;
    m_pMoney = CreateLabel(kMoneyId, g_pAppCore->Font12, money.x, money.y, money.width,
                           money.height, true);
    m_pTickets = CreateLabel(kTicketsId, g_pAppCore->Font12, tickets.x, tickets.y, tickets.width,
                             tickets.height, true);
    if (!m_pMoney || !m_pTickets)
        return false;
    // Both labels are right-aligned and vertically centred in the same colour.
    for (CDXLabel* label : {m_pMoney, m_pTickets}) {
        label->SetColour(kLabelColour);
        label->SetAlign(TEXTTEX_RIGHT | TEXTTEX_VCENTER);
    }

    m_pNotice = new (std::nothrow) CWndGameNotice;
    if (!m_pNotice)
        return false;
    if (!m_pNotice->Create(kNoticeId, this, g_pAppCore->Font12, 18, 28, 350, 27)) {
        if (m_pNotice->GetParent() != this)
            delete m_pNotice;
        m_pNotice = nullptr;
        return false;
    }
    // Fills the labels from the table once at creation. Later changes need another refresh call.
    RefreshMoney();
    RefreshGiftTickets();
    return true;
}

void CWndGameInfo::RefreshMoney()
{
    char text[1024];
    // The label keeps its previous text when formatting fails or yields an empty string.
    if (m_pMoney && FormatThousands(g_MachineTable.m_nMoney, text, sizeof text) > 0 &&
        text[0] != '\0')
        m_pMoney->SetText(text);
}

void CWndGameInfo::RefreshGiftTickets()
{
    char text[1024];
    if (m_pTickets && FormatThousands(g_MachineTable.m_nGiftTickets, text, sizeof text) > 0 &&
        text[0] != '\0')
        m_pTickets->SetText(text);
}

CDXRadioButton* CWndGameInfo::GetSoundSwitch(int k) const
{
    // An index outside the switch range gives null.
    return k >= 0 && k < kSoundSwitches ? m_apSound[k] : nullptr;
}

CDXButton* CWndGameInfo::GetButton(int id) const
{
    // Looks up the button by its id in table order, and an unknown id gives null.
    for (int i = 0; i < kButtons; ++i)
        if (kInfoButtons[i].id == id)
            return m_apButtons[i];
    return nullptr;
}

void CWndGameInfo::OnClick(int id)
{
    // The panel must be a child of the lobby screen, because the dialogs are looked up among the
    // lobby's windows.
    CWndGame* lobby = dynamic_cast<CWndGame*>(m_pParent);
    if (!lobby)
        return;
    for (const InfoButton& b : kInfoButtons) {
        if (b.id != id)
            continue;
        // Dialog id 0 means the main window's exit dialog rather than a lobby child.
        if (b.dialogId == 0) {
            if (g_pWndMain && g_pWndMain->GetExitDialog())
                g_pWndMain->GetExitDialog()->Show(true);
            return;
        }
        CDXWnd* dialog = lobby->FindById(b.dialogId);
        // A window with that id that is not a dialog is not shown but logged, like a missing one.
        if (dialog && dialog->GetType() == DXWND_DIALOG)
            dialog->Show(true);
        else
            CX_LOG_SYSTEM("CWndGameInfo::OnClick",
                          "the lobby has no dialog %d; button %d does nothing", b.dialogId, id);
        return;
    }
}

void CWndGameInfo::OnRadioSelect(int id)
{
    // The radio id maps back to a group index. Ids outside the switch range are ignored.
    const int k = id - kFirstSoundId;
    if (k < 0 || k >= kSoundSwitches || !m_apSound[k])
        return;
    if (CXSoundMgr* sounds = SoundMgr())
        sounds->SetGroupMute(k, !m_apSound[k]->IsChecked());
}
