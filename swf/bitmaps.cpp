/*
 * Decodes bitmap tag bodies into premultiplied ARGB32 images, and returns a reason instead of an
 * image when the data is unreadable or breaks the size limits. JPEG, PNG and GIF bytes go through
 * decodeAny. It identifies the format from the leading signature and hands the bytes to Qt's image
 * reader, which checks the header size before decoding. JPEG bytes are first repaired by
 * cleanJpeg. decodeJpegData joins a shared tables stream to image data, decodeJpegWithAlpha adds a
 * separate zlib plane of alpha bytes, and decodeLossless unpacks palette, 15-bit and 32-bit pixel
 * layouts itself. Image sizes are checked against Limits before pixel memory is allocated.
 */
#include "swf/bitmaps.h"

#include "swf/bit_reader.h"
#include "swf/decompress.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace kc::swf {
namespace {

// Both sides must be positive and within the side limit, and the area must be within the pixel
// limit. The arguments are qint64, so w * h is compared without wrapping: 65535 x 65535 is about
// 4.3e9 and is simply rejected.
bool sizeAllowed(qint64 w, qint64 h) {
  return w > 0 && h > 0 && w <= Limits::kMaxBitmapSide && h <= Limits::kMaxBitmapSide &&
         w * h <= Limits::kMaxBitmapPixels;
}

// True only when b holds at least n bytes and they equal magic. Passing n explicitly lets callers
// test prefixes of any fixed length.
bool startsWith(const QByteArray& b, const char* magic, int n) {
  return b.size() >= n && std::equal(magic, magic + n, b.constData());
}

// Files from before SWF 8 may carry a stray EOI+SOI pair that ordinary decoders stop at;
// some optimisers also strip the final EOI.
QByteArray cleanJpeg(QByteArray data) {
  // A leading EOI+SOI pair is dropped whole, so the stream then begins at the second SOI.
  if (startsWith(data, "\xFF\xD9\xFF\xD8", 4)) {
    data.remove(0, 4);
  } else {
    // Otherwise this walks the marker segments from the start, looking for an EOI+SOI pair before
    // the first frame header (marker C0). The walk stops at the first position that does not hold
    // a marker prefix.
    qsizetype i = 0;
    while (i + 1 < data.size() && quint8(data[i]) == 0xFF) {
      const int marker = quint8(data[i + 1]);
      if (marker == 0xD9 && i + 3 < data.size() && quint8(data[i + 2]) == 0xFF &&
          quint8(data[i + 3]) == 0xD8) {
        data.remove(i, 4);
        break;
      }
      if (marker == 0xC0) break;
      // SOI, EOI and the restart markers have no length field, so they advance by their two marker
      // bytes alone.
      if (marker == 0xD8 || marker == 0xD9 || (marker >= 0xD0 && marker <= 0xD7)) {
        i += 2;
        continue;
      }
      // Other markers are followed by a big-endian 16-bit length that counts the length bytes too.
      // For example, FF E0 00 10 moves i by 2 + 16 = 18, onto the next marker. Without both length
      // bytes the walk ends.
      if (i + 3 >= data.size()) break;
      i += 2 + (quint8(data[i + 2]) << 8 | quint8(data[i + 3]));
    }
  }
  // Data that does not end with EOI gets one appended, which covers streams whose final EOI was
  // stripped.
  if (!data.endsWith("\xFF\xD9")) data.append("\xFF\xD9", 2);
  return data;
}

// The reader's size() only parses the header, so a bad or oversized header is refused before
// read() allocates. On failure image stays null and error holds the reason.
DecodedBitmap decodeImage(const QByteArray& bytes, const char* format) {
  DecodedBitmap out;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  const QSize size = reader.size();
  // Ask the size first: decoding a header that claims 65535 x 65535 must not allocate it.
  if (!size.isValid() || !sizeAllowed(size.width(), size.height())) {
    out.error = QStringLiteral("bitmap too large or unreadable (%1 x %2)")
                    .arg(size.width())
                    .arg(size.height());
    return out;
  }
  QImage image = reader.read();
  if (image.isNull()) {
    out.error = QStringLiteral("bitmap could not be decoded: %1").arg(reader.errorString());
    return out;
  }
  // Every decoded image leaves in this one format, so callers can treat scanLine rows as QRgb
  // without checking.
  out.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return out;
}

enum class Kind { Jpeg, Png, Gif, Unknown };
// Classifies by leading signature only. Data that starts with the EOI+SOI pair also counts as
// JPEG, matching what cleanJpeg removes.
Kind kindOf(const QByteArray& d) {
  if (startsWith(d, "\xFF\xD8", 2) || startsWith(d, "\xFF\xD9\xFF\xD8", 4)) return Kind::Jpeg;
  if (startsWith(d, "\x89PNG\r\n\x1A\n", 8)) return Kind::Png;
  if (startsWith(d, "GIF89a", 6) || startsWith(d, "GIF87a", 6)) return Kind::Gif;
  return Kind::Unknown;
}

// Only JPEG bytes go through cleanJpeg. PNG and GIF are decoded as given, and any other signature
// yields a null image with an error.
DecodedBitmap decodeAny(const QByteArray& data) {
  switch (kindOf(data)) {
    case Kind::Jpeg:
      return decodeImage(cleanJpeg(data), "jpeg");
    case Kind::Png:
      return decodeImage(data, "png");
    case Kind::Gif:
      return decodeImage(data, "gif");
    case Kind::Unknown:
      break;
  }
  return {QImage(), QStringLiteral("bitmap data in an unknown format")};
}

}  // namespace

