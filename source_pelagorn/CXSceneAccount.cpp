/*
 * Runs an account menu scene for a host that supplies the machine number, save data, cabinet
 * switches and time. Init reads the account config once into a digit font, base and entry
 * positions, numbered frame animations and numbered text slots. Each Process tick turns a key or
 * switch into a move through the state machine held in m_iState and m_iSelection, writes the date
 * and time into slots, then draws. Draw renders the selection value as a frame on top of
 * everything, so it doubles as the highlight.
 */
#include "CXSceneAccount.h"

#include <cstdio>

#include "CX2DEngine.h"
#include "CX2DFileConfig.h"
#include "CXBoardSerialComm.h"
#include "CXGfxDevice.h"
#include "CXLog.h"
#include "CXMarkerFiles.h"
#include "CXSceneGAME_LoadSave.h"
#include "CXStringParser.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/window.h"

namespace {

// The state's own frame (images by index; 0 = none).
int StateFrame(int nState)
{
    // Indexed by state value; 0, 1 and anything outside 0..7 give frame 0, which DrawFrame skips,
    // while for example index 2 gives frame 10.
    static const int kFrames[] = {0, 0, 10, 6, 11, 8, 7, 9};
    return nState >= 0 && nState < int(std::size(kFrames)) ? kFrames[nState] : 0;
}

// The menu's items, selected in turn by the previous and next keys.
constexpr int kFirstMenuItem = 2;
// Menu selections run 2..5 and wrap at either end in MoveSelection; the same values are the frames
// Draw shows as the highlight.
constexpr int kLastMenuItem = 5;

// Returns b only when the selection is a; any other value, such as one left from another state,
// becomes a, so Toggle(0, 12, 14) gives 12.
int Toggle(int nSelection, int a, int b)
{
    return nSelection == a ? b : a;
}

// Digits map to frames 0..9 and ',', '.', '*', '-' to 10..13; -1 marks a character
// LayoutNumberText skips.
int DigitFrame(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    switch (c) {
    case ',':
        return 10;
    case '.':
        return 11;
    case '*':
        return 12;
    case '-':
        return 13;
    default:
        return -1;
    }
}

}  // namespace

CXSceneAccount::CXSceneAccount(CXSceneAccountHost* pHost) : m_pHost(pHost) {}

CXSceneAccount::~CXSceneAccount() = default;

// Only the first call loads; later calls return 1 at once and keep the current state and
// selection.
int CXSceneAccount::Init(void*)
{
    if (m_bLoaded)
        return 1;
    m_bLoaded = 1;
    if (m_pHost)
        m_pHost->SetAccountsDisplay(1);
    LoadConfig();
    // Must follow LoadConfig: slots exist only once LoadNumberSlots has made them, and SetSlotText
    // ignores a missing slot.
    SetMachineNumberSlot();
    m_iState = STATE_MENU;
    m_iSelection = 2;
    m_bInitialized = true;
    return 1;
}

// The digit font and the base and entry positions from the account config, then its frames and
// number slots.
void CXSceneAccount::LoadConfig()
{
    CX2DFileConfig config;
    if (!config.Load("/image/account/account.cfg")) {
        CX_LOG_ERROR("CXSceneAccount::Init", "/image/account/account.cfg load fail.");
        return;
    }
    CXStringParser parser;
    const CXString& font = config.GetValue("NUMBER_FONT");
    if (font.GetLength() > 0 && !m_DigitFont.Load(font.GetString()))
        CX_LOG_ERROR("CXSceneAccount::Init", "NUMBER_FONT load fail. [%s]", font.GetString());
    if (config.HasKey("NUMBER_SIZE"))
        m_fDigitScale = float(config.GetValue("NUMBER_SIZE").ToFloat());

    parser.SetSourceText(config.GetValue("BASE_POSITION").GetString());
    // Parse returns the field count and fields are numbered from 1; with fewer than two the
    // earlier position stays.
    if (parser.Parse(',') >= 2) {
        m_iBaseX = int32_t(parser.GetValueByNumber(1).ToInteger());
        m_iBaseY = int32_t(parser.GetValueByNumber(2).ToInteger());
    }
    parser.SetSourceText(config.GetValue("INPUT_POSITION").GetString());
    if (parser.Parse(',') >= 2) {
        m_iEntryX = int32_t(parser.GetValueByNumber(1).ToInteger());
        m_iEntryY = int32_t(parser.GetValueByNumber(2).ToInteger());
    }
    LoadFrames(config);
    LoadNumberSlots(config);
}

