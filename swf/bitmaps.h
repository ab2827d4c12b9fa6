#pragma once
// Decoding the bitmap tags into premultiplied images. A bitmap that is damaged, too large or in
// a format we do not read comes back null (a missing bitmap), with the reason.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace kc::swf {

struct DecodedBitmap {
  QImage image;  // Format_ARGB32_Premultiplied, or null
  QString error;
};

// JPEGTables + DefineBits (tables may be empty), DefineBitsJPEG2.
DecodedBitmap decodeJpegData(const QByteArray& tables, const QByteArray& data);
// DefineBitsJPEG3/4: image data, then a zlib alpha plane used only with JPEG data.
DecodedBitmap decodeJpegWithAlpha(const QByteArray& data, const QByteArray& alphaZlib);
// DefineBitsLossless (version 1) and DefineBitsLossless2 (version 2); body after the id.
DecodedBitmap decodeLossless(const QByteArray& body, int version);

}  // namespace kc::swf
