/*
 * Lists every picture the Morvane game loads, grouped into sets, and turns a set and an index into
 * a file name, a size and a global slot number. A set is either Named, pointing at a table of
 * names that each carry their own size, or Numbered, building names from a printf format, a first
 * number and a step, with one size for the whole set. g_MorvaneImageSets holds one definition per
 * set, and its order fixes the slot layout: MorvaneImageSlot adds up the counts of the sets listed
 * before the one asked for. MorvaneImageFile and MorvaneImageSize read one definition at an index
 * in 0 to nCount - 1. MorvaneSettingImage finds a setting picture by the part of its path after
 * the shared prefix.
 */
#include "MorvaneImageSets.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "MorvaneLayout.h"

namespace {

using L = MorvaneImageLoader;
using S = MorvaneImageSet;

// Symbol cells as the reels draw them (146 x 125), ids 0 to 10.
const MorvaneImageName kSymbols[] = {
    {"image/item/item_a", 146, 125},  {"image/item/item_c", 146, 125},
    {"image/item/item_o", 146, 125},  {"image/item/item_w", 146, 125},
    {"image/item/item_b", 146, 125},  {"image/item/item_t", 146, 125},
    {"image/item/item_s", 146, 125},  {"image/item/item_7", 146, 125},
    {"image/item/item_1b", 146, 125}, {"image/item/item_2b", 146, 125},
    {"image/item/item_3b", 146, 125},
};

// Order matters here: MorvaneLayout.h picks these pictures by index, as kMorvaneRowBar 0,
// kMorvaneCounterStrip 1, kMorvaneFeverStrip 2, kMorvaneFrame 3 and kMorvaneFeverReel 11
// ("image/fever-reel", 800 x 450). Inserting or moving an entry changes what those constants name.
const MorvaneImageName kPanels[] = {
    {"image/bar-256", 800, 100},
    {"image/n_csb-256", 800, 100},
    {"image/n_f02-256", 800, 100},
    {"image/back", 800, 600},
    {"image/back-256", 800, 600},
    {"image/backM-256", 800, 600},
    {"image/event", 400, 100},
    {"image/pay", 400, 300},
    {"image/marks", 161, 56},
    {"image/box_ani", 412, 65},
    {"image/box_ani_01", 200, 100},
    {"image/fever-reel", 800, 450},
    {"image/fever-reel_down", 800, 150},
    {"image/fever_ani", 400, 100},
};

// The win's large digits (drawn 104 x 144) and the comma between their groups (32 x 42).
const MorvaneImageName kSmallDigits[] = {
    {"image/number-bmp/0", 104, 144},  {"image/number-bmp/1", 104, 144},
    {"image/number-bmp/2", 104, 144},  {"image/number-bmp/3", 104, 144},
    {"image/number-bmp/4", 104, 144},  {"image/number-bmp/5", 104, 144},
    {"image/number-bmp/6", 104, 144},  {"image/number-bmp/7", 104, 144},
    {"image/number-bmp/8", 104, 144},  {"image/number-bmp/9", 104, 144},
    {"image/number-bmp/goma", 32, 42},
};

// kMorvaneRefusal (4, "CoinNo") and kMorvaneDoubleOffer (5, "double") index this table, so the
// first six entries must keep their places.
const MorvaneImageName kMessages[] = {
    {"image/ment/gift-ment", 564, 97},  {"image/ment/rest", 564, 97},
    {"image/ment/jungsan", 564, 97},    {"image/ment/gift", 564, 97},
    {"image/ment/CoinNo", 564, 97},     {"image/ment/double", 151, 46},
    {"image/ment/insertcoin", 238, 29},  // drawn 238 x 29 under the reels
};

// Five pictures of one size, 200 x 100; as a Named set their slots follow one another in this
// order.
const MorvaneImageName kSeriesMarks[] = {
    {"image/series2_ani", 200, 100},  {"image/series3_ani", 200, 100},
    {"image/series5_ani", 200, 100},  {"image/series10_ani", 200, 100},
    {"image/series20_ani", 200, 100},
};

// Two runs of five in the same order of factors: indices 0 to 4 are the 120 x 60 pictures and 5 to
// 9 the ones sized like a reel cell (146 x 125, as the symbols are), so index + 5 gives the reel
// form of the same factor.
const MorvaneImageName kMultipliers[] = {
    {"image/x2-256", 120, 60},    {"image/x3-256", 120, 60},   {"image/x5-256", 120, 60},
    {"image/x10-256", 120, 60},   {"image/x20-256", 120, 60},  {"image/x2-reel", 146, 125},
    {"image/x3-reel", 146, 125},  {"image/x5-reel", 146, 125}, {"image/x10-reel", 146, 125},
    {"image/x20-reel", 146, 125},
};

// Highlight strips hold their frames side by side (frame size x frame count).
const MorvaneImageName kHighlighted[] = {
    {"image/1B", 294, 149},    {"image/1B-H", 2400, 160}, {"image/2B", 300, 150},
    {"image/2B-H", 2400, 160}, {"image/3B", 300, 150},    {"image/3B-H", 2400, 160},
    {"image/7", 900, 150},     {"image/7_H", 3450, 150},  {"image/S", 450, 150},
    {"image/S_H", 450, 150},   {"image/A", 600, 150},     {"image/A_1B", 3040, 160},
    {"image/A_2B", 3040, 160}, {"image/A_3B", 3040, 160}, {"image/A_C", 1200, 150},
    {"image/A_O", 1050, 150},  {"image/A_W", 1050, 150},  {"image/A_B", 1800, 150},
    {"image/A_T", 2100, 150},  {"image/A_S", 1050, 150},  {"image/A_7", 4050, 150},
    {"image/B", 1200, 150},    {"image/C", 600, 150},     {"image/O", 540, 150},
    {"image/T", 1500, 150},    {"image/W", 680, 150},
};

// The sizes fall into the three groups that MorvaneBigSymbolPlace picks from the index: 0 to 2
// (368 x 358) give place 0, 3 to 6 (382 x 368) give 1, and 7 to 9 (435 x 352) give 2. For example
// index 5 gives place 1, drawn at (209, 133).
const MorvaneImageName kBigSymbols[] = {
    {"image/big-item/c_big", 368, 358},  {"image/big-item/o_big", 368, 358},
    {"image/big-item/w_big", 368, 358},  {"image/big-item/b_big", 382, 368},
    {"image/big-item/t_big", 382, 368},  {"image/big-item/s_big", 382, 368},
    {"image/big-item/7_big", 382, 368},  {"image/big-item/1b_big", 435, 352},
    {"image/big-item/2b_big", 435, 352}, {"image/big-item/3b_big", 435, 352},
};

// The two windows are 564 x 97, the size kMorvaneTicketOutSize gives the ticket-out pictures in
// the layout. Path case differs between entries and is passed to the loader as written.
const MorvaneImageName kCoinAndTicket[] = {
    {"Image/JACPOT/coin", 64, 64},
    {"image/ticket_coin/ticket_window", 564, 97},
    {"image/ticket_coin/coin_window", 564, 97},
};

// Layout constants index this table: kMorvaneStageBackA 0, kMorvaneCardSheet 1 (3640 wide, which
// is 56 cells of 65), kMorvaneClosedCard 2, kMorvaneClosedCardB 3, kMorvaneCongratulation 15 and
// kMorvaneCountPlate 16. The last entry must therefore stay at 16, and its size follows
// kMorvaneCountPlateSize (207 x 80).
const MorvaneImageName kDoubleSetA[] = {
    {"image/DDGame/A/sub_back", 200, 200},
    {"image/DDGame/A/sub_card", 3640, 98},
    {"image/DDGame/A/sub_closecard", 120, 170},
    {"image/DDGame/A/closecard_b", 120, 170},
    {"image/DDGame/A/sub_lose", 240, 50},
    {"image/DDGame/A/sub_win", 240, 50},
    {"image/DDGame/A/sub_g1_00", 120, 170},
    {"image/DDGame/A/sub_g1_01", 120, 170},
    {"image/DDGame/A/sub_g1_02", 120, 170},
    {"image/DDGame/A/sub_g1_03", 120, 170},
    {"image/DDGame/A/sub_g1_04", 120, 170},
    {"image/DDGame/A/na-pic01", 200, 200},
    {"image/DDGame/A/na-pic02", 200, 200},
    {"image/DDGame/A/na-win", 300, 100},
    {"image/DDGame/A/na-lose", 270, 70},
    {"image/DDGame/A/congratulation", 400, 38},
    // The plate under the win at stake, of the size its place has.
    {"image/DDGame/A/count", kMorvaneCountPlateSize[0], kMorvaneCountPlateSize[1]},
};

// Only the five 120 x 170 sub_g1 pictures, the same size as those with the same names in sets A
// and C.
const MorvaneImageName kDoubleSetB[] = {
    {"image/DDGame/B/sub_g1_00", 120, 170}, {"image/DDGame/B/sub_g1_01", 120, 170},
    {"image/DDGame/B/sub_g1_02", 120, 170}, {"image/DDGame/B/sub_g1_03", 120, 170},
    {"image/DDGame/B/sub_g1_04", 120, 170},
};

// kMorvaneStageBackC (0) names sub_back here, so it must stay first.
const MorvaneImageName kDoubleSetC[] = {
    {"image/DDGame/C/sub_back", 200, 200},  {"image/DDGame/C/sub_g1_00", 120, 170},
    {"image/DDGame/C/sub_g1_01", 120, 170}, {"image/DDGame/C/sub_g1_02", 120, 170},
    {"image/DDGame/C/sub_g1_03", 120, 170}, {"image/DDGame/C/sub_g1_04", 120, 170},
    {"image/DDGame/C/na-pic01", 200, 200},  {"image/DDGame/C/na-pic02", 200, 200},
    {"image/DDGame/C/na-win", 300, 100},    {"image/DDGame/C/na-lose", 270, 70},
};

// 5 * kMorvaneEffectSlot makes each star strip 650 wide, five of the 130-wide effect parts.
const MorvaneImageName kJackpotStars[] = {
    {"Image/JACPOT/bg_star_01", 5 * kMorvaneEffectSlot, 30},
    {"Image/JACPOT/bg_star_02", 5 * kMorvaneEffectSlot, 30},
};
const MorvaneImageName kJackpotGirlStrip[] = {{"image/JACPOT/girl", 528, 354}};  // two cells
// The ten rows stacked in 850 make each row 85 high.
const MorvaneImageName kJackpotBanner[] = {{"image/jackpot", 484, 850}};         // ten rows
// The first two pictures have their own sizes; the five after them share 215 x 277.
const MorvaneImageName kJackpotGirl[] = {
    {"Image/jackpotgirl/girl1", 400, 414}, {"Image/jackpotgirl/girl2", 94, 107},
    {"image/jackpotgirl/mun1", 215, 277},  {"image/jackpotgirl/mun2", 215, 277},
    {"image/jackpotgirl/mun3", 215, 277},  {"image/jackpotgirl/mun4", 215, 277},
    {"image/jackpotgirl/mun5", 215, 277},
};

// Light items: the first eight names come from a table of 32-byte slots, the last two separately;
// the same ten names either way.
const MorvaneImageName kLightItems[] = {
    {"image/Lighting/LightItem/item_c", 150, 150},  {"image/Lighting/LightItem/item_o", 150, 150},
    {"image/Lighting/LightItem/item_w", 150, 150},  {"image/Lighting/LightItem/item_b", 150, 150},
    {"image/Lighting/LightItem/item_t", 150, 150},  {"image/Lighting/LightItem/item_s", 150, 150},
    {"image/Lighting/LightItem/item_7", 150, 150},  {"image/Lighting/LightItem/item_1b", 150, 150},
    {"image/Lighting/LightItem/item_2b", 150, 150}, {"image/Lighting/LightItem/item_3b", 150, 150},
};

// Left pieces take indices 0 to 7 and right pieces 8 to 15, so the right piece that matches left
// index i is at i + 8.
const MorvaneImageName kCurtain[] = {
    {"Image/curtain_ani/textile_L_1", 100, 150}, {"Image/curtain_ani/textile_L_2", 100, 150},
    {"Image/curtain_ani/textile_L_3", 100, 150}, {"Image/curtain_ani/textile_L_4", 100, 150},
    {"Image/curtain_ani/textile_L_5", 100, 150}, {"Image/curtain_ani/textile_L_6", 100, 150},
    {"Image/curtain_ani/textile_L_7", 100, 150}, {"Image/curtain_ani/textile_L_8", 100, 150},
    {"Image/curtain_ani/textile_R_1", 100, 150}, {"Image/curtain_ani/textile_R_2", 100, 150},
    {"Image/curtain_ani/textile_R_3", 100, 150}, {"Image/curtain_ani/textile_R_4", 100, 150},
    {"Image/curtain_ani/textile_R_5", 100, 150}, {"Image/curtain_ani/textile_R_6", 100, 150},
    {"Image/curtain_ani/textile_R_7", 100, 150}, {"Image/curtain_ani/textile_R_8", 100, 150},
};

// The operator setting screen: background, title bars and every item with its highlighted form.
const MorvaneImageName kSetting[] = {
    {"image/config/prob_back", 760, 560},
    {"image/config/bar01", 740, 50},
    {"image/config/bar02", 740, 50},
    {"image/config/bar03", 740, 50},
    {"image/config/bar04", 740, 50},
    {"image/config/bar05", 740, 50},
    {"image/config/bar06", 740, 50},
    {"image/config/bar07", 740, 50},
    {"image/config/bar08", 740, 50},
    {"image/config/bar09", 740, 50},
    {"image/config/bar10", 740, 50},
    {"image/config/bar11", 740, 50},
    {"image/config/bar12", 740, 50},
    {"image/config/bar13", 740, 50},
    {"image/config/bar14", 740, 50},
    {"image/config/bar15", 740, 50},
    {"image/config/bar16", 740, 50},
    {"image/config/bar17", 740, 50},
    {"image/config/bar18", 740, 50},
    {"image/config/bar19", 740, 50},
    {"image/config/bar20", 740, 50},
    {"image/config/bar21", 740, 50},
    {"image/config/bar22", 740, 50},
    {"image/config/jumsoo_01", 256, 46},
    {"image/config/jumsoo_01u", 256, 46},
    {"image/config/jumsoo_02", 256, 46},
    {"image/config/jumsoo_02u", 256, 46},
    {"image/config/jumsoo_03", 256, 46},
    {"image/config/jumsoo_03u", 256, 46},
    {"image/config/jumsoo_04", 256, 46},
    {"image/config/jumsoo_04u", 256, 46},
    {"image/config/jumsoo_05", 256, 46},
    {"image/config/jumsoo_05u", 256, 46},
    {"image/config/jumsoo_06", 256, 46},
    {"image/config/jumsoo_06u", 256, 46},
    {"image/config/jumsoo_07", 256, 46},
    {"image/config/jumsoo_07u", 256, 46},
    {"image/config/game_sul_01", 256, 46},
    {"image/config/game_sul_01u", 256, 46},
    {"image/config/game_sul_02", 256, 46},
    {"image/config/game_sul_02u", 256, 46},
    {"image/config/game_sul_03", 256, 46},
    {"image/config/game_sul_03u", 256, 46},
    {"image/config/game_sul_04", 256, 46},
    {"image/config/game_sul_04u", 256, 46},
    {"image/config/jungsan_01", 256, 46},
    {"image/config/jungsan_01u", 256, 46},
    {"image/config/jungsan_02", 256, 46},
    {"image/config/jungsan_02u", 256, 46},
    {"image/config/jungsan_03", 256, 46},
    {"image/config/jungsan_03u", 256, 46},
    {"image/config/partsuljung_01", 256, 46},
    {"image/config/partsuljung_01u", 256, 46},
    {"image/config/partsuljung_02", 256, 46},
    {"image/config/partsuljung_02u", 256, 46},
    {"image/config/partsuljung_03", 256, 46},
    {"image/config/partsuljung_03u", 256, 46},
    {"image/config/partsuljung_04", 256, 46},
    {"image/config/partsuljung_04u", 256, 46},
    {"image/config/suljungvalue_01", 256, 46},
    {"image/config/suljungvalue_01u", 256, 46},
    {"image/config/suljungvalue_02", 256, 46},
    {"image/config/suljungvalue_02u", 256, 46},
    {"image/config/ok", 104, 40},
    {"image/config/c1", 150, 28},
    {"image/config/d1", 150, 28},
    {"image/config/e1", 150, 28},
    {"image/config/f1", 150, 28},
    {"image/config/g1", 150, 28},
    {"image/config/h1", 150, 28},
    {"image/config/c2", 150, 28},
    {"image/config/d2", 150, 28},
    {"image/config/e2", 150, 28},
    {"image/config/f2", 150, 28},
    {"image/config/g2", 150, 28},
    {"image/config/h2", 150, 28},
    {"image/config/c3", 150, 28},
    {"image/config/d3", 150, 28},
    {"image/config/e3", 150, 28},
    {"image/config/f3", 150, 28},
    {"image/config/g3", 150, 28},
    {"image/config/h3", 150, 28},
    {"image/config/coinjumsoo50", 256, 46},
    {"image/config/coinjumsoo50u", 256, 46},
    {"image/config/coinjumsoo125", 256, 46},
    {"image/config/coinjumsoo125u", 256, 46},
    {"image/config/coinjumsoo250", 256, 46},
    {"image/config/coinjumsoo250u", 256, 46},
    {"image/config/coinjumsoo500", 256, 46},
    {"image/config/coinjumsoo500u", 256, 46},
    {"image/config/confignum/coinjumsoo50_s", 256, 46},
    {"image/config/confignum/coinjumsoo50u_s", 256, 46},
    {"image/config/confignum/coinjumsoo125_s", 256, 46},
    {"image/config/confignum/coinjumsoo125u_s", 256, 46},
    {"image/config/confignum/coinjumsoo250_s", 256, 46},
    {"image/config/confignum/coinjumsoo250u_s", 256, 46},
    {"image/config/confignum/coinjumsoo500_s", 256, 46},
    {"image/config/confignum/coinjumsoo500u_s", 256, 46},
    {"image/config/giftjumsoo1250", 256, 46},
    {"image/config/giftjumsoo1250u", 256, 46},
    {"image/config/giftjumsoo2500", 256, 46},
    {"image/config/giftjumsoo2500u", 256, 46},
    {"image/config/giftjumsoo5000", 256, 46},
    {"image/config/giftjumsoo5000u", 256, 46},
    {"image/config/giftjumsoo10000", 256, 46},
    {"image/config/giftjumsoo10000u", 256, 46},
    {"image/config/jpjumsoo_n01", 256, 46},
    {"image/config/jpjumsoo_n01u", 256, 46},
    {"image/config/jpjumsoo_n02", 256, 46},
    {"image/config/jpjumsoo_n02u", 256, 46},
    {"image/config/jpjumsoo_n03", 256, 46},
    {"image/config/jpjumsoo_n03u", 256, 46},
    {"image/config/jpjumsoo_n04", 256, 46},
    {"image/config/jpjumsoo_n04u", 256, 46},
    {"image/config/jpjumsoo_n05", 256, 46},
    {"image/config/jpjumsoo_n05u", 256, 46},
    {"image/config/jpjumsoo_2n01", 256, 46},
    {"image/config/jpjumsoo_2n01u", 256, 46},
    {"image/config/jpjumsoo_2n02", 256, 46},
    {"image/config/jpjumsoo_2n02u", 256, 46},
    {"image/config/jpjumsoo_2n03", 256, 46},
    {"image/config/jpjumsoo_2n03u", 256, 46},
    {"image/config/jpjumsoo_2n04", 256, 46},
    {"image/config/jpjumsoo_2n04u", 256, 46},
    {"image/config/jpjumsoo_2n05", 256, 46},
    {"image/config/jpjumsoo_2n05u", 256, 46},
    {"image/config/winjumsoo_01", 256, 46},
    {"image/config/winjumsoo_01u", 256, 46},
    {"image/config/winjumsoo_02", 256, 46},
    {"image/config/winjumsoo_02u", 256, 46},
    {"image/config/savejumsoo_03", 256, 46},
    {"image/config/savejumsoo_03u", 256, 46},
    {"image/config/savejumsoo_04", 256, 46},
    {"image/config/savejumsoo_04u", 256, 46},
    {"image/config/coinshoot_01", 256, 46},
    {"image/config/coinshoot_01u", 256, 46},
    {"image/config/coinshoot_02", 256, 46},
    {"image/config/coinshoot_02u", 256, 46},
    {"image/config/coinshoot_03", 256, 46},
    {"image/config/coinshoot_03u", 256, 46},
    {"image/config/reel_01", 256, 46},
    {"image/config/reel_01u", 256, 46},
    {"image/config/reel_02", 256, 46},
    {"image/config/reel_02u", 256, 46},
    {"image/config/reel_03", 256, 46},
    {"image/config/reel_03u", 256, 46},
    {"image/config/addon", 256, 46},
    {"image/config/addon_u", 256, 46},
    {"image/config/addoff", 256, 46},
    {"image/config/addoff_u", 256, 46},
    {"image/config/changesuljung", 736, 480},
    {"image/config/naljasuljung", 736, 480},
    {"image/config/jungsanview", 736, 480},
    {"image/config/gifton_01", 256, 46},
    {"image/config/gifton_01u", 256, 46},
    {"image/config/gifton_02", 256, 46},
    {"image/config/gifton_02u", 256, 46},
    {"image/config/gifton_03", 256, 46},
    {"image/config/gifton_03u", 256, 46},
    {"image/config/gifton_04", 256, 46},
    {"image/config/gifton_04u", 256, 46},
    {"image/config/giftoff", 256, 46},
    {"image/config/giftoff_u", 256, 46},
};

// The array reference lets the table's length N become nCount, so adding a name to a table needs
// no count kept anywhere else.
template <size_t N>
constexpr MorvaneImageSetDef Named(S set, L loader, const MorvaneImageName (&names)[N])
{
    // No format, first 0, step 1, and the set-wide width and height left at 0, because
    // MorvaneImageSize takes each size from its name when pNames is set.
    return {set, loader, nullptr, names, int32_t(N), 0, 1, 0, 0};
}

// File numbers run first, first + step, and so on. KeyAndLock (first 16, step -1, 17 pictures)
// yields key&lock0016 down to key&lock0000, and Horse (first 7, 169 pictures) yields horse0007 to
// horse0175.
constexpr MorvaneImageSetDef Numbered(S set, L loader, const char* format, int32_t count,
                                      int32_t first, int16_t width, int16_t height,
                                      int32_t step = 1)
{
    // Effect sizes in the table below derive from kMorvaneEffectSlot (130): Neon is 6 * 130 = 780
    // x 30, Firework400 is 260 x 30, Firework304 is 4 * 130 - 300 = 220 wide, and Firework320 is
    // 130 - 15 = 115 x 18.
    return {set, loader, format, nullptr, count, first, step, width, height};
}

}  // namespace

