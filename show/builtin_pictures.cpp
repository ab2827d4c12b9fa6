#include "show/builtin_pictures.h"

#include "core/steps.h"
#include "core/twips.h"
#include "core/picture_box.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QtMath>

#include <algorithm>

namespace kc::builtin {

QPixmap clockFace() {
  QPixmap pm(134, 128);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(67, 64);
  p.setPen(QPen(QColor(60, 40, 20), 6));
  p.setBrush(QColor(255, 250, 230));
  p.drawEllipse(c, 58, 58);
  p.setPen(QPen(QColor(60, 40, 20), 3));
  for (int h = 0; h < 12; ++h) {
    const double a = h * M_PI / 6;
    p.drawLine(c + QPointF(46 * std::sin(a), -46 * std::cos(a)),
               c + QPointF(52 * std::sin(a), -52 * std::cos(a)));
  }
  p.setPen(QPen(QColor(20, 20, 20), 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c, c + QPointF(0, -40));
  p.setPen(QPen(QColor(180, 20, 20), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c, c + QPointF(30, 14));
  return pm;
}

QPixmap sidePanel() {
  QPixmap pm(230, 50);
  QPainter p(&pm);
  QLinearGradient g(0, 0, 0, 50);
  g.setColorAt(0, QColor(90, 60, 30));
  g.setColorAt(1, QColor(40, 25, 10));
  p.fillRect(pm.rect(), g);
  // The grip: the part that stays on screen while the panel is pulled in.
  p.fillRect(QRect(0, 0, 13, 50), QColor(200, 160, 80));
  p.setPen(QColor(60, 40, 20));
  for (int y = 12; y <= 36; y += 6) p.drawLine(3, y, 9, y);
  return pm;
}

namespace {

// The side panel's wood and gold, shared by everything drawn on the panels.
const QColor kWoodLight(90, 60, 30);
const QColor kWoodDark(40, 25, 10);
const QColor kGold(200, 160, 80);
const QColor kCream(255, 240, 200);

void paintWood(QPainter& p, const QRect& r) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, kWoodLight);
  g.setColorAt(1, kWoodDark);
  p.fillRect(r, g);
}

void drawPowerSign(QPainter& p, const QRectF& box, const QColor& colour) {
  const double w = std::max(2.0, box.width() / 9);
  p.setPen(QPen(colour, w, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QRectF ring = box.adjusted(w, w, -w, -w);
  // An open ring (Qt counts sixteenths of a degree, anticlockwise from three o'clock).
  p.drawArc(ring, 120 * 16, -240 * 16);
  p.drawLine(QPointF(ring.center().x(), box.top() + w / 2), ring.center());
}

}  // namespace

QPixmap closePanel() {
  QPixmap pm(226, 45);
  QPainter p(&pm);
  paintWood(p, pm.rect());
  p.setPen(kGold);
  p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kGold, 2, Qt::SolidLine, Qt::RoundCap));
  const QPointF c(216, 22.5);
  p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
  p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
  return pm;
}

QPixmap panelButton(PanelIcon icon, QSize pixels) {
  QPixmap pm(pixels);
  pm.fill(kWoodDark);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF face = QRectF(pm.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  QLinearGradient g(face.topLeft(), face.bottomLeft());
  g.setColorAt(0, kWoodLight.lighter(130));
  g.setColorAt(1, kWoodDark);
  p.setBrush(g);
  p.setPen(QPen(kGold, 1.5));
  p.drawRoundedRect(face, 5, 5);

  const double side = std::min(face.width(), face.height()) * 0.62;
  const QRectF box(face.center().x() - side / 2, face.center().y() - side / 2, side, side);
  switch (icon) {
    case PanelIcon::ClosePanel:
      drawPowerSign(p, box, kCream);
      break;
    case PanelIcon::TurnOff:
      drawPowerSign(p, box, QColor(235, 70, 50));
      break;
    case PanelIcon::Video: {
      p.setPen(QPen(kCream, std::max(1.5, side / 12)));
      p.setBrush(Qt::NoBrush);
      const QRectF film = box.adjusted(-side * 0.15, side * 0.1, side * 0.15, -side * 0.1);
      p.drawRoundedRect(film, 2, 2);
      QPolygonF play;
      play << QPointF(box.center().x() - side * 0.18, box.center().y() - side * 0.22)
           << QPointF(box.center().x() + side * 0.25, box.center().y())
           << QPointF(box.center().x() - side * 0.18, box.center().y() + side * 0.22);
      p.setPen(Qt::NoPen);
      p.setBrush(kGold);
      p.drawPolygon(play);
      break;
    }
    case PanelIcon::Minimise: {
      const double w = std::max(2.0, side / 8);
      p.setPen(QPen(kCream, w, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(box.left(), box.bottom()), QPointF(box.right(), box.bottom()));
      const double x = box.center().x();
      p.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom() - w * 2));
      p.drawLine(QPointF(x - side * 0.25, box.bottom() - side * 0.4),
                 QPointF(x, box.bottom() - w * 1.5));
      p.drawLine(QPointF(x + side * 0.25, box.bottom() - side * 0.4),
                 QPointF(x, box.bottom() - w * 1.5));
      break;
    }
  }
  return pm;
}

void loadClock(PictureBox* clock, const QString& clockFile) {
  QPixmap pic;
  if (!step([&] { pic = loadPicture(clockFile); })) pic = clockFace();
  clock->setPicture(pic);
  const QSize own = clock->pictureTwips();
  twips::place(clock, 10, -own.height(), own.width(), own.height());
}

}  // namespace kc::builtin
