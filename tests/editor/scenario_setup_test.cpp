// Scenario Setup's work: the turn count, the day lists, the file-name check,
// Save's check that stores nothing when it refuses, the new scenario's
// record, the lift of every unit, the redraw when it closes; and the Map
// Size dialog's bounds.
#include "editor/scenario_setup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/calendar.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_tables.h"
#include "editor/map_size_dialog.h"
#include "editor/org_records.h"
#include "platform/types.h"

namespace {

// Runs the editor's scenario set-up logic without a window: a form is built from a record, altered
// as a user might alter it, then checked and copied back. The fixture fills the global table of
// turn times before each of its tests, because both the turn count and the default start time
// depend on it. Months, days and times in the form are list positions counted from 0, so date(6,
// 1, 1, 2) means 2 July at the third time of day. Later tests cover the smaller helpers, several
// of which work on the global scenario, map and unit tables.
class ScenarioSetup : public testing::Test {
protected:
    void SetUp() override
    {
        // Four times of day: turns per day 4.
        gTurnTimes = {{"6:00 AM", 0, 0}, {"10:00 AM", 1, 0}, {"2:00 PM", 2, 0}, {"9:00 PM", 3, 1}};
        gNumTurnTimes = static_cast<int>(gTurnTimes.size());
    }
    static SetupDateChoice date(int month, int day, int year, int time)
    {
        SetupDateChoice d;
        d.month = month;
        d.day = day;
        d.year = year;
        d.time = time;
        return d;
    }
};

TEST_F(ScenarioSetup, TurnCountFollowsTheCalendar)
{
    // The count is the distance in time slots, plus one when it is not negative. One whole day is
    // 4 slots and gives 5; one slot backwards stays -1. Zero therefore does not come out in these
    // cases, and a negative result marks dates in the wrong order.
    const struct {
        const char* name;
        SetupDateChoice first;
        SetupDateChoice last;
        int turns;
    } cases[] = {
        {"same day and time", date(6, 1, 1, 2), date(6, 1, 1, 2), 1},
        // The + 1 counts the first turn only when the last is not before it.
        {"the last time one slot before the first", date(6, 1, 1, 2), date(6, 1, 1, 1), -1},
        {"two slots before", date(6, 1, 1, 2), date(6, 1, 1, 0), -2},
        {"a whole day", date(6, 1, 1, 0), date(6, 2, 1, 0), 5},
        {"31 December to 1 January", date(11, 30, 0, 3), date(0, 0, 1, 3), 5},
        {"end of February to March", date(1, 27, 2, 0), date(2, 0, 2, 0), 5},
        {"a day earlier", date(6, 2, 1, 0), date(6, 1, 1, 0), -4},
    };
    for (const auto& c : cases) {
        ScenarioSetupPanelModel form;
        form.first = c.first;
        form.last = c.last;
        EXPECT_EQ(count_setup_dialog_turns(form), c.turns) << c.name;
    }
}

TEST_F(ScenarioSetup, DayListsHaveTheMonthsLengthsAndNoLeapDay)
{
    // The argument is the month's position, so 0 is January, 3 is April and 1 is February.
    EXPECT_EQ(setup_day_entries(0).size(), 31u);
    EXPECT_EQ(setup_day_entries(3).size(), 30u);
    const std::vector<std::string> february = setup_day_entries(1);
    ASSERT_EQ(february.size(), 28u);
    EXPECT_EQ(february.front(), "1");
    EXPECT_EQ(february.back(), "28");
    // January 31 turned to February (of any year) selects the 28th.
    for (int year = 0; year < 5; ++year) {
        // Position 30 is the 31st. February's list ends at position 27, so the refill must pull
        // the day back or the selection would point past the list.
        SetupDateChoice d = date(0, 30, year, 0);
        d.month = 1;
        // The refill goes by the month already in the choice, so the month has to be changed
        // first.
        refill_setup_days(&d);
        EXPECT_EQ(d.day, 27) << year;
        EXPECT_EQ(d.days.size(), 28u);
    }
    // Position 9 exists in March's list as well, so a refill must leave it alone.
    SetupDateChoice kept = date(1, 9, 3, 0);
    kept.month = 2;
    refill_setup_days(&kept);
    EXPECT_EQ(kept.day, 9);
}

TEST(ScenarioFileName, SpecialCharactersAreRefused)
{
    // The dot is refused because the form holds the name without its extension; an accepted
    // "hill40" is stored as "hill40.scf".
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"ashford", true},   {"ABCDEFGH", true}, {"hill_40", true}, {"", false},     {"ash.ford", false},
        {"ash ford", false}, {"a?", false},      {"a/b", false},    {"a\\b", false}, {"c:", false},
        {"a*", false},       {"<a>", false},     {"a\"b", false},   {"a|b", false},  {"a\tb", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_valid_scenario_file_name(c.name), c.valid) << '"' << c.name << '"';
    }
    // A null pointer counts as an invalid name instead of being read.
    EXPECT_FALSE(is_valid_scenario_file_name(nullptr));
}

