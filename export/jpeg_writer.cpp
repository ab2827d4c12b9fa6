#include "export/jpeg_writer.h"

#include "core/atomic_file.h"

#include <turbojpeg.h>

#include <climits>

namespace kc {
namespace {

const QString kSaveFailed = QStringLiteral("Failed to save to JPG");

// Releases the encoder and its output buffer on every way out.
struct Encoder {
  tjhandle handle = tjInitCompress();
  unsigned char* buffer = nullptr;
  ~Encoder() {
    tjFree(buffer);
    if (handle) tjDestroy(handle);
  }
};

}  // namespace

bool WriteJpeg(const aDIBSection& surface, const QString& path, int quality, Services& services) {
  Encoder encoder;
  if (!encoder.handle) {
    // tjInitCompress has no code of its own to give; -1 is its library's failure value.
    services.message(QStringLiteral("Failed to initialise the IJL library: ") + QString::number(-1),
                     MessageIcon::Warning);
    return false;
  }

  bool ok = !surface.isEmpty();
  unsigned long size = 0;
  if (ok) {
    const int width = surface.Width();
    const int height = surface.Height();
    // Preallocated for the worst case and never reallocated: the encoder cannot fail for lack of
    // room, and no second buffer is made behind our back.
    const unsigned long capacity = tjBufSize(width, height, TJSAMP_444);
    if (capacity != static_cast<unsigned long>(-1) &&
        capacity <= static_cast<unsigned long>(INT_MAX))
      encoder.buffer = tjAlloc(int(capacity));
    size = capacity;
    // The surface's own memory: BGR bytes, padded lines, bottom-up; the flags tell the encoder so.
    ok = encoder.buffer &&
         tjCompress2(encoder.handle, surface.DIBSectionBitsPtr(), width, surface.BytesPerScanLine(),
                     height, TJPF_BGR, &encoder.buffer, &size, TJSAMP_444, quality,
                     TJFLAG_BOTTOMUP | TJFLAG_NOREALLOC) == 0;
  }
  if (!ok) {
    services.message(kSaveFailed, MessageIcon::Warning);
    return false;
  }
  // Cancelling the dialog leaves no file name: nothing to write, and no file to name.
  if (path.isEmpty()) {
    services.message(kSaveFailed, MessageIcon::Warning);
    return false;
  }
  const WriteOutcome written = writeFileAtomically(
      path, QByteArray::fromRawData(reinterpret_cast<const char*>(encoder.buffer), qsizetype(size)));
  if (!written) {
    // The encoder's own words first, then which file and why.
    services.message(kSaveFailed + QStringLiteral("\n\n") + written.message, MessageIcon::Warning);
    return false;
  }
  return true;
}

}  // namespace kc
