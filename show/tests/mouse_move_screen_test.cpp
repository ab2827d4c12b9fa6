// The show's mouse-move movie on a real X screen: it follows the pointer that xdotool moves,
// while the row numbers and the verdict buttons under it still take xdotool's clicks.

#include "core/data_folder.h"
#include "core/display_prefs.h"
#include "core/picture_box.h"
#include "core/players/flash_player.h"
#include "core/text/vn_label.h"
#include "show/tests/show_fixture.h"
#include "tools/swf_decorations.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

namespace kc::testing {
namespace {

bool xdotool(const QStringList& args) {
  QProcess p;
  p.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), args);
  return p.waitForFinished(10000) && p.exitCode() == 0;
}

// The pointer moved by the X server to a point of `w`, in a few steps as a hand moves it.
bool movePointer(QWidget* w, QPoint at) {
  const QPoint to = w->mapToGlobal(at);
  const QPoint from = QCursor::pos();
  for (int i = 1; i <= 4; ++i) {
    const QPoint p = from + (to - from) * i / 4;
    if (!xdotool({"mousemove", QString::number(p.x()), QString::number(p.y())})) return false;
    QTest::qWait(60);
  }
  return true;
}

bool clickAt(const QWidget* w) {
  const QPoint at = w->mapToGlobal(w->rect().center());
  const bool ok = xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
  QTest::qWait(400);
  return ok;
}

double distance(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

class MouseMoveScreen : public ShowTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
      GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
      GTEST_SKIP() << "xdotool is not installed";
    writeFile(tp.path(kDisplayPrefsFile), eightBit({"0", "0", "0"}));  // the fixed window
    for (const auto& d : tools::swf_decorations::decorations())
      if (d.folder == tools::swf_decorations::Decoration::MouseMove)
        writeFile(tp.path(data::kMouseFlashFolder.toString() + d.fileName), d.movie);
    writeFile(tp.path(data::kMouseFlashSelected), eightBit({"Sao bang.swf"}));
  }
};

TEST_F(MouseMoveScreen, TheCometFollowsThePointerAndTheBoardKeepsItsClicks) {
  Form1* f = open(simplePuzzle(4));
  f->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  FlashPlayer* movie = f->mmFlash();
  ASSERT_TRUE(movie->isScripted());
  // The comet comes to rest just below and right of the pointer; its stars fade behind it.
  const QPoint stops[] = {{250, 200}, {800, 560}, {150, 600}};
  for (const QPoint& at : stops) {
    SCOPED_TRACE(::testing::Message() << at.x() << "," << at.y());
    ASSERT_TRUE(movePointer(f, at));
    QTest::qWait(2500);
    const QRect shown = movie->frameRect();
    ASSERT_FALSE(shown.isEmpty());
    const QPoint inShow = movie->mapTo(f, shown.center());
    EXPECT_LT(distance(inShow, at), 90) << inShow.x() << "," << inShow.y();
    EXPECT_LT(shown.width(), 260);  // the comet alone, not a trail across the board
  }
  if (const QString keep = qEnvironmentVariable("KELVORA_SHOT"); !keep.isEmpty())
    f->screen()->grabWindow(0, f->x(), f->y(), f->width(), f->height()).save(keep);

  // Row number and verdict button under the movie take the clicks as ever.
  ASSERT_TRUE(clickAt(f->rowLabel(2)));
  EXPECT_TRUE(f->questionUp());
  EXPECT_EQ(f->currentRow(), 2);
  ASSERT_TRUE(clickAt(f->rightButton(2)));
  ASSERT_FALSE(f->log().empty());
  EXPECT_EQ(f->log().back().kind, Form1::LogEntry::Kind::Right);
  EXPECT_EQ(f->log().back().row, 2);
  // And the comet came along to where the clicks were.
  QTest::qWait(2500);
  const QPoint button = f->rightButton(2)->geometry().center();
  EXPECT_LT(distance(movie->mapTo(f, movie->frameRect().center()), button), 90);
}

}  // namespace
}  // namespace kc::testing
