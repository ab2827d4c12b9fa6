// A program folder the teacher cannot write (installed under /usr, a read-only share, a full
// disk): what the program writes goes to the user's overlay, which is read first from then on,
// and the program folder stays as it was delivered. Read-only is a read-only bind mount here,
// since the tests run as root, for whom permission bits do not stop a write.

#include "core/data_folder.h"
#include "core/line_store.h"
#include "core/settings.h"
#include "core/style_list.h"
#include "core/testing/child_process.h"
#include "core/testing/temp_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kc::testing {
namespace {

class DataOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch_.isValid());
    overlay_ = scratch_.filePath(QStringLiteral("overlay"));
    view_ = scratch_.filePath(QStringLiteral("installed"));
    ASSERT_TRUE(QDir().mkpath(view_));
  }
  // The program folder seen read-only; false (and the test skipped) where mounts are not
  // allowed.
  bool mountReadOnly() {
    mount_ = std::make_unique<TestMount>(TestMount::readOnlyBind(tp.folder(), view_));
    return mount_->ok();
  }
  DataFolder readOnlyData() const { return DataFolder(view_, overlay_); }
  QString overlayFile(QStringView relative) const { return resolvePath(overlay_, relative); }

  TempProgram tp;
  QTemporaryDir scratch_;
  QString overlay_;
  QString view_;
  std::unique_ptr<TestMount> mount_;
};

#define REQUIRE_READ_ONLY_MOUNT()                          \
  do {                                                     \
    if (!mountReadOnly()) {                                \
      GTEST_SKIP() << mount_->why().toStdString();         \
    }                                                      \
  } while (false)

// Every kind of write the program makes into the Data folder, each to a file of its own.
struct WriteCase {
  const char* name;
  QStringView file;  // where it is written and read back
  std::function<void(const DataFolder&)> write;
  QString expectedLine1;
};

std::vector<WriteCase> writeCases() {
  return {
      {"SettingsLine", data::kSettingsFile,
       [](const DataFolder& d) { d.putLine(data::kSettingsFile, 1, QStringLiteral("255")); },
       QStringLiteral("255")},
      {"SelectionFile", data::kWallpaperSelected,
       [](const DataFolder& d) { d.putLine(data::kWallpaperSelected, 1, QStringLiteral("wall.jpg")); },
       QStringLiteral("wall.jpg")},
      {"TempStyle", data::kTempStyle,
       [](const DataFolder& d) { d.putLine(data::kTempStyle, 1, QStringLiteral("Green")); },
       QStringLiteral("Green")},
      {"NewFileOfItsOwn", u"\\data\\value\\puzzle folder.txt",
       [](const DataFolder& d) {
         ASSERT_TRUE(d.writeFile(u"\\data\\value\\puzzle folder.txt", "/home/co\r\n"));
       },
       QStringLiteral("/home/co")},
      {"CopiedStyle", u"\\Data\\Styles\\Moi.txt",
       [](const DataFolder& d) {
         ASSERT_TRUE(d.copyFile(d.path(data::kTempStyle), u"\\Data\\Styles\\Moi.txt"));
       },
       QStringLiteral("Brown")},
  };
}

class DataOverlayWrites : public DataOverlay, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(DataOverlayWrites, AReadOnlyProgramFolderWritesToTheOverlay) {
  const WriteCase& c = GetParam();
  const QString own = tp.path(c.file);
  const QByteArray before = QFileInfo::exists(own) ? readFile(own) : QByteArray();
  REQUIRE_READ_ONLY_MOUNT();
  const DataFolder data = readOnlyData();
  c.write(data);
  // Written in the overlay, read back from there, and the delivered file untouched.
  EXPECT_EQ(data.path(c.file), overlayFile(c.file));
  EXPECT_EQ(GetLine(data.path(c.file), 1), c.expectedLine1);
  EXPECT_EQ(QFileInfo::exists(own) ? readFile(own) : QByteArray(), before);
  // A rewrite of one line keeps the file's other lines.
  if (QFileInfo::exists(own)) {
    EXPECT_EQ(LineCount(data.path(c.file)), LineCount(own));
  }
}

// With a writable program folder nothing goes to the overlay: the folder stays the one place.
TEST_P(DataOverlayWrites, AWritableProgramFolderIsWrittenInPlace) {
  const WriteCase& c = GetParam();
  const DataFolder data(tp.folder(), overlay_);
  c.write(data);
  EXPECT_EQ(GetLine(tp.path(c.file), 1), c.expectedLine1);
  EXPECT_FALSE(QFileInfo::exists(overlay_));
}

