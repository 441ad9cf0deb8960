// Builders and handlers of the unit-action messages, and the undo of a held
// action. Each handler marks the action as running while it works, so the
// computer player's step waits for it.
#include "rules/vok/unit_actions.h"

#include <cstdint>
#include <cstring>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/sound_rows.h"
#include "data/vok/vok_records.h"
#include "data/vok/vok_tables.h"
#include "platform/machine_state.h"
#include "platform/random.h"
#include "rules/message_layer.h"
#include "rules/vok/leader_replacement.h"
#include "rules/vok/morale_modifier.h"
#include "rules/vok/movement.h"
#include "rules/vok/retreat.h"
#include "rules/vok/unit_orders.h"

namespace {

// The message-bar text of the computer's moves, "Enemy Troops Moving".
constexpr int kEnemyMovingText = 494;

// Sets gActionRunning for the life of a handler.
struct ActionRunning {
    ActionRunning() { gActionRunning = 1; }
    ~ActionRunning() { gActionRunning = 0; }
    ActionRunning(const ActionRunning&) = delete;
    ActionRunning& operator=(const ActionRunning&) = delete;
};

// The state a held action may change beyond its unit's record.
struct UndoState {
    std::uint32_t rules_seed;
    int hex;  // the unit's hex, with its unit lists
    int num_units;
    int unit_num[MAX_UNITS_PER_HEX];
    int unit_ids[MAX_UNITS_PER_HEX];
    int spotted[VOK_MAX_UNITS];
    // An attachment changes two units: the other one's record, or -1.
    int other_unit;
    UnitData other_copy;
};
UndoState g_undo;
LOCAL_STATE(g_undo);

GameMessage unit_message(char letter, int unit, int all_machines)
{
    GameMessage m = blank_game_message(letter, unit);
    m.set_recipients(all_machines ? TO_ALL_MACHINES : TO_THIS_MACHINE);
    return m;
}

bool visible(int unit)
{
    return battle_view_hooks.VOK_is_unit_visible(unit) != 0;
}

// The unit becomes the current unit, with its hex; the view follows it when
// it may be seen.
void make_current(int unit)
{
    CurrentHex = gUnitDataTable[unit].hex;
    VOK_make_unit_current(unit);
}

}  // namespace

GameMessage make_move_message(int unit, int hex, int approach, int all_machines, int replace_leader, int budget)
{
    GameMessage m = unit_message('M', unit, all_machines);
    encode_payload(MovePayload{unit, hex, approach, replace_leader, budget}, m);
    return m;
}

GameMessage make_formation_message(int unit, int all_machines)
{
    GameMessage m = unit_message('F', unit, all_machines);
    encode_payload(FormationPayload{unit}, m);
    return m;
}

void handle_move_message(const MovePayload& p)
{
    if (!VOK_order_can_be_carried_out(p.unit, p.hex)) {
        return;
    }
    // A unit that stands in no hex's list (yet to arrive, or taken off the
    // map) has nowhere to move from: the message is dropped, alike on every machine.
    const int from = gUnitDataTable[p.unit].hex;
    if (!world_hex(from) || VOK_find_unit_in_hex_list(p.unit, from / 100, from % 100) < 0) {
        return;
    }
    ActionRunning running;
    if (is_ai_turn()) {
        battle_view_hooks.show_message_bar_text(kEnemyMovingText);
    }
    make_current(p.unit);
    if (p.replace_leader) {
        VOK_replace_wounded_leader(p.unit);
    }
    gUnitDataTable[p.unit].dug_in = 0;
    VOK_take_retreat_mode_from_move(p);
    int moved = 0;
    // The computer's budget comes with the message, so that every machine gives it.
    gPendingMoveBudget = p.budget;
    VOK_move_unit_along_path(p.unit, p.hex, 0, 0, 0, &moved);
    gPendingMoveBudget = -1;
    VOK_morale_event_effect(p.unit, NO_NOTHING, 0, ME_MOVED);
    battle_view_hooks.redraw_hex(p.hex);
    VOK_close_unit_action(p.unit);
}

void handle_formation_message(const FormationPayload& p)
{
    if (!VOK_order_can_be_carried_out(p.unit, NO_NOTHING)) {
        return;
    }
    ActionRunning running;
    make_current(p.unit);
    if (visible(p.unit)) {
        battle_view_hooks.play_unit_event_sound(p.unit, UNIT_EVENT_FORMATION, 1);
    }
    VOK_change_formation(p.unit, 1);
    VOK_close_unit_action(p.unit);
}

