// The turn calendar: a battle runs one turn per time of day of the turn-time
// table from its first date and time to its last; years have 365 days and the
// war years run from 1861 to 1865.
#pragma once

// A date and time of day of the battle calendar.
struct DateTime {
    int month;     // 0..11
    int day;       // of the month, from 0; shown as day + 1
    int year;      // war-year index 0..4 (1861..1865)
    int spare[3];  // carried unchanged
    int time;      // time-of-day index into the turn-time table
    int spare_end;
};
static_assert(sizeof(DateTime) == 8 * sizeof(int));

inline constexpr int NUM_MONTHS = 12;
inline constexpr int FIRST_WAR_YEAR = 1861;
inline constexpr int DAYS_IN_YEAR = 365;

// "January" .. "December"; an empty text for a month outside 0..11.
const char* month_name(int month);
// 31, 28, 31, ...; 0 for a month outside 0..11.
int month_length(int month);
// True for a month 0..11 and a day (from 0) that the month has; February has
// 28 days in every year.
bool is_valid_date(int month, int day);

// The number of turns from the first date-time to the last, both counted when
// the last is not before the first; negative (without the + 1) when it is.
int turns_between_dates(const DateTime& first, const DateTime& last);

// The date-time of turn n of the current scenario; turn 1 (and any n below 1)
// is its first date and time.
void date_of_turn(DateTime* out, int n);

// The date-time one turn later.
DateTime advance_date_one_turn(const DateTime& date);

// The date as the screens show it: "%s %d, %d" (month name, day + 1, year).
void format_date(const DateTime& date, char* out, int size);

// The label of a row of the turn-time table ("7:00 AM"); empty outside the table.
const char* time_of_day_label(int row);

// Writes the date of turn n of the current scenario as format_date does and
// returns the label of its time of day: what the screens show of the calendar.
const char* format_turn_date(int n, char* date, int size);
