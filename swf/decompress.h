#pragma once
// The compressed bodies of CWS (zlib) and ZWS (LZMA) movies and the zlib streams inside
// bitmaps, inflated never past a given size so a small file cannot claim unbounded memory.

#include <QByteArray>
#include <QString>

namespace kc::swf {

struct Inflated {
  QByteArray bytes;  // what could be inflated, at most the limit
  QString error;     // empty when the stream ended cleanly at or before the limit
};

// zlib (RFC 1950) stream; stops after maxBytes.
Inflated inflateZlib(const char* data, qsizetype size, qsizetype maxBytes);
// SWF's raw LZMA1: 5 property bytes, then the data; expectedBytes is FileLength - 8.
Inflated inflateLzma(const char* props, const char* data, qsizetype size, qsizetype expectedBytes);

}  // namespace kc::swf
