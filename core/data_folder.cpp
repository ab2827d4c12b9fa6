#include "core/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>

namespace kc {

QString executableFolder() { return QCoreApplication::applicationDirPath(); }

namespace {

// The names of the folders looked through last. The program spells the Data folder's names
// in many cases ("\data\value\value.txt" for "Data/value"), so nearly every read would list
// a folder; a name found in the kept listing is used only when it is still there, and
// anything else lists the folder afresh, so a listing that has gone out of date is never
// believed.
class Listings {
 public:
  QString find(const QString& dir, const QString& name) {
    const QMutexLocker lock(&mutex_);
    const auto it = listings_.constFind(dir);
    if (it != listings_.constEnd()) {
      const QString hit = lookUp(*it, name);
      if (!hit.isEmpty() && QFileInfo::exists(dir + QLatin1Char('/') + hit)) return hit;
    }
    // Folders of every puzzle opened pass through here: the kept listings stay few.
    if (listings_.size() >= kKept) listings_.clear();
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    listings_.insert(dir, entries);
    return lookUp(entries, name);
  }

 private:
  static constexpr qsizetype kKept = 64;
  static QString lookUp(const QStringList& entries, const QString& name) {
    for (const QString& entry : entries)
      if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
    return {};
  }
  QMutex mutex_;
  QHash<QString, QStringList> listings_;
};

// The entry of dir whose name equals name without regard to case, or name itself.
QString matchEntry(const QString& dir, const QString& name) {
  if (QFileInfo::exists(dir + QLatin1Char('/') + name)) return name;
  static Listings listings;
  return listings.find(dir, name);
}

}  // namespace

QString resolvePath(const QString& folder, QStringView relative) {
  QString path = folder;
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  const qsizetype n = relative.size();
  // A trailing backslash names a folder: keep it, callers append file names.
  const bool folderNamed = n > 0 && (relative[n - 1] == u'\\' || relative[n - 1] == u'/');
  {
    // Most names are spelt as they are on disk: when the whole path is there as written,
    // every component matches itself and one look answers for all of them (a read of a
    // setting otherwise looks at each folder on the way).
    QString spelt = path;
    spelt.reserve(path.size() + n + 1);
    for (QStringView part : relative.tokenize(u'\\', Qt::SkipEmptyParts))
      for (QStringView component : part.tokenize(u'/', Qt::SkipEmptyParts)) {
        spelt += QLatin1Char('/');
        spelt += component;
      }
    if (QFileInfo::exists(spelt)) {
      if (folderNamed) spelt += QLatin1Char('/');
      return QDir::toNativeSeparators(spelt);
    }
  }
  bool onDisk = QFileInfo(path).isDir();
  qsizetype i = 0;
  while (i < n) {
    while (i < n && (relative[i] == u'\\' || relative[i] == u'/')) ++i;
    qsizetype j = i;
    while (j < n && relative[j] != u'\\' && relative[j] != u'/') ++j;
    if (j == i) break;
    QString component = relative.mid(i, j - i).toString();
    if (onDisk) {
      const QString match = matchEntry(path, component);
      if (match.isEmpty()) {
        onDisk = false;
      } else {
        component = match;
      }
    }
    path += QLatin1Char('/') + component;
    if (onDisk && j < n) onDisk = QFileInfo(path).isDir();
    i = j;
  }
  if (folderNamed) path += QLatin1Char('/');
  return QDir::toNativeSeparators(path);
}

namespace {

QString withoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

bool sameFolder(const QString& a, const QString& b) {
  const QString ca = QFileInfo(a).canonicalFilePath();
  const QString cb = QFileInfo(b).canonicalFilePath();
  if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
  return QDir::cleanPath(a) == QDir::cleanPath(b);
}

struct OverlayRegistry {
  QMutex mutex;
  QHash<QString, QString> overlays;
};

OverlayRegistry& registry() {
  static OverlayRegistry r;
  return r;
}

}  // namespace

DataFolder::DataFolder(QString programFolder, QString overlay)
    : folder_(std::move(programFolder)), overlay_(withoutTrailingSlash(std::move(overlay))) {
  // Started from the launcher's copy, the program folder is the overlay: one place only.
  if (!overlay_.isEmpty() && sameFolder(folder_, overlay_)) overlay_.clear();
}

DataFolder DataFolder::of(const QString& programFolder) {
  OverlayRegistry& r = registry();
  const QMutexLocker lock(&r.mutex);
  return DataFolder(programFolder, r.overlays.value(QDir::cleanPath(programFolder)));
}

void DataFolder::registerOverlay(const QString& programFolder, const QString& overlay) {
  OverlayRegistry& r = registry();
  const QMutexLocker lock(&r.mutex);
  r.overlays.insert(QDir::cleanPath(programFolder), overlay);
}

QString DataFolder::userOverlay() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return data.isEmpty() ? QString() : data + QStringLiteral("/kelvora-crossword");
}

