// The editor's file commands: open (a copy kept while editing), save and save as, the print
// pack, import from a text file, the recovery copy, and leaving with unsaved changes; and where
// their dialogs start.

#include "editor/maker.h"

#include "core/atomic_file.h"
#include "core/line_store.h"
#include "core/numbers.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/steps.h"
#include "core/text/tcvn3.h"
#include "core/text/vn_label.h"
#include "core/text/vn_line_edit.h"
#include "core/window_names.h"
#include "editor/keyword_match.h"
#include "editor/puzzle_saver.h"
#include "editor/text_import.h"
#include "editor/welcome_conf.h"
#include "export/print_pack.h"
#include "media/select_media.h"
#include "puzzle/puzzle_shape.h"

#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

namespace kc {

namespace {

// Where the editor's dialogs open next: the folder of the last file chosen, kept on the
// program object so that it outlives the editor window, which is rebuilt at every entry.
constexpr char kLastFolderProperty[] = "kc.lastPuzzleFolder";

}  // namespace

QString dialogStart(const Program& program, const QString& proposedName) {
  QString folder = program.property(kLastFolderProperty).toString();
  if (folder.isEmpty()) {
    folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A fresh account may have no documents folder yet; a dialog asked to start in a folder
    // that is not there would fall back to the program folder.
    if (!QFileInfo(folder).isDir()) folder = QDir::homePath();
  }
  return folder.isEmpty() ? proposedName : folder + QLatin1Char('/') + proposedName;
}

void rememberDialogFolder(Program& program, const QString& chosenFile) {
  program.setProperty(kLastFolderProperty, QFileInfo(chosenFile).absolutePath());
}

QString Maker::readLine(int line) const { return GetLine(label6_->text(), line); }

void Maker::open() {
  const bool hadWork = modified_;
  if (!confirmLeave()) return;
  const auto chosen = program().services().openFile(
      FileDialogRequest{kPuzzleFilter.toString(), kPuzzleDialogTitle.toString(),
                        dialogStart(program(), kPuzzleDialogTitle.toString()),
                        QStringLiteral("txt")});
  if (!chosen) {
    // Discarded work that no other puzzle replaced is still in the fields, still unsaved.
    if (hadWork && !savedNow_) modified_ = true;
    return;
  }
  // A file that is no puzzle would fill the rows with garbage: the teacher decides.
  if (const QStringList problems = puzzle::shapeProblems(*chosen);
      !problems.isEmpty() &&
      !program().services().askYesNo(puzzle::openAnywayQuestion(*chosen, problems))) {
    if (hadWork && !savedNow_) modified_ = true;
    return;
  }
  rememberDialogFolder(program(), *chosen);
  setOpenFile(*chosen);
  readFile();
  markClean();
}

void Maker::openCopy() {
  if (copyPath_.isEmpty() || !confirmLeave()) return;
  rememberDialogFolder(program(), copyPath_);
  setOpenFile(copyPath_);
  readFile();
  markClean();
}

QString Maker::titleFor(const QString& openFile) {
  if (openFile.isEmpty())
    return kTitle.toString() + QStringLiteral(" — ô chữ mới, nút Lưu chưa có tệp để ghi");
  const QFileInfo f(openFile);
  return kTitle.toString() + QStringLiteral(" — nút Lưu ghi vào %1 (%2)")
                      .arg(f.fileName(), QDir::toNativeSeparators(f.absolutePath()));
}

void Maker::setOpenFile(const QString& path) {
  label6_->setText(path);
  setWindowTitle(titleFor(path));
  commands_[7]->setToolTip(
      path.isEmpty() ? QStringLiteral("Lưu: ô chữ mới chưa có tệp, hãy dùng “Lưu thành”")
                     : QStringLiteral("Lưu vào %1").arg(QDir::toNativeSeparators(path)));
  // The notice of the last Save As speaks of the file open then.
  copyPath_.clear();
  copyStatus_->setVisible(false);
  openCopyButton_->setVisible(false);
}

void Maker::showCopyStatus(const QString& copy) {
  copyPath_ = copy;
  const QString open = label6_->text();
  QString copyName = QFileInfo(copy).fileName(), openName = QFileInfo(open).fileName();
  // Two files of one name in different folders are told apart by their folders.
  if (copyName == openName) {
    copyName = QDir::toNativeSeparators(copy);
    openName = QDir::toNativeSeparators(open);
  }
  QString text;
  if (open.isEmpty()) {
    text = QStringLiteral("Đã lưu %1; nút Lưu chỉ ghi vào tệp này sau khi mở nó").arg(copyName);
    openCopyButton_->setText(QStringLiteral("Mở tệp vừa lưu"));
  } else {
    text = QStringLiteral("Đã lưu bản sao %1; nút Lưu vẫn ghi vào %2").arg(copyName, openName);
    openCopyButton_->setText(QStringLiteral("Mở bản sao"));
  }
  copyStatus_->setCodes(tcvn3::encode(text));
  copyStatus_->setToolTip(open.isEmpty()
                              ? QDir::toNativeSeparators(copy)
                              : QStringLiteral("Bản sao: %1\nNút Lưu ghi vào: %2")
                                    .arg(QDir::toNativeSeparators(copy),
                                         QDir::toNativeSeparators(open)));
  openCopyButton_->setToolTip(QStringLiteral("Mở %1 để sửa và lưu tiếp vào đó")
                                  .arg(QDir::toNativeSeparators(copy)));
  copyStatus_->setVisible(true);
  openCopyButton_->setVisible(true);
}

void Maker::readFile() {
  filling_ = true;
  step([&] { program().unload(windows::kWelcomeConf); });
  step([&] { combo1_->setCurrentText(readLine(puzzle::kRowCount)); });
  step([&] { taoO(); });
  step([&] { text13_->setCodes(readLine(puzzle::kTopic)); });
  for (int r = 1; r <= kRows; ++r)
    step([&] { rows_[r - 1].answer->setCodes(readLine(puzzle::answerLine(r))); });
  step([&] { text14_->setCodes(readLine(puzzle::kKeywordQuestion)); });
  for (int r = 1; r <= kRows; ++r)
    step([&] { rows_[r - 1].question->setCodes(readLine(puzzle::questionLine(r))); });
  for (int r = 4; r <= kRows; ++r) {
    VnLineEdit* a = rows_[r - 1].answer;
    if (a->codes() == puzzle::kUnused) a->setCodes(QStringLiteral(" "));
  }
  // Every row is drawn from what it now holds, also when a box kept the same text.
  for (int r = 1; r <= kRows; ++r) redrawRow(r);
  const auto back = settingColour(settings::kCellBack);
  const auto text = settingColour(settings::kCellText);
  for (Row& row : rows_)
    for (int k = 1; k <= kCells; ++k) setCellColours(row.cells[k], back, text);
  const auto keyBack = settingColour(settings::kKeyBack);
  const auto keyText = settingColour(settings::kKeyText);
  for (int r = 1; r <= kRows; ++r)
    step([&] {
      const int p = toWhole(readLine(puzzle::specialLine(r)));
      if (p >= 0 && p <= kCells) setCellColours(rows_[r - 1].cells[p], keyBack, keyText);
    });
  for (int r = 1; r <= kRows; ++r)
    step([&] { rows_[r - 1].special->setCodes(readLine(puzzle::specialLine(r))); });
  // The media link the puzzle was saved with, so that saving it again keeps it.
  step([&] {
    const QString link = readLine(puzzle::kMediaLink);
    if (auto* media = program().window<SelectMedia>(windows::kSelectMedia))
      media->setLinkName(link);
  });
  // The file has no line for the keyword: the special letters spell it, and the letters
  // marked are the keyword's until the teacher types another.
  step([&] {
    const align::Rows rows = alignRows();
    keywordField_->setText(keyword::fromRows(rows.used, rows.answers, rows.specials));
  });
  typedKeyword_.clear();
  keywordLetters_ = int(keyword::letters(keywordField_->text()).size());
  step([&] { refreshChecks(); });
  filling_ = false;
}

puzzle::PuzzleValues Maker::values() {
  puzzle::PuzzleValues v;
  v.rowCount = combo1_->currentText();
  for (int r = 1; r <= kRows; ++r) {
    v.answers[r - 1] = rows_[r - 1].answer->codes();
    v.questions[r - 1] = rows_[r - 1].question->codes();
    v.specials[r - 1] = rows_[r - 1].special->codes();
  }
  v.topic = text13_->codes();
  v.keywordQuestion = text14_->codes();
  v.mediaLink = puzzle::kDefaultMediaLink.toString();
  if (auto* media = program().window<SelectMedia>(windows::kSelectMedia))
    v.mediaLink = media->linkName();
  v.presentationLink = puzzle::kDefaultPresentationLink.toString();
  v.welcomeSwitch = QStringLiteral("0");
  for (int i = 0; i < 6; ++i) v.welcome[i] = puzzle::kDefaultWelcome[i].toString();
  if (auto* welcome = program().window<WelcomeConf>(windows::kWelcomeConf)) {
    v.presentationLink = welcome->presentationLink();
    v.welcomeSwitch = welcome->welcomeSwitch();
    for (int i = 1; i <= 6; ++i) v.welcome[i - 1] = welcome->welcomeLine(i);
  }
  return v;
}

void Maker::report(const SaveOutcome& outcome) {
  if (outcome.kind == SaveOutcome::Kind::Saved) {
    setHint(tcvn3::encode(savedHint(outcome.path)));
    return;
  }
  const QString text = failureMessage(outcome);
  if (!text.isEmpty()) program().services().message(text, MessageIcon::Warning);
}

bool Maker::saveAs() {
  refreshChecks();
  const SaveOutcome outcome =
      savePuzzleAs(program().data(), values(), program().services(),
                   dialogStart(program(), kPuzzleDialogTitle.toString()));
  if (!outcome.chosen.isEmpty()) {
    label5_->setText(outcome.chosen);
    rememberDialogFolder(program(), outcome.chosen);
  }
  report(outcome);
  if (outcome.kind != SaveOutcome::Kind::Saved) return false;
  showCopyStatus(outcome.path);
  savedNow_ = true;
  markClean();
  return true;
}

bool Maker::save() {
  refreshChecks();
  const SaveOutcome outcome = savePuzzle(label6_->text(), values());
  report(outcome);
  if (outcome.kind != SaveOutcome::Kind::Saved) return false;
  savedNow_ = true;
  markClean();
  return true;
}

void Maker::printPack() {
  const auto chosen = program().services().saveFile(FileDialogRequest{
      QStringLiteral("PDF (*.pdf)|*.pdf|"), QStringLiteral("In bộ ô chữ"),
      dialogStart(program(), QStringLiteral("bo-o-chu.pdf")), QStringLiteral("pdf")});
  if (!chosen) return;
  rememberDialogFolder(program(), *chosen);
  pack::Puzzle z;
  const align::Rows rows = alignRows();
  z.used = rows.used;
  z.answers = rows.answers;
  for (QString& a : z.answers) a.truncate(kCells);
  z.specials = rows.specials;
  for (int r = 1; r <= kRows; ++r) z.questions[r - 1] = rows_[r - 1].question->codes();
  z.topic = text13_->codes();
  z.keywordQuestion = text14_->codes();
  const QString error = pack::writePack(z, *chosen);
  if (!error.isEmpty()) {
    program().services().message(error, MessageIcon::Warning);
    return;
  }
  setHint(tcvn3::encode(QStringLiteral("Đã tạo bộ in: ") + *chosen));
}

void Maker::importFromFile() {
  // The dialog says what the importer takes: in its title, and in the file type list, which
  // shows inside the dialog whatever the desktop does with titles.
  const auto chosen = program().services().openFile(FileDialogRequest{
      kImportFilter.toString(), kImportTitle.toString(), dialogStart(program(), QString()),
      QString()});
  if (!chosen) return;
  QFile file(*chosen);
  if (!file.open(QIODevice::ReadOnly)) {
    program().services().message(QStringLiteral("Không đọc được tệp %1.").arg(*chosen),
                                 MessageIcon::Warning);
    return;
  }
  importText(textimport::decode(file.readAll()));
}

bool Maker::importText(const QString& text) {
  const textimport::Outcome in = textimport::parse(text);
  if (!in.ok()) {
    program().services().message(in.error, MessageIcon::Warning);
    return false;
  }
  if (!confirmLeave()) return false;
  chooseRowCount(QString::number(in.rows.size()));
  for (int r = 1; r <= kRows; ++r) {
    const bool used = r <= in.rows.size();
    rows_[r - 1].answer->setCodes(used ? tcvn3::encodeAnswer(in.rows[r - 1].answer) : QString());
    rows_[r - 1].question->setCodes(used ? tcvn3::encode(in.rows[r - 1].question) : QString());
    rows_[r - 1].special->setCodes(QStringLiteral("0"));
    colourRow(r);
  }
  text14_->setCodes(tcvn3::encode(in.keywordQuestion));
  keywordField_->setText(in.keyword);
  proposeKeyword(in.keyword);
  // Lining up may fail for rows too long; the marks stay and the message says which row.
  if (!in.keyword.isEmpty()) alignKeyword();
  refreshChecks();
  markModified();
  return true;
}

void Maker::markModified() {
  if (!filling_) modified_ = true;
}

void Maker::markClean() {
  modified_ = false;
  QFile::remove(recoveryPath());
}

bool Maker::confirmLeave() {
  if (!modified_) {
    markClean();
    return true;
  }
  savedNow_ = false;
  switch (program().services().askSaveChanges(kSaveQuestion.toString())) {
    case SaveChoice::Save:
      // A puzzle without a file of its own goes through Save As, like a first save.
      return label6_->text().isEmpty() ? saveAs() : save();
    case SaveChoice::Discard:
      markClean();
      return true;
    case SaveChoice::Cancel:
      break;
  }
  return false;
}

QString Maker::recoveryPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/recovery/editor-puzzle.txt");
}

