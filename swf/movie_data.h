#pragma once
// The parsed movie as the player uses it. Internal to the swf library: the animation control
// only sees Movie through loadMovie() and Player.
//
// Geometry stays in twips (20 per pixel), as in the file; only the player's final transform
// turns it into device pixels.

#include "swf/movie.h"

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QTransform>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

namespace kc::swf::avm1 {
struct MovieDescription;
struct Drawing;
}  // namespace kc::swf::avm1

namespace kc::swf {

// Multipliers as fractions (1 = unchanged), addends on the 0..255 scale.
struct ColorTransform {
  float mul[4] = {1, 1, 1, 1};  // r g b a
  float add[4] = {0, 0, 0, 0};
  bool isIdentity() const {
    return mul[0] == 1 && mul[1] == 1 && mul[2] == 1 && mul[3] == 1 && add[0] == 0 &&
           add[1] == 0 && add[2] == 0 && add[3] == 0;
  }
  // The child's transform applies first, then this (the parent's) one.
  ColorTransform then(const ColorTransform& child) const;
  QRgb apply(QRgb straight) const;  // straight (un-premultiplied) ARGB in and out
};

struct GradientStop {
  float ratio = 0;  // 0..255
  QRgb color = 0;   // straight ARGB
};

struct FillStyle {
  enum Kind { Solid, Linear, Radial, Focal, Bitmap, None } kind = Solid;
  QRgb color = 0xFF000000;  // straight ARGB
  QTransform matrix;        // gradient square or bitmap pixels -> shape twips
  int spread = 0;           // 0 pad, 1 reflect, 2 repeat
  bool linearRgb = false;
  std::vector<GradientStop> stops;
  float focal = 0;
  int bitmapId = 0;
  bool clipped = false;
  bool smoothed = true;
};

struct LineStyle {
  int width = 0;  // twips
  QRgb color = 0xFF000000;
  int startCap = 0, endCap = 0;  // 0 round, 1 none, 2 square
  int join = 0;                  // 0 round, 1 bevel, 2 miter
  float miterLimit = 3;
  bool noHScale = false, noVScale = false, noClose = false;
  bool hasFill = false;
  FillStyle fill;
};

// One edge with absolute end points; a straight edge has control == midpoint-free (unused).
struct Edge {
  qint32 x0, y0, cx, cy, x1, y1;
  bool curve;
  bool afterMove;  // the pen jumped (MoveTo) before this edge: strokes break here
  quint16 fill0, fill1, line;
};

struct ShapeLayer {
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
  std::vector<Edge> edges;
};

struct ShapeGeometry {
  std::vector<ShapeLayer> layers;
  bool nonZero = false;  // DefineShape4 winding flag, and glyphs
};

// What render() draws: paths in twips, each filled or stroked with one style.
struct DrawOp {
  QPainterPath path;
  bool stroke = false;
  // Strokes: the element indices of the MoveTos that start closed subpaths (joined all round,
  // no caps), in rising order.
  std::vector<int> closedAt;
  FillStyle fill;   // the fill, or the stroke's fill when line.hasFill
  LineStyle line;   // for strokes
};
struct Drawing {
  std::vector<DrawOp> ops;
  QRectF bounds;  // twips, strokes included
  qint64 elements = 0;  // path elements, the work one draw costs
};

struct MorphFill {
  FillStyle start, end;
};
struct MorphLine {
  LineStyle start, end;
};
struct MorphDef {
  std::vector<MorphFill> fills;
  std::vector<MorphLine> lines;
  std::vector<Edge> startEdges, endEdges;  // paired one to one; styles from the start edges
};

struct PlaceTag {
  int depth = 0;
  bool move = false;
  std::optional<int> character;
  std::optional<QTransform> matrix;
  std::optional<ColorTransform> cxform;
  std::optional<int> ratio;
  std::optional<QString> name;
  std::optional<int> clipDepth;
  std::optional<bool> visible;
};
struct RemoveTag {
  int depth = 0;
};
using ControlTag = std::variant<PlaceTag, RemoveTag>;

struct Frame {
  std::vector<ControlTag> tags;
  std::vector<QByteArray> actions;  // DoAction bodies, in file order
};

struct Timeline {
  std::vector<Frame> frames;
  std::map<QString, int> labels;  // lower-case label -> 0-based frame
};

struct SpriteDef {
  Timeline timeline;
};

struct Glyph {
  QPainterPath path;  // EM units, filled non-zero
};
struct FontDef {
  std::vector<Glyph> glyphs;
  double em = 1024;
};

enum class CharacterKind { Shape, Morph, Sprite, Bitmap, Font, Text };

struct Character {
  CharacterKind kind = CharacterKind::Shape;
  std::shared_ptr<const Drawing> drawing;  // shapes, texts and bitmaps placed directly
  std::shared_ptr<const MorphDef> morph;
  std::shared_ptr<const SpriteDef> sprite;
  std::shared_ptr<const FontDef> font;
  QImage bitmap;  // premultiplied ARGB
};

class Movie {
 public:
  int version = 0;
  QRect stage;  // twips; the view is shifted by -left, -top
  double frameRate = 12;
  int headerFrameCount = 0;
  QRgb background = 0xFFFFFFFF;
  bool actionScript3 = false;  // timeline plays, scripts ignored
  // What the script side reads from the movie, for movies of ActionScript 1/2 that have
  // scripts; null otherwise (their timeline plays with the few frame actions read here).
  std::shared_ptr<const avm1::MovieDescription> scripts;
  Timeline root;
  std::unordered_map<int, Character> characters;
  QStringList warnings;

  const Character* character(int id) const {
    auto it = characters.find(id);
    return it == characters.end() ? nullptr : &it->second;
  }
};

// Builds the fills and strokes of a shape, as the edge records' fill0 and fill1 sides define.
std::shared_ptr<Drawing> buildDrawing(const ShapeGeometry& shape,
                                      const std::unordered_map<int, Character>* bitmaps);
// What a script drew with the drawing API (moveTo, lineTo, beginFill ...), in the clip's twips.
std::shared_ptr<const Drawing> buildDrawing(const avm1::Drawing& script);
// The morph's shape at ratio 0..65535.
ShapeGeometry morphAt(const MorphDef& morph, int ratio);

}  // namespace kc::swf
