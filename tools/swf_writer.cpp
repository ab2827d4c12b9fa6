/*
 * Builds Flash (SWF) movie files byte by byte. A BitWriter packs bit fields from the most
 * significant bit and writes multi-byte numbers little-endian. Helpers on top of it encode
 * rectangles, matrices, colour transforms, styles and shape edge records. Shape, Actions and
 * TagStream collect drawing records, action bytecode and tags in the order they are called, and
 * each showFrame counts a frame. MovieWriter's definition methods append their tags the same way,
 * and finish wraps the tag bytes in the file header, compressed or not. Assembler turns a text
 * listing of actions into bytecode, patching jump offsets only after every label is known.
 */
#include "tools/swf_writer.h"

#include <QBuffer>
#include <QHash>
#include <QStringList>
#include <QImageWriter>

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

namespace kc::swfw {
namespace {

// Bits written from the most significant bit of each byte, as the reader expects.
class BitWriter {
 public:
  // Writes the lowest `bits` bits of value, highest first, and starts a new zero byte whenever the
  // bit position wraps to 0. Example: ub(5, 3) on an empty writer appends one byte, sets 0x80 and
  // 0x20 to give 0xA0, and leaves bit_ at 3.
  void ub(quint32 value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (bit_ == 0) out_.append('\0');
      if ((value >> i) & 1u) out_[out_.size() - 1] = char(quint8(out_.back()) | (0x80 >> bit_));
      bit_ = (bit_ + 1) % 8;
    }
  }
  // Masking to `bits` bits stores a negative value as two's complement in that width, so sb(-1, 3)
  // writes 111. The 32-bit case is special because 1u << 32 is undefined.
  void sb(qint32 value, int bits) { ub(quint32(value) & (bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1)), bits); }
  // Only resets the bit position: the partly filled byte keeps zero padding, and the next write
  // starts a fresh byte.
  void align() { bit_ = 0; }
  // Aligns first, so a byte field always starts on a byte boundary even after bit fields.
  void u8(int v) { align(); out_.append(char(v & 0xFF)); }
  void u16(int v) { u8(v); u8(v >> 8); }
  void u32(quint32 v) { u16(int(v & 0xFFFF)); u16(int(v >> 16)); }
  void bytes(const QByteArray& b) { align(); out_.append(b); }
  // UTF-8 text followed by a zero terminator.
  void string(const QString& s) { bytes(s.toUtf8()); u8(0); }
  const QByteArray& data() const { return out_; }

 private:
  // The bytes written so far; the last byte may still be receiving bits.
  QByteArray out_;
  // Next bit to fill in the last byte, 0 to 7; 0 means the next ub appends a new byte.
  int bit_ = 0;
};

// Bits needed to hold v as a signed field.
int signedBits(qint64 v) {
  // The smallest n with -2^(n-1) <= v < 2^(n-1), at least 1 and at most 32. Examples: 3 and -4
  // both need 3 bits, 4 needs 4, and 0 needs 1.
  int n = 1;
  while (n < 32 && !(v >= -(qint64(1) << (n - 1)) && v < (qint64(1) << (n - 1)))) ++n;
  return n;
}
// Position of the highest set bit, so 0 needs 0 bits and 5 needs 3.
int unsignedBits(quint32 v) {
  int n = 0;
  while (n < 32 && (v >> n) != 0) ++n;
  return n;
}

// Writes a RECT in twips: a 5-bit width shared by all four signed values, padded to whole bytes on
// both sides. The far edges are left + width and top + height, not QRect's right() and bottom(),
// which are one less. Example: QRect(0, 0, 8000, 6000) writes xmax 8000, and 15 bits per field
// because 8000 needs 15 signed bits.
void writeRect(BitWriter& w, const QRect& twips) {
  const int xmin = twips.left(), xmax = twips.left() + twips.width();
  const int ymin = twips.top(), ymax = twips.top() + twips.height();
  int n = std::max({signedBits(xmin), signedBits(xmax), signedBits(ymin), signedBits(ymax)});
  w.align();
  w.ub(quint32(n), 5);
  w.sb(xmin, n);
  w.sb(xmax, n);
  w.sb(ymin, n);
  w.sb(ymax, n);
  w.align();
}

// 16.16 fixed point: 1.5 becomes 98304.
qint32 fixed16(double v) { return qint32(std::lround(v * 65536.0)); }

void writeMatrix(BitWriter& w, const Matrix& m) {
  w.align();
  // The scale pair is written only when it differs from 1 and the rotate/skew pair only when it is
  // not 0; when a flag is clear the reader assumes those defaults.
  const bool hasScale = m.a != 1 || m.d != 1;
  w.ub(hasScale, 1);
  if (hasScale) {
    const qint32 a = fixed16(m.a), d = fixed16(m.d);
    const int n = std::max(signedBits(a), signedBits(d));
    w.ub(quint32(n), 5);
    w.sb(a, n);
    w.sb(d, n);
  }
  const bool hasRotate = m.b != 0 || m.c != 0;
  w.ub(hasRotate, 1);
  if (hasRotate) {
    const qint32 b = fixed16(m.b), c = fixed16(m.c);
    const int n = std::max(signedBits(b), signedBits(c));
    w.ub(quint32(n), 5);
    w.sb(b, n);
    w.sb(c, n);
  }
  // The translation field is always present. With both values 0 its width is 0, and ub and sb then
  // write nothing. Example: tx 100 and ty -20 need 8 and 6 bits, so both are written in 8.
  const int n = (m.tx == 0 && m.ty == 0) ? 0 : std::max(signedBits(m.tx), signedBits(m.ty));
  w.ub(quint32(n), 5);
  w.sb(m.tx, n);
  w.sb(m.ty, n);
  w.align();
}

// Multipliers are compared against 256 as the identity and additions against 0. Each part is
// written only when some channel differs. withAlpha leaves the fourth channel out entirely, as in
// PlaceObject's transform. n starts at 1, so the 4-bit width is never 0 even when neither part is
// written.
void writeCxform(BitWriter& w, const ColorTransform& c, bool withAlpha) {
  w.align();
  const bool hasMul = c.mulR != 256 || c.mulG != 256 || c.mulB != 256 || (withAlpha && c.mulA != 256);
  const bool hasAdd = c.addR || c.addG || c.addB || (withAlpha && c.addA);
  int n = 1;
  const int mul[] = {c.mulR, c.mulG, c.mulB, c.mulA};
  const int add[] = {c.addR, c.addG, c.addB, c.addA};
  const int channels = withAlpha ? 4 : 3;
  for (int i = 0; i < channels; ++i) {
    if (hasMul) n = std::max(n, signedBits(mul[i]));
    if (hasAdd) n = std::max(n, signedBits(add[i]));
  }
  // The add flag comes before the mul flag in the bit order, although the multipliers are written
  // before the additions.
  w.ub(hasAdd, 1);
  w.ub(hasMul, 1);
  w.ub(quint32(n), 4);
  if (hasMul)
    for (int i = 0; i < channels; ++i) w.sb(mul[i], n);
  if (hasAdd)
    for (int i = 0; i < channels; ++i) w.sb(add[i], n);
  w.align();
}

// RGB, or RGBA when alpha is set, one byte per channel.
void writeColor(BitWriter& w, QColor c, bool alpha) {
  w.u8(c.red());
  w.u8(c.green());
  w.u8(c.blue());
  if (alpha) w.u8(c.alpha());
}

// From shape version 2, a count of 255 or more is written as 0xFF followed by a 16-bit count.
// Exactly 255 takes that form too, because a lone 0xFF byte would be read as the escape. Version 1
// clamps the count to 255. Example: 300 fills at version 2 give FF 2C 01.
void writeCount(BitWriter& w, size_t n, int shapeVersion) {
  if (n >= 0xFF && shapeVersion >= 2) {
    w.u8(0xFF);
    w.u16(int(n));
  } else {
    w.u8(int(std::min<size_t>(n, 0xFF)));
  }
}

void writeGradientHeader(BitWriter& w, const FillStyle& f) {
  // Spread mode in the top two bits, interpolation in the next two, stop count in the low four,
  // clamped to 15. The stop loops also stop after 15 so the count matches.
  w.u8((f.spread & 3) << 6 | (f.interpolation & 3) << 4 | int(std::min<size_t>(f.stops.size(), 15)));
}

void writeFillStyle(BitWriter& w, const FillStyle& f, int version) {
  // Colours carry alpha from shape version 3 on.
  const bool alpha = version >= 3;
  w.u8(f.type);
  switch (f.type) {
    case FillStyle::Solid:
      writeColor(w, f.color, alpha);
      break;
    case FillStyle::Linear:
    case FillStyle::Radial:
    case FillStyle::Focal:
      writeMatrix(w, f.matrix);
      writeGradientHeader(w, f);
      for (size_t i = 0; i < f.stops.size() && i < 15; ++i) {
        w.u8(f.stops[i].ratio);
        writeColor(w, f.stops[i].color, alpha);
      }
      // Focal point as signed 8.8 fixed point kept to 16 bits: -0.5 becomes -128, written as
      // 0xFF80.
      if (f.type == FillStyle::Focal) w.u16(int(std::lround(f.focalPoint * 256)) & 0xFFFF);
      break;
    // Any other type is treated as a bitmap fill: the bitmap id, then its matrix.
    default:
      w.u16(f.bitmapId);
      writeMatrix(w, f.matrix);
      break;
  }
}

