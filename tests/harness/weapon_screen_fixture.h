// A small army for the weapon screen's tests: two unit types (infantry and
// artillery), weapons of both sides, and for side 0 two corps, the first with
// two divisions, and their brigades with commanders; the money of side 0.
#pragma once

#include <cstring>
#include <string>

#include "data/armory.h"
#include "data/battle_state.h"
#include "data/campaign_deltas.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/vok/vok_tables.h"
#include "rules/campaign_steps.h"
#include "rules/vok/weapon_purchase.h"

struct WeaponScreenArmy {
    // Weapon rows: 0..13 side-0 rifles, 14 a side-0 gun, 15 a side-1 rifle.
    static constexpr int kRifles = 14;
    static constexpr int kGun = 14;
    static constexpr int kEnemyRifle = 15;
    int corps[2] = {};
    int divisions[3] = {};  // two of the first corps, one of the second
    int brigades[4] = {};   // infantry in divisions 0, 0 and 1; artillery in division 2
    int leaders[8] = {};

    // The arms of the period, each row its own.
    static constexpr const char* kWeaponNames[16][2] = {
        {"M1842 Musket", ".69 smoothbore"},
        {"Enfield Rifle", "Pattern 1853 rifle-musket"},
        {"Richmond Rifle", "Model 1862 rifle-musket"},
        {"Lorenz Rifle", "Model 1854 rifle-musket"},
        {"Mississippi Rifle", "Model 1841 rifle"},
        {"Fayetteville Rifle", "Model 1862 rifle"},
        {"Springfield Rifle", "captured rifle-musket"},
        {"Harpers Ferry Rifle", "Model 1855 rifle"},
        {"Cook and Brother Rifle", "Athens-made rifle"},
        {"Belgian Rifle", "imported rifle-musket"},
        {"Brunswick Rifle", "two-groove rifle"},
        {"Palmetto Musket", "Model 1842 copy"},
        {"Whitworth Rifle", "hexagonal-bore rifle"},
        {"Sharps Rifle", "breech-loading rifle"},
        {"12-pdr Napoleon", "Model 1857 smoothbore"},
        {"Springfield Rifle", "Model 1861 rifle-musket"},
    };
    // The commands of side 0 and their commanders, in the order they are made.
    static constexpr const char* kOrgNames[8] = {"Second Corps",       "Third Corps",        "Greer's Division",
                                                 "Fenwick's Division", "Lyle's Division",    "Holloway's Brigade",
                                                 "Whitlock's Brigade", "Malone's Brigade"};
    static constexpr const char* kArtilleryName = "Pryce's Artillery";
    static constexpr const char* kLeaderNames[8] = {"Beauregard Ashcombe", "Thomas Rendell",  "Nathaniel Greer",
                                                    "Augustus Fenwick",    "Hollis Lyle",     "Carter Holloway",
                                                    "Jasper Whitlock",     "Everett Malone"};

    static void weapon(int row, int side, int type_id, int value, int cost, int range, int percent)
    {
        WeaponData w{};
        w.id = 5000 + row;
        w.side = side;
        w.unittype_id = type_id;
        (void)std::snprintf(w.name, sizeof w.name, "%s", kWeaponNames[row][0]);
        (void)std::snprintf(w.name2, sizeof w.name2, "%s", kWeaponNames[row][1]);
        w.power = 10 + row;
        w.melee_power = 5;
        w.full_supply = 7;
        w.cost_per_man = cost;
        w.value = value;
        w.picture = row;
        w.range = range;
        for (int& a : w.availability) {
            a = percent;
        }
        gWeaponTable.push_back(w);
    }

