// The title screen's window, its six buttons and the game starts behind
// them, the return to the battle in play, and the campaign index's battles.
#include "shell/title_screen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "ai/computer_player.h"
#include "data/battle_state.h"
#include "data/campaign_index.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/question_box.h"
#include "data/scenario_files.h"
#include "data/scenario_info.h"
#include "data/screen_states.h"
#include "data/vok/vok_records.h"
#include "data/vok/vok_tables.h"
#include "data/wait_message.h"
#include "editor/scenario_setup.h"
#include "net/email_link.h"
#include "net/link_switch.h"
#include "net/session.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/sprite.h"
#include "platform/support.h"
#include "platform/surface.h"
#include "platform/trace_log.h"
#include "platform/work_buffers.h"
#include "rules/control_messages.h"
#include "rules/message_layer.h"
#include "rules/rule_engine.h"
#include "rules/vok/game_saves.h"
#include "shell/command_line.h"
#include "shell/frame_window.h"
#include "shell/load_save_screen.h"
#include "shell/lobby_window.h"
#include "shell/menu_bar.h"
#include "shell/phase_change.h"
#include "shell/settings_file.h"
#include "shell/startup.h"
#include "shell/title_cells.h"
#include "ui/mouse_areas.h"
#include "ui/session_panels.h"
#include "view/generic_screen.h"
#include "view/map_painting.h"
#include "view/modem_dialogs.h"
#include "view/report_screens.h"
#include "view/screen_sprites.h"
#include "view/session_dialogs.h"
#include "view/terrain_modifier_sprites.h"
#include "view/unit_panels.h"

int data_campaign_num = 0;
int data_battle_num = 0;
int data_battle_of_campaign = 0;
LOCAL_STATE(data_campaign_num);
LOCAL_STATE(data_battle_num);
LOCAL_STATE(data_battle_of_campaign);

