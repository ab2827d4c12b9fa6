#pragma once
// Scratch files of the fuzz targets. They live in a folder of their own on /dev/shm (memory),
// not on a disk: a target writes one file per input, and the line store syncs every rewrite,
// which on a disk would cost more than the code under test. The folder is removed at exit.

#include <QString>

#include <cstddef>
#include <cstdint>

namespace kc::fuzz {

// The folder, made on first use: /dev/shm/kelvora-<tag>-<process id>, or under the temporary
// folder where there is no /dev/shm. Aborts when it cannot be made (the target could test
// nothing).
const QString& scratchFolder(const char* tag);

// Replaces the file's content with the bytes; aborts on a failed write, since every later
// check would then be about a file the input never reached.
void writeBytes(const QString& path, const std::uint8_t* data, std::size_t size);

}  // namespace kc::fuzz
