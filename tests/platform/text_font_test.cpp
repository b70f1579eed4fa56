// GDI-like text: face lookup (private, installed, fallback), GDI's size conventions, extents and
// the placement of Korean text drawn into 32-bit surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"

namespace {

// Every Surface starts filled with this colour, and Ink treats any other value as drawn. It
// differs from each text and background colour the tests set (0x000000, 0xFFFFFF, 0x12AB34,
// 0x0000FF), and its top byte is 0, which the antialiasing test expects to stay 0.
constexpr uint32_t kKey = 0x010101;

// Builds a font request that always uses the Hangul character set. The height follows the sign
// convention tested below: positive for the cell height, negative for the character height. Weight
// and quality default to 400 and 0.
TextFontDesc Desc(const char* face, int32_t height, int32_t weight = 400, uint8_t quality = 0)
{
    TextFontDesc d;
    // At most sizeof(faceName) - 1 bytes are copied, so a longer face name is cut short rather
    // than running past the field.
    std::strncpy(d.faceName, face, sizeof(d.faceName) - 1);
    d.height = height;
    d.weight = weight;
    d.charSet = TEXT_CHARSET_HANGUL;
    d.quality = quality;
    return d;
}

std::string Lower(std::string s)
{
    // Each byte goes through unsigned char because std::tolower on a negative char other than EOF
    // is undefined, and font paths may hold non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// A surface filled with the key colour, a DC on it and a font selected.
struct Surface {
    int32_t w, h;
    // Set by CreateBitmap to the bitmap's pixels, row-major with w values per row; it is used only
    // while bitmap lives.
    uint32_t* px = nullptr;
    TextBitmap bitmap;
    TextDC dc;
    TextFont font;

    Surface(int32_t width, int32_t height, const TextFontDesc& desc) : w(width), h(height)
    {
        bitmap = platform::CreateBitmap(w, h, &px);
        // The fill comes before anything is drawn, so Ink can tell touched pixels from untouched
        // ones.
        std::fill(px, px + static_cast<size_t>(w) * h, kKey);
        dc = platform::CreateDC();
        font = platform::CreateFont(desc);
        platform::SelectBitmap(dc, bitmap);
        platform::SelectFont(dc, font);
        // Transparent mode leaves the background alone, so only glyph pixels leave the key colour;
        // the opaque test switches the mode on its own surface.
        platform::SetBkMode(dc, TEXT_BK_TRANSPARENT);
        platform::SetTextColor(dc, 0x000000);
    }
    ~Surface()
    {
        platform::DeleteDC(dc);
        platform::DeleteFont(font);
        platform::DeleteBitmap(bitmap);
    }
    // There is no bounds check, so callers keep 0 <= x < w and 0 <= y < h; the size_t cast keeps y
    // * w from overflowing int.
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }

    // Bounding box of the pixels that are no longer the key colour; right/bottom exclusive.
    TextRect Ink() const
    {
        // The box starts inverted, so a surface with no drawn pixel returns left >= right, which
        // the tests read as nothing drawn. A single changed pixel at (5, 3) gives {5, 3, 6, 4}.
        TextRect r{w, h, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (At(x, y) != kKey) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
        return r;
    }
};

}  // namespace

TEST(TextFont, KoreanFacesResolveToInstalledPrivateOrFallbackFiles)
{
    TextFont nanum = platform::CreateFont(Desc("나눔고딕", -16));
    ASSERT_NE(nanum, nullptr);
    // Kept for two uses: to read the bytes of the private copy, and to compare against once that
    // copy is removed.
    const std::string nanumFile = platform::GetFontFile(nanum);
    EXPECT_NE(Lower(nanumFile).find("nanumgothic"), std::string::npos) << nanumFile;

    // A face that is not installed falls back to a face that covers Korean.
    TextFont gulim = platform::CreateFont(Desc("굴림", -12));
    ASSERT_NE(gulim, nullptr);
    // Only "nanum" is required here, a looser match than for the installed face above.
    EXPECT_NE(Lower(platform::GetFontFile(gulim)).find("nanum"), std::string::npos)
        << platform::GetFontFile(gulim);
    platform::DeleteFont(gulim);

    // A private copy is found first, by its Korean family name, and forgotten when removed.
    int local = 0;
    // The copy's name is built from a prefix and the address of a local; the sharing test uses
    // another prefix, so the two copies never share a path.
    const std::string copy = testing::TempDir() + "text_font_test_" +
                             std::to_string(reinterpret_cast<uintptr_t>(&local)) + ".ttf";
    const auto bytes = platform::ReadWholeFile(nanumFile);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_TRUE(platform::WriteFileAtomic(copy, bytes->data(), bytes->size()));
    // The return is at least 1 for a readable font file and 0 for a missing path, as checked
    // below.
    EXPECT_GE(platform::AddFontFile(copy.c_str()), 1);
    // The Korean family name, the Latin one and its lower-case form all resolve to the copy, so
    // the private file wins over the installed one under each spelling.
    for (const char* face : {"나눔고딕", "NanumGothic", "nanumgothic"}) {
        TextFont f = platform::CreateFont(Desc(face, -16));
        ASSERT_NE(f, nullptr) << face;
        EXPECT_EQ(std::string(platform::GetFontFile(f)), copy) << face;
        platform::DeleteFont(f);
    }
    EXPECT_TRUE(platform::RemoveFontFile(copy.c_str()));
    // A second removal of the same path reports false.
    EXPECT_FALSE(platform::RemoveFontFile(copy.c_str()));
    TextFont after = platform::CreateFont(Desc("나눔고딕", -16));
    // Once the copy is removed, lookup goes back to the installed file recorded at the start.
    EXPECT_EQ(std::string(platform::GetFontFile(after)), nanumFile);
    platform::DeleteFont(after);
    EXPECT_EQ(platform::AddFontFile((copy + ".missing").c_str()), 0);
    platform::DeleteFile(copy);
    platform::DeleteFont(nanum);
}

// The mappings of `path` in this process's address space.
static int MappingsOf(const std::string& path)
{
    // Each line of /proc/self/maps is one mapping; a line counts when the path appears anywhere in
    // it.
    std::ifstream maps("/proc/self/maps");
    int count = 0;
    for (std::string line; std::getline(maps, line);)
        if (line.find(path) != std::string::npos)
            ++count;
    return count;
}

// Fonts of one file read it through one mapping (each mapping counts its pages in the resident
// memory again), which goes with the last of them.
TEST(TextFont, FontsOfOneFileShareOneMapping)
{
    TextFont installed = platform::CreateFont(Desc("나눔고딕", -16));
    ASSERT_NE(installed, nullptr);
    // The installed file's bytes become a private copy, so the mapping count below sees only fonts
    // this test creates.
    const auto bytes = platform::ReadWholeFile(platform::GetFontFile(installed));
    platform::DeleteFont(installed);
    ASSERT_TRUE(bytes.has_value());
    int local = 0;
    const std::string copy = testing::TempDir() + "text_font_share_" +
                             std::to_string(reinterpret_cast<uintptr_t>(&local)) + ".ttf";
    ASSERT_TRUE(platform::WriteFileAtomic(copy, bytes->data(), bytes->size()));
    ASSERT_GE(platform::AddFontFile(copy.c_str()), 1);

    std::vector<TextFont> fonts;
    // Four character heights and one cell height in bold give different sizes and weights that
    // must still all come from the copy's file.
    for (int32_t height : {-12, -16, -20, -24, 30})
        fonts.push_back(platform::CreateFont(Desc("나눔고딕", height, height > 0 ? 700 : 400)));
    for (TextFont f : fonts) {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::string(platform::GetFontFile(f)), copy);
    }
    EXPECT_EQ(MappingsOf(copy), 1);
    for (TextFont f : fonts)
        platform::DeleteFont(f);
    // The mapping goes with the last font while the file is still registered, so registration
    // alone keeps no mapping.
    EXPECT_EQ(MappingsOf(copy), 0);
    EXPECT_TRUE(platform::RemoveFontFile(copy.c_str()));
    platform::DeleteFile(copy);
}

