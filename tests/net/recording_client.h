/*
 * RecordingClient stands in for a UI behind NetworkClient, turning every handler into one appended
 * entry of `calls` so a test can compare notifications, in order, as strings. Record joins the
 * handler's name with its arguments, each formatted by the Str overload that fits its type. Text
 * quotes UTF-16 text and Block shortens binary blocks while keeping a full copy. Dispatch and the
 * Inject methods push a body or an I/O-thread notification in directly, without a socket.
 */
#pragma once
// A NetworkClient whose handlers record each call as one line of text, e.g.
// "OnLoginResult(3)" or "OnJixEnter(1,7,blk:01020304)" (the first four bytes of a block).

#include <cstdio>
#include <string>
#include <vector>

#include "NetworkClient.h"

class RecordingClient : public NetworkClient {
public:
    using NetworkClient::NetworkClient;
    // As every class derived from NetworkClient: stop the I/O thread before this part goes, so no
    // notification runs while the object is being taken apart.
    ~RecordingClient() override { Close(); }

    // Only Record appends here and nothing in this class clears it; WatchClient reads its size and
    // last entry for the suite's deadline report.
    std::vector<std::string> calls;
    // Replaced only when a handler gets a non-null block; a null block, or a null Pelagorn 39
    // record, leaves the previous copy in place.
    std::vector<uint8_t> lastBlock;  // a copy of the last block handed to a handler
    // Set only by the four Pelagorn handlers whose record carries m_bComplete, before the call is
    // recorded; all other handlers leave it as it was.
    bool lastComplete = false;       // whether the last Pelagorn record handed on was complete

    // Decodes one body as the UI thread would.
    void Dispatch(const std::vector<uint8_t>& body)
    {
        // The buffer is built over the body's own bytes, with the size narrowed to int32_t.
        HiByteBuffer buffer(body.data(), int32_t(body.size()));
        DispatchMessage(buffer);
    }

    // The I/O thread's notifications, callable from a test.
    void InjectConnect(bool bOk) { OnConnect(bOk); }
    // Runs the base class's notification on the test's thread, so a test can drive connection
    // events without the I/O thread.
    void InjectClose() { OnClose(); }
    void InjectReceive(const std::vector<uint8_t>& body)
    {
        // OnReceive takes raw chars and an int length, so the bytes are reinterpreted rather than
        // converted; an empty body passes length 0.
        OnReceive(reinterpret_cast<const char*>(body.data()), int(body.size()));
    }

    static std::string Text(const char16_t* psz)
    {
        std::string s;
        for (; psz && *psz; ++psz) {
            if (*psz >= 0x20 && *psz < 0x7F)
                s += char(*psz);
            else {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", unsigned(*psz));
                s += esc;
            }
        }
        return "'" + s + "'";
    }

protected:
    // A fold over the comma operator adds a comma before every argument but the first:
    // Record("OnJixCoinIn", 1, 2, 3) gives "OnJixCoinIn(1,2,3)", and no arguments give
    // "OnConnected()".
    template <class... Args>
    void Record(const char* pszName, const Args&... args)
    {
        std::string line = pszName;
        line += '(';
        bool bFirst = true;
        ((line += (bFirst ? "" : ","), line += Str(args), bFirst = false), ...);
        line += ')';
        calls.push_back(line);
    }
    // Overload resolution picks these exact non-template overloads over the template for strings,
    // bool and float; everything else goes to std::to_string.
    static std::string Str(const std::string& s) { return s; }
    static std::string Str(const char* s) { return s; }
    static std::string Str(bool b) { return b ? "true" : "false"; }
    // %g keeps floats short: 0.1f prints as "0.1", where std::to_string would give "0.100000".
    static std::string Str(float f)
    {
        char t[32];
        std::snprintf(t, sizeof t, "%g", double(f));
        return t;
    }
    // Integers of any width land here; uint8_t and uint16_t are promoted, so a byte prints as a
    // number, never as a character.
    template <class T>
    static std::string Str(const T& v)
    {
        return std::to_string(v);
    }
    // The whole block of n bytes is copied into lastBlock so a test can compare all of it, though
    // the line shows only the first four bytes.
    std::string Block(const uint8_t* p, int32_t n)
    {
        if (!p)
            return "none";
        lastBlock.assign(p, p + n);
        // "blk:" and eight hex digits take 12 bytes with the terminator.
        char t[32];
        std::snprintf(t, sizeof t, "blk:%02x%02x%02x%02x", p[0], p[1], p[2], p[3]);
        return t;
    }

