/*
 * Reads SWF records through a byte cursor plus a bit offset within the current byte. Whole-byte
 * reads first drop any partly read byte, while ub, sb and fb take bits most significant first, so
 * packed records such as rect, matrix and cxform read their fields and then align. After a
 * failure, remaining() reports 0, so a parser can check failed() once after a run of reads.
 */
#pragma once
// Bounds-checked reading of SWF's little-endian integers and bit fields. A read past the end
// returns zeros and marks the reader failed, so a damaged tag ends its parser's loops instead
// of reading outside the tag.

#include "swf/movie_data.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QTransform>

#include <cstdint>

namespace kc::swf {

class BitReader {
 public:
  // Only the pointer is kept, so the buffer must outlive the reader.
  BitReader(const char* data, qsizetype size) : data_(reinterpret_cast<const quint8*>(data)), size_(size) {}
  explicit BitReader(const QByteArray& b) : BitReader(b.constData(), b.size()) {}

  bool failed() const { return failed_; }
  qsizetype pos() const { return pos_; }
  qsizetype size() const { return size_; }
  qsizetype remaining() const { return failed_ ? 0 : size_ - pos_; }
  bool atEnd() const { return remaining() <= 0; }
  const char* here() const { return reinterpret_cast<const char*>(data_ + pos_); }
  // Aligns first, so a partly read byte is dropped even when the target is in range; an
  // out-of-range target fails and parks the cursor at the end.
  void seek(qsizetype p) {
    align();
    if (p < 0 || p > size_) {
      failed_ = true;
      pos_ = size_;
    } else {
      pos_ = p;
    }
  }
  void skip(qsizetype n) { seek(pos_ + n); }

  // Drops the rest of a partly read byte.
  void align() {
    if (bit_ != 0) {
      bit_ = 0;
      ++pos_;
    }
  }

  quint8 u8() {
    align();
    if (pos_ >= size_) {
      failed_ = true;
      return 0;
    }
    return data_[pos_++];
  }
  // Low byte first: the bytes 0x34 0x12 give 0x1234.
  quint16 u16() {
    const quint16 lo = u8();
    return quint16(lo | (quint16(u8()) << 8));
  }
  qint16 s16() { return qint16(u16()); }
  quint32 u32() {
    const quint32 lo = u16();
    return lo | (quint32(u16()) << 16);
  }
  QByteArray bytes(qsizetype n) {
    align();
    if (n < 0 || n > size_ - pos_) {
      failed_ = true;
      pos_ = size_;
      return {};
    }
    QByteArray b(here(), n);
    pos_ += n;
    return b;
  }
  QByteArray rest() { return bytes(size_ - pos_); }

  // With n of 0 this returns 0 and does not move; reading 3 bits from the byte 0xA0 gives binary
  // 101, which is 5.
  quint32 ub(int n) {
    quint32 v = 0;
    for (int i = 0; i < n; ++i) {
      if (pos_ >= size_) {
        failed_ = true;
        return 0;
      }
      const int bit = (data_[pos_] >> (7 - bit_)) & 1;
      v = (v << 1) | quint32(bit);
      if (++bit_ == 8) {
        bit_ = 0;
        ++pos_;
      }
    }
    return v;
  }
  qint32 sb(int n) {
    if (n <= 0) return 0;
    const quint32 v = ub(n);
    // Sign-extends when the top bit of the n-bit field is set: sb(5) reading 11110 (30) gives -2.
    // A 32-bit field needs no extension.
    if (n < 32 && (v & (1u << (n - 1)))) return qint32(v | ~((1u << n) - 1));
    return qint32(v);
  }
  // 16.16 fixed point: 0x10000 gives 1.0.
  double fb(int n) { return sb(n) / 65536.0; }

  // NUL-terminated; a string without its NUL ends at the end of the data.
  QString string(int version) {
    align();
    const qsizetype start = pos_;
    while (pos_ < size_ && data_[pos_] != 0) ++pos_;
    const QByteArray raw(reinterpret_cast<const char*>(data_ + start), pos_ - start);
    if (pos_ < size_) ++pos_;
    // SWF 6 and later store UTF-8; older movies store Latin-1.
    return version >= 6 ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
  }

  QRect rect() {  // returned as (xmin, ymin, width, height) in twips
    align();
    const int n = int(ub(5));
    const qint32 xmin = sb(n), xmax = sb(n), ymin = sb(n), ymax = sb(n);
    align();
    // The differences are taken in 64 bits so that extreme bounds do not overflow before
    // narrowing.
    return QRect(xmin, ymin, int(qint64(xmax) - xmin), int(qint64(ymax) - ymin));
  }

  QTransform matrix() {
    align();
    double a = 1, b = 0, c = 0, d = 1;
    // Scale and rotate each have their own flag and bit count and keep identity values when
    // absent; the translation is always present.
    if (ub(1)) {
      const int n = int(ub(5));
      a = fb(n);
      d = fb(n);
    }
    if (ub(1)) {
      const int n = int(ub(5));
      b = fb(n);
      c = fb(n);
    }
    const int n = int(ub(5));
    const qint32 tx = sb(n), ty = sb(n);
    align();
    return QTransform(a, b, c, d, tx, ty);
  }

  ColorTransform cxform(bool withAlpha) {
    align();
    ColorTransform cx;
    // The add flag comes first in the header, but the multiply terms are read before the add
    // terms.
    const bool hasAdd = ub(1), hasMul = ub(1);
    const int n = int(ub(4));
    const int channels = withAlpha ? 4 : 3;
    if (hasMul)
      for (int i = 0; i < channels; ++i) cx.mul[i] = float(sb(n)) / 256.f;
    if (hasAdd)
      for (int i = 0; i < channels; ++i) cx.add[i] = float(sb(n));
    align();
    return cx;
  }

  QRgb rgb() {
    const int r = u8(), g = u8(), b = u8();
    return qRgb(r, g, b);
  }
  QRgb rgba() {
    const int r = u8(), g = u8(), b = u8(), a = u8();
    return qRgba(r, g, b, a);
  }

 private:
  const quint8* data_;
  qsizetype size_;
  qsizetype pos_ = 0;
  int bit_ = 0;
  bool failed_ = false;
};

}  // namespace kc::swf