void writeLineStyle(BitWriter& w, const LineStyle& l, int version) {
  w.u16(l.width);
  // Before version 4 a line style is just a width and a colour.
  if (version < 4) {
    writeColor(w, l.color, version >= 3);
    return;
  }
  // The version 4 flags fill exactly 16 bits (cap 2, join 2, has-fill 1, three scale and hint
  // bits, 5 reserved, no-close 1, end cap 2), so the byte fields that follow stay aligned.
  w.align();
  w.ub(quint32(l.startCap), 2);
  w.ub(quint32(l.join), 2);
  w.ub(l.fill.has_value(), 1);
  w.ub(l.noHScale, 1);
  w.ub(l.noVScale, 1);
  w.ub(l.pixelHinting, 1);
  w.ub(0, 5);
  w.ub(l.noClose, 1);
  w.ub(quint32(l.endCap), 2);
  // The miter limit is present only for join style 2, as 8.8 fixed point.
  if (l.join == 2) w.u16(int(std::lround(l.miterLimit * 256)));
  // A fill style replaces the colour; without one the colour is always RGBA here.
  if (l.fill)
    writeFillStyle(w, *l.fill, 4);
  else
    writeColor(w, l.color, true);
}

void writeStyleArrays(BitWriter& w, const std::vector<FillStyle>& fills,
                      const std::vector<LineStyle>& lines, int version) {
  writeCount(w, fills.size(), version);
  for (const FillStyle& f : fills) writeFillStyle(w, f, version);
  writeCount(w, lines.size(), version);
  for (const LineStyle& l : lines) writeLineStyle(w, l, version);
}

// Declared ahead because writeRecords uses both and they are defined after it.
void writeLine(BitWriter& w, QPoint to, QPoint& pen);
void writeCurve(BitWriter& w, QPoint control, QPoint anchor, QPoint& pen, int level);

// The records of a shape after its style arrays (or the bare SHAPE of glyphs and morphs).
// numFills/numLines size the index fields of the first layer.
void writeRecords(BitWriter& w, const Shape& s, size_t numFills, size_t numLines, int version) {
  // Index fields are as wide as the style counts need: 3 fills give 2 bits. With no line styles
  // the width is 0, and a line index then writes no bits.
  int fillBits = unsignedBits(quint32(numFills)), lineBits = unsignedBits(quint32(numLines));
  w.align();
  w.ub(quint32(fillBits), 4);
  w.ub(quint32(lineBits), 4);
  QPoint pen(0, 0);
  for (const Shape::Record& r : s.records) {
    if (r.kind == Shape::Record::Style) {
      // The leading 0 marks a style-change record rather than an edge.
      w.ub(0, 1);
      w.ub(r.hasNewStyles, 1);
      w.ub(r.ln.has_value(), 1);
      w.ub(r.f1.has_value(), 1);
      w.ub(r.f0.has_value(), 1);
      w.ub(r.move.has_value(), 1);
      // A move is absolute, so the pen jumps there and later edge deltas are measured from it.
      if (r.move) {
        const int n = std::max(signedBits(r.move->x()), signedBits(r.move->y()));
        w.ub(quint32(n), 5);
        w.sb(r.move->x(), n);
        w.sb(r.move->y(), n);
        pen = *r.move;
      }
      if (r.f0) w.ub(quint32(*r.f0), fillBits);
      if (r.f1) w.ub(quint32(*r.f1), fillBits);
      if (r.ln) w.ub(quint32(*r.ln), lineBits);
      // After new style arrays, later index fields use the new counts, and those widths go into
      // the stream right after the arrays.
      if (r.hasNewStyles) {
        writeStyleArrays(w, r.newFills, r.newLines, version);
        fillBits = unsignedBits(quint32(r.newFills.size()));
        lineBits = unsignedBits(quint32(r.newLines.size()));
        w.ub(quint32(fillBits), 4);
        w.ub(quint32(lineBits), 4);
      }
    } else if (r.kind == Shape::Record::Line) {
      // Edge deltas hold at most 17 bits: a longer line is written in pieces.
      const qint64 fullX = qint64(r.anchor.x()) - pen.x(), fullY = qint64(r.anchor.y()) - pen.y();
      // One piece per 65535 twips of the larger delta, rounded up, because 65535 is the largest
      // value 17 signed bits hold. Example: a 150000-twip line gives (150000 + 65534) / 65535 = 3
      // pieces of about 50000. The intermediate points are taken from the start point, so rounding
      // does not build up.
      const qint64 pieces = std::max<qint64>(1, (std::max(std::abs(fullX), std::abs(fullY)) + 65534) / 65535);
      const QPoint start = pen;
      for (qint64 i = 1; i < pieces; ++i)
        writeLine(w, QPoint(int(start.x() + fullX * i / pieces), int(start.y() + fullY * i / pieces)), pen);
      // The last piece always ends exactly on the requested anchor.
      writeLine(w, r.anchor, pen);
    } else if (r.kind == Shape::Record::Curve) {
      writeCurve(w, r.control, r.anchor, pen, 0);
    }
  }
  // An edge flag of 0 followed by five clear flags, read as the end of the shape.
  w.ub(0, 6);  // end record
  w.align();
}

// One straight edge from the pen (short enough for 17-bit deltas).
void writeLine(BitWriter& w, QPoint to, QPoint& pen) {
  // The width is at least 2 because the 4-bit field stores n - 2, which caps deltas at 17 bits.
  // Both deltas are written only when both are non-zero. Otherwise one flag says whether the line
  // is vertical and a single delta follows, so a zero-length line comes out as vertical with delta
  // 0.
  const int dx = to.x() - pen.x(), dy = to.y() - pen.y();
  const int n = std::max({signedBits(dx), signedBits(dy), 2});
  w.ub(1, 1);
  w.ub(1, 1);
  w.ub(quint32(n - 2), 4);
  if (dx != 0 && dy != 0) {
    w.ub(1, 1);
    w.sb(dx, n);
    w.sb(dy, n);
  } else {
    w.ub(0, 1);
    w.ub(dx == 0, 1);
    w.sb(dx == 0 ? dy : dx, n);
  }
  pen = to;
}

// A curve, halved until its deltas fit 17 bits.
void writeCurve(BitWriter& w, QPoint control, QPoint anchor, QPoint& pen, int level) {
  // The control delta is taken from the pen, and the anchor delta from the control point, not from
  // the pen.
  const qint64 cx = qint64(control.x()) - pen.x(), cy = qint64(control.y()) - pen.y();
  const qint64 ax = qint64(anchor.x()) - control.x(), ay = qint64(anchor.y()) - control.y();
  // Oversized curves are split at their midpoint. c1 and c2 halve the two control legs, and mid
  // halves c1–c2, which lies on the curve. Both halves use that same integer mid, so they join
  // exactly. Recursion stops after 24 levels.
  if (std::max({std::abs(cx), std::abs(cy), std::abs(ax), std::abs(ay)}) > 65535 && level < 24) {
    const QPoint p0 = pen;
    const QPoint c1((p0.x() + qint64(control.x())) / 2, (p0.y() + qint64(control.y())) / 2);
    const QPoint c2((qint64(control.x()) + anchor.x()) / 2, (qint64(control.y()) + anchor.y()) / 2);
    const QPoint mid((qint64(c1.x()) + c2.x()) / 2, (qint64(c1.y()) + c2.y()) / 2);
    writeCurve(w, c1, mid, pen, level + 1);
    writeCurve(w, c2, anchor, pen, level + 1);
    return;
  }
  // Same layout as a straight edge, but the second flag is 0 for a curve and all four deltas share
  // one width.
  const int n = std::max({signedBits(cx), signedBits(cy), signedBits(ax), signedBits(ay), 2});
  w.ub(1, 1);
  w.ub(0, 1);
  w.ub(quint32(n - 2), 4);
  w.sb(qint32(cx), n);
  w.sb(qint32(cy), n);
  w.sb(qint32(ax), n);
  w.sb(qint32(ay), n);
  pen = anchor;
}

