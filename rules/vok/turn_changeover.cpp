// The vok turn changeover and the start and end of each side's part.
#include "rules/vok/turn_changeover.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/battle_state.h"
#include "data/calendar.h"
#include "data/game_state.h"
#include "data/hex_occupancy.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/question_box.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/sound_rows.h"
#include "data/vok/vok_support.h"
#include "data/vok/vok_tables.h"
#include "platform/clock.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/sound_pump.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "rules/battle_result.h"
#include "rules/frame_lock.h"
#include "rules/message_layer.h"
#include "rules/vok/command_range.h"
#include "rules/vok/formula_support.h"
#include "rules/vok/game_saves.h"
#include "rules/vok/line_of_sight.h"
#include "rules/vok/morale_modifier.h"
#include "rules/vok/rest_and_supply.h"
#include "rules/vok/retreat.h"
#include "rules/vok/unit_orders.h"
#include "rules/vok/victory_points.h"

int gEndTurnResupplyAmount = SUPPLY_FULL;
int gFirstTurnAfterBriefing = 0;
SCRATCH_STATE(gEndTurnResupplyAmount);
LOCAL_STATE(gFirstTurnAfterBriefing);

namespace {

// Battles ended since the start: a changeover that finds it raised while it
// ran knows that what it carried out (a message, a flight, a removal) has
// ended the battle already.
int g_battles_ended = 0;
SCRATCH_STATE(g_battles_ended);

constexpr int kNightClass = 1;
constexpr int kDawnClass = 2;
constexpr int kDuskClass = 3;

constexpr int kSaveAsCommand = 40143;

int light_class(int time)
{
    if (time < 0 || time >= gNumTurnTimes) {
        return 0;
    }
    return gTurnTimes[static_cast<std::size_t>(time)].night;
}

int last_turn()
{
    return turns_between_dates(CurrentScenario.first, CurrentScenario.last);
}

// The new state is stored first; the shell rebuilds the screen from it.
void change_phase(int old_state, int new_state)
{
    CurrentPhase = new_state;
    shell_hooks.change_phase(old_state, new_state);
}

// Whether this machine shows the notices of the side to move: alone, or where
// the side is played.
bool notices_here(int side)
{
    return side_played_at_this_machine(side) != 0;
}

// A unit that the end-of-turn resupply rests: in good order, on the map, it
// did nothing this part, and its ground lets it rest.
bool rests_at_end_of_part(int unit)
{
    const UnitData& u = gUnitDataTable[unit];
    return u.side == CurrentPlayer && u.state == UNIT_GOOD_ORDER && u.arrival_turn == 0 &&
           u.move_points == unit_type(unit).movement && VOK_is_rest_allowed(unit);
}

int count_end_of_part_rests()
{
    int n = 0;
    for (int i = 0; i < gNumUnits; ++i) {
        n += rests_at_end_of_part(i) ? 1 : 0;
    }
    return n;
}

// The computer's own level on a single machine: the most its supply allows.
int computer_resupply_level()
{
    const int allowed = CurrentScenario.supply[CurrentPlayer == 1 ? 1 : 0] / 4;
    for (const int level : {SUPPLY_OVER, SUPPLY_FULL, SUPPLY_HALF, SUPPLY_QUARTER}) {
        if (VOK_resupply_cost(-1, level) < allowed) {
            return level;
        }
    }
    return SUPPLY_NONE;
}

// Carries out the queued messages in order until this many rest messages
// have run: the machine that sent them has them queued, the other machine
// waits for them on the link. Messages after them stay queued for later.
void carry_out_end_of_part_rests(int expected)
{
    int done = 0;
    while (done < expected) {
        service_sound();
        shell_hooks.update_edge_scroll();
        shell_hooks.control_repeat_tick();
        const char letter = carry_out_next_game_message();
        if (letter == 'R') {
            ++done;
        } else if (letter == 0 && !link_hooks.wait_for_message()) {
            tarni_log(TRACE_WARNING, "End of turn: %d of %d rest messages never came", expected - done, expected);
            return;
        }
    }
}

// The notice that the part begins, for the player who gives its orders.
void show_turn_notice()
{
    const bool computer_side = is_ai_game_type() != 0;
    bool shown = false;
    if (modem_game) {
        shown = LocalSide == CurrentPlayer;
    } else if (computer_side) {
        shown = AutoPlay == 0;
    } else {
        shown = notices_here(CurrentPlayer);
    }
    if (!shown) {
        return;
    }
    const char* line = CurrentPlayer == 0 ? "Confederate Commander:  Prepare to issue orders."
                                          : "Union Commander:  Prepare to issue orders.";
    request_message_choice(QUESTION_TIME_RAN_OUT, ASK_THIS_MACHINE, BOX_TYPE_OK, "", "%s\n\nTurn %d out of %d\n", line,
                           currentturn, last_turn());
}

void play_time_of_day_sound()
{
    switch (light_class(currenttime)) {
    case kNightClass:
        battle_view_hooks.play_sound_effect(SFX_NIGHT, 1);
        break;
    case kDawnClass:
        battle_view_hooks.play_sound_effect(SFX_DAWN, 1);
        break;
    case kDuskClass:
        battle_view_hooks.play_sound_effect(SFX_DUSK, 1);
        break;
    default:
        break;
    }
}

// The next part, or after the second part the end test and the next turn.
// Returns 1 when the battle ended.
int change_part()
{
    if (currentpart == 0) {
        currentpart = 1;
        BattlePhase = PHASE_SECOND_PART;
        CurrentPlayer = CurrentScenario.first_player != 0 ? 0 : 1;
        return 0;
    }
    if (VOK_check_end_of_battle()) {
        return 1;
    }
    ++currentturn;
    CurrentPlayer = CurrentScenario.first_player;
    currenttime = gNumTurnTimes > 0 ? (currenttime + 1) % gNumTurnTimes : 0;
    BattlePhase = PHASE_FIRST_PART;
    currentpart = 0;
    return 0;
}

// Who moves now: the computer by the kind of game on a single machine, the
// other machine where the side is not played here.
void decide_who_moves()
{
    AutoPlay = 0;
    if (gNumMachines >= 2) {
        AutoPlay = side_played_at_this_machine(CurrentPlayer) ? 0 : 1;
        return;
    }
    const int plain_type = GameType >= GAME_TYPE_CAMPAIGN ? GameType - GAME_TYPE_CAMPAIGN : GameType;
    if ((plain_type == GAME_TYPE_COMPUTER_SIDE_1 && currentpart == 1) ||
        (plain_type == GAME_TYPE_COMPUTER_SIDE_0 && currentpart == 0) || plain_type == GAME_TYPE_COMPUTER_BOTH) {
        AutoPlay = 1;
    }
}

}  // namespace

