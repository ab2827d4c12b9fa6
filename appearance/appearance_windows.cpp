#include "appearance/appearance_windows.h"

#include "appearance/setup.h"
#include "core/program.h"
#include "core/window_names.h"

namespace kc {

void registerAppearanceWindows(Program& program) {
  program.registerWindow(windows::kSetup, [](Program& p) { return new Setup(p); });
}

}  // namespace kc
