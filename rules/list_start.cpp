// The game state of a start from the lists and of the next battle's choice.
#include "rules/list_start.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/scenario_files.h"
#include "data/screen_states.h"
#include "data/text_file.h"
#include "data/vok/vok_campaign.h"
#include "data/vok/vok_support.h"
#include "platform/digest.h"
#include "platform/machine_state.h"
#include "platform/trace_log.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/rule_engine.h"
#include "rules/vok/post_battle.h"

namespace {

// The scenario the host checks, between its step 0 and the guest's answer.
char g_checked_name[GAME_CONTROL_NAME_LEN + 1] = "";
LOCAL_STATE(g_checked_name);

// The half sums of the host's set that came before its compare, and which of them came.
std::uint32_t g_peer_sum[CHECK_SUM_PARTS] = {};
// Bit n is set once half n of the sum has come, bit 0 for the high 32 bits and bit 1 for the low
// 32. The values in g_peer_sum count only while both bits are set.
int g_peer_sum_parts = 0;
LOCAL_STATE(g_peer_sum);
LOCAL_STATE(g_peer_sum_parts);

void show_could_not_open(const std::string& path)
{
    (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, 0, "Error", "Could not open \"%s\"", path.c_str());
}

void show_mismatch()
{
    shell_hooks.show_game_cursor(0);
    (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, 0, "Error", "%s",
                                 "Scenario files are not the same between the two computers.\nPlease fix this "
                                 "problem or choose a different scenario.");
    shell_hooks.show_game_cursor(1);
}

}  // namespace

// Builds the message that carry_out_start_message reads. That function compares byte 17 with its
// own net_guest to tell whether the side in byte 16 is its own. A null base_name becomes an empty
// name, which it refuses.
GameMessage make_start_battle_message(int side, const char* base_name, int kind)
{
    GameMessage m = make_game_control_message(GC_START_BATTLE, net_guest, 0, 0, 0);
    auto p = decode_payload<GameControlPayload>(m);
    p.raw[0] = static_cast<std::uint8_t>(side);
    p.set_name(base_name ? base_name : "");
    // raw begins at message byte 16, so offsets into the message are lowered by 16 here.
    p.raw[START_KIND_BYTE - 16] = static_cast<std::uint8_t>(kind);
    encode_payload(p, m);
    return m;
}

GameMessage make_side_button_message(int side)
{
    return make_game_control_message(GC_SIDE_BUTTON, net_guest, side, 0, 0);
}

void set_single_battle_start()
{
    campaigngame = 0;
    battlenum = -1;
    // No campaign's names stay behind to be saved with a single battle.
    campaign_name[0] = gCampaignFileName[0] = gCampaignFullName[0] = '\0';
}

// Writes campaigngame, battlenum and the two campaign file names only after the campaign was read
// and its first battle's .scf file located. On false they are as before, and the reason is in
// *error. first_battle must not be null.
bool set_campaign_start(const char* campaign_file, std::string* first_battle, std::string* error)
{
    CampaignInfo info{};
    if (!serving_rule_engine().read_campaign(&info, campaign_file, error)) {
        return false;
    }
    // The battle list is looked up through campaign_name: the old one is put
    // back when the new list fails.
    char old_list[CAMPAIGN_NAME_LEN];
    // The copy back uses sizeof campaign_name, so this buffer and campaign_name must have the same
    // size.
    std::memcpy(old_list, campaign_name, sizeof old_list);
    (void)std::snprintf(campaign_name, sizeof campaign_name, "%.*s", static_cast<int>(sizeof info.campaign),
                        info.campaign);
    const bool found = find_first_campaign_battle(first_battle, error);
    const std::string description = *first_battle + ".scf";
    if (!found || !locate_data_file(description.c_str(), FOLDER_SCENARIO)) {
        // Only a battle that was found but has no .scf file gets its text here; when the search
        // itself failed, its own error is left alone.
        if (found) {
            *error = "The first battle's scenario \"" + description + "\" of " + campaign_file + " is not there";
        }
        std::memcpy(campaign_name, old_list, sizeof campaign_name);
        return false;
    }
    (void)std::snprintf(gCampaignFileName, sizeof gCampaignFileName, "%s", campaign_file);
    (void)std::snprintf(gCampaignFullName, sizeof gCampaignFullName, "%.*s", static_cast<int>(sizeof info.fullname),
                        info.fullname);
    battlenum = 0;
    campaigngame = 1;
    return true;
}

