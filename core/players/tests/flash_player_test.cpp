#include "core/players/flash_player.h"
#include "core/players/movie_input.h"
#include "core/picture_box.h"
#include "core/players/tests/media_fixtures.h"
#include "core/testing/watched_fifo.h"
#include "swf/player.h"
#include "swf/movie.h"
#include "swf/tests/swf_fixtures.h"
#include "tools/swf_decorations.h"
#include "tools/swf_writer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QLinearGradient>
#include <QScreen>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <functional>

namespace kc {
namespace {

using testing::GifFrame;

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);

// Spins the event loop until `done` or the deadline.
bool waitFor(const std::function<bool()>& done, int ms = 2000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

class FlashPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // 40 × 20, three frames: red, green, then a small blue box on nothing. Delays 50 ms, 10 ms
    // and none given.
    colours_ = dir_.filePath("colours.gif");
    ASSERT_TRUE(testing::writeGif(
        colours_, 40, 20,
        {{kRed, {}, {}, 5}, {kGreen, {}, {}, 1}, {QColor(), QRect(30, 5, 4, 4), kBlue, 0}}));
    // 100 × 100, a 5-pixel dot that jumps from the top left to the bottom right.
    dots_ = dir_.filePath("dots.gif");
    ASSERT_TRUE(testing::writeGif(
        dots_, 100, 100,
        {{QColor(), QRect(10, 10, 5, 5), kRed, 10}, {QColor(), QRect(80, 80, 5, 5), kRed, 10}}));
    // 60 × 30: the left half yellow, the right half transparent.
    still_ = dir_.filePath("still.png");
    QImage img(60, 30, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) img.setPixelColor(x, y, kYellow);
    ASSERT_TRUE(img.save(still_));
  }

  QString write(const QString& name, const QByteArray& bytes) {
    QFile f(dir_.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }

  static QImage grab(FlashPlayer& p) { return p.grab().toImage(); }
  static bool allTransparent(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qAlpha(img.pixel(x, y)) != 0) return false;
    return true;
  }
  static QColor at(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

  QTemporaryDir dir_;
  QString colours_, dots_, still_;
};

TEST_F(FlashPlayerTest, AnimatedGifLoadsWithItsFramesAndDelays) {
  FlashPlayer p;
  p.resize(200, 200);
  p.setMovie(colours_);
  EXPECT_EQ(p.movie(), colours_);
  EXPECT_FALSE(p.isEmpty());
  EXPECT_EQ(p.frameCount(), 3);
  EXPECT_EQ(p.currentFrame(), 0);
  EXPECT_TRUE(p.isPlaying());

  // 50 ms as written; 10 ms and none at all are shown for 100 ms, as browsers show such GIFs.
  const int expected[] = {50, 100, 100};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.currentFrame(), i);
    grab(p);  // the delay of a frame is known once it has been read
    EXPECT_EQ(p.frameDelay(), expected[i]);
    p.tick();
  }
}

TEST_F(FlashPlayerTest, TicksShowEachFrameAndLoop) {
  FlashPlayer p;
  p.resize(200, 200);
  p.setMovie(colours_);
  // The movie is 200 × 100 at (0, 50) in the control; the blue box of the last frame covers
  // (150, 75)–(169, 94).
  struct Step {
    int frame;
    QPoint point;
    QColor colour;  // invalid: transparent
  };
  const Step steps[] = {
      {0, {100, 100}, kRed}, {0, {5, 55}, kRed},    {1, {100, 100}, kGreen}, {2, {100, 100}, {}},
      {2, {160, 85}, kBlue}, {0, {100, 100}, kRed}, {1, {195, 145}, kGreen},
  };
  int frame = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message()
                 << "frame " << s.frame << " at " << s.point.x() << "," << s.point.y());
    while (frame != s.frame) {
      p.tick();
      frame = (frame + 1) % 3;
    }
    EXPECT_EQ(p.currentFrame(), s.frame);
    const QColor c = at(grab(p), s.point.x(), s.point.y());
    if (s.colour.isValid())
      EXPECT_EQ(c, s.colour);
    else
      EXPECT_EQ(c.alpha(), 0);
  }
}

TEST_F(FlashPlayerTest, ScalesToShowAllCentredWithTransparentBorders) {
  struct Case {
    QSize control;
    QRect movie;
  };
  const Case cases[] = {
      {{200, 200}, {0, 50, 200, 100}},                               // bands above and below
      {{400, 100}, {100, 0, 200, 100}},                              // bands left and right
      {{300, 90}, {60, 0, 180, 90}},    {{80, 40}, {0, 0, 80, 40}},  // fits exactly
      {{20, 20}, {0, 5, 20, 10}},                                    // smaller than the movie
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.control.width() << "x" << c.control.height());
    FlashPlayer p;
    p.resize(c.control);
    p.setMovie(colours_);
    const QImage img = grab(p);
    EXPECT_EQ(p.frameRect(), c.movie);
    const QRect m = c.movie;
    for (QPoint inside : {m.topLeft(), m.topRight(), m.bottomLeft(), m.bottomRight(), m.center()})
      EXPECT_EQ(at(img, inside.x(), inside.y()), kRed) << inside.x() << "," << inside.y();
    for (QPoint outside : {m.topLeft() - QPoint(1, 1), m.bottomRight() + QPoint(1, 1)}) {
      if (!img.rect().contains(outside)) continue;
      EXPECT_EQ(at(img, outside.x(), outside.y()).alpha(), 0) << outside.x() << "," << outside.y();
    }
  }
}

TEST_F(FlashPlayerTest, StillPictureShowsAndStaysPut) {
  QWidget parent;
  parent.resize(120, 60);
  auto* p = new FlashPlayer(&parent);
  p->setGeometry(0, 0, 120, 60);
  p->setMovie(still_);
  parent.show();
  EXPECT_FALSE(p->isEmpty());
  EXPECT_EQ(p->frameCount(), 1);
  EXPECT_FALSE(p->isAnimating());
  // Only the yellow half is kept and painted (smoothing may bleed a pixel past its edge).
  const QRect kept = p->frameRect();
  EXPECT_TRUE(kept.contains(QRect(0, 0, 60, 60))) << kept.width();
  EXPECT_LE(kept.width(), 61);
  p->tick();
  EXPECT_EQ(p->currentFrame(), 0);
  const QImage img = grab(*p);
  EXPECT_EQ(at(img, 30, 30), kYellow);
  EXPECT_EQ(at(img, 90, 30).alpha(), 0);
}

