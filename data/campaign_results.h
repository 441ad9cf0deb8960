// The campaign's result list (.cps): the battles fought so far, each with its
// result, in the order they were first recorded; every saved game carries it.
#pragma once

#include <string>

inline constexpr int MAX_BATTLE_RESULTS = 100;
inline constexpr int BATTLE_RESULT_NAME_LEN = 50;

struct BattleResult {
    char name[BATTLE_RESULT_NAME_LEN];  // the scenario's full file name
    int result;
};

struct BattleResultList {
    BattleResult entries[MAX_BATTLE_RESULTS];
    int count;
};

extern BattleResultList gBattleResults;

// Reads a result list (host path): every line "battle=", a tab, the name, a
// tab and the result is one entry; other lines are ignored. A file that is not
// there reads as an empty list. False with the fault (file, line) for a
// damaged entry or more than MAX_BATTLE_RESULTS, the list unchanged.
bool read_battle_results(const char* path, BattleResultList* list, std::string* error);
// Writes one line per entry; a name that would break its line is refused.
bool write_battle_results(const BattleResultList& list, const char* path, std::string* error);

void reset_battle_results();

// Records the result of the battle in play (`CurrentScenario.full_filename`)
// in gBattleResults and as `last_battle_result`: the entry of that name gets
// the result, or a new entry is appended. The row of the entry; -1, and the
// list unchanged, when the list is full or the name does not fit an entry.
int set_battle_result(int result);
