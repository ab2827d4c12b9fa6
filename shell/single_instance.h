#pragma once
// Keeps a second copy of the program from running for the same user: the first copy holds a
// lock file in a private folder of the user for as long as it runs. A copy that dies leaves a
// stale lock, which the next start recognises (its process is gone) and takes over.
//
// The lock normally lives in the user's runtime folder. A locked-down account may have one
// that cannot be written (or a file by that name), so the lock moves on to the next private
// place; only a lock held by a live copy refuses the start. When no place can hold a lock the
// program starts all the same and says that it could not check.

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace kc {

class Services;

namespace single_instance {
// Shown by the copy that is refused.
inline constexpr QStringView kAlreadyRunning = u"Chương trình đang chạy";
// Shown when no folder could hold the lock (%1: the folders tried, one a line); the program
// goes on.
inline constexpr QStringView kCannotCheck =
    u"Không kiểm tra được chương trình có đang chạy hay không: không ghi được vào thư mục "
    u"nào trong số các thư mục sau:\n%1\n\nChương trình vẫn mở; xin đừng mở thêm một bản "
    u"thứ hai.";
}  // namespace single_instance

class SingleInstance {
 public:
  enum class Status {
    Unclaimed,   // acquire() not called yet
    Held,        // this copy holds the lock
    OtherCopy,   // a live copy holds it
    NoPlace,     // no folder could hold a lock: nothing is known about other copies
  };

  // key names the lock; tests use their own so they never meet a running program. places are
  // the folders tried in order.
  explicit SingleInstance(const QString& key = defaultKey(),
                          QStringList places = defaultPlaces());
  ~SingleInstance();

  // True when this copy now holds the lock (or already held it).
  bool acquire();
  bool holds() const { return status_ == Status::Held; }
  Status status() const { return status_; }
  // Where the lock is (or, before acquire(), would first be tried).
  const QString& lockPath() const { return path_; }
  const QStringList& places() const { return places_; }

  // One key per user: two teachers logged in on one machine each get a menu.
  static QString defaultKey();
  // The runtime folder ($XDG_RUNTIME_DIR, else Qt's), the user's cache folder, then a folder
  // of the user's own in the temporary folder.
  static QStringList defaultPlaces();

 private:
  // Tries one folder: Held, OtherCopy, or NoPlace when the folder cannot hold the lock.
  Status tryPlace(const QString& folder);

  QString key_;
  QStringList places_;
  QString path_;
  std::unique_ptr<QLockFile> lock_;
  Status status_ = Status::Unclaimed;
};

// The start-up check: true when this copy may go on (it holds the lock, or no lock could be
// made: then the teacher is told so); false when another copy runs: the message has been shown
// and the caller ends this copy.
bool claimSingleInstance(SingleInstance& instance, Services& services);

}  // namespace kc
