// The screen states: the change from one screen to the next, the table of the
// current screen's child windows (the UI window table) with its operations,
// the window handles each type keeps, and the music a change stops or starts.
#pragma once

#include "data/screen_states.h"
#include "platform/pixel_rect.h"
#include "platform/window.h"
#include "view/map_painting.h"

inline constexpr int MAX_NUM_UI_WINDOWS = 40;
// The style of an area group: a rectangle of a window, no window of its own.
inline constexpr unsigned AREA_GROUP_STYLE = 1000;

// One child window (or area group) of the current screen; every field a
// layout does not set is 0.
struct UiWindowEntry {
    int type_id;
    int x;
    int y;
    int w;
    int h;
    int link;  // always -1
    unsigned style;
    WindowHandle hWnd;
    const char* window_class;
    const char* title;
    int child_id;
    int parent;  // an area group's window type
};

extern UiWindowEntry UiWindow[MAX_NUM_UI_WINDOWS];
extern int NumOfUiWindows;

// The handle each window type keeps while its window lives (hwndMain, the
// map window's, is the idle step's; hwndOverview the map painting's).
extern WindowHandle hwndChat;
extern WindowHandle hwndCommandTent;
extern WindowHandle hwndConfedPanel;
extern WindowHandle hwndUnionPanel;
extern WindowHandle hwndIntro;
extern WindowHandle hwndGeneric;
extern WindowHandle hwndTitle;
extern WindowHandle hwndBattleList;
extern WindowHandle hwndBriefing;
extern WindowHandle hwndSpare;
extern WindowHandle hwndButtonBar1;
extern WindowHandle hwndButtonBar2;
extern WindowHandle hwndMessage;
extern WindowHandle hwndTurnDisplay;
extern WindowHandle hwndPictures;

// Set by the commands that hide the menu bar before a full screen; the next
// battle screen shows the bar again.
extern int menu_restore_pending;
// 1 in the editor: the battle screen's windows take the editor's cursors.
extern int editor_cursor_set;
// 1 while the overview window is to show on the battle screen.
extern int overview_shown;

// Whether a state has a screen to build (a row of the screen table a change enters).
bool is_known_phase(int state);
// The states whose screen is the battle screen's: the two parts, the modal
// screens over it, and the states no layout names that stand on it (the
// corps-commander box and the parts without moves).
bool is_battle_screen_phase(int state);
// The states whose layout is the battle screen's own windows (the battle
// screen states without the modal screens).
bool builds_battle_screen(int state);

// What a change does with the music: on leaving the old state, then on entering the new one.
struct PhaseMusicPlan {
    int leave;     // ScreenMusicLeave
    int start_id;  // the tune started on entry, -1 none
};
PhaseMusicPlan phase_music_plan(int old_state, int new_state);
// The battle screen's tune: 14 at night, else 19.
int battle_music_id();

// The only regular change of screen: drops the waiting input, tears the old
// screen down, stores the state, builds the new screen with its music. An
// unknown state is refused with the debug text and nothing changes; returns
// 1 when the screen was built.
int change_phase(int new_state);
// Tears the old screen down: the highlighted hexes, the music of the old
// state, the map overlays, the areas and the windows.
void cleanup_phase(int old_state, int new_state);
// Builds the screen of a state without changing CurrentPhase.
void setup_phase_windows(int state);
void create_phase_windows(int count);
void show_phase_windows(int count);
void destroy_phase_windows();

// The index of the first entry of the type, -1 when there is none.
int find_ui_window(int type_id);
// The entry's rectangle; returns its index. A type not in the table is a fault of the program.
int get_ui_window_rect(int type_id, int unused, PixelRect* rect);
// An area group's parent entry, -1 for a window.
int get_ui_parent_index(int type_id);

void set_editor_cursor_set();
void clear_editor_cursor_set();

// The shell's answer to the rules' screen change (CurrentPhase already holds the new state).
void change_phase_from_rules(int old_state, int new_state);

void reset_phase_change();
