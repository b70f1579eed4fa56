// The lobby screen and its deck panels over the real application object, with fake games: the
// decks' filling from the machine table, the answer operations, and the panels' controls.
#include <gtest/gtest.h>

#include "CDXRadioButton.h"
#include "CDlgMachineSelect.h"
#include "CWndDeck.h"
#include "lobby_fixture.h"

namespace {

// The three things a deck's game is compared on: its game type, its machine number and whether it
// runs as a demo game.
struct DeckShows {
    int type;
    int machine;
    bool demo;
};

// What a deck hosts, {0, 0, false} for nothing.
DeckShows Shows(CGameBase* game)
{
    // An empty deck maps to type 0, machine 0 and not demo, so it never equals a demo game, which
    // always carries demo true.
    return game ? DeckShows{game->m_nGameType, game->m_nMachineNo, game->IsDemo()}
                : DeckShows{0, 0, false};
}

// Reads the deck's current game through the global deck list and compares each field on its own,
// tagging every failure with the deck number so that a mismatch in a multi-deck test names its
// deck.
void ExpectShows(int deck, DeckShows expected)
{
    const DeckShows got = Shows(g_pGameDeckList->GetDeck(deck)->GetGame());
    EXPECT_EQ(got.type, expected.type) << "deck " << deck;
    EXPECT_EQ(got.machine, expected.machine) << "deck " << deck;
    EXPECT_EQ(got.demo, expected.demo) << "deck " << deck;
}

TEST_F(LobbyTest, DecksFollowTheTableRowsWhenTheLobbyOpens)
{
    SetRow(0, 2, 5);  // the player's machine
    SetRow(1, 0, 0);  // a row without a machine: the deck's demo game (type 4)
    // deck 2: no row at all, the deck keeps what it shows (nothing)
    SetRow(3, 1, 9);  // the machine cannot start: the deck's demo game (type 3)
    // Deck 2 has no row because its index is -1, so the lobby leaves that deck without a game.
    g_MachineTable.m_aRows[2].m_nIndex = -1;
    // Only row 3 asks for type 1, so only the game for that row fails to initialise, and that deck
    // falls back to its own demo game.
    FakeGame::next.failInitializeType = 1;

    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->IsEnabled());
    ExpectShows(0, {2, 5, false});
    // Each deck has its own demo type. Deck 1 falls back to type 4 and deck 3 to type 3; the next
    // test shows deck 2 gets type 1.
    ExpectShows(1, {4, 0, true});
    ExpectShows(2, {0, 0, false});
    ExpectShows(3, {3, 0, true});
}

TEST_F(LobbyTest, DeckPanelsFollowTheirDecks)
{
    SetRow(0, 3, 7);
    SetRow(1, 2, 42);
    SetRow(2, 0, 0);  // demo type 1
    SetRow(3, 0, 0);  // demo type 3
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);

    // The machine text is the number zero-padded to three digits: 7 gives "007" and 42 gives
    // "042". A demo deck shows an empty text. Of these four decks, only the type 2 machine shows
    // the three double-up buttons.
    struct Case {
        int deck;
        const char* number;
        bool morvane;
    } cases[] = {{0, "007", false}, {1, "042", true}, {2, "", false}, {3, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deck);
        CWndDeck* panel = lobby->GetDeckPanel(c.deck);
        ASSERT_NE(panel, nullptr);
        // Panel ids run consecutively from kFirstDeckPanelId, and each panel takes its x and width
        // from the deck layout table. The deck also keeps a pointer back to its panel.
        EXPECT_EQ(panel->GetId(), CWndGame::kFirstDeckPanelId + c.deck);
        EXPECT_EQ(panel->GetX(), g_GameDeckLayout[c.deck].nX);
        EXPECT_EQ(panel->GetWidth(), g_GameDeckLayout[c.deck].nWidth);
        EXPECT_EQ(g_pGameDeckList->GetDeck(c.deck)->GetPanel(), panel);
        EXPECT_STREQ(panel->GetMachineText(), c.number);
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(panel->GetMorvaneButton(n)->IsVisible(), c.morvane);
        // The outer decks lack their outward move button: deck 0 has no left one and deck 3 has no
        // right one.
        EXPECT_EQ(panel->GetMoveButton(false) != nullptr, c.deck > 0);
        EXPECT_EQ(panel->GetMoveButton(true) != nullptr, c.deck < 3);
    }
}

