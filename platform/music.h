// The streamed music: the tune table "music.txt" played row by row in
// rotation, the tunes of the screen shown (chosen above), pause and resume. One tune
// streams at a time through the sound backend's music stream, a WAV or an
// Ogg Vorbis file by its content.
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

inline constexpr int MAX_TUNES_PER_ROW = 22;
inline constexpr int MUSIC_FILE_NAME_LEN = 17;  // 16 characters and the terminator
inline constexpr int MUS_SCROLL = 19;           // the battle tune of the current situation
inline constexpr int MUS_NONE = 99999;

struct MusicRow {
    int num_tunes;
    char tunes[MAX_TUNES_PER_ROW][MUSIC_FILE_NAME_LEN];
};

extern std::vector<MusicRow> gMusicTable;
extern int gNumMusicRows;
extern int current_music_id;
// The screen-state chooser's tune number (0 none) and its hold flag.
extern int phase_music_tune;
extern int phase_music_hold;

void install_music_table(std::vector<MusicRow> rows);

void start_music_by_id(int id);
void select_music(WindowHandle window, int request);
void stop_music();
int stop_phase_music();
void pause_music();
void resume_music();
// service_sound () is declared in platform/sound_pump.h.

// The file of a screen-state tune number ("" for none); tunes named ".wav"
// may be stored as Ogg Vorbis under the same name with ".ogg".
const char* phase_tune_file(int tune, int music_kind);

// The host path of the tune streaming now, empty when none.
std::string playing_tune_path();

void reset_music();
