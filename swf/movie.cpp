/*
 * Parses an SWF movie into a Movie. loadMovie checks the header, inflates a CWS body with zlib or
 * a ZWS body with LZMA, reads the stage rectangle, frame rate and frame count, and hands the tag
 * stream to Parser. Parser::readTimeline walks the tags with nextTag: placements, removals,
 * actions and labels go into frames, and other main-timeline tags go to readDefinition, which
 * decodes shapes, morphs, bitmaps, fonts, text and sprites into movie_.characters. Sprites run
 * readTimeline again for their own frames. Parser keeps JPEG tables, the edge total and bitmap
 * memory across tags, so each definition depends on earlier tags, and warnings accumulate on the
 * movie.
 */
#include "swf/movie.h"

#include "swf/bit_reader.h"
#include "swf/bitmaps.h"
#include "swf/decompress.h"
#include "swf/movie_data.h"
#include "swf/avm1/headless.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace kc::swf {
namespace {

// The tag codes this parser acts on. Tags with any other code are skipped by their length.
enum TagCode {
  kEnd = 0, kShowFrame = 1, kDefineShape = 2, kPlaceObject = 4, kRemoveObject = 5,
  kDefineBits = 6, kJpegTables = 8, kSetBackgroundColor = 9, kDefineFont = 10,
  kDefineText = 11, kDoAction = 12, kDefineBitsLossless = 20, kDefineBitsJpeg2 = 21,
  kDefineShape2 = 22, kPlaceObject2 = 26, kRemoveObject2 = 28, kDefineShape3 = 32,
  kDefineText2 = 33, kDefineBitsJpeg3 = 35, kDefineBitsLossless2 = 36, kDefineSprite = 39,
  kFrameLabel = 43, kDefineMorphShape = 46, kDefineFont2 = 48, kFileAttributes = 69,
  kPlaceObject3 = 70, kDefineFont3 = 75, kDefineShape4 = 83, kDefineMorphShape2 = 84,
  kDefineSceneAndFrameLabelData = 86, kDefineBitsJpeg4 = 90, kPlaceObject4 = 94,
};

// One tag: its code and the bytes of its body, never more than the data holds.
struct Tag {
  int code = 0;
  QByteArray body;
};

// Reads the next tag header; false at the end of the data or when the length runs past it.
bool nextTag(BitReader& r, Tag& tag, bool& truncated) {
  // With fewer than two bytes left the stream ends quietly, without setting truncated.
  if (r.remaining() < 2) return false;
  const quint16 v = r.u16();
  // The 16-bit header holds the code in its top ten bits and the length in its low six, and length
  // 63 means a 32-bit length follows. For example, 0x0043 is code 1 with length 3, and 0x003F then
  // 0x00000100 is code 0 with a 256-byte body.
  tag.code = v >> 6;
  qint64 length = v & 0x3F;
  if (length == 0x3F) {
    if (r.remaining() < 4) {
      truncated = true;
      return false;
    }
    length = r.u32();
  }
  if (length > r.remaining()) {
    truncated = true;  // a tag past the end counts as the End tag
    return false;
  }
  tag.body = r.bytes(qsizetype(length));
  return true;
}

// Holds the movie being filled and the state shared across tags: the JPEG tables, the running edge
// total and the bitmap bytes. readTimeline is the entry point, and all other reading happens under
// it.
class Parser {
 public:
  explicit Parser(Movie& m) : movie_(m) {}

  // Warnings stop being recorded after 50, so a damaged file cannot grow the list without end.
  void warn(const QString& w) {
    if (movie_.warnings.size() < 50) movie_.warnings << w;
  }

  // ---- Styles ----

  bool readGradient(BitReader& r, FillStyle& f, int shapeVersion, bool focal) {
    // Spread 3 is read as 0, and linearRgb is set only for interpolation mode 1. The stop count
    // has four bits, so at most 15 stops. Shape version 3 and later store RGBA stop colours;
    // earlier versions store RGB.
    f.spread = int(r.ub(2));
    if (f.spread == 3) f.spread = 0;
    f.linearRgb = r.ub(2) == 1;
    const int n = int(r.ub(4));
    for (int i = 0; i < n; ++i) {
      GradientStop s;
      s.ratio = r.u8();
      s.color = shapeVersion >= 3 ? r.rgba() : r.rgb();
      f.stops.push_back(s);
    }
    // The focal point is signed 8.8 fixed point, clamped to -1..1, so 128 gives 0.5.
    if (focal) f.focal = std::clamp(float(r.s16()) / 256.f, -1.f, 1.f);
    return !r.failed();
  }

  bool readFillStyle(BitReader& r, FillStyle& f, int shapeVersion) {
    const int type = r.u8();
    if (type == 0x00) {
      f.kind = FillStyle::Solid;
      f.color = shapeVersion >= 3 ? r.rgba() : r.rgb();
    } else if (type == 0x10 || type == 0x12 || type == 0x13) {
      f.kind = type == 0x10 ? FillStyle::Linear : type == 0x12 ? FillStyle::Radial : FillStyle::Focal;
      f.matrix = r.matrix();
      // The final r.failed() test below also covers a gradient cut short by the end of the tag.
      readGradient(r, f, shapeVersion, type == 0x13);
    } else if (type >= 0x40 && type <= 0x43) {
      f.kind = FillStyle::Bitmap;
      f.bitmapId = r.u16();
      f.matrix = r.matrix();
      // Odd bitmap types are clipped, and types without bit 0x02 are smoothed, but smoothing
      // applies only from version 8. For example, 0x41 is clipped and smoothed, and 0x42 repeats
      // unsmoothed.
      f.clipped = type & 0x01;
      f.smoothed = !(type & 0x02) && movie_.version >= 8;
    } else {
      return false;  // unknown fill type: the shape is dropped
    }
    return !r.failed();
  }

