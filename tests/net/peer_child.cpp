// One machine of the network tests, run as a process of its own: it hosts,
// finds and joins, or is refused, or plays its side of the demo battle (with
// a chat line, and a save and a load when the host is told, from the loaded
// battle or from its title screen through "Select a Session" and the battle
// list, or through the lobby of the online service and back to its wait),
// as its first argument says, and prints what happens (the boxes and
// screens it shows, the chat lines, the game's digest after each message) one
// line at a time for the test.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/rule_tables.h"
#include "data/screen_states.h"
#include "data/vok/vok_support.h"
#include "harness/demo_battle_play.h"
#include "harness/two_machine.h"
#include "net/link_hooks.h"
#include "net/link_switch.h"
#include "net/lobby_client.h"
#include "net/modem_config.h"
#include "net/modem_link.h"
#include "net/peer_link.h"
#include "net/service_session.h"
#include "net/session.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/system_box.h"
#include "rules/battle_start.h"
#include "rules/control_messages.h"
#include "rules/link_kinds.h"
#include "rules/message_layer.h"
#include "rules/vok/game_saves.h"
#include "rules/vok/rest_and_supply.h"
#include "shell/chat_window.h"
#include "shell/title_screen.h"
#include "view/session_dialogs.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMessages = 500;
const char* g_name = "";
// Messages that came while this machine still waited for its join: the
// exchange takes them first, and in a battle the message layer's pull (a
// chat line the other player typed at once would be lost otherwise).
std::deque<GameMessage> g_early;

// One message from the link, the early ones first.
void take_message(GameMessage& in, int& slot)
{
    if (!g_early.empty()) {
        in = g_early.front();
        g_early.pop_front();
        slot = 1;
        return;
    }
    net_receive_message(in, slot);
}

void say(const char* format, const char* text)
{
    std::printf(format, text);
    std::printf("\n");
    (void)std::fflush(stdout);
}

void sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Sends kMessages numbered messages and takes as many, in their order, from
// the other machine: a fault prints what came instead.
bool exchange(char mine, char theirs)
{
    int sent = 0;
    int taken = 0;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
    while ((taken < kMessages || sent < kMessages) && Clock::now() < end) {
        // The guest speaks first: the host's messages come once the guest
        // has its join behind it.
        if (sent < kMessages && (mine == 'g' || taken > 0)) {
            GameMessage m{};
            m.set_type('K');
            m.bytes[16] = static_cast<std::uint8_t>(mine);
            m.set_int(12, sent);
            for (int i = 20; i < GAME_MESSAGE_SIZE; ++i) {
                m.bytes[i] = static_cast<std::uint8_t>(sent + i);
            }
            if (net_send_message(m, 1) != 0) {
                say("SEND FAILED %s", "");
                return false;
            }
            ++sent;
        }
        GameMessage in{};
        int slot = -1;
        take_message(in, slot);
        if (in.bytes[0] == 0) {
            if (sent >= kMessages) {
                sleep_ms(1);
            }
            continue;
        }
        bool good = in.type() == 'K' && slot == 1 && in.bytes[16] == static_cast<std::uint8_t>(theirs) &&
                    in.get_int(12) == taken;
        for (int i = 20; good && i < GAME_MESSAGE_SIZE; ++i) {
            good = in.bytes[i] == static_cast<std::uint8_t>(taken + i);
        }
        if (!good) {
            std::printf("OUT OF ORDER at %d: got %d\n", taken, in.get_int(12));
            (void)std::fflush(stdout);
            return false;
        }
        ++taken;
    }
    if (taken < kMessages) {
        std::printf("STALLED sent %d taken %d players %d dropped %d\n", sent, taken, peer_players_present(),
                    peer_dropped_messages());
        (void)std::fflush(stdout);
    }
    return taken == kMessages;
}

// Pulls the link as the idle step does until the game ends here (the title
// screen back) or the time is up.
void pull_until_title(int seconds)
{
    const Clock::time_point end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        pull_incoming_messages();
        if (CurrentPhase == PHASE_TITLE_MENU) {
            std::printf("TITLE %d %d\n", gNumMachines, gSessionType);
            (void)std::fflush(stdout);
            return;
        }
        sleep_ms(5);
    }
    say("NO TITLE%s", "");
}

