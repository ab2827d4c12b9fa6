#include "tools/swf_decorations.h"

#include "tools/mouse_decorations.h"

#include <QFile>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace kc::tools::swf_decorations {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kTwips = 20;
// The pace of the delivered GIF animations (120 ms a frame): decorations that fall due together
// share one repaint of the show.
constexpr double kFrameRate = 1000.0 / 120;
// Full-window movies match the GIF backgrounds' stage, corners the corner control's aspect.
const QSize kWindowStage(512, 384);
const QSize kCornerStage(350, 250);

int twips(double pixels) { return int(std::lround(pixels * kTwips)); }
QPoint twips(QPointF p) { return QPoint(twips(p.x()), twips(p.y())); }

swfw::GradientStop stop(int ratio, QColor c) { return {ratio, c}; }

swfw::FillStyle gradient(swfw::FillStyle::Type type, const swfw::Matrix& m,
                         std::vector<swfw::GradientStop> stops) {
  return swfw::FillStyle::gradient(type, m, std::move(stops));
}

swfw::LineStyle line(double widthPx, QColor c) {
  swfw::LineStyle l;
  l.width = twips(widthPx);
  l.color = c;
  return l;
}

// The edges of an outline from its start point on, closed.
void addEdges(swfw::Shape& shape, const Outline& outline) {
  for (const auto& p : outline.pieces()) {
    if (p.curve)
      shape.curveTo(twips(p.control.x()), twips(p.control.y()), twips(p.to.x()), twips(p.to.y()));
    else
      shape.lineTo(twips(p.to.x()), twips(p.to.y()));
  }
  if (!outline.pieces().empty() && twips(outline.pieces().back().to) != twips(outline.start()))
    shape.lineTo(twips(outline.start().x()), twips(outline.start().y()));
}

// The same outline at the morph's start and end: the end must have one edge for each start
// edge, so both are written piece by piece in the same order.
void addMorphOutline(swfw::MorphShape& m, const Outline& start, const Outline& end, int fill) {
  addOutline(m.startEdges, start, fill);
  m.endEdges.moveTo(twips(end.start().x()), twips(end.start().y()));
  addEdges(m.endEdges, end);
}

// ---- Arrow.swf: three arrows gliding along the bottom of the window, wings beating ----------