  int readCount(BitReader& r, int shapeVersion) {
    int n = r.u8();
    // From shape version 2, a count byte of 0xFF means a 16-bit count follows. In version 1 it
    // stays 255.
    if (n == 0xFF && shapeVersion >= 2) n = r.u16();
    return n;
  }

  bool readLineStyle(BitReader& r, LineStyle& l, int shapeVersion) {
    l.width = r.u16();
    // Versions 1 to 3 store only width and colour. Version 4 adds caps, join, scaling flags and
    // either a fill or an RGBA colour.
    if (shapeVersion < 4) {
      l.color = shapeVersion >= 3 ? r.rgba() : r.rgb();
      return !r.failed();
    }
    l.startCap = int(r.ub(2));
    l.join = int(r.ub(2));
    l.hasFill = r.ub(1);
    l.noHScale = r.ub(1);
    l.noVScale = r.ub(1);
    r.ub(1);  // pixel hinting: optional, not done
    r.ub(5);
    l.noClose = r.ub(1);
    l.endCap = int(r.ub(2));
    // A cap or join value of 3 falls back to 0. A miter limit is read only for join 2, as 8.8
    // fixed point, and is kept at least 1.
    if (l.startCap == 3) l.startCap = 0;
    if (l.endCap == 3) l.endCap = 0;
    if (l.join == 3) l.join = 0;
    if (l.join == 2) l.miterLimit = std::max(1.f, float(r.u16()) / 256.f);
    if (l.hasFill) {
      if (!readFillStyle(r, l.fill, shapeVersion)) return false;
    } else {
      l.color = r.rgba();
    }
    return !r.failed();
  }

  bool readStyleArrays(BitReader& r, std::vector<FillStyle>& fills, std::vector<LineStyle>& lines,
                       int shapeVersion) {
    const int nf = readCount(r, shapeVersion);
    // Each style takes at least two bytes: a count past the data fails before allocating.
    if (qint64(nf) * 2 > r.remaining()) return false;
    // The earlier count check means at most about half the remaining bytes' worth of styles is
    // ever allocated.
    fills.resize(size_t(nf));
    for (FillStyle& f : fills)
      if (!readFillStyle(r, f, shapeVersion)) return false;
    const int nl = readCount(r, shapeVersion);
    if (qint64(nl) * 2 > r.remaining()) return false;
    lines.resize(size_t(nl));
    for (LineStyle& l : lines)
      if (!readLineStyle(r, l, shapeVersion)) return false;
    return !r.failed();
  }

  // ---- Shape records ----

  // Reads the records after the style arrays. With withStyles false (glyphs, morph edges)
  // new-style records are still read so the bit stream stays in step, but layers do not split.
  bool readRecords(BitReader& r, ShapeGeometry& shape, int shapeVersion, bool withStyles,
                   QString& error) {
    // fillBits and lineBits are the widths of the style-index fields, and they are reread after
    // every new-styles record.
    int fillBits = int(r.ub(4)), lineBits = int(r.ub(4));
    // Deltas add up; the pen stays where midpoints and sums of two coordinates cannot overflow.
    auto bound = [](qint64 v) { return qint32(std::clamp<qint64>(v, -kMaxCoord, kMaxCoord)); };
    qint32 x = 0, y = 0;
    quint16 f0 = 0, f1 = 0, ln = 0;
    // moved marks the next edge as starting a new subpath. It starts true, so the first edge
    // always opens one.
    bool moved = true;
    // layer points into shape.layers and is reset after each push_back, because growing the vector
    // can move its elements.
    ShapeLayer* layer = &shape.layers.back();
    qint64 edges = 0;
    // An index above the current style count becomes 0, meaning no style. For example, fill index
    // 7 with 3 fills reads as 0.
    auto clampIndex = [](quint32 v, size_t n) { return quint16(v <= n ? v : 0); };
    while (true) {
      if (r.failed()) {
        error = QStringLiteral("shape records run past the tag");
        return false;
      }
      if (r.ub(1) == 0) {
        const quint32 flags = r.ub(5);
        if (flags == 0) {  // end record, unless it was cut off
          if (r.failed()) {
            error = QStringLiteral("shape records run past the tag");
            return false;
          }
          break;
        }
        // Flag bits are 0x01 move-to, 0x02 and 0x04 the two fill indices, 0x08 the line index and
        // 0x10 new style arrays. The move-to position is absolute, not a delta.
        if (flags & 0x01) {
          const int n = int(r.ub(5));
          x = bound(r.sb(n));
          y = bound(r.sb(n));
          moved = true;
        }
        if (flags & 0x02) f0 = clampIndex(r.ub(fillBits), layer->fills.size());
        if (flags & 0x04) f1 = clampIndex(r.ub(fillBits), layer->fills.size());
        if (flags & 0x08) ln = clampIndex(r.ub(lineBits), layer->lines.size());
        // New style arrays start on a byte boundary, so the reader is aligned before reading them.
        if (flags & 0x10) {
          r.align();
          std::vector<FillStyle> fills;
          std::vector<LineStyle> lines;
          if (!readStyleArrays(r, fills, lines, shapeVersion)) {
            error = QStringLiteral("unreadable new styles in a shape");
            return false;
          }
          fillBits = int(r.ub(4));
          lineBits = int(r.ub(4));
          if (withStyles) {
            shape.layers.push_back(ShapeLayer{std::move(fills), std::move(lines), {}});
            layer = &shape.layers.back();
            // Indices the record does not set keep their numbers, clamped to the new arrays.
            if (!(flags & 0x02)) f0 = clampIndex(f0, layer->fills.size());
            if (!(flags & 0x04)) f1 = clampIndex(f1, layer->fills.size());
            if (!(flags & 0x08)) ln = clampIndex(ln, layer->lines.size());
          }
        }
        continue;
      }
      // Both the per-shape count and the movie-wide edgeTotal_ are checked before the edge is
      // stored. edgeTotal_ carries over between shapes, so a later shape can fail once earlier
      // ones have used up the movie's budget.
      if (++edges > Limits::kMaxEdgesPerShape || ++edgeTotal_ > Limits::kMaxEdgesPerMovie) {
        error = QStringLiteral("shape has too many edges");
        return false;
      }
      Edge e{};
      e.x0 = x;
      e.y0 = y;
      e.fill0 = f0;
      e.fill1 = f1;
      e.line = ln;
      e.afterMove = moved;
      moved = false;
      // For a straight edge, a general-line bit means both deltas follow; otherwise a vertical bit
      // chooses dy alone or dx alone. Delta width is the four-bit field plus 2, so 2 to 17 bits.
      const bool straight = r.ub(1);
      const int n = int(r.ub(4)) + 2;
      if (straight) {
        qint32 dx = 0, dy = 0;
        if (r.ub(1)) {
          dx = r.sb(n);
          dy = r.sb(n);
        } else if (r.ub(1)) {
          dy = r.sb(n);
        } else {
          dx = r.sb(n);
        }
        e.curve = false;
        e.x1 = bound(qint64(x) + dx);
        e.y1 = bound(qint64(y) + dy);
        // A straight edge stores its midpoint as control point, so morph blending can pair it with
        // a curve.
        e.cx = (e.x0 + e.x1) / 2;
        e.cy = (e.y0 + e.y1) / 2;
      } else {
        e.curve = true;
        // Curve deltas are chained: the control point is relative to the pen, and the anchor to
        // the control point. Pen 0,0 with deltas 10,0 then 10,20 gives control 10,0 and end 20,20.
        e.cx = bound(qint64(x) + r.sb(n));
        e.cy = bound(qint64(y) + r.sb(n));
        e.x1 = bound(qint64(e.cx) + r.sb(n));
        e.y1 = bound(qint64(e.cy) + r.sb(n));
      }
      if (r.failed()) continue;  // reported at the loop head
      x = e.x1;
      y = e.y1;
      layer->edges.push_back(e);
    }
    return true;
  }

