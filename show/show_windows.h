#pragma once
// Registers the show (Form1), its picture question window (Picshow) and the presenter
// console with the program.

namespace kc {
class Program;
void registerShowWindows(Program& program);
}  // namespace kc
