#include "show/letter_cell.h"

#include "core/settings.h"
#include "core/text/fonts.h"
#include "core/twips.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kc {

namespace {
// All cells of a board share one window and so one scale: the font is made once per scale.
const QFont& cellFont(double scale) {
  static double madeFor = 0;
  static QFont font;
  if (scale != madeFor) {
    font = makeFont(FontSpec{FontFace::VnTimeH, 21.75, true}, scale);
    madeFor = scale;
  }
  return font;
}
const QString kMask = QStringLiteral("*");
}  // namespace

LetterCell::LetterCell(QWidget* parent, int row, int position)
    : QWidget(parent), row_(row), position_(position) {
  setObjectName(QStringLiteral("o%1").arg(row));
  setProperty("index", position);
  // The cell paints every pixel itself: nothing behind it needs drawing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::PointingHandCursor);
  drawn_ = displayText(QStringView(&letter_, 1), FontFace::VnTimeH);
}

void LetterCell::setLetter(QChar code) {
  if (code == letter_) return;
  letter_ = code;
  drawn_ = displayText(QStringView(&letter_, 1), FontFace::VnTimeH);
  if (!masked_) update();
}

void LetterCell::setMasked(bool masked) {
  if (masked == masked_) return;
  masked_ = masked;
  update();
}

void LetterCell::setBackColour(std::int32_t value) {
  if (value == back_) return;
  back_ = value;
  update();
}

void LetterCell::setTextColour(std::int32_t value) {
  if (value == text_) return;
  text_ = value;
  update();
}

QString LetterCell::shownText() const { return masked_ ? kMask : drawn_; }

void LetterCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  p.fillRect(r, colourFromValue(back_));
  const double scale = twips::scaleOf(this).factor();
  // A sunken frame, as the old text-box cells had: dark on top and left, light below; a
  // pixel wide at the base, as wide as the scale on a larger screen.
  const int line = std::max(1, int(std::lround(scale)));
  p.fillRect(QRect(r.left(), r.top(), r.width(), line), QColor(64, 64, 64));
  p.fillRect(QRect(r.left(), r.top(), line, r.height()), QColor(64, 64, 64));
  p.fillRect(QRect(r.left(), r.bottom() - line + 1, r.width(), line), QColor(212, 208, 200));
  p.fillRect(QRect(r.right() - line + 1, r.top(), line, r.height()), QColor(212, 208, 200));
  p.setFont(cellFont(scale));
  p.setPen(colourFromValue(text_));
  p.drawText(r, Qt::AlignCenter, shownText());
}

void LetterCell::mousePressEvent(QMouseEvent* e) {
  pressed_ = e->button() == Qt::LeftButton;
  QWidget::mousePressEvent(e);
}

void LetterCell::mouseReleaseEvent(QMouseEvent* e) {
  const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->pos());
  pressed_ = false;
  QWidget::mouseReleaseEvent(e);
  if (click) emit clicked(position_);
}

}  // namespace kc
