#pragma once

namespace Kit {

// A day of the calendar: day of the month 1-31, month 1-12, year.
struct CalendarDate {
    int day = 1;
    int month = 1;
    int year = 2008;
};

inline bool operator==(const CalendarDate& a, const CalendarDate& b) {
    return a.day == b.day && a.month == b.month && a.year == b.year;
}

// Today's date in local time. Game code that stamps records with a date takes it
// from here (or from a source handed in), never from the clock itself.
CalendarDate TodayLocalDate();

} // namespace Kit