TEST_F(FlashPlayerTest, MissingOrUnsupportedMovieLeavesItEmptyAndTransparent) {
  const QString cases[] = {
      QString(),
      dir_.filePath("missing.gif"),
      write("Arrow.swf", QByteArray("FWS\x0a", 4) + QByteArray(200, '\x01')),
      write("broken.gif", QByteArray("GIF89a") + QByteArray(40, '\x7f')),
      write("notes.gif", "these are not pictures\n"),
      dir_.path(),  // a folder
  };
  for (const QString& path : cases) {
    SCOPED_TRACE(path.toStdString());
    QWidget parent;
    parent.resize(100, 100);
    auto* p = new FlashPlayer(&parent);
    p->setGeometry(0, 0, 100, 100);
    p->setMovie(colours_);  // something that played before must go
    p->setMovie(path);
    parent.show();
    EXPECT_EQ(p->movie(), path);
    EXPECT_TRUE(p->isEmpty());
    EXPECT_EQ(p->frameCount(), 0);
    EXPECT_FALSE(p->isAnimating());
    p->tick();
    EXPECT_TRUE(p->frameRect().isEmpty());
    EXPECT_TRUE(allTransparent(grab(*p)));
  }
}

// A WebP whose header claims a canvas of w × h, with nothing behind it.
QByteArray webpClaiming(int w, int h) {
  QByteArray vp8x("VP8X\x0a\x00\x00\x00", 8);
  vp8x += char(0x02);  // animated
  vp8x += QByteArray(3, '\0');
  for (int v : {w - 1, h - 1})
    for (int i = 0; i < 3; ++i) vp8x += char((v >> (8 * i)) & 0xFF);
  QByteArray riff = "WEBP" + vp8x;
  QByteArray size(4, '\0');
  for (int i = 0; i < 4; ++i) size[i] = char((riff.size() >> (8 * i)) & 0xFF);
  return "RIFF" + size + riff;
}

