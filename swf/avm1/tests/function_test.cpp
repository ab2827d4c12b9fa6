// Calls: DefineFunction2's registers and flags, arguments, call/apply, try/catch/finally.

#include "swf/avm1/tests/script_support.h"

#include <gtest/gtest.h>

namespace kc::swf::avm1::testing {
namespace {

// With super not preloaded and _parent skipped on the root, register 5 stays empty; the arguments
// are pushed last-first, so p in r6 is "y", and r0 and r9, which lie outside the preloaded ones,
// read undefined.
TEST(avm1_functions, DefineFunction2PreloadsRegistersInOrder) {
  // this, arguments, super, _root, _parent, _global from register 1 on; on the root _parent
  // takes no register.
  EXPECT_EQ(trace(R"(
push "o", 0
initobject
setvariable
push "o"
getvariable
push "f"
function2 (r6:p) regs 7 flags preloadThis|preloadArguments|preloadRoot|preloadParent|preloadGlobal {
  push r:1
  push "o"
  getvariable
  strictequals
  trace
  push r:2
  push "length"
  getmember
  trace
  push r:3
  trace
  push r:4
  push "_global"
  getvariable
  strictequals
  trace
  push r:5
  trace
  push r:6
  trace
  push r:0
  trace
  push r:9
  trace
}
setmember
push "x", "y", 2, "o"
getvariable
push "f"
callmethod
)", 7),
            QStringList({"true", "2", "_level0", "true", "undefined", "y", "undefined",
                         "undefined"}));
}

// suppressThis wins over preloadThis, so no register goes to this and the parameter a takes r1; b
// is not in a register, so it is read by name, and r2 stays undefined.
TEST(avm1_functions, SuppressedThisAndNamedLocals) {
  EXPECT_EQ(trace(R"(
push "f"
function2 (r1:a, b) regs 3 flags preloadThis|suppressThis {
  push r:1
  trace
  push "b"
  getvariable
  trace
  push "arguments"
  getvariable
  push "length"
  getmember
  trace
  push r:2
  trace
}
setvariable
push "B", "A", 2, "f"
callfunction
)", 7),
            QStringList({"A", "B", "2", "undefined"}));
}

// call passes o as this with arguments 2 and 3, giving "T:5"; apply spreads the array 10, 20, 30,
// giving "T:60"; a function from "function" has no length member, so typeof prints "undefined".
TEST(avm1_functions, ArgumentsCallAndApply) {
  EXPECT_EQ(trace(R"(
push "sum"
function () {
  push "total", 0
  definelocal
  push "i", 0
  definelocal
  loop:
  push "i"
  getvariable
  push "arguments"
  getvariable
  push "length"
  getmember
  less2
  not
  if done
  push "total"
  push "total"
  getvariable
  push "arguments"
  getvariable
  push "i"
  getvariable
  getmember
  add2
  setvariable
  push "i"
  push "i"
  getvariable
  increment
  setvariable
  jump loop
  done:
  push "this"
  getvariable
  push "tag"
  getmember
  push ":"
  add2
  push "total"
  getvariable
  add2
  return
}
setvariable
push "o", "tag", "T", 1
initobject
setvariable
push 3, 2, "o"
getvariable
push 3, "sum"
getvariable
push "call"
callmethod
trace
push 30, 20, 10, 3
initarray
push "o"
getvariable
push 2, "sum"
getvariable
push "apply"
callmethod
trace
push "sum"
getvariable
push "length"
getmember
typeof
trace
)", 6),
            QStringList({"T:5", "T:60", "undefined"}));
}

// A return inside try still runs finally first; a return inside finally replaces the try's value;
// the final Error is never caught, so its message is printed as a warning and "after" never runs.
TEST(avm1_functions, TryCatchFinally) {
  EXPECT_EQ(trace(R"(
push "thrower"
function (v) {
  push "v"
  getvariable
  throw
}
setvariable
try e {
  push "before"
  trace
  push "inner", 1, "thrower"
  callfunction
  push "not reached"
  trace
} catch {
  push "caught "
  push "e"
  getvariable
  add2
  trace
} finally {
  push "finally 1"
  trace
}
try r:1 {
  try {
    push "rethrown"
    throw
  } finally {
    push "finally 2"
    trace
  }
} catch {
  push "outer caught "
  push r:1
  add2
  trace
}
push "f"
function () {
  try {
    push "from try"
    return
  } finally {
    push "finally 3"
    trace
  }
}
setvariable
push 0, "f"
callfunction
trace
push "g"
function () {
  try {
    push "from try"
    return
  } finally {
    push "from finally"
    return
  }
}
setvariable
push 0, "g"
callfunction
trace
push "msg", 1, "Error"
newobject
throw
push "after"
trace
)", 7),
            QStringList({"before", "caught inner", "finally 1", "finally 2", "outer caught rethrown",
                         "finally 3", "from try", "from finally",
                         "Warning: Uncaught exception, msg"}));
}

TEST(avm1_functions, UncaughtExceptionEndsOnlyItsList) {
  // The next frame's script still runs.
  const QByteArray movie = [] {
    swfw::MovieWriter w(QSize(100, 100), 12, 7);
    // The throw ends frame 1's list before "never" is traced.
    w.doActionBytes(code("push \"oops\"\nthrow\npush \"never\"\ntrace"));
    w.showFrame();
    w.doActionBytes(code("push \"frame 2\"\ntrace\nstop"));
    w.showFrame();
    return w.finish();
  }();
  // Three frames are played so that the second frame's list runs after the first list's uncaught
  // exception.
  EXPECT_EQ(play(movie, 3).lines, QStringList({"Warning: Uncaught exception, oops", "frame 2"}));
}

// c:9 lies past the second pool's two entries, so it reads undefined and not an error.
TEST(avm1_functions, ConstantPoolsStayWithTheirFunctions) {
  // A function keeps the pool in force where it was defined, whatever pool runs later.
  EXPECT_EQ(trace(R"(
constants "first", "f"
push c:1
function () {
  push c:0
  trace
}
setvariable
constants "second", "f"
push c:0
trace
push 0, c:1
callfunction
push 5, c:9
trace
)"),
            QStringList({"second", "first", "undefined"}));
}

}  // namespace
}  // namespace kc::swf::avm1::testing
