/*
 * Installs a Qt message handler that silently drops every message type except fatal, which it
 * prints to standard error before aborting.
 */
#include "fuzz/qt_messages.h"

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace kc::fuzz {

void dropQtWarnings() {
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::abort();
  });
}

}  // namespace kc::fuzz
