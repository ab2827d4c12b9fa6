#include "swf/player.h"

#include "swf/movie_data.h"
#include "swf/outline.h"
#include "swf/paint.h"
#include "swf/raster.h"
#include "swf/avm1/headless.h"

#include <QHash>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>

namespace kc::swf {
namespace {

struct Clip;

struct Instance {
  int charId = 0;
  const Character* ch = nullptr;
  QTransform matrix;
  ColorTransform cx;
  int ratio = 0;
  QString name;
  int clipDepth = 0;
  bool visible = true;
  std::shared_ptr<Clip> clip;  // sprites only
};

struct Clip {
  const Timeline* tl = nullptr;
  int frame = -1;  // 0-based; -1 before its first frame ran
  bool playing = true;
  int nesting = 0;
  Clip* parent = nullptr;
  std::map<int, Instance> list;  // depth -> instance, drawn lowest first
};

// One entry of a display list as painting sees it: from the timeline's own list (movies
// without scripts) or from the one scripts run (the script side's player keeps it).
struct Node {
  int depth = 0;
  int clipDepth = 0;
  bool visible = true;
  QTransform matrix;
  ColorTransform cx;
  std::shared_ptr<const Drawing> drawing;  // a leaf's picture
  enum Kind { Leaf, Timeline, Script, Button } kind = Leaf;
  const void* container = nullptr;  // Timeline: a Clip; Script and Button: the script's clip
  int character = 0;                // Button: its symbol
  int state = 1;                    // Button: the records shown (1 up, 2 over, 4 down)
  const void* mask = nullptr;       // Script: setMask's clip, through whose fills it shows
  bool isMask = false;              // Script: a clip masking another, not drawn itself
};

// A node placed at depth with its clip depth, visibility, matrix and colours; the rest as
// default.
Node placed(int depth, int clipDepth, bool visible, const QTransform& matrix,
            const ColorTransform& cx) {
  Node n;
  n.depth = depth;
  n.clipDepth = clipDepth;
  n.visible = visible;
  n.matrix = matrix;
  n.cx = cx;
  return n;
}

QTransform toTransform(const avm1::Matrix& m) { return QTransform(m.a, m.b, m.c, m.d, m.tx, m.ty); }

ColorTransform toColorTransform(const avm1::ColorTransform& c) {
  ColorTransform out;
  for (int i = 0; i < 4; ++i) {
    out.mul[i] = c.mul[i] / 256.0f;
    out.add[i] = c.add[i];
  }
  return out;
}

// One thing to paint, flattened from the display tree: a drawing under its full transform
// and colour transform, inside the masks active at its depth.
struct Item {
  std::shared_ptr<const Drawing> drawing;
  QTransform world;  // drawing twips -> stage twips
  ColorTransform cx;
  int mask = -1;     // index into Flat::masks, -1 for none
};
struct Flat {
  std::vector<Item> items;
  std::vector<std::vector<QPainterPath>> masks;  // each state: paths intersected, stage twips
};

bool finite(const QTransform& t) {
  const double v[] = {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
  return std::all_of(std::begin(v), std::end(v), [](double x) { return std::abs(x) < 1e15; });
}

bool sameCx(const ColorTransform& a, const ColorTransform& b) {
  return std::equal(a.mul, a.mul + 4, b.mul) && std::equal(a.add, a.add + 4, b.add);
}

}  // namespace

struct Player::Impl {
  std::shared_ptr<const Movie> movie;
  std::shared_ptr<Clip> root;
  // Movies with scripts: the script side plays the timelines and keeps the display list; this
  // player only paints it. Null for movies without scripts.
  std::unique_ptr<avm1::HeadlessPlayer> script;
  // Pictures drawn by scripts, converted once per drawing (keyed by its version), kept while
  // they are shown.
  std::unordered_map<std::uint64_t, std::shared_ptr<const Drawing>> scriptDrawings, shownDrawings;
  QTransform stageView;  // stage twips -> the twips the flattened items are in
  int instances = 0;
  int actionsThisTick = 0;
  int createdThisTick = 0;  // instances made by one tick, gotos in loops included
  // Display-list work of one tick (tags applied, instances compared); scripts that jump back
  // and forth run out of it instead of holding the show.
  qint64 workThisTick = 0;
  static constexpr qint64 kMaxWorkPerTick = 1'000'000;
  struct Queued {
    std::weak_ptr<Clip> clip;
    const QByteArray* code;
  };
  std::vector<Queued> queue;
  // Clips are reached through their owners' shared_ptr; weak handles let queued work notice
  // a clip removed meanwhile.
  std::vector<std::weak_ptr<Clip>> allClips;

  Flat flat;
  QRectF changed;  // stage pixels

  static constexpr qint64 kMaxMorphCacheElements = 2'000'000;
  static constexpr qint64 kMaxTintedBytes = 96ll * 1024 * 1024;
  mutable std::map<std::pair<int, int>, std::shared_ptr<const Drawing>> morphCache;
  mutable qint64 morphCacheElements = 0;
  struct TintedBitmap {
    int id;
    ColorTransform cx;
    QImage image;
  };
  mutable std::vector<TintedBitmap> tinted;
  mutable Rasterizer raster;  // kept, with its buffers, from one outline to the next

  void startTick() {
    actionsThisTick = 0;
    createdThisTick = 0;
    workThisTick = 0;
    std::erase_if(allClips, [](const auto& w) { return w.expired(); });
  }

  // ---- Display list ----

  std::weak_ptr<Clip> handle(Clip* c) {
    if (c == root.get()) return root;
    if (!c || !c->parent) return {};
    for (auto& [d, inst] : c->parent->list)
      if (inst.clip.get() == c) return inst.clip;
    return {};
  }

  static int countInstances(const Clip& c) {
    int n = 0;
    for (const auto& [d, inst] : c.list) n += 1 + (inst.clip ? countInstances(*inst.clip) : 0);
    return n;
  }

  void removeAt(Clip& c, int depth) {
    auto it = c.list.find(depth);
    if (it == c.list.end()) return;
    instances -= 1 + (it->second.clip ? countInstances(*it->second.clip) : 0);
    c.list.erase(it);
  }

  void applyFields(Instance& inst, const PlaceTag& p) {
    if (p.matrix) inst.matrix = *p.matrix;
    if (p.cxform) inst.cx = *p.cxform;
    if (p.ratio) inst.ratio = *p.ratio;
    if (p.visible) inst.visible = *p.visible;
  }

