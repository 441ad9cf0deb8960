// Start-up in order, the main run, and the single shut-down path.
#include "shell/startup.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "data/battle_state.h"
#include "data/campaign_index.h"
#include "data/game_state.h"
#include "data/media_tables.h"
#include "data/rule_tables.h"
#include "net/modem_link.h"
#include "net/modem_log.h"
#include "net/service_session.h"
#include "platform/bitmap_font.h"
#include "platform/display.h"
#include "platform/frame_probe.h"
#include "platform/guarded_file.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/message_strings.h"
#include "platform/random.h"
#include "platform/sdl/sound_sdl.h"
#include "platform/sdl/system_box_sdl.h"
#include "platform/sound.h"
#include "platform/support.h"
#include "platform/system_box.h"
#include "platform/trace_log.h"
#include "platform/video.h"
#include "platform/window.h"
#include "platform/work_buffers.h"
#include "rules/battle_start.h"
#include "rules/combat_log.h"
#include "rules/message_layer.h"
#include "rules/rule_engine.h"
#include "rules/vok/victory_points.h"
#include "shell/accelerators.h"
#include "shell/command_line.h"
#include "shell/frame_window.h"
#include "shell/idle_step.h"
#include "shell/intro_screens.h"
#include "shell/layer_wiring.h"
#include "shell/lobby_window.h"
#include "shell/main_loop.h"
#include "shell/menu_bar.h"
#include "shell/menus.h"
#include "shell/option_bytes.h"
#include "shell/phase_change.h"
#include "shell/screen_layouts.h"
#include "shell/settings_file.h"
#include "shell/single_instance.h"
#include "shell/splash.h"
#include "shell/string_table.h"
#include "ui/game_cursor.h"
#include "ui/message_box.h"
#include "view/map_view.h"
#include "view/screen_sprites.h"
#include "view/vok/vok_unit_box.h"
#include "view/vok/vok_unit_sprites.h"

int exit_started = 0;
const char* startup_steps[MAX_STARTUP_STEPS] = {};
int startup_step_count = 0;

LOCAL_STATE(exit_started);
SCRATCH_STATE(startup_steps);
SCRATCH_STATE(startup_step_count);

