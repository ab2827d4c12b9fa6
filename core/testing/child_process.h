#pragma once
// Running a piece of a test where it can be given a full disk or be killed without harm: in a
// forked child with a file-size limit, and on small or read-only mounts where the test may
// mount them. The writes under test are real; only the room they get is limited.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace kc::testing {

struct ChildOptions {
  // RLIMIT_FSIZE in bytes (-1: none). Writes past it fail with EFBIG, as on a full disk.
  long long fileSizeLimit = -1;
  // With true, the first write past the limit kills the child (SIGXFSZ), as a write is killed
  // part-way; with false the signal is ignored and the write reports the failure.
  bool killAtLimit = false;
  // A child still running after this long is killed: a call that blocks fails the test
  // instead of hanging it.
  int timeoutSeconds = 10;
};

struct ChildResult {
  bool exited = false;  // ended by returning from the body (not killed, not timed out)
  int signal = 0;       // the signal that ended it otherwise
  QByteArray output;    // what the body returned
};

// Runs body in a forked child and hands back what it returned. The child leaves with _exit, so
// the parent's temporary folders and Qt objects are not torn down twice.
ChildResult runInChild(const std::function<QByteArray()>& body, const ChildOptions& options = {});

// The same file-size limit in this process, for as long as the object lives: for code that
// cannot run in a forked child (Qt converts large pictures on worker threads, which a child
// does not inherit, so it would wait for them forever). SIGXFSZ is ignored meanwhile.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(long long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool active() const { return active_; }

 private:
  long long oldSoft_ = 0;
  void (*oldHandler_)(int) = nullptr;
  bool active_ = false;
};

// A mount made for one test and always taken down again, even when the test fails.
class TestMount {
 public:
  // A tmpfs of sizeBytes at the empty folder dir.
  static TestMount tmpfs(const QString& dir, long long sizeBytes);
  // source seen again, read-only, at the empty folder dir.
  static TestMount readOnlyBind(const QString& source, const QString& dir);
  // Makes an already mounted tmpfs (or bind) read-only.
  bool remountReadOnly();

  TestMount(TestMount&& other) noexcept;
  TestMount& operator=(TestMount&&) = delete;
  ~TestMount();

  bool ok() const { return mounted_ && why_.isEmpty(); }
  // Why the mount could not be made (for GTEST_SKIP).
  const QString& why() const { return why_; }

 private:
  TestMount() = default;
  QString dir_;
  bool mounted_ = false;
  QString why_;
};

// A program folder seen as an installed copy is: bound read-only at `installed`, with an empty
// `overlay` folder beside it for the user's Data overlay; both die with the object.
struct ReadOnlyInstall {
  explicit ReadOnlyInstall(const QString& programFolder);
  bool ok() const { return mount.ok(); }
  // Why it could not be made (for GTEST_SKIP).
  QString why() const { return mount.why(); }

  QTemporaryDir scratch;
  QString installed;
  QString overlay;
  TestMount mount;
};

}  // namespace kc::testing
