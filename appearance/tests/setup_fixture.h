#pragma once
// A temporary program folder with the menu, the show and the settings screen registered, and
// a Data folder with a second complete skin and a few files in every list's folder.

#include "appearance/appearance_windows.h"
#include "appearance/setup.h"
#include "core/data_folder.h"
#include "core/line_store.h"
#include "core/testing/temp_program.h"
#include "core/window_names.h"
#include "shell/menu.h"
#include "shell/shell_windows.h"
#include "show/show_windows.h"

#include <QCoreApplication>
#include <QDir>
#include <QListWidget>

#include <gtest/gtest.h>

namespace kc::testing {

// Picture colours of the two skins, so a picture on screen tells which skin it came from.
inline constexpr QRgb kBrownPictures = qRgb(120, 80, 40);
inline constexpr QRgb kFireworkPictures = qRgb(20, 200, 220);

class SetupTest : public ::testing::Test {
 protected:
  SetupTest() {
    registerShellWindows(program());
    registerShowWindows(program());
    registerAppearanceWindows(program());
    // A second skin with its own colours; its pictures all in one colour.
    writeSkin(QStringLiteral("Firework"), {"65280", "16711680", "0", "8421504", "65535"},
              kFireworkPictures);
    for (const char* f : {"/Data/BackGround Flash/back.gif", "/Data/BackGround Flash/back2.gif",
                          "/Data/Mousemove Flash/move.gif", "/Data/Mousemove Flash/move2.gif",
                          "/Data/Flash Corner/corner.gif", "/Data/Flash Corner/corner2.gif"})
      writeFile(tp.folder() + QString::fromLatin1(f), QByteArray("GIF89a"));
    TempProgram::writePicture(tp.folder() + QStringLiteral("/Data/wallpaper/wall2.jpg"), 64, 48,
                              qRgb(200, 30, 30));
    TempProgram::writePicture(tp.folder() + QStringLiteral("/Data/BackGround Ques/q2.jpg"), 40,
                              40, qRgb(30, 30, 200));
  }
  ~SetupTest() override { settle(); }

  Program& program() { return *tp.program; }
  Menu* menu() { return program().window<Menu>(windows::kMenu); }
  kc::Setup* setup() { return program().window<kc::Setup>(windows::kSetup); }
  QString settingsPath() const { return tp.path(data::kSettingsFile); }
  QString selection(QStringView file) const { return GetLine(tp.path(file), 1); }

  // A skin folder with every file a skin must hold.
  void writeSkin(const QString& name, const QStringList& colours, QRgb pictures) {
    const QString dir = tp.folder() + QStringLiteral("/Data/Themes/") + name + QLatin1Char('/');
    writeFile(dir + QStringLiteral("value.txt"), eightBit(colours));
    for (const char* p : {"menu.jpg", "open.jpg", "new.jpg", "setup.jpg", "about.jpg", "out.jpg",
                          "DD.jpg", "SS.jpg", "exit.jpg", "background.jpg", "move.jpg",
                          "back.jpg", "save.jpg", "edit.jpg", "print.jpg"})
      TempProgram::writePicture(dir + QString::fromLatin1(p), 40, 30, pictures);
  }

  static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  TempProgram tp;
};

// The colour of a picture's middle pixel.
inline QRgb middle(const QPixmap& px) {
  const QImage img = px.toImage();
  return img.isNull() ? 0 : img.pixel(img.width() / 2, img.height() / 2) | 0xFF000000;
}

// JPEG colours come back within a few steps of what was written.
inline bool near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) < 12 && std::abs(qGreen(a) - qGreen(b)) < 12 &&
         std::abs(qBlue(a) - qBlue(b)) < 12;
}

}  // namespace kc::testing
