// Names, scopes, closures, with, paths and `this`, per SWF version.

#include "swf/avm1/tests/script_support.h"

#include <gtest/gtest.h>

namespace kc::swf::avm1::testing {
namespace {

// makeCounter() returns a function that counts in a local of makeCounter's call.
const char* kCounter = R"(
function makeCounter () {
  push "n", 0
  definelocal
  function () {
    push "n", "n"
    getvariable
    increment
    setvariable
    push "n"
    getvariable
    return
  }
  return
}
push "c", 0, "makeCounter"
callfunction
setvariable
push 0, "c"
callfunction
trace
push 0, "c"
callfunction
trace
)";

// The returned function keeps makeCounter's local n after the call ends, so two calls of c count 1
// and then 2 on the same n.
TEST(avm1_scope, ClosuresKeepTheirCallsLocalsFromSwf6) {
  EXPECT_EQ(trace(kCounter, 6), QStringList({"1", "2"}));
  EXPECT_EQ(trace(kCounter, 8), QStringList({"1", "2"}));
  // SWF 5 has no closures: the inner function sees the timeline, not the call's locals.
  EXPECT_EQ(traced(R"(
function makeGetter () {
  push "secret", "local"
  definelocal
  function () {
    push "secret"
    getvariable
    return
  }
  return
}
push 0, "makeGetter"
callfunction
push undefined
callmethod)", 5),
            "undefined");
  // From SWF 6 the getter reads the local it was created beside. callmethod with an undefined name
  // calls the function on the stack itself.
  EXPECT_EQ(traced(R"(
function makeGetter () {
  push "secret", "local"
  definelocal
  function () {
    push "secret"
    getvariable
    return
  }
  return
}
push 0, "makeGetter"
callfunction
push undefined
callmethod)", 6),
            "local");
}

// The third trace checks that x went to the timeline, not to _global.
TEST(avm1_scope, AssignmentsWithoutVarLandOnTheTimeline) {
  // Inside a function `x = 1` (SetVariable) creates a timeline variable, `var y` a local.
  EXPECT_EQ(trace(R"(
function f () {
  push "x", 1
  setvariable
  push "y", 2
  definelocal
}
push 0, "f"
callfunction
pop
push "x"
getvariable
trace
push "y"
getvariable
trace
push "_global"
getvariable
push "x"
getmember
trace
)"),
            QStringList({"1", "undefined", "undefined"}));
}

TEST(avm1_scope, VarOutsideFunctionsIsATimelineVariable) {
  // Even inside a with-body whose object has the name, `var` at the top level goes to the
  // timeline.
  EXPECT_EQ(trace(R"(
push "o", "v", "object", 1
initobject
setvariable
push "o"
getvariable
with {
  push "v", "timeline"
  definelocal
}
push "o"
getvariable
push "v"
getmember
trace
push "_root"
getvariable
push "v"
getmember
trace
)"),
            QStringList({"object", "timeline"}));
}

// _global is searched last, so g reads 5 until a plain assignment creates a timeline g of 7 that
// hides it. _global.g stays 5.
TEST(avm1_scope, GlobalsAreFoundLastAndWrittenOnlyThroughGlobal) {
  EXPECT_EQ(trace(R"(
push "_global"
getvariable
push "g", 5
setmember
push "g"
getvariable
trace
push "g", 7
setvariable
push "g"
getvariable
trace
push "_global"
getvariable
push "g"
getmember
trace
)", 6),
            QStringList({"5", "7", "5"}));
}

// Up to SWF 6, variable names, built-in globals and the _root alias match in any case; from SWF 7
// all three reads give undefined.
TEST(avm1_scope, NamesIgnoreCaseUpToSwf6) {
  const char* code = R"(
push "Foo", 1
setvariable
push "foo"
getvariable
trace
push "MATH"
getvariable
push "PI"
getmember
trace
push "_ROOT"
getvariable
trace
)";
  EXPECT_EQ(trace(code, 6), QStringList({"1", "3.14159265358979", "_level0"}));
  EXPECT_EQ(trace(code, 7), QStringList({"undefined", "undefined", "undefined"}));
}

