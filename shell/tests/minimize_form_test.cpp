// The minimised show: its picture, shape and place, the stay-on-top tick, and the two ways
// back to the show (double-click, and closing the small window by other means).

#include "core/text/vn_label.h"
#include "core/twips.h"
#include "core/window_names.h"
#include "shell/minimize_form.h"
#include "core/picture_box.h"
#include "show/show_windows.h"
#include "show/tests/game_state.h"
#include "shell/tests/shell_fixture.h"

#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace kc::testing {
namespace {

constexpr QRgb kKey = qRgb(204, 204, 255);

class Minimised : public ShellTest {
 protected:
  Minimised() {
    registerShowWindows(program());
    // Only what the show reads of the menu matters here, not its look or fade.
    registerStandIn(windows::kMenu);
  }
  Window* menuWindow() { return program().window(windows::kMenu); }

  // A c.gif: a coloured block on the colour key, with a one-pixel hole of key in it (PNG
  // content: Qt writes no GIF, and the loader goes by content).
  void writeShapedPicture(QSize size, QRect block) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(kKey);
    for (int y = block.top(); y <= block.bottom(); ++y)
      for (int x = block.left(); x <= block.right(); ++x) img.setPixel(x, y, qRgb(200, 30, 30));
    img.setPixel(block.center(), kKey);
    ASSERT_TRUE(img.save(tp.path(u"\\Data\\Value\\c.gif"), "PNG"));
  }

  Form1* openShow() {
    menuWindow()->setProperty("path", tp.writePuzzle(QStringLiteral("p.txt"), puzzle()));
    return qobject_cast<Form1*>(program().show(windows::kShow));
  }
  static PuzzleFixture puzzle() {
    PuzzleFixture p;
    p.rows = 4;
    p.answers = {"HANOI", "HUE", "VINH", "CAMAU"};
    p.questions = {"Q1", "Q2", "Q3", "Q4"};
    p.specials = {1, 2, 3, 4};
    return p;
  }
  MinimizeForm* minimise(Form1* f) {
    f->toggleSidePanel();
    f->openClosePanel();
    QTest::mouseClick(f->outcmd1(), Qt::LeftButton, {}, f->outcmd1()->rect().center());
    return program().loaded<MinimizeForm>(windows::kMinimised);
  }
};

TEST_F(Minimised, TakesItsPictureSizeShapeAndPlace) {
  writeShapedPicture({60, 40}, QRect(10, 5, 30, 20));
  MinimizeForm* m = minimise(openShow());
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->isVisible());
  EXPECT_EQ(m->size(), QSize(60, 40));
  EXPECT_EQ(m->image1()->geometry(), QRect(0, 0, 60, 40));
  const QSize screen = twips::screenSize();
  EXPECT_EQ(m->pos(), QPoint(twips::toPixels(screen.width() - 900),
                             twips::toPixels(screen.height() - 2 * 600)));
  // Only the block shows and takes clicks; the key colour around it and in its hole does not.
  QRegion block(QRect(10, 5, 30, 20));
  block -= QRegion(QRect(QRect(10, 5, 30, 20).center(), QSize(1, 1)));
  EXPECT_EQ(m->mask(), block);
  EXPECT_TRUE(m->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(m->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(m->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(m->testAttribute(Qt::WA_ShowWithoutActivating));
}

// Without a usable "c.gif" the window still has something to double-click.
TEST_F(Minimised, FallsBackToItsOwnPicture) {
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"missing", [&] { QFile::remove(tp.path(u"\\Data\\Value\\c.gif")); }},
      {"not a picture",
       [&] { writeFile(tp.path(u"\\Data\\Value\\c.gif"), "GIF89a but nothing else"); }},
      {"all colour key", [&] { TempProgram::writePicture(tp.path(u"\\Data\\Value\\c.gif"), 30, 30, kKey); }},
  };
  for (const auto& [name, spoil] : cases) {
    SCOPED_TRACE(name);
    spoil();
    Form1* f = openShow();
    MinimizeForm* m = minimise(f);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->size(), QSize(47, 48));
    EXPECT_FALSE(m->mask().isEmpty());
    EXPECT_EQ(m->mask(), MinimizeForm::visibleRegion(MinimizeForm::builtinPicture().toImage()));
    // The built-in picture has see-through corners.
    EXPECT_FALSE(m->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(m->mask().contains(QPoint(23, 24)));
    m->restoreShow();
    runDeferredDeletes();
  }
}

