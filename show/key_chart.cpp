#include "show/key_chart.h"

#include "show/join_codes.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <iterator>

namespace kc {

const KeyChart::Line KeyChart::kLines[] = {
    {u"1 … 9, 0", u"chọn hàng 1 … 9, hàng 10"},
    {u"PageDown, ↓, →", u"hàng sau"},
    {u"PageUp, ↑, ←", u"hàng trước"},
    {u"Enter, Space", u"hiện câu hỏi; bắt đầu đồng hồ"},
    {u"K", u"câu hỏi từ khóa"},
    {u"R", u"trả lời đúng (PageDown khi đang hỏi)"},
    {u"W", u"trả lời sai"},
    {u"Esc", u"ẩn câu hỏi"},
    {u"B, .", u"màn hình đen / hiện lại"},
    {u"Ctrl+Z, Backspace", u"hoàn tác"},
    {u"C", u"bảng điều khiển của giáo viên"},
    {u"H, F1", u"bảng phím này"},
};
const int KeyChart::kLineCount = int(std::size(KeyChart::kLines));

void KeyChart::setTeamPlay(bool on, const QString& buzzerKeys) {
  teamLines_.clear();
  if (on) {
    teamLines_.push_back({QStringLiteral(u"Shift+1 … Shift+8"), QStringLiteral(u"nhóm trả lời")});
    if (!buzzerKeys.isEmpty())
      teamLines_.push_back({buzzerKeys, QStringLiteral(u"chuông của nhóm 1, 2, …")});
    teamLines_.push_back({QStringLiteral(u"E"), QStringLiteral(u"kết thúc, xếp hạng")});
  }
  update();
}

std::vector<std::pair<QString, QString>> KeyChart::lines() const {
  std::vector<std::pair<QString, QString>> out;
  for (const Line& l : kLines) out.push_back({QString::fromUtf16(l.keys), QString::fromUtf16(l.effect)});
  out.insert(out.end(), teamLines_.begin(), teamLines_.end());
  return out;
}

QStringList KeyChart::shownLines() const {
  QStringList out;
  for (const auto& [keys, effect] : lines()) out << keys + u'\t' + effect;
  return out;
}

void KeyChart::setJoinLinks(const QString& teacherUrl, const QString& groupsUrl,
                            const QString& roomCode) {
  if (!join_) join_ = new JoinCodes(this);
  join_->setLinks(teacherUrl, groupsUrl, roomCode);
  resizeEvent(nullptr);
  update();
}

int KeyChart::linesWidth() const { return join_ ? width() * 3 / 5 : width(); }

void KeyChart::resizeEvent(QResizeEvent*) {
  if (!join_) return;
  const int margin = height() / 40;
  join_->setGeometry(linesWidth(), margin, width() - linesWidth() - margin, height() - 2 * margin);
}

KeyChart::KeyChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("KeyChart"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KeyChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(255, 200, 80), 2));
  p.setBrush(QColor(0, 0, 0, 215));
  p.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 12, 12);
  const auto all = lines();
  const int count = int(all.size());
  // Sized from the chart's own height, so it reads the same at any window size.
  const int lineHeight = height() / (count + 1);
  const int margin = lineHeight / 2;
  const int width = linesWidth();
  const int keysWidth = width * 3 / 8;
  // The largest letters at which every line fits its column, whatever the fonts at hand.
  QFont f = font();
  QFont bold = f;
  for (int px = std::max(1, lineHeight / 2);; --px) {
    f.setPixelSize(px);
    bold = f;
    bold.setBold(true);
    const QFontMetrics fm(f), bm(bold);
    bool fits = true;
    for (const auto& [keys, effect] : all)
      fits = fits && bm.horizontalAdvance(keys) < keysWidth - 2 * margin &&
             fm.horizontalAdvance(effect) < width - keysWidth - margin;
    if (fits || px <= 6) break;
  }
  for (int i = 0; i < count; ++i) {
    const QRect keys(margin, margin + i * lineHeight, keysWidth - margin, lineHeight);
    const QRect effect(keysWidth, keys.top(), width - keysWidth - margin, lineHeight);
    p.setFont(bold);
    p.setPen(QColor(255, 200, 80));
    p.drawText(keys, Qt::AlignLeft | Qt::AlignVCenter, all[std::size_t(i)].first);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(effect, Qt::AlignLeft | Qt::AlignVCenter, all[std::size_t(i)].second);
  }
}

}  // namespace kc
