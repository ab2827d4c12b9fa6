// The minimised show on a real X server: another program's window covers it, the tick brings
// it back in front, its colour key shows that window through and lets its clicks through, it
// moves when dragged by its picture, and a real double-click brings the show back.

#include "core/twips.h"
#include "core/window_names.h"
#include "shell/minimize_form.h"
#include "shell/shell_windows.h"
#include "show/form1.h"
#include "show/show_windows.h"
#include "core/picture_box.h"
#include "core/testing/temp_program.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#ifdef KELVORA_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace kc::testing {
namespace {

constexpr QRgb kKey = qRgb(204, 204, 255);
constexpr QRgb kBlock = qRgb(200, 30, 30);
constexpr QRgb kOther = qRgb(20, 180, 20);

// Another program's window: plain green, counting the presses it gets.
class OtherWindow : public QWidget {
 public:
  OtherWindow() {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(kOther));
    setPalette(p);
    setAutoFillBackground(true);
  }
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

QRgb screenPixel(QPoint global) {
  QCoreApplication::processEvents();
  QTest::qWait(150);
  const QImage shot =
      QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage();
  return shot.pixel(0, 0);
}

bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 &&
         std::abs(qBlue(a) - qBlue(b)) < 24;
}

// Real mouse input through the X server.
bool xdotool(const QStringList& args) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  if (tool.isEmpty()) return false;
  QProcess p;
  p.start(tool, args);
  const bool ok = p.waitForFinished(10000) && p.exitCode() == 0;
  QCoreApplication::processEvents();
  QTest::qWait(150);
  return ok;
}

// The stacking of the top-level windows as the X server holds it, bottom to top, asked on a
// connection of our own: a request Qt still keeps in its buffer has not happened yet.
QList<quint32> serverStacking() {
  QList<quint32> order;
#ifdef KELVORA_HAVE_XCB
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return order;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  if (xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) order << children[i];
    free(tree);
  }
  xcb_disconnect(c);
#endif
  return order;
}

QStringList at(QPoint global) {
  return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

TEST(MinimisedOnScreen, StaysInFrontShowsThroughItsKeyAndComesBackOnADoubleClick) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb"))
    GTEST_SKIP() << "needs an X server (run under xvfb-run)";
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    GTEST_SKIP() << "xdotool is not installed";
  TempProgram tp;
  registerShellWindows(*tp.program);
  registerShowWindows(*tp.program);
  // The show reads only the puzzle's path from the menu.
  tp.program->registerWindow(windows::kMenu, [](Program& p) { return new Window(p, windows::kMenu); });
  // A picture of a red block on the colour key (Qt writes no GIF; the loader goes by content).
  QImage pic(60, 40, QImage::Format_RGB32);
  pic.fill(kKey);
  for (int y = 10; y < 30; ++y)
    for (int x = 20; x < 50; ++x) pic.setPixel(x, y, kBlock);
  ASSERT_TRUE(pic.save(tp.path(u"\\Data\\Value\\c.gif"), "PNG"));
  PuzzleFixture puzzle;
  puzzle.answers = {"ABC", "DEF", "GHI"};
  tp.program->window(windows::kMenu)->setProperty("path", tp.writePuzzle("p.txt", puzzle));
  auto* show = qobject_cast<Form1*>(tp.program->show(windows::kShow));
  ASSERT_NE(show, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(show));

  show->openClosePanel();
  show->minimise();
  QPointer<MinimizeForm> m = tp.program->loaded<MinimizeForm>(windows::kMinimised);
  ASSERT_TRUE(m);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
  m->timer1()->stop();  // held while another window comes in front
  const QPoint origin = m->pos();
  const QPoint keyPixel = origin + QPoint(5, 5);
  const QPoint blockPixel = origin + QPoint(35, 20);

  // Another program comes to the front over the small window.
  OtherWindow other;
  other.setGeometry(QRect(origin - QPoint(50, 50), QSize(200, 150)));
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  other.raise();
  EXPECT_TRUE(near(screenPixel(blockPixel), kOther));

  // The program idles in its event loop, as it does while the show is put aside, and its own
  // timer ticks.
  m->timer1()->start();
  QEventLoop idle;
  QTimer::singleShot(300, &idle, &QEventLoop::quit);
  idle.exec();
#ifdef KELVORA_HAVE_XCB
  // The idle program's tick alone must reach the server: nothing else talks to it meanwhile.
  const QList<quint32> stacking = serverStacking();
  EXPECT_GT(stacking.indexOf(quint32(m->winId())), stacking.indexOf(quint32(other.winId())));
#endif
  EXPECT_TRUE(near(screenPixel(blockPixel), kBlock));
  EXPECT_TRUE(near(screenPixel(keyPixel), kOther)) << "the colour key shows what lies behind";
  EXPECT_EQ(m->pos(), origin);

  // A click on the key goes to the window behind; a click on the block does not.
  ASSERT_TRUE(xdotool(at(keyPixel) << QStringLiteral("click") << QStringLiteral("1")));
  EXPECT_EQ(other.presses, 1);
  ASSERT_TRUE(xdotool(at(blockPixel) << QStringLiteral("click") << QStringLiteral("1")));
  EXPECT_EQ(other.presses, 1);

  // Dragged by its picture (the press comes late enough not to make a double-click).
  QTest::qWait(QApplication::doubleClickInterval() + 100);
  ASSERT_TRUE(xdotool(at(blockPixel) << QStringLiteral("mousedown") << QStringLiteral("1")));
  ASSERT_TRUE(xdotool(at(blockPixel + QPoint(-40, -60))));
  ASSERT_TRUE(xdotool(at(blockPixel + QPoint(-80, -120))));
  ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->pos(), origin + QPoint(-80, -120));

  // A real double-click on the picture brings the show back.
  const QPoint moved = m->pos() + QPoint(35, 20);
  ASSERT_TRUE(xdotool(at(moved) << QStringLiteral("click") << QStringLiteral("--repeat")
                                << QStringLiteral("2") << QStringLiteral("--delay")
                                << QStringLiteral("80") << QStringLiteral("1")));
  EXPECT_FALSE(tp.program->isLoaded(windows::kMinimised));
  EXPECT_TRUE(show->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(m.isNull());
  if (const QString keep = qEnvironmentVariable("KELVORA_SHOT"); !keep.isEmpty())
    QGuiApplication::primaryScreen()->grabWindow(0).save(keep);
}

}  // namespace
}  // namespace kc::testing