QByteArray arrows() {
  swfw::MovieWriter movie(kWindowStage, kFrameRate);
  movie.fileAttributes();
  movie.setBackground(QColor(27, 42, 74));
  enum { kGlow = 1, kBody, kWings, kArrow };

  // Two soft ribbons in the top-right corner and a glow in the top left, drawn once and never
  // again: nothing that stays still lies where the arrows fly, which is drawn again each step.
  {
    swfw::Shape s;
    // Brightest halfway along the arcs, fading out at both their ends.
    s.fills = {gradient(swfw::FillStyle::Linear, linearGradient({370, 0}, {512, 175}),
                        {stop(0, QColor(230, 240, 255, 0)), stop(128, QColor(230, 240, 255, 60)),
                         stop(255, QColor(230, 240, 255, 0))}),
               gradient(swfw::FillStyle::Radial, radialGradient({0, 0}, 150),
                        {stop(0, QColor(255, 214, 120, 70)), stop(255, QColor(255, 214, 120, 0))})};
    for (double r : {120.0, 160.0}) {
      Outline ribbon(QPointF(512 - r, 0));
      ribbon.quadTo(QPointF(512 - r, r), QPointF(512, r));
      ribbon.lineTo(QPointF(512, r + 10));
      ribbon.quadTo(QPointF(512 - r - 10, r + 10), QPointF(512 - r - 10, 0));
      addOutline(s, ribbon, 1);
    }
    addOutline(s, circle({0, 0}, 150), 2);
    movie.defineShape(kGlow, 3, s);
  }

  // The arrow, pointing right round its own origin: a swept body and head.
  {
    swfw::Shape s;
    s.fills = {gradient(swfw::FillStyle::Linear, linearGradient({-22, 0}, {24, 0}),
                        {stop(0, QColor(255, 202, 40, 230)), stop(160, QColor(255, 160, 0)),
                         stop(255, QColor(255, 112, 67))})};
    Outline body(QPointF(-22, -4));
    body.quadTo({-5, -8}, {10, -5})
        .lineTo({10, -11})
        .lineTo({25, 0})
        .lineTo({10, 11})
        .lineTo({10, 5})
        .quadTo({-5, 8}, {-22, 4})
        .quadTo({-18, 0}, {-22, -4});
    // No outline: each step draws the moving shapes again, and a stroke costs a second fill.
    addOutline(s, body, 1);
    movie.defineShape(kBody, 3, s);
  }
  // Its feathers open and fold: a morph.
  {
    swfw::MorphShape m;
    m.fills = {{swfw::FillStyle::solid(QColor(255, 245, 157, 210)),
                swfw::FillStyle::solid(QColor(255, 224, 130, 170))}};
    auto feathers = [](double spread, double notch) {
      Outline o(QPointF(-21, -4));
      o.quadTo({-28, -spread * 0.6}, {-37, -spread})
          .quadTo({-33, -spread * 0.3}, {-37 + notch, 0})
          .quadTo({-33, spread * 0.3}, {-37, spread})
          .quadTo({-28, spread * 0.6}, {-21, 4})
          .lineTo({-21, -4});
      return o;
    };
    addMorphOutline(m, feathers(13, 6), feathers(6, 3), 1);
    movie.defineMorphShape(kWings, 1, m);
  }
  {
    swfw::TagStream sprite;
    const int ratios[] = {0, 32768, 65535, 32768};
    for (int f = 0; f < 4; ++f) {
      swfw::Place wings;
      wings.depth = 1;
      wings.ratio = ratios[f];
      if (f == 0)
        wings.character = kWings;
      else
        wings.move = true;
      sprite.placeObject2(wings);
      if (f == 0) {
        swfw::Place body;
        body.depth = 2;
        body.character = kBody;
        sprite.placeObject2(body);
      }
      sprite.showFrame();
    }
    movie.defineSprite(kArrow, sprite);
  }

  swfw::Place glow;
  glow.depth = 1;
  glow.character = kGlow;
  movie.placeObject2(glow);
  // The arrows fly together in a wedge along a gentle wave, off the stage at both ends of the
  // loop so that its last frame leads into its first. Together, what a step changes is one small
  // area, not the width of the window.
  constexpr int kFrames = 40;
  constexpr double kStart = -80, kEnd = 620;
  const QPointF wedge[] = {{0, 0}, {-44, -18}, {-44, 18}};
  for (int f = 0; f < kFrames; ++f) {
    const double lead = kStart + (kEnd - kStart) * f / kFrames;
    for (int i = 0; i < int(std::size(wedge)); ++i) {
      const double x = lead + wedge[i].x();
      const double phase = 2 * kPi * (x - kStart) / 350;
      const double y = 336 + wedge[i].y() + 8 * std::sin(phase);
      const double heading = std::atan(8 * 2 * kPi / 350 * std::cos(phase)) * 180 / kPi;
      swfw::Place p;
      p.depth = 10 + i;
      p.matrix = placement({x, y}, heading);
      if (f == 0)
        p.character = kArrow;
      else
        p.move = true;
      movie.placeObject2(p);
    }
    movie.showFrame();
  }
  return movie.finish(swfw::Compression::Zlib);
}

// ---- Hoa huong duong.swf: a sunflower in its pot, nodding, in the corner's bottom right ------

