// Feeds arbitrary action blocks to the ActionScript interpreter inside a small movie: frame
// scripts of the root and of a sprite, the sprite's clip events, its init actions and a
// button's conditions, then plays a few frames with the pointer and keys moving. Every
// outcome must be output, a script error or scripts turned off; never a crash, a hang or
// runaway memory. An input whose second byte has its top bit set is read as a whole movie
// file instead, which fuzzes the tag reader of the headless player as well.

#include "swf/avm1/headless.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace kc::swf::avm1;

QByteArray slice(const uint8_t* data, size_t size, size_t& pos) {
  if (pos + 2 > size) return {};
  size_t len = size_t(data[pos]) | size_t(data[pos + 1]) << 8;
  pos += 2;
  len = std::min(len, size - pos);
  const QByteArray out(reinterpret_cast<const char*>(data + pos), qsizetype(len));
  pos += len;
  return out;
}

MovieDescription movieFrom(const uint8_t* data, size_t size) {
  MovieDescription m;
  m.version = 4 + data[0] % 5;
  m.frameRate = 12;
  size_t pos = 2;
  QByteArray blocks[6];
  for (QByteArray& b : blocks) b = slice(data, size, pos);
  // 1 a shape, 2 a two-frame sprite, 3 a button over the shape
  Symbol shape;
  shape.bounds = QRectF(0, 0, 400, 400);
  m.symbols[1] = shape;
  Symbol sprite;
  sprite.kind = Symbol::Sprite;
  sprite.timeline.frames.resize(2);
  FrameOp placeShape;
  placeShape.place.character = 1;
  sprite.timeline.frames[0].push_back(placeShape);
  FrameOp spriteScript;
  spriteScript.kind = FrameOp::DoAction;
  spriteScript.actions = blocks[4];
  sprite.timeline.frames[0].push_back(spriteScript);
  sprite.timeline.labels["second"] = 2;
  m.symbols[2] = sprite;
  Symbol button;
  button.kind = Symbol::Button;
  button.bounds = QRectF(0, 0, 400, 400);
  button.buttonActions.push_back({0x8 | 0x1 | 0x4 | (32u << 9), 0, blocks[5]});
  m.symbols[3] = button;
  m.exports["clip"] = 2;

  m.root.frames.resize(3);
  FrameOp script0;
  script0.kind = FrameOp::DoAction;
  script0.actions = blocks[0];
  m.root.frames[0].push_back(script0);
  FrameOp init;
  init.kind = FrameOp::InitAction;
  init.spriteId = 2;
  init.actions = blocks[3];
  m.root.frames[0].push_back(init);
  FrameOp clip;
  clip.place.character = 2;
  clip.place.depth = 1;
  clip.place.name = QStringLiteral("clip");
  clip.place.events.push_back({0x7FFFF, 65, blocks[2]});
  m.root.frames[0].push_back(clip);
  FrameOp btn;
  btn.place.character = 3;
  btn.place.depth = 2;
  btn.place.name = QStringLiteral("btn");
  m.root.frames[0].push_back(btn);
  FrameOp script1;
  script1.kind = FrameOp::DoAction;
  script1.actions = blocks[1];
  m.root.frames[1].push_back(script1);
  FrameOp remove;
  remove.kind = FrameOp::Remove;
  remove.depth = 1;
  m.root.frames[2].push_back(remove);
  m.root.labels["end"] = 3;
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  MovieDescription movie;
  if (data[1] & 0x80) {
    DescriptionResult read = readMovieDescription(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2)));
    if (!read.movie) {
      if (read.error.isEmpty()) std::abort();  // a refusal always says why
      return 0;
    }
    movie = std::move(*read.movie);
  } else {
    movie = movieFrom(data, size);
  }
  HeadlessPlayer::Options options;
  options.actionBudget = 3000;  // short runs; the limit itself is what gets exercised
  options.maxRecursion = 64;
  HeadlessPlayer player(std::move(movie), options);
  const int inputs = data[1];
  player.start();
  for (int frame = 2; frame <= 4; ++frame) {
    if (inputs & 1) player.mouseMove(5 * frame, 3 * frame);
    if (inputs & 2) player.mouseDown();
    if (inputs & 4) player.mouseUp();
    if (inputs & 8) player.keyDown(32 + frame, 32 + frame);
    if (inputs & 16) player.keyUp(32 + frame, 32 + frame);
    player.step();
  }
  if (player.vm().heap().objectCount() > 10'000'000) std::abort();
  return 0;
}
