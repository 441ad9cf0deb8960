// The player's options: the 31 option bytes, their defaults and ranges, and
// the flags file "flags.cfg" of the game folder that keeps them between runs.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int NUM_OPTION_BYTES = 31;
inline constexpr const char* FLAGS_FILE_NAME = "flags.cfg";

// The option bytes that no other module owns, by their offsets. The others
// live with the modules that read them: ScrollSpeed (2) with the map view,
// play_level, LOF, LOS and FOW (8 to 11) with the battle state, and
// ShowCombatReport (12) with the game state.
extern std::uint8_t eot_resupply[2];  // 0, 1
extern std::uint8_t MoveSpeed;        // 3
extern std::uint8_t turn_separators;  // 15
extern std::uint8_t anim_flag;        // 17
extern std::uint8_t MusicOn;          // 18: 0 none, 1 historical, 2 alternate, 3 random
extern std::uint8_t SoundFxOn;        // 19
extern std::uint8_t MusicKind;        // 20: 0 historical, 1 alternate, 2 random
extern std::uint8_t AutoCenter;       // 21
extern std::uint8_t anim_step;        // 22
extern std::uint8_t SpeechOn;         // 23
extern std::uint8_t ShowMoveArea;     // 24
extern std::uint8_t VideoOn;          // 25
extern std::uint8_t auto_resolution;  // 28
extern std::uint8_t ShowGrid;         // 29
extern std::uint8_t board_labels_flag;  // 30
// The reserved bytes (4 to 7, 13, 14, 16, 26, 27), written back as they were read.
extern std::uint8_t option_reserved[NUM_OPTION_BYTES];

// How the last load of the flags file went.
enum FlagsFileState : int {
    FLAGS_NOT_READ = 0,  // not looked at yet: nothing is written
    FLAGS_MISSING = 1,   // no file: the defaults stand, the next save writes one
    FLAGS_READ = 2,      // read (a short file replaces only the bytes it holds)
    FLAGS_UNREADABLE = 3,  // there but not readable: it is never written over
};
extern int flags_file_state;

// The first values of the run: the defaults of the option table.
void set_option_defaults();
// The 31 bytes as they stand, and back; storing clamps each to its range.
void get_option_bytes(std::uint8_t (&bytes)[NUM_OPTION_BYTES]);
void set_option_bytes(const std::uint8_t* bytes, int count);
// Puts every option back into its range, wherever its value came from.
void clamp_option_bytes();

// The flags file's path: the game folder's "flags.cfg".
std::string flags_file_path();
// Reads up to 31 bytes from the flags file; a missing or unreadable file
// leaves the options as they are and writes the slot's text to the console.
// The temporary of a write stopped before its rename is removed.
void load_option_flags();
// Writes the 31 bytes through a temporary file renamed into place; nothing
// is written before a load found the file readable or missing, nor while the
// editor runs. False when
// nothing was written.
bool save_option_flags();

void reset_option_bytes();
