// Movies from the internet: endless loops and recursion, broken bytecode, indexes out of
// range, runaway clips, arrays, strings and timers. Each ends with the movie's scripts turned
// off or the offending call failing, never with a crash, a hang or unbounded memory.

#include "swf/avm1/tests/script_support.h"

#include <gtest/gtest.h>

namespace kc::swf::avm1::testing {
namespace {

using swfw::MovieWriter;

// Frame 1 runs `first`; frame 2 traces "frame 2 ran"; frame 3 stops.
QByteArray twoScripts(const QString& first, int version = 7) {
  MovieWriter w(QSize(100, 100), 12, version);
  w.doActionBytes(code(first));
  w.showFrame();
  w.doActionBytes(code("push \"frame 2 ran\"\ntrace"));
  w.showFrame();
  w.doActionBytes(code("stop"));
  w.showFrame();
  return w.finish();
}

TEST(avm1_hostile, EndlessLoopTurnsTheScriptsOff) {
  const Played run = play(twoScripts("push \"start\"\ntrace\nloop:\njump loop"), 3);
  EXPECT_EQ(run.lines, QStringList({"start"}));
  EXPECT_FALSE(run.disabled.isEmpty());
}

TEST(avm1_hostile, EndlessRecursionTurnsTheScriptsOff) {
  const Played run = play(twoScripts(R"(
push "f"
function () {
  push 0, "f"
  callfunction
}
setvariable
push "calling"
trace
try {
  push 0, "f"
  callfunction
} catch {
  push "a limit is not an exception"
  trace
}
push "not reached"
trace
)"), 3);
  EXPECT_EQ(run.lines, QStringList({"calling"}));
  EXPECT_TRUE(run.disabled.startsWith("256 levels of recursion were exceeded")) << run.disabled.toStdString();
}

TEST(avm1_hostile, ScriptLimitsTagLowersTheRecursionLimit) {
  // depth(n) calls itself until n reaches the target: with a limit of 10, ten calls deep work
  // and eleven do not.
  auto movie = [](int target) {
    MovieWriter w(QSize(100, 100), 12, 7);
    w.scriptLimits(10, 15);
    w.doActionBytes(code(QStringLiteral(R"(
push "depth"
function (n) {
  push "n"
  getvariable
  push %1
  less2
  not
  if done
  push "n"
  getvariable
  increment
  push 1, "depth"
  callfunction
  return
  done:
  push "n"
  getvariable
  return
}
setvariable
push 1, 1, "depth"
callfunction
trace
)").arg(target)));
    w.showFrame();
    return w.finish();
  };
  EXPECT_EQ(play(movie(10)).lines, QStringList({"10"}));
  const Played deeper = play(movie(11));
  EXPECT_TRUE(deeper.lines.isEmpty());
  EXPECT_TRUE(deeper.disabled.startsWith("10 levels")) << deeper.disabled.toStdString();
}

TEST(avm1_hostile, StackUnderflowReadsUndefined) {
  EXPECT_EQ(trace(R"(
pop
pop
add2
trace
trace
push "kept"
push "f"
function () {
  pop
  pop
  push "inside: "
  stackswap
  add2
  trace
}
setvariable
push 0, "f"
callfunction
pop
trace
)", 8),
            QStringList({"NaN", "undefined", "inside: undefined", "kept"}));
}

TEST(avm1_hostile, JumpsOutsideTheBlockEndIt) {
  // Forward past the end, backward before the start, and into the middle of a record.
  EXPECT_EQ(play(twoScripts("push \"a\"\ntrace\nraw 0x99 e8 03\npush \"b\"\ntrace"), 2).lines,
            QStringList({"a", "frame 2 ran"}));
  EXPECT_EQ(play(twoScripts("push \"a\"\ntrace\npush true\nraw 0x9d 00 80\npush \"b\"\ntrace"), 2).lines,
            QStringList({"a", "frame 2 ran"}));
  // A jump two bytes into a Push lands on its payload; whatever it decodes to, the list ends.
  const Played mid = play(twoScripts("raw 0x99 02 00\npush \"abc\"\ntrace"), 2);
  EXPECT_EQ(mid.lines.last(), "frame 2 ran");
}

TEST(avm1_hostile, IndexesOutOfRangeReadUndefined) {
  EXPECT_EQ(trace(R"(
constants "only"
push c:0, c:7, c16:300, r:200
trace
trace
trace
trace
push 5
storeregister 200
pop
push "x", 1
function2 (r1:a) regs 2 {
  push r:1
  trace
  push r:5
  trace
  push 9
  storeregister 5
  pop
}
push undefined
callmethod
)"),
            QStringList({"undefined", "undefined", "undefined", "only", "x", "undefined"}));
}

TEST(avm1_hostile, TruncatedRecordsEndTheBlock) {
  const char* broken[] = {
      "push \"a\"\ntrace\nbytes 96 ff 00 00 61",  // Push claiming 255 bytes
      "push \"a\"\ntrace\nbytes 9b 05 00 00 00 00 ff ff",  // a function body past the end
      "push \"a\"\ntrace\nbytes 94 02 00 ff ff",  // With past the end (nothing on the stack)
      "push \"a\"\ntrace\nbytes 8f 03 00 01 02 03",  // a Try too short to be one
      "push \"a\"\ntrace\nbytes 96 03 00 0b 00 00",  // Push of an unknown type
      "push \"a\"\ntrace\nbytes 88 ff ff 61",  // a pool claiming 65535 strings
  };
  for (const char* b : broken) {
    const Played run = play(twoScripts(b), 2);
    ASSERT_FALSE(run.lines.isEmpty()) << b;
    EXPECT_EQ(run.lines.first(), "a") << b;
    EXPECT_EQ(run.lines.last(), "frame 2 ran") << b;
  }
}

// Duplicates "dot" as d0, d1, ... in a loop of `count` iterations per frame, counting the
// clones it got back.
QByteArray duplicating(int perFrame, int frames) {
  MovieWriter w = clipMovieWriter(7);
  w.placeObject2(swfw::Place::newAt(1, kDot).withName("dot"));
  w.doActionBytes(code(QStringLiteral(R"(
push "n", 0
setvariable
push "made", 0
setvariable
)")));
  const QString loop = QStringLiteral(R"(
push "k", 0
setvariable
loop:
push "k"
getvariable
push %1
less2
not
if done
push "n"
getvariable
push "d", "n"
getvariable
add2
push 2, "dot"
getvariable
push "duplicateMovieClip"
callmethod
typeof
push "movieclip"
equals2
not
if next
push "made", "made"
getvariable
increment
setvariable
next:
push "n", "n"
getvariable
increment
setvariable
push "k", "k"
getvariable
increment
setvariable
jump loop
done:
push "made"
getvariable
trace
)").arg(perFrame);
  for (int f = 0; f < frames; ++f) {
    w.doActionBytes(code(loop));
    w.showFrame();
  }
  w.doActionBytes(code("stop"));
  w.showFrame();
  return w.finish();
}

TEST(avm1_hostile, DuplicatingOntoItsOwnDepthReplacesTheSource) {
  EXPECT_EQ(play(clipMovie(R"(
push 0, "dot"
getvariable
push "getDepth"
callmethod
push "copy", 2, "dot"
getvariable
push "duplicateMovieClip"
callmethod
trace
push "dot"
getvariable
typeof
trace
)", 7)).lines,
            QStringList({"_level0.copy", "undefined"}));
}

TEST(avm1_hostile, ScriptClipsStopAtTheLimit) {
  const Played run = play(duplicating(3000, 5), 6);
  ASSERT_EQ(run.lines.size(), 5);
  EXPECT_EQ(run.lines.last(), QString::number(Limits::kMaxScriptClips));
  EXPECT_TRUE(run.disabled.isEmpty());
  EXPECT_LE(run.instances, Limits::kMaxScriptClips * 2 + 4);
}

TEST(avm1_hostile, AMillionDuplicatesInOneFrameAreCutShort) {
  const Played run = play(duplicating(1000000, 1), 2);
  EXPECT_TRUE(run.lines.isEmpty());
  EXPECT_FALSE(run.disabled.isEmpty());
  EXPECT_LE(run.instances, Limits::kMaxScriptClips * 2 + 4);
}

TEST(avm1_hostile, ArraysOfABillionElementsNeverAllocateIt) {
  EXPECT_EQ(trace(R"(
push 1000000000, 1, "Array"
newobject
storeregister 1
pop
push r:1, "length"
getmember
trace
push r:1, 999999999, "last"
setmember
push r:1, 999999999
getmember
trace
try e {
  push 0, r:1, "join"
  callmethod
  trace
} catch {
  push "join failed: "
  push "e"
  getvariable
  push "message"
  getmember
  add2
  trace
}
try {
  push 0, r:1, "sort"
  callmethod
  pop
} catch {
  push "sort failed"
  trace
}
push 1000000000
initarray
typeof
trace
push 3, 2, 1, 1000000000, "trace"
callfunction
)"),
            QStringList({"1000000000", "last", "join failed: Array too long", "sort failed",
                         "undefined", "1"}));
}

TEST(avm1_hostile, IntervalsAtZeroMsAreHeldBack) {
  const Played run = play(scriptMovie(R"(
push "calls", 0
setvariable
push 0
function () {
  push "calls", "calls"
  getvariable
  increment
  setvariable
}
push 2, "setInterval"
callfunction
pop
push "ids", 0
setvariable
loop:
push "ids"
getvariable
push 2000
less2
not
if done
push 1000
function () {
}
push 2, "setInterval"
callfunction
push undefined
equals2
if done
push "ids", "ids"
getvariable
increment
setvariable
jump loop
done:
push "ids"
getvariable
trace
)", 7, 12), 12, [](HeadlessPlayer& p, int frame) {
    if (frame == 12) p.vm().runBlockNow(p.root(), code("push \"calls\"\ngetvariable\ntrace"));
  });
  ASSERT_EQ(run.lines.size(), 2);
  EXPECT_EQ(run.lines[0], QString::number(Limits::kMaxTimers - 1));
  const int calls = run.lines[1].toInt();
  EXPECT_GT(calls, 10);
  EXPECT_LE(calls, 11 * Limits::kMaxTimerCatchUp);
}

TEST(avm1_hostile, WithChainsAndPrototypeCyclesEnd) {
  // Twenty nested with-bodies: the deepest ones are skipped, the rest runs.
  QString nested;
  for (int i = 0; i < 20; ++i) nested += "push \"o\"\ngetvariable\nwith {\n";
  nested += "push \"deep\"\ntrace\n";
  for (int i = 0; i < 20; ++i) nested += "}\n";
  EXPECT_EQ(trace("push \"o\", 0\ninitobject\nsetvariable\n" + nested + "push \"after\"\ntrace"),
            QStringList({"after"}));
  EXPECT_EQ(trace(R"(
push "o", 0
initobject
setvariable
push "o"
getvariable
push "__proto__"
push "o"
getvariable
setmember
push "o"
getvariable
push "nothing"
getmember
trace
push "o"
getvariable
push "Object"
getvariable
instanceof
trace
push "o"
getvariable
with {
  push "still nothing"
  getvariable
  trace
}
)"),
            QStringList({"undefined", "false", "undefined"}));
}

TEST(avm1_hostile, RunawayStringsAndConversionsFail) {
  // A string doubled forty times passes every limit: that list stops, the next frame runs.
  const Played strings = play(twoScripts(R"(
push "s", "x"
setvariable
push "i", 0
setvariable
loop:
push "s", "s"
getvariable
push "s"
getvariable
add2
setvariable
push "i", "i"
getvariable
increment
setvariable
push "i"
getvariable
push 40
less2
if loop
push "not reached"
trace
)"), 2);
  EXPECT_EQ(strings.lines.last(), "frame 2 ran");
  EXPECT_FALSE(strings.lines.contains("not reached"));
  // toString calling itself through a conversion ends quietly.
  EXPECT_EQ(trace(R"(
push "o", 0
initobject
setvariable
push "o"
getvariable
push "toString"
function () {
  push "<"
  push "this"
  getvariable
  add2
  return
}
setmember
push "o"
getvariable
tostring
stringlength
push 100
less2
trace
)"),
            QStringList({"true"}));
}

TEST(avm1_hostile, GotoLoopsStopAtTheQueueLimit) {
  MovieWriter w(QSize(100, 100), 12, 6);
  w.doActionBytes(code("push 2\ngotoframe2 play"));
  w.showFrame();
  w.doActionBytes(code("push 1\ngotoframe2 play"));
  w.showFrame();
  const Played run = play(w.finish(), 3);
  EXPECT_LE(run.lines.size(), 6);  // a warning per frame at most
}

TEST(avm1_hostile, DeeplyNestedTriesAreSkipped) {
  QString nested;
  for (int i = 0; i < 100; ++i) nested += "try {\n";
  nested += "push \"deepest\"\ntrace\n";
  for (int i = 0; i < 100; ++i) nested += "}\n";
  EXPECT_EQ(trace(nested + "push \"after\"\ntrace"), QStringList({"after"}));
}

}  // namespace
}  // namespace kc::swf::avm1::testing

namespace kc::swf::avm1::testing {
namespace {

TEST(avm1_hostile, GarbageIsCollectedAndKeptDataSurvives) {
  // Every frame makes a thousand throwaway objects and closures and keeps one of them.
  MovieWriter w(QSize(100, 100), 12, 7);
  w.doActionBytes(code(R"(
push "kept"
getvariable
push undefined
equals2
not
if started
push "kept", 0
initarray
setvariable
started:
)"));
  w.showFrame();
  w.doActionBytes(code(R"(
push 0
storeregister 1
pop
loop:
push r:1, 1000
less2
not
if done
push "v", r:1, 1
initobject
storeregister 2
push "f"
function () {
  push "this"
  getvariable
  push "v"
  getmember
  return
}
setmember
push r:1
increment
storeregister 1
pop
jump loop
done:
push r:2, 1, "kept"
getvariable
push "push"
callmethod
pop
)"));
  w.showFrame();
  DescriptionResult read = readMovieDescription(w.finish());
  HeadlessPlayer player(std::move(*read.movie));
  player.runFrames(40);
  player.vm().collectNow();
  EXPECT_LT(player.vm().heap().objectCount(), 5000u);
  player.vm().runBlockNow(player.root(), code(R"(
push "kept"
getvariable
push "length"
getmember
trace
push "kept"
getvariable
push 18
getmember
push "v"
getmember
trace
push 0, "kept"
getvariable
push 5
getmember
push "f"
callmethod
trace
)"));
  // Frame 2 came round twenty times in forty frames.
  EXPECT_EQ(player.output(), QStringList({"20", "999", "999"}));
}

TEST(avm1_hostile, RandomNumbersStayInRange) {
  const QStringList lines = trace(R"(
push 0
storeregister 1
pop
push "bad", 0
setvariable
loop:
push r:1, 500
less2
not
if done
push 7
randomnumber
storeregister 2
push 0
less2
push r:2, 6
greater
or
push r:2
tointeger
push r:2
equals2
not
or
not
if ok
push "bad", "bad"
getvariable
increment
setvariable
ok:
push r:1
increment
storeregister 1
pop
jump loop
done:
push "bad"
getvariable
trace
push 0
randomnumber
trace
)");
  EXPECT_EQ(lines, QStringList({"0", "0"}));
}

}  // namespace
}  // namespace kc::swf::avm1::testing

namespace kc::swf::avm1::testing {
namespace {

TEST(avm1_hostile, HugeNumbersAsIndexesCountsAndDepths) {
  // Each is an integer argument far outside any range: the call clamps or fails quietly.
  EXPECT_EQ(play(clipMovie(R"(
push "Hello", 1e25, 2
stringextract
trace
push "Hello", 2, 1e25
stringextract
trace
push 1e30, 1, "Hello", "substr"
callmethod
trace
push 1e30, 0, 2, "c", "b", "a", 3
initarray
push "splice"
callmethod
trace
push "dot", "far", 1e30
clonesprite
push "far"
getvariable
typeof
trace
push 1e30, 1, "Key"
getvariable
push "isDown"
callmethod
trace
push 1e300, 1, "clearInterval"
callfunction
pop
push 1e30, 255, 2, "Number"
getvariable
push "prototype"
getmember
push "toString"
getmember
push "call"
callmethod
trace
push 1e30, 1, "dot"
getvariable
push "gotoAndStop"
callmethod
pop
push 0, "dot"
getvariable
push "getDepth"
callmethod
trace
)", 7)).lines,
            // substr(1e30): 1e30 as a 32-bit integer is 0
            QStringList({"", "ello", "Hello", "a,b,c", "undefined", "false", "255", "-16383"}));
}

}  // namespace
}  // namespace kc::swf::avm1::testing