// One definition per MorvaneImageSet, sized by Count. Sets are found by eSet, but this order
// decides the slot numbers, since a set's slots start after those of every set listed before it.
// Symbols (11) and Panels (14) come first, so SmallDigits starts at slot 25 and MainPanels at 36.
const MorvaneImageSetDef g_MorvaneImageSets[static_cast<int>(MorvaneImageSet::Count)] = {
    Named(S::Symbols, L::Game, kSymbols),
    Named(S::Panels, L::Game, kPanels),
    Named(S::SmallDigits, L::Game, kSmallDigits),
    Numbered(S::MainPanels, L::Game, "image/main/main_%02d", 13, 0, 64, 64),
    Named(S::Messages, L::Game, kMessages),
    Named(S::SeriesMarks, L::Game, kSeriesMarks),
    Numbered(S::FeverNumbers, L::Game, "Image/FEVER/FEVER%d", 10, 1, 800, 600),
    Named(S::Multipliers, L::Game, kMultipliers),
    Named(S::HighlightedSymbols, L::Game, kHighlighted),
    Named(S::BigSymbols, L::Game, kBigSymbols),
    Named(S::CoinAndTicket, L::Game, kCoinAndTicket),
    Numbered(S::DoubleDance, L::DoubleGame, "image/DDGame/A/dance_%02d", 49, 1, 64, 64),
    Numbered(S::DoubleX2, L::DoubleGame, "Image/DDGame/db_x2/db_x2_%02d", 17, 1, 64, 64),
    Numbered(S::DoubleX2C, L::DoubleGame, "Image/DDGame/db_x2_c/db_c_x2_%02d", 17, 1, 64, 64),
    Named(S::DoubleSetA, L::DoubleGame, kDoubleSetA),
    Named(S::DoubleSetB, L::DoubleGame, kDoubleSetB),
    Named(S::DoubleSetC, L::DoubleGame, kDoubleSetC),
    // The show's effects drawn over the top of the reels: as wide as reaches their own part of
    // the strip above the reels (their last kMorvaneEffectSlot columns), as high as the strip,
    // or the band below the top row's letters, that they are drawn in. Those the firework scenes
    // also draw at the top of the screen are no higher than the strip above the ticker's line
    // (the 512 and the 304; the 240 names itself below the line).
    Numbered(S::Neon, L::Effect, "Image/HighAllocationNeon/neon_%02d", 3, 1, 6 * kMorvaneEffectSlot,
             30),
    Numbered(S::Gun, L::Effect, "Image/blank/gun_%02d", 19, 1, kMorvaneEffectSlot, 30),
    Numbered(S::Light, L::Effect, "Image/light/light_%02d", 11, 1, 64, 30),
    Numbered(S::Firework512, L::Effect, "Image/firework/512/512_bomb_%02d", 29, 1, 64,
             kMorvaneCaptionY),
    Numbered(S::Firework400, L::Effect, "Image/firework/400/400_bomb_%02d", 10, 1,
             2 * kMorvaneEffectSlot, 30),
    Numbered(S::Firework240, L::Effect, "Image/firework/240/240_bomb_%02d", 16, 1, 64, 64),
    Numbered(S::Firework304, L::Effect, "Image/firework/304/304_bomb_%02d", 16, 1,
             4 * kMorvaneEffectSlot - 300, kMorvaneCaptionY),
    // The 320 firework, drawn at (15, 100) in the jackpot show (and at (300, 83) or (480, 180) in
    // others): as high as keeps it above the top row's letters from (15, 100).
    Numbered(S::Firework320, L::Effect, "Image/firework/320/320_bomb_%02d", 31, 1,
             kMorvaneEffectSlot - 15, 18),
    Named(S::JackpotStars, L::Effect, kJackpotStars),
    Named(S::JackpotGirlStrip, L::Effect, kJackpotGirlStrip),
    Named(S::JackpotBanner, L::Effect, kJackpotBanner),
    Numbered(S::Dance, L::Effect, "image/Highdance/dancecut_b/dance_%02d", 36, 0, 64, 30),
    Named(S::JackpotGirl, L::Effect, kJackpotGirl),
    Numbered(S::Fire, L::Effect, "image/fire2/fire%04d", 25, 0, kMorvaneEffectSlot, 30),
    Numbered(S::Horse, L::Animation, "image/Horse/horse%04d", 169, 7, 64, 64),
    Numbered(S::Yang, L::Animation, "image/yang/yang%04d", 56, 4, 64, 64),
    Numbered(S::LightBoom, L::Animation, "image/Lighting/LightBoom/bomb%04d", 20, 0, 64, 64),
    Named(S::LightItems, L::Animation, kLightItems),
    Numbered(S::FireFrames, L::Animation, "Image/fire/f_%02d", 21, 1, 64, 64),
    Named(S::Curtain, L::Animation, kCurtain),
    Numbered(S::Stones, L::Animation, "Image/Rock/RockAni/ston%04d", 19, 1, 64, 64),
    Numbered(S::KeyAndLock, L::Animation, "Image/Rock/RockLock/key&lock%04d", 17, 16, 64, 64, -1),
    Numbered(S::StoneBursts, L::Animation, "Image/Rock/Rockboom/ston_bomb%04d", 15, 0, 64, 64),
    Named(S::Setting, L::Setting, kSetting),
};

