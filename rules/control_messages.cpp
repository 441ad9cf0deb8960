// Builders and handlers of the game-control, chat and end-of-turn messages,
// and the return to the title screen; the screens the sub-operations drive
// answer through the shell's hooks.
#include "rules/control_messages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/saved_game.h"
#include "data/vok/vok_records.h"
#include "platform/machine_state.h"
#include "platform/trace_log.h"
#include "rules/campaign_steps.h"
#include "rules/combat_state.h"
#include "rules/list_start.h"
#include "rules/message_layer.h"
#include "rules/rule_engine.h"
#include "rules/vok/game_saves.h"
#include "rules/vok/turn_changeover.h"
#include "rules/vok/weapon_purchase.h"

namespace {

GameMessage control_message(int sub_op, int recipients)
{
    GameMessage m = blank_game_message('G', NO_NOTHING);
    m.set_int(12, sub_op);
    m.set_recipients(recipients);
    return m;
}

GameMessage named_control_message(int sub_op, int value, const char* name)
{
    GameMessage m = control_message(sub_op, TO_OTHER_MACHINES);
    auto p = decode_payload<GameControlPayload>(m);
    p.raw[0] = static_cast<std::uint8_t>(value);
    p.set_name(name ? name : "");
    encode_payload(p, m);
    return m;
}

void enter_screen_state(int state)
{
    const int old_state = CurrentPhase;
    CurrentPhase = state;
    shell_hooks.change_phase(old_state, state);
}

bool in_list_state()
{
    return CurrentPhase == PHASE_BATTLE_LIST || CurrentPhase == PHASE_CAMPAIGN_LIST;
}

bool in_battle()
{
    return BattlePhase == PHASE_FIRST_PART || BattlePhase == PHASE_SECOND_PART || BattlePhase == PHASE_BATTLE_RESULT;
}

// 1 from this machine's New game until the battle choice it asked for comes:
// only then does a battle in play give way to the choice.
int g_leaving_game = 0;
LOCAL_STATE(g_leaving_game);

bool may_go_to_battle_choice()
{
    return g_leaving_game || CurrentPhase == PHASE_TITLE_MENU || CurrentPhase == PHASE_START_UP || in_list_state() ||
           !in_battle();
}

void enter_battle_choice()
{
    g_leaving_game = 0;
    // The lists come before any battle: no battle's engine is in play there.
    forget_battle_engine_choice();
    forget_scenario_check();
    link_hooks.battle_choice_started();
    enter_screen_state(PHASE_BATTLE_LIST);
}

// Every machine leaves the game in play, at once, for the battle choice.
void leave_game_for_battle_choice()
{
    BattlePhase = 0;
    AutoPlay = 0;
    shell_hooks.show_game_cursor(1);
    shell_hooks.enable_top_level_window(true);
    enter_battle_choice();
}

constexpr int kMaxPlayLevel = 2;
// The longest time limit of a part, in minutes, that the Options offer.
constexpr int kMaxTimeLimit = 30;
constexpr int kMaxBaseNameLength = 8;
constexpr int kMaxExtensionLength = 3;

// The save and load take only plain base names; anything else is logged.
bool saved_game_name_taken(const char* name, const char* what)
{
    if (is_saved_game_base_name(name)) {
        return true;
    }
    tarni_log(TRACE_WARNING, "%s of a saved game refused: \"%.12s\" is not a plain name of 8 letters and digits", what,
              name);
    return false;
}

void note_not_built(int sub_op)
{
    tarni_log(TRACE_GENERAL, "Game control %d: its screen is not built yet", sub_op);
}

}  // namespace

GameMessage make_game_control_message(int sub_op, int b17, int b18, int b19, int b20)
{
    GameMessage m = control_message(sub_op, sub_op == GC_FILE_CHECK ? TO_OTHER_MACHINES : TO_ALL_MACHINES);
    m.bytes[17] = static_cast<std::uint8_t>(b17);
    m.bytes[18] = static_cast<std::uint8_t>(b18);
    m.bytes[19] = static_cast<std::uint8_t>(b19);
    m.bytes[20] = static_cast<std::uint8_t>(b20);
    return m;
}

