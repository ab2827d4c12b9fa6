// A presenter remote on a real X server: keys typed through the server from the moment the
// show opens, with no click on it first, reach the board.

#include "core/window_names.h"
#include "show/letter_cell.h"
#include "show/tests/show_fixture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

namespace kc::testing {
namespace {

using KeysScreen = ShowTest;

// Key presses through the X server, as a USB remote's would arrive: to the focused window.
bool typeKeys(const QStringList& keys) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  if (tool.isEmpty()) return false;
  QProcess p;
  p.start(tool, QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")}
                    << keys);
  const bool ok = p.waitForFinished(10000) && p.exitCode() == 0;
  QTest::qWait(250);
  return ok;
}

TEST_F(KeysScreen, RemoteKeysRunTheShowFromTheFirstPress) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb"))
    GTEST_SKIP() << "needs an X server (run under xvfb-run)";
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "xdotool is not installed";
  // The menu had the focus, as when the teacher picked the puzzle there.
  Window* m = menu();
  m->resize(300, 200);
  m->show();
  m->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(m));

  Form1* f = open(simplePuzzle(4));
  m->hide();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f)) << "the show takes the focus when it opens";

  ASSERT_TRUE(typeKeys({QStringLiteral("Next"), QStringLiteral("Next"), QStringLiteral("Return")}));
  EXPECT_EQ(f->highlightedRow(), 2);
  EXPECT_EQ(f->currentRow(), 2);
  // The remote's "next" while the question is up: the right verdict.
  ASSERT_TRUE(typeKeys({QStringLiteral("Next")}));
  EXPECT_FALSE(f->cell(2, 1)->isMasked());
  ASSERT_TRUE(typeKeys({QStringLiteral("BackSpace")}));
  EXPECT_TRUE(f->cell(2, 1)->isMasked());

  // Black screen: what the projector shows is black, and back.
  ASSERT_TRUE(typeKeys({QStringLiteral("b")}));
  ASSERT_TRUE(f->isBlanked());
  const QRect cell = f->cell(1, 1)->geometry();
  QImage shot = f->screen()->grabWindow(0, f->x(), f->y(), f->width(), f->height()).toImage();
  EXPECT_EQ(shot.pixelColor(cell.center()), QColor(Qt::black));
  ASSERT_TRUE(typeKeys({QStringLiteral("period")}));
  EXPECT_FALSE(f->isBlanked());
  shot = f->screen()->grabWindow(0, f->x(), f->y(), f->width(), f->height()).toImage();
  EXPECT_NE(shot.pixelColor(cell.topLeft() + QPoint(3, 3)), QColor(Qt::black));
}

}  // namespace
}  // namespace kc::testing
