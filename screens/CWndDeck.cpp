/*
 * Implements the panel over one lobby deck and its fading move button. Create checks the deck and
 * builds the buttons, move buttons and attention animation, then registers the panel with the
 * deck, so Refresh, SetAutoPlayRadio and ShowMessage can be driven from it. Deck() checks m_pDeck
 * against the deck list on every use, so handlers cope with a deck that is gone. Pointer movement
 * fades the move buttons. Clicks become swap requests, machine-select openings or double-up
 * choices. Presses on the insert button request coin-in through the parent CWndGame.
 */
#include "CWndDeck.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "CDXRadioButton.h"
#include "CGameBase.h"
#include "CGameDeckList.h"
#include "CTextTexture.h"
#include "CUIAni.h"
#include "CUIRes.h"
#include "CWndGame.h"
#include "CXFont.h"
#include "MachineTable.h"
#include "NetClientGlobal.h"

namespace {

// UI registry slots, large deck / small deck.
constexpr int kSlotMachine[2] = {28, 25};
constexpr int kSlotInsert[2] = {29, 26};
constexpr int kSlotAutoPlay[2] = {27, 24};
// The second index is L from CreateButtons: 1 on a large row, 0 otherwise, as for the two-entry
// arrays above and the position tables here.
constexpr int kSlotMorvane[3][2] = {{78, 75}, {79, 76}, {80, 77}};
// x per Morvane button and row size; the three buttons share the y in kMorvaneY.
constexpr int kMorvaneX[3][2] = {{22, 29}, {175, 276}, {277, 422}};
constexpr int kMorvaneY[2] = {511, 689};
constexpr int kInsertX[2] = {127, 193};
constexpr int kAutoPlayX[2] = {254, 388};
constexpr int kSlotMoveLeft = 30;
constexpr int kSlotMoveRight = 31;
constexpr int kSlotLine = 32;
constexpr int kSlotAttention = 84;
constexpr float kAttentionSeconds = 3.0f;

// Types 2 and 4 show the three double-up buttons. On type 4 the first button shows a message
// instead of making a choice (see OnClick).
bool IsMorvaneType(int32_t nType)
{
    return nType == 2 || nType == 4;
}

}  // namespace

// ---- CBtnDeckGameMove ----

void CBtnDeckGameMove::FadeShow(bool bShow)
{
    // A repeated request for the current target does nothing. This lets the mouse-move handler
    // call it on every move without restarting the fade.
    if (m_bShowing == bShow)
        return;
    m_bShowing = bShow;
    m_bFading = true;
    m_fFadeTime = 0.0f;
    // Showing makes the button visible at once so the fade-in can be drawn. Hiding waits for
    // Update to finish the fade before calling Show(false).
    if (bShow)
        Show(true);
}

void CBtnDeckGameMove::SetState(int index)
{
    // Setting the same state leaves any running cross-fade alone.
    if (index == m_nState)
        return;
    // The outgoing state is kept so Draw can fade its image out over the new one.
    m_nPreviousState = m_nState;
    m_bCrossFading = true;
    m_fCrossTime = 0.0f;
    CDXButton::SetState(index);
}

int CBtnDeckGameMove::Update(float seconds)
{
    if (m_bCrossFading) {
        m_fCrossTime += seconds;
        if (m_fCrossTime >= kFadeSeconds)
            m_bCrossFading = false;
    }
    if (m_bFading) {
        m_fFadeTime += seconds;
        // t runs from 0 to 1 over kFadeSeconds. At 0.05 s, t is 0.5 and the alpha is 0.5 whether
        // showing or hiding.
        const float t = std::min(m_fFadeTime / kFadeSeconds, 1.0f);
        m_fAlpha = m_bShowing ? t : 1.0f - t;
        if (t >= 1.0f) {
            m_bFading = false;
            // A hiding button is made invisible only when its fade ends.
            if (!m_bShowing)
                Show(false);
        }
    }
    return CDXButton::Update(seconds);
}