// "PORT <port>" at the host, whose waiting box is up.
void print_host_port()
{
    if (peer_host_port() > 0) {
        std::printf("PORT %d\n", peer_host_port());
        (void)std::fflush(stdout);
    }
}

// The waiting box of these machines: it takes the link's events as the
// box's pull does, keeping the messages for the exchange.
int wait_keeping_messages(int (*progress)(), const char*)
{
    print_host_port();
    const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end) {
        GameMessage in{};
        int slot = -1;
        net_receive_message(in, slot);
        if (in.bytes[0] != 0) {
            g_early.push_back(in);
        }
        const int p = progress();
        if (p > 1) {
            return 0;
        }
        if (p < 0) {
            return -1;
        }
        sleep_ms(5);
    }
    return -1;
}

int host(int discovery)
{
    set_peer_discovery(discovery, 1);
    set_host_port(0);
    SessionDialogs dialogs;
    dialogs.name_game = [](char* name, int size) {
        (void)std::snprintf(name, static_cast<std::size_t>(size), "%s", g_name);
        return 0;
    };
    dialogs.wait = wait_keeping_messages;
    set_session_dialogs(dialogs);
    if (host_network_game(SESSION_NETWORK) != 0) {
        say("FAILED %s", peer_last_error());
        return 1;
    }
    say("JOINED%s", "");
    if (!exchange('h', 'g')) {
        return 1;
    }
    say("EXCHANGED%s", "");
    pull_until_title(30);
    return 0;
}

int join(const char* address)
{
    SessionDialogs dialogs;
    dialogs.wait = wait_keeping_messages;
    set_session_dialogs(dialogs);
    set_session_to_join(address);
    if (join_network_game(SESSION_NETWORK) != 0) {
        say("FAILED %s", peer_last_error());
        return 0;
    }
    std::printf("JOINED %u %u %d\n", peer_local_player_id(), peer_other_player_id(),
                gPlayerIds[1] == static_cast<int>(peer_other_player_id()) ? 1 : 0);
    (void)std::fflush(stdout);
    return -1;
}

int guest(int discovery)
{
    set_peer_discovery(discovery, 1);
    if (peer_start_finding() != 0) {
        say("FAILED %s", peer_last_error());
        return 1;
    }
    const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
    std::string address;
    while (address.empty() && Clock::now() < end) {
        PeerSession found[16];
        const int n = peer_found_sessions(found, 16);
        for (int i = 0; i < n; ++i) {
            if (std::strcmp(found[i].name, g_name) == 0) {
                address = found[i].address;
            }
        }
        sleep_ms(20);
    }
    peer_stop_finding();
    if (address.empty()) {
        say("NOT FOUND%s", "");
        return 1;
    }
    say("FOUND %s", address.c_str());
    if (join(address.c_str()) >= 0) {
        return 1;
    }
    if (!exchange('g', 'h')) {
        return 1;
    }
    say("EXCHANGED%s", "");
    // Until the test ends this machine; the host going ends the game here.
    pull_until_title(30);
    return 0;
}

// ---- the walk from the title screen to the battle list ----

// "SCREEN <state>": the screen this machine shows now.
void print_screen()
{
    std::printf("SCREEN %d\n", CurrentPhase);
    (void)std::fflush(stdout);
}

// The waiting box as its loop runs it: the link's messages pulled into the
// queue, the progress asked, until the other machine is there.
int wait_as_the_box(int (*progress)(), const char*)
{
    print_host_port();
    const Clock::time_point end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end) {
        pull_incoming_messages();
        const int p = progress();
        if (p > 1) {
            return 0;
        }
        if (p < 0) {
            return -1;
        }
        sleep_ms(5);
    }
    return -1;
}

