// The screen table: each state's row, the gates read from the flags, and the tunes.
#include "data/screen_states.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ScreenTable, EveryRowIsOnceInTheTableAndTellsAWholeScreen)
{
    int count = 0;
    const ScreenRow* rows = screen_rows(&count);
    ASSERT_GT(count, 0);
    std::set<int> seen;
    for (int i = 0; i < count; ++i) {
        const ScreenRow& r = rows[i];
        SCOPED_TRACE(testing::Message() << r.state << " " << r.name);
        EXPECT_TRUE(seen.insert(r.state).second) << "a state twice";
        EXPECT_EQ(screen_row(r.state), &r);
        ASSERT_NE(r.name, nullptr);
        const bool entered = (r.flags & SCREEN_ENTERED) != 0;
        // A state a change enters is built: the battle screen's own windows or a host of its own.
        if (entered) {
            EXPECT_TRUE((r.flags & SCREEN_BUILDS_BATTLE) || (r.host.type != 0 && r.host.window_class));
            EXPECT_GT(r.host.w + r.host.h + ((r.flags & SCREEN_BUILDS_BATTLE) ? 1 : 0), 0);
        } else {
            EXPECT_EQ(r.host.type, 0);
            EXPECT_EQ(r.flags & (SCREEN_BUILDS_BATTLE | SCREEN_ON_BATTLE | SCREEN_GENERIC_HOST), 0u);
        }
        // The battle screen's own states stand on it; orders and controls only there.
        if (r.flags & (SCREEN_BUILDS_BATTLE | SCREEN_ORDERS | SCREEN_BATTLE_CONTROLS)) {
            EXPECT_TRUE(r.flags & SCREEN_ON_BATTLE);
        }
        if (r.flags & SCREEN_GENERIC_HOST) {
            EXPECT_TRUE(r.host.window_class != nullptr);
        }
        EXPECT_GE(r.leave_music, MUSIC_LEAVE_KEEP);
        EXPECT_LE(r.leave_music, MUSIC_LEAVE_RELEASE_HOLD);
    }
    EXPECT_EQ(screen_row(977), nullptr);
    EXPECT_EQ(screen_row(PHASE_START_UP), nullptr);
    EXPECT_EQ(screen_flags(977), 0u);
}

TEST(ScreenTable, TheGatesSetsOfStatesAreTheirFlags)
{
    const struct {
        unsigned flag;
        std::set<int> states;
    } gates[] = {
        {SCREEN_ENTERED, {928, 929, 930, 931, 978, 979, 980, 981, 982, 983, 984, 985, 986, 987, 988, 989, 990, 991,
                          992, 993, 994, 995, 996}},
        {SCREEN_BUILDS_BATTLE, {928, 929, 930, 931, 979}},
        {SCREEN_ON_BATTLE, {928, 929, 930, 931, 979, 990, 991}},
        {SCREEN_ORDERS, {928, 929}},
        {SCREEN_BATTLE_CONTROLS, {928, 929, 979}},
        {SCREEN_UNIT_COMMANDS, {928, 929, 930, 931, 979}},
        {SCREEN_MOVE_MARKS, {928, 929, 979, 949, 950}},
        {SCREEN_NO_MENU, {5, 6, 7, 8, 945, 978, 980, 981, 982, 983, 984, 985, 986, 987, 988, 989, 990, 991, 992,
                          993, 994, 995, 996}},
        {SCREEN_MAP_FIXED, {5, 6, 8, 945, 948}},
        {SCREEN_NO_BAR_HELP, {8, 945, 948}},
        {SCREEN_NO_MAP_UNITS, {7}},
        {SCREEN_BATTLE_TITLE, {928, 929, 930, 931, 979, 981, 988, 989, 990, 991, 992}},
        {SCREEN_SUPPLY_TITLE, {986}},
    };
    for (const auto& g : gates) {
        for (int state = -2; state < 1100; ++state) {
            EXPECT_EQ(screen_has(state, g.flag), g.states.count(state) == 1)
                << "flag " << g.flag << " state " << state;
        }
    }
    // The menu stays for a state the table does not know (before the first screen).
    EXPECT_FALSE(screen_has(PHASE_START_UP, SCREEN_NO_MENU));
}

TEST(ScreenTable, EveryScreenStateHasItsTune)
{
    struct Case {
        int state, night, tune;
    };
    for (const Case c : {Case{928, 0, 100}, Case{929, 1, 140}, Case{931, 0, 100}, Case{979, 0, 100}, Case{989, 1, 140},
                         Case{991, 0, 100}, Case{8, 0, 125}, Case{980, 0, 125}, Case{945, 0, 115}, Case{983, 0, 115},
                         Case{996, 0, 115}, Case{978, 0, 110}, Case{981, 0, 110}, Case{982, 0, 110}, Case{993, 0, 110},
                         Case{995, 0, 110}, Case{984, 0, 120}, Case{987, 0, 120}, Case{985, 0, 135}, Case{986, 0, 135},
                         Case{988, 0, 130}, Case{992, 0, 0}, Case{977, 0, -1}, Case{0, 0, -1}}) {
        EXPECT_EQ(screen_tune(c.state, c.night, 0), c.tune) << "state " << c.state;
    }
    // At random: the casualty report keeps the tune; the battle picks among its day or night tunes.
    EXPECT_EQ(screen_tune(988, 0, 1), 0);
    for (int i = 0; i < 20; ++i) {
        const int day = screen_tune(928, 0, 1);
        EXPECT_GE(day, 100);
        EXPECT_LE(day, 104);
        const int night = screen_tune(929, 1, 1);
        EXPECT_GE(night, 140);
        EXPECT_LE(night, 141);
    }
}

}  // namespace
