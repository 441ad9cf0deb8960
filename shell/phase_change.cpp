// The screen states: the change of screen, the UI window table and the music of each state.
#include "shell/phase_change.h"

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/rule_tables.h"
#include "platform/machine_state.h"
#include "platform/music.h"
#include "platform/reset_registry.h"
#include "platform/sound_pump.h"
#include "platform/support.h"
#include "shell/frame_window.h"
#include "shell/idle_step.h"
#include "shell/main_screen.h"
#include "shell/menu_bar.h"
#include "shell/screen_areas.h"
#include "shell/screen_layouts.h"
#include "shell/screen_windows.h"
#include "shell/window_title.h"
#include "view/map_painting.h"
#include "view/map_view.h"

// Moves the program from one screen state to another and keeps the table of the current screen's
// child windows. `change_phase` checks the new state, tears the old screen down through
// `cleanup_phase`, stores the state in CurrentPhase and builds the new screen through
// `setup_phase_windows`. The flags and tunes of a state come from its row in the screen table,
// which `phase_music_plan` turns into what to do with the old music and what to start. A created
// window is known in two places, its table entry and a global handle for its type, and creation
// and teardown keep both in step.
UiWindowEntry UiWindow[MAX_NUM_UI_WINDOWS];
int NumOfUiWindows = 0;
LOCAL_STATE(UiWindow);
LOCAL_STATE(NumOfUiWindows);

WindowHandle hwndChat = NO_WINDOW;
WindowHandle hwndCommandTent = NO_WINDOW;
WindowHandle hwndConfedPanel = NO_WINDOW;
WindowHandle hwndUnionPanel = NO_WINDOW;
WindowHandle hwndIntro = NO_WINDOW;
WindowHandle hwndGeneric = NO_WINDOW;
WindowHandle hwndTitle = NO_WINDOW;
WindowHandle hwndBattleList = NO_WINDOW;
WindowHandle hwndBriefing = NO_WINDOW;
WindowHandle hwndSpare = NO_WINDOW;
WindowHandle hwndButtonBar1 = NO_WINDOW;
WindowHandle hwndButtonBar2 = NO_WINDOW;
WindowHandle hwndMessage = NO_WINDOW;
WindowHandle hwndTurnDisplay = NO_WINDOW;
WindowHandle hwndPictures = NO_WINDOW;
LOCAL_STATE(hwndChat);
LOCAL_STATE(hwndCommandTent);
LOCAL_STATE(hwndConfedPanel);
LOCAL_STATE(hwndUnionPanel);
LOCAL_STATE(hwndIntro);
LOCAL_STATE(hwndGeneric);
LOCAL_STATE(hwndTitle);
LOCAL_STATE(hwndBattleList);
LOCAL_STATE(hwndBriefing);
LOCAL_STATE(hwndSpare);
LOCAL_STATE(hwndButtonBar1);
LOCAL_STATE(hwndButtonBar2);
LOCAL_STATE(hwndMessage);
LOCAL_STATE(hwndTurnDisplay);
LOCAL_STATE(hwndPictures);

int menu_restore_pending = 0;
int editor_cursor_set = 0;
int overview_shown = 0;
LOCAL_STATE(menu_restore_pending);
LOCAL_STATE(editor_cursor_set);
LOCAL_STATE(overview_shown);

