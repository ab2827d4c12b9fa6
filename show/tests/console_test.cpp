// The presenter console: what the teacher reads on it, and that its buttons and keys play the
// game on the show's board.

#include "core/display_prefs.h"
#include "core/players/media_player.h"
#include "core/text/tcvn3.h"
#include "core/text/vn_label.h"
#include "core/window_names.h"
#include "show/board_copy.h"
#include "show/letter_cell.h"
#include "show/presenter_console.h"
#include "show/tests/show_fixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace kc::testing {
namespace {

using Button = PresenterConsole::Button;

class ConsoleTest : public ShowTest {
 protected:
  // Four rows whose key letters spell "ĐÀN": row 3 has none.
  PuzzleFixture puzzle() const {
    PuzzleFixture p;
    p.rows = 4;
    p.answers = {tcvn3::encodeAnswer(u"ĐÀ NẴNG"), tcvn3::encodeAnswer(u"HÀ NỘI"),
                 QStringLiteral("HUE"), tcvn3::encodeAnswer(u"SƠN LA")};
    p.questions = {tcvn3::encode(u"Thành phố biển miền Trung?"), QStringLiteral("Q2"),
                   QStringLiteral("Q3"), QStringLiteral("Q4")};
    p.specials = {1, 2, 0, 3};  // row 3 gives no letter
    p.keywordQuestion = tcvn3::encode(u"Từ khóa là gì?");
    return p;
  }

  PresenterConsole* openConsole(Form1* f) {
    f->pressKey(Qt::Key_C);
    return tp.program->loaded<PresenterConsole>(windows::kConsole);
  }

  static void click(QPushButton* b) {
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    b->click();
  }

  static bool rowMasked(const Form1* f, int row) {
    for (int k = 1; k <= 18; ++k)
      if (!f->cell(row, k)->isHidden() && !f->cell(row, k)->isMasked()) return false;
    return true;
  }

  static QString state(const PresenterConsole* c, int tableRow) {
    return c->rows()->item(tableRow, 3)->text();
  }

  static void land(Form1* f) {
    for (int i = 0; i < 100 && f->timer(3)->isActive(); ++i) f->timer3Tick();
  }
};

TEST_F(ConsoleTest, OneScreenOpensNoConsoleUntilCIsPressed) {
  Form1* f = open(puzzle());
  f->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(tp.program->loaded(windows::kConsole), nullptr);
  PresenterConsole* c = openConsole(f);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->isVisible());
  // A rehearsal window over the show, which stays on top.
  EXPECT_TRUE(c->windowFlags() & Qt::WindowStaysOnTopHint);
  f->pressKey(Qt::Key_C);
  settle();
  EXPECT_EQ(tp.program->loaded(windows::kConsole), nullptr);
  // Leaving the show closes the console with it.
  openConsole(f);
  f->exitShow();
  settle();
  EXPECT_EQ(tp.program->loaded(windows::kConsole), nullptr);
}

TEST(ConsoleAfterScreenChange, NeverLeavesTheAnswersOnTheOnlyScreen) {
  struct Case {
    const char* name;
    ConsoleSituation situation;
    ConsoleMove move;
  };
  const Case cases[] = {
      {"beside, the other screen gone", {true, true, false, true}, ConsoleMove::Close},
      {"beside, screens still two", {true, true, true, true}, ConsoleMove::Place},
      {"rehearsal on the show's screen", {true, false, false, true}, ConsoleMove::Stay},
      {"rehearsal, a projector plugged in", {true, false, true, true}, ConsoleMove::Stay},
      {"closed, a projector plugged in", {false, false, true, true}, ConsoleMove::Open},
      {"closed, not wanted", {false, false, true, false}, ConsoleMove::Stay},
      {"closed, one screen", {false, false, false, true}, ConsoleMove::Stay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(consoleAfterScreenChange(c.situation), c.move);
  }
}

TEST_F(ConsoleTest, ARehearsalConsoleOutlivesAScreenChange) {
  Form1* f = open(puzzle());
  PresenterConsole* c = openConsole(f);
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->isBeside());
  f->followScreens();
  settle();
  EXPECT_EQ(tp.program->loaded(windows::kConsole), c);
  EXPECT_TRUE(c->isVisible());
}

