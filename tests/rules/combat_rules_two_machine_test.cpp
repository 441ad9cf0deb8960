// The vok combat rules carried out by two machines of one game: the answers
// the attack message carries decide the combat on both, whoever is asked what
// at either machine, and only the watching player is shown the fire.
#include <gtest/gtest.h>

#include <cstring>

#include "data/hooks.h"
#include "harness/two_machine.h"
#include "platform/hooks.h"
#include "platform/system_box.h"
#include "rules/message_layer.h"
#include "rules/vok/casualties.h"
#include "rules/vok/combat_dispatch.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/rule_routines.h"
#include "tests/rules/vok/combat_rule_fixture.h"

namespace {

int g_questions[2];
int g_view_calls[2];

// The combat rules of a ranged attack as a driver would run them, and the
// rules the drivers leave aside that put questions to a player.
void fire_rules(const CombatPayload& p)
{
    for (int i = 0; i < 5; ++i) {
        fire_values[i] = p.fire_values[i];
    }
    g_attacking_unit_num = p.unit;
    g_hex_being_attacked = p.hex;
    g_attack_from_hex = gUnitDataTable[p.unit].hex;
    CurrentUnit = p.unit;
    VOK_do_combat_rule(CR_SETUP_VARAIBLES, 1, -1, -1, -1.0);
    VOK_do_combat_rule(CR_MOVE_UNIT_UP_TO_BATTLE_HEX, -1, -1, -1, -1.0);
    VOK_do_combat_rule(CR_SELECT_UNITS_TO_ATTACK, -1, -1, -1, -1.0);
    VOK_do_combat_rule(CR_DEFENDER_ARTILLERY_DUEL_QUESTION, -1, -1, -1, -1.0);
    VOK_loop_through_defenders_with_rule(CR_UPDATE_NUM_OF_DEFENSES_THIS_TURN, -1, -1.0);
    VOK_loop_through_defenders_with_rule(CR_DEFENDER_UPDATE_UNIT_MORALE, -1, -1.0);
    g_casualties_attacker = 30;
    g_casualties_defender = 90;
    VOK_do_combat_rule(CR_ATTACKER_UPDATE_GLOBAL_MORALE, -1, -1, -1, -1.0);
    VOK_do_combat_rule(CR_DEFENDER_UPDATE_GLOBAL_MORALE, -1, -1, -1, -1.0);
}

class CombatRulesTwoMachines : public CombatRuleTest {
protected:
    void SetUp() override
    {
        CombatRuleTest::SetUp();
        // Two guns of side 0 against a battery and a regiment that outnumber them.
        gun_ = add({.unit_class = 7, .range = 3, .x = 5, .y = 5, .men = 90});
        add({.unit_class = 7, .range = 3, .x = 5, .y = 5, .men = 90});
        unit(gun_).morale = 80;  // the heart to take on the stronger hex, as the rules ask of an attack
        battery_ = add({.unit_class = 7, .range = 3, .x = 5, .y = 8, .men = 120, .side = 1});
        add({.x = 5, .y = 8, .men = 600, .side = 1});
        set_stacking_class(battery_, 2);
        GameType = 6;
        CurrentPlayer = 0;
        gMessageHandlers.combat = fire_rules;
        g_questions[0] = g_questions[1] = 0;
        g_view_calls[0] = g_view_calls[1] = 0;
        // Each machine's player would answer every question the other way.
        host_hooks.scripted_answer = [](int, const char*, const char*) {
            ++g_questions[net_guest];
            return static_cast<int>(net_guest == 0 ? BOX_YES : BOX_NO);
        };
        battle_view_hooks.show_ranged_fire = [](int, int, int) { ++g_view_calls[net_guest]; };
    }
    int gun_ = 0, battery_ = 0;
};

TEST_F(CombatRulesTwoMachines, BothMachinesResolveTheFireAlike)
{
    TwoMachineGame game;
    // Each machine's settings weigh the morale victory points otherwise; the
    // game's weights score the fire on both.
    game.give_each_machine_its_own_settings();
    // Machine 0 plays side 0, which moves; machine 1 watches.
    game.on(0, [] {
        LocalSide = 0;
        AutoPlay = 0;
    });
    game.on(1, [] {
        LocalSide = 1;
        AutoPlay = 1;
    });
    GameMessage m = blank_game_message('A', gun_);
    m.set_recipients(TO_ALL_MACHINES);
    // The defender accepted the duel; the guns fire at both units.
    CombatPayload p{gun_, make_hex_num(5, 8), ATTACK_FIRE, {}, 0};
    p.fire_values[1] = 1;  // fire_counter_choice
    p.fire_values[2] = 1;  // fire_spread_choice
    encode_payload(p, m);
    EXPECT_EQ(game.play({{0, m}}), -1);

    struct Outcome {
        VokRuleState rules;
        AttackRecord attack;
        CombatReportRecord report;
        int points[2];
        int total_men;
        int combats[4];
    };
    Outcome out[2];
    for (int machine = 0; machine < 2; ++machine) {
        game.on(machine, [&] {
            out[machine] = Outcome{gVokRules,
                                   gAttack,
                                   gCombatReport,
                                   {morale_victory_points[0], morale_victory_points[1]},
                                   g_total_men_being_attacked,
                                   {}};
            for (int u = 0; u < 4; ++u) {
                out[machine].combats[u] = gUnitDataTable[u].combats_this_turn;
            }
        });
    }
    EXPECT_EQ(std::memcmp(&out[0], &out[1], sizeof(Outcome)), 0);
    EXPECT_EQ(out[0].rules.artillery_duel, 1);
    EXPECT_EQ(out[0].rules.duel_unit, battery_);
    EXPECT_EQ(out[0].rules.target_battery_only, 0);
    EXPECT_EQ(out[0].attack.num_attackers, 2);
    EXPECT_EQ(out[0].total_men, 720);
    EXPECT_EQ(out[0].combats[battery_], 0) << "the weaker human side's guns do not count as a defence";
    EXPECT_EQ(g_questions[0] + g_questions[1], 0) << "nothing is asked while the message is carried out";
    EXPECT_EQ(g_view_calls[0], 0);
    EXPECT_EQ(g_view_calls[1], 2) << "the watching player sees both guns fire";
}

// The switch that makes every leader-hit roll hit is one machine's command
// line: between machines it is dropped, so that a hit rolled on one machine
// is rolled on the other.
TEST_F(CombatRulesTwoMachines, OneMachinesLeaderHitSwitchIsDroppedBetweenMachines)
{
    static int s_target = -1;
    s_target = battery_;
    gMessageHandlers.dig_in = [](const DigInPayload&) { (void)VOK_leader_hit_check(s_target, 0.0001, 0); };
    const int health = gLeaderTable[gUnitDataTable[battery_].leader_addr].curr_health;
    TwoMachineGame game;
    game.on(1, [] { gForceLeaderHits = 1; });  // started with -d
    GameMessage dig = blank_game_message('D', gun_);
    dig.set_recipients(TO_ALL_MACHINES);
    encode_payload(DigInPayload{gun_, SUPPLY_FULL, 0}, dig);
    EXPECT_EQ(game.play({{0, dig}, {1, dig}}), -1) << game.differences();
    game.on(1, [&] { EXPECT_EQ(gLeaderTable[gUnitDataTable[battery_].leader_addr].curr_health, health); });
}

}  // namespace
