#pragma once
// Fixture movies written by our SWF writer, and the pixel probes the tests check them with.

#include "swf/movie.h"
#include "swf/player.h"
#include "tools/swf_writer.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSize>

#include <memory>

namespace kc::swf::testing {

inline constexpr int kPx = 20;  // twips per pixel

// A 100 x 100 px stage: a red square from (20,20) to (80,80) px on a white background.
swfw::MovieWriter squareMovie();

// A square sliding right over a plain stage by the same step each frame, the first frame
// placing it and the others moving it: what tests of a frame's pixels check against. Lengths
// in pixels.
struct MovingSquare {
  QSize stage;
  int frameRate = 12;
  QColor ground, colour;
  int side = 10;
  QPoint start;  // the square's top left on the first frame
  int step = 0;  // how far right it moves each frame
  int frames = 1;

  // Where the square lies on frame `frame`, counted from 0.
  QRectF on(int frame) const { return QRectF(start.x() + step * frame, start.y(), side, side); }
  QByteArray movie(swfw::Compression compression = swfw::Compression::None) const;
};

// Loads bytes that must read cleanly.
std::shared_ptr<const Movie> load(const QByteArray& bytes);

// The frame at stage size (or the given size, show-all), on transparent pixels.
QImage renderFrame(const Player& player, QSize size = {}, bool background = false);
QImage renderMovie(const QByteArray& bytes, QSize size = {}, bool background = false);

// Colours compared channel by channel within tol (anti-aliasing and JPEG leave small errors).
bool near(QRgb a, QRgb b, int tol = 3);
// For failure messages: "#aarrggbb".
std::string hex(QRgb c);

}  // namespace kc::swf::testing
