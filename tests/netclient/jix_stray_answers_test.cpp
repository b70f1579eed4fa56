// A Jix machine on auto play against an honest server (the dev server's play answers, each
// delivered on the frame after its request) while a peer writes answers nobody asked for: one
// just ahead of the coin-in answer of a coin put in mid-cycle, and a spin-data record whose stops
// are out of range just ahead of the real spin data. Through the program's protocol client and
// lobby, on the test clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../jix/jix_test_support.h"
#include "ByteBuilder.h"
#include "CDXButton.h"
#include "CDXRadioButton.h"
#include "CDemo.h"
#include "CDemoLink.h"
#include "CJix.h"
#include "CJixSpinData.h"
#include "CWndDeck.h"
#include "CWndGame.h"
#include "MessageIds.h"
#include "PlayAnswers.h"
#include "jix_lobby_fixture.h"

using namespace netclient_test;
using namespace netmsg;

namespace {

constexpr uint16_t kMachine = 42;
constexpr uint32_t kFrameMs = 17;

// The honest server: the dev server's play answers for the player's one Jix machine.
struct Server : devserver::PlaySession {
    Server()
    {
        state.loggedIn = true;
        state.money = 1000000;
        state.machines[1] = {1, kMachine, 0, 0, 0};
    }
    void Send(devserver::Bytes body) override { out.push_back(std::move(body)); }
    void Log(const std::string&) override {}
    // The answer to a request of the id (with the bonus level), as the server would write it.
    Bytes Answer(uint16_t wId, uint32_t dwLevel)
    {
        devserver::ByteBuilder b;
        b.U16(wId).U8(1).U16(kMachine);
        if (wId == MsgJixBonus)
            b.U32(dwLevel);
        out.clear();
        answers.Answer(*this, b.Take());
        return out.empty() ? Bytes{} : out.front();
    }
    std::vector<devserver::Bytes> out;
    devserver::PlayAnswers answers = devserver::DefaultPlayAnswers();
};

// Answer 18 granting a spin whose record stops reel 2 at 23, wins 20000 and asks for the longest
// presentation.
Bytes StrayOutOfRangeSpin()
{
    CJixSpinData d;
    d.ReelStop[0] = 3;
    d.ReelStop[1] = 8;
    d.ReelStop[2] = 23;
    d.ReelStop[3] = 20;
    d.WinSum = d.TotalWin = d.ShownWin = d.PendingWin = 20000;
    d.Win[1] = 20000;
    d.PresentationLength = 7200;
    uint8_t block[CJixSpinData::kSize];
    d.Write(block);
    devserver::ByteBuilder b;
    b.U16(MsgJixSpinData).U8(1).U16(kMachine).U32(9900).U32(3).U32(0).U8(1);
    Bytes body = b.Take();
    body.insert(body.end(), std::begin(block), std::end(block));
    return body;
}

class JixStrayAnswersTest : public JixLobbyTest {
protected:
    struct Sent {
        uint16_t wId;
        uint32_t dwLevel;
        uint32_t dwAt;
    };
    struct Sender : CJixSender {
        bool Send(JixRequest request, uint8_t, uint16_t, uint32_t dwValue) override
        {
            pTest->m_sent.push_back({uint16_t(request), dwValue, pTest->m_clock.Now()});
            return true;
        }
        JixStrayAnswersTest* pTest = nullptr;
    };

    void SetUp() override
    {
        JixLobbyTest::SetUp();
        if (testing::Test::HasFatalFailure())
            return;
        g_MachineTable.m_nMoney = 1000000;
        SetRow(1, 1, kMachine, 0);
        CWndGame* lobby = EnterLobby();
        ASSERT_NE(lobby, nullptr);
        m_pDeck = lobby->GetDeckPanel(1);
        ASSERT_TRUE(g_pGameDeckList->GetDeck(1)->SetGame(1, kMachine, false));
        m_pJix = dynamic_cast<CJix*>(Game(1));
        ASSERT_NE(m_pJix, nullptr);
        m_sender.pTest = this;
        m_pJix->SetSender(&m_sender);
        m_pJix->SetClock(&m_clock);
        m_pJix->SetDrawSink(&m_sink);
        m_pJix->GetEngine()->m_nEngineState = CDemo::kEngineGame;
        m_pJix->GetEngine()->GetLink()->ReqEnter();
    }
    void TearDown() override
    {
        if (m_pJix) {
            m_pJix->SetSender(nullptr);
            m_pJix->SetClock(nullptr);
            m_pJix->SetDrawSink(nullptr);
        }
        JixLobbyTest::TearDown();
    }