  // A new instance at a free depth; sprites run their first frame at once.
  void create(Clip& c, int depth, int id, const PlaceTag& p) {
    const Character* ch = movie->character(id);
    if (!ch || ch->kind == CharacterKind::Font) return;  // undefined (yet) or not drawable
    if (instances >= Limits::kMaxInstances || ++createdThisTick > 4 * Limits::kMaxInstances) return;
    if (ch->kind == CharacterKind::Sprite && c.nesting + 1 >= Limits::kMaxNesting) return;
    Instance inst;
    inst.charId = id;
    inst.ch = ch;
    if (p.name) inst.name = *p.name;
    if (p.clipDepth) inst.clipDepth = *p.clipDepth;
    applyFields(inst, p);
    if (ch->kind == CharacterKind::Sprite) {
      inst.clip = std::make_shared<Clip>();
      inst.clip->tl = &ch->sprite->timeline;
      inst.clip->nesting = c.nesting + 1;
      inst.clip->parent = &c;
    }
    ++instances;
    auto [it, inserted] = c.list.emplace(depth, std::move(inst));
    if (it->second.clip) {
      allClips.push_back(it->second.clip);
      gotoFrame(*it->second.clip, 0);
    }
  }

  void place(Clip& c, const PlaceTag& p) {
    auto it = c.list.find(p.depth);
    if (!p.move) {
      if (p.character && it == c.list.end()) create(c, p.depth, *p.character, p);
      return;
    }
    if (it == c.list.end()) return;  // modify or replace on an empty depth
    Instance& inst = it->second;
    if (p.character && *p.character != inst.charId && !inst.clip) {
      const Character* ch = movie->character(*p.character);
      if (ch && ch->kind != CharacterKind::Sprite && ch->kind != CharacterKind::Font) {
        inst.charId = *p.character;
        inst.ch = ch;
      }
    }
    applyFields(inst, p);
  }

  void applyFrameTags(Clip& c, int frame) {
    workThisTick += qint64(c.tl->frames[size_t(frame)].tags.size());
    for (const ControlTag& t : c.tl->frames[size_t(frame)].tags) {
      if (const auto* p = std::get_if<PlaceTag>(&t))
        place(c, *p);
      else
        removeAt(c, std::get<RemoveTag>(t).depth);
    }
  }

  void queueActions(Clip& c, int frame) {
    for (const QByteArray& code : c.tl->frames[size_t(frame)].actions)
      queue.push_back({handle(&c), &code});
  }

  // Going to frame k (0-based): forward applies the frames between; backward rebuilds the
  // display list from frame 1, keeping the instances that would be there anyway.
  void gotoFrame(Clip& c, int k) {
    const int n = int(c.tl->frames.size());
    if (n == 0) return;
    k = std::clamp(k, 0, n - 1);
    if (k == c.frame || workThisTick > kMaxWorkPerTick) return;
    const int from = c.frame;
    workThisTick += qint64(c.list.size()) + 1;
    c.frame = k;
    // The frame's own script is queued before the sprites its tags create queue theirs, as the
    // authoring tool writes DoAction ahead of PlaceObject.
    queueActions(c, k);
    if (k > from) {
      for (int f = from + 1; f <= k; ++f) applyFrameTags(c, f);
    } else {
      struct Target {
        int id = 0;
        PlaceTag fields;
      };
      std::map<int, Target> targets;
      for (int f = 0; f <= k; ++f) {
        workThisTick += qint64(c.tl->frames[size_t(f)].tags.size());
        for (const ControlTag& t : c.tl->frames[size_t(f)].tags) {
          if (const auto* p = std::get_if<PlaceTag>(&t)) {
            auto it = targets.find(p->depth);
            if (!p->move) {
              if (p->character && it == targets.end()) targets[p->depth] = Target{*p->character, *p};
            } else if (it != targets.end()) {
              PlaceTag& tf = it->second.fields;
              if (p->character) it->second.id = *p->character;
              if (p->matrix) tf.matrix = p->matrix;
              if (p->cxform) tf.cxform = p->cxform;
              if (p->ratio) tf.ratio = p->ratio;
              if (p->visible) tf.visible = p->visible;
            }
          } else {
            targets.erase(std::get<RemoveTag>(t).depth);
          }
        }
      }
      std::vector<int> gone;
      for (auto& [depth, inst] : c.list) {
        auto it = targets.find(depth);
        if (it == targets.end() || it->second.id != inst.charId)
          gone.push_back(depth);
      }
      for (int depth : gone) removeAt(c, depth);
      for (auto& [depth, t] : targets) {
        auto it = c.list.find(depth);
        if (it == c.list.end()) {
          create(c, depth, t.id, t.fields);
        } else {
          Instance& inst = it->second;
          inst.matrix = t.fields.matrix.value_or(QTransform());
          inst.cx = t.fields.cxform.value_or(ColorTransform());
          inst.ratio = t.fields.ratio.value_or(0);
          inst.visible = t.fields.visible.value_or(true);
        }
      }
    }
  }

  void step(Clip& c) {
    const int n = int(c.tl->frames.size());
    if (!c.playing || n <= 1) return;  // a one-frame timeline stays put
    gotoFrame(c, c.frame + 1 < n ? c.frame + 1 : 0);
  }

  // ---- Actions ----

  Clip* resolve(Clip* from, const QString& path) {
    Clip* c = from;
    QString p = path;
    if (p.startsWith(QLatin1Char('/'))) {
      c = root.get();
      p = p.mid(1);
    }
    const QStringList parts = p.split(QRegularExpression(QStringLiteral("[/.]")), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
      if (!c) return nullptr;
      const QString low = part.toLower();
      if (low == QLatin1String("_root") || low == QLatin1String("_level0")) {
        c = root.get();
      } else if (low == QLatin1String("_parent")) {
        c = c->parent;
      } else if (low == QLatin1String("this")) {
      } else {
        Clip* found = nullptr;
        for (auto& [d, inst] : c->list)
          if (inst.clip && inst.name.compare(part, Qt::CaseInsensitive) == 0) {
            found = inst.clip.get();
            break;
          }
        c = found;
      }
    }
    return c;
  }

