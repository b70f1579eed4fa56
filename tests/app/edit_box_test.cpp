// Edit boxes on their hidden edit windows: byte limit, password mask, the digit-only filter, the
// parent's veto, blocking behind another modal dialog, focus, and IME composition from the
// platform's text-input events.
#include <gtest/gtest.h>

#include <cstring>

#include "CDXDialog.h"
#include "CDXEdit.h"
#include "platform/line_editor.h"
#include "platform/window_sdl.h"
#include "support/display_focus.h"
#include "widget_fixture.h"

namespace {

// The parent has id 2 at (10, 10) and is 400 by 200. Make puts edit id 3 at (5, 5) inside it, so
// the edit spans absolute (15, 15) to (215, 39).
class EditBoxTest : public WidgetTest {
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        MakeFont(m_font, 16);
        parent = new RecordingWnd();
        ASSERT_TRUE(parent->CreateWidget(10, 10, 400, 200, 2, root, 0, 255));
    }
    CDXEdit* Make(int maxLength, bool password = false)
    {
        CDXEdit* edit = parent->CreateEdit(3, &m_font, 5, 5, 200, 24, maxLength, password);
        // If creation fails, the test fails here, but Make still returns null to its caller.
        EXPECT_NE(edit, nullptr);
        return edit;
    }
    static void Type(CDXEdit* edit, const char* bytes)
    {
        // Each byte goes through uint8_t, so the bytes of a Hangul character reach wParam as 128
        // to 255, not as negative values.
        for (const char* p = bytes; *p; ++p)
            platform::SendMessage(edit->GetEditWindow(), WM_CHAR, static_cast<uint8_t>(*p), 1);
    }
    static void Key(CDXEdit* edit, int vk)
    {
        platform::SendMessage(edit->GetEditWindow(), WM_KEYDOWN, vk, 1);
    }
    // Runs the queued input to its windows, as the message pump does.
    static void Pump()
    {
        MSG m;
        // The loop stops after 1000 messages, so input that keeps posting cannot hang the test.
        // WM_QUIT is skipped, so a quit never reaches a window.
        for (int i = 0; i < 1000 && platform::PeekMessage(&m, true); ++i)
            if (m.message != WM_QUIT)
                platform::DispatchMessage(&m);
    }
    static void SdlText(uint32_t type, const char8_t* utf8)
    {
        SDL_Event e{};
        e.type = type;
        // Editing events and text-input events carry their text in different fields. The copy
        // stops one byte short of the size, so the zero from e{} ends the string.
        char* dst = type == SDL_TEXTEDITING ? e.edit.text : e.text.text;
        std::strncpy(dst, reinterpret_cast<const char*>(utf8), SDL_TEXTEDITINGEVENT_TEXT_SIZE - 1);
        platform::HandleSdlEvent(e);
    }

    CXFont m_font;
    RecordingWnd* parent = nullptr;
};

TEST_F(EditBoxTest, LimitCountsBytesAndNeverTakesHalfAHangulCharacter)
{
    // The limit is 5 bytes. "ab" takes 2 and 가 takes 2, reaching 4. The 2 bytes of 나 would make 6,
    // so it is dropped whole, and c fills byte 5.
    CDXEdit* edit = Make(5);
    Type(edit, "ab가나c");
    EXPECT_STREQ(edit->GetTextBuffer(), "ab가c");
    EXPECT_EQ(edit->GetSelEnd(), 5);
    // From caret 5, the first left steps over c to 4 and the second over both bytes of 가 to 2. The
    // backspace then removes b.
    Key(edit, VK_LEFT);
    Key(edit, VK_LEFT);  // over the pair
    EXPECT_EQ(edit->GetSelEnd(), 2);
    Type(edit, "\b");
    EXPECT_STREQ(edit->GetTextBuffer(), "a가c");
}

TEST_F(EditBoxTest, PasswordBoxShowsOneMaskPerCharacter)
{
    CDXEdit* edit = Make(20, true);
    Type(edit, "a가b");
    EXPECT_STREQ(edit->GetTextBuffer(), "a가b");
    // Four bytes hold three characters, so the mask is three stars.
    EXPECT_EQ(edit->GetShownText(), "***");
}

TEST_F(EditBoxTest, DigitOnlyBoxTakesDigitsAndControlKeysOnly)
{
    CDXEdit* edit = Make(20);
    edit->SetAllowed("0123456789");
    struct Case {
        UINT msg;
        int code;
        bool passes;
    };
    const Case cases[] = {
        {WM_CHAR, '1', true},        {WM_CHAR, '#', false},       {WM_CHAR, '$', false},
        {WM_CHAR, '.', false},       {WM_CHAR, 'a', false},       {WM_CHAR, '(', false},
        {WM_CHAR, VK_BACK, true},    {WM_CHAR, VK_RETURN, true},  {WM_KEYDOWN, VK_END, true},
        {WM_KEYDOWN, VK_HOME, true}, {WM_KEYDOWN, VK_LEFT, true}, {WM_KEYDOWN, VK_DELETE, true},
        {WM_KEYDOWN, 'A', false},    {WM_KEYDOWN, '5', true},     {WM_CHAR, 0xB0, true},
    };
    // A message passes when the parent's last recorded call is "char N" or "key N" for it. Editing
    // and navigation keys pass, as does the byte 0xB0 outside a composition.
    for (const Case& c : cases) {
        parent->calls.clear();
        platform::SendMessage(edit->GetEditWindow(), c.msg, static_cast<WPARAM>(c.code), 1);
        const std::string seen = (c.msg == WM_CHAR ? "char " : "key ") + std::to_string(c.code);
        EXPECT_EQ(!parent->calls.empty() && parent->calls.back() == seen, c.passes)
            << (c.msg == WM_CHAR ? "char " : "key ") << c.code;
    }
    edit->SetText("");
    Type(edit, "1#2$.3a");
    // Only the digits of the mixed input remain.
    EXPECT_STREQ(edit->GetTextBuffer(), "123");
    // While a syllable is composing, bytes of 128 and above are held back.
    platform::SendMessage(edit->GetEditWindow(), WM_IME_COMPOSITION, 0, GCS_COMPSTR);
    parent->calls.clear();
    platform::SendMessage(edit->GetEditWindow(), WM_CHAR, 0xB0, 1);
    EXPECT_TRUE(parent->calls.empty());
}