TEST(TextFont, HeightSignConventionAndExtents)
{
    TextDC dc = platform::CreateDC();
    struct Case {
        const char* name;
        int32_t height;
        int32_t expectLineHeight;  // 0: only checked to exceed the em height
    };
    // Positive heights ask for the cell height, so 20 and 33 come back exactly. -16 asks for a
    // 16-pixel character, so the line is only checked to be taller than 16.
    const Case cases[] = {
        {"cell height 20", 20, 20}, {"cell height 33", 33, 33}, {"character height 16", -16, 0}};
    for (const auto& c : cases) {
        TextFont f = platform::CreateFont(Desc("나눔고딕", c.height));
        ASSERT_NE(f, nullptr) << c.name;
        platform::SelectFont(dc, f);
        TextMetrics m;
        ASSERT_TRUE(platform::GetTextMetrics(dc, &m)) << c.name;
        if (c.expectLineHeight)
            EXPECT_EQ(m.height, c.expectLineHeight) << c.name;
        else
            EXPECT_GT(m.height, -c.height) << c.name << ": the cell is taller than the character";
        // The line height splits exactly into ascent above the baseline and descent below it.
        EXPECT_EQ(m.height, m.ascent + m.descent) << c.name;

        // Hangul syllables share one advance: four of them measure four times one.
        TextSize one, four, sized;
        // A length of -1 measures up to the terminating NUL.
        ASSERT_TRUE(platform::GetTextExtent(dc, "가", -1, &one)) << c.name;
        ASSERT_TRUE(platform::GetTextExtent(dc, "가나다라", -1, &four)) << c.name;
        EXPECT_GT(one.cx, 0) << c.name;
        EXPECT_EQ(four.cx, 4 * one.cx) << c.name;
        // The extent height is the full line height, not the height of the ink.
        EXPECT_EQ(four.cy, m.height) << c.name;
        // The length counts bytes: 4 bytes are two syllables.
        ASSERT_TRUE(platform::GetTextExtent(dc, "가나다라", 4, &sized)) << c.name;
        EXPECT_EQ(sized.cx, 2 * one.cx) << c.name;
        // Character extra spacing is added once per character, double-byte characters counting one.
        platform::SetCharacterExtra(dc, 3);
        ASSERT_TRUE(platform::GetTextExtent(dc, "가나다라", -1, &sized)) << c.name;
        // Four characters at 3 extra pixels each give four.cx + 4 * 3 = four.cx + 12.
        EXPECT_EQ(sized.cx, four.cx + 12) << c.name;
        // The DC is reused by the next case, so the spacing is cleared here; otherwise the next
        // case's four.cx would already include it.
        platform::SetCharacterExtra(dc, 0);
        // The font is taken out of the still-living DC before the font is deleted.
        platform::SelectFont(dc, nullptr);
        platform::DeleteFont(f);
    }
    platform::DeleteDC(dc);
}