// A GIF of one 1 × 1 frame on a logical screen that claims w × h.
QByteArray gifClaiming(int w, int h) {
  QByteArray gif("GIF89a", 6);
  for (int v : {w, h}) {
    gif += char(v & 0xFF);
    gif += char((v >> 8) & 0xFF);
  }
  gif += QByteArray("\x80\x00\x00\xff\xff\xff\x00\x00\x00", 9);  // two colours
  gif += QByteArray(",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 17);
  return gif;
}

// Nothing but a regular file is opened, and never in a way that waits: a FIFO opened the
// ordinary way would hang the show until something wrote to it. Pictures whose header claims
// an absurd size are refused before a frame is decoded.
TEST_F(FlashPlayerTest, OnlyRegularFilesOfASaneSizeAreOpened) {
  testing::WatchedFifo fifo(dir_.filePath("fifo.swf"));
  ASSERT_TRUE(fifo.made());
  const QString link = dir_.filePath("link-to-fifo.gif");
  ASSERT_TRUE(QFile::link(fifo.path(), link));
  struct Case {
    const char* what;
    QString path;
  };
  const Case cases[] = {
      {"a FIFO", fifo.path()},
      {"a link to a FIFO", link},
      {"a device", QStringLiteral("/dev/null")},
      {"a WebP claiming 65,535 x 65,535", write("huge.webp", webpClaiming(65535, 65535))},
      {"a GIF claiming 65,535 x 65,535", write("huge.gif", gifClaiming(65535, 65535))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget parent;
    parent.resize(100, 100);
    auto* p = new FlashPlayer(&parent);
    p->setGeometry(0, 0, 100, 100);
    p->setMovie(c.path);
    parent.show();
    EXPECT_TRUE(p->isEmpty());
    EXPECT_FALSE(p->isAnimating());
    EXPECT_TRUE(allTransparent(grab(*p)));
  }
  // The same small GIF with a sane screen shows.
  FlashPlayer sane;
  sane.resize(10, 10);
  sane.setMovie(write("sane.gif", gifClaiming(1, 1)));
  EXPECT_FALSE(sane.isEmpty());
  EXPECT_FALSE(fifo.rescued()) << "something waited for the FIFO's writer";
}

// A background GIF of 300 frames, each unlike the one before, shown at twice its size: kept
// whole at the control's size its frames would take 368 MB. They stay within the budget and
// still play frame by frame, through the loop's return to the start.
TEST_F(FlashPlayerTest, ManyLargeFramesStayWithinTheBudgetAndStillPlay) {
  constexpr int kFrames = 300;
  std::vector<GifFrame> frames;
  for (int i = 0; i < kFrames; ++i)
    frames.push_back({i % 2 ? kRed : kGreen, QRect(i, (i * 7) % 230, 10, 10), kBlue, 4});
  const QString path = dir_.filePath("background.gif");
  ASSERT_TRUE(testing::writeGif(path, 320, 240, frames));
  FlashPlayer p;
  p.resize(640, 480);
  p.setMovie(path);
  p.setPlaying(false);
  ASSERT_EQ(p.frameCount(), kFrames);
  qint64 most = 0;
  for (int step = 0; step < kFrames + 3; ++step) {
    const int i = step % kFrames;
    SCOPED_TRACE(step);
    ASSERT_EQ(p.currentFrame(), i);
    const QImage img = grab(p);
    const QRect box = frames[size_t(i)].box;
    EXPECT_EQ(at(img, box.center().x() * 2, box.center().y() * 2), kBlue);
    EXPECT_EQ(at(img, (box.left() + 160) % 320 * 2, (box.top() + 120) % 240 * 2), i % 2 ? kRed : kGreen);
    most = std::max(most, p.cacheBytes());
    p.tick();
  }
  // The budget, and the frame shown with the one it is compared with.
  EXPECT_LE(most, FlashPlayer::kFrameBudgetBytes + 640 * 480 * 4 + 320 * 240 * 4);
}

// A late worker jumps: frames passed over are read but not drawn, whether the frames are kept
// or decoded as they are shown, and the frame shown is the right one.
TEST_F(FlashPlayerTest, LateStepsJumpToTheFrameDue) {
  constexpr int kFrames = 300;
  std::vector<GifFrame> frames;
  for (int i = 0; i < kFrames; ++i)
    frames.push_back({i % 3 ? kRed : kGreen, QRect(i, (i * 7) % 230, 10, 10), kBlue, 4});
  const QString path = dir_.filePath("background.gif");
  ASSERT_TRUE(testing::writeGif(path, 320, 240, frames));
  for (QSize size : {QSize(64, 48), QSize(640, 480)}) {  // frames kept; decoded as shown
    SCOPED_TRACE(size.width());
    FlashPlayer p;
    p.resize(size);
    p.setMovie(path);
    p.setPlaying(false);
    int shown = 0;
    for (int jump : {7, 1, 50, 250, 3}) {
      p.tick(jump);
      shown = (shown + jump) % kFrames;
      ASSERT_EQ(p.currentFrame(), shown);
      const QImage img = grab(p);
      const double k = size.width() / 320.0;
      const QPoint box = frames[size_t(shown)].box.center();
      EXPECT_EQ(at(img, int(box.x() * k), int(box.y() * k)), kBlue) << jump;
      EXPECT_EQ(at(img, int((box.x() + 160) % 320 * k), int((box.y() + 120) % 240 * k)),
                shown % 3 ? kRed : kGreen) << jump;
    }
    // Only the frames shown were drawn once the frames stopped fitting.
    if (size.width() == 640) {
      EXPECT_LE(p.decodeCount(), 40);
    }
  }
}

// Ten thousand frames: decoded as they are shown once the budget is full, the wrap to the
// first frame included.
TEST_F(FlashPlayerTest, AGifOfTenThousandFramesPlaysWithinTheBudget) {
  constexpr int kFrames = 10'000;
  std::vector<GifFrame> frames;
  for (int i = 0; i < kFrames; ++i) frames.push_back({kGreen, QRect(i % 15, (i / 15) % 15, 2, 2), kRed, 2});
  const QString path = dir_.filePath("long.gif");
  ASSERT_TRUE(testing::writeGif(path, 16, 16, frames));
  FlashPlayer p;
  p.resize(64, 64);
  p.setMovie(path);
  p.setPlaying(false);
  ASSERT_EQ(p.frameCount(), kFrames);
  qint64 most = 0;
  for (int step = 0; step < kFrames + 2; ++step) {
    const int i = step % kFrames;
    if (i % 499 == 0 || i >= kFrames - 2 || step >= kFrames) {
      SCOPED_TRACE(step);
      ASSERT_EQ(p.currentFrame(), i);
      const QImage img = grab(p);
      const QRect box = frames[size_t(i)].box;
      EXPECT_EQ(at(img, box.x() * 4 + 3, box.y() * 4 + 3), kRed);
      EXPECT_EQ(at(img, (box.x() + 8) % 16 * 4 + 2, (box.y() + 8) % 16 * 4 + 2), kGreen);
      most = std::max(most, p.cacheBytes());
    }
    p.tick();
  }
  EXPECT_LE(most, FlashPlayer::kFrameBudgetBytes + 64 * 64 * 4 + 16 * 16 * 4);
}

TEST_F(FlashPlayerTest, NewMovieReplacesTheOld) {
  FlashPlayer p;
  p.resize(120, 60);
  p.setMovie(colours_);
  p.tick();
  EXPECT_EQ(at(grab(p), 10, 30), kGreen);

  p.setMovie(still_);
  EXPECT_EQ(p.frameCount(), 1);
  EXPECT_EQ(p.currentFrame(), 0);
  QImage img = grab(p);
  EXPECT_EQ(at(img, 10, 30), kYellow);
  EXPECT_EQ(at(img, 90, 30).alpha(), 0);

  p.setMovie(colours_);  // back again: from its first frame
  EXPECT_EQ(p.currentFrame(), 0);
  EXPECT_EQ(at(grab(p), 10, 30), kRed);
}

TEST_F(FlashPlayerTest, EachFrameIsDecodedOncePerSize) {
  // Shown, so resizes reach the control as they do in a window (a hidden widget gets them late).
  QWidget parent;
  parent.resize(400, 200);
  auto* p = new FlashPlayer(&parent);
  p->setGeometry(0, 0, 200, 200);
  p->setMovie(colours_);
  p->setPlaying(false);
  parent.show();
  for (int i = 0; i < 9; ++i) {  // three loops
    grab(*p);
    p->tick();
  }
  EXPECT_EQ(p->decodeCount(), 3);

  // Placing the control resizes it several times; nothing is decoded until it is painted.
  p->resize(300, 100);
  p->resize(250, 120);
  p->resize(400, 100);
  EXPECT_EQ(p->decodeCount(), 3);
  grab(*p);
  EXPECT_EQ(p->decodeCount(), 4);
  EXPECT_EQ(p->frameRect(), QRect(100, 0, 200, 100));
  for (int i = 0; i < 6; ++i) {
    p->tick();
    grab(*p);
  }
  EXPECT_EQ(p->decodeCount(), 6);
}

TEST_F(FlashPlayerTest, SparseFramesKeepOnlyTheirVisiblePart) {
  FlashPlayer p;
  p.resize(200, 200);
  p.setMovie(dots_);
  // The dot is 10 × 10 at (20, 20) after scaling; smoothing may bleed a pixel round it.
  const QRect first = p.frameRect();
  EXPECT_TRUE(first.contains(QRect(21, 21, 8, 8))) << first.x() << "," << first.width();
  EXPECT_TRUE(QRect(18, 18, 14, 14).contains(first)) << first.x() << "," << first.width();
  p.tick();
  const QRect second = p.frameRect();
  EXPECT_TRUE(QRect(158, 158, 14, 14).contains(second)) << second.x() << "," << second.width();
  // Two whole frames would be 2 × 160 000 bytes.
  EXPECT_GT(p.cacheBytes(), 0);
  EXPECT_LT(p.cacheBytes(), 2 * 14 * 14 * 4 + 1);
  EXPECT_EQ(at(grab(p), 165, 165), kRed);
  EXPECT_EQ(at(grab(p), 25, 25).alpha(), 0);
}

// Records the region every paint event of the watched widget asked for.
class PaintRecorder : public QObject {
 public:
  QRegion painted;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

TEST_F(FlashPlayerTest, TickRepaintsOnlyWhereTheFramesLie) {
  QWidget parent;
  parent.resize(200, 200);
  auto* p = new FlashPlayer(&parent);
  p->setGeometry(0, 0, 200, 200);
  p->setMovie(dots_);
  p->setPlaying(false);  // only our ticks move it
  PaintRecorder rec;
  p->installEventFilter(&rec);
  parent.show();
  ASSERT_TRUE(waitFor([&] { return !rec.painted.isEmpty(); }));  // the first, whole paint
  waitFor([] { return false; }, 100);
  rec.painted = QRegion();

  const QRect before = p->frameRect();
  p->tick();
  const QRect after = p->frameRect();
  ASSERT_TRUE(waitFor([&] { return !rec.painted.isEmpty(); }));
  // Both frames' places are repainted, and nothing else.
  EXPECT_TRUE(rec.painted.contains(before));
  EXPECT_TRUE(rec.painted.contains(after));
  EXPECT_TRUE(rec.painted.subtracted(QRegion(before).united(after)).isEmpty())
      << rec.painted.boundingRect().width();
}

TEST_F(FlashPlayerTest, TickRepaintsOnlyWhatChanged) {
  // A full red frame on which only a blue dot moves: the frames cover the whole control, the
  // change is two small places.
  const QString moving = dir_.filePath("moving.gif");
  ASSERT_TRUE(testing::writeGif(moving, 100, 100,
                                {{kRed, QRect(10, 10, 5, 5), kBlue, 10},
                                 {kRed, QRect(80, 80, 5, 5), kBlue, 10},
                                 {kRed, QRect(80, 80, 5, 5), kBlue, 10}}));
  QWidget parent;
  parent.resize(200, 200);
  auto* p = new FlashPlayer(&parent);
  p->setGeometry(0, 0, 200, 200);
  p->setMovie(moving);
  p->setPlaying(false);
  PaintRecorder rec;
  p->installEventFilter(&rec);
  parent.show();
  ASSERT_TRUE(waitFor([&] { return !p->isLoadPending() && !rec.painted.isEmpty(); }));
  waitFor([] { return false; }, 100);
  rec.painted = QRegion();

  p->tick();
  ASSERT_TRUE(waitFor([&] { return !rec.painted.isEmpty(); }));
  // Both places of the dot (20..29 and 160..169 at this scale), not the red between them.
  EXPECT_TRUE(rec.painted.contains(QRect(20, 20, 10, 10)));
  EXPECT_TRUE(rec.painted.contains(QRect(160, 160, 10, 10)));
  EXPECT_FALSE(rec.painted.contains(QRect(100, 100, 1, 1)));
  qint64 area = 0;
  for (const QRect& r : rec.painted) area += qint64(r.width()) * r.height();
  EXPECT_LT(area, 200 * 200 / 4);

  // A frame that repeats the one before changes nothing and repaints nothing.
  waitFor([] { return false; }, 50);
  rec.painted = QRegion();
  p->tick();
  EXPECT_EQ(p->currentFrame(), 2);
  EXPECT_TRUE(p->changedRegion().isEmpty());
  waitFor([] { return false; }, 100);
  EXPECT_TRUE(rec.painted.isEmpty()) << rec.painted.boundingRect().width();
}

TEST_F(FlashPlayerTest, ChangedRegionHoldsEveryPixelThatChanged) {
  // Every step of every loop, the wrap to the first frame included: outside the changed region
  // the new frame's pixels are exactly the old ones (smoothing spreads a change past its own
  // pixels, so a region cut to the changed pixels alone would leave stale edges on screen).
  const QString moving = dir_.filePath("moving.gif");
  ASSERT_TRUE(testing::writeGif(moving, 100, 100,
                                {{kRed, QRect(10, 10, 5, 5), kBlue, 10},
                                 {kRed, QRect(47, 47, 3, 3), kGreen, 10},
                                 {kRed, QRect(80, 80, 5, 5), kBlue, 10}}));
  struct Case {
    QString movie;
    QSize control;
  };
  const Case cases[] = {{moving, {200, 200}},
                        {moving, {130, 70}},
                        {dots_, {300, 300}},
                        {colours_, {200, 200}},
                        {moving, {60, 60}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.movie.toStdString() << " " << c.control.width());
    FlashPlayer p;
    p.resize(c.control);
    p.setMovie(c.movie);
    QImage before = grab(p);
    for (int step = 0; step < 2 * p.frameCount(); ++step) {
      p.tick();
      const QImage after = grab(p);
      const QRegion changed = p.changedRegion();
      int stale = 0;
      for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
          if (!changed.contains(QPoint(x, y)) && after.pixel(x, y) != before.pixel(x, y)) ++stale;
      EXPECT_EQ(stale, 0) << "step " << step;
      before = after;
    }
  }
}

TEST_F(FlashPlayerTest, ShownControlOpensItsMovieRightAfterTheFirstPaint) {
  QWidget parent;
  parent.resize(200, 200);
  auto* p = new FlashPlayer(&parent);
  p->setGeometry(0, 0, 200, 200);
  p->setMovie(colours_);
  // What the window shows in front of the animation (painted after it): it must not wait for
  // the movie.
  auto* board = new QWidget(&parent);
  board->setGeometry(0, 150, 200, 50);
  struct FirstPaint : QObject {
    FlashPlayer* player;
    bool painted = false;
    bool movieWasPending = false;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint && !painted) {
        painted = true;
        movieWasPending = player->isLoadPending();
      }
      return false;
    }
  } watch;
  watch.player = p;
  board->installEventFilter(&watch);
  EXPECT_TRUE(p->isLoadPending());
  parent.show();

  ASSERT_TRUE(waitFor([&] { return watch.painted && !p->isLoadPending(); }));
  EXPECT_TRUE(watch.movieWasPending);
  // Then it plays: the first frame on screen, the timer running.
  EXPECT_EQ(p->frameCount(), 3);
  EXPECT_TRUE(p->isAnimating());
  EXPECT_EQ(p->decodeCount(), 1);
  EXPECT_EQ(at(grab(*p), 100, 100), kRed);
}

TEST_F(FlashPlayerTest, QuestionsOpenAPendingMovieAtOnce) {
  // Each question about the movie, asked first thing after setMovie, sees it loaded.
  const std::function<void(FlashPlayer&)> questions[] = {
      [](FlashPlayer& p) { EXPECT_FALSE(p.isEmpty()); },
      [](FlashPlayer& p) { EXPECT_EQ(p.frameCount(), 3); },
      [](FlashPlayer& p) { EXPECT_EQ(p.frameRect(), QRect(0, 50, 200, 100)); },
      [](FlashPlayer& p) { EXPECT_EQ(p.frameDelay(), 50); },
      [](FlashPlayer& p) {
        p.tick();
        EXPECT_EQ(p.currentFrame(), 1);
      },
  };
  for (size_t i = 0; i < std::size(questions); ++i) {
    SCOPED_TRACE(i);
    FlashPlayer p;
    p.resize(200, 200);
    p.setMovie(colours_);
    ASSERT_TRUE(p.isLoadPending());
    questions[i](p);
    EXPECT_FALSE(p.isLoadPending());
  }
}

TEST_F(FlashPlayerTest, TimerRunsOnlyWhileShownAndPlaying) {
  QWidget parent;
  parent.resize(200, 200);
  auto* p = new FlashPlayer(&parent);
  p->setGeometry(0, 0, 200, 200);
  p->setMovie(colours_);
  EXPECT_FALSE(p->isAnimating());  // not shown yet

  parent.show();
  EXPECT_TRUE(p->isAnimating());
  // The real timer moves it on by itself.
  EXPECT_TRUE(waitFor([&] { return p->currentFrame() != 0; }));

  p->setPlaying(false);
  EXPECT_FALSE(p->isAnimating());
  p->setPlaying(true);
  EXPECT_TRUE(p->isAnimating());

  parent.hide();
  EXPECT_FALSE(p->isAnimating());
  parent.show();
  EXPECT_TRUE(p->isAnimating());
  p->hide();
  EXPECT_FALSE(p->isAnimating());
}

// ---- Flash movies -----------------------------------------------------------------------

// A 100 × 50 stage at 10 frames a second on a blue ground (which the control never paints): a
// red 20 × 20 square at y 15 that moves 30 pixels right each frame, from x 10.
const swf::testing::MovingSquare kMovingSquare{QSize(100, 50), 10, kBlue, kRed, 20,
                                               QPoint(10, 15), 30, 3};

QByteArray movingSquare(int frames = 3, swfw::Compression compression = swfw::Compression::None) {
  swf::testing::MovingSquare m = kMovingSquare;
  m.frames = frames;
  return m.movie(compression);
}

// Where the square of frame `frame` lies in the stage.
QRectF squareOn(int frame) { return kMovingSquare.on(frame); }

// The frame our SWF player draws after `steps` steps, as the control should show it.
QImage expectedFrame(const QByteArray& bytes, int steps, QSize size) {
  swf::Player player(swf::loadMovie(bytes).movie);
  for (int i = 0; i < steps; ++i) player.advance();
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  player.render(p, QRectF(QPointF(), QSizeF(size)), false);
  return img;
}

class FlashMovieTest : public FlashPlayerTest {
 protected:
  static QImage grabbed(FlashPlayer& p) {
    return p.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
};

TEST_F(FlashMovieTest, PlaysAMovieLikeAGifWhateverItsNameAndPacking) {
  // Old Data folders hold movies under any extension; the first bytes decide.
  struct Case {
    QString name;
    swfw::Compression compression;
  };
  const Case cases[] = {{"square.swf", swfw::Compression::None},
                        {"Decoration.GIF", swfw::Compression::Zlib},
                        {"square", swfw::Compression::Lzma}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    FlashPlayer p;
    p.resize(200, 100);  // twice the stage
    p.setMovie(write(c.name, movingSquare(3, c.compression)));
    EXPECT_FALSE(p.isEmpty());
    EXPECT_EQ(p.frameCount(), 3);
    EXPECT_EQ(p.frameDelay(), 100);  // the movie's 10 frames a second
    EXPECT_TRUE(p.isPlaying());
    for (int step = 0; step < 4; ++step) {
      const int frame = step % 3;
      SCOPED_TRACE(step);
      EXPECT_EQ(p.currentFrame(), frame);
      const QImage img = grab(p);
      const QPointF centre = squareOn(frame).center() * 2;
      EXPECT_EQ(at(img, centre.x(), centre.y()), kRed);
      // Where the square stands on the other frames, and the stage's corner: nothing, not the
      // stage's blue.
      const QPointF elsewhere = squareOn((frame + 1) % 3).center() * 2;
      EXPECT_EQ(at(img, elsewhere.x(), elsewhere.y()).alpha(), 0);
      EXPECT_EQ(at(img, 2, 2).alpha(), 0);
      EXPECT_EQ(at(img, 197, 97).alpha(), 0);
      p.tick();
    }
  }
}

TEST_F(FlashMovieTest, ShowsTheWholeStageCentredWithTransparentBands) {
  struct Case {
    QSize control;
    QRectF stage;  // where the 100 × 50 stage lands
  };
  const Case cases[] = {
      {{200, 200}, {0, 50, 200, 100}},   // bands above and below
      {{400, 100}, {100, 0, 200, 100}},  // bands left and right
      {{50, 25}, {0, 0, 50, 25}},        // smaller than the stage
  };
  const QString movie = write("square.swf", movingSquare());
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.control.width() << "x" << c.control.height());
    FlashPlayer p;
    p.resize(c.control);
    p.setMovie(movie);
    const QImage img = grab(p);
    const double s = c.stage.width() / 100;
    const QRectF square(c.stage.topLeft() + squareOn(0).topLeft() * s, squareOn(0).size() * s);
    // Anti-aliasing may soften the outermost pixel row; inside and a pixel beyond are exact.
    EXPECT_TRUE(square.adjusted(-1, -1, 1, 1).contains(p.frameRect()));
    EXPECT_TRUE(p.frameRect().contains(square.adjusted(1, 1, -1, -1).toRect()));
    EXPECT_EQ(at(img, square.center().x(), square.center().y()), kRed);
    for (QPointF outside : {square.topLeft() - QPointF(1.5, 1.5), square.bottomRight() + QPointF(1, 1),
                            QPointF(c.stage.left() / 2, c.stage.top() / 2)})
      EXPECT_EQ(at(img, outside.x(), outside.y()).alpha(), 0) << outside.x() << "," << outside.y();
  }
}

