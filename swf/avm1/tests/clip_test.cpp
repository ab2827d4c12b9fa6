// Clips: the properties and their rounding, duplicating, attaching and removing by depth,
// references that resolve again, geometry, dragging, buttons, and the order in which the
// reference player runs frame scripts, clip events and queued gotos.

#include "swf/avm1/tests/script_support.h"

#include <gtest/gtest.h>

namespace kc::swf::avm1::testing {
namespace {

using swfw::ClipAction;
using swfw::MovieWriter;
using swfw::Place;
using swfw::TagStream;

// Traces "<target path> <label>" for the timeline running it.
QByteArray says(const char* label) {
  // The label goes into the assembly between quotes as it is, with a leading space, so it must not
  // hold a double quote.
  return code(QStringLiteral("push \"this\"\ngetvariable\ntargetpath\npush \" %1\"\nadd2\ntrace")
                  .arg(QLatin1String(label)));
}

// As with `says`, the text is pasted between quotes unescaped.
QByteArray traceText(const char* text) {
  return code(QStringLiteral("push \"%1\"\ntrace").arg(QLatin1String(text)));
}

// A sprite of `frames` frames, each tracing "<path> f<n>".
TagStream tracingSprite(int frames, const std::function<void(TagStream&, int)>& extra = {}) {
  TagStream s;
  for (int f = 1; f <= frames; ++f) {
    s.doActionBytes(says(qPrintable(QStringLiteral("f%1").arg(f))));
    // `extra` runs after the frame's trace and before showFrame, so any tags it adds belong to
    // frame f.
    if (extra) extra(s, f);
    s.showFrame();
  }
  return s;
}

TEST(avm1_clips, PropertiesRoundLikeTheReferencePlayer) {
  // Positions are kept in twips and cut down, so 10.37 becomes 207 twips and reads 10.35, and 0.04
  // becomes 0. Alpha is kept in 1/256 steps: 33 becomes 84, which reads 84 * 100 / 256 = 32.8125.
  // At SWF 6 the text "false" makes the clip visible. A rotation of 190 wraps to -170.
  const Played run = play(clipMovie(R"(
push "dot"
getvariable
storeregister 1
pop
push r:1, "_x", 10.37
setmember
push r:1, "_x"
getmember
trace
push r:1, "_y", 0.04
setmember
push r:1, "_y"
getmember
trace
push r:1, "_alpha", 33
setmember
push r:1, "_alpha"
getmember
trace
push r:1, "_visible", "false"
setmember
push r:1, "_visible"
getmember
trace
push r:1, "_visible", 0
setmember
push r:1, "_visible"
getmember
trace
push r:1, "_rotation", 190
setmember
push r:1, "_rotation"
getmember
trace
push r:1, "_rotation", 0
setmember
push r:1, "_xscale", -50
setmember
push r:1, "_xscale"
getmember
trace
push r:1, "_xscale", 100
setmember
push r:1, "_width"
getmember
trace
push r:1, "_width", 40
setmember
push r:1, "_xscale"
getmember
trace
push r:1, "_X", undefined
setmember
push r:1, "_x"
getmember
trace
push "/dot", 13
getproperty
trace
push "/dot", 11
getproperty
trace
push r:1, 0, 5
setproperty
push r:1, 0
getproperty
trace
push r:1, "_currentframe"
getmember
push r:1, "_totalframes"
getmember
add2
trace
push r:1, "_droptarget"
getmember
typeof
trace
push "_root"
getvariable
push "_quality"
getmember
trace
push r:1, "_x", 12
setvariable
push r:1, 99
getproperty
trace
)", 6));
  // Setting _width to 40 on the 20 px dot doubles _xscale to 200. "_X" set to undefined leaves _x
  // at 10.35. Index 13 reads the name and 11 the slash path. _currentframe plus _totalframes is 2.
  // Property index 99 reads undefined.
  EXPECT_EQ(run.lines,
            QStringList({"10.35", "0", "32.8125", "true", "false", "-170", "-50", "20", "200",
                         "10.35", "dot", "/dot", "5", "2", "string", "HIGH", "undefined"}));
}

TEST(avm1_clips, MousePositionInEachClipsSpace) {
  const Played run = play(clipMovie(R"(
push "dot"
getvariable
storeregister 1
pop
push r:1, "_x", 10
setmember
push r:1, "_xscale", 200
setmember
)", 6), 2, [](HeadlessPlayer& p, int frame) {
    // The dot sits at x 10 with _xscale 200, so the pointer's x of 30 is (30 - 10) / 2 = 10 in the
    // dot's space. Its y is unscaled, so it stays 40.
    if (frame == 2) {
      p.mouseMove(30, 40);
      p.vm().runBlockNow(p.root(), code(R"(
push "_xmouse"
getvariable
trace
push "dot"
getvariable
push "_xmouse"
getmember
trace
push "dot"
getvariable
push "_ymouse"
getmember
trace
)"));
    }
  });
  EXPECT_EQ(run.lines, QStringList({"30", "10", "40"}));
}

TEST(avm1_clips, DuplicateRemoveAndDepths) {
  // The dot placed by the timeline reports depth 1 - 16384 = -16383. clonesprite's 16386 is
  // shifted down by 16384 to depth 2, so getNextHighestDepth gives 3.
  const Played run = play(clipMovie(R"(
push 1, "dot1", 2, "dot"
getvariable
push "duplicateMovieClip"
callmethod
storeregister 1
pop
push r:1
trace
push 0, r:1, "getDepth"
callmethod
trace
push 0, "dot"
getvariable
push "getDepth"
callmethod
trace
push "dot", "dot2", 16384, 2
add2
clonesprite
push "dot2"
getvariable
trace
push 0, "_root"
getvariable
push "getNextHighestDepth"
callmethod
trace
push "ref"
push "dot1"
getvariable
setvariable
push 0, "dot1"
getvariable
push "removeMovieClip"
callmethod
pop
push "dot1"
getvariable
typeof
trace
push "ref"
getvariable
typeof
trace
push "[", "ref"
getvariable
add2
push "]"
add2
trace
push "ref"
getvariable
push "_x"
getmember
trace
push 1, "dot1", 2, "dot"
getvariable
push "duplicateMovieClip"
callmethod
push "_x", 77
setmember
push "ref"
getvariable
push "_x"
getmember
trace
push 2, "other", 2, "dot"
getvariable
push "duplicateMovieClip"
callmethod
pop
push "dot2"
getvariable
typeof
trace
push "dot"
removesprite
push "dot"
getvariable
trace
)", 7));
  EXPECT_EQ(run.lines,
            QStringList({"_level0.dot1", "1", "-16383", "_level0.dot2", "3", "undefined",
                         "movieclip", "[]", "undefined", "77", "undefined", "_level0.dot"}));
}

TEST(avm1_clips, AttachMovieRunsTheRegisteredClassInsideTheCall) {
  MovieWriter w = clipMovieWriter(7);
  // The dot is exported as "ball", while the class is registered under "BALL". attachMovie("ball",
  // "b1", 10, {speed: 5}) still finds the class.
  w.exportAssets({{kDot, "ball"}});
  w.doActionBytes(code(R"(
push "Ball"
function () {
  push "constructed with "
  push "this"
  getvariable
  push "speed"
  getmember
  add2
  trace
}
setvariable
push "Ball"
getvariable
push "prototype"
getmember
push "kind", "ball"
setmember
push "Ball"
getvariable
push "BALL", 2, "Object"
getvariable
push "registerClass"
callmethod
pop
push "speed", 5, 1
initobject
push 10, "b1", "ball", 4, "_root"
getvariable
push "attachMovie"
callmethod
storeregister 1
pop
push "attached "
push r:1
add2
trace
push r:1, "kind"
getmember
trace
push r:1, "Ball"
getvariable
instanceof
trace
push 10, "b2", "nothing", 3, "_root"
getvariable
push "attachMovie"
callmethod
typeof
trace
)"));
  w.showFrame();
  // "constructed with 5" comes before "attached", so the constructor runs inside attachMovie and
  // already sees the copied `speed`. An unknown linkage name makes attachMovie return undefined.
  EXPECT_EQ(play(w.finish()).lines,
            QStringList({"constructed with 5", "attached _level0.b1", "ball", "true", "undefined"}));
}

TEST(avm1_clips, GeometryHitTestsAndConversions) {
  // The 20 px dot is moved to (10, 20), so its bounds in the root are 10..30 by 20..40.
  // hitTest(15, 25, true) lands inside it. hitTest(35, 15, true) misses, because y 15 is above the
  // dot. localToGlobal turns (5, 5) into (15, 25).
  const Played run = play(clipMovie(R"(
push "dot"
getvariable
storeregister 1
pop
push r:1, "_x", 10
setmember
push r:1, "_y", 20
setmember
push "_root"
getvariable
push 1, r:1, "getBounds"
callmethod
storeregister 2
pop
push r:2, "xMin"
getmember
push ","
add2
push r:2, "xMax"
getmember
add2
push ","
add2
push r:2, "yMin"
getmember
add2
push ","
add2
push r:2, "yMax"
getmember
add2
trace
push true, 25, 15, 3, r:1, "hitTest"
callmethod
trace
push true, 15, 35, 3, r:1, "hitTest"
callmethod
trace
push "pt", "x", 5, "y", 5, 2
initobject
setvariable
push "pt"
getvariable
push 1, r:1, "localToGlobal"
callmethod
pop
push "pt"
getvariable
push "x"
getmember
push ","
add2
push "pt"
getvariable
push "y"
getmember
add2
trace
push 10, "e", 2, "_root"
getvariable
push "createEmptyMovieClip"
callmethod
storeregister 3
pop
push 0, r:3, "getBounds"
callmethod
push "xMin"
getmember
trace
push r:1, 1, r:3, "hitTest"
callmethod
trace
)", 7));
  // An empty clip reports the very large xMin 6710886.35, not 0, and it hits nothing.
  EXPECT_EQ(run.lines, QStringList({"10,30,20,40", "true", "false", "15,25", "6710886.35", "false"}));
}

TEST(avm1_clips, DrawingApiHandsItsPictureToThePlayer) {
  DescriptionResult read = readMovieDescription(clipMovie(R"(
push 1, "pad", 2, "_root"
getvariable
push "createEmptyMovieClip"
callmethod
storeregister 1
pop
push 100, 255, 3, 3, r:1, "lineStyle"
callmethod
pop
push 50, 16711680, 2, r:1, "beginFill"
callmethod
pop
push 10, 10, 2, r:1, "moveTo"
callmethod
pop
push 60, 10, 2, r:1, "lineTo"
callmethod
pop
push 60, 40, 2, r:1, "lineTo"
callmethod
pop
push 10, 40, 35, 70, 4, r:1, "curveTo"
callmethod
pop
push 0, r:1, "endFill"
callmethod
pop
push 0, r:1, "getBounds"
callmethod
push "xMax"
getmember
trace
)", 7));
  ASSERT_TRUE(read.movie);
  HeadlessPlayer player(std::move(*read.movie));
  player.start();
  // xMax 71.5 is the curve's control x of 70 plus half the 3 px line.
  EXPECT_EQ(player.output(), QStringList({"71.5"}));
  const Drawing* d = player.drawingOf(player.find("pad"));
  ASSERT_TRUE(d);
  ASSERT_EQ(d->ops.size(), 2u);  // the fill below, the stroke above
  const DrawingOp& fill = d->ops[0];
  EXPECT_FALSE(fill.stroke);
  // A fill alpha of 50 scales to 0x7F.
  EXPECT_EQ(fill.style.argb, 0x7FFF0000u);
  // moveTo, two lines, the curve, and the closing line back to the start
  ASSERT_EQ(fill.segments.size(), 5u);
  EXPECT_TRUE(fill.segments[0].move);
  EXPECT_TRUE(fill.segments[3].curve);
  // Closing the fill returns to the moveTo point (10, 10), which is 200 twips.
  EXPECT_EQ(fill.segments[4].x, 200);
  EXPECT_EQ(fill.segments[4].y, 200);
  const DrawingOp& stroke = d->ops[1];
  EXPECT_TRUE(stroke.stroke);
  // The 3 px line is stored as 60 twips.
  EXPECT_EQ(stroke.style.width, 60);
  EXPECT_EQ(stroke.style.argb, 0xFF0000FFu);
  EXPECT_EQ(stroke.segments.size(), 5u);
  // clear, run inside the clip itself, empties every drawing op.
  player.vm().runBlockNow(player.find("pad"), code("push 0, \"this\"\ngetvariable\npush \"clear\"\ncallmethod"));
  EXPECT_TRUE(player.drawingOf(player.find("pad"))->ops.empty());
}

TEST(avm1_clips, DragFollowsThePointerWithinItsBounds) {
  const QByteArray movie = clipMovie(R"(
push true, 1, "dot"
getvariable
push "startDrag"
callmethod
)", 7);
  std::vector<QString> seen;
  const Played run = play(movie, 4, [&](HeadlessPlayer& p, int frame) {
    if (frame == 2) p.mouseMove(50, 60);
    if (frame == 3) {
      p.mouseMove(70, 20);
      // now a constrained drag keeps x and y within 0..40
      p.vm().runBlockNow(p.root(), code(R"(
push 40, 40, 0, 0, false, 5, "dot"
getvariable
push "startDrag"
callmethod
)"));
    }
    if (frame == 4) p.mouseMove(90, 90);
    // Positions are traced from frame 2 on, after that frame's pointer moves, giving one line per
    // frame.
    if (frame > 1)
      p.vm().runBlockNow(p.root(), code(R"(
push "dot"
getvariable
push "_x"
getmember
push ","
add2
push "dot"
getvariable
push "_y"
getmember
add2
trace
)"));
  });
  EXPECT_EQ(run.lines, QStringList({"50,60", "40,20", "40,40"}));
}

TEST(avm1_clips, ButtonsAndButtonModeClipsTakeClicks) {
  MovieWriter w = clipMovieWriter(7);
  // The button's square is drawn 100 px in, at 2000 twips, away from the dot at the origin.
  w.defineButton2(3, {{0x0F, kSquare, 1, swfw::Matrix::translate(100 * 20, 100 * 20)}},
                  {{0x08, code("push \"button released\"\ntrace")},
                   {0x01, code("push \"button over\"\ntrace")}});
  w.placeObject2(Place::newAt(1, kDot).withName("dot"));
  w.placeObject2(Place::newAt(2, 3).withName("btn"));
  w.doActionBytes(code(R"(
push "dot"
getvariable
push "onPress"
function () {
  push "dot pressed"
  trace
}
setmember
push "dot"
getvariable
push "onRelease"
function () {
  push "dot released by "
  push "this"
  getvariable
  add2
  trace
}
setmember
)"));
  w.showFrame();
  // Frame 2 clicks the dot, which takes clicks because it has onPress and onRelease. Frame 3 rolls
  // onto the button and clicks it. The last click at (150, 150) adds no line, as the expected
  // output shows.
  const Played run = play(w.finish(), 3, [](HeadlessPlayer& p, int frame) {
    if (frame == 2) {
      p.mouseMove(5, 5);
      p.mouseDown();
      p.mouseUp();
    }
    if (frame == 3) {
      p.mouseMove(110, 110);
      p.mouseDown();
      p.mouseUp();
      p.mouseMove(150, 150);
      p.mouseDown();
      p.mouseUp();
    }
  });
  EXPECT_EQ(run.lines, QStringList({"dot pressed", "dot released by _level0.dot", "button over",
                                    "button released"}));
}

TEST(avm1_clips, RemovingAButtonRunsNoneOfItsActions) {
  // Button condition 0x4 (press) has the value of the clip unload event.
  MovieWriter w = clipMovieWriter(6);
  // The only action uses condition 0x4. Frame 2 stops and removes the button, and the empty output
  // shows that removing it does not run that action.
  w.defineButton2(3, {{0x0F, kSquare, 1, swfw::Matrix()}}, {{0x04, traceText("pressed")}});
  w.placeObject2(Place::newAt(2, 3).withName("btn"));
  w.showFrame();
  w.doActionBytes(code("stop"));
  w.removeObject2(2);
  w.showFrame();
  EXPECT_TRUE(play(w.finish(), 3).lines.isEmpty());
}

TEST(avm1_clips, FrameScriptsRunNewestClipFirstRootLast) {
  // The root places clip1 and clip2 on frame 1; clip1 places child on its frame 2.
  MovieWriter w(QSize(100, 100), 12, 6);
  w.defineSprite(10, tracingSprite(3));
  w.defineSprite(11, tracingSprite(3, [](TagStream& s, int f) {
    if (f == 2) s.placeObject2(Place::newAt(1, 10).withName("child"));
  }));
  w.doActionBytes(says("f1"));
  w.placeObject2(Place::newAt(1, 11).withName("clip1"));
  w.placeObject2(Place::newAt(2, 10).withName("clip2"));
  w.showFrame();
  w.doActionBytes(says("f2"));
  w.showFrame();
  w.doActionBytes(code("stop\npush \"this\"\ngetvariable\ntargetpath\npush \" f3\"\nadd2\ntrace"));
  w.showFrame();
  EXPECT_EQ(play(w.finish(), 3).lines,
            QStringList({"_level0 f1", "_level0.clip1 f1", "_level0.clip2 f1",
                         "_level0.clip2 f2", "_level0.clip1 f2", "_level0.clip1.child f1",
                         "_level0 f2",
                         "_level0.clip1.child f2", "_level0.clip2 f3", "_level0.clip1 f3",
                         "_level0 f3"}));
}

TEST(avm1_clips, NewClipsInitializeConstructLoadThenRunTheirFrames) {
  // clip (with child on its frame 1) placed on the root's frame 2, every event traced.
  auto events = [](const char* who) {
    return std::vector<ClipAction>{
        {0x200, 0, traceText(qPrintable(QStringLiteral("%1 initialize").arg(who)))},
        {0x40000, 0, traceText(qPrintable(QStringLiteral("%1 construct").arg(who)))},
        {0x1, 0, traceText(qPrintable(QStringLiteral("%1 load").arg(who)))},
        {0x2, 0, traceText(qPrintable(QStringLiteral("%1 enterFrame").arg(who)))}};
  };
  // The event masks are named by the text each one traces. Every initialize and construct runs
  // before the root's frame 2 script. Each clip's load comes right before its first frame. The
  // enterFrame events run child first, and the clip's onEnterFrame follows its enterFrame clip
  // event.
  MovieWriter w(QSize(100, 100), 12, 7);
  TagStream child;
  child.doActionBytes(traceText("child frame 1"));
  child.showFrame();
  w.defineSprite(10, child);
  TagStream clip;
  clip.doActionBytes(code(R"(
push "clip frame 1"
trace
push "this"
getvariable
push "onEnterFrame"
function () {
  push "clip onEnterFrame"
  trace
}
setmember
)"));
  clip.placeObject2(Place::newAt(1, 10).withName("child").withActions(events("child")));
  clip.showFrame();
  w.defineSprite(11, clip);
  w.showFrame();
  w.doActionBytes(traceText("root frame 2"));
  w.placeObject2(Place::newAt(1, 11).withName("clip").withActions(events("clip")));
  w.showFrame();
  w.doActionBytes(code("push \"root frame 3\"\ntrace\nstop"));
  w.showFrame();
  EXPECT_EQ(play(w.finish(), 3).lines,
            QStringList({"clip initialize", "child initialize", "clip construct",
                         "child construct", "root frame 2", "clip load", "clip frame 1",
                         "child load", "child frame 1", "child enterFrame", "clip enterFrame",
                         "clip onEnterFrame", "root frame 3"}));
}

TEST(avm1_clips, GotosQueueTheTargetFramesScript) {
  MovieWriter w(QSize(100, 100), 12, 6);
  TagStream child;
  child.doActionBytes(traceText("child f1"));
  child.showFrame();
  w.defineSprite(10, child);
  // `visits` starts undefined, so incrementing it gives 1. On that first visit, gotoframe 1
  // already sets _currentframe to 2, shown by the trace of 2. Frame 2's script still waits until
  // the child's frame 1 has run.
  w.doActionBytes(code(R"(
push "visits"
push "visits"
getvariable
increment
setvariable
push "root f1 visit "
push "visits"
getvariable
add2
trace
push "visits"
getvariable
push 1
equals2
not
if second
gotoframe 1
push "after goto"
trace
push "_currentframe"
getvariable
trace
second:
)"));
  w.placeObject2(Place::newAt(1, 10).withName("child"));
  w.showFrame();
  // gotoframe2 with 10 stops on the last frame, 3, yet frame 3's script never runs. The next goto
  // back to frame 1 is the script that follows, as visit 2.
  w.doActionBytes(code(R"(
push "root f2"
trace
push 10
gotoframe2 stop
push "_currentframe"
getvariable
trace
push 1
gotoframe2 stop
)"));
  w.showFrame();
  w.doActionBytes(traceText("root f3 must not run"));
  w.showFrame();
  EXPECT_EQ(play(w.finish(), 3).lines,
            QStringList({"root f1 visit 1", "after goto", "2", "child f1", "root f2", "3",
                         "root f1 visit 2"}));
}

TEST(avm1_clips, InitActionsRunOnceBeforeFrameScripts) {
  MovieWriter w(QSize(100, 100), 12, 6);
  w.defineSprite(10, tracingSprite(1));
  w.doActionBytes(traceText("frame script"));
  // The init actions for sprite 10 are written into frame 1 after the frame script, but they trace
  // before it.
  w.doInitAction(10, traceText("init for sprite 10"));
  w.showFrame();
  // Frame 2 goes back to frame 1 and keeps playing, so each of the four frames played traces
  // "frame script".
  w.doActionBytes(code("push 1\ngotoframe2 play"));
  w.showFrame();
  // Frame 2 goes back to frame 1 every time; the init actions never run again.
  EXPECT_EQ(play(w.finish(), 4).lines,
            QStringList({"init for sprite 10", "frame script", "frame script", "frame script",
                         "frame script"}));
}

TEST(avm1_clips, CallRunsAnotherFramesScriptAtOnce) {
  MovieWriter w(QSize(100, 100), 12, 5);
  // `stop` keeps frame 2 from playing. `call` runs frame 2's script in the middle of frame 1's,
  // between "before" and "after".
  w.doActionBytes(code("stop\npush \"before\"\ntrace\npush \"sub\"\ncall\npush \"after\"\ntrace"));
  w.showFrame();
  // The label must sit on frame 2 for `call "sub"` to find it.
  w.frameLabel("sub");
  w.doActionBytes(traceText("in sub"));
  w.showFrame();
  EXPECT_EQ(play(w.finish(), 2).lines, QStringList({"before", "in sub", "after"}));
}

TEST(avm1_clips, MouseEventsReachEveryClipChildrenAndHigherDepthsFirst) {
  MovieWriter w = clipMovieWriter(6);
  TagStream holder;
  holder.placeObject2(Place::newAt(1, kDot).withName("inner").withActions(
      {{0x8, 0, traceText("inner mouseMove")}}));
  holder.showFrame();
  w.defineSprite(12, holder);
  w.placeObject2(Place::newAt(1, kDot).withName("low").withActions({{0x8, 0, traceText("low mouseMove")}}));
  // 0x8 | 0x10 gives `high` one handler for both events sent on frame 2.
  w.placeObject2(Place::newAt(2, 12).withName("high").withActions({{0x8 | 0x10, 0, traceText("high mouse")}}));
  w.doActionBytes(code(R"(
push "low"
getvariable
push "onMouseMove"
function () {
  push "low onMouseMove"
  trace
}
setmember
)"));
  w.showFrame();
  const Played run = play(w.finish(), 2, [](HeadlessPlayer& p, int frame) {
    if (frame == 2) {
      // The pointer at (150, 150) is over no clip, yet every clip hears the move. Inner comes
      // first, then high above low. Low's onMouseMove follows its clip event. The press then
      // reaches only `high`.
      p.mouseMove(150, 150);
      p.mouseDown();
    }
  });
  EXPECT_EQ(run.lines, QStringList({"inner mouseMove", "high mouse", "low mouseMove",
                                    "low onMouseMove", "high mouse"}));
}

TEST(avm1_clips, UnloadRunsAfterRemovalWithTheClipsVariables) {
  MovieWriter w = clipMovieWriter(6);
  w.placeObject2(Place::newAt(1, kDot).withName("dot").withActions(
      {{0x4, 0, code("push \"unload, v = \"\npush \"v\"\ngetvariable\nadd2\ntrace")}}));
  // "dot.v" sets v inside the dot, which its unload handler reads back.
  w.doActionBytes(code("push \"dot.v\", 42\nsetvariable"));
  w.showFrame();
  w.doActionBytes(code("stop\npush \"frame 2\"\ntrace"));
  w.removeObject2(1);
  w.showFrame();
  // Frame 2's script runs first, and the unload handler runs after the removal with v still 42.
  EXPECT_EQ(play(w.finish(), 2).lines, QStringList({"frame 2", "unload, v = 42"}));
}

}  // namespace
}  // namespace kc::swf::avm1::testing

namespace kc::swf::avm1::testing {
namespace {

TEST(avm1_clips, SwapDepthsAndGlobalToLocal) {
  // The duplicate at depth 5 moves to 9. dot.swapDepths(a) then gives the dot depth 9, where
  // removeMovieClip can remove it. With a at x 100 and _xscale 50, the global x of 110 becomes
  // (110 - 100) / 0.5 = 20.
  const Played run = play(clipMovie(R"(
push 5, "a", 2, "dot"
getvariable
push "duplicateMovieClip"
callmethod
storeregister 1
pop
push 9, 1, r:1, "swapDepths"
callmethod
pop
push 0, r:1, "getDepth"
callmethod
trace
push r:1, 1, "dot"
getvariable
push "swapDepths"
callmethod
pop
push 0, "dot"
getvariable
push "getDepth"
callmethod
trace
push 0, "dot"
getvariable
push "removeMovieClip"
callmethod
pop
push "dot"
getvariable
typeof
trace
push r:1, "_x", 100
setmember
push r:1, "_xscale", 50
setmember
push "pt", "x", 110, "y", 0, 2
initobject
setvariable
push "pt"
getvariable
push 1, r:1, "globalToLocal"
callmethod
pop
push "pt"
getvariable
push "x"
getmember
trace
)", 7));
  // After the swap the timeline clip sits at script depth 9 and can be removed.
  EXPECT_EQ(run.lines, QStringList({"9", "9", "undefined", "20"}));
}

TEST(avm1_clips, ButtonModeEventsFollowThePointer) {
  const Played run = play(clipMovie(R"(
push "dot"
getvariable
storeregister 1
pop
push r:1, "onRollOver"
function () {
  push "over"
  trace
}
setmember
push r:1, "onRollOut"
function () {
  push "out"
  trace
}
setmember
push r:1, "onReleaseOutside"
function () {
  push "released outside"
  trace
}
setmember
push r:1, "onDragOut"
function () {
  push "dragged out"
  trace
}
setmember
)", 7), 3, [](HeadlessPlayer& p, int frame) {
    // Moving onto the dot and off again gives over and out.
    if (frame == 2) {
      p.mouseMove(5, 5);
      p.mouseMove(50, 50);
    }
    // Pressing on the dot and moving off gives "dragged out", and releasing off it gives "released
    // outside".
    if (frame == 3) {
      p.mouseMove(5, 5);
      p.mouseDown();
      p.mouseMove(60, 60);
      p.mouseUp();
    }
  });
  EXPECT_EQ(run.lines, QStringList({"over", "out", "over", "dragged out", "released outside"}));
}

TEST(avm1_clips, LoadAndUnloadMethods) {
  MovieWriter w = clipMovieWriter(7);
  w.exportAssets({{kDot, "dot"}});
  w.doActionBytes(code(R"(
push "MovieClip"
getvariable
push "prototype"
getmember
push "onLoad"
function () {
  push "loaded "
  push "this"
  getvariable
  add2
  trace
}
setmember
push 3, "x", "dot", 3, "_root"
getvariable
push "attachMovie"
callmethod
storeregister 1
push "onUnload"
function () {
  push "unloaded "
  push "this"
  getvariable
  push "_name"
  getmember
  add2
  trace
}
setmember
push "attached"
trace
)"));
  w.showFrame();
  w.doActionBytes(code("stop\npush 0, \"x\"\ngetvariable\npush \"removeMovieClip\"\ncallmethod"));
  w.showFrame();
  // "attached" comes before "loaded", so onLoad runs after this frame script, not inside
  // attachMovie. Unlike `this`, which converts to a path, `_name` reads "x".
  EXPECT_EQ(play(w.finish(), 2).lines, QStringList({"attached", "loaded _level0.x", "unloaded x"}));
}

TEST(avm1_clips, GradientFillsAndColourTransforms) {
  DescriptionResult read = readMovieDescription(clipMovie(R"(
push 1, "g", 2, "_root"
getvariable
push "createEmptyMovieClip"
callmethod
storeregister 1
pop
push "matrixType", "box", "x", 0, "y", 0, "w", 100, "h", 50, "r", 0, 6
initobject
push 255, 0, 2
initarray
push 50, 100, 2
initarray
push 255, 16711680, 2
initarray
push "linear", 5, r:1, "beginGradientFill"
callmethod
pop
push 50, 100, 2, r:1, "lineTo"
callmethod
pop
push 0, r:1, "endFill"
callmethod
pop
push "dot", 1, "Color"
newobject
storeregister 2
pop
push "ra", 50, "ab", -10, 2
initobject
push 1, r:2, "setTransform"
callmethod
pop
push 0, r:2, "getTransform"
callmethod
storeregister 3
pop
push r:3, "ra"
getmember
push " "
add2
push r:3, "ab"
getmember
add2
push " "
add2
push r:3, "ga"
getmember
add2
trace
)", 7));
  ASSERT_TRUE(read.movie);
  HeadlessPlayer player(std::move(*read.movie));
  player.start();
  EXPECT_EQ(player.output(), QStringList({"50 -10 100"}));
  const Drawing* d = player.drawingOf(player.find("g"));
  ASSERT_TRUE(d);
  ASSERT_EQ(d->ops.size(), 1u);
  const DrawingStyle& s = d->ops[0].style;
  EXPECT_EQ(s.kind, DrawingStyle::Linear);
  ASSERT_EQ(s.stops.size(), 2u);
  // Each stop pairs its ratio with ARGB, and alpha 50 becomes 0x7F.
  EXPECT_EQ(s.stops[0], std::make_pair(0, 0xFFFF0000u));
  EXPECT_EQ(s.stops[1], std::make_pair(255, 0x7F0000FFu));
  // The box: 100 x 50 px centred at (50, 25), from the ±16384 twips square.
  EXPECT_NEAR(s.gradientMatrix.a, 100 / 1638.4, 1e-9);
  EXPECT_NEAR(s.gradientMatrix.d, 50 / 1638.4, 1e-9);
  EXPECT_EQ(s.gradientMatrix.tx, 1000);
  EXPECT_EQ(s.gradientMatrix.ty, 500);
}

TEST(avm1_clips, KeyPressHandlersTakeTheKey) {
  MovieWriter w = clipMovieWriter(6);
  // Each key press fires the key-down handler. Only 'a' also matches the 0x20000 handler, which
  // runs after key down.
  w.placeObject2(Place::newAt(1, kDot).withName("dot").withActions(
      {{0x20000, 'a', traceText("pressed a")}, {0x40, 0, traceText("key down")}}));
  w.showFrame();
  const Played run = play(w.finish(), 2, [](HeadlessPlayer& p, int frame) {
    if (frame == 2) {
      p.keyDown('B', 'b');
      p.keyDown('A', 'a');
    }
  });
  EXPECT_EQ(run.lines, QStringList({"key down", "key down", "pressed a"}));
}

}  // namespace
}  // namespace kc::swf::avm1::testing