TEST_F(Minimised, TickKeepsItVisibleWhereItIs) {
  writeShapedPicture({60, 40}, QRect(10, 5, 30, 20));
  MinimizeForm* m = minimise(openShow());
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->timer1()->isActive());
  EXPECT_EQ(m->timer1()->interval(), 50);
  m->move(100, 120);  // dragged by the teacher
  m->hide();
  m->timer1Tick();
  EXPECT_TRUE(m->isVisible());
  EXPECT_EQ(m->pos(), QPoint(100, 120));
  EXPECT_EQ(m->size(), QSize(60, 40));
}

// However the small window goes, the show comes back as the class left it.
TEST_F(Minimised, DoubleClickAndCloseBothBringTheShowBackAsItWas) {
  const std::pair<const char*, std::function<void(MinimizeForm*)>> ways[] = {
      {"double-click",
       [](MinimizeForm* m) {
         QTest::mouseDClick(m->image1(), Qt::LeftButton, {}, QPoint(20, 20));
       }},
      {"closed by other means (Alt+F4)", [](MinimizeForm* m) { EXPECT_TRUE(m->close()); }},
  };
  for (const auto& [name, leave] : ways) {
    SCOPED_TRACE(name);
    Form1* f = openShow();
    f->chooseRow(1);
    while (f->timer(1)->isActive()) f->timer1Tick();
    while (f->timer(3)->isActive()) f->timer3Tick();
    for (int i = 0; i < 4; ++i) f->timer4Tick();
    f->rightVerdict(2);
    f->wrongVerdict(3);
    f->chooseRow(4);
    while (f->timer(3)->isActive()) f->timer3Tick();
    f->timer4Tick();
    const QStringList before = gameState(f);
    ASSERT_TRUE(before.contains(QStringLiteral("seconds 29")));

    QPointer<MinimizeForm> m = minimise(f);
    ASSERT_TRUE(m);
    EXPECT_FALSE(f->isVisible());
    leave(m);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(program().loaded<Form1>(windows::kShow), f);
    EXPECT_FALSE(program().isLoaded(windows::kMinimised));
    EXPECT_EQ(gameState(f), before);
    EXPECT_EQ(f->sidePanelState(), 1);
    runDeferredDeletes();
    EXPECT_TRUE(m.isNull());
    f->exitShow();
    runDeferredDeletes();
  }
}

// A small window left behind by a show that went away brings the menu back, never nothing.
TEST_F(Minimised, WithoutTheShowTheMenuComesBack) {
  Form1* f = openShow();
  MinimizeForm* m = minimise(f);
  ASSERT_NE(m, nullptr);
  program().unload(windows::kShow);
  menuWindow()->hide();
  m->restoreShow();
  EXPECT_TRUE(menuWindow()->isVisible());
  EXPECT_FALSE(program().isLoaded(windows::kMinimised));
}

TEST_F(Minimised, ProgramEndClosesItWithoutBringingTheShowBack) {
  Form1* f = openShow();
  QPointer<MinimizeForm> m = minimise(f);
  ASSERT_TRUE(m);
  QPointer<Form1> show = f;
  program().end();
  runDeferredDeletes();
  EXPECT_TRUE(m.isNull());
  EXPECT_TRUE(show.isNull());
  EXPECT_FALSE(program().isLoaded(windows::kShow));
}

}  // namespace
}  // namespace kc::testing
