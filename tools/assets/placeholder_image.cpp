/*
 * Renders placeholder pictures into ARGB pixel buffers and saves them as PNG or BMP.
 * PlaceholderPixels paints the fill, border, transparent windows and field wells into separate
 * colour and alpha arrays. It then collects every text to set as a TextJob and hands them to
 * DrawTexts, which copies the colour pixels into a platform bitmap, draws on it and copies them
 * back. Alpha becomes opaque wherever drawing changed a pixel, and the two arrays are merged. A
 * turned picture is drawn upright at swapped size by a recursive call and rotated back.
 */
#include "placeholder_image.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/image.h"
#include "platform/text.h"

namespace {

constexpr int kBorder = 2;
// In a hollow picture with a label, rows above this one stay filled as the label's band; rows from
// here down become transparent.
constexpr int kHollowBand = 48;
// Well and edge colours are plain RGB; FillRect sets the alpha separately.
constexpr uint32_t kFieldWell = 0x101018;
constexpr uint32_t kFieldEdge = 0xA0A0B0;
// Horizontal space between a Left name's right end and the field's padded well.
constexpr int kNameGap = 8;
constexpr int kAboveName = 20;  // face of a name over its field

// A text colour that reads on the fill: black on light fills, white on dark ones.
uint32_t LabelColour(uint32_t fill)
{
    const int r = (fill >> 16) & 0xFF, g = (fill >> 8) & 0xFF, b = fill & 0xFF;
    // Weighted brightness times 1000: fill 0x808080 gives 128 * 1000 = 128000, which is not above
    // the threshold, so the ink is white.
    return r * 299 + g * 587 + b * 114 > 128000 ? 0x000000 : 0xFFFFFF;
}

// One text to set: where, how large, how aligned.
struct TextJob {
    TextRect rect;
    // Points into the image or fields, which outlive the jobs for the whole PlaceholderPixels
    // call.
    const std::string* text;
    int fontHeight;
    uint32_t format;
    bool fit = false;  // one line: the face shrinks until the text fits the rectangle's width
};

TextFont MakeFont(int height)
{
    TextFontDesc desc;
    // The size is floored at 6, the same floor the fit loop shrinks to.
    desc.height = -std::max(6, height);
    desc.weight = 700;
    desc.charSet = TEXT_CHARSET_HANGUL;
    std::strcpy(desc.faceName, "나눔고딕");
    return platform::CreateFont(desc);
}

// Sets the texts into the pixels (0x00RRGGBB) in one colour.
void DrawTexts(std::vector<uint32_t>& rgb, int width, int height, const std::vector<TextJob>& jobs,
               uint32_t colour)
{
    if (jobs.empty())
        return;
    uint32_t* pixels = nullptr;
    TextBitmap bitmap = platform::CreateBitmap(width, height, &pixels);
    TextDC dc = platform::CreateDC();
    if (bitmap && dc) {
        // The picture is copied in so that text drawn with a transparent background lands over it;
        // rgb must hold width * height pixels.
        std::memcpy(pixels, rgb.data(), rgb.size() * sizeof(uint32_t));
        platform::SelectBitmap(dc, bitmap);
        platform::SetBkMode(dc, TEXT_BK_TRANSPARENT);
        platform::SetTextColor(dc, colour);
        for (const TextJob& job : jobs) {
            int size = job.fontHeight;
            TextFont font = MakeFont(size);
            if (!font)
                continue;
            platform::SelectFont(dc, font);
            TextSize extent{};
            // Shrinks the face by a tenth per step until the text fits the width or the size
            // reaches 6: 20, 18, 16, 14 and so on. At 6 the text is drawn even if still too wide.
            while (job.fit && size > 6 &&
                   platform::GetTextExtent(dc, job.text->c_str(), -1, &extent) &&
                   extent.cx > job.rect.right - job.rect.left) {
                size = std::max(6, size * 9 / 10);
                // The font is deselected before it is deleted, so the DC never holds a deleted
                // font.
                platform::SelectFont(dc, nullptr);
                platform::DeleteFont(font);
                font = MakeFont(size);
                if (!font)
                    break;
                platform::SelectFont(dc, font);
            }
            if (!font)
                continue;
            // A copy, because DrawText takes a non-const rectangle and the job is const.
            TextRect rect = job.rect;
            platform::DrawText(dc, job.text->c_str(), -1, &rect, job.format);
            platform::SelectFont(dc, nullptr);
            platform::DeleteFont(font);
        }
        // Pixels are copied back only when both bitmap and DC were made; otherwise rgb stays
        // untouched and no text appears.
        std::memcpy(rgb.data(), pixels, rgb.size() * sizeof(uint32_t));
        platform::SelectBitmap(dc, nullptr);
    }
    platform::DeleteDC(dc);
    platform::DeleteBitmap(bitmap);
}

// The label's face: a glyph fills its cell; a name is set small enough to wrap inside.
int LabelHeight(const PlaceholderImage& image, bool glyph)
{
    // For a 100x30 picture, a glyph gets min(20, 100) = 20; a name gets min(10, 12) = 10, within
    // 6..28.
    return glyph ? std::max(6, std::min(image.height * 2 / 3, image.width))
                 : std::clamp(std::min(image.height / 3, image.width / 8), 6, 28);
}

void FillRect(std::vector<uint32_t>& rgb, std::vector<uint8_t>& alpha, int width, int height,
              const PlaceholderField& f)
{
    // For x = 10, width = 50, pad = 3, the columns run from 7 to 62. The edge sits on the
    // outermost padded column and row, so a field clipped by the picture shows no edge on that
    // side.
    const int left = f.x - f.pad, right = f.x + f.width + f.pad;  // right exclusive
    for (int y = std::max(0, f.y); y < std::min(height, f.y + f.height); ++y)
        for (int x = std::max(0, left); x < std::min(width, right); ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            const bool edge = x == left || y == f.y || x == right - 1 || y == f.y + f.height - 1;
            rgb[at] = edge ? kFieldEdge : kFieldWell;
            alpha[at] = 0xFF;
        }
}

// A rectangle of a w x h picture in the coordinates of that picture turned a quarter clockwise
// (h x w): the point (x, y) goes to (h - 1 - y, x).
PlaceholderRect TurnClockwise(const PlaceholderRect& r, int h)
{
    // A 1-high, 2-wide rectangle at (0,0) in a picture with h = 3 becomes {2, 0, 1, 2}: the points
    // (0,0) and (1,0) go to (2,0) and (2,1).
    return {h - r.y - r.height, r.x, r.height, r.width};
}

}  // namespace

