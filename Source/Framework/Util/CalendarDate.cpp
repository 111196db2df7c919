/*
 * Turns the current time into a local CalendarDate, or the default date when the conversion fails.
 */
#include "Framework/Util/CalendarDate.h"

#include <ctime>

namespace Kit {

CalendarDate TodayLocalDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return CalendarDate();
    return CalendarDate{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

} // namespace Kit
