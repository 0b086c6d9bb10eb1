#pragma once
// Numbers as text, the way the game's runtime culture writes them. Headless runs fix the
// culture to the invariant one ('.' decimal point, ',' group separator).
//
// Like the runtime the game was written against, a double is first rounded to 15 significant
// digits and a float to 7; a pattern then rounds halves away from zero on those digits
// (1.005 with "0.##" gives "1.01"; 2.675f gives "2.68").
#include <cstdint>
#include <string>
#include <string_view>

namespace gobble {

struct NumberFormat {
  char decimalSeparator = '.';
  char groupSeparator = ',';
  static constexpr NumberFormat Invariant() { return {'.', ','}; }
  // A culture that writes "1.234,5" (to test code that must not depend on the culture).
  static constexpr NumberFormat CommaDecimal() { return {',', '.'}; }
};

// Custom patterns: "0", "0.0", "0.00", "0.##", "#,##0.##", "#.#", "000"... '0' is a digit that is
// always written, '#' one written only when significant, ',' in the integer part turns on
// grouping by thousands, '.' marks the decimals; other characters are copied as they stand.
// NaN and infinities come out as "NaN", "Infinity" and "-Infinity". A malformed pattern (two
// decimal points) throws std::invalid_argument.
std::string FormatNumber(double value, std::string_view pattern, const NumberFormat& format = NumberFormat::Invariant());
std::string FormatNumber(float value, std::string_view pattern, const NumberFormat& format = NumberFormat::Invariant());
std::string FormatNumber(int64_t value, std::string_view pattern, const NumberFormat& format = NumberFormat::Invariant());

// The plain text of a number: up to 15 (double) or 7 (float) significant digits, no trailing
// zeros, scientific ("1E+15", "1.5E-06") when the exponent is 15 (7) or more, or below -5.
std::string FormatGeneral(double value, const NumberFormat& format = NumberFormat::Invariant());
std::string FormatGeneral(float value, const NumberFormat& format = NumberFormat::Invariant());

}  // namespace gobble
