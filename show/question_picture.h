#pragma once
// The picture that goes with a question: "image<N>.jpg" beside the puzzle file ("image.jpg"
// for the keyword question). The show decides by this whether a question opens the picture
// window, and the picture window takes its picture from it, so the two never disagree: a
// question either gets a window showing its whole picture or is presented as without one.

#include <QImage>
#include <QString>

namespace kc {

// "image" + number + ".jpg" beside the puzzle, matched without regard to letter case; number
// is "1" to "12", or "" for the keyword question.
QString questionPicturePath(const QString& puzzlePath, const QString& number);

// The question's picture decoded whole, or a null image when there is none to show: no such
// file, not an ordinary file (a folder, a pipe), or a file that does not decode completely
// (empty, truncated, damaged, not a picture). A damaged picture counts as absent because a
// half-grey or black window in front of the class helps nobody.
QImage questionPicture(const QString& puzzlePath, const QString& number);

// The same decision for a file by its path.
QImage decodeWholePicture(const QString& path);

}  // namespace kc
