#pragma once
// Movies for the interpreter's tests: assembled with the SWF writer's action assembler,
// written as real files, read back and played headless; what they print is compared with
// what the reference player prints.

#include "swf/avm1/headless.h"
#include "tools/swf_writer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

QT_BEGIN_NAMESPACE
// Readable strings in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace kc::swf::avm1::testing {

// Assembled actions (with End); a mistake in the text fails the test.
QByteArray code(const QString& assembly);

// A movie of the given version whose root runs `assembly` in frame 1; further frames are
// empty. 100 x 100 px at 12 fps.
QByteArray scriptMovie(const QString& assembly, int version = 8, int frames = 1);

struct Played {
  QStringList lines;  // trace lines and player warnings
  QString disabled;   // why scripts were turned off, if they were
  int instances = 0;  // display objects alive at the end
};
using FrameHook = std::function<void(HeadlessPlayer&, int frame)>;
// Plays `frames` frames (the first counts as 1); the hook runs before each frame.
Played play(const QByteArray& movie, int frames = 1, const FrameHook& beforeFrame = {});

// The trace lines of a one-frame script.
QStringList trace(const QString& assembly, int version = 8, int frames = 1);
// What `assembly` leaves on the stack, traced: the lines joined by '|'.
QString traced(const QString& assembly, int version = 8);

// Character ids of the clip fixtures.
constexpr int kSquare = 1;  // shape: 20 x 20 px square from (0, 0)
constexpr int kDot = 2;     // sprite: the square, one frame
swfw::MovieWriter clipMovieWriter(int version = 8);
// The root places kDot as "dot" at depth 1, then runs `assembly` in frame 1.
QByteArray clipMovie(const QString& assembly, int version = 8, int frames = 1);

}  // namespace kc::swf::avm1::testing