  void gotoLabelOrNumber(Clip& c, const QString& s, bool play) {
    bool isNumber = false;
    const int n = s.toInt(&isNumber);
    if (isNumber) {
      if (n >= 1) gotoFrame(c, n - 1);
      else return;
    } else {
      auto it = c.tl->labels.find(s.toLower());
      if (it == c.tl->labels.end()) return;
      gotoFrame(c, it->second);
    }
    c.playing = play;
  }

  struct Value {
    bool isString = false;
    QString s;
    double n = 0;
  };

  void run(const std::weak_ptr<Clip>& owner, const QByteArray& code) {
    const auto* d = reinterpret_cast<const quint8*>(code.constData());
    const qsizetype size = code.size();
    std::weak_ptr<Clip> target = owner;
    bool targetLost = false;
    std::vector<Value> stack;
    std::vector<QString> pool;
    auto pop = [&stack]() {
      if (stack.empty()) return Value{};
      Value v = stack.back();
      stack.pop_back();
      return v;
    };
    auto str = [&](qsizetype& p, qsizetype end) {
      const qsizetype s = p;
      while (p < end && d[p] != 0) ++p;
      QString out = QString::fromUtf8(reinterpret_cast<const char*>(d + s), p - s);
      if (p < end) ++p;
      return out;
    };
    auto u16at = [&](qsizetype p) { return p + 1 < size ? int(d[p] | d[p + 1] << 8) : 0; };
    qsizetype pos = 0;
    while (pos < size) {
      if (++actionsThisTick > Limits::kMaxActionsPerTick || workThisTick > kMaxWorkPerTick)
        return;  // runaway script
      const int op = d[pos++];
      if (op == 0) break;
      qsizetype len = 0;
      if (op >= 0x80) {
        if (pos + 2 > size) break;
        len = u16at(pos);
        pos += 2;
      }
      const qsizetype body = pos;
      qsizetype next = pos + len;
      if (next > size) break;  // a record overrunning the block ends it
      auto tgt = target.lock();
      Clip* t = targetLost ? nullptr : tgt.get();
      switch (op) {
        case 0x04:  // NextFrame
          if (t) {
            if (t->frame + 1 < int(t->tl->frames.size())) gotoFrame(*t, t->frame + 1);
            t->playing = false;
          }
          break;
        case 0x05:  // PreviousFrame
          if (t) {
            if (t->frame > 0) gotoFrame(*t, t->frame - 1);
            t->playing = false;
          }
          break;
        case 0x06:
          if (t) t->playing = true;
          break;
        case 0x07:
          if (t) t->playing = false;
          break;
        case 0x81:  // GotoFrame, zero-based, and stop
          if (t) {
            gotoFrame(*t, u16at(body));
            t->playing = false;
          }
          break;
        case 0x8C: {  // GotoLabel
          qsizetype p = body;
          const QString label = str(p, next);
          if (t) {
            auto it = t->tl->labels.find(label.toLower());
            if (it != t->tl->labels.end()) {
              gotoFrame(*t, it->second);
              t->playing = false;
            }
          }
          break;
        }
        case 0x9F: {  // GotoFrame2: frame number (one-based) or label from the stack
          const int flags = body < next ? d[body] : 0;
          const int bias = (flags & 0x02) ? u16at(body + 1) : 0;
          const Value v = pop();
          if (!t) break;
          const bool play = flags & 0x01;
          if (v.isString) {
            QString s = v.s;
            Clip* on = t;
            const int colon = s.lastIndexOf(QLatin1Char(':'));
            if (colon >= 0) {
              on = resolve(t, s.left(colon));
              s = s.mid(colon + 1);
            }
            if (on) gotoLabelOrNumber(*on, s, play);
          } else {
            const double f = v.n + bias;
            if (std::isfinite(f) && f >= 1) {
              gotoFrame(*t, int(std::min(f, 65536.0)) - 1);
              t->playing = play;
            }
          }
          break;
        }
        case 0x96: {  // Push
          qsizetype p = body;
          while (p < next) {
            const int type = d[p++];
            Value v;
            switch (type) {
              case 0:
                v.isString = true;
                v.s = str(p, next);
                break;
              case 1:
                if (p + 4 <= next) {
                  float f;
                  std::memcpy(&f, d + p, 4);
                  v.n = f;
                }
                p += 4;
                break;
              case 4:
              case 5:
                v.n = p < next ? d[p] : 0;
                p += 1;
                break;
              case 6:
                if (p + 8 <= next) {
                  quint8 b[8];
                  std::memcpy(b, d + p + 4, 4);  // high word first in the file
                  std::memcpy(b + 4, d + p, 4);
                  double x;
                  std::memcpy(&x, b, 8);
                  v.n = x;
                }
                p += 8;
                break;
              case 7:
                if (p + 4 <= next) v.n = qint32(d[p] | d[p + 1] << 8 | d[p + 2] << 16 | quint32(d[p + 3]) << 24);
                p += 4;
                break;
              case 8:
              case 9: {
                const int idx = type == 8 ? (p < next ? d[p] : 0) : u16at(p);
                p += type == 8 ? 1 : 2;
                if (idx < int(pool.size())) {
                  v.isString = true;
                  v.s = pool[size_t(idx)];
                }
                break;
              }
              default:
                break;  // null, undefined and unknown types push a plain value
            }
            if (stack.size() < 4096) stack.push_back(v);
          }
          break;
        }
        case 0x88: {  // ConstantPool
          pool.clear();
          const int n = u16at(body);
          qsizetype p = body + 2;
          for (int i = 0; i < n && p < next; ++i) pool.push_back(str(p, next));
          break;
        }
        case 0x17:
          pop();
          break;
        case 0x8B: {  // SetTarget
          qsizetype p = body;
          const QString path = str(p, next);
          if (path.isEmpty()) {
            target = owner;
            targetLost = false;
          } else {
            Clip* o = owner.lock().get();
            Clip* r = o ? resolve(o, path) : nullptr;
            target = r ? handle(r) : std::weak_ptr<Clip>();
            targetLost = r == nullptr;
          }
          break;
        }
        case 0x20: {  // SetTarget2
          const Value v = pop();
          if (v.s.isEmpty()) {
            target = owner;
            targetLost = false;
          } else {
            Clip* o = owner.lock().get();
            Clip* r = o ? resolve(o, v.s) : nullptr;
            target = r ? handle(r) : std::weak_ptr<Clip>();
            targetLost = r == nullptr;
          }
          break;
        }
        case 0x9B: {  // DefineFunction: its body follows the record; skipped
          qsizetype p = body;
          str(p, next);
          const int params = u16at(p);
          p += 2;
          for (int i = 0; i < params && p < next; ++i) str(p, next);
          next += u16at(p);
          break;
        }
        case 0x8E: {  // DefineFunction2
          qsizetype p = body;
          str(p, next);
          const int params = u16at(p);
          p += 2 + 1 + 2;
          for (int i = 0; i < params && p < next; ++i) {
            ++p;
            str(p, next);
          }
          next += u16at(p);
          break;
        }
        case 0x8F:  // Try: its blocks follow the record; skipped
          next += u16at(body + 1) + u16at(body + 3) + u16at(body + 5);
          break;
        case 0x99:  // Jump
        case 0x9D: {  // If
          const int offset = qint16(u16at(body));
          bool jump = true;
          if (op == 0x9D) {
            const Value v = pop();
            jump = v.isString ? !v.s.isEmpty() : v.n != 0;
          }
          if (jump) {
            const qsizetype to = next + offset;
            if (to < 0 || to > size) return;  // a jump out of the block ends it
            next = to;
          }
          break;
        }
        default:
          break;  // anything else is skipped by its length and the movie plays on
      }
      pos = next;
    }
  }

