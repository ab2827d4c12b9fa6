#pragma once
// Our own Flash decorations for the three animation folders: vector movies (gradients, curves,
// sprites with their own loops, morphs) that the animation control plays the way the old
// platform's movies played. They are drawn sparse and move in small areas, so a step redraws
// little: the show runs three of them at once for a whole lesson.

#include "tools/swf_writer.h"

#include <QByteArray>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QTransform>

#include <vector>

namespace kc::tools::swf_decorations {

// A closed outline of straight and quadratic pieces in stage pixels: what a movie's shape
// stores, and what QPainter draws with the same curves.
class Outline {
 public:
  explicit Outline(QPointF start) : start_(start) {}
  Outline& lineTo(QPointF to);
  Outline& quadTo(QPointF control, QPointF to);
  Outline mapped(const QTransform& t) const;
  QPainterPath path() const;
  // Twice the area enclosed, positive when the outline runs clockwise on screen.
  double signedArea() const;

  struct Piece {
    bool curve;
    QPointF control, to;
  };
  QPointF start() const { return start_; }
  const std::vector<Piece>& pieces() const { return pieces_; }

 private:
  QPointF start_;
  std::vector<Piece> pieces_;
};

// Adds the outline to the shape's current layer filled with fill style `fill` (1-based) on its
// inside, whichever way it runs, and stroked with line style `line` (0 = none).
void addOutline(swfw::Shape& shape, const Outline& outline, int fill, int line = 0);
// The same outline at a morph's start and end (one piece of the end for each of the start).
void addMorph(swfw::MorphShape& morph, const Outline& start, const Outline& end, int fill);
// A four-pointed sparkle: points on the axes, sides curving in towards the centre.
Outline sparkle(QPointF centre, double size);
// A circle of quadratic pieces.
Outline circle(QPointF centre, double radius);

// Gradient squares (±16384 gradient units) laid over stage pixels.
swfw::Matrix linearGradient(QPointF from, QPointF to);
swfw::Matrix radialGradient(QPointF centre, double radius);
// Rotated by `degrees` (clockwise on screen), scaled, then moved to `at` (stage pixels).
swfw::Matrix placement(QPointF at, double degrees = 0, double scale = 1);

struct Decoration {
  enum Folder { Background, MouseMove, Corner };
  Folder folder;
  QString fileName;
  QByteArray movie;
};

// "Arrow.swf" (the background the settings screen's preview starts with), the mouse-move movies
// ("Sao bang.swf" first: the one selected) and the corner's movie.
std::vector<Decoration> decorations();

// Writes every decoration into its folder and returns their file names; throws
// std::runtime_error when a file cannot be written.
struct Written {
  QString background, mouseMove, corner;
};
Written writeDecorations(const QString& backgroundFolder, const QString& mouseMoveFolder,
                         const QString& cornerFolder);

}  // namespace kc::tools::swf_decorations
