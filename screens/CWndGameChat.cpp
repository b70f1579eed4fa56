/*
 * Builds the lobby's chat bar, which holds a welcome line, a prize list, the chat list and one
 * input field, all placed from fixed positions and fonts. Enter in the field sends its text to the
 * server, converted from CP949 to UTF-16. Enter outside the field, while the main window has
 * focus, moves focus into it, and Escape in the field clears it and hands focus back to the main
 * window.
 */
#include "CWndGameChat.h"

#include <cstdio>
#include <new>
#include <string>

#include "CAppCore.h"
#include "CDXEdit.h"
#include "CUIFrames.h"
#include "CUIRes.h"
#include "CWndGameChatList.h"
#include "CWndGameNotice.h"
#include "CWndGamePrizeList.h"
#include "DialogFields.h"
#include "NetClientGlobal.h"
#include "platform/codepage.h"

namespace {

constexpr uint32_t kWelcomeColour = 0xFFFFFF00;

// Makes a child with new and lets create build it; a child that did not join the tree is deleted
// here (one that did is deleted with its parent). The child, or null.
template <class T, class Create>
T* MakeChild(CDXWnd* parent, Create&& create)
{
    T* child = new (std::nothrow) T;
    if (child && !create(child)) {
        if (child->GetParent() != parent)
            delete child;
        return nullptr;
    }
    return child;
}

}  // namespace

bool CWndGameChat::Create(CDXWnd* parent)
{
    if (!g_pUIRes || !g_pAppCore)
        return false;
    CUIFrames* background = g_pUIRes->GetFrames(33);
    // The bar sits at (0, 698) and takes the size of the first frame of image set 33, or zero when
    // that set is missing.
    if (!CreateWidget(0, 698, background ? background->GetWidth(0) : 0,
                      background ? background->GetHeight(0) : 0, kId, parent, 1, 255))
        return false;
    SetFrames(background);

    m_pWelcome = MakeChild<CWndGameNotice>(this, [this](CWndGameNotice* p) {
        p->SetColour(kWelcomeColour);
        return p->Create(kWelcomeId, this, g_pAppCore->Font12, 18, 13, 350, 27);
    });
    m_pPrizeList = MakeChild<CWndGamePrizeList>(this, [this](CWndGamePrizeList* p) {
        return p->Create(kPrizeListId, this, g_pAppCore->Font08, 0, 75, m_nWidth, kFirstPrizeRowId);
    });
    // Children that joined the tree before a failure stay and are destroyed with the bar.
    if (!m_pWelcome || !m_pPrizeList)
        return false;
    // The list is given this bar at construction as well as at Create.
    m_pChatList = new (std::nothrow) CWndGameChatList(this);
    if (!m_pChatList)
        return false;
    const DialogField& lines = DialogFields::kChatList;
    if (!m_pChatList->Create(kChatListId, this, lines.x, lines.y, lines.width, lines.height,
                             g_pAppCore->Font09, kFirstChatLineId, kChatLines, 1.1f)) {
        if (m_pChatList->GetParent() != this)
            delete m_pChatList;
        m_pChatList = nullptr;
        return false;
    }
    const DialogField& input = DialogFields::kChatInput;
    m_pEdit = CreateEdit(kEditId, g_pAppCore->Font07, input.x, input.y, input.width, input.height,
                         kMaxInputChars, false);
    if (!m_pEdit)
        return false;

    char welcome[160];
    // The welcome text is built once from a fixed name and becomes the welcome line's only notice.
    std::snprintf(welcome, sizeof welcome, "%s에 오신것을 환영합니다. 좋은 시간 되시기를 바랍니다.",
                  "Brisvane");
    m_pWelcome->AddNotice(welcome);
    m_pWelcome->ShowNext(false);
    return true;
}

bool CWndGameChat::SendInput()
{
    if (!m_pEdit)
        return false;
    const std::string text = m_pEdit->GetTextBuffer();
    // Empty input sends nothing.
    if (text.empty())
        return false;
    char16_t wide[kMaxSendUnits];
    // The text goes through a fixed buffer of kMaxSendUnits code units.
    platform::Cp949ToUtf16(text.c_str(), wide, kMaxSendUnits);
    // The field is cleared only after the request is accepted, so text whose send failed stays for
    // another try.
    if (!g_NetClient || !g_NetClient->ReqChat(wide))
        return false;
    m_pEdit->SetText("");
    platform::ShowCursor(true);
    return true;
}

// Returns 0 when the key was handled here, and 1 for every other key, including Enter and Escape
// when they do not apply.
int CWndGameChat::OnChar(int code)
{
    const bool inEdit = m_pEdit && m_pEdit->HasKeyboardFocus();
    switch (code) {
    case 13:
        if (inEdit) {
            SendInput();
            return 0;
        }
        if (m_pEdit && g_hDXWnd && platform::GetFocus() == g_hDXWnd) {
            m_pEdit->TakeFocus();
            return 0;
        }
        return 1;
    case 27:
        if (!inEdit)
            return 1;
        m_pEdit->SetText("");
        if (g_hDXWnd)
            platform::SetFocus(g_hDXWnd);
        return 0;
    default:
        return 1;
    }
}

void CWndGameChat::OnChildFocus(int id)
{
    // Focus entering the input field shows the cursor before the base class handles the focus.
    if (id == kEditId)
        platform::ShowCursor(true);
    CDXWnd::OnChildFocus(id);
}