GameMessage make_list_choice_message(int value, const char* name)
{
    return named_control_message(GC_LIST_CHOICE, value, name);
}

GameMessage make_options_message()
{
    GameMessage m = make_game_control_message(GC_OPTIONS, play_level, FOW, (LOF & 1) | ((LOS & 1) << 1), time_limit);
    // The victory weights of the host's settings score the game on every machine.
    m.set_int(24, gSettingsVictoryWeights[0]);
    m.set_int(28, gSettingsVictoryWeights[1]);
    return m;
}

GameMessage make_file_check_message(int b16, int b17, const char* name)
{
    GameMessage m = named_control_message(GC_FILE_CHECK, b16, name);
    m.bytes[17] = static_cast<std::uint8_t>(b17);
    return m;
}

GameMessage make_save_game_message(const char* name)
{
    return named_control_message(GC_SAVE_GAME, 0, name);
}

GameMessage make_load_saved_game_message(const char* name)
{
    return named_control_message(GC_LOAD_GAME, 0, name);
}

GameMessage make_start_briefed_message(const char* base_name)
{
    GameMessage m = named_control_message(GC_START_BRIEFED, 0, base_name);
    m.set_recipients(TO_ALL_MACHINES);
    return m;
}

GameMessage make_chat_message(const char* line)
{
    GameMessage m = blank_game_message('K', NO_NOTHING);
    ChatPayload p{};
    if (line) {
        std::strncpy(p.line, line, sizeof p.line - 1);
    }
    p.side = static_cast<std::int8_t>(humanside);
    encode_payload(p, m);
    m.set_recipients(TO_ALL_MACHINES);
    return m;
}

GameMessage make_end_turn_message(int side, int amount)
{
    GameMessage m = blank_game_message('T', NO_NOTHING);
    encode_payload(EndTurnPayload{side, amount}, m);
    m.set_recipients(TO_ALL_MACHINES);
    return m;
}

GameMessage make_load_refused_message(const char* name)
{
    GameMessage m = named_control_message(GC_LOAD_REFUSED, 0, name);
    m.bytes[17] = static_cast<std::uint8_t>(net_guest);
    m.set_recipients(TO_ALL_MACHINES);
    return m;
}

GameMessage make_question_answer_message(int message_id, int answer)
{
    GameMessage m = control_message(GC_QUESTION_ANSWER, TO_OTHER_MACHINES);
    m.set_int(16, message_id);
    m.set_int(20, answer);
    return m;
}

int send_end_of_turn(int side, int amount)
{
    // Asked before the message goes out, so that a cancel leaves no end of
    // turn in the e-mail file.
    if (gSessionType == SESSION_EMAIL && !link_hooks.email_save_name_ready()) {
        tarni_log(TRACE_GENERAL, "End of turn cancelled: the e-mail game has no save name");
        return 0;
    }
    send_game_message(make_end_turn_message(side, amount));
    return 1;
}

void broadcast_save_game(const char* name)
{
    if (gNumMachines > 1) {
        send_game_message(make_save_game_message(name));
    }
}

void broadcast_load_saved_game(const char* name)
{
    if (gNumMachines > 1) {
        send_game_message(make_load_saved_game_message(name));
    }
}

void go_to_new_game(int how)
{
    if (how == 1) {
        g_leaving_game = 1;
        AutoPlay = 0;
        shell_hooks.show_game_cursor(1);
        shell_hooks.enable_top_level_window(true);
        send_game_message(make_game_control_message(GC_BATTLE_CHOICE, 0, 0, 0, 0));
    } else if (how == 0) {
        time_limit = 0;
        CurrentPlayer = 0;
        tarni_log(TRACE_GENERAL, "PM new game");
        shell_hooks.hide_menu_bar();
        GameType = GAME_TYPE_UNDECIDED;
        // The title screen's state; its screen comes with the title's module.
        enter_screen_state(PHASE_TITLE_MENU);
        AutoPlay = 0;
        shell_hooks.show_game_cursor(1);
        shell_hooks.enable_top_level_window(true);
    }
}

