#pragma once
// What the settings screen's files share: what a list shows and where, how a file that cannot
// be read or written is named in a message, the sample board's key cells, and the combos'
// entries as the settings file holds them.

#include "appearance/setup.h"
#include "core/line_store.h"
#include "core/settings.h"
#include "core/text/tcvn3.h"

#include <QComboBox>
#include <QFileInfo>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kc {

struct Setup::ListInfo {
  int number;
  QStringView heading;    // TCVN3 codes
  QStringView folder;     // the folder it lists; empty for the skin list
  QStringView selection;  // the folder's selection file
  int page;               // 1 or 3; 0 = the style panel
  QRect place;            // in its page or panel
  QRect headingPlace;
};

namespace setup_shared {

inline QString describe(const LineStoreError& e) {
  switch (e.kind()) {
    case LineStoreErrorKind::NotFound:
      return e.path() + QStringLiteral(" (không có tệp)");
    case LineStoreErrorKind::Overflow:
      return e.path() + QStringLiteral(" (tệp quá dài)");
    case LineStoreErrorKind::ReadFailed:
      return e.path() + QStringLiteral(" (không đọc được)");
    case LineStoreErrorKind::WriteFailed:
      return e.path() + QStringLiteral(" (không ghi được)");
  }
  return e.path();
}

inline QString missingOrUnreadable(const QString& path) {
  return QFileInfo::exists(path) ? path + QStringLiteral(" (không đọc được)")
                                 : path + QStringLiteral(" (không có tệp)");
}

// Cells 4 and 12 are the sample key column.
inline bool isKeyCell(int i) { return i == 4 || i == 12; }

// Combo entries, as the settings file holds them.
inline const QStringList kCountdownEntries = {settings::kCountdownOff.toString(), "15", "30", "45",
                                              "60", "90", "120", "150", "180"};
inline const QStringList kPresentationEntries = {"Style1", "Style2"};
inline const QStringList kIntervalEntries = {"60",  "90",  "120", "150", "180", "210", "240",
                                             "270", "300", "360", "420", "480", "540", "600"};

inline void addCodes(QComboBox* combo, const QStringList& codes) {
  for (const QString& c : codes) combo->addItem(displayText(c, FontFace::VnTime), c);
}

inline void setComboCodes(QComboBox* combo, const QString& codes) {
  combo->setEditText(displayText(codes, FontFace::VnTime));
}

}  // namespace setup_shared
}  // namespace kc