INSTANTIATE_TEST_SUITE_P(EachWriter, DataOverlayWrites, ::testing::ValuesIn(writeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Once the overlay holds a file it is that file, read and written, even when the program
// folder could be written again (the teacher's settings must not jump back).
TEST_F(DataOverlay, TheOverlaysFileIsReadFirstAndKeptWritten) {
  const QString mine = overlayFile(u"\\Data\\value\\value.txt");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(mine).absolutePath()));
  QStringList lines = readLines(tp.path(data::kSettingsFile));
  lines[2] = QStringLiteral("Green");
  writeFile(mine, utf16(lines));
  const DataFolder data(tp.folder(), overlay_);
  const Settings settings(data);
  EXPECT_EQ(settings.line(settings::kSkin), "Green");
  settings.put(settings::kCellBack, QStringLiteral("42"));
  EXPECT_EQ(GetLine(mine, 1), "42");
  EXPECT_NE(GetLine(tp.path(data::kSettingsFile), 1), "42");
}

// The program folder on a disk with no room left: the write fails there and goes to the
// overlay, and the old file stays whole.
TEST_F(DataOverlay, AFullDiskSendsTheWriteToTheOverlay) {
  const QString disk = scratch_.filePath(QStringLiteral("disk"));
  ASSERT_TRUE(QDir().mkpath(disk));
  TestMount mount = TestMount::tmpfs(disk, 64 * 1024);
  if (!mount.ok()) GTEST_SKIP() << mount.why().toStdString();
  const QString own = disk + QStringLiteral("/Data/value/value.txt");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(own).absolutePath()));
  const QByteArray before = readFile(tp.path(data::kSettingsFile));
  writeFile(own, before);
  QFile filler(disk + QStringLiteral("/filler"));
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
  const QByteArray block(1024, 'f');
  while (filler.write(block) == block.size() && filler.flush()) {
  }
  filler.close();

  const DataFolder data(disk, overlay_);
  Settings(data).put(settings::kCountdown, QStringLiteral("45"));
  EXPECT_EQ(Settings(data).line(settings::kCountdown), "45");
  EXPECT_EQ(data.path(data::kSettingsFile), overlayFile(data::kSettingsFile));
  EXPECT_EQ(readFile(own), before);
}

// Nowhere to write: the teacher is told which file, and nothing half-made stays in the
// overlay to hide the delivered file.
TEST_F(DataOverlay, BothPlacesRefusingIsAnErrorNamingTheFile) {
  REQUIRE_READ_ONLY_MOUNT();
  writeFile(overlay_, "a file where the overlay folder should be");
  const DataFolder data = readOnlyData();
  try {
    data.putLine(data::kSettingsFile, 1, QStringLiteral("1"));
    ADD_FAILURE() << "the write did not fail";
  } catch (const LineStoreError& e) {
    EXPECT_EQ(e.kind(), LineStoreErrorKind::WriteFailed);
    EXPECT_TRUE(e.message().contains(resolvePath(view_, data::kSettingsFile)))
        << e.message().toStdString();
  }
  EXPECT_EQ(data.path(data::kSettingsFile), resolvePath(view_, data::kSettingsFile));
}

// A FIFO where a settings file should be is nothing to stand in for: reported, not copied.
TEST_F(DataOverlay, AFifoInTheProgramFolderIsNotCopied) {
  const QString own = tp.path(data::kBackgroundFlashSelected);
  ASSERT_TRUE(QFile::remove(own));
  ASSERT_EQ(::mkfifo(QFile::encodeName(own).constData(), 0644), 0);
  const DataFolder data(tp.folder(), overlay_);
  EXPECT_THROW(data.putLine(data::kBackgroundFlashSelected, 1, QStringLiteral("x.swf")),
               LineStoreError);
  EXPECT_FALSE(QFileInfo::exists(overlayFile(data::kBackgroundFlashSelected)));
}

// A style saved in the overlay is a choice beside the delivered ones, each name once.
TEST_F(DataOverlay, ListsJoinBothPlaces) {
  const QString styles = overlay_ + QStringLiteral("/Data/Styles/");
  ASSERT_TRUE(QDir().mkpath(styles));
  writeFile(styles + QStringLiteral("Moi.txt"), "Green\r\n");
  writeFile(styles + QStringLiteral("LOP HOC.txt"), "Green\r\n");
  const DataFolder data(tp.folder(), overlay_);
  EXPECT_EQ(dataFolderList(data, data::kStylesFolder, data::kStyleSelected),
            (QStringList{"LOP HOC.txt", "Moi.txt"}));
  // Routines handed only the program folder see the overlay its program object registered.
  DataFolder::registerOverlay(tp.folder(), overlay_);
  EXPECT_EQ(styleList(tp.folder()), (QStringList{"LOP HOC.txt", "Moi.txt"}));
  DataFolder::registerOverlay(tp.folder(), QString());
  EXPECT_EQ(styleList(tp.folder()), QStringList{"Lop hoc.txt"});
}

// Started from the launcher's copy, the program folder is the overlay: one place, not two.
TEST_F(DataOverlay, TheLaunchersCopyIsItsOwnOverlay) {
  EXPECT_FALSE(DataFolder(tp.folder(), tp.folder() + QStringLiteral("/")).hasOverlay());
  EXPECT_TRUE(DataFolder(tp.folder(), overlay_).hasOverlay());
}

}  // namespace
}  // namespace kc::testing
