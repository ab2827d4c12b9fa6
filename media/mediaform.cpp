#include "media/mediaform.h"

#include "core/display_prefs.h"
#include "core/file_paths.h"
#include "core/players/media_player.h"
#include "core/players/players.h"
#include "core/steps.h"
#include "core/timing.h"
#include "core/twips.h"
#include "core/window_names.h"

#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kc {

namespace {

struct ButtonPlace {
  QStringView name;
  QRect twips;
};

// The slot buttons, slot 1 first, as the panel was laid out.
constexpr ButtonPlace kSlotPlaces[Mediaform::kSlots] = {
    {u"Image1", QRect(30, -15, 870, 705)},  {u"Image3", QRect(1035, -15, 900, 705)},
    {u"Image4", QRect(2070, 0, 855, 690)},  {u"Image5", QRect(3045, 15, 825, 735)},
    {u"Image6", QRect(4005, 30, 855, 660)}, {u"Image7", QRect(4965, 45, 825, 660)},
    {u"Image8", QRect(6000, 30, 810, 690)}, {u"Image9", QRect(6930, 30, 795, 645)}};
constexpr ButtonPlace kExitPlace{u"Image2", QRect(14700, 0, 705, 810)};
constexpr QRect kPlayerPlace(30, 690, 15360, 10245);
// The icons' band, between the window's top edge and the player, and their even row.
constexpr int kFaceTop = 45;
constexpr int kFaceHeight = 630;
constexpr int kSlotFaceLeft = 150;
constexpr int kSlotFacePitch = 975;
constexpr int kSlotFaceWidth = 750;
constexpr QSize kBackgroundSize(1024, 768);

// A light line: black, the old border colour, is lost on the dark blue of a projected panel.
const QColor kBorderColour(255, 255, 255);

// The panel's blue background: a deep gradient with a lighter band behind the buttons.
QPixmap bluePicture() {
  QPixmap pm(kBackgroundSize);
  QPainter p(&pm);
  QLinearGradient body(0, 0, 0, pm.height());
  body.setColorAt(0, QColor(16, 52, 128));
  body.setColorAt(1, QColor(4, 16, 56));
  p.fillRect(pm.rect(), body);
  const int band = twips::toPixels(kPlayerPlace.top());
  QLinearGradient top(0, 0, 0, band);
  top.setColorAt(0, QColor(70, 130, 220));
  top.setColorAt(1, QColor(24, 72, 160));
  p.fillRect(QRect(0, 0, pm.width(), band), top);
  p.setPen(QColor(140, 190, 255));
  p.drawLine(0, band - 1, pm.width(), band - 1);
  return pm;
}

// A round glossy disc filling `r`, in the given colours.
void paintDisc(QPainter& p, const QRectF& r, const QColor& light, const QColor& dark) {
  QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() * 0.7);
  g.setColorAt(0, light);
  g.setColorAt(1, dark);
  p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
  p.setBrush(g);
  p.drawEllipse(r);
}

// A slot button: a round music-note icon with the slot number beside it, drawn in `face`.
QPixmap slotPicture(QSize size, const QRect& face, int slot) {
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal d = qMin(face.height() - 4, face.width() * 17 / 25);
  const QRectF disc(face.left() + 2, face.top() + (face.height() - d) / 2, d, d);
  paintDisc(p, disc, QColor(255, 226, 120), QColor(220, 120, 0));

  // An eighth note: head, stem and flag.
  const qreal u = d / 10;
  const QPointF head = disc.center() + QPointF(-1.2 * u, 2.2 * u);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 24, 8));
  p.save();
  p.translate(head);
  p.rotate(-20);
  p.drawEllipse(QPointF(0, 0), 1.7 * u, 1.2 * u);
  p.restore();
  const QPointF stemBottom = head + QPointF(1.5 * u, 0);
  const QPointF stemTop = stemBottom - QPointF(0, 5.6 * u);
  p.setPen(QPen(QColor(40, 24, 8), qMax<qreal>(1.5, 0.6 * u), Qt::SolidLine, Qt::RoundCap));
  p.drawLine(stemBottom, stemTop);
  QPainterPath flag(stemTop);
  flag.cubicTo(stemTop + QPointF(0.4 * u, 1.6 * u), stemTop + QPointF(2.8 * u, 1.8 * u),
               stemTop + QPointF(2.2 * u, 4.0 * u));
  p.setBrush(Qt::NoBrush);
  p.drawPath(flag);

  QFont font(QStringLiteral("Liberation Sans"));
  font.setBold(true);
  font.setPixelSize(qMax(8, int(d * 0.55)));
  p.setFont(font);
  p.setPen(QColor(0, 0, 0, 140));
  const QRectF number(disc.right() + 1, face.top(), face.right() + 1 - disc.right() - 1,
                      face.height());
  p.drawText(number.translated(1, 1), Qt::AlignCenter, QString::number(slot));
  p.setPen(QColor(255, 255, 255));
  p.drawText(number, Qt::AlignCenter, QString::number(slot));
  return pm;
}