// FRAMES animations, FRAME_01.. each "x, y, file": a frame whose line is short is left out.
void CXSceneAccount::LoadFrames(CX2DFileConfig& config)
{
    CXStringParser parser;
    int64_t nFrames = config.GetValue("FRAMES").ToInteger();
    nFrames = nFrames < 0 ? 0 : (nFrames > kMaxFrames ? kMaxFrames : nFrames);
    // Frames are stored under their 1-based number, so index 0 stays empty, matching DrawFrame's
    // rule that 0 means none.
    for (int i = 1; i <= nFrames; ++i) {
        char szKey[32];
        std::snprintf(szKey, sizeof szKey, "FRAME_%02d", i);
        parser.SetSourceText(config.GetValue(szKey).GetString());
        // A line with fewer than three fields, or no line at all, leaves that frame number empty.
        if (parser.Parse(',') < 3)
            continue;
        auto* pFrame = new CXDrawAccountInfo;
        if (!pFrame)
            continue;
        // Positions are written as decimals and truncated; out-of-range values become 0.
        const double dX = parser.GetValueByNumber(1).ToFloat();
        const double dY = parser.GetValueByNumber(2).ToFloat();
        // The bound keeps the conversion defined; 12.7 gives 12 and -3.9 gives -3.
        pFrame->m_iX = dX > -1e6 && dX < 1e6 ? int32_t(dX) : 0;
        pFrame->m_iY = dY > -1e6 && dY < 1e6 ? int32_t(dY) : 0;
        CXString file = parser.GetValueByNumber(3);
        file.Trim();
        // A frame whose animation fails to load is still stored and only logged.
        if (!pFrame->m_Animation.Load(file.GetString()))
            CX_LOG_ERROR("CXSceneAccount::Init", "%s load fail. [%s]", szKey, file.GetString());
        if (!m_Frames.SetAt(uint32_t(i), pFrame))
            delete pFrame;
    }
}

// LINE_POSITIONS lines LINEPOS_00.. of "x, y" pairs: the places of the number slots in order.
void CXSceneAccount::LoadNumberSlots(CX2DFileConfig& config)
{
    CXStringParser parser;
    int64_t nLines = config.GetValue("LINE_POSITIONS").ToInteger();
    nLines = nLines < 0 ? 0 : (nLines > kMaxLines ? kMaxLines : nLines);
    // Numbering starts at m_Numbers' current size and runs on across lines.
    uint32_t dwSlot = m_Numbers.GetSize();
    for (int line = 0; line < nLines; ++line) {
        char szKey[32];
        std::snprintf(szKey, sizeof szKey, "LINEPOS_%02d", line);
        parser.SetSourceText(config.GetValue(szKey).GetString());
        const int nFields = parser.Parse(',');
        // Each pair of fields makes one slot: "10,20,30,40,50" gives (10,20) and (30,40) and drops
        // 50. Once kMaxSlots slots exist, no later line adds one.
        for (int f = 1; f + 1 <= nFields && dwSlot < uint32_t(kMaxSlots); f += 2, ++dwSlot) {
            auto* pSlot = new t_NumPos;
            if (!pSlot)
                break;
            pSlot->m_iX = int32_t(parser.GetValueByNumber(f).ToInteger());
            pSlot->m_iY = int32_t(parser.GetValueByNumber(f + 1).ToInteger());
            // A failed store frees the slot and ends this line only; the next line retries the
            // same slot number.
            if (!m_Numbers.SetAt(dwSlot, pSlot)) {
                delete pSlot;
                break;
            }
        }
    }
}

const char* CXSceneAccount::GetSlotText(int nSlot) const
{
    const t_NumPos* pSlot = nSlot >= 0 ? m_Numbers.GetAt(uint32_t(nSlot)) : nullptr;
    return pSlot ? pSlot->m_strText.GetString() : nullptr;
}

void CXSceneAccount::SetSlotText(int nSlot, const char* pszText)
{
    if (t_NumPos* pSlot = m_Numbers.GetAt(uint32_t(nSlot)))
        pSlot->m_strText = pszText;
}

void CXSceneAccount::SetMachineNumberSlot()
{
    if (!m_pHost)
        return;
    char szText[16];
    std::snprintf(szText, sizeof szText, "%d", m_pHost->GetMachineNumber());
    SetSlotText(kMachineNumberSlot, szText);
}

