// The turn calendar.
#include "data/calendar.h"

#include <cstdio>

#include "data/rule_tables.h"
#include "data/scenario_info.h"
#include "platform/support.h"

namespace {

// Converts between turn numbers and dates by way of a plain day count, with the rows of the
// turn-time table as the turns of a day. Turn 1 is the first date of CurrentScenario, so that
// scenario and gNumTurnTimes must be set before turns are counted. Months, days and times count
// from 0 throughout; format_date adds the 1 to the day for display.
constexpr int kMonthLengths[NUM_MONTHS] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kMonthNames[NUM_MONTHS] = {"January", "February", "March",     "April",   "May",      "June",
                                                 "July",    "August",   "September", "October", "November", "December"};

// The day of the year: the lengths of the months before the date's month plus its day.
long long day_of_year(const DateTime& d)
{
    // The count starts at 0, as the day does: 1 March is month 2, day 0 and gives 31 + 28 = 59.
    long long days = d.day;
    for (int m = 0; m < d.month && m < NUM_MONTHS; ++m) {
        days += kMonthLengths[m];
    }
    return days;
}

int turns_per_day()
{
    VOK_ASSERT(gNumTurnTimes > 0);
    // Falls back to 1 so that date_of_turn never divides by zero, even where the assert does not
    // stop the program.
    return gNumTurnTimes > 0 ? gNumTurnTimes : 1;
}

}  // namespace

const char* month_name(int month)
{
    return month >= 0 && month < NUM_MONTHS ? kMonthNames[month] : "";
}

int month_length(int month)
{
    return month >= 0 && month < NUM_MONTHS ? kMonthLengths[month] : 0;
}

bool is_valid_date(int month, int day)
{
    return month >= 0 && month < NUM_MONTHS && day >= 0 && day < kMonthLengths[month];
}

int turns_between_dates(const DateTime& first, const DateTime& last)
{
    VOK_ASSERT(first.month >= 0 && first.month < NUM_MONTHS && last.month >= 0 && last.month < NUM_MONTHS);
    const long long days = day_of_year(last) + DAYS_IN_YEAR * static_cast<long long>(last.year) - day_of_year(first) -
                           DAYS_IN_YEAR * static_cast<long long>(first.year);
    const long long t = days * gNumTurnTimes + last.time - first.time;
    // Equal dates give 1, and a last date one turn too early gives -1, so 0 is never returned.
    // With 4 times a day, from time 1 to time 0 of the next day is 4 + 0 - 1 = 3, hence 4 turns.
    return static_cast<int>(t >= 0 ? t + 1 : t);
}

DateTime advance_date_one_turn(const DateTime& date)
{
    DateTime next = date;
    // The carry runs from time to day to month to year and stops at the first part that does not
    // overflow.
    if (++next.time < gNumTurnTimes) {
        return next;
    }
    next.time = 0;
    if (++next.day < month_length(next.month)) {
        return next;
    }
    next.day = 0;
    if (++next.month < NUM_MONTHS) {
        return next;
    }
    next.month = 0;
    ++next.year;
    return next;
}

void date_of_turn(DateTime* out, int n)
{
    const DateTime& first = CurrentScenario.first;
    *out = first;
    if (n <= 1) {
        return;
    }
    // The same as advancing n - 1 times, counted in one step.
    const long long per_day = turns_per_day();
    // Counting from the start of the first day lets one division give both day and time: with 4
    // times a day, a first time of 3 and n = 3, turns is 5, which is one day on at time 1.
    const long long turns = static_cast<long long>(first.time) + (n - 1);
    long long day = day_of_year(first) + turns / per_day;
    out->time = static_cast<int>(turns % per_day);
    // The year must be taken before the next line cuts the day count down to a day within the
    // year.
    out->year = static_cast<int>(first.year + day / DAYS_IN_YEAR);
    day %= DAYS_IN_YEAR;
    int month = 0;
    // The day is at most 364 here and the month lengths add up to 365, so the loop ends by
    // December.
    while (day >= kMonthLengths[month]) {
        day -= kMonthLengths[month];
        ++month;
    }
    out->month = month;
    out->day = static_cast<int>(day);
}

void format_date(const DateTime& date, char* out, int size)
{
    (void)std::snprintf(out, static_cast<std::size_t>(size), "%s %d, %d", month_name(date.month), date.day + 1,
                        FIRST_WAR_YEAR + date.year);
}

const char* time_of_day_label(int row)
{
    return row >= 0 && row < static_cast<int>(gTurnTimes.size()) ? gTurnTimes[static_cast<std::size_t>(row)].label : "";
}

const char* format_turn_date(int n, char* date, int size)
{
    DateTime d{};
    date_of_turn(&d, n);
    format_date(d, date, size);
    return time_of_day_label(d.time);
}
