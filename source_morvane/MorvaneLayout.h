#pragma once
// Places on the Morvane game's 800 x 600 picture that its drawing and the placeholder pictures
// share: the reel windows the frame ("image/back") leaves open, and the counters' digit cells.

#include <cstdint>

#include "MorvaneReelStrips.h"

constexpr int32_t kMorvaneReelLeft[kMorvaneReels] = {38, 231, 424, 617};
constexpr int32_t kMorvaneSymbolWidth = 146;
constexpr int32_t kMorvaneSymbolHeight = 125;
// The reel area between the top and the low strip.
constexpr int32_t kMorvaneReelTop = 109;
constexpr int32_t kMorvaneReelBottom = 518;

// Pictures of the panel set ("image/..."): the line over a winning row, the counters' digit strip,
// the fever spins' digit strip, the frame over the reels.
constexpr int32_t kMorvaneRowBar = 0;
constexpr int32_t kMorvaneCounterStrip = 1;
constexpr int32_t kMorvaneFeverStrip = 2;
constexpr int32_t kMorvaneFrame = 3;
// The reel area's picture during a fever, drawn after the reels from the top strip down: the
// reels show through it.
constexpr int32_t kMorvaneFeverReel = 11;
constexpr int32_t kMorvaneFeverReelY = 83;

// Pictures of the other sets that the placeholder pictures draw apart: the double-up offer among
// the messages; the card sheet (56 cells of 65 x 98 side by side), the two closed cards and the
// stage's back in the double-up game's set A, and the back in its set C.
constexpr int32_t kMorvaneDoubleOffer = 5;
constexpr int32_t kMorvaneStageBackA = 0;
constexpr int32_t kMorvaneCardSheet = 1;
constexpr int32_t kMorvaneClosedCard = 2;
constexpr int32_t kMorvaneClosedCardB = 3;
constexpr int32_t kMorvaneStageBackC = 0;

// A row of seven digits cut from a strip of the ten digits side by side (cells of width x height).
struct MorvaneDigitRow {
    float x, y, step;
};
constexpr MorvaneDigitRow kMorvaneCreditDigits = {131, 561, 16};
constexpr MorvaneDigitRow kMorvaneWinDigits = {393, 561, 17};
constexpr MorvaneDigitRow kMorvaneScoreDigits = {653, 561, 16};
constexpr int32_t kMorvaneCounterDigits = 7;
constexpr int32_t kMorvaneCounterCell[2] = {16, 22};  // the counters' strip ("image/n_csb-256")

// The double-up's win at stake: seven digits of the counters' strip over the first reel's top
// row, on a plate of their own (set A's "count") whose left part, before the digits, carries its
// name. The digits cross the letters of the top symbol: the plate covers the reel window's top-left
// corner, so that it hides those letters whole rather than cut. It ends before the stage's result
// ("sub_win" or "sub_lose").
constexpr MorvaneDigitRow kMorvaneStakeDigits = {127, 151, 16};
constexpr int32_t kMorvaneCountPlate = 16;
constexpr int32_t kMorvaneCountPlateAt[2] = {kMorvaneReelLeft[0], kMorvaneReelTop};
constexpr int32_t kMorvaneCountPlateSize[2] = {207, 80};
constexpr int32_t kMorvaneStageResultAt[2] = {245, 162};
static_assert(kMorvaneCountPlateAt[0] + kMorvaneCountPlateSize[0] <= kMorvaneStageResultAt[0] &&
                  kMorvaneStakeDigits.x + kMorvaneStakeDigits.step * kMorvaneCounterDigits <=
                      kMorvaneCountPlateAt[0] + kMorvaneCountPlateSize[0] &&
                  kMorvaneStakeDigits.y + kMorvaneCounterCell[1] <=
                      kMorvaneCountPlateAt[1] + kMorvaneCountPlateSize[1],
              "the plate holds the stake's digits and ends before the stage's result");

// The ticket and coin windows at the bottom corners, shown once tickets have been paid: the
// top-left part of their pictures (window width x height); the paid count stands on the ticket
// window.
constexpr int32_t kMorvaneTicketWindowX = 586;
constexpr int32_t kMorvaneCoinWindowX = 13;
constexpr int32_t kMorvaneWindowY = 473;
constexpr int32_t kMorvaneWindowSize[2] = {200, 82};
constexpr int32_t kMorvanePaidCountX = 697;
constexpr int32_t kMorvanePaidCountY = 503;
constexpr int32_t kMorvaneFeverCell[2] = {17, 26};  // the fever spins' strip ("image/n_f02-256")
// The fever spins' three digits on the top panel, left of the caption strip.
constexpr MorvaneDigitRow kMorvaneFeverDigits = {109, 30, 19};
constexpr int32_t kMorvaneFeverDigitCount = 3;

// The ticket-out pictures (the ticket window's picture while a ticket is paid, the refusal
// message when the server refuses it): drawn whole at this place before the frame, so that only
// their parts in the reel windows show, over the lower part of the middle row.
constexpr int32_t kMorvaneTicketOutX = 117;
constexpr int32_t kMorvaneTicketOutY = 267;
constexpr int32_t kMorvaneTicketOutSize[2] = {564, 97};
constexpr int32_t kMorvaneRefusal = 4;  // among the messages ("image/ment/CoinNo")

// The caption strip of the top panel, inside the blinking box around it: the ticker and the
// captions run through it, their line at y 18 in the application's caption font (20 high); the
// frame leaves it open. The double-up's "congratulation" banner (set A) lies over its middle from
// y 20.
constexpr int32_t kMorvaneCaptionStrip[4] = {197, 12, 603, 71};  // left, top, right, bottom
constexpr int32_t kMorvaneCaptionY = 18;
constexpr int32_t kMorvaneCaptionHeight = 20;
constexpr int32_t kMorvaneCongratulation = 15;
constexpr int32_t kMorvaneCongratulationAt[2] = {200, 20};

// The big picture of a four-of-a-kind: where each kind of symbol has it (C, O, W; B, T, S, 7; the
// bars), by its index in the big-symbol set.
struct MorvanePoint {
    float x, y;
};
constexpr MorvanePoint kMorvaneBigSymbolAt[3] = {{218, 138}, {209, 133}, {182, 141}};
constexpr int32_t MorvaneBigSymbolPlace(int32_t big)
{
    return big < 3 ? 0 : big < 7 ? 1 : 2;
}

// The jackpot show's effects each name themselves in their own part of the strip above the reels,
// parts of this width from the left: the 320 firework (the gun and the fire before the show), the
// 400 firework, none, the 304 firework, the stars, the neon. A picture reaches to the end of its
// part, where its name stands.
constexpr int32_t kMorvaneEffectSlot = 130;
