/*
 * Turns numbers into text by way of a decimal digit string instead of repeated floating-point
 * arithmetic. A value becomes Digits, already rounded to the type's significant digits; the
 * pattern overloads then parse the pattern and let Apply round again and lay out the parts, while
 * the general form picks plain or scientific notation straight from the digits. Non-finite values
 * bypass the digits altogether.
 */
#include "platform/device/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace gobble {

namespace {

// |value| as significant decimal digits (no trailing zeros, "0" for zero) and the position
// of the decimal point: value = 0.digits x 10^point.
struct Digits {
  std::string digits;
  int point = 0;
  bool negative = false;
};

// The "%e" conversion does the rounding to `significant` digits. 1234.5 at 7 prints as
// "1.234500e+03", which becomes digits "12345" and point 4.
Digits ToDigits(double value, int significant) {
  Digits d;
  d.negative = std::signbit(value);
  double a = std::fabs(value);
  if (a == 0) {
    d.digits = "0";
    d.point = 1;
    return d;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, a);
  // "d.dddde+XX"
  std::string s(buf);
  size_t e = s.find('e');
  int exponent = std::atoi(s.c_str() + e + 1);
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.digits.push_back(s[i]);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  d.point = exponent + 1;
  return d;
}

// Rounds half away from zero, keeping `decimals` digits after the point.
void RoundDigits(Digits& d, int decimals) {
  // Count of leading digits that survive. 1.005 with two decimals is "1005" with point 1, so keep
  // is 3 and the final '5' decides the rounding.
  long keep = static_cast<long>(d.point) + decimals;
  if (keep >= static_cast<long>(d.digits.size())) return;
  // The value is below a tenth of the last kept place, so it can't round up: 0.004 to one decimal
  // has point -2 and keep -1.
  if (keep < 0) {
    d.digits = "0";
    d.point = 1;
    return;
  }
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    long i = keep - 1;
    for (; i >= 0; --i) {
      if (d.digits[static_cast<size_t>(i)] == '9') {
        d.digits[static_cast<size_t>(i)] = '0';
      } else {
        ++d.digits[static_cast<size_t>(i)];
        break;
      }
    }
    // The carry ran off the front, so a new leading digit moves the point. 0.996 to two decimals
    // goes from "99" to "00" to "100" with point 1, trimmed to "1". When keep is 0 the loop
    // doesn't run and this alone rounds up: 0.06 to one decimal becomes 0.1.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) {
    d.digits = "0";
    d.point = 1;
  }
}

bool IsZero(const Digits& d) { return d.digits.find_first_not_of('0') == std::string::npos; }

// Positions outside the string read as '0', which restores trimmed trailing zeros and, for
// negative i, the zeros between the point and the first digit.
char DigitAt(const Digits& d, long i) {  // i-th digit from the left of 0.digits x 10^point
  return i >= 0 && i < static_cast<long>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
}

struct Pattern {
  std::string prefix, suffix;
  int minInteger = 0;
  int minDecimals = 0;
  int maxDecimals = 0;
  bool grouping = false;
};

Pattern ParsePattern(std::string_view p) {
  Pattern out;
  size_t first = p.find_first_of("0#,.");
  if (first == std::string_view::npos) {
    out.prefix = std::string(p);
    out.minInteger = 1;
    return out;
  }
  size_t last = p.find_last_of("0#,.");
  out.prefix = std::string(p.substr(0, first));
  out.suffix = std::string(p.substr(last + 1));
  std::string_view body = p.substr(first, last - first + 1);
  size_t dot = body.find('.');
  if (dot != std::string_view::npos && body.find('.', dot + 1) != std::string_view::npos)
    throw std::invalid_argument("number pattern '" + std::string(p) + "' has two decimal points");
  // Without a point, dot is npos and this takes the whole body.
  std::string_view integer = body.substr(0, dot);
  for (char c : integer) {
    if (c == '0') ++out.minInteger;
    if (c == ',') out.grouping = true;
  }
  // A comma right before the decimal point divides by 1000 in some runtimes; nobody needs it.
  if (!integer.empty() && integer.back() == ',')
    throw std::invalid_argument("number pattern '" + std::string(p) + "': a scaling comma is not supported");
  if (dot != std::string_view::npos) {
    std::string_view decimals = body.substr(dot + 1);
    for (size_t i = 0; i < decimals.size(); ++i) {
      if (decimals[i] == '0' || decimals[i] == '#') ++out.maxDecimals;
      // The minimum reaches up to the last '0', so "0.0#" gives 1 and 2, but "0.#0" gives 2 and 2.
      if (decimals[i] == '0') out.minDecimals = out.maxDecimals;
    }
  }
  return out;
}