TEST(TextFont, WidthFieldNarrowsTheFace)
{
    TextDC dc = platform::CreateDC();
    TextFont normal = platform::CreateFont(Desc("나눔고딕", -20));
    TextFontDesc d = Desc("나눔고딕", -20);
    // Width 5 asks for an average character width of about 5 pixels, which aveCharWidth must match
    // within 1.
    d.width = 5;
    TextFont narrow = platform::CreateFont(d);
    TextSize a, b;
    platform::SelectFont(dc, normal);
    platform::GetTextExtent(dc, "ABCDEFGH", -1, &a);
    platform::SelectFont(dc, narrow);
    platform::GetTextExtent(dc, "ABCDEFGH", -1, &b);
    TextMetrics m;
    // The metrics are read while the narrow font is selected, so aveCharWidth belongs to it.
    platform::GetTextMetrics(dc, &m);
    EXPECT_LT(b.cx, a.cx);
    EXPECT_EQ(b.cy, a.cy) << "the width does not change the height";
    EXPECT_NEAR(m.aveCharWidth, 5, 1);
    platform::SelectFont(dc, nullptr);
    platform::DeleteFont(normal);
    platform::DeleteFont(narrow);
    platform::DeleteDC(dc);
}

TEST(TextFont, KoreanStringIsPlacedByTheAlignmentFlags)
{
    const char* text = "한글 가나다";
    struct Case {
        const char* name;
        uint32_t format;
        char h;  // 'L', 'C', 'R'
        char v;  // 'T', 'C', 'B'
    };
    // The last two cases differ only in TEXT_DT_ALIGN_BLOCK. Without SINGLELINE, VCENTER is
    // ignored and the text sits at the top; block alignment centres it vertically anyway.
    const Case cases[] = {
        {"left top", TEXT_DT_SINGLELINE, 'L', 'T'},
        {"centred", TEXT_DT_CENTER | TEXT_DT_VCENTER | TEXT_DT_SINGLELINE, 'C', 'C'},
        {"right bottom", TEXT_DT_RIGHT | TEXT_DT_BOTTOM | TEXT_DT_SINGLELINE, 'R', 'B'},
        {"vcentre needs single line", TEXT_DT_CENTER | TEXT_DT_VCENTER, 'C', 'T'},
        {"block vcentre", TEXT_DT_CENTER | TEXT_DT_VCENTER | TEXT_DT_ALIGN_BLOCK, 'C', 'C'},
    };
    for (const auto& c : cases) {
        // A fresh surface per case keeps ink from an earlier case out of this one's bounding box.
        Surface s(240, 80, Desc("나눔고딕", -20));
        TextSize ext;
        TextMetrics m;
        ASSERT_TRUE(platform::GetTextExtent(s.dc, text, -1, &ext));
        platform::GetTextMetrics(s.dc, &m);
        // The rectangle is 200 wide and 60 tall inside a 240 x 80 surface.
        TextRect rect{20, 10, 220, 70};
        EXPECT_GT(platform::DrawText(s.dc, text, -1, &rect, c.format), 0) << c.name;
        const TextRect ink = s.Ink();
        ASSERT_LT(ink.left, ink.right) << c.name << ": nothing drawn";
        // The cell the text occupies; ink stays inside it, within a pixel of its sides.
        const int32_t cellX = c.h == 'L' ? 20 : c.h == 'C' ? 20 + (200 - ext.cx) / 2 : 220 - ext.cx;
        const int32_t cellY = c.v == 'T' ? 10 : c.v == 'C' ? 10 + (60 - ext.cy) / 2 : 70 - ext.cy;
        EXPECT_GE(ink.left, cellX) << c.name;
        // The first glyph may start up to 3 pixels in from the cell's left edge, and ink may
        // overhang the cell's right edge by at most 1 pixel.
        EXPECT_LE(ink.left, cellX + 3) << c.name;
        EXPECT_LE(ink.right, cellX + ext.cx + 1) << c.name;
        EXPECT_GE(ink.right, cellX + ext.cx - 4) << c.name;
        EXPECT_GE(ink.top, cellY) << c.name;
        EXPECT_LE(ink.bottom, cellY + ext.cy) << c.name;
        // The lowest ink must come within 3 pixels of the baseline at cellY + ascent, so the text
        // is not drawn high in its cell.
        EXPECT_GT(ink.bottom, cellY + m.ascent - 3) << c.name << ": glyphs sit on the baseline";
    }
}