namespace {

// Up to this many waiting mouse and key messages are dropped at each end of a change.
constexpr int kDroppedInput = 50;
constexpr int kMusicReleaseHold = -5;
constexpr int kBattleMusicNight = 14;
constexpr int kBattleMusicDay = 19;

// The global handle that each window type keeps.
WindowHandle* handle_global(int type)
{
    // Creating, destroying and resetting windows all go through this mapping, so a new window type
    // needs a case here. Types without one give null.
    switch (type) {
    case UI_MAP:
        return &hwndMain;
    case UI_OVERVIEW:
        return &hwndOverview;
    case UI_CHAT:
        return &hwndChat;
    case UI_COMMAND_TENT:
        return &hwndCommandTent;
    case UI_UNIT_PANEL_1:
        return &hwndConfedPanel;
    case UI_UNIT_PANEL_2:
        return &hwndUnionPanel;
    case UI_CREDITS:
        return &hwndIntro;
    case UI_GENERIC:
        return &hwndGeneric;
    case UI_TITLE:
        return &hwndTitle;
    case UI_BATTLE_LIST:
        return &hwndBattleList;
    case UI_BRIEFING:
        return &hwndBriefing;
    case UI_SPARE:
        return &hwndSpare;
    case UI_BUTTON_BAR_1:
        return &hwndButtonBar1;
    case UI_BUTTON_BAR_2:
        return &hwndButtonBar2;
    case UI_MESSAGE_BAR:
        return &hwndMessage;
    case UI_TURN_DISPLAY:
        return &hwndTurnDisplay;
    case UI_PICTURES:
        return &hwndPictures;
    default:
        return nullptr;
    }
}

void drop_waiting_input()
{
    WindowMessage m;
    // The peek in the loop condition does the work. The limit is counted separately for mouse and
    // keys, so one call takes at most 100 messages, and a steady flow of input cannot hold the
    // change up.
    for (int i = 0; i < kDroppedInput && peek_window_message_range(&m, MSG_FIRST_MOUSE, MSG_LAST_MOUSE, 1); ++i) {
    }
    for (int i = 0; i < kDroppedInput && peek_window_message_range(&m, MSG_FIRST_KEY, MSG_LAST_KEY, 1); ++i) {
    }
}

// The entry tune of a state, -1 for none.
int entry_music(const ScreenRow& row)
{
    // Index 0 is for player 0 and index 1 for any other value. The battle marker in the table is
    // no tune id; it is replaced by the day or night tune at the moment of the call.
    const int music = row.entry_music[CurrentPlayer == 0 ? 0 : 1];
    return music == SCREEN_MUSIC_BATTLE ? battle_music_id() : music;
}

void run_music_plan(const PhaseMusicPlan& plan)
{
    if (plan.start_id >= 0) {
        start_music_by_id(plan.start_id);
    }
}

}  // namespace

bool is_known_phase(int state)
{
    return screen_has(state, SCREEN_ENTERED);
}

bool builds_battle_screen(int state)
{
    return screen_has(state, SCREEN_BUILDS_BATTLE);
}

bool is_battle_screen_phase(int state)
{
    return screen_has(state, SCREEN_ON_BATTLE);
}

int battle_music_id()
{
    // The range check guards the table lookup. A currenttime outside the turn table, such as -1,
    // counts as day and gives 19.
    const bool night = currenttime >= 0 && currenttime < static_cast<int>(gTurnTimes.size()) &&
                       gTurnTimes[static_cast<std::size_t>(currenttime)].night == 1;
    return night ? kBattleMusicNight : kBattleMusicDay;
}

PhaseMusicPlan phase_music_plan(int old_state, int new_state)
{
    // These defaults leave the music alone: an old state without a row keeps its tune playing, and
    // a new state that cannot be entered starts none.
    PhaseMusicPlan plan{MUSIC_LEAVE_KEEP, -1};
    if (const ScreenRow* old_row = screen_row(old_state)) {
        plan.leave = old_row->leave_music;
    }
    if (is_known_phase(new_state)) {
        plan.start_id = entry_music(*screen_row(new_state));
    }
    return plan;
}

