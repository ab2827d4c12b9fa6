#include "editor/button_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kc::button_art {

namespace {

// Below this a picture has no plain face to read colours from.
constexpr int kMinWidth = 24;
constexpr int kMinHeight = 12;

int distance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
         std::abs(a.blue() - b.blue());
}

double luminance(const QColor& c) {
  const auto channel = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

}  // namespace

double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableBacking(const QColor& back, const QColor& ink) {
  QColor b = back;
  const bool lightInk = luminance(ink) > luminance(back);
  for (int step = 0; step < 12 && contrast(b, ink) < kReadableContrast; ++step)
    b = lightInk ? b.darker(112) : b.lighter(112);
  if (contrast(b, ink) >= kReadableContrast) return b;
  return lightInk ? QColor(Qt::black) : QColor(Qt::white);
}

Look plainLook() {
  return {QColor(245, 245, 245), QColor(225, 225, 225), QColor(200, 200, 200),
          QColor(110, 110, 110), QColor(20, 20, 20)};
}

Look lookOf(const QImage& skinButton) {
  if (skinButton.width() < kMinWidth || skinButton.height() < kMinHeight) return plainLook();
  const QImage img = skinButton.convertToFormat(QImage::Format_RGB32);
  const int w = img.width();
  const int h = img.height();
  // The right end of a skin button is plain face: the caption is centred, the icon at the left.
  const int faceX = w - 6;
  Look look;
  look.top = img.pixelColor(faceX, 4);
  look.middle = img.pixelColor(faceX, h / 2);
  look.bottom = img.pixelColor(faceX, h - 5);
  look.border = img.pixelColor(0, h / 2);
  // The icon at the left is drawn in the caption's colour: the pixel there that stands out most
  // from the face.
  look.ink = look.middle;
  const int iconRight = std::min(w / 3, h + 4);
  for (int y = 3; y < h - 3; ++y)
    for (int x = 3; x < iconRight; ++x) {
      const QColor c = img.pixelColor(x, y);
      if (distance(c, look.middle) > distance(look.ink, look.middle)) look.ink = c;
    }
  // A skin whose icon could not be found still gets an icon that can be seen.
  if (contrast(look.ink, look.middle) < kIconContrast)
    look.ink = contrast(Qt::black, look.middle) > contrast(Qt::white, look.middle) ? QColor(Qt::black)
                                                                                  : QColor(Qt::white);
  return look;
}

namespace {

void drawSave(QPainter& p, const QRectF& box, const QColor& ink) {
  // A floppy disk, as on the skins' own Save As picture.
  const qreal line = std::max<qreal>(1.5, box.width() / 11);
  p.setPen(QPen(ink, line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(Qt::NoBrush);
  const QRectF body = box.adjusted(line / 2, line / 2, -line / 2, -line / 2);
  QPainterPath outline;
  const qreal cut = body.width() * 0.22;
  outline.moveTo(body.topLeft());
  outline.lineTo(body.right() - cut, body.top());
  outline.lineTo(body.right(), body.top() + cut);
  outline.lineTo(body.bottomRight());
  outline.lineTo(body.bottomLeft());
  outline.closeSubpath();
  p.drawPath(outline);
  // Shutter at the top, label at the bottom.
  p.drawRect(QRectF(body.left() + body.width() * 0.25, body.top(), body.width() * 0.45,
                    body.height() * 0.3));
  p.setBrush(ink);
  p.drawRect(QRectF(body.left() + body.width() * 0.2, body.top() + body.height() * 0.58,
                    body.width() * 0.6, body.height() * 0.42));
}

void drawSettings(QPainter& p, const QRectF& box, const QColor& ink, const QColor& face) {
  // Three sliders: settings to adjust.
  const qreal line = std::max<qreal>(1.5, box.height() / 10);
  const qreal knob = box.height() / 4.2;
  const qreal stops[3] = {0.3, 0.7, 0.45};
  for (int i = 0; i < 3; ++i) {
    const qreal y = box.top() + box.height() * (i + 0.5) / 3;
    p.setPen(QPen(ink, line, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    p.setBrush(face);
    p.drawEllipse(QPointF(box.left() + box.width() * stops[i], y), knob, knob);
  }
}

void drawMedia(QPainter& p, const QRectF& box, const QColor& ink) {
  // A film frame with a play mark: a video clip.
  const qreal line = std::max<qreal>(1.5, box.width() / 12);
  p.setPen(QPen(ink, line));
  p.setBrush(Qt::NoBrush);
  const QRectF frame = box.adjusted(line / 2, box.height() * 0.12, -line / 2, -box.height() * 0.12);
  p.drawRoundedRect(frame, line, line);
  QPainterPath play;
  const QPointF c = frame.center();
  const qreal r = frame.height() * 0.3;
  play.moveTo(c.x() - r * 0.7, c.y() - r);
  play.lineTo(c.x() + r, c.y());
  play.lineTo(c.x() - r * 0.7, c.y() + r);
  play.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  p.drawPath(play);
}

}  // namespace

QImage draw(Icon icon, QSize size, const Look& look) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  if (size.isEmpty()) return img;
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The face: a rounded button with the skin's top-to-bottom shading and its border.
  const QRectF outer = QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const qreal radius = std::min(size.width(), size.height()) / 8.0;
  QLinearGradient shade(outer.topLeft(), outer.bottomLeft());
  shade.setColorAt(0, look.top);
  shade.setColorAt(0.5, look.middle);
  shade.setColorAt(1, look.bottom);
  p.setPen(QPen(look.border, 1.5));
  p.setBrush(shade);
  p.drawRoundedRect(outer, radius, radius);

  const qreal side = std::min(size.width(), size.height()) * 0.56;
  const QRectF box(QPointF(size.width() / 2.0 - side / 2, size.height() / 2.0 - side / 2),
                   QSizeF(side, side));
  switch (icon) {
    case Icon::Save:
      drawSave(p, box, look.ink);
      break;
    case Icon::Settings:
      drawSettings(p, box, look.ink, look.middle);
      break;
    case Icon::Media:
      drawMedia(p, box, look.ink);
      break;
  }
  return img;
}

}  // namespace kc::button_art