  void runQueue() {
    for (size_t i = 0; i < queue.size(); ++i) {
      if (actionsThisTick > Limits::kMaxActionsPerTick || workThisTick > kMaxWorkPerTick) break;
      const Queued q = queue[i];
      if (q.clip.expired()) continue;
      run(q.clip, *q.code);
    }
    queue.clear();
  }

  // ---- Flattening for painting ----

  std::shared_ptr<const Drawing> drawingOf(const Instance& inst) const {
    return drawingOf(inst.charId, inst.ch, inst.ratio);
  }
  std::shared_ptr<const Drawing> drawingOf(int charId, const Character* ch, int ratio) const {
    if (!ch) return nullptr;
    if (ch->kind != CharacterKind::Morph) return ch->drawing;
    const auto key = std::make_pair(charId, ratio);
    auto it = morphCache.find(key);
    if (it != morphCache.end()) return it->second;
    auto d = buildDrawing(morphAt(*ch->morph, ratio), &movie->characters);
    // Tweens repeat a few hundred ratios at most; a bound on the paths kept covers the rest.
    if (morphCache.size() >= 1024 || morphCacheElements + d->elements > kMaxMorphCacheElements) {
      morphCache.clear();
      morphCacheElements = 0;
    }
    morphCache.emplace(key, d);
    morphCacheElements += d->elements;
    return d;
  }

  std::shared_ptr<const Drawing> scriptDrawing(const avm1::DisplayEntry& e) {
    auto shown = shownDrawings.find(e.drawingVersion);
    if (shown != shownDrawings.end()) return shown->second;
    auto it = scriptDrawings.find(e.drawingVersion);
    std::shared_ptr<const Drawing> d = it != scriptDrawings.end() ? it->second : buildDrawing(*e.drawing);
    shownDrawings.emplace(e.drawingVersion, d);
    return d;
  }

  void listChildren(const Node& parent, std::vector<Node>& out) {
    out.clear();
    if (parent.kind == Node::Timeline) {
      for (const auto& [depth, inst] : static_cast<const Clip*>(parent.container)->list) {
        Node n = placed(depth, inst.clipDepth, inst.visible, inst.matrix, inst.cx);
        if (inst.clip) {
          n.kind = Node::Timeline;
          n.container = inst.clip.get();
        } else {
          n.drawing = drawingOf(inst);
        }
        out.push_back(std::move(n));
      }
      return;
    }
    if (parent.kind == Node::Button) {
      const auto& symbols = script->movie().symbols;
      auto sym = symbols.find(parent.character);
      if (sym == symbols.end()) return;
      for (const avm1::ButtonRecord& r : sym->second.buttonRecords) {
        if (!(r.states & parent.state)) continue;
        Node n = placed(r.depth, 0, true, toTransform(r.matrix), toColorTransform(r.colorTransform));
        const Character* ch = movie->character(r.character);
        if (ch && ch->kind == CharacterKind::Sprite && ch->sprite && !ch->sprite->timeline.frames.empty()) {
          // A sprite in a button state is not played: its first frame's shapes are shown.
          for (const ControlTag& t : ch->sprite->timeline.frames.front().tags) {
            const auto* p = std::get_if<PlaceTag>(&t);
            if (!p || p->move || !p->character || p->clipDepth) continue;
            Node part = placed(r.depth, 0, p->visible.value_or(true),
                               p->matrix.value_or(QTransform()) * n.matrix,
                               n.cx.then(p->cxform.value_or(ColorTransform())));
            part.drawing = drawingOf(*p->character, movie->character(*p->character), p->ratio.value_or(0));
            if (part.drawing) out.push_back(std::move(part));
          }
          continue;
        }
        n.drawing = drawingOf(r.character, ch, 0);
        if (n.drawing) out.push_back(std::move(n));
      }
      return;
    }
    std::vector<avm1::DisplayEntry> entries;
    script->displayList(static_cast<avm1::HostClip*>(const_cast<void*>(parent.container)), entries);
    for (const avm1::DisplayEntry& e : entries) {
      Node n = placed(e.depth, e.clipDepth, e.visible, toTransform(e.matrix),
                    toColorTransform(e.colorTransform));
      if (e.drawing) {
        n = Node();
        n.depth = e.depth;
        n.drawing = scriptDrawing(e);
      } else if (e.kind == avm1::Symbol::Sprite) {
        n.kind = Node::Script;
        n.container = e.clip;
        n.mask = e.mask;
        n.isMask = e.isMask;
      } else if (e.kind == avm1::Symbol::Button) {
        n.kind = Node::Button;
        n.container = e.clip;
        n.character = e.character;
        n.state = e.buttonState == avm1::ButtonState::Down   ? 4
                  : e.buttonState == avm1::ButtonState::Over ? 2
                                                             : 1;
      } else {
        n.drawing = drawingOf(e.character, movie->character(e.character), e.ratio);
      }
      out.push_back(std::move(n));
    }
  }

