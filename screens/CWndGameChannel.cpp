/*
 * Builds one game type's page of the machine-select dialog: a fixed grid of machine buttons and a
 * row of channel buttons, each channel covering kMachinesPerChannel machine numbers. The list of
 * machines is refilled by BeginList, which sizes the list, hides every machine button and rebuilds
 * the channel buttons, followed by SetEntry or MarkTaken per machine. Showing the page selects the
 * first channel, and choosing a channel relabels the same grid buttons with that channel's machine
 * numbers. Clicking a free machine sends a selection request for the parent dialog's deck and
 * keeps the dialog waiting for the answer.
 */
#include "CWndGameChannel.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "CAppCore.h"
#include "CDlgMachineSelect.h"
#include "CGameDeck.h"
#include "CGameDeckList.h"
#include "CRdoMachine.h"
#include "CUIRes.h"
#include "CXLog.h"
#include "MessageIds.h"
#include "NetClientGlobal.h"

namespace {

// Image sets are picked by game type, for example type 3 uses channel set 42 and machine set 46.
constexpr int kChannelImageBase = 40;  // + type - 1
constexpr int kMachineImageBase = 44;  // + type - 1
constexpr int kDigitImages = 48;

// A channel button: a radio button whose caption is drawn in the page's caption font.
class CChannelButton : public CDXRadioButton {
public:
    bool Create(int id, int x, int y, CUIFrames* frames, CXFont* font, CDXWnd* parent)
    {
        if (!CreateRadioButton(id, x, y, frames, false, parent))
            return false;
        // The caption font is sized to the button's own width and height, so it is set only after
        // the radio button exists.
        m_CaptionFont = CUIFont(font, m_nWidth, m_nHeight, m_dwCaptionColour, 5);
        return true;
    }
};

}  // namespace

// Rejects game types outside 1..4. The grid is laid out ten per row, so button i = 13 sits at x =
// 3*114+160 = 502 and y = 1*115+125 = 240.
bool CWndGameChannel::Create(int32_t nGameType, CDXWnd* parent, int x, int y, int width, int height)
{
    if (nGameType < 1 || nGameType > 4 || !g_pUIRes)
        return false;
    m_nGameType = nGameType;
    if (!CreateWidget(x, y, width, height, PageId(nGameType), parent, 0, 255))
        return false;
    m_MachineList.assign(static_cast<size_t>(m_nMachineCount), CChannelMachine{});
    m_nFirstMachineId = MachineBaseId(nGameType);
    m_nLastMachineId = m_nFirstMachineId + kMachinesPerChannel - 1;
    CUIFrames* frames = g_pUIRes->GetFrames(kMachineImageBase + nGameType - 1);
    CUIFrames* digits = g_pUIRes->GetFrames(kDigitImages);
    for (int i = 0; i < kMachinesPerChannel; ++i) {
        auto* button = new (std::nothrow) CRdoMachine;
        if (!button)
            return false;
        if (!button->Create(m_nFirstMachineId + i, (i % 10) * 114 + 160, (i / 10) * 115 + 125,
                            frames, digits, this)) {
            // A button that joined this page's children is deleted with the page, so only one left
            // without a parent is deleted here.
            if (button->GetParent() != this)
                delete button;
            return false;
        }
        button->SetDigitColours(kTakenDigitColour, kFreeDigitColour);
        // A user value of -1 marks a button with no machine, which SelectMachine refuses because
        // it is below 1.
        button->SetUserValue(-1);
        button->Show(false);
        m_MachineButtons.push_back(button);
    }
    return true;
}

void CWndGameChannel::BeginList(int32_t nCount)
{
    // A negative count is treated as an empty list.
    m_nMachineCount = std::max(nCount, 0);
    m_MachineList.assign(static_cast<size_t>(m_nMachineCount), CChannelMachine{});
    // The buttons of the old list go: a list without machines leaves none to click.
    for (CRdoMachine* button : m_MachineButtons) {
        button->SetUserValue(-1);
        button->Show(false);
    }
    BuildChannelButtons();
}

void CWndGameChannel::SetEntry(int32_t nMachineNo, int32_t nFree)
{
    // Machine numbers are 1-based and entry n is stored at index n-1. Numbers outside the list
    // sized by BeginList are dropped silently.
    if (nMachineNo < 1 || nMachineNo > m_nMachineCount)
        return;
    m_MachineList[static_cast<size_t>(nMachineNo - 1)] =
        CChannelMachine{m_nGameType, nMachineNo, nFree};
}

bool CWndGameChannel::MarkTaken(int32_t nMachineNo)
{
    if (nMachineNo < 1 || nMachineNo > m_nMachineCount)
        return false;
    // A free count of 0 is what ShowMachines draws as a checked, taken button.
    m_MachineList[static_cast<size_t>(nMachineNo - 1)] =
        CChannelMachine{m_nGameType, nMachineNo, 0};
    return true;
}

void CWndGameChannel::DeleteChannelButtons()
{
    std::vector<CDXRadioButton*> buttons;
    buttons.swap(m_ChannelButtons);
    for (CDXRadioButton* button : buttons)
        delete button;  // leaves this page's children on its own
    // With the ids reset to -1, OnRadioSelect matches no channel until the buttons are rebuilt.
    m_nFirstChannelId = -1;
    m_nLastChannelId = -1;
    m_nSelectedChannel = 0;
}