void handle_combat_message(const CombatPayload& p)
{
    ActionRunning running;
    VOK_carry_out_attack(p);
}
void handle_dig_in_message(const DigInPayload& p)
{
    ActionRunning running;
    VOK_carry_out_dig_in(p);
}
void handle_rest_message(const RestPayload& p)
{
    ActionRunning running;
    VOK_carry_out_rest(p);
}
void handle_reform_message(const ReformPayload& p)
{
    ActionRunning running;
    VOK_carry_out_reform(p);
}
void handle_morale_boost_message(const MoraleBoostPayload& p)
{
    ActionRunning running;
    VOK_carry_out_morale_boost(p);
}
void handle_attach_message(const AttachPayload& p)
{
    ActionRunning running;
    VOK_carry_out_attach(p);
}
void handle_unit_exit_message(const ExitPayload& p)
{
    ActionRunning running;
    VOK_carry_out_unit_exit(p);
}

void keep_undo_state(int unit)
{
    g_undo.rules_seed = get_rules_random_seed();
    g_undo.hex = -1;
    g_undo.num_units = 0;
    for (int i = 0; i < gNumUnits && i < VOK_MAX_UNITS; ++i) {
        g_undo.spotted[i] = gUnitDataTable[i].spotted;
    }
    const WorldHex* h = unit >= 0 && unit < gNumUnits ? world_hex(gUnitDataTable[unit].hex) : nullptr;
    if (h) {
        g_undo.hex = gUnitDataTable[unit].hex;
        g_undo.num_units = h->num_units;
        std::memcpy(g_undo.unit_num, h->unit_num, sizeof g_undo.unit_num);
        std::memcpy(g_undo.unit_ids, h->unit_ids, sizeof g_undo.unit_ids);
    }
    g_undo.other_unit = -1;
    if (gHeldMessage.type() == 'C') {
        const AttachPayload p = decode_payload<AttachPayload>(gHeldMessage);
        const int other = p.losing_unit == unit ? p.gaining_unit : p.losing_unit;
        if (other != unit && other >= 0 && other < gNumUnits) {
            g_undo.other_unit = other;
            g_undo.other_copy = gUnitDataTable[other];
        }
    }
}

int undo_held_message()
{
    // The held action must have been carried out here before it can be
    // taken back; its own steps may still forward it.
    if (held_message_pending && !game_message_queue_empty()) {
        process_game_messages();
    }
    if (!held_message_pending || !game_message_queue_empty()) {
        return 0;
    }
    held_message_pending = 0;
    const int unit = gHeldMessage.unit();
    if (unit < 0 || unit >= gNumUnits) {
        return 0;
    }
    UnitData& u = gUnitDataTable[unit];
    if (u.hex != gHeldUnitCopy.hex) {
        const int place = VOK_find_unit_in_hex_list(unit, u.arrx, u.arry);
        if (place >= 0) {
            VOK_remove_unit_from_hex_list(unit, place, u.arrx, u.arry, 0);
        }
        if (WorldHex* h = g_undo.hex == gHeldUnitCopy.hex ? world_hex(g_undo.hex) : nullptr) {
            h->num_units = g_undo.num_units;
            std::memcpy(h->unit_num, g_undo.unit_num, sizeof h->unit_num);
            std::memcpy(h->unit_ids, g_undo.unit_ids, sizeof h->unit_ids);
        }
    }
    u = gHeldUnitCopy;
    if (g_undo.other_unit >= 0 && g_undo.other_unit < gNumUnits) {
        gUnitDataTable[g_undo.other_unit] = g_undo.other_copy;
        link_table_ids();
    }
    for (int i = 0; i < gNumUnits && i < VOK_MAX_UNITS; ++i) {
        gUnitDataTable[i].spotted = g_undo.spotted[i];
    }
    seed_rules_random(g_undo.rules_seed);
    // The held action took the last place of the game's sequence here, and
    // none at the other machines, which never got it.
    if (gHeldMessageTookPlace) {
        --gMessageSequence;
        gHeldMessageTookPlace = 0;
    }
    CurrentUnit = unit;
    CurrentHex = u.hex;
    battle_view_hooks.select_unit_and_refresh(-1, unit);
    battle_view_hooks.repaint_small_windows();
    return 1;
}
