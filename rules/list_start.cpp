// The game state of a start from the lists and of the next battle's choice.
#include "rules/list_start.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/question_box.h"
#include "data/screen_states.h"
#include "data/text_file.h"
#include "data/vok/vok_campaign.h"
#include "data/vok/vok_support.h"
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

void show_mismatch()
{
    shell_hooks.show_game_cursor(0);
    (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, 0, "Error", "%s",
                                 "Scenario files are not the same between the two computers.\nPlease fix this "
                                 "problem or choose a different scenario.");
    shell_hooks.show_game_cursor(1);
}

}  // namespace

GameMessage make_start_battle_message(int side, const char* base_name, int kind)
{
    GameMessage m = make_game_control_message(GC_START_BATTLE, net_guest, 0, 0, 0);
    auto p = decode_payload<GameControlPayload>(m);
    p.raw[0] = static_cast<std::uint8_t>(side);
    p.set_name(base_name ? base_name : "");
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

bool set_campaign_start(const char* campaign_file, std::string* first_battle, std::string* error)
{
    CampaignInfo info{};
    if (!serving_rule_engine().read_campaign(&info, campaign_file, error)) {
        return false;
    }
    // The battle list is looked up through campaign_name: the old one is put
    // back when the new list fails.
    char old_list[CAMPAIGN_NAME_LEN];
    std::memcpy(old_list, campaign_name, sizeof old_list);
    (void)std::snprintf(campaign_name, sizeof campaign_name, "%.*s", static_cast<int>(sizeof info.campaign),
                        info.campaign);
    const bool found = find_first_campaign_battle(first_battle, error);
    const std::string description = *first_battle + ".scf";
    if (!found || !locate_data_file(description.c_str(), FOLDER_SCENARIO)) {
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

bool set_next_battle_choice(const char* base_name, std::string* error)
{
    (void)std::snprintf(next_battle_choices, sizeof next_battle_choices, "%s", base_name);
    store_units_in_orgs();
    return write_post_battle_reports(error);
}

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
    if (chosen > 1 || name[0] == '\0' || !is_plain_file_name(name) || kind > START_NEXT_BATTLE) {
        tarni_log(TRACE_WARNING, "Start refused: side %d, kind %d, name \"%s\"", chosen, kind, name);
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
    shell_hooks.start_chosen_battle(side, name, first_battle.c_str());
}

int scenario_checksum(const char* base_name)
{
    int sum = 0;
    for (const char* extension : {".udt", ".mhx", ".ldr"}) {
        const std::string name = std::string(base_name) + extension;
        const char* path = locate_data_file(name.c_str(), FOLDER_SCENARIO);
        std::string content;
        std::string error;
        if (!path || !read_whole_file(path, &content, &error)) {
            const char* shown = path ? path : make_data_file_path(name.c_str(), FOLDER_SCENARIO);
            (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, 0, "Error", "Could not open \"%s\"",
                                         shown ? shown : name.c_str());
            continue;
        }
        for (const char c : content) {
            if (c != '\r' && c != '\n') {
                sum += static_cast<unsigned char>(c);
            }
        }
    }
    return sum % 256;
}

void exchange_scenario_checksum(int step, int value, const char* name)
{
    switch (step) {
    case 0:
        (void)std::snprintf(g_checked_name, sizeof g_checked_name, "%s", name);
        send_game_message(make_file_check_message(1, scenario_checksum(name), name));
        break;
    case 1: {
        const bool same = scenario_checksum(name) == value;
        send_game_message(make_file_check_message(2, same ? 0 : 1, "dummy"));
        if (same) {
            set_single_battle_start();
            shell_hooks.start_chosen_battle(-1, name, "");
        } else {
            show_mismatch();
        }
        break;
    }
    case 2:
        if (value == 0 && g_checked_name[0] != '\0') {
            set_single_battle_start();
            shell_hooks.start_chosen_battle(-1, g_checked_name, "");
        } else {
            show_mismatch();
            shell_hooks.start_chosen_battle_failed("");
        }
        g_checked_name[0] = '\0';
        break;
    default:
        break;
    }
}