QByteArray sunflower() {
  swfw::MovieWriter movie(kCornerStage, kFrameRate);
  movie.fileAttributes();
  movie.setBackground(QColor(250, 246, 235));
  enum { kPotAndStem = 1, kLeaves, kPetals, kHead };
  const QPointF headAt(288, 146);

  {
    swfw::Shape s;
    s.fills = {gradient(swfw::FillStyle::Linear, linearGradient({0, 214}, {0, 248}),
                        {stop(0, QColor(230, 140, 95)), stop(255, QColor(160, 82, 45))}),
               swfw::FillStyle::solid(QColor(200, 110, 70))};
    s.lines = {line(5, QColor(76, 140, 60))};
    // The stem: a stroke only.
    s.moveTo(twips(288), twips(214));
    s.line(1);
    s.curveTo(twips(280), twips(185), twips(288), twips(160));
    s.line(0);
    Outline pot(QPointF(256, 218));
    pot.lineTo({320, 218}).lineTo({312, 248}).lineTo({264, 248}).lineTo({256, 218});
    addOutline(s, pot, 1);
    Outline rim(QPointF(250, 210));
    rim.lineTo({326, 210}).lineTo({326, 220}).lineTo({250, 220}).lineTo({250, 210});
    addOutline(s, rim, 2);
    movie.defineShape(kPotAndStem, 3, s);
  }
  {
    // Two leaves that rise and fall with the nod: one morph.
    swfw::MorphShape m;
    const auto green = [](int lift) {
      return gradient(swfw::FillStyle::Linear, linearGradient(QPointF(250, 190 - lift), QPointF(286, 196)),
                      {stop(0, QColor(139, 195, 74)), stop(255, QColor(56, 120, 50))});
    };
    m.fills = {{green(0), green(8)}};
    auto leaves = [](double lift) {
      Outline o(QPointF(285, 196));
      o.quadTo({268, 178 - lift}, {248, 186 - lift})
          .quadTo({264, 200 - lift / 2}, {285, 196})
          .quadTo({304, 176 - lift}, {324, 182 - lift})
          .quadTo({308, 198 - lift / 2}, {285, 196});
      return o;
    };
    addMorphOutline(m, leaves(0), leaves(8), 1);
    movie.defineMorphShape(kLeaves, 1, m);
  }
  {
    // Petals round the sprite's origin.
    swfw::Shape s;
    s.fills = {gradient(swfw::FillStyle::Radial, radialGradient({0, 0}, 36),
                        {stop(0, QColor(255, 143, 0)), stop(110, QColor(255, 179, 0)),
                         stop(255, QColor(255, 224, 130))})};
    constexpr int kPetalCount = 14;
    for (int i = 0; i < kPetalCount; ++i) {
      const QTransform turn = QTransform().rotate(360.0 * i / kPetalCount);
      Outline petal(QPointF(11, 0));
      petal.quadTo({22, -8}, {35, 0}).quadTo({22, 8}, {11, 0});
      addOutline(s, petal.mapped(turn), 1);
    }
    movie.defineShape(kPetals, 3, s);
    swfw::Shape centre;
    centre.fills = {gradient(swfw::FillStyle::Radial, radialGradient({-3, -3}, 16),
                             {stop(0, QColor(141, 110, 99)), stop(255, QColor(62, 39, 35))})};
    addOutline(centre, circle({0, 0}, 13), 1);
    movie.defineShape(kHead, 3, centre);
  }

  constexpr int kFrames = 24;
  {
    swfw::Place p;
    p.depth = 1;
    p.character = kPotAndStem;
    movie.placeObject2(p);
  }
  for (int f = 0; f < kFrames; ++f) {
    const double wave = std::sin(2 * kPi * f / kFrames);
    swfw::Place leaves;
    leaves.depth = 2;
    leaves.ratio = int(std::lround(32767.5 + 32767.5 * wave));
    swfw::Place petals;
    petals.depth = 3;
    petals.matrix = placement(headAt + QPointF(2 * wave, 0), 7 * wave + f * 2.5);
    swfw::Place centre;
    centre.depth = 4;
    centre.matrix = placement(headAt + QPointF(2 * wave, 0), 7 * wave);
    if (f == 0) {
      leaves.character = kLeaves;
      petals.character = kPetals;
      centre.character = kHead;
    } else {
      leaves.move = petals.move = centre.move = true;
    }
    for (const swfw::Place* p : {&leaves, &petals, &centre}) movie.placeObject2(*p);
    movie.showFrame();
  }
  return movie.finish(swfw::Compression::Zlib);
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write " + path.toStdString());
}

}  // namespace

Outline& Outline::lineTo(QPointF to) {
  pieces_.push_back({false, {}, to});
  return *this;
}

Outline& Outline::quadTo(QPointF control, QPointF to) {
  pieces_.push_back({true, control, to});
  return *this;
}

Outline Outline::mapped(const QTransform& t) const {
  Outline o(t.map(start_));
  for (const Piece& p : pieces_) o.pieces_.push_back({p.curve, t.map(p.control), t.map(p.to)});
  return o;
}

QPainterPath Outline::path() const {
  QPainterPath path(start_);
  for (const Piece& p : pieces_) {
    if (p.curve)
      path.quadTo(p.control, p.to);
    else
      path.lineTo(p.to);
  }
  path.closeSubpath();
  return path;
}