// The choice and the units are stored before the reports are written, so a false result means only
// that the reports failed; the choice stands.
bool set_next_battle_choice(const char* base_name, std::string* error)
{
    (void)std::snprintf(next_battle_choices, sizeof next_battle_choices, "%s", base_name);
    store_units_in_orgs();
    return write_post_battle_reports(error);
}

// Runs the screen, content and link checks before any state changes; a refused message is only
// logged. The side is then turned to this machine's view: side 1 sent from a machine with
// net_guest 0 gives side 1 where net_guest is 0, and 1 - 1 = 0 where it is 1.
void carry_out_start_message(const GameControlPayload& p)
{
    char name[GAME_CONTROL_NAME_LEN + 1];
    p.name(name);
    const int chosen = p.value();
    const int kind = p.byte_at(START_KIND_BYTE);
    // A campaign offering one next battle takes it from the result screen, without the choice.
    const bool lists = CurrentPhase == PHASE_BATTLE_LIST || CurrentPhase == PHASE_CAMPAIGN_LIST;
    if (!lists && !(kind == START_NEXT_BATTLE && CurrentPhase == PHASE_BATTLE_RESULT)) {
        tarni_log(TRACE_WARNING, "Start refused outside the battle lists (screen %d)", CurrentPhase);
        return;
    }
    // Both chosen and kind come from unsigned bytes, so they cannot be negative and an upper bound
    // is enough. The plain-name test matters because the name goes on to form file names, such as
    // the .cmp file below.
    if (chosen > 1 || name[0] == '\0' || !is_plain_file_name(name) || kind > START_NEXT_BATTLE) {
        tarni_log(TRACE_WARNING, "Start refused: side %d, kind %d, name \"%s\"", chosen, kind, name);
        return;
    }
    // Over a live link a battle of the list starts only after the
    // scenario-file check, never from a start message that skips it.
    if (CurrentPhase == PHASE_BATTLE_LIST && kind == START_LIST_CHOICE && gNumMachines > 1 &&
        gSessionType != SESSION_HOT_SEAT && gSessionType != SESSION_EMAIL) {
        tarni_log(TRACE_WARNING, "Start of \"%s\" refused: over a live link the scenario-file check starts it", name);
        return;
    }
    // Each machine plays its own side: the sender's, or the other one.
    const int side = p.byte_at(17) == net_guest ? chosen : 1 - chosen;
    std::string error;
    if (kind == START_NEXT_BATTLE) {
        if (!campaigngame) {
            tarni_log(TRACE_WARNING, "Next battle \"%s\" refused: no campaign in play", name);
            return;
        }
        // A failure to write the reports is logged but does not stop the campaign, since the
        // choice is already stored by then.
        if (!set_next_battle_choice(name, &error)) {
            tarni_log(TRACE_WARNING, "%.1000s", error.c_str());
        }
        shell_hooks.next_battle_chosen();
        return;
    }
    std::string first_battle;
    if (CurrentPhase == PHASE_CAMPAIGN_LIST) {
        if (!set_campaign_start((std::string(name) + ".cmp").c_str(), &first_battle, &error)) {
            shell_hooks.start_chosen_battle_failed(error.c_str());
            return;
        }
    } else {
        set_single_battle_start();
    }
    // For a single battle first_battle is still empty here; only the campaign list fills it.
    shell_hooks.start_chosen_battle(side, name, first_battle.c_str());
}