TEST_F(FlashMovieTest, AStepRedrawsOnlyWhatMovedAndShowsTheWholeFrameRight) {
  const QByteArray bytes = movingSquare();
  QWidget parent;
  parent.resize(200, 100);
  auto* p = new FlashPlayer(&parent);
  p->setGeometry(0, 0, 200, 100);
  p->setMovie(write("square.swf", bytes));
  p->setPlaying(false);  // only our ticks move it
  PaintRecorder rec;
  p->installEventFilter(&rec);
  parent.show();
  ASSERT_TRUE(waitFor([&] { return !p->isLoadPending() && !rec.painted.isEmpty(); }));
  EXPECT_EQ(grabbed(*p), expectedFrame(bytes, 0, {200, 100}));

  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step);
    waitFor([] { return false; }, 30);
    rec.painted = QRegion();
    p->tick();
    const QRect before = (squareOn((step - 1) % 3).toRect()).adjusted(1, 1, -1, -1);
    const QRect after = (squareOn(step % 3).toRect()).adjusted(1, 1, -1, -1);
    const QRegion changed = p->changedRegion();
    EXPECT_TRUE(changed.contains(QRect(before.topLeft() * 2, before.size() * 2)));
    EXPECT_TRUE(changed.contains(QRect(after.topLeft() * 2, after.size() * 2)));
    // The stage's top and bottom rows hold nothing on any frame.
    EXPECT_FALSE(changed.intersects(QRect(0, 0, 200, 20)));
    EXPECT_FALSE(changed.intersects(QRect(0, 80, 200, 20)));
    ASSERT_TRUE(waitFor([&] { return !rec.painted.isEmpty(); }));
    EXPECT_TRUE(rec.painted.subtracted(changed).isEmpty()) << rec.painted.boundingRect().width();
    // Drawn again only in part, yet exactly the frame the player draws whole.
    EXPECT_EQ(grabbed(*p), expectedFrame(bytes, step, {200, 100}));
    EXPECT_EQ(p->decodeCount(), 1);
  }
}