TEST_F(LobbyTest, MoveButtonsShowOnlyOverAMachineOfThePlayer)
{
    SetRow(1, 2, 42);
    SetRow(2, 0, 0);
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    CWndDeck* machine = lobby->GetDeckPanel(1);
    CWndDeck* demo = lobby->GetDeckPanel(2);
    // The point lies 10 pixels inside the panel's left edge, near its top, which is within the
    // upper half where the move buttons appear.
    machine->OnMouseMove(machine->GetX() + 10, 20);
    demo->OnMouseMove(demo->GetX() + 10, 20);
    EXPECT_TRUE(machine->GetMoveButton(false)->IsShowing());
    EXPECT_TRUE(machine->GetMoveButton(true)->IsShowing());
    EXPECT_FALSE(demo->GetMoveButton(false)->IsShowing());

    // Below the panel's upper half, or after the pointer left, they fade out.
    machine->OnMouseMove(machine->GetX() + 10, 900);
    EXPECT_FALSE(machine->GetMoveButton(true)->IsShowing());
    machine->OnMouseMove(machine->GetX() + 10, 20);
    machine->OnMouseLeave();
    EXPECT_FALSE(machine->GetMoveButton(true)->IsShowing());
    CBtnDeckGameMove* move = machine->GetMoveButton(true);
    // The fade is time-driven. After 0.05 s the alpha is about 0.5 and the button is still
    // visible. After 0.11 s in all it is hidden, so the fade lasts about a tenth of a second.
    move->Update(0.05f);
    EXPECT_TRUE(move->IsVisible());
    EXPECT_NEAR(move->GetFadeAlpha(), 0.5f, 0.01f);
    move->Update(0.06f);
    EXPECT_FALSE(move->IsVisible());
}

TEST_F(LobbyTest, InsertButtonAsksTheIdleGameForCoinsWhileThereIsMoney)
{
    SetRow(1, 2, 42);
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    CWndDeck* panel = lobby->GetDeckPanel(1);
    const int insert = panel->GetInsertButton()->GetId();
    // Entering the lobby may already have logged calls, so the log is emptied and only the presses
    // below are counted. Entries read "type:machine:operation".
    FakeGame::log.clear();

    panel->OnPress(insert);
    EXPECT_EQ(FakeGame::log, std::vector<std::string>{"2:42:coin-in"});

    // While the game is not idle, the press sends nothing. This keeps a second coin-in from going
    // out while the first is still in flight.
    Fake(1)->config.idle = false;  // a coin-in is in flight
    panel->OnPress(insert);
    EXPECT_EQ(FakeGame::log.size(), 1u);

    Fake(1)->config.idle = true;
    // Idle is restored here, so only the missing money blocks this press. The refusal then appears
    // as a box instead of a request.
    g_MachineTable.m_nMoney = 0;
    panel->OnPress(insert);
    EXPECT_EQ(FakeGame::log.size(), 1u) << "no money, nothing sent";
    EXPECT_TRUE(BoxShows("게임머니 부족"));
    EXPECT_EQ(Box()->GetTitle(), "투입");
}

TEST_F(LobbyTest, DoubleUpButtonsByMorvaneKind)
{
    SetRow(1, 2, 42);
    SetRow(2, 4, 43);
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    CWndDeck* bet100 = lobby->GetDeckPanel(1);
    CWndDeck* bet200 = lobby->GetDeckPanel(2);
    FakeGame::log.clear();

    // On the type 2 deck, buttons 1 and 2 both send choice 1 and button 3 sends choice 2. The type
    // 4 deck sends nothing and only shows its box, which is why the log holds only 2:42 entries.
    for (int n = 1; n <= 3; ++n) {
        bet100->OnClick(bet100->GetMorvaneButton(n)->GetId());
        bet200->OnClick(bet200->GetMorvaneButton(n)->GetId());
    }
    EXPECT_EQ(FakeGame::log,
              (std::vector<std::string>{"2:42:choice 1", "2:42:choice 1", "2:42:choice 2"}));
    EXPECT_TRUE(BoxShows("200방은 더블찬스가 제공되지 않습니다!"));

    // The buttons follow the game's double-up state every frame.
    Fake(1)->config.doubleUpState = 1;
    bet100->OnUpdate(0.0f);
    EXPECT_TRUE(bet100->GetMorvaneButton(1)->IsEnabled());
    EXPECT_FALSE(bet100->GetMorvaneButton(2)->IsEnabled());
    Fake(1)->config.doubleUpState = 2;
    bet100->OnUpdate(0.0f);
    EXPECT_FALSE(bet100->GetMorvaneButton(1)->IsEnabled());
    EXPECT_TRUE(bet100->GetMorvaneButton(3)->IsEnabled());
}

