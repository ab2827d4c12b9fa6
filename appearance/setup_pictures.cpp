#include "appearance/setup_pictures.h"

#include "appearance/setup_layout.h"

#include "core/text/fonts.h"
#include "core/twips.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QRadialGradient>

#include <cmath>
#include <random>

namespace kc::setup_pictures {

namespace {

// The screen's palette: deep blue to teal, with warm gold for what the teacher acts on.
const QColor kTop(22, 58, 96);
const QColor kBottom(8, 28, 52);
const QColor kPanel(255, 255, 255, 34);
const QColor kPanelEdge(255, 255, 255, 90);
const QColor kFace1(255, 236, 170);
const QColor kFace2(226, 168, 56);
const QColor kFaceEdge(120, 72, 10);
const QColor kCaption(60, 30, 0);

QRectF px(const QRect& r) { return QRectF(twips::toPixels(r)); }

QFont captionFont(double pixelSize, bool bold = true) {
  QFont f = makeFont({FontFace::VnTime, 12, bold});
  f.setPixelSize(std::max(6, int(std::lround(pixelSize))));
  return f;
}

// Centred text, the font shrunk until it fits.
void fitted(QPainter& p, const QRectF& r, const QString& text, double pixelSize,
            const QColor& colour) {
  QFont f = captionFont(pixelSize);
  const int flags = Qt::AlignCenter | Qt::TextWordWrap;
  while (f.pixelSize() > 7) {
    const QRectF needed = QFontMetricsF(f).boundingRect(r, flags, text);
    if (needed.width() <= r.width() && needed.height() <= r.height()) break;
    f.setPixelSize(f.pixelSize() - 1);
  }
  p.setFont(f);
  p.setPen(colour);
  p.drawText(r, flags, text);
}

// A glossy rounded face filling the picture (pictures have no transparency).
void face(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom,
          const QColor& edge) {
  p.fillRect(r, kBottom);
  const QRectF f = r.adjusted(1, 1, -1, -1);
  const double radius = std::min(7.0, r.height() * 0.25);
  QLinearGradient g(f.topLeft(), f.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.setPen(QPen(edge, 1.5));
  p.setBrush(g);
  p.drawRoundedRect(f, radius, radius);
  QLinearGradient gloss(f.topLeft(), QPointF(f.left(), f.center().y()));
  gloss.setColorAt(0, QColor(255, 255, 255, 100));
  gloss.setColorAt(1, QColor(255, 255, 255, 10));
  p.setPen(Qt::NoPen);
  p.setBrush(gloss);
  p.drawRoundedRect(f.adjusted(2, 2, -2, -f.height() / 2), radius * 0.8, radius * 0.8);
}

void panel(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kPanelEdge, 1.2));
  p.setBrush(kPanel);
  p.drawRoundedRect(r, 10, 10);
}

QPixmap paintBackground(QSize size) {
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(QPointF(0, 0), QSizeF(size));
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0, kTop);
  g.setColorAt(1, kBottom);
  p.fillRect(r, g);
  // Soft lights, as on the delivered skins' backdrops; a fixed seed keeps the picture the same.
  std::mt19937 random(6);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 40; ++i) {
    const QPointF c(unit(random) * r.width(), unit(random) * r.height());
    const double radius = 15 + unit(random) * 60;
    QRadialGradient light(c, radius);
    light.setColorAt(0, QColor(120, 200, 255, int(20 + unit(random) * 40)));
    light.setColorAt(1, QColor(120, 200, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawEllipse(c, radius, radius);
  }
  // Panels behind the pages, the style panel and the preview, so each group reads as one.
  panel(p, px(setup_layout::kPagesPanel));
  panel(p, px(setup_layout::kStylePanelBack));
  // The preview: darker, as a projected screen is.
  p.setPen(QPen(kPanelEdge, 1.2));
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawRoundedRect(px(setup_layout::kPreviewPanel), 8, 8);
  return pixmap;
}

QPixmap paintTab(QSize size, const QString& caption, bool current) {
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(QPointF(0, 0), QSizeF(size));
  if (current)
    face(p, r, kFace1, kFace2, kFaceEdge);
  else
    face(p, r, QColor(200, 220, 240), QColor(120, 150, 185), QColor(40, 60, 90));
  fitted(p, r.adjusted(6, 1, -6, -1), caption, r.height() * 0.55,
         current ? kCaption : QColor(20, 35, 60));
  return pixmap;
}

QPixmap paintCaptionButton(QSize size, const QString& caption) {
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(QPointF(0, 0), QSizeF(size));
  face(p, r, kFace1, kFace2, kFaceEdge);
  // A disk, so the button reads as "keep these choices".
  const double s = r.height() * 0.62;
  const QRectF disk(r.height() * 0.25, (r.height() - s) / 2, s, s);
  p.setPen(QPen(kCaption, 1.2));
  p.setBrush(QColor(40, 80, 150));
  p.drawRoundedRect(disk, 2, 2);
  p.setBrush(QColor(235, 235, 235));
  p.drawRect(QRectF(disk.left() + s * 0.22, disk.top() + 1, s * 0.56, s * 0.34));
  p.drawRect(QRectF(disk.left() + s * 0.18, disk.top() + s * 0.55, s * 0.64, s * 0.4));
  fitted(p, r.adjusted(disk.right() + 4, 1, -6, -1), caption, r.height() * 0.55, kCaption);
  return pixmap;
}

QPixmap paintSaveButton(QSize size) {
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(QPointF(0, 0), QSizeF(size));
  face(p, r, QColor(120, 220, 120), QColor(20, 130, 40), QColor(0, 70, 20));
  QPainterPath tick;
  tick.moveTo(r.width() * 0.25, r.height() * 0.52);
  tick.lineTo(r.width() * 0.43, r.height() * 0.72);
  tick.lineTo(r.width() * 0.76, r.height() * 0.28);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(Qt::white, std::max(2.0, r.height() * 0.14), Qt::SolidLine, Qt::RoundCap,
                Qt::RoundJoin));
  p.drawPath(tick);
  return pixmap;
}

