// The clip table, the combat clip queue and the full-screen playback.
#include "platform/video.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/clip_decoder.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/file_locator.h"
#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/music.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/reset_registry.h"
#include "platform/sound.h"
#include "platform/sound_backend.h"
#include "platform/support.h"
#include "platform/trace_log.h"
#include "platform/window.h"

// Plays video clips full screen, either a single one or a queue filled beforehand, and then puts
// the earlier screen state back. A play saves the picture and colours, opens a popup window, and
// runs a message loop of its own that draws each frame, centred, when it falls due. The loop and
// the window procedure share video_playing: clearing it ends the current file. Preparing and
// restoring the screen belong together, and the restore is needed even when the preparation fails.
std::vector<VideoRow> gVideoTable;
int gNumVideoRows = 0;
VideoClipEntry video_clip_queue[MAX_VIDEO_CLIPS];
int NumVideoClips = 0;
int video_playing = 0;
int combat_clips_playing = 0;

SCRATCH_STATE(gNumVideoRows);
LOCAL_STATE(video_clip_queue);
LOCAL_STATE(NumVideoClips);
LOCAL_STATE(video_playing);
LOCAL_STATE(combat_clips_playing);

namespace {

constexpr int kTraceClipName = 10050;
constexpr const char* kVideoClass = "SmackerWinClass";

int last_clip = 1;  // the last clip of a play ends on a black frame
WindowHandle video_window = NO_WINDOW;
LOCAL_STATE(last_clip);
LOCAL_STATE(video_window);
// Takes each name play_file is given, also those that then cannot be opened.
std::vector<std::string> played;

// What the preparation changed, to be put back.
struct SavedScreen {
    std::uint8_t picture[DISPLAY_PIXELS];
    DisplayColor colors[256];
    PaletteEntry palette_entries[256];
    ColorTableEntry color_table[256];
    int enabled_frame = 0;
};

// The text is passed through "%s", so a percent sign in a file name is not read as a format.
void clip_notice(const std::string& text)
{
    log_media_fault(text);
    (void)warning_message("%s", text.c_str());
}

LParam video_window_procedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    switch (message) {
    case MSG_CREATE:
        return 0;
    case MSG_ERASE_BACKGROUND:
        // By the Windows convention, non-zero says the background is already erased, so nothing is
        // filled in over the frame.
        return 1;
    case MSG_KEY_DOWN:
    case MSG_CHAR:
    case MSG_LEFT_DOWN:
        stop_video_playback();
        return 0;
    case MSG_DESTROY:
        // The posted message goes to no window, so the playback loop meets it in its own queue and
        // leaves. If the loop has already ended, restore_screen removes it.
        stop_video_playback();
        (void)post_window_message(NO_WINDOW, MSG_CLIP_LOOP_END, 0, 0);
        return 0;
    case MSG_PAINT: {
        // The frame stands in the picture already.
        PaintRecord paint;
        begin_paint(window, &paint);
        end_paint(window, paint);
        mark_whole_display_changed();
        return 0;
    }
    default:
        return default_window_procedure(window, message, wparam, lparam);
    }
}

// The grey ramp of the clip frame picture, or a ramp of our own when the picture is missing.
void load_grey_ramp(DisplayColor ramp[32])
{
    Palette palette{};
    bool loaded = false;
    if (const char* path = host_hooks.find_pics_file("vidfram1.lbm")) {
        std::vector<std::uint8_t> pixels(SCREEN_BYTES);
        loaded = load_lbm(path, pixels.data(), &palette, pixels.size()) == PICTURE_LOADED;
    }
    for (int i = 0; i < 32; ++i) {
        const int entry = GREY_RAMP_FIRST + i;
        if (loaded) {
            // Multiplying by 4 widens 6-bit components to 8 bits: 63 becomes 252.
            ramp[i] = {static_cast<std::uint8_t>(palette.rgb[entry][0] * 4),
                       static_cast<std::uint8_t>(palette.rgb[entry][1] * 4),
                       static_cast<std::uint8_t>(palette.rgb[entry][2] * 4)};
        } else {
            // Runs from bright to dark: entry 0 gives 63 * 4 = 252, entry 16 gives 15 * 63 / 31 =
            // 30, times 4 = 120, and entry 31 gives 0. prepare_screen relies on this direction
            // when it maps brighter colours to lower entries.
            const auto level = static_cast<std::uint8_t>((31 - i) * 63 / 31 * 4);
            ramp[i] = {level, level, level};
        }
    }
}

