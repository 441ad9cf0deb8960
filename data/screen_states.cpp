// The screen table: one row per screen state.
#include "data/screen_states.h"

#include <iterator>

#include "platform/random.h"

namespace {

// Keeps one table row for each known screen state and answers questions about a state from it: its
// flags, its tune, its host window and its procedure. Every lookup by state goes through find_row,
// and a state without a row gets a neutral answer instead of an error. The table is shared and
// changes in one respect: register_screen_procedure fills in the procedures, which start out null.
// Callers of screen_row and screen_rows receive pointers to the live rows, so they see a procedure
// registered later.
constexpr int kWhole = 640;
constexpr int kTall = 480;

// Type 0 with a null class marks a state that has no layout, so code reading a host must expect
// the null.
constexpr ScreenHost kNoHost{0, nullptr, 0, 0, 0, 0, 0};
// The rectangle is left at zero because the battle screen brings its own layout.
constexpr ScreenHost kBattleHost{UI_MAP, "MainWindowClass", 0, 0, 0, 0, 0};

// Builds a host that fills the 640 by 480 screen from its top left corner. Leaving out the last
// argument gives 0, which means no message bar.
constexpr ScreenHost whole(int type, const char* window_class, int message_bar_x = 0)
{
    return ScreenHost{type, window_class, 0, 0, kWhole, kTall, message_bar_x};
}

// Orders, battle controls and move marks are left out on purpose of this common set: the two parts
// of the turn add all three, the corps-commander box adds controls and marks, and the states
// without moves add none.
constexpr unsigned kBattle = SCREEN_ENTERED | SCREEN_BUILDS_BATTLE | SCREEN_ON_BATTLE | SCREEN_UNIT_COMMANDS |
                             SCREEN_BATTLE_TITLE;
constexpr unsigned kFull = SCREEN_ENTERED | SCREEN_NO_MENU;
// The generic-host flag is what register_screen_procedure asks for. The command tent, credits and
// command map use kFull, so a procedure offered for them is refused.
constexpr unsigned kGeneric = kFull | SCREEN_GENERIC_HOST;

// Gives both sides the same entry music. The command tent spells out {4, 3} instead, because there
// the music depends on the side to move.
#define MUSIC(a) {a, a}

// Procedures start empty; the view and the shell put theirs in at start-up.
ScreenRow g_rows[] = {
    {PHASE_FIRST_PART, "first part", kBattle | SCREEN_ORDERS | SCREEN_BATTLE_CONTROLS | SCREEN_MOVE_MARKS,
     MUSIC(SCREEN_MUSIC_BATTLE), MUSIC_LEAVE_KEEP, SCREEN_TUNE_BATTLE, SCREEN_TUNE_BATTLE, kBattleHost, nullptr},
    {PHASE_SECOND_PART, "second part", kBattle | SCREEN_ORDERS | SCREEN_BATTLE_CONTROLS | SCREEN_MOVE_MARKS,
     MUSIC(SCREEN_MUSIC_BATTLE), MUSIC_LEAVE_KEEP, SCREEN_TUNE_BATTLE, SCREEN_TUNE_BATTLE, kBattleHost, nullptr},
    {PHASE_NO_MOVES_FIRST, "first part without moves", kBattle, MUSIC(SCREEN_MUSIC_BATTLE), MUSIC_LEAVE_KEEP,
     SCREEN_TUNE_BATTLE, SCREEN_TUNE_BATTLE, kBattleHost, nullptr},
    {PHASE_NO_MOVES_SECOND, "second part without moves", kBattle, MUSIC(SCREEN_MUSIC_BATTLE), MUSIC_LEAVE_KEEP,
     SCREEN_TUNE_BATTLE, SCREEN_TUNE_BATTLE, kBattleHost, nullptr},
    {PHASE_CORPS_COMMANDER_BOX, "corps-commander box", kBattle | SCREEN_BATTLE_CONTROLS | SCREEN_MOVE_MARKS,
     MUSIC(SCREEN_MUSIC_BATTLE), MUSIC_LEAVE_STOP, SCREEN_TUNE_BATTLE, SCREEN_TUNE_BATTLE, kBattleHost, nullptr},
    {PHASE_COMMAND_TENT, "command tent", kFull, {4, 3}, MUSIC_LEAVE_STOP, 110, 110,
     whole(UI_COMMAND_TENT, "CommandTentClass", 197), nullptr},
    {PHASE_CREDITS, "credits", kFull, MUSIC(0), MUSIC_LEAVE_KEEP, 125, 125, whole(UI_CREDITS, "GameIntroClass"),
     nullptr},
    {PHASE_COMMAND_MAP, "command map", kFull | SCREEN_BATTLE_TITLE | SCREEN_AREAS_TRACED, MUSIC(6), MUSIC_LEAVE_STOP,
     110, 110, whole(UI_COMMAND_TENT, "CommandTentClass"), nullptr},
    {PHASE_TITLE_MENU, "title menu", kGeneric, MUSIC(0), MUSIC_LEAVE_KEEP, 110, 110,
     whole(UI_TITLE, "GenericWindowClass", 197), nullptr},
    {PHASE_BATTLE_RESULT, "battle result", kGeneric, MUSIC(SCREEN_MUSIC_NONE), MUSIC_LEAVE_KEEP, 115, 115,
     whole(UI_GENERIC, "GenericWindowClass"), nullptr},
    {PHASE_HOSPITAL_REPORT, "hospital report", kGeneric, MUSIC(12), MUSIC_LEAVE_KEEP, 120, 120,
     whole(UI_GENERIC, "GenericWindowClass", 197), nullptr},
    {PHASE_ARMY_ROSTER, "army roster", kGeneric, MUSIC(13), MUSIC_LEAVE_KEEP, 135, 135,
     whole(UI_GENERIC, "GenericWindowClass", 197), nullptr},
    {PHASE_WEAPON_PURCHASE, "weapon purchase", kGeneric | SCREEN_SUPPLY_TITLE, MUSIC(13), MUSIC_LEAVE_KEEP, 135, 135,
     whole(UI_GENERIC, "GenericWindowClass", 301), nullptr},
    {PHASE_CAMPAIGN_END, "campaign end", kGeneric, MUSIC(SCREEN_MUSIC_NONE), MUSIC_LEAVE_KEEP, 120, 120,
     whole(UI_GENERIC, "GenericWindowClass"), nullptr},
    {PHASE_GAME_OVER, "casualty report", kGeneric | SCREEN_BATTLE_TITLE, MUSIC(6), MUSIC_LEAVE_STOP, 130, 0,
     whole(UI_GENERIC, "GenericWindowClass"), nullptr},
    {PHASE_REINFORCEMENT_REPORT, "reinforcement report", kGeneric | SCREEN_BATTLE_TITLE | SCREEN_WITH_OVERVIEW,
     MUSIC(5), MUSIC_LEAVE_STOP, SCREEN_TUNE_BATTLE, SCREEN_TUNE_BATTLE,
     whole(UI_GENERIC, "GenericWindowClass", 197), nullptr},
    {PHASE_RESUPPLY, "resupply", kGeneric | SCREEN_ON_BATTLE | SCREEN_BATTLE_TITLE, MUSIC(SCREEN_MUSIC_BATTLE),
     MUSIC_LEAVE_KEEP, SCREEN_TUNE_BATTLE, SCREEN_TUNE_BATTLE,
     {UI_GENERIC, "GenericWindowWithCursor", 190, 130, 260, 163, 0}, nullptr},
    {PHASE_COMBAT_REPORT, "combat report", kGeneric | SCREEN_ON_BATTLE | SCREEN_BATTLE_TITLE,
     MUSIC(SCREEN_MUSIC_BATTLE), MUSIC_LEAVE_KEEP, SCREEN_TUNE_BATTLE, SCREEN_TUNE_BATTLE,
     {UI_GENERIC, "GenericWindowWithCursor", 190, 130, 260, 163, 0}, nullptr},
    {PHASE_OBJECTIVES_REPORT, "objectives report", kGeneric | SCREEN_BATTLE_TITLE, MUSIC(2),
     MUSIC_LEAVE_RELEASE_HOLD, 0, 0, whole(UI_BRIEFING, "GenericWindowClass", 197), nullptr},
    {PHASE_BATTLE_LIST, "battle list", kGeneric, MUSIC(1), MUSIC_LEAVE_KEEP, 110, 110,
     whole(UI_BATTLE_LIST, "GenericWindowClass", 197), nullptr},
    {PHASE_BRIEFING, "briefing", kGeneric, MUSIC(2), MUSIC_LEAVE_KEEP, 110, 110,
     whole(UI_BRIEFING, "GenericWindowClass", 197), nullptr},
    {PHASE_CAMPAIGN_LIST, "campaign list", kGeneric, MUSIC(1), MUSIC_LEAVE_KEEP, 110, 110,
     whole(UI_BATTLE_LIST, "GenericWindowClass", 197), nullptr},
    {PHASE_PICTURE_SEQUENCE, "picture sequence", kGeneric, MUSIC(SCREEN_MUSIC_NONE), MUSIC_LEAVE_KEEP, 115, 115,
     whole(UI_PICTURES, "GenericWindowClass"), nullptr},
    // Values no change enters, which the gates of the map, the menu, the
    // message bar and the music still know.
    {PHASE_BEFORE_SCREENS, "before the screens", SCREEN_AREAS_ONLY, MUSIC(SCREEN_MUSIC_NONE), MUSIC_LEAVE_KEEP,
     SCREEN_TUNE_NONE, SCREEN_TUNE_NONE, kNoHost, nullptr},
    {PHASE_SPARE_5, "spare 5", SCREEN_NO_MENU | SCREEN_MAP_FIXED, MUSIC(SCREEN_MUSIC_NONE), MUSIC_LEAVE_KEEP,
     SCREEN_TUNE_NONE, SCREEN_TUNE_NONE, kNoHost, nullptr},
    {PHASE_SPARE_6, "spare 6", SCREEN_NO_MENU | SCREEN_MAP_FIXED, MUSIC(SCREEN_MUSIC_NONE), MUSIC_LEAVE_KEEP,
     SCREEN_TUNE_NONE, SCREEN_TUNE_NONE, kNoHost, nullptr},
    {PHASE_SPARE_7, "spare 7", SCREEN_NO_MENU | SCREEN_NO_MAP_UNITS, MUSIC(SCREEN_MUSIC_NONE), MUSIC_LEAVE_KEEP,
     SCREEN_TUNE_NONE, SCREEN_TUNE_NONE, kNoHost, nullptr},
    {PHASE_SPARE_8, "spare 8", SCREEN_NO_MENU | SCREEN_MAP_FIXED | SCREEN_NO_BAR_HELP, MUSIC(SCREEN_MUSIC_NONE),
     MUSIC_LEAVE_KEEP, 125, 125, kNoHost, nullptr},
    {PHASE_SPARE_945, "spare 945", SCREEN_NO_MENU | SCREEN_MAP_FIXED | SCREEN_NO_BAR_HELP, MUSIC(SCREEN_MUSIC_NONE),
     MUSIC_LEAVE_KEEP, 115, 115, kNoHost, nullptr},
    {PHASE_SPARE_948, "spare 948", SCREEN_MAP_FIXED | SCREEN_NO_BAR_HELP, MUSIC(SCREEN_MUSIC_NONE), MUSIC_LEAVE_KEEP,
     SCREEN_TUNE_NONE, SCREEN_TUNE_NONE, kNoHost, nullptr},
    {PHASE_SPARE_949, "spare 949", SCREEN_MOVE_MARKS, MUSIC(SCREEN_MUSIC_NONE), MUSIC_LEAVE_KEEP, SCREEN_TUNE_NONE,
     SCREEN_TUNE_NONE, kNoHost, nullptr},
    {PHASE_SPARE_950, "spare 950", SCREEN_MOVE_MARKS, MUSIC(SCREEN_MUSIC_NONE), MUSIC_LEAVE_KEEP, SCREEN_TUNE_NONE,
     SCREEN_TUNE_NONE, kNoHost, nullptr},
};

#undef MUSIC

// The first match wins, so a second row for the same state would be unreachable. PHASE_START_UP
// has no row and yields null. The row is returned writable for register_screen_procedure; the
// public lookup hands it out as const.
ScreenRow* find_row(int state)
{
    for (ScreenRow& row : g_rows) {
        if (row.state == state) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

const ScreenRow* screen_row(int state)
{
    return find_row(state);
}

unsigned screen_flags(int state)
{
    const ScreenRow* row = find_row(state);
    // No flags for an unknown state means that screen_has answers false to every question about
    // it.
    return row ? row->flags : 0;
}

int screen_tune(int state, int night, int random)
{
    const ScreenRow* row = find_row(state);
    if (!row) {
        return SCREEN_TUNE_NONE;
    }
    // The two columns differ just for the casualty report: its fixed tune is 130, while in random
    // mode 0 keeps the tune that is playing.
    const int tune = random ? row->random_tune : row->tune;
    // Tune numbers, 0 and SCREEN_TUNE_NONE go back unchanged; the battle marker alone has to be
    // turned into a real tune below.
    if (tune != SCREEN_TUNE_BATTLE) {
        return tune;
    }
    if (!random) {
        return night ? 140 : 100;
    }
    // Picks 140 or 141 at night and 100 to 104 by day. A draw of 7 gives 140 + 1 = 141 at night,
    // or 100 + 2 = 102 by day. No number is drawn on the other paths.
    return night ? 140 + presentation_random() % 2 : 100 + presentation_random() % 5;
}

const ScreenRow* screen_rows(int* count)
{
    *count = static_cast<int>(std::size(g_rows));
    // Includes the spare states that no change enters, so a caller walking the rows must test
    // SCREEN_ENTERED to tell them apart.
    return g_rows;
}

bool register_screen_procedure(int state, WindowProcedure procedure)
{
    ScreenRow* row = find_row(state);
    // Refuses before anything is written, so a false result leaves the table as it was.
    if (!row || !(row->flags & SCREEN_GENERIC_HOST)) {
        return false;
    }
    // A later registration for the same state replaces the earlier one, and a null procedure
    // returns the row to showing just its background.
    row->procedure = procedure;
    return true;
}
