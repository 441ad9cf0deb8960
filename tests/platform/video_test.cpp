// The clip table, the combat clip queue and the full-screen playback with everything put back.
#include "platform/video.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/clip_encoder.h"
#include "platform/clip_decoder.h"
#include "platform/display.h"
#include "platform/hooks.h"
#include "platform/music.h"
#include "platform/palette.h"
#include "platform/window.h"
#include "sound_fixture.h"

namespace {

// Plays small generated clips on a headless display with a recording sound backend, and checks
// that screen, colours, palette and music come back afterwards. The Clips fixture writes the
// clips, paints a known picture and keeps copies of it, which expect_screen_as_before compares
// after playback. Single clips go through play_video_clip, while queued ones wait in
// video_clip_queue until play_queued_video_clips empties it. The tests tell what happened from
// counts of presented frames, the list of played clips and the recorded sounds.
TEST(ClipQueue, AnEntryAtTheLimitIsRefusedAndNothingIsWrittenPastIt)
{
    for (int i = 0; i < MAX_VIDEO_CLIPS; ++i) {
        EXPECT_EQ(queue_video_clip(("c" + std::to_string(i) + ".avi").c_str()), 1);
    }
    EXPECT_EQ(queue_video_clip("extra.avi"), 0);
    EXPECT_EQ(NumVideoClips, MAX_VIDEO_CLIPS);
    // The last accepted name, c24.avi, must still be in the final slot, so the refused entry did
    // not overwrite it.
    EXPECT_STREQ(video_clip_queue[MAX_VIDEO_CLIPS - 1].name, "c24.avi");
}

// A folder with two small clips, the recording sound backend and a picture on the screen.
class Clips : public SoundFolder {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the clips and the tune are written into its folder.
        SoundFolder::SetUp();
        // 30 frames at 10 per second make a clip of three seconds.
        write_clip("smoke.avi", 30, 40, 30);
        write_clip("flash.avi", 30, 64, 48);
        put("music/tune.wav", tone(2000));
        install_music_table({MusicRow{1, {"tune.wav"}}});
        init_sound();
        // Some picture in colours of every range, and colours of our own.
        std::uint8_t* picture = display_picture();
        for (int i = 0; i < DISPLAY_PIXELS; ++i) {
            // Since 7 is odd, any 256 neighbouring pixels in a row use each colour index once, so
            // a change to any single colour would touch the picture.
            picture[i] = static_cast<std::uint8_t>((i * 7 + i / DISPLAY_WIDTH) % 256);
        }
        DisplayColor colors[256];
        for (int i = 0; i < 256; ++i) {
            // Red alone makes the 256 colours distinct. Blue wraps in its byte: index 100 gives
            // 300 - 256 = 44.
            colors[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                         static_cast<std::uint8_t>(i * 3)};
            // The game's palette gets the same colours as the display, so a restore that reaches
            // only one of the two is noticed.
            game_palette_entries[i] = {colors[i].red, colors[i].green, colors[i].blue, PALETTE_RESERVED};
        }
        set_display_colors(0, 256, colors);
        flush_display();
        // These copies are the reference for expect_screen_as_before, so they are taken after the
        // last change to picture and colours.
        std::memcpy(picture_before_, display_picture(), sizeof picture_before_);
        std::memcpy(colors_before_, display_colors(), sizeof colors_before_);
        std::memcpy(entries_before_, game_palette_entries, sizeof entries_before_);
    }
    // Frame f is filled with the single colour index 20 + f, so one pixel tells which frame is
    // showing: 20 is the first of a 30-frame clip and 49 the last. The index fits its byte up to
    // 236 frames.
    void write_clip(const char* name, int frames, int width, int height)
    {
        ClipPicture clip;
        clip.width = width;
        clip.height = height;
        clip.fps = 10;
        for (int f = 0; f < frames; ++f) {
            clip.frames.emplace_back(static_cast<std::size_t>(width * height), static_cast<std::uint8_t>(20 + f));
        }
        for (int i = 0; i < 256; ++i) {
            clip.rgb[i][0] = static_cast<std::uint8_t>(i);
            clip.rgb[i][1] = 40;
            clip.rgb[i][2] = 90;
        }
        // The sound lasts exactly as long as the pictures: at 22050 samples a second, 30 frames at
        // 10 per second need 66150 samples.
        clip.sound.assign(static_cast<std::size_t>(clip.sound_rate * frames / clip.fps), 1200);
        std::string error;
        // A failure here leaves only this helper; the calling SetUp runs on.
        ASSERT_TRUE(write_clip_file(path(std::string("video/") + name), clip, &error)) << error;
    }
    void expect_screen_as_before(bool picture_too)
    {
        if (picture_too) {
            EXPECT_EQ(std::memcmp(display_picture(), picture_before_, sizeof picture_before_), 0);
        }
        EXPECT_EQ(std::memcmp(display_colors(), colors_before_, sizeof colors_before_), 0);
        EXPECT_EQ(std::memcmp(game_palette_entries, entries_before_, sizeof entries_before_), 0);
        EXPECT_EQ(video_playing, 0);
        EXPECT_EQ(combat_clips_playing, 0);
    }

