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

class QLabel;
class QTimer;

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
  // Tried in this order; every one found is handed to the player, so the last one plays. The
  // panel's first eight, then the formats teachers are given by others (old lessons' WMV and
  // MPG, discs' VOB, songs in WMA, M4A and OGG).
  static constexpr std::array<QStringView, 18> kExtensions = {
      u".mp3", u".wav", u".mid",  u".avi",  u".flv", u".mp4", u".mkv", u".mov", u".wmv",
      u".mpg", u".mpeg", u".webm", u".m4v", u".3gp", u".vob", u".wma", u".m4a", u".ogg"};

  // A slot or exit button: a picture that reacts to a click and carries a thin border round
  // its face while it is the slot last clicked. The picture is drawn at the button's size, so
  // it shows as drawn at any factor.
  class Button : public PictureBox {
   public:
    explicit Button(QWidget* parent) : PictureBox(parent, Fit::Stretch) {}
    bool isBordered() const { return bordered_; }
    void setBordered(bool on);
    // While the slot's file opens: a ring of dots turns over the icon.
    bool isBusy() const { return busyStep_ >= 0; }
    void setBusy(bool on);
    // Where the icon is drawn, in the button's pixels.
    const QRect& face() const { return face_; }
    void setFace(const QRect& face) { face_ = face; }

   protected:
    void paintEvent(QPaintEvent* e) override;

   private:
    bool bordered_ = false;
    QRect face_;
    int busyStep_ = -1;  // -1 when not busy
    QTimer* busyTimer_ = nullptr;
  };

  // Where the buttons' icons are drawn, in the window's twips. The buttons keep their places,
  // which differ in size, height and spacing by a few pixels and start above the window's top
  // edge: the icons are one size at one even pitch inside them, clear of the window's edge
  // and of the player below.
  static QRect slotFace(int slot);
  static QRect exitFace();

  explicit Mediaform(Program& program);
  // Gives the player back to the program for the next panel.
  ~Mediaform() override;
  void load() override;

  // A slot button's click (slot 1..8): hand every file of the slot to the player, then move
  // the border to the slot's button. A click that plays nothing stops what played and says
  // why over the player, as does a file the player then fails to play.
  void playSlot(int slot);
  // Image2: bring the show back, then go away; going away silences the player.
  void exitPanel();

  // The file a slot would take with one extension, beside the puzzle; empty when the puzzle
  // path names no folder.
  static QString slotPath(const QString& puzzlePath, int slot, QStringView extension);
  // Why a slot has nothing to play: a headline and what to do, for the panel to say.
  struct Reason {
    QString headline;
    QString advice;
  };
  static Reason nothingToPlay(const QString& puzzlePath, int slot);

  Button* slotButton(int slot) const { return slots_[slot - 1]; }
  Button* exitButton() const { return image2_; }
  MediaPlayer* player() const { return wm1_; }
  // What the panel says over the player when a click played nothing (hidden otherwise).
  QLabel* message() const { return message_; }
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
  // Draws every button's picture for its size and the window's factor.
  void drawButtons();
  void say(const Reason& why);
  void playerFailed(const QString& path, const QString& reason);

  std::array<Button*, kSlots> slots_{};
  Button* image2_ = nullptr;
  MediaPlayer* wm1_ = nullptr;
  QLabel* message_ = nullptr;
  int slotPlayed_ = 0;  // the slot whose file the player was given last
  QPixmap background_;
  // Full screen: the screen covered, and the background resampled once for its size.
  QRect screen_;
  QPixmap scaledBackground_;
};

}  // namespace kc
