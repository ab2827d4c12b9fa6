#include "fuzz/scratch.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <csignal>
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
  const QString prefix = QStringLiteral("kelvora-%1-").arg(QLatin1String(tag));
  // A run ended by a crash, a timeout or Ctrl+C never reaches the exit handler; its folder,
  // named after its process, is removed by the next run once that process is gone. /dev/shm
  // is memory, so such folders must not pile up.
  const QStringList old = QDir(base).entryList({prefix + QLatin1Char('*')}, QDir::Dirs);
  for (const QString& name : old) {
    bool number = false;
    const qint64 pid = name.mid(prefix.size()).toLongLong(&number);
    if (number && pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
      QDir(base + QLatin1Char('/') + name).removeRecursively();
  }
  madeFolder = base + QLatin1Char('/') + prefix + QString::number(::getpid());
  QDir(madeFolder).removeRecursively();  // left by an earlier process with the same number
  if (!QDir().mkpath(madeFolder)) {
    std::fprintf(stderr, "kelvora fuzz: cannot make %s\n", qPrintable(madeFolder));
    std::abort();
  }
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