int VOK_side_eliminated(int side, int own)
{
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& u = gUnitDataTable[i];
        const bool counted = own ? u.side == side : u.side != side;
        if (counted && u.state != UNIT_KILLED) {
            return 0;
        }
    }
    return 1;
}

int VOK_light_changed()
{
    const int previous = currenttime == 0 ? gNumTurnTimes - 1 : currenttime - 1;
    const bool was_night = light_class(previous) == kNightClass;
    const bool is_night = light_class(currenttime) == kNightClass;
    return was_night != is_night ? 1 : 0;
}

void VOK_reset_units_for_new_turn(int)
{
    for (int i = 0; i < gNumUnits; ++i) {
        UnitData& u = gUnitDataTable[i];
        u.status_flags &= ~UNIT_TURN_RESET_FLAGS;
        u.move_points = unit_type(i).movement;
        u.combats_this_turn = 0;
        for (std::int8_t& mark : u.attacked_from) {
            mark = 0;
        }
    }
}

int VOK_arrivals_due(int side, int turn)
{
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& u = gUnitDataTable[i];
        if (u.side == side && u.arrival_turn != 0 && u.arrival_turn <= turn) {
            return 1;
        }
    }
    return 0;
}

void VOK_format_arrival_line(int unit, int blocked)
{
    const UnitData& u = gUnitDataTable[unit];
    // A second name that says nothing more (empty, or the name again) is not
    // given in brackets after the name.
    const bool second = u.name2[0] != '\0' && std::strcmp(u.name2, u.name) != 0;
    if (blocked) {
        char hex[16];
        (void)std::snprintf(hex, sizeof hex, "%d", u.hex);
        if (second) {
            (void)std::snprintf(dbfr, sizeof dbfr,
                                "%s ( %s) was unable to enter at hex %s\nbecause it was blocked by other units.",
                                u.name, u.name2, hex);
        } else {
            (void)std::snprintf(dbfr, sizeof dbfr,
                                "%s was unable to enter at hex %s\nbecause it was blocked by other units.", u.name,
                                hex);
        }
    } else if (second) {
        (void)std::snprintf(dbfr, sizeof dbfr, "%s (%s), %s has arrived.", u.name, u.name2, unit_type(unit).name);
    } else {
        (void)std::snprintf(dbfr, sizeof dbfr, "%s, %s has arrived.", u.name, unit_type(unit).name);
    }
}

