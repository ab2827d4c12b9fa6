/*
 * Reads a movie's bytes into a MovieDescription and plays it without drawing anything.
 * readMovieDescription checks the header and decompresses the body, then Parser walks the tags,
 * recursing into sprite definitions, to build timelines of frame ops, symbols, labels and exports.
 * HeadlessPlayer keeps a tree of Instance nodes owned by depth under their parents and acts as the
 * Vm's host. create and removeInstance keep the instance count, the per-parent name index and the
 * mask links in step. enterFrame and goTo apply frame ops and pass frame code to the Vm.
 */
#include "swf/avm1/headless.h"

#include "swf/bit_reader.h"
#include "swf/decompress.h"

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <limits>
#include <functional>
#include <unordered_map>

namespace kc::swf::avm1 {

namespace {

// Caps the decompressed body at 64 MiB.
constexpr qint64 kMaxBody = 64ll * 1024 * 1024;
// Bounds both sprite-definition nesting while parsing and the parent chain of a created instance;
// bounds and hit recursion stop at the same depth.
constexpr int kMaxNesting = 64;
// Display objects of all kinds (a clip and the shapes inside it count apart), so that the
// interpreter's own limit on script-made clips is the one scripts meet first.
constexpr int kMaxInstances = 50'000;

// The tag reader's bounds-checked reading, with what the script side reads besides: strings
// in the movie's encoding, blocks cut short by the tag's end, and the records placing a clip.
class Reader : public BitReader {
 public:
  using BitReader::BitReader;
  // Reads up to a NUL byte, as UTF-8 from version 6 on and as Latin-1 before. Bytes "ab\0c" give
  // "ab" and advance 3; with no terminator, the rest of the block is taken.
  QString string(int version) {
    align();
    const char* p = here();
    const qsizetype left = remaining();
    const qsizetype n = qsizetype(::strnlen(p, size_t(left)));
    const QString s = version >= 6 ? QString::fromUtf8(p, n) : QString::fromLatin1(p, n);
    skip(n < left ? n + 1 : n);
    return s;
  }
  // A block cut short by the tag's end keeps what is there, and the read is marked failed.
  QByteArray bytes(qsizetype n) {
    align();
    const qsizetype have = remaining();
    // A negative length also takes whatever remains.
    if (n >= 0 && n <= have) return BitReader::bytes(n);
    QByteArray b = BitReader::bytes(have);
    seek(size() + 1);
    return b;
  }
  // Four signed fields of the bit width given first, normalized so that left <= right and top <=
  // bottom.
  QRectF rect() {
    align();
    const int n = int(ub(5));
    const double x0 = sb(n), x1 = sb(n), y0 = sb(n), y1 = sb(n);
    align();
    return QRectF(QPointF(x0, y0), QPointF(x1, y1)).normalized();
  }
  // The scale and rotate pairs are optional 16.16 fixed-point values, so 65536 is 1.0. The
  // translation is always present, in twips.
  Matrix matrix() {
    align();
    Matrix m;
    if (ub(1)) {
      const int n = int(ub(5));
      m.a = sb(n) / 65536.0;
      m.d = sb(n) / 65536.0;
    }
    if (ub(1)) {
      const int n = int(ub(5));
      m.b = sb(n) / 65536.0;
      m.c = sb(n) / 65536.0;
    }
    const int n = int(ub(5));
    m.tx = sb(n);
    m.ty = sb(n);
    align();
    return m;
  }
  // Multipliers come before addends in the data, although the add flag is read first. Without
  // alpha, three channels are read.
  ColorTransform cxform(bool alpha) {
    align();
    ColorTransform c;
    const bool add = ub(1), mul = ub(1);
    const int n = int(ub(4));
    const int channels = alpha ? 4 : 3;
    if (mul)
      for (int i = 0; i < channels; ++i) c.mul[i] = std::int16_t(sb(n));
    if (add)
      for (int i = 0; i < channels; ++i) c.add[i] = std::int16_t(sb(n));
    align();
    return c;
  }
};

// Skips a PlaceObject3 filter list; false on an unknown filter.
bool skipFilters(Reader& r) {
  // Each known filter id has a fixed length, or one derived from the counts read after the id, and
  // is skipped. An unknown id stops the walk, since its length cannot be known; the caller then
  // skips the fields that follow.
  const int count = r.u8();
  for (int i = 0; i < count && !r.failed(); ++i) {
    const int id = r.u8();
    switch (id) {
      case 0: r.seek(r.pos() + 23); break;
      case 1: r.seek(r.pos() + 9); break;
      case 2: r.seek(r.pos() + 15); break;
      case 3: r.seek(r.pos() + 27); break;
      case 4:
      case 7: {
        const int n = r.u8();
        r.seek(r.pos() + 5 * n + 19);
        break;
      }
      case 5: {
        const int x = r.u8(), y = r.u8();
        r.seek(r.pos() + 13 + 4 * x * y);
        break;
      }
      case 6: r.seek(r.pos() + 80); break;
      default: return false;
    }
  }
  return !r.failed();
}

// Flags are 32 bits from version 6 and 16 before, and a zero flags word ends the list. Each
// record's size sets where the next one starts, clamped to the tag's end. A key code byte comes
// first when that event bit is set.
std::vector<EventActions> readClipActions(Reader& r, int version) {
  std::vector<EventActions> out;
  r.u16();  // reserved
  if (version >= 6) r.u32(); else r.u16();  // all event flags
  while (r.remaining() > 0) {
    const std::uint32_t flags = version >= 6 ? r.u32() : r.u16();
    if (!flags || r.failed()) break;
    const quint32 size = r.u32();
    const qsizetype start = r.pos();
    const qsizetype end = std::min<qsizetype>(r.size(), start + qsizetype(size));
    EventActions e;
    e.events = flags;
    if (flags & 0x20000) e.keyCode = r.u8();
    e.actions = r.bytes(std::max<qsizetype>(0, end - r.pos()));
    out.push_back(std::move(e));
    r.seek(end);
  }
  return out;
}

// Fills movie while parsing and keeps the last error found.
struct Parser {
  MovieDescription& movie;
  QString error;

