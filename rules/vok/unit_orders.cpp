// The builders and the carrying out of the vok unit orders besides moves and
// formation changes, and the closing step of every unit action.
#include "rules/vok/unit_orders.h"

#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/question_box.h"
#include "data/scenario_info.h"
#include "data/sound_rows.h"
#include "data/terrain_effect.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "platform/support_helpers.h"
#include "platform/trace_log.h"
#include "rules/message_layer.h"
#include "rules/vok/attack_tests.h"
#include "rules/vok/combat_dispatch.h"
#include "rules/vok/combat_drivers.h"
#include "rules/vok/combat_record.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/morale_modifier.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/unit_removal.h"

namespace {

// Turns unit orders into game messages and applies the payloads of such messages to the battle. A
// builder packs its arguments into a payload, adds a letter, a unit and the recipients, and
// returns the message unsent. The carry-out functions take a payload, refuse units, hexes or
// counts out of range before writing anything, then change gUnitDataTable and CurrentScenario and
// refresh the view. Dig-in, rest, rally and boost end in VOK_close_unit_action, and an attack
// makes the same test itself. Unit indexes hold only until a removal, so code that runs after one
// must work out the index again.
constexpr int kBoatClassA = 11;
constexpr int kBoatClassB = 12;

// Each boost step bought with Army morale points.
constexpr int kModifierPerStep = 4;
// The price in Army morale is men times steps divided by this: 450 men buying 2 steps cost 450 * 2
// / 10 = 90 points and gain 2 * 4 = 8 on the morale modifier before the clamp.
constexpr int kMenPerMoralePointStep = 10;

constexpr int kShowActionMs = 300;
constexpr int kShowAttachmentMs = 500;

// The type of the payload selects how encode_payload lays it out, so a builder supplies nothing
// but the letter, the header's unit and the values. The header's unit can differ from the units
// inside the payload, as it does for an attack.
template <class P>
GameMessage build(char letter, int unit, const P& payload, int recipients)
{
    GameMessage m = blank_game_message(letter, unit);
    encode_payload(payload, m);
    m.set_recipients(recipients);
    return m;
}

int recipients_of(int all_machines)
{
    return all_machines ? TO_ALL_MACHINES : TO_THIS_MACHINE;
}

const BattleViewHooks& view()
{
    return battle_view_hooks;
}

// The answer belongs to the player at this machine and may differ elsewhere. Use it for sound and
// view alone, as the callers here do; a rules change that hung on it would make the machines
// disagree.
bool visible(int unit)
{
    return view().VOK_is_unit_visible(unit) != 0;
}

// Shows the unit selected again for a moment after its action.
void show_again(int unit)
{
    view().select_unit_and_refresh(-1, unit);
    battle_view_hooks.pause(kShowActionMs);
}

// Pays the boost steps from the side's Army morale points and makes the unit
// the current one: the start of a rally and of a morale boost.
void pay_boost(int unit, int steps)
{
    UnitData& u = gUnitDataTable[unit];
    // The product is formed before the integer division, so small units still pay: 45 men and 1
    // step cost 4 points. Zero steps cost nothing.
    CurrentScenario.morale[u.side] -= u.men * steps / kMenPerMoralePointStep;
    VOK_make_unit_current(unit);
    CurrentHex = u.hex;
}

// The steps' rise of the morale modifier; the unit has spent its points and
// is done.
void raise_morale_and_end(int unit, int steps)
{
    UnitData& u = gUnitDataTable[unit];
    // The clamp has to follow the addition, since the sum can pass the limit of the modifier.
    // Three steps add 12 before it.
    u.morale_modifier += kModifierPerStep * steps;
    VOK_clamp_morale_modifier(unit);
    // With no points left VOK_unit_has_moves_left returns 0, so the VOK_close_unit_action that
    // both callers run at the end is certain to finish the unit.
    u.move_points = 0;
    view().mark_unit_done(unit);
    view().repaint_unit_panels();
}

// The two boat classes share one sound whatever their side; the other classes sound by side.
void play_rally_sound(int unit)
{
    const int c = unit_class(unit);
    if (c == kBoatClassA || c == kBoatClassB) {
        battle_view_hooks.play_sound_effect(SFX_RALLY_BOATS, 1);
    } else {
        battle_view_hooks.play_sound_effect(gUnitDataTable[unit].side == 1 ? SFX_RALLY_SIDE_1 : SFX_RALLY_SIDE_0, 1);
    }
}

// Passing NO_NOTHING skips the hex test, for orders that name no target.
bool valid_unit(int unit)
{
    return VOK_order_can_be_carried_out(unit, NO_NOTHING);
}

}  // namespace

