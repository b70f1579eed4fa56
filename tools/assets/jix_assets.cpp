// The Jix placeholders: one labelled PNG per image-list slot and one short tone per sound-table
// row. Their texts are set turned, as the game turns its whole picture into the upright deck. The
// opening and the backgrounds of every colour mode have the game's picture size (the game never
// clears its picture: each tick's backgrounds cover what the last one drew); the long animation
// runs are small, so that a game loads its 1755 images quickly. Names come from the game's own
// tables.
#include "jix_assets.h"

#include <cstdio>
#include <string>
#include <utility>

#include "JixImageList.h"
#include "JixSoundTable.h"
#include "placeholder_image.h"
#include "wave_tone.h"

namespace {

// A reel cell, and the band of it (on the deck: its lower part) where the symbol's name stands,
// clear of the pending win's digits drawn from x 936 over the middle cells (x 917).
constexpr int kCellWidth = 120, kCellHeight = 130;
constexpr int kWinDigitWidth = 40;
constexpr int kWinCellOffset = 12;
constexpr int kWinDigitsInCell = 936 - 917;
// A stopping reel settles up to 7 pixels past its cells' places before they stand still: the end
// of a symbol's picture (on the deck its lowest rows) is open, so what shows of a cell then beyond
// the window's three rows (of the cell before the top row, or of the bottom row's own end) is
// nothing.
constexpr int kCellEndOpen = 8;
constexpr PlaceholderRect kSymbolName = {
    kWinDigitsInCell + kWinDigitWidth + 4, 0,
    kCellWidth - kCellEndOpen - (kWinDigitsInCell + kWinDigitWidth + 4), kCellHeight};
// The title plate at (696, 283): left of the reel window (x 793), centred on the reels' rows.
constexpr PlaceholderRect kPlate = {0, 0, 92, 218};

struct JixLook {
    int first, last;  // slots
    int width, height;
    uint32_t fill;
};

// Later rows win; slots no row names are 64 x 64 grey.
const JixLook kLooks[] = {
    {1, 8, 1280, 768, 0xFF203048},   // opening, plain backgrounds
    {9, 20, 1280, 768, 0xFF283858},  // "trans" and "dark_moon" backgrounds
    {21, 22, 420, 60, 0xFFC08020},   // insert coin
    {23, 23, 200, 100, 0xFFD0D0E0},  // cloud
    {24, 35, 40, 40, 0xFFE0C040},    // coin frames
    // Title plates, the presentation titles and the fever title, drawn at (696, 283): above the
    // reel window on the deck, ending before its first cells (x 793).
    {36, 42, kPlate.width, kPlate.height, 0xFF806030},
    {43, 77, kPlate.width, kPlate.height, 0xFF6A3A8A},
    {78, 85, 60, 40, 0xFF8A6A3A},
    {86, 86, 20, 12, 0xFFE0E0E0},  // comma
    // Counter captions, each as long as its counter's digits run (the game lays the counters
    // along its picture's height, which the deck shows across).
    {87, 87, 36, 150, 0xFF3A5A8A},   // credit
    {88, 88, 36, 100, 0xFF3A5A8A},   // gift
    {89, 89, 36, 70, 0xFF3A5A8A},    // spin
    {90, 94, 120, 120, 0xFF602020},  // devil
    // Reel win animations, drawn 12 left of and above the cell they stand for: the whole cell.
    {95, 476, kCellWidth + kWinCellOffset, kCellHeight + kWinCellOffset, 0xFF7A5A2A},
    {477, 571, 64, 64, 0xFFA04010},    // fire
    {572, 646, 100, 150, 0xFF2A6A3A},  // trees, bird, flags
    {655, 678, 120, 40, 0xFF4A4A6A},
    {679, 689, kCellWidth, kCellHeight, 0xFFE0D0A0},  // reel symbols
    {690, 746, 60, 60, 0xFF3A7A7A},                   // wheel pockets
    {747, 809, 190, 210, 0xFF2A2A4A},                 // ticket-out pictures
    {810, 811, 16, 16, 0xFFC0C0C0},
    {812, 891, 100, 150, 0xFF5A3A6A},  // character previews
    // Digits; the counters step 19 (spins, score) and 25 (credit) along the picture's height,
    // the pending win about 67 with a comma between its hundreds and thousands. The pending win's
    // digits stand on the middle cells (x 936): they end before the symbols' names.
    {892, 901, kWinDigitWidth, 44, 0xFF202020},
    {902, 911, 24, 19, 0xFF202020},
    {912, 921, 26, 24, 0xFF202020},
    {922, 1676, 64, 64, 0xFF4A2A5A},    // character actions and the dragon
    {1677, 1733, 160, 96, 0xFF283848},  // background changes
    {1734, 1756, 62, 67, 0xFFB09030},   // win frame
};

// Pictures that say what they are: the counters' captions.
const std::pair<int, const char*> kCaptions[] = {{87, "크레딧"}, {88, "상품권"}, {89, "스핀"}};

// The insert-coin call stands as a narrow column on the deck: one letter under the other, each
// in a cell of its own along the picture's width (the deck's height).
void AddColumnLetters(PlaceholderImage& image, const std::string& letters)
{
    const int cell = image.width / static_cast<int>(letters.size());
    for (size_t i = 0; i < letters.size(); ++i)
        if (letters[i] != ' ')
            image.texts.push_back(
                {{static_cast<int>(i) * cell, 0, cell, image.height}, letters.substr(i, 1)});
}

// Where a background's name stands in the landscape picture: on the deck (turned) from x 100 to
// 560 along the top, 4 to 34 down.
constexpr PlaceholderRect kBackgroundName = {4, 208, 30, 460};

// The symbol a reel win animation shows, from its folder: "reel_ani/bar1_basic/..." is bar1,
// the joker change "reel_ani/joker_etc/..." the joker.
std::string AnimatedSymbol(const std::string& name)
{
    const size_t from = name.find('/') + 1;
    std::string folder = name.substr(from, name.find('/', from) - from);
    return folder.substr(0, folder.find('_'));
}

PlaceholderImage LookOf(int slot)
{
    PlaceholderImage image;
    image.width = image.height = 64;
    // The game draws its picture turned a quarter clockwise into the deck.
    image.turned = true;
    // The file's own name, small in a corner (a number of one or two digits would fill the
    // picture as a glyph).
    const std::string name = JixImageName(slot);
    image.label = name.substr(name.rfind('/') + 1);
    for (const JixLook& look : kLooks)
        if (slot >= look.first && slot <= look.last) {
            image.width = look.width;
            image.height = look.height;
            image.fill = look.fill;
        }
    const PlaceholderRect whole{0, 0, image.width, image.height};
    if (slot >= 1 && slot <= 20) {
        // The backgrounds' names along the deck's top, right of where the deck writes its machine
        // number in the top-left corner and left of the background changes' pictures in the
        // top-right one.
        image.texts.push_back({kBackgroundName, image.label});
        image.label.clear();
    } else if (slot >= 892 && slot <= 921) {
        image.label = std::to_string((slot - 892) % 10);
    } else if (slot == 21 || slot == 22) {
        image.label.clear();
        AddColumnLetters(image, "INSERT COIN");
    } else if (slot >= 679 && slot <= 689) {
        image.label.clear();
        image.border = false;
        image.windows = {{kCellWidth - kCellEndOpen, 0, kCellEndOpen, kCellHeight}};
        image.texts.push_back({kSymbolName, JixImageName(slot).substr(5)});  // after "Reel/"
    } else if (slot >= 95 && slot <= 476) {
        // The cell in the win's colour, its symbol named where a still cell names it; the strips
        // left of and above it stay open over the neighbouring cells' edges.
        image.label.clear();
        image.windows = {{0, 0, kWinCellOffset, image.height}, {0, 0, image.width, kWinCellOffset}};
        image.texts.push_back(
            {{kWinCellOffset + kSymbolName.x, kWinCellOffset, kSymbolName.width, kCellHeight},
             AnimatedSymbol(name)});
    } else if (slot >= 36 && slot <= 77) {
        image.label.clear();
        image.texts.push_back({whole, name.substr(name.rfind('/') + 1)});
    } else {
        for (const auto& [captioned, caption] : kCaptions)
            if (slot == captioned) {
                image.label.clear();
                image.texts.push_back({whole, caption});
            }
    }
    return image;
}

}  // namespace

int WriteJixAssets(const std::string& out)
{
    const std::string root = out + "/data_jix";
    int failures = 0;
    for (int slot = 0; slot < kJixImageSlots; ++slot) {
        const std::string name = JixImageName(slot);
        if (name.empty())
            continue;
        const std::string path = root + "/Graphic/" + name + ".png";
        if (!WritePlaceholderPNG(path, LookOf(slot))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    for (int i = 0; i <= kJixSoundRows; ++i) {
        const char* file = i < kJixSoundRows ? kJixSoundTable[i].pszFile : kJixScoreCountFile;
        const std::string path = root + "/Sound/" + file;
        // Each row its own pitch, so a listener can tell them apart.
        if (!WriteToneWAV(path, 330.0 + 20.0 * i, i < kJixSoundRows ? 0.15 : 0.5)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures;
}
