// Units off and onto the map during a vok combat, the move up, the retreat of
// a beaten defender, the flight of routed units and the attacker's return.
#include "rules/vok/retreat.h"

#include "rules/vok/combat_drivers.h"

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/question_box.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "rules/combat_log.h"
#include "rules/combat_notice.h"
#include "rules/combat_state.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/combat_dispatch.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/command_range.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/hex_choice.h"
#include "rules/vok/movement.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/unit_removal.h"
#include "rules/vok/unit_state.h"

namespace {

// The budget of the searches of a flight and of a retreat toward the corps:
// the whole map.
constexpr int kFlightBudget = 1000;
// A fleeing unit keeps two thirds of its allowance.
constexpr double kFlightPointsShare = 0.6667;

// Folds a side number into an index for the two-entry statistics: 1 gives 1, and any other value
// gives 0.
int side_index(int side)
{
    return side == 1 ? 1 : 0;
}

// The question-box mode that reaches the unit's own side.
int mode_of_side(int side)
{
    return side == CurrentPlayer ? ASK_SIDE_TO_MOVE : ASK_SIDE_NOT_TO_MOVE;
}

// The unit test lets callers pass a combat slot's number unchecked, as lose_defender does with the
// first attacker; a number that fails it queues nothing.
void queue_clip(int unit, int hex, int key)
{
    if (is_formula_unit(unit)) {
        battle_view_hooks.queue_combat_video_clip(unit, hex, key);
    }
}

// Classes 11 and 12 leave a marker where they were lost.
void force_marker_of_class_11_or_12(int unit, int hex)
{
    const int cls = unit_class(unit);
    if (cls == 11 || cls == 12) {
        VOK_set_hex_unit_marker(unit, hex, 1);
    }
}

// Takes any number, so results of get_neighbour_hex and VOK_get_approach_hex can be passed
// straight in. Negative values and NO_NOTHING are refused before they are split into a column and
// row.
bool may_stand(int unit, int hex)
{
    if (hex < 0 || hex >= NO_NOTHING) {
        return false;
    }
    int x = 0;
    int y = 0;
    split_hex_num(hex, &x, &y);
    return CanStackUnitHere(x, y, gUnitDataTable[unit], 1) != 0;
}

// The cost of the hex in the last search, NO_NOTHING when it was not reached
// or lies outside the map.
int search_cost(int hex)
{
    if (hex < 0 || hex >= NO_NOTHING) {
        return NO_NOTHING;
    }
    int x = 0;
    int y = 0;
    split_hex_num(hex, &x, &y);
    // The bounds come first because x and y index gMoveCostGrid below; a number within range can
    // still split into a column or row beyond the current map.
    if (x < 0 || y < 0 || x >= gMapDesc.xsize || y >= gMapDesc.ysize || !is_world_xy(x, y)) {
        return NO_NOTHING;
    }
    return gMoveCostGrid[x][y].cost;
}

// The cheapest of the hexes offered, by the last search; the first offered
// wins a tie, and an unreached hex still beats none.
struct Cheapest {
    int hex = NO_NOTHING;
    int cost = NO_NOTHING;
    void offer(int candidate)
    {
        const int c = search_cost(candidate);
        // The test for an empty hex comes first, since an unreached candidate costs NO_NOTHING and
        // would never be less than the starting cost. Offers costing NO_NOTHING, 7 and 7 take the
        // first, replace it with the second and keep the second against the third.
        if (hex == NO_NOTHING || c < cost) {
            hex = candidate;
            cost = c;
        }
    }
};

// The path of the last search from the unit to the goal; count 0 when the
// goal was not reached.
void path_to(int unit, int goal, int* count, int* path)
{
    *count = 0;
    // For an unreached goal the path array is left unwritten, so callers must go by the count and
    // not by the array's contents.
    if (search_cost(goal) != NO_NOTHING) {
        VOK_get_move_path(unit, gUnitDataTable[unit].hex, goal, count, path);
    }
}

// Takes supply from a unit: all of it below the floor, else "amount". The
// points taken.
int take_supply(UnitData& u, int amount, int floor)
{
    // With amount 2 and floor 3, a supply of 5 becomes 3 and returns 2, while a supply of 1
    // becomes 0 and returns 1. The floor must not be lower than the amount, or the subtraction
    // below could leave a negative supply.
    if (u.supply < floor) {
        // A negative supply counts as nothing taken, so the loss totals are not reduced by it.
        const int taken = u.supply > 0 ? u.supply : 0;
        u.supply = 0;
        return taken;
    }
    u.supply -= amount;
    return amount;
}

// A defender with nowhere to fall back to is lost to the battle: it
// surrenders to an adjacent attacker, else its men desert.
void lose_defender(int unit, int attacked_hex, int attacker_hex)
{
    // The men and supply are booked while the unit still holds them, and the clips are queued
    // before it leaves the map. Its table entry remains, so the unit numbers held in gAttack keep
    // their meaning until the combat is over.
    UnitData& u = gUnitDataTable[unit];
    const int side = side_index(u.side);
    force_marker_of_class_11_or_12(unit, attacked_hex);
    if (are_hexes_adjacent(attacked_hex, attacker_hex)) {
        combat_notice(ASK_SIDE_TO_MOVE, "NOTICE", "The brigade had no choice but to surrender.");
        gBattleStats.men_surrendered[side] += u.men;
        VOK_add_losses_to_side_totals(unit, u.supply, 1, LOSS_KIND_SURRENDER, 0);
    } else {
        // The human side's own unit is told to the human while the other side
        // moves; which side that is depends on this machine, so it is asked
        // only in a game at one machine.
        const bool tell_defender = gNumMachines < 2 && u.side == humanside && humanside != CurrentPlayer;
        combat_notice(tell_defender ? ASK_SIDE_NOT_TO_MOVE : ASK_SIDE_TO_MOVE, "NOTICE",
                      "That unit's men could not take any more.\nThey have all deserted.");
        gBattleStats.men_deserted[side] += u.men;
        VOK_add_losses_to_side_totals(unit, u.supply, 1, LOSS_KIND_DESERTION, 0);
    }
    queue_clip(unit, attacked_hex, CLIP_SURRENDERED);
    queue_clip(gAttack.attacker_num[0], attacker_hex, CLIP_TOOK_THE_SURRENDER);
    VOK_take_unit_off_map(unit);
    u.state = UNIT_LEAVING;
    // The unit is known here by its number and not by its slot, so both defender slots are
    // compared.
    for (int i = 0; i < 2; ++i) {
        if (gAttack.defender_num[i] == unit) {
            gAttack.defender_result[i] = COMBAT_RESULT_LOST;
        }
    }
}

// A defender gives up its ground: cartridges left behind, the losses of a
// retreat, and the step back.
void fall_back(int unit, int attacked_hex, int hex)
{
    // The morale is recalculated after the health and organisation losses and before the step, so
    // the unit moves with its new morale. The caller must already have ruled out the attacked hex
    // and the unit's own hex as the destination.
    UnitData& u = gUnitDataTable[unit];
    VOK_give_up_ground(unit);
    queue_clip(unit, attacked_hex, CLIP_FELL_BACK);
    VOK_f_health_retreat_rout(unit, 0, RETREAT_AFTER_MELEE);
    VOK_f_org_retreat_rout(unit, 0, RETREAT_AFTER_MELEE);
    u.morale = VOK_f_calculate_morale(unit);
    move_unit_to_retreat_hex(unit, hex);
}

// Sends the move of a retreat toward the corps, which carries the mode.
void send_retreat_move(int unit, int hex, int mode)
{
    // Mode 1 becomes the corps flag and any other mode the supply flag.
    // VOK_take_retreat_mode_from_move turns them back into 1 and 2 on the receiving machines, so
    // the two mappings must stay in step.
    GameMessage m = blank_game_message('M', unit);
    encode_payload(MovePayload{unit, hex, mode == 1 ? MOVE_RETREAT_TO_CORPS : MOVE_RETREAT_TO_SUPPLY, 0, -1}, m);
    m.set_recipients(TO_ALL_MACHINES);
    send_game_message(m);
}

}  // namespace

