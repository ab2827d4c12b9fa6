// The class pack read back as a printer shop would: its text through pdftotext, its cells
// through pdftoppm, and the command-line tool on the two kinds of puzzle files.

#include "core/testing/temp_program.h"
#include "core/text/tcvn3.h"
#include "export/print_pack.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kc::pack {
namespace {

QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0)
    ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString pageText(const QString& pdf, int page) {
  return run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page),
                                           QStringLiteral("-l"), QString::number(page), pdf,
                                           QStringLiteral("-")});
}

Puzzle sample() {
  Puzzle z;
  z.used = 3;
  z.answers = {tcvn3::encodeAnswer(u"   HÀ NỘI"), tcvn3::encodeAnswer(u"  SAO"),
               tcvn3::encodeAnswer(u"   ĐÊM")};
  z.specials = {5, 3, 5};  // À, S... the key column is 5 for rows 1 and 3
  z.questions = {tcvn3::encode(u"Thủ đô của Việt Nam?"), tcvn3::encode(u"Ngôi gì sáng trên trời?"),
                 tcvn3::encode(u"Trái nghĩa với ngày?")};
  z.topic = tcvn3::encode(u"Quê hương em");
  z.keywordQuestion = tcvn3::encode(u"Từ khóa là gì?");
  return z;
}

class PrintPack : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString pdf = dir.filePath(QStringLiteral("pack.pdf"));
};