    std::uint8_t picture_before_[DISPLAY_PIXELS];
    DisplayColor colors_before_[256];
    PaletteEntry entries_before_[256];
};

TEST_F(Clips, AGreyedClipShowsInItsColoursOverTheGreyRampAndPutsEverythingBack)
{
    start_music_by_id(0);
    // An odd position is set so that resuming can be told from starting again at 0.
    recorder_set_music_position(3.25);
    const int presented = display_frames_presented();
    ASSERT_EQ(play_video_clip("flash.avi", 0, 1), 1);
    expect_screen_as_before(true);
    EXPECT_GE(display_frames_presented() - presented, 30);
    // The last kept frames: the clip ended on black; before it the clip's
    // colour 49 in the middle, framed by the grey picture in colours 214 to 245.
    bool clip_frame_seen = false;
    // Walks back through the kept frames for the clip's last one, 20 + 29 = 49 in the middle. The
    // 64 x 48 clip leaves the corner to the grey picture. The flag makes the test fail if no frame
    // matches, since the checks inside would then not run.
    for (int back = 0; back < headless_frames_kept(); ++back) {
        const PresentedFrame* f = headless_frame(back);
        const std::uint8_t middle = f->pixels[240 * DISPLAY_WIDTH + 320];
        const std::uint8_t corner = f->pixels[5 * DISPLAY_WIDTH + 5];
        if (middle == 49 && corner >= GREY_RAMP_FIRST && corner <= GREY_RAMP_LAST) {
            clip_frame_seen = true;
            EXPECT_EQ(f->colors[49].red, 49);
            EXPECT_EQ(f->colors[49].blue, 90);
            EXPECT_EQ(f->colors[GREY_RAMP_LAST].red, 0);
            EXPECT_EQ(f->colors[0].green, 255);  // the fixed colours stay
        }
    }
    EXPECT_TRUE(clip_frame_seen);
    // The music paused for the clip goes on where it was.
    const RecordedSound& last = recorded_sounds().back();
    EXPECT_EQ(last.what, "music");
    EXPECT_DOUBLE_EQ(last.position, 3.25);
    // Finds the first effect recorded, which must be the clip's own sound track on its reserved
    // channel.
    const auto clip_sound = std::find_if(recorded_sounds().begin(), recorded_sounds().end(),
                                         [](const RecordedSound& r) { return r.what == "effect"; });
    ASSERT_NE(clip_sound, recorded_sounds().end());
    EXPECT_EQ(clip_sound->channel, CLIP_SOUND_CHANNEL);
}

TEST_F(Clips, AFailedStartPutsEverythingBackToo)
{
    start_music_by_id(0);
    std::vector<std::uint8_t> broken(300, 0x41);
    put("video/broken.avi", broken);
    // A missing file, 300 bytes that are no clip, and two names with a path in them must end
    // alike: result 0, screen unchanged, music going again.
    for (const char* name : {"missing.avi", "broken.avi", "..\\sound\\smoke.avi", "/etc/passwd"}) {
        // Cleared on each round so that the music entry found below belongs to this attempt.
        clear_recorded_sounds();
        EXPECT_EQ(play_video_clip(name, 0, 1), 0) << name;
        expect_screen_as_before(true);
        ASSERT_FALSE(recorded_sounds().empty()) << name;
        EXPECT_EQ(recorded_sounds().back().what, "music") << name;
    }
}