void VOK_give_up_ground(int unit)
{
    UnitData& u = gUnitDataTable[unit];
    VOK_reset_attacked_from_direction(unit);
    const int lost = take_supply(u, 2, 3);
    // Under friendly fire the unit still loses the supply, but the loss is not booked to the side
    // totals.
    if (!g_friendly_fire) {
        VOK_add_losses_to_side_totals(unit, lost, 1, LOSS_KIND_NONE, 0);
    }
    shell_hooks.update_main_window_title();
    combat_notice(ASK_SIDE_TO_MOVE, "NOTICE", "Sir, the defender's men have given up their ground.");
}

void VOK_take_unit_off_map(int unit)
{
    VOK_ASSERT(is_formula_unit(unit));
    UnitData& u = gUnitDataTable[unit];
    // The old column and row are saved because the recount of that hex has to run after the unit's
    // position is cleared; run earlier, it would still find the unit there.
    const int x = u.arrx;
    const int y = u.arry;
    u.hex = OFF_MAP_HEX;
    u.arrx = -1;
    u.arry = -1;
    // A unit that is already off the map has -1 in both coordinates, so the hex is tested before
    // its links are updated.
    if (is_world_xy(x, y)) {
        update_hex_links(x, y);
    }
}

void VOK_place_unit_in_hex(int unit, int hex)
{
    VOK_ASSERT(is_formula_unit(unit));
    UnitData& u = gUnitDataTable[unit];
    int x = -1;
    int y = -1;
    split_hex_num(hex, &x, &y);
    VOK_ASSERT(is_world_xy(x, y));
    // The hex number, column and row describe one position and must change together. Just the new
    // hex is recounted here, so a unit that still stands elsewhere must first go through
    // VOK_take_unit_off_map, or its old hex keeps a stale count.
    u.hex = hex;
    u.arrx = x;
    u.arry = y;
    update_hex_links(u.arrx, u.arry);
}

