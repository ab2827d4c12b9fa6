// MovieClip.prototype: timeline control, making and removing clips, depths, geometry, hit
// tests, dragging, masks and the drawing API.

#include "swf/avm1/builtins.h"

#include <cmath>
#include <numbers>

namespace kc::swf::avm1 {

namespace {

// Script depths are shifted by this offset to reach the internal axis: script depth 0 is internal
// 16384, and -16384 is internal 0.
constexpr int kScriptDepthOffset = 16384;
constexpr std::int64_t kMinScriptDepth = -16384;
constexpr std::int64_t kMaxScriptDepth = 2130690044;
constexpr double kEmptyBounds = 6710886.35;  // 0x7FFFFFF twips

// This as a live clip that still has a host node. A removed clip gives null, and every method then
// does nothing.
ClipObject* selfClip(Vm& vm, CallInfo& c) {
  Object* o = c.self.objectOrNull();
  if (!o || o->kind != ObjectKind::Clip) return nullptr;
  ClipObject* clip = vm.liveClip(o);
  return clip && clip->host ? clip : nullptr;
}

// Accepts a clip object or a target path string. A string is resolved only while a frame is
// running (frame_ set); otherwise the result is null.
ClipObject* clipArg(Vm& vm, const Value& v) {
  Object* o = v.objectOrNull();
  if (o && o->kind == ObjectKind::Clip) {
    ClipObject* c = vm.liveClip(o);
    return c && c->host ? c : nullptr;
  }
  if (v.isString() && vm.frame_) return vm.targetFromValue(*vm.frame_, v);
  return nullptr;
}

// Copies each name that enumerate yields from init onto the clip through set. Nothing happens when
// init is not an object or the clip is null.
void copyInit(Vm& vm, ClipObject* clip, const Value& init) {
  Object* o = init.objectOrNull();
  if (!o || !clip) return;
  std::vector<Str*> names;
  vm.enumerate(o, names);
  for (Str* name : names) vm.set(Value::object(clip), name, vm.get(init, name));
}

// Script depth argument to the internal axis, or nothing when out of the accepted range.
bool internalDepth(Vm& vm, const Value& v, int* out) {
  const double d = vm.toNumber(v);
  if (!std::isfinite(d)) return false;
  // Values outside the range are rejected before clamping. For example, -16385 fails, while 0
  // becomes 16384 and 10 becomes 16394.
  if (d < double(kMinScriptDepth) || d >= double(kMaxScriptDepth) + 1) return false;
  const std::int64_t depth = clampToInteger(d, kMinScriptDepth, kMaxScriptDepth);
  *out = int(depth + kScriptDepthOffset);
  return true;
}

// The matrix from the clip's space to the root's.
Matrix toRootSpace(Vm& vm, ClipObject* c) {
  // The clip's world matrix is put in front of the root's inverse. When there is no hosted root,
  // or the root matrix cannot be inverted, world coordinates are returned unchanged.
  Matrix world = vm.worldMatrix(c), rootInv;
  if (vm.rootClip() && vm.rootClip()->host && vm.worldMatrix(vm.rootClip()).invert(&rootInv))
    return rootInv * world;
  return world;
}

// All four corners are mapped and their bounding box is taken, so a rotated rectangle yields the
// axis-aligned box that encloses it.
QRectF mapRect(const Matrix& m, const QRectF& r) {
  double xs[4], ys[4];
  m.map(r.left(), r.top(), &xs[0], &ys[0]);
  m.map(r.right(), r.top(), &xs[1], &ys[1]);
  m.map(r.left(), r.bottom(), &xs[2], &ys[2]);
  m.map(r.right(), r.bottom(), &xs[3], &ys[3]);
  const double x0 = std::min({xs[0], xs[1], xs[2], xs[3]}), x1 = std::max({xs[0], xs[1], xs[2], xs[3]});
  const double y0 = std::min({ys[0], ys[1], ys[2], ys[3]}), y1 = std::max({ys[0], ys[1], ys[2], ys[3]});
  return QRectF(x0, y0, x1 - x0, y1 - y0);
}

bool emptyRect(const QRectF& r) { return r.isNull() || !r.isValid(); }

Value clip_timeline(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  if (!clip) return Value();
  Host& h = vm.host();
  // The magic value is the index in installMovieClip's timeline table: 0 play, 1 stop, 2
  // nextFrame, 3 prevFrame, 4 gotoAndPlay, 5 gotoAndStop.
  switch (c.callee->magic) {
    case 0: h.setPlaying(clip->host, true); break;
    case 1: h.setPlaying(clip->host, false); break;
    case 2:
    case 3: {
      const int cur = h.currentFrame(clip->host);
      const int to = c.callee->magic == 2 ? cur + 1 : cur - 1;
      // prevFrame on frame 1, or nextFrame on the last frame, only stops playback. Otherwise the
      // clip jumps to the frame and stays stopped there.
      if (to >= 1 && to <= h.totalFrames(clip->host)) vm.gotoFrameNumber(clip, to, false);
      else h.setPlaying(clip->host, false);
      break;
    }
    case 4: vm.gotoFrame(clip, c.arg(0), true); break;
    case 5: vm.gotoFrame(clip, c.arg(0), false); break;
  }
  return Value();
}

Value clip_duplicate(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  int depth;
  // A name and an in-range depth are both required; otherwise nothing is duplicated.
  if (!clip || c.argc < 2 || !internalDepth(vm, c.arg(1), &depth)) return Value();
  ClipObject* made = vm.duplicateClip(clip, vm.toQString(c.arg(0)), depth);
  copyInit(vm, made, c.arg(2));
  // The new clip is returned only for version 6 and later. Earlier versions get undefined even
  // when the duplicate was made.
  return made && vm.version() >= 6 ? Value::object(made) : Value();
}

Value clip_remove(Vm& vm, CallInfo& c) {
  if (ClipObject* clip = selfClip(vm, c)) vm.removeClip(clip);
  return Value();
}

Value clip_attach(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  int depth;
  if (!clip || c.argc < 3 || !internalDepth(vm, c.arg(2), &depth)) return Value();
  // Creation stops once scriptClips_ reaches the limit, and the call returns undefined.
  if (vm.scriptClips_ >= Limits::kMaxScriptClips) return Value();
  HostClip* made = vm.host().attach(clip->host, vm.toQString(c.arg(0)), vm.toQString(c.arg(1)), depth);
  if (!made || !made->script) return Value();
  ClipObject* m = made->script;
  copyInit(vm, m, c.arg(3));
  // A registered class's constructor runs inside attachMovie.
  const auto cls = vm.registeredClasses.find(m->linkage.toLower());
  // The constructed flag ensures this runs at most once per clip, and only while the clip is live.
  if (cls != vm.registeredClasses.end() && !m->constructed && m->live()) {
    m->constructed = true;
    // The prototype is swapped first, then the construct-event clip code runs, and then the class
    // constructor is called with the clip as this. The constructor therefore sees both the init
    // properties and the prototype's methods.
    if (Object* proto = vm.get(cls->second, vm.n.prototype).objectOrNull()) m->proto = proto;
    for (const ClipEventCode& code : m->events)
      if (code.events & EvConstruct) vm.runClipCode(m, code.program);
    vm.call(cls->second, Value::object(m), nullptr, 0);
  }
  return Value::object(m);
}

Value clip_createEmpty(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  if (!clip || c.argc < 2) return Value();
  if (vm.scriptClips_ >= Limits::kMaxScriptClips) return Value();
  const double d = vm.toNumber(c.arg(1));
  if (!std::isfinite(d)) return Value();
  // Unlike internalDepth, this clamps rather than rejects. Script depth -20000 gives internal
  // -3616, which is clamped to 0.
  const std::int64_t depth = std::clamp<std::int64_t>(std::int64_t(toInt32(d)) + kScriptDepthOffset,
                                                      0, 2147483647);
  HostClip* made = vm.host().createEmpty(clip->host, vm.toQString(c.arg(0)), int(depth));
  return made && made->script ? Value::object(made->script) : Value();
}

Value clip_swapDepths(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  // The root clip cannot swap depths.
  if (!clip || clip->isRoot) return Value();
  int depth;
  Object* o = c.arg(0).objectOrNull();
  if (o && o->kind == ObjectKind::Clip) {
    ClipObject* other = vm.liveClip(o);
    if (!other || !other->host) return Value();
    // Swapping with another clip works only for siblings under the same parent. That sibling's
    // internal depth is used directly.
    if (vm.host().parent(other->host) != vm.host().parent(clip->host)) return Value();
    depth = vm.host().depth(other->host);
  } else if (!internalDepth(vm, c.arg(0), &depth)) {
    return Value();
  }
  vm.host().swapDepths(clip->host, depth);
  return Value();
}

Value clip_depth(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  if (!clip) return Value();
  Host& h = vm.host();
  switch (c.callee->magic) {
    case 0:
      // Internal depth is turned back into script depth: 16384 reports 0.
      return Value::number(h.depth(clip->host) - kScriptDepthOffset);
    case 1: {  // getNextHighestDepth
      std::vector<HostClip*> kids;
      h.children(clip->host, kids);
      // Children at script depths -5 and 3 give 4. No children, or only negative depths, give 0.
      int highest = -1;
      for (HostClip* k : kids) highest = std::max(highest, h.depth(k) - kScriptDepthOffset);
      return Value::number(std::max(0, highest + 1));
    }
    case 2: {  // getInstanceAtDepth
      int depth;
      if (!internalDepth(vm, c.arg(0), &depth)) return Value();
      std::vector<HostClip*> kids;
      h.children(clip->host, kids);
      for (HostClip* k : kids)
        if (h.depth(k) == depth && k->script) return Value::object(k->script);
      return Value();
    }
  }
  return Value();
}

Value clip_bounds(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  if (!clip) return Value();
  const bool withStrokes = c.callee->magic == 0;  // getBounds; getRect leaves strokes out
  QRectF b = vm.host().bounds(clip->host, withStrokes);
  Object* out = vm.newObject();
  auto put = [&](const char* name, double v) { vm.set(Value::object(out), name, Value::number(v)); };
  if (emptyRect(b)) {
    // An empty clip reports kEmptyBounds for all four edges, whatever the target space.
    for (const char* name : {"xMin", "xMax", "yMin", "yMax"}) put(name, kEmptyBounds);
    return Value::object(out);
  }
  Matrix m = vm.worldMatrix(clip);
  // With no argument, the target space is the clip itself. An argument that resolves to no clip,
  // or a space whose matrix cannot be inverted, leaves world coordinates.
  ClipObject* space = c.argc ? clipArg(vm, c.arg(0)) : clip;
  if (space) {
    Matrix inv;
    if (vm.worldMatrix(space).invert(&inv)) m = inv * m;
  }
  b = mapRect(m, b);
  // Twips are divided by 20 to report pixels.
  put("xMin", b.left() / 20);
  put("xMax", b.right() / 20);
  put("yMin", b.top() / 20);
  put("yMax", b.bottom() / 20);
  return Value::object(out);
}

Value clip_hitTest(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  if (!clip) return Value::boolean(false);
  Host& h = vm.host();
  auto stageBounds = [&](ClipObject* x) { return mapRect(vm.worldMatrix(x), h.bounds(x->host, true)); };
  if (c.argc >= 2) {
    // x and y in the root's coordinates
    const double x = vm.toNumber(c.arg(0)) * 20, y = vm.toNumber(c.arg(1)) * 20;
    if (!std::isfinite(x) || !std::isfinite(y)) return Value::boolean(false);
    double sx = x, sy = y;
    // The point is mapped from root coordinates into stage space with the root's world matrix.
    if (vm.rootClip() && vm.rootClip()->host) vm.worldMatrix(vm.rootClip()).map(x, y, &sx, &sy);
    // A true shape flag asks the host for a shape test. Otherwise the point is tested against the
    // clip's stage-space bounding box, edges included.
    if (vm.toBoolean(c.arg(2))) return Value::boolean(h.hitTest(clip->host, sx, sy));
    const QRectF b = h.bounds(clip->host, true);
    if (emptyRect(b)) return Value::boolean(false);
    const QRectF r = stageBounds(clip);
    return Value::boolean(sx >= r.left() && sx <= r.right() && sy >= r.top() && sy <= r.bottom());
  }
  // The two-clip form checks whether the stage-space bounding boxes overlap. Touching edges count
  // as a hit, and an empty clip never hits.
  ClipObject* other = clipArg(vm, c.arg(0));
  if (!other) return Value::boolean(false);
  if (emptyRect(h.bounds(clip->host, true)) || emptyRect(h.bounds(other->host, true)))
    return Value::boolean(false);
  const QRectF a = stageBounds(clip), b = stageBounds(other);
  return Value::boolean(a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() &&
                        b.top() <= a.bottom());
}

Value clip_convert(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  Object* pt = c.arg(0).objectOrNull();
  if (!clip || !pt) return Value();
  // Only own x and y properties that both hold numbers are converted. Otherwise the point is left
  // unchanged.
  Property* px = vm.findOwn(pt, vm.intern("x"));
  Property* py = vm.findOwn(pt, vm.intern("y"));
  if (!px || !py || !px->value.isNumber() || !py->value.isNumber()) return Value();
  Matrix m = toRootSpace(vm, clip);
  // globalToLocal inverts the matrix in place. A matrix that cannot be inverted leaves the point
  // unchanged.
  if (c.callee->magic == 1 && !m.invert(&m)) return Value();  // globalToLocal
  double x, y;
  m.map(px->value.asNumber() * 20, py->value.asNumber() * 20, &x, &y);
  // The results are written straight into the property slots, so the caller's point object is
  // changed in place.
  px->value = Value::number(x / 20);
  py->value = Value::number(y / 20);
  return Value();
}

Value clip_startDrag(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  if (!clip) return Value();
  const bool lock = vm.toBoolean(c.arg(0));
  // A second argument means a constraint rectangle is passed as left, top, right and bottom. The
  // true flag tells startDrag that it is present.
  if (c.argc > 1)
    vm.startDrag(clip, lock, true, vm.toNumber(c.arg(1)), vm.toNumber(c.arg(2)),
                 vm.toNumber(c.arg(3)), vm.toNumber(c.arg(4)));
  else
    vm.startDrag(clip, lock, false, 0, 0, 0, 0);
  return Value();
}

Value clip_stopDrag(Vm& vm, CallInfo&) {
  vm.stopDrag();
  return Value();
}

Value clip_setMask(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  if (!clip) return Value();
  ClipObject* mask = clipArg(vm, c.arg(0));
  // An argument that is not a clip clears the mask. The call returns true in every case where this
  // is a live clip.
  vm.host().setMask(clip->host, mask ? mask->host : nullptr);
  return Value::boolean(true);
}

Value clip_info(Vm& vm, CallInfo& c) {
  switch (c.callee->magic) {
    // getBytesLoaded and getBytesTotal are both defined with magic 0, so both report bytesTotal.
    case 0: return Value::number(vm.host().bytesTotal());
    case 1: return Value::number(vm.version());
  }
  return Value();
}

Value clip_url(Vm& vm, CallInfo& c) {
  // loadMovie, loadVariables and getURL all pass their first two arguments, as text, to getUrl.
  vm.host().getUrl(vm.toQString(c.arg(0)), vm.toQString(c.arg(1)));
  return Value();
}

Value clip_nothing(Vm&, CallInfo&) { return Value(); }

Value clip_ctor(Vm&, CallInfo&) { return Value(); }

// ----- the drawing API -----

std::uint32_t argb(Vm& vm, const Value& rgb, const Value& alpha) {
  // The colour is masked to 24 bits, and alpha is a percentage clamped to 0..100 that is scaled to
  // a byte. For example, 50 gives lround(127.5) = 128, or 0x80, in the top byte. A missing or
  // non-finite alpha gives 100.
  const std::uint32_t colour = rgb.isUndefined() ? 0 : toUint32(vm.toNumber(rgb)) & 0xFFFFFF;
  double a = alpha.isUndefined() ? 100 : vm.toNumber(alpha);
  if (!std::isfinite(a)) a = 100;
  a = std::clamp(a, 0.0, 100.0);
  return std::uint32_t(std::lround(a * 2.55)) << 24 | colour;
}

double twips(Vm& vm, const Value& v) {
  const double d = vm.toNumber(v);
  // Pixels become twips, clamped to ±1e7 pixels and truncated: 1.234 gives 24.68, which truncates
  // to 24. Non-finite input gives 0.
  return std::isfinite(d) ? std::trunc(std::clamp(d, -1e7, 1e7) * 20) : 0;
}

void markDirty(Vm& vm, ClipObject* clip) { vm.drawingChanged(clip); }

// A stroke op is opened lazily with the current line style. lineStyle resets strokeOp to -1, so
// the next segment starts a new op in the new style.
DrawingOp& strokeOp(Pen& p) {
  if (p.strokeOp < 0) {
    DrawingOp op;
    op.stroke = true;
    op.style = p.line;
    p.strokes.push_back(std::move(op));
    p.strokeOp = int(p.strokes.size() - 1);
  }
  return p.strokes[size_t(p.strokeOp)];
}

void addSegment(Vm& vm, Pen& p, bool curve, double cx, double cy, double x, double y) {
  vm.work(1);
  // The limits on the op count and on segments per op throw catchable errors.
  if (p.strokes.size() + p.fills.size() > 100000) vm.throwError(QStringLiteral("Drawing too large"));
  DrawingSegment seg;
  seg.curve = curve;
  seg.cx = cx;
  seg.cy = cy;
  seg.x = x;
  seg.y = y;
  // The same segment goes into the open fill when filling, and into the stroke when a line style
  // is set. Both can receive it.
  if (p.filling && p.fillOp >= 0) {
    DrawingOp& f = p.fills[size_t(p.fillOp)];
    if (f.segments.size() > 200000) vm.throwError(QStringLiteral("Drawing too large"));
    f.segments.push_back(seg);
  }
  if (p.hasLine) {
    DrawingOp& s = strokeOp(p);
    if (s.segments.size() > 200000) vm.throwError(QStringLiteral("Drawing too large"));
    // A move to the pen position is inserted when the stroke's last point is not where the pen is,
    // for example after a moveTo or in a fresh stroke op.
    if (s.segments.empty() || s.segments.back().x != p.x || s.segments.back().y != p.y) {
      DrawingSegment move;
      move.move = true;
      move.x = p.x;
      move.y = p.y;
      s.segments.push_back(move);
    }
    s.segments.push_back(seg);
  }
  p.x = x;
  p.y = y;
  p.contourOpen = true;
}

// Closes the open fill contour with a straight line back to its start.
void closeContour(Vm& vm, Pen& p) {
  // The contour is closed only when the pen has moved away from the start. Starting at (0,0), then
  // lineTo(100,0) and lineTo(100,100), adds a line back to (0,0).
  if (p.filling && p.contourOpen && (p.x != p.startX || p.y != p.startY))
    addSegment(vm, p, false, 0, 0, p.startX, p.startY);
  p.contourOpen = false;
}

// Records the contour start and adds a move to the open fill.
void startContour(Pen& p) {
  p.startX = p.x;
  p.startY = p.y;
  p.contourOpen = false;
  if (p.filling && p.fillOp >= 0) {
    DrawingSegment move;
    move.move = true;
    move.x = p.x;
    move.y = p.y;
    auto& segments = p.fills[size_t(p.fillOp)].segments;
    // Two moves in a row: only the last one starts the contour.
    if (!segments.empty() && segments.back().move)
      segments.back() = move;
    else
      segments.push_back(move);
  }
}

// The previous contour is closed before the new fill op opens. The new contour starts at the
// current pen position.
void beginFillWith(Vm& vm, Pen& p, const DrawingStyle& style) {
  closeContour(vm, p);
  p.filling = true;
  p.fill = style;
  DrawingOp op;
  op.style = style;
  p.fills.push_back(std::move(op));
  p.fillOp = int(p.fills.size() - 1);
  startContour(p);
}

// The fill op stays in fills. Only the open state is cleared, so later segments no longer go into
// it.
void endFill(Vm& vm, Pen& p) {
  closeContour(vm, p);
  p.filling = false;
  p.fillOp = -1;
}

Value draw_clear(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  if (!clip) return Value();
  // Resets the whole pen: every op, both styles, the position and the fill state.
  clip->pen = Pen();
  markDirty(vm, clip);
  return Value();
}

Value draw_lineStyle(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  if (!clip) return Value();
  Pen& p = clip->pen;
  // Every lineStyle call ends the current stroke op.
  p.strokeOp = -1;
  // No arguments, or an undefined thickness, turn strokes off for the segments that follow.
  if (!c.argc || c.arg(0).isUndefined()) {
    p.hasLine = false;
    return Value();
  }
  DrawingStyle s;
  s.kind = DrawingStyle::Solid;
  double w = vm.toNumber(c.arg(0));
  if (!std::isfinite(w)) w = 0;
  // Thickness is clamped to 0..255 pixels and stored in twips: 2 gives 40.
  s.width = std::clamp(w, 0.0, 255.0) * 20;
  s.argb = argb(vm, c.arg(1), c.arg(2));
  s.pixelHinting = vm.toBoolean(c.arg(3));
  if (c.argc > 4) {
    const QString ns = vm.toQString(c.arg(4));
    // Any other text, here and for caps and joints, gives 0.
    s.noScale = ns == u"none" ? 1 : ns == u"vertical" ? 2 : ns == u"horizontal" ? 3 : 0;
  }
  if (c.argc > 5) {
    const QString caps = vm.toQString(c.arg(5));
    s.caps = caps == u"none" ? 1 : caps == u"square" ? 2 : 0;
  }
  if (c.argc > 6) {
    const QString joints = vm.toQString(c.arg(6));
    s.joints = joints == u"bevel" ? 1 : joints == u"miter" ? 2 : 0;
  }
  if (c.argc > 7) {
    const double m = vm.toNumber(c.arg(7));
    // A non-finite miter limit gives 3.
    s.miterLimit = std::isfinite(m) ? std::clamp(m, 0.0, 255.0) : 3;
  }
  p.hasLine = true;
  p.line = s;
  return Value();
}

Value draw_beginFill(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  if (!clip) return Value();
  // beginFill with no colour acts as endFill.
  if (!c.argc || c.arg(0).isUndefined()) {
    endFill(vm, clip->pen);
  } else {
    DrawingStyle s;
    s.kind = DrawingStyle::Solid;
    s.argb = argb(vm, c.arg(0), c.arg(1));
    beginFillWith(vm, clip->pen, s);
  }
  markDirty(vm, clip);
  return Value();
}

Value draw_beginGradientFill(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  if (!clip) return Value();
  // Extended arguments under version 8 make the whole call do nothing.
  if (c.argc > 5 && vm.version() < 8) return Value();
  const QString type = vm.toQString(c.arg(0));
  Object* colors = c.arg(1).objectOrNull();
  Object* alphas = c.arg(2).objectOrNull();
  Object* ratios = c.arg(3).objectOrNull();
  Object* matrix = c.arg(4).objectOrNull();
  if ((type != u"linear" && type != u"radial") || !colors || !alphas || !ratios || !matrix)
    return Value();
  const std::uint32_t n = vm.lengthOf(colors);
  // Between 1 and 15 stops are allowed, and all three arrays must have the same length.
  if (n == 0 || n > 15 || vm.lengthOf(alphas) != n || vm.lengthOf(ratios) != n) return Value();
  DrawingStyle s;
  s.kind = type == u"linear" ? DrawingStyle::Linear : DrawingStyle::Radial;
  for (std::uint32_t i = 0; i < n; ++i) {
    const double ratio = vm.toNumber(vm.getElement(ratios, i));
    // The negated test also rejects NaN. Ratios are truncated to int.
    if (!(ratio >= 0 && ratio <= 255)) return Value();
    s.stops.push_back({int(ratio), argb(vm, vm.getElement(colors, i), vm.getElement(alphas, i))});
  }
  auto num = [&](const char* name) { return vm.toNumber(vm.get(c.arg(4), name)); };
  Matrix m;
  const QString matrixType = vm.toQString(vm.get(c.arg(4), "matrixType"));
  // The box form rotates by r and scales by w and h. Its translation is the box centre in twips:
  // x=0 and w=100 give tx = 50 × 20 = 1000.
  if (matrixType == u"box") {
    const double x = num("x"), y = num("y"), w = num("w"), h = num("h"), r = num("r");
    m.a = std::cos(r) * w / 1638.4;
    m.b = std::sin(r) * h / 1638.4;
    m.c = -std::sin(r) * w / 1638.4;
    m.d = std::cos(r) * h / 1638.4;
    m.tx = (x + w / 2) * 20;
    m.ty = (y + h / 2) * 20;
  } else if (!vm.get(c.arg(4), "g").isUndefined()) {
    // The 3x3 form of Flash MX: maps the unit square -1..1 to pixels.
    m.a = num("a") / 819.2;
    m.b = num("b") / 819.2;
    // In this form, entries a, b, d and e fill the 2x2 part, and g and h give the translation in
    // pixels.
    m.c = num("d") / 819.2;
    m.d = num("e") / 819.2;
    m.tx = num("g") * 20;
    m.ty = num("h") * 20;
  } else {
    // Otherwise a to d are taken as they are, and tx and ty are converted from pixels to twips.
    m.a = num("a");
    m.b = num("b");
    m.c = num("c");
    m.d = num("d");
    m.tx = num("tx") * 20;
    m.ty = num("ty") * 20;
  }
  // Non-finite entries are zeroed, so an incomplete matrix object still yields a finite matrix.
  for (double* v : {&m.a, &m.b, &m.c, &m.d, &m.tx, &m.ty})
    if (!std::isfinite(*v)) *v = 0;
  s.gradientMatrix = m;
  if (c.argc > 5) {
    const QString spread = vm.toQString(c.arg(5));
    // Spread, interpolation and focal point are read only when more than five arguments are given.
    s.spread = spread == u"reflect" ? 1 : spread == u"repeat" ? 2 : 0;
    s.linearRgb = vm.toQString(c.arg(6)) == u"linearRGB";
    const double f = vm.toNumber(c.arg(7));
    s.focal = std::isfinite(f) ? std::clamp(f, -1.0, 1.0) : 0;
  }
  beginFillWith(vm, clip->pen, s);
  markDirty(vm, clip);
  return Value();
}

Value draw_moveTo(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  if (!clip) return Value();
  Pen& p = clip->pen;
  // The current fill contour is closed first, and a new contour starts at the new point.
  closeContour(vm, p);
  p.x = twips(vm, c.arg(0));
  p.y = twips(vm, c.arg(1));
  startContour(p);
  markDirty(vm, clip);
  return Value();
}

Value draw_lineTo(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  if (!clip) return Value();
  addSegment(vm, clip->pen, false, 0, 0, twips(vm, c.arg(0)), twips(vm, c.arg(1)));
  markDirty(vm, clip);
  return Value();
}

Value draw_curveTo(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  // curveTo needs all four coordinates; with fewer it does nothing.
  if (!clip || c.argc < 4) return Value();
  addSegment(vm, clip->pen, true, twips(vm, c.arg(0)), twips(vm, c.arg(1)), twips(vm, c.arg(2)),
             twips(vm, c.arg(3)));
  markDirty(vm, clip);
  return Value();
}

Value draw_endFill(Vm& vm, CallInfo& c) {
  ClipObject* clip = selfClip(vm, c);
  if (!clip) return Value();
  endFill(vm, clip->pen);
  markDirty(vm, clip);
  return Value();
}

}  // namespace

void installMovieClip(Vm& vm) {
  vm.clipProto = vm.newObject();
  defineClass(vm, vm.global, "MovieClip", clip_ctor, vm.clipProto, false);
  Object* p = vm.clipProto;
  static const char* const timeline[] = {"play", "stop", "nextFrame", "prevFrame", "gotoAndPlay",
                                         "gotoAndStop"};
  // The index i becomes the magic value that clip_timeline switches on.
  for (int i = 0; i < 6; ++i) vm.defineNative(p, timeline[i], clip_timeline, i);
  vm.defineNative(p, "duplicateMovieClip", clip_duplicate);
  vm.defineNative(p, "removeMovieClip", clip_remove);
  vm.defineNative(p, "attachMovie", clip_attach);
  // The OnlySwf flags tie a method's visibility to the movie version.
  vm.defineNative(p, "createEmptyMovieClip", clip_createEmpty, 0,
                  DontEnum | DontDelete | OnlySwf6Up);
  vm.defineNative(p, "swapDepths", clip_swapDepths);
  vm.defineNative(p, "getDepth", clip_depth, 0, DontEnum | DontDelete | OnlySwf6Up);
  vm.defineNative(p, "getNextHighestDepth", clip_depth, 1, DontEnum | DontDelete | OnlySwf7Up);
  vm.defineNative(p, "getInstanceAtDepth", clip_depth, 2, DontEnum | DontDelete | OnlySwf7Up);
  vm.defineNative(p, "getBounds", clip_bounds, 0);
  vm.defineNative(p, "getRect", clip_bounds, 1, DontEnum | DontDelete | OnlySwf8Up);
  vm.defineNative(p, "hitTest", clip_hitTest);
  vm.defineNative(p, "localToGlobal", clip_convert, 0);
  vm.defineNative(p, "globalToLocal", clip_convert, 1);
  vm.defineNative(p, "startDrag", clip_startDrag);
  vm.defineNative(p, "stopDrag", clip_stopDrag);
  vm.defineNative(p, "setMask", clip_setMask, 0, DontEnum | DontDelete | OnlySwf6Up);
  vm.defineNative(p, "getBytesLoaded", clip_info, 0);
  vm.defineNative(p, "getBytesTotal", clip_info, 0);
  vm.defineNative(p, "getSWFVersion", clip_info, 1);
  for (const char* name : {"loadMovie", "loadVariables", "getURL"}) vm.defineNative(p, name, clip_url);
  // These names exist but do nothing when called.
  for (const char* name : {"unloadMovie", "nextScene", "prevScene", "createTextField"})
    vm.defineNative(p, name, clip_nothing);
  constexpr std::uint16_t kDraw = DontEnum | DontDelete | OnlySwf6Up;
  vm.defineNative(p, "clear", draw_clear, 0, kDraw);
  vm.defineNative(p, "lineStyle", draw_lineStyle, 0, kDraw);
  vm.defineNative(p, "beginFill", draw_beginFill, 0, kDraw);
  vm.defineNative(p, "beginGradientFill", draw_beginGradientFill, 0, kDraw);
  vm.defineNative(p, "moveTo", draw_moveTo, 0, kDraw);
  vm.defineNative(p, "lineTo", draw_lineTo, 0, kDraw);
  vm.defineNative(p, "curveTo", draw_curveTo, 0, kDraw);
  vm.defineNative(p, "endFill", draw_endFill, 0, kDraw);
  vm.defineValue(p, "enabled", Value::boolean(true), DontEnum);
  vm.defineValue(p, "useHandCursor", Value::boolean(true), DontEnum);

  // Button shares clip_ctor and receives only getDepth, enabled and useHandCursor.
  vm.buttonProto = vm.newObject();
  defineClass(vm, vm.global, "Button", clip_ctor, vm.buttonProto, false);
  vm.defineNative(vm.buttonProto, "getDepth", clip_depth, 0, DontEnum | DontDelete | OnlySwf6Up);
  vm.defineValue(vm.buttonProto, "enabled", Value::boolean(true), DontEnum);
  vm.defineValue(vm.buttonProto, "useHandCursor", Value::boolean(true), DontEnum);
}

}  // namespace kc::swf::avm1