int found_sessions_of_link(FoundSessionEntry* out, int max)
{
    PeerSession found[MAX_LISTED_SESSIONS];
    const int n = peer_found_sessions(found, max < MAX_LISTED_SESSIONS ? max : MAX_LISTED_SESSIONS);
    for (int i = 0; i < n; ++i) {
        (void)std::snprintf(out[i].name, sizeof out[i].name, "%s", found[i].name);
        (void)std::snprintf(out[i].address, sizeof out[i].address, "%s", found[i].address);
    }
    return n;
}

bool g_walk_hosts = false;

// "Select a Session" answered as its player does, stepped as its loop steps
// it: the local network chosen from the list, then Host, or Join once the
// refreshed list shows the session of this test's name and it is selected;
// then the host or the join of the kind chosen, as the program's chooser does.
int choose_session_stepped()
{
    SessionDirectory directory;
    static const char* const kProviders[] = {"Local network (TCP/IP)"};
    directory.provider_count = 1;
    directory.provider_names = kProviders;
    directory.start_finding = [](int) { return peer_start_finding(); };
    directory.found_sessions = found_sessions_of_link;
    directory.release = peer_close_session;
    set_session_directory(directory);
    SelectSessionDialog d;
    std::uint32_t now = 1000;
    open_select_session(&d, now);
    d.model.entry = NUM_SESSION_ENTRIES;
    (void)step_select_session(&d, now);
    std::printf("CHOSEN %s|%s %d|%s %d\n", d.entry_texts[d.model.entry], d.model.first_label, d.model.first_enabled,
                d.model.second_label, d.model.second_enabled);
    (void)std::fflush(stdout);
    if (g_walk_hosts) {
        d.model.answer = SESSION_PANEL_OK;  // Host
    } else {
        const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
        while (d.model.session < 0 && Clock::now() < end) {
            sleep_ms(50);
            now += SESSION_REFRESH_MS;
            (void)step_select_session(&d, now);
            for (int i = 0; i < d.session_count; ++i) {
                if (std::strcmp(d.sessions[i].name, g_name) == 0) {
                    d.model.session = i;  // a click on the session found
                }
            }
        }
        (void)step_select_session(&d, now);
        std::printf("SELECTED %d|%s %d\n", d.model.session, d.model.second_label, d.model.second_enabled);
        (void)std::fflush(stdout);
        d.model.answer = SESSION_PANEL_SECOND;  // Join
    }
    (void)step_select_session(&d, now);
    int kind = 0;
    char address[SESSION_ADDRESS_MAX + 1] = {};
    const int button = finish_select_session(&d, &kind, address, sizeof address);
    std::printf("ANSWERED %d %d %s\n", button, kind, address);
    (void)std::fflush(stdout);
    if (button == SESSION_PANEL_OK) {
        return host_network_game(kind) == 0 ? kind : 0;
    }
    if (button == SESSION_PANEL_SECOND) {
        set_session_to_join(address);
        return join_network_game(kind) == 0 ? kind : 0;
    }
    return 0;
}

constexpr int kMultiplayerArea = 888;

// Both machines sent the battle choice: each carries out the game controls
// that came (both choices, and what led to them) before the battle, so that
// the other's comes not in the middle of its play; a new screen is printed.
bool carry_out_until_battle_list(int controls)
{
    int seen = 0;
    int shown = CurrentPhase;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
    while ((CurrentPhase != PHASE_BATTLE_LIST || seen < controls) && Clock::now() < end) {
        pull_incoming_messages();
        for (char letter = carry_out_next_game_message(); letter != 0; letter = carry_out_next_game_message()) {
            seen += letter == 'G' ? 1 : 0;
            if (CurrentPhase != shown && CurrentPhase != PHASE_BATTLE_LIST) {
                shown = CurrentPhase;
                print_screen();
            }
        }
        sleep_ms(5);
    }
    print_screen();
    return CurrentPhase == PHASE_BATTLE_LIST;
}

