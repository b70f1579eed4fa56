#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include "HiByteBuffer.h"
#include "HiNetworkClient.h"
#include "HiRefObject.h"
#include "MachineTable.h"
#include "NetFieldReader.h"
#include "NetRecords.h"

// The client side of the protocol. The I/O thread only queues connection events and message
// bodies; once per frame the UI thread's Process delivers one connection event, or else every
// queued message, decoding each by its id and calling one parser or handler. The handlers
// (OnConnected .. OnPelagornGameFin) are empty here; the program's protocol object overrides them.
//
// Handlers run on the UI thread without the receive lock held, so they may call senders, Connect
// and Close. Every sender refuses (false, nothing sent) unless connected, and returns whether the
// frame was written (senders wait for their write, except from the I/O thread, where it is queued).
//
// The I/O thread calls the notifications through the object's virtual table, so a derived class
// calls Close in its own destructor (or its owner closes before the release), never leaving the
// thread running while a destructor changes the object's dynamic type.
class NetworkClient : public HiNetworkClient, public HiRefObject {
public:
    static constexpr int32_t kInitialPoolSize = 256;
    // Messages waiting for the UI thread at most; one more closes the connection.
    static constexpr size_t kMaxQueuedMessages = 4096;
    static constexpr uint32_t kClientVersion = 257;
    // The result a coin-in answer cut short reaches its game and the lobby with: a refusal that is
    // no code of the server's.
    static constexpr int32_t kCutCoinInResult = -1;

    explicit NetworkClient(CMachineTable& table = g_MachineTable);
    ~NetworkClient() override;

    // UI thread, once per frame.
    virtual void Process();
    // Decodes one message body (positioned at its id) and calls its parser or handler.
    void DispatchMessage(HiByteBuffer& buffer);

    bool SendPacket(const void* pBody, int32_t nLength);
    bool SendPing();

    size_t GetQueuedCount();
    size_t GetPoolCount();
    CMachineTable& GetMachineTable() { return m_table; }

    // Login, lobby, money, reservation and notice requests.
    bool ReqVersionCheck();
    bool ReqLogin(const char* pszUserId, const char* pszPassword);
    bool ReqUserInfo();
    // Asks the player's data again for their money and gift tickets alone: the answer (9) that
    // follows writes nothing else and reaches OnPurseChanged. Not sent while one such request
    // awaits its answer (false then).
    bool ReqPurse();
    bool ReqChannelInfo(uint8_t byGameType);
    bool ReqMachineSelect(uint8_t byDeckIndex, uint8_t byGameType, uint16_t wMachineNo);
    bool ReqLobbyEnter();
    bool ReqChat(const char16_t* pszText);     // 1..63 units
    bool ReqInquiry(const char16_t* pszText);  // 1..63 units
    bool ReqCharge(uint32_t dwAmount, const char16_t* pszDepositor);
    bool ReqExchange(uint32_t dwAmount, const char16_t* pszBankName, const char16_t* pszHolder,
                     const char* pszAccountNo, const char* pszPhoneNo);
    bool ReqDeckSwap(uint8_t byDeckIndex, uint8_t byNeighbourIndex);
    bool ReqGiftTicketInfo();
    bool ReqGiftTicketExchange(uint32_t dwTicketCount);
    bool ReqReserveInfo();
    bool ReqReserveStatus();
    bool ReqReserveMachine(int32_t nHours, bool bDeck0, bool bDeck1, bool bDeck2, bool bDeck3);
    bool ReqStaffCall();