// Keeps the game's palette, the colour table and the display in step; changing one alone would let
// them disagree. The colour table takes its components in the order blue, green, red. The range
// must stay inside the 256 entries.
void set_game_colors(int first, int count, const DisplayColor* colors)
{
    for (int i = 0; i < count; ++i) {
        const DisplayColor& c = colors[i];
        game_palette_entries[first + i].red = c.red;
        game_palette_entries[first + i].green = c.green;
        game_palette_entries[first + i].blue = c.blue;
        wing_color_table[first + i] = {c.blue, c.green, c.red, 0};
    }
    set_display_colors(first, count, colors);
}

// Returns false when the window cannot be opened. By then the picture, the colours and perhaps the
// main window's state have changed, so the caller must run restore_screen either way.
bool prepare_screen(SavedScreen* saved, int grey)
{
    const WindowHandle frame = get_main_window();
    // A disabled main window is enabled for the play, and enabled_frame notes it so that
    // restore_screen disables only a window that was disabled before.
    if (frame && !is_window_enabled(frame)) {
        (void)enable_window(frame, 1);
        (void)set_active_window(frame);
        saved->enabled_frame = 1;
    }
    host_hooks.hide_windows_for_clip(1);
    // The saving has to come before the greying and the ramp below, or the restore would bring
    // back the altered screen.
    std::memcpy(saved->picture, display_picture(), sizeof saved->picture);
    std::memcpy(saved->colors, display_colors(), sizeof saved->colors);
    std::memcpy(saved->palette_entries, game_palette_entries, sizeof saved->palette_entries);
    std::memcpy(saved->color_table, wing_color_table, sizeof saved->color_table);
    if (grey) {
        std::uint8_t grey_of[256];
        for (int i = 0; i < 256; ++i) {
            const DisplayColor& c = saved->colors[i];
            // Each component shrinks to 0..63, so the sum is at most 189 and the step at most 31.
            // Black maps to GREY_RAMP_LAST, white to GREY_RAMP_LAST - 31, and a grey of 128 to
            // GREY_RAMP_LAST - 16, since 96 / 6 = 16.
            grey_of[i] = static_cast<std::uint8_t>(GREY_RAMP_LAST - ((c.red >> 2) + (c.green >> 2) + (c.blue >> 2)) / 6);
        }
        std::uint8_t* picture = display_picture();
        for (int i = 0; i < DISPLAY_PIXELS; ++i) {
            picture[i] = grey_of[picture[i]];
        }
    }
    DisplayColor ramp[32];
    load_grey_ramp(ramp);
    set_game_colors(GREY_RAMP_FIRST, 32, ramp);
    mark_whole_display_changed();
    flush_display();
    // The class outlives the window, so later plays find it registered and skip this.
    if (!is_window_class_registered(kVideoClass)) {
        (void)register_window_class(kVideoClass, video_window_procedure, 0, CURSOR_ARROW);
    }
    int width = DISPLAY_WIDTH;
    int height = DISPLAY_HEIGHT;
    get_desktop_size(&width, &height);
    video_window = create_window(kVideoClass, "Video Window", WINDOW_POPUP | WINDOW_VISIBLE, 0, 0, width, height,
                                 NO_WINDOW, 0, 0);
    if (!video_window) {
        clip_notice("Unable to open video window");
        return false;
    }
    (void)set_focus(video_window);
    pause_music();
    stop_all_sounds();
    return true;
}

void restore_screen(const SavedScreen& saved, int restore_picture)
{
    if (video_window) {
        const WindowHandle w = video_window;
        // Cleared before the destroy, so video_window no longer names the window while its last
        // messages are handled.
        video_window = NO_WINDOW;
        (void)destroy_window(w);
    }
    // The loop's end message of the window just destroyed has no loop left to end.
    WindowMessage m;
    while (peek_window_message_range(&m, MSG_CLIP_LOOP_END, MSG_CLIP_LOOP_END, 1)) {
    }
    std::memcpy(game_palette_entries, saved.palette_entries, sizeof game_palette_entries);
    std::memcpy(wing_color_table, saved.color_table, sizeof wing_color_table);
    // Without this, the pixels the clip left behind stay and are shown in the restored colours.
    if (restore_picture) {
        std::memcpy(display_picture(), saved.picture, sizeof saved.picture);
    }
    set_display_colors(0, 256, saved.colors);
    mark_whole_display_changed();
    flush_display();
    resume_music();
    host_hooks.hide_windows_for_clip(0);
    const WindowHandle frame = get_main_window();
    if (saved.enabled_frame && frame) {
        (void)enable_window(frame, 0);
    }
    if (const WindowHandle f = get_main_window()) {
        (void)set_focus(f);
    }
}