// From the title screen the player presses Multiplayer and answers the
// dialogs; both machines then carry out the battle choice to the battle list.
bool walk_from_title_to_list(int discovery)
{
    CurrentPhase = PHASE_TITLE_MENU;
    print_screen();
    set_peer_discovery(discovery, 1);
    set_host_port(0);
    SessionDialogs dialogs;
    dialogs.name_game = [](char* name, int size) {
        (void)std::snprintf(name, static_cast<std::size_t>(size), "%s", g_name);
        say("NAMED %s", name);
        return 0;
    };
    dialogs.wait = wait_as_the_box;
    set_session_dialogs(dialogs);
    set_title_session_chooser(choose_session_stepped);
    run_title_action(NO_WINDOW, kMultiplayerArea);
    if (gNumMachines < 2) {
        say("FAILED %s", peer_last_error());
        return false;
    }
    return carry_out_until_battle_list(2);
}

// ---- the walk through the lobby of the online service ----

// "Select a Session" stepped to the online service and its Connect.
int choose_service_stepped()
{
    SelectSessionDialog d;
    const std::uint32_t now = 1000;
    open_select_session(&d, now);
    for (int entry = 0; entry < session_entry_count(); ++entry) {
        if (session_entry_kind(entry) == SESSION_SERVICE) {
            d.model.entry = entry;
        }
    }
    (void)step_select_session(&d, now);
    std::printf("CHOSEN %s|%s %d|%s %d\n", d.entry_texts[d.model.entry], d.model.first_label, d.model.first_enabled,
                d.model.second_label, d.model.second_enabled);
    (void)std::fflush(stdout);
    d.model.answer = SESSION_PANEL_OK;  // Connect
    (void)step_select_session(&d, now);
    int kind = 0;
    const int button = finish_select_session(&d, &kind, nullptr, 0);
    return button == SESSION_PANEL_OK && host_network_game(kind) == 0 ? kind : 0;
}

// From the title: Multiplayer, the online service, the wait in the lobby
// until it pairs this player, then the battle list on both machines.
bool walk_through_lobby(int lobby_port)
{
    CurrentPhase = PHASE_TITLE_MENU;
    print_screen();
    set_lobby_address("127.0.0.1", lobby_port);
    set_lobby_player_name(g_name);
    set_title_session_chooser(choose_service_stepped);
    run_title_action(NO_WINDOW, kMultiplayerArea);
    if (gSessionType != SESSION_SERVICE || gNumMachines < 2) {
        say("FAILED %s", "no game of the service");
        return false;
    }
    LobbyView view;
    lobby_client_view(&view);
    std::printf("PAIRED %d %d %s|%s\n", view.player, net_guest, view.partner, lobby_state_text(view.state));
    (void)std::fflush(stdout);
    return carry_out_until_battle_list(2);
}

// After the battle the host's player leaves the result for the battle list,
// where it presses Back: both machines go to the title and wait in the
// lobby, which pairs them again, and both come back to the battle list.
int back_to_the_wait(bool hosting)
{
    // The game's end for a new one: between two machines both go on to the
    // battle choice, each sending it.
    if (hosting) {
        send_game_message(make_game_control_message(GC_NEW_GAME, 0, 0, 0, 0));
    }
    if (!carry_out_until_battle_list(3)) {
        return 1;
    }
    if (hosting) {
        send_game_message(make_game_control_message(GC_ONLINE_BATTLE_CHOICE, 0, 0, 0, 0));
    }
    // Back, then both battle choices of the next game.
    if (!carry_out_until_battle_list(3)) {
        return 1;
    }
    std::printf("AGAIN %d %d %d\n", gSessionType, gNumMachines, net_guest);
    (void)std::fflush(stdout);
    return 0;
}

// ---- the demo battle between two processes ----

int g_carried = 0;

// "D <n> <letter> <digest> <held>": the game's state after a message.
void print_digest_line(char letter)
{
    std::printf("D %d %c %016llx %d\n", g_carried++, letter, static_cast<unsigned long long>(game_state_digest()),
                held_message_pending);
    (void)std::fflush(stdout);
}

// The lines each player types into the chat while the other side moves.
constexpr const char* kChatLines[2] = {"Hold the bridge, Sir!", "Your left flank looks thin today."};

