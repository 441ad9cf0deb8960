// The frame window's title in each screen state.
#include "shell/window_title.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "platform/clock.h"
#include "rules/message_layer.h"

namespace {

class WindowTitle : public testing::Test {
protected:
    void SetUp() override
    {
        gTurnTimes.clear();
        for (const char* label : {"Dawn", "Morning", "Noon"}) {
            TimePeriod row{};
            (void)std::snprintf(row.label, sizeof row.label, "%s", label);
            row.index = static_cast<int>(gTurnTimes.size());
            gTurnTimes.push_back(row);
        }
        gNumTurnTimes = static_cast<int>(gTurnTimes.size());
        CurrentScenario.supply[0] = 120;
        CurrentScenario.morale[0] = 300;
        CurrentScenario.supply[1] = 80;
        CurrentScenario.morale[1] = 250;
        CurrentScenario.first = DateTime{6, 0, 2, {0, 0, 0}, 0, 0};  // July 1, 1863, dawn
        CurrentPhase = 928;
        GameType = 6;
        currenttime = 1;
    }
};

// A vok battle shows the date and time of its turn on every kind of link:
// turn 5 is two days of three times after dawn of July 1, the morning of July 2.
TEST_F(WindowTitle, AVokBattleShowsTheDateAndTimeOfItsTurnOnEveryLink)
{
    const struct {
        const char* what;
        int game_type;
        int session;
        int machines;
        int net;
        int autoplay;
    } cases[] = {
        {"a single battle, the player's part", 1, 0, 1, 0, 0},
        {"hot seat", 3, SESSION_HOT_SEAT, 2, 1, 0},
        {"an e-mail game, this machine's part", 6, SESSION_EMAIL, 2, 1, 0},
        {"an e-mail game, the other player's part replayed", 6, SESSION_EMAIL, 2, 1, 1},
        {"a live link", 6, 3, 2, 1, 1},
    };
    gVokEngine = 1;
    CurrentPlayer = 1;
    currentturn = 5;
    currenttime = 1;
    for (const auto& c : cases) {
        GameType = c.game_type;
        gSessionType = c.session;
        gNumMachines = c.machines;
        net_game = c.net;
        AutoPlay = c.autoplay;
        update_main_window_title();
        EXPECT_STREQ(gMainWindowTitle, "Ironvale   July 2, 1863   Morning   Supply = 80, Army Morale = 250 ") << c.what;
    }
}

// The board engine's battle between players shows the date text its battle list set.
TEST_F(WindowTitle, ABoardBattleBetweenPlayersShowsItsBattlesDateText)
{
    gVokEngine = 0;
    CurrentPlayer = 1;
    currentturn = 5;
    update_main_window_title();
    EXPECT_STREQ(gMainWindowTitle, "Ironvale   July 4, 1863   Morning   Supply = 80, Army Morale = 250 ");
}

TEST_F(WindowTitle, ComputerGameShowsTheDateOfTheTurnUnlessTheComputerMoves)
{
    GameType = 1;
    currentturn = 5;  // two days of three times after dawn of July 1: July 2, morning
    update_main_window_title();
    EXPECT_STREQ(gMainWindowTitle, "Ironvale   July 2, 1863   Morning   Supply = 120, Army Morale = 300 ");
    AutoPlay = 1;
    update_main_window_title();
    EXPECT_STREQ(gMainWindowTitle, "Ironvale");
}

TEST_F(WindowTitle, TimeLeftInThePart)
{
    time_limit = 5;
    gPartStartTime = 1000;
    const struct {
        long long now;
        const char* tail;
    } cases[] = {
        {1240, "Army Morale = 300  1:00"}, {1301, "Army Morale = 300 0:00"}, {1059, "Army Morale = 300  4:01"}};
    for (const auto& c : cases) {
        set_manual_clock(0, c.now * 1000);
        update_main_window_title();
        const std::string title = gMainWindowTitle;
        EXPECT_EQ(title.substr(title.size() - std::strlen(c.tail)), c.tail) << c.now;
    }
}

TEST_F(WindowTitle, OtherScreens)
{
    CurrentPhase = 986;
    humanside = 1;
    gBattleStats.weapons_captured[1] = 42;
    (void)std::snprintf(CurrentScenario.full_filename, sizeof CurrentScenario.full_filename, "Battle of Pine Ridge");
    update_main_window_title();
    EXPECT_STREQ(gMainWindowTitle, "Ironvale     Battle of Pine Ridge    Army Supply = 42");
    CurrentPhase = 982;
    update_main_window_title();
    EXPECT_STREQ(gMainWindowTitle, "Ironvale");
}

// The overview window's title is the map's description, "map" for a map
// without one; the title leaves the map's own record as it was.
TEST_F(WindowTitle, OverviewTitleLeavesTheMapDescriptionAlone)
{
    static std::string shown;
    battle_view_hooks.set_overview_window_title = [](const char* title) { shown = title; };
    const struct {
        const char* description;
        const char* shown;
    } cases[] = {{"Hill 40", "Hill 40"}, {"", "map"}};
    for (const auto& c : cases) {
        (void)std::snprintf(gMapDesc.description, sizeof gMapDesc.description, "%s", c.description);
        update_main_window_title();
        EXPECT_EQ(shown, c.shown);
        EXPECT_STREQ(gMapDesc.description, c.description);
    }
}

}  // namespace