TEST_F(PrintPack, ThreePagesOfVietnameseTextInOrderAndAStudentGridWithoutAnswers) {
  ASSERT_EQ(writePack(sample(), pdf), "");
  const QString info = run(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
  // pdffonts: name, type, encoding, then the columns emb sub uni and the object's number.
  const QStringList fontLines = run(QStringLiteral("pdffonts"), {pdf}).split('\n').mid(2);
  int fonts = 0;
  for (const QString& line : fontLines) {
    const QStringList cols = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (cols.size() < 6) continue;
    ++fonts;
    EXPECT_EQ(cols[cols.size() - 5], "yes") << "not embedded: " << line.toStdString();
  }
  EXPECT_GT(fonts, 0);

  QString student = pageText(pdf, 1);
  EXPECT_TRUE(student.contains(QStringLiteral("Quê hương em")));
  student.remove(QStringLiteral("Ô chữ")).remove(QStringLiteral("Quê hương em"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9.\\s]*$")).match(student).hasMatch())
      << "the student grid holds only row numbers: " << student.toStdString();
  EXPECT_TRUE(student.contains(QStringLiteral("3.")));

  const QString questions = pageText(pdf, 2);
  const QStringList order = {QStringLiteral("1. Thủ đô của Việt Nam?"),
                             QStringLiteral("2. Ngôi gì sáng trên trời?"),
                             QStringLiteral("3. Trái nghĩa với ngày?"),
                             QStringLiteral("Từ khóa: Từ khóa là gì?")};
  qsizetype at = -1;
  for (const QString& line : order) {
    const qsizetype next = questions.indexOf(line);
    EXPECT_GT(next, at) << line.toStdString() << "\n" << questions.toStdString();
    at = next;
  }

  const QString key = pageText(pdf, 3);
  EXPECT_TRUE(key.contains(QStringLiteral("Đáp án")));
  EXPECT_TRUE(key.contains(QStringLiteral("Từ khóa: ÀSÊ"))) << key.toStdString();
  for (const QString& letter : {QStringLiteral("Ộ"), QStringLiteral("Đ"), QStringLiteral("M")})
    EXPECT_TRUE(key.contains(letter)) << letter.toStdString();
}

TEST_F(PrintPack, RowsWithoutAKeyLetterAndEmptyRows) {
  Puzzle z = sample();
  z.specials = {0, 9, 3};  // none; past the answer; on a space
  z.answers[2] = QStringLiteral("   ");
  ASSERT_EQ(writePack(z, pdf), "");
  // A pack is still made: the key page has no keyword letters to show.
  const QString key = pageText(pdf, 3);
  EXPECT_TRUE(key.contains(QStringLiteral("Đáp án")));
  EXPECT_FALSE(key.contains(QStringLiteral("Từ khóa: À"))) << key.toStdString();
  EXPECT_FALSE(key.contains(QStringLiteral("Từ khóa: S"))) << key.toStdString();
}

TEST_F(PrintPack, CellsStandWhereTheGeometrySays) {
  ASSERT_EQ(writePack(sample(), pdf), "");
  // 144 dpi: ten twips to a pixel.
  run(QStringLiteral("pdftoppm"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                   QStringLiteral("1"), QStringLiteral("-r"), QStringLiteral("144"),
                                   QStringLiteral("-gray"), pdf, dir.filePath(QStringLiteral("p"))});
  const QImage page(dir.filePath(QStringLiteral("p-1.pgm")));
  ASSERT_FALSE(page.isNull());
  ASSERT_EQ(page.width(), 1190);  // 595.3 points
  const auto grey = [&](int twipsX, int twipsY) { return qGray(page.pixel(twipsX / 10, twipsY / 10)); };
  const auto middle = [](int k, int r) { return std::pair{cellLeft(k) + kCell / 2, rowTop(r) + kCell / 2}; };
  struct Case {
    int row, k;
    int low, high;  // the grey the middle of the cell has
  };
  const Case cases[] = {
      {1, 4, 250, 255},  // H: an empty white cell
      {1, 5, 200, 230},  // À: the key cell, shaded
      {1, 6, 250, 255},  // the space inside HÀ NỘI: no cell, white
      {2, 3, 200, 230},  // S: row 2's key cell
      {3, 5, 200, 230},
      {3, 7, 250, 255},
      {1, 1, 250, 255},  // before the answer: paper
  };
  for (const Case& c : cases) {
    const auto [x, y] = middle(c.k, c.row);
    const int g = grey(x, y);
    EXPECT_GE(g, c.low) << c.row << "," << c.k;
    EXPECT_LE(g, c.high) << c.row << "," << c.k;
  }
  // A drawn cell has its border on its left edge; where there is no cell there is none.
  EXPECT_LT(grey(cellLeft(4), rowTop(1) + kCell / 2), 128);
  EXPECT_GT(grey(cellLeft(1), rowTop(1) + kCell / 2), 250);
  EXPECT_GT(grey(cellLeft(4), rowTop(4) + kCell / 2), 250) << "no fourth row";
}

TEST_F(PrintPack, CommandLineReadsEightBitAndUtf16Puzzles) {
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "UTF-16" : "8-bit");
    kc::testing::PuzzleFixture f;
    f.answers = {tcvn3::encodeAnswer(u"HÀ NỘI"), "SAO", tcvn3::encodeAnswer(u"ĐÊM")};
    f.questions = {tcvn3::encode(u"Thủ đô?"), "Sao?", tcvn3::encode(u"Đêm?")};
    f.specials = {2, 2, 2};
    QDir().mkpath(dir.filePath(QStringLiteral("in")));
    const QString puzzle = dir.filePath(wide ? QStringLiteral("in/w.txt") : QStringLiteral("in/n.txt"));
    QByteArray bytes = wide ? kc::testing::utf16(f.lines()) : kc::testing::eightBit(f.lines());
    kc::testing::writeFile(puzzle, bytes);
    run(QStringLiteral(KC_PRINT_PACK), {puzzle, pdf});
    EXPECT_TRUE(pageText(pdf, 2).contains(QStringLiteral("1. Thủ đô?")));
    EXPECT_TRUE(pageText(pdf, 3).contains(QStringLiteral("Từ khóa: ÀAÊ")));
  }
  QProcess bad;
  bad.start(QStringLiteral(KC_PRINT_PACK), {dir.filePath(QStringLiteral("missing.txt")), pdf});
  ASSERT_TRUE(bad.waitForFinished(30000));
  EXPECT_EQ(bad.exitCode(), 1);
  EXPECT_FALSE(bad.readAllStandardError().isEmpty());
}

}  // namespace
}  // namespace kc::pack
