/*
 * Keeps a date-time as one signed count of milliseconds and converts to and from calendar fields
 * on demand. FromCivil checks the fields and turns the date into a day number; the getters split
 * the count into day and time of day and work the fields out afresh on each call. ParseIso reads
 * text from left to right and leaves the range checks to FromCivil.
 */
#include "platform/device/date_time.h"

#include <cmath>
#include <cstdio>

namespace gobble {

namespace {

constexpr int64_t kMsPerDay = 86400000;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day comes last.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months run from March = 0 to February = 11, and (153 * m + 2) / 5 gives the days before each.
  // For 1970-01-01 the month is 10, so 1530 + 2 over 5 gives day 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, always 146097 days. For 1970-01-01 this is 4 * 146097 + 135080 - 719468 =
  // 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
  int year;
  unsigned month, day;
};

// The inverse of DaysFromCivil, using the same March-based year and 400-year eras.
Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. On an era's last day, 146096, this is (146096
  // - 100 + 4 - 1) / 365 = 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), m, d};
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Rounds down where C++ division rounds towards zero. So -1 ms falls on day -1 at 86399999 ms,
// which reads as 1969-12-31 23:59:59.999.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int64_t DayOf(int64_t ms) { return FloorDiv(ms, kMsPerDay); }
int64_t MsOfDay(int64_t ms) { return ms - DayOf(ms) * kMsPerDay; }

}  // namespace

DateTime DateTime::FromCivil(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  // The month is tested before the day, because DaysInMonth uses it as an array index.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "no such date-time: %d-%d-%d %d:%d:%d.%d", year, month, day, hour, minute, second, millisecond);
    throw std::invalid_argument(buf);
  }
  int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return FromMilliseconds(days * kMsPerDay + ((hour * 60 + minute) * 60 + second) * int64_t{1000} + millisecond);
}

int DateTime::year() const { return CivilFromDays(DayOf(_ms)).year; }
int DateTime::month() const { return static_cast<int>(CivilFromDays(DayOf(_ms)).month); }
int DateTime::day() const { return static_cast<int>(CivilFromDays(DayOf(_ms)).day); }
int DateTime::hour() const { return static_cast<int>(MsOfDay(_ms) / 3600000); }
int DateTime::minute() const { return static_cast<int>(MsOfDay(_ms) / 60000 % 60); }
int DateTime::second() const { return static_cast<int>(MsOfDay(_ms) / 1000 % 60); }
int DateTime::millisecond() const { return static_cast<int>(MsOfDay(_ms) % 1000); }
int DateTime::dayOfWeek() const {
  int64_t d = DayOf(_ms);
  // Adding 7 keeps the sum positive for days before 1970: day -1 gives (-1 + 7 + 4) % 7 = 3, a
  // Wednesday.
  return static_cast<int>(((d % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
}

DateTime DateTime::AddSeconds(double s) const { return AddMilliseconds(static_cast<int64_t>(std::llround(s * 1000.0))); }

std::string DateTime::ToIsoString() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", year(), month(), day(), hour(), minute(), second(), millisecond());
  return buf;
}

DateTime DateTime::ParseIso(std::string_view text, std::string_view source) {
  auto fail = [&](const char* part) -> DateTimeFormatError {
    return DateTimeFormatError(std::string(source) + ": '" + std::string(text) + "' is not a date-time like 2024-03-05T14:07:09.250 (" + part + ")");
  };
  size_t pos = 0;
  // Reads exactly `digits` digits and moves `pos` only once all of them are valid, so "3" does not
  // pass for "03".
  auto number = [&](size_t digits, const char* part) {
    if (pos + digits > text.size()) throw fail(part);
    int v = 0;
    for (size_t i = 0; i < digits; ++i) {
      char c = text[pos + i];
      if (c < '0' || c > '9') throw fail(part);
      v = v * 10 + (c - '0');
    }
    pos += digits;
    return v;
  };
  auto expect = [&](char c, const char* part) {
    if (pos >= text.size() || text[pos] != c) throw fail(part);
    ++pos;
  };
  int y = number(4, "year");
  expect('-', "month");
  int mo = number(2, "month");
  expect('-', "day");
  int d = number(2, "day");
  if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' '))
    ++pos;
  else
    throw fail("time");
  int h = number(2, "hour");
  expect(':', "minute");
  int mi = number(2, "minute");
  expect(':', "second");
  int s = number(2, "second");
  int ms = 0;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    // A fraction needs exactly three digits: ".250" is read, ".25" is refused.
    ms = number(3, "millisecond");
  }
  if (pos != text.size()) throw fail("trailing text");
  try {
    return FromCivil(y, mo, d, h, mi, s, ms);
  } catch (const std::invalid_argument&) {
    // Fields can be well formed and still name no real date, such as 2023-02-29. Callers then get
    // the same exception type as for malformed text.
    throw fail("out of range");
  }
}

}  // namespace gobble
