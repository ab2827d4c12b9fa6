// Turning edge records into what QPainter draws: closed fill contours per fill style, built
// from both sides of every edge, and stroke polylines per line style.

#include "swf/movie_data.h"

#include "swf/avm1/host.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kc::swf {

// The result applies the child first and then this transform. mul values multiply, and the child's
// add is scaled by this mul before this add is added. For example, this mul 0.5, add 10 with child
// add 20 gives add 10 + 0.5 * 20 = 20.
ColorTransform ColorTransform::then(const ColorTransform& child) const {
  ColorTransform out;
  for (int i = 0; i < 4; ++i) {
    // Deep trees of large multipliers stay finite.
    out.mul[i] = std::clamp(mul[i] * child.mul[i], -1e6f, 1e6f);
    out.add[i] = std::clamp(add[i] + mul[i] * child.add[i], -1e6f, 1e6f);
  }
  return out;
}

// Each channel, alpha included, becomes v * mul + add, rounded and clamped to 0..255. Red 200 with
// mul 1.5 gives 300, which is clamped to 255, and any negative result becomes 0.
QRgb ColorTransform::apply(QRgb c) const {
  auto ch = [this](int v, int i) {
    const double c = double(v) * mul[i] + add[i];
    return c > 0 ? (c < 255 ? int(std::lround(c)) : 255) : 0;
  };
  return qRgba(ch(qRed(c), 0), ch(qGreen(c), 1), ch(qBlue(c), 2), ch(qAlpha(c), 3));
}

namespace {

// An edge in the direction its fill's contour runs. cx, cy is the quadratic control point, which
// is ignored when curve is false.
struct DirectedEdge {
  qint32 x0, y0, cx, cy, x1, y1;
  bool curve;
};

// Packs both coordinates into one 64-bit key, x in the high half, so equal points give equal keys.
quint64 pointKey(qint32 x, qint32 y) { return quint64(quint32(x)) << 32 | quint32(y); }

void appendEdge(QPainterPath& p, const DirectedEdge& e) {
  if (e.curve)
    p.quadTo(e.cx, e.cy, e.x1, e.y1);
  else
    p.lineTo(e.x1, e.y1);
}

// Links a fill's edges, all traced in the same direction, into closed contours by matching
// each end point to a start point. A chain a broken file leaves open is closed straight.
QPainterPath chainContours(const std::vector<DirectedEdge>& edges, bool nonZero) {
  QPainterPath path;
  // nonZero selects winding fill; otherwise even-odd.
  path.setFillRule(nonZero ? Qt::WindingFill : Qt::OddEvenFill);
  std::unordered_map<quint64, std::vector<int>> byStart;
  byStart.reserve(edges.size());
  // The lists are filled in reverse index order, so pop_back yields the lowest-indexed edge at a
  // point first. Chaining therefore follows file order when several edges share a start.
  for (int i = int(edges.size()) - 1; i >= 0; --i)
    byStart[pointKey(edges[size_t(i)].x0, edges[size_t(i)].y0)].push_back(i);
  std::vector<bool> used(edges.size(), false);
  auto take = [&](qint32 x, qint32 y) -> int {
    auto it = byStart.find(pointKey(x, y));
    if (it == byStart.end()) return -1;
    std::vector<int>& list = it->second;
    while (!list.empty() && used[size_t(list.back())]) list.pop_back();
    if (list.empty()) return -1;
    const int i = list.back();
    list.pop_back();
    return i;
  };
  // Each unused edge starts a contour, which follows matching start points until it returns to its
  // own start or no unused edge continues. closeSubpath then closes it, with a straight line when
  // it stopped early.
  for (size_t first = 0; first < edges.size(); ++first) {
    if (used[first]) continue;
    used[first] = true;
    const DirectedEdge& e0 = edges[first];
    path.moveTo(e0.x0, e0.y0);
    appendEdge(path, e0);
    qint32 x = e0.x1, y = e0.y1;
    while (!(x == e0.x0 && y == e0.y0)) {
      const int next = take(x, y);
      if (next < 0) break;
      used[size_t(next)] = true;
      appendEdge(path, edges[size_t(next)]);
      x = edges[size_t(next)].x1;
      y = edges[size_t(next)].y1;
    }
    path.closeSubpath();
  }
  return path;
}

// t = 0 gives a and t = 1 gives b, each channel rounded. For example, 0 to 255 at t = 0.5 gives
// 128.
QRgb lerpColor(QRgb a, QRgb b, double t) {
  auto l = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
  return qRgba(l(qRed(a), qRed(b)), l(qGreen(a), qGreen(b)), l(qBlue(a), qBlue(b)),
               l(qAlpha(a), qAlpha(b)));
}

QTransform lerpMatrix(const QTransform& a, const QTransform& b, double t) {
  auto l = [t](double x, double y) { return x + (y - x) * t; };
  return QTransform(l(a.m11(), b.m11()), l(a.m12(), b.m12()), l(a.m21(), b.m21()),
                    l(a.m22(), b.m22()), l(a.dx(), b.dx()), l(a.dy(), b.dy()));
}

// Kind, spread, bitmap and other fields come from a. Only colour, matrix, focal and the stops both
// sides have are blended, so with unequal stop counts the extra stops of a stay unblended and
// those of b are ignored.
FillStyle lerpFill(const FillStyle& a, const FillStyle& b, double t) {
  FillStyle f = a;
  f.color = lerpColor(a.color, b.color, t);
  f.matrix = lerpMatrix(a.matrix, b.matrix, t);
  f.focal = float(a.focal + (b.focal - a.focal) * t);
  for (size_t i = 0; i < f.stops.size() && i < b.stops.size(); ++i) {
    f.stops[i].ratio = float(a.stops[i].ratio + (b.stops[i].ratio - a.stops[i].ratio) * t);
    f.stops[i].color = lerpColor(a.stops[i].color, b.stops[i].color, t);
  }
  return f;
}

}  // namespace

