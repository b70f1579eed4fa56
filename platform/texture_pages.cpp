#include "platform/texture_pages.h"

#include <algorithm>

namespace platform {

TexturePages::Place TexturePages::Take(int width, int height, uint32_t format, int bytesPerPixel)
{
    auto& pages = m_pages[Key{width, height, format}];
    int alive = 0;
    for (auto& page : pages) {
        alive += page->used;
        if (page->used == page->Capacity())
            continue;
        const auto free = std::find(page->taken.begin(), page->taken.end(), false);
        *free = true;
        ++page->used;
        return Place{page.get(), static_cast<int>(free - page->taken.begin()), false};
    }
    // A new page holds an eighth of the pictures of its kind alive: layers beyond them are zeroed
    // memory that holds nothing, and a page saves the records of the textures it stands for.
    constexpr size_t kGrowth = 8;
    const size_t layerBytes = size_t(width) * size_t(height) * size_t(bytesPerPixel);
    // Every OpenGL 3.3 driver takes array textures of 256 layers.
    constexpr size_t kMostLayers = 256;
    const size_t most =
        std::clamp<size_t>(m_pageBytes / std::max<size_t>(layerBytes, 1), 1, kMostLayers);
    auto page = std::make_unique<TexturePage>();
    page->width = width;
    page->height = height;
    page->format = format;
    page->taken.assign(std::clamp<size_t>(size_t(alive) / kGrowth, 1, most), false);
    page->taken[0] = true;
    page->used = 1;
    pages.push_back(std::move(page));
    return Place{pages.back().get(), 0, true};
}

bool TexturePages::Give(TexturePage* page, int layer)
{
    if (!page || layer < 0 || layer >= page->Capacity() || !page->taken[size_t(layer)])
        return false;
    page->taken[size_t(layer)] = false;
    return --page->used == 0;
}

void TexturePages::Drop(TexturePage* page)
{
    const auto found = m_pages.find(Key{page->width, page->height, page->format});
    if (found == m_pages.end())
        return;
    auto& pages = found->second;
    pages.erase(std::remove_if(pages.begin(), pages.end(),
                               [page](const auto& p) { return p.get() == page; }),
                pages.end());
    if (pages.empty())
        m_pages.erase(found);
}

std::vector<TexturePage*> TexturePages::Pages() const
{
    std::vector<TexturePage*> all;
    for (const auto& [key, pages] : m_pages)
        for (const auto& page : pages)
            all.push_back(page.get());
    return all;
}

}  // namespace platform
