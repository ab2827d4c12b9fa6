// The keyword in the editor: the alignment command with its undo, the keyword field, the checks panel, the print pack.

#include "core/text/tcvn3.h"
#include "core/text/vn_label.h"
#include "core/text/vn_line_edit.h"
#include "editor/cell_label.h"
#include "editor/tests/editor_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>

namespace kc::testing {
namespace {

using KeywordEditor = EditorTest;

constexpr std::int32_t kRed = 255;  // key background of the test settings

TEST_F(KeywordEditor, AlignMovesRowsAndMarksAndUndoPutsThemBack) {
  Maker& m = editor();
  m.answerBox(1)->setCodes("ABC");
  m.answerBox(2)->setCodes("           XYZ");
  m.answerBox(3)->setCodes("KLM");
  m.clickCell(1, 2);
  m.clickCell(2, 13);
  m.clickCell(3, 2);
  EXPECT_FALSE(m.undoAlignButton()->isEnabled());
  m.alignButton()->click();
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(m.special(r), "9");
    EXPECT_EQ(m.cell(r, 9)->backColour(), kRed);
    EXPECT_NE(m.cell(r, 2)->backColour(), kRed);
    EXPECT_TRUE(Maker::shown(m.cell(r, 8)));
    EXPECT_FALSE(Maker::shown(m.cell(r, 7)));
  }
  EXPECT_EQ(m.answerBox(2)->codes(), QString(7, ' ') + "XYZ");
  ASSERT_TRUE(m.undoAlignButton()->isEnabled());
  m.undoAlignButton()->click();
  EXPECT_EQ(m.answerBox(1)->codes(), "ABC");
  EXPECT_EQ(m.answerBox(2)->codes(), "           XYZ");
  EXPECT_EQ(m.special(2), "13");
  EXPECT_EQ(m.cell(2, 13)->backColour(), kRed);
  EXPECT_NE(m.cell(2, 9)->backColour(), kRed);
  EXPECT_FALSE(m.undoAlignButton()->isEnabled());
}

TEST_F(KeywordEditor, AlignThatCannotFitNamesTheRowAndChangesNothing) {
  Maker& m = editor();
  m.answerBox(1)->setCodes("ABCDEFGHIJKLMNOPQ");
  m.answerBox(2)->setCodes("XYZ");
  m.clickCell(1, 17);
  m.clickCell(2, 1);
  m.alignKeyword();
  ASSERT_EQ(tp.services.messages.size(), 1);
  EXPECT_TRUE(tp.services.messages[0].text.contains(QStringLiteral("Hàng 1 ")));
  EXPECT_EQ(m.answerBox(2)->codes(), "XYZ");
  EXPECT_EQ(m.special(2), "1");
  EXPECT_FALSE(m.undoAlignButton()->isEnabled());
}

TEST_F(KeywordEditor, TypedKeywordMarksTheFirstMatchAndNamesRowsWithout) {
  Maker& m = editor();
  m.answerBox(1)->setCodes(tcvn3::encodeAnswer(u"HÀ NỘI"));
  m.answerBox(2)->setCodes(tcvn3::encodeAnswer(u"ĐÀ LẠT"));
  m.answerBox(3)->setCodes(tcvn3::encodeAnswer(u"DA"));
  typeText(m.keywordField(), QStringLiteral("ạđ"));
  EXPECT_EQ(m.proposals(1), QList<int>{2});
  EXPECT_EQ(m.special(1), "2");
  EXPECT_EQ(m.cell(1, 2)->backColour(), kRed);
  EXPECT_EQ(m.proposals(2), QList<int>{1});
  EXPECT_EQ(m.special(2), "1");
  EXPECT_TRUE(m.proposals(3).isEmpty()) << "no third letter typed yet";
  typeText(m.keywordField(), QStringLiteral("Đ"));
  EXPECT_TRUE(m.proposals(3).isEmpty()) << "D is not Đ";
  EXPECT_EQ(m.special(3), "0");
  EXPECT_TRUE(tcvn3::decode(m.hintLine()->codes()).contains(QStringLiteral("hàng 3")))
      << tcvn3::decode(m.hintLine()->codes()).toStdString();
  // A click on another proposed cell moves the mark as before.
  m.clickCell(2, 5);
  EXPECT_EQ(m.special(2), "5");
}

TEST_F(KeywordEditor, TheKeywordIsShownAgainOnOpen) {
  PuzzleFixture p;
  p.answers = {tcvn3::encodeAnswer(u"HÀ NỘI"), "SAO", tcvn3::encodeAnswer(u"ĐÊM")};
  p.specials = {5, 1, 2};
  openPuzzle(tp.writePuzzle("k.txt", p));
  EXPECT_EQ(editor().keywordField()->text(), QStringLiteral("ỘSÊ"));
  EXPECT_FALSE(editor().modified());
}

TEST_F(KeywordEditor, ChecksPanelListsFindingsJumpsAndNeverBlocksASave) {
  PuzzleFixture p;
  p.answers = {"ABC", "XYZ", "KLM"};
  p.questions = {"q1", "", "q3"};
  p.specials = {2, 2, 3};
  const QString path = tp.writePuzzle("c.txt", p);
  openPuzzle(path);
  QListWidget* panel = editor().checksPanel();
  ASSERT_EQ(panel->count(), 2) << "row 2 without a question, row 3 out of the column";
  EXPECT_EQ(panel->item(0)->data(Qt::UserRole).toInt(), 2);
  EXPECT_EQ(panel->item(1)->data(Qt::UserRole).toInt(), 3);
  editor().jumpToRow(3);
  EXPECT_EQ(editor().focusWidget(), editor().answerBox(3));
  editor().questionBox(2)->setCodes("q2");
  EXPECT_TRUE(editor().save());
  EXPECT_EQ(readLines(path).value(14), "q2");
  EXPECT_EQ(panel->count(), 1) << "refreshed before the save";
}

TEST_F(KeywordEditor, PrintPackFromTheEditorHoldsTheFieldsAsTyped) {
  Maker& m = editor();
  typeText(m.answerBox(1), QStringLiteral("hà nội"));
  typeText(m.questionBox(1), QStringLiteral("Thủ đô?"));
  QDir().mkpath(tp.puzzleFolder());
  const QString pdf = tp.puzzleFolder() + "/pack.pdf";
  tp.services.queueSave(pdf);
  m.printButton()->click();
  ASSERT_TRUE(tp.services.messages.isEmpty());
  EXPECT_EQ(tp.services.saveRequests.value(0).defaultSuffix, "pdf");
  QProcess text;
  text.start("pdftotext", {"-f", "2", "-l", "2", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("1. Thủ đô?")));
}

}  // namespace
}  // namespace kc::testing
