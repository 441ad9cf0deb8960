// The new names that the Name Change dialog gives: the message that carries
// one to every machine and its handler, which writes it into the tables.
#pragma once

#include "rules/game_message.h"

// What a record keeps of a new name.
inline constexpr int RENAMED_LEADER_LIMIT = 18;
inline constexpr int RENAMED_UNIT_LIMIT = 29;

// Copies the text into a field of `size` bytes: at most `limit` characters
// and never past the field, always terminated (a null text gives "").
void copy_name_to_field(char* field, int size, const char* text, int limit);

// The message for every machine; the name is cut to what the record keeps.
GameMessage make_rename_message(int target, int index, const char* name);
// A leader's name into his record; a unit's into its record and its
// organisation's; then the unit panels are repainted. An index off its
// table changes nothing.
void handle_rename_message(const RenamePayload& p);