void CBtnDeckGameMove::Draw()
{
    if (!m_bVisible || !m_pFrames)
        return;
    // Alpha is scaled to 0..255 and packed into the top byte of an otherwise white colour. Alpha
    // 0.5 gives 0.5*255+0.5 = 128, which is 0x80FFFFFF.
    const float fAlpha = std::clamp(m_fAlpha, 0.0f, 1.0f);
    const auto drawState = [&](int32_t nState, float fStateAlpha) {
        const auto dwAlpha = static_cast<uint32_t>(fStateAlpha * 255.0f + 0.5f);
        // A state without a frame falls back to frame 0.
        m_pFrames->Draw(m_pFrames->Get(nState) ? nState : 0, static_cast<float>(AbsoluteX()),
                        static_cast<float>(AbsoluteY()), 1.0f, (dwAlpha << 24) | 0x00FFFFFFu);
    };
    drawState(m_nState, fAlpha);
    if (m_bCrossFading)
        drawState(m_nPreviousState, fAlpha * (1.0f - std::min(m_fCrossTime / kFadeSeconds, 1.0f)));
    DrawCaption();
}

// ---- CWndDeck ----

CWndDeck::CWndDeck() = default;

CWndDeck::~CWndDeck()
{
    delete m_pAttention;
    delete m_pMachineText;
    // Deck() is null when the list no longer holds the deck, so a deck that is gone is not
    // touched. A deck that has since taken another panel keeps it.
    if (CGameDeck* pDeck = Deck(); pDeck && pDeck->GetPanel() == this)
        pDeck->SetPanel(nullptr);
}

CGameDeck* CWndDeck::Deck() const
{
    // The decks may go before the panels (at shutdown): the deck counts only while its list
    // still holds it.
    if (!m_pDeck || !g_pGameDeckList || g_pGameDeckList->GetDeck(m_Row.nIndex) != m_pDeck)
        return nullptr;
    return m_pDeck;
}

CGameBase* CWndDeck::Game() const
{
    CGameDeck* pDeck = Deck();
    return pDeck ? pDeck->GetGame() : nullptr;
}

bool CWndDeck::Create(const CGameDeckLayout& row, int id, CDXWnd* parent, CXFont* pFont)
{
    // Nothing is created unless the deck for the row's index exists.
    if (id < 0 || !g_pGameDeckList || !g_pUIRes)
        return false;
    CGameDeck* pDeck = g_pGameDeckList->GetDeck(row.nIndex);
    if (!pDeck)
        return false;
    if (!CreateWidget(row.nX, row.nY, row.nWidth, row.nHeight, id, parent, 0, 255))
        return false;
    // Set before the create steps, which read the row's index, height and large flag.
    m_Row = row;
    m_pDeck = pDeck;
    m_pFont = pFont;
    if (!CreateButtons() || !CreateMoveButtons() || !CreateAttention())
        return false;
    m_pMachineText = new (std::nothrow) CTextTexture;
    if (!m_pMachineText)
        return false;

    m_pLineImage = g_pUIRes->GetFrame(kSlotLine, 0);
    const float fFontHeight = pFont ? static_cast<float>(pFont->GetHeight()) : 0.0f;
    // The label is 40 wide and one font line high; with no font its height is 0.
    m_pMachineText->Create(pFont, 40.0f, fFontHeight, m_dwColour, TEXTTEX_VCENTER, true);

    // Registration comes last, after every child exists. Refresh runs now only if the deck already
    // holds a game.
    m_pDeck->SetPanel(this);
    if (m_pDeck->GetGame())
        Refresh();
    return true;
}

