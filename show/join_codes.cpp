#include "show/join_codes.h"

#include <QPainter>

#include <algorithm>

namespace kc {

JoinCodes::JoinCodes(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("JoinCodes"));
}

void JoinCodes::setLinks(const QString& teacherUrl, const QString& groupsUrl, const QString& roomCode) {
  teacherUrl_ = teacherUrl;
  groupsUrl_ = groupsUrl;
  room_ = roomCode;
  // Level M: a projector's glare or a smudged screen still reads, and the teacher's address
  // (secret and all) stays a small symbol.
  teacher_ = qr::Code::encode(teacherUrl.toUtf8(), qr::Level::M);
  groups_ = qr::Code::encode(groupsUrl.toUtf8(), qr::Level::M);
  update();
}

QImage JoinCodes::picture(QSize size) const {
  QImage out(size, QImage::Format_RGB32);
  QPainter p(&out);
  paint(p, size);
  return out;
}

void JoinCodes::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paint(p, size());
}

void JoinCodes::paint(QPainter& p, QSize size) const {
  p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  const struct {
    const std::optional<qr::Code>& code;
    QString caption;
  } codes[] = {{teacher_, tr("Giáo viên (chỉ thầy cô quét)")},
               {groups_, tr("Các nhóm: mã phòng %1").arg(room_)}};
  // Side by side on a wide place, one above the other on a tall one.
  const bool stacked = size.height() > size.width();
  const int gap = std::max(6, std::min(size.width(), size.height()) / 40);
  const QSize cell = stacked ? QSize(size.width() - 2 * gap, (size.height() - 3 * gap) / 2)
                             : QSize((size.width() - 3 * gap) / 2, size.height() - 2 * gap);
  QFont f = font();
  f.setPixelSize(std::clamp(cell.width() / 16, 9, 20));
  p.setFont(f);
  const int captionHeight = QFontMetrics(f).height() * 2;
  const int room = std::min(cell.width(), cell.height() - captionHeight);
  for (int i = 0; i < 2; ++i) {
    const QPoint at = stacked ? QPoint(gap, gap + i * (cell.height() + gap))
                              : QPoint(gap + i * (cell.width() + gap), gap);
    p.setPen(Qt::black);
    p.drawText(QRect(at, QSize(cell.width(), captionHeight)),
               Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap, codes[i].caption);
    const auto& code = codes[i].code;
    if (!code || room <= 0) continue;
    // Whole pixels a module: a blurred edge between modules is what a camera misreads.
    const int modules = code->size() + 8;
    const int scale = std::max(1, room / modules);
    const QImage image = code->image(scale);
    p.drawImage(at.x() + (cell.width() - image.width()) / 2, at.y() + captionHeight, image);
  }
}

}  // namespace kc
