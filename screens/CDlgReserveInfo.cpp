/*
 * Reservation table of kRows rows by kColumns text cells. Each row is heap-allocated, so AddRow
 * can rotate the rows without copying cells. Showing clears every cell and calls ReqReserveInfo.
 * AddRow puts the newest row on top and reuses the bottom row for it. OnLayout renders the texts,
 * and OnDraw draws each at its column's x and its row's y.
 */
#include "CDlgReserveInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "CAppCore.h"
#include "CDXButton.h"
#include "CUIRes.h"
#include "CWndGameLogRows.h"
#include "CXFont.h"
#include "DialogFields.h"
#include "NetClientGlobal.h"

namespace {

constexpr int kBackgroundSlot = 53;
constexpr int kOkSlot = 54;

// Binding to an array reference of kColumns entries compiles only when the DialogFields table has
// that exact size.
constexpr const DialogField (&kColumnPlaces)[CDlgReserveInfo::kColumns] =
    DialogFields::kReserveInfoColumns;

CXFont* RowFont()
{
    return g_pAppCore ? g_pAppCore->Font12 : nullptr;
}

// Row y is the first column's y plus row × 1.2 × font height. With y 100 and height 15, row 2 sits
// at 136. With no font, every row sits at the first row's y.
float RowY(int row)
{
    const CXFont* font = RowFont();
    const float height = font ? static_cast<float>(std::abs(font->GetHeight())) : 0.0f;
    return static_cast<float>(kColumnPlaces[0].y) + static_cast<float>(row) * 1.2f * height;
}

}  // namespace

bool CDlgReserveInfo::Create(CDXWnd* parent)
{
    if (!g_pUIRes || !CreateCentred(kId, parent, g_pUIRes->GetFrames(kBackgroundSlot)))
        return false;
    m_bVisible = 0;
    CXFont* font = RowFont();
    const float height = font ? static_cast<float>(std::abs(font->GetHeight())) : 0.0f;
    for (auto& row : m_Rows) {
        // Each cell text is made at its column's width and the font's height, white and centred.
        row = std::make_unique<Row>();
        for (int c = 0; c < kColumns; ++c)
            row->cells[c].text.Create(font, static_cast<float>(kColumnPlaces[c].width), height,
                                      0xFFFFFFFF, TEXTTEX_CENTER, true);
    }
    CUIFrames* ok = g_pUIRes->GetFrames(kOkSlot);
    // The OK button is centred horizontally at y 420.
    return CreateButton(kOkId, m_nWidth / 2 - ok->GetWidth(0) / 2, 420, ok, nullptr) != nullptr;
}

void CDlgReserveInfo::Show(bool show)
{
    // The base Show runs first; cells are cleared and the list requested only when the dialog
    // really is visible afterwards.
    CDXDialog::Show(show);
    if (!show || !m_bVisible)
        return;
    for (auto& row : m_Rows)
        for (Cell& cell : row->cells)
            SetCell(cell, "", m_dwColour);
    if (g_NetClient)
        g_NetClient->ReqReserveInfo();
}

void CDlgReserveInfo::OnClick(int id)
{
    if (id == kOkId)
        Show(false);
}

void CDlgReserveInfo::SetCell(Cell& cell, const char* text, uint32_t dwColour)
{
    // The colour is kept beside the text because OnDraw passes it when drawing.
    cell.dwColour = dwColour;
    cell.text.SetText(text);
}

void CDlgReserveInfo::AddRow(const char* pszStart, const char* pszEnd,
                             const int32_t (&gameTypes)[4], const int32_t (&machines)[4])
{
    // Rotating right by one moves the last row to index 0: A, B, C becomes C, A, B, and C is
    // overwritten, so the oldest row drops out.
    std::rotate(std::begin(m_Rows), std::end(m_Rows) - 1, std::end(m_Rows));
    Row& row = *m_Rows[0];
    SetCell(row.cells[kStartColumn], pszStart, m_dwColour);
    SetCell(row.cells[kSeparatorColumn], "-", m_dwColour);
    SetCell(row.cells[kEndColumn], pszEnd, m_dwColour);
    for (int k = 0; k < 4; ++k) {
        Cell& cell = row.cells[kFirstMachineColumn + k];
        // A machine number of 0 or less leaves the cell blank in the default colour.
        if (machines[k] <= 0) {
            SetCell(cell, "", m_dwColour);
            continue;
        }
        char text[16];
        // Pads to three digits: 7 becomes "[007]", and 1234 becomes "[1234]", which still fits the
        // 16 bytes.
        std::snprintf(text, sizeof text, "[%03d]", machines[k]);
        SetCell(cell, text, GameTypeColour(gameTypes[k]));
    }
}

const std::string& CDlgReserveInfo::GetText(int row, int column) const
{
    // Out-of-range lookups return a static empty string, so the returned reference always stays
    // valid.
    static const std::string empty;
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return empty;
    return m_Rows[row]->cells[column].text.GetText();
}

uint32_t CDlgReserveInfo::GetTextColour(int row, int column) const
{
    // Out-of-range lookups give colour 0.
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return 0;
    return m_Rows[row]->cells[column].dwColour;
}

void CDlgReserveInfo::OnLayout()
{
    // Cell texts are rendered before the base layout runs.
    for (auto& row : m_Rows)
        for (Cell& cell : row->cells)
            cell.text.Render();
    CDXDialog::OnLayout();
}

int CDlgReserveInfo::OnDraw()
{
    const float x = static_cast<float>(AbsoluteX());
    const float y = static_cast<float>(AbsoluteY());
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const Cell& cell = m_Rows[r]->cells[c];
            // Each cell is drawn at its column's x and its row's y, in its own colour.
            cell.text.Draw(x + static_cast<float>(kColumnPlaces[c].x), y + RowY(r), cell.dwColour);
        }
    return 1;
}
