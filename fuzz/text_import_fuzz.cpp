// Feeds arbitrary bytes to the editor's text import ("Nhập từ văn bản"): decoded as UTF-8 or
// UTF-16, split into rows and the keyword. Every text must give rows or a reason: 3 to 12 rows
// when accepted, a message for the teacher when refused. The texts of an accepted import, as
// the editor stores them, must show again as they were typed (answers: within the limit).

#include "core/text/tcvn3.h"
#include "editor/text_import.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "text_import_fuzz: %s\n", what);
  std::abort();
}

// Stored codes show as the typed text (normalised), for any text short enough to show whole.
void checkStored(const QString& typed, bool answer) {
  const QString codes = answer ? kc::tcvn3::encodeAnswer(typed) : kc::tcvn3::encode(typed);
  if (codes.size() > kc::tcvn3::kDisplayLimit) return;
  const QString shown = answer ? kc::tcvn3::decodeCapitals(codes) : kc::tcvn3::decode(codes);
  if (shown.size() > kc::tcvn3::kDisplayLimit + 1) fault("shown past the display limit");
  if (answer) return;
  const QString expected = typed.normalized(QString::NormalizationForm_C);
  // The one loss the encoding has, by design: a character of the byte range that TCVN3 uses
  // for something else and that cannot be decomposed (U+0080, "×") is stored as U+FFFD.
  qsizetype i = 0;
  while (i < shown.size() && i < expected.size() &&
         (shown[i] == expected[i] ||
          (shown[i] == QChar(0xFFFD) && expected[i].unicode() >= 0x80 &&
           expected[i].unicode() <= 0xFF)))
    ++i;
  if (i != shown.size() || i != expected.size()) {
    std::fprintf(stderr, "at %lld: shown U+%04X, typed U+%04X\n", static_cast<long long>(i),
                 i < shown.size() ? unsigned(shown[i].unicode()) : 0u,
                 i < expected.size() ? unsigned(expected[i].unicode()) : 0u);
    fault("a stored text shows differently");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const kc::textimport::Outcome out = kc::textimport::parse(kc::textimport::decode(bytes));
  if (!out.ok()) return 0;  // refused, with the teacher's message
  if (out.rows.size() < 3 || out.rows.size() > 12) fault("accepted with a row count outside 3-12");
  for (const kc::textimport::Row& r : out.rows) {
    checkStored(r.answer, true);
    checkStored(r.question, false);
  }
  checkStored(out.keywordQuestion, false);
  return 0;
}