// Types the line into the chat, a key at a time, and sends it with Return.
void type_chat_line(const char* line)
{
    for (const char* c = line; *c; ++c) {
        ChatPrintableChar(*c);
    }
    ChatKeyChar(KEY_RETURN);
}

// Prints each line of the chat not printed before, oldest first: "CHAT
// <side>: <line>". Every row of the ring is read, since a line of the other
// player and one of this player can both come between two looks.
void print_new_chat_line()
{
    static std::set<std::string> printed;
    for (int row = 0; row < CHAT_RING_LINES; ++row) {
        char line[128];
        chat_line_shown(row, line, sizeof line);
        if (line[0] && printed.insert(line).second) {
            say("CHAT %s", line);
        }
    }
}

// This machine's state as its player left it, before the scramble of the
// other player's message, and the game-control handler of the rules.
const MachineStateImage* g_own_state = nullptr;
void (*g_game_control)(const GameControlPayload&) = nullptr;

// The other machine's save is made at this machine into its own files from
// its own state (its seat, its selection), which it reads on purpose; the
// scramble is back in force after it.
void game_control_saving_own_state(const GameControlPayload& p)
{
    if (p.sub_op != GC_SAVE_GAME || g_own_state == nullptr) {
        g_game_control(p);
        return;
    }
    const MachineStateImage scrambled = capture_machine_state();
    restore_machine_state(*g_own_state);
    g_game_control(p);
    restore_machine_state(scrambled);
}

// Carries out what is queued or on the link, one message at a time, and
// prints the game's digest after each; the other player's messages run with
// this machine's own state scrambled.
void carry_out_printing(bool others)
{
    for (;;) {
        char letter = 0;
        {
            std::optional<MachineStateImage> own;
            std::optional<LocalStateScramble> scramble;
            if (others) {
                own.emplace(capture_machine_state());
                g_own_state = &*own;
                scramble.emplace();
            }
            letter = carry_out_next_game_message();
            g_own_state = nullptr;
        }
        if (letter == 0) {
            return;
        }
        print_digest_line(letter);
        print_new_chat_line();
    }
}

constexpr const char* kMiddleSave = "middle.sav";

// The host's player saves the game on both machines, as the menu's Save does:
// the other machine is told first, then this one saves.
bool save_on_both()
{
    broadcast_save_game(kMiddleSave);
    std::string error;
    if (!save_game_files(kMiddleSave, &error)) {
        say("SAVE FAILED %s", error.c_str());
        return false;
    }
    std::printf("SAVED %d %d %016llx\n", currentturn, CurrentPlayer,
                static_cast<unsigned long long>(game_state_digest()));
    (void)std::fflush(stdout);
    return true;
}

// The host's player loads the game saved, as the menu's Load does: here
// first, and once it loaded the other machine is told to load it too.
bool load_on_both()
{
    std::string error;
    if (load_game_files(kMiddleSave, &error) != LOAD_GAME_DONE) {
        say("LOAD FAILED %s", error.c_str());
        return false;
    }
    broadcast_load_saved_game(kMiddleSave);
    std::printf("LOADED %d %d %016llx\n", currentturn, CurrentPlayer,
                static_cast<unsigned long long>(game_state_digest()));
    (void)std::fflush(stdout);
    print_digest_line('L');
    return true;
}

