#include "shell/single_instance.h"
#include "core/testing/scripted_services.h"

#include "core/testing/child_process.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QUuid>

#include <gtest/gtest.h>

namespace kc::testing {
namespace {

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QString uniqueKey() {
  return QStringLiteral("kelvora-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

TEST(SingleInstanceTest, SecondCopyGetsTheMessageAndTheFirstKeepsRunning) {
  const QString key = uniqueKey();
  ScriptedServices services;
  SingleInstance first(key);
  ASSERT_TRUE(claimSingleInstance(first, services));
  EXPECT_TRUE(services.messages.isEmpty());
  {
    SingleInstance second(key);
    EXPECT_FALSE(claimSingleInstance(second, services));
    EXPECT_EQ(services.messageTexts(), QStringList{QStringLiteral(u"Chương trình đang chạy")});
  }
  // The refused copy ending must not free the first copy's lock.
  EXPECT_TRUE(first.holds());
  EXPECT_TRUE(QFileInfo::exists(first.lockPath()));
  SingleInstance third(key);
  EXPECT_FALSE(third.acquire());
}

TEST(SingleInstanceTest, NextStartRunsOnceTheFirstCopyHasEnded) {
  const QString key = uniqueKey();
  {
    SingleInstance first(key);
    ASSERT_TRUE(first.acquire());
  }
  SingleInstance next(key);
  EXPECT_TRUE(next.acquire());
}

// A lesson lasts longer than any "stale" timeout: an old lock of a running copy still holds.
TEST(SingleInstanceTest, LongRunningCopyStillRefusesASecond) {
  const QString key = uniqueKey();
  SingleInstance first(key);
  ASSERT_TRUE(first.acquire());
  {
    QFile f(first.lockPath());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3 * 3600),
                              QFileDevice::FileModificationTime));
  }
  SingleInstance second(key);
  EXPECT_FALSE(second.acquire());
}

// A copy that crashed leaves its lock behind; the next start must not be refused for ever.
TEST(SingleInstanceTest, LockOfACopyThatDiedIsTakenOver) {
  const QString key = uniqueKey();
  SingleInstance probe(key);
  QProcess gone;
  gone.start(QStringLiteral("true"), {});
  ASSERT_TRUE(gone.waitForStarted(10000));
  const qint64 deadPid = gone.processId();
  ASSERT_TRUE(gone.waitForFinished(10000));
  {
    QFile f(probe.lockPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray::number(deadPid) + "\nkelvora-crossword\n" +
            QSysInfo::machineHostName().toUtf8() + "\n");
  }
  ScriptedServices services;
  SingleInstance next(key);
  EXPECT_TRUE(claimSingleInstance(next, services));
  EXPECT_TRUE(services.messages.isEmpty());
}


// The account's runtime folder as a locked-down machine hands it out: the variable names a
// file, or a folder nobody may write. No copy runs, so the program must start, without a word
// about another copy.
class RuntimeFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    old_ = qgetenv("XDG_RUNTIME_DIR");
  }
  void TearDown() override { qputenv("XDG_RUNTIME_DIR", old_); }
  QString path(const QString& name) const { return dir_.filePath(name); }

  QTemporaryDir dir_;
  QByteArray old_;
};

TEST_F(RuntimeFolderTest, ARuntimeFolderThatIsAFileDoesNotStopTheStart) {
  const QString file = path(QStringLiteral("runtime"));
  writeBytes(file, "not a folder");
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(file));
  const QString key = uniqueKey();
  ScriptedServices services;
  SingleInstance first(key);
  EXPECT_TRUE(claimSingleInstance(first, services));
  EXPECT_TRUE(services.messages.isEmpty()) << services.messageTexts().join(u'|').toStdString();
  // The lock went elsewhere and still keeps a second copy out.
  ScriptedServices second;
  SingleInstance other(key);
  EXPECT_FALSE(claimSingleInstance(other, second));
  EXPECT_EQ(second.messageTexts(), QStringList{QStringLiteral(u"Chương trình đang chạy")});
  EXPECT_EQ(QFile(file).size(), 12);
}