TEST_F(LobbyTest, AutoPlayRadioReachesTheGameAndTheGameMirrorsBack)
{
    SetRow(1, 2, 42);
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    CWndDeck* panel = lobby->GetDeckPanel(1);
    panel->GetAutoPlayRadio()->SetChecked(true);
    panel->OnRadioSelect(panel->GetAutoPlayRadio()->GetId());
    EXPECT_EQ(Game(1)->m_bAutoPlay, 1);
    EXPECT_TRUE(panel->IsAutoPlayOn());

    Fake(1)->config.canPlay = false;
    // The radio stays checked, but the game refuses because it cannot play. The panel then reads
    // the game's flag back, so the radio turns off.
    panel->OnRadioSelect(panel->GetAutoPlayRadio()->GetId());
    EXPECT_EQ(Game(1)->m_bAutoPlay, 0);
    EXPECT_FALSE(panel->IsAutoPlayOn()) << "the game's refusal shows in the radio";
}

TEST_F(LobbyTest, CoinInAnswerUpdatesTheGameThenReportsTheCode)
{
    // The fourth argument, 7000, is the row's credit that the answer passes to the game through
    // the step.
    SetRow(1, 2, 42, 7000);
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    // The lambda captures nothing, so it reaches its record and its answer through statics. Both
    // are reset for each case.
    static std::vector<std::pair<CGameBase*, int>> steps;
    static bool taken = true;
    auto step = [](CGameBase& game, int32_t credit) {
        steps.emplace_back(&game, credit);
        game.SetCredit(credit);
        return taken;
    };
    struct Case {
        int code, type, machine;
        bool taken;  // the game takes the answer
        bool stepped;
        bool box;
    } cases[] = {
        {0, 2, 42, true, true, false},
        {7, 2, 42, true, true, true},    // the credit still reaches the game before the box
        {7, 2, 42, false, true, false},  // an answer the game does not take opens no box
        {7, 2, 41, true, false, false},  // no row of the key: nothing
        {0, 2, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.type << ":" << c.machine);
        steps.clear();
        taken = c.taken;
        // The box is hidden before each case, so its visibility reflects only this answer.
        Box()->Show(false);
        lobby->AnsCoinIn(c.code, c.type, c.machine, step);
        EXPECT_EQ(steps.size(), c.stepped ? 1u : 0u);
        if (c.stepped) {
            EXPECT_EQ(steps[0].first, Game(1));
            EXPECT_EQ(steps[0].second, 7000);
            EXPECT_EQ(Fake(1)->lastCredit, 7000);
        }
        EXPECT_EQ(Box()->IsVisible(), c.box);
        if (c.box) {
            EXPECT_EQ(Box()->GetTitle(), "투입");
        }
    }
}

// Code 16 has its own text and leaves the deck as it was. Code 3 shows a box with the removal
// title. Code 0, given after the row was emptied, turns the deck into a demo game of the removed
// type.
TEST_F(LobbyTest, MachineRemovalResynchronisesOrExplains)
{
    SetRow(1, 2, 42);
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);

    lobby->AnsMachineRemove(16);
    EXPECT_TRUE(BoxShows("기계에 금액이 남아 있어 기계를 제거할 수 없습니다."));
    ExpectShows(1, {2, 42, false});

    Box()->Show(false);
    lobby->AnsMachineRemove(3);
    EXPECT_TRUE(Box()->IsVisible());
    EXPECT_EQ(Box()->GetTitle(), "기계제거");

    // The server emptied the row: the deck gets a demo game of the removed game's type.
    SetRow(1, 0, 0);
    lobby->AnsMachineRemove(0);
    ExpectShows(1, {2, 0, true});
    EXPECT_STREQ(lobby->GetDeckPanel(1)->GetMachineText(), "");
}

TEST_F(LobbyTest, SyncMovesMachinesToTheirRowsWithTheirAutoPlay)
{
    SetRow(1, 2, 42);
    SetRow(2, 4, 43);
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    CGameBase* first = Game(1);
    // Autoplay is switched on for deck 1 before the rows swap, so it can be seen following its
    // machine.
    lobby->GetDeckPanel(1)->SetAutoPlayRadio(true);

    SetRow(1, 4, 43);
    SetRow(2, 2, 42);
    lobby->SyncDecks();
    // The same game object moves to deck 2 along with its autoplay and its "042" text. Deck 1 gets
    // the type 4 machine with autoplay off.
    EXPECT_EQ(Game(2), first);
    ExpectShows(1, {4, 43, false});
    EXPECT_FALSE(lobby->GetDeckPanel(1)->IsAutoPlayOn());
    EXPECT_TRUE(lobby->GetDeckPanel(2)->IsAutoPlayOn());
    EXPECT_STREQ(lobby->GetDeckPanel(2)->GetMachineText(), "042");
}

