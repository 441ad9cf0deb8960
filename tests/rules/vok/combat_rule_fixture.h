// The small battle of the vok formula tests with the combat log on and every
// entry caught, and an attack of one unit on a hex set up as the drivers do.
#pragma once

#include <string>
#include <vector>

#include "data/game_state.h"
#include "platform/trace_log.h"
#include "rules/combat_log.h"
#include "rules/combat_rules.h"
#include "rules/combat_state.h"
#include "rules/vok/combat_record.h"
#include "tests/harness/formula_log_folder.h"
#include "tests/rules/vok/vok_formula_fixture.h"

class CombatRuleTest : public VokFormulaTest {
protected:
    void SetUp() override
    {
        VokFormulaTest::SetUp();
        entries().clear();
        set_combat_log_tap([](const char* entry) { entries().emplace_back(entry); });
    }
    void TearDown() override { set_combat_log_tap(nullptr); }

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

    // The switch on, with the formula log in the test's own folder.
    FormulaLogFolder formula_log_;
};
