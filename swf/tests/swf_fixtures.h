#pragma once
// Fixture movies written by our SWF writer, and the pixel probes the tests check them with.

#include "swf/movie.h"
#include "swf/player.h"
#include "tools/swf_writer.h"

#include <QColor>
#include <QImage>

#include <memory>

namespace kc::swf::testing {

inline constexpr int kPx = 20;  // twips per pixel

// A 100 x 100 px stage: a red square from (20,20) to (80,80) px on a white background.
swfw::MovieWriter squareMovie();

// Loads bytes that must read cleanly.
std::shared_ptr<const Movie> load(const QByteArray& bytes);

// The frame at stage size (or the given size, show-all), on transparent pixels.
QImage renderFrame(const Player& player, QSize size = {}, bool background = false);
QImage renderMovie(const QByteArray& bytes, QSize size = {}, bool background = false);

// Colours compared channel by channel within tol (anti-aliasing and JPEG leave small errors).
bool near(QRgb a, QRgb b, int tol = 3);
// For failure messages: "#aarrggbb".
std::string hex(QRgb c);

}  // namespace kc::swf::testing