// Inside with, a is found on o and read as 1, and the assignment of 2 changes o.a. b isn't on o,
// so it lands on the timeline, whose a keeps "timeline". A with on undefined skips its body.
TEST(avm1_scope, WithSearchesItsObjectFirst) {
  EXPECT_EQ(trace(R"(
push "o", "a", 1, 1
initobject
setvariable
push "a", "timeline"
setvariable
push "o"
getvariable
with {
  push "a"
  getvariable
  trace
  push "a", 2
  setvariable
  push "b", 3
  setvariable
}
push "o"
getvariable
push "a"
getmember
trace
push "b"
getvariable
trace
push "a"
getvariable
trace
push undefined
with {
  push "skipped"
  trace
}
)"),
            QStringList({"1", "2", "3", "timeline"}));
}

// dot is the sprite clipMovie places. settarget "dot" sends the next setvariable to the clip until
// settarget "" returns to the root. A clip traces as its path, and this at the root is _level0.
TEST(avm1_scope, PathsReachVariablesOnClips) {
  // Slash syntax (SWF 4), dot syntax (SWF 5+), relative paths and tellTarget.
  EXPECT_EQ(play(clipMovie(R"(
push "/dot:v", "slash"
setvariable
push "/dot:v"
getvariable
trace
push "_root.dot.v"
getvariable
trace
push "dot.w", "dotted"
setvariable
push "dot"
getvariable
push "w"
getmember
trace
push "/:top", "root"
setvariable
push "top"
getvariable
trace
settarget "dot"
push "inside", "told"
setvariable
settarget ""
push "dot"
getvariable
push "inside"
getmember
trace
push "/dot"
getvariable
trace
push "this"
getvariable
trace
)")).lines,
            QStringList({"slash", "slash", "dotted", "root", "told", "_level0.dot", "_level0"}));
}

TEST(avm1_scope, Swf4SlashPathsAreNotClips) {
  // A bare slash path names the clip from SWF 5 on; SWF 4 reads it as a variable name.
  EXPECT_EQ(play(clipMovie("push \"/dot\"\ngetvariable\ntrace", 4)).lines,
            QStringList({"undefined"}));
  // Climbing with ../ from the root finds nothing.
  EXPECT_EQ(play(clipMovie("push \"../dot\"\ngetvariable\ntrace", 5)).lines,
            QStringList({"undefined"}));
  EXPECT_EQ(play(clipMovie("push \"/dot\"\ngetvariable\ntrace", 5)).lines,
            QStringList({"_level0.dot"}));
}

// delete2 removes the timeline's a (true), and a second delete finds nothing (false). delete
// removes o.k, but Math.PI can't be deleted.
TEST(avm1_scope, DeleteRemovesTheNearestName) {
  EXPECT_EQ(trace(R"(
push "a", 1
setvariable
push "a"
delete2
trace
push "a"
getvariable
trace
push "a"
delete2
trace
push "o", "k", 1, 1
initobject
setvariable
push "o"
getvariable
push "k"
delete
trace
push "Math"
getvariable
push "PI"
delete
trace
)"),
            QStringList({"true", "undefined", "false", "true", "false"}));
}

// Called as o's method, who sees o as this; called through a timeline variable with callfunction,
// its this is the timeline, whose name is "the timeline".
TEST(avm1_scope, ThisInPlainAndMethodCalls) {
  EXPECT_EQ(trace(R"(
push "o", 0
initobject
setvariable
push "o"
getvariable
push "name", "object o"
setmember
push "o"
getvariable
push "who"
function () {
  push "this"
  getvariable
  push "name"
  getmember
  return
}
setmember
push 0, "o"
getvariable
push "who"
callmethod
trace
push "name", "the timeline"
setvariable
push "who"
push "o"
getvariable
push "who"
getmember
setvariable
push 0, "who"
callfunction
trace
)"),
            QStringList({"object o", "the timeline"}));
}

}  // namespace
}  // namespace kc::swf::avm1::testing
