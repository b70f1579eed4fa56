// The lobby's panels and dialogs drawn on the real device from the generated tree and read back:
// at each edit box a frame of one colour around a well (edit boxes draw only their text), the
// field's name in ink left of it, and no name running into a control of the dialog; texts clear of
// their frames and readable on their ground; the sound switches named; every reservation box
// drawn, ticked or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "CDXEdit.h"
#include "CDXLabel.h"
#include "CDXRadioButton.h"
#include "CDlgChargeMoney.h"
#include "CDlgExchangeMoney.h"
#include "CDlgMachineInfo.h"
#include "CDlgReserveMachine.h"
#include "CWndDeckLog.h"
#include "CWndGameChat.h"
#include "CWndGameChatList.h"
#include "CWndGameInfo.h"
#include "CWndGameLog.h"
#include "CWndGameNotice.h"
#include "CWndGamePrizeList.h"
#include "CXSpriteBatch.h"
#include "DialogFields.h"
#include "lobby_fixture.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Area {
    int left, top, right, bottom;  // right and bottom exclusive; empty when right <= left

    bool Empty() const { return right <= left; }
    bool Overlaps(const Area& o) const
    {
        return !Empty() && !o.Empty() && left < o.right && o.left < right && top < o.bottom &&
               o.top < bottom;
    }
};

Area AreaOf(const CDXWnd* w)
{
    return {w->AbsoluteX(), w->AbsoluteY(), w->AbsoluteX() + w->GetWidth(),
            w->AbsoluteY() + w->GetHeight()};
}

