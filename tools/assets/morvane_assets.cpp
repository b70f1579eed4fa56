#include "morvane_assets.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "CMorvaneMain.h"
#include "MorvaneImageSets.h"
#include "MorvaneLayout.h"
#include "MorvaneSoundList.h"
#include "placeholder_image.h"
#include "platform/files.h"
#include "wave_tone.h"

namespace {

using S = MorvaneImageSet;

// A path under the data folder; folders named in another case elsewhere in the tables share one
// folder on disk (the game resolves names without regard to case).
std::string DataPath(const std::string& root, const std::string& name)
{
    const std::string path = platform::ResolvePath(root + "/" + name);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return path;
}

// The file's own name, without its folders.
std::string BaseName(const std::string& file)
{
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// A symbol's letters from its file name: "item_1b" and "1b_big" read "1B".
std::string SymbolLetters(const std::string& file)
{
    std::string name = BaseName(file);
    if (name.rfind("item_", 0) == 0)
        name.erase(0, 5);
    if (const size_t big = name.find("_big"); big != std::string::npos)
        name.resize(big);
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// The symbol cells' letters stand in a band at the top of the cell, the win's large digits in a
// band at the bottom of theirs: where the digits stand over a row of stopped reels (their top at
// y 240 over the middle row, or y 85 over the top row) the two read apart, and the lower part of
// every cell is left to the pictures laid over the reels.
constexpr PlaceholderRect kSymbolLetters = {0, 10, kMorvaneSymbolWidth, 36};
constexpr PlaceholderRect kWinDigitBand = {0, 74, 104, 70};
// The lower part of a symbol cell, below its letters, starts this far below the top of its row;
// the rows' tops stand 136 apart from the top of the reels.
constexpr int kRowPitch = 136;
constexpr int kRowLowBandTop = 46;

// Between the top row's letters and the middle row: the lower part of the top row's cells and
// the gap below them, where nothing the player reads stands.
constexpr int kUpperBandTop = kMorvaneReelTop + kRowLowBandTop + 3;
constexpr int kUpperBandBottom = kMorvaneReelTop + kRowPitch;

// A picture drawn over the reels at (x, y) of the screen: transparent but for its name, set into
// the screen's rectangle from left to right, clipped to the upper band; the reels stay readable
// around it.
void AddBandName(PlaceholderImage& image, int x, int y, int left, int right,
                 const std::string& name, int top = kUpperBandTop)
{
    image.border = false;
    image.fill = 0;
    image.texts.push_back({{left - x, top - y, right - left, kUpperBandBottom - top}, name});
}

// The jackpot banner: ten rows of 484 x 85 shown one after the other at (161, 403), over the
// lowest row of the reels. Each row carries its name below the row's symbol letters.
void AddBannerRows(PlaceholderImage& image)
{
    constexpr int kBannerY = 403, kRowHeight = 85;
    image.border = false;
    image.fill = 0;
    const int lowRowTop = kMorvaneReelTop + 2 * kRowPitch;
    const int bandTop = lowRowTop + kRowLowBandTop - kBannerY;
    for (int row = 0; row * kRowHeight < image.height; ++row)
        image.texts.push_back(
            {{0, row * kRowHeight + bandTop, image.width, kRowHeight - bandTop}, "JACKPOT"});
}

// The ten digits side by side in cells of the given size, over the rest of the strip's fill, each
// glyph in the band of its cell from `top` down.
void AddDigitCells(PlaceholderImage& image, const int32_t (&cell)[2], int top = 0)
{
    image.border = false;
    for (int digit = 0; digit < 10; ++digit)
        image.texts.push_back(
            {{digit * cell[0], top, cell[0], cell[1] - top}, std::to_string(digit)});
}

// The client draws the captions after the game's pictures, so the ticker runs over the whole top
// panel: the fever spins' digits stand low in their cells, below the ticker's line.
constexpr int kFeverGlyphTop =
    static_cast<int>(kMorvaneCaptionY + kMorvaneCaptionHeight - kMorvaneFeverDigits.y);
static_assert(kFeverGlyphTop > 0 && kMorvaneFeverCell[1] - kFeverGlyphTop >= 12,
              "the fever digits' glyphs have room below the ticker's line");

// An open frame: a bright edge, transparent inside.
void MakeFrameEdge(PlaceholderImage& image)
{
    image.fill = 0xFFFFE040;
    image.border = false;
    image.windows = {{3, 3, image.width - 6, image.height - 6}};
}

// The highlight bars' thickness.
constexpr int kHighlightBar = 8;

// A counter's name stands left of its digits, outside the mark the game blinks around the counter
// (from about 24 left of the digits to the bottom of the picture), and clear of the ticket and
// coin windows above.
constexpr int kCaptionGap = 26;
constexpr int kCaptionWidth = 88;
// The bottom panel's top: the marks around the counters start here.
constexpr int kBottomPanelTop = 544;

// The frame over the reels: open where the reels turn and where the ticker runs, the counters'
// names beside their digits.
void AddFrameLook(PlaceholderImage& image)
{
    image.windows.push_back({kMorvaneCaptionStrip[0], kMorvaneCaptionStrip[1],
                             kMorvaneCaptionStrip[2] - kMorvaneCaptionStrip[0],
                             kMorvaneCaptionStrip[3] - kMorvaneCaptionStrip[1]});
    for (int32_t left : kMorvaneReelLeft)
        image.windows.push_back(
            {left, kMorvaneReelTop, kMorvaneSymbolWidth, kMorvaneReelBottom - kMorvaneReelTop});
    const auto caption = [&](const MorvaneDigitRow& row, const char* name) {
        image.texts.push_back({{static_cast<int>(row.x) - kCaptionGap - kCaptionWidth,
                                static_cast<int>(row.y), kCaptionWidth, kMorvaneCounterCell[1]},
                               name});
    };
    caption(kMorvaneCreditDigits, "크레딧");
    caption(kMorvaneWinDigits, "당첨");
    caption(kMorvaneScoreDigits, "점수");
}

// The fever's reel area: open over the reels but for the lower part of their bottom row (below
// its symbols' letters, where only pictures laid over the reels stand), which carries its name
// in each reel window. The rest lies under the frame.
void AddFeverReelLook(PlaceholderImage& image, const std::string& name)
{
    constexpr int kTop = kMorvaneReelTop - kMorvaneFeverReelY;
    constexpr int kBottom = kMorvaneReelBottom - kMorvaneFeverReelY;
    constexpr int kNameTop = kTop + 2 * kRowPitch + kRowLowBandTop + 3;
    static_assert(kNameTop + kMorvaneFeverReelY >=
                      kMorvaneReelTop + 2 * kRowPitch + kSymbolLetters.y + kSymbolLetters.height,
                  "the fever reel's name stands below the bottom row's letters");
    image.border = false;
    for (int32_t left : kMorvaneReelLeft) {
        image.windows.push_back({left, kTop, kMorvaneSymbolWidth, kNameTop - kTop});
        image.texts.push_back(
            {{left + 2, kNameTop + 2, kMorvaneSymbolWidth - 4, kBottom - kNameTop - 4}, name});
    }
}

// Cuts everything of the picture but the given bands out of its fill: the windows are the cells of
// the grid their edges make that lie in no band.
void KeepOnlyBands(PlaceholderImage& image, const std::vector<PlaceholderRect>& bands)
{
    std::vector<int> xs = {0, image.width}, ys = {0, image.height};
    for (const PlaceholderRect& b : bands) {
        xs.insert(xs.end(), {b.x, b.x + b.width});
        ys.insert(ys.end(), {b.y, b.y + b.height});
    }
    for (std::vector<int>* edges : {&xs, &ys}) {
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
    image.border = false;
    image.windows.clear();
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            const bool kept =
                std::any_of(bands.begin(), bands.end(), [&](const PlaceholderRect& b) {
                    return xs[i] >= b.x && xs[i] < b.x + b.width && ys[j] >= b.y &&
                           ys[j] < b.y + b.height;
                });
            if (!kept)
                image.windows.push_back({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]});
        }
}

// The ticket-out pictures show, at their place over the reels, only through the reel windows:
// the columns of a reel's window in the picture, and their rows in the lower part of the middle
// row, below its symbols' letters (the same rows where the windows' band lies below the reels).
constexpr int kTicketNameTop = kMorvaneReelBottom - kMorvaneWindowY;
constexpr int kTicketNameHeight = kBottomPanelTop - kMorvaneWindowY - 2 - kTicketNameTop;
static_assert(kMorvaneTicketOutY + kTicketNameTop >=
                  kMorvaneReelTop + kRowPitch + kSymbolLetters.y + kSymbolLetters.height,
              "the ticket-out names stand below the middle row's letters");
PlaceholderRect TicketOutReelPart(int reel)
{
    return {kMorvaneReelLeft[reel] - kMorvaneTicketOutX, kTicketNameTop, kMorvaneSymbolWidth,
            kTicketNameHeight};
}

// The ticket and coin windows (index 1 and 2 of their set). The game shows the top-left part of
// the picture in a bottom corner, over the lowest reel row and the counters' names, and draws the
// paid count on the ticket window. Only a band is drawn there: below the reels, above the bottom
// panel, with the window's name at its left, clear of the paid count.
// The ticket window's picture is also the ticket-out picture over the reels: there its band shows
// in the first reel window, with its name readable inside it, goes on behind the frame and stops
// before the second reel window; its file name stands in the third reel window.
void AddWindowLook(PlaceholderImage& image, const std::string& name, const std::string& file,
                   bool ticketOut)
{
    const int nameWidth = kMorvanePaidCountX - kMorvaneTicketWindowX - 12;
    if (!ticketOut) {
        KeepOnlyBands(image, {{0, kTicketNameTop, image.width, kTicketNameHeight}});
        image.texts.push_back({{6, kTicketNameTop + 2, nameWidth, kTicketNameHeight - 4}, name});
        image.texts.push_back({{kMorvaneWindowSize[0] + 8, kTicketNameTop + 2,
                                image.width - kMorvaneWindowSize[0] - 16, kTicketNameHeight - 4},
                               BaseName(file)});
        return;
    }
    const PlaceholderRect first = TicketOutReelPart(0), second = TicketOutReelPart(1),
                          third = TicketOutReelPart(2);
    const int shown = first.x + first.width;  // the first reel window's right edge
    KeepOnlyBands(image, {{0, kTicketNameTop, second.x, kTicketNameHeight}, third});
    image.texts.push_back({{2, kTicketNameTop + 2, shown - 4, kTicketNameHeight - 4}, name});
    image.texts.push_back(
        {{third.x + 2, third.y + 2, third.width - 4, third.height - 4}, BaseName(file)});
}

// The refusal message at the ticket-out place: its name in the second reel window alone.
void AddRefusalLook(PlaceholderImage& image, const std::string& file)
{
    const PlaceholderRect part = TicketOutReelPart(1);
    KeepOnlyBands(image, {part});
    image.texts.push_back(
        {{part.x + 2, part.y + 2, part.width - 4, part.height - 4}, BaseName(file)});
}

// The jackpot show's pictures over the middle of the reels, each named in its own part of the
// upper band: the girl drawn at (204, 129), her second picture blinking at (351, 210) beside her
// name, the five "mun" frames at (239, 130) above both names, and the strip of two cells of 264
// shown at (290, 189) on its own.
void AddJackpotLook(PlaceholderImage& image, MorvaneImageSet set, int32_t index)
{
    constexpr int kNameRow = kUpperBandTop + 40;
    if (set == S::JackpotGirlStrip) {
        constexpr int kCell = 264;
        for (int cell = 0; cell < 2; ++cell)
            AddBandName(image, 290 - cell * kCell, 189, 290, 290 + kCell,
                        "GIRL " + std::to_string(cell + 1), 189);
    } else if (index == 0) {
        AddBandName(image, 204, 129, 204, 345, "GIRL", kNameRow);
    } else if (index == 1) {
        AddBandName(image, 351, 210, 351, 445, "GIRL 2", 210);
    } else {
        image.border = false;
        image.fill = 0;
        image.texts.push_back({{0, kUpperBandTop - 130, 215, kNameRow - 2 - kUpperBandTop},
                               "MUN " + std::to_string(index - 1)});
    }
}

// The double-up game's pictures: the card sheet of 56 cells of 65 x 98, each showing its value;
// the closed cards, on which the card shown lies at the top-left corner, named below it; the
// stage's back, on which the stage picture (120 x 170) lies at the top-left corner, named below
// it; the plate under the win at stake; the rest named across.
void AddDoubleUpLook(PlaceholderImage& image, MorvaneImageSet set, int32_t index,
                     const std::string& file)
{
    constexpr int kCardWidth = 65, kCardHeight = 98, kStageHeight = 170;
    const std::string name = BaseName(file);
    if (set == S::DoubleSetA && index == kMorvaneCardSheet) {
        image.border = false;
        for (int cell = 0; cell * kCardWidth < image.width; ++cell) {
            image.texts.push_back({{cell * kCardWidth + 4, 8, kCardWidth - 8, kCardHeight - 16},
                                   std::to_string(cell)});
        }
    } else if (set == S::DoubleSetA &&
               (index == kMorvaneClosedCard || index == kMorvaneClosedCardB)) {
        image.texts.push_back(
            {{4, kCardHeight + 4, image.width - 8, image.height - kCardHeight - 8}, name});
    } else if (index == (set == S::DoubleSetA ? kMorvaneStageBackA : kMorvaneStageBackC)) {
        image.texts.push_back(
            {{4, kStageHeight + 2, image.width - 8, image.height - kStageHeight - 4}, name});
    } else if (set == S::DoubleSetA && index == kMorvaneCountPlate) {
        // The plate under the win at stake: plain where the digits lie, named left of them.
        const int digitsLeft = static_cast<int>(kMorvaneStakeDigits.x) - kMorvaneCountPlateAt[0];
        image.texts.push_back({{4, 4, digitsLeft - 8, image.height - 8}, name});
    } else if (set == S::DoubleSetA && index == kMorvaneCongratulation) {
        // Laid over the caption strip from its top: open over the ticker's line, named below it.
        constexpr int kTickerBottom =
            kMorvaneCaptionY + kMorvaneCaptionHeight - kMorvaneCongratulationAt[1];
        image.border = false;
        image.windows = {{0, 0, image.width, kTickerBottom}};
        image.texts.push_back(
            {{0, kTickerBottom, image.width, image.height - kTickerBottom}, name});
    } else {
        image.texts.push_back({{0, 0, image.width, image.height}, name});
    }
}

// An effect of the jackpot show: transparent but for its name (without the frame number, so
// that two frames drawn at one place read as one), in its last columns and rows (at most the
// strip's height), within the strip or band its picture's size keeps it to.
constexpr int kEffectNameHeight = 30;
constexpr int kEffectNameMinHeight = 18;
constexpr int kTickerLineBottom = kMorvaneCaptionY + kMorvaneCaptionHeight;

void AddEffectLook(PlaceholderImage& image, const std::string& file)
{
    std::string name = BaseName(file);
    while (!name.empty() &&
           (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '_'))
        name.pop_back();
    image.border = false;
    image.fill = 0;
    const int width = std::min(image.width, static_cast<int>(kMorvaneEffectSlot));
    int top = image.height - std::min(image.height, kEffectNameHeight);
    // A picture drawn at the top of the screen crosses the caption strip, where the client writes
    // the ticker after the game's pictures: a name that would reach into the ticker's line
    // starts below it when the picture is tall enough (those drawn that high and no taller keep
    // their name above the line, by their size in the tables).
    if (top < kTickerLineBottom && image.height - kTickerLineBottom >= kEffectNameMinHeight)
        top = kTickerLineBottom;
    image.texts.push_back({{image.width - width, top, width, image.height - top}, name});
}

PlaceholderImage LookOf(const MorvaneImageSetDef& def, int32_t index)
{
    PlaceholderImage image;
    MorvaneImageSize(def, index, &image.width, &image.height);
    // A colour per set, so neighbouring sets differ.
    const uint32_t set = static_cast<uint32_t>(def.eSet);
    image.fill = 0xFF000000u | ((set * 0x3B) & 0xFF) << 16 | ((set * 0x71 + 0x40) & 0xFF) << 8 |
                 ((set * 0x2F + 0x80) & 0xFF);
    const std::string file = MorvaneImageFile(def, index);
    const PlaceholderRect whole{0, 0, image.width, image.height};
    switch (def.eSet) {
    case S::Symbols:
        image.texts.push_back({kSymbolLetters, SymbolLetters(file)});
        break;
    case S::LightItems:
        image.texts.push_back({whole, SymbolLetters(file)});
        break;
    case S::BigSymbols: {
        // Its letters in the gap between the middle reels, where the frame shows.
        const MorvanePoint at = kMorvaneBigSymbolAt[MorvaneBigSymbolPlace(index)];
        AddBandName(image, int(at.x), int(at.y), kMorvaneReelLeft[1] + kMorvaneSymbolWidth,
                    kMorvaneReelLeft[2], SymbolLetters(file));
        break;
    }
    case S::JackpotGirl:
    case S::JackpotGirlStrip:
        AddJackpotLook(image, def.eSet, index);
        break;
    case S::JackpotBanner:
        AddBannerRows(image);
        break;
    case S::JackpotStars:
    case S::Neon:
    case S::Gun:
    case S::Fire:
    case S::Light:
    case S::Dance:
    case S::Firework512:
    case S::Firework400:
    case S::Firework304:
    case S::Firework320:
    case S::Firework240:
        AddEffectLook(image, file);
        break;
    case S::SmallDigits:
        // The win's large digits stand over the reels: the glyph alone, low in its cell.
        image.border = false;
        image.fill = 0;
        if (index < 10)
            image.texts.push_back({kWinDigitBand, std::to_string(index)});
        else
            image.texts.push_back({whole, ","});
        break;
    case S::Messages:
        if (index == kMorvaneDoubleOffer)
            image.texts.push_back({whole, "더블업"});
        else if (index == kMorvaneRefusal)
            AddRefusalLook(image, file);
        else
            image.texts.push_back({whole, BaseName(file)});
        break;
    case S::DoubleSetA:
    case S::DoubleSetC:
        AddDoubleUpLook(image, def.eSet, index, file);
        break;
    case S::Panels:
        if (index == kMorvaneCounterStrip)
            AddDigitCells(image, kMorvaneCounterCell);
        else if (index == kMorvaneFeverStrip)
            AddDigitCells(image, kMorvaneFeverCell, kFeverGlyphTop);
        else if (index == kMorvaneFrame)
            AddFrameLook(image);
        else if (index == kMorvaneFeverReel)
            AddFeverReelLook(image, BaseName(file));
        else if (const std::string base = BaseName(file);
                 base == "marks" || base == "box_ani" || base == "box_ani_01")
            // Blinking frames around the counters and the win caption: the edge alone.
            MakeFrameEdge(image);
        else if (index == kMorvaneRowBar)
            // The line across a winning row: the symbols stay readable above and below it.
            image.windows = {{0, 0, image.width, 10}, {0, 16, image.width, image.height - 16}};
        break;
    case S::HighlightedSymbols:
        // A bar along the top and the bottom of every frame of the strip, open between them: the
        // winning symbols stay readable under their highlight.
        image.border = false;
        image.fill = 0xFFFFE040;
        image.windows = {{0, kHighlightBar, image.width, image.height - 2 * kHighlightBar}};
        break;
    case S::CoinAndTicket:
        if (index == 1 || index == 2)
            AddWindowLook(image, index == 1 ? "ticket" : "coin", file, index == 1);
        else
            image.texts.push_back({whole, BaseName(file)});
        break;
    case S::SeriesMarks:
    case S::Multipliers:
        image.texts.push_back({whole, BaseName(file)});
        break;
    default:
        // Effects, presentations and the double-up game: each picture says what it is.
        image.texts.push_back({whole, BaseName(file)});
        break;
    }
    return image;
}

}  // namespace

int WriteMorvaneAssets(const std::string& out)
{
    const std::string root = out + "/" + (kMorvaneDataFolder + 2);  // without "./"
    int failures = 0;
    for (const MorvaneImageSetDef& def : g_MorvaneImageSets) {
        for (int32_t i = 0; i < def.nCount; ++i) {
            const std::string path = DataPath(root, MorvaneImageFile(def, i) + ".bmp");
            if (!WritePlaceholderBMP(path, LookOf(def, i))) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                ++failures;
            }
        }
    }
    for (int row = 0; row < kMorvaneSoundRows; ++row) {
        if (!g_MorvaneSoundList[row].bLoaded)
            continue;
        const std::string path = DataPath(root, g_MorvaneSoundList[row].pszFile);
        if (!WriteToneWAV(path, 220.0 + 20.0 * row, 0.2)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures;
}
