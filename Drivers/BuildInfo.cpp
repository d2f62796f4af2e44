#include "Drivers/BuildInfo.h"

#include <cstdio>
#include <cstring>

namespace BuildInfo {

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

/// The weekday of a civil date, 0 for Sunday (proleptic Gregorian calendar).
int Weekday(int year, int month, int day)
{
    // Days since 1970-01-01 (a Thursday), counting years from March so that
    // the leap day falls at the end of a year.
    year -= month <= 2 ? 1 : 0;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const long days = static_cast<long>(era) * 146097 + dayOfEra - 719468;
    const long weekday = (days + 4) % 7;
    return static_cast<int>(weekday >= 0 ? weekday : weekday + 7);
}

} // namespace

const char* VersionText()
{
    return ZORVA3D_VERSION_TEXT;
}

ZTools::String NumberText()
{
    return ZTools::String::Format("%6d", ZORVA3D_BUILD_NUMBER);
}

ZTools::String DateTextOf(const char* date, const char* time)
{
    char month[4] = {};
    int day = 0;
    int year = 0;
    if (std::sscanf(date, "%3s %d %d", month, &day, &year) != 3)
        return ZTools::String();
    for (int m = 0; m < 12; ++m) {
        if (std::strcmp(month, kMonths[m]) == 0 && day >= 1 && day <= 31)
            return ZTools::String::Format(" %s %s %2d %s %d", kWeekdays[Weekday(year, m + 1, day)], kMonths[m], day,
                                          time, year);
    }
    return ZTools::String();
}

ZTools::String DateText()
{
    return DateTextOf(__DATE__, __TIME__);
}

} // namespace BuildInfo