  // Shape version follows the tag code, 1 to 4 for DefineShape to DefineShape4. Version 4 has a
  // second rectangle and a flags byte whose bit 0x04 selects non-zero filling. A shape that fails
  // to read is not defined and leaves a warning.
  void readShape(const Tag& tag) {
    BitReader r(tag.body);
    const int id = r.u16();
    const int version = tag.code == kDefineShape ? 1 : tag.code == kDefineShape2 ? 2
                        : tag.code == kDefineShape3 ? 3 : 4;
    r.rect();
    ShapeGeometry shape;
    if (version == 4) {
      r.rect();
      shape.nonZero = r.u8() & 0x04;
    }
    shape.layers.emplace_back();
    QString error;
    if (!readStyleArrays(r, shape.layers[0].fills, shape.layers[0].lines, version) ||
        !readRecords(r, shape, version, true, error)) {
      warn(QStringLiteral("shape %1 dropped: %2")
               .arg(id)
               .arg(error.isEmpty() ? QStringLiteral("unreadable styles") : error));
      return;
    }
    Character c;
    c.kind = CharacterKind::Shape;
    // Bitmap fills are clipped only against bitmaps already in characters, so a bitmap defined
    // later than this shape is not used to clip it.
    c.drawing = buildDrawing(shape, &movie_.characters);
    define(id, std::move(c));
  }

  // ---- Morph shapes ----

  bool readMorphFill(BitReader& r, MorphFill& f, bool v2) {
    // Works like readFillStyle, but each field that can change is read as a start and end pair,
    // and colours are always RGBA. Spread and interpolation apply only to the v2 tag; otherwise
    // both are 0.
    const int type = r.u8();
    if (type == 0x00) {
      f.start.kind = f.end.kind = FillStyle::Solid;
      f.start.color = r.rgba();
      f.end.color = r.rgba();
    } else if (type == 0x10 || type == 0x12 || type == 0x13) {
      const auto kind = type == 0x10 ? FillStyle::Linear : type == 0x12 ? FillStyle::Radial : FillStyle::Focal;
      f.start.kind = f.end.kind = kind;
      f.start.matrix = r.matrix();
      f.end.matrix = r.matrix();
      const int spread = int(r.ub(2)), interp = int(r.ub(2)), n = int(r.ub(4));
      f.start.spread = f.end.spread = v2 && spread != 3 ? spread : 0;
      f.start.linearRgb = f.end.linearRgb = v2 && interp == 1;
      for (int i = 0; i < n; ++i) {
        GradientStop a, b;
        a.ratio = r.u8();
        a.color = r.rgba();
        b.ratio = r.u8();
        b.color = r.rgba();
        f.start.stops.push_back(a);
        f.end.stops.push_back(b);
      }
      if (type == 0x13) {
        f.start.focal = std::clamp(float(r.s16()) / 256.f, -1.f, 1.f);
        f.end.focal = std::clamp(float(r.s16()) / 256.f, -1.f, 1.f);
      }
    } else if (type >= 0x40 && type <= 0x43) {
      f.start.kind = f.end.kind = FillStyle::Bitmap;
      f.start.bitmapId = f.end.bitmapId = r.u16();
      f.start.matrix = r.matrix();
      f.end.matrix = r.matrix();
      f.start.clipped = f.end.clipped = type & 1;
      f.start.smoothed = f.end.smoothed = !(type & 2) && movie_.version >= 8;
    } else {
      return false;
    }
    return !r.failed();
  }