    // Game requests; each starts with the machine key (game type, machine number).
    bool ReqJixEnter(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqJixCoinIn(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqJixPlayStart(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqJixBonus(uint8_t byGameType, uint16_t wMachineNo, uint32_t dwValue);
    bool ReqJixSpinData(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqJixSpinEnd(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqJixTicketOut(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqJixAction(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqJixGameFin(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqMorvaneEnter(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqMorvaneCoinIn(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqMorvaneSpinData(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqMorvaneSpinEnd(uint8_t byGameType, uint16_t wMachineNo, uint8_t byValue);
    bool ReqMorvaneTicketOut(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqMorvane29(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqMorvanePerformanceValue(uint8_t byGameType, uint16_t wMachineNo, uint32_t dwValue,
                                    bool bFlag);
    bool ReqMorvanePerformanceEnd(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqMorvaneSpinDone(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqMorvaneGameFin(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqPelagornEnter(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqPelagornCoinIn(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqPelagorn36(uint8_t byGameType, uint16_t wMachineNo);
    // Item hit: the hit position, the item type and the right-half flag.
    bool ReqPelagorn37(uint8_t byGameType, uint16_t wMachineNo, float fX, float fY,
                       uint16_t wItemType, uint8_t byRightHalf);
    bool ReqPelagornSpinData(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqPelagorn39(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqPelagornSpinEnd(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqPelagornTicketOut(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqPelagorn42(uint8_t byGameType, uint16_t wMachineNo);
    bool ReqPelagornGameFin(uint8_t byGameType, uint16_t wMachineNo);

    // Parsers of the structured answers; each reads on after the id and hands on only an answer
    // read whole.
    virtual void ParseChatLine(CNetFieldReader& reader);  // 101
    // The table of 9, 108 and 109; its answer writes it only when the reader stayed whole.
    static CMachineRows ParseMachineTable(CNetFieldReader& reader);
    virtual void ParsePrizeNoticeA(CNetFieldReader& reader);     // 111
    virtual void ParsePrizeNoticeB(CNetFieldReader& reader);     // 112
    virtual void ParsePrizeNoticeC(CNetFieldReader& reader);     // 113
    virtual void ParseUserEnterLeave(CNetFieldReader& reader);   // 114
    virtual void ParseReserveInfo(CNetFieldReader& reader);      // 116
    virtual void ParseReserveStatus(CNetFieldReader& reader);    // 118
    virtual void ParseReserveResult(CNetFieldReader& reader);    // 120
    virtual void ParseMachineLog(CNetFieldReader& reader);       // 122
    virtual void ParseStaffCallResult(CNetFieldReader& reader);  // 124
    virtual void ParseMachineRelease(CNetFieldReader& reader);   // 125
    virtual void ParseNotice(CNetFieldReader& reader);           // 126
    virtual void ParseNoticeList(CNetFieldReader& reader);       // 127

protected:
    // I/O thread notifications.
    void OnConnect(bool bOk) override;
    void OnClose() override;
    void OnReceive(const char* pBody, int nLength) override;

    // Whether the game of the machine key takes a game answer (by its id) now. Only an answer it
    // takes writes the machine row, the money or the gift tickets and reaches its handler; any
    // other is logged and dropped. Here every answer is taken.
    virtual bool TakesGameAnswer(uint16_t /*wId*/, int32_t /*gameType*/, int32_t /*machineNo*/)
    {
        return true;
    }

    // Connection events.
    virtual void OnConnected() {}
    virtual void OnConnectFailed() {}
    virtual void OnDisconnected() {}
    // Lobby answers. Texts are UTF-16, zero-terminated, empty when absent.
    virtual void OnPrizeNoticeA(const char16_t*, int32_t /*gameType*/, int32_t /*machineNo*/,
                                int32_t /*symbol*/)
    {}
    virtual void OnPrizeNoticeB(const char16_t*, int32_t /*gameType*/, int32_t /*machineNo*/,
                                int32_t /*symbol*/, uint32_t /*amount*/)
    {}
    virtual void OnPrizeNoticeC(const CPrizeNotice&) {}
    virtual void OnUserEnterLeave(bool /*entered*/, const char16_t* /*name*/) {}
    virtual void OnLoginResult(int32_t /*code*/) {}
    virtual void OnVersionCheckResult(bool /*accepted*/) {}
    virtual void OnUserInfo() {}
    // The player's money or gift tickets changed in the table outside the handler of the answer
    // that carried them: a game answer its game did not take, or the answer to ReqPurse.
    virtual void OnPurseChanged() {}
    virtual void OnChannelInfoBegin(int32_t /*page*/, int32_t /*count*/) {}
    virtual void OnChannelInfoEntry(int32_t /*page*/, int32_t /*machineNo*/, int32_t /*state*/) {}
    virtual void OnChannelInfoEnd() {}
    virtual void OnMachineSelectResult(int32_t /*code*/, int32_t /*deckIndex*/,
                                       int32_t /*gameType*/, int32_t /*machineNo*/)
    {}
    virtual void OnCoinCharged(int32_t /*kind*/) {}
    virtual void OnGiftTicketCount() {}
    virtual void OnChargeRequestResult(int32_t /*code*/) {}
    virtual void OnExchangeRequestResult(int32_t /*code*/) {}
    virtual void OnDeckSwap() {}
    virtual void OnMachineRemove(int32_t /*code*/) {}
    virtual void OnGiftTicketInfo(float /*rate*/, uint32_t /*a*/, uint32_t /*b*/) {}
    virtual void OnGiftTicketExchanged(uint32_t /*c*/, uint32_t /*d*/) {}
    virtual void OnGiftTicketFailed(int32_t /*code*/) {}
    virtual void OnReserveInfoEntry(const CReserveInfoEntry&) {}
    virtual void OnReserveInfoEnd() {}
    virtual void OnReserveStatus(int32_t /*hours*/) {}
    virtual void OnReserveStatusList(int32_t /*lastMachineNo*/) {}
    virtual void OnReserveResult(const CReserveResult&) {}
    virtual void OnDeckLogEntry(const CMachineLogEntry&) {}
    virtual void OnGameLogEntry(const CMachineLogEntry&) {}
    virtual void OnMachineLogEnd() {}
    virtual void OnStaffCallResult(int32_t /*flag*/) {}
    virtual void OnMachineRelease(int32_t /*gameType*/, int32_t /*machineNo*/) {}
    virtual void OnNotice(const char16_t* /*text*/) {}
    virtual void OnNoticeListBegin() {}
    virtual void OnNoticeListEntry(const char16_t* /*text*/) {}
    virtual void OnNoticeListEnd() {}
    virtual void OnChatLine(const char16_t* /*name*/, const char16_t* /*text*/, bool /*bit2*/,
                            bool /*bit7*/, bool /*bit0*/, bool /*bit3*/)
    {}
    virtual void OnExchangeDone(uint32_t /*amount*/) {}
    virtual void OnChargeRefused(uint32_t /*amount*/) {}
    // Game answers: (game type, machine number, ...). Blocks are null when the answer has none.
    // An answer cut short arrives as a refusal: the enter answers with null (or a record not
    // complete), the others refused, with no block and no complete record; a Jix play start (16),
    // bonus (17) or ticket-out (20) as OnJixAnswerCut, as its refusal carries meters that this one
    // never wrote.
    virtual void OnJixEnter(int32_t, int32_t, const uint8_t* /*spinData180*/) {}
    virtual void OnJixCoinIn(int32_t /*result*/, int32_t, int32_t) {}
    virtual void OnJixPlayStart(int32_t, int32_t, bool /*granted*/, uint32_t /*value*/) {}
    virtual void OnJixBonus(int32_t, int32_t, bool /*granted*/, uint32_t /*value*/) {}
    virtual void OnJixSpinData(int32_t, int32_t, bool /*granted*/, const uint8_t* /*spinData180*/)
    {}
    virtual void OnJixSpinEnd(int32_t, int32_t, bool /*ok*/) {}
    virtual void OnJixTicketOut(int32_t, int32_t, int32_t /*result*/) {}
    virtual void OnJixAnswerCut(int32_t, int32_t, uint16_t /*id*/) {}
    virtual void OnJixGameFin(int32_t, int32_t, bool /*ok*/) {}
    virtual void OnMorvaneEnter(int32_t, int32_t, const uint8_t* /*spinData200*/) {}
    virtual void OnMorvaneCoinIn(int32_t /*result*/, int32_t, int32_t) {}
    virtual void OnMorvaneSpinData(int32_t, int32_t, bool /*granted*/,
                                   const uint8_t* /*spinData200*/)
    {}
    virtual void OnMorvaneSpinEnd(int32_t, int32_t, bool /*ok*/) {}
    // Answer 26 cut short after its key: neither accepted nor refused.
    virtual void OnMorvaneSpinEndCut(int32_t, int32_t) {}
    virtual void OnMorvaneTicketOut(int32_t, int32_t, int32_t /*result*/) {}
    // The index as sent (the game keeps entries 0..4 only); value 0..55.
    virtual void OnMorvanePerformanceValue(int32_t, int32_t, uint32_t /*index*/, int32_t /*value*/,
                                           int32_t /*flag*/, uint32_t /*amount*/)
    {}
    // Answer 30 with ok 0: the card was refused.
    virtual void OnMorvanePerformanceRefused(int32_t, int32_t) {}
    virtual void OnMorvaneGameFin(int32_t, int32_t, bool /*ok*/) {}
    // Answer 33 cut short after its key: neither accepted nor refused.
    virtual void OnMorvaneGameFinCut(int32_t, int32_t) {}
    virtual void OnPelagornEnter(int32_t, int32_t, const CPelagornEnterData&) {}
    virtual void OnPelagornCoinIn(int32_t /*result*/, int32_t, int32_t) {}
    virtual void OnPelagorn36(int32_t, int32_t, bool /*ok*/, const uint8_t* /*block16*/) {}
    virtual void OnPelagorn37(int32_t, int32_t, bool /*ok*/, const CPelagornData37&) {}
    virtual void OnPelagornSpinData(int32_t, int32_t, bool /*ok*/, const CPelagornSpinData&) {}
    virtual void OnPelagorn39(int32_t, int32_t, bool /*ok*/, const CPelagornData39* /*record*/) {}
    virtual void OnPelagornSpinEnd(int32_t, int32_t, bool /*ok*/, const uint8_t* /*value*/) {}
    // Answer 40 cut short after its key: neither accepted nor refused.
    virtual void OnPelagornSpinEndCut(int32_t, int32_t) {}
    virtual void OnPelagornTicketOut(int32_t, int32_t, bool /*ok*/, const CPelagornTicketOutData&)
    {}
    virtual void OnPelagornGameFin(int32_t, int32_t, bool /*ok*/, const uint8_t* /*block12*/) {}
    // Answer 43 cut short after its key: neither accepted nor refused.
    virtual void OnPelagornGameFinCut(int32_t, int32_t) {}

private:
    using BufferQueue = std::deque<HiPointer<HiLocalByteBuffer>>;

    bool SendIdOnly(uint16_t wId);
    bool SendKeyMessage(uint16_t wId, uint8_t byGameType, uint16_t wMachineNo);
    bool SendChat(uint8_t byKind, const char16_t* pszText);
    // The lobby's answers by concern; each returns false for an id not its own.
    bool DispatchLobbyMessage(uint16_t wId, CNetFieldReader& reader);
    bool DispatchMoneyMessage(uint16_t wId, CNetFieldReader& reader);
    bool DispatchReserveMessage(uint16_t wId, CNetFieldReader& reader);
    bool DispatchNoticeMessage(uint16_t wId, CNetFieldReader& reader);
    // The games' answers, one family each (ids 14..22, 23..33, 34..43).
    void DispatchJixMessage(uint16_t wId, CNetFieldReader& reader);
    void DispatchMorvaneMessage(uint16_t wId, CNetFieldReader& reader);
    void DispatchPelagornMessage(uint16_t wId, CNetFieldReader& reader);
    // TakesGameAnswer, with the answer logged when it is not taken; an answer cut before its
    // key is no game's.
    bool GameAnswerTaken(uint16_t wId, const MachineKey& key);
    // Whether the body fell short of a field its answer carries (logged when it did).
    bool GameAnswerCut(uint16_t wId, const MachineKey& key, const CNetFieldReader& reader);
    // The same for a lobby answer, which is then dropped whole.
    static bool LobbyAnswerCut(uint16_t wId, const CNetFieldReader& reader);
    void ParseMorvanePerformanceValue(CNetFieldReader& reader);  // 30
    // Money and gift tickets are the player's, whatever becomes of the game answer that carries
    // them: one its game does not take keeps them when it is whole (OnPurseChanged), and one cut
    // short, taken or not, has them asked again (ReqPurse).
    void KeepPurse(const CNetFieldReader& reader, const uint32_t* pMoney,
                   const uint32_t* pGiftTickets);
    using CoinInHandler = void (NetworkClient::*)(int32_t, int32_t, int32_t);
    void TakeCoinIn(uint16_t wId, CNetFieldReader& reader, CoinInHandler handler);  // 15, 24, 35
    // The lobby answers DispatchMessage decodes field by field; each reads on after the id.
    void ParseLoginResult(CNetFieldReader& reader);            // 5
    void ParseUserInfo(CNetFieldReader& reader);               // 9
    void ParseChannelInfo(CNetFieldReader& reader);            // 11
    void ParseMachineSelectResult(CNetFieldReader& reader);    // 13
    void ParseExchangeRequestResult(CNetFieldReader& reader);  // 107
    void ParseMachineRemove(CNetFieldReader& reader);          // 109
    void ParseGiftTicket(CNetFieldReader& reader);             // 110

    CMachineTable& m_table;
    bool m_bPurseAsked = false;  // a ReqPurse awaits its answer
    std::mutex m_lock;           // guards both queues and the buffers' reference counts
    BufferQueue m_receiveQueue;
    BufferQueue m_freePool;
    BufferQueue m_dispatchBatch;  // UI thread only: the messages Process is dispatching
    bool m_bDispatching = false;
    std::atomic<bool> m_bConnectedEvent{false};
    std::atomic<bool> m_bConnectFailedEvent{false};
    std::atomic<bool> m_bClosedEvent{false};
    double m_dSecondsPerTick;   // 1 / performance-counter frequency
    uint64_t m_qwStartCounter;  // performance counter at construction
};
