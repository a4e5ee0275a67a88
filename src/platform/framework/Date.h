#pragma once
// Dates of the application framework: a moment read as local date and time, in the time
// zone of the process (TZ, else the system's).

#include <ctime>
#include <string>

namespace framework {

class Date {
public:
    // The current moment.
    Date();
    // The moment `secondsSinceEpoch` seconds after 1970-01-01 00:00 UTC.
    explicit Date(std::time_t secondsSinceEpoch);

    // "YYYY-MM-DD HH:MM:SS", local time on a 24-hour clock, every field zero-filled.
    std::string SQLDateTime() const;

private:
    std::tm mLocal{};
};

}  // namespace framework
