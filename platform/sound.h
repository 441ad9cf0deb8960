// The sound engine and its effects: the effect table "soundfx.txt" read into
// rows, four effect slots with voice stealing, and effects played by row or
// by a unit's type, formation and event.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hooks.h"
#include "platform/sound_pump.h"

inline constexpr int NUM_EFFECT_SLOTS = 4;
inline constexpr int SOUND_FILE_NAME_LEN = 17;  // 16 characters and the terminator
inline constexpr int ANY_UNIT_TYPE = 9999;
inline constexpr int ANY_FORMATION = 9;

struct SoundFxRow {
    int unit_type;  // ANY_UNIT_TYPE for any
    int formation;  // ANY_FORMATION for any
    int event;
    char file[SOUND_FILE_NAME_LEN];
};

struct EffectSlot {
    int playing = 0;
    int loaded = 0;
    int row = -1;
    std::uint32_t size = 0;  // bytes of the loaded samples
};

extern std::vector<SoundFxRow> gSoundFxTable;
extern int gNumSoundFx;
extern EffectSlot effect_slots[NUM_EFFECT_SLOTS];
extern int sound_engine_running;
// The number of effect files loaded since start-up.
extern int sound_files_loaded;

// Replaces the effect table (the rule-table loader reads the file).
void install_soundfx_table(std::vector<SoundFxRow> rows);

// Starts the engine over the installed backend unless a sound-off switch is
// set; with no output it stays off, telling the player once when music or
// effects are on. Every later call does nothing then.
void init_sound();
void shutdown_sound();
// 1 while either sound-off switch of the command line is set.
int sound_switched_off();

// play_sound_effect (row, loops) is declared in platform/sound_pump.h.
void play_sound(int row, int loops);
void stop_all_sounds();
// Stops every slot that plays the row.
void stop_sound_row(int row);
// The serial link's waits call these; no sequence plays.
void stop_midi_sequence();
void resume_midi_sequence();

// Looks up a file of a sound, music or video folder (locator kind) by name,
// the disc's folder after the game's; a name that leaves its folder, or a
// file that is in neither, gives an empty path after logging it.
std::string find_media_file(const char* name, int kind);

// Back to no table, no engine and the recording backend (tests).
void reset_sound();

// Logs a missing or damaged sound, tune or clip (the trace log and the
// terminal); the sound then stays silent.
void log_media_fault(const std::string& text);
// The options in force (host_hooks.sound_options).
SoundOptions current_sound_options();
