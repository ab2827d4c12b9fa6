#include "appearance/style_name.h"

#include "core/text/tcvn3.h"

#include <QFile>

namespace kc {

namespace {

// Characters Windows file names may not hold, besides the two separators.
constexpr QStringView kForbidden = u":*?\"<>|";
// Device names Windows opens instead of a file, whatever the extension.
constexpr QStringView kDevices[] = {u"CON", u"PRN", u"AUX", u"NUL"};
// The longest file name most file systems take, in bytes.
constexpr int kMaxFileNameBytes = 255;

QString quoted(QStringView text) { return QStringLiteral("“") + text.toString() + QStringLiteral("”"); }

bool isDevice(QStringView name) {
  for (QStringView d : kDevices)
    if (name.compare(d, Qt::CaseInsensitive) == 0) return true;
  // COM1..COM9, LPT1..LPT9.
  return name.size() == 4 && name.back().isDigit() && name.back() != u'0' &&
         (name.first(3).compare(u"COM", Qt::CaseInsensitive) == 0 ||
          name.first(3).compare(u"LPT", Qt::CaseInsensitive) == 0);
}

}  // namespace

std::optional<QString> styleNameProblem(QStringView name) {
  const QString lead = QStringLiteral("Tên hiệu ứng không dùng được: ");
  for (QChar c : name) {
    if (c == u'/' || c == u'\\' || kForbidden.contains(c))
      return lead + QStringLiteral("không được có ký tự ") + quoted(QStringView(&c, 1)) + u'.';
    if (c.category() == QChar::Other_Control)
      return lead + QStringLiteral("không được có ký tự điều khiển (mã %1).")
                        .arg(c.unicode(), 2, 16, QLatin1Char('0'));
  }
  if (name.contains(u".."))
    return lead + QStringLiteral("không được có hai dấu chấm liền nhau ") + quoted(u"..") + u'.';
  if (name.front() == u' ' || name.back() == u' ')
    return lead + QStringLiteral("không được bắt đầu hay kết thúc bằng dấu cách.");
  if (name.front() == u'.' || name.back() == u'.')
    return lead + QStringLiteral("không được bắt đầu hay kết thúc bằng dấu chấm.");
  // The settings screen keeps its own choice in this folder; a style of that name would
  // replace it.
  if (name.compare(u"Style selected", Qt::CaseInsensitive) == 0)
    return lead + quoted(tcvn3::decode(name)) + QStringLiteral(" là tên tệp riêng của chương trình.");
  if (isDevice(name))
    return lead + quoted(name.toString()) + QStringLiteral(" là tên thiết bị của Windows.");
  if (QFile::encodeName(name.toString() + QStringLiteral(".txt")).size() > kMaxFileNameBytes)
    return lead + QStringLiteral("tên quá dài.");
  return std::nullopt;
}

}  // namespace kc