  void maskPath(const Node& inst, const QTransform& world, QPainterPath& out, int level,
                qint64& budget) {
    if (level > Limits::kMaxNesting || !finite(world)) return;
    if (inst.kind != Node::Leaf) {
      std::vector<Node> list;
      listChildren(inst, list);
      for (const Node& child : list) maskPath(child, child.matrix * world, out, level + 1, budget);
      return;
    }
    const auto& d = inst.drawing;
    if (!d) return;
    for (const DrawOp& op : d->ops) {
      if (op.stroke) continue;  // a mask is its filled area
      if ((budget -= op.path.elementCount()) < 0) return;
      QPainterPath p = world.map(op.path);
      // Keep every contour turning the same way so the union fills under the winding rule.
      out.addPath(world.determinant() < 0 ? p.toReversed() : p);
    }
  }

  void flatten(const Node& c, const QTransform& parentWorld, const ColorTransform& parentCx,
               const std::vector<QPainterPath>& inherited, int level, qint64& budget) {
    // Masks of this timeline: each clips the depths up to its clip depth, nested masks
    // intersect, and the masks of the timelines above apply throughout.
    std::vector<std::pair<int, QPainterPath>> active;
    int maskState = -1;
    auto pushState = [&]() {
      if (inherited.empty() && active.empty()) {
        maskState = -1;
        return;
      }
      std::vector<QPainterPath> all = inherited;
      for (const auto& [depth, path] : active) all.push_back(path);
      flat.masks.push_back(std::move(all));
      maskState = int(flat.masks.size()) - 1;
    };
    pushState();
    std::vector<Node> list;
    listChildren(c, list);
    for (const Node& inst : list) {
      const int depth = inst.depth;
      const size_t before = active.size();
      std::erase_if(active, [depth](const auto& m) { return m.first < depth; });
      bool changedMasks = active.size() != before;
      if (inst.clipDepth > 0) {
        if (inst.clipDepth > depth) {
          QPainterPath p;
          p.setFillRule(Qt::WindingFill);
          maskPath(inst, inst.matrix * parentWorld, p, level, budget);
          active.emplace_back(inst.clipDepth, std::move(p));
          changedMasks = true;
        }
        if (changedMasks) pushState();
        continue;
      }
      if (changedMasks) pushState();
      if (!inst.visible || inst.isMask) continue;
      const QTransform world = inst.matrix * parentWorld;
      if (!finite(world)) continue;  // scales multiplied past any meaning down a deep tree
      const ColorTransform cx = parentCx.then(inst.cx);
      if (inst.kind != Node::Leaf) {
        if (level + 1 < Limits::kMaxNesting) {
          std::vector<QPainterPath> masks =
              maskState < 0 ? std::vector<QPainterPath>() : flat.masks[size_t(maskState)];
          if (inst.mask) {
            // setMask: the clip shows through the mask clip's fills, wherever that one is.
            auto* maskClip = static_cast<avm1::HostClip*>(const_cast<void*>(inst.mask));
            Node m;
            m.kind = Node::Script;
            m.container = maskClip;
            QPainterPath p;
            p.setFillRule(Qt::WindingFill);
            maskPath(m, toTransform(script->worldMatrix(maskClip)) * stageView, p, level, budget);
            masks.push_back(std::move(p));
          }
          flatten(inst, world, cx, masks, level + 1, budget);
          // The child may have added mask states of its own; ours is unchanged.
        }
        continue;
      }
      const auto& d = inst.drawing;
      if (!d || d->ops.empty()) continue;
      if ((budget -= d->elements) < 0) return;  // the frame's drawing work is capped
      flat.items.push_back(Item{d, world, cx, maskState});
    }
  }

  void rebuild() {
    Flat old = std::move(flat);
    flat = Flat{};
    qint64 budget = Limits::kMaxPathElementsPerFrame;
    const QTransform stage = QTransform::fromTranslate(-movie->stage.left(), -movie->stage.top());
    stageView = stage;
    Node top;
    top.kind = script ? Node::Script : Node::Timeline;
    top.container = script ? nullptr : root.get();
    shownDrawings.clear();
    flatten(top, stage, ColorTransform(), {}, 0, budget);
    scriptDrawings.swap(shownDrawings);
    shownDrawings.clear();
    changed = diff(old, flat);
  }

  QRectF itemRect(const Item& it) const {
    const QTransform pixels = QTransform::fromScale(1 / 20.0, 1 / 20.0);
    const QRectF r = reachOf(it, it.world * pixels, pixels);
    return r.adjusted(-2, -2, 2, 2);
  }

  QRectF diff(const Flat& a, const Flat& b) const {
    QRectF out;
    const size_t n = std::max(a.items.size(), b.items.size());
    auto maskOf = [](const Flat& f, int i) {
      return i < 0 ? std::vector<QPainterPath>() : f.masks[size_t(i)];
    };
    for (size_t i = 0; i < n; ++i) {
      const Item* x = i < a.items.size() ? &a.items[i] : nullptr;
      const Item* y = i < b.items.size() ? &b.items[i] : nullptr;
      if (x && y && x->drawing == y->drawing && x->world == y->world && sameCx(x->cx, y->cx) &&
          maskOf(a, x->mask) == maskOf(b, y->mask))
        continue;
      if (x) out |= itemRect(*x);
      if (y) out |= itemRect(*y);
    }
    return out.intersected(QRectF(0, 0, movie->stage.width() / 20.0, movie->stage.height() / 20.0));
  }

  // ---- Painting ----

  QImage tintedBitmap(int id, const ColorTransform& cx) const {
    const Character* ch = movie->character(id);
    if (!ch || ch->bitmap.isNull()) return {};
    const QImage base = ch->bitmap.format() == QImage::Format_ARGB32_Premultiplied
                            ? ch->bitmap
                            : ch->bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (cx.isIdentity()) return base;
    for (const TintedBitmap& t : tinted)
      if (t.id == id && sameCx(t.cx, cx)) return t.image;
    QImage img = ch->bitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) line[x] = cx.apply(line[x]);
    }
    img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Tinted copies are kept while they fit a fixed budget, oldest dropped first.
    if (img.sizeInBytes() > kMaxTintedBytes) return img;
    auto bytes = [this]() {
      qint64 n = 0;
      for (const TintedBitmap& t : tinted) n += t.image.sizeInBytes();
      return n;
    };
    while (!tinted.empty() && (tinted.size() >= 16 || bytes() + img.sizeInBytes() > kMaxTintedBytes))
      tinted.erase(tinted.begin());
    tinted.push_back({id, cx, img});
    return img;
  }