QPixmap paintColourButton(QSize size, const QString& caption, const QColor& colour, bool back,
                          const QColor& cellBack) {
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(QPointF(0, 0), QSizeF(size));
  face(p, r, QColor(235, 240, 250), QColor(175, 190, 215), QColor(40, 60, 90));
  const QRectF text(4, 1, r.width() - 8, r.height() * 0.42);
  fitted(p, text, caption, r.height() * 0.24, QColor(20, 35, 60));
  const QRectF swatch(r.width() * 0.12, r.height() * 0.45, r.width() * 0.76, r.height() * 0.45);
  p.setPen(QPen(QColor(20, 35, 60), 1.5));
  p.setBrush(back ? colour : cellBack);
  p.drawRect(swatch);
  if (!back) {
    // The text colour shows as letters on the cell's own background.
    p.setFont(captionFont(swatch.height() * 0.8));
    p.setPen(colour);
    p.drawText(swatch, Qt::AlignCenter, QStringLiteral("ABC"));
  }
  return pixmap;
}

// The screen's pictures are the same every time it opens (and the tabs and colour buttons the
// same for the same caption and colour): painted once, then taken from the program's picture
// cache, so opening the screen again costs no painting.
template <class Paint>
QPixmap remembered(const QString& key, Paint paint) {
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  pixmap = paint();
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

QString sizeKey(QStringView what, QSize size) {
  return QStringLiteral("kc.setup.%1.%2x%3").arg(what).arg(size.width()).arg(size.height());
}

}  // namespace

QPixmap background(QSize size) {
  return remembered(sizeKey(u"background", size), [&] { return paintBackground(size); });
}

QPixmap tab(QSize size, const QString& caption, bool current) {
  return remembered(sizeKey(u"tab", size) + QString::number(int(current)) + caption,
                    [&] { return paintTab(size, caption, current); });
}

QPixmap captionButton(QSize size, const QString& caption) {
  return remembered(sizeKey(u"caption", size) + caption,
                    [&] { return paintCaptionButton(size, caption); });
}

QPixmap saveButton(QSize size) {
  return remembered(sizeKey(u"save", size), [&] { return paintSaveButton(size); });
}

QPixmap colourButton(QSize size, const QString& caption, const QColor& colour, bool back,
                     const QColor& cellBack) {
  const QString key = sizeKey(u"colour", size) +
                      QStringLiteral(".%1.%2.%3.")
                          .arg(colour.rgba())
                          .arg(int(back))
                          .arg(cellBack.rgba()) +
                      caption;
  return remembered(key, [&] { return paintColourButton(size, caption, colour, back, cellBack); });
}

}  // namespace kc::setup_pictures