namespace {

void step(const char* name)
{
    if (startup_step_count < MAX_STARTUP_STEPS) {
        startup_steps[startup_step_count++] = name;
    }
}

// A box of the start-up, written to the terminal too: without a display the box cannot show.
void startup_box(const char* text)
{
    (void)std::fprintf(stderr, "%s\n", text);
    show_system_box("Error", text, SystemBoxButtons::Ok);
}

// A fault of the game folder's files that start-up cannot go on without.
int startup_fault(const std::string& text)
{
    startup_box(text.c_str());
    return EXIT_STARTUP_FAULT;
}

void log_all(int type, const char* line)
{
    tarni_log(type, "%s", line);
    write_combat_log(type == TRACE_GAME_START ? CLOG_GAME_START : CLOG_GAME_END, "%s", line);
    write_ai_log(type, "%s", line);
}

// The game modules' start-up: the rule tables and the settings the rules read.
bool VOK_init_game_modules(std::string* error)
{
    if (!load_rule_tables(error) || !load_media_tables(error)) {
        return false;
    }
    std::string warning;
    if (!read_victory_point_settings(&warning)) {
        warning_message("%s", warning.c_str());
    }
    return true;
}

void init_modules()
{
    init_open_file_table();
    alloc_work_buffers();
    seed_random_generators_at_startup(static_cast<std::uint32_t>(std::time(nullptr)));
    set_option_defaults();
    load_option_flags();
    init_game_messages();
    // The serial link's logs are written only while the trace logs are on:
    // the packet log unless -m keeps it out, the click log with -m.
    set_modem_log_switches([] { return command_line_trace_log && !command_line_no_modem_log ? 1 : 0; },
                           [] { return command_line_trace_log && command_line_no_modem_log ? 1 : 0; });
    set_modem_log_folder(gGameFolder);
    initialize_modem_link(gGameFolder);
}

void init_program_state()
{
    seed_random_generators_at_startup(static_cast<std::uint32_t>(std::time(nullptr)));
    set_default_tile_info(1);
    TopLevelWindow = hwndMain = NO_WINDOW;
    CurrentPhase = -1;
    init_modules();
}

bool open_display(const ShellRunOptions& options, std::string* error)
{
    if (!options.sdl_display) {
        use_headless_display();
        return true;
    }
    return open_sdl_display(options.sdl, error);
}

// The sound engine over SDL2_mixer in the game's window, over the recording backend without it.
void start_sound(const ShellRunOptions& options)
{
    set_sound_backend(options.sdl_display ? sdl_sound_backend() : nullptr);
    init_sound();
}

// The cursors and the message box's font; the panel and button frames come
// with the interface sprites.
void init_ui()
{
    load_mouse_cursors();
    register_message_box_font(small_font);
    // The questions go to the program's box from now on, the system box
    // having stood in for it while it had no font.
    host_hooks.program_message_box = program_message_box;
    if (mouse_cursor_sprites) {
        SetupMouseShape(0, mouse_cursor_sprites);
    }
}

void shutdown_modules(bool save_options)
{
    shutdown_sound();
    free_mouse_cursors();
    // The box's font goes with the fonts: a question from now on takes the system box.
    host_hooks.program_message_box = nullptr;
    free_fonts();
    free_work_buffers();
    if (save_options) {
        save_option_flags();
    }
}

// What the run holds, freed once the main loop has ended and nothing can
// reach it any more: the windows, the modules, the display. A start-up that
// stops writes nothing, so the flags file stays as it was.
void finish_shutdown(const ShellRunOptions& options, bool save_options)
{
    if (hModeless) {
        destroy_window(hModeless);
        hModeless = NO_WINDOW;
    }
    shutdown_modules(save_options);
    // The online service's monitor thread ends before the program does.
    (void)CVornSession::Close();
    if (TopLevelWindow) {
        const WindowHandle frame = TopLevelWindow;
        TopLevelWindow = NO_WINDOW;
        destroy_window(frame);
    }
    if (options.sdl_display) {
        close_sdl_display();
    }
}

// Opens the battle of a scenario in hot seat on the battle screen; a
// scenario that cannot be loaded is shown and the frame stays as it is.
void start_first_battle(const char* index_name)
{
    // A battle against the computer: the player takes side 0, the computer
    // the other, as the list screen's first choice would start it.
    GameType = GAME_TYPE_UNDECIDED;
    humanside = 0;
    LocalSide = 0;
    choose_rule_engine(ENGINE_VOK);
    std::string error;
    if (!load_and_start_battle(index_name, &error)) {
        warning_message("%s", error.c_str());
        return;
    }
    if (!is_battle_screen_phase(CurrentPhase)) {
        change_phase(currentpart == 0 ? PHASE_FIRST_PART : PHASE_SECOND_PART);
    }
}

}  // namespace

void set_version_string()
{
    set_revision_text(IRONVALE_REVISION);
}

void exit_program()
{
    exit_program_with_status(0);
}

void exit_program_with_status(int status)
{
    if (exit_started) {
        return;
    }
    exit_started = 1;
    gShuttingDown = 1;
    post_quit_message(status);
}

