// The combat log: the debugging trace of the combat rules of both engines.
// While the combat-log switch is on, its last twenty entries are kept in a
// ring and appended to "logs\combat.log" when the game ends.
#pragma once

// Line types; the sign says whether the header is stored.
enum CombatLogType : int {
    CLOG_GAME_START = 1,
    CLOG_GAME_END = 2,
    CLOG_NOT_BUILT = 3,
    CLOG_STEP_START = 100,
    CLOG_STEP_END = 101,
    CLOG_FORMULA = 102,
    CLOG_CHECK = 103,
    CLOG_COMBAT_START = 104,
    CLOG_COMBAT_END = 105,
    CLOG_ENTER = 106,
    CLOG_LEAVE = 107,
    CLOG_VARIABLE = 108,
    CLOG_FORMULA_START = 109,
    CLOG_FORMULA_END = 110,
    CLOG_INFO = 111,
};

int write_combat_log(int type, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Lets the error box write its game-end line here too.
void install_combat_log();

// Where the ring is appended ("logs\combat.log" by default).
void set_combat_log_file(const char* stored_name);

// Sees every entry as it is stored (a header, then its line) while the switch
// is on; a whole combat can be followed through it, where the ring keeps only
// the last twenty entries. Null for none, as at start-up; whoever sets it
// takes it away again.
using CombatLogTap = void (*)(const char* entry);
void set_combat_log_tap(CombatLogTap tap);

// The ring as it stands, for inspection.
int combat_log_position();
int combat_log_depth();
const char* combat_log_slot(int slot);