void cleanup_phase(int old_state, int new_state)
{
    // -1 stands for no hex, so no highlight is carried over to the next screen.
    CurrentHex = -1;
    EnemyHex = -1;
    // Only the leaving half of the plan is used here; `change_phase` works the plan out again for
    // the tune to start.
    const PhaseMusicPlan plan = phase_music_plan(old_state, new_state);
    if (plan.leave == MUSIC_LEAVE_STOP) {
        stop_music();
    } else if (plan.leave == MUSIC_LEAVE_RELEASE_HOLD) {
        select_music(TopLevelWindow, kMusicReleaseHold);
    }
    clear_mouse_click_areas();
    clear_mouse_cursor_areas();
    destroy_phase_windows();
    VOK_ASSERT(MouseMsgBarAreas.count >= 0 && MouseMsgBarAreas.count < MAX_NUM_OF_MOUSE_MSG_BAR_AREAS);
    clear_mouse_msg_bar_areas();
}

void setup_phase_windows(int state)
{
    if (builds_battle_screen(state)) {
        // The background must be drawn before the windows are loaded, and the map only after them,
        // since it needs its window.
        redraw_main_screen(0);
    }
    // The count bounds the loops that search and destroy the table, so it must match the entries
    // the layout filled.
    NumOfUiWindows = load_phase_windows(state);
    load_mouse_click_areas(state);
    load_mouse_cursor_areas(state);
    load_mouse_msg_bar_areas(state);
    load_clip_areas();
    if (builds_battle_screen(state)) {
        // The map is drawn once its window exists, over the background.
        refresh_map_window(1);
    }
}

int change_phase(int new_state)
{
    if (!is_known_phase(new_state)) {
        // Refused before anything is torn down: the screen in force stays.
        (void)debug_message("Don't know how to setup for phase #(%d)", new_state);
        return 0;
    }
    service_sound();
    drop_waiting_input();
    if (hwndChat && is_window(hwndChat)) {
        show_window(hwndChat, 0);
    }
    // The old state is kept because CurrentPhase is overwritten before the music plan is made, and
    // the plan needs both states.
    const int old_state = CurrentPhase;
    cleanup_phase(old_state, new_state);
    CurrentPhase = new_state;
    const PhaseMusicPlan plan = phase_music_plan(old_state, new_state);
    // The order differs by kind of screen: a battle screen gets its menu bar and windows before
    // its tune, while other screens start the tune and set the title before their windows are
    // built.
    if (is_battle_screen_phase(new_state)) {
        if (menu_restore_pending) {
            set_menu_bar(0, 1);
        }
        setup_phase_windows(new_state);
        run_music_plan(plan);
    } else {
        run_music_plan(plan);
        update_main_window_title();
        CurrentPhase = new_state;
        setup_phase_windows(new_state);
    }
    // Stored once more after the build, so the title update that follows works from the new state
    // whatever the setup calls did to it.
    CurrentPhase = new_state;
    update_main_window_title();
    // Clicks and keys that came in during the build were aimed at the old screen, so they are
    // dropped too.
    drop_waiting_input();
    service_sound();
    return 1;
}

void change_phase_from_rules(int old_state, int new_state)
{
    // The rules have already stored the new state. The old one is put back first, because
    // `change_phase` takes the state being left from CurrentPhase and would otherwise plan the
    // music for leaving the new state.
    CurrentPhase = old_state;
    if (!change_phase(new_state)) {
        CurrentPhase = old_state;
    }
}

void create_phase_windows(int count)
{
    VOK_ASSERT(TopLevelWindow != NO_WINDOW);
    for (int i = 0; i < count && i < MAX_NUM_UI_WINDOWS; ++i) {
        UiWindowEntry& e = UiWindow[i];
        // An area group is only a rectangle inside another window, so it gets no handle.
        if (e.style == AREA_GROUP_STYLE) {
            continue;
        }
        WindowHandle* global = handle_global(e.type_id);
        VOK_ASSERT(global != nullptr);
        e.hWnd = create_screen_window(e);
        if (global) {
            *global = e.hWnd;
        }
    }
}

