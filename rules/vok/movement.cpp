// The move of a vok unit along its path, step by step, and its formation change.
#include "rules/vok/movement.h"

#include <algorithm>

#include "data/battle_state.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/terrain_effect.h"
#include "data/vok_records.h"
#include "data/vok_support.h"
#include "data/vok_tables.h"
#include "platform/game_state.h"
#include "platform/question_box.h"
#include "platform/random.h"
#include "platform/support.h"
#include "platform/trace_log.h"
#include "rules/game_message.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/command_range.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/unit_state.h"

namespace {

constexpr int kMaxPath = 1000;

// Intermediate fatigue: a loss per draw of 0..11, by time row.
constexpr int kFatigueA[3][12] = {
    {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2},
    {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2},
    {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2},
};
constexpr int kFatigueB[3][12] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2},
    {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2},
};
// Advanced fatigue: the base of the chance per draw, by time row.
constexpr int kOrgBasePlayer[3] = {286, 368, 449};
constexpr int kOrgBaseComputer[3] = {163, 245, 327};
constexpr int kHealthBase[3] = {327, 420, 513};

// The fatigue row of the time of day: day row 0, night row 2, twilight row 1.
int fatigue_row()
{
    if (currenttime < 0 || currenttime >= gNumTurnTimes) {
        return 0;
    }
    const int night = gTurnTimes[static_cast<std::size_t>(currenttime)].night;
    return night == 0 ? 0 : night == 1 ? 2 : 1;
}

// The side to move is played by the computer in this kind of game: decided
// from the game type alone, so both machines agree.
bool computer_to_move()
{
    return is_computer_side(CurrentPlayer);
}

int intermediate_loss(const int table[3][12], int count)
{
    const int row = fatigue_row();
    int loss = 0;
    for (int i = 0; i < count; ++i) {
        loss += table[row][rules_random() % 12];
    }
    return loss;
}

int advanced_loss(int base, int divisor, int count)
{
    const int p = divisor > 0 ? base * 100 / divisor : 100;
    int loss = 0;
    for (int i = 0; i < count; ++i) {
        if (p >= rules_random() % 100) {
            ++loss;
        }
    }
    return loss;
}

int unit_allowance(int unit)
{
    return unit_type(unit).movement;
}

// The cost of a step with the zone of control: a step from enemy to enemy
// only while the unit has its whole allowance. 0: the step cannot be made.
int step_cost(int unit, const TerrFXEntry& e, int from, int to, int points, int fleeing, int free)
{
    const int cost = fleeing ? e.value[TFX_FLEE_COST] : e.value[TFX_MOVE_COST];
    if (!free && VOK_is_zone_of_control_step(gUnitDataTable[unit].side, from, to) && points < unit_allowance(unit)) {
        return 0;
    }
    return cost;
}

// This machine answers questions for the side: alone, or at that side's seat.
bool side_is_at_this_machine(int side)
{
    return gNumMachines < 2 || get_my_player_number() == side;
}

}  // namespace

void VOK_add_unit_to_hex_list(int unit, int x, int y)
{
    WorldHex& h = gWorld[x][y];
    VOK_ASSERT(h.num_units < MAX_STACKED);
    if (h.num_units >= MAX_STACKED) {
        return;
    }
    h.unit_num[h.num_units] = unit;
    ++h.num_units;
    if (unit_class(unit) == 2 && h.num_units > 1) {
        std::swap(h.unit_num[0], h.unit_num[h.num_units - 1]);
    }
}

int VOK_find_unit_in_hex_list(int unit, int x, int y)
{
    const WorldHex& h = gWorld[x][y];
    for (int i = 0; i < h.num_units && i < MAX_STACKED; ++i) {
        if (h.unit_num[i] == unit) {
            return i;
        }
    }
    return -1;
}

void VOK_remove_unit_from_hex_list(int unit, int place, int x, int y, int renumber)
{
    WorldHex& h = gWorld[x][y];
    if (place < 0 || place >= h.num_units || place >= MAX_STACKED) {
        return;
    }
    for (int i = place; i + 1 < h.num_units; ++i) {
        h.unit_num[i] = h.unit_num[i + 1];
    }
    h.unit_num[h.num_units - 1] = -1;
    --h.num_units;
    if (renumber) {
        for (int i = 0; i < h.num_units; ++i) {
            if (h.unit_num[i] > unit) {
                --h.unit_num[i];
            }
        }
    }
}

bool VOK_is_zone_of_control_step(int side, int hex_a, int hex_b)
{
    return VOK_enemy_adjacent_to_hex(side, hex_a) && VOK_enemy_adjacent_to_hex(side, hex_b);
}

