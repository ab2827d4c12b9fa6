// The main timeline, sprites' own timelines and the frame actions that steer them.

#include "swf/tests/swf_fixtures.h"

#include <gtest/gtest.h>

namespace kc::swf::testing {
namespace {

using swfw::Actions;
using swfw::FillStyle;
using swfw::Matrix;
using swfw::MovieWriter;
using swfw::Place;
using swfw::Shape;
using swfw::TagStream;

// Shapes 1, 2, 3: full-stage squares in red, green and blue, on a 10 x 10 stage.
MovieWriter colourMovie(int version = 10) {
  MovieWriter w(QSize(10, 10), 12, version);
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
  for (int i = 0; i < 3; ++i) {
    Shape s;
    s.fills = {FillStyle::solid(colours[i])};
    s.rect(QRect(0, 0, 10 * kPx, 10 * kPx), 1);
    w.defineShape(i + 1, 1, s);
  }
  return w;
}

// Which of the three colours shows (1, 2, 3), 0 for none.
int shown(const Player& p) {
  const QRgb c = renderFrame(p).pixel(5, 5);
  if (qAlpha(c) < 200) return 0;
  if (qRed(c) > 200) return 1;
  if (qGreen(c) > 200) return 2;
  if (qBlue(c) > 200) return 3;
  return -1;
}

// A main timeline showing colour 1, 2, 3 on frames 1, 2, 3 by replacing at one depth.
void threeFrames(TagStream& t, const std::vector<Actions>& actionsPerFrame = {}) {
  for (int f = 0; f < 3; ++f) {
    if (size_t(f) < actionsPerFrame.size()) t.doAction(actionsPerFrame[size_t(f)]);
    Place p = f == 0 ? Place::newAt(1, 1) : Place::modify(1);
    p.character = f + 1;
    t.placeObject2(p);
    t.frameLabel(QStringLiteral("Frame%1").arg(f + 1));
    t.showFrame();
  }
}

TEST(swf_timeline, MainTimelineAdvancesAndLoops) {
  MovieWriter w = colourMovie();
  threeFrames(w);
  Player player(load(w.finish()));
  EXPECT_EQ(player.frameCount(), 3);
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    seen.push_back(shown(player));
    EXPECT_EQ(player.currentFrame(), i % 3 + 1);
    player.advance();
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1, 2}));
}

// A rewind removes what later frames placed and recreates what frame 1 placed.
TEST(swf_timeline, LoopRebuildsTheDisplayList) {
  MovieWriter w = colourMovie();
  w.placeObject2(Place::newAt(1, 1));
  w.showFrame();
  w.removeObject2(1);
  w.placeObject2(Place::newAt(2, 3));
  w.showFrame();
  w.showFrame();
  Player player(load(w.finish()));
  EXPECT_EQ(shown(player), 1);
  player.advance();
  EXPECT_EQ(shown(player), 3);
  player.advance();
  player.advance();
  EXPECT_EQ(player.currentFrame(), 1);
  EXPECT_EQ(shown(player), 1);
}

TEST(swf_timeline, SpriteRunsItsOwnLoopWhileTheMainTimelineIsStopped) {
  MovieWriter w = colourMovie();
  TagStream sprite;
  threeFrames(sprite);
  w.defineSprite(10, sprite);
  w.doAction(Actions().stop());
  w.placeObject2(Place::newAt(1, 10));
  w.showFrame();
  w.showFrame();
  Player player(load(w.finish()));
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) {
    seen.push_back(shown(player));
    player.advance();
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1, 2}));
  EXPECT_EQ(player.currentFrame(), 1);
  EXPECT_FALSE(player.isPlaying());
}

