/*
 * Shows the player's own game log as rows of four columns (machine, date, prize, amount) on the
 * machine-information dialog. Create places the widget at the fifth kMachineLogs field and sets up
 * the row columns. Showing the log empties it, and AddRow then formats each entry and appends it
 * in its game type's colour. OnLayout renders all rows before the base layout, and OnDraw draws
 * them.
 */
#include "CWndGameLog.h"

#include <cstdio>

#include "CAppCore.h"
#include "DialogFields.h"

bool CWndGameLog::Create(CDXWnd* parent)
{
    // The log is 419 wide; its amount column ends 15 px beyond, inside the field's wider ground.
    constexpr int kWidth = 419;
    const DialogField& place = DialogFields::kMachineLogs[4];
    if (!CreateWidget(place.x, place.y, kWidth, place.height, kId, parent, 0, 255))
        return false;
    // Each column is a start x on the dialog's background, a width and an alignment; the last one
    // ends at 1741 + 125 = 1866. The font is null when there is no app core.
    m_Rows.Create(g_pAppCore ? g_pAppCore->Font09 : nullptr, {{1437, 90, TEXTTEX_CENTER},
                                                              {1525, 125, TEXTTEX_VCENTER},
                                                              {1651, 75, TEXTTEX_CENTER},
                                                              {1741, 125, TEXTTEX_RIGHT}});
    return true;
}

void CWndGameLog::Show(bool show)
{
    CDXWnd::Show(show);
    if (show)
        m_Rows.Clear();
}

void CWndGameLog::AddRow(int32_t nGameType, int32_t nMachineNo, int32_t nMonth, int32_t nDay,
                         int32_t nHour, int32_t nMinute, int32_t nSymbol, int32_t nJackpotKind,
                         int64_t nAmount)
{
    const CLogEntryTexts texts =
        FormatLogEntry(nGameType, nMonth, nDay, nHour, nMinute, nSymbol, nJackpotKind, nAmount);
    // The machine number is padded to three digits: 7 gives "[007]", and 1234 gives "[1234]".
    char machine[16];
    std::snprintf(machine, sizeof machine, "[%03d]", nMachineNo);
    m_Rows.Add({machine, texts.strDate, texts.strPrize, texts.strAmount},
               GameTypeColour(nGameType));
}

void CWndGameLog::OnLayout()
{
    m_Rows.RenderAll();
    CDXWnd::OnLayout();
}

int CWndGameLog::OnDraw()
{
    // Subtracting the log's own offset from its absolute position gives the parent's origin, so
    // the background x values such as 1437 are not shifted again by the log's 1432.
    m_Rows.Draw(static_cast<float>(AbsoluteX() - m_nX), static_cast<float>(AbsoluteY() - m_nY));
    return 1;
}