  void readMorph(const Tag& tag) {
    BitReader r(tag.body);
    const bool v2 = tag.code == kDefineMorphShape2;
    const int id = r.u16();
    r.rect();
    r.rect();
    if (v2) {
      r.rect();
      r.rect();
      r.u8();
    }
    // offset counts from the byte after this field to the start of the EndEdges records.
    const quint32 offset = r.u32();
    const qsizetype afterOffset = r.pos();
    auto morph = std::make_shared<MorphDef>();
    auto fail = [&](const QString& why) { warn(QStringLiteral("morph %1 dropped: %2").arg(id).arg(why)); };
    const int nf = readCount(r, 2);
    // Each style takes at least two bytes, so an oversized count fails before anything is
    // allocated.
    if (qint64(nf) * 2 > r.remaining()) return fail(QStringLiteral("style count past the tag"));
    morph->fills.resize(size_t(nf));
    for (MorphFill& f : morph->fills)
      if (!readMorphFill(r, f, v2)) return fail(QStringLiteral("unreadable fill"));
    const int nl = readCount(r, 2);
    if (qint64(nl) * 2 > r.remaining()) return fail(QStringLiteral("style count past the tag"));
    morph->lines.resize(size_t(nl));
    for (MorphLine& l : morph->lines) {
      l.start.width = r.u16();
      l.end.width = r.u16();
      // For the v2 tag, caps, join and flags are read once into the start style and copied to the
      // end style, which keeps its own width.
      if (v2) {
        LineStyle& s = l.start;
        s.startCap = int(r.ub(2));
        s.join = int(r.ub(2));
        s.hasFill = r.ub(1);
        s.noHScale = r.ub(1);
        s.noVScale = r.ub(1);
        r.ub(1);
        r.ub(5);
        s.noClose = r.ub(1);
        s.endCap = int(r.ub(2));
        if (s.startCap == 3) s.startCap = 0;
        if (s.endCap == 3) s.endCap = 0;
        if (s.join == 3) s.join = 0;
        if (s.join == 2) s.miterLimit = std::max(1.f, float(r.u16()) / 256.f);
        const int w = l.end.width;
        l.end = s;
        l.end.width = w;
        // A line with a fill reads a morph fill instead of two colours, and continue skips the
        // colour reads below.
        if (s.hasFill) {
          MorphFill mf;
          if (!readMorphFill(r, mf, true)) return fail(QStringLiteral("unreadable line fill"));
          l.start.fill = mf.start;
          l.end.fill = mf.end;
          continue;
        }
      }
      l.start.color = r.rgba();
      l.end.color = r.rgba();
    }
    ShapeGeometry start;
    start.layers.emplace_back();
    // The start records are read against style arrays of the right size, so their style indices
    // survive clampIndex. The end layer has no styles, so its indices clamp to 0, and morphAt
    // takes styles from the start edges.
    start.layers[0].fills.resize(morph->fills.size());
    start.layers[0].lines.resize(morph->lines.size());
    QString error;
    // Records are read as shape version 3 with withStyles false, so a new-styles record is
    // consumed but does not split the edges into layers.
    if (!readRecords(r, start, 3, false, error)) return fail(error);
    // EndEdges start at the offset when it lies inside the tag, else right after StartEdges.
    const qint64 endAt = qint64(afterOffset) + offset;
    if (offset != 0 && endAt < r.size()) r.seek(qsizetype(endAt));
    ShapeGeometry end;
    end.layers.emplace_back();
    if (!readRecords(r, end, 3, false, error)) return fail(error);
    morph->startEdges = std::move(start.layers[0].edges);
    morph->endEdges = std::move(end.layers[0].edges);
    // The two lists are cut to the same length here because morphAt pairs them by index.
    if (morph->startEdges.size() != morph->endEdges.size()) {
      // Pair what pairs; a broken file loses its unpaired tail.
      const size_t n = std::min(morph->startEdges.size(), morph->endEdges.size());
      morph->startEdges.resize(n);
      morph->endEdges.resize(n);
      warn(QStringLiteral("morph %1: start and end edges differ in number").arg(id));
    }
    Character c;
    c.kind = CharacterKind::Morph;
    c.morph = morph;
    define(id, std::move(c));
  }

  // ---- Bitmaps ----

