#pragma once

#include <cstdint>
#include <string>

namespace zelvane {

// A local date and time, without a time zone.
struct LocalDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// How the user's locale writes a time of day.
struct TimeStyle {
    std::string separator = ":";
    bool hourLeadingZero = true;
    bool twelveHour = false;
    bool amPmFirst = false;
    std::string amText = "AM";
    std::string pmText = "PM";
};

// The local clock and the user's date and time conventions.
class Clock {
public:
    Clock() = default;
    virtual ~Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    // The current local date and time.
    virtual LocalDateTime now() = 0;
    // `date` in the user's short date format.
    virtual std::string shortDate(const LocalDateTime& date) = 0;
    // The user's way of writing times.
    virtual TimeStyle timeStyle() = 0;
    // A high-resolution counter reading, to seed the random generator.
    virtual std::uint64_t highResolutionCount() = 0;
};

} // namespace zelvane