// Plays parts of the demo battle: this machine's side gives its scripted
// orders and ends its part; the other side's part is carried out as it comes.
// With save_turn, the host saves on both machines as that turn's first part
// begins and, as the next turn's first part begins, loads that save, so that
// the turn is played again from it.
int play_battle(int parts, int save_turn)
{
    const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
    bool saved = false;
    bool loaded = false;
    bool chatted = false;
    for (int part = 0; part < parts && CurrentPhase != PHASE_BATTLE_RESULT; ++part) {
        if (save_turn > 0 && LocalSide == 0 && CurrentPlayer == 0) {
            if (!saved && currentturn == save_turn) {
                saved = save_on_both();
                if (!saved) {
                    return 1;
                }
            } else if (saved && !loaded && currentturn == save_turn + 1) {
                loaded = load_on_both();
                if (!loaded) {
                    return 1;
                }
            }
        }
        // The game ended here (the link's box and the title): nobody is left
        // to play the other side, and this machine gives no more orders.
        if (gNumMachines < 2) {
            print_screen();
            say("STUCK%s", "");
            return 1;
        }
        const int side = CurrentPlayer;
        const int turn = currentturn;
        if (side == LocalSide) {
            for (int unit = 0; unit < gNumUnits && gNumMachines > 1; ++unit) {
                GameMessage order{};
                if (peek_next_order(unit, &order)) {
                    send_game_message(order);
                    carry_out_printing(false);
                }
            }
            if (gNumMachines > 1) {
                send_game_message(make_end_turn_message(side, SUPPLY_FULL));
                carry_out_printing(false);
            }
        }
        if (side != LocalSide && !chatted) {
            type_chat_line(kChatLines[LocalSide]);
            chatted = true;
        }
        while (CurrentPlayer == side && currentturn == turn && CurrentPhase != PHASE_BATTLE_RESULT) {
            if (Clock::now() > end || gNumMachines < 2) {
                print_screen();
                say("STUCK%s", "");
                return 1;
            }
            pull_incoming_messages();
            carry_out_printing(side != LocalSide);
            sleep_ms(1);
        }
    }
    if (CurrentPhase == PHASE_BATTLE_RESULT) {
        print_screen();
        std::printf("RESULT %d %d\n", currentturn, AutoPlay);
    }
    std::printf("DONE %d %016llx\n", g_carried, static_cast<unsigned long long>(game_state_digest()));
    (void)std::fflush(stdout);
    // The other machine may still be carrying out this machine's last part.
    const Clock::time_point linger = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < linger && gNumMachines > 1) {
        pull_incoming_messages();
        sleep_ms(5);
    }
    return 0;
}

