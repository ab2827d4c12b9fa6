#include "swf/decompress.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>

namespace kc::swf {

Inflated inflateZlib(const char* data, qsizetype size, qsizetype maxBytes) {
  Inflated out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    out.error = QStringLiteral("zlib could not start");
    return out;
  }
  // Grow the output as data arrives rather than trusting a declared size up front.
  out.bytes.resize(std::min<qsizetype>(maxBytes, std::max<qsizetype>(size * 4, 4096)));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z.avail_in = uInt(size);
  qsizetype produced = 0;
  int r = Z_OK;
  while (produced < maxBytes) {
    if (produced == out.bytes.size())
      out.bytes.resize(std::min<qsizetype>(maxBytes, out.bytes.size() * 2));
    z.next_out = reinterpret_cast<Bytef*>(out.bytes.data() + produced);
    z.avail_out = uInt(out.bytes.size() - produced);
    r = inflate(&z, Z_NO_FLUSH);
    produced = out.bytes.size() - qsizetype(z.avail_out);
    if (r == Z_STREAM_END) break;
    if (r != Z_OK) break;  // data error, or no progress possible (truncated input)
  }
  inflateEnd(&z);
  out.bytes.resize(produced);
  if (r == Z_STREAM_END)
    return out;
  if (produced >= maxBytes)
    out.error = QStringLiteral("compressed data inflates past its declared size");
  else
    out.error = QStringLiteral("compressed data is truncated or damaged");
  return out;
}

Inflated inflateLzma(const char* props, const char* data, qsizetype size, qsizetype expectedBytes) {
  Inflated out;
  // The dictionary size decides the decoder's memory; refuse what no real movie needs.
  const quint32 dict = quint32(quint8(props[1])) | quint32(quint8(props[2])) << 8 |
                       quint32(quint8(props[3])) << 16 | quint32(quint8(props[4])) << 24;
  if (dict > 64u * 1024 * 1024 || quint8(props[0]) >= 9 * 5 * 5) {
    out.error = QStringLiteral("LZMA settings out of range");
    return out;
  }
  // The .lzma header the alone decoder expects: the properties, then the 64-bit size.
  quint8 header[13];
  std::copy(props, props + 5, header);
  for (int i = 0; i < 8; ++i) header[5 + i] = quint8((quint64(expectedBytes) >> (8 * i)) & 0xFF);

  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_alone_decoder(&s, 160ull * 1024 * 1024) != LZMA_OK) {
    out.error = QStringLiteral("LZMA could not start");
    return out;
  }
  out.bytes.resize(expectedBytes);
  s.next_out = reinterpret_cast<uint8_t*>(out.bytes.data());
  s.avail_out = size_t(expectedBytes);
  s.next_in = header;
  s.avail_in = sizeof header;
  lzma_ret r = lzma_code(&s, LZMA_RUN);
  if (r == LZMA_OK) {
    s.next_in = reinterpret_cast<const uint8_t*>(data);
    s.avail_in = size_t(size);
    while (r == LZMA_OK && s.avail_out > 0) {
      const size_t before = s.avail_in + s.avail_out;
      r = lzma_code(&s, s.avail_in ? LZMA_RUN : LZMA_FINISH);
      if (s.avail_in + s.avail_out == before && r == LZMA_OK) break;  // no progress
    }
  }
  const qsizetype produced = expectedBytes - qsizetype(s.avail_out);
  lzma_end(&s);
  out.bytes.resize(produced);
  // Success is every declared byte out; an error or a missing end after that does not matter.
  if (produced < expectedBytes) out.error = QStringLiteral("LZMA data is truncated or damaged");
  return out;
}

}  // namespace kc::swf
