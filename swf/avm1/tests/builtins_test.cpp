// The built-in objects: Array, String, Math, Number, the global functions, Date, Key, Mouse,
// Stage, AsBroadcaster, and timers counted in frames.

#include "swf/avm1/tests/script_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace kc::swf::avm1::testing {
namespace {

// `text` is a call chain written the short way: the helper below turns "a.m(x, y)" lists into
// assembly would be a compiler; the tables spell the assembly out instead.
struct Case {
  // AVM1 assembly text that `traced` runs. In it, `push` lists values bottom to top, so a call's
  // arguments come before the argument count, and the first argument sits nearest the count.
  const char* code;
  // The text `traced` must return exactly. An empty string means the code traced an empty value.
  const char* expected;
};

// Runs every case at one SWF version, 7 unless the caller passes another. A mismatch prints the
// case's code, so the log shows which row failed.
void checkAll(const Case* cases, size_t n, int version = 7) {
  for (size_t i = 0; i < n; ++i)
    EXPECT_EQ(traced(QString::fromUtf8(cases[i].code), version), QString::fromUtf8(cases[i].expected))
        << cases[i].code;
}

// An array literal [10, 9, 1, "b", "B"] in `a`, then the code.
QString withArray(const char* codeAfter) {
  // `initarray` pops the count 5 and then the elements from the top down, so element 0 is 10 and
  // element 4 is "B". `setvariable` then pops the array and the name "a".
  return QStringLiteral("push \"a\", \"B\", \"b\", 1, 9, 10, 5\ninitarray\nsetvariable\n") +
         QString::fromUtf8(codeAfter);
}

TEST(avm1_builtins, ArraySorting) {
  // Each row passes one number to `sort`, read from the expected text: 16 orders by number, 2
  // reverses, and 8 returns indexes instead of sorting. With 8, "2,0,1,4,3" lists where 1, 10, 9,
  // "B" and "b" sat. 5 returns 0 because "b" and "B" compare equal, and the array is left
  // untouched. 4 alone sorts normally because all five values differ.
  const std::pair<const char*, const char*> cases[] = {
      // by text, UTF-16 units: capitals before small letters, "10" before "9"
      {"push 0, \"a\"\ngetvariable\npush \"sort\"\ncallmethod", "1,10,9,B,b"},
      {"push 16, 1, \"a\"\ngetvariable\npush \"sort\"\ncallmethod", "1,9,10,B,b"},
      {"push 2, 1, \"a\"\ngetvariable\npush \"sort\"\ncallmethod", "b,B,9,10,1"},
      {"push 8, 1, \"a\"\ngetvariable\npush \"sort\"\ncallmethod", "2,0,1,4,3"},
      {"push 5, 1, \"a\"\ngetvariable\npush \"sort\"\ncallmethod", "0"},
      {"push 4, 1, \"a\"\ngetvariable\npush \"sort\"\ncallmethod", "1,10,9,B,b"},
  };
  // Every row uses SWF 7, and the message names the code that failed.
  for (const auto& [c, expected] : cases)
    EXPECT_EQ(traced(withArray(c), 7), expected) << c;
  // A compare function: negative puts its first argument first.
  EXPECT_EQ(traced("push 2, 30, 4, 3\ninitarray\nstoreregister 1\npop\n"
                   "function (x, y) {\npush \"y\"\ngetvariable\npush \"x\"\ngetvariable\n"
                   "subtract\nreturn\n}\npush 1, r:1, \"sort\"\ncallmethod"),
            "30,4,2");
  // RETURNINDEXEDARRAY leaves the array alone.
  EXPECT_EQ(traced(withArray("push 8, 1, \"a\"\ngetvariable\npush \"sort\"\ncallmethod\npop\npush \"a\"\ngetvariable")),
            "10,9,1,b,B");
  // sortOn by one field, numeric and descending
  EXPECT_EQ(traced(R"(
push "n", 3, 1
initobject
push "n", 20, 1
initobject
push "n", 100, 1
initobject
push 3
initarray
push "list"
stackswap
setvariable
push 18, "n", 2, "list"
getvariable
push "sortOn"
callmethod
push "out", ""
setvariable
push 0
storeregister 1
pop
loop:
push r:1, 3
less2
not
if done
push "out"
push "out"
getvariable
push "list"
getvariable
push r:1
getmember
push "n"
getmember
add2
push " "
add2
setvariable
push r:1
increment
storeregister 1
pop
jump loop
done:
push "out"
getvariable)"),
            "100 20 3 ");
}

TEST(avm1_builtins, ArrayMethods) {
  // Each row builds its array in register 1. Where the row then adds `r:1`, the traced text is the
  // call's result followed by the array afterwards. For example, `pop` returns 3, and "3" + "1,2"
  // gives "31,2".
  const Case cases[] = {
      {"push 3, 2, 1, 3\ninitarray\nstoreregister 1\npop\npush 5, 4, 2, r:1, \"push\"\ncallmethod", "5"},
      {"push 3, 2, 1, 3\ninitarray\nstoreregister 1\npop\npush 0, r:1, \"pop\"\ncallmethod\npush r:1\nadd2", "31,2"},
      {"push 3, 2, 1, 3\ninitarray\nstoreregister 1\npop\npush 0, r:1, \"shift\"\ncallmethod\npush r:1\nadd2", "12,3"},
      {"push 3, 2, 1, 3\ninitarray\nstoreregister 1\npop\npush 0, 1, r:1, \"unshift\"\ncallmethod\npush r:1\nadd2", "40,1,2,3"},
      {"push \"c\", \"b\", \"a\", 3\ninitarray\nstoreregister 1\npop\npush \"x\", 1, 1, 3, r:1, \"splice\"\ncallmethod\npush \" \"\nadd2\npush r:1\nadd2", "b a,x,c"},
      {"push 4, 3, 2, 1, 4\ninitarray\nstoreregister 1\npop\npush -1, 1, 2, r:1, \"slice\"\ncallmethod", "2,3"},
      {"push 2, 1, 2\ninitarray\nstoreregister 1\npop\npush 5, 4, 3, 2\ninitarray\npush 2, r:1, \"concat\"\ncallmethod", "1,2,3,4,5"},
      {"push 3, 2, 1, 3\ninitarray\nstoreregister 1\npop\npush \"-\", 1, r:1, \"join\"\ncallmethod", "1-2-3"},
      {"push 3, 2, 1, 3\ninitarray\nstoreregister 1\npop\npush 0, r:1, \"reverse\"\ncallmethod", "3,2,1"},
      {"push 5, 1, \"Array\"\nnewobject\npush \"length\"\ngetmember", "5"},
      {"push 3, 2, 2, \"Array\"\nnewobject", "2,3"},
      {"push 4000000000, 1, \"Array\"\nnewobject\npush \"length\"\ngetmember", "4000000000"},
  };
  // These rows run at the default SWF 7.
  checkAll(cases, std::size(cases));
  // Writing past the end extends length; lowering length drops elements.
  EXPECT_EQ(trace(R"(
push "a", 0
initarray
setvariable
push "a"
getvariable
push 4, "x"
setmember
push "a"
getvariable
push "length"
getmember
trace
push "a"
getvariable
trace
push "a"
getvariable
push "length", 1
setmember
push "a"
getvariable
push 4
getmember
trace
)", 6),
            QStringList({"5", ",,,,x", "undefined"}));
}

TEST(avm1_builtins, StringMethods) {
  // Every method is called on a string primitive. Out-of-range positions give "" for charAt and
  // NaN for charCodeAt at SWF 7. substring swaps 4 and 1 into 1..4, giving "ell". Negative starts
  // count back from the end. lastIndexOf with a start of -1 finds nothing.
  const Case cases[] = {
      {"push 1, 1, \"hello\", \"charAt\"\ncallmethod", "e"},
      {"push 9, 1, \"hello\", \"charAt\"\ncallmethod", ""},
      {"push 1, 1, \"hello\", \"charCodeAt\"\ncallmethod", "101"},
      {"push 9, 1, \"hello\", \"charCodeAt\"\ncallmethod", "NaN"},
      {"push \"l\", 1, \"hello\", \"indexOf\"\ncallmethod", "2"},
      {"push \"l\", 1, \"hello\", \"lastIndexOf\"\ncallmethod", "3"},
      {"push -1, \"l\", 2, \"hello\", \"lastIndexOf\"\ncallmethod", "-1"},
      {"push 2, 1, 2, \"hello\", \"substr\"\ncallmethod", "el"},
      {"push -3, 1, \"hello\", \"substr\"\ncallmethod", "llo"},
      {"push 1, 4, 2, \"hello\", \"substring\"\ncallmethod", "ell"},
      {"push -2, 1, \"hello\", \"slice\"\ncallmethod", "lo"},
      {"push 0, \"hello\", \"substr\"\ncallmethod", "undefined"},
      {"push \",\", 1, \"a,b,,c\", \"split\"\ncallmethod\npush \"length\"\ngetmember", "4"},
      {"push \"\", 1, \"abc\", \"split\"\ncallmethod\npush \"length\"\ngetmember", "3"},
      {"push 0, \"abc\", \"split\"\ncallmethod\npush \"length\"\ngetmember", "1"},
      {"push 0, \"Hà Nội\", \"toUpperCase\"\ncallmethod", "HÀ NỘI"},
      {"push \"!\", 1, \"hi\", \"concat\"\ncallmethod", "hi!"},
      {"push 0, 66, 65, 3, \"String\"\ngetvariable\npush \"fromCharCode\"\ncallmethod", "AB"},
      {"push \"abc\"\npush \"length\"\ngetmember", "3"},
  };
  // Splitting "a,b,,c" keeps the empty piece between the two commas. The empty separator splits
  // per character. No separator at SWF 7 returns the whole string as one element.
  checkAll(cases, std::size(cases));
  // SWF 5: split's separator defaults to a comma; charCodeAt out of range is 0.
  EXPECT_EQ(traced("push 0, \"a,b\", \"split\"\ncallmethod\npush \"length\"\ngetmember", 5), "2");
  EXPECT_EQ(traced("push 9, 1, \"hello\", \"charCodeAt\"\ncallmethod", 5), "0");
}

TEST(avm1_builtins, MathNumberAndGlobalFunctions) {
  // Math.round sends halves up, so -2.5 gives -2. Math.max with no arguments gives -Infinity at
  // SWF 7, and atan2(1, 1) prints to 15 significant digits. parseInt reads "0x" as hex and a
  // leading 0 as octal, but falls back to decimal for "08". It stops at the first bad character,
  // and gives NaN for a signed hex string or a radix of 1.
  const Case cases[] = {
      {"push -2.5, 1, \"Math\"\ngetvariable\npush \"round\"\ncallmethod", "-2"},
      {"push 2.5, 1, \"Math\"\ngetvariable\npush \"round\"\ncallmethod", "3"},
      {"push 2, 7, 2, \"Math\"\ngetvariable\npush \"max\"\ncallmethod", "7"},
      {"push 0, \"Math\"\ngetvariable\npush \"max\"\ncallmethod", "-Infinity"},
      {"push 1, 1, 2, \"Math\"\ngetvariable\npush \"atan2\"\ncallmethod", "0.785398163397448"},
      {"push 16, 1, 255, 1, \"Number\"\nnewobject\npush \"toString\"\ncallmethod", "ff"},
      {"push \"0x1F\", 1, \"parseInt\"\ncallfunction", "31"},
      {"push \"012\", 1, \"parseInt\"\ncallfunction", "10"},
      {"push \"08\", 1, \"parseInt\"\ncallfunction", "8"},
      {"push \"12px\", 1, \"parseInt\"\ncallfunction", "12"},
      {"push 36, \"z\", 2, \"parseInt\"\ncallfunction", "35"},
      {"push \"-0x10\", 1, \"parseInt\"\ncallfunction", "NaN"},
      {"push 1, \"10\", 2, \"parseInt\"\ncallfunction", "NaN"},
      {"push \" 3.5e2abc\", 1, \"parseFloat\"\ncallfunction", "350"},
      {"push \"abc\", 1, \"parseFloat\"\ncallfunction", "NaN"},
      {"push \"a b+é\", 1, \"escape\"\ncallfunction", "a%20b%2B%C3%A9"},
      {"push \"a%20b+%C3%A9%zz\", 1, \"unescape\"\ncallfunction", "a b é"},
      {"push 0, \"isNaN\"\ncallfunction", "true"},
      {"push \"12\", 1, \"isNaN\"\ncallfunction", "false"},
      {"push \"Number\"\ngetvariable\npush \"MAX_VALUE\"\ngetmember", "1.79769313486231e+308"},
      {"push \"7\", 1, \"Number\"\ncallfunction\ntypeof", "number"},
      {"push 7, 1, \"String\"\ncallfunction\ntypeof", "string"},
      {"push 7, 1, \"String\"\nnewobject\ntypeof", "object"},
  };
  // All rows run at SWF 7.
  checkAll(cases, std::size(cases));
  // SWF 6 and before: Math.max with too few arguments is NaN.
  EXPECT_EQ(traced("push 0, \"Math\"\ngetvariable\npush \"max\"\ncallmethod", 6), "NaN");
}

TEST(avm1_builtins, DateInLocalTime) {
  // Local-time results depend on the C library's zone, so TZ is set and tzset rereads it before
  // the Date code runs.
  qputenv("TZ", "Europe/Paris");
  tzset();
  // 1 January 2003, 10:05:09 in Paris (GMT+0100).
  EXPECT_EQ(trace(R"(
push 9, 5, 10, 1, 0, 2003, 6, "Date"
newobject
storeregister 1
trace
push 0, r:1, "getHours"
callmethod
trace
push 0, r:1, "getUTCHours"
callmethod
trace
push 0, r:1, "getDay"
callmethod
trace
push 0, r:1, "getTimezoneOffset"
callmethod
trace
push 0, r:1, "getTime"
callmethod
trace
push 32, 1, r:1, "setDate"
callmethod
pop
push 0, r:1, "getMonth"
callmethod
trace
push 0, 99, 2, "Date"
newobject
push 0
stackswap
push "getFullYear"
callmethod
trace
push "bad", 1, "Date"
newobject
trace
)"),
            QStringList({"Wed Jan 1 10:05:09 GMT+0100 2003", "10", "9", "3", "-60",
                         "1041411909000", "1", "1999", "Invalid Date"}));
  // new Date() reads the clock: the headless player starts at that same moment.
  EXPECT_EQ(traced("push 0, \"Date\"\nnewobject\npush 0\nstackswap\npush \"getMinutes\"\ncallmethod"), "5");
  // TZ is cleared and tzset runs again, so tests after this one use the default zone.
  qunsetenv("TZ");
  tzset();
}

TEST(avm1_builtins, BroadcastersKeyMouseStageColor) {
  // This script runs on frame 1 at SWF 6. AsBroadcaster.initialize gives `o` its addListener and
  // broadcastMessage, so "hello world" is traced before anything else. Setting Stage.width to 5
  // leaves it at 200. setRGB(0xFF00FF) reads back through getRGB().toString(16) as "ff00ff".
  const QByteArray movie = clipMovie(R"(
push "listener", 0
initobject
setvariable
push "listener"
getvariable
push "onKeyDown"
function () {
  push "key "
  push 0, "Key"
  getvariable
  push "getCode"
  callmethod
  add2
  push " down:"
  add2
  push 65, 1, "Key"
  getvariable
  push "isDown"
  callmethod
  add2
  trace
}
setmember
push "listener"
getvariable
push 1, "Key"
getvariable
push "addListener"
callmethod
pop
push "o", 0
initobject
setvariable
push "o"
getvariable
push 1, "AsBroadcaster"
getvariable
push "initialize"
callmethod
pop
push "listener"
getvariable
push "hello"
function (who) {
  push "hello "
  push "who"
  getvariable
  add2
  trace
}
setmember
push "listener"
getvariable
push 1, "o"
getvariable
push "addListener"
callmethod
pop
push "world", "hello", 2, "o"
getvariable
push "broadcastMessage"
callmethod
pop
push 0, "Mouse"
getvariable
push "hide"
callmethod
trace
push 0, "Mouse"
getvariable
push "show"
callmethod
trace
push "Stage"
getvariable
push "width"
getmember
trace
push "Stage"
getvariable
push "width", 5
setmember
push "Stage"
getvariable
push "width"
getmember
trace
push "dot", 1, "Color"
newobject
storeregister 1
pop
push 16711935, 1, r:1, "setRGB"
callmethod
pop
push 16, 0, r:1, "getRGB"
callmethod
push 1
stackswap
push "toString"
callmethod
trace
)", 6);
  const Played run = play(movie, 2, [](HeadlessPlayer& p, int frame) {
    // The key press comes only on frame 2, after every frame-1 trace. That puts the Key listener's
    // line last, and isDown(65) is already true inside onKeyDown.
    if (frame == 2) p.keyDown(65, 'a');
  });
  EXPECT_EQ(run.lines, QStringList({"hello world", "0", "1", "200", "200", "ff00ff", "key 65 down:true"}));
}

TEST(avm1_builtins, IntervalsCountInTheMovieClock) {
  // 12 frames a second: frame n starts at (n - 1) * 83.3 ms. A 250 ms interval fires before
  // frames 4, 7 and 10; a 0 ms one is held to 10 ms; a timeout fires once.
  const QByteArray movie = scriptMovie(R"(
push "frame", 1
setvariable
push "tick"
function (label) {
  push "label"
  getvariable
  push " at "
  add2
  push 0, "getTimer"
  callfunction
  add2
  trace
}
setvariable
push "every", 250, "tick"
getvariable
push 3, "setInterval"
callfunction
storeregister 1
pop
push "once", 100, "tick"
getvariable
push 3, "setTimeout"
callfunction
pop
push "id"
push r:1
setvariable
)", 7, 1);
  const Played run = play(movie, 12, [](HeadlessPlayer& p, int frame) {
    // The interval id was saved in `id` on frame 1. Clearing it during frame 9 stops the firing
    // due at 750 ms before frame 10, so only two "every" lines appear.
    if (frame == 9) p.vm().runBlockNow(p.root(), code("push \"id\"\ngetvariable\npush 1, \"clearInterval\"\ncallfunction"));
  });
  EXPECT_EQ(run.lines, QStringList({"once at 166", "every at 250", "every at 500"}));
}

}  // namespace
}  // namespace kc::swf::avm1::testing
