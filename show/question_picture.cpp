#include "show/question_picture.h"

#include "core/file_paths.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <turbojpeg.h>

#include <memory>

namespace kc {

namespace {

// Larger pictures would not fit in memory on a school computer; the class sees at most the
// window's 1027 × 768 of them anyway.
constexpr qint64 kMaxPixels = qint64(64) * 1024 * 1024;
constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;

bool isJpeg(const QByteArray& bytes) {
  return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 &&
         uchar(bytes[2]) == 0xFF;
}

// libjpeg reports a cut-off or damaged file only as a warning and fills the rest with grey;
// stopping on warnings is what tells such a file from a whole one.
QImage decodeJpeg(const QByteArray& bytes) {
  std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
  if (!tj) return {};
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  const auto size = static_cast<unsigned long>(bytes.size());
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(tj.get(), data, size, &width, &height, &subsampling, &colourspace) != 0)
    return {};
  if (width <= 0 || height <= 0 || qint64(width) * height > kMaxPixels) return {};
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  if (tjDecompress2(tj.get(), data, size, image.bits(), width, int(image.bytesPerLine()), height,
                    TJPF_BGRX, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS | TJFLAG_ACCURATEDCT) != 0)
    return {};
  return image;
}

}  // namespace

QString questionPicturePath(const QString& puzzlePath, const QString& number) {
  return CompanionPath(puzzlePath, QStringLiteral("image") + number + QStringLiteral(".jpg"));
}

QImage decodeWholePicture(const QString& path) {
  if (!FileExists(path)) return {};
  QFile file(path);
  if (file.size() <= 0 || file.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray bytes = file.readAll();
  if (bytes.size() != file.size()) return {};
  if (isJpeg(bytes)) return decodeJpeg(bytes);
  // Not a JPEG inside: the content decides, as for every other picture of the program (a
  // PNG saved as ".jpg" still shows).
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (size.isValid() && qint64(size.width()) * size.height() > kMaxPixels) return {};
  return reader.read();
}

QImage questionPicture(const QString& puzzlePath, const QString& number) {
  return decodeWholePicture(questionPicturePath(puzzlePath, number));
}

}  // namespace kc
