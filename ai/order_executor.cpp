// The order executor of the vok engine's computer player.
#include "ai/order_executor.h"

#include "ai/hex_scoring.h"
#include "ai/map_actions.h"
#include "ai/order_source.h"
#include "ai/unit_behaviours.h"
#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "platform/trace_log.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/fire_power.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/hex_choice.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/movement.h"
#include "rules/vok/movement_area.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/unit_actions.h"
#include "rules/vok/unit_orders.h"

int ai_pending_move_points = -1;
int ai_ending_turn = 0;
int ai_list_builds = 0;
int ai_step_busy = 0;
LOCAL_STATE(ai_pending_move_points);
LOCAL_STATE(ai_ending_turn);
LOCAL_STATE(ai_list_builds);
LOCAL_STATE(ai_step_busy);

namespace {

constexpr int kIssuingOrdersText = 494;
constexpr int kStatusAttacked = 4;
constexpr int kChargeClass = 5;

void mark_unit(int unit, int bits)
{
    if (unit >= 0 && unit < VOK_MAX_UNITS) {
        ai_unit_marks[unit] |= bits;
    }
}

bool type_changes_formation(int unit)
{
    return unit_type(unit).may_change_formation != 0;
}

// The selection did not take: a fault of ours, logged for whoever reads the trace.
void warn_not_selected(int unit)
{
    if (CurrentUnit != unit) {
        write_ai_log(AI_TRACE, "Unit is not in hex 1 (unit %d, selected %d)", unit, CurrentUnit);
    }
}

// The unit's index now, looked for from where it stood before, -1 when it is gone.
int unit_index_by_id(int id, int before)
{
    for (int i = before < gNumUnits ? before : gNumUnits - 1; i >= 0; --i) {
        if (gUnitDataTable[i].id == id) {
            return i;
        }
    }
    return -1;
}

bool enemy_in_hex(int unit, int hex)
{
    return world_hex(hex) != nullptr && get_hex_occupant_side(gUnitDataTable[unit].side, hex, -1, -1) == 2;
}

// Dispatches a copy of the order as another kind to another hex.
void dispatch_as(const AiOrder& order, int kind, int dest)
{
    AiOrder c = order;
    c.order_type = kind;
    c.dest = dest;
    log_ai_order(AI_TRACE_MODIFIED, c);
    VOK_dispatch_ai_order(c);
}

void send_and_carry_out(const GameMessage& message)
{
    send_game_message(message);
    drain_game_messages();
}

// A move of the computer's, with the movement points it saved for the unit's
// step as the move's budget, which the message takes to every machine.
GameMessage ai_move_message(int unit, int hex)
{
    const int budget = ai_pending_move_points;
    ai_pending_move_points = -1;
    return make_move_message(unit, hex, MOVE_PLAIN, 1, 0, budget);
}

// Dig in, or the formation in which the ground lets it dig in, or rest.
void dig_in(int unit)
{
    ai_select_unit(unit);
    if (VOK_can_unit_dig_in(unit)) {
        // Engineers work their hex instead, taking no supply.
        const bool engineers = unit_class(unit) == ENGINEER_UNIT_CLASS;
        send_and_carry_out(make_dig_in_message(unit, engineers ? 0 : SUPPLY_FULL, engineers ? 1 : 0, 1));
        return;
    }
    const UnitData& u = gUnitDataTable[unit];
    // Mounted cavalry rest mounted: turned to foot for the night, a regiment
    // with an enemy within two hexes next morning stayed on foot, and its
    // ride on the objectives went on at a walk.
    const bool mounted = unit_class(unit) == kChargeClass && u.formation == 0;
    if (type_changes_formation(unit) && world_hex(u.hex) && !mounted) {
        UnitData other = u;
        other.formation = 1 - u.formation;
        if (get_terrain_effect(other, *world_hex(u.hex)).value[TFX_MAY_DIG_IN] > 0 && VOK_check_formation_change(unit)) {
            send_and_carry_out(make_formation_message(unit, 0));
            return;
        }
    }
    if (VOK_can_unit_rest(unit)) {
        send_and_carry_out(make_rest_message(unit, SUPPLY_FULL, 0, 1));
    }
}

// Attack the destination when it holds an enemy, else move toward it.
void attack_or_move(const AiOrder& order)
{
    const int unit = order.unit_num;
    ai_select_unit(unit);
    const UnitData& u = gUnitDataTable[unit];
    if (u.move_points <= 0 || order.dest < 0 || order.dest > 9999) {
        return;
    }
    if (enemy_in_hex(unit, order.dest)) {
        const int id = u.id;
        gChargeOrdered = charge_wanted(unit, order.dest);
        const int mp0 = u.move_points;
        // A charge its tests refuse goes in as a melee.
        if (!ai_attack_hex(order.dest) && gChargeOrdered == 0 && charge_wanted(unit, order.dest)) {
            ai_attack_hex(order.dest);
        }
        drain_game_messages();
        // Units that the attack took off the table moved the later ones down.
        const int after = unit_index_by_id(id, unit);
        if (after >= 0) {
            ai_look_from(after);
        }
        if (after >= 0 && gUnitDataTable[after].side == CurrentPlayer && gUnitDataTable[after].move_points >= 2) {
            // The step back remembers the order's kind, and whether the
            // attack cost points, for a further attack in its place.
            const int again = gUnitDataTable[after].move_points < mp0 ? order.order_type : 0;
            add_ai_order(after, 0, again, gUnitDataTable[after].hex, AI_ORDER_STEP_BACK, order.dest,
                         order.ptr_to_group);
        }
        return;
    }
    const int limit = 10 * get_hex_distance(u.hex, order.dest);
    VOK_search_toward_hex(unit, limit, order.dest);
    static int path[MAX_MOVE_PATH];
    int count = 0;
    int hex = -1;
    if (VOK_get_move_path(unit, u.hex, order.dest, &count, path)) {
        hex = trim_path_to_move_points(unit, path, count, 0);
    }
    if (hex >= 0 && hex != NO_NOTHING && hex != u.hex) {
        send_and_carry_out(ai_move_message(unit, hex));
        ai_look_from(unit);
    } else {
        add_ai_order(unit, 0, 0, u.hex, AI_ORDER_DIG_IN, order.dest, order.ptr_to_group);
    }
}

void end_part(const AiOrder& order)
{
    const bool in_list = current_ai_order_num >= 0 && current_ai_order_num < num_of_ai_orders &&
                         &order == &ai_orders[current_ai_order_num];
    if (in_list && current_ai_order_num + 1 < num_of_ai_orders) {
        // Orders were appended behind it: they run first, and it comes last again.
        const int unit = is_formula_unit(order.unit_num) ? order.unit_num : 0;
        add_ai_order(unit, 0, 0, gUnitDataTable[unit].hex, AI_ORDER_END_TURN, 0, order.ptr_to_group);
        return;
    }
    ai_ending_turn = 1;
    send_and_carry_out(make_end_turn_message(CurrentPlayer, SUPPLY_FULL));
    ai_ending_turn = 0;
}

// Kind 3 for the classes the executor moves itself (1 and 7 to 10).
void prepare_move(AiOrder& o, AiOrder& c)
{
    const int unit = o.unit_num;
    int e = o.dest;
    if (e == gUnitDataTable[unit].hex) {
        mark_unit(unit, AI_MARK_REACHED);
        return;
    }
    if (e < 0) {
        return;
    }
    const UnitData& u = gUnitDataTable[unit];
    int wish = type_changes_formation(unit) ? ai_formation_wish(unit, 0) : 0;
    if (world_hex(e) && enemy_in_hex(unit, e)) {
        wish = u.formation == 0 ? 1 : 0;
    } else if (unit_weapon_range(unit) > 1) {
        wish = u.formation == 1 ? 1 : 0;
    }
    if (wish == 1 && unit_own_effect(unit).value[TFX_FORMATION_COST] <= 0) {
        wish = 0;
    }
    if (CurrentUnit != unit || current_ai_order_num == 0) {
        if (wish == 0) {
            const SavedMovePoints saved(unit);
            e = select_order_unit(e, c, unit, c.arg3);
        } else {
            e = select_order_unit(e, c, unit, c.arg3);
        }
        warn_not_selected(unit);
    }
    if (wish == 1) {
        dispatch_as(c, AI_ORDER_FORMATION, c.arg3);
        {
            const SavedMovePoints saved(unit);
            e = select_order_unit(e, c, unit, c.arg3);
        }
        warn_not_selected(unit);
    }
    if (!is_formula_unit(unit)) {
        return;
    }
    {
        const SavedMovePoints saved(unit);
        if (world_hex(o.dest) && can_unit_enter_hex(unit, o.dest) != 1) {
            e = step_toward_hex(unit, gUnitDataTable[unit].hex, o.dest);
        }
    }
    if (e == -1) {
        mark_unit(unit, AI_MARK_NO_STEP);
        return;
    }
    {
        const SavedMovePoints saved(unit);
        dispatch_as(c, AI_ORDER_MOVE, e);
    }
    if (is_formula_unit(unit) && gUnitDataTable[unit].hex == e) {
        mark_unit(unit, AI_MARK_REACHED);
    }
}

bool handed_to_behaviours(const AiOrder& o)
{
    if (o.order_type == AI_ORDER_ATTACK || o.order_type == AI_ORDER_DEFEND || o.order_type == AI_ORDER_HOLD) {
        return true;
    }
    if (o.order_type != AI_ORDER_MOVE || !is_formula_unit(o.unit_num)) {
        return false;
    }
    const int cls = unit_class(o.unit_num);
    return (cls >= 2 && cls <= 6) || cls == 11 || cls == 12;
}

}  // namespace

