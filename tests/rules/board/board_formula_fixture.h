// A small board battle for the board formula tests: one terrain row without
// costs, a leader and two weapons (a musket and a gun row), units placed by
// the test, the combat log on with every line caught.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/battle_state.h"
#include "data/board/board_cells.h"
#include "data/board/board_records.h"
#include "data/game_state.h"
#include "data/game_types.h"
#include "rules/combat_log.h"
#include "rules/combat_state.h"
#include "tests/harness/formula_log_folder.h"

// The battle and its helpers, for any test that needs a board battle.
struct BoardBattleFixture {
    static constexpr int kMusket = 0;
    static constexpr int kGun = 1;

    static void set_up_board()
    {
        clear_board_battle(&gBoardBattle);
        BoardBattle& b = gBoardBattle;
        b.num_terrain_rows = 1;
        b.num_of_leaders_in_db = 1;
        b.leader_db_info[0].influence = 0;
        b.leader_db_info[0].loyalty = 60;
        b.leader_db_info[0].organisation = 50;
        b.num_of_weapons_in_db = 2;
        b.weapon_db_info[kMusket].power = 100;
        b.weapon_db_info[kMusket].hand_to_hand = 100;
        b.weapon_db_info[kGun].power = 7;
        for (int i = 0; i < NUM_TURN_TIME_SLOTS; ++i) {
            turn_time_table[i].kind = TIME_DAY;
        }
        currenttime = 0;
        play_level = 0;
        GameType = GAME_TYPE_HOT_SEAT;
        CurrentPlayer = 0;
        CurrentUnit = -1;
        EnemyUnit = -1;
    }

    // A unit of side 0 at the column and row with ratings of 50, 100 men,
    // full supply, the leader and the musket; its index.
    static int add_unit(int type, int formation, int column, int row)
    {
        BoardBattle& b = gBoardBattle;
        const int i = b.NumOfUnitsOnBoard++;
        BoardUnit& u = b.s_unit_data[i];
        u = BoardUnit{};
        u.unit_type = static_cast<std::uint8_t>(type);
        u.formation = static_cast<std::int8_t>(formation);
        u.arrx = column;
        u.arry = row;
        u.hexnum = column * 100 + row;
        u.men = 100;
        u.men_start = 100;
        u.experience = 50;
        u.quality = 50;
        u.health = 50;
        u.organization = 50;
        u.morale = 50;
        u.supply = 10;
        u.wep_ptr = type == UNIT_TYPE_ARTILLERY ? kGun : kMusket;
        u.ldr_ptr = 0;
        u.move_allowance = 10;
        u.arrival_turn = -1;
        u.arrival_area = -1;
        add_unit_to_map_cell(b, i, column, row);
        return i;
    }
    static BoardUnit& unit(int i) { return gBoardBattle.s_unit_data[i]; }
    static WorldMapCell& cell(int column, int row) { return gBoardBattle.world_map[column][row]; }
    // A terrain value of the one row for every movement class.
    static void terrain(int value, int amount)
    {
        for (auto& v : gBoardBattle.terrain_type_table[0].values[value]) {
            v = static_cast<std::int8_t>(amount);
        }
    }

    // The combat-log lines (without their headers) since the test began.
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> all;
        return all;
    }
    static bool logged(const std::string& line)
    {
        for (const auto& l : lines()) {
            if (l == line) {
                return true;
            }
        }
        return false;
    }
};

class BoardFormulaTest : public testing::Test, public BoardBattleFixture {
protected:
    void SetUp() override
    {
        set_up_board();
        lines().clear();
        set_combat_log_tap([](const char* entry) {
            const std::string e(entry);
            if (!e.empty() && e.back() == '\n') {
                lines().push_back(e.substr(0, e.size() - 1));
            }
        });
    }
    void TearDown() override { set_combat_log_tap(nullptr); }

    FormulaLogFolder formula_log_;
};
