// The editor's rows: the grid of letter cells drawn from the answers, the row count, the key
// letters chosen by a click, the keyword proposed from them and aligned, and the checks shown
// beside the rows.

#include "editor/maker.h"

#include "core/numbers.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/text/tcvn3.h"
#include "core/text/vn_label.h"
#include "core/text/vn_line_edit.h"
#include "core/cell_label.h"
#include "editor/keyword_match.h"
#include "editor/puzzle_checks.h"
#include "puzzle/grid.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace kc {

namespace {

QString trimmedRight(QString s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  s.truncate(n);
  return s;
}

}  // namespace

void Maker::redrawRow(int r) {
  Row& row = rows_[r - 1];
  const grid::Row fill = grid::fillRow(row.answer->codes(), kCells);
  // Cells of a row beyond the row count stay hidden with the row's boxes.
  const bool inUse = shown(row.answer);
  for (int k = 1; k <= kCells; ++k) {
    CellLabel* c = row.cells[k];
    if (!fill[k].letter.isNull()) c->setCodes(QString(fill[k].letter));
    c->setVisible(inUse && fill[k].shown);
  }
}

void Maker::taoO() {
  for (Row& row : rows_) {
    row.caption->setVisible(false);
    row.number->setVisible(false);
    for (int k = 1; k <= kCells; ++k) row.cells[k]->setVisible(false);
  }
  const auto c = parseWhole(combo1_->currentText());
  if (!c) return;
  for (int i = 1; i <= std::min(*c, kRows); ++i) {
    rows_[i - 1].caption->setVisible(true);
    rows_[i - 1].number->setVisible(true);
  }
  if (*c < 3 || *c > kRows) return;
  for (int i = 1; i <= kRows; ++i) {
    Row& row = rows_[i - 1];
    const bool inUse = i <= *c;
    row.answer->setVisible(inUse);
    row.question->setVisible(inUse);
    for (int k = 1; k <= kCells; ++k) row.cells[k]->setVisible(inUse);
  }
}

void Maker::reFreshOChu() {
  for (int r = 1; r <= kRows; ++r) {
    VnLineEdit* a = rows_[r - 1].answer;
    const QString codes = a->codes();
    a->setCodes(codes + QLatin1Char(' '));
    a->setCodes(trimmedRight(codes));
    // An answer that was already without trailing spaces emits nothing the second time.
    redrawRow(r);
  }
}

void Maker::chooseRowCount(const QString& item) {
  combo1_->setCurrentText(item);
  taoO();
  reFreshOChu();
}

void Maker::clickCell(int r, int k) {
  Row& row = rows_[r - 1];
  const auto back = settingColour(settings::kCellBack);
  const auto text = settingColour(settings::kCellText);
  for (int i = 1; i <= kCells; ++i) setCellColours(row.cells[i], back, text);
  // A position that is not a number (a hand-edited file) counts as no mark.
  const int p = parseWhole(row.special->codes()).value_or(0);
  if (p != k) {
    setCellColours(row.cells[k], settingColour(settings::kKeyBack),
                   settingColour(settings::kKeyText));
    row.special->setCodes(QString::number(k));
  } else {
    row.special->setCodes(QStringLiteral("0"));
  }
  markModified();
}

align::Rows Maker::alignRows() const {
  align::Rows rows;
  rows.used = std::clamp(parseWhole(combo1_->currentText()).value_or(kRows), 3, kRows);
  for (int r = 1; r <= kRows; ++r) {
    rows.answers[r - 1] = rows_[r - 1].answer->codes();
    rows.specials[r - 1] = parseWhole(rows_[r - 1].special->codes()).value_or(0);
  }
  return rows;
}

void Maker::setAlignRows(const align::Rows& rows) {
  for (int r = 1; r <= kRows; ++r) {
    rows_[r - 1].answer->setCodes(rows.answers[r - 1]);
    rows_[r - 1].special->setCodes(QString::number(rows.specials[r - 1]));
    redrawRow(r);
    colourRow(r);
  }
  markModified();
}

void Maker::colourRow(int r) {
  Row& row = rows_[r - 1];
  const auto back = settingColour(settings::kCellBack);
  const auto text = settingColour(settings::kCellText);
  for (int i = 1; i <= kCells; ++i) setCellColours(row.cells[i], back, text);
  const int p = parseWhole(row.special->codes()).value_or(0);
  if (p >= 1 && p <= kCells)
    setCellColours(row.cells[p], settingColour(settings::kKeyBack),
                   settingColour(settings::kKeyText));
}

