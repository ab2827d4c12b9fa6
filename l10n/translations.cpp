#include "l10n/translations.h"

#include <QCoreApplication>
#include <QTranslator>

namespace kc {

bool installDialogTranslations(QCoreApplication& app) {
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  // Owned by the application: it must live as long as any dialog can open.
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral(":/l10n/kelvora_qt_vi.qm"))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace kc
