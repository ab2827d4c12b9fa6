// Styles in the settings screen: saving under a name (and refusing names that are not safe
// file names), the style list, and picking a style.

#include "appearance/tests/setup_fixture.h"
#include "core/players/flash_player.h"
#include "core/text/vn_line_edit.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>

namespace kc::testing {
namespace {

// Adds helpers for locating style files, saving a style under a typed name, and snapshotting the
// whole program folder so a test can prove nothing was written.
class StylesTest : public SetupTest {
 protected:
  QString stylePath(const QString& file) const {
    return tp.folder() + QStringLiteral("/Data/Styles/") + file;
  }
  // The name goes in as codes, not display text, so the file name and checks see exactly these
  // characters; any message lands in tp.services.messages.
  void saveAs(kc::Setup* s, const QString& name) {
    s->text3()->setCodes(name);
    s->saveStyle();
  }
  // Every file under the program's temporary folder, with its bytes.
  QMap<QString, QByteArray> everyFile() const {
    QMap<QString, QByteArray> files;
    // Hidden and System are included so a refused name such as ".hidden" cannot slip a dot file
    // past the comparison; Subdirectories covers the whole tree.
    QDirIterator it(tp.folder(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString p = it.next();
      files.insert(p, readFile(p));
    }
    return files;
  }
};

TEST_F(StylesTest, EmptyNameAsksForOneAndSavesNothing) {
  kc::Setup* s = setup();
  // Comparing whole maps catches any file added, removed or changed, not just the one the name
  // would make.
  const auto before = everyFile();
  saveAs(s, QString());
  EXPECT_EQ(tp.services.messageTexts(), QStringList{"Moi nhap ten Style"});
  EXPECT_EQ(everyFile(), before);
}

TEST_F(StylesTest, UnsafeNamesAreRefusedWithNothingWritten) {
  struct Case {
    QString name;
    QString named;  // what the message must name
  };
  // Each name must be refused with one message naming the fault: a bad character or "..", a
  // control character by its hex code (07, 09), a leading or trailing space or dot, a reserved
  // name whole, or a 300-letter name as too long.
  const Case cases[] = {
      {"a/b", "“/”"},
      {"..\\..\\value", "“\\”"},
      {"/tmp/evil", "“/”"},
      {"..", "“..”"},
      {"x..y", "“..”"},
      {"a:b", "“:”"},
      {"a*b", "“*”"},
      {"a?b", "“?”"},
      {"a\"b", "“\"”"},
      {"a<b", "“<”"},
      {"a>b", "“>”"},
      {"a|b", "“|”"},
      {QStringLiteral("bell\u0007"), "07"},
      {QStringLiteral("tab\tname"), "09"},
      {" lead", "dấu cách"},
      {"trail ", "dấu cách"},
      {".hidden", "dấu chấm"},
      {"end.", "dấu chấm"},
      {"Style selected", "Style selected"},
      {"con", "con"},
      {QString(300, QLatin1Char('x')), "quá dài"},
  };
  kc::Setup* s = setup();
  const auto before = everyFile();
  // One screen and one snapshot serve every case, so each refusal must leave the folder byte for
  // byte as it was, including after earlier refusals.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    tp.services.messages.clear();
    saveAs(s, c.name);
    ASSERT_EQ(tp.services.messages.size(), 1);
    EXPECT_TRUE(tp.services.messages[0].text.contains(c.named))
        << tp.services.messages[0].text.toStdString();
    // A refusal must not also read as the saved confirmation.
    EXPECT_FALSE(tp.services.messages[0].text.startsWith(setup::kStyleSaved));
    EXPECT_EQ(everyFile(), before);
  }
  // The absolute name must not escape the temporary folder either.
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil.txt")));
}

TEST_F(StylesTest, SaveListsTheStyleAndSavingTwiceKeepsOneFile) {
  kc::Setup* s = setup();
  s->selectEntry(kc::Setup::kSkinList, "Firework");
  s->selectEntry(kc::Setup::kWallpaperList, "wall2.jpg");
  s->selectEntry(kc::Setup::kBackList, "back2.gif");
  s->selectEntry(kc::Setup::kMoveList, "move2.gif");
  s->selectEntry(kc::Setup::kCornerList, "corner2.gif");
  // A Vietnamese name: the file is named by its codes, as the old platform named it.
  const QString name = QStringLiteral("Líp 10A");
  saveAs(s, name);
  // The message shows the decoded name, while the file below keeps the raw codes in its name.
  EXPECT_EQ(tp.services.messageTexts(),
            QStringList{QStringLiteral("Da luu Style voi ten la Lớp 10A.txt")});
  // A style file is five lines: skin, wallpaper, back, move and corner, in that order.
  EXPECT_EQ(readLines(stylePath(name + ".txt")),
            (QStringList{"Firework", "wall2.jpg", "back2.gif", "move2.gif", "corner2.gif"}));
  EXPECT_EQ(s->entries(kc::Setup::kStyleList), (QStringList{"Lop hoc.txt", name + ".txt"}));
  // A successful save empties the name box, both its codes and its shown text.
  EXPECT_TRUE(s->text3()->codes().isEmpty());
  EXPECT_TRUE(s->text3()->text().isEmpty());

  s->selectEntry(kc::Setup::kBackList, "back.gif");
  s->selectEntry(kc::Setup::kWallpaperList, data::kDefaultWallpaper.toString());
  // Saving again under the same name overwrites the one file with the new back and wallpaper
  // rather than adding an entry.
  saveAs(s, name);
  EXPECT_EQ(readLines(stylePath(name + ".txt")),
            (QStringList{"Firework", data::kDefaultWallpaper.toString(), "back.gif", "move2.gif",
                         "corner2.gif"}));
  EXPECT_EQ(s->entries(kc::Setup::kStyleList), (QStringList{"Lop hoc.txt", name + ".txt"}));
  // The settings themselves are untouched until Save.
  EXPECT_EQ(tp.setting(settings::kSkin), "Brown");
}

TEST_F(StylesTest, FailedCopyIsToldInsteadOfTheConfirmation) {
  kc::Setup* s = setup();
  // Without the Styles folder the write fails, so the message must name the file instead of
  // confirming.
  QDir(tp.folder() + QStringLiteral("/Data/Styles")).removeRecursively();
  saveAs(s, QStringLiteral("Toan"));
  ASSERT_EQ(tp.services.messages.size(), 1);
  const QString text = tp.services.messages[0].text;
  EXPECT_FALSE(text.startsWith(setup::kStyleSaved)) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Toan.txt"))) << text.toStdString();
  EXPECT_FALSE(QFileInfo::exists(stylePath(QStringLiteral("Toan.txt"))));
  // Nothing is listed because the list is read from the now absent folder.
  EXPECT_TRUE(s->entries(kc::Setup::kStyleList).isEmpty());
}

TEST_F(StylesTest, PickingAStyleSelectsItsFiveEntriesAndRefreshesThePreviews) {
  // A movie in the back folder is what makes "Sao.swf" an entry that the style can select.
  writeFile(tp.folder() + QStringLiteral("/Data/BackGround Flash/Sao.swf"), "FWS");
  writeFile(stylePath(QStringLiteral("Hoc.txt")),
            eightBit({"Firework", "wall2.jpg", "Sao.swf", "move2.gif", "corner2.gif"}));
  writeFile(stylePath(QStringLiteral("Mac dinh.txt")),
            eightBit({"Firework", data::kDefaultWallpaper.toString(), "back.gif", "nothere.gif",
                      "corner.gif"}));
  kc::Setup* s = setup();
  // Picking a style only changes the screen; this snapshot checks the settings file stays unsaved.
  const QByteArray settingsBefore = readFile(settingsPath());
  // The menu must exist so the skin picked by the style can repaint it.
  menu();

  ASSERT_TRUE(s->selectEntry(kc::Setup::kStyleList, QStringLiteral("Hoc.txt")));
  EXPECT_EQ(s->selectedEntry(kc::Setup::kSkinList), "Firework");
  EXPECT_EQ(s->giaodien(), "Firework");
  // The skin picked through a style applies its colours to the sample just as picking it from the
  // skin list does.
  EXPECT_EQ(s->text1()->backColour(), 65280);
  EXPECT_TRUE(near(middle(menu()->button(1)->picture()), kFireworkPictures));
  EXPECT_EQ(s->selectedEntry(kc::Setup::kWallpaperList), "wall2.jpg");
  EXPECT_TRUE(s->image1()->file().endsWith(QStringLiteral("wall2.jpg")));
  // An old platform's movie is selected like any other entry.
  EXPECT_EQ(s->selectedEntry(kc::Setup::kBackList), "Sao.swf");
  EXPECT_TRUE(s->flhback()->movie().endsWith(QStringLiteral("Sao.swf")));
  EXPECT_TRUE(s->flhmouse()->movie().endsWith(QStringLiteral("move2.gif")));
  EXPECT_TRUE(s->flashCorner()->movie().endsWith(QStringLiteral("corner2.gif")));

  // The default wallpaper puts the selected skin's background in the preview; a line naming
  // a file that is gone keeps that list's selection.
  ASSERT_TRUE(s->selectEntry(kc::Setup::kStyleList, QStringLiteral("Mac dinh.txt")));
  EXPECT_EQ(s->selectedEntry(kc::Setup::kWallpaperList), data::kDefaultWallpaper.toString());
  EXPECT_TRUE(QDir::fromNativeSeparators(s->image1()->file())
                  .endsWith(QStringLiteral("/Themes/Firework/background.jpg")));
  // "nothere.gif" is absent, so the move list keeps the entry the previous style selected.
  EXPECT_EQ(s->selectedEntry(kc::Setup::kMoveList), "move2.gif");
  EXPECT_EQ(s->selectedEntry(kc::Setup::kBackList), "back.gif");
  EXPECT_EQ(readFile(settingsPath()), settingsBefore);
}

}  // namespace
}  // namespace kc::testing