// Handlers must call this before they index gUnitDataTable with a number from a message. A refusal
// writes one warning and changes nothing, so the handler can simply return.
int VOK_order_can_be_carried_out(int unit, int hex)
{
    // The checks before the handler (of the incoming message, of the rules)
    // keep these out; a handler still refuses what it cannot carry out.
    if (!is_formula_unit(unit)) {
        tarni_log(TRACE_WARNING, "An order for unit %d, which is not in the battle, was not carried out", unit);
        return 0;
    }
    if (hex != NO_NOTHING && map_hex_in_play(hex) == nullptr) {
        tarni_log(TRACE_WARNING, "An order of unit %d for hex %d, which is off the map, was not carried out", unit,
                  hex);
        return 0;
    }
    return 1;
}

void VOK_make_unit_current(int unit)
{
    // Set before the visibility test, so the current unit is the same even on a machine whose
    // player can't see it; the centring alone is conditional.
    CurrentUnit = unit;
    if (visible(unit)) {
        battle_view_hooks.VOK_center_view_on_hex(gUnitDataTable[unit].hex, unit);
    }
}

GameMessage make_dig_in_message(int unit, int amount, int engineer, int all_machines)
{
    return build('D', unit, DigInPayload{unit, amount, engineer}, recipients_of(all_machines));
}

GameMessage make_rest_message(int unit, int amount, int quiet, int all_machines)
{
    return build('R', unit, RestPayload{unit, amount, quiet}, recipients_of(all_machines));
}

GameMessage make_reform_message(int unit, int steps, int all_machines)
{
    return build('Y', unit, ReformPayload{unit, steps}, recipients_of(all_machines));
}

GameMessage make_morale_boost_message(int unit, int steps, int all_machines)
{
    return build('B', unit, MoraleBoostPayload{unit, steps}, recipients_of(all_machines));
}

// The gaining unit goes into the header as the unit of the message, while the payload names both
// units and the index of the organisation.
GameMessage make_attach_message(int losing_unit, int gaining_unit, int org_index, int all_machines)
{
    return build('C', gaining_unit, AttachPayload{losing_unit, gaining_unit, org_index}, recipients_of(all_machines));
}

GameMessage make_unit_exit_message(int unit, int all_machines)
{
    return build('E', unit, ExitPayload{unit}, recipients_of(all_machines));
}

// The header carries unit 0; the attacker is read from the payload. The caller must supply five
// fire values, because the loop copies that many whatever the kind of attack.
GameMessage make_combat_message(int unit, int hex, int kind, const int fire_values[5], int boost_steps)
{
    CombatPayload p{unit, hex, kind, {}, boost_steps};
    for (int i = 0; i < 5; ++i) {
        p.fire_values[i] = fire_values[i];
    }
    return build('A', 0, p, TO_ALL_MACHINES);
}

// There is no unit to name, so the header gets NO_NOTHING and the payload a plain 0.
GameMessage make_no_action_message()
{
    return build('N', NO_NOTHING, NoActionPayload{0}, TO_ALL_MACHINES);
}

// Looks for one thing the unit can still afford, trying the costs of its own hex first and the six
// neighbours after that. It changes nothing, so it may be called at any point of an action.
int VOK_unit_has_moves_left(int unit)
{
    if (!is_formula_unit(unit)) {
        return 0;
    }
    const UnitData& u = gUnitDataTable[unit];
    const int points = u.move_points;
    if (points == 0) {
        return 0;
    }
    const TerrFXEntry own = unit_own_effect(unit);
    // A cost of 0 or less does not count as something to pay for; without that test any unit with
    // a point left would seem able to act. With 3 points, an attack cost of 4 and a formation cost
    // of 3, the second value gives the answer 1.
    for (const int cost : {own.value[TFX_ATTACK_COST], own.value[TFX_FORMATION_COST]}) {
        if (cost > 0 && points >= cost) {
            return 1;
        }
    }
    if (world_hex(u.hex) == nullptr) {
        return 0;
    }
    // Neighbours beyond the map edge are skipped. The cost is asked for the step from the unit's
    // hex into the neighbour, and a single affordable step settles the answer.
    for (int d = 0; d < 6; ++d) {
        const int next = get_neighbour_hex(u.hex, d);
        if (world_hex(next) == nullptr) {
            continue;
        }
        const int cost = get_move_terrain_effect(u, next, u.hex, 0).value[TFX_MOVE_COST];
        if (cost > 0 && points >= cost) {
            return 1;
        }
    }
    return 0;
}

