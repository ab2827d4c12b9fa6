#include "editor/puzzle_saver.h"

#include "core/atomic_file.h"
#include "core/data_folder.h"
#include "core/file_paths.h"
#include "core/line_store.h"
#include "core/services.h"

namespace kc {

namespace {

// All values in one rewrite of the file: a failure (a full disk, a locked file) leaves it as
// it was instead of half old and half new. Gives the writer's message, or "" on success.
QString writeAll(const QString& path, const std::vector<puzzle::LineWrite>& writes) {
  std::vector<LineValue> values;
  values.reserve(writes.size());
  for (const auto& w : writes) values.push_back({w.line, w.text});
  try {
    PutLines(path, values);
  } catch (const LineStoreError& e) {
    return e.message();
  }
  return {};
}

std::optional<SaveOutcome::Kind> checkLines(const QString& path) {
  try {
    if (LineCount(path) < puzzle::kLineCount) return SaveOutcome::Kind::TooShort;
  } catch (const LineStoreError&) {
    return SaveOutcome::Kind::Unreadable;
  }
  return std::nullopt;
}

}  // namespace

namespace {

// The template over the working copy and the puzzle's lines into it; the failure, if any.
std::optional<SaveOutcome> prepareWorkingCopy(const QString& templatePath,
                                              const QString& workingCopy,
                                              const puzzle::PuzzleValues& values) {
  using Kind = SaveOutcome::Kind;
  // Without a template an older working copy still serves as the base.
  WriteOutcome copied{false, workingCopy, {}};
  if (FileExists(templatePath)) copied = copyFileAtomically(templatePath, workingCopy);
  const bool fresh = bool(copied);
  if (!fresh && !FileExists(workingCopy)) {
    // A template that is there but could not be copied (a full disk) is not a missing one.
    if (!copied.message.isEmpty())
      return SaveOutcome{Kind::NotWritable, workingCopy, {}, copied.message};
    return SaveOutcome{Kind::NoTemplate, templatePath, {}, {}};
  }
  if (const auto problem = checkLines(workingCopy))
    return SaveOutcome{*problem, fresh ? templatePath : workingCopy, {}, {}};
  if (QString problem = writeAll(workingCopy, puzzle::saveAsWrites(values)); !problem.isEmpty())
    return SaveOutcome{Kind::NotWritable, workingCopy, {}, problem};
  return std::nullopt;
}

// The save dialog, then the working copy to the chosen file.
SaveOutcome finishSaveAs(const QString& workingCopy, Services& services,
                         const QString& proposedName) {
  using Kind = SaveOutcome::Kind;
  const auto target =
      services.saveFile(FileDialogRequest{kPuzzleFilter.toString(), kPuzzleDialogTitle.toString(),
                                          proposedName, QStringLiteral("txt")});
  if (!target) return {Kind::Cancelled, {}, {}, {}};
  if (const WriteOutcome copied = copyFileAtomically(workingCopy, *target); !copied)
    return {Kind::NotWritable, *target, *target, copied.message};
  return {Kind::Saved, *target, *target, {}};
}

}  // namespace

SaveOutcome savePuzzleAs(const QString& templatePath, const QString& workingCopy,
                         const puzzle::PuzzleValues& values, Services& services,
                         const QString& proposedName) {
  if (auto problem = prepareWorkingCopy(templatePath, workingCopy, values)) return *problem;
  return finishSaveAs(workingCopy, services, proposedName);
}

SaveOutcome savePuzzleAs(const DataFolder& data, const puzzle::PuzzleValues& values,
                         Services& services, const QString& proposedName) {
  const QString templatePath = data.path(data::kPuzzleTemplate);
  std::optional<SaveOutcome> problem;
  QString workingCopy;
  // A program folder that cannot take the working copy (installed read-only, a full disk)
  // hands it to the overlay, so Save As works wherever the program was started from.
  data.write(data::kWorkingCopy, [&](const QString& path) {
    workingCopy = path;
    problem = prepareWorkingCopy(templatePath, path, values);
    const bool refused = problem && problem->kind == SaveOutcome::Kind::NotWritable;
    return WriteOutcome{!refused, path, refused ? problem->detail : QString()};
  });
  if (problem) return *problem;
  return finishSaveAs(workingCopy, services, proposedName);
}

SaveOutcome savePuzzle(const QString& openFile, const puzzle::PuzzleValues& values) {
  using Kind = SaveOutcome::Kind;
  if (openFile.isEmpty()) return {Kind::NoOpenFile, {}, {}, {}};
  if (!FileExists(openFile)) return {Kind::Unreadable, openFile, {}, {}};
  if (const auto problem = checkLines(openFile)) return {*problem, openFile, {}, {}};
  if (QString problem = writeAll(openFile, puzzle::saveWrites(values)); !problem.isEmpty())
    return {Kind::NotWritable, openFile, {}, problem};
  return {Kind::Saved, openFile, {}, {}};
}

QString failureMessage(const SaveOutcome& o) {
  using Kind = SaveOutcome::Kind;
  switch (o.kind) {
    case Kind::Saved:
    case Kind::Cancelled:
      return {};
    case Kind::NoOpenFile:
      return QStringLiteral(
          u"Ô chữ này chưa có tệp nên nút Lưu chưa có chỗ để ghi. "
          u"Hãy bấm “Lưu thành” để lưu thành một tệp mới.");
    case Kind::NoTemplate:
      return QStringLiteral(u"Không lưu được: thiếu file mẫu %1.").arg(o.path);
    case Kind::TooShort:
      return QStringLiteral(
                 u"Không lưu được vào %1: file không đủ 48 dòng của một file ô chữ, "
                 u"nên một phần ô chữ sẽ bị mất. Hãy bấm “Lưu thành” để lưu thành tệp mới.")
          .arg(o.path);
    case Kind::Unreadable:
      return QStringLiteral(u"Không lưu được: không mở được file %1.").arg(o.path);
    case Kind::NotWritable:
      if (!o.detail.isEmpty()) return QStringLiteral(u"Không lưu được. ") + o.detail;
      return QStringLiteral(u"Không lưu được: không ghi được vào file %1.").arg(o.path);
  }
  return {};
}

QString savedHint(const QString& path) { return QStringLiteral(u"Đã lưu vào %1").arg(path); }

}  // namespace kc
