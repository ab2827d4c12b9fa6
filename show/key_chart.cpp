#include "show/key_chart.h"


#include <QPainter>

#include <algorithm>
#include <iterator>

namespace kc {

const KeyChart::Line KeyChart::kLines[] = {
    {u"1 … 9, 0", u"chọn hàng 1 … 9, hàng 10"},
    {u"PageDown, PageUp, mũi tên", u"chuyển sang hàng sau, hàng trước"},
    {u"Enter, Space", u"hiện câu hỏi của hàng; bắt đầu đồng hồ (chế độ bấm giờ tay)"},
    {u"K", u"câu hỏi từ khóa"},
    {u"R (PageDown khi có câu hỏi)", u"trả lời đúng"},
    {u"W", u"trả lời sai"},
    {u"Esc", u"ẩn câu hỏi"},
    {u"B, .", u"màn hình đen / hiện lại"},
    {u"Ctrl+Z, Backspace", u"hoàn tác kết quả hoặc chữ vừa mở"},
    {u"H, F1", u"bảng phím này"},
};
const int KeyChart::kLineCount = int(std::size(KeyChart::kLines));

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
  // Sized from the chart's own height, so it reads the same at any window size.
  const int lineHeight = height() / (kLineCount + 1);
  QFont f = font();
  f.setPixelSize(std::max(1, lineHeight * 11 / 20));
  QFont bold = f;
  bold.setBold(true);
  const int margin = lineHeight / 2;
  const int keysWidth = width() * 2 / 5;
  for (int i = 0; i < kLineCount; ++i) {
    const QRect keys(margin, margin + i * lineHeight, keysWidth - margin, lineHeight);
    const QRect effect(keysWidth, keys.top(), width() - keysWidth - margin, lineHeight);
    p.setFont(bold);
    p.setPen(QColor(255, 200, 80));
    p.drawText(keys, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf16(kLines[i].keys));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(effect, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf16(kLines[i].effect));
  }
}

}  // namespace kc