TEST(swf_timeline, FrameActions) {
  struct Case {
    const char* name;
    std::vector<Actions> actions;  // per frame
    std::vector<int> seen;         // colours over five frames
    bool playingAfter;
  } cases[] = {
      {"stop on frame 2", {Actions(), Actions().stop()}, {1, 2, 2, 2, 2}, false},
      {"goto frame 1 (zero-based 0) stops there", {Actions(), Actions(), Actions().gotoFrame(0)}, {1, 2, 1, 1, 1}, false},
      {"goto label, any case", {Actions(), Actions().gotoLabel(QStringLiteral("fRAME3"))}, {1, 3, 3, 3, 3}, false},
      {"goto and play by number (one-based)", {Actions(), Actions(), Actions().gotoFrame2(1, true)}, {1, 2, 1, 2, 1}, true},
      {"goto and play by label", {Actions(), Actions(), Actions().gotoFrame2(QStringLiteral("Frame1"), true)}, {1, 2, 1, 2, 1}, true},
      {"goto frame then play", {Actions(), Actions(), Actions().gotoFrame(0).play()}, {1, 2, 1, 2, 1}, true},
      {"goto and stop by number", {Actions(), Actions(), Actions().gotoFrame2(2, false)}, {1, 2, 2, 2, 2}, false},
      {"previous frame stops", {Actions(), Actions(), Actions().prevFrame()}, {1, 2, 2, 2, 2}, false},
      {"next frame stops", {Actions().nextFrame()}, {2, 2, 2, 2, 2}, false},
      {"goto past the end lands on the last frame", {Actions().gotoFrame(500)}, {3, 3, 3, 3, 3}, false},
      {"unknown label does nothing", {Actions().gotoLabel(QStringLiteral("nowhere"))}, {1, 2, 3, 1, 2}, true},
      {"unknown actions are skipped", {Actions().raw(0x9B, QByteArray("f\0\0\0\x02\0", 6)).raw(0x07, {}).raw(0x07, {})},
       {1, 2, 3, 1, 2}, true},  // a function body of 2 bytes (two Stops) follows and is skipped
      {"other scripts play on", {Actions().raw(0x1C).raw(0xAA, "xyz").stop()}, {1, 1, 1, 1, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieWriter w = colourMovie();
    threeFrames(w, c.actions);
    Player player(load(w.finish()));
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
      seen.push_back(shown(player));
      player.advance();
    }
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(player.isPlaying(), c.playingAfter);
  }
}

// "Tell target": actions aimed at a named sprite steer it, not the timeline that runs them.
TEST(swf_timeline, SetTargetStopsANamedSprite) {
  // Names are matched without regard to case up to version 6 of the format, exactly after.
  struct Case {
    int version;
    const char* target;
    bool stops;
  };
  for (const Case& c : {Case{6, "spinner", true}, Case{10, "Spinner", true}, Case{10, "spinner", false}}) {
    SCOPED_TRACE(::testing::Message() << c.version << " " << c.target);
    MovieWriter w = colourMovie(c.version);
    TagStream sprite;
    threeFrames(sprite);
    w.defineSprite(10, sprite);
    w.placeObject2(Place::newAt(1, 10).withName(QStringLiteral("Spinner")));
    w.showFrame();
    w.doAction(Actions().setTarget(QString::fromLatin1(c.target)).stop().setTarget(QString()));
    w.showFrame();
    w.showFrame();
    Player player(load(w.finish()));
    player.advance();  // root frame 2 stops the sprite at its frame 2
    EXPECT_EQ(shown(player), 2);
    player.advance();
    player.advance();
    EXPECT_EQ(shown(player), c.stops ? 2 : 1);
    EXPECT_TRUE(player.isPlaying());
  }
}

TEST(swf_timeline, PlayingAndGotoFromTheControl) {
  MovieWriter w = colourMovie();
  threeFrames(w);
  Player player(load(w.finish()));
  player.setPlaying(false);
  player.advance();
  EXPECT_EQ(player.currentFrame(), 1);
  player.gotoFrame(3);
  EXPECT_EQ(shown(player), 3);
  player.gotoFrame(1);
  EXPECT_EQ(shown(player), 1);
  player.gotoFrame(99);
  EXPECT_EQ(player.currentFrame(), 3);
  player.setPlaying(true);
  player.advance();
  EXPECT_EQ(player.currentFrame(), 1);
}

TEST(swf_timeline, ChangedRectCoversOnlyWhatMoved) {
  MovieWriter w(QSize(100, 100), 12);
  Shape s;
  s.fills = {FillStyle::solid(Qt::red)};
  s.rect(QRect(0, 0, 10 * kPx, 10 * kPx), 1);
  w.defineShape(1, 1, s);
  Shape still;
  still.fills = {FillStyle::solid(Qt::blue)};
  still.rect(QRect(80 * kPx, 80 * kPx, 10 * kPx, 10 * kPx), 1);
  w.defineShape(2, 1, still);
  w.placeObject2(Place::newAt(1, 1));
  w.placeObject2(Place::newAt(2, 2));
  w.showFrame();
  w.placeObject2(Place::modify(1).with(Matrix::translate(20 * kPx, 0)));
  w.showFrame();
  w.showFrame();
  Player player(load(w.finish()));
  player.advance();
  const QRectF moved = player.changedStageRect();
  EXPECT_TRUE(moved.contains(QRectF(0, 0, 30, 10))) << moved.x() << "," << moved.y() << " " << moved.width() << "x" << moved.height();
  EXPECT_FALSE(moved.intersects(QRectF(80, 80, 10, 10)));
  player.advance();  // frame 3 changes nothing
  EXPECT_TRUE(player.changedStageRect().isEmpty());
}

}  // namespace
}  // namespace kc::swf::testing
