// The tests of an order at the moment it is carried out between machines.
#include "rules/order_checks.h"

#include <cstdarg>
#include <cstdio>

#include "data/game_state.h"
#include "data/map.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_checks.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/movement.h"
#include "rules/vok/rest_and_supply.h"

namespace {

// What a unit must be in to take the order.
enum class UnitStateRule { GoodOrder, Routed, InBattle };

// The unit stands in the list of its hex on the map.
bool stands_on_map(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    return world_hex(u.hex) != nullptr && VOK_find_unit_in_hex_list(unit, u.hex / 100, u.hex % 100) >= 0;
}

// The tests every unit order shares: a part is being played, the unit is of
// the side to move, the sender plays that side, and the unit stands on the map
// in the state the order asks for.
bool unit_may_act(int unit, int sender_side, UnitStateRule rule, const OrderRefusal& no)
{
    if (!part_in_play_or(no)) {
        return false;
    }
    if (!is_formula_unit(unit)) {
        return no("unit %d is not in the battle", unit);
    }
    const UnitData& u = gUnitDataTable[unit];
    if (!side_to_move_or(unit, u.side, sender_side, no)) {
        return false;
    }
    if (u.state == UNIT_KILLED || u.state == UNIT_LEAVING || !stands_on_map(unit)) {
        return no("unit %d is not on the map", unit);
    }
    if (rule == UnitStateRule::GoodOrder && u.state != UNIT_GOOD_ORDER) {
        return no("unit %d is not in good order (state %d)", unit, u.state);
    }
    if (rule == UnitStateRule::Routed && u.state != UNIT_ROUTED) {
        return no("unit %d is not fleeing (state %d)", unit, u.state);
    }
    return true;
}

bool move_allowed(const MovePayload& p, int sender_side, const OrderRefusal& no)
{
    if (!unit_may_act(p.unit, sender_side, UnitStateRule::GoodOrder, no)) {
        return false;
    }
    if (map_hex_in_play(p.hex) == nullptr || p.hex == gUnitDataTable[p.unit].hex) {
        return no("hex %d is no hex to move unit %d to", p.hex, p.unit);
    }
    if (VOK_move_reach(p.unit, p.hex) != MOVE_REACHABLE) {
        return no("hex %d is beyond the reach of unit %d (%d points)", p.hex, p.unit,
                  gUnitDataTable[p.unit].move_points);
    }
    // A retreat is what a unit too worn to move otherwise may still do.
    if (p.approach <= MOVE_APPROACH && !VOK_f_ok_to_move_morale(p.unit)) {
        return no("unit %d is too worn to move but to the rear", p.unit);
    }
    return true;
}

bool attack_allowed(const CombatPayload& p, int sender_side, const OrderRefusal& no)
{
    if (!unit_may_act(p.unit, sender_side, UnitStateRule::GoodOrder, no)) {
        return false;
    }
    int code = ATTACK_ALLOWED;
    if (p.kind == ATTACK_FIRE) {
        const int indirect = unit_weapon(p.unit).indirect_fire;
        if (p.fire_values[3] != indirect) {
            return no("the fire of unit %d claims indirect fire %d, its guns give %d", p.unit, p.fire_values[3],
                      indirect);
        }
        // An indirect shot that missed came down beside the hex aimed at.
        code = VOK_fire_refusal(p.unit, p.hex, indirect == 0 || p.fire_values[4] != 0);
    } else {
        code = VOK_close_attack_refusal(p.unit, p.hex, p.kind, p.boost_steps);
    }
    if (code != ATTACK_ALLOWED) {
        return no("the rules refuse the attack of unit %d (kind %d) on hex %d (refusal %d)", p.unit, p.kind, p.hex,
                  code);
    }
    return true;
}

bool dig_in_allowed(const DigInPayload& p, int sender_side, const OrderRefusal& no)
{
    if (!unit_may_act(p.unit, sender_side, UnitStateRule::GoodOrder, no)) {
        return false;
    }
    const bool engineers = unit_class(p.unit) == ENGINEER_UNIT_CLASS;
    if ((p.engineer != 0) != engineers) {
        return no("the engineers' flag %d does not fit unit %d", p.engineer, p.unit);
    }
    if (engineers ? !VOK_can_engineers_work(p.unit) : !VOK_can_unit_dig_in(p.unit)) {
        return no(engineers ? "the engineers of unit %d cannot work their hex now" : "unit %d cannot dig in now",
                  p.unit);
    }
    return true;
}

// A rally (Y) or a morale boost (B) of a fleeing unit, paid with the side's
// Army morale points: the unit's first try of the part, with steps that the
// side can pay; a rally's steps lift its rally number above its class factor,
// a boost buys all five steps.
bool boost_allowed(char letter, int unit, int steps, int sender_side, const OrderRefusal& no)
{
    if (!unit_may_act(unit, sender_side, UnitStateRule::Routed, no)) {
        return false;
    }
    const UnitData& u = gUnitDataTable[unit];
    if (u.move_points < unit_type(unit).movement) {
        return no("unit %d has tried to rally already this part", unit);
    }
    if (steps < 0 || steps > MAX_BOOST_STEPS || (letter == 'B' && steps != MAX_BOOST_STEPS)) {
        return no("%d boost steps are not what the rules offer", steps);
    }
    // What costs nothing (the automatic rally has no steps) is paid by any
    // side, also one whose points have fallen below zero.
    const int cost = u.men * steps / 10;
    if (cost > 0 && CurrentScenario.morale[u.side == 1 ? 1 : 0] < cost) {
        return no("side %d's Army morale points do not pay %d steps for unit %d", u.side, steps, unit);
    }
    if (letter == 'Y' &&
        !(VOK_attack_number(unit, u.hex, u.hex, ATTACK_KIND_RALLY, steps) > VOK_rally_class_factor(unit))) {
        return no("%d steps do not rally unit %d", steps, unit);
    }
    return true;
}

bool attach_allowed(const AttachPayload& p, int sender_side, const OrderRefusal& no)
{
    if (!unit_may_act(p.losing_unit, sender_side, UnitStateRule::InBattle, no) ||
        !unit_may_act(p.gaining_unit, sender_side, UnitStateRule::InBattle, no)) {
        return false;
    }
    const UnitData& losing = gUnitDataTable[p.losing_unit];
    if (p.losing_unit == p.gaining_unit || losing.attached_id == NO_NOTHING || losing.attached_addr != p.org_index) {
        return no("unit %d holds no attachment %d to give to unit %d", p.losing_unit, p.org_index, p.gaining_unit);
    }
    return true;
}

bool exit_allowed(const ExitPayload& p, int sender_side, const OrderRefusal& no)
{
    if (!unit_may_act(p.unit, sender_side, UnitStateRule::GoodOrder, no)) {
        return false;
    }
    const UnitData& u = gUnitDataTable[p.unit];
    const WorldHex* h = world_hex(u.hex);
    const int side = u.side == 1 ? 1 : 0;
    if (h == nullptr || h->victory_points[side] == 0 || h->supply_source[side] == 0) {
        return no("unit %d stands on no exit hex of its side", p.unit);
    }
    return true;
}

}  // namespace

