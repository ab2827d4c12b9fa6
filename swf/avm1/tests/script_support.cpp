/*
 * Builds and plays the movies the tests run. Assembly text becomes action bytes, which the SWF
 * writer wraps in a movie. readMovieDescription reads the movie back, and a HeadlessPlayer steps
 * it frame by frame; its output lines are what the tests compare. trace and traced are shortcuts
 * over scriptMovie and play, and clipMovie adds a named sprite for the path tests.
 */
#include "swf/avm1/tests/script_support.h"

#include <gtest/gtest.h>

namespace kc::swf::avm1::testing {

QByteArray code(const QString& assembly) {
  QString error;
  const QByteArray bytes = swfw::assembleActions(assembly, &error);
  // An assembler error is recorded as a test failure, but the bytes are still returned, so the
  // caller carries on.
  if (!error.isEmpty()) ADD_FAILURE() << "assembly: " << error.toStdString();
  return bytes;
}

QByteArray scriptMovie(const QString& assembly, int version, int frames) {
  swfw::MovieWriter w(QSize(100, 100), 12, version);
  w.doActionBytes(code(assembly));
  // Every showFrame closes one frame; the actions written before the first one run in frame 1.
  for (int i = 0; i < frames; ++i) w.showFrame();
  return w.finish();
}

Played play(const QByteArray& movie, int frames, const FrameHook& beforeFrame) {
  Played run;
  DescriptionResult read = readMovieDescription(movie);
  // If the movie can't be read, the failure is recorded and an empty Played is returned.
  if (!read.movie) {
    ADD_FAILURE() << "movie not read: " << read.error.toStdString();
    return run;
  }
  HeadlessPlayer player(std::move(*read.movie));
  for (int f = 1; f <= frames; ++f) {
    // The hook runs before start as well, so it can act before frame 1's scripts run; later frames
    // advance with step.
    if (beforeFrame) beforeFrame(player, f);
    if (f == 1)
      player.start();
    else
      player.step();
  }
  run.lines = player.output();
  run.disabled = player.disabledReason();
  run.instances = player.liveInstances();
  return run;
}

QStringList trace(const QString& assembly, int version, int frames) {
  return play(scriptMovie(assembly, version, frames), frames).lines;
}

QString traced(const QString& assembly, int version) {
  // The appended trace prints whatever the assembly left on top of the stack.
  return trace(assembly + QStringLiteral("\ntrace"), version).join('|');
}

swfw::MovieWriter clipMovieWriter(int version) {
  swfw::MovieWriter w(QSize(200, 200), 12, version);
  swfw::Shape square;
  square.fills = {swfw::FillStyle::solid(Qt::red)};
  // The rectangle is in twips, 20 to a pixel, so 400 twips gives the 20 px side.
  square.rect(QRect(0, 0, 20 * 20, 20 * 20), 1);
  w.defineShape(kSquare, 1, square);
  swfw::TagStream dot;
  dot.placeObject2(swfw::Place::newAt(1, kSquare));
  dot.showFrame();
  w.defineSprite(kDot, dot);
  return w;
}

QByteArray clipMovie(const QString& assembly, int version, int frames) {
  swfw::MovieWriter w = clipMovieWriter(version);
  // The sprite is placed before the actions, so frame 1's script can already reach it as "dot".
  w.placeObject2(swfw::Place::newAt(1, kDot).withName("dot"));
  w.doActionBytes(code(assembly));
  for (int i = 0; i < frames; ++i) w.showFrame();
  return w.finish();
}

}  // namespace kc::swf::avm1::testing
