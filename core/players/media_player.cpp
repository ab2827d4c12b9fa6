#include "core/players/media_player.h"

#include "core/players/playback.h"
#include "core/timing.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace kc {

namespace {

// The player's own colours: dark ink on a light bar, whatever lies behind it (the show's
// board is black, and the style's icons drawn for it were dark on dark).
const QColor kBar(246, 240, 226);
const QColor kInk(58, 40, 22);
const QColor kAccent(214, 120, 30);
const QColor kPanel(255, 248, 232);

QIcon drawnIcon(bool pause) {
  QPixmap px(18, 18);
  px.fill(Qt::transparent);
  QPainter p(&px);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  if (pause) {
    p.drawRect(QRectF(4, 3, 4, 12));
    p.drawRect(QRectF(10, 3, 4, 12));
  } else {
    p.drawPolygon(QPolygonF{QPointF(5, 2), QPointF(16, 9), QPointF(5, 16)});
  }
  return QIcon(px);
}

QString clockText(qint64 ms) {
  const qint64 s = std::max<qint64>(0, ms) / 1000;
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// Known as sound by its name: the music panel shows at once, before the engine has looked.
bool soundByName(const QString& path) {
  static const QStringList kSounds = {QStringLiteral("mp3"), QStringLiteral("wav"),
                                      QStringLiteral("mid"), QStringLiteral("midi"),
                                      QStringLiteral("wma"), QStringLiteral("ogg"),
                                      QStringLiteral("m4a"), QStringLiteral("flac")};
  return kSounds.contains(QFileInfo(path).suffix().toLower());
}

// The clip's picture: black, with the picture in the middle at its own shape. The engine makes
// the pictures at this widget's size, so painting is a copy; while it opens, it says so.
class VideoView : public QWidget {
 public:
  VideoView(GstMediaPlayer* player, QWidget* parent) : QWidget(parent), player_(player) {
    setObjectName(QStringLiteral("videoArea"));
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  QSize pictureSize() const { return size() * devicePixelRatioF(); }

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (Playback* e = player_->engine()) e->setPictureSize(pictureSize());
  }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const Playback* e = player_->engine();
    const QImage* picture = e && !e->picture().isNull() ? &e->picture() : nullptr;
    if (!picture) {
      p.fillRect(rect(), Qt::black);
      p.setPen(QColor(210, 210, 210));
      const QRect text = rect().adjusted(8, 8, -8, -8);
      if (player_->isBusy())
        p.drawText(text, Qt::AlignCenter, GstMediaPlayer::tr("Đang mở…"));
      else if (e && e->state() == Playback::State::Failed)
        p.drawText(text, Qt::AlignCenter | Qt::TextWordWrap,
                   GstMediaPlayer::tr("Không phát được tệp này: %1").arg(e->failure()));
      return;
    }
    // Made for another size while the widget was resized: fitted in, at its shape.
    QSizeF shown = QSizeF(picture->size()) / devicePixelRatioF();
    shown = shown.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2,
                        shown.width(), shown.height());
    const QRegion bars = QRegion(rect()).subtracted(QRegion(target.toAlignedRect()));
    for (const QRect& r : bars) p.fillRect(r, Qt::black);
    p.drawImage(target, *picture);
  }

 private:
  GstMediaPlayer* player_;
};

}  // namespace

MediaPlayer::MediaPlayer(QWidget* parent) : QWidget(parent) {}

void MediaPlayer::setUrl(const QString& path) {
  url_ = path;
  if (path.isEmpty())
    stop();
  else
    play(path);
  emit urlSet(path);
}

void MediaPlayer::reset() {
  url_.clear();
  stop();
  restoreDefaults();
}

GstMediaPlayer::GstMediaPlayer(QWidget* parent, bool withInterface) : MediaPlayer(parent) {
  if (withInterface) makeInterface();
}

void GstMediaPlayer::showEvent(QShowEvent* e) {
  if (!video_) makeInterface();
  MediaPlayer::showEvent(e);
}

