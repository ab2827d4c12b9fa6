#include "core/qt_services.h"

#include "core/settings.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace kc {

QString qtFilter(const QString& oldStyle) {
  const QStringList parts = oldStyle.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (description.isEmpty()) continue;
    // Qt reads the patterns from the parentheses; add them when the description has none.
    if (description.contains(QLatin1Char('(')))
      filters << description;
    else
      filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

void QtServices::message(const QString& text, MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::Warning       ? QMessageBox::Warning
                  : icon == MessageIcon::Information ? QMessageBox::Information
                                                     : QMessageBox::NoIcon,
                  QApplication::applicationName(), text, QMessageBox::Ok);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

std::optional<QString> QtServices::openFile(const FileDialogRequest& r) {
  QFileDialog dialog(nullptr, r.title, QString(), qtFilter(r.filter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
  if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

std::optional<QString> QtServices::saveFile(const FileDialogRequest& r) {
  QFileDialog dialog(nullptr, r.title, QString(), qtFilter(r.filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
  if (!r.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(r.defaultSuffix);
  if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

std::optional<std::int32_t> QtServices::chooseColour(std::int32_t initial) {
  const QColor c = QColorDialog::getColor(colourFromValue(initial));
  if (!c.isValid()) return std::nullopt;
  return valueFromColour(c);
}

SaveChoice QtServices::askSaveChanges(const QString& question) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationName(), question);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  QPushButton* save = box.addButton(QStringLiteral("Lưu"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("Không lưu"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Hủy"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return SaveChoice::Save;
  if (box.clickedButton() == discard) return SaveChoice::Discard;
  return SaveChoice::Cancel;
}

bool QtServices::askYesNo(const QString& question) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationName(), question);
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  QPushButton* yes = box.addButton(QStringLiteral("Có"), QMessageBox::YesRole);
  box.addButton(QStringLiteral("Không"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.exec();
  return box.clickedButton() == yes;
}

}  // namespace kc
