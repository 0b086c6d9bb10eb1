// Calendar arithmetic for the virtual wall clock, and reading back stored date-times.
#include <gtest/gtest.h>

#include <string>

#include "platform/device/date_time.h"

namespace gobble {
namespace {

// Each row is checked in both directions, from fields to milliseconds and back, and then once more
// through the ISO text. Weekdays are numbered with Monday as 1 and Thursday as 4.
TEST(DateTimeCalendar, CivilFieldsRoundTrip) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
    int64_t msSince1970;
    int weekday;
  };
  // The rows sit on the edges. -1 ms must land on the last millisecond of 1969, which division
  // truncating toward zero would get wrong. 2000 has a February 29 and 2100 does not, and years 1
  // and 9999 test the far ends.
  const Case cases[] = {
      {1970, 1, 1, 0, 0, 0, 0, 0, 4},
      {1969, 12, 31, 23, 59, 59, 999, -1, 3},
      {2000, 2, 29, 12, 0, 0, 0, 951825600000, 2},
      {2024, 1, 1, 12, 0, 0, 0, 1704110400000, 1},
      {2100, 3, 1, 0, 0, 0, 0, 4107542400000, 1},
      {1, 1, 1, 0, 0, 0, 0, -62135596800000, 1},
      {9999, 12, 31, 23, 59, 59, 999, 253402300799999, 5},
  };
  for (const Case& c : cases) {
    DateTime t = DateTime::FromCivil(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
    SCOPED_TRACE(t.ToIsoString());
    EXPECT_EQ(t.millisecondsSince1970(), c.msSince1970);
    EXPECT_EQ(t.year(), c.y);
    EXPECT_EQ(t.month(), c.mo);
    EXPECT_EQ(t.day(), c.d);
    EXPECT_EQ(t.hour(), c.h);
    EXPECT_EQ(t.minute(), c.mi);
    EXPECT_EQ(t.second(), c.s);
    EXPECT_EQ(t.millisecond(), c.ms);
    EXPECT_EQ(t.dayOfWeek(), c.weekday);
    EXPECT_EQ(DateTime::ParseIso(t.ToIsoString()), t);
  }
}

TEST(DateTimeCalendar, ImpossibleDatesAreRejected) {
  EXPECT_THROW(DateTime::FromCivil(2023, 2, 29), std::invalid_argument);
  // 1900 is divisible by 100 but not by 400, so it is no leap year; 2000 is divisible by 400 and
  // passes below.
  EXPECT_THROW(DateTime::FromCivil(1900, 2, 29), std::invalid_argument);
  EXPECT_THROW(DateTime::FromCivil(2024, 4, 31), std::invalid_argument);
  EXPECT_THROW(DateTime::FromCivil(2024, 13, 1), std::invalid_argument);
  EXPECT_THROW(DateTime::FromCivil(2024, 1, 1, 24), std::invalid_argument);
  EXPECT_NO_THROW(DateTime::FromCivil(2000, 2, 29));
}

TEST(DateTimeCalendar, ArithmeticCrossesDaysMonthsAndYears) {
  DateTime t = DateTime::FromCivil(2023, 12, 31, 22, 0);
  EXPECT_EQ(t.AddHours(4).ToIsoString(), "2024-01-01T02:00:00.000");
  EXPECT_EQ(t.AddDays(-365).ToIsoString(), "2022-12-31T22:00:00.000");
  // Fractions round to the nearest millisecond: 0.4 ms vanishes, while 0.6 ms becomes 1 ms.
  EXPECT_EQ(t.AddSeconds(0.0004).ToIsoString(), "2023-12-31T22:00:00.000");
  EXPECT_EQ(t.AddSeconds(0.0006).ToIsoString(), "2023-12-31T22:00:00.001");
  EXPECT_EQ(t.AddMinutes(-0.5).ToIsoString(), "2023-12-31T21:59:30.000");
}

TEST(DateTimeCalendar, BrokenTextNamesThePart) {
  struct Case {
    const char* text;
    const char* part;
  };
  // The part named is the one the parser could not read. With slashes the year is still fine and
  // the month fails. Hours need two digits and a fraction three, and February 30 reads well but
  // fails the range check.
  const Case cases[] = {
      {"", "(year)"},
      {"2024/01/01T00:00:00", "(month)"},
      {"2024-01-01", "(time)"},
      {"2024-01-01T1:00:00", "(hour)"},
      {"2024-01-01T10:00:00.5", "(millisecond)"},
      {"2024-01-01T10:00:00Z", "(trailing text)"},
      {"2024-02-30T10:00:00", "(out of range)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      // The second argument labels where the text came from and must reappear in the message, so a
      // bad stored value can be traced to its key.
      DateTime::ParseIso(c.text, "prefs:appOpenExpireTime");
      ADD_FAILURE() << "accepted";
    } catch (const DateTimeFormatError& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("prefs:appOpenExpireTime"), std::string::npos) << what;
      EXPECT_NE(what.find(c.part), std::string::npos) << what;
    }
  }
  // A space may stand in for the T and the milliseconds may be left out; writing the value back
  // gives the full form.
  EXPECT_EQ(DateTime::ParseIso("2024-01-01 10:00:00").ToIsoString(), "2024-01-01T10:00:00.000");
}

}  // namespace
}  // namespace gobble
