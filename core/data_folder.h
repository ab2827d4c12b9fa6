#pragma once
// The Data folder beside the program. Paths are written the old platform's way, relative to
// the program folder and starting with a backslash ("\data\value\value.txt"); the Data
// folder spells the same names with many letter cases, so every component is matched
// against the disk without regard to case.

#include "core/atomic_file.h"
#include "core/line_store.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

namespace kc {

// The folder of the running executable.
QString executableFolder();

// folder + relative, with each component of relative (split at '\' or '/') matched against
// what is on disk without regard to letter case. A component that does not exist keeps its
// spelling (and so do all after it), so the caller's open fails as it should. The result is
// a native path.
QString resolvePath(const QString& folder, QStringView relative);

// The Data folder as the program uses it: the program folder's own, and over it a per-user
// overlay for a program folder the teacher cannot write (installed under /usr, a read-only
// share, a full disk). The overlay mirrors the program folder's layout ("Data/value/...") and
// holds only what the program wrote there; a file in it is read before the program folder's
// own. Every write of the program into the Data folder goes through here.
class DataFolder {
 public:
  DataFolder() = default;
  // overlay: the folder that mirrors the program folder; empty or the program folder itself
  // for none.
  DataFolder(QString programFolder, QString overlay);

  // The program folder with the overlay the program object set up for it; no overlay for a
  // folder no program object runs on. (Routines that are handed only the program folder, the
  // way the old windows passed it around, reach the overlay through this.)
  static DataFolder of(const QString& programFolder);
  static void registerOverlay(const QString& programFolder, const QString& overlay);
  // The user's overlay: the program's folder in the XDG data folder
  // ($XDG_DATA_HOME/kelvora-crossword, where the launcher keeps its copy of the program folder,
  // so the settings are the same whichever way the program is started).
  static QString userOverlay();

  const QString& programFolder() const { return folder_; }
  const QString& overlay() const { return overlay_; }
  bool hasOverlay() const { return !overlay_.isEmpty(); }

  // For reading: the overlay's file when it has one, else the program folder's.
  QString path(QStringView relative) const;
  // The file names (no folders) of a Data sub-folder in both places, each name once; the
  // overlay's spelling wins.
  QStringList fileNames(QStringView relativeFolder) const;

  // Runs write on the file's place: the overlay's copy when there is one, else the program
  // folder's. When the program folder refuses (read-only, full disk), the program folder's
  // file is brought into the overlay (a rewrite of some lines must keep the others) and write
  // runs once more there. The outcome of the last write run is returned.
  WriteOutcome write(QStringView relative,
                     const std::function<WriteOutcome(const QString& path)>& write) const;
  // The usual writes through write(): the whole file, a copy of another file, and lines of a
  // line-addressed file (throws LineStoreError like PutLines).
  WriteOutcome writeFile(QStringView relative, const QByteArray& bytes) const;
  WriteOutcome copyFile(const QString& source, QStringView relative) const;
  void putLines(QStringView relative, const std::vector<LineValue>& values) const;
  void putLine(QStringView relative, int n, const QString& text) const;

 private:
  // The overlay's place for relative, spelt as the program folder spells it on disk, with
  // its folders made; empty when that fails.
  QString prepareOverlay(QStringView relative) const;

  QString folder_;
  QString overlay_;
};

namespace data {

// Fixed files.
inline constexpr QStringView kSettingsFile = u"\\data\\value\\value.txt";
inline constexpr QStringView kClockPicture = u"\\data\\Value\\Clock.gif";
inline constexpr QStringView kMinimisedPicture = u"\\Data\\Value\\c.gif";
inline constexpr QStringView kTickingSound = u"\\data\\value\\tiktok.mp3";
inline constexpr QStringView kBellSound = u"\\data\\value\\ding.mp3";
inline constexpr QStringView kPuzzleTemplate = u"\\Data\\temp\\db.db";
inline constexpr QStringView kWorkingCopy = u"\\Data\\temp\\temp.txt";
inline constexpr QStringView kTempStyle = u"\\Data\\Temp\\TempStyle.txt";
inline constexpr QStringView kChosenSound = u"\\Data\\Temp\\Chose.mp3";
inline constexpr QStringView kRightSound = u"\\data\\temp\\right.mp3";
inline constexpr QStringView kWrongSound = u"\\data\\temp\\wrong.mp3";

// Folders (with their trailing backslash) and the selection file naming the chosen item.
inline constexpr QStringView kThemesFolder = u"\\data\\Themes\\";
inline constexpr QStringView kStylesFolder = u"\\Data\\Styles\\";
inline constexpr QStringView kStyleSelected = u"\\Data\\Styles\\Style selected.txt";
inline constexpr QStringView kWallpaperFolder = u"\\data\\wallpaper\\";
inline constexpr QStringView kWallpaperSelected = u"\\data\\wallpaper\\wallpaper selected.txt";
inline constexpr QStringView kBackgroundFlashFolder = u"\\data\\Background Flash\\";
inline constexpr QStringView kBackgroundFlashSelected = u"\\data\\Background Flash\\BackSelected.txt";
inline constexpr QStringView kMouseFlashFolder = u"\\data\\Mousemove Flash\\";
inline constexpr QStringView kMouseFlashSelected = u"\\data\\Mousemove Flash\\MoveFlashSelected.txt";
inline constexpr QStringView kCornerFlashFolder = u"\\data\\Flash corner\\";
inline constexpr QStringView kCornerFlashSelected = u"\\data\\Flash Corner\\Flashcorner.txt";
inline constexpr QStringView kQuestionBackgroundFolder = u"\\data\\BackGround Ques\\";
inline constexpr QStringView kQuestionBackgroundSelected = u"\\data\\BackGround Ques\\backgroundQ.txt";

// Files inside a skin folder ("\data\Themes\" + skin + file).
namespace skin {
inline constexpr QStringView kColours = u"\\value.txt";
inline constexpr QStringView kMenu = u"\\menu.jpg";
inline constexpr QStringView kOpen = u"\\open.jpg";
inline constexpr QStringView kNew = u"\\new.jpg";
inline constexpr QStringView kSetup = u"\\setup.jpg";
inline constexpr QStringView kAbout = u"\\about.jpg";
inline constexpr QStringView kOut = u"\\out.jpg";
inline constexpr QStringView kRight = u"\\DD.jpg";
inline constexpr QStringView kWrong = u"\\SS.jpg";
inline constexpr QStringView kExit = u"\\exit.jpg";
inline constexpr QStringView kBackground = u"\\background.jpg";
inline constexpr QStringView kStrip = u"\\move.jpg";
inline constexpr QStringView kBack = u"\\back.jpg";
inline constexpr QStringView kSave = u"\\save.jpg";
inline constexpr QStringView kEdit = u"\\edit.jpg";
inline constexpr QStringView kPrint = u"\\print.jpg";
}  // namespace skin

// The ten skins offered by the settings screen, in their order.
inline constexpr QStringView kSkins[] = {u"Brown",   u"Green",  u"Violet",     u"Firework",
                                         u"Chemistry", u"VietNam", u"Hoadao", u"BlackBoard",
                                         u"Win8",    u"Gentlycolor"};

// "MÆc ®Þnh" (default): the wallpaper selection that keeps the skin's own background.
inline constexpr QStringView kDefaultWallpaper = u"MÆc ®Þnh";

}  // namespace data
}  // namespace kc