void Maker::proposeKeyword(const QString& keyword) {
  const QStringList wanted = keyword::letters(keyword);
  const int used = std::clamp(parseWhole(combo1_->currentText()).value_or(kRows), 3, kRows);
  QStringList lacking, otherTone;
  for (int r = 1; r <= kRows; ++r) {
    proposals_[r - 1].clear();
    if (r > used) continue;
    Row& row = rows_[r - 1];
    if (r > wanted.size()) {
      // A row the keyword reached before it was shortened: its letter is no longer wanted.
      if (r <= keywordLetters_) {
        row.special->setCodes(QStringLiteral("0"));
        colourRow(r);
      }
      continue;
    }
    const QString& letter = wanted[r - 1];
    const QString& answer = row.answer->codes();
    proposals_[r - 1] = keyword::positionsOf(answer, letter, kCells);
    const int current = parseWhole(row.special->codes()).value_or(0);
    const int mark = keyword::markFor(answer, letter, current, kCells);
    // A row without the letter loses the mark an earlier keyword gave it.
    row.special->setCodes(QString::number(mark));
    colourRow(r);
    if (mark == 0) {
      lacking << QStringLiteral("hàng %1 không có chữ “%2”").arg(r).arg(letter.toUpper());
      continue;
    }
    const QString marked = keyword::letterAt(answer, mark);
    if (keyword::hasTone(letter) && !keyword::sameLetterAndTone(marked, letter))
      otherTone << QStringLiteral("hàng %1 chỉ có “%2”, không có “%3”")
                       .arg(r)
                       .arg(marked.toUpper(), letter.toUpper());
  }
  keywordLetters_ = int(wanted.size());
  typedKeyword_ = keyword;
  QStringList choices;
  for (int r = 1; r <= used && r <= wanted.size(); ++r)
    if (proposals_[r - 1].size() > 1) {
      QStringList cells;
      for (int k : proposals_[r - 1]) cells << QString::number(k);
      choices << QStringLiteral("hàng %1: ô %2").arg(r).arg(cells.join(QStringLiteral(", ")));
    }
  QString hint;
  if (!lacking.isEmpty() || !otherTone.isEmpty())
    hint = QStringLiteral("Từ khóa: ") + (lacking + otherTone).join(QStringLiteral("; ")) +
           QLatin1Char('.');
  else if (choices.isEmpty())
    hint = QStringLiteral("Từ khóa: đã đánh dấu chữ đặc biệt ở mọi hàng.");
  else
    hint = QStringLiteral("Từ khóa: có thể nhấp ô khác để đổi (") +
           choices.join(QStringLiteral("; ")) + QStringLiteral(").");
  setHint(tcvn3::encode(hint));
  markModified();
}

void Maker::refreshChecks() {
  checks::Puzzle p;
  const align::Rows rows = alignRows();
  p.used = rows.used;
  p.answers = rows.answers;
  p.specials = rows.specials;
  for (int r = 1; r <= kRows; ++r) p.questions[r - 1] = rows_[r - 1].question->codes();
  p.keywordQuestion = text14_->codes();
  p.keyword = typedKeyword_;
  if (!label6_->text().isEmpty()) p.folder = QFileInfo(label6_->text()).absolutePath();
  checks_->clear();
  for (const checks::Finding& f : checks::checkPuzzle(p)) {
    auto* item = new QListWidgetItem(f.text, checks_);
    item->setData(Qt::UserRole, f.row);
  }
}

void Maker::jumpToRow(int row) {
  QLineEdit* target = row >= 1 && row <= kRows ? rows_[row - 1].answer : text14_;
  target->setFocus(Qt::OtherFocusReason);
}

void Maker::alignKeyword() {
  const align::Rows before = alignRows();
  const align::Outcome out = align::alignKeyword(before);
  if (!out.rows) {
    program().services().message(out.message, MessageIcon::Warning);
    return;
  }
  beforeAlign_ = before;
  undoAlignButton_->setEnabled(true);
  setAlignRows(*out.rows);
}

void Maker::undoAlign() {
  if (!beforeAlign_) return;
  setAlignRows(*beforeAlign_);
  beforeAlign_.reset();
  undoAlignButton_->setEnabled(false);
}

}  // namespace kc
