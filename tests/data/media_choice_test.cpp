// The game's choice of the effect row and the combat clip the host plays.
#include "data/media_choice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/video.h"
#include "../platform/sound_fixture.h"

namespace {

// Builds a table row whose clip count follows from the list. Names too long for their slot are cut
// off, but the number of clips is not checked, so a caller must not pass more than the row has
// slots for.
VideoRow video_row(int side, int category, int key, int hex_kind, std::vector<const char*> clips)
{
    VideoRow row{side, category, key, hex_kind, static_cast<int>(clips.size()), {}};
    for (std::size_t i = 0; i < clips.size(); ++i) {
        (void)std::snprintf(row.clips[i], sizeof row.clips[i], "%s", clips[i]);
    }
    return row;
}

// Table order decides, not the closest match: type 7 in formation 0 gets row 1, which takes any
// type, although row 2 names type 7. The event has no wildcard, so 22 finds nothing and gives -1.
TEST(EffectRows, FirstRowOfTheTypeOrAnyAndTheFormationOrAnyMatches)
{
    install_soundfx_table({fx_row(5, 1, 20, "a.wav"), fx_row(ANY_UNIT_TYPE, 0, 20, "b.wav"),
                           fx_row(7, ANY_FORMATION, 20, "c.wav"), fx_row(ANY_UNIT_TYPE, ANY_FORMATION, 20, "d.wav"),
                           fx_row(ANY_UNIT_TYPE, ANY_FORMATION, 21, "e.wav")});
    struct Case {
        int type, formation, event, row;
    };
    for (const Case c : {Case{5, 1, 20, 0}, Case{5, 0, 20, 1}, Case{7, 1, 20, 2}, Case{7, 0, 20, 1},
                         Case{3, 1, 20, 3}, Case{3, 1, 21, 4}, Case{3, 1, 22, -1}}) {
        EXPECT_EQ(find_unit_event_sound_row(c.type, c.formation, c.event), c.row)
            << "type " << c.type << " formation " << c.formation << " event " << c.event;
    }
}

TEST(ClipTable, CategoriesHexKindsAndTheFirstMatchingRow)
{
    struct Class {
        int unit_class, category;
    };
    for (const Class c : {Class{1, 0}, Class{2, 0}, Class{3, 2}, Class{4, 1}, Class{5, 3}, Class{6, 3}, Class{7, 4},
                          Class{9, 4}, Class{8, 5}, Class{10, 6}, Class{11, 7}, Class{12, 7}, Class{0, -1},
                          Class{13, -1}}) {
        EXPECT_EQ(video_unit_category(c.unit_class), c.category) << "class " << c.unit_class;
    }
    // 0x10 alone gives kind 2, but together with 0x8000 it gives 1, so 0x8000 takes precedence.
    EXPECT_EQ(video_hex_kind(0x8000 | 0x10), 1);
    EXPECT_EQ(video_hex_kind(0x10), 2);
    EXPECT_EQ(video_hex_kind(0x20000), 2);
    EXPECT_EQ(video_hex_kind(0x4 | 0x40), 0);

    install_video_table({video_row(0, 4, 1, 0, {"a.avi"}), video_row(0, VIDEO_ANY_CATEGORY, 1, 0, {"b.avi"}),
                         video_row(1, 4, 1, 0, {"c.avi"}), video_row(0, 4, 1, 2, {"d.avi"}),
                         video_row(0, VIDEO_ANY_CATEGORY, 2, 0, {"e.avi"})});
    struct Case {
        int side, category, key, hex_kind, row;
    };
    // Category -1 still finds row 1, because a row for any category accepts it. Side 1 has no such
    // row, so its category 3 gets -1.
    for (const Case c : {Case{0, 4, 1, 0, 0}, Case{0, 3, 1, 0, 1}, Case{0, -1, 1, 0, 1}, Case{1, 4, 1, 0, 2},
                         Case{1, 3, 1, 0, -1}, Case{0, 4, 1, 2, 3}, Case{0, 4, 2, 0, 4}, Case{0, 4, 3, 0, -1}}) {
        EXPECT_EQ(find_video_row(c.side, c.category, c.key, c.hex_kind), c.row)
            << "side " << c.side << " category " << c.category << " key " << c.key << " hex " << c.hex_kind;
    }
    // Class 7 is category 4, which leads side 1 to row 2 and its only clip. Class 5 is category 3,
    // for which side 1 has no row.
    queue_combat_clip(1, 7, 0, 1);
    queue_combat_clip(1, 5, 0, 1);  // no row: nothing queued
    ASSERT_EQ(NumVideoClips, 1);
    EXPECT_STREQ(video_clip_queue[0].name, "c.avi");
}

}  // namespace
