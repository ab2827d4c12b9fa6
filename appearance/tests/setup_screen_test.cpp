// The settings screen on a real X server, driven with the mouse: menu → Settings → a skin and
// a cell colour → Save → open a puzzle; the show's pixels, read back from the screen, have
// the chosen colour and the skin's pictures.

#include "appearance/tests/setup_fixture.h"
#include "show/form1.h"
#include "show/letter_cell.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace kc::testing {
namespace {

using SetupScreen = SetupTest;

QImage grab(QWidget* w) {
  QCoreApplication::processEvents();
  QTest::qWait(300);
  const QPoint origin = w->mapToGlobal(QPoint(0, 0));
  return w->screen()->grabWindow(0, origin.x(), origin.y(), w->width(), w->height()).toImage();
}

// A control's rectangle in its window's pixels.
QRect inWindow(const QWidget* control) {
  return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

// Share of the rectangle's pixels (inside a 3-pixel margin) near the colour.
double share(const QImage& shot, const QRect& r, QColor colour) {
  int hits = 0, all = 0;
  const QRect inside = r.adjusted(3, 3, -3, -3);
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x, ++all) {
      const QColor c = shot.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) < 30 && std::abs(c.green() - colour.green()) < 30 &&
          std::abs(c.blue() - colour.blue()) < 30)
        ++hits;
    }
  return all ? double(hits) / all : 0;
}

void clickListEntry(QListWidget* list, const QString& entry) {
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    if (item->data(Qt::UserRole).toString() != entry) continue;
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    return;
  }
  ADD_FAILURE() << "no entry " << entry.toStdString();
}

TEST_F(SetupScreen, ChosenSkinAndCellColourReachTheShow) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb"))
    GTEST_SKIP() << "needs an X server (run under xvfb-run)";
  Menu* m = menu();
  for (int i = 0; i < 18; ++i) m->fadeInTick();
  m->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m));

  QTest::mouseClick(m->button(3), Qt::LeftButton);
  kc::Setup* s = program().loaded<kc::Setup>(windows::kSetup);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(s));
  EXPECT_FALSE(m->isVisible());

  clickListEntry(s->list(kc::Setup::kSkinList), QStringLiteral("Firework"));
  EXPECT_EQ(s->giaodien(), "Firework");
  QTest::mouseClick(s->tab(2), Qt::LeftButton);
  ASSERT_TRUE(s->page(2)->isVisible());
  const QColor chosen(200, 40, 160);
  tp.services.queueColour(valueFromColour(chosen));
  QTest::mouseClick(s->colourButton(kc::Setup::ColourTarget::CellBack), Qt::LeftButton);
  // The sample board shows the colour on the settings screen itself.
  const QImage sample = grab(s);
  if (const QString keep = qEnvironmentVariable("KELVORA_SHOT"); !keep.isEmpty())
    sample.save(keep + QStringLiteral(".setup.png"));
  EXPECT_GT(share(sample, inWindow(s->sampleCell(0)), chosen), 0.5);

  QTest::mouseClick(s->saveButton(), Qt::LeftButton);
  EXPECT_FALSE(s->isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m));

  PuzzleFixture p;
  p.rows = 3;
  p.answers = {"HANOI", "HUE", "VINH"};
  p.questions = {"a", "b", "c"};
  p.specials = {1, 1, 1};
  tp.services.queueOpen(tp.writePuzzle(QStringLiteral("p.txt"), p));
  QTest::mouseClick(m->button(1), Qt::LeftButton);
  auto* show = program().loaded<Form1>(windows::kShow);
  ASSERT_NE(show, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(show));
  const QImage shot = grab(show);
  if (const QString keep = qEnvironmentVariable("KELVORA_SHOT"); !keep.isEmpty())
    shot.save(keep + QStringLiteral(".show.png"));
  // A letter cell of row 1 (not its key cell): the chosen colour.
  EXPECT_GT(share(shot, inWindow(show->cell(1, 3)), chosen), 0.7);
  // The verdict buttons and the exit button wear the Firework pictures.
  const QRect right = inWindow(show->rightButton(1));
  const QRect pictureArea(right.center() - QPoint(10, 8), QSize(20, 16));
  EXPECT_GT(share(shot, pictureArea, QColor(kFireworkPictures)), 0.7);
  show->exitShow();
}

}  // namespace
}  // namespace kc::testing
