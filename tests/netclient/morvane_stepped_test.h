#pragma once
// A deck's real Morvane game for machine 42, its requests recorded, run frame by frame on the
// stepped clock; answers come as bodies through the program's protocol client, and the player
// presses through the main window's procedure.

#include <cstdint>
#include <vector>

#include "CDXWnd.h"
#include "CMorvane.h"
#include "CMorvaneMain.h"
#include "morvane_clocked_game.h"
#include "netclient_lobby_fixture.h"

namespace netclient_test {

// A 200-byte spin record with the given stops.
inline Bytes MorvaneRecord(uint32_t s0, uint32_t s1, uint32_t s2, uint32_t s3)
{
    Bytes record;
    for (uint32_t stop : {s0, s1, s2, s3})
        U32(record, stop);
    record.resize(200, 0);
    return record;
}

// Answer 23 for machine 42 (kind 2): credit, score and a record on reels 5, 6, 7, 8.
inline Bytes MorvaneEnterAnswer(uint32_t credit, uint32_t score)
{
    Bytes b = net_test::Hex("1700 02 2a00");
    U32(b, credit);
    U32(b, score);
    const Bytes record = MorvaneRecord(5, 6, 7, 8);
    b.insert(b.end(), record.begin(), record.end());
    return b;
}

class MorvaneSteppedTest : public MorvaneRecordedTest {
protected:
    // One frame of 17 ms of game time: the deck's update until the machine is entered, then one
    // step of its time base.
    void Frame()
    {
        MorvaneClock().m_dwNow += 17;
        CMorvane* game = Game();
        if (!game->m_bFlag) {
            game->Update();
            return;
        }
        game->GetMain()->m_byAutoPlay = game->m_bAutoPlay;
        game->RunSteps(1);
    }
    void Run(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 17)
            Frame();
    }
    // Frames until the request went out n times in all (false after ms of game time), and the
    // game times at which it went out.
    bool RunUntilSent(MorvaneRequest r, int n, uint32_t ms)
    {
        for (uint32_t t = 0; t < ms && Count(r) < n; t += 17) {
            const int before = Count(r);
            Frame();
            if (Count(r) > before)
                m_sentAt.push_back(MorvaneClock().m_dwNow);
        }
        return Count(r) >= n;
    }
    // The player clicks the widget (at its middle) with the mouse, through the main window.
    static void Click(const CDXWnd* widget)
    {
        const LPARAM at =
            MAKELPARAM(int((widget->AbsoluteX() + widget->GetWidth() / 2) / g_fPointerScaleX),
                       int((widget->AbsoluteY() + widget->GetHeight() / 2) / g_fPointerScaleY));
        g_pGameMain->WndProc(g_hWndMain, WM_LBUTTONDOWN, 0, at);
        g_pGameMain->WndProc(g_hWndMain, WM_LBUTTONUP, 0, at);
        PumpMessages();
    }
    // The player closes the message box shown (with its close button).
    static void CloseBox() { Click(Box()->FindById(CDlgCommon::kCloseId)); }

    std::vector<uint32_t> m_sentAt;
};

}  // namespace netclient_test