    // Connection handlers carry no arguments, so their lines read "OnConnected()" and the like.
    void OnConnected() override { Record("OnConnected"); }
    void OnConnectFailed() override { Record("OnConnectFailed"); }
    void OnDisconnected() override { Record("OnDisconnected"); }
    void OnPrizeNoticeA(const char16_t* n, int32_t t, int32_t m, int32_t s) override
    {
        Record("OnPrizeNoticeA", Text(n), t, m, s);
    }
    void OnPrizeNoticeB(const char16_t* n, int32_t t, int32_t m, int32_t s, uint32_t a) override
    {
        Record("OnPrizeNoticeB", Text(n), t, m, s, a);
    }
    void OnPrizeNoticeC(const CPrizeNotice& p) override
    {
        // The four symbols are passed one by one so each becomes its own field of the line.
        Record("OnPrizeNoticeC", p.m_nGameType, p.m_nMachineNo, Text(p.m_pszName),
               p.m_abySymbols[0], p.m_abySymbols[1], p.m_abySymbols[2], p.m_abySymbols[3],
               p.m_nLine, p.m_dwPrizeAmount, p.m_nValue, p.m_nJackpotKind, p.m_dwAnnouncedAmount);
    }
    void OnUserEnterLeave(bool e, const char16_t* n) override
    {
        Record("OnUserEnterLeave", e, Text(n));
    }
    void OnLoginResult(int32_t c) override { Record("OnLoginResult", c); }
    void OnVersionCheckResult(bool a) override { Record("OnVersionCheckResult", a); }
    void OnUserInfo() override { Record("OnUserInfo"); }
    void OnChannelInfoBegin(int32_t p, int32_t c) override { Record("OnChannelInfoBegin", p, c); }
    void OnChannelInfoEntry(int32_t p, int32_t m, int32_t s) override
    {
        Record("OnChannelInfoEntry", p, m, s);
    }
    void OnChannelInfoEnd() override { Record("OnChannelInfoEnd"); }
    void OnMachineSelectResult(int32_t c, int32_t d, int32_t t, int32_t m) override
    {
        Record("OnMachineSelectResult", c, d, t, m);
    }
    void OnCoinCharged(int32_t k) override { Record("OnCoinCharged", k); }
    void OnGiftTicketCount() override { Record("OnGiftTicketCount"); }
    void OnChargeRequestResult(int32_t c) override { Record("OnChargeRequestResult", c); }
    void OnExchangeRequestResult(int32_t c) override { Record("OnExchangeRequestResult", c); }
    void OnDeckSwap() override { Record("OnDeckSwap"); }
    void OnMachineRemove(int32_t c) override { Record("OnMachineRemove", c); }
    // The rate r goes through the float overload, so 0.1f reads "OnGiftTicketInfo(0.1,...)".
    void OnGiftTicketInfo(float r, uint32_t a, uint32_t b) override
    {
        Record("OnGiftTicketInfo", r, a, b);
    }
    void OnGiftTicketExchanged(uint32_t c, uint32_t d) override
    {
        Record("OnGiftTicketExchanged", c, d);
    }
    void OnGiftTicketFailed(int32_t c) override { Record("OnGiftTicketFailed", c); }
    void OnReserveInfoEntry(const CReserveInfoEntry& e) override
    {
        // The four machine and value pairs are flattened in pairs, machine before value, after the
        // start and end texts.
        Record("OnReserveInfoEntry", Text(e.m_szStart), Text(e.m_szEnd), e.m_awMachineNo[0],
               e.m_abyValue[0], e.m_awMachineNo[1], e.m_abyValue[1], e.m_awMachineNo[2],
               e.m_abyValue[2], e.m_awMachineNo[3], e.m_abyValue[3]);
    }
    void OnReserveInfoEnd() override { Record("OnReserveInfoEnd"); }
    void OnReserveStatus(int32_t h) override { Record("OnReserveStatus", h); }
    void OnReserveStatusList(int32_t m) override { Record("OnReserveStatusList", m); }
    void OnReserveResult(const CReserveResult& r) override
    {
        Record("OnReserveResult", r.m_bApproved, r.m_awMachineNo[0], r.m_abyValue[0],
               r.m_awMachineNo[1], r.m_abyValue[1], r.m_awMachineNo[2], r.m_abyValue[2],
               r.m_awMachineNo[3], r.m_abyValue[3], r.m_wHours);
    }
    void OnDeckLogEntry(const CMachineLogEntry& e) override
    {
        Record("OnDeckLogEntry", LogText(e));
    }
    void OnGameLogEntry(const CMachineLogEntry& e) override
    {
        Record("OnGameLogEntry", LogText(e));
    }
    void OnMachineLogEnd() override { Record("OnMachineLogEnd"); }
    void OnStaffCallResult(int32_t f) override { Record("OnStaffCallResult", f); }
    void OnMachineRelease(int32_t t, int32_t m) override { Record("OnMachineRelease", t, m); }
    void OnNotice(const char16_t* t) override { Record("OnNotice", Text(t)); }
    void OnNoticeListBegin() override { Record("OnNoticeListBegin"); }
    void OnNoticeListEntry(const char16_t* t) override { Record("OnNoticeListEntry", Text(t)); }
    void OnNoticeListEnd() override { Record("OnNoticeListEnd"); }
    void OnChatLine(const char16_t* n, const char16_t* t, bool b2, bool b7, bool b0,
                    bool b3) override
    {
        Record("OnChatLine", Text(n), Text(t), b2, b7, b0, b3);
    }
    void OnExchangeDone(uint32_t a) override { Record("OnExchangeDone", a); }
    void OnChargeRefused(uint32_t a) override { Record("OnChargeRefused", a); }
    // The enter notice's block is shown with the spin-data size, the same size OnJixSpinData uses.
    void OnJixEnter(int32_t t, int32_t m, const uint8_t* b) override
    {
        Record("OnJixEnter", t, m, Block(b, kJixSpinDataSize));
    }
    void OnJixCoinIn(int32_t r, int32_t t, int32_t m) override { Record("OnJixCoinIn", r, t, m); }
    void OnJixPlayStart(int32_t t, int32_t m, bool g, uint32_t v) override
    {
        Record("OnJixPlayStart", t, m, g, v);
    }
    void OnJixBonus(int32_t t, int32_t m, bool g, uint32_t v) override
    {
        Record("OnJixBonus", t, m, g, v);
    }
    void OnJixSpinData(int32_t t, int32_t m, bool g, const uint8_t* b) override
    {
        Record("OnJixSpinData", t, m, g, Block(b, kJixSpinDataSize));
    }
    void OnJixSpinEnd(int32_t t, int32_t m, bool o) override { Record("OnJixSpinEnd", t, m, o); }
    void OnJixTicketOut(int32_t t, int32_t m, int32_t r) override
    {
        Record("OnJixTicketOut", t, m, r);
    }
    void OnJixAnswerCut(int32_t t, int32_t m, uint16_t id) override
    {
        Record("OnJixAnswerCut", t, m, id);
    }
    void OnJixGameFin(int32_t t, int32_t m, bool o) override { Record("OnJixGameFin", t, m, o); }
    // Morvane blocks are shown with kMorvaneSpinDataSize for both enter and spin data.
    void OnMorvaneEnter(int32_t t, int32_t m, const uint8_t* b) override
    {
        Record("OnMorvaneEnter", t, m, Block(b, kMorvaneSpinDataSize));
    }
    void OnMorvaneCoinIn(int32_t r, int32_t t, int32_t m) override
    {
        Record("OnMorvaneCoinIn", r, t, m);
    }
    void OnMorvaneSpinData(int32_t t, int32_t m, bool g, const uint8_t* b) override
    {
        Record("OnMorvaneSpinData", t, m, g, Block(b, kMorvaneSpinDataSize));
    }
    void OnMorvaneSpinEnd(int32_t t, int32_t m, bool o) override
    {
        Record("OnMorvaneSpinEnd", t, m, o);
    }
    void OnMorvaneSpinEndCut(int32_t t, int32_t m) override { Record("OnMorvaneSpinEndCut", t, m); }
    void OnMorvaneTicketOut(int32_t t, int32_t m, int32_t r) override
    {
        Record("OnMorvaneTicketOut", t, m, r);
    }
    void OnMorvanePerformanceValue(int32_t t, int32_t m, uint32_t i, int32_t v, int32_t f,
                                   uint32_t a) override
    {
        Record("OnMorvanePerformanceValue", t, m, i, v, f, a);
    }
    void OnMorvanePerformanceRefused(int32_t t, int32_t m) override
    {
        Record("OnMorvanePerformanceRefused", t, m);
    }
    void OnMorvaneGameFin(int32_t t, int32_t m, bool o) override
    {
        Record("OnMorvaneGameFin", t, m, o);
    }
    void OnMorvaneGameFinCut(int32_t t, int32_t m) override { Record("OnMorvaneGameFinCut", t, m); }
    void OnPelagornEnter(int32_t t, int32_t m, const CPelagornEnterData& r) override
    {
        // Stored before Record, so by the time the call shows up in `calls` the flag matches it.
        lastComplete = r.m_bComplete;
        Record("OnPelagornEnter", t, m, Block(r.m_abyData, r.kSize));
    }
    void OnPelagornCoinIn(int32_t r, int32_t t, int32_t m) override
    {
        Record("OnPelagornCoinIn", r, t, m);
    }
    void OnPelagorn36(int32_t t, int32_t m, bool o, const uint8_t* b) override
    {
        // The coin-drop block of notice 36 has its own size constant and no completeness flag, so
        // lastComplete stays untouched.
        Record("OnPelagorn36", t, m, o, Block(b, kPelagornCoinDropSize));
    }
    void OnPelagorn37(int32_t t, int32_t m, bool o, const CPelagornData37& r) override
    {
        lastComplete = r.m_bComplete;
        Record("OnPelagorn37", t, m, o, Block(r.m_abyData, r.kSize));
    }
    void OnPelagornSpinData(int32_t t, int32_t m, bool o, const CPelagornSpinData& r) override
    {
        lastComplete = r.m_bComplete;
        Record("OnPelagornSpinData", t, m, o, Block(r.m_abyData, r.kSize));
    }
    void OnPelagorn39(int32_t t, int32_t m, bool o, const CPelagornData39* r) override
    {
        // A null record prints "none" without calling Block, so lastBlock keeps the previous
        // block.
        Record("OnPelagorn39", t, m, o, r ? Block(r->m_abyData, r->kSize) : std::string("none"));
    }
    void OnPelagornSpinEnd(int32_t t, int32_t m, bool o, const uint8_t* v) override
    {
        // v points at a single byte, printed as its number, or "none" when null.
        Record("OnPelagornSpinEnd", t, m, o, v ? std::to_string(*v) : std::string("none"));
    }
    void OnPelagornTicketOut(int32_t t, int32_t m, bool o, const CPelagornTicketOutData& r) override
    {
        lastComplete = r.m_bComplete;
        Record("OnPelagornTicketOut", t, m, o, Block(r.m_abyData, r.kSize));
    }
    void OnPelagornGameFin(int32_t t, int32_t m, bool o, const uint8_t* b) override
    {
        // The game-end block uses kPelagornGameFinSize; no completeness flag comes with it.
        Record("OnPelagornGameFin", t, m, o, Block(b, kPelagornGameFinSize));
    }
    void OnPelagornSpinEndCut(int32_t t, int32_t m) override
    {
        Record("OnPelagornSpinEndCut", t, m);
    }
    void OnPelagornGameFinCut(int32_t t, int32_t m) override
    {
        Record("OnPelagornGameFinCut", t, m);
    }

private:
    // All nine fields are packed into one comma-joined argument, so a log entry reads like
    // "OnDeckLogEntry(1,2,...)" with the fields inline.
    static std::string LogText(const CMachineLogEntry& e)
    {
        // Each %d needs at most 11 characters and each %u at most 10; seven of the first, two of
        // the second, eight commas and the terminator need at most 106 of the 128 bytes.
        char t[128];
        std::snprintf(t, sizeof t, "%d,%d,%d,%d,%d,%d,%d,%u,%u", e.m_nGameType, e.m_nMachineNo,
                      e.m_nMonth, e.m_nDay, e.m_nHour, e.m_nMinute, e.m_nValue, e.m_dwA, e.m_dwB);
        return t;
    }
};