// Four diamonds (4-pixel outlines, 60 pixels across) at the corners of a 400 × 400 stage, each a
// step of 3 pixels to the right per frame: their slanting edges change in staircases of tiles.
QByteArray movingRings(int frames) {
  swfw::MovieWriter w(QSize(400, 400), 12);
  swfw::Shape ring;
  swfw::LineStyle edge;
  edge.width = 4 * 20;
  edge.color = kBlue;
  ring.lines = {edge};
  ring.line(1).moveTo(30 * 20, 0).lineTo(60 * 20, 30 * 20).lineTo(30 * 20, 60 * 20)
      .lineTo(0, 30 * 20).lineTo(30 * 20, 0);
  w.defineShape(1, 1, ring);
  const QPoint corners[] = {{40, 40}, {300, 40}, {40, 300}, {300, 300}};
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < 4; ++i) {
      swfw::Place p = f == 0 ? swfw::Place::newAt(i + 1, 1) : swfw::Place::modify(i + 1);
      p.matrix = swfw::Matrix::translate((corners[i].x() + 3 * f) * 20, corners[i].y() * 20);
      w.placeObject2(p);
    }
    w.showFrame();
  }
  return w.finish();
}

TEST_F(FlashMovieTest, ScatteredChangesRepaintAsOneRectangleEach) {
  // The window clips every control in front of an animation against each rectangle of its
  // repaint: a diamond's outline changes in dozens of small tiles, repainted as the one
  // rectangle round them, and diamonds far apart stay apart.
  FlashPlayer p;
  p.resize(400, 400);
  const QByteArray bytes = movingRings(3);
  p.setMovie(write("rings.swf", bytes));
  p.setPlaying(false);
  for (int step = 1; step <= 2; ++step) {
    SCOPED_TRACE(step);
    const QImage before = grabbed(p);
    p.tick();
    const QImage after = grabbed(p);
    const QRegion changed = p.changedRegion();
    EXPECT_LE(changed.rectCount(), 4);
    // Every pixel that changed is in it; the middle of the stage, between the rings, is not.
    int stale = 0;
    for (int y = 0; y < after.height(); ++y)
      for (int x = 0; x < after.width(); ++x)
        if (!changed.contains(QPoint(x, y)) && after.pixel(x, y) != before.pixel(x, y)) ++stale;
    EXPECT_EQ(stale, 0);
    EXPECT_FALSE(changed.intersects(QRect(150, 150, 100, 100)));
    EXPECT_EQ(after, expectedFrame(bytes, step, {400, 400}));
  }
}

