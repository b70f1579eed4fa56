// Which page and layer each managed texture takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/texture_pages.h"

namespace {

using platform::TexturePage;
using platform::TexturePages;

TEST(TexturePages, PicturesOfOneKindFillPagesThatGrowWithTheirNumber)
{
    // The argument is the page size in bytes, 64 KB; an 8 x 8 layer at 4 bytes per pixel takes 256
    // bytes.
    TexturePages pages(64 * 1024);
    std::vector<TexturePages::Place> taken;
    for (int i = 0; i < 200; ++i)
        taken.push_back(pages.Take(8, 8, 21, 4));
    EXPECT_EQ(taken[0].page->Capacity(), 1) << "a kind met once costs no empty layer";
    int pagesMade = 0, largest = 0;
    for (const TexturePages::Place& place : taken) {
        pagesMade += place.fresh;
        largest = std::max(largest, place.page->Capacity());
        // A page is made only when its first layer is taken, so the test expects fresh exactly
        // when the layer is 0.
        EXPECT_EQ(place.fresh, place.layer == 0);
    }
    EXPECT_LT(pagesMade, 50) << "far fewer GL textures than pictures";
    // A new page's capacity follows an eighth of that kind's pictures alive, so 200 alive keep
    // every page at 25 layers or fewer.
    EXPECT_LE(largest, 200 / 8) << "a new page holds an eighth of its kind alive";
    for (TexturePage* page : pages.Pages())
        EXPECT_LE(page->Capacity() - page->used, page->Capacity() / 2 + 1) << "few empty layers";
}

TEST(TexturePages, CapacityStaysWithinThePageAndTheLayersGlTakes)
{
    struct Case {
        int width, height, bytesPerPixel, alive, capacity;
    };
    // 64 x 64 x 4 is 16 KB, four to a 64 KB page. 1 x 1 x 4 would fit 16384 but is capped at 256.
    // 200 x 200 x 4 is 160000 bytes, more than a page.
    const Case cases[] = {
        {64, 64, 4, 800, 4},    // 64 KB pages of 16 KB layers
        {1, 1, 4, 4000, 256},   // at most 256 layers
        {200, 200, 4, 100, 1},  // larger than a page: one layer
        {64, 64, 2, 800, 8},    // 16-bit pixels take half the room
    };
    for (const Case& c : cases) {
        TexturePages pages(64 * 1024);
        TexturePages::Place last;
        // Takes alive + 1 pictures, so the last one is taken with that many already alive.
        for (int i = 0; i <= c.alive; ++i)
            last = pages.Take(c.width, c.height, 21, c.bytesPerPixel);
        EXPECT_EQ(last.page->Capacity(), c.capacity) << c.width << "x" << c.height;
    }
}

TEST(TexturePages, FreedLayersAreTakenAgainAndEmptyPagesDropped)
{
    TexturePages pages(64 * 1024);
    std::vector<TexturePages::Place> taken;
    for (int i = 0; i < 40; ++i)
        taken.push_back(pages.Take(8, 8, 21, 4));
    const TexturePages::Place& shared = taken.back();
    ASSERT_GT(shared.page->Capacity(), 1);
    // Give returns true only when the page becomes empty, which is when the test calls Drop.
    EXPECT_FALSE(pages.Give(shared.page, shared.layer)) << "its page still holds others";
    const TexturePages::Place again = pages.Take(8, 8, 21, 4);
    EXPECT_EQ(again.page, shared.page);
    EXPECT_EQ(again.layer, shared.layer);
    EXPECT_FALSE(again.fresh);
    EXPECT_FALSE(pages.Give(again.page, again.layer));
    EXPECT_FALSE(pages.Give(again.page, again.layer)) << "a layer freed twice";

    // Same size, but 22 instead of 21 as the third argument.
    const TexturePages::Place other = pages.Take(8, 8, 22, 4);
    EXPECT_TRUE(other.fresh) << "another format never shares";
    const size_t before = pages.Pages().size();
    ASSERT_TRUE(pages.Give(other.page, other.layer));
    pages.Drop(other.page);
    EXPECT_EQ(pages.Pages().size(), before - 1);
}

}  // namespace