void GstMediaPlayer::makeInterface() {
  QPalette pal = palette();
  for (auto role : {QPalette::Window, QPalette::Button}) pal.setColor(role, kBar);
  for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
    pal.setColor(role, kInk);
  pal.setColor(QPalette::Base, Qt::white);
  pal.setColor(QPalette::Highlight, kAccent);
  pal.setColor(QPalette::HighlightedText, Qt::white);
  setPalette(pal);
  setAutoFillBackground(true);

  screen_ = new QStackedWidget(this);
  music_ = new QLabel(screen_);
  music_->setObjectName(QStringLiteral("musicPanel"));
  music_->setAlignment(Qt::AlignCenter);
  music_->setTextFormat(Qt::PlainText);
  QPalette panel = pal;
  panel.setColor(QPalette::Window, kPanel);
  music_->setPalette(panel);
  music_->setAutoFillBackground(true);
  QFont bold = music_->font();
  bold.setBold(true);
  music_->setFont(bold);
  video_ = new VideoView(this, screen_);
  screen_->addWidget(music_);
  screen_->addWidget(video_);

  playPause_ = new QToolButton(this);
  playPause_->setObjectName(QStringLiteral("playPause"));
  playPause_->setAutoRaise(true);
  playPause_->setIconSize(QSize(18, 18));
  playPause_->setCursor(Qt::PointingHandCursor);
  position_ = new QSlider(Qt::Horizontal, this);
  position_->setObjectName(QStringLiteral("position"));
  position_->setRange(0, 0);
  position_->setToolTip(QStringLiteral("Vị trí"));
  time_ = new QLabel(this);
  time_->setObjectName(QStringLiteral("time"));
  volume_ = new QSlider(Qt::Horizontal, this);
  volume_->setObjectName(QStringLiteral("volume"));
  volume_->setRange(0, 100);
  volume_->setValue(engine_ ? int(engine_->volume() * 100 + 0.5) : 100);
  volume_->setMaximumWidth(70);
  volume_->setToolTip(QStringLiteral("Âm lượng"));
  clock_ = new QTimer(this);
  clock_->setInterval(timing::kMediaClockMs);
  connect(clock_, &QTimer::timeout, this, &GstMediaPlayer::updateTime);
  updateButton();
  updateTime();
  chooseScreen();

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(3, 1, 4, 1);
  bar->setSpacing(4);
  bar->addWidget(playPause_);
  bar->addWidget(position_, 1);
  bar->addWidget(time_);
  bar->addWidget(volume_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);
  layout->addWidget(screen_, 1);
  layout->addLayout(bar);
  // Built from showEvent the parts would otherwise stay hidden: children made while their parent
  // is being shown are not shown with it.
  for (QWidget* w : {static_cast<QWidget*>(screen_), static_cast<QWidget*>(playPause_),
                     static_cast<QWidget*>(position_), static_cast<QWidget*>(time_),
                     static_cast<QWidget*>(volume_)})
    w->show();

  connect(playPause_, &QToolButton::clicked, this, [this] {
    if (!engine_) return;
    switch (engine_->state()) {
      case Playback::State::Playing:
      case Playback::State::Opening:
        engine_->pause();
        break;
      case Playback::State::Paused:
      case Playback::State::Ended:
        engine_->resume();
        break;
      default:
        break;
    }
  });
  connect(position_, &QSlider::sliderMoved, this, [this](int ms) {
    if (engine_) engine_->seek(ms);
  });
  connect(volume_, &QSlider::valueChanged, this, [this](int v) {
    if (engine_) engine_->setVolume(v / 100.0);
  });
}

GstMediaPlayer::~GstMediaPlayer() {
  // The engine is a child and would go with us anyway, but only after the widget parts; stop it
  // first so no sound outlives the window, even for a moment.
  if (engine_) engine_->stop();
}

bool GstMediaPlayer::isBusy() const { return busy_; }