int VOK_place_arriving_reinforcements(int side, int turn, int)
{
    if (!VOK_arrivals_due(side, turn)) {
        return 1;
    }
    std::string report;
    int last_entered = -1;
    for (int i = 0; i < gNumUnits; ++i) {
        UnitData& u = gUnitDataTable[i];
        if (u.side != side || u.arrival_turn == 0 || u.arrival_turn > turn) {
            continue;
        }
        // The test is made in the marching formation; the unit keeps its own.
        UnitData trial = u;
        trial.formation = 0;
        int x = -1;
        int y = -1;
        bool room = false;
        if (world_hex(u.hex)) {
            int own_x = -1;
            int own_y = -1;
            split_hex_num(u.hex, &own_x, &own_y);
            x = own_x;
            y = own_y;
            room = CanStackUnitHere(x, y, trial, 0) != 0;
            for (int d = 0; d < 6 && !room; ++d) {
                room = get_neighbour_xy(own_x, own_y, &x, &y, d) >= 0 && CanStackUnitHere(x, y, trial, 0);
            }
        }
        if (room) {
            u.hex = make_hex_num(x, y);
            u.arrx = x;
            u.arry = y;
            u.arrival_turn = 0;
            update_hex_links(x, y);
            battle_view_hooks.redraw_hex(u.hex);
            last_entered = i;
        }
        VOK_format_arrival_line(i, room ? 0 : 1);
        report += dbfr;
        report += "\n";
    }
    if (last_entered >= 0) {
        VOK_make_unit_current(last_entered);
    }
    battle_view_hooks.refresh_map_window(1);
    if (notices_here(side)) {
        request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Fresh troops are here!", "%s",
                               report.c_str());
    }
    return 1;
}

namespace {

// The rests of the end of a part, sent from the machine where the side is
// played. A battle can rest more units than the queue holds, so while it is
// full the oldest queued message is carried out first; *done counts the rests
// carried out so.
int send_end_of_part_rests(int* done)
{
    const bool computer_here = gNumMachines <= 1 && AutoPlay == 1;
    const int level = computer_here ? computer_resupply_level() : gEndTurnResupplyAmount;
    service_sound();
    // Every machine knows which units rest; the orders go out once, from the
    // machine where the side is played.
    if (gNumMachines >= 2 && !side_played_at_this_machine(CurrentPlayer)) {
        return level;
    }
    for (int i = 0; i < gNumUnits; ++i) {
        if (rests_at_end_of_part(i)) {
            while (game_message_queue_full()) {
                const char letter = carry_out_next_game_message();
                if (letter == 0) {
                    break;  // nothing can be carried out here; the send reports the full queue
                }
                *done += letter == 'R' ? 1 : 0;
            }
            send_game_message(make_rest_message(i, level, 1, 1));
        }
    }
    return level;
}

}  // namespace

