#pragma once
// "Nhập từ văn bản": rows typed or kept elsewhere (a text file, a spreadsheet copied as
// tab-separated lines) brought into the editor. One row a line, "answer | question" or
// "answer<TAB>question"; the keyword line is marked "KEY:" or else is the last line.

#include <QByteArray>
#include <QList>
#include <QString>

namespace kc::textimport {

struct Row {
  QString answer;    // Unicode, as written
  QString question;
  bool operator==(const Row&) const = default;
};

struct Outcome {
  QList<Row> rows;  // 3 to 12 when ok
  QString keyword;
  QString keywordQuestion;
  QString error;  // Unicode; empty when the text can be imported
  bool ok() const { return error.isEmpty(); }
};

// Text from bytes: UTF-16 by its byte-order mark, otherwise UTF-8.
QString decode(const QByteArray& bytes);
Outcome parse(const QString& text);

}  // namespace kc::textimport