  // Gradient tables are kept per fill and colour transform: a frame of many gradient fills
  // would otherwise make each table afresh every time it is drawn.
  struct Table {
    std::shared_ptr<const Drawing> keep;  // the fill's drawing stays alive with its address
    const FillStyle* fill;
    ColorTransform cx;
    std::shared_ptr<const GradientTable> table;
  };
  mutable std::vector<Table> tables;
  static constexpr size_t kMaxTables = 512;

  std::shared_ptr<const GradientTable> tableFor(const std::shared_ptr<const Drawing>& d,
                                                const FillStyle& f, const ColorTransform& cx) const {
    for (const Table& t : tables)
      if (t.fill == &f && t.keep == d && sameCx(t.cx, cx)) return t.table;
    if (tables.size() >= kMaxTables) tables.clear();
    tables.push_back({d, &f, cx, gradientTable(f, cx)});
    return tables.back().table;
  }

  Paint paintOf(const std::shared_ptr<const Drawing>& d, const FillStyle& f,
                const ColorTransform& cx, const QTransform& device) const {
    return paintFor(
        f, cx, device, [this](int id, const ColorTransform& c) { return tintedBitmap(id, c); },
        [&](const FillStyle& fill, const ColorTransform& c) { return tableFor(d, fill, c); });
  }

  // Where the item may put pixels on the device (`world`: the item's twips to the device). Its
  // bounds hold its outlines and half of each stroke's width in twips, but on the device a
  // miter's tip lies up to 2 x miterLimit half-widths from its vertex, a square cap's corner
  // half a width diagonally past the end, and the width itself is never below a pixel and is
  // scaled by the whole transform, not each way apart. Culling, the kept shapes and the parts
  // drawn take all of it, or a part drawn alone lacks what the whole frame shows there.
  QRectF reachOf(const Item& it, const QTransform& world, const QTransform& view) const {
    double reach = 0;
    for (const DrawOp& op : it.drawing->ops) {
      if (!op.stroke) continue;
      const StrokeStyle s = strokeStyle(op.line, world, view);
      double k = 1;
      if (s.startCap == 2 || s.endCap == 2) k = std::sqrt(2.0);
      if (s.join == 2) k = std::max(k, 2 * s.miterLimit);
      reach = std::max(reach, s.width / 2 * k);
    }
    reach = std::min(reach, 1e6);  // the widest stroke times the largest limit, and then some
    return world.mapRect(it.drawing->bounds).adjusted(-reach, -reach, reach, reach);
  }

  // The stroke's width on the device, as Flash measures it: scaled with the shape, never below
  // one pixel; strokes that do not scale one way or both keep their width that way.
  static StrokeStyle strokeStyle(const LineStyle& l, const QTransform& world, const QTransform& view) {
    const double a = world.m11(), b = world.m12(), c = world.m21(), d = world.m22();
    double device = l.width * std::sqrt((std::pow(a + c, 2) + std::pow(b + d, 2)) / 2);
    if (l.noHScale && l.noVScale)
      device = l.width / 20.0 * (view.m11() * 20);
    else if (l.noHScale)
      device = l.width * std::abs(b + d);
    else if (l.noVScale)
      device = l.width * std::abs(a + c);
    StrokeStyle s;
    s.width = std::isfinite(device) ? std::clamp(device, 1.0, 1e5) : 1.0;
    // The old control drew both ends with the start cap.
    s.startCap = s.endCap = l.startCap == 1 ? 1 : l.startCap == 2 ? 2 : 0;
    s.join = l.join == 1 ? 1 : l.join == 2 ? 2 : 0;
    s.miterLimit = l.miterLimit;
    return s;
  }

