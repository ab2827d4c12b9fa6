#include "core/players/flash_pictures.h"

#include "core/players/flash_player.h"
#include "core/timing.h"

#include <QPainter>

#include <algorithm>

namespace kc::flash {

int frameDelayFrom(int readerDelay) {
  if (readerDelay <= 0) return timing::kAnimationNoDelayMs;
  return std::max(readerDelay, timing::kAnimationMinFrameMs);
}

bool Pictures::open() {
  reader.reset();
  buffer.close();
  buffer.setData(file);
  buffer.open(QIODevice::ReadOnly);
  reader = std::make_unique<QImageReader>(&buffer);
  reader->setDecideFormatFromContent(true);
  nextRead = 0;
  if (!reader->canRead()) {
    reader.reset();
    return false;
  }
  return true;
}

void Pictures::close() {
  reader.reset();
  buffer.close();
}

QImage Pictures::readRaw() {
  if (!reader) return {};
  QImage img = reader->read();
  if (img.isNull()) return {};
  // Every frame of an animation has the first one's size.
  if (source.isEmpty())
    source = img.size();
  else if (img.size() != source)
    return {};
  if (size_t(nextRead) >= delays.size()) delays.push_back(frameDelayFrom(reader->nextImageDelay()));
  ++nextRead;
  return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

PictureFrame Pictures::scale(const QImage& img, const QRect& target, const TileMap& map) const {
  PictureFrame f;
  const bool smooth = target.size() != img.size();
  for (const QRect& r : visibleTiles(map, img)) {
    QImage piece(r.size(), QImage::Format_ARGB32_Premultiplied);
    piece.fill(Qt::transparent);
    {
      QPainter p(&piece);
      p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.translate(-r.topLeft());
      p.drawImage(target, img);
    }
    const QRect bounds = visibleBounds(piece);
    if (bounds.isEmpty()) continue;
    Piece pc{bounds == piece.rect() ? piece : piece.copy(bounds), r.topLeft() + bounds.topLeft()};
    f.bounds |= pc.rect();
    f.covered += pc.rect();
    f.bytes += pc.image.sizeInBytes();
    f.pieces.push_back(std::move(pc));
  }
  return f;
}

FramePtr Pictures::make(const QImage& raw) {
  const QRect target = showAll(source, size);
  const TileMap map(raw.size(), target);
  const bool comparable = !previousRaw.isNull() && previousRaw.size() == raw.size();
  const QRegion changed = comparable ? changedTiles(map, previousRaw, raw) : QRegion();
  PictureFrame f;
  if (comparable && changed.isEmpty() && last) {
    // Decorations often hold still for several frames: such a frame shares the pictures.
    f = *last;
    f.bytes = 0;
  } else {
    f = scale(raw, target, map);
  }
  f.changedKnown = comparable && last;
  f.changed = f.changedKnown ? fewRectangles(changed & (f.covered + last->covered)) : QRegion();
  previousRaw = raw;
  ++decodes;
  return std::make_shared<const PictureFrame>(std::move(f));
}

void Pictures::restart(const QSize& forSize) {
  size = forSize;
  cached.clear();
  cachedBytes = 0;
  streaming = false;
  previousRaw = QImage();
  firstRaw = QImage();
  last.reset();
  lastIndex = -1;
  close();
}

void Pictures::endLoop() {
  if (cached.size() > 1 && !firstRaw.isNull() && previousRaw.size() == firstRaw.size()) {
    const TileMap map(firstRaw.size(), showAll(source, size));
    PictureFrame f0 = *cached.front();
    f0.changed = fewRectangles(changedTiles(map, previousRaw, firstRaw) &
                               (f0.covered + cached.back()->covered));
    f0.changedKnown = true;
    cached.front() = std::make_shared<const PictureFrame>(std::move(f0));
  }
  previousRaw = QImage();
  firstRaw = QImage();
  close();
}

FramePtr Pictures::frameAt(int index, const QSize& forSize) {
  if (forSize != size) restart(forSize);
  if (size.isEmpty() || count == 0) return nullptr;
  if (!streaming && size_t(index) < cached.size()) return cached[size_t(index)];
  if (index == lastIndex && last) return last;
  if (!reader || index < nextRead) {
    // Back to the file's start: the first time, after the loop wrapped (the last frame read
    // stays the one the first is compared with), or for a jump back.
    const bool wrapped = index == 0 && nextRead == count;
    QImage keep = wrapped ? previousRaw : QImage();
    if (!open()) return nullptr;
    previousRaw = keep;
    if (!wrapped) last.reset();
  }
  while (nextRead <= index) {
    const QImage raw = readRaw();
    if (raw.isNull()) {
      // The file held fewer frames than it announced (or broke off): loop over those it had.
      count = nextRead;
      if (!streaming && int(cached.size()) == count) endLoop();
      return nullptr;
    }
    if (nextRead == 1 && !streaming) firstRaw = raw;
    if (streaming && nextRead <= index) {
      // Passed over on the way to a later frame (a late step): read, not scaled.
      previousRaw = raw;
      last.reset();
      lastIndex = -1;
      continue;
    }
    FramePtr f = make(raw);
    last = f;
    lastIndex = nextRead - 1;
    if (streaming) continue;
    cached.push_back(f);
    cachedBytes += f->bytes;
    if (cachedBytes > FlashPlayer::kFrameBudgetBytes) {
      // Too many frames to keep: from now on each is made as it is shown.
      streaming = true;
      cached.clear();
      cachedBytes = 0;
      firstRaw = QImage();
    } else if (int(cached.size()) == count) {
      endLoop();
    }
  }
  return last;
}

qint64 Pictures::heldBytes() const {
  qint64 n = cachedBytes + previousRaw.sizeInBytes() + firstRaw.sizeInBytes();
  if (streaming && last) n += last->bytes;
  return n;
}

}  // namespace kc::flash