// The machine, insert and auto-play buttons along the bottom, and the three hidden Morvane
// buttons; the row's size picks their images.
bool CWndDeck::CreateButtons()
{
    // Child ids depend on the deck index d, so the four panels' children differ. For deck 2 the
    // machine button is 26, insert is 30, auto-play is 34 and the Morvane buttons are 479 to 481.
    const int d = m_Row.nIndex;
    const int L = m_Row.bLarge ? 1 : 0;
    const int H = m_Row.nHeight;
    // Buttons sit on the panel's bottom edge: y is the row height minus the frame height.
    auto bottom = [H](int slot) { return H - g_pUIRes->GetFrames(slot)->GetHeight(0); };

    m_pMachineButton = CreateButton(d + 24, 0, bottom(kSlotMachine[L]),
                                    g_pUIRes->GetFrames(kSlotMachine[L]), nullptr);
    m_pInsertButton = CreateButton(d + 28, kInsertX[L], bottom(kSlotInsert[L]),
                                   g_pUIRes->GetFrames(kSlotInsert[L]), nullptr);
    m_pAutoPlay = CreateRadioButton(d + 32, kAutoPlayX[L], bottom(kSlotAutoPlay[L]),
                                    g_pUIRes->GetFrames(kSlotAutoPlay[L]), true);
    if (!m_pMachineButton || !m_pInsertButton || !m_pAutoPlay)
        return false;
    // The header says this button repeats while held; this sets that interval to 0.1 s.
    m_pInsertButton->SetRepeatInterval(0.1f);

    for (int n = 0; n < 3; ++n) {
        m_pMorvane[n] = CreateButton(3 * d + 473 + n, kMorvaneX[n][L], kMorvaneY[L],
                                     g_pUIRes->GetFrames(kSlotMorvane[n][L]), nullptr);
        if (!m_pMorvane[n])
            return false;
        // Hidden until Refresh shows them for a Morvane type.
        m_pMorvane[n]->Show(false);
    }
    return true;
}

// The hidden buttons that move the game to the neighbouring deck: none to the left of the first
// deck, none to the right of the last.
bool CWndDeck::CreateMoveButtons()
{
    // Move ids are 2d+36 for left and 2d+37 for right, so deck 1 gets 38 and 39. Deck 0 has no
    // left button and deck 3 has no right one, matching the swap ranges in OnClick.
    const int d = m_Row.nIndex;
    if (d >= 1 && !(m_pMoveLeft = CreateMoveButton(2 * d + 36, kSlotMoveLeft, false)))
        return false;
    if (d <= 2 && !(m_pMoveRight = CreateMoveButton(2 * d + 37, kSlotMoveRight, true)))
        return false;
    return true;
}

// One move button, hidden, at the panel's left or right edge half-way down.
CBtnDeckGameMove* CWndDeck::CreateMoveButton(int moveId, int slot, bool right)
{
    CUIFrames* frames = g_pUIRes->GetFrames(slot);
    auto* pButton = new (std::nothrow) CBtnDeckGameMove;
    if (!pButton)
        return nullptr;
    // The right button is flush with the panel's right edge. Both are centred on y 270, so a frame
    // 60 high sits at 240.
    const int x = right ? m_nWidth - frames->GetWidth(0) : 0;
    // On failure the button is deleted here, since it never joined the panel.
    if (!pButton->CreateButton(moveId, x, 270 - frames->GetHeight(0) / 2, frames, nullptr, this)) {
        delete pButton;
        return nullptr;
    }
    pButton->Show(false);
    return pButton;
}

// The attention animation centred on the auto-play button (half as large again on a large row).
bool CWndDeck::CreateAttention()
{
    m_pAttention = new (std::nothrow) CUIAni;
    if (!m_pAttention)
        return false;
    CUIFrames* pAttention = g_pUIRes->GetFrames(kSlotAttention);
    const float fScale = m_Row.bLarge ? 1.5f : 1.0f;
    // The auto-play button's centre in absolute coordinates, computed once at creation. The scaled
    // first frame is centred on it: a frame 100 wide at scale 1.5 starts 75 to the left of the
    // centre.
    const float cx =
        static_cast<float>(AbsoluteX() + m_pAutoPlay->GetX()) + m_pAutoPlay->GetWidth() / 2.0f;
    const float cy =
        static_cast<float>(AbsoluteY() + m_pAutoPlay->GetY()) + m_pAutoPlay->GetHeight() / 2.0f;
    m_pAttention->Set(pAttention, kAttentionSeconds, cx - pAttention->GetWidth(0) * fScale / 2.0f,
                      cy - pAttention->GetHeight(0) * fScale / 2.0f, fScale, fScale);
    return true;
}