void CXSceneAccount::ChangeMachineNumber(int nDelta)
{
    if (!m_pHost)
        return;
    int nNumber = m_pHost->GetMachineNumber() + nDelta;
    // Clamped, not wrapped: at kMachineNumberMax a +1 leaves the number there.
    nNumber = nNumber < kMachineNumberMin
                  ? kMachineNumberMin
                  : (nNumber > kMachineNumberMax ? kMachineNumberMax : nNumber);
    m_pHost->SetMachineNumber(nNumber);
    SetMachineNumberSlot();
}

void CXSceneAccount::SelectPrev()
{
    MoveSelection(-1);
}

void CXSceneAccount::SelectNext()
{
    MoveSelection(+1);
}

void CXSceneAccount::MoveSelection(int nDirection)
{
    switch (m_iState) {
    case STATE_MENU: {
        // From 5 next wraps to 2 and from 2 previous wraps to 5; a selection outside 2..5 jumps to
        // 5 going back or 2 going forward.
        const int nNext = m_iSelection + nDirection;
        const bool bStays = m_iSelection >= kFirstMenuItem && m_iSelection <= kLastMenuItem &&
                            nNext >= kFirstMenuItem && nNext <= kLastMenuItem;
        m_iSelection = bStays ? nNext : (nDirection < 0 ? kLastMenuItem : kFirstMenuItem);
        break;
    }
    case STATE_MACHINE_NUMBER:
        // In number entry, previous and next change the machine number by one instead of moving a
        // highlight.
        ChangeMachineNumber(nDirection);
        break;
    // This state's highlight alternates between 13 and 15; every other state alternates between 12
    // and 14.
    case STATE_5:
        m_iSelection = Toggle(m_iSelection, 13, 15);
        break;
    default:
        m_iSelection = Toggle(m_iSelection, 12, 14);
        break;
    }
}

// Leaves the scene with every account counter at 0, saved.
void CXSceneAccount::ClearAccounts()
{
    if (!m_pHost)
        return;
    // LeaveAccounts runs before the counters are zeroed; with no save data they stay as they are,
    // but the save is still requested.
    m_pHost->LeaveAccounts();
    if (CXSceneGAME_LoadSave* pSave = m_pHost->GetSaveData())
        for (int32_t& iCounter : pSave->m_aiAccounts)
            iCounter = 0;
    m_pHost->SaveAccountsData();
}

// Writes the machine-number marker and sets the reel mode back to 0.
void CXSceneAccount::StoreMachineNumber()
{
    if (!m_pHost)
        return;
    CXSceneGAME_LoadSave* pSave = m_pHost->GetSaveData();
    // Without save data the marker goes to the current folder; a failed write is only logged, and
    // the reel mode reset and slot refresh still happen.
    const std::string strFolder = pSave ? pSave->m_strMarkerFolder : std::string("./");
    if (!WriteMachineMarker(strFolder, m_pHost->GetMachineNumber()))
        CX_LOG_ERROR("CXSceneAccount::StoreMachineNumber", "Machine marker write fail. [%d]",
                     m_pHost->GetMachineNumber());
    if (pSave)
        pSave->m_iReelMode = 0;
    SetMachineNumberSlot();
}

// The select key: a menu item opens its state; a state carries out its choice and goes back.
void CXSceneAccount::SelectItem()
{
    const auto Go = [this](int nState, int nSelection) {
        m_iState = nState;
        m_iSelection = nSelection;
    };
    switch (m_iState) {
    case STATE_MENU:
        switch (m_iSelection) {
        // Each state opened here returns to the menu with the item that opened it highlighted
        // again.
        case 2:
            Go(STATE_CLEAR, 12);
            break;
        case 3:
            Go(STATE_3, 12);
            break;
        case 4:
            // Selection 0 draws no highlight while the number is changed.
            Go(STATE_MACHINE_NUMBER, 0);
            break;
        case 5:
            Go(STATE_7, 12);
            break;
        default:
            break;
        }
        break;
    case STATE_CLEAR:
        // Only highlight 12 clears; 14 returns to the menu without clearing.
        if (m_iSelection == 12)
            ClearAccounts();
        Go(STATE_MENU, 2);
        break;
    case STATE_3:
        Go(STATE_MENU, 3);
        break;
    case STATE_MACHINE_NUMBER:
        StoreMachineNumber();
        Go(STATE_MENU, 4);
        break;
    case STATE_5:
        if (m_iSelection == 13)
            Go(STATE_6, 12);
        else
            Go(STATE_MENU, 4);
        break;
    case STATE_6:
        Go(STATE_MENU, 4);
        break;
    case STATE_7:
        // While 12 is highlighted, select keeps the scene here; 14 returns to item 5.
        if (m_iSelection != 12)
            Go(STATE_MENU, 5);
        break;
    default:
        break;
    }
}

