// The settings screen's lists: the skins, wallpapers, animations and styles in their folders,
// what a click on an entry shows and writes, and the skin folder a new style makes from the
// chosen pictures and colours.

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
#include "core/picture_box.h"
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

// ---- lists ---------------------------------------------------------------------------------

QListWidget* Setup::list(int n) const {
  return n >= 0 && n < int(lists_.size()) ? lists_[n] : nullptr;
}

QString Setup::selectedEntry(int n) const {
  const QListWidgetItem* item = list(n) ? list(n)->currentItem() : nullptr;
  return item ? item->data(Qt::UserRole).toString() : QString();
}

QStringList Setup::entries(int n) const {
  QStringList out;
  if (QListWidget* l = list(n))
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->data(Qt::UserRole).toString();
  return out;
}

void Setup::setEntries(int n, const QStringList& entries) {
  QListWidget* l = list(n);
  const QSignalBlocker quiet(l);
  for (const QString& e : entries) {
    auto* item = new QListWidgetItem(displayText(e, FontFace::VnTime), l);
    item->setData(Qt::UserRole, e);
    // A teacher's own file may have a name longer than the list is wide.
    item->setToolTip(item->text());
  }
}

void Setup::fillFolderList(int n) {
  const ListInfo* l = info(n);
  setEntries(n, dataFolderList(program().data(), l->folder, l->selection));
}

void Setup::selectRow(int n, int row) {
  {
    const QSignalBlocker quiet(list(n));
    list(n)->setCurrentRow(row);
  }
  listClick(n);
}

bool Setup::selectEntry(int n, const QString& entry) {
  // Comparisons are exact: letter case and every character count.
  const int row = int(entries(n).indexOf(entry));
  if (row < 0) return false;
  selectRow(n, row);
  return true;
}

void Setup::listClick(int n) {
  const QString entry = selectedEntry(n);
  auto movie = [&](FlashPlayer* player, QStringView folder) {
    player->setMovie(program().path(folder.toString() + entry));
  };
  switch (n) {
    case kSkinList: {
      giaodien_ = entry;
      const std::optional<QString> problem = taoGiaoDien();
      if (problem)
        report(QStringLiteral("Giao diện “%1” thiếu tệp; màn hình cài đặt và menu chỉ nhận "
                              "phần nạp được trước tệp này:\n%2")
                   .arg(displayText(giaodien_, FontFace::VnTime), *problem));
      break;
    }
    case kWallpaperList:
      step([&] {
        if (entry != data::kDefaultWallpaper) {
          image1_->show();
          image1_->loadWhenShown(program().path(data::kWallpaperFolder.toString() + entry));
        } else {
          // The skin's own background, from the skin selected in the skin list.
          image1_->loadWhenShown(program().path(data::kThemesFolder.toString() +
                                       selectedEntry(kSkinList) +
                                       data::skin::kBackground.toString()));
        }
      });
      break;
    case kBackList:
      movie(flhback_, data::kBackgroundFlashFolder);
      break;
    case kMoveList:
      movie(flhmouse_, data::kMouseFlashFolder);
      break;
    case kCornerList:
      movie(flashCorner_, data::kCornerFlashFolder);
      break;
    case kQuestionList:
      step([&] {
        image5_->loadWhenShown(
            program().path(data::kQuestionBackgroundFolder.toString() + entry));
      });
      break;
    case kStyleList:
      applyStyle();
      break;
    default:
      break;
  }
}

void Setup::applyStyle() {
  const QString file =
      program().path(data::kStylesFolder.toString() + selectedEntry(kStyleList));
  // The style file's lines, in the order the lists take them.
  const std::pair<int, int> lines[] = {{kSkinList, 1},
                                       {kWallpaperList, 2},
                                       {kBackList, 3},
                                       {kMoveList, 4},
                                       {kCornerList, 5}};
  for (const auto& entry : lines)
    step([&] { selectEntry(entry.first, GetLine(file, entry.second)); });
}

// ---- skin ----------------------------------------------------------------------------------

std::optional<QString> Setup::taoGiaoDien() {
  const Settings settings = program().settings();
  const QString colours = settings.skinFile(giaodien_, data::skin::kColours);
  try {
    auto colour = [&](int line) {
      try {
        return toWhole(GetLine(colours, line));
      } catch (const ConversionError&) {
        throw std::runtime_error(
            (colours + QStringLiteral(" (dòng %1 không phải là một màu)").arg(line))
                .toStdString());
      }
    };
    const std::int32_t cellBack = colour(1);
    text1_->setBackColour(cellBack);
    const std::int32_t cellText = colour(2);
    text1_->setTextColour(cellText);
    const std::int32_t keyBack = colour(4);
    text2_->setBackColour(keyBack);
    const std::int32_t keyText = colour(5);
    text2_->setTextColour(keyText);
    for (int i = 0; i < setup::kSampleCells; ++i) {
      cells_[i]->setBackColour(isKeyCell(i) ? keyBack : cellBack);
      cells_[i]->setTextColour(isKeyCell(i) ? keyText : cellText);
    }
    refreshColourButtons();

    // The hidden menu takes the skin at once, so it is already there when the menu shows.
    Window* menu = program().loaded(windows::kMenu);
    // The load and a stored style can pick the same skin several times over: the menu
    // already wearing it whole is not painted again.
    if (!menu || menuSkin_ == giaodien_) return std::nullopt;
    menuSkin_.clear();
    auto picture = [&](QStringView file) {
      const QString path = settings.skinFile(giaodien_, file);
      try {
        return loadPicture(path);
      } catch (const PictureError&) {
        throw std::runtime_error(missingOrUnreadable(path).toStdString());
      }
    };
    const std::pair<const char*, QStringView> buttons[] = {
        {"Command1", data::skin::kOpen},  {"Command2", data::skin::kNew},
        {"Command3", data::skin::kSetup}, {"Command4", data::skin::kAbout},
        {"Command5", data::skin::kOut}};
    for (const auto& [name, file] : buttons)
      if (auto* b = menu->findChild<PictureButton*>(QString::fromLatin1(name)))
        b->setPicture(picture(file));
    const std::int32_t titleColour = colour(2);
    for (const char* name : {"title", "label"})
      if (auto* l = menu->findChild<VnLabel*>(QString::fromLatin1(name)))
        l->setTextColour(titleColour);
    // The background last, as the menu's routine has it when the settings screen runs it.
    if (auto* image = menu->findChild<QLabel*>(QStringLiteral("Image1")))
      image->setPixmap(picture(data::skin::kMenu));
    menuSkin_ = giaodien_;
  } catch (const LineStoreError& e) {
    return describe(e);
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what());
  }
  return std::nullopt;
}

}  // namespace kc
