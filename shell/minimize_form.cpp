#include "shell/minimize_form.h"

#include "core/data_folder.h"
#include "core/picture_box.h"
#include "core/steps.h"
#include "core/timing.h"
#include "core/twips.h"
#include "core/window_system.h"
#include "core/window_names.h"
#include "shell/drag_mover.h"
#include "show/form1.h"

#include <QCloseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

namespace kc {

MinimizeForm::MinimizeForm(Program& program) : Window(program, windows::kMinimised) {
  // A floating handle, not a task of its own: no frame, no focus, no taskbar entry.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(QStringLiteral("Kelvora Crossword"));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor::fromRgb(minimised::kColourKey));
  setPalette(pal);
  setAutoFillBackground(true);

  image1_ = new PictureBox(this);
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->installEventFilter(this);
  drag_ = new DragMover(image1_);

  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(timing::kMinimisedOnTopMs);
  connect(timer1_, &QTimer::timeout, this, &MinimizeForm::timer1Tick);
}

void MinimizeForm::load() {
  QPixmap pic;
  // Found beside the program whatever the current folder; a picture that is missing, cannot
  // be read or is all colour key would leave nothing to double-click.
  if (!step([&] { pic = loadPicture(program().path(data::kMinimisedPicture)); }) ||
      visibleRegion(pic.toImage()).isEmpty())
    pic = builtinPicture();
  image1_->setPicture(pic);
  const QSize own = image1_->pictureTwips();
  twips::place(image1_, 0, 0, own.width(), own.height());
  setFixedSize(image1_->size());
  setMask(visibleRegion(pic.toImage()));

  // At the right edge, one window height above the bottom of the screen.
  const QSize screen = twips::screenSize();
  move(twips::toPixels(screen.width() - own.width()),
       twips::toPixels(screen.height() - 2 * own.height()));
  timer1_->start();
}

QRegion MinimizeForm::visibleRegion(const QImage& picture) {
  const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
  QRegion region;
  // One rectangle per run of shown pixels on a row.
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    int x = 0;
    while (x < img.width()) {
      const auto shown = [&](int i) {
        return qAlpha(line[i]) != 0 && (line[i] | 0xFF000000) != minimised::kColourKey;
      };
      while (x < img.width() && !shown(x)) ++x;
      const int start = x;
      while (x < img.width() && shown(x)) ++x;
      if (x > start) region += QRect(start, y, x - start, 1);
    }
  }
  return region;
}

QPixmap MinimizeForm::builtinPicture() {
  QPixmap pm(47, 48);
  pm.fill(QColor::fromRgb(minimised::kColourKey));
  QPainter p(&pm);
  // No antialiasing: a blended edge would show as a pale fringe around the shape.
  const QRect tile(1, 1, 45, 46);
  QLinearGradient g(tile.topLeft(), tile.bottomLeft());
  g.setColorAt(0, QColor(90, 60, 30));
  g.setColorAt(1, QColor(40, 25, 10));
  p.setPen(QColor(200, 160, 80));
  p.setBrush(g);
  p.drawRoundedRect(tile.adjusted(0, 0, -1, -1), 6, 6);
  // A small crossword: three rows of cells with the key column lit.
  const int cell = 9;
  const QPoint origin(9, 10);
  const int rows[3][2] = {{0, 3}, {1, 3}, {0, 2}};
  for (int r = 0; r < 3; ++r)
    for (int c = rows[r][0]; c < rows[r][0] + rows[r][1]; ++c) {
      const QRect box(origin.x() + c * cell, origin.y() + r * cell, cell - 1, cell - 1);
      p.fillRect(box, c == 1 ? QColor(255, 128, 0) : QColor(255, 240, 200));
    }
  // An arrow up: a double-click brings the show back.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 160, 80));
  p.drawPolygon(QPolygon({QPoint(23, 37), QPoint(31, 43), QPoint(15, 43)}));
  return pm;
}

void MinimizeForm::timer1Tick() {
  if (!isVisible()) show();
  raise();
  // An idle program sends nothing else to the window system: without this the restack would
  // wait in the buffer and another program's window would stay in front.
  flushWindowSystem();
}

void MinimizeForm::restoreShow() {
  if (leaving_) return;
  leaving_ = true;
  if (auto* show = program().loaded<Form1>(windows::kShow))
    show->stayOnTop();
  else
    program().show(windows::kMenu);  // the show went away meanwhile: never leave no window
  timer1_->stop();
  program().unload(windows::kMinimised);
}

bool MinimizeForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == image1_ && event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    restoreShow();
    return true;
  }
  return Window::eventFilter(watched, event);
}

void MinimizeForm::closeEvent(QCloseEvent* event) {
  event->accept();
  // Alt+F4 or the window manager: the show comes back as with a double-click, unless the
  // program is ending anyway.
  if (!program().hasEnded()) restoreShow();
}

}  // namespace kc
