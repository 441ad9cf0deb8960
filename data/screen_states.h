// The screen states: every value the screen in force (CurrentPhase) and the
// battle's own part (BattlePhase) take, each named once, and the screen table:
// one row per state telling everything the floors ask of a screen.
#pragma once

#include "platform/window.h"

inline constexpr int PHASE_START_UP = -1;  // before the first screen
// The battle screen, the side of the turn's first or second part giving orders.
inline constexpr int PHASE_FIRST_PART = 928;
inline constexpr int PHASE_SECOND_PART = 929;
// Battle states in which no unit counts as movable; no screen change enters them.
inline constexpr int PHASE_NO_MOVES_FIRST = 930;
inline constexpr int PHASE_NO_MOVES_SECOND = 931;
inline constexpr int PHASE_COMMAND_TENT = 978;
// The corps-commander box over the battle screen.
inline constexpr int PHASE_CORPS_COMMANDER_BOX = 979;
inline constexpr int PHASE_CREDITS = 980;
inline constexpr int PHASE_COMMAND_MAP = 981;
inline constexpr int PHASE_TITLE_MENU = 982;
inline constexpr int PHASE_BATTLE_RESULT = 983;
// The hospital report of a campaign's interlude.
inline constexpr int PHASE_HOSPITAL_REPORT = 984;
inline constexpr int PHASE_ARMY_ROSTER = 985;
inline constexpr int PHASE_WEAPON_PURCHASE = 986;
inline constexpr int PHASE_CAMPAIGN_END = 987;
// The casualty report during play, and game over.
inline constexpr int PHASE_GAME_OVER = 988;
inline constexpr int PHASE_REINFORCEMENT_REPORT = 989;
inline constexpr int PHASE_RESUPPLY = 990;
inline constexpr int PHASE_COMBAT_REPORT = 991;
// The briefing shown as the objectives report.
inline constexpr int PHASE_OBJECTIVES_REPORT = 992;
inline constexpr int PHASE_BATTLE_LIST = 993;
// The briefing before a battle starts.
inline constexpr int PHASE_BRIEFING = 994;
inline constexpr int PHASE_CAMPAIGN_LIST = 995;
inline constexpr int PHASE_PICTURE_SEQUENCE = 996;
// Values that the gates of the map, the menu and the end of a battle test for
// but that no screen enters.
inline constexpr int PHASE_SPARE_5 = 5;
inline constexpr int PHASE_SPARE_6 = 6;
inline constexpr int PHASE_SPARE_7 = 7;
inline constexpr int PHASE_SPARE_8 = 8;
inline constexpr int PHASE_SPARE_945 = 945;  // the last part over does not end the battle
inline constexpr int PHASE_SPARE_948 = 948;
inline constexpr int PHASE_SPARE_949 = 949;
inline constexpr int PHASE_SPARE_950 = 950;
// The state the start-up asks the whole-window areas for before any screen.
inline constexpr int PHASE_BEFORE_SCREENS = 900;

// The window types of the screens' layouts (the UI window table's type ids).
enum UiWindowType : int {
    UI_MAP = 103,
    UI_OVERVIEW = 104,
    UI_CHAT = 105,
    UI_COMMAND_TENT = 115,
    UI_UNIT_PANEL_1 = 116,
    UI_UNIT_PANEL_2 = 117,
    UI_CREDITS = 122,
    UI_GENERIC = 123,
    UI_TITLE = 124,
    UI_BATTLE_LIST = 125,
    UI_BRIEFING = 126,
    UI_SPARE = 127,
    UI_BUTTON_BAR_1 = 838,
    UI_BUTTON_BAR_2 = 839,
    UI_MESSAGE_BAR = 840,
    UI_TURN_DISPLAY = 841,
    UI_PICTURES = 848,
};

