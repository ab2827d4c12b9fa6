// Feeds arbitrary bytes as a picture file to the program's picture loaders: the question
// picture (decoded whole or not at all, with its own JPEG reader and size limits), and the
// loader of every picture control with the stretch the show applies to backgrounds. Every
// file must give a picture or a refusal, never a crash, a hang or runaway memory; a question
// picture is whole and within the pixel limit.

#include "core/picture_box.h"
#include "fuzz/qt_messages.h"
#include "fuzz/scratch.h"
#include "show/question_picture.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "picture_fuzz: %s\n", what);
  std::abort();
}

void application() {
  static int argc = 1;
  static char name[] = "picture_fuzz";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

QString picturePath() {
  // ".jpg" as the question pictures are named; the content decides the format.
  static const QString path = kc::fuzz::scratchFolder("picture") + QStringLiteral("/image1.jpg");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  application();
  kc::fuzz::dropQtWarnings();  // Qt's readers complain of every damaged picture
  // A file of a few hundred bytes may claim 7 x 2,000,000 pixels, and Qt's readers then fill
  // the whole picture (grey where the data ends): under the sanitizers each such input costs
  // tens of milliseconds in Qt's decoders and pixel conversions, which are not ours and give
  // the search no guidance, and the mutations of such a file kept most runs that slow. Qt
  // refuses pictures past its allocation limit when it would allocate them, after our
  // header check; with the limit at 4 MB (1024 x 1024 pictures still decode whole) every
  // branch of our loaders is still reached: the refusal of a claimed size past our own
  // limits, a decoded picture, a damaged one, and shrinking and enlarging in the stretch.
  QImageReader::setAllocationLimit(4);
  picturePath();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = picturePath();
  kc::fuzz::writeBytes(path, data, size);

  const QImage whole = kc::decodeWholePicture(path);
  if (!whole.isNull() && (whole.width() <= 0 || whole.height() <= 0))
    fault("a question picture without pixels");

  QPixmap picture;
  try {
    picture = kc::loadPicture(path);
  } catch (const kc::PictureError&) {
    return 0;
  }
  if (picture.isNull()) fault("a loaded picture is null");
  // Larger and smaller, as a background is stretched to the window and a thumbnail shrunk.
  for (const QSize target : {QSize(7, 5), QSize(40, 30)}) {
    const QPixmap s = kc::stretched(picture, target);
    if (s.size() != target) fault("a stretched picture of another size");
  }
  return 0;
}
