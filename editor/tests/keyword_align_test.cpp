// Lining the special letters up: the column chosen, the rows moved, and the rows that stop it.

#include "editor/keyword_align.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace kc::align {
namespace {

QString spaces(int n) { return QString(n, QLatin1Char(' ')); }

struct Case {
  const char* name;
  int used;
  QStringList answers;
  QList<int> specials;
  // Expected when it fits:
  QStringList alignedAnswers;
  QList<int> alignedSpecials;
  int column;
  // Expected when it does not (0 = it fits):
  int badRow;
};

Rows rowsOf(int used, const QStringList& answers, const QList<int>& specials) {
  Rows r;
  r.used = used;
  for (int i = 0; i < kRows; ++i) {
    r.answers[i] = answers.value(i);
    r.specials[i] = specials.value(i);
  }
  return r;
}

TEST(AlignKeyword, Table) {
  const QString alpha17 = QStringLiteral("ABCDEFGHIJKLMNOPQ");
  const Case cases[] = {
      {"already aligned and centred stays", 3,
       {spaces(6) + "ABCDEF", spaces(5) + "XAB", spaces(6) + "A"}, {7, 7, 7},
       {spaces(6) + "ABCDEF", spaces(5) + "XAB", spaces(6) + "A"}, {7, 7, 7}, 7, 0},
      {"one row far right comes back to the middle", 3,
       {"ABC", spaces(11) + "XYZ", "KLM"}, {2, 13, 2},
       {spaces(7) + "ABC", spaces(7) + "XYZ", spaces(7) + "KLM"}, {9, 9, 9}, 9, 0},
      {"trailing spaces and leading spaces are recounted", 3,
       {"  HANOI  ", "HUE", "   VINH"}, {5, 3, 4},
       {spaces(6) + "HANOI", spaces(6) + "HUE", spaces(8) + "VINH"}, {9, 9, 9}, 9, 0},
      {"exactly 18 cells fits", 3,
       {alpha17 + "R", "R", "QR"}, {18, 1, 2},
       {alpha17 + "R", spaces(17) + "R", spaces(16) + "QR"}, {18, 18, 18}, 18, 0},
      {"rows without a letter keep their text and position", 4,
       {"ABC", "  HELLO", "A B", "AB"}, {2, 0, 2, 5},
       {spaces(7) + "ABC", "  HELLO", "A B", "AB"}, {9, 0, 2, 5}, 9, 0},
      {"rows beyond the row count are left alone", 3,
       {"ABC", "ABC", "ABC", "ABC"}, {2, 2, 2, 2},
       {spaces(7) + "ABC", spaces(7) + "ABC", spaces(7) + "ABC", "ABC"}, {9, 9, 9, 2}, 9, 0},
      {"two rows that cannot share a column name the longer", 3,
       {alpha17, "XYZ", "KLM"}, {17, 1, 2}, {}, {}, 0, 1},
      {"a row longer than 18 cells is named", 3,
       {"ABC", alpha17 + "RS", "KLM"}, {2, 1, 2}, {}, {}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rows before = rowsOf(c.used, c.answers, c.specials);
    const Outcome out = alignKeyword(before);
    if (c.badRow) {
      EXPECT_FALSE(out.rows);
      EXPECT_EQ(out.row, c.badRow);
      EXPECT_TRUE(out.message.contains(QStringLiteral("Hàng %1 ").arg(c.badRow)))
          << out.message.toStdString();
      continue;
    }
    ASSERT_TRUE(out.rows) << out.message.toStdString();
    EXPECT_EQ(*out.rows, rowsOf(c.used, c.alignedAnswers, c.alignedSpecials));
    EXPECT_EQ(out.column, c.column);
    // The letter under each moved position is the letter that was marked before.
    for (int r = 1; r <= c.used; ++r) {
      const int p = before.specials[r - 1];
      if (p == 0 || p > before.answers[r - 1].size() || before.answers[r - 1].at(p - 1) == ' ')
        continue;
      EXPECT_EQ(out.rows->answers[r - 1].at(out.rows->specials[r - 1] - 1),
                before.answers[r - 1].at(p - 1))
          << r;
    }
  }
}

TEST(AlignKeyword, NothingMarkedSaysSo) {
  const Outcome out = alignKeyword(rowsOf(3, {"ABC", "DEF", "GHI"}, {0, 0, 0}));
  EXPECT_FALSE(out.rows);
  EXPECT_FALSE(out.message.isEmpty());
}

}  // namespace
}  // namespace kc::align