void start_online_battle_selection()
{
    const int kind = gSessionType;
    forget_scenario_check();
    link_hooks.close_network_link();
    enter_screen_state(PHASE_TITLE_MENU);
    // Through the online service both players wait at the title for the
    // service's next game, which sends them to the battle choice again.
    if (kind == SESSION_SERVICE && link_hooks.wait_for_next_service_game()) {
        send_game_message(make_game_control_message(GC_BATTLE_CHOICE, 0, 0, 0, 0));
    }
    shell_hooks.leave_battle_selection();
}

void remote_start_chosen_battle(const GameControlPayload& p)
{
    // The e-mail game's start was carried out at the machine that chose;
    // the reader pauses at this message and the player starts by hand.
    if (gSessionType != SESSION_EMAIL) {
        carry_out_start_message(p);
    }
}

void leave_email_game()
{
    link_hooks.close_network_link();
    go_to_new_game(0);
}

bool is_saved_game_base_name(const char* name)
{
    if (name == nullptr || !is_plain_file_name(name)) {
        return false;
    }
    const char* dot = std::strchr(name, '.');
    const std::size_t base = dot ? static_cast<std::size_t>(dot - name) : std::strlen(name);
    const std::size_t extension = dot ? std::strlen(dot + 1) : 0;
    return base <= kMaxBaseNameLength && extension <= kMaxExtensionLength;
}

bool is_host_only_game_control(const GameMessage& m)
{
    if (m.type() != 'G') {
        return false;
    }
    switch (m.get_int(12)) {
    case GC_SIDE_BUTTON:
    case GC_OPTIONS:
    case GC_SAVE_GAME:
    case GC_LOAD_GAME:
    case GC_START_BATTLE:
    case GC_START_BRIEFED:
        return true;
    case GC_LIST_CHOICE:
        // Value 1 is the guest's answer that it lacks the scenario chosen.
        return m.bytes[16] == 0;
    case GC_FILE_CHECK:
        // Step 2 is the guest's answer to the host's sum.
        return m.bytes[16] != 2;
    default:
        return false;
    }
}

bool is_guest_only_game_control(const GameMessage& m)
{
    if (m.type() != 'G') {
        return false;
    }
    switch (m.get_int(12)) {
    case GC_LIST_CHOICE:
        return m.bytes[16] == 1;
    case GC_FILE_CHECK:
        return m.bytes[16] == 2;
    default:
        return false;
    }
}

bool email_file_holds_game_control(int sub_op)
{
    switch (sub_op) {
    case GC_ONLINE_BATTLE_CHOICE:
    case GC_BATTLE_CHOICE:
    case GC_FILE_CHECK:
    case GC_START_BRIEFED:
    case GC_SAVE_GAME:
    case GC_LOAD_GAME:
    case GC_NEW_GAME:
        return false;
    default:
        return true;
    }
}

bool control_taken_from_other_machine(const GameMessage& m, char* why, std::size_t why_size)
{
    const char* refusal = nullptr;
    int value = 0;
    if (m.type() == 'K') {
        const int side =
            static_cast<std::int8_t>(m.bytes[92]);  // NOLINT(bugprone-signed-char-misuse): a signed side byte
        const bool in_part = BattlePhase == PHASE_FIRST_PART || BattlePhase == PHASE_SECOND_PART;
        value = LocalSide == 1 ? 0 : 1;  // the side the other machine plays
        if (!in_part && !in_list_state()) {
            refusal = "a chat line away from the battle lists and the battle";
        } else if (in_part && side != value) {
            refusal = "a chat line in the name of another side than the sender's (%d)";
        }
    } else if (m.type() == 'G') {
        value = m.get_int(12);
        if (gSessionType == SESSION_EMAIL && !email_file_holds_game_control(value)) {
            refusal = "game control %d, which no e-mail file holds";
        } else if (!net_guest && is_host_only_game_control(m)) {
            refusal = "game control %d, which only the host sends";
        } else if (net_guest && is_guest_only_game_control(m)) {
            refusal = "game control %d, which only the guest sends";
        } else if (value == GC_SAVE_GAME) {
            // The other machine's save is made here under the name it sent:
            // never over a file of another kind (an e-mail game's file, a
            // member of a set) that this machine's own save would refuse.
            char name[GAME_CONTROL_NAME_LEN + 1];
            decode_payload<GameControlPayload>(m).name(name);
            std::string name_refusal;
            if (!check_saved_game_name(name, saved_game_folder(gNumMachines), &name_refusal)) {
                if (why != nullptr) {
                    (void)std::snprintf(why, why_size, "a save under a name refused here: %s", name_refusal.c_str());
                }
                return false;
            }
        }
    }
    if (refusal != nullptr && why != nullptr) {
        (void)std::snprintf(why, why_size, refusal, value);
    }
    return refusal == nullptr;
}