TEST(TextFont, KeyColourSurvivesAroundGlyphsAndSolidInkIsExact)
{
    Surface s(160, 40, Desc("나눔고딕", -24));
    platform::SetTextColor(s.dc, 0xFFFFFF);
    TextRect rect{0, 0, 160, 40};
    platform::DrawText(s.dc, "가o", -1, &rect, TEXT_DT_SINGLELINE);
    const TextRect ink = s.Ink();
    int solid = 0, blended = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            const uint32_t p = s.At(x, y);
            // Inside the ink box any value is allowed; outside it only the key colour is.
            const bool inside = x >= ink.left && x < ink.right && y >= ink.top && y < ink.bottom;
            if (!inside) {
                ASSERT_EQ(p, kKey) << "(" << x << "," << y << ")";
            }
            // The exact text colour counts as solid; any other value that is not the key is a
            // blend of text and key.
            if (p == 0xFFFFFF)
                ++solid;
            else if (p != kKey)
                ++blended;
            ASSERT_EQ(p >> 24, 0u) << "the top byte stays 0";
        }
    EXPECT_GT(solid, 20) << "fully covered pixels take the text colour exactly";
    EXPECT_GT(blended, 0) << "antialiased edges blend with what was there";

    // Without antialiasing every pixel is either untouched or exactly the text colour.
    Surface mono(160, 40, Desc("나눔고딕", -24, 400, TEXT_QUALITY_NONANTIALIASED));
    platform::SetTextColor(mono.dc, 0x12AB34);
    platform::DrawText(mono.dc, "가나", -1, &rect, TEXT_DT_SINGLELINE);
    int drawn = 0;
    for (int i = 0; i < mono.w * mono.h; ++i) {
        // Only two values may appear anywhere on the surface: the key and the exact text colour.
        ASSERT_TRUE(mono.px[i] == kKey || mono.px[i] == 0x12AB34) << std::hex << mono.px[i];
        drawn += mono.px[i] == 0x12AB34;
    }
    EXPECT_GT(drawn, 20);
}

