// Files that are no puzzle are recognised before they are opened, from real files of each
// kind; a real puzzle in either encoding passes without a question.

#include "puzzle/puzzle_shape.h"
#include "puzzle/puzzle_file.h"

#include "core/testing/temp_program.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace kc::puzzle {
namespace {

using testing::eightBit;
using testing::utf16;
using testing::writeFile;

QStringList puzzleLines(const QString& rowCount, int count = kLineCount) {
  QStringList lines{rowCount};
  while (lines.size() < count) lines << QStringLiteral("HANOI");
  return lines;
}

// Encodes a real 32 × 32 red PNG in memory, so the "not text" case is checked against an actual
// picture's bytes rather than made-up ones.
QByteArray pngBytes() {
  QImage image(32, 32, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// One kind of file. Its name also becomes the generated test's name through the instantiation
// below.
struct ShapeCase {
  const char* name;
  // Makes the file at path.
  std::function<void(const QString& path)> make;
  // Words of the one problem expected, or nullptr for a file with a puzzle's shape.
  const char16_t* problem;
};

std::vector<ShapeCase> shapeCases() {
  // Each case's bytes are captured by value when the list is built and are written only when that
  // case runs, into its own temporary directory.
  auto bytes = [](QByteArray b) { return [b](const QString& p) { writeFile(p, b); }; };
  return {
      {"EightBitPuzzle", bytes(eightBit(puzzleLines("3"))), nullptr},
      {"WidePuzzle", bytes(utf16(puzzleLines("12"))), nullptr},
      {"TwentySixLinesAreEnough", bytes(eightBit(puzzleLines("5", kFewestLines))), nullptr},
      {"NoFinalLineEnd", bytes(eightBit(puzzleLines("4")).chopped(2)), nullptr},
      {"TwentyFiveLines", bytes(eightBit(puzzleLines("5", kFewestLines - 1))), u"chỉ có 25 dòng"},
      {"RowCountTwo", bytes(eightBit(puzzleLines("2"))), u"dòng đầu là “2”"},
      {"RowCountThirteen", bytes(eightBit(puzzleLines("13"))), u"không phải số hàng từ 3 đến 12"},
      {"Empty", bytes({}), u"tệp trống"},
      {"OnlyTheByteOrderMark", bytes(QByteArray("\xFF\xFE", 2)), u"tệp trống"},
      {"Picture", bytes(pngBytes()), u"không phải là văn bản"},
      {"WideTextOfSomethingElse",
       bytes(utf16(QStringList(kLineCount, QStringLiteral(u"你好 世界")))),
       u"dòng đầu là “你好 世界”"},
      {"BigEndianPuzzle",
       [](const QString& p) {
         // A big-endian byte order mark followed by UTF-16BE text is expected to be reported as
         // not text, unlike the little-endian file of the WidePuzzle case.
         QStringEncoder be(QStringConverter::Utf16BE);
         writeFile(p, QByteArray("\xFE\xFF", 2) +
                          QByteArray(be(puzzleLines("3").join(QStringLiteral("\r\n")))));
       },
       u"không phải là văn bản"},
      {"FolderOfThatName", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); },
       u"không phải là một tệp thường"},
      {"Fifo",
       [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0644), 0); },
       u"không phải là một tệp thường"},
      {"Huge",
       [](const QString& p) {
         // Growing the file to one byte past kShapeReadLimit makes its size alone the problem, and
         // the expected sentence names the 16 MB limit.
         QFile f(p);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         ASSERT_TRUE(f.resize(kShapeReadLimit + 1));
       },
       u"tệp lớn 16 MB"},
  };
}

class PuzzleShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PuzzleShape, EachKindOfFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("lesson.txt"));
  GetParam().make(path);
  // Every case checks the same path name, so only the file's content or kind differs between
  // cases.
  const QStringList problems = shapeProblems(path);
  if (!GetParam().problem) {
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'|').toStdString();
    return;
  }
  ASSERT_FALSE(problems.isEmpty());
  const QString expected = QString::fromUtf16(GetParam().problem);
  // The problems are joined with '|' so the expected words may appear in any of the sentences, and
  // the full list is printed on failure.
  EXPECT_TRUE(problems.join(u'|').contains(expected)) << problems.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, PuzzleShape, ::testing::ValuesIn(shapeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A system file reached through a link in the class's folder.
TEST(PuzzleShapeLink, PasswdThroughALinkIsNoPuzzle) {
  // Skipped where the system has no /etc/passwd.
  if (!QFile::exists(QStringLiteral("/etc/passwd"))) GTEST_SKIP() << "no /etc/passwd";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString link = dir.filePath(QStringLiteral("lesson.txt"));
  // The link gets a puzzle's file name, so only the content reached through it can give it away.
  ASSERT_TRUE(QFile::link(QStringLiteral("/etc/passwd"), link));
  const QStringList problems = shapeProblems(link);
  ASSERT_FALSE(problems.isEmpty());
  EXPECT_TRUE(problems.first().startsWith(QStringLiteral(u"dòng đầu là “root"))) << problems.first().toStdString();
  // The question must name the path and end by asking whether to open the file anyway.
  const QString question = openAnywayQuestion(link, problems);
  EXPECT_TRUE(question.contains(link));
  EXPECT_TRUE(question.endsWith(QStringLiteral(u"Vẫn mở tệp này?")));
}

}  // namespace
}  // namespace kc::puzzle
