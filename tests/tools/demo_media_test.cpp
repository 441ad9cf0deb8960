// The demo sounds and clips the build wrote: every effect reads as a sound
// that is not silent, every clip decodes to frames of its size in the clip
// colours with a sound track, and a frame of some clips as the 8-bit screen
// shows them is written for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clip_decoder.h"
#include "platform/display.h"
#include "platform/file_locator.h"
#include "platform/hooks.h"
#include "platform/palette.h"
#include "platform/picture.h"
#include "platform/video.h"
#include "platform/wav_file.h"
#include "tests/shell/png_file.h"
#include "tools/demo_clips.h"
#include "tools/demo_sounds.h"
#include "tools/demo_tunes.h"

namespace {

std::string media(const std::string& relative)
{
    return std::string(IRONVALE_DEMO_DATA) + "/" + relative;
}

// An effect that cannot be read ends the test at once, since the later checks need its samples.
// Rate, peak and length failures are recorded and the loop goes on, so one run can list several
// effects that are off.
TEST(DemoSounds, EveryEffectIsASoundThatIsHeard)
{
    for (const DemoSound& s : demo_sounds()) {
        WavSound sound;
        std::string error;
        ASSERT_TRUE(read_wav_file(media(std::string("sound/") + s.file).c_str(), &sound, &error)) << error;
        EXPECT_EQ(sound.rate, DEMO_SOUND_RATE) << s.file;
        const std::vector<std::int16_t> samples = wav_samples_as_s16(sound);
        int peak = 0;
        for (std::int16_t v : samples) {
            // Taken as int, because a sample of -32768 has the magnitude 32768, one more than 16
            // bits can hold.
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        // 20000 is about 61 percent of the 16-bit full scale of 32767, so a faint effect fails as
        // well as a silent one.
        EXPECT_GT(peak, 20000) << s.file;
        EXPECT_GT(samples.size(), static_cast<std::size_t>(DEMO_SOUND_RATE / 20)) << s.file;
    }
}

// The clip is drawn again in memory and the file's frames are compared with it index by index, so
// the stored video has to be lossless. The drawing also supplies the expected size and frame
// count.
TEST(DemoClips, EveryClipDecodesToFramesOfItsSizeInTheClipColours)
{
    for (const DemoClip& c : demo_clips()) {
        const ClipPicture drawn = c.make();
        std::string error;
        ClipDecoder* clip = open_clip_decoder(media(std::string("video/") + c.file).c_str(), &error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip_width(clip), drawn.width) << c.file;
        EXPECT_EQ(clip_height(clip), drawn.height) << c.file;
        ClipFrame frame;
        int frames = 0;
        // Any result other than 1 ends the loop, a decoding error as well as the end of the clip.
        // The frame count checked after the loop tells a clip that stopped early from a complete
        // one.
        while (next_clip_frame(clip, &frame, &error) == 1) {
            ASSERT_EQ(frame.pixels.size(), static_cast<std::size_t>(drawn.width * drawn.height)) << c.file;
            EXPECT_EQ(frame.pixels, drawn.frames[static_cast<std::size_t>(frames)]) << c.file << " frame " << frames;
            // The lowest and highest index bound all the others, so two checks cover the whole
            // frame. The size check above comes first, as both iterators are dereferenced.
            const auto [low, high] = std::minmax_element(frame.pixels.begin(), frame.pixels.end());
            EXPECT_GE(*low, CLIP_FIRST_COLOR) << c.file;
            EXPECT_LE(*high, CLIP_LAST_COLOR) << c.file;
            ++frames;
        }
        close_clip_decoder(clip);
        EXPECT_EQ(frames, static_cast<int>(drawn.frames.size())) << c.file;
        WavSound sound;
        EXPECT_TRUE(read_clip_sound(media(std::string("video/") + c.file).c_str(), &sound, &error)) << error;
    }
}

// Plays a clip on the headless screen over the test card and writes the frame
// "back" frames before the last one as build/screens/clip-<name>.png.
void screen_of_clip(const char* clip, int grey, int back)
{
    (void)std::snprintf(gLocatorGamePath, LOCATOR_PATH_LEN, "%s/", IRONVALE_DEMO_DATA);
    // The hook returns a bare pointer, so the string behind it is static and outlives the call.
    // The next call overwrites it.
    host_hooks.find_pics_file = [](const char* name) {
        static std::string path;
        path = std::string(IRONVALE_DEMO_PICS) + "/" + name;
        return path.c_str();
    };
    std::vector<std::uint8_t> scratch(SCREEN_BYTES);
    Palette palette{};
    ASSERT_EQ(load_lbm_fullscreen((std::string(IRONVALE_DEMO_PICS) + "/testcard.lbm").c_str(), display_picture(),
                                  &palette, scratch.data()),
              PICTURE_LOADED);
    DisplayColor colors[256];
    for (int i = 0; i < 256; ++i) {
        // Palette parts run from 0 to 63 and the display takes 8 bits, so 63 becomes 252 and the
        // cast loses nothing.
        colors[i] = {static_cast<std::uint8_t>(palette.rgb[i][0] * 4), static_cast<std::uint8_t>(palette.rgb[i][1] * 4),
                     static_cast<std::uint8_t>(palette.rgb[i][2] * 4)};
    }
    // The card's colours and pixels are put on the screen before the clip starts, so the clip
    // plays over a picture that is already shown.
    set_display_colors(0, 256, colors);
    flush_display();
    ASSERT_EQ(play_video_clip(clip, 0, grey), 1);
    const PresentedFrame* frame = headless_frame(back);
    ASSERT_NE(frame, nullptr);
    std::vector<std::uint32_t> argb(DISPLAY_PIXELS);
    // The colours kept with the frame turn its indexes into ARGB, not the palette loaded above, so
    // the PNG matches what was shown at that moment.
    convert_picture_box(frame->pixels, DISPLAY_WIDTH, frame->colors, {0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT},
                        argb.data(), DISPLAY_WIDTH);
    std::filesystem::create_directories(IRONVALE_SCREENS_DIR);
    std::string name = clip;
    // "cannon1.avi" gives "cannon1" and so clip-cannon1.png. A name without a dot is kept whole,
    // as find then returns npos.
    name = name.substr(0, name.find('.'));
    std::string error;
    EXPECT_TRUE(write_png_file(std::string(IRONVALE_SCREENS_DIR) + "/clip-" + name + ".png", argb, DISPLAY_WIDTH,
                               DISPLAY_HEIGHT, &error))
        << error;
    // Around the clip the picture is the test card in the grey ramp, or as it was without greying.
    const std::uint8_t corner = frame->pixels[10 * DISPLAY_WIDTH + 10];
    // Checked at column 10 of row 10, a spot the clip has to leave uncovered. An ungreyed picture
    // has no such range to check.
    if (grey) {
        EXPECT_GE(corner, GREY_RAMP_FIRST);
        EXPECT_LE(corner, GREY_RAMP_LAST);
    }
}

// A failed ASSERT inside the helper returns from the helper alone, so the remaining clips are
// still played and written.
TEST(DemoClips, FramesAsTheScreenShowsThem)
{
    screen_of_clip("cannon1.avi", 1, 14);
    screen_of_clip("volley2.avi", 1, 9);
    screen_of_clip("flag1.avi", 1, 6);
    screen_of_clip("intro1.smk", 0, 12);
}

}  // namespace

namespace {

TEST(DemoTunes, AScoreBecomesAMidiFileAndAFaultNamesItsLine)
{
    std::vector<std::uint8_t> midi;
    std::string error;
    ASSERT_TRUE(score_to_midi("# a test\ntempo 120\nprogram 57\nbass 59\ndrums 1\nmelody C4:2 F#4 Bb3:4 R:2\n"
                              "bassline C2:8\n",
                              &midi, &error))
        << error;
    // A MIDI header chunk takes 14 bytes and a track chunk's own header 8, so more than 22 means
    // the track holds data. It also keeps the iterator offsets below within the vector.
    ASSERT_GT(midi.size(), 22u);
    EXPECT_EQ(std::string(midi.begin(), midi.begin() + 4), "MThd");
    EXPECT_EQ(std::string(midi.begin() + 14, midi.begin() + 18), "MTrk");
    // The notes' pitches are there: C4 60, F#4 66, Bb3 58.
    for (std::uint8_t pitch : {60, 66, 58}) {
        // 0x90 is note-on for the first channel. Status and pitch must stand side by side to be
        // found, so the notes looked for here have to carry their own status byte.
        const std::uint8_t note_on[2] = {0x90, pitch};
        EXPECT_NE(std::search(midi.begin(), midi.end(), std::begin(note_on), std::end(note_on)), midi.end())
            << int{pitch};
    }
    struct Case {
        const char* score;
        const char* fault;
    };
    // The fault is searched for as a part of the message, so the wording around it may change. In
    // the second case the good tempo line comes first, which shows that lines are counted from 1.
    // A score with no melody is at fault as a whole, and its expected text has no line number.
    for (const Case c : {Case{"melody C4 H4\n", "line 1: \"H4\" is not a note"},
                         Case{"tempo 120\nmelody C4:0\n", "line 2: \"C4:0\""}, Case{"tempo 900\n", "line 1:"},
                         Case{"tempo\n", "line 1: \"tempo\" wants a number"}, Case{"tempo 100\n", "no melody"}}) {
        EXPECT_FALSE(score_to_midi(c.score, &midi, &error)) << c.score;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

}  // namespace