void Maker::recoveryTick() {
  if (!modified_) return;
  // The 48 lines a Save As would write, then the open file's path, so that a recovered puzzle
  // is saved where it came from. Lines after 48 belong to nobody's line map.
  QStringList lines;
  for (int i = 0; i < puzzle::kLineCount; ++i) lines << QString();
  for (const puzzle::LineWrite& w : puzzle::saveAsWrites(values()))
    if (w.line >= 1 && w.line <= puzzle::kLineCount) lines[w.line - 1] = w.text;
  lines << label6_->text();
  QByteArray bytes("\xFF\xFE", 2);
  for (const QString& line : lines) {
    const QString text = line + QStringLiteral("\r\n");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  }
  const QString folder = QFileInfo(recoveryPath()).absolutePath();
  WriteOutcome written{false, recoveryPath(),
                       QStringLiteral(u"Không tạo được thư mục %1.").arg(folder)};
  if (QDir().mkpath(folder)) written = writeFileAtomically(recoveryPath(), bytes);
  // A failed copy is tried again at the next tick; the teacher's fields are untouched. The
  // teacher hears of it once: a warning every minute would stop the lesson's preparation.
  if (!written && !recoveryWarned_) {
    recoveryWarned_ = true;
    program().services().message(kRecoveryOff.toString().arg(written.message),
                                 MessageIcon::Warning);
  }
}

void Maker::offerRecovery() {
  const QString copy = recoveryPath();
  if (!QFileInfo(copy).isFile()) return;
  if (!program().services().askYesNo(kRecoveryQuestion.toString())) {
    QFile::remove(copy);
    return;
  }
  const QString origin = GetLine(copy, puzzle::kLineCount + 1);
  label6_->setText(copy);
  readFile();
  setOpenFile(origin);
  // The recovered work is still unsaved: the copy stays until it is saved or discarded.
  modified_ = true;
  setHint(tcvn3::encode(kRecoveredHint.toString()));
}

void Maker::leave() {
  if (!confirmLeave()) return;
  leaving_ = true;
  program().unload(windows::kEditor);
  program().show(windows::kMenu);
  program().unload(windows::kWelcomeConf);
}

}  // namespace kc