void VOK_move_fatigue_organization(int unit, int count)
{
    UnitData& u = gUnitDataTable[unit];
    int loss = 0;
    if (play_level == 1) {
        loss = intermediate_loss(kFatigueA, count);
    } else if (play_level == 2) {
        const int divisor = 3 * u.experience + 2 * get_effective_leader(unit).organization + u.morale + u.quality;
        const int row = fatigue_row();
        loss = advanced_loss(computer_to_move() ? kOrgBaseComputer[row] : kOrgBasePlayer[row], divisor, count);
    }
    u.organization = std::max(u.organization - loss, 1);
}

void VOK_move_fatigue_health(int unit, int count)
{
    UnitData& u = gUnitDataTable[unit];
    int loss = 0;
    if (play_level == 1) {
        loss = intermediate_loss(computer_to_move() ? kFatigueB : kFatigueA, count);
    } else if (play_level == 2) {
        const int divisor =
            3 * u.experience + 2 * get_effective_leader(unit).organization + u.morale + u.quality + u.organization;
        loss = advanced_loss(kHealthBase[fatigue_row()], divisor, count);
    }
    u.health = std::max(u.health - loss, 1);
}

int VOK_move_unit_to_hex(int /*fleeing*/, int unit, int from, int to)
{
    UnitData& u = gUnitDataTable[unit];
    const int fx = from / 100;
    const int fy = from % 100;
    u.hex = to;
    set_unit_xy_from_hex(unit);
    CurrentHex = to;
    VOK_update_spotting_both_sides();
    VOK_add_unit_to_hex_list(unit, u.arrx, u.arry);
    const int place = VOK_find_unit_in_hex_list(unit, fx, fy);
    VOK_ASSERT(place > -1);
    VOK_ASSERT(place < gNumUnits);
    VOK_remove_unit_from_hex_list(unit, place, fx, fy, 0);
    return 0;
}

int VOK_can_unit_move_to_hex(int unit, int hex, int /*attack*/, int fleeing, int free, int* moved, int ask)
{
    UnitData& u = gUnitDataTable[unit];
    if (u.state == UNIT_ROUTED) {
        request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "NOTICE", "%s",
                               "Sorry, General. We love our country so much,\n we are running back to it!");
        return 0;
    }
    int path[kMaxPath];
    int count = 0;
    VOK_plan_move_path(unit, u.hex, hex, &count, path, free, fleeing);
    if (count < 2) {
        if (ask && unit_weapon_range(unit) > 1 && u.formation == 1) {
            request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "NOTICE", "%s",
                                   "General, this battery is not equipped\nwith weapons capable of  indirect fire "
                                   "attacks.\nOrder them to attack a spotted enemy unit\nwithin range or have them "
                                   "change formation to move.");
        }
        return 0;
    }
    *moved = 1;
    int points = u.move_points;
    for (int j = 0; j < count - 1; ++j) {
        const TerrFXEntry e = get_move_terrain_effect(u, path[j + 1], path[j], free ? 1 : 0);
        const int cost = step_cost(unit, e, path[j], path[j + 1], points, fleeing, free);
        if (cost <= 0 || points - cost < 0) {
            return 0;
        }
        points -= cost;
    }
    if (!VOK_f_ok_to_move_morale(unit)) {
        const int answer = request_message_choice(
            116, ASK_THIS_MACHINE, BOX_TYPE_YES_NO, "NOTICE", "%s",
            "If these boys can move at all, it will be to the rear.\nShould they try to retreat wherever they can?");
        if (answer == 6) {
            VOK_retreat_toward_corps(unit);
        }
        return 0;
    }
    return 1;
}