// Expects the pixels packed row after row, width bytes each, and at least width * height of them.
void draw_frame(const ClipFrame& frame, int width, int height)
{
    if (frame.new_palette) {
        // Only this range of colours follows the clip; entries outside it keep their values.
        DisplayColor colors[CLIP_LAST_COLOR - CLIP_FIRST_COLOR + 1];
        for (int i = CLIP_FIRST_COLOR; i <= CLIP_LAST_COLOR; ++i) {
            colors[i - CLIP_FIRST_COLOR] = {frame.rgb[i][0], frame.rgb[i][1], frame.rgb[i][2]};
        }
        set_game_colors(CLIP_FIRST_COLOR, CLIP_LAST_COLOR - CLIP_FIRST_COLOR + 1, colors);
    }
    // A clip 320 wide starts 160 pixels left of the middle. One larger than the display gets a
    // negative start, and the tests below skip what falls outside.
    const int x0 = DISPLAY_WIDTH / 2 - width / 2;
    const int y0 = DISPLAY_HEIGHT / 2 - height / 2;
    std::uint8_t* picture = display_picture();
    for (int y = 0; y < height; ++y) {
        const int sy = y0 + y;
        if (sy < 0 || sy >= DISPLAY_HEIGHT) {
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const int sx = x0 + x;
            if (sx >= 0 && sx < DISPLAY_WIDTH) {
                picture[sy * DISPLAY_WIDTH + sx] =
                    frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            }
        }
    }
    mark_whole_display_changed();
    flush_display();
}

// Plays one file in its own loop; false when it could not be opened.
bool play_file(const char* name)
{
    played.emplace_back(name);
    std::string path = find_media_file(name, KIND_VIDEO);
    const std::size_t length = std::strlen(name);
    // The name needs something before the suffix, and the comparison minds case: "a.smk" falls
    // back to "a.avi", "a.SMK" does not.
    if (path.empty() && length > 4 && std::strcmp(name + length - 4, ".smk") == 0) {
        // A clip named .smk may be kept in another container under the same name with ".avi".
        std::string avi(name, length - 4);
        avi += ".avi";
        path = find_media_file(avi.c_str(), KIND_VIDEO);
    }
    std::string error;
    ClipDecoder* clip = path.empty() ? nullptr : open_clip_decoder(path.c_str(), &error);
    if (!clip) {
        char text[200];
        (void)std::snprintf(text, sizeof text, "Unable to open video file (%s)", name);
        clip_notice(error.empty() ? std::string(text) : std::string(text) + ": " + error);
        return false;
    }
    // Closes the decoder on every way out from here on.
    const std::unique_ptr<ClipDecoder, void (*)(ClipDecoder*)> owner(clip, close_clip_decoder);
    const int width = clip_width(clip);
    const int height = clip_height(clip);
    if (sound_engine_running) {
        WavSound track;
        std::string sound_error;
        // A clip whose sound cannot be read plays silently; sound_error is not reported.
        if (read_clip_sound(path.c_str(), &track, &sound_error)) {
            (void)sound_backend().play_effect(CLIP_SOUND_CHANNEL, track, name, 1);
        }
    }
    video_playing = 1;
    // The first frame is due at once.
    double due = get_tick_count();
    ClipFrame frame;
    while (video_playing) {
        WindowMessage m;
        if (peek_window_message(&m, 1)) {
            if (m.message == MSG_QUIT) {
                // The peek took the quit message off the queue, so it is posted again for the loop
                // outside this one.
                post_quit_message(static_cast<int>(m.wparam));
                break;
            }
            if (m.message == MSG_CLIP_LOOP_END) {
                break;
            }
            const bool input = (m.message >= MSG_FIRST_KEY && m.message <= MSG_LAST_KEY) ||
                               (m.message >= MSG_FIRST_MOUSE && m.message <= MSG_LAST_MOUSE);
            // A window left unvalidated would keep producing paint messages, and frames wait until
            // the queue is empty. Validating it ends that without drawing over the clip.
            if (m.message == MSG_PAINT && m.window != video_window) {
                validate_window(m.window);
            } else if (input && m.window != video_window) {
                // A key or a click anywhere ends the clip.
                if (m.message == MSG_KEY_DOWN || m.message == MSG_LEFT_DOWN) {
                    stop_video_playback();
                }
            } else if (m.message == MSG_COMMAND && combat_clips_playing) {
                // The game's commands wait until the combat's clips are over.
            } else {
                // Input for the clip window itself goes this way, and video_window_procedure stops
                // the clip.
                translate_window_message(m);
                (void)dispatch_window_message(m);
            }
            // Messages go first: a frame is considered only when none is waiting.
            continue;
        }
        service_sound();
        const double now = get_tick_count();
        if (now < due) {
            // Adding 1 makes up for the fraction the cast drops: 3.4 ms left waits 4, and 0.4 ms
            // waits 1 instead of spinning on 0.
            wait_for_window_message(static_cast<std::uint32_t>(due - now) + 1);
            continue;
        }
        const int got = next_clip_frame(clip, &frame, &error);
        // 0 is the end of the clip and a negative value a failure. The failure is only logged, and
        // play_file still returns true.
        if (got <= 0) {
            if (got < 0) {
                log_media_fault(std::string(name) + ": " + error);
            }
            break;
        }
        draw_frame(frame, width, height);
        // Counts from the planned time, not from now, so a late frame does not delay the rest:
        // with 100 ms frames, one due at 100 but drawn at 130 leaves the next due at 200.
        due += clip_frame_ms(clip);
    }
    video_playing = 0;
    if (sound_engine_running) {
        sound_backend().stop_effect(CLIP_SOUND_CHANNEL);
    }
    if (last_clip) {
        std::memset(frame.pixels.data(), 0, frame.pixels.size());
        frame.new_palette = 0;
        // No pixels means no frame was ever decoded, and draw_frame would read past the empty
        // buffer.
        if (!frame.pixels.empty()) {
            draw_frame(frame, width, height);
        }
    }
    last_clip = 1;
    return true;
}

