// The battle view's sounds and clips: a unit's effect by its type and
// formation, and the combat clip by its side, kind and hex, queued only while
// an attack is carried out.
#include "view/sound_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/hooks.h"
#include "data/map.h"
#include "data/rule_tables.h"
#include "data/vok/vok_tables.h"
#include "platform/file_locator.h"
#include "platform/sound.h"
#include "platform/sound_recorder.h"
#include "platform/video.h"
#include "platform/wav_file.h"
#include "rules/message_layer.h"
#include "view/view_hooks.h"

namespace {

// The braces zero the file name and snprintf cuts a long one to fit, so the row's name is
// terminated in either case.
SoundFxRow fx(int type, int formation, int event, const char* file)
{
    SoundFxRow row{type, formation, event, {}};
    (void)std::snprintf(row.file, sizeof row.file, "%s", file);
    return row;
}

VideoRow clip_row(int side, int category, int key, int hex_kind, const char* clip)
{
    VideoRow row{side, category, key, hex_kind, 1, {}};
    (void)std::snprintf(row.clips[0], sizeof row.clips[0], "%s", clip);
    return row;
}

// Two units that differ in type, formation and side, so each lookup has one right row: unit 0 is
// type 1 in formation 1 on side 0, unit 1 is type 4 in formation 0 on side 1.
class SoundView : public testing::Test {
protected:
    void SetUp() override
    {
        install_view_hooks();
        gUnitTypeTable.assign(2, UnitTypeData{});
        gUnitTypeTable[0].id = 1;
        gUnitTypeTable[0].unit_class = 1;
        gUnitTypeTable[1].id = 4;
        gUnitTypeTable[1].unit_class = 7;
        gNumUnitTypes = 2;
        gNumUnits = 2;
        gUnitDataTable[0].unittype_id = 1;
        // The id names the type while the addr is its index in gUnitTypeTable; the two must agree,
        // here id 1 at index 0 and id 4 at index 1.
        gUnitDataTable[0].unittype_addr = 0;
        gUnitDataTable[0].formation = 1;
        gUnitDataTable[0].side = 0;
        gUnitDataTable[1].unittype_id = 4;
        gUnitDataTable[1].unittype_addr = 1;
        gUnitDataTable[1].formation = 0;
        gUnitDataTable[1].side = 1;
        // A hex number is column times 100 plus row, so this is hex 304 and the next is 506. The
        // feature bit gives 304 hex kind 1, while 506 stays kind 0.
        gWorld[3][4].features = 0x8000;
        gWorld[5][6].features = 0;
    }
};

TEST_F(SoundView, AUnitsEventPlaysTheRowOfItsTypeAndFormation)
{
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("ironvale_sound_view_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "sound");
    const std::int16_t samples[64] = {1000, -1000};
    const std::vector<std::uint8_t> wav = encode_wav_s16(samples, 64, 1, 11025);
    for (const char* name : {"cannon.wav", "volley.wav", "march.wav"}) {
        std::ofstream(root / "sound" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    }
    (void)std::snprintf(gLocatorGamePath, LOCATOR_PATH_LEN, "%s/", root.string().c_str());
    // 9999 stands for any type and 9 for any formation. Unit 1 in formation 0 thus finds the
    // cannon for event 3, unit 0 the volley by its formation, and event 0 falls to the march.
    install_soundfx_table({fx(4, 9, 3, "cannon.wav"), fx(9999, 1, 3, "volley.wav"), fx(9999, 9, 0, "march.wav")});
    init_sound();
    battle_view_hooks.play_unit_event_sound(1, 3, 1);  // field artillery attacks
    battle_view_hooks.play_unit_event_sound(0, 3, 1);  // infantry in formation 1 attacks
    battle_view_hooks.play_unit_event_sound(1, 0, 0);  // the battery moves, repeating
    battle_view_hooks.play_unit_event_sound(0, 5, 1);  // no row for the event
    battle_view_hooks.play_unit_event_sound(7, 3, 1);  // no such unit
    battle_view_hooks.play_unit_event_sound(-1, 3, 1);
    std::vector<std::string> played;
    for (const RecordedSound& r : recorded_sounds()) {
        played.push_back(r.what + " " + r.name + " " + std::to_string(r.loops));
    }
    // Three of the six calls are recorded: the missing event and the two bad unit numbers leave no
    // trace.
    EXPECT_EQ(played, (std::vector<std::string>{"effect cannon.wav 1", "effect volley.wav 1", "effect march.wav 0"}));
    // The caller names the unit and event, not a channel. The march was the third effect started,
    // which is channel 2 counted from 0.
    battle_view_hooks.stop_unit_event_sound(1, 0);
    EXPECT_EQ(recorded_sounds().back().what, "stop");
    EXPECT_EQ(recorded_sounds().back().channel, 2);
    std::filesystem::remove_all(root);
}

TEST_F(SoundView, CombatClipsAreQueuedByTheUnitsSideKindAndHexWhileAnAttackRuns)
{
    // Unit 1 is looked up under category 4 and unit 0 under category 0, each with its own side and
    // the kind of the hex given.
    install_video_table({clip_row(1, 4, 0, 0, "cannon1.avi"), clip_row(0, 0, 0, 1, "volley1.avi")});
    // The same call is made again below, so the flag alone decides whether the clip is queued.
    battle_view_hooks.queue_combat_video_clip(1, 506, 0);
    EXPECT_EQ(NumVideoClips, 0);  // no attack in progress
    combat_in_progress = 1;
    battle_view_hooks.queue_combat_video_clip(1, 506, 0);
    battle_view_hooks.queue_combat_video_clip(0, 304, 0);
    battle_view_hooks.queue_combat_video_clip(0, 506, 0);   // hex kind 0: no row for side 0
    battle_view_hooks.queue_combat_video_clip(0, -1, 0);    // off the map
    battle_view_hooks.queue_combat_video_clip(99, 506, 0);  // no such unit
    // Stops the test on a wrong count, before entries that were not queued are read.
    ASSERT_EQ(NumVideoClips, 2);
    EXPECT_STREQ(video_clip_queue[0].name, "cannon1.avi");
    EXPECT_STREQ(video_clip_queue[1].name, "volley1.avi");
}

}  // namespace