    void build()
    {
        reset_vok_tables();
        reset_battle_state();
        allocate_org_table(0, true);
        allocate_leader_table(0, true);
        alloc_delta_tables();
        humanside = 0;
        CurrentScenario.first = DateTime{4, 0, 1, {0, 0, 0}, 0, 0};
        // A campaign between two battles, its weapon purchase open.
        campaigngame = 1;
        campaign_interlude_step = 2;
        gWeaponPurchaseDone[0] = gWeaponPurchaseDone[1] = 0;
        gUnitTypeTable.clear();
        UnitTypeData infantry{};
        infantry.id = 1001;
        infantry.unit_class = 1;
        infantry.movement = 6;
        UnitTypeData artillery{};
        artillery.id = 1040;  // an id outside any range: artillery by its class
        artillery.unit_class = ARTILLERY_CLASS;
        artillery.movement = 4;
        gUnitTypeTable = {infantry, artillery};
        gNumUnitTypes = 2;
        gWeaponTable.clear();
        // Rifle 0 is worth 10 a man; the others from 11 up, each one more. Each
        // side-0 rifle may go to every brigade that carries rifles (100%).
        for (int r = 0; r < kRifles; ++r) {
            weapon(r, 0, 1001, 10 + r, 2 + r % 3, 1, 100);
        }
        weapon(kGun, 0, 1040, 30, 5, 3, 100);
        weapon(kEnemyRifle, 1, 1001, 12, 2, 1, 100);
        gNumWeapons = static_cast<int>(gWeaponTable.size());
        corps[0] = add_org(0, -1, -1, -1);
        corps[1] = add_org(0, -1, -1, -1);
        divisions[0] = add_org(1, -1, corps[0], -1);
        divisions[1] = add_org(1, -1, corps[0], -1);
        divisions[2] = add_org(1, -1, corps[1], -1);
        brigades[0] = add_org(2, 0, corps[0], divisions[0]);
        brigades[1] = add_org(2, 0, corps[0], divisions[0]);
        brigades[2] = add_org(2, 0, corps[0], divisions[1]);
        brigades[3] = add_org(2, kGun, corps[1], divisions[2]);
        for (int i = 0; i < 4; ++i) {
            gOrgTable[brigades[i]].brigade_addr = brigades[i];
        }
        const int orgs[] = {corps[0], corps[1], divisions[0], divisions[1], divisions[2],
                            brigades[0], brigades[1], brigades[2]};
        for (int i = 0; i < 8; ++i) {
            leaders[i] = add_leader(orgs[i]);
        }
        gBattleStats.weapons_captured[0] = 5000;
    }

    // The tables empty again, as the next test expects them.
    static void tear_down()
    {
        reset_vok_tables();
        reset_battle_state();
        campaign_interlude_step = 0;
        gWeaponPurchaseDone[0] = gWeaponPurchaseDone[1] = 0;
        reset_armory();
        gWeaponTable.clear();
        gUnitTypeTable.clear();
        gNumWeapons = gNumUnitTypes = 0;
    }

    // A brigade carries the weapon (its unit type follows); -1 for a corps or division.
    static int add_org(int level, int weapon, int corps_addr, int division_addr)
    {
        const int i = gNumOrgs++;
        OrgData& o = gOrgTable[i];
        o = OrgData{};
        o.id = 100 + i;
        const char* name = i < 8 ? kOrgNames[i] : kArtilleryName;
        (void)std::snprintf(o.name, sizeof o.name, "%s", name);
        (void)std::snprintf(o.display_name, sizeof o.display_name, "%s", name);
        o.org_level = level;
        o.side = 0;
        o.in_battle = 1;
        o.corps_addr = level == 0 ? i : corps_addr;
        o.division_addr = level == 1 ? i : division_addr;
        o.weapon_addr = weapon;
        o.weapon_id = weapon >= 0 ? gWeaponTable[static_cast<std::size_t>(weapon)].id : 0;
        o.unittype_addr = weapon == kGun ? 1 : weapon >= 0 ? 0 : -1;
        o.unittype_id = weapon == kGun ? 1040 : weapon >= 0 ? 1001 : 0;
        o.leader_addr = NO_NOTHING;
        o.men_start = 100;
        o.men = 90;
        o.organization = o.health = 80;
        o.supply = 5;
        return i;
    }

    static int add_leader(int org)
    {
        const int i = gNumLeaders++;
        LeaderData& l = gLeaderTable[i];
        l = LeaderData{};
        l.id = 40001 + i;
        (void)std::snprintf(l.name, sizeof l.name, "%s", kLeaderNames[i % 8]);
        l.influence = l.organization = l.loyalty = 60;
        l.health = l.curr_health = 90;
        l.in_use = 1;
        l.org_addr = org;
        l.org_id = gOrgTable[org].id;
        gOrgTable[org].leader_addr = i;
        gOrgTable[org].leader_id = l.id;
        return i;
    }
};
