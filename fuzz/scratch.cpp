#include "fuzz/scratch.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace kc::fuzz {

namespace {

QString madeFolder;

void removeFolder() {
  if (!madeFolder.isEmpty()) QDir(madeFolder).removeRecursively();
}

}  // namespace

const QString& scratchFolder(const char* tag) {
  if (!madeFolder.isEmpty()) return madeFolder;
  const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                   : QDir::tempPath();
  QByteArray tmpl = QFile::encodeName(base) + "/kelvora-" + tag + "-XXXXXX";
  if (!::mkdtemp(tmpl.data())) {
    std::perror("kelvora fuzz: scratch folder");
    std::abort();
  }
  madeFolder = QFile::decodeName(tmpl);
  std::atexit(removeFolder);
  return madeFolder;
}

void writeBytes(const QString& path, const std::uint8_t* data, std::size_t size) {
  const QByteArray native = QFile::encodeName(path);
  // The line store replaces a file by renaming a new one over it, so the path may name a
  // different file after every input: open it afresh each time.
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    std::perror("kelvora fuzz: scratch file");
    std::abort();
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t w = ::write(fd, data + done, size - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      std::perror("kelvora fuzz: scratch write");
      std::abort();
    }
    done += std::size_t(w);
  }
  ::close(fd);
}

}  // namespace kc::fuzz
