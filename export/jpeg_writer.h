#pragma once
// Writes a DIB surface as a JPEG file.

#include "core/services.h"
#include "export/dib_section.h"

#include <QString>

namespace kc {

// Encodes the surface's own pixel memory (no copy is made) at the given quality (the encoder's
// scale, 1 to 100; the snapshot uses 100) and writes the file at path through writeFileAtomically,
// so a failure never leaves a half picture over an older one. Failures are shown through services
// as a warning and give false: "Failed to initialise the IJL library: <code>" when the encoder
// cannot start, "Failed to save to JPG" for an empty surface or an encoder error, and for a file
// that cannot be written "Failed to save to JPG" followed by the writer's message naming the file.
bool WriteJpeg(const aDIBSection& surface, const QString& path, int quality, Services& services);

}  // namespace kc
