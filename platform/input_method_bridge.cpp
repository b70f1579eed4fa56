// The bridge to the desktop's input method: ibus or fcitx5 driven directly where it runs, else
// SDL's text input.
// Stands in for: IME composition messages (WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION with
//   GCS_COMPSTR/GCS_RESULTSTR, WM_IME_ENDCOMPOSITION) and WM_CHAR of committed text, in CP949;
//   the input method's context (text input on and off).
// Not here: the input method's bus itself (input_method.cpp), the order the keys keep
// (input_order.cpp), the
//   key message of a key handed back (key_message.cpp), IME conversion status (no equivalent).

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/input_method.h"
#include "platform/key_message.h"
#include "platform/window_internal.h"
#include "platform/window_sdl.h"

namespace platform::windowing {

namespace {

// First character code of CP949 text (a double-byte character as lead << 8 | trail).
WPARAM FirstCharCode(const std::string& s)
{
    if (s.empty())
        return 0;
    auto lead = static_cast<unsigned char>(s[0]);
    if (lead >= 0x81 && s.size() >= 2)
        return (static_cast<WPARAM>(lead) << 8) | static_cast<unsigned char>(s[1]);
    return lead;
}

}  // namespace

// Keys that only change what the next key means: they leave a composition as it is.
bool IsModifier(int vk)
{
    switch (vk) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
        return true;
    default:
        return false;
    }
}

// Starts the input method afresh after this layer ended its composition for it. Only before a
// pump (WindowState::resetPending): stopping SDL's text input drops the text events SDL holds.
void ResetInputMethod()
{
    if (S().imDriven) {
        platform::im::Reset();
    } else if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive()) {
        SDL_StopTextInput();
        SDL_StartTextInput();
    }
}

void QueueText(const std::string& text)
{
    for (char c : text)
        QueueKeyboardInput(WM_CHAR, static_cast<unsigned char>(c), 1);
}

std::string EndComposition(CompositionEnd end, const std::string& result)
{
    auto& st = S();
    const bool composing = st.composing;
    std::string shown = std::move(st.composition);
    st.composition.clear();
    st.composing = false;
    st.preeditHidden = false;
    if (composing && end == CompositionEnd::Dropped)
        QueueKeyboardInput(WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    else if (composing && end == CompositionEnd::Result)
        QueueKeyboardInput(WM_IME_COMPOSITION, FirstCharCode(result), GCS_RESULTSTR);
    if (composing && end != CompositionEnd::Untold)
        QueueKeyboardInput(WM_IME_ENDCOMPOSITION, 0, 0);
    return shown;
}

// Ends the composition shown with its syllable as the result, in the order of the queue: the
// syllable reaches the edit box before whatever comes next. A key that ends it needs no reset:
// the input method saw that key first and ends its composition itself.
bool FinishComposition()
{
    auto& st = S();
    if (!st.composing)
        return false;
    const std::string text = st.composition;
    EndComposition(CompositionEnd::Result, text);
    QueueText(text);
    st.lateCommit = text;
    return true;
}

void EndCompositionAtFocusMove()
{
    auto& st = S();
    // A syllable whose start still waits in the queue was typed after what moves the focus now
    // (the Enter that opens a field): it goes on in the window taking the focus.
    const bool startQueued = std::any_of(st.input.begin(), st.input.end(), [](const MSG& m) {
        return m.message == WM_IME_STARTCOMPOSITION;
    });
    if (st.composing && !startQueued) {
        st.lateCommit = EndComposition(CompositionEnd::Untold);
        st.resetPending = true;
    }
}

namespace {

// The input method's next word after it hid the syllable shown: the syllable was dropped.
void DropHiddenPreedit()
{
    if (!S().preeditHidden)
        return;
    S().preeditHidden = false;
    HandleTextEditing(std::string());
}

void OnImAnswer(uint64_t ticket, bool taken)
{
    DropHiddenPreedit();
    for (auto& key : S().inputAwaitingInputMethod)
        if (key.ticket == ticket && !key.answered) {
            key.answered = true;
            key.deliver = !taken;
        }
    FlushAnsweredKeys();
}

// The input method's context was given up (a stalled daemon, or one gone): the syllable it showed
// stays as it stands, and that context's commit of it never comes.
void OnImContextGivenUp()
{
    FinishComposition();
    S().lateCommit.clear();
}

// A commit takes the place of the syllable shown, hidden or not.
void OnImCommit(const std::string& utf8)
{
    S().preeditHidden = false;
    HandleTextInput(platform::Utf8ToCp949(std::string_view(utf8)));
}

void OnImPreedit(const std::string& utf8)
{
    const std::string text = platform::Utf8ToCp949(std::string_view(utf8));
    if (text.empty() && S().composing) {
        S().preeditHidden = true;
        return;
    }
    DropHiddenPreedit();
    HandleTextEditing(text);
}

// A key the input method hands back: the key it is answering (delivered now, before its answer),
// or a key of its own.
void OnImForward(uint32_t keysym, uint32_t keycode, uint32_t state)
{
    DropHiddenPreedit();
    auto& st = S();
    const bool down = (state & platform::im::kReleaseMask) == 0;
    for (auto& key : st.inputAwaitingInputMethod) {
        if (key.answered)
            continue;
        if (key.keycode == keycode && key.down == down) {
            key.answered = true;
            key.deliver = true;
            FlushAnsweredKeys();
            return;
        }
        break;
    }
    const int scancode = platform::ScancodeFromX11Keycode(keycode);
    const int vk = MessageVk(platform::VirtualKeyFromScancode(scancode));
    if (vk == 0)
        return;
    const bool ctrl = (state & platform::im::kControlMask) != 0;
    const KeyMessage message =
        MakeKeyMessage(vk, scancode, down, false, (state & platform::im::kAltMask) != 0, ctrl,
                       ModifierContext((state & platform::im::kShiftMask) != 0, ctrl));
    DeliverKey(message.msg, static_cast<WPARAM>(vk), message.lParam, KeyChar(down, keysym, state));
}

}  // namespace

void HandleTextEditing(const std::string& text)
{
    auto& st = S();
    // The input method clears the syllable it showed as it loses the focus: the syllable stays
    // where it was typed, before the focus went.
    if (text.empty() && st.composing &&
        std::any_of(st.inputAwaitingCommit.begin(), st.inputAwaitingCommit.end(),
                    [](const WindowState::InputAwaitingCommit& in) { return in.focus < 0; })) {
        ReleaseInputAwaitingCommit();
        return;
    }
    if (!text.empty()) {
        // A new composition: whatever the input method still had to commit came before it.
        st.lateCommit.clear();
        if (!st.composing) {
            st.composing = true;
            QueueKeyboardInput(WM_IME_STARTCOMPOSITION, 0, 0);
        }
        st.composition = text;
        QueueKeyboardInput(WM_IME_COMPOSITION, FirstCharCode(text), GCS_COMPSTR);
    } else if (st.composing) {
        EndComposition(CompositionEnd::Dropped);
    }
}

void HandleTextInput(const std::string& text)
{
    auto& st = S();
    if (text.empty())
        return;
    if (!st.composing && !st.lateCommit.empty() && text == st.lateCommit) {
        // The input method's commit of a syllable this layer already ended: typed once.
        st.lateCommit.clear();
        return;
    }
    if (st.composing)
        EndComposition(CompositionEnd::Result, text);
    QueueText(text);
    // The commit the keys awaiting it waited for came: they follow it.
    ReleaseInputAwaitingCommit();
}

namespace {

// Environment variables set for the scope's life, and put back as they were after it.
class EnvironmentSet {
public:
    EnvironmentSet(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            m_old.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            setenv(name, value, 1);
        }
    }
    ~EnvironmentSet()
    {
        for (const auto& [name, old] : m_old) {
            if (old)
                setenv(name, old->c_str(), 1);
            else
                unsetenv(name);
        }
    }
    EnvironmentSet(const EnvironmentSet&) = delete;
    EnvironmentSet& operator=(const EnvironmentSet&) = delete;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_old;
};

}  // namespace

