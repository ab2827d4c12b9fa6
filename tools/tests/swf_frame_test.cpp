// kelvora-swf-frame run as a teacher's helper or a test would run it: a frame of a fixture movie
// becomes a PNG with the pixels its geometry predicts; bad arguments and bad movies give a
// message and a non-zero exit, and no picture.

#include "swf/tests/swf_fixtures.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kc {
namespace {

const QColor kGround(20, 40, 160);
const QColor kSquare(230, 30, 30);

// A 40 × 30 stage on a blue ground: a red 10 × 10 square at (5, 10) on frame 1, moved 20
// pixels right on frame 2.
const swf::testing::MovingSquare kTwoFrames{QSize(40, 30), 12, kGround, kSquare, 10,
                                            QPoint(5, 10), 20, 2};

class SwfFrameTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    movie_ = write("two frames.swf", kTwoFrames.movie());
  }

  QString write(const QString& name, const QByteArray& bytes) {
    QFile f(dir_.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }

  struct Outcome {
    int exitCode = -1;
    QString error;
  };
  Outcome run(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(KELVORA_SWF_FRAME), args);
    if (!p.waitForFinished(30000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError())};
  }

  QTemporaryDir dir_;
  QString movie_;
};

TEST_F(SwfFrameTool, RendersTheAskedFrameWhereGeometryPutsIt) {
  struct Case {
    QStringList size;  // WIDTH HEIGHT, or none for the stage size
    int frame;
    QSize image;
    QRect stage;  // where the 40 × 30 stage lands in the image
  };
  const Case cases[] = {
      {{}, 1, {40, 30}, {0, 0, 40, 30}},
      {{}, 2, {40, 30}, {0, 0, 40, 30}},
      {{"80", "120"}, 2, {80, 120}, {0, 30, 80, 60}},   // taller: bands above and below
      {{"200", "60"}, 1, {200, 60}, {60, 0, 80, 60}},   // wider: bands left and right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "frame " << c.frame << " at " << c.image.width());
    const QString out = dir_.filePath(QStringLiteral("frame.png"));
    QFile::remove(out);
    const Outcome o = run(QStringList{movie_, QString::number(c.frame), out} + c.size);
    ASSERT_EQ(o.exitCode, 0) << o.error.toStdString();
    const QImage img(out);
    ASSERT_EQ(img.size(), c.image);
    const double s = c.stage.width() / 40.0;
    const QRectF square(c.stage.topLeft() + QPointF(5 + 20 * (c.frame - 1), 10) * s,
                        QSizeF(10, 10) * s);
    auto pixel = [&](QPointF p) { return img.pixelColor(int(p.x()), int(p.y())); };
    EXPECT_EQ(pixel(square.center()), kSquare);
    EXPECT_EQ(pixel(square.topLeft() + QPointF(0.5, 0.5)), kSquare);
    EXPECT_EQ(pixel(square.bottomRight() - QPointF(0.5, 0.5)), kSquare);
    // Just outside the square and where the other frame has it: the stage's ground.
    EXPECT_EQ(pixel(square.topLeft() - QPointF(1, 1)), kGround);
    EXPECT_EQ(pixel(square.bottomRight() + QPointF(1, 1)), kGround);
    const QPointF other(square.center().x() + (c.frame == 1 ? 20 : -20) * s, square.center().y());
    EXPECT_EQ(pixel(other), kGround);
    // The bands beside a stage of another aspect hold nothing.
    // A band above or beside the stage is see-through.
    if (c.stage.top() > 0 || c.stage.left() > 0) {
      EXPECT_EQ(pixel({1, 1}).alpha(), 0);
    }
  }
}

TEST_F(SwfFrameTool, RefusesBadArgumentsAndMoviesWithAMessage) {
  const QString out = dir_.filePath(QStringLiteral("never.png"));
  const QString garbage = write("garbage.swf", QByteArray("FWS\x0a", 4) + QByteArray(100, '\x7f'));
  const QString text = write("notes.swf", "not a movie at all\n");
  struct Case {
    const char* what;
    QStringList args;
    int exitCode;
  };
  const Case cases[] = {
      {"no arguments", {}, 2},
      {"size without height", {movie_, "1", out, "80"}, 2},
      {"frame 0", {movie_, "0", out}, 2},
      {"frame not a number", {movie_, "first", out}, 2},
      {"width 0", {movie_, "1", out, "0", "60"}, 2},
      {"height too large", {movie_, "1", out, "100", "100000"}, 2},
      {"frame past the end", {movie_, "3", out}, 1},
      {"missing movie", {dir_.filePath("missing.swf"), "1", out}, 1},
      {"garbage after FWS", {garbage, "1", out}, 1},
      {"not a movie", {text, "1", out}, 1},
      {"output cannot be written", {movie_, "1", dir_.filePath("no/such/folder/x.png")}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = run(c.args);
    EXPECT_EQ(o.exitCode, c.exitCode);
    EXPECT_FALSE(o.error.trimmed().isEmpty());
    EXPECT_FALSE(QFile::exists(out));
  }
}

}  // namespace
}  // namespace kc
