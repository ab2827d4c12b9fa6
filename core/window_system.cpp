#include "core/window_system.h"

#include <QGuiApplication>

#ifdef KELVORA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace kc {

void flushWindowSystem() {
#if defined(KELVORA_HAVE_XCB) && QT_CONFIG(xcb)
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;
  // The offscreen platform may offer the interface without a connection to flush.
  if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
    if (xcb_connection_t* connection = x11->connection()) xcb_flush(connection);
#endif
}

}  // namespace kc
