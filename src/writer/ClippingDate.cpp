#include "writer/ClippingDate.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "writer/FileWork.h"

namespace writer {
namespace {

// Seconds from 1970-01-01 to 2001-01-01, both 00:00 UTC.
constexpr double kCoreDataEpoch = 978307200;
// Far beyond any clipping, and well inside what a 64-bit time_t and a double hold exactly
// to the second.
constexpr double kLatestSeconds = 1e15;

}  // namespace

std::optional<std::timespec> MomentOfStoredDate(std::string_view text) {
    double stored = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), stored);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    const double unixSeconds = stored + kCoreDataEpoch;
    if (!std::isfinite(unixSeconds) || std::fabs(unixSeconds) > kLatestSeconds) return std::nullopt;
    const double whole = std::floor(unixSeconds);
    const auto nanoseconds = static_cast<long>((unixSeconds - whole) * 1e9);
    return std::timespec{static_cast<std::time_t>(whole), std::min(nanoseconds, 999'999'999L)};
}

void SetClippingDate(const ClippingFolder& folder, const framework::RecordSet& row) {
    const auto column = row.Field("ZDATE");
    if (!column) return;
    const auto moment = MomentOfStoredDate(column->StringValue());
    if (!moment) return;
    DoFinishingStep([folder, moment = *moment] { folder.SetModificationTimes(moment); });
}

}  // namespace writer
