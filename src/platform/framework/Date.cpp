/*
 * Breaks a moment into local time once, at construction; SQLDateTime only formats those stored
 * fields.
 */
#include "platform/framework/Date.h"

#include <cstdio>

namespace framework {

Date::Date() : Date(std::time(nullptr)) {}

Date::Date(std::time_t secondsSinceEpoch) { ::localtime_r(&secondsSinceEpoch, &mLocal); }

std::string Date::SQLDateTime() const {
    char text[64];
    // tm_year counts years from 1900 and tm_mon months from zero, so both are offset here.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", mLocal.tm_year + 1900,
                  mLocal.tm_mon + 1, mLocal.tm_mday, mLocal.tm_hour, mLocal.tm_min, mLocal.tm_sec);
    return text;
}

}  // namespace framework
