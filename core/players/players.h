#pragma once
// Makes the player controls for the windows. The program uses the real ones; tests may hand
// the windows silent media players that only record what they were given.

#include <QPointer>
#include <QWidget>

namespace kc {

// Starts the media engine (GStreamer) before the first player exists, so the first click on a
// clip does not pay for it. main() calls it before the application object is made; false when
// GStreamer cannot start (every file then fails with the reason).
bool preparePlayers();

class MediaPlayer;
class FlashPlayer;

class Players {
 public:
  // Deletes the panel's player: whoever makes the windows keeps this object until they are gone.
  virtual ~Players();
  // visible: the control is shown to the teacher (full interface: play/pause, position, volume).
  virtual MediaPlayer* createMediaPlayer(QWidget* parent, bool visible = false) = 0;
  virtual FlashPlayer* createFlashPlayer(QWidget* parent) = 0;

  // The media panel's large player, made on the first call and lent to every panel after it,
  // shown inside `parent` and as a new one would be (silent, no picture, the volume full).
  // Built again at every opening, the player and its engine took memory a lesson never got
  // back. A panel gives it back before it goes away.
  MediaPlayer* lendPanelPlayer(QWidget* parent);
  // Silences the player and takes it out of the panel, so it outlives the panel.
  void giveBackPanelPlayer(MediaPlayer* player);
  // How many panel players were made in this program (one, once a panel was opened).
  int panelPlayersMade() const { return panelPlayersMade_; }

 private:
  QPointer<MediaPlayer> panelPlayer_;
  int panelPlayersMade_ = 0;
};

// GStreamer for sound and video, our own animation control for movies.
class QtPlayers : public Players {
 public:
  MediaPlayer* createMediaPlayer(QWidget* parent, bool visible = false) override;
  FlashPlayer* createFlashPlayer(QWidget* parent) override;
};

// Silent media players (they only record), real animation controls.
class SilentPlayers : public Players {
 public:
  MediaPlayer* createMediaPlayer(QWidget* parent, bool visible = false) override;
  FlashPlayer* createFlashPlayer(QWidget* parent) override;
};

}  // namespace kc