QByteArray zlibCompress(const QByteArray& in) {
  // compressBound gives the largest size compress2 can need; the buffer is then cut to the size
  // actually written, at level 9.
  uLongf size = compressBound(uLong(in.size()));
  QByteArray out(qsizetype(size), '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(in.constData()), uLong(in.size()), 9);
  out.resize(qsizetype(size));
  return out;
}

// Raw LZMA1 with the SWF framing: compressed size, the 5 property bytes, the data.
QByteArray lzmaCompress(const QByteArray& in) {
  lzma_options_lzma opt;
  lzma_lzma_preset(&opt, 6);
  // A 1 MiB dictionary instead of the preset's.
  opt.dict_size = 1u << 20;
  lzma_stream strm = LZMA_STREAM_INIT;
  if (lzma_alone_encoder(&strm, &opt) != LZMA_OK) return {};
  // Assumes the output fits in one and a half times the input plus 4096 bytes; the loop runs until
  // the encoder stops returning LZMA_OK.
  QByteArray out(qsizetype(in.size() + in.size() / 2 + 4096), '\0');
  strm.next_in = reinterpret_cast<const uint8_t*>(in.constData());
  strm.avail_in = size_t(in.size());
  strm.next_out = reinterpret_cast<uint8_t*>(out.data());
  strm.avail_out = size_t(out.size());
  lzma_ret r;
  do {
    r = lzma_code(&strm, LZMA_FINISH);
  } while (r == LZMA_OK);
  const size_t produced = size_t(out.size()) - strm.avail_out;
  lzma_end(&strm);
  if (r != LZMA_STREAM_END || produced < 13) return {};
  // .lzma: 5 property bytes, 8-byte size, data (with an end marker, as the size was unknown).
  QByteArray result;
  const quint32 dataSize = quint32(produced - 13);
  for (int i = 0; i < 4; ++i) result.append(char((dataSize >> (8 * i)) & 0xFF));
  result.append(out.constData(), 5);
  result.append(out.constData() + 13, qsizetype(dataSize));
  return result;
}

// Encodes the image as JPEG at the given quality into memory. Converting to RGB32 first drops any
// alpha channel.
QByteArray encodeJpeg(const QImage& image, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setQuality(quality);
  writer.write(image.convertToFormat(QImage::Format_RGB32));
  return bytes;
}

}  // namespace

// --- Shape ---

Shape::Record& Shape::styleRecord() {
  // Reuses the last record when it is a plain style change, so chained moveTo, fill0, fill1 and
  // line calls end up in one record. An edge, or a record that carries new style arrays, always
  // starts a fresh record.
  if (records.empty() || records.back().kind != Record::Style || records.back().hasNewStyles)
    records.push_back(Record{});
  return records.back();
}

Shape& Shape::moveTo(int x, int y) {
  styleRecord().move = QPoint(x, y);
  return *this;
}
Shape& Shape::fill0(int index) {
  styleRecord().f0 = index;
  return *this;
}
Shape& Shape::fill1(int index) {
  styleRecord().f1 = index;
  return *this;
}
Shape& Shape::line(int index) {
  styleRecord().ln = index;
  return *this;
}
Shape& Shape::lineTo(int x, int y) {
  Record r;
  r.kind = Record::Line;
  r.anchor = QPoint(x, y);
  records.push_back(r);
  return *this;
}
Shape& Shape::curveTo(int cx, int cy, int x, int y) {
  Record r;
  r.kind = Record::Curve;
  r.control = QPoint(cx, cy);
  r.anchor = QPoint(x, y);
  records.push_back(r);
  return *this;
}
Shape& Shape::newStyles(std::vector<FillStyle> f, std::vector<LineStyle> l) {
  Record r;
  r.hasNewStyles = true;
  r.newFills = std::move(f);
  r.newLines = std::move(l);
  records.push_back(std::move(r));
  return *this;
}
// Edges run right, down, left, up. With y pointing down that is clockwise on screen, so the inside
// lies to the right of each edge, which is fill1's side. The far corner is left + width, matching
// writeRect.
Shape& Shape::rect(const QRect& r, int fill1Index, int lineIndex) {
  const int x0 = r.left(), y0 = r.top(), x1 = r.left() + r.width(), y1 = r.top() + r.height();
  moveTo(x0, y0).fill0(0).fill1(fill1Index).line(lineIndex);
  return lineTo(x1, y0).lineTo(x1, y1).lineTo(x0, y1).lineTo(x0, y0);
}

// The box covers every move point, every anchor and every control point, so it can be larger than
// the curves themselves. A shape with no points gives QRect(0, 0, 0, 0).
QRect Shape::bounds() const {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  // The first point seeds all four limits; later points only widen them.
  auto add = [&](QPoint p) {
    if (!any) {
      x0 = x1 = p.x();
      y0 = y1 = p.y();
      any = true;
    }
    x0 = std::min(x0, p.x());
    x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y());
    y1 = std::max(y1, p.y());
  };
  for (const Record& r : records) {
    if (r.move) add(*r.move);
    if (r.kind == Record::Curve) add(r.control);
    if (r.kind != Record::Style) add(r.anchor);
  }
  return QRect(x0, y0, x1 - x0, y1 - y0);
}

// --- Actions ---

namespace {
void appendU16(QByteArray& b, int v) {
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}
// Opcodes 0x80 and above carry a 16-bit payload length and the payload; for lower opcodes any
// payload is dropped.
void appendAction(QByteArray& code, int op, const QByteArray& payload = {}) {
  code.append(char(op));
  if (op >= 0x80) {
    appendU16(code, int(payload.size()));
    code.append(payload);
  }
}
}  // namespace

Actions& Actions::stop() { return raw(0x07); }
Actions& Actions::play() { return raw(0x06); }
Actions& Actions::nextFrame() { return raw(0x04); }
Actions& Actions::prevFrame() { return raw(0x05); }
Actions& Actions::gotoFrame(int zeroBasedFrame) {
  QByteArray p;
  appendU16(p, zeroBasedFrame);
  return raw(0x81, p);
}
Actions& Actions::gotoLabel(const QString& label) { return raw(0x8C, label.toUtf8() + '\0'); }
// Pushes the 1-based frame as a 32-bit integer (push type 7), then GotoFrame2 pops it. Its flag
// byte is 1 to play and 0 to stop.
Actions& Actions::gotoFrame2(int oneBasedFrame, bool andPlay) {
  QByteArray push;
  push.append(char(7));  // SI32
  for (int i = 0; i < 4; ++i) push.append(char((quint32(oneBasedFrame) >> (8 * i)) & 0xFF));
  raw(0x96, push);
  return raw(0x9F, QByteArray(1, char(andPlay ? 1 : 0)));
}
Actions& Actions::gotoFrame2(const QString& label, bool andPlay) {
  // Push type 0 is a zero-terminated string, so GotoFrame2 receives the label instead of a number.
  raw(0x96, QByteArray(1, '\0') + label.toUtf8() + '\0');
  return raw(0x9F, QByteArray(1, char(andPlay ? 1 : 0)));
}
Actions& Actions::setTarget(const QString& path) { return raw(0x8B, path.toUtf8() + '\0'); }
Actions& Actions::raw(int code, const QByteArray& payload) {
  appendAction(code_, code, payload);
  return *this;
}
// Returns a copy with a 0 End action added; the stored code keeps growing on later calls.
QByteArray Actions::bytes() const { return code_ + '\0'; }

// --- TagStream ---

void TagStream::rawTag(int code, const QByteArray& body, bool longForm) {
  BitWriter w;
  if (longForm || body.size() >= 0x3F) {
    w.u16(code << 6 | 0x3F);
    w.u32(quint32(body.size()));
  } else {
    w.u16(code << 6 | int(body.size()));
  }
  tags_.append(w.data());
  tags_.append(body);
}

// PlaceObject (tag 4): its colour transform never carries alpha.
void TagStream::placeObject(int character, int depth, const Matrix& m,
                            const std::optional<ColorTransform>& cx) {
  BitWriter w;
  w.u16(character);
  w.u16(depth);
  writeMatrix(w, m);
  if (cx) writeCxform(w, *cx, false);
  rawTag(4, w.data());
}

namespace {
// Fields follow the order of their flag bits, and each is written only when set, so they must
// match placeFlags.
void writePlaceFields(BitWriter& w, const Place& p) {
  if (p.character) w.u16(*p.character);
  if (p.matrix) writeMatrix(w, *p.matrix);
  if (p.cxform) writeCxform(w, *p.cxform, true);
  if (p.ratio) w.u16(*p.ratio);
  if (p.name) w.string(*p.name);
  if (p.clipDepth) w.u16(*p.clipDepth);
}
// A reserved 0 word, the union of all event flags, then for each action its flags, byte size,
// optional key code and bytecode, ending with zero flags. Flags take 32 bits when wideEventFlags
// is set, otherwise 16.
void writeClipActions(BitWriter& w, const Place& p) {
  if (p.clipActions.empty()) return;
  auto flags = [&](quint32 v) {
    if (p.wideEventFlags) w.u32(v);
    else w.u16(int(v & 0xFFFF));
  };
  quint32 all = 0;
  for (const ClipAction& a : p.clipActions) all |= a.events;
  w.u16(0);
  flags(all);
  for (const ClipAction& a : p.clipActions) {
    flags(a.events);
    // The key-press event (0x20000) adds a key-code byte before the actions, and the size counts
    // it.
    const bool key = a.events & 0x20000;
    w.u32(quint32(a.actions.size() + (key ? 1 : 0)));
    if (key) w.u8(a.keyCode);
    w.bytes(a.actions);
  }
  flags(0);
}
int placeFlags(const Place& p) {
  return (p.clipActions.empty() ? 0 : 0x80) | (p.clipDepth ? 0x40 : 0) | (p.name ? 0x20 : 0) | (p.ratio ? 0x10 : 0) |
         (p.cxform ? 0x08 : 0) | (p.matrix ? 0x04 : 0) | (p.character ? 0x02 : 0) |
         (p.move ? 0x01 : 0);
}
}  // namespace