void VOK_close_unit_action(int unit)
{
    if (!VOK_unit_has_moves_left(unit)) {
        VOK_finish_unit_action(unit);
    }
}

// Leftover points too few to buy anything are dropped here, so later tests see the unit as spent.
// The step to the next unit is taken only while AutoPlay is 0.
void VOK_finish_unit_action(int unit)
{
    gUnitDataTable[unit].move_points = 0;
    view().mark_unit_done(unit);
    if (AutoPlay == 0) {
        view().skip_unit();
    }
}

void VOK_carry_out_dig_in(const DigInPayload& p)
{
    const int unit = p.unit;
    if (!valid_unit(unit)) {
        return;
    }
    CurrentUnit = unit;
    const bool engineers = unit_class(unit) == ENGINEER_UNIT_CLASS;
    // The message's flag must agree with the unit; one that does not only
    // closes the action.
    const auto announce = [unit] {
        if (visible(unit)) {
            battle_view_hooks.VOK_center_view_on_hex(gUnitDataTable[unit].hex, unit);
            view().play_unit_event_sound(unit, UNIT_EVENT_DIG_IN, 1);
        }
    };
    // Both branches want the flag and the unit's class to agree, and the rules to allow the work.
    // If either fails, control falls through to the closing step with no digging done.
    if (engineers && p.engineer && VOK_can_engineers_work(unit)) {
        announce();
        // Taken before the work because the work can remove the engineers. If the count falls, say
        // from 40 to 39, the function must leave without closing, or it would zero the points of
        // whichever unit now has this index.
        const int count = gNumUnits;
        VOK_engineers_work(unit);
        if (gNumUnits < count) {
            // The engineers were used up: their index now names another unit.
            shell_hooks.update_main_window_title();
            battle_view_hooks.refresh_map_window(1);
            return;
        }
    } else if (!engineers && !p.engineer && VOK_can_unit_dig_in(unit)) {
        announce();
        VOK_dig_in_unit(unit, p.amount);
        VOK_morale_event_effect(unit, NO_NOTHING, 0, ME_DUG_IN);
        if (visible(unit)) {
            show_again(unit);
        }
    }
    // A unit that can still afford something stays active here; digging in does not by itself end
    // its action in this function.
    VOK_close_unit_action(unit);
    shell_hooks.update_main_window_title();
    battle_view_hooks.refresh_map_window(1);
}

void VOK_carry_out_rest(const RestPayload& p)
{
    const int unit = p.unit;
    if (!valid_unit(unit)) {
        return;
    }
    // Resting borrows CurrentUnit for the calls below. The old value is put back at the end
    // whether or not the rest was allowed, so a series of quiet rests leaves the selection as it
    // was.
    const int remembered = CurrentUnit;
    if (VOK_is_rest_allowed(unit)) {
        CurrentUnit = unit;
        // Read once before the rest, so the sound and the later showing of the unit follow the
        // same answer.
        const bool seen = visible(unit);
        if (seen && !p.quiet && !is_ai_turn()) {
            view().play_unit_event_sound(unit, UNIT_EVENT_REST, 1);
        }
        VOK_rest_unit(unit, p.amount);
        VOK_morale_event_effect(unit, NO_NOTHING, 0, ME_RESTED);
        shell_hooks.update_main_window_title();
        if (seen && !p.quiet && !is_ai_turn()) {
            show_again(unit);
        }
        // The end of turn's resupply rests units quietly: nothing is marked
        // done and no next unit is selected.
        if (!p.quiet && gUnitDataTable[unit].side == CurrentPlayer) {
            // A unit of the side not on turn can be rested too, but it is not closed, since
            // closing could mark it done and move the selection.
            VOK_close_unit_action(unit);
        }
    }
    battle_view_hooks.refresh_map_window(1);
    CurrentUnit = remembered;
}

