// Values as the reference player converts, compares and prints them, per SWF version.

#include "swf/avm1/tests/script_support.h"
#include "swf/avm1/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kc::swf::avm1::testing {
namespace {

// Each value is checked through numberToString; the cases pin rounding to 15 significant digits,
// for example 9.999999999999999 comes out as "10" and 0.1f widened to double shows its float error
// as "0.100000001490116".
TEST(avm1_numbers, PrintLikeTheReferencePlayer) {
  struct Case {
    double value;
    const char* text;
  };
  // The cases also pin where exponent form starts: 999990000000000 prints in full while 1e15
  // prints as "1e+15", and 0.00001 stays plain while 0.000001 becomes "1e-6"; -0 prints as "0".
  const Case cases[] = {
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {1e21, "1e+21"},
      {100000.12345678912, "100000.123456789"},
      {999990000000000, "999990000000000"},
      {1e15, "1e+15"},
      {1.5e-7, "1.5e-7"},
      {0.00001, "0.00001"},
      {0.000001, "1e-6"},
      {9.999999999999999, "10"},
      {std::numeric_limits<double>::max(), "1.79769313486231e+308"},
      {9999999999999996, "1e+16"},
      {-0.5, "-0.5"},
      {-1.5e-7, "-1.5e-7"},
      {2147483648.0, "2147483648"},
      {-2147483648.0, "-2147483648"},
      {123456789012345680000.0, "1.23456789012346e+20"},
      {double(0.1f), "0.100000001490116"},
      {-0.0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  // The streamed text names the failing case, since a loop over the table would otherwise report
  // only the comparison.
  for (const Case& c : cases) EXPECT_EQ(numberToString(c.value), c.text) << c.text;
  EXPECT_EQ(numberToRadixString(255, 16), "ff");
  // A negative value prints as a minus sign followed by the magnitude's digits, so -255 in base 2
  // is "-11111111".
  EXPECT_EQ(numberToRadixString(-255, 2), "-11111111");
  // 4294967295 becomes -1 as a signed 32-bit integer, so the sign rule above gives "-1" and not
  // "ffffffff".
  EXPECT_EQ(numberToRadixString(4294967295.0, 16), "-1");  // truncated to 32 bits
}

// An expression's text per version; a column left null repeats the one before it.
struct VersionCase {
  // Assembler source for one action list, whose traced output is compared with the v4 to v7
  // columns.
  const char* code;
  const char* v4;
  const char* v5;
  const char* v6;
  const char* v7;
};

// Runs each case once per SWF version from 4 to 7, filling null columns from the nearest column to
// the left; withV4 false leaves SWF 4 unchecked.
void checkVersions(const VersionCase* cases, size_t n, bool withV4) {
  for (size_t i = 0; i < n; ++i) {
    const VersionCase& c = cases[i];
    const char* expected[] = {c.v4, c.v5, c.v6, c.v7};
    const char* last = nullptr;
    for (int v = 4; v <= 7; ++v) {
      // Example: {"0", "NaN", nullptr, nullptr} expects "0" in SWF 4 and "NaN" in 5, 6 and 7.
      const char* e = expected[v - 4] ? expected[v - 4] : last;
      // last is updated before the SWF 4 skip, so an SWF 4 text still carries into SWF 5 when
      // withV4 is false and v5 is null.
      last = e;
      if (v == 4 && !withV4) continue;
      // A null column with no text before it, as in a row whose v4 is null, means that version is
      // not checked at all.
      if (!e) continue;
      // The failure message names the version and the code, because every row is tried under up to
      // four versions.
      EXPECT_EQ(traced(QString::fromUtf8(c.code), v), QString::fromUtf8(e))
          << "SWF " << v << ": " << c.code;
    }
  }
}

// Example of the version split: "0x10" reads as 0 in SWF 4, NaN in SWF 5, and 16 from SWF 6 on,
// and "010" turns octal (8) only from SWF 6.
TEST(avm1_conversions, ToNumberPerVersion) {
  const VersionCase cases[] = {
      {"push \"\"\ntonumber", "0", "NaN", nullptr, nullptr},
      {"push \"0x10\"\ntonumber", "0", "NaN", "16", nullptr},
      {"push \"0x-10\"\ntonumber", nullptr, "NaN", "-16", nullptr},
      {"push \"-0x10\"\ntonumber", nullptr, "NaN", nullptr, nullptr},
      {"push \"0xFFFFFFFF\"\ntonumber", nullptr, "NaN", "-1", nullptr},
      {"push \"010\"\ntonumber", "10", nullptr, "8", nullptr},
      {"push \"-012\"\ntonumber", nullptr, "-12", "-10", nullptr},
      {"push \"08\"\ntonumber", nullptr, "8", nullptr, nullptr},
      {"push \" \\r\\n12\"\ntonumber", "12", nullptr, nullptr, nullptr},
      {"push \"12 \"\ntonumber", "12", "NaN", nullptr, nullptr},
      {"push \"3abc\"\ntonumber", "3", "NaN", nullptr, nullptr},
      {"push \".5\"\ntonumber", "0.5", nullptr, nullptr, nullptr},
      {"push \"5.\"\ntonumber", "5", nullptr, nullptr, nullptr},
      {"push \"1e3\"\ntonumber", "1000", nullptr, nullptr, nullptr},
      {"push \"Infinity\"\ntonumber", "0", "NaN", nullptr, nullptr},
      {"push undefined\ntonumber", "0", nullptr, nullptr, "NaN"},
      {"push null\ntonumber", "0", nullptr, nullptr, "NaN"},
      {"push true\ntonumber", "1", nullptr, nullptr, nullptr},
  };
  // true checks the SWF 4 column of every row that has one.
  checkVersions(cases, std::size(cases), true);
}

// undefined turns into "" when converted to a string before SWF 7 but into "undefined" from SWF 7,
// while tracing undefined directly prints "undefined" in every version.
TEST(avm1_conversions, ToStringAndAddPerVersion) {
  const VersionCase cases[] = {
      // undefined prints as "" before SWF 7 when converted; trace itself always says undefined
      {"push \"[\", undefined\nadd2\npush \"]\"\nadd2", nullptr, "[]", nullptr, "[undefined]"},
      {"push undefined", "undefined", nullptr, nullptr, nullptr},
      {"push true", "1", "true", nullptr, nullptr},
      {"push 1, true\nadd2", nullptr, "2", nullptr, nullptr},
      {"push 1, undefined\nadd2", nullptr, "1", nullptr, "NaN"},
      {"push \"1\", 2\nadd2", nullptr, "12", nullptr, nullptr},
      {"push 1, \"2\"\nadd2", nullptr, "12", nullptr, nullptr},
      {"push null\ntostring", "null", nullptr, nullptr, nullptr},
      {"push 1, 0\ndivide", "#ERROR#", "Infinity", nullptr, nullptr},
      {"push 1, 2\nadd", "3", nullptr, nullptr, nullptr},
      {"push \"a\", \"b\"\nstringadd", "ab", nullptr, nullptr, nullptr},
      {"push 0, \"Object\"\nnewobject\ntostring", nullptr, "[object Object]", nullptr, nullptr},
      {"push \"_global\"\ngetvariable\ntostring", nullptr, nullptr, "[type Object]", nullptr},
      {"function () {\n}\ntostring", nullptr, "[type Function]", nullptr, nullptr},
      {"push 3, 2, 1, 3\ninitarray", nullptr, "1,2,3", nullptr, nullptr},
      {"push 3, undefined, 1, 3\ninitarray", nullptr, "1,,3", nullptr, "1,undefined,3"},
  };
  checkVersions(cases, std::size(cases), true);
}

// "not" twice turns a value into a boolean; SWF 4 prints booleans as 1 and 0, and before SWF 7 a
// string becomes a boolean through its number, so "abc" (NaN) is false while from SWF 7 any
// non-empty string is true.
TEST(avm1_conversions, BooleansPerVersion) {
  const VersionCase cases[] = {
      {"push \"abc\"\nnot\nnot", "0", "false", nullptr, "true"},
      {"push \"0\"\nnot\nnot", "0", "false", nullptr, "true"},
      {"push \"10\"\nnot\nnot", "1", "true", nullptr, nullptr},
      {"push \"0x10\"\nnot\nnot", nullptr, "false", "true", nullptr},
      {"push \"\"\nnot\nnot", "0", "false", nullptr, nullptr},
      {"push 0, 0\ndivide\nnot\nnot", nullptr, "false", nullptr, nullptr},
      {"push 0, \"Object\"\nnewobject\nnot\nnot", nullptr, "true", nullptr, nullptr},
  };
  checkVersions(cases, std::size(cases), true);
}

// equals2 treats undefined and null as equal, and NaN as equal to NaN; strictequals does not
// convert, so "1" and 1 differ.
TEST(avm1_conversions, EqualityPerVersion) {
  const VersionCase cases[] = {
      {"push undefined, null\nequals2", nullptr, "true", nullptr, nullptr},
      {"push undefined, 0\nequals2", nullptr, "false", nullptr, nullptr},
      {"push 0, 0\ndivide\npush 0, 0\ndivide\nequals2", nullptr, "true", nullptr, nullptr},
      {"push 0, 0\ndivide\npush 0, 0\ndivide\nstrictequals", nullptr, nullptr, "true", nullptr},
      {"push 0, 0\ndivide\npush \"NaN\"\nequals2", nullptr, "false", nullptr, nullptr},
      {"push \"1\", 1\nequals2", nullptr, "true", nullptr, nullptr},
      {"push \"1\", 1\nstrictequals", nullptr, nullptr, "false", nullptr},
      {"push true, 1\nequals2", nullptr, "true", nullptr, nullptr},
      {"push true, \"1\"\nequals2", nullptr, "true", nullptr, nullptr},
      {"push \"abc\", \"abc\"\nequals2", nullptr, "true", nullptr, nullptr},
      {"push \"0x10\", 16\nequals2", nullptr, "false", "true", nullptr},
      // SWF 4's Equals compares numbers: two words are both 0
      {"push \"abc\", \"xyz\"\nequals", "1", "false", nullptr, nullptr},
      {"push \"abc\", \"xyz\"\nstringequals", "0", "false", nullptr, nullptr},
      {"push 1, 0, 0\ndivide\nless2", nullptr, "undefined", nullptr, nullptr},
      {"push \"b\", \"a\"\nless2", nullptr, "false", nullptr, nullptr},
      {"push \"10\", \"9\"\nless2", nullptr, "true", nullptr, nullptr},
      {"push 10, \"9\"\nless2", nullptr, "false", nullptr, nullptr},
      {"push 2, 1\ngreater", nullptr, nullptr, "true", nullptr},
  };
  // Each row is checked from its first non-null column, so rows whose v4 is null skip SWF 4.
  checkVersions(cases, std::size(cases), true);
}

// Bit operations work on 32-bit integers: 1 shifted left by 31 is -2147483648, -3 >>> 0 reads back
// unsigned as 4294967293, and a shift of 32 leaves 3 unchanged.
TEST(avm1_conversions, IntegersAndBits) {
  const VersionCase cases[] = {
      {"push 4294967295\ntointeger", "-1", nullptr, nullptr, nullptr},
      {"push -3.7\ntointeger", "-3", nullptr, nullptr, nullptr},
      {"push -3, 0\nbiturshift", nullptr, "4294967293", nullptr, nullptr},
      {"push 3, 32\nbiturshift", nullptr, "3", nullptr, nullptr},
      {"push -8, 1\nbitrshift", nullptr, "-4", nullptr, nullptr},
      {"push 1, 31\nbitlshift", nullptr, "-2147483648", nullptr, nullptr},
      {"push 12, 10\nbitand", nullptr, "8", nullptr, nullptr},
      {"push 12, 10\nbitxor", nullptr, "6", nullptr, nullptr},
      {"push -7, 3\nmodulo", nullptr, "-1", nullptr, nullptr},
      {"push 7, 0\nmodulo", nullptr, "NaN", nullptr, nullptr},
  };
  // SWF 8 lies outside the table's four columns, so its differing result is checked on its own.
  checkVersions(cases, std::size(cases), true);
  // SWF 8 shifts without sign: -3 >>> 0 stays -3.
  EXPECT_EQ(traced("push -3, 0\nbiturshift", 8), "-3");
}

// stringextract counts from 1, with index 0 treated as 1; a negative count takes the rest of the
// string, and a count past the end stops at the end, so ("Hello", 3, 99) gives "llo".
TEST(avm1_conversions, Swf4StringActions) {
  const VersionCase cases[] = {
      {"push \"Hello\"\nstringlength", "5", nullptr, nullptr, nullptr},
      {"push \"Hello\", 2, 3\nstringextract", "ell", nullptr, nullptr, nullptr},
      {"push \"Hello\", 0, 2\nstringextract", "He", nullptr, nullptr, nullptr},
      {"push \"Hello\", 4, -1\nstringextract", "lo", nullptr, nullptr, nullptr},
      {"push \"Hello\", 3, 99\nstringextract", "llo", nullptr, nullptr, nullptr},
      {"push \"A\"\nchartoascii", "65", nullptr, nullptr, nullptr},
      {"push \"\"\nchartoascii", "0", nullptr, nullptr, nullptr},
      {"push 97\nasciitochar", "a", nullptr, nullptr, nullptr},
      {"push \"a\", \"b\"\nstringless", "1", "true", nullptr, nullptr},
      {"push \"Zu\"\nmbstringlength", "2", nullptr, nullptr, nullptr},
      {"push 8364\nmbasciitochar\nmbchartoascii", nullptr, "8364", nullptr, nullptr},
  };
  checkVersions(cases, std::size(cases), true);
}

// Every row leaves SWF 4 null, so only SWF 5 to 7 are checked.
TEST(avm1_conversions, TypeOf) {
  const VersionCase cases[] = {
      {"push undefined\ntypeof", nullptr, "undefined", nullptr, nullptr},
      {"push null\ntypeof", nullptr, "null", nullptr, nullptr},
      {"push 1\ntypeof", nullptr, "number", nullptr, nullptr},
      {"push \"1\"\ntypeof", nullptr, "string", nullptr, nullptr},
      {"push false\ntypeof", nullptr, "boolean", nullptr, nullptr},
      {"push 0, \"Object\"\nnewobject\ntypeof", nullptr, "object", nullptr, nullptr},
      {"function () {\n}\ntypeof", nullptr, "function", nullptr, nullptr},
      {"push \"_root\"\ngetvariable\ntypeof", nullptr, "movieclip", nullptr, nullptr},
  };
  // With every v4 null, false changes nothing now but keeps SWF 4 unchecked if a row gains one.
  checkVersions(cases, std::size(cases), false);
}

// "\r" alone and "\r\n" both break a traced line; "\r\n" adds an empty line between its halves.
TEST(avm1_conversions, TraceBreaksLinesAtReturns) {
  EXPECT_EQ(trace("push \"a\\rb\"\ntrace\npush \"c\\r\\nd\"\ntrace"),
            QStringList({"a", "b", "c", "", "d"}));
}

}  // namespace
}  // namespace kc::swf::avm1::testing