SavedMovePoints::SavedMovePoints(int unit) : unit_(unit)
{
    if (ai_pending_move_points == -1 && is_formula_unit(unit)) {
        ai_pending_move_points = gUnitDataTable[unit].move_points;
    }
}

SavedMovePoints::~SavedMovePoints()
{
    // What a move of the step did not take goes: nothing stays pending for
    // another unit. The unit's points are as the messages left them, on
    // every machine; this machine changes them no further.
    (void)unit_;
    ai_pending_move_points = -1;
}

void dispatch_ai_order_as(const AiOrder& order, int kind, int dest)
{
    dispatch_as(order, kind, dest);
}

int unit_can_act(int side, int unit)
{
    if (!is_formula_unit(unit)) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    if (u.side != side || u.arrival_turn != 0 || u.state == UNIT_KILLED || u.state == UNIT_LEAVING ||
        world_hex(u.hex) == nullptr) {
        return 0;
    }
    return VOK_unit_has_moves_left(unit);
}

int select_order_unit(int hex, const AiOrder& order, int unit, int dest)
{
    if (!unit_can_act(CurrentPlayer, unit)) {
        return -1;
    }
    AiOrder c = order;
    c.unit_num = unit;
    dispatch_as(c, AI_ORDER_SELECT, dest);
    if (CurrentUnit != unit) {
        dispatch_as(c, AI_ORDER_SELECT, dest);
    }
    return hex;
}

