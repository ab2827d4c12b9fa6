#include "core/line_store.h"

#include "core/atomic_file.h"

#include <QByteArray>
#include <QHash>

#include <cstring>

namespace kc {

namespace {

const char* kindText(LineStoreErrorKind kind) {
  switch (kind) {
    case LineStoreErrorKind::NotFound: return "file not found";
    case LineStoreErrorKind::Overflow: return "too many lines";
    case LineStoreErrorKind::ReadFailed: return "file could not be read";
    case LineStoreErrorKind::WriteFailed: return "file could not be written";
  }
  return "line store error";
}

QString defaultMessage(LineStoreErrorKind kind, const QString& path) {
  switch (kind) {
    case LineStoreErrorKind::NotFound:
      return QStringLiteral(u"Không có file %1.").arg(path);
    case LineStoreErrorKind::Overflow:
      return QStringLiteral(u"File %1 có quá nhiều dòng (từ 32767 dòng trở lên).").arg(path);
    case LineStoreErrorKind::ReadFailed:
      return QStringLiteral(u"Không đọc được file %1.").arg(path);
    case LineStoreErrorKind::WriteFailed:
      return QStringLiteral(u"Không ghi được file %1.").arg(path);
  }
  return path;
}

[[noreturn]] void fail(LineStoreErrorKind kind, const QString& path, const QString& message = {}) {
  throw LineStoreError(kind, path, message);
}

QByteArray readAll(const QString& path) {
  ReadOutcome in = readRegularFile(path);
  switch (in.status) {
    case ReadOutcome::Status::Ok:
      return std::move(in.bytes);
    case ReadOutcome::Status::NotFound:
      fail(LineStoreErrorKind::NotFound, path);
    case ReadOutcome::Status::NotRegular:
      fail(LineStoreErrorKind::ReadFailed, path,
           QStringLiteral(u"Không đọc được %1: đó không phải là một file thường.").arg(path));
    case ReadOutcome::Status::Failed:
      break;
  }
  fail(LineStoreErrorKind::ReadFailed, path);
}

// Walks the lines of a file's content in either encoding.
class LineReader {
 public:
  explicit LineReader(const QByteArray& bytes) : b_(bytes) {
    wide_ = b_.size() >= 2 && uchar(b_[0]) == 0xFF && uchar(b_[1]) == 0xFE;
    pos_ = wide_ ? 1 : 0;  // in units
    units_ = wide_ ? b_.size() / 2 : b_.size();  // an odd trailing byte is ignored
  }

  bool atEnd() const { return pos_ >= units_; }

  // Advances past the next line; returns its [begin, end) in units.
  std::pair<qsizetype, qsizetype> next() {
    const qsizetype begin = pos_;
    const qsizetype i = findLineFeed(begin);
    if (i < units_) {
      const qsizetype end = (i > begin && unit(i - 1) == 0x0D) ? i - 1 : i;
      pos_ = i + 1;
      return {begin, end};
    }
    pos_ = units_;
    return {begin, units_};
  }

  QString text(std::pair<qsizetype, qsizetype> span) const {
    QString s;
    s.resize(span.second - span.first);
    QChar* out = s.data();
    for (qsizetype i = span.first; i < span.second; ++i) *out++ = QChar(unit(i));
    return s;
  }

 private:
  // The first line feed at or after unit `from`, or units_. Every value read walks the file up
  // to its line, so this uses memchr rather than a unit-by-unit loop; in the wide encoding a
  // 0x0A byte counts only as the low byte of a unit whose high byte is 0.
  qsizetype findLineFeed(qsizetype from) const {
    const char* base = b_.constData();
    if (!wide_) {
      const void* hit = std::memchr(base + from, 0x0A, size_t(units_ - from));
      return hit ? static_cast<const char*>(hit) - base : units_;
    }
    const qsizetype endByte = 2 * units_;
    qsizetype at = 2 * from;
    while (at < endByte) {
      const void* hit = std::memchr(base + at, 0x0A, size_t(endByte - at));
      if (!hit) return units_;
      const qsizetype b = static_cast<const char*>(hit) - base;
      if (b % 2 == 0 && base[b + 1] == 0) return b / 2;
      at = b + 1;
    }
    return units_;
  }

  char16_t unit(qsizetype i) const {
    if (!wide_) return uchar(b_[i]);
    return char16_t(uchar(b_[2 * i]) | (uchar(b_[2 * i + 1]) << 8));
  }

  const QByteArray& b_;
  bool wide_ = false;
  qsizetype pos_ = 0;
  qsizetype units_ = 0;
};

void appendWide(QByteArray& out, QStringView text) {
  for (QChar c : text) {
    out.append(char(c.unicode() & 0xFF));
    out.append(char(c.unicode() >> 8));
  }
}

void appendWide(QByteArray& out, const LineReader& reader, std::pair<qsizetype, qsizetype> span) {
  appendWide(out, reader.text(span));
}

QString flatten(const QString& text) {
  if (!text.contains(QChar(0x0D)) && !text.contains(QChar(0x0A))) return text;
  QString s;
  s.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    if (c == QChar(0x0D)) {
      if (i + 1 < text.size() && text[i + 1] == QChar(0x0A)) ++i;
      s.append(QChar(' '));
    } else if (c == QChar(0x0A)) {
      s.append(QChar(' '));
    } else {
      s.append(c);
    }
  }
  return s;
}

}  // namespace

LineStoreError::LineStoreError(LineStoreErrorKind kind, const QString& path,
                               const QString& message)
    : std::runtime_error(std::string(kindText(kind)) + ": " + path.toStdString()),
      kind_(kind),
      path_(path),
      message_(message.isEmpty() ? defaultMessage(kind, path) : message) {}

QString GetLine(const QString& path, int n) {
  const QByteArray bytes = readAll(path);
  LineReader reader(bytes);
  QString result;
  int i = 1;
  while (!reader.atEnd()) {
    if (i > n) break;
    auto span = reader.next();
    if (i == n) result = reader.text(span);
    ++i;
    if (i > kLineCounterLimit) fail(LineStoreErrorKind::Overflow, path);
  }
  return result;
}

void PutLines(const QString& path, const std::vector<LineValue>& values) {
  const QByteArray bytes = readAll(path);
  LineReader reader(bytes);
  // Line number -> the last value given for it; values for lines the file lacks are dropped.
  QHash<int, QString> replaced;
  for (const LineValue& v : values) replaced.insert(v.line, flatten(v.text));
  QByteArray out;
  out.reserve(bytes.size() * 2 + 8);
  out.append(char(0xFF));
  out.append(char(0xFE));
  int i = 1;
  while (!reader.atEnd()) {
    auto span = reader.next();
    if (const auto it = replaced.constFind(i); it != replaced.constEnd()) {
      appendWide(out, *it);
    } else {
      appendWide(out, reader, span);
    }
    out.append("\x0D\x00\x0A\x00", 4);
    ++i;
    if (i > kLineCounterLimit) fail(LineStoreErrorKind::Overflow, path);
  }
  if (const WriteOutcome written = writeFileAtomically(path, out); !written)
    fail(LineStoreErrorKind::WriteFailed, path, written.message);
}

void PutLine(const QString& path, int n, const QString& text) { PutLines(path, {{n, text}}); }

int LineCount(const QString& path) {
  const QByteArray bytes = readAll(path);
  LineReader reader(bytes);
  int count = 0;
  while (!reader.atEnd()) {
    reader.next();
    ++count;
  }
  return count;
}

}  // namespace kc