// Where the desktop's input method is ibus or fcitx5 and answers, this layer drives it itself:
// SDL's own ibus support drops the keys ibus hands back, and SDL makes its fcitx5 input context
// once, so that an fcitx5 that restarts is never found again. SDL must then leave the input method
// alone: it looks for one once, as its video starts, and gives it up for good when that fails.
// While the video starts, SDL_IM_MODULE names ibus and IBUS_ADDRESS (which SDL reads as the name
// of ibus's address file) an address file with no address; the desktop's own values come back
// then, so that a restarted ibus-daemon is found where it writes its new address.
bool StartVideoWithInputMethod()
{
    auto& st = S();
    const platform::im::Sink sink{&OnImCommit, &OnImPreedit, &OnImForward, &OnImAnswer,
                                  &OnImContextGivenUp};
    st.imDriven = platform::im::Open(sink);
    bool started = false;
    if (st.imDriven) {
        const EnvironmentSet keepSdlAway{{"SDL_IM_MODULE", "ibus"}, {"IBUS_ADDRESS", "/dev/null"}};
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    } else {
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    // SDL turns its text input on with the video; where this layer drives the input method it
    // stays off (keys come in plain and go to the input method from here).
    if (st.imDriven && started)
        SDL_StopTextInput();
    return started;
}

}  // namespace platform::windowing

using namespace platform::windowing;

std::string platform::GetCompositionText()
{
    return S().composition;
}

bool platform::IsComposing()
{
    return S().composing;
}

bool platform::StartTextInput(HWND hwnd)
{
    auto& st = S();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        st.lastError = "no video: text input needs a display";
        return false;
    }
    if (!platform::GetHostSdlWindow(hwnd)) {
        st.lastError = "text input needs a window on the display";
        return false;
    }
    if (st.imDriven)
        st.textInput = true;
    else
        SDL_StartTextInput();
    return true;
}

void platform::StopTextInput()
{
    auto& st = S();
    if (st.imDriven) {
        st.textInput = false;
        platform::im::Reset();
        platform::im::FocusOut();
    } else if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_StopTextInput();
    }
    EndComposition(CompositionEnd::Untold);
}

bool platform::IsTextInputActive()
{
    if (S().imDriven)
        return S().textInput;
    return SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive() == SDL_TRUE;
}

bool platform::IsInputMethodDriven()
{
    return S().imDriven;
}