// The exit button: a round blue play arrow, drawn in `face`.
QPixmap exitPicture(QSize size, const QRect& face) {
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal d = qMin(face.width(), face.height()) - 4;
  const QRectF disc(face.left() + (face.width() - d) / 2, face.top() + (face.height() - d) / 2, d,
                    d);
  paintDisc(p, disc, QColor(150, 210, 255), QColor(10, 70, 190));
  const qreal u = d / 10;
  const QPointF c = disc.center() + QPointF(0.6 * u, 0);
  const QPointF arrow[] = {c + QPointF(-2.6 * u, -3.2 * u), c + QPointF(3.0 * u, 0),
                           c + QPointF(-2.6 * u, 3.2 * u)};
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPolygon(arrow, 3);
  return pm;
}

// The extensions as a teacher reads them: ".mp3, .wav, …, .mkv" and the last after `last`.
QString extensionList(const QString& last) {
  QStringList all;
  for (QStringView e : Mediaform::kExtensions) all << e.toString();
  const QString final = all.takeLast();
  return all.join(QStringLiteral(", ")) + QLatin1Char(' ') + last + QLatin1Char(' ') + final;
}

QString quoted(const QString& name) { return QStringLiteral(u"“%1”").arg(name); }

Mediaform::Button* makeButton(QWidget* parent, const ButtonPlace& place) {
  auto* b = new Mediaform::Button(parent);
  b->setObjectName(place.name.toString());
  twips::place(b, place.twips);
  b->setCursor(Qt::PointingHandCursor);
  return b;
}

}  // namespace

void Mediaform::Button::setBordered(bool on) {
  if (bordered_ == on) return;
  bordered_ = on;
  update();
}

void Mediaform::Button::setBusy(bool on) {
  if (on == isBusy()) return;
  if (!busyTimer_) {
    busyTimer_ = new QTimer(this);
    busyTimer_->setInterval(timing::kMediaBusyTurnMs);
    connect(busyTimer_, &QTimer::timeout, this, [this] {
      busyStep_ = (busyStep_ + 1) % 8;
      update();
    });
  }
  busyStep_ = on ? 0 : -1;
  if (on)
    busyTimer_->start();
  else
    busyTimer_->stop();
  update();
}

void Mediaform::Button::paintEvent(QPaintEvent* e) {
  PictureBox::paintEvent(e);
  if (!bordered_ && !isBusy()) return;
  QPainter p(this);
  const QRect face = face_.isEmpty() ? rect() : face_;
  if (bordered_) {
    p.setPen(kBorderColour);
    p.drawRect(face.adjusted(0, 0, -1, -1));
  }
  if (!isBusy()) return;
  // Eight dots round the icon's disc, the lit one going round: the file is being opened.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const qreal d = qMin(face.height() - 4, face.width() * 17 / 25);
  const QPointF centre(face.left() + 2 + d / 2, face.top() + face.height() / 2.0);
  const qreal radius = d * 0.36, dot = qMax<qreal>(1.5, d * 0.07);
  for (int k = 0; k < 8; ++k) {
    const qreal angle = k * M_PI / 4;
    const int age = (busyStep_ - k + 8) % 8;
    p.setBrush(QColor(20, 40, 110, 255 - age * 28));
    p.drawEllipse(centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle)), dot, dot);
  }
}

QRect Mediaform::slotFace(int slot) {
  return QRect(kSlotFaceLeft + (slot - 1) * kSlotFacePitch, kFaceTop, kSlotFaceWidth, kFaceHeight);
}

QRect Mediaform::exitFace() {
  return QRect(kExitPlace.twips.left() + (kExitPlace.twips.width() - kFaceHeight) / 2, kFaceTop,
               kFaceHeight, kFaceHeight);
}