int run_ironvale(int argc, char** argv, const ShellRunOptions& options)
{
    set_version_string();
    load_message_strings();
    wire_layers();

    std::string warning;
    step("read_ini_settings");
    if (!read_ini_settings(&warning)) {
        return startup_fault(warning);
    }
    if (!warning.empty()) {
        warning_message("%s", warning.c_str());
    }
    take_lobby_settings();
    const std::string logs = std::string(gGameFolder) + "/logs/";
    set_trace_log_files((logs + "tarni.log").c_str(), (logs + "ai.log").c_str());
    set_combat_log_file((logs + "combat.log").c_str());
    step("load_message_table");
    std::string error;
    if (!load_message_table(&error)) {
        return startup_fault(error);
    }
    step("VOK_init_game_modules");
    if (!VOK_init_game_modules(&error)) {
        return startup_fault(error);
    }
    GameType = GAME_TYPE_UNDECIDED;
    step("parse_command_line");
    parse_command_line(join_arguments(argc, argv).c_str());
    if (command_line_help_asked) {
        show_command_line_help();
        return HELP_EXIT_STATUS;
    }
    step("create_logs_folder");
    std::error_code ignored;
    std::filesystem::create_directory(std::string(gGameFolder) + "/logs", ignored);
    log_all(TRACE_GAME_START, "Here is the start of the game");

    step("single_instance");
    if (acquire_single_instance_lock(gGameFolder) == 0) {
        startup_box(message_string(STR_ONLY_ONE_COPY));
        return 0;
    }
    // The campaign index; a damaged one leaves the board engine's battles out
    // and the game goes on without them.
    if (!read_campaign_index(&error)) {
        warning_message("%s", error.c_str());
    }
    step("init_program_state");
    init_program_state();

    step("open_display");
    if (!open_display(options, &error)) {
        finish_shutdown(options, false);
        return startup_fault("The game window cannot be opened: " + error);
    }
    start_sound(options);
    step("splash");
    set_startup_colours();
    load_fonts();
    load_interface_sprites();
    VOK_build_unit_sprites();
    load_unit_box_portraits();
    hModeless = create_splash_window();
    VOK_ASSERT(hModeless != NO_WINDOW);
    update_window(hModeless);
    flush_display();
    step("create_frame_window");
    if (!load_accelerator_table(&error)) {
        finish_shutdown(options, false);
        return startup_fault(error);
    }
    if (!load_menu_table(&error)) {
        finish_shutdown(options, false);
        return startup_fault(error);
    }
    if (!create_frame_window()) {
        finish_shutdown(options, false);
        return 0;
    }
    init_ui();
    // The menu bar comes with the first battle screen; the screens before it are full screens.
    map_view_defaults();
    menu_restore_pending = 1;
    set_menu_bar(0, MENU_BAR_RECOMPUTE);
    draw_frame_picture();
    VOK_ASSERT(hModeless != NO_WINDOW);
    send_window_message(hModeless, MSG_CLOSE, 0, 0);
    show_window(TopLevelWindow, 1);
    set_active_window(TopLevelWindow);
    set_focus(TopLevelWindow);

    // The intro and the credits after it, unless the command line skips them;
    // a battle started at once follows the clip alone. The headless program
    // has no one to show them to.
    if (options.sdl_display && !command_line_skip_intro) {
        step("intro");
        start_intro(options.start_battle == nullptr);
        invalidate_window(TopLevelWindow, nullptr, 1);
    }
    if (options.start_battle) {
        start_first_battle(options.start_battle);
    } else if (options.title_screen && CurrentPhase != PHASE_CREDITS) {
        // The credits go on to the title themselves.
        change_phase(PHASE_TITLE_MENU);
    }
    step("main_loop");
    const int status = run_main_loop();
    step("shutdown");
    finish_shutdown(options, true);
    log_all(TRACE_GAME_END, "AND Here is the end of the game");
    release_single_instance_lock();
    return status;
}

int run_ironvale(int argc, char** argv)
{
    install_sdl_system_box();
    // The real-window tests ask the running program what its window should show.
    (void)install_frame_probe_from_environment();
    ShellRunOptions options;
    options.title_screen = true;
    return run_ironvale(argc, argv, options);
}

void reset_shell()
{
    exit_started = 0;
    startup_step_count = 0;
    reset_frame_window();
    reset_idle_step();
    reset_splash();
    reset_settings_file();
    release_single_instance_lock();
}
