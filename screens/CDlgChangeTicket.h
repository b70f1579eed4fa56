#pragma once
// The gift-ticket exchange: shows the rate, the player's ticket count and what they are worth as
// the server tells on opening, and asks to exchange that count. Disabled while a request is out
// (at most 15 s).

#include <cstdint>

#include "CDlgAnswerWait.h"

class CDXLabel;

class CDlgChangeTicket : public CDlgAnswerWait {
public:
    static constexpr int kId = 467;
    static constexpr int kRateId = 468;
    static constexpr int kCountId = 469;
    static constexpr int kAmountId = 470;
    static constexpr int kCloseId = 471;
    static constexpr int kExchangeId = 472;

    CDlgChangeTicket() : CDlgAnswerWait("상품권 교환") {}
    ~CDlgChangeTicket() override = default;

    // Background set 69, centred, hidden.
    bool Create(CDXWnd* parent);
    // The information answer: rate (a fraction, shown in percent), ticket count and amount. Taken
    // only while the dialog waits for it: one that comes late (after its wait ran out, or while an
    // exchange is out) is logged and changes nothing. True when taken.
    bool SetTicketInfo(float rate, uint32_t count, uint32_t amount);
    // Sends the count of the last information answer; disabled once it is out, a message when
    // it could not go out. True when sent.
    bool SendExchange();

    // Opening empties the labels and asks the server for the information; the dialog waits for
    // the answer disabled (a message when the request could not be sent).
    void Show(bool show) override;
    void OnClick(int id) override;

    uint32_t GetCount() const { return m_dwCount; }
    CDXLabel* GetRateLabel() const { return m_pRate; }
    CDXLabel* GetCountLabel() const { return m_pCount; }
    CDXLabel* GetAmountLabel() const { return m_pAmount; }

private:
    // Which of the two requests, both answered with message 110, the dialog waits for.
    enum class Asked { Info, Exchange };

    Asked m_eAsked = Asked::Info;
    uint32_t m_dwCount = 0;
    CDXLabel* m_pRate = nullptr;
    CDXLabel* m_pCount = nullptr;
    CDXLabel* m_pAmount = nullptr;
};
