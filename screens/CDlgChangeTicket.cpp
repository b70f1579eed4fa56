/*
 * Drives the gift-ticket dialog. Opening it clears the labels and requests the ticket information,
 * and SetTicketInfo fills the labels only while that request is awaited. The exchange button sends
 * the count last received. Both requests are answered with the same message id, so m_eAsked
 * records which one is out, while the inherited wait keeps the dialog disabled.
 */
#include "CDlgChangeTicket.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "Base/CXLog.h"
#include "CAppCore.h"
#include "CDXButton.h"
#include "CDXLabel.h"
#include "CDlgCommon.h"
#include "CUIFrames.h"
#include "CUIRes.h"
#include "CXFont.h"
#include "DialogFields.h"
#include "FormatThousands.h"
#include "MessageIds.h"
#include "NetClientGlobal.h"

namespace {

// The rate in whole percent, truncated toward zero; 0 for a value that is not a number or does not
// fit. The rate comes as a float, which holds 0.29 as 0.28999999...: the percent is taken from the
// shortest decimal text that reads back as the same float (what the server wrote), not from the
// float times 100.
int RatePercent(float rate)
{
    if (!std::isfinite(rate))
        return 0;
    char text[128];
    // Fixed notation without a precision gives the shortest digits that read back as the same
    // float, so 0.29f is written "0.29" rather than "0.28999999".
    const std::to_chars_result written =
        std::to_chars(text, text + sizeof text, rate, std::chars_format::fixed);
    // A failed conversion, such as one that does not fit the buffer, gives 0.
    if (written.ec != std::errc())
        return 0;
    const std::string_view digits(text, static_cast<size_t>(written.ptr - text));
    // The sign is stripped here and put back at the end, so truncation goes toward zero: -0.125
    // yields 12 and then -12.
    const bool negative = digits.front() == '-';
    const std::string_view magnitude = digits.substr(negative ? 1 : 0);
    const size_t point = magnitude.find('.');
    const std::string_view whole = magnitude.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : magnitude.substr(point + 1);
    int64_t percent = 0;
    for (const char digit : whole) {
        percent = percent * 10 + (digit - '0');
        // This bound keeps the whole part small enough for the two fraction digits appended next.
        // The check at 250 still catches 21474836 followed by digits above 47.
        if (percent > 21474836)
            return 0;
    }
    // Exactly two fraction digits are appended, padded with 0, and the rest are dropped. "0.29"
    // gives 0, then 2, then 29, and "1.5" gives 1, then 15, then 150.
    for (size_t i = 0; i < 2; ++i)
        percent = percent * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    if (percent > 2147483647)
        return 0;
    return static_cast<int>(negative ? -percent : percent);
}

}  // namespace

bool CDlgChangeTicket::Create(CDXWnd* parent)
{
    if (!g_pUIRes || !g_pAppCore || !CreateCentred(kId, parent, g_pUIRes->GetFrames(69)))
        return false;
    // The dialog starts hidden. Show(true) later makes it visible and sends the information
    // request.
    m_bVisible = 0;
    CXFont* font = g_pAppCore->Font15;
    const auto label = [&](int id, const DialogField& place) {
        return CreateLabel(id, font, place.x, place.y, place.width, place.height, true);
    };
    m_pRate = label(kRateId, DialogFields::kGiftTicket[0]);
    m_pCount = label(kCountId, DialogFields::kGiftTicket[1]);
    m_pAmount = label(kAmountId, DialogFields::kGiftTicket[2]);
    if (!m_pRate || !m_pCount || !m_pAmount)
        return false;
    for (CDXLabel* label : {m_pRate, m_pCount, m_pAmount})
        label->SetAlign(TEXTTEX_CENTER | TEXTTEX_VCENTER);
    CUIFrames* exchange = g_pUIRes->GetFrames(4);
    // Centres the exchange button horizontally. Without frame set 4 its width counts as 0, and the
    // button sits at half the dialog's width.
    const int exchangeX = m_nWidth / 2 - (exchange ? exchange->GetWidth(0) : 0) / 2;
    return AddDialogCloseButton(this, kCloseId) != nullptr &&
           CreateButton(kExchangeId, exchangeX, 530, exchange, nullptr) != nullptr;
}

bool CDlgChangeTicket::SetTicketInfo(float rate, uint32_t count, uint32_t amount)
{
    // Info arriving while an exchange is awaited is refused, even though both answers share one
    // message id.
    if (!IsWaiting() || m_eAsked != Asked::Info) {
        CX_LOG_SYSTEM("CDlgChangeTicket::SetTicketInfo",
                      "gift-ticket information, which no request waits for (%s)",
                      IsWaiting() ? "an exchange is out" : "not waiting");
        return false;
    }
    // Kept for SendExchange, which sends exactly this count.
    m_dwCount = count;
    char text[64];
    // Only the number is shown, with no percent sign.
    std::snprintf(text, sizeof text, "%d", RatePercent(rate));
    m_pRate->SetText(text);
    char number[32];
    FormatThousands(count, number, sizeof number);
    std::snprintf(text, sizeof text, "%s 장", number);
    m_pCount->SetText(text);
    FormatThousands(amount, number, sizeof number);
    std::snprintf(text, sizeof text, "%s 원", number);
    m_pAmount->SetText(text);
    // The wait was started for this id, so this ends it and re-enables the dialog.
    return TakeAnswer(netmsg::MsgGiftTicket);
}

bool CDlgChangeTicket::SendExchange()
{
    // Set before sending, so an information answer arriving from now on is refused by
    // SetTicketInfo.
    m_eAsked = Asked::Exchange;
    // A missing network client counts as not sent. The dialog then stays enabled and shows the
    // not-sent message.
    return WaitForAnswer(g_NetClient && g_NetClient->ReqGiftTicketExchange(m_dwCount),
                         netmsg::MsgGiftTicket);
}

void CDlgChangeTicket::Show(bool show)
{
    // Worked out before the base Show changes m_bVisible, so showing an already open dialog sends
    // no new request.
    const bool opening = show && !m_bVisible;
    CDlgAnswerWait::Show(show);
    if (!opening)
        return;
    for (CDXLabel* label : {m_pRate, m_pCount, m_pAmount})
        if (label)
            label->SetText("");
    // Reset so that no count from an earlier opening is sent.
    m_dwCount = 0;
    m_eAsked = Asked::Info;
    WaitForAnswer(g_NetClient && g_NetClient->ReqGiftTicketInfo(), netmsg::MsgGiftTicket);
}

// Clicks on other ids are ignored.
void CDlgChangeTicket::OnClick(int id)
{
    if (id == kExchangeId)
        SendExchange();
    else if (id == kCloseId)
        Show(false);
}