void VOK_move_unit_up_into_battle_hex(int attacker, int attacked_hex, int own_hex)
{
    write_combat_log(CLOG_ENTER, "move_unit_up_into_battle_hex  (1)");
    VOK_ASSERT(is_formula_unit(attacker));
    UnitData& u = gUnitDataTable[attacker];
    const TerrFXEntry effect = get_step_terrain_effect(u, attacked_hex, own_hex);
    // The step is charged with value[4] of the terrain effect for going from the attacker's own
    // hex into the attacked one.
    u.move_points -= effect.value[4];
    // A single leftover point is dropped, and an overdraft is logged and set to zero. With 5
    // points, a step costing 4 leaves 1 and so 0, while a step costing 3 leaves 2.
    if (u.move_points == 1) {
        u.move_points = 0;
    } else if (u.move_points < 0) {
        write_combat_log(CLOG_INFO, "User should have been not been able to get to this point 1");
        u.move_points = 0;
    }
    // The view shows the step forward and then the step back, matching the unit's position, which
    // stays as it was.
    battle_view_hooks.animate_unit_move(own_hex, attacked_hex, attacker);
    battle_view_hooks.animate_unit_move(attacked_hex, own_hex, attacker);
    write_combat_log(CLOG_LEAVE, "move_unit_up_into_battle_hex  (1)");
}

