/*
 * Converts between AVM1 numbers and text. It covers string-to-number conversion that changes with
 * the SWF version, number printing to 15 significant digits, printing in a radix, wrapping to 32
 * and 16 bits, integer and float prefix parsing, and the test for array index names. scanDecimal
 * is the shared decimal scanner used by stringToNumber and parseFloatText. numberToRadixString and
 * toUint16 build on toUint32 through toInt32. No state is kept between calls.
 */
#include "swf/avm1/value.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace kc::swf::avm1 {

namespace {

bool isSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char16_t c) { return c >= '0' && c <= '9'; }
int hexValue(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Returns 99 for a non-digit, so the caller's dv >= radix test stops the scan for any radix up to
// 36.
int digitValue(char16_t c) {  // any radix up to 36
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// The longest decimal number at s[i...]: sign, digits, fraction, exponent. Returns the end
// index (i when there is no number) and the value.
qsizetype scanDecimal(QStringView s, qsizetype i, double* out) {
  // start is returned when no digit is found, which callers read as no number.
  const qsizetype start = i;
  std::string text;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) text += char(s[i++].unicode());
  bool digits = false;
  while (i < s.size() && isDigit(s[i].unicode())) {
    text += char(s[i++].unicode());
    digits = true;
  }
  // The dot is taken only when some digit comes before or after it: "5." and ".5" are numbers, "."
  // is not.
  if (i < s.size() && s[i] == '.') {
    qsizetype j = i + 1;
    std::string frac = ".";
    while (j < s.size() && isDigit(s[j].unicode())) {
      frac += char(s[j++].unicode());
      digits = true;
    }
    if (digits) {
      text += frac;
      i = j;
    }
  }
  if (!digits) return start;
  // An exponent is taken only with at least one digit: "1e+3" gives 1000, while "1e" stops before
  // the e.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    qsizetype j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += char(s[j++].unicode());
    bool expDigits = false;
    while (j < s.size() && isDigit(s[j].unicode())) {
      exp += char(s[j++].unicode());
      expDigits = true;
    }
    if (expDigits) {
      text += exp;
      i = j;
    }
  }
  // strtod handles the rounding; the text is plain ASCII by construction.
  *out = std::strtod(text.c_str(), nullptr);
  return i;
}

}  // namespace

double stringToNumber(QStringView s, int version) {
  // SWF 4 and earlier use the longest prefix: "12abc" gives 12, and "abc" gives 0.
  if (version <= 4) {
    // The longest numeric prefix, 0 when there is none.
    qsizetype i = 0;
    while (i < s.size() && isSpace(s[i].unicode())) ++i;
    double v = 0;
    if (scanDecimal(s, i, &v) == i) return 0;
    return v;
  }
  if (version >= 6) {
    // Hex digits build up in 32 bits and are read back as a signed int: "0xFF" gives 255 and
    // "0xFFFFFFFF" gives -1. A minus may follow the prefix: "0x-10" gives 0 - 16, that is -16.
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
      qsizetype i = 2;
      bool negative = false;
      if (i < s.size() && s[i] == '-') {
        negative = true;
        ++i;
      }
      // A prefix with no digits after it, such as "0x" or "0x-", is NaN.
      if (i >= s.size()) return std::numeric_limits<double>::quiet_NaN();
      std::uint32_t v = 0;
      for (; i < s.size(); ++i) {
        const int h = hexValue(s[i].unicode());
        if (h < 0) return std::numeric_limits<double>::quiet_NaN();
        v = v * 16 + std::uint32_t(h);
      }
      if (negative) v = 0u - v;
      return double(std::int32_t(v));
    }
    // Octal: an optional sign, a leading 0 and only the digits 0 to 7.
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    // Octal needs a leading 0 followed by more characters, all 0 to 7: "-017" gives -15. "08" or
    // "0" fall through to decimal.
    if (i < s.size() && s[i] == '0' && s.size() - i > 1) {
      bool octal = true;
      double v = 0;
      for (qsizetype j = i; j < s.size(); ++j) {
        const char16_t c = s[j].unicode();
        if (c < '0' || c > '7') {
          octal = false;
          break;
        }
        v = v * 8 + (c - '0');
      }
      if (octal) return negative ? -v : v;
    }
  }
  // In decimal, leading spaces are skipped and the number must reach the end of the text: " 12"
  // gives 12, "12 " gives NaN.
  qsizetype i = 0;
  while (i < s.size() && isSpace(s[i].unicode())) ++i;
  double v = 0;
  const qsizetype end = scanDecimal(s, i, &v);
  if (end == i || end != s.size()) return std::numeric_limits<double>::quiet_NaN();
  return v;
}

