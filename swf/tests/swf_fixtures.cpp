#include "swf/tests/swf_fixtures.h"

#include <QPainter>

#include <cstdio>
#include <cstdlib>

namespace kc::swf::testing {

swfw::MovieWriter squareMovie() {
  swfw::MovieWriter w(QSize(100, 100), 12);
  w.setBackground(Qt::white);
  swfw::Shape s;
  s.fills = {swfw::FillStyle::solid(Qt::red)};
  s.rect(QRect(20 * kPx, 20 * kPx, 60 * kPx, 60 * kPx), 1);
  w.defineShape(1, 1, s);
  w.placeObject2(swfw::Place::newAt(1, 1));
  w.showFrame();
  return w;
}

QByteArray MovingSquare::movie(swfw::Compression compression) const {
  swfw::MovieWriter movie(stage, frameRate);
  movie.setBackground(ground);
  swfw::Shape square;
  square.fills = {swfw::FillStyle::solid(colour)};
  square.rect(QRect(0, 0, side * kPx, side * kPx), 1);
  movie.defineShape(1, 1, square);
  for (int f = 0; f < frames; ++f) {
    swfw::Place p;
    p.depth = 1;
    p.matrix = swfw::Matrix::translate((start.x() + step * f) * kPx, start.y() * kPx);
    if (f == 0)
      p.character = 1;
    else
      p.move = true;
    movie.placeObject2(p);
    movie.showFrame();
  }
  return movie.finish(compression);
}

std::shared_ptr<const Movie> load(const QByteArray& bytes) {
  LoadResult r = loadMovie(bytes);
  if (!r.error.isEmpty() || !r.movie)
    std::fprintf(stderr, "movie did not load cleanly: %s\n", qPrintable(r.error));
  return r.movie;
}

QImage renderFrame(const Player& player, QSize size, bool background) {
  if (size.isEmpty()) size = player.stageSize().toSize();
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  player.render(p, QRectF(QPointF(0, 0), QSizeF(size)), background);
  p.end();
  return img.convertToFormat(QImage::Format_ARGB32);
}

QImage renderMovie(const QByteArray& bytes, QSize size, bool background) {
  Player player(load(bytes));
  return renderFrame(player, size, background);
}

bool near(QRgb a, QRgb b, int tol) {
  return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
         std::abs(qBlue(a) - qBlue(b)) <= tol && std::abs(qAlpha(a) - qAlpha(b)) <= tol;
}

std::string hex(QRgb c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%08x", unsigned(c));
  return buf;
}

}  // namespace kc::swf::testing
