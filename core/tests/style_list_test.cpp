#include "core/style_list.h"

#include "core/atomic_file.h"
#include "core/data_folder.h"
#include "core/testing/temp_program.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kc {
namespace {

using testing::TempProgram;
using testing::writeFile;

// The style number the show draws must name the same file on every machine, so the list is
// ordered by name and never holds files that are not styles.
TEST(StyleList, SortedByNameWithoutSelectionCacheOrScratchFiles) {
  TempProgram t;
  const QString styles = t.folder() + QStringLiteral("/Data/Styles/");
  for (const char* name : {"b.txt", "A.txt", "a.txt", "Thumbs.db", "THUMBS.DB", "c old.txt",
                           ".Style selected.txt.Ab12Cd", "Z.txt"})
    writeFile(styles + QString::fromLatin1(name), "Brown\r\n");
  QDir().mkpath(styles + QStringLiteral("folder.txt"));
  // A write that was cut off leaves the writer's temporary file beside its target.
  const QString scratch = QStringLiteral(".kc~0123456789abcdef~0123456789ab");
  ASSERT_TRUE(isTemporaryFileName(scratch));
  writeFile(styles + scratch, "Brown\r\n");
  // "Lop hoc.txt" and "Style selected.txt" come with the program folder.
  EXPECT_EQ(styleList(t.folder()),
            (QStringList{"A.txt", "a.txt", "b.txt", "c old.txt", "Lop hoc.txt", "Z.txt"}));
}

TEST(StyleList, SelectionFileLeftOutWhateverItsCase) {
  TempProgram t;
  QFile::rename(t.path(data::kStyleSelected),
                t.folder() + QStringLiteral("/Data/Styles/style SELECTED.txt"));
  EXPECT_EQ(styleList(t.folder()), QStringList{"Lop hoc.txt"});
}

TEST(StyleList, MissingFolderGivesEmptyList) {
  TempProgram t;
  QDir(t.folder() + QStringLiteral("/Data/Styles")).removeRecursively();
  EXPECT_TRUE(styleList(t.folder()).isEmpty());
}

TEST(DataFolderList, EachFolderDropsItsOwnSelectionFile) {
  TempProgram t;
  writeFile(t.folder() + QStringLiteral("/Data/wallpaper/Thumbs.db"), "cache");
  writeFile(t.folder() + QStringLiteral("/Data/wallpaper/BackSelected.txt"), "x\r\n");
  // Another folder's selection file name is an ordinary file here.
  EXPECT_EQ(dataFolderList(t.path(data::kWallpaperFolder), data::kWallpaperSelected),
            (QStringList{"BackSelected.txt", "wall.jpg"}));
  EXPECT_EQ(dataFolderList(t.path(data::kQuestionBackgroundFolder),
                           data::kQuestionBackgroundSelected),
            QStringList{"q.jpg"});
}

}  // namespace
}  // namespace kc