// no_videos blocks every clip, while videos_on matters to combat clips alone.
bool clips_allowed(bool combat)
{
    const SoundOptions o = current_sound_options();
    return !o.no_videos && (!combat || o.videos_on);
}

}  // namespace

void install_video_table(std::vector<VideoRow> rows)
{
    gVideoTable = std::move(rows);
    gNumVideoRows = static_cast<int>(gVideoTable.size());
}

// Returns 0 and logs a fault when the queue is full. A name longer than VIDEO_FILE_NAME_LEN - 1
// characters is cut.
int queue_video_clip(const char* name)
{
    if (NumVideoClips >= MAX_VIDEO_CLIPS) {
        log_media_fault(std::string("The clip queue is full; ") + name + " is not queued");
        return 0;
    }
    (void)std::snprintf(video_clip_queue[NumVideoClips].name, VIDEO_FILE_NAME_LEN, "%s", name);
    ++NumVideoClips;
    return 1;
}

void play_queued_video_clips()
{
    if (NumVideoClips == 0 || !clips_allowed(true)) {
        // The queue is emptied even when clips are switched off, so old entries do not turn up in
        // a later play.
        NumVideoClips = 0;
        return;
    }
    // The record holds a whole display picture, so it lives on the heap instead of the stack.
    auto saved = std::make_unique<SavedScreen>();
    combat_clips_playing = 1;
    if (prepare_screen(saved.get(), 1)) {
        for (int i = 0; i < NumVideoClips; ++i) {
            tarni_log(kTraceClipName, "Video Clip Name (%s)", video_clip_queue[i].name);
            // Only the final clip ends on black; between clips the last frame stands until the
            // next one draws.
            last_clip = i == NumVideoClips - 1 ? 1 : 0;
            // A file that cannot be opened ends the run, and the clips after it are dropped.
            if (!play_file(video_clip_queue[i].name)) {
                break;
            }
        }
    }
    restore_screen(*saved, 1);
    combat_clips_playing = 0;
    NumVideoClips = 0;
}

// Returns 1 once the file was opened, also when a key cut it short, and 0 when clips are switched
// off, the window failed or the file could not be opened.
int play_video_clip(const char* name, int, int grey)
{
    if (!clips_allowed(false)) {
        return 0;
    }
    auto saved = std::make_unique<SavedScreen>();
    bool ok = prepare_screen(saved.get(), grey);
    ok = ok && play_file(name);
    restore_screen(*saved, grey == 1);
    return ok ? 1 : 0;
}

// Only clears the flag; the loop sees it at its next test and play_file does the clean-up. During
// a queued play this ends one clip, and the next one sets the flag again.
void stop_video_playback()
{
    video_playing = 0;
}

int is_combat_clip_playing()
{
    return combat_clips_playing;
}

const std::vector<std::string>& played_video_clips()
{
    return played;
}

// Meant for the time between plays, as it forgets video_window without destroying the window.
void reset_video()
{
    gVideoTable.clear();
    gNumVideoRows = 0;
    NumVideoClips = 0;
    video_playing = 0;
    combat_clips_playing = 0;
    last_clip = 1;
    video_window = NO_WINDOW;
    played.clear();
}

RESET_ENTRY(reset_video);