// When tables holds at least two bytes and data is JPEG, the two become one stream: tables minus
// its last two bytes (its EOI), then data minus its leading SOI, or minus four bytes when it
// starts with EOI+SOI. For example, FF D8 ..t.. FF D9 joined with FF D8 ..i.. gives FF D8 ..t..
// ..i... Otherwise data is decoded alone.
DecodedBitmap decodeJpegData(const QByteArray& tables, const QByteArray& data) {
  if (tables.size() >= 2 && kindOf(data) == Kind::Jpeg) {
    // The tables without their EOI, then the image without its SOI.
    QByteArray joined = tables.left(tables.size() - 2);
    joined.append(data.mid(startsWith(data, "\xFF\xD9\xFF\xD8", 4) ? 4 : 2));
    // If the tables did not begin with SOI the joined stream would lack one, so SOI is put in
    // front.
    if (!startsWith(joined, "\xFF\xD8", 2) && !startsWith(joined, "\xFF\xD9\xFF\xD8", 4))
      joined.prepend("\xFF\xD8", 2);
    return decodeAny(joined);
  }
  return decodeAny(data);
}

// The alpha plane is used only when the image decoded, the data is JPEG and alphaZlib is not
// empty, so PNG or GIF data keeps its own alpha. Inflation is capped at one byte per pixel, width
// times height, and any other result leaves the image opaque.
DecodedBitmap decodeJpegWithAlpha(const QByteArray& data, const QByteArray& alphaZlib) {
  DecodedBitmap out = decodeAny(data);
  if (out.image.isNull() || kindOf(data) != Kind::Jpeg || alphaZlib.isEmpty()) return out;
  const qint64 pixels = qint64(out.image.width()) * out.image.height();
  const Inflated alpha = inflateZlib(alphaZlib.constData(), alphaZlib.size(), pixels);
  if (alpha.bytes.size() != pixels) return out;  // wrong-sized plane: shown opaque
  // The colours count as premultiplied by this alpha; clamp them so alpha 0 vanishes.
  QImage& img = out.image;
  // a walks the plane once, one byte per pixel, in the same row-by-row order as the scanline
  // loops.
  const auto* a = reinterpret_cast<const quint8*>(alpha.bytes.constData());
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const int al = *a++;
      const QRgb c = line[x];
      // Clamping each channel to al keeps every channel at or below alpha, as premultiplied data
      // requires. For example, colour 200,100,50 with al 80 becomes 80,80,50 at alpha 80, and al 0
      // gives a fully transparent pixel.
      line[x] = qRgba(std::min(qRed(c), al), std::min(qGreen(c), al), std::min(qBlue(c), al), al);
    }
  }
  return out;
}

