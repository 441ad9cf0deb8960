// The tables of the sounds, tunes and clips read from the "spread" folder at
// start-up: "soundfx.txt" (effects by row, unit type, formation and event),
// "music.txt" (tunes by row) and "video.txt" (combat clips by side, unit
// category, result and hex kind). Each is read whole and checked before it
// replaces the table in play.
#pragma once

#include <string>
#include <vector>

#include "data/text_table.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "platform/video.h"

extern const TextRowRule MEDIA_TABLE_ROWS;

// The readers of one split file each: the rows, or false with the first
// fault (file, line and column).
bool read_soundfx_table(std::vector<SoundFxRow>* table, const TextTable& text, std::string* error);
bool read_music_table(std::vector<MusicRow>* table, const TextTable& text, std::string* error);
bool read_video_clip_table(std::vector<VideoRow>* table, const TextTable& text, std::string* error);

// Reads the three files, and installs them only when all three read well.
// False with the fault ("File not found: ..." for a missing file), the
// tables in play untouched.
bool load_media_tables(std::string* error);