int VOK_move_unit_along_path(int unit, int hex, int attacking, int fleeing, int free, int* moved)
{
    VOK_f_calculate_morale(unit);
    UnitData& u = gUnitDataTable[unit];
    if (hex == u.hex || hex == -1 || hex == 99999) {
        return 0;
    }
    tarni_log(TRACE_GENERAL, "Move Unit (%d) from Hex (%d) to hex (%d), fleeing_unit = (%d), attacking_an_enemy = (%d)",
              unit, u.hex, hex, fleeing, attacking);
    int path[kMaxPath];
    int count = 0;
    VOK_plan_move_path(unit, u.hex, hex, &count, path, free, fleeing);
    if (count < 2) {
        return 0;
    }
    *moved = 1;
    int complete = 1;
    int steps = 0;
    for (int j = 0; j < count - 1; ++j) {
        const TerrFXEntry e = get_move_terrain_effect(u, path[j + 1], path[j], free ? 1 : 0);
        const int cost = step_cost(unit, e, path[j], path[j + 1], u.move_points, fleeing, free);
        if (cost <= 0) {
            complete = 0;
            break;
        }
        if (!free && u.move_points - cost < 0) {
            complete = 0;
            break;
        }
        if (!free) {
            if (!(fleeing && !combat_in_progress)) {
                VOK_move_fatigue_health(unit, e.value[TFX_HEALTH_FATIGUE]);
                VOK_move_fatigue_organization(unit, e.value[TFX_ORG_FATIGUE]);
            }
            u.move_points -= cost;
            if (u.move_points == 1) {
                u.move_points = 0;
            }
        }
        ++steps;
        VOK_move_unit_to_hex(fleeing, unit, path[j], path[j + 1]);
        WorldHex& h = gWorld[u.arrx][u.arry];
        if (h.owner != u.side && h.victory_points[0] != 0) {
            // Forwards a held move: a capture cannot be undone.
            send_game_message(blank_game_message('N', unit));
            h.owner = u.side;
        }
        if (u.move_points <= 0) {
            complete = 0;
        }
        if (j + 1 == count - 1 && h.victory_points[u.side] != 0 && h.supply_source[u.side] != 0 && u.state == 0 &&
            !fleeing && side_is_at_this_machine(u.side)) {
            const int answer = request_message_choice(118, ASK_THIS_MACHINE, BOX_TYPE_YES_NO, "NOTICE",
                                                      "Do you wish to exit the board for %d victory points?",
                                                      h.victory_points[u.side]);
            if (answer == 6) {
                GameMessage m = blank_game_message('E', unit);
                encode_payload(ExitPayload{unit}, m);
                send_game_message(m);
                return 1;
            }
        }
    }
    if ((complete && !fleeing) || steps > 0) {
        if (unit == CurrentUnit) {
            VOK_calculate_movement_area(unit, 1, -1, 0, 0);
        }
    }
    VOK_f_calculate_morale(unit);
    return complete;
}

namespace {

// A refusal or notice, shown at the machine of the unit's side only.
void notice(int unit, const char* caption, const char* text)
{
    if (side_is_at_this_machine(gUnitDataTable[unit].side)) {
        request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, caption, "%s", text);
    }
}

int formation_cost(int unit)
{
    return unit_own_effect(unit).value[TFX_FORMATION_COST];
}

}  // namespace

int VOK_formation_change_allowed(int unit)
{
    if (!is_formula_unit(unit) || gUnitDataTable[unit].state == UNIT_ROUTED || !unit_type(unit).may_change_formation) {
        return 0;
    }
    if (gEditMode) {
        return 1;
    }
    const int cost = formation_cost(unit);
    return cost != 0 && gUnitDataTable[unit].move_points >= cost ? 1 : 0;
}

int VOK_change_formation(int unit, int redraw)
{
    tarni_log(TRACE_GENERAL, "Change Formation (%d)", unit);
    if (!is_formula_unit(unit)) {
        if (gNumMachines < 2) {
            request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "ILLEGAL ACTION", "%s",
                                   "Please choose a unit first.");
        }
        return 0;
    }
    UnitData& u = gUnitDataTable[unit];
    if (!unit_type(unit).may_change_formation) {
        notice(unit, "NOTICE", "Specialists have only one formation.");
        return 1;
    }
    if (!gEditMode) {
        const int cost = formation_cost(unit);
        if (cost == 0) {
            notice(unit, "ILLEGAL ACTION", "This unit cannot change formation on this terrain.");
            return 0;
        }
        if (u.move_points <= 0) {
            notice(unit, "ILLEGAL ACTION", "Sir, the men are exhausted,\nand cannot obey.");
            return 0;
        }
        if (u.move_points < cost) {
            notice(unit, "ILLEGAL ACTION",
                   "Sir, we have done plenty already,\nand there is only so much time in a day.\nTry again later.");
            return 0;
        }
        u.move_points -= cost;
        if (u.move_points == 1) {
            u.move_points = 0;
        }
        VOK_terrain_org_loss(unit, 2);
        VOK_terrain_health_loss(unit, 2);
        VOK_f_calculate_morale(unit);
    }
    u.formation = u.formation == 0 ? 1 : 0;
    u.dug_in = 0;
    VOK_calculate_movement_area(unit, redraw, -1, 0, 0);
    CurrentUnit = unit;
    CurrentHex = u.hex;
    return 1;
}
