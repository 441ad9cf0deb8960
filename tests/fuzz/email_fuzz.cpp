// The e-mail game file through its reader: the input as a received file of
// the netsaves folder, opened, read and its messages carried out on the demo
// battle, as the other player's turn is replayed.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/rule_tables.h"
#include "net/email_codec.h"
#include "net/email_link.h"
#include "net/link_hooks.h"
#include "net/link_switch.h"
#include "net/session.h"
#include "platform/machine_state.h"
#include "rules/battle_start.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/rest_and_supply.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/harness/demo_battle_play.h"

namespace {

namespace fs = std::filesystem;

MachineStateImage g_battle;

fs::path netsaves()
{
    return fs::path(fuzz_game_path()) / "netsaves";
}

void init_email_fuzzing()
{
    init_fuzzing(FuzzBoxes::FailOnAny);
    use_fuzz_game_path();
    fs::create_directories(netsaves());
    std::string error;
    if (!load_rule_tables(&error)) {
        fuzz_failure("the rule tables did not load: " + error);
    }
    wire_view_for_play();
    install_link_hooks();
    LocalSide = 1;
    humanside = 1;
    if (join_network_game(SESSION_EMAIL) != 0 || !load_and_start_battle("ashford.nsc", &error)) {
        fuzz_failure("the demo battle did not load: " + error);
    }
    ready_loaded_battle_for_play();
    g_battle = capture_machine_state();
}

void fuzz_email_input(const std::uint8_t* data, std::size_t size)
{
    restore_machine_state(g_battle);
    std::ofstream(netsaves() / "fuzz.pbm", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (open_email_file_for_reading("fuzz.pbm", nullptr) != 0) {
        return;
    }
    // A new game's start pauses the reading; the briefing's end unpauses it.
    for (int round = 0; round < 4 && gEmailFileMode == EMAIL_READING; ++round) {
        gEmailReadPaused = 0;
        process_game_messages();
    }
    close_email_file();
}

// A file the game wrote: the first side's opening orders, a chat line and
// the end of its part, as the e-mail link writes them.
std::vector<std::string> email_seeds()
{
    restore_machine_state(g_battle);
    LocalSide = 0;
    humanside = 0;
    if (open_email_file_for_writing() != 0) {
        fuzz_failure("the seed's e-mail file could not be written");
    }
    for (int unit = 0; unit < gNumUnits; ++unit) {
        GameMessage order{};
        if (peek_next_order(unit, &order)) {
            order.bytes[2] = GAME_MESSAGE_MARK;
            order.set_recipients(TO_OTHER_MACHINES);
            (void)email_send_message(order, 1);
        }
    }
    GameMessage chat = make_chat_message("good luck");
    chat.bytes[2] = GAME_MESSAGE_MARK;
    (void)email_send_message(chat, 1);
    GameMessage end = make_end_turn_message(0, SUPPLY_FULL);
    end.bytes[2] = GAME_MESSAGE_MARK;
    (void)email_send_message(end, 1);
    close_email_file();
    std::ifstream in(netsaves() / EMAIL_TEMP_FILE, std::ios::binary);
    std::string file(std::istreambuf_iterator<char>(in), {});
    restore_machine_state(g_battle);
    int records = 0;
    if (!check_email_text(file, &records, nullptr) || records < 3) {
        fuzz_failure("the seed's e-mail file holds no orders");
    }
    return {file};
}

}  // namespace

const FuzzTarget& email_fuzz_target()
{
    static const FuzzTarget target{"email", init_email_fuzzing, fuzz_email_input, email_seeds};
    return target;
}