// The contrast ratio of two colours (1 to 21), from their relative luminance.
double Contrast(uint32_t a, uint32_t b)
{
    const auto luminance = [](uint32_t rgb) {
        const auto channel = [](uint32_t v) {
            const double c = double(v & 0xFF) / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a widget's drawing puts on the screen, pixel by pixel, over what it showed before a change.
struct Drawing {
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * kWidth + x] & 0xFFFFFF; }
};

// The area where two drawings differ (empty when they do not).
Area Changed(const Drawing& before, const Drawing& after)
{
    Area changed{kWidth, kHeight, 0, 0};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (before.At(x, y) != after.At(x, y)) {
                changed.left = std::min(changed.left, x);
                changed.right = std::max(changed.right, x + 1);
                changed.top = std::min(changed.top, y);
                changed.bottom = std::max(changed.bottom, y + 1);
            }
    return changed;
}

// From (x, y) rightwards, the first pixel that is not the colour at (x, y): the frame of the well
// that (x, y) lies in.
int FrameRightOf(const Drawing& drawing, int x, int y)
{
    const uint32_t well = drawing.At(x, y);
    while (x < kWidth - 1 && drawing.At(x, y) == well)
        ++x;
    return x;
}

class PlaceholderDialogTest : public LobbyTest {
protected:
    Drawing Draw(CDXWnd* widget) { return {Drawn(widget)}; }

    // The dialog alone drawn into a target of the virtual screen's size, read back.
    std::vector<uint32_t> Drawn(CDXWnd* dialog)
    {
        std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
        HTARGET target = s_dev->Target_Create(kWidth, kHeight, false, GPU_FORMAT_A8R8G8B8);
        EXPECT_NE(target, nullptr);
        if (!target)
            return pixels;
        EXPECT_TRUE(s_dev->Gfx_BeginScene(target));
        s_dev->Gfx_Clear(0);
        s_dev->GetSpriteBatch()->Begin(CXSPRITE_ALPHABLEND);
        dialog->Draw();
        s_dev->GetSpriteBatch()->End();
        s_dev->Gfx_EndScene(false);
        GpuRect all{0, 0, kWidth, kHeight};
        EXPECT_TRUE(
            s_dev->GetGpu()->ReadPixels(s_dev->Target_GetTexture(target), &all, pixels.data()));
        s_dev->Target_Free(target);
        return pixels;
    }
};

// Text ink of the placeholder's names: light on the dark dialog fill.
bool Ink(uint32_t argb)
{
    return ((argb >> 16) & 0xFF) > 0xC0 && ((argb >> 8) & 0xFF) > 0xC0 && (argb & 0xFF) > 0xC0;
}

TEST_F(PlaceholderDialogTest, EditsHaveAFrameAndANameThatCoversNoControl)
{
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    struct Case {
        const char* name;
        CDXWnd* dialog;
        std::vector<CDXEdit*> edits;
    };
    CDlgChargeMoney* charge = lobby->GetChargeDialog();
    CDlgExchangeMoney* exchange = lobby->GetExchangeDialog();
    CDlgReserveMachine* reserve = lobby->GetReserveMachine();
    ASSERT_TRUE(charge && exchange && reserve);
    std::vector<CDXEdit*> exchangeEdits;
    for (int i = 0; i < CDlgExchangeMoney::kEdits; ++i)
        exchangeEdits.push_back(exchange->GetEdit(i));
    const Case cases[] = {
        {"charge", charge, {charge->GetAmountEdit(), charge->GetSenderEdit()}},
        {"exchange", exchange, exchangeEdits},
        {"reservation", reserve, {reserve->GetHoursEdit()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.dialog->Show(true);
        ASSERT_TRUE(c.dialog->IsVisible());
        const std::vector<uint32_t> pixels = Drawn(c.dialog);
        c.dialog->Show(false);
        const auto at = [&](int x, int y) { return pixels[size_t(y) * kWidth + x] & 0xFFFFFF; };
        const Area dialog = AreaOf(c.dialog);
        std::vector<Area> controls;
        for (const CDXWnd* child : c.dialog->GetChildren())
            if (child->IsVisible())
                controls.push_back(AreaOf(child));
        for (CDXEdit* edit : c.edits) {
            ASSERT_NE(edit, nullptr);
            const Area field = AreaOf(edit);
            SCOPED_TRACE("edit " + std::to_string(edit->GetId()));
            // A frame: the four corners one colour, unlike the well inside and the fill outside.
            const uint32_t frame = at(field.left, field.top);
            EXPECT_EQ(at(field.right - 1, field.top), frame);
            EXPECT_EQ(at(field.left, field.bottom - 1), frame);
            EXPECT_EQ(at(field.right - 1, field.bottom - 1), frame);
            const uint32_t well = at(field.right - 4, (field.top + field.bottom) / 2);
            EXPECT_NE(well, frame);
            EXPECT_NE(at(field.left - 1, field.top - 1), frame) << "no frame outside the box";
            EXPECT_NE(at(field.left - 1, field.top - 1), well);

            // The name: ink in the row left of the field, from the control to its left (or the
            // dialog's edge), touching no control of the dialog.
            int from = dialog.left + 2;
            for (const Area& other : controls)
                if (other.right <= field.left && other.top < field.bottom &&
                    field.top < other.bottom)
                    from = std::max(from, other.right);
            Area name{field.left, field.bottom, from, field.top};
            for (int y = field.top; y < field.bottom; ++y)
                for (int x = from; x < field.left; ++x)
                    if (Ink(pixels[size_t(y) * kWidth + x])) {
                        name.left = std::min(name.left, x);
                        name.right = std::max(name.right, x + 1);
                        name.top = std::min(name.top, y);
                        name.bottom = std::max(name.bottom, y + 1);
                    }
            ASSERT_FALSE(name.Empty()) << "no name left of the field";
            EXPECT_LT(name.right, field.left) << "the name runs into its field";
            for (const Area& other : controls)
                EXPECT_FALSE(name.Overlaps(other))
                    << "the name covers the control at (" << other.left << ", " << other.top << ")";
        }
    }
}

// A text a control sets flush against its field's right edge (money and amounts are right-aligned)
// keeps a few pixels of the well between its last ink and the frame.
TEST_F(PlaceholderDialogTest, RightAlignedTextsStayClearOfTheirFrames)
{
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    CWndGameInfo* info = lobby->GetInfo();
    CDlgChargeMoney* charge = lobby->GetChargeDialog();
    CDlgExchangeMoney* exchange = lobby->GetExchangeDialog();
    struct Case {
        const char* name;
        CDXWnd* drawn;  // what is drawn: the panel or the dialog
        CDXWnd* field;
        std::function<void(const char*)> set;
    };
    const Case cases[] = {
        {"money", info, info->GetMoneyLabel(),
         [&](const char* t) { info->GetMoneyLabel()->SetText(t); }},
        {"gift tickets", info, info->GetTicketLabel(),
         [&](const char* t) { info->GetTicketLabel()->SetText(t); }},
        {"charge amount", charge, charge->GetAmountEdit(),
         [&](const char* t) { charge->GetAmountEdit()->SetText(t); }},
        {"exchange amount", exchange, exchange->GetEdit(0),
         [&](const char* t) { exchange->GetEdit(0)->SetText(t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.drawn->Show(true);
        c.set("");
        const Drawing empty = Draw(c.drawn);
        c.set("1990000");
        const Drawing text = Draw(c.drawn);
        c.drawn->Show(false);
        const Area field = AreaOf(c.field);
        const Area ink = Changed(empty, text);
        ASSERT_FALSE(ink.Empty()) << "the text is not drawn";
        const int frame =
            FrameRightOf(empty, (field.left + field.right) / 2, (field.top + field.bottom) / 2);
        EXPECT_GE(frame - ink.right, 3)
            << "the text ends at x " << ink.right - 1 << ", the frame stands at x " << frame;
    }
}

// The chat area: a frame around the line the player types; the chat lines and the prize list on a
// ground where every colour they are drawn in reads (3:1 at least, the least any text may have).
TEST_F(PlaceholderDialogTest, ChatLinesReadOnTheirGroundAndTheInputLineHasAFrame)
{
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    CWndGameChat* chat = lobby->GetChat();
    chat->GetWelcomeLine()->Show(false);
    const Drawing drawn = Draw(chat);
    const Area panel = AreaOf(chat);
    const uint32_t fill = drawn.At(panel.left + 4, panel.top + 4);

    const Area input = AreaOf(chat->GetEdit());
    const int middle = (input.top + input.bottom) / 2;
    const uint32_t well = drawn.At(input.left + 2, middle);
    EXPECT_NE(well, fill) << "the input line lies on the panel's fill";
    int edge = input.left + 2;
    while (edge > panel.left && drawn.At(edge, middle) == well)
        --edge;
    EXPECT_GT(edge, panel.left + 2) << "no frame left of the input line";
    EXPECT_NE(drawn.At(edge, middle), fill) << "no frame left of the input line";
    EXPECT_EQ(drawn.At(FrameRightOf(drawn, input.left + 2, middle), middle), drawn.At(edge, middle))
        << "the frame's two sides differ";

    const uint32_t colours[] = {CWndGameChatList::TypeColour(1), CWndGameChatList::TypeColour(2),
                                CWndGameChatList::TypeColour(3), CWndGameChatList::TypeColour(4),
                                0xFFFF0000};
    for (const CDXWnd* list : {static_cast<const CDXWnd*>(chat->GetChatList()),
                               static_cast<const CDXWnd*>(chat->GetPrizeList())}) {
        const Area area = AreaOf(list);
        SCOPED_TRACE("list at y " + std::to_string(area.top));
        for (int y = area.top + 4; y < area.bottom - 4; y += 8) {
            const uint32_t ground = drawn.At((area.left + area.right) / 2, y);
            for (uint32_t colour : colours)
                EXPECT_GE(Contrast(colour & 0xFFFFFF, ground), 3.0)
                    << std::hex << "colour " << colour << " on " << ground;
        }
    }
}

// The four sound switches each carry their deck's name above them, between the panel's notice line
// and the switch, and the row its name at its left.
TEST_F(PlaceholderDialogTest, SoundSwitchesAreNamed)
{
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    CWndGameInfo* info = lobby->GetInfo();
    info->GetNoticeLine()->Show(false);
    const Drawing drawn = Draw(info);
    const Area notice = AreaOf(info->GetNoticeLine());
    const auto inkIn = [&](const Area& a) {
        int count = 0;
        for (int y = a.top; y < a.bottom; ++y)
            for (int x = a.left; x < a.right; ++x)
                count += Ink(drawn.At(x, y));
        return count;
    };
    const Area first = AreaOf(info->GetSoundSwitch(0));
    EXPECT_GT(inkIn({info->AbsoluteX() + 4, first.top, first.left - 2, first.bottom}), 20)
        << "no name left of the row";
    for (int k = 0; k < CWndGameInfo::kSoundSwitches; ++k) {
        SCOPED_TRACE(k);
        const Area sw = AreaOf(info->GetSoundSwitch(k));
        EXPECT_GT(inkIn({sw.left, notice.bottom, sw.right, sw.top}), 20) << "no name above";
    }
    EXPECT_EQ(inkIn(notice), 0) << "a name runs into the notice line";
}

// Every deck of the reservation dialog shows its box: ticked where a machine can be reserved,
// unticked (and told apart) where the deck has none. The deck check's picture set has only its
// ticked frame, so a box the player unticks draws the same empty well as a disabled one: the
// machine number above it is what tells that deck can still be ticked.
TEST_F(PlaceholderDialogTest, ReservationBoxesShowTickedAndUnticked)
{
    SetRow(0, 2, 42);
    SetRow(1, 0, 0);
    SetRow(2, 4, 7);
    g_MachineTable.m_aRows[3].m_nIndex = -1;
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    CDlgReserveMachine* reserve = lobby->GetReserveMachine();
    reserve->Show(true);
    Box()->Show(false);  // no connection: the status request could not go out
    reserve->RefreshDecks();
    const Drawing drawn = Draw(reserve);
    std::vector<uint32_t> ticked, unticked;
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        CDXRadioButton* box = reserve->GetCheck(k);
        const Area a = AreaOf(box);
        const uint32_t around = drawn.At(a.left - 3, a.top - 3);
        const uint32_t inside = drawn.At(a.left + 4, a.top + 4);
        EXPECT_NE(inside, around) << "nothing drawn where the box is";
        EXPECT_NE(drawn.At(a.left, a.top), around) << "no edge";
        (box->IsChecked() ? ticked : unticked).push_back(inside);
    }
    ASSERT_EQ(ticked.size(), 2u);
    ASSERT_EQ(unticked.size(), 2u);
    EXPECT_NE(ticked[0], unticked[0]) << "ticked and unticked look alike";

    // The player clicks deck 1's ticked box and deck 2's disabled one, through the main window.
    for (int k : {0, 1}) {
        const Area a = AreaOf(reserve->GetCheck(k));
        const LPARAM at = MAKELPARAM(int((a.left + a.right) / 2 / g_fPointerScaleX),
                                     int((a.top + a.bottom) / 2 / g_fPointerScaleY));
        g_pGameMain->WndProc(g_hWndMain, WM_LBUTTONDOWN, 0, at);
        g_pGameMain->WndProc(g_hWndMain, WM_LBUTTONUP, 0, at);
        PumpMessages();
    }
    ASSERT_FALSE(reserve->GetCheck(0)->IsChecked()) << "the click did not reach the box";
    ASSERT_FALSE(reserve->GetCheck(1)->IsChecked());
    const Drawing after = Draw(reserve);
    reserve->Show(false);
    const Area unticked0 = AreaOf(reserve->GetCheck(0));
    const Area disabled1 = AreaOf(reserve->GetCheck(1));
    EXPECT_EQ(after.At(unticked0.left + 4, unticked0.top + 4),
              after.At(disabled1.left + 4, disabled1.top + 4))
        << "the unticked box shows the empty well, as the disabled one does";
    // What tells them apart: deck 1's machine number above its box, nothing above deck 2's.
    const auto marked = [&](int k) {
        const DialogField& f = DialogFields::kReserveMachines[k];
        const int left = reserve->AbsoluteX() + f.x, top = reserve->AbsoluteY() + f.y;
        const uint32_t well = after.At(left + 3, top + 3);
        int count = 0;  // inside the well's frame
        for (int y = top + 3; y < top + f.height - 3; ++y)
            for (int x = left + 3; x < left + f.width - 3; ++x)
                count += after.At(x, y) != well;
        return count;
    };
    EXPECT_GT(marked(0), 50) << "no machine number above the box the player unticked";
    EXPECT_EQ(marked(1), 0) << "a machine number above the deck that has no machine";
}

// The machine information's logs: each log's texts, the widest amounts included, lie inside its
// well's frame, and every game type's colour reads on that well.
TEST_F(PlaceholderDialogTest, MachineLogTextsStayInsideTheirWells)
{
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    CDlgMachineInfo* dialog = lobby->GetMachineInfo();
    dialog->Show(true);
    const Drawing empty = Draw(dialog);
    const int top = dialog->AbsoluteY();
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        dialog->Show(false);
        dialog->Show(true);  // every log emptied
        for (int type = 1; type <= 4; ++type)
            if (k < 4)
                dialog->GetDeckLog(k)->AddRow(type, 12, 31, 23, 59, 0, 3, 99999999);
            else
                dialog->GetGameLog()->AddRow(type, 999, 12, 31, 23, 59, 0, 3, 99999999);
        const Drawing rows = Draw(dialog);
        const CDXWnd* log = k < 4 ? static_cast<CDXWnd*>(dialog->GetDeckLog(k))
                                  : static_cast<CDXWnd*>(dialog->GetGameLog());
        const Area area = AreaOf(log);
        const Area ink = Changed(empty, rows);
        ASSERT_FALSE(ink.Empty());
        const int above = top + 160;  // inside the well, over the first row
        const int frameRight = FrameRightOf(empty, area.left + 20, above);
        int frameLeft = area.left + 20;
        const uint32_t well = empty.At(frameLeft, above);
        while (frameLeft > 0 && empty.At(frameLeft, above) == well)
            --frameLeft;
        EXPECT_GT(ink.left, frameLeft) << "a text crosses the well's left frame";
        EXPECT_LT(ink.right, frameRight)
            << "a text crosses the well's right frame at x " << frameRight;
        for (int type = 1; type <= 4; ++type)
            EXPECT_GE(Contrast(CWndGameChatList::TypeColour(type) & 0xFFFFFF, well), 3.0) << type;
    }
    dialog->Show(false);
}

}  // namespace
