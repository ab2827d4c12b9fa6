// The settings screen's styles (saved under a name, applied by a click) and its load, save
// and close: every control filled from the settings file, written back on Save, and the
// skin and colours the show uses kept as they were when nothing was chosen.

#include "appearance/setup.h"

#include "appearance/setup_layout.h"
#include "appearance/setup_shared.h"
#include "appearance/setup_pictures.h"
#include "appearance/style_name.h"
#include "appearance/team_play_page.h"
#include "core/atomic_file.h"
#include "core/data_folder.h"
#include "core/line_store.h"
#include "core/numbers.h"
#include "core/players/flash_player.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/steps.h"
#include "core/style_list.h"
#include "core/text/tcvn3.h"
#include "core/text/vn_line_edit.h"
#include "core/twips.h"
#include "core/window_names.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>

namespace kc {

using namespace setup_shared;

// ---- styles --------------------------------------------------------------------------------

void Setup::saveStyle() {
  const QString name = text3_->codes();
  if (name.isEmpty()) {
    program().services().message(setup::kEnterStyleName.toString());
    return;
  }
  // The name becomes part of a path: nothing is written for a name that would leave the
  // styles folder or that the folder cannot hold.
  if (const std::optional<QString> problem = styleNameProblem(name)) {
    program().services().message(*problem, MessageIcon::Warning);
    return;
  }
  const DataFolder& data = program().data();
  const std::pair<int, int> lines[] = {{1, kSkinList},
                                       {2, kWallpaperList},
                                       {3, kBackList},
                                       {4, kMoveList},
                                       {5, kCornerList}};
  for (const auto& entry : lines)
    step([&] { data.putLine(data::kTempStyle, entry.first, selectedEntry(entry.second)); });

  const WriteOutcome copied =
      data.copyFile(data.path(data::kTempStyle),
                    data::kStylesFolder.toString() + name + QStringLiteral(".txt"));
  if (copied)
    program().services().message(setup::kStyleSaved.toString() +
                                 displayText(name, FontFace::VnTime) + QStringLiteral(".txt"));
  else
    program().services().message(copied.message, MessageIcon::Warning);

  QListWidget* styles = list(kStyleList);
  {
    const QSignalBlocker quiet(styles);
    styles->clear();
  }
  fillFolderList(kStyleList);
  text3_->setCodes(QString());
}

// ---- load, save, close ---------------------------------------------------------------------

void Setup::load() {
  loading_ = true;
  const Settings settings = program().settings();
  // 1. Centred on the screen.
  step([&] {
    const QPoint centre =
        twips::centredOnScreen(setup_layout::kClientWidth, setup_layout::kClientHeight);
    move(twips::toPixels(centre.x()), twips::toPixels(centre.y()));
  });
  // 2. The fixed entries.
  setEntries(kWallpaperList, {data::kDefaultWallpaper.toString()});
  addCodes(combo2_, kPresentationEntries);
  addCodes(combo3_, kIntervalEntries);
  // 3.
  label2_ = program().folder();
  // 5. The animation previews from the stored choices.
  step([&] {
    const QString back = settings.selection(data::kBackgroundFlashSelected);
    flhback_->setMovie(program().path(data::kBackgroundFlashFolder.toString() + back));
  });
  step([&] {
    const QString move = settings.selection(data::kMouseFlashSelected);
    flhmouse_->setMovie(program().path(data::kMouseFlashFolder.toString() + move));
  });
  // 6.
  QStringList skins;
  for (QStringView s : data::kSkins) skins << s.toString();
  setEntries(kSkinList, skins);
  addCodes(combo1_, kCountdownEntries);
  // 7. The stored settings, one step each.
  step([&] { giaodien_ = settings.line(settings::kSkin); });
  step([&] { setComboCodes(combo1_, settings.line(settings::kCountdown)); });
  step([&] { setComboCodes(combo2_, settings.line(settings::kPresentation)); });
  step([&] {
    const std::int32_t ticked = toWhole(settings.line(settings::kAutoStyle));
    if (ticked != 0 && ticked != 1) throw ConversionError(QString::number(ticked));
    check1_->setChecked(ticked == 1);
  });
  check1Click();
  step([&] { setComboCodes(combo3_, settings.line(settings::kAutoStyleInterval)); });
  updateQuestionBackgroundControls();
  // 8.
  if (comboCodes(combo1_) == settings::kCountdownOff) setCountdownStartVisible(false);
  // 9. Selecting an option writes its line, as its click does.
  step([&] {
    if (settings.real(settings::kCountdownStart) == 1) {
      option1_->setChecked(true);
      option1Click();
    } else {
      option2_->setChecked(true);
      option2Click();
    }
  });
  // 10, 11. The folder lists (without Thumbs.db and selection files), then the skin.
  for (int n : {kBackList, kMoveList, kWallpaperList, kCornerList, kQuestionList, kStyleList})
    fillFolderList(n);
  taoGiaoDien();
  // 12. The style selected last, which selects its five choices first...
  step([&] { selectEntry(kStyleList, settings.selection(data::kStyleSelected)); });
  // 13. ...then each stored choice, overriding the style where both exist.
  step([&] { selectEntry(kSkinList, settings.line(settings::kSkin)); });
  const std::pair<int, QStringView> stored[] = {
      {kBackList, data::kBackgroundFlashSelected},   {kMoveList, data::kMouseFlashSelected},
      {kWallpaperList, data::kWallpaperSelected},    {kCornerList, data::kCornerFlashSelected},
      {kQuestionList, data::kQuestionBackgroundSelected}};
  for (const auto& entry : stored)
    step([&] { selectEntry(entry.first, settings.selection(entry.second)); });
  keepStoredSkinAndColours(settings);
  // Team play's group, with what reading its files corrected.
  step([&] { teamPage_->load(program().folder()); });
  // 14. The wallpaper preview.
  step([&] {
    const QString wallpaper = settings.selection(data::kWallpaperSelected);
    if (wallpaper != data::kDefaultWallpaper)
      image1_->loadWhenShown(program().path(data::kWallpaperFolder.toString() + wallpaper));
    else
      image1_->hide();
  });
  loading_ = false;
}

void Setup::keepStoredSkinAndColours(const Settings& settings) {
  // Selecting the stored style and skin above puts the skin's suggested colours on the
  // samples, and a style can even change the skin when the stored one is not in the list (a
  // skin folder of the teacher's own). What the teacher saved last must stand until she
  // chooses otherwise, or a Save without any change would replace her colours and skin.
  step([&] {
    const QString skin = settings.line(settings::kSkin);
    if (skin == giaodien_) return;
    giaodien_ = skin;
    // The menu goes back to the skin it wore before this screen was opened.
    taoGiaoDien();
  });
  const std::pair<ColourTarget, settings::Line> colours[] = {
      {ColourTarget::CellBack, settings::kCellBack},
      {ColourTarget::CellText, settings::kCellText},
      {ColourTarget::KeyBack, settings::kKeyBack},
      {ColourTarget::KeyText, settings::kKeyText}};
  // A line that holds no colour keeps the skin's suggestion.
  for (const auto& entry : colours)
    step([&] { setSampleColours(entry.first, settings.colour(entry.second)); });
}

void Setup::save() {
  hide();
  program().show(windows::kMenu);

  const QStringView settingsFile = data::kSettingsFile;
  struct Write {
    QStringView file;
    int line;
    QString text;
  };
  auto selectionFile = [](QStringView file) { return file; };
  const Write writes[] = {
      {settingsFile, settings::kSkin, giaodien_},
      {settingsFile, settings::kCellBack, QString::number(text1_->backColour())},
      {settingsFile, settings::kCellText, QString::number(text1_->textColour())},
      {settingsFile, settings::kKeyBack, QString::number(text2_->backColour())},
      {settingsFile, settings::kKeyText, QString::number(text2_->textColour())},
      {settingsFile, settings::kCountdown, comboCodes(combo1_)},
      {settingsFile, settings::kPresentation, comboCodes(combo2_)},
      {settingsFile, settings::kAutoStyle, check1_->isChecked() ? "1" : "0"},
      {settingsFile, settings::kAutoStyleInterval, comboCodes(combo3_)},
      {selectionFile(data::kBackgroundFlashSelected), 1, selectedEntry(kBackList)},
      {selectionFile(data::kMouseFlashSelected), 1, selectedEntry(kMoveList)},
      {selectionFile(data::kCornerFlashSelected), 1, selectedEntry(kCornerList)},
      {selectionFile(data::kWallpaperSelected), 1, selectedEntry(kWallpaperList)},
      {selectionFile(data::kQuestionBackgroundSelected), 1, selectedEntry(kQuestionList)},
      {selectionFile(data::kStyleSelected), 1, selectedEntry(kStyleList)},
  };
  for (const Write& w : writes) {
    try {
      program().data().putLine(w.file, w.line, w.text);
    } catch (const LineStoreError& e) {
      // The writes before this one stay done; the teacher learns which file stopped the rest.
      report(QStringLiteral("Không lưu hết được cài đặt: việc ghi dừng ở tệp\n") + describe(e) +
             QStringLiteral("\nCác mục ghi trước tệp này đã được lưu."));
      return;
    }
  }
  // Team play's files are written whole (their number of lines follows the groups).
  if (const WriteOutcome out = teamPage_->save(program().folder()); !out)
    report(QStringLiteral("Không lưu được cài đặt chơi theo nhóm:\n") + out.message);
}

void Setup::closeEvent(QCloseEvent* event) {
  if (program().hasEnded()) {
    event->accept();
    return;
  }
  // Closed by the window manager (Alt+F4): back to the menu without saving the lists; the
  // colour buttons and countdown options have already written their lines.
  event->ignore();
  hide();
  program().show(windows::kMenu);
}

}  // namespace kc
