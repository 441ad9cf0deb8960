// The turn calendar.
#include "data/calendar.h"

#include <gtest/gtest.h>

#include "data/rule_tables.h"
#include "data/scenario_info.h"

namespace {

// The times of day of a test: "turns" rows.
void use_turns_per_day(int turns)
{
    // The rows stay zeroed, as these tests use only how many there are; the table and
    // gNumTurnTimes are set together so that they agree.
    gTurnTimes.assign(static_cast<std::size_t>(turns), TimePeriod{});
    gNumTurnTimes = turns;
}

// Month and day as people write them (July = 7, the 4th = 4), the war year and the time.
DateTime date(int month, int day, int year, int time)
{
    // Months and days are stored from 0 and the year as an offset from FIRST_WAR_YEAR, so July 4
    // becomes month 6, day 3. The time already counts from 0 and passes unchanged. The braces zero
    // the spare fields too.
    DateTime d{};
    d.month = month - 1;
    d.day = day - 1;
    d.year = year - FIRST_WAR_YEAR;
    d.time = time;
    return d;
}

TEST(Calendar, CountsTurnsBetweenDates)
{
    const struct {
        const char* what;
        int per_day;
        DateTime first;
        DateTime last;
        // Forward counts include both ends, so a slot to itself is 1; backward ones are the plain
        // difference, so one slot earlier is -1. February 27 to March 1, 1864 is two days, hence 2
        // * 9 + 1 = 19.
        int turns;
    } cases[] = {
        {"one day's four times", 4, date(7, 4, 1863, 0), date(7, 4, 1863, 3), 4},
        {"the same time", 4, date(7, 4, 1863, 2), date(7, 4, 1863, 2), 1},
        {"into the next month", 4, date(6, 30, 1863, 3), date(7, 1, 1863, 0), 2},
        {"into the next year", 4, date(12, 31, 1862, 3), date(1, 1, 1863, 0), 2},
        {"a whole year later", 9, date(3, 1, 1862, 0), date(3, 1, 1863, 0), 365 * 9 + 1},
        {"across February, 28 days long", 9, date(2, 27, 1864, 8), date(3, 1, 1864, 8), 2 * 9 + 1},
        {"one slot before the first: negative", 4, date(7, 4, 1863, 2), date(7, 4, 1863, 1), -1},
        {"a day before the first: negative", 4, date(7, 4, 1863, 0), date(7, 3, 1863, 0), -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The length of a day is global, so it must be set before the count. The dates in the
        // table don't depend on it.
        use_turns_per_day(c.per_day);
        EXPECT_EQ(turns_between_dates(c.first, c.last), c.turns);
    }
}

TEST(Calendar, AdvancesOneTurnAtATime)
{
    use_turns_per_day(4);
    const struct {
        DateTime from;
        // With four slots, 3 is the last of the day, so the next turn is slot 0 of the following
        // day, rolling over month and year as needed.
        DateTime to;
    } cases[] = {
        {date(7, 4, 1863, 1), date(7, 4, 1863, 2)},
        {date(7, 4, 1863, 3), date(7, 5, 1863, 0)},
        {date(2, 28, 1864, 3), date(3, 1, 1864, 0)},
        {date(12, 31, 1862, 3), date(1, 1, 1863, 0)},
    };
    for (const auto& c : cases) {
        DateTime from = c.from;
        from.spare[1] = 42;
        const DateTime next = advance_date_one_turn(from);
        EXPECT_EQ(next.month, c.to.month);
        EXPECT_EQ(next.day, c.to.day);
        EXPECT_EQ(next.year, c.to.year);
        EXPECT_EQ(next.time, c.to.time);
        EXPECT_EQ(next.spare[1], 42);  // spare values are carried
    }
}

TEST(Calendar, TheDateOfATurnCountsBackToTheSameTurn)
{
    use_turns_per_day(9);
    // The start is late in the day and the year: turns 1 to 3 are slots 6 to 8 of December 30,
    // turn 4 opens December 31 and turn 13 opens January 1, 1863.
    CurrentScenario.first = date(12, 30, 1862, 6);
    CurrentScenario.first.spare_end = 7;
    DateTime stepped = CurrentScenario.first;
    // 800 turns at nine a day end on March 29, 1863, so the loop passes a year's end and the end
    // of February.
    for (int n = 1; n <= 800; ++n) {
        DateTime d{};
        date_of_turn(&d, n);
        ASSERT_EQ(turns_between_dates(CurrentScenario.first, d), n) << n;
        ASSERT_EQ(d.month, stepped.month) << n;
        ASSERT_EQ(d.day, stepped.day) << n;
        ASSERT_EQ(d.year, stepped.year) << n;
        ASSERT_EQ(d.time, stepped.time) << n;
        ASSERT_EQ(d.spare_end, 7);
        // Stepping comes after the comparison because turn 1 is the first date itself.
        stepped = advance_date_one_turn(stepped);
    }
    DateTime before{};
    // A negative turn number gives the scenario's first date, not an earlier one.
    date_of_turn(&before, -5);
    EXPECT_EQ(before.day, CurrentScenario.first.day);
    EXPECT_EQ(before.time, 6);
}

TEST(Calendar, ShowsDatesAndKnowsTheMonths)
{
    char text[40];
    format_date(date(7, 4, 1863, 0), text, sizeof text);
    EXPECT_STREQ(text, "July 4, 1863");
    format_date(date(12, 31, 1865, 0), text, sizeof text);
    EXPECT_STREQ(text, "December 31, 1865");
    // Both arguments count from 0: this is February 28, and month 12 below is one past December.
    EXPECT_TRUE(is_valid_date(1, 27));
    EXPECT_FALSE(is_valid_date(1, 28));  // no 29th of February
    EXPECT_FALSE(is_valid_date(3, 30));  // no 31st of April
    EXPECT_TRUE(is_valid_date(11, 30));
    EXPECT_FALSE(is_valid_date(12, 0));
    EXPECT_FALSE(is_valid_date(0, -1));
}

}  // namespace