void CXSceneAccount::Type(char c)
{
    // Characters past kShortEntryMax or kLongEntryMax are dropped, and other states keep none.
    if (m_iState == STATE_MACHINE_NUMBER && m_iShortCount < kShortEntryMax) {
        m_strShortEntry.AppendFormat("%c", c);
        ++m_iShortCount;
    } else if (m_iState == STATE_5 && m_iLongCount < kLongEntryMax) {
        m_strLongEntry.AppendFormat("%c", c);
        ++m_iLongCount;
    }
}

void CXSceneAccount::OnKey(int nKey, bool bShift)
{
    // Arrow keys only shift the window by kWindowStep pixels at the same size and never reach the
    // menu logic.
    if (nKey == VK_LEFT || nKey == VK_RIGHT || nKey == VK_UP || nKey == VK_DOWN) {
        HWND hwnd = g_pGfxDevice ? g_pGfxDevice->GetWindow() : nullptr;
        RECT rect;
        if (hwnd && platform::GetWindowRect(hwnd, &rect)) {
            const int dx = nKey == VK_LEFT ? -kWindowStep : (nKey == VK_RIGHT ? kWindowStep : 0);
            const int dy = nKey == VK_UP ? -kWindowStep : (nKey == VK_DOWN ? kWindowStep : 0);
            platform::MoveWindow(hwnd, rect.left + dx, rect.top + dy, rect.right - rect.left,
                                 rect.bottom - rect.top);
        }
        return;
    }
    if (nKey == 'D')
        SelectPrev();
    else if (nKey == 'F')
        SelectNext();
    else if (nKey == 'E')
        SelectItem();

    // Navigation runs first: 'E' in the number state stores and returns to the menu before this
    // check, while 'D' or 'F' in an entry state both act and are then typed.
    if (m_iState != STATE_MACHINE_NUMBER && m_iState != STATE_5)
        return;
    if (nKey == VK_BACK) {
        CXString& entry = m_iState == STATE_5 ? m_strLongEntry : m_strShortEntry;
        int32_t& count = m_iState == STATE_5 ? m_iLongCount : m_iShortCount;
        // Backspace writes a terminator at the new count to drop the last character; with nothing
        // typed it does nothing.
        if (count > 0) {
            --count;
            entry.SetAt(unsigned(count), 0);
        }
    } else if (nKey >= 'A' && nKey <= 'Z') {
        // Letter keys arrive as upper-case codes and become lower case without shift; only shift
        // with 1 gives '!', and the slash key counts only shifted, as '?'.
        Type(bShift ? char(nKey) : char(nKey - 'A' + 'a'));
    } else if (nKey >= '0' && nKey <= '9') {
        Type(bShift && nKey == '1' ? '!' : char(nKey));
    } else if (nKey == VK_OEM_2 && bShift) {
        Type('?');
    }
}

void CXSceneAccount::PollSwitches()
{
    CXBoardSerialComm* pCabinet = m_pHost ? m_pHost->GetCabinet() : nullptr;
    if (!pCabinet || pCabinet->m_bMenuSwitches.load() != 1)
        return;
    const uint32_t dwNow = m_pHost->GetTimeMs();
    // Auto-repeat: a held switch fires on its first tick, then again only once more than
    // kSwitchRepeatMs has passed since the last fire; release clears the pressed flag so the next
    // press fires at once.
    const auto Held = [dwNow](bool bHeld, int32_t& bPressed, uint32_t& dwRepeat) {
        if (!bHeld) {
            bPressed = 0;
            return false;
        }
        // A stamp ahead of now is pulled to now rather than read as a huge unsigned gap.
        if (int32_t(dwNow - dwRepeat) < 0)
            dwRepeat = dwNow;
        if (bPressed && dwNow - dwRepeat <= kSwitchRepeatMs)
            return false;
        bPressed = 1;
        dwRepeat = dwNow;
        return true;
    };
    if (Held(pCabinet->m_bySwitch[3].load() != 0, m_bPrevPressed, m_dwPrevRepeat))
        SelectPrev();
    if (Held(pCabinet->m_bySwitch[1].load() != 0, m_bNextPressed, m_dwNextRepeat))
        SelectNext();
    // Select uses the cabinet's latch, so it fires once per latched press, with no repeat.
    if (pCabinet->TakeSwitchLatch(2))
        SelectItem();
}

