// The lobby's money and reservation dialogs drawn on the real device from the generated tree and
// read back: at each edit box a frame of one colour around a well (edit boxes draw only their
// text), the field's name in ink left of it, and no name running into a control of the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CDXEdit.h"
#include "CDlgChargeMoney.h"
#include "CDlgExchangeMoney.h"
#include "CDlgReserveMachine.h"
#include "CXSpriteBatch.h"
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

class PlaceholderDialogTest : public LobbyTest {
protected:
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

}  // namespace
