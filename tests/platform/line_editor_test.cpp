// The line editor behind hidden edit windows: byte limit, double-byte characters, caret and
// selection keys, composition; and the edit window fed by SDL text-input events.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/line_editor.h"
#include "platform/window_sdl.h"
#include "support/display_focus.h"

namespace {

using platform::LineEditor;

// Script letters: c<byte> types a byte, L/R/H/E/D are Left/Right/Home/End/Delete, l/r are
// Shift+Left/Shift+Right, B is Backspace, s<digit><digit> sets the selection, [ starts a
// composition, {xxxx} updates it with the hex code, ] ends it.
void Play(LineEditor& ed, const std::string& script)
{
    // Letters are read left to right; a letter that takes an argument moves i past it, so the
    // loop's ++i lands on the next letter.
    for (size_t i = 0; i < script.size(); ++i) {
        switch (script[i]) {
        case 'c':
            // The pre-increment takes the following script character as the byte, so "ca" types
            // 'a' and the loop goes on after it.
            ed.Char(static_cast<uint8_t>(script[++i]));
            break;
        case 'L':
            ed.KeyDown(VK_LEFT, false);
            break;
        case 'R':
            ed.KeyDown(VK_RIGHT, false);
            break;
        case 'l':
            ed.KeyDown(VK_LEFT, true);
            break;
        case 'r':
            ed.KeyDown(VK_RIGHT, true);
            break;
        case 'H':
            ed.KeyDown(VK_HOME, false);
            break;
        case 'E':
            ed.KeyDown(VK_END, false);
            break;
        case 'D':
            ed.KeyDown(VK_DELETE, false);
            break;
        case 'B':
            // Backspace arrives as byte 8 through Char, not as a key; the control-code case shows
            // 8 is the only control byte the editor acts on.
            ed.Char(8);
            break;
        case '[':
            ed.CompositionStart();
            break;
        case '{': {
            // The digits between the braces are read as hex, so "{B0A1}" sends 0xB0A1; "{0}" sends
            // zero, which the cases use to cancel the shown syllable.
            const size_t close = script.find('}', i);
            ed.CompositionUpdate(static_cast<uint32_t>(
                std::stoul(script.substr(i + 1, close - i - 1), nullptr, 16)));
            // Setting i to the closing brace lets the loop's increment step past it.
            i = close;
            break;
        }
        case ']':
            ed.CompositionEnd();
            break;
        case 's':
            // Each offset is one digit, so scripts can only select within bytes 0 to 9.
            ed.SetSel(script[i + 1] - '0', script[i + 2] - '0');
            i += 2;
            break;
        default:
            // FAIL returns from Play, so the rest of the script is skipped, but the caller's
            // checks still run and fail against the partial text.
            FAIL() << "bad script letter " << script[i];
        }
    }
}

// "가" is B0 A1, "나" is B3 AA, "각" is B0 A2 in CP949.
std::string Typed(const char* bytes)
{
    std::string s;
    // Each byte becomes "c" plus that byte, so "a가" yields c a, c B0, c A1.
    for (const char* p = bytes; *p; ++p)
        s += std::string("c") + *p;
    return s;
}

TEST(LineEditor, EditingScripts)
{
    struct Case {
        const char* name;
        size_t limit;
        std::string script;
        std::string text;
        size_t selStart, selEnd;
    };
    // In the first case, with limit 5: a and b take 2 bytes and 가 brings the count to 4. 나 would
    // need 6, so the whole pair is refused, and c brings it to 5 with the caret at 5.
    const std::vector<Case> cases = {
        {"hangul does not fit the last byte", 5, Typed("ab가나c"), "ab가c", 5, 5},
        {"hangul fills the limit exactly", 4, Typed("ab가c"), "ab가", 4, 4},
        {"backspace takes the whole pair", 10, Typed("a가") + "B", "a", 1, 1},
        {"left steps over the pair", 10, Typed("a가") + "L" + Typed("x"), "ax가", 2, 2},
        {"right steps over the pair", 10, Typed("가b") + "HR" + Typed("x"), "가xb", 3, 3},
        {"delete takes the pair after the caret", 10, Typed("a가b") + "HRD", "ab", 1, 1},
        {"shift-left selects the pair, typing replaces it", 10, Typed("a가") + "l" + Typed("z"),
         "az", 2, 2},
        {"selection then left collapses to its start", 10, Typed("abc") + "llL", "abc", 1, 1},
        {"lead byte without trail is dropped", 10,
         "c\xB0"
         "c\x20"
         "cq",
         " q", 2, 2},
        {"control codes other than backspace are ignored", 10,
         "c\x09"
         "c\x0D"
         "c\x1B"
         "ca",
         "a", 1, 1},
        {"composition shows the syllable and ends clean", 10,
         Typed("a") + "[{B0A1}{B0A2}]" + Typed("각"), "a각", 3, 3},
        {"cancelled composition leaves nothing", 10, Typed("a") + "[{B0A1}{0}]", "a", 1, 1},
        {"composition over the limit shows nothing", 2, Typed("ab") + "[{B0A1}", "ab", 2, 2},
        {"composition replaces the selection", 10, Typed("abc") + "l[{B0A1}", "ab가", 4, 4},
        {"typing during a composition keeps the syllable before the byte", 10,
         Typed("a") + "[{B0A1}" + Typed("b"), "a가b", 4, 4},
        {"...and a late end of that composition takes nothing away", 10,
         Typed("a") + "[{B0A1}" + Typed("b") + "]", "a가b", 4, 4},
        {"syllable follows a selection moved while none was shown", 10,
         Typed("abc") + "[{0}s00{B0A1}", "가abc", 2, 2},
        {"...and ending that composition removes only the syllable", 10,
         Typed("abc") + "[{0}s00{B0A1}]", "abc", 0, 0},
        {"a caret key keeps the syllable, then moves", 10, Typed("a") + "[{B0A1}L", "a가", 1, 1},
        {"delete keeps the syllable, then deletes after the caret", 10, Typed("ab") + "L[{B0A1}D",
         "a가", 3, 3},
    };
    for (const auto& c : cases) {
        // A fresh editor per case keeps the text, limit and any open composition from leaking
        // between cases.
        LineEditor ed;
        ed.SetLimit(c.limit);
        Play(ed, c.script);
        EXPECT_EQ(ed.Text(), c.text) << c.name;
        EXPECT_EQ(ed.SelStart(), c.selStart) << c.name;
        EXPECT_EQ(ed.SelEnd(), c.selEnd) << c.name;
    }
}

TEST(LineEditor, SetTextAndSelectionKeepCharactersWhole)
{
    LineEditor ed;
    ed.SetLimit(3);
    // Limit 3 fits a plus 가 (3 bytes); 나 would need 5, so it is cut whole, not split.
    ed.SetText("a가나");
    EXPECT_EQ(ed.Text(), "a가");
    ed.SetLimit(10);
    ed.SetText("x\xB0"
               "\x20"
               "가");  // a lone lead byte is dropped
    EXPECT_EQ(ed.Text(), "x 가");
    // The bytes are x, space, B0, A1; offset 3 lies between B0 and A1, so the caret moves back to
    // 2.
    ed.SetSel(3, 3);  // inside the pair: snapped to its start
    EXPECT_EQ(ed.Caret(), 2u);
    // An end of -1 selects to the end of the text, here 4 bytes.
    ed.SetSel(0, -1);
    EXPECT_EQ(ed.SelEnd(), 4u);
    // Characters, not bytes: x, space and 가 count 3 against 4 bytes.
    EXPECT_EQ(ed.CharCount(), 3u);
    // The first 3 bytes would cut 가 after its lead byte, so only 2 bytes form whole characters.
    EXPECT_EQ(ed.WholePrefix(3), 2u);
}

TEST(LineEditor, PasswordBoxMasksAndTakesNoComposition)
{
    // True makes a password box: the text shows as '*' and the composition below is refused,
    // leaving only the typed bytes.
    LineEditor ed(true);
    EXPECT_EQ(ed.PasswordChar(), '*');
    Play(ed, Typed("pw") + "[{B0A1}");
    EXPECT_FALSE(ed.Composing());
    EXPECT_EQ(ed.Text(), "pw");
}

class EditWindowTest : public ::testing::Test {
protected:
    static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        return platform::DefWindowProc(h, m, w, l);
    }
    void SetUp() override
    {
        // Empties the queue so messages left by an earlier test are not dispatched into this one.
        platform::ResetMessageQueue();
        WindowCreateInfo info;
        info.title = "edit";
        info.style = WS_POPUP;
        info.width = 100;
        info.height = 100;
        info.proc = &Proc;
        top = platform::CreateWindow(info);
        ASSERT_NE(top, nullptr);
        edit = platform::CreateLineEdit(top, ES_AUTOHSCROLL);
        ASSERT_NE(edit, nullptr);
        // The SDL text events below reach the window with the focus, so the edit must hold it.
        platform::SetFocus(edit);
        // Clears the messages from creation and focus before each test starts.
        Drain();
    }
    void TearDown() override
    {
        platform::DestroyWindow(top);
        platform::DestroyRetiredWindows();
        platform::ResetMessageQueue();
    }
    void Drain()
    {
        MSG m;
        // Stops when the queue is empty or at WM_QUIT; TranslateMessage runs before each dispatch,
        // as in a program's own loop.
        while (platform::PeekMessage(&m, true) && m.message != WM_QUIT) {
            platform::TranslateMessage(&m);
            platform::DispatchMessage(&m);
        }
    }
    void Editing(const char8_t* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        // The event is zeroed and at most size-1 bytes are copied, so the last byte stays a
        // terminator even for long text.
        std::strncpy(e.edit.text, reinterpret_cast<const char*>(utf8), sizeof e.edit.text - 1);
        platform::HandleSdlEvent(e);
    }
    void Input(const char8_t* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, reinterpret_cast<const char*>(utf8), sizeof e.text.text - 1);
        platform::HandleSdlEvent(e);
    }
    std::string Text()
    {
        char buf[64];
        platform::SendMessage(edit, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf));
        return buf;
    }
    HWND top = nullptr;
    HWND edit = nullptr;
    const IgnoreDisplayFocus quiet;  // a focus loss would end the compositions under test
};