Mediaform::Mediaform(Program& program) : Window(program, windows::kMediaPanel) {
  setWindowFlag(Qt::FramelessWindowHint);
  // Full screen, the panel covers the class's screen as the show does, by the same factor,
  // taken before any control is placed so every button is drawn at the size it shows.
  screen_ = takeClassScreen(this, readDisplayPrefs(program.folder()), kWidth, kHeight);
  if (screen_.isNull()) setFixedSize(twips::toPixels(QRect(0, 0, kWidth, kHeight)).size());
  background_ = bluePicture();

  for (int k = 1; k <= kSlots; ++k) {
    Button* b = makeButton(this, kSlotPlaces[k - 1]);
    connect(b, &PictureBox::clicked, this, [this, k] { playSlot(k); });
    slots_[k - 1] = b;
  }
  image2_ = makeButton(this, kExitPlace);
  image2_->setToolTip(QStringLiteral("Click to exit"));
  connect(image2_, &PictureBox::clicked, this, &Mediaform::exitPanel);
  drawButtons();

  // The program's one panel player, lent to each panel: building it and its engine at every
  // opening cost memory a lesson never got back.
  wm1_ = program.players().lendPanelPlayer(this);
  wm1_->setObjectName(QStringLiteral("wm1"));
  twips::place(wm1_, kPlayerPlace);
  // Told later, once the engine has looked at the file: never inside the player's own call.
  connect(wm1_, &MediaPlayer::failed, this, &Mediaform::playerFailed, Qt::QueuedConnection);
  // The slot clicked last shows that its file is opening, until a picture or sound comes.
  connect(wm1_, &MediaPlayer::busyChanged, this, [this](bool busy) {
    for (int k = 1; k <= kSlots; ++k) slotButton(k)->setBusy(busy && k == slotPlayed_);
  });

  // Over the player, where the clip would show: what a click that played nothing means.
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("mediaMessage"));
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  message_->setTextFormat(Qt::PlainText);
  message_->setAutoFillBackground(true);
  QPalette colours = message_->palette();
  colours.setColor(QPalette::Window, QColor(8, 24, 72));
  colours.setColor(QPalette::WindowText, Qt::white);
  message_->setPalette(colours);
  twips::place(message_, kPlayerPlace);
  message_->hide();
}

Mediaform::~Mediaform() {
  // Nothing the player says from here on is for this panel.
  wm1_->disconnect(this);
  program().players().giveBackPanelPlayer(wm1_);
}

void Mediaform::drawButtons() {
  const auto faceIn = [](const Button* b, const QRect& faceTwips) {
    return twips::toPixels(b, faceTwips).translated(-b->pos());
  };
  for (int k = 1; k <= kSlots; ++k) {
    Button* b = slotButton(k);
    b->setFace(faceIn(b, slotFace(k)));
    b->setPicture(slotPicture(b->size(), b->face(), k));
  }
  image2_->setFace(faceIn(image2_, exitFace()));
  image2_->setPicture(exitPicture(image2_->size(), image2_->face()));
}

void Mediaform::load() {
  step([&] {
    if (isFullScreen()) {
      twips::fillScreen(this, screen_, kWidth, kHeight);
      return;
    }
    const QPoint topLeft = twips::centredOnScreen(kWidth, kHeight);
    twips::place(this, topLeft.x(), topLeft.y(), kWidth, kHeight);
  });
  step([&] { drawButtons(); });
}

QString Mediaform::slotPath(const QString& puzzlePath, int slot, QStringView extension) {
  const QString folder = GetFolderPath(puzzlePath);
  // Without a folder the name would land in the file system's root.
  if (folder.isEmpty()) return {};
  // The name exactly as written: a file system that tells case apart finds only these.
  return folder + QLatin1Char('/') + QStringLiteral("mediavideo") + QString::number(slot) +
         extension.toString();
}

Mediaform::Reason Mediaform::nothingToPlay(const QString& puzzlePath, int slot) {
  const QString folder = GetFolderPath(puzzlePath);
  const QString stem = QStringLiteral("mediavideo%1").arg(slot);
  const QString headline = tr("Nút %1: không có tệp để phát").arg(slot);
  if (folder.isEmpty())
    return {headline, tr("Chưa mở ô chữ nào, nên không biết tìm tệp ở thư mục nào.")};
  // Files a teacher meant for the slot that are none of its names: the name in other letter
  // case, or another format.
  QStringList otherCase, otherFormat;
  const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
  for (const QFileInfo& file : files) {
    const QString name = file.fileName();
    const QString lower = name.toLower();
    if (lower != stem && !lower.startsWith(stem + QLatin1Char('.'))) continue;
    const QString extension = lower.mid(stem.size());
    const bool known =
        std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
    (known ? otherCase : otherFormat) << name;
  }
  if (!otherCase.isEmpty()) {
    const QString name = otherCase.first();
    return {tr("Nút %1: tên tệp %2 chưa đúng").arg(slot).arg(quoted(name)),
            tr("Tên tệp phải viết thường: hãy đổi tên thành %1.").arg(quoted(name.toLower()))};
  }
  if (!otherFormat.isEmpty()) {
    QStringList names;
    for (const QString& name : otherFormat) names << quoted(name);
    return {tr("Nút %1: tệp %2 có định dạng mà bảng này không phát")
                .arg(slot)
                .arg(names.join(QStringLiteral(", "))),
            tr("Bảng này phát các tệp %1. Hãy chuyển tệp sang một trong các định dạng đó "
               "và đặt tên %2 với đuôi của định dạng.")
                .arg(extensionList(tr("và")), stem)};
  }
  return {headline, tr("Hãy đặt tệp %1 với đuôi %2 vào thư mục của ô chữ: %3")
                        .arg(stem, extensionList(tr("hoặc")), QDir::toNativeSeparators(folder))};
}