int step_toward_hex(int unit, int from, int to)
{
    // The direction from the target toward the unit: the one step never taken.
    const int d = get_first_step_direction(to, from);
    int fx = 0;
    int fy = 0;
    split_hex_num(from, &fx, &fy);
    for (const int turn : {3, 2, 4, 1, 5}) {
        int x = -1;
        int y = -1;
        if (get_neighbour_xy(fx, fy, &x, &y, (d + turn) % 6) < 0) {
            continue;
        }
        if (x >= 0 && y >= 0 && x < gMapDesc.xsize && y < gMapDesc.ysize &&
            CanStackUnitHere(x, y, gUnitDataTable[unit], 0)) {
            return make_hex_num(x, y);
        }
    }
    return -1;
}

int ai_formation_wish(int unit, int after_move)
{
    if (!is_formula_unit(unit) || !type_changes_formation(unit)) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    if (world_hex(u.hex) && count_side_units_near_hex(1 - u.side, u.hex, 4, nullptr) >= 2) {
        return u.formation == 0 ? 1 : 0;
    }
    if (!after_move) {
        return u.formation == 1 ? 1 : 0;
    }
    return 0;
}

int charge_wanted(int unit, int hex)
{
    const WorldHex* h = world_hex(hex);
    VOK_ASSERT(h != nullptr && h->num_units > 0);
    if (h == nullptr || h->num_units <= 0 || !is_formula_unit(h->unit_num[0])) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    // Only a weapon for hand to hand charges: a close-fire unit ordered to
    // charge would only have its fire refused by the charge's tests.
    if (u.supply < 4 || unit_weapon_range(unit) != 0) {
        return 0;
    }
    const int defence = VOK_total_fire_power_in_hex(h->unit_num[0]);
    if (defence < 1) {
        return 1;
    }
    if (unit_class(unit) == kChargeClass && u.formation == 0) {
        return 1;
    }
    return static_cast<double>(VOK_unit_fire_power_rating(unit)) / defence > 4.0 ? 1 : 0;
}