  // Where and on what one frame is drawn: device pixels, the picture's top left at `origin`.
  struct Canvas {
    QImage& image;
    QPoint origin;
    QRect clip;   // the part being drawn, inside the stage
    QRect guard;  // where outlines are cut: the same for every part of the same picture
    QTransform view;  // stage twips -> device
    const std::atomic<bool>* stop;
    // What has been drawn on so far; outside it the part is still clear, and a shape drawn once
    // and kept is copied there rather than laid over.
    mutable QRect drawn;
    bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }
  };

  // Draws the item's fills and strokes with the raster's clip set to `clip`, into `image` (its
  // top left at `origin`). All of them are swept together, band by band, so a band of the
  // picture takes every fill and stroke while it is in the cache. False when stopped.
  bool drawOps(QImage& image, QPoint origin, const QRect& clip, const Canvas& c, const Item& it,
               const QTransform& world, const Mask* mask) const {
    raster.reset(clip, c.guard);
    std::vector<Paint> paints;
    paints.reserve(it.drawing->ops.size());
    std::deque<PaintSink> sinks;
    for (const DrawOp& op : it.drawing->ops) {
      Paint paint;
      if (!op.stroke) {
        paint = paintOf(it.drawing, op.fill, it.cx, world);
      } else if (op.line.hasFill) {
        paint = paintOf(it.drawing, op.line.fill, it.cx, world);
      } else {
        paint.kind = Paint::Solid;
        paint.colour = qPremultiply(it.cx.apply(op.line.color));
      }
      if (paint.kind == Paint::None) continue;
      paints.push_back(std::move(paint));
      sinks.emplace_back(image, origin, paints.back(), mask);
      if (!op.stroke) {
        raster.beginOutline(op.path.fillRule() == Qt::WindingFill, sinks.back());
        addFill(raster, op.path, world, c.guard);
      } else {
        raster.beginOutline(true, sinks.back());
        addStroke(raster, op.path, op.closedAt, world, strokeStyle(op.line, world, c.view), c.guard);
      }
    }
    return raster.sweep(c.stop);
  }

  // Outlines of at least this many path elements are drawn once into a picture of their own
  // and kept: a frame that shows them the same way again (a whole redraw, a step that changes
  // something over them) only copies it. Traced artwork drawn afresh costs milliseconds; copied,
  // what a square of its size costs.
  static constexpr qint64 kSpriteElements = 1024;
  static constexpr qint64 kMaxSpriteBytes = 24ll << 20;
  struct Sprite {
    std::shared_ptr<const Drawing> drawing;
    QTransform world;
    ColorTransform cx;
    QRect rect;   // device pixels
    QRect guard;  // the picture it was made for
    std::shared_ptr<const RunPicture> picture;
    quint64 used = 0;
  };
  mutable std::vector<Sprite> sprites;
  mutable quint64 spriteClock = 0;

  qint64 spriteBytes() const {
    qint64 n = 0;
    for (const Sprite& s : sprites) n += s.picture->bytes();
    return n;
  }

  bool drawSprite(const Canvas& c, const QRect& stageRect, const Item& it, const QTransform& world,
                  const Mask* mask) const {
    const QRect rect = reachOf(it, world, c.view).toAlignedRect().adjusted(-2, -2, 2, 2) &
                       stageRect & c.guard;
    if (rect.isEmpty() || !rect.intersects(c.clip)) return true;
    const Sprite* found = nullptr;
    for (Sprite& s : sprites)
      if (s.drawing == it.drawing && s.world == world && sameCx(s.cx, it.cx) && s.rect == rect &&
          s.guard == c.guard) {
        s.used = ++spriteClock;
        found = &s;
        break;
      }
    Sprite made;
    if (!found) {
      QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
      if (image.isNull()) return true;  // no memory for it: the shape is left out
      image.fill(Qt::transparent);
      if (!drawOps(image, rect.topLeft(), rect, c, it, world, nullptr)) return false;
      made = Sprite{it.drawing, world, it.cx, rect, c.guard,
                    std::make_shared<const RunPicture>(std::move(image), rect.topLeft()), ++spriteClock};
      const qint64 bytes = made.picture->bytes();
      if (bytes <= kMaxSpriteBytes) {
        while (!sprites.empty() && spriteBytes() + bytes > kMaxSpriteBytes) {
          auto oldest = std::min_element(sprites.begin(), sprites.end(),
                                         [](const Sprite& a, const Sprite& b) { return a.used < b.used; });
          sprites.erase(oldest);
        }
        sprites.push_back(made);
        found = &sprites.back();
      } else {
        found = &made;
      }
    }
    const QRect reach = found->rect & c.clip;
    if (!mask && !reach.intersects(c.drawn))
      copyOver(c.image, c.origin, *found->picture, reach);
    else
      compositeOver(c.image, c.origin, *found->picture, c.clip, mask);
    c.drawn |= reach;
    return true;
  }

  // The alpha of mask state `state` over the part being drawn: each mask's filled area, the
  // masks of one state intersected.
  void buildMask(Mask& m, int state, const Canvas& c) const {
    m.rect = c.clip;
    m.alpha.assign(size_t(c.clip.width()) * size_t(c.clip.height()), 255);
    Mask one;
    one.rect = c.clip;
    for (const QPainterPath& path : flat.masks[size_t(state)]) {
      one.alpha.assign(m.alpha.size(), 0);
      MaskSink sink(one);
      raster.reset(c.clip, c.guard);
      raster.beginOutline(true, sink);
      addFill(raster, path, c.view, c.guard);
      raster.sweep(c.stop);
      for (size_t i = 0; i < m.alpha.size(); ++i)
        m.alpha[i] = uint8_t((m.alpha[i] * one.alpha[i] + 127) / 255);
    }
  }

  // The item cannot put a pixel inside `drawn` (device pixels). Its bounds include its
  // strokes; anti-aliasing and hairlines reach a pixel or two further. Strokes that keep their
  // width whatever the scale can reach further still, so such items are always drawn.
  bool outside(const Item& it, const QTransform& view, const QRectF& drawn) const {
    if (drawn.isEmpty()) return false;
    for (const DrawOp& op : it.drawing->ops)
      if (op.stroke && (op.line.noHScale || op.line.noVScale)) return false;
    const QRectF r = reachOf(it, it.world * view, view).adjusted(-4, -4, 4, 4);
    return !r.intersects(drawn);
  }

  // The frame placed show-all in `target` (device pixels after `base`), drawn into `image` (its
  // top left at `origin`) inside `part`, over what the picture holds. False when stopped.
  // `clean`: the part is all clear before the frame is drawn.
  bool draw(QImage& image, QPoint origin, const QTransform& base, const QRectF& target,
            const QRect& part, const QRect& guard, bool paintBackground, bool clean,
            const std::atomic<bool>* stop) const {
    const QSizeF stage(movie->stage.width() / 20.0, movie->stage.height() / 20.0);
    if (stage.isEmpty() || target.isEmpty() || image.isNull()) return true;
    const double s = std::min(target.width() / stage.width(), target.height() / stage.height());
    const QRectF area(target.x() + (target.width() - s * stage.width()) / 2,
                      target.y() + (target.height() - s * stage.height()) / 2, s * stage.width(),
                      s * stage.height());
    // The stage's pixels: those whose centres lie on it.
    const QRectF placed = base.mapRect(area);
    const QRect stageRect(QPoint(qRound(placed.left()), qRound(placed.top())),
                          QPoint(qRound(placed.right()) - 1, qRound(placed.bottom()) - 1));
    const Canvas c{image, origin, part & stageRect & image.rect().translated(origin), guard,
                   QTransform::fromScale(s / 20, s / 20) * QTransform::fromTranslate(area.x(), area.y()) * base,
                   stop, QRect()};
    if (c.clip.isEmpty()) return true;
    if (!clean || paintBackground) c.drawn = c.clip;
    if (paintBackground) fillOver(image, origin, qPremultiply(movie->background), c.clip, nullptr);
    Mask mask;
    int maskState = -1;
    for (const Item& it : flat.items) {
      if (c.stopped()) return false;
      if (it.mask != maskState) {
        maskState = it.mask;
        if (maskState >= 0) buildMask(mask, maskState, c);
      }
      if (outside(it, c.view, c.clip)) continue;
      const QTransform world = it.world * c.view;
      if (!world.isInvertible()) continue;  // scaled to nothing
      const Mask* m = maskState >= 0 ? &mask : nullptr;
      bool ok;
      if (it.drawing->elements >= kSpriteElements) {
        ok = drawSprite(c, stageRect, it, world, m);
      } else {
        ok = drawOps(image, origin, c.clip, c, it, world, m);
        c.drawn |= reachOf(it, world, c.view).toAlignedRect().adjusted(-2, -2, 2, 2) & c.clip;
      }
      if (!ok) return false;
    }
    return true;
  }

  qint64 cacheBytes() const {
    qint64 n = spriteBytes() + raster.memoryBytes();
    for (const TintedBitmap& t : tinted) n += t.image.sizeInBytes();
    for (const Table& t : tables) n += qint64(t.table->size() * sizeof(uint32_t));
    return n;
  }
};

