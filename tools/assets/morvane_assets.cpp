#include "morvane_assets.h"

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

// The ten digits side by side in cells of the given size, over the rest of the strip's fill.
void AddDigitCells(PlaceholderImage& image, const int32_t (&cell)[2])
{
    image.border = false;
    for (int digit = 0; digit < 10; ++digit)
        image.texts.push_back({{digit * cell[0], 0, cell[0], cell[1]}, std::to_string(digit)});
}

// The frame over the reels: open where the reels turn, the counters' names above their digits.
void AddFrameLook(PlaceholderImage& image)
{
    for (int32_t left : kMorvaneReelLeft)
        image.windows.push_back(
            {left, kMorvaneReelTop, kMorvaneSymbolWidth, kMorvaneReelBottom - kMorvaneReelTop});
    const auto caption = [&](const MorvaneDigitRow& row, const char* name) {
        const int width = static_cast<int>(row.step * kMorvaneCounterDigits);
        image.texts.push_back(
            {{static_cast<int>(row.x), static_cast<int>(row.y) - 24, width, 22}, name});
    };
    caption(kMorvaneCreditDigits, "크레딧");
    caption(kMorvaneWinDigits, "당첨");
    caption(kMorvaneScoreDigits, "점수");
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
    case S::BigSymbols:
    case S::LightItems:
        image.texts.push_back({whole, SymbolLetters(file)});
        break;
    case S::SmallDigits:
        image.border = false;
        image.texts.push_back({whole, index < 10 ? std::to_string(index) : ","});
        break;
    case S::Panels:
        if (index == kMorvaneCounterStrip)
            AddDigitCells(image, kMorvaneCounterCell);
        else if (index == kMorvaneFeverStrip)
            AddDigitCells(image, kMorvaneFeverCell);
        else if (index == kMorvaneFrame)
            AddFrameLook(image);
        else if (index == kMorvaneRowBar)
            // The line across a winning row: the symbols stay readable above and below it.
            image.windows = {{0, 0, image.width, 10}, {0, 16, image.width, image.height - 16}};
        break;
    case S::Messages:
    case S::SeriesMarks:
    case S::Multipliers:
    case S::CoinAndTicket:
        image.texts.push_back({whole, BaseName(file)});
        break;
    default:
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