// Accepts exactly the form that CHECK_START prints with %08x: full length, lower-case digits,
// leading zeros kept. "000000ff" gives 255; "ff" and "000000FF" are refused. *half is written only
// on success.
bool read_check_sum_part(const char* digits, std::uint32_t* half)
{
    std::uint32_t value = 0;
    int n = 0;
    for (; digits[n] != '\0'; ++n) {
        const char c = digits[n];
        const bool digit = c >= '0' && c <= '9';
        // The length is tested before the shift, so an overlong text is refused instead of pushing
        // its first digits out of the value.
        if (n >= CHECK_SUM_PART_DIGITS || !(digit || (c >= 'a' && c <= 'f'))) {
            return false;
        }
        value = value << 4 | static_cast<std::uint32_t>(digit ? c - '0' : c - 'a' + 10);
    }
    if (n != CHECK_SUM_PART_DIGITS) {
        return false;
    }
    *half = value;
    return true;
}

// Sums the contents of the files that the .nsc index names, not the index text itself. On false,
// *missing holds the path to show to the player and *sum is untouched.
bool scenario_checksum(const char* base_name, std::uint64_t* sum, std::string* missing)
{
    const std::string index_name = std::string(base_name) + ".nsc";
    const auto path_of = [](const std::string& name) {
        const char* path = make_data_file_path(name.c_str(), FOLDER_SCENARIO);
        return std::string(path ? path : name.c_str());
    };
    ScenarioIndex index;
    std::string error;
    if (!locate_data_file(index_name.c_str(), FOLDER_SCENARIO) ||
        !read_scenario_index(index_name.c_str(), &index, &error)) {
        *missing = path_of(index_name);
        return false;
    }
    // Both machines must add the members in this order and under these keys, or equal files would
    // give different sums.
    const std::pair<const char*, const std::string*> members[] = {
        {"scenario", &index.scenario}, {"maplabel", &index.maplabel}, {"terrmod", &index.terrmod},
        {"maphex", &index.maphex},     {"mapdesc", &index.mapdesc},   {"leader", &index.leader},
        {"unitdata", &index.unitdata}, {"org", &index.org},
    };
    Digest digest;
    for (const auto& [key, name] : members) {
        // The terminating zero is added too, so that the key cannot run into the bytes that follow
        // it.
        digest.add_bytes(key, std::strlen(key) + 1);
        if (name->empty()) {
            // The -1 keeps an unnamed member apart from an empty file, which adds only the closing
            // 0.
            digest.add_int(-1);  // the index names no such member
            continue;
        }
        const char* path = locate_data_file(name->c_str(), FOLDER_SCENARIO);
        std::string content;
        if (!path || !read_whole_file(path, &content, &error)) {
            *missing = path ? std::string(path) : path_of(*name);
            return false;
        }
        // Line by line, each ended by one line feed whatever the file had.
        std::size_t at = 0;
        // "ab\r\ncd" is added as "ab\n" and "cd\n", the same as "ab\ncd\n", so line-end style and
        // a missing last line feed do not change the sum. Only one carriage return per line is
        // dropped.
        while (at < content.size()) {
            std::size_t end = content.find('\n', at);
            const std::size_t next = end == std::string::npos ? content.size() : end + 1;
            end = end == std::string::npos ? content.size() : end;
            if (end > at && content[end - 1] == '\r') {
                --end;
            }
            digest.add_bytes(content.data() + at, end - at);
            digest.add_bytes("\n", 1);
            at = next;
        }
        digest.add_int(0);  // the member's end
    }
    *sum = digest.value();
    return true;
}