TEST(TextFont, OpaqueModeFillsTheTextCellWithTheBackground)
{
    Surface s(200, 40, Desc("나눔고딕", -16));
    // The opaque fill covers only the text cell, so the checks sit on the cell's edges. With an
    // extent of 40 x 19, the fill spans x 10..49 and y 5..23, while x = 50, x = 9 and y = 24 keep
    // the key.
    platform::SetBkMode(s.dc, TEXT_BK_OPAQUE);
    platform::SetBkColor(s.dc, 0x0000FF);
    TextSize ext;
    platform::GetTextExtent(s.dc, "가나", -1, &ext);
    TextRect rect{10, 5, 200, 40};
    platform::DrawText(s.dc, "가나", -1, &rect, 0);
    EXPECT_EQ(s.At(10, 5), 0x0000FFu);
    EXPECT_EQ(s.At(10 + ext.cx - 1, 5 + ext.cy - 1), 0x0000FFu);
    EXPECT_EQ(s.At(10 + ext.cx, 5), kKey);
    EXPECT_EQ(s.At(9, 5), kKey);
    EXPECT_EQ(s.At(10, 5 + ext.cy), kKey);
}

TEST(TextFont, CalcRectLinesAndWordBreaks)
{
    TextDC dc = platform::CreateDC();
    // A positive height of 20 makes every line exactly 20 pixels, which the expected heights rely
    // on.
    TextFont f = platform::CreateFont(Desc("나눔고딕", 20));
    platform::SelectFont(dc, f);
    TextSize word;
    // Syllables share one advance, so one syllable measures word.cx / 3 in the cases below.
    platform::GetTextExtent(dc, "가나다", -1, &word);
    struct Case {
        const char* name;
        const char* text;
        uint32_t format;
        int32_t width;  // of the rectangle
        int lines;
        int32_t widest;
    };
    // In "word break at blanks", a width of word.cx + 5 fits one word but not two with a blank,
    // giving three lines of word.cx. In "single line ignores breaks", the line feed adds no width,
    // leaving two syllables.
    const Case cases[] = {
        {"one line", "가나다", 0, 500, 1, word.cx},
        {"CR LF counts once", "가나다\r\n가", 0, 500, 2, word.cx},
        {"LF and CR", "가\n가\r가", 0, 500, 3, word.cx / 3},
        {"single line ignores breaks", "가\n가", TEXT_DT_SINGLELINE, 500, 1, 2 * (word.cx / 3)},
        {"word break at blanks", "가나다 가나다 가나다", TEXT_DT_WORDBREAK, word.cx + 5, 3,
         word.cx},
        {"long word stays whole", "가나다가나다", TEXT_DT_WORDBREAK, word.cx, 1, 2 * word.cx},
        {"empty text", "", 0, 500, 1, 0},
    };
    for (const auto& c : cases) {
        // Left 5, top 7 and a bottom of 1000 mean height never limits the line count; CALCRECT
        // changes only right and bottom.
        TextRect r{5, 7, 5 + c.width, 1000};
        const int32_t h = platform::DrawText(dc, c.text, -1, &r, c.format | TEXT_DT_CALCRECT);
        // The return is the text height: lines times the 20-pixel line, even for empty text, which
        // still takes one line.
        EXPECT_EQ(h, c.lines * 20) << c.name;
        EXPECT_EQ(r.bottom, 7 + c.lines * 20) << c.name;
        EXPECT_EQ(r.right, 5 + c.widest) << c.name;
        EXPECT_EQ(r.left, 5) << c.name;
    }
    platform::SelectFont(dc, nullptr);
    platform::DeleteFont(f);
    platform::DeleteDC(dc);
}

