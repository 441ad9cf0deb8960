// Building the frame window's title by screen state.
#include "shell/window_title.h"

#include <cstdio>
#include <cstring>

#include "data/battle_state.h"
#include "data/calendar.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_tables.h"
#include "editor/editor_title.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "rules/rule_engine.h"

char gMainWindowTitle[TXT_LEN] = "Ironvale";

namespace {

// The time left in the part, "m:ss"; empty without a time limit.
void time_text(char* out, int size)
{
    out[0] = '\0';
    if (time_limit == 0) {
        return;
    }
    const long long now = get_wall_time_ms() / 1000;
    const long long left = time_limit * 60LL + gPartStartTime - now;
    if (left < 0) {
        (void)std::snprintf(out, static_cast<std::size_t>(size), "0:00");
    } else {
        (void)std::snprintf(out, static_cast<std::size_t>(size), "%2.d:%2.2d",
                            static_cast<int>((left - left % 60) / 60), static_cast<int>(left % 60));
    }
}

void battle_title(char* title)
{
    char remaining[16];
    time_text(remaining, sizeof remaining);
    const int side = CurrentPlayer == 1 ? 1 : 0;
    const int supply = CurrentScenario.supply[side];
    const int morale = CurrentScenario.morale[side];
    const char* format = "Ironvale   %s   %s   Supply = %d, Army Morale = %d %s";
    // A serial link or a computer side: the title is blank while the other moves.
    const bool serial_or_computer = modem_game || is_ai_game_type();
    if (serial_or_computer && is_ai_turn()) {
        (void)std::snprintf(title, TXT_LEN, "Ironvale");
        return;
    }
    // The vok battle's date and time are those of its calendar, whatever the
    // link; only the board engine's battle between players keeps the date
    // text its battle list set.
    char date[64];
    const char* time = nullptr;
    const RuleEngine* engine = engine_in_play();
    if ((engine && engine->calendar_dates) || serial_or_computer) {
        time = format_turn_date(currentturn, date, sizeof date);
    } else {
        (void)std::snprintf(date, sizeof date, "%s", gBattleDateText);
        time = time_of_day_label(currenttime);
    }
    (void)std::snprintf(title, TXT_LEN, format, date, time, supply, morale, remaining);
}

}  // namespace

int update_main_window_title()
{
    char title[TXT_LEN];
    if (screen_has(CurrentPhase, SCREEN_BATTLE_TITLE)) {
        battle_title(title);
    } else if (screen_has(CurrentPhase, SCREEN_SUPPLY_TITLE)) {
        const char* name = campaigngame ? gCampaignFullName : CurrentScenario.full_filename;
        const int side = humanside == 1 ? 1 : 0;
        (void)std::snprintf(title, sizeof title, "Ironvale     %s    Army Supply = %d", name,
                            gBattleStats.weapons_captured[side]);
    } else {
        (void)std::snprintf(title, sizeof title, "Ironvale");
    }

    if (gEditMode) {
        set_editor_window_title();
    } else {
        (void)std::snprintf(gMainWindowTitle, sizeof gMainWindowTitle, "%s", title);
        if (is_window(get_main_window())) {
            set_window_text(get_main_window(), gMainWindowTitle);
        }
    }
    if (battle_view_hooks.set_overview_window_title) {
        // A map without a description is shown as "map"; the map's own record stays as it is.
        battle_view_hooks.set_overview_window_title(gMapDesc.description[0] != '\0' ? gMapDesc.description : "map");
    }
    return 0;
}