// Walks the table in order, adding each set's nCount until it meets the asked set, then adds
// index; the result is the picture's place in one run of slots shared by all sets. Example:
// (SmallDigits, 2) gives 11 + 14 + 2 = 27. A set no definition carries walks to the end and counts
// on from the total.
int32_t MorvaneImageSlot(MorvaneImageSet set, int32_t index)
{
    int32_t slot = 0;
    for (const MorvaneImageSetDef& def : g_MorvaneImageSets) {
        if (def.eSet == set)
            return slot + index;
        // Sets passed over only add their count, so the order of g_MorvaneImageSets is the slot
        // order.
        slot += def.nCount;
    }
    return slot + index;
}

// No definition is tagged Count, so the search passes every set and the result counts from the end
// of the last one: the number of slots all sets take together.
int32_t MorvaneImageSlotCount()
{
    return MorvaneImageSlot(MorvaneImageSet::Count);
}

// Named sets return the table's name unchanged; numbered sets print the format with nFirst + index
// * nStep. Example: FeverNumbers (first 1) gives Image/FEVER/FEVER1 for index 0 and FEVER10 for
// index 9.
std::string MorvaneImageFile(const MorvaneImageSetDef& def, int32_t index)
{
    // pNames is indexed directly, so index must lie in 0 to nCount - 1.
    if (def.pNames)
        return def.pNames[index].pszName;
    char name[128];
    // snprintf cuts a longer result to 127 characters and always ends it with a zero.
    std::snprintf(name, sizeof name, def.pszFormat, def.nFirst + index * def.nStep);
    return name;
}

// A named set reports the size stored with each name, a numbered set the one size its definition
// holds; both out pointers are always written.
void MorvaneImageSize(const MorvaneImageSetDef& def, int32_t index, int* width, int* height)
{
    *width = def.pNames ? def.pNames[index].nWidth : def.nWidth;
    *height = def.pNames ? def.pNames[index].nHeight : def.nHeight;
}

// Matches name against each setting entry after its "image/config/" prefix, exactly and with case,
// and returns the first matching index in the setting set, or -1 when none matches. Callers pass
// the rest of the path: "ok" returns 63, and the confignum entries need
// "confignum/coinjumsoo50_s".
int32_t MorvaneSettingImage(const char* name)
{
    // sizeof a string literal counts its closing zero, hence the - 1. Every kSetting name begins
    // with this prefix, so skipping it never passes a name's end.
    constexpr size_t kPrefix = sizeof "image/config/" - 1;
    for (int32_t i = 0; i < int32_t(std::size(kSetting)); ++i)
        if (std::strcmp(kSetting[i].pszName + kPrefix, name) == 0)
            return i;
    return -1;
}