std::string Apply(Digits d, const Pattern& p, const NumberFormat& f) {
  RoundDigits(d, p.maxDecimals);
  std::string integer;
  for (long i = 0; i < d.point; ++i) integer.push_back(DigitAt(d, i));
  size_t nz = integer.find_first_not_of('0');
  // Leading zeros go first so that minInteger alone decides how many are written.
  integer = nz == std::string::npos ? std::string() : integer.substr(nz);
  while (static_cast<int>(integer.size()) < p.minInteger) integer.insert(integer.begin(), '0');
  if (p.grouping && integer.size() > 3) {
    std::string grouped;
    // Size of the leading group, 0 when the length divides by three. For 1234567 it is 1, so
    // separators go before indexes 1 and 4; the i > 0 test keeps one from opening "123456".
    size_t lead = integer.size() % 3;
    for (size_t i = 0; i < integer.size(); ++i) {
      if (i > 0 && i >= lead && (i - lead) % 3 == 0) grouped.push_back(f.groupSeparator);
      grouped.push_back(integer[i]);
    }
    integer = grouped;
  }
  std::string decimals;
  for (int i = 0; i < p.maxDecimals; ++i) decimals.push_back(DigitAt(d, d.point + i));
  while (static_cast<int>(decimals.size()) > p.minDecimals && decimals.back() == '0') decimals.pop_back();

  std::string out = p.prefix;
  // Tested after rounding, so -0.001 with "0.00" comes out without a sign. The sign follows the
  // prefix.
  if (d.negative && !IsZero(d)) out.push_back('-');
  out += integer;
  if (!decimals.empty()) {
    out.push_back(f.decimalSeparator);
    out += decimals;
  }
  // Zero under "#.#" leaves both parts empty, yet still has to show a digit.
  if (integer.empty() && decimals.empty()) out.push_back('0');
  out += p.suffix;
  return out;
}

std::string NonFinite(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

std::string General(double value, int precision, const NumberFormat& f) {
  if (!std::isfinite(value)) return NonFinite(value);
  Digits d = ToDigits(value, precision);
  std::string sign = d.negative && !IsZero(d) ? "-" : "";
  int exponent = d.point - 1;
  if (IsZero(d)) return "0";
  // Both bounds are tested on the rounded digits, so a value that rounds up to the next power of
  // ten is judged by its new exponent.
  if (exponent >= precision || exponent < -5) {
    std::string out = sign;
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
      out.push_back(f.decimalSeparator);
      out += d.digits.substr(1);
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + buf;
  }
  std::string out = sign;
  if (d.point <= 0) {
    out += "0";
    out.push_back(f.decimalSeparator);
    // 0.00001 has digits "1" and point -4, so four zeros go before the digit.
    out += std::string(static_cast<size_t>(-d.point), '0') + d.digits;
    return out;
  }
  for (long i = 0; i < d.point; ++i) out.push_back(DigitAt(d, i));
  if (static_cast<long>(d.digits.size()) > d.point) {
    out.push_back(f.decimalSeparator);
    out += d.digits.substr(static_cast<size_t>(d.point));
  }
  return out;
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern, const NumberFormat& format) {
  // Parsed before the finite check, so a malformed pattern throws even for NaN.
  Pattern p = ParsePattern(pattern);
  if (!std::isfinite(value)) return NonFinite(value);
  return Apply(ToDigits(value, 15), p, format);
}

std::string FormatNumber(float value, std::string_view pattern, const NumberFormat& format) {
  Pattern p = ParsePattern(pattern);
  if (!std::isfinite(value)) return NonFinite(value);
  // Widened, 2.675f lies slightly below 2.675; cutting to 7 digits restores "2675", so two
  // decimals round up.
  return Apply(ToDigits(static_cast<double>(value), 7), p, format);
}

// Takes its digits from the integer itself, so large values keep every digit instead of being cut
// to 15.
std::string FormatNumber(int64_t value, std::string_view pattern, const NumberFormat& format) {
  Pattern p = ParsePattern(pattern);
  Digits d;
  d.negative = value < 0;
  // Negated as unsigned because the magnitude of the smallest int64_t doesn't fit the signed type.
  uint64_t mag = d.negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  d.digits = std::to_string(mag);
  // Must be set before the zeros are trimmed: 1200 becomes "12" with point 4.
  d.point = static_cast<int>(d.digits.size());
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return Apply(d, p, format);
}

std::string FormatGeneral(double value, const NumberFormat& format) { return General(value, 15, format); }

std::string FormatGeneral(float value, const NumberFormat& format) { return General(static_cast<double>(value), 7, format); }

}  // namespace gobble
