// kelvora-swf-trace run as a developer runs it on a movie file: the trace lines on standard
// output in order, the pointer moved by --mouse before the frame it names, and unreadable
// movies, bad arguments and runaway scripts reported with their exit status.

#include "swf/avm1/tests/script_support.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kc {
namespace {

using swf::avm1::testing::code;

class SwfTraceTool : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  QString write(const QString& name, const QByteArray& bytes) {
    QFile f(dir_.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
  }

  struct Outcome {
    int exitCode = -1;
    QStringList lines;
    QString error;
  };
  Outcome run(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(KELVORA_SWF_TRACE), args);
    if (!p.waitForFinished(30000)) return {};
    Outcome o;
    o.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    o.lines = out.split('\n');
    if (!o.lines.isEmpty() && o.lines.last().isEmpty()) o.lines.removeLast();
    o.error = QString::fromLocal8Bit(p.readAllStandardError());
    return o;
  }

  QTemporaryDir dir_;
};

// A clip that reports the pointer on every mouseMove, and a root that counts its frames.
QByteArray followerMovie() {
  swfw::MovieWriter w = swf::avm1::testing::clipMovieWriter(6);
  w.placeObject2(swfw::Place::newAt(1, swf::avm1::testing::kDot).withName("dot").withActions(
      {{0x8, 0, code(R"(
push "pointer at "
push "_root"
getvariable
push "_xmouse"
getmember
add2
push ","
add2
push "_root"
getvariable
push "_ymouse"
getmember
add2
trace
)")}}));
  w.doActionBytes(code("push \"frame \"\npush \"_currentframe\"\ngetvariable\nadd2\ntrace"));
  w.showFrame();
  w.doActionBytes(code("push \"frame \"\npush \"_currentframe\"\ngetvariable\nadd2\ntrace"));
  w.showFrame();
  w.doActionBytes(code("push \"Héllo \\u1EA1 \"\npush \"_currentframe\"\ngetvariable\nadd2\ntrace\nstop"));
  w.showFrame();
  return w.finish(swfw::Compression::Zlib);
}

TEST_F(SwfTraceTool, PrintsTraceLinesWithThePointerMovedBeforeItsFrame) {
  const QString movie = write("follower.swf", followerMovie());
  const Outcome o = run({movie, "4", "--mouse", "30,40@2", "--mouse", "7,8@3"});
  EXPECT_EQ(o.exitCode, 0) << o.error.toStdString();
  EXPECT_EQ(o.lines, QStringList({"frame 1", "pointer at 30,40", "frame 2", "pointer at 7,8",
                                  "Héllo ạ 3"}));
}

TEST_F(SwfTraceTool, PlaysOnlyTheFramesAsked) {
  const QString movie = write("follower.swf", followerMovie());
  EXPECT_EQ(run({movie, "1"}).lines, QStringList({"frame 1"}));
}

TEST_F(SwfTraceTool, ReportsWhatItCannotDo) {
  const QString good = write("follower.swf", followerMovie());
  const QString text = write("notes.swf", "these are not the bytes of a movie");
  struct Case {
    QStringList args;
    int exitCode;
    const char* inError;
  };
  const Case cases[] = {
      {{dir_.filePath("missing.swf"), "3"}, 1, "cannot read"},
      {{text, "3"}, 1, "not a Flash movie"},
      {{good}, 1, "usage"},
      {{good, "zero"}, 1, "usage"},
      {{good, "3", "--mouse", "30"}, 1, "usage"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.exitCode, c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_TRUE(o.error.contains(QLatin1String(c.inError))) << o.error.toStdString();
  }
}

TEST_F(SwfTraceTool, RunawayScriptsStopWithTheirReason) {
  swfw::MovieWriter w(QSize(100, 100), 12, 7);
  w.doActionBytes(code("push \"before\"\ntrace\nloop:\njump loop"));
  w.showFrame();
  const Outcome o = run({write("loop.swf", w.finish()), "3"});
  EXPECT_EQ(o.exitCode, 2);
  EXPECT_EQ(o.lines, QStringList({"before"}));
  EXPECT_FALSE(o.error.isEmpty());
}

}  // namespace
}  // namespace kc
