/*
 * Owns the application's decks and routes each deck-level operation to them: building from the
 * layout table, starting a game in one deck, finding a game by its game type and machine number,
 * swapping two decks' games, and passing per-frame update and draw and device and connection
 * notices to every deck. The list registers itself in g_pGameDeckList on construction and clears
 * that pointer only while it is still the registered one. Decks are raw pointers owned by m_Decks
 * and deleted only after the vector has been emptied, so lookups made while a deck is being
 * destroyed find no decks.
 */
#include "CGameDeckList.h"

#include <new>
#include <utility>

#include "CGameBase.h"
#include "CGameDeck.h"
#include "CXLog.h"
#include "CXSoundMgr.h"

CGameDeckList* g_pGameDeckList = nullptr;

CGameDeckList::CGameDeckList(CXSoundMgr* pSoundMgr) : m_pSoundMgr(pSoundMgr)
{
    // A later list overwrites this pointer; the check in the destructor then keeps the earlier
    // list from clearing the newer one's registration.
    g_pGameDeckList = this;
}

CGameDeckList::~CGameDeckList()
{
    DeleteDecks();
    if (g_pGameDeckList == this)
        g_pGameDeckList = nullptr;
}

void CGameDeckList::DeleteDecks()
{
    // A deck's destructor refreshes its panel, which may look the deck up: empty the list first.
    std::vector<CGameDeck*> decks = std::move(m_Decks);
    // A moved-from vector is valid but unspecified; clear makes it certainly empty, so GetCount
    // returns 0 while the decks are deleted.
    m_Decks.clear();
    for (CGameDeck* pDeck : decks)
        delete pDeck;
}

bool CGameDeckList::BuildDecks()
{
    DeleteDecks();
    // Deck i takes its index from g_GameDeckLayout[i].nIndex.
    for (int32_t i = 0; i < kGameDeckCount; ++i) {
        CGameDeck* pDeck = new (std::nothrow) CGameDeck(g_GameDeckLayout[i].nIndex, m_pSoundMgr);
        // Decks already made stay in the list, so after a false return GetCount can be below
        // kGameDeckCount.
        if (!pDeck)
            return false;
        m_Decks.push_back(pDeck);
    }
    return true;
}

int32_t CGameDeckList::DemoGameType(int32_t nIndex)
{
    // Indexed by deck position: for example, deck 1 gets 4 and deck 3 gets 3.
    static constexpr int32_t kDemoTypes[kGameDeckCount] = {2, 4, 1, 3};
    return nIndex >= 0 && nIndex < kGameDeckCount ? kDemoTypes[nIndex] : 0;
}

CGameDeck* CGameDeckList::GetDeck(int32_t nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_Decks[static_cast<size_t>(nIndex)];
}

int32_t CGameDeckList::IndexOf(const CGameBase* pGame) const
{
    // A null game returns -1 without scanning; otherwise it would match the first deck that has no
    // game.
    for (int32_t i = 0; pGame && i < GetCount(); ++i)
        if (m_Decks[static_cast<size_t>(i)]->m_pGame == pGame)
            return i;
    return -1;
}

CGameBase* CGameDeckList::StartGame(int32_t nIndex, int32_t nGameType, int32_t nMachineNo,
                                    bool bDemo)
{
    // Every deck is checked, the target deck included, so starting the key already running there
    // is refused too; demonstration games never block a start.
    for (CGameDeck* pDeck : m_Decks) {
        const CGameBase* pGame = pDeck->m_pGame;
        if (pGame && !pGame->IsDemo() && pGame->m_nGameType == nGameType &&
            pGame->m_nMachineNo == nMachineNo)
            return nullptr;
    }
    CGameDeck* pDeck = GetDeck(nIndex);
    if (!pDeck)
        return nullptr;

    // A failed demonstration start is not retried and leaves the deck empty; the result of the
    // retry is not checked, and null is returned either way.
    if (!pDeck->SetGame(nGameType, nMachineNo, bDemo)) {
        // SetGame emptied the deck; a failed machine start must not leave the slot blank.
        if (!bDemo)
            pDeck->SetGame(DemoGameType(nIndex), 0, true);
        return nullptr;
    }
    // Only a successful start stops sounds, and only when both the manager and the deck's group
    // exist.
    if (CXSoundMgr* pSoundMgr = pDeck->GetSoundMgr())
        if (CXSoundList* pGroup = pSoundMgr->GetGroup(pDeck->m_nSoundGroup))
            pGroup->StopAll();
    return pDeck->m_pGame;
}

CGameBase* CGameDeckList::FindGame(int32_t nGameType, int32_t nMachineNo)
{
    if (nMachineNo == 0)
        return nullptr;
    for (CGameDeck* pDeck : m_Decks) {
        CGameBase* pGame = pDeck->m_pGame;
        if (pGame && !pGame->IsDemo() && pGame->m_nGameType == nGameType &&
            pGame->m_nMachineNo == nMachineNo)
            return pGame;
    }
    return nullptr;
}

bool CGameDeckList::SwapGames(int32_t a, int32_t b)
{
    if (a == b)
        return false;
    // Deck A is always the lower index, so SwapGames(3, 1) works on decks 1 and 3 and passes (1,
    // 3) to SwapGroups.
    if (b < a)
        std::swap(a, b);
    CGameDeck* pDeckA = GetDeck(a);
    CGameDeck* pDeckB = GetDeck(b);
    if (!pDeckA || !pDeckB)
        return false;
    CXSoundMgr* pSoundMgr = pDeckA->GetSoundMgr();
    // The sound groups are swapped first: when that fails, neither deck's game changes.
    if (!pSoundMgr || !pSoundMgr->SwapGroups(a, b))
        return false;

    // Deck A's game is saved before it is replaced; the two AttachGame calls differ only in their
    // last argument.
    CGameBase* pGameA = pDeckA->m_pGame;
    pDeckA->AttachGame(pDeckB->m_pGame, true, false);
    pDeckB->AttachGame(pGameA, true, true);
    return true;
}

void CGameDeckList::UpdateGames()
{
    for (CGameDeck* pDeck : m_Decks)
        if (pDeck->m_pGame)
            pDeck->m_pGame->Update();
}

void CGameDeckList::DrawGames()
{
    // Draw runs for every deck, including decks with no game.
    for (CGameDeck* pDeck : m_Decks)
        pDeck->Draw();
}

void CGameDeckList::NotifyDeviceLost()
{
    // Each of the three notices skips decks that have no game.
    for (CGameDeck* pDeck : m_Decks)
        if (pDeck->m_pGame)
            pDeck->m_pGame->OnDeviceLost();
}

void CGameDeckList::NotifyConnectionLost()
{
    for (CGameDeck* pDeck : m_Decks)
        if (pDeck->m_pGame)
            pDeck->m_pGame->OnConnectionLost();
}

void CGameDeckList::NotifyDeviceReset()
{
    for (CGameDeck* pDeck : m_Decks)
        if (pDeck->m_pGame)
            pDeck->m_pGame->OnDeviceReset();
}
