#pragma once
// The one way the program writes a file. A teacher's puzzle, the settings and the exported
// picture are either the old file byte for byte or the complete new one, never a mixture or an
// empty file: the bytes go to a temporary file in the same folder, every write, the flush to
// disk and the written size are checked, and only then is it renamed over the old file. A
// failure is returned with a message for the teacher that names the file.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace kc {

struct WriteOutcome {  // ok, or a message for the teacher naming the file
  bool ok = true;
  QString path;
  QString message;
  explicit operator bool() const { return ok; }
};

// Replaces (or creates) the regular file at path with bytes. A link is written through to the
// file it names and stays a link; a device, FIFO, socket or folder is refused and left alone.
// A success also removes temporary files of the same target left behind by killed writes.
WriteOutcome writeFileAtomically(const QString& path, const QByteArray& bytes);
// Copies source over target the same way; source must be a regular file.
WriteOutcome copyFileAtomically(const QString& source, const QString& target);
// True for names of the writer's own temporary files: no list of the program shows them.
bool isTemporaryFileName(QStringView fileName);

// Reading a whole file without ever blocking: only a regular file is opened, and reads go on
// until the end of the file (a short read is not the end).
struct ReadOutcome {
  enum class Status {
    Ok,
    NotFound,    // nothing at that path (or a folder on the way is missing)
    NotRegular,  // a folder, device, FIFO or socket: never opened
    Failed,      // no permission, or a read error
  };
  Status status = Status::Ok;
  QByteArray bytes;
  explicit operator bool() const { return status == Status::Ok; }
};
ReadOutcome readRegularFile(const QString& path);

}  // namespace kc
