// A small battle for the vok formula tests: a clear 20 x 20 map whose one
// terrain the tests set value by value, units of any class and weapon, each
// with a leader of its own, at the Beginner level by day.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/map.h"
#include "data/map_tables.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/random.h"

class VokFormulaTest : public testing::Test {
protected:
    static constexpr int kClear = 1;

    void SetUp() override
    {
        using namespace map_tables;
        for (int cls = 0; cls < MAX_UNIT_CLASSES; ++cls) {
            set_terrain(kClear, cls, {{TFX_MOVE_COST, 1}});
        }
        add_transition(kClear, kClear);
        blank_map(20, 20);
        for (auto& column : gWorld) {
            for (WorldHex& h : column) {
                h.features = kClear;
            }
        }
        allocate_unit_table(20, false);
        allocate_leader_table(20, false);
        allocate_org_table(4, false);
        set_night(0);
        play_level = 0;
        CurrentScenario.level = 3;
        // Side 0's part of the battle: the orders of a game between machines
        // are taken only while a side gives its orders.
        BattlePhase = PHASE_FIRST_PART;
        CurrentPlayer = 0;
    }

    // One terrain value for every class and formation of the map's terrain.
    static void terrain(int index, int value)
    {
        for (int cls = 0; cls < MAX_UNIT_CLASSES; ++cls) {
            for (auto& e : gTerrFX[kClear][cls]) {
                e.value[index] = value;
            }
        }
    }
    // A terrain value by its terrfx.txt column.
    static void column(int c, int value) { terrain(c - 2, value); }

    // The turn-time table: one row with this night flag, and the current time on it.
    static void set_night(int night)
    {
        gTurnTimes.assign(1, TimePeriod{"Noon", 0, night});
        gNumTurnTimes = 1;
        currenttime = 0;
    }

    struct Spec {
        int unit_class = 1;
        int range = 1;
        int x = 5;
        int y = 5;
        int men = 500;
        int side = 0;
    };

    // A unit of the class with a weapon of its own (power 80, melee power 100),
    // at full organisation and health, morale 50, quality and experience 50,
    // supplied, led by a leader rated 50 throughout.
    int add(const Spec& s)
    {
        using namespace map_tables;
        const int type = add_unit_type(gNumUnitTypes + 1, {s.unit_class});
        const int weapon = add_weapon(gNumWeapons + 1, s.range);
        gWeaponTable[static_cast<std::size_t>(weapon)].power = 80;
        gWeaponTable[static_cast<std::size_t>(weapon)].melee_power = 100;
        UnitData& u = add_unit(gNumUnits + 1, s.side, type, weapon, s.x, s.y);
        u.organization = u.health = 100;
        u.morale = u.quality = u.experience = 50;
        u.men = u.men_start = s.men;
        u.supply = 40;
        u.formation = 1;
        LeaderData& l = gLeaderTable[gNumLeaders];
        l.id = 900 + gNumLeaders;
        l.influence = l.organization = l.loyalty = 50;
        l.curr_health = 99;
        u.leader_id = l.id;
        u.leader_addr = gNumLeaders++;
        update_all_hex_links();
        return gNumUnits - 1;
    }

    static UnitData& unit(int i) { return gUnitDataTable[i]; }
    static LeaderData& leader(int i) { return gLeaderTable[gUnitDataTable[i].leader_addr]; }
    static WeaponData& weapon(int i) { return gWeaponTable[static_cast<std::size_t>(gUnitDataTable[i].weapon_addr)]; }
};
