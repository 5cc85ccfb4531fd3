#include "platform/DateTime.h"

#include "platform/Errors.h"

#include <cmath>
#include <ctime>
#include <utility>

namespace {

constexpr long long kMsecPerDay = 86'400'000;
// Days from 1899-12-30 (day 0 of TDateTime) back to 1970-01-01.
constexpr long long kUnixEpochSerial = 25'569;
constexpr long long kFirstSerial = -693'593; // 0001-01-01
constexpr long long kLastSerial = 2'958'465; // 9999-12-31

// Days since 1970-01-01 of a proleptic Gregorian date, and back (Hinnant's algorithms).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (month <= 2));
}

platform::WallClock& InstalledClock() {
    static platform::WallClock clock;
    return clock;
}

} // namespace

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int min, int sec, int msec) {
    return hour >= 0 && hour <= 23 && min >= 0 && min <= 59 && sec >= 0 && sec <= 59 && msec >= 0 &&
           msec <= 999;
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (!IsValidDate(year, month, day))
        return false;
    result = static_cast<TDateTime>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
        kUnixEpochSerial);
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result) {
    if (!IsValidTime(hour, min, sec, msec))
        return false;
    const long long total = ((hour * 60LL + min) * 60 + sec) * 1000 + msec;
    result = static_cast<TDateTime>(total) / static_cast<TDateTime>(kMsecPerDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError("Invalid argument to date encode");
    return result;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime result = 0;
    if (!TryEncodeTime(hour, min, sec, msec, result))
        throw EConvertError("Invalid argument to time encode");
    return result;
}

bool TryDecodeDateTime(TDateTime value, TDateParts& parts) {
    if (!std::isfinite(value) || value < static_cast<TDateTime>(kFirstSerial - 1) ||
        value >= static_cast<TDateTime>(kLastSerial + 1))
        return false;
    long long serial = static_cast<long long>(value); // toward zero, as the framework splits it
    long long msec = std::llround(std::fabs(value - static_cast<TDateTime>(serial)) *
                                  static_cast<TDateTime>(kMsecPerDay));
    if (msec >= kMsecPerDay) { // 23:59:59.9996 rounds into the next day, not to hour 24
        msec -= kMsecPerDay;
        ++serial;
    }
    if (serial < kFirstSerial || serial > kLastSerial)
        return false;
    const long long unixDays = serial - kUnixEpochSerial;
    CivilFromDays(unixDays, parts.year, parts.month, parts.day);
    parts.dayOfWeek = static_cast<int>(((unixDays % 7) + 7 + 4) % 7) + 1; // 1970-01-01: Thursday
    parts.msec = static_cast<int>(msec % 1000);
    parts.second = static_cast<int>(msec / 1000 % 60);
    parts.minute = static_cast<int>(msec / 60'000 % 60);
    parts.hour = static_cast<int>(msec / 3'600'000);
    return true;
}

namespace {

TDateParts DecodeOrThrow(TDateTime value) {
    TDateParts parts;
    if (!TryDecodeDateTime(value, parts))
        throw EConvertError("Invalid argument to date decode");
    return parts;
}

} // namespace

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    const TDateParts parts = DecodeOrThrow(value);
    year = parts.year;
    month = parts.month;
    day = parts.day;
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
    const TDateParts parts = DecodeOrThrow(value);
    hour = parts.hour;
    min = parts.minute;
    sec = parts.second;
    msec = parts.msec;
}

int DayOfWeek(TDateTime value) {
    return DecodeOrThrow(value).dayOfWeek;
}

TDateTime Now() {
    const platform::WallClock& clock = InstalledClock();
    return clock ? clock() : platform::SystemNow();
}

TDateTime Date() {
    return std::trunc(Now());
}

TDateTime Time() {
    const TDateTime now = Now();
    return now - std::trunc(now);
}

namespace platform {

WallClock SetWallClock(WallClock clock) {
    return std::exchange(InstalledClock(), std::move(clock));
}

TDateTime SystemNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    TDateTime date = 0;
    TDateTime time = 0;
    TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
    // A leap second (tm_sec 60) is shown as the last second of its minute.
    TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                  static_cast<int>(ts.tv_nsec / 1'000'000), time);
    return date + time;
}

} // namespace platform
