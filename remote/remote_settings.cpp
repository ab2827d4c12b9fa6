#include "remote/remote_settings.h"

#include "core/data_folder.h"
#include "core/line_store.h"
#include "core/numbers.h"
#include "core/steps.h"

namespace kc::remote {

Settings readSettings(const QString& programFolder) {
  Settings s;
  // The user's overlay first, as for every setting.
  const QString file = DataFolder::of(programFolder).path(kRemoteFile);
  step([&] {
    const auto v = parseWhole(GetLine(file, 1));
    s.on = v && *v == 1;
  });
  step([&] {
    const auto v = parseWhole(GetLine(file, 2));
    if (v && *v >= kLowestPort && *v <= 65535) s.port = int(*v);
  });
  return s;
}

WriteOutcome writeSettings(const QString& programFolder, const Settings& s) {
  const QByteArray bytes = QByteArray(s.on ? "1" : "0") + "\r\n" + QByteArray::number(s.port) + "\r\n";
  // Through the Data folder: a program folder the teacher cannot write keeps it in the overlay.
  return DataFolder::of(programFolder).writeFile(kRemoteFile, bytes);
}

}  // namespace kc::remote