// The header is a format byte, width and height, and for format 3 one more byte holding the
// palette size minus one, so 255 means 256 entries. The rest of the body is one zlib stream.
// Version 2 adds an alpha byte to palette entries and makes the first byte of each 32-bit pixel
// alpha.
DecodedBitmap decodeLossless(const QByteArray& body, int version) {
  DecodedBitmap out;
  BitReader r(body);
  const int format = r.u8();
  const int width = r.u16(), height = r.u16();
  const int tableSize = format == 3 ? r.u8() + 1 : 0;
  if (r.failed() || (format != 3 && format != 4 && format != 5)) {
    out.error = QStringLiteral("lossless bitmap of unknown format %1").arg(format);
    return out;
  }
  if (!sizeAllowed(width, height)) {
    out.error = QStringLiteral("bitmap too large or empty (%1 x %2)").arg(width).arg(height);
    return out;
  }
  const bool alpha = version >= 2;
  const int paletteEntry = alpha ? 4 : 3;
  qint64 stride = 0, need = 0;
  if (format == 3) {
    // Palette rows hold one index byte per pixel, padded to a multiple of four, so width 5 gives
    // stride 8. The palette comes first in the same stream, so need counts both parts: for
    // example, 256 entries of 4 bytes plus 8 x height.
    stride = (width + 3) & ~3;
    need = qint64(tableSize) * paletteEntry + stride * height;
  } else if (format == 4) {
    // 15-bit rows hold two bytes per pixel, with the pixel count rounded up to even. Width 3 gives
    // stride 8, a multiple of four bytes.
    stride = qint64((width + 1) & ~1) * 2;
    need = stride * height;
  } else {
    stride = qint64(width) * 4;
    need = stride * height;
  }
  const QByteArray rest = r.rest();
  // Inflation is capped at need, so a stream cannot grow memory past what the pixels use. A short
  // result fails before any row is read.
  const Inflated data = inflateZlib(rest.constData(), rest.size(), need);
  if (data.bytes.size() < need) {
    out.error = QStringLiteral("lossless bitmap data is short");
    return out;
  }
  const auto* p = reinterpret_cast<const quint8*>(data.bytes.constData());
  QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) {
    out.error = QStringLiteral("no memory for the bitmap");
    return out;
  }
  if (format == 3) {
    std::vector<QRgb> palette(static_cast<size_t>(tableSize));
    // p moves past the palette in this loop, so it points at the first pixel row when the loop
    // ends.
    for (int i = 0; i < tableSize; ++i, p += paletteEntry) {
      const int a = alpha ? p[3] : 255;
      // Lossless2 palettes are premultiplied already; clamp colours above alpha.
      palette[size_t(i)] = qRgba(std::min<int>(p[0], a), std::min<int>(p[1], a), std::min<int>(p[2], a), a);
    }
    for (int y = 0; y < height; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      const quint8* row = p + stride * y;
      for (int x = 0; x < width; ++x)
        line[x] = row[x] < tableSize ? palette[row[x]] : (alpha ? 0u : 0xFF000000u);
    }
  } else if (format == 4) {
    for (int y = 0; y < height; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      const quint8* row = p + stride * y;
      for (int x = 0; x < width; ++x) {
        // Each pixel is a big-endian 16-bit value holding five bits each of red, green and blue,
        // from bit 10 downward. The top bit is not used.
        const int v = row[2 * x] << 8 | row[2 * x + 1];
        // Scales 0..31 to 0..255 with rounding: 31 gives 255, and 16 gives (4080 + 15) / 31 = 132.
        auto widen = [](int c) { return (c * 255 + 15) / 31; };
        line[x] = qRgb(widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31));
      }
    }
  } else {
    for (int y = 0; y < height; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      const quint8* row = p + stride * y;
      for (int x = 0; x < width; ++x) {
        const quint8* px = row + 4 * x;
        // Pixel bytes are alpha, red, green, blue. Without alpha the first byte is passed over and
        // 255 is used. Colours are clamped to alpha as for palettes.
        const int a = alpha ? px[0] : 255;
        line[x] = qRgba(std::min<int>(px[1], a), std::min<int>(px[2], a), std::min<int>(px[3], a), a);
      }
    }
  }
  out.image = img;
  return out;
}

}  // namespace kc::swf
