#pragma once
// The appearance windows: the settings screen.

namespace kc {
class Program;
void registerAppearanceWindows(Program& program);
}  // namespace kc
