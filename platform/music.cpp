// The streamed music: row tunes in rotation, the screen's tunes, pause and resume, the sound pump.
#include "platform/music.h"

#include <cstdio>
#include <cstring>

#include "platform/file_locator.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/reset_registry.h"
#include "platform/sound.h"
#include "platform/sound_backend.h"
#include "platform/sound_pump.h"
#include "platform/support.h"

// Keeps one tune streaming through the sound backend and picks the next one. Two choosers feed it:
// start_music_by_id takes a row of gMusicTable and select_music a tune number of the screen; both
// turn the choice into a host path and end in start_tune_path, which stops the old tune, checks
// the new file and starts it. The streaming flag stays set when a tune runs out by itself, which
// is how service_sound tells that from silence. current_music_id outlives stop_music, so the pump
// knows which row to go on with.
std::vector<MusicRow> gMusicTable;
int gNumMusicRows = 0;
int current_music_id = MUS_NONE;
int phase_music_tune = 0;
int phase_music_hold = 0;

SCRATCH_STATE(gNumMusicRows);
LOCAL_STATE(current_music_id);
LOCAL_STATE(phase_music_tune);
LOCAL_STATE(phase_music_hold);

namespace {

// One counter serves all rows together, so the tune a row starts with depends on what played
// before it.
int rotation_counter = 0;
int streaming = 0;
int in_pump = 0;
char playing_path[1024] = {};
// The pause keeps the tune that was playing and where it was.
char paused_path[1024] = {};
double paused_position = 0;
int resume_pending = 0;

LOCAL_STATE(rotation_counter);
LOCAL_STATE(streaming);
LOCAL_STATE(in_pump);
LOCAL_STATE(playing_path);
LOCAL_STATE(paused_path);
LOCAL_STATE(paused_position);
LOCAL_STATE(resume_pending);

bool music_allowed()
{
    return sound_engine_running && !sound_switched_off() && current_sound_options().music_mode != 0;
}

// A tune is a WAV checked by its own header, or an Ogg Vorbis stream.
bool tune_file_readable(const std::string& path)
{
    std::FILE* file = open_regular_file(path.c_str());
    if (!file) {
        log_media_fault("The tune " + path + " cannot be opened");
        return false;
    }
    // The content decides, not the name: a file that begins with "OggS" passes on these four bytes
    // alone, while anything else, even a file shorter than four bytes, goes to the WAV reader.
    char magic[4] = {};
    const std::size_t got = std::fread(magic, 1, 4, file);
    (void)std::fclose(file);
    if (got == 4 && std::memcmp(magic, "OggS", 4) == 0) {
        return true;
    }
    WavSound sound;
    std::string error;
    if (!read_wav_file(path.c_str(), &sound, &error)) {
        log_media_fault("The tune is refused: " + error);
        return false;
    }
    return true;
}

// While music is off, or with an empty path, the tune now playing is left alone. Past that test
// the old tune stops first, so an unreadable file ends in silence.
void start_tune_path(const std::string& path, double position)
{
    if (!music_allowed() || path.empty()) {
        return;
    }
    stop_music();
    if (!tune_file_readable(path)) {
        return;
    }
    if (!sound_backend().start_music(path.c_str(), position)) {
        log_media_fault("The tune " + path + " does not play");
        return;
    }
    // Set after the backend has accepted the tune, so that the pump does not take a failed start
    // for a tune that ran out.
    streaming = 1;
    (void)std::snprintf(playing_path, sizeof playing_path, "%s", path.c_str());
}

void start_phase_tune(int tune)
{
    if (!music_allowed()) {
        return;
    }
    const char* name = phase_tune_file(tune, current_sound_options().music_kind);
    if (!*name) {
        return;
    }
    const int kind = tune == 150 ? KIND_SPEECH : KIND_MUSIC;
    // The same tune kept as Ogg Vorbis is found first, without a notice when it is not there.
    std::string ogg = name;
    // The names from phase_tune_file end in a four-character extension, which this cut relies on:
    // "camp1.wav" becomes "camp1.ogg".
    ogg.replace(ogg.size() - 4, 4, ".ogg");
    std::string path = find_media_file(ogg.c_str(), kind);
    if (path.empty()) {
        path = locate_game_file(name, kind, tune == 150 ? 7 : 8);
    }
    if (path.empty()) {
        log_media_fault(std::string("The tune ") + name + " is in no music folder");
        return;
    }
    start_tune_path(path, 0);
}

}  // namespace

void install_music_table(std::vector<MusicRow> rows)
{
    gMusicTable = std::move(rows);
    gNumMusicRows = static_cast<int>(gMusicTable.size());
}

std::string playing_tune_path()
{
    return streaming ? playing_path : "";
}

void stop_music()
{
    if (streaming) {
        sound_backend().stop_music();
    }
    streaming = 0;
    playing_path[0] = 0;
}

int stop_phase_music()
{
    stop_music();
    return 0;
}