bool OrderRefusal::operator()(const char* format, ...) const
{
    if (why_ && size_ > 0) {
        std::va_list args;
        va_start(args, format);
        (void)std::vsnprintf(why_, size_, format, args);
        va_end(args);
    }
    return false;
}

bool part_in_play_or(const OrderRefusal& no)
{
    return BattlePhase == PHASE_FIRST_PART || BattlePhase == PHASE_SECOND_PART ||
           no("no part of the battle is being played");
}

bool side_to_move_or(int unit, int unit_side, int sender_side, const OrderRefusal& no)
{
    if (unit_side != CurrentPlayer) {
        return no("unit %d is of side %d, not of the side to move (%d)", unit, unit_side, CurrentPlayer);
    }
    if (sender_side != SENDER_PLAYS_BOTH && sender_side != CurrentPlayer) {
        return no("the sender plays side %d, not the side to move (%d)", sender_side, CurrentPlayer);
    }
    return true;
}

bool end_of_part_sender_or(const GameMessage& m, int sender_side, const OrderRefusal& no)
{
    const int side = decode_payload<EndTurnPayload>(m).side;
    if (sender_side != SENDER_PLAYS_BOTH && sender_side != side) {
        return no("the end of side %d's part came from the machine of side %d", side, sender_side);
    }
    return true;
}

int sender_side_of(bool from_other_machine)
{
    if (!game_between_machines()) {
        return SENDER_PLAYS_BOTH;
    }
    const int here = LocalSide == 1 ? 1 : 0;
    return from_other_machine ? 1 - here : here;
}

bool order_allowed_in_play(const GameMessage& m, int sender_side, char* why, std::size_t why_size)
{
    const OrderRefusal no(why, why_size);
    switch (m.type()) {
    case 'M':
        return move_allowed(decode_payload<MovePayload>(m), sender_side, no);
    case 'F': {
        const int unit = decode_payload<FormationPayload>(m).unit;
        if (!unit_may_act(unit, sender_side, UnitStateRule::GoodOrder, no)) {
            return false;
        }
        return VOK_formation_change_allowed(unit) || no("unit %d cannot change formation now", unit);
    }
    case 'A':
        return attack_allowed(decode_payload<CombatPayload>(m), sender_side, no);
    case 'D':
        return dig_in_allowed(decode_payload<DigInPayload>(m), sender_side, no);
    case 'R': {
        const int unit = decode_payload<RestPayload>(m).unit;
        if (!unit_may_act(unit, sender_side, UnitStateRule::GoodOrder, no)) {
            return false;
        }
        return VOK_is_rest_allowed(unit) || no("unit %d cannot rest now", unit);
    }
    case 'Y':
    case 'B': {
        const auto p = decode_payload<ReformPayload>(m);
        return boost_allowed(m.type(), p.unit, p.steps, sender_side, no);
    }
    case 'C':
        return attach_allowed(decode_payload<AttachPayload>(m), sender_side, no);
    case 'E':
        return exit_allowed(decode_payload<ExitPayload>(m), sender_side, no);
    case 'W':
        // The Name Change dialog is offered in a game at one machine only.
        return !game_between_machines() || no("names are changed only in a game at one machine");
    case 'T':
        return end_of_part_sender_or(m, sender_side, no);
    default:
        return true;
    }
}
