// The game state of a start from the lists and of the next battle's choice.
#include "rules/list_start.h"

#include <cstdio>
#include <cstring>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/screen_states.h"
#include "data/vok_campaign.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "platform/trace_log.h"
#include "rules/vok/post_battle.h"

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
}

bool set_campaign_start(const char* campaign_file, std::string* first_battle, std::string* error)
{
    CampaignInfo info{};
    if (!read_campaign_file(&info, campaign_file, error)) {
        return false;
    }
    // The battle list is looked up through campaign_name: the old one is put
    // back when the new list fails.
    char old_list[CAMPAIGN_NAME_LEN];
    std::memcpy(old_list, campaign_name, sizeof old_list);
    (void)std::snprintf(campaign_name, sizeof campaign_name, "%.*s", static_cast<int>(sizeof info.campaign),
                        info.campaign);
    if (!find_first_campaign_battle(first_battle, error)) {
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
