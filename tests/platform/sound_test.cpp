// The sound engine's effect slots, row matching and start-up without a device.
#include "platform/sound.h"

#include <gtest/gtest.h>

#include "platform/hooks.h"
#include "platform/system_box.h"
#include "sound_fixture.h"

namespace {

// Drives the sound engine through a recording backend and checks which voice each effect lands in,
// what the backend was told, and how start-up behaves without sound. The fixture writes six small
// WAV files, installs one table row for each and starts the engine. Tests play effects by row
// number, then compare the slots and the recorded calls. The start-up tests use no fixture,
// because they set their conditions before init_sound runs.
class Effects : public SoundFolder {
protected:
    void SetUp() override
    {
        // The base creates the folders that put writes into and points the locator at them, so it
        // must run first.
        SoundFolder::SetUp();
        std::vector<SoundFxRow> rows;
        for (int i = 0; i < 6; ++i) {
            const std::string name = "fx" + std::to_string(i) + ".wav";
            put("sound/" + name, tone());
            // Row i names file fx followed by i, so a row number in a slot also tells which file
            // was played.
            rows.push_back(fx_row(ANY_UNIT_TYPE, ANY_FORMATION, 100 + i, name.c_str()));
        }
        install_soundfx_table(std::move(rows));
        init_sound();
        ASSERT_EQ(sound_engine_running, 1);
    }
    // Gives the table row playing in each voice, or -1 for a silent one, so one comparison covers
    // all voices.
    static std::vector<int> slot_rows()
    {
        std::vector<int> rows;
        for (const EffectSlot& s : effect_slots) {
            rows.push_back(s.playing ? s.row : -1);
        }
        return rows;
    }
};

TEST_F(Effects, FifthEffectStealsVoiceZeroAndEndedVoicesAreFreeAgain)
{
    for (int row = 0; row < 4; ++row) {
        play_sound_effect(row, 1);
    }
    EXPECT_EQ(slot_rows(), (std::vector<int>{0, 1, 2, 3}));
    play_sound_effect(4, 1);
    EXPECT_EQ(slot_rows(), (std::vector<int>{4, 1, 2, 3}));
    // The voice whose sound ended is the first free one.
    recorder_finish_effect(2);
    play_sound_effect(5, 1);
    EXPECT_EQ(slot_rows(), (std::vector<int>{4, 1, 5, 3}));
    const RecordedSound& last = recorded_sounds().back();
    EXPECT_EQ(last.what, "effect");
    EXPECT_EQ(last.channel, 2);
    EXPECT_EQ(last.name, "fx5.wav");
}

TEST_F(Effects, ReplayingARowRestartsItInItsOwnVoice)
{
    play_sound_effect(0, 1);
    play_sound_effect(1, 0);
    play_sound_effect(2, 1);
    // Dropping the three starting sounds leaves just the replay's calls: a stop, then a new start
    // on the same channel.
    clear_recorded_sounds();
    play_sound_effect(1, 0);
    EXPECT_EQ(slot_rows(), (std::vector<int>{0, 1, 2, -1}));
    ASSERT_EQ(recorded_sounds().size(), 2u);
    EXPECT_EQ(recorded_sounds()[0].what, "stop");
    EXPECT_EQ(recorded_sounds()[0].channel, 1);
    EXPECT_EQ(recorded_sounds()[1].what, "effect");
    EXPECT_EQ(recorded_sounds()[1].channel, 1);
    EXPECT_EQ(recorded_sounds()[1].loops, 0);
}

TEST_F(Effects, WithEffectsOffNothingIsLoadedButStoppingStillStops)
{
    // Row 0 starts while effects are still on, which gives stop_all_sounds something to stop
    // later. It has also loaded a file already, so the load count is compared with a saved value,
    // not with zero.
    play_sound_effect(0, 0);
    host_hooks.sound_options = [] {
        SoundOptions o;
        o.effects_on = 0;
        return o;
    };
    const int loaded = sound_files_loaded;
    play_sound_effect(1, 1);
    EXPECT_EQ(sound_files_loaded, loaded);
    EXPECT_EQ(slot_rows(), (std::vector<int>{0, -1, -1, -1}));
    stop_all_sounds();
    EXPECT_EQ(slot_rows(), (std::vector<int>{-1, -1, -1, -1}));
}

TEST_F(Effects, MissingDamagedOrOutsideFilesStaySilent)
{
    install_soundfx_table({fx_row(1, 1, 1, "absent.wav"), fx_row(1, 1, 2, "broken.wav"),
                           fx_row(1, 1, 3, "..\\music\\fx0.wav"), fx_row(1, 1, 4, "fx0.wav")});
    put("sound/fx0.wav", tone());
    std::vector<std::uint8_t> broken = tone();
    // Thirty bytes is less than the usual 44-byte WAV header, so the file exists but cannot be
    // read as a sound.
    broken.resize(30);
    put("sound/broken.wav", broken);
    // The target of row 2's path really exists, so its silence cannot come from a missing file.
    put("music/fx0.wav", tone());
    // The table now has rows 0 to 3, so 9999 and -1 lie past either end.
    for (int row : {0, 1, 2, 9999, -1}) {
        play_sound_effect(row, 1);
    }
    EXPECT_EQ(sound_files_loaded, 0);
    EXPECT_TRUE(recorded_sounds().empty());
    // The good row shows that the table and folder work, so the silence above came from the bad
    // rows.
    play_sound_effect(3, 1);
    EXPECT_EQ(sound_files_loaded, 1);
}

TEST(SoundStart, WithoutADeviceTheGameRunsSilentAndSaysSoOnce)
{
    install_soundfx_table({fx_row(1, 1, 1, "a.wav")});
    recorder_fail_next_open(true);
    init_sound();
    EXPECT_EQ(sound_engine_running, 0);
    // A statement: OK under "WARNING", not the warning box's Yes and No.
    ASSERT_EQ(shown_system_boxes().size(), 1u);
    EXPECT_EQ(shown_system_boxes()[0].text, "Unable to install wave driver.");
    EXPECT_EQ(shown_system_boxes()[0].caption, "WARNING");
    EXPECT_EQ(shown_system_boxes()[0].buttons, SystemBoxButtons::Ok);
    play_sound_effect(0, 1);
    EXPECT_TRUE(recorded_sounds().empty());
    // The failure is armed again so that the second start also fails, yet the box count must stay
    // at one.
    recorder_fail_next_open(true);
    init_sound();
    EXPECT_EQ(shown_system_boxes().size(), 1u);
}

// Sound switched off by option is a choice and not a failure, so no box may appear.
TEST(SoundStart, ASoundOffSwitchKeepsTheEngineOff)
{
    host_hooks.sound_options = [] {
        SoundOptions o;
        o.no_sound = 1;
        return o;
    };
    init_sound();
    EXPECT_EQ(sound_engine_running, 0);
    EXPECT_TRUE(shown_system_boxes().empty());
}

}  // namespace