AiOrder* VOK_get_next_ai_order()
{
    if (current_ai_order_num < num_of_ai_orders) {
        VOK_ASSERT(current_ai_order_num >= 0);
        VOK_ASSERT(current_ai_order_num < num_of_ai_orders);
        while (current_ai_order_num < num_of_ai_orders && ai_orders[current_ai_order_num].cancelled) {
            ++current_ai_order_num;
        }
        if (current_ai_order_num < num_of_ai_orders) {
            AiOrder& o = ai_orders[current_ai_order_num];
            log_ai_order(AI_TRACE_GOT, o);
            return &o;
        }
    }
    if (num_of_ai_orders > 0 && !add_ai_order(0, 0, 0, 0, AI_ORDER_END_TURN, 0, 0)) {
        // No room left for the end order: the part ends now.
        AiOrder end{0, AI_ORDER_END_TURN, 0, 0, 0, 0, 0, 0, 0};
        VOK_dispatch_ai_order(end);
    }
    return nullptr;
}

void VOK_execute_ai_order(AiOrder& o)
{
    AiOrder c = o;
    const int unit = o.unit_num;
    if (handed_to_behaviours(o)) {
        ExecuteUnitOrder(o);
        return;
    }
    if (o.order_type == AI_ORDER_END_TURN) {
        return;
    }
    if (!unit_can_act(CurrentPlayer, unit)) {
        write_ai_log(AI_TRACE, "Skipping non selectable unit %d", unit);
        o.order_type = AI_ORDER_DONE;
        return;
    }
    if (gUnitDataTable[unit].state == UNIT_ROUTED) {
        c.order_type = o.order_type = AI_ORDER_RALLY;
    }
    switch (o.order_type) {
    case AI_ORDER_DIG_IN:
        if (gUnitDataTable[unit].dug_in) {
            dispatch_as(c, AI_ORDER_REST, c.arg3);
            mark_unit(unit, AI_MARK_REACHED);
        } else {
            select_order_unit(c.arg3, c, unit, c.arg3);
            dispatch_as(c, AI_ORDER_DIG_IN, c.arg3);
        }
        if (is_formula_unit(unit) && gUnitDataTable[unit].dug_in) {
            mark_unit(unit, AI_MARK_REACHED);
        }
        o.order_type = AI_ORDER_DONE;
        return;
    case AI_ORDER_REST:
    case AI_ORDER_RALLY:
    case AI_ORDER_FORMATION:
        if (o.order_type == AI_ORDER_FORMATION && !type_changes_formation(unit)) {
            o.order_type = AI_ORDER_DONE;
            return;
        }
        if (CurrentUnit == unit) {
            return;
        }
        if (select_order_unit(c.arg3, c, unit, c.arg3) == -1) {
            o.order_type = AI_ORDER_DONE;
        }
        warn_not_selected(unit);
        return;
    case AI_ORDER_MOVE:
        prepare_move(o, c);
        // What is left of a move is the formation for where it ended.
        o.order_type = is_formula_unit(unit) && ai_formation_wish(unit, 1) ? AI_ORDER_FORMATION : AI_ORDER_DONE;
        return;
    default:
        // The step back after an attack is carried out as it stands.
        return;
    }
}

void VOK_carry_out_ai_order(AiOrder& order)
{
    VOK_dispatch_ai_order(order);
}

