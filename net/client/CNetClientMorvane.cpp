// Answers of the Morvane game: each reaches the game found by its machine key, when that game is a
// CMorvane, through its server link. Enter answers need no screen; the others need the lobby, which
// also does its own part of an answer (labels, error boxes).
#include "CGameBase.h"
#include "CMorvane.h"
#include "CMorvaneLink.h"
#include "CMorvaneMain.h"
#include "CNetClient.h"
#include "CWndGame.h"
#include "MessageIds.h"

namespace {

// Yields the server link only when the game is a CMorvane with a main object; any other game, a
// null game, or a missing main gives null, and every handler below then drops the answer without
// effect.
CMorvaneLink* LinkOf(CGameBase* game)
{
    auto* morvane = dynamic_cast<CMorvane*>(game);
    return morvane && morvane->GetMain() ? &morvane->GetMain()->GetLink() : nullptr;
}

// The credit is written only after the link accepts the answer, so a refused or unexpected answer
// leaves the shown credit unchanged.
bool CoinInStep(CGameBase& game, int32_t nCredit, bool accepted)
{
    // A coin-in nobody asked for shows no credit.
    CMorvaneLink* link = LinkOf(&game);
    if (!link || !link->OnAnsCoinIn(accepted))
        return false;
    game.SetCredit(nCredit);
    return true;
}

// Only an accepted coin-in (code 0) counts 10000 into the money inserted.
bool MorvaneCoinInAccepted(CGameBase& game, int32_t nCredit)
{
    return CoinInStep(game, nCredit, true);
}
// Same step as the accepted one, with the link told the coin-in was refused; the credit still
// updates if the link returns true.
bool MorvaneCoinInRefused(CGameBase& game, int32_t nCredit)
{
    return CoinInStep(game, nCredit, false);
}

}  // namespace

// Decides whether an incoming message is one this game is waiting for: enter answers are checked
// with no screen open, every other id needs the lobby window current, and the final word belongs
// to the link's Awaits for that id.
bool CNetClient::MorvaneTakes(uint16_t wId, int32_t gameType, int32_t machineNo)
{
    if (wId != netmsg::MsgMorvaneEnter && !CurrentScreen<CWndGame>())
        return false;
    CMorvaneLink* link = LinkOf(FindGame(gameType, machineNo));
    return link && link->Awaits(wId);
}

// Enter answers arrive without the lobby check, so they reach the game even when no CWndGame
// screen is current.
void CNetClient::OnMorvaneEnter(int32_t gameType, int32_t machineNo, const uint8_t* record)
{
    CGameBase* game = FindGame(gameType, machineNo);
    CMorvaneLink* link = LinkOf(game);
    if (!link)
        return;
    // A null record is passed with length 0, so the link reads no bytes rather than kSize bytes
    // from null.
    link->OnAnsEnter(record, record ? CMorvaneSpinData::kSize : 0);
    // Auto play switched on while the enter waited for this answer.
    game->CheckAutoPlay();
}

// The lobby does its own handling of the answer and then calls back with the step for the game it
// finds; result 0 picks the accepted step, any other code the refused one.
void CNetClient::OnMorvaneCoinIn(int32_t result, int32_t gameType, int32_t machineNo)
{
    if (CWndGame* pScreen = CurrentScreen<CWndGame>())
        pScreen->AnsCoinIn(result, gameType, machineNo,
                           result == 0 ? MorvaneCoinInAccepted : MorvaneCoinInRefused);
}

void CNetClient::OnMorvaneSpinData(int32_t gameType, int32_t machineNo, bool granted,
                                   const uint8_t* record)
{
    if (!CurrentScreen<CWndGame>())
        return;
    if (CMorvaneLink* link = LinkOf(FindGame(gameType, machineNo)))
        link->OnAnsSpinData(granted, record, CMorvaneSpinData::kSize);
}

void CNetClient::OnMorvaneSpinEnd(int32_t gameType, int32_t machineNo, bool ok)
{
    if (!CurrentScreen<CWndGame>())
        return;
    if (CMorvaneLink* link = LinkOf(FindGame(gameType, machineNo)))
        link->OnAnsSpinEnd(ok);
}

void CNetClient::OnMorvaneSpinEndCut(int32_t gameType, int32_t machineNo)
{
    if (!CurrentScreen<CWndGame>())
        return;
    if (CMorvaneLink* link = LinkOf(FindGame(gameType, machineNo)))
        link->OnAnsSpinEndCut();
}

void CNetClient::OnMorvaneTicketOut(int32_t gameType, int32_t machineNo, int32_t result)
{
    CWndGame* pScreen = CurrentScreen<CWndGame>();
    if (!pScreen)
        return;
    // The lobby resolves the game itself here, not FindGame; any non-zero result reaches the link
    // as true.
    if (CMorvaneLink* link = LinkOf(pScreen->AnsTicketOut(gameType, machineNo)))
        link->OnAnsTicketOut(result != 0);
}

void CNetClient::OnMorvanePerformanceValue(int32_t gameType, int32_t machineNo, uint32_t index,
                                           int32_t value, int32_t flag, uint32_t amount)
{
    if (!CurrentScreen<CWndGame>())
        return;
    if (CMorvaneLink* link = LinkOf(FindGame(gameType, machineNo)))
        link->OnAnsPerformanceValue(index, value, flag, static_cast<int32_t>(amount));
}

void CNetClient::OnMorvanePerformanceRefused(int32_t gameType, int32_t machineNo)
{
    if (!CurrentScreen<CWndGame>())
        return;
    if (CMorvaneLink* link = LinkOf(FindGame(gameType, machineNo)))
        link->OnAnsPerformanceRefused();
}

void CNetClient::OnMorvaneGameFin(int32_t gameType, int32_t machineNo, bool ok)
{
    if (!CurrentScreen<CWndGame>())
        return;
    if (CMorvaneLink* link = LinkOf(FindGame(gameType, machineNo)))
        link->OnAnsGameFin(ok);
}

void CNetClient::OnMorvaneGameFinCut(int32_t gameType, int32_t machineNo)
{
    if (!CurrentScreen<CWndGame>())
        return;
    if (CMorvaneLink* link = LinkOf(FindGame(gameType, machineNo)))
        link->OnAnsGameFinCut();
}
