// The vok combat report's after-combat values, its showing and its wait.
#include "rules/vok/combat_report.h"

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/scenario_info.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/hooks.h"
#include "rules/combat_state.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/fire_power.h"
#include "rules/vok/formula_support.h"

namespace {

// Set by the report's OK or by the time-out; read by the wait's loop.
int g_report_done = 0;

// One side's units of the attack into one column of the report.
void add_after_values(const int (&units)[2], int column)
{
    for (const int unit : units) {
        if (!is_formula_unit(unit)) {
            continue;
        }
        gCombatReport.strength_after[column] += VOK_combat_report_strength(unit);
        if (gUnitDataTable[unit].state == 5) {
            gCombatReport.casualties[column] += get_unit_effective_strength(unit);
        }
    }
}

}  // namespace

int VOK_combat_report_strength(int unit)
{
    const double weight = CurrentScenario.level == 3 ? 0.05 : 0.01;
    return round_nearest(VOK_unit_fire_power_rating(unit) * weight);
}

void VOK_fill_combat_report_after_values()
{
    // Columns are (attacking side, defending side).
    add_after_values(gAttack.defender_num, 1);
    add_after_values(gAttack.attacker_num, 0);
    // The report names the units that fought: the set-up named the attacker.
    for (int i = 0; i < 2; ++i) {
        const int unit = gAttack.defender_num[i];
        gCombatReport.report_defender[i] = is_formula_unit(unit) ? unit : -1;
    }
    if (!is_formula_unit(gCombatReport.report_attacker)) {
        gCombatReport.report_attacker = -1;
    }
}

bool VOK_combat_report_wanted()
{
    switch (ShowCombatReport) {
    case REPORT_NEVER:
        return false;
    case REPORT_WHEN_I_ATTACK:
        return AutoPlay == 0;
    case REPORT_WHEN_I_DEFEND:
        return AutoPlay != 0;
    default:
        return true;
    }
}

void VOK_run_combat_report()
{
    // The values first, whatever this machine's option: the record is the
    // same on every machine of the game.
    VOK_fill_combat_report_after_values();
    if (!VOK_combat_report_wanted()) {
        return;
    }
    // Changing screens clears the selected hexes.
    const int current_hex = CurrentHex;
    const int enemy_hex = EnemyHex;
    bool enabled_here = false;
    if (shell_hooks.top_level_window_state() == 0) {
        shell_hooks.enable_top_level_window(true);
        if (is_window(get_main_window())) {
            set_active_window(get_main_window());
        }
        enabled_here = true;
    }
    battle_view_hooks.run_combat_report_screen();
    if (enabled_here && shell_hooks.top_level_window_state() == 1) {
        shell_hooks.enable_top_level_window(false);
    }
    CurrentHex = current_hex;
    EnemyHex = enemy_hex;
    battle_view_hooks.refresh_map_window(1);
}

int VOK_wait_for_combat_report(WindowHandle window)
{
    if (!is_window(window)) {
        return MODAL_FINISHED;
    }
    set_focus(window);
    g_report_done = 0;
    ModalLoop loop;
    loop.window = window;
    loop.filter = MODAL_DROP_OTHER_MESSAGES;
    loop.idle_mode = IDLE_STEP_COMBAT_REPORT;
    loop.finished = [](void*) { return g_report_done; };
    // Between idle steps the loop waits for input on the clock, so that the
    // ten seconds pass without the program spinning through them.
    loop.idle_wait_ms = COMBAT_REPORT_IDLE_WAIT_MS;
    loop.timeout_ms = COMBAT_REPORT_TIMEOUT_MS;
    loop.timed_out = [](void*) { VOK_end_combat_report(); };
    return run_modal_loop(loop);
}

void VOK_end_combat_report()
{
    g_report_done = 1;
}