void VOK_dispatch_ai_order(AiOrder& order)
{
    const int unit = order.unit_num;
    if (unit < 0 || unit >= gNumUnits) {
        return;
    }
    if (gUnitDataTable[unit].side != CurrentPlayer && order.order_type != AI_ORDER_END_TURN) {
        return;
    }
    log_ai_order(AI_TRACE_PROCESSING, order);
    if (order.order_type != AI_ORDER_END_TURN && order.order_type != AI_ORDER_DONE) {
        note_ai_current_units(CurrentPlayer, unit, order.order_type == AI_ORDER_ATTACK ? order.dest : -1);
    }
    switch (order.order_type) {
    case AI_ORDER_DONE:
        break;
    case AI_ORDER_DIG_IN:
        dig_in(unit);
        break;
    case AI_ORDER_REST:
        ai_select_unit(unit);
        if (VOK_can_unit_rest(unit)) {
            send_and_carry_out(make_rest_message(unit, SUPPLY_FULL, 0, 1));
        }
        break;
    case AI_ORDER_ATTACK:
        if (gUnitDataTable[unit].status_flags & kStatusAttacked) {
            return;
        }
        attack_or_move(order);
        break;
    case AI_ORDER_MOVE:
    case AI_ORDER_DEFEND:
    case AI_ORDER_HOLD:
        attack_or_move(order);
        break;
    case AI_ORDER_STEP_BACK: {
        const int hex = post_attack_step_hex(unit, order.dest);
        if (hex != NO_NOTHING) {
            send_and_carry_out(ai_move_message(unit, hex));
            ai_look_from(unit);
        } else if (order.arg2 != 0 && !standin_orders_for(CurrentPlayer) && enemy_in_hex(unit, order.dest)) {
            // No better ground behind it: the points left go into another
            // attack, its behaviour deciding again what and whether.
            const int kind =
                order.arg2 == AI_ORDER_DEFEND || order.arg2 == AI_ORDER_HOLD ? order.arg2 : AI_ORDER_ATTACK;
            add_ai_order(unit, 0, 0, gUnitDataTable[unit].hex, kind, order.dest, order.ptr_to_group);
        }
        break;
    }
    case AI_ORDER_RALLY:
        ai_rally_unit(unit);
        drain_game_messages();
        break;
    case AI_ORDER_FORMATION:
        ai_select_unit(unit);
        if (VOK_check_formation_change(unit)) {
            // For this machine first; the next message takes it to the others.
            send_and_carry_out(make_formation_message(unit, 0));
        }
        break;
    case AI_ORDER_END_TURN:
        end_part(order);
        break;
    case AI_ORDER_SELECT:
        ai_select_unit(unit);
        service_sound();
        break;
    default:
        write_ai_log(AI_TRACE, "Got unknown ai order of (%d)", order.order_type);
        tarni_log(TRACE_WARNING, "Computer player: unknown order kind %d", order.order_type);
        break;
    }
}

void VOK_finish_ai_order(AiOrder& order)
{
    log_ai_order(AI_TRACE_DONE, order);
    ++current_ai_order_num;
}

int VOK_ai_idle_step()
{
    if (ai_step_busy || gActionRunning) {
        service_sound();
        return 1;
    }
    ai_step_busy = 1;
    const int builds = ai_list_builds;
    if (AiOrder* order = VOK_get_next_ai_order()) {
        battle_view_hooks.show_message_bar_text(kIssuingOrdersText);
        VOK_execute_ai_order(*order);
        service_sound();
        // An order that ended the part may have rebuilt the list for the next
        // computer side; that list starts where it was built.
        if (builds == ai_list_builds) {
            VOK_carry_out_ai_order(*order);
            service_sound();
        }
        if (builds == ai_list_builds) {
            VOK_finish_ai_order(*order);
        }
        service_sound();
    }
    ai_step_busy = 0;
    return 1;
}

int ai_step_running()
{
    return ai_step_busy;
}

void reset_order_executor()
{
    ai_pending_move_points = -1;
    ai_ending_turn = 0;
    ai_list_builds = 0;
    ai_step_busy = 0;
}
RESET_ENTRY(reset_order_executor);