// The retreat or rout has been decided by the caller: no morale is tested here and both flags are
// ignored. The work is to find a hex to fall back to and to pass the unit to fall_back or
// lose_defender.
int VOK_check_morale_after_melee(int unit_num_in_question, int /*flag_a*/, int /*flag_b*/)
{
    write_combat_log(CLOG_ENTER, "VOK_combat_rule_check_morale_for_retreat_flee  (1)");
    battle_view_hooks.refresh_map_window(0);
    VOK_ASSERT(unit_num_in_question >= 0);
    VOK_ASSERT(unit_num_in_question < gNumUnits);
    if (is_formula_unit(unit_num_in_question)) {
        const int unit = unit_num_in_question;
        // The global morale effect weighs the men of the unit that gave way.
        g_retreating_unit = unit;
        const int attacked_hex = gAttack.defender_hex;
        const int attacker_hex = gAttack.attacker_hex;
        const int hex = VOK_get_approach_hex(unit, attacked_hex, attacker_hex, 0);
        // No hex, the unit's present hex and the attacked hex all mean that there is nowhere to
        // go, since none of them takes the defender off the contested ground.
        if (hex == -1 || hex == gUnitDataTable[unit].hex || hex == attacked_hex) {
            lose_defender(unit, attacked_hex, attacker_hex);
        } else {
            fall_back(unit, attacked_hex, hex);
        }
    }
    write_combat_log(CLOG_LEAVE, "VOK_combat_rule_check_morale_for_retreat_flee  (1)");
    return 0;
}

void move_unit_to_retreat_hex(int unit, int hex)
{
    UnitData& u = gUnitDataTable[unit];
    // The dug-in flag belongs to the position being left, so it is cleared before the move; four
    // unit classes also return to formation 0.
    u.dug_in = 0;
    const int cls = unit_class(unit);
    if (cls == 2 || cls == 4 || cls == 7 || cls == 8) {
        u.formation = 0;
    }
    // The retreat may pass through a hex of its own side.
    const int avoid = gAvoidOwnHexes;
    // This setting is global, so it is put back right after the move. A return added in between
    // would leave later searches passing through own hexes.
    gAvoidOwnHexes = 0;
    int moved = 0;
    VOK_move_unit_along_path(unit, hex, 0, 1, 1, &moved);
    gAvoidOwnHexes = avoid;
    battle_view_hooks.refresh_map_window(0);
}

