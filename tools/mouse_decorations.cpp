#include "tools/mouse_decorations.h"

#include "tools/swf_decorations.h"
#include "tools/swf_writer.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace kc::tools::swf_decorations {

namespace {

// The reference player's usual pace, which old mouse-move movies keep: quick enough to keep up
// with a hand, and each step of a movie costs the show a wake-up even at rest.
constexpr double kFrameRate = 12;
const QSize kWindowStage(512, 384);  // as the other full-window movies

// Clip events of onClipEvent(...).
constexpr quint32 kLoad = 0x01, kEnterFrame = 0x02, kMouseMove = 0x08;

QByteArray assemble(const QString& text) {
  QString error;
  QByteArray code = swfw::assembleActions(text, &error);
  // Our own scripts: a mistake in them is a mistake in the build.
  if (!error.isEmpty()) throw std::runtime_error("decoration script: " + error.toStdString());
  return code;
}

swfw::FillStyle radial(double radius, std::vector<swfw::GradientStop> stops) {
  return swfw::FillStyle::gradient(swfw::FillStyle::Radial, radialGradient({0, 0}, radius), std::move(stops));
}

// Eases the clip running it towards the pointer (plus an offset, so what lies under the pointer
// stays in sight) by 1/`ease` of the way each frame; `moving` runs only while it is on its way,
// and nothing at all happens once it is within a pixel of its goal. Clip-event code: the clip's
// own timeline is the scope.
QString follow(int offsetX, int offsetY, int ease, const QString& moving) {
  return QStringLiteral(R"(
push "dx", "_root"
getvariable
push "_xmouse"
getmember
push %1
add2
push "_x"
getvariable
subtract
setvariable
push "dy", "_root"
getvariable
push "_ymouse"
getmember
push %2
add2
push "_y"
getvariable
subtract
setvariable
push "dx"
getvariable
push "dx"
getvariable
multiply
push "dy"
getvariable
push "dy"
getvariable
multiply
add2
push 1
less2
if rest
push "_x", "_x"
getvariable
push "dx"
getvariable
push %3
divide
add2
setvariable
push "_y", "_y"
getvariable
push "dy"
getvariable
push %3
divide
add2
setvariable
%4
rest:
)")
      .arg(offsetX)
      .arg(offsetY)
      .arg(ease)
      .arg(moving);
}

// attachMovie(linkage, prefix + n, base + n) on the root into register 0, n counting round
// `count`: a bounded number of pieces, the oldest replaced by the newest.
QString attachNext(const QString& linkage, int base, int count) {
  return QStringLiteral(R"(
push "n", "n"
getvariable
push 1
add2
push %3
modulo
setvariable
push %2, "n"
getvariable
add2
push "p", "n"
getvariable
add2
push "%1", 3, "_root"
getvariable
push "attachMovie"
callmethod
storeregister 0
pop
)")
      .arg(linkage)
      .arg(base)
      .arg(count);
}

// A sprite that plays a morph from start to end over `frames` frames, then removes itself.
swfw::TagStream fadingSprite(int morph, int frames) {
  swfw::TagStream sprite;
  for (int f = 0; f < frames; ++f) {
    swfw::Place p;
    p.depth = 1;
    p.ratio = f * 65535 / (frames - 1);
    if (f == 0)
      p.character = morph;
    else
      p.move = true;
    sprite.placeObject2(p);
    if (f + 1 == frames)
      sprite.doActionBytes(assemble("push 0, \"this\"\ngetvariable\npush \"removeMovieClip\"\ncallmethod\npop"));
    sprite.showFrame();
  }
  return sprite;
}

swfw::MovieWriter windowMovie() {
  swfw::MovieWriter movie(kWindowStage, kFrameRate, 8);
  movie.fileAttributes();
  movie.setBackground(QColor(20, 30, 60));
  return movie;
}

}  // namespace