TEST_F(Clips, AKeyEndsAClipAtOnceAndTheNextQueuedClipPlays)
{
    queue_video_clip("smoke.avi");
    queue_video_clip("flash.avi");
    // The key is queued before playback starts, so the first clip meets it at once and uses it up;
    // the second then runs its full 30 frames.
    queue_key_input(1, KEY_SPACE, key_scan_code(KEY_SPACE), 1);
    const int presented = display_frames_presented();
    play_queued_video_clips();
    EXPECT_EQ(played_video_clips(), (std::vector<std::string>{"smoke.avi", "flash.avi"}));
    const int frames = display_frames_presented() - presented;
    EXPECT_GE(frames, 30);
    // Two full clips would present at least 60 frames, so staying under 45 shows that the first
    // was cut short.
    EXPECT_LT(frames, 45);
    EXPECT_EQ(NumVideoClips, 0);
    expect_screen_as_before(true);
}

// A global, because a window procedure has no parameter through which the test could hand it a
// counter.
int commands_seen = 0;
LParam counting_procedure(WindowHandle window, unsigned message, WParam wparam, LParam lparam)
{
    if (message == MSG_COMMAND) {
        ++commands_seen;
        return 0;
    }
    return default_window_procedure(window, message, wparam, lparam);
}

TEST_F(Clips, GameCommandsWaitWhileTheClipsOfACombatPlay)
{
    ASSERT_TRUE(register_window_class("CommandCounter", counting_procedure, 0, CURSOR_ARROW));
    const WindowHandle w = create_window("CommandCounter", "", WINDOW_POPUP, 0, 0, 10, 10, NO_WINDOW, 0, 0);
    ASSERT_NE(w, NO_WINDOW);
    commands_seen = 0;
    queue_video_clip("smoke.avi");
    // Posted rather than sent, so the command is already waiting in the queue when playback begins
    // and must not be delivered while it runs.
    ASSERT_TRUE(post_window_message(w, MSG_COMMAND, 40005, 0));
    play_queued_video_clips();
    EXPECT_EQ(commands_seen, 0);
    EXPECT_EQ(is_combat_clip_playing(), 0);
}

TEST_F(Clips, WithClipsOffNoWindowOpensAndTheQueueIsEmptied)
{
    host_hooks.sound_options = [] {
        SoundOptions o;
        o.videos_on = 0;
        return o;
    };
    queue_video_clip("smoke.avi");
    const int presented = display_frames_presented();
    play_queued_video_clips();
    EXPECT_EQ(NumVideoClips, 0);
    EXPECT_TRUE(played_video_clips().empty());
    EXPECT_EQ(display_frames_presented(), presented);
    // The class may still be registered from an earlier playback, so that alone proves nothing; a
    // window at the screen's centre must be there as well to fail.
    EXPECT_FALSE(is_window_class_registered("SmackerWinClass") && window_from_point(320, 240) != NO_WINDOW);
    // The command line's switch stops the single clips too.
    host_hooks.sound_options = [] {
        SoundOptions o;
        o.no_videos = 1;
        return o;
    };
    EXPECT_EQ(play_video_clip("smoke.avi", 0, 1), 0);
    EXPECT_TRUE(played_video_clips().empty());
}

TEST_F(Clips, TheDecoderGivesFramesOfTheClipsSizeAndItsSoundTrack)
{
    std::string error;
    ClipDecoder* clip = open_clip_decoder(path("video/flash.avi").c_str(), &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip_width(clip), 64);
    EXPECT_EQ(clip_height(clip), 48);
    EXPECT_NEAR(clip_frame_ms(clip), 100.0, 0.5);
    ClipFrame frame;
    int frames = 0;
    // Any result but 1 ends the loop, whether end of clip or error, so the count of 30 below is
    // what proves the clip was read to its end.
    while (next_clip_frame(clip, &frame, &error) == 1) {
        EXPECT_EQ(frame.pixels.size(), 64u * 48u);
        // Exact indexes are expected, 20 for the first frame and 49 for the last, so a frame lost,
        // repeated or out of order shows up.
        EXPECT_EQ(frame.pixels[0], 20 + frames);
        ++frames;
    }
    close_clip_decoder(clip);
    EXPECT_EQ(frames, 30);
    WavSound sound;
    ASSERT_TRUE(read_clip_sound(path("video/flash.avi").c_str(), &sound, &error)) << error;
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.rate, 22050);
    // Three seconds of one channel.
    EXPECT_EQ(wav_samples_as_s16(sound).size(), 22050u * 3);
}

}  // namespace
