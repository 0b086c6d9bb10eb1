// Numbers as text in a fixed culture: custom patterns round halves away from zero after the
// runtime's 15 (double) or 7 (float) significant digits; the plain form is the shortest of those.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/device/number_format.h"

namespace gobble {
namespace {

// A row pairs a value with a pattern and the exact text expected, so a failing row names both
// inputs in its message. Integers such as 7 and 42 are stored as doubles here and take the double
// path.
TEST(NumberFormatting, PatternsOnDoubles) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  };
  // Several halves here are inexact in binary, so the digit limit decides them: 1.005 is stored as
  // 1.00499999999999989, fifteen digits make that 1.00500000000000, and the half then rounds to
  // 1.01. 9.995 carries over into "10", -0.001 rounds to zero and loses its sign, and the K in a
  // pattern is copied as text.
  const Case cases[] = {
      {1.5, "0.##", "1.5"},          {2.0, "0.##", "2"},           {1.005, "0.##", "1.01"},   {1.004, "0.##", "1"},
      {9.995, "0.##", "10"},         {0.125, "0.##", "0.13"},      {-0.125, "0.##", "-0.13"}, {-0.001, "0.##", "0"},
      {12.3456, "0.00", "12.35"},    {7, "0.00", "7.00"},          {0.5, "#.#", ".5"},        {1234567.891, "#,##0.##", "1,234,567.89"},
      {999.999, "#,##0.##", "1,000"}, {42, "000", "042"},          {2.5, "0", "3"},           {-2.5, "0", "-3"},
      {0.05, "0.0", "0.1"},          {1e20, "0", "100000000000000000000"}, {1.25, "0.#K", "1.3K"}, {3.14159, "0.0#", "3.14"},
      {100, "0.##", "100"},          {0.1 + 0.2, "0.##", "0.3"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.pattern), c.text) << c.value << " with " << c.pattern;
}

TEST(NumberFormatting, FloatsKeepSevenDigits) {
  struct Case {
    float value;
    const char* pattern;
    const char* text;
  };
  // 16777217 does not fit a float and is stored as 16777216; seven digits leave 1.677722E+07, and
  // the last place is filled with a zero.
  const Case cases[] = {
      {2.675f, "0.##", "2.68"},  // 2.67499995... as a double, 2.675000 in seven digits
      {1.005f, "0.##", "1.01"},
      {1.5f / 1000.0f, "0.###", "0.002"},
      {1234.5f / 1000.0f, "0.##", "1.23"},
      {16777217.0f, "0", "16777220"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.pattern), c.text) << c.value << " with " << c.pattern;
  EXPECT_EQ(FormatNumber(int64_t{-1234567}, "#,##0"), "-1,234,567");
  EXPECT_EQ(FormatNumber(int64_t{0}, "0.##"), "0");
}

TEST(NumberFormatting, GeneralForm) {
  struct Case {
    double value;
    const char* text;
  };
  // 1e15 needs sixteen digits before the point, one more than a double keeps, so it turns to an
  // exponent while 123456789012345 stays plain.
  const Case cases[] = {
      {0, "0"},           {1, "1"},           {-2.5, "-2.5"},   {0.1 + 0.2, "0.3"},        {1e15, "1E+15"},
      {123456789012345.0, "123456789012345"}, {1.5e-6, "1.5E-06"}, {0.0001, "0.0001"},       {1.0 / 3, "0.333333333333333"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatGeneral(c.value), c.text) << c.value;
  // The f suffix matters: widened to a double first, 0.1f would read 0.100000001490116.
  EXPECT_EQ(FormatGeneral(0.1f), "0.1");
  EXPECT_EQ(FormatGeneral(1.0f / 3), "0.3333333");
  EXPECT_EQ(FormatGeneral(12345678.0f), "1.234568E+07");
  EXPECT_EQ(FormatGeneral(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(FormatGeneral(-std::numeric_limits<double>::infinity()), "-Infinity");
}

TEST(NumberFormatting, CultureSeparatorsAndBadPatterns) {
  // Patterns are written with '.' and ',' in these fixed roles whatever the culture; the format
  // argument changes the characters that come out.
  EXPECT_EQ(FormatNumber(1234.5, "#,##0.00", NumberFormat::CommaDecimal()), "1.234,50");
  EXPECT_EQ(FormatGeneral(0.25, NumberFormat::CommaDecimal()), "0,25");
  EXPECT_EQ(FormatNumber(1234.5, "#,##0.00"), "1,234.50");
  EXPECT_THROW(FormatNumber(1.0, "0.0.0"), std::invalid_argument);
  EXPECT_THROW(FormatNumber(1.0, "0,"), std::invalid_argument);
}

}  // namespace
}  // namespace gobble