// Builds one DrawOp for each used fill style, then for each used line style, layer by layer in
// order, and adds up bounds and element counts. characters is looked up only to clip bitmap fills
// to their image. Glyphs pass null.
std::shared_ptr<Drawing> buildDrawing(const ShapeGeometry& shape,
                                      const std::unordered_map<int, Character>* characters) {
  auto d = std::make_shared<Drawing>();
  for (const ShapeLayer& layer : shape.layers) {
    // Fills by ascending index.
    std::vector<std::vector<DirectedEdge>> perFill(layer.fills.size() + 1);
    for (const Edge& e : layer.edges) {
      // fill1 edges go in as read and fill0 edges reversed, so each fill's list chains end to
      // start. Index 0 and indices past the style array are skipped.
      if (e.fill1 != 0 && e.fill1 <= layer.fills.size())
        perFill[e.fill1].push_back({e.x0, e.y0, e.cx, e.cy, e.x1, e.y1, e.curve});
      if (e.fill0 != 0 && e.fill0 <= layer.fills.size())
        perFill[e.fill0].push_back({e.x1, e.y1, e.cx, e.cy, e.x0, e.y0, e.curve});
    }
    for (size_t i = 1; i < perFill.size(); ++i) {
      if (perFill[i].empty()) continue;
      DrawOp op;
      // Style indices are 1-based, with 0 meaning no style, so perFill[0] is never used.
      op.fill = layer.fills[i - 1];
      op.path = chainContours(perFill[i], shape.nonZero);
      // (Path intersection grows with the path's size squared: only for outlines of ordinary size.)
      if (op.fill.kind == FillStyle::Bitmap && op.fill.clipped && characters &&
          op.path.elementCount() <= 4096 && op.fill.matrix.isInvertible()) {
        // A clipped bitmap fill covers the image's own area; beyond it the texture would repeat.
        auto it = characters->find(op.fill.bitmapId);
        if (it != characters->end() && !it->second.bitmap.isNull()) {
          QPainterPath area;
          area.addRect(QRectF(QPointF(0, 0), QSizeF(it->second.bitmap.size())));
          // The image rectangle is mapped through the fill matrix into shape coordinates before
          // intersecting, so only the area the image covers stays.
          op.path = op.path.intersected(op.fill.matrix.map(area));
        }
      }
      d->bounds |= op.path.boundingRect();
      d->elements += op.path.elementCount();
      d->ops.push_back(std::move(op));
    }
    // Then strokes by ascending index: runs of edges in file order.
    std::vector<QPainterPath> perLine(layer.lines.size() + 1);
    // For each line style, closedAt lists the MoveTo element index of every run that returned to
    // its start, so those contours are joined rather than capped.
    std::vector<std::vector<int>> closedAt(layer.lines.size() + 1);
    struct Run {
      qint32 x0 = 0, y0 = 0, x = 0, y = 0;
      int line = 0;
      int moveAt = 0;  // the element index of the run's MoveTo
      bool open = false;
    } run;
    auto endRun = [&]() {
      if (!run.open) return;
      const LineStyle& ls = layer.lines[size_t(run.line - 1)];
      // A run closes only when it ends where it began and its style does not set noClose.
      if (run.x == run.x0 && run.y == run.y0 && !ls.noClose) {
        perLine[size_t(run.line)].closeSubpath();
        closedAt[size_t(run.line)].push_back(run.moveAt);
      }
      run.open = false;
    };
    for (const Edge& e : layer.edges) {
      // An edge continues the current run only if it has the same line style, no move before it,
      // and starts at the run's pen position. Any other edge ends the run first.
      const bool continues = run.open && e.line == run.line && !e.afterMove && e.x0 == run.x &&
                             e.y0 == run.y;
      if (!continues) endRun();
      // An edge with no valid line style still ends the run above, but draws nothing.
      if (e.line == 0 || e.line > layer.lines.size()) continue;
      QPainterPath& p = perLine[e.line];
      if (!run.open) {
        p.moveTo(e.x0, e.y0);
        // A MoveTo right after another replaces it: the index is the last element either way.
        run = Run{e.x0, e.y0, e.x0, e.y0, e.line, p.elementCount() - 1, true};
      }
      if (e.curve)
        p.quadTo(e.cx, e.cy, e.x1, e.y1);
      else
        p.lineTo(e.x1, e.y1);
      run.x = e.x1;
      run.y = e.y1;
    }
    endRun();
    for (size_t i = 1; i < perLine.size(); ++i) {
      if (perLine[i].isEmpty()) continue;
      DrawOp op;
      op.stroke = true;
      op.line = layer.lines[i - 1];
      if (op.line.hasFill) op.fill = op.line.fill;
      op.path = perLine[i];
      op.closedAt = std::move(closedAt[i]);
      // Bounds grow by half the width plus 20 twips on every side, so caps and joins stay inside.
      // For example, width 40 widens by 40.
      const double half = op.line.width / 2.0 + 20;
      d->bounds |= op.path.boundingRect().adjusted(-half, -half, half, half);
      d->elements += op.path.elementCount();
      d->ops.push_back(std::move(op));
    }
  }
  return d;
}

