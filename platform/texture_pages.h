#pragma once
// Where managed textures live in GL: pictures of one size and format share pages, GL array
// textures whose layers each hold one picture. The software GL driver keeps about 2 KB of records
// for every GL texture whatever its size, which thousands of small pictures multiply; a layer
// samples, wraps and clamps exactly as a texture of its own would, so nothing drawn changes.
// Bookkeeping only: the GL calls are the device's.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace platform {

struct TexturePage {
    uint32_t name = 0;  // the GL array texture, given by the device
    int width = 0;
    int height = 0;
    uint32_t format = 0;
    std::vector<bool> taken;  // one per layer
    int used = 0;
    int Capacity() const { return static_cast<int>(taken.size()); }
};

class TexturePages {
public:
    // A page of several layers is at most pageBytes; a picture larger than that has a page of its
    // own.
    explicit TexturePages(size_t pageBytes) : m_pageBytes(pageBytes) {}

    struct Place {
        TexturePage* page = nullptr;
        int layer = 0;
        bool fresh = false;  // a new page: the device makes its GL texture
    };
    // A free layer for a picture of that size and format. A new page holds a layer for every
    // eighth picture of that kind alive (at least one, at most what pageBytes allows), so that a
    // kind met once costs no empty layer and one met thousands of times few pages.
    Place Take(int width, int height, uint32_t format, int bytesPerPixel);
    // Frees a layer; true when that left its page empty, which is then dropped (its GL texture
    // must be deleted before).
    bool Give(TexturePage* page, int layer);
    void Drop(TexturePage* page);
    // Every page, for releasing them all.
    std::vector<TexturePage*> Pages() const;
    void Clear() { m_pages.clear(); }

private:
    using Key = std::tuple<int, int, uint32_t>;
    size_t m_pageBytes;
    std::map<Key, std::vector<std::unique_ptr<TexturePage>>> m_pages;
};

}  // namespace platform