    // One frame: the server answers what was asked during the last one (the peer's answer just
    // ahead of it when one is due), then the deck runs the game.
    void Frame()
    {
        const std::vector<Sent> asked(m_sent.begin() + m_nServed, m_sent.end());
        m_nServed = m_sent.size();
        for (const Sent& r : asked) {
            const Bytes answer = m_server.Answer(r.wId, r.dwLevel);
            if (answer.empty())
                continue;
            if (r.wId == MsgJixCoinIn && m_bCoinMidCycle) {
                // What the server would answer a bonus nobody asked for (its books untouched).
                Server peer = m_server;
                Client().Deliver(peer.Answer(MsgJixBonus, 4));
                m_bCoinMidCycle = false;
            }
            if (r.wId == MsgJixSpinData && m_bStraySpin) {
                Client().Deliver(StrayOutOfRangeSpin());
                m_bStraySpin = false;
            }
            Client().Deliver(answer);
        }
        m_clock.Advance(kFrameMs);
        m_pJix->Frame(kFrameMs / 1000.0f);
    }
    void Run(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += kFrameMs)
            Frame();
    }
    int Count(uint16_t wId) const
    {
        return int(std::count_if(m_sent.begin(), m_sent.end(),
                                 [wId](const Sent& s) { return s.wId == wId; }));
    }
    void PressCoinIn() { m_pDeck->OnPress(m_pDeck->GetInsertButton()->GetId()); }

    CWndDeck* m_pDeck = nullptr;
    CJix* m_pJix = nullptr;
    Sender m_sender;
    jix_test::FakeClock m_clock{1000};
    struct : CJixDrawSink {
        void Draw(CX2DSprite*, const CXSpriteRect*, int, int) override {}
    } m_sink;
    Server m_server;
    std::vector<Sent> m_sent;
    size_t m_nServed = 0;
    bool m_bCoinMidCycle = false;
    bool m_bStraySpin = false;
};

// The stray record took the place of the real spin data and was played: its stops were put to 0
// and the rest believed, so the machine sat in a two-minute presentation while its coins kept
// dropping and the server's spins piled up. A record out of range is refused like a refused spin
// data: asked again a second later, and the machine goes on spinning.
TEST_F(JixStrayAnswersTest, AMachineOnAutoPlayKeepsSpinningThroughStrayAnswers)
{
    Run(1000);
    ASSERT_TRUE(m_pJix->IsStarted());
    PressCoinIn();
    Run(500);
    m_pDeck->GetAutoPlayRadio()->SetChecked(true);
    m_pDeck->OnRadioSelect(m_pDeck->GetAutoPlayRadio()->GetId());

    // Spins run; a coin goes in while one does, with a stray bonus answer just ahead of its
    // answer; then a stray spin record just ahead of the next spin data.
    Run(20000);
    ASSERT_GE(Count(MsgJixGameFin), 1);
    m_bCoinMidCycle = true;
    PressCoinIn();
    Run(5000);
    ASSERT_FALSE(m_bCoinMidCycle);
    m_bStraySpin = true;
    const int finished = Count(MsgJixGameFin);
    const size_t from = m_sent.size();
    Run(90000);
    ASSERT_FALSE(m_bStraySpin);

    // The longest stretch without a spin-data request or a game finish.
    uint32_t dwLast = m_sent[from].dwAt;
    uint32_t dwLongest = 0;
    for (size_t i = from; i < m_sent.size(); ++i)
        if (m_sent[i].wId == MsgJixSpinData || m_sent[i].wId == MsgJixGameFin) {
            dwLongest = std::max(dwLongest, m_sent[i].dwAt - dwLast);
            dwLast = m_sent[i].dwAt;
        }
    dwLongest = std::max(dwLongest, m_clock.Now() - dwLast);
    EXPECT_LT(dwLongest, 60000u) << "the machine stopped spinning";
    EXPECT_GE(Count(MsgJixGameFin), finished + 3);
    EXPECT_EQ(m_pJix->m_bAutoPlay, 1);
    EXPECT_FALSE(Box()->IsVisible());
}

}  // namespace
