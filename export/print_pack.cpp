#include "export/print_pack.h"

#include "core/atomic_file.h"
#include "core/line_store.h"
#include "core/numbers.h"
#include "core/text/fonts.h"
#include "core/text/tcvn3.h"
#include "puzzle/puzzle_file.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace kc::pack {
namespace {

constexpr int kMargin = 1134;  // 2 cm
constexpr int kTextWidth = kPageWidth - 2 * kMargin;
const QColor kShade(215, 215, 215);
const QColor kKeyShade(170, 170, 170);

// The serif face the program draws Vietnamese with, sized in points for the printer.
QFont font(double points, bool bold = false) {
  QFont f(makeFont(FontSpec{FontFace::VnTime, 12}).family());
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

QString text(const QString& codes) { return tcvn3::decode(codes); }

bool inGrid(const QString& answer, int k) {
  return k >= 1 && k <= answer.size() && answer.at(k - 1) != QLatin1Char(' ');
}

void title(QPainter& p, const QString& heading, const QString& topic) {
  p.setFont(font(20, true));
  p.drawText(QRect(kMargin, kMargin, kTextWidth, 700), Qt::AlignHCenter | Qt::AlignTop, heading);
  p.setFont(font(15));
  p.drawText(QRect(kMargin, kMargin + 700, kTextWidth, 500), Qt::AlignHCenter | Qt::AlignTop,
             topic);
}

// The grid: empty cells for the class, or filled with the key letters marked for the teacher.
void grid(QPainter& p, const Puzzle& z, bool filled) {
  for (int r = 1; r <= z.used; ++r) {
    const QString& a = z.answers[r - 1];
    p.setFont(font(12));
    p.setPen(Qt::black);
    p.drawText(QRect(cellLeft(1) - 600, rowTop(r), 560, kCell), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(r) + QLatin1Char('.'));
    for (int k = 1; k <= 18; ++k) {
      if (!inGrid(a, k)) continue;
      const QRect cell(cellLeft(k), rowTop(r), kCell, kCell);
      const bool key = k == z.specials[r - 1];
      if (key) p.fillRect(cell, filled ? kKeyShade : kShade);
      p.setPen(QPen(Qt::black, 15));
      p.drawRect(cell);
      if (!filled) continue;
      p.setFont(font(16, key));
      p.drawText(cell, Qt::AlignCenter, tcvn3::decodeCapitals(QStringView(a).mid(k - 1, 1)));
    }
  }
}

QString keyword(const Puzzle& z) {
  QString w;
  for (int r = 1; r <= z.used; ++r)
    if (inGrid(z.answers[r - 1], z.specials[r - 1]))
      w += tcvn3::decodeCapitals(QStringView(z.answers[r - 1]).mid(z.specials[r - 1] - 1, 1));
  return w;
}

// Lines of text down the page, each wrapped to the text width.
int paragraph(QPainter& p, int top, const QString& line, const QFont& f) {
  p.setFont(f);
  const QRect box = p.boundingRect(QRect(kMargin, top, kTextWidth, kPageHeight), Qt::TextWordWrap,
                                   line);
  p.drawText(QRect(kMargin, top, kTextWidth, box.height()), Qt::TextWordWrap, line);
  return top + box.height() + 200;
}

}  // namespace

ReadOutcome readPuzzle(const QString& path) {
  ReadOutcome out;
  Puzzle z;
  try {
    const auto count = parseWhole(GetLine(path, puzzle::kRowCount));
    z.used = std::clamp(count.value_or(puzzle::kRows), 3, puzzle::kRows);
    for (int r = 1; r <= puzzle::kRows; ++r) {
      z.answers[r - 1] = GetLine(path, puzzle::answerLine(r)).left(18);
      z.questions[r - 1] = GetLine(path, puzzle::questionLine(r));
      const auto p = parseWhole(GetLine(path, puzzle::specialLine(r)));
      z.specials[r - 1] = p && *p >= 0 && *p <= 18 ? *p : 0;
    }
    z.topic = GetLine(path, puzzle::kTopic);
    z.keywordQuestion = GetLine(path, puzzle::kKeywordQuestion);
  } catch (const LineStoreError& e) {
    out.error = e.what();
    return out;
  }
  out.puzzle = z;
  return out;
}

QString writePack(const Puzzle& z, const QString& pdfPath) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    pdf.setResolution(1440);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    pdf.setTitle(text(z.topic));
    pdf.setCreator(QStringLiteral("Kelvora Crossword"));
    QPainter p(&pdf);
    if (!p.isActive()) return QStringLiteral("Không tạo được tệp PDF %1.").arg(pdfPath);

    title(p, QStringLiteral("Ô chữ"), text(z.topic));
    grid(p, z, false);

    pdf.newPage();
    title(p, QStringLiteral("Câu hỏi"), text(z.topic));
    int top = kMargin + 1500;
    for (int r = 1; r <= z.used; ++r)
      top = paragraph(p, top, QStringLiteral("%1. ").arg(r) + text(z.questions[r - 1]), font(13));
    top = paragraph(p, top + 200, QStringLiteral("Từ khóa: ") + text(z.keywordQuestion),
                    font(13, true));

    pdf.newPage();
    title(p, QStringLiteral("Đáp án"), text(z.topic));
    grid(p, z, true);
    top = rowTop(z.used + 1) + 600;
    top = paragraph(p, top, QStringLiteral("Từ khóa: ") + keyword(z), font(14, true));
    paragraph(p, top, QStringLiteral("Câu hỏi từ khóa: ") + text(z.keywordQuestion), font(13));
  }
  const WriteOutcome written = writeFileAtomically(pdfPath, buffer.data());
  if (!written) return written.message;
  return {};
}

}  // namespace kc::pack