namespace {

// The steps a rally or a boost can buy.
bool valid_steps(int steps)
{
    // Zero is a valid count: the rally or boost then costs no Army morale and adds nothing to the
    // modifier, yet still uses up the unit's points.
    if (steps >= 0 && steps <= MAX_BOOST_STEPS) {
        return true;
    }
    tarni_log(TRACE_WARNING, "A rally or boost of %d steps was not carried out", steps);
    return false;
}

}  // namespace

void VOK_carry_out_reform(const ReformPayload& p)
{
    const int unit = p.unit;
    if (!valid_unit(unit) || !valid_steps(p.steps)) {
        return;
    }
    // Payment comes after both checks, so a refused rally costs nothing. It also makes the unit
    // current for the steps that follow.
    pay_boost(unit, p.steps);
    UnitData& u = gUnitDataTable[unit];
    // State and retreat mode are reset before raise_morale_and_end repaints the unit panels, so
    // the panels are drawn from the rallied state.
    u.state = UNIT_GOOD_ORDER;
    u.retreat_mode = 0;
    raise_morale_and_end(unit, p.steps);
    if (visible(unit)) {
        play_rally_sound(unit);
    }
    request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Out of Flee",
                           "To the flag, boys!\nShow them what you are made of !\n\n%s has rallied and will reform.",
                           u.name);
    battle_view_hooks.refresh_map_window(1);
    shell_hooks.update_main_window_title();
    VOK_close_unit_action(unit);
}

// Follows the path of a rally without touching state or retreat mode. For 300 men and 2 steps the
// side pays 60 points and the modifier rises by 8 before the clamp.
void VOK_carry_out_morale_boost(const MoraleBoostPayload& p)
{
    const int unit = p.unit;
    if (!valid_unit(unit) || !valid_steps(p.steps)) {
        return;
    }
    pay_boost(unit, p.steps);
    raise_morale_and_end(unit, p.steps);
    battle_view_hooks.refresh_map_window(1);
    shell_hooks.update_main_window_title();
    VOK_close_unit_action(unit);
}

void VOK_carry_out_attach(const AttachPayload& p)
{
    if (!valid_unit(p.losing_unit) || !valid_unit(p.gaining_unit)) {
        return;
    }
    // The index goes straight into gOrgTable below, so it is tested before either unit is changed;
    // a refused order leaves the old attachment whole.
    if (p.org_index < 0 || p.org_index >= gNumOrgs) {
        tarni_log(TRACE_WARNING, "An attachment of organisation %d, which is not in the battle, was not carried out",
                  p.org_index);
        return;
    }
    UnitData& losing = gUnitDataTable[p.losing_unit];
    // The losing unit is cleared before the gaining one is set. If a message names the same unit
    // twice, it therefore ends up with the attachment rather than without it.
    losing.attached_id = NO_NOTHING;
    losing.attached_addr = NO_NOTHING;
    UnitData& gaining = gUnitDataTable[p.gaining_unit];
    // The attachment is held twice, as the organisation's id and as its index in gOrgTable. Both
    // must change together, and link_table_ids runs once both units have their new values.
    gaining.attached_id = gOrgTable[p.org_index].id;
    gaining.attached_addr = p.org_index;
    link_table_ids();
    view().select_unit_and_refresh(-1, p.gaining_unit);
    battle_view_hooks.pause(kShowAttachmentMs);
    battle_view_hooks.refresh_map_window(1);
}

