#pragma once
// How the program's memory goes back to the system. A lesson opens and closes the show, its
// picture window and the media panel again and again; their big blocks (decoded photos of
// several megabytes, video frames, the board's backing pictures) are made on the window's
// thread and on the players' and decorations' worker threads. Left to itself, the C library
// keeps such blocks once they are freed: after the first large block is given back, it raises
// the size from which a block is mapped on its own, so later ones land in the threads' heaps
// and stay there, freed but held, and every game of a lesson grew the program by megabytes
// while what it really used stayed the same.

namespace kc::heap {

// Every block from kOwnMappingBytes up is mapped on its own and unmapped when freed, and the
// heaps give their freed tops back at the same size, for the whole run. main() calls it first.
inline constexpr int kOwnMappingBytes = 128 * 1024;
void keepFlat();

}  // namespace kc::heap
