#pragma once
// Whether a file has the shape of a puzzle before it is opened. The show and the editor read
// any file leniently (a missing line reads as empty), so a file that is no puzzle at all (a
// picture, an empty file, a document in another encoding, /etc/passwd through a link) would
// open silently as a garbage board or as editor rows. The teacher is told what is wrong and
// may still open it: the lenient reading stays reachable.

#include <QString>
#include <QStringList>

namespace kc::puzzle {

// Larger than any puzzle by far; such a file is not read further to judge it.
inline constexpr qint64 kShapeReadLimit = 16 * 1024 * 1024;
// A puzzle needs at least the row lines and the topic to show anything of its own.
inline constexpr int kFewestLines = 26;

// What makes the file at path look like no puzzle, one Vietnamese sentence each: not a
// regular or readable file, empty, not text (control codes, as in a picture or a UTF-16 file
// read as bytes), line 1 not a row count 3 to 12, fewer than 26 lines. Empty for a file with a
// puzzle's shape.
QStringList shapeProblems(const QString& path);

// The question put to the teacher before such a file is opened anyway (yes opens it).
QString openAnywayQuestion(const QString& path, const QStringList& problems);

}  // namespace kc::puzzle