// From the title, where is the port of the announcement; else the host's
// (the announcement's port) or the guest's (the host's address).
int battle(const std::string& role, const char* where, const char* folder, int parts, int save_turn, bool from_title)
{
    (void)std::snprintf(gGamePath, BASE_PATH_LEN, "%s", folder);
    (void)std::snprintf(gSecondLocation, BASE_PATH_LEN, "%s/gamedata", IRONVALE_SOURCE_DIR);
    const bool service = role == "service";
    const bool modem = role == "modem-host" || role == "modem-guest";
    bool hosting = role == "battle-host" || role == "modem-host";
    g_walk_hosts = hosting;
    if (service) {
        if (!walk_through_lobby(std::atoi(where))) {
            return 1;
        }
        hosting = net_guest == 0;
    } else if (from_title && !walk_from_title_to_list(std::atoi(where))) {
        return 1;
    }
    // The messages that came while the host still waited for the join are
    // pulled first.
    link_hooks.net_receive_message = take_message;
    std::string error;
    wire_view_for_play();
    if (!load_and_start_battle("ashford.nsc", &error)) {
        say("NO BATTLE %s", error.c_str());
        return 1;
    }
    ready_loaded_battle_for_play();
    g_game_control = gMessageHandlers.game_control;
    gMessageHandlers.game_control = game_control_saving_own_state;
    // The link's own state is read while the other player's messages run.
    for (const char* name : {"g_transports", "gPlayerIds", "g_discovery_port", "g_loopback_only", "g_timeout_ms"}) {
        keep_local_state_from_scramble(name);
    }
    // So is the chat's, whose lines of either player are added to this machine's ring.
    for (const char* name : {"g_input", "g_cursor", "g_lines", "g_line_sides", "g_newest", "chat_mode"}) {
        keep_local_state_from_scramble(name);
    }
    LocalSide = hosting ? 0 : 1;
    humanside = LocalSide;
    for (const char* name :
         {"MessageReplies", "num_message_replies_waiting", "modem_chat_running", "modem_chat_started_here"}) {
        keep_local_state_from_scramble(name);
    }
    if (from_title || service) {
        print_screen();
    } else if (modem) {
        // The serial port of this machine, with a modem on it: the host
        // answers the call, the guest dials.
        (void)std::snprintf(gModemConfig.device, sizeof gModemConfig.device, "%s", where);
        (void)std::snprintf(gModemConfig.number, sizeof gModemConfig.number, "%s", "555-0134");
        ModemLinkTimes times;
        times.reply_ms = 500;
        times.quiet_ms = 4000;
        times.keep_alive_ms = 300;
        times.connect_ms = 10000;
        times.hang_up_wait_ms = 0;
        set_modem_link_times(times);
        if ((hosting ? host_modem_game() : join_modem_game()) != 0) {
            say("FAILED %s", "modem");
            return 1;
        }
    } else if (hosting) {
        set_peer_discovery(std::atoi(where), 1);
        set_host_port(0);
        SessionDialogs dialogs;
        dialogs.wait = wait_keeping_messages;
        set_session_dialogs(dialogs);
        if (host_network_game(SESSION_NETWORK) != 0) {
            say("FAILED %s", peer_last_error());
            return 1;
        }
    } else if (join(where) >= 0) {
        return 1;
    }
    ready_loaded_battle_for_play();
    say("JOINED%s", "");
    print_digest_line('S');  // the state both machines start from
    const int played = play_battle(parts, save_turn);
    if (service && played == 0) {
        return back_to_the_wait(hosting);
    }
    return played;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        (void)std::fprintf(stderr,
                           "usage: peer_child host|guest|join|foreign <port or address> [name], or "
                           "battle-host|battle-guest <port or address> <folder> <parts> [save turn [title <name>]], or "
                           "service <lobby port> <folder> <parts> <name>, or "
                           "modem-host|modem-guest <serial port> <folder> <parts> [save turn]\n");
        return 2;
    }
    restore_initial_machine_state();
    run_reset_entries();
    use_headless_system_box();
    host_hooks.scripted_answer = [](int, const char*, const char* text) {
        say("BOX %s", text);
        return 1;
    };
    install_link_hooks();
    install_chat_hooks();
    // The rule tables the game loads, whose digest the introduction carries.
    (void)std::snprintf(gGamePath, BASE_PATH_LEN, "%s/gamedata", IRONVALE_SOURCE_DIR);
    std::string error;
    if (!load_rule_tables(&error)) {
        say("NO TABLES %s", error.c_str());
        return 1;
    }
    g_name = argc > 3 ? argv[3] : "";
    CurrentPhase = PHASE_BATTLE_LIST;
    const std::string role = argv[1];
    if ((role == "modem-host" || role == "modem-guest") && argc > 4) {
        return battle(role, argv[2], argv[3], std::atoi(argv[4]), argc > 5 ? std::atoi(argv[5]) : 0, false);
    }
    if ((role == "battle-host" || role == "battle-guest") && argc > 4) {
        // "title <name>" after the save turn: the walk from the title screen.
        const bool from_title = argc > 7 && std::strcmp(argv[6], "title") == 0;
        if (from_title) {
            g_name = argv[7];
        }
        return battle(role, argv[2], argv[3], std::atoi(argv[4]), argc > 5 ? std::atoi(argv[5]) : 0, from_title);
    }
    if (role == "service" && argc > 5) {
        g_name = argv[5];
        const int status = battle(role, argv[2], argv[3], std::atoi(argv[4]), 0, false);
        (void)CVornSession::Close();
        return status;
    }
    if (role == "host") {
        return host(std::atoi(argv[2]));
    }
    if (role == "guest") {
        return guest(std::atoi(argv[2]));
    }
    if (role == "join" || role == "foreign") {
        if (role == "foreign") {
            PeerIdentity other = local_peer_identity();
            (void)std::snprintf(other.build, sizeof other.build, "%s", "0.99-other");
            set_peer_identity(&other);
        }
        // A third argument keeps the joined machine in the game for that many seconds.
        if (join(argv[2]) < 0 && argc > 3) {
            pull_until_title(std::atoi(argv[3]));
        }
        return 0;
    }
    return 2;
}