// The flight runs in a fixed order: leave the battle if the goal was reached earlier, search the
// map, settle on the corps or a supply source, cut the path to the fleeing allowance, move, and
// then choose the mode for the next flight. The mode and goal are kept in the unit, so a flight
// can continue over several calls.
int VOK_move_unit_away_from_enemy(int unit, int attacker_flag)
{
    VOK_ASSERT(is_formula_unit(unit));
    // The assertion's condition is tested again, so a bad unit number returns 1 with nothing
    // changed.
    if (!is_formula_unit(unit)) {
        return 1;
    }
    UnitData& u = gUnitDataTable[unit];
    // The side is copied because VOK_remove_unit lets the next unit move into this table entry;
    // after that, u would describe a different unit when the units-to-move list is rebuilt.
    const int side = u.side;
    const int fx = u.arrx;
    const int fy = u.arry;
    VOK_ASSERT(fx >= 0 && fx < gMapDesc.xsize);
    VOK_ASSERT(fy >= 0 && fy < gMapDesc.ysize);
    if (fx < 0 || fx >= gMapDesc.xsize || fy < 0 || fy >= gMapDesc.ysize) {
        return 1;
    }

    // This asks about the position before any movement. A unit that ended an earlier flight beside
    // its goal got the warning at the end of this method, and it leaves the battle now if it has
    // to flee again.
    if (VOK_flight_goal_reached(fx, fy, unit)) {
        if (!combat_in_progress || side == humanside) {
            combat_notice(
                ASK_SIDE_TO_MOVE, "NOTICE",
                "A brigade done run back to their farms, General.\nWe'll not see them again for this battle.");
        }
        VOK_take_unit_off_map(unit);
        u.state = UNIT_LEAVING;
        VOK_add_losses_to_side_totals(unit, 0, 0, LOSS_KIND_DESERTION, attacker_flag);
        // A combat still holds unit numbers: it removes the unit when it is over.
        if (!combat_in_progress) {
            VOK_remove_unit(unit);
            battle_view_hooks.build_units_to_move_list(side);
        }
        return -1;
    }

    // All the costs and paths below come from this one search through gMoveCostGrid. Another
    // search placed in between would make the reachability, the goal and the path disagree.
    VOK_calculate_movement_area(unit, 0, kFlightBudget, 0, 1);
    const int corps = get_senior_commander_unit(unit);
    // This is 0 when there is no commander unit, so a nonzero value also vouches for corps in the
    // steps below.
    const int reachable = VOK_corps_neighbour_reachable(corps);

    if (u.retreat_mode == 2) {
        if (u.retreat_hex < 0) {
            warning_message("Assertion Failed: %s\nFile : %s\nLine: %d", "1 > 9998", __FILE__, __LINE__);
            u.retreat_hex = NO_NOTHING;
        }
        // A supply goal is kept from one flight to the next. It is chosen anew when there is none,
        // when the search did not reach it, or when the hex under the unit is not owned by its
        // side.
        if (u.retreat_hex == NO_NOTHING || search_cost(u.retreat_hex) == NO_NOTHING || gWorld[fx][fy].owner != side) {
            u.retreat_hex = VOK_nearest_supply_source(side, unit);
        }
    }
    // Mode 0 means that no direction has been chosen yet. The choice is stored, so later flights
    // go on in mode 1 toward the commander or in mode 2 toward a supply source.
    if (u.retreat_mode == 0) {
        if (corps != NO_NOTHING && reachable) {
            u.retreat_mode = 1;
        } else {
            u.retreat_mode = 2;
            u.retreat_hex = VOK_nearest_supply_source(side, unit);
        }
    }

    int path[MAX_MOVE_PATH];
    int count = 0;
    if (u.retreat_mode == 1) {
        if (reachable) {
            path_to(unit, VOK_best_hex_next_to_corps(corps, unit), &count, path);
        }
        // The commander may have a reached neighbour on which this unit cannot stand, because the
        // reachability test does not ask about stacking. The flight then turns to supply for good
        // instead of stopping.
        if (count == 0) {
            u.retreat_mode = 2;
            u.retreat_hex = VOK_nearest_supply_source(side, unit);
        }
    }
    // This serves mode 2 and the fallback from mode 1 alike. If the map has no supply source, the
    // goal is NO_NOTHING, path_to treats it as unreached and the count stays 0.
    if (count == 0) {
        path_to(unit, u.retreat_hex, &count, path);
        // Having no path ends the unit's battle only outside a combat. During one, the code
        // carries on with an empty path, and the unit loses its supply further down.
        if (count == 0 && !combat_in_progress) {
            force_marker_of_class_11_or_12(unit, u.hex);
            if (side == humanside) {
                combat_notice(ASK_SIDE_NOT_TO_MOVE, "NOTICE",
                              "Sorry, General. We love our country so much,\n we are running back to it!");
            }
            const int lost = u.supply;
            u.supply = 0;
            gBattleStats.men_deserted[side_index(side)] += u.men;
            if (!g_friendly_fire) {
                VOK_add_losses_to_side_totals(unit, lost, 1, LOSS_KIND_SURRENDER, attacker_flag);
            }
            VOK_take_unit_off_map(unit);
            u.state = UNIT_LEAVING;
            // The unit is off the map but still in the table; VOK_flee_routed_units recognises
            // this by the 0 together with OFF_MAP_HEX and removes it.
            return 0;
        }
    }

    // The points come from the type's full allowance, not from what the unit has left, and must be
    // set before the path is trimmed. A movement of 6 gives 4, and a movement of 4 gives 2.67,
    // rounded to 3.
    u.move_points = round_nearest(unit_type(unit).movement * kFlightPointsShare);
    if (combat_in_progress) {
        queue_clip(unit, gAttack.defender_hex, CLIP_FLED);
    }
    const int target = trim_path_to_move_points(unit, path, count, 1);
    // Either side's unit can flee, so it is recorded in the selection that belongs to its side,
    // with the hex it stands on before the move.
    if (side == CurrentPlayer) {
        CurrentUnit = unit;
        CurrentHex = u.hex;
    } else {
        EnemyUnit = unit;
        EnemyHex = u.hex;
    }
    battle_view_hooks.VOK_center_view_on_hex(u.hex, unit);
    if (target != u.hex) {
        int newx = -1;
        int newy = -1;
        split_hex_num(target, &newx, &newy);
        VOK_ASSERT(newx >= 0 && newx < gMapDesc.xsize);
        VOK_ASSERT(newy >= 0 && newy < gMapDesc.ysize);
        if (newx >= 0 && newx < gMapDesc.xsize && newy >= 0 && newy < gMapDesc.ysize) {
            int moved = 0;
            VOK_move_unit_along_path(unit, target, 0, 1, 0, &moved);
        }
    }

    VOK_reset_attacked_from_direction(unit);
    // A flight during a combat costs the unit all its supply; outside a combat it keeps what it
    // has.
    if (combat_in_progress) {
        const int lost = u.supply;
        u.supply = 0;
        VOK_add_losses_to_side_totals(unit, lost, 1, LOSS_KIND_NONE, attacker_flag);
    }
    // Next to the commander the rally point is reached: the next flight heads
    // for the supply train.
    if (u.retreat_mode == 1) {
        // Mode 2 is set first and taken back when the unit is not yet beside a commander who could
        // be reached. The goal NO_NOTHING makes the next flight look for a source, and it keeps
        // the goal test below from giving its warning now.
        u.retreat_mode = 2;
        u.retreat_hex = NO_NOTHING;
        if (corps != NO_NOTHING && !are_hexes_adjacent(u.hex, gUnitDataTable[corps].hex) && reachable) {
            u.retreat_mode = 1;
        }
    }
    shell_hooks.update_main_window_title();
    if (VOK_flight_goal_reached(u.arrx, u.arry, unit)) {
        combat_notice(mode_of_side(side), "WARNING",
                      "General, the brigade has fled to the supply train.\nIf we do not get control of them quick, "
                      "they'll\nrun all the way back to their farms.");
    }
    return 1;
}