void CWndGameChannel::BuildChannelButtons()
{
    DeleteChannelButtons();
    // This is a rounded-up division, so 0 machines give no channel and kMachinesPerChannel+1
    // machines give two.
    const int wanted = (m_nMachineCount + kMachinesPerChannel - 1) / kMachinesPerChannel;
    const int count = std::min(wanted, kMaxChannelButtons);
    if (wanted > count)
        CX_LOG_SYSTEM("CWndGameChannel::BuildChannelButtons",
                      "type %d: %d machines; channels past %d get no button", m_nGameType,
                      m_nMachineCount, count);
    CUIFrames* frames =
        g_pUIRes ? g_pUIRes->GetFrames(kChannelImageBase + m_nGameType - 1) : nullptr;
    CXFont* font = g_pAppCore ? g_pAppCore->Font11 : nullptr;
    const int base = ChannelBaseId(m_nGameType);
    for (int k = 0; k < count; ++k) {
        auto* button = new (std::nothrow) CChannelButton;
        if (!button)
            break;
        if (!button->Create(base + k, (k % kChannelsPerRow) * 102 + 70, (k / kChannelsPerRow) * 50,
                            frames, font, this)) {
            if (button->GetParent() != this)
                delete button;
            // A failed button ends the row. The ids stay contiguous from base, so the range set
            // below covers exactly the buttons made.
            break;
        }
        char caption[16];
        std::snprintf(caption, sizeof caption, "채널%d", k + 1);
        button->SetCaptionColour(kChannelCaptionColour);
        button->SetCaption(caption);
        // Each button keeps its channel's first machine number, for example
        // 2*kMachinesPerChannel+1 for k = 2.
        button->SetUserValue(kMachinesPerChannel * k + 1);
        m_ChannelButtons.push_back(button);
    }
    if (!m_ChannelButtons.empty()) {
        m_nFirstChannelId = base;
        m_nLastChannelId = base + static_cast<int>(m_ChannelButtons.size()) - 1;
    }
}

void CWndGameChannel::ShowMachines(int32_t nFirst)
{
    for (int i = 0; i < kMachinesPerChannel; ++i) {
        CRdoMachine* button = m_MachineButtons[static_cast<size_t>(i)];
        // The sum is computed in 64 bits so a large nFirst cannot overflow. Numbers past the list,
        // such as the tail of a partly filled last channel, are hidden.
        const int64_t n = int64_t{nFirst} + i;
        if (n < 1 || n > m_nMachineCount) {
            button->SetUserValue(-1);
            button->Show(false);
            continue;
        }
        button->SetUserValue(static_cast<int>(n));
        button->Show(true);
        button->SetChecked(m_MachineList[static_cast<size_t>(n - 1)].nFree == 0);
    }
}

void CWndGameChannel::SelectFirstChannel()
{
    if (m_ChannelButtons.empty())
        return;
    m_nSelectedChannel = 0;
    SelectRadio(m_nFirstChannelId, m_nLastChannelId, m_nFirstChannelId);
    ShowMachines(m_ChannelButtons.front()->GetUserValue());
}

void CWndGameChannel::OnShow(bool show)
{
    // Each time the page is shown, it returns to the first channel.
    if (show)
        SelectFirstChannel();
}

void CWndGameChannel::OnRadioSelect(int id)
{
    // The -1 test keeps an id of -1 from matching while no channel buttons exist.
    if (id >= m_nFirstChannelId && id <= m_nLastChannelId && m_nFirstChannelId != -1) {
        m_nSelectedChannel = id - m_nFirstChannelId;
        SelectRadio(m_nFirstChannelId, m_nLastChannelId, id);
        ShowMachines(m_ChannelButtons[static_cast<size_t>(m_nSelectedChannel)]->GetUserValue());
        return;
    }
    if (id >= m_nFirstMachineId && id <= m_nLastMachineId)
        SelectMachine(*m_MachineButtons[static_cast<size_t>(id - m_nFirstMachineId)]);
}

// Only a free machine, and only for a deck that may change its machine (no game, a demonstration
// game or a game out of credit). One request per dialog at a time: the dialog stays disabled from
// the request until the answer, so a second click cannot win a second machine for the deck.
void CWndGameChannel::SelectMachine(const CRdoMachine& button)
{
    const int32_t machine = button.GetUserValue();
    // The machine number must also fit the request's 16-bit field.
    if (button.IsTaken() || machine < 1 || machine > 0xFFFF)
        return;
    // The page's parent must be the machine-select dialog, because the deck comes from it.
    auto* dialog = dynamic_cast<CDlgMachineSelect*>(m_pParent);
    if (!dialog || !dialog->IsEnabled())
        return;
    const int32_t deck = dialog->GetDeck();
    CGameDeck* pDeck = g_pGameDeckList ? g_pGameDeckList->GetDeck(deck) : nullptr;
    if (!pDeck || !pDeck->IsFree())
        return;
    // The dialog is given whether the request went out, together with the answer message it waits
    // for.
    dialog->WaitForAnswer(g_NetClient &&
                              g_NetClient->ReqMachineSelect(static_cast<uint8_t>(deck),
                                                            static_cast<uint8_t>(m_nGameType),
                                                            static_cast<uint16_t>(machine)),
                          netmsg::MsgMachineSelectResult);
}
