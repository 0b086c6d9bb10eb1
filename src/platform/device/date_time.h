#pragma once
// A local calendar date and time to the millisecond (no time zone: it is whatever the device
// says local time is). Proleptic Gregorian calendar, years 1..9999.
#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gobble {

class DateTime {
 public:
  constexpr DateTime() = default;  // 1970-01-01 00:00:00.000
  // Throws std::invalid_argument for a date or time that does not exist.
  static DateTime FromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
  static constexpr DateTime FromMilliseconds(int64_t msSince1970) {
    DateTime d;
    d._ms = msSince1970;
    return d;
  }
  constexpr int64_t millisecondsSince1970() const { return _ms; }

  int year() const;
  int month() const;  // 1..12
  int day() const;    // 1..31
  int hour() const;
  int minute() const;
  int second() const;
  int millisecond() const;
  int dayOfWeek() const;  // 0 = Sunday

  DateTime AddMilliseconds(int64_t ms) const { return FromMilliseconds(_ms + ms); }
  // Fractions round to the nearest millisecond.
  DateTime AddSeconds(double s) const;
  DateTime AddMinutes(double m) const { return AddSeconds(m * 60.0); }
  DateTime AddHours(double h) const { return AddSeconds(h * 3600.0); }
  DateTime AddDays(double d) const { return AddSeconds(d * 86400.0); }
  // Seconds from `earlier` to this one (negative when this one is earlier).
  double SecondsSince(DateTime earlier) const { return static_cast<double>(_ms - earlier._ms) / 1000.0; }

  constexpr auto operator<=>(const DateTime&) const = default;

  // "2024-03-05T14:07:09.250"
  std::string ToIsoString() const;
  // Reads what ToIsoString writes (milliseconds optional); throws DateTimeFormatError naming
  // `source` and the part that is wrong.
  static DateTime ParseIso(std::string_view text, std::string_view source = "date-time");

 private:
  int64_t _ms = 0;
};

class DateTimeFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace gobble
