// The keyword in the editor: the alignment command with its undo.

#include "core/text/vn_line_edit.h"
#include "editor/cell_label.h"
#include "editor/tests/editor_fixture.h"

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

}  // namespace
}  // namespace kc::testing
