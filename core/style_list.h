#pragma once
// The lists the settings screen offers from the Data folder, and the style list the show
// draws from. Both read the folder afresh each time and order it by name, so a style number
// names the same file on every machine, whatever order the file system keeps.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kc {

class DataFolder;

// File names (extension kept, no sub-folders) of a folder, without "Thumbs.db", the folder's
// own selection file and the writer's temporary files, sorted case-insensitively, then by
// code order. selectionFile may be written with its folder ("\data\wallpaper\wallpaper
// selected.txt"): only the name after the last backslash counts; empty for none. A folder
// that cannot be read gives an empty list.
QStringList dataFolderList(const QString& folderPath, QStringView selectionFile = {});
// The same for a Data sub-folder (relative, "\data\wallpaper\") in the program folder and
// the overlay together: a style saved in the overlay is listed beside the delivered ones.
QStringList dataFolderList(const DataFolder& data, QStringView relativeFolder,
                           QStringView selectionFile = {});

// File names in "\Data\Styles\" (extension kept) without "Style selected.txt", "Thumbs.db" and
// the writer's temporary files, sorted case-insensitively, then by byte order: position =
// style number. The overlay's styles are counted in (DataFolder::of).
QStringList styleList(const QString& programFolder);

}  // namespace kc
