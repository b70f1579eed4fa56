/*
 * Holds the shared behaviour of hosted games: releasing the owned render target and its sprite,
 * and keeping the auto-play flag in step with whether the game can play, mirrored into the deck
 * panel's radio button.
 */
#include "CGameBase.h"

#include "CGameDeck.h"
#include "CX2DSprite.h"
#include "CX2DTarget.h"

CGameBase::CGameBase(CGameDeck* pDeck, int32_t nMachineNo, int32_t nGameType, bool bDemo)
    : m_nMachineNo(nMachineNo), m_nGameType(nGameType), m_bDemo(bDemo ? 1 : 0), m_pDeck(pDeck)
{}

CGameBase::~CGameBase()
{
    // Qualified so the base Release runs even though Release is virtual.
    CGameBase::Release();
}

void CGameBase::Release()
{
    delete m_pTargetSprite;
    // Nulling both pointers means a second Release, such as the destructor's after an explicit
    // one, deletes nothing twice.
    m_pTargetSprite = nullptr;
    delete m_pTarget;  // its destructor releases the GPU target
    m_pTarget = nullptr;
}

void CGameBase::DrawDebugInfo() {}

bool CGameBase::SetAutoPlay(bool bOn)
{
    m_bAutoPlay = bOn ? 1 : 0;
    // CheckAutoPlay may clear the flag at once, so SetAutoPlay(true) on a lost machine returns
    // false.
    CheckAutoPlay();
    return m_bAutoPlay != 0;
}

void CGameBase::CheckAutoPlay()
{
    // While a coin-in or enter awaits its answer the flag stays on, since that answer may bring
    // money.
    if (m_bAutoPlay &&
        ((!CanPlay() && !IsCoinInUnderWay() && !IsEnterUnderWay()) || IsMachineLost()))
        m_bAutoPlay = 0;
    if (m_pDeck && m_pDeck->GetPanel())
        m_pDeck->GetPanel()->SetAutoPlayRadio(m_bAutoPlay != 0);
}

bool CGameBase::IsCoinInUnderWay()
{
    return false;
}

bool CGameBase::IsEnterUnderWay()
{
    return false;
}

bool CGameBase::IsMachineLost()
{
    return false;
}

void CGameBase::OnInputEvent(const CXInputEvent*) {}

void CGameBase::OnConnectionLost() {}

CX2DSprite* CGameBase::DrawTarget()
{
    return m_pTargetSprite;
}

int32_t CGameBase::GetDoubleUpState()
{
    return 0;
}

void CGameBase::OnDoubleUpChoice(int32_t) {}