// A decoration far too heavy for its pace: a star of 100,000 edges turning a little every
// frame at 60 frames a second, so every frame is drawn afresh (a quarter of a second each
// here).
QByteArray heavyMovie(int frames) {
  swfw::MovieWriter w(QSize(400, 300), 60);
  w.defineShape(1, 3, swfw::spikyStar(QPoint(0, 0), 10 * 20, 140 * 20, 100'000,
                                      swfw::FillStyle::solid(kBlue)));
  for (int f = 0; f < frames; ++f) {
    const double a = f * 0.05;
    swfw::Place p = f == 0 ? swfw::Place::newAt(1, 1) : swfw::Place::modify(1);
    p.with(swfw::Matrix{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 200 * 20, 150 * 20});
    w.placeObject2(p);
    w.showFrame();
  }
  return w.finish();
}

TEST_F(FlashMovieTest, AHeavyMovieNeverHoldsTheWindowThread) {
  QWidget parent;
  parent.resize(400, 300);
  auto* p = new FlashPlayer(&parent);
  p->setGeometry(0, 0, 400, 300);
  p->setMovie(write("heavy.swf", heavyMovie(20)));
  parent.show();
  // Opened and drawn on the worker: while it works, the window's thread serves its events.
  ASSERT_TRUE(waitFor([&] { return p->isWorking(); }, 5000));
  bool fired = false, whileWorking = false;
  QTimer::singleShot(0, &parent, [&] {
    fired = true;
    whileWorking = p->isWorking();
  });
  ASSERT_TRUE(waitFor([&] { return fired; }));
  EXPECT_TRUE(whileWorking);

  // It plays, as far as it can: steps that fell due while a frame was drawn are dropped (the
  // worker runs below the window's priority, so on a busy machine this takes a while).
  ASSERT_TRUE(waitFor([&] { return !p->isLoadPending(); }, 30000));
  EXPECT_TRUE(p->isAnimating());
  EXPECT_TRUE(waitFor([&] { return p->droppedFrames() > 0; }, 30000));
  EXPECT_GT(p->currentFrame(), 0);
}