// Turns script-drawn operations into DrawOps, one per operation, in order, each path filled
// even-odd. Operations with empty paths, and fills whose style is None, add nothing.
std::shared_ptr<const Drawing> buildDrawing(const avm1::Drawing& script) {
  auto d = std::make_shared<Drawing>();
  auto fillOf = [](const avm1::DrawingStyle& st) {
    FillStyle f;
    switch (st.kind) {
      case avm1::DrawingStyle::None: f.kind = FillStyle::None; break;
      case avm1::DrawingStyle::Solid: f.kind = FillStyle::Solid; break;
      case avm1::DrawingStyle::Linear: f.kind = FillStyle::Linear; break;
      case avm1::DrawingStyle::Radial: f.kind = st.focal != 0 ? FillStyle::Focal : FillStyle::Radial; break;
    }
    f.color = st.argb;
    const avm1::Matrix& m = st.gradientMatrix;
    f.matrix = QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty);
    f.spread = st.spread;
    f.linearRgb = st.linearRgb;
    f.focal = float(st.focal);
    for (const auto& [ratio, argb] : st.stops) f.stops.push_back({float(ratio), argb});
    return f;
  };
  for (const avm1::DrawingOp& in : script.ops) {
    DrawOp op;
    op.stroke = in.stroke;
    QPainterPath& p = op.path;
    p.setFillRule(Qt::OddEvenFill);
    QPointF start;
    int startAt = -1;
    auto endContour = [&]() {
      // A stroke that comes back to where it started is joined all round, without caps.
      if (op.stroke && startAt >= 0 && p.elementCount() > startAt + 1 &&
          p.currentPosition() == start)
        op.closedAt.push_back(startAt);
    };
    for (const avm1::DrawingSegment& s : in.segments) {
      // A move, or the first segment of an operation, ends the previous contour and records the
      // new start. A drawing segment that comes first is then drawn from 0,0.
      if (s.move || p.elementCount() == 0) {
        endContour();
        p.moveTo(s.move ? s.x : 0, s.move ? s.y : 0);
        start = p.currentPosition();
        startAt = p.elementCount() - 1;
        if (s.move) continue;
      }
      if (s.curve)
        p.quadTo(s.cx, s.cy, s.x, s.y);
      else
        p.lineTo(s.x, s.y);
    }
    endContour();
    if (p.isEmpty()) continue;
    if (op.stroke) {
      const avm1::DrawingStyle& st = in.style;
      // Width is rounded and clamped to 0..5100 twips.
      op.line.width = int(std::clamp(std::lround(st.width), 0l, 255l * 20));
      op.line.color = st.argb;
      op.line.startCap = op.line.endCap = st.caps;
      op.line.join = st.joints;
      op.line.miterLimit = float(st.miterLimit);
      // "vertical": the width stays when the clip is scaled up and down; "horizontal": sideways.
      op.line.noVScale = st.noScale == 1 || st.noScale == 2;
      op.line.noHScale = st.noScale == 1 || st.noScale == 3;
      // Only gradient styles give the line a fill. Solid and None keep the plain colour.
      if (st.kind == avm1::DrawingStyle::Linear || st.kind == avm1::DrawingStyle::Radial) {
        op.line.hasFill = true;
        op.line.fill = op.fill = fillOf(st);
      }
      const double half = op.line.width / 2.0 + 20;
      d->bounds |= p.boundingRect().adjusted(-half, -half, half, half);
    } else {
      op.fill = fillOf(in.style);
      if (op.fill.kind == FillStyle::None) continue;
      d->bounds |= p.boundingRect();
    }
    d->elements += p.elementCount();
    d->ops.push_back(std::move(op));
  }
  return d;
}