void handle_game_control_message(const GameControlPayload& p)
{
    char name[GAME_CONTROL_NAME_LEN + 1];
    p.name(name);
    switch (p.sub_op) {
    case GC_BATTLE_CHOICE:
        if (!may_go_to_battle_choice()) {
            tarni_log(TRACE_WARNING, "Battle choice refused: a battle is in play");
            break;
        }
        enter_battle_choice();
        break;
    case GC_OPTIONS:
        // Options are set while the players choose the battle, never in play.
        if (!in_list_state()) {
            tarni_log(TRACE_WARNING, "Game options refused outside the battle lists (screen %d)", CurrentPhase);
            break;
        }
        // Kept within their ranges, whoever sent them.
        play_level = std::clamp(p.byte_at(17), 0, kMaxPlayLevel);
        FOW = std::clamp(p.byte_at(18), 0, 1);
        LOF = p.byte_at(19) & 1;
        LOS = (p.byte_at(19) >> 1) & 1;
        // The time limit travels as one signed byte; a part is never limited
        // below nothing or beyond the longest limit the Options offer.
        time_limit = std::clamp(p.byte_at(20) >= 128 ? p.byte_at(20) - 256 : p.byte_at(20), 0, kMaxTimeLimit);
        set_victory_weights(p.int_at(24), p.int_at(28));
        break;
    case GC_SAVE_GAME:
        // A game is saved only while a side gives its orders.
        if (BattlePhase != PHASE_FIRST_PART && BattlePhase != PHASE_SECOND_PART) {
            tarni_log(TRACE_WARNING, "Save of \"%s\" refused: no part of the battle is being played", name);
            break;
        }
        if (saved_game_name_taken(name, "Save")) {
            std::string error;
            if (!serving_rule_engine().save_game(name, &error)) {
                tarni_log(TRACE_WARNING, "Save of \"%s\" asked by the other machine failed: %s", name, error.c_str());
            }
        }
        break;
    case GC_LOAD_GAME:
        if (saved_game_name_taken(name, "Load")) {
            // From the list the battle screen replaces the list straight away,
            // as the host's load from the list does: no title is built between
            // them, whose leaving cleared the battle screen but for its map.
            if (CurrentPhase == PHASE_BATTLE_LIST) {
                choose_rule_engine(ENGINE_VOK);
                battle_view_hooks.load_all_screen_sprites();
            }
            std::string error;
            // The host plays the game it loaded: a machine that cannot load
            // it says so, and both machines leave the game together.
            if (!serving_rule_engine().load_game(name, &error)) {
                send_game_message(make_load_refused_message(name));
            }
        }
        break;
    case GC_LOAD_REFUSED:
        leave_game_for_battle_choice();
        if (p.byte_at(17) != net_guest) {
            request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Error",
                                   "The other player could not load the saved game \"%s\".\nBoth players go back to "
                                   "the choice of a battle.",
                                   name);
        }
        break;
    case GC_NEW_GAME:
        // Only a game in play is left for a new one: between two machines both
        // go on to the battle choice; a game at one machine, hot seat too,
        // ends at the title, and hot seat's link with it.
        if (in_battle() && net_game && gSessionType != SESSION_HOT_SEAT) {
            go_to_new_game(1);
        } else if (in_battle()) {
            BattlePhase = 0;
            if (gSessionType == SESSION_HOT_SEAT) {
                link_hooks.close_network_link();
            }
            go_to_new_game(0);
        } else {
            tarni_log(TRACE_WARNING, "New game refused: no battle in play");
        }
        break;
    case GC_WEAPON_PURCHASE:
    case GC_DISMISS_LEADER:
    case GC_ARMORY_OPENED:
    case GC_NEXT_BATTLE_ARMY:
        (void)handle_weapon_screen_control(p.sub_op, p.raw);
        break;
    case GC_CAMPAIGN_STEP:
        if (const int state = handle_campaign_step(p.byte_at(17), p.byte_at(18))) {
            enter_screen_state(state);
        }
        break;
    case GC_ONLINE_BATTLE_CHOICE:
        // Back from the lists: every machine goes to the title screen.
        if (!in_list_state()) {
            tarni_log(TRACE_WARNING, "Back to the title refused outside the battle lists (screen %d)", CurrentPhase);
            break;
        }
        start_online_battle_selection();
        break;
    case GC_SIDE_BUTTON:
        // Each machine plays its own side: the sender's side, or the other one.
        if (in_list_state()) {
            const int side = p.byte_at(18);
            shell_hooks.select_side_button(p.byte_at(17) == net_guest ? side : 1 - side);
        }
        break;
    case GC_LIST_CHOICE:
        if (in_list_state() && (p.value() == 0 ? is_plain_file_name(name) : p.value() == 1)) {
            shell_hooks.select_from_list(p.value(), name);
        }
        break;
    case GC_FILE_CHECK:
        if (in_list_state()) {
            exchange_scenario_checksum(p.value(), p.byte_at(17), name);
        }
        break;
    case GC_START_BATTLE:
        remote_start_chosen_battle(p);
        break;
    case GC_START_BRIEFED:
        // Every machine opens the named battle at this point of the message stream.
        if (is_plain_file_name(name) && std::strchr(name, '.') == nullptr) {
            shell_hooks.start_briefed_game(name);
        } else {
            tarni_log(TRACE_WARNING, "Start of the briefed battle refused: \"%s\" is not a scenario's base name", name);
        }
        break;
    default:
        note_not_built(p.sub_op);
        break;
    }
}