  void defineBitmap(int id, DecodedBitmap&& b) {
    // A null image only warns, and the id stays undefined.
    if (b.image.isNull()) {
      warn(QStringLiteral("bitmap %1 missing: %2").arg(id).arg(b.error));
      return;
    }
    // bitmapBytes_ is a running total across the whole movie, and it includes the image being
    // checked against the 256 MiB cap.
    bitmapBytes_ += b.image.sizeInBytes();
    if (bitmapBytes_ > kMaxBitmapBytes) {
      warn(QStringLiteral("bitmap %1 dropped: the movie's bitmaps take too much memory").arg(id));
      return;
    }
    Character c;
    c.kind = CharacterKind::Bitmap;
    c.bitmap = b.image;
    // Placed by itself, a bitmap shows at one pixel per 20 twips from the origin.
    ShapeGeometry g;
    g.layers.emplace_back();
    FillStyle f;
    f.kind = FillStyle::Bitmap;
    f.bitmapId = id;
    f.clipped = true;
    // A scale of 20 maps one image pixel to 20 twips, matching the rectangle of w by h twips
    // below.
    f.matrix = QTransform::fromScale(20, 20);
    g.layers[0].fills.push_back(f);
    const qint32 w = b.image.width() * 20, h = b.image.height() * 20;
    const qint32 pts[5][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
    // Four straight edges trace the image rectangle from the origin, the first one marked as
    // starting after a move.
    for (int i = 0; i < 4; ++i)
      g.layers[0].edges.push_back(Edge{pts[i][0], pts[i][1], 0, 0, pts[i + 1][0], pts[i + 1][1],
                                       false, i == 0, 0, 1, 0});
    define(id, std::move(c));
    // The drawing is built after define, so the clipping lookup in buildDrawing finds this bitmap.
    // The check skips the build when the id already held another character.
    Character& stored = movie_.characters[id];
    if (stored.kind == CharacterKind::Bitmap && stored.drawing == nullptr)
      stored.drawing = buildDrawing(g, &movie_.characters);
  }

  void readBitmap(const Tag& tag) {
    BitReader r(tag.body);
    const int id = r.u16();
    if (movie_.characters.count(id)) return;  // keep the first
    switch (tag.code) {
      case kDefineBits:
        // DefineBits uses the movie's JPEGTables body. DefineBitsJPEG2 carries its own tables, so
        // none are passed.
        defineBitmap(id, decodeJpegData(jpegTables_, r.rest()));
        break;
      case kDefineBitsJpeg2:
        defineBitmap(id, decodeJpegData({}, r.rest()));
        break;
      case kDefineBitsJpeg3:
      case kDefineBitsJpeg4: {
        const quint32 alphaOffset = r.u32();
        if (tag.code == kDefineBitsJpeg4) r.u16();  // deblocking: ignored
        // alphaOffset is the length of the image data, and the zlib alpha plane follows it.
        if (alphaOffset > quint32(r.remaining())) {
          warn(QStringLiteral("bitmap %1 missing: alpha offset past the tag").arg(id));
          return;
        }
        const QByteArray image = r.bytes(qsizetype(alphaOffset));
        defineBitmap(id, decodeJpegWithAlpha(image, r.rest()));
        break;
      }
      default:
        defineBitmap(id, decodeLossless(r.rest(), tag.code == kDefineBitsLossless2 ? 2 : 1));
        break;
    }
  }

  // ---- Fonts and text ----

  QPainterPath glyphPath(BitReader& r) {
    // Glyph outlines are read as version-1 records with one implicit fill style and non-zero
    // winding, and only the fill ops of the result are merged into one path. An unreadable glyph
    // gives an empty path.
    ShapeGeometry g;
    g.nonZero = true;
    g.layers.emplace_back();
    g.layers[0].fills.resize(1);  // the implicit fill 1
    QString error;
    if (!readRecords(r, g, 1, false, error)) return {};
    auto d = buildDrawing(g, nullptr);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const DrawOp& op : d->ops)
      if (!op.stroke) path.addPath(op.path);
    return path;
  }

  void readFont(const Tag& tag) {
    BitReader r(tag.body);
    const int id = r.u16();
    auto font = std::make_shared<FontDef>();
    // table is the position just after the id, and every glyph offset is made relative to it.
    const qsizetype table = r.pos();
    std::vector<quint32> offsets;
    if (tag.code == kDefineFont) {
      const quint16 first = r.u16();
      // DefineFont's first offset is also the table's length, so it counts the glyphs: first 6
      // means three glyphs. An odd first offset, or one past the tag, drops the font.
      const int n = first / 2;
      if (first % 2 || qint64(n) * 2 > r.remaining() + 2) {
        warn(QStringLiteral("font %1 dropped: bad offset table").arg(id));
        return;
      }
      if (n > 0) offsets.push_back(first);
      for (int i = 1; i < n; ++i) offsets.push_back(r.u16());
    } else {
      // em is the size of the glyph coordinate square: 20480 for DefineFont3 and 1024 otherwise.
      font->em = tag.code == kDefineFont3 ? 20480 : 1024;
      const int flags = r.u8();
      r.u8();  // language
      // The font name is skipped using its length byte.
      r.skip(r.u8());
      const int n = r.u16();
      // Flag bit 0x08 selects 32-bit offsets instead of 16-bit ones.
      const bool wide = flags & 0x08;
      if (qint64(n) * (wide ? 4 : 2) > r.remaining()) {
        warn(QStringLiteral("font %1 dropped: glyph count past the tag").arg(id));
        return;
      }
      const qsizetype tableStart = r.pos();
      for (int i = 0; i < n; ++i) offsets.push_back(wide ? r.u32() : r.u16());
      // These offsets count from the offset table itself, so the bytes between table and the table
      // start are added to match DefineFont's offsets.
      for (quint32& o : offsets) o += quint32(tableStart - table);
    }
    for (quint32 o : offsets) {
      const qint64 at = qint64(table) + o;
      Glyph g;
      // An offset past the body still pushes an empty glyph, so glyph indices stay in step with
      // the offset table.
      if (at < r.size()) {
        BitReader gr(tag.body.constData() + at, tag.body.size() - qsizetype(at));
        g.path = glyphPath(gr);
      }
      font->glyphs.push_back(std::move(g));
      // Reading stops once the glyph count passes the limit.
      if (font->glyphs.size() > size_t(Limits::kMaxGlyphs)) break;
    }
    Character c;
    c.kind = CharacterKind::Font;
    c.font = font;
    define(id, std::move(c));
  }