QString numberToString(double d) {
  if (std::isnan(d)) return QStringLiteral("NaN");
  if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  // This catches -0 as well, which prints as "0".
  if (d == 0) return QStringLiteral("0");
  // Whole numbers in int32 range print directly; 2147483648 takes the digit path and still prints
  // in full, since its exponent is 9.
  if (d >= -2147483648.0 && d <= 2147483647.0 && d == std::trunc(d))
    return QString::number(qint64(d));
  // 15 significant digits of the exact value. The reference player looks only at the 16th
  // digit: above 5 rounds up, a 5 that ends the exact expansion (a tie) rounds away from zero,
  // and a 5 followed by more digits stays (the largest double prints 1.79769313486231e+308).
  const double x = std::fabs(d);
  char buf[80];
  // %.40e gives 41 significant digits, so digits[15] and the digits after it always exist.
  std::snprintf(buf, sizeof buf, "%.40e", x);
  const std::string sci(buf);
  const auto ePos = sci.find('e');
  std::string digits;
  for (size_t k = 0; k < ePos; ++k)
    if (sci[k] != '.') digits += sci[k];
  int exponent = std::atoi(sci.c_str() + ePos + 1);
  {
    const char next = digits[15];
    const bool tie = digits.find_first_not_of('0', 16) == std::string::npos;
    const bool up = next > '5' || (next == '5' && tie);
    digits.resize(15);
    if (up) {
      // A carry through all 9s turns "999…9" into "1000…0"; the extra digit is dropped and the
      // exponent rises by one.
      int k = 14;
      while (k >= 0 && digits[size_t(k)] == '9') digits[size_t(k--)] = '0';
      if (k < 0) {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++exponent;
      } else {
        ++digits[size_t(k)];
      }
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = d < 0 ? "-" : "";
  // Fixed notation covers exponents -5 to 14: 123.45 has digits "12345" and exponent 2, so it
  // prints "123.45". 1e15 prints as "1e+15", and 0.000001 as "1e-6".
  if (exponent >= -5 && exponent <= 14) {
    if (exponent < 0) {
      out += "0.";
      // Exponent -3 with digits "15" needs 2 zeros after the point: "0.0015".
      out.append(size_t(-exponent - 1), '0');
      out += digits;
    } else {
      const size_t intDigits = size_t(exponent) + 1;
      if (digits.size() <= intDigits) {
        out += digits;
        out.append(intDigits - digits.size(), '0');
      } else {
        out += digits.substr(0, intDigits);
        out += '.';
        out += digits.substr(intDigits);
      }
    }
  } else {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
  }
  return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// The value goes through toInt32 first, so fractions are dropped and large values wrap. 255 in
// radix 16 gives "ff", and -255 gives "-ff". The unsigned negation also handles -2147483648.
QString numberToRadixString(double d, int radix) {
  const std::int32_t v = toInt32(d);
  std::uint32_t u = v < 0 ? 0u - std::uint32_t(v) : std::uint32_t(v);
  QString out;
  do {
    const int digit = int(u % std::uint32_t(radix));
    out.prepend(QChar(digit < 10 ? '0' + digit : 'a' + digit - 10));
    u /= std::uint32_t(radix);
  } while (u);
  if (v < 0) out.prepend('-');
  return out;
}

// Reads toUint32's result as signed: 4294967295 becomes -1.
std::int32_t toInt32(double d) { return std::int32_t(toUint32(d)); }

// NaN and infinities give 0, 3.7 gives 3, and -1.5 truncates to -1, which is 4294967295. Farther
// out, the value is reduced modulo 2^32: 4294967297 gives 1.
std::uint32_t toUint32(double d) {
  if (!std::isfinite(d)) return 0;
  if (d >= 0 && d < 4294967296.0) return std::uint32_t(d);
  if (d > -2147483649.0 && d < 0) return std::uint32_t(std::int32_t(d));
  double m = std::fmod(std::trunc(d), 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return std::uint32_t(m);
}

// Keeps the low 16 bits: 65537 gives 1.
std::uint16_t toUint16(double d) { return std::uint16_t(toUint32(d) & 0xFFFF); }

double parseIntText(QStringView s, int radix) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  qsizetype i = 0;
  while (i < s.size() && isSpace(s[i].unicode())) ++i;
  bool negative = false, signed_ = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    negative = s[i] == '-';
    signed_ = true;
    ++i;
  }
  // Radix 0 picks the base from the text. "0x1F" is hex (31), but a signed hex string is NaN.
  // Octal applies only when every remaining character is 0 to 7: "017" gives 15, while "017abc" is
  // decimal and gives 17.
  if (radix == 0) {
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
      if (signed_) return nan;
      radix = 16;
      i += 2;
    } else if (i + 1 < s.size() && s[i] == '0') {
      bool octal = true;
      for (qsizetype j = i; j < s.size() && octal; ++j)
        octal = s[j] >= '0' && s[j] <= '7';
      radix = octal ? 8 : 10;
    } else {
      radix = 10;
    }
  } else if (radix == 16 && i + 1 < s.size() && s[i] == '0' &&
             (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    i += 2;
  }
  if (radix < 2 || radix > 36) return nan;
  double v = 0;
  bool any = false;
  for (; i < s.size(); ++i) {
    const int dv = digitValue(s[i].unicode());
    // Parsing stops at the first character that isn't a digit in the radix: "12px" gives 12.
    if (dv >= radix) break;
    v = v * radix + dv;
    any = true;
  }
  // No digit at all, as in "0x" with radix 0, gives NaN.
  if (!any) return nan;
  return negative ? -v : v;
}

double parseFloatText(QStringView s) {
  qsizetype i = 0;
  while (i < s.size() && isSpace(s[i].unicode())) ++i;
  double v = 0;
  // Text after the number is ignored: "3.5kg" gives 3.5.
  if (scanDecimal(s, i, &v) == i) return std::numeric_limits<double>::quiet_NaN();
  return v;
}

// Accepts only plain decimal indexes from 0 to 4294967294, so "01" and "4294967295" fail. The
// 10-character limit keeps the sum within 64 bits.
bool arrayIndexOf(QStringView s, std::uint32_t* index) {
  if (s.isEmpty() || s.size() > 10) return false;
  if (s[0] == '0') {
    if (s.size() != 1) return false;
    *index = 0;
    return true;
  }
  std::uint64_t v = 0;
  for (QChar c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + std::uint64_t(c.unicode() - '0');
  }
  if (v > 0xFFFFFFFEull) return false;
  *index = std::uint32_t(v);
  return true;
}

}  // namespace kc::swf::avm1
