#pragma once
// Qt's warnings in the fuzz targets. A damaged picture or name makes Qt warn on every input
// that holds it (a JPEG reader's complaint, a name with a NUL): hundreds of thousands of lines
// a run, each formatted and written under the sanitizers, which only slow the search down and
// bury what the run found. A fatal message still aborts, so libFuzzer keeps its input.

namespace kc::fuzz {

// Installs the handler that drops every message below fatal.
void dropQtWarnings();

}  // namespace kc::fuzz