  // Each tag header packs a 10-bit code and a 6-bit length. A length of 0x3F means a 32-bit length
  // follows, so 0x0305 is code 12 with 5 bytes. A tag that runs past the end is cut to fit, the
  // error is recorded and parsing goes on. Ops left after the last ShowFrame form a final frame.
  void parse(const QByteArray& body, qsizetype start, qsizetype end, Timeline& t, bool isRoot,
             int nesting) {
    std::vector<FrameOp> frame;
    qsizetype pos = start;
    // Empty frames are pushed too, so each ShowFrame counts as one frame.
    auto finishFrame = [&]() {
      t.frames.push_back(std::move(frame));
      frame.clear();
    };
    while (pos + 2 <= end) {
      Reader h(body.constData() + pos, end - pos);
      const quint16 codeAndLength = h.u16();
      const int code = codeAndLength >> 6;
      qsizetype length = codeAndLength & 0x3F;
      if (length == 0x3F) length = h.u32();
      if (h.failed()) break;
      const qsizetype tagStart = pos + h.pos();
      if (length > end - tagStart) {
        error = QStringLiteral("a tag runs past the end of the movie");
        length = end - tagStart;
      }
      pos = tagStart + length;
      if (code == 0) break;
      Reader r(body.constData() + tagStart, length);
      tag(code, r, body, tagStart, length, t, frame, isRoot, nesting, finishFrame);
    }
    if (!frame.empty()) finishFrame();
  }

  template <class F>
  void tag(int code, Reader& r, const QByteArray& body, qsizetype tagStart, qsizetype length,
           Timeline& t, std::vector<FrameOp>& frame, bool isRoot, int nesting, F& finishFrame) {
    const int v = movie.version;
    switch (code) {
      case 1:
        finishFrame();
        return;
      // The color transform is read only if bytes remain after the matrix.
      case 4: {  // PlaceObject
        FrameOp op;
        op.kind = FrameOp::Place;
        op.place.character = r.u16();
        op.place.depth = r.u16();
        op.place.matrix = r.matrix();
        if (r.remaining() > 0) op.place.colorTransform = r.cxform(false);
        frame.push_back(std::move(op));
        return;
      }
      case 26:
      case 70: {  // PlaceObject2, PlaceObject3
        FrameOp op;
        op.kind = FrameOp::Place;
        const int flags = r.u8();
        const int flags2 = code == 70 ? r.u8() : 0;
        PlaceOp& p = op.place;
        p.depth = r.u16();
        p.move = flags & 0x01;
        // This string is read and dropped when those flags call for it, so the fields after it are
        // read from the right place.
        if (code == 70 && ((flags2 & 0x08) || ((flags2 & 0x10) && (flags & 0x02)))) r.string(v);
        if (flags & 0x02) p.character = r.u16();
        if (flags & 0x04) p.matrix = r.matrix();
        if (flags & 0x08) p.colorTransform = r.cxform(true);
        if (flags & 0x10) p.ratio = r.u16();
        if (flags & 0x20) p.name = r.string(v);
        if (flags & 0x40) p.clipDepth = r.u16();
        // Once the filter list cannot be skipped, nothing after it is read, clip actions included.
        bool actionsReadable = true;
        if (code == 70) {
          if (flags2 & 0x01) actionsReadable = skipFilters(r);
          if (actionsReadable && (flags2 & 0x02)) r.u8();
          if (actionsReadable && (flags2 & 0x04) && r.remaining() > 0) r.u8();
          if (actionsReadable && (flags2 & 0x20) && r.remaining() > 0) p.visible = r.u8() != 0;
          if (actionsReadable && (flags2 & 0x40)) r.u32();
        }
        if ((flags & 0x80) && actionsReadable && !r.failed()) p.events = readClipActions(r, v);
        // An op with neither a character nor the move flag changes nothing and is dropped.
        if (p.character || p.move) frame.push_back(std::move(op));
        return;
      }
      case 5:
      case 28: {  // RemoveObject, RemoveObject2
        FrameOp op;
        op.kind = FrameOp::Remove;
        // RemoveObject carries a character id before the depth; it is skipped.
        if (code == 5) r.u16();
        op.depth = r.u16();
        frame.push_back(std::move(op));
        return;
      }
      case 12: {  // DoAction
        FrameOp op;
        op.kind = FrameOp::DoAction;
        // The whole tag body is the action block.
        op.actions = body.mid(tagStart, length);
        frame.push_back(std::move(op));
        return;
      }
      case 59: {  // DoInitAction, top level only
        if (!isRoot) return;
        FrameOp op;
        op.kind = FrameOp::InitAction;
        op.spriteId = r.u16();
        // The first two bytes are the sprite id, so the actions start after them.
        op.actions = body.mid(tagStart + 2, std::max<qsizetype>(0, length - 2));
        frame.push_back(std::move(op));
        return;
      }
      case 43: {  // FrameLabel
        // Labels are lowercased, and the first one for a name wins. It points at the frame being
        // built, so after two ShowFrames it is frame 3.
        const QString label = r.string(v).toLower();
        if (!t.labels.count(label)) t.labels[label] = int(t.frames.size()) + 1;
        return;
      }
      case 39: {  // DefineSprite
        // Sprites are defined only at the top level and within kMaxNesting. A repeated id is
        // ignored, so the first definition wins; the inner tags start after the id and frame
        // count.
        if (!isRoot || nesting >= kMaxNesting) return;
        const int id = r.u16();
        r.u16();  // frame count: the ShowFrame tags count
        if (movie.symbols.count(id)) return;
        Symbol s;
        s.kind = Symbol::Sprite;
        parse(body, tagStart + 4, tagStart + length, s.timeline, false, nesting + 1);
        movie.symbols[id] = std::move(s);
        return;
      }
      case 56: {  // ExportAssets
        // Export names are lowercased, and the first id for a name wins.
        const int count = r.u16();
        for (int i = 0; i < count && !r.failed(); ++i) {
          const int id = r.u16();
          const QString name = r.string(v).toLower();
          if (!r.failed() && !movie.exports.count(name)) movie.exports[name] = id;
        }
        return;
      }
      case 65:  // ScriptLimits
        movie.maxRecursion = r.u16();
        return;
      case 69:  // FileAttributes
        movie.actionScript3 = r.u32() & 0x08;
        return;
      // These definitions only record their bounds for sizes and hit tests. The bitmap tags read
      // no rectangle and keep empty bounds.
      case 2: case 22: case 32: case 83:  // DefineShape 1-4
      case 46: case 84:                    // DefineMorphShape 1-2
      case 11: case 33:                    // DefineText 1-2
      case 37:                             // DefineEditText
      case 6: case 21: case 35: case 90:   // bitmaps placed directly
      case 20: case 36: {
        const int id = r.u16();
        if (movie.symbols.count(id)) return;
        Symbol s;
        s.kind = Symbol::Shape;
        const bool bitmap = code == 6 || code == 21 || code == 35 || code == 90 || code == 20 || code == 36;
        if (!bitmap) s.bounds = r.rect();
        movie.symbols[id] = std::move(s);
        return;
      }
      case 7:
      case 34:
        button(code, r, body, tagStart, length);
        return;
      default:
        return;
    }
  }