void show_phase_windows(int count)
{
    for (int i = 0; i < count && i < MAX_NUM_UI_WINDOWS; ++i) {
        const UiWindowEntry& e = UiWindow[i];
        if (e.style == AREA_GROUP_STYLE || !e.hWnd) {
            continue;
        }
        // Windows are shown by default; the overview and chat windows follow their own flags, so
        // they can exist and stay hidden.
        int show = 1;
        if (e.type_id == UI_OVERVIEW) {
            show = overview_shown;
        } else if (e.type_id == UI_CHAT) {
            show = chat_mode;
        }
        show_window(e.hWnd, show);
    }
}

void destroy_phase_windows()
{
    // Activation goes to the top-level window before its children are destroyed, but only if that
    // window exists and is enabled.
    if (is_window(TopLevelWindow) && is_window_enabled(TopLevelWindow)) {
        set_active_window(TopLevelWindow);
    }
    for (int i = 0; i < NumOfUiWindows && i < MAX_NUM_UI_WINDOWS; ++i) {
        UiWindowEntry& e = UiWindow[i];
        if (e.style != AREA_GROUP_STYLE) {
            WindowHandle* global = handle_global(e.type_id);
            VOK_ASSERT(global != nullptr);
            // The window may already be gone, so it is checked before it is destroyed. The global
            // is cleared either way, so no stale handle is left behind.
            if (e.hWnd && is_window(e.hWnd)) {
                destroy_window(e.hWnd);
            }
            if (global) {
                *global = NO_WINDOW;
            }
        }
        // Area groups are cleared as well. NumOfUiWindows is not changed here;
        // `setup_phase_windows` stores the next count.
        e = UiWindowEntry{};
    }
}

int find_ui_window(int type_id)
{
    for (int i = 0; i < NumOfUiWindows && i < MAX_NUM_UI_WINDOWS; ++i) {
        if (UiWindow[i].type_id == type_id) {
            return i;
        }
    }
    return -1;
}

int get_ui_window_rect(int type_id, int unused, PixelRect* rect)
{
    (void)unused;
    const int group = find_ui_window(type_id);
    VOK_ASSERT(group > -1);
    // When the type is not found, the negative index is returned and the caller's rectangle is
    // left unwritten.
    if (group < 0) {
        return group;
    }
    // The entry holds a size and the rectangle holds edges: x 10 with w 100 gives a right edge of
    // 110.
    const UiWindowEntry& e = UiWindow[group];
    *rect = PixelRect{e.x, e.y, e.x + e.w, e.y + e.h};
    return group;
}

int get_ui_parent_index(int type_id)
{
    const int group = find_ui_window(type_id);
    VOK_ASSERT(group > -1);
    if (group < 0 || UiWindow[group].style != AREA_GROUP_STYLE) {
        return -1;
    }
    // The parent field holds a window type, not an index, so a second search is needed to turn it
    // into a table position.
    const int parent_group = find_ui_window(UiWindow[group].parent);
    VOK_ASSERT(parent_group > -1);
    return parent_group;
}

void set_editor_cursor_set()
{
    editor_cursor_set = 1;
}

void clear_editor_cursor_set()
{
    editor_cursor_set = 0;
}

void reset_phase_change()
{
    // The reset only forgets entries and handles; it destroys no windows.
    for (UiWindowEntry& e : UiWindow) {
        e = UiWindowEntry{};
    }
    NumOfUiWindows = 0;
    // The result is dereferenced without a null check, so each type listed here must have a case
    // in `handle_global`.
    for (int type : {UI_MAP, UI_OVERVIEW, UI_CHAT, UI_COMMAND_TENT, UI_UNIT_PANEL_1, UI_UNIT_PANEL_2, UI_CREDITS,
                     UI_GENERIC, UI_TITLE, UI_BATTLE_LIST, UI_BRIEFING, UI_SPARE, UI_BUTTON_BAR_1, UI_BUTTON_BAR_2,
                     UI_MESSAGE_BAR, UI_TURN_DISPLAY, UI_PICTURES}) {
        *handle_global(type) = NO_WINDOW;
    }
    menu_restore_pending = 0;
    editor_cursor_set = 0;
    overview_shown = 0;
}
RESET_ENTRY(reset_phase_change);
