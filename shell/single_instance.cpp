#include "shell/single_instance.h"

#include "core/services.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace kc {

namespace {

// A folder of this user's own that nobody else can write into, made if missing: in a shared
// temporary folder another user could otherwise plant the lock and keep the program from
// ever starting.
bool privateFolder(const QString& folder) {
  const QByteArray native = QFile::encodeName(folder);
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(native.constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The lock's holder is a process that still runs on this machine. A lock left by a copy that
// died and that could not be taken over (its folder went read-only) names a dead process.
bool holderAlive(const QLockFile& lock) {
  qint64 pid = 0;
  QString host;
  QString app;
  if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0) return false;
  // A home folder shared between machines: a copy on another machine is no copy here.
  if (!host.isEmpty() && host != QSysInfo::machineHostName()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

SingleInstance::SingleInstance(const QString& key, QStringList places)
    : key_(key), places_(std::move(places)) {
  if (!places_.isEmpty()) path_ = places_.first() + QLatin1Char('/') + key_ + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance() {
  if (status_ == Status::Held) lock_->unlock();
}

SingleInstance::Status SingleInstance::tryPlace(const QString& folder) {
  const QFileInfo info(folder);
  if (info.exists() && !info.isDir()) return Status::NoPlace;
  // The last fallback sits in the shared temporary folder and must be ours alone.
  if (folder.startsWith(QDir::tempPath() + QLatin1Char('/'))) {
    if (!privateFolder(folder)) return Status::NoPlace;
  } else if (!info.exists() && !QDir().mkpath(folder)) {
    return Status::NoPlace;
  }
  auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + key_ + QStringLiteral(".lock"));
  // The lock lives as long as the program: never call it stale because of its age, only
  // because its process is gone.
  lock->setStaleLockTime(0);
  Status status = Status::NoPlace;
  if (lock->tryLock(0))
    status = Status::Held;
  else if (lock->error() == QLockFile::LockFailedError && holderAlive(*lock))
    status = Status::OtherCopy;
  if (status != Status::NoPlace) {
    path_ = folder + QLatin1Char('/') + key_ + QStringLiteral(".lock");
    lock_ = std::move(lock);
  }
  return status;
}

bool SingleInstance::acquire() {
  if (status_ == Status::Held) return true;
  status_ = Status::NoPlace;
  for (const QString& folder : places_) {
    if (folder.isEmpty()) continue;
    const Status s = tryPlace(folder);
    if (s == Status::NoPlace) continue;
    status_ = s;
    break;
  }
  return status_ == Status::Held;
}

QString SingleInstance::defaultKey() {
  return QStringLiteral("kelvora-crossword-%1").arg(static_cast<qulonglong>(::getuid()));
}

QStringList SingleInstance::defaultPlaces() {
  QStringList places;
  auto add = [&](const QString& folder) {
    if (!folder.isEmpty() && !places.contains(folder)) places << folder;
  };
  add(qEnvironmentVariable("XDG_RUNTIME_DIR"));
  add(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
  add(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
      QStringLiteral("/kelvora-crossword"));
  add(QDir::tempPath() + QStringLiteral("/kelvora-crossword-%1").arg(static_cast<qulonglong>(::getuid())));
  return places;
}

bool claimSingleInstance(SingleInstance& instance, Services& services) {
  if (instance.acquire()) return true;
  if (instance.status() == SingleInstance::Status::OtherCopy) {
    services.message(single_instance::kAlreadyRunning.toString(), MessageIcon::None);
    return false;
  }
  // Refusing would lock the teacher out for good on this account; a second copy is the
  // smaller harm.
  services.message(single_instance::kCannotCheck.toString().arg(instance.places().join(u'\n')),
                   MessageIcon::Warning);
  return true;
}

}  // namespace kc