int VOK_place_attacker_after_combat(int slot)
{
    VOK_ASSERT(slot >= 0 && slot < 2);
    // The slot is folded to 0 or 1, so the array accesses below stay in range even for a slot
    // outside the asserted ones.
    const int num = slot == 1 ? 1 : 0;
    const int attacker = gAttack.attacker_num[num];
    VOK_ASSERT(is_formula_unit(attacker));
    if (!is_formula_unit(attacker)) {
        return 0;
    }
    UnitData& u = gUnitDataTable[attacker];
    const int own_hex = gAttack.attacker_hex;
    const int attacked_hex = gAttack.defender_hex;
    // After fire the attacker still stands in its hex: it must not count
    // against itself there.
    if (u.hex != OFF_MAP_HEX) {
        VOK_take_unit_off_map(attacker);
    }

    // The attacker's own hex is preferred. If it cannot stand there, the first neighbour in
    // direction order that also touches the attacked hex is taken; when the two hexes adjoin, at
    // most two of the six directions qualify.
    int hex = own_hex;
    bool checked = true;
    if (!may_stand(attacker, own_hex)) {
        hex = NO_NOTHING;
        for (int direction = 0; direction < 6 && hex == NO_NOTHING; ++direction) {
            const int n = get_neighbour_hex(own_hex, direction);
            if (n >= 0 && are_hexes_adjacent(n, attacked_hex) && may_stand(attacker, n)) {
                hex = n;
            }
        }
        if (hex == NO_NOTHING) {
            // With no place near the battle the attacker becomes routed, whatever its result was.
            // Writing the rout into gAttack is what leads to the flight at the end of this method.
            u.state = UNIT_ROUTED;
            gAttack.attacker_result[num] = COMBAT_RESULT_ROUT;
            hex = VOK_get_approach_hex(attacker, own_hex, attacked_hex, 0);
            if (!may_stand(attacker, hex)) {
                // No hex at all: it routs where it stood.
                hex = own_hex;
                checked = false;
            }
        }
    }
    int nx = -1;
    int ny = -1;
    split_hex_num(hex, &nx, &ny);
    // The stacking assertion is skipped for the last resort, because the attacker's own hex has
    // already failed that very test.
    if (checked) {
        VOK_ASSERT(CanStackUnitHere(nx, ny, gUnitDataTable[gAttack.attacker_num[num]], 1));
    }
    // The unit has to be back on the map before a flight starts, since
    // VOK_move_unit_away_from_enemy gives up at once on a unit whose column and row are -1.
    VOK_place_unit_in_hex(attacker, hex);

    if (gAttack.attacker_result[num] == COMBAT_RESULT_RETREAT) {
        queue_clip(attacker, hex, CLIP_FELL_BACK);
        combat_notice(
            ASK_SIDE_TO_MOVE, "NOTICE",
            "The defensive volley was too much,\nThe attackers withdrew, and the defenders\nwere barely bloodied "
            "at all.");
        // Floor 2 has the same effect as the floor 3 of a defender giving up its ground: two
        // points are taken, or a single one if that is all there is.
        const int lost = take_supply(u, 2, 2);
        VOK_add_losses_to_side_totals(attacker, lost, 1, LOSS_KIND_NONE, 1);
    } else if (gAttack.attacker_result[num] == COMBAT_RESULT_ROUT) {
        return VOK_move_unit_away_from_enemy(attacker, 1);
    }
    return 0;
}