void GstMediaPlayer::makeEngine() {
  // A player with a screen decodes pictures; a hidden one only sound.
  const bool video = hasInterface();
  if (engine_ && engineVideo_ == video) return;
  const double volume = engine_ ? engine_->volume() : (volume_ ? volume_->value() / 100.0 : 1.0);
  delete engine_;
  engine_ = new Playback(video, this);
  engineVideo_ = video;
  engine_->setVolume(volume);
  if (video_) engine_->setPictureSize(static_cast<VideoView*>(video_)->pictureSize());

  // A file that cannot be played is silence: only a caller that listens hears of it, once.
  connect(engine_, &Playback::failed, this, [this](const QString& path, const QString& reason) {
    if (path != url() || std::exchange(failureTold_, true)) return;
    emit failed(path, reason);
  });
  connect(engine_, &Playback::stateChanged, this, &GstMediaPlayer::engineChanged);
  connect(engine_, &Playback::pictureChanged, this, [this] {
    if (video_ && screen_->currentWidget() == video_) video_->update();
  });
  connect(engine_, &Playback::durationChanged, this, [this](qint64 ms) {
    if (position_) position_->setRange(0, int(qMin<qint64>(ms, INT_MAX)));
    updateTime();
  });
}

void GstMediaPlayer::engineChanged() {
  const Playback::State s = engine_->state();
  const bool busy = s == Playback::State::Opening;
  if (busy != busy_) {
    busy_ = busy;
    if (screen_) screen_->setCursor(busy ? Qt::BusyCursor : Qt::ArrowCursor);
    if (video_) video_->update();
    emit busyChanged(busy);
  }
  if (clock_) {
    if (s == Playback::State::Playing)
      clock_->start();
    else
      clock_->stop();
  }
  // Started without a picture (an MP4 of sound only): the music panel, not a black box; failed:
  // the reason.
  if (s == Playback::State::Playing || s == Playback::State::Failed) chooseScreen();
  if (video_) video_->update();
  updateButton();
  updateTime();
}

QWidget* GstMediaPlayer::screenShown() const {
  return screen_ ? screen_->currentWidget() : nullptr;
}

QWidget* GstMediaPlayer::videoArea() const { return video_; }

void GstMediaPlayer::chooseScreen() {
  if (!screen_) return;
  bool sound = url().isEmpty() || soundByName(url());
  // A file that failed says why on the screen (the media check has no other place for it).
  if (engine_ && engine_->state() == Playback::State::Failed) sound = false;
  // Once it started, the file itself tells: an MP4 of sound only gets the music panel.
  if (!url().isEmpty() && engine_ && engine_->hasStarted())
    sound = !engine_->hasVideo() && engine_->pictureCount() == 0;
  screen_->setCurrentWidget(sound ? static_cast<QWidget*>(music_) : video_);
  const QString name = QFileInfo(url()).fileName();
  music_->setText(name.isEmpty() ? QStringLiteral("\u266A") : QStringLiteral("\u266A  ") + name);
  music_->setToolTip(url());
}

void GstMediaPlayer::updateTime() {
  if (!time_) return;
  const qint64 at = engine_ ? engine_->position() : 0;
  const qint64 length = engine_ ? engine_->duration() : 0;
  if (position_ && !position_->isSliderDown()) {
    if (position_->maximum() != length) position_->setRange(0, int(qMin<qint64>(length, INT_MAX)));
    position_->setValue(int(qMin<qint64>(at, INT_MAX)));
  }
  time_->setText(clockText(at) + QStringLiteral(" / ") + clockText(length));
}

void GstMediaPlayer::play(const QString& path) {
  makeEngine();
  failureTold_ = false;
  // The screen for this file is in front before the first picture comes.
  chooseScreen();
  engine_->open(path);
  if (video_) video_->update();
}

void GstMediaPlayer::stop() {
  if (engine_) engine_->stop();
  if (position_) position_->setRange(0, 0);
  updateTime();
  chooseScreen();
  if (video_) video_->update();
}

void GstMediaPlayer::restoreDefaults() {
  failureTold_ = false;
  if (volume_) volume_->setValue(volume_->maximum());
  if (engine_) engine_->setVolume(1.0);
  if (position_) position_->setRange(0, 0);
  updateButton();
  updateTime();
}

void GstMediaPlayer::updateButton() {
  if (!playPause_) return;
  const bool playing = engine_ && (engine_->state() == Playback::State::Playing ||
                                   engine_->state() == Playback::State::Opening);
  playPause_->setIcon(drawnIcon(playing));
  playPause_->setToolTip(playing ? QStringLiteral("Tạm dừng") : QStringLiteral("Phát"));
}

}  // namespace kc