TEST_F(ConsoleTest, ListsEveryAnswerWithItsKeyLetterAndTheKeyword) {
  Form1* f = open(puzzle());
  PresenterConsole* c = openConsole(f);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->keyword(), QStringLiteral(u"ĐÀN"));
  EXPECT_TRUE(c->keywordLabel()->text().contains(QStringLiteral(u"Từ khóa là gì?")));
  ASSERT_EQ(c->rows()->rowCount(), 5);  // four rows and the keyword
  struct Case {
    int row;
    QString marked;
    QString question;
  };
  const QString mark = QStringLiteral("<span style='background:#c0392b;color:white'><b>%1</b></span>");
  const Case cases[] = {
      {1, mark.arg(u"Đ") + QStringLiteral(u"À NẴNG"), QStringLiteral(u"Thành phố biển miền Trung?")},
      {2, QStringLiteral(u"H") + mark.arg(u"À") + QStringLiteral(u" NỘI"), QStringLiteral("Q2")},
      {3, QStringLiteral("HUE"), QStringLiteral("Q3")},
      {4, QStringLiteral(u"SƠ") + mark.arg(u"N") + QStringLiteral(u" LA"), QStringLiteral("Q4")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.row);
    EXPECT_EQ(c->markedAnswer(k.row), k.marked);
    const auto* label = qobject_cast<QLabel*>(c->rows()->cellWidget(k.row - 1, 1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), k.marked);
    EXPECT_EQ(c->rows()->item(k.row - 1, 2)->text(), k.question);
  }
  EXPECT_EQ(c->rows()->item(4, 1)->text(), QStringLiteral(u"ĐÀN"));
}

TEST_F(ConsoleTest, OpenedOnTheWelcomePageItListsTheRowsOnceTheGameStarts) {
  PuzzleFixture p = puzzle();
  p.welcome = 1;
  Form1* f = open(p);
  PresenterConsole* c = openConsole(f);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->rows()->rowCount(), 1) << "only the keyword before the game";
  f->startShow();
  EXPECT_EQ(c->rows()->rowCount(), 5);
  EXPECT_EQ(c->keyword(), QStringLiteral(u"ĐÀN"));
}

TEST_F(ConsoleTest, ButtonsPlayTheGameOnTheBoard) {
  Form1* f = open(puzzle());
  PresenterConsole* c = openConsole(f);
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->button(Button::Right)->isEnabled()) << "no question asked yet";

  // A double click on a row presents its question at the show.
  emit c->rows()->cellDoubleClicked(1, 0);
  EXPECT_EQ(f->currentRow(), 2);
  EXPECT_TRUE(f->questionUp());
  EXPECT_EQ(c->questionLabel()->text(), QStringLiteral(u"Hàng 2: Q2"));
  EXPECT_TRUE(c->answerLabel()->text().contains(QStringLiteral(u" NỘI")));

  click(c->button(Button::Right));
  EXPECT_FALSE(rowMasked(f, 2));
  EXPECT_EQ(state(c, 1), QStringLiteral(u"đúng"));

  emit c->rows()->cellDoubleClicked(0, 0);
  click(c->button(Button::Wrong));
  EXPECT_TRUE(rowMasked(f, 1));
  EXPECT_EQ(f->cell(1, 1)->backColour(), 0);
  EXPECT_EQ(state(c, 0), QStringLiteral(u"sai"));

  f->revealCell(4, 2);  // a click on one cell at the show
  EXPECT_EQ(state(c, 3), QStringLiteral(u"mở 1 chữ"));

  // Undo goes back through all three, newest first.
  click(c->button(Button::Undo));
  EXPECT_EQ(state(c, 3), QString());
  click(c->button(Button::Undo));
  EXPECT_NE(f->cell(1, 1)->backColour(), 0);
  EXPECT_EQ(state(c, 0), QString());
  click(c->button(Button::Undo));
  EXPECT_TRUE(rowMasked(f, 2));
  EXPECT_EQ(state(c, 1), QString());

  // The log keeps everything, newest first, each with its time.
  const QStringList expected = {
      QStringLiteral(u"Hàng 2 — hoàn tác"), QStringLiteral(u"Hàng 1 — hoàn tác"),
      QStringLiteral(u"Hàng 4 — hoàn tác"), QStringLiteral(u"Hàng 4 — mở chữ thứ 2"),
      QStringLiteral(u"Hàng 1 — sai"),      QStringLiteral(u"Hàng 2 — đúng")};
  ASSERT_EQ(c->log()->count(), expected.size());
  for (int i = 0; i < expected.size(); ++i) {
    const QString line = c->log()->item(i)->text();
    EXPECT_TRUE(line.endsWith(expected[i])) << line.toStdString();
    EXPECT_TRUE(QTime::fromString(line.left(8), QStringLiteral("HH:mm:ss")).isValid());
  }

  // The keyword question; the row verdicts have no row to judge then.
  click(c->button(Button::Keyword));
  EXPECT_TRUE(f->keywordAsked());
  EXPECT_EQ(c->questionLabel()->text(), QStringLiteral(u"Từ khóa: Từ khóa là gì?"));
  EXPECT_FALSE(c->button(Button::Right)->isEnabled());

  click(c->button(Button::Hide));
  EXPECT_FALSE(f->questionUp());
  click(c->button(Button::Blank));
  EXPECT_TRUE(f->isBlanked());
  click(c->button(Button::Blank));
  EXPECT_FALSE(f->isBlanked());
}

