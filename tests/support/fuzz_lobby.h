#pragma once
// The program's lobby for a game fuzz target (no test framework): the real device under a virtual
// display, the application object over the generated UI tree, the lobby screen whose decks come
// from the machine table, and a protocol client that takes answer bodies as from the I/O thread.
// Started once per process; each input enters the lobby afresh with the rows it sets.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "CGameDeck.h"
#include "CGameDeckList.h"
#include "CGameMain.h"
#include "CWndGame.h"
#include "CWndMain.h"
#include "CXFileLoad.h"
#include "CXSoundMgr.h"
#include "MachineTable.h"
#include "NetClientGlobal.h"
#include "ScreenFactory.h"
#include "WindowMode.h"
#include "netclient/delivering_net_client.h"
#include "support/gfx_device.h"

namespace test_support {

// Starts everything once; aborts with the reason when the device or the application cannot start.
// `assets` is the build folder holding the generated data trees.
inline void StartFuzzLobby(const std::string& assets)
{
    std::string why;
    static CXGfxDevice* device = StartGfxDevice(1280, 720, true, why);
    if (!device) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::abort();
    }
    g_hWndMain = reinterpret_cast<HWND>(device->System_GetState(GFX_STATE_HWND));
    g_bFullScreen = false;
    g_nBackBufferWidth = 1280;
    g_nBackBufferHeight = 720;
    SaveWindowRect();
    if (CXSoundMgr* sounds = device->GetSoundMgr(); sounds && sounds->GetGroupCount() < 5)
        sounds->CreateGroups(5 - sounds->GetGroupCount());
    g_pFileLoad = new CXFileLoad();
    g_pGameMain = new CGameMain();
    if (!g_pGameMain->Init((assets + "/data_ui").c_str()) || !g_pWndMain) {
        std::fprintf(stderr, "the application did not start over %s\n", assets.c_str());
        std::abort();
    }
    CWndMain::SetScreenFactory([](int id) -> CDXWnd* {
        if (id == CWndGame::kId)
            return new (std::nothrow) CWndGame();
        return CreateScreenObject(id);
    });
    SetNetClientCreator(&CreateDeliveringNetClient);
    CreateNetClient();
}

// Leaves the lobby (its decks and games go), sets the machine table's rows and enters it again.
// `setRows` fills g_MachineTable; the player's money is set before it.
template <class SetRows>
inline CWndGame* EnterFuzzLobby(SetRows setRows)
{
    g_pWndMain->ChangeScreen(CWndMain::kScreenLogin);
    g_MachineTable = CMachineTable{};
    g_MachineTable.m_nMoney = 50000;
    setRows(g_MachineTable);
    g_pWndMain->ChangeScreen(CWndGame::kId);
    return dynamic_cast<CWndGame*>(g_pWndMain->GetCurrentScreen());
}

inline DeliveringNetClient& FuzzClient()
{
    return *static_cast<DeliveringNetClient*>(g_NetClient.Get());
}

}  // namespace test_support