void VOK_carry_out_unit_exit(const ExitPayload& p)
{
    const int unit = p.unit;
    if (!valid_unit(unit)) {
        return;
    }
    // A copy, not a reference: the table entry is gone after VOK_remove_unit, and the side is
    // still needed to rebuild the list of units to move.
    const UnitData u = gUnitDataTable[unit];
    CurrentUnit = unit;
    if (const WorldHex* h = world_hex(u.hex)) {
        // The unit's side earns what the hex is worth to it, in the scenario score and in the
        // battle statistics alike. A unit outside the world earns nothing.
        const int points = h->victory_points[u.side];
        CurrentScenario.VP[u.side] += points;
        gBattleStats.victory_pts[u.side] += points;
    }
    // Must run before the removal, while the index still names the leaving unit.
    VOK_add_losses_to_side_totals(unit, u.supply, 0, 1, 0);
    // Asked while the unit is still in the table. Getting the same unit back means there is no
    // other to go to, which -1 records.
    int next = view().get_next_unit_to_move();
    if (next == unit) {
        next = -1;
    }
    // If the side has no unit left in play after this, the removal also ends the battle through
    // the turn changeover.
    VOK_remove_unit(unit);
    battle_view_hooks.build_units_to_move_list(u.side);
    if (next < 0) {
        battle_view_hooks.refresh_map_window(1);
        return;
    }
    // If unit 12 leaves, a next unit 15 becomes 14, while a next unit 7 keeps its index.
    if (next > unit) {
        --next;  // the table closed up behind the unit that left
    }
    view().select_unit_and_refresh(-1, next);
    battle_view_hooks.VOK_center_view_on_hex(gUnitDataTable[next].hex, -1);
}

void VOK_carry_out_attack(const CombatPayload& p)
{
    if (!VOK_order_can_be_carried_out(p.unit, p.hex)) {
        return;
    }
    if (p.kind < ATTACK_FIRE || p.kind > ATTACK_CHARGE || p.boost_steps < 0 || p.boost_steps > MAX_BOOST_STEPS) {
        tarni_log(TRACE_WARNING, "An attack of kind %d with %d boost steps was not carried out", p.kind,
                  p.boost_steps);
        return;
    }
    // Raised after the refusals above and lowered before the first return below, so no path leaves
    // it set.
    combat_in_progress = 1;
    const int attacker = p.unit;
    VOK_make_unit_current(attacker);
    // Taken before the fight, since the drivers and the adjacency test need the hex the attack
    // starts from.
    const int own_hex = gUnitDataTable[attacker].hex;
    // Fire may reach a distant hex; the other kinds need the target next to the attacker now. If
    // it no longer is, no driver runs and no boost is paid, but the attacker still goes through
    // the closing step.
    const bool ok = p.kind == ATTACK_FIRE || are_hexes_adjacent(p.hex, own_hex);
    if (p.kind == ATTACK_CHARGE && ok) {
        UnitData& u = gUnitDataTable[attacker];
        // A charge has its own rate: a step costs a fifth of the men and adds 1 to the modifier.
        // For 400 men and 2 steps that is 160 points and a rise of 2.
        CurrentScenario.morale[CurrentPlayer == 1 ? 1 : 0] -= u.men * p.boost_steps / 5;
        u.morale_modifier += p.boost_steps;
        VOK_clamp_morale_modifier(attacker);
        gChargeOrdered = 1;
    }
    // Every kind takes its fire choices from the message: the set-up reads
    // the counter-battery and spread choices whatever the kind, and values
    // left from an earlier attack would differ between the machines.
    for (int i = 0; i < 5; ++i) {
        fire_values[i] = p.fire_values[i];
    }
    // Combat can remove units and shift the table, so the attacker's index is read back from
    // gAttack after a driver has run. Without a driver the original index stands.
    int after = attacker;
    if ((p.kind == ATTACK_MELEE || p.kind == ATTACK_CHARGE) && ok) {
        VOK_do_the_combat_melee(attacker, own_hex, p.hex, p.kind);
        after = gAttack.attacker_num[0];
    } else if (p.kind == ATTACK_FIRE) {
        VOK_do_the_combat_fire(attacker, own_hex, p.hex);
        after = gAttack.attacker_num[0];
    } else if (p.kind == ATTACK_CLOSE_FIRE && ok) {
        VOK_do_the_combat_close(attacker, own_hex, p.hex);
        after = gAttack.attacker_num[0];
    }
    combat_in_progress = 0;
    shell_hooks.update_main_window_title();
    // The attacker may not have survived; then there is no unit to select or finish.
    if (!is_formula_unit(after)) {
        return;
    }
    // Written out instead of calling VOK_close_unit_action because an attacker with points left is
    // also selected again.
    if (VOK_unit_has_moves_left(after)) {
        battle_view_hooks.select_unit_and_refresh(-1, after);
        return;
    }
    VOK_finish_unit_action(after);
}