// PlaceObject2 (tag 26).
void TagStream::placeObject2(const Place& p) {
  BitWriter w;
  w.u8(placeFlags(p));
  w.u16(p.depth);
  writePlaceFields(w, p);
  writeClipActions(w, p);
  rawTag(26, w.data());
}

// PlaceObject3 (tag 70) adds a second flag byte: 0x20 for visibility and 0x02 for blend mode.
// Their values come after the common fields, blend mode first.
void TagStream::placeObject3(const Place& p) {
  BitWriter w;
  w.u8(placeFlags(p));
  w.u8((p.visible ? 0x20 : 0) | (p.blendMode ? 0x02 : 0));
  w.u16(p.depth);
  writePlaceFields(w, p);
  if (p.blendMode) w.u8(*p.blendMode);
  if (p.visible) w.u8(*p.visible ? 1 : 0);
  writeClipActions(w, p);
  rawTag(70, w.data());
}

void TagStream::removeObject(int character, int depth) {
  BitWriter w;
  w.u16(character);
  w.u16(depth);
  rawTag(5, w.data());
}
void TagStream::removeObject2(int depth) {
  BitWriter w;
  w.u16(depth);
  rawTag(28, w.data());
}
void TagStream::frameLabel(const QString& label) { rawTag(43, label.toUtf8() + '\0'); }
// Action tags always use the long header, whatever their length.
void TagStream::doAction(const Actions& actions) { rawTag(12, actions.bytes(), true); }
void TagStream::doActionBytes(const QByteArray& body) { rawTag(12, body, true); }
// The sprite id goes before the bytecode in DoInitAction (tag 59).
void TagStream::doInitAction(int spriteId, const QByteArray& body) {
  BitWriter w;
  w.u16(spriteId);
  w.bytes(body);
  rawTag(59, w.data(), true);
}
// frames_ feeds the frame count that finish and defineSprite write.
void TagStream::showFrame() {
  rawTag(1, {});
  ++frames_;
}

// --- MovieWriter ---

MovieWriter::MovieWriter(QSize stagePixels, double frameRate, int version)
    : stage_(stagePixels), frameRate_(frameRate), version_(version) {}

// SetBackgroundColor (tag 9) is RGB without alpha.
void MovieWriter::setBackground(QColor c) {
  BitWriter w;
  writeColor(w, c, false);
  rawTag(9, w.data());
}

void MovieWriter::fileAttributes(quint32 flags) {
  BitWriter w;
  w.u32(flags);
  rawTag(69, w.data());
}

// Tag codes for shape versions 1 to 4; any other version is clamped into that range.
void MovieWriter::defineShape(int id, int version, const Shape& shape, quint8 shape4Flags) {
  static const int kCodes[] = {2, 22, 32, 83};
  version = std::clamp(version, 1, 4);
  BitWriter w;
  w.u16(id);
  int maxWidth = 0;
  for (const LineStyle& l : shape.lines) maxWidth = std::max(maxWidth, l.width);
  const QRect edges = shape.bounds();
  // The outer bounds grow by half the widest line style so strokes fit. Example: a 40-twip line
  // widens each side by 20. Version 4 also writes the bare edge bounds and a flags byte.
  writeRect(w, edges.adjusted(-maxWidth / 2, -maxWidth / 2, maxWidth / 2, maxWidth / 2));
  if (version == 4) {
    writeRect(w, edges);
    w.u8(shape4Flags);
  }
  writeStyleArrays(w, shape.fills, shape.lines, version);
  // The first layer's index widths come from the shape's own style counts.
  writeRecords(w, shape, shape.fills.size(), shape.lines.size(), version);
  rawTag(kCodes[version - 1], w.data(), true);
}

namespace {
// Morph colours are always RGBA. Gradient stops alternate start and end, and the count is the
// smaller of the two lists, capped at 15. Only version 2 puts spread and interpolation into the
// count byte.
void writeMorphFill(BitWriter& w, const MorphFill& f, int version) {
  w.u8(f.start.type);
  switch (f.start.type) {
    case FillStyle::Solid:
      writeColor(w, f.start.color, true);
      writeColor(w, f.end.color, true);
      break;
    case FillStyle::Linear:
    case FillStyle::Radial:
    case FillStyle::Focal: {
      writeMatrix(w, f.start.matrix);
      writeMatrix(w, f.end.matrix);
      const size_t n = std::min<size_t>({f.start.stops.size(), f.end.stops.size(), 15});
      w.u8((version == 2 ? ((f.start.spread & 3) << 6 | (f.start.interpolation & 3) << 4) : 0) |
           int(n));
      for (size_t i = 0; i < n; ++i) {
        w.u8(f.start.stops[i].ratio);
        writeColor(w, f.start.stops[i].color, true);
        w.u8(f.end.stops[i].ratio);
        writeColor(w, f.end.stops[i].color, true);
      }
      if (f.start.type == FillStyle::Focal) {
        w.u16(int(std::lround(f.start.focalPoint * 256)) & 0xFFFF);
        w.u16(int(std::lround(f.end.focalPoint * 256)) & 0xFFFF);
      }
      break;
    }
    default:
      w.u16(f.start.bitmapId);
      writeMatrix(w, f.start.matrix);
      writeMatrix(w, f.end.matrix);
      break;
  }
}
}  // namespace

// DefineMorphShape (46) or DefineMorphShape2 (84). Version 2 repeats both boxes as edge bounds and
// adds a zero flags byte.
void MovieWriter::defineMorphShape(int id, int version, const MorphShape& morph) {
  version = std::clamp(version, 1, 2);
  BitWriter w;
  w.u16(id);
  writeRect(w, morph.startEdges.bounds());
  writeRect(w, morph.endEdges.bounds());
  if (version == 2) {
    writeRect(w, morph.startEdges.bounds());
    writeRect(w, morph.endEdges.bounds());
    w.u8(0);
  }
  // Styles and start edges go into a separate writer so their size is known before the offset
  // field in front of them.
  BitWriter rest;
  // Counts use the version 2 rule, so 255 or more is written with the 0xFF escape.
  writeCount(rest, morph.fills.size(), 2);
  for (const MorphFill& f : morph.fills) writeMorphFill(rest, f, version);
  writeCount(rest, morph.lines.size(), 2);
  for (const MorphLine& l : morph.lines) {
    rest.u16(l.start.width);
    rest.u16(l.end.width);
    if (version == 2) {
      rest.ub(quint32(l.start.startCap), 2);
      rest.ub(quint32(l.start.join), 2);
      rest.ub(0, 1);  // no fill: two colours follow
      rest.ub(l.start.noHScale, 1);
      rest.ub(l.start.noVScale, 1);
      rest.ub(l.start.pixelHinting, 1);
      rest.ub(0, 5);
      rest.ub(l.start.noClose, 1);
      rest.ub(quint32(l.start.endCap), 2);
      if (l.start.join == 2) rest.u16(int(std::lround(l.start.miterLimit * 256)));
    }
    writeColor(rest, l.start.color, true);
    writeColor(rest, l.end.color, true);
  }
  writeRecords(rest, morph.startEdges, morph.fills.size(), morph.lines.size(), 3);
  // The offset is the distance from the end of the offset field to the end edges. Example: a
  // 120-byte styles-plus-start-edges block gives 120.
  const quint32 offset = quint32(rest.data().size());
  BitWriter end;
  // EndEdges: its bit-width byte is written as 0 (the end shape carries no style indices).
  writeRecords(end, morph.endEdges, 0, 0, 3);
  w.u32(offset);
  w.bytes(rest.data());
  w.bytes(end.data());
  rawTag(version == 2 ? 84 : 46, w.data(), true);
}

// Format 5: four bytes per pixel in alpha, red, green, blue order, premultiplied when withAlpha is
// set and with alpha 0xFF when it is not. The pixels are zlib-compressed. Tag 36 or 20.
void MovieWriter::defineBitsLossless(int id, const QImage& image, bool withAlpha) {
  const QImage img = image.convertToFormat(withAlpha ? QImage::Format_ARGB32_Premultiplied
                                                     : QImage::Format_RGB32);
  QByteArray pixels;
  pixels.reserve(img.width() * img.height() * 4);
  for (int y = 0; y < img.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      pixels.append(char(withAlpha ? qAlpha(line[x]) : 0xFF));
      pixels.append(char(qRed(line[x])));
      pixels.append(char(qGreen(line[x])));
      pixels.append(char(qBlue(line[x])));
    }
  }
  BitWriter w;
  w.u16(id);
  w.u8(5);
  w.u16(img.width());
  w.u16(img.height());
  w.bytes(zlibCompress(pixels));
  rawTag(withAlpha ? 36 : 20, w.data(), true);
}