TEST_F(EditBoxTest, ParentCanSwallowKeysAndCharacters)
{
    CDXEdit* edit = Make(20);
    // With keyResult 0 the parent swallows every character. With 1 the characters reach the
    // buffer.
    parent->keyResult = 0;
    Type(edit, "ab");
    EXPECT_STREQ(edit->GetTextBuffer(), "");
    parent->keyResult = 1;
    Type(edit, "ab");
    EXPECT_STREQ(edit->GetTextBuffer(), "ab");
}

TEST_F(EditBoxTest, ModalDialogElsewhereBlocksTheBox)
{
    CDXEdit* edit = Make(20);
    auto* dialog = new CDXDialog();
    // The modal dialog sits on the root, apart from the edit's parent, and still blocks typing
    // into the edit.
    ASSERT_TRUE(dialog->CreateWidget(0, 0, 10, 10, 9, root, 0, 255));
    dialog->SetModal(true);
    Type(edit, "x");
    EXPECT_STREQ(edit->GetTextBuffer(), "");
    EXPECT_TRUE(edit->IsBlocked());
    // Only typing is held back: the box still sets and reads its own text.
    edit->SetText("ab");
    EXPECT_STREQ(edit->GetTextBuffer(), "ab");
    edit->SetText("");
    dialog->Show(false);
    // Hiding the dialog lifts the block right away.
    Type(edit, "x");
    EXPECT_STREQ(edit->GetTextBuffer(), "x");
    EXPECT_FALSE(edit->IsBlocked());
}

TEST_F(EditBoxTest, DeletedBoxTakesItsEditWindowAndEditorAlong)
{
    CDXEdit* edit = Make(20);
    HWND hwnd = edit->GetEditWindow();
    ASSERT_NE(platform::GetLineEditor(hwnd), nullptr);
    // The edit holds the focus when deleted. Deleting it removes its window and editor, gives the
    // focus back to the main window and leaves the parent with no children.
    edit->TakeFocus();
    delete edit;
    EXPECT_FALSE(platform::IsWindow(hwnd));
    EXPECT_EQ(platform::GetLineEditor(hwnd), nullptr);
    EXPECT_EQ(platform::GetFocus(), g_hDXWnd);
    EXPECT_TRUE(parent->GetChildren().empty());
}

TEST_F(EditBoxTest, ClickOrFocusEditGivesTheKeyboardFocusAndTellsTheParent)
{
    CDXEdit* edit = Make(20);
    EXPECT_FALSE(edit->HasKeyboardFocus());
    // (20, 20) falls inside the edit's absolute span from (15, 15) to (215, 39). The parent
    // records "focus 3".
    Click(20, 20);
    EXPECT_TRUE(edit->HasKeyboardFocus());
    EXPECT_EQ(parent->calls.back(), "focus 3");
    platform::SetFocus(g_hDXWnd);
    // FocusEdit leaves an edit under a disabled parent unfocused. Once the parent is enabled
    // again, the same call focuses it.
    parent->Enable(false);
    root->FocusEdit(3);
    EXPECT_FALSE(edit->HasKeyboardFocus());
    parent->Enable(true);
    root->FocusEdit(3);
    EXPECT_TRUE(edit->HasKeyboardFocus());
}

TEST_F(EditBoxTest, CompositionFromTextInputEvents)
{
    const IgnoreDisplayFocus quiet;
    CDXEdit* edit = Make(20);
    edit->TakeFocus();
    ASSERT_TRUE(edit->HasKeyboardFocus());
    Type(edit, "a");
    SdlText(SDL_TEXTEDITING, u8"ㄱ");
    Pump();
    // While a syllable composes, the state is 2, and the composing syllable already shows in the
    // buffer.
    EXPECT_EQ(edit->GetCompositionState(), 2);
    SdlText(SDL_TEXTEDITING, u8"가");
    Pump();
    EXPECT_STREQ(edit->GetTextBuffer(), "a가");
    SdlText(SDL_TEXTINPUT, u8"각");
    Pump();
    // A text-input event commits the syllable and moves the state to 3.
    EXPECT_EQ(edit->GetCompositionState(), 3);
    EXPECT_STREQ(edit->GetTextBuffer(), "a각");
    // A composition given up leaves the text as it was.
    SdlText(SDL_TEXTEDITING, u8"ㄴ");
    Pump();
    EXPECT_STREQ(edit->GetTextBuffer(), "a각ㄴ");
    SdlText(SDL_TEXTEDITING, u8"");
    Pump();
    EXPECT_STREQ(edit->GetTextBuffer(), "a각");
    EXPECT_EQ(edit->GetCompositionState(), 3);
}

}  // namespace