QByteArray cometFollower() {
  swfw::MovieWriter movie = windowMovie();
  enum { kTail = 1, kHead, kComet, kStarMorph, kStar };
  {
    swfw::Shape s;
    s.fills = {swfw::FillStyle::gradient(swfw::FillStyle::Linear, linearGradient({0, 0}, {-70, 0}),
                                         {{0, QColor(255, 243, 176, 220)}, {255, QColor(255, 200, 90, 0)}}),
               radial(14, {{0, QColor(255, 255, 255, 150)}, {255, QColor(255, 255, 255, 0)}})};
    Outline tail(QPointF(0, -5));
    tail.quadTo({-35, -6}, {-70, 0}).quadTo({-35, 6}, {0, 5}).quadTo({6, 0}, {0, -5});
    addOutline(s, tail, 1);
    addOutline(s, circle({0, 0}, 14), 2);
    movie.defineShape(kTail, 3, s);
  }
  {
    swfw::Shape s;
    s.fills = {radial(9, {{0, QColor(255, 255, 255)}, {140, QColor(255, 236, 150)}, {255, QColor(255, 200, 80, 200)}})};
    addOutline(s, sparkle({0, 0}, 9), 1);
    movie.defineShape(kHead, 3, s);
  }
  {
    swfw::TagStream comet;
    comet.placeObject2(swfw::Place::newAt(1, kTail));
    comet.placeObject2(swfw::Place::newAt(2, kHead));
    comet.showFrame();
    movie.defineSprite(kComet, comet);
  }
  {
    swfw::MorphShape m;
    m.fills = {{swfw::FillStyle::solid(QColor(255, 248, 200, 255)), swfw::FillStyle::solid(QColor(255, 220, 120, 0))}};
    addMorph(m, sparkle({0, 0}, 6), sparkle({0, 0}, 1.5), 1);
    movie.defineMorphShape(kStarMorph, 1, m);
    movie.defineSprite(kStar, fadingSprite(kStarMorph, 8));
    movie.exportAssets({{kStar, QStringLiteral("star")}});
  }
  swfw::Place comet = swfw::Place::newAt(1, kComet).withName(QStringLiteral("comet"));
  comet.matrix = placement({256, 192});
  // Above the stars it leaves behind, which come at depths of their own.
  comet.clipActions.push_back(
      {kLoad, 0, assemble("push \"n\", 0\nsetvariable\npush 5000, 1, \"this\"\ngetvariable\npush \"swapDepths\"\ncallmethod\npop")});
  // Turned along its flight, a star left where it was every frame it moves.
  comet.clipActions.push_back({kEnterFrame, 0, assemble(follow(12, 12, 3, QStringLiteral(R"(
push "_rotation", "dy"
getvariable
push "dx"
getvariable
push 2, "Math"
getvariable
push "atan2"
callmethod
push 57.29578
multiply
setvariable
%1
push r:0, "_x", "_x"
getvariable
setmember
push r:0, "_y", "_y"
getvariable
setmember
push r:0, "_rotation", 45, 1, "Math"
getvariable
push "random"
callmethod
multiply
setmember
)").arg(attachNext(QStringLiteral("star"), 100, 40))))});
  movie.placeObject2(comet);
  movie.showFrame();
  return movie.finish(swfw::Compression::Zlib);
}

QByteArray flowerFollower() {
  swfw::MovieWriter movie = windowMovie();
  enum { kPetals = 1, kHeart, kFlower };
  {
    // Petals that only touch, and the heart a shape of its own: outlines of one shape that
    // overlap would cut holes in each other.
    swfw::Shape petals;
    petals.fills = {radial(22, {{0, QColor(255, 250, 250)}, {200, QColor(255, 160, 200)}, {255, QColor(230, 90, 150)}})};
    for (int i = 0; i < 6; ++i) {
      const double a = i * 60 * std::numbers::pi / 180;
      addOutline(petals, circle({15 * std::cos(a), 15 * std::sin(a)}, 7.4), 1);
    }
    movie.defineShape(kPetals, 3, petals);
    swfw::Shape heart;
    heart.fills = {radial(8, {{0, QColor(255, 230, 90)}, {255, QColor(230, 150, 20)}})};
    addOutline(heart, circle({0, 0}, 8), 1);
    movie.defineShape(kHeart, 3, heart);
    swfw::TagStream flower;
    flower.placeObject2(swfw::Place::newAt(1, kPetals));
    flower.placeObject2(swfw::Place::newAt(2, kHeart));
    flower.showFrame();
    movie.defineSprite(kFlower, flower);
  }
  swfw::Place flower = swfw::Place::newAt(1, kFlower).withName(QStringLiteral("flower"));
  flower.matrix = placement({256, 192});
  // Slower than the comet, turning with the way it drifts sideways.
  flower.clipActions.push_back({kEnterFrame, 0, assemble(follow(26, 26, 5, QStringLiteral(R"(
push "_rotation", "_rotation"
getvariable
push "dx"
getvariable
push 3
divide
add2
setvariable
)")))});
  movie.placeObject2(flower);
  movie.showFrame();
  return movie.finish(swfw::Compression::Zlib);
}

QByteArray sparkleSpray() {
  swfw::MovieWriter movie = windowMovie();
  enum { kSparkle = 1, kSpark, kEmitter };
  {
    swfw::Shape s;
    s.fills = {radial(7, {{0, QColor(255, 255, 255)}, {120, QColor(200, 240, 255)}, {255, QColor(120, 180, 255, 160)}})};
    addOutline(s, sparkle({0, 0}, 7), 1);
    movie.defineShape(kSparkle, 3, s);
    swfw::TagStream spark;
    spark.placeObject2(swfw::Place::newAt(1, kSparkle));
    spark.showFrame();
    movie.defineSprite(kSpark, spark);
    movie.exportAssets({{kSpark, QStringLiteral("spark")}});
    swfw::TagStream empty;
    empty.showFrame();
    movie.defineSprite(kEmitter, empty);
  }
  // Each spark flies on, falls and fades, and goes when it can no longer be seen.
  movie.doActionBytes(assemble(R"(
function drift () {
  push "this"
  getvariable
  push "_x", "this"
  getvariable
  push "_x"
  getmember
  push "this"
  getvariable
  push "vx"
  getmember
  add2
  setmember
  push "this"
  getvariable
  push "_y", "this"
  getvariable
  push "_y"
  getmember
  push "this"
  getvariable
  push "vy"
  getmember
  add2
  setmember
  push "this"
  getvariable
  push "vy", "this"
  getvariable
  push "vy"
  getmember
  push 0.8
  add2
  setmember
  push "this"
  getvariable
  push "_alpha", "this"
  getvariable
  push "_alpha"
  getmember
  push 12
  subtract
  setmember
  push "this"
  getvariable
  push "_alpha"
  getmember
  push 8
  less2
  not
  if keep
  push 0, "this"
  getvariable
  push "removeMovieClip"
  callmethod
  pop
  keep:
}
)"));
  swfw::Place emitter = swfw::Place::newAt(1, kEmitter).withName(QStringLiteral("emitter"));
  emitter.clipActions.push_back({kLoad, 0, assemble("push \"n\", 0\nsetvariable")});
  // Two sparks for each move of the pointer, thrown out at random.
  QString throwOne = attachNext(QStringLiteral("spark"), 100, 60) + QStringLiteral(R"(
push r:0, "_x", "_root"
getvariable
push "_xmouse"
getmember
setmember
push r:0, "_y", "_root"
getvariable
push "_ymouse"
getmember
setmember
push r:0, "vx", 13
randomnumber
push 6
subtract
setmember
push r:0, "vy", 9
randomnumber
push 7
subtract
setmember
push r:0, "_xscale", 60
randomnumber
push 50
add2
setmember
push r:0, "_yscale", r:0
push "_xscale"
getmember
setmember
push r:0, "_rotation", 90
randomnumber
setmember
push r:0, "onEnterFrame", "_root"
getvariable
push "drift"
getmember
setmember
)");
  emitter.clipActions.push_back({kMouseMove, 0, assemble(throwOne + throwOne)});
  movie.placeObject2(emitter);
  movie.showFrame();
  return movie.finish(swfw::Compression::Zlib);
}

}  // namespace kc::tools::swf_decorations