// Read-only as a bind mount, since root writes through any permission bits.
TEST_F(RuntimeFolderTest, ARuntimeFolderThatCannotBeWrittenDoesNotStopTheStart) {
  const QString source = path(QStringLiteral("source"));
  const QString runtime = path(QStringLiteral("runtime"));
  ASSERT_TRUE(QDir().mkpath(source));
  ASSERT_TRUE(QDir().mkpath(runtime));
  // Private, as a runtime folder must be, so that only the missing write access is wrong.
  ASSERT_TRUE(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner));
  TestMount mount = TestMount::readOnlyBind(source, runtime);
  if (!mount.ok()) GTEST_SKIP() << mount.why().toStdString();
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  ScriptedServices services;
  SingleInstance first(uniqueKey());
  EXPECT_TRUE(claimSingleInstance(first, services));
  EXPECT_TRUE(services.messages.isEmpty()) << services.messageTexts().join(u'|').toStdString();
}

// No place at all can hold a lock: the program starts and says why it could not check,
// naming the folders it tried.
TEST_F(RuntimeFolderTest, NoPlaceForALockStartsAndSaysSo) {
  QStringList places;
  for (const QString& name : {QStringLiteral("a"), QStringLiteral("b")}) {
    places << path(name);
    writeBytes(places.last(), "file");
  }
  ScriptedServices services;
  SingleInstance instance(uniqueKey(), places);
  EXPECT_TRUE(claimSingleInstance(instance, services));
  EXPECT_EQ(instance.status(), SingleInstance::Status::NoPlace);
  ASSERT_EQ(services.messages.size(), 1);
  const QString text = services.messageTexts().first();
  EXPECT_TRUE(text.startsWith(QStringLiteral(u"Không kiểm tra được chương trình có đang chạy")))
      << text.toStdString();
  for (const QString& place : places) EXPECT_TRUE(text.contains(place)) << text.toStdString();
}

// A copy that died left its lock in a folder that has since become read-only: the lock cannot
// be taken over there, yet nothing runs, so the next place is used.
TEST_F(RuntimeFolderTest, AStaleLockInAReadOnlyFolderIsPassedBy) {
  const QString source = path(QStringLiteral("source"));
  const QString stuck = path(QStringLiteral("stuck"));
  ASSERT_TRUE(QDir().mkpath(source));
  ASSERT_TRUE(QDir().mkpath(stuck));
  const QString key = uniqueKey();
  QProcess gone;
  gone.start(QStringLiteral("true"), {});
  ASSERT_TRUE(gone.waitForStarted(10000));
  const qint64 deadPid = gone.processId();
  ASSERT_TRUE(gone.waitForFinished(10000));
  writeBytes(source + QLatin1Char('/') + key + QStringLiteral(".lock"),
             QByteArray::number(deadPid) + "\nkelvora-crossword\n" +
                 QSysInfo::machineHostName().toUtf8() + "\n");
  TestMount mount = TestMount::readOnlyBind(source, stuck);
  if (!mount.ok()) GTEST_SKIP() << mount.why().toStdString();
  const QString next = path(QStringLiteral("next"));
  ScriptedServices services;
  SingleInstance instance(key, {stuck, next});
  EXPECT_TRUE(claimSingleInstance(instance, services));
  EXPECT_TRUE(services.messages.isEmpty()) << services.messageTexts().join(u'|').toStdString();
  EXPECT_EQ(instance.lockPath(), next + QLatin1Char('/') + key + QStringLiteral(".lock"));
}

// In the shared temporary folder the fallback must be this user's alone: a folder of that name
// that others can write into is not trusted (anybody could plant a lock there).
TEST_F(RuntimeFolderTest, AnOpenFolderInTheTemporaryFolderIsNotTrusted) {
  QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/kelvora-open-XXXXXX"));
  ASSERT_TRUE(shared.isValid());
  ASSERT_TRUE(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner | QFileDevice::WriteOther |
                                                       QFileDevice::ReadOther | QFileDevice::ExeOther));
  ScriptedServices services;
  SingleInstance instance(uniqueKey(), {shared.path()});
  EXPECT_TRUE(claimSingleInstance(instance, services));
  EXPECT_EQ(instance.status(), SingleInstance::Status::NoPlace);
  EXPECT_EQ(services.messages.size(), 1);
}

}  // namespace
}  // namespace kc::testing