std::vector<uint32_t> PlaceholderPixels(const PlaceholderImage& image,
                                        const std::vector<PlaceholderField>& fields)
{
    // An empty result is what the writers treat as failure.
    if (image.width < 1 || image.height < 1)
        return {};
    if (image.turned) {
        // Drawn upright in the turned picture, then turned back.
        PlaceholderImage upright = image;
        upright.turned = false;
        upright.width = image.height;
        upright.height = image.width;
        for (PlaceholderText& t : upright.texts)
            t.rect = TurnClockwise(t.rect, image.height);
        for (PlaceholderRect& r : upright.windows)
            r = TurnClockwise(r, image.height);
        std::vector<PlaceholderField> turnedFields = fields;
        for (PlaceholderField& f : turnedFields) {
            // pad still widens the well horizontally in the upright picture.
            const PlaceholderRect r = TurnClockwise({f.x, f.y, f.width, f.height}, image.height);
            f.x = r.x, f.y = r.y, f.width = r.width, f.height = r.height;
        }
        const std::vector<uint32_t> turned = PlaceholderPixels(upright, turnedFields);
        std::vector<uint32_t> argb(turned.size());
        // Output pixel (x, y) reads row x, column image.height - 1 - y of the upright picture,
        // whose width is image.height.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                argb[static_cast<size_t>(y) * image.width + x] =
                    turned[static_cast<size_t>(x) * image.height + (image.height - 1 - y)];
        return argb;
    }
    const int w = image.width, h = image.height;
    const size_t count = static_cast<size_t>(w) * h;
    const uint32_t ink = LabelColour(image.fill);
    // Colour and alpha are kept apart so DrawTexts works on plain RGB and text pixels can be found
    // afterwards by comparison.
    std::vector<uint32_t> rgb(count, image.fill & 0x00FFFFFF);
    std::vector<uint8_t> alpha(count, static_cast<uint8_t>(image.fill >> 24));
    const auto inside = [](const PlaceholderRect& r, int x, int y) {
        return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(y) * w + x;
            const bool border = image.border && (x < kBorder || y < kBorder || x >= w - kBorder ||
                                                 y >= h - kBorder);
            // With no label there is no band, so the whole interior is a window.
            bool window = image.hollow && (y >= kHollowBand || image.label.empty());
            for (const PlaceholderRect& r : image.windows)
                window = window || inside(r, x, y);
            // The border is checked first, so it stays opaque even where a window overlaps it.
            if (border) {
                rgb[at] = ink;
                alpha[at] = 0xFF;
            } else if (window) {
                alpha[at] = 0;
            }
        }
    // Fields are painted after the windows, so a field over a window stays opaque.
    for (const PlaceholderField& f : fields)
        FillRect(rgb, alpha, w, h, f);

    std::vector<TextJob> jobs;
    if (!image.label.empty()) {
        // One or two bytes is at most one CP949 double-byte character.
        const bool glyph = image.label.size() <= 2;
        jobs.push_back(
            {{kBorder + 2, kBorder + 1, w - kBorder - 2, h - kBorder - 1},
             &image.label,
             LabelHeight(image, glyph),
             glyph ? TEXT_DT_CENTER | TEXT_DT_VCENTER | TEXT_DT_SINGLELINE : TEXT_DT_WORDBREAK});
    }
    if (!image.body.empty()) {
        // Below the label's band, centred as a block, as large as the picture allows.
        const int top = LabelHeight(image, false) * 2 + 8;
        jobs.push_back(
            {{24, top, w - 24, h - 24},
             &image.body,
             std::clamp(std::min(w / 20, h / 10), 10, 40),
             TEXT_DT_CENTER | TEXT_DT_VCENTER | TEXT_DT_WORDBREAK | TEXT_DT_ALIGN_BLOCK});
    }
    for (const PlaceholderText& t : image.texts)
        jobs.push_back({{t.rect.x, t.rect.y, t.rect.x + t.rect.width, t.rect.y + t.rect.height},
                        &t.text,
                        std::min(t.rect.height * 4 / 5, t.rect.width * 6 / 5),
                        TEXT_DT_CENTER | TEXT_DT_VCENTER | TEXT_DT_SINGLELINE,
                        true});
    for (const PlaceholderField& f : fields) {
        if (f.name.empty())
            continue;
        // Left names sit right-aligned between the border and the well; the other placement sets
        // the name in a band ending 2 pixels above the field.
        if (f.place == PlaceholderName::Left) {
            // A field 20 high gets 12; faces stay between 10 and 24.
            const int size = std::clamp(f.height * 3 / 5, 10, 24);
            jobs.push_back({{kBorder + 2, f.y, f.x - f.pad - kNameGap, f.y + f.height},
                            &f.name,
                            size,
                            TEXT_DT_RIGHT | TEXT_DT_VCENTER | TEXT_DT_SINGLELINE,
                            true});
        } else {
            // Over the field, no wider than it.
            jobs.push_back({{f.x, f.y - kAboveName - 10, f.x + f.width, f.y - 2},
                            &f.name,
                            kAboveName,
                            TEXT_DT_LEFT | TEXT_DT_BOTTOM | TEXT_DT_SINGLELINE,
                            true});
        }
    }
    // Text set over a transparent part shows: its pixels become opaque (a transparent fill makes
    // a picture of its texts alone).
    const std::vector<uint32_t> before = rgb;
    DrawTexts(rgb, w, h, jobs, ink);
    // A text pixel whose ink equals the colour already there is not detected and keeps its old
    // alpha.
    for (size_t i = 0; i < count; ++i)
        if (rgb[i] != before[i])
            alpha[i] = 0xFF;

    std::vector<uint32_t> argb(count);
    for (size_t i = 0; i < count; ++i)
        argb[i] = static_cast<uint32_t>(alpha[i]) << 24 | (rgb[i] & 0x00FFFFFF);
    return argb;
}

bool WritePlaceholderPNG(const std::string& path, const PlaceholderImage& image,
                         const std::vector<PlaceholderField>& fields)
{
    const std::vector<uint32_t> argb = PlaceholderPixels(image, fields);
    if (argb.empty())
        return false;
    std::error_code ignored;
    // Folder errors are ignored here; a folder that cannot be made shows up as a failed save.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    // Each row is width * 4 bytes.
    return platform::SavePng(path.c_str(), image.width, image.height, argb.data(), image.width * 4);
}

bool WritePlaceholderBMP(const std::string& path, const PlaceholderImage& image)
{
    // The BMP is drawn with no fields.
    const std::vector<uint32_t> argb = PlaceholderPixels(image);
    if (argb.empty())
        return false;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return platform::SaveBmpWithAlpha(path.c_str(), image.width, image.height, argb.data(),
                                      image.width * 4);
}