TEST_F(EditWindowTest, TextInputEventsComposeThenCommit)
{
    Input(u8"a");
    Editing(u8"ㄱ");
    // Each editing event replaces the shown syllable: ㄱ is replaced by 가, not appended after it.
    Editing(u8"가");
    Drain();
    EXPECT_EQ(Text(), "a가");
    EXPECT_TRUE(platform::GetLineEditor(edit)->Composing());
    // A text-input event commits the final syllable in place of the shown one and ends the
    // composition.
    Input(u8"각");
    Drain();
    EXPECT_EQ(Text(), "a각");
    EXPECT_FALSE(platform::GetLineEditor(edit)->Composing());
    Editing(u8"ㄴ");
    // An empty editing string takes back the shown ㄴ and leaves the committed text unchanged.
    Editing(u8"");
    Drain();
    EXPECT_EQ(Text(), "a각");
}

TEST_F(EditWindowTest, MessagesSetLimitTextAndSelection)
{
    platform::SendMessage(edit, EM_LIMITTEXT, 3, 0);
    // With the limit at 3, a and b take 2 bytes; 가 would need 4, so it is dropped whole.
    Input(u8"ab가");
    Drain();
    EXPECT_EQ(Text(), "ab");
    platform::SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("가나"));
    EXPECT_EQ(Text(), "가");
    int s = -1, e = -1;
    platform::SendMessage(edit, EM_SETSEL, 0, -1);
    platform::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s),
                          reinterpret_cast<LPARAM>(&e));
    EXPECT_EQ(s, 0);
    // Offsets count bytes, so the single syllable 가 ends at 2.
    EXPECT_EQ(e, 2);
    char small[2];
    // A 2-byte buffer leaves room for one byte and the terminator. Half of 가 is never copied, so
    // the call returns 0 and writes an empty string.
    EXPECT_EQ(
        platform::SendMessage(edit, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 0);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(platform::SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0), 0);
}

}  // namespace
