// The computer player's tuning file "aiprefs.txt": six numbers that set how
// readily a side attacks, how often groups follow the global strategy or
// their commander's group, and how much victory points and terrain morale
// weigh in the choice of defensive positions.
#pragma once

#include <string>
#include <string_view>

inline constexpr const char* AI_PREFS_FILE = "aiprefs.txt";

// The values in force; a key that a file does not hold keeps its value.
extern float ai_global_attack_threshold;
extern int ai_global_change_chance;
extern int ai_hq_order_from_global_change_chance;
extern int ai_group_order_from_hq_change_chance;
extern int ai_defensive_vp_weight;
extern int ai_defensive_morale_weight;

// Applies the lines of a file's text: a line that begins with a key, exactly
// (case matters, no leading blanks), sets its value from the number after
// the key (leading blanks skipped, the number ends where it cannot go on, no
// number or a number out of range gives 0; the integer keys truncated toward
// zero); other lines are ignored, and a later line of a key wins. A line is
// read in pieces of at most 498 characters, each piece taken as a line.
void parse_ai_prefs(std::string_view text);

// Reads the file at the host path; false with the fault when it cannot be read.
bool read_ai_prefs_file(const char* path, std::string* error);

// Reads "aiprefs.txt" from the rule tables' folder of the game's data. A
// missing or unreadable file leaves the values as they stand and says so in
// the trace log.
void read_ai_prefs();

// The values before any file is read.
void reset_ai_prefs();