// A movie stepped late runs a few of the steps due (its scripts in each) and drops the rest.
TEST_F(FlashMovieTest, LateStepsAreCaughtUpAFewAtATime) {
  const QByteArray bytes = movingSquare(8);
  FlashPlayer p;
  p.resize(200, 100);
  p.setMovie(write("square.swf", bytes));
  p.setPlaying(false);
  struct Step {
    int due, taken;
  };
  int at = 0;
  for (Step s : {Step{2, 2}, Step{10, FlashPlayer::kMaxCatchUp}, Step{1, 1}}) {
    SCOPED_TRACE(s.due);
    p.tick(s.due);
    at += s.taken;
    EXPECT_EQ(p.currentFrame(), at % 8);
    // Drawn again only where the steps changed something, yet the whole frame is right.
    EXPECT_EQ(grabbed(p), expectedFrame(bytes, at, {200, 100}));
  }
}

TEST_F(FlashMovieTest, PausedPreviewHoldsTheFirstFrameAndANewMoviePlaysAtOnce) {
  // The settings screen's background preview: created holding a movie, playing off.
  QWidget parent;
  parent.resize(200, 100);
  auto* p = new FlashPlayer(&parent);
  p->setGeometry(0, 0, 200, 100);
  p->setMovie(write("Arrow.swf", movingSquare()));
  p->setPlaying(false);
  parent.show();
  ASSERT_TRUE(waitFor([&] { return !p->isLoadPending(); }));
  waitFor([] { return false; }, 350);  // more than three frames' time
  EXPECT_FALSE(p->isAnimating());
  EXPECT_EQ(p->currentFrame(), 0);
  const QPointF first = squareOn(0).center() * 2;
  EXPECT_EQ(at(grab(*p), first.x(), first.y()), kRed);

  // The teacher picks another movie: it plays by itself.
  p->setMovie(write("other.swf", movingSquare(2)));
  EXPECT_TRUE(p->isPlaying());
  ASSERT_TRUE(waitFor([&] { return !p->isLoadPending(); }));
  EXPECT_TRUE(p->isAnimating());
  EXPECT_TRUE(waitFor([&] { return p->currentFrame() == 1; }));
}

