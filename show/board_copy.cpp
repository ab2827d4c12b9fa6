#include "show/board_copy.h"

#include "core/settings.h"
#include "core/text/vn_label.h"
#include "show/form1.h"
#include "show/letter_cell.h"

#include <QPainter>

#include <algorithm>

namespace kc {

namespace {
// The board's columns: the row number, then the cells.
constexpr int kColumns = Form1::kPositions + 1;
}  // namespace

BoardCopy::BoardCopy(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ConsoleBoard"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardCopy::setShow(Form1* show) {
  show_ = show;
  update();
}

QSize BoardCopy::sizeHint() const { return {kColumns * 26, Form1::kRows * 26}; }
QSize BoardCopy::minimumSizeHint() const { return {kColumns * 12, Form1::kRows * 12}; }

void BoardCopy::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(24, 28, 36));
  if (!show_) return;
  const int side = std::max(4, std::min(width() / kColumns, height() / Form1::kRows));
  const QPoint origin((width() - side * kColumns) / 2, (height() - side * Form1::kRows) / 2);
  QFont letters = font();
  letters.setBold(true);
  letters.setPixelSize(std::max(4, side * 6 / 10));
  p.setFont(letters);
  for (int r = 1; r <= Form1::kRows; ++r) {
    // Only the rows the game shows: a row's number is shown with the row.
    if (show_->rowLabel(r)->isHidden()) continue;
    const int top = origin.y() + (r - 1) * side;
    p.setPen(r == show_->currentRow() && show_->questionUp() ? QColor(255, 200, 80)
                                                              : QColor(200, 200, 200));
    p.drawText(QRect(origin.x(), top, side, side), Qt::AlignCenter, QString::number(r));
    for (int k = 1; k <= Form1::kPositions; ++k) {
      const LetterCell* c = show_->cell(r, k);
      if (c->isHidden()) continue;
      const QRect box(origin.x() + k * side, top, side - 1, side - 1);
      p.fillRect(box, colourFromValue(c->backColour()));
      p.setPen(QColor(90, 90, 90));
      p.drawRect(box.adjusted(0, 0, -1, -1));
      p.setPen(colourFromValue(c->textColour()));
      p.drawText(box, Qt::AlignCenter, c->shownText());
    }
  }
  // The class sees black: so does the copy, with a word for the teacher.
  if (show_->isBlanked()) {
    p.fillRect(rect(), QColor(0, 0, 0, 200));
    p.setPen(Qt::white);
    p.drawText(rect(), Qt::AlignCenter, tr("Màn hình đen"));
  }
}

}  // namespace kc
