#pragma once
// The places on the lobby dialogs' backgrounds where a control draws only its text (edit boxes,
// labels, the texts a dialog renders itself), each with the name a player reads beside it. The
// dialogs put their controls at these rectangles and the placeholder tree draws a frame at each
// one with its name beside it, from these same rows, so the two cannot drift apart.
//
// Only constants: the placeholder generator includes this header without linking the screens.

enum class DialogFieldName {
    Left,   // right-aligned in the space left of the frame
    Above,  // over the frame, from its left edge
};

struct DialogField {
    int slot;                 // the dialog's background image slot
    int x, y, width, height;  // on the background
    const char* name;         // CP949 in the program
    DialogFieldName place = DialogFieldName::Left;
};

struct DialogFieldGroup {
    const DialogField* rows;
    int count;
};

namespace DialogFields {

using N = DialogFieldName;

// Login panel: ID and password.
inline constexpr DialogField kLogin[2] = {
    {10, 200, 129, 300, 40, "아이디"},
    {10, 200, 205, 300, 40, "비밀번호"},
};

// Charge request: amount and the sender's name.
inline constexpr DialogField kCharge[2] = {
    {59, 395, 259, 465, 40, "충전 금액"},
    {59, 395, 329, 465, 40, "송금자"},
};

// Exchange request, in focus order: amount, bank, account number, holder, telephone in three parts.
inline constexpr DialogField kExchange[7] = {
    {57, 300, 120, 430, 40, "환전 금액"}, {57, 300, 190, 430, 40, "은행명"},
    {57, 300, 260, 430, 40, "계좌번호"},  {57, 300, 330, 430, 40, "예금주"},
    {57, 300, 400, 116, 40, "전화번호"},  {57, 489, 400, 116, 40, "-"},
    {57, 670, 400, 116, 40, "-"},
};

// Gift-ticket exchange: the rate in percent, the tickets held, the money they give.
inline constexpr DialogField kGiftTicket[3] = {
    {69, 492, 380, 50, 40, "교환 비율(%)"},
    {69, 100, 460, 220, 40, "보유 상품권", N::Above},
    {69, 640, 460, 220, 40, "교환 금액", N::Above},
};

// Machine reservation: the machine of each deck (a text the dialog draws) and the hours.
inline constexpr DialogField kReserveMachines[4] = {
    {62, 139, 215, 151, 40, "덱 1 기계", N::Above},
    {62, 352, 215, 151, 40, "덱 2 기계", N::Above},
    {62, 569, 215, 151, 40, "덱 3 기계", N::Above},
    {62, 782, 215, 151, 40, "덱 4 기계", N::Above},
};
inline constexpr DialogField kReserveHours = {62, 490, 540, 166, 40, "예약 시간"};
// Each deck's check box: its ticked picture covers the field; an unticked or disabled box has no
// picture of its own and shows the field, an empty box on the background. The machine number
// above an unticked box tells that it can be ticked again; a disabled deck has none.
inline constexpr DialogField kReserveChecks[4] = {
    {62, 194, 330, 100, 40, "덱 1 예약", N::Above},
    {62, 410, 330, 100, 40, "덱 2 예약", N::Above},
    {62, 632, 330, 100, 40, "덱 3 예약", N::Above},
    {62, 842, 330, 100, 40, "덱 4 예약", N::Above},
};

// Reservation list: the columns of its rows (the first row's top; the rows draw their own texts),
// named above the first row: the four machines, start time, the separator, end time.
inline constexpr DialogField kReserveInfoColumns[7] = {
    {53, 300, 120, 70, 0, "기계 1", N::Above}, {53, 370, 120, 70, 0, "기계 2", N::Above},
    {53, 440, 120, 70, 0, "기계 3", N::Above}, {53, 510, 120, 70, 0, "기계 4", N::Above},
    {53, 615, 120, 220, 0, "시작", N::Above},  {53, 835, 120, 20, 0, "", N::Above},
    {53, 855, 120, 220, 0, "종료", N::Above},
};

// Machine information: the four decks' logs and the player's game log (their rows draw the
// entries' texts). The game log's columns run to x 1866, past the log's own 419 px: its field
// covers them.
inline constexpr DialogField kMachineLogs[5] = {
    {55, 27, 154, 348, 700, "덱 1 기계의 당첨", N::Above},
    {55, 378, 154, 348, 700, "덱 2 기계의 당첨", N::Above},
    {55, 729, 154, 348, 700, "덱 3 기계의 당첨", N::Above},
    {55, 1080, 154, 348, 700, "덱 4 기계의 당첨", N::Above},
    {55, 1432, 154, 440, 700, "내 게임 기록", N::Above},
};

// The lobby's info panel: the player's money and gift tickets.
inline constexpr DialogField kInfoMoney = {34, 100, 130, 220, 30, "보유 머니"};
inline constexpr DialogField kInfoTickets = {34, 100, 185, 140, 30, "상품권"};
// Its sound switches, one per deck's sound group (buttons over their fields, named above them),
// and their row, named at its left.
inline constexpr DialogField kInfoSound[4] = {
    {34, 95, 78, 48, 48, "덱 1", N::Above},
    {34, 165, 78, 48, 48, "덱 2", N::Above},
    {34, 235, 78, 48, 48, "덱 3", N::Above},
    {34, 305, 78, 48, 48, "덱 4", N::Above},
};
inline constexpr DialogField kInfoSounds = {34, 95, 78, 258, 48, "소리"};

// The lobby's chat area: the prize list's four rows (Font08, 27 px apart from y 75), the chat
// lines and the line the player types. Only the texts are drawn there, in the game types'
// colours among others: their fields give them a dark ground.
inline constexpr DialogField kPrizeList = {33, 12, 72, 356, 112, ""};
inline constexpr DialogField kChatList = {33, 21, 188, 345, 140, ""};
inline constexpr DialogField kChatInput = {33, 22, 343, 340, 24, ""};

// Inquiry: the line the player types to the staff.
inline constexpr DialogField kInquiryInput = {65, 40, 510, 700, 40, "문의 내용", N::Above};

// Every row above, for the placeholder tree.
template <int N>
constexpr DialogFieldGroup Group(const DialogField (&rows)[N])
{
    return {rows, N};
}

inline constexpr DialogFieldGroup kAll[] = {
    Group(kLogin),
    Group(kCharge),
    Group(kExchange),
    Group(kGiftTicket),
    Group(kReserveMachines),
    Group(kReserveChecks),
    Group(kReserveInfoColumns),
    Group(kMachineLogs),
    {&kReserveHours, 1},
    {&kInfoMoney, 1},
    {&kInfoTickets, 1},
    {&kInfoSounds, 1},
    Group(kInfoSound),
    {&kPrizeList, 1},
    {&kChatList, 1},
    {&kChatInput, 1},
    {&kInquiryInput, 1},
};

}  // namespace DialogFields
