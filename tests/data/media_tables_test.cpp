// The sound, tune and clip tables: the demo tables load, every row keeps its
// place, and a damaged table is refused naming the file, line and column with
// the tables in play untouched.
#include "data/media_tables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/media_choice.h"
#include "data/sound_rows.h"
#include "data/vok/vok_support.h"
#include "game_path_fixture.h"

namespace {

// Reads the whole file in binary mode, so tabs and line ends reach the written copy unchanged. A
// file that does not open gives an empty string, with no failure raised here.
std::string demo_table(const char* name)
{
    std::ifstream in(std::string(IRONVALE_SOURCE_DIR) + "/gamedata/spread/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MediaTables : public GamePathFixture {
protected:
    // load_media_tables reads the three files as one set, so a test supplies all three even when
    // it is about one of them.
    void write_all(const std::string& sounds, const std::string& music, const std::string& video)
    {
        write_file(FOLDER_SPREAD, "soundfx.txt", sounds);
        write_file(FOLDER_SPREAD, "music.txt", music);
        write_file(FOLDER_SPREAD, "video.txt", video);
    }
};

TEST_F(MediaTables, TheDemoTablesLoadWithTheRowsTheGamePlaysByIndex)
{
    write_all(demo_table("soundfx.txt"), demo_table("music.txt"), demo_table("video.txt"));
    std::string error;
    ASSERT_TRUE(load_media_tables(&error)) << error;
    // The rows played by their place: the refusal sound, the click, the board's attack.
    ASSERT_GT(gNumSoundFx, SFX_REFUSED);
    EXPECT_STREQ(gSoundFxTable[SFX_REFUSED].file, "refuse.wav");
    EXPECT_STREQ(gSoundFxTable[SFX_BUTTON_CLICK].file, "click.wav");
    // A vok attack of field artillery sounds a cannon, of infantry a volley.
    EXPECT_STREQ(gSoundFxTable[static_cast<std::size_t>(find_unit_event_sound_row(4, 0, 3))].file, "cannon.wav");
    EXPECT_STREQ(gSoundFxTable[static_cast<std::size_t>(find_unit_event_sound_row(1, 1, 3))].file, "volley.wav");
    // The battle tunes are rows 15 to 18.
    ASSERT_EQ(gNumMusicRows, 19);
    // With 19 rows the last index is 18, so row 16 is inside the table. It is the second of the
    // four battle rows and holds two tunes.
    EXPECT_EQ(gMusicTable[16].num_tunes, 2);
    EXPECT_GE(find_video_row(1, 4, 0, 2), 0);
}

TEST_F(MediaTables, ColumnsAreReadInTheirOrder)
{
    // The title line is skipped, which leaves two sound rows out of three lines. The video row
    // reads 2, 1, 9, 5, 2, so a swap of neighbouring columns would show in the checks below.
    write_all("title\n1\t9\t20\tone.wav\n9999\t0\t-3\ttwo.wav\n", "2\t0\ta.ogg\tb.ogg\n",
              "2\t1\t9\t5\t2\tx.avi\ty.avi\n");
    std::string error;
    ASSERT_TRUE(load_media_tables(&error)) << error;
    ASSERT_EQ(gNumSoundFx, 2);
    EXPECT_EQ(gSoundFxTable[1].unit_type, 9999);
    EXPECT_EQ(gSoundFxTable[1].formation, 0);
    EXPECT_EQ(gSoundFxTable[1].event, -3);
    EXPECT_STREQ(gMusicTable[0].tunes[1], "b.ogg");
    const VideoRow& v = gVideoTable[0];
    EXPECT_EQ(v.clip_count, 2);
    EXPECT_EQ(v.side, 1);
    EXPECT_EQ(v.unit_category, 9);
    EXPECT_EQ(v.result_key, 5);
    EXPECT_EQ(v.hex_kind, 2);
    EXPECT_STREQ(v.clips[1], "y.avi");
}

TEST_F(MediaTables, ADamagedTableIsRefusedAndTheTablesInPlayStay)
{
    const std::string sounds = "1\t9\t20\tone.wav\n";
    const std::string music = "1\t0\ta.ogg\n";
    const std::string video = "1\t0\t9\t0\t0\tx.avi\n";
    write_all(sounds, music, video);
    std::string error;
    ASSERT_TRUE(load_media_tables(&error)) << error;
    // The fault is a piece of the message, not all of it, so the wording around the position stays
    // free.
    struct Case {
        const char* file;
        std::string text;
        const char* fault;
    };
    // Lines count from 1 and columns from 0. The row "3, 0, a.ogg, b.ogg" promises three tunes in
    // columns 2 to 4, so the missing one is at column 4. Two promised clips fill columns 5 and 6
    // in the same way.
    const Case cases[] = {
        {"soundfx.txt", "1\t9\t20\n", "line 1, column 3"},
        {"soundfx.txt", "1\t9\t20\ta_name_far_too_long.wav\n", "line 1, column 3"},
        {"music.txt", "3\t0\ta.ogg\tb.ogg\n", "line 1, column 4"},
        {"music.txt", "23\t0\ta.ogg\n", "line 1, column 0"},
        {"video.txt", "9\t0\t9\t0\t0\tx.avi\n", "line 1, column 0"},
        {"video.txt", "1\t2\t9\t0\t0\tx.avi\n", "line 1, column 1"},
        {"video.txt", "1\t0\t9\t0\t3\tx.avi\n", "line 1, column 4"},
        {"video.txt", "2\t0\t9\t0\t0\tx.avi\n", "line 1, column 6"},
    };
    for (const Case& c : cases) {
        // Restores all three good files first, so each case has one damaged file and no fault left
        // from the case before.
        write_all(sounds, music, video);
        write_file(FOLDER_SPREAD, c.file, c.text);
        EXPECT_FALSE(load_media_tables(&error)) << c.file << ": " << c.text;
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_EQ(gNumSoundFx, 1);
        EXPECT_STREQ(gMusicTable[0].tunes[0], "a.ogg");
        EXPECT_STREQ(gVideoTable[0].clips[0], "x.avi");
    }
    // The other two files are good again from the last pass of the loop, so the absent video.txt
    // is the one fault left.
    std::filesystem::remove(folder(FOLDER_SPREAD) / "video.txt");
    EXPECT_FALSE(load_media_tables(&error));
    EXPECT_NE(error.find("File not found"), std::string::npos) << error;
}

}  // namespace
