/*
 * Machine selection: four radio tabs, one per game type 1 to 4 with id 84 + type, and one
 * CWndGameChannel page per type, all at kPageY. Choosing a type, through OpenFor or a tab, records
 * it and its background state and shows only its page. It also gives the cancel button that type's
 * images, shows the dialog and hands WaitForAnswer the channel-info request. m_pPages and m_pTabs
 * are indexed by type - 1.
 */
#include "CDlgMachineSelect.h"

#include <new>

#include "CAppCore.h"
#include "CDXButton.h"
#include "CDXRadioButton.h"
#include "CUIRes.h"
#include "CWndGameChannel.h"
#include "MessageIds.h"
#include "NetClientGlobal.h"

namespace {

constexpr int kBackgroundSlot = 35;
// The cancel button's frame slot is this base plus the type: type 2 uses 41.
constexpr int kCancelImageBase = 39;  // + type

// One tab: its game type, its image slot and the background state that type selects.
struct TabRow {
    int32_t nGameType;
    int nImageSlot;
    int nBackgroundState;
};
// In the order they stand left to right: type 4 sits third, type 3 fourth.
constexpr TabRow kTabs[] = {{1, 36, 0}, {2, 37, 1}, {4, 39, 1}, {3, 38, 2}};

// Guards every type - 1 array index.
bool IsGameType(int32_t nType)
{
    return nType >= 1 && nType <= 4;
}

// An unknown type gives state 0.
int BackgroundState(int32_t nType)
{
    for (const TabRow& row : kTabs)
        if (row.nGameType == nType)
            return row.nBackgroundState;
    return 0;
}

}  // namespace

bool CDlgMachineSelect::Create(CDXWnd* parent)
{
    if (!g_pUIRes || !CreateCentred(kId, parent, g_pUIRes->GetFrames(kBackgroundSlot)))
        return false;
    m_bVisible = 0;
    // Every tab is spaced by the width of slot 36's first image. With width 150, tabs sit at x 76,
    // 226, 376 and 526.
    const int w = g_pUIRes->GetFrames(36)->GetWidth(0);
    for (int i = 0; i < 4; ++i) {
        const TabRow& row = kTabs[i];
        CDXRadioButton* tab = CreateRadioButton(84 + row.nGameType, 76 + i * w, 15,
                                                g_pUIRes->GetFrames(row.nImageSlot), false);
        if (!tab)
            return false;
        // Tabs are stored by type, so type 4's tab, third on screen, lands in m_pTabs[3].
        m_pTabs[row.nGameType - 1] = tab;
    }
    m_pCancel =
        CreateButton(kCancelId, 638, 807, g_pUIRes->GetFrames(kCancelImageBase + m_nGameType),
                     g_pAppCore ? g_pAppCore->Font11 : nullptr);
    if (!m_pCancel)
        return false;
    m_pCancel->SetCaption("취소");
    for (int32_t type = 1; type <= 4; ++type) {
        // nothrow new turns an allocation failure into a false return. A page whose Create fails
        // is deleted only when this dialog has not adopted it.
        auto* page = new (std::nothrow) CWndGameChannel;
        if (!page)
            return false;
        if (!page->Create(type, this, 0, kPageY, m_nWidth, kPageHeight)) {
            if (page->GetParent() != this)
                delete page;
            return false;
        }
        page->Show(false);
        m_pPages[type - 1] = page;
    }
    return true;
}

CWndGameChannel* CDlgMachineSelect::GetPage(int32_t nGameType) const
{
    return IsGameType(nGameType) ? m_pPages[nGameType - 1] : nullptr;
}

CDXRadioButton* CDlgMachineSelect::GetTab(int32_t nGameType) const
{
    return IsGameType(nGameType) ? m_pTabs[nGameType - 1] : nullptr;
}

void CDlgMachineSelect::OpenFor(int32_t nGameType, int32_t nDeck)
{
    m_nDeck = nDeck;
    // Type 0 or any type outside 1 to 4 falls back to type 1.
    ChooseType(IsGameType(nGameType) ? nGameType : 1);
}

void CDlgMachineSelect::ShowPage(int32_t nGameType)
{
    if (!IsGameType(nGameType))
        return;
    // Within the radio ids 85 to 92, only the tab with id 84 + type is selected.
    SelectRadio(kFirstTabId, kLastGroupId, 84 + nGameType);
    if (m_pCancel) {
        CUIFrames* frames = g_pUIRes ? g_pUIRes->GetFrames(kCancelImageBase + nGameType) : nullptr;
        // The cancel images are replaced only when the set and its first image exist; otherwise
        // the old ones stay.
        if (frames && frames->Get(0))
            m_pCancel->SetFrames(frames);
    }
    // Every other page is hidden before the chosen page is shown.
    for (int i = 0; i < 4; ++i)
        if (m_pPages[i] && i + 1 != nGameType)
            m_pPages[i]->Show(false);
    if (m_pPages[nGameType - 1])
        m_pPages[nGameType - 1]->Show(true);
}

void CDlgMachineSelect::ChooseType(int32_t nGameType)
{
    m_nGameType = nGameType;
    // From the tab table: type 1 gives state 0, types 2 and 4 give 1, type 3 gives 2.
    m_nState = BackgroundState(nGameType);
    ShowPage(nGameType);
    Show(true);
    // WaitForAnswer gets whether the request went out, which is false without a net client, and
    // the id of the answer message.
    WaitForAnswer(g_NetClient && g_NetClient->ReqChannelInfo(static_cast<uint8_t>(nGameType)),
                  netmsg::MsgChannelInfo);
}

void CDlgMachineSelect::OnRadioSelect(int id)
{
    for (const TabRow& row : kTabs)
        if (id == 84 + row.nGameType) {
            ChooseType(row.nGameType);
            return;
        }
}

void CDlgMachineSelect::OnClick(int id)
{
    if (id == kCancelId)
        Show(false);
}
