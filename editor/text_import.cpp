#include "editor/text_import.h"

#include <QStringDecoder>
#include <QStringList>

namespace kc::textimport {
namespace {

constexpr int kMaxRows = 12;
constexpr int kMinRows = 3;

Row split(const QString& line) {
  // A spreadsheet copy separates its cells by tabs; a typed list by a bar.
  const QChar sep = line.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char('|');
  const qsizetype at = line.indexOf(sep);
  if (at < 0) return {line.trimmed(), QString()};
  return {line.left(at).trimmed(), line.mid(at + 1).trimmed()};
}

}  // namespace

QString decode(const QByteArray& bytes) {
  if (bytes.startsWith("\xFF\xFE")) return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
  if (bytes.startsWith("\xFE\xFF")) return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
  return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless)(bytes);
}

Outcome parse(const QString& text) {
  Outcome out;
  QString body = text;
  if (body.startsWith(QChar(0xFEFF))) body.remove(0, 1);
  struct Numbered {
    int number;
    QString text;
  };
  QList<Numbered> lines;
  const QStringList raw = body.split(QLatin1Char('\n'));
  for (int i = 0; i < raw.size(); ++i) {
    QString l = raw[i];
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    if (!l.trimmed().isEmpty()) lines.push_back({i + 1, l});
  }
  int keyAt = -1;
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].text.trimmed().startsWith(QStringLiteral("KEY:"), Qt::CaseInsensitive)) keyAt = i;
  if (keyAt < 0 && !lines.isEmpty()) keyAt = int(lines.size()) - 1;
  if (keyAt >= 0) {
    QString keyLine = lines[keyAt].text.trimmed();
    if (keyLine.startsWith(QStringLiteral("KEY:"), Qt::CaseInsensitive))
      keyLine = keyLine.mid(4).trimmed();
    const Row key = split(keyLine);
    out.keyword = key.answer;
    out.keywordQuestion = key.question;
    lines.removeAt(keyAt);
  }
  QStringList beyond;
  for (int i = 0; i < lines.size(); ++i) {
    if (i >= kMaxRows) {
      beyond << QString::number(lines[i].number);
      continue;
    }
    out.rows << split(lines[i].text);
  }
  if (!beyond.isEmpty()) {
    out.error = QStringLiteral("Ô chữ chỉ có tối đa 12 hàng: dòng %1 không được nhập.")
                    .arg(beyond.join(QStringLiteral(", ")));
    return out;
  }
  if (out.rows.size() < kMinRows)
    out.error = QStringLiteral("Cần ít nhất 3 hàng “đáp án | câu hỏi” và một dòng từ khóa.");
  return out;
}

}  // namespace kc::textimport
