// Feeds arbitrary bytes as a puzzle file to what reads puzzles without a window: the shape
// check asked before a file is opened, the 48 lines through the line store, the row count, the
// letter cells and key cells of every row, the texts as they are shown, and a Save As of the
// values read back into a copy of the template. Headless, so an input costs what the reading
// costs.
//
// Checks: the shape check and the line store agree on what a puzzle-shaped file is; a row's
// cells are its answer's characters, shown exactly where the answer has no space; a key cell
// lies on the row; no shown text passes the display limit; every line a save writes reads back
// as written (a line break inside a value becomes a space), read from the saved bytes, and the
// file keeps its 48 lines.

#include "core/line_store.h"
#include "core/numbers.h"
#include "core/text/tcvn3.h"
#include "fuzz/scratch.h"
#include "puzzle/grid.h"
#include "puzzle/puzzle_file.h"
#include "puzzle/puzzle_shape.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

using namespace kc;

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "puzzle_fuzz: %s\n", what);
  std::abort();
}

const QString& folder() { return fuzz::scratchFolder("puzzle"); }
QString puzzlePath() { return folder() + QStringLiteral("/lesson.txt"); }
QString copyPath() { return folder() + QStringLiteral("/saved.txt"); }

// The template's 48 lines, as a delivered db.db holds them.
QByteArray templateBytes() {
  QByteArray bytes;
  for (int i = 1; i <= puzzle::kLineCount; ++i) bytes += "0\r\n";
  return bytes;
}

// The lines of a file the line store wrote: FF FE, then UTF-16LE text with CR LF after every
// line. Empty when the file is not written that way.
std::vector<QString> wideLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) fault("a saved file cannot be read");
  const QByteArray bytes = file.readAll();
  if (bytes.size() < 2 || uchar(bytes[0]) != 0xFF || uchar(bytes[1]) != 0xFE || bytes.size() % 2)
    return {};
  QString text(qsizetype((bytes.size() - 2) / 2), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i)
    text[i] = QChar(char16_t(uchar(bytes[2 + 2 * i]) | (uchar(bytes[3 + 2 * i]) << 8)));
  if (!text.endsWith(QStringLiteral("\r\n"))) return {};
  std::vector<QString> lines;
  for (QStringView line : QStringView(text).chopped(2).tokenize(QStringLiteral("\r\n")))
    lines.push_back(line.toString());
  return lines;
}

void checkRow(const QString& answer, int row) {
  const grid::Row cells = grid::fillRow(answer);
  if (cells[0].shown) fault("position 0 shown");
  for (int k = 1; k <= grid::kPositions; ++k) {
    const bool inside = k <= answer.size();
    const bool expected = inside && answer[k - 1] != QLatin1Char(' ');
    if (cells[k].shown != expected) fault("a cell shown where the answer has none, or hidden");
    if (inside && cells[k].letter != answer[k - 1]) fault("a cell holds another character");
  }
  (void)row;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = puzzlePath();
  fuzz::writeBytes(path, data, size);

  const QStringList problems = puzzle::shapeProblems(path);
  if (!problems.isEmpty() && puzzle::openAnywayQuestion(path, problems).isEmpty())
    fault("a question without text");

  int count = 0;
  try {
    count = LineCount(path);
  } catch (const LineStoreError& e) {
    if (e.kind() != LineStoreErrorKind::Overflow) fault("a regular file could not be read");
    if (problems.isEmpty()) fault("a file past the line counter passed the shape check");
    return 0;
  }

  std::array<QString, puzzle::kLineCount + 1> lines;
  for (int n = 1; n <= puzzle::kLineCount; ++n) lines[n] = GetLine(path, n);

  const std::optional<int> rows = parseWhole(lines[puzzle::kRowCount]);
  if (problems.isEmpty() &&
      (!rows || *rows < 3 || *rows > puzzle::kRows || count < puzzle::kFewestLines))
    fault("the shape check passed a file without a row count or its lines");

  for (int r = 1; r <= puzzle::kRows; ++r) {
    checkRow(lines[puzzle::answerLine(r)], r);
    if (const auto key = grid::keyCell(lines[puzzle::specialLine(r)]))
      if (*key < 0 || *key > grid::kPositions) fault("a key cell off the row");
  }
  for (int n = 1; n <= puzzle::kLineCount; ++n)
    if (tcvn3::decode(lines[n]).size() > tcvn3::kDisplayLimit + 1)
      fault("a text shown past the display limit");

  // The values as the editor would hold them, saved as Save As saves them.
  puzzle::PuzzleValues v;
  v.rowCount = lines[puzzle::kRowCount];
  for (int r = 1; r <= puzzle::kRows; ++r) {
    v.answers[r - 1] = lines[puzzle::answerLine(r)];
    v.questions[r - 1] = lines[puzzle::questionLine(r)];
    v.specials[r - 1] = lines[puzzle::specialLine(r)];
  }
  v.topic = lines[puzzle::kTopic];
  v.mediaLink = lines[puzzle::kMediaLink];
  v.presentationLink = lines[puzzle::kPresentationLink];
  v.welcomeSwitch = lines[puzzle::kWelcomeSwitch];
  for (int i = 1; i <= 6; ++i) v.welcome[i - 1] = lines[puzzle::welcomeLine(i)];
  v.keywordQuestion = lines[puzzle::kKeywordQuestion];

  static const QByteArray blank = templateBytes();
  fuzz::writeBytes(copyPath(), reinterpret_cast<const uint8_t*>(blank.constData()),
                   size_t(blank.size()));
  std::vector<LineValue> values;
  std::map<int, QString> expected;
  for (const puzzle::LineWrite& w : puzzle::saveAsWrites(v)) {
    values.push_back({w.line, w.text});
    QString flat = w.text;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    expected[w.line] = flat;
  }
  PutLines(copyPath(), values);
  if (LineCount(copyPath()) != puzzle::kLineCount) fault("a save changed the line count");
  // The saved file read back by its bytes, not through the line store that wrote it: a fault
  // the reader and the writer shared would pass a read-back through GetLine. The template's
  // lines no value was written to stay "0".
  const std::vector<QString> saved = wideLines(copyPath());
  if (saved.size() != size_t(puzzle::kLineCount)) fault("a save is not 48 lines ending in CR LF");
  for (int line = 1; line <= puzzle::kLineCount; ++line) {
    const auto it = expected.find(line);
    const QString want = it != expected.end() ? it->second : QStringLiteral("0");
    if (saved[size_t(line - 1)] != want) fault("a saved line reads back changed");
  }
  return 0;
}
