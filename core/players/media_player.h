#pragma once
// The media player control: plays sounds, music and video clips by path. The windows use a
// very small surface of it: set the URL (the file starts from its beginning at once and
// whatever played is abandoned), set the empty URL (silence), show or hide it. A file that is
// missing or cannot be played leaves it silent; a caller that wants to say why may listen to
// failed().

#include <QString>
#include <QWidget>

class QLabel;
class QSlider;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace kc {

class Playback;

class MediaPlayer : public QWidget {
  Q_OBJECT
 public:
  explicit MediaPlayer(QWidget* parent = nullptr);

  void setUrl(const QString& path);
  // Back to what a new player is: silent, nothing shown, no failure pending, the volume full.
  // Nothing is told to urlSet(): no file was handed over.
  void reset();
  // The last path handed over ("" after a stop).
  const QString& url() const { return url_; }
  // True while the file handed over is being opened: nothing seen or heard of it yet.
  virtual bool isBusy() const { return false; }

 signals:
  // Every hand-over, even of the same path again.
  void urlSet(const QString& path);
  // The file handed over last is missing or cannot be played (`reason` in words for a
  // teacher, maybe empty). It may come after setUrl() has returned, once the engine has looked.
  void failed(const QString& path, const QString& reason);
  // isBusy() changed.
  void busyChanged(bool busy);

 protected:
  virtual void play(const QString& path) = 0;
  virtual void stop() = 0;
  // reset()'s part beyond the silence: a player's own settings back to a new one's.
  virtual void restoreDefaults() {}

 private:
  QString url_;
};

// A player that only remembers what it was given; it makes no sound.
class SilentMediaPlayer : public MediaPlayer {
  Q_OBJECT
 public:
  using MediaPlayer::MediaPlayer;

 protected:
  void play(const QString&) override {}
  void stop() override {}
};

// The real player, on GStreamer (Playback). A shown instance carries a screen and a light
// control bar (play/pause, position, time, volume) in colours of its own, so it reads the same
// on a dark board as on a light panel; the screen is the picture of a clip, kept in its shape
// with black bars, or a music panel with the file's name for a sound, never an empty black
// box. A hidden instance is sound only and never decodes a picture. The engine is made on the
// first play, so the many players a window holds for occasional sounds cost nothing until they
// are used.
class GstMediaPlayer : public MediaPlayer {
  Q_OBJECT
 public:
  // withInterface: build the screen and the controls now (the instance is meant to be shown);
  // a hidden instance builds them when it is first shown.
  explicit GstMediaPlayer(QWidget* parent = nullptr, bool withInterface = false);
  // Stops what plays: a window that goes away takes its sound with it.
  ~GstMediaPlayer() override;

  bool isBusy() const override;
  // The engine once something has been played, else nullptr.
  Playback* engine() const { return engine_; }
  bool hasInterface() const { return video_ != nullptr; }
  // The part of the screen in front: the video area or the music panel (nullptr without an
  // interface).
  QWidget* screenShown() const;
  QWidget* videoArea() const;
  QLabel* musicPanel() const { return music_; }
  QToolButton* playPauseButton() const { return playPause_; }
  QSlider* volumeSlider() const { return volume_; }
  QLabel* timeLabel() const { return time_; }

 protected:
  void play(const QString& path) override;
  void stop() override;
  void restoreDefaults() override;
  void showEvent(QShowEvent* e) override;

 private:
  void makeInterface();
  void makeEngine();
  void engineChanged();
  void updateButton();
  void updateTime();
  // The music panel for a sound (known by its name before it starts, by its streams after)
  // and when idle, the video area otherwise.
  void chooseScreen();

  Playback* engine_ = nullptr;
  QWidget* video_ = nullptr;
  QStackedWidget* screen_ = nullptr;
  QLabel* music_ = nullptr;
  QLabel* time_ = nullptr;
  QToolButton* playPause_ = nullptr;
  QSlider* position_ = nullptr;
  QSlider* volume_ = nullptr;
  QTimer* clock_ = nullptr;
  bool failureTold_ = false;  // failed() was emitted for the file handed over last
  bool busy_ = false;
  bool engineVideo_ = false;  // the engine decodes pictures
};

}  // namespace kc
