// Feeds arbitrary bytes to the line store as a file: every read must return, or report an
// overflow where the line counter would wrap, and a rewrite must keep the line count and every
// other line, or refuse and leave the file byte for byte.

#include "core/line_store.h"
#include "fuzz/scratch.h"

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString scratchPath() {
  static const QString path = kc::fuzz::scratchFolder("lines") + QStringLiteral("/lines.txt");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  scratchPath();  // the folder exists before the first input
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = scratchPath();
  kc::fuzz::writeBytes(path, data, size);
  int count = 0;
  try {
    count = kc::LineCount(path);
  } catch (const kc::LineStoreError& e) {
    std::fprintf(stderr, "LineCount failed on a readable file: %s\n", e.what());
    std::abort();
  }
  // A line before the start or past the end reads empty (or, beyond the line counter, reports
  // the overflow).
  QMap<int, QString> before;
  for (int n : {-1, 0, count + 1}) {
    QString line;
    try {
      line = kc::GetLine(path, n);
    } catch (const kc::LineStoreError& e) {
      if (e.kind() != kc::LineStoreErrorKind::Overflow || n < kc::kLineCounterLimit) std::abort();
      continue;
    }
    if ((n < 1 || n > count) && !line.isEmpty()) std::abort();
  }
  // Lines 1..8, the last line (often without a terminator) or one past the end (dropped).
  const int pick = size > 0 ? data[0] % 10 : 0;
  const int target = pick < 8 ? 1 + pick : (pick == 8 ? count : count + 1);
  // The lines compared around the rewrite: the first, the rewritten one and its neighbours,
  // and the last two, where a lost or doubled terminator shows. Reading every line of a long
  // file would cost more than the rest of the input and find nothing these do not.
  const auto keep = [&](int n) {
    if (n >= 1 && n <= count && n < kc::kLineCounterLimit && !before.contains(n))
      before.insert(n, kc::GetLine(path, n));
  };
  for (int n : {1, target - 1, target, target + 1, 48, count - 1, count}) keep(n);

  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data),
                                           qsizetype(std::min<size_t>(size, 16)));
  try {
    kc::PutLine(path, target, text);
  } catch (const kc::LineStoreError& e) {
    // Only a file beyond the line counter may refuse the rewrite, and it stays as it was.
    if (e.kind() != kc::LineStoreErrorKind::Overflow || count < kc::kLineCounterLimit)
      std::abort();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) ||
        f.readAll() != QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)))
      std::abort();
    return 0;
  }
  if (count >= kc::kLineCounterLimit) std::abort();  // the counter would have wrapped
  if (kc::LineCount(path) != count) std::abort();    // a write never adds or removes lines
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    const QString now = kc::GetLine(path, it.key());
    if (it.key() != target && now != it.value()) std::abort();
    if (it.key() == target && (now.contains(QChar(0x0A)) || now.contains(QChar(0x0D))))
      std::abort();
  }
  return 0;
}
