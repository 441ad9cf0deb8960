// Start-up in order, the main run, and the single shut-down path.
#include "shell/startup.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/scenario_files.h"
#include "data/scenario_info.h"
#include "data/vok_support.h"
#include "data/vok_tables.h"
#include "platform/bitmap_font.h"
#include "platform/guarded_file.h"
#include "platform/hooks.h"
#include "platform/message_strings.h"
#include "platform/random.h"
#include "platform/sdl/system_box_sdl.h"
#include "platform/support.h"
#include "platform/trace_log.h"
#include "rules/battle_start.h"
#include "rules/combat_log.h"
#include "rules/message_layer.h"
#include "shell/layer_wiring.h"
#include "shell/window_title.h"

namespace {

int g_exit_started = 0;

}  // namespace

void set_version_string()
{
    set_revision_text(IRONVALE_REVISION);
}

void exit_program()
{
    if (g_exit_started) {
        return;
    }
    g_exit_started = 1;
    gShuttingDown = 1;
}

void install_shell_hooks()
{
    host_hooks.exit_program = exit_program;
    host_hooks.computer_side_moving = [] { return is_ai_game_type() && AutoPlay ? 1 : 0; };
    host_hooks.find_pics_file = [](const char* name) { return locate_data_file(name, FOLDER_PICS); };
    shell_hooks.update_main_window_title = [] { update_main_window_title(); };
}

int run_ironvale(int /*argc*/, char** /*argv*/)
{
    set_version_string();
    load_message_strings();
    install_sdl_system_box();
    wire_layers();

    init_open_file_table();
    std::error_code ignored;
    std::filesystem::create_directory("logs", ignored);
    seed_random_generators_at_startup(static_cast<std::uint32_t>(std::time(nullptr)));
    init_game_messages();
    tarni_log(TRACE_GAME_START, "Here is the start of the game");
    write_combat_log(CLOG_GAME_START, "Here is the start of the game");

    std::string error;
    if (!load_rule_tables(&error)) {
        fatal_error(FATAL_DATA_FILE, error.c_str(), __FILE__, __LINE__);
    }

    load_fonts();

    std::printf("Ironvale %s\n", IRONVALE_REVISION);
    std::printf("Rule tables read: %d terrain transitions, %d tiles, %d ranks, %d branches, %d unit types, "
                "%d weapons, %d times of day.\n",
                gNumTransFX, gNumTiles, gNumRanks, gNumBranches, gNumUnitTypes, gNumWeapons, gNumTurnTimes);
    std::printf("Fonts cut from the font sheets.\n");
    // Until the title screen stands, the bundled demo battle is loaded directly.
    if (load_and_start_battle("ashford.nsc", &error)) {
        std::printf("Battle loaded: %s, a map of %d x %d hexes, %d units, %d organisations, %d leaders.\n",
                    CurrentScenario.full_filename, gMapDesc.xsize, gMapDesc.ysize, gNumUnits, gNumOrgs, gNumLeaders);
    } else {
        std::printf("The demo battle did not load: %s\n", error.c_str());
    }
    std::printf("The battle screen is not built yet, so the program ends here.\n");

    tarni_log(TRACE_GAME_END, "AND Here is the end of the game");
    write_combat_log(CLOG_GAME_END, "AND Here is the end of the game");
    free_fonts();
    free_font_sheets();
    exit_program();
    return 0;
}
