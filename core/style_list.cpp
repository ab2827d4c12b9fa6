#include "core/style_list.h"

#include "core/atomic_file.h"
#include "core/data_folder.h"

#include <QDir>

#include <algorithm>

namespace kc {

namespace {

// Windows keeps its thumbnail cache in every picture folder; it is never a choice.
constexpr QStringView kThumbnailCache = u"Thumbs.db";

QStringList choices(QStringList names, QStringView selectionFile) {
  selectionFile = selectionFile.mid(selectionFile.lastIndexOf(u'\\') + 1);
  names.removeIf([&](const QString& name) {
    // Names in the Data folder match without regard to letter case, as on the old platform.
    return name.compare(kThumbnailCache, Qt::CaseInsensitive) == 0 ||
           (!selectionFile.isEmpty() && name.compare(selectionFile, Qt::CaseInsensitive) == 0) ||
           isTemporaryFileName(name);
  });
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
  });
  return names;
}

}  // namespace

QStringList dataFolderList(const QString& folderPath, QStringView selectionFile) {
  // Hidden files (dot names on this system) are no teacher's choice: the listing skips them.
  return choices(QDir(folderPath).entryList(QDir::Files | QDir::System, QDir::NoSort),
                 selectionFile);
}

QStringList dataFolderList(const DataFolder& data, QStringView relativeFolder,
                           QStringView selectionFile) {
  return choices(data.fileNames(relativeFolder), selectionFile);
}

QStringList styleList(const QString& programFolder) {
  return dataFolderList(DataFolder::of(programFolder), data::kStylesFolder, data::kStyleSelected);
}

}  // namespace kc