// Format 3 (colour-mapped): the palette, then one index per pixel, zlib-compressed together.
void MovieWriter::defineBitsLosslessMapped(int id, int width, int height,
                                           const std::vector<QRgb>& palette,
                                           const std::vector<quint8>& indices, bool withAlpha) {
  QByteArray data;
  for (QRgb c : palette) {
    // Lossless2 palettes are premultiplied RGBA.
    const QRgb p = withAlpha ? qPremultiply(c) : c;
    data.append(char(qRed(p)));
    data.append(char(qGreen(p)));
    data.append(char(qBlue(p)));
    if (withAlpha) data.append(char(qAlpha(p)));
  }
  // Rows are padded to a multiple of 4 bytes, and padding or missing indices are 0. Example: width
  // 5 gives a stride of 8 with three padding bytes per row.
  const int stride = (width + 3) & ~3;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < stride; ++x) {
      const size_t i = size_t(y) * size_t(width) + size_t(x);
      data.append(char(x < width && i < indices.size() ? indices[i] : 0));
    }
  BitWriter w;
  w.u16(id);
  w.u8(3);
  w.u16(width);
  w.u16(height);
  // The table size is stored minus one, so 256 colours give 255.
  w.u8(int(palette.size()) - 1);
  w.bytes(zlibCompress(data));
  rawTag(withAlpha ? 36 : 20, w.data(), true);
}

// DefineBitsJPEG2 (tag 21): a complete JPEG, with no alpha.
void MovieWriter::defineBitsJpeg2(int id, const QImage& image, int quality) {
  BitWriter w;
  w.u16(id);
  w.bytes(encodeJpeg(image, quality));
  rawTag(21, w.data(), true);
}

// DefineBitsJPEG3 (tag 35): the JPEG's byte length, the JPEG, then one alpha byte per pixel in row
// order, zlib-compressed.
void MovieWriter::defineBitsJpeg3(int id, const QImage& image, int quality) {
  const QByteArray jpeg = encodeJpeg(image, quality);
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QByteArray alpha;
  alpha.reserve(argb.width() * argb.height());
  for (int y = 0; y < argb.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) alpha.append(char(qAlpha(line[x])));
  }
  BitWriter w;
  w.u16(id);
  w.u32(quint32(jpeg.size()));
  w.bytes(jpeg);
  w.bytes(zlibCompress(alpha));
  rawTag(35, w.data(), true);
}

void MovieWriter::jpegTables(const QByteArray& tables) { rawTag(8, tables, true); }

// DefineBits (tag 6) stores the bytes as given; it goes with jpegTables, as splitJpeg produces.
void MovieWriter::defineBits(int id, const QByteArray& imageData) {
  BitWriter w;
  w.u16(id);
  w.bytes(imageData);
  rawTag(6, w.data(), true);
}

// Each glyph is a bare shape record list with a 1-bit fill index and no line indices.
void MovieWriter::defineFont(int id, int version, const std::vector<Shape>& glyphs,
                             const std::vector<quint16>& codes, const QString& name) {
  std::vector<QByteArray> shapes;
  for (const Shape& g : glyphs) {
    BitWriter s;
    writeRecords(s, g, 1, 0, 1);
    shapes.push_back(s.data());
  }
  BitWriter w;
  w.u16(id);
  if (version <= 1) {
    // Offsets from the start of the table; the first one also gives the glyph count.
    quint32 offset = quint32(2 * glyphs.size());
    for (const QByteArray& s : shapes) {
      w.u16(int(offset));
      offset += quint32(s.size());
    }
    for (const QByteArray& s : shapes) w.bytes(s);
    rawTag(10, w.data(), true);
    return;
  }
  const QByteArray nameBytes = name.toUtf8();
  // Language byte 0, then the name prefixed with its byte length.
  w.u8(0x08 | 0x04);  // wide offsets, wide codes
  w.u8(0);
  w.u8(int(nameBytes.size()));
  w.bytes(nameBytes);
  w.u16(int(glyphs.size()));
  // Offsets count from the start of the offset table: 4 bytes per glyph plus the 4-byte code-table
  // offset. Glyphs with no given code get their own index as the code.
  quint32 offset = quint32(4 * glyphs.size() + 4);
  for (const QByteArray& s : shapes) {
    w.u32(offset);
    offset += quint32(s.size());
  }
  w.u32(offset);  // code table
  for (const QByteArray& s : shapes) w.bytes(s);
  for (size_t i = 0; i < glyphs.size(); ++i) w.u16(i < codes.size() ? codes[i] : int(i));
  // Versions 3 and up write DefineFont3 (75), and version 2 writes DefineFont2 (48).
  rawTag(version >= 3 ? 75 : 48, w.data(), true);
}

void MovieWriter::defineText(int id, int version, const QRect& bounds, const Matrix& m,
                             const std::vector<TextRecord>& records) {
  // The index and advance widths are shared by all records, at least 1 bit each, and sized for the
  // largest index and the widest signed advance.
  int glyphBits = 1, advanceBits = 1;
  for (const TextRecord& r : records)
    for (auto [index, advance] : r.glyphs) {
      glyphBits = std::max(glyphBits, unsignedBits(quint32(index)));
      advanceBits = std::max(advanceBits, signedBits(advance));
    }
  BitWriter w;
  w.u16(id);
  writeRect(w, bounds);
  writeMatrix(w, m);
  w.u8(glyphBits);
  w.u8(advanceBits);
  for (const TextRecord& r : records) {
    // 0x80 marks a style record; the low bits say which of font, colour, y and x follow.
    w.u8(0x80 | (r.font ? 0x08 : 0) | (r.color ? 0x04 : 0) | (r.y ? 0x02 : 0) | (r.x ? 0x01 : 0));
    if (r.font) w.u16(*r.font);
    if (r.color) writeColor(w, *r.color, version >= 2);
    if (r.x) w.u16(*r.x & 0xFFFF);
    if (r.y) w.u16(*r.y & 0xFFFF);
    // A font change always carries a height, 240 twips when none is given.
    if (r.font) w.u16(r.height.value_or(240));
    // Glyph count as one byte, then the packed index/advance pairs, padded to a byte before the
    // next record.
    w.u8(int(r.glyphs.size()));
    for (auto [index, advance] : r.glyphs) {
      w.ub(quint32(index), glyphBits);
      w.sb(advance, advanceBits);
    }
    w.align();
  }
  // A zero byte ends the text records. Version 2 uses RGBA colours and tag 33, otherwise RGB and
  // tag 11.
  w.u8(0);
  rawTag(version >= 2 ? 33 : 11, w.data(), true);
}

// DefineSprite (tag 39) embeds the sprite's tag bytes and frame count and adds the sprite's own
// End tag.
void MovieWriter::defineSprite(int id, const TagStream& sprite) {
  BitWriter w;
  w.u16(id);
  w.u16(sprite.frames());
  w.bytes(sprite.tags());
  w.u16(0);  // End
  rawTag(39, w.data(), true);
}

// ExportAssets (tag 56): count, then id and zero-terminated name pairs.
void MovieWriter::exportAssets(const std::vector<std::pair<int, QString>>& names) {
  BitWriter w;
  w.u16(int(names.size()));
  for (const auto& [id, name] : names) {
    w.u16(id);
    w.string(name);
  }
  rawTag(56, w.data(), true);
}

// ScriptLimits (tag 65): recursion depth and timeout in seconds.
void MovieWriter::scriptLimits(int maxRecursion, int timeoutSeconds) {
  BitWriter w;
  w.u16(maxRecursion);
  w.u16(timeoutSeconds);
  rawTag(65, w.data());
}

void MovieWriter::defineButton2(int id, const std::vector<ButtonRecord>& records,
                                const std::vector<ButtonCondition>& conditions) {
  BitWriter rec;
  for (const ButtonRecord& r : records) {
    // Only the low four state bits are kept, and every record carries an identity colour transform
    // with alpha.
    rec.u8(r.states & 0x0F);
    rec.u16(r.character);
    rec.u16(r.depth);
    writeMatrix(rec, r.matrix);
    writeCxform(rec, ColorTransform(), true);
  }
  rec.u8(0);
  BitWriter w;
  w.u16(id);
  w.u8(0);  // not a menu button
  // ActionOffset counts from its own field: 2 bytes of itself plus the records.
  w.u16(conditions.empty() ? 0 : int(rec.data().size()) + 2);
  w.bytes(rec.data());
  for (size_t i = 0; i < conditions.size(); ++i) {
    const ButtonCondition& c = conditions[i];
    const bool last = i + 1 == conditions.size();
    // Each condition's offset skips its two 16-bit fields and its actions to reach the next one;
    // the last condition has 0.
    w.u16(last ? 0 : int(c.actions.size()) + 4);
    w.u16(c.conditions);
    w.bytes(c.actions);
  }
  rawTag(34, w.data(), true);
}

QByteArray MovieWriter::finish(Compression c, std::optional<int> frameCountOverride) const {
  BitWriter body;
  // The stage box in twips (20 per pixel): 550 × 400 pixels becomes 11000 × 8000.
  writeRect(body, QRect(0, 0, stage_.width() * 20, stage_.height() * 20));
  // Frame rate in 8.8 fixed point: 12 fps is 3072, written 00 0C.
  const int rate = int(std::lround(frameRate_ * 256));
  body.u8(rate & 0xFF);  // fraction first
  body.u8(rate >> 8);
  body.u16(frameCountOverride.value_or(frames_));
  body.bytes(tags_);
  body.u16(0);  // End
  const QByteArray& b = body.data();
  QByteArray out;
  out.append(c == Compression::None ? "FWS" : c == Compression::Zlib ? "CWS" : "ZWS");
  // LZMA-compressed files get a version byte of at least 13; the other forms keep the version
  // given.
  out.append(char(c == Compression::Lzma ? std::max(version_, 13) : version_));
  // The length field is always the uncompressed size including the 8-byte header.
  const quint32 fileLength = quint32(b.size() + 8);
  for (int i = 0; i < 4; ++i) out.append(char((fileLength >> (8 * i)) & 0xFF));
  if (c == Compression::None)
    out.append(b);
  else if (c == Compression::Zlib)
    out.append(zlibCompress(b));
  else
    out.append(lzmaCompress(b));
  return out;
}

