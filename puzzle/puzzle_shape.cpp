#include "puzzle/puzzle_shape.h"

#include "core/atomic_file.h"
#include "core/numbers.h"
#include "core/text/tcvn3.h"
#include "puzzle/puzzle_file.h"

#include <QFileInfo>

namespace kc::puzzle {

namespace {

// How much of a strange first line the message quotes.
constexpr qsizetype kQuotedLength = 40;

// The file's codes as the line store reads them: UTF-16LE after FF FE, else one byte each.
QString codesOf(const QByteArray& bytes) {
  if (bytes.startsWith("\xFF\xFE")) {
    const qsizetype units = (bytes.size() - 2) / 2;
    return QString(reinterpret_cast<const QChar*>(bytes.constData() + 2), units);
  }
  return QString::fromLatin1(bytes);
}

// Codes no text of a puzzle holds: C0 controls other than tab, line feed and carriage return.
bool hasControlCodes(const QString& codes) {
  for (QChar c : codes) {
    const char16_t u = c.unicode();
    if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') return true;
  }
  return false;
}

// Lines as the line store counts them: LF ends a line, a last line without one counts too.
qsizetype lineCount(const QString& codes) {
  if (codes.isEmpty()) return 0;
  return codes.count(u'\n') + (codes.endsWith(u'\n') ? 0 : 1);
}

QString firstLine(const QString& codes) {
  QString line = codes.left(codes.indexOf(u'\n'));
  if (line.endsWith(u'\r')) line.chop(1);
  return line;
}

}  // namespace

QStringList shapeProblems(const QString& path) {
  const QFileInfo info(path);
  if (info.exists() && !info.isFile())
    return {QStringLiteral(u"đó không phải là một tệp thường (thư mục, thiết bị hay FIFO)")};
  if (info.isFile() && info.size() > kShapeReadLimit)
    return {QStringLiteral(u"tệp lớn %1 MB, trong khi một tệp ô chữ chỉ vài KB")
                .arg(info.size() / (1024 * 1024))};
  const ReadOutcome in = readRegularFile(path);
  if (!in) return {QStringLiteral(u"không đọc được tệp")};
  if (in.bytes.isEmpty() || in.bytes == QByteArray("\xFF\xFE", 2))
    return {QStringLiteral(u"tệp trống")};

  QStringList problems;
  const QString codes = codesOf(in.bytes);
  if (hasControlCodes(codes))
    problems << QStringLiteral(u"tệp không phải là văn bản (có mã điều khiển, như trong một "
                               u"tệp hình, tệp nén hay văn bản mã hoá kiểu khác)");
  const QString line1 = firstLine(codes);
  const std::optional<int> rows = parseWhole(line1);
  if (!rows || *rows < 3 || *rows > kRows) {
    const QString shown = line1.size() > kQuotedLength ? line1.left(kQuotedLength) + u'…' : line1;
    problems << QStringLiteral(u"dòng đầu là “%1”, không phải số hàng từ 3 đến 12")
                    .arg(tcvn3::decode(shown));
  }
  if (const qsizetype n = lineCount(codes); n < kFewestLines)
    problems << QStringLiteral(u"tệp chỉ có %1 dòng, trong khi một tệp ô chữ có %2 dòng")
                    .arg(n)
                    .arg(kLineCount);
  return problems;
}

QString openAnywayQuestion(const QString& path, const QStringList& problems) {
  QString text = QStringLiteral(u"Tệp %1 không giống một tệp ô chữ:").arg(path);
  for (const QString& p : problems) text += QStringLiteral(u"\n• ") + p + u'.';
  text += QStringLiteral(u"\n\nVẫn mở tệp này?");
  return text;
}

}  // namespace kc::puzzle
