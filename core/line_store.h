#pragma once
// Line-addressed text files: every value of a puzzle, of the settings file and of the
// selection files lives on a fixed, 1-based line. Nothing is cached: each call opens the
// file, does its work and closes it, so one window's write is seen by the next read anywhere.

#include <QString>

#include <stdexcept>
#include <vector>

namespace kc {

enum class LineStoreErrorKind {
  NotFound,     // no file at that path; nothing is created
  Overflow,     // the file holds 32767 lines or more
  ReadFailed,   // the file exists but could not be read (a folder, FIFO, device, no permission)
  WriteFailed,  // the rewrite could not be completed; the old file is left whole
};

class LineStoreError : public std::runtime_error {
 public:
  LineStoreError(LineStoreErrorKind kind, const QString& path, const QString& message = {});
  LineStoreErrorKind kind() const { return kind_; }
  const QString& path() const { return path_; }
  // What to tell the teacher, naming the file (Vietnamese).
  const QString& message() const { return message_; }

 private:
  LineStoreErrorKind kind_;
  QString path_;
  QString message_;
};

// Lines are counted with a 16-bit signed counter, as files of the old platform expect.
inline constexpr int kLineCounterLimit = 32767;

// Text of line n (1-based) without its terminator; "" when n < 1 or past the end.
// A file starting with FF FE is UTF-16LE, any other file is 8-bit (one byte, one code).
// CR LF ends a line, and so does a bare LF; a bare CR is part of the text.
// Throws LineStoreError (NotFound, Overflow, ReadFailed).
QString GetLine(const QString& path, int n);

// Replaces line n and rewrites the whole file as UTF-16LE with FF FE and CR LF after every
// line. Never adds or removes lines: for n out of range the text is dropped and the file is
// still rewritten. CR and LF inside text are flattened to one space each, so a value stays
// one line. The rewrite goes through writeFileAtomically, so a failed write leaves the old
// file byte for byte; only a regular file is ever rewritten.
// Throws LineStoreError (NotFound, Overflow, ReadFailed, WriteFailed).
void PutLine(const QString& path, int n, const QString& text);

// Several lines replaced in one rewrite, as if each had its own PutLine in the given order (a
// later value for the same line wins): the file holds either all of them or, when the write
// fails, none, so a full disk cannot leave a puzzle half old and half new.
struct LineValue {
  int line;
  QString text;
};
void PutLines(const QString& path, const std::vector<LineValue>& values);

// Number of lines the store sees in a file (for tools and tests). Throws like GetLine.
int LineCount(const QString& path);

}  // namespace kc
