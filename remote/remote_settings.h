#pragma once
// Whether the phones may drive the show, and on which port: "Data\value\remote.txt", line 1
// "1" on or "0" off, line 2 the port. Off unless the file says "1": with it off the program
// opens no network port at all. A port that is not a number from 1024 to 65535 means 8765.

#include "core/atomic_file.h"

#include <QString>
#include <QStringView>

namespace kc::remote {

inline constexpr QStringView kRemoteFile = u"\\data\\value\\remote.txt";
inline constexpr int kDefaultPort = 8765;
inline constexpr int kLowestPort = 1024;

struct Settings {
  bool on = false;
  int port = kDefaultPort;
  bool operator==(const Settings&) const = default;
};

Settings readSettings(const QString& programFolder);
WriteOutcome writeSettings(const QString& programFolder, const Settings& settings);

}  // namespace kc::remote