TEST_F(FlashMovieTest, DamagedMovieLeavesItEmptyOrShowsTheFramesItHolds) {
  const QByteArray whole = movingSquare(3);
  // The same movie with two frames ends exactly where the third frame's tags begin, but for its
  // End tag: cut there, the three-frame movie has lost its last frame.
  const QByteArray twoFrames = movingSquare(2);
  const QByteArray lostLastFrame = whole.left(twoFrames.size() - 2);
  swfw::MovieWriter noFrames(QSize(100, 50), 10);
  swfw::Shape shape;
  shape.fills = {swfw::FillStyle::solid(kRed)};
  shape.rect(QRect(0, 0, 400, 400), 1);
  noFrames.defineShape(1, 1, shape);

  struct Case {
    const char* what;
    QByteArray bytes;
    int frames;  // 0: empty
  };
  const Case cases[] = {
      {"header cut short", whole.left(12), 0},
      {"garbage after FWS", QByteArray("FWS\x0a", 4) + QByteArray(300, '\xa5'), 0},
      {"CWS body not zlib", QByteArray("CWS\x0a\x00\x10\x00\x00", 8) + QByteArray(100, '\x33'), 0},
      {"ZWS body not LZMA", QByteArray("ZWS\x0d\x00\x10\x00\x00", 8) + QByteArray(100, '\x5a'), 0},
      {"no frame shown before the end", noFrames.finish(swfw::Compression::None, 3), 0},
      {"last frame cut off", lostLastFrame, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget parent;
    parent.resize(200, 100);
    auto* p = new FlashPlayer(&parent);
    p->setGeometry(0, 0, 200, 100);
    p->setMovie(write("damaged.swf", c.bytes));
    parent.show();
    EXPECT_EQ(p->frameCount(), c.frames);
    if (c.frames == 0) {
      EXPECT_TRUE(p->isEmpty());
      EXPECT_FALSE(p->isAnimating());
      p->tick();
      EXPECT_TRUE(allTransparent(grab(*p)));
    } else {
      for (int f = 0; f < 2 * c.frames; ++f) {
        const QPointF centre = squareOn(f % c.frames).center() * 2;
        EXPECT_EQ(at(grab(*p), centre.x(), centre.y()), kRed) << f;
        p->tick();
      }
    }
  }
}

// The program's own decorations, played step by step at the sizes the settings screen's
// preview and the show give them, with the pointer wandering over and off the control as a
// teacher's does: each step draws again only what its movie says changed, yet after many steps
// the frame must be the one the movie draws whole, or moving parts leave stale fragments behind.
TEST_F(FlashMovieTest, ManyPartialStepsEndOnTheFrameDrawnWhole) {
  const QSize sizes[] = {{713, 442},   // the preview at the fixed window's size
                         {1003, 622},  // the preview on a 1920 × 1080 screen
                         {409, 273},   // the preview's corner
                         {1027, 768}};  // the show
  for (const tools::swf_decorations::Decoration& d : tools::swf_decorations::decorations()) {
    const QString movie = write(d.fileName, d.movie);
    for (const QSize& size : sizes) {
      SCOPED_TRACE(::testing::Message() << d.fileName.toStdString() << " at " << size.width()
                                        << "x" << size.height());
      FlashPlayer p;
      p.resize(size);
      p.setMovie(movie);
      p.setPlaying(false);  // only our steps move it
      ASSERT_FALSE(p.isEmpty());
      const bool scripted = p.isScripted();
      for (int step = 0; step < 90; ++step) {
        if (scripted) {
          // A circle through the middle, out past the right edge and back.
          const double a = step * 0.21;
          p.movieInput({MovieInput::Move, QPointF(size.width() * (0.5 + 0.7 * std::cos(a)),
                                                  size.height() * (0.5 + 0.4 * std::sin(a)))});
        }
        p.tick();
      }
      const QImage stepped = grabbed(p);
      // A size change draws the frame whole, at the movie's present state; back at the size,
      // the whole frame is drawn again.
      p.resize(size + QSize(1, 1));
      ASSERT_FALSE(p.isEmpty());
      p.resize(size);
      const QImage whole = grabbed(p);
      ASSERT_EQ(whole.size(), size);
      int stale = 0;
      QRect where;
      for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
          if (stepped.pixel(x, y) != whole.pixel(x, y)) {
            ++stale;
            where |= QRect(x, y, 1, 1);
          }
      EXPECT_EQ(stale, 0) << "within " << where.x() << "," << where.y() << " " << where.width()
                          << "x" << where.height();
    }
  }
}

// The settings screen's preview: a wallpaper over the window's background, the background and
// mouse-move animations over the whole of it and the corner's in its corner. Left to play on
// their beat with the pointer moving over them, what the window shows must stay what a whole
// repaint of it shows: a control repainting its changes must have everything under it and over
// it painted again there, or moving parts leave stale fragments behind.
TEST_F(FlashMovieTest, StackedDecorationsPlayingLeaveNoTraces) {
  std::map<QString, QString> movies;
  for (const tools::swf_decorations::Decoration& d : tools::swf_decorations::decorations())
    movies[d.fileName] = write(d.fileName, d.movie);
  QWidget window;
  window.resize(760, 500);
  QImage ground(window.size(), QImage::Format_RGB32);
  {
    QPainter g(&ground);
    QLinearGradient shade(0, 0, 760, 500);
    shade.setColorAt(0, QColor(22, 58, 96));
    shade.setColorAt(1, QColor(8, 28, 52));
    g.fillRect(ground.rect(), shade);
    g.setBrush(QColor(0, 0, 0, 90));
    g.drawRoundedRect(QRect(20, 20, 720, 460), 8, 8);
  }
  auto* background = new PictureBox(&window);
  background->setGeometry(window.rect());
  background->setPicture(QPixmap::fromImage(ground));
  auto* wallpaper = new PictureBox(&window, PictureBox::Fit::Stretch);
  wallpaper->setGeometry(24, 24, 713, 442);
  const QRect preview = wallpaper->geometry();
  QImage wall(64, 48, QImage::Format_RGB32);
  wall.fill(QColor(90, 120, 60));
  wallpaper->setPicture(QPixmap::fromImage(wall));
  struct Layer {
    const char* movie;
    QRect place;
  };
  const Layer layers[] = {{"Arrow.swf", preview},
                          {"Sao bang.swf", preview},
                          {"Hoa huong duong.swf", QRect(preview.right() + 1 - 409,
                                                        preview.bottom() + 1 - 273, 409, 273)}};
  std::vector<FlashPlayer*> players;
  for (const Layer& l : layers) {
    auto* p = new FlashPlayer(&window);
    p->setGeometry(l.place);
    p->setMovie(movies[QString::fromUtf8(l.movie)]);
    players.push_back(p);
  }
  window.show();
  ASSERT_TRUE(waitFor([&] {
    return std::all_of(players.begin(), players.end(),
                       [](FlashPlayer* p) { return !p->isLoadPending() && p->isAnimating(); });
  }));
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; clock.elapsed() < 2500; ++i) {
    const double a = i * 0.08;
    QCursor::setPos(window.mapToGlobal(QPoint(380 + int(300 * std::cos(a)), 250 + int(180 * std::sin(a)))));
    waitFor([] { return false; }, 20);
  }
  for (FlashPlayer* p : players) p->setPlaying(false);
  waitFor([&] {
    return std::none_of(players.begin(), players.end(), [](FlashPlayer* p) { return p->isWorking(); });
  });
  waitFor([] { return false; }, 200);
  const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage whole = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), whole.size());
  int stale = 0;
  QRect where;
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x)
      if (shown.pixel(x, y) != whole.pixel(x, y)) {
        ++stale;
        where |= QRect(x, y, 1, 1);
      }
  EXPECT_EQ(stale, 0) << "within " << where.x() << "," << where.y() << " " << where.width() << "x"
                      << where.height();
}

TEST_F(FlashPlayerTest, ClicksGoToWhatLiesBehind) {
  QWidget parent;
  parent.resize(200, 200);
  auto* button = new QPushButton(&parent);
  button->setGeometry(0, 0, 200, 200);
  auto* p = new FlashPlayer(&parent);
  p->setGeometry(0, 0, 200, 200);
  p->setMovie(colours_);
  p->raise();
  EXPECT_EQ(parent.childAt(100, 100), button);
}

}  // namespace
}  // namespace kc
