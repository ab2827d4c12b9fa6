// A laptop with a projector, as two X screens: the show fills the projector, the presenter
// console opens on the laptop's screen, the projector never shows the console, and a verdict
// clicked in the console changes the board the class sees.

#include "core/display_prefs.h"
#include "core/window_names.h"
#include "show/letter_cell.h"
#include "show/presenter_console.h"
#include "show/tests/show_fixture.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

namespace kc::testing {
namespace {

class ConsoleScreen : public ShowTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
      GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    if (QGuiApplication::screens().size() != 2)
      GTEST_SKIP() << "needs two screens";
    laptop = QGuiApplication::screens()[0];
    projector = QGuiApplication::screens()[1];
  }

  static PuzzleFixture puzzle() {
    PuzzleFixture p;
    p.rows = 3;
    p.answers = {"HANOI", "HUE", "VINH"};
    p.questions = {"Q1", "Q2", "Q3"};
    p.specials = {1, 2, 3};
    return p;
  }

  // Pixels of the console's own background colour in a screen's picture.
  static int consolePixels(const QImage& shot) {
    int n = 0;
    for (int y = 0; y < shot.height(); y += 2)
      for (int x = 0; x < shot.width(); x += 2) n += shot.pixelColor(x, y) == QColor(0x1c, 0x22, 0x30);
    return n;
  }

  static QImage shoot(QScreen* s) {
    QCoreApplication::processEvents();
    QTest::qWait(300);
    return s->grabWindow(0).toImage();
  }

  QScreen* laptop = nullptr;
  QScreen* projector = nullptr;
};

TEST_F(ConsoleScreen, ShowOnTheProjectorConsoleOnTheLaptop) {
  writeFile(tp.path(kDisplayPrefsFile), eightBit({"1", "0", "1"}));  // as delivered
  tp.setSetting(1, QStringLiteral("16777215"));  // white cells
  tp.setSetting(2, QStringLiteral("0"));         // black letters
  Form1* f = open(puzzle());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  EXPECT_EQ(f->screen(), projector);
  EXPECT_EQ(f->geometry(), QRect(0, 0, 1920, 1080));
  ASSERT_NE(picshow(), nullptr);
  EXPECT_EQ(picshow()->screen(), projector) << "a picture question shows to the class";

  auto* c = tp.program->loaded<PresenterConsole>(windows::kConsole);
  ASSERT_NE(c, nullptr) << "opened with the show";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
  EXPECT_EQ(c->screen(), laptop);
  EXPECT_TRUE(laptop->geometry().contains(c->geometry()));

  const QImage projectorBefore = shoot(projector);
  const QImage laptopShot = shoot(laptop);
  if (const QString keep = qEnvironmentVariable("KELVORA_SHOT"); !keep.isEmpty()) {
    projectorBefore.save(keep + QStringLiteral("-projector.png"));
    laptopShot.save(keep + QStringLiteral("-laptop.png"));
  }
  EXPECT_GT(consolePixels(laptopShot), 1280 * 800 / 4 / 8) << "the console fills the laptop";
  EXPECT_EQ(consolePixels(projectorBefore), 0) << "the class never sees the console";

  // The teacher presents row 2 and judges it right, all from the console.
  QTableWidget* rows = c->rows();
  const QRect cellRect = rows->visualRect(rows->model()->index(1, 0));
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, cellRect.center());
  QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, cellRect.center());
  ASSERT_EQ(f->currentRow(), 2);
  QTest::mouseClick(c->button(PresenterConsole::Button::Right), Qt::LeftButton);
  EXPECT_FALSE(f->cell(2, 1)->isMasked());

  // Row 2's first cell on the projector now shows its letter: ink where the mask was.
  const QImage projectorAfter = shoot(projector);
  const QRect cell = f->cell(2, 1)->geometry().adjusted(4, 4, -4, -4);
  int changed = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x)
      changed += projectorBefore.pixelColor(x, y) != projectorAfter.pixelColor(x, y);
  EXPECT_GT(changed, 50) << "the letter H replaced the mask";
  EXPECT_EQ(consolePixels(projectorAfter), 0);

  // Row 3 has a picture: presented from the console, it opens where the class sees it.
  TempProgram::writePicture(tp.puzzleFolder() + QStringLiteral("/image3.jpg"), 400, 300,
                            qRgb(0, 200, 0));
  const QRect third = rows->visualRect(rows->model()->index(2, 0));
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, third.center());
  QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, third.center());
  ASSERT_EQ(f->currentRow(), 3);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(picshow()));
  EXPECT_EQ(picshow()->screen(), projector);
  EXPECT_EQ(c->screen(), laptop);
}

TEST_F(ConsoleScreen, ScreensChangingMoveTheShowAndTheConsole) {
  writeFile(tp.path(kDisplayPrefsFile), eightBit({"1", "0", "1"}));
  Form1* f = open(puzzle());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  auto* c = tp.program->loaded<PresenterConsole>(windows::kConsole);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->isBeside());
  // The teacher names the first screen for the show: the show goes there, filling it, and
  // the console moves out of its way.
  writeFile(tp.path(kDisplayPrefsFile), eightBit({"1", "1", "1"}));
  f->followScreens();
  settle();
  EXPECT_EQ(f->screen(), laptop);
  EXPECT_EQ(f->geometry(), QRect(0, 0, 1280, 800));
  ASSERT_EQ(tp.program->loaded(windows::kConsole), c);
  EXPECT_EQ(c->screen(), projector);
  EXPECT_TRUE(projector->geometry().contains(c->geometry()));
}

TEST_F(ConsoleScreen, PreferenceKeepsTheConsoleClosedUntilAskedFor) {
  writeFile(tp.path(kDisplayPrefsFile), eightBit({"1", "0", "0"}));
  Form1* f = open(puzzle());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
  EXPECT_EQ(tp.program->loaded(windows::kConsole), nullptr);
  f->pressKey(Qt::Key_C);
  auto* c = tp.program->loaded<PresenterConsole>(windows::kConsole);
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
  EXPECT_EQ(c->screen(), laptop) << "asked for, it still goes where the class cannot see it";
}

}  // namespace
}  // namespace kc::testing