int VOK_end_of_turn_resupply(int)
{
    int done = 0;
    return send_end_of_part_rests(&done);
}

void VOK_finish_side_part(int finish)
{
    VOK_place_arriving_reinforcements(CurrentPlayer, currentturn, finish);
    const int rests = count_end_of_part_rests();
    int done = 0;
    send_end_of_part_rests(&done);
    carry_out_end_of_part_rests(rests - done);
}

void VOK_start_side_part(int side, int finish)
{
    if (!gLoading) {
        VOK_place_arriving_reinforcements(side, currentturn, finish);
        VOK_reset_units_for_new_turn(finish);
        update_command_range_flags();
    }
    if (!VOK_side_eliminated(CurrentPlayer, 1) && is_ai_game_type() && AutoPlay && gNumMachines < 2) {
        ai_hooks.setup_ai_turn();
    }
}

int VOK_first_unit_to_order(int side)
{
    for (int i = 0; i < gNumUnits; ++i) {
        const UnitData& u = gUnitDataTable[i];
        if (u.side == side && u.arrival_turn == 0 && u.state != UNIT_KILLED && u.state != UNIT_LEAVING &&
            world_hex(u.hex)) {
            return i;
        }
    }
    return -1;
}

int VOK_check_end_of_battle()
{
    // A battle whose turn has gone past its last one ends too.
    const bool last_part_over = currentpart == 1 && currentturn >= last_turn() && BattlePhase != PHASE_SPARE_945;
    if (VOK_side_eliminated(CurrentPlayer, 1) || VOK_side_eliminated(CurrentPlayer, 0) || last_part_over) {
        VOK_end_battle();
        return 1;
    }
    return 0;
}

void VOK_end_battle()
{
    ++g_battles_ended;
    // Over on every machine at once, whichever screen each goes on to.
    BattlePhase = PHASE_BATTLE_RESULT;
    CurrentPlayer = 0;
    AutoPlay = 0;
    if (frame_disabled()) {
        enable_frame(nullptr);
    }
    shell_hooks.hide_menu_bar();
    // Booked here, from the end's game message, on every machine alike and
    // before anything is offered: a save made at the end holds the battle
    // with its result booked, and its reload books nothing twice.
    (void)compute_battle_result();
    if (campaigngame) {
        campaign_battle_over = 1;
        // The offer is made where the side asked is played: that machine goes
        // on to the result through the save, the other one at once.
        if (side_played_at_this_machine(CurrentPlayer) &&
            request_message_choice(QUESTION_GENERAL, ASK_SIDE_TO_MOVE, BOX_TYPE_YES_NO, "",
                                   "The smoke has cleared, General.\nDo you wish to save the game\nbefore proceeding "
                                   "to the campaign screens\nand re-equipping your army?") == BOX_YES) {
            shell_hooks.send_menu_command(kSaveAsCommand);
            return;
        }
    }
    change_phase(CurrentPhase, BattlePhase);
}

