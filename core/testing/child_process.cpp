#include "core/testing/child_process.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kc::testing {

ChildResult runInChild(const std::function<QByteArray()>& body, const ChildOptions& options) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return {};
  }
  if (pid == 0) {
    ::close(pipeFds[0]);
    ::signal(SIGXFSZ, options.killAtLimit ? SIG_DFL : SIG_IGN);
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);  // a child killed at its limit leaves no core file
    if (options.fileSizeLimit >= 0) {
      rlimit limit{rlim_t(options.fileSizeLimit), rlim_t(options.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::alarm(unsigned(options.timeoutSeconds));
    const QByteArray out = body();
    // The limit is for the code under test, not for the report back to the parent (a pipe is
    // not limited anyway).
    qsizetype done = 0;
    while (done < out.size()) {
      const ssize_t w = ::write(pipeFds[1], out.constData() + done, size_t(out.size() - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      done += w;
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  ChildResult result;
  char buffer[4096];
  for (;;) {
    const ssize_t r = ::read(pipeFds[0], buffer, sizeof buffer);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    result.output.append(buffer, r);
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

FileSizeLimit::FileSizeLimit(long long bytes) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
  oldSoft_ = static_cast<long long>(limit.rlim_cur);
  oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
  limit.rlim_cur = rlim_t(bytes);  // the hard limit stays, so the old soft one can come back
  active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
    limit.rlim_cur = rlim_t(oldSoft_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ::signal(SIGXFSZ, oldHandler_);
}

namespace {
QString failedBecause(const char* what) {
  return QStringLiteral("%1 is not permitted here: %2")
      .arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}
}  // namespace

TestMount TestMount::tmpfs(const QString& dir, long long sizeBytes) {
  TestMount m;
  m.dir_ = dir;
  const QByteArray options = "size=" + QByteArray::number(sizeBytes);
  if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
              options.constData()) == 0)
    m.mounted_ = true;
  else
    m.why_ = failedBecause("mounting a tmpfs");
  return m;
}

TestMount TestMount::readOnlyBind(const QString& source, const QString& dir) {
  TestMount m;
  m.dir_ = dir;
  if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(dir).constData(), nullptr,
              MS_BIND, nullptr) != 0) {
    m.why_ = failedBecause("a bind mount");
    return m;
  }
  m.mounted_ = true;
  if (!m.remountReadOnly()) m.why_ = failedBecause("remounting read-only");
  return m;
}

bool TestMount::remountReadOnly() {
  return mounted_ && ::mount(nullptr, QFile::encodeName(dir_).constData(), nullptr,
                             MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

TestMount::TestMount(TestMount&& other) noexcept
    : dir_(std::move(other.dir_)), mounted_(other.mounted_), why_(std::move(other.why_)) {
  other.mounted_ = false;
}

namespace {

QString madeFolder(const QString& path) {
  QDir().mkpath(path);
  return path;
}

}  // namespace

ReadOnlyInstall::ReadOnlyInstall(const QString& programFolder)
    : installed(madeFolder(scratch.filePath(QStringLiteral("installed")))),
      overlay(scratch.filePath(QStringLiteral("overlay"))),
      mount(TestMount::readOnlyBind(programFolder, installed)) {}

TestMount::~TestMount() {
  // Detached, so a file a failed test left open cannot keep the mount in place.
  if (mounted_) ::umount2(QFile::encodeName(dir_).constData(), MNT_DETACH);
}

}  // namespace kc::testing