TEST_F(LobbyTest, MachineSelectionAnswer)
{
    // All four decks start on demo games. Cases run in order, so the third case sees machine 11
    // already hosted in deck 2 from the second.
    for (int i = 0; i < 4; ++i)
        SetRow(i, 0, 0);  // every deck shows its demo game
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    struct Case {
        int deck, type, machine;
        const char* box;  // null: no box
        DeckShows shows;
    } cases[] = {
        {2, 5, 11, "게임타입 오류", {1, 0, true}},
        {2, 3, 11, nullptr, {3, 11, false}},
        {1, 3, 11, "기계세팅 오류.", {4, 0, true}},  // already hosted in deck 2
        {1, 3, 0, "기계세팅 오류.", {4, 0, true}},
        {7, 3, 12, nullptr, {4, 0, true}},  // no such deck: dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.deck << " " << c.type << ":" << c.machine);
        Box()->Show(false);
        lobby->AnsMachineSelect(c.deck, c.type, c.machine);
        EXPECT_EQ(Box()->IsVisible(), c.box != nullptr);
        if (c.box) {
            EXPECT_EQ(Box()->GetText(), c.box);
        }
        // A case whose deck is out of range is checked against deck 1, which must stay unchanged.
        ExpectShows(c.deck < 4 ? c.deck : 1, c.shows);
    }
}

TEST_F(LobbyTest, MoneyAndTicketAnswersShowTheirBoxes)
{
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    struct Case {
        const char* name;
        std::function<void()> answer;
        const char* title;
        const char* text;  // null: the code's error text
    } cases[] = {
        {"charge ok", [&] { lobby->AnsChargeRequest(0); }, "충전", "충전 요청을 완료하였습니다."},
        {"charge refused", [&] { lobby->AnsChargeRequest(3); }, "충전", nullptr},
        {"exchange ok", [&] { lobby->AnsExchangeRequest(0); }, "환전",
         "환전요청을 완료하였습니다."},
        {"exchange refused", [&] { lobby->AnsExchangeRequest(3); }, "환전", nullptr},
        {"tickets exchanged", [&] { lobby->AnsGiftTicketExchange(3, 1234567); }, "상품권 교환",
         "상품권: 3 장\n교환금액: 1,234,567 원\n\n상품권 교환을 완료하였습니다."},
        {"too few tickets", [&] { lobby->AnsGiftTicketFail(14); }, "상품권 교환",
         "상품권이 부족합니다."},
        {"ticket error", [&] { lobby->AnsGiftTicketFail(3); }, "상품권 교환", nullptr},
        {"selection error", [&] { lobby->ShowErrorCode(3, "기계선택"); }, "기계선택", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Box()->Show(false);
        c.answer();
        EXPECT_TRUE(Box()->IsVisible());
        EXPECT_EQ(Box()->GetTitle(), c.title);
        // Each refused case uses code 3, so a missing text means the common error text for 3. The
        // ticket amount 1234567 is shown grouped as "1,234,567".
        EXPECT_EQ(Box()->GetText(), c.text ? std::string(c.text) : CDlgCommon::ErrorText(3));
    }
}

TEST_F(LobbyTest, MachineButtonRefusesToChangeABusyMachine)
{
    SetRow(1, 2, 42);
    SetRow(2, 0, 0);
    CWndGame* lobby = EnterLobby();
    ASSERT_NE(lobby, nullptr);
    // A deck with a demo game always lets the selection open.
    lobby->OpenMachineSelect(2);  // a demo game: the selection may open
    EXPECT_TRUE(lobby->GetMachineSelect()->IsVisible());
    EXPECT_FALSE(BoxShows("기계를 바꿀 수 없습니다."));
    Box()->Show(false);  // no connection: the list request could not go out
    lobby->OpenMachineSelect(1);
    EXPECT_TRUE(BoxShows("기계를 바꿀 수 없습니다."));
    Box()->Show(false);
    // The deck hosting a machine refuses the change until its game is out of credit; after that,
    // the selection opens.
    Fake(1)->config.outOfCredit = true;
    lobby->OpenMachineSelect(1);
    EXPECT_TRUE(lobby->GetMachineSelect()->IsVisible());
    EXPECT_FALSE(BoxShows("기계를 바꿀 수 없습니다."));
}

}  // namespace