namespace {

// The end of the part in play: the side's arrivals and rests, the decay of
// its morale modifiers and the points of the hexes it holds.
void finish_part(int finish)
{
    if (!gLoading) {
        VOK_update_spotting_both_sides();
        VOK_finish_side_part(finish);
        for (int i = 0; i < gNumUnits; ++i) {
            if (gUnitDataTable[i].side == CurrentPlayer && gUnitDataTable[i].morale_modifier != 0) {
                VOK_decay_morale_modifier(i);
                service_sound();
            }
        }
    }
    EnemyHex = CurrentHex = EnemyUnit = CurrentUnit = -1;
    service_sound();
    if (!gLoading) {
        add_hold_victory_points(CurrentPlayer);
    }
}

// The screen of the new part: the art of a change of light, the battle screen
// rebuilt, the title and the sound of the time of day.
void rebuild_screen(int old_phase)
{
    if (currentpart == 0 && VOK_light_changed()) {
        battle_view_hooks.reload_light_art();
    }
    battle_view_hooks.redraw_main_screen();
    const bool enabled_for_rebuild = frame_disabled();
    if (enabled_for_rebuild) {
        shell_hooks.enable_top_level_window(true);
    }
    change_phase(old_phase, BattlePhase);
    if (enabled_for_rebuild) {
        shell_hooks.enable_top_level_window(false);
    }
    battle_view_hooks.refresh_map_window(1);
    service_sound();
    battle_view_hooks.repaint_unit_panels();
    shell_hooks.update_main_window_title();
    play_time_of_day_sound();
}

// The notices of the new part, and the clock of its time limit.
void announce_part()
{
    if (gFirstTurnAfterBriefing && is_ai_game_type() && AutoPlay) {
        request_message_choice(QUESTION_TIME_RAN_OUT, ASK_SIDE_NOT_TO_MOVE, BOX_TYPE_OK, "",
                               "Enemy troop movements detected!\nPlease wait while we gather intelligence.");
    }
    gFirstTurnAfterBriefing = 0;
    show_turn_notice();
    if (time_limit != 0) {
        gPartStartTime = get_wall_time_ms() / 1000;
        shell_hooks.start_part_timer();
    }
}

}  // namespace

void VOK_end_side_turn(int finish)
{
    const int old_phase = CurrentPhase;
    const int battles_ended = g_battles_ended;
    service_sound();
    finish_part(finish);
    if (g_battles_ended != battles_ended) {
        return;  // a message carried out meanwhile ended the battle
    }

    int ended = change_part();
    if (GameType == GAME_TYPE_HOT_SEAT) {
        humanside = CurrentPlayer;
    }
    // A side left without units ends the battle, whichever side it is.
    if (!ended && (VOK_side_eliminated(CurrentPlayer, 1) || VOK_side_eliminated(CurrentPlayer, 0))) {
        ended = 1;
        VOK_end_battle();
    }
    if (ended) {
        if (frame_disabled()) {
            enable_frame(nullptr);
        }
        AutoPlay = 0;
        battle_view_hooks.refresh_map_window(1);
        if (!gLoading) {
            autosave_recent_game();
        }
        return;
    }

    const bool keep_disabled = lock_input_for_who_moves(decide_who_moves);
    rebuild_screen(old_phase);
    if (gLoading) {
        // A start or a load: the part's notices stand over the player's army,
        // not over wherever the map was left.
        battle_view_hooks.center_view_on_army();
    }
    announce_part();
    if (!gLoading) {
        VOK_flee_routed_units(CurrentPlayer);
    }
    if (g_battles_ended != battles_ended) {
        battle_view_hooks.refresh_map_window(1);
        return;  // the flight took the side's last unit away
    }
    VOK_start_side_part(CurrentPlayer, finish);

    battle_view_hooks.build_units_to_move_list(CurrentPlayer);
    const int first = VOK_first_unit_to_order(CurrentPlayer);
    CurrentUnit = first;
    if (first >= 0) {
        VOK_make_unit_current(first);
    }
    VOK_update_spotting_both_sides();
    battle_view_hooks.select_current_unit();
    if (keep_disabled && frame_enabled()) {
        shell_hooks.enable_top_level_window(false);
    }
    if (first < 0) {
        if (notices_here(CurrentPlayer)) {
            request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "ILLEGAL ACTION",
                                   "Sir, there are no more troops to\nissue orders to! We must sit\n tight until our "
                                   "reinforcements arrive.");
        }
        VOK_end_side_turn(-1);  // the next part, which saves the game itself
        return;
    }
    battle_view_hooks.refresh_map_window(1);
    if (!gLoading) {
        autosave_recent_game();
    }
}

void reset_turn_changeover()
{
    gEndTurnResupplyAmount = SUPPLY_FULL;
    gFirstTurnAfterBriefing = 0;
}
