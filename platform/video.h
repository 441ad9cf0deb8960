// The video clips: the clip table "video.txt", the queue of combat clips
// chosen during an attack and played when it is over, the single clips
// (intro, won and lost), and the full-screen playback on the 8-bit screen
// in colours 10 to 213 over the greyed picture in the grey ramp 214 to 245,
// which a key or a click ends, with the picture, the colours and the music
// restored on every way out.
#pragma once

#include <string>
#include <vector>

inline constexpr int MAX_VIDEO_CLIPS = 25;
inline constexpr int MAX_CLIPS_PER_ROW = 8;
inline constexpr int VIDEO_FILE_NAME_LEN = 17;  // 16 characters and the terminator
inline constexpr int VIDEO_ANY_CATEGORY = 9;
inline constexpr int CLIP_FIRST_COLOR = 10;
inline constexpr int CLIP_LAST_COLOR = 213;
inline constexpr int GREY_RAMP_FIRST = 214;
inline constexpr int GREY_RAMP_LAST = 245;

struct VideoRow {
    int side;
    int unit_category;  // VIDEO_ANY_CATEGORY for any
    int result_key;
    int hex_kind;
    int clip_count;  // 1..8
    char clips[MAX_CLIPS_PER_ROW][VIDEO_FILE_NAME_LEN];
};

struct VideoClipEntry {
    char name[VIDEO_FILE_NAME_LEN];
};

extern std::vector<VideoRow> gVideoTable;
extern int gNumVideoRows;
extern VideoClipEntry video_clip_queue[MAX_VIDEO_CLIPS];
extern int NumVideoClips;
// 1 while a clip plays, and while the clips of a combat play.
extern int video_playing;
extern int combat_clips_playing;

void install_video_table(std::vector<VideoRow> rows);

// Appends a clip to the queue; 0 when the queue is full (the clip is not stored).
int queue_video_clip(const char* name);
// Plays the queue (when clips are on) over the greyed screen and empties it.
void play_queued_video_clips();
// Plays one clip; grey 1 greys the screen behind it and puts it back after.
// 0 when it could not be played.
int play_video_clip(const char* name, int ignored, int grey);
// Ends the clip playing after its current frame.
void stop_video_playback();
// 1 while the clips of a combat play: the game's commands wait.
int is_combat_clip_playing();

// The clips that played (their names), for the tests.
const std::vector<std::string>& played_video_clips();

void reset_video();
