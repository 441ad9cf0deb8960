// The battle list's messages from the peer: the input cut into 100-byte
// messages that the other machine sends while both machines show the battle
// list, pulled, checked and carried out at the guest or (first byte odd) at
// the host. The properties: the host starts nothing from what the guest sends
// alone, and the guest starts a battle only after a compare whose sum, as the
// host's parts spelled it, is the guest's own sum of that scenario.
#include <string>
#include <vector>

#include "data/game_state.h"
#include "data/hooks.h"
#include "platform/machine_state.h"
#include "rules/control_messages.h"
#include "rules/list_start.h"
#include "rules/message_layer.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"
#include "tests/fuzz/peer_feed.h"

namespace {

MachineStateImage g_lists;

// What the guest took of the check since its last compare: the sum's halves
// and the name the last compare checked.
std::uint32_t g_halves[CHECK_SUM_PARTS] = {};
int g_halves_taken = 0;
std::string g_compared;
std::uint64_t g_compared_sum = 0;
bool g_compared_whole = false;

void (*g_game_control)(const GameControlPayload&) = nullptr;

// The check's messages noted as the guest carries them out.
void watched_game_control(const GameControlPayload& p)
{
    if (p.sub_op == GC_FILE_CHECK && net_guest) {
        char name[GAME_CONTROL_NAME_LEN + 1];
        p.name(name);
        std::uint32_t half = 0;
        if (p.value() == CHECK_SUM_PART && p.byte_at(17) < CHECK_SUM_PARTS && read_check_sum_part(name, &half)) {
            g_halves[p.byte_at(17)] = half;
            g_halves_taken |= 1 << p.byte_at(17);
        } else if (p.value() == CHECK_COMPARE) {
            g_compared = name;
            g_compared_sum = static_cast<std::uint64_t>(g_halves[0]) << 32 | g_halves[1];
            g_compared_whole = g_halves_taken == (1 << CHECK_SUM_PARTS) - 1;
            g_halves_taken = 0;
        }
    }
    g_game_control(p);
}

void started(int, const char* name, const char*)
{
    if (!net_guest) {
        fuzz_failure(std::string("the host started \"") + name + "\" from what the guest sent");
    }
    std::uint64_t own = 0;
    std::string missing;
    if (g_compared != name || !g_compared_whole || !scenario_checksum(name, &own, &missing) || own != g_compared_sum) {
        fuzz_failure(std::string("the guest started \"") + name + "\" without the host's matching sum of it");
    }
}

void init_list_message_fuzzing()
{
    init_fuzzing(FuzzBoxes::FailOnAny);
    use_fuzz_game_path();
    gNumMachines = 2;
    net_game = 1;
    gSessionType = SESSION_NETWORK;
    CurrentPhase = PHASE_BATTLE_LIST;
    link_hooks.net_receive_message = receive_peer_feed;
    shell_hooks.start_chosen_battle = started;
    g_game_control = default_message_handlers().game_control;
    gMessageHandlers.game_control = watched_game_control;
    g_lists = capture_machine_state();
}

void fuzz_list_message_input(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return;
    }
    restore_machine_state(g_lists);
    net_guest = data[0] & 1 ? 0 : 1;
    g_halves_taken = 0;
    g_compared.clear();
    carry_out_peer_input(data + 1, size - 1);
}

// The host's side and choice, then the check of the demo's Ashford Crossing
// with the sum it has: a guest that starts the battle.
std::vector<std::string> list_message_seeds()
{
    std::uint64_t sum = 0;
    std::string missing;
    if (!scenario_checksum("ashford", &sum, &missing)) {
        fuzz_failure("the demo scenario cannot be summed: " + missing);
    }
    std::string feed = "\x02";
    feed += peer_message_bytes(make_game_control_message(GC_SIDE_BUTTON, 0, 1, 0, 0));
    feed += peer_message_bytes(make_list_choice_message(0, "ashford"));
    for (int part = 0; part < CHECK_SUM_PARTS; ++part) {
        char digits[CHECK_SUM_PART_DIGITS + 1];
        (void)std::snprintf(digits, sizeof digits, "%08x",
                            static_cast<unsigned>(part == 0 ? sum >> 32 : sum & 0xffffffffU));
        feed += peer_message_bytes(make_file_check_message(CHECK_SUM_PART, part, digits));
    }
    feed += peer_message_bytes(make_file_check_message(CHECK_COMPARE, 0, "ashford"));
    // At the host: the guest's answers, with no check waiting.
    std::string host = "\x01";
    host += peer_message_bytes(make_file_check_message(CHECK_ANSWER, CHECK_SAME, "dummy"));
    host += peer_message_bytes(make_list_choice_message(1, ""));
    return {feed, host};
}

}  // namespace

const FuzzTarget& list_message_fuzz_target()
{
    static const FuzzTarget target{"list_messages", init_list_message_fuzzing, fuzz_list_message_input,
                                   list_message_seeds};
    return target;
}
