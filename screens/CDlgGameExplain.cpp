/*
 * Three radio tabs choose a page of frame set 49, and OnDraw centres that page's image on
 * (kPageCentreX, kPageCentreY); each showing returns to the first tab.
 */
#include "CDlgGameExplain.h"

#include "CDXRadioButton.h"
#include "CDlgCommon.h"
#include "CUIRes.h"

namespace {

const int kTabX[CDlgGameExplain::kPages] = {76, 223, 370};

}  // namespace

bool CDlgGameExplain::Create(CDXWnd* parent)
{
    if (!g_pUIRes || !CreateCentred(kId, parent, g_pUIRes->GetFrames(49)))
        return false;
    m_bVisible = 0;
    // The && ok sits after each call so every tab and the close button are still created after a
    // failure.
    bool ok = true;
    for (int k = 0; k < kPages; ++k)
        ok = CreateRadioButton(kFirstTabId + k, kTabX[k], 35, g_pUIRes->GetFrames(50 + k), false) &&
             ok;
    ok = AddDialogCloseButton(this, kCloseId) && ok;
    return ok;
}

void CDlgGameExplain::SelectPage(int tab)
{
    SelectRadio(kFirstTabId, kFirstTabId + kPages - 1, tab);
    // Maps a tab id to a page, which is also the image index: 407 gives 1, 409 gives 3.
    m_nPage = tab - kFirstTabId + 1;
}

void CDlgGameExplain::OnShow(bool show)
{
    if (show)
        SelectPage(kFirstTabId);
}

void CDlgGameExplain::OnClick(int id)
{
    if (id == kCloseId)
        Show(false);
}

void CDlgGameExplain::OnRadioSelect(int id)
{
    if (id >= kFirstTabId && id < kFirstTabId + kPages)
        SelectPage(id);
}

int CDlgGameExplain::OnDraw()
{
    if (!m_pFrames)
        return 1;
    const int w = m_pFrames->GetWidth(m_nPage);
    const int h = m_pFrames->GetHeight(m_nPage);
    // A page 200 wide and 100 high is drawn at offset (652.5, 447.5) from the dialog.
    m_pFrames->Draw(m_nPage,
                    static_cast<float>(AbsoluteX()) + kPageCentreX - static_cast<float>(w) / 2.0f,
                    static_cast<float>(AbsoluteY()) + kPageCentreY - static_cast<float>(h) / 2.0f);
    return 1;
}