// Divides the area into a cols × rows grid with jittered corners and writes each shared edge once.
// fill0 and fill1 name the regions on either side, so neighbouring regions fill without overlap.
// Cells outside the grid use fill 0.
Shape tracedMap(const QRect& area, int cols, int rows, const std::vector<FillStyle>& fills,
                int bow, quint32 seed) {
  Shape s;
  s.fills = fills;
  cols = std::max(1, cols);
  rows = std::max(1, rows);
  const int styles = std::max<int>(1, int(fills.size()));
  // Corners move by up to a third of a cell, the same way whatever edge asks for them.
  const qint64 cellW = area.width() / cols, cellH = area.height() / rows;
  auto corner = [&](int i, int j) {
    qint64 x = area.left() + qint64(area.width()) * i / cols;
    qint64 y = area.top() + qint64(area.height()) * j / rows;
    // Each corner's generator is seeded from its own grid position, so the four edges meeting
    // there all get the same point.
    std::mt19937 r(seed ^ quint32(i * 7919 + j * 104729));
    // Only interior corners move, keeping the border on the area's edges. Example: cellW 30 gives
    // r() % 20 - 10, a shift from -10 to 9.
    if (i > 0 && i < cols && cellW >= 3) x += qint64(r() % quint32(cellW * 2 / 3)) - cellW / 3;
    if (j > 0 && j < rows && cellH >= 3) y += qint64(r() % quint32(cellH * 2 / 3)) - cellH / 3;
    return QPoint(int(x), int(y));
  };
  auto region = [&](int i, int j) {
    // Spreads the styles over the grid. Example: i 1, j 2 with 3 styles gives (7 + 6 + 0) % 3 + 1
    // = 2.
    if (fills.empty() || i < 0 || j < 0 || i >= cols || j >= rows) return 0;
    return (i * 7 + j * 3 + (i / 3) * (j % 5)) % styles + 1;
  };
  struct Edge {
    QPoint a, b;
    int left, right;  // fill0 and fill1: the regions left and right of a → b on screen
  };
  std::vector<Edge> edges;
  edges.reserve(size_t(cols) * size_t(rows + 1) + size_t(rows) * size_t(cols + 1));
  // Left to right along a row line: the region above lies on the left (y points down).
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i < cols; ++i)
      edges.push_back({corner(i, j), corner(i + 1, j), region(i, j - 1), region(i, j)});
  // Down a column line: the region to the right (larger x) lies on the left.
  for (int i = 0; i <= cols; ++i)
    for (int j = 0; j < rows; ++j)
      edges.push_back({corner(i, j), corner(i, j + 1), region(i, j), region(i - 1, j)});
  std::mt19937 shuffle(seed);
  // A seeded Fisher–Yates shuffle, so the edge order changes with the seed but is the same for the
  // same seed.
  for (size_t k = edges.size(); k > 1; --k) std::swap(edges[k - 1], edges[shuffle() % k]);
  std::mt19937 bows(seed + 1);
  for (const Edge& e : edges) {
    s.moveTo(e.a.x(), e.a.y()).fill0(e.left).fill1(e.right).line(0);
    if (bow == 0) {
      s.lineTo(e.b.x(), e.b.y());
      continue;
    }
    // The bow is a property of the edge, not of the direction it is walked.
    const int amount = int(bows() % quint32(2 * bow + 1)) - bow;
    const QPoint mid = (e.a + e.b) / 2;
    const QPoint along = e.b - e.a;
    const double length = std::max(1.0, std::hypot(along.x(), along.y()));
    const QPoint control = mid + QPoint(int(-along.y() * amount / length), int(along.x() * amount / length));
    s.curveTo(control.x(), control.y(), e.b.x(), e.b.y());
  }
  return s;
}

// Alternates radii: even points sit on the inner radius and odd points on the outer, at equal
// angles from +x. With y pointing down the outline turns clockwise on screen, so fill1 covers the
// inside. Fewer than 3 points are raised to 3.
Shape spikyStar(const QPoint& centre, int inner, int outer, int edges, const FillStyle& fill) {
  Shape s;
  s.fills = {fill};
  edges = std::max(3, edges);
  constexpr double kTurn = 6.283185307179586;
  auto point = [&](int k) {
    const double a = kTurn * k / edges;
    const double r = k % 2 ? outer : inner;
    return QPoint(centre.x() + int(std::lround(r * std::cos(a))),
                  centre.y() + int(std::lround(r * std::sin(a))));
  };
  const QPoint first = point(0);
  s.moveTo(first.x(), first.y()).fill0(0).fill1(1);
  for (int k = 1; k < edges; ++k) s.lineTo(point(k).x(), point(k).y());
  return s.lineTo(first.x(), first.y());
}

// Walks the segments after the start-of-image marker. Each one is FF, a marker byte and a
// big-endian length that counts the length bytes, so it spans len + 2 bytes. Quantisation (DB) and
// Huffman (C4) tables go to `tables`; every other header stays with the image.
SplitJpeg splitJpeg(const QImage& image, int quality) {
  const QByteArray jpeg = encodeJpeg(image, quality);
  // Move the DQT and DHT segments into the tables; the rest stays the image.
  SplitJpeg out;
  out.tables = QByteArray("\xFF\xD8", 2);
  out.image = QByteArray("\xFF\xD8", 2);
  qsizetype i = 2;
  while (i + 4 <= jpeg.size() && quint8(jpeg[i]) == 0xFF) {
    const int marker = quint8(jpeg[i + 1]);
    const int len = quint8(jpeg[i + 2]) << 8 | quint8(jpeg[i + 3]);
    const QByteArray segment = jpeg.mid(i, len + 2);
    // From start of scan on, everything is copied to the image unchanged.
    if (marker == 0xDA) {  // start of scan: everything from here is image
      out.image.append(jpeg.mid(i));
      break;
    }
    (marker == 0xDB || marker == 0xC4 ? out.tables : out.image).append(segment);
    i += len + 2;
  }
  // The tables block gets its own end-of-image marker, so each part is a complete marker sequence.
  out.tables.append("\xFF\xD9", 2);
  return out;
}

}  // namespace kc::swfw

// --- The action assembler ---

namespace kc::swfw {

namespace {

// A token of the action text; line is used in error messages.
struct AsmToken {
  enum Kind { Word, Number, String, Punct, Newline, End } kind = End;
  QString text;
  int line = 0;
};

// Tokenises the whole text up front. run then parses statements into out_ and finally patches jump
// offsets. Errors are thrown as a QString and caught in run, so a failure returns an empty array
// with the message.
class Assembler {
 public:
  explicit Assembler(const QString& text) { tokenize(text); }

  QByteArray run(QString* error) {
    try {
      block(false);
      resolve();
      out_.append('\0');
      return out_;
    } catch (const QString& message) {
      if (error) *error = message;
      return {};
    }
  }

 private:
  // Reports the line of the token being looked at, which may follow the faulty one.
  [[noreturn]] void fail(const QString& what) {
    throw QStringLiteral("line %1: %2").arg(peek().line).arg(what);
  }

  // Newlines are their own tokens so statements can end at line breaks, and ';' comments run to
  // the end of the line.
  void tokenize(const QString& t) {
    int line = 1;
    for (qsizetype i = 0; i < t.size();) {
      const QChar c = t[i];
      if (c == '\n') {
        tokens_.push_back({AsmToken::Newline, {}, line++});
        ++i;
      } else if (c.isSpace()) {
        ++i;
      } else if (c == ';') {
        while (i < t.size() && t[i] != '\n') ++i;
      } else if (c == '"') {
        QString s;
        ++i;
        while (i < t.size() && t[i] != '"') {
          if (t[i] == '\\' && i + 1 < t.size()) {
            const QChar e = t[++i];
            if (e == 'n') s += '\n';
            else if (e == 'r') s += '\r';
            else if (e == 't') s += '\t';
            else if (e == 'x' && i + 2 < t.size()) {
              s += QChar(t.mid(i + 1, 2).toInt(nullptr, 16));
              i += 2;
            } else if (e == 'u' && i + 4 < t.size()) {
              s += QChar(t.mid(i + 1, 4).toInt(nullptr, 16));
              i += 4;
            } else s += e;
            ++i;
          } else {
            s += t[i++];
          }
        }
        ++i;
        tokens_.push_back({AsmToken::String, s, line});
      } else if (c.isDigit() || ((c == '-' || c == '.') && i + 1 < t.size() &&
                                  (t[i + 1].isDigit() || t[i + 1] == '.'))) {
        qsizetype j = i + 1;
        while (j < t.size() && (t[j].isLetterOrNumber() || t[j] == '.' ||
                                ((t[j] == '-' || t[j] == '+') && (t[j - 1] == 'e' || t[j - 1] == 'E'))))
          ++j;
        tokens_.push_back({AsmToken::Number, t.mid(i, j - i), line});
        i = j;
      } else if (c.isLetter() || c == '_' || c == '$') {
        qsizetype j = i + 1;
        while (j < t.size() && (t[j].isLetterOrNumber() || t[j] == '_' || t[j] == '$')) ++j;
        tokens_.push_back({AsmToken::Word, t.mid(i, j - i), line});
        i = j;
      } else {
        tokens_.push_back({AsmToken::Punct, QString(c), line});
        ++i;
      }
    }
    tokens_.push_back({AsmToken::End, {}, line});
  }