void VOK_flee_routed_units(int side)
{
    int unit = 0;
    // Removals shrink the table during the loop, so gNumUnits is read again on each pass and the
    // index advances only when the current entry has been dealt with.
    while (unit < gNumUnits) {
        const UnitData& u = gUnitDataTable[unit];
        if (u.side != side || u.state != UNIT_ROUTED) {
            ++unit;
            continue;
        }
        service_sound();
        VOK_f_unit_flee_rally_health(unit);
        VOK_f_unit_flee_rally_org(unit);
        // The recovery of health and organisation comes before the rally attempt, and a unit that
        // rallies stays where it is.
        if (VOK_rally_unit_with_morale_points(unit, 1)) {
            ++unit;
            continue;
        }
        const int result = VOK_move_unit_away_from_enemy(unit, 0);
        // During a combat the entry would remain in the table, but its state is then UNIT_LEAVING,
        // so the next pass steps over it.
        if (result == -1) {
            continue;  // removed: the next unit has moved into its place
        }
        // Unlike the -1 case, the flight has not removed this unit, so it is done here. The index
        // stays put because another unit may now hold this entry.
        if (result == 0 && gUnitDataTable[unit].hex == OFF_MAP_HEX) {
            VOK_remove_unit(unit);
            battle_view_hooks.build_units_to_move_list(side);
            continue;
        }
        ++unit;
    }
}

// Nothing moves here: the search and the choice of goal run on this machine, and the result is
// sent to all machines as a move. The unit keeps its remaining points, without the two-thirds
// allowance of a flight.
void VOK_retreat_toward_corps(int unit)
{
    if (!is_formula_unit(unit)) {
        return;
    }
    const UnitData& u = gUnitDataTable[unit];
    VOK_calculate_movement_area(unit, 0, kFlightBudget, 0, 0);
    const int corps = get_senior_commander_unit(unit);
    const int reachable = VOK_corps_neighbour_reachable(corps);
    // The mode is only carried by the move: every machine sets it there.
    int mode = u.retreat_mode;
    if (mode == 0) {
        // Only the local copy is set; writing the unit's own retreat_mode here would change it on
        // this machine before the message arrives.
        mode = corps != NO_NOTHING && reachable ? 1 : 2;
    }
    const int goal = mode == 1 && corps != NO_NOTHING ? VOK_best_hex_next_to_corps(corps, unit)
                                                      : VOK_nearest_supply_source(u.side, unit);
    int path[MAX_MOVE_PATH];
    int count = 0;
    path_to(unit, goal, &count, path);
    const int target = trim_path_to_move_points(unit, path, count, 0);
    // No second goal is tried. An unreached goal leaves the count at 0, and a unit whose points do
    // not carry it out of its hex has a target equal to that hex; in both cases no message is
    // sent.
    if (count > 0 && target != u.hex) {
        send_retreat_move(unit, target, mode);
    }
    shell_hooks.update_main_window_title();
}