  // DefineButton2 has a flags byte and then an offset to its actions, measured from the offset
  // field's own position; 0 means no actions. Records run until a zero flags byte.
  void button(int code, Reader& r, const QByteArray& body, qsizetype tagStart, qsizetype length) {
    const int id = r.u16();
    if (movie.symbols.count(id)) return;
    Symbol s;
    s.kind = Symbol::Button;
    qsizetype actionStart = 0;
    if (code == 34) {
      r.u8();
      const qsizetype fieldPos = r.pos();
      const int offset = r.u16();
      actionStart = offset ? fieldPos + offset : 0;
    }
    QRectF hit, up;
    while (!r.failed()) {
      const int flags = r.u8();
      if (!flags) break;
      const int character = r.u16();
      const int depth = r.u16();
      const Matrix m = r.matrix();
      ColorTransform cx;
      if (code == 34) {
        cx = r.cxform(true);
        if (flags & 0x10) skipFilters(r);
        if (flags & 0x20) r.u8();
      }
      // Only the low four flag bits, the state bits, are kept.
      if (!r.failed()) s.buttonRecords.push_back({flags & 0x0F, character, depth, m, cx});
      auto it = movie.symbols.find(character);
      if (it == movie.symbols.end()) continue;
      QRectF b = it->second.bounds;
      double x0, y0, x1, y1;
      m.map(b.left(), b.top(), &x0, &y0);
      m.map(b.right(), b.bottom(), &x1, &y1);
      const QRectF mapped = QRectF(QPointF(x0, y0), QPointF(x1, y1)).normalized();
      // Bounds are the union of the records' mapped boxes in the hit state, or in the up state
      // when there is no hit box. Only characters already defined contribute.
      if (flags & 0x08) hit = hit.isNull() ? mapped : hit.united(mapped);
      if (flags & 0x01) up = up.isNull() ? mapped : up.united(mapped);
    }
    s.bounds = hit.isNull() ? up : hit;
    // DefineButton's actions are the rest of the tag and run on release.
    if (code == 7) {
      EventActions e;
      e.events = 0x8;  // release
      e.actions = body.mid(tagStart + r.pos(), length - r.pos());
      s.buttonActions.push_back(e);
    } else if (actionStart > 0 && actionStart < length) {
      qsizetype pos = actionStart;
      // Each condition record starts with its size and its condition bits. A size of 0 marks the
      // last record, which runs to the tag's end.
      while (pos + 4 <= length) {
        Reader c(body.constData() + tagStart + pos, length - pos);
        const int size = c.u16();
        EventActions e;
        e.events = c.u16();
        const qsizetype end = size ? std::min<qsizetype>(length, pos + size) : length;
        e.actions = body.mid(tagStart + pos + 4, std::max<qsizetype>(0, end - pos - 4));
        s.buttonActions.push_back(e);
        if (!size) break;
        pos += size;
      }
    }
    movie.symbols[id] = std::move(s);
  }
};

// One empty frame, shared by every instance without a sprite timeline, so such clips still have a
// frame 1.
const Timeline& emptyTimeline() {
  static const Timeline t = [] {
    Timeline e;
    e.frames.resize(1);
    return e;
  }();
  return t;
}

}  // namespace

// Accepts the F, C and Z signatures: uncompressed, zlib and LZMA. A decompression problem is
// reported as the result's error, but the movie read from the bytes obtained is still returned.
DescriptionResult readMovieDescription(const QByteArray& bytes) {
  DescriptionResult result;
  // Eight bytes hold the signature, version and file length.
  if (bytes.size() < 8) {
    result.error = QStringLiteral("not a Flash movie (too short)");
    return result;
  }
  const char sig = bytes[0];
  if ((sig != 'F' && sig != 'C' && sig != 'Z') || bytes[1] != 'W' || bytes[2] != 'S') {
    result.error = QStringLiteral("not a Flash movie");
    return result;
  }
  MovieDescription movie;
  movie.version = std::uint8_t(bytes[3]);
  Reader head(bytes.constData() + 4, 4);
  const quint32 fileLength = head.u32();
  // The file length is kept as bytesTotal, capped at the largest int.
  movie.bytesTotal = int(std::min<quint32>(fileLength, 0x7FFFFFFF));
  // The header's eight bytes are not part of the body: a file length of 1000 expects 992 body
  // bytes, capped at kMaxBody.
  const qint64 expected = std::min<qint64>(std::max<qint64>(0, qint64(fileLength) - 8), kMaxBody);
  QByteArray body;
  QString warning;
  if (sig == 'F') {
    body = bytes.mid(8, qsizetype(expected));
  } else if (sig == 'C') {
    const Inflated in = inflateZlib(bytes.constData() + 8, bytes.size() - 8, expected);
    body = in.bytes;
    warning = in.error;
  } else {
    if (bytes.size() < 17) {
      result.error = QStringLiteral("LZMA movie without its header");
      return result;
    }
    // The five LZMA property bytes start at offset 12, and the compressed data follows from 17.
    const Inflated in = inflateLzma(bytes.constData() + 12, bytes.constData() + 17,
                                    bytes.size() - 17, expected);
    body = in.bytes;
    warning = in.error;
  }
  Reader r(body.constData(), body.size());
  movie.stage = r.rect();
  // The frame rate is 8.8 fixed point, so 0x1800 gives 24; it is clamped to 1..120.
  const double rate = r.u16() / 256.0;
  movie.frameRate = std::clamp(rate, 1.0, 120.0);
  // The header's frame count goes unused; ShowFrame tags define the frames.
  r.u16();
  if (r.failed()) {
    result.error = QStringLiteral("the movie's header is cut short");
    return result;
  }
  // A stage with no area becomes 550 by 400 pixels, held in twips.
  if (movie.stage.width() <= 0 || movie.stage.height() <= 0)
    movie.stage = QRectF(0, 0, 550 * 20, 400 * 20);
  Parser p{movie, {}};
  p.parse(body, r.pos(), body.size(), movie.root, true, 0);
  // A decompression warning takes precedence over a parse error.
  result.error = !warning.isEmpty() ? warning : p.error;
  result.movie = std::move(movie);
  return result;
}

// ===== The player =====

// Children by instance name, case-folded; rebuilt when names or children change.
struct FoldedHash {
  using is_transparent = void;
  // A multiply-xor hash over lowercased code units, so names that differ only in case hash alike,
  // matching FoldedEqual.
  size_t operator()(QStringView s) const {
    size_t h = 1469598103934665603ull;
    for (QChar c : s) h = (h ^ c.toLower().unicode()) * 1099511628211ull;
    return h;
  }
  size_t operator()(const QString& s) const { return (*this)(QStringView(s)); }
};
struct FoldedEqual {
  using is_transparent = void;
  bool operator()(QStringView a, QStringView b) const { return a.compare(b, Qt::CaseInsensitive) == 0; }
};

// Serves both as the HostClip the Vm holds and as a node of the display tree; each parent owns its
// children, keyed by depth.
struct HeadlessPlayer::Instance : HostClip {
  Instance* parent = nullptr;
  // Other values are symbol ids from movie_.symbols.
  int character = 0;  // 0 the root, -1 an empty clip
  Symbol::Kind kind = Symbol::Sprite;
  const Timeline* timeline = nullptr;
  QRectF shapeBounds;
  int depth = 0;
  QString name;
  Matrix matrix;
  ColorTransform cxform;
  bool visible = true;
  int ratio = 0;
  int clipDepth = 0;
  // Set from a counter bumped on every drawing change, so display-list readers can tell a new
  // picture from one they already have.
  std::uint64_t drawingVersion = 0;
  int frame = 0;
  bool playing = true;
  // False for clips placed by script or moved by swapDepths. Timeline removals and backward gotos
  // act only on clips where it is true.
  bool byTimeline = false;
  std::vector<EventActions> events;
  std::map<int, std::unique_ptr<Instance>> children;
  Drawing drawing;
  ButtonState buttonState = ButtonState::Up;
  Instance* mask = nullptr;     // setMask: the clip whose filled area this one shows through
  int maskedCount = 0;          // clips this one masks (it is not drawn then)
  // Script-visible children by name, lowest depth first; built on the first look-up, then
  // kept up to date child by child (null: not built yet, or dropped after a swap of depths).
  std::unique_ptr<std::unordered_map<QString, std::vector<Instance*>, FoldedHash, FoldedEqual>> names;
  void namesChanged() { names.reset(); }
  // Does nothing until the index is built, and skips unnamed children and those without a script
  // object. Each name's list stays sorted by depth, lowest first, with no duplicates.
  void addName(Instance* child) {
    if (!names || !child->script || child->name.isEmpty()) return;
    std::vector<Instance*>& same = (*names)[child->name];
    if (std::find(same.begin(), same.end(), child) != same.end()) return;
    auto at = std::find_if(same.begin(), same.end(),
                           [&](Instance* o) { return o->depth > child->depth; });
    same.insert(at, child);
  }
  // Looks the child up under its current name, so it must run before a rename.
  void dropName(Instance* child) {
    if (!names) return;
    auto it = names->find(child->name);
    if (it == names->end()) return;
    std::erase(it->second, child);
    if (it->second.empty()) names->erase(it);
  }
};

HeadlessPlayer::HeadlessPlayer(MovieDescription movie) : HeadlessPlayer(std::move(movie), Options()) {}

HeadlessPlayer::HeadlessPlayer(MovieDescription movie, const Options& options)
    : movie_(std::move(movie)), options_(options) {
  VmOptions vo;
  vo.version = std::clamp(movie_.version, 1, 255);
  // A positive option can lower the movie's recursion limit but never raise it: option 100 with a
  // movie limit of 256 gives 100.
  vo.maxRecursion = options.maxRecursion > 0 ? std::min(options.maxRecursion, movie_.maxRecursion)
                                             : movie_.maxRecursion;
  vo.actionBudget = options.actionBudget;
  vo.randomSeed = options.randomSeed;
  vo.wallClockBudget = options.wallClockBudget;
  vm_ = std::make_unique<Vm>(*this, vo);
  // The baseline for nowMs on the real clock.
  startMs_ = QDateTime::currentMSecsSinceEpoch();
}

HeadlessPlayer::~HeadlessPlayer() {
  // The interpreter goes first: nothing reports to it while the clips go away.
  vm_.reset();
}

HeadlessPlayer::Instance* HeadlessPlayer::inst(HostClip* c) const { return static_cast<Instance*>(c); }

// Runs only once. The root counts as an instance, and frame 1 is entered with its frame code
// unless the movie is ActionScript 3; the Vm's queue is run afterwards.
void HeadlessPlayer::start() {
  if (root_) return;
  root_ = std::make_unique<Instance>();
  root_->timeline = &movie_.root;
  root_->kind = Symbol::Sprite;
  ++instances_;
  vm_->clipCreated(root_.get(), ClipCreation{});
  framesShown_ = 1;
  enterFrame(root_.get(), 1, !movie_.actionScript3);
  vm_->runQueue();
}

// The first step only starts the movie. Once scripts are disabled, timers are still serviced but
// the Vm no longer ticks.
void HeadlessPlayer::step() {
  if (!root_) {
    start();
    return;
  }
  ++framesShown_;
  vm_->serviceTimers();
  if (vm_->scriptsDisabled()) return;  // the last picture stays
  vm_->tick();
}

// frames is the total to have shown, not a number to add: with 3 shown and frames 5, two steps
// run.
void HeadlessPlayer::runFrames(int frames) {
  if (!root_) start();
  while (framesShown_ < frames) step();
}

// Pixels become twips, offset by the stage origin.
void HeadlessPlayer::mouseMove(double x, double y) {
  vm_->mouseMove(x * 20 + movie_.stage.left(), y * 20 + movie_.stage.top());
}
void HeadlessPlayer::mouseDown() { vm_->mouseDown(); }
void HeadlessPlayer::mouseUp() { vm_->mouseUp(); }
void HeadlessPlayer::keyDown(int code, int ascii) { vm_->keyDown(code, ascii); }
void HeadlessPlayer::keyUp(int code, int ascii) { vm_->keyUp(code, ascii); }

// Dot-separated instance names from the root, matched case-sensitively; an empty path gives the
// root, so "a.b" finds b inside a.
HostClip* HeadlessPlayer::find(const QString& path) {
  Instance* c = root_.get();
  if (path.isEmpty() || !c) return c;
  for (const QString& part : path.split('.')) {
    HostClip* next = childNamed(c, part, true);
    if (!next) return nullptr;
    c = inst(next);
  }
  return c;
}

const Drawing* HeadlessPlayer::drawingOf(HostClip* clip) { return clip ? &inst(clip)->drawing : nullptr; }

int HeadlessPlayer::liveInstances() const { return instances_; }

// A null clip means the root. The clip's own picture, if any, comes first at the lowest int depth,
// then its children in ascending depth.
void HeadlessPlayer::displayList(HostClip* clip, std::vector<DisplayEntry>& out) const {
  out.clear();
  const Instance* c = clip ? inst(clip) : root_.get();
  if (!c) return;
  out.reserve(c->children.size() + 1);
  if (!c->drawing.ops.empty()) {
    // The clip's own drawing lies below all of its children.
    DisplayEntry e;
    e.clip = const_cast<Instance*>(c);
    e.depth = std::numeric_limits<int>::min();
    e.drawing = &c->drawing;
    e.drawingVersion = c->drawingVersion;
    out.push_back(e);
  }
  for (const auto& [depth, k] : c->children) {
    DisplayEntry e;
    e.clip = k.get();
    e.depth = depth;
    e.character = k->character;
    e.kind = k->kind;
    e.ratio = k->ratio;
    e.clipDepth = k->clipDepth;
    e.visible = k->visible;
    e.matrix = k->matrix;
    e.colorTransform = k->cxform;
    e.buttonState = k->buttonState;
    e.mask = k->mask;
    e.isMask = k->maskedCount > 0;
    out.push_back(e);
  }
}

// True when any timeline has frame or init code or a clip with clip events, or any button has
// actions.
bool hasScripts(const MovieDescription& movie) {
  auto timeline = [](const Timeline& t) {
    for (const auto& frame : t.frames)
      for (const FrameOp& op : frame)
        if (op.kind == FrameOp::DoAction || op.kind == FrameOp::InitAction ||
            (op.kind == FrameOp::Place && !op.place.events.empty()))
          return true;
    return false;
  };
  if (timeline(movie.root)) return true;
  for (const auto& [id, s] : movie.symbols)
    if ((s.kind == Symbol::Sprite && timeline(s.timeline)) ||
        (s.kind == Symbol::Button && !s.buttonActions.empty()))
      return true;
  return false;
}

// Fails at the instance limit, past kMaxNesting parents, or for a positive id that is not defined.
// An id of 0 or less has no symbol and becomes an empty sprite. At an occupied depth the timeline
// gives way, while a script replaces the occupant.
HeadlessPlayer::Instance* HeadlessPlayer::create(Instance* parent, int character, int depth,
                                                 const PlaceOp* place, bool byScript) {
  if (instances_ >= kMaxInstances) return nullptr;
  int nesting = 0;
  for (Instance* p = parent; p; p = p->parent) ++nesting;
  if (nesting > kMaxNesting) return nullptr;
  const Symbol* symbol = nullptr;
  if (character > 0) {
    auto it = movie_.symbols.find(character);
    if (it == movie_.symbols.end()) return nullptr;
    symbol = &it->second;
  }
  auto occupant = parent->children.find(depth);
  if (occupant != parent->children.end()) {
    if (!byScript) return nullptr;  // the timeline does not place over an occupied depth
    removeInstance(occupant->second.get());
  }
  auto owned = std::make_unique<Instance>();
  Instance* i = owned.get();
  i->parent = parent;
  i->character = character;
  i->kind = symbol ? symbol->kind : Symbol::Sprite;
  i->timeline = symbol && symbol->kind == Symbol::Sprite ? &symbol->timeline : &emptyTimeline();
  i->shapeBounds = symbol ? symbol->bounds : QRectF();
  i->depth = depth;
  i->byTimeline = !byScript;
  if (place) {
    if (place->matrix) i->matrix = *place->matrix;
    if (place->colorTransform) i->cxform = *place->colorTransform;
    if (place->name) i->name = *place->name;
    if (place->ratio) i->ratio = *place->ratio;
    if (place->clipDepth) i->clipDepth = *place->clipDepth;
    if (place->visible) i->visible = *place->visible;
    i->events = place->events;
  }
  parent->children[depth] = std::move(owned);
  ++instances_;
  // Shapes are counted but get no script object, no name entry and no frames.
  if (i->kind == Symbol::Shape) return i;
  ClipCreation info;
  info.parent = parent;
  info.isButton = i->kind == Symbol::Button;
  info.placedByScript = byScript;
  // If several exports name this character, the last one visited gives the linkage.
  for (const auto& [linkage, id] : movie_.exports)
    if (id == character) info.linkage = linkage;
  info.events = info.isButton ? symbol->buttonActions : i->events;
  vm_->clipCreated(i, info);
  // addName skips children without a script object, so it comes after clipCreated.
  parent->addName(i);
  // Sprites enter frame 1 at once, so their first frame's placements and code happen during
  // creation.
  if (i->kind == Symbol::Sprite) enterFrame(i, 1, !movie_.actionScript3);
  return i;
}

void HeadlessPlayer::removeInstance(Instance* c) {
  // Children go first, as the reference player unloads them.
  std::vector<Instance*> kids;
  // The children are copied out first, because each removal erases its map slot.
  for (auto& [d, k] : c->children) kids.push_back(k.get());
  for (Instance* k : kids) removeInstance(k);
  if (c->script) vm_->clipRemoved(c);
  // Masks let go of the clips they mask and are let go of by them, so none points at a clip gone.
  if (c->mask || c->maskedCount) {
    // masked_ is copied because setMask edits it while the loop runs.
    for (Instance* m : std::vector<Instance*>(masked_))
      if (m == c || m->mask == c) setMask(m, nullptr);
  }
  --instances_;
  if (Instance* p = c->parent) {
    p->dropName(c);
    auto it = p->children.find(c->depth);
    // Erasing the slot destroys c, so this is the last step. The check keeps a different clip at
    // the same depth from being erased.
    if (it != p->children.end() && it->second.get() == c) p->children.erase(it);
  }
}

// frame is recorded even when it lies outside the timeline. A plain place only creates, since
// create refuses an occupied depth. A move edits the clip already there, and a new matrix makes
// the Vm forget the script transform. Frame code runs only when scripts is set, but init actions
// run whenever the movie is not ActionScript 3.
void HeadlessPlayer::enterFrame(Instance* c, int frame, bool scripts) {
  c->frame = frame;
  if (!c->timeline || frame < 1 || frame > int(c->timeline->frames.size())) return;
  const std::vector<FrameOp>& ops = c->timeline->frames[size_t(frame - 1)];
  for (const FrameOp& op : ops) {
    switch (op.kind) {
      case FrameOp::Place: {
        const PlaceOp& p = op.place;
        auto it = c->children.find(p.depth);
        Instance* existing = it != c->children.end() ? it->second.get() : nullptr;
        if (!p.move) {
          if (p.character) create(c, p.character, p.depth, &p, false);
        } else if (existing) {
          if (p.matrix) {
            existing->matrix = *p.matrix;
            vm_->matrixReplaced(existing);
          }
          if (p.colorTransform) existing->cxform = *p.colorTransform;
          if (p.ratio) existing->ratio = *p.ratio;
          if (p.visible) existing->visible = *p.visible;
          // A move may swap the character only between shapes.
          if (p.character && existing->kind == Symbol::Shape) {
            auto s = movie_.symbols.find(p.character);
            if (s != movie_.symbols.end() && s->second.kind == Symbol::Shape) {
              existing->character = p.character;
              existing->shapeBounds = s->second.bounds;
            }
          }
        } else if (p.character) {
          create(c, p.character, p.depth, &p, false);
        }
        break;
      }
      case FrameOp::Remove: {
        auto it = c->children.find(op.depth);
        // Only clips the timeline placed are removed this way.
        if (it != c->children.end() && it->second->byTimeline) removeInstance(it->second.get());
        break;
      }
      case FrameOp::DoAction:
        if (scripts) vm_->frameScript(c, op.actions);
        break;
      case FrameOp::InitAction:
        if (!movie_.actionScript3) vm_->initAction(c, op.spriteId, op.actions);
        break;
    }
  }
}

// Forward, every frame in between is entered and only the target's frame code runs: going from 2
// to 5 enters 3 and 4 without code, then 5 with it. Backward, the display wanted at the target is
// rebuilt by replaying ops from frame 1.
void HeadlessPlayer::goTo(Instance* c, int frame) {
  if (!c->timeline) return;
  frame = std::clamp(frame, 1, c->timeline->frameCount());
  if (frame == c->frame) return;
  const bool scripts = !movie_.actionScript3;
  if (frame > c->frame) {
    for (int f = c->frame + 1; f <= frame; ++f) enterFrame(c, f, scripts && f == frame);
    return;
  }
  // Backward: what the timeline shows at `frame`, replayed from frame 1.
  std::map<int, PlaceOp> want;
  for (int f = 1; f <= frame && f <= int(c->timeline->frames.size()); ++f) {
    for (const FrameOp& op : c->timeline->frames[size_t(f - 1)]) {
      if (op.kind == FrameOp::Remove) {
        want.erase(op.depth);
      } else if (op.kind == FrameOp::Place) {
        const PlaceOp& p = op.place;
        auto w = want.find(p.depth);
        if (!p.move) {
          if (p.character && w == want.end()) want[p.depth] = p;
        } else if (w != want.end()) {
          if (p.matrix) w->second.matrix = p.matrix;
          if (p.colorTransform) w->second.colorTransform = p.colorTransform;
          if (p.ratio) w->second.ratio = p.ratio;
          if (p.visible) w->second.visible = p.visible;
          if (p.character) w->second.character = p.character;
        } else if (p.character) {
          PlaceOp placed = p;
          placed.move = false;
          want[p.depth] = placed;
        }
      }
    }
  }
  std::vector<Instance*> gone;
  for (auto& [depth, child] : c->children) {
    if (!child->byTimeline) continue;
    auto w = want.find(depth);
    // Timeline clips whose depth is no longer wanted, or which show a different character there,
    // are removed.
    if (w == want.end() || w->second.character != child->character) gone.push_back(child.get());
  }
  for (Instance* g : gone) removeInstance(g);
  c->frame = frame;
  for (auto& [depth, p] : want) {
    auto it = c->children.find(depth);
    if (it != c->children.end()) {
      Instance* kept = it->second.get();
      // A script-owned clip keeps its depth, and nothing is created over it.
      if (!kept->byTimeline) continue;
      // Kept timeline clips return to the replayed matrix, color transform and ratio; missing
      // values mean the defaults.
      const Matrix m = p.matrix ? *p.matrix : Matrix();
      if (!(kept->matrix == m)) {
        kept->matrix = m;
        vm_->matrixReplaced(kept);
      }
      kept->cxform = p.colorTransform ? *p.colorTransform : ColorTransform();
      kept->ratio = p.ratio.value_or(0);
      continue;
    }
    create(c, p.character, depth, &p, false);
  }
  // Init actions of frames 1 to the target are passed again; frame code runs only for the target
  // frame.
  for (int f = 1; f <= frame && f <= int(c->timeline->frames.size()); ++f)
    for (const FrameOp& op : c->timeline->frames[size_t(f - 1)]) {
      if (op.kind == FrameOp::InitAction && scripts) vm_->initAction(c, op.spriteId, op.actions);
      if (op.kind == FrameOp::DoAction && f == frame && scripts) vm_->frameScript(c, op.actions);
    }
}

Matrix HeadlessPlayer::worldMatrix(HostClip* clip) { return world(inst(clip)); }

// Parent matrices multiply on the left, so a child's own matrix applies first.
Matrix HeadlessPlayer::world(Instance* c) {
  Matrix m;
  for (Instance* p = c; p; p = p->parent) m = p->matrix * m;
  return m;
}

// Shapes and buttons return their stored bounds. A sprite unions its own picture's bounds with the
// boxes around each child's four transformed corners, in the sprite's space.
QRectF HeadlessPlayer::boundsOf(Instance* c, int guard) {
  if (c->kind != Symbol::Sprite) return c->shapeBounds;
  QRectF b = c->drawing.bounds;
  if (guard > kMaxNesting) return b;
  for (auto& [d, k] : c->children) {
    const QRectF kb = boundsOf(k.get(), guard + 1);
    if (kb.isNull()) continue;
    double xs[4], ys[4];
    k->matrix.map(kb.left(), kb.top(), &xs[0], &ys[0]);
    k->matrix.map(kb.right(), kb.top(), &xs[1], &ys[1]);
    k->matrix.map(kb.left(), kb.bottom(), &xs[2], &ys[2]);
    k->matrix.map(kb.right(), kb.bottom(), &xs[3], &ys[3]);
    const QRectF mapped(QPointF(std::min({xs[0], xs[1], xs[2], xs[3]}), std::min({ys[0], ys[1], ys[2], ys[3]})),
                        QPointF(std::max({xs[0], xs[1], xs[2], xs[3]}), std::max({ys[0], ys[1], ys[2], ys[3]})));
    b = b.isNull() ? mapped : b.united(mapped);
  }
  return b;
}

// Tests against bounds boxes, not shape outlines. Invisible children and children whose matrix
// cannot be inverted are skipped; the point is mapped into each child's space before recursing.
bool HeadlessPlayer::hit(Instance* c, double x, double y, int guard) {
  if (c->kind != Symbol::Sprite) return c->shapeBounds.contains(x, y);
  if (!c->drawing.bounds.isNull() && c->drawing.bounds.contains(x, y)) return true;
  if (guard > kMaxNesting) return false;
  for (auto& [d, k] : c->children) {
    if (!k->visible) continue;
    Matrix inv;
    if (!k->matrix.invert(&inv)) continue;
    double lx, ly;
    inv.map(x, y, &lx, &ly);
    if (hit(k.get(), lx, ly, guard + 1)) return true;
  }
  return false;
}

// ----- Host -----

HostClip* HeadlessPlayer::root() { return root_.get(); }
HostClip* HeadlessPlayer::parent(HostClip* clip) { return inst(clip)->parent; }

// Only children with script objects are listed, so shapes are left out.
void HeadlessPlayer::children(HostClip* clip, std::vector<HostClip*>& out) {
  out.clear();
  for (auto& [d, k] : inst(clip)->children)
    if (k->script) out.push_back(k.get());
}

// The index is built on the first call, in ascending depth. Lookup ignores case; with
// caseSensitive set, only an exact match among those entries is returned, the lowest depth first.
HostClip* HeadlessPlayer::childNamed(HostClip* clip, QStringView name, bool caseSensitive) {
  Instance* c = inst(clip);
  if (c->children.empty()) return nullptr;
  if (!c->names) {
    c->names = std::make_unique<std::unordered_map<QString, std::vector<Instance*>, FoldedHash, FoldedEqual>>();
    for (auto& [d, k] : c->children)
      if (k->script && !k->name.isEmpty()) (*c->names)[k->name].push_back(k.get());
  }
  const auto it = c->names->find(name);
  if (it == c->names->end()) return nullptr;
  for (Instance* k : it->second)
    if (!caseSensitive || QStringView(k->name) == name) return k;
  return nullptr;
}

QString HeadlessPlayer::name(HostClip* clip) { return inst(clip)->name; }
// The old name's entry is dropped before the rename and the new one added after, keeping the index
// in step.
void HeadlessPlayer::setName(HostClip* clip, const QString& name) {
  Instance* c = inst(clip);
  if (c->parent) c->parent->dropName(c);
  c->name = name;
  if (c->parent) c->parent->addName(c);
}
int HeadlessPlayer::depth(HostClip* clip) { return inst(clip)->depth; }

// The clip moves to depth, and any clip there takes its old depth. Both become script-owned, so
// timeline removals leave them alone. The name index is dropped because its depth order no longer
// holds.
void HeadlessPlayer::swapDepths(HostClip* clip, int depth) {
  Instance* c = inst(clip);
  Instance* p = c->parent;
  if (!p || c->depth == depth) return;
  auto mine = p->children.find(c->depth);
  std::unique_ptr<Instance> self = std::move(mine->second);
  p->children.erase(mine);
  auto other = p->children.find(depth);
  if (other != p->children.end()) {
    std::unique_ptr<Instance> o = std::move(other->second);
    p->children.erase(other);
    o->depth = c->depth;
    o->byTimeline = false;
    p->children[o->depth] = std::move(o);
  }
  self->depth = depth;
  self->byTimeline = false;
  p->children[depth] = std::move(self);
  p->namesChanged();
}

Matrix HeadlessPlayer::matrix(HostClip* clip) { return inst(clip)->matrix; }
void HeadlessPlayer::setMatrix(HostClip* clip, const Matrix& m) { inst(clip)->matrix = m; }
ColorTransform HeadlessPlayer::colorTransform(HostClip* clip) { return inst(clip)->cxform; }
void HeadlessPlayer::setColorTransform(HostClip* clip, const ColorTransform& c) { inst(clip)->cxform = c; }
bool HeadlessPlayer::visible(HostClip* clip) { return inst(clip)->visible; }
void HeadlessPlayer::setVisible(HostClip* clip, bool v) { inst(clip)->visible = v; }
// The flag is not used; bounds are always the local ones from boundsOf.
QRectF HeadlessPlayer::bounds(HostClip* clip, bool) { return boundsOf(inst(clip), 0); }

// Stage coordinates are mapped into the clip's own space, and a world matrix that cannot be
// inverted never hits.
bool HeadlessPlayer::hitTest(HostClip* clip, double stageX, double stageY) {
  Instance* c = inst(clip);
  Matrix inv;
  if (!world(c).invert(&inv)) return false;
  double x, y;
  inv.map(stageX, stageY, &x, &y);
  return hit(c, x, y, 0);
}

// The previous mask is released first. A clip given itself as its mask ends up with none, and
// masked_ lists every masked clip so removal can undo the links.
void HeadlessPlayer::setMask(HostClip* clip, HostClip* mask) {
  Instance* c = inst(clip);
  if (c->mask) {
    --c->mask->maskedCount;
    std::erase(masked_, c);
  }
  c->mask = mask && mask != clip ? inst(mask) : nullptr;
  if (c->mask) {
    ++c->mask->maskedCount;
    masked_.push_back(c);
  }
}
// The picture is copied, and a fresh version number marks it as changed.
void HeadlessPlayer::drawingChanged(HostClip* clip, const Drawing& d) {
  Instance* c = inst(clip);
  c->drawing = d;
  c->drawingVersion = ++drawings_;
}
void HeadlessPlayer::setButtonState(HostClip* b, ButtonState s) { inst(b)->buttonState = s; }
// Never below 1, even before any frame is entered.
int HeadlessPlayer::currentFrame(HostClip* clip) { return std::max(1, inst(clip)->frame); }
int HeadlessPlayer::totalFrames(HostClip* clip) {
  Instance* c = inst(clip);
  return c->timeline ? c->timeline->frameCount() : 1;
}
// Every frame counts as loaded.
int HeadlessPlayer::framesLoaded(HostClip* clip) { return totalFrames(clip); }
bool HeadlessPlayer::playing(HostClip* clip) { return inst(clip)->playing; }
void HeadlessPlayer::setPlaying(HostClip* clip, bool p) { inst(clip)->playing = p; }
void HeadlessPlayer::gotoFrame(HostClip* clip, int frame) { goTo(inst(clip), frame); }

// Stopped clips, non-sprites and single-frame timelines stay put. From the last frame the clip
// loops to 1 through goTo, which rebuilds the display; otherwise the next frame is entered.
void HeadlessPlayer::advanceFrame(HostClip* clip) {
  Instance* c = inst(clip);
  if (!c->playing || c->kind != Symbol::Sprite || !c->timeline) return;
  const int total = c->timeline->frameCount();
  if (total <= 1) return;
  if (c->frame >= total)
    goTo(c, 1);
  else
    enterFrame(c, c->frame + 1, !movie_.actionScript3);
}

// Labels are matched lowercased; 0 means not found.
int HeadlessPlayer::labelFrame(HostClip* clip, const QString& label) {
  Instance* c = inst(clip);
  if (!c->timeline) return 0;
  auto it = c->timeline->labels.find(label.toLower());
  return it == c->timeline->labels.end() ? 0 : it->second;
}

std::vector<QByteArray> HeadlessPlayer::frameActions(HostClip* clip, int frame) {
  std::vector<QByteArray> out;
  Instance* c = inst(clip);
  // A frame outside the timeline gives an empty list.
  if (!c->timeline || frame < 1 || frame > int(c->timeline->frames.size())) return out;
  for (const FrameOp& op : c->timeline->frames[size_t(frame - 1)])
    if (op.kind == FrameOp::DoAction) out.push_back(op.actions);
  return out;
}

HostClip* HeadlessPlayer::duplicate(HostClip* source, const QString& name, int depth) {
  Instance* s = inst(source);
  // The root and anything other than a sprite cannot be duplicated. Matrix, color transform and
  // clip events are copied, while the frame and children start afresh from frame 1.
  if (!s->parent || s->kind != Symbol::Sprite) return nullptr;
  PlaceOp p;
  p.matrix = s->matrix;
  p.colorTransform = s->cxform;
  p.name = name;
  p.events = s->events;
  // Read everything first: a duplicate onto the source's own depth replaces the source.
  const bool visible = s->visible;
  Instance* made = create(s->parent, s->character, depth, &p, true);
  if (made) made->visible = visible;
  return made;
}

HostClip* HeadlessPlayer::attach(HostClip* parent, const QString& linkage, const QString& name,
                                 int depth) {
  // Linkage names are stored lowercased, so lookup ignores case; only sprites can be attached.
  auto it = movie_.exports.find(linkage.toLower());
  if (it == movie_.exports.end()) return nullptr;
  auto s = movie_.symbols.find(it->second);
  if (s == movie_.symbols.end() || s->second.kind != Symbol::Sprite) return nullptr;
  PlaceOp p;
  p.name = name;
  return create(inst(parent), it->second, depth, &p, true);
}

HostClip* HeadlessPlayer::createEmpty(HostClip* parent, const QString& name, int depth) {
  PlaceOp p;
  p.name = name;
  // Character -1 has no symbol, so the clip gets the shared empty timeline.
  return create(inst(parent), -1, depth, &p, true);
}

void HeadlessPlayer::remove(HostClip* clip) { removeInstance(inst(clip)); }

QString HeadlessPlayer::url() { return movie_.url; }
int HeadlessPlayer::bytesTotal() { return movie_.bytesTotal; }
double HeadlessPlayer::stageWidth() { return movie_.stage.width() / 20; }
double HeadlessPlayer::stageHeight() { return movie_.stage.height() / 20; }

double HeadlessPlayer::nowMs() {
  // The synthetic clock counts frames at the movie's rate: frame 1 is 0 ms, and frame 25 at 24 fps
  // is 1000 ms.
  if (options_.syntheticClock) return std::max(0, framesShown_ - 1) * 1000.0 / movie_.frameRate;
  return double(QDateTime::currentMSecsSinceEpoch() - startMs_);
}

double HeadlessPlayer::epochMs() {
  // The synthetic epoch is the configured start plus synthetic time.
  if (options_.syntheticClock) return options_.epochMs + nowMs();
  return double(QDateTime::currentMSecsSinceEpoch());
}

void HeadlessPlayer::trace(const QString& line) {
  // A player that runs for hours keeps only the newest lines.
  if (options_.maxOutputLines == 0) return;
  // A limit of 0 keeps nothing, and a negative limit keeps every line.
  if (options_.maxOutputLines > 0 && output_.size() >= options_.maxOutputLines) output_.removeFirst();
  output_ << line;
}
// Log lines share the trace output and its limit.
void HeadlessPlayer::log(const QString& line) { trace(line); }
void HeadlessPlayer::scriptsDisabled(const QString& reason) { disabledReason_ = reason; }
// URL requests are accepted and ignored.
void HeadlessPlayer::getUrl(const QString&, const QString&) {}
void HeadlessPlayer::setMouseVisible(bool v) { mouseVisible_ = v; }
void HeadlessPlayer::updateAfterEvent() {}

}  // namespace kc::swf::avm1