TEST_F(ConsoleTest, ClockStartsPausesAndGetsMoreTime) {
  tp.setSetting(10, QStringLiteral("0"));  // the clock waits for its start
  Form1* f = open(puzzle());
  PresenterConsole* c = openConsole(f);
  ASSERT_NE(c, nullptr);
  f->chooseRow(1);
  EXPECT_EQ(c->secondsLabel()->text(), QStringLiteral(u"—")) << "still dropping";
  EXPECT_FALSE(c->button(Button::Start)->isEnabled());
  land(f);
  EXPECT_EQ(c->secondsLabel()->text(), QStringLiteral("30"));
  EXPECT_FALSE(f->timer(4)->isActive());

  click(c->button(Button::Start));
  EXPECT_TRUE(f->timer(4)->isActive());
  EXPECT_FALSE(f->pl1()->url().isEmpty()) << "ticking";
  f->timer4Tick();
  EXPECT_EQ(c->secondsLabel()->text(), QStringLiteral("29"));

  click(c->button(Button::Pause));
  EXPECT_FALSE(f->timer(4)->isActive());
  EXPECT_TRUE(f->pl1()->url().isEmpty());
  click(c->button(Button::MoreTime));
  EXPECT_EQ(f->seclabel()->codes(), QStringLiteral("39"));
  EXPECT_EQ(c->secondsLabel()->text(), QStringLiteral("39"));

  // The number on the board resumes a count the console paused, and pauses it again.
  f->clickSeconds();
  EXPECT_TRUE(f->timer(4)->isActive());
  f->clickSeconds();
  EXPECT_FALSE(f->timer(4)->isActive());
  click(c->button(Button::Start));
  EXPECT_TRUE(f->timer(4)->isActive());

  // A verdict ends the count: nothing left to start or lengthen.
  click(c->button(Button::Right));
  EXPECT_FALSE(f->timer(4)->isActive());
  EXPECT_EQ(c->secondsLabel()->text(), QStringLiteral(u"—"));
  EXPECT_FALSE(c->button(Button::MoreTime)->isEnabled());
}

TEST_F(ConsoleTest, RemoteKeysAtTheConsoleReachTheShow) {
  Form1* f = open(puzzle());
  PresenterConsole* c = openConsole(f);
  ASSERT_NE(c, nullptr);
  QTest::keyClick(c, Qt::Key_3);
  QTest::keyClick(c, Qt::Key_Return);
  EXPECT_EQ(f->currentRow(), 3);
  QTest::keyClick(c, Qt::Key_PageDown);  // "next" while the question is up: right
  EXPECT_FALSE(rowMasked(f, 3));
  QTest::keyClick(c, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(rowMasked(f, 3));
  // A key that is not the show's does nothing to it.
  QTest::keyClick(c, Qt::Key_A);
  EXPECT_TRUE(rowMasked(f, 3));
  // One click on a row points the show's highlight at it.
  emit c->rows()->cellClicked(3, 0);
  EXPECT_EQ(f->highlightedRow(), 4);
  QTest::keyClick(c, Qt::Key_C);
  settle();
  EXPECT_EQ(tp.program->loaded(windows::kConsole), nullptr);
}

TEST_F(ConsoleTest, BoardCopyShowsWhatTheClassSees) {
  Form1* f = open(puzzle());
  PresenterConsole* c = openConsole(f);
  ASSERT_NE(c, nullptr);
  BoardCopy* b = c->board();
  b->resize(19 * 20, 12 * 20);  // 20-pixel cells
  // Row 2's first cell: column 1, row 1 (0-based), inside its frame.
  const QPoint inside(20 + 3, 20 + 3);
  const QColor before = b->grab().toImage().pixelColor(inside);
  f->chooseRow(2);
  f->wrongVerdict(2);
  EXPECT_EQ(b->grab().toImage().pixelColor(inside), QColor(Qt::black)) << "a wrong row is black";
  EXPECT_NE(before, QColor(Qt::black));
  f->undo();
  EXPECT_EQ(b->grab().toImage().pixelColor(inside), before);
  // An unused row has no cells.
  EXPECT_EQ(b->grab().toImage().pixelColor(QPoint(20 + 3, 4 * 20 + 3)), QColor(24, 28, 36));
}

}  // namespace
}  // namespace kc::testing