ShapeGeometry morphAt(const MorphDef& morph, int ratio) {
  // ratio 0..65535 maps to t in 0..1, with values outside clamped, so 32768 gives about 0.5.
  // endEdges is indexed by each startEdges position, so the two lists must have equal length,
  // which readMorph ensures.
  const double t = std::clamp(ratio, 0, 65535) / 65535.0;
  ShapeGeometry g;
  g.layers.emplace_back();
  ShapeLayer& layer = g.layers[0];
  for (const MorphFill& f : morph.fills) layer.fills.push_back(lerpFill(f.start, f.end, t));
  for (const MorphLine& l : morph.lines) {
    LineStyle s = l.start;
    // Width rounds to the nearest twip. Other line fields such as caps and joins come from the
    // start style.
    s.width = int(std::lround(l.start.width + (l.end.width - l.start.width) * t));
    s.color = lerpColor(l.start.color, l.end.color, t);
    if (s.hasFill) s.fill = lerpFill(l.start.fill, l.end.fill, t);
    layer.lines.push_back(s);
  }
  // Blending works in double, so the difference of two qint32 coordinates cannot overflow.
  auto l = [t](qint32 a, qint32 b) { return qint32(std::lround(a + (double(b) - a) * t)); };
  layer.edges.reserve(morph.startEdges.size());
  for (size_t i = 0; i < morph.startEdges.size(); ++i) {
    const Edge& a = morph.startEdges[i];
    const Edge& b = morph.endEdges[i];
    Edge e = a;
    // An edge is a curve if either end is. A straight edge stores its midpoint as control point,
    // so blending it with a curve starts from a straight line.
    e.curve = a.curve || b.curve;
    e.x0 = l(a.x0, b.x0);
    e.y0 = l(a.y0, b.y0);
    e.cx = l(a.cx, b.cx);
    e.cy = l(a.cy, b.cy);
    e.x1 = l(a.x1, b.x1);
    e.y1 = l(a.y1, b.y1);
    e.afterMove = a.afterMove || b.afterMove;
    layer.edges.push_back(e);
  }
  return g;
}

}  // namespace kc::swf
