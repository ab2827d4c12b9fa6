// Feeds arbitrary bytes as the files of the Data folder to their readers: the settings file
// (every line as text, colour, number and countdown), the six selection files, a style file
// found through the style list, the display preferences, and the colour file of the skin the
// settings name; with a per-user overlay holding its own settings file for half of the inputs.
// The input is split into the files by the fuzzer's data provider.
//
// Checks: a reader returns a value or reports a failure it declares (a line store error, a
// conversion error), never anything else; a countdown is a positive number of seconds; the
// display preferences keep their ranges; a style list holds no selection file and is sorted;
// the overlay's file is the one read, and a settings line written through the Data folder
// reads back in the place it was written while the other lines keep their text.

#include "core/data_folder.h"
#include "core/display_prefs.h"
#include "core/line_store.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "core/style_list.h"
#include "fuzz/qt_messages.h"
#include "fuzz/scratch.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QDir>
#include <QGuiApplication>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

using namespace kc;

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "data_folder_fuzz: %s\n", what);
  std::abort();
}

const QString& root() { return fuzz::scratchFolder("data"); }
QString programFolder() { return root() + QStringLiteral("/program"); }
QString overlayFolder() { return root() + QStringLiteral("/overlay"); }

// The files an input fills, in the order the provider hands out their bytes.
constexpr QStringView kFiles[] = {
    data::kSettingsFile,
    data::kStyleSelected,
    data::kWallpaperSelected,
    data::kBackgroundFlashSelected,
    data::kMouseFlashSelected,
    data::kCornerFlashSelected,
    data::kQuestionBackgroundSelected,
    u"\\data\\value\\display.txt",
    u"\\Data\\Styles\\Lop hoc.txt",
    u"\\data\\Themes\\Brown\\value.txt",
};

void write(const QString& path, const std::string& bytes) {
  fuzz::writeBytes(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Runs a reader; only the failures the readers declare may leave it.
void read(const std::function<void()>& reader) {
  try {
    reader();
  } catch (const LineStoreError&) {
  } catch (const ConversionError&) {
  }
}

void application() {
  static int argc = 1;
  static char name[] = "data_folder_fuzz";
  static char* argv[] = {name, nullptr};
  // The display preferences name screens: a screen needs the GUI application.
  static QGuiApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  (void)app;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A name holding a NUL (a damaged settings line naming the skin) makes Qt warn on every
  // lookup.
  fuzz::dropQtWarnings();
  application();
  for (QStringView f : kFiles)
    if (!QDir().mkpath(QFileInfo(resolvePath(programFolder(), f)).absolutePath())) fault("mkpath");
  if (!QDir().mkpath(overlayFolder() + QStringLiteral("/data/value"))) fault("mkpath");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider in(bytes, size);
  const bool overlay = in.ConsumeBool();
  for (QStringView f : kFiles)
    write(resolvePath(programFolder(), f), in.ConsumeRandomLengthString(4096));
  const QString overlaySettings = resolvePath(overlayFolder(), data::kSettingsFile);
  QFile::remove(overlaySettings);
  if (overlay) write(overlaySettings, in.ConsumeRandomLengthString(4096));

  const DataFolder folder(programFolder(), overlay ? overlayFolder() : QString());
  DataFolder::registerOverlay(programFolder(), folder.overlay());
  if (folder.path(data::kSettingsFile) != (overlay ? overlaySettings
                                                   : resolvePath(programFolder(), data::kSettingsFile)))
    fault("the settings file read is not the overlay's first");

  const Settings settings(folder);
  // Each line the way its readers take it: colours as whole numbers, the switches as real
  // numbers, the rest as text.
  for (int line = 1; line <= settings::kLineCount; ++line) {
    const auto l = settings::Line(line);
    switch (l) {
      case settings::kCellBack:
      case settings::kCellText:
      case settings::kKeyBack:
      case settings::kKeyText:
        read([&] { (void)settings.colour(l); });
        break;
      case settings::kAutoStyle:
      case settings::kAutoStyleInterval:
      case settings::kCountdownStart:
        read([&] { (void)settings.real(l); });
        break;
      default:
        read([&] { (void)settings.line(l); });
    }
  }
  if (const auto seconds = settings.countdownSeconds(); seconds && *seconds < 0)
    fault("a negative countdown");
  read([&] {
    // The skin the settings name, as the menu and the show colour their captions.
    const QString colours = settings.skinFile(data::skin::kColours);
    for (int line = 1; line <= 5; ++line) (void)parseWhole(GetLine(colours, line));
  });
  for (QStringView selection : {data::kStyleSelected, data::kWallpaperSelected,
                                data::kBackgroundFlashSelected, data::kMouseFlashSelected,
                                data::kCornerFlashSelected, data::kQuestionBackgroundSelected})
    read([&] { (void)settings.selection(selection); });

  const DisplayPrefs prefs = readDisplayPrefs(programFolder());
  if (prefs.screen < 0) fault("a screen number below 0");

  const QStringList styles = styleList(programFolder());
  for (qsizetype i = 0; i < styles.size(); ++i) {
    if (styles[i].compare(QStringLiteral("Style selected.txt"), Qt::CaseInsensitive) == 0)
      fault("the selection file listed as a style");
    if (i > 0 && styles[i - 1].compare(styles[i], Qt::CaseInsensitive) > 0)
      fault("the style list out of order");
    const QString file = folder.path(data::kStylesFolder.toString() + styles[i]);
    for (int line = 1; line <= 5; ++line) read([&] { (void)GetLine(file, line); });
  }

  // A line written through the Data folder lands where it is read from and changes no other.
  int count = -1;
  read([&] { count = LineCount(folder.path(data::kSettingsFile)); });
  if (count >= 1 && count < kLineCounterLimit) {
    const QString before2 = count >= 2 ? settings.line(settings::kCellText) : QString();
    settings.put(settings::kCellBack, QStringLiteral("255"));
    if (settings.colour(settings::kCellBack) != 255) fault("a written colour reads back changed");
    if (count >= 2 && settings.line(settings::kCellText) != before2)
      fault("a write changed another line");
    if (LineCount(folder.path(data::kSettingsFile)) != count) fault("a write changed the line count");
  }
  return 0;
}