void VOK_take_retreat_mode_from_move(const MovePayload& move)
{
    if (!is_formula_unit(move.unit)) {
        return;
    }
    // Any other approach value leaves the stored mode alone. The stored retreat_hex is not touched
    // either; the flight checks it before using it.
    if (move.approach == MOVE_RETREAT_TO_CORPS) {
        gUnitDataTable[move.unit].retreat_mode = 1;
    } else if (move.approach == MOVE_RETREAT_TO_SUPPLY) {
        gUnitDataTable[move.unit].retreat_mode = 2;
    }
}

int VOK_flight_goal_reached(int column, int row, int unit)
{
    if (!is_formula_unit(unit)) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    // A goal outside the valid range is refused first, because a missing neighbour at the map's
    // edge may also be negative and could otherwise match it.
    if (u.retreat_mode != 2 || u.retreat_hex < 0 || u.retreat_hex >= NO_NOTHING) {
        return 0;
    }
    const int here = make_hex_num(column, row);
    if (u.retreat_hex == here) {
        return 1;
    }
    for (int direction = 0; direction < 6; ++direction) {
        if (get_neighbour_hex(here, direction) == u.retreat_hex) {
            return 1;
        }
    }
    return 0;
}

int VOK_corps_neighbour_reachable(int corps_num)
{
    if (!is_formula_unit(corps_num)) {
        return 0;
    }
    const int hex = gUnitDataTable[corps_num].hex;
    if (hex < 0) {
        return 0;
    }
    for (int direction = 0; direction < 6; ++direction) {
        // One reached neighbour is enough. Whether a given unit may stand there is left to
        // VOK_best_hex_next_to_corps, so a 1 here does not promise a usable hex.
        if (search_cost(get_neighbour_hex(hex, direction)) != NO_NOTHING) {
            return 1;
        }
    }
    return 0;
}

int VOK_best_hex_next_to_corps(int corps_num, int unit)
{
    VOK_ASSERT(corps_num >= 0 && corps_num < gNumUnits);
    if (!is_formula_unit(corps_num) || gUnitDataTable[corps_num].hex < 0) {
        return NO_NOTHING;
    }
    const int hex = gUnitDataTable[corps_num].hex;
    Cheapest best;
    for (int direction = 0; direction < 6; ++direction) {
        const int n = get_neighbour_hex(hex, direction);
        // Stacking is tested before the cost, so a cheap but full hex cannot win. If none of the
        // usable hexes was reached, one of them is still returned, and path_to then reports a
        // count of 0.
        if (may_stand(unit, n)) {
            best.offer(n);
        }
    }
    return best.hex;
}

int VOK_nearest_supply_source(int side, int unit)
{
    const int s = side_index(side);
    Cheapest best;
    // The scan goes column by column, so of two equally cheap sources the one with the lower
    // column wins, then the one with the lower row. Costs come from the last search, which must
    // have been run for this unit.
    for (int x = 0; x < gMapDesc.xsize && x < VOK_MAX_MAP_X; ++x) {
        for (int y = 0; y < gMapDesc.ysize && y < VOK_MAX_MAP_Y; ++y) {
            if (gWorld[x][y].supply_source[s] == 0) {
                continue;
            }
            const int source = make_hex_num(x, y);
            // The hex judged is also the one returned, so the result can be a neighbour of the
            // source. That neighbour is the first usable one by direction, not the cheapest; if
            // none is usable, the source itself is offered.
            int judged = source;
            if (!may_stand(unit, source)) {
                for (int direction = 0; direction < 6; ++direction) {
                    const int n = get_neighbour_hex(source, direction);
                    if (may_stand(unit, n)) {
                        judged = n;
                        break;
                    }
                }
            }
            best.offer(judged);
        }
    }
    return best.hex;
}