namespace {

constexpr int kEditorMapSize = 50;
constexpr int kCommandEditorMode = 40121;
constexpr int kCommandScenarioSetup = 40124;
constexpr int kLoadSaveCursorMode = 9;
constexpr std::size_t kNameSize = 64;

// The click areas of the six buttons, in the order of their sprites.
constexpr int kButtonAreas[TITLE_BUTTON_COUNT] = {885, 886, 887, 888, 894, 850};

// The sprites cut from the button sheet, bound to it once it is loaded.
Sprite title_buttons[TITLE_BUTTON_COUNT];

int title_buttons_cut = 0;
SCRATCH_STATE(title_buttons_cut);

void tell(const char* text)
{
    (void)request_message_choice(QUESTION_GENERAL, ASK_THIS_MACHINE, BOX_TYPE_OK, "Error", "%s", text);
}

int program_session_chooser()
{
    return select_session();
}

TitleSessionChooser g_session_chooser = program_session_chooser;
TitleLoadSaveRunner g_load_save_runner = run_load_save_screen;

void title_created()
{
    // Back at the title no battle is in play.
    forget_battle_engine_choice();
    clear_editor_cursor_set();
    set_menu_bar(1, MENU_BAR_HIDE);
    // The battle screen that a start leads to shows the bar again.
    menu_restore_pending = 1;
    (void)load_full_screen_picture(TITLE_PICTURE);
    title_buttons_cut = 0;
    for (int i = 0; i < TITLE_BUTTON_COUNT; ++i) {
        title_buttons[i] = Sprite{title_button_cells[i].x, title_button_cells[i].y, TITLE_BUTTON_WIDTH,
                                  TITLE_BUTTON_HEIGHT, 1, 0, 0, TITLE_BUTTON_COUNT, nullptr};
    }
    const char* path = host_hooks.find_pics_file(TITLE_BUTTON_SHEET);
    if (picture_buffer && path && load_lbm(path, picture_buffer, nullptr) == PICTURE_LOADED) {
        title_buttons_cut = bind_sprite_table(TITLE_BUTTON_COUNT, title_buttons, picture_buffer) == 0 ? 1 : 0;
    } else {
        (void)warning_message("The title's buttons \"pics\\%s\" cannot be read.", TITLE_BUTTON_SHEET);
    }
}

void paint_title(WindowHandle window)
{
    PaintRecord paint;
    begin_paint(window, &paint);
    if (!gShuttingDown) {
        // The background picture brought its colours when it was loaded.
        begin_full_screen_paint();
        for (int i = 0; i < TITLE_BUTTON_COUNT && title_buttons_cut && screen_buffer; ++i) {
            const int index = find_mouse_click_area(kButtonAreas[i]);
            if (index >= 0) {
                (void)PutSprite(i, title_buttons, screen_buffer, s_mouse_click_areas[index].x1,
                                s_mouse_click_areas[index].y1, nullptr, __FILE__, __LINE__);
            }
        }
        show_full_screen(window);
    }
    end_paint(window, paint);
}

void title_destroyed()
{
    palette_reset_pending = 1;
    if (!gShuttingDown && screen_buffer) {
        std::memset(screen_buffer, 0, SCREEN_BYTES);
        show_screen_box(0, 0, SCREEN_PITCH, SCREEN_ROWS);
    }
}

void send_battle_choice()
{
    send_game_message(make_game_control_message(GC_BATTLE_CHOICE, 0, 0, 0, 0));
}

// The load of a saved game over the title: the loader checks the whole set
// before anything in play changes and builds the battle screen itself; on a
// refusal it has shown the fault and the title stays. The other machine is
// asked to load the same game only once it loaded here.
bool load_over_title(const char* name)
{
    const int old_engine = rule_engine_in_play_id();
    choose_rule_engine(ENGINE_VOK);
    load_all_screen_sprites();
    std::string error;
    if (load_game_files(name, &error) != LOAD_GAME_DONE) {
        choose_rule_engine(old_engine);
        tarni_log(TRACE_WARNING, "The load of \"%s\" from the title was refused: %s", name, error.c_str());
        return false;
    }
    broadcast_load_saved_game(name);
    return true;
}

// The e-mail game's joining machine picks the received file; a saved game of
// that name already here is loaded, else a new game's battle choice starts.
void join_email_game(WindowHandle window)
{
    char name[kNameSize] = {};
    if (!g_load_save_runner(window, name, static_cast<int>(sizeof name), LOAD_SAVE_EMAIL_FILE, kLoadSaveCursorMode, 1,
                            nullptr)) {
        // Nothing was joined after all: the title stays as it was.
        close_network_link();
        return;
    }
    std::string error;
    if (open_email_file_for_reading(name, &error) < 0) {
        close_network_link();
        return;
    }
    if (!gEmailNewGame) {
        if (!load_over_title(gEmailSaveName)) {
            close_network_link();
            return;
        }
        gEmailReadPaused = 0;
        return;
    }
    send_battle_choice();
}

void start_multiplayer(WindowHandle window)
{
    const int kind = g_session_chooser();
    // The rule switches of this machine's command line stay out of a game
    // with another machine, which cannot know them.
    if (kind != 0 && kind != SESSION_HOT_SEAT && gNumMachines > 1) {
        (void)clear_local_rule_switches();
    }
    switch (kind) {
    case SESSION_HOT_SEAT:
        GameType = GAME_TYPE_HOT_SEAT;
        send_battle_choice();
        break;
    case SESSION_EMAIL:
        gEmailSaveName[0] = '\0';
        if (net_guest) {
            join_email_game(window);
        } else {
            send_battle_choice();
        }
        break;
    case SESSION_NETWORK:
    case SESSION_NETWORK_MODEM:
    case SESSION_SERIAL:
        send_battle_choice();
        break;
    case SESSION_SERVICE:
        start_online_service_game();
        break;
    default:
        break;
    }
}

void start_editor()
{
    choose_rule_engine(ENGINE_VOK);
    set_editor_cursor_set();
    load_all_screen_sprites();
    // The terrain modifiers' pictures, which the map and the modifiers'
    // dialog show, are otherwise cut only when a battle or a set is loaded.
    load_terrain_modifier_sprites();
    GameType = GAME_TYPE_HOT_SEAT;
    static const char* const kWait[] = {"Please Wait", "Loading and Initializing Data"};
    nowait_message(0, 2, kWait);
    // The empty map and tables come before the battle screen is built over them.
    std::string error;
    if (!set_map_size(kEditorMapSize, kEditorMapSize, &error)) {
        close_nowait_message();
        tell(error.c_str());
        return;
    }
    clear_scenario_tables();
    name_new_scenario(&CurrentScenario);
    change_phase(PHASE_FIRST_PART);
    set_menu_bar(1, MENU_BAR_SHOW);
    close_nowait_message();
    if (is_window(TopLevelWindow)) {
        send_window_message(TopLevelWindow, MSG_COMMAND, static_cast<WParam>(kCommandEditorMode), 0);
        send_window_message(TopLevelWindow, MSG_COMMAND, static_cast<WParam>(kCommandScenarioSetup), 0);
    }
}

}  // namespace

int title_button_of_area(int area_id)
{
    for (int i = 0; i < TITLE_BUTTON_COUNT; ++i) {
        if (kButtonAreas[i] == area_id) {
            return i;
        }
    }
    return -1;
}

void run_title_action(WindowHandle window, int area_id)
{
    const int button = title_button_of_area(area_id);
    if (button < 0) {
        return;
    }
    // Every start from the title begins a new game: the computer player is
    // reset and the map emptied here, by the player's click, not while the
    // title screen is being built.
    init_ai_for_new_game();
    std::memset(gWorld, 0, sizeof gWorld);
    // A game from any button but Multiplayer is a game of this machine: a link
    // left open by an earlier game between players goes first.
    if (button != 3 && gNumMachines > 1) {
        close_network_link();
    }
    switch (button) {
    case 0: {
        char name[kNameSize];
        (void)pick_and_load_saved_game(window, name, static_cast<int>(sizeof name));
        break;
    }
    case 1:
        GameType = GAME_TYPE_UNDECIDED;
        change_phase(PHASE_CAMPAIGN_LIST);
        break;
    case 2:
        GameType = GAME_TYPE_UNDECIDED;
        change_phase(PHASE_BATTLE_LIST);
        break;
    case 3:
        start_multiplayer(window);
        break;
    case 4:
        start_editor();
        break;
    case 5:
        exit_program();
        break;
    default:
        break;
    }
}

