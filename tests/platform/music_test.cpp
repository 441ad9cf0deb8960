// The music: row tunes in rotation, the screen's tunes, pause and resume.
#include "platform/music.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/hooks.h"
#include "platform/machine_state.h"
#include "platform/sound_pump.h"
#include "sound_fixture.h"

namespace {

MusicRow music_row(std::vector<const char*> tunes)
{
    MusicRow row{static_cast<int>(tunes.size()), {}};
    for (std::size_t i = 0; i < tunes.size(); ++i) {
        (void)std::snprintf(row.tunes[i], sizeof row.tunes[i], "%s", tunes[i]);
    }
    return row;
}

// The tune the screen shown asks for (the screen table's choice, made above the host).
int screen_tune_now = 100;

class Music : public SoundFolder {
protected:
    void SetUp() override
    {
        SoundFolder::SetUp();
        for (const char* name : {"a.wav", "b.wav", "c.wav", "solo.wav", "cmdtent.wav", "scrl1h.wav", "night1.wav"}) {
            put(std::string("music/") + name, tone());
        }
        // A screen tune kept as Ogg Vorbis: only its first bytes are looked at here.
        put("music/eog.ogg", {'O', 'g', 'g', 'S', 0, 2});
        std::vector<MusicRow> rows(20, music_row({"solo.wav"}));
        rows[3] = music_row({"a.wav", "b.wav", "c.wav"});
        rows[4] = music_row({"a.wav", "b.wav"});
        install_music_table(std::move(rows));
        screen_tune_now = 100;
        host_hooks.screen_tune = [](int) { return screen_tune_now; };
        init_sound();
    }
    static std::string last_tune()
    {
        for (auto it = recorded_sounds().rbegin(); it != recorded_sounds().rend(); ++it) {
            if (it->what == "music") {
                return std::filesystem::path(it->name).filename().string();
            }
        }
        return "";
    }
    static int tunes_started()
    {
        int n = 0;
        for (const RecordedSound& r : recorded_sounds()) {
            n += r.what == "music" ? 1 : 0;
        }
        return n;
    }
};

TEST_F(Music, TheFirstMultiTuneRowBeginsWithItsSecondTuneAndTheCounterIsShared)
{
    start_music_by_id(3);
    EXPECT_EQ(last_tune(), "b.wav");
    // The current id does nothing while its tune plays.
    start_music_by_id(3);
    EXPECT_EQ(tunes_started(), 1);
    // When the tune ends the pump starts the row's next one.
    recorder_finish_music();
    service_sound();
    EXPECT_EQ(last_tune(), "c.wav");
    recorder_finish_music();
    service_sound();
    EXPECT_EQ(last_tune(), "a.wav");
    // Another row goes on from the shared counter (1 wraps to 0 for two tunes).
    start_music_by_id(4);
    EXPECT_EQ(last_tune(), "b.wav");
    start_music_by_id(5);
    EXPECT_EQ(last_tune(), "solo.wav");
}

TEST_F(Music, TheBattleTuneOfTheSituationFollowsTheSideAndTheMusicMode)
{
    struct Case {
        int mode, side;
        const char* tune;
    };
    std::vector<MusicRow> rows(19, music_row({"solo.wav"}));
    rows[15] = music_row({"a.wav"});
    rows[16] = music_row({"b.wav"});
    rows[17] = music_row({"c.wav"});
    rows[18] = music_row({"cmdtent.wav"});
    install_music_table(std::move(rows));
    static int mode = 1;
    static int side = 0;
    host_hooks.sound_options = [] {
        SoundOptions o;
        o.music_mode = mode;
        return o;
    };
    host_hooks.battle_music_side = [] { return side; };
    for (const Case c : {Case{1, 0, "b.wav"}, Case{1, 1, "a.wav"}, Case{2, 0, "c.wav"}, Case{3, 1, "cmdtent.wav"}}) {
        mode = c.mode;
        side = c.side;
        start_music_by_id(1);  // another id first, so that 19 is not the current one
        start_music_by_id(MUS_SCROLL);
        EXPECT_EQ(last_tune(), c.tune) << "mode " << c.mode << " side " << c.side;
    }
}

TEST(MusicTable, EveryScreenTuneHasItsFile)
{
    EXPECT_STREQ(phase_tune_file(100, 0), "scrl1h.wav");
    EXPECT_STREQ(phase_tune_file(104, 1), "scrl5a.wav");
    EXPECT_STREQ(phase_tune_file(104, 2), "scrl5h.wav");
    EXPECT_STREQ(phase_tune_file(141, 0), "night2.wav");
    EXPECT_STREQ(phase_tune_file(150, 0), "objectiv.wav");
    EXPECT_STREQ(phase_tune_file(99, 0), "");
}

TEST_F(Music, TheScreenStateChooserStartsATuneOnlyWhenItChanges)
{
    select_music(NO_WINDOW, -2);
    EXPECT_EQ(last_tune(), "scrl1h.wav");
    select_music(NO_WINDOW, -2);
    EXPECT_EQ(tunes_started(), 1);
    screen_tune_now = 140;  // the battle at night
    select_music(NO_WINDOW, -2);
    EXPECT_EQ(last_tune(), "night1.wav");
    // A tune named .wav and kept as Ogg Vorbis is found by its other name.
    screen_tune_now = 115;  // the battle result
    select_music(NO_WINDOW, -2);
    EXPECT_EQ(last_tune(), "eog.ogg");
    // Held: nothing but -2 is heard until -5 or -2 frees it.
    select_music(NO_WINDOW, -4);
    select_music(NO_WINDOW, 110);
    EXPECT_EQ(last_tune(), "eog.ogg");
    select_music(NO_WINDOW, -5);
    select_music(NO_WINDOW, 110);
    EXPECT_EQ(last_tune(), "cmdtent.wav");
    screen_tune_now = -1;  // a state without a tune
    select_music(NO_WINDOW, -2);
    EXPECT_EQ(last_tune(), "cmdtent.wav");
}

TEST_F(Music, ResumeGoesOnWithTheTunePlayingAtItsOwnPlace)
{
    // A row tune first, then a screen tune replaces it: the resume must bring
    // back the screen tune, not the row's.
    start_music_by_id(5);
    select_music(NO_WINDOW, 110);
    recorder_set_music_position(12.5);
    pause_music();
    EXPECT_TRUE(playing_tune_path().empty());
    // While paused the pump starts nothing.
    service_sound();
    resume_music();
    ASSERT_FALSE(recorded_sounds().empty());
    const RecordedSound& resumed = recorded_sounds().back();
    EXPECT_EQ(resumed.what, "music");
    EXPECT_EQ(std::filesystem::path(resumed.name).filename(), "cmdtent.wav");
    EXPECT_DOUBLE_EQ(resumed.position, 12.5);
    // A second resume has nothing to resume.
    const std::size_t count = recorded_sounds().size();
    resume_music();
    EXPECT_EQ(recorded_sounds().size(), count);
}

TEST_F(Music, AMissingOrDamagedTuneStaysSilent)
{
    std::vector<std::uint8_t> broken = tone();
    broken[40] = 0xFF;  // the data chunk's size beyond the file
    broken[41] = 0xFF;
    put("music/a.wav", broken);
    std::filesystem::remove(root_ / "music/b.wav");
    start_music_by_id(4);  // b.wav, missing
    start_music_by_id(3);  // c.wav
    EXPECT_EQ(tunes_started(), 1);
    std::vector<MusicRow> rows = {music_row({"a.wav"}), music_row({"..\\sound\\x.wav"})};
    install_music_table(std::move(rows));
    start_music_by_id(0);
    start_music_by_id(1);
    EXPECT_EQ(tunes_started(), 1);
}

}  // namespace

// The paused tune's name is this machine's state; a block that holds no
// terminator (a scrambled or damaged state) is read within its size.
TEST_F(Music, AResumeReadsThePausedNameWithinItsBuffer)
{
    start_music_by_id(5);
    pause_music();
    for (const StateBlock& b : machine_state_blocks()) {
        if (std::string(b.name) == "paused_path") {
            std::memset(b.address, 'x', b.size);
        }
    }
    resume_music();
    EXPECT_TRUE(playing_tune_path().empty()) << "no such tune to play";
}