  const AsmToken& peek() const { return tokens_[pos_]; }
  // Never moves past the final End token, so reading at the end keeps returning End.
  AsmToken next() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
  bool isPunct(const char* p) const {
    return peek().kind == AsmToken::Punct && peek().text == QLatin1String(p);
  }
  void expectPunct(const char* p) {
    if (!isPunct(p)) fail(QStringLiteral("expected %1").arg(QLatin1String(p)));
    next();
  }
  void skipNewlines() {
    while (peek().kind == AsmToken::Newline) next();
  }
  QString word() {
    if (peek().kind != AsmToken::Word) fail(QStringLiteral("expected a name"));
    return next().text;
  }
  QString string() {
    if (peek().kind != AsmToken::String) fail(QStringLiteral("expected a string"));
    return next().text;
  }
  // A minus written as a separate token is accepted as well as one inside the number, and a 0x
  // prefix means hexadecimal.
  long long integer() {
    bool negative = false;
    if (isPunct("-")) {
      next();
      negative = true;
    }
    if (peek().kind != AsmToken::Number) fail(QStringLiteral("expected a number"));
    const QString t = next().text;
    bool ok = false;
    long long v = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toLongLong(&ok, 16)
                                                                         : t.toLongLong(&ok);
    if (!ok) fail(QStringLiteral("bad number %1").arg(t));
    return negative ? -v : v;
  }

  static void u16(QByteArray& b, int v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
  }
  static void u32(QByteArray& b, quint32 v) {
    u16(b, int(v & 0xFFFF));
    u16(b, int(v >> 16));
  }
  static void str(QByteArray& b, const QString& s) {
    b.append(s.toUtf8());
    b.append('\0');
  }
  // Same encoding as appendAction: a length and payload only for opcodes 0x80 and up.
  void record(int code, const QByteArray& payload = {}) {
    out_.append(char(code));
    if (code >= 0x80) {
      u16(out_, int(payload.size()));
      out_.append(payload);
    }
  }

  // Statements up to the end, or up to a closing brace when nested.
  void block(bool nested) {
    for (;;) {
      skipNewlines();
      if (peek().kind == AsmToken::End) {
        if (nested) fail(QStringLiteral("missing }"));
        return;
      }
      if (isPunct("}")) {
        if (!nested) fail(QStringLiteral("unexpected }"));
        next();
        return;
      }
      statement();
    }
  }

  void body() {
    skipNewlines();
    expectPunct("{");
    block(true);
  }

  void statement() {
    const AsmToken t = peek();
    if (t.kind != AsmToken::Word) fail(QStringLiteral("expected an action"));
    const QString name = next().text;
    // "name:" defines a label at the current output offset rather than emitting an action.
    if (isPunct(":")) {
      next();
      labels_[name] = int(out_.size());
      return;
    }
    const QString op = name.toLower();
    if (op == "push") return push();
    if (op == "constants" || op == "constantpool") {
      QByteArray p;
      QStringList items;
      // Strings may be separated by commas or not.
      while (peek().kind == AsmToken::String) {
        items << next().text;
        if (isPunct(",")) next();
      }
      u16(p, int(items.size()));
      for (const QString& s : items) str(p, s);
      return record(0x88, p);
    }
    if (op == "jump" || op == "if") {
      const QString target = word();
      // Writes a placeholder offset and records where it is. resolve fills it in once every label
      // is known, so jumps forward work.
      record(op == "jump" ? 0x99 : 0x9D, QByteArray(2, '\0'));
      fixups_.push_back({int(out_.size()) - 2, target, t.line});
      return;
    }
    if (op == "function" || op == "function2") return function(op == "function2");
    if (op == "with") {
      // The block size is patched in after the body is assembled.
      record(0x94, QByteArray(2, '\0'));
      const int sizeAt = int(out_.size()) - 2;
      const int start = int(out_.size());
      body();
      patch16(sizeAt, int(out_.size()) - start);
      return;
    }
    if (op == "try") return tryBlock();
    if (op == "raw") {
      // The opcode is read as a decimal or 0x number, and the bytes after it are hex. Opcodes
      // below 0x80 get their bytes appended with no length field.
      const int code = int(integer());
      QByteArray p;
      while (peek().kind == AsmToken::Number || peek().kind == AsmToken::Word) p.append(char(hexByte()));
      if (code >= 0x80) return record(code, p);
      out_.append(char(code));
      out_.append(p);
      return;
    }
    if (op == "bytes") {
      while (peek().kind == AsmToken::Number || peek().kind == AsmToken::Word) out_.append(char(hexByte()));
      return;
    }
    if (op == "gotoframe") {
      QByteArray p;
      u16(p, int(integer()));
      return record(0x81, p);
    }
    if (op == "geturl") {
      QByteArray p;
      str(p, string());
      if (isPunct(",")) next();
      str(p, string());
      return record(0x83, p);
    }
    if (op == "storeregister") return record(0x87, QByteArray(1, char(integer())));
    if (op == "settarget" || op == "gotolabel") {
      QByteArray p;
      str(p, string());
      return record(op == "settarget" ? 0x8B : 0x8C, p);
    }
    if (op == "waitforframe") {
      QByteArray p;
      u16(p, int(integer()));
      if (isPunct(",")) next();
      p.append(char(integer()));
      return record(0x8A, p);
    }
    if (op == "waitforframe2") return record(0x8D, QByteArray(1, char(integer())));
    if (op == "geturl2") return record(0x9A, QByteArray(1, char(integer())));
    if (op == "call") return record(0x9E);
    if (op == "gotoframe2") {
      const QString mode = word().toLower();
      // The mode word sets bit 0 only when it is "play". A following number sets bit 1 and adds a
      // 16-bit scene bias.
      QByteArray p(1, char(mode == "play" ? 1 : 0));
      if (peek().kind == AsmToken::Number || isPunct("-")) {
        p[0] = char(p[0] | 2);
        u16(p, int(integer()));
      }
      return record(0x9F, p);
    }
    static const QHash<QString, int> simple = {
        {"end", 0x00}, {"nextframe", 0x04}, {"prevframe", 0x05}, {"play", 0x06}, {"stop", 0x07},
        {"togglequality", 0x08}, {"stopsounds", 0x09}, {"add", 0x0A}, {"subtract", 0x0B},
        {"multiply", 0x0C}, {"divide", 0x0D}, {"equals", 0x0E}, {"less", 0x0F}, {"and", 0x10},
        {"or", 0x11}, {"not", 0x12}, {"stringequals", 0x13}, {"stringlength", 0x14},
        {"stringextract", 0x15}, {"pop", 0x17}, {"tointeger", 0x18}, {"getvariable", 0x1C},
        {"setvariable", 0x1D}, {"settarget2", 0x20}, {"stringadd", 0x21}, {"getproperty", 0x22},
        {"setproperty", 0x23}, {"clonesprite", 0x24}, {"removesprite", 0x25}, {"trace", 0x26},
        {"startdrag", 0x27}, {"enddrag", 0x28}, {"stringless", 0x29}, {"throw", 0x2A},
        {"castop", 0x2B}, {"implementsop", 0x2C}, {"randomnumber", 0x30},
        {"mbstringlength", 0x31}, {"chartoascii", 0x32}, {"asciitochar", 0x33},
        {"gettime", 0x34}, {"mbstringextract", 0x35}, {"mbchartoascii", 0x36},
        {"mbasciitochar", 0x37}, {"delete", 0x3A}, {"delete2", 0x3B}, {"definelocal", 0x3C},
        {"callfunction", 0x3D}, {"return", 0x3E}, {"modulo", 0x3F}, {"newobject", 0x40},
        {"definelocal2", 0x41}, {"initarray", 0x42}, {"initobject", 0x43}, {"typeof", 0x44},
        {"targetpath", 0x45}, {"enumerate", 0x46}, {"add2", 0x47}, {"less2", 0x48},
        {"equals2", 0x49}, {"tonumber", 0x4A}, {"tostring", 0x4B}, {"pushduplicate", 0x4C},
        {"stackswap", 0x4D}, {"getmember", 0x4E}, {"setmember", 0x4F}, {"increment", 0x50},
        {"decrement", 0x51}, {"callmethod", 0x52}, {"newmethod", 0x53}, {"instanceof", 0x54},
        {"enumerate2", 0x55}, {"bitand", 0x60}, {"bitor", 0x61}, {"bitxor", 0x62},
        {"bitlshift", 0x63}, {"bitrshift", 0x64}, {"biturshift", 0x65},
        {"strictequals", 0x66}, {"greater", 0x67}, {"stringgreater", 0x68}, {"extends", 0x69}};
    const auto it = simple.find(op);
    if (it == simple.end()) fail(QStringLiteral("unknown action %1").arg(name));
    record(it.value());
  }