double Outline::signedArea() const {
  // The control points stand in for their curves: enough to tell the way round.
  double sum = 0;
  QPointF from = start_;
  auto add = [&](QPointF to) {
    sum += from.x() * to.y() - to.x() * from.y();
    from = to;
  };
  for (const Piece& p : pieces_) {
    if (p.curve) add(p.control);
    add(p.to);
  }
  add(start_);
  return sum;
}

void addOutline(swfw::Shape& shape, const Outline& outline, int fill, int line) {
  // A movie fills on an edge's right side with fill1 and on its left with fill0; an outline
  // running clockwise on screen has its inside on the right.
  const bool clockwise = outline.signedArea() >= 0;
  shape.moveTo(twips(outline.start().x()), twips(outline.start().y()));
  shape.fill0(clockwise ? 0 : fill);
  shape.fill1(clockwise ? fill : 0);
  shape.line(line);
  addEdges(shape, outline);
}

void addMorph(swfw::MorphShape& morph, const Outline& start, const Outline& end, int fill) {
  addMorphOutline(morph, start, end, fill);
}

Outline sparkle(QPointF c, double size) {
  Outline o(c + QPointF(0, -size));
  o.quadTo(c, c + QPointF(size, 0));
  o.quadTo(c, c + QPointF(0, size));
  o.quadTo(c, c + QPointF(-size, 0));
  o.quadTo(c, c + QPointF(0, -size));
  return o;
}

Outline circle(QPointF centre, double radius) {
  // Eight quadratic arcs: the control point of a 45° arc lies at r / cos(22.5°).
  constexpr int kArcs = 8;
  const double reach = radius / std::cos(kPi / kArcs);
  Outline o(centre + QPointF(radius, 0));
  for (int i = 1; i <= kArcs; ++i) {
    const double mid = 2 * kPi * (i - 0.5) / kArcs, end = 2 * kPi * i / kArcs;
    o.quadTo(centre + reach * QPointF(std::cos(mid), std::sin(mid)),
             centre + radius * QPointF(std::cos(end), std::sin(end)));
  }
  return o;
}

swfw::Matrix linearGradient(QPointF from, QPointF to) {
  const QPointF d = to - from;
  const double length = std::hypot(d.x(), d.y());
  const double s = length * kTwips / 32768.0;
  const double ux = length > 0 ? d.x() / length : 1, uy = length > 0 ? d.y() / length : 0;
  const QPointF mid = (from + to) / 2;
  return {s * ux, s * uy, -s * uy, s * ux, twips(mid.x()), twips(mid.y())};
}

swfw::Matrix radialGradient(QPointF centre, double radius) {
  const double s = radius * kTwips / 16384.0;
  return {s, 0, 0, s, twips(centre.x()), twips(centre.y())};
}

swfw::Matrix placement(QPointF at, double degrees, double scale) {
  const double a = degrees * kPi / 180;
  return {scale * std::cos(a), scale * std::sin(a), -scale * std::sin(a), scale * std::cos(a),
          twips(at.x()), twips(at.y())};
}

std::vector<Decoration> decorations() {
  return {
      {Decoration::Background, QStringLiteral("Arrow.swf"), arrows()},
      // The first of a folder is the one the Data folder selects.
      {Decoration::MouseMove, QStringLiteral("Sao bang.swf"), cometFollower()},
      {Decoration::MouseMove, QStringLiteral("Bong hoa.swf"), flowerFollower()},
      {Decoration::MouseMove, QStringLiteral("Lap lanh.swf"), sparkleSpray()},
      {Decoration::Corner, QStringLiteral("Hoa huong duong.swf"), sunflower()},
  };
}

Written writeDecorations(const QString& backgroundFolder, const QString& mouseMoveFolder,
                         const QString& cornerFolder) {
  Written written;
  for (const Decoration& d : decorations()) {
    const bool background = d.folder == Decoration::Background;
    const bool mouseMove = d.folder == Decoration::MouseMove;
    writeFile((background ? backgroundFolder : mouseMove ? mouseMoveFolder : cornerFolder) + u'/' +
                  d.fileName,
              d.movie);
    QString& selected = background ? written.background : mouseMove ? written.mouseMove : written.corner;
    if (selected.isEmpty()) selected = d.fileName;
  }
  return written;
}

}  // namespace kc::tools::swf_decorations