TEST(TextFont, ClipsToRectangleAndSurfaceAndToleratesBadInput)
{
    Surface s(60, 30, Desc("나눔고딕", -24));
    // Half outside the surface on every side: only pixels inside change (ASan checks the rest).
    TextRect outside{-30, -15, 90, 45};
    platform::DrawText(s.dc, "가나다라마바사", -1, &outside,
                       TEXT_DT_CENTER | TEXT_DT_VCENTER | TEXT_DT_SINGLELINE);
    EXPECT_LT(s.Ink().left, s.Ink().right);

    // Clipped to the rectangle unless told otherwise.
    Surface c(100, 40, Desc("나눔고딕", -24));
    TextRect small{0, 0, 10, 40};
    platform::DrawText(c.dc, "가나다", -1, &small, TEXT_DT_SINGLELINE);
    // Clipping keeps ink inside the 10-pixel-wide rectangle although the text is wider.
    EXPECT_LE(c.Ink().right, 10);
    platform::DrawText(c.dc, "가나다", -1, &small, TEXT_DT_SINGLELINE | TEXT_DT_NOCLIP);
    // Drawing again on the same surface without clipping lets the ink reach past x = 10.
    EXPECT_GT(c.Ink().right, 10);

    // A lone lead byte at the end is one character; an inverted rectangle draws nothing.
    TextSize ext;
    // Only success is required for the trailing byte; its width is not checked.
    EXPECT_TRUE(platform::GetTextExtent(c.dc, "가\xB0", -1, &ext));
    Surface e(40, 40, Desc("나눔고딕", -12));
    TextRect inverted{30, 30, 10, 10};
    platform::DrawText(e.dc, "가", -1, &inverted, 0);
    EXPECT_GE(e.Ink().left, e.Ink().right);

    // An opaque line wholly left or right of the surface, unclipped by its rectangle, fills
    // nothing (and never runs backwards through memory).
    for (const TextRect& away : {TextRect{-100, 0, -50, 20}, TextRect{60, 0, 120, 20}}) {
        Surface o(40, 40, Desc("나눔고딕", -12));
        platform::SetBkMode(o.dc, TEXT_BK_OPAQUE);
        TextRect r = away;
        platform::DrawText(o.dc, "가", -1, &r, TEXT_DT_NOCLIP);
        EXPECT_GE(o.Ink().left, o.Ink().right) << "rectangle from " << away.left;
    }

    // A non-null value that a failing CreateBitmap must overwrite with nullptr.
    uint32_t* px = reinterpret_cast<uint32_t*>(1);
    EXPECT_EQ(platform::CreateBitmap(0, 10, &px), nullptr);
    EXPECT_EQ(px, nullptr);
    // A null out pointer with a negative height also fails, with nothing to write.
    EXPECT_EQ(platform::CreateBitmap(10, -1, nullptr), nullptr);
}