void CWndDeck::Refresh()
{
    CGameBase* pGame = Game();
    // Type 0 means no game. The Morvane buttons start disabled here; OnUpdate enables them from
    // the double-up state.
    m_nGameType = pGame ? pGame->m_nGameType : 0;
    for (CDXButton* pButton : m_pMorvane) {
        if (!pButton)
            continue;
        pButton->Show(IsMorvaneType(m_nGameType));
        pButton->Enable(false);
    }
    ResetInsertButton();

    // Empty for no game or a demo game, so the label shows nothing.
    char szText[16] = "";
    if (pGame && !pGame->IsDemo())
        std::snprintf(szText, sizeof szText, "%03d", pGame->m_nMachineNo);
    if (m_pMachineText)
        m_pMachineText->SetText(szText);
}

void CWndDeck::ResetInsertButton()
{
    if (!m_pInsertButton)
        return;
    // State 0 when enabled and 3 when disabled, and the capture of any held press is released.
    m_pInsertButton->SetState(m_pInsertButton->IsEnabled() ? 0 : 3);
    m_pInsertButton->ReleaseCapture();
}

void CWndDeck::ShowMessage(const char* pszText, const char* pszTitle)
{
    // Messages go through the parent game screen; any other parent shows nothing.
    if (CWndGame* pScreen = dynamic_cast<CWndGame*>(m_pParent))
        pScreen->ShowMessage(pszText, pszTitle);
}

void CWndDeck::SetAutoPlayRadio(bool bOn)
{
    if (m_pAutoPlay)
        m_pAutoPlay->SetChecked(bOn);
}

bool CWndDeck::IsAutoPlayOn() const
{
    return m_pAutoPlay && m_pAutoPlay->IsChecked();
}

const char* CWndDeck::GetMachineText() const
{
    // Points into the texture's string and stays valid only until the text changes.
    return m_pMachineText ? m_pMachineText->GetText().c_str() : "";
}

void CWndDeck::ShowMoveButtons(bool bShow)
{
    m_bMoveShown = bShow ? 1 : 0;
    if (m_pMoveLeft)
        m_pMoveLeft->FadeShow(bShow);
    if (m_pMoveRight)
        m_pMoveRight->FadeShow(bShow);
}

int CWndDeck::OnUpdate(float seconds)
{
    CGameBase* pGame = Game();
    // State 1 enables the first button; state 2 enables the other two; any other state disables
    // all three. Checking m_pMorvane[0] is enough, because CreateButtons fails unless all three
    // exist.
    if (pGame && IsMorvaneType(m_nGameType) && m_pMorvane[0]) {
        const int32_t nState = pGame->GetDoubleUpState();
        m_pMorvane[0]->Enable(nState == 1);
        m_pMorvane[1]->Enable(nState == 2);
        m_pMorvane[2]->Enable(nState == 2);
    }
    // The attention animation advances and is drawn only while auto-play is off.
    if (m_pAttention && !IsAutoPlayOn())
        m_pAttention->Update(seconds);
    return CDXWnd::OnUpdate(seconds);
}

void CWndDeck::DrawChildren()
{
    // Large rows draw a separator image 962 pixels below the panel top, beneath the children.
    if (m_Row.bLarge && m_pLineImage)
        m_pLineImage->Draw(static_cast<float>(AbsoluteX()), static_cast<float>(AbsoluteY() + 962));
    CDXWnd::DrawChildren();
}

int CWndDeck::OnDraw()
{
    // Nothing is drawn for a deck without a game.
    if (!Game())
        return 1;
    if (m_pAttention && !IsAutoPlayOn())
        m_pAttention->Draw();
    if (m_pMachineText) {
        const float x = static_cast<float>(AbsoluteX());
        const float y = static_cast<float>(AbsoluteY());
        // A shadow one pixel right and down, then the text over it in its own colour.
        m_pMachineText->Draw(x + 6.0f, y + 1.0f, m_dwShadowColour);
        m_pMachineText->Draw(x + 5.0f, y, m_dwTextColour);
    }
    return 1;
}

void CWndDeck::OnLayout()
{
    if (m_pMachineText)
        m_pMachineText->Render();
    CDXWnd::OnLayout();
}

