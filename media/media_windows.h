#pragma once
// Registers the media windows with the program object.

namespace kc {
class Program;
// SelectMedia (the media check) and Mediaform (the show's media panel).
void registerMediaWindows(Program& program);
}  // namespace kc