Player::Player(std::shared_ptr<const Movie> movie) : d(std::make_unique<Impl>()) {
  d->movie = movie ? std::move(movie) : std::make_shared<const Movie>();
  d->root = std::make_shared<Clip>();
  d->root->tl = &d->movie->root;
  d->allClips.push_back(d->root);
  if (d->movie->scripts) {
    avm1::HeadlessPlayer::Options o;
    o.randomSeed.reset();  // random() differs from one showing to the next
    o.syntheticClock = false;
    o.wallClockBudget = true;
    o.maxOutputLines = 64;
    d->script = std::make_unique<avm1::HeadlessPlayer>(*d->movie->scripts, o);
    d->script->start();
  } else {
    d->startTick();
    d->gotoFrame(*d->root, 0);
    d->runQueue();
  }
  d->rebuild();
  d->changed = QRectF(QPointF(0, 0), stageSize());
}

Player::~Player() = default;

QSizeF Player::stageSize() const {
  return QSizeF(d->movie->stage.width() / 20.0, d->movie->stage.height() / 20.0);
}
QColor Player::backgroundColor() const { return QColor::fromRgb(d->movie->background); }
double Player::frameRate() const { return d->movie->frameRate; }
int Player::frameCount() const { return std::max<int>(1, int(d->movie->root.frames.size())); }
int Player::currentFrame() const {
  if (d->script) return d->script->currentFrame(d->script->root());
  return std::max(0, d->root->frame) + 1;
}
bool Player::isPlaying() const {
  if (d->script) return d->script->playing(d->script->root());
  return d->root->playing;
}
void Player::setPlaying(bool playing) {
  if (d->script)
    d->script->setPlaying(d->script->root(), playing);
  else
    d->root->playing = playing;
}

bool Player::scripted() const { return d->script != nullptr; }

QPointF Player::stagePoint(const QRectF& target, QPointF at) const {
  const QSizeF stage = stageSize();
  if (stage.isEmpty() || target.isEmpty()) return {};
  const double s = std::min(target.width() / stage.width(), target.height() / stage.height());
  const QPointF origin(target.x() + (target.width() - s * stage.width()) / 2,
                       target.y() + (target.height() - s * stage.height()) / 2);
  return (at - origin) / s;
}

void Player::mouseMove(QPointF stagePixels) {
  if (d->script && std::isfinite(stagePixels.x()) && std::isfinite(stagePixels.y()))
    d->script->mouseMove(std::clamp(stagePixels.x(), -1e6, 1e6), std::clamp(stagePixels.y(), -1e6, 1e6));
}
void Player::mouseDown() {
  if (d->script) d->script->mouseDown();
}
void Player::mouseUp() {
  if (d->script) d->script->mouseUp();
}
void Player::keyDown(int code, int ascii) {
  if (d->script) d->script->keyDown(code, ascii);
}
void Player::keyUp(int code, int ascii) {
  if (d->script) d->script->keyUp(code, ascii);
}
bool Player::mouseHidden() const { return d->script && d->script->vm().mouseHidden(); }
bool Player::scriptsStopped() const { return d->script && !d->script->disabledReason().isEmpty(); }
QStringList Player::scriptOutput() const { return d->script ? d->script->output() : QStringList(); }

void Player::advance() {
  if (d->script) {
    d->script->step();
    d->rebuild();
    return;
  }
  // Newest timelines first, the main timeline last; clips removed meanwhile are passed over.
  d->startTick();
  std::vector<std::weak_ptr<Clip>> order(d->allClips.rbegin(), d->allClips.rend());
  for (const auto& w : order)
    if (auto c = w.lock()) d->step(*c);
  d->runQueue();
  d->rebuild();
}

void Player::gotoFrame(int frame) {
  if (frame < 1) return;
  if (d->script) {
    avm1::Vm& vm = d->script->vm();
    if (vm.rootClip() && !vm.scriptsDisabled()) {
      vm.gotoFrameNumber(vm.rootClip(), std::min(frame, frameCount()), isPlaying());
      vm.runQueue();
    }
    d->rebuild();
    return;
  }
  d->startTick();
  d->gotoFrame(*d->root, frame - 1);
  d->runQueue();
  d->rebuild();
}

void Player::render(QPainter& painter, const QRectF& target, bool paintBackground) const {
  const QPaintDevice* device = painter.device();
  if (!device) return;
  const QTransform base = painter.worldTransform();
  const QRect deviceRect(0, 0, device->width(), device->height());
  QRect part = base.mapRect(target).toAlignedRect() & deviceRect;
  if (painter.hasClipping()) part &= base.mapRect(painter.clipBoundingRect()).toAlignedRect();
  if (part.isEmpty()) return;
  // Drawn on its own picture, then laid over the painter's device as it stands (its clip
  // included).
  QImage frame(part.size(), QImage::Format_ARGB32_Premultiplied);
  if (frame.isNull()) return;
  frame.fill(Qt::transparent);
  d->draw(frame, part.topLeft(), base, target, part, deviceRect.adjusted(-1, -1, 1, 1),
          paintBackground, true, nullptr);
  painter.save();
  painter.resetTransform();
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.drawImage(part.topLeft(), frame);
  painter.restore();
}

bool Player::render(QImage& into, const QRect& part, bool paintBackground,
                    const std::atomic<bool>* stop) const {
  if (into.format() != QImage::Format_ARGB32_Premultiplied) return false;
  const QRect r = part & into.rect();
  if (r.isEmpty()) return true;
  for (int y = r.top(); y <= r.bottom(); ++y)
    std::memset(into.scanLine(y) + size_t(r.left()) * 4, 0, size_t(r.width()) * 4);
  return d->draw(into, QPoint(), QTransform(), QRectF(into.rect()), r,
                 into.rect().adjusted(-1, -1, 1, 1), paintBackground, true, stop);
}

qint64 Player::cacheBytes() const { return d->cacheBytes(); }

QRectF Player::changedStageRect() const { return d->changed; }

}  // namespace kc::swf
