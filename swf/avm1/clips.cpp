// Clips as scripts see them: the 22 properties, target paths, gotos, duplicating and removing,
// dragging, and the drawing API's picture handed to the host.

#include "swf/avm1/vm.h"

#include <QStringList>

#include <cmath>
#include <functional>
#include <numbers>

namespace kc::swf::avm1 {

// Implements clip properties and clip operations for scripts, reading and changing display state
// through the host interface host_. Property names map to indexes 0 to 21 through
// displayPropertyIndex, and getDisplayProperty and setDisplayProperty switch on those indexes. A
// removed clip still answers from its snapshot while its unload code runs. Scale and rotation set
// by a script are kept on the ClipObject next to the matrix they produced, so reading them back
// returns the script's numbers until matrixReplaced drops them. Dragging keeps its state in the Vm
// and updateDrag recomputes position and drop target on each call; drawingChanged turns the pen's
// op lists into the picture handed to the host.
const char* const kDisplayPropertyNames[22] = {
    "_x",          "_y",         "_xscale",      "_yscale",   "_currentframe", "_totalframes",
    "_alpha",      "_visible",   "_width",       "_height",   "_rotation",     "_target",
    "_framesloaded", "_name",    "_droptarget",  "_url",      "_highquality",  "_focusrect",
    "_soundbuftime", "_quality", "_xmouse",      "_ymouse"};

namespace {

// Multiplies radians into degrees.
constexpr double kDeg = 180.0 / std::numbers::pi;
constexpr int kMinScriptDepth = -16384;
constexpr int kMaxInternalDepth = 2130706428;     // duplicate, attach, swapDepths
constexpr int kMaxRemovableDepth = 2130706415;    // removeMovieClip

struct Decomposed {
  double xscale, yscale, rotation, skew;  // percent, percent, degrees, radians
};

// Scales are column lengths, so they are never negative: a matrix with a = -1, b = 0 gives xscale
// 100 and rotation 180. The identity gives 100, 100, 0 and skew 0.
Decomposed decompose(const Matrix& m) {
  Decomposed d;
  d.xscale = std::sqrt(m.a * m.a + m.b * m.b) * 100;
  d.yscale = std::sqrt(m.c * m.c + m.d * m.d) * 100;
  const double r = std::atan2(m.b, m.a);
  d.rotation = r * kDeg;
  d.skew = std::atan2(-m.c, m.d) - r;
  return d;
}

const char* const kQualityNames[] = {"LOW", "MEDIUM", "HIGH", "BEST"};

}  // namespace

// The result is cached in the string itself: -2 means not looked up yet, -1 means not a property.
// Only names of two or more characters that start with '_' are compared, so "_x" gives 0 and "x"
// gives -1 without a search.
int Vm::displayPropertyIndex(const Str* name) {
  if (name->propIndex != -2) return name->propIndex;
  int found = -1;
  if (name->length >= 2 && name->chars()[0] == '_') {
    for (int i = 0; i < 22; ++i)
      if (sameNameLatin1(name, kDisplayPropertyNames[i], false)) {
        found = i;
        break;
      }
  }
  name->propIndex = std::int8_t(found);
  return found;
}

// A clip without a host builds the dot path from the names it kept, so path {a, b} gives
// "_level0.a.b". A live clip walks the host's parents instead, and the root's own name is left out
// because the loop stops at the clip with no parent.
Str* Vm::clipPath(ClipObject* c) {
  if (!c->host) {
    QString path = QStringLiteral("_level0");
    for (Str* part : c->path) path += '.' + part->toQString();
    return str(path);
  }
  QStringList parts;
  for (HostClip* h = c->host; h; h = host_.parent(h)) {
    if (!host_.parent(h)) break;
    parts.prepend(host_.name(h));
  }
  parts.prepend(QStringLiteral("_level0"));
  return str(parts.join('.'));
}

// The root gives "/", and a clip b inside a gives "/a/b".
QString Vm::slashPath(ClipObject* c) {
  QStringList parts;
  for (HostClip* h = c->host; h && host_.parent(h); h = host_.parent(h))
    parts.prepend(host_.name(h));
  return '/' + parts.join('/');
}

// Only a clip that liveClip returns and that still has a host counts. Any other object, or a path
// that fails, gives null.
ClipObject* Vm::resolveTarget(ClipObject* from, QStringView path) {
  Object* o = resolvePath(frame_, from, path);
  if (!o || o->kind != ObjectKind::Clip) return nullptr;
  ClipObject* c = liveClip(o);
  return c && c->host ? c : nullptr;
}

// A clip object is used as it is. Any other value becomes a path string, resolved from the frame's
// target or, lacking one, from its owner. An empty string means the current target itself.
ClipObject* Vm::targetFromValue(CallFrame& f, const Value& v) {
  if (v.isObject() && v.asObject()->kind == ObjectKind::Clip) {
    ClipObject* c = liveClip(v.asObject());
    return c && c->host ? c : nullptr;
  }
  Str* s = toString(v);
  if (s->isEmpty()) return f.target && f.target->host ? f.target : nullptr;
  ClipObject* from = f.target ? f.target : f.owner;
  return resolveTarget(from, s->view());
}

// Parent matrices multiply on the left, so the clip's own matrix applies first. The guard stops
// after 1000 levels.
Matrix Vm::worldMatrix(ClipObject* c) {
  Matrix m;
  int guard = 0;
  for (HostClip* h = c->host; h && guard < 1000; h = host_.parent(h), ++guard)
    m = host_.matrix(h) * m;
  return m;
}

Value Vm::getDisplayProperty(ClipObject* c, int index) {
  HostClip* h = c->host;
  // A clip with no host answers only while it is unloading; a dead one gives undefined for every
  // property.
  if (!h) {
    if (c->state != ClipObject::State::Unloading) return Value();
    // Removed, its unload code running: the state it was removed in.
    const ClipObject::Snapshot& s = c->removed;
    const Decomposed d = decompose(s.matrix);
    switch (index) {
      // Positions are kept in twips, so a tx of 207 reads as 10.35.
      case 0: return Value::number(s.matrix.tx / 20);
      case 1: return Value::number(s.matrix.ty / 20);
      case 2: return Value::number(d.xscale);
      case 3: return Value::number(d.yscale);
      case 4: return Value::number(s.frame);
      case 5:
      case 12: return Value::number(s.totalFrames);
      // The alpha multiplier reads as a percentage: 256 gives 100, and 128 gives 50.
      case 6: return Value::number(s.colorTransform.mul[3] / 2.56);
      case 7: return Value::boolean(s.visible);
      case 10: return Value::number(d.rotation);
      case 13: return c->path.empty() ? Value::string(n.empty) : Value::string(c->path.back());
      default: return Value();
    }
  }
  switch (index) {
    case 0:
      return Value::number(host_.matrix(h).tx / 20);
    case 1:
      return Value::number(host_.matrix(h).ty / 20);
    case 2:
    case 3:
    case 10: {
      const Matrix m = host_.matrix(h);
      // While the host still has the matrix the script produced, the script's own numbers come
      // back. This keeps values decompose cannot give, such as a negative scale.
      if (c->scriptTransform && m == c->scriptMatrix)
        return Value::number(index == 2 ? c->xscale : index == 3 ? c->yscale : c->rotation);
      const Decomposed d = decompose(m);
      return Value::number(index == 2 ? d.xscale : index == 3 ? d.yscale : d.rotation);
    }
    case 4:
      return Value::number(host_.currentFrame(h));
    case 5:
      return Value::number(host_.totalFrames(h));
    case 6:
      return Value::number(host_.colorTransform(h).mul[3] / 2.56);
    case 7:
      return Value::boolean(host_.visible(h));
    case 8:
    case 9: {
      // Width and height are the spans of the four transformed corners of the clip's bounds, and
      // an empty or invalid box reads as 0. A box 100 by 50 pixels, rotated 90 degrees, reads as
      // width 50.
      const QRectF b = host_.bounds(h, true);
      if (b.isNull() || !b.isValid()) return Value::number(0);
      const Matrix m = host_.matrix(h);
      double xs[4], ys[4];
      m.map(b.left(), b.top(), &xs[0], &ys[0]);
      m.map(b.right(), b.top(), &xs[1], &ys[1]);
      m.map(b.left(), b.bottom(), &xs[2], &ys[2]);
      m.map(b.right(), b.bottom(), &xs[3], &ys[3]);
      const double* v = index == 8 ? xs : ys;
      const double lo = std::min({v[0], v[1], v[2], v[3]}), hi = std::max({v[0], v[1], v[2], v[3]});
      return Value::number((hi - lo) / 20);
    }
    case 11:
      return strValue(slashPath(c));
    case 12:
      return Value::number(host_.framesLoaded(h));
    case 13:
      return c->isRoot ? Value::string(n.empty) : strValue(host_.name(h));
    case 14: {
      const Value d = c->internal;  // the drop target's slash path, set while dragged
      if (d.isString()) return d;
      // Before version 6 an unset drop target is undefined; from version 6 on it is an empty
      // string.
      return version_ >= 6 ? Value::string(n.empty) : Value();
    }
    case 15:
      return strValue(host_.url());
    case 16:
      // Quality 0 reads as 0, quality 3 reads as 2, and qualities 1 and 2 read as 1.
      return Value::number(quality == 0 ? 0 : quality == 3 ? 2 : 1);  // _highquality
    case 17:
      return Value::boolean(focusRect);
    case 18:
      return Value::number(soundBufTime);
    case 19:
      return Value::string(intern(kQualityNames[std::clamp(quality, 0, 3)]));
    case 20:
    case 21: {
      Matrix inv;
      // The pointer is mapped into the clip's local space. If the world matrix cannot be inverted,
      // the stage coordinates are used as they are.
      double x = mouseX, y = mouseY;
      if (worldMatrix(c).invert(&inv)) inv.map(mouseX, mouseY, &x, &y);
      // Pointer positions are whole twips.
      return Value::number(std::round(index == 20 ? x : y) / 20);
    }
  }
  return Value();
}

// Nothing happens on a clip without a host. _name, _quality and _focusrect take any value; every
// other property ignores undefined, null and NaN before the switch.
void Vm::setDisplayProperty(ClipObject* c, int index, const Value& v) {
  HostClip* h = c->host;
  if (!h) return;
  if (index == 13) {
    host_.setName(h, toQString(v));
    return;
  }
  if (index == 19) {
    const QString q = toQString(v).toUpper();
    for (int i = 0; i < 4; ++i)
      if (q == QLatin1String(kQualityNames[i])) quality = i;
    return;
  }
  if (index == 17) {
    focusRect = toBoolean(v);
    return;
  }
  if (v.isNullish()) return;
  const double d = toNumber(v);
  if (std::isnan(d)) return;
  switch (index) {
    // Setting x to 10.37 stores 207 twips, and an infinite value stores 0.
    case 0:
    case 1: {
      Matrix m = host_.matrix(h);
      // keep records whether the saved script transform still describes the matrix, so it stays
      // valid when only the translation moves.
      const bool keep = c->scriptTransform && m == c->scriptMatrix;
      // Positions are whole twips, truncated toward zero.
      const double twips = std::isfinite(d) ? std::trunc(d * 20) : 0;
      (index == 0 ? m.tx : m.ty) = std::clamp(twips, -2147483648.0, 2147483647.0);
      host_.setMatrix(h, m);
      if (keep) c->scriptMatrix = m;
      return;
    }
    case 2:
    case 3:
    case 10: {
      Matrix m = host_.matrix(h);
      Decomposed cur;
      // The script's values are reused while they still match; otherwise the current matrix is
      // decomposed, so the properties not being set keep their present values.
      if (c->scriptTransform && m == c->scriptMatrix)
        cur = {c->xscale, c->yscale, c->rotation, c->skew};  // spares the trigonometry
      else
        cur = decompose(m);
      if (!std::isfinite(d)) return;
      if (index == 2) cur.xscale = d;
      if (index == 3) cur.yscale = d;
      if (index == 10) {
        // Rotation is brought into -180..180: 370 becomes 10, 190 becomes -170, and -190 becomes
        // 170.
        double r = std::fmod(d, 360.0);
        if (r > 180) r -= 360;
        if (r < -180) r += 360;
        cur.rotation = r;
      }
      const double r = cur.rotation / kDeg, sx = cur.xscale / 100, sy = cur.yscale / 100;
      const double cr = std::cos(r), sr = std::sin(r);
      // The second column is built at the rotation plus the kept skew, so a sheared clip keeps its
      // shear. xscale 200 at rotation 0 with no skew gives a = 2 and b = 0.
      const double cs = cur.skew == 0 ? cr : std::cos(r + cur.skew);
      const double ss = cur.skew == 0 ? sr : std::sin(r + cur.skew);
      m.a = sx * cr;
      m.b = sx * sr;
      m.c = -sy * ss;
      m.d = sy * cs;
      host_.setMatrix(h, m);
      c->scriptTransform = true;
      c->xscale = cur.xscale;
      c->yscale = cur.yscale;
      c->rotation = cur.rotation;
      c->skew = cur.skew;
      // The matrix is read back from the host, so later equality checks compare against exactly
      // what the host stores.
      c->scriptMatrix = host_.matrix(h);
      return;
    }
    case 6: {
      ColorTransform ct = host_.colorTransform(h);
      // The alpha percentage becomes the multiplier, so 50 gives 128.
      ct.mul[3] = std::int16_t(std::int32_t(std::trunc(std::clamp(d * 2.56, -1e9, 1e9))));
      host_.setColorTransform(h, ct);
      return;
    }
    case 7:
      // Any non-zero number shows the clip.
      host_.setVisible(h, d != 0);
      return;
    case 8:
    case 9: {
      const QRectF b = host_.bounds(h, true);
      // A size is set through the scale. With unscaled bounds 2000 twips wide, _width = 50 sets
      // _xscale to 50*20/2000*100 = 50. Empty bounds leave the clip as it is.
      const double extent = index == 8 ? b.width() : b.height();
      if (!(extent > 0) || !std::isfinite(d)) return;
      setDisplayProperty(c, index == 8 ? 2 : 3, Value::number(d * 20 / extent * 100));
      return;
    }
    case 16:
      // Setting _highquality: 0 or less gives quality 0, above 1.5 gives 3, and anything else
      // gives 2.
      quality = d <= 0 ? 0 : d > 1.5 ? 3 : 2;
      return;
    case 18:
      soundBufTime = d;
      return;
    default:
      return;  // read-only
  }
}

// Called when something other than these setters gives a clip a new matrix; the saved scale and
// rotation then no longer apply.
void Vm::matrixReplaced(HostClip* clip) {
  if (clip && clip->script) clip->script->scriptTransform = false;
}

// Numbers and booleans are frame numbers, cut toward zero, with bias added, so 2.9 goes to frame
// 2. A string may name a clip before its last colon, so "/a:5" goes to frame 5 of /a. A part that
// is not an integer is looked up as a label.
void Vm::gotoFrame(ClipObject* c, const Value& frame, bool play, int bias) {
  if (!c || !c->host) return;
  if (frame.isNumber() || frame.isBoolean()) {
    const double d = toNumber(frame);
    if (!std::isfinite(d)) return;
    gotoFrameNumber(c, int(std::clamp(std::trunc(d), -1e9, 1e9)) + bias, play);
    return;
  }
  const QStringView s = toString(frame)->view();
  ClipObject* target = c;
  QStringView part = s;
  for (qsizetype i = s.size(); i-- > 0;) {
    if (s[i] == ':') {
      target = resolveTarget(c, s.left(i));
      part = s.mid(i + 1);
      break;
    }
  }
  if (!target) return;
  bool ok = false;
  const int number = part.toInt(&ok);
  if (ok) {
    gotoFrameNumber(target, number + bias, play);
    return;
  }
  // labelFrame returns 0 for an unknown label, which leaves the clip where it is.
  const int labelled = host_.labelFrame(target->host, part.toString());
  if (labelled > 0) gotoFrameNumber(target, labelled, play);
}

// Frames below 1 are ignored.
void Vm::gotoFrameNumber(ClipObject* c, int frame, bool play) {
  if (!c || !c->host || frame <= 0) return;
  HostClip* h = c->host;
  const int total = host_.totalFrames(h);
  if (frame > total) {
    // Past the end: the last frame, without its scripts.
    frame = total;
    // suppressScriptsOf_ names the clip only while the host's goto runs, and is cleared right
    // after it.
    suppressScriptsOf_ = c;
  }
  if (frame != host_.currentFrame(h)) host_.gotoFrame(h, frame);
  suppressScriptsOf_ = nullptr;
  // The host's goto can run frame code that removes the clip, so host is read again here.
  if (c->host) host_.setPlaying(c->host, play);
}

// The root and clips without a host are never duplicated. Depth must lie in 0..kMaxInternalDepth,
// and the count of script-made clips must be below its limit. The source's picture and pen are
// copied, so the copy shows what the source drew and can go on drawing.
ClipObject* Vm::duplicateClip(ClipObject* source, const QString& name, int depth) {
  if (!source || !source->host || source->isRoot) return nullptr;
  if (depth < 0 || depth > kMaxInternalDepth) return nullptr;
  if (scriptClips_ >= Limits::kMaxScriptClips) return nullptr;
  HostClip* made = host_.duplicate(source->host, name, depth);
  if (!made || !made->script) return nullptr;
  ClipObject* clone = made->script;
  if (!source->drawing.ops.empty()) {
    clone->drawing = source->drawing;
    clone->pen = source->pen;
    host_.drawingChanged(made, clone->drawing);
  }
  return clone;
}

void Vm::removeClip(ClipObject* c) {
  if (!c || !c->host || c->isRoot) return;
  const int depth = host_.depth(c->host);
  // Script can remove only clips at depths from 16384 to kMaxRemovableDepth; others stay.
  if (depth < 16384 || depth > kMaxRemovableDepth) return;
  host_.remove(c->host);
}

// Bounds arrive in pixels and are kept in twips, ordered so that x1 <= x2 and y1 <= y2 whatever
// order they came in. A bound that is not finite counts as 0. updateDrag runs at once, so the clip
// moves to the pointer straight away.
void Vm::startDrag(ClipObject* c, bool lockCenter, bool constrain, double x1, double y1,
                   double x2, double y2) {
  if (!c || !c->host) return;
  dragged_ = c;
  dragConstrained_ = constrain;
  auto finite = [](double v) { return std::isfinite(v) ? v : 0.0; };
  x1 = finite(x1) * 20;
  x2 = finite(x2) * 20;
  y1 = finite(y1) * 20;
  y2 = finite(y2) * 20;
  dragX1_ = std::min(x1, x2);
  dragX2_ = std::max(x1, x2);
  dragY1_ = std::min(y1, y2);
  dragY2_ = std::max(y1, y2);
  // The offset between the registration point and the pointer, in the parent's space.
  double px = mouseX, py = mouseY;
  if (HostClip* p = host_.parent(c->host)) {
    Matrix inv;
    if (worldMatrix(p->script).invert(&inv)) inv.map(mouseX, mouseY, &px, &py);
  }
  const Matrix m = host_.matrix(c->host);
  // With lockCenter the registration point sits under the pointer; otherwise this offset keeps the
  // clip where it was grabbed.
  dragOffsetX_ = lockCenter ? 0 : m.tx - px;
  dragOffsetY_ = lockCenter ? 0 : m.ty - py;
  updateDrag();
}

void Vm::stopDrag() { dragged_ = nullptr; }

// A dragged clip that has lost its host ends the drag. The pointer is taken into the parent's
// space and the offset added; the result is clamped to the rectangle if constrained, then cut to
// whole twips.
void Vm::updateDrag() {
  if (!dragged_) return;
  if (!dragged_->host) {
    dragged_ = nullptr;
    return;
  }
  HostClip* h = dragged_->host;
  double px = mouseX, py = mouseY;
  if (HostClip* p = host_.parent(h)) {
    Matrix inv;
    if (worldMatrix(p->script).invert(&inv)) inv.map(mouseX, mouseY, &px, &py);
  }
  double x = px + dragOffsetX_, y = py + dragOffsetY_;
  if (dragConstrained_) {
    x = std::clamp(x, dragX1_, dragX2_);
    y = std::clamp(y, dragY1_, dragY2_);
  }
  Matrix m = host_.matrix(h);
  const bool keep = dragged_->scriptTransform && m == dragged_->scriptMatrix;
  m.tx = std::trunc(x);
  m.ty = std::trunc(y);
  host_.setMatrix(h, m);
  if (keep) dragged_->scriptMatrix = m;
  // What the dragged clip is over: the topmost other clip under the pointer.
  std::function<ClipObject*(HostClip*)> topAt = [&](HostClip* parent) -> ClipObject* {
    std::vector<HostClip*> kids;
    host_.children(parent, kids);
    // Children are visited from the end of the list back, and a clip's children before the clip
    // itself, so the first hit found is the topmost. The dragged clip is skipped along with
    // everything inside it.
    for (size_t k = kids.size(); k-- > 0;) {
      HostClip* kid = kids[k];
      if (kid == h || !kid->script || !host_.visible(kid)) continue;
      if (ClipObject* inner = topAt(kid)) return inner;
      if (host_.hitTest(kid, mouseX, mouseY)) return kid->script;
    }
    return nullptr;
  };
  ClipObject* over = root_ && root_->host ? topAt(root_->host) : nullptr;
  // The drop target is kept in internal as a slash path, or as an empty string when nothing is
  // under the pointer, for _droptarget to read.
  dragged_->internal = over ? strValue(slashPath(over)) : Value::string(n.empty);
}

// The picture is rebuilt from scratch from the pen's lists. Ops with fewer than two segments are
// left out, and fills come before strokes. Bounds take every point and control point; stroke
// points are padded by half the line width, at least 10 twips, so a 40-twip line pads by 20.
void Vm::drawingChanged(ClipObject* c) {
  Drawing d;
  const Pen& p = c->pen;
  QRectF bounds;
  auto extend = [&](double x, double y, double pad) {
    const QRectF r(x - pad, y - pad, 2 * pad, 2 * pad);
    bounds = bounds.isNull() ? r : bounds.united(r);
  };
  for (const DrawingOp& op : p.fills) {
    if (op.segments.size() < 2) continue;
    d.ops.push_back(op);
    for (const DrawingSegment& s : op.segments) {
      extend(s.x, s.y, 0);
      if (s.curve) extend(s.cx, s.cy, 0);
    }
  }
  for (const DrawingOp& op : p.strokes) {
    if (op.segments.size() < 2) continue;
    d.ops.push_back(op);
    const double pad = std::max(op.style.width, 20.0) / 2;
    for (const DrawingSegment& s : op.segments) {
      extend(s.x, s.y, pad);
      if (s.curve) extend(s.cx, s.cy, pad);
    }
  }
  d.bounds = bounds;
  c->drawing = std::move(d);
  if (c->host) host_.drawingChanged(c->host, c->drawing);
}

// A clip acts as a button if it is a button, if its clip events include any button event, or, from
// version 6, if a callable is found under any of the seven event-method names at those indexes.
bool Vm::isButtonMode(ClipObject* c) {
  if (c->isButton) return true;
  if (c->eventMask & kButtonEvents) return true;
  if (version_ < 6) return false;
  static const int kMethods[] = {10, 11, 12, 13, 14, 15, 16};  // onPress ... onDragOut
  for (int i : kMethods) {
    Value v;
    if (lookup(Value::object(c), n.eventMethod[size_t(i)], &v) && v.isObject() &&
        v.asObject()->isCallable())
      return true;
  }
  return false;
}

}  // namespace kc::swf::avm1
