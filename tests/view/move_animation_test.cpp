// The view's part of a move: the slide's points along the straight line in
// both axes and their cap, the picture after a slide against a redraw with
// the unit at its end at both zooms, the wait per frame (none at speed 0), a
// hidden unit that does not slide, the centring on a step near the view's
// edge, and the ranged fire that puts the map back after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/battle_state.h"
#include "data/game_state.h"
#include "data/hooks.h"
#include "data/map.h"
#include "data/vok/vok_tables.h"
#include "demo_units_fixture.h"
#include "platform/clock.h"
#include "platform/file_locator.h"
#include "platform/sound.h"
#include "platform/sound_recorder.h"
#include "platform/wav_file.h"
#include "rules/message_layer.h"
#include "view/move_animation.h"
#include "view/ranged_fire.h"
#include "view/screen_sprites.h"
#include "view/view_hooks.h"
#include "view/vok/vok_map_view.h"

namespace {

// A sound folder of short effects with these names, the game's path leading
// to it while it stands.
class EffectFolder {
public:
    explicit EffectFolder(std::initializer_list<const char*> names)
        : root_(std::filesystem::temp_directory_path() / ("ironvale_fire_sounds_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(root_ / "sound");
        const std::int16_t samples[64] = {1000, -1000};
        const std::vector<std::uint8_t> wav = encode_wav_s16(samples, 64, 1, 11025);
        for (const char* name : names) {
            std::ofstream(root_ / "sound" / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        }
        std::memcpy(kept_, gLocatorGamePath, sizeof kept_);
        (void)std::snprintf(gLocatorGamePath, LOCATOR_PATH_LEN, "%s/", root_.string().c_str());
    }
    ~EffectFolder()
    {
        std::memcpy(gLocatorGamePath, kept_, sizeof kept_);
        std::filesystem::remove_all(root_);
    }
    EffectFolder(const EffectFolder&) = delete;
    EffectFolder& operator=(const EffectFolder&) = delete;

private:
    std::filesystem::path root_;
    char kept_[LOCATOR_PATH_LEN] = {};
};

struct Path {
    std::vector<int> x, y;
};
Path path_of(int x1, int y1, int x2, int y2)
{
    Path p;
    p.x.resize(MAX_MOVING_POINTS);
    p.y.resize(MAX_MOVING_POINTS);
    int count = -1;
    compute_move_path(x1, y1, x2, y2, p.x.data(), p.y.data(), &count);
    p.x.resize(static_cast<std::size_t>(count));
    p.y.resize(static_cast<std::size_t>(count));
    return p;
}

TEST(MovePath, PointsFollowTheStraightLineInBothAxesAndAreCapped)
{
    const struct {
        int x1, y1, x2, y2, points;
    } cases[] = {
        {0, 0, 53, 30, 15},     // a diagonal neighbour at full size
        {0, 0, 30, 53, 15},     // the same with the axes swapped
        {100, 100, 47, 70, 15}, // and toward the top left
        {10, 10, 10, 70, 16},   // straight down
        {5, 5, 5, 5, 1},        // no distance: the start only
        {0, 0, 2000, 10, MAX_MOVING_POINTS},
        {0, 0, 10, 5000, MAX_MOVING_POINTS},
    };
    for (const auto& c : cases) {
        const Path p = path_of(c.x1, c.y1, c.x2, c.y2);
        ASSERT_EQ(static_cast<int>(p.x.size()), c.points) << c.x2 << "," << c.y2;
        EXPECT_EQ(p.x[0], c.x1);
        EXPECT_EQ(p.y[0], c.y1);
        const double dx = c.x2 - c.x1;
        const double dy = c.y2 - c.y1;
        const double length = std::hypot(dx, dy);
        for (std::size_t i = 0; i < p.x.size(); ++i) {
            // Never past the target, and never more than a step off the line.
            EXPECT_LE(std::abs(p.x[i] - c.x1), std::abs(c.x2 - c.x1));
            EXPECT_LE(std::abs(p.y[i] - c.y1), std::abs(c.y2 - c.y1));
            if (length > 0) {
                const double off = std::abs((p.x[i] - c.x1) * dy - (p.y[i] - c.y1) * dx) / length;
                EXPECT_LE(off, 4.0) << "point " << i << " toward " << c.x2 << "," << c.y2;
            }
            if (i > 0) {
                EXPECT_LE(std::abs(p.x[i] - p.x[i - 1]), 4);
                EXPECT_LE(std::abs(p.y[i] - p.y[i - 1]), 4);
            }
        }
    }
    // The y-led path is the x-led one with its axes swapped.
    const Path across = path_of(0, 0, 53, 30);
    const Path down = path_of(0, 0, 30, 53);
    EXPECT_EQ(across.x, down.y);
    EXPECT_EQ(across.y, down.x);
}

class Slides : public DemoUnits {
protected:
    void SetUp() override
    {
        DemoUnits::SetUp();
        set_manual_clock(1000, 0);
        // The combat effects, as every game start cuts them.
        load_all_screen_sprites();
        CurrentUnit = -1;
        EnemyHex = -1;
    }
    void TearDown() override
    {
        use_real_clock();
        DemoUnits::TearDown();
    }
    static void set_speed(int speed, int step)
    {
        static int s_speed = 0;
        static int s_step = 0;
        s_speed = speed;
        s_step = step;
        shell_hooks.move_speed = [] { return s_speed; };
        shell_hooks.move_animation_step = [] { return s_step; };
    }
};

TEST_F(Slides, AfterTheSlideThePictureIsARedrawWithTheUnitAtItsEnd)
{
    for (int zoom = 0; zoom < 2; ++zoom) {
        const UnitAndNeighbour lone = lone_unit(0);
        ASSERT_GE(lone.unit, 0);
        gZoomedOut = zoom;
        UnitData& u = gUnitDataTable[lone.unit];
        const int from = u.hex;
        center_view_on_hex_number(from);
        redraw();
        const std::vector<std::uint8_t> before = map_view_pixels();
        animate_unit_move(from, lone.to_hex, lone.unit);
        const std::vector<std::uint8_t> slid = map_view_pixels();
        EXPECT_NE(slid, before) << "zoom " << zoom;
        std::string error;
        ASSERT_TRUE(write_screen_png(zoom ? "battle-slide-end-half" : "battle-slide-end-full", screen_.data(),
                                     SCREEN_PITCH, SCREEN_ROWS, SCREEN_PITCH, demo_picture_palette("hex1.lbm"),
                                     &error))
            << error;
        // The tables as the move leaves them, and the whole map drawn again.
        u.hex = lone.to_hex;
        set_unit_xy_from_hex(lone.unit);
        update_all_hex_links();
        redraw();
        EXPECT_EQ(slid, map_view_pixels()) << "zoom " << zoom;
        u.hex = from;
        set_unit_xy_from_hex(lone.unit);
        update_all_hex_links();
    }
    gZoomedOut = 0;
}

TEST_F(Slides, EachFrameWaitsTheMoveSpeedAndSpeedZeroDoesNotWait)
{
    const UnitAndNeighbour lone = lone_unit(0);
    ASSERT_GE(lone.unit, 0);
    const int from = gUnitDataTable[lone.unit].hex;
    // A neighbour in the next column lies 53 across and 30 up or down: 15 points.
    const int to = from + 100;
    ASSERT_EQ(gWorld[to / 100][to % 100].num_units, 0);
    const struct {
        int speed, step, waited;
    } cases[] = {{0, 0, 0}, {7, 0, 7 * 15}, {7, 1, 7 * 5}, {255, 7, 255 * 1}};
    for (const auto& c : cases) {
        set_speed(c.speed, c.step);
        redraw();
        const std::uint32_t start = get_tick_count();
        animate_unit_move(from, to, lone.unit);
        EXPECT_EQ(get_tick_count() - start, static_cast<std::uint32_t>(c.waited)) << c.speed << " " << c.step;
    }
    set_speed(0, 0);
}

TEST_F(Slides, AUnitThePlayerCannotSeeMovesWithoutAPictureOrAWait)
{
    const UnitAndNeighbour lone = lone_unit(1);
    ASSERT_GE(lone.unit, 0);
    FOW = 1;
    gUnitDataTable[lone.unit].spotted = 0;
    LocalSide = 0;
    ASSERT_EQ(VOK_is_unit_visible(lone.unit), 0);
    set_speed(7, 0);
    redraw();
    const std::vector<std::uint8_t> before = screen_;
    const std::uint32_t start = get_tick_count();
    animate_unit_move(gUnitDataTable[lone.unit].hex, lone.to_hex, lone.unit);
    EXPECT_EQ(get_tick_count(), start);
    EXPECT_EQ(screen_, before);
    set_speed(0, 0);
}

TEST_F(Slides, TheViewFollowsOnlyAStepOutsideItsMargin)
{
    gZoomedOut = 0;
    center_view_on_hex_number(make_hex_num(20, 15));
    const int column = map_origin_x;
    const int row = map_origin_y;
    follow_step(make_hex_num(20, 15));
    EXPECT_EQ(map_origin_x, column);
    EXPECT_EQ(map_origin_y, row);
    const int edge = make_hex_num(map_origin_x + view_columns() - 1, 15);
    ASSERT_EQ(is_hex_inside_view_margin(edge), 0);
    follow_step(edge);
    EXPECT_NE(map_origin_x, column);
    EXPECT_EQ(is_hex_inside_view_margin(edge), 1);
    EXPECT_EQ(gProgrammaticClick, 0);
}

TEST_F(Slides, RangedFireShowsItsPicturesForTheirTimeAndPutsTheMapBack)
{
    const UnitAndNeighbour gun = lone_unit(0);
    ASSERT_GE(gun.unit, 0);
    const int target = gun.to_hex;
    redraw();
    const std::vector<std::uint8_t> before = map_view_pixels();
    const std::uint32_t start = get_tick_count();
    // Each sound goes with its picture: the map as it is when the sound
    // starts is kept. Every unit's fire and hit have an effect of their own.
    static std::vector<std::vector<std::uint8_t>> shown;
    static const std::vector<std::uint8_t>* screen = nullptr;
    shown.clear();
    screen = &screen_;
    const EffectFolder sounds({"fire.wav", "hit.wav"});
    install_soundfx_table(
        {{ANY_UNIT_TYPE, ANY_FORMATION, EVENT_FIRE, "fire.wav"}, {ANY_UNIT_TYPE, ANY_FORMATION, EVENT_HIT, "hit.wav"}});
    init_sound();
    clear_recorded_sounds();
    static SoundBackend keeping_the_picture = *recording_sound_backend();
    keeping_the_picture.play_effect = [](int channel, const WavSound& sound, const char* name, int loops) {
        shown.push_back(*screen);
        return recording_sound_backend()->play_effect(channel, sound, name, loops);
    };
    set_sound_backend(&keeping_the_picture);
    show_ranged_fire(gUnitDataTable[gun.unit].hex, target, 0);
    set_sound_backend(nullptr);
    EXPECT_EQ(get_tick_count() - start, static_cast<std::uint32_t>(2 * FIRE_PICTURE_MS));
    std::vector<std::string> played;
    for (const RecordedSound& r : recorded_sounds()) {
        played.push_back(r.what + " " + r.name);
    }
    EXPECT_EQ(played, (std::vector<std::string>{"effect fire.wav", "effect hit.wav"}));
    ASSERT_EQ(shown.size(), 2u);
    std::string error;
    const Palette palette = demo_picture_palette("hex1.lbm");
    const char* const names[] = {"battle-fire-flash", "battle-fire-burst"};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NE(shown[i], screen_) << names[i] << " is drawn over the map";
        ASSERT_TRUE(write_screen_png(names[i], shown[i].data(), SCREEN_PITCH, SCREEN_ROWS, SCREEN_PITCH, palette, &error))
            << error;
    }
    EXPECT_EQ(map_view_pixels(), before);
    EXPECT_EQ(EnemyHex, -1) << "an empty target is no enemy";

    // Fire from a hex whose unit this machine's player cannot see shows nothing.
    FOW = 1;
    gUnitDataTable[gun.unit].spotted = 0;
    LocalSide = 1;
    gSessionType = 3;
    const std::uint32_t later = get_tick_count();
    show_ranged_fire(gUnitDataTable[gun.unit].hex, target, 0);
    EXPECT_EQ(get_tick_count(), later);
    gSessionType = 0;
    LocalSide = 0;
}

// A melee attacker gone in: the view's smoke of each zoom stands just above
// the attacked hex, reaches the window, and stays only until the map is drawn again.
TEST_F(Slides, TheSmokeOfAMeleeStandsAboveTheAttackedHexUntilTheNextRedraw)
{
    install_view_hooks();
    const UnitAndNeighbour attacker = lone_unit(0);
    ASSERT_GE(attacker.unit, 0);
    const int hex = attacker.to_hex;
    std::string error;
    const Palette palette = demo_picture_palette("hex1.lbm");
    for (const int zoom : {0, 1}) {
        gZoomedOut = zoom;
        redraw();
        const std::vector<std::uint8_t> before = screen_;
        battle_view_hooks.show_battle_smoke(hex);
        int x = 0;
        int y = 0;
        hex_position_at_zoom(hex, &x, &y);
        const Sprite& smoke = combat_effect_sprites[zoom ? SMOKE_SMALL : SMOKE_LARGE];
        int changed = 0;
        int outside = 0;
        for (int r = 0; r < SCREEN_ROWS; ++r) {
            for (int c = 0; c < SCREEN_PITCH; ++c) {
                const std::size_t i = static_cast<std::size_t>(r) * SCREEN_PITCH + static_cast<std::size_t>(c);
                if (screen_[i] != before[i]) {
                    ++changed;
                    const bool in_box = c >= x && c < x + smoke.width && r >= y - 5 && r < y - 5 + smoke.height;
                    outside += in_box ? 0 : 1;
                }
            }
        }
        EXPECT_GT(changed, 0) << "zoom " << zoom;
        EXPECT_EQ(outside, 0) << "zoom " << zoom << ": the smoke's box is 5 pixels above the hex";
        const char* name = zoom ? "battle-melee-smoke-half" : "battle-melee-smoke";
        ASSERT_TRUE(write_screen_png(name, screen_.data(), SCREEN_PITCH, SCREEN_ROWS, SCREEN_PITCH, palette, &error))
            << error;
        redraw();
        EXPECT_EQ(screen_, before) << "the next redraw takes it away";
    }
    gZoomedOut = 0;
}

}  // namespace