void CXSceneAccount::UpdateClock()
{
    const platform::LocalTime now = platform::LocalTimeNow();
    const int values[] = {now.nYear, now.nMonth, now.nDay, now.nHour, now.nMinute, now.nSecond};
    // Year to second go into six slots in a row from kFirstDateSlot, unpadded: 9 minutes shows
    // "9".
    for (int i = 0; i < 6; ++i) {
        char szText[16];
        std::snprintf(szText, sizeof szText, "%d", values[i]);
        SetSlotText(kFirstDateSlot + i, szText);
    }
}

int CXSceneAccount::Process(HTARGET)
{
    // Shift as the key was typed: in a quick chord it is up again by now.
    if (const int nKey = EngineGetKey())
        OnKey(nKey, (EngineGetKeyFlags() & INPUT_FLAG_SHIFT) != 0);
    PollSwitches();
    UpdateClock();
    Draw();
    return 1;
}

void CXSceneAccount::DrawFrame(int nIndex)
{
    if (nIndex <= 0)
        return;
    if (CXDrawAccountInfo* pFrame = m_Frames.GetAt(uint32_t(nIndex)))
        pFrame->m_Animation.Render(float(m_iBaseX + pFrame->m_iX), float(m_iBaseY + pFrame->m_iY));
}

std::vector<CXNumberGlyph>
CXSceneAccount::LayoutNumberText(const char* pszText, const std::function<float(int)>& frameWidth,
                                 float fScale)
{
    std::vector<CXNumberGlyph> glyphs;
    float fAdvance = 0.0f;
    for (const char* p = pszText; p && *p; ++p) {
        const int nFrame = DigitFrame(*p);
        if (nFrame < 0)
            continue;
        const float fWidth = frameWidth(nFrame) * fScale;
        // Comma and period take half a width and start a quarter width back: with every frame 20
        // wide at scale 1, "1,5" places '1' at 0, ',' at 15 and '5' at 30.
        if (nFrame == 10 || nFrame == 11) {
            glyphs.push_back({nFrame, fAdvance - fWidth / 4});
            fAdvance += fWidth / 2;
        } else {
            glyphs.push_back({nFrame, fAdvance});
            fAdvance += fWidth;
        }
    }
    return glyphs;
}

void CXSceneAccount::DrawNumberText(const t_NumPos& slot, float fScale)
{
    const auto FrameWidth = [this](int nFrame) {
        // Measuring changes the font's current frame, so each glyph sets its frame again before it
        // renders.
        m_DigitFont.SetFrame(nFrame);
        return m_DigitFont.GetWidth();
    };
    const float fX = float(m_iBaseX + slot.m_iX);
    const float fY = float(m_iBaseY + slot.m_iY);
    for (const CXNumberGlyph& glyph :
         LayoutNumberText(slot.m_strText.GetString(), FrameWidth, fScale)) {
        m_DigitFont.SetFrame(glyph.nFrame);
        m_DigitFont.RenderEx(fX + glyph.fX, fY, 0.0f, fScale);
    }
}

void CXSceneAccount::Draw()
{
    // Layers from the bottom: frame 1, the slots, the state's frame, the entry mask, then the
    // highlight.
    if (m_Frames.GetSize() >= 2)
        DrawFrame(1);
    for (uint32_t i = kFirstDrawnSlot; i < m_Numbers.GetSize(); ++i)
        if (const t_NumPos* pSlot = m_Numbers.GetAt(i))
            DrawNumberText(*pSlot, i == 31 || i == 33 ? m_fDigitScale * 1.3f : m_fDigitScale);
    DrawFrame(StateFrame(m_iState));
    if (m_iState == STATE_MACHINE_NUMBER || m_iState == STATE_5) {
        // Typed characters are never drawn; the mask shows one '*', digit frame 12, per character
        // at the entry position.
        t_NumPos mask;
        mask.m_iX = m_iEntryX;
        mask.m_iY = m_iEntryY;
        const int nCount = m_iState == STATE_5 ? m_iLongCount : m_iShortCount;
        mask.m_strText = "";
        for (int i = 0; i < nCount; ++i)
            mask.m_strText.AppendFormat("*");
        DrawNumberText(mask, m_fDigitScale);
    }
    DrawFrame(m_iSelection);
}