LParam TitleScreenWndProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        title_created();
        return 0;
    case MSG_PAINT:
        paint_title(window);
        return 0;
    case MSG_LEFT_DOUBLE:  // a second quick press is a press like the first
    case MSG_LEFT_DOWN: {
        int index = -1;
        // The title's click areas belong to no window of their own.
        const int area = get_mouse_click_area(point_param_x(lparam), point_param_y(lparam), NO_WINDOW, &index);
        run_title_action(window, area);
        return 1;
    }
    case MSG_DESTROY:
        title_destroyed();
        return 0;
    default:
        return full_screen_default(window, message, wparam, lparam);
    }
}

int pick_and_load_saved_game(WindowHandle parent, char* name_out, int name_size)
{
    if (!can_load_game_now()) {
        return TITLE_LOAD_REFUSED;
    }
    char name[kNameSize] = {};
    if (!g_load_save_runner(parent, name, static_cast<int>(sizeof name), LOAD_SAVE_LOAD_GAME, kLoadSaveCursorMode, 1,
                            nullptr)) {
        return TITLE_LOAD_CANCELLED;
    }
    if (name_out && name_size > 0) {
        (void)std::snprintf(name_out, static_cast<std::size_t>(name_size), "%s", name);
    }
    // A game of one machine takes its kind from the sides the saved game holds.
    if (gNumMachines < 2) {
        GameType = GAME_TYPE_UNDECIDED;
    }
    return load_over_title(name) ? TITLE_LOAD_DONE : TITLE_LOAD_REFUSED;
}

void return_to_game()
{
    if (BattlePhase != PHASE_FIRST_PART && BattlePhase != PHASE_SECOND_PART && BattlePhase != PHASE_NO_MOVES_FIRST &&
        BattlePhase != PHASE_NO_MOVES_SECOND) {
        tarni_log(TRACE_WARNING, "No game in progress to return to (screen %d, battle state %d)", CurrentPhase,
                  BattlePhase);
        return;
    }
    load_all_screen_sprites();
    change_phase(currentpart == 0 ? PHASE_FIRST_PART : PHASE_SECOND_PART);
    (void)refresh_map_window(1);
    // The board engine is not in this version: only the vok units are looked up.
    if (CurrentUnit >= 0 && CurrentUnit < gNumUnits) {
        CurrentHex = gUnitDataTable[CurrentUnit].hex;
    }
    if (EnemyUnit >= 0 && EnemyUnit < gNumUnits) {
        EnemyHex = gUnitDataTable[EnemyUnit].hex;
    }
    repaint_unit_panel(0);
    repaint_unit_panel(1);
}

void start_data_battle()
{
    std::string path;
    std::string error;
    if (!prepare_battle(is_campaign_game_type() != 0, data_campaign_num, data_battle_num, data_battle_of_campaign,
                        &path, &error)) {
        tell(error.c_str());
        return;
    }
    change_phase(PHASE_OBJECTIVES_REPORT);
}

void start_data_battle_now()
{
    std::string error;
    if (!start_board_battle(is_campaign_game_type() != 0, data_campaign_num, data_battle_num, data_battle_of_campaign,
                            &error)) {
        tell(error.c_str());
    }
}

int select_session()
{
    int kind = 0;
    char address[SESSION_ADDRESS_MAX + 1] = {};
    const int button = run_select_session_dialog(&kind, address, sizeof address);
    // Over the serial line the port, the speed and the modem's number and
    // string are shown to be confirmed or changed before the call.
    if (kind == SESSION_SERIAL && (button == SESSION_PANEL_OK || button == SESSION_PANEL_SECOND) &&
        run_modem_settings_dialog(gGameFolder) == 0) {
        return 0;
    }
    if (button == SESSION_PANEL_OK) {
        return host_network_game(kind) == 0 ? kind : 0;
    }
    if (button == SESSION_PANEL_SECOND) {
        set_session_to_join(address);
        // The joining machine of a game hosted over the modem plays an ordinary network game.
        const int joined = kind == SESSION_NETWORK_MODEM ? SESSION_NETWORK : kind;
        return join_network_game(kind) == 0 ? joined : 0;
    }
    return 0;
}

void set_title_session_chooser(TitleSessionChooser chooser)
{
    g_session_chooser = chooser ? chooser : program_session_chooser;
}

void set_title_load_save_runner(TitleLoadSaveRunner runner)
{
    g_load_save_runner = runner ? runner : run_load_save_screen;
}

void reset_title_screen()
{
    g_session_chooser = program_session_chooser;
    g_load_save_runner = run_load_save_screen;
    title_buttons_cut = 0;
    data_campaign_num = 0;
    data_battle_num = 0;
    data_battle_of_campaign = 0;
}
RESET_ENTRY(reset_title_screen);