void Mediaform::playSlot(int slot) {
  if (slot < 1 || slot > kSlots) return;
  step([&] {
    // The show's puzzle, read at every click; a panel opened without the show finds nothing.
    const Window* show = program().loaded(windows::kShow);
    const QString puzzle = show ? show->property("path").toString() : QString();
    bool handed = false;
    // Known before the player starts: its button shows the file opening.
    slotPlayed_ = slot;
    for (QStringView extension : kExtensions) {
      const QString file = slotPath(puzzle, slot, extension);
      if (FileExists(file)) {
        wm1_->setUrl(file);
        handed = true;
      }
    }
    if (handed) {
      message_->hide();
      return;
    }
    // Nothing to play: the clip before must not stay on screen as if it were this slot's.
    wm1_->setUrl(QString());
    say(nothingToPlay(puzzle, slot));
  });
  for (int k = 1; k <= kSlots; ++k) slotButton(k)->setBordered(k == slot);
}

void Mediaform::playerFailed(const QString& path, const QString& reason) {
  // A file handed over before the one now playing has nothing more to say.
  if (path.isEmpty() || path != wm1_->url()) return;
  wm1_->setUrl(QString());
  QString headline = tr("Nút %1: không phát được tệp %2").arg(slotPlayed_).arg(quoted(GetFileName(path)));
  if (!reason.isEmpty()) headline += QStringLiteral(": ") + reason;
  say({headline, tr("Tệp có thể bị hỏng, hoặc máy chưa có bộ giải mã cho định dạng này. "
                    "Có thể thử tệp bằng nút Media của trình soạn ô chữ, hoặc chọn nút khác.")});
}

void Mediaform::say(const Reason& why) {
  const double factor = twips::scaleOf(this).factor();
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(std::max(8, int(std::lround(22 * factor))));
  message_->setFont(font);
  message_->setMargin(int(std::lround(40 * factor)));
  message_->setText(why.headline + QStringLiteral("\n\n") + why.advice);
  message_->show();
  message_->raise();
}

void Mediaform::exitPanel() {
  if (!program().hasEnded()) {
    if (Window* show = program().loaded(windows::kShow)) show->show();
  }
  step([&] { wm1_->setUrl(QString()); });
  program().unload(windows::kMediaPanel);
}

int Mediaform::borderedSlot() const {
  for (int k = 1; k <= kSlots; ++k)
    if (slotButton(k)->isBordered()) return k;
  return 0;
}

void Mediaform::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!isFullScreen()) {
    p.fillRect(rect(), QColor(kBackColour));
    p.drawPixmap(0, 0, background_);
    return;
  }
  // The layout at the window's factor, centred on black margins; inside it the panel's own
  // colour beyond the picture, as in the fixed window.
  const twips::Scale s = twips::scaleOf(this);
  const auto at = [&](int twipsX, int twipsY) {
    return s.origin + QPoint(s.edge(twipsX), s.edge(twipsY));
  };
  const auto span = [&](int twipsWidth, int twipsHeight) {
    return QRect(at(0, 0), at(twipsWidth, twipsHeight) - QPoint(1, 1));
  };
  const QRect layout = span(kWidth, kHeight);
  const QRect picture = span(kBackgroundSize.width() * twips::kPerPixel,
                             kBackgroundSize.height() * twips::kPerPixel);
  if (scaledBackground_.size() != picture.size()) {
    scaledBackground_ = background_.scaled(picture.size(), Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation);
  }
  p.fillRect(rect(), Qt::black);
  p.fillRect(layout, QColor(kBackColour));
  p.drawPixmap(picture.topLeft(), scaledBackground_);
}

void Mediaform::closeEvent(QCloseEvent* e) {
  // Otherwise the show would stay hidden and the program would run on with no window to go
  // back to. An unload only hides the panel, so this runs only for a close from outside.
  if (program().loaded(windows::kMediaPanel) == this) exitPanel();
  e->accept();
}

}  // namespace kc