void start_music_by_id(int id)
{
    if (gNumMusicRows == 0 || id == MUS_NONE || id == current_music_id) {
        return;
    }
    // The id asked for is kept, not the row it leads to: for MUS_SCROLL it stays 19, so when the
    // tune ends the pump asks for 19 again and the side is looked up anew. It is set before the
    // row is checked, so repeated calls for a missing row log it once.
    current_music_id = id;
    if (id == MUS_SCROLL) {
        const SoundOptions o = current_sound_options();
        if (o.music_mode == 1) {
            id = host_hooks.battle_music_side() == 0 ? 16 : 15;
        } else {
            id = o.music_mode == 2 ? 17 : 18;
        }
    }
    VOK_ASSERT(id < MUS_SCROLL);
    if (id < 0 || id >= gNumMusicRows) {
        log_media_fault("music.txt has no row " + std::to_string(id));
        return;
    }
    const MusicRow& row = gMusicTable[static_cast<std::size_t>(id)];
    int tune = 0;
    // With three tunes and the counter at 0, successive starts play tunes 1, 2, 0, 1. A counter
    // left at 5 by a longer row becomes 6, past the end, and wraps to 0. A row of one tune leaves
    // the counter as it is.
    if (row.num_tunes > 1) {
        if (++rotation_counter >= row.num_tunes) {
            rotation_counter = 0;
        }
        tune = rotation_counter;
    }
    const char* name = row.tunes[tune];
    const std::string path = find_media_file(name, KIND_MUSIC);
    if (path.empty()) {
        log_media_fault(std::string("The tune ") + name + " of music row " + std::to_string(id) +
                        " is not in the music folder");
        return;
    }
    start_tune_path(path, 0);
}

const char* phase_tune_file(int tune, int music_kind)
{
    // Shared by all calls, so a returned name of tunes 100 to 104 holds until the next such call.
    // Tune 102 gives "scrl3a.wav" for kind 1 and "scrl3h.wav" for another kind.
    static char name[MUSIC_FILE_NAME_LEN];
    if (tune >= 100 && tune <= 104) {
        (void)std::snprintf(name, sizeof name, "scrl%d%c.wav", tune - 99, music_kind == 1 ? 'a' : 'h');
        return name;
    }
    switch (tune) {
    case 110: return "cmdtent.wav";
    case 115: return "eog.wav";
    case 120: return "camp1.wav";
    case 125: return "intro.wav";
    case 130: return "casrpt.wav";
    case 135: return "camp2.wav";
    case 140: return "night1.wav";
    case 141: return "night2.wav";
    case 150: return "objectiv.wav";
    default: return "";
    }
}

// A positive request is a tune number, kept as the screen's tune. Of the others, -1 starts the
// kept tune again, -2 and -3 ask the host, -4 stops and holds, and -5 lifts the hold without
// starting anything. During a hold only -2 and -5 get through, and -2 lifts it as well.
void select_music(WindowHandle, int request)
{
    if (request == -5) {
        phase_music_hold = 0;
        return;
    }
    if (phase_music_hold) {
        if (request != -2) {
            return;
        }
        phase_music_hold = 0;
    }
    if (request > 0) {
        phase_music_tune = request;
        start_phase_tune(request);
        return;
    }
    switch (request) {
    case -1:
        if (phase_music_tune) {
            start_phase_tune(phase_music_tune);
        }
        return;
    case -2:
    case -3: {
        if (request == -3 && (streaming || !phase_music_tune)) {
            return;
        }
        const int tune = host_hooks.screen_tune(request == -3);
        if (tune < 0) {
            return;
        }
        // An answer of 0 means no new tune. Suppose 120 is kept and the host answers 120: -2
        // returns here, while -3, which got this far in silence, goes on and starts 120 again.
        if (tune == 0 || (request == -2 && tune == phase_music_tune)) {
            if (request == -3) {
                start_phase_tune(phase_music_tune);
            }
            return;
        }
        phase_music_tune = tune;
        start_phase_tune(tune);
        return;
    }
    case -4:
        phase_music_hold = 1;
        stop_music();
        return;
    default: return;
    }
}

void pause_music()
{
    if (!streaming || !sound_backend().music_playing()) {
        return;
    }
    // Path and position are taken before stop_music, which empties playing_path.
    std::memcpy(paused_path, playing_path, sizeof paused_path);
    paused_position = sound_backend().music_position();
    resume_pending = 1;
    stop_music();
}

void resume_music()
{
    if (!resume_pending) {
        return;
    }
    // Cleared before the start, so one pause gives at most one resume, even when the start fails.
    resume_pending = 0;
    // Read within the buffer: the name is this machine's state and need not be terminated.
    start_tune_path(std::string(paused_path, strnlen(paused_path, sizeof paused_path)), paused_position);
}

void service_sound()
{
    // Long loops call this at every step: while a tune plays on, as it nearly
    // always does, the cheapest tests come first and end it.
    if (!sound_engine_running || in_pump || !streaming || sound_backend().music_playing()) {
        return;
    }
    // streaming stays 1 on this way out, so the ended tune is still noticed by a later call, once
    // the program is active again.
    if (sound_switched_off() || !host_hooks.app_active()) {
        return;
    }
    // The tune came to its end: a row follows on with its next tune.
    in_pump = 1;
    // in_pump is set around the restart, so a call of service_sound from inside it returns at
    // once.
    stop_music();
    if (current_music_id != MUS_NONE) {
        const int id = current_music_id;
        // start_music_by_id returns early for the id that is already current, so the id is cleared
        // before it is asked for again.
        current_music_id = MUS_NONE;
        start_music_by_id(id);
    }
    in_pump = 0;
}

void reset_music()
{
    gMusicTable.clear();
    gNumMusicRows = 0;
    current_music_id = MUS_NONE;
    phase_music_tune = 0;
    phase_music_hold = 0;
    rotation_counter = 0;
    streaming = 0;
    in_pump = 0;
    playing_path[0] = 0;
    paused_path[0] = 0;
    paused_position = 0;
    resume_pending = 0;
}

RESET_ENTRY(reset_music);
