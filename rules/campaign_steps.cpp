// The campaign's steps between battles, run from their game-control message.
#include "rules/campaign_steps.h"

#include <cstring>
#include <string>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/screen_states.h"
#include "data/vok/vok_campaign.h"
#include "data/vok/vok_support.h"
#include "platform/machine_state.h"
#include "platform/reset_registry.h"
#include "platform/support.h"
#include "platform/trace_log.h"
#include "rules/battle_result.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/vok/campaign_army.h"
#include "rules/vok/post_battle.h"

int campaign_interlude_step = 0;
GAME_STATE(campaign_interlude_step);

namespace {

bool is_end_code(const char* names)
{
    return std::strcmp(names, "WC") == 0 || std::strcmp(names, "LC") == 0 || std::strcmp(names, "EC") == 0;
}

// After the battle's result: the next battle looked up; with a single one the
// army's results are stored and both sides' reports written.
int battle_over()
{
    if (BattlePhase != PHASE_BATTLE_RESULT || campaign_interlude_step != 0) {
        return 0;
    }
    // The battle just fought is counted first; the battle list is read by that count.
    ++battlenum;
    NextCampaignBattle next{};
    std::string error;
    if (!find_next_campaign_battle(battle_result_level, &next, &error)) {
        // The campaign cannot go on from a damaged battle list: it ends here.
        (void)warning_message("%s", error.c_str());
        campaign_interlude_step = 3;
        return PHASE_CAMPAIGN_END;
    }
    pick_name_by_result(next.names.c_str(), battle_result_level);
    if (is_end_code(next_battle_choices)) {
        campaign_interlude_step = 3;
        return PHASE_CAMPAIGN_END;
    }
    if (count_words(next_battle_choices) > 1) {
        // The choice among them comes first; its own message stores the
        // results and goes on to the hospital report.
        campaign_interlude_step = 1;
        shell_hooks.offer_next_battle_choice();
        return 0;
    }
    store_units_in_orgs();
    if (!write_post_battle_reports(&error)) {
        (void)warning_message("%s", error.c_str());
    }
    campaign_interlude_step = 1;
    return PHASE_HOSPITAL_REPORT;
}

int next_battle()
{
    std::string error;
    if (!load_battle_army_files(next_battle_choices, &error)) {
        // The army in play stays.
        (void)warning_message("%s", error.c_str());
        return 0;
    }
    campaign_interlude_step = 0;
    return 0;
}

}  // namespace

GameMessage make_campaign_step_message(int step, int go_on_to_weapons)
{
    return make_game_control_message(GC_CAMPAIGN_STEP, step, go_on_to_weapons ? 1 : 0, 0, 0);
}

void send_campaign_step(int step, int go_on_to_weapons)
{
    send_game_message(make_campaign_step_message(step, go_on_to_weapons));
}

int handle_campaign_step(int step, int go_on_to_weapons)
{
    if (!campaigngame) {
        tarni_log(TRACE_WARNING, "Campaign step %d refused: no campaign in play", step);
        return 0;
    }
    switch (step) {
    case CAMPAIGN_STEP_BATTLE_OVER:
        return battle_over();
    case CAMPAIGN_STEP_INTERLUDE_DONE:
        if (campaign_interlude_step != 1) {
            return 0;
        }
        roll_post_battle_changes();
        campaign_interlude_step = 2;
        return go_on_to_weapons ? PHASE_WEAPON_PURCHASE : next_battle();
    default:
        return 0;
    }
}

void reset_campaign_steps()
{
    campaign_interlude_step = 0;
}
RESET_ENTRY(reset_campaign_steps);