TEST_F(ScenarioSetup, ARefusedSaveStoresNothing)
{
    ScenarioInfo record{};
    std::strcpy(record.full_filename, "Ashford");
    std::strcpy(record.filename, "ashford.scf");
    record.first = DateTime{6, 1, 1, {}, 2, 0};
    record.last = DateTime{6, 3, 1, {}, 2, 0};
    record.supply[0] = 40;
    char title[MAP_DESCRIPTION_LEN] = "Ashford map";
    const ScenarioSetupPanelModel good = scenario_setup_form(record, title);
    // Two days at 4 turns each make 8 slots between the same time of day, plus the first turn: 9.
    EXPECT_EQ(good.turns, 9);
    EXPECT_STREQ(good.file_name, "ashford");

    // Each entry breaks one rule in a copy of the good form. In the first, day position 0 falls a
    // day before the first turn's position 1.
    const struct {
        const char* name;
        void (*spoil)(ScenarioSetupPanelModel&);
        const char* message;
    } cases[] = {
        {"last turn first", [](ScenarioSetupPanelModel& f) { f.last.day = 0; },
         "The last turn is before the first turn."},
        {"no file name", [](ScenarioSetupPanelModel& f) { f.file_name[0] = 0; },
         "Fullname and Filename must both be filled in."},
        {"no full name", [](ScenarioSetupPanelModel& f) { f.full_name[0] = 0; },
         "Fullname and Filename must both be filled in."},
        {"a dot in the file name", [](ScenarioSetupPanelModel& f) { std::strcpy(f.file_name, "ash.x"); },
         "filename must not contain special characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioSetupPanelModel form = good;
        // The title and supply get acceptable new values in every case. A check that stored fields
        // as it went, before reaching the broken one, would be caught by the comparisons below.
        std::strcpy(form.map_title, "Changed");
        std::strcpy(form.supply[0], "99");
        c.spoil(form);
        ScenarioInfo after = record;
        char after_title[MAP_DESCRIPTION_LEN];
        std::memcpy(after_title, title, sizeof title);
        std::string refusal;
        EXPECT_FALSE(check_scenario_setup(form, &after, after_title, sizeof after_title, &refusal));
        EXPECT_EQ(refusal, c.message);
        // Comparing the whole record catches a change to any field, not only to the supply edited
        // above.
        EXPECT_EQ(std::memcmp(&after, &record, sizeof record), 0);
        EXPECT_STREQ(after_title, "Ashford map");
    }

    ScenarioSetupPanelModel form = good;
    std::strcpy(form.file_name, "hill40");
    std::strcpy(form.victory[1], "250");
    form.first_player = 1;
    form.level = 3;
    form.historical = 0;
    std::string refusal;
    ScenarioInfo after = record;
    ASSERT_TRUE(check_scenario_setup(form, &after, title, sizeof title, &refusal)) << refusal;
    EXPECT_STREQ(after.filename, "hill40.scf");
    EXPECT_EQ(after.VP[1], 250);
    // Supply was not edited here, so 40 has gone from number to text in the form and back to the
    // same number.
    EXPECT_EQ(after.supply[0], 40);
    EXPECT_EQ(after.first_player, 1);
    EXPECT_EQ(after.level, 3);
    EXPECT_EQ(after.f_historical, 0);
}

TEST_F(ScenarioSetup, NewScenarioDefaults)
{
    ScenarioInfo record{};
    // Stale values go in first, to show that the defaults overwrite what an earlier scenario left.
    record.VP[0] = 7;
    record.level = 3;
    char title[MAP_DESCRIPTION_LEN] = "old";
    set_new_scenario_defaults(&record, title, sizeof title);
    EXPECT_STREQ(record.full_filename, "New Scenario");
    EXPECT_STREQ(record.filename, "new.scf");
    EXPECT_STREQ(title, "map");
    EXPECT_EQ(record.VP[0], 0);
    EXPECT_EQ(record.level, 2);
    EXPECT_EQ(record.f_historical, 1);
    // Four times of day: the fifth row does not exist, the last one is taken.
    EXPECT_EQ(record.first.time, 3);
    // The default time is position 4, or the last row if the table is shorter: 4 rows give 3, 6
    // rows give 4 and not 5. The separate count must change along with the table.
    gTurnTimes.resize(6);
    gNumTurnTimes = 6;
    set_new_scenario_defaults(&record, title, sizeof title);
    EXPECT_EQ(record.first.time, 4);
    EXPECT_EQ(record.last.time, 4);
    // The default first and last turns are the same moment, which counts as one turn.
    ScenarioSetupPanelModel form = scenario_setup_form(record, title);
    EXPECT_EQ(form.turns, 1);
}

// Whatever unit size the last scenario left behind, a scenario begun from
// nothing is at brigades: a division placed in it is a leader to attach.
TEST_F(ScenarioSetup, AScenarioBegunFromNothingIsAtBrigades)
{
    const ScenarioInfo kept = CurrentScenario;
    // One value below and one above the brigade setting of 2, so neither can pass by being left as
    // it was.
    for (const int left_over : {0, 3}) {
        CurrentScenario = ScenarioInfo{};
        CurrentScenario.level = left_over;
        name_new_scenario(&CurrentScenario);
        // Here the name carries no extension, unlike the "new.scf" that set_new_scenario_defaults
        // stores.
        EXPECT_STREQ(CurrentScenario.filename, "new");
        EXPECT_STREQ(CurrentScenario.full_filename, "New Scenario");
        OrgData division{};
        division.org_level = DIVISION;
        // The call takes only the organization, so the unit size it judges by comes from the
        // global CurrentScenario.
        EXPECT_TRUE(org_is_leader_level(division)) << "left over: " << left_over;
    }
    CurrentScenario = kept;
}

TEST_F(ScenarioSetup, LiftAllTakesEveryUnitOffTheMap)
{
    allocate_org_table(2, true);
    allocate_unit_table(1, true);
    allocate_leader_table(0, true);
    gNumOrgs = 2;
    gNumUnits = 1;
    gOrgTable[0].unit_addr = 0;
    gOrgTable[0].arrival_turn = 4;
    lift_all_units();
    EXPECT_EQ(gNumUnits, 0);
    // Index 0 is a real unit, so an organization off the map needs NO_NOTHING; a zero would still
    // point at the first unit.
    EXPECT_EQ(gOrgTable[0].unit_addr, NO_NOTHING);
    EXPECT_EQ(gOrgTable[0].arrival_turn, 0);
}

// Closed (after a Save and its warning box, or by its own buttons), the
// dialog leaves the map redrawn and the cursor resting on it drawn again
// over it, not only at the pointer's next move.
TEST_F(ScenarioSetup, ClosingRedrawsTheMapAndThenTheCursorOverIt)
{
    // Static, so that the lambdas below can reach it without a capture; it is cleared because it
    // outlives the test.
    static std::vector<char> drawn;
    drawn.clear();
    // The fixture has no TearDown to reset the hooks, so the test saves them and puts them back
    // itself.
    const auto map_before = battle_view_hooks.refresh_map_window;
    const auto cursor_before = battle_view_hooks.refresh_mouse_cursor;
    battle_view_hooks.refresh_map_window = [](int) { drawn.push_back('m'); };
    battle_view_hooks.refresh_mouse_cursor = [] { drawn.push_back('c'); };
    close_scenario_setup();
    battle_view_hooks.refresh_map_window = map_before;
    battle_view_hooks.refresh_mouse_cursor = cursor_before;
    EXPECT_EQ(drawn, (std::vector<char>{'m', 'c'}));
}

TEST(CommanderPortraits, WrapWithinEachSidesSet)
{
    // Side 0 has portraits 0 to 45 and side 1 has 0 to 46. A step forward from 45 thus wraps to 0
    // for side 0 but reaches 46 for side 1.
    EXPECT_EQ(step_commander_portrait(0, 45, 1), 0);
    EXPECT_EQ(step_commander_portrait(0, 0, -1), 45);
    EXPECT_EQ(step_commander_portrait(1, 46, 1), 0);
    EXPECT_EQ(step_commander_portrait(1, 0, -1), 46);
    EXPECT_EQ(step_commander_portrait(1, 45, 1), 46);
}

TEST(SupplySources, BothSidesMustHaveOneInsideTheMap)
{
    gMapDesc.xsize = 30;
    gMapDesc.ysize = 30;
    EXPECT_FALSE(map_has_both_supply_sources());
    gWorld[0][5].supply_source[0] = 1;
    EXPECT_FALSE(map_has_both_supply_sources());
    gWorld[40][5].supply_source[1] = 1;  // outside the map's size
    EXPECT_FALSE(map_has_both_supply_sources());
    // With a width of 30 the last column is 29, so this source counts where the one in column 40
    // did not.
    gWorld[29][5].supply_source[1] = 1;
    EXPECT_TRUE(map_has_both_supply_sources());
}

TEST(MapSizeEntry, BoundsAreTheEditorsLimits)
{
    // Width runs from 25 to 100 and height starts at 20; the cases sit on those limits and one
    // step outside them.
    const struct {
        const char* width;
        const char* height;
        bool ok;
    } cases[] = {{"25", "20", true},  {"100", "100", true}, {"50", "50", true},
                 {"24", "20", false}, {"25", "19", false},  {"101", "50", false},
                 {"5x", "50", false}, {"", "50", false},    {"-50", "50", false}};
    for (const auto& c : cases) {
        int w = 0;
        int h = 0;
        EXPECT_EQ(check_map_size_entry(c.width, c.height, &w, &h), c.ok) << c.width << " x " << c.height;
    }
    int w = 0;
    int h = 0;
    ASSERT_FALSE(check_map_size_entry("5x", "50", &w, &h));
    // A refused entry still writes the digits it could read, so "5x" leaves 5 in the width.
    // Callers must go by the return value, not by the numbers.
    EXPECT_EQ(w, 5);
}

}  // namespace
