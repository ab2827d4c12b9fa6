#pragma once
// The media panel: stands in for the show while the teacher plays the puzzle's own clips
// ("mediavideo1" … "mediavideo8" beside the puzzle file) in a large player. The show hides
// while the panel is up, and the panel's exit brings it back.

#include "core/picture_box.h"
#include "core/program.h"

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringView>

#include <array>

namespace kc {

class MediaPlayer;

class Mediaform : public Window {
  Q_OBJECT
 public:
  // Width and height of the window, twips.
  static constexpr int kWidth = 15405;
  static constexpr int kHeight = 11520;
  static constexpr int kSlots = 8;
  // Where the background picture stops, the window's own colour shows.
  static constexpr QRgb kBackColour = qRgb(128, 255, 255);
  // Tried in this order; every one found is handed to the player, so the last one plays.
  static constexpr std::array<QStringView, 8> kExtensions = {
      u".mp3", u".wav", u".mid", u".avi", u".flv", u".mp4", u".mkv", u".mov"};

  // A slot or exit button: a picture that reacts to a click and carries a thin border while
  // it is the slot last clicked.
  class Button : public PictureBox {
   public:
    explicit Button(QWidget* parent) : PictureBox(parent) {}
    bool isBordered() const { return bordered_; }
    void setBordered(bool on);

   protected:
    void paintEvent(QPaintEvent* e) override;

   private:
    bool bordered_ = false;
  };

  explicit Mediaform(Program& program);
  void load() override;

  // A slot button's click (slot 1..8): hand every file of the slot to the player, then move
  // the border to the slot's button.
  void playSlot(int slot);
  // Image2: bring the show back, then go away; going away silences the player.
  void exitPanel();

  // The file a slot would take with one extension, beside the puzzle; empty when the puzzle
  // path names no folder.
  static QString slotPath(const QString& puzzlePath, int slot, QStringView extension);

  Button* slotButton(int slot) const { return slots_[slot - 1]; }
  Button* exitButton() const { return image2_; }
  MediaPlayer* player() const { return wm1_; }
  // The slot whose button has the border, 0 when none.
  int borderedSlot() const;
  const QPixmap& backgroundPicture() const { return background_; }
  // True while the panel covers a whole screen (the display preference), as the show does.
  bool isFullScreen() const { return !screen_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  // Alt+F4 or the window manager's close: the same as Exit.
  void closeEvent(QCloseEvent* e) override;

 private:
  std::array<Button*, kSlots> slots_{};
  Button* image2_ = nullptr;
  MediaPlayer* wm1_ = nullptr;
  QPixmap background_;
  // Full screen: the screen covered, and the background resampled once for its size.
  QRect screen_;
  QPixmap scaledBackground_;
};

}  // namespace kc
