#include "core/heap.h"

#include <QImage>

#include <malloc.h>

#include <gtest/gtest.h>

#include <thread>

namespace kc {
namespace {

// What the heaps of every thread hold freed and have not given back to the system.
long heldFree() { return long(mallinfo2().fordblks); }

// The big pictures a lesson's windows make and drop again and again, on the window's thread
// and on the players' and decorations' threads.
struct Case {
  const char* what;
  QSize size;
  bool onWorker;
};
constexpr Case kCases[] = {
    {"a question's photo decoded on the window's thread", {1600, 1200}, false},
    {"the full-screen board's picture", {1920, 1080}, false},
    {"a clip's frame on a player's thread", {640, 480}, true},
    {"a decoration's frame on a worker thread", {1024, 768}, true},
};

// Four pictures made and dropped one after the other: what the heaps hold freed afterwards,
// beyond what they held before.
long keptAfterPictures(QSize size) {
  const long before = heldFree();
  for (int i = 0; i < 4; ++i) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(qRgb(20 * i, 90, 160));
  }
  return heldFree() - before;
}

TEST(Heap, PicturesDroppedOneAfterAnotherAreGivenBackNotKept) {
  heap::keepFlat();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    long kept = 0;
    if (c.onWorker) {
      std::thread worker([&] { kept = keptAfterPictures(c.size); });
      worker.join();
    } else {
      kept = keptAfterPictures(c.size);
    }
    const long pictureBytes = long(c.size.width()) * c.size.height() * 4;
    EXPECT_LT(kept, pictureBytes / 2)
        << "the heaps kept " << kept << " bytes of " << pictureBytes << "-byte pictures";
  }
}

}  // namespace
}  // namespace kc