QString DataFolder::path(QStringView relative) const {
  const QString own = resolvePath(folder_, relative);
  if (!hasOverlay()) return own;
  const QString over = resolvePath(overlay_, relative);
  const QFileInfo o(over);
  if (!o.exists()) return own;
  // A folder of the overlay only stands in for one the program folder lacks; any file there
  // is the teacher's newer one.
  return !o.isDir() || !QFileInfo::exists(own) ? over : own;
}

QStringList DataFolder::fileNames(QStringView relativeFolder) const {
  const auto namesIn = [](const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::System, QDir::NoSort);
  };
  QStringList names = namesIn(resolvePath(folder_, relativeFolder));
  if (!hasOverlay()) return names;
  const QStringList over = namesIn(resolvePath(overlay_, relativeFolder));
  // A name the overlay holds is the same file as the program folder's in any letter case.
  names.removeIf([&](const QString& name) { return over.contains(name, Qt::CaseInsensitive); });
  return over + names;
}

QString DataFolder::prepareOverlay(QStringView relative) const {
  // The program folder's own spelling of each name, so that the overlay's tree reads like it.
  const QString base = QDir::toNativeSeparators(withoutTrailingSlash(folder_));
  const QString own = resolvePath(folder_, relative);
  const QString sub = own.startsWith(base) ? own.mid(base.size()) : relative.toString();
  const QString target = resolvePath(overlay_, sub);
  if (!QDir().mkpath(QFileInfo(target).absolutePath())) return {};
  return target;
}

WriteOutcome DataFolder::write(QStringView relative,
                               const std::function<WriteOutcome(const QString&)>& write) const {
  if (hasOverlay()) {
    const QString over = resolvePath(overlay_, relative);
    if (QFileInfo(over).isFile()) return write(over);
  }
  const QString own = resolvePath(folder_, relative);
  const WriteOutcome first = write(own);
  if (first || !hasOverlay()) return first;
  // A device or FIFO in the program folder is nothing of the teacher's to stand in for.
  const QFileInfo ownInfo(own);
  if (ownInfo.exists() && !ownInfo.isFile()) return first;
  const QString target = prepareOverlay(relative);
  if (target.isEmpty()) return first;
  bool copied = false;
  if (ownInfo.isFile()) {
    if (!copyFileAtomically(own, target)) return first;
    copied = true;
  }
  const WriteOutcome second = write(target);
  if (second) return second;
  // Nothing of the failed attempt stays behind to hide the program folder's file.
  if (copied) QFile::remove(target);
  return WriteOutcome{false, first.path, first.message + QLatin1Char('\n') + second.message};
}

WriteOutcome DataFolder::writeFile(QStringView relative, const QByteArray& bytes) const {
  return write(relative, [&](const QString& p) { return writeFileAtomically(p, bytes); });
}

WriteOutcome DataFolder::copyFile(const QString& source, QStringView relative) const {
  return write(relative, [&](const QString& p) { return copyFileAtomically(source, p); });
}

void DataFolder::putLines(QStringView relative, const std::vector<LineValue>& values) const {
  // Only a failed rewrite moves on to the overlay; a missing or unreadable file is reported
  // as it is.
  const WriteOutcome out = write(relative, [&](const QString& p) {
    try {
      PutLines(p, values);
    } catch (const LineStoreError& e) {
      if (e.kind() != LineStoreErrorKind::WriteFailed) throw;
      return WriteOutcome{false, p, e.message()};
    }
    return WriteOutcome{true, p, {}};
  });
  if (!out) throw LineStoreError(LineStoreErrorKind::WriteFailed, out.path, out.message);
}

void DataFolder::putLine(QStringView relative, int n, const QString& text) const {
  putLines(relative, {{n, text}});
}

}  // namespace kc