  void readText(const Tag& tag) {
    BitReader r(tag.body);
    const bool rgba = tag.code == kDefineText2;
    const int id = r.u16();
    r.rect();
    const QTransform textMatrix = r.matrix();
    // glyphBits and advanceBits are the bit widths of each glyph entry's index and advance.
    const int glyphBits = r.u8(), advanceBits = r.u8();
    auto drawing = std::make_shared<Drawing>();
    const FontDef* font = nullptr;
    double height = 0;
    QRgb color = 0xFF000000;
    double penX = 0, penY = 0;
    qint64 glyphCount = 0;
    // Each record starts with a flags byte, and 0 ends the records. Bit 0x08 brings font and
    // height, 0x04 colour, and 0x01 and 0x02 the pen position. Fields a record does not set carry
    // over from the previous one.
    while (!r.failed() && r.remaining() > 0) {
      const int flags = r.u8();
      if (flags == 0) break;
      if (flags & 0x08) {
        const Character* c = movie_.character(r.u16());
        // An id that is not a defined font clears the font, and the record's glyph entries are
        // then read but not drawn.
        font = c && c->kind == CharacterKind::Font ? c->font.get() : nullptr;
      }
      if (flags & 0x04) color = rgba ? r.rgba() : r.rgb();
      if (flags & 0x01) penX = r.s16();
      if (flags & 0x02) penY = r.s16();
      if (flags & 0x08) height = r.u16();
      const int n = r.u8();
      for (int i = 0; i < n && !r.failed(); ++i) {
        const quint32 index = r.ub(glyphBits);
        const int advance = r.sb(advanceBits);
        if (!font || index >= font->glyphs.size()) continue;
        // The glyph count and the drawing's element count are both capped. Hitting either ends
        // only the current record's glyph loop.
        if (++glyphCount > Limits::kMaxGlyphs || drawing->elements > Limits::kMaxPathElementsPerText) {
          warn(QStringLiteral("text %1 cut short: too many glyphs").arg(id));
          break;
        }
        const QPainterPath& glyph = font->glyphs[index].path;
        if (!glyph.isEmpty()) {
          // Glyph coordinates are scaled by height over em, then offset by the pen and mapped
          // through the text matrix. For example, height 240 with em 1024 scales by about 0.234.
          const double s = height / font->em;
          const QTransform t = QTransform(s, 0, 0, s, penX, penY) * textMatrix;
          DrawOp op;
          op.path = t.map(glyph);
          op.path.setFillRule(Qt::WindingFill);
          op.fill.kind = FillStyle::Solid;
          op.fill.color = color;
          drawing->elements += op.path.elementCount();
          drawing->bounds |= op.path.boundingRect();
          drawing->ops.push_back(std::move(op));
        }
        penX += advance;
      }
      // Each record ends on a byte boundary after its bit-packed glyph entries.
      r.align();
    }
    Character c;
    c.kind = CharacterKind::Text;
    c.drawing = drawing;
    define(id, std::move(c));
  }

  // ---- Timeline tags ----

  PlaceTag readPlace(const Tag& tag) {
    BitReader r(tag.body);
    PlaceTag p;
    // PlaceObject has fixed fields, and its colour transform is read only when bytes remain after
    // the matrix.
    if (tag.code == kPlaceObject) {
      p.character = r.u16();
      p.depth = r.u16();
      p.matrix = r.matrix();
      if (r.remaining() > 0) p.cxform = r.cxform(false);
      return p;
    }
    const int flags = r.u8();
    // First-byte flags are 0x01 move, 0x02 character, 0x04 matrix, 0x08 colour transform, 0x10
    // ratio, 0x20 name and 0x40 clip depth. PlaceObject3 adds a second flags byte; for
    // PlaceObject2 it counts as 0.
    const int flags2 = tag.code == kPlaceObject2 ? 0 : r.u8();
    p.depth = r.u16();
    p.move = flags & 0x01;
    // A class-name string is read past when flags2 has 0x08, or has 0x10 and no character is
    // given.
    if ((flags2 & 0x08) || ((flags2 & 0x10) && !(flags & 0x02))) r.string(movie_.version);
    if (flags & 0x02) p.character = r.u16();
    if (flags & 0x04) p.matrix = r.matrix();
    if (flags & 0x08) p.cxform = r.cxform(true);
    if (flags & 0x10) p.ratio = r.u16();
    if (flags & 0x20) p.name = r.string(movie_.version);
    if (flags & 0x40) p.clipDepth = r.u16();
    if (r.failed()) return p;  // fields read so far stand (checked by the caller)
    if (flags2 & 0x01) {
      const int n = r.u8();
      for (int i = 0; i < n && !r.failed(); ++i) {
        const int id = r.u8();
        // Gives each filter id's body length in bytes. -1 and -2 mark lengths worked out from
        // counts read from the tag; for -1 with count 3, 5 * 3 + 19 = 34 bytes are skipped.
        static const int kSizes[] = {23, 9, 15, 27, -1, -2, 80, -1};
        if (id > 7) return p;  // unknown filter: the rest of the tag is ignored
        int size = kSizes[id];
        if (size == -1) {
          const int count = r.u8();
          size = 5 * count + 19;
        } else if (size == -2) {
          const int cols = r.u8(), rows = r.u8();
          size = 13 + 4 * cols * rows;
        }
        r.skip(size);
      }
    }
    if (flags2 & 0x02) r.u8();  // blend modes draw as normal
    // The byte under flags2 bit 0x04 is read past.
    if (flags2 & 0x04) r.u8();
    // Visibility is read only from version 11, and only when a byte remains.
    if ((flags2 & 0x20) && movie_.version >= 11 && r.remaining() > 0) p.visible = r.u8() != 0;
    return p;
  }

