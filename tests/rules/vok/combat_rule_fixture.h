// The small battle of the vok formula tests with the combat log on and every
// entry caught, and an attack of one unit on a hex set up as the drivers do.
#pragma once

#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/vok/vok_tables.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "rules/combat_log.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"
#include "rules/vok/combat_dispatch.h"
#include "rules/vok/combat_record.h"
#include "tests/harness/formula_log_folder.h"
#include "tests/rules/vok/vok_formula_fixture.h"

// The first time slot of the board's turn-time table, which the traced loss
// formulas read, made a slot of day; and back (board_time_of_day.cpp).
int set_board_time_to_day();
void restore_board_time(int kind);

class CombatRuleTest : public VokFormulaTest {
protected:
    void SetUp() override
    {
        VokFormulaTest::SetUp();
        entries().clear();
        set_combat_log_tap([](const char* entry) { entries().emplace_back(entry); });
    }
    void TearDown() override
    {
        set_combat_log_tap(nullptr);
        if (saved_time_ >= 0) {
            restore_board_time(saved_time_);
            saved_time_ = -1;
        }
    }

    // For the rules that cost men, organisation and health: the time of day
    // that weighs no loss more, the battle's tallies empty, and ground a
    // retreat or a flight can cross.
    void prepare_for_losses()
    {
        currenttime = 0;
        saved_time_ = set_board_time_to_day();
        gBattleStats = BattleStats{};
        terrain(TFX_FLEE_COST, 1);
    }

    // Every combat-log entry since the test began (headers and lines).
    static std::vector<std::string>& entries()
    {
        static std::vector<std::string> all;
        return all;
    }
    // The lines without their headers.
    static std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        const auto& all = entries();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].empty() || all[i].back() != '\n') {
                continue;  // a header
            }
            out.push_back(all[i].substr(0, all[i].size() - 1));
        }
        return out;
    }
    // The names of the combat steps begun, in order.
    static std::vector<std::string> steps()
    {
        std::vector<std::string> out;
        const auto& all = entries();
        for (std::size_t i = 0; i + 1 < all.size(); ++i) {
            if (all[i].find("Start of Combat Step  -- ") != std::string::npos) {
                out.push_back(all[i + 1].substr(0, all[i + 1].size() - 1));
            }
        }
        return out;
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

    // The attack as the drivers store it before rule 1: the attacker fires or
    // strikes from its own hex.
    static void attack(int attacker, int hex)
    {
        g_attacking_unit_num = attacker;
        g_hex_being_attacked = hex;
        g_attack_from_hex = unit(attacker).hex;
        g_hex_coming_from = unit(attacker).hex;
        CurrentUnit = attacker;
        CurrentPlayer = unit(attacker).side;
    }
    static void set_stacking_class(int u, int stacking_class)
    {
        gUnitTypeTable[static_cast<std::size_t>(unit(u).unittype_addr)].stacking_class = stacking_class;
    }

    int saved_time_ = -1;
    // The switch on, with the formula log in the test's own folder.
    FormulaLogFolder formula_log_;
};

// One attacker of side 0 with 300 men at (5, 5) against the hex (5, 6) below it.
class AttackOnHexTest : public CombatRuleTest {
protected:
    void SetUp() override
    {
        CombatRuleTest::SetUp();
        attacker_ = add({.x = 5, .y = 5, .men = 300});
        target_ = make_hex_num(5, 6);
        attack(attacker_, target_);
    }
    // A unit of side 1 in the attacked hex; artillery has guns of range 3.
    int defender(int men, int unit_class = 1)
    {
        return add({.unit_class = unit_class, .range = unit_class == 7 ? 3 : 1, .x = 5, .y = 6, .men = men, .side = 1});
    }
    // Rules 1 and 4, as a driver runs them before any fire.
    static void set_up_combat()
    {
        VOK_do_combat_rule(CR_SETUP_VARAIBLES, 1, -1, -1, -1.0);
        VOK_do_combat_rule(CR_SELECT_UNITS_TO_ATTACK, -1, -1, -1, -1.0);
    }
    int attacker_ = 0, target_ = 0;
};

// The same attack for the rules that cost men, organisation and health, with
// the boxes they show caught.
class LossRuleTest : public AttackOnHexTest {
protected:
    void SetUp() override
    {
        AttackOnHexTest::SetUp();
        prepare_for_losses();
        use_headless_system_box();
        clear_system_box_script();
    }
};