namespace {

// 1 while a part is being ended: a second end of turn for the same part,
// carried out by a wait inside the changeover, ends nothing more.
int g_ending_part = 0;
SCRATCH_STATE(g_ending_part);

}  // namespace

void handle_end_turn_message(const EndTurnPayload& p)
{
    carry_out_end_of_part(p, [] { VOK_end_side_turn(-1); });
}

void carry_out_end_of_part(const EndTurnPayload& p, void (*changeover)())
{
    // Every machine refuses alike: only the side to move ends its part, and
    // only while a part is being played.
    if (g_ending_part || p.side != CurrentPlayer ||
        (BattlePhase != PHASE_FIRST_PART && BattlePhase != PHASE_SECOND_PART)) {
        tarni_log(TRACE_WARNING, "End of turn from side %d refused: side %d to move, battle state %d", p.side,
                  CurrentPlayer, BattlePhase);
        return;
    }
    gEndTurnResupplyAmount = p.amount;
    const bool moved_here = AutoPlay == 0;
    g_ending_part = 1;
    changeover();
    g_ending_part = 0;
    // The e-mail game's turn goes to the other player: this machine saves,
    // hands the file on and goes back to the title. A turn that ended the
    // battle is handed on too, so that the other player sees the end.
    if (gSessionType == SESSION_EMAIL && moved_here && (AutoPlay == 1 || BattlePhase == PHASE_BATTLE_RESULT)) {
        link_hooks.email_turn_handed_over();
        leave_email_game();
    }
}

void handle_chat_message(const ChatPayload& p)
{
    char line[CHAT_LINE_BYTES];
    std::memcpy(line, p.line, sizeof line);
    line[sizeof line - 1] = '\0';
    shell_hooks.add_chat_line(line, p.side);
}