  // Bytes are hex with or without the 0x prefix, and must be 0 to 255.
  int hexByte() {
    const QString t = next().text;
    bool ok = false;
    const int v = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toInt(&ok, 16)
                                                                        : t.toInt(&ok, 16);
    if (!ok || v < 0 || v > 255) fail(QStringLiteral("bad byte %1").arg(t));
    return v;
  }

  void push() {
    QByteArray p;
    for (;;) {
      const AsmToken t = peek();
      // Push type 0: a zero-terminated string.
      if (t.kind == AsmToken::String) {
        p.append('\0');
        str(p, next().text);
      } else if (t.kind == AsmToken::Number || (t.kind == AsmToken::Punct && t.text == "-")) {
        bool negative = false;
        if (isPunct("-")) {
          next();
          negative = true;
        }
        const QString text = next().text;
        bool ok = false;
        const double v = (negative ? -1 : 1) * (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                                                    ? double(text.mid(2).toLongLong(&ok, 16))
                                                    : text.toDouble(&ok));
        if (!ok) fail(QStringLiteral("bad number %1").arg(text));
        // Whole numbers in 32-bit range, written without a dot or exponent and not negative zero,
        // become push type 7. Everything else is a double. Example: "push 3" gives 07 03 00 00 00,
        // but "push 3.0" gives a double.
        if (v == std::trunc(v) && v >= -2147483648.0 && v <= 2147483647.0 &&
            !(v == 0 && std::signbit(v)) && !text.contains('.') && !text.contains('e', Qt::CaseInsensitive)) {
          p.append(char(7));
          u32(p, quint32(qint32(v)));
        } else {
          p.append(char(6));
          quint64 bits;
          std::memcpy(&bits, &v, 8);
          // The double's high 32-bit half goes first, each half little-endian: 1.5 becomes 00 00
          // F8 3F 00 00 00 00.
          u32(p, quint32(bits >> 32));  // the high word first
          u32(p, quint32(bits & 0xFFFFFFFF));
        }
      } else if (t.kind == AsmToken::Word) {
        const QString w = next().text;
        const QString lw = w.toLower();
        if (lw == "true" || lw == "false") {
          p.append(char(5));
          p.append(char(lw == "true" ? 1 : 0));
        } else if (lw == "null") {
          p.append(char(2));
        } else if (lw == "undefined") {
          p.append(char(3));
        } else if ((lw == "r" || lw == "c" || lw == "c16" || lw == "f") && isPunct(":")) {
          next();
          if (lw == "f") {
            bool negative = false;
            if (isPunct("-")) {
              next();
              negative = true;
            }
            const float f = float((negative ? -1 : 1) * next().text.toDouble());
            quint32 bits;
            std::memcpy(&bits, &f, 4);
            p.append(char(1));
            u32(p, bits);
          } else {
            const long long n = integer();
            if (lw == "r") {
              p.append(char(4));
              p.append(char(n));
            } else if (lw == "c" && n < 256) {
              p.append(char(8));
              p.append(char(n));
            } else {
              p.append(char(9));
              u16(p, int(n));
            }
          }
        } else {
          fail(QStringLiteral("cannot push %1").arg(w));
        }
      } else {
        fail(QStringLiteral("expected a value to push"));
      }
      if (!isPunct(",")) break;
      next();
    }
    record(0x96, p);
  }

  // Reads an optional name and a parameter list. For function2, "rN:name" puts parameter name into
  // register N, and 0 means none. Optional "regs N" and "flags a|b" attributes follow. The 16-bit
  // body size is written as 0 and patched after the body.
  void function(bool v2) {
    QString fname;
    if (peek().kind == AsmToken::Word) fname = next().text;
    expectPunct("(");
    QStringList params;
    QList<int> regs;
    while (!isPunct(")")) {
      int reg = 0;
      QString first = word();
      // "r1" tokenises as one word, so the register number is read from the word after its 'r'.
      if (v2 && first.startsWith('r') && isPunct(":")) {
        bool ok = false;
        reg = first.mid(1).toInt(&ok);
        if (!ok) fail(QStringLiteral("bad register %1").arg(first));
        next();
        first = word();
      }
      params << first;
      regs << reg;
      if (isPunct(",")) next();
    }
    next();
    int regCount = 0;
    quint16 flags = 0;
    while (peek().kind == AsmToken::Word) {
      const QString attr = next().text.toLower();
      if (attr == "regs") {
        regCount = int(integer());
      } else if (attr == "flags") {
        static const QHash<QString, int> names = {
            {"preloadthis", 0x1},  {"suppressthis", 0x2},  {"preloadarguments", 0x4},
            {"suppressarguments", 0x8}, {"preloadsuper", 0x10}, {"suppresssuper", 0x20},
            {"preloadroot", 0x40}, {"preloadparent", 0x80}, {"preloadglobal", 0x100}};
        for (;;) {
          const QString f = word().toLower();
          if (!names.contains(f)) fail(QStringLiteral("unknown flag %1").arg(f));
          flags |= quint16(names[f]);
          if (!isPunct("|")) break;
          next();
        }
      } else {
        fail(QStringLiteral("unknown function attribute %1").arg(attr));
      }
    }
    QByteArray p;
    str(p, fname);
    u16(p, int(params.size()));
    if (v2) {
      p.append(char(regCount));
      u16(p, flags);
    }
    for (int i = 0; i < params.size(); ++i) {
      if (v2) p.append(char(regs[i]));
      str(p, params[i]);
    }
    u16(p, 0);  // the body size, patched below
    record(v2 ? 0x8E : 0x9B, p);
    const int sizeAt = int(out_.size()) - 2;
    const int start = int(out_.size());
    body();
    patch16(sizeAt, int(out_.size()) - start);
  }

  // The catch target is "r:N" for a register, which sets flag 4, or a variable name. With neither,
  // an empty name is written.
  void tryBlock() {
    int flags = 0;
    QString catchName;
    int catchReg = -1;
    if (peek().kind == AsmToken::Word) {
      const QString w = next().text;
      if (w == "r" && isPunct(":")) {
        next();
        catchReg = int(integer());
        flags |= 4;
      } else {
        catchName = w;
      }
    }
    // The flags byte and the try, catch and finally sizes start at 0 and are patched once every
    // part is assembled.
    QByteArray p;
    p.append(char(0));
    u16(p, 0);
    u16(p, 0);
    u16(p, 0);
    if (catchReg >= 0) p.append(char(catchReg));
    else str(p, catchName);
    record(0x8F, p);
    // recordAt is the offset of the flags byte, the first byte of the payload.
    const int recordAt = int(out_.size()) - int(p.size());
    const int tryStart = int(out_.size());
    body();
    const int trySize = int(out_.size()) - tryStart;
    skipNewlines();
    int catchSize = 0, finallySize = 0;
    if (peek().kind == AsmToken::Word && peek().text == "catch") {
      next();
      flags |= 1;
      const int s = int(out_.size());
      body();
      catchSize = int(out_.size()) - s;
      skipNewlines();
    }
    if (peek().kind == AsmToken::Word && peek().text == "finally") {
      next();
      flags |= 2;
      const int s = int(out_.size());
      body();
      finallySize = int(out_.size()) - s;
    }
    // Flag 1 marks a catch block and flag 2 a finally block.
    out_[recordAt] = char(flags);
    patch16(recordAt + 1, trySize);
    patch16(recordAt + 3, catchSize);
    patch16(recordAt + 5, finallySize);
  }

  // Little-endian, so negative jump offsets come out as their 16-bit two's complement.
  void patch16(int at, int v) {
    out_[at] = char(v & 0xFF);
    out_[at + 1] = char((v >> 8) & 0xFF);
  }

  void resolve() {
    for (const Fixup& f : fixups_) {
      if (!labels_.contains(f.label))
        throw QStringLiteral("line %1: unknown label %2").arg(f.line).arg(f.label);
      // Offsets count from the end of the 2-byte field, which is the end of the jump record.
      // Example: a placeholder at 10 and a label at 30 give 18; a label before the jump gives a
      // negative offset.
      patch16(f.at, labels_[f.label] - (f.at + 2));
    }
  }

  // at is the placeholder's byte offset, and line is kept for the "unknown label" message.
  struct Fixup {
    int at;
    QString label;
    int line;
  };
  std::vector<AsmToken> tokens_;
  size_t pos_ = 0;
  QByteArray out_;
  QHash<QString, int> labels_;
  std::vector<Fixup> fixups_;
};

}  // namespace

// Returns the assembled bytecode ending in a 0 End action, or an empty array with *error set when
// error is not null.
QByteArray assembleActions(const QString& text, QString* error) {
  return Assembler(text).run(error);
}

}  // namespace kc::swfw