// What a screen state is; a gate that tests a kind of state reads its flag.
enum ScreenFlag : unsigned {
    // A change of screen may enter it; the rest are values only gates test.
    SCREEN_ENTERED = 1u << 0,
    // Its layout is the battle screen's own windows.
    SCREEN_BUILDS_BATTLE = 1u << 1,
    // It stands on the battle screen (the battle screen's states and the modal screens over it).
    SCREEN_ON_BATTLE = 1u << 2,
    // A part of the turn with a side giving orders.
    SCREEN_ORDERS = 1u << 3,
    // The unit panels, the bottom bar and the map's clicks answer (the parts and the corps-commander box).
    SCREEN_BATTLE_CONTROLS = 1u << 4,
    // A unit may be picked from the list of units to move.
    SCREEN_UNIT_COMMANDS = 1u << 5,
    // The moving side's movement marks are drawn on the map.
    SCREEN_MOVE_MARKS = 1u << 6,
    // The menu bar's commands are refused.
    SCREEN_NO_MENU = 1u << 7,
    // The map does not scroll.
    SCREEN_MAP_FIXED = 1u << 8,
    // The message bar shows no help.
    SCREEN_NO_BAR_HELP = 1u << 9,
    // The map is drawn without its units.
    SCREEN_NO_MAP_UNITS = 1u << 10,
    // Its title is that of the battle in play.
    SCREEN_BATTLE_TITLE = 1u << 11,
    // Its title tells the army's supply (the weapon purchase).
    SCREEN_SUPPLY_TITLE = 1u << 12,
    // The whole-window areas are asked for though no change enters it.
    SCREEN_AREAS_ONLY = 1u << 13,
    // Its layout adds the overview window.
    SCREEN_WITH_OVERVIEW = 1u << 14,
    // Its areas are traced, not built (the command map).
    SCREEN_AREAS_TRACED = 1u << 15,
    // Hosted by the generic window, which hands its messages to the row's procedure.
    SCREEN_GENERIC_HOST = 1u << 16,
};

// The music row a change into the state starts: the battle's own by the light
// of the turn, or none.
inline constexpr int SCREEN_MUSIC_BATTLE = -2;
inline constexpr int SCREEN_MUSIC_NONE = -1;
// What a change does with the music on leaving the state.
enum ScreenMusicLeave : int {
    MUSIC_LEAVE_KEEP = 0,
    MUSIC_LEAVE_STOP = 1,          // stop_music
    MUSIC_LEAVE_RELEASE_HOLD = 2,  // select_music with -5
};
// The screen's own tune: the battle's day or night tunes, 0 keeps the tune, -1 none.
inline constexpr int SCREEN_TUNE_BATTLE = -2;
inline constexpr int SCREEN_TUNE_NONE = -1;

// The window that hosts a screen in its layout, and the place of its message bar.
struct ScreenHost {
    int type;                  // UiWindowType, 0 for a state without a layout
    const char* window_class;  // its window class
    int x, y, w, h;
    int message_bar_x;  // 0 for none
};

// One row of the screen table.
struct ScreenRow {
    int state;
    const char* name;
    unsigned flags;       // ScreenFlag
    int entry_music[2];   // the music row started on entry by the side to move; SCREEN_MUSIC_*
    int leave_music;      // ScreenMusicLeave
    int tune;             // the screen's tune; SCREEN_TUNE_*
    int random_tune;      // the same when the tunes are picked at random
    ScreenHost host;      // the layout of a full screen (the battle screen's is its own)
    // Put in from above: the screen in the generic host (null: nothing drawn
    // over the background).
    WindowProcedure procedure;
};

// The row of a state, null for a state the table does not know.
const ScreenRow* screen_row(int state);
// The row's flags, 0 for a state without a row.
unsigned screen_flags(int state);
inline bool screen_has(int state, unsigned flag)
{
    return (screen_flags(state) & flag) != 0;
}
// The screen's own tune for the host's music (a tune number, 0 to keep the
// tune, -1 for a state without one); "random" picks the day and night tunes
// of the battle at random.
int screen_tune(int state, int night, int random);
// Every row, in the order of the table.
const ScreenRow* screen_rows(int* count);
// Puts the procedure of a screen into its row; false for a state without a
// row or not hosted by a window of its own.
bool register_screen_procedure(int state, WindowProcedure procedure);
