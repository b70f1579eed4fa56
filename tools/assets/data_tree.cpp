/*
 * Writes the Pelagorn placeholder tree under out/DATA_PELAGORN, giving each group below its count
 * of numbered files: 8 by 8 PNGs in the group's fill, or short WAV tones. A file that cannot be
 * written is reported on stderr and counted, the rest are still written, and the count is
 * returned.
 */
#include "data_tree.h"

#include <cstdio>

#include "placeholder_image.h"
#include "wave_tone.h"

namespace {

struct Group {
    const char* folder;
    int count;
    bool sound;
    // Every image of the group is filled with this; sound groups carry 0, which goes unused.
    uint32_t fill;
};

// Folder, file count, kind; the counts add up to kPelagornPlaceholderFiles.
constexpr Group kGroups[] = {
    {"image/placeholder/BACK", 100, false, 0xFF203040},
    {"image/placeholder/COIN", 400, false, 0xFFC0A020},
    {"image/placeholder/EFFECT", 800, false, 0xFF8040C0},
    {"image/placeholder/ITEM", 600, false, 0xFF40A060},
    {"image/placeholder/NUMBER", 300, false, 0xFFE0E0E0},
    {"image/placeholder/REEL", 307, false, 0xFFA04040},
    {"sound/placeholder", 100, true, 0},
};

constexpr int TotalFiles()
{
    int total = 0;
    for (const Group& g : kGroups)
        total += g.count;
    return total;
}
// The seven groups add up to 2607 files, so changing a count without the constant stops the build.
static_assert(TotalFiles() == kPelagornPlaceholderFiles);

}  // namespace

int WritePelagornPlaceholders(const std::string& out)
{
    int failures = 0;
    for (const Group& group : kGroups) {
        for (int i = 0; i < group.count; ++i) {
            char name[64];
            // The index has four digits: i = 7 in the sound group names
            // sound/placeholder/snd_0007.wav.
            std::snprintf(name, sizeof name, group.sound ? "%s/snd_%04d.wav" : "%s/img_%04d.png",
                          group.folder, i);
            const std::string path = out + "/DATA_PELAGORN/" + name;
            PlaceholderImage image;
            image.width = image.height = 8;
            image.fill = group.fill;
            // Each tone has its own pitch, 440 Hz plus 10 Hz per index, so snd_0099 sounds at 1430
            // Hz for 0.05 s.
            const bool ok = group.sound ? WriteToneWAV(path, 440.0 + 10.0 * i, 0.05)
                                        : WritePlaceholderPNG(path, image);
            if (!ok) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                ++failures;
            }
        }
    }
    return failures;
}