  // Reads a timeline's control tags; definitions are taken only on the main timeline.
  void readTimeline(BitReader& r, Timeline& tl, bool root, int depth) {
    // frame collects tags until ShowFrame pushes it. A FrameLabel names the index of the frame
    // being built, so a label before the first ShowFrame names frame 0.
    Tag tag;
    Frame frame;
    bool truncated = false;
    bool sawLabel = false;
    std::map<QString, int> sceneLabels;
    bool ended = false;
    // A tag cut off by the end of the data ends the loop just as End would.
    while (nextTag(r, tag, truncated)) {
      if (tag.code == kEnd) {
        ended = true;
        break;
      }
      switch (tag.code) {
        case kShowFrame:
          tl.frames.push_back(std::move(frame));
          frame = Frame{};
          break;
        case kPlaceObject:
        case kPlaceObject2:
        case kPlaceObject3:
        case kPlaceObject4: {
          Tag t = tag;
          // PlaceObject4 is read like PlaceObject3. The change is made on a copy, so tag keeps its
          // code.
          if (t.code == kPlaceObject4) t.code = kPlaceObject3;
          PlaceTag p = readPlace(t);
          // A character placed before its definition stays missing at that placement.
          if (root && p.character && !movie_.characters.count(*p.character)) {
            // A new placement of an undefined character is dropped with a warning. A move keeps
            // its other fields but loses the character.
            if (!p.move) {
              warn(QStringLiteral("character %1 placed before it is defined").arg(*p.character));
              break;
            }
            p.character.reset();
          }
          // Placements at depth 0 are dropped.
          if (p.depth > 0) frame.tags.push_back(p);
          break;
        }
        case kRemoveObject:
        case kRemoveObject2: {
          BitReader b(tag.body);
          if (tag.code == kRemoveObject) b.u16();
          const int d = b.u16();
          if (!b.failed()) frame.tags.push_back(RemoveTag{d});
          break;
        }
        case kDoAction:
          // Action bodies are kept only for movies not marked as ActionScript 3.
          if (!movie_.actionScript3) frame.actions.push_back(tag.body);
          break;
        case kFrameLabel: {
          BitReader b(tag.body);
          // Labels are lower-cased. emplace keeps the first frame for a repeated name.
          tl.labels.emplace(b.string(movie_.version).toLower(), int(tl.frames.size()));
          sawLabel = true;
          break;
        }
        case kDefineSceneAndFrameLabelData:
          if (root) readSceneLabels(tag, sceneLabels);
          break;
        default:
          if (root) readDefinition(tag, depth);
          break;
      }
    }
    if (truncated) warn(QStringLiteral("a tag runs past the end of the data"));
    if (!ended && root) warn(QStringLiteral("the movie has no End tag"));
    // A last frame without its ShowFrame still shows what it placed.
    if (!frame.tags.empty() || !frame.actions.empty()) tl.frames.push_back(std::move(frame));
    // Scene label data is used only when the timeline has no FrameLabel tag.
    if (!sawLabel) tl.labels = std::move(sceneLabels);
  }

  // Numbers are stored seven bits per byte, low bits first, up to five bytes, and a set top bit
  // means another byte follows: 0x85 0x01 gives 5 + 128 = 133. Scene entries are read and
  // discarded. Frame labels map lower-cased names to frames capped at 65535.
  void readSceneLabels(const Tag& tag, std::map<QString, int>& labels) {
    BitReader r(tag.body);
    auto encoded = [&r]() {
      quint32 v = 0;
      for (int i = 0; i < 5; ++i) {
        const quint8 b = r.u8();
        v |= quint32(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) break;
      }
      return v;
    };
    const quint32 scenes = encoded();
    for (quint32 i = 0; i < scenes && !r.failed(); ++i) {
      encoded();
      r.string(movie_.version);
    }
    const quint32 count = encoded();
    for (quint32 i = 0; i < count && !r.failed(); ++i) {
      const quint32 frame = encoded();
      const QString name = r.string(movie_.version);
      if (!r.failed()) labels.emplace(name.toLower(), int(std::min<quint32>(frame, 65535)));
    }
  }

  // The sprite timeline is read with root false, so definitions inside it are ignored. depth is
  // passed on one level deeper.
  void readSprite(const Tag& tag, int depth) {
    BitReader r(tag.body);
    const int id = r.u16();
    r.u16();  // declared frame count: frames are counted by ShowFrame
    if (r.failed()) return;
    auto sprite = std::make_shared<SpriteDef>();
    readTimeline(r, sprite->timeline, false, depth + 1);
    Character c;
    c.kind = CharacterKind::Sprite;
    c.sprite = sprite;
    define(id, std::move(c));
  }

  // Shapes, morphs, fonts, text and sprites check alreadyDefined first, so the first definition of
  // an id wins. readBitmap makes the same check itself.
  void readDefinition(const Tag& tag, int depth) {
    switch (tag.code) {
      case kSetBackgroundColor: {
        BitReader b(tag.body);
        const QRgb c = b.rgb();
        if (!b.failed()) movie_.background = c;
        break;
      }
      case kFileAttributes: {
        BitReader b(tag.body);
        // ActionScript 3 movies: the timeline plays, every script is ignored.
        movie_.actionScript3 = b.u32() & 0x08;
        break;
      }
      case kDefineShape:
      case kDefineShape2:
      case kDefineShape3:
      case kDefineShape4:
        if (!alreadyDefined(tag)) readShape(tag);
        break;
      case kDefineMorphShape:
      case kDefineMorphShape2:
        if (!alreadyDefined(tag)) readMorph(tag);
        break;
      case kJpegTables:
        // Only the first JPEGTables body is kept. Later ones are ignored.
        if (jpegTables_.isEmpty()) jpegTables_ = tag.body;
        break;
      case kDefineBits:
      case kDefineBitsJpeg2:
      case kDefineBitsJpeg3:
      case kDefineBitsJpeg4:
      case kDefineBitsLossless:
      case kDefineBitsLossless2:
        readBitmap(tag);
        break;
      case kDefineFont:
      case kDefineFont2:
      case kDefineFont3:
        if (!alreadyDefined(tag)) readFont(tag);
        break;
      case kDefineText:
      case kDefineText2:
        if (!alreadyDefined(tag)) readText(tag);
        break;
      case kDefineSprite:
        if (!alreadyDefined(tag)) readSprite(tag, depth);
        break;
      default:
        break;  // sounds, buttons, video, editable text, scripts...: skipped by length
    }
  }