// One machine takes CHECK_START and sends both half sums and then the compare; the other stores
// the halves, compares and answers; CHECK_ANSWER then starts or drops the battle on the first. If
// the first cannot compute its own sum, it sends nothing.
void exchange_scenario_checksum(int step, int value, const char* name)
{
    switch (step) {
    case CHECK_START: {
        std::uint64_t sum = 0;
        std::string missing;
        if (!scenario_checksum(name, &sum, &missing)) {
            show_could_not_open(missing);
            shell_hooks.start_chosen_battle_failed("");
            break;
        }
        (void)std::snprintf(g_checked_name, sizeof g_checked_name, "%s", name);
        // The 64-bit sum needs 16 hex digits but a message name holds 12, so it travels as two
        // halves, high half first.
        for (int part = 0; part < CHECK_SUM_PARTS; ++part) {
            char digits[CHECK_SUM_PART_DIGITS + 1];
            const auto half = static_cast<std::uint32_t>(part == 0 ? sum >> 32 : sum);
            (void)std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(half));
            send_game_message(make_file_check_message(CHECK_SUM_PART, part, digits));
        }
        // The compare must follow the halves, because it uses up whatever has arrived by then.
        send_game_message(make_file_check_message(CHECK_COMPARE, 0, name));
        break;
    }
    case CHECK_SUM_PART: {
        std::uint32_t half = 0;
        // The value is both an array index and a shift count below, so anything but 0 or 1 has to
        // stop here.
        if ((value != 0 && value != 1) || !read_check_sum_part(name, &half)) {
            tarni_log(TRACE_WARNING, "Scenario check: part %d of the other machine's sum \"%s\" refused", value, name);
            break;
        }
        g_peer_sum[value] = half;
        g_peer_sum_parts |= 1 << value;
        break;
    }
    case CHECK_COMPARE: {
        const bool whole_sum = g_peer_sum_parts == (1 << CHECK_SUM_PARTS) - 1;
        const std::uint64_t theirs = static_cast<std::uint64_t>(g_peer_sum[0]) << 32 | g_peer_sum[1];
        // Cleared at each compare, so that halves from an earlier check cannot complete a later
        // one.
        g_peer_sum_parts = 0;
        std::uint64_t sum = 0;
        std::string missing;
        // This answer also stands when a half never came, even if the stored values happen to
        // match.
        int answer = CHECK_DIFFERENT;
        if (!shell_hooks.lists_scenario(name)) {
            tarni_log(TRACE_WARNING, "Scenario check: this machine does not list \"%s\"", name);
            answer = CHECK_NOT_HELD;
        } else if (!scenario_checksum(name, &sum, &missing)) {
            answer = CHECK_NOT_HELD;
        } else if (whole_sum && sum == theirs) {
            answer = CHECK_SAME;
        }
        // The answer goes before any box, so that the host is never kept waiting on this player.
        send_game_message(make_file_check_message(CHECK_ANSWER, answer, "dummy"));
        if (answer == CHECK_SAME) {
            set_single_battle_start();
            shell_hooks.start_chosen_battle(-1, name, "");
        } else if (!missing.empty()) {
            // A scenario that is merely not listed leaves missing empty, so this machine shows no
            // box for it.
            show_could_not_open(missing);
        } else if (answer == CHECK_DIFFERENT) {
            show_mismatch();
        }
        break;
    }
    case CHECK_ANSWER:
        // The name is emptied after each answer, so a repeated or late answer ends here.
        if (g_checked_name[0] == '\0') {
            tarni_log(TRACE_WARNING, "Scenario check: an answer %d came while no check waits for one", value);
            break;
        }
        // The battle name comes from g_checked_name, since the answer carries only a dummy one.
        if (value == CHECK_SAME) {
            set_single_battle_start();
            shell_hooks.start_chosen_battle(-1, g_checked_name, "");
        } else {
            if (value == CHECK_NOT_HELD) {
                shell_hooks.select_from_list(1, "");  // the box that the other player lacks it
            } else {
                show_mismatch();
            }
            shell_hooks.start_chosen_battle_failed("");
        }
        // Must stay after the start call above, which is handed this same buffer.
        g_checked_name[0] = '\0';
        break;
    default:
        break;
    }
}

// Drops a check under way in either role: a later answer is ignored, and half sums already
// received no longer count. The sums themselves may stay, as the mask decides whether they are
// used.
void forget_scenario_check()
{
    g_checked_name[0] = '\0';
    g_peer_sum_parts = 0;
}