void CWndDeck::OnMouseLeave()
{
    CDXWnd::OnMouseLeave();
    // Leaving the panel fades the move buttons out.
    ShowMoveButtons(false);
}

int CWndDeck::OnMouseMove(int x, int y)
{
    CGameBase* pGame = Game();
    if (!pGame)
        return 1;
    // Inside the hit area the buttons fade in unless the game is a demo; outside it they fade out.
    if (!HitTest(x, y, 1.0f, 0.5f))
        ShowMoveButtons(false);
    else
        ShowMoveButtons(!pGame->IsDemo());
    return 1;
}

void CWndDeck::OnClick(int id)
{
    const int d = DeckIndex();
    CWndGame* pScreen = dynamic_cast<CWndGame*>(m_pParent);
    if (m_pMachineButton && id == m_pMachineButton->GetId()) {
        if (pScreen)
            pScreen->OpenMachineSelect(d);
        return;
    }
    if (m_pMoveLeft && id == m_pMoveLeft->GetId()) {
        ShowMoveButtons(false);
        // Left swaps with the previous deck, so deck 2 sends (1,2). The buttons fade out first
        // either way.
        if (d >= 1 && d <= 3 && g_NetClient)
            g_NetClient->ReqDeckSwap(static_cast<uint8_t>(d - 1), static_cast<uint8_t>(d));
        return;
    }
    if (m_pMoveRight && id == m_pMoveRight->GetId()) {
        ShowMoveButtons(false);
        if (d >= 0 && d <= 2 && g_NetClient)
            g_NetClient->ReqDeckSwap(static_cast<uint8_t>(d), static_cast<uint8_t>(d + 1));
        return;
    }
    // The remaining ids can only be Morvane buttons; other game types ignore them.
    if (!IsMorvaneType(m_nGameType) || !m_pMorvane[0])
        return;
    CGameBase* pGame = Game();
    if (!pGame)
        return;
    if (id == m_pMorvane[0]->GetId()) {
        // Type 4 gets a message instead of a choice from the first button.
        if (m_nGameType == 4) {
            if (pScreen)
                pScreen->ShowMessage("200방은 더블찬스가 제공되지 않습니다!", "알림");
        } else {
            pGame->OnDoubleUpChoice(1);
        }
    } else if (m_nGameType == 2 && id == m_pMorvane[1]->GetId()) {
        pGame->OnDoubleUpChoice(1);
    } else if (m_nGameType == 2 && id == m_pMorvane[2]->GetId()) {
        pGame->OnDoubleUpChoice(2);
    }
}

void CWndDeck::OnPress(int id)
{
    if (!m_pInsertButton || id != m_pInsertButton->GetId())
        return;
    CWndGame* pScreen = dynamic_cast<CWndGame*>(m_pParent);
    // A lost machine or a lack of money resets the insert button instead of requesting coin-in.
    if (TellIfLost()) {
        ResetInsertButton();
        return;
    }
    // Money from the machine table; zero or less blocks the request.
    if (g_MachineTable.m_nMoney <= 0) {
        ResetInsertButton();
        if (pScreen)
            pScreen->ShowMessage("게임머니 부족", "투입");
        return;
    }
    CGameBase* pGame = Game();
    // The coin-in request is made only while the game is idle.
    if (pGame && pGame->IsIdle() && pScreen)
        pScreen->RequestDeckCoinIn(DeckIndex());
}

void CWndDeck::OnRadioSelect(int id)
{
    if (!m_pAutoPlay || id != m_pAutoPlay->GetId())
        return;
    CGameBase* pGame = Game();
    if (!pGame)
        return;
    // A lost machine's switch goes straight off again (SetAutoPlay), and the player hears why.
    const bool bOn = IsAutoPlayOn();
    pGame->SetAutoPlay(bOn);
    if (bOn)
        TellIfLost();
}

bool CWndDeck::TellIfLost()
{
    CGameBase* pGame = Game();
    // False when there is no game or the machine is not lost, so callers carry on.
    if (!pGame || !pGame->IsMachineLost())
        return false;
    ShowMessage(CGameBase::kMachineLostText, CGameBase::kMachineLostTitle);
    return true;
}