 private:
  // kMaxBitmapBytes caps decoded bitmap memory for the whole movie. kMaxCoord keeps pen
  // coordinates within ±2^29 twips, so the sum of two still fits in qint32.
  static constexpr qint64 kMaxBitmapBytes = 256ll * 1024 * 1024;
  static constexpr qint64 kMaxCoord = qint64(1) << 29;

  // Reads the id from the first two body bytes, little-endian. A body too short to hold an id
  // counts as defined, so the tag is skipped.
  bool alreadyDefined(const Tag& tag) {
    if (tag.body.size() < 2) return true;
    const int id = quint8(tag.body[0]) | quint8(tag.body[1]) << 8;
    return movie_.characters.count(id) != 0;
  }
  // emplace leaves any character already stored under id in place.
  void define(int id, Character&& c) { movie_.characters.emplace(id, std::move(c)); }

  Movie& movie_;
  QByteArray jpegTables_;
  qint64 edgeTotal_ = 0;
  qint64 bitmapBytes_ = 0;
};

}  // namespace

// Only the three-byte signature is checked.
bool looksLikeSwf(const QByteArray& head) {
  return head.startsWith("FWS") || head.startsWith("CWS") || head.startsWith("ZWS");
}

// The 8-byte header is the signature, a version byte and a little-endian length of the whole
// uncompressed file, so the body is fileLength - 8 bytes: length 1000 gives a 992-byte body. A
// short or damaged body is still parsed as far as it goes, with the error kept.
LoadResult loadMovie(const QByteArray& bytes) {
  LoadResult result;
  if (!looksLikeSwf(bytes) || bytes.size() < 8) {
    result.error = QStringLiteral("not a Flash movie");
    return result;
  }
  const char kind = bytes[0];
  const int version = quint8(bytes[3]);
  const quint32 fileLength = quint32(quint8(bytes[4])) | quint32(quint8(bytes[5])) << 8 |
                             quint32(quint8(bytes[6])) << 16 | quint32(quint8(bytes[7])) << 24;
  if (version == 0) {
    result.error = QStringLiteral("movie version 0");
    return result;
  }
  if (fileLength < 8 || qint64(fileLength) - 8 > Limits::kMaxBodyBytes) {
    result.error = QStringLiteral("movie length %1 out of range").arg(fileLength);
    return result;
  }
  const qsizetype bodyLength = qsizetype(fileLength - 8);
  QString error;
  QByteArray body;
  if (kind == 'F') {
    // An uncompressed body is cut to the declared length, and any extra bytes after it are
    // ignored.
    body = bytes.mid(8, bodyLength);
    if (body.size() < bodyLength) error = QStringLiteral("the movie is truncated");
  } else if (kind == 'C') {
    // Inflation stops at the declared body length. When the inflater reported no error but the
    // body is short, truncation is reported instead.
    Inflated in = inflateZlib(bytes.constData() + 8, bytes.size() - 8, bodyLength);
    body = std::move(in.bytes);
    if (body.size() < bodyLength) error = in.error.isEmpty() ? QStringLiteral("the movie is truncated") : in.error;
  } else {
    // A ZWS file needs its 12-byte header plus 5 property bytes. The compressed data follows the
    // properties at offset 17.
    if (bytes.size() < 17) {
      result.error = QStringLiteral("LZMA movie too short");
      return result;
    }
    Inflated in = inflateLzma(bytes.constData() + 12, bytes.constData() + 17, bytes.size() - 17, bodyLength);
    body = std::move(in.bytes);
    error = in.error;
  }

  auto movie = std::make_shared<Movie>();
  movie->version = version;
  BitReader r(body);
  const QRect stage = r.rect();
  const int rate = r.u16();
  movie->headerFrameCount = r.u16();
  if (r.failed()) {
    result.error = error.isEmpty() ? QStringLiteral("the movie header is truncated") : error;
    return result;
  }
  // A stage with no area falls back to 550 x 400 pixels in twips. The frame rate is 8.8 fixed
  // point clamped to 1..120, so 0x0C00 gives 12.
  movie->stage = stage.width() > 0 && stage.height() > 0 ? stage : QRect(0, 0, 550 * 20, 400 * 20);
  movie->frameRate = std::clamp(rate / 256.0, 1.0, 120.0);
  Parser parser(*movie);
  parser.readTimeline(r, movie->root, true, 0);
  // With no load error, the first warning becomes the reported error, while the movie is still
  // returned.
  if (error.isEmpty() && !movie->warnings.isEmpty()) error = movie->warnings.first();
  if (!movie->actionScript3) {
    // The script side reads the same inflated body, handed over as a plain movie.
    QByteArray plain = bytes.left(8);
    // Only the signature letter changes to 'F'. The length field still gives the full uncompressed
    // length, and body follows the 8 header bytes.
    plain[0] = 'F';
    plain.append(body);
    avm1::DescriptionResult scripts = avm1::readMovieDescription(plain);
    if (scripts.movie && avm1::hasScripts(*scripts.movie))
      movie->scripts = std::make_shared<const avm1::MovieDescription>(std::move(*scripts.movie));
  }
  result.movie = std::move(movie);
  result.error = error;
  return result;
}

LoadResult loadMovieFile(const QString& path) {
  // Only a regular file: a FIFO opened for reading would wait for a writer for ever.
  if (!QFileInfo(path).isFile()) return {nullptr, QStringLiteral("%1 is not a regular file").arg(path)};
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {nullptr, QStringLiteral("cannot open %1").arg(path)};
  // A compressed movie is at most as long as... anything; cap the read so a huge file is refused.
  if (f.size() > Limits::kMaxBodyBytes + 1024) return {nullptr, QStringLiteral("%1 is too large").arg(path)};
  // readAll reads the whole file, whose size has just been capped above.
  return loadMovie(f.readAll());
}

}  // namespace kc::swf
